// The download window: its load, its one download per showing, closing
// under a run, the whole road against the unitsim program, and its picture.
#include "platform/ini/IniFile.h"
#include "tests/support/TestSupport.h"
#include "tests/unitlink/DownloadFixture.h"
#include "tests/unitlink/FakeHelpSteps.h"
#include "tests/unitlink/FakeTrack.h"
#include "unitlink/frmKTStraightDownload.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QTimer>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

using downloadtest::DownloadFixture;
using downloadtest::ReadBytes;

// The unit library of the load tests: nothing on the wire.
class CountingTrack : public FakeTrack {
public:
    int starts = 0;
    std::function<void()> duringDownload;
    long StartCommsLow(const QByteArray& port) override
    {
        ++starts;
        return FakeTrack::StartCommsLow(port);
    }
    long DownloadData(const QByteArray& header, const QByteArray& file) override
    {
        if (duringDownload) duringDownload();
        return FakeTrack::DownloadData(header, file);
    }
};

// Each test starts with the download, processing and unprocessed path keys written to the settings
// file and the recording help steps installed, so a window built here finds all three folders
// unless the test rewrites the file.
class DownloadWindow : public DownloadFixture {
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        // The window reads these keys when it is built, so each must be in the settings file
        // before any test constructs one.
        ASSERT_EQ(PutOneIniKey("Primary", "FieldIMP", downloadPath), QString());
        ASSERT_EQ(PutOneIniKey("Primary", "FieldFPP", gsProcessPath), QString());
        ASSERT_EQ(PutOneIniKey("Primary", "FieldUPP", gsUnprocessedPath), QString());
        SetHelpSteps(&help);
    }
    void TearDown() override
    {
        // The track and help members outlive TearDown only until the fixture is destroyed, so the
        // global hooks are cleared first and no later test reaches them.
        SetTrackLibrary(nullptr);
        SetHelpSteps(nullptr);
        DownloadFixture::TearDown();
    }
    // Shows the window and lets its first activation run.
    std::unique_ptr<frmKTStraightDownload> Open()
    {
        // Built fresh for each call; the caller owns the window and it is destroyed when the
        // returned pointer goes.
        auto window = std::make_unique<frmKTStraightDownload>();
        // The pinned clock makes the download's date and time fixed, which the unitsim test checks
        // in the tracking table's Date and Time fields.
        window->Download().clock = [] { return QDateTime(QDate(2026, 3, 16), QTime(9, 5, 7)); };
        window->show();
        // The first activation is handled from the event loop, so the short wait lets the load
        // checks and the first download run before the window is handed back.
        QTest::qWait(20);
        return window;
    }
    void UseFakeTrack()
    {
        // A run uses these replies up, which is why tests that start another run on the same
        // window set them again first.
        track.echoReplies = {"L", "I"};
        // From here on the window's unit calls reach the counting fake instead of a real port.
        SetTrackLibrary(&track);
    }
    QString Status(frmKTStraightDownload& w) const
    {
        // Reads the status label itself rather than ComStatus, so the test sees exactly what is on
        // screen.
        return w.findChild<QLabel*>("lblComStatus")->text();
    }

    // Members are declared after the helpers but are destroyed only after TearDown has cleared the
    // global pointers to them.
    FakeHelpSteps help;
    CountingTrack track;
};

// Only the constructor runs here, with no showing, so no download starts; the status text is the
// one shown before any run.
TEST_F(DownloadWindow, HasItsControlsAndTexts)
{
    UseFakeTrack();
    track.startResult = 0;
    frmKTStraightDownload w;
    EXPECT_EQ(w.windowTitle(), "Route Download");
    const std::pair<const char*, const char*> buttons[] = {
        {"cmdDownloadTracker", "Download"}, {"cmdExit", "Exit"}, {"cmdProcessDataFiles", "Process Data File"},
        {"Command1", "Close"}, {"cmdDownloadGPSToDatabase", "DownLoad"}};
    for (const auto& [name, text] : buttons) {
        auto* b = w.findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), text);
    }
    EXPECT_EQ(w.findChild<QPushButton*>("Command1")->toolTip(), "Exit to Main Menu");
    EXPECT_EQ(w.findChild<QComboBox*>("cboEmployeeName")->toolTip(), "Employee to be assigned the downloaded coordinates");
    EXPECT_EQ(w.findChild<QComboBox*>("cboVehicle")->toolTip(), "Vehicle to be assigned the downloaded coordinates");
    EXPECT_EQ(w.findChild<QLabel*>("Label1")->text(), "Initializing Communications...");
    EXPECT_EQ(w.findChild<QLabel*>("lblCurrentFile")->text(), "Currently Processing Download");
    EXPECT_EQ(w.findChild<QLabel*>("lblIndividualTracked")->text(), "Individual Tracking Subject :");
    // The status label uses the system's fixed-width font, compared by family name only.
    EXPECT_EQ(w.findChild<QLabel*>("lblComStatus")->font().family(),
              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_NE(w.findChild<QProgressBar*>("ProgressBar1"), nullptr);
    for (const char* frame : {"frmDownloadKT", "frmFileProcessing", "frmProcessInfo", "frmDownloadTarget"})
        EXPECT_NE(w.findChild<QWidget*>(frame), nullptr) << frame;
    EXPECT_EQ(w.ComStatus(), "Please verify the unit is connected and the power is on!");
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    // Construction alone pins the help at the top left; nothing else reaches the help steps until
    // the window is activated or closed.
    EXPECT_EQ(help.calls, QStringList({"PinTopLeft"}));
}

TEST_F(DownloadWindow, TheSubjectListsStartWithTheirNoneEntries)
{
    UseFakeTrack();
    // Setting every vehicle row makes the list label predictable: year, make and model joined as
    // shown below.
    ASSERT_TRUE(goDatabase->Execute("UPDATE VehicleInfo SET Year = 2019, Make = 'Ford', Model = 'Transit'"));
    frmKTStraightDownload w;
    w.LoadcboEmployee();
    w.LoadcboVehicles();
    auto* employees = w.findChild<QComboBox*>("cboEmployeeName");
    // Three entries: the none entry first, then the employees from the fixture's data in the order
    // the window loads them.
    ASSERT_EQ(employees->count(), 3);
    EXPECT_EQ(employees->itemText(0), " None-Vehicle Tracking Only");
    // The none entry carries -99 as its item data, so code reading the selection can tell it from
    // a real employee ID.
    EXPECT_EQ(employees->itemData(0).toInt(), -99);
    EXPECT_EQ(employees->itemText(1), "Pat Doe");
    EXPECT_EQ(employees->itemData(1).toInt(), 12);
    auto* vehicles = w.findChild<QComboBox*>("cboVehicle");
    ASSERT_EQ(vehicles->count(), 2);
    EXPECT_EQ(vehicles->itemText(0), "None-Subject Tracking Only");
    // The label joins year, make and model with two spaces after the year and a colon plus two
    // spaces after the make.
    EXPECT_EQ(vehicles->itemText(1), "2019  Ford:  Transit");
    EXPECT_EQ(vehicles->itemData(1).toInt(), 7);
}

// Built with an owner, the window sets the global scales as owner size over its own size hint; a
// 1200 by 900 owner over a hint of, say, 600 by 450 gives 2.0 on both.
TEST_F(DownloadWindow, TheScaleRatiosAreTheOwnersSizeOverTheWindows)
{
    UseFakeTrack();
    QWidget owner;
    owner.resize(1200, 900);
    frmKTStraightDownload w(&owner);
    EXPECT_FLOAT_EQ(gsngScaleX, 1200.0f / w.sizeHint().width());
    EXPECT_FLOAT_EQ(gsngScaleY, 900.0f / w.sizeHint().height());
}

// Screen names are matched without regard to case; a name matching none of them leaves the frame
// already shown in place.
TEST_F(DownloadWindow, SetScreenIgnoresCase)
{
    UseFakeTrack();
    frmKTStraightDownload w;
    w.show();
    w.SetScreen("Processingfile");
    EXPECT_TRUE(w.findChild<QWidget*>("frmFileProcessing")->isVisible());
    EXPECT_FALSE(w.findChild<QWidget*>("frmDownloadKT")->isVisible());
    w.SetScreen("getdownloaddata");
    EXPECT_TRUE(w.findChild<QWidget*>("frmDownloadTarget")->isVisible());
    w.SetScreen("nothing");
    EXPECT_TRUE(w.findChild<QWidget*>("frmDownloadTarget")->isVisible());
    w.SetScreen("Download");
    EXPECT_TRUE(w.findChild<QWidget*>("frmDownloadKT")->isVisible());
    EXPECT_FALSE(w.findChild<QWidget*>("frmDownloadTarget")->isVisible());
    EXPECT_FALSE(w.findChild<QWidget*>("frmFileProcessing")->isVisible());
}

TEST_F(DownloadWindow, AMissingDownloadKeyWarnsAndClosesOnActivation)
{
    UseFakeTrack();
    // Rewriting the settings file with only the processing key drops the download key written in
    // SetUp.
    ASSERT_TRUE(workspace.WriteFile("Orvane.ini", "[Primary]\nFieldFPP=" + gsProcessPath.toLatin1() + "\n"));
    auto w = Open();
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].prompt, "Failed to locate critical path!");
    EXPECT_EQ(boxes.shown[0].style, vbExclamation);
    // The load failed at construction, so the window is marked to close itself on activation,
    // which hides it and unloads the help before any port is opened.
    EXPECT_TRUE(w->CloseOnActivate());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(track.starts, 0);
    EXPECT_EQ(help.calls, QStringList({"PinTopLeft", "Unload"}));
}

// A download folder that does not exist is made at construction and stored with a trailing slash,
// both in the global path and in the download object's folder.
TEST_F(DownloadWindow, MissingFoldersAreMadeAndGetTheirClosingSlash)
{
    UseFakeTrack();
    track.startResult = 0;
    const QString fresh = workspace.Path() + "/new/download";
    ASSERT_EQ(PutOneIniKey("Primary", "FieldIMP", fresh), QString());
    // With no unprocessed path set, the window derives one from the system path by appending
    // UnProcessed and makes that folder too.
    gsUnprocessedPath.clear();
    gsSystemPath = workspace.Path() + "/program/";
    ASSERT_TRUE(workspace.WriteFile("Orvane.ini", "[Primary]\nFieldIMP=" + fresh.toLatin1() + "\n"));
    frmKTStraightDownload w;
    EXPECT_EQ(gsDownloadPath, fresh + "/");
    EXPECT_EQ(w.Download().msDownloadFolder, fresh + "/");
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    EXPECT_EQ(gsUnprocessedPath, workspace.Path() + "/program/UnProcessed/");
    EXPECT_TRUE(QFileInfo(workspace.Path() + "/program/UnProcessed").isDir());
    EXPECT_FALSE(w.CloseOnActivate());
}

TEST_F(DownloadWindow, AMissingProcessingKeyIsLoggedAndClosesOnActivation)
{
    UseFakeTrack();
    gsProcessPath.clear();
    ASSERT_TRUE(workspace.WriteFile("Orvane.ini", "[Primary]\nFieldIMP=" + downloadPath.toLatin1() + "\n"));
    auto w = Open();
    // A missing processing key raises no box; it is only written to the log, and the window still
    // closes on activation.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(track.starts, 0);
    // The log is closed first so that everything written to it is on disk before it is read.
    CloseLogFile();
    EXPECT_TRUE(ReadBytes(LogFilePath()).contains("to locate the File processing Path in the ini file!"));
}

TEST_F(DownloadWindow, AnInvalidPathShowsItsBoxAndClosesOnActivation)
{
    UseFakeTrack();
    // A plain file called plain means plain/download cannot be made as a folder, which is what
    // makes the path invalid.
    ASSERT_TRUE(workspace.WriteFile("plain", "x"));
    ASSERT_EQ(PutOneIniKey("Primary", "FieldIMP", workspace.File("plain/download")), QString());
    auto w = Open();
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].prompt,
              "Please check the wireless processing directory paths!  There is an invalid path specified");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(track.starts, 0);
}

// A showing gets one automatic download even when a box closing during the run activates the
// window again; a button click or a fresh showing each start one more.
TEST_F(DownloadWindow, OneDownloadPerShowingThoughABoxClosedDuringTheRun)
{
    UseFakeTrack();
    frmKTStraightDownload* window = nullptr;
    // Each box closing hands the activation back to the window.
    SetMsgBoxHandler([&](const QString&, int, const QString&) {
        if (window) {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(window, &activate);
            QApplication::processEvents();
        }
        return static_cast<int>(vbOK);
    });
    auto w = std::make_unique<frmKTStraightDownload>();
    window = w.get();
    w->show();
    QTest::qWait(20);
    // One start despite every box handing activation back.
    EXPECT_EQ(track.starts, 1);
    // The fake has no data to give, so the run ends with this status.
    EXPECT_EQ(Status(*w), "Download Routine found no data to download.");
    track.echoReplies = {"L", "I"};
    QTest::mouseClick(w->findChild<QPushButton*>("cmdDownloadTracker"), Qt::LeftButton);
    EXPECT_EQ(track.starts, 2);
    // Hiding and showing again counts as a new showing, which earns one more automatic download.
    w->hide();
    track.echoReplies = {"L", "I"};
    w->show();
    QTest::qWait(20);
    EXPECT_EQ(track.starts, 3);
    // Cleared so the handler, which holds the window pointer, is not called after the window is
    // destroyed.
    SetMsgBoxHandler({});
}

// A close asked for in the middle of a run is held until the run ends: the window is still visible
// right after close, and the port is shut with a Z sent once the run finishes.
TEST_F(DownloadWindow, ClosingWaitsForTheRunToEnd)
{
    UseFakeTrack();
    frmKTStraightDownload* window = nullptr;
    bool visibleAfterClose = false;
    // Called from inside DownloadData, so the close arrives while the download is still in
    // progress.
    track.duringDownload = [&] {
        window->close();
        QTest::qWait(5);
        visibleAfterClose = window->isVisible();
    };
    auto w = std::make_unique<frmKTStraightDownload>();
    window = w.get();
    w->show();
    QTest::qWait(20);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(track.open);
    EXPECT_TRUE(track.sent.contains("Z"));
    EXPECT_EQ(help.calls, QStringList({"PinTopLeft", "Unload"}));
}

// Once the run has ended, Escape and the title bar are Exit.
TEST_F(DownloadWindow, EscapeAndTheTitleBarAreExitOnceTheRunHasEnded)
{
    // Each loop pass builds a new window; the loop bounds the wait to 100 event passes for the run
    // to end and Exit to be enabled.
    UseFakeTrack();
    for (const bool titleBar : {false, true}) {
        track.echoReplies = {"L", "I"};
        auto w = std::make_unique<frmKTStraightDownload>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        auto* exit = w->findChild<QPushButton*>("cmdExit");
        for (int i = 0; i < 100 && !(exit->isEnabled() && !w->Download().IsRunning()); ++i)
            QApplication::processEvents();
        ASSERT_TRUE(exit->isEnabled()) << titleBar;
        if (titleBar) testsupport::CloseByTitleBar(w.get());
        else QTest::keyClick(exit, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << titleBar;
        // Escape and the title bar both end the dialog as rejected, the same as Exit.
        EXPECT_EQ(w->result(), QDialog::Rejected) << titleBar;
    }
}

// The opener is registered under one menu key; calling it moves the help along for the current
// card, marks the mode as a download and shows the window modal, returning only when the window is
// done.
TEST_F(DownloadWindow, TheOpenerEndsTheHelpCardStepAndShowsTheWindowModal)
{
    UseFakeTrack();
    track.startResult = 0;
    WindowOpener opener;
    QStringList keys;
    InstallDownloadWindows([&](const QString& key, WindowOpener o) {
        keys << key;
        opener = o;
    });
    ASSERT_EQ(keys, QStringList({"mnuDownloadKorvinTracker"}));
    gsHelpCard = "DownloadUnit";
    bool wasModal = false;
    // The opener does not return while the window is open, so this timer closes it from the event
    // loop once its automatic run has ended.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<frmKTStraightDownload*>(top); w && w->isVisible() && !w->Download().IsRunning()) {
                // Modality and title are read just before closing, since afterwards the window is
                // gone from view.
                wasModal = w->isModal() && w->windowTitle() == "Route Download";
                w->done(QDialog::Rejected);
            }
    });
    closer.start(30);
    opener(nullptr);
    closer.stop();
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(gsDownloadMode, "DOWNLOAD");
    // The help card set above makes the opener's first step the exit step, before the window's own
    // pin and unload.
    EXPECT_EQ(help.calls, QStringList({"frmDownloadCmdExit", "PinTopLeft", "Unload"}));
    EXPECT_EQ(track.starts, 1);
}

// The whole road: the unitsim program on a pseudo-terminal, the window
// offscreen, processing into the database.
TEST_F(DownloadWindow, DownloadsTheUnitsimProgramIntoTracks)
{
    // unitsim logs each command it hears to this file, which the end of the test reads back.
    const QString log = workspace.File("unit.log");
    QProcess unitsim;
    unitsim.start(QStringLiteral(ORV_BINARY_DIR "/bin/unitsim"),
                  {"--memory", QStringLiteral(ORV_TEST_DATA_DIR "/two_days.mem"), "--log", log});
    ASSERT_TRUE(unitsim.waitForStarted(5000));
    ASSERT_TRUE(unitsim.waitForReadyRead(5000));
    // unitsim's first output line is the pseudo-terminal device it serves on.
    const QString tty = QString::fromLocal8Bit(unitsim.readLine()).trimmed();
    ASSERT_TRUE(tty.startsWith("/dev/"));
    ASSERT_EQ(PutOneIniKey("Communication", "GPSDLComPort", "1"), QString());
    // Port 1 is the download port and its device is pointed at unitsim's terminal.
    ASSERT_EQ(PutOneIniKey("Communication", "Com1Device", tty), QString());

    auto w = Open();
    // On success the status names the subject and unit and the span of days read, in the unit's
    // own date form.
    const QString success = "Download Complete!\nSuccessfully downloaded tracks for: \nPat Doe of unit: KT100\n"
                            "on: 03\\14\\2026 thru 03\\15\\2026";
    EXPECT_EQ(Status(*w), success);
    EXPECT_EQ(Count("DownloadTrackingTable"), 1);
    EXPECT_EQ(Count("EmployeeTrackActivity"), 2);
    EXPECT_EQ(Count("GPSCoordinates"), 8);
    EXPECT_EQ(Count("JobTimeRecords"), 1);
    // Two distinct receive dates, one for each day held in the memory file.
    EXPECT_EQ(goDatabase->Scalar("SELECT COUNT(DISTINCT RCVDate) FROM GPSCoordinates").toLongLong(), 2);
    // The header lines as processing read them: *E12, *V7, *D and *T of the clock.
    auto row = goDatabase->OpenRecordset("SELECT * FROM DownloadTrackingTable");
    ASSERT_TRUE(row && !row->AtEOF());
    EXPECT_EQ(row->Field("EmployeeID").toLongLong(), 12);
    EXPECT_EQ(row->Field("VehicleID").toLongLong(), 7);
    // Date and Time come from the clock pinned in Open, as the header's T line carried them.
    EXPECT_EQ(row->Field("Date").toLongLong(), 20260316);
    EXPECT_EQ(row->Field("Time").toLongLong(), 90507);
    EXPECT_EQ(row->Field("DownloadStartingDate").toLongLong(), 20260314);
    EXPECT_EQ(row->Field("DownloadStopDate").toLongLong(), 20260315);
    // Processing leaves none of the three folders holding a file.
    EXPECT_TRUE(Files(downloadPath).isEmpty());
    EXPECT_TRUE(Files(gsProcessPath).isEmpty());
    EXPECT_TRUE(Files(gsUnprocessedPath).isEmpty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());

    // The unit is empty now: a second download finds nothing.
    QTest::mouseClick(w->findChild<QPushButton*>("cmdDownloadTracker"), Qt::LeftButton);
    EXPECT_EQ(w->ComStatus(), "Download Routine found no data to download.");

    // Closing unitsim's input ends it, so its log is complete before it is read.
    unitsim.closeWriteChannel();
    ASSERT_TRUE(unitsim.waitForFinished(5000));
    QStringList heard;
    // Each log line's second space-separated field is the command; runs of D are folded into one
    // entry, so L, D, D, A reads as L, D…, A.
    for (const QByteArray& line : ReadBytes(log).split('\n')) {
        const QString command = QString::fromLatin1(line).section(' ', 1, 1);
        if (!command.isEmpty() && (heard.isEmpty() || command != "D" || heard.back() != "D…"))
            heard << (command == "D" ? QStringLiteral("D…") : command);
    }
    // The first download ends with A and L; the second finds the unit empty and ends with Z
    // instead.
    EXPECT_EQ(heard, QStringList({"L", "?", "H", "I", "M", "D…", "A", "L",         // the download
                                  "L", "?", "H", "I", "M", "D…", "L", "Z"}));      // the empty unit
    EXPECT_TRUE(ReadBytes(log).contains("A -> A"));
}

// The memory is loaded with two days of data so the run ends in the success status shown in the
// picture.
TEST_F(DownloadWindow, ScreenshotAfterASuccessfulRun)
{
    StartMemory(downloadtest::TwoDays());
    auto w = Open();
    ASSERT_TRUE(w->ComStatus().startsWith("Download Complete!"));
    // Unmaximized and given a fixed size so each saved picture has the same dimensions.
    w->setWindowState(Qt::WindowNoState);
    w->resize(640, 420);
    QApplication::processEvents();
    const QPixmap picture = w->grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(testsupport::SaveScreenshot(picture, QStringLiteral("download-window.png")));
}

}  // namespace
