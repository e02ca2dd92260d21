#pragma once

#include <QString>

// Line ends of the suite's messages, files and pages.
inline const QString kCRLF = QStringLiteral("\r\n");
inline const QString kCR = QStringLiteral("\r");
