/*
 * Reads the GPS points of the chosen tracks' employee and vehicle pairs over a date period and
 * hands each point out as a row of field texts. Start prepares one points statement, and
 * OpenSubject rebinds it for each subject in turn. Next pulls points through NextPoint, which
 * reads them with ReadSubjectRow and RowOf. A point in a repeated hour goes through
 * OrderHourShownTwice, which holds the rest of that hour, orders it by moments and queues it in
 * m_ready. The names, unit, licence and vehicle texts are looked up once per track and kept in
 * member slots between calls; Start must run before Next.
 */
#include "export/cGpsSource.h"

#include "core/CivilDays.h"
#include "export/ExportFailureTexts.h"
#include "export/ExportFileFormat.h"
#include "export/PonteraServices.h"
#include "export/RepeatedHourMoments.h"

#include <algorithm>

namespace pontera {

namespace {

// Column positions of the points statement prepared in Start; they must follow its SELECT list
// order, since RowOf reads columns by these values.
enum PointColumn { pTrack, pLongitude, pLatitude, pDate, pTime, pSpeed, pKey };

enum FieldCode { fNone, fFirstName, fLastName, fUnit, fLicence, fVehicleID, fTrack, fLongitude, fLatitude, fSpeed,
                 fDate, fTime };

// Finds a field's code by a linear scan over the fixed pairs. Both "EmployeeFirstName" and
// "Assigned To" give fFirstName, and any unlisted name gives fNone, whose column Next leaves
// empty.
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

// A REAL value as its shortest text, "" for Null.
QString RealText(const std::optional<double>& value)
{
    return value ? ExportNumberText(*value) : QString();
}

QString IntegerText(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QString();
}

const char* kUnassigned = "UnAssigned Individual";

// Count and Start share this clause, so the count matches the points read. It binds four values in
// order: employee, vehicle, start, stop, with TrackingDate inclusive at both ends. A Null
// coordinate counts as 0 and is kept; only a -1 coordinate drops the point.
QString PointsWhere()
{
    return QStringLiteral(
        " FROM EmployeeTrackActivity t JOIN GPSCoordinates g ON g.TrackID = t.TrackID"
        " WHERE t.EmployeeNumber = ? AND t.VehicleNumber = ? AND t.TrackingDate >= ? AND t.TrackingDate <= ?"
        " AND IFNULL(g.Longitude, 0) <> -1 AND IFNULL(g.Latitude, 0) <> -1");
}

}  // namespace

// An empty text means the selection can be exported. Both a date period with positive ends and at
// least one track are required.
QString cGpsSource::CheckSelection(const ExportSelection& selection) const
{
    if (!selection.byDate || selection.start <= 0 || selection.stop <= 0) return QStringLiteral("The period is not set");
    if (selection.subjects.empty()) return QStringLiteral("Could not obtain the track for this employee");
    return QString();
}

// found stays false, with both numbers 0, when the statement can't be prepared or bound or the
// track has no row.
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
    // One statement is reset and rebound for each subject. A subject whose track is gone adds
    // nothing and is not reported here, unlike in OpenSubject. Two tracks of the same pair each
    // add the pair's points, as reading opens both of them too.
    for (const qint64 track : selection.subjects) {
        const Subject subject = SubjectOfTrack(track);
        if (!subject.found) continue;
        st->Reset();
        if (!st->BindAll({subject.employee, subject.vehicle, selection.start, selection.stop}) || !st->Step()) {
            SetError(st->LastErrorText());
            return false;
        }
        count += long(st->ColumnInt64(0));
        // Cancellation is checked once per subject, after its count is added, and the statement is
        // reset before leaving.
        if (Cancelled && Cancelled()) {
            st->Reset();
            m_cancelled = true;
            return false;
        }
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
    for (QString* slot : {&m_firstName, &m_lastName, &m_unitIdentifier, &m_licenseNumber, &m_vehicleID}) slot->clear();
    m_clock = cLocalClock();
    m_clockDate = -1;
    m_trackText.clear();
    m_dateValue.reset();
    m_dateText.clear();
    m_ready.clear();
    m_pending.reset();
    m_readError.clear();
    // The ORDER BY keeps each track's points together, which the holding in OrderHourShownTwice
    // and ReadOnInTrack relies on.
    m_points = m_db.Prepare(QStringLiteral("SELECT g.TrackID, g.Longitude, g.Latitude, g.RCVDate, g.RCVTime, g.Speed,"
                                           " g.rowid")
                            + PointsWhere()
                            + QStringLiteral(" ORDER BY t.TrackingDate, t.TrackID, g.RCVDate, g.RCVTime"));
    if (!m_points) {
        SetError(m_db.LastErrorText());
        return false;
    }
    return OpenSubject(0);
}

// Binds the first subject at or after index whose track still has its row; a missing one is
// reported only when several subjects were chosen. Returning true with m_subject past the last
// subject means nothing is left, which ReadSubjectRow reads as the end.
bool cGpsSource::OpenSubject(size_t index)
{
    m_subject = index;
    while (m_subject < m_selection.subjects.size()) {
        const Subject subject = SubjectOfTrack(m_selection.subjects[m_subject]);
        if (subject.found) {
            m_points->Reset();
            m_subjectRead = false;
            if (!m_points->BindAll({subject.employee, subject.vehicle, m_selection.start, m_selection.stop})) {
                SetError(m_points->LastErrorText());
                return false;
            }
            return true;
        }
        if (m_selection.severalSubjects) ShowNoRecordsToObtain();
        ++m_subject;
    }
    return true;
}

void cGpsSource::ShowNoRecordsToObtain()
{
    // The subject's track is gone, so its employee number reads as 0.
    QString first;
    QString last;
    // In main-program mode the name is fixed. Otherwise employee 0's names are looked up, and each
    // name that is empty or not found reads "Unknown".
    if (gsIniFile == kMainProgramIniFile) {
        first = QStringLiteral("Unassigned Individual");
    } else {
        QVariantList row;
        if (LookUpRow(m_db, QStringLiteral("SELECT FirstName, LastName FROM EmployeeInfo WHERE EmployeeNumber = 0"), {},
                      row, kCannotReadEmployee)
            == LookupResult::Found) {
            first = row.at(0).toString();
            last = row.at(1).toString();
        }
        if (first.isEmpty()) first = QStringLiteral("Unknown");
        if (last.isEmpty()) last = QStringLiteral("Unknown");
    }
    ShowExportMessage(0, NoRecordsToObtainText(first, last));
}

// The column name is pasted into the statement text; LookUpTrack passes only EmployeeNumber or
// VehicleNumber.
qint64 cGpsSource::TrackNumber(qint64 trackID, const char* column, const QString& failureMessage)
{
    QVariantList row;
    switch (LookUpRow(m_db, QStringLiteral("SELECT ") + QLatin1String(column)
                                + QStringLiteral(" FROM EmployeeTrackActivity WHERE TrackID = ?"),
                      {trackID}, row, failureMessage)) {
    case LookupResult::Found: return row.at(0).toLongLong();
    case LookupResult::Missing: return 0;
    case LookupResult::Failed: break;
    }
    return -1;
}

bool cGpsSource::Wants(int code) const
{
    // A linear scan over the resolved codes, so it costs one pass per call.
    return std::find(m_fieldCodes.begin(), m_fieldCodes.end(), code) != m_fieldCodes.end();
}

void cGpsSource::LookUpNames(qint64 employee)
{
    QVariantList row;
    // Any number below 1 gives the unassigned text, so this also covers the 0 of a missing track
    // row and the -1 of a failed read.
    if (employee < 1) {
        m_firstName = QLatin1String(kUnassigned);
        m_lastName.clear();
    } else if (gsIniFile == kMainProgramIniFile) {
        const LookupResult found = LookUpRow(m_db, QStringLiteral("SELECT Name FROM EmployeeInfo WHERE EmployeeNumber = ?"),
                                             {employee}, row, kCannotReadEmployee);
        if (found != LookupResult::Failed) {
            m_firstName = found == LookupResult::Found ? row.at(0).toString() : QString();
            m_lastName.clear();
        }
    } else {
        const LookupResult found = LookUpRow(
            m_db, QStringLiteral("SELECT FirstName, LastName FROM EmployeeInfo WHERE EmployeeNumber = ?"), {employee},
            row, kCannotReadEmployee);
        if (found != LookupResult::Failed) {
            m_firstName = found == LookupResult::Found ? row.at(0).toString() : QString();
            m_lastName = found == LookupResult::Found ? row.at(1).toString() : QString();
            if (m_firstName.isEmpty()) m_firstName = QStringLiteral("Unknown");
            if (m_lastName.isEmpty()) m_lastName = QStringLiteral("Unknown");
        }
    }
}

void cGpsSource::LookUpTrack(qint64 trackID)
{
    // Start sets m_lastTrack to -1, so the first point's track is always looked up; later points
    // of the same track reuse the slots.
    if (trackID == m_lastTrack) return;
    m_lastTrack = trackID;
    // Only the lookups of the ticked fields run. Each that fails has shown
    // its message and leaves its slot as it was.
    const bool names = Wants(fFirstName) || Wants(fLastName);
    const bool vehicleNeeded = Wants(fUnit) || Wants(fLicence) || Wants(fVehicleID);
    // A number that no ticked field needs stays 0 and costs no query.
    const qint64 employee = names ? TrackNumber(trackID, "EmployeeNumber", kCannotReadEmployee) : 0;
    const qint64 vehicle = vehicleNeeded ? TrackNumber(trackID, "VehicleNumber", kCannotReadVehicle) : 0;
    // Takes the number as read: "0" without a track row and "-1" after a failed read.
    m_vehicleID = QString::number(vehicle);
    QVariantList row;
    if (names) LookUpNames(employee);

    if (!Wants(fUnit)) {
        // not ticked
    } else if (vehicle == -99) {
        m_unitIdentifier = QLatin1String(kUnassigned);
    } else if (vehicle > 0) {
        const LookupResult found = LookUpRow(
            m_db, QStringLiteral("SELECT VehicleIdentifier FROM VehicleInfo WHERE VehicleNumber = ?"), {vehicle}, row,
            kCannotReadVehicle);
        if (found != LookupResult::Failed) m_unitIdentifier = found == LookupResult::Found ? row.at(0).toString() : QString();
    } else if (vehicle == 0) {
        m_unitIdentifier.clear();
    }
    // The licence is read only in full mode, with whatever vehicle number was found. A missing row
    // gives "Unknown", and a failure empties the slot.
    if (IsFullMode() && Wants(fLicence)) {
        switch (LookUpRow(m_db, QStringLiteral("SELECT LicenseNumber FROM VehicleInfo WHERE VehicleNumber = ?"), {vehicle},
                          row, kCannotReadVehicle)) {
        case LookupResult::Found: m_licenseNumber = row.at(0).toString(); break;
        case LookupResult::Missing: m_licenseNumber = QStringLiteral("Unknown"); break;
        case LookupResult::Failed: m_licenseNumber.clear(); break;
        }
    }
}

bool cGpsSource::GivesFileNumbers(size_t index) const
{
    // Longitude, latitude and speed are handed out as ExportNumberText
    // writes them.
    if (index >= m_fieldCodes.size()) return false;
    const int code = m_fieldCodes[index];
    return code == fLongitude || code == fLatitude || code == fSpeed;
}

// Null values become empty optionals, but a Null date or time counts as 0 when the moments are
// worked out.
cGpsSource::PointRow cGpsSource::RowOf(db::cStatement& st)
{
    PointRow r;
    r.Track = st.ColumnInt64(pTrack);
    auto real = [&](int c) { return st.ColumnIsNull(c) ? std::nullopt : std::optional<double>(st.ColumnDouble(c)); };
    auto integer = [&](int c) { return st.ColumnIsNull(c) ? std::nullopt : std::optional<qint64>(st.ColumnInt64(c)); };
    r.Longitude = real(pLongitude);
    r.Latitude = real(pLatitude);
    r.Speed = real(pSpeed);
    r.Date = integer(pDate);
    r.Time = integer(pTime);
    r.Key = st.ColumnInt64(pKey);
    const long date = long(r.Date.value_or(0));
    const long time = long(r.Time.value_or(0));
    // RepeatedRuns runs only when the date differs from the row before. A track's many points on
    // one date therefore ask once.
    if (date != m_clockDate) {
        m_clockDate = date;
        m_dateRepeats = m_clock.RepeatedRuns(date) > 0;
    }
    // A date without an hour shown twice: each clock time is one moment,
    // worked out only if the point is held with such an hour's points.
    if (m_dateRepeats) r.Count = m_clock.MomentsOf(date, time, r.At);
    else r.Count = IsCivilDate(date) && IsClockTime(time) ? 1 : 0;
    return r;
}

cGpsSource::Read cGpsSource::ReadSubjectRow(PointRow& row)
{
    // A point stashed by ReadOnInTrack or OrderHourShownTwice comes back first, even after a
    // stored failure.
    if (m_pending) {
        row = std::move(*m_pending);
        m_pending.reset();
        return Read::Row;
    }
    // A stored failure stops all further reading until NextPoint reports it.
    if (!m_readError.isEmpty()) return Read::Failed;
    if (!m_points || m_subjectRead || m_subject >= m_selection.subjects.size()) return Read::End;
    if (m_points->Step()) {
        row = RowOf(*m_points);
        return Read::Row;
    }
    // Step returning false without Done is a failure. The text is kept and the statement dropped,
    // so every later call ends the read.
    if (!m_points->Done()) {
        m_readError = m_points->LastErrorText();
        m_points.reset();
        return Read::Failed;
    }
    m_subjectRead = true;
    return Read::End;
}

bool cGpsSource::NextPoint(PointRow& point)
{
    // Points already ordered leave first, one per call, before anything new is read.
    if (!m_ready.empty()) {
        point = std::move(m_ready.front());
        m_ready.pop_front();
        return true;
    }
    PointRow r;
    for (;;) {
        const Read read = ReadSubjectRow(r);
        if (read == Read::Row) break;
        if (read == Read::Failed) {
            // The points read before the failure are out; the failure comes
            // with the next.
            SetError(m_readError);
            m_readError.clear();
            return false;
        }
        // The subject's last track is out before the next subject opens.
        if (!m_points || m_subject >= m_selection.subjects.size() || !OpenSubject(m_subject + 1)
            || m_subject >= m_selection.subjects.size()) {
            m_points.reset();
            return false;
        }
    }
    // Count 2 marks the repeated hour: that hour, and possibly the rest of the track, is read and
    // ordered first. m_ready then holds at least this point.
    if (r.Count == 2) {
        OrderHourShownTwice(std::move(r));
        point = std::move(m_ready.front());
        m_ready.pop_front();
        return true;
    }
    // Points before the hour shown twice, and those of a track without
    // one, go out as read: their moments run with their clock times.
    point = std::move(r);
    return true;
}

// Stops at the first point of another track, which is stashed in m_pending, or when the subject
// ends or fails. A failure stays in m_readError for NextPoint to report.
void cGpsSource::ReadOnInTrack(std::vector<PointRow>& held)
{
    const qint64 track = held.front().Track;
    PointRow r;
    while (ReadSubjectRow(r) == Read::Row) {
        if (r.Track != track) {
            m_pending = std::move(r);
            return;
        }
        held.push_back(std::move(r));
    }
}

void cGpsSource::OrderHourShownTwice(PointRow first)
{
    std::vector<PointRow> held;
    held.push_back(std::move(first));
    const qint64 track = held.front().Track;
    const long date = long(held.front().Date.value_or(0));
    // The rest of the hour, to the first point after it.
    bool ended = false;
    // Points with no moment are held too. The loop stops after the first point with one moment,
    // which is also held.
    for (;;) {
        PointRow r;
        if (ReadSubjectRow(r) != Read::Row) {
            ended = true;
            break;
        }
        if (r.Track != track) {
            m_pending = std::move(r);
            ended = true;
            break;
        }
        const bool after = r.Count == 1;
        held.push_back(std::move(r));
        if (after) break;
    }
    // Another such hour in the track would weigh on this one's order.
    if (!ended && MayHoldAnotherHourShownTwice(m_db, track, date, m_clock)) ReadOnInTrack(held);

    std::vector<HeldTime> times;
    for (PointRow& p : held) {
        const long pointDate = long(p.Date.value_or(0));
        const long pointTime = long(p.Time.value_or(0));
        // Points read on a date without a repeated hour have no moments yet; they get them here so
        // all held points can be ordered together.
        if (p.Count == 1 && p.At[0] == kNoMoment) m_clock.MomentsOf(pointDate, pointTime, p.At);
        // Each held point becomes a HeldTime with no download yet; LookUpDownloads fills those in.
        times.push_back({{pointDate, pointTime, p.Key, kNoDownload}, p.Count, {p.At[0], p.At[1]}});
    }
    // Only now are downloads read: those of the points held, and those of
    // the track's points that went out before them.
    QString error;
    std::set<qint64> before;
    // If LookUpDownloads fails, every moment stays kNoMoment and the points keep their read order.
    std::vector<Moment> moments(times.size(), kNoMoment);
    if (LookUpDownloads(m_db, track, times, before, error))
        moments = RepeatedHourMoments(m_db, track, m_clock, before, times, error);
    if (!error.isEmpty()) {
        // The points in hand go out first, in the order found; the failure
        // comes with the next, and nothing is read after it.
        if (m_readError.isEmpty()) m_readError = error;
        m_points.reset();
        m_pending.reset();
    }
    // In the order of the moments; a point without one stays behind the
    // point read before it.
    ApplyOrder(held, OrderOfMoments(moments));
    for (PointRow& p : held) m_ready.push_back(std::move(p));
}

bool cGpsSource::Next(QStringList& values)
{
    values.clear();
    PointRow p;
    if (!NextPoint(p)) return false;
    const qint64 track = p.Track;
    // This test must come before LookUpTrack, which moves m_lastTrack to this track.
    if (track != m_lastTrack) m_trackText = QString::number(track);
    LookUpTrack(track);
    for (const int code : m_fieldCodes) {
        QString value;
        switch (code) {
        case fFirstName: value = m_firstName; break;
        case fLastName: value = m_lastName; break;
        case fUnit: value = m_unitIdentifier; break;
        case fLicence: value = m_licenseNumber; break;
        case fVehicleID: value = m_vehicleID; break;
        case fTrack: value = m_trackText; break;
        case fLongitude: value = RealText(p.Longitude); break;
        case fLatitude: value = RealText(p.Latitude); break;
        case fSpeed: value = RealText(p.Speed); break;
        case fDate:
            // The date text is formatted once per run of equal dates; for example, three points on
            // one date format it once. Start leaves m_dateText null, so the first point always
            // formats it.
            if (p.Date != m_dateValue || m_dateText.isNull()) {
                m_dateValue = p.Date;
                m_dateText = DateValueText(IntegerText(p.Date), m_selection.formatDate);
            }
            value = m_dateText;
            break;
        // The time text is formatted again for every point.
        case fTime: value = TimeValueText(IntegerText(p.Time), m_selection.formatTime); break;
        // fNone still adds an empty value, so the row has exactly one value per field.
        default: break;
        }
        values << value;
    }
    return true;
}

}  // namespace pontera
