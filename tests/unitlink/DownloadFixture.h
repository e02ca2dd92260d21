#pragma once
// A simulated unit on a pseudo-terminal (UnitFixture), a database made from
// the schema with Pat Doe driving unit KT100 (vehicle 7), the download,
// processing and unprocessed folders of a temporary workspace, answered
// message boxes and a fixed clock and zone.
#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/db/cDAO.h"
#include "processing/ProcessingState.h"
#include "tests/unitlink/UnitFixture.h"
#include "unitlink/DownloadView.h"
#include "unitlink/UnitDownload.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <atomic>
#include <iostream>
#include <memory>

namespace downloadtest {

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray TwoDays()
{
    return ReadBytes(QStringLiteral(ORV_TEST_DATA_DIR "/two_days.mem"));
}

// What the download showed, and answers to its driver prompt.
struct FakeView : DownloadView {
    QStringList statuses;
    QString status;
    QStringList screens;
    QString label1 = QStringLiteral("Initializing Communications...");
    bool label1Hidden = false;
    bool enabled = true;
    int exitEnabled = 0;
    QStringList answers;     // taken in turn; empty (Cancel) when none left
    int prompts = 0;
    std::vector<int> progress;
    std::function<void()> onRepaint;

    void SetComStatus(const QString& text) override { statuses << text; status = text; }
    QString ComStatus() const override { return status; }
    void SetLabel1(const QString& text) override { label1 = text; }
    void HideLabel1() override { label1Hidden = true; }
    void SetScreen(const QString& state) override { screens << state; }
    void SetWindowEnabled(bool on) override { enabled = on; }
    void EnableExit() override { ++exitEnabled; }
    QString AskDriverNumber(const QString&, const QString&) override
    {
        ++prompts;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void Repaint() override
    {
        if (onRepaint) onRepaint();
    }
    void SetStatusText(const QString&) override {}
    void SetProgressValue(int percent) override { progress.push_back(percent); }
    void ServeEvents() override {}
};

class DownloadFixture : public UnitFixture {
protected:
    void SetUp() override
    {
        UnitFixture::SetUp();
        const QString base = workspace.Path() + QLatin1Char('/');
        for (const char* d : {"download", "process", "unprocessed", "db"})
            QDir(base).mkpath(QLatin1String(d));
        downloadPath = base + QStringLiteral("download/");
        gsProcessPath = base + QStringLiteral("process/");
        gsUnprocessedPath = base + QStringLiteral("unprocessed/");
        gsDownloadPath = downloadPath;
        gsDBFolder = base + QStringLiteral("db/");
        gsDBName = QStringLiteral("track.db");
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(DatabasePath(), &error)) << error.toStdString();
        ConnectProgram();
        for (const char* sql : {
                 "INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (12, 'Pat Doe'), (15, 'Sam Lee')",
                 "INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, DriverNumber) VALUES (7, 'KT100', 12)",
                 "INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, StartDateofIssue, "
                 "EndDateofIssue, StartTimeofIssue, EndTimeofIssue) VALUES (1, 7, 12, 20260101, 20271231, 0, 235959)",
                 "INSERT INTO CustomerInfo (CustomerNumber, CompanyName) VALUES (345, 'Acme')"})
            ASSERT_TRUE(goDatabase->Execute(QString::fromLatin1(sql))) << goDatabase->LastErrorText().toStdString();
        glUserID = 1;
        SetLocalTimeZone(QTimeZone(3600));
    }

    void TearDown() override
    {
        if (HasFailure()) {
            CloseLogFile();
            std::cerr << ReadBytes(LogFilePath()).toStdString() << std::endl;
        }
        DisconnectProgram();
        SetLocalTimeZone(QTimeZone());
        CloseLogFile();
        UnitFixture::TearDown();
    }

    // The program's connections: processing's (goDAO) and the windows' (goDatabase).
    void ConnectProgram()
    {
        goDAO = std::make_shared<cDAO>();
        ASSERT_TRUE(goDAO->DB_Connect(DatabasePath(), QStringLiteral("Zelk"), QStringLiteral("ADMIN"), kDefaultDBPassword));
        goDatabase = std::make_shared<db::cDatabase>();
        ASSERT_TRUE(goDatabase->Open(DatabasePath(), kDefaultDBPassword));
    }
    void DisconnectProgram()
    {
        if (goDAO) goDAO->DB_Close();
        goDAO.reset();
        if (goDatabase) goDatabase->Close();
        goDatabase.reset();
    }

    // The unit KT100 holding memory, with faults.
    void StartMemory(const QByteArray& memory, const UnitFaults& faults = UnitFaults(),
                     const QByteArray& serial = "KT100")
    {
        UnitSimulator::Options options;
        options.memory = memory;
        options.faults = faults;
        options.identity.serial = serial;
        StartUnit(std::move(options));
    }

    // The same on a clock the test controls: the unit moves it on as its
    // bytes would take on the line at its speed (and by its pauses), and the
    // library measures the transfer's time and pace on it. No real time
    // passes for either.
    void StartMemoryOnTestClock(const QByteArray& memory, const UnitFaults& faults = UnitFaults())
    {
        UnitSimulator::Options options;
        options.memory = memory;
        options.faults = faults;
        options.pace = true;
        options.passTime = [clock = lineClockUs](qint64 us) { *clock += us; };
        TrackTimeouts timeouts = GetTrackLibrary().Timeouts();
        timeouts.transferClockMs = [clock = lineClockUs] { return clock->load() / 1000; };
        GetTrackLibrary().SetTimeouts(timeouts);
        StartUnit(std::move(options));
    }
    double TestClockSeconds() const { return static_cast<double>(lineClockUs->load()) / 1e6; }

    // A download at that moment of 16 March 2026 (09:05:07 unless said),
    // which names its file and dates its header.
    void Run(UnitDownload& download, QTime at = QTime(9, 5, 7))
    {
        download.msDownloadFolder = downloadPath;
        download.clock = [at] { return QDateTime(QDate(2026, 3, 16), at); };
        download.cmdDownloadTracker_Click();
    }

    void SetDriver(const QVariant& driver)
    {
        ASSERT_TRUE(goDatabase->Execute(QStringLiteral("UPDATE VehicleInfo SET DriverNumber = ? WHERE VehicleNumber = 7"),
                                        {driver}));
    }

    qlonglong Count(const QString& table) const
    {
        return goDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    QStringList Files(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    QString downloadPath;
    MsgBoxRecorder boxes;
    FakeView view;
    // Shared with the unit's thread, which may outlive the fixture's members.
    std::shared_ptr<std::atomic<qint64>> lineClockUs = std::make_shared<std::atomic<qint64>>(0);
};

}  // namespace downloadtest
