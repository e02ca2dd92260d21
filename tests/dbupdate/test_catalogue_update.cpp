// The catalogue update procedures on fixture databases.
#include "dbupdate/CatalogueUpdate.h"
#include "platform/db/cDatabase.h"
#include "tests/dbupdate/DbUpdateFixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

using namespace dbupdate;

// Opens the fixture with its password, hands the one open cDatabase to each procedure in turn,
// then closes it.
class CatalogueUpdateTest : public DbUpdateFixture {
protected:
    // Opens the file, runs the procedures, closes it; false when one failed.
    bool Run(const QString& path, const std::vector<bool (*)(db::cDatabase&, QString*)>& procedures,
             QString* error = nullptr)
    {
        db::cDatabase database;
        if (!database.Open(path, kFixturePassword)) {
            ADD_FAILURE() << "open: " << database.LastErrorText().toStdString();
            return false;
        }
        bool ok = true;
        for (auto procedure : procedures) {
            // A failing procedure does not stop the later ones; it only makes the result false.
            if (!procedure(database, error)) ok = false;
        }
        database.Close();
        return ok;
    }
    static QSet<int> Ids(const QStringList& rows)
    {
        QSet<int> ids;
        // The id is the text before the first '|', so "22|DataBaseCompactAndRepair|..." gives 22.
        // A set ignores order and repeats.
        for (const QString& r : rows) ids.insert(r.section(QLatin1Char('|'), 0, 0).toInt());
        return ids;
    }
};

// A freshly made file has empty catalogues, so one run must add every entry: 21 forms and 35
// reports. The gaps in the id lists stay empty (no forms 5 to 8, no report 3).
TEST_F(CatalogueUpdateTest, EmptyCatalogueGetsEveryRow)
{
    const QString path = MakeDb(QStringLiteral("track.db"));
    ASSERT_TRUE(Run(path, {UpdateReportsAvailable, UpdateFormList}));

    const QStringList forms = Rows(path, QStringLiteral("FormList"));
    EXPECT_EQ(forms.size(), 21);
    EXPECT_EQ(Ids(forms), QSet<int>({0, 1, 2, 3, 4, 9, 10, 11, 12, 14, 16, 17, 18, 19, 20, 22, 24, 26,
                                     27, 28, 29}));
    for (const char* row : {"0|frmCommonLocations|Map Locations", "3|frmEmployeeInfo|Employee Records",
                            "19|frmVehicleIssueing|Vehicle Issue",
                            "22|DataBaseCompactAndRepair|Database Compact And Repair",
                            "27|Export|Export", "29|frmMarkedLocations|Marked Location Records"})
        EXPECT_TRUE(forms.contains(QString::fromUtf8(row))) << row;

    const QStringList reports = Rows(path, QStringLiteral("ReportsAvailable"));
    EXPECT_EQ(reports.size(), 35);
    EXPECT_EQ(Ids(reports), QSet<int>({1, 2, 4, 5, 8, 10, 11, 12, 21, 22, 28, 30, 31, 32, 33, 101, 102,
                                       104, 105, 106, 107, 108, 109, 110, 111, 112, 200, 201, 202,
                                       203, 204, 206, 207, 208, 209}));
    for (const char* row : {"1|EmployeeDailyTravel.rpt|GPS Daily Travel by Employee",
                            "2|Employee Roster.rpt|GPS Vehicle Movement",
                            "102|EmployeeDailySummary.rpt|Employee Daily Summary",
                            "105|EmployeeMileage.rpt|GPS Odometer",
                            "109|VehicleEvents.rpt|Vehicle Activity Report",
                            "209|GPSVehicleMovement.rpt|GPS Vehicle Movement"})
        EXPECT_TRUE(reports.contains(QString::fromUtf8(row))) << row;
    // Rows are added in ascending id order.
    EXPECT_TRUE(reports.first().startsWith(QLatin1String("1|")));
    EXPECT_TRUE(reports.last().startsWith(QLatin1String("209|")));
}

TEST(ReportCatalogue, TheNameAUserPicksIsTheTitleThatPrints)
{
    // Every shipped layout that a catalogue row names prints the row's name
    // as its title.
    int checked = 0;
    // Each entry of the two report catalogues that adds a row names a layout file and a report
    // name.
    for (const CatalogueTable* table : {&ReportsAvailableCatalogue(), &QlenReportsCatalogue()}) {
        for (const CatalogueEntry& e : table->entries) {
            if (!e.addFirst || !e.addSecond) continue;
            QFile file(QStringLiteral(ORV_SOURCE_DIR "/reports/layouts/") + *e.addFirst);
            // Entries whose layout file is absent are skipped. The count check at the end keeps
            // the loop from passing with nothing compared.
            if (!file.open(QIODevice::ReadOnly)) continue;
            // The layout's "title" field must equal the name the row stores.
            const QString title = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("title")).toString();
            EXPECT_EQ(title, *e.addSecond) << e.id << " " << e.addFirst->toStdString();
            ++checked;
        }
    }
    EXPECT_GE(checked, 30);
}

// The first run adds rows with their added texts. The second run finds those rows present and
// applies the rewrites, which differ for form 22 and reports 102 and 109.
TEST_F(CatalogueUpdateTest, SecondRunChangesOnlyTheNamesOf102And109)
{
    const QString path = MakeDb(QStringLiteral("track.db"));
    ASSERT_TRUE(Run(path, {UpdateReportsAvailable, UpdateFormList}));
    const QStringList forms = Rows(path, QStringLiteral("FormList"));
    const QStringList reports = Rows(path, QStringLiteral("ReportsAvailable"));
    ASSERT_TRUE(Run(path, {UpdateReportsAvailable, UpdateFormList}));

    // The second run rewrites caption 22 with its lower-case "and".
    QStringList expectedForms = forms;
    expectedForms.replaceInStrings(QStringLiteral("Database Compact And Repair"),
                                   QStringLiteral("Database Compact and Repair"));
    EXPECT_EQ(Rows(path, QStringLiteral("FormList")), expectedForms);

    QStringList expectedReports = reports;
    // The leading '|' anchors each replacement to the start of a whole column.
    expectedReports.replaceInStrings(QStringLiteral("|Employee Daily Summary"), QStringLiteral("|Employee Time Daily"));
    expectedReports.replaceInStrings(QStringLiteral("|Vehicle Activity Report"), QStringLiteral("|Vehicle Time Activity"));
    // Guards against a replacement that matched nothing, which would let the next check pass
    // trivially.
    EXPECT_NE(expectedReports, reports);
    EXPECT_EQ(Rows(path, QStringLiteral("ReportsAvailable")), expectedReports);

    // A third run changes nothing at all.
    ASSERT_TRUE(Run(path, {UpdateReportsAvailable, UpdateFormList}));
    EXPECT_EQ(Rows(path, QStringLiteral("ReportsAvailable")), expectedReports);
    EXPECT_EQ(Rows(path, QStringLiteral("FormList")), expectedForms);
}

// Rows of an older database: what each kind of entry does to a present row.
TEST_F(CatalogueUpdateTest, PresentRowsAreRewrittenDeletedOrLeft)
{
    // present_rows.sql stores older rows first, so each catalogue entry meets a row that is
    // already there.
    const QString path = MakeDb(QStringLiteral("track.db"), {QStringLiteral("present_rows.sql")});
    ASSERT_TRUE(Run(path, {UpdateReportsAvailable, UpdateFormList}));
    const QStringList forms = Rows(path, QStringLiteral("FormList"));
    const QStringList reports = Rows(path, QStringLiteral("ReportsAvailable"));

    struct Expect { const char* row; bool present; };
    const Expect formCases[] = {
        {"3|frmEmployeeOld|Employee Records", true},       // caption only
        {"5|frmFive|Five", true}, {"6|frmSix|Six", true},  // untouched
        {"7|frmSeven|Seven", true}, {"15|frmFifteen|Fifteen", true},
        {"30|frmThirty|Thirty", true},                     // outside the range
        {"22|DataBaseCompactAndRepair|Database Compact and Repair", true},
        {"27|Export|Export", true},                        // both columns
        {"27|frmExportOld|Export", false},
        {"8|frmEight|Eight", false},                       // deleted
    };
    for (const Expect& c : formCases)
        EXPECT_EQ(forms.contains(QString::fromUtf8(c.row)), c.present) << c.row;
    EXPECT_FALSE(Ids(forms).contains(8));
    EXPECT_EQ(forms.size(), 21 + 5);  // the current 21, and 5, 6, 7, 15, 30 kept; 8 gone

    const Expect reportCases[] = {
        {"1|OldDailyTravel.rpt|GPS Daily Travel by Employee", true},  // keeps its file
        // Report 2 prints the vehicle movement: a stored row takes its name, keeps its file.
        {"2|Employee Roster.rpt|GPS Vehicle Movement", true},
        {"105|EmployeeMileage.rpt|GPS Odometer", true},               // file rewritten too
        {"4|FirstFour.rpt|Listing of Fixed Locations", true},         // first of two rows
        {"4|SecondFour.rpt|Second Four", true},                       // second left alone
        {"7|Seven.rpt|Seven", true}, {"150|OneFifty.rpt|One Fifty", true},
        {"212|TwoTwelve.rpt|Two Twelve", true},
    };
    for (const Expect& c : reportCases)
        EXPECT_EQ(reports.contains(QString::fromUtf8(c.row)), c.present) << c.row;
    // Deletion takes every row with the id, so both rows 3 go, whereas the rewrite of id 4 touched
    // only its first row.
    EXPECT_FALSE(Ids(reports).contains(3));  // both rows 3 deleted
    EXPECT_FALSE(Ids(reports).contains(6));
    // Two rows with id 4 remain, so an id already present gets no added row.
    EXPECT_EQ(One(path, QStringLiteral("SELECT count(*) FROM ReportsAvailable WHERE ReportID = 4")), "2");
    EXPECT_EQ(reports.size(), 35 + 1 + 3);  // 35 current, second row 4, rows 7, 150, 212
}

// UpdateQlenReports writes only rows 1 and 2 of ReportsAvailable. A stored row 4 stays, FormList
// stays empty, and an empty file gets exactly those two rows.
TEST_F(CatalogueUpdateTest, QlenReportsTouchOnlyReports1And2)
{
    const QString path = MakeDb(QStringLiteral("qlen.mdb"), {QStringLiteral("qlen_rows.sql")});
    ASSERT_TRUE(Run(path, {UpdateQlenReports}));
    EXPECT_EQ(Rows(path, QStringLiteral("ReportsAvailable")),
              QStringList({"1|KTDailyTravel.rpt|Daily Tracking Report",
                           "2|KTGPSVehMove.rpt|GPS Vehicle Movement", "4|Four.rpt|Four"}));
    EXPECT_TRUE(Rows(path, QStringLiteral("FormList")).isEmpty());

    const QString empty = MakeDb(QStringLiteral("empty/qlen.mdb"));
    ASSERT_TRUE(Run(empty, {UpdateQlenReports}));
    EXPECT_EQ(Rows(empty, QStringLiteral("ReportsAvailable")),
              QStringList({"1|KTDailyTravel.rpt|Daily Tracking Report",
                           "2|KTGPSVehMove.rpt|GPS Vehicle Movement"}));
}

TEST_F(CatalogueUpdateTest, FailurePartWayRollsTheProcedureBack)
{
    // refuse_form_20.sql makes the write of form 20 fail, so UpdateFormList fails part way and
    // passes the message back through error.
    const QString path = MakeDb(QStringLiteral("track.db"), {QStringLiteral("refuse_form_20.sql")});
    QString error;
    EXPECT_FALSE(Run(path, {UpdateFormList}, &error));
    EXPECT_TRUE(error.contains(QLatin1String("form 20 refused"))) << error.toStdString();
    // Forms 0 to 19 were written before the refusal; none of them stays.
    EXPECT_TRUE(Rows(path, QStringLiteral("FormList")).isEmpty());
    // The other procedure is not affected.
    EXPECT_TRUE(Run(path, {UpdateReportsAvailable}));
    // ReportsAvailable still receives all 35 rows afterwards.
    EXPECT_EQ(Rows(path, QStringLiteral("ReportsAvailable")).size(), 35);
}

// The cDatabase here was never opened. Every procedure returns false, and UpdateFormList fills in
// the error text.
TEST_F(CatalogueUpdateTest, ClosedDatabaseFails)
{
    db::cDatabase database;
    QString error;
    EXPECT_FALSE(UpdateFormList(database, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(UpdateReportsAvailable(database));
    EXPECT_FALSE(UpdateQlenReports(database));
}

// Walks each static table, checking that ids stay within firstId to lastId. Each entry's optional
// texts must come only in combinations the update can apply.
TEST(CatalogueRows, TablesAreWellFormed)
{
    for (const CatalogueTable* t : {&FormListCatalogue(), &ReportsAvailableCatalogue(), &QlenReportsCatalogue()}) {
        // Starting one below firstId lets the first entry take firstId itself.
        int previous = t->firstId - 1;
        for (const CatalogueEntry& e : t->entries) {
            EXPECT_GT(e.id, previous) << t->table.toStdString();  // ascending, no repeats
            EXPECT_LE(e.id, t->lastId);
            previous = e.id;
            // A deleted id is never added or rewritten; every other id is added.
            EXPECT_EQ(e.remove, !e.addFirst.has_value());
            EXPECT_EQ(e.addFirst.has_value(), e.addSecond.has_value());
            EXPECT_FALSE(e.remove && (e.rewriteFirst || e.rewriteSecond));
        }
    }
    // Find returns null for an id without an entry, such as form 5. Entry 22 carries the
    // lower-case rewrite that the second run applies.
    EXPECT_EQ(FormListCatalogue().Find(5), nullptr);
    ASSERT_NE(FormListCatalogue().Find(22), nullptr);
    EXPECT_EQ(*FormListCatalogue().Find(22)->rewriteSecond, QStringLiteral("Database Compact and Repair"));
}

}  // namespace
