/*
 * Sets up the fields of one record kind and checks the values of one file line in turn. After
 * SetSelectedFields, each StartLine marks the selected fields pending for a new row. Each
 * ValidateValue call then gives its value to the first pending field, checks it by the field's
 * rule, and stores the result in the row under the grid name. A failed check stores the field's
 * empty value, and Settle then asks SettleFieldError, with the required list, whether the failure
 * is forgiven.
 */
#include "import/cRecordValidator.h"

#include "core/COM_Date.h"
#include "core/Com_UserInterface.h"
#include "export/ExportFileFormat.h"
#include "export/PonteraServices.h"

#include <algorithm>

namespace pontera {

cRecordValidator::cRecordValidator(RecordKind kind, const cReferenceLookups& lookups) : m_kind(kind), m_lookups(lookups)
{
    // Text fields use one name for the grid and the checks, and are stored as an empty QString
    // when a failure is forgiven.
    const auto text = [](const char* name, Rule rule, int limit) {
        return Field{name, name, rule, limit, false, QString()};
    };
    // Number fields have no length limit and are stored as 0 when a failure is forgiven.
    const auto number = [](const char* name, Rule rule) { return Field{name, name, rule, 0, true, 0}; };
    if (kind == RecordKind::Vehicle) {
        // GroupID settles under "GROUPID" and stores the text "0" on a forgiven failure, because a
        // valid group is also stored as text.
        m_fields = {number("VehicleNumber", Rule::Positive), text("LicenseNumber", Rule::Alnum, 10),
                    Field{"GroupID", "GROUPID", Rule::Group, 0, false, QStringLiteral("0")},
                    text("VINNumber", Rule::Alnum, 30), number("Year", Rule::Year), text("Make", Rule::Character, 20),
                    text("Model", Rule::Character, 20), text("TrackerSerialNumber", Rule::Length, 9),
                    number("BranchNumber", Rule::Branch)};
        // Vehicles end here; the person and address fields below belong to employees and customers
        // only.
        return;
    }
    if (kind == RecordKind::Customer) {
        m_fields = {number("CustomerNumber", Rule::Positive), text("CompanyName", Rule::Alnum, 30)};
    } else {
        m_fields = {number("EmployeeNumber", Rule::Positive)};
    }
    m_fields.push_back(text("LastName", Rule::Alnum, 30));
    m_fields.push_back(text("MI", Rule::Capital, 1));
    m_fields.push_back(text("FirstName", Rule::Alnum, 20));
    // The customer grid shows "Accounting ID" with a space, while its checks and required list use
    // "AccountingID".
    m_fields.push_back(kind == RecordKind::Customer ? Field{"Accounting ID", "AccountingID", Rule::Alnum, 20, false, QString()}
                                                    : text("AccountingID", Rule::Alnum, 20));
    m_fields.push_back(text("Address1", Rule::Character, 30));
    m_fields.push_back(text("Address2", Rule::Character, 30));
    m_fields.push_back(text("City", Rule::Character, 20));
    m_fields.push_back(text("State", Rule::State, 2));
    Field zip = text("ZipCode", Rule::Zip, 10);
    // A forgiven employee ZIP is stored as ten spaces, the padded width a valid one gets, not as
    // an empty text.
    if (kind == RecordKind::Employee) zip.empty = QString(10, QLatin1Char(' '));
    m_fields.push_back(zip);
    for (const char* phone : {"MobilePhone", "WorkPhone", "HomePhone"}) m_fields.push_back(text(phone, Rule::Phone, 14));
    m_fields.push_back(number("BranchNumber", Rule::Branch));
}

QStringList cRecordValidator::FieldNames() const
{
    QStringList names;
    for (const Field& f : m_fields) names << f.name;
    return names;
}

void cRecordValidator::SetSelectedFields(const QStringList& names)
{
    // Pending is cleared, so a ValidateValue call before the next StartLine finds no field and
    // returns 15.
    m_pending.assign(m_fields.size(), false);
    m_selected.clear();
    // Indexes go in field order whatever the order of names, matched without regard to case; a
    // name given twice adds its index twice.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        for (const QString& n : names) {
            if (n.compare(m_fields[i].name, Qt::CaseInsensitive) == 0) m_selected.push_back(i);
        }
    }
}

void cRecordValidator::SetRequiredFields(const QStringList& requiredUpper)
{
    m_required = requiredUpper;
}

void cRecordValidator::StartLine(RecordImportRow* row)
{
    // The row is kept by pointer and written by every ValidateValue until the next StartLine, so
    // it must outlive the line.
    m_row = row;
    m_pending.assign(m_fields.size(), false);
    for (const size_t i : m_selected) m_pending[i] = true;
}

int cRecordValidator::Settle(int code, const Field& field)
{
    // The required list holds the grid headings; the settle name decides.
    QStringList list = m_required;
    // For example, with "ACCOUNTING ID" required, the customer field also adds "ACCOUNTINGID", so
    // the check's own name is found as well.
    if (field.settleName.compare(field.name, Qt::CaseInsensitive) != 0 && m_required.contains(field.name.toUpper()))
        list << field.settleName.toUpper();
    // The list starts with its own count: {"CUSTOMERNUMBER","ACCOUNTING ID","ACCOUNTINGID"}
    // becomes {"3",…}.
    list.prepend(QString::number(list.size()));
    // A negative answer keeps the failure code; any other answer forgives it, so 0 comes back.
    return SettleFieldError(code, field.settleName, &list) < 0 ? code : 0;
}

int cRecordValidator::Check(const Field& f, const QString& value, QVariant& stored)
{
    // Most checks get this copy, and what is stored is the copy as it stands after its check.
    QString copy = value;
    // Reads a whole number that fits qint32. A value it cannot read, or one out of range such as
    // "3000000000", gives code 6 and returns 0. The fault is TooLong when a number was read but is
    // out of range, and Other when none was read.
    const auto whole = [&](const QString& text, int& code) -> qint32 {
        const std::optional<double> n = ReadNumberText(text);
        if (!n || *n > 2147483647.0 || *n < -2147483648.0) {
            m_report.currentField = f.settleName;
            m_report.errorDetail = ShownValue(value);
            m_report.fault = n ? CheckFault::TooLong : CheckFault::Other;
            code = 6;
            return 0;
        }
        return qint32(CIntRound(*n));
    };
    int code = 0;
    switch (f.rule) {
    case Rule::Positive:
        if ((code = CheckPositiveNumber(copy, f.settleName, 6, m_report))) return code;
        stored = whole(copy, code);
        return code;
    case Rule::Alnum:
        if ((code = CheckAlphanumericText(copy, f.settleName, f.limit, m_report))) return code;
        stored = copy;
        return 0;
    case Rule::Character:
        if ((code = CheckCharacterText(copy, f.settleName, f.limit, m_report))) return code;
        stored = copy;
        return 0;
    case Rule::Length:
        if ((code = CheckValueLength(copy, f.settleName, f.limit, 7, m_report))) return code;
        stored = copy;
        return 0;
    case Rule::Group: {
        // Groups must pass the positive check, fit qint32, and be on file (13 if not). They are
        // stored as QString::number of the value, not as the text read.
        if ((code = CheckPositiveNumber(copy, f.settleName, 6, m_report))) return code;
        const qint32 group = whole(copy, code);
        if (code) return code;
        if (!m_lookups.GroupExists(group)) return 13;
        stored = QString::number(group);
        return 0;
    }
    case Rule::Year: {
        // The year is checked on the value as given, not on the copy, and must lie in 1950..2039
        // (11 if not).
        if ((code = CheckYearValue(value, 6, m_report))) return code;
        const qint32 year = whole(value, code);
        if (code) return code;
        if (year < 1950 || year > 2039) return 11;
        stored = year;
        return 0;
    }
    case Rule::Branch: {
        // The report names BranchNumber before any check, so a failure of the read below is shown
        // under it too.
        m_report.currentField = QStringLiteral("BranchNumber");
        m_report.errorDetail = ShownValue(value);
        const qint32 branch = whole(value.trimmed(), code);
        if (code) return code;
        if ((code = CheckNonNegativeNumber(copy, QStringLiteral("BranchNumber"), 6, m_report))) return code;
        // Only in full mode must the branch be on file; vehicles show the number read as the
        // detail.
        if (IsFullMode() && !m_lookups.BranchExists(branch)) {
            if (m_kind == RecordKind::Vehicle) m_report.errorDetail = QString::number(branch);
            return 8;
        }
        stored = branch;
        return 0;
    }
    case Rule::Capital:
        if ((code = CheckCapitalLetters(value, f.settleName, 1, 22, m_report))) return code;
        stored = value;
        return 0;
    case Rule::State:
        if ((code = CheckStateCode(value, QStringLiteral("State"), 23, m_report))) return code;
        if (!m_lookups.StateCodeExists(value)) {
            m_report.errorDetail = ShownValue(value) + QStringLiteral(" - invalid State code");
            return 10;
        }
        stored = value;
        return 0;
    case Rule::Zip: {
        // The value is padded or cut to ten characters before is_ZIP, so "12345" is checked and
        // stored as "12345" plus five spaces.
        QString zip = (value + QString(10, QLatin1Char(' '))).left(10);
        if (!is_ZIP(zip, m_report)) return 26;
        stored = m_kind == RecordKind::Employee ? (zip + QString(10, QLatin1Char(' '))).left(10) : zip;
        return 0;
    }
    case Rule::Phone: {
        QString phone = value;
        if (!ValidateMaskedPhone(phone)) {
            // A customer's home phone is reported as "HomePhoneNumber", and only employees get the
            // "invalid phone format" note.
            const bool customerHome = m_kind == RecordKind::Customer && f.name == QLatin1String("HomePhone");
            m_report.currentField = customerHome ? QStringLiteral("HomePhoneNumber") : f.name;
            m_report.errorDetail = m_kind == RecordKind::Employee ? ShownValue(value) + QStringLiteral(" - invalid phone format")
                                                                  : ShownValue(value);
            return 9;
        }
        stored = phone;
        return 0;
    }
    }
    return 0;
}

int cRecordValidator::ValidateValue(const QString& value)
{
    // The first field still pending takes the value, which is how the k-th value reaches the k-th
    // selected field.
    const auto it = std::find(m_pending.begin(), m_pending.end(), true);
    // More values than selected fields, or no row started, gives 15, with the value itself shown
    // as both field and detail.
    if (it == m_pending.end() || !m_row) {
        m_report.currentField = ShownValue(value);
        m_report.errorDetail = m_report.currentField;
        return 15;
    }
    *it = false;
    const Field& field = m_fields[size_t(it - m_pending.begin())];
    // The fault and the forgiven name are reset for each value, so nothing from the value before
    // carries over.
    m_report.fault = CheckFault::Other;
    m_forgiven.clear();
    QVariant stored;
    const int code = Check(field, value, stored);
    if (code == 0) {
        m_row->values.insert(field.name, stored);
        return 0;
    }
    // The empty value is stored before settling, so a forgiven field still has an entry in the
    // row.
    m_row->values.insert(field.name, field.empty);
    const int settled = Settle(code, field);
    // A blank value stored empty loses nothing; anything else is listed.
    if (settled == 0 && !value.trimmed().isEmpty()) m_forgiven = field.name;
    return settled;
}

}  // namespace pontera
