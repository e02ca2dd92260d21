// The help viewer on a folder of its own: index, narrowing, links, a folder
// without a usable index.
#include "platform/helpviewer/cHelpViewer.h"

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

using helpviewer::cHelpViewer;
using helpviewer::HelpTopic;

namespace {

// Writes the bytes and truncates any file already at that path. An ASSERT inside a void helper
// returns only from the helper, so the calling test goes on after a failed open.
void Write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The index order decides the first page shown and the order in which topics are listed;
        // keywords are searched as well as titles.
        Write(dir.filePath("index.json"),
              R"([{"page":"start.md","title":"Start","keywords":["welcome"]},
                  {"page":"boats.md","title":"Sailing boats","keywords":["harbour","sail"]}])");
        // The link is relative, so the browser resolves it against the folder of the page it is
        // showing.
        Write(dir.filePath("start.md"), "# Start\n\nSee [boats](boats.md).\n");
        Write(dir.filePath("boats.md"), "# Sailing boats\n\nA page about boats.\n");
    }
    QTemporaryDir dir;
};

TEST_F(HelpViewerTest, OpensTheFirstPageAndFollowsLinks)
{
    cHelpViewer viewer(dir.path());
    EXPECT_EQ(viewer.CurrentPage(), "start.md");
    // The Markdown heading is rendered, so the plain text begins with "Start" and not with "#".
    EXPECT_TRUE(viewer.Browser()->toPlainText().startsWith("Start"));
    viewer.Browser()->setSource(QUrl("boats.md"));
    // Following a link in the browser updates the current title from the index entry for the new
    // page.
    EXPECT_EQ(viewer.CurrentTitle(), "Sailing boats");
    // backward uses the browser's own history and brings the current page back to the one before.
    viewer.Browser()->backward();
    EXPECT_EQ(viewer.CurrentPage(), "start.md");
}

TEST_F(HelpViewerTest, BeginningsComeBeforeMatchesInside)
{
    const std::vector<HelpTopic> topics = cHelpViewer::ReadIndex(dir.path());
    ASSERT_EQ(topics.size(), 2u);
    auto titles = [&](const QString& key) {
        QStringList list;
        for (const HelpTopic& t : cHelpViewer::Matching(topics, key)) list << t.Title;
        return list;
    };
    // An empty key keeps every topic in index order.
    EXPECT_EQ(titles(""), QStringList({"Start", "Sailing boats"}));
    // Matching ignores case: "SA" begins the title "Sailing boats".
    EXPECT_EQ(titles("SA"), QStringList({"Sailing boats"}));
    EXPECT_EQ(titles("ar"), QStringList({"Start", "Sailing boats"}));  // inside words only
    // Keywords count as well as titles: "harb" begins only the keyword "harbour".
    EXPECT_EQ(titles("harb"), QStringList({"Sailing boats"}));
    EXPECT_TRUE(titles("xyz").isEmpty());
}

TEST_F(HelpViewerTest, AFolderWithoutAUsableIndexShowsNoTopic)
{
    // An index that does not parse yields no topics and does not fail the viewer's construction.
    Write(dir.filePath("index.json"), "{ not json");
    cHelpViewer viewer(dir.path());
    EXPECT_TRUE(cHelpViewer::ReadIndex(dir.path()).empty());
    const auto* list = viewer.findChild<QListWidget*>("lstTopics");
    // The list then holds one placeholder line and no page is opened.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), cHelpViewer::NoMatchText());
    EXPECT_TRUE(viewer.CurrentPage().isEmpty());
}

} // namespace
