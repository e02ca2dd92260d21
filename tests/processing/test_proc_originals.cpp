// The text a tracker file had before it was cleaned: kept before the file is
// replaced, found again after a run cut off at any step, never taken for
// another file's, and gone with its file.
#include "platform/db/FileSync.h"
#include "processing/CleanedOriginals.h"
#include "processing/ProcessedFiles.h"
#include "test_proc_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace proctest {
namespace {

// What a kill does to a run: it ends there, leaving the disk as it is.
struct Killed {};

// Counts the file-system steps of a run (those the sync layer sees and the
// ways of keeping a text) and cuts the run off before the one numbered
// killAt; linkWorks false stands for an originals folder on another device.
struct StepCounter {
    int killAt = -1;
    bool linkWorks = true;
    bool writeWorks = true;
    QStringList steps;

    StepCounter()
    {
        filesync::gStepObserver = [this](const QString& step, const QString& path) { Take(step + " " + path); };
        gKeepTextStep = [this](const QString& step) {
            Take(step);
            return step == QLatin1String("link") ? linkWorks : writeWorks;
        };
    }
    ~StepCounter()
    {
        filesync::gStepObserver = nullptr;
        gKeepTextStep = nullptr;
    }
    void Take(const QString& step)
    {
        if (steps.size() == killAt)
            throw Killed{};
        steps << step;
    }
};

class KeptTextTest : public ProcFixture {
protected:
    static QByteArray BytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QString TextKeyOf(const QString& path)
    {
        const std::optional<FileFingerprint> fingerprint = FingerprintOf(path);
        return fingerprint ? OriginalKey(path, fingerprint->hash) : QString();
    }

    // The texts kept for the file at path.
    static QList<QByteArray> KeptFor(const QString& path)
    {
        QList<QByteArray> texts;
        for (const QString& kept : OriginalsOf(TextKeyOf(path)))
            texts << BytesOf(kept);
        return texts;
    }

    static QStringList KeptEntries() { return QDir(OriginalsFolder()).entryList(QDir::Files | QDir::Hidden); }

    long Run(const QString& name, const QString& folder)
    {
        gsProcessFileName = name;
        gbProcessingRun = true;
        gsProcessFolder = folder;
        return ProcessCurrentFile(name, folder, &window);
    }

    // Deleted as the windows' Delete buttons delete a file.
    static void DeleteAsTheUserDoes(const QString& path)
    {
        const QString key = OriginalKeyOf(path);
        ASSERT_TRUE(QFile::remove(path));
        ForgetOriginal(key);
    }
};

// A run cut off before any one step of its cleaning leaves the first text in
// the file or kept for the file's text; the next run, or a deletion, finds
// everything it left in the originals folder. The parameter: whether the
// originals folder shares the file system (else the text is copied).
class KeptTextKill : public KeptTextTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KeptTextKill, AtAnyStepOfCleaningLosesNoText)
{
    const bool linkWorks = GetParam();
    struct Data {
        const char* name;
        bool stored;  // once cleaned; else set aside
    };
    const Data data[] = {{"proc_noposition.GPS", true}, {"proc_year1997.GPS", false}};
    for (const Data& d : data) {
        // The steps of an uncut run.
        QStringList steps;
        {
            StepCounter counter;
            counter.linkWorks = linkWorks;
            ProcessData(QLatin1String(d.name), QStringLiteral("X.FP"));
            steps = counter.steps;
        }
        TearDown();
        ASSERT_GE(steps.size(), 4) << steps.join(QLatin1Char('\n')).toStdString();
        for (int killAt = 0; killAt < steps.size(); ++killAt) {
            for (const bool runAgain : {true, false}) {
                SCOPED_TRACE(QStringLiteral("%1, killed before \"%2\", then %3")
                                 .arg(QLatin1String(d.name), steps[killAt], runAgain ? "run again" : "deleted")
                                 .toStdString());
                SetUp();
                const QByteArray first = ReadData(QLatin1String(d.name));
                const QString file = gsProcessPath + QStringLiteral("X.FP");
                {
                    StepCounter counter;
                    counter.linkWorks = linkWorks;
                    counter.killAt = killAt;
                    EXPECT_THROW(ProcessData(QLatin1String(d.name), QStringLiteral("X.FP")), Killed);
                }
                ASSERT_TRUE(QFileInfo::exists(file));
                if (BytesOf(file) != first) {
                    EXPECT_EQ(KeptFor(file), QList<QByteArray>{first}) << KeptEntries().join(' ').toStdString();
                }

                if (runAgain) {
                    StepCounter counter;
                    counter.linkWorks = linkWorks;
                    Run(QStringLiteral("X.FP"), gsProcessPath);
                    if (d.stored) {
                        EXPECT_EQ(LastFileOutcome(), FileOutcome::Stored);
                        EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
                        EXPECT_EQ(KeptEntries(), QStringList());
                    } else {
                        const QString aside = gsUnprocessedPath + QStringLiteral("X.gps");
                        ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
                        EXPECT_EQ(KeptFor(aside), QList<QByteArray>{first});
                        EXPECT_EQ(KeptEntries().size(), 1) << KeptEntries().join(' ').toStdString();
                    }
                } else {
                    DeleteAsTheUserDoes(file);
                    EXPECT_EQ(KeptEntries(), QStringList());
                }
                TearDown();
            }
        }
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(Originals, KeptTextKill, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Linked" : "Copied");
                         });

// The text and its name are on disk before the cleaner's copy takes the
// file's name; a text that cannot be kept leaves the file as it was, not
// cleaned, with a line in the log.
TEST_F(KeptTextTest, TheTextIsOnDiskBeforeTheFileIsReplacedOrTheFileIsNotCleaned)
{
    struct Case {
        const char* name;
        bool linkWorks, writeWorks;
        bool kept;
    };
    const Case cases[] = {
        {"same file system", true, true, true},
        {"another device", false, true, true},
        {"full, read-only, or another device without room", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QByteArray first = ReadData(QStringLiteral("proc_year1997.GPS"));
        const QString file = gsProcessPath + QStringLiteral("X.FP");
        QStringList steps;
        long result = 0;
        {
            StepCounter counter;
            counter.linkWorks = c.linkWorks;
            counter.writeWorks = c.writeWorks;
            result = ProcessData(QStringLiteral("proc_year1997.GPS"), QStringLiteral("X.FP"));
            steps = counter.steps;
        }
        const QString folder = OriginalsFolder().chopped(1);
        const qsizetype replaced = steps.indexOf(QStringLiteral("rename ") + file);
        if (c.kept) {
            ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
            const QStringList kept = OriginalsOf(TextKeyOf(gsUnprocessedPath + QStringLiteral("X.gps")));
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(BytesOf(kept.first()), first);
            ASSERT_GE(replaced, 0) << steps.join(QLatin1Char('\n')).toStdString();
            const QStringList beforeReplacing = steps.mid(0, replaced);
            // A copy is synced under a name of its own, then renamed.
            const QString written = c.linkWorks ? kept.first() : kept.first() + QStringLiteral(".part");
            EXPECT_TRUE(beforeReplacing.contains(QStringLiteral("sync-file ") + written))
                << steps.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(beforeReplacing.contains(QStringLiteral("sync-folder ") + folder))
                << steps.join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_EQ(replaced, -1) << steps.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(BytesOf(file), first);
            EXPECT_EQ(LastFileOutcome(), FileOutcome::LeftInPlace);
            EXPECT_NE(result, 0);
            EXPECT_EQ(Count(QStringLiteral("Extra2")), 0);
            EXPECT_EQ(KeptEntries(), QStringList());
            EXPECT_TRUE(LogText().simplified().contains(
                QLatin1String("before cleaning could not be kept; the file is not cleaned.")))
                << LogText().toStdString();
            EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("_temp")));
        }
        TearDown();
    }
    SetUp();
}

// Two files of one name whose texts differ only in what cleaning drops:
// each text is kept, and they go when the last of the two files goes.
TEST_F(KeptTextTest, TwoFilesOfOneNameCleanedAlikeKeepATextEach)
{
    const QByteArray a = ReadData(QStringLiteral("proc_year1997.GPS"));
    const QByteArray b = a + "noise the cleaner drops\r\n";
    Process(QStringLiteral("X.FP"), a);
    ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
    Process(QStringLiteral("X.FP"), b);
    ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
    const QString first = gsUnprocessedPath + QStringLiteral("X.gps");
    const QString second = gsUnprocessedPath + QStringLiteral("X.gps1");
    ASSERT_EQ(BytesOf(first), BytesOf(second));  // cleaned alike

    QList<QByteArray> kept = KeptFor(first);
    std::sort(kept.begin(), kept.end());
    QList<QByteArray> both{a, b};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(kept, both);

    // Which text was whose cannot be told: both stay while one file does.
    DeleteAsTheUserDoes(second);
    EXPECT_EQ(KeptFor(first).size(), 2);
    DeleteAsTheUserDoes(first);
    EXPECT_EQ(KeptEntries(), QStringList());
}

// A file cleaned a second time into another text keeps its first text, also
// when the run is cut off after the cleaner's rename.
TEST_F(KeptTextTest, AFileCleanedAgainKeepsItsFirstText)
{
    QString file;
    const auto cleanInto = [&](const QByteArray& text, bool killedAfterReplacing) {
        return CleanKeepingOriginal(file, [&](const BeforeReplaceStep& keep) {
            const QString copy = file + QStringLiteral("_temp");
            QFile out(copy);
            if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
                return false;
            out.close();
            if (!keep(copy) || !filesync::Rename(copy, file))
                return false;
            if (killedAfterReplacing)
                throw Killed{};
            return true;
        });
    };
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "cut off after the second rename" : "whole");
        SetUp();
        file = gsProcessPath + QStringLiteral("X.FP");
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("proc/X.FP"), "first text"));
        ASSERT_TRUE(cleanInto("cleaned once", false));
        if (killed) {
            EXPECT_THROW(cleanInto("cleaned twice", true), Killed);
        } else {
            ASSERT_TRUE(cleanInto("cleaned twice", false));
        }
        EXPECT_EQ(BytesOf(file), "cleaned twice");
        EXPECT_EQ(KeptFor(file), QList<QByteArray>{"first text"});
        if (!killed) {
            EXPECT_EQ(KeptEntries().size(), 1);
        }
        DeleteAsTheUserDoes(file);
        EXPECT_EQ(KeptEntries(), QStringList());
        TearDown();
    }
    SetUp();
}

// Every road on which a cleaned file goes takes its first text along.
TEST_F(KeptTextTest, TheTextGoesWithItsFile)
{
    {
        SCOPED_TRACE("its recordings were stored from an earlier download");
        gbProcessFromDownload = true;
        ASSERT_EQ(ProcessData(QStringLiteral("proc_noposition.GPS"), QStringLiteral("A.FP")), 0);
        ASSERT_EQ(ProcessData(QStringLiteral("proc_noposition.GPS"), QStringLiteral("B.FP")), 0);
        gbProcessFromDownload = false;
        EXPECT_TRUE(LogText().simplified().contains(QLatin1String("were stored from an earlier download")))
            << LogText().toStdString();
        EXPECT_FALSE(InProc(QStringLiteral("B.FP")));
        EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
        EXPECT_EQ(KeptEntries(), QStringList());
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("a companion deleted when a file of its stem is set aside");
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("proc/X.fp"), ReadData(QStringLiteral("proc_year1997.GPS"))));
        ASSERT_TRUE(CleanGPSFile(gsProcessPath + QStringLiteral("X.fp")));
        ASSERT_EQ(KeptEntries().size(), 1);
        ProcessData(QStringLiteral("proc_midfailure.GPS"), QStringLiteral("X.gps"));
        ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
        EXPECT_FALSE(InProc(QStringLiteral("X.fp")));
        EXPECT_EQ(KeptEntries(), QStringList());
    }
}

}  // namespace
}  // namespace proctest
