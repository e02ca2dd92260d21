// Help Topics: the pages and their index, the viewer's search and links, and
// the map dialogs the training-card texts send the user to.
#include "HelpTestHost.h"
#include "tests/support/TestSupport.h"

#include "core/HelpSteps.h"
#include "core/globals.h"
#include "help/HelpController.h"
#include "help/HelpTexts.h"
#include "help/HelpWindows.h"
#include "platform/helpviewer/cHelpViewer.h"
#include "platform/streetmap/cCoordinateDialog.h"
#include "platform/streetmap/cFindDialog.h"
#include "platform/streetmap/cMapSearch.h"
#include "platform/streetmap/cRouteDialog.h"
#include "platform/streetmap/cStreetMap.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextBrowser>
#include <gtest/gtest.h>
#include <map>

using helpviewer::cHelpViewer;

namespace {

// Resource folder holding the help pages and their index. Every test here reads from it.
const QString kTopics = QStringLiteral(":/help/topics");

// Returns an empty string when the page cannot be opened. A missing page then fails the non-empty
// check in the caller rather than stopping the run.
QString ReadPage(const QString& page)
{
    QFile file(kTopics + QLatin1Char('/') + page);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

TEST(HelpTopics, EveryPageIsIndexedReadableAndLinksOnlyToPagesThatExist)
{
    // ReadIndex returns the topic list. Each entry has a Page file name and a Title, and the loop
    // below checks each page against its own entry.
    const auto topics = cHelpViewer::ReadIndex(kTopics);
    ASSERT_GE(topics.size(), 20u);
    QStringList indexed;
    for (const auto& t : topics) indexed << t.Page;
    for (const auto& t : topics) {
        SCOPED_TRACE(t.Page.toStdString());
        const QString text = ReadPage(t.Page);
        ASSERT_FALSE(text.trimmed().isEmpty());
        // The first line must be "# " followed by the index title, so the index and the page
        // heading cannot drift apart.
        EXPECT_TRUE(text.startsWith("# " + t.Title + "\n"));
        // Words are the runs left after splitting on non-word characters. For example, "Use
        // example 3" counts as three, and each page must have between 80 and 250.
        const qsizetype words = text.split(QRegularExpression("\\W+"), Qt::SkipEmptyParts).size();
        EXPECT_GE(words, 80);
        EXPECT_LE(words, 250);
        // Captures what sits inside "](" and ")" in a Markdown link. For example,
        // "[Routes](routes.md)" yields "routes.md", which must be an indexed page.
        static const QRegularExpression link("\\]\\(([^)]+)\\)");
        for (auto m = link.globalMatch(text); m.hasNext();) {
            const QString target = m.next().captured(1);
            EXPECT_TRUE(indexed.contains(target)) << target.toStdString();
        }
        // A page of a window still to come says so once, in one line.
        EXPECT_LE(text.count("Not built yet"), 1);
    }
    // No page in the folder is left out of the index.
    for (const QString& file : QDir(kTopics).entryList({"*.md"}))
        EXPECT_TRUE(indexed.contains(file)) << file.toStdString();
}

TEST(HelpTopics, TypingNarrowsTheIndexAndANonMatchKeepsThePage)
{
    // A new viewer opens on contents.md.
    cHelpViewer viewer(kTopics);
    EXPECT_EQ(viewer.CurrentPage(), "contents.md");
    // Typing narrows the listed titles: "rou" puts Routes first and drops Pinpoints. "COORD" shows
    // the match ignores case.
    viewer.SetSearchText("rou");
    ASSERT_FALSE(viewer.ListedTitles().isEmpty());
    EXPECT_EQ(viewer.ListedTitles().first(), "Routes");
    EXPECT_FALSE(viewer.ListedTitles().contains("Pinpoints"));
    viewer.SetSearchText("COORD");
    EXPECT_EQ(viewer.ListedTitles().first(), "Coordinate formats");
    ASSERT_TRUE(viewer.OpenPage("routes.md"));
    viewer.SetSearchText("zzzz");
    // With no match the titles are empty, but the list shows one placeholder row and the open page
    // is kept.
    EXPECT_TRUE(viewer.ListedTitles().isEmpty());
    const auto* list = viewer.findChild<QListWidget*>("lstTopics");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "No topic matches.");
    EXPECT_EQ(viewer.CurrentPage(), "routes.md");
    // Opening a page that is not there returns false and leaves the current page unchanged.
    EXPECT_FALSE(viewer.OpenPage("missing.md"));
    EXPECT_EQ(viewer.CurrentPage(), "routes.md");
}

TEST(HelpTopics, LinksOpenPagesAndBackReturns)
{
    cHelpViewer viewer(kTopics);
    QTextBrowser* browser = viewer.Browser();
    // Navigation through the browser itself, as when a link is followed, updates the viewer's page
    // and title. Its history moves back and forward the same way.
    browser->setSource(QUrl("routes.md"));
    EXPECT_EQ(viewer.CurrentPage(), "routes.md");
    EXPECT_EQ(viewer.CurrentTitle(), "Routes");
    EXPECT_TRUE(browser->toPlainText().contains("Plan Route"));
    browser->backward();
    EXPECT_EQ(viewer.CurrentPage(), "contents.md");
    browser->forward();
    EXPECT_EQ(viewer.CurrentPage(), "routes.md");
}

TEST(HelpTopics, ExampleThreeOfCoordinateFormatsIsReadByTheMap)
{
    const QString page = ReadPage("coordinate-formats.md");
    std::map<int, std::pair<QString, QString>> examples;
    // With MultilineOption, ^ matches at every line start. A line like "3. … Latitude `a`,
    // Longitude `b`" yields the example number and the two backticked values.
    static const QRegularExpression line("^(\\d)\\. .*Latitude `([^`]+)`, Longitude `([^`]+)`", QRegularExpression::MultilineOption);
    for (auto m = line.globalMatch(page); m.hasNext();) {
        const auto match = m.next();
        examples[match.captured(1).toInt()] = {match.captured(2), match.captured(3)};
    }
    // Four examples are expected. Each must parse to the same point, within 0.001 degrees of
    // 38.627 latitude (Y) and -90.1994 longitude (X).
    ASSERT_EQ(examples.size(), 4u);
    for (const auto& [number, example] : examples) {
        const auto point = streetmap::cMapSearch::ParseCoordinates(example.first, example.second);
        ASSERT_TRUE(point) << number;
        EXPECT_NEAR(point->Y, 38.627, 0.001) << number;
        EXPECT_NEAR(point->X, -90.1994, 0.001) << number;
    }
    // Example 3 is the decimal form the Find Coordinate card asks for.
    EXPECT_FALSE(examples[3].first.contains(' '));
    // The Find Coordinate card points the user to this page and to example 3 by name.
    EXPECT_TRUE(HelpTexts::Get().Step("FindCoordinates").Text.contains("Coordinate formats"));
    EXPECT_TRUE(HelpTexts::Get().Step("FindCoordinates").Text.contains("Use example 3"));
}

// Every caption a widget of the dialog shows, without "&" and a closing ":".
QStringList Captions(const QWidget& dialog)
{
    // The window title is included, so a card can name the dialog itself as well as its boxes and
    // buttons.
    QStringList captions{dialog.windowTitle()};
    auto clean = [](QString text) {
        text.remove('&');
        // Removes every "&" and at most one closing colon. For example, "&Latitude:" becomes
        // "Latitude".
        if (text.endsWith(':')) text.chop(1);
        return text;
    };
    for (const auto* label : dialog.findChildren<QLabel*>()) captions << clean(label->text());
    for (const auto* button : dialog.findChildren<QAbstractButton*>()) captions << clean(button->text());
    return captions;
}

bool HasCaption(const QStringList& captions, const QString& name)
{
    // A caption matches on the exact name, or on the name followed by " (". For example, a caption
    // "City (optional)" would still match "City".
    for (const QString& c : captions)
        if (c == name || c.startsWith(name + " (")) return true;
    return false;
}

TEST(HelpTopics, TheMapTextsNameTheBoxesAndButtonsOfTheMapDialogs)
{
    streetmap::cStreetMap map;
    streetmap::cCoordinateDialog coordinates;
    streetmap::cFindDialog street(map, streetmap::cFindDialog::eMode::Street);
    streetmap::cFindDialog city(map, streetmap::cFindDialog::eMode::City);
    // The route dialog is built with the title "Create a Route" and an empty second argument.
    streetmap::cRouteDialog route(map, "Create a Route", QString());
    struct Case {
        const char* Routine;
        const QWidget* Dialog;
        QStringList Names;
    };
    // For each card routine, every listed name must appear in the card's text and as a caption of
    // the dialog that card describes.
    const Case cases[] = {
        {"FindCoordinates", &coordinates, {"Latitude", "Longitude", "OK"}},
        {"FindStreet", &street, {"Street", "House number", "City", "Search", "Go To"}},
        {"FindCity", &city, {"City", "Search", "Go To"}},
        {"PrimaryMnuCreateRoute", &route, {"From", "To", "Plan Route", "Close", "Use the last two points clicked on the map"}},
    };
    for (const Case& c : cases) {
        const QString text = HelpTexts::Get().Step(c.Routine).Text;
        const QStringList captions = Captions(*c.Dialog);
        for (const QString& name : c.Names) {
            SCOPED_TRACE(std::string(c.Routine) + ": " + name.toStdString());
            EXPECT_TRUE(text.contains(name));
            EXPECT_TRUE(HasCaption(captions, name));
        }
    }
    // The street text names the drawing gestures the map takes.
    const QString street_ = HelpTexts::Get().Step("AddStreet").Text;
    for (const char* gesture : {"double click", "right mouse button", "press Enter"})
        EXPECT_TRUE(street_.contains(gesture)) << gesture;
}

TEST(HelpTopics, TheOpenersOfTheHelpMenu)
{
    helptest::FakeHost host;
    std::map<QString, WindowOpener> openers;
    // InstallHelpWindows registers its openers through the callback. The test collects them by
    // command name and expects exactly the training and topic commands.
    InstallHelpWindows([&](const QString& command, WindowOpener opener) { openers[command] = std::move(opener); }, host);
    ASSERT_EQ(openers.size(), 2u);
    ASSERT_TRUE(openers.count("mnuTraining"));
    ASSERT_TRUE(openers.count("mnuTopic"));
    ASSERT_NE(GetHelpSteps(), nullptr);
    // Installing also makes the help panel the object GetHelpSteps returns, so other windows reach
    // it through that global.
    EXPECT_EQ(GetHelpSteps(), &InstallHelpPanel(host));

    // The training opener shows the topic tree.
    openers["mnuTraining"](host.owner.get());
    EXPECT_NE(InstallHelpPanel(host).Tree(), nullptr);
    EXPECT_TRUE(InstallHelpPanel(host).Tree()->isVisible());

    openers["mnuTopic"](host.owner.get());
    // The topic viewer is created as a child of the host's owner widget, which is why findChild on
    // that owner finds it.
    auto* viewer = host.owner->findChild<cHelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    ASSERT_TRUE(viewer->OpenPage("routes.md"));
    viewer->SetSearchText("rou");
    // Lets the list and page finish updating before the window is captured.
    QApplication::processEvents();

    const QPixmap picture = viewer->grab();
    EXPECT_TRUE(testsupport::SaveScreenshot(picture, QStringLiteral("help-topics.png")));
    // Resets the global, so later tests do not reach a panel belonging to this test's host.
    SetHelpSteps(nullptr);
}

} // namespace
