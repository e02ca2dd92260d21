/*
 * Scans a tracker file through a private work copy, in two passes. InitializeTheFile copies the
 * source to a uniquely named work copy and reads each non-empty line once. That pass counts lines,
 * keeps the unit id text, notes EVM records, checks field counts and builds a table of days with
 * their first and last times. SingleLine then reads the copy again, one line per call, returning
 * its fields, and deletes the copy at end of file. Each error is kept as a number and a text and
 * passed to a handler that may ignore it. ServeEvents is called after every 4 MiB copied or read.
 */
#include "processing/cFileScan.h"

#include "platform/files/FilePaths.h"
#include "processing/TrackerSyntax.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <csignal>

namespace ts = trackersyntax;

namespace {

const QString kInitUnexpected =
    QStringLiteral("Unexpected DOS error in Function: cFileScan.InitializeTheFile");
const QString kInitDeleting =
    QStringLiteral("Deleting File. Error in Procedure:cFileScan.InitializeTheFile");
const QString kInitOpening =
    QStringLiteral("Opening File. Error in Procedure: cFileScan.InitializeTheFile");
const QString kInitReading =
    QStringLiteral("Reading File. Error in Procedure: cFileScan.InitializeTheFile");
const QString kLineUnexpected =
    QStringLiteral("Unexpected DOS error in Function: cFileScan.SingleLine");
// 4 << 20 bytes, that is 4 MiB.
constexpr qint64 kServeEveryBytes = 4 << 20;
const QString kLineClosing = QStringLiteral("Closing File. Error in Procedure: cFileScan.SingleLine");
const QString kLineOpening = QStringLiteral("Opening File. Error in Procedure: cFileScan.SingleLine");
const QString kLineDeleting =
    QStringLiteral("Deleting File. Error in Procedure: cFileScan.SingleLine");
const QString kCloseClosing =
    QStringLiteral("Closing File. Error in Procedure: cFileScan.CloseTheFile");

constexpr long kErrUnexpected = 1000;
constexpr long kErrClosing = 1010;
constexpr long kErrOpening = 1011;
constexpr long kErrDeleting = 1012;
constexpr long kErrFormat = 2701;

// Marks a day row with no time yet. It is also what the Day* getters return for an index out of
// range.
const QByteArray kNoTime("0");

}  // namespace

cFileScan::cFileScan()
{
    ResetDayTable();
}

cFileScan::~cFileScan()
{
    CloseWorkCopy();
    RemoveWorkCopy();
}

void cFileScan::RemoveWorkCopy()
{
    if (!m_workPath.isEmpty() && QFileInfo::exists(m_workPath))
        QFile::remove(m_workPath);
}

void cFileScan::CountServed(qint64 bytes)
{
    m_unserved += bytes;
    // After a call, the count starts again at 0 rather than keeping the remainder: 3 MiB and then
    // 2 MiB serve once, and the next count starts from zero.
    if (m_unserved < kServeEveryBytes)
        return;
    m_unserved = 0;
    if (ServeEvents)
        ServeEvents();
}

// Each run has a work copy of its own, named after its process and made
// exclusively, so that two runs on one database never read each other's.
bool cFileScan::MakeWorkCopy(const QString& source, const QString& folder)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Section 1 of the name, split at '-', is the process id, and section 2 is the host tag.
    // RemoveAbandonedWorkCopies reads both back. QTemporaryFile fills in the "XXXXXX".
    QTemporaryFile out(folder + kWorkFilePrefix + QString::number(QCoreApplication::applicationPid())
                       + QLatin1Char('-') + HostTag() + QStringLiteral("-XXXXXX") + kWorkFileSuffix);
    // The copy must outlive this object. RemoveWorkCopy and EndScan delete it.
    out.setAutoRemove(false);
    if (!out.open())
        return false;
    // The path is known before copying, so the caller's fail path also removes a partly written
    // copy.
    m_workPath = out.fileName();
    QByteArray chunk;
    m_unserved = 0;
    // The copy is made in 64 KiB chunks, and each chunk counts toward ServeEvents.
    while (!(chunk = in.read(1 << 16)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            return false;
        CountServed(chunk.size());
    }
    return in.error() == QFileDevice::NoError && out.flush();
}

// A run that was killed leaves its work copy behind: the copies of
// processes that are gone are removed (the fixed-name copy of earlier
// versions too). False when one of them could not be removed.
bool cFileScan::RemoveAbandonedWorkCopies(const QString& folder)
{
    // An empty folder means the current directory.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    bool removedAll = true;
    const QStringList names = dir.entryList({kWorkFilePrefix + QStringLiteral("*") + kWorkFileSuffix,
                                             QStringLiteral("WORK.TXT")},
                                            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        // The fixed-name WORK.TXT is always removed. Another copy is kept unless its id parses as
        // positive, its host tag is this machine's, and its process is no longer running.
        if (name.compare(QLatin1String("WORK.TXT"), Qt::CaseInsensitive) != 0) {
            // The database folder may be shared: only this machine's
            // processes can be asked whether they still run.
            bool ok = false;
            const qint64 pid = name.section(QLatin1Char('-'), 1, 1).toLongLong(&ok);
            if (!ok || pid <= 0 || name.section(QLatin1Char('-'), 2, 2) != HostTag() || ProcessIsAlive(pid))
                continue;
        }
        if (!QFile::remove(dir.filePath(name)))
            removedAll = false;
    }
    return removedAll;
}

QString cFileScan::HostTag()
{
    QString tag = QSysInfo::machineHostName();
    for (QChar& c : tag)
        if (!c.isLetterOrNumber() || c.unicode() > 127)
            c = QLatin1Char('_');
    return tag.isEmpty() ? QStringLiteral("host") : tag;
}

bool cFileScan::ProcessIsAlive(qint64 pid)
{
    // Signal 0 only tests the process. EPERM means it exists but belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void cFileScan::SetScanErrorHandler(ScanErrorHandler handler)
{
    m_onScanError = std::move(handler);
}

void cFileScan::RecordError(long number, const QString& text)
{
    m_errorNumber = number;
    m_errorText = text;
}

bool cFileScan::RaiseScanError()
{
    bool ignoreError = false;
    if (m_onScanError)
        m_onScanError(m_errorNumber, m_errorText, ignoreError);
    // True when the error stands, that is, when the handler did not ignore it.
    return !ignoreError;
}

void cFileScan::ResetDayTable()
{
    m_days.clear();
    m_dayIndex.clear();
    m_lastDayRow = -1;
    DayCount = 0;
}

void cFileScan::CloseWorkCopy()
{
    if (m_work) {
        m_work->close();
        m_work.reset();
    }
    m_open = false;
}

bool cFileScan::InitializeTheFile(const QString& source, const QString& workFolder)
{
    HasEvmRecords = false;
    m_failed = false;
    m_finished = false;
    // The folder keeps its own case: upper-casing a path would miss the
    // folder on a case-sensitive file system.
    QString folder = NormaliseFolder(workFolder.trimmed());
    // A trailing slash is added so the folder can be joined directly with file names.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    CloseWorkCopy();
    // A copy left by an earlier call is closed and deleted first.
    RemoveWorkCopy();
    m_workPath.clear();
    m_errorNumber = 0;
    m_errorText.clear();

    const auto fail = [this]() {
        // A step that recorded no error of its own is reported as the generic unexpected error.
        if (m_errorNumber == 0)
            RecordError(kErrUnexpected, kInitUnexpected);
        CloseWorkCopy();
        RemoveWorkCopy();
        m_failed = true;
        RaiseScanError();
        return false;
    };

    // Copies that could not be removed are reported, but the run goes on. The number is reset so a
    // later failure is not reported under this error.
    if (!RemoveAbandonedWorkCopies(folder)) {
        RecordError(kErrDeleting, kInitDeleting);
        RaiseScanError();
        m_errorNumber = 0;
    }
    if (!MakeWorkCopy(source, folder))
        return fail();
    // A copy that vanished right after copying is a failure, not an empty file.
    if (!QFileInfo::exists(m_workPath))
        return fail();

    // Each step records its error before it runs, so fail reports the step that was under way.
    RecordError(kErrOpening, kInitOpening);
    m_work = std::make_unique<QFile>(m_workPath);
    if (!m_work->open(QIODevice::ReadOnly))
        return fail();
    ResetDayTable();
    FileIsValid = true;
    LineCount = 0;

    QByteArray raw;
    m_unserved = 0;
    for (;;) {
        RecordError(kErrOpening, kInitReading);
        if (!ts::ReadLine(*m_work, raw)) {
            if (m_work->error() != QFileDevice::NoError)
                return fail();
            break;
        }
        CountServed(raw.size());
        const QByteArrayView line = ts::TrimmedLine(raw);
        if (line.isEmpty())
            continue;
        ++LineCount;
        const char kind = line[0];
        // The last version or serial-or-version line in the file wins.
        if (kind == ts::kVersionChar || kind == ts::kSerialOrVersionChar)
            UnitIdText = QString::fromLatin1(line.sliced(1));
        else if (kind == ts::kEvmChar)
            HasEvmRecords = true;
        CheckLine(line);
    }

    // Returns true even when FileIsValid went false. Format errors are only recorded here, never
    // raised.
    RecordError(kErrClosing, kLineClosing);
    CloseWorkCopy();
    return true;
}

void cFileScan::CheckLine(QByteArrayView line)
{
    const ts::FieldList fields(line);
    const QByteArrayView field0 = ts::TrimmedLine(fields[0]);
    // A line whose first field has no rule is not checked and adds no day.
    const ts::ScanCountRule* rule = ts::ScanRuleFor(field0);
    if (!rule)
        return;
    // A wrong field count marks the file invalid and records the rule's error, but the scan goes
    // on.
    if (fields.size() != rule->requiredCount) {
        FileIsValid = false;
        RecordError(rule->errorNumber, QString::fromLatin1(rule->errorText));
        return;
    }
    if (rule->onlyWithFix) {
        // EVM rows that the scanner sees without a fix add no day.
        if (!ts::ScannerSeesFix(fields[ts::evm::kGpsStatus]))
            return;
    }
    AddToDayTable(ts::TrimmedLine(fields[rule->dateField]), ts::TrimmedLine(fields[rule->timeField]));
}

void cFileScan::AddToDayTable(QByteArrayView date, QByteArrayView time)
{
    if (!ts::HasRecordValueLength(date.size())) {
        FileIsValid = false;
        RecordError(kErrFormat, QStringLiteral("Invalid Date Format:") + QString::fromLatin1(date));
        return;
    }
    // Lines of one day follow each other, so the row of the previous line
    // is nearly always the one wanted.
    int row = m_lastDayRow;
    // The row of the previous line is tried first. The hash index is used only when the date
    // changes.
    if (row < 0 || m_days[row].date != date) {
        const QByteArray key = date.toByteArray();
        const auto found = m_dayIndex.constFind(key);
        if (found != m_dayIndex.cend()) {
            row = found.value();
        } else {
            // A new day's times start as kNoTime.
            m_days.push_back(DayRow{key, kNoTime, kNoTime});
            row = int(m_days.size()) - 1;
            m_dayIndex.insert(key, row);
            ++DayCount;
        }
        m_lastDayRow = row;
    }
    if (ts::HasRecordValueLength(time.size())) {
        DayRow& day = m_days[row];
        if (day.firstTime == kNoTime)
            day.firstTime = time.toByteArray();
        if (day.lastTime != time)
            day.lastTime = time.toByteArray();
    } else {
        // A bad time keeps the day row, which was already added.
        FileIsValid = false;
        RecordError(kErrFormat, QStringLiteral("Invalid Time Format:") + QString::fromLatin1(time));
    }
}

void cFileScan::EndScan(QStringList& fields)
{
    RecordError(kErrClosing, kLineClosing);
    CloseWorkCopy();
    m_finished = true;
    // The list is replaced by a single kEndOfFile entry.
    fields = QStringList{kEndOfFile};
    if (QFileInfo::exists(m_workPath)) {
        RecordError(kErrDeleting, kLineDeleting);
        // Only a failed deletion is passed to the handler.
        if (!QFile::remove(m_workPath))
            RaiseScanError();
    }
}

void cFileScan::SingleLine(QStringList& fields)
{
    RecordError(kErrUnexpected, kLineUnexpected);
    // AbortScan, set by the caller or by fail, ends the scan at this call.
    if (AbortScan) {
        EndScan(fields);
        return;
    }
    // A failure reads as an empty line (never as the previous line again)
    // and the scan ends at the next call. A handler that ignores the error
    // cannot make an unreadable copy readable: the scan ends at once rather
    // than answer "Skip Line" for ever.
    const auto fail = [this, &fields]() {
        m_failed = true;
        if (RaiseScanError()) {
            fields = QStringList{kSkipLine};
            AbortScan = true;
        } else {
            EndScan(fields);
        }
    };
    // InitializeTheFile closed the copy, so the first call reopens it. After EndScan or
    // CloseTheFile, m_finished stops any reopening.
    if (!m_open && !m_finished) {
        RecordError(kErrOpening, kLineOpening);
        m_work = std::make_unique<QFile>(m_workPath);
        if (!m_work->open(QIODevice::ReadOnly)) {
            m_work.reset();
            fail();
            return;
        }
        m_open = true;
    }
    if (!m_open) {
        EndScan(fields);
        return;
    }
    if (!ts::ReadLine(*m_work, m_line)) {
        if (m_work->error() != QFileDevice::NoError) {
            fail();
            return;
        }
        EndScan(fields);
        return;
    }
    const QByteArrayView line = ts::TrimmedLine(m_line);
    if (line.isEmpty()) {
        fields = QStringList{kSkipLine};
        return;
    }
    // The caller passes the same list for every line: its strings are
    // overwritten in place, which spares an allocation per field.
    const int count = ts::CountFields(line);
    // fields[0] holds the count, and fields 1 to count hold the fields.
    fields.resize(count + 1);
    fields[0].setNum(count);
    qsizetype start = 0;
    for (int i = 0; i < count; ++i) {
        qsizetype end = line.indexOf(ts::kFieldSeparator, start);
        // The last field runs to the end of the line.
        if (end < 0)
            end = line.size();
        const QByteArrayView part = line.sliced(start, end - start);
        start = end + 1;
        // A GPS time whose leading zero was dropped gets it back.
        const qsizetype pad =
            (i == ts::gps::kTime && line[0] == ts::kGpsChar && ts::LostLeadingZero(part.size())) ? 1 : 0;
        QString& field = fields[i + 1];
        field.resize(part.size() + pad);
        QChar* out = field.data();
        if (pad)
            *out++ = QLatin1Char('0');
        for (const char c : part)
            *out++ = QChar(uchar(c));
    }
}

void cFileScan::CloseTheFile()
{
    // Only closes the copy. It is deleted by EndScan, the next InitializeTheFile or the
    // destructor.
    if (m_open) {
        RecordError(kErrClosing, kCloseClosing);
        CloseWorkCopy();
    }
    m_finished = true;
}

QString cFileScan::DayValue(int i) const
{
    // The index is 1-based, from 1 to the number of days. Any other value gives "0".
    if (i < 1 || i > int(m_days.size()))
        return QString::fromLatin1(kNoTime);
    return QString::fromLatin1(m_days[i - 1].date);
}

QString cFileScan::DayTimeStart(int i) const
{
    if (i < 1 || i > int(m_days.size()))
        return QString::fromLatin1(kNoTime);
    return QString::fromLatin1(m_days[i - 1].firstTime);
}

QString cFileScan::DayTimeEnd(int i) const
{
    if (i < 1 || i > int(m_days.size()))
        return QString::fromLatin1(kNoTime);
    return QString::fromLatin1(m_days[i - 1].lastTime);
}
