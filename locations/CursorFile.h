#pragma once
// Reads a cursor file (.cur): the first image, PNG or BMP, and its hot spot.
#include <QCursor>
#include <QString>
#include <optional>

struct CursorFileImage {
    QPixmap Picture;
    int HotX = 0;
    int HotY = 0;
};

std::optional<CursorFileImage> ReadCursorFile(const QString& path);
// The cursor of the file, or nullopt when it cannot be read.
std::optional<QCursor> LoadCursorFromFile(const QString& path);
