/*
 * A QTableWidget addressed as (column, row) counted from 1, translated to Qt's 0-based (row,
 * column). Row 0 stands for the horizontal header. Cells get items only when first written,
 * through Item, so reads of untouched cells return defaults. Every program-side setter holds a
 * Programmatic guard, which raises m_programmatic so the itemChanged handler reports only the
 * user's ticks. Locking works differently for check-box cells, which are disabled, and for text
 * cells, which lose editability.
 */
#include "platform/grid/cSpreadGrid.h"

#include "platform/grid/CheckClicks.h"

#include <QFontMetrics>
#include <QHeaderView>

namespace {
// Guards the program's own changes from the user signals.
struct Programmatic {
    // A depth count rather than a flag: a guarded call inside another leaves the outer guard in
    // force when it ends.
    explicit Programmatic(int& depth) : m_depth(depth) { ++m_depth; }
    ~Programmatic() { --m_depth; }
    int& m_depth;
};
}  // namespace

cSpreadGrid::cSpreadGrid(QWidget* parent) : QTableWidget(parent)
{
    // Rows are the font's line height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Tab goes on to the window's next control, as on the grid this stands in
    // for; it moves no cell.
    setTabKeyNavigation(false);
    MakeCheckClicksCurrent(this);
    // itemChanged also fires for text and colour changes; only check-box cells, changed outside a
    // guard, are reported, e.g. the user ticking Qt cell (0, 2) emits ButtonClicked(3, 1, 1).
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_programmatic || !(item->flags() & Qt::ItemIsUserCheckable)) return;
        emit ButtonClicked(item->column() + 1, item->row() + 1, item->checkState() == Qt::Checked ? 1 : 0);
    });
    // Qt's (row, column) from 0 becomes (column, row) from 1.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) { emit CellClicked(col + 1, row + 1); });
}

QModelIndex cSpreadGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // With no current cell Qt takes the first cell even when it is locked, and
    // a locked cell never becomes current, so the keys would never reach the
    // grid; the first cell the user can use, column by column, is taken instead.
    if (!currentIndex().isValid()) {
        for (int c = 0; c < columnCount(); ++c) {
            if (isColumnHidden(c)) continue;
            for (int r = 0; r < rowCount(); ++r) {
                const QModelIndex index = model()->index(r, c);
                if (!isRowHidden(r) && (index.flags() & Qt::ItemIsEnabled)) return index;
            }
        }
        // With every cell hidden or disabled no cell is offered, so the key moves nothing.
        return {};
    }
    return QTableWidget::moveCursor(action, modifiers);
}

void cSpreadGrid::SetMaxRows(int rows)
{
    Programmatic guard(m_programmatic);
    // A negative count is clamped to 0.
    setRowCount(std::max(rows, 0));
}

void cSpreadGrid::SetMaxCols(int cols)
{
    Programmatic guard(m_programmatic);
    setColumnCount(std::max(cols, 0));
    // Kept the same length as the column count, because ColWidthChars indexes it by column; new
    // columns start at 0 characters.
    m_widthChars.resize(size_t(std::max(cols, 0)), 0);
}

QTableWidgetItem* cSpreadGrid::Item(int col, int row)
{
    // Out-of-range addresses give null, and every setter then does nothing.
    if (col < 1 || row < 1 || col > columnCount() || row > rowCount()) return nullptr;
    QTableWidgetItem* it = item(row - 1, col - 1);
    if (!it) {
        it = new QTableWidgetItem;
        // A plain cell: a check box only where SetCheckBox puts one.
        it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
        // The table takes ownership of the new item.
        setItem(row - 1, col - 1, it);
    }
    return it;
}

QString cSpreadGrid::Text(int col, int row) const
{
    if (row == 0) {
        const QTableWidgetItem* h = col >= 1 && col <= columnCount() ? horizontalHeaderItem(col - 1) : nullptr;
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* it = col >= 1 && row >= 1 && col <= columnCount() && row <= rowCount() ? item(row - 1, col - 1)
                                                                                                  : nullptr;
    return it ? it->text() : QString();
}

void cSpreadGrid::SetText(int col, int row, const QString& text)
{
    Programmatic guard(m_programmatic);
    if (row == 0) {
        if (col < 1 || col > columnCount()) return;
        // Qt deletes the previous header item; the column check keeps the call from adding
        // columns.
        setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem* it = Item(col, row)) it->setText(text);
}

void cSpreadGrid::SetCheckBox(int col, int row)
{
    Programmatic guard(m_programmatic);
    if (QTableWidgetItem* it = Item(col, row)) {
        // Not editable, so double-clicking or typing cannot turn the box into a text cell; each
        // call also resets the box to unchecked.
        it->setFlags((it->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        it->setCheckState(Qt::Unchecked);
    }
}

bool cSpreadGrid::Checked(int col, int row) const
{
    const QTableWidgetItem* it = row >= 1 && col >= 1 && row <= rowCount() && col <= columnCount() ? item(row - 1, col - 1)
                                                                                                  : nullptr;
    // A cell without a box reads as unchecked even when SetChecked gave it a state.
    return it && (it->flags() & Qt::ItemIsUserCheckable) && it->checkState() == Qt::Checked;
}

void cSpreadGrid::SetChecked(int col, int row, bool checked)
{
    Programmatic guard(m_programmatic);
    if (QTableWidgetItem* it = Item(col, row)) it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void cSpreadGrid::SetLocked(int col, int row, bool locked)
{
    Programmatic guard(m_programmatic);
    if (QTableWidgetItem* it = Item(col, row)) {
        Qt::ItemFlags flags = it->flags();
        // A locked text cell stays enabled so it can still be selected and made current; a check
        // box ignores ItemIsEditable, so it is disabled instead.
        if (locked) {
            flags &= ~Qt::ItemIsEditable;
            if (flags & Qt::ItemIsUserCheckable) flags &= ~Qt::ItemIsEnabled;
        } else {
            flags |= Qt::ItemIsEnabled;
            // Unlocking restores editability only for text cells, keeping the rule SetCheckBox set
            // up.
            if (!(flags & Qt::ItemIsUserCheckable)) flags |= Qt::ItemIsEditable;
        }
        it->setFlags(flags);
    }
}

bool cSpreadGrid::Locked(int col, int row) const
{
    const QTableWidgetItem* it = row >= 1 && col >= 1 && row <= rowCount() && col <= columnCount() ? item(row - 1, col - 1)
                                                                                                  : nullptr;
    if (!it) return false;
    if (it->flags() & Qt::ItemIsUserCheckable) return !(it->flags() & Qt::ItemIsEnabled);
    return !(it->flags() & Qt::ItemIsEditable);
}

void cSpreadGrid::SetBackColor(int col, int row, const QColor& color)
{
    Programmatic guard(m_programmatic);
    if (QTableWidgetItem* it = Item(col, row)) it->setBackground(color);
}

QColor cSpreadGrid::BackColor(int col, int row) const
{
    const QTableWidgetItem* it = row >= 1 && col >= 1 && row <= rowCount() && col <= columnCount() ? item(row - 1, col - 1)
                                                                                                  : nullptr;
    return it ? it->background().color() : QColor();
}

void cSpreadGrid::SetColWidthChars(int col, int characters)
{
    if (col < 1 || col > columnCount()) return;
    m_widthChars[size_t(col - 1)] = characters;
    // Width is the advance of "0" times the count plus 12 pixels of padding; with a 7-pixel "0"
    // and 10 characters that is 82 pixels.
    setColumnWidth(col - 1, fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters + 12);
}

int cSpreadGrid::ColWidthChars(int col) const
{
    // Columns out of range report 0.
    return col >= 1 && col <= columnCount() ? m_widthChars[size_t(col - 1)] : 0;
}

#include "moc_cSpreadGrid.cpp"
