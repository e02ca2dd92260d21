// The import window, offscreen: states, selections, the scan and the import.
#include "export/frmGetPathAndFile.h"
#include "import/frmImport.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/grid/cSpreadGrid.h"
#include "tests/export/ExportFixture.h"
#include "tests/support/GridClicks.h"
#include "tests/export/PonteraScreenshots.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace pontera;


class ImportWindowTest : public ExportDbTest {
protected:
    void SetUp() override
    {
        ExportDbTest::SetUp();
        gbDatabaseOpen = true;
    }
    void TearDown() override
    {
        SetFileDialogHandler(nullptr);
        gbDatabaseOpen = false;
        ExportDbTest::TearDown();
    }
    QPushButton* Button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name); }
    // No control the window shows covers another, and none is cut by its
    // edge (the small window leaves the lower controls wholly outside).
    // textWidths: also wide enough for their texts (at the default font).
    static void ExpectNoOverlap(QWidget* w, const char* state, bool textWidths)
    {
        std::vector<QWidget*> shown;
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (c->isVisibleTo(w) && c->geometry().intersects(w->rect())) shown.push_back(c);
        }
        ASSERT_GE(shown.size(), 3u) << state;
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(w->rect().contains(shown[i]->geometry())) << state << ": " << qPrintable(shown[i]->objectName());
            EXPECT_GE(shown[i]->height(), shown[i]->minimumSizeHint().height())
                << state << ": " << qPrintable(shown[i]->objectName());
            QString text;
            if (auto* label = qobject_cast<QLabel*>(shown[i])) text = label->text();
            if (auto* button = qobject_cast<QPushButton*>(shown[i])) text = button->text().remove('&') + "  ";
            if (textWidths) {
                EXPECT_GE(shown[i]->width(), shown[i]->fontMetrics().horizontalAdvance(text))
                    << state << ": " << qPrintable(shown[i]->objectName());
            }
            for (size_t k = i + 1; k < shown.size(); ++k) {
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[k]->geometry()))
                    << state << ": " << qPrintable(shown[i]->objectName()) << " and " << qPrintable(shown[k]->objectName());
            }
        }
    }
    cSpreadGrid* Grid(QWidget* w) { return w->findChild<cSpreadGrid*>("fpFields"); }
    // Shows the window and chooses the first type by the keyboard: Home and
    // Enter in the type list.
    void ChooseFirstTypeByKeyboard(frmImport& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* list = w.findChild<QListWidget*>("lstTables");
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Return);
    }
};

TEST_F(ImportWindowTest, CheckIfFileExists)
{
    ASSERT_TRUE(m_ws.WriteFile(".hidden.txt", "x"));
    EXPECT_FALSE(frmImport::CheckIfFileExists(""));
    EXPECT_FALSE(frmImport::CheckIfFileExists("C:"));
    EXPECT_FALSE(frmImport::CheckIfFileExists(m_ws.Path() + "/"));
    EXPECT_FALSE(frmImport::CheckIfFileExists(m_ws.Path()));
    EXPECT_TRUE(frmImport::CheckIfFileExists(m_ws.File(".hidden.txt")));
    EXPECT_TRUE(frmImport::CheckIfFileExists(m_ws.File("*.txt")));
}

TEST_F(ImportWindowTest, PinpointsFromFileToTable)
{
    gsIniFile = "orvane.ini";
    MsgBoxRecorder boxes;
    frmImport w;
    auto* list = w.findChild<QListWidget*>("lstTables");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Pinpoints Data"));
    w.ShowTableFields("Pinpoints Data");
    EXPECT_EQ(w.TableName(), QStringLiteral("CommonLocations"));
    EXPECT_EQ(Grid(&w)->MaxRows(), 8);
    EXPECT_EQ(w.FormatText(), QStringLiteral("''PinpointName''"));
    // Header click: all optional rows, then none; the required row stays.
    w.HeaderClicked(1);
    EXPECT_TRUE(Grid(&w)->Checked(1, 8));
    w.HeaderClicked(1);
    EXPECT_FALSE(Grid(&w)->Checked(1, 8));
    EXPECT_TRUE(Grid(&w)->Checked(1, 1));
    w.HeaderClicked(2);
    EXPECT_FALSE(Grid(&w)->Checked(1, 8));
    Grid(&w)->SetChecked(1, 4, true);  // City
    w.FieldCheckClicked(1, 4, 1);
    EXPECT_EQ(w.FormatText(), QStringLiteral("''PinpointName'' , ''City''"));

    QStringList lines = {"PinpointName,City"};
    for (int i = 1; i <= 25; ++i) lines << QStringLiteral("Stop %1,Town %1").arg(i);
    lines[3] = "Stop 3,Town+3";  // a sign no city holds: stored empty
    ASSERT_TRUE(m_ws.WriteFile("pins.txt", lines.join("\r\n").toUtf8() + "\r\n"));
    SetFileDialogHandler([this](FileDialogKind kind, const QString&, const QString&, const QString& filter) {
        EXPECT_EQ(kind, FileDialogKind::Open);
        EXPECT_EQ(filter, QStringLiteral("Text Files (*.txt);;All Files (*)"));
        return m_ws.File("pins.txt");
    });
    w.cmdGetFile_Click();
    EXPECT_TRUE(Button(&w, "cmdOk")->isEnabled());
    SaveScreenshot(&w, "pontera-import-fields");
    w.cmdOk_Click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(w.StatusText(), QStringLiteral("Text File is ready to be imported."));
    const QStringList view = w.FormatText().split('\n');
    ASSERT_EQ(view.size(), 14);  // two headers, names, ten records, e.t.c.
    EXPECT_EQ(view[3].trimmed(), QStringLiteral("''Stop 1'' , ''Town 1''"));
    EXPECT_EQ(view[13], QStringLiteral("e.t.c."));
    EXPECT_EQ(Button(&w, "cmdCancel")->text(), QStringLiteral("Cancel"));
    // The forgiven value stands in a box of its own, seen without scrolling.
    auto* forgiven = w.findChild<QPlainTextEdit*>("txtForgiven");
    ASSERT_TRUE(forgiven->isVisibleTo(&w));
    const QStringList listed = {"1 value(s) failed their check and will be stored empty or 0:",
                                "Record 3, City = ''Town+3''"};
    EXPECT_EQ(forgiven->toPlainText().split('\n'), listed);
    ExpectNoOverlap(&w, "confirmation", true);
    SaveScreenshot(&w, "pontera-import-confirm");
    w.cmdImportToDB_Click();
    EXPECT_EQ(w.StatusText(), QStringLiteral("Importing File ''pins.txt'' Completed Successfully; 1 value(s) stored empty or 0"));
    EXPECT_EQ(forgiven->toPlainText().split('\n'),
              (QStringList{"1 value(s) failed their check and were stored empty or 0:", listed[1]}));
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations"), 25);
    EXPECT_FALSE(Button(&w, "cmdImportToDB")->isEnabled());
}

// An import that stores nothing (No to a name on file, or a file that
// changed after it was read) leaves no list of values that "will be stored
// empty or 0".
TEST_F(ImportWindowTest, AnImportThatStoresNothingListsNoForgivenValues)
{
    gsIniFile = "orvane.ini";
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (1, 'Stop 1')");
    const struct {
        const char* label;
        bool changeFile;
        const char* status;
    } cases[] = {
        {"No to the name on file", false, "Cancel Importing File. Duplicate Value"},
        {"file changed after it was read", true, "Error Importing File. Check your file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MsgBoxRecorder boxes;
        if (!c.changeFile) boxes.answers = {vbNo};
        frmImport w;
        w.ShowTableFields("Pinpoints Data");
        Grid(&w)->SetChecked(1, 4, true);  // City
        w.FieldCheckClicked(1, 4, 1);
        ASSERT_TRUE(m_ws.WriteFile("pins.txt", "PinpointName,City\r\nStop 1,Town+1\r\nStop 2,Town 2\r\n"));
        w.ShowChosenFile(m_ws.Path() + "/", "pins.txt");
        w.cmdOk_Click();
        auto* forgiven = w.findChild<QPlainTextEdit*>("txtForgiven");
        ASSERT_TRUE(forgiven->isVisibleTo(&w));
        ASSERT_TRUE(forgiven->toPlainText().startsWith("1 value(s) failed their check and will be stored empty or 0"));
        if (c.changeFile) {
            ASSERT_TRUE(m_ws.WriteFile("pins.txt", "PinpointName,City\r\nStop 1,Town+1\r\nStop 2,Town 2\r\nStop 3,Town 3\r\n"));
        }
        w.cmdImportToDB_Click();
        EXPECT_EQ(w.StatusText(), QString::fromLatin1(c.status));
        EXPECT_EQ(forgiven->toPlainText(), QString());
        EXPECT_FALSE(forgiven->isVisibleTo(&w));
        EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations"), 1);
    }
}

TEST_F(ImportWindowTest, ABadLineIsNamedAndNothingIsOffered)
{
    gsIniFile = "orvane.ini";
    MsgBoxRecorder boxes;
    frmImport w;
    w.ShowTableFields("Pinpoints Data");
    ASSERT_TRUE(m_ws.WriteFile("bad.txt", "PinpointName\r\nA\r\n \r\n"));
    w.ShowChosenFile(m_ws.Path() + "/", "bad.txt");
    w.cmdOk_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith("Expecting 1 fields  in record number 2 of your text file:"));
    EXPECT_FALSE(Button(&w, "cmdImportToDB")->isEnabled());
    EXPECT_FALSE(Button(&w, "cmdGetFile")->isHidden());
    // A file removed before OK.
    w.ShowChosenFile(m_ws.Path() + "/", "gone.txt");
    w.cmdOk_Click();
    EXPECT_EQ(boxes.shown.back().prompt, "File does not exist : " + m_ws.Path() + "/gone.txt");
}

TEST_F(ImportWindowTest, CancelReturnsToTheFileChoiceAndThenCloses)
{
    gsIniFile = "orvane.ini";
    frmImport w;
    w.ShowTableFields("Pinpoints Data");
    ASSERT_TRUE(m_ws.WriteFile("ok.txt", "PinpointName\r\nA\r\n"));
    w.ShowChosenFile(m_ws.Path() + "/", "ok.txt");
    w.cmdOk_Click();
    ASSERT_TRUE(Button(&w, "cmdImportToDB")->isEnabled());
    // A check-box change discards the scan.
    Grid(&w)->SetChecked(1, 2, true);
    w.FieldCheckClicked(1, 2, 1);
    EXPECT_FALSE(Button(&w, "cmdImportToDB")->isEnabled());
    EXPECT_TRUE(Button(&w, "cmdOk")->isEnabled());
    w.cmdCancel_Click();
    EXPECT_EQ(Button(&w, "cmdCancel")->text(), QStringLiteral("Close"));
    EXPECT_FALSE(Button(&w, "cmdGetFile")->isHidden());
    w.show();
    w.cmdCancel_Click();
    EXPECT_FALSE(w.isVisible());
}

// The close box unloads the window in every state; while a read file waits
// for the import it does not back out of the file as Cancel does, and
// nothing is imported.
TEST_F(ImportWindowTest, TheCloseBoxUnloadsTheWindowWhileAFileWaitsForTheImport)
{
    MsgBoxRecorder boxes;
    gsIniFile = "orvane.ini";
    frmImport w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.ShowTableFields("Pinpoints Data");
    ASSERT_TRUE(m_ws.WriteFile("ok.txt", "PinpointName\r\nA\r\n"));
    w.ShowChosenFile(m_ws.Path() + "/", "ok.txt");
    QTest::mouseClick(Button(&w, "cmdOk"), Qt::LeftButton);
    ASSERT_TRUE(Button(&w, "cmdImportToDB")->isEnabled());
    ASSERT_EQ(Button(&w, "cmdCancel")->text(), QStringLiteral("Cancel"));
    const auto before = Count("SELECT count(*) FROM CommonLocations");
    testsupport::CloseByTitleBar(&w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations"), before);
    EXPECT_TRUE(boxes.shown.empty());
}

// The window system's close given while a scan runs (queued as the window
// system's own event, which the scan holds back as X11's close is) closes
// the window as the scan returns; the scan's failure shows no box after it.
TEST_F(ImportWindowTest, AWindowSystemsCloseDuringAFailingScanClosesTheWindowWithoutItsBox)
{
    MsgBoxRecorder boxes;
    gsIniFile = "orvane.ini";
    // The scan serves events now and then: a file long enough for it to
    // serve them at least once while the close is given.
    bool givenDuringScan = false;
    for (int lines = 4000; !givenDuringScan && lines <= 4000 * 256; lines *= 4) {
        QByteArray text = "PinpointName\r\n";
        for (int i = 1; i <= lines; ++i) text += "Stop " + QByteArray::number(i) + "\r\n";
        text += " \r\n";  // an empty row at the end fails the scan
        ASSERT_TRUE(m_ws.WriteFile("long.txt", text));
        boxes.shown.clear();
        auto w = std::make_unique<frmImport>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->ShowTableFields("Pinpoints Data");
        w->ShowChosenFile(m_ws.Path() + "/", "long.txt");
        bool scanning = false;
        auto* giver = new QObject(w.get());
        QTimer::singleShot(0, giver, [&, window = w.get()] {
            givenDuringScan = scanning;
            testsupport::QueueCloseByWindowSystem(window);
        });
        scanning = true;
        QTest::mouseClick(Button(w.get(), "cmdOk"), Qt::LeftButton);
        scanning = false;
        if (!givenDuringScan) continue;  // the window goes with its close unsent
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->result(), QDialog::Rejected);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.size() << " box(es), the first \""
                                         << (boxes.shown.empty() ? QString() : boxes.shown[0].prompt).toStdString() << "\"";
        QApplication::processEvents();
        EXPECT_TRUE(boxes.shown.empty());
    }
    EXPECT_TRUE(givenDuringScan) << "no scan served events";
}

TEST_F(ImportWindowTest, TheFolderChooserHandsItsFileToTheWindow)
{
    gsIniFile = "Pomel.ini";
    frmImport w;
    auto* list = w.findChild<QListWidget*>("lstTables");
    ASSERT_EQ(list->count(), 4);
    SaveScreenshot(&w, "pontera-import-list");
    w.ShowTableFields("Map Locations Data");
    ASSERT_TRUE(m_ws.WriteFile("loc.txt", "LocationName,Address1\r\nDepot,1 Main\r\n"));
    frmGetPathAndFile chooser(&w);
    chooser.SetDrives({{"Work", m_ws.Path(), true}});
    chooser.File1_Click("loc.txt");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtPath")->text(), m_ws.Path() + "/");
    EXPECT_TRUE(w.findChild<QLineEdit*>("txtName")->font().bold());
    EXPECT_TRUE(Button(&w, "cmdOk")->isEnabled());
    EXPECT_TRUE(Button(&w, "cmdGetFile")->isHidden());
    w.cmdOk_Click();
    w.cmdImportToDB_Click();
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations WHERE LocationName = 'Depot'"), 1);
}

TEST_F(ImportWindowTest, VehiclesShowTheirPrintOrderAndLand)
{
    gsIniFile = "Pomel.ini";
    Exec("INSERT INTO BranchInfo (BranchNumber) VALUES (1)");
    Exec("INSERT INTO Extra2 (UniqueID) VALUES (7)");
    frmImport w;
    w.Today = [] { return QDate(2026, 3, 9); };
    w.ShowTableFields("Vehicle Data");
    EXPECT_EQ(w.TableName(), QStringLiteral("VehicleInfo"));
    EXPECT_EQ(w.FormatText(), QStringLiteral("''VehicleNumber'' , ''LicenseNumber'' , ''GroupID'' , ''BranchNumber''"));
    ASSERT_TRUE(m_ws.WriteFile("vehicles.txt", "VehicleNumber,LicenseNumber,GroupID,BranchNumber\r\n"
                                               "1,AB 1,7,1\r\n2,AB 2,7,1\r\n3,AB 3,7,1\r\n"));
    w.ShowChosenFile(m_ws.Path() + "/", "vehicles.txt");
    w.cmdOk_Click();
    const QStringList view = w.FormatText().split('\n');
    ASSERT_EQ(view.size(), 7);
    EXPECT_EQ(view[3].trimmed(), QStringLiteral("1 , ''AB 1'' , 1 , ''7''"));
    EXPECT_EQ(view[6], QStringLiteral("e.t.c."));
    w.cmdImportToDB_Click();
    EXPECT_EQ(Count("SELECT count(*) FROM VehicleInfo WHERE DateAcquired = 20260309"), 3);
}

TEST_F(ImportWindowTest, NothingOverlapsInAnyState)
{
    gsIniFile = "Pomel.ini";
    for (const int points : {0, 11, 16}) {
        QFont font = QApplication::font();
        if (points > 0) font.setPointSize(points);
        const QFont before = QApplication::font();
        QApplication::setFont(font);
        {
            MsgBoxRecorder boxes;
            frmImport w;
            ExpectNoOverlap(&w, "choosing a data type", points == 0);
            w.ShowTableFields("Map Locations Data");
            ExpectNoOverlap(&w, "choosing fields", points == 0);
            w.ShowChosenFile(m_ws.Path() + "/", "loc.txt");
            ExpectNoOverlap(&w, "file chosen", points == 0);
            for (int r = 1; r <= Grid(&w)->MaxRows(); ++r) {
                if (Grid(&w)->Text(2, r) != QLatin1String("City")) continue;
                Grid(&w)->SetChecked(1, r, true);
                w.FieldCheckClicked(1, r, 1);
            }
            ASSERT_TRUE(m_ws.WriteFile("loc.txt", "LocationName,Address1,City\nA,1 Main,a+b\n"));
            w.cmdOk_Click();
            ASSERT_TRUE(w.findChild<QPlainTextEdit*>("txtForgiven")->isVisibleTo(&w));
            ExpectNoOverlap(&w, "forgiven values shown", points == 0);
        }
        QApplication::setFont(before);
    }
}

TEST_F(ImportWindowTest, AClickOnTheChosenFileChoosesAnewAndLoadingReadsTheSettings)
{
    gsIniFile = "orvane.ini";
    gsDBName = "stale.mdb";
    frmImport w;
    EXPECT_EQ(gsDBName, QStringLiteral("tracking.mdb"));
    w.ShowTableFields("Pinpoints Data");
    w.ShowChosenFile(m_ws.Path() + "/", "first.txt");
    QString offered;
    int dialogs = 0;
    SetFileDialogHandler([&](FileDialogKind, const QString&, const QString&, const QString&) {
        ++dialogs;
        return offered;
    });
    const std::vector<std::pair<const char*, QString>> clicks = {{"txtPath", "second.txt"}, {"txtName", "third.txt"}};
    for (const auto& [box, name] : clicks) {
        offered = m_ws.File(name);
        // A click is the left button: the right and middle ones choose nothing.
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
            QTest::mouseClick(w.findChild<QLineEdit*>(box), button);
        EXPECT_EQ(dialogs, box == clicks[0].first ? 0 : 1) << box;
        QTest::mouseClick(w.findChild<QLineEdit*>(box), Qt::LeftButton);
        EXPECT_EQ(w.findChild<QLineEdit*>("txtName")->text(), name) << box;
    }
    EXPECT_EQ(dialogs, 2);
}

// Enter in the data-type list chooses the type and Enter in the field grid
// does nothing more: no file dialog opens, the window stays.
TEST_F(ImportWindowTest, EnterInTheListAndTheGridOpensNoFileDialog)
{
    gsIniFile = "Pomel.ini";
    int dialogs = 0;
    SetFileDialogHandler([&](FileDialogKind, const QString&, const QString&, const QString&) {
        ++dialogs;
        return QString();
    });
    frmImport w;
    ASSERT_NO_FATAL_FAILURE(ChooseFirstTypeByKeyboard(w));
    EXPECT_FALSE(w.findChild<QListWidget*>("lstTables")->isVisible()) << "the type is chosen";
    EXPECT_TRUE(Grid(&w)->isVisible());
    EXPECT_EQ(dialogs, 0);
    Grid(&w)->setFocus();
    QTest::keyClick(Grid(&w), Qt::Key_Return);
    QTest::keyClick(Grid(&w), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(w.isVisible());
    // On the focused Browse button Enter is its click.
    Button(&w, "cmdGetFile")->setFocus();
    QTest::keyClick(Button(&w, "cmdGetFile"), Qt::Key_Return);
    EXPECT_EQ(dialogs, 1);
}

// The buttons below the small window's edge take no focus while the user
// cannot see them; once the window grows to show them, Tab reaches them.
TEST_F(ImportWindowTest, AButtonOutOfSightTakesNoFocus)
{
    gsIniFile = "Pomel.ini";
    frmImport w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const auto stops = [&w] {
        QSet<QString> names;
        QWidget* first = QApplication::focusWidget();
        QWidget* stop = first;
        for (int i = 0; stop && i < 30; ++i) {
            names << stop->objectName();
            EXPECT_TRUE(w.rect().intersects(QRect(stop->mapTo(&w, QPoint()), stop->size())))
                << qPrintable(stop->objectName()) << " takes the focus out of sight";
            QTest::keyClick(stop, Qt::Key_Tab);
            stop = QApplication::focusWidget();
            if (stop == first) break;
        }
        return names;
    };
    auto* list = w.findChild<QListWidget*>("lstTables");
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(stops(), QSet<QString>{"lstTables"});
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(Grid(&w)->isVisible());
    Grid(&w)->setFocus(Qt::TabFocusReason);
    const QSet<QString> shown = stops();
    for (const char* name : {"cmdGetFile", "cmdGetDifferentTable", "cmdCancel"})
        EXPECT_TRUE(shown.contains(name)) << name;
    // Back to the small window by the keyboard: the focus does not stay on
    // the button that went out of sight.
    Button(&w, "cmdGetDifferentTable")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Button(&w, "cmdGetDifferentTable"), Qt::Key_Return);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list);
}

// The file list of the folder chooser takes the first mouse press.
TEST_F(ImportWindowTest, TheFirstPressOnAFileInTheFolderChooserHandsItOver)
{
    gsIniFile = "Pomel.ini";
    frmImport w;
    w.ShowTableFields("Map Locations Data");
    ASSERT_TRUE(m_ws.WriteFile("loc.txt", "LocationName,Address1\r\nDepot,1 Main\r\n"));
    ASSERT_TRUE(m_ws.WriteFile("other.txt", "x"));
    frmGetPathAndFile chooser(&w);
    chooser.SetDrives({{"Work", m_ws.Path(), true}});
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    auto* files = chooser.findChild<QListWidget*>("File1");
    ASSERT_NE(files, nullptr);
    const auto found = files->findItems("loc.txt", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found[0]).center());
    EXPECT_EQ(w.findChild<QLineEdit*>("txtName")->text(), "loc.txt");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtPath")->text(), m_ws.Path() + "/");
}

// A keyboard user ticks fields: the first rows' boxes are locked (mandatory),
// and the arrows still reach the boxes below them and pass over locked ones.
TEST_F(ImportWindowTest, AKeyboardUserTicksFieldsPastTheLockedOnes)
{
    gsIniFile = "Pomel.ini";
    frmImport w;
    ASSERT_NO_FATAL_FAILURE(ChooseFirstTypeByKeyboard(w));
    cSpreadGrid* grid = Grid(&w);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    ASSERT_TRUE(grid->Locked(1, 1) && grid->Locked(1, 2) && grid->Locked(1, 3));
    ASSERT_FALSE(grid->Locked(1, 4));
    // The focus lands on the first box the user can tick.
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentColumn(), 0);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(grid->Checked(1, 4)) << qPrintable(grid->Text(2, 4));
    ASSERT_TRUE(grid->Locked(1, 5));
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(grid->Checked(1, 5)) << "a locked box keeps its tick";
    EXPECT_TRUE(grid->Checked(1, 6)) << qPrintable(grid->Text(2, 6));
    const QString listed = w.findChild<QPlainTextEdit*>("txtFormat")->toPlainText();
    EXPECT_TRUE(listed.contains(grid->Text(2, 4)) && listed.contains(grid->Text(2, 6))) << qPrintable(listed);
}

// For every data type of the full mode, a real click on the box of a field
// whose line the grid's lower edge cuts (as a larger font leaves it), away
// from the keyboard's place, ticks that field, makes it current and
// selected, and the import's format lists it; Space then clears that same
// field.
TEST_F(ImportWindowTest, AClickOnTheBoxOfAFieldTheEdgeCutsTicksThatField)
{
    gsIniFile = "Pomel.ini";
    const std::pair<QString, QString> cases[] = {
        {"Customer Data", "Address1"},
        {"Employee Data", "Address2"},
        {"Vehicle Data", "Make"},
        {"Map Locations Data", "Address2"},
    };
    for (const auto& [type, name] : cases) {
        SCOPED_TRACE(type.toStdString());
        MsgBoxRecorder boxes;
        frmImport w;
        ASSERT_EQ(w.findChild<QListWidget*>("lstTables")->findItems(type, Qt::MatchExactly).size(), 1);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.ShowTableFields(type);
        cSpreadGrid* grid = Grid(&w);
        int row = 1;
        while (row <= grid->MaxRows() && grid->Text(2, row) != name) ++row;
        ASSERT_LT(row, grid->MaxRows()) << "a line below the one cut";
        ASSERT_FALSE(grid->Locked(1, row));
        ASSERT_NE(grid->currentRow(), row - 1);
        const QString field = "''" + name + "''";
        ASSERT_FALSE(w.FormatText().contains(field));
        const bool below = grid->Checked(1, row + 1);
        grid->setFocus();
        EXPECT_EQ(ClickCheckBoxOfCutLine(*grid, grid->model()->index(row - 1, 0)), "");
        EXPECT_TRUE(w.FormatText().contains(field)) << qPrintable(w.FormatText());
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_FALSE(grid->Checked(1, row));
        EXPECT_EQ(grid->Checked(1, row + 1), below);
        EXPECT_FALSE(w.FormatText().contains(field)) << qPrintable(w.FormatText());
    }
}

// The mouse ticks a field away from the keyboard's place; Space then clears
// that same field, not the one the keyboard was on.
TEST_F(ImportWindowTest, SpaceAfterAClickOnAFieldsBoxActsOnThatField)
{
    gsIniFile = "Pomel.ini";
    frmImport w;
    ASSERT_NO_FATAL_FAILURE(ChooseFirstTypeByKeyboard(w));
    cSpreadGrid* grid = Grid(&w);
    ASSERT_EQ(grid->currentRow(), 3);
    ASSERT_FALSE(grid->Locked(1, 6));
    ClickCheckBox(*grid, 1, 6);
    EXPECT_TRUE(grid->Checked(1, 6));
    EXPECT_EQ(grid->currentRow(), 5);
    auto* listed = w.findChild<QPlainTextEdit*>("txtFormat");
    EXPECT_TRUE(listed->toPlainText().contains(grid->Text(2, 6))) << qPrintable(listed->toPlainText());
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(grid->Checked(1, 6));
    EXPECT_FALSE(grid->Checked(1, 4)) << "the keyboard's former row is left alone";
    EXPECT_FALSE(listed->toPlainText().contains(grid->Text(2, 6))) << qPrintable(listed->toPlainText());
}
