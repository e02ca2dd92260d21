// processfiles: runs tracker files through the real processing driver
// without a window, as the processing window's "process all" does.
//   processfiles FOLDER
// The settings (ORVANE_CONFIG_DIR) name the database as for orvane. The
// tracker files of FOLDER (those the processing window lists) are processed
// in its order; processed files are deleted,
// failed ones are moved to the unprocessed folder by processing itself.
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/db/cDAO.h"
#include "processing/CleanedOriginals.h"
#include "processing/COM_Processing.h"
#include "processing/ProcessFileList.h"
#include "processing/ProcessingProgress.h"
#include "processing/ProcessingState.h"
#include "tools/cli/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {
struct ConsoleProgress : ProcessingProgress {
    void SetStatusText(const QString&) override {}
    void SetProgressValue(int) override {}
    void ServeEvents() override { QCoreApplication::processEvents(); }
};
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cCommandLine line(QStringLiteral("processfiles"),
                      QStringLiteral("usage: processfiles FOLDER\n"
                                     "  Processes every tracker file (.FP, .GPS) of FOLDER, in name order, into the\n"
                                     "  database the settings name (Orvane.ini in $ORVANE_CONFIG_DIR, as for orvane).\n"
                                     "  Stored files are deleted; failed ones go to the unprocessed folder with their\n"
                                     "  note.\n"
                                     "  Exit status: 0 all stored, 1 a file failed or the database did not open.\n"));
    if (const auto status = line.Parse(app.arguments().mid(1), 1, 1)) return *status;
    // Boxes go to standard error and take their default answer.
    SetMsgBoxHandler({});
    if (!SetGlobalsFromINIFile()) return 1;
    goDAO = std::make_shared<cDAO>();
    if (!goDAO->DB_Connect(DatabasePath(), QString(), QStringLiteral("Admin"), gsDBPassword)) {
        std::fprintf(stderr, "processfiles: cannot open %s\n", qPrintable(DatabasePath()));
        return 1;
    }
    goDatabase = goDAO->Db;
    glUserID = 1;
    QString folder = QDir(line.Positional().first()).absolutePath() + "/";
    const QStringList files = ProcessFileList::ListTrackerFiles(folder);
    ConsoleProgress progress;
    ForgetOrphanedOriginals();
    int failed = 0;
    for (const QString& name : files) {
        gsProcessFileName = name;
        gsProcessFolder = folder;
        gbProcessingRun = true;
        const long result = ProcessCurrentFile(name, folder, &progress);
        std::printf("%s: %s\n", qPrintable(name), result == 0 ? "processed" : qPrintable(QString::number(result)));
        if (result != 0) ++failed;
    }
    goDatabase.reset();
    goDAO->DB_Close();
    CloseLogFile();
    return failed == 0 ? 0 : 1;
}
