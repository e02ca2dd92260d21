// pontera: the export and import tool.
//   pontera "KTL11,Pomel.ini,TRUE,1"
// Orvane starts it with its own settings name and the logged-in user.
#include "core/MessageBox.h"
#include "export/PonteraServices.h"
#include "export/frmExport.h"
#include "export/frmFirst.h"
#include "import/frmImport.h"
#include "platform/ini/IniFile.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pontera"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    SetDefaultIniFile(pontera::kFullModeIniFile);

    // The arguments are joined by blanks, then split at commas.
    QStringList words;
    for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);

    pontera::frmFirst first;
    first.SetExportOpener([](QWidget* owner) { pontera::ShowExportWindow(owner); });
    first.SetImportOpener([](QWidget* owner) { pontera::ShowImportWindow(owner); });
    if (first.Start(words.join(QLatin1Char(' '))) != 0) return 1;
    first.show();
    const int code = app.exec();
    pontera::CloseExportDatabase();
    return code;
}
