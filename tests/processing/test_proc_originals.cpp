// The text a tracker file had before it was cleaned: kept before the file is
// replaced, found again after a run cut off at any step, never taken for
// another file's, and gone with its file.
#include "platform/db/FileSync.h"
#include "processing/CleanedOriginals.h"
#include "processing/FileDisposal.h"
#include "processing/ProcessedFiles.h"
#include "test_proc_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

    // The kept texts, without the marks a cut-off run leaves beside them.
    static QStringList KeptEntries()
    {
        return QDir(OriginalsFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    }
    static QStringList Marks()
    {
        QStringList marks;
        for (const QFileInfo& entry : QDir(OriginalsFolder()).entryInfoList(QDir::Files | QDir::System | QDir::Hidden))
            if (entry.isSymLink()) marks << entry.fileName();
        return marks;
    }

    long Run(const QString& name, const QString& folder)
    {
        gsProcessFileName = name;
        gbProcessingRun = true;
        gsProcessFolder = folder;
        return ProcessCurrentFile(name, folder, &window);
    }

    // Deleted as the windows' Delete buttons delete a file.
    static void DeleteAsTheUserDoes(const QString& path) { ASSERT_TRUE(RemoveWithOriginal(path)); }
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
        // The steps of cleaning: up to the cleaner's rename and the sync of
        // the file's folder after it.
        const qsizetype replaced = steps.indexOf(QStringLiteral("rename ") + gsProcessPath + QStringLiteral("X.FP"));
        ASSERT_GE(replaced, 0) << steps.join(QLatin1Char('\n')).toStdString();
        for (int killAt = 0; killAt <= replaced + 1; ++killAt) {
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
                EXPECT_EQ(Marks(), QStringList()) << Marks().join(' ').toStdString();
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
// file's name. A file whose text cannot be kept is not cleaned, and not left
// to fail the same way on every run: it is set aside as it was, with its
// note and a line in the log.
TEST_F(KeptTextTest, TheTextIsOnDiskBeforeTheFileIsReplacedOrTheFileIsSetAsideUncleaned)
{
    struct Case {
        const char* name;
        bool linkWorks, writeWorks;
        bool folderBlocked;  // a file stands where the originals folder would be
        bool kept;
    };
    const Case cases[] = {
        {"same file system", true, true, false, true},
        {"another device", false, true, false, true},
        {"full, read-only, or another device without room", false, false, false, false},
        {"no originals folder can be made", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QByteArray first = ReadData(QStringLiteral("proc_year1997.GPS"));
        const QString file = gsProcessPath + QStringLiteral("X.FP");
        const QString folder = OriginalsFolder().chopped(1);
        if (c.folderBlocked) {
            ASSERT_TRUE(ws->WriteFile(QFileInfo(folder).fileName(), "in the way"));
        }
        QStringList steps;
        long result = 0;
        {
            StepCounter counter;
            counter.linkWorks = c.linkWorks;
            counter.writeWorks = c.writeWorks;
            result = ProcessData(QStringLiteral("proc_year1997.GPS"), QStringLiteral("X.FP"));
            steps = counter.steps;
        }
        const QString aside = gsUnprocessedPath + QStringLiteral("X.gps");
        const qsizetype replaced = steps.indexOf(QStringLiteral("rename ") + file);
        ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
        EXPECT_NE(result, 0);
        EXPECT_FALSE(InProc(QStringLiteral("X.FP")));
        if (c.kept) {
            const QStringList kept = OriginalsOf(TextKeyOf(aside));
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
            EXPECT_EQ(BytesOf(aside), first);
            EXPECT_EQ(Note(QStringLiteral("X.gps")), FailureNoteText(QString::number(result)));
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

// Reads every file as the given device and inode number; with a folder
// given, the files in it on device 2 and the rest on device 1.
class FileIdentity {
public:
    FileIdentity(quint64 device, quint64 inode, const QString& otherFolder = QString())
    {
        gFileIdentitySeam = [=](const QString& path, quint64* d, quint64* i) {
            *d = !otherFolder.isEmpty() && QFileInfo(path).absoluteFilePath().startsWith(otherFolder) ? 2 : device;
            *i = inode;
        };
    }
    ~FileIdentity() { gFileIdentitySeam = nullptr; }
    FileIdentity(const FileIdentity&) = delete;
    FileIdentity& operator=(const FileIdentity&) = delete;
};

// A file of any name keeps its text: the kept text's name fits in a file
// name however long the file's is (with the widest device and inode number
// and a mark after it), and it is found again for its file.
TEST_F(KeptTextTest, AFileOfALongNameKeepsItsText)
{
    const struct {
        const char* label;
        QString stem;
    } cases[] = {
        {"200 letters", QString(200, QLatin1Char('L'))},
        {"126 letters", QString(126, QLatin1Char('M'))},
        {"89 letters: 90 bytes with the dot, kept whole", QString(89, QLatin1Char('K'))},
        {"90 letters: shortened", QString(90, QLatin1Char('J'))},
        {"120 letters of two bytes", QString(120, QChar(0xE9))},
        {"84 letters of three bytes", QString(84, QChar(0x20AC))},
        {"58 letters outside the first plane after one inside",
         QStringLiteral("a") + QString::fromUcs4(std::u32string(58, U'\U0001F69A').c_str())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        const FileIdentity widest(0xffffffffULL, ~0ULL);
        const QString name = c.stem + QStringLiteral(".FP");
        ASSERT_EQ(ProcessData(QStringLiteral("proc_noposition.GPS"), name), 0);  // stored once cleaned
        EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
        EXPECT_FALSE(InProc(name));
        EXPECT_EQ(KeptEntries(), QStringList());

        const QByteArray first = ReadData(QStringLiteral("proc_year1997.GPS"));  // set aside once cleaned
        ProcessData(QStringLiteral("proc_year1997.GPS"), name);
        ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
        const QStringList setAside = QDir(gsUnprocessedPath).entryList(QDir::Files);
        ASSERT_EQ(setAside.size(), 1);
        const QString aside = gsUnprocessedPath + setAside.first();
        EXPECT_EQ(KeptFor(aside), QList<QByteArray>{first});
        ASSERT_EQ(KeptEntries().size(), 1);
        for (const QString& entry : KeptEntries()) {
            EXPECT_TRUE(entry.endsWith(QStringLiteral(".ffffffff-18446744073709551615"))) << entry.toStdString();
            EXPECT_LE(QFile::encodeName(entry + QStringLiteral(".wait")).size(), 255) << entry.toStdString();
        }
        ForgetOrphanedOriginals();
        EXPECT_EQ(KeptFor(aside), QList<QByteArray>{first});
        DeleteAsTheUserDoes(aside);
        EXPECT_EQ(KeptEntries(), QStringList());
        TearDown();
    }
    SetUp();
}

// Texts kept under the names of before (without the file's inode, with one
// hash only, or under a whole stem of up to 126 characters) are found for
// their files, stay while their files wait, and go with them.
TEST_F(KeptTextTest, TextsKeptUnderEarlierNamesStayReadable)
{
    const auto hashOf = [](const QByteArray& text) {
        return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
    };
    const QString longStem = QString(125, QLatin1Char('N')) + QLatin1Char('.');
    const struct {
        const char* label;
        QString stem;
        bool ownHash;
    } cases[] = {
        {"two hashes", QStringLiteral("X."), true},
        {"one hash", QStringLiteral("X."), false},
        {"a whole long stem", longStem, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        const QString file = gsUnprocessedPath + c.stem + QStringLiteral("gps");
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("unproc/") + c.stem + QStringLiteral("gps"), "cleaned"));
        ASSERT_TRUE(QDir().mkpath(OriginalsFolder()));
        const QString entry = c.stem + hashOf("cleaned") + (c.ownHash ? QLatin1Char('.') + hashOf("first") : QString());
        ASSERT_TRUE(ws->WriteFile(QFileInfo(OriginalsFolder().chopped(1)).fileName() + QLatin1Char('/') + entry, "first"));
        EXPECT_EQ(KeptFor(file), QList<QByteArray>{"first"});
        ForgetOrphanedOriginals();
        EXPECT_EQ(KeptEntries(), QStringList{entry});
        DeleteAsTheUserDoes(file);
        EXPECT_EQ(KeptEntries(), QStringList());
        TearDown();
    }
    SetUp();
}

// Files set aside under one name (X.gps, X.gps1, ...) whose texts differ
// only in what cleaning drops each keep their own text; deleting one takes
// its own text along, whichever it is, and files that come and go leave no
// text behind.
TEST_F(KeptTextTest, FilesOfOneNameCleanedAlikeKeepTheirOwnTexts)
{
    const QByteArray base = ReadData(QStringLiteral("proc_year1997.GPS"));
    QMap<QString, QByteArray> waiting;  // set aside, with its first text
    int arrivals = 0;
    const auto arrive = [&]() {
        const QByteArray first = base + "noise " + QByteArray::number(arrivals++) + " the cleaner drops\r\n";
        const QStringList before = QDir(gsUnprocessedPath).entryList(QDir::Files);
        Process(QStringLiteral("X.FP"), first);
        ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
        QStringList now = QDir(gsUnprocessedPath).entryList(QDir::Files);
        for (const QString& name : before) now.removeOne(name);
        ASSERT_EQ(now.size(), 1);
        waiting.insert(gsUnprocessedPath + now.first(), first);
    };
    const auto texts = [](QList<QByteArray> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    const auto expectTheirOwn = [&](const char* after) {
        SCOPED_TRACE(after);
        QList<QByteArray> kept;
        for (const QString& entry : KeptEntries()) kept << BytesOf(OriginalsFolder() + entry);
        EXPECT_EQ(texts(kept), texts(waiting.values()));
    };

    for (int i = 0; i < 4; ++i) arrive();
    ASSERT_EQ(waiting.firstKey(), gsUnprocessedPath + QStringLiteral("X.gps"));
    ASSERT_EQ(BytesOf(waiting.firstKey()), BytesOf(waiting.lastKey()));  // cleaned alike
    expectTheirOwn("four set aside");
    DeleteAsTheUserDoes(gsUnprocessedPath + QStringLiteral("X.gps"));
    waiting.remove(gsUnprocessedPath + QStringLiteral("X.gps"));
    expectTheirOwn("the first deleted");
    ASSERT_TRUE(RemoveWithOriginal(gsUnprocessedPath + QStringLiteral("X.gps2")));
    waiting.remove(gsUnprocessedPath + QStringLiteral("X.gps2"));
    expectTheirOwn("the third deleted as the failed-files window does");
    // Ten more come, each taking the first free name, and the oldest goes.
    for (int i = 0; i < 10; ++i) {
        arrive();
        const QString oldest = waiting.firstKey();
        DeleteAsTheUserDoes(oldest);
        waiting.remove(oldest);
        expectTheirOwn("one more come and one gone");
    }
    while (!waiting.isEmpty()) {
        DeleteAsTheUserDoes(waiting.firstKey());
        waiting.remove(waiting.firstKey());
    }
    EXPECT_EQ(KeptEntries(), QStringList());
}

// A run cut off between deleting a file and deleting its text, or before
// the cleaned copy took the file's name, leaves a mark beside the text; the
// next run settles the marks as it starts: the stored file's text goes, the
// copy kept for a cleaning that never replaced its file goes (the file still
// holds that text). The texts of the files that still wait stay, and so does
// the text of a file deleted by hand: nothing tells that it is gone.
TEST_F(KeptTextTest, WhatACutOffRunLeftIsSettledWhenTheNextRunStarts)
{
    const QByteArray firstOfC = ReadData(QStringLiteral("proc_year1997.GPS"));
    ProcessData(QStringLiteral("proc_year1997.GPS"), QStringLiteral("A.FP"));
    ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
    Process(QStringLiteral("B.FP"), ReadData(QStringLiteral("proc_elevenstatus.GPS")) + "noise the cleaner drops\r\n");
    ASSERT_EQ(LastFileOutcome(), FileOutcome::LeftInPlace);
    Process(QStringLiteral("D.FP"), firstOfC + "noise of D\r\n");
    ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
    ASSERT_TRUE(QFile::remove(gsUnprocessedPath + QStringLiteral("D.gps")));  // by hand
    const QStringList waitingTexts = KeptEntries();
    ASSERT_EQ(waitingTexts.size(), 3) << waitingTexts.join(' ').toStdString();

    filesync::gStepObserver = [](const QString& step, const QString& path) {
        if (step == QLatin1String("rename") && path == gsProcessPath + QStringLiteral("C.FP"))
            throw Killed{};
    };
    EXPECT_THROW(ProcessData(QStringLiteral("proc_year1997.GPS"), QStringLiteral("C.FP")), Killed);
    filesync::gStepObserver = nullptr;
    ASSERT_EQ(BytesOf(gsProcessPath + QStringLiteral("C.FP")), firstOfC);
    gAfterCommitHook = [](const QString& path) {
        ASSERT_TRUE(QFile::remove(path));
        throw Killed{};
    };
    EXPECT_THROW(ProcessData(QStringLiteral("proc_noposition.GPS"), QStringLiteral("X.FP")), Killed);
    gAfterCommitHook = nullptr;
    ASSERT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
    ASSERT_FALSE(InProc(QStringLiteral("X.FP")));
    ASSERT_EQ(KeptEntries().size(), 5) << KeptEntries().join(' ').toStdString();
    ASSERT_EQ(Marks().size(), 2) << Marks().join(' ').toStdString();

    ForgetOrphanedOriginals();
    EXPECT_EQ(KeptEntries(), waitingTexts);
    EXPECT_EQ(Marks(), QStringList());
    EXPECT_EQ(KeptFor(gsUnprocessedPath + QStringLiteral("A.gps")).size(), 1);
    EXPECT_EQ(KeptFor(gsProcessPath + QStringLiteral("B.FP")).size(), 1);
    // C is cleaned and set aside on its next run, its first text kept.
    Run(QStringLiteral("C.FP"), gsProcessPath);
    ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
    EXPECT_EQ(KeptFor(gsUnprocessedPath + QStringLiteral("C.gps")), QList<QByteArray>{firstOfC});
}

// A text stays while its file may still wait anywhere a run does not look:
// the default processing folder while the window points to another, a
// folder named by another copy of the settings, another name of the file (a
// hard link), a file edited by hand, a file that cannot be read. Runs start
// (each settling what cut-off runs left) and files of the same name are
// stored or deleted meanwhile; the text goes with its own file.
TEST_F(KeptTextTest, TextsOfFilesNoRunSeesStay)
{
    const QByteArray failsAfterCleaning =
        ReadData(QStringLiteral("proc_elevenstatus.GPS")) + "noise the cleaner drops\r\n";
    const QString second = ws->Path() + QStringLiteral("/second/");
    ASSERT_TRUE(QDir().mkpath(second));
    // Cleaned and left where it is, with its first text kept.
    const auto cleanedIn = [&](const QString& folder, const QString& name) {
        Process(name, failsAfterCleaning, folder);
        EXPECT_EQ(LastFileOutcome(), FileOutcome::LeftInPlace);
        EXPECT_EQ(KeptFor(folder + name), QList<QByteArray>{failsAfterCleaning});
    };
    // A run in another folder: it starts, and stores a file of the name.
    const auto runElsewhere = [&](const QString& name) {
        const QString process = gsProcessPath;
        gsProcessPath = ws->Path() + QStringLiteral("/other/");
        ASSERT_TRUE(QDir().mkpath(gsProcessPath));
        ForgetOrphanedOriginals();
        EXPECT_EQ(Process(name, ReadData(QStringLiteral("proc_basic.GPS"))), 0);
        gsProcessPath = process;
        ForgetOrphanedOriginals();
    };

    {
        SCOPED_TRACE("in the default processing folder while the window points to another");
        cleanedIn(gsProcessPath, QStringLiteral("A.FP"));
        runElsewhere(QStringLiteral("A.FP"));
        EXPECT_EQ(KeptFor(gsProcessPath + QStringLiteral("A.FP")), QList<QByteArray>{failsAfterCleaning});
    }
    {
        SCOPED_TRACE("in a processing folder of another copy of the settings");
        cleanedIn(second, QStringLiteral("B.FP"));
        ForgetOrphanedOriginals();
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("proc/B.fp"), "a file of the name, deleted"));
        DeleteAsTheUserDoes(gsProcessPath + QStringLiteral("B.fp"));
        EXPECT_EQ(KeptFor(second + QStringLiteral("B.FP")), QList<QByteArray>{failsAfterCleaning});
        DeleteAsTheUserDoes(second + QStringLiteral("B.FP"));
        EXPECT_EQ(KeptFor(second + QStringLiteral("B.FP")), QList<QByteArray>{});
    }
    {
        SCOPED_TRACE("another name of the file");
        cleanedIn(gsProcessPath, QStringLiteral("C.FP"));
        ASSERT_TRUE(::link(QFile::encodeName(gsProcessPath + QStringLiteral("C.FP")).constData(),
                           QFile::encodeName(second + QStringLiteral("C.FP")).constData())
                    == 0);
        DeleteAsTheUserDoes(gsProcessPath + QStringLiteral("C.FP"));
        ForgetOrphanedOriginals();
        EXPECT_EQ(KeptFor(second + QStringLiteral("C.FP")), QList<QByteArray>{failsAfterCleaning});
        DeleteAsTheUserDoes(second + QStringLiteral("C.FP"));
        EXPECT_EQ(KeptFor(second + QStringLiteral("C.FP")), QList<QByteArray>{});
    }
    {
        SCOPED_TRACE("edited by hand");
        cleanedIn(gsProcessPath, QStringLiteral("D.FP"));
        const QStringList entries = KeptEntries();
        QFile edited(gsProcessPath + QStringLiteral("D.FP"));
        ASSERT_TRUE(edited.open(QIODevice::Append));
        edited.write("$,083030,4807.0700,N,01131.0400,E,10.0,150308\r\n");
        edited.close();
        runElsewhere(QStringLiteral("D.FP"));
        EXPECT_EQ(KeptEntries(), entries);
    }
    {
        SCOPED_TRACE("a waiting file that cannot be read");
        ProcessData(QStringLiteral("proc_year1997.GPS"), QStringLiteral("E.FP"));
        ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
        const QString aside = gsUnprocessedPath + QStringLiteral("E.gps");
        const QList<QByteArray> kept = KeptFor(aside);
        ASSERT_EQ(kept.size(), 1);
        const QStringList entries = KeptEntries();
        ASSERT_TRUE(QFile::remove(aside));
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), aside));  // reads fail
        ASSERT_FALSE(FingerprintOf(aside));
        runElsewhere(QStringLiteral("E.FP"));
        EXPECT_EQ(KeptEntries(), entries);
    }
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

// Two files of one stem waiting in two processing folders on two file
// systems, each file's inode number 3 (cleaned alike, or two copies of one
// download): each keeps a text of its own, and storing one takes only its
// own.
TEST_F(KeptTextTest, FilesOfOneInodeNumberOnTwoFileSystemsKeepTheirOwnTexts)
{
    const QByteArray base = ReadData(QStringLiteral("proc_noposition.GPS"));
    const struct {
        const char* label;
        QByteArray first, second;
    } cases[] = {
        {"two files of one stem cleaned alike", base + "noise 1 the cleaner drops\r\n",
         base + "noise 2 the cleaner drops\r\n"},
        {"two copies of one download", base + "noise the cleaner drops\r\n", base + "noise the cleaner drops\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        const QString other = ws->Path() + QStringLiteral("/other/");
        ASSERT_TRUE(QDir().mkpath(other));
        const FileIdentity inodeThree(1, 3, other);
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("proc/R.FP"), c.first));
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("other/R.FP"), c.second));
        ASSERT_TRUE(CleanGPSFile(gsProcessPath + QStringLiteral("R.FP")));
        ASSERT_TRUE(CleanGPSFile(other + QStringLiteral("R.FP")));
        ASSERT_EQ(BytesOf(gsProcessPath + QStringLiteral("R.FP")), BytesOf(other + QStringLiteral("R.FP")));
        EXPECT_EQ(KeptEntries().size(), 2) << KeptEntries().join(' ').toStdString();

        Run(QStringLiteral("R.FP"), gsProcessPath);
        ASSERT_EQ(LastFileOutcome(), FileOutcome::Stored);
        EXPECT_EQ(KeptFor(other + QStringLiteral("R.FP")), QList<QByteArray>{c.second});
        EXPECT_EQ(KeptEntries().size(), 1) << KeptEntries().join(' ').toStdString();
        // Its recordings stored, the other goes too, and its text with it.
        Run(QStringLiteral("R.FP"), other);
        EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("R.FP")));
        EXPECT_EQ(KeptEntries(), QStringList());
        TearDown();
    }
    SetUp();
}

// A file set aside across file systems keeps its text for the copy before
// the file goes, its old text marked to go: a run cut off at any step of
// the move leaves each file that is left its text, and deleting them
// leaves no text behind.
TEST_F(KeptTextTest, SetAsideAcrossFileSystemsCutOffAtAnyStepLeavesNoTextBehind)
{
    struct stat shm {}, here {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(ws->Path()).constData(), &here) != 0
        || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QByteArray first = ReadData(QStringLiteral("proc_year1997.GPS"));
    const auto setAside = [&](int killAt, QStringList* steps) {
        StepCounter counter;
        counter.killAt = killAt;
        long result = 0;
        try {
            result = ProcessData(QStringLiteral("proc_year1997.GPS"), QStringLiteral("X.FP"));
        } catch (const Killed&) {
            *steps = counter.steps;
            return false;
        }
        *steps = counter.steps;
        return result != 0;
    };
    QTemporaryDir uncut(QStringLiteral("/dev/shm/orv-aside-XXXXXX"));
    ASSERT_TRUE(uncut.isValid());
    gsUnprocessedPath = uncut.path() + QStringLiteral("/unproc/");
    QStringList steps;
    ASSERT_TRUE(setAside(-1, &steps));
    ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
    const QString copy = gsUnprocessedPath + QStringLiteral("X.gps");
    const qsizetype copied = steps.indexOf(QStringLiteral("sync-file ") + copy);
    ASSERT_GE(copied, 0) << steps.join(QLatin1Char('\n')).toStdString();
    TearDown();

    for (qsizetype killAt = copied; killAt < steps.size(); ++killAt) {
        SCOPED_TRACE(QStringLiteral("killed before \"%1\"").arg(steps[killAt]).toStdString());
        SetUp();
        QTemporaryDir other(QStringLiteral("/dev/shm/orv-aside-XXXXXX"));
        ASSERT_TRUE(other.isValid());
        gsUnprocessedPath = other.path() + QStringLiteral("/unproc/");
        const QString file = gsProcessPath + QStringLiteral("X.FP");
        const QString aside = gsUnprocessedPath + QStringLiteral("X.gps");
        QStringList cut;
        EXPECT_FALSE(setAside(static_cast<int>(killAt), &cut));
        ForgetOrphanedOriginals();  // as the next run starts
        QStringList left;
        for (const QString& path : {file, aside})
            if (QFileInfo::exists(path)) left << path;
        ASSERT_FALSE(left.isEmpty());
        for (const QString& path : left) EXPECT_TRUE(KeptFor(path).contains(first)) << path.toStdString();
        for (const QString& path : left) DeleteAsTheUserDoes(path);
        EXPECT_EQ(KeptEntries(), QStringList());
        EXPECT_EQ(Marks(), QStringList());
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
        SCOPED_TRACE("a companion deleted as stored when a file of its stem is set aside");
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("proc/X.fp"), ReadData(QStringLiteral("proc_noposition.GPS"))));
        ASSERT_TRUE(CleanGPSFile(gsProcessPath + QStringLiteral("X.fp")));
        ASSERT_EQ(KeptEntries().size(), 1);
        // Its cleaned recordings, stored from another copy.
        gbProcessFromDownload = true;
        ASSERT_EQ(Process(QStringLiteral("Y.FP"), BytesOf(gsProcessPath + QStringLiteral("X.fp"))), 0);
        gbProcessFromDownload = false;
        ProcessData(QStringLiteral("proc_midfailure.GPS"), QStringLiteral("X.gps"));
        ASSERT_EQ(LastFileOutcome(), FileOutcome::SetAside);
        EXPECT_FALSE(InProc(QStringLiteral("X.fp")));
        EXPECT_EQ(KeptEntries(), QStringList());
    }
}

}  // namespace
}  // namespace proctest
