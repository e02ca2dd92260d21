#include "core/clsDBUtil.h"

#include "core/BusyCursor.h"
#include "core/DatabaseRebuild.h"
#include "platform/db/DbErrors.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {
const QString kEngineSource = QStringLiteral("SQLite");
const QString kFileSource = QStringLiteral("clsDBUtil");

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}
}  // namespace

clsDBUtil::clsDBUtil(const QString& switches) : Switches(switches)
{
    ParseSwitches();
    if (DBName.isEmpty()) GetDBInfo();
}

QString clsDBUtil::CommandLineText()
{
    if (!QCoreApplication::instance()) return QString();
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    return args.join(QLatin1Char(' '));
}

QString clsDBUtil::GetSwitch(const QString& name, bool wantsValue) const
{
    // The switch counts only at the start of a word, so that a "/db" inside
    // a path is not taken for the switch.
    const QString key = QLatin1Char('/') + name;
    qsizetype at = -1;
    for (qsizetype from = 0;; from = at + 1) {
        at = Switches.indexOf(key, from, Qt::CaseInsensitive);
        if (at < 0) return QString();
        const qsizetype end = at + key.size();
        const bool wordStart = at == 0 || Switches.at(at - 1).isSpace();
        const bool wordEnd = end >= Switches.size() || !Switches.at(end).isLetterOrNumber();
        if (wordStart && wordEnd) break;
    }
    if (!wantsValue) return Switches.mid(at, key.size());
    const qsizetype start = at + key.size() + 1;
    if (start >= Switches.size()) return QString();
    qsizetype stop = start;
    while (stop < Switches.size() && Switches.at(stop) != QLatin1Char(' ')) ++stop;
    return Switches.mid(start, stop - start);
}

void clsDBUtil::ParseSwitches()
{
    AutoExec = !GetSwitch(QStringLiteral("AUTOEXEC"), false).isEmpty();
    DBName = GetSwitch(QStringLiteral("DB"), true);
    IniName = GetSwitch(QStringLiteral("INI"), true);
    NoLog = !GetSwitch(QStringLiteral("NOLOG"), false).isEmpty();
}

void clsDBUtil::GetDBInfo()
{
    std::optional<QVariant> file;
    if (!IniName.isEmpty()) file = QVariant(IniName);
    QString location, name;
    if (!GetOneIniKey(QStringLiteral("Primary"), QStringLiteral("Field1"), location, file).isEmpty()) location.clear();
    if (!GetOneIniKey(QStringLiteral("Primary"), QStringLiteral("Field2"), name, file).isEmpty()) name.clear();
    location.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!location.isEmpty() && !name.isEmpty() && !IsSeparator(location.back()) && !IsSeparator(name.front()))
        location += QLatin1Char('/');
    DBLocation = location;
    DBName = name;
}

QString clsDBUtil::WorkFileNamed(const QString& name) const
{
    return QFileInfo(DatabaseFile()).absolutePath() + QLatin1Char('/') + name;
}

void clsDBUtil::SetFailure(long number, const QString& message, const QString& source, const QString& sub)
{
    Success = false;
    ErrorNum = number;
    ErrorMsg = message;
    ErrorSource = source + QStringLiteral(" in sub ") + sub;
}

bool clsDBUtil::ReplaceFile(const QString& from, const QString& to, QString* error)
{
    // rename(2) replaces the target in one step: there is never a moment
    // without a database file.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void clsDBUtil::Repair()
{
    BusyCursor busy;
    const QString path = DatabaseFile();
    const DbFileResult check = CheckDatabaseFile(path);
    if (check.ok) return;
    if (check.number == db::kErrCantOpen && !QFileInfo(path).isFile()) {
        SetFailure(check.number, check.message, kEngineSource, QStringLiteral("Repair"));
        return;
    }
    if (HasPendingJournal(path)) {
        SetFailure(db::kErrLocked, QStringLiteral("The database is still in use."), kEngineSource,
                   QStringLiteral("Repair"));
        return;
    }
    const QString work = WorkFileNamed(QStringLiteral("XJRepair.mdb"));
    if (QFileInfo::exists(work) && !QFile::remove(work)) {
        SetFailure(db::kErrReadOnlyFile, QStringLiteral("The work file %1 cannot be removed.").arg(work), kFileSource,
                   QStringLiteral("Repair"));
        return;
    }
    DbFileResult r = RebuildDatabaseFile(path, work);
    if (r.ok) r = CheckDatabaseFile(work);
    if (!r.ok) {
        QFile::remove(work);
        SetFailure(r.number, r.message, kEngineSource, QStringLiteral("Repair"));
        return;
    }
    // Keep the damaged file for anyone who wants to look at it.
    const QString damaged = path + QStringLiteral(".damaged");
    QFile::remove(damaged);
    QFile::copy(path, damaged);
    QString error;
    QFile::setPermissions(work, QFile::permissions(path));
    if (!ReplaceFile(work, path, &error)) {
        QFile::remove(work);
        SetFailure(db::kErrReadOnlyFile, error, kFileSource, QStringLiteral("Repair"));
        return;
    }
    RemoveEmptySideFiles(path);
}

void clsDBUtil::Compact()
{
    BusyCursor busy;
    const QString path = DatabaseFile();
    const QString work = WorkFile();
    auto fail = [&](long number, const QString& message, const QString& source) {
        QFileInfo leftover(work);
        if (leftover.isFile()) QFile::remove(work);
        SetFailure(number, message, source, QStringLiteral("Compact"));
    };
    if (QFileInfo(work).isFile()) QFile::remove(work);
    if (!QFileInfo(path).isFile())
        return fail(db::kErrCantOpen, QStringLiteral("Could not find file '%1'.").arg(path), kEngineSource);
    if (QFileInfo::exists(work))
        return fail(db::kErrReadOnlyFile, QStringLiteral("The work file %1 cannot be replaced.").arg(work),
                    kFileSource);
    DbFileResult r = CompactDatabaseFile(path, work);
    if (!r.ok) return fail(r.number, r.message, kEngineSource);
    r = CheckDatabaseFile(work);
    if (!r.ok) return fail(r.number, r.message, kEngineSource);
    if (HasPendingJournal(path))
        return fail(db::kErrLocked, QStringLiteral("The database is still in use."), kEngineSource);
    QString error;
    // The new file takes the place of the old one with its access rights (a
    // database shared by a group stays writable for the group).
    QFile::setPermissions(work, QFile::permissions(path));
    if (!ReplaceFile(work, path, &error)) return fail(db::kErrReadOnlyFile, error, kFileSource);
    RemoveEmptySideFiles(path);
}
