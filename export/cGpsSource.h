#pragma once
// GPS points of the chosen subjects within a period. A subject is the
// employee and vehicle pair of one track; its points are those of the
// pair's tracks in the period, in TrackingDate order and within a track in
// the order the unit recorded them (by receive date and time, but for the
// hour the clocks go back, whose two passes the order of recording tells
// apart), without points at -1. Points are handed out as they are read;
// only the points of that hour wait, until their order is known. The
// subject lookups run once per track and set every slot they own (empty
// when nothing is found).
#include "core/RecordingOrder.h"
#include "export/cExportSource.h"

#include <deque>
#include <optional>

namespace pontera {

class cGpsSource : public cExportSource {
public:
    explicit cGpsSource(db::cDatabase& database) : m_db(database) {}
    QString CheckSelection(const ExportSelection& selection) const override;
    bool Count(const ExportSelection& selection, long& count) override;
    bool Start(const ExportSelection& selection, const QStringList& fieldNames) override;
    bool Next(QStringList& values) override;

    // Lookups (also used by the preview).
    struct Subject { qint64 employee = 0; qint64 vehicle = 0; bool found = false; };
    Subject SubjectOfTrack(qint64 trackID);
    bool GivesFileNumbers(size_t index) const override;

    // Points read from the database and not handed out yet.
    size_t PointsHeld() const { return m_ready.size() + (m_pending ? 1 : 0); }

private:
    // One point as read, Null values empty.
    struct PointRow {
        qint64 Track = 0;
        std::optional<double> Longitude, Latitude, Speed;
        std::optional<qint64> Date, Time;
        qint64 Key = 0;  // rowid: the order of storing
        int Count = 0;  // moments of its date and time: 2 in the hour shown twice
        Moment At[2] = {kNoMoment, kNoMoment};
    };
    PointRow RowOf(db::cStatement& st);
    enum class Read { Row, End, Failed };
    // The next point of the subject in hand.
    Read ReadSubjectRow(PointRow& row);
    // The next point in the order recorded; false at the end or on a failure.
    bool NextPoint(PointRow& point);
    // From the first point of a track in the hour shown twice: reads the
    // hour and puts it in the order recorded, ready to hand out.
    void OrderHourShownTwice(PointRow first);
    // Reads the rest of the track into `held`.
    void ReadOnInTrack(std::vector<PointRow>& held);
    bool OpenSubject(size_t index);
    void LookUpTrack(qint64 trackID);
    bool Wants(int fieldCode) const;
    void LookUpNames(qint64 employee);
    // EmployeeNumber or VehicleNumber of a track: 0 without its row, -1 after a failure.
    qint64 TrackNumber(qint64 trackID, const char* column, const QString& failureMessage);
    void ShowNoRecordsToObtain();

    db::cDatabase& m_db;
    ExportSelection m_selection;
    QStringList m_fields;
    std::vector<int> m_fieldCodes;  // field per output column, resolved once per run
    size_t m_subject = 0;
    std::unique_ptr<db::cStatement> m_points;
    bool m_subjectRead = false;  // m_points has no more rows for the subject
    cLocalClock m_clock;
    std::deque<PointRow> m_ready;       // read and ordered, to hand out first
    std::optional<PointRow> m_pending;  // read, not looked at yet
    QString m_readError;  // a failure to read, given once the points before it are out
    qint64 m_lastTrack = -1;
    // Whether the date last read shows an hour twice: only such a date's
    // points need their moments while they are read.
    long m_clockDate = -1;
    bool m_dateRepeats = false;
    // The texts of the track and date last handed out.
    QString m_trackText;
    std::optional<qint64> m_dateValue;
    QString m_dateText;
    QString m_firstName;
    QString m_lastName;
    QString m_unitIdentifier;
    QString m_licenseNumber;
    QString m_vehicleID;
};

}  // namespace pontera
