// The purge: cut-off dates, the rows it removes, all-or-nothing, and the window.
#include "records_fixture.h"

#include "core/TrackingDataDeletion.h"
#include "platform/ini/IniFile.h"
#include "records/DatabasePurge.h"
#include "records/frmDatabasePurge.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {
// Fixed "today", passed to the window as its clock, so every cut-off date below is the same on
// each run.
const QDate kToday(2026, 3, 15);

class PurgeTest : public RecordsDbTest {
protected:
    void SetUp() override
    {
        RecordsDbTest::SetUp();
        // Track 1 on the 13th with a point on the 13th and one on the 16th;
        // track 2 on the 14th, track 3 on the 15th. Downloads start with them.
        Exec("INSERT INTO DownloadTrackingTable (DownloadID, DownloadStartingDate, DownloadStopDate) VALUES "
             "(1, 20260313, 20260316), (2, 20260314, 20260314), (3, 20260315, 20260315)");
        Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES "
             "(1, 5, 1, 20260313), (2, 5, 1, 20260314), (3, 5, 1, 20260315)");
        // The point on the 14th at 23:59:59 shows that a cut-off date covers the whole day,
        // whatever the time.
        Exec("INSERT INTO GPSCoordinates (TrackID, DownloadID, RCVDate, RCVTime) VALUES "
             "(1, 1, 20260313, 100000), (1, 1, 20260316, 100000), (2, 2, 20260314, 235959), "
             "(3, 3, 20260315, 0), (3, 3, 20260315, 120000)");
        // One EVM row for track 1 on the 13th; the purge tests expect it to stay.
        Exec("INSERT INTO EVMData (TrackID, DownloadID, RCVDate) VALUES (1, 1, 20260313)");
    }

    std::unique_ptr<frmDatabasePurge> OpenWindow()
    {
        // The third argument is the window's clock; it always returns kToday.
        auto w = std::make_unique<frmDatabasePurge>(host, nullptr, [] { return kToday; });
        w->show();
        return w;
    }

    // Polls until the window's background work is done, and fails after 10 seconds.
    static void WaitIdle(frmDatabasePurge& w) { QTRY_VERIFY_WITH_TIMEOUT(!w.IsBusy(), 10000); }
};

template <class T>
T* Child(QWidget& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}
// The cut-off is today minus the days, as a yyyymmdd number and as MM/dd/yyyy text: 15 days back
// from March 15 crosses February and gives 20260228, 360 days gives 20250320, and 0 days gives
// today.
TEST(PurgeCutoff, TodayMinusTheDays)
{
    struct Case { int days; long cutoff; const char* text; };
    for (const Case c : {Case{1, 20260314, "03/14/2026"}, Case{0, 20260315, "03/15/2026"},
                         Case{15, 20260228, "02/28/2026"}, Case{360, 20250320, "03/20/2025"}}) {
        EXPECT_EQ(PurgeCutoffDate(kToday, c.days), c.cutoff) << c.days;
        EXPECT_EQ(PurgeCutoffText(kToday, c.days), QString::fromLatin1(c.text)) << c.days;
    }
}

TEST_F(PurgeTest, RemovesExactlyThePeriodsRows)
{
    // A return of 0 means the purge succeeded.
    ASSERT_EQ(PurgeTrackingData(*goDatabase, 20260314), 0);
    // Points through the 14th go; the 16th's point of the old track stays.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates WHERE RCVDate = 20260316"), 1);
    // Tracks and downloads dated through the 14th go, whatever their end date.
    EXPECT_EQ(Count("SELECT group_concat(TrackID) FROM EmployeeTrackActivity"), 3);
    EXPECT_EQ(Count("SELECT group_concat(DownloadID) FROM DownloadTrackingTable"), 3);
    // The EVM row dated the 13th is still there.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EVMData"), 1);
}

TEST_F(PurgeTest, ZeroDaysPurgesThroughToday)
{
    // The cut-off 20260315 leaves only the 16th's point and removes all three tracks.
    ASSERT_EQ(PurgeTrackingData(*goDatabase, PurgeCutoffDate(kToday, 0)), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeTrackActivity"), 0);
}

TEST_F(PurgeTest, AFailureAfterTheFirstStatementDeletesNothing)
{
    // Any delete from EmployeeTrackActivity aborts with "disk full"; the points and downloads
    // staying at their seeded 5 and 3 show that no table lost rows.
    Exec("CREATE TRIGGER refuse BEFORE DELETE ON EmployeeTrackActivity BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    QString error;
    // A negative return reports failure, and the database's message is written into error.
    EXPECT_LT(PurgeTrackingData(*goDatabase, 20260315, &error), 0);
    EXPECT_TRUE(error.contains("disk full")) << error.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates"), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DownloadTrackingTable"), 3);
}

TEST_F(PurgeTest, CountsOnAConnectionOfItsOwn)
{
    // The count opens its own connection from the path and password: 2 points through the 14th,
    // none before January 1, and -1 for a missing file (with an error) or an empty path.
    EXPECT_EQ(GetRecordsEffectedByPurge(DatabasePath(), gsDBPassword, 20260314), 2);
    EXPECT_EQ(GetRecordsEffectedByPurge(DatabasePath(), gsDBPassword, 20260101), 0);
    QString error;
    EXPECT_EQ(GetRecordsEffectedByPurge(m_ws.File("missing.mdb"), gsDBPassword, 20260314, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(GetRecordsEffectedByPurge(QString(), gsDBPassword, 20260314), -1);
}

TEST_F(PurgeTest, WindowStartsAtOneDayAndWraps)
{
    auto w = OpenWindow();
    auto* days = Child<QSpinBox>(*w, "UpDown1");
    auto* daysText = Child<QLineEdit>(*w, "txtPurgeDays");
    ASSERT_TRUE(days && daysText);
    // The window opens at 1 day, so the cut-off shown is the day before kToday.
    EXPECT_EQ(daysText->text(), "1");
    EXPECT_TRUE(daysText->isReadOnly());
    EXPECT_EQ(Child<QLineEdit>(*w, "txtDateToPurge")->text(), "03/14/2026");
    days->setValue(0);
    // Stepping down from 0 wraps to 360, and stepping up from 360 wraps back to 0.
    days->stepBy(-1);
    EXPECT_EQ(daysText->text(), "360");
    days->stepBy(1);
    EXPECT_EQ(daysText->text(), "0");
    EXPECT_EQ(Child<QLineEdit>(*w, "txtDateToPurge")->text(), "03/15/2026");
    // Typing does not change the days.
    daysText->setFocus();
    QTest::keyClicks(daysText, "45");
    EXPECT_EQ(days->value(), 0);
}

TEST_F(PurgeTest, CountThenPurgeWithYes)
{
    // Records each message box and answers them in turn from answers.
    MsgBoxRecorder boxes;
    auto w = OpenWindow();
    // Counting runs in the background, so the test waits before reading the result.
    Child<QPushButton>(*w, "cmdCount")->click();
    WaitIdle(*w);
    EXPECT_EQ(Child<QLineEdit>(*w, "txtRecordsEffected")->text(), "2");
    // Yes answers the confirmation and OK the completion notice.
    boxes.answers = {vbYes, vbOK};
    Child<QPushButton>(*w, "cmdPurge")->click();
    WaitIdle(*w);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, "Are you certain you wish to discard 2 GPS records?");
    EXPECT_EQ(boxes.shown[0].title, "Delete GPS Records?");
    EXPECT_EQ(boxes.shown[1].prompt, "Clearing of records has been completed!");
    // A purge that succeeds asks the host to clear its map.
    EXPECT_EQ(host.calls, QStringList{"ClearMap(True)"});
    EXPECT_TRUE(Child<QLineEdit>(*w, "txtRecordsEffected")->text().isEmpty());
    // Three points are left, the same as in RemovesExactlyThePeriodsRows.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates"), 3);
}

TEST_F(PurgeTest, PurgeAfterAChangeOfDaysCountsFirstAndNoKeepsTheRows)
{
    MsgBoxRecorder boxes;
    auto w = OpenWindow();
    Child<QPushButton>(*w, "cmdCount")->click();
    WaitIdle(*w);
    // Changing the days clears the old count, so the purge counts again for the new cut-off: 0
    // days means through the 15th, which is 4 points.
    Child<QSpinBox>(*w, "UpDown1")->setValue(0);
    EXPECT_TRUE(Child<QLineEdit>(*w, "txtRecordsEffected")->text().isEmpty());
    boxes.answers = {vbNo};
    Child<QPushButton>(*w, "cmdPurge")->click();
    WaitIdle(*w);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Are you certain you wish to discard 4 GPS records?");
    EXPECT_TRUE(host.calls.isEmpty());
    // Answering No leaves all five points and makes no host call.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates"), 5);
}

TEST_F(PurgeTest, NothingToDiscard)
{
    MsgBoxRecorder boxes;
    auto w = OpenWindow();
    // 100 days back is before every point, so the count is 0 and only the notice is shown.
    Child<QSpinBox>(*w, "UpDown1")->setValue(100);
    Child<QPushButton>(*w, "cmdPurge")->click();
    WaitIdle(*w);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "There are no records to discard!");
}

TEST_F(PurgeTest, AnUnopenableDatabaseIsRefusedNotReportedDone)
{
    MsgBoxRecorder boxes;
    // Pointing the program at a missing file makes the window's count fail.
    gsDBName = QStringLiteral("missing.mdb");
    auto w = OpenWindow();
    Child<QPushButton>(*w, "cmdPurge")->click();
    WaitIdle(*w);
    // The failed count shows as -1, one message explains it, no map is cleared, and the log names
    // the counting function.
    EXPECT_EQ(Child<QLineEdit>(*w, "txtRecordsEffected")->text(), "-1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "The tracking database could not be opened. Nothing was counted or purged.");
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(LogText().contains("GetRecordsEffectedByPurge."));
}

TEST_F(PurgeTest, AFailedPurgeIsReportedAndDeletesNothing)
{
    MsgBoxRecorder boxes;
    // Deletes from DownloadTrackingTable abort, so the purge fails after the user has confirmed
    // it.
    Exec("CREATE TRIGGER refuse BEFORE DELETE ON DownloadTrackingTable BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    auto w = OpenWindow();
    boxes.answers = {vbYes, vbOK};
    Child<QPushButton>(*w, "cmdPurge")->click();
    WaitIdle(*w);
    ASSERT_EQ(boxes.shown.size(), 2u);
    // The report puts the database's error between a fixed start and end.
    EXPECT_TRUE(boxes.shown[1].prompt.startsWith("The purge could not be completed: "));
    EXPECT_TRUE(boxes.shown[1].prompt.endsWith(". No records were deleted."));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates"), 5);
    EXPECT_TRUE(LogText().contains("PurgeRecords."));
}

TEST_F(PurgeTest, ClosingWritesTheDaysAndIsRefusedWhileBusy)
{
    auto w = OpenWindow();
    Child<QSpinBox>(*w, "UpDown1")->setValue(45);
    Child<QPushButton>(*w, "cmdCount")->click();
    // Count starts background work, and while it runs, reject does not close the window.
    EXPECT_TRUE(w->IsBusy());
    w->reject();
    EXPECT_TRUE(w->isVisible());
    WaitIdle(*w);
    Child<QPushButton>(*w, "cmdClose")->click();
    EXPECT_FALSE(w->isVisible());
    QString days;
    // Closing writes the days to PRIMARY Field9; the call returns an empty string and puts the
    // value in days.
    EXPECT_EQ(GetOneIniKey("PRIMARY", "Field9", days), "");
    EXPECT_EQ(days, "45");
    auto again = OpenWindow();
    // A window opened again still starts at 1 day, even though 45 was just written.
    EXPECT_EQ(Child<QLineEdit>(*again, "txtPurgeDays")->text(), "1");
}

TEST_F(PurgeTest, Screenshot)
{
    auto w = OpenWindow();
    Child<QPushButton>(*w, "cmdCount")->click();
    WaitIdle(*w);
    // The count runs first, so the picture shows a filled count box.
    EXPECT_TRUE(SaveScreenshot(w.get(), "data-purge.png"));
}

}  // namespace
