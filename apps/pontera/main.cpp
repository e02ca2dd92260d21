// pontera: the export and import tool.
//   pontera "KTL11,Pomel.ini,TRUE,1"
// Orvane starts it with its own settings name and the logged-in user, and
// proves the launch with a single-use token; started any other way, the
// tool asks for a user name and password.
#include "core/MessageBox.h"
#include "core/Version.h"
#include "export/PonteraServices.h"
#include "export/frmExport.h"
#include "export/frmFirst.h"
#include "export/frmPonteraLogin.h"
#include "import/frmImport.h"
#include "platform/ini/IniFile.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

constexpr char kUsage[] =
    "usage: pontera \"TOKEN,SETTINGS,EXPORT,USER\"\n"
    "The export and import tool of Korvin Tracker Lite.\n"
    "  TOKEN     feature flags: its last two characters, 1 or 0, offer time and\n"
    "            inventory data (full mode)\n"
    "  SETTINGS  settings file: Pomel.ini (exactly) for the full mode, any other\n"
    "            name (orvane.ini) for the main program's mode\n"
    "  EXPORT    TRUE offers export\n"
    "  USER      the user's id; counts only when orvane starts the tool\n"
    "Started any other way than from orvane, it asks for a user name and\n"
    "password, and the rights are that user's.\n"
    "  --help    this text\n";

}  // namespace

int main(int argc, char** argv)
{
    // Answered before any window system is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pontera"));
    QCoreApplication::setApplicationVersion(VersionText());
    SetDefaultIniFile(pontera::kFullModeIniFile);

    // The arguments are joined by blanks, then split at commas.
    QStringList words;
    for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);

    pontera::frmFirst first;
    first.SetExportOpener([](QWidget* owner) { pontera::ShowExportWindow(owner); });
    first.SetImportOpener([](QWidget* owner) { pontera::ShowImportWindow(owner); });
    first.SetLoginPrompt([](QWidget* owner) { return pontera::AskPonteraLogin(owner); });
    const int start = first.Start(words.join(QLatin1Char(' ')));
    if (start == pontera::frmFirst::kLoginCancelled) return 0;
    if (start != 0) return 1;
    first.show();
    const int code = app.exec();
    pontera::CloseExportDatabase();
    return code;
}
