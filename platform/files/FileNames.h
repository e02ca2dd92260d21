#pragma once
// Names of files given with or without their folder.
#include <QString>

// Name after the last "/" or "\" (the whole text when it holds none).
QString FileNameOf(const QString& path);
