#pragma once
// Working records and program-wide state of the tracker file in hand.
// One file is processed at a time, on the user-interface thread; the
// interpreter fills these records line by line, the writers read them and
// the end-of-file disposal reads what is left in them.
#include "core/globals.h"  // gbProcessingWindow lives with the other globals

#include <QString>
#include <QStringList>
#include <vector>

// One GPS point (the point in hand, and a copy of the last one written).
struct GpsPoint {
    long TrackID = -1;
    QString RCVDate;       // YYYYMMDD
    QString RCVTime;       // HHMMSS
    double Longitude = -1.0;
    double Latitude = -1.0;
    long TimeDeviation = -1;
    QString PowerOnOFF;
    QString TrackStartStop;
    double Speed = -1.0;   // miles per hour; -1 = none
    long DownloadID = -1;
};

// One reading of a vehicle monitor ("[" line).
struct EvmReading {
    long TrackID = -1;
    long DownloadID = -1;
    double Longitude = -1.0;
    double Latitude = -1.0;
    QString RCVDate;
    QString RCVTime;
    double Velocity = -1.0;
    QString GPSStatus;
    int PortNum = -1;
    int PortByte = -1;
    int NumPort = -1;
};

// One job, time or odometer entry keyed in at the unit.
struct JobTimeRecord {
    QString Date;
    QString Time;
    long EmployeeNumber = -1;
    long CustomerNumber = -1;
    bool IsJobInRecord = false;
    bool IsTimeInRecord = false;
    bool IsJobOutRecord = false;
    bool IsTimeOutRecord = false;
    long OdometerReading = -1;
};

// One inventory entry keyed in at the unit.
struct InventoryRecord {
    QString Date;
    QString Time;
    QString InventoryNumber;
    long Quantity = -1;
    long EmployeeID = -1;
    long CustomerID = -1;
};

// One location marked at the unit.
struct MarkRecord {
    double Longitude = -1.0;
    double Latitude = -1.0;
    QString Date;
    QString Time;
    QString Field1 = QStringLiteral("0");
    long VehicleNumber = -1;
    long EmployeeNumber = -1;
    long EmployeeNumberEntered = -1;
};

// What the header lines of the file said about the download.
struct FileHeader {
    QString DateText;
    QString TimeText;
    long EmployeeNumber = -1;
    QString EmployeeName;
    long VehicleNumber = -1;
    QString VehicleName;
};

// The download the file becomes (its DownloadTrackingTable row).
struct DownloadInfo {
    long DownloadID = -1;
    long Date = -1;
    long Time = -1;
    long EmployeeID = -1;
    long VehicleID = -1;
    long DownloadStartingDate = -1;
    long DownloadStartingTime = -1;
    long DownloadStopDate = -1;
    long DownloadStoptime = -1;
    QString UnitVersion;
};

struct LineField {
    long FieldNumber = 0;
    QString FieldText;
};

// The fields of the line in hand; Fields[0] is entry 1 (field 0 of the line).
struct LineFields {
    QString RecordType = QStringLiteral("-1");
    QString RecordText = QStringLiteral("-1");
    long FieldCount = -1;
    std::vector<LineField> Fields;
    // Text of field n of the line (0-based as in the file format); empty
    // when the line has no such field.
    const QString& Field(int n) const;
};

// ---- working records ------------------------------------------------------
extern GpsPoint gGpsPoint;
extern GpsPoint gPreviousPoint;
extern EvmReading gEvmReading;
extern JobTimeRecord gJobTime;
extern InventoryRecord gInventory;
extern MarkRecord gMark;
extern FileHeader gFileHeader;
extern DownloadInfo gDownload;
extern LineFields gLineFields;

// ---- state of the file in hand --------------------------------------------
extern QString gsProcessFileName;        // relative to the folder handed over
extern QString gsProcessFolder;  // folder the download window hands over (also known as gsDownloadProcessFolder)
// gbProcessingWindow (core/globals.h): the processing window started the run.
extern bool gbProcessingRun;  // the run may go on (the window's Stop clears it; also known as gbContinueProcessing)
extern long glResultCode;
extern QString gsResultCode;             // the one that counts ("0" = no failure)
extern bool gbKillFile;                  // delete the file without a note
extern QString gsProcessMessage;
extern int giEvmFile;                    // the file holds "[" records
extern bool gbWriteDownloadRow;
extern bool gbHasCoordinates;
extern bool gbHasDataRecords;
// The job, time, inventory or mark record in hand was stored by an earlier
// pass: it is read for the download as before, its row is not written again.
extern bool gbDataRecordStoredBefore;
extern QString gsFileUnitSerial;
extern long glCurrentTrackID;
extern long glFirstTrackID;
extern bool gbDownloadRowPending;
extern bool gbProcessErrorLogged;
extern QString gsLastWriteFailFile;

// Values of the interpreter that outlive a pass.
extern long glHeaderDate;
extern long glHeaderTime;
extern bool gbPowerOnPending;
extern int giUnknownLineCount;
extern QString gsLastPointDate;
// Reset for every file, so one bad reading does not silence later files.
extern bool gbEvmDateErrorLogged;

// ---- reset operations -----------------------------------------------------
void ResetPreviousPoint();
void ResetLineFields();
void ResetDownloadIds();
void ResetFileHeader();
void ResetEvmReading(EvmReading& reading);
void ResetJobTimeRecord(JobTimeRecord& record);
void ResetTrackingParameters();
// Fills gLineFields from the scanner's list (element 0 = field count).
void LoadLineFields(const QStringList& fields);
// Per-pass reset, before the first line.
void ResetProcessingState();
// After the rows of records stored already were taken back: the file's
// download starts afresh with the next record; the unit, the header and
// the last point read stay.
void ForgetRecordsTakenBack();

// Sets glResultCode, gsResultCode and gbKillFile; returns killFile.
bool SetProcessingResult(long code, const QString& codeText, bool killFile);

// Failure-note text of a result code text ("Unknown Processing Error" for
// any code not in the table, "0" included).
QString FailureNoteText(const QString& resultCode);

// Result codes.
namespace result {
constexpr long kOk = 0;
constexpr long kInvalidFileData = -1;
constexpr long kInvalidDateTime = -2;
constexpr long kNoPosition = -3;
constexpr long kNoUnitVersion = -4;
constexpr long kNoUnitSerial = -64;
constexpr long kTimeNotFound = -65;
constexpr long kDateNotFound = -66;
constexpr long kEmployeeVehicleUnset = -67;
constexpr long kEmployeeNotFound = -68;
constexpr long kVehicleNotFound = -69;
constexpr long kTrackerNotAssigned = -75;
constexpr long kNoEvmAssignment = -76;
constexpr long kCannotAccessEvm = -78;
constexpr long kInvalidEvmData = -79;
constexpr long kGpsInaccurate = -95;
constexpr long kNoEmployeeNoVehicle = -97;
constexpr long kNoIssueAssignment = -98;
constexpr long kNoIssueRecords = -99;
}  // namespace result
