// The help panel and topic tree as windows (offscreen), driven through the
// HelpSteps seam the other windows use, with a fake main window.
#include "HelpTestHost.h"
#include "tests/support/TestSupport.h"

#include "core/globals.h"
#include "help/HelpController.h"
#include "help/frmHelp.h"
#include "help/frmHelpTree.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Fixture giving each test a help controller over a fake main window. The controller is installed
// as the global HelpSteps, and the global gsHelpCard is emptied before and after each test so no
// card carries over.
class HelpWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gsHelpCard.clear();
        // From here on, GetHelpSteps() calls reach this controller, as they would from the
        // program's other windows.
        SetHelpSteps(&controller);
    }
    void TearDown() override
    {
        // Detaches the global before the controller, a member, is destroyed after TearDown
        // returns.
        SetHelpSteps(nullptr);
        gsHelpCard.clear();
    }

    // These helpers look up the panel's children by object name. They work only while Panel()
    // exists.
    QPlainTextEdit* Text() const { return controller.Panel()->findChild<QPlainTextEdit*>("txtHelp"); }
    QPushButton* Button(const char* name) const { return controller.Panel()->findChild<QPushButton*>(name); }
    QString Shown() const { return Text()->toPlainText(); }
    // The model keeps "\r\n" breaks, while the text box reports plain "\n". So expected texts are
    // converted before comparing with what is shown.
    static QString Displayed(QString text) { return text.replace("\r\n", "\n"); }

    helptest::FakeHost host;
    // host is declared first, so it is built before the controller that takes it and destroyed
    // after it.
    HelpController controller{host};
};

// One row per step routine: the text it must set, bold or not, the three button states, and the
// panel size and position it must set, in twips.
struct StepRow {
    // Pointer to a member routine, called as (GetHelpSteps()->*Routine)(), so each step goes
    // through the same global seam other windows use.
    void (HelpSteps::*Routine)();
    const char* Name;
    const char16_t* Text;
    bool Bold;
    const char* Buttons;  // Yes, No, Next: S shown, H hidden, K kept
    // PanelHeight 0 means the default height is expected. TextHeight 0 means PanelHeight minus
    // 700. Left -1 means position is not checked.
    int PanelHeight, TextHeight, Left, Top;
};

TEST_F(HelpWindowsTest, EveryStepRoutineThroughTheSeam)
{
    const StepRow rows[] = {
        {&HelpSteps::cmdSetCommPort, "cmdSetCommPort", u"From the Unit Menu... \r\n1. select Unit Settings then\r\n2. click Set Communications Port.", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::SetCommunicationPort, "SetCommunicationPort", u"Indicate the com port one of two ways:\r\n1. Click the Edit button and select the com port number then Save or\r\n2. Click the Detect button and let Korvin Tracker Lite determine what port you are connecting to.\r\n", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::PrimaryMnuSetCommPort, "PrimaryMnuSetCommPort", u"Click the Detect button.\r\n", false, "KKH", 0, 0, -1, -1},
        {&HelpSteps::cmdCommPortEdit, "cmdCommPortEdit", u"1. Indicate the Port number that the unit is connected to.\r\n2. click the Save button.", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::cmdCommPortSave, "cmdCommPortSave", u"1. Click the Close button.\r\n", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::SetCollectionRate, "SetCollectionRate", u"From the Unit Menu... \r\nSelect Unit Settings then\r\nclick Set Collection Rate.", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::PrimarySetCollRate, "PrimarySetCollRate", u"The collection interval detemines how often the unit will collect a coordinate.\r\nIf you do most of your driving in the city, a 10 second interval is recommended.\r\nSelect a setting from the list then click the Set button.", true, "HHK", 0, 0, -1, -1},
        {&HelpSteps::FrmTrackerMaintCmdSet, "FrmTrackerMaintCmdSet", u"Click the Close button.", true, "HHK", 0, 0, -1, -1},
        {&HelpSteps::cmdAddUnit, "cmdAddUnit", u"From the Unit menu\r\nclick Add A Unit.", true, "HHH", 0, 0, -1, -1},
        {&HelpSteps::TextHaveYouAddUnit, "TextHaveYouAddUnit", u"Have you added the unit to the software?", false, "SSH", 0, 0, -1, -1},
        {&HelpSteps::cmdAssignDriver, "cmdAssignDriver", u"From the Unit menu\r\n1. click View All Units.", true, "HHH", 0, 0, -1, -1},
        {&HelpSteps::FrmVehicleEdit, "FrmVehicleEdit", u"1. Select a Driver from the\r\nAssigned To list or type a new one.\r\nMake any other changes then\r\n2. click the Save Changes button.", false, "KKH", 0, 0, -1, -1},
        {&HelpSteps::FrmVehicleSave, "FrmVehicleSave", u"Click the Close button.\r\n", false, "KKH", 0, 0, -1, -1},
        {&HelpSteps::cmdDownloadUnit, "cmdDownloadUnit", u"From the Unit menu\r\n1. click Download or\r\n2. click the Download button located on the toolbar.", true, "HHH", 0, 0, -1, -1},
        {&HelpSteps::HistoricalSingle, "HistoricalSingle", u"Select a Track.", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::HistoricalMultiple, "HistoricalMultiple", u"Select a Track.", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::HistoricalSingleListDate, "HistoricalSingleListDate", u"Select a Date/Date Range then\r\nclick the Build button", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::HistoricalMultipleListDate, "HistoricalMultipleListDate", u"Select Start and Stop Date then\r\nclick the Build button", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::DisplayRoute, "DisplayRoute", u"1. Select a track from the Unit list.\r\n2. Select a date from the Track Date list.\r\n3. Make changes to the Stop Interval and Target Area if needed.\r\n4. Indicate whether you wish to display the Speedbar and any Pinpoints.\r\n5. Click the Build button to display the selected track.\r\n", true, "KKK", 2250, 1815, -1, -1},
        {&HelpSteps::PrintReport, "PrintReport", u"1. Select a driver/unit from the list.\r\n2. Click PrintToScreen\r\nif you want to preview the report or\r\nPrintToPrinter to send the report directly to the printer.\r\n", true, "KKK", 2970, 2535, -1, -1},
        {&HelpSteps::CreateRoute, "CreateRoute", u"select a driver or unit\r\nThen click Print to Screen\r\nif you want to preview the report or\r\nClick Print to Printer\r\nto send the report directly to the printer.\r\nYou can also change your printer properties in Printer Settings.\r\n", true, "KKK", 2970, 2535, -1, -1},
        {&HelpSteps::RealTimeStep2, "RealTimeStep2", u"Connect the GPS Antenna to the appropriate connector on the unit.", false, "HHS", 0, 0, -1, -1},
        {&HelpSteps::RealTimeStep3, "RealTimeStep3", u"Connect the Data cable from the unit to an open port on your notebook.\r\nNote: This com port must have been indicated in your Korvin Tracker Lite Com Port Settings.", false, "HHS", 0, 0, -1, -1},
        {&HelpSteps::RealTimeStep4, "RealTimeStep4", u"Connect the power supply to the unit. The LED on the unit will light to indicate it has power.", false, "HHS", 0, 0, -1, -1},
        {&HelpSteps::DisplayRealTime2, "DisplayRealTime2", u"To use the RealTime functionality... \r\n1. click the Connect button to acknowledge your unit. Note:  The unit must display a green light indicating you have GPS signal.\r\nYou are ready to begin tracking.\r\n2. Click the Play button. Your current location will be plotted on the map. Note: A checkmark in Center will cause the map to follow your location as each new coordinate is plotted.\r\n3. Click Pause at anytime to temporarily halt plotting.\r\n4. Click Disconnect to stop the RealTime display or Close.", true, "KKH", 3250, 2815, -1, -1},
        {&HelpSteps::SetAPinpoint, "SetAPinpoint", u"Notice your mouse pointer becomes a pushpin.  Mark your location by left clicking your mouse at the location you want to pinpoint.", true, "KKK", 0, 0, -1, -1},
        {&HelpSteps::DefineToSetAPinpoint, "DefineToSetAPinpoint", u"1. Use the arrow buttons to display the Pinpoint then click Set or\r\n2. click Define to add a new Pinpoint record.\r\n", true, "KKK", 0, 0, -1, -1},
        {&HelpSteps::DefineAPinpoint, "DefineAPinpoint", u"1. Click the Add button to create a new Pinpoint record or use the arrow buttons to display the Pinpoint record you want.\r\n2. Click the Edit button to modify a Pinpoint record and Delete to remove a Pinpoint.\r\n", true, "KKK", 0, 0, -1, -1},
        {&HelpSteps::cmdAddPinpoint, "cmdAddPinpoint", u"1. Enter the appropriate information about the pinpoint then\r\n2. click the Save Changes button to save.", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::CmdCloseButton, "CmdCloseButton", u" Click the Close button.", true, "HHH", 0, 0, -1, -1},
        {&HelpSteps::cmdEditPinpoint, "cmdEditPinpoint", u"1. Modify the appropriate information about the pinpoint then\r\n2. click the Save button.", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::cmdDeletePinpoint, "cmdDeletePinpoint", u"1. Pinpoint has been deleted.\r\n2. Click the Close button.", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::cmdSetAreaDeviation, "cmdSetAreaDeviation", u"1. Select the desired settings then\r\n2. click the Close button.", false, "HHH", 0, 0, -1, -1},
        {&HelpSteps::AddPinpoint, "AddPinpoint", u"1. Enter or modify the name, address, city, state, and zip code to identify the pinpoint.\r\n2. Check the tax Deductible box if you want the pinpoint to be included as a tax deduction then\r\n3. click the Save button.\r\n", true, "KKK", 0, 0, -1, -1},
        {&HelpSteps::SavePinpoint, "SavePinpoint", u"\r\nClick Plot Pinpoint button\r\n", true, "KKK", 0, 0, -1, -1},
        {&HelpSteps::PlotPinpoint, "PlotPinpoint", u"Notice your mouse cursor changes to a pushpin icon.\r\n1. Left-click on the map where you want the pinpoint location to be and Click OK.\r\n2. Once you have set the location, click the Cancel Pinpoint button.\r\n3. When finished, click the Close button.", true, "KKK", 0, 0, -1, -1},
        {&HelpSteps::PrimaryMnuCreateRoute, "PrimaryMnuCreateRoute", u"1. In the From box, type the starting place: a house number and street, a street, or a city.\r\n\r\n2. In the To box, type the ending place the same way.\r\n\r\n3. Or click the starting and ending points on the map before you choose Create a Route, then click Use the last two points clicked on the map.\r\n\r\n4. Click the Plan Route button to draw the route; its length and turns are listed below the boxes.\r\n\r\n5. Click the Close button when you are done.\r\n\r\nNote: See your Help Files for more complete information on how to use routing options.", true, "HHK", 5045, 0, 7816, 1005},
        {&HelpSteps::AddStreet, "AddStreet", u"1. Position the cursor at the place where the street is to begin.\r\n2. Click the left mouse button to set the first point of the street.\r\n3. Draw the street by moving your mouse cursor over the map. Each time you click with your mouse you add a new point to your street. Note: A street needs at least two points; a street ended after a single point is dropped.\r\n4. To end the street, double click, click the right mouse button or press Enter.\r\n5. Draw the next street the same way, beginning at step 1.\r\nOnce you have added the street or streets they are kept as a layer of your map.\r\nThe map saves them in its configuration file when you close Korvin Tracker Lite.\r\n6. When you have finished drawing, click the Cancel Drawing button on the toolbar. Next time you open your new street will be on the map.\r\nClicking on the Cancel Drawing button will return you to Map mode at anytime.\r\n", true, "KKK", 6275, 5855, -1, -1},
        {&HelpSteps::FindCoordinates, "FindCoordinates", u"1. Enter the Latitude and Longitude then\r\n2. click the OK button.\r\nNote: See Coordinate formats in Help Topics.  Use example 3\r\n", true, "KKK", 0, 0, -1, -1},
        {&HelpSteps::FindStreet, "FindStreet", u"1. Enter the Street name and, if you know them, the House number and City.\r\n2. Leave the boxes you do not know empty.\r\n3. Click the Search button for a list of matches.\r\n4. Select an item then click the Go To button.\r\n", true, "KKK", 0, 0, -1, -1},
        {&HelpSteps::FindCity, "FindCity", u"1. Enter the name of the city in the City box.\r\n2. Click the Search button for a list of matches.\r\n3. Select an item then click the Go To button.\r\n", false, "KKK", 0, 0, -1, -1},
    };
    for (const StepRow& row : rows) {
        SCOPED_TRACE(row.Name);
        controller.Unload();  // a fresh panel: all buttons shown, not bold
        (GetHelpSteps()->*row.Routine)();
        // Each row is checked twice: in the model's state and in the widgets actually shown.
        const PanelState& state = controller.Model().State();
        const QString text = QString::fromUtf16(row.Text);
        EXPECT_EQ(state.Text, text);
        EXPECT_EQ(Shown(), Displayed(text));
        EXPECT_EQ(state.Bold, row.Bold);
        EXPECT_EQ(Text()->font().bold(), row.Bold);
        const bool visible[] = {state.Yes, state.No, state.Next};
        // Only 'H' means hidden. Unload leaves all three buttons shown, so 'K' (kept) and 'S'
        // (shown) both expect visible. For example, "KKH" expects Yes and No shown and Next
        // hidden.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(visible[i], row.Buttons[i] != 'H') << i;
        if (row.PanelHeight) {
            EXPECT_EQ(state.PanelHeight, row.PanelHeight);
            // For example, DisplayRoute gives 2250 and 1815. PrimaryMnuCreateRoute has TextHeight
            // 0, so 5045 - 700 = 4345 is expected.
            EXPECT_EQ(state.TextHeight, row.TextHeight ? row.TextHeight : row.PanelHeight - 700);
        } else {
            // Rows without a height expect the 2040 a fresh panel has after Unload.
            EXPECT_EQ(state.PanelHeight, 2040);
        }
        if (row.Left >= 0) {
            // Only PrimaryMnuCreateRoute places the panel, at Left 7816 and Top 1005 twips.
            EXPECT_EQ(state.Left, row.Left);
            EXPECT_EQ(state.Top, row.Top);
        }
        // A step never starts a card, never shows the panel.
        EXPECT_EQ(gsHelpCard, "");
        EXPECT_FALSE(controller.Panel()->isVisible());
    }
}

TEST_F(HelpWindowsTest, SpecialTextsKeepTheirBlanksAndBreaks)
{
    // Leading line breaks, double spaces and runs of blank lines are checked in the raw state
    // text, where the shown text would hide "\r".
    controller.SavePinpoint();
    EXPECT_TRUE(controller.Model().State().Text.startsWith("\r\nClick Plot Pinpoint button"));
    controller.SetAPinpoint();
    EXPECT_TRUE(controller.Model().State().Text.contains("pushpin.  Mark"));
    controller.TextHaveYouAddUnit();
    EXPECT_FALSE(controller.Model().State().Text.contains("\r\n"));
    controller.HistoricalSingle();
    const PanelState single = controller.Model().State();
    controller.HistoricalMultiple();
    EXPECT_EQ(controller.Model().State().Text, single.Text);
    controller.PrimaryMnuCreateRoute();
    const QString route = controller.Model().State().Text;
    // Five blank-line gaps between the six parts: the five numbered steps and the note.
    EXPECT_EQ(route.split("\r\n\r\n").size(), 6);
    EXPECT_TRUE(route.endsWith("Note: See your Help Files for more complete information on how to use routing options."));
    controller.AddStreet();
    // Nine breaks, the last of them closing the text.
    EXPECT_EQ(controller.Model().State().Text.count("\r\n"), 9);
    EXPECT_TRUE(controller.Model().State().Text.endsWith("\r\n"));
}

TEST_F(HelpWindowsTest, FindCityLeavesTheFontAsItWas)
{
    // FindCity does not set the bold flag itself. After a fresh start it stays plain, and after
    // FindStreet has set bold it stays bold.
    controller.FindCity();
    EXPECT_FALSE(controller.Model().State().Bold);
    controller.FindStreet();
    controller.FindCity();
    EXPECT_TRUE(controller.Model().State().Bold);
}

TEST_F(HelpWindowsTest, AFirstUseByAStepShowsNothingAndStartsNoCard)
{
    // The panel does not exist until a step first needs it.
    ASSERT_EQ(controller.Panel(), nullptr);
    GetHelpSteps()->cmdAddPinpoint();
    ASSERT_NE(controller.Panel(), nullptr);
    EXPECT_FALSE(controller.Panel()->isVisible());
    EXPECT_EQ(gsHelpCard, "");
    // No SetTrainingEnabled call is made, because no card was started.
    EXPECT_TRUE(host.trainingCalls.empty());
    // The download window pins it and closes it: still nothing shown, no card.
    GetHelpSteps()->PinTopLeft();
    EXPECT_FALSE(controller.Panel()->isVisible());
    // PinTopLeft moves the panel to the corner without showing it.
    EXPECT_EQ(controller.Panel()->pos(), QPoint(0, 0));
    EXPECT_EQ(gsHelpCard, "");
    GetHelpSteps()->Unload();
    // Unload destroys the panel, so Panel() returns null again and training stays enabled.
    EXPECT_EQ(controller.Panel(), nullptr);
    EXPECT_TRUE(host.trainingEnabled);
}

TEST_F(HelpWindowsTest, TheTreeShowsFourCollapsedCategoriesAndFifteenLeaves)
{
    // ShowTree builds the tree window if needed and shows it.
    controller.ShowTree();
    frmHelpTree* tree = controller.Tree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->windowTitle(), "Korvin Tracker Lite Help");
    QTreeWidget* view = tree->findChild<QTreeWidget*>("TreeView1");
    ASSERT_NE(view, nullptr);
    QStringList roots;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        roots << view->topLevelItem(i)->text(0);
        EXPECT_FALSE(view->topLevelItem(i)->isExpanded());
    }
    EXPECT_EQ(roots, QStringList({"Unit", "Map", "Track", "PinPoint"}));
    int leaves = 0;
    // The iterator visits every item, including children of collapsed categories. A leaf is any
    // item with no children, and each must start with "How to".
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if ((*it)->childCount() == 0) {
            ++leaves;
            EXPECT_TRUE((*it)->text(0).startsWith("How to"));
        }
    EXPECT_EQ(leaves, 15);
    // The tree stays above other windows.
    EXPECT_TRUE(tree->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(HelpWindowsTest, RenamingANodeDoesNothing)
{
    controller.ShowTree();
    QTreeWidget* view = controller.Tree()->TreeView();
    QTreeWidgetItem* unit = view->topLevelItem(0);
    // editItem asks for an inline editor, and processEvents lets one appear if it would. None must
    // appear and the text must stay "Unit".
    view->editItem(unit);
    QApplication::processEvents();
    EXPECT_EQ(view->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(unit->text(0), "Unit");
}

TEST_F(HelpWindowsTest, ChoosingRealTimeShowsTheRealTimeCard)
{
    controller.ShowTree();
    const QPoint treeAt = controller.Tree()->pos();
    // Clicking a leaf selects its topic, hides the tree and shows the panel with that card's first
    // text, title and buttons.
    ASSERT_TRUE(controller.Tree()->ClickNode("How to view RealTime Data"));
    EXPECT_EQ(controller.SelectedTopic(), "QCardsDisplayRealTime");
    EXPECT_FALSE(controller.Tree()->isVisible());
    ASSERT_NE(controller.Panel(), nullptr);
    frmHelp* panel = controller.Panel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(panel->windowTitle(), "Display RealTime");
    EXPECT_TRUE(Shown().startsWith("To view your RealTime "));
    EXPECT_TRUE(Text()->font().bold());
    EXPECT_TRUE(Button("cmdYes")->isVisible());
    EXPECT_TRUE(Button("cmdNo")->isVisible());
    EXPECT_FALSE(Button("cmdNext")->isVisible());
    // gsHelpCard holds the running card's name ("DisplayRoute"), which differs from the topic
    // name. While it runs, the Training Cards command is disabled.
    EXPECT_EQ(gsHelpCard, "DisplayRoute");
    EXPECT_FALSE(host.trainingEnabled);
    // Panel and tree open at the same place: work area / 1.9, 1005 twips.
    EXPECT_EQ(panel->pos(), treeAt);
    // Divides by 15 twips per pixel. For example, 19200 / 1.9 = 10105.26, cut to 10105, / 15 =
    // 673; 1005 / 15 = 67. So the expected position is (673, 67).
    EXPECT_EQ(panel->pos(), QPoint(static_cast<int>(host.workArea / 1.9) / 15, 1005 / 15));
    // Category clicks choose nothing.
    EXPECT_TRUE(controller.Tree()->ClickNode("Unit"));
    EXPECT_EQ(controller.SelectedTopic(), "QCardsDisplayRealTime");
}

// By keyboard: the arrows only move through the tree, Enter or Space on a
// leaf opens its card; on a category they choose nothing.
TEST_F(HelpWindowsTest, EnterOrSpaceOnALeafOpensItsCardAndTheArrowsOnlyMove)
{
    // Qt::Key_Enter is the keypad Enter key, so it is sent below with the keypad modifier.
    for (const Qt::Key choose : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        controller.ShowTree();
        QTreeWidget* view = controller.Tree()->TreeView();
        view->setFocus();
        // The first category is made current while still collapsed, so the key lands on a
        // category, not a leaf.
        view->setCurrentItem(view->topLevelItem(0));
        QTest::keyClick(view, choose);
        EXPECT_EQ(controller.Panel(), nullptr) << choose << ": a category opens nothing";
        // Expanded so that two Down presses move from the category to its second leaf. The
        // assertion after them checks that the leaf is under that category.
        view->expandItem(view->topLevelItem(0));
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        ASSERT_EQ(view->currentItem()->parent(), view->topLevelItem(0));
        const QString leaf = view->currentItem()->text(0);
        EXPECT_EQ(controller.Panel(), nullptr) << choose << ": the arrows only move";
        QTest::keyClick(view, choose, choose == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_NE(controller.Panel(), nullptr) << choose;
        EXPECT_TRUE(controller.Panel()->isVisible()) << choose << " on " << leaf.toStdString();
        EXPECT_FALSE(controller.SelectedTopic().isEmpty());
        // Closes the panel so the next key starts with Panel() null again. processEvents lets the
        // closing finish first.
        controller.ClearFrmHelp();
        QApplication::processEvents();
    }
}

TEST_F(HelpWindowsTest, AddUnitWalkedWithTheButtons)
{
    controller.ShowTree();
    ASSERT_TRUE(controller.Tree()->ClickNode("How to Add a Unit"));
    EXPECT_EQ(controller.Panel()->windowTitle(), "Adding A Unit");
    // No to the first question goes on to the cable step. Two Next presses then reach the question
    // about the communication port.
    QTest::mouseClick(Button("cmdNo"), Qt::LeftButton);
    EXPECT_EQ(Shown(), "Connect the Data cable from the unit to an open port on your computer.");
    QTest::mouseClick(Button("cmdNext"), Qt::LeftButton);
    QTest::mouseClick(Button("cmdNext"), Qt::LeftButton);
    EXPECT_EQ(Shown(), "Have you set the communication port in the software?");
    EXPECT_TRUE(Button("cmdYes")->isVisible());
    EXPECT_FALSE(Button("cmdNext")->isVisible());
    // The menu command of another window moves the card on.
    if (!gsHelpCard.isEmpty()) GetHelpSteps()->UpdateTxtHelp("mnuAddUnit");
    EXPECT_TRUE(Shown().startsWith("1. Type a unique name for the unit."));
    if (!gsHelpCard.isEmpty()) GetHelpSteps()->UpdateTxtHelp("AfterAddUnit");
    // "AfterAddUnit" ends the card: it is cleared, the panel is destroyed and training is enabled
    // again.
    EXPECT_EQ(gsHelpCard, "");
    EXPECT_EQ(controller.Panel(), nullptr);
    EXPECT_TRUE(host.trainingEnabled);
}

TEST_F(HelpWindowsTest, TheCloseBoxEndsTheCard)
{
    controller.ShowTree();
    controller.Tree()->ClickNode("How to Download a Unit");
    EXPECT_EQ(gsHelpCard, "DownloadUnit");
    EXPECT_FALSE(host.trainingEnabled);
    // Waits for the window to be exposed, so the title-bar close reaches a real window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.Panel()));
    // Closing the panel from its title bar ends the card the same way: card cleared, training
    // enabled, panel gone.
    testsupport::CloseByTitleBar(controller.Panel());
    EXPECT_EQ(gsHelpCard, "");
    EXPECT_TRUE(host.trainingEnabled);
    EXPECT_EQ(controller.Panel(), nullptr);
}

TEST_F(HelpWindowsTest, ClosingTheTreeEnablesTrainingCardsAndItIsBuiltAnew)
{
    controller.ShowTree();
    controller.Tree()->TreeView()->topLevelItem(0)->setExpanded(true);
    controller.Tree()->ClickNode("How to Set a PinPoint");
    // Closes the panel only. The tree stays loaded, so the next ShowTree finds the category still
    // expanded.
    controller.ClearFrmHelp();
    // The tree stayed loaded with its nodes as left.
    controller.ShowTree();
    EXPECT_TRUE(controller.Tree()->TreeView()->topLevelItem(0)->isExpanded());
    // Closed by the program, the tree leaves Training Cards alone; closed by
    // the user from its close box, it gives it back.
    host.trainingEnabled = false;
    controller.Tree()->close();
    EXPECT_FALSE(host.trainingEnabled);
    // Runs pending deferred deletions, so a closed tree is really gone before the next ShowTree.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    controller.ShowTree();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.Tree()));
    controller.Tree()->TreeView()->topLevelItem(0)->setExpanded(true);
    testsupport::CloseByTitleBar(controller.Tree());
    EXPECT_TRUE(host.trainingEnabled);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The tree is built anew with its categories collapsed, yet the topic chosen earlier is still
    // the selected one.
    controller.ShowTree();
    EXPECT_FALSE(controller.Tree()->TreeView()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(controller.SelectedTopic(), "QCardsSetAPinPoint");
}

TEST_F(HelpWindowsTest, DownloadKeepsTheCardOnAHiddenPanelAndLegendShowsIt)
{
    controller.ShowTree();
    controller.Tree()->ClickNode("How to Find a City");
    // Leaving the download window hides the panel but keeps the card running. Legend shows the
    // panel again and leaves the tree hidden.
    controller.frmDownloadCmdExit();
    EXPECT_FALSE(controller.Panel()->isVisible());
    EXPECT_EQ(gsHelpCard, "FindCity");
    controller.Legend();
    EXPECT_TRUE(controller.Panel()->isVisible());
    EXPECT_FALSE(controller.Tree()->isVisible());
    EXPECT_EQ(gsHelpCard, "FindCity");
}

TEST_F(HelpWindowsTest, TheUsersResizingRefitsTheText)
{
    controller.ShowTree();
    controller.Tree()->ClickNode("How to Add a Unit");
    frmHelp* panel = controller.Panel();
    // Sizes are in pixels here and twips in the model, at 15 twips per pixel. A 400 x 200 panel
    // gives PanelWidth 6000 + kFrameWidth.
    panel->resize(400, 200);
    QApplication::processEvents();
    EXPECT_EQ(controller.Model().State().PanelWidth, 400 * 15 + frmHelp::kFrameWidth);
    // The text box is 150 twips narrower and 700 twips shorter than the panel, converted back to
    // pixels.
    EXPECT_EQ(Text()->width(), (400 * 15 + frmHelp::kFrameWidth - 150) / 15);
    EXPECT_EQ(Text()->height(), (200 * 15 + frmHelp::kFrameHeight - 700) / 15);
}

TEST_F(HelpWindowsTest, StepsMoveThePanelOnlyWhereTheySaySo)
{
    controller.ShowTree();
    controller.Tree()->ClickNode("How to Create a Route");
    frmHelp* panel = controller.Panel();
    panel->move(40, 50);  // the user moves it
    // FindStreet's row has no position, so the panel stays where the user put it.
    controller.FindStreet();
    EXPECT_EQ(panel->pos(), QPoint(40, 50));
    // PrimaryMnuCreateRoute places it: 7816 / 15 = 521 and 1005 / 15 = 67. It also sets height
    // 5045 and text height 4345.
    controller.PrimaryMnuCreateRoute();
    EXPECT_EQ(panel->pos(), QPoint(7816 / 15, 1005 / 15));
    EXPECT_EQ(controller.Model().State().PanelHeight, 5045);
    EXPECT_EQ(controller.Model().State().TextHeight, 5045 - 700);
}

void SaveScreenshot(QWidget* window, const QString& name)
{
    // A null grab means nothing could be drawn, which fails the test before any save.
    const QPixmap picture = window->grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(testsupport::SaveScreenshot(picture, name));
}

TEST_F(HelpWindowsTest, Screenshots)
{
    controller.ShowTree();
    QTreeWidget* view = controller.Tree()->TreeView();
    // The first category is expanded, so the tree picture shows its leaves.
    view->topLevelItem(0)->setExpanded(true);
    QApplication::processEvents();
    SaveScreenshot(controller.Tree(), "help-tree.png");
    controller.Tree()->ClickNode("How to Add a Unit");
    // Yes answers the first question, so the panel picture shows the step that follows it.
    QTest::mouseClick(Button("cmdYes"), Qt::LeftButton);
    QApplication::processEvents();
    SaveScreenshot(controller.Panel(), "help-panel.png");
}

} // namespace
