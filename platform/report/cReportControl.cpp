/*
 * Collects the members the print flow sets into a Job and a text record; SetAction(1) then copies
 * the Job and runs RunEngine on it on a worker thread. The worker reports through m_error and the
 * atomic m_status, and watches the atomic m_cancel. Status polls m_status, and on the first
 * reading that sees an end it joins the worker and calls OnFinished on the caller's thread. A new
 * job waits for the previous worker before it starts.
 */
#include "platform/report/cReportControl.h"

#include <QRegularExpression>

cReportControl::cReportControl() = default;

cReportControl::~cReportControl()
{
    // Asks a running engine to stop and joins it, since a std::thread still joinable when
    // destroyed ends the program.
    CancelJob();
    Wait();
}

void cReportControl::Record(int member, const QString& text)
{
    Recorded << QString::number(member) + QLatin1Char(' ') + text;
}

void cReportControl::SetReportFileName(const QString& path)
{
    m_job.ReportFileName = path;
    Record(1, QStringLiteral("ReportFileName=") + path);
}

void cReportControl::SetConnect(const QString& connectString)
{
    // Captures the text after PWD= up to the next semicolon, in any case.
    static const QRegularExpression pwd(QStringLiteral("PWD=([^;]*)"), QRegularExpression::CaseInsensitiveOption);
    const auto m = pwd.match(connectString);
    m_job.Password = m.hasMatch() ? m.captured(1) : QString();
    QString shown = connectString;
    // Only the captured password is replaced: ";UID=;PWD=x;" is recorded as "2
    // Connect=;UID=;PWD=***;".
    if (m.hasMatch()) shown.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("***"));
    Record(2, QStringLiteral("Connect=") + shown);
}

void cReportControl::SetDataFiles(int index, const QString& path)
{
    // Only the first data file reaches the job; other indexes are only recorded.
    if (index == 0) m_job.DataFile = path;
    Record(3, QStringLiteral("DataFiles(%1)=").arg(index) + path);
}

void cReportControl::SetDiscardSavedData(bool fresh)
{
    m_job.DiscardSavedData = fresh;
    Record(4, QStringLiteral("DiscardSavedData=") + (fresh ? QStringLiteral("True") : QStringLiteral("False")));
}

void cReportControl::ReplaceSelectionFormula(const QString& formula)
{
    m_job.SelectionFormula = formula;
    Record(5, QStringLiteral("SelectionFormula=") + formula);
}

void cReportControl::SetDestination(int destination)
{
    m_job.Destination = destination;
    Record(6, QStringLiteral("Destination=%1").arg(destination));
}

void cReportControl::SetWindowOption(int option, const QVariant& value)
{
    m_job.WindowOptions[option] = value;
    const QString text = value.typeId() == QMetaType::Bool ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                                                           : value.toString();
    // Options 1 to 4 are recorded as members 7 to 10, after Destination's 6.
    Record(6 + option, QStringLiteral("WindowOption%1=").arg(option) + text);
}

void cReportControl::SetAction(int action)
{
    Record(11, QStringLiteral("Action=%1").arg(action));
    if (action != 1) return;
    // Joins any previous worker first, because assigning a new thread to a still joinable m_worker
    // would end the program.
    Wait();
    m_cancel = false;
    m_error.clear();
    // Rearms the one-time end report in Status for this job.
    m_finishedSeen = false;
    m_status = kRunning;
    // The worker gets its own copy, so members set while it runs do not change this job.
    Job job = m_job;
    m_job.Password.clear();  // only the job holds it, until it has opened the database
    job.Cancel = &m_cancel;
    m_worker = std::thread([this, job = std::move(job)]() mutable {
        QString error = RunEngine ? RunEngine(job) : QStringLiteral("No report engine.");
        job.Password.clear();
        // An engine that returns success after a cancel is still reported as failed.
        if (error.isEmpty() && m_cancel) error = QStringLiteral("The report was cancelled.");
        m_error = error;
        m_status = error.isEmpty() ? kDone : kFailed;
    });
}

int cReportControl::Status()
{
    const int status = m_status;
    // Only the reading that ends the wait is recorded: the flow polls.
    if ((status == kDone || status == kFailed) && !m_finishedSeen) {
        Record(12, QStringLiteral("Status=%1").arg(status));
        m_finishedSeen = true;
        // The worker has already stored its final status, so this join only waits for the lambda
        // to return, and the thread is freed before OnFinished runs.
        Wait();
        // OnFinished receives m_job, whose password was cleared when the job started.
        if (OnFinished) OnFinished(m_job, status == kDone);
    }
    return status;
}

void cReportControl::CancelJob() { m_cancel = true; }

void cReportControl::Wait()
{
    if (m_worker.joinable()) m_worker.join();
}

QString cReportControl::LastError() const
{
    // While a job runs, the previous job's error is not shown.
    return m_status == kRunning ? QString() : m_error;
}
