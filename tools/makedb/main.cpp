// makedb: makes a ready tracking database.
//   makedb --db FILE --admin NAME --password PW [--db-password PW]
#include "core/globals.h"
#include "tools/makedb/MakeDatabase.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

int Usage()
{
    std::fputs("usage: makedb --db FILE --admin NAME --password PW [--db-password PW]\n", stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    NewDatabaseSpec spec;
    spec.databasePassword = kDefaultDBPassword;
    bool haveAdmin = false;
    bool havePassword = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& option = args[i];
        if (i + 1 >= args.size()) return Usage();
        const QString value = args[++i];
        if (option == QLatin1String("--db")) spec.path = value;
        else if (option == QLatin1String("--admin")) { spec.adminName = value; haveAdmin = true; }
        else if (option == QLatin1String("--password")) { spec.adminPassword = value; havePassword = true; }
        else if (option == QLatin1String("--db-password")) spec.databasePassword = value;
        else return Usage();
    }
    if (spec.path.isEmpty() || !haveAdmin || !havePassword) return Usage();

    const QString error = MakeDatabase(spec);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "makedb: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    std::printf("Made %s with administrator %s.\n", spec.path.toLocal8Bit().constData(),
                spec.adminName.toLocal8Bit().constData());
    return 0;
}
