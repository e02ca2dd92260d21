#include "core/COM_Date.h"
#include "reports/ReportServices.h"

#include <QStringList>
#include "reports/ReportRunContext.h"
#include "reports/ReportTotals.h"
#include "reports/ReportWriters.h"
#include "reports/cTrackCompiler.h"

namespace {


// A summary record naming the current row's subjects and the run.
SummaryRecord SubjectRecord(const ReportState& st)
{
    SummaryRecord r;
    r.EmployeeNumber = st.CurrentRow.EmployeeNumber;
    r.VehicleNumber = st.CurrentRow.VehicleNumber;
    r.ReportID = st.CurrentReportID;
    r.ReportNumber = st.CurrentReportNumber;
    return r;
}

// A summary writer's failure, logged by the writer: its text for the print's message.
long WriterFailed(ReportRunContext& c, long rc)
{
    c.State.FailureText = c.Writers.LastErrorText();
    return rc;
}

}  // namespace

long WriteReportRow(ReportRunContext& c, const GPSReportRecord& row)
{
    const long rc = c.Writers.WriteCurrentGPSRecord(row, c.State.ReportParameters.TimeInterval);
    if (rc == 0) c.Totals.Add(row);
    return rc;
}

QString JoinedLocationNames(const LocationNameSlots& slotNames)
{
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        const QString name = slotNames[size_t(i)].trimmed();
        if (name.isEmpty()) break;
        names << name;
    }
    return names.join(QStringLiteral(", "));
}

long WriteTrackSummaries(ReportRunContext& c, const SummaryPlan& plan, long trackDate, long employee,
                         long transitSeconds)
{
    ReportState& st = c.State;
    const GPSReportRecord& cur = st.CurrentRow;
    st.NewTrackFlag = true;

    // Date summary of the track's subject and first date.
    const bool employeeDate = plan.EmployeeDate;
    const RowTotals* day = !plan.DateSummary ? nullptr
                           : employeeDate    ? c.Totals.EmployeeDate(employee, trackDate)
                                             : c.Totals.VehicleDate(cur.VehicleNumber, trackDate);
    const QString dateText = ConvertField2StandardDate(QString::number(trackDate));
    if (plan.DateSummary)
        c.Progress.SetTrackStatus(true, QStringLiteral(" Processing Daily Summary Information : ") + dateText, kTrackStatusYellow);
    if (day) {
        SummaryRecord& d = st.DateSummaryRecord;
        d = SubjectRecord(st);
        FillTotals(d, *day, plan.StopAsClock);
        d.Date = QString::number(trackDate);
        const long rc = c.Writers.WriteCurrentDateSummaryRecord(
            d, employeeDate ? QStringLiteral("Employee") : QStringLiteral("Vehicle"),
            st.ReportParameters.StartTime, st.ReportParameters.StopTime);
        if (rc != 0) return WriterFailed(c, rc);
    }
    c.Progress.SetTrackStatus(false, QString(), kTrackStatusYellow);

    // Parameter row of the track's subject and first date: it is printed
    // under the subject's date, so it holds what the subject's tracks of the
    // date so far add up to (an employee who drives two vans has two tracks
    // on the date), and no other subject's.
    if (plan.ParameterRow) {
        const long subject = plan.ParameterRowPerVehicle ? cur.VehicleNumber : employee;
        DateSpeeds& date = c.Totals.SpeedsOf(subject, trackDate);
        date.Add(st.Speeds, transitSeconds);
        const RowTotals* rows = plan.ParameterRowPerVehicle ? c.Totals.VehicleDate(subject, trackDate)
                                                            : c.Totals.EmployeeDate(subject, trackDate);
        const long subjectTransit = rows ? rows->TransitMinutes : 0;
        const long rc = c.Writers.WriteParameterRow(
            trackDate, subject, date.Speeds, date.TransitSeconds, subjectTransit, st.MaxSpeedText,
            cTrackCompiler::StopIntervalText(st.ReportParameters.TimeInterval));
        if (rc != 0) return WriterFailed(c, rc);
    }

    // Subject summary: the subject's run totals, each row counted once; the
    // writer adds, so it gets what this track added.
    if (!plan.SubjectSummary) return 0;
    const bool employeeSubject = plan.EmployeeSubject;
    const RowTotals* all = employeeSubject ? c.Totals.Employee(cur.EmployeeNumber)
                                           : c.Totals.Vehicle(cur.VehicleNumber);
    c.Progress.SetTrackStatus(true, QStringLiteral(" Processing Individual Summary Information "), kTrackStatusYellow);
    if (all) {
        SummaryRecord& given = employeeSubject ? c.Totals.GivenToEmployee(cur.EmployeeNumber)
                                               : c.Totals.GivenToVehicle(cur.VehicleNumber);
        SummaryRecord now;
        FillTotals(now, *all, false);
        SummaryRecord& s = st.SubjectSummaryRecord;
        s = SubjectRecord(st);
        SubtractTotals(s, now, given);
        s.Date = cur.DateOfTracking;
        const long rc = c.Writers.WriteCurrentGPSSummaryRecord(
            s, employeeSubject ? QStringLiteral("Employee") : QStringLiteral("Vehicle"));
        if (rc != 0) return WriterFailed(c, rc);
        given = now;
    }
    return 0;
}
