#include "road/display/QuadTree.h"

#include "road/display/SurfaceManager.h"

#include "road/display/CurveDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/display/PlaneGeometry.h"
#include "road/display/StyleTables.h"
#include "road/display/TextDisplayer.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <typeinfo>

namespace {

constexpr int QuadLevels = 10;
constexpr int QuadCells = 1024;

// The level of a cell: how many of its digits, from the coarsest, are set (a code's set digits
// come first, so they are those above its trailing zero digits; -1 is of the finest level).
int CellLevel(std::uint32_t code)
{
    return code == EverywhereCell ? QuadLevels : QuadLevels - std::countr_zero(code) / 3;
}

// The codes below a cell at a level: the mask of its finer groups.
std::uint32_t FinerMask(int level) { return level >= QuadLevels ? 0u : (1u << (3 * (QuadLevels - level))) - 1u; }

// The slot of the per-level entry counts: the cell's level, 11 for -1.
std::size_t LevelSlot(std::uint32_t code)
{
    return code == EverywhereCell ? 11 : static_cast<std::size_t>(CellLevel(code));
}

// Every third bit of x, from bit 0, gathered into the low 10 bits.
std::uint32_t EveryThirdBit(std::uint32_t x)
{
    x &= 0x09249249u;
    x = (x ^ (x >> 2)) & 0x030c30c3u;
    x = (x ^ (x >> 4)) & 0x0300f00fu;
    x = (x ^ (x >> 8)) & 0x030000ffu;
    x = (x ^ (x >> 16)) & 0x000003ffu;
    return x;
}

// The level of a cell code other than -1 and its cell indices on both axes at that level.
[[gnu::always_inline]] inline void CellIndices(std::uint32_t code, int& level, std::uint32_t& i1, std::uint32_t& i2)
{
    if (code == 0) {
        level = 0, i1 = i2 = 0;
        return;
    }
    level = QuadLevels - std::countr_zero(code) / 3;
    // Each digit less one holds the first-axis bit and, above it, the second-axis bit.
    const std::uint32_t bits = code - (0x09249249u & ~FinerMask(level));
    i1 = EveryThirdBit(bits) >> (QuadLevels - level);
    i2 = EveryThirdBit(bits >> 1) >> (QuadLevels - level);
}

// The cells of the levels above the finest (4^0 + 4^1 + .. + 4^9), and the place of a cell of one
// of them among them: its level's first place, then row by row.
constexpr std::size_t CoarseCells = ((std::size_t{1} << (2 * QuadLevels)) - 1) / 3;
constexpr std::size_t CoarseLevelStart(int level) { return ((std::size_t{1} << (2 * level)) - 1) / 3; }
std::size_t CoarseSlot(std::uint32_t code)
{
    int level = 0;
    std::uint32_t i1 = 0, i2 = 0;
    CellIndices(code, level, i1, i2);
    return CoarseLevelStart(level) + (static_cast<std::size_t>(i2) << level) + i1;
}

// The kind mask's bit of each kind (a CAD point's is the point's next one up).
constexpr std::array<std::uint32_t, 32> KindBits = [] {
    std::array<std::uint32_t, 32> bits{};
    bits[ekPoint] = 1u << 2, bits[ekLine] = 1u << 4, bits[ekArc] = 1u << 5, bits[ekCurve] = 1u << 6;
    bits[ekRay] = 1u << 7, bits[ekTriangle] = 1u << 8, bits[ekText] = 1u << 9, bits[ekList] = 1u << 10;
    for (int kind = ekFirstPlugin; kind <= ekLastPlugin; ++kind)
        bits[static_cast<std::size_t>(kind)] = 2048u << (kind - ekFirstPlugin);
    return bits;
}();

std::uint32_t KindBit(int kind, std::int32_t id)
{
    if (static_cast<unsigned>(kind) >= KindBits.size())
        return 0;
    return KindBits[static_cast<std::size_t>(kind)] << (kind == ekPoint && id < 0 ? 1 : 0);
}

// The least float not below v and the greatest not above it (NaN for NaN): a float compares
// with either as with v (f < v just when f < FloatAtLeast(v), f > v just when f > FloatAtMost(v)).
float FloatAtLeast(double v)
{
    if (v > FLT_MAX)
        return HUGE_VALF;
    if (v < -FLT_MAX)
        return v == -HUGE_VAL ? -HUGE_VALF : -FLT_MAX;
    const auto f = static_cast<float>(v);
    return static_cast<double>(f) < v ? std::nextafter(f, HUGE_VALF) : f;
}

float FloatAtMost(double v) { return -FloatAtLeast(-v); }

void Widen(TQuadBox& b, double v1, double v2)
{
    b.Min1 = std::min(b.Min1, v1), b.Max1 = std::max(b.Max1, v1);
    b.Min2 = std::min(b.Min2, v2), b.Max2 = std::max(b.Max2, v2);
}

}  // namespace

std::size_t TQuadEntryIndex::LeafOf(const TQuadEntry& e) const
{
    // The last leaf whose first entry is not greater than e (the first leaf when none is).
    const auto it = std::upper_bound(firsts_.begin(), firsts_.end(), e);
    return it == firsts_.begin() ? 0 : static_cast<std::size_t>(it - firsts_.begin()) - 1;
}

bool TQuadEntryIndex::Insert(const TQuadEntry& e)
{
    if (leaves_.empty()) {
        leaves_.push_back({e});
        firsts_.push_back(e);
        ++size_, ++edits_;
        return true;
    }
    const std::size_t l = LeafOf(e);
    std::vector<TQuadEntry>& leaf = leaves_[l];
    const auto at = std::lower_bound(leaf.begin(), leaf.end(), e);
    if (at != leaf.end() && *at == e)
        return false;
    leaf.insert(at, e);
    firsts_[l] = leaf.front();
    if (leaf.size() > LeafMost) {
        // Splits the full leaf in halves.
        std::vector<TQuadEntry> upper(leaf.begin() + static_cast<std::ptrdiff_t>(LeafMost / 2), leaf.end());
        leaf.resize(LeafMost / 2);
        firsts_.insert(firsts_.begin() + static_cast<std::ptrdiff_t>(l + 1), upper.front());
        leaves_.insert(leaves_.begin() + static_cast<std::ptrdiff_t>(l + 1), std::move(upper));
    }
    ++size_, ++edits_;
    return true;
}

bool TQuadEntryIndex::Erase(const TQuadEntry& e)
{
    if (leaves_.empty())
        return false;
    const std::size_t l = LeafOf(e);
    std::vector<TQuadEntry>& leaf = leaves_[l];
    const auto at = std::lower_bound(leaf.begin(), leaf.end(), e);
    if (at == leaf.end() || !(*at == e))
        return false;
    leaf.erase(at);
    --size_, ++edits_;
    if (leaf.empty()) {
        leaves_.erase(leaves_.begin() + static_cast<std::ptrdiff_t>(l));
        firsts_.erase(firsts_.begin() + static_cast<std::ptrdiff_t>(l));
        return true;
    }
    firsts_[l] = leaf.front();
    // A thin leaf joins its right neighbour when both fit in three quarters of a leaf.
    if (leaf.size() < LeafMost / 4 && l + 1 < leaves_.size() && leaf.size() + leaves_[l + 1].size() <= LeafMost * 3 / 4) {
        leaf.insert(leaf.end(), leaves_[l + 1].begin(), leaves_[l + 1].end());
        leaves_.erase(leaves_.begin() + static_cast<std::ptrdiff_t>(l + 1));
        firsts_.erase(firsts_.begin() + static_cast<std::ptrdiff_t>(l + 1));
    }
    return true;
}

void TQuadEntryIndex::Clear()
{
    leaves_.clear();
    firsts_.clear();
    size_ = 0;
    ++edits_;
}

TQuadEntryIndex::Pos TQuadEntryIndex::LowerBound(const TQuadEntry& e) const
{
    if (leaves_.empty())
        return {0, 0};
    Pos p{LeafOf(e), 0};
    const std::vector<TQuadEntry>& leaf = leaves_[p.Leaf];
    p.At = static_cast<std::size_t>(std::lower_bound(leaf.begin(), leaf.end(), e) - leaf.begin());
    if (p.At == leaf.size())
        ++p.Leaf, p.At = 0;
    return p;
}

TQuadEntryIndex::Pos TQuadEntryIndex::UpperBound(const TQuadEntry& e) const
{
    if (leaves_.empty())
        return {0, 0};
    Pos p{LeafOf(e), 0};
    const std::vector<TQuadEntry>& leaf = leaves_[p.Leaf];
    p.At = static_cast<std::size_t>(std::upper_bound(leaf.begin(), leaf.end(), e) - leaf.begin());
    if (p.At == leaf.size())
        ++p.Leaf, p.At = 0;
    return p;
}

TQuadEntryIndex::Pos TQuadEntryIndex::LowerBoundFrom(Pos from, const TQuadEntry& e) const
{
    if (AtEnd(from) || e < At(from))
        return LowerBound(e);
    if (leaves_[from.Leaf].back() < e) {
        // Into the next leaf, when the place is there.
        if (from.Leaf + 1 >= leaves_.size() || leaves_[from.Leaf + 1].back() < e)
            return LowerBound(e);
        from = {from.Leaf + 1, 0};
    }
    // The place is most often a few entries on: steps of 1, 2, 4 .. from there read the entries
    // near it first, then a search within the last step.
    const std::vector<TQuadEntry>& leaf = leaves_[from.Leaf];
    std::size_t lo = from.At, step = 1;
    while (lo + step < leaf.size() && leaf[lo + step] < e) {
        lo += step;
        step *= 2;
    }
    const std::size_t hi = std::min(leaf.size(), lo + step + 1);
    from.At = static_cast<std::size_t>(
        std::lower_bound(leaf.begin() + static_cast<std::ptrdiff_t>(lo), leaf.begin() + static_cast<std::ptrdiff_t>(hi), e) -
        leaf.begin());
    return from;
}

std::vector<TQuadEntry> TQuadEntryIndex::All() const
{
    std::vector<TQuadEntry> all;
    all.reserve(size_);
    for (const auto& leaf : leaves_)
        all.insert(all.end(), leaf.begin(), leaf.end());
    return all;
}

std::string TQuadEntryIndex::Check() const
{
    if (leaves_.size() != firsts_.size())
        return "leaf count and first entries differ";
    std::size_t n = 0;
    for (std::size_t l = 0; l < leaves_.size(); ++l) {
        const auto& leaf = leaves_[l];
        if (leaf.empty() || leaf.size() > LeafMost)
            return "leaf " + std::to_string(l) + " holds " + std::to_string(leaf.size()) + " entries";
        if (!(leaf.front() == firsts_[l]))
            return "first entry of leaf " + std::to_string(l) + " is stale";
        for (std::size_t i = 1; i < leaf.size(); ++i)
            if (!(leaf[i - 1] < leaf[i]))
                return "leaf " + std::to_string(l) + " is out of order";
        if (l > 0 && !(leaves_[l - 1].back() < leaf.front()))
            return "leaves " + std::to_string(l - 1) + " and " + std::to_string(l) + " are out of order";
        n += leaf.size();
    }
    return n == size_ ? std::string() : "size " + std::to_string(size_) + ", entries " + std::to_string(n);
}

TQuadTree::TQuadTree()
{
    Reset();
    SetExtent(-2000, -2000, 2000, 2000);
}

std::uint16_t TQuadTree::NextStamp()
{
    const std::uint16_t s = stampCounter_;
    stampCounter_ = stampCounter_ == 65535 ? 1 : static_cast<std::uint16_t>(stampCounter_ + 1);
    return s;
}

bool TQuadTree::Reset()
{
    entries_.Clear();
    levelEntries_.fill(0);
    coarseCounts_.clear();
    stampCounter_ = 1;
    changeStamp_ = 1;
    extentSet_ = false;
    return true;
}

void TQuadTree::CountEntry(std::uint32_t code, int change)
{
    const std::size_t slot = LevelSlot(code);
    levelEntries_[slot] += static_cast<std::size_t>(change);
    if (slot >= static_cast<std::size_t>(QuadLevels))
        return;
    if (coarseCounts_.empty())
        coarseCounts_.assign(CoarseCells, 0);
    coarseCounts_[CoarseSlot(code)] += static_cast<std::uint32_t>(change);
}

void TQuadTree::SetExtent(double min1, double min2, double max1, double max2)
{
    if (extentSet_)
        return;
    const double e1 = (max1 - min1) * 0.2, e2 = (max2 - min2) * 0.2;
    min1_ = min1 - e1, max1_ = max1 + e1;
    min2_ = min2 - e2, max2_ = max2 + e2;
    // An extent of no width along an axis (a drawing of one point, or of points in one line)
    // has cells of no width there: it is widened about its middle to cells of unit half-width.
    if (!(max1_ > min1_))
        min1_ = min1 - QuadCells, max1_ = max1 + QuadCells;
    if (!(max2_ > min2_))
        min2_ = min2 - QuadCells, max2_ = max2 + QuadCells;
    half1_ = (max1_ - min1_) * 0.5 / QuadCells;
    half2_ = (max2_ - min2_) * 0.5 / QuadCells;
    if (!(half1_ > 0))
        half1_ = 1.0;
    if (!(half2_ > 0))
        half2_ = 1.0;
    extentSet_ = true;
}

TDQMPluginBase* TQuadTree::PluginOfKind(int kind) const
{
    return FPluginManager && kind >= ekFirstPlugin && kind <= ekLastPlugin ? FPluginManager->PluginOfKind(kind)
                                                                          : nullptr;
}

double TQuadTree::SlotMinimum(int slot) { return FStore ? FStore->SlotMinimum(slot) : 0; }
double TQuadTree::SlotMaximum(int slot) { return FStore ? FStore->SlotMaximum(slot) : 0; }
void TQuadTree::ReadEntity(int kind, std::int32_t id, void* buffer) { FStore->GetEntity(kind, id, buffer); }
void TQuadTree::WriteEntity(int kind, std::int32_t id, const void* record) { FStore->PutEntity(kind, id, record); }
bool TQuadTree::HitTriangle(const void* record, double p1, double p2)
{
    if (!FSurfaceManager || !FSurfaceManager->SurfacesLoaded() || !record)
        return false;
    // The first plan axis is the easting, the second the northing; the sides count as inside.
    TSurfaceTriangleRecord t;
    std::memcpy(&t, record, sizeof t);
    return SurfaceTriangleHolds(t, p2, p1);
}

void TQuadTree::Rebuild(double min1, double min2, double max1, double max2)
{
    Reset();
    SetExtent(min1, min2, max1, max2);
    if (!FStore)
        return;
    TEntityBuffer b;
    auto insertAll = [&](int kind, int count, int sign) {
        for (int n = 1; n <= count; ++n) {
            const std::int32_t id = sign * n;
            if (!FStore->IsLive(kind, id))
                continue;
            ReadEntity(kind, id, b.Bytes);
            InsertEntity(kind, id, b.Bytes);
        }
    };
    insertAll(ekPoint, FStore->Count(ekPoint), 1);
    insertAll(ekPoint, FStore->Count(ekCadPoint), -1);
    for (int kind : {ekLine, ekArc, ekCurve, ekRay, ekText, ekList})
        insertAll(kind, FStore->Count(kind), 1);
    for (int kind = ekFirstPlugin; kind <= ekLastPlugin; ++kind)
        if (TDQMPluginBase* plugin = PluginOfKind(kind))
            for (std::int32_t n = 1; n <= plugin->RecordCount(); ++n) {
                ReadEntity(kind, n, b.Bytes);
                if (b.Header().FreeLink == 0)
                    InsertEntity(kind, n, b.Bytes);
            }
}

void TQuadTree::EnsureExtent(double min1, double min2, double max1, double max2)
{
    if (!extentSet_ || min1 < min1_ || max1 > max1_ || min2 < min2_ || max2 > max2_)
        Rebuild(min1, min2, max1, max2);
}

void TQuadTree::ExtentFromEntities(double p1, double p2)
{
    const int s1 = Configuration() ? Configuration()->XKind : 0;
    const int s2 = Configuration() ? Configuration()->YKind : 1;
    double lo[2], hi[2];
    const double given[2] = {p1, p2};
    const int slots[2] = {s1, s2};
    for (int a = 0; a < 2; ++a) {
        const double m = SlotMinimum(slots[a]), M = SlotMaximum(slots[a]);
        if (m != NullValue) {
            const double h = (M - m) * 0.5 + 1;
            lo[a] = m - h, hi[a] = M + h;
        } else
            lo[a] = given[a] - 10000, hi[a] = given[a] + 10000;
    }
    SetExtent(lo[0], lo[1], hi[0], hi[1]);
}

int TQuadTree::CellIndex(double v, double lo, double hi) const
{
    if (!(v >= lo) || !(v < hi))
        return -1;
    return std::min(QuadCells - 1, static_cast<int>((v - lo) * QuadCells / (hi - lo)));
}

std::uint32_t TQuadTree::CellOfBox(const TQuadBox& box)
{
    if (!extentSet_)
        ExtentFromEntities(box.Min1, box.Min2);
    int a1 = CellIndex(box.Min1, min1_, max1_), b1 = CellIndex(box.Min2, min2_, max2_);
    int a2 = CellIndex(box.Max1, min1_, max1_), b2 = CellIndex(box.Max2, min2_, max2_);
    if (a1 < 0 || b1 < 0 || a2 < 0 || b2 < 0)
        return EverywhereCell;
    int k = 0;
    while (a1 != a2 || b1 != b2) {
        a1 >>= 1, b1 >>= 1, a2 >>= 1, b2 >>= 1;
        ++k;
    }
    std::uint32_t code = 0;
    for (int g = k; g < QuadLevels; ++g) {
        const std::uint32_t digit = 1u + static_cast<std::uint32_t>(a1 & 1) + 2u * static_cast<std::uint32_t>(b1 & 1);
        code |= digit << (3 * g);
        a1 >>= 1, b1 >>= 1;
    }
    return code;
}

TQuadBox TQuadTree::CellBounds(std::uint32_t code) const
{
    if (code == EverywhereCell)
        return {min1_, min2_, max1_, max2_};
    int level = 0, i1 = 0, i2 = 0;
    while (level < QuadLevels) {
        const std::uint32_t d = (code >> (3 * (QuadLevels - 1 - level))) & 7;
        if (d == 0)
            break;
        i1 = i1 * 2 + static_cast<int>((d - 1) & 1);
        i2 = i2 * 2 + static_cast<int>((d - 1) >> 1);
        ++level;
    }
    const double w1 = (max1_ - min1_) / (1 << level), w2 = (max2_ - min2_) / (1 << level);
    return {min1_ + i1 * w1, min2_ + i2 * w2, min1_ + (i1 + 1) * w1, min2_ + (i2 + 1) * w2};
}

int TQuadTree::CellsOfBox(TQuadBox box, std::uint32_t cells[4])
{
    if (box.Min1 == NullValue || box.Min2 == NullValue || box.Max1 == NullValue || box.Max2 == NullValue)
        return 0;
    if (box.Min1 > box.Max1)
        std::swap(box.Min1, box.Max1);
    if (box.Min2 > box.Max2)
        std::swap(box.Min2, box.Max2);
    const std::uint32_t c = CellOfBox(box);
    if (c == EverywhereCell || (c & 7) != 0) {
        cells[0] = c;
        return 1;
    }
    const int level = CellLevel(c);
    int n = 0;
    for (std::uint32_t d = 1; d <= 4; ++d) {
        const std::uint32_t q = c | (d << (3 * (QuadLevels - 1 - level)));
        const TQuadBox qb = CellBounds(q);
        if (box.Max1 < qb.Min1 || box.Min1 > qb.Max1 || box.Max2 < qb.Min2 || box.Min2 > qb.Max2)
            continue;
        TQuadBox clip = box;
        if (clip.Min1 < qb.Min1)
            clip.Min1 = qb.Min1 + half1_;
        if (clip.Max1 >= qb.Max1)
            clip.Max1 = qb.Max1 - half1_;
        if (clip.Min2 < qb.Min2)
            clip.Min2 = qb.Min2 + half2_;
        if (clip.Max2 >= qb.Max2)
            clip.Max2 = qb.Max2 - half2_;
        if (clip.Min1 > clip.Max1)
            std::swap(clip.Min1, clip.Max1);
        if (clip.Min2 > clip.Max2)
            std::swap(clip.Min2, clip.Max2);
        cells[n++] = CellOfBox(clip);
    }
    return n;
}

bool TQuadTree::EntityBox(int kind, const void* record, TQuadBox& box, bool& everywhere)
{
    everywhere = false;
    const int s1 = Configuration() ? Configuration()->XKind : 0;
    const int s2 = Configuration() ? Configuration()->YKind : 1;
    box = {NullValue, NullValue, -NullValue, -NullValue};
    auto pointAt = [&](std::int32_t id, double& v1, double& v2) {
        TPointRecord p;
        FStore->GetPointRecord(id, p);
        v1 = p.Coords[s1], v2 = p.Coords[s2];
        return v1 != NullValue && v2 != NullValue;
    };
    auto widenPoint = [&](std::int32_t id) {
        double v1, v2;
        if (!pointAt(id, v1, v2))
            return false;
        Widen(box, v1, v2);
        return true;
    };
    switch (kind) {
    case ekRay: everywhere = true; return true;
    case ekPoint: {
        const auto& p = *static_cast<const TPointRecord*>(record);
        const double v1 = p.Coords[s1], v2 = p.Coords[s2];
        if (v1 == NullValue || v2 == NullValue)
            return false;
        double size = 0;
        TPointStyleRec style{};
        if (PointStyleTable().Handle != 0) {
            GetPointStyle(p.H.Style, style);
            if (style.Symbol != 1 && style.SymbolSize.Unit <= 2)
                size = std::abs(style.SymbolSize.Value);
        }
        box = {v1 - size, v2 - size, v1 + size, v2 + size};
        return true;
    }
    case ekLine: {
        const auto& r = *static_cast<const TLineRecord*>(record);
        return widenPoint(r.Point1) && widenPoint(r.Point2);
    }
    case ekArc: {
        // The circle through the ends about the centre holds the arc.
        const auto& r = *static_cast<const TArcRecord*>(record);
        double c1, c2, a1, a2, b1, b2;
        if (!pointAt(r.Centre, c1, c2) || !pointAt(r.Point1, a1, a2) || !pointAt(r.Point2, b1, b2))
            return false;
        const double radius = std::max(std::hypot(a1 - c1, a2 - c2), std::hypot(b1 - c1, b2 - c2));
        box = {c1 - radius, c2 - radius, c1 + radius, c2 + radius};
        return true;
    }
    case ekCurve: {
        // The ends and the handles hold the curve between them.
        const auto& r = *static_cast<const TCurveRecord*>(record);
        if (FCurveDisplayer) {
            FCurveDisplayer->CurveExtent(r, box.Min1, box.Min2, box.Max1, box.Max2);
            return box.Min1 != NullValue;
        }
        if (!widenPoint(r.Point1) || !widenPoint(r.Point2))
            return false;
        for (const TCurveHandle* h : {&r.Handle1, &r.Handle2}) {
            if (h->Tag == 1)
                widenPoint(h->P.Point);
            else if (h->Tag == 2 && h->XY[0] != NullValue && h->XY[1] != NullValue)
                Widen(box, h->XY[0], h->XY[1]);
        }
        return true;
    }
    case ekText: {
        const auto& t = *static_cast<const TTextRecord*>(record);
        if (t.PlacementMode != 0) {
            everywhere = true;
            return true;
        }
        if (t.Position[0] == NullValue || t.Position[1] == NullValue)
            return false;
        if (FTextDisplayer)
            FTextDisplayer->GetTextExtent(t, box.Min1, box.Min2, box.Max1, box.Max2);
        else
            box = {t.Position[0], t.Position[1], t.Position[0], t.Position[1]};
        return true;
    }
    case ekList: {
        // Lists get their extents from the hatching displayer (slope lots through its slope lot
        // manager); without one they have none.
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        if (!FHatchingDisplayer ||
            !FHatchingDisplayer->AreaExtents(*static_cast<const TListRecord*>(record), minX, maxX, minY, maxY))
            return false;
        box = {minX, minY, maxX, maxY};
        return true;
    }
    default: return false;
    }
}

int TQuadTree::EntityCells(int kind, const void* record, std::uint32_t cells[4])
{
    TQuadBox box;
    bool everywhere = false;
    if (TDQMPluginBase* plugin = PluginOfKind(kind))
        return std::clamp(plugin->GetCells(record, cells), 0, 4);
    if (!FStore || !EntityBox(kind, record, box, everywhere))
        return 0;
    if (everywhere) {
        cells[0] = EverywhereCell;
        return 1;
    }
    return CellsOfBox(box, cells);
}

void TQuadTree::InsertCellEntry(std::uint32_t code, int kind, std::int32_t id)
{
    if (entries_.Insert({code, static_cast<std::uint8_t>(kind), id}))
        CountEntry(code, 1);
}

void TQuadTree::RemoveCellEntry(std::uint32_t code, int kind, std::int32_t id)
{
    if (entries_.Erase({code, static_cast<std::uint8_t>(kind), id}))
        CountEntry(code, -1);
}

void TQuadTree::InsertEntity(int kind, std::int32_t id, const void* record)
{
    TQuadBox box;
    bool everywhere = false;
    std::uint32_t cells[4];
    if (PluginOfKind(kind)) {
        // A plug-in names its entity's cells; the entries carry no box.
        const int n = EntityCells(kind, record, cells);
        for (int i = 0; i < n; ++i)
            if (entries_.Insert({cells[i], static_cast<std::uint8_t>(kind), id}))
                CountEntry(cells[i], 1);
        if (n > 0)
            changeStamp_ = NextStamp();
        return;
    }
    if (!FStore || !EntityBox(kind, record, box, everywhere))
        return;
    int n = 1;
    TQuadEntry e{EverywhereCell, static_cast<std::uint8_t>(kind), id};
    if (!everywhere) {
        n = CellsOfBox(box, cells);
        // Float corners no nearer the middle than the double ones.
        auto down = [](double v) {
            const float f = static_cast<float>(v);
            return static_cast<double>(f) > v ? std::nextafter(f, -HUGE_VALF) : f;
        };
        auto up = [](double v) {
            const float f = static_cast<float>(v);
            return static_cast<double>(f) < v ? std::nextafter(f, HUGE_VALF) : f;
        };
        e.Box[0] = down(std::min(box.Min1, box.Max1)), e.Box[1] = down(std::min(box.Min2, box.Max2));
        e.Box[2] = up(std::max(box.Min1, box.Max1)), e.Box[3] = up(std::max(box.Min2, box.Max2));
    } else
        cells[0] = EverywhereCell;
    for (int i = 0; i < n; ++i) {
        e.Code = cells[i];
        if (entries_.Insert(e))
            CountEntry(e.Code, 1);
    }
    if (n > 0)
        changeStamp_ = NextStamp();
}

void TQuadTree::RemoveEntity(int kind, std::int32_t id, const void* record)
{
    std::uint32_t cells[4];
    const int n = EntityCells(kind, record, cells);
    for (int i = 0; i < n; ++i)
        if (entries_.Erase({cells[i], static_cast<std::uint8_t>(kind), id}))
            CountEntry(cells[i], -1);
    if (n > 0)
        changeStamp_ = NextStamp();
}

void TQuadTree::BeginQuery(std::int32_t kindMask, std::uint8_t layerMask, TQuadBox window, bool noDecimation,
                           TQuadQuery& q)
{
    q = TQuadQuery{};
    if (window.Min1 > window.Max1)
        std::swap(window.Min1, window.Max1);
    if (window.Min2 > window.Max2)
        std::swap(window.Min2, window.Max2);
    std::uint32_t cells[4];
    q.CellCount = CellsOfBox(window, cells);
    if (q.CellCount == 0)
        cells[0] = EverywhereCell, q.CellCount = 1;
    if (cells[0] == EverywhereCell && window.Max1 >= min1_ && window.Min1 <= max1_ && window.Max2 >= min2_ &&
        window.Min2 <= max2_)
        cells[0] = 0;
    std::copy(cells, cells + 4, q.Cells.begin());
    q.Window[0] = window.Min1, q.Window[1] = window.Min2, q.Window[2] = window.Max1, q.Window[3] = window.Max2;
    q.WindowF[0] = FloatAtLeast(window.Min1), q.WindowF[1] = FloatAtLeast(window.Min2);
    q.WindowF[2] = FloatAtMost(window.Max1), q.WindowF[3] = FloatAtMost(window.Max2);
    // The cells of each level that reach the window (edges touching count), as CellBounds
    // places them; each level's span lies within the children of the coarser one.
    auto span = [](double lo, double hi, double wMin, double wMax, int level, std::int16_t& first, std::int16_t& last) {
        const int n = 1 << level;
        const double w = (hi - lo) / n;
        // Without a cell width or a window bound that is a number, every cell of the level.
        if (!(w > 0) || !std::isfinite(w) || std::isnan(wMin) || std::isnan(wMax)) {
            first = 0, last = static_cast<std::int16_t>(n - 1);
            return;
        }
        const double a = std::clamp(std::floor((wMin - lo) / w) - 1, 0.0, n - 1.0);
        const double b = std::clamp(std::floor((wMax - lo) / w) + 1, 0.0, n - 1.0);
        int f = static_cast<int>(a), l = static_cast<int>(b);
        while (f < n && lo + (f + 1) * w < wMin)
            ++f;
        while (f > 0 && lo + f * w >= wMin)
            --f;
        while (l >= 0 && lo + l * w > wMax)
            --l;
        while (l < n - 1 && lo + (l + 1) * w <= wMax)
            ++l;
        first = static_cast<std::int16_t>(f), last = static_cast<std::int16_t>(l);
    };
    // A coarser cell reaches the window when one of its finest cells does (a cell's edges are
    // those of its finest cells, the widths differing by powers of two), so the finest spans give
    // the others.
    auto& finest = q.Span[static_cast<std::size_t>(QuadLevels)];
    span(min1_, max1_, window.Min1, window.Max1, QuadLevels, finest[0], finest[1]);
    span(min2_, max2_, window.Min2, window.Max2, QuadLevels, finest[2], finest[3]);
    for (int level = 0; level < QuadLevels; ++level)
        for (std::size_t k = 0; k < 4; ++k)
            q.Span[static_cast<std::size_t>(level)][k] = static_cast<std::int16_t>(finest[k] >> (QuadLevels - level));
    q.KindMask = kindMask | ((kindMask & 2) ? 256 : 0);
    q.LayerMask = static_cast<std::uint8_t>(layerMask | ((kindMask & 1) ? 8 : 0));
    q.Stamp = NextStamp();
    q.CellIndex = 1;
    q.InPlace = FStore && typeid(*this) == typeid(TQuadTree);
    q.NoDecimation = true;
    const double pixel1 = PixelSize1 > 0 ? PixelSize1 : Configuration() ? Configuration()->PixelSize : 0;
    if (!noDecimation && pixel1 > 0) {
        const double g1 = pixel1, g2 = PixelSize2 > 0 ? PixelSize2 : g1;
        const bool first = g1 / half1_ <= g2 / half2_;
        double g = first ? g1 : g2, o = 2 * (first ? half1_ : half2_);
        if (!(2 * g < o)) {
            q.NoDecimation = false;
            q.DecimationMask = 0xFFFFFFFFu, q.DecimationGroup = 7, q.DecimationKey = 0;
            while (g > o && q.DecimationGroup < (7u << 27)) {
                q.DecimationMask <<= 3;
                q.DecimationGroup <<= 3;
                o *= 2;
            }
        }
    }
}

void TQuadTree::FetchRecordTable(RecordTable& t, int kind, bool cad)
{
    t.Edits = entries_.Edits();
    t.Store = FStore;
    t.Handle = 0;
    t.Pages = {};
    t.Count = FStore->Count(cad ? ekCadPoint : kind);
    t.Size = EntityRecordSize(kind);
    // The store names the table along with its first record.
    if (t.Count > 0)
        FStore->RecordInPlace(kind, cad ? -1 : 1, t.Handle);
    if (t.Handle != 0)
        t.Pages = PagedArrayPages(t.Handle);
}

template <bool InBatch>
[[gnu::always_inline]] inline std::uint8_t* TQuadTree::RecordPlaceOf(int kind, std::int32_t id, RecordTable*& table,
                                                                    int& size)
{
    if (kind > ekText || !FStore)
        return nullptr;
    const bool cad = kind == ekPoint && id < 0;
    RecordTable& t = recordTables_[cad ? 7u : static_cast<std::size_t>(kind)];
    if constexpr (InBatch) {
        if (t.CheckedInFill != fill_) [[unlikely]] {
            if (t.Edits != entries_.Edits() || t.Store != FStore || (t.Handle != 0 && !PagedArrayPagesCurrent(t.Pages)))
                FetchRecordTable(t, kind, cad);
            t.CheckedInFill = fill_;
        }
    } else {
        if (t.Edits != entries_.Edits() || t.Store != FStore || (t.Handle != 0 && !PagedArrayPagesCurrent(t.Pages)))
            [[unlikely]] FetchRecordTable(t, kind, cad);
    }
    const std::int32_t n = cad ? -id : id;
    if (n < 1 || n > t.Count || t.Handle == 0)
        return nullptr;
    table = &t;
    size = t.Size;
    return PagedArrayElementIn(t.Pages, n);
}

[[gnu::always_inline]] inline std::uint8_t* TQuadTree::RecordPlace(int kind, std::int32_t id, RecordTable*& table,
                                                                  int& size)
{
    return RecordPlaceOf<false>(kind, id, table, size);
}

[[gnu::always_inline]] inline std::uint8_t* TQuadTree::RecordPlaceInBatch(int kind, std::int32_t id, RecordTable*& table,
                                                                         int& size)
{
    return RecordPlaceOf<true>(kind, id, table, size);
}

bool TQuadTree::AcceptElsewhere(TQuadQuery& q, const TQuadQuery::Candidate& c, bool annotatedOnly, int& kind,
                                std::int32_t& id, void* record)
{
    RecordTable* table = nullptr;
    int size = 0;
    if (std::uint8_t* at = q.InPlace ? RecordPlace(c.Kind, c.Id, table, size) : nullptr) {
        TEntityHeader h;
        std::memcpy(&h, at, sizeof h);
        if (annotatedOnly && h.TextStyle == GetDefaultTextStyle())
            return false;
        const auto stamp = static_cast<std::uint16_t>(q.Stamp);
        if (h.QueryStamp == stamp || h.FreeLink != 0)
            return false;
        if (FLayerManager && (FLayerManager->SetFlags(std::abs(h.Layer)) & q.LayerMask) != q.LayerMask)
            return false;
        std::memcpy(at + offsetof(TEntityHeader, QueryStamp), &stamp, sizeof stamp);
        PagedArrayTouchIn(table->Pages);
        kind = c.Kind;
        id = c.Id;
        if (record)
            std::memcpy(record, at, static_cast<std::size_t>(size));
        if (!q.NoDecimation)
            q.DecimationKey = c.Code & q.DecimationMask;
        return true;
    }
    TEntityBuffer b;
    ReadEntity(c.Kind, c.Id, b.Bytes);
    if (annotatedOnly && b.Header().TextStyle == GetDefaultTextStyle())
        return false;
    if (b.Header().QueryStamp == static_cast<std::uint16_t>(q.Stamp))
        return false;
    if (c.Kind != ekTriangle) {
        if (b.Header().FreeLink != 0)
            return false;
        if (FLayerManager && (FLayerManager->SetFlags(std::abs(b.Header().Layer)) & q.LayerMask) != q.LayerMask)
            return false;
    }
    b.Header().QueryStamp = static_cast<std::uint16_t>(q.Stamp);
    WriteEntity(c.Kind, c.Id, b.Bytes);
    kind = c.Kind;
    id = c.Id;
    if (record)
        std::memcpy(record, b.Bytes, static_cast<std::size_t>(EntityRecordSize(c.Kind)));
    if (!q.NoDecimation)
        q.DecimationKey = c.Code & q.DecimationMask;
    return true;
}

[[gnu::always_inline]] inline bool TQuadTree::AcceptFromBatch(TQuadQuery& q, int& kind, std::int32_t& id, void* record)
{
    // Where the walk found the records stays right while no array's pages moved and the store is
    // the same.
    bool inPlace = q.BatchLayout == *layoutEpoch_ && q.BatchStore == FStore;
    const bool decimate = !q.NoDecimation;
    const auto kindMask = static_cast<std::uint32_t>(q.KindMask);
    const auto stamp = static_cast<std::uint16_t>(q.Stamp);
    const std::uint8_t layerMask = q.LayerMask;
    for (int at = q.BatchAt, count = q.BatchCount; at < count;) {
        const TQuadQuery::Candidate& c = q.Batch[static_cast<std::size_t>(at++)];
        q.BatchAt = at;
        q.Last.Code = c.Code, q.Last.Kind = c.Kind, q.Last.Id = c.Id;
        bool annotatedOnly = false;
        if (decimate && c.Code != EverywhereCell && (c.Code & q.DecimationMask) == q.DecimationKey &&
            (c.Code & q.DecimationGroup) != 0) {
            if (c.Kind != ekPoint)
                continue;
            annotatedOnly = true;
        }
        if (!(kindMask & KindBit(c.Kind, c.Id)))
            continue;
        if (!c.At || !inPlace) {
            if (AcceptElsewhere(q, c, annotatedOnly, kind, id, record))
                return true;
            // The record slots may have changed the index (the walk then goes on past Last) or
            // moved pages.
            if (q.Edits != entries_.Edits())
                return false;
            inPlace = q.BatchLayout == *layoutEpoch_ && q.BatchStore == FStore;
            continue;
        }
        // The same tests on the header where the record is kept; only a record taken is copied.
        std::uint8_t* const place = c.At;
        TEntityHeader h;
        std::memcpy(&h, place, sizeof h);
        if (annotatedOnly && h.TextStyle == GetDefaultTextStyle())
            continue;
        if (h.QueryStamp == stamp || h.FreeLink != 0)
            continue;
        // No set flag is asked for when the mask is empty.
        if (layerMask != 0 && FLayerManager && (FLayerManager->SetFlags(std::abs(h.Layer)) & layerMask) != layerMask)
            continue;
        std::memcpy(place + offsetof(TEntityHeader, QueryStamp), &stamp, sizeof stamp);
        const RecordTable& table = recordTables_[c.Table];
        PagedArrayTouchIn(table.Pages);
        kind = c.Kind;
        id = c.Id;
        if (record)
            std::memcpy(record, place, static_cast<std::size_t>(table.Size));
        if (decimate)
            q.DecimationKey = c.Code & q.DecimationMask;
        return true;
    }
    return false;
}

namespace {

// Whether an entry's box reaches the window (edges touching count).
bool Touches(const TQuadQuery& q, const TQuadEntry& e)
{
    return !(e.Box[2] < q.WindowF[0] || e.Box[0] > q.WindowF[2] || e.Box[3] < q.WindowF[1] || e.Box[1] > q.WindowF[3]);
}

// The coarsest level from fromLevel + 1 to level at which the cell (i1, i2) of the level, or its
// coarser cell, lies outside the window's span (0 when none does). A cell index and a span bound
// seen at a level are their finest values shifted right, so the cell lies below the first bound
// from the level that keeps the highest bit in which the two finest values differ, and at every
// finer level; likewise for the others.
int CoarsestApart(const TQuadQuery& q, int level, std::uint32_t i1, std::uint32_t i2, int fromLevel)
{
    const auto& finest = q.Span[static_cast<std::size_t>(QuadLevels)];
    const std::uint32_t x1 = i1 << (QuadLevels - level), x2 = i2 << (QuadLevels - level);
    auto from = [](std::uint32_t x, std::int16_t bound) {
        return QuadLevels + 1 - static_cast<int>(std::bit_width(x ^ static_cast<std::uint32_t>(bound)));
    };
    int coarsest = QuadLevels + 1;
    if (static_cast<int>(x1) < finest[0])
        coarsest = std::min(coarsest, from(x1, finest[0]));
    if (static_cast<int>(x1) > finest[1])
        coarsest = std::min(coarsest, from(x1, finest[1]));
    if (static_cast<int>(x2) < finest[2])
        coarsest = std::min(coarsest, from(x2, finest[2]));
    if (static_cast<int>(x2) > finest[3])
        coarsest = std::min(coarsest, from(x2, finest[3]));
    return coarsest > level ? 0 : std::max(fromLevel + 1, coarsest);
}

}  // namespace

// Walks the entries of codes first .. last from where the query stopped. Below fromLevel (not
// for -1), the subtree of a cell outside the window's span at its level is passed over. The walk
// gathers a batch of candidates at a time and sends for their records before the first is tried.
bool TQuadTree::Scan(TQuadQuery& q, std::uint32_t first, std::uint32_t last, int fromLevel, int& kind,
                     std::int32_t& id, void* record)
{
    if (!q.Started) {
        q.Started = true;
        q.BatchAt = q.BatchCount = 0;
        q.WalkDone = false;
        q.Next = entries_.LowerBoundFrom(q.Edits == entries_.Edits() ? q.Next : TQuadEntryIndex::Pos{}, {first, 0, 0});
        q.Edits = entries_.Edits();
        // Until a candidate is tried, an edit seeks again from the first code (no entity has id 0).
        q.Last = {first, 0, 0};
    }
    for (;;) {
        if (q.BatchAt < q.BatchCount) {
            if (q.Edits != entries_.Edits()) {
                // The index changed under the batch: the walk goes on past the last tried entry.
                q.BatchAt = q.BatchCount = 0;
                q.WalkDone = false;
            } else if (AcceptFromBatch(q, kind, id, record))
                return true;
        }
        if (q.WalkDone && q.Edits == entries_.Edits())
            break;
        TQuadEntryIndex::Pos it = q.Next;
        if (q.Edits != entries_.Edits()) {
            // The first code itself is sought when nothing of it was tried yet.
            it = q.Last == TQuadEntry{first, 0, 0} ? entries_.LowerBound(q.Last) : entries_.UpperBound(q.Last);
            q.Edits = entries_.Edits();
        }
        q.BatchAt = q.BatchCount = 0;
        ++fill_;
        q.BatchLayout = *layoutEpoch_;
        q.BatchStore = FStore;
        q.WalkDone = true;
        bool stop = false;
        const std::size_t leafCount = entries_.LeafCount();
        while (!stop && it.Leaf < leafCount) {
            // The entries of one leaf side by side; a search for a place elsewhere starts the
            // leaf loop again.
            const TQuadEntry* const base = entries_.LeafData(it.Leaf);
            const TQuadEntry* const leafEnd = base + entries_.LeafSize(it.Leaf);
            const TQuadEntry* p = base + it.At;
            bool sought = false;
            while (p < leafEnd) {
                const TQuadEntry& e = *p;
                if (e.Code > last || e.Code < first) {
                    stop = true;
                    break;
                }
                // An entry whose box reaches the window is a candidate whatever its cell (an
                // entity is returned once); the cells of the others tell which subtrees to pass
                // over.
                if (!(e.Box[0] > -HUGE_VALF && Touches(q, e))) {
                    int level = 0;
                    std::uint32_t i1 = 0, i2 = 0;
                    if (fromLevel >= 0 && e.Code != first)
                        CellIndices(e.Code, level, i1, i2);
                    // Whether the cell lies in the window's span of its level (the spans nest, so
                    // its coarser cells then do too).
                    const auto& span = q.Span[static_cast<std::size_t>(level)];
                    if (fromLevel >= 0 && e.Code != first &&
                        !(static_cast<int>(i1) >= span[0] && static_cast<int>(i1) <= span[1] &&
                          static_cast<int>(i2) >= span[2] && static_cast<int>(i2) <= span[3])) {
                        // The coarsest level below fromLevel whose cell lies apart: its subtree is
                        // passed over.
                        const int skipLevel = CoarsestApart(q, level, i1, i2, fromLevel);
                        const std::uint32_t end = (e.Code & ~FinerMask(skipLevel)) | FinerMask(skipLevel);
                        if (end >= last) {
                            stop = true;
                            break;
                        }
                        // Most such subtrees hold an entry or two: step over them before searching.
                        int steps = 0;
                        while (p < leafEnd && p->Code <= end && steps++ < 8)
                            ++p;
                        if (p < leafEnd && p->Code > end)
                            continue;
                        TQuadEntryIndex::Pos from{it.Leaf, static_cast<std::size_t>(p - base)};
                        if (p == leafEnd)
                            from = {it.Leaf + 1, 0};
                        it = entries_.AtEnd(from) || entries_.At(from).Code > end
                                 ? from
                                 : entries_.LowerBoundFrom(from, {end + 1, 0, 0});
                        sought = true;
                        break;
                    }
                    if (!Touches(q, e)) {
                        ++p;
                        continue;
                    }
                }
                // Every cache line of the record is sent for: its first and last bytes' and those
                // 64 and 128 bytes on in a longer one (89 bytes may touch three lines, a text's
                // 187 four).
                RecordTable* table = nullptr;
                int size = 0;
                std::uint8_t* at = q.InPlace ? RecordPlaceInBatch(e.Kind, e.Id, table, size) : nullptr;
                if (at) {
                    __builtin_prefetch(at, 1);
                    __builtin_prefetch(at + size - 1, 1);
                    if (size > 64) {
                        __builtin_prefetch(at + 64, 1);
                        if (size > 128)
                            __builtin_prefetch(at + 128, 1);
                    }
                } else if (FStore)
                    FStore->PrefetchEntity(e.Kind, e.Id);
                TQuadQuery::Candidate& c = q.Batch[static_cast<std::size_t>(q.BatchCount++)];
                c.Code = e.Code, c.Kind = e.Kind, c.Id = e.Id, c.At = at;
                if (at)
                    c.Table = static_cast<std::uint8_t>(table - recordTables_.data());
                ++p;
                if (q.BatchCount == TQuadQuery::BatchMost) {
                    q.WalkDone = false;
                    stop = true;
                    break;
                }
            }
            if (!sought) {
                it = {it.Leaf, static_cast<std::size_t>(p - base)};
                if (p == leafEnd)
                    it = {it.Leaf + 1, 0};
            }
        }
        q.Next = it;
        if (q.BatchCount == 0)
            break;
    }
    q.Started = false;
    q.BatchAt = q.BatchCount = 0;
    return false;
}

bool TQuadTree::NextMatch(TQuadQuery& q, int& kind, std::int32_t& id, void* record)
{
    // The candidates the walk gathered come first, as the walk would try them.
    if (q.BatchAt < q.BatchCount && q.Edits == entries_.Edits() && AcceptFromBatch(q, kind, id, record))
        return true;
    return NextMatchWalk(q, kind, id, record);
}

bool TQuadTree::NextMatchWalk(TQuadQuery& q, int& kind, std::int32_t& id, void* record)
{
    if (!extentSet_ || q.CellCount == 0)
        return false;
    while (q.Phase < 3) {
        if (q.Phase == 2) {
            if (Scan(q, EverywhereCell, EverywhereCell, -1, kind, id, record))
                return true;
            q.Phase = 3;
            break;
        }
        const std::uint32_t cell = q.Cells[static_cast<std::size_t>(q.CellIndex - 1)];
        if (cell == EverywhereCell) {
            q.Phase = 2;
            continue;
        }
        int level = 0;
        std::uint32_t i1 = 0, i2 = 0;
        CellIndices(cell, level, i1, i2);
        if (q.Phase == 0) {
            while (q.AncestorLevel < level) {
                // A level that holds no entries at all needs no search, nor an ancestor without.
                const int a = q.AncestorLevel;
                if (!q.Started && (levelEntries_[static_cast<std::size_t>(a)] == 0 || coarseCounts_.empty() ||
                                   coarseCounts_[CoarseLevelStart(a) + (static_cast<std::size_t>(i2 >> (level - a)) << a) +
                                                 (i1 >> (level - a))] == 0)) {
                    ++q.AncestorLevel;
                    continue;
                }
                const std::uint32_t anc = cell & ~FinerMask(q.AncestorLevel);
                if (Scan(q, anc, anc, -1, kind, id, record))
                    return true;
                ++q.AncestorLevel;
            }
            q.Phase = 1;
        }
        if (Scan(q, cell, cell | FinerMask(level), level, kind, id, record))
            return true;
        if (q.CellIndex < q.CellCount) {
            ++q.CellIndex;
            q.Phase = 0;
            q.AncestorLevel = 0;
        } else
            q.Phase = 2;
    }
    return false;
}

bool TQuadTree::PickNearest(std::int32_t kindMask, const std::function<bool()>& keepGoing, double p1, double p2,
                            int& kind, std::int32_t& id, int& endFlag, void* record, double& best)
{
    if ((keepGoing && !keepGoing()) || IsEmpty() || !FStore)
        return false;
    const double t = Configuration() ? Configuration()->PickTolerance : 0;
    const int s1 = Configuration() ? Configuration()->XKind : 0;
    const int s2 = Configuration() ? Configuration()->YKind : 1;
    best = t * t;
    double pointLimit = t * t;
    const double g1 = PixelSize1 > 0 ? PixelSize1 : Configuration() ? Configuration()->PixelSize : 0;
    const double a = g1 > 0 && PixelSize2 > 0 ? PixelSize2 / g1 : 1.0;
    TQuadQuery q;
    BeginQuery(kindMask, 1, {p1 - t, p2 - t * a, p1 + t, p2 + t * a}, true, q);
    bool found = false;
    TEntityBuffer b;
    int k = 0;
    std::int32_t i = 0;
    // The area candidate: a text whose box holds the position (or the nearest box).
    bool area = false;
    int areaKind = 0, areaEnd = 1;
    std::int32_t areaId = 0;
    double areaDistance = 0;
    int areaPriority = -1;
    TEntityBuffer areaRecord;
    bool textByDistance = false;
    while (NextMatch(q, k, i, b.Bytes)) {
        double d = best + 1;
        int end = 1;
        if (k == ekPoint) {
            const auto& p = b.As<TPointRecord>();
            const double d1 = p.Coords[s1] - p1, d2 = (p.Coords[s2] - p2) / a;
            d = d1 * d1 + d2 * d2;
        } else if (k == ekLine) {
            d = SegmentDistance(*FStore, b.As<TLineRecord>(), end, FSurface, p1, p2);
            if (b.Header().Flags & 1)
                end = 3 - end;
        } else if (k == ekRay) {
            d = RayDistance(*FStore, b.As<TRayRecord>(), p1, p2);
        } else if (k == ekCurve && FCurveDisplayer) {
            d = FCurveDisplayer->CurveNearestPoint(b.As<TCurveRecord>(), p1, p2, end);
        } else if (k == ekArc) {
            d = ArcDistance(*FStore, b.As<TArcRecord>(), end, p1, p2, t * t);
        } else if (k == ekText && FTextDisplayer) {
            double dist = 0;
            const int hit = FTextDisplayer->HitTestText(b.As<TTextRecord>(), p1, p2, dist);
            if (hit == 1) {
                if (!area || areaKind != ekText || dist < areaDistance) {
                    area = true, areaKind = k, areaId = i, areaDistance = dist, areaEnd = 1, areaPriority = -1;
                    areaRecord = b;
                }
                continue;
            }
            if (hit == 2 && !area)
                d = dist * dist;
            else
                continue;
        } else if (k == ekTriangle) {
            // A surface triangle that holds the position is the area candidate when there is none.
            if (!area && HitTriangle(b.Bytes, p1, p2)) {
                area = true, areaKind = k, areaId = i, areaDistance = 0, areaEnd = 1, areaPriority = -1;
                areaRecord = b;
            }
            continue;
        } else if (TDQMPluginBase* plugin = PluginOfKind(k)) {
            if (plugin->PickMode == 2) {
                // An area-type plug-in entity that holds the position, when shown, outranks an area
                // candidate of lower pick priority (other kinds count as -1).
                if (PluginEntityFlag(*plugin, b.Bytes) != 0 && plugin->PickInside(b.Bytes, p1, p2) &&
                    (!area || areaPriority < plugin->PickPriority)) {
                    area = true, areaKind = k, areaId = i, areaDistance = 0, areaEnd = 1;
                    areaPriority = plugin->PickPriority;
                    areaRecord = b;
                }
                continue;
            }
            d = plugin->PickDistance(b.Bytes, p1, p2);
        } else if (k == ekList) {
            // A hatched area that holds the position is the area candidate unless one is there
            // already (a surface triangle gives way to it).
            if (FHatchingDisplayer && (!area || areaKind == ekTriangle) &&
                FHatchingDisplayer->AreaContains(b.As<TListRecord>(), p1, p2)) {
                area = true, areaKind = k, areaId = i, areaDistance = 0, areaEnd = 1, areaPriority = -1;
                areaRecord = b;
            }
            continue;
        } else
            continue;
        (void)areaEnd;
        const bool isPoint = k == ekPoint;
        bool better = isPoint ? d < pointLimit : d < best;
        const bool tie = isPoint ? d == pointLimit : d == best;
        if (!better && tie && found && FPickTieBreak)
            better = FPickTieBreak(kind, record, k, b.Bytes);
        if (better) {
            found = true;
            textByDistance = k == ekText;
            kind = k, id = i, endFlag = end, best = d;
            if (record)
                std::memcpy(record, b.Bytes, static_cast<std::size_t>(EntityRecordSize(k)));
            if (isPoint) {
                q.KindMask &= (1 << 2) | (1 << 3);
                pointLimit = d;
            }
        }
        if (keepGoing && !keepGoing())
            break;
    }
    if (area && (!found || textByDistance)) {
        kind = areaKind, id = areaId, endFlag = 1, best = 0;
        if (record)
            std::memcpy(record, areaRecord.Bytes, static_cast<std::size_t>(EntityRecordSize(areaKind)));
        found = true;
    }
    return found;
}
