// The unit library against the simulated unit over a real pseudo-terminal.
#include "platform/track/cTrack.h"
#include "tests/support/TestSupport.h"
#include "tools/unitsim/UnitSimulator.h"

#include <gtest/gtest.h>

namespace {

class TrackTest : public ::testing::Test {
protected:
    void StartUnit(UnitSimulator::Options options = UnitSimulator::Options())
    {
        unit = std::make_unique<UnitSimulator>(std::move(options));
        QString error;
        ASSERT_TRUE(unit->Start(&error)) << error.toStdString();
        port = unit->SlavePath().toLocal8Bit();
        track.SetTimeouts({300, 600});
    }

    testsupport::TempWorkspace workspace;
    std::unique_ptr<UnitSimulator> unit;
    cTrack track;
    QByteArray port;
};

TEST_F(TrackTest, OpensEchoesAndReadsTheIdentity)
{
    StartUnit();
    ASSERT_EQ(track.StartCommsLow(port), 1);
    EXPECT_TRUE(track.IsOpen());
    EXPECT_EQ(track.EchoCommandA("L"), "L");
    EXPECT_EQ(track.ReceiveInitialize(0), "3.9,KT100,10");
    EXPECT_EQ(track.EndComms(port), 1);
    EXPECT_FALSE(track.IsOpen());
}

}  // namespace
