// The main program: starts the main window (start-up, login, map) with
// every subsystem's windows plugged in.
#include "apps/orvane/OrvaneWiring.h"
#include "core/COM_Error.h"
#include "core/Com_UserInterface.h"
#include "core/MessageBox.h"
#include "mapwindow/OrvaneProgram.h"
#include "platform/ini/IniFile.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "usage: orvane\n"
    "  The fleet tracking suite's main program: login, the street map with tracks,\n"
    "  units, processing, reports, records and help.\n"
    "  Settings: Orvane.ini in the settings folder, $ORVANE_CONFIG_DIR when set,\n"
    "  else ~/.config/orvane/ (PRIMARY/Field1 and Field2 name the database).\n";

}  // namespace

int main(int argc, char** argv)
{
    // Before any window: --help needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane"));
    SetProgramName(QStringLiteral("orvane"));
    UseNormalTextOnReadOnlyFields();
    // Without its settings file the program cannot find its database: say
    // where it looked.
    const QFileInfo settings(ResolveIniPath(QString()));
    if (!settings.isFile()) {
        MsgBox(QStringLiteral("The settings file %1 was not found in the folder %2.\n"
                              "The settings folder is $ORVANE_CONFIG_DIR when set, else ~/.config/orvane/.")
                   .arg(settings.fileName(), settings.absolutePath()),
               vbCritical, QStringLiteral("orvane"));
        return 1;
    }
    return RunOrvane([](Primary& primary, StartupSequence& startup) { WireOrvane(primary, &startup); });
}
