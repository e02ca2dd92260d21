/*
 * Keeps map symbols in an id-ordered map; every setter goes through Get, so setting anything on an
 * unknown id creates that symbol with defaults. Draw paints only symbols both shown and visible: a
 * picture centred on the projected point, or the default pin with its tip on the point.
 */
#include "platform/streetmap/cSymbolSet.h"

#include "platform/streetmap/cMapProjection.h"

#include <QImageReader>
#include <QPainterPath>

namespace streetmap {

// operator[] inserts a default MapSymbol when the id is absent, which is how Place and the other
// setters create symbols.
MapSymbol& cSymbolSet::Get(int id) { return mSymbols[id]; }

void cSymbolSet::Place(int id, double x, double y)
{
    MapSymbol& s = Get(id);
    s.X = x;
    s.Y = y;
}

void cSymbolSet::SetPicture(int id, const QPixmap& picture)
{
    MapSymbol& s = Get(id);
    s.Picture = picture;
    s.BitmapFile.clear();
}

bool cSymbolSet::SetBitmap(int id, const QString& fileName)
{
    MapSymbol& s = Get(id);
    s.BitmapFile = fileName;
    QImageReader reader(fileName);
    const QImage image = reader.read();
    // The file name stays recorded, but the picture is cleared, so the symbol falls back to the
    // default marker.
    if (image.isNull()) {
        s.Picture = QPixmap();
        return false;
    }
    QImage withKey = image.convertToFormat(QImage::Format_ARGB32);
    // Marker bitmaps use their corner colour as the transparent background.
    const QRgb key = withKey.pixel(0, 0);
    for (int y = 0; y < withKey.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(withKey.scanLine(y));
        for (int x = 0; x < withKey.width(); ++x)
            if (line[x] == key) line[x] = 0;
    }
    s.Picture = QPixmap::fromImage(withKey);
    return true;
}

void cSymbolSet::Show(int id) { Get(id).Shown = true; }

void cSymbolSet::SetVisible(int id, bool visible) { Get(id).Visible = visible; }

void cSymbolSet::Remove(int id) { mSymbols.erase(id); }

void cSymbolSet::RemoveBlock(int first, int count)
{
    if (count <= 0) return;
    // Widened so first + count cannot overflow int; first 5 and count 3 give last 8 and erase ids
    // 5, 6 and 7.
    const long long last = static_cast<long long>(first) + count; // one past
    for (auto it = mSymbols.lower_bound(first); it != mSymbols.end() && it->first < last;) it = mSymbols.erase(it);
}

void cSymbolSet::RemoveAll() { mSymbols.clear(); }

const MapSymbol* cSymbolSet::Find(int id) const
{
    const auto it = mSymbols.find(id);
    return it == mSymbols.end() ? nullptr : &it->second;
}

bool cSymbolSet::IsDrawn(int id) const
{
    const MapSymbol* s = Find(id);
    return s && s->Shown && s->Visible;
}

void cSymbolSet::SetIdRange(int lowest, int highest)
{
    mLowest = lowest;
    mHighest = highest;
}

void cSymbolSet::DrawDefaultMarker(QPainter& painter, QPointF at)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath pin;
    pin.moveTo(at);
    pin.cubicTo(at + QPointF(-3, -6), at + QPointF(-7, -9), at + QPointF(-7, -14));
    // The pin's head is a circle of radius 7 centred 14 pixels above the tip, where the white dot
    // is drawn.
    pin.arcTo(QRectF(at.x() - 7, at.y() - 21, 14, 14), 180, -180);
    pin.cubicTo(at + QPointF(7, -9), at + QPointF(3, -6), at);
    painter.setPen(QPen(QColor(0x80, 0x10, 0x10), 1.2));
    painter.setBrush(QColor(0xe0, 0x30, 0x30));
    painter.drawPath(pin);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(at.x(), at.y() - 14), 2.6, 2.6);
    painter.restore();
}

void cSymbolSet::Draw(QPainter& painter, const cMapProjection& view) const
{
    // Ascending id order, so a higher id is painted over a lower one.
    for (const auto& [id, s] : mSymbols) {
        if (!s.Shown || !s.Visible) continue;
        const QPointF at = view.ToPixel(s.X, s.Y);
        if (s.Picture.isNull()) DrawDefaultMarker(painter, at);
        else painter.drawPixmap(QPointF(at.x() - s.Picture.width() / 2.0, at.y() - s.Picture.height() / 2.0), s.Picture);
    }
}

} // namespace streetmap
