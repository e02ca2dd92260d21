#pragma once
// The keyboard table of every top-level window of orvane and pontera: each
// row opens one window in one state (browse, edit, add, search; a dialog in
// its one state) and says what that state's Escape, Enter and list clicks
// must do; one harness walks every row the same way.
//
// A new window or state is one more row in the rows file of its subsystem:
// its name, an opener that shows it on the environment's database and
// brings it into the state by the user's clicks, the button Escape clicks
// there (with the answers to its question), and the rules of its controls
// whose Enter or Click does something. Everything else the harness checks
// the same way for every row.
#include "tests/support/TestSupport.h"

#include <QPointer>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace windowtable {

class Env;

// What Enter in one control (a list, a grid, a text box, a combo) must do;
// a control without a rule must do nothing.
struct EnterRule {
    enum Kind {
        MovesOn,  // the focus moves to the next stop, nothing else
        Chooses,  // the control's own action: shows() tells whether it showed
    };
    const char* control;
    Kind kind = MovesOn;
    // "" when the window shows the action's result, else what is wrong.
    std::function<std::string(Env&, QWidget& window)> shows = {};
    // Keys the user presses first (Home: the first entry of a list that Tab
    // left unselected), so that Enter has a choice to act on.
    std::vector<Qt::Key> before = {};
};

// A list whose Click has a visible result: after the first real mouse click
// on an entry not yet selected, and after Space on the current entry that
// Tab left unselected, shows() must see it; idle() (when given) must hold
// in the window as opened and after Tab onto the list, before any Click.
struct ListRule {
    const char* list;
    int entry;           // the entry the mouse clicks
    bool space = true;   // false where the choice is a mouse release or Enter, not a Click
    std::function<std::string(Env&, QWidget& window, int entry)> shows;
    std::function<std::string(Env&, QWidget& window)> idle = {};
};

// A message box a button's steps ask, and the answer the user gives.
struct Answer {
    const char* title;
    int answer;
};

// What the title bar's close does in the row's state, said apart from
// Escape's button: the harness closes the window as the window system does,
// by a spontaneous close event.
struct TitleBar {
    enum Kind {
        Unstated,  // a row that does not say: the harness reports it
        AsEscape,  // clicks the escape button, its questions answered as escapeAsks
        Closes,    // the window closes, whatever it clicks on the way
    };
    Kind kind = Unstated;
    // The window's own question before it closes, answered as listed. It is
    // first answered No (to the first question): the window must stay, with
    // what the user typed into the focused box.
    std::vector<Answer> asks = {};
    // Checked once the window has closed: "" when what it handed back or
    // left behind is right, else what is wrong.
    std::function<std::string(Env&)> outcome = {};
};
inline const TitleBar kTitleBarAsEscape{TitleBar::AsEscape};
inline const TitleBar kTitleBarCloses{TitleBar::Closes};

struct WindowCase {
    std::string name;  // Window_State, the test's name
    // Opens the window in its state and shows it; the environment owns it.
    std::function<QWidget*(Env&)> open;
    // The button Escape clicks in this state (shown and enabled); null when
    // Escape must do nothing.
    const char* escape = nullptr;
    std::vector<Answer> escapeAsks = {};
    TitleBar titleBar = {};
    std::vector<EnterRule> enter = {};
    std::vector<ListRule> lists = {};
    // Buttons on which Enter is tried (it must click the focused button and
    // no other); the escape button is always tried. Their steps' questions
    // are answered as listed.
    std::vector<const char*> enterButtons = {};
    std::vector<Answer> enterButtonAsks = {};
    // The state's default button, where the window has one: Enter in a
    // control without a rule of its own clicks it.
    const char* defaultButton = nullptr;
    // The boxes the window itself shows as it opens (a warning, the outcome
    // of the download its activation runs), answered as listed.
    std::vector<Answer> openAsks = {};
};

// Shows a window and waits until it is the active one.
void ShowActive(QWidget* window);

// One message box shown.
struct ShownBox {
    QString prompt;
    int style;
    QString title;
};

// The small database, the settings folder and the answered dialogs every
// row opens its window on. One per test.
class Env {
public:
    Env();
    ~Env();
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

    QString Folder() const { return m_ws.Path(); }  // without trailing "/"
    QString File(const QString& name) const { return m_ws.File(name); }
    QString DatabasePath() const { return m_ws.File(QStringLiteral("tracking.mdb")); }
    bool Ok() const { return m_error.isEmpty(); }
    QString Error() const { return m_error; }

    void Exec(const QString& sql, const QVariantList& params = {});
    void Put(const QString& section, const QString& key, const QString& value);
    QString Setting(const QString& section, const QString& key) const;

    // The window under test, shown and active (a window's own activation
    // steps run before the opener brings it into its state).
    template <class T>
    T* Show(T* window)
    {
        AddWindow(window);
        ShowActive(window);
        return window;
    }
    // Keeps an object (a fake host, an owner window) until the window closes.
    template <class T>
    T& Keep(std::shared_ptr<T> object)
    {
        m_kept.push_back(object);
        return *object;
    }
    // Closes and deletes what the last opening made, and puts the settings
    // files back as the environment made them.
    void CloseAll();

    // Message boxes: every box is recorded; answers are taken from the
    // queue, else the safe answer (No, Cancel, OK).
    std::vector<ShownBox> boxes;
    std::deque<int> answers;
    // File dialogs asked for (titles); each answers fileAnswer ("" cancels).
    QStringList fileDialogs;
    QString fileAnswer;

    // Text of every row of every table (quote() of each column) and of the
    // settings files; Changed() is cheap when nothing was written.
    std::string DatabaseRows();
    QByteArray SettingsBytes() const;
    bool DatabaseTouched();  // another connection committed since the last call

private:
    void AddWindow(QWidget* window);
    void Build();

    testsupport::TempWorkspace m_ws;
    QString m_error;
    std::vector<QPointer<QWidget>> m_windows;
    std::vector<std::shared_ptr<void>> m_kept;
    std::vector<std::pair<QString, QByteArray>> m_settingsAsMade;
    sqlite3* m_reader = nullptr;
    long long m_dataVersion = -1;
};

// A child of the window by object name (null when there is none).
template <class T = QWidget>
T* Child(QWidget& window, const char* name)
{
    return window.findChild<T*>(QString::fromLatin1(name));
}

// A real mouse click on a button of the window, as the user brings a window
// into a state.
void Press(QWidget& window, const char* button);
// "" when each named button is enabled (or disabled), else which is not.
std::string ButtonsEnabled(QWidget& window, std::initializer_list<const char*> names, bool enabled = true);

// Rows, by subsystem.
std::vector<WindowCase> ProcessingRows();
std::vector<WindowCase> MapWindowRows();
std::vector<WindowCase> UnitRows();
std::vector<WindowCase> LocationRows();
std::vector<WindowCase> ReportRows();
std::vector<WindowCase> RecordRows();
std::vector<WindowCase> HelpRows();
std::vector<WindowCase> PonteraRows();

}  // namespace windowtable
