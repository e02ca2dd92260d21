// Processing cut off by a crash, and processing beside other runs.
#include "processing/FileDisposal.h"
#include "test_proc_fixture.h"

#include <QFileInfo>

namespace proctest {
namespace {

class ProcCrashTest : public ProcFixture {
protected:
    void TearDown() override
    {
        gAfterCommitHook = nullptr;
        ProcFixture::TearDown();
    }

    QString Log()
    {
        CloseLogFile();
        QFile log(LogFilePath());
        return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
    }
};

// The file outlives the commit of its rows (a crash before the deletion):
// the next run deletes it and writes nothing.
TEST_F(ProcCrashTest, AFileCommittedBeforeACrashIsNotStoredAgain)
{
    struct Case {
        const char* data;   // stored in one pass, or cleaned and read again
        qlonglong points;
    };
    const Case cases[] = {{"proc_basic.GPS", 3}, {"proc_noposition.GPS", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        SetUp();
        const QString path = gsProcessPath + QStringLiteral("A.FP");
        const QString survivor = ws->Path() + QStringLiteral("/survivor");
        gAfterCommitHook = [&](const QString& committed) { ASSERT_TRUE(QFile::copy(committed, survivor)); };
        ASSERT_EQ(ProcessData(QLatin1String(c.data), QStringLiteral("A.FP")), 0);
        gAfterCommitHook = nullptr;
        ASSERT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
        ASSERT_EQ(Count(QStringLiteral("GPSCoordinates")), c.points);
        EXPECT_EQ(Count(QStringLiteral("ProcessedFiles"), QStringLiteral("FileName = 'A.FP'")), 1);

        ASSERT_TRUE(QFile::rename(survivor, path));
        gsProcessFileName = QStringLiteral("A.FP");
        gbContinueProcessing = true;
        EXPECT_EQ(ProcessCurrentFile(QStringLiteral("A.FP"), gsProcessPath, &window), 0);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
        EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), c.points);
        EXPECT_EQ(Count(QStringLiteral("ProcessedFiles")), 1);
        EXPECT_TRUE(Log().simplified().contains(QLatin1String("were stored by an earlier run"))) << Log().toStdString();
        TearDown();
    }
}

// Another file of the same name, or the same bytes under another name, is
// new data and is stored.
TEST_F(ProcCrashTest, OnlyTheSameNameAndContentCountAsStored)
{
    ASSERT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("A.FP")), 0);
    ASSERT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("B.FP")), 0);
    ASSERT_EQ(ProcessData(QStringLiteral("proc_midnight.GPS"), QStringLiteral("A.FP")), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 3);
    EXPECT_EQ(Count(QStringLiteral("ProcessedFiles")), 3);
}

}  // namespace
}  // namespace proctest
