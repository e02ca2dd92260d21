// Times the start of the main window after an accepted login.
//
//   mainwindow_bench [--points N] [--workdir DIR] [--runs R]
//     makes a database holding N GPS points (default 1,000,000) in one
//     track per 20,000 points, writes the settings the start-up reads (an
//     empty map folder: map data is not part of the figure), then R times
//     runs the start-up with a login that is accepted at once and measures
//     from the accepted Start (the login check included) to the main window
//     shown.
//
// Prints: points=N db_mb=M login_to_shown_ms=median (min..max).
#include "core/COM_Error.h"
#include "core/LoginWindow.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "mapwindow/Primary.h"
#include "mapwindow/StartupSequence.h"
#include "platform/ini/IniFile.h"
#include "tools/makedb/MakeDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class AtOncePrompt : public StartupPrompt {
public:
    QElapsedTimer* Clock = nullptr;
    void ShowLogin(const QString&) override {}
    void WaitForButton() override
    {
        gsLoginUser = QStringLiteral("admin");
        gsLoginPassword = QStringLiteral("admin");
        gbLoginOK = true;
        Clock->start();
    }
    LoginWindow& Boxes() override { return m_boxes; }
    void ShowIntro(QWidget*) override {}
    void Close() override {}

private:
    struct NoBoxes : LoginWindow {
        void ClearUser() override {}
        void ClearPassword() override {}
        void FocusUser() override {}
        void FocusPassword() override {}
    } m_boxes;
};

bool FillPoints(const QString& path, long points)
{
    db::cDatabase database;
    if (!database.Open(path, kDefaultDBPassword)) return false;
    database.Begin();
    const bool ok = database.Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                       "INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) "
                       "SELECT i / 20000 + 1, -89.5 + (i % 20000) * 0.00001, 38.5, 20260301 + i / 20000 % 28, "
                       "80000 + i % 20000 / 60 * 100 + i % 60, 30 FROM n"),
        {static_cast<qlonglong>(points)});
    return ok && database.Commit();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetProgramName(QStringLiteral("orvane"));
    // The empty map folder's message is expected: answered, not shown.
    SetMsgBoxHandler([](const QString&, int, const QString&) { return static_cast<int>(vbOK); });
    const QStringList args = app.arguments();
    auto value = [&](const QString& option, const QString& fallback) {
        const int i = args.indexOf(option);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
    };
    const long points = value(QStringLiteral("--points"), QStringLiteral("1000000")).toLong();
    const int runs = std::max(1, value(QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    QTemporaryDir temp;
    const QString work = value(QStringLiteral("--workdir"), temp.path());
    QDir().mkpath(work + QStringLiteral("/map"));
    qputenv("ORVANE_CONFIG_DIR", work.toUtf8());
    const QString dbPath = work + QStringLiteral("/tracking.mdb");
    QFile::remove(dbPath);
    const QString made = MakeDatabase({dbPath, QStringLiteral("admin"), QStringLiteral("admin"), kDefaultDBPassword});
    if (!made.isEmpty() || !FillPoints(dbPath, points)) {
        std::fprintf(stderr, "cannot make the database: %s\n", qPrintable(made));
        return 1;
    }
    PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field1"), work + QStringLiteral("/"));
    PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field2"), QStringLiteral("tracking.mdb"));
    PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("FieldPSP"), work + QStringLiteral("/"));
    for (const char* key : {"data1", "data2", "data3", "states"})
        PutOneIniKey(QStringLiteral("GPS"), QLatin1String(key), key[4] == '1' ? work + QStringLiteral("/map") : QString());
    for (const char* key : {"ShowAirports", "ShowLakesRivers", "ShowSmallCities", "ShowCounties", "ShowLandmarks",
                            "ShowMajorHighways", "ShowLongLatGrid"})
        PutOneIniKey(QStringLiteral("GPS"), QLatin1String(key), QStringLiteral("True"));
    {
        db::cDatabase database;
        database.Open(dbPath, kDefaultDBPassword);
        database.Execute(QStringLiteral("UPDATE SystemInfo SET Field2 = '0'"));  // no intro
    }

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        ResetGlobals();
        QElapsedTimer clock;
        AtOncePrompt prompt;
        prompt.Clock = &clock;
        Primary window;
        StartupSequence startup(window, prompt);
        if (startup.Run() != StartupSequence::eOutcome::Running) {
            std::fprintf(stderr, "start-up did not reach the main window\n");
            return 1;
        }
        QApplication::processEvents();
        times.push_back(clock.nsecsElapsed() / 1e6);
        window.hide();
    }
    std::sort(times.begin(), times.end());
    std::printf("points=%ld db_mb=%.1f login_to_shown_ms=%.1f (%.1f..%.1f)\n", points,
                QFileInfo(dbPath).size() / 1048576.0, times[times.size() / 2], times.front(), times.back());
    return 0;
}
