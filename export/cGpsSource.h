#pragma once
// GPS points of the chosen subjects within a period. A subject is the
// employee and vehicle pair of one track; its points are those of the
// pair's tracks in the period, in TrackingDate order and within a track in
// the order the unit recorded them (by receive date and time, but for the
// hour the clocks go back, whose two passes the order of storing tells
// apart), without points at -1. The subject lookups run once per track and
// set every slot they own (empty when nothing is found).
#include "export/cExportSource.h"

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

private:
    // One point as read, Null values empty.
    struct PointRow {
        qint64 Track = 0;
        std::optional<double> Longitude, Latitude, Speed;
        std::optional<qint64> Date, Time;
        qint64 Key = 0;  // rowid: the order of storing
    };
    static PointRow RowOf(db::cStatement& st);
    // Reads the next track's points into m_rows in the order recorded;
    // false at the end or on a failure.
    bool ReadTrack();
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
    std::vector<PointRow> m_rows;  // the track in hand
    size_t m_row = 0;              // its next point
    std::optional<PointRow> m_pending;  // the next track's first point, read already
    QString m_readError;  // a failure to read, given once the points before it are out
    qint64 m_lastTrack = -1;
    QString m_firstName;
    QString m_lastName;
    QString m_unitIdentifier;
    QString m_licenseNumber;
    QString m_vehicleID;
};

}  // namespace pontera
