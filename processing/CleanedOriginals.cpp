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
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::function<bool(const QString& step)> gKeepTextStep;
std::function<void(const QString& path, quint64* device, quint64* inode)> gFileIdentitySeam;

namespace {

const QString kPart = QStringLiteral(".part");

// A kept text's name is its stem part, "<cleaned>.<own>.<tag>" (64, 64 and
// at most 29 characters) and, while it is written or marked, ".part",
// ".gone" or ".wait": a stem part of up to 90 bytes keeps the name within
// the 255 bytes a file name may have.
constexpr qsizetype kMaxStemBytes = 90;
// A longer stem is named by its first characters (at most 3 bytes each)
// and a hash of the whole stem.
constexpr qsizetype kShortStemChars = 24;

QString ContentHashOf(const QString& path)
{
    const std::optional<FileFingerprint> fingerprint = FingerprintOf(path);
    return fingerprint ? fingerprint->hash : QString();
}

// What tells the file from every other: its file system (device) and
// inode. A rename keeps both, so they find the file wherever it is set
// aside; two file systems may each have a file of one inode number.
struct FileId {
    QString tag;    // "<device in hex>-<inode>", as texts are named now
    QString inode;  // the inode alone, as texts were named before
    bool otherNames = false;  // another name links to the file
};

std::optional<FileId> IdOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    quint64 device = static_cast<quint64>(st.st_dev);
    quint64 inode = static_cast<quint64>(st.st_ino);
    if (gFileIdentitySeam)
        gFileIdentitySeam(path, &device, &inode);
    // A device number takes 32 bits on Linux; a wider one is folded so the
    // tag keeps within the name.
    const quint64 device32 = (device ^ (device >> 32)) & 0xffffffffULL;
    FileId id;
    id.tag = QString::number(device32, 16) + QLatin1Char('-') + QString::number(inode);
    id.inode = QString::number(inode);
    id.otherNames = st.st_nlink > 1;
    return id;
}

QString TagOf(const QString& path)
{
    const std::optional<FileId> id = IdOf(path);
    return id ? id->tag : QString();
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

bool IsDeviceAndInode(const QString& text)
{
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash < 1 || dash > 8 || !IsNumber(text.mid(dash + 1))) return false;
    return std::all_of(text.begin(), text.begin() + dash, [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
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

// One entry of the originals folder: "A.<cleaned>.<own>.<device>-<inode>",
// or as earlier texts were named "A.<cleaned>.<own>.<inode>",
// "A.<cleaned>.<own>" and "A.<cleaned>"; any of them followed by ".part"
// while it is written.
struct Kept {
    QString path;
    QString cleaned;  // the text of the file it was kept for
    QString own;      // its own text
    QString tag;      // that file once cleaned: device and inode, or inode alone ("" when not known)
    bool part = false;
};

bool NamedByInodeAlone(const Kept& k) { return !k.tag.isEmpty() && !k.tag.contains(QLatin1Char('-')); }

// Whether the file the id tells is the one the text is named by.
bool IsTaggedWith(const Kept& k, const FileId& id)
{
    return !k.tag.isEmpty() && k.tag == (NamedByInodeAlone(k) ? id.inode : id.tag);
}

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
        || (fields.size() == 3 && !IsNumber(fields.at(2)) && !IsDeviceAndInode(fields.at(2))))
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

const QString kGone = QStringLiteral(".gone");
const QString kWait = QStringLiteral(".wait");

bool IsFor(const Kept& k, const QString& hash) { return !hash.isEmpty() && (k.cleaned == hash || k.own == hash); }

// The texts a file owns: those named with its device and inode for its
// text, else (texts kept under the earlier names) those named with its inode
// alone, else the first kept for its text without either. A text named with
// another device or inode belongs to another file.
QList<Kept> OwnTexts(const OriginalsOwner& owner)
{
    QList<Kept> all = KeptTextsOf(owner.stem);
    std::sort(all.begin(), all.end(), [](const Kept& a, const Kept& b) { return a.path < b.path; });
    QList<Kept> own;
    for (const Kept& k : all)
        if (!k.part && !owner.id.isEmpty() && k.tag == owner.id && IsFor(k, owner.hash)) own << k;
    if (own.isEmpty())
        for (const Kept& k : all)
            if (!k.part && NamedByInodeAlone(k) && k.tag == owner.inode && IsFor(k, owner.hash)) own << k;
    if (own.isEmpty())
        for (const Kept& k : all)
            if (!k.part && k.tag.isEmpty() && IsFor(k, owner.hash)) return {k};
    return own;
}

// Held while texts are kept for a cleaning until the file is replaced, and
// while marks are settled: a run that settles never takes a text another
// run has just made for a file it is about to replace.
class OriginalsLock {
public:
    explicit OriginalsLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~OriginalsLock()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    OriginalsLock(const OriginalsLock&) = delete;
    OriginalsLock& operator=(const OriginalsLock&) = delete;

private:
    int m_fd = -1;
};

// Marks the text to be settled by its file at path (see the header).
bool Mark(const QString& text, const QString& kind, const QString& path)
{
    const QString mark = text + kind;
    QFile::remove(mark);
    return ::symlink(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(),
                     QFile::encodeName(mark).constData())
           == 0;
}

void Unmark(const QString& text, const QString& kind) { QFile::remove(text + kind); }

void DeleteText(const QString& path)
{
    if (!QFile::remove(path) && QFileInfo::exists(path)) LogError(QStringLiteral("Cannot delete ") + path);
}

// Settles the marks a cut-off run left (of these stems only, when given)
// and deletes the copies it left half-written. Called with the lock held.
void SettleMarks(const std::optional<QStringList>& stems)
{
    const QString folder = OriginalsFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    QSet<QString> wanted;
    if (stems)
        for (const QString& stem : *stems)
            for (const QString& keptStem : KeptStemsOf(stem)) wanted.insert(KeyOfStem(keptStem));
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    QStringList marks;
    for (const QString& entry : entries) {
        const qsizetype dot = entry.indexOf(QLatin1Char('.'));
        if (dot < 0 || (stems && !wanted.contains(KeyOfStem(entry.left(dot + 1))))) continue;
        if (entry.endsWith(kPart)) {
            // Under the lock no run is writing one: a copy a cut-off run left.
            DeleteText(folder + entry);
        } else if ((entry.endsWith(kGone) || entry.endsWith(kWait)) && QFileInfo(folder + entry).isSymLink()) {
            marks << entry;
        }
    }
    // The texts marked to go first: a text made for a cleaning goes only
    // when its content is still kept elsewhere once they are settled.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const QString& a, const QString& b) { return a.endsWith(kGone) && !b.endsWith(kGone); });
    for (const QString& entry : marks) {
        const QString kind = entry.right(kGone.size());
        const QString textName = entry.chopped(kind.size());
        const QString text = folder + textName;
        const QString file = QFileInfo(folder + entry).symLinkTarget();
        QString keptStem;
        const std::optional<Kept> k = QFileInfo(text).isFile() ? ParseKept(folder, textName, &keptStem) : std::nullopt;
        if (!k) {
            Unmark(text, kind);
            continue;
        }
        const bool there = QFileInfo(file).isFile();
        const std::optional<FileId> id = there ? IdOf(file) : std::nullopt;
        const bool holds = id && (k->tag.isEmpty() ? IsFor(*k, ContentHashOf(file)) : IsTaggedWith(*k, *id));
        if (kind == kGone) {
            // Its file was being deleted, or the text renamed for a cleaning.
            if (!holds) DeleteText(text);
        } else if (!holds) {
            // Made for a cleaning that did not replace the file: the text is
            // still in the file, or under the name it was kept under before.
            bool elsewhere = there && ContentHashOf(file) == k->own;
            for (const Kept& other : KeptTextsOf(keptStem))
                elsewhere = elsewhere || (!other.part && other.path != k->path && other.own == k->own);
            if (elsewhere) DeleteText(text);
        }
        Unmark(text, kind);
    }
}

OriginalsOwner OwnerAt(const QString& path);

}  // namespace

QString OriginalsFolder()
{
    QString folder = FolderPath(gsUnprocessedPath);
    if (folder.isEmpty()) return QString();
    folder.chop(1);
    return folder + QStringLiteral(".originals/");
}

QString KeptTextStem(const QString& stem) { return KeptStem(stem); }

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

OriginalsOwner OwnerOfOriginals(const QString& path)
{
    const QString folder = OriginalsFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        // Marks a cut-off run left are settled while the file is where they
        // point.
        OriginalsLock lock(folder);
        SettleMarks(QStringList{FileStemOf(FileNameOf(path))});
    }
    return OwnerAt(path);
}

namespace {

OriginalsOwner OwnerAt(const QString& path)
{
    OriginalsOwner owner;
    owner.path = QFileInfo(path).absoluteFilePath();
    owner.stem = FileStemOf(FileNameOf(path));
    const std::optional<FileId> id = IdOf(path);
    if (!id) return owner;
    owner.id = id->tag;
    owner.inode = id->inode;
    owner.otherNames = id->otherNames;
    owner.hash = ContentHashOf(path);
    return owner;
}

}  // namespace

QStringList CarryOriginals(const OriginalsOwner& before, const QString& newPath)
{
    const QString folder = OriginalsFolder();
    if (before.hash.isEmpty() || !AnyOriginalKept()) return {};
    const QString tag = TagOf(newPath);
    const QString stem = FileStemOf(FileNameOf(newPath));
    if (tag.isEmpty() || (tag == before.id && KeyOfStem(KeptStem(stem)) == KeyOfStem(KeptStem(before.stem))))
        return {};
    // Its marks were settled before it moved: a mark now would point where
    // the file no longer is.
    OriginalsLock lock(folder);
    // Still under its old name (a copy made before the file goes), the file
    // keeps its texts there too, marked to go with that name.
    const std::optional<FileId> old = IdOf(before.path);
    const bool oldThere = old && old->tag == before.id;
    QStringList made;
    for (const Kept& k : OwnTexts(before)) {
        // The new name first: cut off in between, the text has both.
        const QString target = folder + KeptStem(stem) + k.cleaned + QLatin1Char('.') + k.own + QLatin1Char('.') + tag;
        if (target == k.path) continue;
        const bool isNew = !QFileInfo::exists(target);
        if (!KeepText(k.path, target)) {
            LogError(QStringLiteral("The text before cleaning of ") + newPath + QStringLiteral(" stays under ") + k.path
                     + QStringLiteral(": it could not be kept under ") + target);
            continue;
        }
        if (isNew) made << target;
        if (oldThere) {
            Mark(k.path, kGone, before.path);
        } else {
            DeleteText(k.path);
            Unmark(k.path, kGone);
        }
    }
    return made;
}

bool RemoveWithOriginal(const QString& path, const std::function<void()>& beforeRemoving)
{
    QList<Kept> own;
    if (AnyOriginalKept()) {
        OriginalsLock lock(OriginalsFolder());
        SettleMarks(QStringList{FileStemOf(FileNameOf(path))});
        const OriginalsOwner owner = OwnerAt(path);
        // Its text stays while another name still holds the file.
        if (!owner.otherNames) own = OwnTexts(owner);
        for (const Kept& k : own) Mark(k.path, kGone, path);
    }
    if (beforeRemoving) beforeRemoving();
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
        const int cause = errno;
        for (const Kept& k : own) Unmark(k.path, kGone);
        errno = cause;
        return false;
    }
    filesync::SyncFolder(filesync::FolderOf(path));
    for (const Kept& k : own) {
        DeleteText(k.path);
        Unmark(k.path, kGone);
    }
    return true;
}

void ForgetOrphanedOriginals()
{
    const QString folder = OriginalsFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    OriginalsLock lock(folder);
    SettleMarks(std::nullopt);
}

bool CleanKeepingOriginal(const QString& path, const std::function<bool(const BeforeReplaceStep& step)>& clean)
{
    const QString stem = FileStemOf(FileNameOf(path));
    const QString folder = OriginalsFolder();
    std::optional<OriginalsLock> lock;
    QStringList made;        // texts made for this cleaning
    QStringList superseded;  // the file's texts kept under their new names
    QString tag;             // the cleaned copy's inode
    bool keptAny = false;
    const BeforeReplaceStep keep = [&](const QString& cleanedCopy) {
        const QString before = ContentHashOf(path);
        const QString after = ContentHashOf(cleanedCopy);
        if (!before.isEmpty() && before == after && !AnyOriginalKept()) return true;  // nothing dropped, nothing kept
        tag = TagOf(cleanedCopy);
        bool kept = !folder.isEmpty() && !before.isEmpty() && !after.isEmpty() && !tag.isEmpty()
                    && filesync::MakeFolders(folder);
        if (kept) {
            if (!lock) lock.emplace(folder);
            SettleMarks(QStringList{stem});
            // Its first text when it was cleaned before: the one kept for it,
            // else (a copy of a cleaned file) those kept for its text.
            OriginalsOwner me;
            me.path = QFileInfo(path).absoluteFilePath();
            me.stem = stem;
            me.hash = before;
            if (const std::optional<FileId> id = IdOf(path)) {
                me.id = id->tag;
                me.inode = id->inode;
            }
            QList<Kept> earlier = OwnTexts(me);
            const bool its = !earlier.isEmpty();
            if (!its)
                for (const Kept& k : KeptTextsOf(stem))
                    if (!k.part && k.cleaned == before && !k.own.isEmpty()) earlier << k;
            if (before == after && earlier.isEmpty()) return true;  // nothing dropped, nothing kept for it
            const QString name = folder + KeptStem(stem) + after + QLatin1Char('.');
            QList<std::pair<QString, QString>> plan;  // from, to
            if (earlier.isEmpty()) plan.append({path, name + before + QLatin1Char('.') + tag});
            for (const Kept& k : earlier) plan.append({k.path, name + k.own + QLatin1Char('.') + tag});
            for (const auto& [from, to] : plan) {
                if (!kept) break;
                if (!QFileInfo(to).isFile()) {
                    Mark(to, kWait, path);
                    made << to;
                }
                kept = KeepText(from, to);
            }
            if (kept && its)
                for (const Kept& k : earlier)
                    if (!made.contains(k.path) && Mark(k.path, kGone, path)) superseded << k.path;
        }
        if (!kept)
            LogError(QStringLiteral("CycleRead: the text of ") + path
                     + QStringLiteral(" before cleaning could not be kept; the file is not cleaned."));
        keptAny = kept;
        return kept;
    };
    const bool cleaned = clean(keep);
    if (!lock) return cleaned;
    // The file holds the cleaned copy's inode once the copy took its name.
    const bool replaced = !tag.isEmpty() && TagOf(path) == tag;
    for (const QString& text : made) {
        if (!replaced || !keptAny) DeleteText(text);
        Unmark(text, kWait);
    }
    for (const QString& text : superseded) {
        if (replaced && keptAny) DeleteText(text);
        Unmark(text, kGone);
    }
    return cleaned;
}
