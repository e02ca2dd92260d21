// Real-time tracking: the answers to "R" as a table, and the window over the
// simulated unit on a pseudo-terminal.
#include "core/MessageBox.h"
#include "tests/support/TestSupport.h"
#include "platform/streetmap/cStreetMap.h"
#include "tests/unitlink/UnitFixture.h"
#include "unitlink/RealTimeReply.h"
#include "unitlink/RealTimeWindow.h"
#include "unitlink/frmReal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// Keeps only the last value handed to each view call, so a test can read what the tracking code
// last showed. The starting "before" and -1 let a test tell a view that was never touched from one
// that was set. SetBusy is accepted and ignored.
class RecordingView : public RealTimeView {
public:
    QString title = QStringLiteral("before");
    // -1 means ShowLight was never called, because the lights the tests expect are 0, 1 or 2.
    int light = -1;
    QString status = QStringLiteral("before");
    void SetTitle(const QString& t) override { title = t; }
    void ShowLight(int index) override { light = index; }
    void SetStatusLine(const QString& text) override { status = text; }
    void SetBusy(bool) override {}
};

// A fixed clock, so every title that carries a time ends in "12:34:56" and can be compared as a
// whole string.
const QDateTime kNoon(QDate(2026, 3, 14), QTime(12, 34, 56));

// The text is degrees followed by two digits of minutes. For example, "3345.1234" gives 33 +
// 45.1234/60 = 33.75205667, "512.5" gives 5 + 12.5/60 = 5.20833333, and "3345" gives 33 + 45/60 =
// 33.75. The tolerance is 5e-9 degrees.
TEST(RealTimeReply, DegreesAndMinutes)
{
    const struct { const char* text; double degrees; } cases[] = {
        {"3345.1234", 33.75205667}, {"11730.5678", 117.50946333}, {"512.5", 5.20833333},
        {"0045.5", 0.75833333},     {"3345", 33.75},
    };
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_NEAR(ConvertDegMin2Decimal(QString::fromLatin1(c.text), &ok), c.degrees, 5e-9) << c.text;
        EXPECT_TRUE(ok);
    }
    // ok starts true, so a false afterwards can only come from the call reporting the bad text
    // "12x".
    bool ok = true;
    ConvertDegMin2Decimal(QStringLiteral("12x"), &ok);
    EXPECT_FALSE(ok);
}

// Each row gives one reply and what it must leave behind: the light index, the title, the return
// value, whether the unit symbol was placed and, if so, its position. Well-formed fixes have seven
// commas, return 1 and show light 0. Fixes with six or eight commas, an empty reply, an impossible
// latitude, a missing hemisphere or garbage return 0 with the retry title and light 2. "RN",
// "NOFIX" and "YN" return 1 with light 1. The row with "33x5.1" expects the view to keep its
// "before" state.
TEST(RealTimeReply, EachAnswerEndsItsPollAsItShould)
{
    ResetGlobals();
    const QString retry = QStringLiteral("Attempting Retry...12:34:56");
    const QString notAcquired = QStringLiteral("Not Acquired...12:34:56");
    const QString plotted = QStringLiteral("Plotted Location... 12:34:56");
    const struct {
        const char* reply;
        int light;
        QString title;
        int result;
        bool placed;
        double latitude, longitude;
    } cases[] = {
        {"RY,123456,3345.1234,N,11730.5678,W,12,140326", 0, plotted, 1, true, 33.75205667, -117.50946333},
        {"RY,123456,3345.1234,N,11730.5678,W,12", 2, retry, 0, false, 0, 0},               // 6 commas
        {"RY,123456,3345.1234,N,11730.5678,W,12,140326,9", 2, retry, 0, false, 0, 0},      // 8 commas
        {"", 2, retry, 0, false, 0, 0},
        {"RN", 1, notAcquired, 1, false, 0, 0},
        {"NOFIX", 1, notAcquired, 1, false, 0, 0},
        {"Y,123456,3345.1234,S,11730.5678,W,12,140326", 0, plotted, 1, true, -33.75205667, -117.50946333},
        {"Y,123456,3345.1234,N,11730.5678,E,12,140326", 0, plotted, 1, true, 33.75205667, 117.50946333},
        {"YN,123456,3345.1234,N,11730.5678,E,12,140326", 1, notAcquired, 1, false, 0, 0},
        {"RY,123456,3345.1234,s,11730.5678,w,12,140326", 0, plotted, 1, true, -33.75205667, -117.50946333},
        {"RY,123456,3345,N,11730.5678,E,12,140326", 0, plotted, 1, true, 33.75000167, 117.50946333},
        {"RY,123456,3345.1234,S,11730.5678,E,12,140326", 0, plotted, 1, true, -33.75205667, 117.50946333},
        {"RY,123456,0045.5,N,00030.0,E,12,140326", 0, plotted, 1, true, 0.75833333, 0.50000167},
        {"RY,123456,33x5.1,N,11730.5678,E,12,140326", -1, QStringLiteral("before"), 0, false, 0, 0},  // quietly
        {"RY,123456,9545.0,N,11730.5678,E,12,140326", 2, retry, 0, false, 0, 0},          // off the earth
        {"RY,123456,3345.1234,Q,11730.5678,E,12,140326", 2, retry, 0, false, 0, 0},       // no hemisphere
        {"garbage", 2, retry, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        RecordingView view;
        streetmap::cStreetMap map;
        // Each case builds a fresh view and map, so nothing carries over from the case before. The
        // map getter captures the local map, and the picture getter returns a null pixmap.
        RealTimeTracking tracking(view, [&] { return &map; }, [] { return QPixmap(); });
        tracking.SetClock([] { return kNoon; });
        // The stop and pause flags are globals shared with the tracking code, so they are cleared
        // before every case.
        gbRealTimeStop = gbRealTimePause = false;
        EXPECT_EQ(tracking.PlotTheRealTime(c.reply), c.result) << c.reply;
        // The status line must hold the raw reply in every row, even one that is rejected or plots
        // nothing.
        EXPECT_EQ(view.status, QString::fromLatin1(c.reply)) << c.reply;
        EXPECT_EQ(view.light, c.light) << c.reply;
        EXPECT_EQ(view.title, c.title) << c.reply;
        // Only the rows that expect a plotted location should find the unit symbol on the map.
        EXPECT_EQ(map.Symbols().Contains(kRealTimeUnitSymbolId), c.placed) << c.reply;
        if (c.placed) {
            EXPECT_NEAR(gdRealTimeLatitude, c.latitude, 5e-9) << c.reply;
            EXPECT_NEAR(gdRealTimeLongitude, c.longitude, 5e-9) << c.reply;
            // The placed symbol's Y must match the latitude kept in the globals.
            EXPECT_NEAR(map.Symbols().Find(kRealTimeUnitSymbolId)->Y, c.latitude, 5e-9);
        }
    }
}

// When paused, a fix still reaches the status line but returns 0 and places no symbol. A "RN"
// reply still sets the not-acquired title. When stopped, the call returns 0 without writing to the
// view at all.
TEST(RealTimeReply, APauseShowsTheAnswerButPlotsNoFixAndAStopTouchesNothing)
{
    ResetGlobals();
    RecordingView view;
    streetmap::cStreetMap map;
    RealTimeTracking tracking(view, [&] { return &map; }, [] { return QPixmap(); });
    tracking.SetClock([] { return kNoon; });
    gbRealTimePause = true;
    EXPECT_EQ(tracking.PlotTheRealTime("RY,123456,3345.1234,N,11730.5678,W,12,140326"), 0);
    EXPECT_EQ(view.status, QStringLiteral("RY,123456,3345.1234,N,11730.5678,W,12,140326"));
    EXPECT_FALSE(map.Symbols().Contains(kRealTimeUnitSymbolId));
    EXPECT_EQ(tracking.PlotTheRealTime("RN"), 0);
    EXPECT_EQ(view.title, QStringLiteral("Not Acquired...12:34:56"));
    gbRealTimePause = false;
    gbRealTimeStop = true;
    // A marker value, so the check after the stopped call shows that the status line was not
    // written.
    view.status = QStringLiteral("untouched");
    EXPECT_EQ(tracking.PlotTheRealTime("RN"), 0);
    EXPECT_EQ(view.status, QStringLiteral("untouched"));
}

// A stand-in for the main window's unit picture.
QPixmap UnitPicture()
{
    // A 32 by 32 transparent picture holding a red disc with a white outline and a small white van
    // with dark wheels. The fake host returns it as the unit symbol picture.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    // A small van seen from the side.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 11, 13, 8), 1.5, 1.5);
    p.drawRoundedRect(QRectF(20, 13, 5, 6), 1.5, 1.5);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QRectF(10, 18, 4, 4));
    p.drawEllipse(QRectF(19, 18, 4, 4));
    return picture;
}

// A host that owns the map the window draws on. It logs every toolbar, menu and mark call as one
// text line in `calls`, in the order the calls were made. The bool arguments go through arg as
// integers, so true is logged as 1, which is the form GiveBackCalls expects.
class FakeRealTimeHost : public RealTimeHost {
public:
    streetmap::cStreetMap map;
    QStringList calls;
    cStreetMap* ZelkMap() override { return &map; }
    QPixmap UnitSymbolPicture() override { return UnitPicture(); }
    void SetToolbarButtonEnabled(int b, bool on) override { calls << QStringLiteral("button %1 %2").arg(b).arg(on); }
    void SetToolbarButtonToolTip(int b, const QString& t) override { calls << QStringLiteral("tip %1 %2").arg(b).arg(t); }
    void SetToolbarButtonKey(int b, const QString& k) override { calls << QStringLiteral("key %1 %2").arg(b).arg(k); }
    void SetMenuItemEnabled(const QString& n, bool on) override { calls << QStringLiteral("menu %1 %2").arg(n).arg(on); }
    void ShowDisabledMarkLocation(const QString& t) override { calls << QStringLiteral("mark %1").arg(t); }
};

// What the window gives back to the main window when it closes, in order.
QStringList GiveBackCalls()
{
    // The lists are compared with ==, so order matters. Buttons 1 to 7 are enabled. Button 8 gets
    // the Cancel tooltip, is disabled and gets the Cancel key. Buttons 9 to 11 are enabled. Then
    // come the zoom and find menus, the mark text, and the fourteen named menus, each enabled.
    QStringList expected;
    for (int b = 1; b <= 7; ++b) expected << QStringLiteral("button %1 1").arg(b);
    expected << "tip 8 Cancel" << "button 8 0" << "key 8 Cancel";
    for (int b = 9; b <= 11; ++b) expected << QStringLiteral("button %1 1").arg(b);
    expected << "menu mnuZoomIN 1" << "menu mnuZoomOut 1" << "menu mnuFind 1" << "mark Cancel PinPoint";
    for (const char* m : {"mnuDatabaseCompactAndRepair", "mnuOpen", "mnuDatabasePurge", "mnuDownloadKorvinTracker",
                          "mnuCommonLocations", "mnuCommonLocationRecords", "mnuTools", "mnuKorvinTracker", "mnuReports",
                          "mnuPrintCurrentMap", "mnuSetStartPresentation", "mnuProcessFile", "mnuMap", "mnuPinPoint"})
        expected << QStringLiteral("menu %1 1").arg(m);
    return expected;
}

// Adds to the unit fixture a fake host, a recorder for message boxes, and helpers that find the
// window's controls by object name and wait on the event loop.
class RealTimeWindowTest : public UnitFixture {
protected:
    std::unique_ptr<frmReal> OpenWindow()
    {
        // The window is built on the fake host. A 20 ms pause between polls keeps the play loop
        // quick, and the fixed clock makes the titles predictable.
        auto window = std::make_unique<frmReal>(host);
        window->Tracking().SetPollPauseMs(20);
        window->Tracking().SetClock([] { return kNoon; });
        window->show();
        return window;
    }
    // The lookup is by object name. A renamed widget gives a null pointer, which the callers use
    // without checking.
    static QPushButton* Button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }
    static QString Label1(QWidget* w) { return w->findChild<QLabel*>(QStringLiteral("Label1"))->text(); }
    // The buttons enabled, in the order of the state table.
    static QString Enabled(QWidget* w)
    {
        // Gives one digit per control in this order: Connect, Plot, Pause, Close, Route, Stop,
        // Center. For example, "1000110" means only Connect, Route and Stop are enabled, the
        // disconnected state.
        QString s;
        for (const char* name : {"cmdConnect", "cmdPlot", "cmdPause", "cmdClose", "cmdRoute", "cmdStop"})
            s += Button(w, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        s += w->findChild<QCheckBox*>(QStringLiteral("chkCenter"))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // Turns the event loop in 10 ms slices until the condition holds or ms milliseconds have
    // passed. It returns the condition checked once more, so a condition met in the last slice
    // still counts.
    static bool WaitFor(const std::function<bool()>& done, int ms = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    // The options carry the fixes the simulated unit will answer with and the version it reports.
    // Tests pass "2.9" to get a unit that the window refuses.
    UnitSimulator::Options WithFixes(QList<QByteArray> fixes, QByteArray version = "3.9")
    {
        UnitSimulator::Options options;
        options.fixes = std::move(fixes);
        options.identity.version = std::move(version);
        return options;
    }
    // Each test gets a fresh host and map. The box recorder collects every message box's title and
    // prompt in `shown`.
    FakeRealTimeHost host;
    MsgBoxRecorder boxes;
};

// Two fixes at slightly different positions, so that a unit that moves between polls can be
// followed.
const QByteArray kFixA = "RY,120000,3829.8000,N,08929.4000,W,30,140326";
const QByteArray kFixB = "RY,120001,3829.9000,N,08929.6000,W,30,140326";

// The warning is loaded twice to show it appears on every load, not only the first. Exactly one
// box is allowed, and the window must start disconnected with light 1.
TEST_F(RealTimeWindowTest, LoadingWarnsEveryTimeAndStartsDisconnected)
{
    for (int load = 0; load < 2; ++load) {
        boxes.shown.clear();
        auto window = OpenWindow();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Warning!"));
        EXPECT_TRUE(boxes.shown[0].prompt.startsWith(QStringLiteral("You should not attempt to interact")));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("RealTime Tracking"));
        EXPECT_EQ(Enabled(window.get()), QStringLiteral("1000110"));  // Disconnected
        EXPECT_EQ(window->LightShown(), 1);
        EXPECT_TRUE(gbRealTimeDisconnected);
    }
}

// The map sits at 100,60 inside a frame at 40,30. The window's frame must lie wholly inside the
// map's global rectangle, below and to the right of the map's centre, and not cover that centre.
TEST_F(RealTimeWindowTest, OpensInACornerOfTheMapClearOfTheFollowedUnit)
{
    QWidget frame;
    frame.setGeometry(40, 30, 900, 600);
    host.map.setParent(&frame);
    host.map.setGeometry(100, 60, 780, 520);
    frame.show();
    auto window = OpenWindow();
    const QRect map(host.map.mapToGlobal(QPoint(0, 0)), host.map.size());
    const QRect placed = window->frameGeometry();
    EXPECT_TRUE(map.contains(placed)) << placed.x() << "," << placed.y();
    EXPECT_FALSE(placed.contains(map.center()));
    EXPECT_GT(placed.left(), map.center().x());  // right of the centre
    EXPECT_GT(placed.top(), map.center().y());   // below it
    // A parent widget deletes its children, so the map is detached before the frame on the stack
    // is destroyed.
    host.map.setParent(nullptr);  // the map belongs to the fixture
}

// Port 7 is pointed at a device file that does not exist, so the first connect fails. A unit is
// started afterwards, and the second connect on the same window must succeed.
TEST_F(RealTimeWindowTest, NoUnitFailsToConnectAndCanTryAgain)
{
    ASSERT_EQ(PutOneIniKey("Communication", "GPSDLComPort", "7"), QString());
    ASSERT_EQ(PutOneIniKey("Communication", "Com7Device", workspace.File("no-such-tty")), QString());
    auto window = OpenWindow();
    Button(window.get(), "cmdConnect")->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Connection Failed"));
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("No Communications"));
    EXPECT_EQ(window->LightShown(), 1);
    EXPECT_EQ(Enabled(window.get()), QStringLiteral("1000110"));
    // A unit plugged in now is linked afresh.
    StartUnit(WithFixes({kFixA}));
    Button(window.get(), "cmdConnect")->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Connection Established"));
    EXPECT_EQ(window->LightShown(), 2);
    EXPECT_EQ(Enabled(window.get()), QStringLiteral("0101111"));  // Connected
    EXPECT_FALSE(gbRealTimeDisconnected);
    // The simulator hears only the second attempt's commands, because the first attempt never
    // reached a device.
    EXPECT_EQ(Heard(), QStringList({"L", "?", "Z"}));
}

// A unit reporting version 2.9 is refused. The link it opened must be closed again, and the
// controls return to the disconnected state.
TEST_F(RealTimeWindowTest, AnOlderUnitIsRefusedAndTheLinkEnded)
{
    StartUnit(WithFixes({kFixA}, "2.9"));
    auto window = OpenWindow();
    Button(window.get(), "cmdConnect")->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Realtime not available"));
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("No Realtime Capability"));
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
    EXPECT_EQ(Enabled(window.get()), QStringLiteral("1000110"));
}

// Walks through Play, Pause, the second Pause that resumes, and Play again, with Center turned on
// in between. "0011111" means Pause, Close, Route, Stop and Center are enabled while playing.
TEST_F(RealTimeWindowTest, PlayPlotsPauseHaltsPlayResumesCenterFollows)
{
    StartUnit(WithFixes({kFixA, kFixB}));
    auto window = OpenWindow();
    Button(window.get(), "cmdConnect")->click();
    Button(window.get(), "cmdPlot")->click();
    EXPECT_EQ(Enabled(window.get()), QStringLiteral("0011111"));  // Playing
    ASSERT_TRUE(WaitFor([&] { return window->windowTitle().startsWith(QStringLiteral("Plotted Location... ")); }));
    EXPECT_EQ(window->LightShown(), 0);
    EXPECT_TRUE(host.map.Symbols().Contains(kRealTimeUnitSymbolId));
    const double centreBefore = host.map.CenterX();
    EXPECT_EQ(host.map.CenterX(), centreBefore);  // not following yet

    auto* center = window->findChild<QCheckBox*>(QStringLiteral("chkCenter"));
    // Ticking Center sets the global flag. Later polls then move the map's centre X onto the
    // unit's longitude, within 1e-9.
    center->click();
    EXPECT_TRUE(gbRealTimeCenter);
    ASSERT_TRUE(WaitFor([&] { return std::abs(host.map.CenterX() - gdRealTimeLongitude) < 1e-9; }));

    // Pause sets the "Paused..." title at once. The loop ends only on a later pass, hence the wait
    // on Looping. While paused, Plot is enabled as well ("0111111").
    Button(window.get(), "cmdPause")->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Paused..."));
    ASSERT_TRUE(WaitFor([&] { return !window->Tracking().Looping(); }));
    EXPECT_EQ(Enabled(window.get()), QStringLiteral("0111111"));  // Paused: Pause takes it back
    // The "R" polls are counted, then the test waits 100 ms, about five 20 ms poll pauses, to show
    // no new poll was sent while paused.
    const int polls = Heard().count(QStringLiteral("R"));
    QTest::qWait(100);
    EXPECT_EQ(Heard().count(QStringLiteral("R")), polls);  // no poll while paused

    // Pause again takes the pause back without polling: Play does that.
    Button(window.get(), "cmdPause")->click();
    // The second Pause clears the pause flag, shows light 0 and returns to the connected state
    // ("0101111"). No "R" may be sent within 60 ms, because only Play restarts polling.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Resumed..."));
    EXPECT_EQ(window->LightShown(), 0);
    EXPECT_FALSE(gbRealTimePause);
    EXPECT_EQ(Enabled(window.get()), QStringLiteral("0101111"));
    QTest::qWait(60);
    EXPECT_EQ(Heard().count(QStringLiteral("R")), polls);

    // Play again must send at least two more polls, and Center must stay usable.
    Button(window.get(), "cmdPlot")->click();
    ASSERT_TRUE(WaitFor([&] { return Heard().count(QStringLiteral("R")) > polls + 1; }));
    EXPECT_TRUE(center->isEnabled());
}

// The window lives in an inner block, so it is destroyed before the check for late polls below.
TEST_F(RealTimeWindowTest, ClosingWhilePlayingEndsLoopAndLinkAndGivesControlsBack)
{
    StartUnit(WithFixes({kFixA}));
    {
        auto window = OpenWindow();
        Button(window.get(), "cmdConnect")->click();
        Button(window.get(), "cmdPlot")->click();
        ASSERT_TRUE(WaitFor([&] { return Heard().count(QStringLiteral("R")) >= 2; }));
        // Closing by the title bar while playing must end the link and the loop, and take the unit
        // symbol off the map.
        testsupport::CloseByTitleBar(window.get());
        EXPECT_FALSE(GetTrackLibrary().IsOpen());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Connection Closed"));
        EXPECT_FALSE(window->Tracking().Looping());
        EXPECT_FALSE(host.map.Symbols().Contains(kRealTimeUnitSymbolId));
    }
    // After the window is gone, 150 ms (several poll pauses) pass without any new "R".
    const int polls = Heard().count(QStringLiteral("R"));
    QTest::qWait(150);  // a late answer finds no window and no loop
    EXPECT_EQ(Heard().count(QStringLiteral("R")), polls);
    // `calls` is never cleared in this test, so the check also requires that opening, connecting
    // and playing logged no host calls, only the give-back on close.
    EXPECT_EQ(host.calls, GiveBackCalls());
}

// Each of the three ways of closing is tried both unlinked and linked, on a unit started once for
// all six rounds.
TEST_F(RealTimeWindowTest, EveryWayOfClosingHidesTheWindowAndGivesTheControlsBack)
{
    const auto closeButton = [](frmReal& w) { Button(&w, "cmdStop")->click(); };
    const auto escape = [](frmReal& w) { QTest::keyClick(&w, Qt::Key_Escape); };
    const auto titleBar = [](frmReal& w) { testsupport::CloseByTitleBar(&w); };
    const struct {
        const char* way;
        bool linked;
        std::function<void(frmReal&)> close;
    } ways[] = {
        {"Close", false, closeButton},      {"Close while linked", true, closeButton},
        {"Escape", false, escape},         {"Escape while linked", true, escape},
        {"title bar", false, titleBar},    {"title bar while linked", true, titleBar},
    };
    StartUnit(WithFixes({kFixA}));
    for (const auto& c : ways) {
        // Fills 501 slots with zeros and sets two of them nonzero. The all-zero check after the
        // close then proves the close's steps emptied them.
        glFixedSymbolIDs.assign(501, 0);
        glFixedSymbolIDs[0] = -99;
        glFixedSymbolIDs[7] = 7;
        auto window = OpenWindow();
        if (c.linked) {
            Button(window.get(), "cmdConnect")->click();
            ASSERT_FALSE(gbRealTimeDisconnected) << c.way;
        }
        // The window must be exposed before a key press or a title-bar close can reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << c.way;
        // The log is cleared here, so only the close's own host calls are compared.
        host.calls.clear();
        c.close(*window);
        EXPECT_FALSE(window->isVisible()) << c.way;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Connection Closed")) << c.way;
        EXPECT_EQ(host.calls, GiveBackCalls()) << c.way;
        // Every way of closing must leave both the disconnected flag and the stop flag set, and no
        // link open.
        EXPECT_TRUE(gbRealTimeDisconnected && gbRealTimeStop) << c.way;
        EXPECT_FALSE(GetTrackLibrary().IsOpen()) << c.way;
        // Each runs Close's steps, which empty the fixed symbol ids.
        EXPECT_EQ(std::count(glFixedSymbolIDs.begin(), glFixedSymbolIDs.end(), 0L),
                  std::ptrdiff_t(glFixedSymbolIDs.size()))
            << c.way;
    }
}

// The title bar ends the window from every state, also during a connect
// attempt, while Close is out of use: the window goes, and the link that the
// attempt opens is ended as it returns.
TEST_F(RealTimeWindowTest, TheTitleBarEndsTheWindowDuringAConnectAttempt)
{
    // The zero-time timer fires inside the connect attempt, once the attempt turns the event loop.
    // At that point Stop must be disabled and the title must read " Attempting to Connect..." with
    // its leading space. The title-bar close then given must hide the window at once.
    StartUnit(WithFixes({kFixA}));
    auto window = OpenWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    bool connecting = false;
    bool goneAtOnce = false;
    // The attempt hands control to the event queue once it has begun.
    QTimer::singleShot(0, window.get(), [&] {
        connecting = !Button(window.get(), "cmdStop")->isEnabled()
                     && window->windowTitle() == QStringLiteral(" Attempting to Connect...");
        testsupport::CloseByTitleBar(window.get());
        goneAtOnce = !window->isVisible();
    });
    host.calls.clear();
    // The click returns only when the attempt has finished, so the checks below see its end after
    // the close.
    Button(window.get(), "cmdConnect")->click();
    EXPECT_TRUE(connecting);
    EXPECT_TRUE(goneAtOnce);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
    EXPECT_TRUE(gbRealTimeDisconnected && gbRealTimeStop);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Connection Closed"));
    EXPECT_EQ(host.calls, GiveBackCalls());
    // The one box is the warning shown on load. The attempt that was cut short must add no failure
    // box.
    EXPECT_EQ(boxes.shown.size(), 1u) << "the driving warning only";
}

// The menu's window is deleted once it is closed; closed by the title bar
// during a connect attempt, it stays until the attempt, which runs in it,
// has returned.
TEST_F(RealTimeWindowTest, TheMenusWindowClosedDuringAConnectAttemptOutlivesTheAttempt)
{
    // Keeps the opener that the installer registers under "mnuRealTime" and ignores all other
    // keys.
    WindowOpener open;
    InstallRealTimeWindow([&](const QString& key, WindowOpener opener) {
        if (key == QStringLiteral("mnuRealTime")) open = std::move(opener);
    }, host);
    ASSERT_TRUE(open);
    QWidget owner;
    owner.show();
    StartUnit(WithFixes({kFixA}));
    open(&owner);
    // The QPointer turns null once the window is deleted, which the final check relies on.
    QPointer<frmReal> window = owner.findChild<frmReal*>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    bool attempting = false;
    bool deletedDuringAttempt = false;
    // Records whether deletion happened while the connect click was still running.
    QObject::connect(window, &QObject::destroyed, [&] { deletedDuringAttempt = attempting; });
    // This close runs from inside the connect attempt's event processing.
    QTimer::singleShot(0, window, [&] { testsupport::CloseByTitleBar(window); });
    attempting = true;
    Button(window, "cmdConnect")->click();
    attempting = false;
    EXPECT_FALSE(deletedDuringAttempt);
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
    // Runs the pending deferred deletions, after which the closed window must be gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// Connect on a unit that does not answer: the attempt waits on two "L"
// calls. The window system's close given while one of them waits (queued as
// the window system's own event, which the wait holds back as X11's close
// is) closes the window as that call returns, and no failure box follows.
TEST_F(RealTimeWindowTest, AWindowSystemsCloseDuringAConnectAttemptClosesTheWindowWithoutAFailureBox)
{
    // Nothing answers: the calls wait their whole time, kept short here.
    TrackTimeouts timeouts = GetTrackLibrary().Timeouts();
    // A short reply timeout, so each unanswered call ends after 300 ms instead of the full wait.
    timeouts.replyMs = 300;
    GetTrackLibrary().SetTimeouts(timeouts);
    // In round 1 the close is given while the first "L" waits, and in round 2 while the second one
    // waits.
    for (const int call : {1, 2}) {
        UnitFaults faults;
        faults.silentFrom = 1;
        UnitSimulator::Options options;
        options.faults = faults;
        StartUnit(options);
        auto window = OpenWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << call;
        boxes.shown.clear();
        host.calls.clear();
        bool given = false;
        // A zero-interval timer fires each time the event loop turns during the attempt. As soon
        // as `call` "L" commands have been heard, it queues one close from the window system;
        // `given` stops it from queueing a second.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, window.get(), [&] {
            if (given || Heard().count(QStringLiteral("L")) < call) return;
            given = true;
            testsupport::QueueCloseByWindowSystem(window.get());
        });
        watch.start(0);
        Button(window.get(), "cmdConnect")->click();
        watch.stop();
        ASSERT_TRUE(given) << call;
        // Both "L" calls are still heard, so a close given during the first does not cut the
        // attempt short.
        EXPECT_EQ(Heard(), QStringList({"L", "L"})) << call;
        EXPECT_FALSE(window->isVisible()) << "close given during call " << call;
        EXPECT_TRUE(boxes.shown.empty()) << "close given during call " << call << ": " << boxes.shown.size()
                                         << " box(es), the first \"" << (boxes.shown.empty() ? QString() : boxes.shown[0].title).toStdString() << "\"";
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Connection Closed")) << call;
        EXPECT_EQ(host.calls, GiveBackCalls()) << call;
        EXPECT_TRUE(gbRealTimeDisconnected && gbRealTimeStop) << call;
        EXPECT_FALSE(GetTrackLibrary().IsOpen()) << call;
        // Nothing of the close is left to come later.
        QApplication::processEvents();
        EXPECT_TRUE(boxes.shown.empty()) << call;
        // Each round gets a new window and unit, so nothing from the earlier round remains.
        window.reset();
        StopUnit();
    }
}

// The serial library with the window system's close of a window queued
// during each end-of-link call: the last moment of a failed attempt, just
// before its failure box.
class CloseDuringEndComms : public TrackLibrary {
public:
    // Wraps the library installed before it and installs itself in its place. Every call is passed
    // through to the wrapped library, except that EndComms first queues a window-system close on
    // `window` when one is set. The wrapped library's EchoCommandDone is re-emitted, so anything
    // connected to this object still hears it.
    CloseDuringEndComms() : m_serial(GetTrackLibrary())
    {
        connect(&m_serial, &TrackLibrary::EchoCommandDone, this, &TrackLibrary::EchoCommandDone);
        SetTrackLibrary(this);
    }
    // On destruction, null is handed to SetTrackLibrary.
    ~CloseDuringEndComms() override { SetTrackLibrary(nullptr); }
    // Set only during a click. While it is set, each end-of-link call queues a close on this
    // window and increases `queued`.
    QPointer<QWidget> window;
    int queued = 0;

    long EndComms(const QByteArray& port) override
    {
        if (window) {
            testsupport::QueueCloseByWindowSystem(window);
            ++queued;
        }
        return m_serial.EndComms(port);
    }
    long StartCommsLow(const QByteArray& port) override { return m_serial.StartCommsLow(port); }
    long StartCommsHigh(const QByteArray& port) override { return m_serial.StartCommsHigh(port); }
    QByteArray EchoCommandA(const QByteArray& command) override { return m_serial.EchoCommandA(command); }
    QByteArray ReceiveInitialize(int speed) override { return m_serial.ReceiveInitialize(speed); }
    long DownloadData(const QByteArray& header, const QByteArray& file) override
    {
        return m_serial.DownloadData(header, file);
    }
    long CloseTrackerFileA(const QByteArray& file) override { return m_serial.CloseTrackerFileA(file); }
    void EchoCommandAsync(const QByteArray& command) override { m_serial.EchoCommandAsync(command); }
    QByteArray LastError() const override { return m_serial.LastError(); }
    bool IsOpen() const override { return m_serial.IsOpen(); }
    void SetTimeouts(const TrackTimeouts& timeouts) override { m_serial.SetTimeouts(timeouts); }
    TrackTimeouts Timeouts() const override { return m_serial.Timeouts(); }

private:
    // The library that was installed at construction. It must outlive this wrapper.
    TrackLibrary& m_serial;
};

// A title-bar close given in a failed attempt's last call, the end of the
// link, is kept as one given in the calls before it: the window closes as
// the call returns, and no failure box follows.
TEST_F(RealTimeWindowTest, AWindowSystemsCloseInAFailedAttemptsLastCallClosesTheWindowWithoutAFailureBox)
{
    TrackTimeouts timeouts = GetTrackLibrary().Timeouts();
    timeouts.replyMs = 300;
    GetTrackLibrary().SetTimeouts(timeouts);
    // Three failed attempts: a unit that never answers, no device at the port, and a unit too old
    // for real-time. In the no-device case no unit is started, and Com1Device points at a file
    // that does not exist.
    enum class Unit { Silent, None, Older };
    const struct {
        const char* what;
        Unit unit;
    } cases[] = {
        {"no answer (No Communications)", Unit::Silent},
        {"no device (No Communications)", Unit::None},
        {"an older unit (No Realtime Capability)", Unit::Older},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unit == Unit::Silent) {
            UnitSimulator::Options options;
            options.faults.silentFrom = 1;
            StartUnit(options);
        } else if (c.unit == Unit::Older) {
            StartUnit(WithFixes({kFixA}, "2.9"));
        } else {
            ASSERT_EQ(PutOneIniKey("Communication", "Com1Device", workspace.File("no-such-tty")), QString());
        }
        // Installed after the unit starts and before the window opens, so the window's attempt
        // goes through it. It is destroyed at the end of each round.
        CloseDuringEndComms library;
        auto window = OpenWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        boxes.shown.clear();
        host.calls.clear();
        // Armed only for the click, so the closes made afterwards do not queue further
        // window-system closes.
        library.window = window.get();
        QTest::mouseClick(Button(window.get(), "cmdConnect"), Qt::LeftButton);
        library.window = nullptr;
        // EndComms must have run at least once during the attempt, which shows the close was given
        // in that last call.
        ASSERT_GE(library.queued, 1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.size() << " box(es), the first \""
                                         << (boxes.shown.empty() ? QString() : boxes.shown[0].title).toStdString()
                                         << "\"";
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Connection Closed"));
        EXPECT_EQ(host.calls, GiveBackCalls());
        EXPECT_FALSE(GetTrackLibrary().IsOpen());
        QApplication::processEvents();
        EXPECT_TRUE(boxes.shown.empty());
        window.reset();
        StopUnit();
    }
}

// Connect while another window's link is open: the set-up is refused, that
// link stays open, and the user is told the unit is in use.
TEST_F(RealTimeWindowTest, ConnectWhileAnotherWindowsLinkIsOpenLeavesItAndSaysTheUnitIsInUse)
{
    // A link is opened outside the window before the window connects, so the unit is already in
    // use.
    StartUnit(WithFixes({kFixA}));
    QString message;
    ASSERT_EQ(InitializeComms(0, message), 1);
    auto window = OpenWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    boxes.shown.clear();
    QTest::mouseClick(Button(window.get(), "cmdConnect"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, UnitInUseText());
    // Only "L" and "?" are heard, so the refused set-up sends no "Z" and leaves the open link
    // alone.
    EXPECT_EQ(Heard(), QStringList({"L", "?"}));
    EXPECT_TRUE(GetTrackLibrary().IsOpen());
    EXPECT_TRUE(gbRealTimeDisconnected);
    EXPECT_EQ(Enabled(window.get()), QStringLiteral("1000110"));  // Disconnected
    // Closed unlinked, the window leaves the other's link alone too.
    testsupport::CloseByTitleBar(window.get());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(GetTrackLibrary().IsOpen());
    // The other link still answers "L" after the window closed unlinked.
    EXPECT_EQ(GetTrackLibrary().EchoCommandA("L"), "L");
}

// Each round opens the window twice and closes it with Escape. shown() counts only visible
// windows, because a window closed in the earlier round may still be waiting for its deletion.
TEST_F(RealTimeWindowTest, OpenedAgainAfterClosingItIsANewWindowThatClosesToo)
{
    WindowOpener open;
    InstallRealTimeWindow([&](const QString& key, WindowOpener opener) {
        if (key == QStringLiteral("mnuRealTime")) open = std::move(opener);
    }, host);
    ASSERT_TRUE(open);
    QWidget owner;
    owner.show();
    const auto shown = [&] {
        QList<frmReal*> windows;
        for (frmReal* w : owner.findChildren<frmReal*>())
            if (w->isVisible()) windows << w;
        return windows;
    };
    for (int round = 0; round < 2; ++round) {
        // The window closed last round may still wait for its deletion.
        open(&owner);
        // The second open must bring the same window forward rather than make another one.
        open(&owner);  // while it is open the same window comes forward
        ASSERT_EQ(shown().size(), 1) << round;
        frmReal* window = shown().front();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("RealTime Tracking")) << round;
        host.calls.clear();
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(shown().isEmpty()) << round;
        EXPECT_EQ(host.calls, GiveBackCalls()) << round;
    }
    // After the deferred deletions run, no window remains under the owner, so each closed one was
    // deleted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(owner.findChildren<frmReal*>().isEmpty());
}

// Disconnect ends the link and returns to the disconnected state. A later close must send nothing
// more to the unit.
TEST_F(RealTimeWindowTest, DisconnectEndsTheLinkAndClosingWithoutOneSendsNothing)
{
    StartUnit(WithFixes({kFixA}));
    auto window = OpenWindow();
    Button(window.get(), "cmdConnect")->click();
    Button(window.get(), "cmdClose")->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Connection Closed"));
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
    EXPECT_EQ(Enabled(window.get()), QStringLiteral("1000110"));
    const QStringList heard = Heard();
    window->close();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Connection Closed"));
    EXPECT_EQ(Heard(), heard);
    // The "Z" heard comes from the connect sequence itself.
    EXPECT_EQ(heard, QStringList({"L", "?", "Z"}));  // Disconnect sends no "Z" of its own
}

// The routing dialog runs modally, so the check that closes it is scheduled before each click and
// runs inside the dialog's event loop. It counts the dialog, checks its title and rejects it.
// Route must open the dialog both unlinked and linked.
TEST_F(RealTimeWindowTest, RouteOpensTheMapsRouteDialogLinkedOrNot)
{
    auto window = OpenWindow();
    int opened = 0;
    auto closeDialog = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++opened;
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Korvin Tracker Lite Routing"));
                dialog->reject();
            }
        });
    };
    closeDialog();
    Button(window.get(), "cmdRoute")->click();
    StartUnit(WithFixes({kFixA}));
    Button(window.get(), "cmdConnect")->click();
    closeDialog();
    Button(window.get(), "cmdRoute")->click();
    EXPECT_EQ(opened, 2);
}

// Gets one real fix and pauses the loop, then fixes the title and light so the image does not
// depend on timing.
TEST_F(RealTimeWindowTest, Screenshot)
{
    StartUnit(WithFixes({kFixA}));
    auto window = OpenWindow();
    Button(window.get(), "cmdConnect")->click();
    Button(window.get(), "cmdPlot")->click();
    ASSERT_TRUE(WaitFor([&] { return window->LightShown() == 0; }));
    Button(window.get(), "cmdPause")->click();
    WaitFor([&] { return !window->Tracking().Looping(); });
    window->SetTitle(QStringLiteral("Plotted Location... 12:34:56"));
    window->ShowLight(0);
    // The panel beside the map of the demo town with the unit on it.
    QWidget frame;
    frame.resize(760, 420);
    host.map.setParent(&frame);
    host.map.setGeometry(0, 0, 760, 420);
    // Loads the map data kept with the tests and centres the map on the unit's last fix.
    host.map.SetDataFolder1(QStringLiteral(ORV_SOURCE_DIR "/tests/platform/streetmap/data"));
    host.map.LoadNow();
    host.map.CenterOn(gdRealTimeLongitude, gdRealTimeLatitude);
    host.map.SetZoomLevel(11);
    frame.show();
    QApplication::processEvents();
    QPixmap picture(frame.size());
    frame.render(&picture);
    QPainter painter(&picture);
    // The panel where the program puts it: the map's bottom-right corner.
    const QPixmap panel = window->grab();
    // The panel is drawn at the map's bottom-right corner with an 8-pixel margin and a 22-pixel
    // title strip above it. For example, on the 420-pixel frame the top is 420 - 8 - panel height
    // - 22.
    const int top = frame.height() - 8 - panel.height() - 22;
    const int left = frame.width() - 8 - panel.width();
    // A grey rectangle covers the panel and its title strip. The title text is drawn in the strip,
    // and the panel's picture goes below it.
    painter.fillRect(QRect(QPoint(left, top), panel.size() + QSize(0, 22)), QColor(220, 220, 220));
    painter.drawText(QRect(left + 6, top, panel.width(), 22), Qt::AlignVCenter, window->windowTitle());
    painter.drawPixmap(left, top + 22, panel);
    painter.end();
    // The map is detached before the frame is destroyed, so it is not deleted with the frame.
    host.map.setParent(nullptr);  // the map belongs to the fixture, not the frame
    EXPECT_TRUE(testsupport::SaveScreenshot(picture, QStringLiteral("realtime.png")));
}

}  // namespace
