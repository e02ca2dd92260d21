// The query's settings section, the record and the dialog's checks.
#include "TrackFixture.h"

#include "core/COM_Error.h"
#include "mapwindow/ReportWindowLink.h"
#include "mapwindow/TrackingParameterSettings.h"
#include "platform/ini/IniFile.h"

#include <QDir>

using namespace tracktest;

namespace {
// A fixed today, so default dates can be compared.
const QDate kToday(2024, 3, 15);

class TrackingParametersTest : public TrackDbTest {
protected:
    // Writes one key in the Parameters section and fails the test unless the returned error text
    // is empty.
    void Put(const QString& key, const QString& value) { ASSERT_EQ(PutOneIniKey("Parameters", key, value), ""); }
    QString Get(const QString& key)
    {
        QString value;
        GetOneIniKey("Parameters", key, value);
        return value;
    }
    // Builds the dialog inputs for employee 10 and vehicle 20, optionally for a report id, with
    // kToday as today.
    TrackingParameterInputs ToScreen(std::optional<long> report = std::nullopt)
    {
        return ParametersToScreen(Db.get(), 10, 20, report, kToday);
    }
};

// Stands in for the report window: it reports id 1 at position 0, keeps the last max-speed text
// and counts parameter reloads.
struct FakeReports : ReportWindowLink {
    QString MaxSpeed;
    int Loads = 0;
    std::optional<long> CurrentReportID() override { return 1; }
    int CurrentReportPosition() override { return 0; }
    void SetMaxSpeedText(const QString& text) override { MaxSpeed = text; }
    void LoadTrackingParameters() override { ++Loads; }
};
TEST_F(TrackingParametersTest, NoSectionGivesTheDefaults)
{
    const TrackingParameterInputs in = ToScreen();
    EXPECT_EQ(in.StartDate, kToday);
    EXPECT_EQ(in.StopDate, kToday);
    EXPECT_EQ(in.StartTime, "00:00");
    EXPECT_EQ(in.StopTime, "23:59");
    EXPECT_EQ(in.TimeDuration, "1");
    EXPECT_EQ(in.DurationUnit, kUnitMinutes);
    EXPECT_EQ(in.MaxSpeed, "35");
    EXPECT_TRUE(in.Dates.isEmpty());
}

// Codes 300, 350 and 450 show as 0.30, 0.15 and 0.45 seconds. A positive whole number shows as
// that many minutes. Zero, negative, empty or non-numeric text falls back to 1 minute.
TEST_F(TrackingParametersTest, StoredValuesAndOddOnes)
{
    struct Case { const char* interval; const char* box; QString unit; };
    const Case cases[] = {
        {"300", "0.30", kUnitSeconds}, {"350", "0.15", kUnitSeconds}, {"450", "0.45", kUnitSeconds},
        {"-5", "1", kUnitMinutes},     {"0", "1", kUnitMinutes},       {"abc", "1", kUnitMinutes},
        {"17", "17", kUnitMinutes},    {"", "1", kUnitMinutes},
    };
    for (const Case& c : cases) {
        Put("TimeInterval", c.interval);
        const TrackingParameterInputs in = ToScreen();
        EXPECT_EQ(in.TimeDuration, c.box) << c.interval;
        EXPECT_EQ(in.DurationUnit, c.unit) << c.interval;
    }
    // Stored HHMMSS times show as HH:MM, so 60000 shows as 06:00. An unreadable stop date shows
    // today, and a bad time shows the default, 00:00 or 23:59.
    Put("StartTime", "60000");
    Put("StopTime", "235959");
    Put("StartDate", "20240301");
    Put("StopDate", "notadate");
    Put("MaxSpeed", "55");
    const TrackingParameterInputs in = ToScreen();
    EXPECT_EQ(in.StartTime, "06:00");
    EXPECT_EQ(in.StopTime, "23:59");
    EXPECT_EQ(in.StartDate, QDate(2024, 3, 1));
    EXPECT_EQ(in.StopDate, kToday);
    EXPECT_EQ(in.MaxSpeed, "55");
    Put("StartTime", "0");
    Put("StopTime", "x1");
    EXPECT_EQ(ToScreen().StartTime, "00:00");
    EXPECT_EQ(ToScreen().StopTime, "23:59");
}

// A missing or empty stored date goes through the date conversion, which
// writes its log entry; the picker shows today. A stored text that is no
// date shows today without an entry.
TEST_F(TrackingParametersTest, MissingOrEmptyDateIsLoggedAndShowsToday)
{
    // Any open log is closed before the database folder is pointed at the workspace.
    CloseLogFile();
    gsDBFolder = Ws.Path() + "/";
    const QString logLine = "        Date_1:ConvertField2StandardDate:ERROR:Invalid Parameter";
    struct Case {
        const char* name;
        const char* start;  // nullptr: no key
        const char* stop;
        int entries;
        QDate startShown, stopShown;
    };
    // Each case expects one log entry per date that is missing or stored empty. A stored non-date
    // adds none.
    const Case cases[] = {
        {"none stored", nullptr, nullptr, 2, kToday, kToday},
        {"start missing", nullptr, "20240309", 1, kToday, QDate(2024, 3, 9)},
        {"start empty", "", "20240309", 1, kToday, QDate(2024, 3, 9)},
        {"stop empty", "20240301", "", 1, QDate(2024, 3, 1), kToday},
        {"both empty", "", "", 2, kToday, kToday},
        {"both stored", "20240301", "20240309", 0, QDate(2024, 3, 1), QDate(2024, 3, 9)},
        {"stop no date", "20240301", "notadate", 0, QDate(2024, 3, 1), kToday},
    };
    for (const Case& c : cases) {
        // Deleting the settings file gives each case an empty section.
        QFile::remove(ResolveIniPath(QString()));
        if (c.start) Put("StartDate", c.start);
        if (c.stop) Put("StopDate", c.stop);
        // The log is closed and deleted before the call so only its entries are counted, and
        // closed again afterwards before it is read.
        CloseLogFile();
        QFile::remove(LogFilePath());
        const TrackingParameterInputs in = ToScreen();
        EXPECT_EQ(in.StartDate, c.startShown) << c.name;
        EXPECT_EQ(in.StopDate, c.stopShown) << c.name;
        CloseLogFile();
        QFile log(LogFilePath());
        const QStringList lines =
            log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()).split("\r\n", Qt::SkipEmptyParts)
                                          : QStringList();
        // Each entry: the log's header line, then the message as its one line.
        EXPECT_EQ(lines.size(), 2 * c.entries) << c.name << "\n" << lines.join("\n").toStdString();
        for (int i = 0; i + 1 < lines.size(); i += 2) {
            EXPECT_TRUE(lines[i].contains(" GMT  System:")) << c.name << " " << lines[i].toStdString();
            EXPECT_EQ(lines[i + 1], logLine) << c.name;
        }
    }
    CloseLogFile();
}

// Dates come from the tracks of employee 10 on vehicle 20 in ascending order; employee 11's date
// is left out. With report 2 the interval shows 1 and both interval controls are disabled; report
// 3 shows the stored 0.30 and enables it.
TEST_F(TrackingParametersTest, SubjectDatesAndTheReportTwoRule)
{
    Track(1, 10, 20, 20240302);
    Track(2, 10, 20, 20240301);
    Track(3, 11, 20, 20240303);
    Put("TimeInterval", "300");
    TrackingParameterInputs in = ToScreen(2);
    EXPECT_EQ(in.Dates, QStringList({"03/01/2024", "03/02/2024"}));
    EXPECT_EQ(in.TimeDuration, "1");
    EXPECT_FALSE(in.DurationEnabled);
    EXPECT_FALSE(in.UpDownEnabled);
    in = ToScreen(3);
    EXPECT_EQ(in.TimeDuration, "0.30");
    EXPECT_TRUE(in.DurationEnabled);
}

// The map range and report printer modes use both picked dates; the map single and report screen
// modes use the selected date. Map modes always take the whole day, 0 to 235959, while report
// modes take the typed times, so 07:30 becomes 73000. The text 0.15 becomes code 350. Every mode
// writes the values to the settings and passes the max speed to the report window.
TEST_F(TrackingParametersTest, ToStructureByMode)
{
    FakeReports reports;
    SetReportWindowLink(&reports);
    TrackingParameterInputs in;
    in.StartDate = QDate(2024, 3, 1);
    in.StopDate = QDate(2024, 3, 9);
    in.StartTime = "07:30";
    in.StopTime = "18:15";
    in.TimeDuration = "0.15";
    in.SelectedDate = "03/05/2024";
    in.MaxSpeed = "60";
    struct Case { QueryMode mode; qint32 from, to, t0, t1; };
    const Case cases[] = {
        {QueryMode::MapRange, 20240301, 20240309, 0, 235959},
        {QueryMode::MapSingle, 20240305, 20240305, 0, 235959},
        {QueryMode::ReportScreen, 20240305, 20240305, 73000, 181500},
        {QueryMode::ReportPrinter, 20240301, 20240309, 73000, 181500},
    };
    for (const Case& c : cases) {
        TrackingParameters record;
        ASSERT_TRUE(ParametersToStructure(in, c.mode, record));
        EXPECT_EQ(record.StartDate, c.from);
        EXPECT_EQ(record.StopDate, c.to);
        EXPECT_EQ(record.StartTime, c.t0);
        EXPECT_EQ(record.StopTime, c.t1);
        EXPECT_EQ(record.TimeInterval, 350);
        EXPECT_EQ(Get("StartDate"), QString::number(c.from));
        EXPECT_EQ(Get("StopTime"), QString::number(c.t1));
        EXPECT_EQ(Get("TimeInterval"), "350");
    }
    EXPECT_EQ(reports.MaxSpeed, "60");
    // The next opening shows the map day as 00:00 to 23:59.
    TrackingParameters record;
    ASSERT_TRUE(ParametersToStructure(in, QueryMode::MapRange, record));
    EXPECT_EQ(ToScreen().StopTime, "23:59");
    // The link is unset before the fake goes out of scope.
    SetReportWindowLink(nullptr);
}

// A folder in place of the settings file makes the write fail. The call returns false, yet the
// record keeps the start date already filled.
TEST_F(TrackingParametersTest, FailedWriteStopsTheChain)
{
    const QString file = ResolveIniPath(QString());
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));  // a folder where the file should be
    TrackingParameterInputs in;
    in.StartDate = in.StopDate = QDate(2024, 3, 1);
    TrackingParameters record;
    EXPECT_FALSE(ParametersToStructure(in, QueryMode::MapRange, record));
    EXPECT_EQ(record.StartDate, 20240301);  // the record keeps what was filled
    QDir(file).removeRecursively();
}

// Codes: 1 times out of order, 2 dates out of order, 3 no start, 4 no stop, 5 bad start time, 6
// bad stop time, 7 interval not a number or above 180. Report screen skips the date checks; map
// modes and printer skip the time checks. 24:60 passes while 00:61 fails.
TEST(TrackingParameterChecks, CodesByMode)
{
    TrackingParameterInputs ok;
    ok.StartDate = QDate(2024, 3, 1);
    ok.StopDate = QDate(2024, 3, 2);
    ok.StartTime = "06:00";
    ok.StopTime = "22:00";
    struct Case { const char* name; std::function<void(TrackingParameterInputs&)> change; QueryMode mode; int code; };
    const Case cases[] = {
        {"valid range", [](auto&) {}, QueryMode::MapRange, kParametersValid},
        {"no start", [](auto& i) { i.StartDate = QDate(); }, QueryMode::MapRange, 3},
        {"no stop", [](auto& i) { i.StopDate = QDate(); }, QueryMode::ReportPrinter, 4},
        {"interval text", [](auto& i) { i.TimeDuration = "x"; }, QueryMode::MapSingle, 7},
        {"interval high", [](auto& i) { i.TimeDuration = "181"; }, QueryMode::MapRange, 7},
        {"backwards", [](auto& i) { i.StopDate = QDate(2024, 2, 1); }, QueryMode::MapRange, 2},
        {"hidden pickers skipped", [](auto& i) { i.StopDate = QDate(2024, 2, 1); }, QueryMode::ReportScreen,
         kParametersValid},
        {"hidden times skipped", [](auto& i) { i.StartTime = "99:99"; }, QueryMode::MapRange, kParametersValid},
        {"printer skips times", [](auto& i) { i.StartTime = "99:99"; }, QueryMode::ReportPrinter, kParametersValid},
        {"times backwards", [](auto& i) { i.StartTime = "23:00"; }, QueryMode::ReportScreen, 1},
        {"start hour 25", [](auto& i) { i.StartTime = "00:61"; }, QueryMode::ReportScreen, 5},
        {"hour 24 minute 60 pass", [](auto& i) { i.StopTime = "24:60"; }, QueryMode::ReportScreen, kParametersValid},
        {"stop short", [](auto& i) { i.StopTime = "22: 0"; }, QueryMode::ReportScreen, 6},
    };
    for (const Case& c : cases) {
        TrackingParameterInputs in = ok;
        c.change(in);
        EXPECT_EQ(ValidateTrackingParameters(in, c.mode), c.code) << c.name;
    }
    EXPECT_EQ(ValidationMessage(3), "You must provide a valid start date");
    EXPECT_EQ(ValidationMessage(7), "You must provide a valid stop interval!");
}

// Stepping up runs 0.15, 0.30, 0.45 seconds, then whole minutes, held at 180. Stepping down
// reverses this, stays at 0.15 and switches the passed unit to seconds.
TEST(TrackingParameterChecks, UpDownSequenceAndEnds)
{
    QString unit = kUnitMinutes;
    QString text = "0.15";
    QStringList up;
    for (int i = 0; i < 5; ++i) up << (text = StepIntervalUp(text, unit));
    EXPECT_EQ(up, QStringList({"0.30", "0.45", "1", "2", "3"}));
    EXPECT_EQ(unit, kUnitMinutes);
    EXPECT_EQ(StepIntervalUp("180", unit), "180");
    QStringList down;
    text = "3";
    for (int i = 0; i < 6; ++i) down << (text = StepIntervalDown(text, unit));
    EXPECT_EQ(down, QStringList({"2", "1", "0.45", "0.30", "0.15", "0.15"}));
    EXPECT_EQ(unit, kUnitSeconds);
}

// Arguments are start, then stop. When start lies after stop, the changed end is the other date
// moved 31 days away: a start of 03/10 moves the stop to 04/10, and a stop of 03/01 moves the
// start to 01/30. Dates already in order are returned unchanged.
TEST(TrackingParameterChecks, ThirtyOneDayRule)
{
    const QDate a(2024, 3, 10), b(2024, 3, 1);
    EXPECT_EQ(StopDateAfterStartChange(a, b), QDate(2024, 4, 10));
    EXPECT_EQ(StopDateAfterStartChange(b, a), a);
    EXPECT_EQ(StartDateAfterStopChange(a, b), QDate(2024, 1, 30));
    EXPECT_EQ(StartDateAfterStopChange(b, a), b);
}

}  // namespace
