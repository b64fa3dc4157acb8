#pragma once
// Fixed-size record files with one cached block of consecutive records.
//
// A BFile gives indexed access to a file of records of one size through a block buffer of at most
// BFILE_MAX_BLOCK bytes: sequential appends and nearby reads touch the disk once per block. The
// file is opened and closed around every block transfer; no handle stays open between calls.
// Records are appended in order (an index at most one past the last record). Every failure is
// traced ("bfile", "bfilepri") and leaves the BFile usable.
//
// Writable modes: "r+b", "w+b", "wb". A mode beginning with "r" reads an existing file (its record
// count from its length); any other creates or truncates the file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

inline constexpr int BFILE_MAX_BLOCK = 32768;
inline constexpr std::size_t BFILE_MAX_MODE = 9;

struct BFile {
    std::string name;           // any path the platform takes, never cut
    std::string mode;
    bool writable = false;
    std::int32_t recordSize = 0;
    std::int32_t recordsPerBlock = 0;
    std::int32_t blockSize = 0;
    std::int32_t recordCount = 0;   // one more than the highest index written
    std::int32_t currentBlock = 0;
    std::int32_t bytesValid = 0;
    bool blockHeld = false;         // the buffer holds the current block
    bool dirty = false;             // the block holds bytes not yet written to the file
    std::unique_ptr<std::uint8_t[]> buffer;
};

// A new BFile, or null (traced) for a bad size or mode or when the file cannot be read or made.
BFile* bfile_open(const char* name, int recordSize, int recordsPerBlock, const char* mode);
int bfile_write(BFile* file, std::int32_t index, const void* record);
int bfile_read(BFile* file, std::int32_t index, void* record);
// Flushes (unless "rb"), frees and, with the flag, removes the file. 0; -1 when the flush failed,
// and the BFile is then kept with its data. A null BFile gives 0.
int bfile_close(BFile* file, int deleteFile);
