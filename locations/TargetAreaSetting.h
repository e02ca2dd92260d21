#pragma once
// The program-wide target-area deviation as the Area Deviation window sets
// it: the step that shows the value in force, and the write of a new step.
#include <QString>

// Position 0-11 of the step whose degrees equal the value exactly; -1 when
// the value is on no step.
int TargetStepForDeviation(double deviation);
// Degrees text of the step whose entry text is given; "0.0007" when the text
// names no step.
QString TargetDegreesForEntry(const QString& entryText);
// Writes the entry's degrees to the settings file and reloads the program's
// settings. Returns "" or the settings file's error text (the value in force
// then stays as it was).
QString StoreTargetDeviation(const QString& entryText);
