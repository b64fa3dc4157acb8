#pragma once
// tCoordList: the coordinates of a drawing model entity. One or two (a point, a text, a line) are
// held in the entity itself; more (arcs, polylines, curves) in a block of their own. It reads and
// is filled like a vector of coordinates (indexing, size, iteration, assignment from a brace list
// or a vector) and turns into one where a vector is asked for.
#include "base/graphics/tTransform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

class tCoordList {
public:
    using value_type = CoreQuastel::C2DCoord;
    using size_type = std::size_t;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    tCoordList() = default;
    tCoordList(std::initializer_list<value_type> coords) { Assign(coords.begin(), coords.size()); }
    tCoordList(const std::vector<value_type>& coords) { Assign(coords.data(), coords.size()); }
    tCoordList(const tCoordList& o) { Assign(o.data(), o.size()); }
    tCoordList(tCoordList&& o) noexcept { TakeFrom(o); }
    ~tCoordList() { Free(); }

    tCoordList& operator=(const tCoordList& o)
    {
        if (this != &o) Assign(o.data(), o.size());
        return *this;
    }
    tCoordList& operator=(tCoordList&& o) noexcept
    {
        if (this != &o) {
            Free();
            TakeFrom(o);
        }
        return *this;
    }
    tCoordList& operator=(std::initializer_list<value_type> coords)
    {
        Assign(coords.begin(), coords.size());
        return *this;
    }
    tCoordList& operator=(const std::vector<value_type>& coords)
    {
        Assign(coords.data(), coords.size());
        return *this;
    }

    operator std::vector<value_type>() const { return std::vector<value_type>(begin(), end()); }

    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }
    value_type* data() { return heap_ ? heap_.get() : local_; }
    const value_type* data() const { return heap_ ? heap_.get() : local_; }
    value_type& operator[](size_type i) { return data()[i]; }
    const value_type& operator[](size_type i) const { return data()[i]; }
    value_type& front() { return data()[0]; }
    const value_type& front() const { return data()[0]; }
    value_type& back() { return data()[size_ - 1]; }
    const value_type& back() const { return data()[size_ - 1]; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }

    void clear() { size_ = 0; }
    // Empties the list and frees its block: it is as a new list (without one made and moved in).
    void Reset() { Free(); }
    void push_back(const value_type& c)
    {
        if (size_ == Capacity()) Grow(std::max<size_type>(2 * Capacity(), kLocal + 2));
        data()[size_++] = c;
    }

    friend bool operator==(const tCoordList& a, const tCoordList& b)
    {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin(), [](const value_type& p, const value_type& q) {
                   return p.x == q.x && p.y == q.y;
               });
    }

private:
    static constexpr size_type kLocal = 2;
    static_assert(std::is_trivially_copyable_v<value_type>, "coordinates copied as bytes");

    size_type Capacity() const { return heap_ ? capacity_ : kLocal; }
    void Free()
    {
        heap_.reset();
        size_ = 0;
        capacity_ = 0;
    }
    void TakeFrom(tCoordList& o)
    {
        size_ = o.size_;
        capacity_ = o.capacity_;
        if (o.heap_) {
            heap_ = std::move(o.heap_);
        } else {
            // The whole inline room, used or not (its coordinates are always initialised): a copy
            // of fixed size, without a call for the one or two a point or line holds.
            std::memcpy(static_cast<void*>(local_), static_cast<const void*>(o.local_), sizeof local_);
        }
        o.size_ = 0;
        o.capacity_ = 0;
    }
    void Grow(size_type capacity)
    {
        std::unique_ptr<value_type[]> block(new value_type[capacity]);
        std::copy(begin(), end(), block.get());
        heap_ = std::move(block);
        capacity_ = static_cast<std::uint32_t>(capacity);
    }
    void Assign(const value_type* coords, size_type n)
    {
        if (!heap_ && n <= kLocal) {
            // One or two coordinates into the inline room, each copied in place.
            if (n > 0) local_[0] = coords[0];
            if (n > 1) local_[1] = coords[1];
            size_ = static_cast<std::uint32_t>(n);
            return;
        }
        if (n > Capacity()) {
            heap_.reset();
            size_ = 0;
            Grow(n);
        }
        std::copy(coords, coords + n, data());
        size_ = static_cast<std::uint32_t>(n);
    }

    value_type local_[kLocal];
    std::unique_ptr<value_type[]> heap_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};
