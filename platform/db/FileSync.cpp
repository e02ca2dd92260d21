#include "platform/db/FileSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filesync {

std::function<void(const QString& step, const QString& path)> gStepObserver;
std::function<bool(const QString& way)> gCopyWayAllowed;

namespace {

void Observe(const char* step, const QString& path)
{
    if (gStepObserver)
        gStepObserver(QString::fromLatin1(step), path);
}

bool SyncDescriptorOf(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Reads up to size bytes; fewer only at the end of the file. -1 on error.
ssize_t ReadFully(int fd, char* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// A short write (a full disk) is an error, not a partial success.
bool WriteFully(int fd, const char* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

enum class CopySide { None, Read, Write };

// Copies all of in into out; the side that failed (errno kept), or None.
CopySide CopyBytes(int in, int out)
{
    constexpr size_t kChunk = 1 << 20;
    std::vector<char> buffer(kChunk);
    for (;;) {
        const ssize_t n = ReadFully(in, buffer.data(), kChunk);
        if (n < 0)
            return CopySide::Read;
        if (n == 0)
            return CopySide::None;
        if (!WriteFully(out, buffer.data(), static_cast<size_t>(n)))
            return CopySide::Write;
    }
}

// Keeps errno for callers that report the number.
QString ErrnoText(const QString& what, const QString& path)
{
    const int saved = errno;
    QString text = QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(saved)));
    errno = saved;
    return text;
}

// created tells whether the target was made (and so may be removed).
// A database copy is the owner's alone; a tracker file keeps the usual mode.
bool WriteCopy(const QString& from, const QString& to, mode_t mode, bool* created, QString* error)
{
    Descriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        *error = ErrnoText(QStringLiteral("Cannot read"), from);
        return false;
    }
    Descriptor out(::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (out.get() < 0) {
        *error = ErrnoText(QStringLiteral("Cannot create"), to);
        return false;
    }
    *created = true;
    switch (CopyBytes(in.get(), out.get())) {
    case CopySide::Read:
        *error = ErrnoText(QStringLiteral("Cannot read"), from);
        return false;
    case CopySide::Write:
        *error = ErrnoText(QStringLiteral("Cannot write"), to);
        return false;
    case CopySide::None:
        break;
    }
    Observe("sync-file", to);
    if (::fsync(out.get()) != 0 || !out.Close()) {
        *error = ErrnoText(QStringLiteral("Cannot write"), to);
        return false;
    }
    return true;
}

bool SameBytes(const QString& from, const QString& to, QString* error)
{
    constexpr size_t kChunk = 1 << 20;
    std::vector<char> a(kChunk), b(kChunk);
    Descriptor left(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    Descriptor right(::open(QFile::encodeName(to).constData(), O_RDONLY | O_CLOEXEC));
    if (left.get() < 0 || right.get() < 0) {
        *error = ErrnoText(QStringLiteral("Cannot read"), left.get() < 0 ? from : to);
        return false;
    }
    for (;;) {
        const ssize_t n = ReadFully(left.get(), a.data(), kChunk);
        const ssize_t m = ReadFully(right.get(), b.data(), kChunk);
        if (n < 0 || m < 0) {
            *error = ErrnoText(QStringLiteral("Cannot read"), n < 0 ? from : to);
            return false;
        }
        if (n != m || std::memcmp(a.data(), b.data(), static_cast<size_t>(n)) != 0) {
            *error = QStringLiteral("The copy %1 differs from %2.").arg(to, from);
            return false;
        }
        if (n == 0)
            return true;
    }
}

QString SystemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

int Failed(int number, QString* error)
{
    if (error)
        *error = SystemError(number);
    return number;
}

bool WayAllowed(const char* way) { return !gCopyWayAllowed || gCopyWayAllowed(QString::fromLatin1(way)); }

// Copies the source's bytes into the open file out and syncs them: 0 or the
// error number. shownAs names the file to the step observer.
int CopyInto(const QString& source, int out, const QString& shownAs)
{
    Descriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0 || CopyBytes(in.get(), out) != CopySide::None)
        return errno;
    Observe("sync-file", shownAs);
    return ::fsync(out) == 0 ? 0 : errno;
}

// A copy's work file with a name: a dot, this prefix and eight letters or
// digits, short enough beside any folder's longest name.
const QByteArray kWorkPrefix = QByteArrayLiteral(".orv-copy-");
constexpr char kWorkLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kWorkRandom = 8;

bool IsWorkFileName(const QString& name)
{
    if (name.size() != kWorkPrefix.size() + kWorkRandom || !name.startsWith(QLatin1String(kWorkPrefix)))
        return false;
    for (const QChar c : name.mid(kWorkPrefix.size()))
        if (c.unicode() > 127 || std::strchr(kWorkLetters, static_cast<char>(c.unicode())) == nullptr)
            return false;
    return true;
}

// An exclusive lock on a folder while in scope: making a work file and
// sweeping the folder's stale ones exclude each other.
class CopyFolderLock {
public:
    explicit CopyFolderLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0)
            return;
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~CopyFolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CopyFolderLock(const CopyFolderLock&) = delete;
    CopyFolderLock& operator=(const CopyFolderLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Removes the work files of copies cut off before: a call locks its work
// file as it makes it and holds the lock until the file has its name or is
// gone, so one that can be locked here has no call left. Called with the
// folder's lock held.
void SweepWorkFiles(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!IsWorkFileName(name))
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        Descriptor left(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (left.get() < 0 || ::flock(left.get(), LOCK_EX | LOCK_NB) != 0)
            continue;  // being written
        struct stat held {}, named {};
        if (::fstat(left.get(), &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            ::unlink(path.constData());
    }
}

// Makes a work file of this call's own in the folder, locked: its
// descriptor (path set), or -1 with errno.
int MakeWorkFile(const QString& folder, QString* path)
{
    const CopyFolderLock lock(folder);
    if (lock.Held())
        SweepWorkFiles(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = kWorkPrefix;
        for (int i = 0; i < kWorkRandom; ++i)
            name += kWorkLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kWorkLetters) - 1)];
        *path = folder + QLatin1Char('/') + QString::fromLatin1(name);
        const int fd = ::open(QFile::encodeName(*path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // Where the file system has no such locks no sweep can take
            // the lock either, so the file is left alone.
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Gives the written work file the target's name, never over a file of that
// name: 0 or the error number (EEXIST when the name is taken).
int PutInPlace(const QString& work, const QString& target)
{
    const QByteArray from = QFile::encodeName(work);
    if (WayAllowed("link")) {
        Observe("link", target);
        if (::link(from.constData(), QFile::encodeName(target).constData()) == 0) {
            ::unlink(from.constData());
            return 0;
        }
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
            return errno;
    }
    // A file system without hard links.
    return RenameNoReplace(work, target) ? 0 : errno;
}

}  // namespace

bool CopyFile(const QString& from, const QString& to, QString* error)
{
    QString text;
    bool created = false;
    bool ok = WriteCopy(from, to, 0600, &created, &text) && SameBytes(from, to, &text);
    if (ok && !SyncFolder(FolderOf(to))) {
        text = ErrnoText(QStringLiteral("Cannot sync"), FolderOf(to));
        ok = false;
    }
    if (!ok) {
        const int saved = errno;
        if (created)
            ::unlink(QFile::encodeName(to).constData());
        errno = saved;
        if (error)
            *error = text;
    }
    return ok;
}

bool SyncFile(const QString& path)
{
    Observe("sync-file", path);
    return SyncDescriptorOf(path, O_RDONLY);
}

bool SyncFolder(const QString& folder)
{
    Observe("sync-folder", folder);
    return SyncDescriptorOf(folder.isEmpty() ? QStringLiteral(".") : folder, O_RDONLY | O_DIRECTORY);
}

bool Rename(const QString& from, const QString& to)
{
    Observe("rename", to);
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool RenameNoReplace(const QString& from, const QString& to)
{
    Observe("rename", to);
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

int CopyWhole(const QString& source, const QString& target, QString* error)
{
    if (QFileInfo::exists(target))
        return Failed(EEXIST, error);
    const QString folder = FolderOf(target);
    // An unnamed work file: nothing to name, nothing left behind when cut off.
    if (WayAllowed("unnamed")) {
        Descriptor out(::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
        if (out.get() >= 0) {
            if (const int e = CopyInto(source, out.get(), target); e != 0)
                return Failed(e, error);
            Observe("link", target);
            const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(out.get());
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(target).constData(), AT_SYMLINK_FOLLOW)
                == 0)
                return SyncFolder(folder) ? 0 : Failed(errno, error);
            if (errno == EEXIST)
                return Failed(EEXIST, error);
            // It cannot be given a name here (no /proc): a named work file.
        }
    }
    QString work;
    const int fd = MakeWorkFile(folder, &work);
    if (fd < 0)
        return Failed(errno, error);
    Descriptor out(fd);
    int e = CopyInto(source, out.get(), work);
    if (e == 0)
        e = PutInPlace(work, target);
    if (e != 0) {
        ::unlink(QFile::encodeName(work).constData());
        return Failed(e, error);
    }
    out.Close();
    return SyncFolder(folder) ? 0 : Failed(errno, error);
}

int MoveWhole(const QString& source, const QString& target, QString* error,
              const std::function<void()>& beforeSourceGoes)
{
    const QString targetFolder = FolderOf(target);
    const QString sourceFolder = FolderOf(source);
    // The new name first, then the old one's going: a power cut in between
    // leaves the file under both names, never under none.
    if (RenameNoReplace(source, target)) {
        if (!SyncFolder(targetFolder) || !SyncFolder(sourceFolder))
            return Failed(errno, error);
        return 0;
    }
    if (errno != EXDEV)
        return Failed(errno, error);
    if (const int e = CopyWhole(source, target, error); e != 0)
        return e;
    if (beforeSourceGoes)
        beforeSourceGoes();
    if (::unlink(QFile::encodeName(source).constData()) != 0) {
        // The source stays: take the copy back, so the file is in one place.
        const int e = errno;
        ::unlink(QFile::encodeName(target).constData());
        return Failed(e, error);
    }
    if (!SyncFolder(sourceFolder))
        return Failed(errno, error);
    return 0;
}

QString FolderOf(const QString& path)
{
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        return QStringLiteral(".");
    return cut == 0 ? QStringLiteral("/") : path.left(cut);
}

bool MakeFolders(const QString& folder, QString* unsynced)
{
    if (unsynced)
        unsynced->clear();
    const QString path = QDir::cleanPath(folder);
    QStringList made;  // the outermost first
    for (QString missing = path; !QFileInfo::exists(missing); missing = FolderOf(missing)) {
        made.prepend(missing);
        if (FolderOf(missing) == missing)
            break;
    }
    if (!QDir().mkpath(path))
        return false;
    for (const QString& m : made) {
        if (!SyncFolder(FolderOf(m))) {
            if (unsynced)
                *unsynced = FolderOf(m);
            return false;
        }
    }
    return true;
}

}  // namespace filesync
