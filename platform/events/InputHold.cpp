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
    // What one hold in force lets through; the innermost hold rules.
    struct Opening {
        QPointer<QObject> window;
        std::function<bool(QObject*, QEvent*)> reachesStop;
    };

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (openings.isEmpty()) return false;
        const Opening& open = openings.last();
        // The window system's close reaches a window's widget as a
        // spontaneous close; the program's own closes pass.
        if (event->type() == QEvent::Close && event->spontaneous() && watched->isWidgetType() && handler) {
            // A wait the user may stop leaves its window the close now.
            if (open.window && watched == open.window) return false;
            if (!kept.contains(watched)) kept.append(watched);
            event->ignore();
            return true;
        }
        if (!IsUserInput(*event)) return false;
        return !(open.reachesStop && open.reachesStop(watched, event));
    }

    std::function<void(QObject*)> handler;
    QVector<QPointer<QObject>> kept;
    QVector<Opening> openings;  // one per hold in force, the innermost last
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

InputHold::InputHold() : InputHold(nullptr, {}) {}

InputHold::InputHold(QObject* window, std::function<bool(QObject* watched, QEvent* event)> reachesStop)
{
    if (!OnProgramThread()) return;
    Gate& gate = TheGate();
    gate.openings.append({window, std::move(reachesStop)});
    if (gate.openings.size() == 1) QCoreApplication::instance()->installEventFilter(&gate);
}

InputHold::~InputHold()
{
    if (!OnProgramThread()) return;
    Gate& gate = TheGate();
    if (gate.openings.size() > 1) {
        gate.openings.removeLast();
        return;
    }
    // What the window system sent in the wait's last moment is looked at
    // under the hold too, so that its close is not left to the caller's box.
    QCoreApplication::processEvents();
    gate.openings.clear();
    QCoreApplication::instance()->removeEventFilter(&gate);
    // The closes go after the hold, so a window's closing may wait on its own.
    const QVector<QPointer<QObject>> kept = std::exchange(gate.kept, {});
    for (const QPointer<QObject>& window : kept)
        if (window && gate.handler) gate.handler(window);
}

bool InputHold::Active()
{
    return OnProgramThread() && !TheGate().openings.isEmpty();
}

void SetHeldCloseHandler(std::function<void(QObject* window)> close)
{
    TheGate().handler = std::move(close);
}
