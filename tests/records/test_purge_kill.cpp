// A purge killed at any moment leaves the database with all of the period's
// rows or none of them, and sound.
#include "records_fixture.h"

#include "core/TrackingDataDeletion.h"

#include <QElapsedTimer>
#include <QFile>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Enough points that the purge takes long enough to be killed part way through.
constexpr int kPoints = 200000;

class PurgeKillTest : public RecordsDbTest {
protected:
    void SetUp() override
    {
        RecordsDbTest::SetUp();
        // Two tracks a day for ten days; the purge takes the first five days.
        ASSERT_TRUE(goDatabase->Begin());
        for (int day = 1; day <= 10; ++day) {
            // Day d has download d and track d, both dated 202603dd, for days 1 to 10.
            Exec("INSERT INTO DownloadTrackingTable (DownloadID, DownloadStartingDate) VALUES (?, ?)",
                 {day, 20260300 + day});
            Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES "
                 "(?, 1, 1, ?)",
                 {day, 20260300 + day});
        }
        // The recursive CTE counts i from 0 to kPoints-1; point i goes to track and download
        // i%10+1, dated 20260301+i%10, so each day gets 20000 points and days 1 to 5 hold exactly
        // half.
        Exec(QString("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO GPSCoordinates (TrackID, DownloadID, RCVDate, RCVTime, Longitude, Latitude, Speed) "
                     "SELECT i % 10 + 1, i % 10 + 1, 20260301 + i % 10, i, -90.5, 38.6, 30 FROM n")
                 .arg(kPoints - 1));
        ASSERT_TRUE(goDatabase->Commit());
        // The program's connection is closed so the file can be copied and each child opens its
        // own.
        DisconnectProgram();
        m_pristine = m_ws.File("pristine.mdb");
        ASSERT_TRUE(QFile::copy(m_path, m_pristine));
    }

    void Restore()
    {
        // Also removes any -wal and -shm files a killed child left, so they are not read together
        // with the fresh copy.
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(m_path + suffix);
        ASSERT_TRUE(QFile::copy(m_pristine, m_path));
    }

    // Runs the purge in a child process and kills it after delayUs (never
    // when delayUs < 0). Returns whether the child finished on its own.
    bool PurgeInChild(long delayUs)
    {
        // The child runs the purge on its own connection; exit code 2 means the open failed, 3
        // means the purge failed, and 0 means it succeeded.
        const pid_t child = fork();
        if (child == 0) {
            db::cDatabase database;
            if (!database.Open(m_path, kDefaultDBPassword)) _exit(2);
            // The cut-off 20260305 takes days 1 to 5.
            _exit(PurgeTrackingData(database, 20260305) == 0 ? 0 : 3);
        }
        if (delayUs >= 0) {
            usleep(static_cast<useconds_t>(delayUs));
            // A negative delay lets the child run to the end.
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // True only for a normal exit with status 0; a child killed by SIGKILL did not exit
        // normally, so it gives false.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    QString m_pristine;
};
TEST_F(PurgeKillTest, AllOrNothingWhereverItIsKilled)
{
    QElapsedTimer timer;
    timer.start();
    // One run that is never killed measures how long a full purge takes, which sets the range for
    // the kill delays.
    ASSERT_TRUE(PurgeInChild(-1));
    const long fullUs = static_cast<long>(timer.nsecsElapsed() / 1000);
    // A fixed seed gives the same six delays on every run.
    std::mt19937 random(20260312);
    std::uniform_int_distribution<long> delay(0, fullUs);
    for (int run = 0; run < 6; ++run) {
        Restore();
        const long at = delay(random);
        SCOPED_TRACE(at);
        const bool finished = PurgeInChild(at);
        db::cDatabase database;
        ASSERT_TRUE(database.Open(m_path, kDefaultDBPassword));
        EXPECT_EQ(database.Scalar("PRAGMA integrity_check").toString(), "ok");
        const qlonglong points = database.Scalar("SELECT COUNT(*) FROM GPSCoordinates").toLongLong();
        const qlonglong tracks = database.Scalar("SELECT COUNT(*) FROM EmployeeTrackActivity").toLongLong();
        const qlonglong downloads = database.Scalar("SELECT COUNT(*) FROM DownloadTrackingTable").toLongLong();
        // If every point is still there, nothing was deleted, so the child cannot have finished;
        // otherwise exactly half must be gone: 100000 points, 5 tracks and 5 downloads.
        if (points == kPoints) {
            EXPECT_FALSE(finished);
            EXPECT_EQ(tracks, 10);
            EXPECT_EQ(downloads, 10);
        } else {
            EXPECT_EQ(points, kPoints / 2);
            EXPECT_EQ(tracks, 5);
            EXPECT_EQ(downloads, 5);
        }
    }
}

}  // namespace
