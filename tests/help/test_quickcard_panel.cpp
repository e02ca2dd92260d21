// The help panel's rules without a window: card paths as press sequences,
// the step dispatcher, every step routine's text, bold, buttons and sizes.
#include "core/globals.h"
#include "help/QuickCardPanel.h"

#include <gtest/gtest.h>

namespace {

// Every expected text is compared exactly, and the panel's texts break lines with CR LF, so
// strings are built from this constant; a bare "\n" would make each multi-line comparison fail.
const QString CRLF = QStringLiteral("\r\n");

// The fixed stepping texts, written out here apart from the content file.
const QString kConnection = QStringLiteral("Your unit must be communicating with the software.  Have you connected the unit to your computer?");
// The AssignDriver card asks this question first, and the DownloadUnit card reaches it after two
// Yes presses.
const QString kAdded = QStringLiteral("Have you added the unit to the software?");
// The AddUnit card reaches this question in two ways: Yes on the connection question, or the No
// branch after its two Next steps (cable, then power).
const QString kPort = QStringLiteral("Have you set the communication port in the software?");
// No on the connection question shows this step with only Next visible, on both the AddUnit and
// SetCommunicationPort cards.
const QString kCable = QStringLiteral("Connect the Data cable from the unit to an open port on your computer.");
const QString kPower = QStringLiteral("Connect the power supply to the unit.  The LED on the unit will light to indicate it has power.");
// This text has two spaces after "1." where the other menu texts have one. The content test looks
// for exactly that ("\r\n1.  Click"), so the spacing must stay.
const QString kUnitMenu = QStringLiteral("From the Unit menu...") + CRLF + QStringLiteral("1.  Click Unit Settings.") + CRLF +
                          QStringLiteral("2.  Then, click Set Communications Port.");
const QString kRealTimePrefix = QStringLiteral("To view your RealTime ");
// The RealTime card shows this first of its three Next-only steps after No. Next then shows
// kNotebook, kRealTimePower and finally the menu text.
const QString kAntenna = QStringLiteral("Connect the GPS Antenna to the appropriate connector on the unit.");
const QString kNotebook = QStringLiteral("Connect the Data cable from the unit to an open port on your notebook.") + CRLF +
                          QStringLiteral("Note: This com port must have been indicated in your Korvin Tracker Lite Com Port Settings.");
// This differs from kPower only by the single space after "unit.", so the two cards' power steps
// are distinct strings and cannot be swapped.
const QString kRealTimePower = QStringLiteral("Connect the power supply to the unit. The LED on the unit will light to indicate it has power.");
const QString kRealTimeMenu = QStringLiteral("From the Track menu...") + CRLF + QStringLiteral("1. select Display then") + CRLF +
                              QStringLiteral("2. click RealTime.");
// There is a trailing space after "Menu..." before the line break. It is part of the expected text
// and exact comparison depends on it.
const QString kCmdSetCommPort = QStringLiteral("From the Unit Menu... ") + CRLF + QStringLiteral("1. select Unit Settings then") + CRLF +
                                QStringLiteral("2. click Set Communications Port.");
const QString kSetCommunicationPort =
    QStringLiteral("Indicate the com port one of two ways:") + CRLF +
    QStringLiteral("1. Click the Edit button and select the com port number then Save or") + CRLF +
    QStringLiteral("2. Click the Detect button and let Korvin Tracker Lite determine what port you are connecting to.") + CRLF;
// This is the end text of AddUnit after Yes, Yes. It is also where DownloadUnit and AssignDriver
// end when the unit has not been added.
const QString kCmdAddUnit = QStringLiteral("From the Unit menu") + CRLF + QStringLiteral("click Add A Unit.");
const QString kCmdAssignDriver = QStringLiteral("From the Unit menu") + CRLF + QStringLiteral("1. click View All Units.");
const QString kCmdDownloadUnit = QStringLiteral("From the Unit menu") + CRLF + QStringLiteral("1. click Download or") + CRLF +
                                 QStringLiteral("2. click the Download button located on the toolbar.");
// SetCollectionRate reaches this text both by Yes, Yes and by the No branch after two Next steps
// and a Yes.
const QString kSetCollectionRate = QStringLiteral("From the Unit Menu... ") + CRLF + QStringLiteral("Select Unit Settings then") + CRLF +
                                   QStringLiteral("click Set Collection Rate.");

// Expected visibility of the three buttons, in declaration order. Brace lists such as {true, true,
// false} read as Yes, No, Next.
struct Buttons {
    bool Yes, No, Next;
};

// gsHelpCard is a global that the panel writes. Clearing it before and after each test keeps one
// test's card name from showing up in the next.
class QuickCardPanelTest : public ::testing::Test {
protected:
    void SetUp() override { gsHelpCard.clear(); }
    void TearDown() override { gsHelpCard.clear(); }

    // Loads the card of a topic and presses "Y", "N" or "X" (Next) in order.
    void Walk(const QString& topic, const std::string& presses)
    {
        // The topic is kept in a member so PressNext is handed a string that lives for the whole
        // walk.
        mTopic = topic;
        // Reset first so each walk starts from the default state, not where the previous case left
        // the panel.
        panel.Reset();
        panel.LoadQuickCard(topic);
        // Characters other than Y, N and X are ignored, so an empty press string only loads the
        // card.
        for (char c : presses) {
            if (c == 'Y') panel.PressYes();
            if (c == 'N') panel.PressNo();
            if (c == 'X') panel.PressNext(mTopic);
        }
    }
    // Each flag is compared on its own, so a failure says which button was wrong.
    void ExpectButtons(Buttons b)
    {
        EXPECT_EQ(panel.State().Yes, b.Yes);
        EXPECT_EQ(panel.State().No, b.No);
        EXPECT_EQ(panel.State().Next, b.Next);
    }

    QuickCardPanel panel;
    QString mTopic;
};

// One walk per row: the topic and presses, then the expected final text, caption, button
// visibility and the card name left in gsHelpCard.
struct PathCase {
    const char* Topic;
    const char* Presses;
    QString Text;
    const char* Caption;
    Buttons Visible;
    const char* Card;
};

TEST_F(QuickCardPanelTest, CardPathsEndOnTheirTexts)
{
    // Example trace: AddUnit with "NXX". No shows the cable step with Next only, Next shows power,
    // and a second Next lands on the port question with Yes and No visible. Topic and card names
    // differ; for example, QCardsDisplayRealTime leaves the card DisplayRoute.
    const PathCase cases[] = {
        {"QCardsAddUnit", "", kConnection, "Adding A Unit", {true, true, false}, "AddUnit"},
        // Yes on the connection question changes only the text.
        {"QCardsAddUnit", "Y", kPort, "Adding A Unit", {true, true, false}, "AddUnit"},
        {"QCardsAddUnit", "YY", kCmdAddUnit, "Adding A Unit", {false, false, false}, "AddUnit"},
        {"QCardsAddUnit", "YN", kCmdSetCommPort, "Adding A Unit", {false, false, false}, "AddUnit"},
        {"QCardsAddUnit", "N", kCable, "Adding A Unit", {false, false, true}, "AddUnit"},
        {"QCardsAddUnit", "NX", kPower, "Adding A Unit", {false, false, true}, "AddUnit"},
        {"QCardsAddUnit", "NXX", kPort, "Adding A Unit", {true, true, false}, "AddUnit"},
        {"QCardDownloadUnit", "YY", kAdded, "Download A Unit", {true, true, false}, "DownloadUnit"},
        {"QCardDownloadUnit", "YYY", kCmdDownloadUnit, "Download A Unit", {false, false, false}, "DownloadUnit"},
        {"QCardDownloadUnit", "YYN", kCmdAddUnit, "Download A Unit", {false, false, false}, "DownloadUnit"},
        {"QCardSetCollectionRate", "YY", kSetCollectionRate, "Set Collection Rate", {false, false, false}, "SetCollRate"},
        {"QCardSetCollectionRate", "NXXY", kSetCollectionRate, "Set Collection Rate", {false, false, false}, "SetCollRate"},
        {"QCardSetCommunicationPort", "Y", kCmdSetCommPort, "Set Communication Port", {false, false, false}, "SetCommPort"},
        {"QCardSetCommunicationPort", "N", kCable, "Set Communication Port", {false, false, true}, "SetCommPort"},
        {"QCardSetCommunicationPort", "NXX", kUnitMenu, "Set Communication Port", {false, false, false}, "SetCommPort"},
        {"QCardsAssignDriver", "", kAdded, "Assigning a Driver", {true, true, false}, "AssignDriver"},
        {"QCardsAssignDriver", "Y", kCmdAssignDriver, "Assigning a Driver", {false, false, false}, "AssignDriver"},
        {"QCardsAssignDriver", "N", kCmdAddUnit, "Assigning a Driver", {false, false, false}, "AssignDriver"},
        {"QCardsDisplayRealTime", "Y", kRealTimeMenu, "Display RealTime", {false, false, false}, "DisplayRoute"},
        {"QCardsDisplayRealTime", "N", kAntenna, "Display RealTime", {false, false, true}, "DisplayRoute"},
        {"QCardsDisplayRealTime", "NX", kNotebook, "Display RealTime", {false, false, true}, "DisplayRoute"},
        {"QCardsDisplayRealTime", "NXX", kRealTimePower, "Display RealTime", {false, false, true}, "DisplayRoute"},
        {"QCardsDisplayRealTime", "NXXX", kRealTimeMenu, "Display RealTime", {false, false, false}, "DisplayRoute"},
        // Buttons on a text no branch knows change nothing.
        {"QCardsAddUnit", "YYYNX", kCmdAddUnit, "Adding A Unit", {false, false, false}, "AddUnit"},
    };
    // The trace labels each failure with its topic and presses. Every path, whatever its end, must
    // leave the text bold.
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.Topic) + " " + c.Presses);
        Walk(QString::fromLatin1(c.Topic), c.Presses);
        EXPECT_EQ(panel.State().Text, c.Text);
        EXPECT_EQ(panel.State().Caption, QString::fromLatin1(c.Caption));
        ExpectButtons(c.Visible);
        EXPECT_EQ(gsHelpCard, QString::fromLatin1(c.Card));
        EXPECT_TRUE(panel.State().Bold);
    }
}

TEST_F(QuickCardPanelTest, CardsWithoutQuestionsAndUnknownTopics)
{
    // PrintReport has no question. The caption keeps the panel's default and all three buttons are
    // hidden, yet the card name is still set.
    Walk("QCardsPrintReport", "");
    EXPECT_EQ(panel.State().Caption, "Korvin Tracker Lite Help");  // unchanged
    ExpectButtons({false, false, false});
    EXPECT_EQ(gsHelpCard, "PrintReport");

    Walk("QCardsDefaultMapView", "");
    // This card sets its own panel and text heights instead of the defaults.
    EXPECT_EQ(panel.State().PanelHeight, 2140);
    EXPECT_EQ(panel.State().TextHeight, 1735);
    EXPECT_EQ(gsHelpCard, "DefaultMapView");

    // The ClearTrack topic maps to the card name DisplayReal.
    Walk("QCardsClearTrack", "");
    EXPECT_EQ(gsHelpCard, "DisplayReal");

    // The card is preset so the test can show that an unknown topic leaves gsHelpCard untouched.
    gsHelpCard = "Legend";
    // Topic lookup is case sensitive, so the lower-case spelling finds no card.
    Walk("qcardsaddunit", "");  // case counts: no card
    EXPECT_EQ(panel.State().Text, "");
    EXPECT_EQ(panel.State().Caption, "Korvin Tracker Lite Help");
    // With no card loaded, the reset state shows: empty text and all three buttons visible.
    ExpectButtons({true, true, true});
    EXPECT_EQ(gsHelpCard, "Legend");
}

// One row per UpdateTxtHelp call, keyed by the current card and the step name.
struct UpdateCase {
    const char* Card;
    const char* Step;
    QString Text;      // empty: the text stays
    bool Cleared;      // the card ended
};

TEST_F(QuickCardPanelTest, UpdateTxtHelpRows)
{
    const QString mnuAddUnit = QStringLiteral("1. Type a unique name for the unit.") + CRLF +
                               QStringLiteral("2. Indicate the Collection Interval you want.") + CRLF +
                               QStringLiteral("3. Indicate a Driver(if any).") + CRLF +
                               QStringLiteral("4. Click the Add Button to add the unit.");
    const QString mnuView = QStringLiteral("Using the arrow buttons locate the unit, then") + CRLF + QStringLiteral("click the Edit button");
    const QString detect = QStringLiteral("Click Detect, and then click Close");
    // Each matching row either sets a text or ends the card. Ending fires OnUnload once and clears
    // gsHelpCard. AddUnit with mnuView matches nothing, so the text stays empty from Reset. An
    // empty card matches no row.
    const UpdateCase cases[] = {
        {"AssignDriver", "SetComPort", detect, false},
        {"AddUnit", "SetComPort", detect, false},
        {"DownloadUnit", "SetComPort", detect, false},
        {"AddUnit", "AfterSetComPort", kCmdAddUnit, false},
        {"AssignDriver", "AfterSetComPort", kCmdAssignDriver, false},
        {"DownloadUnit", "AfterSetComPort", kCmdDownloadUnit, false},
        {"AssignDriver", "mnuView", mnuView, false},
        {"AddUnit", "mnuView", "", false},  // matches no row
        {"AssignDriver", "AfterMnuView", "", true},
        {"DownloadUnit", "mnuAddUnit", mnuAddUnit, false},
        {"AddUnit", "mnuAddUnit", mnuAddUnit, false},
        {"AssignDriver", "mnuAddUnit", mnuAddUnit, false},
        {"AddUnit", "AfterAddUnit", "", true},
        {"DisplayRoute", "AfterHistorical", "", true},
        {"PrintReport", "AfterPrintReport", "", true},
        {"CreateRoute", "AfterCreateARoute", "", true},
        {"AddStreet", "AfterAddNewStreet", "", true},
        {"SetAPinpoint", "AfterSetAPinpoint", "", true},
        {"SetAPinpoint", "SetAPinpoint",
         QStringLiteral("Notice your mouse pointer becomes a pushpin.  Mark your location by left clicking your mouse at the location you want to pinpoint."),
         false},
        {"FindCity", "SetAPinpoint", "", false},
        {"", "mnuAddUnit", "", false},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(std::string(c.Card) + " " + c.Step);
        // Reset each row so the text starts empty; an expected empty text therefore means
        // "unchanged".
        panel.Reset();
        gsHelpCard = QString::fromLatin1(c.Card);
        int unloads = 0;
        // The hook is reassigned on every row so it counts into this row's counter.
        panel.OnUnload = [&] { ++unloads; };
        panel.UpdateTxtHelp(QString::fromLatin1(c.Step));
        EXPECT_EQ(unloads, c.Cleared ? 1 : 0);
        if (c.Cleared) EXPECT_EQ(gsHelpCard, "");
        else EXPECT_EQ(gsHelpCard, QString::fromLatin1(c.Card));
        EXPECT_EQ(panel.State().Text, c.Text);
    }
    // mnuAddUnit hides Next only.
    panel.Reset();
    gsHelpCard = "AddUnit";
    panel.UpdateTxtHelp("mnuAddUnit");
    ExpectButtons({true, true, false});
    EXPECT_TRUE(panel.State().Bold);
    // The routine rows with sizes.
    gsHelpCard = "DisplayRoute";
    panel.UpdateTxtHelp("Historical");
    EXPECT_EQ(panel.State().PanelHeight, 2250);
    EXPECT_EQ(panel.State().TextHeight, 1815);
    gsHelpCard = "PrintReport";
    panel.UpdateTxtHelp("PrintReport");
    EXPECT_EQ(panel.State().PanelHeight, 2970);
    gsHelpCard = "CreateRoute";
    panel.UpdateTxtHelp("CreateARoute");
    // Only the start of this text is checked.
    EXPECT_TRUE(panel.State().Text.startsWith("select a driver or unit"));
    gsHelpCard = "AddStreet";
    panel.UpdateTxtHelp("AddNewStreet");
    EXPECT_EQ(panel.State().PanelHeight, 6275);
}

TEST_F(QuickCardPanelTest, CommPortDetectionAndSave)
{
    const QString failed = QStringLiteral("Check Connections to the unit and to the computer and try again or") + CRLF +
                           QStringLiteral("click the Close button.") + CRLF;
    const QString found = QStringLiteral("Click the Close button.") + CRLF;
    // Only -1 counts as a failed detection. 0, 1 and 7 all give the "found" text, and both
    // outcomes show Yes and No.
    for (int result : {-1, 0, 1, 7}) {
        panel.Reset();
        panel.frmCommPortSettDetect(result);
        EXPECT_EQ(panel.State().Text, result == -1 ? failed : found) << result;
        ExpectButtons({true, true, false});
    }
    // Save after a successful detection: the detection text, then at once the save text.
    panel.Reset();
    // Saving right after detection replaces the detection text with the save text and hides every
    // button.
    panel.frmCommPortSettDetect(1);
    panel.RunStep("cmdCommPortSave");
    EXPECT_EQ(panel.State().Text, QStringLiteral("1. Click the Close button.") + CRLF);
    ExpectButtons({false, false, false});
}

TEST_F(QuickCardPanelTest, LegendTwiceAppendsTwiceAndSetsFindCity)
{
    panel.Reset();
    // FindCity sets up a starting text so the Legend appends can be measured against it.
    panel.RunStep("FindCity");
    const QString start = panel.State().Text;
    int shows = 0;
    panel.OnLegendShow = [&] { ++shows; };
    const QString lines = QStringLiteral("Check the options you want by clicking on them.") + CRLF +
                          QStringLiteral("To remove a checkmark, click the item again.") + CRLF;
    // Each Legend call appends the two lines rather than replacing them, fires OnLegendShow, and
    // sets the card to FindCity.
    panel.Legend(15360, 11520);
    panel.Legend(15360, 11520);
    EXPECT_EQ(panel.State().Text, start + lines + lines);
    EXPECT_EQ(gsHelpCard, "FindCity");
    EXPECT_EQ(shows, 2);
    EXPECT_TRUE(panel.State().Visible);
    EXPECT_TRUE(panel.State().Bold);
    ExpectButtons({false, false, true});
    // Left is the given width minus the panel width: 15360 - 4365 = 10995. Top is (11520 - 2040) /
    // 50 = 189.6, rounded to 190.
    EXPECT_EQ(panel.State().Left, 15360 - 4365);
    EXPECT_EQ(panel.State().Top, qRound((11520.0f - 2040.0f) / 50.0f));
    EXPECT_EQ(panel.State().PanelWidth, 4365);  // size unchanged
}

// ClearFrmHelp clears the card, restores heights 2040 and 1335, hides the panel and calls OnUnload
// once.
TEST_F(QuickCardPanelTest, ClearFrmHelpSizesAndCard)
{
    gsHelpCard = "AddUnit";
    panel.Reset();
    panel.SetVisible(true);
    int unloads = 0;
    panel.OnUnload = [&] { ++unloads; };
    panel.ClearFrmHelp();
    EXPECT_EQ(gsHelpCard, "");
    EXPECT_EQ(panel.State().PanelHeight, 2040);
    EXPECT_EQ(panel.State().TextHeight, 1335);
    EXPECT_FALSE(panel.State().Visible);
    EXPECT_EQ(unloads, 1);
}

TEST_F(QuickCardPanelTest, ResizeRuleAndResizeBox)
{
    panel.Reset();
    // The text box follows the panel only when width exceeds 150 and height exceeds 700. It then
    // becomes width - 150 by height - 700: 151 gives 1, 5000 gives 4850, 3000 gives 2300. At the
    // limits it keeps its 4215 by 1215.
    panel.Resize(150, 700);  // at the limits: the text box keeps its size
    EXPECT_EQ(panel.State().TextWidth, 4215);
    EXPECT_EQ(panel.State().TextHeight, 1215);
    panel.Resize(151, 701);
    EXPECT_EQ(panel.State().TextWidth, 1);
    EXPECT_EQ(panel.State().TextHeight, 1);
    panel.Resize(5000, 3000);
    EXPECT_EQ(panel.State().TextWidth, 4850);
    EXPECT_EQ(panel.State().TextHeight, 2300);

    panel.Reset();
    // ResizeBox adds the text length to base heights of 1215 and 515. The 15-character text gives
    // 1230 and 530.
    panel.RunStep("HistoricalSingle");  // "Select a Track.": 15 characters
    panel.ResizeBox();
    EXPECT_EQ(panel.State().PanelHeight, 15 + 1215);
    EXPECT_EQ(panel.State().TextHeight, 15 + 515);
}

TEST_F(QuickCardPanelTest, StepsWithoutACardWriteToTheHiddenPanel)
{
    // Steps run with no card still write text, but the panel stays hidden and gsHelpCard stays
    // empty.
    panel.Reset();
    panel.RunStep("cmdAddPinpoint");
    EXPECT_FALSE(panel.State().Visible);
    EXPECT_EQ(gsHelpCard, "");
    panel.frmDownloadCmdExit();
    EXPECT_FALSE(panel.State().Visible);
    const QString text = panel.State().Text;
    // An unknown step name matches no routine and leaves the text as it was.
    panel.RunStep("NoSuchStep");  // matches nothing, changes nothing
    EXPECT_EQ(panel.State().Text, text);
}

TEST(HelpTextsTest, ContentHoldsTogether)
{
    const HelpTexts& texts = HelpTexts::Get();
    // The content holds 23 cards and 44 steps. Each update row's routine, other than an empty one
    // or ClearFrmHelp, must name a step.
    EXPECT_EQ(texts.Cards.size(), 23u);
    EXPECT_EQ(texts.Steps.size(), 44u);
    for (const HelpUpdate& row : texts.Updates) {
        if (!row.Routine.isEmpty() && row.Routine != "ClearFrmHelp") {
            EXPECT_TRUE(texts.Steps.count(row.Routine)) << row.Routine.toStdString();
        }
    }
    // Every leaf names a card; the tree offers exactly the cards marked for it.
    int offered = 0;
    // Each leaf's topic must resolve to a card. A leaf node with the same text exists exactly when
    // that card is marked InTree, and 15 cards are offered.
    for (const HelpTreeLeaf& leaf : texts.TreeLeaves) {
        const QuickCard* card = texts.FindCard(leaf.Topic);
        ASSERT_NE(card, nullptr) << leaf.Topic.toStdString();
        bool inTree = false;
        for (const HelpTreeNode& node : texts.TreeNodes) inTree = inTree || (node.Leaf && node.Text == leaf.Text);
        EXPECT_EQ(inTree, card->InTree) << leaf.Text.toStdString();
        offered += inTree ? 1 : 0;
    }
    EXPECT_EQ(offered, 15);
    // Texts keep their line breaks as CR LF.
    EXPECT_TRUE(texts.UnitMenu.contains("\r\n1.  Click"));
}

TEST(HelpTextsTest, AMissingFileReadsNothing)
{
    HelpTexts texts;
    // A missing content file makes Read return false and leaves Cards empty; the second argument
    // is a Qt resource path for the tree.
    EXPECT_FALSE(texts.Read("/nonexistent/quickcards.json", ":/help/content/tree.json"));
    EXPECT_TRUE(texts.Cards.empty());
    // The panel is built on these empty texts, so loading a known topic yields no text.
    QuickCardPanel panel(texts);
    panel.LoadQuickCard("QCardsAddUnit");
    EXPECT_EQ(panel.State().Text, "");
}

} // namespace
