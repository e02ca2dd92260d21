// What becomes of a failed file when it cannot go where it should, of the
// files that share its name, and of files whose names are as long as the
// file system allows: never deleted unless their own rows are stored.
#include "platform/files/FileNames.h"
#include "processing/CleanedOriginals.h"
#include "processing/cFileAnalizer.h"
#include "test_proc_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace proctest {
namespace {

class DisposalTest : public ProcFixture {
protected:
    static QByteArray BytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

    // Every failure note names a file of the unprocessed or processing folder.
    void ExpectNotesNameFiles()
    {
        auto rs = goDAO->Db->OpenRecordset(QStringLiteral("SELECT OtherID FROM Extra2"));
        ASSERT_TRUE(rs);
        for (; !rs->AtEOF(); rs->MoveNext()) {
            const QString name = rs->Text(QStringLiteral("OtherID"));
            EXPECT_TRUE(InUnproc(name) || InProc(name)) << "a note under " << name.toStdString();
        }
    }

    // A name of that many bytes ending in ".FP", made of the letter.
    static QString NameOfBytes(int bytes, QChar letter = QLatin1Char('L'))
    {
        const int letterBytes = int(QString(letter).toUtf8().size());
        return QString((bytes - 3) / letterBytes, letter) + QStringLiteral(".FP");
    }
};

// A failed file the unprocessed folder cannot take stays where it is, whole,
// with its note under its own name and a log line saying why; the run counts
// it as left in place, and the file that shares its name stays too.
TEST_F(DisposalTest, AFailedFileThatCannotBeMovedStaysWithItsNote)
{
    struct Case {
        const char* label;
        std::function<void()> block;
    };
    const Case cases[] = {
        {"a file stands where the unprocessed folder should be",
         [this] {
             ASSERT_TRUE(QDir(gsUnprocessedPath).removeRecursively());
             ASSERT_TRUE(ws->WriteFile(QStringLiteral("unproc"), "not a folder"));
         }},
        {"the unprocessed folder would lie under a file",
         [this] {
             ASSERT_TRUE(ws->WriteFile(QStringLiteral("blocker"), "not a folder"));
             gsUnprocessedPath = ws->Path() + QStringLiteral("/blocker/unproc/");
         }},
    };
    const QByteArray failing = ReadData(QStringLiteral("proc_noemployee.GPS"));
    const QByteArray other = ReadData(QStringLiteral("proc_basic.GPS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        c.block();
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("proc/S.gpp"), other));
        EXPECT_EQ(Process(QStringLiteral("S.FP"), failing), -68);
        EXPECT_EQ(LastFileOutcome(), FileOutcome::LeftInPlace);
        EXPECT_EQ(BytesOf(gsProcessPath + QStringLiteral("S.FP")), failing);
        EXPECT_EQ(BytesOf(gsProcessPath + QStringLiteral("S.gpp")), other);
        EXPECT_EQ(Note(QStringLiteral("S.FP")), QStringLiteral("Employee not found"));
        EXPECT_EQ(Count(QStringLiteral("Extra2")), 1);
        ExpectNotesNameFiles();
        EXPECT_TRUE(LogText().simplified().contains(QLatin1String("cannot be made"))) << LogText().toStdString();
        EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 0);
        TearDown();
    }
    SetUp();
}

// Names of 251 to 255 bytes: a failed file is set aside under a name that
// fits (its stem, or for a stem too long for "gps" after it, the short form
// its kept text is named by), with its note; a second failure of the same
// name takes the next free name. Nothing is deleted.
TEST_F(DisposalTest, AFailedFileOfALongNameIsSetAsideUnderANameThatFits)
{
    const QByteArray failing = ReadData(QStringLiteral("proc_noemployee.GPS"));
    const struct {
        int bytes;
        QChar letter;
    } names[] = {{251, QLatin1Char('K')}, {253, QLatin1Char('L')}, {254, QLatin1Char('M')}, {255, QLatin1Char('N')}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.bytes);
        const QString name = NameOfBytes(n.bytes, n.letter);
        ASSERT_EQ(QFile::encodeName(name).size(), n.bytes);
        QStringList before = FilesIn(gsUnprocessedPath);
        for (int failure = 1; failure <= 2; ++failure) {
            SCOPED_TRACE(failure);
            EXPECT_EQ(Process(name, failing), -68);
            EXPECT_EQ(LastFileOutcome(), FileOutcome::SetAside);
            EXPECT_FALSE(InProc(name));
            QStringList added = FilesIn(gsUnprocessedPath);
            for (const QString& entry : before) added.removeOne(entry);
            ASSERT_EQ(added.size(), 1) << added.join(' ').toStdString();
            const QString entry = added.first();
            EXPECT_EQ(BytesOf(gsUnprocessedPath + entry), failing);
            EXPECT_LE(QFile::encodeName(entry).size(), 255);
            EXPECT_TRUE(entry.endsWith(failure == 1 ? QLatin1String(".gps") : QLatin1String(".gps1"))
                        || (failure == 2 && entry.endsWith(QLatin1String(".gps"))))
                << entry.toStdString();
            EXPECT_TRUE(FileStemOf(entry) == FileStemOf(name) || FileStemOf(entry) == KeptTextStem(FileStemOf(name)))
                << entry.toStdString();
            EXPECT_EQ(Note(FileStemOf(entry) + QStringLiteral("gps")), QStringLiteral("Employee not found"));
            ExpectNotesNameFiles();
            before = FilesIn(gsUnprocessedPath);
        }
    }
}

// A file that shares its stem with a failed one (".fp" or ".gpp" in the
// processing folder, whatever folder the failed file came from) goes with
// it only when what it holds is kept or stored: the same bytes, nothing, or
// recordings stored from another copy. Recordings of its own wait for a run
// of their own.
TEST_F(DisposalTest, AFileThatSharesTheNameGoesOnlyWhenWhatItHoldsIsKept)
{
    struct Case {
        const char* label;
        const char* companion;
        QByteArray bytes;
        bool fromElsewhere;
        bool goes;
    };
    const QByteArray failing = ReadData(QStringLiteral("proc_noemployee.GPS"));
    const QByteArray stored = ReadData(QStringLiteral("proc_basic.GPS"));
    const Case cases[] = {
        {"the same bytes", "S.fp", failing, false, true},
        {"the same bytes, set aside from another folder", "S.GPP", failing, true, true},
        {"nothing", "S.gpp", QByteArray(), false, true},
        {"recordings stored from another copy", "S.fp", stored, false, true},
        {"recordings of its own", "S.fp", ReadData(QStringLiteral("proc_midnight.GPS")), false, false},
        {"recordings of its own, beside a file from another folder", "S.Fp",
         ReadData(QStringLiteral("proc_midnight.GPS")), true, false},
    };
    ASSERT_EQ(Process(QStringLiteral("T.FP"), stored), 0);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A stem of its own for each case.
        const QString stem = QStringLiteral("S%1.").arg(++n);
        const QString companion = stem + QLatin1String(c.companion).mid(2);
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("proc/") + companion, c.bytes));
        const QString from = c.fromElsewhere ? ws->Path() + QStringLiteral("/elsewhere/") : gsProcessPath;
        ASSERT_TRUE(QDir().mkpath(from));
        EXPECT_EQ(Process(stem + QStringLiteral("old.FP"), failing, from), -68);
        EXPECT_EQ(LastFileOutcome(), FileOutcome::SetAside);
        EXPECT_EQ(BytesOf(gsUnprocessedPath + stem + QStringLiteral("gps")), failing);
        EXPECT_EQ(InProc(companion), !c.goes);
        if (!c.goes) {
            EXPECT_EQ(BytesOf(gsProcessPath + companion), c.bytes);
        }
        EXPECT_EQ(Note(stem + QStringLiteral("gps")), QStringLiteral("Employee not found"));
    }
}

// A file that needs cleaning is cleaned and stored whatever the length of
// its name: the cleaner's work copy and the kept text take names that fit.
TEST_F(DisposalTest, AFileOfAnyNameIsCleanedAndStored)
{
    const struct {
        int bytes;
        QChar letter;
    } names[] = {{251, QLatin1Char('K')}, {252, QLatin1Char('L')}, {253, QLatin1Char('M')},
                 {254, QLatin1Char('N')}, {255, QLatin1Char('O')}, {255, QChar(0xE9)}};
    int stored = 0;
    for (const auto& n : names) {
        SCOPED_TRACE(n.bytes);
        const QString name = NameOfBytes(n.bytes, n.letter);
        ASSERT_EQ(QFile::encodeName(name).size(), n.bytes);
        // Recordings of their own (a last point of its own), needing cleaning.
        QByteArray bytes = ReadData(QStringLiteral("proc_noposition.GPS"));
        bytes.replace("083025", QStringLiteral("0831%1").arg(stored, 2, 10, QLatin1Char('0')).toLatin1());
        EXPECT_EQ(Process(name, bytes), 0);  // stored once cleaned
        EXPECT_EQ(LastFileOutcome(), FileOutcome::Stored);
        EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), ++stored);
        EXPECT_EQ(FilesIn(gsProcessPath), QStringList());
        EXPECT_EQ(FilesIn(gsUnprocessedPath), QStringList());
        EXPECT_EQ(FilesIn(OriginalsFolder()), QStringList());
    }
}

// A cleaned copy that cannot be made: the file is not left to fail the
// same way on every run; it is set aside as it was with its note, and the
// log says why.
TEST_F(DisposalTest, AFileThatCannotBeCleanedIsSetAsideSayingWhy)
{
    const QString name = QStringLiteral("X.FP");
    ASSERT_TRUE(QDir().mkpath(cFileAnalizer::WorkCopyOf(gsProcessPath + name)));  // in the work copy's way
    const QByteArray first = ReadData(QStringLiteral("proc_noposition.GPS"));
    EXPECT_LT(Process(name, first), 0);
    EXPECT_EQ(LastFileOutcome(), FileOutcome::SetAside);
    EXPECT_EQ(BytesOf(gsUnprocessedPath + QStringLiteral("X.gps")), first);
    ExpectNotesNameFiles();
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 1);
    EXPECT_TRUE(LogText().simplified().contains(QLatin1String("the file could not be cleaned"))) << LogText().toStdString();
}

}  // namespace
}  // namespace proctest
