#pragma once
// Windows-1252, the code page spreadsheets read plain text files in. Our own
// table, so the suite does not depend on the platform's codec set.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace cp1252 {

// Bytes of the text, or nullopt when a character has no byte in the code
// page (the caller then chooses another encoding; nothing is dropped).
std::optional<QByteArray> Encode(QStringView text);
// Appends the bytes to out; false (out unchanged) when a character does not fit.
bool AppendEncoded(QStringView text, QByteArray& out);
bool CanEncode(QStringView text);
// Every byte decodes; the five unassigned bytes become the control
// characters of the same number, as Windows decodes them.
QString Decode(const QByteArray& bytes);

}  // namespace cp1252
