/*
 * Builds the processing window's file rows. ListTrackerFiles reads a folder once, keeps the plain
 * and hidden files whose names end in ".fp" or ".gps", and sorts them. BuildRows then looks at
 * each name again to fill its date, size and note, and Load chains the two. GetFailureNote reads
 * one file's note from the Extra2 table.
 */
#include "processing/ProcessFileList.h"

#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "platform/db/cDatabase.h"
#include "platform/files/FilePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

bool ProcessFileList::IsTrackerFileName(const QString& name)
{
    return name.endsWith(QStringLiteral(".fp"), Qt::CaseInsensitive)
        || name.endsWith(QStringLiteral(".gps"), Qt::CaseInsensitive);
}

QStringList ProcessFileList::ListTrackerFiles(const QString& folder)
{
    QStringList names;
    const QDir dir(FolderWithSlash(folder));
    // A missing folder gives an empty list, not a failure.
    if (!dir.exists()) return names;
    // The folder is read whole and filtered here: the pattern must ignore
    // letter case on a file system that does not. Only plain files: a pipe
    // or a dangling link under a tracker name would stop the listing, and a
    // pipe handed to processing would never end.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& entry : entries)
        if (IsTrackerFileName(entry.fileName())) names << entry.fileName();
    // Names are sorted ignoring case, and ties are broken by exact code units: "A.fp" comes before
    // "a.FP" because "A" sorts below "a".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int byName = QString::compare(a, b, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return names;
}

QString ProcessFileList::SizeText(qint64 bytes)
{
    qint64 kb = CIntRound(static_cast<double>(bytes) / 1024.0);
    // A rounded size below 1 is raised to 1, so an empty file shows "1KB", while 3072 bytes show
    // "3KB".
    if (kb < 1) kb = 1;
    return QString::number(kb) + QStringLiteral("KB");
}

QString ProcessFileList::DateText(const QDateTime& modified)
{
    return QLocale::system().toString(modified, QLocale::ShortFormat);
}

QString ProcessFileList::GetFailureNote(db::cDatabase* database, const QString& fileName)
{
    if (!database || !database->IsOpen()) return QString();
    auto rs = database->OpenRecordset(QStringLiteral("SELECT * FROM Extra2 WHERE OtherID = ?"),
                                      db::RecordsetType::Snapshot, {fileName});
    if (!rs) return QString();
    // Only the first matching row is read. No row gives "0", while a missing or closed database or
    // a failed query gives an empty text.
    if (rs->AtEOF()) return QStringLiteral("0");
    if (rs->IsNull(QStringLiteral("Extra1"))) return QString();
    return rs->Field(QStringLiteral("Extra1")).toString();
}

QString ProcessFileList::FolderWithSlash(const QString& folder)
{
    QString path = NormaliseFolder(folder);
    // An empty folder stays empty, so JoinPath then returns the bare name.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

QString ProcessFileList::JoinPath(const QString& folder, const QString& name)
{
    return FolderWithSlash(folder) + name;
}

bool ProcessFileList::IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    // "/" alone separates folders here; a backslash is a character of the
    // name ("a\b.FP" lies in the folder like any other file).
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

std::vector<ProcessFileRow> ProcessFileList::BuildRows(const QString& folder, const QStringList& names,
                                                       const NoteLookup& notes)
{
    // The vector is sized to the names up front, so the result keeps one row per name even when
    // the loop stops early.
    std::vector<ProcessFileRow> rows(static_cast<size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        ProcessFileRow& row = rows[static_cast<size_t>(i)];
        row.Name = names[i];
        const QFileInfo info(JoinPath(folder, names[i]));
        if (!info.exists() || !info.isFile()) {
            LogError(QStringLiteral("Error occurred in the LoadProcessGrid on frmProcessFile\r\n")
                     + QStringLiteral("File not found: ") + info.filePath());
            // The first missing or non-plain file stops the loop; the rows after it stay default,
            // without even their names.
            break;
        }
        row.Date = DateText(info.lastModified());
        row.Size = SizeText(info.size());
        // Without a lookup, the note column stays empty.
        row.Message = notes ? notes(names[i]) : QString();
    }
    return rows;
}

std::vector<ProcessFileRow> ProcessFileList::Load(const QString& folder, const NoteLookup& notes)
{
    return BuildRows(folder, ListTrackerFiles(folder), notes);
}
