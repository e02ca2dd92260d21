#pragma once
// Hands the processing loop a tracker file one line at a time.
//
// InitializeTheFile copies the file to a work copy of its own in the work
// folder (the database folder), "WORK-<process>-<host>-<unique>.TXT",
// counts its non-empty lines, notes vehicle-monitor records, checks the field count of every timed record and builds the table
// of days the file covers. SingleLine then returns the lines of the work
// copy one by one and deletes the copy at the end or after an abort; the
// copy also goes with the object, and copies left by killed runs go with the
// next InitializeTheFile.
//
// SingleLine's list: element 0 is the number of fields and elements 1..n
// are fields 0..n-1 of the record; "0" alone is the end of the file; "Skip
// Line" alone is an empty line. The file is read as Latin-1 text, so every
// byte comes back as the character of the same code.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class cFileScan {
public:
    // Text of element 0 for an empty line (compare without regard to case).
    static inline const QString kSkipLine = QStringLiteral("Skip Line");
    // Text of element 0 at the end of the scan.
    static inline const QString kEndOfFile = QStringLiteral("0");
    // Work copies are named prefix + process id + "-" + host + "-" + unique
    // part + suffix.
    static inline const QString kWorkFilePrefix = QStringLiteral("WORK-");
    static inline const QString kWorkFileSuffix = QStringLiteral(".TXT");
    // This machine's name as it stands in a work copy's name.
    static QString HostTag();

    // Receives ScanError: error number, description; setting ignoreError
    // keeps SingleLine from ending the scan after a failure.
    using ScanErrorHandler =
        std::function<void(long number, const QString& description, bool& ignoreError)>;

    cFileScan();
    ~cFileScan();
    cFileScan(const cFileScan&) = delete;
    cFileScan& operator=(const cFileScan&) = delete;

    // Number of non-empty lines seen by InitializeTheFile.
    qint32 LineCount = 0;
    // Text after the first character of the last "}" or "?" line.
    QString UnitIdText;
    // When true, the next SingleLine ends the scan and removes the work copy.
    bool AbortScan = false;
    // True when a line begins "[".
    bool HasEvmRecords = false;
    // Rows of the day table.
    int DayCount = 0;
    // False once a timed record had the wrong field count or a date or time
    // of the wrong length. Informational: the file still goes on.
    bool FileIsValid = true;
    // Called after every few megabytes InitializeTheFile copies or reads, so
    // the window that started the scan stays live through a large file.
    std::function<void()> ServeEvents;

    // Copies source to a new work copy in the work folder and reads it through.
    // False after a failure (the error is recorded and ScanError raised).
    bool InitializeTheFile(const QString& source, const QString& workFolder);
    // Fills fields with the next line (see above).
    void SingleLine(QStringList& fields);
    // Closes the work copy when it is open and marks the scan finished.
    void CloseTheFile();

    // Day table rows 1..DayCount: the date text, first and last time seen
    // on that date in file order; "0" outside the table.
    QString DayValue(int i) const;
    QString DayTimeStart(int i) const;
    QString DayTimeEnd(int i) const;

    void SetScanErrorHandler(ScanErrorHandler handler);
    // The last recorded error: the step begun last, or a line-check error.
    long LastErrorNumber() const { return m_errorNumber; }
    QString LastErrorText() const { return m_errorText; }
    // True after a failure in InitializeTheFile or SingleLine: an end of the
    // scan that follows is an abort, not the end of the file.
    bool ScanFailed() const { return m_failed; }
    // Full path of the work copy (empty before InitializeTheFile).
    QString WorkPath() const { return m_workPath; }

private:
    qint64 m_unserved = 0;
    struct DayRow {
        QByteArray date;
        QByteArray firstTime;
        QByteArray lastTime;
    };

    void RecordError(long number, const QString& text);
    bool RaiseScanError();
    void CheckLine(QByteArrayView line);
    void AddToDayTable(QByteArrayView date, QByteArrayView time);
    void ResetDayTable();
    void CloseWorkCopy();
    void RemoveWorkCopy();
    bool MakeWorkCopy(const QString& source, const QString& folder);
    void CountServed(qint64 bytes);
    bool RemoveAbandonedWorkCopies(const QString& folder);
    static bool ProcessIsAlive(qint64 pid);
    void EndScan(QStringList& fields);

    QString m_workPath;
    std::unique_ptr<QFile> m_work;
    bool m_open = false;
    bool m_finished = false;
    bool m_failed = false;
    QByteArray m_line;

    std::vector<DayRow> m_days;
    QHash<QByteArray, int> m_dayIndex;
    int m_lastDayRow = -1;

    long m_errorNumber = 0;
    QString m_errorText;
    ScanErrorHandler m_onScanError;
};
