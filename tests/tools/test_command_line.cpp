// Every command-line tool and benchmark reads its command line one way:
// --help prints the usage on standard output with exit status 0; an unknown
// option, a missing value or a bad count is one line on standard error that
// names it, with exit status 2 (a tool that needs its arguments prints its
// usage there instead). orvane answers --help without a window.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Result of one tool run. The status stays -1 when the run timed out or the tool did not exit
// normally, so a row expecting 0, 1 or 2 fails on it.
struct ToolRun {
    int status = -1;
    QString out, err;
};

// Starts the named binary from the build's bin folder with the given environment, waits for it and
// returns its exit code and both output streams. The default environment is read when the call is
// made, so variables set earlier in this process, for example by setenv in a test main, pass to
// the child.
ToolRun RunTool(const QString& tool, const QStringList& args,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(ORV_BINARY_DIR "/bin/") + tool, args);
    ToolRun r;
    // The wait is capped at 60 seconds so a tool that hangs cannot stall the whole suite.
    if (!p.waitForFinished(60000)) {
        // On timeout the child is killed and waited for again before returning, so it does not
        // outlive the test. The run keeps status -1 and empty output.
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash is mapped to -1, because exitCode() means nothing after a CrashExit.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Both streams are read only after the process has ended, so each holds everything the tool
    // wrote.
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// One table row: the tool, its arguments, the expected exit status, and the prefix that the first
// non-empty line must start with. That line is taken from standard output when the status is 0,
// and from standard error otherwise.
struct ToolCase {
    const char* tool;
    QStringList args;
    int status;
    const char* firstLine;  // the start of the first line of the output that counts
};

// Lets gtest name a failing row by its command, for example "makedb --colour red", instead of
// printing the struct's raw bytes.
void PrintTo(const ToolCase& c, std::ostream* os)
{
    *os << c.tool << " " << c.args.join(QLatin1Char(' ')).toStdString();
}

class ToolCommandLine : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolCommandLine, AnswersAsDocumented)
{
    const ToolCase& c = GetParam();
    const ToolRun r = RunTool(QLatin1String(c.tool), c.args);
    // The tool's standard error is printed on a status mismatch, so the failure shows what the
    // tool complained about.
    EXPECT_EQ(r.status, c.status) << r.err.toStdString();
    // Any nonzero status reads standard error, including status 1. The mapview --closest row is
    // checked against its error stream this way.
    const QString& shown = c.status == 0 ? r.out : r.err;
    // SkipEmptyParts drops blank lines, including the empty piece after the final newline. So the
    // first line is the first one with text, and the count below ignores blank lines.
    const QStringList lines = shown.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // An ASSERT stops the test here, so lines.first() is never called on an empty list.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(QLatin1String(c.firstLine))) << lines.first().toStdString();
    // A status-2 error message must be exactly one line. A row whose prefix starts "usage: " is
    // exempt because a usage text may span several lines. Example: {"gralt", {}, 2, "usage: gralt
    // "} skips this check, while {"makedb", {"--colour", "red"}, 2, …} fails if makedb prints a
    // second line.
    if (c.status == 2 && !QLatin1String(c.firstLine).startsWith(QLatin1String("usage: "))) {
        EXPECT_EQ(lines.size(), 1) << shown.toStdString();
    }
}

// Runs orvane with ORVANE_CONFIG_DIR pointing at an empty temporary folder, so there is no
// settings file to read. It expects exit status 1 and an error naming both Orvane.ini and that
// folder.
TEST(OrvaneCommandLine, WithoutItsSettingsFileNamesTheFileAndTheFolder)
{
    // QTemporaryDir creates the folder empty and removes it when the test ends.
    QTemporaryDir empty;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANE_CONFIG_DIR"), empty.path());
    // The platform is forced here, because setenv with overwrite 0 keeps whatever value the
    // caller's environment already had.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ToolRun r = RunTool(QStringLiteral("orvane"), {}, environment);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Orvane.ini"))) << r.err.toStdString();
    // The word "folder " must come directly before the path, not merely somewhere in the message.
    EXPECT_TRUE(r.err.contains(QStringLiteral("folder ") + empty.path())) << r.err.toStdString();
}

// Street map data from the source tree. Only the mapview --closest row uses it, and it is the one
// row that expects status 1 rather than an argument error.
const QString kMapData = QStringLiteral(ORV_SOURCE_DIR "/tests/platform/streetmap/data");

// Every tool gets a --help row expecting status 0 and a first line "usage: <tool> ". The orvane
// row's prefix has no trailing space. Error rows expect status 2 and the tool's name followed by
// the offending option or value. For counts, the quoted bad text is echoed back, as in "not '-5'".
INSTANTIATE_TEST_SUITE_P(
    Tools, ToolCommandLine,
    ::testing::Values(
        ToolCase{"makedb", {"--help"}, 0, "usage: makedb "},
        ToolCase{"makedb", {"--colour", "red"}, 2, "makedb: unknown option --colour"},
        ToolCase{"makedb", {"--admin", "Boss", "--db"}, 2, "makedb: --db needs a value"},
        ToolCase{"makedb", {"--db", "x.db", "--admin", "Boss"}, 2, "makedb: --password is missing"},
        ToolCase{"mapview", {"--help"}, 0, "usage: mapview "},
        ToolCase{"mapview", {"--data", "d", "--colour"}, 2, "mapview: unknown option --colour"},
        ToolCase{"mapview", {"--data", "d", "--width-miles", "-3"}, 2, "mapview: --width-miles wants a positive number"},
        ToolCase{"mapview", {"--data", "d", "--width-miles", "wide"}, 2, "mapview: --width-miles wants a positive number"},
        ToolCase{"mapview", {"--data", "d", "--route", "-89.5,38.5"}, 2, "mapview: --route needs two points"},
        ToolCase{"mapview", {"--data", "d", "--grab"}, 2, "mapview: --grab needs a value"},
        ToolCase{"mapview", {"--data", kMapData, "--no-cache", "--closest", "-100,45"}, 1, "no address within 0.03 miles"},
        ToolCase{"gralt", {"--help"}, 0, "usage: gralt "},
        ToolCase{"pontera", {"--help"}, 0, "usage: pontera "},
        ToolCase{"gralt", {"--colour"}, 2, "gralt: unknown option --colour"},
        ToolCase{"gralt", {}, 2, "usage: gralt "},
        ToolCase{"orvane", {"--help"}, 0, "usage: orvane"},
        ToolCase{"processfiles", {"--help"}, 0, "usage: processfiles "},
        ToolCase{"processfiles", {}, 2, "processfiles: missing argument"},
        ToolCase{"processfiles", {"a", "b"}, 2, "processfiles: unexpected argument b"},
        ToolCase{"make_demo_tracks", {"--help"}, 0, "usage: make_demo_tracks "},
        ToolCase{"make_demo_tracks", {"maps"}, 2, "make_demo_tracks: missing argument"},
        ToolCase{"make_demo_tracks", {"--colour"}, 2, "make_demo_tracks: unknown option --colour"},
        ToolCase{"processing_bench", {"--help"}, 0, "usage: processing_bench "},
        ToolCase{"processing_bench", {"--colour"}, 2, "processing_bench: unknown option --colour"},
        ToolCase{"processing_bench", {"--points", "-5"}, 2, "processing_bench: --points takes a whole number of at least 1, not '-5'"},
        ToolCase{"processing_bench", {"--points", "many"}, 2, "processing_bench: --points takes a whole number of at least 1, not 'many'"},
        ToolCase{"processing_bench", {"--points"}, 2, "processing_bench: --points needs a value"},
        ToolCase{"trackerfiles_bench", {"--help"}, 0, "usage: trackerfiles_bench "},
        ToolCase{"trackerfiles_bench", {"--colour"}, 2, "trackerfiles_bench: unknown option --colour"},
        ToolCase{"trackerfiles_bench", {"-5"}, 2, "trackerfiles_bench: POINTS takes a whole number of at least 1, not '-5'"},
        ToolCase{"trackerfiles_bench", {"many"}, 2, "trackerfiles_bench: POINTS takes a whole number of at least 1, not 'many'"},
        ToolCase{"trackerfiles_bench", {"5", "6"}, 2, "trackerfiles_bench: unexpected argument 6"},
        ToolCase{"map_bench", {"--help"}, 0, "usage: map_bench "},
        ToolCase{"map_bench", {"--colour"}, 2, "map_bench: unknown option --colour"},
        ToolCase{"map_bench", {"--towns", "-5"}, 2, "map_bench: --towns takes a whole number of at least 1, not '-5'"},
        ToolCase{"map_bench", {"--frames", "x"}, 2, "map_bench: --frames takes a whole number of at least 1, not 'x'"},
        ToolCase{"map_bench", {"--width", "-1"}, 2, "map_bench: --width takes a positive number, not '-1'"},
        ToolCase{"mainwindow_bench", {"--help"}, 0, "usage: mainwindow_bench "},
        ToolCase{"mainwindow_bench", {"--colour"}, 2, "mainwindow_bench: unknown option --colour"},
        ToolCase{"mainwindow_bench", {"--points", "0"}, 2, "mainwindow_bench: --points takes a whole number of at least 1, not '0'"},
        ToolCase{"mainwindow_bench", {"--rounds", "x"}, 2, "mainwindow_bench: --rounds takes a whole number of at least 1, not 'x'"},
        ToolCase{"reportview", {"--help"}, 0, "usage: reportview "},
        ToolCase{"reportview", {"--colour"}, 2, "reportview: unknown option --colour"},
        ToolCase{"reportview", {"--db"}, 2, "reportview: --db needs a value"},
        ToolCase{"reportview", {"--db", "x.db"}, 2, "reportview: --db and --layout are needed"},
        ToolCase{"reportview", {"--db", "x.db", "--layout", "y.rpt"}, 2, "reportview: one of --pdf, --html and --png is needed"},
        ToolCase{"render_bench", {"--help"}, 0, "usage: render_bench "},
        ToolCase{"render_bench", {"--colour"}, 2, "render_bench: unknown option --colour"},
        ToolCase{"render_bench", {"--report", "x"}, 2, "render_bench: --report takes a whole number of at least 1, not 'x'"},
        ToolCase{"render_bench", {}, 2, "render_bench: --db is needed"},
        ToolCase{"trackdisplay_bench", {"--help"}, 0, "usage: trackdisplay_bench "},
        ToolCase{"trackdisplay_bench", {"--colour"}, 2, "trackdisplay_bench: unknown option --colour"},
        ToolCase{"trackdisplay_bench", {"--towns", "0"}, 2, "trackdisplay_bench: --towns takes a whole number of at least 1, not '0'"},
        ToolCase{"report_bench", {"--help"}, 0, "usage: report_bench "},
        ToolCase{"report_bench", {"--colour"}, 2, "report_bench: unknown option --colour"},
        ToolCase{"report_bench", {"--days", "x"}, 2, "report_bench: --days takes a whole number of at least 1, not 'x'"},
        ToolCase{"report_bench", {"--report", "5"}, 2, "report_bench: --report takes 1, 21 or 31"},
        ToolCase{"export_bench", {"--help"}, 0, "usage: export_bench "},
        ToolCase{"export_bench", {"--colour"}, 2, "export_bench: unknown option --colour"},
        ToolCase{"export_bench", {"--points", "many"}, 2, "export_bench: --points takes a whole number of at least 1, not 'many'"},
        ToolCase{"import_bench", {"--help"}, 0, "usage: import_bench "},
        ToolCase{"import_bench", {"--colour"}, 2, "import_bench: unknown option --colour"},
        ToolCase{"import_bench", {"--rows", "0"}, 2, "import_bench: --rows takes a whole number of at least 1, not '0'"},
        ToolCase{"download_bench", {"--help"}, 0, "usage: download_bench "},
        ToolCase{"download_bench", {"--colour"}, 2, "download_bench: unknown option --colour"},
        ToolCase{"download_bench", {}, 2, "download_bench: give --points N or --ini FILE"},
        ToolCase{"purge_bench", {"--help"}, 0, "usage: purge_bench "},
        ToolCase{"purge_bench", {"--colour"}, 2, "purge_bench: unknown option --colour"},
        ToolCase{"purge_bench", {"--days", "10", "--keep-days", "10"}, 2, "purge_bench: --keep-days must be fewer than --days"}));

}  // namespace
