#pragma once
// Finds a city or a street (with an optional house number and city) and
// centres and marks the chosen result on the map.
#include <QDialog>

#include "platform/streetmap/cMapSearch.h"

class QLineEdit;
class QListWidget;

namespace streetmap {

class cStreetMap;

class cFindDialog : public QDialog {
    Q_OBJECT
public:
    enum class eMode { City, Street };
    cFindDialog(cStreetMap& map, eMode mode, QWidget* parent = nullptr);

private:
    void Search();
    void ForgetResults();
    void Go();
    cStreetMap& mMap;
    eMode mMode;
    QLineEdit* mName;
    QLineEdit* mHouse = nullptr;
    QLineEdit* mCity = nullptr;
    QListWidget* mResults;
    std::vector<MapFound> mFound;
};

} // namespace streetmap
