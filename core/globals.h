#pragma once
// Program-wide settings and state shared by the windows and modules.
// Folders are kept with a trailing "/".
#include "platform/db/cDAO.h"
#include "platform/db/cDatabase.h"

#include <QString>
#include <memory>
#include <vector>

class clsDBUtil;

// Record of the current historical query (period and subject).
// Field order is that of a loaded-track slot's first part.
struct TrackingParameters {
    qint32 StartDate = -1;
    qint32 StopDate = -1;
    qint32 StartTime = -1;
    qint32 StopTime = -1;
    qint16 TimeInterval = -1;
    qint32 Reserved = -1;
    QString SubjectBitmap;
    qint32 EmployeeNumber = -1;
    QString EmployeeText;
    QString VehicleText;
    qint32 VehicleNumber = -1;
};

// The main window's speed-band menu items, checked by SetGlobalsBySystemInfo.
// The main window installs its own; until then the calls go nowhere.
struct SpeedBandMenus {
    virtual ~SpeedBandMenus() = default;
    virtual void SetSpeedBandChecked(int band) = 0;  // 0, 5 or 10
};
void SetSpeedBandMenus(SpeedBandMenus* menus);
SpeedBandMenus* GetSpeedBandMenus();

inline const QString kDefaultDBPassword = QStringLiteral("BrackenHue");

extern std::shared_ptr<db::cDatabase> goDatabase;
extern std::shared_ptr<cDAO> goDAO;
extern std::shared_ptr<clsDBUtil> goDBUtil;

extern QString gsDBFolder;
extern QString gsDBName;
extern QString gsDBPassword;
extern QString gsConnectString;
extern QString gsSystemPath;
extern QString gsProcessPath;
extern QString gsUnprocessedPath;
extern QString gsDownloadPath;
extern double gdTargetAreaDeviation;
extern bool gbLowSpeedTransfer;
extern long glDownloadTimeOut;
extern int giSpeedBand;
extern bool gbShowIntro;
extern QString gsSupportText;
extern bool gbDBNeedsRepair;
// The typed user name; the typed password stays in the login window's box.
extern QString gsLoginUser;
extern bool gbLoginOK;
extern bool gbLoginExit;
extern bool gbLoginDone;
extern QString gsUserName;
extern long glUserID;
extern bool gbAdministrator;
extern QString gsHelpCard;
extern QString gsUnitMaintMode;
extern QString gsUnitMaintCaption;
extern QString gsComPort;
extern QString gsUnitSerial;
extern QString gsUnitRate;
extern QString gsUnitVersion;
extern QString gsChangeMode;
extern QString gsChangeCaller;
extern QString gsEditUserName;
extern long glEditUserID;
extern QString gsReportMode;
extern long glReportEmployee;
extern long glReportVehicle;
extern bool gbSingleSubject;
extern TrackingParameters gTrackingParameters;
extern bool gbMapBusy;
extern bool gbShowPinpoints;
extern bool gbMapAddRecord;
extern bool gbTrackShown;
extern double gdMarkLongitude;
extern double gdMarkLatitude;
extern bool gbProcessingWindow;
extern qint16 CurrentTrackingSlot;  // next loaded-track slot, -1 = a free one
extern bool gbSuppressItemCheck;
extern bool gbTrackQueryAborted;
extern QString gsDownloadMode;
extern bool gbUnitTimedOut;
extern bool gbNoDownloadData;
extern bool gbRealTimeStop;
extern bool gbRealTimePause;
extern bool gbRealTimeCenter;
extern bool gbRealTimeDisconnected;
extern double gdRealTimeLongitude;
extern double gdRealTimeLatitude;
extern std::vector<long> glFixedSymbolIDs;
extern float gsngScaleX;
extern float gsngScaleY;
extern bool gbProcessFromDownload;

// Fills the globals from the settings file. A missing database folder or
// file key shows the fatal message and returns false (the caller ends the
// program; tests see the box through the message-box recorder). The
// database password is the setting PRIMARY/DBPassword, kDefaultDBPassword
// when it is missing; it is never logged. Folders get a closing "/"; an
// empty database folder stays empty (location not set).
bool SetGlobalsFromINIFile();
// Fills the globals from the first SystemInfo row (needs goDatabase open).
void SetGlobalsBySystemInfo();
QString GetReportFilePath(const QString& reportNumber);
void ShowCriticalError();
// Full path of the database file (gsDBFolder + gsDBName).
QString DatabasePath();
// Resets every global to its start value (tests, and before a restart).
void ResetGlobals();

// Database backup: the backup folder as last read (kept when a later read fails).
extern QString gsBackupFolder;

// Main window layout: the report window sets this before its printer dialog
// so the main window's next PositionPrimary is skipped once.
extern bool gbSkipPrimaryLayout;

// Shared with Pontera, which reads the same database settings.
// A folder from the settings file with "/" separators and a closing "/";
// an empty setting stays empty (location not set).
QString SettingsFolderValue(const QString& value);
