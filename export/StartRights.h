#pragma once
// The start window's rights checks, without the window: which of its two
// buttons may open its window for the current user and mode.
#include <QString>

namespace pontera {

struct RightsAnswer {
    bool allowed = false;
    bool disableButton = false;  // a refusal in full mode disables the button for the run
};

// mode: "EXPORT" or "IMPORT". Shows the refusal itself.
RightsAnswer CheckUserRights(const QString& mode);
// True when CommonLocations holds a row, and also when it cannot be read
// (after "Error opening Pinpoint  data.").
bool CommonLocationsExist();

}  // namespace pontera
