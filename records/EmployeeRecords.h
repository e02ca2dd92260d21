#pragma once
// Driver Records' rules apart from its window: the zip and name rules, the
// next user name, and the save and delete of an employee with everything
// that carries its number, each in one transaction.
#include <QString>
#include <QVariantList>

namespace db { class cRecordset; }

// The zip box's empty text.
inline const QString kEmptyZip = QStringLiteral("     -    ");
// What the zip box shows for a stored zip.
QString ZipDisplayText(const QVariant& stored);

enum class NameCheck { Ok, Blank, Numeric };
NameCheck ValidateEmployeeName(const QString& name);

// The first user name not yet in UserNames, made from name by replacing (or
// appending) the last character with a counter: jsmith -> jsmith1, jsmith2;
// bob7 -> bob1.
QString GetNextUserName(const QString& name);

// True when no employee has the number.
bool IsEmployeeNumberFree(long number);

struct EmployeeInput {
    long number = 0;
    QString name, address1, address2, city, state, zip;
    bool atMarkedPoint = false;  // the row takes the marked map point
    double longitude = 0, latitude = 0;
};

// The columns the window shows, as the row held them when it was shown
// (the save refuses a row another user changed since: error 3197).
QVariantList EmployeeShownValues(const db::cRecordset& rs);

// Adds (add) or changes the row the recordset stands on. A change writes
// only the number that differs from shownNumber and the texts that differ
// from atEdit (what the boxes showed when the edit began; null: every
// text), and nothing at all when none differs. A changed number renumbers
// every table that refers to the old one. One transaction on goDatabase;
// returns the database error number (0 = saved).
long SaveEmployeeRow(db::cRecordset& rs, bool add, const EmployeeInput& input, long shownNumber,
                     const QVariantList& shownValues, QString* error, const EmployeeInput* atEdit = nullptr);

// Deletes the employee the recordset stands on; convert turns its tracking
// data into vehicle-only tracking, otherwise the data is deleted. One
// transaction; 0 or the error number.
long DeleteEmployeeRow(db::cRecordset& rs, bool convert, QString* error);
