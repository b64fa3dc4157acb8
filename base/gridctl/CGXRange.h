#pragma once
// Cell ranges of the grid and lists of them. Row 0 holds the column headers and column 0 the row
// headers; data cells start at (1, 1).
#include "platform/win/wintypes.h"

#include <utility>
#include <vector>

using ROWCOL = unsigned long;
inline constexpr ROWCOL GX_INVALID = 0xFFFFFFFFul;

class CGXRange {
public:
    CGXRange() = default;
    CGXRange(ROWCOL row, ROWCOL col) : top(row), left(col), bottom(row), right(col) {}
    CGXRange(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r) : top(t), left(l), bottom(b), right(r) { Normalize(); }
    // Whole rows or columns: the other bound runs over the whole grid (ExpandRange resolves it).
    CGXRange& SetRows(ROWCOL t, ROWCOL b) { top = t; bottom = b; left = 0; right = GX_INVALID; wholeRows = true; Normalize(); return *this; }
    CGXRange& SetCols(ROWCOL l, ROWCOL r) { left = l; right = r; top = 0; bottom = GX_INVALID; wholeCols = true; Normalize(); return *this; }
    CGXRange& SetTable() { top = left = 0; bottom = right = GX_INVALID; wholeRows = wholeCols = true; return *this; }
    // Bounds of whole rows or columns become those of a grid of the given size.
    CGXRange& ExpandRange(ROWCOL rowCount, ROWCOL colCount)
    {
        if (right == GX_INVALID || right > colCount) right = colCount;
        if (bottom == GX_INVALID || bottom > rowCount) bottom = rowCount;
        return *this;
    }
    bool IsValid() const { return top != GX_INVALID && left != GX_INVALID && top <= bottom && left <= right; }
    bool IsCellInRange(ROWCOL row, ROWCOL col) const
    {
        return IsValid() && row >= top && row <= bottom && col >= left && col <= right;
    }
    bool Intersects(const CGXRange& o) const
    {
        return IsValid() && o.IsValid() && !(o.bottom < top || o.top > bottom || o.right < left || o.left > right);
    }
    bool operator==(const CGXRange& o) const
    {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
    ROWCOL GetHeight() const { return bottom - top + 1; }
    ROWCOL GetWidth() const { return right - left + 1; }
    void Normalize()
    {
        if (top != GX_INVALID && bottom != GX_INVALID && top > bottom) std::swap(top, bottom);
        if (left != GX_INVALID && right != GX_INVALID && left > right) std::swap(left, right);
    }

    ROWCOL top = GX_INVALID;
    ROWCOL left = GX_INVALID;
    ROWCOL bottom = GX_INVALID;
    ROWCOL right = GX_INVALID;
    bool wholeRows = false;
    bool wholeCols = false;
};

// Several ranges in the order they were made (the selection: the last one is the one being made).
class CGXRangeList {
public:
    int GetCount() const { return static_cast<int>(m_ranges.size()); }
    bool IsEmpty() const { return m_ranges.empty(); }
    const CGXRange& GetAt(int i) const { return m_ranges[static_cast<size_t>(i)]; }
    CGXRange& GetAt(int i) { return m_ranges[static_cast<size_t>(i)]; }
    void Add(const CGXRange& range) { m_ranges.push_back(range); }
    void RemoveAll() { m_ranges.clear(); }
    void RemoveAt(int i) { m_ranges.erase(m_ranges.begin() + i); }
    bool IsCellInList(ROWCOL row, ROWCOL col) const
    {
        for (const CGXRange& r : m_ranges)
            if (r.IsCellInRange(row, col)) return true;
        return false;
    }
    const std::vector<CGXRange>& Ranges() const { return m_ranges; }

private:
    std::vector<CGXRange> m_ranges;
};

// Row numbers of a selection's row ranges (GetSelectedRows).
using CRowColArray = std::vector<ROWCOL>;
