#include "platform/windowrules/StopButtonHold.h"

#include <QAbstractButton>
#include <QEvent>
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

}  // namespace

StopButtonHold::StopButtonHold(QAbstractButton* stop)
    : m_hold(stop ? stop->window() : nullptr, [button = QPointer<QAbstractButton>(stop)](QObject* watched, QEvent* event) {
          if (!button) return false;
          if (watched->isWidgetType()) return IsOrInside(static_cast<QWidget*>(watched), button);
          QWidget* window = button->window();
          return watched == window->windowHandle() && ReachesFromTheWindow(*window, button, *event);
      })
{
}
