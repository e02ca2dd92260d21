#pragma once
// What the export window shows when a data type's rows cannot be read: each
// data type and step has its own message box and status text.
#include "export/ExportFields.h"

#include <QString>

namespace pontera {

enum class ExportStep { Probe, Count, Preview, Retrieve };

struct ExportFailureText {
    QString message;       // "" when the step shows no message box
    QString status;        // status panel text
    bool keepsStatus = false;  // the status panel is left as it was
};

// index: the record being read (0 while counting); several: more than one
// GPS subject; description: the database's own text, which the probes add.
ExportFailureText FailureTextOf(ExportDataType type, ExportStep step, bool byDate, long index, bool several,
                                const QString& description);

// The GPS lookups of a track's subject.
inline const QString kCannotReadVehicle = QStringLiteral("Cannot read Vehicle record");
inline const QString kCannotReadEmployee = QStringLiteral("Cannot read Employee record");
// Map locations: an empty table at the scan.
inline const QString kNoRecordsFound = QStringLiteral("No records found.");
// A chosen GPS subject whose pair has no track at all.
QString NoRecordsToObtainText(const QString& firstName, const QString& lastName);

}  // namespace pontera
