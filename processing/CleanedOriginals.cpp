#include "processing/CleanedOriginals.h"

#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/db/FileSync.h"
#include "platform/files/FileNames.h"
#include "platform/files/FilePaths.h"
#include "processing/ProcessedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <unistd.h>

std::function<bool(const QString& step)> gKeepTextStep;

namespace {

const QString kPart = QStringLiteral(".part");

QString ContentHashOf(const QString& path)
{
    const std::optional<FileFingerprint> fingerprint = FingerprintOf(path);
    return fingerprint ? fingerprint->hash : QString();
}

bool IsHash(const QString& text)
{
    if (text.size() != 64) return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

// One entry of the originals folder: "A.<cleaned>.<own>", or "A.<cleaned>"
// as the first kept texts were named, or either followed by ".part" while
// it is written.
struct Kept {
    QString path;
    QString cleaned;  // the text of the file it was kept for
    QString own;      // its own text
    bool part = false;
};

// The kept texts of a stem (letters compared without regard to case, as
// the tracker files' names are).
QList<Kept> KeptTextsOf(const QString& stem)
{
    QList<Kept> kept;
    const QString folder = OriginalsFolder();
    if (folder.isEmpty() || stem.isEmpty()) return kept;
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (!entry.startsWith(stem, Qt::CaseInsensitive)) continue;
        Kept k;
        k.path = folder + entry;
        QString rest = entry.mid(stem.size());
        if (rest.endsWith(kPart)) {
            k.part = true;
            rest.chop(kPart.size());
        }
        const QStringList hashes = rest.split(QLatin1Char('.'));
        if (hashes.size() > 2 || !IsHash(hashes.first()) || (hashes.size() == 2 && !IsHash(hashes.last()))) continue;
        k.cleaned = hashes.first();
        k.own = hashes.size() == 2 ? hashes.last() : (k.part ? QString() : ContentHashOf(k.path));
        kept << k;
    }
    return kept;
}

// Content hashes of the files of a stem that wait in the processing or the
// unprocessed folder (a cleaner's work copy aside).
QSet<QString> WaitingTextsOf(const QString& stem)
{
    QSet<QString> texts;
    for (const QString& setting : {gsProcessPath, gsUnprocessedPath}) {
        const QString folder = FolderPath(setting);
        if (folder.isEmpty()) continue;
        for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (FileStemOf(entry).compare(stem, Qt::CaseInsensitive) == 0 && !entry.endsWith(QStringLiteral("_temp")))
                texts.insert(ContentHashOf(folder + entry));
    }
    return texts;
}

bool AnyOriginalKept()
{
    const QString folder = OriginalsFolder();
    return !folder.isEmpty() && !QDir(folder).isEmpty(QDir::Files | QDir::Hidden);
}

bool Step(const char* step) { return !gKeepTextStep || gKeepTextStep(QString::fromLatin1(step)); }

bool CopyBytes(const QString& from, const QString& to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size()) return false;
    return in.error() == QFileDevice::NoError && out.flush();
}

// Puts the text at from into the originals folder under target: a second
// name when the folders share a file system, else a copy written under a
// name of its own and renamed once on disk. Either way the text and its
// name are synced before this returns true.
bool KeepText(const QString& from, const QString& target)
{
    const QString folder = filesync::FolderOf(target);
    if (!filesync::MakeFolders(folder))
        return false;
    if (QFileInfo(target).isFile())  // kept by a run cut off before the cleaner's rename
        return filesync::SyncFile(target) && filesync::SyncFolder(folder);
    if (Step("link") && ::link(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0)
        return filesync::SyncFile(target) && filesync::SyncFolder(folder);
    const QString part = target + kPart;
    QFile::remove(part);  // left by a run cut off while it copied
    if (!Step("write") || !CopyBytes(from, part) || !filesync::SyncFile(part) || !filesync::Rename(part, target)) {
        QFile::remove(part);
        return false;
    }
    return filesync::SyncFolder(folder);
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

QString OriginalKeyOf(const QString& path)
{
    return AnyOriginalKept() ? OriginalKey(path, ContentHashOf(path)) : QString();
}

QStringList OriginalsOf(const QString& key)
{
    QStringList paths;
    if (key.isEmpty()) return paths;
    const QString stem = FileStemOf(key);
    const QString hash = key.mid(stem.size());
    for (const Kept& k : KeptTextsOf(stem))
        if (!k.part && k.cleaned == hash) paths << k.path;
    return paths;
}

void ForgetOriginal(const QString& key)
{
    if (key.isEmpty()) return;
    const QString stem = FileStemOf(key);
    const QString hash = key.mid(stem.size());
    const QList<Kept> all = KeptTextsOf(stem);
    // The texts kept for this file: for its cleaned text, or its own text
    // itself when a run was cut off before the cleaner replaced it; and with
    // them every other name of those texts (a cleaning again cut off before
    // the old name went).
    QSet<QString> texts;
    for (const Kept& k : all)
        if (k.cleaned == hash || k.own == hash) texts.insert(k.own);
    texts.remove(QString());
    std::optional<QSet<QString>> waiting;
    for (const Kept& k : all) {
        if (k.cleaned != hash && k.own != hash && !texts.contains(k.own)) continue;
        if (!waiting) waiting = WaitingTextsOf(stem);
        if (waiting->contains(k.cleaned) || waiting->contains(k.own)) continue;  // another file's too
        if (!QFile::remove(k.path)) LogError(QStringLiteral("Cannot delete ") + k.path);
    }
}

bool RemoveWithOriginal(const QString& path)
{
    const QString key = OriginalKeyOf(path);  // read while the file is there
    if (!QFile::remove(path)) return false;
    ForgetOriginal(key);
    return true;
}

bool CleanKeepingOriginal(const QString& path, const std::function<bool(const BeforeReplaceStep& step)>& clean)
{
    const QString stem = FileStemOf(FileNameOf(path));
    const QString folder = OriginalsFolder();
    QString before;
    QList<Kept> earlier;  // its first text when it was cleaned before (two when two files were cleaned alike)
    const BeforeReplaceStep keep = [&](const QString& cleanedCopy) {
        before = ContentHashOf(path);
        const QString after = ContentHashOf(cleanedCopy);
        if (!before.isEmpty() && before == after) return true;  // nothing dropped: nothing to keep
        for (const Kept& k : KeptTextsOf(stem))
            if (!k.part && k.cleaned == before && !k.own.isEmpty()) earlier << k;
        bool kept = !folder.isEmpty() && !before.isEmpty() && !after.isEmpty();
        if (kept && earlier.isEmpty()) kept = KeepText(path, folder + stem + after + QLatin1Char('.') + before);
        for (const Kept& k : earlier)
            kept = kept && KeepText(k.path, folder + stem + after + QLatin1Char('.') + k.own);
        if (!kept)
            LogError(QStringLiteral("CycleRead: the text of ") + path
                     + QStringLiteral(" before cleaning could not be kept; the file is not cleaned."));
        return kept;
    };
    const bool cleaned = clean(keep);
    // Kept now under the new cleaned text: the names for the old one go,
    // unless another file still holds that text.
    if (cleaned && !earlier.isEmpty() && !WaitingTextsOf(stem).contains(before))
        for (const Kept& k : earlier)
            if (!QFile::remove(k.path)) LogError(QStringLiteral("Cannot delete ") + k.path);
    return cleaned;
}
