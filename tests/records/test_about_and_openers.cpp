// The About text and window, and the openers handed to the main window.
#include "records_fixture.h"

#include "records/RecordsWindows.h"
#include "records/frmAbout.h"

#include <QFile>
#include <map>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
const QChar kCr(13);
}

TEST(AboutText, NameVersionDateAndCredits)
{
    testsupport::TempWorkspace ws;
    ASSERT_TRUE(ws.WriteFile("orvane", "program"));
    const QString text = FillAppInfo(2, 1, 0, ws.Path() + "/");
    const QStringList lines = text.split(kCr);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Korvin Tracker Lite Version 2.1.0");  // revision 0 is shown
    EXPECT_FALSE(lines[2].isEmpty());                          // the program file's date
    EXPECT_EQ(lines[3], "");
    EXPECT_TRUE(text.contains(QString::fromUtf8("Map data \u00A9 OpenStreetMap contributors") + kCr));
    EXPECT_TRUE(text.endsWith(kCr));
    EXPECT_FALSE(text.contains('\n'));
}

TEST(AboutText, NoProgramFileMeansNoDateLine)
{
    testsupport::TempWorkspace ws;
    ASSERT_TRUE(ws.WriteFile("orvane", "program"));
    // A folder written without its closing separator misses the file too.
    for (const QString& folder : {ws.Path() + "/missing/", ws.Path()}) {
        const QStringList lines = FillAppInfo(1, 0, 3, folder).split(kCr);
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[1], "Korvin Tracker Lite Version 1.0.3");
        EXPECT_EQ(lines[2], "Vehicle tracking with GPS tracker units.") << folder.toStdString();
    }
}

TEST(AboutWindow, MapButtonAsksTheHost)
{
    FakeRecordsHost host;
    gsSystemPath.clear();
    frmAbout w(host);
    w.show();
    EXPECT_EQ(w.windowTitle(), "About Box");
    EXPECT_TRUE(w.AppInfo().startsWith(QString(kCr) + "Korvin Tracker Lite Version "));
    EXPECT_FALSE(w.findChild<QLabel*>("lblAppInfo")->text().contains(kCr));
    w.findChild<QPushButton*>("Command1")->click();
    EXPECT_EQ(host.calls, QStringList{"ShowMapAbout"});
    EXPECT_TRUE(SaveScreenshot(&w, "about.png"));
    w.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_FALSE(w.isVisible());
}

// Enter on the focused Map button is its click and closes nothing (OK is no
// default button); Escape is OK, the window's Close.
TEST(AboutWindow, EnterIsTheFocusedButtonsAndEscapeIsOk)
{
    FakeRecordsHost host;
    frmAbout w(host);
    w.show();
    auto* map = w.findChild<QPushButton*>("Command1");
    map->setFocus();
    QTest::keyClick(map, Qt::Key_Return);
    EXPECT_EQ(host.calls, QStringList{"ShowMapAbout"});
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(map, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(RecordsDbTest, OneOpenerPerCommand)
{
    std::map<QString, WindowOpener> openers;
    InstallRecordsWindows([&](const QString& command, WindowOpener opener) { openers[command] = std::move(opener); },
                          host);
    QStringList names;
    for (const auto& [name, opener] : openers) {
        names << name;
        EXPECT_TRUE(opener) << name.toStdString();
    }
    EXPECT_EQ(names, (QStringList{"mnuAbout", "mnuChangePassword", "mnuChangeUserName",
                                  "mnuDatabaseCompactAndRepair", "mnuDatabasePurge", "mnuView"}));
    // The user commands name the logged-in user; without one nothing opens.
    MsgBoxRecorder boxes;
    glUserID = -1;
    gsUserName = "nobody";
    openers["mnuChangePassword"](nullptr);
    EXPECT_EQ(gsChangeMode, "Password");
    EXPECT_EQ(gsEditUserName, "nobody");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Failed to identify theCurrent User");
}
