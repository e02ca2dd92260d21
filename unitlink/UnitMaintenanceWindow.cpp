/*
 * Registers one opener per unit maintenance command, each building frmTrackerMaintenance with that
 * command's caption and the host. Four commands run the window modally on the stack;
 * mnuEraseTracker opens it on the heap, deleted when closed.
 */
#include "unitlink/UnitMaintenanceWindow.h"

#include "unitlink/frmTrackerMaintenance.h"

#include <QPointer>

void InstallUnitMaintenanceWindows(const WindowOpenerSink& sink, UnitLinkHost* host)
{
    const struct { const char* command; const char* caption; bool modal; } kCommands[] = {
        {"mnuAddTracker", "Add a Unit", true},
        {"mnuCollection", "Set Rate", true},
        {"mnuGetSerialNumber", "Get Unit Serial Number", true},
        {"mnuRemoveTracker", "Remove a Unit", true},
        {"mnuEraseTracker", "Erase a Unit", false},
    };
    for (const auto& command : kCommands) {
        const QString caption = QString::fromLatin1(command.caption);
        const bool modal = command.modal;
        sink(QString::fromLatin1(command.command), [caption, modal, host](QWidget* owner) {
            if (modal) {
                frmTrackerMaintenance window(caption, host, owner);
                // A window whose Closed() already reports true after construction is never run.
                if (!window.Closed()) window.exec();
                return;
            }
            // One lambda expression serves every command, so this static is shared, but only the
            // modeless command reaches it; QPointer turns null once the window deletes itself on
            // close, so only a live earlier window is closed before a new one opens.
            static QPointer<frmTrackerMaintenance> open;
            if (open) open->close();
            auto* window = new frmTrackerMaintenance(caption, host, owner);
            window->setAttribute(Qt::WA_DeleteOnClose);
            open = window;
            if (!window->Closed()) window->show();
        });
    }
}
