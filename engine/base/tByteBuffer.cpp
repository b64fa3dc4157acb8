#include "engine/base/tByteBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

tByteBuffer::tByteBuffer(std::uint32_t initialCapacity, std::uint32_t growthStep)
    : step_(growthStep ? growthStep : 1)
{
    Reserve(initialCapacity);
}

tByteBuffer::tByteBuffer(const tByteBuffer& o) : step_(o.step_)
{
    Reserve(o.capacity_);
    if (o.length_) std::memcpy(data_, o.data_, o.length_);
    length_ = o.length_;
}

tByteBuffer::tByteBuffer(tByteBuffer&& o) noexcept
    : data_(std::exchange(o.data_, nullptr)), length_(std::exchange(o.length_, 0)),
      capacity_(std::exchange(o.capacity_, 0)), step_(o.step_)
{
}

tByteBuffer& tByteBuffer::operator=(const tByteBuffer& o)
{
    if (this == &o) return *this;
    std::free(data_);
    data_ = nullptr;
    length_ = capacity_ = 0;
    step_ = o.step_;
    Reserve(o.length_);
    if (o.length_) std::memcpy(data_, o.data_, o.length_);
    length_ = o.length_;
    return *this;
}

tByteBuffer& tByteBuffer::operator=(tByteBuffer&& o) noexcept
{
    if (this == &o) return *this;
    std::free(data_);
    data_ = std::exchange(o.data_, nullptr);
    length_ = std::exchange(o.length_, 0);
    capacity_ = std::exchange(o.capacity_, 0);
    step_ = o.step_;
    return *this;
}

tByteBuffer::~tByteBuffer() { std::free(data_); }

void tByteBuffer::Reserve(std::uint32_t n)
{
    if (n <= capacity_) return;
    const std::uint64_t rounded = (static_cast<std::uint64_t>(n) + step_ - 1) / step_ * step_;
    if (rounded > UINT32_MAX) throw std::length_error("tByteBuffer: more than 4 GB");
    // realloc moves the bytes in use (and often just extends the block where it lies).
    auto* block = static_cast<unsigned char*>(std::realloc(data_, static_cast<size_t>(rounded)));
    if (!block) throw std::bad_alloc();
    data_ = block;
    capacity_ = static_cast<std::uint32_t>(rounded);
}

namespace {
std::uint32_t tByteBufferEnd(std::uint32_t offset, std::uint32_t n)
{
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + n;
    if (end > UINT32_MAX) throw std::length_error("tByteBuffer: more than 4 GB");
    return static_cast<std::uint32_t>(end);
}
} // namespace

void tByteBuffer::Append(const void* bytes, std::uint32_t n)
{
    if (n == 0) return;
    Reserve(tByteBufferEnd(length_, n));
    std::memcpy(data_ + length_, bytes, n);
    length_ += n;
}

void tByteBuffer::SetLength(std::uint32_t n)
{
    if (n > capacity_) Reserve(n);
    if (n > length_) std::memset(data_ + length_, 0, n - length_);
    length_ = n;
}

void tByteBuffer::Write(std::uint32_t offset, const void* bytes, std::uint32_t n)
{
    if (n == 0) return;
    const std::uint32_t end = tByteBufferEnd(offset, n);
    Reserve(end);
    // Bytes between the old end and the offset would otherwise be whatever the block held.
    if (offset > length_) std::memset(data_ + length_, 0, offset - length_);
    std::memmove(data_ + offset, bytes, n);
    if (end > length_) length_ = end;
}

bool tByteBuffer::Read(std::uint32_t offset, void* destination, std::uint32_t n) const
{
    if (n == 0) return true;
    if (static_cast<std::uint64_t>(offset) + n > length_) {
        std::memset(destination, 0, n);
        return false;
    }
    std::memcpy(destination, data_ + offset, n);
    return true;
}

unsigned char* tByteBuffer::ByteAt(std::uint32_t i)
{
    if (i == length_) {
        Reserve(tByteBufferEnd(i, 1));
        data_[i] = 0;
        length_ = i + 1;
    }
    return data_ + i;
}
