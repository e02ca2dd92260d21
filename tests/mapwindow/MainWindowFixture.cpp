/*
 * Implements the main-window fixture and the scripted start-up prompt. SetUp resets the globals,
 * installs the recording help panel, builds a schema database in the temporary workspace and
 * writes the settings the start-up reads. TearDown undoes this: it unregisters the help panel,
 * drops the database handles, closes the log and resets the globals again.
 * ScriptedPrompt::WaitForButton consumes one script entry per wait and sets the login globals that
 * the start-up sequence reads. The settings helpers go through the ini functions, which return an
 * empty string on success and an error text otherwise.
 */
#include "MainWindowFixture.h"

#include <QDir>
#include <QFile>

namespace mainwindowtest {

// Each call consumes at most the front entry. An empty script or a Cancel entry sets both the exit
// and done flags. A user entry fills the login user global and the password box, and sets only the
// OK flag.
void ScriptedPrompt::WaitForButton()
{
    if (Script.empty()) {
        // A test that runs out of script cancels rather than hang.
        Events << "ScriptEnded";
        gbLoginExit = true;
        gbLoginDone = true;
        return;
    }
    const Entry entry = Script.front();
    Script.pop_front();
    if (entry.Cancel) {
        gbLoginExit = true;
        gbLoginDone = true;
        return;
    }
    gsLoginUser = entry.User;
    // The password goes into the box recorder, so the start-up reads it back through TypedPassword
    // as if it had been typed.
    m_boxes.Password = entry.Password;
    gbLoginOK = true;
}

void MainWindowTest::SetUp()
{
    // Globals are reset first so values left by an earlier test cannot leak into this one.
    ResetGlobals();
    // From here on, every help step the code under test calls is appended to Help.Calls.
    SetHelpSteps(&Help);
    DbPath = Ws.File(QStringLiteral("tracking.mdb"));
    QString error;
    // A failed ASSERT in SetUp stops the test before its body runs. The schema builder's error
    // text is streamed into the failure message.
    ASSERT_TRUE(testsupport::MakeSchemaDatabase(DbPath, &error)) << error.toStdString();
    MapFolder = Ws.File(QStringLiteral("map"));
    QDir().mkpath(MapFolder);
    // Written last, so the database file and map folder that the settings name already exist.
    WriteSettings();
}

void MainWindowTest::TearDown()
{
    // Unregistered first because Help is a fixture member and is destroyed with the fixture.
    SetHelpSteps(nullptr);
    // The shared database handle is dropped. Then the DAO closes its connection before its own
    // pointer is released.
    goDatabase.reset();
    if (goDAO) goDAO->DB_Close();
    goDAO.reset();
    CloseLogFile();
    ResetGlobals();
}

void MainWindowTest::WriteSettings()
{
    Put("PRIMARY", "Field1", Ws.Path() + "/");
    Put("PRIMARY", "Field2", "tracking.mdb");
    Put("PRIMARY", "FieldPSP", Ws.Path() + "/");
    Put("GPS", "data1", MapFolder);
    Put("GPS", "data2", "");
    Put("GPS", "data3", "");
    Put("GPS", "states", "");
    for (const char* key : {"ShowAirports", "ShowLakesRivers", "ShowSmallCities", "ShowCounties", "ShowLandmarks",
                            "ShowMajorHighways", "ShowLongLatGrid"})
        Put("GPS", key, "True");
}

void MainWindowTest::Put(const QString& section, const QString& key, const QString& value)
{
    // PutOneIniKey returns an empty string on success. A fatal assertion inside a void helper only
    // returns from the helper, so the calling test goes on running.
    ASSERT_EQ(PutOneIniKey(section, key, value), QString());
}

QString MainWindowTest::Get(const QString& section, const QString& key)
{
    QString value;
    // The error text returned by GetOneIniKey is discarded here; use Has to check whether a key is
    // present.
    GetOneIniKey(section, key, value);
    return value;
}

bool MainWindowTest::Has(const QString& section, const QString& key)
{
    QString value;
    // Presence is judged by an empty error text, not by the value. A key stored as empty, such as
    // data2, therefore counts as present.
    return GetOneIniKey(section, key, value).isEmpty();
}

QString MainWindowTest::LogText()
{
    // Closed first so that buffered log writes reach the file before it is read. An unreadable
    // file yields an empty string.
    CloseLogFile();
    QFile f(LogFilePath());
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

std::unique_ptr<Primary> MainWindowTest::MakeWindow()
{
    auto window = std::make_unique<Primary>();
    // A fixed size gives every test the same window geometry.
    window->resize(900, 600);
    return window;
}

void MainWindowTest::RecordOpener(Primary& window, const QString& key)
{
    // The opener ignores its parent widget and appends the key, so tests can assert which windows
    // opened and in what order. The lambda captures this, so the fixture must outlive the window.
    window.SetWindowOpener(key, [this, key](QWidget*) { Opened << key; });
}

}  // namespace mainwindowtest
