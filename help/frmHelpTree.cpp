#include "help/frmHelpTree.h"

#include "core/Com_UserInterface.h"
#include "core/PlatformEvents.h"
#include "help/frmHelp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeWidget>
#include <map>

namespace {
constexpr int kRoleImage = Qt::UserRole + 1;  // "closed" or "leaf"
}

frmHelpTree::frmHelpTree(QWidget* owner, const HelpTexts& texts)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), mTexts(texts)
{
    setObjectName(QStringLiteral("frmHelpTree"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(texts.TreeCaption);
    mTree = new QTreeWidget(this);
    mTree->setObjectName(QStringLiteral("TreeView1"));
    mTree->setHeaderHidden(true);
    mTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resize(TwipsToPixels(4680), TwipsToPixels(1845));
    BuildHelpTree();
    connect(mTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { NodeClicked(item); });
    mTree->installEventFilter(this);
    // No Close button: Escape does nothing, the title bar closes.
    InstallWindowRules(this, {});
    // Category pictures follow the node: "open" while expanded, "closed" otherwise.
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    connect(mTree, &QTreeWidget::itemExpanded, this, [open](QTreeWidgetItem* item) { item->setIcon(0, open); });
    connect(mTree, &QTreeWidget::itemCollapsed, this, [closed](QTreeWidgetItem* item) { item->setIcon(0, closed); });
}

void frmHelpTree::BuildHelpTree()
{
    mTree->clear();
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    std::map<QString, QTreeWidgetItem*> byKey;
    for (const HelpTreeNode& node : mTexts.TreeNodes) {
        const auto parent = byKey.find(node.Parent);
        auto* item = parent == byKey.end() ? new QTreeWidgetItem(mTree) : new QTreeWidgetItem(parent->second);
        item->setText(0, node.Text);
        item->setData(0, kRoleImage, node.Leaf ? QStringLiteral("leaf") : QStringLiteral("closed"));
        item->setIcon(0, node.Leaf ? leaf : closed);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        byKey[node.Key] = item;
    }
    mTree->expandAll();
    mTree->collapseAll();
}

bool frmHelpTree::ClickNode(const QString& text)
{
    const auto found = mTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    mTree->setCurrentItem(found.first());
    NodeClicked(found.first());
    return true;
}

void frmHelpTree::NodeClicked(QTreeWidgetItem* item)
{
    if (!item) return;
    for (const HelpTreeLeaf& leaf : mTexts.TreeLeaves) {
        if (leaf.Text == item->text(0)) {
            if (OnTopicChosen) OnTopicChosen(leaf.Topic);
            return;
        }
    }
}

bool frmHelpTree::eventFilter(QObject* watched, QEvent* event)
{
    // Enter and Space choose the node the keyboard is on, as a click does;
    // the arrows only move.
    if (watched == mTree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool choose = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        if (choose && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat()) NodeClicked(mTree->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmHelpTree::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Only the user's own close (close box, window menu) gives Training
    // Cards back; the program closing the tree leaves it as it is.
    if (event->spontaneous() && OnClosedByUser) OnClosedByUser();
}

void frmHelpTree::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int outerWidth = PixelsToTwips(width()) + frmHelp::kFrameWidth;
    const int outerHeight = PixelsToTwips(height()) + frmHelp::kFrameHeight;
    // Kept inside the window, so the scroll bar and the last row stay in sight.
    const int treeWidth = std::min(width(), TwipsToPixels(std::max(0, outerWidth - 150)));
    const int treeHeight = std::min(height(), TwipsToPixels(std::max(0, outerHeight - 300)));
    mTree->setGeometry(0, 0, treeWidth, treeHeight);
}

#include "moc_frmHelpTree.cpp"
