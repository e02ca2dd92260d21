#pragma once
// Pieces the record windows share: the four navigation buttons with their
// state, and the questions of a search that found nothing.
#include <QString>
#include <functional>
#include <vector>

class QBoxLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class RecordBrowser;

struct NavigationButtons {
    QToolButton* cmdFirst = nullptr;
    QToolButton* cmdPrevious = nullptr;
    QToolButton* cmdNext = nullptr;
    QToolButton* cmdLast = nullptr;

    // Creates the buttons (tool tips as given, or none) into the layout.
    void Create(QWidget* parent, QBoxLayout* layout, bool withToolTips);
    // Next/Last while a row follows, First/Previous while one precedes.
    void SetState(const RecordBrowser& browser);
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    // Each button's click calls navigate with its move.
    using Move = void (RecordBrowser::*)();
    void Connect(QWidget* context, const std::function<void(Move)>& navigate);
};

// The search frame, hidden: a caption, the search text box after its label,
// cmdBegin "Begin" and cmdCancelCrit "Cancel".
struct SearchFrame {
    QGroupBox* frame = nullptr;
    QLineEdit* text = nullptr;
    QPushButton* cmdBegin = nullptr;
    QPushButton* cmdCancelCrit = nullptr;
    void Create(QWidget* parent, const QString& caption, const QString& label, const char* textName);
};

// A new control with its object name.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A command button of a record window and what its click runs.
struct RecordButton {
    QPushButton* button;
    std::function<void()> click;
    bool keyAsClick = true;  // a key press on it acts as its click
};
// Wires the buttons: each click runs its action.
void ConnectRecordButtons(QWidget* window, const std::vector<RecordButton>& buttons);

// Asks whether to try another search; noun is "Unit" or "driver". True for Yes.
bool AskSearchAgain(const QString& noun, bool blankText);
