// What became of each file handed to processing, as the run's summary
// counts it: a result code alone does not tell a file left in place from one
// set aside, nor a file that was not there from one stored.
#include "processing/COM_Processing.h"
#include "processing/FileDisposal.h"
#include "test_proc_fixture.h"

#include <QFile>

namespace proctest {
namespace {

class ProcOutcomeTest : public ProcFixture {
protected:
    void TearDown() override
    {
        gBeforeFinishHook = nullptr;
        ProcFixture::TearDown();
    }
};

TEST_F(ProcOutcomeTest, EachFileCountsAsWhatBecameOfIt)
{
    enum class Before { Nothing, StoredEarlier, TakenByAnotherRun, Vanished };
    struct Case {
        const char* label;
        const char* data;
        Before before;
        FileOutcome outcome;
    };
    const Case cases[] = {
        {"stored", "proc_basic.GPS", Before::Nothing, FileOutcome::Stored},
        {"stored by an earlier run", "proc_basic.GPS", Before::StoredEarlier, FileOutcome::Stored},
        {"set aside", "proc_midfailure.GPS", Before::Nothing, FileOutcome::SetAside},
        {"cleaned, set aside", "proc_year1997.GPS", Before::Nothing, FileOutcome::SetAside},
        {"cleaned, still failing", "proc_elevenstatus.GPS", Before::Nothing, FileOutcome::LeftInPlace},
        {"taken by another run", "proc_basic.GPS", Before::TakenByAnotherRun, FileOutcome::Skipped},
        {"gone before processing", "proc_basic.GPS", Before::Vanished, FileOutcome::Skipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        const QString name = QStringLiteral("A.FP");
        const QString path = gsProcessPath + name;
        const QByteArray bytes = ReadData(QLatin1String(c.data));
        if (c.before == Before::StoredEarlier) {
            ASSERT_EQ(Process(name, bytes), 0);
        }
        if (c.before == Before::TakenByAnotherRun)
            gBeforeFinishHook = [](const QString& taken) { ASSERT_TRUE(QFile::remove(taken)); };
        if (c.before == Before::Vanished) {
            gsProcessFileName = name;
            gbProcessingRun = true;
            EXPECT_EQ(ProcessCurrentFile(name, gsProcessPath, &window), -1);  // not there: never 0
        } else {
            Process(name, bytes);
        }
        EXPECT_EQ(LastFileOutcome(), c.outcome);
        EXPECT_EQ(QFile::exists(path), c.outcome == FileOutcome::LeftInPlace);
        TearDown();
    }
}

}  // namespace
}  // namespace proctest
