#pragma once
// How a pinpoint row is shown in the record fields and which typed
// characters the fields take: plain functions the window and the tests share.
#include <QString>
#include <QStringList>
#include <QVariant>

// Zip box: five digit places, a dash, four digit places, blank prompt.
inline const QString kZipInputMask = QStringLiteral("99999-9999; ");
inline const QString kEmptyZipText = QStringLiteral("     -    ");

// Degree-minute-second text of a coordinate ("-97°30'0\""); "0" for a Null
// or blank value. Seconds are rounded half to even.
QString CoordinateDmsText(const QVariant& value);

// What the zip box shows for a stored value.
QString PinpointZipText(const QVariant& stored);

// Deviation step of a stored Field2: the position 0-11, or -1 for none (Null,
// empty, out of range). ok is false when the value is not a number at all.
int DeviationPositionOf(const QVariant& field2, bool* ok);

// Index of the entry equal to the stored state (case included); -1 for none.
int StateEntryIndex(const QStringList& entries, const QVariant& stored);

// Answer of the text filter to a typed character code.
enum class KeyFilterAction {
    Accept,
    AcceptSpace,        // accepted; the typed-space flag is set
    DropSilently,       // a space into an empty field
    MoveFocusOn,        // Enter: the focus moves to the next field
    RefuseWithMessage,  // "Please enter character values only!"
};
KeyFilterAction FilterTypedCharacter(int code, bool fieldEmpty);
// A pasted text: taken when every character would be taken typed; Enter,
// Tab and Backspace are keys, not characters of a text.
bool IsPinpointFieldText(const QString& text);
inline const QString kCharacterValuesOnlyText = QStringLiteral("Please enter character values only!");

// Search criteria from the two search texts: a WHERE clause with bound
// parameters matching the beginning of the columns (typed %, _ and \ match
// literally). Empty when both texts are blank after trimming.
struct PinpointSearch {
    QString where;
    QVariantList params;
    bool IsEmpty() const { return where.isEmpty(); }
};
PinpointSearch BuildPinpointSearch(const QString& name, const QString& address1);
// The text as a LIKE prefix pattern with ESCAPE '\'.
QString LikePrefixPattern(const QString& text);

// Parses "path [name]" into the path: the trimmed text before "[" joined
// with the trimmed text after "]". ok is false for a "[" without "]".
QString StripDriveLabel(const QString& text, bool* ok);
