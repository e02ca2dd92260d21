#pragma once
// The text of a tracker file before it was cleaned. It is kept in a folder of
// its own beside the unprocessed folder (never among the tracker files) and
// named by the file's stem (the name up to its first ".", which setting the
// file aside keeps; a stem too long for the name is shortened, always alike),
// the content hash of the cleaned text, the content hash of the kept text
// itself and the file system (device) and inode of the cleaned file:
// "A.<cleaned>.<kept>.<device>-<inode>". It belongs to that file, holding
// either text, wherever it goes (set aside, resubmitted); two files of one
// stem cleaned into the same text each keep their own text, also on two file
// systems with the same inode numbers. Texts named before (by the inode
// alone, without it, with one hash) are still found.
//
// The kept text is on disk under its name (file and folder synced) before
// the cleaner replaces the file, so a run cut off at any step leaves the
// first text either in the file or kept; a file whose text cannot be kept
// is not cleaned.
//
// A kept text goes only when its own file is known to be gone: when the
// program stores or deletes that file, the text named with the file goes
// with it (not while another name links to the file). A file the program
// moves to another inode (a copy across file systems, Re-Submit) takes its
// text along under its new name before the old name goes. A text whose file
// went any other way (deleted, copied or edited by hand), or lies in a
// folder no run looks at, stays. What a run cut off midway would leave is
// marked first: "<text>.gone" (the text goes once the file the mark points
// to is no longer the file it is named by) and "<text>.wait" (a text made for a cleaning that may
// not have replaced the file yet; it goes when the file still holds that
// text). The marks are settled under a lock on the folder, which cleaning
// holds from keeping a text until the file is replaced.
#include <QString>
#include <QStringList>
#include <functional>

// The unprocessed folder's path followed by ".originals/" ("" while the
// unprocessed folder is not known).
QString OriginalsFolder();

// The stem part under which the texts of files of that stem are kept: the
// stem itself, or for a stem of more than 100 bytes its first characters and
// a hash of the whole stem ("<first characters>~<hash>."). A file set aside
// under a shortened name takes it as its stem, so its texts stay its own.
QString KeptTextStem(const QString& stem);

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

// What tells a file's own kept texts, read before the program moves it.
struct OriginalsOwner {
    QString path;    // absolute
    QString stem;
    QString hash;    // of its content ("" when it cannot be read)
    QString id;      // its device and inode, as texts are named
    QString inode;   // its inode alone, as texts were named before
    bool otherNames = false;  // another name links to the same file
};
OriginalsOwner OwnerOfOriginals(const QString& path);
// The file the owner describes lies at newPath now (moved or copied there by
// the program): its texts are kept under its new name and inode as well.
// The old names go at once when the old file is gone; while it is still
// there they are marked to go with it (the caller deletes it next, or a run
// settles the marks). Returns the texts made under the new name.
QStringList CarryOriginals(const OriginalsOwner& before, const QString& newPath);

// Deletes the file and its own kept texts; false, with both left (errno
// kept), when the file cannot be deleted. beforeRemoving runs once the texts
// are marked to go, right before the file is deleted.
bool RemoveWithOriginal(const QString& path, const std::function<void()>& beforeRemoving = {});
// Run as processing starts: settles what runs cut off midway left (marked
// texts, half-written copies). Texts without a mark stay.
void ForgetOrphanedOriginals();

// Test seam: asked before each way of putting a text into the originals
// folder, "link" (a second name on the same file system) and "write" (a
// copy); false makes that way fail as it does across devices or on a full
// or read-only file system.
extern std::function<bool(const QString& step)> gKeepTextStep;
// Test seam: sees the device and inode number read for a file and may change
// them (stands for files of two file systems with one inode number).
extern std::function<void(const QString& path, quint64* device, quint64* inode)> gFileIdentitySeam;
