#include "engine/base/tDynamicArray.h"

#include <stdexcept>

tDynamicArrayBase::~tDynamicArrayBase() { delete[] items_; }

tDynamicArrayBase& tDynamicArrayBase::operator=(const tDynamicArrayBase& o)
{
    if (this == &o) return *this;
    RemoveAll();
    Reserve(o.count_);
    Append(o);
    return *this;
}

void tDynamicArrayBase::Reserve(int n)
{
    if (n <= capacity_) return;
    void** items = new void*[static_cast<size_t>(n) + 16]();
    for (int i = 0; i < count_; ++i) items[i] = items_[i];
    delete[] items_;
    items_ = items;
    capacity_ = n + 16;
}

void tDynamicArrayBase::Add(const void* element)
{
    Reserve(count_ + 1);
    items_[count_] = CopyElement(element);
    ++count_;
}

void tDynamicArrayBase::Append(const tDynamicArrayBase& o)
{
    const int n = o.count_;
    Reserve(count_ + n);
    // Reserved first, so appending an array to itself reads slots that stay in place.
    for (int i = 0; i < n; ++i) Add(o.items_[i]);
}

void tDynamicArrayBase::InsertAt(int index, const void* element)
{
    if (index < 0) throw std::out_of_range("tDynamicArray: negative index");
    if (index >= count_) {
        Add(element);
        return;
    }
    Reserve(count_ + 1);
    void* copy = CopyElement(element);
    for (int i = count_; i > index; --i) items_[i] = items_[i - 1];
    items_[index] = copy;
    ++count_;
}

void tDynamicArrayBase::RemoveAt(int index)
{
    if (index < 0 || index >= count_) throw std::out_of_range("tDynamicArray: index outside the array");
    DeleteElement(items_[index]);
    for (int i = index; i + 1 < count_; ++i) items_[i] = items_[i + 1];
    --count_;
    items_[count_] = nullptr;
}

void tDynamicArrayBase::RemoveAll()
{
    for (int i = 0; i < count_; ++i) DeleteElement(items_[i]);
    delete[] items_;
    items_ = nullptr;
    capacity_ = count_ = 0;
}

void* tDynamicArrayBase::GetAt(int index) const
{
    if (index < 0 || index >= count_) throw std::out_of_range("tDynamicArray: index outside the array");
    return items_[index];
}
