/*
 * Pauses for a given time. On the application's thread, a local event loop runs until a
 * single-shot timer quits it. On any other thread, or without an application, the thread just
 * sleeps.
 */
#include "core/EventPause.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

void PauseServingEvents(int milliseconds)
{
    if (milliseconds <= 0) return;
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
