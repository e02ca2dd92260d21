#pragma once
// GPS points of the chosen subjects within a period. A subject is the
// employee and vehicle pair of one track; its points are those of the
// pair's tracks in the period, in TrackingDate order and then by receive
// date and time, without points at -1. The subject lookups run once per
// track and set every slot they own (empty when nothing is found).
#include "export/cExportSource.h"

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
    qint64 m_lastTrack = -1;
    QString m_firstName;
    QString m_lastName;
    QString m_unitIdentifier;
    QString m_licenseNumber;
    QString m_vehicleID;
};

}  // namespace pontera
