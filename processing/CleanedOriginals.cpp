#include "processing/CleanedOriginals.h"

#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/files/FileNames.h"
#include "platform/files/FilePaths.h"
#include "processing/ProcessedFiles.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {

QString ContentHashOf(const QString& path)
{
    const std::optional<FileFingerprint> fingerprint = FingerprintOf(path);
    return fingerprint ? fingerprint->hash : QString();
}

bool AnyOriginalKept()
{
    const QString folder = OriginalsFolder();
    return !folder.isEmpty() && !QDir(folder).isEmpty(QDir::Files | QDir::Hidden);
}

// Hard link when the folders share a file system (the cleaner replaces the
// file, so the link keeps the old text), else a copy.
bool KeepCopy(const QString& from, const QString& to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
           || QFile::copy(from, to);
}

}  // namespace

QString OriginalsFolder()
{
    QString folder = FolderPath(gsUnprocessedPath);
    if (folder.isEmpty()) return QString();
    folder.chop(1);
    return folder + QStringLiteral(".originals/");
}

QString OriginalKey(const QString& fileName, const QString& contentHash)
{
    return contentHash.isEmpty() ? QString() : FileStemOf(FileNameOf(fileName)) + contentHash;
}

QString OriginalPathOf(const QString& key)
{
    const QString folder = OriginalsFolder();
    if (key.isEmpty() || folder.isEmpty()) return QString();
    if (QFile::exists(folder + key)) return folder + key;
    // Stems compare without regard to case, as the tracker files' names do.
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(key, Qt::CaseInsensitive) == 0) return folder + entry;
    return QString();
}

QString OriginalKeyOf(const QString& path)
{
    return AnyOriginalKept() ? OriginalKey(path, ContentHashOf(path)) : QString();
}

void ForgetOriginal(const QString& key)
{
    const QString original = OriginalPathOf(key);
    if (!original.isEmpty() && !QFile::remove(original))
        LogError(QStringLiteral("Cannot delete ") + original);
}

bool CleanKeepingOriginal(const QString& path, const std::function<bool()>& clean)
{
    const QString folder = OriginalsFolder();
    QString kept = OriginalPathOf(OriginalKeyOf(path));  // cleaned before: its first text
    if (kept.isEmpty() && !folder.isEmpty()) {
        const QString pending = folder + FileNameOf(path) + QStringLiteral(".cleaning");
        QFile::remove(pending);  // left by a run cut off while it cleaned
        if (QDir().mkpath(folder) && KeepCopy(path, pending))
            kept = pending;
        else
            LogError(QStringLiteral("CycleRead: the text of ") + path + QStringLiteral(" before cleaning could not be kept."));
    }
    const bool cleaned = clean();
    if (kept.isEmpty()) return cleaned;
    const QString hash = ContentHashOf(path);
    const QString target = folder + OriginalKey(path, hash);
    if (hash.isEmpty() || hash == ContentHashOf(kept)) {
        QFile::remove(kept);  // nothing changed: nothing to keep
    } else if (kept != target) {
        QFile::remove(target);
        if (!QFile::rename(kept, target))
            LogError(QStringLiteral("Cannot move ") + kept + QStringLiteral(" to ") + target);
    }
    return cleaned;
}
