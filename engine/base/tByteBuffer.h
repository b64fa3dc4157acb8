#pragma once
// tByteBuffer: a growable block of bytes; binary columns, variants and coordinate system blocks
// travel in it. The block grows linearly: its capacity is always a multiple of the growth step.
#include <cstdint>

class tByteBuffer {
public:
    // Empty with a growth step of 8 bytes.
    tByteBuffer() = default;
    // Reserves an initial capacity; a step of 0 counts as 1.
    tByteBuffer(std::uint32_t initialCapacity, std::uint32_t growthStep);
    // Takes the source's step, reserves the source's capacity and copies the bytes in use.
    tByteBuffer(const tByteBuffer& o);
    tByteBuffer(tByteBuffer&& o) noexcept;
    // Takes the source's step, reserves the source's length and copies the bytes in use.
    tByteBuffer& operator=(const tByteBuffer& o);
    tByteBuffer& operator=(tByteBuffer&& o) noexcept;
    ~tByteBuffer();

    // Makes room for n bytes: the capacity becomes n rounded up to a multiple of the step.
    void Reserve(std::uint32_t n);
    // Adds n bytes after the bytes in use.
    void Append(const void* bytes, std::uint32_t n);
    // Sets the number of bytes in use (callers use 0 to empty the buffer); grows the block when
    // the new length is beyond the capacity (new bytes are 0).
    void SetLength(std::uint32_t n);
    // Copies n bytes to the offset, growing the buffer; the length becomes at least offset + n.
    void Write(std::uint32_t offset, const void* bytes, std::uint32_t n);
    // Copies n bytes from the offset. A range beyond the bytes in use copies nothing, fills the
    // destination with zeros and answers false.
    bool Read(std::uint32_t offset, void* destination, std::uint32_t n) const;

    unsigned char* Data() { return data_; }
    const unsigned char* Data() const { return data_; }
    unsigned char* DataAt(std::uint32_t offset) { return data_ + offset; }
    const unsigned char* DataAt(std::uint32_t offset) const { return data_ + offset; }
    // Address of byte i; when i equals the length the buffer first grows by that one byte.
    unsigned char* ByteAt(std::uint32_t i);

    std::uint32_t Length() const { return length_; }
    std::uint32_t Capacity() const { return capacity_; }
    std::uint32_t GrowthStep() const { return step_; }

private:
    unsigned char* data_ = nullptr;
    std::uint32_t length_ = 0;
    std::uint32_t capacity_ = 0;
    std::uint32_t step_ = 8;
};
