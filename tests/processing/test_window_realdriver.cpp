// The processing window with processing itself behind it: a good file is
// stored and deleted, a failed one is set aside with its note; the close box
// during a run leaves no file half stored.
#include "core/COM_Error.h"
#include "platform/db/cDAO.h"
#include "processing/FileDisposal.h"
#include "test_window_fixture.h"

#include <QCloseEvent>
#include <QRadioButton>

using windowtest::Click;
using windowtest::WindowTest;

namespace {

QByteArray ReadData(const char* name)
{
    QFile f(QStringLiteral(ORV_TEST_DATA_DIR "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class RealDriverTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        goDAO = std::make_shared<cDAO>();
        ASSERT_TRUE(goDAO->DB_Connect(ws.File("tracking.db"), "Zelk", "ADMIN", kDefaultDBPassword));
        const QByteArray seed = ReadData("window_seed.sql");
        ASSERT_FALSE(seed.isEmpty());
        for (const QByteArray& statement : seed.split(';')) {
            QByteArray text;
            for (const QByteArray& line : statement.split('\n'))
                if (!line.trimmed().startsWith("--")) text += line + '\n';
            if (!text.trimmed().isEmpty()) {
                ASSERT_TRUE(goDatabase->Execute(QString::fromUtf8(text))) << goDatabase->LastErrorText().toStdString();
            }
        }
        glUserID = 1;
        ASSERT_TRUE(ws.WriteFile("process/window_good.FP", ReadData("window_good.FP")));
        ASSERT_TRUE(ws.WriteFile("process/window_bad.FP", ReadData("window_bad.FP")));
    }
    void TearDown() override
    {
        if (goDAO) goDAO->DB_Close();
        goDAO.reset();
        CloseLogFile();
        WindowTest::TearDown();
    }
    qlonglong Count(const QString& table)
    {
        return goDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }
};

TEST_F(RealDriverTest, AGoodFileIsStoredAndAFailedOneSetAsideWithItsNote)
{
    auto window = std::make_unique<frmProcessFile>(&mainWindow);
    window->show();
    QApplication::processEvents();
    ASSERT_EQ(window->FileRowCount(), 2);
    ASSERT_EQ(window->CellText(2, 0), "window_good.FP");

    window->PickRow(2);
    Click(window.get(), "cmdNow");
    EXPECT_FALSE(QFileInfo::exists(processPath + "window_good.FP"));
    EXPECT_EQ(Count("DownloadTrackingTable"), 1);
    EXPECT_EQ(Count("GPSCoordinates"), 3);
    EXPECT_EQ(window->PanelText(2), "100 % Complete");
    ASSERT_EQ(window->FileRowCount(), 1);
    EXPECT_EQ(window->CellText(1, 0), "window_bad.FP");

    // The list selects the first remaining file after a run.
    Click(window.get(), "cmdNow");
    EXPECT_EQ(window->FileRowCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(unprocessedPath + "window_bad.gps"));

    QTest::mouseClick(window->findChild<QRadioButton*>("OptLocator1"), Qt::LeftButton);
    ASSERT_EQ(window->FileRowCount(), 1);
    EXPECT_EQ(window->CellText(1, 0), "window_bad.gps");
    EXPECT_EQ(window->CellText(1, 3), "Employee not found");

    // Processed again from there it fails again: it stays, with its note.
    window->PickRow(1);
    Click(window.get(), "cmdNow");
    ASSERT_EQ(window->FileRowCount(), 1);
    EXPECT_EQ(window->CellText(1, 0), "window_bad.gps");
    EXPECT_EQ(window->CellText(1, 3), "Employee not found");
    EXPECT_EQ(Count("Extra2"), 1);

    // Deleting it from there takes its note along.
    window->PickRow(1);
    Click(window.get(), "cmdDelete");
    EXPECT_FALSE(QFileInfo::exists(unprocessedPath + "window_bad.gps"));
    EXPECT_EQ(Count("Extra2"), 0);
    EXPECT_EQ(window->PanelText(1), "No files to process");
}

// A file whose name holds a backslash is listed, processed by its own name
// and stored; a file gone since the listing is counted skipped, never stored.
TEST_F(RealDriverTest, AFileNamedWithABackslashIsStoredAndOneGoneSinceTheListingIsSkipped)
{
    ASSERT_TRUE(QFile::remove(processPath + "window_bad.FP"));
    ASSERT_TRUE(QFile::rename(processPath + "window_good.FP", processPath + "a\\b.FP"));
    ASSERT_TRUE(ws.WriteFile("process/gone.FP", ReadData("window_good.FP")));
    auto window = std::make_unique<frmProcessFile>(&mainWindow);
    window->show();
    QApplication::processEvents();
    ASSERT_EQ(window->FileRowCount(), 2);
    EXPECT_EQ(window->CellText(1, 0), "a\\b.FP");
    EXPECT_EQ(window->CellText(2, 0), "gone.FP");
    ASSERT_TRUE(QFile::remove(processPath + "gone.FP"));

    Click(window.get(), "ChkALL");
    Click(window.get(), "cmdNow");
    EXPECT_FALSE(QFileInfo::exists(processPath + "a\\b.FP"));
    EXPECT_EQ(Count("DownloadTrackingTable"), 1);
    EXPECT_EQ(Count("GPSCoordinates"), 3);
    EXPECT_EQ(Count("Extra2"), 0);
    EXPECT_EQ(window->PanelText(3), "1 stored, 0 set aside, 1 skipped");
    EXPECT_EQ(window->FileRowCount(), 0);
}

// One file, processed alone, that fails: set aside under its own name with
// its note, listed there, and deleted from there with its note.
TEST_F(RealDriverTest, AFailedFileNamedWithABackslashIsSetAsideAndDeletedByItsOwnName)
{
    ASSERT_TRUE(QFile::remove(processPath + "window_good.FP"));
    ASSERT_TRUE(QFile::rename(processPath + "window_bad.FP", processPath + "c\\d.FP"));
    auto window = std::make_unique<frmProcessFile>(&mainWindow);
    window->show();
    QApplication::processEvents();
    ASSERT_EQ(window->FileRowCount(), 1);
    window->PickRow(1);
    Click(window.get(), "cmdNow");
    EXPECT_EQ(window->PanelText(3), "0 stored, 1 set aside");
    EXPECT_TRUE(QFileInfo::exists(unprocessedPath + "c\\d.gps"));

    QTest::mouseClick(window->findChild<QRadioButton*>("OptLocator1"), Qt::LeftButton);
    ASSERT_EQ(window->FileRowCount(), 1);
    EXPECT_EQ(window->CellText(1, 0), "c\\d.gps");
    EXPECT_EQ(window->CellText(1, 3), "Employee not found");
    window->PickRow(1);
    Click(window.get(), "cmdDelete");
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().prompt, "Are you sure you want to delete " + unprocessedPath + "c\\d.gps?");
    EXPECT_FALSE(QFileInfo::exists(unprocessedPath + "c\\d.gps"));
    EXPECT_EQ(Count("Extra2"), 0);
}

// The close box during an "All" run, with processing itself behind the
// window: the window is gone at once; the file in hand is stored whole and
// deleted, the next one is neither started nor touched.
TEST_F(RealDriverTest, TheCloseBoxDuringARunStoresTheFileInHandWholeAndStartsNoOther)
{
    ASSERT_TRUE(QFile::remove(processPath + "window_bad.FP"));
    ASSERT_TRUE(ws.WriteFile("process/window_good2.FP", ReadData("window_good.FP")));
    auto window = std::make_unique<frmProcessFile>(&mainWindow);
    window->show();
    QApplication::processEvents();
    ASSERT_EQ(window->FileRowCount(), 2);
    int finishing = 0;
    bool goneAtOnce = false;
    gBeforeFinishHook = [&](const QString&) {
        // Mid-file, the pass not yet committed.
        if (++finishing == 1) {
            testsupport::CloseByTitleBar(window.get());
            goneAtOnce = !window->isVisible();
        }
    };
    Click(window.get(), "ChkALL");
    Click(window.get(), "cmdNow");
    gBeforeFinishHook = nullptr;
    EXPECT_TRUE(goneAtOnce);
    EXPECT_EQ(finishing, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->IsRunning());
    EXPECT_FALSE(QFileInfo::exists(processPath + "window_good.FP"));
    EXPECT_TRUE(QFileInfo::exists(processPath + "window_good2.FP"));
    EXPECT_TRUE(QDir(unprocessedPath).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Count("DownloadTrackingTable"), 1);
    EXPECT_EQ(Count("GPSCoordinates"), 3);
    EXPECT_EQ(Count("Extra2"), 0);
    ASSERT_FALSE(mainWindow.calls.empty());
    EXPECT_EQ(mainWindow.calls.back(), "menu mnuPinPoint on");
}

// The title bar's close reaches the window while a file waits for the
// database that another program holds (no event is served meanwhile): it is
// answered before the next file starts, so no further file waits out of
// sight. Every file stays whole in its place.
TEST_F(RealDriverTest, ACloseWhileAFileWaitsForAHeldDatabaseStartsNoFurtherFile)
{
    ASSERT_TRUE(ws.WriteFile("process/window_good2.FP", ReadData("window_good.FP")));
    db::cDatabase other;
    ASSERT_TRUE(other.Open(ws.File("tracking.db"), kDefaultDBPassword));
    ASSERT_TRUE(other.Begin());  // holds the write lock
    goDAO->Db->SetBusyTimeout(50);
    ProcessingDriver driver = DefaultProcessingDriver();
    const auto process = driver.ProcessGPSFile;
    QStringList started;
    frmProcessFile* window = nullptr;
    driver.ProcessGPSFile = [&](const QString& folder, ProcessingProgress* progress) {
        started << gsProcessFileName;
        // The window system's close, queued while this file waits.
        if (started.size() == 1) QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
        return process(folder, progress);
    };
    frmProcessFile shown(&mainWindow, nullptr, driver);
    window = &shown;
    shown.show();
    QApplication::processEvents();
    ASSERT_EQ(shown.FileRowCount(), 3);
    Click(&shown, "ChkALL");
    Click(&shown, "cmdNow");
    EXPECT_EQ(started, QStringList{"window_bad.FP"});
    EXPECT_FALSE(shown.isVisible());
    EXPECT_FALSE(shown.IsRunning());
    EXPECT_EQ(QDir(processPath).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(QDir(unprocessedPath).entryList(QDir::Files).isEmpty());
    ASSERT_TRUE(other.Rollback());
    EXPECT_EQ(Count("DownloadTrackingTable"), 0);
}
