// Every window of orvane and pontera, in each state its buttons reach, walked
// by keyboard from every focus stop: Tab, Shift+Tab and the bare modifiers
// only move the focus; Escape runs the state's Cancel or Close button and
// nothing where there is none; Enter in a list, a grid, a combo or a text
// box does only what that control's row says and clicks no button the focus
// is not on; a list's Click shows its result after the first mouse click and
// after Space on the entry Tab left current; the title bar's close, sent as
// the window system sends it, does what the row says of it: Escape's button,
// or the window closes (its own question first, where it has one).
#include "tests/windows/WindowTable.h"

#include "core/MessageBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <iostream>
#include <map>
#include <set>

namespace windowtable {

namespace {

// Every '&' is removed, so a mnemonic caption "&Close" compares equal to "Close".
QString ButtonText(const QAbstractButton* b) { return b->text().remove(QLatin1Char('&')); }

// Gives the text that stop names, click records and messages compare by: the object name unless it
// is empty or Qt's own (qt_ prefix), then a button's caption, then the class name followed by " in
// " and the parent's description, up to the window. An unnamed QLineEdit inside cboDriver gives
// "QLineEdit in cboDriver". Two unnamed widgets of one class under one parent describe alike.
QString Describe(const QWidget* w)
{
    if (!w) return QStringLiteral("(nothing)");
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) return w->objectName();
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !ButtonText(b).isEmpty())
        return QStringLiteral("\"%1\" button").arg(ButtonText(b));
    const QString kind = QString::fromLatin1(w->metaObject()->className());
    if (w->isWindow() || !w->parentWidget()) return kind;
    return kind + QStringLiteral(" in ") + Describe(w->parentWidget());
}

// Only push and tool buttons count; check boxes and radio buttons go through the control rules for
// Enter.
bool IsButton(const QWidget* w) { return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w); }

// A button of the window by object name, or else by its text (the street
// map's own dialogs name none).
QAbstractButton* FindButton(QWidget& window, const char* name)
{
    // The object name wins; the caption fallback returns the first match in findChildren order.
    if (auto* b = Child<QAbstractButton>(window, name)) return b;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (ButtonText(b) == QLatin1String(name)) return b;
    return nullptr;
}

// The state a key that only moves the focus must leave as it was: what is
// enabled and shown, what is selected, checked or typed.
std::string FormState(QWidget& window)
{
    // One line per named widget, in findChildren order, so two snapshots of one window line up
    // line by line unless widgets were added or removed; unnamed and qt_ widgets are left out.
    std::string text = window.isVisible() ? "window shown\n" : "window hidden\n";
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        QString line = name + (w->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled"))
                       + (w->isVisibleTo(&window) ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
        // Only column 0 is read and the texts are sorted, so two selections of the same rows
        // compare equal whatever their order.
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->selectionModel()) {
            // By text: a model that fills in later moves rows, not the selection.
            QStringList selected;
            for (const QModelIndex& i : view->selectionModel()->selectedIndexes())
                if (i.column() == 0) selected << i.data().toString();
            selected.sort();
            line += QStringLiteral(" selected [") + selected.join(QStringLiteral("|")) + ']';
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
            line += b->isChecked() ? QStringLiteral(" checked") : QStringLiteral(" unchecked");
        // Combo boxes are recorded by entry index; line edits and spin boxes by their shown text.
        if (auto* c = qobject_cast<QComboBox*>(w)) line += QStringLiteral(" entry %1").arg(c->currentIndex());
        if (auto* e = qobject_cast<QLineEdit*>(w)) line += QStringLiteral(" text \"") + e->text() + '"';
        if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) line += QStringLiteral(" text \"") + s->text() + '"';
        text += line.toStdString() + "\n";
    }
    return text;
}

// Steps through both texts a line at a time and returns the first pair that differs. "x enabled\n"
// against "x disabled\n" gives "x enabled" became "x disabled". When every line compared is equal
// up to where a text ends, the result is "lines added or removed".
std::string FirstDifference(const std::string& before, const std::string& after)
{
    size_t b = 0, a = 0;
    while (b < before.size() || a < after.size()) {
        const size_t be = before.find('\n', b), ae = after.find('\n', a);
        const std::string lb = before.substr(b, be == std::string::npos ? std::string::npos : be - b);
        const std::string la = after.substr(a, ae == std::string::npos ? std::string::npos : ae - a);
        if (lb != la) return "\"" + lb + "\" became \"" + la + "\"";
        // Stops once either text has no newline left; a longer remainder in the other is not
        // compared.
        if (be == std::string::npos || ae == std::string::npos) break;
        b = be + 1;
        a = ae + 1;
    }
    return "lines added or removed";
}

// A window other than the one under test that shows up while a key is
// handled: noted, and closed again so that a modal one returns.
class WindowWatch : public QObject {
public:
    // opened records each new window as its description and title; on gates recording, so windows
    // shown while a window is being opened are not counted.
    QStringList opened;
    bool on = false;

    // An application-wide filter, so the Show event of every widget passes through eventFilter.
    WindowWatch() { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    // The windows there are when the window under test has opened.
    void Know(const QWidgetList& windows)
    {
        // Held as QPointer, so a window that is destroyed becomes null and no longer matches.
        m_known.clear();
        for (QWidget* w : windows) m_known << w;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Always returns false, so every event goes on to its receiver unchanged.
        if (!on || event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || Known(w)) return false;
        const Qt::WindowType type = w->windowType();
        // Popups, tooltips and the desktop are not counted as windows; a combo's drop-down is a
        // popup and does not show up as opened.
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) return false;
        // Added to the known list so a later Show of the same window is not recorded twice.
        m_known << w;
        opened << QStringLiteral("%1 \"%2\"").arg(Describe(w), w->windowTitle());
        // Once it is up (a modal one runs its own event loop by then).
        QMetaObject::invokeMethod(
            w,
            [w] {
                // A dialog is rejected so that exec returns; a queued call is run by the modal
                // loop itself, which lets the key handler that opened it finish.
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                else w->close();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool Known(const QWidget* w) const
    {
        for (const QPointer<QWidget>& k : m_known)
            if (k == w) return true;
        return false;
    }

    QList<QPointer<QWidget>> m_known;
};

// processEvents does not run deleteLater deletions, so they are sent explicitly, then events they
// posted are processed too.
void Settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Walks one row: opens its window, finds its Tab stops, then checks keys, lists and the title bar,
// reopening the window whenever a check may have changed it.
class Walker {
public:
    Walker(Env& env, const WindowCase& row) : m_env(env), m_row(row) {}

    // The title bar goes last because it closes the window; each check reopens as it needs through
    // m_clean.
    void Run()
    {
        if (!Open()) return;
        CollectStops();
        if (m_stops.empty()) WalkWindow();
        for (size_t j = 0; j < m_stops.size(); ++j) WalkStop(j);
        for (const ListRule& rule : m_row.lists) CheckList(rule);
        CheckTitleBar();
    }

private:
    // A focus stop, identified by its Describe text rather than by pointer, because each reopening
    // builds new widgets.
    struct Stop {
        QString name;
        // Includes the first Tab into the window when nothing had the focus on opening.
        int tabs;       // Tabs from the opened window to this stop
        int parts = 1;  // Tabs that leave it
    };

    Env& m_env;
    const WindowCase& m_row;
    QPointer<QWidget> m_window;
    std::vector<Stop> m_stops;
    // The index of the stop Tab returns to after the last one; stops before it are reached only as
    // the window opens.
    size_t m_cycleStart = 0;
    int m_at = -1;         // the stop the focus is on (-1: unknown)
    // Cleared by every failure and by every key that may have changed more than the focus; GoTo
    // then reopens.
    bool m_clean = false;  // the window is as opened
    // Open runs many times per row, so a wrong set of boxes on opening is reported once.
    bool m_openingReported = false;
    QStringList m_clicks;
    // Objects already connected, so no button or action is counted twice per click.
    QSet<QObject*> m_watched;
    WindowWatch m_watch;
    // Snapshots taken on opening that Happened compares against after each key.
    std::string m_form;
    QByteArray m_settings;
    std::string m_rows;

    // The application's focus when it is inside the window, else the widget the window would give
    // the focus to.
    QWidget* Focus() const
    {
        QWidget* f = QApplication::focusWidget();
        if (f && m_window && (f == m_window || m_window->isAncestorOf(f))) return f;
        return m_window ? m_window->focusWidget() : nullptr;
    }

    // Closes every window first, queues the answers for the boxes opening is expected to show,
    // then waits for the window to become active before anything is checked.
    bool Open()
    {
        m_watch.on = false;
        m_env.CloseAll();
        m_watched.clear();
        for (const Answer& a : m_row.openAsks) m_env.answers.push_back(a.answer);
        m_window = m_row.open(m_env);
        if (!m_window) {
            ADD_FAILURE() << m_row.name << ": the window did not open";
            return false;
        }
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window)) {
            ADD_FAILURE() << m_row.name << ": the window never became active";
            return false;
        }
        Settle();
        // A fixture that makes the window complain is no fixture.
        QStringList titles, wanted;
        for (const ShownBox& box : m_env.boxes) titles << box.title + QStringLiteral(": ") + box.prompt;
        for (const Answer& a : m_row.openAsks) wanted << QString::fromLatin1(a.title);
        bool same = titles.size() == wanted.size();
        // A box matches when its "title: prompt" text starts with the wanted title and ": ", so
        // "Warning!" matches "Warning!: …" but not "Warnings!: …".
        for (int i = 0; same && i < titles.size(); ++i) same = titles[i].startsWith(wanted[i] + QStringLiteral(": "));
        if (!same && !m_openingReported) {
            m_openingReported = true;
            ADD_FAILURE() << m_row.name << ": opening showed [" << titles.join(" | ").toStdString() << "], not ["
                          << wanted.join(", ").toStdString() << "]";
        }
        // Unused answers are dropped so they cannot answer a box shown by a later key.
        m_env.answers.clear();
        m_watch.Know(QApplication::topLevelWidgets());
        m_watch.opened.clear();
        // Windows already up are known before watching starts, so only ones a key brings up are
        // recorded.
        m_watch.on = true;
        m_form = FormState(*m_window);
        m_settings = m_env.SettingsBytes();
        m_rows = m_env.DatabaseRows();
        // The result is dropped here; Happened asks again after each key and compares the rows
        // only when it says true.
        m_env.DatabaseTouched();
        m_env.boxes.clear();
        m_env.fileDialogs.clear();
        m_clean = true;
        m_at = -1;
        return true;
    }

    // Run before every action, because a state change can add buttons that were not there on
    // opening.
    void WatchButtons()
    {
        if (!m_window) return;
        for (QAbstractButton* b : m_window->findChildren<QAbstractButton*>()) {
            if (m_watched.contains(b)) continue;
            m_watched.insert(b);
            // The button is the connection's context, so the connection ends when the button is
            // destroyed.
            QObject::connect(b, &QAbstractButton::clicked, b, [this, b] { m_clicks << Describe(b); });
        }
        for (QAction* a : m_window->findChildren<QAction*>()) {
            if (m_watched.contains(a)) continue;
            m_watched.insert(a);
            QObject::connect(a, &QAction::triggered, a, [this, a] {
                m_clicks << QStringLiteral("action ") + (a->objectName().isEmpty() ? a->text() : a->objectName());
            });
        }
    }

    // What the user does, with what it sets off watched from a clean slate.
    void Act(const std::function<void()>& action)
    {
        WatchButtons();
        m_clicks.clear();
        m_env.boxes.clear();
        m_env.fileDialogs.clear();
        m_watch.opened.clear();
        action();
        Settle();
    }

    // Sent to the focused widget, or to the window when nothing in it has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Act([&] {
            QWidget* target = Focus();
            if (!target) target = m_window;
            QTest::keyClick(target, key, modifiers);
        });
    }

    // What happened beyond the focus moving; empty when nothing did.
    QStringList Happened()
    {
        QStringList what;
        if (!m_clicks.isEmpty()) what << QStringLiteral("clicked ") + m_clicks.join(", ");
        if (m_window)
            for (QAbstractButton* b : m_window->findChildren<QAbstractButton*>())
                if (b->isDown()) what << QStringLiteral("pressed ") + Describe(b) + QStringLiteral(" (a click pending)");
        if (!m_window || !m_window->isVisible()) what << QStringLiteral("closed the window");
        for (const ShownBox& box : m_env.boxes)
            what << QStringLiteral("showed the box \"%1: %2\"").arg(box.title, box.prompt);
        for (const QString& title : m_env.fileDialogs) what << QStringLiteral("opened the file dialog \"%1\"").arg(title);
        for (const QString& w : m_watch.opened) what << QStringLiteral("opened the window ") + w;
        if (m_window && m_window->isVisible()) {
            const std::string form = FormState(*m_window);
            if (form != m_form) what << QString::fromStdString("changed the window: " + FirstDifference(m_form, form));
        }
        if (m_env.SettingsBytes() != m_settings) what << QStringLiteral("changed the settings file");
        if (m_env.DatabaseTouched() && m_env.DatabaseRows() != m_rows) what << QStringLiteral("changed the database");
        return what;
    }

    // Any failure leaves the window in an unknown state, so the next check reopens it.
    void Fail(const QString& what, const QStringList& happened)
    {
        ADD_FAILURE() << m_row.name << ": " << what.toStdString() << ": " << happened.join("; ").toStdString();
        m_clean = false;
    }

    // The key only moved the focus (to expected, when given).
    void ExpectQuiet(const QString& what, const QWidget* expected, const QString& expectedName = QString())
    {
        QStringList happened = Happened();
        const QWidget* now = Focus();
        // With expected given the focus must end on that widget; with null any focus move is
        // accepted.
        if (expected && now != expected)
            happened << QStringLiteral("the focus went to %1, not to %2").arg(Describe(now), expectedName);
        if (!happened.isEmpty()) Fail(what, happened);
    }

    // A window that takes no focus (a legend): its keys reach the window itself.
    void WalkWindow()
    {
        const struct { const char* name; Qt::Key key; Qt::KeyboardModifiers modifiers; } keys[] = {
            {"Tab", Qt::Key_Tab, Qt::NoModifier},      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
            {"Shift", Qt::Key_Shift, Qt::ShiftModifier}, {"Ctrl", Qt::Key_Control, Qt::ControlModifier},
            {"Alt", Qt::Key_Alt, Qt::AltModifier},     {"Enter", Qt::Key_Return, Qt::NoModifier},
        };
        for (const auto& k : keys) {
            if (!m_clean && !Open()) return;
            Key(k.key, k.modifiers);
            ExpectQuiet(QString::fromLatin1(k.name) + QStringLiteral(" on the window"), nullptr);
        }
        if (!m_clean && !Open()) return;
        // A window without focus stops can take no Escape button, so a row that names one is
        // itself wrong.
        if (m_row.escape) {
            ADD_FAILURE() << m_row.name << ": a window without a focus stop has no escape button";
            return;
        }
        Key(Qt::Key_Escape);
        ExpectQuiet(QStringLiteral("Escape on the window"), nullptr);
    }

    // Tabs from the opened window until the focus returns to a widget already seen, giving each
    // stop its Tab count and the start of the cycle; the 120 guard bounds a window whose Tab never
    // cycles.
    void CollectStops()
    {
        std::map<QWidget*, size_t> seen;
        int tabs = 0;
        if (!Focus()) {
            Key(Qt::Key_Tab);
            ++tabs;
            ExpectQuiet(QStringLiteral("Tab into the window"), nullptr);
            if (!Focus()) {
                m_clean = false;
                return;
            }
        }
        for (int guard = 0; guard < 120; ++guard) {
            QWidget* f = Focus();
            if (!f) {
                ADD_FAILURE() << m_row.name << ": Tab left the window without a focus";
                break;
            }
            // Reaching a seen widget closes the cycle; its index becomes m_cycleStart, and any
            // earlier stops lie outside the cycle.
            if (auto it = seen.find(f); it != seen.end()) {
                m_cycleStart = it->second;
                break;
            }
            seen[f] = m_stops.size();
            m_stops.push_back({Describe(f), tabs});
            // A control the user cannot see takes no focus.
            if (!f->isVisible() || f->visibleRegion().isEmpty())
                ADD_FAILURE() << m_row.name << ": Tab stops on " << Describe(f).toStdString()
                              << ", which the window does not show";
            Key(Qt::Key_Tab);
            ++tabs;
            ExpectQuiet(QStringLiteral("Tab from ") + Describe(f), nullptr);
            if (Focus() == f) {
                // Tab must move on to the next control; a control that keeps
                // it (a date's parts) is left by more Tabs, so the walk goes
                // on. A help page steps through its links, as the platform's
                // help window does; the only control of a window keeps it.
                int more = 0;
                // Up to 100 more Tabs; a control left after three Tabs in all gets parts 3. When
                // it keeps the focus through all of them, parts stays 1 and the next loop ends the
                // cycle on it.
                for (; more < 100 && Focus() == f; ++more) {
                    Key(Qt::Key_Tab);
                    ++tabs;
                }
                if (Focus() != f) {
                    m_stops.back().parts = more + 1;
                    if (!qobject_cast<QTextBrowser*>(f))
                        ADD_FAILURE() << m_row.name << ": Tab kept the focus in " << Describe(f).toStdString();
                }
            }
            // After a failure the window is reopened and the same count of Tabs replayed, so the
            // walk goes on from the same stop.
            if (!m_clean) {
                // Go on from the same place in a window as opened.
                if (!Open()) return;
                for (int t = 0; t < tabs; ++t) Key(Qt::Key_Tab);
                m_clean = true;
            }
        }
        // The window now sits after many Tabs, so the first GoTo reopens it.
        m_at = -1;
        m_clean = false;
        if (qEnvironmentVariableIsSet("WINDOW_TABLE_TRACE"))
            for (const Stop& s : m_stops) std::cerr << m_row.name << " stop " << s.tabs << ": " << s.name.toStdString() << "\n";
    }

    // Null when the focus is not on a widget described as stop j.
    QWidget* StopWidget(size_t j)
    {
        QWidget* f = Focus();
        return f && Describe(f) == m_stops[j].name ? f : nullptr;
    }

    // Puts the focus on stop j of a window as opened; null when it is not reached.
    QWidget* GoTo(size_t j)
    {
        // The current window is reused only when it is clean and already on stop j; otherwise it
        // is reopened and the stop's Tab count replayed.
        if (!m_clean || m_at < 0 || static_cast<size_t>(m_at) != j) {
            if (!Open()) return nullptr;
            for (int t = 0; t < m_stops[j].tabs; ++t) Key(Qt::Key_Tab);
        }
        m_at = static_cast<int>(j);
        QWidget* f = StopWidget(j);
        if (!f) {
            ADD_FAILURE() << m_row.name << ": " << m_stops[j].tabs << " Tabs reach " << Describe(Focus()).toStdString()
                          << ", not " << m_stops[j].name.toStdString();
            m_clean = false;
        }
        return f;
    }

    // Inside the cycle the stop before j; at the cycle start it wraps to the last stop; stops
    // before the cycle have none. Next wraps the last stop to the cycle start.
    const Stop* Previous(size_t j) const
    {
        if (j > m_cycleStart) return &m_stops[j - 1];
        if (j == m_cycleStart) return &m_stops.back();
        return nullptr;
    }
    const Stop& Next(size_t j) const { return j + 1 < m_stops.size() ? m_stops[j + 1] : m_stops[m_cycleStart]; }

    void WalkStop(size_t j)
    {
        QWidget* stop = GoTo(j);
        if (!stop) return;
        const QString at = QStringLiteral(" on ") + m_stops[j].name;
        const struct { const char* name; Qt::Key key; Qt::KeyboardModifiers modifiers; } bare[] = {
            {"Shift", Qt::Key_Shift, Qt::ShiftModifier},
            {"Ctrl", Qt::Key_Control, Qt::ControlModifier},
            {"Alt", Qt::Key_Alt, Qt::AltModifier},
        };
        for (const auto& k : bare) {
            if (!(stop = GoTo(j))) return;
            Key(k.key, k.modifiers);
            // Alt alone can hand the focus to the menu bar, so there the focus is expected on the
            // menu bar and the window is reopened for the next key.
            if (k.key == Qt::Key_Alt && qobject_cast<QMenuBar*>(Focus())) {
                // Alt alone opens the window's menu bar to the keyboard.
                ExpectQuiet(QString::fromLatin1(k.name) + at, Focus(), QString());
                m_clean = false;
                continue;
            }
            ExpectQuiet(QString::fromLatin1(k.name) + at, stop, m_stops[j].name);
        }
        if (!(stop = GoTo(j))) return;
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        const Stop* previous = Previous(j);
        // The exact stop is checked only when both stops leave with one Tab; a control of several
        // parts takes several Shift+Tabs, so then only quietness is checked.
        if (previous && previous->parts == 1 && m_stops[j].parts == 1) {
            QStringList happened = Happened();
            if (Describe(Focus()) != previous->name)
                happened << QStringLiteral("the focus went to %1, not to %2").arg(Describe(Focus()), previous->name);
            if (!happened.isEmpty()) Fail(QStringLiteral("Shift+Tab") + at, happened);
            // After a correct Shift+Tab, one Tab must bring the focus back to stop j.
            if (m_clean) {
                Key(Qt::Key_Tab);
                ExpectQuiet(QStringLiteral("Tab back after Shift+Tab") + at, stop, m_stops[j].name);
            }
        } else {
            ExpectQuiet(QStringLiteral("Shift+Tab") + at, nullptr);
            m_clean = false;
        }

        CheckEnter(j);
        CheckEscape(j);
    }

    void CheckEnter(size_t j)
    {
        QWidget* stop = GoTo(j);
        if (!stop) return;
        const QString at = QStringLiteral("Enter on ") + m_stops[j].name;
        // Enter is tried only on the escape button and the row's enterButtons, since clicking any
        // other button would run steps the row does not describe.
        if (IsButton(stop)) {
            // Enter clicks the focused button, and only it.
            const bool escape = m_row.escape && FindButton(*m_window, m_row.escape) == stop;
            bool tried = escape;
            for (const char* b : m_row.enterButtons) tried = tried || FindButton(*m_window, b) == stop;
            if (!tried) return;
            ExpectClick(Qt::Key_Return, at, Describe(stop), escape ? &m_row.escapeAsks : &m_row.enterButtonAsks);
            return;
        }
        const EnterRule* rule = nullptr;
        // A rule matches by object name or by the end of the description, so "cboDriver" also
        // matches "QLineEdit in cboDriver"; the last match wins.
        for (const EnterRule& r : m_row.enter)
            if (stop->objectName() == QLatin1String(r.control) || Describe(stop).endsWith(QLatin1String(r.control)))
                rule = &r;
        // Keys the rule sends first to prepare the control; the window is no longer as opened.
        if (rule && !rule->before.empty()) {
            for (Qt::Key key : rule->before) Key(key);
            m_clean = false;
        }
        // Without a rule of its own, Enter must click the row's default button and nothing else.
        if (!rule && m_row.defaultButton) {
            ExpectClick(Qt::Key_Return, at, Describe(FindButton(*m_window, m_row.defaultButton)), nullptr);
            return;
        }
        Key(Qt::Key_Return);
        if (!rule) {
            ExpectQuiet(at, stop, m_stops[j].name);
            return;
        }
        // The focus must be on the stop Tab would reach next, found by Next, with nothing else
        // happening.
        if (rule->kind == EnterRule::MovesOn) {
            const Stop& next = Next(j);
            QStringList happened = Happened();
            if (Describe(Focus()) != next.name)
                happened << QStringLiteral("the focus went to %1, not on to %2").arg(Describe(Focus()), next.name);
            if (!happened.isEmpty()) Fail(at, happened);
            m_clean = false;
            return;
        }
        // The control's own action: it shows, and no button is clicked.
        QStringList happened;
        if (!m_clicks.isEmpty()) happened << QStringLiteral("clicked ") + m_clicks.join(", ");
        if (!m_window || !m_window->isVisible()) happened << QStringLiteral("closed the window");
        for (const QString& title : m_env.fileDialogs)
            happened << QStringLiteral("opened the file dialog \"%1\"").arg(title);
        for (const QString& w : m_watch.opened) happened << QStringLiteral("opened the window ") + w;
        if (m_window && m_window->isVisible())
            if (const std::string wrong = rule->shows(m_env, *m_window); !wrong.empty())
                happened << QString::fromStdString(wrong);
        if (!happened.isEmpty()) Fail(at, happened);
        m_clean = false;
    }

    // key on the focus clicks button (and nothing else), its questions
    // answered as asks says (null: whatever its steps show is answered safely).
    void ExpectClick(Qt::Key key, const QString& what, const QString& button, const std::vector<Answer>* asks)
    {
        ExpectClickBy([&] { Key(key); }, what, button, asks);
    }

    void ExpectClickBy(const std::function<void()>& action, const QString& what, const QString& button,
                       const std::vector<Answer>* asks)
    {
        if (asks)
            for (const Answer& a : *asks) m_env.answers.push_back(a.answer);
        action();
        QStringList happened;
        if (m_clicks != QStringList{button})
            happened << (m_clicks.isEmpty() ? QStringLiteral("clicked nothing")
                                            : QStringLiteral("clicked ") + m_clicks.join(", "));
        QStringList titles, wanted;
        for (const ShownBox& box : m_env.boxes) titles << box.title;
        if (asks)
            for (const Answer& a : *asks) wanted << QString::fromLatin1(a.title);
        if (asks && titles != wanted)
            happened << QStringLiteral("asked [%1], not [%2]").arg(titles.join(", "), wanted.join(", "));
        if (m_clicks.isEmpty() && (!m_window || !m_window->isVisible())) happened << QStringLiteral("closed the window");
        if (m_window)
            for (QAbstractButton* b : m_window->findChildren<QAbstractButton*>())
                if (b->isDown()) happened << QStringLiteral("pressed ") + Describe(b) + QStringLiteral(" (a click pending)");
        // Leftover answers are dropped before any later key.
        m_env.answers.clear();
        if (!happened.isEmpty()) ADD_FAILURE() << m_row.name << ": " << what.toStdString() << " (" << button.toStdString()
                                               << " expected): " << happened.join("; ").toStdString();
        m_clean = false;
    }

    // Without an escape button Escape must leave the focus on the stop and change nothing; with
    // one it must click that button and nothing else.
    void CheckEscape(size_t j)
    {
        QWidget* stop = GoTo(j);
        if (!stop) return;
        const QString at = QStringLiteral("Escape on ") + m_stops[j].name;
        if (!m_row.escape) {
            Key(Qt::Key_Escape);
            ExpectQuiet(at, stop, m_stops[j].name);
            return;
        }
        QAbstractButton* button = FindButton(*m_window, m_row.escape);
        // An escape button that is missing, hidden or disabled fails the row instead of being
        // pressed.
        if (!button || !button->isVisibleTo(m_window) || !button->isEnabled()) {
            ADD_FAILURE() << m_row.name << ": the row's escape button " << m_row.escape
                          << " is not there, shown and enabled";
            return;
        }
        ExpectClick(Qt::Key_Escape, at, Describe(button), &m_row.escapeAsks);
    }

    // The title bar's close, as the window system sends it, does what the
    // row says: the escape button's steps, or the window closes (after its
    // own question, whose No keeps the window and what was typed).
    void CheckTitleBar()
    {
        const QString what = QStringLiteral("the title bar's close");
        const TitleBar& rule = m_row.titleBar;
        const auto close = [this] { Act([this] { testsupport::CloseByTitleBar(m_window); }); };
        if (rule.kind == TitleBar::Unstated) {
            ADD_FAILURE() << m_row.name << ": the row does not say what the title bar's close does";
            return;
        }
        if (rule.kind == TitleBar::AsEscape) {
            if (!m_row.escape) {
                ADD_FAILURE() << m_row.name << ": the title bar's close is Escape's button, but the row names none";
                return;
            }
            if (!Open()) return;
            QAbstractButton* button = FindButton(*m_window, m_row.escape);
            if (!button) return;  // reported by the Escape checks
            ExpectClickBy(close, what, Describe(button), &m_row.escapeAsks);
            return;
        }
        // The No answer is checked first on its own opening, then the window is reopened for the
        // closing answers.
        if (!rule.asks.empty()) CheckTitleBarNo(close);
        if (!Open()) return;
        for (const Answer& a : rule.asks) m_env.answers.push_back(a.answer);
        close();
        m_env.answers.clear();
        QStringList happened;
        if (m_window && m_window->isVisible()) happened << QStringLiteral("the window stayed");
        QStringList titles, wanted;
        for (const ShownBox& box : m_env.boxes) titles << box.title + QStringLiteral(": ") + box.prompt;
        for (const Answer& a : rule.asks) wanted << QString::fromLatin1(a.title);
        bool same = titles.size() == wanted.size();
        // Boxes are matched by title prefix, as on opening, so the prompt texts may vary.
        for (int i = 0; same && i < titles.size(); ++i) same = titles[i].startsWith(wanted[i] + QStringLiteral(": "));
        if (!same) happened << QStringLiteral("asked [%1], not [%2]").arg(titles.join(" | "), wanted.join(", "));
        for (const QString& w : m_watch.opened) happened << QStringLiteral("opened the window ") + w;
        // An optional check of what the closing left in env.
        if (rule.outcome)
            if (const std::string wrong = rule.outcome(m_env); !wrong.empty()) happened << QString::fromStdString(wrong);
        if (!happened.isEmpty()) Fail(what, happened);
        m_clean = false;
    }

    // No to the window's own question: it stays, with the text typed into
    // the focused box.
    void CheckTitleBarNo(const std::function<void()>& close)
    {
        if (!Open()) return;
        if (auto* box = qobject_cast<QLineEdit*>(Focus()); box && box->isEnabled() && !box->isReadOnly()) {
            QTest::keyClicks(box, QStringLiteral("Kept"));
            Settle();
        }
        m_form = FormState(*m_window);
        m_settings = m_env.SettingsBytes();
        m_rows = m_env.DatabaseRows();
        m_env.DatabaseTouched();
        // front is read without a check; this is reached only when asks is not empty.
        const Answer& question = m_row.titleBar.asks.front();
        m_env.answers.push_back(vbNo);
        close();
        m_env.answers.clear();
        QStringList happened = Happened();
        // The question itself is expected; nothing else may show or change.
        happened.removeIf([&](const QString& h) {
            return h.startsWith(QStringLiteral("showed the box \"") + QString::fromLatin1(question.title) + ':');
        });
        if (m_env.boxes.size() != 1 || m_env.boxes.front().title != QLatin1String(question.title))
            happened << QStringLiteral("did not ask \"%1\" once").arg(QString::fromLatin1(question.title));
        if (!happened.isEmpty()) Fail(QStringLiteral("the title bar's close answered No"), happened);
        m_clean = false;
    }

    // Checks that a list's Click shows its result after the first mouse click, and then after
    // Space on the current entry Tab leaves.
    void CheckList(const ListRule& rule)
    {
        // (a) The first real mouse click on an entry not yet selected.
        if (!Open()) return;
        auto* list = Child<QAbstractItemView>(*m_window, rule.list);
        if (!list || !list->isVisibleTo(m_window)) {
            ADD_FAILURE() << m_row.name << ": the list " << rule.list << " is not shown";
            return;
        }
        if (rule.idle)
            if (const std::string wrong = rule.idle(m_env, *m_window); !wrong.empty())
                ADD_FAILURE() << m_row.name << ": as opened, before any click on " << rule.list << ": " << wrong;
        // The entry at row rule.entry, column 0, under the view's root.
        const QModelIndex index = list->model()->index(rule.entry, 0, list->rootIndex());
        // An entry already selected would make the click no first selection, so the row fails
        // instead.
        if (!index.isValid() || list->selectionModel()->isSelected(index)) {
            ADD_FAILURE() << m_row.name << ": entry " << rule.entry << " of " << rule.list
                          << " is missing or selected already";
            return;
        }
        list->scrollTo(index);
        WatchButtons();
        m_env.boxes.clear();
        // Clicked at the centre of the entry's rectangle in the viewport, after scrolling it into
        // view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        Settle();
        QStringList happened;
        if (!list->selectionModel()->isSelected(index)) happened << QStringLiteral("the entry is not selected");
        for (const ShownBox& box : m_env.boxes)
            happened << QStringLiteral("showed the box \"%1: %2\"").arg(box.title, box.prompt);
        if (const std::string wrong = rule.shows(m_env, *m_window, rule.entry); !wrong.empty())
            happened << QString::fromStdString(wrong);
        if (!happened.isEmpty())
            ADD_FAILURE() << m_row.name << ": the first mouse click on entry " << rule.entry << " of " << rule.list
                          << ": " << happened.join("; ").toStdString();
        // Only rows with space set go on to the keyboard check.
        if (!rule.space) return;

        // (b) Tab onto the list selects nothing; Space on its current entry is a Click.
        size_t j = 0;
        while (j < m_stops.size() && m_stops[j].name != QLatin1String(rule.list)) ++j;
        if (j == m_stops.size()) {
            ADD_FAILURE() << m_row.name << ": Tab never reaches " << rule.list;
            return;
        }
        // Onto the list by Tab from the stop before it (round the cycle when
        // the list takes the focus as the window opens).
        if (!Open()) return;
        // With tabs above 0 the stop before is j minus 1; for a list focused on opening it wraps
        // through Previous. A list at Tab 0 with a last stop at Tab 4 takes four Tabs to that
        // stop, and the fifth returns to the list.
        const Stop* before = m_stops[j].tabs > 0 ? &m_stops[j - 1] : Previous(j);
        if (before) {
            const int tabs = m_stops[j].tabs > 0 ? m_stops[j].tabs - 1 : before->tabs;
            for (int t = 0; t < tabs; ++t) Key(Qt::Key_Tab);
            // The snapshot is retaken just before the last Tab, so ExpectQuiet judges that Tab
            // alone.
            m_form = FormState(*m_window);
            Key(Qt::Key_Tab);
            ExpectQuiet(QStringLiteral("Tab onto ") + QString::fromLatin1(rule.list), nullptr);
        }
        list = Child<QAbstractItemView>(*m_window, rule.list);
        if (!list || Focus() != list) {
            ADD_FAILURE() << m_row.name << ": Tab reached " << Describe(Focus()).toStdString() << ", not " << rule.list;
            return;
        }
        if (rule.idle)
            if (const std::string wrong = rule.idle(m_env, *m_window); !wrong.empty())
                ADD_FAILURE() << m_row.name << ": after Tab onto " << rule.list << ": " << wrong;
        const QModelIndex current = list->currentIndex();
        const int entry = current.isValid() ? current.row() : 0;
        // A current entry already selected would make Space no new Click, so this check ends
        // there.
        if (current.isValid() && list->selectionModel()->isSelected(current)) return;
        Key(Qt::Key_Space);
        happened.clear();
        const QModelIndex now = list->model()->index(entry, 0, list->rootIndex());
        if (!list->selectionModel()->isSelected(now)) happened << QStringLiteral("the entry is not selected");
        for (const ShownBox& box : m_env.boxes)
            happened << QStringLiteral("showed the box \"%1: %2\"").arg(box.title, box.prompt);
        if (const std::string wrong = rule.shows(m_env, *m_window, entry); !wrong.empty())
            happened << QString::fromStdString(wrong);
        if (!happened.isEmpty())
            ADD_FAILURE() << m_row.name << ": Space on the current entry " << entry << " of " << rule.list << ": "
                          << happened.join("; ").toStdString();
    }
};

// Gathers the rows of every window group into one table, moved out of each group's vector.
std::vector<WindowCase> AllRows()
{
    std::vector<WindowCase> all;
    for (auto rows : {ProcessingRows, MapWindowRows, UnitRows, LocationRows, ReportRows, RecordRows, HelpRows,
                      PonteraRows})
        for (WindowCase& c : rows()) all.push_back(std::move(c));
    return all;
}

}  // namespace

// The row's name in the test's messages.
void PrintTo(const WindowCase& row, std::ostream* os) { *os << row.name; }

namespace {

class WindowKeys : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowKeys, EveryFocusStop)
{
    // A fresh Env per row; a failed setup stops the test before any window opens.
    Env env;
    ASSERT_TRUE(env.Ok()) << env.Error().toStdString();
    Walker(env, GetParam()).Run();
}

// Each test is named by its row, so row names must be unique and made only of letters, digits and
// underscores, as the rows' names are.
INSTANTIATE_TEST_SUITE_P(Windows, WindowKeys, ::testing::ValuesIn(AllRows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

}  // namespace

}  // namespace windowtable
