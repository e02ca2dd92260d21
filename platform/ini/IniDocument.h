#pragma once
// In-memory form of one settings file: the lines as they stand, read with
// the rules of private-profile files (names without regard to case, first
// section and first key of a name win, blanks around values and one pair of
// enclosing quotes dropped), and rewritten with every other line unchanged.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class IniDocument {
public:
    // False when the file cannot be read whole (errno tells why: EIO for a
    // read that failed part of the way); a missing file leaves an empty
    // document.
    bool Load(const QString& path);
    // Value of the key in the section; nullopt when either is missing.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // True when the section exists and holds at least one key.
    bool SectionHasKeys(const QString& section) const;
    // Replaces the key's line, or adds the key (and the section) as needed.
    void SetValue(const QString& section, const QString& key, const QString& value);
    // Writes the file through a synced temporary file and a rename (the
    // folder synced after it), so a reader, or a crash, never sees half a
    // file. Returns 0 or the errno of the failure.
    int Save(const QString& path) const;
    // Whether `name` is one of the temporary copies Save writes beside the
    // file `fileName` (both bare names): "<fileName>.~writing-" and the six
    // characters mkstemp fills in, a name no user gives a copy of his own.
    static bool IsTemporaryCopy(const QString& fileName, const QString& name);

    // Called with the target path just before a saved file replaces it
    // (tests stop the process there); none by default.
    static void SetReplaceHook(std::function<void(const QString& path)> hook);

private:
    struct KeyLine { QString key; QString value; };
    static std::optional<QString> SectionName(const QString& line);
    static std::optional<KeyLine> ParseKeyLine(const QString& line);
    // Index of the header line of the first section with that name, or -1.
    int FindSection(const QString& section) const;
    // End (exclusive) of the section's lines that start at header + 1.
    int SectionEnd(int header) const;

    QStringList m_lines;
    bool m_crlf = false;
    bool m_finalNewline = true;
    bool m_bom = false;
    bool m_latin1 = false;
};
