/*
 * A single-use launch token passed through a file in the settings folder. IssueLaunchToken writes
 * 32 random bytes as 64 hex characters to a new owner-only file and returns the same text.
 * RedeemLaunchToken opens and deletes the file, then compares its contents with the offered text.
 * WithdrawLaunchToken deletes the file unused. The file is gone after the first redeem attempt, so
 * a token can match at most once.
 */
#include "core/LaunchToken.h"

#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kTokenBytes = 32;
constexpr size_t kTokenTextLength = 2 * kTokenBytes;

QByteArray NativePath()
{
    return QFile::encodeName(LaunchTokenPath());
}

// Reads the whole small file; empty on any doubt about it.
QByteArray ReadOwnTokenFile(int fd)
{
    struct stat st {};
    // Refuses anything but a regular file owned by this user, with no group or other permission
    // bits and exactly 64 bytes.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0
        || st.st_size != static_cast<off_t>(kTokenTextLength))
        return {};
    QByteArray text(static_cast<qsizetype>(kTokenTextLength), '\0');
    size_t done = 0;
    while (done < kTokenTextLength) {
        const ssize_t n = ::read(fd, text.data() + done, kTokenTextLength - done);
        // An interrupted read is retried. End of file or an error before 64 bytes gives an empty
        // result.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        done += static_cast<size_t>(n);
    }
    return text;
}

}  // namespace

QString LaunchTokenPath()
{
    return SettingsFolder() + QStringLiteral("/pontera.token");
}

QByteArray IssueLaunchToken(QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return QByteArray();
    };
    if (sodium_init() < 0) return fail(QStringLiteral("The random source is not available."));
    QDir().mkpath(SettingsFolder());
    const QByteArray path = NativePath();
    // A fresh file each time: O_EXCL refuses a link planted in its place.
    ::unlink(path.constData());
    // Owner read and write only. O_EXCL and O_NOFOLLOW make the open fail if anything reappeared
    // at the path after the unlink.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));

    unsigned char random[kTokenBytes];
    randombytes_buf(random, sizeof random);
    QByteArray text(static_cast<qsizetype>(kTokenTextLength), '\0');
    // The size passed includes the NUL that sodium_bin2hex writes, which falls on QByteArray's own
    // terminator.
    sodium_bin2hex(text.data(), kTokenTextLength + 1, random, sizeof random);
    // The raw bytes are wiped once their hex form exists.
    sodium_memzero(random, sizeof random);

    // fchmod sets 0600 again, since the umask can narrow the mode given to open.
    bool written = ::fchmod(fd, 0600) == 0;
    size_t done = 0;
    while (written && done < kTokenTextLength) {
        const ssize_t n = ::write(fd, text.constData() + done, kTokenTextLength - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) written = false;
        else done += static_cast<size_t>(n);
    }
    // errno is saved before close can overwrite it.
    const int writeErrno = errno;
    if (::close(fd) != 0) written = false;
    if (!written) {
        ::unlink(path.constData());
        return fail(QString::fromLocal8Bit(std::strerror(writeErrno)));
    }
    return text;
}

bool RedeemLaunchToken(const QByteArray& offered)
{
    if (offered.isEmpty()) return false;
    const QByteArray path = NativePath();
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Single use: gone before the answer, whatever the answer (a link in
    // its place goes too).
    ::unlink(path.constData());
    if (fd < 0) return false;
    const QByteArray stored = ReadOwnTokenFile(fd);
    ::close(fd);
    // A missing, doubtful or wrong-length file fails before any comparison.
    if (stored.isEmpty() || offered.size() != stored.size()) return false;
    if (sodium_init() < 0) return false;
    // sodium_memcmp takes the same time wherever the bytes differ.
    return sodium_memcmp(offered.constData(), stored.constData(), static_cast<size_t>(stored.size())) == 0;
}

// Removes the file so no one can redeem the token.
void WithdrawLaunchToken()
{
    ::unlink(NativePath().constData());
}
