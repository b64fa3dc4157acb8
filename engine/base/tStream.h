#pragma once
// Binary streams of the suite's values: 32-bit integers as 4 bytes little-endian, reals as 8-byte
// IEEE doubles little-endian, bytes as 1 byte, texts as a 4-byte byte count and the bytes (no
// terminator). A stream records only its first error; after it every transfer still reaches the
// file or memory, but the position (1 + the bytes transferred before the failure) stops moving, so
// the error text names the address where the first failure happened.
#include "engine/base/tString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

class tStream {
public:
    virtual ~tStream() = default;
    // Empty when no error is recorded, otherwise "Stream error at address " and the position in
    // lower-case hexadecimal.
    virtual tString ErrorText() const;
    // Records the code unless an error is recorded already.
    void SetError(std::int32_t code)
    {
        if (error_ == 0) error_ = code;
    }
    std::int32_t Error() const { return error_; }
    std::int32_t Position() const { return position_; }
    // Without an error: moves the position on by n and answers n; with one: answers the error code.
    std::int32_t Advance(std::int32_t n);

protected:
    tStream() = default;

private:
    std::int32_t error_ = 0;
    std::int32_t position_ = 1;
};

class tInputStream : public tStream {
public:
    // Reads up to n bytes; isNumber tells that the bytes form a number.
    virtual std::int32_t Read(void* buffer, std::int32_t n, int isNumber) = 0;

    bool Failed() const { return Error() != 0; }

    void ReadByte(std::uint8_t& v);
    void ReadByte(char& v);
    // Reads into the variable itself: on a short read the bytes not read keep their values.
    tInputStream& operator>>(std::int32_t& v);
    tInputStream& operator>>(std::uint32_t& v);
    // Reads through a temporary (0 before the read) that then replaces the variable.
    void ReadLong(std::int32_t& v);
    void ReadDouble(double& v);
    // A text: the count, then the bytes up to the first NUL among them. A count above 65536 (or
    // negative) records error 1 and gives an empty text; a failed stream gives an empty text.
    void ReadString(tString& v);
};

class tOutputStream : public tStream {
public:
    // Writes n bytes; isNumber tells that the bytes form a number.
    virtual std::int32_t Write(const void* bytes, std::int32_t n, int isNumber) = 0;

    void WriteByte(std::uint8_t v);
    tOutputStream& operator<<(std::int32_t v);
    tOutputStream& operator<<(std::uint32_t v);
    void WriteLong(std::int32_t v);
    void WriteDouble(double v);
    // The byte count, then the bytes when there are any.
    void WriteString(const tString& v);
};

// Streams over a C run-time file that the caller opens before and closes after.
class tFileInputStream : public tInputStream {
public:
    explicit tFileInputStream(std::FILE* file) : file_(file) {}
    // A short read records error 1.
    std::int32_t Read(void* buffer, std::int32_t n, int isNumber) override;

private:
    std::FILE* file_;
};

class tFileOutputStream : public tOutputStream {
public:
    explicit tFileOutputStream(std::FILE* file) : file_(file) {}
    // A short write records error 1.
    std::int32_t Write(const void* bytes, std::int32_t n, int isNumber) override;

private:
    std::FILE* file_;
};

// Reads a block of the caller's, which must outlive the stream. Reading past the end is not an
// error: the position grows only by what was read.
class tBufferInputStream : public tInputStream {
public:
    tBufferInputStream(const void* block, std::uint32_t size)
        : block_(static_cast<const unsigned char*>(block)), size_(block ? size : 0)
    {
    }
    std::int32_t Read(void* buffer, std::int32_t n, int isNumber) override;

private:
    const unsigned char* block_;
    std::uint32_t size_;
    std::uint32_t offset_ = 0;
};

// Writes into a block of its own that grows in steps of the given byte count (at least).
class tBufferOutputStream : public tOutputStream {
public:
    explicit tBufferOutputStream(std::uint32_t growBy = 1024) : growBy_(growBy ? growBy : 1) {}
    ~tBufferOutputStream() override;
    tBufferOutputStream(const tBufferOutputStream&) = delete;
    tBufferOutputStream& operator=(const tBufferOutputStream&) = delete;

    // A block that cannot grow records error 1.
    std::int32_t Write(const void* bytes, std::int32_t n, int isNumber) override;
    // The bytes written so far.
    std::uint32_t BufferSize() const { return size_; }
    // Hands the written block to the caller, who frees it with free(); the stream starts empty
    // again. Take BufferSize first. Null when nothing was written.
    void* Buffer();

private:
    unsigned char* block_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    std::uint32_t growBy_;
};

// Reads blocks at given offsets of a file; the base of the readers that describe grid files.
class tFileBlockReader {
public:
    tFileBlockReader() = default;
    tFileBlockReader(const tFileBlockReader&) = delete;
    tFileBlockReader& operator=(const tFileBlockReader&) = delete;
    virtual ~tFileBlockReader();

    virtual tString Description() const { return tString(); }
    // Opens folder/name for reading; a separator is put between them unless the folder ends with
    // one (a final "\" counts as "/").
    bool Open(const char* folder, const char* name);
    // True only when all count bytes were read from the offset.
    bool ReadAt(void* buffer, std::uint32_t count, std::uint64_t offset);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};
