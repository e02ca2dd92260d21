// The report window offscreen: catalogue, frames, buttons and keys, and the
// print flow with a fake query dialog and a report control whose engine
// only records that it ran.
#include "ReportTestFixture.h"
#include "tests/support/GridClicks.h"
#include "tests/support/TestSupport.h"
#include "core/MessageBox.h"
#include "platform/ini/IniFile.h"
#include "processing/ProcessingState.h"
#include "platform/report/cReportEngine.h"
#include "reports/ReportQueries.h"
#include "reports/ReportWindowInstall.h"
#include "reports/frmReports1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <QDeadlineTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

class ReportWindowTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        ASSERT_EQ(PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("FieldPSP"), m_ws.Path() + "/"), QString());
        gsConnectString = QStringLiteral(";UID=;PWD=") + gsDBPassword + QLatin1Char(';');
    }
    void TearDown() override
    {
        window.reset();
        ReportDbTest::TearDown();
    }
    void AddReport(long id, const QString& file, const QString& name, bool withFile = true)
    {
        Exec(QStringLiteral("INSERT INTO ReportsAvailable (ReportID, ReportFile, ReportName) VALUES (?,?,?)"),
             {qlonglong(id), file, name});
        // The shipped layout when there is one, with its families.
        const QString shipped = QStringLiteral(ORV_SOURCE_DIR "/reports/layouts/") + file;
        if (withFile && QFile::exists(shipped)) {
            QFile::remove(m_ws.File(file));
            ASSERT_TRUE(QFile::copy(shipped, m_ws.File(file)));
            QDir().mkpath(m_ws.File(QStringLiteral("families")));
            const QDir families(QStringLiteral(ORV_SOURCE_DIR "/reports/layouts/families"));
            for (const QString& f : families.entryList(QDir::Files))
                QFile::copy(families.filePath(f), m_ws.File(QStringLiteral("families/") + f));
        } else if (withFile) {
            ASSERT_TRUE(m_ws.WriteFile(file, "{}"));
        }
    }
    void StandardCatalogue()
    {
        AddReport(1, QStringLiteral("EmployeeDailyTravel.rpt"), QStringLiteral("GPS Daily Travel by Employee"));
        AddReport(8, QStringLiteral("EmployeeStop.rpt"), QStringLiteral("GPS Stop by Employee"));
        AddReport(31, QStringLiteral("EmployeeCompleteTracking.rpt"), QStringLiteral("GPS Complete Tracking by Employee"));
        AddReport(5, QStringLiteral("EmpData.rpt"), QStringLiteral("Employee Data Sheet"));
        AddReport(32, QStringLiteral("ComMkNMK.rpt"), QStringLiteral("Map Location Status"));
        Exec(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (9, 'Van')"));
        Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (5, 'Doe, Jane')"));
        AddTrack(1, 5, 9, 20260105);
        for (long m = 0; m <= 60; m += 5) AddPoint(1, 20260105, 80000 + m / 60 * 10000 + m % 60 * 100, 30, -90.0 + m / 1e3);
    }
    void Open(bool realEngine = false)
    {
        window = std::make_unique<frmReports1>();
        if (!realEngine) window->Crystal1().RunEngine = [this](const cReportControl::Job& job) {
            ++jobs;
            lastJob = job;
            return engineError;
        };
        window->show();
    }
    void Pick(const QString& name)
    {
        const auto items = window->lstReportTypes()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        window->lstReportTypes()->setCurrentItem(items[0]);
        window->lstReportTypes_Click();
    }
    void CheckVehicle(int row) { window->lstVehicle()->item(row)->setCheckState(Qt::Checked); }
    // The subject list is never filled by the window and stays hidden: filled
    // with check boxes from the window's subjects and shown in place of the
    // unit list.
    QListWidget* ShowSubjectList()
    {
        window->Lists().LoadlstTrackingSubject(true, -1);
        QListWidget* list = window->lstSubject();
        {
            const QSignalBlocker block(list);
            for (const ReportListEntry& e : window->Lists().Subjects) {
                auto* item = new QListWidgetItem(e.Text, list);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
        window->lstVehicle()->hide();
        list->show();
        return list;
    }
    // A dialog that hands back a period, as its OK does.
    std::function<void()> Period(long start = 20260105, long stop = 20260105, long from = 0, long to = 235959)
    {
        return [=, this] {
            ++dialogs;
            gTrackingParameters.StartDate = start;
            gTrackingParameters.StopDate = stop;
            gTrackingParameters.StartTime = from;
            gTrackingParameters.StopTime = to;
            gTrackingParameters.TimeInterval = 5;
            window->SetMaxSpeedText(QStringLiteral("55"));
            window->LoadTrackingParameters();
        };
    }
    void SaveStatisticsBlock(const QString& name);
    QStringList Prompts() const
    {
        QStringList out;
        for (const auto& s : boxes.shown) out << s.prompt;
        return out;
    }

    MsgBoxRecorder boxes;
    std::unique_ptr<frmReports1> window;
    int jobs = 0;
    int dialogs = 0;
    QString engineError;
    cReportControl::Job lastJob;
};

TEST_F(ReportWindowTest, AnEmptyCatalogueSaysSo)
{
    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Route Detail"));
    EXPECT_EQ(window->lstReportTypes()->count(), 0);
    EXPECT_EQ(Prompts(), QStringList{QStringLiteral("There are no reports available to load.")});
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Korvin Tracker Lite"));
    EXPECT_EQ(window->CurrentReportPosition(), -1);
    EXPECT_FALSE(window->CurrentReportID());
}

TEST_F(ReportWindowTest, APanelReportFirstShowsTheVehicleList)
{
    StandardCatalogue();
    Open();
    // Sorted by name: "Employee Data Sheet" first; then the GPS reports.
    ASSERT_EQ(window->lstReportTypes()->item(0)->text(), QStringLiteral("Employee Data Sheet"));
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    EXPECT_TRUE(window->frmGPSInfo()->isVisible());
    EXPECT_TRUE(window->lstVehicle()->isVisible());
    EXPECT_FALSE(window->lstSubject()->isVisible());
    EXPECT_FALSE(window->cmdPrinttoScreen()->isEnabled());
    EXPECT_FALSE(window->cmdPrintReporttoPrinter()->isEnabled());
    EXPECT_EQ(window->lblListInfo()->text(), QStringLiteral("Please select the unit to report"));
    ASSERT_EQ(window->lstVehicle()->count(), 1);
    EXPECT_EQ(window->lstVehicle()->item(0)->text(), QStringLiteral("Van - Doe, Jane  ID#: 5"));
    CheckVehicle(0);
    EXPECT_TRUE(window->cmdPrinttoScreen()->isEnabled());
    EXPECT_TRUE(window->cmdPrintReporttoPrinter()->isEnabled());
    EXPECT_EQ(glReportVehicle, 9);
    EXPECT_EQ(glReportEmployee, 5);

    // 8 after a panel report keeps the frame and the check.
    Pick(QStringLiteral("GPS Stop by Employee"));
    EXPECT_TRUE(window->frmGPSInfo()->isVisible());
    EXPECT_EQ(window->lstVehicle()->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(window->cmdPrinttoScreen()->isEnabled());
    // A re-click of the panel report drops the checks.
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    EXPECT_EQ(window->lstVehicle()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(window->cmdPrinttoScreen()->isEnabled());
}

TEST_F(ReportWindowTest, AStopReportChosenFirstShowsTheListAndPrints)
{
    StandardCatalogue();
    Open();
    // 8 before any panel report: the list is shown, or no unit could be checked.
    Pick(QStringLiteral("GPS Stop by Employee"));
    EXPECT_TRUE(window->frmGPSInfo()->isVisible());
    EXPECT_TRUE(window->lstVehicle()->isVisible());
    ASSERT_EQ(window->lstVehicle()->count(), 1);
    EXPECT_FALSE(window->cmdPrinttoScreen()->isEnabled());
    CheckVehicle(0);
    EXPECT_TRUE(window->cmdPrinttoScreen()->isEnabled());
    // From now on 31 keeps the list and its check, as after a panel report.
    Pick(QStringLiteral("GPS Complete Tracking by Employee"));
    EXPECT_EQ(window->lstVehicle()->item(0)->checkState(), Qt::Checked);
    Pick(QStringLiteral("GPS Stop by Employee"));
    window->ShowQueryDialog = Period();
    window->cmdPrintToScreen_Click();
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join(" | ").toStdString();
    EXPECT_EQ(jobs, 1);
    EXPECT_TRUE(lastJob.ReportFileName.endsWith(QStringLiteral("EmployeeStop.rpt")));
}

TEST_F(ReportWindowTest, AfterAPrintTheStopAndPowerReportsShowTheirChoiceAndAskForTheDay)
{
    StandardCatalogue();
    AddReport(12, QStringLiteral("EmployeePowerActivity.rpt"), QStringLiteral("GPS Power Activity by Employee"));
    Open();
    window->ShowQueryDialog = Period();
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    CheckVehicle(0);
    window->cmdPrintToScreen_Click();
    ASSERT_EQ(jobs, 1) << Prompts().join(" | ").toStdString();
    ASSERT_EQ(dialogs, 1);
    // Then, in the same window, each of the two: the list with its tick is
    // on screen, and the day is asked for again.
    int printed = 1;
    for (const char* name : {"GPS Stop by Employee", "GPS Power Activity by Employee"}) {
        SCOPED_TRACE(name);
        Pick(QString::fromLatin1(name));
        EXPECT_TRUE(window->frmGPSInfo()->isVisible());
        EXPECT_TRUE(window->lstVehicle()->isVisible());
        const bool ticked = window->lstVehicle()->item(0)->checkState() == Qt::Checked;
        EXPECT_EQ(window->cmdPrinttoScreen()->isEnabled(), ticked);
        if (!ticked) CheckVehicle(0);
        window->cmdPrintToScreen_Click();
        ++printed;
        EXPECT_EQ(dialogs, printed);
        EXPECT_EQ(jobs, printed) << Prompts().join(" | ").toStdString();
    }
    // Unticked on screen: nothing prints on a hidden choice.
    Pick(QStringLiteral("GPS Stop by Employee"));
    if (window->lstVehicle()->item(0)->checkState() == Qt::Checked)
        window->lstVehicle()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(window->cmdPrinttoScreen()->isEnabled());
    boxes.shown.clear();
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(Prompts(), QStringList{QStringLiteral("Please select the unit to report")});
    EXPECT_EQ(jobs, printed);
}

// The first mouse press on a report name opens its choices, on a fresh
// window and after a print.
TEST_F(ReportWindowTest, TheFirstMousePressOnAReportNameOpensItsChoices)
{
    StandardCatalogue();
    Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QListWidget* list = window->lstReportTypes();
    const auto press = [&](const char* name) {
        const auto items = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    };
    press("GPS Daily Travel by Employee");
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join(" | ").toStdString();
    EXPECT_TRUE(window->frmGPSInfo()->isVisible());
    EXPECT_TRUE(window->lstVehicle()->isVisible());
    EXPECT_EQ(window->lblListInfo()->text(), QStringLiteral("Please select the unit to report"));
    window->ShowQueryDialog = Period();
    CheckVehicle(0);
    window->cmdPrintToScreen_Click();
    ASSERT_EQ(jobs, 1) << Prompts().join(" | ").toStdString();
    press("Employee Data Sheet");
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join(" | ").toStdString();
    EXPECT_FALSE(window->frmGPSInfo()->isVisible());
    press("GPS Stop by Employee");
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join(" | ").toStdString();
    EXPECT_TRUE(window->frmGPSInfo()->isVisible());
    EXPECT_TRUE(window->lstVehicle()->isVisible());
}

// A click on a unit's check box makes that line current and selected, with
// the keyboard's place on another line: the window takes the unit clicked,
// and Space then clears that same unit and the print buttons with it.
TEST_F(ReportWindowTest, SpaceAfterAClickOnAUnitsBoxActsOnThatUnit)
{
    StandardCatalogue();
    Exec(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (12, 'Truck')"));
    Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (6, 'Roe, Rick')"));
    AddTrack(2, 6, 12, 20260105);
    Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    QListWidget* list = window->lstVehicle();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 2);
    ASSERT_EQ(list->item(1)->text(), QStringLiteral("Van - Doe, Jane  ID#: 5"));
    list->setFocus();
    list->setCurrentRow(0);

    ClickCheckBox(*list, list->model()->index(1, 0));
    EXPECT_EQ(TickMarks(*list), QStringLiteral("-x"));
    EXPECT_EQ(list->currentRow(), 1);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems()[0], list->item(1));
    EXPECT_EQ(glReportVehicle, 9);
    EXPECT_EQ(glReportEmployee, 5);
    EXPECT_TRUE(window->cmdPrinttoScreen()->isEnabled());

    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(TickMarks(*list), QStringLiteral("--"));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_FALSE(window->cmdPrinttoScreen()->isEnabled());
    EXPECT_FALSE(window->cmdPrintReporttoPrinter()->isEnabled());
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join(" | ").toStdString();
}

// A real click on the box of a line the list's lower edge cuts ticks that
// line, makes it current and selected, and the window takes it; Space then
// clears it. The subject list (filled and shown here, as below) makes the
// line current as it is pressed; the unit list beside it does so once the
// tick is taken.
TEST_F(ReportWindowTest, AClickOnTheBoxOfALineTheEdgeCutsTicksThatLine)
{
    StandardCatalogue();
    for (int e = 6; e <= 11; ++e) {
        Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (?, ?)"),
             {e, QStringLiteral("Driver%1").arg(e)});
        AddTrack(e, e, 9, 20260105);
    }
    struct Case {
        const char* list;
        int line;
        std::function<std::string(frmReports1&, int line)> taken;
    };
    const Case cases[] = {
        {"lstVehicle", 3,
         [](frmReports1& w, int line) -> std::string {
             const QString text = w.lstVehicle()->item(line)->text();
             if (!text.endsWith(QStringLiteral("ID#: %1").arg(glReportEmployee)))
                 return "the window took employee " + std::to_string(glReportEmployee) + " for " + text.toStdString();
             return {};
         }},
        {"lstSubject", 3,
         [](frmReports1& w, int line) -> std::string {
             const auto& subjects = w.Lists().Subjects;
             for (int i = 0; i < int(subjects.size()); ++i)
                 if (subjects[size_t(i)].Checked != (i == line))
                     return "the window's subject " + std::to_string(i) + " is " + (subjects[size_t(i)].Checked ? "" : "not ")
                            + "ticked";
             return {};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        Pick(QStringLiteral("GPS Daily Travel by Employee"));
        QListWidget* list = window->findChild<QListWidget*>(c.list);
        if (list == window->lstSubject()) ShowSubjectList();
        ASSERT_TRUE(list->isVisible());
        ASSERT_GT(list->count(), c.line + 1) << "a line below the one cut";
        list->setFocus();
        list->setCurrentRow(0);
        EXPECT_EQ(ClickCheckBoxOfCutLine(*list, list->model()->index(c.line, 0)), "");
        EXPECT_EQ(c.taken(*window, c.line), "");
        EXPECT_TRUE(window->cmdPrinttoScreen()->isEnabled());
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(TickMarks(*list), QString(list->count(), u'-'));
        EXPECT_FALSE(window->cmdPrinttoScreen()->isEnabled());
        window.reset();
    }
}

// The subject list is never filled by the window and stays hidden; filled
// and shown here, a click on a subject's check box makes that line current
// as on the unit list, and Space then clears that subject, not the entry
// for all employees where the keyboard's place was.
TEST_F(ReportWindowTest, SpaceAfterAClickOnASubjectsBoxActsOnThatSubject)
{
    StandardCatalogue();
    Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (6, 'Roe, Rick')"));
    AddTrack(2, 6, 9, 20260105);
    Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    QListWidget* list = ShowSubjectList();
    ASSERT_EQ(list->count(), 3);
    ASSERT_EQ(list->item(0)->text(), QStringLiteral(" All Employees"));
    list->setFocus();
    list->setCurrentRow(0);

    ClickCheckBox(*list, list->model()->index(2, 0));
    EXPECT_EQ(TickMarks(*list), QStringLiteral("--x"));
    EXPECT_EQ(list->currentRow(), 2);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems()[0], list->item(2));
    EXPECT_TRUE(window->Lists().Subjects[2].Checked);
    EXPECT_TRUE(window->cmdPrinttoScreen()->isEnabled());

    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(TickMarks(*list), QStringLiteral("---"));
    EXPECT_FALSE(window->Lists().Subjects[0].Checked);
    EXPECT_FALSE(window->Lists().Subjects[2].Checked);
    EXPECT_FALSE(window->cmdPrinttoScreen()->isEnabled());
}

TEST_F(ReportWindowTest, ACompilationThatFailsSaysWhy)
{
    StandardCatalogue();
    Exec(QStringLiteral("UPDATE GPSCoordinates SET Speed = NULL WHERE RCVTime = 80500"));
    Open();
    window->ShowQueryDialog = Period();
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    CheckVehicle(0);
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(jobs, 0);
    ASSERT_EQ(Prompts().size(), 1);
    EXPECT_TRUE(Prompts()[0].startsWith(QStringLiteral("The report could not be printed.\r\nTrack 1 has a point without")))
        << Prompts()[0].toStdString();
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Korvin Tracker Lite"));
    EXPECT_TRUE(window->cmdClose()->isEnabled());
}

TEST_F(ReportWindowTest, ArrowKeysInTheCatalogueSelectTheReport)
{
    StandardCatalogue();
    Open();
    EXPECT_FALSE(window->frmGPSInfo()->isVisible());
    const auto items = window->lstReportTypes()->findItems(QStringLiteral("GPS Daily Travel by Employee"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    window->lstReportTypes()->setCurrentItem(items[0]);
    QTest::keyRelease(window->lstReportTypes(), Qt::Key_A);  // other keys do nothing
    EXPECT_FALSE(window->frmGPSInfo()->isVisible());
    QTest::keyRelease(window->lstReportTypes(), Qt::Key_Down);
    EXPECT_TRUE(window->frmGPSInfo()->isVisible());
    EXPECT_EQ(window->lstVehicle()->count(), 1);
}

TEST_F(ReportWindowTest, StatusFramesAsATable)
{
    Open();
    struct Row { const char* state; bool gps, start, pending, status; };
    const std::vector<Row> rows = {
        {"GPSRelated", true, true, false, false},
        {"Pre-Processing", false, false, false, false},
        {"Processing", false, false, false, true},
        {"CompilingReport", false, false, true, false},
        {"Regular", false, false, true, false},      // unchanged
        {"processing", false, false, true, false},   // case matters
    };
    for (const Row& r : rows) {
        window->SetReportStatusFrame(QString::fromLatin1(r.state));
        EXPECT_EQ(window->frmGPSInfo()->isVisible(), r.gps) << r.state;
        EXPECT_EQ(window->fraStart()->isVisible(), r.start) << r.state;
        EXPECT_EQ(window->frmPendingReport()->isVisible(), r.pending) << r.state;
        EXPECT_EQ(window->frmStatus()->isVisible(), r.status) << r.state;
    }
}

TEST_F(ReportWindowTest, KeysOnTheButtonsActAsClicksAndPrinterSettings)
{
    Open();
    int printerDialogs = 0;
    window->ShowPrinterDialog = [&](QPrinter& printer) {
        EXPECT_EQ(&printer, &window->Printer());
        EXPECT_TRUE(gbSkipPrimaryLayout);
        ++printerDialogs;
        return false;
    };
    gbSkipPrimaryLayout = false;
    QTest::keyClick(window->cmdPrinterSettings(), Qt::Key_A);
    EXPECT_EQ(printerDialogs, 1);
    window->cmdPrinterSettings()->click();
    EXPECT_EQ(printerDialogs, 2);
    // Any key on the printer button prints: nothing selected, so the error path.
    QTest::keyClick(window->cmdClose(), Qt::Key_X);
    EXPECT_FALSE(window->isVisible());
}

// Only a character, Enter or Space acts as a click; Tab, a bare modifier
// and Alt+Tab leave the window as it was.
TEST_F(ReportWindowTest, OnlyCharacterEnterAndSpaceActOnTheButtons)
{
    StandardCatalogue();
    const struct { const char* name; Qt::Key key; Qt::KeyboardModifiers modifiers; bool acts; } keys[] = {
        {"p", Qt::Key_P, Qt::NoModifier, true},       {"Return", Qt::Key_Return, Qt::NoModifier, true},
        {"Space", Qt::Key_Space, Qt::NoModifier, true}, {"Tab", Qt::Key_Tab, Qt::NoModifier, false},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false}, {"Shift", Qt::Key_Shift, Qt::ShiftModifier, false},
        {"Ctrl", Qt::Key_Control, Qt::ControlModifier, false}, {"Alt", Qt::Key_Alt, Qt::AltModifier, false},
        {"Alt+Tab", Qt::Key_Tab, Qt::AltModifier, false},
    };
    for (const auto& k : keys) {
        Open();
        int printerDialogs = 0;
        window->ShowPrinterDialog = [&](QPrinter&) {
            ++printerDialogs;
            return false;
        };
        Pick(QStringLiteral("Employee Data Sheet"));
        jobs = 0;
        QTest::keyClick(window->cmdPrintReporttoPrinter(), k.key, k.modifiers);
        EXPECT_EQ(jobs, k.acts ? 1 : 0) << k.name << " on Print to Printer";
        QTest::keyClick(window->cmdPrinterSettings(), k.key, k.modifiers);
        EXPECT_EQ(printerDialogs, k.acts ? 1 : 0) << k.name << " on Printer Settings";
        QTest::keyClick(window->cmdClose(), k.key, k.modifiers);
        EXPECT_EQ(window->isVisible(), !k.acts) << k.name << " on Close";
    }
}

TEST_F(ReportWindowTest, EscapeClosesAsCloseDoes)
{
    StandardCatalogue();
    Open();
    QTest::keyClick(window->lstReportTypes(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// Every keyboard move in the catalogue is a choice of report, as a click is
// (the key's release alone re-reads the panel only for the arrows): the
// panel of the new report replaces whatever was shown.
TEST_F(ReportWindowTest, KeyboardMovesInTheCatalogueChooseTheReport)
{
    StandardCatalogue();
    const struct { const char* from; Qt::Key key; const char* to; } cases[] = {
        {"Employee Data Sheet", Qt::Key_Down, "GPS Complete Tracking by Employee"},
        {"Employee Data Sheet", Qt::Key_G, "GPS Complete Tracking by Employee"},
        {"GPS Daily Travel by Employee", Qt::Key_End, "Map Location Status"},
        {"GPS Daily Travel by Employee", Qt::Key_Home, "Employee Data Sheet"},
    };
    for (const auto& c : cases) {
        Open();
        Pick(QString::fromLatin1(c.from));
        window->SetReportStatusFrame(QStringLiteral("CompilingReport"));
        QTest::keyPress(window->lstReportTypes(), c.key);
        ASSERT_TRUE(window->lstReportTypes()->currentItem());
        EXPECT_EQ(window->lstReportTypes()->currentItem()->text(), QString::fromLatin1(c.to)) << c.key;
        EXPECT_TRUE(window->fraStart()->isVisible()) << c.from << " " << c.key;
        EXPECT_FALSE(window->frmPendingReport()->isVisible()) << c.from << " " << c.key;
        QTest::keyRelease(window->lstReportTypes(), c.key);
    }
}

TEST_F(ReportWindowTest, PrintToScreenRunsTheWholeFlow)
{
    StandardCatalogue();
    Open();
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    CheckVehicle(0);
    window->ShowQueryDialog = Period();
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(jobs, 1) << Prompts().join(" | ").toStdString();
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join(" | ").toStdString();
    const QString file = m_ws.File(QStringLiteral("EmployeeDailyTravel.rpt"));
    EXPECT_EQ(window->Crystal1().Recorded,
              QStringList({"1 ReportFileName=" + file, "2 Connect=;UID=;PWD=***;", "3 DataFiles(0)=" + m_path,
                           "4 DiscardSavedData=True", "5 SelectionFormula={GPSTrackRPT.ReportID} = 1 ",
                           "6 Destination=0", "7 WindowOption1=True", "8 WindowOption2=True", "9 WindowOption3=True",
                           "10 WindowOption4=2", "11 WindowOption5=True", "11 Action=1", "12 Status=3"}));
    // The password went to the job, never into the record.
    EXPECT_EQ(lastJob.Password, gsDBPassword);
    EXPECT_EQ(lastJob.DataFile, m_path);
    // The compilation wrote the report's rows.
    EXPECT_GT(goDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM GPSTrackRPT WHERE ReportID = 1")).toInt(), 0);
    // After a GPS print the list's first entry is selected, the buttons back as the selection says.
    EXPECT_EQ(window->CurrentReportPosition(), 0);
    EXPECT_TRUE(window->cmdClose()->isEnabled());
    EXPECT_EQ(gsReportMode, QString());
    EXPECT_FALSE(window->State().CancelPrintFlag);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ReportWindowTest, PrintToPrinterSetsOnlyTheDestination)
{
    StandardCatalogue();
    Open();
    Pick(QStringLiteral("Employee Data Sheet"));
    window->cmdPrintReporttoPrinter_Click();
    EXPECT_EQ(jobs, 1);
    EXPECT_EQ(window->Crystal1().Recorded.filter(QRegularExpression("^(5|6|7|8|9|10) ")),
              QStringList({"5 SelectionFormula=", "6 Destination=1"}));
    // A listing to the screen gets window option 6 as well.
    window->Crystal1().Recorded.clear();
    window->cmdPrintToScreen_Click();
    EXPECT_TRUE(window->Crystal1().Recorded.contains(QStringLiteral("12 WindowOption6=1")));
}

TEST_F(ReportWindowTest, PeriodAndCancelPaths)
{
    StandardCatalogue();
    Open();
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    CheckVehicle(0);
    // Cancel: nothing further, no message, no job.
    window->ShowQueryDialog = [this] {
        ++dialogs;
        ResetTrackingParameters();
        window->LoadTrackingParameters();
        gbTrackQueryAborted = true;
    };
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(jobs, 0);
    EXPECT_TRUE(Prompts().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A frame close hands nothing back: the dialog comes again.
    CheckVehicle(0);
    dialogs = 0;
    auto period = Period();
    window->ShowQueryDialog = [&] {
        if (dialogs++ == 0) return;
        --dialogs;
        period();
    };
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(jobs, 1);
}

// The real query dialog in the print flow: its title bar's close, as the
// window system sends it, hands nothing back, so the flow shows the dialog
// again; Escape and Close end the print, Print prints.
TEST_F(ReportWindowTest, TheQueryDialogsTitleBarAsksAgainWhileEscapeAndCloseEndThePrint)
{
    StandardCatalogue();
    Open();
    SetReportWindowLink(window.get());
    using Step = std::function<void(QDialog&)>;
    const Step titleBar = [](QDialog& d) { testsupport::CloseByTitleBar(&d); };
    const Step escape = [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); };
    const auto press = [](const char* name) {
        return Step([name](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>(name), Qt::LeftButton); });
    };
    const struct {
        const char* way;
        std::vector<Step> steps;  // one for each showing of the dialog
        int jobs;
    } cases[] = {
        {"title bar, then Close", {titleBar, press("cmdcancelTracking")}, 0},
        {"title bar twice, then Escape", {titleBar, titleBar, escape}, 0},
        {"title bar, then Print", {titleBar, press("cmdTrackingSubjects")}, 1},
        {"Escape", {escape}, 0},
        {"Close", {press("cmdcancelTracking")}, 0},
    };
    for (const auto& c : cases) {
        Pick(QStringLiteral("GPS Daily Travel by Employee"));
        CheckVehicle(0);
        window->ShowQueryDialog = nullptr;
        jobs = 0;
        boxes.shown.clear();
        size_t shown = 0;
        QStringList titles;
        QPointer<QDialog> last;
        QTimer watch;
        int ticks = 0;
        // A showing past the steps, or a dialog that stays, is ended by its
        // Close, so that a failing case ends too.
        const Step end = press("cmdcancelTracking");
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("frmTrackingParameters")) return;
            if (dialog == last) {
                if (++ticks == 1000) end(*dialog);
                return;
            }
            last = dialog;
            ticks = 0;
            titles << dialog->windowTitle();
            (shown < c.steps.size() ? c.steps[shown] : end)(*dialog);
            ++shown;
        });
        watch.start(0);
        window->cmdPrintToScreen_Click();
        watch.stop();
        EXPECT_EQ(shown, c.steps.size()) << c.way;
        EXPECT_EQ(titles.join(", ").toStdString(),
                  QStringList(QList<QString>(c.steps.size(), QStringLiteral("Print Detail"))).join(", ").toStdString())
            << c.way;
        EXPECT_EQ(jobs, c.jobs) << c.way;
        EXPECT_TRUE(Prompts().isEmpty()) << c.way << ": " << Prompts().join(" | ").toStdString();
        EXPECT_TRUE(window->cmdClose()->isEnabled()) << c.way;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.way;
    }
}

TEST_F(ReportWindowTest, ResetFieldsAskTheParametersQuestion)
{
    StandardCatalogue();
    Open();
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    CheckVehicle(0);
    // The dialog hands back the reset period without a cancel: Yes shows it again.
    int calls = 0;
    window->ShowQueryDialog = [&] {
        ++calls;
        if (calls == 1) {
            ResetTrackingParameters();
            window->LoadTrackingParameters();
        } else {
            Period()();
        }
    };
    boxes.answers = {vbYes};
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Prompts(), QStringList{QStringLiteral(
                             "Parameters are required for this report.  Do you wish to print this report?")});
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Continue to print this report?"));
    EXPECT_EQ(jobs, 1);

    // No: the print ends quietly with the entries unchecked. (After a GPS
    // print the first entry is selected: the report is picked again.)
    EXPECT_EQ(window->CurrentReportPosition(), 0);
    boxes.shown.clear();
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    CheckVehicle(0);
    calls = 0;
    window->ShowQueryDialog = [&] {
        ++calls;
        ResetTrackingParameters();
        window->LoadTrackingParameters();
    };
    boxes.answers = {vbNo};
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Prompts().size(), 1);
    EXPECT_EQ(jobs, 1);
    EXPECT_TRUE(window->Lists().CheckedPairs().empty());
}

TEST_F(ReportWindowTest, MidnightStartIsAPeriodAndZeroStopIsNot)
{
    StandardCatalogue();
    Open();
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    CheckVehicle(0);
    int calls = 0;
    window->ShowQueryDialog = [&] {
        ++calls;
        Period(20260105, 20260105, 0, calls == 1 ? 0 : 235959)();
    };
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(window->Crystal1().Recorded.size(), 13);
}

TEST_F(ReportWindowTest, NoUnitNoRecordsNoFileAndErrors)
{
    StandardCatalogue();
    Exec(QStringLiteral("UPDATE ReportsAvailable SET ReportFile = '../outside.rpt' WHERE ReportID = 5"));
    Open();
    // 31 picked first: no unit checked.
    Pick(QStringLiteral("GPS Complete Tracking by Employee"));
    window->ShowQueryDialog = Period();
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(Prompts(), QStringList{QStringLiteral("Please select the unit to report")});
    EXPECT_EQ(dialogs, 0);

    // No records for the period.
    boxes.shown.clear();
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    CheckVehicle(0);
    window->ShowQueryDialog = Period(20250101, 20250102);
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(Prompts(),
              QStringList{QStringLiteral("There are no records to report for the criteria you have selected!")});
    EXPECT_EQ(window->State().ReportParameters.StartDate, 0);

    // A missing layout file.
    boxes.shown.clear();
    QFile::remove(m_ws.File(QStringLiteral("EmpData.rpt")));
    Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (6, 'Roe')"));
    Pick(QStringLiteral("Employee Data Sheet"));
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(Prompts(), QStringList{QStringLiteral("Failed to locate report data file!")});

    // A report without a record query: logged, and now also shown.
    boxes.shown.clear();
    Pick(QStringLiteral("Map Location Status"));
    window->cmdPrintToScreen_Click();
    ASSERT_EQ(Prompts().size(), 1);
    EXPECT_EQ(Prompts()[0], QStringLiteral("The report could not be printed.\r\nReport 32 has no record query."));
    EXPECT_TRUE(UnwrappedLog().contains(QStringLiteral("Error Occurred:  PrintReport:frmReports1 : Report 32 has no record query.")))
        << UnwrappedLog().toStdString();
    EXPECT_EQ(jobs, 0);
}

TEST_F(ReportWindowTest, ACancelBeforeTheRecordCheckAndAFailedJob)
{
    StandardCatalogue();
    Open();
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    CheckVehicle(0);
    auto period = Period();
    window->ShowQueryDialog = [&] {
        period();
        // Clicked while the flow lets events run (step 7).
        QMetaObject::invokeMethod(window->Command1(), "click", Qt::QueuedConnection);
    };
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(Prompts(), QStringList{QStringLiteral("Print Cancelled")});
    EXPECT_EQ(jobs, 0);
    // The next print is not refused because of the old cancel.
    boxes.shown.clear();
    CheckVehicle(0);
    window->ShowQueryDialog = Period();
    engineError = QStringLiteral("The report layout \"x.rpt\" could not be read: line 1");
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(jobs, 1);
    EXPECT_EQ(Prompts(), QStringList{QStringLiteral("The report could not be printed.\r\n") + engineError});
}

// While the report is made, Escape is its Cancel Print (Close is disabled
// then).
class PressEscapeOnShow : public QObject {
public:
    explicit PressEscapeOnShow(QWidget* target) : m_target(target) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_pressed) {
            m_pressed = true;
            QMetaObject::invokeMethod(
                m_target, [target = m_target] { QTest::keyClick(target, Qt::Key_Escape); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_target;
    bool m_pressed = false;
};

TEST_F(ReportWindowTest, EscapeWhileTheReportIsMadeCancelsThePrint)
{
    StandardCatalogue();
    Open();
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    CheckVehicle(0);
    PressEscapeOnShow escape(window->lstReportTypes());
    window->findChild<QFrame*>(QStringLiteral("frmStatus"))->installEventFilter(&escape);
    window->ShowQueryDialog = Period();
    window->cmdPrintToScreen_Click();
    EXPECT_EQ(Prompts(), QStringList{QStringLiteral("Print Cancelled")});
    EXPECT_EQ(jobs, 0);
    EXPECT_TRUE(window->isVisible());
    // After a print that ran, Escape is Close again.
    boxes.shown.clear();
    CheckVehicle(0);
    window->cmdPrintToScreen_Click();
    ASSERT_EQ(jobs, 1) << Prompts().join(" | ").toStdString();
    QTest::keyClick(window->lstReportTypes(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// While the report control's job runs, only its Cancel Print takes input.
// The window system hands a click to the window first, and holds the title
// bar's close back in its own queue. The close does what it does in this
// state, at once: Cancel Print (Close is disabled), as Escape does; the
// window stays and says "Print Cancelled", with nothing after it.
TEST_F(ReportWindowTest, WhileTheJobRunsOnlyCancelPrintEscapeAndTheTitleBarReachIt)
{
    enum class Act { TitleBar, Escape, ClickCancelPrint, ClickAnotherReport };
    const struct {
        const char* what;
        Act act;
        bool cancels;
    } cases[] = {
        {"the title bar's close", Act::TitleBar, true},
        {"Escape", Act::Escape, true},
        {"a click on Cancel Print", Act::ClickCancelPrint, true},
        {"a click on another report", Act::ClickAnotherReport, false},
    };
    StandardCatalogue();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.shown.clear();
        Open();
        Pick(QStringLiteral("GPS Daily Travel by Employee"));
        CheckVehicle(0);
        window->ShowQueryDialog = Period();
        const auto act = [&] {
            QWindow* handle = window->windowHandle();
            const auto click = [&](QWidget* target, QPoint at) {
                QTest::mouseClick(handle, Qt::LeftButton, {}, target->mapTo(window.get(), at));
            };
            QListWidget* reports = window->lstReportTypes();
            switch (c.act) {
            case Act::TitleBar: testsupport::QueueCloseByWindowSystem(window.get()); break;
            case Act::Escape: QTest::keyClick(handle, Qt::Key_Escape); break;
            case Act::ClickCancelPrint: click(window->Command1(), window->Command1()->rect().center()); break;
            case Act::ClickAnotherReport:
                click(reports->viewport(), reports->visualItemRect(reports->item(2)).center());
                break;
            }
        };
        std::atomic<bool> cancelSeen{false};
        std::atomic<bool> letGo{false};
        window->Crystal1().RunEngine = [&](const cReportControl::Job& job) {
            // The user acts once the job runs, in the flow's wait.
            QMetaObject::invokeMethod(window.get(), [&] {
                act();
                if (!c.cancels) letGo = true;
            }, Qt::QueuedConnection);
            // Only a cancel that never comes runs into the limit.
            const QDeadlineTimer limit(10000);
            while (!*job.Cancel && !letGo && !limit.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            cancelSeen = job.Cancel->load();
            return QString();
        };
        window->cmdPrintToScreen_Click();
        EXPECT_EQ(cancelSeen.load(), c.cancels);
        EXPECT_EQ(Prompts(), c.cancels ? QStringList{QStringLiteral("Print Cancelled")} : QStringList{});
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->cmdClose()->isEnabled());
        EXPECT_FALSE(window->State().CancelPrintFlag);
        EXPECT_EQ(window->lstReportTypes()->currentRow(), 0) << "the click on another report was taken";
    }
    // Once the report is made, the title bar is Close again.
    testsupport::CloseByTitleBar(window.get());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ReportWindowTest, TheInstallerRegistersTheReportsCommand)
{
    QStringList commands;
    InstallReportWindows([&](const QString& command, WindowOpener opener) {
        commands << command;
        EXPECT_TRUE(bool(opener));
    });
    EXPECT_EQ(commands, QStringList{QStringLiteral("mnuReports")});
}

namespace {

void SaveScreenshot(QWidget* widget, const QString& name)
{
    const QPixmap picture = widget->grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(testsupport::SaveScreenshot(picture, name));
}

}  // namespace

// The last date's statistics and the report footer of report 1, as a page shows them.
void ReportWindowTest::SaveStatisticsBlock(const QString& name)
{
    QString error;
    const auto doc = reportengine::BuildDocument(*goDatabase, m_ws.File(QStringLiteral("EmployeeDailyTravel.rpt")),
                                                 GPSSelectionFormula(1), QDateTime(QDate(2026, 1, 8), QTime(9, 30)), &error);
    ASSERT_TRUE(doc) << error.toStdString();
    const auto pages = doc->Paginate(44);
    const auto& lines = pages.back().Lines;
    int from = 0;
    for (int i = 0; i < int(lines.size()); ++i)
        if (lines[size_t(i)].LineKind == ReportLine::Group && lines[size_t(i)].Level == 1) from = i;
    ASSERT_TRUE(std::any_of(lines.begin() + from, lines.end(),
                            [](const ReportLine& l) { return l.LineKind == ReportLine::Note; }));
    QImage page(816, 1056, QImage::Format_RGB32);
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    page.fill(Qt::white);
    QPainter painter(&page);
    doc->PaintPage(painter, pages.back(), int(pages.size()) - 1, int(pages.size()), page.width(), page.height());
    painter.end();
    // Margin, title, period and headings come first; then a line each (0.2 in at 96 dpi).
    const int line = 19, top = 48 + 4 * line;
    const QRect block(40, top + from * line, 736, (int(lines.size()) - from) * line + 6);
    EXPECT_TRUE(testsupport::SaveScreenshot(QPixmap::fromImage(page.copy(block)), name));
}

TEST_F(ReportWindowTest, ThePowerReportPrintsEachEventWithItsTime)
{
    StandardCatalogue();
    AddReport(12, QStringLiteral("EmployeePowerActivity.rpt"), QStringLiteral("GPS Power Activity by Employee"));
    // Two runs of the van on the 6th, each switched on at its start.
    for (const long track : {2L, 3L}) {
        const long start = track == 2 ? 70000 : 130000;
        AddTrack(track, 5, 9, 20260106);
        AddPoint(track, 20260106, start, 0, -90.0, 40.0, QStringLiteral("ON"));
        for (long m = 1; m <= 20; ++m) AddPoint(track, 20260106, start + m * 100, 35, -90.0 + m / 1e3);
    }
    Open(true);
    Pick(QStringLiteral("GPS Power Activity by Employee"));
    CheckVehicle(0);
    window->ShowQueryDialog = Period(20260105, 20260106);
    window->cmdPrintToScreen_Click();
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join(" | ").toStdString();
    cReportPreview* preview = window->Preview();
    ASSERT_NE(preview, nullptr);
    preview->resize(820, 560);
    QApplication::processEvents();
    SaveScreenshot(preview, QStringLiteral("report-power.png"));
    QString error;
    const auto doc = reportengine::BuildDocument(*goDatabase, m_ws.File(QStringLiteral("EmployeePowerActivity.rpt")),
                                                 GPSSelectionFormula(12), QDateTime::currentDateTime(), &error);
    ASSERT_TRUE(doc) << error.toStdString();
    QStringList rows;
    for (const ReportLine& l : doc->Lines)
        if (l.LineKind == ReportLine::Row) rows << l.Cells.join(QStringLiteral(" | "));
    EXPECT_EQ(rows, QStringList({"07:00:00 | Power ON", "13:00:00 | Power ON"}));
}

TEST_F(ReportWindowTest, PrintToScreenOpensThePreviewWithTheRenderedReport)
{
    StandardCatalogue();
    AddTrack(2, 5, 9, 20260106);
    for (long t = 130000; t <= 150000; t += 1000) AddPoint(2, 20260106, t, t < 140000 ? 0 : 45, -90.0 + t / 1e6);
    Open(true);
    window->resize(520, 520);
    Pick(QStringLiteral("GPS Daily Travel by Employee"));
    CheckVehicle(0);
    QApplication::processEvents();
    SaveScreenshot(window.get(), QStringLiteral("report-window.png"));

    window->ShowQueryDialog = Period(20260105, 20260106);
    window->cmdPrintToScreen_Click();
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join(" | ").toStdString();
    cReportPreview* preview = window->Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isModal());
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("GPS Daily Travel by Employee"));
    EXPECT_GE(preview->PageCount(), 1);
    EXPECT_TRUE(preview->PrintButton()->isVisibleTo(preview));
    EXPECT_TRUE(preview->PdfButton()->isVisibleTo(preview));
    EXPECT_FALSE(preview->Outline()->isVisibleTo(preview));  // option 6 is for listings only
    EXPECT_EQ(preview->ZoomBox()->currentIndex(), 0);         // page width
    EXPECT_EQ(preview->PageLabel()->text(), QStringLiteral("Page 1 of %1").arg(preview->PageCount()));
    // Opened at page width: the page fills the view's width, not a thumbnail.
    QApplication::processEvents();
    const QWidget* view = preview->Canvas()->parentWidget();
    EXPECT_NEAR(preview->Canvas()->width(), view->width() - 8, 2);
    preview->resize(820, 700);
    QApplication::processEvents();
    EXPECT_NEAR(preview->Canvas()->width(), view->width() - 8, 2);
    SaveScreenshot(preview, QStringLiteral("report-preview.png"));
    SaveStatisticsBlock(QStringLiteral("report-statistics.png"));

    QString error;
    ASSERT_TRUE(preview->ExportPdf(m_ws.File(QStringLiteral("route.pdf")), &error)) << error.toStdString();
    EXPECT_TRUE(m_ws.ReadFile(QStringLiteral("route.pdf")).startsWith("%PDF"));
    ASSERT_TRUE(preview->ExportHtml(m_ws.File(QStringLiteral("route.html")), &error)) << error.toStdString();
    EXPECT_TRUE(m_ws.ReadFile(QStringLiteral("route.html")).contains("Doe, Jane"));
}

TEST_F(ReportWindowTest, PrintToPrinterWritesThroughTheWindowsPrinter)
{
    StandardCatalogue();
    Open(true);
    const QString out = m_ws.File(QStringLiteral("printed.pdf"));
    window->Printer().setOutputFormat(QPrinter::PdfFormat);
    window->Printer().setOutputFileName(out);
    for (long e = 100; e < 200; ++e)
        Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (?, ?)"),
             {qlonglong(e), QStringLiteral("Employee %1").arg(e)});
    Pick(QStringLiteral("Employee Data Sheet"));
    window->cmdPrintReporttoPrinter_Click();
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join(" | ").toStdString();
    const QByteArray bytes = m_ws.ReadFile(QStringLiteral("printed.pdf"));
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // As many pages as the page model gives for the printer's page.
    QString error;
    const auto doc = reportengine::BuildDocument(*goDatabase, m_ws.File(QStringLiteral("EmpData.rpt")), QString(),
                                                 QDateTime::currentDateTime(), &error);
    ASSERT_TRUE(doc) << error.toStdString();
    const int pages = int(doc->Paginate(doc->LinesPerPage(window->Printer())).size());
    EXPECT_GE(pages, 2);
    EXPECT_EQ(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page>") + bytes.count("/Type /Page ")
                  + bytes.count("/Type /Page\r")), pages);
    EXPECT_EQ(window->Preview(), nullptr);
}

// A print to the printer that fails leaves the window's printer as it was:
// Printer Settings' Print to File (PDF) takes, and the next print writes the
// file. The failed printer had stayed active and refused every setting, and
// each print failed again. The message names the printer's file, or says
// that no printer is set up (it began with ": ").
TEST_F(ReportWindowTest, AFailedPrintLeavesThePrinterToTheNextSettings)
{
    StandardCatalogue();
    Open(true);
    Pick(QStringLiteral("Employee Data Sheet"));
    const QString missing = m_ws.File(QStringLiteral("missing/report.pdf"));
    const struct {
        const char* what;
        QString file;  // the printer's file before the failed print
        QString second;  // the message's second line
    } cases[] = {
        // What Qt gives a machine without a printer: a PDF file not named.
        {"no printer", QString(),
         QStringLiteral("No printer is set up. Choose a printer or Print to File (PDF) in Printer Settings.")},
        {"a file in a missing folder", missing, missing + QStringLiteral(": The output could not be opened.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->Printer().setOutputFormat(QPrinter::PdfFormat);
        window->Printer().setOutputFileName(c.file);
        ASSERT_TRUE(window->cmdPrintReporttoPrinter()->isEnabled());
        boxes.shown.clear();
        QTest::mouseClick(window->cmdPrintReporttoPrinter(), Qt::LeftButton);
        EXPECT_EQ(Prompts().join(" | ").toStdString(),
                  (QStringLiteral("The report could not be printed.\r\n") + c.second).toStdString());
        EXPECT_NE(window->Printer().printerState(), QPrinter::Active);

        // Printer Settings: Print to File (PDF) and a file, as the dialog sets them.
        const QString out = m_ws.File(QStringLiteral("after %1.pdf").arg(QLatin1String(c.what)));
        window->ShowPrinterDialog = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return true;
        };
        QTest::mouseClick(window->cmdPrinterSettings(), Qt::LeftButton);
        EXPECT_EQ(window->Printer().outputFileName().toStdString(), out.toStdString());
        boxes.shown.clear();
        QTest::mouseClick(window->cmdPrintReporttoPrinter(), Qt::LeftButton);
        EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join(" | ").toStdString();
        EXPECT_TRUE(m_ws.ReadFile(QFileInfo(out).fileName()).startsWith("%PDF"));
    }
}

TEST_F(ReportWindowTest, ScreenshotOfTheCompilingStatus)
{
    Open();
    window->resize(520, 360);
    window->SetReportStatusFrame(QStringLiteral("Processing"));
    window->SetStatusLine(QStringLiteral("Processing: Doe, Jane"), QColor(255, 0, 0));
    window->SetRunProgress(40);
    window->SetTrackStatus(true, QStringLiteral("Track 3 of 7"), QColor(255, 255, 0));
    window->SetTrackProgress(65);
    QApplication::processEvents();
    EXPECT_TRUE(window->frmStatus()->isVisible());
    SaveScreenshot(window.get(), QStringLiteral("report-compiling.png"));
}

}  // namespace
