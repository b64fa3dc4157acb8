#pragma once
// Small value classes and functions the CAD library shares: directed angles and sweeps for plan
// geometry, an optional text, a growable array of owned item pointers, a running mean, and a
// growable block of fixed-size elements. Angles are radians; the null real 1e308 stands for no
// value and passes through the angle functions (the engine's NormalizeAngle, NormalizeAngleFrom
// and AngleDifference are the ones the library uses).
#include "engine/base/tString.h"

#include <cstdint>
#include <memory>

// The counter-clockwise angle from a to b in [0, 2π) when counter is set, else the clockwise
// one; null when either angle is null.
double DirectedAngle(double a, double b, int counter);
// 1 when the sweep that starts at b and ends at c (in the direction counter chooses) passes
// through a; 0 otherwise or when any angle is null.
int IsAngleBetween(double a, double b, double c, int counter);

// A text that may be absent.
class tOptionalString {
public:
    tOptionalString() = default;
    explicit tOptionalString(const tString& text) : text_(std::make_unique<tString>(text)), set_(1) {}
    tOptionalString(const tOptionalString& o) : text_(o.text_ ? std::make_unique<tString>(*o.text_) : nullptr), set_(o.set_) {}
    tOptionalString& operator=(const tOptionalString& o)
    {
        if (this != &o) {
            text_.reset();
            if (o.text_)
                text_ = std::make_unique<tString>(*o.text_);
            set_ = o.set_;
        }
        return *this;
    }
    std::int32_t IsSet() const { return set_; }
    // A copy of the text; empty when none is stored.
    tString Text() const { return text_ ? *text_ : tString(); }

private:
    std::unique_ptr<tString> text_;
    std::int32_t set_ = 0;
};

// A growable array of item pointers. The array takes the items handed in (it clears the caller's
// pointer) but never deletes them: the owner deletes what it removes and what is left at the end.
// The block grows by 16 items and never shrinks.
class tValueDynamicArrayBase {
public:
    explicit tValueDynamicArrayBase(std::int32_t capacity = 16);
    virtual ~tValueDynamicArrayBase();
    tValueDynamicArrayBase(const tValueDynamicArrayBase&) = delete;
    tValueDynamicArrayBase& operator=(const tValueDynamicArrayBase&) = delete;

    void Reserve(std::int32_t capacity);
    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return capacity_; }

protected:
    void AddItem(void*& item);
    void AppendItems(tValueDynamicArrayBase& other);
    void InsertItem(std::int32_t index, void*& item);
    void* RemoveItem(std::int32_t index);
    void* SetItem(std::int32_t index, void*& item);
    void* Item(std::int32_t index) const { return items_[index]; }

private:
    void** items_ = nullptr;
    std::int32_t capacity_ = 0;
    std::int32_t count_ = 0;
};

template <class T>
class tValueDynamicArray : public tValueDynamicArrayBase {
public:
    using tValueDynamicArrayBase::tValueDynamicArrayBase;
    void Add(T*& item) { AddItem(reinterpret_cast<void*&>(item)); }
    void Append(tValueDynamicArray& other) { AppendItems(other); }
    void InsertAt(std::int32_t index, T*& item) { InsertItem(index, reinterpret_cast<void*&>(item)); }
    T* RemoveAt(std::int32_t index) { return static_cast<T*>(RemoveItem(index)); }
    T* SetAt(std::int32_t index, T*& item) { return static_cast<T*>(SetItem(index, reinterpret_cast<void*&>(item))); }
    T* At(std::int32_t index) const { return static_cast<T*>(Item(index)); }
    T* operator[](std::int32_t index) const { return At(index); }
};

// The mean of a stream of values, kept as the sum of their differences from the first value so
// that values far from zero lose no digits.
class tRunningMean {
public:
    virtual ~tRunningMean() = default;
    virtual std::int32_t Add(double x);
    std::int32_t Add(const double* x) { return Add(*x); }
    // Takes a value added before out again; 0 and no change while empty.
    virtual std::int32_t Remove(double x);
    virtual void Reset();
    // The null value while empty.
    double Mean() const;
    std::int32_t Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }

private:
    double reference_ = 0.0;
    double sum_ = 0.0;
    std::int32_t count_ = 0;
};

