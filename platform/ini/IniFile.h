#pragma once
// Settings files of the INI kind with private-profile semantics: section and
// key names compare without regard to case, a key with an empty value is
// distinct from a missing key, values are cut to 2047 characters.
//
// A bare file name (no "/", "\" or ":") lives in the settings folder:
// $ORVANE_CONFIG_DIR when set, else <user config dir>/orvane.
// Settings readers often need the path helpers too.
#include "platform/files/FilePaths.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

// Settings folder for bare file names (created on first write).
QString SettingsFolder();
// Full path of a settings file name ("" -> the default file).
QString ResolveIniPath(const QString& fileName);
// Default settings file of this program ("Orvane.ini"; Pontera sets "Pomel.ini").
QString DefaultIniFile();
void SetDefaultIniFile(const QString& name);

// Returns "" when the key was found (value holds its text), else an error
// text ("Invalid section name", "Invalid key name", "Invalid file spec",
// "Ini file was not found", "Section was not found", "Key name was not found").
// settingsFile: absent -> default file; present must hold a text ("" = default).
QString GetOneIniKey(const QString& section, const QString& key, QString& value,
                     const std::optional<QVariant>& settingsFile = std::nullopt);
// Returns "" on success or an error text.
QString PutOneIniKey(const QString& section, const QString& key, const QString& value,
                     const std::optional<QVariant>& settingsFile = std::nullopt);
// Keys of one section that belong together, written in one replace of the
// file: after a crash the file holds all of them old or all of them new.
// Returns "" on success or an error text (nothing is written then).
using IniKeyValues = std::vector<std::pair<QString, QString>>;
QString PutIniKeys(const QString& section, const IniKeyValues& keys,
                   const std::optional<QVariant>& settingsFile = std::nullopt);

// A writer killed between its temporary copy and the rename leaves
// "<file>.~writing-XXXXXX" behind: removes those of a settings file ("" ->
// the default file) last written before `before`, so a copy another program
// is writing at this moment stays. Any other file (a user's own copy such
// as "<file>.backup") stays too. Returns how many went.
int RemoveStaleIniCopies(const QDateTime& before, const QString& fileName = QString());

// True when the name denotes an existing plain file.
bool FileExists(const QString& fileName);
