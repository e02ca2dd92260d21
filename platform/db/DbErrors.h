#pragma once
// Error numbers of the database layer. They keep the numbers the rest of
// the suite tests for (the numbers of the desktop database engine the suite
// was first written against), so callers compare against these names.
namespace db {
constexpr long kErrNone = 0;
constexpr long kErrNoCurrentRecord = 3021;   // no current record (at BOF/EOF)
constexpr long kErrDuplicateKey = 3022;      // unique or primary key refused the row
constexpr long kErrCantOpen = 3024;          // file not found / cannot be opened
constexpr long kErrBadPassword = 3031;       // not a valid password
constexpr long kErrUnknownName = 3061;       // unknown column / too few parameters
constexpr long kErrSyntax = 3075;            // syntax error in the statement
constexpr long kErrNoSuchTable = 3078;       // table or query not found
constexpr long kErrNotUpdatable = 3027;      // recordset is read-only
constexpr long kErrNoEditInProgress = 3020;  // Update without AddNew or Edit
constexpr long kErrChangedByOther = 3197;    // row changed or deleted by another connection
constexpr long kErrLocked = 3260;            // database busy or locked
constexpr long kErrReadOnlyFile = 3051;      // file is read-only or cannot be written
constexpr long kErrNotADatabase = 3343;      // unrecognised database format, or a damaged file
constexpr long kErrOther = 3146;             // any other engine failure
constexpr long kErrFieldNotUpdatable = 3164; // field is computed or not of the edited table
constexpr long kErrRecordDeleted = 3167;     // current row was deleted through this recordset
constexpr long kErrItemNotFound = 3265;      // no field of that name
constexpr long kErrObjectInvalid = 3420;     // object closed or never opened
constexpr long kErrCancelled = 3059;         // operation cancelled by the user (backup)
}  // namespace db
