// File sizes and free disk space.
#include "baseline-engine/estimator/diskutil.h"

#include "baseline-engine/phase/ssf.h"
#include "platform/win/FolderSpace.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

// Answers size and free-space questions and appends records to open result files. Both space
// queries go through diskutil_probe, which reduces the probe path to its folder and fetches that
// folder's block figures; one query turns them into a capped byte count, the other compares whole
// blocks.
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

// The file system's figures of the probe path's folder, which must let the caller create files
// (what a probe file made there would prove). False when the folder cannot be examined or written.
static bool diskutil_probe(const char* probe, win::FolderSpace* space)
{
    if (!probe || std::strlen(probe) > DISKUTIL_PATH_MAX) return false;
    const char* slash = std::strrchr(probe, '/');
    // A path without a slash gives an empty folder, "/a.tmp" gives "/" and "data/a.tmp" gives
    // "data".
    const std::string folder = !slash ? std::string() : slash == probe ? std::string("/") : std::string(probe, slash);
    *space = win::folderSpace(folder, true);
    return space->ok;
}

int disk_free_bytes(const char* probe, std::uint32_t* freeBytes)
{
    if (freeBytes) *freeBytes = 0;
    win::FolderSpace fs;
    if (!freeBytes || !diskutil_probe(probe, &fs)) return -1;
    // Dividing first detects a product that would overflow 64 bits. 2,000,000 blocks of 4096 bytes
    // make 8,192,000,000, which the next line caps at 4,294,967,295.
    const unsigned long long bytes = fs.freeBlocks > UINT64_MAX / fs.blockSize ? UINT64_MAX : fs.freeBlocks * fs.blockSize;
    *freeBytes = bytes > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(bytes);
    return 0;
}

int disk_has_room(const char* probe, std::int32_t size)
{
    win::FolderSpace fs;
    if (!diskutil_probe(probe, &fs)) return 0;
    // Rounds up to whole blocks: 5000 bytes in 4096-byte blocks give 9095 / 4096 = 2. A negative
    // size counts as 0.
    unsigned long long needed = size > 0 ? (static_cast<unsigned long long>(size) + fs.blockSize - 1) / fs.blockSize : 0;
    if (needed < 1) needed = 1;
    return fs.freeBlocks >= needed ? 1 : 0;
}

int ssf_append_record(std::FILE* stream, const void* data, std::int16_t type, std::int16_t length)
{
    if (!stream) return -1;
    const long position = std::ftell(stream);
    if (position < 0) return -1;
    int status = std::fseek(stream, 0, SEEK_END) == 0 ? ssf_write_record(stream, data, type, length) : -1;
    // A failed return to the old position turns even a successful write into -1.
    if (std::fseek(stream, position, SEEK_SET) != 0) status = -1;
    return status;
}
