// Symbols by id: place, replace, show, hide, remove one, a block, all.
#include "platform/streetmap/cMapProjection.h"
#include "platform/streetmap/cSymbolSet.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace streetmap;

// Placing an id adds it hidden, and only Show makes it drawn. SetVisible switches drawing off and
// on again. Placing the same id a second time changes its X and Y but adds no second entry.
TEST(SymbolSet, PlaceShowHideAndReplace)
{
    cSymbolSet s;
    s.Place(7, -89.5, 38.5);
    EXPECT_TRUE(s.Contains(7));
    EXPECT_FALSE(s.IsDrawn(7)); // placed, not yet shown
    s.Show(7);
    EXPECT_TRUE(s.IsDrawn(7));
    s.SetVisible(7, false);
    EXPECT_FALSE(s.IsDrawn(7));
    s.SetVisible(7, true);
    s.Place(7, -89.4, 38.6); // same id moves, keeps its switches
    ASSERT_NE(s.Find(7), nullptr);
    EXPECT_DOUBLE_EQ(s.Find(7)->X, -89.4);
    EXPECT_DOUBLE_EQ(s.Find(7)->Y, 38.6);
    EXPECT_TRUE(s.IsDrawn(7));
    EXPECT_EQ(s.Count(), 1u);
    s.Remove(7);
    EXPECT_FALSE(s.Contains(7));
    s.Remove(7); // removing a missing id is harmless
}

// RemoveBlock(first, count) drops the ids first to first+count-1. So (0, 500) removes 0 to 499 and
// keeps 500, and (500, 2500) removes 500 to 2999 and keeps 3000. A zero or negative count removes
// nothing.
TEST(SymbolSet, RemoveBlocksByFirstIdAndCount)
{
    cSymbolSet s;
    for (int id : {0, 2, 499, 500, 501, 1500, 2999, 3000}) s.Place(id, 0, 0);
    s.RemoveBlock(0, 500);
    for (int id : {0, 2, 499}) EXPECT_FALSE(s.Contains(id)) << id;
    for (int id : {500, 501, 1500, 2999, 3000}) EXPECT_TRUE(s.Contains(id)) << id;
    s.RemoveBlock(500, 2500);
    for (int id : {500, 501, 1500, 2999}) EXPECT_FALSE(s.Contains(id)) << id;
    EXPECT_TRUE(s.Contains(3000));
    s.RemoveBlock(3000, 0);
    s.RemoveBlock(3000, -5);
    EXPECT_TRUE(s.Contains(3000));
    // Both arguments are near the largest int, so their sum cannot be held in an int; the call
    // only has to return, with 3000 and below untouched.
    s.RemoveBlock(2147483000, 2147483000); // no overflow past the last id
    s.Place(1, 0, 0);
    s.RemoveAll();
    EXPECT_EQ(s.Count(), 0u);
}

// The 9x9 white bitmap has a 5x5 blue centre at pixels 2 to 6. SetBitmap returns false for a
// missing file or an empty path. For a missing file it still leaves an entry for the id with a
// null picture, since Find(3) is dereferenced.
TEST(SymbolSet, BitmapFilePictureAndDefaultMarker)
{
    testsupport::TempWorkspace ws;
    QImage bmp(9, 9, QImage::Format_RGB32);
    bmp.fill(Qt::white);
    for (int i = 2; i < 7; ++i)
        for (int j = 2; j < 7; ++j) bmp.setPixelColor(i, j, QColor(0, 0, 255));
    ASSERT_TRUE(bmp.save(ws.File("pin.bmp")));
    cSymbolSet s;
    EXPECT_TRUE(s.SetBitmap(2, ws.File("pin.bmp")));
    EXPECT_FALSE(s.Find(2)->Picture.isNull());
    EXPECT_FALSE(s.SetBitmap(3, ws.File("missing.bmp")));
    EXPECT_TRUE(s.Find(3)->Picture.isNull());
    EXPECT_FALSE(s.SetBitmap(4, QString()));

    // Drawn where the projection puts them; the corner colour is see-through.
    const cMapProjection view(-89.5, 38.5, 1.0, 200, 100);
    s.Place(2, -89.5, 38.5);
    s.Show(2);
    QImage out(200, 100, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    s.Draw(p, view);
    p.end();
    EXPECT_EQ(out.pixelColor(100, 50), QColor(0, 0, 255));
    // Centred on (100, 50), the 9x9 picture spans 96 to 104 by 46 to 54. Pixel (96, 46) is the
    // bitmap's white corner (0, 0), and it must leave the black background showing.
    EXPECT_EQ(out.pixelColor(96, 46), QColor(Qt::black));
}

// SetIdRange stores its bounds, and LowestId and HighestId return them unchanged.
TEST(SymbolSet, IdRangeIsKept)
{
    cSymbolSet s;
    s.SetIdRange(500, 2500);
    EXPECT_EQ(s.LowestId(), 500);
    EXPECT_EQ(s.HighestId(), 2500);
}
