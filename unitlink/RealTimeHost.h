#pragma once
// What real-time tracking needs of the main window: its street map, the
// unit's picture, and the controls the real-time lock took away, given back
// by name when the window closes. The main window implements it; tests use
// a fake.
#include <QPixmap>
#include <QString>

namespace streetmap { class cStreetMap; }
using streetmap::cStreetMap;

class RealTimeHost {
public:
    virtual ~RealTimeHost() = default;
    virtual cStreetMap* ZelkMap() = 0;
    // The unit symbol's picture (32 x 32).
    virtual QPixmap UnitSymbolPicture() = 0;
    virtual void SetToolbarButtonEnabled(int button, bool enabled) = 0;
    virtual void SetToolbarButtonToolTip(int button, const QString& text) = 0;
    virtual void SetToolbarButtonKey(int button, const QString& key) = 0;
    virtual void SetMenuItemEnabled(const QString& name, bool enabled) = 0;
    // pictDisabledMarkLocation: made visible, given the focus and the tip.
    virtual void ShowDisabledMarkLocation(const QString& toolTip) = 0;
    // Every control is given back: the real-time lock has ended.
    virtual void RealTimeLockEnded() {}
};
