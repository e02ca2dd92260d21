/*
 * Moves the map data into an XJD folder at a new place and points the GPS settings at it. The
 * steps are CreateFolders for XJD and its four subfolders, ReadSources for the four source folders
 * named in the INI file, CopyFiles through ".part" files that are renamed and synced, and
 * RecordNewLocation to write the SystemInfo row and then the INI keys. The step callback receives
 * 1 to 8 across the first two stages, and the progress callback counts files per folder. Free
 * space comes from an injected function, with a QStorageInfo default.
 */
#include "locations/MapDataRelocation.h"

#include "platform/db/FileSync.h"
#include "platform/db/cDatabase.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
const QString kGps = QStringLiteral("GPS");
const QString kXjd = QStringLiteral("XJD");
const QString kPartSuffix = QStringLiteral(".part");

// key is the INI key that is read, word must appear in its value, and subfolder names the target
// folder under XJD.
struct KeyPlan {
    const char* key;
    const char* word;
    const char* subfolder;
};
// Keys in the order they are read; each names the folder it is copied into.
constexpr std::array<KeyPlan, 4> kKeys = {{
    {"data1", "data1", "Data1"},
    {"data2", "data2", "Data2"},
    {"data3", "data3", "Data3"},
    {"States", "states", "states"},
}};

std::filesystem::path FsPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

void RemoveParts(const std::vector<QString>& parts)
{
    // Failures to remove a file are ignored.
    for (const QString& part : parts) QFile::remove(part);
}

// A folder that could not be synced (errno tells why) ends the run.
RelocationOutcome NotSynced(const QString& folder)
{
    // errno is read here, so this must be called straight after the failed sync call.
    const QString text = QStringLiteral("The folder %1 could not be synced: %2")
                             .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(errno)));
    // The second text repeats the first behind the Copyfiles2 prefix, as every failure in these
    // steps does.
    return {false, text, QStringLiteral("An error occurred in the Copyfiles2 procedure.\r\n") + text};
}
}  // namespace

cMapDataRelocation::cMapDataRelocation(FreeSpaceFunction free) : m_free(std::move(free))
{
    // A null function gets the default. An invalid storage reports 0 bytes, which makes
    // EnoughSpace false.
    if (!m_free) {
        m_free = [](const QString& path) {
            QStorageInfo storage(path);
            return storage.isValid() ? static_cast<long long>(storage.bytesAvailable()) : 0LL;
        };
    }
}

QString cMapDataRelocation::DestinationFolder(const QString& place)
{
    // "  D:\Maps " becomes "D:/Maps/". The trailing slash lets folder names be appended directly.
    QString destination = QDir::fromNativeSeparators(place.trimmed());
    if (!destination.endsWith(QLatin1Char('/'))) destination += QLatin1Char('/');
    return destination;
}

QStringList cMapDataRelocation::FoldersToCreate(const QString& destination)
{
    // XJD comes first, so it exists before its four subfolders are made.
    QStringList folders{destination + kXjd};
    for (const KeyPlan& plan : kKeys) folders << destination + kXjd + QLatin1Char('/') + QString::fromLatin1(plan.subfolder);
    return folders;
}

long long cMapDataRelocation::GetFreeDiskSpace(const QString& place) const
{
    return m_free(place);
}

bool cMapDataRelocation::EnoughSpace(const QString& place) const
{
    // The free space must be strictly more than kRelocationFreeBytesNeeded.
    return GetFreeDiskSpace(place) > kRelocationFreeBytesNeeded;
}

RelocationOutcome cMapDataRelocation::CreateFolders(const QString& destination, const StepFunction& step) const
{
    const QStringList folders = FoldersToCreate(destination);
    // Each folder made here (with any place above it) is a new name in its
    // parent, synced, so the settings never name a folder a power cut could
    // lose.
    for (int i = 0; i < folders.size(); ++i) {
        const QString folder = QDir::cleanPath(folders[i]);
        QString unsynced;
        // Existing folders are skipped. A folder that was made but not synced reports through
        // unsynced and ends the run with NotSynced.
        if (!QFileInfo(folder).isDir() && !filesync::MakeFolders(folder, &unsynced)) {
            if (!unsynced.isEmpty()) return NotSynced(unsynced);
            const QString text = QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder));
            return {false, text, QStringLiteral("An error occurred in the Copyfiles2 procedure.\r\n") + text};
        }
        // Steps 1 to 4 cover XJD and the first three subfolders; the states folder reports no
        // step.
        if (step && i < 4) step(i + 1);
    }
    return {};
}

RelocationOutcome cMapDataRelocation::ReadSources(const QString& destination,
                                                  std::vector<RelocationSource>* sources, const StepFunction& step) const
{
    // On a failure the list keeps whatever sources were read before it.
    sources->clear();
    if (step) step(5);
    for (const KeyPlan& plan : kKeys) {
        QString value;
        const QString error = GetOneIniKey(kGps, QString::fromLatin1(plan.key), value);
        // A read error, a missing key, or a value lacking its expected word (in any case) ends the
        // read with a message naming the key.
        if (!error.isEmpty() || !value.contains(QString::fromLatin1(plan.word), Qt::CaseInsensitive)) {
            const QString text = QStringLiteral("Failed to locate %1 in the INI file!").arg(QString::fromLatin1(plan.key));
            return {false, text, QStringLiteral("An error occurred in the Copyfiles2 procedure.\r\n") + text};
        }
        RelocationSource source;
        source.key = QString::fromLatin1(plan.key);
        source.folder = value;
        source.target = destination + kXjd + QLatin1Char('/') + QString::fromLatin1(plan.subfolder);
        // The key is written back in lower case, so "States" is stored as "states".
        source.writtenKey = QString::fromLatin1(plan.key).toLower();
        sources->push_back(source);
        // Steps 6, 7 and 8 follow the first three sources; the fourth reports none.
        if (step && sources->size() < kKeys.size()) step(5 + int(sources->size()));
    }
    return {};
}

RelocationOutcome cMapDataRelocation::CopyFiles(const std::vector<RelocationSource>& sources,
                                                const ProgressFunction& progress) const
{
    // Files are copied beside their final names first; they replace what the
    // target holds only when the whole run has succeeded.
    std::vector<QString> parts;
    std::vector<std::pair<QString, QString>> finals;
    for (const RelocationSource& source : sources) {
        const QDir folder(source.folder);
        // A missing source folder removes every part copied so far.
        if (!folder.exists()) {
            RemoveParts(parts);
            return {false, QStringLiteral("Failed to locate files!"), QString()};
        }
        // The same folder needs no copy of itself.
        if (QFileInfo(source.folder).canonicalFilePath() == QFileInfo(source.target).canonicalFilePath()) continue;
        // Only plain files, hidden ones included, are copied, sorted by name. Subfolders are not
        // copied.
        const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        const QString folderText = QDir::toNativeSeparators(source.folder);
        // The caption shows the last six characters of the folder path, trimmed.
        const QString caption = QStringLiteral("Copying MapData file ") + folderText.right(6).trimmed();
        if (progress) progress(0, static_cast<int>(files.size()), caption);
        int copied = 0;
        for (const QFileInfo& file : files) {
            const QString finalName = source.target + QLatin1Char('/') + file.fileName();
            const QString part = finalName + kPartSuffix;
            std::error_code error;
            // A stale part is deleted first. The part is listed before the copy, so cleanup also
            // reaches a half-written one.
            QFile::remove(part);
            parts.push_back(part);
            std::filesystem::copy_file(FsPath(file.absoluteFilePath()), FsPath(part),
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (!error) {
                // The map's cache trusts file times: keep them.
                const auto when = std::filesystem::last_write_time(FsPath(file.absoluteFilePath()), error);
                if (!error) std::filesystem::last_write_time(FsPath(part), when, error);
            }
            // Copy, time and sync errors share one error_code; a failed sync takes its reason from
            // errno.
            if (!error && !filesync::SyncFile(part)) error = std::error_code(errno, std::generic_category());
            if (error) {
                RemoveParts(parts);
                const QString text = QStringLiteral("The file %1 could not be copied: %2")
                                         .arg(QDir::toNativeSeparators(file.absoluteFilePath()),
                                              QString::fromLocal8Bit(error.message().c_str()));
                return {false, text, QStringLiteral("An error occurred in the Copyfiles2 procedure.\r\n") + text};
            }
            finals.emplace_back(part, finalName);
            ++copied;
            if (progress) progress(copied, static_cast<int>(files.size()), caption);
        }
    }
    std::vector<QString> created;
    QStringList folders;
    // In the second phase every part is renamed to its final name. On a failed rename, all parts
    // and the final names this phase newly created are removed; files that replaced existing ones
    // stay.
    for (const auto& [part, finalName] : finals) {
        const bool existed = QFileInfo::exists(finalName);
        std::error_code error;
        if (!filesync::Rename(part, finalName)) error = std::error_code(errno, std::generic_category());
        if (!error && !existed) created.push_back(finalName);
        const QString folder = QDir::cleanPath(filesync::FolderOf(finalName));
        // The folder of each stored file is collected once, for the sync below.
        if (!error && !folders.contains(folder)) folders << folder;
        if (error) {
            RemoveParts(parts);
            RemoveParts(created);
            const QString text = QStringLiteral("The file %1 could not be stored: %2")
                                     .arg(QDir::toNativeSeparators(finalName),
                                          QString::fromLocal8Bit(error.message().c_str()));
            return {false, text, QStringLiteral("An error occurred in the Copyfiles2 procedure.\r\n") + text};
        }
    }
    // The new names, and the XJD folders made for them, last through a
    // power cut before the settings name them.
    for (const RelocationSource& source : sources) {
        const QString folder = QDir::cleanPath(source.target);
        if (!folders.contains(folder)) folders << folder;
        // Each target's parent, the XJD folder, is synced too, so newly made folder names survive
        // as well.
        const QString parent = filesync::FolderOf(folder);
        if (!folders.contains(parent)) folders << parent;
    }
    for (const QString& folder : folders)
        if (QFileInfo(folder).isDir() && !filesync::SyncFolder(folder)) return NotSynced(folder);
    return {};
}

RelocationOutcome cMapDataRelocation::RecordNewLocation(db::cDatabase& database, const QString& destination,
                                                        const std::vector<RelocationSource>& sources) const
{
    const auto failed = [](const QString& text) {
        return RelocationOutcome{false, text, QStringLiteral("An error occurred in the Copyfiles2 procedure.\r\n") + text};
    };
    QVariant id;
    QVariant previousPlace;
    {
        db::cTransaction transaction(database);
        if (!transaction.Active()) return failed(database.LastErrorText());
        // The settings row is the lowest SystemInfo row with Field1 '2'.
        id = database.Scalar(QStringLiteral("SELECT SystemInfoID FROM SystemInfo WHERE Field1 = '2' "
                                            "ORDER BY SystemInfoID LIMIT 1"));
        bool written = false;
        if (id.isValid() && !id.isNull()) {
            // The old Field2 is kept so that a failed settings write can restore it.
            previousPlace = database.Scalar(QStringLiteral("SELECT Field2 FROM SystemInfo WHERE SystemInfoID = ?"), {id});
            written = database.Execute(QStringLiteral("UPDATE SystemInfo SET Field2 = ? WHERE SystemInfoID = ?"),
                                       {destination, id});
        } else {
            // The next id, so the first row stays the settings row.
            written = database.Execute(
                QStringLiteral("INSERT INTO SystemInfo (SystemInfoID, Field1, Field2) "
                               "SELECT COALESCE(MAX(SystemInfoID), 0) + 1, '2', ? FROM SystemInfo"),
                {destination});
            // id is cleared so the undo below deletes the inserted row instead of updating one.
            id = QVariant();
        }
        // A failed write or commit returns the database's error text.
        if (!written || !transaction.Commit()) return failed(database.LastErrorText());
    }

    // After the commit, the four keys in one replace of the settings file:
    // a crash leaves them all old or all new, never some of each.
    IniKeyValues keys;
    // Each target folder is stored under its lower-case key.
    for (const RelocationSource& source : sources) keys.emplace_back(source.writtenKey, source.target);
    const QString error = PutIniKeys(kGps, keys);
    if (!error.isEmpty()) {
        // The settings still name the old copy: so does the row again.
        if (id.isValid())
            database.Execute(QStringLiteral("UPDATE SystemInfo SET Field2 = ? WHERE SystemInfoID = ?"),
                             {previousPlace, id});
        else
            database.Execute(QStringLiteral("DELETE FROM SystemInfo WHERE Field1 = '2' AND Field2 = ?"), {destination});
        // After the undo the run fails with the settings write error.
        return failed(QStringLiteral("The map data settings could not be written: ") + error);
    }
    return {};
}
