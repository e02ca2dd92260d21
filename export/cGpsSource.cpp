#include "export/cGpsSource.h"

#include "export/ExportFileFormat.h"
#include "export/PonteraServices.h"

namespace pontera {

namespace {

enum PointColumn { pTrack, pLongitude, pLatitude, pDate, pTime, pSpeed };

enum FieldCode { fNone, fFirstName, fLastName, fUnit, fLicence, fVehicleID, fTrack, fLongitude, fLatitude, fSpeed,
                 fDate, fTime };

int CodeOfField(const QString& name)
{
    static const std::vector<std::pair<QString, int>> codes = {
        {"EmployeeFirstName", fFirstName}, {"Assigned To", fFirstName}, {"EmployeeLastName", fLastName},
        {"Unit Identifier", fUnit},        {"LicenseNumber", fLicence}, {"VehicleID", fVehicleID},
        {"TrackID", fTrack},               {"Longitude", fLongitude},   {"Latitude", fLatitude},
        {"Speed", fSpeed},                 {"Date", fDate},             {"Time", fTime}};
    for (const auto& [field, code] : codes) {
        if (field == name) return code;
    }
    return fNone;
}

// A REAL column as its shortest text, "" for Null.
QString RealText(db::cStatement& st, int column)
{
    return st.ColumnIsNull(column) ? QString() : ShortestNumberText(st.ColumnDouble(column));
}

QString IntegerText(db::cStatement& st, int column)
{
    return st.ColumnIsNull(column) ? QString() : QString::number(st.ColumnInt64(column));
}

const char* kUnassigned = "UnAssigned Individual";

QString PointsWhere()
{
    return QStringLiteral(
        " FROM EmployeeTrackActivity t JOIN GPSCoordinates g ON g.TrackID = t.TrackID"
        " WHERE t.EmployeeNumber = ? AND t.VehicleNumber = ? AND t.TrackingDate >= ? AND t.TrackingDate <= ?"
        " AND IFNULL(g.Longitude, 0) <> -1 AND IFNULL(g.Latitude, 0) <> -1");
}

}  // namespace

QString cGpsSource::CheckSelection(const ExportSelection& selection) const
{
    if (!selection.byDate || selection.start <= 0 || selection.stop <= 0) return QStringLiteral("The period is not set");
    if (selection.subjects.empty()) return QStringLiteral("Could not obtain the track for this employee");
    return QString();
}

cGpsSource::Subject cGpsSource::SubjectOfTrack(qint64 trackID)
{
    Subject subject;
    auto st = m_db.Prepare(QStringLiteral("SELECT EmployeeNumber, VehicleNumber FROM EmployeeTrackActivity WHERE TrackID = ?"));
    if (st && st->Bind(1, trackID) && st->Step()) {
        subject.employee = st->ColumnInt64(0);
        subject.vehicle = st->ColumnInt64(1);
        subject.found = true;
    }
    return subject;
}

bool cGpsSource::Count(const ExportSelection& selection, long& count)
{
    ClearState();
    count = 0;
    auto st = m_db.Prepare(QStringLiteral("SELECT count(*)") + PointsWhere());
    if (!st) {
        SetError(m_db.LastErrorText());
        return false;
    }
    for (const qint64 track : selection.subjects) {
        const Subject subject = SubjectOfTrack(track);
        if (!subject.found) continue;
        st->Reset();
        if (!st->BindAll({subject.employee, subject.vehicle, selection.start, selection.stop}) || !st->Step()) {
            SetError(st->LastErrorText());
            return false;
        }
        count += long(st->ColumnInt64(0));
    }
    st->Reset();
    return true;
}

bool cGpsSource::Start(const ExportSelection& selection, const QStringList& fieldNames)
{
    ClearState();
    m_selection = selection;
    m_fields = fieldNames;
    m_fieldCodes.clear();
    for (const QString& name : fieldNames) m_fieldCodes.push_back(CodeOfField(name));
    m_subject = 0;
    m_lastTrack = -1;
    m_points = m_db.Prepare(QStringLiteral("SELECT g.TrackID, g.Longitude, g.Latitude, g.RCVDate, g.RCVTime, g.Speed")
                            + PointsWhere()
                            + QStringLiteral(" ORDER BY t.TrackingDate, t.TrackID, g.RCVDate, g.RCVTime"));
    if (!m_points) {
        SetError(m_db.LastErrorText());
        return false;
    }
    return OpenSubject(0);
}

bool cGpsSource::OpenSubject(size_t index)
{
    m_subject = index;
    while (m_subject < m_selection.subjects.size()) {
        const Subject subject = SubjectOfTrack(m_selection.subjects[m_subject]);
        if (subject.found) {
            m_points->Reset();
            if (!m_points->BindAll({subject.employee, subject.vehicle, m_selection.start, m_selection.stop})) {
                SetError(m_points->LastErrorText());
                return false;
            }
            return true;
        }
        ++m_subject;
    }
    return true;
}

void cGpsSource::LookUpTrack(qint64 trackID, qint64 employee, qint64 vehicle)
{
    if (trackID == m_lastTrack) return;
    m_lastTrack = trackID;
    m_firstName.clear();
    m_lastName.clear();
    m_unitIdentifier.clear();
    m_licenseNumber.clear();
    m_vehicleID = QString::number(vehicle);

    const bool nameOnly = gsIniFile == kMainProgramIniFile;
    if (employee < 1) {
        m_firstName = QLatin1String(kUnassigned);
    } else if (nameOnly) {
        const QVariant name = m_db.Scalar(QStringLiteral("SELECT Name FROM EmployeeInfo WHERE EmployeeNumber = ?"), {employee});
        if (name.isValid() && !name.isNull()) m_firstName = name.toString();
    } else {
        auto st = m_db.Prepare(QStringLiteral("SELECT FirstName, LastName FROM EmployeeInfo WHERE EmployeeNumber = ?"));
        if (st && st->Bind(1, employee) && st->Step()) {
            m_firstName = ColumnTextOf(*st, 0);
            m_lastName = ColumnTextOf(*st, 1);
        }
        if (m_firstName.isEmpty()) m_firstName = QStringLiteral("Unknown");
        if (m_lastName.isEmpty()) m_lastName = QStringLiteral("Unknown");
    }

    if (vehicle == -99) {
        m_unitIdentifier = QLatin1String(kUnassigned);
    } else if (vehicle > 0) {
        const QVariant id = m_db.Scalar(QStringLiteral("SELECT VehicleIdentifier FROM VehicleInfo WHERE VehicleNumber = ?"), {vehicle});
        if (id.isValid() && !id.isNull()) m_unitIdentifier = id.toString();
    }
    if (IsFullMode()) {
        const QVariant licence = m_db.Scalar(QStringLiteral("SELECT LicenseNumber FROM VehicleInfo WHERE VehicleNumber = ?"), {vehicle});
        m_licenseNumber = !licence.isValid() ? QStringLiteral("Unknown") : licence.toString();
    }
}

bool cGpsSource::Next(QStringList& values)
{
    values.clear();
    if (!m_points) return false;
    while (m_subject < m_selection.subjects.size()) {
        if (m_points->Step()) break;
        if (!m_points->Done()) {
            SetError(m_points->LastErrorText());
            m_points.reset();
            return false;
        }
        if (!OpenSubject(m_subject + 1)) {
            m_points.reset();
            return false;
        }
    }
    if (m_subject >= m_selection.subjects.size()) {
        m_points.reset();
        return false;
    }
    db::cStatement& p = *m_points;
    const qint64 track = p.ColumnInt64(pTrack);
    if (track != m_lastTrack) {
        const Subject subject = SubjectOfTrack(track);
        LookUpTrack(track, subject.employee, subject.vehicle);
    }
    for (const int code : m_fieldCodes) {
        QString value;
        switch (code) {
        case fFirstName: value = m_firstName; break;
        case fLastName: value = m_lastName; break;
        case fUnit: value = m_unitIdentifier; break;
        case fLicence: value = m_licenseNumber; break;
        case fVehicleID: value = m_vehicleID; break;
        case fTrack: value = QString::number(track); break;
        case fLongitude: value = RealText(p, pLongitude); break;
        case fLatitude: value = RealText(p, pLatitude); break;
        case fSpeed: value = RealText(p, pSpeed); break;
        case fDate: value = DateValueText(IntegerText(p, pDate), m_selection.formatDate); break;
        case fTime: value = TimeValueText(IntegerText(p, pTime), m_selection.formatTime); break;
        default: break;
        }
        values << value;
    }
    return true;
}

}  // namespace pontera
