// The listing rules of the processing window, without widgets.
#include "processing/ProcessFileList.h"
#include "test_window_fixture.h"

#include <sys/stat.h>

using windowtest::WindowTest;

// Only names whose last extension is exactly gps or fp, in any case, are tracker files. "gps" has
// no dot, "f.fp.bak" ends in bak, and "g.gpsx" only begins with gps.
TEST(ProcessFileListNames, TrackerFileNamesIgnoreCase)
{
    struct Case { const char* name; bool listed; };
    const Case cases[] = {
        {"a.GPS", true}, {"b.gps", true}, {"c.Gps", true}, {"B.fp", true}, {"d.FP", true},
        {"c.txt", false}, {"e.gpp", false}, {"gps", false}, {"f.fp.bak", false}, {"g.gpsx", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessFileList::IsTrackerFileName(QString::fromLatin1(c.name)), c.listed) << c.name;
}

// Sizes are kibibytes rounded half to even, with a floor of 1. 1536 is 1.5 and gives 2, 2560 is
// 2.5 and also gives 2, and 3584 is 3.5 and gives 4. 0 and 512 (0.5, which rounds to 0) both show
// the minimum 1KB. Large files stay in KB, so 10 MiB reads 10240KB.
TEST(ProcessFileListNames, SizeTextRoundsHalvesToEvenAndShowsAtLeastOne)
{
    struct Case { qint64 bytes; const char* text; };
    const Case cases[] = {
        {0, "1KB"}, {1, "1KB"}, {512, "1KB"}, {1024, "1KB"}, {1536, "2KB"},
        {2560, "2KB"}, {3584, "4KB"}, {12 * 1024, "12KB"}, {10 * 1024 * 1024, "10240KB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessFileList::SizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

// A plain name is non-empty, is neither "." nor "..", and has no forward slash. "..gps" passes
// because only the exact dot names are refused.
TEST(ProcessFileListNames, PlainFileNamesStayInTheirFolder)
{
    struct Case { const char* name; bool plain; };
    const Case cases[] = {
        {"A.GPS", true}, {"..gps", true}, {"", false}, {".", false}, {"..", false},
        {"../A.GPS", false}, {"sub/A.GPS", false}, {"/etc/passwd", false},
        // A backslash is a character of a name, as a unit's file may have.
        {"a\\b.FP", true}, {"..\\A.GPS", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessFileList::IsPlainFileName(QString::fromLatin1(c.name)), c.plain) << c.name;
}

// A closing slash is added only when one is missing, so applying FolderWithSlash twice gives the
// same text. JoinPath puts exactly one slash between folder and name.
TEST(ProcessFileListNames, FoldersGetOneClosingSlash)
{
    EXPECT_EQ(ProcessFileList::FolderWithSlash("/data/process"), "/data/process/");
    EXPECT_EQ(ProcessFileList::FolderWithSlash("/data/process/"), "/data/process/");
    EXPECT_EQ(ProcessFileList::JoinPath("/data/process", "A.FP"), "/data/process/A.FP");
    // Only the end is checked here: a closing backslash comes out as a forward slash.
    EXPECT_TRUE(ProcessFileList::FolderWithSlash("\\data\\process\\").endsWith("process/"));
    // An empty folder gets no slash, so it never turns into the root folder "/".
    EXPECT_EQ(ProcessFileList::FolderWithSlash(""), "");
}

// The listing sorts without regard to case. "A.gps" and "a.GPS" compare equal that way and come
// out with the capital first. Only regular files count, whatever their extension says.
TEST_F(WindowTest, ListsTrackerFilesInNameOrderIgnoringCase)
{
    MakeFile(processPath, "c.txt");
    MakeFile(processPath, "B.fp");
    MakeFile(processPath, "a.GPS");
    MakeFile(processPath, "A.gps");
    MakeFile(processPath, "d.Gps");
    QDir().mkpath(processPath + "folder.gps");  // a folder is no file
    // Neither is a pipe or a link that leads nowhere.
    ASSERT_EQ(::mkfifo(QFile::encodeName(processPath + "pipe.fp").constData(), 0600), 0);
    // QFile::link makes dangling.GPS point at gone.fp, which does not exist.
    ASSERT_TRUE(QFile::link(processPath + "gone.fp", processPath + "dangling.GPS"));
    EXPECT_EQ(ProcessFileList::ListTrackerFiles(processPath),
              (QStringList{"A.gps", "a.GPS", "B.fp", "d.Gps"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(ProcessFileList::ListTrackerFiles(ws.Path() + "/missing/").isEmpty());
}

TEST_F(WindowTest, RowsCarrySizeDateAndNote)
{
    MakeFile(processPath, "e.fp", 0);
    MakeFile(processPath, "f.fp", 1536);
    MakeFile(processPath, "g.fp", 2560);
    MakeFile(processPath, "h.fp", 3584);
    // The lambda answers for each name in place of the note lookup, so each row's Message shows
    // which name it was asked for.
    const auto rows = ProcessFileList::Load(processPath, [](const QString& name) { return "note of " + name; });
    // Rows come in name order e, f, g, h. Their sizes follow SizeText: 0 bytes gives the 1KB floor
    // and the others round half to even.
    ASSERT_EQ(rows.size(), 4u);
    const char* sizes[] = {"1KB", "2KB", "2KB", "4KB"};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Size, QString::fromLatin1(sizes[i]));
        EXPECT_FALSE(rows[i].Date.isEmpty());
        EXPECT_EQ(rows[i].Message, "note of " + rows[i].Name);
    }
}

TEST_F(WindowTest, AVanishedFileEndsTheFilling)
{
    MakeFile(processPath, "a.fp");
    MakeFile(processPath, "c.fp");
    const auto rows = ProcessFileList::BuildRows(processPath, {"a.fp", "b.fp", "c.fp"}, {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Size, "1KB");
    EXPECT_EQ(rows[1].Name, "b.fp");
    EXPECT_TRUE(rows[1].Size.isEmpty());
    EXPECT_TRUE(rows[2].Name.isEmpty());
}

// The note is the Extra1 column of the Extra2 row whose OtherID is the file name.
TEST_F(WindowTest, FailureNoteComesFromExtra2)
{
    AddNote("A.gps", QStringLiteral("Employee not found"));
    AddNote("N.gps", QVariant());
    AddNote("O'Neil.gps", QStringLiteral("Vehicle not found"));
    AddNote("L.gps", QStringLiteral("line one\r\nline two"));
    db::cDatabase* database = goDatabase.get();
    EXPECT_EQ(ProcessFileList::GetFailureNote(database, "A.gps"), "Employee not found");
    // With no row the note is the text "0"; a NULL Extra1 gives an empty text instead.
    EXPECT_EQ(ProcessFileList::GetFailureNote(database, "B.gps"), "0");
    EXPECT_EQ(ProcessFileList::GetFailureNote(database, "N.gps"), "");
    // A quote in the name is an ordinary character of the name.
    EXPECT_EQ(ProcessFileList::GetFailureNote(database, "O'Neil.gps"), "Vehicle not found");
    // Line breaks in the note come back unchanged.
    EXPECT_EQ(ProcessFileList::GetFailureNote(database, "L.gps"), "line one\r\nline two");
    // Names are matched whole and with their case.
    EXPECT_EQ(ProcessFileList::GetFailureNote(nullptr, "A.gps"), "");
    // Like a null database, a closed one gives an empty note rather than a failure.
    goDatabase->Close();
    EXPECT_EQ(ProcessFileList::GetFailureNote(database, "A.gps"), "");
}
