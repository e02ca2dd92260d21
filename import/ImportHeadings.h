#pragma once
// The heading line of an import file against the field grid: the headings
// must name the checked rows, in the grid's order; unchecked rows between
// them are passed over.
#include <QString>
#include <QStringList>
#include <vector>

namespace pontera {

struct ImportGridRow {
    QString name;
    bool checked = false;
    bool locked = false;   // mandatory
};

struct HeadingCheck {
    int status = -1;          // -1 accepted, else 1, 2 or 16
    QString currentField;     // msCurrentField
    QString unknownHeading;   // msUnknownHeading
    QStringList required;     // upper-case headings of mandatory rows
    std::vector<int> rows;    // grid row (0-based) of each heading
};

HeadingCheck CheckHeadingLine(const std::vector<ImportGridRow>& grid, const QStringList& headings);

// Every value blank (also a line without values).
bool IsEmptyRow(const QStringList& values);

}  // namespace pontera
