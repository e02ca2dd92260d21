// Positions through processing: a tracker file's degrees and minutes, as the
// unit writes them (DDMM.MMMM, DDDMM.MMMM with leading zeros), stored as
// decimal degrees in points, monitor readings and marked locations.
#include "test_proc_fixture.h"
#include <ostream>

namespace proccoords {

using namespace proctest;

// One value of degrees and minutes: its latitude and longitude fields, and
// whether it is a valid latitude at all.
struct Angle {
    int degrees;
    double minutes;
    const char* latitude;   // nullptr: beyond 90 degrees
    const char* longitude;
};

const Angle kAngles[] = {
    {0, 0.5, "0000.5000", "00000.5000"},
    {0, 30.5, "0030.5000", "00030.5000"},
    {0, 59.9999, "0059.9999", "00059.9999"},
    {1, 0.0, "0100.0000", "00100.0000"},
    {59, 59.9999, "5959.9999", "05959.9999"},
    {90, 0.0, "9000.0000", "09000.0000"},
    {179, 59.9999, nullptr, "17959.9999"},
    {180, 0.0, nullptr, "18000.0000"},
};

// A longitude case beyond 90 degrees pairs with this latitude.
const Angle kOtherLatitude = {48, 7.0381, "4807.0381", nullptr};

// The unit nudges a whole number of minutes by 0.0001 of a minute.
constexpr double kNudgeDegrees = 0.0001 / 60.0;

double Degrees(const Angle& a, bool negative)
{
    const double d = a.degrees + a.minutes / 60.0;
    return negative ? -d : d;
}

// One row of the file: a value in one hemisphere pair, recorded at its own
// second so that no row is the twin of another.
struct Row {
    const Angle* latitude;
    const Angle* longitude;
    bool south, west;
    int second;
    QByteArray Time() const { return QByteArray("0830") + QByteArray::number(second).rightJustified(2, '0'); }
    // Local time of the stored row (one hour east of GMT).
    long StoredTime() const { return 93000 + second; }
};

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    int second = 0;
    for (const Angle& a : kAngles)
        for (bool negative : {false, true})
            rows.push_back({a.latitude ? &a : &kOtherLatitude, &a, negative, negative, second++});
    return rows;
}

QByteArray Fields(const Row& r)
{
    return QByteArray(r.latitude->latitude) + (r.south ? ",S," : ",N,") + r.longitude->longitude
           + (r.west ? ",W" : ",E");
}

const QByteArray kCoordinateHeader = "*E12\r\n*V7\r\n*D20080315\r\n*T093000\r\n}3.0\r\n@KT100\r\n";

// The point layouts by version, each file on its own day: what follows the
// coordinates.
const struct {
    const char* version;
    const char* afterCoordinates;
} kLayouts[] = {{"1.0", ",12.5,110308"}, {"2.3", ",120308"}, {"2.9", ",12.5,130308"}, {"4.1", ",12.5,140308"}};

// A file of one layout: its rows, the i-th of the points given between
// after row i, at second 2i + 1 (free when the rows are at even seconds).
QByteArray LayoutFile(const char* version, const char* afterCoordinates, const std::vector<Row>& rows,
                      const std::vector<const char*>& between)
{
    QByteArray file = "*E12\r\n*V7\r\n*D20080315\r\n*T093000\r\n}" + QByteArray(version) + "\r\n@KT100\r\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        file += "$," + rows[i].Time() + "," + Fields(rows[i]) + afterCoordinates + "\r\n";
        if (i < between.size())
            file += "$,0830" + QByteArray::number(2 * int(i) + 1).rightJustified(2, '0') + "," + between[i]
                    + afterCoordinates + "\r\n";
    }
    return file;
}

std::vector<Row> RowsAtEvenSeconds()
{
    std::vector<Row> rows = Rows();
    for (Row& r : rows)
        r.second *= 2;
    return rows;
}

class ProcCoordinates : public ProcFixture {
protected:
    // Points, then monitor readings, then marks of every row; a damaged
    // line, when given, after the points.
    static QByteArray FileOf(const std::vector<Row>& rows, const QByteArray& damaged = QByteArray())
    {
        QByteArray file = kCoordinateHeader;
        for (const Row& r : rows)
            file += "$," + r.Time() + "," + Fields(r) + ",12.5,150308\r\n";
        file += damaged;
        for (const Row& r : rows)
            file += "[,1,4,3,Y,$," + r.Time() + "," + Fields(r) + ",12.5,150308\r\n";
        for (const Row& r : rows)
            file += "!MRK:12,9," + r.Time() + "," + Fields(r) + ",x,150308\r\n";
        return file;
    }

    // Every row in each of the three tables, at its position.
    void ExpectEveryTable(const std::vector<Row>& rows, const std::string& label)
    {
        const struct {
            const char* table;
            const char* time;
        } tables[] = {{"GPSCoordinates", "RCVTime"}, {"EVMData", "RCVTime"}, {"FieldMarkedLocations", "Time"}};
        for (const auto& t : tables) {
            EXPECT_EQ(Count(QLatin1String(t.table)), qlonglong(rows.size())) << t.table;
            for (const Row& r : rows)
                ExpectPosition(t.table, t.time, r, label);
        }
    }

    // The stored position of the row against degrees + minutes / 60.
    void ExpectPosition(const char* table, const char* timeColumn, const Row& r, const std::string& label)
    {
        const QString sql = QStringLiteral("SELECT %1 FROM ") + QLatin1String(table) + QStringLiteral(" WHERE ")
                            + QLatin1String(timeColumn) + QStringLiteral(" = ?");
        const db::Params at = {qlonglong(r.StoredTime())};
        const std::string what = label + " " + table + " " + Fields(r).toStdString();
        const QVariant latitude = Value(sql.arg(QStringLiteral("Latitude")), at);
        const QVariant longitude = Value(sql.arg(QStringLiteral("Longitude")), at);
        ASSERT_TRUE(latitude.isValid() && !latitude.isNull()) << what << " not stored";
        EXPECT_NEAR(latitude.toDouble(), Degrees(*r.latitude, r.south), kNudgeDegrees + 1e-9) << what;
        EXPECT_NEAR(longitude.toDouble(), Degrees(*r.longitude, r.west), kNudgeDegrees + 1e-9) << what;
    }
};

// Every value of the table lands as degrees + minutes / 60, in points,
// monitor readings and marks alike, north and south, east and west.
TEST_F(ProcCoordinates, DegreesAndMinutesAsWrittenBecomeTrueDecimalDegrees)
{
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(Process(QStringLiteral("C.FP"), FileOf(rows)), 0);
    EXPECT_TRUE(gsProcessMessage.isEmpty()) << gsProcessMessage.toStdString();
    // No value was refused as "no position".
    EXPECT_FALSE(LogText().contains(QLatin1String("Write To Database procedure failed"))) << LogText().toStdString();
    ExpectEveryTable(rows, "3.0");
}

// A damaged file is cleaned and read again: the cleaner keeps every
// position the table holds, under one degree and near a whole one alike.
TEST_F(ProcCoordinates, ACleanedFileKeepsEveryPosition)
{
    const std::vector<Row> rows = Rows();
    // A point that lost its speed fails the first pass; the cleaner drops it.
    ASSERT_EQ(Process(QStringLiteral("D.FP"), FileOf(rows, "$,083100,4807.0381,N,01131.0000,E,150308\r\n")), 0);
    ExpectEveryTable(rows, "cleaned");
}

// Each version layout of the point record reads the same position: a whole
// degree south and west stays on its degree, under one degree stays under.
TEST_F(ProcCoordinates, EveryPointLayoutReadsDegreesAndMinutesAsWritten)
{
    const std::vector<Row> rows = Rows();
    for (const auto& l : kLayouts) {
        ASSERT_EQ(Process(QStringLiteral("L.FP"), LayoutFile(l.version, l.afterCoordinates, rows, {})), 0) << l.version;
        ASSERT_EQ(Count(QStringLiteral("GPSCoordinates")), qlonglong(rows.size())) << l.version;
        for (const Row& r : rows)
            ExpectPosition("GPSCoordinates", "RCVTime", r, l.version);
        ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral("DELETE FROM GPSCoordinates")));
    }
}

// A point whose coordinate field no unit writes as a position is stored in
// no layout, and costs the file none of its other points: the reader
// refuses it, the cleaner drops it, the second pass stores the rest.
TEST_F(ProcCoordinates, ADamagedFieldIsStoredInNoLayoutAndTheOtherPointsAre)
{
    const std::vector<Row> rows = RowsAtEvenSeconds();
    std::vector<const char*> damaged;
    for (const auto& d : trackertest::kDamagedPositions)
        damaged.push_back(d.fields);
    ASSERT_LE(damaged.size(), rows.size());
    for (const auto& l : kLayouts) {
        SCOPED_TRACE(l.version);
        ASSERT_EQ(Process(QStringLiteral("L.FP"), LayoutFile(l.version, l.afterCoordinates, rows, damaged)), 0);
        EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), qlonglong(rows.size()));
        for (const Row& r : rows)
            ExpectPosition("GPSCoordinates", "RCVTime", r, l.version);
        for (size_t i = 0; i < damaged.size(); ++i)
            EXPECT_EQ(Count(QStringLiteral("GPSCoordinates"), QStringLiteral("RCVTime = %1").arg(93001 + 2 * i)), 0)
                << trackertest::kDamagedPositions[i].what;
        ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral("DELETE FROM GPSCoordinates")));
    }
}

// Whole minutes written without a point are a position in every layout,
// stored on their minute (within the nudge).
TEST_F(ProcCoordinates, WholeMinutesWithoutAPointAreAPosition)
{
    const Angle latitude = {48, 7.0, "4807", nullptr};
    const Angle longitude = {11, 31.0, nullptr, "01131"};
    const Row row = {&latitude, &longitude, true, true, 0};
    for (const auto& l : kLayouts) {
        SCOPED_TRACE(l.version);
        ASSERT_EQ(Process(QStringLiteral("W.FP"), LayoutFile(l.version, l.afterCoordinates, {row}, {})), 0);
        EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 1);
        ExpectPosition("GPSCoordinates", "RCVTime", row, l.version);
        ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral("DELETE FROM GPSCoordinates")));
    }
}

// A "2.3" unit writes no speed: one record without a fix makes the file
// need cleaning, and the cleaner takes its seven-field points as they are.
TEST_F(ProcCoordinates, ANoSpeedFileWithOneNoFixRecordStoresEveryOtherPoint)
{
    const std::vector<Row> rows = RowsAtEvenSeconds();
    ASSERT_EQ(Process(QStringLiteral("N.FP"), LayoutFile("2.3", ",120308", rows, {"0000.0000,N,01131.0000,E"})), 0);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), qlonglong(rows.size()));
    for (const Row& r : rows)
        ExpectPosition("GPSCoordinates", "RCVTime", r, "2.3");
}

// A point without a position is logged with both values as decimal text,
// never an exponent: a longitude of 0.00005 minutes reads 0.00005.
TEST_F(ProcCoordinates, TheNoPositionMessageWritesItsValuesAsDecimalText)
{
    const QByteArray file = "*E12\r\n*V7\r\n*D20080315\r\n*T093000\r\n}2.9\r\n@KT100\r\n"
                            "$,083000,0000.0000,N,00000.00005,E,12.5,130308\r\n";
    Process(QStringLiteral("M.FP"), file);
    EXPECT_TRUE(LogText().contains(QLatin1String("inaccurate - Latitude = 0.0001 Longitude = 0.00005\r\n")))
        << LogText().toStdString();
}

}  // namespace proccoords
