#pragma once
// tBufferBase: a growable vector of fixed-size elements whose block grows linearly by a step of
// elements (its capacity is always a multiple of the step); tBufferTemplate: its typed form for
// plain values (the elements are moved as bytes).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>

class tBufferBase {
public:
    // Reserves room for initialCount elements; the count starts at 0. A step of 0 counts as 1.
    tBufferBase(std::uint32_t elementSize, std::uint32_t initialCount, std::uint32_t step);
    tBufferBase(const tBufferBase& o);
    tBufferBase& operator=(const tBufferBase& o);
    ~tBufferBase();

    // Makes room for n elements: the capacity becomes n rounded up to a multiple of the step.
    void Reserve(std::uint32_t n);

    std::uint32_t Count() const { return count_; }
    std::uint32_t Capacity() const { return capacity_; }
    std::uint32_t ElementSize() const { return elementSize_; }
    std::uint32_t Step() const { return step_; }

protected:
    unsigned char* Bytes() const { return data_; }
    void SetCountRaw(std::uint32_t n) { count_ = n; }

private:
    unsigned char* data_ = nullptr;
    std::uint32_t elementSize_;
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
    std::uint32_t step_;
};

template <class T>
class tBufferTemplate : public tBufferBase {
    static_assert(std::is_trivially_copyable_v<T>, "tBufferTemplate holds plain values");

public:
    explicit tBufferTemplate(std::uint32_t initialCount = 0, std::uint32_t step = 8)
        : tBufferBase(sizeof(T), initialCount, step)
    {
    }

    T* Data() { return reinterpret_cast<T*>(Bytes()); }
    const T* Data() const { return reinterpret_cast<const T*>(Bytes()); }
    T& operator[](std::uint32_t i) { return Data()[Check(i)]; }
    const T& operator[](std::uint32_t i) const { return Data()[Check(i)]; }
    T& At(std::uint32_t i) { return Data()[Check(i)]; }
    const T& At(std::uint32_t i) const { return Data()[Check(i)]; }

    // Appends a value; answers its index.
    std::uint32_t Add(const T& v)
    {
        const T keep = v;  // v may live inside the block that Reserve replaces
        Reserve(Count() + 1);
        Data()[Count()] = keep;
        SetCountRaw(Count() + 1);
        return Count() - 1;
    }
    // Removes element i; the later ones move down.
    void RemoveAt(std::uint32_t i)
    {
        Check(i);
        std::memmove(Data() + i, Data() + i + 1, (Count() - i - 1) * sizeof(T));
        SetCountRaw(Count() - 1);
    }
    // Sets the count; new elements are zero bytes.
    void SetCount(std::uint32_t n)
    {
        Reserve(n);
        if (n > Count()) std::memset(static_cast<void*>(Data() + Count()), 0, (n - Count()) * sizeof(T));
        SetCountRaw(n);
    }
    void RemoveAll() { SetCountRaw(0); }
    // The index of the first element equal to v, or -1.
    long Find(const T& v) const
    {
        for (std::uint32_t i = 0; i < Count(); ++i)
            if (Data()[i] == v) return static_cast<long>(i);
        return -1;
    }

private:
    std::uint32_t Check(std::uint32_t i) const
    {
        if (i >= Count()) throw std::out_of_range("tBufferTemplate: index outside the buffer");
        return i;
    }
};
