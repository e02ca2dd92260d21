#include "platform/db/FileSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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
