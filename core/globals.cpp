/*
 * Defines the program-wide state shared by the windows: the open database and its helpers, folders
 * and settings, the login, report, map and unit transfer state. SetGlobalsFromINIFile must run
 * first; it fills the database name, folders and password from the settings file.
 * SetGlobalsBySystemInfo then reads the SystemInfo row through goDatabase and falls back to
 * defaults on any failure. GetReportFilePath resolves a report file inside the program folder.
 * ResetGlobals brings every variable here back to its initial value.
 */
#include "core/globals.h"

#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/COM_Mapping.h"
#include "core/MessageBox.h"
#include "platform/ini/IniFile.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <optional>

std::shared_ptr<db::cDatabase> goDatabase;
std::shared_ptr<cDAO> goDAO;
std::shared_ptr<clsDBUtil> goDBUtil;

QString gsDBFolder;
QString gsDBName;
QString gsDBPassword;
QString gsConnectString;
QString gsSystemPath;
QString gsProcessPath;
QString gsUnprocessedPath;
QString gsDownloadPath;
double gdTargetAreaDeviation = 0;
bool gbLowSpeedTransfer = false;
long glDownloadTimeOut = 0;
int giSpeedBand = 0;
bool gbShowIntro = false;
QString gsSupportText;
bool gbDBNeedsRepair = false;
QString gsLoginUser;
bool gbLoginOK = false;
bool gbLoginExit = false;
bool gbLoginDone = false;
QString gsUserName;
long glUserID = 0;
bool gbAdministrator = false;
QString gsHelpCard;
QString gsUnitMaintMode;
QString gsUnitMaintCaption;
QString gsComPort;
QString gsUnitSerial;
QString gsUnitRate;
QString gsUnitVersion;
QString gsChangeMode;
QString gsChangeCaller;
QString gsEditUserName;
long glEditUserID = 0;
QString gsReportMode;
long glReportEmployee = 0;
long glReportVehicle = 0;
bool gbSingleSubject = false;
TrackingParameters gTrackingParameters;
bool gbMapBusy = false;
bool gbShowPinpoints = false;
bool gbMapAddRecord = false;
bool gbTrackShown = false;
double gdMarkLongitude = 0;
double gdMarkLatitude = 0;
bool gbProcessingWindow = false;
bool gbProcessFromDownload = false;
// Database backup.
QString gsBackupFolder;
// Main window layout flag (see globals.h).
bool gbSkipPrimaryLayout = false;
qint16 CurrentTrackingSlot = -1;
bool gbSuppressItemCheck = false;
bool gbTrackQueryAborted = false;
QString gsDownloadMode;
bool gbUnitTimedOut = false;
bool gbNoDownloadData = false;
bool gbRealTimeStop = false;
bool gbRealTimePause = false;
bool gbRealTimeCenter = false;
bool gbRealTimeDisconnected = false;
double gdRealTimeLongitude = 0.0;
double gdRealTimeLatitude = 0.0;
std::vector<long> glFixedSymbolIDs;
float gsngScaleX = 1.0f;
float gsngScaleY = 1.0f;

namespace {

// Set by SetSpeedBandMenus; when null, the speed band read from the database ticks no menu.
SpeedBandMenus* g_speedBandMenus = nullptr;

const QString kLineBreak = QStringLiteral("\r\n");
const QString kTypeMismatch = QStringLiteral("Type mismatch");
// Used for glDownloadTimeOut when the SystemInfo row or the target area deviation cannot be read.
constexpr long kDefaultDownloadTimeOut = 20;

}  // namespace

QString SettingsFolderValue(const QString& value)
{
    // Each folder ends in exactly one '/', so names can be appended directly. An empty value stays
    // empty, so DatabasePath never turns a bare name into "/name".
    QString folder = NormaliseFolder(value.trimmed());
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

namespace {

std::optional<double> ToDouble(const QString& text)
{
    if (!IsNumeric(text)) return std::nullopt;
    return text.trimmed().toDouble();
}

// "True"/"False" in any case, or a number (non-zero = True).
std::optional<bool> ToBoolean(const QString& text)
{
    // For example " TRUE " gives true, "0" gives false, "-1" gives true, and "yes" gives no value.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    if (IsNumeric(t)) return t.toDouble() != 0;
    return std::nullopt;
}

// Hourglass for as long as the object lives.
class WaitCursor {
public:
    WaitCursor()
    {
        // The cursor is only touched under a QGuiApplication; without one, the object does
        // nothing.
        m_active = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (m_active) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_active) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_active = false;
};

// Reads the first SystemInfo row; returns "" or the failure's message.
QString ReadSystemInfoRow()
{
    // Every failure is returned as a message instead of being raised, and SetGlobalsBySystemInfo
    // logs it and applies defaults.
    if (!goDatabase || !goDatabase->IsOpen()) return QStringLiteral("The database is not open.");
    std::unique_ptr<db::cRecordset> rs = goDatabase->OpenRecordset(QStringLiteral("Select * from SystemInfo"));
    if (!rs) return goDatabase->LastErrorText();
    if (rs->AtEOF()) return QStringLiteral("No current record.");
    // Only the first row is used; any further rows are ignored.
    rs->MoveFirst();

    const QVariant timeout = rs->Field(QStringLiteral("DownloadTimeOutInSeconds"));
    if (!timeout.isValid() || timeout.isNull()) return QStringLiteral("Invalid use of Null");
    const std::optional<double> seconds = ToDouble(timeout.toString());
    if (!seconds) return kTypeMismatch;
    // The timeout is set before the later fields are read, so a later failure can leave it
    // changed. SetGlobalsBySystemInfo then overwrites it with the default.
    glDownloadTimeOut = long(CIntRound(*seconds));

    const QString band = rs->Text(QStringLiteral("Field1"));
    // An empty Field1 means speed band 0.
    if (band.isEmpty()) {
        giSpeedBand = 0;
    } else {
        const std::optional<double> value = ToDouble(band);
        if (!value) return kTypeMismatch;
        const qint64 rounded = CIntRound(*value);
        // The band must fit a 16-bit integer. For a value outside -32768..32767, giSpeedBand keeps
        // its previous value.
        if (rounded < -32768 || rounded > 32767) return QStringLiteral("Overflow");
        giSpeedBand = int(rounded);
    }
    // The intro is shown only while Field2 is empty.
    gbShowIntro = rs->Text(QStringLiteral("Field2")).isEmpty();
    // Only bands 0, 5 and 10 tick a menu entry, and only when menus are registered.
    if (g_speedBandMenus && (giSpeedBand == 0 || giSpeedBand == 5 || giSpeedBand == 10))
        g_speedBandMenus->SetSpeedBandChecked(giSpeedBand);
    rs->Close();
    return QString();
}

}  // namespace

void SetSpeedBandMenus(SpeedBandMenus* menus) { g_speedBandMenus = menus; }

SpeedBandMenus* GetSpeedBandMenus() { return g_speedBandMenus; }

bool SetGlobalsFromINIFile()
{
    QString value;
    // The database folder and name are required. Without either, a message box is shown and the
    // result is false, before any other global is changed.
    if (!GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field1"), value).isEmpty()) {
        MsgBox(QStringLiteral("Failed to locate Primary Database Path!"), vbCritical + vbOKOnly,
               QStringLiteral("Error"));
        return false;
    }
    gsDBFolder = SettingsFolderValue(value);
    if (!GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field2"), value).isEmpty()) {
        MsgBox(QStringLiteral("Failed to locate Primary Database!"), vbCritical + vbOKOnly,
               QStringLiteral("Error"));
        return false;
    }
    gsDBName = value;
    gsSupportText = QStringLiteral("Contact Technical Support or your System Administrator immediately!");

    // The three program folders are optional; a key that cannot be read leaves the previous value.
    if (GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("FieldPSP"), value).isEmpty())
        gsSystemPath = SettingsFolderValue(value);
    if (GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("FieldFPP"), value).isEmpty())
        gsProcessPath = SettingsFolderValue(value);
    if (GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("FieldUPP"), value).isEmpty())
        gsUnprocessedPath = SettingsFolderValue(value);

    // A value that cannot be converted is logged and ends the reading there. The password and
    // connect string are then left unset.
    const auto fail = [](const QString& message) {
        LogError(QStringLiteral("Error occurred in SetGlobalsFromINIFile:Globals") + kLineBreak + message);
        return true;
    };
    if (GetOneIniKey(QStringLiteral("GPS"), QStringLiteral("GPSTargetAreaDeviation"), value).isEmpty()) {
        const std::optional<double> deviation = ToDouble(value);
        if (!deviation) return fail(kTypeMismatch);
        gdTargetAreaDeviation = *deviation;
    }
    if (GetOneIniKey(QStringLiteral("Communication"), QStringLiteral("GPSTransferSpeed"), value).isEmpty()) {
        const std::optional<bool> low = ToBoolean(value);
        if (!low) return fail(kTypeMismatch);
        gbLowSpeedTransfer = *low;
    } else {
        gbLowSpeedTransfer = false;
    }

    // The password comes from the settings so a site can change it; the
    // shipped database uses the default.
    if (!GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("DBPassword"), value).isEmpty())
        value = kDefaultDBPassword;
    // The connect string carries the password with an empty user: with password "abc" it is
    // ";UID=;PWD=abc;".
    gsDBPassword = value;
    gsConnectString = QStringLiteral(";UID=;PWD=") + gsDBPassword + QLatin1Char(';');
    return true;
}

void SetGlobalsBySystemInfo()
{
    // The deviation is read from the settings only after the row was read successfully. Either
    // failure leads to the same defaults.
    QString failure = ReadSystemInfoRow();
    if (failure.isEmpty()) {
        QString value;
        if (!GetOneIniKey(QStringLiteral("GPS"), QStringLiteral("GPSTargetAreaDeviation"), value).isEmpty()) {
            failure = QStringLiteral("Unknown Error");
        } else if (const std::optional<double> deviation = ToDouble(value)) {
            gdTargetAreaDeviation = *deviation;
        } else {
            failure = kTypeMismatch;
        }
    }
    if (failure.isEmpty()) return;
    // On failure only the deviation and the timeout get defaults. giSpeedBand and gbShowIntro keep
    // whatever the row had already set.
    gdTargetAreaDeviation = kDefaultTargetAreaDeviation;
    glDownloadTimeOut = kDefaultDownloadTimeOut;
    LogError(QStringLiteral("Error occurred in the SetGlobalsBySystemInfo routine.") + kLineBreak + failure);
}

QString GetReportFilePath(const QString& reportNumber)
{
    WaitCursor wait;
    const auto fail = [](const QString& text) {
        LogError(QStringLiteral("Critical Error: GetReportFilePath:") + text);
        return QString();
    };
    QString folder;
    // The program folder is read again on every call, so gsSystemPath follows the current
    // settings.
    if (!GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("FieldPSP"), folder).isEmpty())
        return fail(QString());
    gsSystemPath = SettingsFolderValue(folder);
    if (!IsNumeric(reportNumber)) return fail(QString());

    db::cDatabase database;
    // A separate connection is opened for this lookup, independent of goDatabase.
    if (!database.Open(DatabasePath(), gsDBPassword)) return fail(QString());
    const double number = Val(reportNumber);
    // A whole number is bound as an integer and any other as a double: "12" binds 12 and "12.5"
    // binds 12.5.
    const QVariant id = number == double(qint64(number)) ? QVariant(qlonglong(number)) : QVariant(number);
    std::unique_ptr<db::cRecordset> rs = database.OpenRecordset(
        QStringLiteral("Select * from ReportsAvailable WHERE ReportID = ?"),
        db::RecordsetType::Snapshot, {id});
    if (!rs) return fail(QString());
    if (rs->AtEOF()) return fail(QStringLiteral("Failed to locate the requested report information!"));

    QString path = gsSystemPath;
    // The ReportFile entry is appended to the folder with one separator between them.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    path += NormaliseFolder(rs->Text(QStringLiteral("ReportFile")));
    // A missing file gives an empty result without logging.
    if (!IsExistingFile(path)) return QString();
    // A catalogue entry never names a file outside the program folder.
    const QString programFolder = QDir(gsSystemPath).canonicalPath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !programFolder.isEmpty() && file.startsWith(programFolder + QLatin1Char('/')) ? path : QString();
}

void ShowCriticalError()
{
    MsgBox(QStringLiteral("A critical error has occured.  Please contact your system representative "
                          "or technical support personnel immediately."),
           vbCritical + vbOKOnly, QStringLiteral("Error"));
}

// gsDBFolder already ends in '/' when it was set from the settings file.
QString DatabasePath() { return gsDBFolder + gsDBName; }

void ResetGlobals()
{
    // The shared objects are released here; each is destroyed only when no other owner holds it.
    goDatabase.reset();
    goDAO.reset();
    goDBUtil.reset();
    gsDBFolder.clear();
    gsDBName.clear();
    gsDBPassword.clear();
    gsConnectString.clear();
    gsSystemPath.clear();
    gsProcessPath.clear();
    gsUnprocessedPath.clear();
    gsDownloadPath.clear();
    gdTargetAreaDeviation = 0;
    gbLowSpeedTransfer = false;
    glDownloadTimeOut = 0;
    giSpeedBand = 0;
    gbShowIntro = false;
    gsSupportText.clear();
    gbDBNeedsRepair = false;
    gsLoginUser.clear();
    gbLoginOK = false;
    gbLoginExit = false;
    gbLoginDone = false;
    gsUserName.clear();
    glUserID = 0;
    gbAdministrator = false;
    gsHelpCard.clear();
    gsUnitMaintMode.clear();
    gsUnitMaintCaption.clear();
    gsComPort.clear();
    gsUnitSerial.clear();
    gsUnitRate.clear();
    gsUnitVersion.clear();
    gsChangeMode.clear();
    gsChangeCaller.clear();
    gsEditUserName.clear();
    glEditUserID = 0;
    gsReportMode.clear();
    glReportEmployee = 0;
    glReportVehicle = 0;
    gbSingleSubject = false;
    gTrackingParameters = TrackingParameters();
    gbMapBusy = false;
    gbShowPinpoints = false;
    gbMapAddRecord = false;
    gbTrackShown = false;
    gdMarkLongitude = 0;
    gdMarkLatitude = 0;
    gbProcessingWindow = false;
    gbProcessFromDownload = false;
    gsBackupFolder.clear();  // database backup
    CurrentTrackingSlot = -1;
    gbSuppressItemCheck = false;
    gbTrackQueryAborted = false;
    gsDownloadMode.clear();
    gbUnitTimedOut = false;
    gbNoDownloadData = false;
    gbRealTimeStop = false;
    gbRealTimePause = false;
    gbRealTimeCenter = false;
    gbRealTimeDisconnected = false;
    gdRealTimeLongitude = 0.0;
    gdRealTimeLatitude = 0.0;
    glFixedSymbolIDs.clear();
    gsngScaleX = 1.0f;
    gsngScaleY = 1.0f;
    gbSkipPrimaryLayout = false;
}
