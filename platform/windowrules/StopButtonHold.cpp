#include "platform/windowrules/StopButtonHold.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool IsOrInside(const QWidget* widget, const QWidget* stop)
{
    return widget && (widget == stop || stop->isAncestorOf(widget));
}

// The window system's input reaches the window's handle, which hands it to
// one of the window's widgets (where the button's rule is asked again). A
// press goes to the widget under the pointer, and would give it the focus
// on its way: only one meant for the button passes here. A release goes to
// the widget that took the press.
bool ReachesFromTheWindow(QWidget& window, const QWidget* stop, QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return IsOrInside(window.childAt(static_cast<QMouseEvent&>(event).position().toPoint()), stop);
    case QEvent::MouseMove: {
        const auto& move = static_cast<QMouseEvent&>(event);
        return move.buttons() != Qt::NoButton || IsOrInside(window.childAt(move.position().toPoint()), stop);
    }
    case QEvent::MouseButtonRelease:
        return true;
    case QEvent::Wheel:
        return IsOrInside(window.childAt(static_cast<QWheelEvent&>(event).position().toPoint()), stop);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return IsOrInside(window.focusWidget(), stop);
    default:
        return false;
    }
}

// Escape stops the wait from anywhere in the window, as it runs the window's
// Close/Cancel steps: while the wait runs, that is the stop button.
bool IsEscapeFor(const QWidget& window, QObject* watched, QEvent& event)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) return false;
    if (static_cast<QKeyEvent&>(event).key() != Qt::Key_Escape) return false;
    if (watched == window.windowHandle()) return true;
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &window;
}

}  // namespace

StopButtonHold::StopButtonHold(QAbstractButton* stop)
    : m_hold(stop ? stop->window() : nullptr, [button = QPointer<QAbstractButton>(stop)](QObject* watched, QEvent* event) {
          if (!button) return false;
          if (IsEscapeFor(*button->window(), watched, *event)) return true;
          if (watched->isWidgetType()) return IsOrInside(static_cast<QWidget*>(watched), button);
          QWidget* window = button->window();
          return watched == window->windowHandle() && ReachesFromTheWindow(*window, button, *event);
      })
{
}
