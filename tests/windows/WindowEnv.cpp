/*
 * Builds the small world each window-table row opens its window on: a temporary folder with a
 * schema database seeded with rows, report and data files, settings keys and the global paths and
 * login. It also installs handlers that record every message box and file dialog and answer them
 * from queues. The constructor installs the handlers and then builds; the destructor tears down
 * windows, connections, the log and globals in turn. CloseAll returns the environment to its built
 * state between openings. A separate read-only SQLite connection lets the harness dump every table
 * and notice commits made through the application's own connection.
 */
#include "tests/windows/WindowTable.h"

#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/db/cDAO.h"
#include "platform/db/cDatabase.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/ini/IniFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <sqlite3.h>

namespace windowtable {

namespace {

// Only the lowest three bits, which pick the button set, are compared, so flag bits above them do
// not change the answer: Yes/No sets get vbNo, OK/Cancel and Retry/Cancel get vbCancel, and any
// other set gets vbOK.
int SafeAnswer(int style)
{
    switch (style & 7) {
    case vbYesNo:
    case vbYesNoCancel:
        return vbNo;
    case vbOKCancel:
    case vbRetryCancel:
        return vbCancel;
    default:
        return vbOK;
    }
}

}  // namespace

Env::Env()
{
    ResetGlobals();
    // Each box is recorded before it is answered, so boxes also lists the ones that fell back to
    // the safe answer; queued answers are used first in, first out.
    SetMsgBoxHandler([this](const QString& prompt, int style, const QString& title) {
        boxes.push_back({prompt, style, title});
        if (answers.empty()) return SafeAnswer(style);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    });
    // Only the title is recorded; every dialog returns the same fileAnswer until a test changes
    // it.
    SetFileDialogHandler([this](FileDialogKind, const QString& title, const QString&, const QString&) {
        fileDialogs << title;
        return fileAnswer;
    });
    // Build runs after both handlers are in place, so any box or dialog raised while building goes
    // to them and not to a real dialog.
    Build();
}

Env::~Env()
{
    // Windows go first, while the database and globals they may use still exist; the handlers are
    // cleared last.
    CloseAll();
    if (m_reader) sqlite3_close(m_reader);
    goDatabase.reset();
    if (goDAO) goDAO->DB_Close();
    goDAO.reset();
    CloseLogFile();
    ResetGlobals();
    SetMsgBoxHandler({});
    SetFileDialogHandler({});
}

void Env::Build()
{
    // The trailing slash lets subfolder names be appended directly, both in the settings and in
    // the global paths below.
    const QString folder = m_ws.Path() + QStringLiteral("/");
    QString error;
    // The administrator without a password hash: no row logs in, and each
    // row's process is spared the hashing.
    if (!testsupport::MakeSchemaDatabase(DatabasePath(), &error, false)) {
        // On failure the error is kept and building stops, so Ok() reports false.
        m_error = error;
        return;
    }
    for (const char* sub : {"process", "unprocessed", "download", "map", "backup"}) QDir(folder).mkpath(sub);
    Put("PRIMARY", "Field1", folder);
    Put("PRIMARY", "Field2", "tracking.mdb");
    Put("PRIMARY", "FieldPSP", folder);
    Put("PRIMARY", "FieldFPP", folder + "process/");
    Put("PRIMARY", "FieldUPP", folder + "unprocessed/");
    Put("PRIMARY", "LastLoginUserName", "admin");
    Put("GPS", "data1", folder + "map");
    Put("GPS", "GPSTargetAreaDeviation", "0.0008");
    Put("Communication", "GPSDLComPort", "1");
    Put("Parameters", "MaxSpeed", "55");
    gsDBFolder = folder;
    gsDBName = QStringLiteral("tracking.mdb");
    gsDBPassword = kDefaultDBPassword;
    // With the default password P this gives ";UID=;PWD=P;".
    gsConnectString = QStringLiteral(";UID=;PWD=") + gsDBPassword + QLatin1Char(';');
    gsSystemPath = folder;
    gsProcessPath = folder + QStringLiteral("process/");
    gsUnprocessedPath = folder + QStringLiteral("unprocessed/");
    gsDownloadPath = folder + QStringLiteral("download/");
    gsLoginUser = gsUserName = QStringLiteral("admin");
    // User 1 matches the admin row inserted once the database is connected.
    glUserID = 1;
    gbAdministrator = true;
    goDAO = std::make_shared<cDAO>();
    if (!goDAO->DB_Connect(DatabasePath(), QStringLiteral("ws"), QStringLiteral("admin"), kDefaultDBPassword)) {
        m_error = QStringLiteral("cannot open the database");
        return;
    }
    // Exec writes through this same connection, so seeded rows are visible to the windows.
    goDatabase = goDAO->Db;
    Exec("INSERT INTO UserNames (UserID, UserName, Password, Administrator) VALUES (1, 'admin', 'none', 1)");

    // Twelve units and drivers (a record window offers its search from eleven
    // rows on), a track with points, pinpoints, a report catalogue and a
    // failed file.
    for (int i = 1; i <= 12; ++i) {
        // Padding gives "Driver 01" to "Driver 12"; vehicle i gets driver i and serial SN1001 to
        // SN1012.
        Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name, Address1, City, State, Zip) "
             "VALUES (?, ?, 'Main Street 1', 'Alderbrook', 'IL', '60601')",
             {i, QStringLiteral("Driver %1").arg(i, 2, 10, QChar('0'))});
        Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, DataCollectionRate, "
             "DriverNumber, VehicleDescription) VALUES (?, ?, ?, 0, ?, 'van')",
             {i, QStringLiteral("Van %1").arg(i, 2, 10, QChar('0')), QStringLiteral("SN%1").arg(1000 + i), i});
    }
    Exec("INSERT INTO DownloadTrackingTable (DownloadID, \"Date\", \"Time\", UserID, EmployeeID, VehicleID) "
         "VALUES (1, 20260105, 90000, 1, 1, 1)");
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
         "VALUES (1, 1, 1, 20260105)");
    // Thirteen points, one every five minutes from 08:00. For m = 35 the time is 80000 + 0 + 3500
    // = 83500 and the longitude is -89.965; for m = 60 they are 90000 and -89.94.
    for (int m = 0; m <= 60; m += 5)
        Exec("INSERT INTO GPSCoordinates (TrackID, DownloadID, Longitude, Latitude, RCVDate, RCVTime, Speed) "
             "VALUES (1, 1, ?, 40.0, 20260105, ?, 30)",
             {-90.0 + m / 1e3, 80000 + m / 60 * 10000 + m % 60 * 100});
    // Pinpoints in the test town of the street map's test data.
    const struct { const char* name; double lon, lat; } pins[] = {
        {"Depot", -89.5040, 38.5001}, {"Bakery", -89.5020, 38.5001}, {"School", -89.5060, 38.5010},
        {"Clinic", -89.5030, 38.5020}, {"Garage", -89.5050, 38.4990}, {"Library", -89.5010, 38.5015},
        {"Market", -89.5045, 38.5025}, {"Mill", -89.5070, 38.4985}, {"Park", -89.5000, 38.5030},
        {"Post Office", -89.5035, 38.4995}, {"Station", -89.5065, 38.5005}, {"Warehouse", -89.5015, 38.4980},
    };
    // The pre-increment numbers the pinpoints 1 to 12.
    int id = 0;
    for (const auto& p : pins)
        Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, City, State, ZipCode, Longitude, "
             "Latitude, Field2) VALUES (?, ?, 'Main Street 2', 'Alderbrook', 'IL', '60601', ?, ?, '3')",
             {++id, QString::fromLatin1(p.name), p.lon, p.lat});
    const struct { int id; const char* file; const char* name; } reports[] = {
        {1, "EmployeeDailyTravel.rpt", "GPS Daily Travel by Employee"},
        {2, "VehicleDailyTravel.rpt", "GPS Daily Travel by Vehicle"},
        {5, "EmpData.rpt", "Employee Data Sheet"},
    };
    for (const auto& r : reports) {
        Exec("INSERT INTO ReportsAvailable (ReportID, ReportFile, ReportName) VALUES (?, ?, ?)",
             {r.id, QString::fromLatin1(r.file), QString::fromLatin1(r.name)});
        // Each catalogued report also gets a file of that name in the folder.
        m_ws.WriteFile(QString::fromLatin1(r.file), "{}");
    }
    // The failure row names the same file that is written into the unprocessed folder below.
    Exec("INSERT INTO FileProcessingFailures (FileName, SerialNumber, DDate, DTime, FailureDescription) "
         "VALUES ('DEMO0002.GPS', 'SN1002', 20260105, 93000, 'Employee not found')");
    m_ws.WriteFile(QStringLiteral("unprocessed/DEMO0002.GPS"), "header\r\n");
    m_ws.WriteFile(QStringLiteral("process/DEMO0001.FP"), "header\r\n");
    m_ws.WriteFile(QStringLiteral("process/DEMO0003.FP"), "header\r\n");

    // Snapshot of the settings files once all keys are written; CloseAll restores from it.
    const QDir dir(m_ws.Path());
    for (const QString& name : dir.entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files))
        m_settingsAsMade.emplace_back(name, m_ws.ReadFile(name));
    // The reader opens only after seeding, read-only, so it never writes to the database itself.
    if (sqlite3_open_v2(DatabasePath().toUtf8().constData(), &m_reader, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        m_error = QStringLiteral("cannot read the database");
    // Records the baseline version, so the first later call reports only writes made after
    // building.
    DatabaseTouched();
}

// Each failed statement adds its SQL and error text as one line of m_error; without a database the
// error text is empty.
void Env::Exec(const QString& sql, const QVariantList& params)
{
    if (!goDatabase || !goDatabase->Execute(sql, params))
        m_error += sql + QStringLiteral(": ") + (goDatabase ? goDatabase->LastErrorText() : QString()) + "\n";
}

void Env::Put(const QString& section, const QString& key, const QString& value)
{
    const QString error = PutOneIniKey(section, key, value);
    if (!error.isEmpty()) m_error += error + "\n";
}

// Returns whatever GetOneIniKey puts into value, or an empty string if it leaves it untouched.
QString Env::Setting(const QString& section, const QString& key) const
{
    QString value;
    GetOneIniKey(section, key, value);
    return value;
}

// QPointer turns to null when a window is deleted elsewhere, so CloseAll skips it.
void Env::AddWindow(QWidget* window) { m_windows.emplace_back(window); }

void Env::CloseAll()
{
    // Deleted in reverse order of adding, the newest window first.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        if (*it) {
            (*it)->hide();
            delete it->data();
        }
    m_windows.clear();
    // Lets pending events, such as deferred deletions, run before the kept objects are released.
    QApplication::processEvents();
    // What was kept last goes first: it may lean on what was kept before it.
    while (!m_kept.empty()) m_kept.pop_back();
    const QDir dir(m_ws.Path());
    // Every settings file is removed, including any a test created, then the snapshot is written
    // back.
    for (const QString& name : dir.entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files))
        QFile::remove(dir.filePath(name));
    for (const auto& [name, bytes] : m_settingsAsMade) m_ws.WriteFile(name, bytes);
    boxes.clear();
    answers.clear();
    fileDialogs.clear();
    fileAnswer.clear();
}

void ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    // A window that does not become active only logs a warning; the test goes on.
    if (!QTest::qWaitForWindowActive(window)) qWarning("the window did not become active");
    QApplication::processEvents();
}

void Press(QWidget& window, const char* button)
{
    // A missing button is silently skipped.
    if (auto* b = Child<QAbstractButton>(window, button)) {
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
}

std::string ButtonsEnabled(QWidget& window, std::initializer_list<const char*> names, bool enabled)
{
    std::string wrong;
    for (const char* name : names) {
        auto* b = Child<QWidget>(window, name);
        // A missing button counts as wrong. With names {a, b}, b disabled and enabled true, the
        // result is "b is not enabled".
        if (!b || b->isEnabled() != enabled)
            wrong += std::string(wrong.empty() ? "" : ", ") + name + (enabled ? " is not enabled" : " is enabled");
    }
    return wrong;
}

// Each table is prepared twice: SELECT * only to learn the column names, then a query joining
// quote() of each column with commas. With columns A and B in table T that is SELECT quote("A") ||
// ',' || quote("B") FROM "T" ORDER BY rowid, so each row becomes one text line with NULL written
// as NULL and strings in single quotes.
std::string Env::DatabaseRows()
{
    std::string text;
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(m_reader, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &tables,
                       nullptr);
    std::vector<std::string> names;
    while (tables && sqlite3_step(tables) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
    sqlite3_finalize(tables);
    for (const std::string& name : names) {
        sqlite3_stmt* rows = nullptr;
        const std::string all = "SELECT * FROM \"" + name + "\" ORDER BY rowid";
        // Tables that cannot be ordered by rowid fail to prepare and are left out.
        if (sqlite3_prepare_v2(m_reader, all.c_str(), -1, &rows, nullptr) != SQLITE_OK) continue;
        const int columns = sqlite3_column_count(rows);
        std::string quoted = "SELECT ";
        for (int c = 0; c < columns; ++c)
            quoted += (c ? " || ',' || quote(\"" : "quote(\"") + std::string(sqlite3_column_name(rows, c)) + "\")";
        quoted += " FROM \"" + name + "\" ORDER BY rowid";
        sqlite3_finalize(rows);
        if (columns == 0 || sqlite3_prepare_v2(m_reader, quoted.c_str(), -1, &rows, nullptr) != SQLITE_OK) continue;
        text += name + ":\n";
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const auto* row = sqlite3_column_text(rows, 0);
            // A NULL result becomes an empty line.
            text += std::string(row ? reinterpret_cast<const char*>(row) : "") + "\n";
        }
        sqlite3_finalize(rows);
    }
    return text;
}

bool Env::DatabaseTouched()
{
    sqlite3_stmt* st = nullptr;
    long long version = -1;
    if (sqlite3_prepare_v2(m_reader, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    // The stored version is updated on every call, so a second call with no writes in between
    // returns false.
    const bool touched = version != m_dataVersion;
    m_dataVersion = version;
    return touched;
}

QByteArray Env::SettingsBytes() const
{
    QByteArray all;
    const QDir dir(m_ws.Path());
    // Sorted by name, each file is preceded by "name:" on its own line; a file that cannot be
    // opened contributes only that line.
    for (const QString& name : dir.entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        all += name.toUtf8() + ":\n";
        if (f.open(QIODevice::ReadOnly)) all += f.readAll();
    }
    return all;
}

}  // namespace windowtable
