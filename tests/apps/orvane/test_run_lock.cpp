// The whole program wired as orvane runs it, against the simulated unit on
// a pseudo-terminal: while files are processed, also once the processing
// window is closed by its title bar and the run goes on out of sight,
// nothing else starts processing or writes: not a second run, not a
// download from the strip, the menu or its shortcut, not a pinpoint; Exit
// and the main window's title bar end the program only once the file in
// hand is stored. During real-time tracking the strip's DOWNLOAD is as
// locked as the menu's and the toolbar's.
#include "apps/orvane/OrvaneWiring.h"
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "mapwindow/Primary.h"
#include "platform/streetmap/cStreetMap.h"
#include "processing/FileDisposal.h"
#include "processing/frmProcessFile.h"
#include "tests/unitlink/UnitFixture.h"
#include "unitlink/frmKTStraightDownload.h"
#include "unitlink/frmReal.h"
#include "unitlink/frmTrackerMaintenance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A tracker file of van 7 (unit KT100, driver 12) with three points on a day.
QByteArray TrackerFile(const char* day)
{
    const QByteArray d(day);  // DDMMYY
    return "*E12\r\n*V7\r\n*D20" + d.right(2) + d.mid(2, 2) + d.left(2) + "\r\n*T093000\r\n}3.0\r\n@KT100\r\n"
           "$,083015,4807.0381,N,01131.0000,E,12.5," + d + "\r\n"
           "$,083020,4807.0500,N,01131.0200,E,0," + d + "\r\n"
           "$,083025,4807.0600,N,01131.0300,E,10.0," + d + "\r\n";
}

// Every dialog that opens while it watches is noted and closed (a download
// window once its download has ended), so a test of a lock that does not
// hold fails instead of waiting for ever.
class Watchdog {
public:
    explicit Watchdog(std::function<bool(QWidget*)> expected) : m_expected(std::move(expected))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(10);
    }
    QStringList opened;

private:
    void Look()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(top);
            if (!dialog || !dialog->isVisible() || m_expected(dialog)) continue;
            if (auto* download = qobject_cast<frmKTStraightDownload*>(dialog)) {
                if (download->Download().IsRunning()) continue;
                opened << dialog->objectName();
                download->done(QDialog::Rejected);
                continue;
            }
            opened << dialog->objectName();
            dialog->reject();
        }
    }
    std::function<bool(QWidget*)> m_expected;
    QTimer m_timer;
};

class RunLockTest : public UnitFixture {
protected:
    void SetUp() override
    {
        UnitFixture::SetUp();
        const QString base = workspace.Path() + QLatin1Char('/');
        for (const char* folder : {"download", "process", "unprocessed"}) QDir(base).mkpath(QLatin1String(folder));
        processPath = base + QStringLiteral("process/");
        gsSystemPath = base;
        for (const auto& [key, value] : std::initializer_list<std::pair<const char*, QString>>{
                 {"Field1", base}, {"Field2", QStringLiteral("tracking.db")}, {"FieldPSP", base},
                 {"FieldFPP", processPath}, {"FieldUPP", base + QStringLiteral("unprocessed/")},
                 {"FieldIMP", base + QStringLiteral("download/")}})
            ASSERT_EQ(PutOneIniKey(QStringLiteral("Primary"), QLatin1String(key), value), QString());
        OpenProgramDatabase();
        for (const char* sql : {
                 "INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (12, 'Pat Doe')",
                 "INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, DriverNumber) VALUES (7, 'KT100', 12)",
                 "INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, StartDateofIssue, "
                 "EndDateofIssue, StartTimeofIssue, EndTimeofIssue) VALUES (1, 7, 12, 20080101, 20271231, 0, 235959)"})
            ASSERT_TRUE(goDatabase->Execute(QString::fromLatin1(sql))) << goDatabase->LastErrorText().toStdString();
        glUserID = 1;
        gsDBPassword = kDefaultDBPassword;

        UnitSimulator::Options options;
        options.memory = ReadBytes(QStringLiteral(ORV_SOURCE_DIR "/tests/unitlink/data/two_days.mem"));
        ASSERT_FALSE(options.memory.isEmpty());
        StartUnit(std::move(options));

        for (const auto& [name, day] : {std::pair{"a.FP", "150308"}, std::pair{"b.FP", "160308"}}) {
            QFile f(processPath + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(TrackerFile(day));
        }

        primary = std::make_unique<Primary>();
        WireOrvane(*primary, nullptr);
        ASSERT_TRUE(primary->ReopenDatabases());
        primary->resize(900, 640);
        primary->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(primary.get()));
    }
    void TearDown() override
    {
        gBeforeFinishHook = nullptr;
        primary.reset();
        if (goDAO) goDAO->DB_Close();
        goDAO.reset();
        CloseProgramDatabase();
        CloseLogFile();
        UnitFixture::TearDown();
    }

    qlonglong Count(const char* table) const
    {
        return goDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toLongLong();
    }
    QStringList Waiting() const { return QDir(processPath).entryList(QDir::Files, QDir::Name); }
    bool ConfigurationSaved() const { return QFile::exists(gsSystemPath + QStringLiteral("Orvane.cfg")); }

    static frmProcessFile* ProcessingWindow()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<frmProcessFile*>(top)) return w;
        return nullptr;
    }

    // Opens each menu of the path with the mouse and clicks the last item,
    // as the user does. False when a menu on the way is disabled (it does
    // not open) or the item is (the click does nothing; the menu is closed).
    bool ClickMenu(const QStringList& path)
    {
        QMenuBar* bar = primary->menuBar();
        QAction* top = primary->MenuItem(path.first());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu* menu = top->menu();
        if (!menu->isVisible()) return false;
        QAction* item = primary->MenuItem(path.last());
        const bool enabled = item->isEnabled();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        if (menu->isVisible()) menu->close();
        return enabled;
    }
    void ClickStrip(int index) { QTest::mouseClick(primary->ToolbarSimulate(index), Qt::LeftButton); }
    void ClickToolbar(const char* key)
    {
        QTest::mouseClick(primary->Toolbar1()->widgetForAction(primary->ToolbarButtonByKey(QLatin1String(key))),
                          Qt::LeftButton);
    }

    // File > Process Files, All, Process; during the first file (its pass
    // not yet committed) the title bar closes the window and then `during`
    // runs. Returns once the run has ended and the window has gone.
    void RunAllClosedDuringTheFirstFile(const std::function<void()>& during)
    {
        int finishing = 0;
        gBeforeFinishHook = [&](const QString&) {
            if (++finishing != 1) return;
            frmProcessFile* window = runWindow;
            ASSERT_NE(window, nullptr);
            testsupport::CloseByTitleBar(window);
            ASSERT_FALSE(window->isVisible());
            during();
        };
        bool started = false;
        QTimer::singleShot(0, [&] {
            frmProcessFile* window = ProcessingWindow();
            ASSERT_NE(window, nullptr);
            runWindow = window;
            QTest::mouseClick(window->findChild<QAbstractButton*>("ChkALL"), Qt::LeftButton);
            QTest::mouseClick(window->findChild<QAbstractButton*>("cmdNow"), Qt::LeftButton);
            started = true;
        });
        ASSERT_TRUE(ClickMenu({"mnuFile", "mnuProcessFile"}));
        gBeforeFinishHook = nullptr;
        EXPECT_TRUE(started);
        EXPECT_GE(finishing, 1);
    }

    void ExitDuringTheRun(bool titleBar);

    // Unit > Erase a Unit: the one window that leaves the main window usable.
    frmTrackerMaintenance* OpenEraseWindow()
    {
        EXPECT_TRUE(ClickMenu({"mnuKorvinTracker", "mnuEraseTracker"}));
        for (frmTrackerMaintenance* w : primary->findChildren<frmTrackerMaintenance*>())
            if (w->isVisible()) return w;
        return nullptr;
    }
    static void ClickErase(frmTrackerMaintenance* window)
    {
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CMDErase")), Qt::LeftButton);
    }
    QStringList Prompts() const
    {
        QStringList prompts;
        for (const auto& shown : boxes.shown) prompts << shown.prompt;
        return prompts;
    }
    // Serves events until the condition holds; false if it never does.
    static bool ServeUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }

    std::unique_ptr<Primary> primary;
    QPointer<frmProcessFile> runWindow;  // the window of the run under test
    QString processPath;
    MsgBoxRecorder boxes;
};

TEST_F(RunLockTest, NothingElseStartsOrWritesWhileTheRunGoesOnOutOfSight)
{
    Watchdog watchdog([this](QWidget* w) { return qobject_cast<frmProcessFile*>(w) && (!runWindow || w == runWindow); });
    QStringList reached;
    RunAllClosedDuringTheFirstFile([&] {
        // Every way in that the user tried, each as the user gives it.
        if (ClickMenu({"mnuFile", "mnuProcessFile"})) reached << "File > Process Files";
        if (ClickMenu({"mnuKorvinTracker", "mnuDownloadKorvinTracker"})) reached << "Unit > Download";
        QTest::keyClick(primary->windowHandle(), Qt::Key_D, Qt::ControlModifier);
        ClickToolbar("Download");
        ClickStrip(3);  // DOWNLOAD
        ClickStrip(4);  // POINT
        ClickStrip(7);  // DISPLAY
        // The window is locked as under the processing window: the map, its
        // side panels and the scale box too.
        if (primary->centralWidget()->isEnabled()) reached << "map";
        if (primary->cboMagnitude()->isEnabled()) reached << "scale";
        for (int i = 1; i <= 7; ++i)
            if (primary->ToolbarSimulate(i)->isEnabled()) reached << primary->ToolbarSimulate(i)->text();
    });
    EXPECT_TRUE(reached.isEmpty()) << reached.join(", ").toStdString();
    EXPECT_TRUE(watchdog.opened.isEmpty()) << watchdog.opened.join(", ").toStdString();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt.toStdString();
    EXPECT_EQ(primary->ZelkMap()->PointerMode(), 0);  // no pinpoint being set
    EXPECT_FALSE(primary->findChild<QWidget*>("frmTrackingSubjects")->isVisible());
    // The unit was neither read nor told to erase.
    EXPECT_TRUE(unit->Commands().isEmpty()) << unit->Commands().join(" ").toStdString();
    // The file in hand stored whole and deleted, the next one (the close
    // ends the run after the file in hand) untouched; nothing else.
    EXPECT_EQ(Waiting(), QStringList{"b.FP"});
    EXPECT_EQ(Count("DownloadTrackingTable"), 1);
    EXPECT_EQ(Count("GPSCoordinates"), 3);
    // The run over, the window is free again.
    EXPECT_TRUE(primary->centralWidget()->isEnabled());
    EXPECT_TRUE(primary->MenuItemEnabled("mnuProcessFile"));
    EXPECT_TRUE(primary->ToolbarSimulate(3)->isEnabled());
    EXPECT_TRUE(primary->ToolbarButtonEnabled(10));
}

// Exit from the menu or the main window's title bar while the run goes on
// out of sight: the file in hand is stored whole, no further file starts,
// and the program ends (its map configuration saved) only then.
void RunLockTest::ExitDuringTheRun(bool titleBar)
{
    bool endedDuringRun = true;
    bool shownDuringRun = false;
    RunAllClosedDuringTheFirstFile([&] {
        if (titleBar) testsupport::CloseByTitleBar(primary.get());
        else EXPECT_TRUE(ClickMenu({"mnuFile", "mnuExitSystem"}));
        endedDuringRun = ConfigurationSaved();
        shownDuringRun = primary->isVisible();
    });
    EXPECT_FALSE(endedDuringRun);
    EXPECT_TRUE(shownDuringRun);
    EXPECT_TRUE(ConfigurationSaved());
    EXPECT_EQ(Waiting(), QStringList{"b.FP"});
    EXPECT_EQ(Count("DownloadTrackingTable"), 1);
    EXPECT_EQ(Count("GPSCoordinates"), 3);
}

TEST_F(RunLockTest, ExitDuringTheRunEndsTheProgramOnceTheFileInHandIsStored)
{
    ExitDuringTheRun(false);
}

TEST_F(RunLockTest, TheTitleBarDuringTheRunEndsTheProgramOnceTheFileInHandIsStored)
{
    ExitDuringTheRun(true);
}

// During real-time tracking a download would cut the unit's link: the
// strip's DOWNLOAD is locked as the menu and the toolbar are, until the
// real-time window has gone.
TEST_F(RunLockTest, RealTimeTrackingLocksTheStripsDownloadToo)
{
    Watchdog watchdog([](QWidget* w) { return w->objectName() == QLatin1String("frmReal"); });
    ClickToolbar("Real");
    QDialog* realTime = primary->findChild<QDialog*>("frmReal");
    ASSERT_NE(realTime, nullptr);
    ASSERT_TRUE(realTime->isVisible());
    EXPECT_FALSE(primary->ToolbarSimulate(3)->isEnabled());
    ClickStrip(3);
    EXPECT_FALSE(ClickMenu({"mnuKorvinTracker", "mnuDownloadKorvinTracker"}));
    QTest::keyClick(primary->windowHandle(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(watchdog.opened.isEmpty()) << watchdog.opened.join(", ").toStdString();
    EXPECT_TRUE(unit->Commands().isEmpty()) << unit->Commands().join(" ").toStdString();

    testsupport::CloseByTitleBar(realTime);
    ASSERT_FALSE(realTime->isVisible());
    EXPECT_TRUE(primary->ToolbarSimulate(3)->isEnabled());
    EXPECT_TRUE(primary->MenuItemEnabled("mnuDownloadKorvinTracker"));
}

// The Erase window opened before Process Files: once the processing window
// is closed by its title bar and the run goes on out of sight, its Erase is
// locked as every other way to the unit is, and says the unit is in use.
// The run over, it reaches the unit again.
TEST_F(RunLockTest, TheEraseWindowDoesNotReachTheUnitWhileTheRunGoesOnOutOfSight)
{
    const QByteArray memory = unit->Memory();
    QPointer<frmTrackerMaintenance> erase = OpenEraseWindow();
    ASSERT_TRUE(erase);
    bool clicked = false;
    RunAllClosedDuringTheFirstFile([&] {
        ASSERT_TRUE(erase && erase->isVisible() && erase->isEnabled());
        ClickErase(erase);
        clicked = true;
    });
    ASSERT_TRUE(clicked);
    EXPECT_EQ(Prompts().join(" | ").toStdString(), UnitInUseText().toStdString());
    EXPECT_TRUE(unit->Commands().isEmpty()) << unit->Commands().join(" ").toStdString();
    EXPECT_EQ(unit->Memory(), memory);
    EXPECT_EQ(Waiting(), QStringList{"b.FP"});

    boxes.shown.clear();
    erase = OpenEraseWindow();
    ASSERT_TRUE(erase);
    ClickErase(erase);  // "still holds recordings": Yes
    EXPECT_TRUE(Prompts().contains(QStringLiteral("Tracking unit was successfully erased.")))
        << Prompts().join(" | ").toStdString();
    EXPECT_TRUE(unit->Memory().isEmpty());
}

// The run out of sight goes on while a box is open: Erase's "in use" box,
// shown as the program shows it, stays open until the file in hand has been
// stored and deleted. The run had stopped below the box until its OK.
TEST_F(RunLockTest, TheRunOutOfSightGoesOnWhileTheEraseBoxIsOpen)
{
    QPointer<frmTrackerMaintenance> erase = OpenEraseWindow();
    ASSERT_TRUE(erase);
    const auto stored = [this] { return !QFile::exists(processPath + QStringLiteral("a.FP")); };
    QStringList shown;
    bool storedWhileOpen = false;
    SetMsgBoxHandler([&](const QString& prompt, int style, const QString& title) {
        shown << prompt;
        const std::unique_ptr<QMessageBox> box = MakeMsgBox(prompt, style, title);
        // OK once the file is stored, or after a while: a run stuck below
        // the box fails the test instead of hanging it.
        QElapsedTimer open;
        open.start();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, box.get(), [&] {
            if (!box->isVisible()) return;
            storedWhileOpen = stored();
            if (storedWhileOpen || open.elapsed() > 10000) box->buttons().first()->click();
        });
        watch.start(1);
        box->exec();
        return vbOK;
    });
    RunAllClosedDuringTheFirstFile([&] {
        ASSERT_TRUE(erase && erase->isVisible() && erase->isEnabled());
        // The click waits for the run's next turn, as the user's does.
        QTimer::singleShot(0, erase, [&] { ClickErase(erase); });
        runWindow->ServeEvents();
    });
    EXPECT_EQ(shown.join(" | ").toStdString(), UnitInUseText().toStdString());
    EXPECT_TRUE(storedWhileOpen);
    EXPECT_EQ(Waiting(), QStringList{"b.FP"});
    EXPECT_EQ(Count("GPSCoordinates"), 3);
    EXPECT_TRUE(unit->Commands().isEmpty()) << unit->Commands().join(" ").toStdString();
    EXPECT_TRUE(primary->MenuItemEnabled("mnuProcessFile"));
}

// The Erase window opened before real-time tracking: its Erase neither
// reaches the tracked unit nor ends the real-time link, which goes on
// polling and plotting; the user is told the unit is in use.
TEST_F(RunLockTest, TheEraseWindowLeavesRealTimeTrackingItsLink)
{
    QPointer<frmTrackerMaintenance> erase = OpenEraseWindow();
    ASSERT_TRUE(erase);
    ClickToolbar("Real");
    auto* realTime = primary->findChild<frmReal*>(QStringLiteral("frmReal"));
    ASSERT_NE(realTime, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(realTime));
    realTime->Tracking().SetPollPauseMs(20);
    const auto polls = [this] { return unit->Commands().filter(QRegularExpression(QStringLiteral("^R@"))).size(); };
    QTest::mouseClick(realTime->findChild<QPushButton*>(QStringLiteral("cmdConnect")), Qt::LeftButton);
    ASSERT_FALSE(gbRealTimeDisconnected);
    QTest::mouseClick(realTime->findChild<QPushButton*>(QStringLiteral("cmdPlot")), Qt::LeftButton);
    ASSERT_TRUE(ServeUntil([&] { return realTime->windowTitle().startsWith(QStringLiteral("Plotted Location")); }));
    const QStringList heard = unit->Commands();

    boxes.shown.clear();
    ASSERT_TRUE(erase && erase->isVisible() && erase->isEnabled());
    ClickErase(erase);
    EXPECT_EQ(Prompts().join(" | ").toStdString(), UnitInUseText().toStdString());
    EXPECT_TRUE(GetTrackLibrary().IsOpen());
    EXPECT_FALSE(gbRealTimeDisconnected);
    QStringList after = unit->Commands().mid(heard.size());
    after.removeAll(QStringLiteral("R@9600"));
    EXPECT_TRUE(after.isEmpty()) << after.join(" ").toStdString();

    // Tracking goes on: the next polls are answered and plotted.
    const qsizetype before = polls();
    realTime->SetTitle(QString());
    ASSERT_TRUE(ServeUntil([&] { return polls() >= before + 2 && !realTime->windowTitle().isEmpty(); }));
    EXPECT_TRUE(realTime->windowTitle().startsWith(QStringLiteral("Plotted Location")))
        << realTime->windowTitle().toStdString();
    testsupport::CloseByTitleBar(realTime);
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
}

}  // namespace
