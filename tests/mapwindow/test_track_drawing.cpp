// Drawing a track's segments on a map picture.
#include "mapwindow/SpeedBands.h"
#include "mapwindow/TrackDrawing.h"
#include "platform/streetmap/cMapCanvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
// A 200 x 200 picture around (0, 0) about 0.2 degree wide.
struct Picture {
    streetmap::cMapProjection View{0.0, 0.0, 0.2 * 69.17, 200, 200};
    QImage Image{200, 200, QImage::Format_ARGB32};
    Picture() { Image.fill(Qt::white); }
    int Draw(const std::vector<DrawnPoint>& points, const TrackViewBox& box, int band, int pen)
    {
        QPainter painter(&Image);
        streetmap::cMapCanvas canvas(painter, View);
        return DrawTrackSegments(canvas, points, box, band, pen);
    }
    QColor At(double x, double y) const
    {
        return Image.pixelColor(int(View.LongitudeToPixel(x)), int(View.LatitudeToPixel(y)));
    }
};

DrawnPoint P(double x, double y, double speed = 30.0)
{
    return {x, y, 20240301, speed};
}
}  // namespace

TEST(TrackDrawing, OnePointDrawsNothing)
{
    Picture picture;
    EXPECT_EQ(picture.Draw({P(0, 0)}, WidenedView(-0.1, 0.1, -0.1, 0.1), 0, 11), 0);
}

TEST(TrackDrawing, NoSegmentAcrossAViewExit)
{
    Picture picture;
    const TrackViewBox box{-0.05, 0.05, -0.05, 0.05};
    // In, out far east, back in lower down: the two in-view pieces are not joined.
    const std::vector<DrawnPoint> points = {P(-0.04, 0.02), P(0.0, 0.02), P(0.3, 0.02), P(0.3, -0.02),
                                            P(0.0, -0.02), P(-0.04, -0.02)};
    const int drawn = picture.Draw(points, box, 0, 11);
    EXPECT_EQ(drawn, 4);  // leaving and re-entering segments cross the view; the far one does not
    EXPECT_EQ(picture.At(-0.02, 0.02), PaletteColor(11));
    EXPECT_EQ(picture.At(-0.02, -0.02), PaletteColor(11));
    EXPECT_EQ(picture.At(-0.04, 0.0), QColor(Qt::white));  // nothing joins the two ends
}

TEST(TrackDrawing, PointOnTheWidenedEdgeIsDrawn)
{
    Picture picture;
    const TrackViewBox box = WidenedView(-0.05, 0.05, -0.05, 0.05);
    EXPECT_EQ(picture.Draw({P(0.065, 0.0), P(0.08, 0.0)}, box, 0, 11), 1);
    EXPECT_EQ(picture.Draw({P(0.066, 0.0), P(0.08, 0.0)}, box, 0, 11), 0);
}

TEST(TrackDrawing, BandColoursPerSegmentAndThePenAfterColouringOff)
{
    Picture picture;
    const TrackViewBox box = WidenedView(-0.1, 0.1, -0.1, 0.1);
    const std::vector<DrawnPoint> points = {P(-0.08, 0.0), P(-0.02, 0.0, 30), P(0.02, 0.0, 100), P(0.08, 0.0, 100)};
    picture.Draw(points, box, 5, 11);
    EXPECT_EQ(picture.At(-0.05, 0.0), PaletteColor(8));
    EXPECT_EQ(picture.At(0.05, 0.0), PaletteColor(13));
    Picture plain;
    plain.Draw(points, box, 0, 11);  // colouring off: the load's pen, not the last band's
    EXPECT_EQ(plain.At(-0.05, 0.0), PaletteColor(11));
    EXPECT_EQ(plain.At(0.05, 0.0), PaletteColor(11));
}

TEST(TrackDrawing, StopPictures)
{
    EXPECT_EQ(StopPictureElement(0), 1);
    EXPECT_EQ(StopPictureElement(49), 50);
    EXPECT_EQ(StopPictureElement(50), 51);
    EXPECT_EQ(StopPictureElement(200), 51);
    EXPECT_FALSE(TrackStopPicture(51).isNull());
}
