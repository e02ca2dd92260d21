#pragma once
// The export window's data types, their field lists, and the "Field N"
// order of ticked fields: plain tables and rules the window shows.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace pontera {

enum class ExportDataType { Time, Inventory, Gps, MapLocations, Pinpoints };

struct ExportFieldDef {
    QString name;
    QString type;  // "Number", "Text" or "Boolean"
};

struct ExportDataTypeInfo {
    ExportDataType type;
    QString listText;
    QString tableName;   // ExportTableName
    QString caption;     // lblSelection
};

// Field list of a data type in the current mode (gsIniFile).
std::vector<ExportFieldDef> FieldListOf(ExportDataType type);
ExportDataTypeInfo InfoOf(ExportDataType type);
// Data type of a list text in the current mode; false when unknown.
bool DataTypeOfListText(const QString& listText, ExportDataType* type);

// The list of data types offered to the current user (LoadDataTypeList).
// Empty means "No Selection Available". hasLocations: CommonLocations has
// a row (asked only where the rules ask it).
struct OfferedTypes {
    QStringList listTexts;
};
OfferedTypes LoadDataTypeList(const std::function<bool()>& hasLocations);

// "Field N" numbering of ticked rows (rows counted from 1).
class cFieldOrder {
public:
    void Reset(int rowCount);
    int RowCount() const { return int(m_numbers.size()); }
    // Ticking gives the row the highest number + 1.
    void Tick(int row);
    // Unticking closes the gap: later numbers move down by one.
    void Untick(int row);
    int NumberOf(int row) const;           // 0 when not ticked
    QString OrderText(int row) const;      // "Field N" or ""
    // Rows in output order.
    std::vector<int> RowsInOrder() const;
private:
    std::vector<int> m_numbers;  // index row-1
};

// Width of a preview column in characters: the name's length, at least 10.
int PreviewColumnWidth(const QString& fieldName);

}  // namespace pontera
