/*
 * Compares, combines and shifts closed GPS time spans, and manages the storage of the lists and
 * arrays that hold flagged spans. Overlaps decides whether Union, Intersection, ExtendTo and
 * ClipTo give a real span or the null span, and the flagged merges add their marks before going
 * through the last two. Times are compared through the tGPSWeekTime predicates, so the
 * process-wide tolerance affects the results here. List assignment appends, which is why the array
 * code resets an element or starts from a fresh one before assigning to it.
 */
#include "baseline/readers/tTimeSpan.h"

#include <algorithm>

namespace {
const tTimeSpan kNullTimeSpan;
} // namespace

const tTimeSpan& gNullTimeSpan = kNullTimeSpan;

tTimeSpan::tTimeSpan(const tGPSWeekTime& start, const tGPSWeekTime& end) : start_(start), end_(end)
{
    if (end_.IsBefore(start_)) end_ = start_;
}

tTimeSpan::tTimeSpan(std::uint32_t startWeek, double startSeconds, std::uint32_t endWeek, double endSeconds)
    : tTimeSpan(tGPSWeekTime(startWeek, startSeconds), tGPSWeekTime(endWeek, endSeconds))
{
}

bool tTimeSpan::IsEqual(const tTimeSpan& other) const
{
    return start_.Equals(other.start_) && end_.Equals(other.end_);
}

tTimeSpan tTimeSpan::Union(const tTimeSpan& other) const
{
    // A gap is not bridged: 1000 to 1100 s and 1300 to 1400 s of one week give the null span, not
    // 1000 to 1400 s.
    if (!Overlaps(other)) return gNullTimeSpan;
    return tTimeSpan(other.start_.IsBefore(start_) ? other.start_ : start_, other.end_.IsAfter(end_) ? other.end_ : end_);
}

tTimeSpan tTimeSpan::Intersection(const tTimeSpan& other) const
{
    if (!Overlaps(other)) return gNullTimeSpan;
    return tTimeSpan(other.start_.IsAfter(start_) ? other.start_ : start_, other.end_.IsBefore(end_) ? other.end_ : end_);
}

void tTimeSpan::Assign(const tTimeSpan& other)
{
    if (&other == this) return;
    start_ = other.start_;
    end_ = other.end_;
}

void tTimeSpan::ExtendTo(const tTimeSpan& other)
{
    if (&other == this) return;
    if (!Overlaps(other)) {
        // The old times are lost here, so a caller that wants to keep this span when the other
        // lies apart must test Overlaps first.
        Assign(gNullTimeSpan);
        return;
    }
    if (other.start_.IsBefore(start_)) start_ = other.start_;
    if (other.end_.IsAfter(end_)) end_ = other.end_;
}

void tTimeSpan::ClipTo(const tTimeSpan& other)
{
    if (&other == this) return;
    if (!Overlaps(other)) {
        Assign(gNullTimeSpan);
        return;
    }
    if (other.start_.IsAfter(start_)) start_ = other.start_;
    if (other.end_.IsBefore(end_)) end_ = other.end_;
}

void tTimeSpan::SetEnd(const tGPSWeekTime& end)
{
    end_ = end;
    if (end_.IsBefore(start_)) end_ = start_;
}

void tTimeSpan::StartEarlier(double n)
{
    start_.Retard(n);
    // Matters for a negative n, which moves the start later: with a span of 1000 to 2000 s, n =
    // -1500 gives 2500, cut back to 2000.
    if (start_.IsAfter(end_)) start_ = end_;
}

void tTimeSpan::EndLater(double n)
{
    end_.Advance(n);
    if (end_.IsBefore(start_)) end_ = start_;
}

void tTimeSpan::Earlier(double n)
{
    start_.Retard(n);
    end_.Retard(n);
}

void tTimeSpan::Later(double n)
{
    start_.Advance(n);
    end_.Advance(n);
}

bool tTimeSpan::Overlaps(const tTimeSpan& other) const
{
    // The first two tests find an end of the other span inside this one. The last is needed when
    // the other encloses this one: for 1000 to 1100 s against 900 to 1200 s only it holds.
    if (start_.IsNotAfter(other.start_) && end_.IsNotBefore(other.start_)) return true;
    if (start_.IsNotAfter(other.end_) && end_.IsNotBefore(other.end_)) return true;
    return other.start_.IsNotAfter(start_) && other.end_.IsNotBefore(end_);
}

bool tFlaggedTimeSpan::IsEqualFlagged(const tFlaggedTimeSpan& other) const
{
    return KindMark == other.KindMark && StartMark == other.StartMark && IsEqual(other);
}

void tFlaggedTimeSpan::AssignFlagged(const tFlaggedTimeSpan& other)
{
    // Spans equal within the tolerance count as equal, so this one then keeps its own times.
    if (IsEqualFlagged(other)) return;
    KindMark = other.KindMark;
    StartMark = other.StartMark;
    Assign(other);
}

void tFlaggedTimeSpan::MergeExtend(const tFlaggedTimeSpan& other)
{
    if (IsEqualFlagged(other)) return;
    // The marks are merged whether or not the spans overlap, so they remain set even when ExtendTo
    // leaves the null span.
    KindMark |= other.KindMark;
    StartMark |= other.StartMark;
    ExtendTo(other);
}

void tFlaggedTimeSpan::MergeClip(const tFlaggedTimeSpan& other)
{
    if (IsEqualFlagged(other)) return;
    KindMark |= other.KindMark;
    StartMark |= other.StartMark;
    ClipTo(other);
}

tSVSpanList& tSVSpanList::operator=(const tSVSpanList& other)
{
    if (&other == this) return *this;
    for (const tFlaggedTimeSpan& span : other.spans_) AddTail(span);
    satellite_ = other.satellite_;
    kind_ = other.kind_;
    return *this;
}

void tSVSpanList::AddTail(const tFlaggedTimeSpan& span)
{
    // Room in blocks of ten spans.
    if (spans_.size() == spans_.capacity()) spans_.reserve(spans_.size() + 10);
    spans_.push_back(span);
}

void tSVSpanListArray::SetSize(int size, int growBy)
{
    if (growBy >= 0) growBy_ = growBy;
    if (size < 0) size = 0;
    const std::size_t newSize = static_cast<std::size_t>(size);
    // The size of data_ is the capacity, not the number of lists in use, which is count_.
    if (newSize <= data_.size()) {
        // Shrinking destroys the removed elements; growing within the room makes default lists.
        for (std::size_t i = newSize; i < static_cast<std::size_t>(count_); ++i) data_[i].Reset();
        for (std::size_t i = static_cast<std::size_t>(count_); i < newSize; ++i) data_[i].Reset();
        // Drops the capacity to 0 too, so the next growth is sized as a first allocation.
        if (newSize == 0) data_.clear();
        count_ = size;
        return;
    }
    std::size_t capacity;
    if (data_.empty()) {
        capacity = std::max<std::size_t>(newSize, static_cast<std::size_t>(growBy_));
    } else {
        int step = growBy_;
        // A full array of 100 lists has a step of 12, so adding one makes room for 112. With 16
        // lists the step of 2 is raised to 4, and with 10000 the 1250 is cut to 1024.
        if (step == 0) step = std::clamp(count_ / 8, 4, 1024);
        capacity = std::max(newSize, data_.size() + static_cast<std::size_t>(step));
    }
    std::vector<tSVSpanList> grown(capacity);
    for (int i = 0; i < count_; ++i) grown[static_cast<std::size_t>(i)] = data_[static_cast<std::size_t>(i)];
    // The old storage goes away with grown, so references taken through the index operator do not
    // survive growth.
    data_.swap(grown);
    count_ = size;
}

int tSVSpanListArray::Add(const tSVSpanList& list)
{
    const int index = count_;
    SetSize(count_ + 1);
    // Without the reset, spans already in the element would stay in front of the new ones.
    data_[static_cast<std::size_t>(index)].Reset();
    data_[static_cast<std::size_t>(index)] = list;
    return index;
}
