// Rows of the help windows: the help panel a card shows, the topic tree
// and the help topics.
#include "tests/windows/WindowTable.h"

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

// The topic the tree last handed on.
QString gChosenTopic;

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
            return env.Show(static_cast<QWidget*>(session.controller.Panel()));
        },
    });
    // Enter on a leaf of the tree opens its card, as a click does.
    rows.push_back({
        .name = "frmHelpTree_Topics",
        .open = [](Env& env) -> QWidget* {
            auto* tree = new frmHelpTree(nullptr);
            gChosenTopic.clear();
            tree->OnTopicChosen = [](const QString& topic) { gChosenTopic = topic; };
            return env.Show(tree);
        },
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
    });
    return rows;
}

}  // namespace windowtable
