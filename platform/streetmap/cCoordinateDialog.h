#pragma once
// Asks for a latitude and a longitude to go to.
#include "platform/streetmap/MapTypes.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QLabel;

namespace streetmap {

class cCoordinateDialog : public QDialog {
    Q_OBJECT
public:
    explicit cCoordinateDialog(QWidget* parent = nullptr);
    std::optional<MapPoint> Result() const { return mResult; }

private:
    void Accept();
    QLineEdit* mLatitude;
    QLineEdit* mLongitude;
    QLabel* mMessage;
    std::optional<MapPoint> mResult;
};

} // namespace streetmap
