#pragma once
// The report control: the print flow sets its members in a fixed order and
// starts its job with the action; the job runs on a worker with its own
// read-only connection, and the status tells when it has ended.
// Every member set is recorded (tests); the connect string's password opens
// the database and is never kept in the record.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>

class cReportControl {
public:
    // Job status values.
    static constexpr int kIdle = 0;
    static constexpr int kRunning = 1;
    static constexpr int kDone = 3;
    static constexpr int kFailed = 5;

    // What a job is given: the members as set, the password taken from the
    // connect string, and a flag it watches to stop early.
    struct Job {
        QString ReportFileName;
        QString DataFile;
        QString Password;
        bool DiscardSavedData = false;
        QString SelectionFormula;
        int Destination = 0;                 // 0 screen, 1 printer
        std::map<int, QVariant> WindowOptions;
        const std::atomic<bool>* Cancel = nullptr;
    };
    // The engine: runs on the worker; an empty error means success.
    using Engine = std::function<QString(const Job& job)>;

    cReportControl();
    ~cReportControl();
    cReportControl(const cReportControl&) = delete;
    cReportControl& operator=(const cReportControl&) = delete;

    void SetReportFileName(const QString& path);          // 1
    void SetConnect(const QString& connectString);        // 2 ";UID=;PWD=...;"
    void SetDataFiles(int index, const QString& path);    // 3
    void SetDiscardSavedData(bool fresh);                 // 4 engine switch
    void ReplaceSelectionFormula(const QString& formula); // 5
    void SetDestination(int destination);                 // 6
    void SetWindowOption(int option, const QVariant& value);  // 7-10
    void SetAction(int action);                           // 11: 1 starts the job
    int Status();                                         // 12

    // Asks a running job to stop (it then ends as failed).
    void CancelJob();
    // Waits for the worker (tests, shutdown).
    void Wait();

    QString LastError() const;
    // "1 ReportFileName=...", "2 Connect=;UID=;PWD=***;" and so on, in order.
    QStringList Recorded;

    Engine RunEngine;
    // Called on the caller's thread when Status() first sees the job ended
    // (the preview shows here for the screen destination).
    std::function<void(const Job& job, bool ok)> OnFinished;

private:
    void Record(int member, const QString& text);
    Job m_job;
    std::thread m_worker;
    std::atomic<int> m_status{kIdle};
    std::atomic<bool> m_cancel{false};
    bool m_finishedSeen = true;
    QString m_error;
};
