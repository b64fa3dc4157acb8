/*
 * Keeps one block of records in memory and moves it to and from the file as a whole. bfile_write
 * and bfile_read turn a record index into a block number and a byte offset. When another block is
 * held, a writable file is flushed first, and only then is the wanted block loaded, because
 * loading overwrites the buffer. A write changes just the buffer and sets dirty, so its bytes
 * reach the file at the next change of block or in bfile_close.
 */
#include "baseline-engine/observations/bfile.h"

#include "baseline-engine/util/enginelog.h"

#include <climits>
#include <cstring>
#include <new>

// The block transfers (module "bfilepri").
namespace bfilepri {

const char* const kModule = "bfilepri";

// Replaces the buffer without looking at dirty, so unsaved bytes must have gone through flush
// before this call.
int load(BFile& f, std::int32_t block)
{
    std::FILE* file = std::fopen(f.name.c_str(), "rb");
    if (!file) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    if (block > 0 && std::fseek(file, static_cast<long>(block) * f.blockSize, SEEK_SET) != 0) {
        std::fclose(file);
        trace_error(kModule, __LINE__);
        return -1;
    }
    // From here the old contents are lost. Clearing the mark first means a failed read leaves no
    // block held, and the next access loads again.
    f.blockHeld = false;
    const std::size_t n = std::fread(f.buffer.get(), 1, static_cast<std::size_t>(f.blockSize), file);
    // A short read is accepted at the end of the file, since the last block may be partly filled;
    // an empty file gives 0 valid bytes.
    const bool ok = n == static_cast<std::size_t>(f.blockSize) || std::feof(file);
    std::fclose(file);
    if (!ok) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    f.currentBlock = block;
    f.bytesValid = static_cast<std::int32_t>(n);
    f.blockHeld = true;
    return 0;
}

// Success leaves no block held. A failure returns before the state is reset, so the buffer and its
// dirty mark survive for another attempt.
int flush(BFile& f)
{
    // A block that was only read is already on disk as it stands.
    if (f.bytesValid > 0 && f.dirty) {
        std::FILE* file = std::fopen(f.name.c_str(), "r+b");
        if (!file) {
            trace_error(kModule, __LINE__);
            return -1;
        }
        if (f.currentBlock > 0 && std::fseek(file, static_cast<long>(f.currentBlock) * f.blockSize, SEEK_SET) != 0) {
            std::fclose(file);
            trace_error(kModule, __LINE__);
            return -1;
        }
        // Writes the valid bytes, not the whole block, so a partly filled last block adds no
        // padding to the file.
        const std::size_t n = std::fwrite(f.buffer.get(), 1, static_cast<std::size_t>(f.bytesValid), file);
        // Buffered output may reach the disk only in fclose, so its result counts as part of the
        // write.
        const bool closed = std::fclose(file) == 0;
        if (n != static_cast<std::size_t>(f.bytesValid) || !closed) {
            trace_error(kModule, __LINE__);
            return -1;
        }
    }
    f.currentBlock = 0;
    f.bytesValid = 0;
    f.blockHeld = false;
    f.dirty = false;
    return 0;
}

}  // namespace bfilepri

namespace bfile_impl {

const char* const kModule = "bfile";

// blockHeld has to be tested too: flush resets currentBlock to 0, which alone would look like
// block 0 being held.
bool current(const BFile& f, std::int32_t block) { return f.blockHeld && f.currentBlock == block; }

}  // namespace bfile_impl

BFile* bfile_open(const char* name, int recordSize, int recordsPerBlock, const char* mode)
{
    using namespace bfile_impl;
    if (!name || !*name || !mode || !*mode || std::strlen(mode) > BFILE_MAX_MODE || recordSize <= 0 ||
        recordsPerBlock <= 0 || recordSize > BFILE_MAX_BLOCK) {
        trace_error(kModule, __LINE__);
        return nullptr;
    }
    std::unique_ptr<BFile> f(new (std::nothrow) BFile);
    if (!f) {
        trace_error(kModule, __LINE__);
        return nullptr;
    }
    f->name = name;
    f->mode = mode;
    f->writable = f->mode == "r+b" || f->mode == "w+b" || f->mode == "wb";
    f->recordSize = recordSize;
    // Shrinks the block to whole records within the limit: size 100 with 1000 per block gives 327
    // records and 32700 bytes. The product is taken in long long so that it cannot overflow int.
    f->recordsPerBlock = static_cast<long long>(recordSize) * recordsPerBlock > BFILE_MAX_BLOCK
                             ? BFILE_MAX_BLOCK / recordSize
                             : recordsPerBlock;
    f->blockSize = f->recordSize * f->recordsPerBlock;
    f->buffer.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(f->blockSize)]());
    if (!f->buffer) {
        trace_error(kModule, __LINE__);
        return nullptr;
    }
    if (mode[0] == 'r') {
        std::FILE* file = std::fopen(name, "rb");
        long length = -1;
        if (file && std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
        if (file) std::fclose(file);
        // An empty file passes: length 0, a load that ends at once, and a record count of 0.
        if (length < 0 || length / recordSize > INT32_MAX || bfilepri::load(*f, 0) != 0) {
            trace_error(kModule, __LINE__);
            return nullptr;
        }
        f->recordCount = static_cast<std::int32_t>(length / recordSize);
    } else {
        std::FILE* file = std::fopen(name, mode);
        if (!file) {
            trace_error(kModule, __LINE__);
            return nullptr;
        }
        std::fclose(file);
        // Lets the first append, index 0, go straight into the buffer without a load. The fopen
        // above has already created the file, which flush needs because "r+b" does not create one.
        f->blockHeld = true;  // block 0, empty
    }
    return f.release();
}

int bfile_write(BFile* f, std::int32_t index, const void* record)
{
    using namespace bfile_impl;
    if (!f || !record || index < 0 || f->mode == "rb" || index > f->recordCount) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    const std::int32_t block = index / f->recordsPerBlock;
    if (!current(*f, block)) {
        if (bfilepri::flush(*f) != 0) {
            trace_error(kModule, __LINE__);
            return -1;
        }
        if (index < f->recordCount) {
            if (bfilepri::load(*f, block) != 0) {
                trace_error(kModule, __LINE__);
                return -1;
            }
        } else {
            f->currentBlock = block;
            f->bytesValid = 0;
            f->blockHeld = true;
        }
    }
    // With 5 records per block, index 13 lies in block 2 at offset 3 * recordSize.
    const std::int32_t offset = (index % f->recordsPerBlock) * f->recordSize;
    if (index >= f->recordCount && offset != f->bytesValid) {
        // Appends follow one another: the slot must be the one behind the valid bytes.
        trace_error(kModule, __LINE__);
        return -1;
    }
    std::memcpy(f->buffer.get() + offset, record, static_cast<std::size_t>(f->recordSize));
    f->dirty = true;
    // Only an append moves the count and the valid length; overwriting an existing record leaves
    // both alone.
    if (index >= f->recordCount) {
        f->recordCount = index + 1;
        f->bytesValid += f->recordSize;
    }
    return 0;
}

int bfile_read(BFile* f, std::int32_t index, void* record)
{
    using namespace bfile_impl;
    if (!f || !record || index < 0 || f->mode == "wb" || index >= f->recordCount) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    const std::int32_t block = index / f->recordsPerBlock;
    if (!current(*f, block)) {
        if (f->writable && bfilepri::flush(*f) != 0) {
            trace_error(kModule, __LINE__);
            return -1;
        }
        if (bfilepri::load(*f, block) != 0) {
            trace_error(kModule, __LINE__);
            return -1;
        }
    }
    const std::int32_t offset = (index % f->recordsPerBlock) * f->recordSize;
    // The buffer may hold less than recordCount promises, for instance when the file became
    // shorter after opening; stale bytes must not be returned.
    if (offset + f->recordSize > f->bytesValid) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    std::memcpy(record, f->buffer.get() + offset, static_cast<std::size_t>(f->recordSize));
    return 0;
}

int bfile_close(BFile* f, int deleteFile)
{
    using namespace bfile_impl;
    if (!f) return 0;
    // Runs even when the file is to be removed, so a failed flush also prevents the removal.
    if (f->mode != "rb" && bfilepri::flush(*f) != 0) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    if (deleteFile) std::remove(f->name.c_str());
    delete f;
    return 0;
}
