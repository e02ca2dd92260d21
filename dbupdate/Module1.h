#pragma once
// Start of the database update tool: the command line names the database
// file (first comma-separated field); the tool opens it with the database
// password and brings its catalogue rows up to date. Failures of the start
// show a message box (core/MessageBox.h) titled "Function Main" or
// "Function VerifyCommandLine"; so does a database that takes no writes
// (locked or read-only), which otherwise would fail only inside an update.
#include <QString>

namespace dbupdate {

// Exit statuses of Main.
constexpr int kExitOk = 0;            // done, or nothing to do (empty command line)
constexpr int kExitOpenFailed = 1;    // the database could not be opened or closed
constexpr int kExitUpdateFailed = 2;  // a catalogue update failed (and was rolled back)

// First comma-separated field of the command line, unchanged; "" when the
// command line is empty.
QString VerifyCommandLine(const QString& commandLine);

// True when the last piece of the path (split at "\" and at "/"), in upper
// case, is "QLEN.MDB".
bool IsQlenDatabase(const QString& path);

// The database password: setting PRIMARY/DBPassword of the settings file,
// the shipped default when the key is missing.
QString DatabasePassword();

// Runs the tool on a command line (the text after the program name).
int Main(const QString& commandLine, const QString& password);

}  // namespace dbupdate
