// The port settings window over the simulated unit, with short limits.
#include "core/MessageBox.h"
#include "tests/support/TestSupport.h"
#include "platform/track/cCommPort.h"
#include "tests/unitlink/RecordingHelpSteps.h"
#include "tests/unitlink/UnitFixture.h"
#include "unitlink/UnitLinkWindows.h"
#include "unitlink/frmComSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>

namespace {

// Each test runs with ports 1 to 8 pointing at device files that do not exist, port 1 stored as
// the download port and the low speed option off, so no port answers unless a test starts the
// simulated unit.
class PortWindowTest : public UnitFixture {
protected:
    void SetUp() override
    {
        UnitFixture::SetUp();
        for (int port = 1; port <= 8; ++port)
            ASSERT_EQ(PutOneIniKey("Communication", QStringLiteral("Com%1Device").arg(port),
                                   workspace.File(QStringLiteral("missing%1").arg(port))),
                      QString());
        ASSERT_EQ(PutOneIniKey("Communication", "GPSDLComPort", "1"), QString());
        ASSERT_EQ(PutOneIniKey("Communication", "GPSTransferSpeed", "False"), QString());
    }
    void TearDown() override
    {
        // The window goes first, while the help steps and the unit it may hold are still in place.
        window.reset();
        SetHelpSteps(nullptr);
        UnitFixture::TearDown();
    }
    void Open()
    {
        window = std::make_unique<frmComSettings>();
        // Short limits make each detection that finds nothing end quickly; a test needing longer
        // waits sets its own after Open.
        window->Detection().SetLimits({1, 1, 1, 10});
        window->show();
        // The wait lets the window's first showing load the settings before the test looks at it.
        QTest::qWait(20);
    }
    template <class T>
    T* Control(const char* name)
    {
        // Looks the control up by object name and records a failure naming it when absent.
        T* control = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QPushButton* Button(const char* name) { return Control<QPushButton>(name); }
    // Reads back what the window stored, so tests check the settings file rather than the
    // controls.
    QString Key(const char* key)
    {
        QString value;
        GetOneIniKey("Communication", key, value);
        return value;
    }
    // Gathers the box texts in the order they were shown.
    QStringList Prompts() const
    {
        QStringList prompts;
        for (const auto& shown : boxes.shown)
            prompts << shown.prompt;
        return prompts;
    }

    // Records every box the window shows and answers each from its answers list in turn.
    MsgBoxRecorder boxes;
    std::unique_ptr<frmComSettings> window;
};

TEST_F(PortWindowTest, OpensInViewModeWithTheStoredPort)
{
    Open();
    EXPECT_EQ(window->windowTitle(), "Set Communication Port");
    EXPECT_EQ(Control<QLineEdit>("txtGPSDLComPort")->text(), "Com1");
    EXPECT_TRUE(Control<QLineEdit>("txtGPSDLComPort")->isReadOnly());
    // Eight entries, Com1 to Com8, each carrying its port number as item data.
    EXPECT_EQ(Control<QComboBox>("ddlPort")->count(), 8);
    EXPECT_EQ(Control<QComboBox>("ddlPort")->itemText(7), "Com8");
    EXPECT_EQ(Control<QComboBox>("ddlPort")->itemData(7).toInt(), 8);
    // In view mode the list has no choice; the stored port is shown only in the read-only text
    // box.
    EXPECT_EQ(Control<QComboBox>("ddlPort")->currentIndex(), -1);
    EXPECT_FALSE(Control<QComboBox>("ddlPort")->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>("chkComSpeed")->isEnabled());
    EXPECT_EQ(Control<QCheckBox>("chkComSpeed")->text(), "Set Com Port at Low Speed");
    EXPECT_EQ(Control<QLabel>("Label1")->text(), "Com Port #:");
    EXPECT_FALSE(Button("cmdSaveSettings")->isVisible());
    EXPECT_TRUE(Button("cmdChangeSettings")->isVisible());
    EXPECT_EQ(Button("cmdClose")->text(), "Close");
    EXPECT_FALSE(Control<QLabel>("imgConnected")->isVisible());
    EXPECT_EQ(Control<QLabel>("imgNotConnected")->toolTip(), "Not connected");
    // The window owns a port object named CommOne as a child.
    EXPECT_NE(window->findChild<cCommPort*>("CommOne"), nullptr);
}

TEST_F(PortWindowTest, UnreadableSettingsCloseTheWindow)
{
    QString ini = workspace.ReadFile("Orvane.ini");
    // Dropping the stored port's line is enough to make the settings unreadable.
    ini.remove(QRegularExpression(QStringLiteral("GPSDLComPort=[^\\n]*\\n")));
    ASSERT_TRUE(workspace.WriteFile("Orvane.ini", ini.toLatin1()));
    Open();
    EXPECT_EQ(Prompts(), QStringList({"Failed to load System settings correctly!"}));
    EXPECT_EQ(boxes.shown[0].style, vbCritical);
    // The critical box comes during Open, and the window hides itself afterwards.
    EXPECT_FALSE(window->isVisible());
}

struct SpeedCase {
    const char* stored;
    bool low;
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << '"' << c.stored << '"'; }

// Runs the speed test once for each stored text below.
class SpeedSettingTest : public PortWindowTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedSettingTest, TheLowSpeedOptionIsReadAsATruthValue)
{
    ASSERT_EQ(PutOneIniKey("Communication", "GPSTransferSpeed", GetParam().stored), QString());
    // Starts opposite to the expected answer, so a pass shows Open set the global from the file.
    gbLowSpeedTransfer = !GetParam().low;
    Open();
    EXPECT_EQ(gbLowSpeedTransfer, GetParam().low);
    EXPECT_EQ(Control<QCheckBox>("chkComSpeed")->isChecked(), GetParam().low);
}

// True in either case, -1 and 1 read as low speed; False, 0 and any text not recognised read as
// off.
INSTANTIATE_TEST_SUITE_P(Values, SpeedSettingTest, ::testing::Values(
    SpeedCase{"True", true}, SpeedCase{"true", true}, SpeedCase{"-1", true}, SpeedCase{"1", true},
    SpeedCase{"False", false}, SpeedCase{"0", false}, SpeedCase{"maybe", false}, SpeedCase{"", false}));

TEST_F(PortWindowTest, EditUnlocksTheInputsAndSelectsTheShownPort)
{
    RecordingHelpSteps help;
    SetHelpSteps(&help);
    gsHelpCard = QStringLiteral("SetCollRate");
    Open();
    // Edit unlocks the list and checkbox, hides Edit behind Save, disables Verify and turns Close
    // into Cancel.
    Button("cmdChangeSettings")->click();
    EXPECT_TRUE(Button("cmdSaveSettings")->isVisible());
    EXPECT_FALSE(Button("cmdChangeSettings")->isVisible());
    EXPECT_FALSE(Button("cmdVerify")->isEnabled());
    EXPECT_EQ(Button("cmdClose")->text(), "Cancel");
    EXPECT_FALSE(Control<QLineEdit>("txtGPSDLComPort")->isReadOnly());
    // The list selects the entry of the shown port, index 0 for Com1.
    EXPECT_EQ(Control<QComboBox>("ddlPort")->currentIndex(), 0);
    EXPECT_EQ(help.steps, QStringList({"cmdCommPortEdit"}));
}

// Declining the detection still saves: list index 2 is Com3, whose item data 3 is what
// GPSDLComPort gets, and the ticked box stores True.
TEST_F(PortWindowTest, SaveWithTheDetectionDeclinedStillWritesBothKeys)
{
    Open();
    Button("cmdChangeSettings")->click();
    Control<QComboBox>("ddlPort")->setCurrentIndex(2);
    Control<QCheckBox>("chkComSpeed")->click();
    boxes.answers = {vbNo};
    Button("cmdSaveSettings")->click();
    EXPECT_EQ(Prompts(), QStringList({"Do you want the Korvin Tracker Lite to detect your tracking unit?"}));
    EXPECT_EQ(boxes.shown[0].style, vbYesNo + vbQuestion);
    EXPECT_EQ(Key("GPSDLComPort"), "3");
    EXPECT_EQ(Key("GPSTransferSpeed"), "True");
    EXPECT_EQ(Control<QLineEdit>("txtGPSDLComPort")->text(), "Com3");
    // After the save the window is back in view mode.
    EXPECT_FALSE(Button("cmdSaveSettings")->isVisible());
}

TEST_F(PortWindowTest, SaveWithNoPortChosenAsksForOne)
{
    Open();
    Button("cmdChangeSettings")->click();
    // Index -1 clears the list's choice, so Save has no port to store.
    Control<QComboBox>("ddlPort")->setCurrentIndex(-1);
    boxes.answers = {vbNo};
    Button("cmdSaveSettings")->click();
    EXPECT_EQ(Prompts().last(), "You must provide a GPS com port setting!");
}

TEST_F(PortWindowTest, CancelRestoresTheLowSpeedOptionFromTheSettings)
{
    Open();
    Button("cmdChangeSettings")->click();
    Control<QCheckBox>("chkComSpeed")->click();
    // The checkbox changes the global at once, before anything is saved.
    EXPECT_TRUE(gbLowSpeedTransfer);
    boxes.answers = {vbYes};
    Button("cmdClose")->click();
    EXPECT_EQ(Prompts(), QStringList({"Are you sure you wish to cancel your changes?"}));
    EXPECT_EQ(boxes.shown[0].title, "Cancel Changes?");
    // Confirming the cancel reads the option back from the settings file, where it was never
    // changed.
    EXPECT_FALSE(gbLowSpeedTransfer);
    EXPECT_EQ(Button("cmdClose")->text(), "Close");
    EXPECT_EQ(Control<QComboBox>("ddlPort")->currentIndex(), -1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Key("GPSTransferSpeed"), "False");
}

// In edit mode Escape and the title bar's close are Cancel with its question
// (No keeps the edit, Yes reads the settings again); in view mode they close.
TEST_F(PortWindowTest, EscapeAndTheTitleBarCancelTheEditThenClose)
{
    // Each way is run through the same three closes on a fresh window.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Escape", [this] { QTest::keyClick(Control<QCheckBox>("chkComSpeed"), Qt::Key_Escape); }},
        {"title bar", [this] { testsupport::CloseByTitleBar(window.get()); }},
    };
    for (const auto& [way, close] : ways) {
        boxes.shown.clear();
        // The first close's question is answered No, the second's Yes; the third close comes in
        // view mode and asks nothing.
        boxes.answers = {vbNo, vbYes};
        Open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        Button("cmdChangeSettings")->click();
        Control<QCheckBox>("chkComSpeed")->click();
        // Escape is sent to the focused checkbox so it reaches the dialog through the usual key
        // path.
        Control<QCheckBox>("chkComSpeed")->setFocus();
        ASSERT_TRUE(gbLowSpeedTransfer);
        close();
        EXPECT_EQ(Prompts(), QStringList({"Are you sure you wish to cancel your changes?"})) << way;
        EXPECT_TRUE(window->isVisible()) << way;
        EXPECT_EQ(Button("cmdClose")->text(), "Cancel") << way;
        EXPECT_TRUE(gbLowSpeedTransfer) << way;
        // Yes this time: edit mode ends and the stored option is read back.
        close();
        EXPECT_EQ(boxes.shown.size(), 2u) << way;
        EXPECT_TRUE(window->isVisible()) << way;
        EXPECT_EQ(Button("cmdClose")->text(), "Close") << way;
        EXPECT_FALSE(gbLowSpeedTransfer) << way << ": the settings file's option is in force again";
        // In view mode the close goes straight through, with no third box.
        close();
        EXPECT_FALSE(window->isVisible()) << way;
        EXPECT_EQ(boxes.shown.size(), 2u) << way;
        EXPECT_EQ(Key("GPSTransferSpeed"), "False") << way;
    }
}

// A device typed for a port is stored under that port's device key; with the detection accepted,
// the unit is found on it and the port stays open.
TEST_F(PortWindowTest, ATypedTerminalPathIsSavedAndDetected)
{
    RecordingHelpSteps help;
    SetHelpSteps(&help);
    gsHelpCard = QStringLiteral("AddUnit");
    // The simulator gives the pseudo-terminal whose path is typed into the device box.
    unit = std::make_unique<UnitSimulator>();
    ASSERT_TRUE(unit->Start());
    Open();
    Button("cmdChangeSettings")->click();
    // Index 3 is Com4, so the port is stored as 4 and the device under Com4Device.
    Control<QComboBox>("ddlPort")->setCurrentIndex(3);
    QLineEdit* device = Control<QLineEdit>("txtPortDevice");
    // Selecting all first makes the typed path replace the device already shown.
    device->selectAll();
    QTest::keyClicks(device, unit->SlavePath());
    boxes.answers = {vbYes};
    Button("cmdSaveSettings")->click();
    EXPECT_EQ(Prompts(), QStringList({"Do you want the Korvin Tracker Lite to detect your tracking unit?"}));
    EXPECT_EQ(Control<QLabel>("lblVerify")->text(), "Communication Port has been set!");
    EXPECT_EQ(Key("GPSDLComPort"), "4");
    EXPECT_EQ(Key("Com4Device"), unit->SlavePath());
    EXPECT_TRUE(window->CommOne().PortOpen());
    EXPECT_EQ(Control<QLabel>("imgConnected")->toolTip(), "Connected");
    EXPECT_TRUE(Button("cmdVerify")->isEnabled());
    // Editing, the detection and saving each send their own help step while the card is AddUnit.
    EXPECT_EQ(help.steps, QStringList({"cmdCommPortEdit", "frmCommPortSettDetect 0", "cmdCommPortSave"}));
    help.steps.clear();
    Button("cmdClose")->click();
    // Closing with the AddUnit card sends the step for adding the unit.
    EXPECT_EQ(help.steps, QStringList({"cmdAddUnit"}));
    EXPECT_FALSE(window->isVisible());
}

// Com3's device file does not exist, so detection fails, but the port and speed are already stored
// and the window stays in edit mode for another try.
TEST_F(PortWindowTest, AUnitNotFoundOnTheChosenPortLeavesTheWindowInEditModeWithThePortSaved)
{
    Open();
    Button("cmdChangeSettings")->click();
    Control<QComboBox>("ddlPort")->setCurrentIndex(2);
    boxes.answers = {vbYes};
    Button("cmdSaveSettings")->click();
    EXPECT_EQ(Prompts(), QStringList({"Do you want the Korvin Tracker Lite to detect your tracking unit?",
                                      "Unable to detect a tracking unit connected to Com Port #3."}));
    EXPECT_TRUE(Button("cmdSaveSettings")->isVisible());
    EXPECT_EQ(Button("cmdClose")->text(), "Cancel");
    EXPECT_EQ(Key("GPSDLComPort"), "3");
    EXPECT_EQ(Key("GPSTransferSpeed"), "False");
}

TEST_F(PortWindowTest, DetectFindsTheUnitAndSavesItsPort)
{
    // The unit is put on port 2, while the stored port 5 points at a missing device, so only a
    // scan finds it.
    StartUnit(UnitSimulator::Options(), 2);
    ASSERT_EQ(PutOneIniKey("Communication", "GPSDLComPort", "5"), QString());
    Open();
    Button("cmdVerify")->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Key("GPSDLComPort"), "2");
    EXPECT_EQ(Key("Com2Device"), unit->SlavePath());
    EXPECT_EQ(Control<QLineEdit>("txtPortDevice")->text(), unit->SlavePath());
    // After a detection the text box shows the bare port number, unlike the Com form shown on
    // opening.
    EXPECT_EQ(Control<QLineEdit>("txtGPSDLComPort")->text(), "2");
    EXPECT_EQ(Control<QLabel>("lblVerify")->text(), "Communication Port has been set!");
    EXPECT_TRUE(Control<QLabel>("imgConnected")->isVisible());
    EXPECT_TRUE(Button("cmdChangeSettings")->isEnabled());
}

// With no unit on any port the window falls back to showing port 1 and stores nothing new.
TEST_F(PortWindowTest, DetectThatFindsNothingShowsPortOneAndSavesNothing)
{
    Open();
    Button("cmdVerify")->click();
    EXPECT_EQ(Prompts(), QStringList({PortDetection::NoResponseMessage()}));
    EXPECT_EQ(Control<QLineEdit>("txtGPSDLComPort")->text(), "1");
    EXPECT_EQ(Control<QComboBox>("ddlPort")->currentIndex(), 0);
    EXPECT_EQ(Control<QLabel>("lblVerify")->text(), "Connection Attempt Failed");
    // The detection ran to its end rather than being stopped.
    EXPECT_FALSE(window->Detection().Stopped());
    EXPECT_TRUE(Button("cmdClose")->isEnabled());
}

// A port that opens and never answers: Escape, the title bar's close and the
// program's own closing each end the running detection at once, quietly,
// and the window closes with its port. No wait runs out its limit. A Save
// whose detection is stopped so has written the choice all the same.
TEST_F(PortWindowTest, ClosingDuringADetectionStopsItQuietlyAndCloses)
{
    // Escape goes to whatever has focus, falling back to the window, since key events reach the
    // focused widget.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Escape",
         [this] {
             QWidget* focus = QApplication::focusWidget();
             QTest::keyClick(focus ? focus : window.get(), Qt::Key_Escape);
         }},
        {"title bar", [this] { testsupport::CloseByTitleBar(window.get()); }},
        {"the program", [this] { window->close(); }},
    };
    // Six runs: Verify and Save each closed by the three ways, each with its own unit and window.
    for (const bool save : {false, true}) {
        for (const auto& [way, close] : ways) {
            const std::string what = std::string(save ? "Save, " : "Detect, ") + way;
            ASSERT_EQ(PutOneIniKey("Communication", "GPSTransferSpeed", "False"), QString());
            UnitFaults faults;
            // The fault option makes the unit stop answering, so the detection waits for a reply
            // that never comes.
            faults.silentFrom = 1;
            UnitSimulator::Options options;
            options.faults = faults;
            StartUnit(options, 1);
            boxes.shown.clear();
            boxes.answers = {vbYes};
            Open();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << what;
            // Long limits here mean a wait that ran out would show in gbUnitTimedOut instead of
            // the close ending it.
            window->Detection().SetLimits({25, 25, 20, 10});
            if (save) {
                Button("cmdChangeSettings")->click();
                Control<QComboBox>("ddlPort")->setCurrentIndex(0);
                Control<QCheckBox>("chkComSpeed")->click();
            }
            // Once the unit has heard the first "L", the detection is waiting for it.
            bool closed = false;
            QTimer watch;
            // The click does not return until the detection ends, so this zero-interval timer,
            // tied to the window's lifetime, polls from inside that wait.
            QObject::connect(&watch, &QTimer::timeout, window.get(), [&, close = close] {
                // The close is sent once, only after the unit has logged the first L at 9600 baud.
                if (closed || !unit->Commands().contains(QStringLiteral("L@9600"))) return;
                closed = true;
                close();
            });
            watch.start(0);
            Button(save ? "cmdSaveSettings" : "cmdVerify")->click();
            watch.stop();
            EXPECT_TRUE(closed) << what;
            EXPECT_FALSE(window->isVisible()) << what;
            const QStringList asked =
                save ? QStringList({"Do you want the Korvin Tracker Lite to detect your tracking unit?"}) : QStringList();
            EXPECT_EQ(Prompts(), asked) << what;
            EXPECT_FALSE(window->CommOne().PortOpen()) << what;
            EXPECT_FALSE(window->Detection().Running()) << what;
            EXPECT_FALSE(gbUnitTimedOut) << what << ": a wait ran out";
            // A stopped Save has still stored the ticked low speed option; Verify leaves it off.
            EXPECT_EQ(Key("GPSTransferSpeed"), save ? "True" : "False") << what;
            // The window is destroyed before the unit so its port is closed while the device still
            // exists.
            window.reset();
            StopUnit();
        }
    }
}

// A stored port that no list entry names leaves the list without a choice:
// Save's detection then scans. A port the scan only tried, where no unit
// answered, is never stored: run to its end, Save asks for a port with the
// list in the focus; stopped by Escape or the title bar, it stores nothing
// and closes quietly.
TEST_F(PortWindowTest, ASaveWithNoPortChosenStoresNoPortTheScanOnlyTried)
{
    // An empty function marks the cases that let the detection run to its end.
    const std::function<void()> none;
    const std::function<void()> escape = [this] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_Escape);
    };
    const std::function<void()> titleBar = [this] { testsupport::CloseByTitleBar(window.get()); };
    const struct {
        const char* what;
        bool silentUnit;  // on Com1; no unit answers on the other ports
        std::function<void()> stop;
    } cases[] = {
        {"a silent unit on Com1, run to its end", true, none},
        {"no unit on any port, run to its end", false, none},
        {"a silent unit on Com1, stopped by Escape", true, escape},
        {"a silent unit on Com1, stopped by the title bar", true, titleBar},
    };
    for (const auto& c : cases) {
        if (c.silentUnit) {
            UnitFaults faults;
            faults.silentFrom = 1;
            UnitSimulator::Options options;
            options.faults = faults;
            StartUnit(options, 1);
        }
        // No list entry names port 9, so in edit mode the list has no choice and Save's detection
        // scans.
        ASSERT_EQ(PutOneIniKey("Communication", "GPSDLComPort", "9"), QString());
        ASSERT_EQ(PutOneIniKey("Communication", "GPSTransferSpeed", "False"), QString());
        // The file is kept whole so any change at all, not only to the port key, is caught.
        const QString settings = workspace.ReadFile("Orvane.ini");
        boxes.shown.clear();
        boxes.answers = {vbYes};
        Open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << c.what;
        Button("cmdChangeSettings")->click();
        // Precondition for the scan: nothing is chosen when Save is clicked.
        ASSERT_EQ(Control<QComboBox>("ddlPort")->currentIndex(), -1) << c.what;
        bool stopped = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, window.get(), [&] {
            // Nothing is stopped for cases without a stop, or before a unit exists and has heard
            // its first L.
            if (stopped || !c.stop || !unit || !unit->Commands().contains(QStringLiteral("L@9600"))) return;
            stopped = true;
            c.stop();
        });
        watch.start(0);
        QTest::mouseClick(Button("cmdSaveSettings"), Qt::LeftButton);
        watch.stop();
        // Compared as whole text, so no key was written, whether the scan ran out or was stopped.
        EXPECT_TRUE(workspace.ReadFile("Orvane.ini") == settings) << c.what << ": the settings file changed";
        EXPECT_EQ(Key("GPSDLComPort").toStdString(), "9") << c.what;
        EXPECT_FALSE(window->Detection().Running()) << c.what;
        if (c.stop) {
            EXPECT_TRUE(stopped) << c.what;
            EXPECT_FALSE(window->isVisible()) << c.what;
            EXPECT_EQ(Prompts().join(" | ").toStdString(),
                      "Do you want the Korvin Tracker Lite to detect your tracking unit?")
                << c.what;
            EXPECT_FALSE(window->CommOne().PortOpen()) << c.what;
        } else {
            // Run to its end, the boxes come in this order: the question, the no-response message,
            // the failure for Com Port #8, then the request for a port.
            EXPECT_EQ(Prompts().join(" | ").toStdString(),
                      QStringList({"Do you want the Korvin Tracker Lite to detect your tracking unit?",
                                   PortDetection::NoResponseMessage(),
                                   "Unable to detect a tracking unit connected to Com Port #8.",
                                   "You must provide a GPS com port setting!"})
                          .join(" | ")
                          .toStdString())
                << c.what;
            EXPECT_EQ(boxes.shown.back().style, vbCritical) << c.what;
            EXPECT_TRUE(window->isVisible()) << c.what;
            // Back in edit mode with nothing chosen, the list in the focus.
            EXPECT_EQ(Control<QComboBox>("ddlPort")->currentIndex(), -1) << c.what;
            EXPECT_TRUE(Control<QComboBox>("ddlPort")->isEnabled()) << c.what;
            // The request for a port leaves the focus on the list so the user can choose at once.
            EXPECT_EQ(window->focusWidget(), Control<QComboBox>("ddlPort")) << c.what;
            EXPECT_TRUE(Button("cmdSaveSettings")->isVisible()) << c.what;
            EXPECT_EQ(Button("cmdClose")->text(), "Cancel") << c.what;
        }
        // Each case ends with its window and unit gone, so the next case starts without either.
        window.reset();
        StopUnit();
    }
}

// InstallUnitLinkWindows registers the port window under one command, with an opener that is set.
TEST_F(PortWindowTest, TheMainWindowOpensItBySetComPort)
{
    QStringList commands;
    InstallUnitLinkWindows([&](const QString& command, WindowOpener opener) {
        commands << command;
        EXPECT_TRUE(static_cast<bool>(opener));
    });
    EXPECT_EQ(commands, QStringList({"mnuSetComPort"}));
}

TEST_F(PortWindowTest, ScreenshotWithTheUnitFound)
{
    // The unit is put on port 1, the stored port, so Verify finds it at once.
    StartUnit(UnitSimulator::Options(), 1);
    Open();
    Button("cmdVerify")->click();
    ASSERT_EQ(Control<QLabel>("lblVerify")->text(), "Communication Port has been set!");
    // The device path changes each run: show a fixed one.
    Control<QLineEdit>("txtPortDevice")->setText(QStringLiteral("/dev/ttyUSB0"));
    // Lets the new text be laid out before the window is drawn to a picture.
    QApplication::processEvents();
    const QPixmap picture = window->grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(testsupport::SaveScreenshot(picture, QStringLiteral("port-settings.png")));
}

}  // namespace
