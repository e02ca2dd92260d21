#pragma once
// The import's data types and their field definitions: one table of
// "columns::row::T/F::1/0::name::type::length::format" texts per data type.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class cSpreadGrid;

namespace pontera {

struct ImportTableInfo {
    QString listText;           // entry of lstTables
    QString tableName;          // msTableName
    int formNumber;             // "IMP" right; -1 = offered to every user
    QString selectionCaption;   // lblSelection
    QString fileFormatCaption;  // lblFileFormat
};

struct FieldDefinition {
    int columns = 0;
    int row = 0;
    bool mandatory = false;
    int checked = 0;
    QStringList texts;  // columns 2.. of the grid: name, type, length, format
};

// Full-mode and main-mode entries, in list order.
const std::vector<ImportTableInfo>& ImportTables();
std::optional<ImportTableInfo> ImportTableOf(const QString& listText);
// The entries offered to the current user in the current mode; empty when
// none ("No Selection Available").
QStringList LoadImportTableList();
// The definition texts of a data type, in row order.
QStringList FieldDefinitionsOf(const QString& listText, bool branchesExist);
// Parses one definition; nullopt when its row is below 1.
std::optional<FieldDefinition> ParseFieldDefinition(const QString& text);
// Fills one grid row from a definition (check value and lock in column 1).
void AddFieldDefinition(cSpreadGrid& grid, const QString& text);

inline const QString kTrackerSerialFormat = QStringLiteral("Up to 9 Characters.");

}  // namespace pontera
