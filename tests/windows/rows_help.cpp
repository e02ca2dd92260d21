// Rows of the help windows: the help panel a card shows, the topic tree
// and the help topics.
#include "tests/windows/WindowTable.h"

#include "core/globals.h"
#include "help/HelpController.h"
#include "help/HelpHost.h"
#include "help/frmHelp.h"
#include "help/frmHelpTree.h"
#include "platform/helpviewer/cHelpViewer.h"
#include "tests/help/HelpTestHost.h"

namespace windowtable {

namespace {

struct HelpPanelSession {
    helptest::FakeHost host;
    HelpController controller{host};
};

// The topic the tree last handed on, and whether the user closed it.
QString gChosenTopic;
bool gTreeClosedByUser = false;

}  // namespace

std::vector<WindowCase> HelpRows()
{
    std::vector<WindowCase> rows;
    // The panel's Yes and No answer the card; the panel has no Close button.
    rows.push_back({
        .name = "frmHelp_YesNo",
        .open = [](Env& env) -> QWidget* {
            auto& session = env.Keep(std::make_shared<HelpPanelSession>());
            session.controller.TextHaveYouAddUnit();
            gsHelpCard = QStringLiteral("AddUnit");  // a card in progress
            return env.Show(static_cast<QWidget*>(session.controller.Panel()));
        },
        // The close box ends the card.
        .titleBar = {TitleBar::Closes, {},
                     [](Env&) -> std::string {
                         return gsHelpCard.isEmpty() ? std::string() : "the card goes on: " + gsHelpCard.toStdString();
                     }},
    });
    // Enter on a leaf of the tree opens its card, as a click does.
    rows.push_back({
        .name = "frmHelpTree_Topics",
        .open = [](Env& env) -> QWidget* {
            auto* tree = new frmHelpTree(nullptr);
            gChosenTopic.clear();
            tree->OnTopicChosen = [](const QString& topic) { gChosenTopic = topic; };
            gTreeClosedByUser = false;
            tree->OnClosedByUser = [] { gTreeClosedByUser = true; };
            return env.Show(tree);
        },
        // The user's close gives Training Cards back.
        .titleBar = {TitleBar::Closes, {},
                     [](Env&) -> std::string {
                         return gTreeClosedByUser ? std::string() : "Training Cards was not given back";
                     }},
        .enter = {{"TreeView1", EnterRule::Chooses,
                   [](Env&, QWidget&) -> std::string {
                       return gChosenTopic.isEmpty() ? "no card was opened" : std::string();
                   },
                   {Qt::Key_Home, Qt::Key_Right, Qt::Key_Down}}},
    });
    rows.push_back({
        .name = "cHelpViewer_Topics",
        .open = [](Env& env) -> QWidget* {
            return env.Show(new helpviewer::cHelpViewer(QStringLiteral(ORV_SOURCE_DIR "/help/topics")));
        },
        .titleBar = kTitleBarCloses,
    });
    return rows;
}

}  // namespace windowtable
