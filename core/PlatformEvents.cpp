#include "core/PlatformEvents.h"

#include "core/Com_UserInterface.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QLineEdit>
#include <QVector>

bool IsKeyPressClick(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return true;
    default:
        break;
    }
    // Alt and Ctrl combinations are commands, not typed characters.
    if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString text = key.text();
    return text.size() == 1 && text.at(0).isPrint();
}

namespace {

class KeyAsClickFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!button || !button->isEnabled() || !IsKeyPressClick(*key)) return false;
        if (key->isAutoRepeat()) return true;
        button->click();
        return true;
    }
};

// Tells the user's changes of a list's current entry from the code's: a
// change made between a key or mouse press on the list and its release is
// the user's. The mark also comes off once the event loop is back, for a
// release that goes elsewhere (a message box opened by the click).
class SelectionClick : public QObject {
public:
    SelectionClick(QAbstractItemView* list, std::function<void()> click)
        : QObject(list), m_list(list), m_click(std::move(click))
    {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) {
                    if (m_input == Input::None || !current.isValid()) return;
                    if (m_input == Input::Mouse) m_changedByMouse = true;
                    Run();
                });
        // A click on the entry already current changes nothing but is a click;
        // one that changed it has run already.
        const auto clicked = [this] {
            if (!m_changedByMouse) Run();
            m_changedByMouse = false;
        };
        if (auto* widget = qobject_cast<QListWidget*>(list)) connect(widget, &QListWidget::itemClicked, this, clicked);
        else connect(list, &QAbstractItemView::clicked, this, clicked);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (watched == m_list) MarkUserInput(Input::Key);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (watched != m_list->viewport()) return false;
            m_changedByMouse = false;
            MarkUserInput(Input::Mouse);
            return false;
        case QEvent::MouseMove:
            if (watched == m_list->viewport() && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
                MarkUserInput(Input::Mouse);
            return false;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
            // The release changes no entry (a click on the current one is
            // taken by the clicked signal).
            m_input = Input::None;
            return false;
        default:
            return false;
        }
    }

private:
    enum class Input { None, Key, Mouse };

    void MarkUserInput(Input input)
    {
        if (m_input == Input::None)
            QMetaObject::invokeMethod(this, [this] { m_input = Input::None; }, Qt::QueuedConnection);
        m_input = input;
    }

    void Run()
    {
        // The handler's own changes of the list are not the user's.
        if (m_running) return;
        m_running = true;
        const QPointer<SelectionClick> alive(this);
        m_click();
        if (alive) m_running = false;
    }

    QAbstractItemView* m_list;
    std::function<void()> m_click;
    Input m_input = Input::None;
    bool m_changedByMouse = false;
    bool m_running = false;
};

bool IsLockedSelectionKey(const QKeyEvent& key)
{
    // Keys that do window-wide work pass; everything else would change the entry.
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return false;
    default:
        return !(key.modifiers() & Qt::AltModifier) || key.key() == Qt::Key_Down || key.key() == Qt::Key_Up;
    }
}

class LockedSelectionGuard : public QObject {
public:
    explicit LockedSelectionGuard(QWidget* control) : QObject(control), m_control(control)
    {
        setObjectName(QStringLiteral("LockedSelectionGuard"));
        QVector<QWidget*> parts{control};
        if (auto* list = qobject_cast<QAbstractItemView*>(control)) parts << list->viewport();
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) parts << combo->lineEdit();
        for (QWidget* part : parts) part->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!IsControlLocked(m_control)) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress:
            return IsLockedSelectionKey(*static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

private:
    QWidget* m_control;
};

class EscapeAsClose : public QObject {
public:
    EscapeAsClose(QDialog* dialog, std::initializer_list<QAbstractButton*> closers) : QObject(dialog)
    {
        for (QAbstractButton* b : closers)
            if (b) m_closers << b;
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        if (key->isAutoRepeat()) return true;
        for (const QPointer<QAbstractButton>& b : m_closers)
            if (b && b->isVisibleTo(b->window()) && b->isEnabled()) {
                b->click();
                break;
            }
        return true;
    }

private:
    QVector<QPointer<QAbstractButton>> m_closers;
};

}  // namespace

void InstallKeyAsClick(QAbstractButton* button)
{
    if (!button) return;
    button->installEventFilter(new KeyAsClickFilter(button));
}

void ConnectSelectionClick(QAbstractItemView* list, std::function<void()> click)
{
    if (!list || !list->selectionModel()) return;
    new SelectionClick(list, std::move(click));
}

void ConnectSelectionClick(QComboBox* combo, std::function<void()> click)
{
    if (!combo) return;
    // Qt's activated is the user's pick alone: mouse, wheel, arrows, typed letters.
    QObject::connect(combo, &QComboBox::activated, combo, [click = std::move(click)] { click(); });
}

void GuardLockedSelection(QWidget* control)
{
    if (!control || control->findChild<LockedSelectionGuard*>(QStringLiteral("LockedSelectionGuard"),
                                                              Qt::FindDirectChildrenOnly))
        return;
    new LockedSelectionGuard(control);
}

void InstallEscapeAsClose(QDialog* dialog, std::initializer_list<QAbstractButton*> closers)
{
    if (!dialog) return;
    new EscapeAsClose(dialog, closers);
}
