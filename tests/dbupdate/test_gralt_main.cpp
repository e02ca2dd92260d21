// The start of the update tool: command line, file-name test, opening, the
// failure boxes and exit statuses; and the program itself run as a process.
#include "core/MessageBox.h"
#include "dbupdate/Module1.h"
#include "platform/db/cDatabase.h"
#include "tests/dbupdate/DbUpdateFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <sys/stat.h>

namespace {

using namespace dbupdate;

// VerifyCommandLine is expected to return the text before the first comma, or the whole line when
// there is no comma. For example, "/data/track.db,a,b" gives "/data/track.db", and
// ",/data/track.db" gives an empty path.
TEST(VerifyCommandLine, FirstCommaFieldUnchanged)
{
    // The last row shows that blanks on either side of the path survive unchanged, because the
    // path may itself contain blanks.
    const struct { const char* line; const char* path; } cases[] = {
        {"", ""},
        {"C:\\Data\\Track.mdb", "C:\\Data\\Track.mdb"},
        {"C:\\Data\\Track.mdb,anything", "C:\\Data\\Track.mdb"},
        {"/data/track.db,a,b", "/data/track.db"},
        {",/data/track.db", ""},
        {" /data/my track.db ,x", " /data/my track.db "},  // nothing trimmed
    };
    // The streamed command line names the failing row in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(VerifyCommandLine(QString::fromUtf8(c.line)), QString::fromUtf8(c.path)) << c.line;
}

// Only the final piece of the path, after the last slash or backslash, is compared with qlen.mdb,
// ignoring case. A folder of that name, a ".bak" ending, a trailing blank, a longer name and the
// empty path all give false.
TEST(IsQlenDatabase, OnlyTheLastPieceCounts)
{
    const struct { const char* path; bool qlen; } cases[] = {
        {"C:\\Data\\qlen.mdb", true},
        {"C:\\Data\\QLEN.MDB", true},
        {"/data/Qlen.Mdb", true},
        {"QLEN.MDB", true},
        {"C:\\Data\\QLEN.MDB.bak", false},
        {"/data/QLEN.MDB.bak", false},
        {"C:\\QLEN.MDB\\Track.mdb", false},
        {"/data/QLEN.MDB/track.db", false},
        {"/data/qlen.mdb ", false},
        {"/data/xqlen.mdb", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsQlenDatabase(QString::fromUtf8(c.path)), c.qlen) << c.path;
}

TEST(DatabasePassword, SettingOrTheShippedDefault)
{
    // The workspace starts with no Orvane.ini, so the first call returns the default password.
    testsupport::TempWorkspace ws;
    EXPECT_EQ(DatabasePassword(), QStringLiteral("BrackenHue"));  // no settings file
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("Orvane.ini"), "[PRIMARY]\nField2=track.db\n"));
    EXPECT_EQ(DatabasePassword(), QStringLiteral("BrackenHue"));  // no key
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("Orvane.ini"), "[PRIMARY]\nDBPassword=\n"));
    EXPECT_EQ(DatabasePassword(), QString());  // an empty value is a value
    // A lower-case section and key name still match, so the stored value replaces the default.
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("Orvane.ini"), "[primary]\ndbpassword=Larch42\n"));
    EXPECT_EQ(DatabasePassword(), QStringLiteral("Larch42"));
}

// One run of Main on a fixture database.
struct MainCase {
    // The case name becomes the test name, with blanks turned into underscores.
    const char* name;
    const char* file;        // made in the workspace unless `make` is false
    // When this is false, the path is only computed. The test then checks that neither the file
    // nor its folder exists after Main.
    bool make;
    const char* seed;        // seed file or ""
    const char* suffix;      // appended to the path on the command line
    const char* password;
    // Compared with Main's return value.
    int exitStatus;
    bool box;                // a "Function Main" box is shown
    int forms;               // FormList rows afterwards (-1: not checked)
    int reports;             // ReportsAvailable rows afterwards
};

// A full update leaves 21 FormList rows and 35 ReportsAvailable rows, while a qlen file seeded
// with qlen_rows.sql leaves 0 and 3. The refuse_form_20 seed makes the update fail with FormList
// back at 0 and the reports kept at 35. A wrong password or a missing file fails before anything
// is written.
const MainCase kMainCases[] = {
    {"full update", "data/track.db", true, "", "", "BrackenHue", kExitOk, false, 21, 35},
    {"second comma field ignored", "data/track.db", true, "", ",anything", "BrackenHue", kExitOk, false, 21, 35},
    {"qlen lower case", "data/qlen.mdb", true, "qlen_rows.sql", "", "BrackenHue", kExitOk, false, 0, 3},
    {"qlen upper case", "data/QLEN.MDB", true, "qlen_rows.sql", "", "BrackenHue", kExitOk, false, 0, 3},
    {"qlen mixed case", "data/Qlen.Mdb", true, "qlen_rows.sql", ",x", "BrackenHue", kExitOk, false, 0, 3},
    {"qlen backup copy is a full update", "data/QLEN.MDB.bak", true, "qlen_rows.sql", "", "BrackenHue",
     kExitOk, false, 21, 35},
    {"qlen folder is a full update", "QLEN.MDB/track.db", true, "", "", "BrackenHue", kExitOk, false, 21, 35},
    {"wrong database password", "data/track.db", true, "", "", "Larch42", kExitOpenFailed, true, 0, 0},
    {"update failure rolls back the forms only", "data/track.db", true, "refuse_form_20.sql", "",
     "BrackenHue", kExitUpdateFailed, false, 0, 35},
    {"missing file", "data/none.db", false, "", "", "BrackenHue", kExitOpenFailed, true, -1, -1},
    {"missing folder", "nowhere/none.db", false, "", "", "BrackenHue", kExitOpenFailed, true, -1, -1},
};

// Names the case in test output instead of its bytes.
void PrintTo(const MainCase& c, std::ostream* os) { *os << c.name; }

// The fixture supplies the workspace m_ws, MakeDb and Rows, and the parameter supplies one
// MainCase per instance.
class MainTest : public DbUpdateFixture, public ::testing::WithParamInterface<MainCase> {};

TEST_P(MainTest, Run)
{
    const MainCase& c = GetParam();
    // Missing-file cases keep this plain workspace path, which must stay absent.
    QString path = m_ws.File(QString::fromUtf8(c.file));
    if (c.make) {
        QStringList seeds;
        if (*c.seed) seeds << QString::fromUtf8(c.seed);
        // MakeDb's returned path replaces the computed one, and an empty return means the database
        // could not be made.
        path = MakeDb(QString::fromUtf8(c.file), seeds);
        ASSERT_FALSE(path.isEmpty());
    }
    // The recorder collects the boxes Main shows in shown, so the test can count and read them.
    MsgBoxRecorder boxes;
    // Main receives one string, so the suffix carries the extra comma fields that Main must
    // ignore.
    EXPECT_EQ(Main(path + QString::fromUtf8(c.suffix), QString::fromUtf8(c.password)), c.exitStatus);
    if (c.box) {
        // A failure shows exactly one box: titled "Function Main", OK-only, with a non-empty
        // reason.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Function Main"));
        EXPECT_EQ(boxes.shown[0].style, static_cast<int>(vbOKOnly));
        EXPECT_FALSE(boxes.shown[0].prompt.isEmpty());
    } else {
        EXPECT_TRUE(boxes.shown.empty());
    }
    // A case without a file ends after the existence checks, since there is no database to count
    // rows in.
    if (!c.make) {
        // Nothing is created for a missing file.
        EXPECT_FALSE(QFileInfo::exists(path));
        // This matters for "missing folder": trying to open nowhere/none.db must not create
        // nowhere/.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath())) << "folder made";
        return;
    }
    // The row counts read the file after Main has closed it, so they show what was committed.
    if (c.forms >= 0) {
        EXPECT_EQ(Rows(path, QStringLiteral("FormList")).size(), c.forms);
    }
    if (c.reports >= 0) {
        EXPECT_EQ(Rows(path, QStringLiteral("ReportsAvailable")).size(), c.reports);
    }
}

// Gives each instance a readable name, for example "missing file" becomes "missing_file", since
// test names may not hold blanks.
INSTANTIATE_TEST_SUITE_P(Cases, MainTest, ::testing::ValuesIn(kMainCases),
                         [](const ::testing::TestParamInfo<MainCase>& info) {
                             QString name = QString::fromUtf8(info.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

// Rows returns each row as its columns joined by "|". Rows 1 and 2 get new file and title values,
// and row 4 is kept as it was.
TEST_F(DbUpdateFixture, MainQlenRewritesBothColumnsOfReports1And2)
{
    const QString path = MakeDb(QStringLiteral("data/qlen.mdb"), {QStringLiteral("qlen_rows.sql")});
    MsgBoxRecorder boxes;
    ASSERT_EQ(Main(path, kFixturePassword), kExitOk);
    EXPECT_EQ(Rows(path, QStringLiteral("ReportsAvailable")),
              QStringList({"1|KTDailyTravel.rpt|Daily Tracking Report",
                           "2|KTGPSVehMove.rpt|GPS Vehicle Movement", "4|Four.rpt|Four"}));
}

// Both the empty line and a line whose first comma field is empty give an empty path, so Main ends
// with kExitOk without opening anything or showing a box.
TEST_F(DbUpdateFixture, MainEmptyCommandLineEndsSilently)
{
    MsgBoxRecorder boxes;
    EXPECT_EQ(Main(QString(), kFixturePassword), kExitOk);
    EXPECT_EQ(Main(QStringLiteral(",/data/track.db"), kFixturePassword), kExitOk);
    EXPECT_TRUE(boxes.shown.empty());
}

// A plain text file fails to open with one box, and its bytes are compared afterwards to prove
// that Main wrote nothing into it.
TEST_F(DbUpdateFixture, MainRefusesAFileThatIsNoDatabase)
{
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("notes.db"), "not a database\n"));
    MsgBoxRecorder boxes;
    EXPECT_EQ(Main(m_ws.File(QStringLiteral("notes.db")), kFixturePassword), kExitOpenFailed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Function Main"));
    EXPECT_EQ(m_ws.ReadFile(QStringLiteral("notes.db")), QByteArray("not a database\n"));
}

// Another program holds the write lock past the wait: the reason is shown,
// never a silent failure, and nothing is written.
TEST_F(DbUpdateFixture, MainShowsWhyALockedDatabaseWasNotUpdated)
{
    // The busy timeout is saved, shortened to 50 so that Main gives up on the held lock, and
    // restored after the loop.
    const int oldTimeout = db::cDatabase::DefaultBusyTimeout();
    db::cDatabase::SetDefaultBusyTimeout(50);
    // Both paths meet the lock: the full update and the qlen update.
    for (const char* file : {"data/track.db", "data/QLEN.MDB"}) {
        const QString path = MakeDb(QString::fromUtf8(file));
        ASSERT_FALSE(path.isEmpty());
        db::cDatabase holder;
        ASSERT_TRUE(holder.Open(path, kFixturePassword));
        // The holder's open transaction keeps Main out for the whole of Main's call.
        ASSERT_TRUE(holder.Begin());
        MsgBoxRecorder boxes;
        // The open itself succeeds, so the lock is reported as an update failure and not as an
        // open failure.
        EXPECT_EQ(Main(path, kFixturePassword), kExitUpdateFailed) << file;
        ASSERT_EQ(boxes.shown.size(), 1u) << file;
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Function Main"));
        EXPECT_TRUE(boxes.shown[0].prompt.contains(QLatin1String("locked"))) << boxes.shown[0].prompt.toStdString();
        // With the holder's transaction rolled back and closed, an empty ReportsAvailable shows
        // that Main wrote nothing.
        holder.Rollback();
        holder.Close();
        EXPECT_TRUE(Rows(path, QStringLiteral("ReportsAvailable")).isEmpty()) << file;
    }
    // Restores the saved wait for the tests that follow.
    db::cDatabase::SetDefaultBusyTimeout(oldTimeout);
}

// A database in a folder the user may not write to: the open fails at once
// with its reason, nothing is written and nothing is left beside it.
TEST_F(DbUpdateFixture, MainShowsWhyAReadOnlyDatabaseWasNotUpdated)
{
    const QString path = MakeDb(QStringLiteral("ro/track.db"));
    ASSERT_FALSE(path.isEmpty());
    const QString folder = QFileInfo(path).absolutePath();
    // The workspace is opened up so another user can reach the folder, and the file is made
    // readable but not writable by others.
    ASSERT_EQ(chmod(QFile::encodeName(m_ws.Path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0644), 0);
    // A 0555 folder allows no new files beside the database, so no journal can be created there
    // either.
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // The lambda runs without the test's rights, and its return value comes back as status: 0
    // passes, 1 means a wrong exit status, 2 means a wrong box, and 3 means a wrong prompt.
    const int status = testsupport::RunUnprivileged([&] {
        MsgBoxRecorder boxes;
        if (Main(path, kFixturePassword) != kExitOpenFailed) return 1;
        if (boxes.shown.size() != 1 || boxes.shown[0].title != QStringLiteral("Function Main")) return 2;
        // The prompt must be exactly the read-only reason followed by the path.
        return boxes.shown[0].prompt == QStringLiteral("The database is read-only: ") + path ? 0 : 3;
    });
    // The folder is made writable again before the checks, so the workspace can be cleaned up even
    // if a check fails.
    chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(status, 0);
    // No "-wal" companion file may be left beside the database.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_TRUE(Rows(path, QStringLiteral("FormList")).isEmpty());
}

// The program as the user runs it: no display, so failures go to stderr.
class GraltProcessTest : public DbUpdateFixture {
protected:
    // exitCode stays -1 when the run timed out or did not end normally.
    struct Result { int exitCode = -1; QString err; QString out; };
    // display: the DISPLAY the program sees ("" = none).
    Result RunGralt(const QStringList& args, const QString& display = QString())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Every display variable is removed, so the program sees no display unless one is passed
        // in.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
        // Points the program at the workspace, so it reads the test's Orvane.ini and not the
        // user's.
        env.insert(QStringLiteral("ORVANE_CONFIG_DIR"), m_ws.Path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORV_BINARY_DIR "/bin/gralt"), args);
        Result r;
        // Waits up to 30000 ms. On timeout the process is killed and the default Result, with exit
        // code -1, is returned.
        if (!p.waitForFinished(30000)) {
            p.kill();
            ADD_FAILURE() << "gralt did not end";
            return r;
        }
        // A crash counts as -1 rather than whatever exit code Qt reports for it.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        return r;
    }
};

// The command-line program gives the same 21 and 35 rows as Main, and prints nothing on either
// stream.
TEST_F(GraltProcessTest, UpdatesTheDatabaseNamedOnItsCommandLine)
{
    const QString path = MakeDb(QStringLiteral("data/track.db"));
    const Result r = RunGralt({path});
    EXPECT_EQ(r.exitCode, kExitOk) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(Rows(path, QStringLiteral("FormList")).size(), 21);
    EXPECT_EQ(Rows(path, QStringLiteral("ReportsAvailable")).size(), 35);
}

// The reason of a locked database reaches standard error (after the
// program's wait for the lock, five seconds).
TEST_F(GraltProcessTest, LockedDatabaseIsReportedOnStandardError)
{
    const QString path = MakeDb(QStringLiteral("data/track.db"));
    db::cDatabase holder;
    ASSERT_TRUE(holder.Open(path, kFixturePassword));
    ASSERT_TRUE(holder.Begin());
    // The holder keeps its transaction open for the whole run, so the program's own wait runs out.
    const Result r = RunGralt({path});
    holder.Rollback();
    EXPECT_EQ(r.exitCode, kExitUpdateFailed);
    EXPECT_TRUE(r.err.contains(QLatin1String("Function Main"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("locked"))) << r.err.toStdString();
}

// Run with nothing to update, the program says how it is used instead of
// ending as if it had done its work.
TEST_F(GraltProcessTest, NoArgumentsPrintsTheUsage)
{
    // Exit status 2 and a usage line on standard error mark a run given no path.
    const Result r = RunGralt({});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith(QLatin1String("usage: gralt "))) << r.err.toStdString();
}

TEST_F(GraltProcessTest, MissingFileIsReportedOnStandardError)
{
    // The path is never created, so the program must report it and leave nothing behind.
    const QString path = m_ws.File(QStringLiteral("none.db"));
    const Result r = RunGralt({path});
    EXPECT_EQ(r.exitCode, kExitOpenFailed);
    EXPECT_TRUE(r.err.contains(QLatin1String("Function Main"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(path)) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A display that cannot be reached must not abort the program: the box
// goes to standard error as without a display.
TEST_F(GraltProcessTest, UnreachableDisplayFallsBackToStandardError)
{
    const QString path = m_ws.File(QStringLiteral("none.db"));
    // A display name that nothing answers on, passed both to a failing run and to a successful
    // one.
    const Result failed = RunGralt({path}, QStringLiteral(":4711"));
    EXPECT_EQ(failed.exitCode, kExitOpenFailed) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains(QLatin1String("Function Main"))) << failed.err.toStdString();

    // The same unreachable display must not stop a good update either.
    const QString db = MakeDb(QStringLiteral("data/track.db"));
    const Result done = RunGralt({db}, QStringLiteral(":4711"));
    EXPECT_EQ(done.exitCode, kExitOk) << done.err.toStdString();
    EXPECT_EQ(Rows(db, QStringLiteral("FormList")).size(), 21);
}

TEST_F(GraltProcessTest, PasswordComesFromTheSettingsFile)
{
    const QString path = MakeDb(QStringLiteral("data/track.db"));
    // The settings password differs from the database's, so the first run fails to open and
    // FormList stays empty.
    ASSERT_TRUE(m_ws.WriteFile(QStringLiteral("Orvane.ini"), "[PRIMARY]\nDBPassword=Larch42\n"));
    const Result wrong = RunGralt({path});
    EXPECT_EQ(wrong.exitCode, kExitOpenFailed);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("Function Main"))) << wrong.err.toStdString();
    EXPECT_TRUE(Rows(path, QStringLiteral("FormList")).isEmpty());

    // The same password stored in the database lets it in.
    {
        // The braces end the database object before the program runs again.
        db::cDatabase database;
        ASSERT_TRUE(database.Open(path, kFixturePassword));
        // Stores the settings file's password in the database, so the second run can open it.
        ASSERT_TRUE(database.SetPassword(QStringLiteral("Larch42")));
    }
    const Result right = RunGralt({path});
    EXPECT_EQ(right.exitCode, kExitOk) << right.err.toStdString();
    EXPECT_EQ(Rows(path, QStringLiteral("FormList")).size(), 21);
}

TEST_F(GraltProcessTest, PathWithBlanksAndASecondField)
{
    const QString path = MakeDb(QStringLiteral("my data/track.db"));
    // The path is split at its first blank into two arguments, the second ending in ",more". The
    // update only succeeds if the program joins them back with a blank and drops the comma field.
    const Result r = RunGralt({path.section(QLatin1Char(' '), 0, 0), path.section(QLatin1Char(' '), 1) + ",more"});
    EXPECT_EQ(r.exitCode, kExitOk) << r.err.toStdString();
    EXPECT_EQ(Rows(path, QStringLiteral("ReportsAvailable")).size(), 35);
}

}  // namespace
