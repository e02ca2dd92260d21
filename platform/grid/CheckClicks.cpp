#include "platform/grid/CheckClicks.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMouseEvent>

namespace {

class CheckClickRule : public QObject {
public:
    explicit CheckClickRule(QAbstractItemView* view) : QObject(view), m_view(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress || watched != m_view->viewport()) return false;
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) return false;
        const QModelIndex index = m_view->indexAt(press->position().toPoint());
        const Qt::ItemFlags flags = index.flags();
        QItemSelectionModel* selection = m_view->selectionModel();
        if (!index.isValid() || !(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !selection
            || (index == m_view->currentIndex() && selection->isSelected(index)))
            return false;
        // Made current and selected before the view sees the press (also when
        // it was current already, but not selected): the check box then ticks
        // on the release with the item current, for whoever reads it.
        // Without scrolling, as the view's own press does: a line the view's
        // edge cuts would be brought into sight, and the release would tick
        // the line that moved under the pointer.
        const bool autoScroll = m_view->hasAutoScroll();
        m_view->setAutoScroll(false);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_view->setAutoScroll(autoScroll);
        return false;
    }

private:
    QAbstractItemView* m_view;
};

}  // namespace

void MakeCheckClicksCurrent(QAbstractItemView* view)
{
    if (view) view->viewport()->installEventFilter(new CheckClickRule(view));
}
