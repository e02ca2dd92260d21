// mapview's command line.
#include "cMapViewOptions.h"

#include <gtest/gtest.h>

TEST(MapViewOptions, ParsesAFullCommandLine)
{
    // The layer list names only water and grid, so lakes, rivers and the grid are on, and other
    // layers such as airports are off.
    const auto o = cMapViewOptions::Parse({"mapview", "--data", "/maps", "--center", "-89.5,38.5", "--width-miles", "2",
                                           "--layers", "water,grid", "--grab", "out.png", "--size", "800x600",
                                           "--no-cache"});
    EXPECT_TRUE(o.Error.isEmpty()) << o.Error.toStdString();
    EXPECT_EQ(o.DataFolders, QStringList{"/maps"});
    ASSERT_TRUE(o.Center);
    EXPECT_DOUBLE_EQ(o.Center->X, -89.5);
    EXPECT_DOUBLE_EQ(*o.WidthMiles, 2.0);
    ASSERT_TRUE(o.Layers);
    EXPECT_TRUE(o.Layers->LakesRivers);
    EXPECT_TRUE(o.Layers->LatLongGrid);
    EXPECT_FALSE(o.Layers->Airports);
    EXPECT_EQ(o.Size, QSize(800, 600));
    EXPECT_FALSE(o.UseCache);
    EXPECT_TRUE(o.IsBatch());
}

TEST(MapViewOptions, RouteAndClosest)
{
    // --route takes a start point and then an end point. --closest with no radius gets 0.03 miles.
    const auto o = cMapViewOptions::Parse({"mapview", "--data", "d", "--route", "-89.5,38.5", "-89.4,38.6", "--closest", "-89.5,38.5"});
    EXPECT_TRUE(o.Error.isEmpty());
    ASSERT_TRUE(o.RouteTo);
    EXPECT_DOUBLE_EQ(o.RouteTo->Y, 38.6);
    ASSERT_TRUE(o.Closest);
    EXPECT_DOUBLE_EQ(o.Radius, 0.03);
}

TEST(MapViewOptions, RejectsBadInput)
{
    const char* bad[][3] = {{"--center", "1", ""},      {"--center", "200,1", ""}, {"--width-miles", "-1", ""},
                            {"--layers", "roads", ""},  {"--size", "10x10", ""},  {"--route", "1,1", ""},
                            {"--frobnicate", "", ""},   {"--grab", nullptr, ""}};
    // Each bad option follows a valid --data. A null or empty value means the option is passed
    // with nothing after it, as with --frobnicate and --grab.
    for (const auto& b : bad) {
        QStringList args{"mapview", "--data", "d", b[0]};
        if (b[1] && *b[1]) args << b[1];
        EXPECT_FALSE(cMapViewOptions::Parse(args).Error.isEmpty()) << b[0];
    }
    // "all" switches every layer on and "none" switches them off; the counties layer is checked
    // for both.
    EXPECT_TRUE(cMapViewOptions::ParseLayers("all")->Counties);
    EXPECT_FALSE(cMapViewOptions::ParseLayers("none")->Counties);
}
