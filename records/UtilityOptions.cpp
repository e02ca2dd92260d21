/*
 * Copies the utility object's settings into a form and writes an edited form back, rereading the
 * database location when another settings file is named and logging the changes.
 */
#include "records/UtilityOptions.h"

#include "core/COM_DbMain.h"
#include "core/clsDBUtil.h"

namespace {
QString IniText(const clsDBUtil& util)
{
    return util.IniName.isEmpty() ? QStringLiteral("Default") : util.IniName;
}

bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }
}  // namespace

UtilityOptionsForm OptionsFromUtil(const clsDBUtil& util)
{
    UtilityOptionsForm form;
    form.dbName = util.DBName;
    form.dbLocation = util.DBLocation;
    form.iniFile = IniText(util);
    form.autoExec = util.AutoExec;
    form.useLog = !util.NoLog;
    return form;
}

void ApplyUtilitySettings(clsDBUtil& util, UtilityOptionsForm& form)
{
    // Joins folder and name with one separator: location data and name x.mdb make the location
    // data/. No separator is added when either side already has one or is empty.
    if (!form.dbLocation.isEmpty() && !form.dbName.isEmpty() && !IsSeparator(form.dbLocation.back()) &&
        !IsSeparator(form.dbName.front()))
        form.dbLocation += QLatin1Char('/');
    util.DBName = form.dbName;
    util.DBLocation = form.dbLocation;
    const QString ini = form.iniFile.trimmed();
    // Default and None keep the current settings file and leave the form's text as typed.
    if (ini != QLatin1String("Default") && ini != QLatin1String("None")) {
        if (ini != util.IniName) {
            util.IniName = ini.isEmpty() ? QString() : form.iniFile;
            util.GetDBInfo();
            form.dbName = util.DBName;
            form.dbLocation = util.DBLocation;
            form.iniFile = IniText(util);
            LogDBUtilMessage(QStringLiteral("Database settings changed. New Parameters: ") + DBUtilSettingsText(util));
        } else {
            form.iniFile = IniText(util);
        }
    }
    util.AutoExec = form.autoExec;
    // Logging is Off is written while logging still runs and Logging is On only after it resumes,
    // so both lines reach the log.
    if (!form.useLog) LogDBUtilMessage(QStringLiteral("Logging is Off"));
    util.NoLog = !form.useLog;
    if (form.useLog) LogDBUtilMessage(QStringLiteral("Logging is On"));
}
