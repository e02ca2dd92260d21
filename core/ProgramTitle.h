#pragma once

#include <QString>

// The title of the suite's message boxes.
inline const QString kProgramTitle = QStringLiteral("Korvin Tracker Lite");
