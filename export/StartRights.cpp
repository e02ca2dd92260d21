/*
 * Decides whether the start window's import or export may go ahead. Outside full mode, export
 * needs only a CommonLocations row. In full mode, import passes for an administrator or any one of
 * four IMP permissions, and export for any one of four export checks. A refusal shows its own
 * message, and in full mode it also asks for the button to be disabled.
 */
#include "export/StartRights.h"

#include "core/globals.h"
#include "export/PonteraServices.h"

namespace pontera {

bool CommonLocationsExist()
{
    // Without goDAO there is nothing to check, and the rows are taken to exist.
    if (!goDAO) return true;
    const bool found = Records_Exist(*goDAO, QStringLiteral("SELECT 1 FROM CommonLocations LIMIT 1"), {});
    if (found) return true;
    // A false from Records_Exist may mean either an empty table or a failed read; LastErrorNumber
    // tells the two apart.
    if (goDAO->LastErrorNumber != 0) {
        QString description = goDAO->Db ? goDAO->Db->LastErrorText() : QString();
        if (description.isEmpty()) description = QStringLiteral("Error ") + QString::number(goDAO->LastErrorNumber);
        ShowExportMessage(0, QStringLiteral("Error opening Pinpoint  data.\r") + description);
        // True after the error message, so the caller does not add a second refusal.
        return true;
    }
    return false;
}

RightsAnswer CheckUserRights(const QString& mode)
{
    RightsAnswer answer;
    if (!IsFullMode()) {
        if (mode == QLatin1String("EXPORT") && !CommonLocationsExist()) {
            ShowExportMessage(0, QStringLiteral("There are no Common Location Records Available."));
            return answer;
        }
        answer.allowed = true;
        return answer;
    }
    int passed = 0;
    if (mode == QLatin1String("IMPORT")) {
        if (IsAdministratorUser()) {
            answer.allowed = true;
            return answer;
        }
        // Each permission that passes adds one, and a single pass is enough.
        for (const int form : {2, 3, 12, 0}) {
            if (CheckUserPermission(QStringLiteral("IMP"), form)) ++passed;
        }
    } else {
        // The time and inventory rights count only while their flags are set.
        if (CheckUserPermission(QStringLiteral("EXP2"), 11) && TimeFlagSet()) ++passed;
        if (CheckUserPermission(QStringLiteral("EXP2"), 20) && InventoryFlagSet()) ++passed;
        if (CheckUserPermission(QStringLiteral("EXP"), 4)) ++passed;
        if (CheckUserPermission(QStringLiteral("EXP2"), 0)) ++passed;
    }
    if (passed == 0) {
        ShowExportMessage(0, RefusalText());
        answer.disableButton = true;
        return answer;
    }
    answer.allowed = true;
    return answer;
}

}  // namespace pontera
