#include "engine/base/tBuffer.h"

#include <cstdlib>
#include <new>

tBufferBase::tBufferBase(std::uint32_t elementSize, std::uint32_t initialCount, std::uint32_t step)
    : elementSize_(elementSize ? elementSize : 1), step_(step ? step : 1)
{
    Reserve(initialCount);
}

tBufferBase::tBufferBase(const tBufferBase& o) : elementSize_(o.elementSize_), step_(o.step_)
{
    Reserve(o.capacity_);
    if (o.count_) std::memcpy(data_, o.data_, static_cast<size_t>(o.count_) * elementSize_);
    count_ = o.count_;
}

tBufferBase& tBufferBase::operator=(const tBufferBase& o)
{
    if (this == &o) return *this;
    std::free(data_);
    data_ = nullptr;
    count_ = capacity_ = 0;
    elementSize_ = o.elementSize_;
    step_ = o.step_;
    Reserve(o.count_);
    if (o.count_) std::memcpy(data_, o.data_, static_cast<size_t>(o.count_) * elementSize_);
    count_ = o.count_;
    return *this;
}

tBufferBase::~tBufferBase() { std::free(data_); }

void tBufferBase::Reserve(std::uint32_t n)
{
    if (n <= capacity_) return;
    const std::uint64_t capacity = (static_cast<std::uint64_t>(n) + step_ - 1) / step_ * step_;
    const std::uint64_t bytes = capacity * elementSize_;
    if (capacity > UINT32_MAX || bytes > SIZE_MAX / 2) throw std::length_error("tBufferBase: too many elements");
    auto* block = static_cast<unsigned char*>(std::realloc(data_, static_cast<size_t>(bytes)));
    if (!block) throw std::bad_alloc();
    data_ = block;
    capacity_ = static_cast<std::uint32_t>(capacity);
}
