// The main program: starts the main window (start-up, login, map).
#include "core/COM_Error.h"
#include "mapwindow/OrvaneProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane"));
    SetProgramName(QStringLiteral("orvane"));
    return RunOrvane();
}
