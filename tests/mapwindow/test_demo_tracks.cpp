// The demo's tracker files go through the real processing and come out as
// tracks the display loads: van 7's first day with stops of 5 to 35 minutes.
#include "DemoTrackFiles.h"
#include "TrackFixture.h"

#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "mapwindow/TrackLoader.h"
#include "platform/db/cDAO.h"
#include "processing/COM_Processing.h"
#include "processing/ProcessingProgress.h"
#include "processing/ProcessingState.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

using namespace tracktest;

// The demo records are loaded first and the track records second, and each script must succeed
// before any tracker file is processed.
TEST_F(TrackDbTest, DemoTracksProcessAndLoad)
{
    ASSERT_TRUE(RunSqlFile(*Db, ORV_SOURCE_DIR "/tools/demo/records.sql"));
    ASSERT_TRUE(RunSqlFile(*Db, ORV_SOURCE_DIR "/tools/demo/tracks/records-tracks.sql"));
    MsgBoxRecorder boxes;
    // The returned input folder is joined to each file name with no separator in between (in +
    // name), so it is expected to end with one.
    const QString in = PrepareDemoProcessing(Ws.Path());
    // Processing works through the global connection and user ID, not through the fixture's Db, so
    // both are set before the first file is processed.
    goDAO = std::make_shared<cDAO>();
    ASSERT_TRUE(goDAO->DB_Connect(Path, QString(), "Admin", kDefaultDBPassword));
    glUserID = 1;
    const QDir demo(ORV_SOURCE_DIR "/tools/demo/tracks");
    const QStringList files = demo.entryList({"*.FP"}, QDir::Files, QDir::Name);
    // The nine .FP files line up with the nine EmployeeTrackActivity rows checked below, one row
    // for each processed file.
    ASSERT_EQ(files.size(), 9);
    QuietProgress progress;
    for (const QString& name : files) {
        ASSERT_TRUE(QFile::copy(demo.filePath(name), in + name));
        gsProcessFileName = name;
        gsProcessFolder = in;
        gbProcessingRun = true;
        // A nonzero return fails the test for that file alone, and the file name is streamed into
        // the failure message.
        EXPECT_EQ(ProcessCurrentFile(name, in, &progress), 0) << name.toStdString();
    }
    // The global connection is closed and dropped once processing ends, and the checks that follow
    // read only through the fixture's Db.
    goDAO->DB_Close();
    goDAO.reset();
    SetLocalTimeZone(QTimeZone());
    EXPECT_EQ(Db->Scalar("SELECT COUNT(*) FROM EmployeeTrackActivity").toInt(), 9);
    // Three of the nine activity rows carry the employee number -99.
    EXPECT_EQ(Db->Scalar("SELECT COUNT(*) FROM EmployeeTrackActivity WHERE EmployeeNumber = -99").toInt(), 3);

    const TrackLoadRequest request = SubjectDayRequest(12, 7, 20261207, 2);
    TrackingInfoTable table{};
    TrackSymbolPool pool;
    const TrackLoadResult result = LoadTrackingSubjectArray(*Db, table, request, pool);
    ASSERT_EQ(result.Outcome, TrackLoadOutcome::Loaded);
    EXPECT_EQ(result.PointCount, 55);
    const TrackDayRecord& day = table[result.Slot].TrackDays[0];
    // Only the loaded day at index 0 is checked: five stops, with 55 points for the whole load.
    ASSERT_EQ(day.StopCount, 5);  // at each customer
    for (int k = 0; k < day.StopCount; ++k) {
        // Each stop lasts at least 300 seconds (5 minutes) and at most 35 * 60 + 15 = 2115
        // seconds, which is 15 seconds beyond 35 minutes.
        EXPECT_GE(day.Stops[std::size_t(k)].Duration, 300);
        EXPECT_LE(day.Stops[std::size_t(k)].Duration, 35 * 60 + 15);
    }
    // Believable speeds: at most a little over the 55 mph of the roads out of town.
    const double fastest = Db->Scalar("SELECT MAX(Speed) FROM GPSCoordinates").toDouble();
    // MAX(Speed) is taken over every GPSCoordinates row, not over the loaded day alone, and it
    // must lie strictly between 55 and 60.
    EXPECT_GT(fastest, 55.0);
    EXPECT_LT(fastest, 60.0);
}
