#pragma once
// tCoordList: the coordinates of a drawing model entity. One or two (a point, a text, a line) are
// held in the entity itself; more (arcs, polylines, curves) in a block of their own, whose address
// takes the room of the inline ones (40 bytes in all: every entity of a large model carries one). It reads and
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
    value_type* data() { return capacity_ ? room_.heap : room_.local; }
    const value_type* data() const { return capacity_ ? room_.heap : room_.local; }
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
    // The list of one coordinate (a point's) or two (a line's), each written where it lies.
    void Set(const value_type& a)
    {
        if (capacity_) return Assign(&a, 1);
        room_.local[0] = a;
        size_ = 1;
    }
    void Set(const value_type& a, const value_type& b)
    {
        if (capacity_) {
            const value_type both[2] = {a, b};
            return Assign(both, 2);
        }
        room_.local[0] = a;
        room_.local[1] = b;
        size_ = 2;
    }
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

    // A capacity of 0 keeps the coordinates inline; any other is the size of the block.
    size_type Capacity() const { return capacity_ ? capacity_ : kLocal; }
    void Free()
    {
        if (capacity_) {
            delete[] room_.heap;
            // The inline room is initialised again: its coordinates are always initialised.
            room_.local[0] = room_.local[1] = value_type{};
        }
        size_ = 0;
        capacity_ = 0;
    }
    void TakeFrom(tCoordList& o)
    {
        // The whole room, a block's address or the inline coordinates used or not (always
        // initialised): a copy of fixed size, without a call for the one or two a point or line
        // holds.
        std::memcpy(static_cast<void*>(&room_), static_cast<const void*>(&o.room_), sizeof room_);
        size_ = o.size_;
        capacity_ = o.capacity_;
        if (o.capacity_) o.room_.local[0] = o.room_.local[1] = value_type{};
        o.size_ = 0;
        o.capacity_ = 0;
    }
    void Grow(size_type capacity)
    {
        value_type* block = new value_type[capacity];
        std::copy(begin(), end(), block);
        if (capacity_) delete[] room_.heap;
        room_.heap = block;
        capacity_ = static_cast<std::uint32_t>(capacity);
    }
    void Assign(const value_type* coords, size_type n)
    {
        if (!capacity_ && n <= kLocal) {
            // One or two coordinates into the inline room, each copied in place.
            if (n > 0) room_.local[0] = coords[0];
            if (n > 1) room_.local[1] = coords[1];
            size_ = static_cast<std::uint32_t>(n);
            return;
        }
        if (n > Capacity()) {
            Free();
            Grow(n);
        }
        std::copy(coords, coords + n, data());
        size_ = static_cast<std::uint32_t>(n);
    }

    union Room {
        value_type local[kLocal]{};
        value_type* heap;
    } room_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

static_assert(sizeof(tCoordList) == 40, "two coordinates and the count and capacity: a block's address takes their room");
