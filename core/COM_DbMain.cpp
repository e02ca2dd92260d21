/*
 * Formats the settings of the shared database-maintenance object goDBUtil as text and passes
 * maintenance messages to LogError. When goDBUtil is null, messages are dropped and the settings
 * text is empty.
 */
#include "core/COM_DbMain.h"

#include "core/COM_Error.h"
#include "core/clsDBUtil.h"
#include "core/globals.h"

#include <QStringList>

namespace {
QString TrueFalse(bool value)
{
    // Booleans appear in the settings text as the words "True" and "False", not as 1 and 0.
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
}  // namespace

void LogDBUtilMessage(const QString& message)
{
    // A null goDBUtil is checked first, so NoLog is read only on an object that exists.
    if (!goDBUtil || goDBUtil->NoLog) return;
    LogError(message, QString());
}

QString DBUtilSettingsText(const clsDBUtil& util)
{
    QStringList lines;
    // A blank line follows the switches line, setting it apart from the five setting lines below
    // it; an empty IniName shows as "Default".
    lines << (util.Switches.isEmpty() ? QStringLiteral("No command line switches")
                                      : QStringLiteral("Switches: ") + util.Switches)
          << QString() << QStringLiteral("AutoExec: ") + TrueFalse(util.AutoExec)
          << QStringLiteral("DBLocation: ") + util.DBLocation << QStringLiteral("DBName: ") + util.DBName
          << QStringLiteral("IniName: ") + (util.IniName.isEmpty() ? QStringLiteral("Default") : util.IniName)
          << QStringLiteral("NoLog: ") + TrueFalse(util.NoLog);
    return lines.join(QStringLiteral("\r\n"));
}

QString DBUtilSettingsText()
{
    return goDBUtil ? DBUtilSettingsText(*goDBUtil) : QString();
}
