#pragma once
// The byte form of the record model's values (records on the clipboard, in drag and drop and in
// undo copies, and the engine's site values): an input and an output stream with typed transfers
// over one virtual transfer each, and one memory stream of each kind.
//
// Everything is little-endian without padding: a byte as 1 byte, a 32-bit integer (also booleans
// and enumerations) as 4, a double as 8, a narrow text as its 32-bit length and its bytes, a wide
// text as its 32-bit length in units and its UTF-16LE units. A stream keeps the first error it
// meets; its position starts at 1 and stops moving at the first error, so the error text names
// where it happened. Streams never throw.
//
// The data engine has streams of the same names with other rules (its buffer reader does not fail
// past the end, its texts are tString), hence the namespace.
#include "geodesy/engine/geo_system_values.h"

#include <cstdint>

namespace vorna {

class tStream {
public:
    virtual ~tStream() = default;
    // Empty without an error, else "Stream error at address " and the position in lower-case hex.
    virtual tCharString ErrorText() const;
    // Records code unless an error is recorded already.
    void SetError(std::int32_t code)
    {
        if (error_ == 0)
            error_ = code;
    }
    std::int32_t Error() const { return error_; }
    std::uint32_t Position() const { return position_; }
    // Moves the position on by n unless an error is recorded.
    void Advance(std::uint32_t n)
    {
        if (error_ == 0)
            position_ += n;
    }

protected:
    tStream() = default;

private:
    std::int32_t error_ = 0;
    std::uint32_t position_ = 1;
};

class tInputStream : public tStream {
public:
    // Transfers size bytes into destination; numeric tells that they form a number.
    virtual void Read(void* destination, std::uint32_t size, int numeric) = 0;

    bool Failed() const { return Error() != 0; }

    // A value that cannot be read completely leaves the destination as it was.
    tInputStream& operator>>(char& v);
    tInputStream& operator>>(std::uint8_t& v);
    tInputStream& operator>>(std::int32_t& v);
    tInputStream& operator>>(double& v);
    void ReadLong(std::int32_t& v) { *this >> v; }
    // A length of 65537 or more records error 1 and gives the empty text; a failed stream gives
    // the empty text; the text ends at the first zero character of the data.
    void ReadString(tCharString& v);
    void ReadWideString(tWideString& v);
};

class tOutputStream : public tStream {
public:
    // Transfers size bytes from source; numeric tells that they form a number.
    virtual void Write(const void* source, std::uint32_t size, int numeric) = 0;

    tOutputStream& operator<<(char v);
    tOutputStream& operator<<(std::uint8_t v);
    tOutputStream& operator<<(std::int32_t v);
    tOutputStream& operator<<(double v);
    void WriteLong(std::int32_t v) { *this << v; }
    void WriteString(const tCharString& v);
    void WriteWideString(const tWideString& v);
};

// Reads a block that the caller keeps alive. A read that does not fit records error 1, copies
// nothing and keeps the read offset; a later read that fits is still carried out.
class tMemoryInputStream : public tInputStream {
public:
    tMemoryInputStream(const void* data, std::uint32_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(data ? size : 0)
    {
    }
    void Read(void* destination, std::uint32_t size, int numeric) override;
    std::uint32_t Offset() const { return offset_; }

private:
    const std::uint8_t* data_;
    std::uint32_t offset_ = 0;
    std::uint32_t size_;
};

// Writes into a buffer of its own that grows in steps of the initial size (at least 1). When the
// buffer cannot grow, everything written is dropped and error 1 recorded.
class tDynamicMemoryOutputStream : public tOutputStream {
public:
    explicit tDynamicMemoryOutputStream(std::uint32_t initialSize = 512);
    ~tDynamicMemoryOutputStream() override;
    tDynamicMemoryOutputStream(const tDynamicMemoryOutputStream&) = delete;
    tDynamicMemoryOutputStream& operator=(const tDynamicMemoryOutputStream&) = delete;

    void Write(const void* source, std::uint32_t size, int numeric) override;
    std::uint32_t Size() const { return written_; }
    // The written bytes, owned by the stream; null after a failed growth.
    const std::uint8_t* Buffer() const { return buffer_; }
    std::uint32_t Capacity() const { return capacity_; }

private:
    std::uint8_t* buffer_ = nullptr;
    std::uint32_t written_ = 0;
    std::uint32_t capacity_ = 0;
    std::uint32_t step_;
};

}  // namespace vorna
