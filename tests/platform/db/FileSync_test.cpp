// A durable copy: the same bytes, synced with the name that holds them; no
// partial file left behind, and never a file of someone else's removed.
#include "platform/db/FileSync.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(FileSyncCopy, SameBytesSyncedWithTheirName)
{
    testsupport::TempWorkspace ws;
    QByteArray bytes;
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i) bytes.append(static_cast<char>(i * 7));
    ASSERT_TRUE(ws.WriteFile("from.db", bytes));
    QStringList steps;
    filesync::gStepObserver = [&steps](const QString& step, const QString& path) {
        steps << step + " " + QFileInfo(path).fileName();
    };
    QString error;
    const bool ok = filesync::CopyFile(ws.File("from.db"), ws.File("to.db"), &error);
    filesync::gStepObserver = nullptr;
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(ws.ReadFile("to.db"), bytes);
    EXPECT_EQ(steps, (QStringList{"sync-file to.db", "sync-folder " + QFileInfo(ws.Path()).fileName()}));
}

TEST(FileSyncCopy, FailuresLeaveNoCopyAndTouchNoOtherFile)
{
    testsupport::TempWorkspace ws;
    ASSERT_TRUE(ws.WriteFile("from.db", "source"));
    ASSERT_TRUE(ws.WriteFile("taken.db", "someone else's"));
    struct Case { const char* from; const char* to; };
    const Case cases[] = {
        {"missing.db", "to.db"},  // nothing to copy
        {"from.db", "taken.db"},  // the name is taken
        {"from.db", "no-folder/to.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        QString error;
        EXPECT_FALSE(filesync::CopyFile(ws.File(c.from), ws.File(c.to), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(ws.File("to.db")));
    EXPECT_EQ(ws.ReadFile("taken.db"), "someone else's");
}

// The ways a copy may take: a work file without a name linked into place,
// a work file with a name of its own linked into place, or renamed where the
// file system has no hard links.
struct CopyWay {
    const char* label;
    QStringList allowed;
};
const CopyWay kCopyWays[] = {
    {"unnamed work file", {"unnamed", "link"}},
    {"named work file", {"link"}},
    {"named work file without hard links", {}},
};

class CopyWayScope {
public:
    explicit CopyWayScope(const CopyWay& way)
    {
        filesync::gCopyWayAllowed = [allowed = way.allowed](const QString& w) { return allowed.contains(w); };
    }
    ~CopyWayScope()
    {
        filesync::gCopyWayAllowed = nullptr;
        filesync::gStepObserver = nullptr;
    }
    CopyWayScope(const CopyWayScope&) = delete;
    CopyWayScope& operator=(const CopyWayScope&) = delete;
};

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Every way puts the whole file under its name, a name of up to the 255
// bytes a name may have too, synced before it takes the name, and leaves no
// work file behind.
TEST(FileSyncCopyWhole, EveryWayCopiesToANameOfAnyLength)
{
    for (const CopyWay& way : kCopyWays) {
        for (const int length : {5, 251, 255}) {
            SCOPED_TRACE(std::string(way.label) + ", a name of " + std::to_string(length) + " bytes");
            testsupport::TempWorkspace ws;
            const QByteArray bytes = "recordings\r\n";
            ASSERT_TRUE(ws.WriteFile("source.GPS", bytes));
            ASSERT_TRUE(QDir(ws.Path()).mkpath("to"));
            const QString name = QString(length - 4, QLatin1Char('R')) + ".gps";
            const QString target = ws.File("to/" + name);
            CopyWayScope scope(way);
            QStringList steps;
            filesync::gStepObserver = [&steps](const QString& step, const QString&) { steps << step; };
            QString error;
            ASSERT_EQ(filesync::CopyWhole(ws.File("source.GPS"), target, &error), 0) << error.toStdString();
            EXPECT_EQ(ws.ReadFile("to/" + name), bytes);
            EXPECT_EQ(Entries(ws.File("to")), QStringList{name});
            const QString named = way.allowed.contains("link") ? "link" : "rename";
            EXPECT_EQ(steps, (QStringList{"sync-file", named, "sync-folder"}));
        }
    }
}

thread_local bool tFirstRun = false;

// Two calls at once copy to one name (two runs setting aside files of one
// stem across file systems), in the order that lost a file: the first
// writes its copy, the second writes its own, the first finishes, then the
// second. One of them gets the name, with its own bytes; the other fails
// and keeps its source. Moves across file systems run the same way.
TEST(FileSyncCopyWhole, TwoCallsToOneNameAtOnceEachKeepTheirFile)
{
    struct stat shm {}, here {};
    QTemporaryDir probe;
    const bool otherFileSystem = ::stat("/dev/shm", &shm) == 0
                                 && ::stat(QFile::encodeName(probe.path()).constData(), &here) == 0
                                 && shm.st_dev != here.st_dev;
    for (const bool move : {false, true}) {
        if (move && !otherFileSystem)
            GTEST_SKIP() << "no second file system at /dev/shm: only the copies were run";
        for (const CopyWay& way : kCopyWays) {
            SCOPED_TRACE(std::string(move ? "moves across file systems, " : "copies, ") + way.label);
            testsupport::TempWorkspace ws;
            QTemporaryDir shmDir(QStringLiteral("/dev/shm/orv-copy-test-XXXXXX"));
            const QString folder = move ? shmDir.path() : ws.File("to");
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(ws.WriteFile("R.FP", "the first run's file\r\n"));
            ASSERT_TRUE(ws.WriteFile("R.GPS", "the second run's file\r\n"));
            const QString target = folder + "/R.gps";
            CopyWayScope scope(way);

            std::mutex m;
            std::condition_variable changed;
            int stage = 0;  // 1: the first wrote, 2: the second wrote, 3: the first returned
            bool stuck = false;
            const auto reach = [&](int s) {
                {
                    std::lock_guard<std::mutex> lock(m);
                    stage = std::max(stage, s);
                }
                changed.notify_all();
            };
            const auto waitFor = [&](int s) {
                std::unique_lock<std::mutex> lock(m);
                // Bounded only so that a fault shows as a failure, not a hang.
                if (!changed.wait_for(lock, std::chrono::minutes(2), [&] { return stage >= s; }))
                    stuck = true;
            };
            filesync::gStepObserver = [&](const QString& step, const QString&) {
                if (step != QLatin1String("sync-file"))
                    return;
                if (tFirstRun) {
                    reach(1);
                    waitFor(2);
                } else {
                    reach(2);
                    waitFor(3);
                }
            };
            const auto call = [move, target](const QString& source) {
                return move ? filesync::MoveWhole(source, target) : filesync::CopyWhole(source, target);
            };
            int first = -1;
            int second = -1;
            std::thread firstRun([&] {
                tFirstRun = true;
                first = call(ws.File("R.FP"));
                reach(3);
            });
            std::thread secondRun([&] {
                waitFor(1);
                second = call(ws.File("R.GPS"));
            });
            firstRun.join();
            secondRun.join();
            filesync::gStepObserver = nullptr;
            EXPECT_FALSE(stuck);

            ASSERT_TRUE(first == 0 || second == 0) << first << " " << second;
            EXPECT_NE(first == 0, second == 0) << "one name, one file";
            const QString won = first == 0 ? "R.FP" : "R.GPS";
            const QString lost = first == 0 ? "R.GPS" : "R.FP";
            const QByteArray wonBytes = first == 0 ? "the first run's file\r\n" : "the second run's file\r\n";
            EXPECT_EQ(first == 0 ? second : first, EEXIST);
            QFile copy(target);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), wonBytes);
            // The one that lost still has its file; a move's winner gave its up.
            EXPECT_TRUE(QFileInfo::exists(ws.File(lost)));
            EXPECT_EQ(QFileInfo::exists(ws.File(won)), !move);
            EXPECT_EQ(Entries(folder), QStringList{"R.gps"});
        }
    }
}

// A copy never removes a file it did not make: not one a name like its work
// file's would have had before (name + ".part"), not a work file another
// call is writing. A work file a copy cut off before left goes at the next
// copy that makes one in the folder.
TEST(FileSyncCopyWhole, AWorkFileLeftByACutOffCopyGoesAndNoOtherFile)
{
    testsupport::TempWorkspace ws;
    ASSERT_TRUE(ws.WriteFile("source.GPS", "recordings\r\n"));
    ASSERT_TRUE(QDir(ws.Path()).mkpath("to"));
    ASSERT_TRUE(ws.WriteFile("to/R.gps.part", "someone else's"));
    ASSERT_TRUE(ws.WriteFile("to/.orv-copy-cut0ff00", "left by a copy cut off"));
    ASSERT_TRUE(ws.WriteFile("to/.orv-copy-writing", "being written"));
    // The call writing it holds its lock.
    const int writing = ::open(QFile::encodeName(ws.File("to/.orv-copy-writing")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);
    CopyWayScope scope(kCopyWays[1]);
    QString error;
    EXPECT_EQ(filesync::CopyWhole(ws.File("source.GPS"), ws.File("to/R.gps"), &error), 0) << error.toStdString();
    ::close(writing);
    EXPECT_EQ(Entries(ws.File("to")), (QStringList{".orv-copy-writing", "R.gps", "R.gps.part"}));
    EXPECT_EQ(ws.ReadFile("to/R.gps.part"), "someone else's");
    EXPECT_EQ(ws.ReadFile("to/R.gps"), "recordings\r\n");
}

}  // namespace
