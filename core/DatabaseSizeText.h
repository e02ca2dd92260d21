#pragma once
// The size state of the database file as the main window's status bar shows
// it, and whether it calls for the "Caution" message.
#include <QString>

// Panel text for a file of the given length in bytes (sizes in KB of 1024).
QString DatabaseSizeText(qint64 bytes);
// True from 700000 KB on: the caller shows the caution message.
bool DatabaseSizeNeedsCaution(qint64 bytes);
// The caution message and its title.
QString DatabaseSizeCautionText();
QString DatabaseSizeCautionTitle();
