/*
 * Reads a Windows cursor file and turns its first image into a QCursor. ReadCursorFile checks the
 * header, takes the hot spot, size and offset from the first directory entry, decodes that image
 * as PNG or BMP, and rejects a hot spot outside it. LoadCursorFromFile only wraps the result.
 */
#include "locations/CursorFile.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

std::optional<CursorFileImage> ReadCursorFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = file.readAll();
    // Header: reserved, type 2 (cursor), count; then 16-byte entries.
    if (data.size() < 22) return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    if (qFromLittleEndian<quint16>(bytes) != 0 || qFromLittleEndian<quint16>(bytes + 2) != 2 ||
        qFromLittleEndian<quint16>(bytes + 4) < 1)
        return std::nullopt;
    // The first directory entry starts right after the 6-byte header; any later entries are
    // ignored.
    const uchar* entry = bytes + 6;
    CursorFileImage out;
    out.HotX = qFromLittleEndian<quint16>(entry + 4);
    out.HotY = qFromLittleEndian<quint16>(entry + 6);
    const quint32 size = qFromLittleEndian<quint32>(entry + 8);
    const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
    // The offset is tested first, so the subtraction cannot wrap and the image range always lies
    // inside the data.
    if (offset > quint32(data.size()) || size > quint32(data.size()) - offset) return std::nullopt;
    const QByteArray image = data.mid(qsizetype(offset), qsizetype(size));
    QImage picture;
    // Data starting with the PNG signature is decoded as PNG; anything else is decoded as BMP.
    if (!picture.loadFromData(image, image.startsWith("\x89PNG") ? "PNG" : "BMP")) return std::nullopt;
    out.Picture = QPixmap::fromImage(picture);
    if (out.HotX >= picture.width() || out.HotY >= picture.height()) return std::nullopt;
    return out;
}

std::optional<QCursor> LoadCursorFromFile(const QString& path)
{
    const std::optional<CursorFileImage> image = ReadCursorFile(path);
    if (!image) return std::nullopt;
    return QCursor(image->Picture, image->HotX, image->HotY);
}
