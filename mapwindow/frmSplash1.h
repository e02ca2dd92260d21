#pragma once
// The intro window shown at start-up until "Do not show this window again"
// (Check1) is ticked and the window closed: then SystemInfo's Field2 holds
// "0" and gbShowIntro is False.
#include <QDialog>

class QCheckBox;

class frmSplash1 : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash1(QWidget* parent = nullptr);
    QCheckBox* Check1() const { return m_check1; }

protected:
    void done(int result) override;

private:
    QCheckBox* m_check1 = nullptr;
};

// Writes the "do not show" choice (SystemInfo's first row, Field2 = "0").
bool StoreIntroDeclined();
