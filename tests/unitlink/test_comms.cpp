// The link services against the simulated unit over a pseudo-terminal.
#include "tests/unitlink/UnitFixture.h"

namespace {

using CommsTest = UnitFixture;

TEST_F(CommsTest, AUnitAnsweringAtOnceIsOpenedWithOneEchoAndOneIdentity)
{
    StartUnit();
    QString message = QStringLiteral("stale");
    EXPECT_EQ(InitializeComms(0, message), 1);
    EXPECT_EQ(message, QString());
    EXPECT_EQ(gsComPort, "Com1");
    EXPECT_EQ(gsUnitVersion, "3.9");
    EXPECT_EQ(gsUnitSerial, "KT100");
    EXPECT_EQ(gsUnitRate, "10");
    EXPECT_TRUE(GetTrackLibrary().IsOpen());
    EXPECT_EQ(Heard(), QStringList({"L", "?"}));
    QString result;
    EXPECT_EQ(CloseComms(result), 1);
    EXPECT_EQ(result, "1");
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
}

}  // namespace
