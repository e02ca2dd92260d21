// The seconds marker of stop durations and the sums that decode it.
#include "reports/ReportDurations.h"

#include <gtest/gtest.h>

// 4045 and 40130 are marked and hold 45 and 130 seconds, and 4040 holds 40; 40, 405, 42, 0 and
// 1405 are not marked and give 0 seconds. MarkSeconds puts 40 in front of the seconds, so 0
// becomes 400.
TEST(ReportDurations, MarkerIsReadOnlyFromLongTextsStartingWith40)
{
    struct Case { long stored; bool marked; long seconds; };
    const Case cases[] = {
        {4045, true, 45}, {40130, true, 130}, {401200, true, 1200}, {4040, true, 40},
        {40, false, 0}, {405, false, 0}, {42, false, 0}, {0, false, 0}, {1405, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMarkedDuration(c.stored), c.marked) << c.stored;
        EXPECT_EQ(MarkedSeconds(c.stored), c.seconds) << c.stored;
    }
    EXPECT_EQ(MarkSeconds(45), 4045);
    EXPECT_EQ(MarkSeconds(100), 40100);
    EXPECT_EQ(MarkSeconds(0), 400);
}

TEST(ReportDurations, SumsDecodeSecondsApartFromMinutes)
{
    // The three marked values add 45 + 130 + 900 = 1075 seconds, which is 17:55, so the clock form
    // is 1755.
    DurationSum s;
    for (long v : {4045L, 40130L, 40900L}) s.Add(v);
    EXPECT_EQ(s.Seconds, 1075);
    EXPECT_EQ(s.TotalMinutes(), 17);
    EXPECT_EQ(s.AsClockNumber(), 1755);

    DurationSum one;
    one.Add(4045);
    EXPECT_EQ(one.TotalMinutes(), 0);  // 60 seconds or less add nothing
    EXPECT_EQ(one.AsClockNumber(), 45);

    DurationSum twenty;
    twenty.Add(401200);
    EXPECT_EQ(twenty.TotalMinutes(), 20);

    DurationSum exactlyMinute;
    exactlyMinute.Add(4060);
    EXPECT_EQ(exactlyMinute.TotalMinutes(), 0);

    // Unmarked 40 counts as 40 minutes and marked 4090 adds 90 seconds, giving 00:41:30.
    DurationSum mixed;
    mixed.Add(40);
    mixed.Add(4090);
    EXPECT_EQ(mixed.TotalMinutes(), 41);
    EXPECT_EQ(mixed.AsClockNumber(), 4130);  // 00:41:30
}

TEST(ReportDurations, ClockFormWrapsAtADay)
{
    DurationSum s;
    s.Add(1000);
    // 1000 + 500 unmarked minutes make 25 hours, and the clock form keeps only the hour past the
    // day, 01:00:00.
    s.Add(500);  // 25 hours of stops
    EXPECT_EQ(s.AsClockNumber(), 10000);
}
