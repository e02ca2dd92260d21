/*
 * Looks up user, employee and customer names and numbers, and finds vehicle issues whose dates and
 * times overlap a range. The lookups take an optional ok flag that they pass to SetOk on entry and
 * to ReportFailure when a query cannot be opened. On failure they return a fixed fallback such as
 * "Missing", "Unknown", "Error" or 0. The issue searches build one WHERE text from eight OR-ed
 * clauses in VehicleIssueConditions, collecting a parameter for each ? in the same order.
 * RunIssueQuery runs that text, and each caller reduces the rows to a count, to a column of the
 * only row, or to -1 when several rows match.
 */
#include "core/COM_DBValues.h"

#include "core/KorvinMapper.h"
#include "core/LookupSupport.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"

#include <QStringList>

using namespace lookup;

namespace {

// Module name handed to every ReportFailure call in this file.
const QString kDBValuesModule = QStringLiteral("COM_DBValues");

// One "VehicleIssue.column comparison ?" term; value picks which of the four range bounds is bound
// to the ?.
struct Condition {
    const char* column;
    const char* comparison;
    char value;  // 'D' start date, 'd' end date, 'T' start time, 't' end time
};

using Clause = std::vector<Condition>;

// Prefix of every issue search; VehicleIssueConditions supplies the text after WHERE.
const QString kIssueSelect = QStringLiteral(
    "SELECT VehicleIssueID, StartDateofIssue, EndDateofIssue, StartTimeofIssue, EndTimeofIssue, VehicleNumber,"
    " EmployeeID FROM VehicleIssue WHERE ");

}  // namespace

QString GetUserNameByID(long userId, bool* ok)
{
    SetOk(ok);
    // On a failed open the failure is reported and "Missing" returned; a missing user also gives
    // "Missing" but reports nothing.
    auto rs = OpenStat(QStringLiteral("Select * from UserNames Where UserID = ? ORDER BY UserID"),
                       {static_cast<qlonglong>(userId)});
    if (!rs) {
        ReportFailure(ok, kDBValuesModule, QStringLiteral("GetUserNameByID"), DaoErrorText());
        return QStringLiteral("Missing");
    }
    if (rs->AtEOF()) return QStringLiteral("Missing");
    return rs->Text(QStringLiteral("UserName"));
}

long GetEmployeeNumberByName(const QString& name, bool* ok)
{
    SetOk(ok);
    // With no database configured the routine returns 0 without reporting a failure.
    if (!IsDatabaseConfigured()) return 0;
    if (!goDAO) {
        ReportFailure(ok, kDBValuesModule, QStringLiteral("GetEmployeeNumberByName"), DaoErrorText());
        return 0;
    }
    // Names compare without regard to case, as the desktop engine did.
    auto rs = goDAO->RecSet_Dyn(QStringLiteral("SELECT EmployeeNumber, Name FROM EmployeeInfo WHERE "
                                               "EmployeeInfo.Name = ? COLLATE NOCASE"),
                                {name});
    if (!rs) {
        ReportFailure(ok, kDBValuesModule, QStringLiteral("GetEmployeeNumberByName"), DaoErrorText());
        return 0;
    }
    if (rs->AtEOF()) return 0;
    // Moves to the last row before reading RecordCount, then uses the count to return -1 when more
    // than one employee has the name; 0 means no match and any other value is the single match.
    rs->MoveLast();
    if (rs->RecordCount() != 1) return -1;
    long number = 0;
    if (!FieldLong(*rs, QStringLiteral("EmployeeNumber"), number)) {
        ReportFailure(ok, kDBValuesModule, QStringLiteral("GetEmployeeNumberByName"), QStringLiteral("EmployeeNumber has no value."));
        return 0;
    }
    return number;
}

QString GetEmployeeDisplayName(long employee, const QString& /*programName*/, bool* ok)
{
    SetOk(ok);
    // Both -99 and 0 mean no employee, and the answer needs no database.
    if (employee == -99 || employee == 0) return QStringLiteral("UnAssigned Vehicle");
    if (!IsDatabaseConfigured()) return QString();
    auto rs = OpenStat(QStringLiteral("Select * from employeeinfo WHERE EmployeeNumber = ? ORDER BY EmployeeNumber"),
                       {static_cast<qlonglong>(employee)});
    if (!rs) {
        ReportFailure(ok, kDBValuesModule, QStringLiteral("GetEmployeeDisplayName"), DaoErrorText());
        return QStringLiteral("Unknown");
    }
    if (rs->AtEOF()) return QStringLiteral("Unknown");
    const QString name = rs->Text(QStringLiteral("Name"));
    // A name that is empty or only spaces is shown as "Unknown", the same text as a missing row.
    return name.trimmed().isEmpty() ? QStringLiteral("Unknown") : name;
}

namespace {

// The customer lookup is reached from windows that may run before the
// program's settings were read: it takes the database location from the
// settings file then. False when the location still is not known.
bool ReadDatabaseLocationIfMissing()
{
    if (IsDatabaseConfigured()) return true;
    QString folder, name;
    // A non-empty result from either settings read ends the lookup with false, and neither global
    // is changed.
    if (!GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field1"), folder).isEmpty()
        || !GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field2"), name).isEmpty())
        return false;
    folder = NormaliseFolder(folder.trimmed());
    // Adds a trailing slash so gsDBFolder and gsDBName can be joined directly; an empty folder is
    // left empty.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    gsDBFolder = folder;
    gsDBName = name;
    return IsDatabaseConfigured();
}

}  // namespace

QString GetCustomerDisplayName(long customer, bool* ok)
{
    SetOk(ok);
    if (!ReadDatabaseLocationIfMissing()) return QString();
    auto rs = OpenStat(QStringLiteral("Select * from CustomerInfo WHERE CustomerNumber = ? ORDER BY CustomerNumber"),
                       {static_cast<qlonglong>(customer)});
    if (!rs) {
        ReportFailure(ok, kDBValuesModule, QStringLiteral("GetCustomerDisplayName"), DaoErrorText());
        return QStringLiteral("Error");
    }
    if (rs->AtEOF()) return QStringLiteral("Error");
    // Every column is trimmed, so a field holding only spaces counts as empty below.
    auto text = [&](const char* column) { return rs->Text(QLatin1String(column)).trimmed(); };
    QString company = text("CompanyName");
    if (company.isEmpty()) company = text("ContactCompanyName");
    QString contact = text("ContactLastName");
    // Example: last "Smith", first "Jo", middle initial empty gives first "Jo" and contact "Smith,
    // Jo"; with company "North Depot" the result is "North Depot - Smith, Jo".
    const QString first = (text("ContactFirstName") + QLatin1Char(' ') + text("ContactMI")).trimmed();
    if (!first.isEmpty()) contact = contact.isEmpty() ? first : contact + QStringLiteral(", ") + first;
    if (company.isEmpty() && contact.isEmpty()) return QStringLiteral("Unknown");
    if (company.isEmpty()) return contact;
    if (contact.isEmpty()) return company;
    return company + QStringLiteral(" - ") + contact;
}

bool RecordExists(const QString& kind, long key)
{
    if (!IsDatabaseConfigured() || !goDAO) return false;
    // Only the EmployeeInfo kind, in any letter case, is looked up; any other kind gives false.
    if (kind.compare(QLatin1String("EmployeeInfo"), Qt::CaseInsensitive) != 0) return false;
    auto rs = goDAO->RecSet_Stat(QStringLiteral("Select EmployeeNumber from EmployeeInfo Where EmployeeNumber = ?"),
                                 {static_cast<qlonglong>(key)});
    if (!rs) return false;
    return rs->AtEOF();
}

QString VehicleIssueConditions(IssueQueryKind kind, bool withTimes, long key1, long key2, long startTime,
                               long endTime, long startDate, long endDate, QVariantList* params)
{
    // The eight clauses; together their date conditions select the issues
    // whose period shares a day with the range. Times of day are compared by
    // themselves, on whatever day.
    static const std::vector<Clause> kDates = {
        {{"StartDateofIssue", "<=", 'D'}, {"EndDateofIssue", ">=", 'd'}},
        {{"StartDateofIssue", "<=", 'D'}, {"EndDateofIssue", "<=", 'd'}, {"EndDateofIssue", ">=", 'D'}},
        {{"StartDateofIssue", "<=", 'D'}, {"StartDateofIssue", "<=", 'd'}, {"EndDateofIssue", ">=", 'D'},
         {"EndDateofIssue", ">=", 'd'}},
        {{"StartDateofIssue", "<=", 'D'}, {"StartDateofIssue", "<=", 'd'}, {"EndDateofIssue", ">=", 'd'},
         {"EndDateofIssue", ">=", 'D'}},
        {{"StartDateofIssue", ">=", 'D'}, {"StartDateofIssue", "<=", 'd'}, {"EndDateofIssue", ">=", 'D'},
         {"EndDateofIssue", "<=", 'd'}},
        {{"StartDateofIssue", ">=", 'D'}, {"StartDateofIssue", "<=", 'd'}, {"EndDateofIssue", ">=", 'd'},
         {"EndDateofIssue", ">=", 'D'}},
        {{"StartDateofIssue", "<=", 'D'}, {"StartDateofIssue", "<=", 'd'}, {"EndDateofIssue", "<=", 'd'},
         {"EndDateofIssue", ">=", 'D'}},
        {{"StartDateofIssue", ">=", 'D'}, {"StartDateofIssue", "<=", 'd'}, {"EndDateofIssue", "<=", 'd'},
         {"EndDateofIssue", ">=", 'D'}},
    };
    static const Clause kDates4Employee = {
        {"StartDateofIssue", "<=", 'd'}, {"EndDateofIssue", ">=", 'd'}, {"EndDateofIssue", ">=", 'D'}};
    static const Clause kTimesLate = {{"StartTimeofIssue", ">=", 'T'}, {"StartTimeofIssue", ">=", 't'},
                                      {"EndTimeofIssue", ">=", 't'}, {"EndTimeofIssue", ">=", 'T'}};
    static const std::vector<Clause> kTimes = {
        {{"StartTimeofIssue", "<=", 'T'}, {"EndTimeofIssue", ">=", 't'}},
        {{"StartTimeofIssue", "<=", 'T'}, {"EndTimeofIssue", "<=", 't'}, {"EndTimeofIssue", ">=", 'T'}},
        {{"StartTimeofIssue", "<=", 't'}, {"StartTimeofIssue", ">=", 'T'}, {"EndTimeofIssue", ">=", 'T'},
         {"EndTimeofIssue", "<=", 't'}},
        {{"StartTimeofIssue", ">=", 'T'}, {"StartTimeofIssue", "<=", 't'}, {"EndTimeofIssue", ">=", 't'},
         {"EndTimeofIssue", ">=", 'T'}},
        {{"StartTimeofIssue", ">=", 'T'}, {"StartTimeofIssue", "<=", 't'}, {"EndTimeofIssue", ">=", 'T'},
         {"EndTimeofIssue", "<=", 't'}},
        kTimesLate, kTimesLate, kTimesLate,
    };

    // Maps a Condition's letter to the bound it stands for; any letter other than D, d or T gives
    // the end time.
    auto value = [&](char which) -> qlonglong {
        switch (which) {
        case 'D': return startDate;
        case 'd': return endDate;
        case 'T': return startTime;
        default: return endTime;
        }
    };
    QStringList clauses;
    // Parameters are appended clause by clause in the same order as their ? marks. For ByVehicle
    // without times the date terms (2+3+4×6 = 29) plus one key per clause give 37 parameters.
    for (size_t i = 0; i < kDates.size(); ++i) {
        QStringList parts;
        auto add = [&](const Clause& clause) {
            for (const Condition& c : clause) {
                parts << QStringLiteral("VehicleIssue.%1 %2 ?").arg(QLatin1String(c.column), QLatin1String(c.comparison));
                if (params) params->append(value(c.value));
            }
        };
        // For the fourth clause, searches by or for an employee swap the four-term date test for
        // the three-term kDates4Employee, so that clause has one parameter fewer.
        add(i == 3 && kind != IssueQueryKind::ByVehicle ? kDates4Employee : kDates[i]);
        // kTimes[i] is ANDed into clause i; its last three entries are the same kTimesLate set.
        if (withTimes) add(kTimes[i]);
        auto addKey = [&](const char* column, long key) {
            parts << QStringLiteral("VehicleIssue.%1 = ?").arg(QLatin1String(column));
            if (params) params->append(static_cast<qlonglong>(key));
        };
        // ForEmployee matches only EmployeeID; ByVehicle matches only VehicleNumber; ByEmployee
        // matches both, vehicle first.
        if (kind == IssueQueryKind::ForEmployee) {
            addKey("EmployeeID", key1);
        } else {
            addKey("VehicleNumber", key1);
            if (kind == IssueQueryKind::ByEmployee) addKey("EmployeeID", key2);
        }
        clauses << parts.join(QStringLiteral(" AND "));
    }
    return clauses.join(QStringLiteral(" OR "));
}

namespace {

// Runs the issue statement; rows = number of rows found, single = the named
// column of the only row. False on a failed query or an empty column.
bool RunIssueQuery(const QString& routine, IssueQueryKind kind, bool withTimes, bool snapshot, long key1,
                   long key2, long startTime, long endTime, long startDate, long endDate,
                   const QString& resultColumn, long& rows, long& single, bool* ok)
{
    // The outputs are zeroed first, so a failed or empty query leaves rows and single at 0.
    rows = 0;
    single = 0;
    QVariantList params;
    const QString sql = kIssueSelect
        + VehicleIssueConditions(kind, withTimes, key1, key2, startTime, endTime, startDate, endDate, &params);
    std::unique_ptr<db::cRecordset> rs;
    // The snapshot flag chooses RecSet_Stat, otherwise RecSet_Opt; with no goDAO this counts as a
    // failed query.
    if (goDAO) rs = snapshot ? goDAO->RecSet_Stat(sql, params) : goDAO->RecSet_Opt(sql, params);
    if (!rs) {
        ReportFailure(ok, kDBValuesModule, routine, DaoErrorText());
        return false;
    }
    if (rs->AtEOF()) return true;
    // Moves to the last row for the count and back to the first before the column is read.
    rs->MoveLast();
    rows = rs->RecordCount();
    rs->MoveFirst();
    // The column is read only when exactly one row matched and a column was named; an empty name
    // means the caller wants only the count.
    if (rows == 1 && !resultColumn.isEmpty() && !FieldLong(*rs, resultColumn, single)) {
        ReportFailure(ok, kDBValuesModule, routine, resultColumn + QStringLiteral(" has no value."));
        return false;
    }
    return true;
}

// 0 for no match, -1 for several, otherwise the value read from the only row.
long SingleOrAmbiguous(long rows, long single)
{
    if (rows == 0) return 0;
    if (rows > 1) return -1;
    return single;
}

}  // namespace

long FindVehicleIssueByVehicle(const QString& mode, long vehicle, long startTime, long endTime, long startDate,
                               long endDate, bool* ok)
{
    SetOk(ok);
    if (!IsDatabaseConfigured()) return 0;
    bool withTimes = false;
    bool count = false;
    // Add and Modify count overlaps by date only, and Update counts with times as well. Search
    // returns the one matching EmployeeID by date only, and Test does the same with times. Any
    // other mode returns 0 without querying.
    if (mode == QLatin1String("Add") || mode == QLatin1String("Modify")) {
        count = true;
    } else if (mode == QLatin1String("Search")) {
    } else if (mode == QLatin1String("Test")) {
        withTimes = true;
    } else if (mode == QLatin1String("Update")) {
        withTimes = true;
        count = true;
    } else {
        return 0;
    }
    long rows = 0;
    long single = 0;
    if (!RunIssueQuery(QStringLiteral("FindVehicleIssueByVehicle"), IssueQueryKind::ByVehicle, withTimes, false,
                       vehicle, 0, startTime, endTime, startDate, endDate,
                       count ? QString() : QStringLiteral("EmployeeID"), rows, single, ok))
        return 0;
    // Counting modes return the raw row count, so 3 overlapping issues give 3 rather than -1.
    return count ? rows : SingleOrAmbiguous(rows, single);
}

long FindVehicleIssueForEmployee(long employee, long startTime, long endTime, long startDate, long endDate,
                                 bool* ok)
{
    SetOk(ok);
    if (!IsDatabaseConfigured()) return 0;
    long rows = 0;
    long single = 0;
    // Always compares times, and returns the vehicle of the one issue that overlaps.
    if (!RunIssueQuery(QStringLiteral("FindVehicleIssueForEmployee"), IssueQueryKind::ForEmployee, true, false,
                       employee, 0, startTime, endTime, startDate, endDate, QStringLiteral("VehicleNumber"), rows,
                       single, ok))
        return 0;
    return SingleOrAmbiguous(rows, single);
}

long FindVehicleIssueByEmployee(long vehicle, long employee, long startTime, long endTime, long startDate,
                                long endDate, bool* ok)
{
    SetOk(ok);
    if (!IsDatabaseConfigured()) return 0;
    long rows = 0;
    long single = 0;
    // The only search opened as a snapshot; it needs both the vehicle and the employee to match.
    if (!RunIssueQuery(QStringLiteral("FindVehicleIssueByEmployee"), IssueQueryKind::ByEmployee, true, true,
                       vehicle, employee, startTime, endTime, startDate, endDate, QStringLiteral("EmployeeID"),
                       rows, single, ok))
        return 0;
    return SingleOrAmbiguous(rows, single);
}
