#pragma once
// Names of files given with or without their folder.
#include <QString>

// Name after the last "/" or "\" (the whole text when it holds none).
QString FileNameOf(const QString& path);
// Stem: the name up to and including its first "." (the name and a "."
// when it holds none): "A.FP" and "A.gps" share the stem "A.".
QString FileStemOf(const QString& name);
