#include "core/PlatformEvents.h"

#include "core/Com_UserInterface.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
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

// Reaches the view's own cursor movement, to know before a key whether it
// will move the current entry: false for a key that is no such movement.
struct CursorMoves : QAbstractItemView {
    static bool Target(QAbstractItemView* view, const QKeyEvent& key, QModelIndex& target)
    {
        CursorAction action;
        switch (key.key()) {
        case Qt::Key_Up: action = MoveUp; break;
        case Qt::Key_Down: action = MoveDown; break;
        case Qt::Key_Home: action = MoveHome; break;
        case Qt::Key_End: action = MoveEnd; break;
        case Qt::Key_PageUp: action = MovePageUp; break;
        case Qt::Key_PageDown: action = MovePageDown; break;
        default: return false;
        }
        target = (view->*(&CursorMoves::moveCursor))(action, key.modifiers());
        return true;
    }
};

// Tells the user's changes of a list's selection from the code's: a change
// made while a key or mouse press on the list is handled is the user's.
//
// The click waits until the selection has changed and the current entry has
// settled: a mouse press makes the row current first and selects it after,
// a key selects its entry first and makes it current after, Space on the
// current entry only selects it.
class SelectionClick : public QObject {
public:
    SelectionClick(QAbstractItemView* list, std::function<void()> click)
        : QObject(list), m_list(list), m_click(std::move(click))
    {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        QItemSelectionModel* model = list->selectionModel();
        connect(model, &QItemSelectionModel::selectionChanged, this, [this](const QItemSelection& selected) {
            if (m_input == Input::None) return;
            m_selectionChanged = true;
            const QModelIndex current = m_list->currentIndex();
            if (!selected.isEmpty() && !selected.contains(current) && !m_currentMoved) m_awaitCurrent = true;
            TryRun();
        });
        connect(model, &QItemSelectionModel::currentChanged, this, [this] {
            if (m_input == Input::None) return;
            m_currentMoved = true;
            TryRun();
        });
        // A click on the entry already selected changes nothing but is a
        // click; one that changed the selection has run already.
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
        case QEvent::KeyPress: {
            if (watched != m_list) return false;
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Space) KeepOneSelection(key);
            MarkUserInput(Input::Key);
            return SelectCurrentThatCannotMove(*key);
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (watched != m_list->viewport()) return false;
            // A press beside the entries would take the one selection away.
            if (m_list->selectionMode() == QAbstractItemView::SingleSelection
                && !m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
                return true;
            KeepOneSelection(static_cast<QInputEvent*>(event));
            m_changedByMouse = false;
            MarkUserInput(Input::Mouse);
            return false;
        case QEvent::MouseMove:
            if (watched != m_list->viewport()) return false;
            KeepOneSelection(static_cast<QInputEvent*>(event));
            if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) MarkUserInput(Input::Mouse);
            return false;
        case QEvent::MouseButtonRelease:
            if (watched == m_list->viewport()) KeepOneSelection(static_cast<QInputEvent*>(event));
            EndUserInput();
            return false;
        case QEvent::KeyRelease:
            // The release changes no selection (a click on the selected entry
            // is taken by the clicked signal).
            EndUserInput();
            return false;
        default:
            return false;
        }
    }

private:
    enum class Input { None, Key, Mouse };

    // Ctrl would take the one selection away from the entry it is on.
    void KeepOneSelection(QInputEvent* event) const
    {
        if (m_list->selectionMode() == QAbstractItemView::SingleSelection
            && event->modifiers().testFlag(Qt::ControlModifier))
            event->setModifiers(event->modifiers() & ~Qt::ControlModifier);
    }

    // A key that finds the current entry unselected and cannot move on from
    // it (Home on the first entry, Down on the last) selects it; the view
    // itself would do nothing. A key that will move waits for the new entry.
    bool SelectCurrentThatCannotMove(const QKeyEvent& key)
    {
        QModelIndex target;
        if (IsControlLocked(m_list) || !CursorMoves::Target(m_list, key, target)) return false;
        const QModelIndex current = m_list->currentIndex();
        if (target.isValid() && target != current) {
            m_awaitCurrent = true;
            return false;
        }
        if (!current.isValid() || m_list->selectionMode() == QAbstractItemView::NoSelection
            || m_list->selectionModel()->isSelected(current) || (key.modifiers() & ~Qt::KeypadModifier))
            return false;
        QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
        if (m_list->selectionBehavior() == QAbstractItemView::SelectRows) command |= QItemSelectionModel::Rows;
        else if (m_list->selectionBehavior() == QAbstractItemView::SelectColumns)
            command |= QItemSelectionModel::Columns;
        m_list->selectionModel()->select(current, command);
        return true;
    }

    void MarkUserInput(Input input)
    {
        if (m_input == Input::None)
            QMetaObject::invokeMethod(this, [this] { EndUserInput(); }, Qt::QueuedConnection);
        m_input = input;
        m_selectionChanged = m_currentMoved = m_awaitCurrent = false;
    }

    void EndUserInput()
    {
        // A selection whose current entry never followed still counts.
        if (m_input != Input::None && m_selectionChanged) {
            m_awaitCurrent = false;
            TryRun();
        }
        m_input = Input::None;
    }

    void TryRun()
    {
        if (!m_selectionChanged || (m_awaitCurrent && !m_currentMoved)) return;
        m_selectionChanged = m_currentMoved = m_awaitCurrent = false;
        if (m_input == Input::Mouse) m_changedByMouse = true;
        Run();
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
    bool m_selectionChanged = false;  // by the input in hand
    bool m_currentMoved = false;      // by the input in hand
    bool m_awaitCurrent = false;      // the input in hand moves the current entry after its selection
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
