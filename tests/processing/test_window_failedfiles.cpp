// The failed-files window and the file work behind its two buttons.
#include "core/COM_Error.h"
#include "core/ProgramTitle.h"
#include "platform/db/FileSync.h"
#include "processing/frmFailedFiles.h"
#include "test_window_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using windowtest::Click;
using windowtest::WindowTest;

// Fixture helpers that add and count rows of FileProcessingFailures through goDatabase, so each
// test can check whether an action kept or removed a failure's row.
class FailedFilesTest : public WindowTest {
protected:
    // Binds all five values as parameters, with date and time widened to qlonglong. A failed
    // insert fails the test with the database's error text, but the ASSERT only leaves this
    // helper, so the calling test runs on.
    void AddFailure(const QString& name, const QString& serial, long date, long time, const QString& description)
    {
        ASSERT_TRUE(goDatabase->Execute(
            QStringLiteral("INSERT INTO FileProcessingFailures (FileName, SerialNumber, DDate, DTime, "
                           "FailureDescription) VALUES (?, ?, ?, ?, ?)"),
            {name, serial, qlonglong(date), qlonglong(time), description}))
            << goDatabase->LastErrorText().toStdString();
    }
    // Matches the name exactly, with case. Tests read 1 as the row kept and 0 as the row removed.
    long FailureRows(const QString& name)
    {
        return goDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM FileProcessingFailures WHERE FileName = ?"),
                                  {name})
            .toLongLong();
    }
};

// With no rows the list holds one placeholder line. Selecting it leaves both file buttons
// disabled, so the placeholder stands for no file.
TEST_F(FailedFilesTest, AnEmptyTableSaysNoneAtThisTime)
{
    frmFailedFiles window;
    EXPECT_EQ(window.windowTitle(), "Failed Download Files");
    EXPECT_EQ(window.ListLines(), QStringList{"None at this time"});
    window.SelectLine(0);
    EXPECT_FALSE(window.findChild<QPushButton*>("cmdDeleteFile")->isEnabled());
    EXPECT_FALSE(window.findChild<QPushButton*>("cmdResubmitFile")->isEnabled());
}

// Each failure takes two list lines: a header and its description behind seven asterisks.
TEST_F(FailedFilesTest, EachRowShowsTwoLines)
{
    // The expected header is built with the same date and time helpers, so this test does not hang
    // on their output format.
    AddFailure("A.GPS", "12345", 20050315, 143005, "Employee not found");
    // An empty serial and a zero date and time leave a header of the name alone, as lines[2]
    // expects.
    AddFailure("B.GPS", "", 0, 0, "Vehicle not found");
    frmFailedFiles window;
    const QStringList lines = window.ListLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "A.GPS\tSerial#12345\tDate:" + ConvertField2StandardDate("20050315") + "\tTime:"
                            + FormatFieldTimeAmPm(143005, true));
    EXPECT_EQ(lines[1], "*******Employee not found");
    EXPECT_EQ(lines[2], "B.GPS");
    EXPECT_EQ(lines[3], "*******Vehicle not found");
    // A description line stands for the entry above it.
    window.SelectLine(3);
    EXPECT_EQ(window.SelectedFileName(), "B.GPS");
    EXPECT_TRUE(window.findChild<QPushButton*>("cmdDeleteFile")->isEnabled());
}

TEST_F(FailedFilesTest, DeleteRemovesRowAndFailedFile)
{
    // The file on disk is "A.gps" but the row says "A.GPS". The delete still removes it, so the
    // file is matched without regard to letter case.
    AddFailure("A.GPS", "1", 0, 0, "x");
    MakeFile(unprocessedPath, "A.gps");
    frmFailedFiles window;
    window.SelectLine(1);
    window.cmdDeleteFile_Click();
    EXPECT_EQ(FailureRows("A.GPS"), 0);
    EXPECT_FALSE(QFileInfo::exists(unprocessedPath + "A.gps"));
    // After the delete nothing is selected, so the buttons go off again.
    EXPECT_FALSE(window.findChild<QPushButton*>("cmdDeleteFile")->isEnabled());
    // The list is not reloaded.
    EXPECT_EQ(window.ListLines().size(), 2);
}

// Called statically with no window: the file moves to the processing folder with its extension
// changed to ".FP", and its 10 bytes show its content was copied.
TEST_F(FailedFilesTest, ResubmitMovesTheFileBackToProcessing)
{
    AddFailure("A.GPS", "1", 0, 0, "x");
    MakeFile(unprocessedPath, "A.GPS", 10);
    EXPECT_TRUE(frmFailedFiles::HandleFailedFile("A.GPS", frmFailedFiles::FileAction::Resubmit));
    EXPECT_EQ(FailureRows("A.GPS"), 0);
    EXPECT_FALSE(QFileInfo::exists(unprocessedPath + "A.GPS"));
    EXPECT_EQ(QFileInfo(processPath + "A.FP").size(), 10);
}

// Re-Submit: the copy is synced, and its name with its folder, while the
// failed file and its row are still there; only then do both go.
TEST_F(FailedFilesTest, ResubmitMakesTheCopyDurableBeforeTheFailedFileAndItsRowGo)
{
    AddFailure("A.GPS", "1", 0, 0, "x");
    MakeFile(unprocessedPath, "A.GPS", 10);
    const QString copy = processPath + "A.FP";
    QStringList steps;
    // Records each durability step with its path, noting whether the failed file and its row still
    // exist at that moment.
    filesync::gStepObserver = [&](const QString& step, const QString& path) {
        const bool failedThere = QFileInfo::exists(unprocessedPath + "A.GPS") && FailureRows("A.GPS") == 1;
        steps << step + " " + path + (failedThere ? " (failed file and row there)" : "");
    };
    const bool done = frmFailedFiles::HandleFailedFile("A.GPS", frmFailedFiles::FileAction::Resubmit);
    // Cleared before the checks because the observer is global and captures locals of this test by
    // reference.
    filesync::gStepObserver = nullptr;
    EXPECT_TRUE(done);
    // Folder steps report the folder without its closing slash, as cleanPath gives it.
    const QString processFolder = QDir::cleanPath(processPath);
    const QStringList expected{"sync-file " + copy + " (failed file and row there)",
                               "link " + copy + " (failed file and row there)",
                               "sync-folder " + processFolder + " (failed file and row there)"};
    // Only the first three steps are fixed in order; of the later ones the test asks only that the
    // unprocessed folder is synced at some point.
    ASSERT_GE(steps.size(), expected.size()) << steps.join('\n').toStdString();
    EXPECT_EQ(steps.mid(0, expected.size()), expected) << steps.join('\n').toStdString();
    EXPECT_TRUE(steps.contains("sync-folder " + QDir::cleanPath(unprocessedPath))) << steps.join('\n').toStdString();
    EXPECT_EQ(FailureRows("A.GPS"), 0);
    EXPECT_FALSE(QFileInfo::exists(unprocessedPath + "A.GPS"));
    EXPECT_EQ(QFileInfo(copy).size(), 10);
}

// A copy that cannot be made deletes nothing: the failed file and its row
// stay, and the user is told why.
TEST_F(FailedFilesTest, AResubmitWhoseCopyFailsDeletesNothingAndSaysSo)
{
    AddFailure("A.GPS", "1", 0, 0, "x");
    MakeFile(unprocessedPath, "A.GPS", 10);
    // "blocker" is a plain file, so no processing folder can be made beneath it and the copy must
    // fail.
    MakeFile(ws.Path() + "/", "blocker");
    ASSERT_EQ(PutOneIniKey("Primary", "FieldFPP", ws.Path() + "/blocker/proc/"), QString());
    EXPECT_FALSE(frmFailedFiles::HandleFailedFile("A.GPS", frmFailedFiles::FileAction::Resubmit));
    EXPECT_EQ(FailureRows("A.GPS"), 1);
    EXPECT_EQ(QFileInfo(unprocessedPath + "A.GPS").size(), 10);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith("Cannot copy " + unprocessedPath + "A.GPS"))
        << boxes.shown[0].prompt.toStdString();
}

// A deleted failed file takes its text before cleaning along; a resubmitted
// one keeps it, found again from the copy in the processing folder.
TEST_F(FailedFilesTest, DeleteTakesTheTextBeforeCleaningAlongResubmitKeepsIt)
{
    gsUnprocessedPath = unprocessedPath;
    gsProcessPath = processPath;
    for (const char* name : {"A.GPS", "B.GPS"}) {
        AddFailure(name, "1", 0, 0, "x");
        MakeFile(unprocessedPath, name);
        // Cleaning keeps the file's text from before cleaning in the originals folder, one kept
        // file per cleaned file, as the count of 2 below shows.
        ASSERT_TRUE(CleanShorter(unprocessedPath + name));
    }
    const QStringList keptForB = OriginalsOf(OriginalKeyOf(unprocessedPath + "B.GPS"));
    ASSERT_EQ(keptForB.size(), 1);
    ASSERT_EQ(QDir(OriginalsFolder()).entryList(QDir::Files).size(), 2);

    // Deleting A removes only A's kept text; B's stays.
    EXPECT_TRUE(frmFailedFiles::HandleFailedFile("A.GPS", frmFailedFiles::FileAction::Delete));
    EXPECT_EQ(QDir(OriginalsFolder()).entryList(QDir::Files), QStringList{QFileInfo(keptForB.first()).fileName()});

    QFile kept(keptForB.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray text = kept.readAll();
    // Resubmitting B moves its kept text to the copy's key without duplicating it: the folder
    // still holds one file, and its bytes match those read before.
    EXPECT_TRUE(frmFailedFiles::HandleFailedFile("B.GPS", frmFailedFiles::FileAction::Resubmit));
    // Named now by the copy, the text goes when the copy goes.
    const QStringList keptForCopy = OriginalsOf(OriginalKeyOf(processPath + "B.FP"));
    ASSERT_EQ(keptForCopy.size(), 1);
    QFile copyText(keptForCopy.first());
    ASSERT_TRUE(copyText.open(QIODevice::ReadOnly));
    EXPECT_EQ(copyText.readAll(), text);
    EXPECT_EQ(QDir(OriginalsFolder()).entryList(QDir::Files).size(), 1);
    // Removing the copy with its original empties the originals folder.
    ASSERT_TRUE(RemoveWithOriginal(processPath + "B.FP"));
    EXPECT_EQ(QDir(OriginalsFolder()).entryList(QDir::Files), QStringList());
}

// Re-Submit cut off at any step: once the next run has settled what it
// left, every file still there (the failed file, its copy) has its text
// before cleaning, and deleting them leaves no text behind.
TEST_F(FailedFilesTest, AResubmitCutOffAtAnyStepLeavesNoTextBehind)
{
    // Thrown from the step observer to cut the resubmit off in mid-run; EXPECT_THROW checks that
    // it leaves HandleFailedFile uncaught.
    struct Killed {};
    gsUnprocessedPath = unprocessedPath;
    gsProcessPath = processPath;
    // The kept text is compared with `first`, so the file MakeFile writes at this size must hold
    // exactly these bytes.
    const QByteArray first(100, 'x');  // cleaned into 50
    // Resets the three folders and the table, so every cut-off run starts from the same state as
    // the uncut one.
    const auto prepare = [&] {
        for (const QString& folder : {processPath, unprocessedPath, OriginalsFolder()}) QDir(folder).removeRecursively();
        QDir().mkpath(processPath);
        QDir().mkpath(unprocessedPath);
        ASSERT_TRUE(goDatabase->Execute(QStringLiteral("DELETE FROM FileProcessingFailures")));
        AddFailure("A.GPS", "1", 0, 0, "x");
        MakeFile(unprocessedPath, "A.GPS", first.size());
        ASSERT_TRUE(CleanShorter(unprocessedPath + "A.GPS"));
    };
    prepare();
    QStringList steps;
    filesync::gStepObserver = [&](const QString& step, const QString& path) { steps << step + " " + path; };
    // An uncut run first counts its steps; the loop below then cuts off once at each of them.
    ASSERT_TRUE(frmFailedFiles::HandleFailedFile("A.GPS", frmFailedFiles::FileAction::Resubmit));
    filesync::gStepObserver = nullptr;
    ASSERT_TRUE(steps.contains("sync-folder " + QDir::cleanPath(unprocessedPath))) << steps.join('\n').toStdString();

    for (qsizetype killAt = 0; killAt < steps.size(); ++killAt) {
        SCOPED_TRACE("cut off before \"" + steps[killAt].toStdString() + "\"");
        prepare();
        qsizetype seen = 0;
        filesync::gStepObserver = [&](const QString&, const QString&) {
            // Throws at observer call number killAt + 1. With killAt 0 the first step is cut off,
            // and the last index cuts off the final step.
            if (seen++ == killAt) throw Killed{};
        };
        EXPECT_THROW(frmFailedFiles::HandleFailedFile("A.GPS", frmFailedFiles::FileAction::Resubmit), Killed);
        filesync::gStepObserver = nullptr;
        // Settles whatever the cut-off run left, as the next start does, before the survivors are
        // checked.
        ForgetOrphanedOriginals();  // as the next run starts
        QStringList left;
        for (const QString& path : {processPath + "A.FP", unprocessedPath + "A.GPS"})
            if (QFileInfo::exists(path)) left << path;
        // Whatever step is cut off, the failed file or its copy survives; both may.
        ASSERT_FALSE(left.isEmpty());
        for (const QString& path : left) {
            QList<QByteArray> texts;
            for (const QString& kept : OriginalsOf(OriginalKeyOf(path))) {
                QFile text(kept);
                EXPECT_TRUE(text.open(QIODevice::ReadOnly));
                texts << text.readAll();
            }
            EXPECT_TRUE(texts.contains(first)) << path.toStdString();
        }
        for (const QString& path : left) EXPECT_TRUE(RemoveWithOriginal(path));
        // Hidden and system entries are listed too, so no temporary file may be left in the
        // originals folder either.
        EXPECT_EQ(QDir(OriginalsFolder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

// A name of up to the 255 bytes a name may have is copied under its own
// name: no longer name is needed while it is written.
TEST_F(FailedFilesTest, ResubmitToTheLongestNameThereIs)
{
    // 251 letters plus ".GPS" make 255 single-byte characters, and the ".FP" copy is one byte
    // shorter.
    const QString stem(251, QLatin1Char('L'));  // "<stem>.GPS" takes 255 bytes
    AddFailure(stem + ".GPS", "1", 0, 0, "x");
    MakeFile(unprocessedPath, stem + ".GPS", 10);
    EXPECT_TRUE(frmFailedFiles::HandleFailedFile(stem + ".GPS", frmFailedFiles::FileAction::Resubmit));
    // gtest builds the streamed message only on failure, so shown[0] is read only when a box was
    // shown.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt.toStdString();
    EXPECT_EQ(FailureRows(stem + ".GPS"), 0);
    EXPECT_FALSE(QFileInfo::exists(unprocessedPath + stem + ".GPS"));
    EXPECT_EQ(QFileInfo(processPath + stem + ".FP").size(), 10);
    // Hidden files are listed too, so the copy must be written under its own name, with no
    // temporary name left behind.
    EXPECT_EQ(QDir(processPath).entryList(QDir::Files | QDir::Hidden), QStringList{stem + ".FP"});
}

TEST_F(FailedFilesTest, ResubmitNeverOverwritesAWaitingFile)
{
    AddFailure("A.GPS", "1", 0, 0, "x");
    MakeFile(unprocessedPath, "A.GPS", 10);
    MakeFile(processPath, "A.FP", 20);
    // The waiting A.FP keeps its 20 bytes and the failed file stays, so the resubmit returns false
    // before anything is replaced or deleted.
    EXPECT_FALSE(frmFailedFiles::HandleFailedFile("A.GPS", frmFailedFiles::FileAction::Resubmit));
    EXPECT_EQ(FailureRows("A.GPS"), 1);
    EXPECT_EQ(QFileInfo(processPath + "A.FP").size(), 20);
    EXPECT_TRUE(QFileInfo::exists(unprocessedPath + "A.GPS"));
}

TEST_F(FailedFilesTest, NamesThatLeaveTheirFolderAreRefusedBeforeAnythingIsDeleted)
{
    const QString outside = ws.Path() + "/secret.GPS";
    MakeFile(ws.Path() + "/", "secret.GPS");
    // Each name climbs out of the unprocessed folder. Each is refused with its row kept, and a
    // message is shown.
    for (const QString& name : {QString("../secret.GPS"), QString(".."), QString("a/../../secret.GPS")}) {
        AddFailure(name, "", 0, 0, "x");
        EXPECT_FALSE(frmFailedFiles::HandleFailedFile(name, frmFailedFiles::FileAction::Delete)) << name.toStdString();
        EXPECT_EQ(FailureRows(name), 1) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_FALSE(boxes.shown.empty());
}

TEST_F(FailedFilesTest, UnreadableFoldersStopTheActionBeforeTheRowGoes)
{
    AddFailure("A.GPS", "1", 0, 0, "x");
    MakeFile(unprocessedPath, "A.GPS");
    // The settings file is recreated holding only FieldFPP, so no other key it held is there for
    // the actions to read.
    QFile::remove(ResolveIniPath(QString()));
    ASSERT_EQ(PutOneIniKey("Primary", "FieldFPP", processPath), QString());
    EXPECT_FALSE(frmFailedFiles::HandleFailedFile("A.GPS", frmFailedFiles::FileAction::Delete));
    EXPECT_EQ(FailureRows("A.GPS"), 1);
    EXPECT_TRUE(QFileInfo::exists(unprocessedPath + "A.GPS"));
    EXPECT_FALSE(frmFailedFiles::HandleFailedFile("A.GPS", frmFailedFiles::FileAction::Resubmit));
    EXPECT_EQ(FailureRows("A.GPS"), 1);
    // Closed first so everything logged is in the file before it is read.
    CloseLogFile();
    QFile log(LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Wrapped lines are joined again before looking for the texts.
    const QString text = QString::fromLatin1(log.readAll()).simplified();
    EXPECT_TRUE(text.contains("Error occurred in the File Delete event of the frmProcessDatafiles"));
    EXPECT_TRUE(text.contains("Error occurred in the Form load event of the frmProcessDatafiles"));
    EXPECT_TRUE(text.contains("Failed to obtain the File processing path")) << text.toStdString();
}

// A file of the copy's name waiting in the processing folder: the user is
// told why nothing happened, and nothing is.
TEST_F(FailedFilesTest, AResubmitOntoAWaitingFileTellsTheUser)
{
    AddFailure("A.GPS", "1", 0, 0, "x");
    MakeFile(unprocessedPath, "A.GPS", 10);
    MakeFile(processPath, "A.FP", 20);
    frmFailedFiles window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* list = window.findChild<QListWidget*>("lstFilesNotProcessed");
    // A real mouse press on A's header line, which the test then checks selects A.GPS.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(window.SelectedFileName(), "A.GPS");
    Click(&window, "cmdResubmitFile");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, kProgramTitle);
    // The message names the waiting file's full path, and neither file nor the row changes.
    EXPECT_EQ(boxes.shown[0].prompt, "A file of this name is already waiting to be processed: " + processPath + "A.FP");
    EXPECT_EQ(FailureRows("A.GPS"), 1);
    EXPECT_EQ(QFileInfo(processPath + "A.FP").size(), 20);
    EXPECT_EQ(QFileInfo(unprocessedPath + "A.GPS").size(), 10);
}

TEST_F(FailedFilesTest, ResubmitFromTheWindow)
{
    AddFailure("A.GPS", "1", 0, 0, "x");
    AddFailure("B.GPS", "2", 0, 0, "y");
    MakeFile(unprocessedPath, "B.gps");
    frmFailedFiles window;
    window.show();
    window.SelectLine(2);
    ASSERT_EQ(window.SelectedFileName(), "B.GPS");
    Click(&window, "cmdResubmitFile");
    EXPECT_EQ(FailureRows("B.GPS"), 0);
    EXPECT_EQ(FailureRows("A.GPS"), 1);
    EXPECT_TRUE(QFileInfo::exists(processPath + "B.FP"));
    EXPECT_FALSE(QFileInfo::exists(unprocessedPath + "B.gps"));
    EXPECT_FALSE(window.findChild<QPushButton*>("cmdDeleteFile")->isEnabled());
    Click(&window, "cmdClose");
    EXPECT_FALSE(window.isVisible());
}

// The file buttons act on "the selected file": the focus that Tab brings to
// the list selects none, so it leaves them disabled, and Tab, Tab, Space
// deletes nothing. The user's selecting a line (Space on the current one, a
// mouse press) enables them; Enter on a focused button is its click.
TEST_F(FailedFilesTest, OnlyAFileTheUserSelectedEnablesTheFileButtons)
{
    AddFailure("A.GPS", "1", 0, 0, "x");
    MakeFile(unprocessedPath, "A.gps");
    // Made on the heap because WA_DeleteOnClose deletes it when Close is clicked.
    auto* window = new frmFailedFiles;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    // The window must be active for the key clicks below to reach the focused widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* list = window->findChild<QListWidget*>("lstFilesNotProcessed");
    auto* remove = window->findChild<QPushButton*>("cmdDeleteFile");
    auto* resubmit = window->findChild<QPushButton*>("cmdResubmitFile");
    auto* close = window->findChild<QPushButton*>("cmdClose");
    close->setFocus();
    // From Close, Tab brings focus to the list without selecting a line.
    QTest::keyClick(close, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(resubmit->isEnabled());
    QTest::keyClick(list, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Space goes to whatever holds focus after two more Tabs. The row and the file stay, and the
    // window staying visible shows this Space did not land on Close.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(FailureRows("A.GPS"), 1);
    EXPECT_TRUE(QFileInfo::exists(unprocessedPath + "A.gps"));
    ASSERT_TRUE(window->isVisible()) << "Tab, Tab reached Close";
    // Space on the current line selects it: the buttons now act on its file.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(window->SelectedFileName(), "A.GPS");
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(resubmit->isEnabled());
    remove->setFocus();
    // Enter on the focused delete button deletes as a click would.
    QTest::keyClick(remove, Qt::Key_Return);
    EXPECT_EQ(FailureRows("A.GPS"), 0);
    EXPECT_FALSE(QFileInfo::exists(unprocessedPath + "A.gps"));
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FailedFilesTest, TheFirstMousePressOnALineEnablesTheButtonsForItsFile)
{
    AddFailure("A.GPS", "1", 0, 0, "x");
    AddFailure("B.GPS", "2", 0, 0, "y");
    frmFailedFiles window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* list = window.findChild<QListWidget*>("lstFilesNotProcessed");
    // Item 3 is B's description line; the first press selects it and enables both buttons for
    // B.GPS.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
    EXPECT_EQ(window.SelectedFileName(), "B.GPS");
    EXPECT_TRUE(window.findChild<QPushButton*>("cmdDeleteFile")->isEnabled());
    EXPECT_TRUE(window.findChild<QPushButton*>("cmdResubmitFile")->isEnabled());
}
