// The folder chooser, shown from the processing window's Re-locate button.
#include "processing/frmGetPathAndFile.h"
#include "test_window_fixture.h"

#include <QDeadlineTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest/QTest>

using windowtest::Click;
using windowtest::WindowTest;

namespace {

// Runs the action on the chooser once the Re-locate button has shown it.
void OnChooser(std::function<void(frmGetPathAndFile&)> action)
{
    QTimer::singleShot(0, [action] {
        auto* chooser = qobject_cast<frmGetPathAndFile*>(QApplication::activeModalWidget());
        if (!chooser) {
            ADD_FAILURE() << "no chooser shown";
            return;
        }
        action(*chooser);
    });
}

}  // namespace

class ChooserTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        otherPath = ws.Path() + "/other/";
        QDir().mkpath(otherPath);
        MakeFile(otherPath, "x.gps");
        MakeFile(otherPath, "Y.GPS");
        MakeFile(otherPath, "z.fp");
        MakeFile(processPath, "p.fp");
    }
    QString otherPath;

    // Re-locate on a workspace with 60 folders before "process": `check` runs on
    // the chooser's tree once they are listed in their order.
    void ReLocateInATallTree(const std::function<void(QTreeView&)>& check)
    {
        // The home folder is the chooser's first drive: the tree starts at the
        // workspace, whose folders before "process" fill many views.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", ws.Path().toLocal8Bit());
        for (int i = 0; i < 60; ++i) QDir().mkpath(ws.Path() + QStringLiteral("/a%1").arg(i, 2, 10, QLatin1Char('0')));
        const QStringList folders =
            QDir(ws.Path()).entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        auto window = OpenWindow();
        bool checked = false;
        OnChooser([&](frmGetPathAndFile& chooser) {
            // The chooser closes however the checks end.
            [&] {
                auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("Dir1"));
                ASSERT_NE(tree, nullptr);
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
                // Until the workspace's folders are listed in their order.
                const auto listed = [&] {
                    QStringList rows;
                    for (int r = 0; r < tree->model()->rowCount(tree->rootIndex()); ++r)
                        rows << tree->model()->index(r, 0, tree->rootIndex()).data().toString();
                    return rows;
                };
                const QDeadlineTimer deadline(10000);
                while (listed() != folders && !deadline.hasExpired()) QTest::qWait(5);
                ASSERT_EQ(listed(), folders);
                QApplication::processEvents();
                check(*tree);
                checked = true;
            }();
            Click(&chooser, "cmdCancel");
        });
        Click(window.get(), "cmdRelocate");
        qputenv("HOME", home);
        EXPECT_TRUE(checked);
    }
};

TEST_F(ChooserTest, OpensOnTheProcessingFolder)
{
    gsProcessPath = processPath;
    frmGetPathAndFile chooser(nullptr);
    EXPECT_EQ(chooser.windowTitle(), "Destination Folder");
    EXPECT_EQ(chooser.ChosenFolder(), processPath);
    EXPECT_EQ(chooser.LocationText(), processPath);
    EXPECT_TRUE(chooser.FileListEntries().isEmpty());
    chooser.SetFolder(otherPath);
    EXPECT_EQ(chooser.ChosenFolder(), otherPath);
    // Only ".gps" files, letter case ignored.
    EXPECT_EQ(chooser.FileListEntries(), (QStringList{"x.gps", "Y.GPS"}));
    ASSERT_FALSE(chooser.DriveFolders().isEmpty());
    EXPECT_EQ(chooser.DriveFolders().front(), QDir::homePath());
    // The root keeps its one slash.
    chooser.SetFolder("/");
    EXPECT_EQ(chooser.ChosenFolder(), "/");
}

// Re-locate opens on the processing folder, selected and in sight, also in
// a tree taller than the view whose folders are listed and sorted after the
// chooser opens: they pushed it out of sight below.
TEST_F(ChooserTest, ReLocateShowsTheProcessingFolderInSight)
{
    ReLocateInATallTree([](QTreeView& tree) {
        const QModelIndex current = tree.currentIndex();
        EXPECT_EQ(current.data().toString(), "process");
        EXPECT_TRUE(tree.selectionModel()->isSelected(current));
        const QRect row = tree.visualRect(current);
        EXPECT_TRUE(tree.viewport()->rect().contains(row)) << "row at " << row.y() << ".." << row.bottom()
                                                           << ", view 0.." << tree.viewport()->height();
    });
}

// Once the user has scrolled the tree, a folder that another program adds
// beside the chosen one leaves the view where the user put it.
TEST_F(ChooserTest, AFolderAddedAfterTheUserScrolledLeavesTheViewWhereItIs)
{
    ReLocateInATallTree([this](QTreeView& tree) {
        QScrollBar* bar = tree.verticalScrollBar();
        ASSERT_GT(bar->value(), 0);
        // A click above the handle pages up.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 2));
        const int scrolled = bar->value();
        ASSERT_LT(scrolled, bar->maximum());
        const int rows = tree.model()->rowCount(tree.rootIndex());
        ASSERT_TRUE(QDir().mkpath(ws.Path() + QStringLiteral("/a60")));
        const QDeadlineTimer deadline(10000);
        while (tree.model()->rowCount(tree.rootIndex()) == rows && !deadline.hasExpired()) QTest::qWait(5);
        ASSERT_EQ(tree.model()->rowCount(tree.rootIndex()), rows + 1);
        QApplication::processEvents();
        EXPECT_EQ(bar->value(), scrolled);
    });
}

TEST_F(ChooserTest, OkUsesTheFolderWhileTheWindowIsOpen)
{
    auto window = OpenWindow();
    OnChooser([this](frmGetPathAndFile& chooser) {
        chooser.SetFolder(otherPath.chopped(1));  // chosen without its closing slash
        Click(&chooser, "cmdOK");
    });
    Click(window.get(), "cmdRelocate");
    EXPECT_EQ(gsProcessPath, otherPath);
    EXPECT_EQ(window->SavedProcessPath, processPath);
    EXPECT_EQ(window->windowTitle(), otherPath);
    EXPECT_FALSE(window->PathPickCancelled);
    ASSERT_EQ(window->FileRowCount(), 3);
    EXPECT_EQ(window->CellText(1, 0), "x.gps");

    // Closing gives the folder up again: the default from the settings file.
    Click(window.get(), "cmdClose");
    EXPECT_EQ(gsProcessPath, processPath);
    auto reopened = OpenWindow();
    EXPECT_EQ(reopened->windowTitle(), processPath);
}

TEST_F(ChooserTest, CancelLeavesEverythingAsItWas)
{
    auto window = OpenWindow();
    OnChooser([this](frmGetPathAndFile& chooser) {
        chooser.SetFolder(otherPath);
        Click(&chooser, "cmdCancel");
    });
    Click(window.get(), "cmdRelocate");
    EXPECT_EQ(gsProcessPath, processPath);
    EXPECT_EQ(window->windowTitle(), processPath);
    EXPECT_FALSE(window->PathPickCancelled);  // cleared after use
    EXPECT_EQ(window->FileRowCount(), 1);
}

// Enter on the chooser's focused OK is its click.
TEST_F(ChooserTest, EnterOnTheFocusedOkIsItsClick)
{
    auto window = OpenWindow();
    OnChooser([this](frmGetPathAndFile& chooser) {
        chooser.SetFolder(otherPath);
        auto* ok = chooser.findChild<QPushButton*>("cmdOK");
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        if (chooser.isVisible()) Click(&chooser, "cmdCancel");
    });
    Click(window.get(), "cmdRelocate");
    EXPECT_EQ(gsProcessPath, otherPath);
    EXPECT_EQ(window->FileRowCount(), 3);
}

TEST_F(ChooserTest, SetAsDefaultAnsweredNoChangesNothing)
{
    auto window = OpenWindow();
    boxes.answers = {vbNo};
    OnChooser([this](frmGetPathAndFile& chooser) {
        chooser.SetFolder(otherPath);
        Click(&chooser, "cmdDefault");
        EXPECT_TRUE(chooser.isVisible());
        EXPECT_EQ(chooser.LocationText(), processPath);
        Click(&chooser, "cmdCancel");
    });
    Click(window.get(), "cmdRelocate");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "The default path is about to change. Would you like to proceed?");
    EXPECT_EQ(boxes.shown[0].title, "Get Path ");
    EXPECT_EQ(boxes.shown[0].style & 7, vbYesNo);
    QString stored;
    GetOneIniKey("Primary", "FieldFPP", stored);
    EXPECT_EQ(stored, processPath);
    EXPECT_FALSE(window->DefaultPathChanged);
}

TEST_F(ChooserTest, SetAsDefaultStoresTheFolderAndOkThenChangesNothing)
{
    const QString third = ws.Path() + "/third/";
    QDir().mkpath(third);
    auto window = OpenWindow();
    boxes.answers = {vbYes};
    OnChooser([&](frmGetPathAndFile& chooser) {
        chooser.SetFolder(otherPath);
        Click(&chooser, "cmdDefault");
        EXPECT_EQ(chooser.LocationText(), otherPath);
        chooser.SetFolder(third);
        Click(&chooser, "cmdOK");
    });
    Click(window.get(), "cmdRelocate");
    QString stored;
    GetOneIniKey("Primary", "FieldFPP", stored);
    EXPECT_EQ(stored, otherPath);
    EXPECT_EQ(gsProcessPath, otherPath);
    EXPECT_TRUE(window->DefaultPathChanged);
    EXPECT_EQ(window->SavedProcessPath, "");
    EXPECT_EQ(window->windowTitle(), otherPath);

    // The stored default stays after closing and reopening.
    Click(window.get(), "cmdClose");
    EXPECT_EQ(gsProcessPath, otherPath);
    auto reopened = OpenWindow();
    EXPECT_EQ(reopened->windowTitle(), otherPath);
}

// However the chooser closed, the processing window shows the folder that
// Process and Delete act on: a Cancel after "Set As Default" reloads it too.
TEST_F(ChooserTest, CancelAfterSetAsDefaultShowsTheNewDefault)
{
    auto window = OpenWindow();
    boxes.answers = {vbYes};
    OnChooser([this](frmGetPathAndFile& chooser) {
        chooser.SetFolder(otherPath);
        Click(&chooser, "cmdDefault");
        Click(&chooser, "cmdCancel");
    });
    Click(window.get(), "cmdRelocate");
    EXPECT_EQ(gsProcessPath, otherPath);
    EXPECT_EQ(window->windowTitle(), otherPath);
    EXPECT_EQ(window->FileRowCount(), 3);
    EXPECT_FALSE(window->PathPickCancelled);
}

// The chooser's close box is no Cancel: it sets nothing, and the processing
// window goes on as after OK (its caption and list read afresh), so what it
// shows is the folder Process works on.
TEST_F(ChooserTest, TheCloseBoxSetsNothingAndTheWindowGoesOnAsAfterOk)
{
    struct Case {
        const char* what;
        bool setDefault;
        QString folder;  // what the window shows and processes afterwards
        QStringList files;
    };
    const std::vector<Case> cases = {
        {"after Set As Default", true, otherPath, {"x.gps", "Y.GPS", "z.fp"}},
        {"without a change", false, processPath, {"arrived.fp", "p.fp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(PutOneIniKey("Primary", "FieldFPP", processPath), QString());
        QFile::remove(processPath + "arrived.fp");
        processed.clear();
        boxes.shown.clear();
        auto window = OpenWindow();
        boxes.answers = {vbYes};
        OnChooser([&](frmGetPathAndFile& chooser) {
            chooser.SetFolder(otherPath);
            if (c.setDefault) Click(&chooser, "cmdDefault");
            MakeFile(processPath, "arrived.fp");  // a download lands meanwhile
            testsupport::CloseByTitleBar(&chooser);
        });
        Click(window.get(), "cmdRelocate");
        EXPECT_FALSE(window->PathPickCancelled);
        EXPECT_TRUE(window->SavedProcessPath.isEmpty());
        EXPECT_EQ(gsProcessPath, c.folder);
        EXPECT_EQ(window->windowTitle(), c.folder);
        QStringList listed;
        for (int row = 1; row <= window->FileRowCount(); ++row) listed << window->CellText(row, 0);
        EXPECT_EQ(listed, c.files);
        // Process works on what the window lists.
        Click(window.get(), "ChkALL");
        Click(window.get(), "cmdNow");
        EXPECT_EQ(processed, std::vector<QString>(c.files.begin(), c.files.end()));
        EXPECT_TRUE(boxes.shown.size() <= 1u);  // only "Set As Default"'s question
    }
}

TEST_F(ChooserTest, ADriveThatIsNotThereOffersRetryAndFallsBackOnCancel)
{
    gsProcessPath = processPath;
    frmGetPathAndFile chooser(nullptr);
    chooser.AddDrive("Gone", ws.Path() + "/gone");
    boxes.answers = {vbRetry, vbCancel};
    chooser.SetDrive(chooser.DriveFolders().size() - 1);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, "Drive is not available.");
    EXPECT_EQ(boxes.shown[0].style, vbRetryCancel + vbInformation);
    EXPECT_EQ(boxes.shown[0].title, "Korvin Tracker Lite");
    EXPECT_EQ(chooser.ChosenFolder(), QDir::homePath() + "/");
}

TEST_F(ChooserTest, AFailedDefaultWriteIsReportedAndChangesNothing)
{
    // The settings file is a folder here, so it cannot be written.
    const QString iniPath = ResolveIniPath(QString());
    QFile::remove(iniPath);
    QDir().mkpath(iniPath);
    gsProcessPath = processPath;
    frmProcessFile* owner = nullptr;
    frmGetPathAndFile chooser(owner);
    chooser.SetFolder(otherPath);
    boxes.answers = {vbYes};
    Click(&chooser, "cmdDefault");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].prompt.startsWith("The default location could not be stored"));
    EXPECT_EQ(gsProcessPath, processPath);
    EXPECT_EQ(chooser.LocationText(), processPath);
}
