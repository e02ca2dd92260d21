#include "processing/StoredRows.h"

#include "core/LocalClock.h"
#include "processing/ProcessingDb.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <optional>

namespace storedrows {
namespace {

// The columns a row is matched on: all but the key, the download (the
// same record stored from another file names another) and the export
// state (pontera marks rows later). Date and Time come first; vehicle is
// the column of the vehicle the row is booked to.
struct TableSpec {
    QString name;
    QStringList columns;
    int vehicle;
};

const TableSpec& SpecOf(Table table)
{
    static const TableSpec specs[] = {
        {QStringLiteral("JobTimeRecords"),
         {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("VehicleBlock"), QStringLiteral("EmployeeBlock"),
          QStringLiteral("EmployeeNumber"), QStringLiteral("CustomerNumber"), QStringLiteral("IsJobInRecord"),
          QStringLiteral("IsTimeInRecord"), QStringLiteral("IsJobOutRecord"), QStringLiteral("IsTimeOutRecord"),
          QStringLiteral("OdometerReading")},
         2},
        {QStringLiteral("JobTimeUnIssued"),
         {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("UnAssignedVehicle"),
          QStringLiteral("UnAssignedEmployee"), QStringLiteral("EmployeeNumber"), QStringLiteral("CustomerNumber"),
          QStringLiteral("IsJobInRecord"), QStringLiteral("IsTimeInRecord"), QStringLiteral("IsJobOutRecord"),
          QStringLiteral("IsTimeOutRecord"), QStringLiteral("OdometerReading")},
         2},
        {QStringLiteral("InventoryUpdates"),
         {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("VehicleBlock"), QStringLiteral("EmployeeBlock"),
          QStringLiteral("EmployeeID"), QStringLiteral("CustomerID"), QStringLiteral("Quantity"),
          QStringLiteral("InventoryNumber")},
         2},
        {QStringLiteral("FieldMarkedLocations"),
         {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Longitude"), QStringLiteral("Latitude"),
          QStringLiteral("Field1"), QStringLiteral("EmployeeNumberEntered"), QStringLiteral("CustomerNumberEntered")},
         6},
    };
    return specs[static_cast<int>(table)];
}

struct PassState {
    bool active = false;
    // Tables, months and vehicles whose rows were read.
    QSet<QString> read;
    // Rows on file before the pass that no row of the pass was matched to,
    // by their values.
    QHash<QString, int> unmatched;
    long written = 0;
    long foundStored = 0;
    // The zone in force, read once the pass first asks for a time.
    std::optional<cLocalClock> clock;
};
PassState gPass;

const QChar kSeparator = QChar(0x1f);

// A value as the table holds it: a number by its value whether it came as
// a number or as a text that reads as one (the columns of numbers store
// such a text as the number), any other text as it is.
QString Normal(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("n");
    double d = 0;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QLatin1Char('i') + QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        d = v.toDouble();
        break;
    case QMetaType::QString: {
        const QString text = v.toString().trimmed();
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (ok)
            return QLatin1Char('i') + QString::number(n);
        d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return QLatin1Char('t') + v.toString();
        break;
    }
    default:
        return QLatin1Char('t') + v.toString();
    }
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
        return QLatin1Char('i') + QString::number(static_cast<qlonglong>(d));
    return QLatin1Char('r') + QString::number(d, 'g', 17);
}

bool WholeNumber(const QVariant& v, qlonglong& n)
{
    const QString normal = Normal(v);
    bool ok = false;
    n = normal.startsWith(QLatin1Char('i')) ? normal.mid(1).toLongLong(&ok) : 0;
    return ok;
}

// A row with a date and a time. Without them (the unit's "no value" 888888,
// or nothing) two entries of one kind cannot be told apart: such a row is
// never taken for another.
bool HasMoment(const db::Params& row, qlonglong& date, qlonglong& time)
{
    constexpr qlonglong kNoValue = 888888;
    return WholeNumber(row.at(0), date) && date > 0 && date != kNoValue && WholeNumber(row.at(1), time) && time >= 0
           && time != kNoValue;
}

QString KeyOf(Table table, const db::Params& row)
{
    QString key = QString::number(static_cast<int>(table));
    for (const QVariant& v : row)
        key += kSeparator + Normal(v);
    return key;
}

// Reads the table's rows of the month (dates YYYYMMDD) booked to the
// vehicle. False on failure.
bool ReadMonth(Table table, qlonglong month, const QVariant& vehicle)
{
    const TableSpec& spec = SpecOf(table);
    QStringList columns;
    for (const QString& c : spec.columns)
        columns << QLatin1Char('"') + c + QLatin1Char('"');
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE \"Date\" BETWEEN ?1 AND ?2 AND \"%3\" = ?3")
                            .arg(columns.join(QStringLiteral(", ")), spec.name, spec.columns.at(spec.vehicle));
    db::cStatement* st = nullptr;
    int r = procdb::First(st, sql, {month * 100, month * 100 + 99, vehicle});
    db::Params row;
    for (; r == 1; r = st->Step() ? 1 : st->Done() ? 0 : -1) {
        row.clear();
        for (int i = 0; i < spec.columns.size(); ++i)
            row << st->Column(i);
        ++gPass.unmatched[KeyOf(table, row)];
    }
    if (st)
        st->Reset();
    return r == 0;
}

}  // namespace

PassScope::PassScope()
{
    gPass = PassState{};
    gPass.active = true;
}

PassScope::~PassScope()
{
    gPass = PassState{};
}

int Take(Table table, const db::Params& row)
{
    const TableSpec& spec = SpecOf(table);
    qlonglong date = 0, time = 0;
    if (!gPass.active || row.size() != spec.columns.size() || !HasMoment(row, date, time) || ShownTwice(date, time))
        return 0;
    // Read once per month and vehicle, and only before the pass writes a
    // row of that month and vehicle, so that what is read was on file
    // before the pass.
    const QVariant& vehicle = row.at(spec.vehicle);
    const QString scope = QString::number(static_cast<int>(table)) + kSeparator + QString::number(date / 100)
                          + kSeparator + Normal(vehicle);
    if (!gPass.read.contains(scope)) {
        if (!ReadMonth(table, date / 100, vehicle))
            return -1;
        gPass.read.insert(scope);
    }
    const auto found = gPass.unmatched.find(KeyOf(table, row));
    if (found == gPass.unmatched.end() || *found <= 0)
        return 0;
    --*found;
    return 1;
}

bool ShownTwice(qlonglong date, qlonglong time)
{
    if (!gPass.clock)
        gPass.clock.emplace();
    Moment at[2];
    return gPass.clock->MomentsOf(long(date), long(time), at) == 2;
}

void NoteWritten()
{
    ++gPass.written;
}

void NoteFoundStored()
{
    ++gPass.foundStored;
}

void ForgetNotes()
{
    gPass.written = 0;
    gPass.foundStored = 0;
}

bool PassAddsNothing()
{
    return gPass.active && gPass.foundStored > 0 && gPass.written == 0;
}

}  // namespace storedrows
