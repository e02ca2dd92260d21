#pragma once
// The help topic tree: four categories of "How to" leaves; a click on a leaf,
// or Enter or Space on it, names the quick card to run.
#include "help/HelpTexts.h"

#include <QWidget>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

class frmHelpTree : public QWidget {
    Q_OBJECT
public:
    explicit frmHelpTree(QWidget* owner, const HelpTexts& texts = HelpTexts::Get());

    QTreeWidget* TreeView() const { return mTree; }
    // Acts as a click on the node with that text; false when there is none.
    bool ClickNode(const QString& text);

    // A leaf's topic key was chosen.
    std::function<void(const QString&)> OnTopicChosen;
    // The user closed the window.
    std::function<void()> OnClosedByUser;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildHelpTree();
    void NodeClicked(QTreeWidgetItem* item);

    const HelpTexts& mTexts;
    QTreeWidget* mTree;
};
