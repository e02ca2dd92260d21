#pragma once
// Making a file and its name survive a power cut: the file's bytes synced,
// the rename done, and the folder holding the new name synced. Used where a
// file is reported as done (backups) or where a source is deleted once its
// copy is safe (downloads).
#include <QString>
#include <functional>

namespace filesync {

// fsync of the file's bytes; false (errno kept) when it cannot be opened or synced.
bool SyncFile(const QString& path);
// fsync of the folder, so the names in it (new, renamed, removed) are on disk.
bool SyncFolder(const QString& folder);
// rename(2): replaces an existing target on the same file system.
bool Rename(const QString& from, const QString& to);
// The folder part of a path ("." when it has none).
QString FolderOf(const QString& path);
// Copies from into the new file to (which must not exist): every byte
// written, the file synced, read back and compared with the source, and the
// folder holding the new name synced. On any failure the partial file is
// removed, false is returned and error (when given) says why.
bool CopyFile(const QString& from, const QString& to, QString* error = nullptr);
// Makes the folder and any missing folder above it, and syncs the parent of
// each one made, so the new names survive a power cut. False when a folder
// cannot be made (unsynced left empty) or a parent cannot be synced
// (unsynced names it, errno kept).
bool MakeFolders(const QString& folder, QString* unsynced = nullptr);

// rename without ever replacing a file of the target's name: false with
// errno EEXIST when there is one (also where the file system cannot say so
// in one step, checked just before).
bool RenameNoReplace(const QString& from, const QString& to);

// Copies source to a new file target (never over an existing one) and makes
// it durable: written into a work file of this call's own in the target's
// folder (unnamed where the file system allows, else a short name of its
// own), synced, linked under the target's name, the folder synced. A target
// another call takes meanwhile is a failure (EEXIST), never overwritten, and
// a work file is only ever removed by the call that made it or, once that
// call is gone (cut off), by a later copy into the folder. 0, or the
// system's error number (error, when given, holds its text); a failed copy
// leaves nothing behind.
int CopyWhole(const QString& source, const QString& target, QString* error = nullptr);

// Moves source to target (never over an existing file) without ever leaving
// it in neither place: a rename, or across file systems a durable copy
// (CopyWhole) and only then the source deleted; beforeSourceGoes (when
// given) runs between the two. Both folders are synced, so the move
// outlasts a power cut. 0, or the system's error number.
int MoveWhole(const QString& source, const QString& target, QString* error = nullptr,
              const std::function<void()>& beforeSourceGoes = {});

// Test seam: sees every step above in the order made ("sync-file",
// "rename", "link", "sync-folder"), with the path (for a rename or a link,
// the target; for an unnamed work file, the target it is written for).
extern std::function<void(const QString& step, const QString& path)> gStepObserver;
// Test seam: asked before each way CopyWhole may take, "unnamed" (a work
// file without a name) and "link" (a second name on the work file); false
// makes that way fail as on a file system without it.
extern std::function<bool(const QString& way)> gCopyWayAllowed;

}  // namespace filesync
