// makedb: makes a ready tracking database.
//   makedb --db FILE --admin NAME --password PW [--db-password PW]
#include "core/globals.h"
#include "tools/cli/CommandLine.h"
#include "tools/makedb/MakeDatabase.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cCommandLine line(QStringLiteral("makedb"),
                      QStringLiteral("usage: makedb --db FILE --admin NAME --password PW [--db-password PW]\n"
                                     "  Makes a new tracking database with its first administrator.\n"
                                     "  --db-password  the database's own password (default: the shipped one)\n"),
                      {QStringLiteral("--db"), QStringLiteral("--admin"), QStringLiteral("--password"), QStringLiteral("--db-password")});
    // Every option was registered with one value and no positional word is allowed, so any stray
    // word ends the run with status 2.
    if (const auto status = line.Parse(app.arguments().mid(1))) return *status;
    // Parse knows nothing of required options, so the three mandatory ones are checked here.
    for (const char* option : {"--db", "--admin", "--password"})
        if (!line.Has(QLatin1String(option))) return line.Fail(QLatin1String(option) + QStringLiteral(" is missing (see --help)"));

    NewDatabaseSpec spec;
    spec.path = line.Value(QStringLiteral("--db"));
    spec.adminName = line.Value(QStringLiteral("--admin"));
    spec.adminPassword = line.Value(QStringLiteral("--password"));
    // The default is chosen by Has, not by an empty Value. So "--db-password=" passes an empty
    // password, which MakeDatabase refuses.
    spec.databasePassword = line.Has(QStringLiteral("--db-password")) ? line.Value(QStringLiteral("--db-password"))
                                                                      : kDefaultDBPassword;
    // "--db=" gets past Parse and Has with an empty path, which is caught here with a message that
    // names the option.
    if (spec.path.isEmpty()) return line.Fail(QStringLiteral("--db needs a file name"));
    const QString error = MakeDatabase(spec);
    // MakeDatabase's text becomes the one-line error after the program name, with exit status 2.
    if (!error.isEmpty()) return line.Fail(error);
    std::printf("Made %s with administrator %s.\n", spec.path.toLocal8Bit().constData(),
                spec.adminName.toLocal8Bit().constData());
    return 0;
}
