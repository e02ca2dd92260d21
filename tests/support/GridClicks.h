#pragma once
// Mouse clicks on the check box of a grid's cell or a list's line, where the
// style draws it.
#include "platform/grid/cSpreadGrid.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <string>

inline QPoint CheckBoxCentre(const QAbstractItemView& view, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = view.visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view).center();
}

inline void ClickCheckBox(QAbstractItemView& view, const QModelIndex& index)
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CheckBoxCentre(view, index));
}

// A grid's cell, counted from 1 as the grid counts.
inline void ClickCheckBox(cSpreadGrid& grid, int col, int row)
{
    ClickCheckBox(grid, grid.model()->index(row - 1, col - 1));
}

// Makes the view's lower edge cut the line of index: scrolled to its top,
// the view is made as tall as the lines above and three quarters of this
// one, so that the line's check box is in sight and the line is not whole.
// "" when it is so, else what stands in the way.
inline std::string CutByLowerEdge(QAbstractItemView& view, const QModelIndex& index)
{
    view.scrollToTop();
    const QRect line = view.visualRect(index);
    const int shown = line.top() + line.height() * 3 / 4;
    if (!line.isValid() || shown <= 0) return "the line has no place in the view";
    // A scroll bar coming or going changes the frame: measured again.
    for (int tries = 0; tries < 3 && view.viewport()->height() != shown; ++tries) {
        view.setFixedHeight(view.height() - view.viewport()->height() + shown);
        if (QTest::qWaitFor([&] { return view.viewport()->height() == shown; })) break;
    }
    if (view.viewport()->height() != shown) return "the view does not take the height that cuts the line";
    const QRect cut = view.visualRect(index);
    if (cut.bottom() < view.viewport()->height() || cut.top() >= view.viewport()->height())
        return "the view's edge does not cut the line";
    if (!view.viewport()->rect().contains(CheckBoxCentre(view, index))) return "the line's check box is out of sight";
    return {};
}

// A real click on the check box of index, on a line the view's lower edge
// cuts (see CutByLowerEdge). "" when the box clicked is the one box of its
// column that changed, its line is current and the one selected, and the
// view had not moved when the button came up; else what is wrong.
inline std::string ClickCheckBoxOfCutLine(QAbstractItemView& view, const QModelIndex& index)
{
    if (const std::string cut = CutByLowerEdge(view, index); !cut.empty()) return cut;
    const QAbstractItemModel& model = *view.model();
    const auto states = [&] {
        QString marks;
        for (int r = 0; r < model.rowCount(index.parent()); ++r)
            marks += model.index(r, index.column(), index.parent()).data(Qt::CheckStateRole).toInt() == Qt::Checked ? u'x' : u'-';
        return marks;
    };
    QString expected = states();
    expected[index.row()] = expected[index.row()] == u'x' ? u'-' : u'x';
    // Where the view stood when the release reached it (a filter installed
    // last sees the event first).
    struct ReleaseWatch : QObject {
        QAbstractItemView* view;
        QPoint at{-1, -1};
        explicit ReleaseWatch(QAbstractItemView* v) : view(v) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonRelease)
                at = {view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()};
            return false;
        }
    } watch(&view);
    view.viewport()->installEventFilter(&watch);
    const QPoint before(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    ClickCheckBox(view, index);
    view.viewport()->removeEventFilter(&watch);

    std::string wrong;
    const auto note = [&wrong](const std::string& what) { wrong += (wrong.empty() ? "" : "; ") + what; };
    if (states() != expected)
        note("the ticks are " + states().toStdString() + ", not " + expected.toStdString());
    if (watch.at != before) note("the view had scrolled before the button came up");
    if (view.currentIndex() != index)
        note("the current line is " + std::to_string(view.currentIndex().row()) + ", not " + std::to_string(index.row()));
    if (view.selectionModel()->selectedIndexes() != QModelIndexList{index}) note("the line clicked is not the one selected");
    return wrong;
}

// A check-box list's ticks as one mark a line: "x" ticked, "-" not.
inline QString TickMarks(const QListWidget& list)
{
    QString marks;
    for (int i = 0; i < list.count(); ++i) marks += list.item(i)->checkState() == Qt::Checked ? u'x' : u'-';
    return marks;
}
