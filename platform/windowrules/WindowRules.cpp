#include "platform/windowrules/WindowRules.h"
#include "platform/windowrules/AltCharacterRule.h"
#include "platform/events/InputHold.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVector>
#include <QWidget>
#include <QWindow>

namespace {

bool IsCommandButton(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const QToolButton*>(widget);
}

bool IsAvailableIn(const QWidget* window, const QAbstractButton* button)
{
    return button && button->window() == window && button->isVisibleTo(window) && button->isEnabled();
}

// Marks a button whose Enter the window rules take.
const char* const kTaken = "WindowRulesEnter";

bool IsEnterKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    return (key.key() == Qt::Key_Return && modifiers == Qt::NoModifier)
        || (key.key() == Qt::Key_Enter && (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier);
}

class WindowRules : public QObject {
public:
    WindowRules(QWidget* window, std::initializer_list<QAbstractButton*> closers) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("WindowRules"));
        for (QAbstractButton* b : closers)
            if (b) m_closers << b;
        TakeButtons();
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window) {
            // A button of the window: Enter on it is its click.
            if (event->type() != QEvent::KeyPress || !IsEnterKey(*static_cast<QKeyEvent*>(event))) return false;
            auto* button = static_cast<QAbstractButton*>(watched);
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat() && button->isEnabled()) button->click();
            return true;
        }
        switch (event->type()) {
        case QEvent::Show:
            // Before a dialog picks a default among its auto-default buttons.
            TakeButtons();
            return false;
        case QEvent::KeyPress:
            return KeyPress(*static_cast<QKeyEvent*>(event));
        case QEvent::Close:
            if (!event->spontaneous() || !TakesClose()) return false;
            event->ignore();
            QMetaObject::invokeMethod(this, [this] { CloseBox(); }, Qt::QueuedConnection);
            return true;
        default:
            return false;
        }
    }

    void SetCloseBox(std::function<bool()> steps) { m_closeBox = std::move(steps); }

    bool TakesClose() const { return !m_closers.isEmpty() || m_closeBox; }

    // What the title bar's close does: the window's close-box steps, else
    // its closer's click.
    void CloseBox()
    {
        if (m_closeBox && m_closeBox()) return;
        if (QAbstractButton* closer = Closer()) closer->click();
    }

private:
    // Only what no control of the window took reaches the window.
    bool KeyPress(const QKeyEvent& key)
    {
        if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) {
            if (!key.isAutoRepeat())
                if (QAbstractButton* closer = Closer()) closer->click();
            return true;
        }
        if (!IsEnterKey(key)) return false;
        if (key.isAutoRepeat()) return true;
        // A button made after the last showing has not had its Enter yet.
        QWidget* focus = m_window->focusWidget();
        const bool untakenButton = focus && IsCommandButton(focus) && !focus->property(kTaken).toBool();
        TakeButtons();
        if (untakenButton) {
            auto* button = static_cast<QAbstractButton*>(focus);
            if (IsAvailableIn(m_window, button)) button->click();
            return true;
        }
        for (QPushButton* button : m_window->findChildren<QPushButton*>())
            if (button->isDefault() && IsAvailableIn(m_window, button)) {
                button->click();
                break;
            }
        return true;
    }

    // Every push and tool button of the window takes Enter as its click, and
    // none turns default by taking the focus.
    void TakeButtons()
    {
        for (QAbstractButton* button : m_window->findChildren<QAbstractButton*>()) {
            if (button->window() != m_window || !IsCommandButton(button) || button->property(kTaken).toBool())
                continue;
            button->setProperty(kTaken, true);
            if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
            button->installEventFilter(this);
        }
    }

    QAbstractButton* Closer() const
    {
        for (const QPointer<QAbstractButton>& b : m_closers)
            if (IsAvailableIn(m_window, b)) return b;
        return nullptr;
    }

    QWidget* m_window;
    QVector<QPointer<QAbstractButton>> m_closers;
    std::function<bool()> m_closeBox;
};

WindowRules* RulesOf(QWidget* window)
{
    return window ? window->findChild<WindowRules*>(QStringLiteral("WindowRules"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// A title-bar close that a wait kept back: it runs now, as the title bar's
// close does once the event loop is back.
void GiveHeldClose(QObject* object)
{
    auto* window = qobject_cast<QWidget*>(object);
    if (!window || !window->isVisible()) return;
    if (WindowRules* rules = RulesOf(window); rules && rules->TakesClose()) {
        rules->CloseBox();
        return;
    }
    // A window that keeps its own closing gets the close again, as the
    // window system sends it.
    if (QWindow* handle = window->windowHandle()) {
        QCloseEvent close;
        QCoreApplication::sendEvent(handle, &close);
    }
}

}  // namespace

void InstallWindowRules(QWidget* window, std::initializer_list<QAbstractButton*> closers)
{
    if (!window || RulesOf(window)) return;
    static const bool handlerSet = [] {
        SetHeldCloseHandler(GiveHeldClose);
        return true;
    }();
    Q_UNUSED(handlerSet);
    new WindowRules(window, closers);
    InstallAltCharacterRule(window);
}

void SetCloseBoxSteps(QWidget* window, std::function<bool()> steps)
{
    if (!window) return;
    InstallWindowRules(window, {});
    RulesOf(window)->SetCloseBox(std::move(steps));
}
