// Processing and a power cut: a tracker file goes only once the commit that
// stored its rows is on disk.
#include "platform/files/FileNames.h"
#include "processing/FileDisposal.h"
#include "test_proc_fixture.h"
#include "tests/support/SyncRecorder.h"

namespace proctest {
namespace {

class ProcDurableTest : public ProcFixture {
protected:
    // The recorder sits under the connection the fixture opens.
    void SetUp() override
    {
        recorder.Install();
        ProcFixture::SetUp();
    }
    void TearDown() override
    {
        gAfterCommitHook = nullptr;
        ProcFixture::TearDown();
        recorder.Remove();
    }
    testsupport::SyncRecorder recorder;
};

std::string Joined(const std::vector<std::string>& events)
{
    std::string out;
    for (const std::string& e : events)
        out += e + "\n";
    return out;
}

TEST_F(ProcDurableTest, TheLogIsSyncedAfterTheLastCommitBeforeTheFileIsDeleted)
{
    struct Case {
        const char* data;   // stored in one pass, or cleaned and read again
        const char* name;
    };
    const Case cases[] = {{"proc_basic.GPS", "A.FP"}, {"proc_noposition.GPS", "B.GPS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const std::string mark = std::string("delete ") + c.name;
        gAfterCommitHook = [&](const QString& path) { recorder.Note("delete " + FileNameOf(path).toStdString()); };
        ASSERT_EQ(ProcessData(QLatin1String(c.data), QLatin1String(c.name)), 0);
        EXPECT_FALSE(InProc(QLatin1String(c.name)));
        EXPECT_TRUE(recorder.SyncedBefore("track.db-wal", mark)) << Joined(recorder.Events());
    }
}

// Other commits of the connection keep the cheaper setting.
TEST_F(ProcDurableTest, ThePlainCommitsAfterwardsAreNotSynced)
{
    ASSERT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("A.FP")), 0);
    recorder.Note("mark");
    ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral("UPDATE EmployeeInfo SET Name = Name")));
    recorder.Note("after");
    EXPECT_FALSE(recorder.SyncedBefore("track.db-wal", "after")) << Joined(recorder.Events());
}

}  // namespace
}  // namespace proctest
