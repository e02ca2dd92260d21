/*
 * Checks a line's values one at a time against the selected location fields and stores each
 * accepted value in the record passed to StartLine. SetSelectedFields sorts the fields into enum
 * order and StartLine rewinds to the first one, so each ValidateValue call takes the next field; a
 * value past the last field returns 15. A refused value goes through Settle, which either returns
 * the stopping code or empties the field and records it as forgiven. Longitude and latitude are
 * treated as a pair: once either is refused, both are stored as 0.
 */
#include "import/cLocationValidator.h"

#include "core/COM_Date.h"
#include "export/ExportFileFormat.h"

#include <algorithm>
#include <cmath>

namespace pontera {

namespace {

// The single table of heading names, built on first use; pinpoint mode changes how FieldOfName
// reads it, not the table itself.
const std::vector<std::pair<LocationField, const char*>>& Names()
{
    static const std::vector<std::pair<LocationField, const char*>> names = {
        {LocationField::LocationName, "LocationName"}, {LocationField::BranchNumber, "BranchNumber"},
        {LocationField::Address1, "Address1"},         {LocationField::Address2, "Address2"},
        {LocationField::City, "City"},                 {LocationField::State, "State"},
        {LocationField::ZipCode, "ZipCode"},           {LocationField::Longitude, "Longitude"},
        {LocationField::Latitude, "Latitude"}};
    return names;
}

}  // namespace

cLocationValidator::cLocationValidator(bool pinpoints, const cReferenceLookups& lookups)
    : m_pinpoints(pinpoints), m_lookups(lookups)
{
}

bool cLocationValidator::FieldOfName(const QString& name, LocationField* field) const
{
    for (const auto& [f, text] : Names()) {
        QString n = QString::fromLatin1(text);
        // In pinpoint mode the name heading is "PinpointName", so a "LocationName" heading finds
        // no field there; BranchNumber is skipped, so its heading is unknown in that mode.
        if (m_pinpoints && f == LocationField::LocationName) n = QStringLiteral("PinpointName");
        if (m_pinpoints && f == LocationField::BranchNumber) continue;
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            *field = f;
            return true;
        }
    }
    return false;
}

void cLocationValidator::SetSelectedFields(const std::vector<LocationField>& fields)
{
    // Values arrive in the grid's order, which is the order of the enum.
    m_selected = fields;
    // Sorting puts Longitude before Latitude, and the coordinate pairing in ValidateField depends
    // on it: m_positionLost, when set during the latitude, can only have come from the longitude.
    std::sort(m_selected.begin(), m_selected.end());
    // Until StartLine rewinds it, every value is past the last field, so ValidateValue refuses it
    // with 15.
    m_next = m_selected.size();
}

void cLocationValidator::SetRequiredFields(const QStringList& requiredUpper)
{
    m_required = requiredUpper;
}

void cLocationValidator::StartLine(LocationImportRecord* row)
{
    m_row = row;
    m_next = 0;
    m_positionLost = false;
    m_longitudeGiven = false;
}

int cLocationValidator::Settle(int code, const QString& field)
{
    // The required names go to SettleFieldError preceded by their count, e.g. {"2", "CITY",
    // "STATE"} for two required fields.
    QStringList list = QStringList{QString::number(m_required.size())} + m_required;
    const int result = SettleFieldError(code, field, &list);
    // A negative answer returns the original code, which stops the scan; otherwise the field is
    // recorded as forgiven and the line goes on.
    if (result < 0) return code;
    m_forgiven = field;
    return 0;
}

namespace {
const QString kNoPosition = QStringLiteral("the record is stored without coordinates");
}

int cLocationValidator::ValidateValue(const QString& value)
{
    // The first field still waiting for its value.
    if (m_next >= m_selected.size() || !m_row) {
        m_report.currentField = ShownValue(value);
        m_report.errorDetail = m_report.currentField;
        return 15;
    }
    m_report.fault = CheckFault::Other;
    // The forgiven field and the note describe only the latest value, so they are cleared before
    // each one.
    m_forgiven.clear();
    m_note.clear();
    const LocationField field = m_selected[m_next++];
    const int code = ValidateField(field, value);
    // A blank value stored empty loses nothing (coordinates decide for
    // themselves); anything else is listed.
    if (field != LocationField::Longitude && field != LocationField::Latitude && value.trimmed().isEmpty())
        m_forgiven.clear();
    return code;
}

int cLocationValidator::ValidateField(LocationField field, const QString& value)
{
    LocationImportRecord& row = *m_row;

    auto text = [&](QString& target, const QString& name, int limit) {
        // The check works on a copy, and the record receives the copy as the check left it; a
        // refused value leaves the field empty.
        QString copy = value;
        const int code = CheckCharacterText(copy, name, limit, m_report);
        if (code == 0) {
            target = copy;
            return 0;
        }
        target.clear();
        return Settle(code, name);
    };

    switch (field) {
    case LocationField::LocationName:
        return m_pinpoints ? text(row.LocationName, QStringLiteral("PinpointName"), 20)
                           : text(row.LocationName, QStringLiteral("LocationName"), 30);
    case LocationField::Address1: return text(row.Address1, QStringLiteral("Address1"), 30);
    case LocationField::Address2: return text(row.Address2, QStringLiteral("Address2"), 30);
    case LocationField::City: return text(row.City, QStringLiteral("City"), 20);
    case LocationField::BranchNumber: {
        QString copy = value;
        int code = CheckNonNegativeNumber(copy, QStringLiteral("BranchNumber"), 6, m_report);
        const double number = ReadNumberText(copy).value_or(0);
        // Values above the largest qint32 cannot fit BranchNumber, so they are refused with code
        // 6.
        if (code == 0 && number > 2147483647.0) code = 6;
        // Zeroed first so that any refusal below leaves no branch number.
        row.BranchNumber = 0;
        if (code != 0) return Settle(code, QStringLiteral("BranchNumber"));
        row.BranchNumber = qint32(CIntRound(number));
        // A well-formed number that names no known branch is refused with 8.
        if (!m_lookups.BranchExists(row.BranchNumber)) {
            row.BranchNumber = 0;
            return Settle(8, QStringLiteral("BranchNumber"));
        }
        return 0;
    }
    case LocationField::State: {
        row.State.clear();
        const int code = CheckStateCode(value, QStringLiteral("State"), 23, m_report);
        if (code != 0) return Settle(code, QStringLiteral("State"));
        if (!m_lookups.StateCodeExists(value)) {
            m_report.errorDetail = ShownValue(value) + QStringLiteral(" - invalid State code");
            return Settle(23, QStringLiteral("State"));
        }
        row.State = value;
        return 0;
    }
    case LocationField::ZipCode: {
        // Cut or padded with spaces to exactly 10 characters before the check: "12345" becomes
        // "12345" plus five blanks, and "12345-67890" becomes "12345-6789".
        QString zip = value.size() >= 10 ? value.left(10) : (value + QString(10, QLatin1Char(' '))).left(10);
        row.ZipCode.clear();
        if (is_ZIP(zip, m_report)) {
            row.ZipCode = zip;
            return 0;
        }
        return Settle(26, QStringLiteral("ZipCode"));
    }
    case LocationField::Longitude:
    case LocationField::Latitude: {
        const bool longitude = field == LocationField::Longitude;
        const double limit = longitude ? 180 : 90;
        const QString name = longitude ? QStringLiteral("Longitude") : QStringLiteral("Latitude");
        double& target = longitude ? row.Longitude : row.Latitude;
        // The longitude's flag decides later whether dropping a good latitude, or losing a good
        // longitude, is worth listing.
        const bool given = !value.trimmed().isEmpty();
        if (longitude) m_longitudeGiven = given;
        const std::optional<double> read = ReadNumberText(value);
        // An accepted coordinate needs no report; the range check writes one
        // for a refused value.
        if (read && *read >= -limit && *read <= limit) {
            // Set only by a refused longitude earlier on this line, because Longitude sorts first.
            if (m_positionLost) {
                // The longitude failed: a latitude alone is no position. It
                // is listed when the longitude's blank was not.
                target = 0;
                if (!m_longitudeGiven) {
                    m_forgiven = name;
                    m_note = kNoPosition;
                }
                return 0;
            }
            target = *read;
            return 0;
        }
        QString copy = value;
        target = 0;
        // Called only for its report; its return is ignored, 9 is settled instead, and the detail
        // is replaced by the expected range.
        CheckNumberRange(copy, name, -limit, limit, m_report);
        m_report.errorDetail = ShownValue(copy) + (longitude ? QStringLiteral(" - expected range -180 to +180")
                                                 : QStringLiteral(" - expected range -90 to +90"));
        const int settled = Settle(9, name);
        // Nonzero means the coordinate could not be forgiven, and the scan stops.
        if (settled != 0) return settled;
        // A blank coordinate is listed only when it costs the other one.
        const bool costsLongitude = !longitude && !m_positionLost && m_longitudeGiven;
        // Longitude "200" with latitude "40": the longitude is listed with the note, and the valid
        // latitude is then zeroed without a listing, since the longitude was given. A refused
        // latitude after an accepted longitude "12" has costsLongitude true and is listed with the
        // note even when blank.
        if (!given && !costsLongitude) m_forgiven.clear();
        else m_note = kNoPosition;
        m_positionLost = true;
        // Both are zeroed even if the longitude was already stored, so a record never keeps a
        // single coordinate.
        row.Longitude = 0;
        row.Latitude = 0;
        return 0;
    }
    }
    // Reached only for a value outside the enum.
    return 0;
}

}  // namespace pontera
