// The pieces of processing on their own: records, conversions, the
// assignment lookup, the track and download writers, notes and disposal.
#include "processing/FailureNotes.h"
#include "processing/FileDisposal.h"
#include "processing/ProcessingDb.h"
#include "processing/RecordInterpreter.h"
#include "processing/TrackWriters.h"
#include "processing/TrackerTime.h"
#include "processing/UnitAssignment.h"
#include "test_proc_fixture.h"

using namespace proctest;

// LoadLineFields takes the list as the scanner hands it on, with the field count as text in front.
// ResetLineFields leaves FieldCount at -1 and RecordType at the text "-1" until a line is loaded.
TEST(ProcRecords, LoadLineFields)
{
    ResetLineFields();
    EXPECT_EQ(gLineFields.FieldCount, -1);
    EXPECT_EQ(gLineFields.RecordType, QStringLiteral("-1"));
    // With {"3","$","a","b"} the count 3 comes from the first entry and the type is "$". Field(n)
    // counts from the first real field, so Field(2) is "b", while the stored Fields entries number
    // themselves from 1.
    LoadLineFields({QStringLiteral("3"), QStringLiteral("$"), QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(gLineFields.RecordType, QStringLiteral("$"));
    // A field that is only the type character leaves RecordText empty.
    EXPECT_TRUE(gLineFields.RecordText.isEmpty());
    EXPECT_EQ(gLineFields.FieldCount, 3);
    EXPECT_EQ(gLineFields.Field(2), QStringLiteral("b"));
    EXPECT_EQ(gLineFields.Fields[0].FieldNumber, 1);
    // A one-field line "*E12" splits into type "*" and text "E12", yet Field(0) still answers the
    // whole field. An index past the last field, 5 here, gives an empty string.
    LoadLineFields({QStringLiteral("1"), QStringLiteral("*E12")});
    EXPECT_EQ(gLineFields.RecordType, QStringLiteral("*"));
    EXPECT_EQ(gLineFields.RecordText, QStringLiteral("E12"));
    EXPECT_EQ(gLineFields.Field(0), QStringLiteral("*E12"));
    EXPECT_TRUE(gLineFields.Field(5).isEmpty());
}

// After ResetDownloadIds the reading keeps its own 17 through a reset. Once gDownload carries 4,
// the reset copies that id in. PortNum goes back to -1 on each reset.
TEST(ProcRecords, ResetEvmReadingKeepsDownloadUntilOneIsGiven)
{
    ResetDownloadIds();
    EvmReading r;
    r.DownloadID = 17;
    ResetEvmReading(r);
    EXPECT_EQ(r.DownloadID, 17);
    gDownload.DownloadID = 4;
    ResetEvmReading(r);
    EXPECT_EQ(r.DownloadID, 4);
    EXPECT_EQ(r.PortNum, -1);
    // gDownload is global, so the id 4 is cleared again for the tests that follow.
    ResetDownloadIds();
}

// FailureNoteText answers a fixed text for each known code. "0", an unlisted negative such as "-5"
// and the non-number "x" all fall to "Unknown Processing Error".
TEST(ProcRecords, FailureNoteTexts)
{
    const struct { const char* code; const char* text; } cases[] = {
        {"-1", "Invalid File Data"}, {"-3", "0 Longitude/or Latitude"}, {"-68", "Employee not found"},
        {"-99", "No Issue records"}, {"0", "Unknown Processing Error"}, {"-5", "Unknown Processing Error"},
        {"x", "Unknown Processing Error"},
    };
    // Streaming c.code after the check names the failing case in the output.
    for (const auto& c : cases)
        EXPECT_EQ(FailureNoteText(QLatin1String(c.code)), QLatin1String(c.text)) << c.code;
}

// ConvStr2LatLonDownload reads the last two whole digits and the fraction as minutes, divided by
// 60, and any digits ahead of them as degrees. "4807.0381" gives 48 + 7.0381/60 = 48.1173016667,
// and "09530.0" gives 95 + 30/60 = 95.5. "12" is 12 minutes, 0.2; "100.0001" is 1 degree and
// 0.0001 minutes, 1.0000016667. Text that is not a number, or is empty, gives 0.
TEST(ProcConversions, DegreesAndMinutes)
{
    const struct { const char* text; double degrees; } cases[] = {
        {"3012.0", 30.2}, {"09530.0", 95.5}, {"4807.0381", 48.1173016667}, {"1131.0001", 11.5166683333},
        {"abc.def", 0.0}, {"", 0.0},
        // The text of a number has lost the field's leading zeros: what is
        // left ahead of the last two whole digits is degrees, or none.
        {"12", 0.2}, {"30.5", 0.5083333333}, {"0.5", 0.0083333333}, {"59.9999", 0.9999983333},
        {"0030.5000", 0.5083333333}, {"00000.5000", 0.0083333333}, {"100.0001", 1.0000016667},
        {"18000.0001", 180.0000016667},
    };
    // The answers come from a division by 60, so they are compared within 1e-9 rather than
    // exactly.
    for (const auto& c : cases)
        EXPECT_NEAR(ConvStr2LatLonDownload(QLatin1String(c.text)), c.degrees, 1e-9) << c.text;
}

// The fast tracker date-time reading answers as BuildTrackerDateTime does.
TEST(ProcConversions, TrackerDateTimeAgreesWithTheDateLibrary)
{
    // The dates are day, month, year: good ones, a five-digit form, 31 April, 29 and 30 February,
    // month 13, a short and a non-digit text, all zeros, and years 60, 61 and 98. The times add a
    // 60 in minutes or seconds, hour 24, a short form and a stray letter. Each of the 112 pairs
    // must get the same answer from both readers.
    const char* dates[] = {"150305", "150375", "50305", "150399", "310405", "290205", "300205", "000000",
                           "1503", "15a305", "151305", "010160", "010161", "010198"};
    const char* times[] = {"093015", "093060", "095960", "0930", "246000", "000000", "235959", "09301x"};
    for (const char* d : dates) {
        for (const char* t : times) {
            DateTimeValue fast = -7, slow = -7;
            // Both readers take the date by non-const reference and may rewrite it. Each gets its
            // own copy, and the two rewrites must match.
            QString fastDate = QLatin1String(d), slowDate = QLatin1String(d);
            QString slowTime = QLatin1String(t);
            const bool a = trackertime::Build(fast, fastDate, QLatin1String(t), QStringLiteral("FB"));
            const bool b = BuildTrackerDateTime(slow, slowDate, slowTime, QStringLiteral("FB"));
            EXPECT_EQ(a, b) << d << " " << t;
            EXPECT_EQ(fastDate, slowDate) << d << " " << t;
            // The values are compared only when both readers succeed; after a failure neither
            // value is checked.
            if (a && b) {
                EXPECT_NEAR(fast, slow, 1e-9) << d << " " << t;
            }
        }
    }
}

// With the zone set to America/Chicago, LocalFromGmt must equal GetGMTOffset at four kinds of
// moment. These are one second before and at each 2008 change (08:00 GMT on 9 March, 07:00 GMT on
// 2 November), half an hour after the spring one, and in midsummer.
TEST(ProcConversions, LocalTimeFollowsTheZoneRules)
{
    SetLocalTimeZone(QTimeZone("America/Chicago"));
    // The offset cache is cleared after each zone change so offsets worked out for the earlier
    // zone are not reused.
    trackertime::ClearOffsetCache();
    // Around the spring change of 2008 (9 March, 08:00 GMT) and in summer.
    const DateTimeValue moments[] = {
        DateSerial(2008, 3, 9) + TimeSerial(7, 59, 59), DateSerial(2008, 3, 9) + TimeSerial(8, 0, 0),
        DateSerial(2008, 3, 9) + TimeSerial(8, 30, 0), DateSerial(2008, 7, 1) + TimeSerial(18, 0, 0),
        DateSerial(2008, 11, 2) + TimeSerial(6, 59, 59), DateSerial(2008, 11, 2) + TimeSerial(7, 0, 0)};
    for (DateTimeValue m : moments)
        EXPECT_NEAR(trackertime::LocalFromGmt(m), GetGMTOffset(m), 1e-9);
    // 18:00 GMT on 1 July is 13:00 under Chicago summer time, five hours behind. FieldTimeText
    // writes it as hhmmss, "130000".
    EXPECT_EQ(trackertime::FieldTimeText(trackertime::LocalFromGmt(DateSerial(2008, 7, 1) + TimeSerial(18, 0, 0))),
              QStringLiteral("130000"));
    // The zone and the cache are shared by every later test, so both go back to the default.
    SetLocalTimeZone(QTimeZone());
    trackertime::ClearOffsetCache();
}

// The tests below run against the ProcFixture database. Rows they query but never insert, such as
// the issues of KT300 or the unit KT100, belong to that fixture.
class ProcUnits : public ProcFixture {};

// GetDownloadInfo takes a serial, a date as yyyymmdd and a time as hhmmss. It returns -99 when the
// serial is unknown or has no issue, and 0 with gDownload filled on a match. It returns -98 when
// issues exist but none covers the moment.
TEST_F(ProcUnits, DownloadAssignment)
{
    ResetDownloadIds();
    EXPECT_EQ(GetDownloadInfo(QStringLiteral("NOPE"), 20080315, 120000), -99);
    EXPECT_EQ(GetDownloadInfo(QStringLiteral("KT200"), 20080315, 120000), -99);  // never issued
    // Two issues valid at once, for employees 7 and 3: the lower number wins.
    EXPECT_EQ(GetDownloadInfo(QStringLiteral("KT300"), 20080315, 120000), 0);
    EXPECT_EQ(gDownload.EmployeeID, 3);
    EXPECT_EQ(gDownload.VehicleID, 9);
    EXPECT_EQ(gDownload.DownloadID, 1);
    // The bounds are inclusive; the times of day count on every day.
    EXPECT_EQ(GetDownloadInfo(QStringLiteral("KT300"), 20080331, 170000), 0);
    // 07:00 falls before the daily window on a day well inside the range, and 18:00 falls after it
    // on the range's first day.
    EXPECT_EQ(GetDownloadInfo(QStringLiteral("KT300"), 20080315, 70000), -98);
    EXPECT_EQ(GetDownloadInfo(QStringLiteral("KT300"), 20080301, 180000), -98);
}

TEST_F(ProcUnits, NextDownloadKey)
{
    // GetNextDownloadID answers the highest DownloadID plus one, and 1 on an empty table. With 1,
    // 2 and 9 present it gives 10, so the gap at 3 is not filled.
    EXPECT_EQ(GetNextDownloadID(), 1);
    for (int id : {1, 2, 9})
        goDAO->Db->Execute(QStringLiteral("INSERT INTO DownloadTrackingTable (DownloadID) VALUES (?)"), {id});
    EXPECT_EQ(GetNextDownloadID(), 10);
}

// GetExistingTrackId takes employee, vehicle and date text. It reuses the track of a repeated
// employee, vehicle and date, and opens the next number for a new date.
TEST_F(ProcUnits, TracksBySubjectAndDate)
{
    ResetProcessingState();
    // With giEvmFile at 0 no monitor mark is written on a track that is joined.
    giEvmFile = 0;
    const long t = GetExistingTrackId(12, -99, QStringLiteral("20080315"));
    EXPECT_EQ(t, 1);
    EXPECT_EQ(GetExistingTrackId(12, -99, QStringLiteral("20080315")), t);
    EXPECT_EQ(GetExistingTrackId(12, -99, QStringLiteral("20080316")), 2);
    // Neither positive nor -99: a new track every time.
    EXPECT_EQ(GetExistingTrackId(12, -5, QStringLiteral("20080315")), 3);
    EXPECT_EQ(GetExistingTrackId(12, -5, QStringLiteral("20080315")), 4);
    // A file with monitor readings marks a track it joins.
    giEvmFile = 1;
    EXPECT_EQ(GetExistingTrackId(12, -99, QStringLiteral("20080315")), t);
    // Joining track 1 while giEvmFile is set writes "1" into Field1 of that track's
    // EmployeeTrackActivity row.
    EXPECT_EQ(Value(QStringLiteral("SELECT Field1 FROM EmployeeTrackActivity WHERE TrackID = 1")).toString(),
              QStringLiteral("1"));
    giEvmFile = 0;
    // No employee and no vehicle: no track, and the file is to be deleted.
    EXPECT_EQ(GetExistingTrackId(-99, -99, QStringLiteral("20080315")), 0);
    EXPECT_TRUE(gbKillFile);
    // "-99" is the code FailureNoteText names "No Issue records".
    EXPECT_EQ(gsResultCode, QStringLiteral("-99"));
    ResetProcessingState();
}

// A first argument of 0 makes WriteDownloadInfo insert the row for gDownload, stamped UserID -101
// and UserName "AutoLoader". With 1 it updates that same row: the count stays 1, the stop date
// moves to 20080316 and IsActive reads 1.
TEST_F(ProcUnits, DownloadRowIsAddedThenCompleted)
{
    ResetDownloadIds();
    gDownload.DownloadID = 4;
    gDownload.Date = 20080315;
    gDownload.DownloadStopDate = 20080315;
    EXPECT_EQ(WriteDownloadInfo(0, 7, 12), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT UserID || ' ' || UserName FROM DownloadTrackingTable")).toString(),
              QStringLiteral("-101 AutoLoader"));
    gDownload.DownloadStopDate = 20080316;
    EXPECT_EQ(WriteDownloadInfo(1, 7, 12), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT DownloadStopDate FROM DownloadTrackingTable")).toLongLong(), 20080316);
    EXPECT_EQ(Value(QStringLiteral("SELECT IsActive FROM DownloadTrackingTable")).toLongLong(), 1);
    // A download without a key is never written.
    gDownload.DownloadID = 0;
    // The call returns a negative value, and the one row stays as it was.
    EXPECT_LT(WriteDownloadInfo(1, 7, 12), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
    ResetDownloadIds();
}

// SaveFailureNote keeps one Extra2 row per base name, the part before the first dot, compared
// without case. Saving a.GPS drops A.FP's note, and A.gps drops a.GPS's, so five saves leave three
// rows: AB.gps, B.A.gps and A.gps. B.A.gps has base "B" and stays apart from A.gps.
TEST_F(ProcUnits, FailureNotes)
{
    EXPECT_EQ(SaveFailureNote(QStringLiteral("old"), QStringLiteral("A.FP")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT UniqueID FROM Extra2")).toLongLong(), 1);
    EXPECT_EQ(SaveFailureNote(QStringLiteral("older"), QStringLiteral("a.GPS")), 0);
    EXPECT_EQ(SaveFailureNote(QStringLiteral("x"), QStringLiteral("AB.gps")), 0);
    EXPECT_EQ(SaveFailureNote(QStringLiteral("y"), QStringLiteral("B.A.gps")), 0);
    EXPECT_EQ(SaveFailureNote(QStringLiteral("line one\r\nline two"), QStringLiteral("A.gps")), 0);
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 3);
    // The note text is stored as given, line breaks included.
    EXPECT_EQ(Note(QStringLiteral("A.gps")), QStringLiteral("line one\r\nline two"));
    // Keys are the highest + 1 at the time: A.FP's note (1) went before a.GPS
    // took 1 again; AB.gps 2, B.A.gps 3, A.gps 4.
    EXPECT_EQ(Value(QStringLiteral("SELECT MAX(UniqueID) FROM Extra2")).toLongLong(), 4);
    // Deleting by "A.gps" removes the A note. Later "AB", which has no dot, matches the stored
    // AB.gps by its base, leaving only B.A.gps.
    EXPECT_TRUE(DeleteFailedFileEntries(QStringLiteral("A.gps")));
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 2);
    // Names without a dot compare whole.
    EXPECT_EQ(SaveFailureNote(QStringLiteral("z"), QStringLiteral("NODOT")), 0);
    EXPECT_TRUE(DeleteFailedFileEntries(QStringLiteral("NODOT")));
    EXPECT_TRUE(DeleteFailedFileEntries(QStringLiteral("AB")));
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 1);
    EXPECT_EQ(Note(QStringLiteral("B.A.gps")), QStringLiteral("y"));
}

// K.FP and K.GPP share the base name K. After the -99 request, FinishProcessedFile removes both,
// returns Killed and writes no failure note. The row inserted inside the pass is gone afterwards.
TEST_F(ProcUnits, DeletionOnRequestWritesNoNote)
{
    for (const char* n : {"K.FP", "K.GPP"}) {
        // Opening for writing creates each empty file; each QFile closes at the end of its loop
        // turn.
        QFile f(gsProcessPath + QLatin1String(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ResetProcessingState();
    gsProcessFileName = QStringLiteral("K.FP");
    gbProcessingRun = true;
    SetProcessingResult(-99, QStringLiteral("-99"), true);
    {
        PassTransaction pass(*goDAO->Db);
        goDAO->Db->Execute(QStringLiteral("INSERT INTO DownloadTrackingTable (DownloadID) VALUES (1)"));
        EXPECT_EQ(FinishProcessedFile(gsProcessPath, pass), FileFate::Killed);
    }
    EXPECT_FALSE(InProc(QStringLiteral("K.FP")));
    EXPECT_FALSE(InProc(QStringLiteral("K.GPP")));
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 0);
    ResetProcessingState();
}

// With gbProcessingRun false, FinishProcessedFile answers Untouched. The file stays in the process
// folder, and no note is written.
TEST_F(ProcUnits, StoppedRunTouchesNothing)
{
    QFile f(gsProcessPath + QStringLiteral("C.FP"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ResetProcessingState();
    gsProcessFileName = QStringLiteral("C.FP");
    gbProcessingRun = false;
    PassTransaction pass(*goDAO->Db);
    EXPECT_EQ(FinishProcessedFile(gsProcessPath, pass), FileFate::Untouched);
    EXPECT_TRUE(InProc(QStringLiteral("C.FP")));
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 0);
}

TEST_F(ProcUnits, NextNoteKeyFollowsTheHighest)
{
    // Five notes take keys 1 to 5 under other base names, so the new note for G takes 6, the
    // highest plus one.
    for (int id = 1; id <= 5; ++id)
        goDAO->Db->Execute(QStringLiteral("INSERT INTO Extra2 (UniqueID, OtherID) VALUES (?, ?)"),
                           {id, QStringLiteral("F%1.gps").arg(id)});
    EXPECT_EQ(SaveFailureNote(QStringLiteral("n"), QStringLiteral("G.gps")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT UniqueID FROM Extra2 WHERE OtherID = 'G.gps'")).toLongLong(), 6);
}

// Header and identification lines, one at a time.
TEST_F(ProcUnits, HeaderLines)
{
    // The processing state and the file header are both global, so each part of this test starts
    // from a reset.
    ResetProcessingState();
    ResetFileHeader();
    gsProcessFileName = QStringLiteral("H.FP");
    long line = 0;
    // take builds the list as the scanner would: the fields split at commas with their count in
    // front. line is shared across calls, and 50 is the percent reached in the file.
    auto take = [&](const QString& text) {
        QStringList fields = text.split(QLatin1Char(','));
        fields.prepend(QString::number(fields.size()));
        return InterpretRecord(fields, line, 50);
    };
    // "*E-99" gives the unassigned employee name and puts -99 into gDownload.EmployeeID.
    EXPECT_EQ(take(QStringLiteral("*E-99")), 0);
    EXPECT_EQ(gFileHeader.EmployeeName, QStringLiteral("UnAssigned Employee"));
    EXPECT_EQ(gDownload.EmployeeID, -99);
    EXPECT_EQ(take(QStringLiteral("*E12,5")), 0);  // two fields: passed over
    EXPECT_EQ(gFileHeader.EmployeeNumber, -99);
    // "*V7" looks up vehicle 7, whose name is KT100.
    EXPECT_EQ(take(QStringLiteral("*V7")), 0);
    EXPECT_EQ(gFileHeader.VehicleName, QStringLiteral("KT100"));
    // "*D20080315" is kept as the number 20080315 and shown as month/day/year.
    EXPECT_EQ(take(QStringLiteral("*D20080315")), 0);
    EXPECT_EQ(gFileHeader.DateText, QStringLiteral("03/15/2008"));
    EXPECT_EQ(gDownload.Date, 20080315);
    // "*T93000" stores 93000 and fills a display text.
    EXPECT_EQ(take(QStringLiteral("*T93000")), 0);
    EXPECT_EQ(gDownload.Time, 93000);
    EXPECT_FALSE(gFileHeader.TimeText.isEmpty());
    // The "?" line sets the unit version only; the unit serial stays empty.
    EXPECT_EQ(take(QStringLiteral("?3.9")), 0);
    EXPECT_EQ(gDownload.UnitVersion, QStringLiteral("3.9"));
    EXPECT_TRUE(gsFileUnitSerial.isEmpty());
    EXPECT_EQ(take(QStringLiteral("#I1,150308,083016")), 0);
    // "|" sets gbPowerOnPending, and the "*M" line after it clears it.
    EXPECT_EQ(take(QStringLiteral("|")), 0);
    EXPECT_TRUE(gbPowerOnPending);
    EXPECT_EQ(take(QStringLiteral("*MY")), 0);
    EXPECT_FALSE(gbPowerOnPending);
    // "||" passes, but "||$" returns -1.
    EXPECT_EQ(take(QStringLiteral("||")), 0);
    EXPECT_EQ(take(QStringLiteral("||$")), -1);

    ResetProcessingState();
    ResetFileHeader();
    // A serial number on the vehicle line: the unit's vehicle and its driver.
    EXPECT_EQ(take(QStringLiteral("*VKT100")), 0);
    EXPECT_EQ(gFileHeader.VehicleNumber, 7);
    EXPECT_EQ(gFileHeader.EmployeeNumber, 12);
    EXPECT_EQ(gFileHeader.EmployeeName, QStringLiteral("Pat Doe"));
    EXPECT_EQ(gDownload.VehicleID, 7);
    EXPECT_EQ(gDownload.EmployeeID, 12);
    // A serial with no unit fails with -69, and the same code is left in gsResultCode.
    EXPECT_EQ(take(QStringLiteral("*VNOSUCH")), -69);
    EXPECT_EQ(gsResultCode, QStringLiteral("-69"));
    ResetProcessingState();
    // An employee that is not a number gives -68, and a time that is not a number gives -65.
    EXPECT_EQ(take(QStringLiteral("*Eabc")), -68);
    ResetProcessingState();
    EXPECT_EQ(take(QStringLiteral("*Tnoon")), -65);
    ResetProcessingState();
}

// A unit registered without a driver downloads with "*E0": no employee row
// is needed, its name is the fixed text; an unknown number still fails.
TEST_F(ProcUnits, DriverZeroNeedsNoEmployeeRow)
{
    ResetProcessingState();
    ResetFileHeader();
    gsProcessFileName = QStringLiteral("Z.FP");
    long line = 0;
    auto take = [&](const QString& text) {
        return InterpretRecord({QStringLiteral("1"), text}, line, 50);
    };
    // No employee row has number 0, so the success below cannot come from a lookup.
    ASSERT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM EmployeeInfo WHERE EmployeeNumber = 0")).toLongLong(), 0);
    // Employee 0 is named "UnAssigned Vehicle", unlike the "UnAssigned Employee" of -99.
    EXPECT_EQ(take(QStringLiteral("*E0")), 0);
    EXPECT_EQ(gFileHeader.EmployeeNumber, 0);
    EXPECT_EQ(gFileHeader.EmployeeName, QStringLiteral("UnAssigned Vehicle"));
    EXPECT_EQ(gDownload.EmployeeID, 0);
    ResetProcessingState();
    EXPECT_EQ(take(QStringLiteral("*E4242")), -68);
    ResetProcessingState();
}

// Ten unrecognised lines in a row are borne; the eleventh stops the pass,
// unless a recognised line came between.
TEST_F(ProcUnits, UnrecognisedLinesInARow)
{
    // giUnknownLineCount holds the run of unrecognised lines and is zeroed first. The "S" lines
    // are not recognised; "|" is.
    ResetProcessingState();
    long line = 0;
    const QStringList status = {QStringLiteral("1"), QStringLiteral("S status")};
    const QStringList bar = {QStringLiteral("1"), QStringLiteral("|")};
    giUnknownLineCount = 0;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(InterpretRecord(status, line, 50), 0);
    // The recognised "|" restarts the run, so ten more "S" lines are borne.
    EXPECT_EQ(InterpretRecord(bar, line, 50), 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(InterpretRecord(status, line, 50), 0);
    EXPECT_EQ(InterpretRecord(status, line, 100), 0);  // the last percent of the file
    // The eleventh line was borne at 100 percent but did not restart the run, so this twelfth one,
    // at 99 percent, returns -1.
    EXPECT_EQ(InterpretRecord(status, line, 99), -1);
    ResetProcessingState();
}
