#pragma once
// The text of a tracker file before it was cleaned. It is kept in a folder of
// its own beside the unprocessed folder (never among the tracker files) and
// named by the file's stem (the name up to its first ".", which setting the
// file aside keeps) and the content hash of the cleaned text: it belongs to
// that file wherever it goes (set aside, resubmitted) and can never be taken
// for the original of another file of the same name, nor of a file of
// another name cleaned into the same text. It goes when its file is stored
// or deleted.
#include <QString>
#include <functional>

// The unprocessed folder's path followed by ".originals/" ("" while the
// unprocessed folder is not known).
QString OriginalsFolder();

// Runs clean() on the file at path, keeping the text it had before; a file
// cleaned before keeps its first text. Returns what clean() returns.
bool CleanKeepingOriginal(const QString& path, const std::function<bool()>& clean);

// The key of a file's original: its stem and the hash of its content; ""
// when no original is kept at all or the file cannot be read.
QString OriginalKeyOf(const QString& path);
// The same from a file name and a content hash already at hand.
QString OriginalKey(const QString& fileName, const QString& contentHash);
// The kept original of that key; "" when there is none.
QString OriginalPathOf(const QString& key);
// The file of that key was stored or deleted: its original goes.
void ForgetOriginal(const QString& key);
