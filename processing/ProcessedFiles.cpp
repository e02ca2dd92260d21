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
#include <limits>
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

FileIdentity IdentityOfStat(const QString& path, const struct stat& st)
{
    return FileIdentity{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

std::optional<FileIdentity> IdentityOf(const QString& path, int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return IdentityOfStat(path, st);
}

std::optional<FileIdentity> IdentityOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return IdentityOfStat(path, st);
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
// A copy of a download's recordings that waits to be stored.
const QString kCopyPrefix = QStringLiteral("copy:");
// The same once the copy no longer waits: kept, as it names the unit that
// sent the recordings.
const QString kSentPrefix = QStringLiteral("sent:");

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
    qint64 lines = 0;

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
            if (atLineStart)
                ++lines;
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

// The serial registered for the header's vehicle, or the header's text
// itself when it names the unit instead ("" when there is none). False on
// failure.
bool RegisteredSerialOf(const FileFingerprint& file, QString& serial)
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

// The download a row names: "-" for none (data records alone), its key
// alone (rows of earlier versions), or its key with what tells it from a
// later download given the same key (a purge frees keys).
struct NamedDownload {
    enum Kind { None, KeyOnly, Whole } kind = None;
    StoringDownload download;
};

QString DownloadText(const StoringDownload& d)
{
    if (d.id <= 0)
        return QStringLiteral("-");
    QStringList parts;
    for (const qint64 v : {d.id, d.vehicle, d.startDate, d.startTime, d.stopDate, d.stopTime})
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

std::optional<NamedDownload> ParseDownload(QStringView text)
{
    if (text == u"-")
        return NamedDownload{};
    const QList<QStringView> parts = text.split(QLatin1Char(','));
    if (parts.size() != 1 && parts.size() != 6)
        return std::nullopt;
    qint64 v[6] = {-1, -1, -1, -1, -1, -1};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        v[i] = parts.at(i).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return NamedDownload{parts.size() == 1 ? NamedDownload::KeyOnly : NamedDownload::Whole,
                         StoringDownload{v[0], v[1], v[2], v[3], v[4], v[5]}};
}

// 1 when the row of that download is on file as it was stored, 0 when not,
// -1 on failure.
int IsOnFile(const StoringDownload& d)
{
    return procdb::Exists(
        QStringLiteral("SELECT 1 FROM DownloadTrackingTable WHERE DownloadID = ? AND VehicleID = ? "
                       "AND DownloadStartingDate = ? AND DownloadStartingTime = ? AND DownloadStopDate = ? "
                       "AND DownloadStoptime = ?"),
        {d.id, d.vehicle, d.startDate, d.startTime, d.stopDate, d.stopTime});
}

struct RecordRow {
    QString name;
    qint64 size = 0;
    QString key;
};

// The rows whose key begins with prefix (which ends in ":") and whose
// size lies in [minSize, maxSize]; false on failure.
constexpr qint64 kAnySize = std::numeric_limits<qint64>::max();
bool RowsBeginningWith(const QString& prefix, std::vector<RecordRow>& rows, qint64 minSize = 0,
                       qint64 maxSize = kAnySize)
{
    const QString to = prefix.chopped(1) + QLatin1Char(';');
    db::cStatement* st = nullptr;
    int r = procdb::First(st, QStringLiteral("SELECT FileName, FileSize, ContentHash FROM ProcessedFiles "
                                             "WHERE ContentHash >= ?1 AND ContentHash < ?2 AND FileSize BETWEEN ?3 AND ?4"),
                          {prefix, to, minSize, maxSize});
    for (; r == 1; r = st->Step() ? 1 : st->Done() ? 0 : -1)
        rows.push_back(RecordRow{st->ColumnText(0), st->ColumnInt64(1), st->ColumnText(2)});
    if (st)
        st->Reset();
    return r >= 0;
}

// A row of recordings ("recordings:", their hash, ":", the download that
// stored them, ":" and the unit's serial number) or of a waiting copy of
// them ("copy:", their hash, ":" and the serial number).
struct UnitRecordings {
    QString hash;
    NamedDownload download;
    QString serial;
};

std::optional<UnitRecordings> ParseUnitRecordings(const QString& key, const QString& prefix, bool withDownload)
{
    if (!key.startsWith(prefix))
        return std::nullopt;
    const QStringView rest = QStringView(key).mid(prefix.size());
    const qsizetype hashEnd = rest.indexOf(QLatin1Char(':'));
    if (hashEnd < 0)
        return std::nullopt;
    UnitRecordings row;
    row.hash = rest.left(hashEnd).toString();
    QStringView tail = rest.mid(hashEnd + 1);
    if (withDownload) {
        const qsizetype downloadEnd = tail.indexOf(QLatin1Char(':'));
        if (downloadEnd < 0)
            return std::nullopt;
        const std::optional<NamedDownload> download = ParseDownload(tail.left(downloadEnd));
        if (!download)
            return std::nullopt;
        row.download = *download;
        tail = tail.mid(downloadEnd + 1);
    }
    row.serial = tail.toString();
    return row;
}

// The serial of the unit whose download the file is. The download that
// made a copy of these recordings knew the unit and recorded it with the
// copy: that one, as the header's vehicle may show another unit since (its
// serial edited, or the unit swapped), unless the vehicle's is among them
// (two units may send the same bytes). Else the registered one. False on
// failure.
bool UnitSerialOf(const FileFingerprint& file, QString& serial)
{
    if (!RegisteredSerialOf(file, serial))
        return false;
    if (file.recordingsHash.isEmpty())
        return true;
    std::vector<RecordRow> rows;
    for (const QString& prefix : {kCopyPrefix, kSentPrefix})
        if (!RowsBeginningWith(prefix + file.recordingsHash + QLatin1Char(':'), rows, file.recordingsSize,
                               file.recordingsSize))
            return false;
    QStringList sentBy;
    for (const RecordRow& row : rows) {
        const QString kind = row.key.startsWith(kCopyPrefix) ? kCopyPrefix : kSentPrefix;
        if (const std::optional<UnitRecordings> parsed = ParseUnitRecordings(row.key, kind, false))
            sentBy << parsed->serial;
    }
    if (!sentBy.isEmpty() && !sentBy.contains(serial, Qt::CaseInsensitive))
        serial = sentBy.first();
    return true;
}

// The rows of a prefix that belong to the unit.
bool UnitRows(const QString& prefix, const QString& serial, bool withDownload,
              std::vector<std::pair<RecordRow, UnitRecordings>>& found, qint64 minSize = 0, qint64 maxSize = kAnySize)
{
    std::vector<RecordRow> rows;
    if (!RowsBeginningWith(prefix, rows, minSize, maxSize))
        return false;
    const QString kind = prefix.left(prefix.indexOf(QLatin1Char(':')) + 1);
    for (const RecordRow& row : rows) {
        const std::optional<UnitRecordings> parsed = ParseUnitRecordings(row.key, kind, withDownload);
        if (parsed && parsed->serial.compare(serial, Qt::CaseInsensitive) == 0)
            found.emplace_back(row, *parsed);
    }
    return true;
}

// A waiting copy's row once its recordings are stored (or deleted as
// stored): it waits no more, and still names the unit that sent them.
bool CopyNoLongerWaits(const RecordRow& row, const UnitRecordings& copy)
{
    return procdb::Run(QStringLiteral("UPDATE ProcessedFiles SET ContentHash = ?1 WHERE ContentHash = ?2 AND FileSize = ?3"),
                       {kSentPrefix + copy.hash + QLatin1Char(':') + copy.serial, row.key, row.size});
}

// The rows of a prefix that belong to the unit of a download's file: 1,
// 0 when the file carries no recordings, -1 on failure.
int RowsOfItsUnit(const FileFingerprint& file, const QString& prefix, bool withDownload, qint64 minSize, qint64 maxSize,
                  std::vector<std::pair<RecordRow, UnitRecordings>>& rows)
{
    if (file.recordingsHash.isEmpty())
        return 0;
    QString serial;
    if (!UnitSerialOf(file, serial) || !UnitRows(prefix, serial, withDownload, rows, minSize, maxSize))
        return -1;
    return 1;
}

QString RecordingsKey(const QString& recordingsHash, const StoringDownload& download, const QString& serial)
{
    return kRecordingsPrefix + recordingsHash + QLatin1Char(':') + DownloadText(download) + QLatin1Char(':') + serial;
}

QString CopyKey(const QString& recordingsHash, const QString& serial)
{
    return kCopyPrefix + recordingsHash + QLatin1Char(':') + serial;
}

// The first bytes of a file's recordings: their hash, their lines, and
// whether they end a line.
struct Beginning {
    qint64 size = 0;
    QString hash;
    qint64 lines = 0;
    bool endsLine = false;
};

// The beginnings of these sizes (a size past the end has none), read in
// one pass from offset, where the recordings start; nothing when the file
// cannot be read.
std::optional<std::vector<Beginning>> BeginningsOf(const QString& path, qint64 offset, std::vector<qint64> sizes)
{
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    std::vector<Beginning> found;
    if (sizes.empty())
        return found;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto close = qScopeGuard([fd] { ::close(fd); });
    if (::lseek(fd, offset, SEEK_SET) != offset)
        return std::nullopt;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<unsigned char> chunk(1 << 20);
    qint64 done = 0;
    qint64 lines = 0;
    unsigned char last = 0;
    auto next = sizes.begin();
    // Sizes are above 0 and each is reached after the one before: take > 0.
    while (next != sizes.end()) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        // Up to each size that ends in this chunk, then the rest of it.
        for (ssize_t at = 0; at < n && next != sizes.end();) {
            const qint64 stop = std::min<qint64>(*next, done + (n - at));
            const ssize_t take = static_cast<ssize_t>(stop - done);
            crypto_hash_sha256_update(&state, chunk.data() + at, static_cast<unsigned long long>(take));
            lines += std::count(chunk.data() + at, chunk.data() + at + take, '\n');
            last = chunk[at + take - 1];
            at += take;
            done = stop;
            if (done == *next) {
                crypto_hash_sha256_state copy = state;
                found.push_back(Beginning{done, Hex(copy), lines, last == '\n'});
                ++next;
            }
        }
    }
    return found;
}

// What IsRecordedAsProcessed tells; gone: the file is recorded, and each
// download that stored it is gone.
int FileRecordState(const FileFingerprint& file, bool& gone)
{
    gone = false;
    // "hash" alone (rows of earlier versions) or "hash:" and the download.
    std::vector<RecordRow> rows;
    if (!RowsBeginningWith(file.hash + QLatin1Char(':'), rows, file.size, file.size))
        return -1;
    const int old = procdb::Exists(QStringLiteral("SELECT 1 FROM ProcessedFiles WHERE ContentHash = ?1 "
                                                  "AND FileSize = ?2 AND FileName = ?3"),
                                   {file.hash, file.size, file.name});
    if (old != 0)
        return old;
    for (const RecordRow& row : rows) {
        if (row.name.compare(file.name, Qt::CaseInsensitive) != 0)
            continue;
        // No download row (data records alone, which nothing deletes), or
        // a form this version does not know: stored, as before.
        const std::optional<NamedDownload> download = ParseDownload(QStringView(row.key).mid(file.hash.size() + 1));
        if (!download || download->kind != NamedDownload::Whole)
            return 1;
        const int onFile = IsOnFile(download->download);
        if (onFile != 0)
            return onFile;
        gone = true;
    }
    return 0;
}

}  // namespace

std::optional<FileFingerprint> FingerprintOf(const QString& path, const std::function<void()>& serveEvents)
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
    qint64 unserved = 0;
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
        unserved += n;
        if (serveEvents && unserved >= (4 << 20)) {
            unserved = 0;
            serveEvents();
        }
    }
    FileFingerprint fingerprint{FileNameOf(path), size, Hex(state), recordingsSize, Hex(recordings), QString(),
                                size - recordingsSize, header.lines};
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

int MoveKeepingFingerprint(const QString& from, const QString& to, const std::function<int()>& move)
{
    const std::optional<FileIdentity> before = gLast ? IdentityOf(from) : std::nullopt;
    const bool known = before && gLast->identity == *before;
    const int e = move();
    if (e != 0 || !known)
        return e;
    // A rename moves the change time alone; a copy is another inode, and a
    // write on the way moves the modification time.
    const std::optional<FileIdentity> after = IdentityOf(to);
    if (after && after->device == before->device && after->inode == before->inode && after->size == before->size
        && after->modified.tv_sec == before->modified.tv_sec && after->modified.tv_nsec == before->modified.tv_nsec) {
        gLast->identity = *after;
        gLast->fingerprint.name = FileNameOf(to);
    } else {
        gLast.reset();
    }
    return e;
}

int IsRecordedAsProcessed(const FileFingerprint& file)
{
    bool gone = false;
    return FileRecordState(file, gone);
}

int AreRecordingsStored(const FileFingerprint& file, const StoringDownload& pass)
{
    std::vector<std::pair<RecordRow, UnitRecordings>> rows;
    const int found = RowsOfItsUnit(file, kRecordingsPrefix + file.recordingsHash + QLatin1Char(':'), true,
                                    file.recordingsSize, file.recordingsSize, rows);
    if (found <= 0)
        return found;
    for (const auto& entry : rows) {
        const NamedDownload& stored = entry.second.download;
        if (stored.kind == NamedDownload::None)
            return 1;
        // The pass's own key: the download that had it is gone (keys are the
        // highest + 1), and another took it.
        if (stored.download.id == pass.id)
            continue;
        // Rows of earlier versions name the key alone: the same recordings
        // give the same download.
        StoringDownload asked = stored.download;
        if (stored.kind == NamedDownload::KeyOnly)
            asked = StoringDownload{stored.download.id, pass.vehicle, pass.startDate,
                                    pass.startTime,     pass.stopDate, pass.stopTime};
        const int onFile = IsOnFile(asked);
        if (onFile != 0)
            return onFile;
    }
    return 0;
}

int FindStoredBeginning(const QString& path, const FileFingerprint& file, StoredBeginning& found)
{
    found = StoredBeginning{};
    bool gone = false;
    const int recorded = FileRecordState(file, gone);
    if (recorded < 0)
        return -1;
    if (recorded == 1) {
        found.wholeFile = true;
        found.dataRecords = StoredLines::All();
        return 1;
    }
    if (gone)
        found.dataRecords = StoredLines::All();
    std::vector<std::pair<RecordRow, UnitRecordings>> rows;
    const int got = RowsOfItsUnit(file, kRecordingsPrefix, true, 1, file.recordingsSize, rows);
    if (got < 0)
        return -1;
    // Rows of earlier versions cannot tell their download from a later one
    // of the same key: only the same recordings count for them, as the
    // check at the end of the pass reads them.
    std::vector<std::pair<RecordRow, UnitRecordings>> shorter;
    std::vector<qint64> sizes;
    for (const auto& entry : rows) {
        if (entry.first.size == file.recordingsSize) {
            if (entry.second.hash == file.recordingsHash)
                found.dataRecords = StoredLines::All();
        } else if (entry.second.download.kind != NamedDownload::KeyOnly) {
            shorter.push_back(entry);
            sizes.push_back(entry.first.size);
        }
    }
    const std::optional<std::vector<Beginning>> beginnings = BeginningsOf(path, file.headerSize, sizes);
    if (!beginnings)
        return -1;
    for (auto b = beginnings->rbegin(); b != beginnings->rend(); ++b) {
        if (!b->endsLine)
            continue;
        for (const auto& [row, recordings] : shorter) {
            if (row.size != b->size || recordings.hash != b->hash)
                continue;
            const StoredLines lines{file.headerLines + 1, b->lines};
            if (found.dataRecords.count == 0)
                found.dataRecords = lines;
            const int onFile = recordings.download.kind == NamedDownload::None ? 1 : IsOnFile(recordings.download.download);
            if (onFile < 0)
                return -1;
            if (onFile == 1) {
                found.rows = lines;
                return 1;
            }
        }
    }
    return found.dataRecords.count > 0 ? 1 : 0;
}

bool RecordProcessedFile(const QString& path, const FileFingerprint& file, const StoringDownload& download)
{
    const QString sql = QStringLiteral("INSERT INTO ProcessedFiles (FileName, FileSize, ContentHash, ProcessedAt) "
                                       "VALUES (?1, ?2, ?3, ?4)");
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    if (!procdb::Run(sql, {file.name, file.size, file.hash + QLatin1Char(':') + DownloadText(download), now}))
        return false;
    if (file.recordingsHash.isEmpty())
        return true;
    // The file's name, beside the recordings' size and key.
    QString serial;
    if (!UnitSerialOf(file, serial)
        || !procdb::Run(sql, {file.name, file.recordingsSize, RecordingsKey(file.recordingsHash, download, serial), now}))
        return false;
    // Copies of earlier transfers of the unit: their own recordings are
    // stored now, and so are those this transfer begins with.
    std::vector<std::pair<RecordRow, UnitRecordings>> copies;
    if (!UnitRows(kCopyPrefix, serial, false, copies, 1, file.recordingsSize))
        return false;
    std::vector<qint64> sizes;
    for (const auto& entry : copies)
        if (entry.first.size < file.recordingsSize)
            sizes.push_back(entry.first.size);
    const std::optional<std::vector<Beginning>> beginnings = BeginningsOf(path, file.headerSize, sizes);
    if (!beginnings)
        return false;
    for (const auto& [row, copy] : copies) {
        const bool same = row.size == file.recordingsSize && copy.hash == file.recordingsHash;
        const auto begins = std::find_if(beginnings->begin(), beginnings->end(), [&](const Beginning& b) {
            return b.size == row.size && b.hash == copy.hash && b.endsLine;
        });
        if (!same && begins == beginnings->end())
            continue;
        if (!same && !procdb::Run(sql, {row.name, row.size, RecordingsKey(copy.hash, download, serial), now}))
            return false;
        if (!CopyNoLongerWaits(row, copy))
            return false;
    }
    return true;
}

bool ForgetDownloadCopy(const FileFingerprint& file)
{
    std::vector<std::pair<RecordRow, UnitRecordings>> copies;
    if (RowsOfItsUnit(file, kCopyPrefix + file.recordingsHash + QLatin1Char(':'), false, file.recordingsSize,
                      file.recordingsSize, copies)
        < 0)
        return false;
    for (const auto& [row, copy] : copies)
        if (!CopyNoLongerWaits(row, copy))
            return false;
    return true;
}

bool RecordDownloadCopy(const QString& path, const QString& serial, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const std::optional<FileFingerprint> file = FingerprintOf(path);
    if (!file)
        return fail(QStringLiteral("The file could not be read."));
    if (file->recordingsHash.isEmpty())
        return true;
    db::cDatabase* d = procdb::Db();
    if (!d)
        return fail(QStringLiteral("The database is not open."));
    const QString key = CopyKey(file->recordingsHash, serial);
    // On disk before the copy is handed on: a cut-off run leaves both. Not
    // inside another's transaction, whose commit is not this one's.
    db::cSyncedCommits synced(*d);
    if (!synced.Active())
        return fail(QStringLiteral("The connection is inside another transaction."));
    db::cTransaction tx(*d);
    if (!tx.Active())
        return fail(d->LastErrorText());
    const int known = procdb::Exists(QStringLiteral("SELECT 1 FROM ProcessedFiles WHERE ContentHash = ?1 AND FileSize = ?2"),
                                     {key, file->recordingsSize});
    const bool ok = known == 1
                    || (known == 0
                        && procdb::Run(QStringLiteral("INSERT INTO ProcessedFiles (FileName, FileSize, ContentHash, "
                                                      "ProcessedAt) VALUES (?1, ?2, ?3, ?4)"),
                                       {file->name, file->recordingsSize, key,
                                        QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}));
    procdb::ResetStatements();
    if (!ok)
        return fail(procdb::LastErrorText());
    return tx.Commit() || fail(d->LastErrorText());
}
