#pragma once
// The record lookups processing asks while it reads a file. The general
// ones are the core lookups (core/KorvinMapper.h, core/COM_DBValues.h);
// these few presence tests run on the kept statements of the processing
// connection, inside the pass's transaction.
#include <QString>

namespace unitlookup {

// Program name the lookups get: processing runs in the main program.
inline const QString kProgramName = QStringLiteral("ORVANE");

// True when a row has the key; ok=false on a failed query.
bool EmployeeExists(long employee, bool* ok = nullptr);
bool VehicleExists(long vehicle, bool* ok = nullptr);
bool CustomerExists(long customer, bool* ok = nullptr);

}  // namespace unitlookup
