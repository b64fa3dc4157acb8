// File sizes and free disk space.
#include "baseline-engine/estimator/diskutil.h"

#include "baseline-engine/phase/ssf.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

static constexpr std::size_t DISKUTIL_PATH_MAX = 259;

std::int32_t file_size(const char* path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0) return -1;
    if (st.st_size > INT32_MAX) return INT32_MAX;
    return static_cast<std::int32_t>(st.st_size);
}

int file_exists(const char* path)
{
    return file_size(path) >= 0 ? 1 : 0;
}

// Creates and removes a new file beside the probe path and answers the file system's figures of
// its folder. False when the probe cannot be made or examined.
static bool diskutil_probe(const char* probe, struct statvfs* fs)
{
    if (!probe || std::strlen(probe) > DISKUTIL_PATH_MAX) return false;
    std::string name = std::string(probe) + ".XXXXXX";
    const int fd = mkstemp(name.data());  // O_EXCL: never an existing file
    if (fd < 0) return false;
    const bool ok = fstatvfs(fd, fs) == 0;
    close(fd);
    unlink(name.c_str());
    return ok;
}

int disk_free_bytes(const char* probe, std::uint32_t* freeBytes)
{
    if (freeBytes) *freeBytes = 0;
    struct statvfs fs;
    if (!freeBytes || !diskutil_probe(probe, &fs)) return -1;
    const unsigned long long bytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    *freeBytes = bytes > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(bytes);
    return 0;
}

int disk_has_room(const char* probe, std::int32_t size)
{
    struct statvfs fs;
    if (!diskutil_probe(probe, &fs) || fs.f_frsize == 0) return 0;
    unsigned long long needed = size > 0 ? (static_cast<unsigned long long>(size) + fs.f_frsize - 1) / fs.f_frsize : 0;
    if (needed < 1) needed = 1;
    return static_cast<unsigned long long>(fs.f_bavail) >= needed ? 1 : 0;
}

int ssf_append_record(std::FILE* stream, const void* data, std::int16_t type, std::int16_t length)
{
    if (!stream) return -1;
    const long position = std::ftell(stream);
    if (position < 0) return -1;
    int status = std::fseek(stream, 0, SEEK_END) == 0 ? ssf_write_record(stream, data, type, length) : -1;
    if (std::fseek(stream, position, SEEK_SET) != 0) status = -1;
    return status;
}
