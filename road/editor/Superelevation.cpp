// The superelevation table operations and the superelevation at a station.
#include "road/editor/Superelevation.h"

#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Marks a value as not given. It is compared exactly, so it must be assigned and never be the
// result of arithmetic.
constexpr double SuperUnset = 1e308;
constexpr double SuperNear = 0.001;
// The flag of value `which` is byte 51 + which, in the index order of SuperValue: the right
// widening (3) has its flag in byte 54.
constexpr int SuperBlankFlags = 51;  // bytes 51 .. 54
constexpr int SuperConditionNoStation = 79, SuperConditionUnsetValue = 80, SuperConditionSameStation = 76,
              SuperConditionBackwards = 77;

bool SuperIsSet(double v) { return v != SuperUnset; }

SuperelevationRecord SuperTableRow(std::uint8_t kind, double station, double left, double right, std::uint8_t pivot)
{
    SuperelevationRecord r = EmptySuperRow(pivot);
    r.type = kind;
    r.station = station;
    r.superLeft = left;
    r.superRight = right;
    return r;
}

bool SuperConfirm(int text)
{
    return RoadDataSeams().ConfirmOkCancel && RoadDataSeams().ConfirmOkCancel(LoadLangString(text));
}

// Linear between two values; unset when either is.
double SuperBetween(double a, double b, double t)
{
    // An unset end must not enter the arithmetic, or the result would be a huge number that no
    // longer equals the marker. t is not clamped, so a station just outside the segment is
    // extrapolated: from -2 to 6, t = 0.25 gives 0.
    if (!SuperIsSet(a) || !SuperIsSet(b)) return SuperUnset;
    return a + t * (b - a);
}

bool SuperOffsetPivot(std::uint8_t pivot) { return pivot == 3 || pivot == 4; }

// The pivot offset one end of an offset-pivot segment gives: searching from row `from` in steps of
// `step` over at most `limit` rows, the first row that fixes it. station is that row's station.
bool SuperEndOffset(const TSuperTable& table, int from, int step, int limit, double& offset, double& station)
{
    // Rows with code 4, or code 3 without a value, fix nothing and are passed over. A crown row
    // fixes offset 0, and an edge pivot ends the search without a result. On false, offset and
    // station keep what the caller put in.
    const int count = static_cast<int>(table.size());
    for (int n = from, taken = 0; n >= 1 && n <= count && taken <= limit; n += step, ++taken) {
        const SuperelevationRecord& r = table[n - 1];
        if (r.pivotCode == 0) {
            offset = 0;
            station = r.station;
            return true;
        }
        if (r.pivotCode == 1 || r.pivotCode == 2) return false;
        if (r.pivotCode == 3 && SuperIsSet(r.pivotValue)) {
            offset = r.pivotValue;
            station = r.station;
            return true;
        }
    }
    return false;
}

}  // namespace

SuperelevationRecord EmptySuperRow(std::uint8_t pivot)
{
    SuperelevationRecord r;
    // Clearing the whole record first also clears the blank flags, which are reached by byte
    // position, so a new row has no value marked blank.
    std::memset(&r, 0, sizeof r);
    r.kind = 5;
    r.type = SuperKind::Other;
    r.superLeft = r.superRight = SuperUnset;
    r.station = SuperUnset;
    r.pivotCode = pivot;
    r.pivotValue = 0;
    return r;
}

double SuperValue(const SuperelevationRecord& r, int which)
{
    // The record is packed: its fields are read and written by value only.
    switch (which) {
    case 0: return r.superLeft;
    case 1: return r.superRight;
    case 2: return r.wideningLeft;
    default: return r.wideningRight;
    }
}

void SetSuperValue(SuperelevationRecord& r, int which, double v)
{
    switch (which) {
    case 0: r.superLeft = v; break;
    case 1: r.superRight = v; break;
    case 2: r.wideningLeft = v; break;
    default: r.wideningRight = v; break;
    }
}

bool SuperBlank(const SuperelevationRecord& r, int which)
{
    // which must be 0 to 3; it is not checked, and another index would read a byte that is not a
    // flag.
    return reinterpret_cast<const std::uint8_t*>(&r)[SuperBlankFlags + which] != 0;
}

void SetSuperBlank(SuperelevationRecord& r, int which, bool blank)
{
    reinterpret_cast<std::uint8_t*>(&r)[SuperBlankFlags + which] = blank ? 1 : 0;
}

// Gives a copy, with row n at index n - 1. Changes to it reach the model only through
// StoreSuperTable.
TSuperTable LoadSuperTable()
{
    TRoadModel& m = RoadModel();
    TSuperTable rows;
    if (m.superelevations == 0) return rows;
    // The stored count is limited to 0 .. 1000 before it sizes the table and drives the reads.
    const int count = std::clamp<int>(m.superCount, 0, SuperRowCapacity);
    rows.resize(count);
    for (int n = 1; n <= count; ++n) PagedArrayGet(m.superelevations, n, &rows[n - 1]);
    return rows;
}

// The size is tested before the first write, so a refused table leaves the model as it was. Array
// rows above the new count are not cleared; the count alone ends the table.
bool StoreSuperTable(const TSuperTable& rows)
{
    TRoadModel& m = RoadModel();
    if (m.superelevations == 0 || rows.size() > static_cast<std::size_t>(SuperRowCapacity)) return false;
    for (std::size_t n = 0; n < rows.size(); ++n) PagedArrayPut(m.superelevations, static_cast<int>(n + 1), &rows[n]);
    if (rows.empty()) {
        const SuperelevationRecord empty = EmptySuperRow();
        PagedArrayPut(m.superelevations, 1, &empty);
    }
    m.superCount = static_cast<std::int16_t>(rows.size());
    return true;
}

int CheckSuperDesign(const TSuperDesign& d, int curveType)
{
    // Zero counts as missing because TransitionRows divides by the maximum superelevation and by
    // both runoff lengths. Curves with spirals need no runoff values: their spiral stations take
    // that place.
    auto given = [](double v) { return SuperIsSet(v) && v != 0; };
    if (!given(d.maxSuper) || !given(d.normalCrossfall)) return SuperTextNoMaxOrCrossfall;
    if (curveType == 0 && (!given(d.runoffLengthIn) || !given(d.runoffLengthOut) || !given(d.runoffPercentIn) ||
                           !given(d.runoffPercentOut)))
        return SuperTextNoRunoff;
    return 0;
}

// Expects design values that passed CheckSuperDesign. Between the rows the table is linear, so
// only the stations where the slope of a side changes, and the curve's own points, need a row.
TSuperTable TransitionRows(const TSuperDesign& d, const TSuperCurve& curve, std::uint8_t pivot)
{
    const double e = d.maxSuper, c = d.normalCrossfall;
    // A left-hand curve exchanges the sides, except in the normal crossfall rows.
    auto row = [&](std::uint8_t kind, double station, double outer, double inner) {
        const bool normal = kind == SuperKind::NormalBefore || kind == SuperKind::NormalAfter;
        // On a right-hand curve the outer side is the left one. With e = 6 the full rows hold left
        // 6 and right -6 there, and left -6 and right 6 on a left-hand curve.
        return curve.rightHand || normal ? SuperTableRow(kind, station, outer, inner, pivot) : SuperTableRow(kind, station, inner, outer, pivot);
    };
    TSuperTable rows;
    if (curve.curveType == 0) {
        const double lin = d.runoffLengthIn, lout = d.runoffLengthOut;
        // The runoff percentage is the share of the runoff length that lies inside the curve. With
        // tc = 1000, length 60 and 40 percent, full superelevation is reached at f1 = 1024 and the
        // runoff begins at r1 = 964.
        const double f1 = curve.tc + lin * d.runoffPercentIn / 100, f2 = curve.ct - lout * d.runoffPercentOut / 100;
        const double r1 = f1 - lin, r2 = f2 + lout;
        // The outer side turns from c to level at the rate of the runoff, e over its length. With
        // e = 6, c = -2 and length 60 that takes 20, so n1 = 944.
        const double n1 = r1 - std::fabs(c * lin / e), n2 = r2 + std::fabs(c * lout / e);
        // The outer side reaches -c as far beyond the level point as the normal row lies before
        // it, here c1 = 984. The level point 964 needs no row, since the line from -2 at 944 to 2
        // at 984 passes 0 there.
        const double c1 = r1 + (r1 - n1), c2 = r2 - (n2 - r2);
        // The superelevation already reached at the arc's ends, by proportion of the runoff: (1000
        // - 964) / 60 * 6 = 3.6 at tc.
        const double e1 = (curve.tc - r1) / lin * e, e2 = (r2 - curve.ct) / lout * e;
        rows = {row(SuperKind::NormalBefore, n1, c, c), row(SuperKind::Other, c1, -c, c),
                row(SuperKind::CurveStart, curve.tc, e1, -e1), row(SuperKind::FullStart, f1, e, -e),
                row(SuperKind::FullEnd, f2, e, -e), row(SuperKind::CurveEnd, curve.ct, e2, -e2),
                row(SuperKind::Other, c2, -c, c), row(SuperKind::NormalAfter, n2, c, c)};
    } else if (curve.curveType == 1 || curve.curveType == 2) {
        // The outer side is level at the spiral's outer end and full at the arc, so it reaches -c
        // after the share |c / e| of the spiral. With e = 6, c = -2, ts = 900 and tc = 960, q1 is
        // 920, and n1 lies the same 20 before ts, at 880.
        const double ratio = std::fabs(c / e);
        const double q1 = curve.ts + ratio * (curve.tc - curve.ts), q2 = curve.st + ratio * (curve.ct - curve.st);
        const double n1 = curve.ts - (q1 - curve.ts), n2 = curve.st + (curve.st - q2);
        rows = {row(SuperKind::NormalBefore, n1, c, c), row(SuperKind::LevelIn, curve.ts, 0, c),
                row(SuperKind::CrownIn, q1, -c, c),     row(SuperKind::FullStart, curve.tc, e, -e)};
        // A spiral-spiral curve has no arc between its spirals, so one full row serves. A second
        // at the same station would be refused by ValidateSuperRows.
        if (curve.curveType == 1) rows.push_back(row(SuperKind::FullEnd, curve.ct, e, -e));
        rows.push_back(row(SuperKind::CrownOut, q2, -c, c));
        rows.push_back(row(SuperKind::LevelOut, curve.st, 0, c));
        rows.push_back(row(SuperKind::NormalAfter, n2, c, c));
    }
    return rows;
}

// Finds a range start .. end of row numbers to give up, then builds the new table from the rows
// before it, the new rows and the rows after it. An empty range makes this a plain insertion
// before row start.
bool PlaceTransitionRows(TSuperTable& table, const TSuperTable& rows)
{
    if (rows.empty()) return true;
    const int count = static_cast<int>(table.size());
    const double n1 = rows.front().station, n2 = rows.back().station;
    auto kind = [&](int n) { return table[n - 1].type; };
    // The first row at or after the station, with a slack of 1.0, so that a transition put in
    // again after a small shift still meets its old rows. Rows without a station are skipped; 0
    // means no such row.
    auto firstFrom = [&](double s) {
        for (int n = 1; n <= count; ++n)
            if (SuperIsSet(table[n - 1].station) && table[n - 1].station >= s - 1.0) return n;
        return 0;
    };
    TSuperTable result;
    const int f = firstFrom(n1);
    int start = 0, end = -1;  // the rows replaced, start .. end (empty when end < start)
    if (count == 0) {
        start = 1;
        end = 0;
    } else if (f == 0) {
        // Every row with a station lies before the new ones, so they are appended.
        start = count + 1;
        end = count;
    } else {
        // Starts at the first row reached. Unless that row opens a transition, N1 may fall inside
        // an older one, so the walk goes back over its run-in rows to its opening row.
        start = f;
        if (kind(f) != SuperKind::NormalBefore) {
            bool passedOther = false;
            for (int n = f - 1; n >= 1; --n) {
                const std::uint8_t k = kind(n);
                if (k == SuperKind::NormalBefore) {
                    start = n;
                    break;
                }
                if (k >= SuperKind::LevelIn && k <= SuperKind::FullStart) {
                    start = n;
                } else if (k == SuperKind::Other && !passedOther) {
                    // A circular transition has one row of kind Other between its normal row and
                    // the curve start. One is therefore accepted on the way, while a second is
                    // taken as a row outside the transition and ends the walk.
                    passedOther = true;
                    start = n;
                } else {
                    break;
                }
            }
        }
        const int e = firstFrom(n2);
        const int last = e == 0 ? count : e;
        if (kind(last) == SuperKind::NormalAfter) {
            end = last;
        } else {
            // Begins with the row before the one reached and walks forward over run-out rows to
            // the closing normal row, again accepting a single row of kind Other. If the first row
            // looked at is of another kind, the range ends there.
            end = last - 1 >= 1 ? last - 1 : last;
            bool passedOther = false;
            for (int n = end; n <= count; ++n) {
                const std::uint8_t k = kind(n);
                if (k == SuperKind::NormalAfter) {
                    end = n;
                    break;
                }
                if (k >= SuperKind::FullEnd && k <= SuperKind::LevelOut) {
                    end = n;
                } else if (k == SuperKind::Other && !passedOther) {
                    passedOther = true;
                    end = n;
                } else {
                    break;
                }
            }
        }
        // Keeps an empty range directly before start. New rows that fit between row 8, a closing
        // row, and row 9, an opening one, give start = 9 and end = 8: nothing is replaced and they
        // go in after row 8.
        if (end < start - 1) end = start - 1;
        // A range of row 1 alone is not replaced: the new rows go above it.
        if (start == 1 && end == 1) end = 0;
    }
    const int replaced = std::max(0, end - start + 1);
    // Tested before anything is assigned. The result is built apart from the table, so a refusal
    // leaves the table unchanged.
    if (count - replaced + static_cast<int>(rows.size()) > SuperRowCapacity) return false;
    result.reserve(count - replaced + rows.size());
    result.insert(result.end(), table.begin(), table.begin() + (start - 1));
    result.insert(result.end(), rows.begin(), rows.end());
    result.insert(result.end(), table.begin() + std::min(count, start - 1 + replaced), table.end());
    table = std::move(result);
    return true;
}

int AutoInsertRows(TSuperTable& table, const TSuperDesign& d, const TSuperCurve& curve, std::uint8_t pivot)
{
    // The design is checked even for an IP without a curve, so the maximum superelevation and
    // normal crossfall must be given there too.
    if (const int text = CheckSuperDesign(d, curve.curveType)) return text;
    const TSuperTable rows = TransitionRows(d, curve, pivot);
    return PlaceTransitionRows(table, rows) ? 0 : -1;
}

// The blank flags stay set, so a value filled in here never serves as a support for another blank,
// and the order of the rows does not matter. With 0 at station 100 and 6 at 200, blanks at 120 and
// 150 become 1.2 and 3.
void InterpolateBlankRows(TSuperTable& table)
{
    const int count = static_cast<int>(table.size());
    for (int n = 0; n < count; ++n) {
        SuperelevationRecord& r = table[n];
        if (!SuperIsSet(r.station)) continue;
        for (int w = 0; w < 4; ++w) {
            if (!SuperBlank(r, w)) continue;
            auto usable = [&](int k) { return SuperIsSet(table[k].station) && !SuperBlank(table[k], w); };
            int before = n - 1, after = n + 1;
            while (before >= 0 && !usable(before)) --before;
            while (after < count && !usable(after)) ++after;
            double v = SuperUnset;
            if (before >= 0 && after < count) {
                const double s1 = table[before].station, s2 = table[after].station;
                const double a1 = SuperValue(table[before], w), a2 = SuperValue(table[after], w);
                // Two supports at one station would divide by zero; the earlier row's value is
                // taken.
                if (SuperIsSet(a1) && SuperIsSet(a2)) v = s2 == s1 ? a1 : a1 + (r.station - s1) / (s2 - s1) * (a2 - a1);
            }
            SetSuperValue(r, w, v);
        }
    }
}

// Stops at the first failure, so one condition is reported per call. The user is asked about the
// road's limits only once all rows have passed.
bool ValidateSuperRows(const TSuperTable& table, double roadStart, double roadEnd)
{
    if (table.empty()) return true;
    for (std::size_t n = 0; n < table.size(); ++n) {
        const SuperelevationRecord& r = table[n];
        if (!SuperIsSet(r.station)) {
            RoadDataCondition(SuperConditionNoStation, 0);
            return false;
        }
        for (int w = 0; w < 4; ++w)
            if (!SuperIsSet(SuperValue(r, w))) {
                RoadDataCondition(SuperConditionUnsetValue, r.station);
                return false;
            }
        if (n == 0) continue;
        // The row before has already passed the station test, so its station can be compared.
        const double previous = table[n - 1].station;
        if (std::fabs(r.station - previous) <= SuperNear) {
            RoadDataCondition(SuperConditionSameStation, previous);
            return false;
        }
        if (r.station < previous - SuperNear) {
            RoadDataCondition(SuperConditionBackwards, r.station);
            return false;
        }
    }
    // The stations are known to rise here, so the first and last rows alone decide. Cancel at the
    // first question leaves the second unasked.
    if (table.front().station < roadStart - SuperNear && !SuperConfirm(SuperTextStartsBeforeRoad)) return false;
    if (table.back().station > roadEnd + SuperNear && !SuperConfirm(SuperTextEndsAfterRoad)) return false;
    return true;
}

TSuperValues SuperelevationAtStation(const TSuperTable& table, int i, double x)
{
    TSuperValues v;
    const int count = static_cast<int>(table.size());
    if (i < 1 || i > count) return v;
    // The last row is paired with itself. The span is then 0, t is 0 and the row's own values come
    // out.
    const int j = i == count ? i : i + 1;
    const SuperelevationRecord& a = table[i - 1];
    const SuperelevationRecord& b = table[j - 1];
    const double span = b.station - a.station;
    const double t = !SuperIsSet(a.station) || !SuperIsSet(b.station) || span == 0 ? 0 : (x - a.station) / span;
    v.left = SuperBetween(a.superLeft, b.superLeft, t);
    v.right = SuperBetween(a.superRight, b.superRight, t);
    v.wideningLeft = SuperBetween(a.wideningLeft, b.wideningLeft, t);
    v.wideningRight = SuperBetween(a.wideningRight, b.wideningRight, t);
    if (!SuperOffsetPivot(a.pivotCode) && !SuperOffsetPivot(b.pivotCode)) {
        // A pivot code cannot be interpolated, so the earlier row's code holds up to the next row.
        // SuperSegmentAt places a station on a row in the segment that ends there, hence the
        // switch to b within 0.001 of it.
        const SuperelevationRecord& from = SuperIsSet(b.station) && x >= b.station - SuperNear ? b : a;
        v.pivot = from.pivotCode;
        v.pivotOffset = from.pivotValue;
        return v;
    }
    // One offset pivot at either end makes the whole segment an offset pivot, its offset linear
    // between the rows that fix it. Those may lie outside the segment when rows of code 4 stand
    // between.
    v.pivot = 3;
    double o1 = SuperUnset, s1 = SuperUnset, o2 = SuperUnset, s2 = SuperUnset;
    const bool has1 = SuperEndOffset(table, i, -1, count, o1, s1);
    const bool has2 = SuperEndOffset(table, j, +1, 10, o2, s2);
    // Offsets 2 at station 100 and 4 at 200 give 3 at 150. When both searches end at the same row,
    // as on a last row of code 3, the mean is that row's own offset. An end that fixes nothing
    // leaves the other end's offset constant.
    if (has1 && has2)
        v.pivotOffset = s2 == s1 || !SuperIsSet(s1) || !SuperIsSet(s2) ? (o1 + o2) / 2 : o1 + (x - s1) / (s2 - s1) * (o2 - o1);
    else if (has1)
        v.pivotOffset = o1;
    else if (has2)
        v.pivotOffset = o2;
    else
        v.pivotOffset = 0;
    return v;
}

int SuperSegmentAt(const TSuperTable& table, double x)
{
    const int count = static_cast<int>(table.size());
    if (count == 0 || !SuperIsSet(table.front().station) || !SuperIsSet(table.back().station)) return 0;
    if (x < table.front().station - SuperNear || x > table.back().station + SuperNear) return 0;
    if (count == 1) return 1;
    // With rows at 100, 200 and 300, station 200 gives segment 1 and 200.5 gives segment 2.
    for (int k = 2; k <= count; ++k)
        if (SuperIsSet(table[k - 1].station) && table[k - 1].station >= x - SuperNear) return k - 1;
    return 0;
}

void ApplySuperelevation(const TSuperTable& table, bool superelevated, bool widened, double& offset, double& left,
                         double& right, double station)
{
    // Set before the early returns, so that the caller never keeps crossfalls from an earlier
    // station.
    left = right = SuperUnset;
    if (!superelevated && !widened) return;
    const int i = SuperSegmentAt(table, station);
    if (i == 0) return;
    const TSuperValues v = SuperelevationAtStation(table, i, station);
    if (widened) {
        // An offset of 0 counts as right. The widening adds to the distance from the axis: -3.5
        // with a left widening of 0.5 becomes -4.0. An unset widening leaves the offset alone.
        const double w = offset < 0 ? v.wideningLeft : v.wideningRight;
        if (SuperIsSet(w)) offset = offset < 0 ? -(std::fabs(offset) + w) : std::fabs(offset) + w;
    }
    if (superelevated) {
        left = v.left;
        right = v.right;
    }
}

// Begin with row 0 and call until row comes back 0. At that end station and lastStation keep their
// former values.
void NextSuperRow(const TSuperTable& table, int& row, int& last, double& station, double& lastStation)
{
    const int count = static_cast<int>(table.size());
    if (count == 0 || row < 0 || row + 1 > count) {
        row = last = 0;
        return;
    }
    ++row;
    station = table[row - 1].station;
    last = count;
    lastStation = table.back().station;
}

bool InsertSuperRow(TSuperTable& table, int after, std::uint8_t pivot)
{
    if (table.size() >= static_cast<std::size_t>(SuperRowCapacity)) return false;
    // A position outside the table is moved to its top or end. The new row gets number after + 1
    // and has no station yet, so ValidateSuperRows refuses the table until one is entered.
    after = std::clamp(after, 0, static_cast<int>(table.size()));
    table.insert(table.begin() + after, EmptySuperRow(pivot));
    return true;
}

int DeleteSuperRow(TSuperTable& table, int n)
{
    const int count = static_cast<int>(table.size());
    // Nothing is removed for a number outside the table; the number comes back limited to 0 ..
    // count.
    if (n < 1 || n > count) return std::min(std::max(n, 0), count);
    table.erase(table.begin() + (n - 1));
    if (table.empty()) return 0;
    return n > 1 ? n - 1 : 1;
}

void InstallSuperelevationServices()
{
    // Reads the table from the model at each call, so a stored edit takes effect at the next
    // station asked for.
    RoadDataSeams().SuperelevationAtStation = [](int alignment, double& offset, double& value1, double& value2,
                                                 double station) {
        value1 = value2 = SuperUnset;
        if (alignment < 0 || alignment > 75) return;
        const StringEntryRecord& entry = StringEntry(alignment);
        // These two bytes of the alignment's entry switch superelevation and widening separately.
        // With both 0, the offset is unchanged and the crossfalls stay unset.
        const bool superelevated = entry.byte33 != 0, widened = entry.byte34 != 0;
        double left = SuperUnset, right = SuperUnset;
        ApplySuperelevation(LoadSuperTable(), superelevated, widened, offset, left, right, station);
        // The first value serves offsets of 0 or more, the second negative ones.
        value1 = right;
        value2 = left;
    };
    RoadDataSeams().InterpolateSuperelevation = [](double station, std::uint8_t record[110]) {
        const TSuperTable rows = LoadSuperTable();
        const int i = SuperSegmentAt(rows, station);
        if (i == 0) return false;
        const TSuperValues v = SuperelevationAtStation(rows, i, station);
        // Starting from an empty row gives the fields not computed here definite values, with no
        // blank flags set. The caller's buffer is written only on success and must have room for
        // the whole record.
        SuperelevationRecord r = EmptySuperRow(v.pivot);
        r.superLeft = v.left;
        r.superRight = v.right;
        r.wideningLeft = v.wideningLeft;
        r.wideningRight = v.wideningRight;
        r.station = station;
        r.pivotValue = v.pivotOffset;
        std::memcpy(record, &r, sizeof r);
        return true;
    };
}
