#pragma once
// The database size state shown in the main window status bar's third
// panel (at start-up and after maintenance).
#include <QString>

struct DatabaseSizeState {
    QString Text;
    bool Caution = false;  // 700,000 KB or more: the "Caution" box follows
};

// From the file length in bytes; thousands grouped with "," whatever the
// locale ("Database Size - 500,000 KB ").
DatabaseSizeState DatabaseSizeText(qint64 bytes);

inline const QString kDatabaseCautionText = QStringLiteral(
    "Your Database is reaching the maximum size limit. Maintenance is necessary to continue adding records.");
