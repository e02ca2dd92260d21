#pragma once
// Map symbols by integer id: a position, a picture (given or loaded from a
// bitmap file) or the default marker, and two switches: shown (the symbol
// was put on the map) and visible (it may be drawn).
#include <QPainter>
#include <QPixmap>
#include <QString>

#include <map>

namespace streetmap {

class cMapProjection;

struct MapSymbol {
    double X = 0.0, Y = 0.0;
    QPixmap Picture; // null = default marker
    QString BitmapFile;
    bool Shown = false;
    bool Visible = true;
};

class cSymbolSet {
public:
    void Place(int id, double x, double y);
    void SetPicture(int id, const QPixmap& picture);
    // False when the file cannot be read; the symbol keeps the default marker.
    bool SetBitmap(int id, const QString& fileName);
    void Show(int id);
    void SetVisible(int id, bool visible);
    void Remove(int id);
    // Removes ids first .. first + count - 1.
    void RemoveBlock(int first, int count);
    void RemoveAll();

    bool Contains(int id) const { return mSymbols.count(id) != 0; }
    const MapSymbol* Find(int id) const;
    bool IsDrawn(int id) const;
    size_t Count() const { return mSymbols.size(); }

    void SetIdRange(int lowest, int highest);
    int LowestId() const { return mLowest; }
    int HighestId() const { return mHighest; }

    void Draw(QPainter& painter, const cMapProjection& view) const;
    static void DrawDefaultMarker(QPainter& painter, QPointF at);

private:
    MapSymbol& Get(int id);
    std::map<int, MapSymbol> mSymbols;
    int mLowest = 0, mHighest = 0;
};

} // namespace streetmap
