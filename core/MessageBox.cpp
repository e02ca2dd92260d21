#include "core/MessageBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTextStream>
#include <QThread>

#include <algorithm>

namespace {

MsgBoxHandler& InstalledHandler()
{
    static MsgBoxHandler handler;
    return handler;
}

// Buttons of a style, in the order they appear.
std::vector<int> ButtonsOf(int style)
{
    switch (style & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int DefaultAnswer(int style)
{
    const std::vector<int> buttons = ButtonsOf(style);
    const size_t index = (style & vbDefaultButton2) && buttons.size() > 1 ? 1 : 0;
    return buttons[index];
}

QMessageBox::StandardButton QtButton(int answer)
{
    switch (answer) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon QtIcon(int style)
{
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

bool HasVisibleGui()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // A window may only be made on the GUI thread; a box asked for by a
    // worker (the log, say) is written out instead of crashing the program.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Qt sizes a message box by its text, and by the title only as its own
// title bars would draw it: a window manager's bold title and buttons need
// more, and a short box ("Print Cancelled") showed its title cut.
class TitleWideMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event);
        // Qt fixes the box's size as it is shown and again on these.
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::StyleChange:
        case QEvent::FontChange:
            if (isVisible()) WidenToTitle();
            break;
        default:
            break;
        }
        return handled;
    }

private:
    void WidenToTitle()
    {
        int needed = MsgBoxTitleWidth(windowTitle(), *this);
        if (const QScreen* shown = screen()) needed = std::min(needed, shown->availableGeometry().width());
        if (width() >= needed) return;
        const int height = layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(needed) : this->height();
        setFixedSize(needed, height);
        // The request the new size leaves would narrow the box again.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }
};

int ShowDefault(const QString& prompt, int style, const QString& title)
{
    if (!HasVisibleGui()) {
        QTextStream err(stderr);
        err << (title.isEmpty() ? QCoreApplication::applicationName() : title) << ": " << prompt
            << Qt::endl;
        return DefaultAnswer(style);
    }
    const std::unique_ptr<QMessageBox> box = MakeMsgBox(prompt, style, title);
    const std::vector<int> buttons = ButtonsOf(style);
    const int clicked = box->exec();
    for (int answer : buttons) {
        if (clicked == QtButton(answer)) return answer;
    }
    // Closed without a button: Cancel where there is one, else the default.
    for (int answer : buttons) {
        if (answer == vbCancel) return vbCancel;
    }
    return DefaultAnswer(style);
}

}  // namespace

int MsgBoxTitleWidth(const QString& title, const QWidget& box)
{
    // Window managers draw the title bold, as a rule.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The window's icon on one side and up to three buttons on the other,
    // each about as wide as the bar is tall.
    const int bar = std::max(box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box), metrics.height());
    return metrics.horizontalAdvance(title) + 4 * bar;
}

std::unique_ptr<QMessageBox> MakeMsgBox(const QString& prompt, int style, const QString& title)
{
    auto box = std::make_unique<TitleWideMessageBox>(
        QtIcon(style), title.isEmpty() ? QCoreApplication::applicationName() : title, prompt);
    for (int answer : ButtonsOf(style)) box->addButton(QtButton(answer));
    box->setDefaultButton(QtButton(DefaultAnswer(style)));
    return box;
}

int MsgBox(const QString& prompt, int style, const QString& title)
{
    const MsgBoxHandler& handler = InstalledHandler();
    if (handler) return handler(prompt, style, title);
    return ShowDefault(prompt, style, title);
}

void SetMsgBoxHandler(MsgBoxHandler handler) { InstalledHandler() = std::move(handler); }

namespace {
// Recorders nest: each one restores the handler it replaced.
std::vector<MsgBoxHandler>& SavedHandlers()
{
    static std::vector<MsgBoxHandler> saved;
    return saved;
}
}  // namespace

MsgBoxRecorder::MsgBoxRecorder()
{
    SavedHandlers().push_back(InstalledHandler());
    SetMsgBoxHandler([this](const QString& prompt, int style, const QString& title) {
        shown.push_back({prompt, style, title});
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        }
        return ButtonsOf(style).front();
    });
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    SetMsgBoxHandler(SavedHandlers().back());
    SavedHandlers().pop_back();
}
