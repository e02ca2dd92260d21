/*
 * Finds the database file from the command line or the settings file, then repairs or compacts it
 * and records any failure in the public properties. Both operations follow the same order. They
 * check the file and refuse when a journal is pending. They take a DatabaseHold and lend it to
 * ReplaceFile through m_hold. They build and verify a work file beside the database and write it
 * into the held file. Only then do they release the hold and remove empty side files. A failure at
 * any step returns early through SetFailure, and the work file is removed.
 */
#include "core/clsDBUtil.h"

#include "core/BusyCursor.h"
#include "core/DatabaseRebuild.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FileSync.h"
#include "platform/db/cDatabase.h"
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

// A /DB switch on the command line takes precedence, and the settings file is read only when it is
// absent or empty.
clsDBUtil::clsDBUtil(const QString& switches) : Switches(switches)
{
    ParseSwitches();
    if (DBName.isEmpty()) GetDBInfo();
}

QString clsDBUtil::CommandLineText()
{
    // Without an application object there are no arguments to read, so the switches are empty.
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
    // Each rejected match resumes one character later. For "/DB c:/x/db.mdb", the "/db" inside the
    // path is skipped because an 'x' precedes it. The leading "/DB" is followed by a space and so
    // is accepted, while "/DBX" would be rejected by wordEnd.
    for (qsizetype from = 0;; from = at + 1) {
        at = Switches.indexOf(key, from, Qt::CaseInsensitive);
        if (at < 0) return QString();
        const qsizetype end = at + key.size();
        const bool wordStart = at == 0 || Switches.at(at - 1).isSpace();
        const bool wordEnd = end >= Switches.size() || !Switches.at(end).isLetterOrNumber();
        if (wordStart && wordEnd) break;
    }
    if (!wantsValue) return Switches.mid(at, key.size());
    // The one character after the switch name, such as a space, is skipped. The value runs to the
    // next space, so "/DB c:/x/db.mdb /NOLOG" gives "c:/x/db.mdb", and a value cannot contain
    // spaces.
    const qsizetype start = at + key.size() + 1;
    if (start >= Switches.size()) return QString();
    qsizetype stop = start;
    while (stop < Switches.size() && Switches.at(stop) != QLatin1Char(' ')) ++stop;
    return Switches.mid(start, stop - start);
}

void clsDBUtil::ParseSwitches()
{
    // Flags are true when the switch appears anywhere as a word; value switches hold their text,
    // or "" when absent.
    AutoExec = !GetSwitch(QStringLiteral("AUTOEXEC"), false).isEmpty();
    DBName = GetSwitch(QStringLiteral("DB"), true);
    IniName = GetSwitch(QStringLiteral("INI"), true);
    NoLog = !GetSwitch(QStringLiteral("NOLOG"), false).isEmpty();
}

void clsDBUtil::GetDBInfo()
{
    std::optional<QVariant> file;
    // Without /INI the file argument stays empty, so GetOneIniKey uses its default settings file.
    if (!IniName.isEmpty()) file = QVariant(IniName);
    QString location, name;
    // GetOneIniKey returns an error text on failure, and a key that could not be read leaves an
    // empty part.
    if (!GetOneIniKey(QStringLiteral("Primary"), QStringLiteral("Field1"), location, file).isEmpty()) location.clear();
    if (!GetOneIniKey(QStringLiteral("Primary"), QStringLiteral("Field2"), name, file).isEmpty()) name.clear();
    location.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The parts are joined with exactly one separator: "C:/data" and "gps.mdb" become "C:/data/" +
    // "gps.mdb". When either part is empty, nothing is added.
    if (!location.isEmpty() && !name.isEmpty() && !IsSeparator(location.back()) && !IsSeparator(name.front()))
        location += QLatin1Char('/');
    DBLocation = location;
    DBName = name;
}

QString clsDBUtil::WorkFileNamed(const QString& name) const
{
    // A database named only on the command line has an empty DBLocation. absolutePath then
    // resolves its folder from the current directory.
    return QFileInfo(DatabaseFile()).absolutePath() + QLatin1Char('/') + name;
}

void clsDBUtil::SetFailure(long number, const QString& message, const QString& source, const QString& sub)
{
    Success = false;
    ErrorNum = number;
    ErrorMsg = message;
    // Only failures are recorded, so Success keeps whatever value it had when an operation
    // succeeds.
    ErrorSource = source + QStringLiteral(" in sub ") + sub;
}

bool clsDBUtil::ReplaceFile(const QString& from, const QString& to, QString* error)
{
    // Written into the held file rather than renamed over it: a program that
    // opened the file meanwhile keeps its descriptor, and would go on with a
    // file that no longer has a name.
    if (!m_hold || !m_hold->Held()) {
        if (error) *error = QStringLiteral("The database %1 is not held.").arg(to);
        return false;
    }
    const DbFileResult r = m_hold->WriteFrom(from);
    if (!r.ok && error) *error = r.message;
    return r.ok;
}

bool clsDBUtil::CopyFileDurably(const QString& from, const QString& to, QString* error)
{
    return filesync::CopyFile(from, to, error);
}

// The rows on the damaged pages live only in the damaged file: it is kept,
// whole and on disk, before anything is written over it. An older copy is
// replaced only once the new one is complete.
bool clsDBUtil::KeepDamagedCopy(const QString& path, QString* error)
{
    const QString damaged = path + QStringLiteral(".damaged");
    const QString partial = WorkFileNamed(QStringLiteral("XJDamaged.mdb"));
    // A leftover partial copy from an earlier run is cleared first, so the copy below starts from
    // nothing.
    if (QFileInfo::exists(partial) && !QFile::remove(partial)) {
        *error = QStringLiteral("The work file %1 cannot be removed.").arg(partial);
        return false;
    }
    if (!CopyFileDurably(path, partial, error)) {
        QFile::remove(partial);
        if (error->isEmpty()) *error = QStringLiteral("The database could not be copied to %1.").arg(partial);
        return false;
    }
    // The kept copy gets the original's permissions, so it can be opened the same way.
    QFile::setPermissions(partial, QFile::permissions(path));
    // The complete copy is renamed into place and the folder is synced. Until then an older
    // .damaged file stays untouched.
    if (!filesync::Rename(partial, damaged) || !filesync::SyncFolder(filesync::FolderOf(damaged))) {
        *error = QStringLiteral("The copy %1 could not be made: %2")
                     .arg(damaged, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(partial);
        return false;
    }
    return true;
}

namespace {
// Lends the hold to ReplaceFile for as long as the operation runs.
class HoldLent {
public:
    // Points m_hold at the local hold for this scope. The destructor nulls it again even on an
    // early return. Because lent is declared after hold, the pointer is cleared before the hold
    // itself is destroyed.
    HoldLent(DatabaseHold*& slot, DatabaseHold& hold) : m_slot(slot) { m_slot = &hold; }
    ~HoldLent() { m_slot = nullptr; }
    HoldLent(const HoldLent&) = delete;
    HoldLent& operator=(const HoldLent&) = delete;
private:
    DatabaseHold*& m_slot;
};
}  // namespace

void clsDBUtil::Repair()
{
    BusyCursor busy;
    const QString path = DatabaseFile();
    const QString work = WorkFileNamed(QStringLiteral("XJRepair.mdb"));
    const QString sub = QStringLiteral("Repair");
    const DbFileResult check = CheckDatabaseFile(path);
    // A file that passes the check is left alone, and the properties are not changed.
    if (check.ok) return;
    // A path that is not a file at all cannot be rebuilt, so the open error is reported as it is.
    if (check.number == db::kErrCantOpen && !QFileInfo(path).isFile())
        return SetFailure(check.number, check.message, kEngineSource, sub);
    // A pending journal means another connection is mid-transaction, so the file is not touched.
    if (HasPendingJournal(path)) return SetFailure(db::kErrLocked, DatabaseInUseText(), kEngineSource, sub);
    if (QFileInfo::exists(work) && !QFile::remove(work))
        return SetFailure(db::kErrReadOnlyFile, QStringLiteral("The work file %1 cannot be removed.").arg(work),
                          kFileSource, sub);
    DatabaseHold hold;
    DbFileResult r = hold.Take(path, db::cDatabase::DefaultBusyTimeout());
    if (!r.ok) return SetFailure(r.number, r.message, kEngineSource, sub);
    HoldLent lent(m_hold, hold);
    QString error;
    // The damaged copy must exist before anything is rebuilt. Without it the operation stops and
    // the original is left as it was.
    if (!KeepDamagedCopy(path, &error)) return SetFailure(db::kErrReadOnlyFile, error, kFileSource, sub);
    r = RebuildDatabaseFile(hold, work);
    // The rebuilt file must itself pass the check before it may replace the original.
    if (r.ok) r = CheckDatabaseFile(work);
    if (!r.ok) {
        QFile::remove(work);
        return SetFailure(r.number, r.message, kEngineSource, sub);
    }
    const bool replaced = ReplaceFile(work, path, &error);
    // The work file is removed whether or not the replacement succeeded; the database file now
    // holds its content or is unchanged.
    QFile::remove(work);
    if (!replaced) return SetFailure(db::kErrReadOnlyFile, error, kFileSource, sub);
    // The hold is released before the side files are cleaned up, so other connections can open the
    // repaired file again.
    hold.Release();
    RemoveEmptySideFiles(path);
}

void clsDBUtil::Compact()
{
    BusyCursor busy;
    const QString path = DatabaseFile();
    const QString work = WorkFile();
    // Every failure path removes the work file if one exists, then records the failure under the
    // sub name "Compact".
    auto fail = [&](long number, const QString& message, const QString& source) {
        QFileInfo leftover(work);
        if (leftover.isFile()) QFile::remove(work);
        SetFailure(number, message, source, QStringLiteral("Compact"));
    };
    // A stale work file is removed first. If the path still exists, it is a folder or could not be
    // removed, and the check below reports it.
    if (QFileInfo(work).isFile()) QFile::remove(work);
    if (!QFileInfo(path).isFile())
        return fail(db::kErrCantOpen, QStringLiteral("Could not find file '%1'.").arg(path), kEngineSource);
    if (QFileInfo::exists(work))
        return fail(db::kErrReadOnlyFile, QStringLiteral("The work file %1 cannot be replaced.").arg(work),
                    kFileSource);
    if (HasPendingJournal(path)) return fail(db::kErrLocked, DatabaseInUseText(), kEngineSource);
    DatabaseHold hold;
    DbFileResult r = hold.Take(path, db::cDatabase::DefaultBusyTimeout());
    if (!r.ok) return fail(r.number, r.message, kEngineSource);
    HoldLent lent(m_hold, hold);
    r = CompactDatabaseFile(hold, work);
    if (!r.ok) return fail(r.number, r.message, kEngineSource);
    // A compacted file that fails the check never reaches the database file.
    r = CheckDatabaseFile(work);
    if (!r.ok) return fail(r.number, r.message, kEngineSource);
    QString error;
    if (!ReplaceFile(work, path, &error)) return fail(db::kErrReadOnlyFile, error, kFileSource);
    QFile::remove(work);
    hold.Release();
    RemoveEmptySideFiles(path);
}
