#include "processing/ProcessedFiles.h"

#include "platform/files/FileNames.h"
#include "processing/ProcessingDb.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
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
// come chunk by chunk; the header's first bytes are kept.
struct HeaderSkip {
    static constexpr qsizetype kKeptBytes = 4096;
    bool done = false;
    bool atLineStart = true;
    QByteArray header;

    // The offset in the chunk where the recordings begin, or n when the
    // whole chunk is header.
    ssize_t RecordingsStart(const unsigned char* data, ssize_t n)
    {
        ssize_t i = 0;
        for (; i < n; ++i) {
            if (atLineStart && data[i] != '*' && data[i] != '}') {
                done = true;
                break;
            }
            atLineStart = data[i] == '\n';
        }
        const qsizetype room = std::max<qsizetype>(0, kKeptBytes - header.size());
        header.append(reinterpret_cast<const char*>(data), std::min<qsizetype>(i, room));
        return i;
    }
};

// The vehicle text of a download's header (its first lines "*E", "*V",
// "*D", "*T" and "}", as the download writes them); nothing when the header
// is not a download's.
std::optional<QString> DownloadHeaderVehicle(const QByteArray& header)
{
    static const char* const kKinds[] = {"*E", "*V", "*D", "*T", "}"};
    constexpr qsizetype kLines = qsizetype(std::size(kKinds));
    QList<QByteArray> lines;
    for (const QByteArray& line : header.split('\n')) {
        const QByteArray text = line.trimmed();
        if (!text.isEmpty())
            lines << text;
        if (lines.size() == kLines)
            break;
    }
    if (lines.size() < kLines)
        return std::nullopt;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!lines.at(i).startsWith(kKinds[i]))
            return std::nullopt;
    return QString::fromLatin1(lines.at(1).mid(2));
}

// The serial of the unit whose download the file is: the one registered
// for the header's vehicle, or the header's text itself when it names the
// unit instead ("" when there is none). False on failure.
bool UnitSerialOf(const FileFingerprint& file, QString& serial)
{
    bool isNumber = false;
    const qlonglong vehicle = file.headerVehicle.toLongLong(&isNumber);
    if (!isNumber) {
        serial = file.headerVehicle;
        return true;
    }
    db::cStatement* st = nullptr;
    const int r = procdb::First(st, QStringLiteral("SELECT TrackerSerialNumber FROM VehicleInfo WHERE VehicleNumber = ?"),
                                {vehicle});
    serial = r == 1 && !st->ColumnIsNull(0) ? st->ColumnText(0) : QString();
    if (st)
        st->Reset();
    return r >= 0;
}

// The recordings' row: their hash, then the download that stored them ("-"
// for none) and the unit's serial, so the first two find the candidates.
QString RecordingsKey(const QString& recordingsHash, qint64 download, const QString& serial)
{
    return kRecordingsPrefix + recordingsHash + QLatin1Char(':')
           + (download > 0 ? QString::number(download) : QStringLiteral("-")) + QLatin1Char(':') + serial;
}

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
    FileFingerprint fingerprint{FileNameOf(path), size, Hex(state), recordingsSize, Hex(recordings), QString()};
    const std::optional<QString> vehicle = DownloadHeaderVehicle(header.header);
    if (recordingsSize == 0 || !vehicle) {
        fingerprint.recordingsSize = 0;
        fingerprint.recordingsHash.clear();
    } else {
        fingerprint.headerVehicle = *vehicle;
    }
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

int AreRecordingsStored(const FileFingerprint& file, const StoringDownload& pass)
{
    if (file.recordingsHash.isEmpty())
        return 0;
    QString serial;
    if (!UnitSerialOf(file, serial))
        return -1;
    // Every row of these recordings: their keys run from "…hash:" up to
    // (not including) "…hash;".
    const QString from = kRecordingsPrefix + file.recordingsHash + QLatin1Char(':');
    const QString to = kRecordingsPrefix + file.recordingsHash + QLatin1Char(';');
    db::cStatement* st = nullptr;
    int r = procdb::First(st, QStringLiteral("SELECT ContentHash FROM ProcessedFiles WHERE ContentHash >= ?1 "
                                             "AND ContentHash < ?2 AND FileSize = ?3"),
                          {from, to, file.recordingsSize});
    std::vector<qint64> downloads;
    bool withoutDownload = false;
    for (; r == 1; r = st->Step() ? 1 : st->Done() ? 0 : -1) {
        const QString rest = st->ColumnText(0).mid(from.size());
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        if (colon < 0 || rest.mid(colon + 1).compare(serial, Qt::CaseInsensitive) != 0)
            continue;
        bool isNumber = false;
        const qint64 download = rest.left(colon).toLongLong(&isNumber);
        if (isNumber)
            downloads.push_back(download);
        else
            withoutDownload = true;
    }
    if (st)
        st->Reset();
    if (r < 0)
        return -1;
    if (withoutDownload)
        return 1;
    for (const qint64 download : downloads) {
        // The pass's own key: the download that had it is gone (keys are the
        // highest + 1), and another took it.
        if (download == pass.id)
            continue;
        const int exists = procdb::Exists(
            QStringLiteral("SELECT 1 FROM DownloadTrackingTable WHERE DownloadID = ? AND VehicleID = ? "
                           "AND DownloadStartingDate = ? AND DownloadStartingTime = ? AND DownloadStopDate = ? "
                           "AND DownloadStoptime = ?"),
            {download, pass.vehicle, pass.startDate, pass.startTime, pass.stopDate, pass.stopTime});
        if (exists != 0)
            return exists;
    }
    return 0;
}

bool RecordProcessedFile(const FileFingerprint& file, const StoringDownload& download)
{
    const QString sql = QStringLiteral("INSERT INTO ProcessedFiles (FileName, FileSize, ContentHash, ProcessedAt) "
                                       "VALUES (?1, ?2, ?3, ?4)");
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    if (!procdb::Run(sql, {file.name, file.size, file.hash, now}))
        return false;
    if (file.recordingsHash.isEmpty())
        return true;
    // The file's name, beside the recordings' size and key.
    QString serial;
    return UnitSerialOf(file, serial)
           && procdb::Run(sql, {file.name, file.recordingsSize, RecordingsKey(file.recordingsHash, download.id, serial), now});
}
