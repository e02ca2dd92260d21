/*
 * Registers the mnuSetComPort opener, which shows the port settings window modally over its owner.
 */
#include "unitlink/UnitLinkWindows.h"

#include "unitlink/frmComSettings.h"

void InstallUnitLinkWindows(const WindowOpenerSink& sink)
{
    sink(QStringLiteral("mnuSetComPort"), [](QWidget* owner) {
        frmComSettings window(owner);
        window.exec();
    });
}
