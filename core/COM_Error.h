#pragma once
// The rotating error and event log of the program.
#include <QString>

// Writes one entry: a GMT header line, then the message wrapped into
// indented lines. Never fails towards the caller.
void LogError(const QString& message, const QString& unused = QString());

// Name of the running program; its first six characters name the log
// ("orvane" -> "orvane.LOG"). Set once by each program's main().
void SetProgramName(const QString& name);
QString ProgramName();
// Computer name for the log header ("Unknown" when it cannot be read).
QString ComputerName();
// Full path of the current log file (database folder + name; the working
// folder while the database folder is not known).
QString LogFilePath();
// Closes the kept-open log file (tests, and before the log folder changes).
void CloseLogFile();
// Lines the wrapping rule makes of a message (without the eight blanks).
QStringList WrapLogMessage(const QString& message);

constexpr qint64 kLogRotateBytes = 58501;
