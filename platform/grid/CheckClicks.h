#pragma once
// A click on an item's check box makes that item current and selected, as a
// click anywhere else on the item does (Qt's check box takes the press and
// leaves the current item where it was), so the next Space acts on the item
// just clicked. The view does not scroll for it: the press and the release
// stay on the line clicked. For the grids and the check-box lists.
class QAbstractItemView;

void MakeCheckClicksCurrent(QAbstractItemView* view);
