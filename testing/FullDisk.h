#pragma once
// A disk that fills up, for the database's files: every connection of a test program that
// includes this header opens its files through a pass-through layer over the system's default
// one (installed when the program starts), and while a FullDisk is filled every write of a
// database file, its log or its journal fails with SQLITE_FULL, as on a device with no room
// left. Pages a transaction changed stay in the connection's cache until its commit, so a disk
// filled during a small unit of work fails that unit's commit.
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace suite_testing {

namespace full_disk {

struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    std::atomic<bool> full{false};
    std::atomic<long> refused{0};
};

inline State& Get()
{
    static State state;
    return state;
}

struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int Close(sqlite3_file* f)
{
    sqlite3_file* real = Real(f);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
inline int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), p, n, at); }
inline int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at)
{
    if (Get().full.load()) {
        ++Get().refused;
        return SQLITE_FULL;
    }
    return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
inline int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
inline int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
inline int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
inline int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
inline int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
inline int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
inline void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
inline int ShmUnmap(sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); }
inline int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return Real(f)->pMethods->xFetch(Real(f), at, n, out); }
inline int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); }

inline const sqlite3_io_methods* Methods(int version)
{
    static const sqlite3_io_methods v1 = {1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
                                          FileControl, SectorSize, DeviceCharacteristics, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr};
    static const sqlite3_io_methods v3 = {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
                                          FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                          ShmUnmap, Fetch, Unfetch};
    return version >= 3 ? &v3 : &v1;
}

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    std::memset(file->real, 0, static_cast<std::size_t>(Get().real->szOsFile));
    f->pMethods = nullptr;
    const int rc = Get().real->xOpen(Get().real, name, file->real, flags, outFlags);
    if (file->real->pMethods) f->pMethods = Methods(file->real->pMethods->iVersion);
    return rc;
}

inline bool Install()
{
    State& s = Get();
    if (s.real) return true;
    s.real = sqlite3_vfs_find(nullptr);
    if (!s.real) return false;
    s.vfs = *s.real;
    s.vfs.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
    s.vfs.zName = "suite-full-disk";
    s.vfs.pNext = nullptr;
    s.vfs.xOpen = Open;
    return sqlite3_vfs_register(&s.vfs, 1) == SQLITE_OK;
}

inline const bool kInstalled = Install();

}  // namespace full_disk

// Fills the disk (Fill) until Free or the end of its scope.
class FullDisk {
public:
    FullDisk() = default;
    ~FullDisk() { Free(); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // False when the layer could not be installed (the test cannot run).
    static bool Available() { return full_disk::kInstalled && full_disk::Get().real != nullptr; }
    void Fill()
    {
        full_disk::Get().refused = 0;
        full_disk::Get().full = true;
    }
    void Free() { full_disk::Get().full = false; }
    // The writes refused since the disk was last filled.
    long Refused() const { return full_disk::Get().refused.load(); }
};

}  // namespace suite_testing
