#pragma once
// The database-maintenance windows' way into the log, through the shared
// utility object goDBUtil.
#include <QString>

class clsDBUtil;

// Writes the message to the log unless goDBUtil has NoLog set (or does not
// exist).
void LogDBUtilMessage(const QString& message);
// Summary of the settings of goDBUtil (of util), lines joined by CR LF.
QString DBUtilSettingsText();
QString DBUtilSettingsText(const clsDBUtil& util);
