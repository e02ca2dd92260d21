#pragma once
// "Area Deviation": picks the program-wide target-area deviation from the
// twelve-step scale; a click stores it at once.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class frmTarget : public QDialog {
    Q_OBJECT
public:
    explicit frmTarget(QWidget* owner = nullptr);
    QListWidget* List() const { return lstTarget; }

private:
    void SelectValueInForce();
    void lstTarget_Click();

    QListWidget* lstTarget = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdClose = nullptr;
};
