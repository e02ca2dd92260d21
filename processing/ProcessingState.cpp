/*
 * Holds the global state of one file's processing pass: the current and previous GPS point, the
 * record buffers being filled, the file header, the download ids, the fields of the line being
 * handled, and the result code with its flags. The reset functions put groups of this state back
 * to their "nothing yet" values. `ResetProcessingState` clears everything a file sets, while
 * `ForgetRecordsTakenBack` clears only the ids and flags that point at written rows.
 * `LoadLineFields` turns one scanned field list into `gLineFields`, and `FailureNoteText` turns a
 * result code into its message.
 */
#include "processing/ProcessingState.h"

#include "processing/TrackWriters.h"

#include <algorithm>

GpsPoint gGpsPoint;
GpsPoint gPreviousPoint;
EvmReading gEvmReading;
JobTimeRecord gJobTime;
InventoryRecord gInventory;
MarkRecord gMark;
FileHeader gFileHeader;
DownloadInfo gDownload;
LineFields gLineFields;

QString gsProcessFileName;
QString gsProcessFolder;
bool gbProcessingRun = false;
long glResultCode = 0;
QString gsResultCode = QStringLiteral("0");
bool gbKillFile = false;
QString gsProcessMessage;
int giEvmFile = 0;
bool gbWriteDownloadRow = false;
bool gbHasCoordinates = false;
bool gbHasDataRecords = false;
bool gbDataRecordStoredBefore = false;
QString gsFileUnitSerial;
long glCurrentTrackID = -1;
long glFirstTrackID = -1;
bool gbDownloadRowPending = true;
bool gbProcessErrorLogged = false;
QString gsLastWriteFailFile;

long glHeaderDate = -1;
long glHeaderTime = -1;
bool gbPowerOnPending = false;
int giUnknownLineCount = 0;
QString gsLastPointDate;
bool gbEvmDateErrorLogged = false;

// An index out of range returns a reference to a static empty string, so callers can ask for any
// field number without checking `FieldCount`.
const QString& LineFields::Field(int n) const
{
    static const QString empty;
    if (n < 0 || n >= static_cast<int>(Fields.size()))
        return empty;
    return Fields[static_cast<size_t>(n)].FieldText;
}

void ResetPreviousPoint()
{
    gPreviousPoint = GpsPoint{};
    gPreviousPoint.PowerOnOFF.clear();
    gPreviousPoint.TrackStartStop.clear();
}

void ResetLineFields()
{
    // Count -1 and the text "-1" mark that no line is loaded, which is distinct from the count 0
    // that `LoadLineFields` sets for a line without fields.
    gLineFields.FieldCount = -1;
    gLineFields.RecordType = QStringLiteral("-1");
    gLineFields.RecordText = QStringLiteral("-1");
    gLineFields.Fields.clear();
}

void ResetDownloadIds()
{
    gDownload = DownloadInfo{};
}

void ResetFileHeader()
{
    gFileHeader = FileHeader{};
}

void ResetEvmReading(EvmReading& reading)
{
    reading.TrackID = -1;
    // The download id is only overwritten when a download is known. With `DownloadID` -1 the
    // reading keeps whatever id it held.
    if (gDownload.DownloadID > -1)
        reading.DownloadID = gDownload.DownloadID;
    reading.Longitude = -1.0;
    reading.Latitude = -1.0;
    reading.Velocity = -1.0;
    reading.RCVDate.clear();
    reading.RCVTime.clear();
    reading.GPSStatus.clear();
    reading.PortNum = -1;
    reading.PortByte = -1;
    reading.NumPort = -1;
}

void ResetJobTimeRecord(JobTimeRecord& record)
{
    record.EmployeeNumber = -1;
    record.CustomerNumber = -1;
    record.OdometerReading = -1;
    record.IsJobInRecord = false;
    record.IsTimeInRecord = false;
    record.IsJobOutRecord = false;
    record.IsTimeOutRecord = false;
    record.Date.clear();
    record.Time.clear();
}

void ResetTrackingParameters()
{
    gTrackingParameters = TrackingParameters{};
}

namespace {

// Copies the text into to's own buffer: the scanner hands over the same
// strings for every line and refills them in place, which a shared copy
// here would force to reallocate line after line.
void CopyText(QString& to, QStringView from)
{
    to.resize(from.size());
    std::copy(from.begin(), from.end(), to.data());
}

}  // namespace

void LoadLineFields(const QStringList& fields)
{
    // Field 0 carries the count and is clamped to the fields actually present. For example,
    // {"5","Vab","c"} gives a count of 2, and a negative or non-numeric count gives 0.
    long count = fields.isEmpty() ? 0 : fields.at(0).toLong();
    if (count < 0)
        count = 0;
    if (count > fields.size() - 1)
        count = fields.size() - 1;
    gLineFields.FieldCount = count;
    gLineFields.Fields.resize(static_cast<size_t>(count));
    for (long i = 1; i <= count; ++i) {
        LineField& f = gLineFields.Fields[static_cast<size_t>(i - 1)];
        f.FieldNumber = i;
        CopyText(f.FieldText, fields.at(i));
    }
    // The record type is the first character of field 1 and the record text is the rest: "Vab"
    // gives "V" and "ab". Both are empty when there are no fields.
    const QStringView first = count > 0 ? QStringView(fields.at(1)) : QStringView();
    CopyText(gLineFields.RecordType, first.left(1));
    CopyText(gLineFields.RecordText, first.size() > 1 ? first.mid(1) : QStringView());
}

void ResetProcessingState()
{
    // Clears every per-file flag, id and result before a file is processed. The file name, folder,
    // EVM file number, header fields and the unknown-line count are left as they are.
    ForgetNewTracks();
    ResetPreviousPoint();
    ResetLineFields();
    gbKillFile = false;
    ResetDownloadIds();
    glCurrentTrackID = -1;
    gbWriteDownloadRow = false;
    gsFileUnitSerial.clear();
    gsProcessMessage.clear();
    glFirstTrackID = -1;
    gbHasCoordinates = false;
    gbHasDataRecords = false;
    gbDataRecordStoredBefore = false;
    gbDownloadRowPending = true;
    glResultCode = 0;
    gbProcessErrorLogged = false;
    gsResultCode = QStringLiteral("0");
}

void ForgetRecordsTakenBack()
{
    // Drops only what points at rows no longer written: download id and dates, track ids, and the
    // coordinate/data/download-row flags. The result code, kill flag, unit serial, line fields and
    // previous point are kept.
    ForgetNewTracks();
    gDownload.DownloadID = -1;
    gDownload.DownloadStartingDate = -1;
    gDownload.DownloadStartingTime = -1;
    gDownload.DownloadStopDate = -1;
    gDownload.DownloadStoptime = -1;
    glCurrentTrackID = -1;
    glFirstTrackID = -1;
    gbWriteDownloadRow = false;
    gbHasCoordinates = false;
    gbHasDataRecords = false;
    gbDownloadRowPending = true;
}

bool SetProcessingResult(long code, const QString& codeText, bool killFile)
{
    glResultCode = code;
    gsResultCode = codeText;
    gbKillFile = killFile;
    // Returns `killFile` unchanged, after storing it along with the code and its text.
    return killFile;
}

QString FailureNoteText(const QString& resultCode)
{
    bool ok = false;
    // The code text is trimmed before parsing, so " -3 " gives "0 Longitude/or Latitude".
    // Non-numeric text or a code not listed gives "Unknown Processing Error".
    const long code = resultCode.trimmed().toLong(&ok);
    if (!ok)
        return QStringLiteral("Unknown Processing Error");
    switch (code) {
    case -1: return QStringLiteral("Invalid File Data");
    case -2: return QStringLiteral("Invalid Date/Time Field");
    case -3: return QStringLiteral("0 Longitude/or Latitude");
    case -4: return QStringLiteral("No unit Version");
    case -64: return QStringLiteral("No unit Serial Number");
    case -65: return QStringLiteral("The Time not found");
    case -66: return QStringLiteral("The Date not found");
    case -67: return QStringLiteral("Employee/Vehicle -1");
    case -68: return QStringLiteral("Employee not found");
    case -69: return QStringLiteral("Vehicle not found");
    case -75: return QStringLiteral("Tracker not assigned");
    case -76: return QStringLiteral("No EVM Assignment");
    case -78: return QStringLiteral("Cannot access EVM DB");
    case -79: return QStringLiteral("Invalid EVM Data");
    case -95: return QStringLiteral("GPS record is inaccurate");
    case -97: return QStringLiteral("Employee/Vehicle ID = -99");
    case -98: return QStringLiteral("No Issue Assignment found");
    case -99: return QStringLiteral("No Issue records");
    default: return QStringLiteral("Unknown Processing Error");
    }
}
