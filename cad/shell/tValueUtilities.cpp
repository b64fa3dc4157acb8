#include "cad/shell/tValueUtilities.h"

#include "engine/base/tCogoError.h"

#include <algorithm>
#include <cstring>

namespace cad_values {

constexpr double kNull = 1e308;

bool IsNull(double value) { return value >= kNull; }

} // namespace cad_values

double DirectedAngle(double a, double b, int counter)
{
    if (cad_values::IsNull(a) || cad_values::IsNull(b))
        return cad_values::kNull;
    return counter ? NormalizeAngle(b - a) : NormalizeAngle(a - b);
}

int IsAngleBetween(double a, double b, double c, int counter)
{
    if (cad_values::IsNull(a) || cad_values::IsNull(b) || cad_values::IsNull(c))
        return 0;
    return DirectedAngle(b, a, counter) <= DirectedAngle(b, c, counter) ? 1 : 0;
}

tValueDynamicArrayBase::tValueDynamicArrayBase(std::int32_t capacity) { Reserve(capacity > 0 ? capacity : 16); }

tValueDynamicArrayBase::~tValueDynamicArrayBase() { delete[] items_; }

void tValueDynamicArrayBase::Reserve(std::int32_t capacity)
{
    if (capacity < 0)
        capacity = 0;
    void** block = new void*[static_cast<size_t>(capacity) + 1]();
    const std::int32_t kept = std::min(count_, capacity);
    if (kept > 0)
        std::memcpy(block, items_, static_cast<size_t>(kept) * sizeof(void*));
    delete[] items_;
    items_ = block;
    capacity_ = capacity;
    count_ = kept;
}

void tValueDynamicArrayBase::AddItem(void*& item)
{
    if (count_ >= capacity_)
        Reserve(count_ + 16);
    items_[count_++] = item;
    item = nullptr;
}

void tValueDynamicArrayBase::AppendItems(tValueDynamicArrayBase& other)
{
    if (&other == this)
        return;
    if (count_ + other.count_ >= capacity_)
        Reserve(other.count_ + count_ + 16);
    for (std::int32_t i = 0; i < other.count_; ++i)
        items_[count_++] = other.items_[i];
    other.count_ = 0;
}

void tValueDynamicArrayBase::InsertItem(std::int32_t index, void*& item)
{
    index = std::clamp(index, 0, count_);
    if (count_ >= capacity_)
        Reserve(capacity_ + 16);
    std::memmove(items_ + index + 1, items_ + index, static_cast<size_t>(count_ - index) * sizeof(void*));
    items_[index] = item;
    ++count_;
    item = nullptr;
}

void* tValueDynamicArrayBase::RemoveItem(std::int32_t index)
{
    if (index < 0 || index >= count_)
        return nullptr;
    void* item = items_[index];
    std::memmove(items_ + index, items_ + index + 1, static_cast<size_t>(count_ - index - 1) * sizeof(void*));
    --count_;
    return item;
}

void* tValueDynamicArrayBase::SetItem(std::int32_t index, void*& item)
{
    if (index < 0 || index >= count_)
        return nullptr;
    void* old = items_[index];
    items_[index] = item;
    item = nullptr;
    return old;
}

std::int32_t tRunningMean::Add(double x)
{
    if (count_ == 0)
        reference_ = x;
    ++count_;
    sum_ += x - reference_;
    return count_;
}

std::int32_t tRunningMean::Remove(double x)
{
    if (count_ == 0)
        return 0;
    sum_ -= x - reference_;
    return --count_;
}

void tRunningMean::Reset()
{
    reference_ = 0.0;
    sum_ = 0.0;
    count_ = 0;
}

double tRunningMean::Mean() const { return count_ == 0 ? cad_values::kNull : sum_ / count_ + reference_; }

