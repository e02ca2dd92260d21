#pragma once
// The logic of the subject chooser and the export calendar, without windows.
#include "platform/db/cDatabase.h"

#include <QString>
#include <array>
#include <set>
#include <vector>

namespace pontera {

struct SubjectLine {
    QString text;
    qint32 trackID = 0;
};

// Lines of the subject chooser: "All Subjects" first, then one line per
// employee and vehicle pair with the TrackID of its earliest track; or the
// single message line. Shows the 2500-track message itself.
std::vector<SubjectLine> FillSubjectList(db::cDatabase& database, bool mainProgramNames);

// OK of the chooser with the checked line: sets glSubjectTrackIDs and
// glSubjectTrackID. False (after "Please Make a Selection") when not
// exactly one line is checked.
bool ApplySubjectChoice(const std::vector<SubjectLine>& lines, const std::vector<int>& checkedLines);

// Captions of the 42 day buttons of a month, Sunday first: 0 = no day.
std::array<int, 42> LayoutMonth(int year, int month);
// YYYYMMDD of a month/day/year text, with two-digit years windowed to
// 1951..2050 as the calendar does (2051 -> 1951).
QString BuildFieldDate(const QString& monthDayYear);
QString BuildMonthStartFieldDate(const QString& monthDayYear);

// Shown in main-program mode when a chosen subject's track has no row.
inline const QString kNonCriticalError =
    QStringLiteral("A non-critical error has occurred.\rAdvise technical support as soon as possible.");

// Days (1..31) of the month of monthStart (YYYYMMDD) that hold data of the
// data type ("JobTimeRecords", "Inventory", "GPSCoordinates").
std::set<int> DaysWithData(db::cDatabase& database, const QString& tableName, const QString& monthStart,
                           qint32 exportID, const std::vector<qint32>& subjectTrackIDs);

}  // namespace pontera
