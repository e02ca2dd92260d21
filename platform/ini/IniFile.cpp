/*
 * Implements the settings-file functions on top of IniDocument. Each call resolves a file name to
 * a path, where a bare name goes under the settings folder and the file name's case is matched
 * against what is on disk, then loads the whole file and reads or edits it. Reads report why
 * nothing was found in a fixed order: file, then section, then key. Writes validate all names and
 * values, load, set, save once, and then read every key back through GetOneIniKey to confirm it.
 * The default file name is process-wide state read by ResolveIniPath and RemoveStaleIniCopies.
 */
#include "platform/ini/IniFile.h"

#include "platform/ini/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace {

// Values read are cut to this length.
constexpr int kMaxValueLength = 2047;

QString& DefaultIniName()
{
    static QString name = QStringLiteral("Orvane.ini");
    return name;
}

bool IsBareName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':'));
}

bool StartsInvalid(const QString& name)
{
    // A name starting with a NUL character counts as empty.
    return name.isEmpty() || name.at(0) == QChar(0);
}

// Settings names compare without regard to case, also the file name itself:
// "orvane.ini" written by hand must be found as "Orvane.ini".
QString MatchFileCase(const QString& path)
{
    QFileInfo exact(path);
    // An exact name wins. Only when it is missing is the folder listed, and the first entry equal
    // without regard to case is taken.
    if (exact.exists()) return path;
    QDir dir = exact.absoluteDir();
    if (!dir.exists()) return path;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(exact.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return path;
}

// Settings-file argument -> file name, or nullopt when it is not a text.
std::optional<QString> SettingsFileNameOf(const std::optional<QVariant>& settingsFile)
{
    // An absent argument means the default file, passed on as an empty name; a value of any
    // non-text type, such as a number, is rejected.
    if (!settingsFile.has_value()) return QString();
    if (settingsFile->typeId() != QMetaType::QString) return std::nullopt;
    return settingsFile->toString();
}

}  // namespace

QString SettingsFolder()
{
    const QString env = qEnvironmentVariable("ORVANE_CONFIG_DIR");
    // A non-empty environment variable wins over the user's config folder.
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/orvane");
}

QString DefaultIniFile() { return DefaultIniName(); }

void SetDefaultIniFile(const QString& name) { DefaultIniName() = name; }

int RemoveStaleIniCopies(const QDateTime& before, const QString& fileName)
{
    const QFileInfo settings(ResolveIniPath(fileName.isEmpty() ? DefaultIniFile() : fileName));
    int removed = 0;
    const QFileInfoList entries = settings.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (IniDocument::IsTemporaryCopy(settings.fileName(), entry.fileName()) && entry.lastModified() < before &&
            QFile::remove(entry.absoluteFilePath()))
            ++removed;
    return removed;
}

QString ResolveIniPath(const QString& fileName)
{
    const QString name = fileName.isEmpty() ? DefaultIniName() : fileName;
    QString path;
    // A name with a slash, backslash or colon is taken as a path and normalised; any other name
    // goes under the settings folder.
    if (IsBareName(name)) {
        QString folder = SettingsFolder();
        if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
        path = folder + name;
    } else {
        path = NormaliseFolder(name);
    }
    return MatchFileCase(path);
}

QString GetOneIniKey(const QString& section, const QString& key, QString& value,
                     const std::optional<QVariant>& settingsFile)
{
    // The value is cleared first, so every error return leaves it empty.
    value.clear();
    if (StartsInvalid(section)) return QStringLiteral("Invalid section name");
    if (StartsInvalid(key)) return QStringLiteral("Invalid key name");
    const std::optional<QString> fileName = SettingsFileNameOf(settingsFile);
    if (!fileName) return QStringLiteral("Invalid file spec");

    const QString path = ResolveIniPath(*fileName);
    IniDocument doc;
    const bool loaded = doc.Load(path);
    if (loaded) {
        const std::optional<QString> found = doc.Value(section, key);
        // An empty value is not returned here. It falls through to the checks below, which then
        // return success with an empty value.
        if (found && !found->isEmpty()) {
            // A value longer than 2047 characters is cut to its first 2047.
            value = found->left(kMaxValueLength);
            return QString();
        }
    }
    // Nothing read: tell a missing file, section or key from an empty value.
    if (!FileExists(path)) return QStringLiteral("Ini file was not found");
    // A file that could not be read, or a section with no key lines, reports the section as
    // missing.
    if (!loaded || !doc.SectionHasKeys(section)) return QStringLiteral("Section was not found");
    // Reached with the key present only when its value is empty, which is still success.
    if (!doc.Value(section, key)) return QStringLiteral("Key name was not found");
    return QString();
}

namespace {

// Sets every key in one load and one save; `caller` names the routine in
// the error texts.
QString WriteKeys(const QString& section, const IniKeyValues& keys, const std::optional<QVariant>& settingsFile,
                  const QString& caller)
{
    for (const auto& [key, value] : keys) {
        // All keys are checked before anything is read or written.
        if (StartsInvalid(key)) return QStringLiteral("Invalid key name passed to ") + caller;
    }
    const std::optional<QString> fileName = SettingsFileNameOf(settingsFile);
    if (!fileName) return QStringLiteral("Invalid file spec");

    const QString path = ResolveIniPath(*fileName);
    int error = 0;
    // A line break in a name or value would add lines of its own to the file.
    const auto hasBreak = [](const QString& s) {
        return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
    };
    bool broken = hasBreak(section);
    for (const auto& [key, value] : keys) broken = broken || hasBreak(key) || hasBreak(value);
    if (broken) {
        error = EINVAL;
    } else {
        // The settings folder is created only for bare names; for an explicit path the folder must
        // already exist.
        if (IsBareName(fileName->isEmpty() ? DefaultIniName() : *fileName))
            QDir().mkpath(SettingsFolder());
        IniDocument doc;
        // A missing file is not an error: the document stays empty and Save creates the file. An
        // existing file that cannot be read whole aborts the write, so its unread part is not
        // overwritten.
        if (!doc.Load(path) && QFileInfo::exists(path)) {
            // Falls back to EIO when Load left errno at 0.
            error = errno ? errno : EIO;
        } else {
            // All keys are set in memory first, then one Save replaces the file, so a crash leaves
            // either all old or all new values.
            for (const auto& [key, value] : keys) doc.SetValue(section, key, value);
            error = doc.Save(path);
        }
    }
    if (error != 0)
        return QStringLiteral("Error %1 occurred in ").arg(error) + caller;

    // Each key is read back through GetOneIniKey. An empty value reads back as "" with success, so
    // it passes.
    for (const auto& [key, value] : keys) {
        QString readBack;
        // QVariant(*fileName) holds a text, even an empty one, so the read resolves the same path
        // as the write.
        const QString clue = GetOneIniKey(section, key, readBack, QVariant(*fileName));
        if (!clue.isEmpty() || readBack != value)
            return QStringLiteral("Unknown error in ") + caller + QStringLiteral("; clue=") + clue;
    }
    return QString();
}

}  // namespace

QString PutOneIniKey(const QString& section, const QString& key, const QString& value,
                     const std::optional<QVariant>& settingsFile)
{
    return WriteKeys(section, {{key, value}}, settingsFile, QStringLiteral("PutOneIniKey"));
}

QString PutIniKeys(const QString& section, const IniKeyValues& keys, const std::optional<QVariant>& settingsFile)
{
    return WriteKeys(section, keys, settingsFile, QStringLiteral("PutIniKeys"));
}

bool FileExists(const QString& fileName)
{
    // Names with wildcards, a trailing separator or colon, or "." or ".." are rejected before the
    // disk is touched.
    if (fileName.isEmpty()) return false;
    if (fileName.contains(QLatin1Char('?')) || fileName.contains(QLatin1Char('*'))) return false;
    if (fileName.endsWith(QLatin1Char('\\')) || fileName.endsWith(QLatin1Char('/'))
        || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return false;
    if (fileName.endsWith(QLatin1Char(':'))) return false;
    const QFileInfo info(NormaliseFolder(fileName));
    // Plain files only: hidden files do not count here.
    return info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}
