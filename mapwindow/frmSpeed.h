#pragma once
// The speed legend "Speed Legend: MPH": one label per band (Label1_0 ..
// Label1_12) in the band's colour and with its caption for the current
// banding. Modeless, owned by the main window; closing it clears the main
// window's chkSpeedBar through the closed callback.
#include <QDialog>
#include <array>
#include <functional>

class QLabel;

class frmSpeed : public QDialog {
    Q_OBJECT
public:
    explicit frmSpeed(QWidget* owner = nullptr);
    // Band 0 becomes 5 (giSpeedBand too); colours and captions of the band.
    void PaintSpeed();
    QLabel* Label1(int element) const { return m_labels.at(std::size_t(element)); }
    std::function<void()> OnUnload;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::array<QLabel*, 13> m_labels{};
};
