#pragma once
// The row validator of vehicles, employees and customers: the k-th value of
// a line belongs to the k-th selected field in the grid's order. Values are
// kept by field name: whole numbers as qint32, texts as QString.
#include "import/FieldChecks.h"
#include "import/cReferenceLookups.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace pontera {

enum class RecordKind { Vehicle, Employee, Customer };

struct RecordImportRow {
    QHash<QString, QVariant> values;  // grid field name -> stored value
    QString Text(const QString& field) const { return values.value(field).toString(); }
    qint32 Number(const QString& field) const { return values.value(field).toInt(); }
};

class cRecordValidator {
public:
    cRecordValidator(RecordKind kind, const cReferenceLookups& lookups);

    // Field names of the kind in the grid's order.
    QStringList FieldNames() const;
    // Selected (checked) grid names, and the required ones (upper case).
    void SetSelectedFields(const QStringList& names);
    void SetRequiredFields(const QStringList& requiredUpper);
    void StartLine(RecordImportRow* row);
    int ValidateValue(const QString& value);
    const CheckReport& Report() const { return m_report; }
    // The field whose failed check the last value was forgiven (stored
    // empty or 0), or "" (also for a blank value, which loses nothing).
    const QString& ForgivenField() const { return m_forgiven; }
    QString ForgivenNote() const { return QString(); }

private:
    enum class Rule { Positive, Alnum, Group, Year, Character, Length, Branch, Capital, State, Zip, Phone };
    struct Field {
        QString name;        // grid name
        QString settleName;  // name the checks and the required list use
        Rule rule;
        int limit;
        bool number;         // stored as a whole number
        QVariant empty;      // stored when a failure is forgiven
    };
    int Check(const Field& field, const QString& value, QVariant& stored);
    int Settle(int code, const Field& field);
    RecordKind m_kind;
    const cReferenceLookups& m_lookups;
    std::vector<Field> m_fields;
    std::vector<bool> m_pending;
    std::vector<size_t> m_selected;
    QStringList m_required;
    RecordImportRow* m_row = nullptr;
    CheckReport m_report;
    QString m_forgiven;
};

}  // namespace pontera
