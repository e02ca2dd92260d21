#include "core/BusyCursor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QThread>

BusyCursor::BusyCursor()
{
    // The pointer belongs to the GUI thread; work moved to a worker thread
    // leaves it to the window that waits for it.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app && QThread::currentThread() == app->thread()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_active = true;
    }
}

BusyCursor::~BusyCursor() { Release(); }

void BusyCursor::Release()
{
    if (m_active) {
        QGuiApplication::restoreOverrideCursor();
        m_active = false;
    }
}
