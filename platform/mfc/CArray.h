#pragma once
// CArray: the platform's growable array of values.
//
// Growth follows the platform's rule: SetSize(n, growBy) sets the step when growBy is 0 or more
// (-1 keeps it). A first allocation takes the larger of n and the step; later growth takes the
// step, or, when no step was set, one eighth of the current size clamped to [4, 1024]. Elements
// are value-initialised when they come into being (numbers are 0).
//
// Indexes outside the array raise std::out_of_range instead of touching memory outside the block.
#include "platform/mfc/CObject.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    ~CArray() override { RemoveAll(); }

    // Size
    int GetSize() const { return size_; }
    int GetCount() const { return size_; }
    bool IsEmpty() const { return size_ == 0; }
    int GetUpperBound() const { return size_ - 1; }
    // Elements allocated, in use or not; the growth rule shows here.
    int GetMaxSize() const { return max_; }
    int GetGrowBy() const { return growBy_; }

    void SetSize(int newSize, int growBy = -1)
    {
        if (newSize < 0) throw std::invalid_argument("CArray::SetSize: negative size");
        if (growBy >= 0) growBy_ = growBy;
        if (newSize == 0) {
            RemoveAll();
            return;
        }
        if (!data_) {
            const int alloc = std::max(newSize, growBy_);
            data_ = Allocate(alloc);
            ConstructRange(data_, newSize);
            size_ = newSize;
            max_ = alloc;
            return;
        }
        if (newSize <= max_) {
            if (newSize > size_) ConstructRange(data_ + size_, newSize - size_);
            else DestroyRange(data_ + newSize, size_ - newSize);
            size_ = newSize;
            return;
        }
        int step = growBy_;
        if (step == 0) step = std::min(1024, std::max(4, size_ / 8));
        const int newMax = newSize < max_ + step ? max_ + step : newSize;
        TYPE* block = Allocate(newMax);
        RelocateInto(block);
        ConstructRange(block + size_, newSize - size_);
        data_ = block;
        size_ = newSize;
        max_ = newMax;
    }

    void FreeExtra()
    {
        if (size_ == max_) return;
        if (size_ == 0) {
            RemoveAll();
            return;
        }
        TYPE* block = Allocate(size_);
        RelocateInto(block);
        data_ = block;
        max_ = size_;
    }

    void RemoveAll()
    {
        if (data_) {
            DestroyRange(data_, size_);
            ::operator delete(static_cast<void*>(data_));
        }
        data_ = nullptr;
        size_ = max_ = 0;
    }

    // Access
    const TYPE& GetAt(int i) const { return data_[Check(i)]; }
    void SetAt(int i, ARG_TYPE v) { data_[Check(i)] = v; }
    TYPE& ElementAt(int i) { return data_[Check(i)]; }
    const TYPE& ElementAt(int i) const { return data_[Check(i)]; }
    TYPE& operator[](int i) { return data_[Check(i)]; }
    const TYPE& operator[](int i) const { return data_[Check(i)]; }
    TYPE* GetData() { return data_; }
    const TYPE* GetData() const { return data_; }

    // Growing
    void SetAtGrow(int i, ARG_TYPE v)
    {
        if (i < 0) throw std::out_of_range("CArray::SetAtGrow: negative index");
        if (i >= size_) {
            // The argument may live inside this array: keep a copy across the reallocation.
            TYPE keep(v);
            SetSize(i + 1, -1);
            data_[i] = std::move(keep);
            return;
        }
        data_[i] = v;
    }
    int Add(ARG_TYPE v)
    {
        const int i = size_;
        SetAtGrow(i, v);
        return i;
    }
    int Append(const CArray& src)
    {
        const int old = size_;
        if (&src == this) {
            SetSize(old * 2);
            for (int i = 0; i < old; ++i) data_[old + i] = data_[i];
            return old;
        }
        SetSize(size_ + src.size_);
        for (int i = 0; i < src.size_; ++i) data_[old + i] = src.data_[i];
        return old;
    }
    void Copy(const CArray& src)
    {
        if (&src == this) return;
        SetSize(src.size_);
        for (int i = 0; i < src.size_; ++i) data_[i] = src.data_[i];
    }

    // Inserting and removing; an insertion at or past the end grows the array to hold it.
    void InsertAt(int index, ARG_TYPE v, int count = 1)
    {
        if (index < 0 || count < 0) throw std::out_of_range("CArray::InsertAt: negative index");
        if (count == 0) return;
        TYPE keep(v);
        if (index >= size_) {
            SetSize(index + count, -1);
        } else {
            const int old = size_;
            SetSize(size_ + count, -1);
            std::move_backward(data_ + index, data_ + old, data_ + old + count);
        }
        for (int k = 0; k < count; ++k) data_[index + k] = keep;
    }
    void InsertAt(int start, const CArray* other)
    {
        if (!other) throw std::invalid_argument("CArray::InsertAt: no array");
        if (start < 0) throw std::out_of_range("CArray::InsertAt: negative index");
        const int n = other->size_;
        if (n == 0) return;
        if (other == this) {
            CArray copy;
            copy.Copy(*this);
            InsertAt(start, &copy);
            return;
        }
        InsertAt(start, other->data_[0], n);
        for (int k = 1; k < n; ++k) data_[start + k] = other->data_[k];
    }
    void RemoveAt(int index, int count = 1)
    {
        if (count < 0 || index < 0 || index > size_ - count)
            throw std::out_of_range("CArray::RemoveAt: index outside the array");
        if (count == 0) return;
        std::move(data_ + index + count, data_ + size_, data_ + index);
        DestroyRange(data_ + size_ - count, count);
        size_ -= count;
    }

private:
    int Check(int i) const
    {
        if (i < 0 || i >= size_) throw std::out_of_range("CArray: index outside the array");
        return i;
    }
    static TYPE* Allocate(int n) { return static_cast<TYPE*>(::operator new(sizeof(TYPE) * static_cast<size_t>(n))); }
    static void ConstructRange(TYPE* p, int n)
    {
        for (int k = 0; k < n; ++k) ::new (static_cast<void*>(p + k)) TYPE();
    }
    static void DestroyRange(TYPE* p, int n)
    {
        for (int k = 0; k < n; ++k) p[k].~TYPE();
    }
    // Moves the elements in use into a new block and frees the old one.
    void RelocateInto(TYPE* block)
    {
        for (int k = 0; k < size_; ++k) {
            ::new (static_cast<void*>(block + k)) TYPE(std::move(data_[k]));
            data_[k].~TYPE();
        }
        ::operator delete(static_cast<void*>(data_));
    }

    TYPE* data_ = nullptr;
    int size_ = 0;
    int max_ = 0;
    int growBy_ = 0;
};
