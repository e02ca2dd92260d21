#include "unitlink/RealTimeWindow.h"

#include "unitlink/frmReal.h"

#include <QPointer>


void InstallRealTimeWindow(const WindowOpenerSink& sink, RealTimeHost& host)
{
    sink(QStringLiteral("mnuRealTime"), [&host](QWidget* owner) {
        static QPointer<frmReal> open;
        // A closed window is hidden and deleted later: a new one is made.
        if (open && open->isVisible()) {
            open->raise();
            open->activateWindow();
            return;
        }
        auto* window = new frmReal(host, owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        open = window;
        window->show();
    });
}
