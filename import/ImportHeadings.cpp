/*
 * Matches a file's heading line against the field grid, walking both in order, and tests whether a
 * data row is blank. A single forward cursor lets each heading match only a checked row that comes
 * after the previous match. The first mismatch decides the status: 1 for a checked field that is
 * missing or out of order, 2 for a heading that names an unchecked row, and 16 for a heading that
 * names no row at all.
 */
#include "import/ImportHeadings.h"

namespace pontera {

namespace {
bool SameName(const QString& a, const QString& b)
{
    return a.toUpper() == b.toUpper();
}
}  // namespace

HeadingCheck CheckHeadingLine(const std::vector<ImportGridRow>& grid, const QStringList& headings)
{
    HeadingCheck result;
    const int count = int(grid.size());
    int next = 0;  // first grid row a heading may still meet
    for (const QString& heading : headings) {
        result.currentField = heading;
        int status = 16;
        // Passes over unchecked rows until it reaches the first checked row at or after the
        // cursor.
        for (int r = next; r < count; ++r) {
            const ImportGridRow& row = grid[size_t(r)];
            if (row.checked) {
                if (SameName(heading, row.name)) {
                    // The matched row's own lock decides whether it is required.
                    if (row.locked) result.required << heading.toUpper();
                    result.rows.push_back(r);
                    next = r + 1;
                    status = 0;
                    break;
                }
                // Missed the checked row expected next: why?
                status = 16;
                // Looks ahead for the heading. Finding it on a later checked row gives 1, and the
                // skipped checked row is then reported; finding it on a later unchecked row gives
                // 2; finding it nowhere leaves 16.
                for (int k = r + 1; k < count; ++k) {
                    if (SameName(grid[size_t(k)].name, heading)) {
                        status = grid[size_t(k)].checked ? 1 : 2;
                        break;
                    }
                }
                if (status == 1) result.currentField = row.name;
                break;
            }
            // The heading names an unchecked row that was about to be passed over.
            if (SameName(heading, row.name)) {
                status = 2;
                break;
            }
        }
        // The status also stays 16 when no rows remain after the cursor. A heading that names an
        // earlier, already passed row is treated the same way.
        if (status == 16) result.unknownHeading = heading;
        if (status != 0) {
            result.status = status;
            return result;
        }
    }
    // Every heading matched, but a checked row with no heading still counts as missing (status 1).
    for (int r = next; r < count; ++r) {
        if (grid[size_t(r)].checked) {
            result.currentField = grid[size_t(r)].name;
            result.status = 1;
            return result;
        }
    }
    result.status = -1;
    // An empty heading list is accepted only when no row is checked, and currentField is then "".
    result.currentField = headings.value(0);
    return result;
}

bool IsEmptyRow(const QStringList& values)
{
    for (const QString& v : values) {
        if (!v.trimmed().isEmpty()) return false;
    }
    return true;
}

}  // namespace pontera
