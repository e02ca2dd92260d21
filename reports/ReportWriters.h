#pragma once
// The four writers of the GPS report work tables, as prepared statements
// with bound values on the run's connection. Each logs its own failure with
// the report window's texts and answers it; nothing here throws.
#include "reports/ReportRecords.h"

#include <memory>

namespace db { class cDatabase; class cStatement; }

class cReportWriters {
public:
    explicit cReportWriters(db::cDatabase& database);
    ~cReportWriters();
    cReportWriters(const cReportWriters&) = delete;
    cReportWriters& operator=(const cReportWriters&) = delete;

    // Appends the header row. False when written, True after a failure.
    bool WriteReportHeader(const ReportHeaderRecordType& header);
    // Appends one GPSTrackRPT row (ReportRecordNumber numbers the rows in
    // the order they are added). A non-transit row stores timeInterval as
    // its PowerTime; an empty PowerOnOFF is stored as "NA". 0 when written,
    // else the error number (-1 when it has none).
    long WriteCurrentGPSRecord(const GPSReportRecord& row, long timeInterval);
    // Stores the subject's date summary ("Vehicle" or "Employee", exactly),
    // replacing an earlier one of the same run, subject and date. MaxSpeed and
    // MinSpeed receive the run's start and stop time. 0, else the error number.
    long WriteCurrentDateSummaryRecord(const SummaryRecord& summary, const QString& kind,
                                       long reportStartTime, long reportStopTime);
    // Adds the record to the subject's run row ("Employee": the employee
    // table; any other kind: the vehicle table). 0, else the error number.
    long WriteCurrentGPSSummaryRecord(const SummaryRecord& summary, const QString& kind);

    // A GPSDateSummary row of the run.
    struct DateRow {
        long TotalTime = 0, TotalTransitTime = 0, TotalStopTime = 0, Stops = 0, TransitRoutes = 0;
        double Mileage = 0.0;
        long Date = 0, StartTime = 0, StopTime = 0;
    };
    long WriteGPSDateSummary(long reportId, long reportNumber, const DateRow& row, double maxSpeed,
                             long minSpeed);

    // The parameter row of a subject's date in Extra1 (reports 1 and 2), new
    // or rewritten, keyed by the date (UniqueID) and the subject's number
    // (OtherID: the employee, or the vehicle for a report by vehicle), from
    // the subject's statistics of the date: the mean speed, the over-limit
    // minutes and their share of subjectTransitMinutes, the subject's transit
    // time on the date. 0, else the error number.
    long WriteParameterRow(long trackDate, long subject, const SpeedStatistics& speeds, long transitSeconds,
                           long subjectTransitMinutes, const QString& maxSpeedText, const QString& stopInterval);

    // The text of the last failure (logged as it happened).
    const QString& LastErrorText() const { return m_lastError; }

private:
    long Fail(const QString& firstLine, long number, const QString& text);
    QString m_lastError;
    db::cDatabase& m_db;
    std::unique_ptr<db::cStatement> m_header, m_row, m_dateUpdate[2], m_dateInsert[2],
        m_subjectUpdate[2], m_subjectInsert[2], m_gpsDate, m_extraFind, m_extraInsert,
        m_extraUpdate;
};
