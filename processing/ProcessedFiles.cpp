#include "processing/ProcessedFiles.h"

#include "platform/files/FileNames.h"
#include "processing/ProcessingDb.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What tells one state of a file from another without reading it: a write
// moves the change time, a replacement brings a new inode.
struct FileIdentity {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileIdentity& o) const
    {
        return path == o.path && device == o.device && inode == o.inode && size == o.size
               && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
               && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<FileIdentity> IdentityOf(const QString& path, int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FileIdentity{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A run fingerprints its file before it starts and again when it commits:
// the second time reads nothing when the file is the same.
struct LastFingerprint {
    FileIdentity identity;
    FileFingerprint fingerprint;
};
std::optional<LastFingerprint> gLast;

// A recordings row is told from a file's row by the prefix of its hash.
const QString kRecordingsPrefix = QStringLiteral("recordings:");

QString Hex(crypto_hash_sha256_state& state)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

// Where the recordings start: past the leading header lines, read as they
// come chunk by chunk.
struct HeaderSkip {
    bool done = false;
    bool atLineStart = true;

    // The offset in the chunk where the recordings begin, or n when the
    // whole chunk is header.
    ssize_t RecordingsStart(const unsigned char* data, ssize_t n)
    {
        for (ssize_t i = 0; i < n; ++i) {
            if (atLineStart && data[i] != '*' && data[i] != '}') {
                done = true;
                return i;
            }
            atLineStart = data[i] == '\n';
        }
        return n;
    }
};

}  // namespace

std::optional<FileFingerprint> FingerprintOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto close = qScopeGuard([fd] { ::close(fd); });
    const std::optional<FileIdentity> before = IdentityOf(path, fd);
    if (!before)
        return std::nullopt;
    if (gLast && gLast->identity == *before)
        return gLast->fingerprint;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    crypto_hash_sha256_state recordings;
    crypto_hash_sha256_init(&recordings);
    HeaderSkip header;
    std::vector<unsigned char> chunk(1 << 20);
    qint64 size = 0;
    qint64 recordingsSize = 0;
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        crypto_hash_sha256_update(&state, chunk.data(), static_cast<unsigned long long>(n));
        const ssize_t start = header.done ? 0 : header.RecordingsStart(chunk.data(), n);
        crypto_hash_sha256_update(&recordings, chunk.data() + start, static_cast<unsigned long long>(n - start));
        size += n;
        recordingsSize += n - start;
    }
    FileFingerprint fingerprint{FileNameOf(path), size, Hex(state), recordingsSize, Hex(recordings)};
    if (recordingsSize == 0)
        fingerprint.recordingsHash.clear();
    // A file that changed while it was read is not remembered.
    const std::optional<FileIdentity> after = IdentityOf(path, fd);
    if (after && *after == *before && after->size == size)
        gLast = LastFingerprint{*after, fingerprint};
    else
        gLast.reset();
    return fingerprint;
}

int IsRecordedAsProcessed(const FileFingerprint& file)
{
    return procdb::Exists(QStringLiteral("SELECT 1 FROM ProcessedFiles WHERE ContentHash = ?1 AND FileSize = ?2 "
                                         "AND FileName = ?3"),
                          {file.hash, file.size, file.name});
}

int AreRecordingsStored(const FileFingerprint& file)
{
    if (file.recordingsHash.isEmpty())
        return 0;
    return procdb::Exists(QStringLiteral("SELECT 1 FROM ProcessedFiles WHERE ContentHash = ?1 AND FileSize = ?2"),
                          {kRecordingsPrefix + file.recordingsHash, file.recordingsSize});
}

bool RecordProcessedFile(const FileFingerprint& file, bool withRecordings)
{
    const QString sql = QStringLiteral("INSERT INTO ProcessedFiles (FileName, FileSize, ContentHash, ProcessedAt) "
                                       "VALUES (?1, ?2, ?3, ?4)");
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    if (!procdb::Run(sql, {file.name, file.size, file.hash, now}))
        return false;
    // The file's name, beside the recordings' size and prefixed hash.
    return !withRecordings || file.recordingsHash.isEmpty()
           || procdb::Run(sql, {file.name, file.recordingsSize, kRecordingsPrefix + file.recordingsHash, now});
}
