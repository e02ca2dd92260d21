#pragma once
// The row validator of map locations (full mode) and pinpoints: the k-th
// value of a line belongs to the k-th selected field in the grid's order.
// A failing optional field is emptied and the line goes on; a failing
// required field stops the scan with its code.
#include "import/FieldChecks.h"
#include "import/cReferenceLookups.h"

#include <QStringList>
#include <vector>

namespace pontera {

struct LocationImportRecord {
    qint32 CommonLocationNumber = 0;
    QString LocationName;
    qint32 BranchNumber = 0;
    QString Address1;
    QString Address2;
    QString City;
    QString State;
    QString ZipCode;
    double Longitude = 0;
    double Latitude = 0;
};

enum class LocationField { LocationName, BranchNumber, Address1, Address2, City, State, ZipCode, Longitude, Latitude };

class cLocationValidator {
public:
    // pinpoints: main-program mode (the name is "PinpointName", 20
    // characters, and there is no branch number).
    cLocationValidator(bool pinpoints, const cReferenceLookups& lookups);

    // Field of a heading (case-insensitive), if the data type has it.
    bool FieldOfName(const QString& name, LocationField* field) const;
    // The selected fields (the grid's checked rows) and the required ones
    // (upper-case names, as the heading line collected them).
    void SetSelectedFields(const std::vector<LocationField>& fields);
    void SetRequiredFields(const QStringList& requiredUpper);
    // Before each data line: every selected field expects its value.
    void StartLine(LocationImportRecord* row);
    // One value of the line; 0 or the code that stops the scan.
    int ValidateValue(const QString& value);
    const CheckReport& Report() const { return m_report; }
    // The field whose last value was forgiven and is worth listing (a
    // blank value stored empty loses nothing), or "", and what else became
    // of the record.
    const QString& ForgivenField() const { return m_forgiven; }
    const QString& ForgivenNote() const { return m_note; }

private:
    int Settle(int code, const QString& field);
    int ValidateField(LocationField field, const QString& value);
    bool m_pinpoints;
    const cReferenceLookups& m_lookups;
    std::vector<LocationField> m_selected;
    size_t m_next = 0;  // the selected field the next value belongs to
    QStringList m_required;
    LocationImportRecord* m_row = nullptr;
    CheckReport m_report;
    QString m_forgiven;
    QString m_note;
    // A position is both coordinates or none: once one fails its check the
    // record is stored without coordinates.
    bool m_positionLost = false;
    bool m_longitudeGiven = false;  // the line's longitude was not blank
};

}  // namespace pontera
