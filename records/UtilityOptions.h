#pragma once
// The settings of the repair-and-compact utility object as the options
// window shows and applies them.
#include <QString>

class clsDBUtil;

struct UtilityOptionsForm {
    QString dbName;
    QString dbLocation;
    QString iniFile;  // "Default" for the program's own settings file
    bool autoExec = false;
    bool useLog = true;
};

UtilityOptionsForm OptionsFromUtil(const clsDBUtil& util);

// Writes the form into util (the program-wide goDBUtil, whose logging the
// log lines follow) and brings the form's texts up to date: a folder gets
// its closing separator, another settings file is read for the database
// location, "Logging is Off" is the last line before logging stops.
void ApplyUtilitySettings(clsDBUtil& util, UtilityOptionsForm& form);
