// The main program: starts the main window (start-up, login, map) with
// every subsystem's windows plugged in.
#include "apps/orvane/OrvaneWiring.h"
#include "core/COM_Error.h"
#include "mapwindow/OrvaneProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane"));
    SetProgramName(QStringLiteral("orvane"));
    return RunOrvane([](Primary& primary, StartupSequence& startup) { WireOrvane(primary, &startup); });
}
