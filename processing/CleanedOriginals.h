#pragma once
// The text of a tracker file before it was cleaned. It is kept in a folder of
// its own beside the unprocessed folder (never among the tracker files) and
// named by the file's stem (the name up to its first ".", which setting the
// file aside keeps), the content hash of the cleaned text and the content
// hash of the kept text itself: "A.<cleaned>.<kept>". It belongs to that
// file wherever it goes (set aside, resubmitted); two files of one stem
// cleaned into the same text each keep their own text.
//
// The kept text is on disk under its name (file and folder synced) before
// the cleaner replaces the file, so a run cut off at any step leaves the
// first text either in the file or kept; a file whose text cannot be kept
// is not cleaned. A kept text goes when its file is stored or deleted and
// no other file of its stem in the processing or unprocessed folder holds
// the text it was kept for.
#include <QString>
#include <QStringList>
#include <functional>

// The unprocessed folder's path followed by ".originals/" ("" while the
// unprocessed folder is not known).
QString OriginalsFolder();

// What a cleaner calls once its cleaned copy is written, before the copy
// replaces the file: false leaves the file as it is.
using BeforeReplaceStep = std::function<bool(const QString& cleanedCopy)>;

// Runs clean(step) on the file at path, where clean calls step before it
// replaces the file. The text the file had is kept first; a file cleaned
// before keeps its first text. When that text cannot be kept the step says
// no (logged) and clean() must leave the file alone. Returns what clean()
// returns.
bool CleanKeepingOriginal(const QString& path, const std::function<bool(const BeforeReplaceStep& step)>& clean);

// The key of a file's kept text: its stem and the hash of its content; ""
// when no text is kept at all or the file cannot be read.
QString OriginalKeyOf(const QString& path);
// The same from a file name and a content hash already at hand.
QString OriginalKey(const QString& fileName, const QString& contentHash);
// The kept texts of the file of that key (one, unless two files of its stem
// were cleaned into the same text); none when there is none.
QStringList OriginalsOf(const QString& key);
// The file of that key was stored or deleted: its kept texts go, unless
// another file of its stem still holds the same text.
void ForgetOriginal(const QString& key);
// Deletes the file, then forgets its kept texts; false, with both left,
// when the file cannot be deleted.
bool RemoveWithOriginal(const QString& path);

// Test seam: asked before each way of putting a text into the originals
// folder, "link" (a second name on the same file system) and "write" (a
// copy); false makes that way fail as it does across devices or on a full
// or read-only file system.
extern std::function<bool(const QString& step)> gKeepTextStep;
