#pragma once
// A simulated unit on a pseudo-terminal, named as Com1 in the settings of a
// temporary workspace, with the library's limits shortened.
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "platform/ini/IniFile.h"
#include "platform/track/TrackLibrary.h"
#include "tests/support/TestSupport.h"
#include "tools/unitsim/UnitSimulator.h"
#include "unitlink/COM_Communications.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

// Short enough for quick failures, long enough for a loaded machine.
constexpr int kTestReplyMs = 800;
constexpr int kTestStallMs = 1200;

class UnitFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        saved = GetTrackLibrary().Timeouts();
        glDownloadTimeOut = 1;
        GetTrackLibrary().SetTimeouts({kTestReplyMs, kTestStallMs});
        SetLinkWaitMs(5);
    }
    void TearDown() override
    {
        if (GetTrackLibrary().IsOpen())
            GetTrackLibrary().EndComms(gsComPort.toLatin1());
        RestoreLinkPointer();
        GetTrackLibrary().SetTimeouts(saved);
        SetLinkWaitMs(100);
    }
    // The program's database (goDatabase), made from the schema in the
    // workspace; closed by CloseProgramDatabase.
    void OpenProgramDatabase()
    {
        gsDBFolder = workspace.Path() + QStringLiteral("/");
        gsDBName = QStringLiteral("tracking.db");
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(workspace.File("tracking.db"), &error)) << error.toStdString();
        goDatabase = std::make_shared<db::cDatabase>();
        ASSERT_TRUE(goDatabase->Open(workspace.File("tracking.db"), kDefaultDBPassword));
    }
    void CloseProgramDatabase()
    {
        if (goDatabase) goDatabase->Close();
        goDatabase.reset();
    }
    // Starts the unit and names it Com<port> in the settings.
    void StartUnit(UnitSimulator::Options options = UnitSimulator::Options(), int port = 1)
    {
        unit = std::make_unique<UnitSimulator>(std::move(options));
        QString error;
        ASSERT_TRUE(unit->Start(&error)) << error.toStdString();
        ASSERT_EQ(PutOneIniKey("Communication", "GPSDLComPort", QString::number(port)), QString());
        ASSERT_EQ(PutOneIniKey("Communication", QStringLiteral("Com%1Device").arg(port), unit->SlavePath()), QString());
        unitPort = port;
    }
    // Switches the unit off and leaves its port naming a device that is not
    // there: the pseudo-terminal it freed may be handed to any process next,
    // which a later open of the old name would then reach.
    void StopUnit()
    {
        unit.reset();
        ASSERT_EQ(PutOneIniKey("Communication", QStringLiteral("Com%1Device").arg(unitPort),
                               workspace.File(QStringLiteral("no-unit-on-com%1").arg(unitPort))),
                  QString());
    }
    // The letter commands the unit heard, without their speeds.
    QStringList Heard() const
    {
        QStringList letters;
        for (const QString& c : unit->Commands())
            letters << c.section(QLatin1Char('@'), 0, 0);
        return letters;
    }

    testsupport::TempWorkspace workspace;
    std::unique_ptr<UnitSimulator> unit;
    int unitPort = 1;
    TrackTimeouts saved;
};
