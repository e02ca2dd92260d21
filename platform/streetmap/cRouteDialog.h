#pragma once
// Plans a driving route between two searched places (a city, a street or
// "house number street") or the last two points clicked on the map, and
// shows its length and turn list.
#include <QDialog>

#include "platform/streetmap/cMapSearch.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace streetmap {

class cStreetMap;

class cRouteDialog : public QDialog {
    Q_OBJECT
public:
    cRouteDialog(cStreetMap& map, const QString& title, const QString& caption, QWidget* parent = nullptr);
    // "123 Main Street", "Main Street" or a city; the first hit.
    static std::optional<MapFound> FindPlace(const MapDataList& data, const QString& text);

private:
    void Plan();
    void UseClicks();
    cStreetMap& mMap;
    QLineEdit* mFrom;
    QLineEdit* mTo;
    QPlainTextEdit* mTurns;
};

} // namespace streetmap
