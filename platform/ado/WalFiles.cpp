// The file layer the connections open their databases through, over the engine's default one.
//
// The engine writes each frame of its write-ahead log as two writes, the frame's 24-byte header
// and then its page, so a commit of a few thousand pages costs thousands of system calls. For a
// database's log this layer keeps writes that follow one another in a buffer of 124 KiB and
// writes the buffer with one call. What any reader sees and what reaches the disk stay as they
// were:
// - the buffer is written before every other operation on the log (a read, a write that does
//   not follow it, a truncation, a sync, the size, a file control, the locks, the close), and
//   before every shared-memory operation of each database opened through this layer in the
//   process: another connection learns of new frames only from the log's index in shared memory,
//   which the writer updates after a memory barrier;
// - the page of a frame that marks a commit is written at once, with the frames before it, so
//   that a failed write fails the commit itself: the engine makes the commit known only after its
//   frames were written without an error (the memory barrier cannot report one);
// - a write whose bytes cannot be written fails, and bytes already taken stay in the buffer and
//   fail each later operation on the log until they are written, or until the connection gives
//   up its write lock: they belong to no commit then, and another connection may write the log.
// The log of a database opened without shared memory (exclusive locking) is written as it comes.
#include "platform/ado/WalFiles.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace ado {

namespace {

// The engine's own layer over the system's files writes at most 128 KiB less one byte a call (it
// cuts a longer length and reports a full disk), so the buffer holds 124 KiB: 30 frames of 4 KiB.
constexpr std::size_t kBufferBytes = 124 * 1024;
constexpr int kFrameHeaderBytes = 24;
constexpr sqlite3_int64 kLogHeaderBytes = 32;

struct LayerFile {
    sqlite3_file base;                  // its methods: the layer's
    sqlite3_file* real = nullptr;       // the underlying file, in the room right after this one
    bool log = false;                   // a write-ahead log (else a main database file)
    LayerFile* database = nullptr;      // a log's database file, while it is open
    std::atomic<bool> sharedMemory{false};   // a database file: its shared memory is in use
    std::mutex mutex;                   // a log's buffer and its place
    unsigned char* buffer = nullptr;
    sqlite3_int64 start = 0;            // where buffer[0] goes in the file
    std::size_t used = 0;
    sqlite3_int64 lastRead = -1;        // where the last read began, when no write came after it
    bool writeAfterNext = false;        // a commit frame's header is held: its page goes at once
};

// The open logs, whose buffers every shared-memory operation writes first.
std::mutex gLogsMutex;
std::vector<LayerFile*> gLogs;

LayerFile* Of(sqlite3_file* f) { return reinterpret_cast<LayerFile*>(f); }

sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real; }

// Writes what the buffer holds; on an error the bytes stay for the next try. The log's mutex is held.
int WriteBuffer(LayerFile* l) {
    if (l->used == 0) return SQLITE_OK;
    const int rc = l->real->pMethods->xWrite(l->real, l->buffer, static_cast<int>(l->used), l->start);
    if (rc == SQLITE_OK) l->used = 0;
    return rc;
}

// Before an operation on the file: a log's buffer written.
int Settle(sqlite3_file* f) {
    LayerFile* l = Of(f);
    if (!l->log) return SQLITE_OK;
    std::lock_guard<std::mutex> hold(l->mutex);
    return WriteBuffer(l);
}

// Before a shared-memory operation: every log's buffer written. A log whose bytes cannot be
// written keeps them and fails its own next operation.
void SettleAllLogs() {
    std::lock_guard<std::mutex> all(gLogsMutex);
    for (LayerFile* l : gLogs) {
        std::lock_guard<std::mutex> hold(l->mutex);
        WriteBuffer(l);
    }
}

std::uint32_t BigEndian32(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

int LogWrite(LayerFile* l, const void* data, int n, sqlite3_int64 at) {
    std::lock_guard<std::mutex> hold(l->mutex);
    // A frame header with the database's size after the commit marks the commit's frame.
    const bool commitHeader = n == kFrameHeaderBytes && at >= kLogHeaderBytes && BigEndian32(static_cast<const char*>(data) + 4) != 0;
    // A commit frame's header written again over the frame just read (its checksums recomputed)
    // is the commit's last write before the engine makes it known: it goes to the file at once.
    const bool rewrite = commitHeader && at == l->lastRead;
    l->lastRead = -1;
    bool gather = !rewrite && n > 0 && static_cast<std::size_t>(n) < kBufferBytes && l->database &&
                  l->database->sharedMemory.load(std::memory_order_relaxed);
    if (gather && !l->buffer) {
        l->buffer = new (std::nothrow) unsigned char[kBufferBytes];
        gather = l->buffer != nullptr;
    }
    if (!gather) {
        int rc = WriteBuffer(l);
        if (rc == SQLITE_OK) rc = l->real->pMethods->xWrite(l->real, data, n, at);
        // Should a page follow a commit header written here after all, it goes at once too.
        l->writeAfterNext = commitHeader;
        return rc;
    }
    if (l->used != 0 && (at != l->start + static_cast<sqlite3_int64>(l->used) || l->used + n > kBufferBytes)) {
        const int rc = WriteBuffer(l);
        if (rc != SQLITE_OK) return rc;
    }
    if (l->used == 0) l->start = at;
    std::memcpy(l->buffer + l->used, data, static_cast<std::size_t>(n));
    l->used += static_cast<std::size_t>(n);
    const bool now = l->writeAfterNext;
    l->writeAfterNext = commitHeader;
    if (now) {
        const int rc = WriteBuffer(l);
        if (rc != SQLITE_OK) {
            // This write failed: its bytes are not the file's; those taken before it stay.
            l->used -= static_cast<std::size_t>(n);
            l->writeAfterNext = false;
            return rc;
        }
    }
    return SQLITE_OK;
}

int Close(sqlite3_file* f) {
    LayerFile* l = Of(f);
    int rc = SQLITE_OK;
    {
        std::lock_guard<std::mutex> all(gLogsMutex);
        if (l->log) {
            std::lock_guard<std::mutex> hold(l->mutex);
            rc = WriteBuffer(l);
            gLogs.erase(std::remove(gLogs.begin(), gLogs.end(), l), gLogs.end());
        } else {
            for (LayerFile* log : gLogs) {
                std::lock_guard<std::mutex> hold(log->mutex);
                if (log->database == l) log->database = nullptr;
            }
        }
    }
    sqlite3_file* real = l->real;
    const int closed = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    delete[] l->buffer;
    l->~LayerFile();
    f->pMethods = nullptr;
    return rc != SQLITE_OK ? rc : closed;
}

int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    LayerFile* l = Of(f);
    if (l->log) {
        std::lock_guard<std::mutex> hold(l->mutex);
        const int rc = WriteBuffer(l);
        if (rc != SQLITE_OK) return rc;
        l->lastRead = at;
    }
    return l->real->pMethods->xRead(l->real, p, n, at);
}

int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    if (Of(f)->log) return LogWrite(Of(f), p, n, at);
    return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    const int rc = Settle(f);
    return rc != SQLITE_OK ? rc : Real(f)->pMethods->xTruncate(Real(f), size);
}

int Sync(sqlite3_file* f, int flags) {
    const int rc = Settle(f);
    return rc != SQLITE_OK ? rc : Real(f)->pMethods->xSync(Real(f), flags);
}

int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    const int rc = Settle(f);
    return rc != SQLITE_OK ? rc : Real(f)->pMethods->xFileSize(Real(f), size);
}

int Lock(sqlite3_file* f, int level) {
    const int rc = Settle(f);
    return rc != SQLITE_OK ? rc : Real(f)->pMethods->xLock(Real(f), level);
}

int Unlock(sqlite3_file* f, int level) {
    const int rc = Settle(f);
    return rc != SQLITE_OK ? rc : Real(f)->pMethods->xUnlock(Real(f), level);
}

int CheckReservedLock(sqlite3_file* f, int* out) {
    const int rc = Settle(f);
    return rc != SQLITE_OK ? rc : Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}

int FileControl(sqlite3_file* f, int op, void* arg) {
    const int rc = Settle(f);
    return rc != SQLITE_OK ? rc : Real(f)->pMethods->xFileControl(Real(f), op, arg);
}

int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }

int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    SettleAllLogs();
    const int rc = Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    if (rc == SQLITE_OK || rc == SQLITE_READONLY) Of(f)->sharedMemory.store(true, std::memory_order_relaxed);
    return rc;
}

int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // The write lock given up (the first of the index's locks): the connection's transaction is
    // over, and another may write the log next. Bytes of its log that still cannot be written
    // belong to no commit (a commit's frames are written at once or the commit fails) and are
    // given up, never written later over another connection's frames.
    if (offset == 0 && n > 0 && (flags & SQLITE_SHM_UNLOCK) && (flags & SQLITE_SHM_EXCLUSIVE)) {
        std::lock_guard<std::mutex> all(gLogsMutex);
        for (LayerFile* l : gLogs) {
            std::lock_guard<std::mutex> hold(l->mutex);
            if (l->database != Of(f) || WriteBuffer(l) == SQLITE_OK) continue;
            l->used = 0;
            l->writeAfterNext = false;
        }
    }
    SettleAllLogs();
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}

void ShmBarrier(sqlite3_file* f) {
    SettleAllLogs();
    Real(f)->pMethods->xShmBarrier(Real(f));
}

int ShmUnmap(sqlite3_file* f, int remove) {
    SettleAllLogs();
    return Real(f)->pMethods->xShmUnmap(Real(f), remove);
}

int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    const int rc = Settle(f);
    if (rc != SQLITE_OK) {
        *out = nullptr;
        return rc;
    }
    return Real(f)->pMethods->xFetch(Real(f), at, n, out);
}

int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); }

// The layer's methods in the version of the underlying file's.
const sqlite3_io_methods kMethods[3] = {
    {1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
     DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {2, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
     DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr},
    {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
     DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch},
};

bool IsLayerFile(const sqlite3_file* f) {
    return f && f->pMethods && f->pMethods >= kMethods && f->pMethods < kMethods + 3;
}

sqlite3_vfs* RealOf(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    sqlite3_vfs* real = RealOf(vfs);
    // Only a database and its log need the layer; every other file is the underlying one itself.
    if ((flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) == 0 || !name) return real->xOpen(real, name, f, flags, outFlags);
    auto* l = new (f) LayerFile;
    l->base.pMethods = nullptr;
    l->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(LayerFile));
    std::memset(l->real, 0, static_cast<std::size_t>(real->szOsFile));
    const int rc = real->xOpen(real, name, l->real, flags, outFlags);
    if (rc != SQLITE_OK || !l->real->pMethods) {
        if (l->real->pMethods) l->real->pMethods->xClose(l->real);
        l->~LayerFile();
        f->pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    l->log = (flags & SQLITE_OPEN_WAL) != 0;
    if (l->log) {
        sqlite3_file* db = sqlite3_database_file_object(name);
        l->database = IsLayerFile(db) && !Of(db)->log ? Of(db) : nullptr;
    }
    const int version = std::clamp(l->real->pMethods->iVersion, 1, 3);
    f->pMethods = &kMethods[version - 1];
    if (l->log) {
        std::lock_guard<std::mutex> all(gLogsMutex);
        gLogs.push_back(l);
    }
    return SQLITE_OK;
}

int Delete(sqlite3_vfs* v, const char* name, int syncDir) { return RealOf(v)->xDelete(RealOf(v), name, syncDir); }
int Access(sqlite3_vfs* v, const char* name, int flags, int* out) { return RealOf(v)->xAccess(RealOf(v), name, flags, out); }
int FullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
    return RealOf(v)->xFullPathname(RealOf(v), name, n, out);
}
void* DlOpen(sqlite3_vfs* v, const char* name) { return RealOf(v)->xDlOpen(RealOf(v), name); }
void DlError(sqlite3_vfs* v, int n, char* out) { RealOf(v)->xDlError(RealOf(v), n, out); }
void (*DlSym(sqlite3_vfs* v, void* handle, const char* symbol))(void) { return RealOf(v)->xDlSym(RealOf(v), handle, symbol); }
void DlClose(sqlite3_vfs* v, void* handle) { RealOf(v)->xDlClose(RealOf(v), handle); }
int Randomness(sqlite3_vfs* v, int n, char* out) { return RealOf(v)->xRandomness(RealOf(v), n, out); }
int Sleep(sqlite3_vfs* v, int micro) { return RealOf(v)->xSleep(RealOf(v), micro); }
int CurrentTime(sqlite3_vfs* v, double* out) { return RealOf(v)->xCurrentTime(RealOf(v), out); }
int GetLastError(sqlite3_vfs* v, int n, char* out) {
    return RealOf(v)->xGetLastError ? RealOf(v)->xGetLastError(RealOf(v), n, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return RealOf(v)->xCurrentTimeInt64(RealOf(v), out); }
int SetSystemCall(sqlite3_vfs* v, const char* name, sqlite3_syscall_ptr call) {
    return RealOf(v)->xSetSystemCall(RealOf(v), name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs* v, const char* name) { return RealOf(v)->xGetSystemCall(RealOf(v), name); }
const char* NextSystemCall(sqlite3_vfs* v, const char* name) { return RealOf(v)->xNextSystemCall(RealOf(v), name); }

struct Layer {
    sqlite3_vfs vfs{};
    std::string name;
};

}   // namespace

const char* WalFileSystem() {
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    if (!real) return nullptr;
    // One layer for each file system that has been the default (a test program installs its own).
    static std::mutex layersMutex;
    static std::vector<std::unique_ptr<Layer>> layers;   // registered with the engine: never freed
    std::lock_guard<std::mutex> hold(layersMutex);
    for (const auto& layer : layers) {
        if (&layer->vfs == real) return real->zName;
        if (RealOf(&layer->vfs) != real) continue;
        layer->vfs.szOsFile = static_cast<int>(sizeof(LayerFile)) + real->szOsFile;
        return layer->vfs.zName;
    }
    auto layer = std::make_unique<Layer>();
    layer->name = "ado-log-" + std::to_string(layers.size() + 1);
    sqlite3_vfs& v = layer->vfs;
    v.iVersion = std::min(real->iVersion, 3);
    v.szOsFile = static_cast<int>(sizeof(LayerFile)) + real->szOsFile;
    v.mxPathname = real->mxPathname;
    v.zName = layer->name.c_str();
    v.pAppData = real;
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = real->xDlOpen ? DlOpen : nullptr;
    v.xDlError = real->xDlError ? DlError : nullptr;
    v.xDlSym = real->xDlSym ? DlSym : nullptr;
    v.xDlClose = real->xDlClose ? DlClose : nullptr;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    if (v.iVersion >= 2) v.xCurrentTimeInt64 = real->xCurrentTimeInt64 ? CurrentTimeInt64 : nullptr;
    if (v.iVersion >= 3) {
        v.xSetSystemCall = real->xSetSystemCall ? SetSystemCall : nullptr;
        v.xGetSystemCall = real->xGetSystemCall ? GetSystemCall : nullptr;
        v.xNextSystemCall = real->xNextSystemCall ? NextSystemCall : nullptr;
    }
    if (sqlite3_vfs_register(&v, 0) != SQLITE_OK) return nullptr;
    layers.push_back(std::move(layer));
    return layers.back()->vfs.zName;
}

}   // namespace ado
