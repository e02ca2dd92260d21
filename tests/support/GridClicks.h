#pragma once
// Mouse clicks on the check box of a grid's cell or a list's line, where the
// style draws it.
#include "platform/grid/cSpreadGrid.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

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

// A check-box list's ticks as one mark a line: "x" ticked, "-" not.
inline QString TickMarks(const QListWidget& list)
{
    QString marks;
    for (int i = 0; i < list.count(); ++i) marks += list.item(i)->checkState() == Qt::Checked ? u'x' : u'-';
    return marks;
}
