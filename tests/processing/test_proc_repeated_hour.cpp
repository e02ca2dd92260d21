// The night the clocks go back: the unit records GMT, the tables hold local
// times, and the hour before the change is shown twice. An entry, point or
// reading of that hour can be alike in every value to one of the other
// pass (a van parked through the change), so none of them is taken for a
// copy of one on file; copies known by their record still add nothing.
#include "processing/ProcessedFiles.h"
#include "test_proc_fixture.h"

#include <QDateTime>
#include <QTimeZone>
#include <ostream>

namespace proctest {
namespace {

// A zone on the night its clocks went back in 2008, and the GMT moment its
// hour shown twice began (01:00 local, daylight time).
struct ClocksBackNight {
    const char* name;
    const char* zone;
    QDateTime repeatedHourUtc;
    long localDate;
};

const ClocksBackNight kBackNights[] = {
    // 02:00 EDT back to 01:00 EST: 01:00 to 01:59 local is 05:00 to 06:59 GMT.
    {"NewYork", "America/New_York", QDateTime(QDate(2008, 11, 2), QTime(5, 0), QTimeZone::utc()), 20081102},
    // 02:00 BST back to 01:00 GMT: 01:00 to 01:59 local is 00:00 to 01:59 GMT.
    {"London", "Europe/London", QDateTime(QDate(2008, 10, 26), QTime(0, 0), QTimeZone::utc()), 20081026},
};

void PrintTo(const ClocksBackNight& night, std::ostream* os) { *os << night.name; }

QByteArray UnitStamp(const QDateTime& utc, const char* format)
{
    return utc.toString(QLatin1String(format)).toLatin1();
}

// A record line with the unit's GMT time and date filled in.
QByteArray AtMoment(QByteArray line, const QDateTime& utc)
{
    return line.replace("TTTTTT", UnitStamp(utc, "hhmmss")).replace("DDDDDD", UnitStamp(utc, "ddMMyy")) + "\r\n";
}

// A point of the van, parked where it stood all night.
QByteArray ParkedPoint(const QDateTime& utc)
{
    return AtMoment("$,TTTTTT,4807.0381,N,01131.0000,E,0,DDDDDD", utc);
}

// Entries keyed in at the unit and a monitor reading, one a second from utc.
QByteArray KeyedEntries(const QDateTime& utc)
{
    return AtMoment("!TIN:12,345,TTTTTT,DDDDDD", utc) + AtMoment("!ODO:54321,12,345,TTTTTT,DDDDDD", utc.addSecs(1))
           + AtMoment("!INV:12,345,678,5,TTTTTT,DDDDDD", utc.addSecs(2))
           + AtMoment("!MRK:12,9,TTTTTT,4807.0381,N,01131.0000,W,x,DDDDDD", utc.addSecs(3))
           + AtMoment("[,1,4,3,Y,$,TTTTTT,4807.0381,N,01131.0000,W,0,DDDDDD", utc.addSecs(4));
}

// One pass through the hour, from its 01:30:00 local: two points, and
// (unless pointsAlone) the entries and the reading between them.
QByteArray PassThroughTheHour(const ClocksBackNight& night, int pass, bool pointsAlone = false)
{
    const QDateTime at = night.repeatedHourUtc.addSecs(1800 + 3600 * (pass - 1));
    return ParkedPoint(at) + (pointsAlone ? QByteArray() : KeyedEntries(at.addSecs(1))) + ParkedPoint(at.addSecs(10));
}

// The header of a download made at the local time given.
QByteArray DownloadHeader(const ClocksBackNight& night, const char* time)
{
    return "*E12\r\n*V7\r\n*D" + QByteArray::number(qlonglong(night.localDate)) + "\r\n*T" + time
           + "\r\n}3.0\r\n@KT100\r\n";
}

// Two files of one unit processed one after the other: what the second
// adds, and what both leave on file.
enum class SecondFile {
    SecondPassInALaterDownload,   // the first holds the first pass, the second the second
    SecondPassPointsAlone,        // the same, the second without entries
    SameDownloadUnderAnotherName, // both passes, given twice
    CutOffCopyAfterTheLonger,     // both passes; then a cut-off copy of the first, on record
    CopyFirstThenTheLonger,       // the first pass (a cut-off copy); then the transfer of both
};

struct HourCase {
    const char* name;
    SecondFile kind;
    bool secondStoredBefore;      // the second adds nothing
    qlonglong downloads;
    qlonglong secondPassEntries;  // 1: the second pass brought its entries and reading; 0: its points alone
};

const HourCase kHourCases[] = {
    {"SecondPassInALaterDownload", SecondFile::SecondPassInALaterDownload, false, 2, 1},
    {"SecondPassPointsAlone", SecondFile::SecondPassPointsAlone, false, 2, 0},
    {"SameDownloadUnderAnotherName", SecondFile::SameDownloadUnderAnotherName, true, 1, 1},
    {"CutOffCopyAfterTheLonger", SecondFile::CutOffCopyAfterTheLonger, true, 1, 1},
    {"CopyFirstThenTheLonger", SecondFile::CopyFirstThenTheLonger, false, 2, 1},
};

void PrintTo(const HourCase& c, std::ostream* os) { *os << c.name; }

class RepeatedHour : public ProcFixture,
                     public ::testing::WithParamInterface<std::tuple<ClocksBackNight, HourCase>> {
protected:
    void SetUp() override
    {
        ProcFixture::SetUp();
        SetLocalTimeZone(QTimeZone(std::get<0>(GetParam()).zone));
    }

    // Rows of the table at the local date and a time of the pass's entries
    // (01:30:00 to 01:30:10, shown by both passes).
    qlonglong AtPassTimes(const char* table, const char* date, const char* time)
    {
        return Count(QLatin1String(table), QStringLiteral("%1 = %2 AND %3 BETWEEN 13000 AND 13010")
                                               .arg(QLatin1String(date))
                                               .arg(std::get<0>(GetParam()).localDate)
                                               .arg(QLatin1String(time)));
    }
};

// Both passes through the hour are stored once each, whichever files bring
// them; the second file adds nothing only when it is a copy on record.
TEST_P(RepeatedHour, EachPassIsStoredOnce)
{
    const ClocksBackNight& night = std::get<0>(GetParam());
    const HourCase& c = std::get<1>(GetParam());
    const QByteArray first = PassThroughTheHour(night, 1);
    const QByteArray both = first + PassThroughTheHour(night, 2);
    QByteArray a, b;
    switch (c.kind) {
    case SecondFile::SecondPassInALaterDownload:
        a = DownloadHeader(night, "014500") + first;
        b = DownloadHeader(night, "015000") + PassThroughTheHour(night, 2);
        break;
    case SecondFile::SecondPassPointsAlone:
        a = DownloadHeader(night, "014500") + first;
        b = DownloadHeader(night, "015000") + PassThroughTheHour(night, 2, true);
        break;
    case SecondFile::SameDownloadUnderAnotherName:
        a = b = DownloadHeader(night, "015000") + both;
        break;
    case SecondFile::CutOffCopyAfterTheLonger: {
        a = DownloadHeader(night, "015000") + both;
        b = DownloadHeader(night, "014500") + first;
        // The cut-off download recorded its copy before it handed it on.
        QFile copy(gsProcessPath + QStringLiteral("B.FP"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        ASSERT_EQ(copy.write(b), b.size());
        copy.close();
        ASSERT_TRUE(RecordDownloadCopy(copy.fileName(), QStringLiteral("KT100")));
        break;
    }
    case SecondFile::CopyFirstThenTheLonger:
        a = DownloadHeader(night, "014500") + first;
        b = DownloadHeader(night, "015000") + both;
        break;
    }
    ASSERT_EQ(Process(QStringLiteral("A.FP"), a), 0);
    ASSERT_FALSE(LastFileWasStoredBefore());
    EXPECT_EQ(Process(QStringLiteral("B.FP"), b), 0);
    EXPECT_FALSE(InProc(QStringLiteral("B.FP")));
    EXPECT_EQ(LastFileWasStoredBefore(), c.secondStoredBefore);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), c.downloads);
    EXPECT_EQ(AtPassTimes("GPSCoordinates", "RCVDate", "RCVTime"), 4);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 4);
    EXPECT_EQ(AtPassTimes("JobTimeRecords", "Date", "Time"), 2 + 2 * c.secondPassEntries);
    EXPECT_EQ(Count(QStringLiteral("JobTimeRecords"), QStringLiteral("IsTimeInRecord = 1")), 1 + c.secondPassEntries);
    EXPECT_EQ(Count(QStringLiteral("JobTimeRecords"), QStringLiteral("OdometerReading = 54321")),
              1 + c.secondPassEntries);
    EXPECT_EQ(AtPassTimes("InventoryUpdates", "Date", "Time"), 1 + c.secondPassEntries);
    EXPECT_EQ(AtPassTimes("FieldMarkedLocations", "Date", "Time"), 1 + c.secondPassEntries);
    EXPECT_EQ(AtPassTimes("EVMData", "RCVDate", "RCVTime"), 1 + c.secondPassEntries);
    EXPECT_EQ(Count(QStringLiteral("JobTimeUnIssued")), 0);
}

std::string NameOfHourCase(const ::testing::TestParamInfo<std::tuple<ClocksBackNight, HourCase>>& info)
{
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(ClocksBack, RepeatedHour,
                         ::testing::Combine(::testing::ValuesIn(kBackNights), ::testing::ValuesIn(kHourCases)),
                         NameOfHourCase);

class RepeatedHourEdges : public ProcFixture, public ::testing::WithParamInterface<ClocksBackNight> {
protected:
    void SetUp() override
    {
        ProcFixture::SetUp();
        SetLocalTimeZone(QTimeZone(GetParam().zone));
    }
};

// A copy made by hand (no record names it) of entries at the edges of the
// hour: those up to 00:59:59 and from 02:00:00 local name one moment each
// and are taken for the entries on file; those from 01:00:00 and up to
// 01:59:59 may be of either pass and are stored again. The copy then adds
// rows, under a download of its own.
TEST_P(RepeatedHourEdges, OnlyEntriesInsideTheHourAreStoredAgain)
{
    const ClocksBackNight& night = GetParam();
    const QDateTime start = night.repeatedHourUtc;
    // A point at the edge, and entries in the four seconds before or after it.
    const struct {
        QDateTime utc;
        long localTime;
        bool entriesBefore;
        qlonglong rows;
    } edges[] = {
        {start.addSecs(-1), 5959, true, 1},
        {start, 10000, false, 2},
        {start.addSecs(2 * 3600 - 1), 15959, true, 2},
        {start.addSecs(2 * 3600), 20000, false, 1},
    };
    QByteArray file = "*E12\r\n*V7\r\n}2.9\r\n";
    for (const auto& e : edges)
        file += e.entriesBefore ? KeyedEntries(e.utc.addSecs(-4)) + ParkedPoint(e.utc)
                                : ParkedPoint(e.utc) + KeyedEntries(e.utc);
    ASSERT_EQ(Process(QStringLiteral("A.FP"), file), 0);
    EXPECT_EQ(Process(QStringLiteral("B.FP"), file), 0);
    EXPECT_FALSE(LastFileWasStoredBefore());
    for (const auto& e : edges) {
        SCOPED_TRACE(e.localTime);
        const long from = e.entriesBefore ? e.localTime - 4 : e.localTime;
        const auto at = [&](const char* date, const char* time) {
            return QStringLiteral("%1 = %2 AND %3 BETWEEN %4 AND %5")
                .arg(QLatin1String(date))
                .arg(night.localDate)
                .arg(QLatin1String(time))
                .arg(from)
                .arg(from + 4);
        };
        EXPECT_EQ(Count(QStringLiteral("GPSCoordinates"), at("RCVDate", "RCVTime")), e.rows);
        EXPECT_EQ(Count(QStringLiteral("JobTimeRecords"), at("Date", "Time")), 2 * e.rows);
        EXPECT_EQ(Count(QStringLiteral("InventoryUpdates"), at("Date", "Time")), e.rows);
        EXPECT_EQ(Count(QStringLiteral("FieldMarkedLocations"), at("Date", "Time")), e.rows);
        EXPECT_EQ(Count(QStringLiteral("EVMData"), at("RCVDate", "RCVTime")), e.rows);
    }
}

INSTANTIATE_TEST_SUITE_P(ClocksBack, RepeatedHourEdges, ::testing::ValuesIn(kBackNights),
                         [](const ::testing::TestParamInfo<ClocksBackNight>& info) { return info.param.name; });

}  // namespace
}  // namespace proctest
