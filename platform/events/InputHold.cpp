#include "platform/events/InputHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QVector>
#include <utility>

namespace {

bool IsUserInput(const QEvent& event)
{
    switch (event.type()) {
    // A shortcut is sent by the program on a key the user pressed.
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
        return event.spontaneous();
    default:
        return false;
    }
}

class Gate : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window system's close reaches a window's widget as a
        // spontaneous close; the program's own closes pass.
        if (event->type() == QEvent::Close && event->spontaneous() && watched->isWidgetType() && handler) {
            if (!kept.contains(watched)) kept.append(watched);
            event->ignore();
            return true;
        }
        return IsUserInput(*event);
    }

    std::function<void(QObject*)> handler;
    QVector<QPointer<QObject>> kept;
    int depth = 0;
};

Gate& TheGate()
{
    static Gate* gate = new Gate;
    return *gate;
}

bool OnProgramThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

InputHold::InputHold()
{
    if (!OnProgramThread()) return;
    Gate& gate = TheGate();
    if (gate.depth++ == 0) QCoreApplication::instance()->installEventFilter(&gate);
}

InputHold::~InputHold()
{
    if (!OnProgramThread()) return;
    Gate& gate = TheGate();
    if (gate.depth > 1) {
        --gate.depth;
        return;
    }
    // What the window system sent in the wait's last moment is looked at
    // under the hold too, so that its close is not left to the caller's box.
    QCoreApplication::processEvents();
    gate.depth = 0;
    QCoreApplication::instance()->removeEventFilter(&gate);
    // The closes go after the hold, so a window's closing may wait on its own.
    const QVector<QPointer<QObject>> kept = std::exchange(gate.kept, {});
    for (const QPointer<QObject>& window : kept)
        if (window && gate.handler) gate.handler(window);
}

bool InputHold::Active()
{
    return OnProgramThread() && TheGate().depth > 0;
}

void SetHeldCloseHandler(std::function<void(QObject* window)> close)
{
    TheGate().handler = std::move(close);
}
