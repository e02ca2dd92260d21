#include "processing/CleanedOriginals.h"

#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/db/FileSync.h"
#include "platform/files/FileNames.h"
#include "platform/files/FilePaths.h"
#include "processing/ProcessedFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

std::function<bool(const QString& step)> gKeepTextStep;

namespace {

const QString kPart = QStringLiteral(".part");

// A kept text's name is its stem part, "<cleaned>.<own>.<tag>" (64, 64 and
// at most 20 characters) and, while it is written, ".part": a stem part of
// up to 100 bytes keeps the name within the 255 bytes a file name may have.
constexpr qsizetype kMaxStemBytes = 100;
// A longer stem is named by its first characters (at most 3 bytes each)
// and a hash of the whole stem.
constexpr qsizetype kShortStemChars = 24;

QString ContentHashOf(const QString& path)
{
    const std::optional<FileFingerprint> fingerprint = FingerprintOf(path);
    return fingerprint ? fingerprint->hash : QString();
}

// The file's inode: a rename keeps it, so it tells a file from another of
// the same text wherever the file is set aside.
QString InodeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return QString::number(static_cast<qulonglong>(st.st_ino));
}

bool IsHash(const QString& text)
{
    if (text.size() != 64) return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

bool IsNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 20) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The stem part of the kept texts of files of that stem: the stem itself,
// or for a long one "<first characters>~<hash of the stem>." (the same for
// every spelling of the stem in capitals or small letters).
QString KeptStem(const QString& stem)
{
    if (stem.toUtf8().size() <= kMaxStemBytes)
        return stem;
    qsizetype chars = kShortStemChars;
    if (stem.at(chars - 1).isHighSurrogate())
        --chars;
    const QByteArray hash = QCryptographicHash::hash(stem.toCaseFolded().toUtf8(), QCryptographicHash::Sha256).toHex();
    return stem.left(chars) + QLatin1Char('~') + QString::fromLatin1(hash.left(16)) + QLatin1Char('.');
}

// The stem parts a text of the stem may have been kept under: the one it
// gets now and the stem itself, as stems up to 126 bytes were kept before.
QStringList KeptStemsOf(const QString& stem)
{
    const QString now = KeptStem(stem);
    return now == stem ? QStringList{stem} : QStringList{now, stem};
}

QString KeyOfStem(const QString& keptStem) { return keptStem.toCaseFolded(); }

// One entry of the originals folder: "A.<cleaned>.<own>.<tag>", or as the
// first kept texts were named "A.<cleaned>.<own>" and "A.<cleaned>"; any of
// them followed by ".part" while it is written.
struct Kept {
    QString path;
    QString cleaned;  // the text of the file it was kept for
    QString own;      // its own text
    QString tag;      // the inode of that file once cleaned ("" when not known)
    bool part = false;
};

std::optional<Kept> ParseKept(const QString& folder, const QString& entry, QString* keptStem)
{
    const qsizetype dot = entry.indexOf(QLatin1Char('.'));
    if (dot < 0) return std::nullopt;
    Kept k;
    k.path = folder + entry;
    QString rest = entry.mid(dot + 1);
    if (rest.endsWith(kPart)) {
        k.part = true;
        rest.chop(kPart.size());
    }
    const QStringList fields = rest.split(QLatin1Char('.'));
    if (fields.size() > 3 || !IsHash(fields.first()) || (fields.size() >= 2 && !IsHash(fields.at(1)))
        || (fields.size() == 3 && !IsNumber(fields.at(2))))
        return std::nullopt;
    k.cleaned = fields.first();
    k.own = fields.size() >= 2 ? fields.at(1) : (k.part ? QString() : ContentHashOf(k.path));
    k.tag = fields.value(2);
    *keptStem = entry.left(dot + 1);
    return k;
}

// The kept texts of the originals folder by their stem part (compared
// without regard to case, as the tracker files' names are); with stems
// given, those of these stems only.
QHash<QString, QList<Kept>> KeptTexts(const std::optional<QStringList>& stems = std::nullopt)
{
    QHash<QString, QList<Kept>> kept;
    const QString folder = OriginalsFolder();
    if (folder.isEmpty()) return kept;
    QSet<QString> wanted;
    if (stems)
        for (const QString& stem : *stems)
            for (const QString& keptStem : KeptStemsOf(stem)) wanted.insert(KeyOfStem(keptStem));
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        const qsizetype dot = entry.indexOf(QLatin1Char('.'));
        if (dot < 0 || (stems && !wanted.contains(KeyOfStem(entry.left(dot + 1))))) continue;
        QString keptStem;
        if (const std::optional<Kept> k = ParseKept(folder, entry, &keptStem))
            kept[KeyOfStem(keptStem)] << *k;
    }
    return kept;
}

QList<Kept> KeptTextsOf(const QString& stem)
{
    QList<Kept> all;
    for (const QList<Kept>& kept : KeptTexts(QStringList{stem})) all << kept;
    return all;
}

// A tracker file that waits, with its text and its inode.
struct Waiting {
    QString path;
    QString hash;
    QString inode;
};

// The files that wait in the processing or the unprocessed folder (and in
// folder, when given), by the stem parts of their kept texts, for those
// stem parts only. The processing folder is read before and after the
// unprocessed one: a file another run moves between them meanwhile is seen.
QHash<QString, QList<Waiting>> WaitingFiles(const QSet<QString>& keptStems, const QString& folder = QString())
{
    QStringList folders;
    for (const QString& f : {FolderPath(gsProcessPath), FolderPath(gsUnprocessedPath), FolderPath(gsProcessPath),
                             FolderPath(folder)})
        if (!f.isEmpty()) folders << f;
    QHash<QString, QList<Waiting>> waiting;
    QSet<QString> seen;  // inode and text: a file met twice
    for (const QString& f : folders) {
        for (const QString& entry : QDir(f).entryList(QDir::Files | QDir::Hidden)) {
            // The cleaner's work copy is no file of its own.
            if (entry.endsWith(QStringLiteral("_temp"))) continue;
            QStringList stems;
            for (const QString& keptStem : KeptStemsOf(FileStemOf(entry)))
                if (keptStems.contains(KeyOfStem(keptStem))) stems << KeyOfStem(keptStem);
            if (stems.isEmpty()) continue;
            const QString path = f + entry;
            const Waiting w{path, ContentHashOf(path), InodeOf(path)};
            if (w.hash.isEmpty() || seen.contains(w.inode + w.hash)) continue;  // gone meanwhile, or met before
            seen.insert(w.inode + w.hash);
            for (const QString& stem : stems) waiting[stem] << w;
        }
    }
    return waiting;
}

// Which of the texts kept under one stem part the waiting files still own;
// the others go. A file owns the text made when its cleaned copy took its
// name (tagged with its inode). A file whose own text cannot be told that
// way (it was copied, as Re-Submit does, or moved to another file system,
// or its text was kept before texts were tagged, or its cleaning was cut
// off before the cleaned copy took its name) owns a text kept for its
// text: one no other file owns when there is one.
void SettleKeptTexts(const QList<Kept>& kept, QList<Waiting> waiting)
{
    std::sort(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) { return a.path < b.path; });
    QList<qsizetype> order(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return kept[a].path < kept[b].path; });
    const auto isFor = [](const Kept& k, const Waiting& w) { return k.cleaned == w.hash || k.own == w.hash; };

    QSet<qsizetype> owned;
    QSet<QString> ownedTexts;
    QList<const Waiting*> untold;
    for (const Waiting& w : waiting) {
        bool told = false;
        for (qsizetype i : order) {
            const Kept& k = kept[i];
            if (k.part || k.tag.isEmpty() || k.tag != w.inode || !isFor(k, w)) continue;
            owned.insert(i);
            ownedTexts.insert(k.own);
            told = true;
        }
        if (!told) untold << &w;
    }
    for (const Waiting* w : untold) {
        std::optional<qsizetype> pick;
        bool shared = false;
        for (qsizetype i : order) {
            const Kept& k = kept[i];
            if (k.part || !isFor(k, *w)) continue;
            if (!owned.contains(i) && !ownedTexts.contains(k.own)) {
                pick = i;
                break;
            }
            shared = shared || owned.contains(i);
        }
        if (!pick && !shared)
            for (qsizetype i : order)
                if (!kept[i].part && isFor(kept[i], *w)) {
                    pick = i;
                    break;
                }
        if (pick) {
            owned.insert(*pick);
            ownedTexts.insert(kept[*pick].own);
        }
    }
    for (qsizetype i : order) {
        const Kept& k = kept[i];
        if (owned.contains(i)) continue;
        // Being written by a run for a file that still has that text.
        if (k.part && std::any_of(waiting.begin(), waiting.end(), [&](const Waiting& w) { return w.hash == k.own; }))
            continue;
        if (!QFile::remove(k.path)) LogError(QStringLiteral("Cannot delete ") + k.path);
    }
}

// Settles the kept texts of the stems given (all when none are given).
void SettleStems(const std::optional<QStringList>& stems, const QString& folder = QString())
{
    const QHash<QString, QList<Kept>> kept = KeptTexts(stems);
    if (kept.isEmpty()) return;
    QSet<QString> keptStems;
    for (auto it = kept.begin(); it != kept.end(); ++it) keptStems.insert(it.key());
    const QHash<QString, QList<Waiting>> waiting = WaitingFiles(keptStems, folder);
    for (auto it = kept.begin(); it != kept.end(); ++it) SettleKeptTexts(it.value(), waiting.value(it.key()));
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
    paths.sort();
    return paths;
}

void ForgetOriginal(const QString& key)
{
    if (!key.isEmpty()) SettleStems(QStringList{FileStemOf(key)});
}

void ForgetOrphanedOriginals(const QString& folder)
{
    if (AnyOriginalKept()) SettleStems(std::nullopt, folder);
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
    bool keptAny = false;
    const BeforeReplaceStep keep = [&](const QString& cleanedCopy) {
        const QString before = ContentHashOf(path);
        const QString after = ContentHashOf(cleanedCopy);
        if (!before.isEmpty() && before == after) return true;  // nothing dropped: nothing to keep
        // Its first text when it was cleaned before: the one made for it,
        // else those kept for its text (two when two files were cleaned alike).
        QList<Kept> earlier;
        QList<Kept> forItsText;
        const QString inode = InodeOf(path);
        for (const Kept& k : KeptTextsOf(stem)) {
            if (k.part || k.cleaned != before || k.own.isEmpty()) continue;
            forItsText << k;
            if (!k.tag.isEmpty() && k.tag == inode) earlier << k;
        }
        if (earlier.isEmpty()) earlier = forItsText;
        const QString tag = InodeOf(cleanedCopy);
        const QString name = folder + KeptStem(stem) + after + QLatin1Char('.');
        bool kept = !folder.isEmpty() && !before.isEmpty() && !after.isEmpty() && !tag.isEmpty();
        if (kept && earlier.isEmpty()) kept = KeepText(path, name + before + QLatin1Char('.') + tag);
        for (const Kept& k : earlier)
            kept = kept && KeepText(k.path, name + k.own + QLatin1Char('.') + tag);
        if (!kept)
            LogError(QStringLiteral("CycleRead: the text of ") + path
                     + QStringLiteral(" before cleaning could not be kept; the file is not cleaned."));
        keptAny = kept;
        return kept;
    };
    const bool cleaned = clean(keep);
    // Kept now under its new cleaned text: what it was kept under before
    // goes, unless another file still owns it.
    if (cleaned && keptAny) SettleStems(QStringList{stem}, filesync::FolderOf(path));
    return cleaned;
}
