/*
 * Wraps SQLite's default file layer in a copy that passes every call through to it and notes, by
 * base name and in order, each file write and sync in a list guarded by a mutex. Install copies
 * the default layer, replaces its open, delete, access and full-path entries, and registers the
 * copy as the new default. Remove unregisters it only while a static slot names this object as the
 * one installed. Open puts a File record in front of the real file in the block the engine hands
 * over, so each file method finds both the real file and the recorder from the handle alone.
 * SyncedBefore then reads the list to check ordering.
 */
#pragma once
// A pass-through of SQLite's default file layer that writes down, in order,
// which files the engine writes and syncs ("write track.db-wal", "sync
// track.db-wal"). Connections opened while it is installed go through it;
// tests add their own steps (a deletion) to the same list.
#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class SyncRecorder {
public:
    SyncRecorder() = default;
    // Unregistering here keeps the engine from holding a default layer whose pAppData and table
    // live in a dead object.
    ~SyncRecorder() { Remove(); }
    // Copying is forbidden: once registered, the engine holds &m_vfs, and pAppData points at this
    // object, so a copy would still lead back to the original.
    SyncRecorder(const SyncRecorder&) = delete;
    SyncRecorder& operator=(const SyncRecorder&) = delete;

    void Install()
    {
        sqlite3_initialize();
        m_real = sqlite3_vfs_find(nullptr);
        // Starting from a copy of the default means the entries not replaced below stay the
        // default's own functions.
        m_vfs = *m_real;
        m_vfs.zName = "syncrecorder";
        // Each file block holds our File record followed by the real layer's file object, so the
        // engine must allocate both together; for example, an 80-byte File and a real size of 120
        // give 200.
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_real->szOsFile;
        // The static callbacks get the recorder back from here through Self.
        m_vfs.pAppData = this;
        m_vfs.pNext = nullptr;
        m_vfs.xOpen = &Open;
        // Delete, access and full-path are forwarded with the real layer's pointer in place of our
        // copy; nothing is recorded for them.
        m_vfs.xDelete = [](sqlite3_vfs* v, const char* name, int dirSync) {
            SyncRecorder* self = Self(v);
            return self->m_real->xDelete(self->m_real, name, dirSync);
        };
        m_vfs.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            SyncRecorder* self = Self(v);
            return self->m_real->xAccess(self->m_real, name, flags, out);
        };
        m_vfs.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
            SyncRecorder* self = Self(v);
            return self->m_real->xFullPathname(self->m_real, name, n, out);
        };
        // The 1 makes the copy the default, so connections opened without naming a layer go
        // through it.
        sqlite3_vfs_register(&m_vfs, 1);
        Current() = this;
    }

    void Remove()
    {
        // A second call, such as the destructor after an explicit Remove, or a call on a recorder
        // that is not installed, does nothing.
        if (Current() != this)
            return;
        sqlite3_vfs_unregister(&m_vfs);
        Current() = nullptr;
    }

    void Note(const std::string& event)
    {
        // Connections on other threads may write and sync at the same time, so every access to the
        // list takes the lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Runs of one write make the list hard to read: one line per run.
        if (!m_events.empty() && m_events.back() == event && event.rfind("write ", 0) == 0)
            return;
        // For example, three writes of track.db-wal followed by a sync leave "write track.db-wal",
        // "sync track.db-wal"; syncs and interleaved writes to two files are all kept.
        m_events.push_back(event);
    }

    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy taken under the lock, so callers can read it without holding the mutex.
        return m_events;
    }

    // Whether the last write of file before the first mark event is followed
    // by a sync of it, before that mark.
    bool SyncedBefore(const std::string& file, const std::string& mark)
    {
        const std::vector<std::string> events = Events();
        long lastWrite = -1;
        long lastSync = -1;
        // Example: with "write a", "sync a", "write a", "delete" and mark "delete", the last write
        // is at 2 and the last sync at 1, so the result is false. When the file was never written,
        // or the mark never appears, the result is also false.
        for (long i = 0; i < static_cast<long>(events.size()); ++i) {
            if (events[i] == mark)
                return lastWrite >= 0 && lastSync > lastWrite;
            if (events[i] == "write " + file)
                lastWrite = i;
            if (events[i] == "sync " + file)
                lastSync = i;
        }
        return false;
    }

private:
    // base must come first so the engine's sqlite3_file pointer can be treated as a File. The
    // method table is stored in each file because it is filled from that real file's own table.
    struct File {
        sqlite3_file base;
        SyncRecorder* owner;
        sqlite3_file* real;
        std::string name;
        sqlite3_io_methods methods;
    };

    // A single slot shared by every instance; it records which recorder is currently registered.
    static SyncRecorder*& Current()
    {
        static SyncRecorder* current = nullptr;
        return current;
    }
    static SyncRecorder* Self(sqlite3_vfs* v) { return static_cast<SyncRecorder*>(v->pAppData); }
    static File* F(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* R(sqlite3_file* f) { return F(f)->real; }

    static int Open(sqlite3_vfs* v, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        SyncRecorder* self = Self(v);
        File* f = F(file);
        std::memset(static_cast<void*>(f), 0, sizeof(File));
        f->owner = self;
        // Past our part of the block, aligned as the engine aligns it.
        f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        // The real file is opened in the part of the block that follows our record.
        const int rc = self->m_real->xOpen(self->m_real, name, f->real, flags, outFlags);
        // On failure, pMethods is cleared so the engine does not close a file that was never set
        // up.
        if (rc != SQLITE_OK || !f->real->pMethods) {
            file->pMethods = nullptr;
            return rc;
        }
        // The name is built in place because the block is raw memory. Only the base name is kept,
        // so "/tmp/w/track.db-wal" becomes "track.db-wal"; a null name means a temporary file.
        new (&f->name) std::string(name ? BaseName(name) : std::string("(temp)"));
        f->methods = *f->real->pMethods;
        // Closes the real file, then destroys the name that was built in place.
        f->methods.xClose = [](sqlite3_file* x) {
            const int r = R(x)->pMethods->xClose(R(x));
            F(x)->name.~basic_string();
            return r;
        };
        // The write is noted before it is forwarded, so the list shows it even when the real write
        // fails.
        f->methods.xWrite = [](sqlite3_file* x, const void* data, int n, sqlite3_int64 at) {
            F(x)->owner->Note("write " + F(x)->name);
            return R(x)->pMethods->xWrite(R(x), data, n, at);
        };
        f->methods.xSync = [](sqlite3_file* x, int flags) {
            F(x)->owner->Note("sync " + F(x)->name);
            return R(x)->pMethods->xSync(R(x), flags);
        };
        f->methods.xRead = [](sqlite3_file* x, void* data, int n, sqlite3_int64 at) {
            return R(x)->pMethods->xRead(R(x), data, n, at);
        };
        f->methods.xTruncate = [](sqlite3_file* x, sqlite3_int64 size) { return R(x)->pMethods->xTruncate(R(x), size); };
        f->methods.xFileSize = [](sqlite3_file* x, sqlite3_int64* size) { return R(x)->pMethods->xFileSize(R(x), size); };
        f->methods.xLock = [](sqlite3_file* x, int level) { return R(x)->pMethods->xLock(R(x), level); };
        f->methods.xUnlock = [](sqlite3_file* x, int level) { return R(x)->pMethods->xUnlock(R(x), level); };
        f->methods.xCheckReservedLock = [](sqlite3_file* x, int* out) {
            return R(x)->pMethods->xCheckReservedLock(R(x), out);
        };
        f->methods.xFileControl = [](sqlite3_file* x, int op, void* arg) {
            return R(x)->pMethods->xFileControl(R(x), op, arg);
        };
        f->methods.xSectorSize = [](sqlite3_file* x) { return R(x)->pMethods->xSectorSize(R(x)); };
        f->methods.xDeviceCharacteristics = [](sqlite3_file* x) {
            return R(x)->pMethods->xDeviceCharacteristics(R(x));
        };
        // The shared-memory and fetch entries are replaced only when the real table's version has
        // them; otherwise they stay as they were copied.
        if (f->methods.iVersion >= 2) {
            f->methods.xShmMap = [](sqlite3_file* x, int page, int size, int extend, void volatile** out) {
                return R(x)->pMethods->xShmMap(R(x), page, size, extend, out);
            };
            f->methods.xShmLock = [](sqlite3_file* x, int offset, int n, int flags) {
                return R(x)->pMethods->xShmLock(R(x), offset, n, flags);
            };
            f->methods.xShmBarrier = [](sqlite3_file* x) { R(x)->pMethods->xShmBarrier(R(x)); };
            f->methods.xShmUnmap = [](sqlite3_file* x, int del) { return R(x)->pMethods->xShmUnmap(R(x), del); };
        }
        if (f->methods.iVersion >= 3) {
            f->methods.xFetch = [](sqlite3_file* x, sqlite3_int64 at, int n, void** out) {
                return R(x)->pMethods->xFetch(R(x), at, n, out);
            };
            f->methods.xUnfetch = [](sqlite3_file* x, sqlite3_int64 at, void* p) {
                return R(x)->pMethods->xUnfetch(R(x), at, p);
            };
        }
        // The engine gets our table only after every entry is set.
        file->pMethods = &f->methods;
        return SQLITE_OK;
    }

    static std::string BaseName(const char* path)
    {
        const char* slash = std::strrchr(path, '/');
        // Splits on '/' only.
        return slash ? std::string(slash + 1) : std::string(path);
    }

    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
    std::mutex m_mutex;
    std::vector<std::string> m_events;
};

}  // namespace testsupport
