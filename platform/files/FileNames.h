#pragma once
// Names of files given with or without their folder.
#include <QString>

// Name after the last "/"; in a path without "/" (written Windows-style)
// after the last "\"; the whole text when it holds neither.
QString FileNameOf(const QString& path);
// Stem: the name up to and including its first "." (the name and a "."
// when it holds none): "A.FP" and "A.gps" share the stem "A.".
QString FileStemOf(const QString& name);
// The longest file name, in bytes, the folder's file system takes (255 when
// it cannot say).
qsizetype LongestFileName(const QString& folder);
// True when the name fits in the folder's file system.
bool FileNameFits(const QString& folder, const QString& name);
