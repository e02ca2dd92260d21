#pragma once
// Repair and compaction of the tracking database file. The outcome is kept
// in the properties (Success, ErrorNum, ErrorMsg, ErrorSource) instead of
// being raised. Every connection of the program must be closed before
// Repair or Compact runs; the callers close and reopen the database.
//
// Both operations hold the file against every other connection, of this
// program or another, from before they read it until the new content is in
// place: nothing committed meanwhile can be lost. They build the new content
// in a work file beside the database and only then write it into the
// database file in one transaction, so a failure at any step leaves the
// original as it was.
#include <QString>

class DatabaseHold;

class clsDBUtil {
public:
    // switches: the program's command line (without the program name).
    explicit clsDBUtil(const QString& switches = CommandLineText());
    virtual ~clsDBUtil() = default;

    // Reads section "Primary", keys "Field1" (folder) and "Field2" (file)
    // of the settings file named by IniName (empty: the default file).
    void GetDBInfo();
    // Checks the file and, when it is damaged, rebuilds it from the rows
    // that can still be read. The damaged file is first kept as
    // <name>.damaged, synced and compared; without that copy nothing is
    // replaced.
    void Repair();
    // Rewrites the file compactly through the work file "XJBack.mdb".
    void Compact();

    // Full path of the database file (DBLocation + DBName).
    QString DatabaseFile() const { return DBLocation + DBName; }
    // Work files stand beside the database, so the final rename never
    // crosses file systems (a database named on the command line has no
    // DBLocation of its own).
    QString WorkFile() const { return WorkFileNamed(QStringLiteral("XJBack.mdb")); }
    QString WorkFileNamed(const QString& name) const;

    // The program's command line after its name, as one text.
    static QString CommandLineText();

    QString DBName;
    QString DBLocation;
    QString ErrorSource;
    long ErrorNum = 0;
    QString ErrorMsg;
    bool Success = true;
    QString IniName;
    bool AutoExec = false;
    QString Switches;
    bool NoLog = false;

protected:
    // Puts the finished work file's content in place of the database's, in
    // the database file itself (other programs may have it open), under the
    // hold taken before the work file was made.
    virtual bool ReplaceFile(const QString& from, const QString& to, QString* error);
    // A copy of the file, written, synced and compared before it counts.
    virtual bool CopyFileDurably(const QString& from, const QString& to, QString* error);

private:
    void ParseSwitches();
    // Value of a value switch ("" when absent), or for a flag the switch
    // text as written ("" when absent).
    QString GetSwitch(const QString& name, bool wantsValue) const;
    void SetFailure(long number, const QString& message, const QString& source, const QString& sub);
    bool KeepDamagedCopy(const QString& path, QString* error);

    // The hold of the running Repair or Compact, for ReplaceFile.
    DatabaseHold* m_hold = nullptr;
};
