#pragma once
// Closed time spans of GPS times, spans with two marker flags, and the per-satellite lists of
// flagged spans that the tracking readers fill.
#include "baseline/readers/tGPSWeekTime.h"

#include <cstdint>
#include <vector>

class tTimeSpan {
public:
    // The null span (gNullTimeSpan).
    tTimeSpan() = default;
    // An end earlier than the start is replaced by the start.
    tTimeSpan(const tGPSWeekTime& start, const tGPSWeekTime& end);
    tTimeSpan(std::uint32_t startWeek, double startSeconds, std::uint32_t endWeek, double endSeconds);
    tTimeSpan(const tTimeSpan& other) = default;
    tTimeSpan& operator=(const tTimeSpan& other) = default;
    virtual ~tTimeSpan() = default;

    virtual bool IsEqual(const tTimeSpan& other) const;
    virtual bool IsNotEqual(const tTimeSpan& other) const { return !IsEqual(other); }
    // The covering span when the two overlap, else the null span.
    virtual tTimeSpan Union(const tTimeSpan& other) const;
    // The common part when the two overlap, else the null span.
    virtual tTimeSpan Intersection(const tTimeSpan& other) const;
    virtual void Assign(const tTimeSpan& other);
    // In place: widened to cover the other when they overlap, else the null span.
    virtual void ExtendTo(const tTimeSpan& other);
    // In place: narrowed to the common part when they overlap, else the null span.
    virtual void ClipTo(const tTimeSpan& other);

    tGPSWeekTime Start() const { return start_; }
    tGPSWeekTime End() const { return end_; }
    // Sets the start without looking at the end.
    void SetStart(const tGPSWeekTime& start) { start_ = start; }
    // Sets the end, raised to the start when earlier.
    void SetEnd(const tGPSWeekTime& end);

    // True when the closed intervals meet; touching ends overlap.
    bool Overlaps(const tTimeSpan& other) const;
    double Length() const { return end_.SecondsSince(start_); }
    tGPSWeekTime LengthAsTime() const { return tGPSWeekTime::FromTotalSeconds(Length()); }

    // Shifts by n seconds (an integer count converts): the start earlier (then no later than the
    // end), the end later (then no earlier than the start), or the whole span earlier or later.
    void StartEarlier(double n);
    void EndLater(double n);
    void Earlier(double n);
    void Later(double n);

protected:
    tGPSWeekTime start_;
    tGPSWeekTime end_;
};

extern const tTimeSpan& gNullTimeSpan;

class tFlaggedTimeSpan : public tTimeSpan {
public:
    tFlaggedTimeSpan() = default;
    explicit tFlaggedTimeSpan(const tTimeSpan& span) : tTimeSpan(span) {}
    tFlaggedTimeSpan(std::uint32_t startWeek, double startSeconds, std::uint32_t endWeek, double endSeconds)
        : tTimeSpan(startWeek, startSeconds, endWeek, endSeconds) {}
    tFlaggedTimeSpan(const tFlaggedTimeSpan& other) = default;
    tFlaggedTimeSpan& operator=(const tFlaggedTimeSpan& other) = default;
    ~tFlaggedTimeSpan() override = default;

    bool IsEqualFlagged(const tFlaggedTimeSpan& other) const;
    bool IsNotEqualFlagged(const tFlaggedTimeSpan& other) const { return !IsEqualFlagged(other); }
    // When the two differ: both flags and the span copied.
    void AssignFlagged(const tFlaggedTimeSpan& other);
    // When the two differ: the other's flags or-ed in, and ExtendTo (respectively ClipTo) the other.
    void MergeExtend(const tFlaggedTimeSpan& other);
    void MergeClip(const tFlaggedTimeSpan& other);

    // The second kind of span that the source distinguishes.
    std::uint8_t KindMark = 0;
    // The span begins with a break reported by its source.
    std::uint8_t StartMark = 0;
};

// The flagged spans of one satellite (1-based PRN) and kind (1 or 2), in insertion order.
class tSVSpanList {
public:
    tSVSpanList() = default;
    tSVSpanList(int satellite, int kind) : satellite_(satellite), kind_(kind) {}
    tSVSpanList(const tSVSpanList& other) = default;
    // Appends the other's spans in order and takes its satellite and kind; nothing on itself.
    tSVSpanList& operator=(const tSVSpanList& other);

    void AddTail(const tFlaggedTimeSpan& span);
    // Back to a default list: no spans, satellite 0, kind 0.
    void Reset() { spans_.clear(); satellite_ = 0; kind_ = 0; }
    int Satellite() const { return satellite_; }
    int Kind() const { return kind_; }
    std::size_t Count() const { return spans_.size(); }
    bool IsEmpty() const { return spans_.empty(); }
    std::vector<tFlaggedTimeSpan>::const_iterator begin() const { return spans_.begin(); }
    std::vector<tFlaggedTimeSpan>::const_iterator end() const { return spans_.end(); }
    std::vector<tFlaggedTimeSpan>::iterator begin() { return spans_.begin(); }
    std::vector<tFlaggedTimeSpan>::iterator end() { return spans_.end(); }

private:
    std::vector<tFlaggedTimeSpan> spans_;
    int satellite_ = 0;
    int kind_ = 0;
};

// A growable array of span lists. Without a growth step of its own it grows by an eighth of its
// count, at least 4 and at most 1024 elements at a time; new elements are default lists.
class tSVSpanListArray {
public:
    int GetSize() const { return count_; }
    int Capacity() const { return static_cast<int>(data_.size()); }
    // A negative growBy keeps the growth step.
    void SetSize(int size, int growBy = -1);
    int Add(const tSVSpanList& list);
    tSVSpanList& operator[](int index) { return data_[static_cast<std::size_t>(index)]; }
    const tSVSpanList& operator[](int index) const { return data_[static_cast<std::size_t>(index)]; }
    void RemoveAll() { SetSize(0); }

private:
    std::vector<tSVSpanList> data_;  // the capacity; elements from count_ on are unused
    int count_ = 0;
    int growBy_ = 0;
};
