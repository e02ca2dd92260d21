// Settings files: reading and writing one key, and the file tests.
#include "platform/ini/IniDocument.h"
#include "platform/ini/IniFile.h"
#include "platform/files/FileNames.h"
#include "platform/files/FilePaths.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Reads a file from the test data folder, and returns an empty array when the file cannot be
// opened.
QByteArray Fixture(const QString& name)
{
    QFile f(QStringLiteral(ORV_TEST_DATA_DIR "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class IniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDefaultIniFile(QStringLiteral("Orvane.ini"));
        ASSERT_TRUE(ws.WriteFile(QStringLiteral("Orvane.ini"), Fixture(QStringLiteral("Orvane.ini"))));
    }
    void TearDown() override { SetDefaultIniFile(QStringLiteral("Orvane.ini")); }
    testsupport::TempWorkspace ws;
};

// file set to nullopt means the call is made without a file argument, so the default file is used;
// result is the expected returned text, where empty means success; value is what the output
// argument must hold afterwards.
struct ReadCase {
    const char* label;
    QString section;
    QString key;
    std::optional<QVariant> file;
    QString result;
    QString value;
};

TEST_F(IniTest, ReadsKeysWithPrivateProfileRules)
{
    // A name whose first character is NUL, followed by "x", so the name is not empty and yet is
    // still refused.
    const QString nul = QString(QChar(0)) + QStringLiteral("x");
    // The cases show these rules: section and key match regardless of case; of two equal keys the
    // first wins; only the first section of a name is read; a section with no keys counts as
    // missing; the section name is checked before the file argument; a number or an unset QVariant
    // is an invalid file spec; an empty string means the default file; and a bare file name
    // matches regardless of case.
    const std::vector<ReadCase> cases = {
        {"present key", "PRIMARY", "Field1", std::nullopt, "", "C:\\Data"},
        {"section in other case", "Primary", "Field1", std::nullopt, "", "C:\\Data"},
        {"both in other case", "primary", "FIELD1", std::nullopt, "", "C:\\Data"},
        {"first of two equal keys", "PRIMARY", "field1", std::nullopt, "", "C:\\Data"},
        {"empty value", "PRIMARY", "Empty", std::nullopt, "", ""},
        {"line without equals", "PRIMARY", "NoEquals", std::nullopt, "", ""},
        {"blanks around value dropped", "PRIMARY", "Spaced", std::nullopt, "", "padded value"},
        {"enclosing quotes dropped", "PRIMARY", "Quoted", std::nullopt, "", "quoted value"},
        {"other section", "communication", "gpstransferspeed", std::nullopt, "", "True"},
        {"missing key", "PRIMARY", "Field9", std::nullopt, "Key name was not found", ""},
        {"second section of a name is not read", "PRIMARY", "Extra", std::nullopt,
         "Key name was not found", ""},
        {"section without keys", "GPS", "GPSTargetAreaDeviation", std::nullopt,
         "Section was not found", ""},
        {"missing section", "Nowhere", "Field1", std::nullopt, "Section was not found", ""},
        {"missing file", "PRIMARY", "Field1", QVariant(QStringLiteral("Missing.ini")),
         "Ini file was not found", ""},
        {"empty section name", "", "Field1", std::nullopt, "Invalid section name", ""},
        {"section starting with NUL", nul, "Field1", std::nullopt, "Invalid section name", ""},
        {"empty key", "PRIMARY", "", std::nullopt, "Invalid key name", ""},
        {"key starting with NUL", "PRIMARY", nul, std::nullopt, "Invalid key name", ""},
        {"empty section tested before the file spec", "", "Field1", QVariant(5),
         "Invalid section name", ""},
        {"file spec that is a number", "PRIMARY", "Field1", QVariant(5), "Invalid file spec", ""},
        {"file spec that is not set", "PRIMARY", "Field1", QVariant(), "Invalid file spec", ""},
        {"empty file spec reads the default", "PRIMARY", "Field1", QVariant(QString()), "",
         "C:\\Data"},
        {"bare name in other case", "PRIMARY", "Field2", QVariant(QStringLiteral("ORVANE.INI")), "",
         "tracking.db"},
    };
    for (const ReadCase& c : cases) {
        // Starting from a non-empty value shows that every call overwrites it, and that a failure
        // leaves it empty.
        QString value = QStringLiteral("left over");
        const QString result = c.file ? GetOneIniKey(c.section, c.key, value, c.file)
                                      : GetOneIniKey(c.section, c.key, value);
        EXPECT_EQ(result, c.result) << c.label;
        EXPECT_EQ(value, c.value) << c.label;
    }
}

TEST_F(IniTest, ReadsFullPathsAndBackslashPaths)
{
    // A file outside the settings folder, reached by its full path.
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("sub/Site.ini"), "[A]\nk=v\n"));
    QString value;
    EXPECT_EQ(GetOneIniKey("a", "K", value, QVariant(ws.File("sub/Site.ini"))), "");
    EXPECT_EQ(value, "v");
    QString backslashed = ws.File("sub/Site.ini");
    // The same path written with backslashes is still accepted.
    backslashed.replace('/', '\\');
    EXPECT_EQ(GetOneIniKey("a", "K", value, QVariant(backslashed)), "");
    EXPECT_EQ(value, "v");
}

TEST_F(IniTest, CutsValuesAt2047Characters)
{
    // A value of 3000 characters is read back cut to its first 2047 characters.
    const QByteArray longValue(3000, 'x');
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("Long.ini"), "[S]\nKey=" + longValue + "\n"));
    QString value;
    EXPECT_EQ(GetOneIniKey("S", "Key", value, QVariant(QStringLiteral("Long.ini"))), "");
    EXPECT_EQ(value, QString(2047, 'x'));
}

TEST_F(IniTest, HiddenSettingsFileCountsAsMissingOnlyForEmptyValues)
{
    // A file whose name begins with a dot reads a set value normally, but an empty value is
    // reported as a missing file.
    ASSERT_TRUE(ws.WriteFile(QStringLiteral(".hidden.ini"), "[S]\nKey=1\nBlank=\n"));
    QString value;
    const QVariant file(QStringLiteral(".hidden.ini"));
    EXPECT_EQ(GetOneIniKey("S", "Key", value, file), "");
    EXPECT_EQ(value, "1");
    EXPECT_EQ(GetOneIniKey("S", "Blank", value, file), "Ini file was not found");
}

TEST_F(IniTest, DefaultFileCanBeChanged)
{
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("Pomel.ini"), "[PRIMARY]\nField2=export.db\n"));
    // Calls without a file argument now read Pomel.ini; TearDown sets Orvane.ini back.
    SetDefaultIniFile(QStringLiteral("Pomel.ini"));
    EXPECT_EQ(DefaultIniFile(), "Pomel.ini");
    QString value;
    EXPECT_EQ(GetOneIniKey("PRIMARY", "Field2", value), "");
    EXPECT_EQ(value, "export.db");
}

TEST_F(IniTest, SettingsFolderFollowsEnvironment)
{
    // The workspace is the settings folder. An empty name resolves to the default file in it, a
    // relative name is joined to it, and an absolute path is kept as given.
    EXPECT_EQ(SettingsFolder(), ws.Path());
    EXPECT_EQ(ResolveIniPath(QString()), ws.File("Orvane.ini"));
    EXPECT_EQ(ResolveIniPath(QStringLiteral("Other.ini")), ws.File("Other.ini"));
    EXPECT_EQ(ResolveIniPath(QStringLiteral("/etc/x.ini")), "/etc/x.ini");
    // Without ORVANE_CONFIG_DIR the folder falls back to one ending in /orvane; the variable is
    // set again to the workspace for the tests that follow.
    unsetenv("ORVANE_CONFIG_DIR");
    EXPECT_TRUE(SettingsFolder().endsWith("/orvane"));
    setenv("ORVANE_CONFIG_DIR", ws.Path().toUtf8().constData(), 1);
}

struct PutCase {
    const char* label;
    QString section;
    QString key;
    QString value;
    // file follows the same rule as in ReadCase: nullopt means the call uses the default file.
    std::optional<QVariant> file;
    QString result;
};

TEST_F(IniTest, WriteResults)
{
    const QString nul = QString(QChar(0)) + QStringLiteral("x");
    // The cases run in order against one file. A value written with blanks reads back trimmed, and
    // the mismatch is reported as an unknown error with an empty clue. An empty section is written
    // but cannot be read, so the read error becomes the clue. Failures of the system calls report
    // errno as a number: 2 for the missing folder and 22 for the line break.
    const std::vector<PutCase> cases = {
        {"new key", "PRIMARY", "FieldPSP", "/opt/orvane/", std::nullopt, ""},
        {"existing key", "primary", "FIELD2", "other.db", std::nullopt, ""},
        {"empty value", "PRIMARY", "Field2", "", std::nullopt, ""},
        {"new section", "Reports", "Last", "7", std::nullopt, ""},
        {"new file", "S", "K", "v", QVariant(QStringLiteral("New.ini")), ""},
        {"empty key", "PRIMARY", "", "v", std::nullopt, "Invalid key name passed to PutOneIniKey"},
        {"key starting with NUL", "PRIMARY", nul, "v", std::nullopt,
         "Invalid key name passed to PutOneIniKey"},
        {"file spec that is a number", "PRIMARY", "K", "v", QVariant(3), "Invalid file spec"},
        {"value that reads back trimmed", "PRIMARY", "K", " v ", std::nullopt,
         "Unknown error in PutOneIniKey; clue="},
        {"empty section is written but cannot be read", "", "K", "v", std::nullopt,
         "Unknown error in PutOneIniKey; clue=Invalid section name"},
        {"missing folder", "S", "K", "v", QVariant(ws.File("no/such/folder/x.ini")),
         "Error 2 occurred in PutOneIniKey"},
        {"line break in the value", "S", "K", "a\nb=c", std::nullopt,
         "Error 22 occurred in PutOneIniKey"},
    };
    for (const PutCase& c : cases) {
        const QString result = c.file ? PutOneIniKey(c.section, c.key, c.value, c.file)
                                      : PutOneIniKey(c.section, c.key, c.value);
        EXPECT_EQ(result, c.result) << c.label;
        // Every successful write is checked by reading it back through GetOneIniKey with the same
        // arguments.
        if (c.result.isEmpty()) {
            QString value;
            const QString read = c.file ? GetOneIniKey(c.section, c.key, value, c.file)
                                        : GetOneIniKey(c.section, c.key, value);
            EXPECT_EQ(read, "") << c.label;
            EXPECT_EQ(value, c.value) << c.label;
        }
    }
}

TEST_F(IniTest, WriteKeepsOtherLinesAsTheyAre)
{
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("Keep.ini"),
                             "; top comment\n[A]\nOne=1\n; between\nTwo = 2\n\n[B]\nx=y\n"));
    const QVariant file(QStringLiteral("Keep.ini"));
    // The matching line "Two = 2" is rewritten as "two=22", taking the spelling and spacing of the
    // call. A new key goes after the last key of its section and before the blank line, and a new
    // section goes at the end. Comments and other lines stay untouched.
    EXPECT_EQ(PutOneIniKey("a", "two", "22", file), "");
    EXPECT_EQ(PutOneIniKey("A", "Three", "3", file), "");
    EXPECT_EQ(PutOneIniKey("C", "z", "", file), "");
    EXPECT_EQ(ws.ReadFile("Keep.ini"),
              "; top comment\n[A]\nOne=1\n; between\ntwo=22\nThree=3\n\n[B]\nx=y\n[C]\nz=\n");
    // No work files are left beside it.
    EXPECT_EQ(QDir(ws.Path()).entryList({"Keep.ini*"}, QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(IniTest, WriteKeepsWindowsLineEnds)
{
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("Crlf.ini"), "[A]\r\nOne=1\r\n"));
    EXPECT_EQ(PutOneIniKey("A", "Two", "2", QVariant(QStringLiteral("Crlf.ini"))), "");
    // The appended line takes the file's CRLF line ends.
    EXPECT_EQ(ws.ReadFile("Crlf.ini"), "[A]\r\nOne=1\r\nTwo=2\r\n");
}

TEST_F(IniTest, WriteKeepsSingleByteTextByteForByte)
{
    // The byte \xe9 alone is not valid UTF-8, so the file is read as Latin-1. The later write
    // keeps that byte as it is and does not re-encode the file.
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("Latin.ini"), "[A]\nFolder=C:\\Donn\xe9" "es\n"));
    const QVariant file(QStringLiteral("Latin.ini"));
    QString value;
    EXPECT_EQ(GetOneIniKey("A", "Folder", value, file), "");
    EXPECT_EQ(value, QString::fromLatin1("C:\\Donn\xe9" "es"));
    EXPECT_EQ(PutOneIniKey("A", "Two", "2", file), "");
    EXPECT_EQ(ws.ReadFile("Latin.ini"), "[A]\nFolder=C:\\Donn\xe9" "es\nTwo=2\n");
    // UTF-8 files stay UTF-8.
    EXPECT_EQ(PutOneIniKey("A", "Name", QString::fromUtf8("Gr\xc3\xbc" "n"), QVariant(QStringLiteral("Utf.ini"))), "");
    // A file that does not exist yet is created in UTF-8.
    EXPECT_EQ(ws.ReadFile("Utf.ini"), "[A]\nName=Gr\xc3\xbc" "n\n");
}

TEST_F(IniTest, WriteCreatesTheSettingsFolder)
{
    const QString folder = ws.File("fresh/config");
    // The settings folder does not exist yet; writing to the default file creates the folder, and
    // the variable is put back to the workspace afterwards.
    setenv("ORVANE_CONFIG_DIR", folder.toUtf8().constData(), 1);
    EXPECT_EQ(PutOneIniKey("PRIMARY", "Field1", "/data/"), "");
    EXPECT_TRUE(QFile::exists(folder + "/Orvane.ini"));
    setenv("ORVANE_CONFIG_DIR", ws.Path().toUtf8().constData(), 1);
}

TEST_F(IniTest, FailedLineBreakWriteLeavesFileUnchanged)
{
    const QByteArray before = ws.ReadFile("Orvane.ini");
    // A value holding a line break could add a section of its own, so the write is refused and the
    // file stays byte for byte as it was.
    EXPECT_NE(PutOneIniKey("PRIMARY", "Field1", "x\n[Injected]"), "");
    EXPECT_EQ(ws.ReadFile("Orvane.ini"), before);
}

TEST_F(IniTest, KeysThatBelongTogetherGoInOneReplace)
{
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("Map.ini"), "[GPS]\ndata1=/old/1\ndata2=/old/2\n[X]\nk=v\n"));
    const QVariant file(QStringLiteral("Map.ini"));
    QStringList replaced;
    // The hook runs once for each replacement of a file, so its count shows how many times the
    // file was rewritten.
    IniDocument::SetReplaceHook([&replaced](const QString& path) { replaced << path; });
    EXPECT_EQ(PutIniKeys("gps", {{"data1", "/new/1"}, {"data2", "/new/2"}, {"states", "/new/s"}}, file), "");
    IniDocument::SetReplaceHook(nullptr);
    // All three keys are saved in a single replacement. "gps" finds [GPS], and the new key states
    // goes after data2.
    EXPECT_EQ(replaced.size(), 1);
    EXPECT_EQ(ws.ReadFile("Map.ini"), "[GPS]\ndata1=/new/1\ndata2=/new/2\nstates=/new/s\n[X]\nk=v\n");
    // One bad value: none of them is written.
    const QByteArray before = ws.ReadFile("Map.ini");
    // The second value is bad, so the first is not written either: all the values are checked
    // before the file is touched.
    EXPECT_EQ(PutIniKeys("GPS", {{"data1", "/x"}, {"data2", "y\n[Injected]"}}, file), "Error 22 occurred in PutIniKeys");
    // An empty key in the batch is refused in the same way and names PutIniKeys in its message.
    EXPECT_EQ(PutIniKeys("GPS", {{"data1", "/x"}, {"", "y"}}, file), "Invalid key name passed to PutIniKeys");
    EXPECT_EQ(ws.ReadFile("Map.ini"), before);
}

// A settings file that cannot be read whole (a read error part of the way,
// here that of /proc/self/mem at its start) is never written back: what
// could not be read would be lost with it.
TEST_F(IniTest, AFileThatCannotBeReadWholeIsNotWrittenBack)
{
    const QString path = ws.File(QStringLiteral("Broken.ini"));
    // The symlink makes the workspace file a name for /proc/self/mem.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));
    IniDocument doc;
    EXPECT_FALSE(doc.Load(path));
    EXPECT_EQ(errno, EIO);
    // The write reports the errno of the failed load and does not go on with a partial copy.
    EXPECT_EQ(PutOneIniKey("GPS", "data1", "/a", QVariant(QStringLiteral("Broken.ini"))),
              QStringLiteral("Error %1 occurred in PutOneIniKey").arg(EIO));
    // The link is still a symlink with the same target, so it was not replaced by a regular file.
    const QFileInfo after(path);
    EXPECT_TRUE(after.isSymLink());
    EXPECT_EQ(after.symLinkTarget(), QStringLiteral("/proc/self/mem"));
}

struct FileCase {
    const char* label;
    QString path;
    bool existing;   // IsExistingFile
    bool plain;      // FileExists
};

// A writer killed before its rename leaves its temporary copy: a stale one
// goes; one being written now (a peer at work) stays, and so does every
// copy a user made of the file under a name of his own.
TEST_F(IniTest, OnlyTheWritersStaleTemporaryCopiesAreRemoved)
{
    // The names the writer gives its copies, caught while they stand
    // beside the file.
    QStringList written;
    // The hook runs while the temporary copy still stands beside the file, so it lists each
    // Orvane.ini-prefixed name other than the file itself.
    IniDocument::SetReplaceHook([&](const QString&) {
        for (const QString& name : QDir(ws.Path()).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith(QLatin1String("Orvane.ini")) && name != QLatin1String("Orvane.ini")) written << name;
    });
    // Two saves leave two distinct temporary names to use below.
    const bool saved = PutOneIniKey("GPS", "data1", "/a").isEmpty() && PutOneIniKey("GPS", "data1", "/b").isEmpty();
    IniDocument::SetReplaceHook(nullptr);
    ASSERT_TRUE(saved);
    ASSERT_EQ(written.size(), 2);
    // The names differ from one save to the next, so the first can be aged while the second stays
    // fresh.
    ASSERT_NE(written[0], written[1]);

    // Each name is recreated with a chosen age. Only written[0], two hours old and named as the
    // writer names its copies, is old enough to be removed. written[1] is new, the other suffixes
    // were not made by the writer, and the Pomel.ini copy has the right suffix but sits beside
    // another file.
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        QString name;
        qint64 ageSeconds;
        bool stays;
    } files[] = {
        {written[0], 7200, false},
        {written[1], 0, true},
        {"Orvane.ini.backup", 7200, true},
        {"Orvane.ini.241210", 7200, true},
        {"Orvane.ini.before", 7200, true},
        {"Orvane.ini.bak", 7200, true},
        {"Orvane.ini.aB3xYz7", 7200, true},
        {"Pomel.ini" + written[0].mid(QStringLiteral("Orvane.ini").size()), 7200, true},
    };
    for (const auto& f : files) {
        ASSERT_TRUE(ws.WriteFile(f.name, "[GPS]\n"));
        QFile file(ws.File(f.name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The file is opened read-write because setting its modification time needs an open
        // handle.
        ASSERT_TRUE(file.setFileTime(now.addSecs(-f.ageSeconds), QFileDevice::FileModificationTime));
    }
    // Copies older than one minute before now are stale; the return value counts the files
    // removed, here only written[0].
    EXPECT_EQ(RemoveStaleIniCopies(now.addSecs(-60)), 1);
    for (const auto& f : files) EXPECT_EQ(QFile::exists(ws.File(f.name)), f.stays) << f.name.toStdString();
    // The settings file itself is never among those removed.
    EXPECT_TRUE(QFile::exists(ws.File(QStringLiteral("Orvane.ini"))));
}

TEST_F(IniTest, FileTests)
{
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("dir/TRACK1.GPS"), "x"));
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("dir/.hidden"), "x"));
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("dir/only.txt"), "x"));
    ASSERT_TRUE(QDir().mkpath(ws.File("dir/folder")));
    const QString dir = ws.File("dir");
    QString backslashed = dir + "/TRACK1.GPS";
    backslashed.replace('/', '\\');
    // A hidden file exists but is not a plain file for FileExists. A wildcard pattern counts as
    // existing when it matches a file, ignoring case, yet FileExists is false for every pattern.
    // Folders, a bare drive, "." and paths ending in a separator are not files.
    const std::vector<FileCase> cases = {
        {"file", dir + "/TRACK1.GPS", true, true},
        {"backslash path", backslashed, true, true},
        {"hidden file", dir + "/.hidden", true, false},
        {"folder", dir + "/folder", false, false},
        {"folder with closing slash", dir + "/", false, false},
        {"path ending in backslash", dir + "\\", false, false},
        {"empty", "", false, false},
        {"bare drive", "C:", false, false},
        {"dot", ".", false, false},
        {"missing file", dir + "/none.GPS", false, false},
        {"pattern with a match", dir + "/*.GPS", true, false},
        {"pattern in other case", dir + "/*.gps", true, false},
        {"question mark pattern", dir + "/TRACK?.GPS", true, false},
        {"pattern without a match", dir + "/*.FP", false, false},
        {"pattern matching only a folder", dir + "/fold*", false, false},
        {"pattern in a missing folder", dir + "/none/*.GPS", false, false},
    };
    for (const FileCase& c : cases) {
        EXPECT_EQ(IsExistingFile(c.path), c.existing) << c.label;
        // IsMissingFile is the exact negation of IsExistingFile for every case here.
        EXPECT_EQ(IsMissingFile(c.path), !c.existing) << c.label;
        EXPECT_EQ(FileExists(c.path), c.plain) << c.label;
    }
}

// A backslash is a character of a file's name ("a\\b.GPS", as a unit's file
// may be called); a path written Windows-style, as settings may hold one,
// is still found when nothing answers to it as written.
TEST_F(IniTest, AFileIsFoundByItsOwnNameBeforeAWindowsStylePath)
{
    // The file's name itself contains a backslash; it is not a path into a folder "a".
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("names/a\\b.GPS"), "x"));
    ASSERT_TRUE(ws.WriteFile(QStringLiteral("names/c/d.GPS"), "x"));
    // A folder whose name contains a backslash, made to check that a folder is never taken as an
    // existing file.
    ASSERT_TRUE(QDir().mkpath(ws.File("names/e\\f")));
    const QString dir = ws.File("names");
    QString windowsStyle = dir + "/c/d.GPS";
    // Every separator is turned into a backslash; nothing matches this literally, so it is found
    // only by reading the backslashes as folder separators.
    windowsStyle.replace('/', '\\');
    const struct {
        const char* label;
        QString path;
        bool existing;
    } cases[] = {
        {"name holding a backslash", dir + "/a\\b.GPS", true},
        {"name holding a backslash, missing", dir + "/a\\c.GPS", false},
        {"the name read as a path", dir + "/a/b.GPS", false},
        {"folder named with a backslash", dir + "/e\\f", false},
        {"path written Windows-style", windowsStyle, true},
        {"folder and name joined by a backslash", dir + "\\c\\d.GPS", true},
    };
    // The literal name is tried first: "a\\c.GPS" is missing even though a Windows-style reading
    // would also fail, and "a/b.GPS" is missing because the file is named with a backslash.
    for (const auto& c : cases) EXPECT_EQ(IsExistingFile(c.path), c.existing) << c.label;
}

TEST(FileNameOfTest, TheNameAfterTheLastFolder)
{
    // When a path holds forward slashes, a backslash after the last one stays part of the name, as
    // in "a\\b.FP". A path with only backslashes splits at its last backslash. A bare name comes
    // back unchanged, and empty gives empty.
    const std::vector<std::pair<QString, QString>> cases = {
        {"/srv/process/A.FP", "A.FP"},
        {"/srv/process/a\\b.FP", "a\\b.FP"},
        {"C:\\Data\\A.GPS", "A.GPS"},
        {"A.GPS", "A.GPS"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(FileNameOf(in), out) << in.toStdString();
}

TEST(NormaliseFolderTest, TurnsBackslashesIntoSlashes)
{
    // Every backslash becomes a slash: a closing separator is kept, a leading double backslash
    // becomes "//", and a path that already uses slashes is unchanged.
    const std::vector<std::pair<QString, QString>> cases = {
        {"C:\\Data\\", "C:/Data/"},
        {"/srv/data/", "/srv/data/"},
        {"\\\\server\\share", "//server/share"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(NormaliseFolder(in), out) << in.toStdString();
}

}  // namespace
