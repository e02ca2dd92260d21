#pragma once
// "Relocate Map Data": copies the street map's data folders to a place the
// user picks and points the settings at the copies. The copy runs on a
// worker thread; the window answers throughout and cannot be closed then.
#include "locations/MapDataRelocation.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class frmRelocateMapData : public QDialog {
    Q_OBJECT
public:
    explicit frmRelocateMapData(QWidget* owner = nullptr,
                                cMapDataRelocation::FreeSpaceFunction freeSpace = {});

    // Relocates the map data to the destination; true when the new place is
    // recorded. Every way out leaves the window ready.
    bool CopyFiles2(const QString& destination);
    // Adds a place to the drive list (tests and the mounted volumes).
    void AddPlace(const QString& entry);
    bool Running() const { return m_running; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void cmdCopy_Click();
    void SetBusy(bool busy);
    void SetProgress(int value, int maximum, const QString& caption);
    void Fail(const RelocationOutcome& outcome);

    cMapDataRelocation m_relocation;
    bool m_running = false;
    QComboBox* moDrive = nullptr;
    QPlainTextEdit* txtDestination = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* Command8 = nullptr;
    QLabel* lblProgressInfo = nullptr;
    QProgressBar* prgBar1 = nullptr;
};
