#include "platform/db/FileSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filesync {

std::function<void(const QString& step, const QString& path)> gStepObserver;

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

// Copies source to target (a new file) byte for byte and syncs it: 0 or errno.
int CopySynced(const QString& source, const QString& target)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return e;
    }
    int result = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result = errno;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                result = errno;
                break;
            }
            done += w;
        }
        if (result)
            break;
    }
    if (!result) {
        Observe("sync-file", target);
        if (::fsync(out) != 0)
            result = errno;
    }
    if (::close(out) != 0 && !result)
        result = errno;
    ::close(in);
    return result;
}

}  // namespace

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
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);  // left by a copy cut off before
    int e = CopySynced(source, part);
    if (e == 0 && !RenameNoReplace(part, target))
        e = errno;
    if (e != 0) {
        QFile::remove(part);
        return Failed(e, error);
    }
    if (!SyncFolder(FolderOf(target)))
        return Failed(errno, error);
    return 0;
}

int MoveWhole(const QString& source, const QString& target, QString* error)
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
