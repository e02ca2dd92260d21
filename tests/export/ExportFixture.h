#pragma once
// Fixture of the export tests: a database from the shipped schema, opened
// as Pontera opens it, in a workspace that is also the settings folder.
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "export/PonteraServices.h"
#include "export/frmExport.h"
#include "platform/grid/cSpreadGrid.h"
#include "tests/support/ProgramDbTest.h"

#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class ExportDbTest : public testsupport::ProgramDbTest {
protected:
    void SetUp() override
    {
        MakeProgramDatabase();
        pontera::gsIniFile = QStringLiteral("orvane.ini");
        pontera::gsUserID = QStringLiteral("1");
        pontera::psArgument = QStringLiteral("11");
        gsDBPassword = kDefaultDBPassword;
        ASSERT_TRUE(pontera::OpenExportDatabase());
        // Both modes' settings files, which the windows read when they load.
        for (const char* ini : {"Orvane.ini", "Pomel.ini"})
            ASSERT_TRUE(m_ws.WriteFile(ini, "[PRIMARY]\nField1=" + m_ws.Path().toUtf8() + "\nField2=tracking.mdb\n"));
    }

    void TearDown() override
    {
        pontera::CloseExportDatabase();
        ProgramDbTest::TearDown();
        pontera::gsIniFile.clear();
        pontera::gsUserID.clear();
        pontera::psArgument.clear();
    }

    // Ticks a field in the export window's field list, as a click does.
    static void Tick(pontera::frmExport& w, const QString& field)
    {
        auto* grid = w.findChild<cSpreadGrid*>("fpFields");
        for (int r = 1; r <= grid->MaxRows(); ++r) {
            if (grid->Text(3, r) == field) {
                grid->SetChecked(1, r, true);
                w.FieldGridButtonClicked(1, r, 1);
            }
        }
    }

    // One tracking subject on 2004-03-01 (employee number = track) with
    // points a second apart from 08:00:00.
    void AddGpsSubject(int track, int points)
    {
        Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
             "VALUES (?, ?, 1, 20040301)",
             {track, track});
        for (int i = 0; i < points; ++i)
            Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) "
                 "VALUES (?, 1, 1, 20040301, ?, 0)",
                 {track, 80000 + i});
    }

    // Picks a date range through the window's calendar.
    static void PickDates(pontera::frmExport& w, const QString& start, const QString& stop)
    {
        w.cmdDate_Click();
        w.ShowCalendar = [start](pontera::frmExport*) { pontera::gsCalendarDate = start; };
        w.cmdStart_Click();
        w.ShowCalendar = [stop](pontera::frmExport*) { pontera::gsCalendarDate = stop; };
        w.cmdStop_Click();
    }

    QByteArray ReadBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
