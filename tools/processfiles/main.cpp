// processfiles: runs tracker files through the real processing driver
// without a window, as the processing window's "process all" does.
//   processfiles FOLDER
// The settings (ORVANE_CONFIG_DIR) name the database as for orvane. Every
// file of FOLDER is processed in name order; processed files are deleted,
// failed ones are moved to the unprocessed folder by processing itself.
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/db/cDAO.h"
#include "processing/COM_Processing.h"
#include "processing/ProcessingProgress.h"
#include "processing/ProcessingState.h"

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
    if (argc != 2) {
        std::fprintf(stderr, "usage: processfiles FOLDER\n");
        return 2;
    }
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
    QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/";
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ConsoleProgress progress;
    int failed = 0;
    for (const QString& name : files) {
        gsProcessFileName = name;
        gsDownloadProcessFolder = folder;
        gbContinueProcessing = true;
        const long result = ProcessCurrentFile(name, folder, &progress);
        std::printf("%s: %s\n", qPrintable(name), result == 0 ? "processed" : qPrintable(QString::number(result)));
        if (result != 0) ++failed;
    }
    goDatabase.reset();
    goDAO->DB_Close();
    CloseLogFile();
    return failed == 0 ? 0 : 1;
}
