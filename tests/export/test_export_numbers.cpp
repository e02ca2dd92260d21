// Numbers through the export window of each data type: the records grid,
// the text preview and the file it creates carry a stored value as its
// ordinary decimal text at the values' edges, never with an exponent.
#include "ExportFixture.h"
#include "export/frmExport.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/grid/cSpreadGrid.h"

#include <cmath>
#include <functional>

using namespace pontera;

// Named, not anonymous: the test files of a folder are compiled together.
namespace exportnumbers {

struct NumberCase {
    double value;
    const char* text;
};

// Times of day as HHMMSS (midnight, 10:00:00, 20:00:00, the last second),
// round powers of ten as IDs and counts, small and signed coordinates, and
// minutes turned into degrees with digits the unit never had.
const std::vector<NumberCase> kCases = {
    {0, "0"},           {100000, "100000"},       {200000, "200000"},   {235959, "235959"},
    {1000000, "1000000"}, {10000000, "10000000"}, {0.0005, "0.0005"},   {-0.0001, "-0.0001"},
    {0.00001, "0.00001"}, {1e-7, "0.0000001"},    {1e15, "1000000000000000"},
    {-180, "-180"},       {90, "90"},             {38.500205000000005, "38.500205"}};

// What a column can hold. A case outside it leaves the column its filler.
// A track number is a Long (at most 2147483647), as the subject choosers keep it.
enum class Holds { Key, TrackKey, Whole, TimeOfDay, Any, Longitude, Latitude };

bool IsWhole(double v)
{
    return v == std::floor(v);
}

bool Fits(Holds holds, double v)
{
    switch (holds) {
    case Holds::Key: return IsWhole(v) && v >= 1;
    case Holds::TrackKey: return IsWhole(v) && v >= 1 && v <= 2147483647;
    case Holds::Whole: return IsWhole(v);
    case Holds::TimeOfDay:
        return IsWhole(v) && v >= 0 && v <= 235959 && qint64(v) % 100 < 60 && qint64(v) / 100 % 100 < 60;
    case Holds::Any: return true;
    case Holds::Longitude: return std::fabs(v) <= 180;
    case Holds::Latitude: return std::fabs(v) <= 90;
    }
    return false;
}

struct Column {
    const char* field;
    Holds holds;
    bool quoted;  // a Text field of the grid (map-location and pinpoint coordinates)
};

// One column's stored value and its text in the grid.
struct Cell {
    QVariant stored;
    QString text;
};

Cell CellOf(const Column& column, const NumberCase& c)
{
    if (Fits(column.holds, c.value)) {
        // Whole values of integer columns are stored as integers, as the
        // program stores them; the others as the doubles they are.
        const bool integer = column.holds == Holds::Key || column.holds == Holds::TrackKey
                             || column.holds == Holds::Whole || column.holds == Holds::TimeOfDay;
        return {integer ? QVariant(qlonglong(c.value)) : QVariant(c.value), QString::fromLatin1(c.text)};
    }
    switch (column.holds) {
    case Holds::TimeOfDay: return {qlonglong(143005), QStringLiteral("143005")};
    case Holds::Longitude: return {-84.5, QStringLiteral("-84.5")};
    case Holds::Latitude: return {33.5, QStringLiteral("33.5")};
    default: return {qlonglong(7), QStringLiteral("7")};
    }
}

struct DataType {
    const char* listText;
    bool fullMode;
    std::vector<Column> columns;
    // Stores one row from the columns' values, in column order.
    std::function<void(const QVariantList&)> store;
};

}  // namespace exportnumbers

class ExportNumbersTest : public ExportDbTest {
protected:
    void TearDown() override
    {
        glSubjectTrackID = 0;
        SetFileDialogHandler(nullptr);
        ExportDbTest::TearDown();
    }
};

TEST_F(ExportNumbersTest, EveryNumberIsItsDecimalTextInTheGridThePreviewAndTheFile)
{
    using namespace exportnumbers;
    const std::vector<DataType> types = {
        {"Time Data", true,
         {{"TimeRecordID", Holds::Key, false}, {"EmployeeNumber", Holds::Whole, false},
          {"VehicleNumber", Holds::Whole, false}, {"Time", Holds::TimeOfDay, false},
          {"CustomerNumber", Holds::Whole, false}, {"OdometerReading", Holds::Whole, false}},
         [this](const QVariantList& v) {
             Exec("INSERT INTO JobTimeRecords (NewTimeRecordID, EmployeeNumber, VehicleBlock, \"Time\", "
                  "CustomerNumber, OdometerReading, \"Date\", Approved, ExportID) "
                  "VALUES (?, ?, ?, ?, ?, ?, 20040301, 1, 0)",
                  v);
         }},
        {"Inventory Data", true,
         {{"InventoryHistoryID", Holds::Key, false}, {"InventoryNumber", Holds::Whole, false},
          {"EmployeeID", Holds::Whole, false}, {"CustomerID", Holds::Whole, false},
          {"UsedQuantity", Holds::Any, false}, {"Time", Holds::TimeOfDay, false}},
         [this](const QVariantList& v) {
             // The inventory number is a text column that the export reads as a number.
             Exec("INSERT INTO InventoryHistory (InventoryHistoryID, InventoryNumber, EmployeeID, CustomerID, "
                  "UsedQuantity, \"Time\", \"Date\", Approved, ExportID) VALUES (?, ?, ?, ?, ?, ?, 20040301, 1, 0)",
                  {v[0], v[1].toString(), v[2], v[3], v[4], v[5]});
         }},
        {"GPS Data", true,
         {{"TrackID", Holds::TrackKey, false}, {"Longitude", Holds::Longitude, false},
          {"Latitude", Holds::Latitude, false}, {"Time", Holds::TimeOfDay, false}, {"Speed", Holds::Any, false},
          {"VehicleID", Holds::Whole, false}},
         [this](const QVariantList& v) {
             Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
                  "VALUES (?, 12, ?, 20040301)",
                  {v[0], v[5]});
             Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) "
                  "VALUES (?, ?, ?, 20040301, ?, ?)",
                  {v[0], v[1], v[2], v[3], v[4]});
         }},
        {"Map Locations Data", true,
         {{"LocationNumber", Holds::Key, false}, {"Longitude", Holds::Longitude, true},
          {"Latitude", Holds::Latitude, true}, {"BranchNumber", Holds::Whole, false}},
         [this](const QVariantList& v) {
             Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Longitude, Latitude, BranchNumber) "
                  "VALUES (?, 'Depot', ?, ?, ?)",
                  v);
         }},
        {"Pinpoint Data", false,
         {{"Longitude", Holds::Longitude, true}, {"Latitude", Holds::Latitude, true}},
         [this](const QVariantList& v) {
             Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Longitude, Latitude) "
                  "VALUES (1, 'Depot', ?, ?)",
                  v);
         }},
    };
    const QString out = m_ws.File("numbers.txt");
    SetFileDialogHandler([out](FileDialogKind, const QString&, const QString&, const QString&) { return out; });
    for (const DataType& type : types) {
        for (const NumberCase& c : kCases) {
            SCOPED_TRACE(std::string(type.listText) + ", " + c.text);
            for (const char* table : {"JobTimeRecords", "InventoryHistory", "GPSCoordinates", "EmployeeTrackActivity",
                                      "CommonLocations"})
                Exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
            QVariantList stored;
            QStringList headings, grid, line;
            for (const Column& column : type.columns) {
                const Cell cell = CellOf(column, c);
                stored << cell.stored;
                headings << QStringLiteral("\"%1\"").arg(QLatin1String(column.field));
                grid << cell.text;
                line << (column.quoted ? QStringLiteral("\"%1\"").arg(cell.text) : cell.text);
            }
            type.store(stored);
            gsIniFile = type.fullMode ? "Pomel.ini" : "orvane.ini";
            psArgument = type.fullMode ? "KTL11" : "11";
            const bool gps = QLatin1String(type.listText) == QLatin1String("GPS Data");
            MsgBoxRecorder boxes;
            frmExport w;
            w.SelectDataType(type.listText);
            for (const Column& column : type.columns) Tick(w, column.field);
            const qint64 track = stored[0].toLongLong();
            w.ShowSubjectChooser = [track](frmExport*) { glSubjectTrackID = track; };
            w.cmdAll_Click();
            if (gps) PickDates(w, "03/01/2004", "03/01/2004");
            w.cmdOk_Click();
            auto* records = w.findChild<cSpreadGrid*>("fpRecords");
            ASSERT_EQ(records->MaxRows(), 1) << w.StatusText().toStdString();
            QStringList shown;
            for (int col = 2; col <= records->MaxCols(); ++col) shown << records->Text(col, 1);
            EXPECT_EQ(shown.join(',').toStdString(), grid.join(',').toStdString());

            w.cmdPreviewExport_Click();
            const QStringList expected = {headings.join(','), line.join(',')};
            EXPECT_EQ(w.PreviewLines().join("\n").toStdString(), expected.join("\n").toStdString());
            w.cmdPreviewExport_Click();
            EXPECT_EQ(QString::fromLatin1(ReadBytes(out)).toStdString(),
                      (expected.join("\r\n") + "\r\n").toStdString());
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt.toStdString();
        }
    }
}
