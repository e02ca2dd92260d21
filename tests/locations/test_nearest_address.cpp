// The nearest street address: the composition of the map's answer, and the
// lookup on a map over the Alderbrook extract.
#include "core/globals.h"
#include "locations/NearestAddress.h"
#include "platform/streetmap/cStreetMap.h"

#include <gtest/gtest.h>

// The answer is tab-separated: number, a second field, street, a city-and-state field, zip. The
// short form is the street and number; both report modes append the second field, a comma, then
// the city field and zip. "N/A" is blanked in the street and second fields but kept as the number,
// and fields past the end read empty.
TEST(NearestAddress, Composition)
{
    // An empty mode selects the short form; only the two report names give the long one.
    const QString plain;
    const QString screen = QStringLiteral("Report-Screen");
    const QString printer = QStringLiteral("Report-Printer");
    const struct { const char* answer; QString mode; const char* result; } cases[] = {
        {"12\tUS\tMain St\tAlderbrook TX\t75001\t", plain, "Main St 12"},
        {"12\tUS\tMain St\tAlderbrook TX\t75001\t", screen, "Main St 12 US, Alderbrook TX 75001"},
        {"12\tUS\tMain St\tAlderbrook TX\t75001\t", printer, "Main St 12 US, Alderbrook TX 75001"},
        {"12\tUS\tN/A\tAlderbrook TX\t75001\t", plain, " 12"},
        {"12\tUS\tN/A\tAlderbrook TX\t75001\t", screen, " 12 US, Alderbrook TX 75001"},
        {"12\tN/A\tMain St\tTown\t75001\t", screen, "Main St 12 , Town 75001"},
        {"N/A\tUS\tMain St\tTown\t1\t", plain, "Main St N/A"},
        {"12\tUS\tMain St\t\t75001\t", screen, "Main St 12 US,  75001"},
        {"\t\t\t\t\t", plain, " "},
        {"\t\t\t\t\t", screen, "  ,  "},
        {"", plain, ""},
        {"", screen, ""},
        {"12\tUS\tMain St", screen, "Main St 12 US,  "},  // missing fields read empty
    };
    // The answer is streamed with the mode so a failing row can be told apart from rows sharing
    // the same answer.
    for (const auto& c : cases)
        EXPECT_EQ(ComposeClosestAddress(QString::fromUtf8(c.answer), c.mode), QString::fromUtf8(c.result))
            << c.answer << " / " << c.mode.toStdString();
}

TEST(NearestAddress, LookupOnTheAlderbrookExtract)
{
    // The map is configured with caching off and one data folder, then FinishLoading; HasData must
    // hold or every lookup below would be empty for a reason unrelated to the lookup.
    streetmap::cStreetMap map;
    map.SetCacheEnabled(false);
    map.SetDataFolder1(QStringLiteral(ORV_SOURCE_DIR "/tests/platform/streetmap/data"));
    map.FinishLoading();
    ASSERT_TRUE(map.HasData());
    cMapAddressLookup lookup(map);
    // gsReportMode is global state read by FindClosest: cleared it yields the short form,
    // "Report-Printer" adds the city, state and zip.
    gsReportMode.clear();
    EXPECT_EQ(lookup.FindClosest(-89.5040, 38.5001), QStringLiteral("101 Main Street"));
    gsReportMode = QStringLiteral("Report-Printer");
    EXPECT_EQ(lookup.FindClosest(-89.5040, 38.5001), QStringLiteral("101 Main Street Alderbrook, IL 62999"));
    // A point with no street close enough gives an empty string rather than a partial address.
    EXPECT_EQ(lookup.FindClosest(-89.6, 38.4), QString());  // nothing within 0.03 miles
    // The global is cleared again so later tests in the same process start in the short form.
    gsReportMode.clear();
}
