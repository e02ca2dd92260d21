/*
 * Builds and wires the controls the record windows share: NavigationButtons makes four tool
 * buttons in a layout, enables them from a RecordBrowser's position and connects each click to a
 * caller's navigate callback with the matching RecordBrowser move. SearchFrame builds a hidden
 * group box of search controls, ConnectRecordButtons attaches actions to command buttons, and
 * AskSearchAgain asks the Yes/No question after a failed or blank search.
 * NavigationButtons::Create must run before its other methods, because they use the four button
 * pointers, which start null.
 */
#include "records/RecordWindowParts.h"

#include "core/Com_UserInterface.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "records/RecordBrowser.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

void NavigationButtons::Create(QWidget* parent, QBoxLayout* layout, bool withToolTips)
{
    // Each Spec ties a member pointer slot to the button's object name, caption and tool tip, so
    // one loop fills all four members.
    struct Spec { QToolButton** button; const char* name; const char* picture; const char* tip; };
    const Spec specs[] = {{&cmdFirst, "cmdFirst", "|<", "Go to First Component"},
                          {&cmdPrevious, "cmdPrevious", "<", "Go to Previous Component"},
                          {&cmdNext, "cmdNext", ">", "Go to Next Component"},
                          {&cmdLast, "cmdLast", ">|", "Go to Last Component"}};
    for (const Spec& s : specs) {
        // The parent owns each button through Qt's parent-child ownership, and the loop stores its
        // address back through s.button.
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(s.name));
        b->setText(QString::fromLatin1(s.picture));
        if (withToolTips) b->setToolTip(QString::fromLatin1(s.tip));
        b->setMinimumSize(36, 26);
        InstallKeyAsClick(b);
        layout->addWidget(b);
        *s.button = b;
    }
}

void ConnectRecordButtons(QWidget* window, const std::vector<RecordButton>& buttons)
{
    for (const RecordButton& b : buttons) {
        if (b.keyAsClick) InstallKeyAsClick(b.button);
        // window is the connection's context, so the action is no longer called once the window is
        // destroyed; with keyAsClick false the button gets no key handling.
        QObject::connect(b.button, &QPushButton::clicked, window, b.click);
    }
}

void SearchFrame::Create(QWidget* parent, const QString& caption, const QString& label, const char* textName)
{
    frame = Named(new QGroupBox(caption, parent), "fraSearch");
    text = Named(new QLineEdit(frame), textName);
    cmdBegin = Named(new QPushButton(QStringLiteral("Begin"), frame), "cmdBegin");
    cmdCancelCrit = Named(new QPushButton(QStringLiteral("Cancel"), frame), "cmdCancelCrit");
    auto* layout = new QHBoxLayout(frame);
    layout->addWidget(new QLabel(label, frame));
    // Stretch factor 1 gives the text box whatever width the label and the two buttons leave.
    layout->addWidget(text, 1);
    layout->addWidget(cmdBegin);
    layout->addWidget(cmdCancelCrit);
    frame->hide();
}

void NavigationButtons::SetState(const RecordBrowser& browser)
{
    // Last shares Next's test and First shares Previous's, so at the last row both forward buttons
    // grey out together.
    const bool next = browser.CanMoveNext();
    const bool previous = browser.CanMovePrevious();
    cmdNext->setEnabled(next);
    cmdLast->setEnabled(next);
    cmdPrevious->setEnabled(previous);
    cmdFirst->setEnabled(previous);
}

void NavigationButtons::SetEnabled(bool enabled)
{
    for (QToolButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast}) b->setEnabled(enabled);
}

void NavigationButtons::SetVisible(bool visible)
{
    for (QToolButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast}) b->setVisible(visible);
}

void NavigationButtons::Connect(QWidget* context, const std::function<void(Move)>& navigate)
{
    const std::pair<QToolButton*, Move> moves[] = {{cmdFirst, &RecordBrowser::MoveFirst},
                                                   {cmdPrevious, &RecordBrowser::MovePrevious},
                                                   {cmdNext, &RecordBrowser::MoveNext},
                                                   {cmdLast, &RecordBrowser::MoveLast}};
    for (const auto& [button, move] : moves)
        QObject::connect(button, &QToolButton::clicked, context, [navigate, move] { navigate(move); });
}

bool AskSearchAgain(const QString& noun, bool blankText)
{
    const int answer =
        blankText ? MsgBox(QStringLiteral("No Search Critieria has been given. Do you wish to try a search criteria?"),
                           vbQuestion + vbYesNo, QStringLiteral("Try a search critieria?"))
                  : MsgBox(QStringLiteral("Failed to locate this specific ") + noun +
                               QStringLiteral(". Do you wish to try a different search criteria?"),
                           vbQuestion + vbYesNo, QStringLiteral("Try a different search critieria?"));
    return answer == vbYes;
}
