-- Tracking database of the suite (orvane, pontera, gralt).
--
-- This file is the shipped schema: the programs never create or alter
-- tables, they only read and write rows. Apply it to an empty file with
--     sqlite3 tracking.db < schema/tracking.sql
-- and then store the database password hash in SchemaInfo (tools/makedb does
-- that, fills the report and form catalogue and adds the first administrator).
--
-- Conventions:
--  - Dates are YYYYMMDD and times HHMMSS integers; coordinates are REAL
--    decimal degrees (west and south negative); Boolean flags are 0/1
--    integers; the active flag of employees and vehicles stays text
--    ("0" inactive, "1" or empty active).
--  - Keys are made by the writers as the highest value + 1. Where such a key
--    is unique it is the INTEGER PRIMARY KEY, so a duplicate is refused
--    (error 3022 in the database layer). Catalogue ids (ReportsAvailable,
--    FormList) are not unique: the update tool must cope with repeated ids.
--  - Names, identifiers, serial numbers, user names and file names compare
--    without regard to case (COLLATE NOCASE), as the programs expect.
--  - SQL keywords used as column names ("Index", "Start", "End", "Date",
--    "Time") must be quoted where the grammar needs it.
--  - Schema changes: raise PRAGMA user_version and SchemaInfo.SchemaVersion
--    together and add a migration step for older files.

PRAGMA foreign_keys = OFF;
BEGIN TRANSACTION;

-- ---------------------------------------------------------------------------
-- Our own bookkeeping: schema version and the database password hash
-- (libsodium crypto_pwhash_str form; empty until the creation tool sets it).
CREATE TABLE SchemaInfo (
    Key   TEXT PRIMARY KEY COLLATE NOCASE,
    Value TEXT
);
INSERT INTO SchemaInfo (Key, Value) VALUES ('SchemaVersion', '1');
INSERT INTO SchemaInfo (Key, Value) VALUES ('PasswordHash', '');

-- Our own bookkeeping: the tracker files whose rows processing committed,
-- written in the same transaction as the rows. A file that outlives its
-- commit (a crash before its deletion) is known by name, size and content
-- hash and deleted on the next run instead of being stored twice
-- (ContentHash: the hash, ":" and the download that stored it). A file that
-- carries a download's header adds a row for its recordings (the lines
-- after the header: FileSize their size, ContentHash "recordings:", their
-- hash, ":", the download and ":" the unit's serial number): a unit never
-- told to forget them sends them again, alone or ahead of new ones, and
-- whichever copy comes second is not stored again. A download is "-" for
-- none, else its DownloadID, VehicleID, DownloadStartingDate,
-- DownloadStartingTime, DownloadStopDate and DownloadStoptime joined by
-- ","; the rows count only while that download is on file (stored again
-- after it is gone, they write no job, time, inventory or mark rows: those
-- rows stay through a purge or a removal). A download's
-- file about to be handed on adds "copy:", the hash of its recordings, ":"
-- and the serial number, until its recordings are stored.
CREATE TABLE ProcessedFiles (
    ProcessedFileID INTEGER PRIMARY KEY,
    FileName        TEXT NOT NULL COLLATE NOCASE,
    FileSize        INTEGER NOT NULL,
    ContentHash     TEXT NOT NULL,
    ProcessedAt     TEXT
);
CREATE INDEX ProcessedFilesByHash ON ProcessedFiles (ContentHash);

-- ---------------------------------------------------------------------------
-- Settings and catalogues

-- Program settings come from the first row (lowest SystemInfoID).
-- Field1: speed band ("0", "5", "10"; the map relocation keeps a row with
-- Field1 "2" and the map folder in Field2); Field2: intro switch (Null or
-- empty = show the intro window, "0" = do not).
CREATE TABLE SystemInfo (
    SystemInfoID               INTEGER PRIMARY KEY,
    DownloadTimeOutInSeconds   INTEGER DEFAULT 20,
    Field1                     TEXT,
    Field2                     TEXT,
    CoordinateSensitivityRange REAL DEFAULT 0
);
INSERT INTO SystemInfo (SystemInfoID, DownloadTimeOutInSeconds, Field1, Field2, CoordinateSensitivityRange)
VALUES (1, 20, NULL, NULL, 0);

-- Reports the report window lists; rows come from the update tool.
CREATE TABLE ReportsAvailable (
    ReportID   INTEGER NOT NULL,
    ReportFile TEXT COLLATE NOCASE,
    ReportName TEXT
);
CREATE INDEX ReportsAvailable_ReportID ON ReportsAvailable (ReportID);

-- Forms and functions that user rights refer to (Permissions.FormID = Index).
CREATE TABLE FormList (
    "Index"     INTEGER NOT NULL,
    FormName    TEXT COLLATE NOCASE,
    FormCaption TEXT
);
CREATE INDEX FormList_Index ON FormList ("Index");

CREATE TABLE UserNames (
    UserID        INTEGER PRIMARY KEY,
    UserName      TEXT NOT NULL COLLATE NOCASE,
    Password      TEXT,
    Administrator INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX UserNames_UserName ON UserNames (UserName);

-- One row per user and form.
CREATE TABLE Permissions (
    UserID    INTEGER NOT NULL,
    FormID    INTEGER NOT NULL,
    CanView   INTEGER NOT NULL DEFAULT 0,
    CanAdd    INTEGER NOT NULL DEFAULT 0,
    CanModify INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX Permissions_UserForm ON Permissions (UserID, FormID);

CREATE TABLE StatesAndProvinces (
    PomvarAbbreviation TEXT PRIMARY KEY COLLATE NOCASE,
    StateName          TEXT COLLATE NOCASE,
    Country            TEXT COLLATE NOCASE
);

-- ---------------------------------------------------------------------------
-- Master records

-- Field1: active flag text; Name: the one-field display name.
CREATE TABLE EmployeeInfo (
    EmployeeNumber INTEGER PRIMARY KEY,
    Name           TEXT COLLATE NOCASE,
    LastName       VARCHAR(30) COLLATE NOCASE,
    MI             VARCHAR(1) COLLATE NOCASE,
    FirstName      VARCHAR(20) COLLATE NOCASE,
    AccountingID   VARCHAR(20) COLLATE NOCASE,
    Address1       VARCHAR(30),
    Address2       VARCHAR(30),
    City           VARCHAR(20) COLLATE NOCASE,
    State          VARCHAR(2) COLLATE NOCASE,
    Zip            VARCHAR(10),
    MobilePhone    VARCHAR(14),
    WorkPhone      VARCHAR(14),
    Phone          VARCHAR(14),
    Pager          VARCHAR(14),
    BranchNumber   INTEGER DEFAULT 0,
    UserID         INTEGER,
    Longitude      REAL DEFAULT 0,
    Latitude       REAL DEFAULT 0,
    IsMarked       INTEGER NOT NULL DEFAULT 0,
    AlwaysShowOnMap INTEGER NOT NULL DEFAULT 0,
    Field1         TEXT,
    Field2         TEXT
);
CREATE INDEX EmployeeInfo_Name ON EmployeeInfo (Name);
CREATE INDEX EmployeeInfo_Position ON EmployeeInfo (Longitude, Latitude);

-- A unit is a VehicleInfo row. Field1: active flag text (the vehicle import
-- stores its group number there).
CREATE TABLE VehicleInfo (
    VehicleNumber         INTEGER PRIMARY KEY,
    VehicleIdentifier     TEXT COLLATE NOCASE,
    VehicleDescription    TEXT,
    TrackerSerialNumber   TEXT COLLATE NOCASE,
    DataCollectionRate    INTEGER DEFAULT 0,
    DriverNumber          INTEGER DEFAULT 0,
    LicenseNumber         VARCHAR(10) COLLATE NOCASE,
    VINNumber             VARCHAR(30) COLLATE NOCASE,
    BranchNumber          INTEGER DEFAULT 0,
    DateAcquired          INTEGER,
    Year                  INTEGER,
    Make                  VARCHAR(20),
    Model                 VARCHAR(20),
    AccountingID          VARCHAR(20) COLLATE NOCASE,
    TrackerNetworkAddress INTEGER,
    TrackerNetworkID      INTEGER,
    Field1                TEXT,
    Field2                TEXT
);
CREATE INDEX VehicleInfo_Serial ON VehicleInfo (TrackerSerialNumber);
CREATE INDEX VehicleInfo_Identifier ON VehicleInfo (VehicleIdentifier);
CREATE INDEX VehicleInfo_License ON VehicleInfo (LicenseNumber);

-- Periods in which a vehicle is issued to an employee.
CREATE TABLE VehicleIssue (
    VehicleIssueID   INTEGER PRIMARY KEY,
    VehicleNumber    INTEGER NOT NULL,
    EmployeeID       INTEGER NOT NULL,
    StartDateofIssue INTEGER,
    EndDateofIssue   INTEGER,
    StartTimeofIssue INTEGER,
    EndTimeofIssue   INTEGER
);
CREATE INDEX VehicleIssue_Vehicle ON VehicleIssue (VehicleNumber, StartDateofIssue);
CREATE INDEX VehicleIssue_Employee ON VehicleIssue (EmployeeID, StartDateofIssue);

-- Vehicle monitors wired to a unit; MInActiveDate 0 or Null = still assigned.
CREATE TABLE Monitor (
    MonitorID           INTEGER PRIMARY KEY,
    TrackerSerialNumber TEXT COLLATE NOCASE,
    VehicleNumber       INTEGER,
    MActiveDate         INTEGER,
    MInActiveDate       INTEGER,
    Field1              TEXT,
    Field2              TEXT
);
CREATE INDEX Monitor_SerialVehicle ON Monitor (TrackerSerialNumber, VehicleNumber);

CREATE TABLE CustomerInfo (
    CustomerNumber     INTEGER PRIMARY KEY,
    AccountingID       VARCHAR(20) COLLATE NOCASE,
    BranchNumber       INTEGER DEFAULT 0,
    CompanyName        VARCHAR(30) COLLATE NOCASE,
    Address1           VARCHAR(30),
    Address2           VARCHAR(30),
    City               VARCHAR(20) COLLATE NOCASE,
    ContactLastName    VARCHAR(30) COLLATE NOCASE,
    ContactMI          VARCHAR(1) COLLATE NOCASE,
    ContactFirstName   VARCHAR(20) COLLATE NOCASE,
    ContactCompanyName VARCHAR(30) COLLATE NOCASE,
    State              VARCHAR(2) COLLATE NOCASE,
    Zip                VARCHAR(10),
    MobilePhone        VARCHAR(14),
    WorkPhone          VARCHAR(14),
    Pager              VARCHAR(14),
    Longitude          REAL DEFAULT 0,
    Latitude           REAL DEFAULT 0,
    IsMarked           INTEGER NOT NULL DEFAULT 0,
    AlwaysShowOnMap    INTEGER NOT NULL DEFAULT 0,
    Field1             TEXT,
    Field2             TEXT
);

CREATE TABLE PatientInfo (
    MedicalRecordNumber INTEGER PRIMARY KEY,
    Name                TEXT COLLATE NOCASE,
    LastName            VARCHAR(30) COLLATE NOCASE,
    MI                  VARCHAR(1) COLLATE NOCASE,
    FirstName           VARCHAR(20) COLLATE NOCASE,
    Address1            VARCHAR(30),
    Address2            VARCHAR(30),
    City                VARCHAR(20) COLLATE NOCASE,
    State               VARCHAR(2) COLLATE NOCASE,
    Zip                 VARCHAR(10),
    Phone               VARCHAR(14),
    BranchNumber        INTEGER DEFAULT 0,
    CustomerNumber      INTEGER,
    DriverNumber        INTEGER,
    Longitude           REAL DEFAULT 0,
    Latitude            REAL DEFAULT 0,
    IsMarked            INTEGER NOT NULL DEFAULT 0,
    AlwaysShowOnMap     INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE BranchInfo (
    BranchNumber    INTEGER PRIMARY KEY,
    BranchName      VARCHAR(30) COLLATE NOCASE,
    DriverNumber    INTEGER,
    Address1        VARCHAR(30),
    Address2        VARCHAR(30),
    City            VARCHAR(20) COLLATE NOCASE,
    State           VARCHAR(2) COLLATE NOCASE,
    Zip             VARCHAR(10),
    Phone           VARCHAR(14),
    Longitude       REAL DEFAULT 0,
    Latitude        REAL DEFAULT 0,
    IsMarked        INTEGER NOT NULL DEFAULT 0,
    AlwaysShowOnMap INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE CompanyInfo (
    CompanyID INTEGER PRIMARY KEY,
    Name      VARCHAR(30) COLLATE NOCASE,
    Address1  VARCHAR(30),
    Address2  VARCHAR(30),
    City      VARCHAR(20) COLLATE NOCASE,
    State     VARCHAR(2) COLLATE NOCASE,
    Zip       VARCHAR(10),
    Phone     VARCHAR(14),
    Longitude REAL DEFAULT 0,
    Latitude  REAL DEFAULT 0
);

CREATE TABLE Inventory (
    InventoryNumber      TEXT PRIMARY KEY COLLATE NOCASE,
    InventoryDescription TEXT,
    Quantity             INTEGER DEFAULT 0
);

-- Pinpoints and map locations. Field2: target-area deviation step as text.
CREATE TABLE CommonLocations (
    CommonLocationNumber INTEGER PRIMARY KEY,
    LocationName         VARCHAR(30) COLLATE NOCASE,
    Address1             VARCHAR(30) COLLATE NOCASE,
    Address2             VARCHAR(30),
    City                 VARCHAR(20) COLLATE NOCASE,
    State                VARCHAR(2) COLLATE NOCASE,
    ZipCode              VARCHAR(10),
    Longitude            REAL DEFAULT 0,
    Latitude             REAL DEFAULT 0,
    BranchNumber         INTEGER DEFAULT 0,
    IsMarked             INTEGER NOT NULL DEFAULT 0,
    AlwaysShowOnMap      INTEGER NOT NULL DEFAULT 0,
    Field1               TEXT,
    Field2               TEXT
);
CREATE INDEX CommonLocations_Name ON CommonLocations (LocationName);
CREATE INDEX CommonLocations_Position ON CommonLocations (Longitude, Latitude);

-- ---------------------------------------------------------------------------
-- Tracking data: download -> track (vehicle, employee, date) -> points.
-- Employee or vehicle number -99 means none.

CREATE TABLE DownloadTrackingTable (
    DownloadID           INTEGER PRIMARY KEY,
    "Date"               INTEGER,
    "Time"               INTEGER,
    UserID               INTEGER,
    UserName             TEXT COLLATE NOCASE,
    EmployeeID           INTEGER,
    VehicleID            INTEGER,
    DownloadStartingDate INTEGER,
    DownloadStartingTime INTEGER,
    DownloadStopDate     INTEGER,
    DownloadStoptime     INTEGER,
    IsActive             INTEGER NOT NULL DEFAULT 1,
    IsHolding            INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX DownloadTrackingTable_Vehicle ON DownloadTrackingTable (VehicleID);
CREATE INDEX DownloadTrackingTable_Employee ON DownloadTrackingTable (EmployeeID);

-- Field1: "1" when the track holds vehicle-monitor readings.
CREATE TABLE EmployeeTrackActivity (
    TrackID        INTEGER PRIMARY KEY,
    EmployeeNumber INTEGER NOT NULL,
    VehicleNumber  INTEGER NOT NULL,
    TrackingDate   INTEGER NOT NULL,
    Field1         TEXT
);
CREATE INDEX EmployeeTrackActivity_Subject
    ON EmployeeTrackActivity (VehicleNumber, EmployeeNumber, TrackingDate);
CREATE INDEX EmployeeTrackActivity_Employee ON EmployeeTrackActivity (EmployeeNumber, TrackingDate);
CREATE INDEX EmployeeTrackActivity_Date ON EmployeeTrackActivity (TrackingDate);

-- One row per point. The processing duplicate test looks a point up by
-- track, date, time and position: GPSCoordinates_TrackTime serves it.
CREATE TABLE GPSCoordinates (
    TrackID        INTEGER NOT NULL,
    DownloadID     INTEGER,
    Longitude      REAL,
    Latitude       REAL,
    RCVDate        INTEGER,
    RCVTime        INTEGER,
    Speed          REAL,
    TimeDeviation  INTEGER,
    PowerOnOFF     TEXT,
    TrackStartStop TEXT DEFAULT 'NA'
);
CREATE INDEX GPSCoordinates_TrackTime
    ON GPSCoordinates (TrackID, RCVDate, RCVTime, Longitude, Latitude);
CREATE INDEX GPSCoordinates_Download ON GPSCoordinates (DownloadID);

-- Vehicle-monitor readings; GPSStatus 1 = the unit had a valid fix.
CREATE TABLE EVMData (
    TrackID    INTEGER NOT NULL,
    DownloadID INTEGER,
    MonitorID  INTEGER,
    Longitude  REAL,
    Latitude   REAL,
    RCVDate    INTEGER,
    RCVTime    INTEGER,
    Velocity   REAL,
    PortNum    INTEGER,
    NumPort    INTEGER,
    GPSStatus  INTEGER NOT NULL DEFAULT 0,
    PortByte   INTEGER
);
CREATE INDEX EVMData_TrackTime ON EVMData (TrackID, RCVDate, RCVTime, PortNum);
CREATE INDEX EVMData_Download ON EVMData (DownloadID);

-- ---------------------------------------------------------------------------
-- Other data from tracker files.
-- Approved: 1 = waiting for export, 2 = exported; ExportID counts exports.

CREATE TABLE JobTimeRecords (
    NewTimeRecordID INTEGER PRIMARY KEY,
    "Date"          INTEGER,
    "Time"          INTEGER,
    VehicleBlock    INTEGER,
    EmployeeBlock   INTEGER,
    EmployeeNumber  INTEGER,
    CustomerNumber  INTEGER,
    IsJobInRecord   INTEGER NOT NULL DEFAULT 0,
    IsTimeInRecord  INTEGER NOT NULL DEFAULT 0,
    IsJobOutRecord  INTEGER NOT NULL DEFAULT 0,
    IsTimeOutRecord INTEGER NOT NULL DEFAULT 0,
    OdometerReading INTEGER,
    DownloadID      INTEGER,
    Approved        INTEGER NOT NULL DEFAULT 0,
    ExportID        INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX JobTimeRecords_Export ON JobTimeRecords (ExportID, Approved, "Date");

-- Job and time entries that could not be booked to a vehicle and employee.
CREATE TABLE JobTimeUnIssued (
    TimeUnIssuedId     INTEGER PRIMARY KEY,
    "Date"             INTEGER,
    "Time"             INTEGER,
    UnAssignedVehicle  INTEGER,
    UnAssignedEmployee INTEGER,
    EmployeeNumber     INTEGER,
    CustomerNumber     INTEGER,
    IsJobInRecord      INTEGER NOT NULL DEFAULT 0,
    IsTimeInRecord     INTEGER NOT NULL DEFAULT 0,
    IsJobOutRecord     INTEGER NOT NULL DEFAULT 0,
    IsTimeOutRecord    INTEGER NOT NULL DEFAULT 0,
    OdometerReading    INTEGER,
    DownloadID         INTEGER
);

CREATE TABLE InventoryUpdates (
    RecordID        INTEGER PRIMARY KEY,
    "Date"          INTEGER,
    "Time"          INTEGER,
    VehicleBlock    INTEGER,
    EmployeeBlock   INTEGER,
    EmployeeID      INTEGER,
    CustomerID      INTEGER,
    Quantity        INTEGER,
    InventoryNumber TEXT COLLATE NOCASE,
    DownloadID      INTEGER
);

CREATE TABLE InventoryHistory (
    InventoryHistoryID INTEGER PRIMARY KEY,
    InventoryNumber    TEXT COLLATE NOCASE,
    EmployeeID         INTEGER,
    CustomerID         INTEGER,
    VehicleNumber      INTEGER,
    UsedQuantity       INTEGER,
    "Date"             INTEGER,
    "Time"             INTEGER,
    Approved           INTEGER NOT NULL DEFAULT 0,
    ExportID           INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX InventoryHistory_Export ON InventoryHistory (ExportID, Approved, "Date");
CREATE INDEX InventoryHistory_Inventory ON InventoryHistory (InventoryNumber);

-- Locations marked at a unit. The key is the row id: a row stored without
-- one gets the next free number, and a row given a number in use is refused
-- as a duplicate.
CREATE TABLE FieldMarkedLocations (
    MarkLocationID        INTEGER PRIMARY KEY,
    "Date"                INTEGER,
    "Time"                INTEGER,
    Longitude             REAL,
    Latitude              REAL,
    Field1                TEXT,
    Field2                TEXT,
    EmployeeNumberEntered TEXT,
    CustomerNumberEntered TEXT
);

-- Source of spare keys for FieldMarkedLocations.
CREATE TABLE MarkLocation (
    MarkLocationID INTEGER PRIMARY KEY,
    LocationName   TEXT COLLATE NOCASE,
    Longitude      REAL,
    Latitude       REAL
);

CREATE TABLE FileProcessingFailures (
    FailureID          INTEGER PRIMARY KEY,
    FileName           TEXT COLLATE NOCASE,
    SerialNumber       TEXT COLLATE NOCASE,
    DDate              INTEGER,
    DTime              INTEGER,
    EmployeeID         INTEGER,
    VehicleID          INTEGER,
    FailureDescription TEXT
);
CREATE INDEX FileProcessingFailures_File ON FileProcessingFailures (FileName);

-- Parameter rows of the GPS reports: one per subject and track date of the
-- run (UniqueID = the date, OtherID = the employee or vehicle number).
CREATE TABLE Extra1 (
    UniqueID INTEGER,
    OtherID  NUMERIC,
    Extra1   NUMERIC,
    Extra2   NUMERIC,
    Extra3   NUMERIC,
    Extra4   NUMERIC,
    Extra5   NUMERIC,
    Extra6   NUMERIC,
    Extra7   NUMERIC,
    Extra8   TEXT
);
CREATE INDEX Extra1_Unique ON Extra1 (UniqueID, OtherID);

-- Failure notes of processed files (OtherID = file name, Extra1 = note) and
-- the vehicle groups (UniqueID) that the vehicle import refers to.
CREATE TABLE Extra2 (
    UniqueID INTEGER PRIMARY KEY,
    OtherID  TEXT COLLATE NOCASE,
    Extra1   TEXT,
    Extra2   TEXT,
    Extra3   TEXT,
    Extra4   TEXT,
    Extra5   TEXT,
    Extra6   TEXT,
    Extra7   TEXT,
    Extra8   TEXT
);
CREATE INDEX Extra2_Other ON Extra2 (OtherID);

-- ---------------------------------------------------------------------------
-- GPS report work tables: every report run fills them, keyed by
-- (ReportID, ReportNumber). Column names match without regard to case, so
-- TotalTime is also "totaltime" and IsPowerRecord also "isPowerREcord".

CREATE TABLE GPSTrackingRPTHeader (
    ReportNumber               INTEGER,
    ReportID                   INTEGER,
    TotalTime                  INTEGER DEFAULT 0,
    TotalTransitTime           INTEGER DEFAULT 0,
    TotalStopTime              INTEGER DEFAULT 0,
    TotalNumberOfStops         INTEGER DEFAULT 0,
    TotalNumberOfTransitRoutes INTEGER DEFAULT 0,
    TotalMileage               REAL DEFAULT 0,
    StartDate                  INTEGER,
    StartTime                  INTEGER,
    StopDate                   INTEGER,
    StopTime                   INTEGER,
    ReportStartDate            INTEGER,
    ReportStartTime            INTEGER,
    ReportStopDate             INTEGER,
    ReportStopTime             INTEGER,
    ReportStopTimeDuration     INTEGER
);
CREATE INDEX GPSTrackingRPTHeader_Run ON GPSTrackingRPTHeader (ReportID, ReportNumber);

-- ReportRecordNumber numbers the rows in the order they are added.
CREATE TABLE GPSTrackRPT (
    ReportRecordNumber INTEGER PRIMARY KEY,
    ReportNumber       INTEGER,
    ReportID           INTEGER,
    DateOfTracking     INTEGER,
    IsPowerRecord      INTEGER NOT NULL DEFAULT 0,
    IsTransit          INTEGER NOT NULL DEFAULT 0,
    IsStop             INTEGER NOT NULL DEFAULT 0,
    TotalMiles         REAL DEFAULT 0,
    KnownLocation      INTEGER NOT NULL DEFAULT 0,
    LocationType       TEXT,
    LocationName       TEXT,
    TimeDuration       INTEGER DEFAULT 0,
    EmployeeNumber     INTEGER,
    VehicleNumber      INTEGER,
    VehicleName        TEXT,
    EmployeeName       TEXT,
    StartTime          INTEGER,
    StopTime           INTEGER,
    PowerOnOFF         TEXT,
    PowerTime          INTEGER
);
CREATE INDEX GPSTrackRPT_Run ON GPSTrackRPT (ReportID, ReportNumber, DateOfTracking);

CREATE TABLE GPSDateSummary (
    ReportID                   INTEGER,
    ReportNumber               INTEGER,
    TotalTime                  INTEGER DEFAULT 0,
    TotalTransitTime           INTEGER DEFAULT 0,
    TotalStopTime              INTEGER DEFAULT 0,
    TotalNumberOfStops         INTEGER DEFAULT 0,
    TotalNumberOfTransitRoutes INTEGER DEFAULT 0,
    TotalMileage               REAL DEFAULT 0,
    "Date"                     INTEGER,
    MaxSpeed                   REAL,
    MinSpeed                   REAL,
    StartTime                  INTEGER,
    StopTime                   INTEGER
);
CREATE INDEX GPSDateSummary_Run ON GPSDateSummary (ReportID, ReportNumber, "Date");

CREATE TABLE VehicleDateSummary (
    VehicleNumber              INTEGER,
    ReportNumber               INTEGER,
    ReportID                   INTEGER,
    TotalTime                  INTEGER DEFAULT 0,
    TotalTransitTime           INTEGER DEFAULT 0,
    TotalStopTime              INTEGER DEFAULT 0,
    TotalNumberOfStops         INTEGER DEFAULT 0,
    TotalNumberOfTransitRoutes INTEGER DEFAULT 0,
    TotalMileage               REAL DEFAULT 0,
    "Date"                     INTEGER,
    MaxSpeed                   REAL,
    MinSpeed                   REAL
);
CREATE INDEX VehicleDateSummary_Run ON VehicleDateSummary (ReportID, ReportNumber);

CREATE TABLE EmployeeDateSummary (
    EmployeeNumber             INTEGER,
    ReportNumber               INTEGER,
    ReportID                   INTEGER,
    TotalTime                  INTEGER DEFAULT 0,
    TotalTransitTime           INTEGER DEFAULT 0,
    TotalStopTime              INTEGER DEFAULT 0,
    TotalNumberOfStops         INTEGER DEFAULT 0,
    TotalNumberOfTransitRoutes INTEGER DEFAULT 0,
    TotalMileage               REAL DEFAULT 0,
    "Date"                     INTEGER,
    MaxSpeed                   REAL,
    MinSpeed                   REAL
);
CREATE INDEX EmployeeDateSummary_Run ON EmployeeDateSummary (ReportID, ReportNumber);

CREATE TABLE VehicleGPSSummary (
    VehicleNumber              INTEGER,
    ReportNumber               INTEGER,
    ReportID                   INTEGER,
    TotalTime                  INTEGER DEFAULT 0,
    TotalTransitTime           INTEGER DEFAULT 0,
    TotalStopTime              INTEGER DEFAULT 0,
    TotalNumberOfStops         INTEGER DEFAULT 0,
    TotalNumberOfTransitRoutes INTEGER DEFAULT 0,
    TotalMileage               REAL DEFAULT 0
);
CREATE INDEX VehicleGPSSummary_Run ON VehicleGPSSummary (ReportID, ReportNumber, VehicleNumber);

CREATE TABLE EmployeeGPSSummary (
    EmployeeNumber             INTEGER,
    ReportNumber               INTEGER,
    ReportID                   INTEGER,
    TotalTime                  INTEGER DEFAULT 0,
    TotalTransitTime           INTEGER DEFAULT 0,
    TotalStopTime              INTEGER DEFAULT 0,
    TotalNumberOfStops         INTEGER DEFAULT 0,
    TotalNumberOfTransitRoutes INTEGER DEFAULT 0,
    TotalMileage               REAL DEFAULT 0
);
CREATE INDEX EmployeeGPSSummary_Run ON EmployeeGPSSummary (ReportID, ReportNumber, EmployeeNumber);

-- ---------------------------------------------------------------------------
-- Time-report tables (ReportID 101 to 109). The time reports read them;
-- a report run only clears its rows of the last three summary tables.

CREATE TABLE TimeReportsHeader (
    ReportID                    INTEGER,
    StartDate                   INTEGER,
    StopDate                    INTEGER,
    NumberOfSummaryElements     INTEGER DEFAULT 0,
    TotalMileage                REAL DEFAULT 0,
    TotalNumberOfJobs           INTEGER DEFAULT 0,
    TotalNumberOfTime           INTEGER DEFAULT 0,
    TotalNumberOfItemizations   INTEGER DEFAULT 0,
    TotalNumberOfMileageRecords INTEGER DEFAULT 0,
    TotalTimeHours              REAL DEFAULT 0
);
CREATE INDEX TimeReportsHeader_Report ON TimeReportsHeader (ReportID);

CREATE TABLE TimeReportsData (
    ReportID       INTEGER,
    EmployeeID     INTEGER,
    CustomerNumber INTEGER,
    CustomerName   TEXT,
    VehicleNumber  INTEGER DEFAULT 0,
    VehicleName    TEXT,
    "Date"         INTEGER,
    RecordType     TEXT COLLATE NOCASE,
    "Start"        INTEGER,
    "End"          INTEGER,
    Total          NUMERIC
);
CREATE INDEX TimeReportsData_Report ON TimeReportsData (ReportID, "Date");

CREATE TABLE TimeReportsSummary (
    ReportID                    INTEGER,
    EmployeeID                  INTEGER,
    CustomerID                  INTEGER,
    "Date"                      INTEGER,
    TotalJobHours               REAL DEFAULT 0,
    TotalMileage                REAL DEFAULT 0,
    TotalNumberOfItemizations   INTEGER DEFAULT 0,
    TotalNumberOfJobs           INTEGER DEFAULT 0,
    TotalNumberOfMileageRecords INTEGER DEFAULT 0,
    TotalNumberOfTimeRecords    INTEGER DEFAULT 0,
    TotalTimeHours              REAL DEFAULT 0,
    VehicleID                   INTEGER
);
CREATE INDEX TimeReportsSummary_Report ON TimeReportsSummary (ReportID, "Date");

CREATE TABLE CustomerReportSummary (
    ReportID                    INTEGER,
    EmployeeID                  INTEGER,
    CustomerID                  INTEGER,
    "Date"                      INTEGER,
    TotalJobHours               REAL DEFAULT 0,
    TotalMileage                REAL DEFAULT 0,
    TotalNumberOfItemizations   INTEGER DEFAULT 0,
    TotalNumberOfJobs           INTEGER DEFAULT 0,
    TotalNumberOfMileageRecords INTEGER DEFAULT 0,
    TotalNumberOfTimeRecords    INTEGER DEFAULT 0,
    TotalTimeHours              REAL DEFAULT 0,
    VehicleID                   INTEGER
);
CREATE INDEX CustomerReportSummary_Report ON CustomerReportSummary (ReportID, "Date");

CREATE TABLE VehicleReportSummary (
    ReportID                    INTEGER,
    EmployeeID                  INTEGER,
    CustomerID                  INTEGER,
    "Date"                      INTEGER,
    TotalJobHours               REAL DEFAULT 0,
    TotalMileage                REAL DEFAULT 0,
    TotalNumberOfItemizations   INTEGER DEFAULT 0,
    TotalNumberOfJobs           INTEGER DEFAULT 0,
    TotalNumberOfMileageRecords INTEGER DEFAULT 0,
    TotalNumberOfTimeRecords    INTEGER DEFAULT 0,
    TotalTimeHours              REAL DEFAULT 0,
    VehicleID                   INTEGER
);
CREATE INDEX VehicleReportSummary_Report ON VehicleReportSummary (ReportID, VehicleID, "Date");

CREATE TABLE TimeReportsDayHeader (
    ReportID                    INTEGER,
    "Date"                      INTEGER,
    TotalJobHours               REAL DEFAULT 0,
    TotalMileage                REAL DEFAULT 0,
    TotalNumberOfItemizations   INTEGER DEFAULT 0,
    TotalNumberOfJobs           INTEGER DEFAULT 0,
    TotalNumberOfMileageRecords INTEGER DEFAULT 0,
    TotalNumberOfTimeRecords    INTEGER DEFAULT 0,
    TotalTimeHours              REAL DEFAULT 0
);
CREATE INDEX TimeReportsDayHeader_Report ON TimeReportsDayHeader (ReportID, "Date");

CREATE TABLE VehicleSummary (
    ReportID                    INTEGER,
    VehicleID                   INTEGER,
    VehicleName                 TEXT,
    TotalJobHours               REAL DEFAULT 0,
    TotalMileage                REAL DEFAULT 0,
    TotalNumberOfJobs           INTEGER DEFAULT 0,
    TotalNumberOfTimeRecords    INTEGER DEFAULT 0,
    TotalTimeHours              REAL DEFAULT 0
);
CREATE INDEX VehicleSummary_Report ON VehicleSummary (ReportID, VehicleID);

CREATE TABLE EmployeeSummary (
    ReportID                    INTEGER,
    EmployeeID                  INTEGER,
    EmployeeName                TEXT,
    TotalJobHours               REAL DEFAULT 0,
    TotalMileage                REAL DEFAULT 0,
    TotalNumberOfJobs           INTEGER DEFAULT 0,
    TotalNumberOfTimeRecords    INTEGER DEFAULT 0,
    TotalTimeHours              REAL DEFAULT 0
);
CREATE INDEX EmployeeSummary_Report ON EmployeeSummary (ReportID, EmployeeID);

-- ---------------------------------------------------------------------------
-- Seed: state, district, territory and province abbreviations.
INSERT INTO StatesAndProvinces (PomvarAbbreviation, StateName, Country) VALUES
    ('AL', 'Alabama', 'US'), ('AK', 'Alaska', 'US'), ('AZ', 'Arizona', 'US'),
    ('AR', 'Arkansas', 'US'), ('CA', 'California', 'US'), ('CO', 'Colorado', 'US'),
    ('CT', 'Connecticut', 'US'), ('DE', 'Delaware', 'US'), ('FL', 'Florida', 'US'),
    ('GA', 'Georgia', 'US'), ('HI', 'Hawaii', 'US'), ('ID', 'Idaho', 'US'),
    ('IL', 'Illinois', 'US'), ('IN', 'Indiana', 'US'), ('IA', 'Iowa', 'US'),
    ('KS', 'Kansas', 'US'), ('KY', 'Kentucky', 'US'), ('LA', 'Louisiana', 'US'),
    ('ME', 'Maine', 'US'), ('MD', 'Maryland', 'US'), ('MA', 'Massachusetts', 'US'),
    ('MI', 'Michigan', 'US'), ('MN', 'Minnesota', 'US'), ('MS', 'Mississippi', 'US'),
    ('MO', 'Missouri', 'US'), ('MT', 'Montana', 'US'), ('NE', 'Nebraska', 'US'),
    ('NV', 'Nevada', 'US'), ('NH', 'New Hampshire', 'US'), ('NJ', 'New Jersey', 'US'),
    ('NM', 'New Mexico', 'US'), ('NY', 'New York', 'US'), ('NC', 'North Carolina', 'US'),
    ('ND', 'North Dakota', 'US'), ('OH', 'Ohio', 'US'), ('OK', 'Oklahoma', 'US'),
    ('OR', 'Oregon', 'US'), ('PA', 'Pennsylvania', 'US'), ('RI', 'Rhode Island', 'US'),
    ('SC', 'South Carolina', 'US'), ('SD', 'South Dakota', 'US'), ('TN', 'Tennessee', 'US'),
    ('TX', 'Texas', 'US'), ('UT', 'Utah', 'US'), ('VT', 'Vermont', 'US'),
    ('VA', 'Virginia', 'US'), ('WA', 'Washington', 'US'), ('WV', 'West Virginia', 'US'),
    ('WI', 'Wisconsin', 'US'), ('WY', 'Wyoming', 'US'),
    ('DC', 'District of Columbia', 'US'),
    ('AS', 'American Samoa', 'US'), ('GU', 'Guam', 'US'),
    ('MP', 'Northern Mariana Islands', 'US'), ('PR', 'Puerto Rico', 'US'),
    ('VI', 'U.S. Virgin Islands', 'US'), ('UM', 'U.S. Minor Outlying Islands', 'US'),
    ('AB', 'Alberta', 'CA'), ('BC', 'British Columbia', 'CA'), ('MB', 'Manitoba', 'CA'),
    ('NB', 'New Brunswick', 'CA'), ('NL', 'Newfoundland and Labrador', 'CA'),
    ('NS', 'Nova Scotia', 'CA'), ('NT', 'Northwest Territories', 'CA'),
    ('NU', 'Nunavut', 'CA'), ('ON', 'Ontario', 'CA'), ('PE', 'Prince Edward Island', 'CA'),
    ('QC', 'Quebec', 'CA'), ('SK', 'Saskatchewan', 'CA'), ('YT', 'Yukon', 'CA');

COMMIT;

PRAGMA user_version = 1;
