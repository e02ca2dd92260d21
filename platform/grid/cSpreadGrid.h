#pragma once
// A spreadsheet grid: rows and columns counted from 1, the header row 0
// holding the column headings; per-cell text, check box, lock and colour;
// column widths in characters; a free tag. Its signals report the user's
// clicks only, never the program's own changes.
#include <QColor>
#include <QTableWidget>

class cSpreadGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit cSpreadGrid(QWidget* parent = nullptr);

    void SetMaxRows(int rows);
    void SetMaxCols(int cols);
    int MaxRows() const { return rowCount(); }
    int MaxCols() const { return columnCount(); }

    // row 0 is the heading of the column.
    QString Text(int col, int row) const;
    void SetText(int col, int row, const QString& text);
    // Check boxes: the cell shows a box; Checked reads it.
    void SetCheckBox(int col, int row);
    bool Checked(int col, int row) const;
    void SetChecked(int col, int row, bool checked);
    // A locked cell cannot be typed into.
    void SetLocked(int col, int row, bool locked);
    bool Locked(int col, int row) const;
    void SetBackColor(int col, int row, const QColor& color);
    QColor BackColor(int col, int row) const;
    void SetColWidthChars(int col, int characters);
    int ColWidthChars(int col) const;

    QString Tag;

signals:
    // The user ticked (buttonDown 1) or cleared (0) a check box.
    void ButtonClicked(int col, int row, int buttonDown);
    void CellClicked(int col, int row);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    QTableWidgetItem* Item(int col, int row);
    int m_programmatic = 0;
    std::vector<int> m_widthChars;
};
