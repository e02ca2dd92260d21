#pragma once
// The text of a tracker file before it was cleaned. It is kept in a folder of
// its own beside the unprocessed folder (never among the tracker files) and
// named by the file's stem (the name up to its first ".", which setting the
// file aside keeps; a stem too long for the name is shortened, always alike),
// the content hash of the cleaned text, the content hash of the kept text
// itself and the inode of the cleaned file: "A.<cleaned>.<kept>.<inode>". It
// belongs to that file wherever it goes (set aside, resubmitted); two files
// of one stem cleaned into the same text each keep their own text.
//
// The kept text is on disk under its name (file and folder synced) before
// the cleaner replaces the file, so a run cut off at any step leaves the
// first text either in the file or kept; a file whose text cannot be kept
// is not cleaned. A kept text goes when no file in the processing or
// unprocessed folder owns it any more: when its file is stored or deleted,
// and at the start of a run for what a run cut off left.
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
// The texts kept for the cleaned text of that key: one for each file of its
// stem cleaned into that text; none when there is none.
QStringList OriginalsOf(const QString& key);
// The file of that key was stored or deleted: the kept texts of its stem
// that no waiting file owns go (its own among them).
void ForgetOriginal(const QString& key);
// The same for every kept text: run as processing starts, it deletes what a
// run cut off between deleting a file and its text left. folder: where the
// run takes its files, when that is neither the processing nor the
// unprocessed folder.
void ForgetOrphanedOriginals(const QString& folder = QString());
// Deletes the file, then forgets its kept texts; false, with both left,
// when the file cannot be deleted.
bool RemoveWithOriginal(const QString& path);

// Test seam: asked before each way of putting a text into the originals
// folder, "link" (a second name on the same file system) and "write" (a
// copy); false makes that way fail as it does across devices or on a full
// or read-only file system.
extern std::function<bool(const QString& step)> gKeepTextStep;
