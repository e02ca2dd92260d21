#pragma once
// Pontera's program-wide services: the launch arguments, its reading of the
// settings file, the shared database, its message boxes and the user's
// rights. The database objects themselves are core's (goDAO, goDatabase).
#include "platform/db/cDAO.h"

#include <QString>
#include <optional>
#include <vector>

namespace pontera {

inline const QString kExportTitle = QStringLiteral("Pontera Import/Export");
inline const QString kFullModeIniFile = QStringLiteral("Pomel.ini");
inline const QString kMainProgramIniFile = QStringLiteral("orvane.ini");

extern QString gsIniFile;    // settings file named on the command line
// UserNames.UserID: the command line's when orvane started the tool (its
// launch token came along), else the logged-in user's; only bound as a number.
extern QString gsUserID;
extern bool gbDatabaseOpen;
extern bool gbExportDatabaseOpen;  // set by the export window's own open routine; nothing reads it
extern QString psArgument;   // launch token; its last two characters are the feature flags

// Chosen GPS subjects: one subject when glSubjectTrackIDs has one element
// (its TrackID, also in glSubjectTrackID); all subjects: element 0 is 0,
// elements 1..n the TrackIDs and glSubjectTrackID is n. 0 = nothing chosen.
extern qint32 glSubjectTrackID;
extern std::vector<qint32> glSubjectTrackIDs;
// The date window: "Export-Start" / "Export-Stop", and the date handed back
// ("MM/DD/YYYY"; "" or "00/00/0000" for none).
extern QString gsCalendarMode;
extern QString gsCalendarDate;

// True when this process carries orvane's launch token and the token file
// matches it. Takes the token out of the environment and deletes the file.
bool RedeemOrvaneLaunch();

// Full mode: the settings file is "Pomel.ini" exactly.
bool IsFullMode();
// Time / inventory feature flags of the launch token.
bool TimeFlagSet();
bool InventoryFlagSet();

// Splits "token,settings,switch,user" (see the start window). 1 when the
// four fields were read, -1 without a comma, 0 when fields are missing
// (after the message "Critical Condition Have Occurred").
int ParseLaunchArguments(const QString& commandLine, bool& exportSwitch);

// Reads [PRIMARY] Field1, Field2 and DBPassword of gsIniFile. False after
// the fatal message: the caller closes the database and ends with code 1.
bool SetGlobalsFromINIFile();
// Opens goDAO once; false after "Cannot open the database" (fatal).
bool OpenExportDatabase();
// Closes the shared database (before a fatal exit and at the end).
void CloseExportDatabase();

// Kind 0: information icon; any other kind: stop icon. OK only.
void ShowExportMessage(int kind, const QString& text);
// Kind 0: Yes/No, kind 1: Retry/Cancel; the answer's code; other kinds 0.
int AskExportQuestion(int kind, const QString& text);

// The user id as a number; nullopt when gsUserID is not a whole number.
std::optional<qint64> UserIdNumber();
// "IMP", "EXP" or "EXP2" for a form number. A user id that is not a number
// has no rights.
bool CheckUserPermission(const QString& mode, int formNumber);
bool IsAdministratorUser();

// Pontera's Records_Exist: also tells the number of rows (32-bit).
bool Records_Exist(cDAO& dao, const QString& sql, const db::Params& params, long* count = nullptr);

// The refusal shown when a button's rights are missing.
QString RefusalText();

}  // namespace pontera
