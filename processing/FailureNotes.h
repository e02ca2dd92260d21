#pragma once
// Failure notes of tracker files that failed processing (table Extra2:
// OtherID = file name, Extra1 = note text).
#include <QString>

// Replaces the notes of the file with this one. 0, or 62 after an error.
long SaveFailureNote(const QString& noteText, const QString& fileName);
// Removes the notes of the file: the whole name, and every note whose name
// up to its first dot equals the file's (A.gps, A.FP and A.GPS go together).
// False when the database refused.
bool DeleteFailedFileEntries(const QString& fileName);
