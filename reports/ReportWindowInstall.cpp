/*
 * Registers "mnuReports" with the sink; each run builds a modal report window on the stack, linked
 * only while exec runs.
 */
#include "reports/ReportWindowInstall.h"

#include "reports/frmReports1.h"


void InstallReportWindows(const WindowOpenerSink& sink, ReportAddressLookup* lookup)
{
    sink(QStringLiteral("mnuReports"), [lookup](QWidget* owner) {
        frmReports1 window(owner);
        window.AddressLookup = lookup;
        SetReportWindowLink(&window);
        window.exec();
        SetReportWindowLink(nullptr);
    });
}
