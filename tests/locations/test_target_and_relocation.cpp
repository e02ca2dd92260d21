// The Area Deviation window and the map-data relocation, in temporary folders.
#include "locations/MapDataRelocation.h"
#include "locations/TargetAreaSetting.h"
#include "locations/frmRelocateMapData.h"
#include "locations/frmTarget.h"
#include "platform/db/FileSync.h"
#include "platform/ini/IniDocument.h"
#include "test_locations_fixture.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using locationstest::LocationsTest;

namespace {

// Reads a key from the GPS section of the settings. The value starts empty before GetOneIniKey
// fills it.
QString IniValue(const QString& key)
{
    QString value;
    GetOneIniKey(QStringLiteral("GPS"), key, value);
    return value;
}

TEST_F(LocationsTest, AreaDeviationShowsTheValueInForceAndStoresAClick)
{
    // Each value in force opens with its row current and selected. 0.0008 is not on the list, so
    // no row is current and nothing is selected.
    const struct { double inForce; int row; } opening[] = {{0.002, 8}, {0.0007, 2}, {0.0035, 11}, {0.0008, -1}};
    for (const auto& c : opening) {
        gdTargetAreaDeviation = c.inForce;
        frmTarget window;
        EXPECT_EQ(window.List()->currentRow(), c.row) << c.inForce;
        EXPECT_EQ(window.List()->selectedItems().size(), c.row < 0 ? 0 : 1);
    }
    // A click stores the entry's degrees as four-decimal text in the settings and in the global.
    const struct { int row; const char* written; double value; } picks[] = {{11, "0.0035", 0.0035}, {8, "0.0020", 0.002}};
    for (const auto& p : picks) {
        frmTarget window;
        QListWidgetItem* item = window.List()->item(p.row);
        window.List()->setCurrentItem(item);
        emit window.List()->itemClicked(item);
        EXPECT_EQ(IniValue(QStringLiteral("GPSTargetAreaDeviation")), QString::fromLatin1(p.written));
        EXPECT_DOUBLE_EQ(gdTargetAreaDeviation, p.value);
    }
    // The entry text alone gives the degrees. "<= 42 feet" is row 2, the row of 0.0007 above.
    EXPECT_EQ(TargetDegreesForEntry(QStringLiteral("<= 42 feet")), QStringLiteral("0.0007"));
}

// The keyboard picks an entry as the mouse does: the setting follows what
// the list shows.
TEST_F(LocationsTest, AreaDeviationFollowsTheKeyboard)
{
    // From 0.0007 on row 2: Down goes to row 3, Up to row 1, End to the last row (11) and Home to
    // row 0. Each move stores its entry.
    const struct { Qt::Key key; int row; const char* written; double value; } keys[] = {
        {Qt::Key_Down, 3, "0.0009", 0.0009}, {Qt::Key_Up, 1, "0.0005", 0.0005},
        {Qt::Key_End, 11, "0.0035", 0.0035}, {Qt::Key_Home, 0, "0.0002", 0.0002},
    };
    for (const auto& k : keys) {
        // The global is reset on each pass, because the previous pass stored a new value.
        gdTargetAreaDeviation = 0.0007;
        frmTarget window;
        window.show();
        QTest::keyClick(window.List(), k.key);
        EXPECT_EQ(window.List()->currentRow(), k.row) << k.key;
        EXPECT_EQ(IniValue(QStringLiteral("GPSTargetAreaDeviation")), QString::fromLatin1(k.written)) << k.key;
        EXPECT_DOUBLE_EQ(gdTargetAreaDeviation, k.value) << k.key;
    }
    // Tab and the modifiers choose nothing.
    gdTargetAreaDeviation = 0.0007;
    // The settings are reset too, so the check below shows that none of these keys wrote anything.
    ASSERT_EQ(PutOneIniKey(QStringLiteral("GPS"), QStringLiteral("GPSTargetAreaDeviation"), QStringLiteral("0.0007")),
              QString());
    frmTarget window;
    window.show();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt})
        QTest::keyClick(window.List(), key);
    EXPECT_EQ(IniValue(QStringLiteral("GPSTargetAreaDeviation")), QStringLiteral("0.0007"));
    // The current row stays on row 2, the row of the value in force.
    EXPECT_EQ(window.List()->currentRow(), 2);
}

// The first mouse press on an entry stores it; so does the user's selecting
// the entry the focus made current when the value in force is off the scale
// (nothing selected): Space, Ctrl+Space, Home, a click on it. The focus
// itself stores nothing.
TEST_F(LocationsTest, AreaDeviationStoresTheFirstClickAndTheCurrentEntryTheUserSelects)
{
    // 0.0008 is off the scale, so focus makes row 0 current without selecting it. Each way of
    // selecting must then store that entry. The mouse press case starts from 0.0007 and clicks row
    // 11.
    const struct {
        const char* way;
        double inForce;
        std::function<void(QListWidget*)> act;
        int row;
    } cases[] = {
        {"a mouse press", 0.0007,
         [](QListWidget* list) {
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(11)).center());
         },
         11},
        {"Space", 0.0008, [](QListWidget* list) { QTest::keyClick(list, Qt::Key_Space); }, 0},
        {"Ctrl+Space", 0.0008, [](QListWidget* list) { QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier); }, 0},
        {"Home", 0.0008, [](QListWidget* list) { QTest::keyClick(list, Qt::Key_Home); }, 0},
        {"a click on it", 0.0008,
         [](QListWidget* list) {
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
         },
         0},
    };
    for (const auto& c : cases) {
        gdTargetAreaDeviation = c.inForce;
        // The stored text is written first, so the check after focusing can compare against it.
        const QString stored = QString::number(c.inForce, 'f', 4);
        ASSERT_EQ(PutOneIniKey(QStringLiteral("GPS"), QStringLiteral("GPSTargetAreaDeviation"), stored), QString());
        frmTarget window;
        window.show();
        // Waiting for exposure gives the items real rectangles, so the mouse clicks land on them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.List()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(IniValue(QStringLiteral("GPSTargetAreaDeviation")), stored) << c.way << ": the focus stores nothing";
        c.act(window.List());
        const QString entry = window.List()->item(c.row)->text();
        // The stored value must equal the degrees of the entry now current.
        EXPECT_EQ(IniValue(QStringLiteral("GPSTargetAreaDeviation")), TargetDegreesForEntry(entry)) << c.way;
        ASSERT_EQ(window.List()->selectedItems().size(), 1) << c.way;
        EXPECT_EQ(window.List()->currentRow(), c.row) << c.way;
    }
}

TEST_F(LocationsTest, AreaDeviationReportsAFailedWriteAndKeepsTheValueInForce)
{
    ASSERT_EQ(PutOneIniKey(QStringLiteral("GPS"), QStringLiteral("GPSTargetAreaDeviation"), QStringLiteral("0.0007")), QString());
    SetGlobalsBySystemInfo();
    // A settings file that cannot be written (a folder in its place: also
    // refused to the superuser).
    const QString ini = ResolveIniPath(QString());
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkpath(ini));
    frmTarget window;
    QListWidgetItem* item = window.List()->item(11);
    window.List()->setCurrentItem(item);
    emit window.List()->itemClicked(item);
    // The failure is reported in a message box; the global and the current row stay at 0.0007 and
    // row 2.
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_TRUE(boxes.shown.back().prompt.startsWith(QStringLiteral("The setting could not be stored: ")));
    EXPECT_DOUBLE_EQ(gdTargetAreaDeviation, 0.0007);
    EXPECT_EQ(window.List()->currentRow(), 2);
}

// Four source folders are made under maps/ (data3 empty), and the GPS keys point at them. The
// destination is the bigdisk folder.
class RelocationTest : public LocationsTest {
protected:
    void SetUp() override
    {
        LocationsTest::SetUp();
        source = ws.Path() + QStringLiteral("/maps/");
        place = ws.Path() + QStringLiteral("/bigdisk");
        QDir().mkpath(place);
        const char* folders[] = {"data1", "data2", "data3", "states"};
        // The keys share the folder names. The copies appear under capitalised Data1 to Data3,
        // while states keeps its case.
        const char* keys[] = {"data1", "data2", "data3", "states"};
        for (int i = 0; i < 4; ++i) {
            QDir().mkpath(source + folders[i]);
            ASSERT_EQ(PutOneIniKey(QStringLiteral("GPS"), QString::fromLatin1(keys[i]), source + folders[i]), QString());
        }
        for (int i = 0; i < 3; ++i) MakeFile(source + "data1/part" + QString::number(i) + ".osm.pbf", 1000 + i);
        MakeFile(source + "data2/extra.osm", 50);
        MakeFile(source + "states/states.osm", 70);
    }
    // Writes the given number of bytes, then reopens the file to give it a fixed modification
    // time. setFileTime needs an open file, and the fixed time lets a copy be checked against it.
    void MakeFile(const QString& path, int bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'm'));
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC), QFileDevice::FileModificationTime));
    }
    // A fixed free-space answer, so the space check does not depend on the real disk.
    static cMapDataRelocation::FreeSpaceFunction Free(long long bytes)
    {
        return [bytes](const QString&) { return bytes; };
    }
    QString source;
    QString place;
};

// The space threshold is strict: 580000000 bytes free is refused and 580000001 is accepted.
TEST_F(RelocationTest, FreeSpaceMustExceedTheThreshold)
{
    EXPECT_FALSE(cMapDataRelocation(Free(580000000)).EnoughSpace(place));
    EXPECT_TRUE(cMapDataRelocation(Free(580000001)).EnoughSpace(place));
    frmRelocateMapData window(nullptr, Free(580000000));
    // The window refuses with a Warning box and makes no XJD folder.
    EXPECT_FALSE(window.CopyFiles2(place));
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Warning"));
    EXPECT_FALSE(QDir(place + "/XJD").exists());
}

TEST_F(RelocationTest, CopiesTheTreeKeepsTimesAndPointsTheKeysAtIt)
{
    // A second run over the copies of the first must also succeed and leave the Copy button
    // enabled.
    for (int run = 0; run < 2; ++run) {
        frmRelocateMapData window(nullptr, Free(1LL << 40));
        ASSERT_TRUE(window.CopyFiles2(place)) << run;
        EXPECT_TRUE(window.findChild<QPushButton*>("cmdCopy")->isEnabled());
    }
    const QString xjd = place + QStringLiteral("/XJD/");
    for (const char* file : {"Data1/part0.osm.pbf", "Data1/part2.osm.pbf", "Data2/extra.osm", "states/states.osm"}) {
        const QFileInfo copy(xjd + file);
        ASSERT_TRUE(copy.exists()) << file;
        EXPECT_EQ(copy.lastModified().toUTC(), QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC)) << file;
    }
    // The empty data3 source still gets its folder, and no ".part" temporaries are left behind.
    EXPECT_TRUE(QDir(xjd + "Data3").exists());
    EXPECT_TRUE(QDir(xjd + "Data3").entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(xjd + "Data1").entryList({"*.part"}, QDir::Files).isEmpty());
    EXPECT_EQ(IniValue("data1"), xjd + "Data1");
    EXPECT_EQ(IniValue("data3"), xjd + "Data3");
    EXPECT_EQ(IniValue("states"), xjd + "states");
    // After two runs there is still exactly one SystemInfo row with Field1 '2'. Its ID is 2 and it
    // holds the destination with a trailing slash.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SystemInfo WHERE Field1 = '2'").toInt(), 1);
    EXPECT_EQ(Value("SELECT SystemInfoID FROM SystemInfo WHERE Field1 = '2'").toInt(), 2);
    EXPECT_EQ(Value("SELECT Field2 FROM SystemInfo WHERE Field1 = '2'").toString(), place + "/");
    // The copies can be relocated again, from the new place onwards.
    const QString second = ws.Path() + QStringLiteral("/otherdisk");
    QDir().mkpath(second);
    frmRelocateMapData window(nullptr, Free(1LL << 40));
    ASSERT_TRUE(window.CopyFiles2(second));
    EXPECT_TRUE(QFileInfo::exists(second + "/XJD/Data2/extra.osm"));
}

TEST_F(RelocationTest, FailuresChangeNothingAndLeaveTheWindowReady)
{
    const QString before = IniValue("data1");
    // A key without its folder word.
    ASSERT_EQ(PutOneIniKey(QStringLiteral("GPS"), QStringLiteral("data2"), ws.Path() + QStringLiteral("/elsewhere")), QString());
    {
        frmRelocateMapData window(nullptr, Free(1LL << 40));
        EXPECT_FALSE(window.CopyFiles2(place));
        EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("Failed to locate data2 in the INI file!"));
        EXPECT_TRUE(window.findChild<QPushButton*>("cmdCopy")->isEnabled());
        EXPECT_TRUE(window.findChild<QPushButton*>("Command8")->isEnabled());
    }
    ASSERT_EQ(PutOneIniKey(QStringLiteral("GPS"), QStringLiteral("data2"), source + QStringLiteral("data2")), QString());
    // A file that cannot be copied (its place is taken by a folder): nothing
    // of the run stays.
    for (const char* blocked : {"/XJD/Data2/extra.osm.part", "/XJD/Data2/extra.osm"}) {
        ASSERT_TRUE(QDir().mkpath(place + blocked));
        frmRelocateMapData window(nullptr, Free(1LL << 40));
        EXPECT_FALSE(window.CopyFiles2(place)) << blocked;
        EXPECT_TRUE(boxes.shown.back().prompt.contains(QStringLiteral("extra.osm"))) << blocked;
        EXPECT_TRUE(QDir(place + "/XJD/Data1").entryList(QDir::Files).isEmpty()) << blocked;
        EXPECT_TRUE(window.findChild<QPushButton*>("cmdCopy")->isEnabled());
        // The blocking folder is removed before the next case.
        QDir(place + blocked).removeRecursively();
    }
    // A missing source folder.
    QDir(source + "data3").removeRecursively();
    {
        frmRelocateMapData window(nullptr, Free(1LL << 40));
        EXPECT_FALSE(window.CopyFiles2(place));
        EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("Failed to locate files!"));
        EXPECT_TRUE(window.findChild<QPushButton*>("cmdCopy")->isEnabled());
    }
    // None of the failures above changed the keys or added the database row.
    EXPECT_EQ(IniValue("data1"), before);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SystemInfo WHERE Field1 = '2'").toInt(), 0);
}

// Every copy's bytes, its new name and the folders made for it reach the
// disk before the settings name them.
TEST_F(RelocationTest, CopiesAndTheirFoldersAreSyncedBeforeTheSettingsChange)
{
    QStringList steps;
    // Each sync and rename step is logged with its cleaned path.
    filesync::gStepObserver = [&](const QString& step, const QString& path) {
        steps << step + QLatin1Char(' ') + QDir::cleanPath(path);
    };
    // The replace hook marks the point where the settings file is replaced.
    IniDocument::SetReplaceHook([&](const QString&) { steps << QStringLiteral("settings"); });
    frmRelocateMapData window(nullptr, Free(1LL << 40));
    const bool ok = window.CopyFiles2(place);
    filesync::gStepObserver = nullptr;
    IniDocument::SetReplaceHook(nullptr);
    ASSERT_TRUE(ok);
    const qsizetype settings = steps.indexOf(QStringLiteral("settings"));
    ASSERT_GE(settings, 0);
    const QString xjd = place + QStringLiteral("/XJD");
    for (const char* file : {"Data1/part0.osm.pbf", "Data1/part2.osm.pbf", "Data2/extra.osm", "states/states.osm"}) {
        SCOPED_TRACE(file);
        const QString finalName = xjd + QLatin1Char('/') + QLatin1String(file);
        // Each file is synced under its ".part" name, renamed to its final name, and both happen
        // before the settings change.
        const qsizetype synced = steps.indexOf(QStringLiteral("sync-file ") + finalName + QStringLiteral(".part"));
        const qsizetype renamed = steps.indexOf(QStringLiteral("rename ") + finalName);
        ASSERT_GE(synced, 0);
        EXPECT_LT(synced, renamed);
        EXPECT_LT(renamed, settings);
    }
    for (const QString& folder : {xjd + "/Data1", xjd + "/Data2", xjd + "/Data3", xjd + "/states", xjd}) {
        // lastIndexOf checks the last sync of each folder, XJD included, still comes before the
        // settings change.
        const qsizetype synced = steps.lastIndexOf(QStringLiteral("sync-folder ") + folder);
        EXPECT_GE(synced, 0) << folder.toStdString();
        EXPECT_LT(synced, settings) << folder.toStdString();
    }
}

// Every folder the run makes is a new name in its parent: each parent is
// synced once that name is in it, before the settings name the copies;
// also the places above the destination that the run has to make.
TEST_F(RelocationTest, TheFoldersMadeAreSyncedIntoTheirParentsBeforeTheSettingsChange)
{
    // In the second case newdisk and maps do not exist yet, so the run has to make them and sync
    // each into its parent.
    const QString root = QDir::cleanPath(ws.Path());
    const struct {
        const char* label;
        QString place;
        std::vector<std::pair<QString, QString>> made;  // parent, the name it gains
    } cases[] = {
        {"existing place", root + "/bigdisk", {{root + "/bigdisk", "XJD"}}},
        {"new place", root + "/newdisk/maps", {{root, "newdisk"}, {root + "/newdisk", "maps"}, {root + "/newdisk/maps", "XJD"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A folder's subfolders when it was last synced before the settings changed.
        QHash<QString, QStringList> synced;
        bool settingsWritten = false;
        filesync::gStepObserver = [&](const QString& step, const QString& path) {
            // Later syncs overwrite earlier ones, so the hash keeps each folder's subfolders at
            // its last sync before the settings change.
            if (step == QLatin1String("sync-folder") && !settingsWritten)
                synced[QDir::cleanPath(path)] = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        };
        IniDocument::SetReplaceHook([&](const QString&) { settingsWritten = true; });
        frmRelocateMapData window(nullptr, Free(1LL << 40));
        const bool ok = window.CopyFiles2(c.place);
        filesync::gStepObserver = nullptr;
        IniDocument::SetReplaceHook(nullptr);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(settingsWritten);
        std::vector<std::pair<QString, QString>> made = c.made;
        // XJD's four subfolders are expected in XJD's last listing as well.
        for (const char* sub : {"Data1", "Data2", "Data3", "states"}) made.emplace_back(c.place + "/XJD", sub);
        for (const auto& [parent, name] : made)
            EXPECT_TRUE(synced.value(parent).contains(name)) << parent.toStdString() << " gains " << name.toStdString();
    }
}

// Whatever the outcome of the run, Move closes the window; the progress
// shows each step of the preparation.
TEST_F(RelocationTest, MoveClosesTheWindowAfterEveryOutcome)
{
    // Four outcomes: too little space, No at the question, a failure from a broken data2 key, and
    // a completed move.
    const struct {
        const char* outcome;
        long long free;
        int answer;
        bool breakKey;
        bool moved;
    } cases[] = {
        {"too little space", 580000000, vbYes, false, false},
        {"No", 1LL << 40, vbNo, false, false},
        {"a failure", 1LL << 40, vbYes, true, false},
        {"done", 1LL << 40, vbYes, false, true},
    };
    // The original data2 path is kept so each case can restore it or break it.
    const QString data2 = IniValue(QStringLiteral("data2"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        ASSERT_EQ(PutOneIniKey(QStringLiteral("GPS"), QStringLiteral("data2"),
                               c.breakKey ? ws.Path() + QStringLiteral("/elsewhere") : data2),
                  QString());
        // The answer is queued for the confirmation question.
        boxes.answers = {c.answer};
        frmRelocateMapData window(nullptr, Free(c.free));
        // The destination is added as a drive entry with a bracketed label and chosen as the last
        // combo item.
        window.AddPlace(place + QStringLiteral(" [DISK]"));
        auto* drives = window.findChild<QComboBox*>("moDrive");
        drives->setCurrentIndex(drives->count() - 1);
        QList<int> progress;
        QObject::connect(window.findChild<QProgressBar*>("prgBar1"), &QProgressBar::valueChanged,
                [&](int value) { progress << value; });
        window.show();
        window.findChild<QPushButton*>("cmdCopy")->click();
        // Whatever happened, the window is hidden after Move, and the copy exists only for the
        // completed move.
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(QFileInfo::exists(place + "/XJD/Data2/extra.osm"), c.moved);
        if (c.moved) {
            // A completed move reports progress 1 to 8 as its first eight values.
            EXPECT_EQ(progress.mid(0, 8), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
        }
    }
}

TEST_F(RelocationTest, AKillWhileTheKeysAreWrittenLeavesTheOldOrTheNewSetWhole)
{
    // Folders are made, sources read and files copied in the parent, so the child only records the
    // new location.
    const QString destination = cMapDataRelocation::DestinationFolder(place);
    const cMapDataRelocation relocation(Free(1LL << 40));
    std::vector<RelocationSource> sources;
    ASSERT_TRUE(relocation.CreateFolders(destination).ok);
    ASSERT_TRUE(relocation.ReadSources(destination, &sources).ok);
    ASSERT_TRUE(relocation.CopyFiles(sources, {}).ok);
    const QStringList keys{"data1", "data2", "data3", "states"};
    QStringList oldSet, newSet;
    IniKeyValues oldKeys;
    for (const QString& key : keys) {
        oldSet << IniValue(key);
        oldKeys.emplace_back(key, oldSet.back());
    }
    for (const RelocationSource& s : sources) newSet << s.target;
    const QString dbPath = ws.File("tracking.db");
    // The fixture's connection is closed while children open the database.
    goDatabase->Close();  // the child opens its own

    // The child dies as the settings file is about to be replaced for the
    // n-th time; past the last replacement it finishes.
    for (int killAt = 1; killAt <= 5; ++killAt) {
        SCOPED_TRACE(killAt);
        // Each pass restores the old keys and deletes the row, so every kill point starts from the
        // same state.
        ASSERT_EQ(PutIniKeys(QStringLiteral("GPS"), oldKeys), QString());
        {
            db::cDatabase database;
            ASSERT_TRUE(database.Open(dbPath, kDefaultDBPassword));
            ASSERT_TRUE(database.Execute(QStringLiteral("DELETE FROM SystemInfo WHERE Field1 = '2'")));
        }
        const pid_t child = fork();
        if (child == 0) {
            int replacements = 0;
            // In the child, the hook counts replacements of the settings file and kills the
            // process at the chosen one.
            IniDocument::SetReplaceHook([&replacements, killAt](const QString&) {
                if (++replacements == killAt) ::raise(SIGKILL);
            });
            db::cDatabase database;
            // Exit status 2 means the database did not open, 3 means recording failed, and 0 means
            // it finished.
            if (!database.Open(dbPath, kDefaultDBPassword)) _exit(2);
            _exit(relocation.RecordNewLocation(database, destination, sources).ok ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // The child must either finish or die by SIGKILL; any other end fails the test.
        EXPECT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;

        QStringList now;
        for (const QString& key : keys) now << IniValue(key);
        // After any kill the four keys are all old or all new, never a mix.
        EXPECT_TRUE(now == oldSet || now == newSet) << now.join(QStringLiteral(", ")).toStdString();
        db::cDatabase database;
        ASSERT_TRUE(database.Open(dbPath, kDefaultDBPassword));
        const QVariant row = database.Scalar(QStringLiteral("SELECT Field2 FROM SystemInfo WHERE Field1 = '2'"));
        if (finished) {
            EXPECT_EQ(now, newSet);
        }
        // The settings never name the new copy before the database does.
        if (now == newSet) {
            EXPECT_EQ(row.toString(), destination);
        }
    }
    // The fixture's connection is reopened for teardown.
    goDatabase->Open(dbPath, kDefaultDBPassword);
}

TEST_F(RelocationTest, AFailedSettingsWriteTakesTheRowBack)
{
    const QString destination = cMapDataRelocation::DestinationFolder(place);
    const cMapDataRelocation relocation(Free(1LL << 40));
    std::vector<RelocationSource> sources;
    ASSERT_TRUE(relocation.ReadSources(destination, &sources).ok);
    const QString before = IniValue("data1");
    // An existing row with an old value, which a failed write must leave as it was.
    Exec(QStringLiteral("INSERT INTO SystemInfo (SystemInfoID, Field1, Field2) VALUES (7, '2', 'D:/old/')"));
    // A value with a line break cannot be written: nothing of it stays.
    sources[2].target += QStringLiteral("\nextra=1");
    const RelocationOutcome outcome = relocation.RecordNewLocation(*goDatabase, destination, sources);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("The map data settings could not be written: ")));
    EXPECT_EQ(IniValue("data1"), before);
    // The keys and the existing row both keep their earlier values.
    EXPECT_EQ(Value("SELECT Field2 FROM SystemInfo WHERE SystemInfoID = 7").toString(), QStringLiteral("D:/old/"));
    Exec(QStringLiteral("DELETE FROM SystemInfo WHERE SystemInfoID = 7"));
    // Without an existing row the failed write leaves no row behind.
    EXPECT_FALSE(relocation.RecordNewLocation(*goDatabase, destination, sources).ok);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SystemInfo WHERE Field1 = '2'").toInt(), 0);
}

// No at the confirmation question makes no XJD folder.
TEST_F(RelocationTest, NoAtTheQuestionChangesNothing)
{
    boxes.answers = {vbNo};
    frmRelocateMapData window(nullptr, Free(1LL << 40));
    EXPECT_FALSE(window.CopyFiles2(place));
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Are you certain you wish to do this?"));
    EXPECT_FALSE(QDir(place + "/XJD").exists());
}

// A drive label whose bracket is not closed is refused before anything is made.
TEST_F(RelocationTest, ABracketWithoutItsEndIsRefused)
{
    frmRelocateMapData window(nullptr, Free(1LL << 40));
    window.AddPlace(place + QStringLiteral(" [DISK1"));
    auto* drives = window.findChild<QComboBox*>("moDrive");
    drives->setCurrentIndex(drives->count() - 1);
    window.findChild<QPushButton*>("cmdCopy")->click();
    EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("Failed to properly identify path!"));
    EXPECT_FALSE(QDir(place + "/XJD").exists());
}

TEST_F(RelocationTest, Screenshots)
{
    // A deviation on the scale, so the list shows row 2 selected in the screenshot.
    gdTargetAreaDeviation = 0.0007;
    frmTarget target;
    target.resize(260, target.sizeHint().height());
    SaveScreenshot(&target, QStringLiteral("area-deviation.png"));
    frmRelocateMapData relocate(nullptr, Free(1LL << 40));
    auto* drives = relocate.findChild<QComboBox*>("moDrive");
    // The real drives are cleared, so the screenshot shows only the two sample places.
    drives->clear();
    relocate.AddPlace(QStringLiteral("/home/dispatch [Home]"));
    relocate.AddPlace(QStringLiteral("/media/dispatch/MAPS [MAPS]"));
    SaveScreenshot(&relocate, QStringLiteral("relocate-map-data.png"));
}

}  // namespace
