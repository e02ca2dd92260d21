#pragma once
// The map's settings in section "GPS": data folders, the seven layer
// switches (map switch and menu check mark together) and the start view.
// Works on the window's street map and reaches the menus through two
// callbacks, so it is tested without a window.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace streetmap { class cStreetMap; }

struct MapLayerRow {
    QString Key;
    QString Menu;
    QString Message;
    bool (streetmap::cStreetMap::*Get)() const;
    void (streetmap::cStreetMap::*Set)(bool);
};
// In the order every pass runs.
const std::vector<MapLayerRow>& MapLayerTable();
// The row of a layer menu, or null.
const MapLayerRow* FindMapLayerRow(const QString& menu);

// A layer value: "True"/"False" in any case, or a number (0 = off);
// anything else is no value.
std::optional<bool> ParseLayerValue(const QString& text);

struct MenuChecks {
    std::function<bool(const QString& menu)> IsChecked;
    std::function<void(const QString& menu, bool checked)> SetChecked;
};

class cMapSettings {
public:
    cMapSettings(streetmap::cStreetMap& map, MenuChecks menus);

    // Data folders, then "Get Settings". False after the message of a
    // missing folder key: the caller ends the program.
    bool InitializeMap();
    // "Get Settings", "Put Settings" or "Put Center Settings"; any other
    // action does nothing. True when every write succeeded.
    bool MapSettings(const QString& action);
    // A layer menu: toggles its check, writes all seven keys, switches the
    // layer, redraws.
    void ToggleLayer(const QString& menu);
    // Set start view: the view's centre, width and level; the success box
    // only when every write succeeded.
    void SetStartView();
    // Go to start view. A start centre never stored (or not a number) gives
    // "Failed to locate the MapCentering Coordinate!" and leaves the view.
    bool GotoStartView();
    // The same without the width, with its own message.
    bool SetMapToStartUpPosition();
    // The map's requests: symbol id range and recentre on the last mark.
    void AnswerSymbolIdRange();
    void AnswerRecenter();

    double StartCenterX = 0.0;
    double StartCenterY = 0.0;

private:
    bool GetCenter(double& x, double& y);
    bool ApplyStartView(bool withWidth, const QString& failure);
    streetmap::cStreetMap& m_map;
    MenuChecks m_menus;
};
