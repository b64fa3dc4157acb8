/*
 * Turns integers, doubles and texts into little-endian bytes and back, on top of the Read and
 * Write that a file or memory stream supplies. The number operations pack through StreamPutLE and
 * StreamGetLE, so the host's byte order does not matter. A failing transfer calls SetError before
 * any Advance, which keeps the failed bytes out of the position. tFileBlockReader stands apart
 * from these streams and reads blocks at absolute offsets.
 */
#include "engine/base/tStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

void StreamPutLE(unsigned char* out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint64_t StreamGetLE(const unsigned char* in, int bytes)
{
    std::uint64_t v = 0;
    // The cast widens the byte before the shift; shifting a plain int by 32 or more would be
    // undefined.
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return v;
}

constexpr std::uint32_t kStreamMaxText = 65536;

} // namespace

// --- tStream ---

tString tStream::ErrorText() const
{
    if (error_ == 0) return tString();
    tString text("Stream error at address ");
    // The position starts at 1, so a failure after 25 good bytes prints 1a.
    text.AppendFormat("%lx", static_cast<unsigned long>(static_cast<std::uint32_t>(position_)));
    return text;
}

std::int32_t tStream::Advance(std::int32_t n)
{
    if (error_ != 0) return error_;
    position_ += n;
    return n;
}

// --- tInputStream ---

void tInputStream::ReadByte(std::uint8_t& v) { Read(&v, 1, 0); }

void tInputStream::ReadByte(char& v) { Read(&v, 1, 0); }

tInputStream& tInputStream::operator>>(std::int32_t& v)
{
    unsigned char b[4];
    // The buffer starts with the variable's own bytes, so the variable needs a value before the
    // call. With only AA BB left in a memory stream, 0x11223344 becomes 0x1122BBAA.
    StreamPutLE(b, static_cast<std::uint32_t>(v), 4);
    Read(b, 4, 1);
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(StreamGetLE(b, 4)));
    return *this;
}

tInputStream& tInputStream::operator>>(std::uint32_t& v)
{
    unsigned char b[4];
    StreamPutLE(b, v, 4);
    Read(b, 4, 1);
    v = static_cast<std::uint32_t>(StreamGetLE(b, 4));
    return *this;
}

void tInputStream::ReadLong(std::int32_t& v)
{
    std::int32_t temporary = 0;
    *this >> temporary;
    v = temporary;
}

void tInputStream::ReadDouble(double& v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    unsigned char b[8];
    StreamPutLE(b, bits, 8);
    Read(b, 8, 1);
    bits = StreamGetLE(b, 8);
    std::memcpy(&v, &bits, 8);
}

void tInputStream::ReadString(tString& v)
{
    std::uint32_t n = 0;
    *this >> n;
    // A negative count arrives as a huge unsigned one, -1 as 4294967295, so this single test
    // refuses it before the block is allocated.
    if (n > kStreamMaxText) {
        v = tString();
        SetError(1);
        return;
    }
    if (Failed() || n == 0) {
        v = tString();
        return;
    }
    // The zero fill ends the text at the last byte read when a memory stream runs short.
    std::vector<char> block(n, '\0');
    Read(block.data(), static_cast<std::int32_t>(n), 0);
    v = tString(std::string(block.data(), strnlen(block.data(), n)));
}

// --- tOutputStream ---

void tOutputStream::WriteByte(std::uint8_t v) { Write(&v, 1, 0); }

tOutputStream& tOutputStream::operator<<(std::int32_t v)
{
    return *this << static_cast<std::uint32_t>(v);
}

tOutputStream& tOutputStream::operator<<(std::uint32_t v)
{
    unsigned char b[4];
    StreamPutLE(b, v, 4);
    Write(b, 4, 1);
    return *this;
}

void tOutputStream::WriteLong(std::int32_t v) { *this << v; }

void tOutputStream::WriteDouble(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    unsigned char b[8];
    StreamPutLE(b, bits, 8);
    Write(b, 8, 1);
}

void tOutputStream::WriteString(const tString& v)
{
    const std::int32_t n = v.GetLength();
    *this << n;
    if (n != 0) Write(v.GetString(), n, 0);
}

// --- file streams ---

std::int32_t tFileInputStream::Read(void* buffer, std::int32_t n, int)
{
    // One item of n bytes is requested, so the result is 1 only when all of them arrived.
    if (n > 0 && (!file_ || std::fread(buffer, static_cast<size_t>(n), 1, file_) != 1)) SetError(1);
    return Advance(n);
}

std::int32_t tFileOutputStream::Write(const void* bytes, std::int32_t n, int)
{
    if (n > 0 && (!file_ || std::fwrite(bytes, static_cast<size_t>(n), 1, file_) != 1)) SetError(1);
    return Advance(n);
}

// --- buffer streams ---

std::int32_t tBufferInputStream::Read(void* buffer, std::int32_t n, int)
{
    std::uint32_t count = n > 0 ? static_cast<std::uint32_t>(n) : 0;
    // offset_ never passes size_, so the difference cannot wrap.
    const std::uint32_t left = size_ - offset_;
    if (count > left) count = left;
    if (count) std::memcpy(buffer, block_ + offset_, count);
    offset_ += count;
    return Advance(static_cast<std::int32_t>(count));
}

tBufferOutputStream::~tBufferOutputStream() { std::free(block_); }

std::int32_t tBufferOutputStream::Write(const void* bytes, std::int32_t n, int)
{
    if (n <= 0) return Advance(0);
    // The sum is taken in 64 bits because it could wrap in 32.
    const std::uint64_t needed = static_cast<std::uint64_t>(size_) + static_cast<std::uint32_t>(n);
    if (needed > capacity_) {
        // Grow by the step at least, and by the size written so far, so that long streams do not
        // copy their block over and over.
        std::uint64_t capacity = capacity_ + std::max<std::uint64_t>(growBy_, capacity_);
        // With growBy_ and capacity_ both 1024, a need of 5000 exceeds the doubled 2048 and is
        // then rounded up to 5120.
        if (capacity < needed) capacity = needed;
        capacity = (capacity + growBy_ - 1) / growBy_ * growBy_;
        void* grown = capacity > UINT32_MAX ? nullptr : std::realloc(block_, static_cast<size_t>(capacity));
        // A failed realloc leaves block_ valid and still owned, so the bytes written so far are
        // kept.
        if (!grown) {
            SetError(1);
            return Error();
        }
        block_ = static_cast<unsigned char*>(grown);
        capacity_ = static_cast<std::uint32_t>(capacity);
    }
    std::memcpy(block_ + size_, bytes, static_cast<size_t>(n));
    size_ += static_cast<std::uint32_t>(n);
    return Advance(n);
}

void* tBufferOutputStream::Buffer()
{
    void* block = block_;
    // Without this the destructor would free the caller's block. A later Write allocates afresh,
    // while the position and any error carry on.
    block_ = nullptr;
    size_ = capacity_ = 0;
    return block;
}

// --- tFileBlockReader ---

tFileBlockReader::~tFileBlockReader() { Close(); }

bool tFileBlockReader::Open(const char* folder, const char* name)
{
    Close();
    // A folder written with a final backslash names the same folder.
    std::string path(folder ? folder : "");
    if (!path.empty() && path.back() == '\\') path.back() = '/';
    if (path.empty() || path.back() != '/') path += '/';
    path += name ? name : "";
    file_ = std::fopen(path.c_str(), "rb");
    return file_ != nullptr;
}

bool tFileBlockReader::ReadAt(void* buffer, std::uint32_t count, std::uint64_t offset)
{
    if (!file_ || offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
    // Seeking past the end succeeds, so a file that is too short shows up only in the fread below;
    // with count 0 the answer is true.
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    if (static_cast<std::uint64_t>(ftello(file_)) != offset) return false;
    if (count == 0) return true;
    return std::fread(buffer, count, 1, file_) == 1;
}

void tFileBlockReader::Close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
}
