// gralt: brings the catalogue rows of a tracking database up to date.
//   gralt /path/to/tracking.db
// No window of its own; a failure shows a message box, or is written to
// standard error when no display is available.
#include "dbupdate/Module1.h"
#include "tools/cli/CommandLine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace {

bool DisplayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen");
}

}  // namespace

int main(int argc, char** argv)
{
    // Options are read before anything else; the rest is the tool's command
    // line (the database file first).
    QStringList words;
    for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
    cCommandLine line(QStringLiteral("gralt"),
                      QStringLiteral("usage: gralt DATABASE_FILE\n"
                                     "  Brings the catalogue rows (reports, forms) of a tracking database up to date.\n"
                                     "  The database password is the setting PRIMARY/DBPassword (the shipped default\n"
                                     "  when it is missing). Exit status: 0 done, 1 not opened, 2 an update failed or no file named.\n"));
    if (const auto status = line.Parse(words, 0, static_cast<int>(words.size()))) return *status;
    if (words.isEmpty()) {
        std::fputs(qPrintable(line.Usage()), stderr);
        return 2;
    }

    // A display that is named but cannot be reached (a stale DISPLAY over
    // ssh, say) would abort the program before it could report anything;
    // Qt then falls back to the offscreen platform, whose boxes MsgBox
    // writes to standard error.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                       ? QByteArray("xcb;offscreen")
                                       : QByteArray("wayland;xcb;offscreen"));
    }
    // Without a display the message boxes go to standard error (the default
    // of MsgBox when no GUI application runs).
    std::unique_ptr<QCoreApplication> app;
    if (DisplayAvailable()) app = std::make_unique<QApplication>(argc, argv);
    else app = std::make_unique<QCoreApplication>(argc, argv);

    // The command line is the text after the program name.
    return dbupdate::Main(words.join(QLatin1Char(' ')), dbupdate::DatabasePassword());
}
