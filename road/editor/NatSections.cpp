/*
 * Steps along the road from one section station to the next and gives the widths to sample there.
 * One shared state holds the ranges, the road end and the sorted key stations. BuildKeyStations
 * fills the keys and sets the next-key index to 1 before the stepping starts; NextSectionStation
 * then moves that index along with the stations it is given.
 */
#include "road/editor/NatSections.h"

#include "road/editor/DesignHeights.h"
#include "road/editor/NatSectionRun.h"
#include "road/roaddata/RoadGeometry.h"

#include <cmath>

namespace {
constexpr double SectionTol = 0.001;
}

TNatSectionState& NatSectionState()
{
    static TNatSectionState state;
    return state;
}

// Keeps the keys increasing by inserting at the first one not below station. When a key already
// lies within the tolerance the new one is dropped, so the kind added first wins.
void AddKeyStation(std::uint8_t kind, double station)
{
    std::vector<TKeyStation>& keys = NatSectionState().keys;
    std::size_t i = 0;
    while (i < keys.size() && keys[i].station < station - SectionTol) ++i;
    if (i < keys.size() && EqualWithinTol(keys[i].station, station, SectionTol)) return;
    if (keys.size() == keys.capacity()) keys.reserve(keys.empty() ? 100 : keys.capacity() * 2);
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i), TKeyStation{station, kind});
}

// The order of the calls sets the precedence at a shared station: vertical alignment, then
// superelevation, then extra stations. Ranges and road end are left as they are.
void BuildKeyStations(const std::vector<double>& superStations, const std::vector<double>& extraStations)
{
    TNatSectionState& st = NatSectionState();
    st.keys.clear();
    st.keys.reserve(100);
    for (const VertIPRecord& v : VIPChainOf(0)) {
        if (v.curveType <= 2) {
            AddKeyStation(4, v.bvcChainage);
            AddKeyStation(4, v.evcChainage);
        } else {
            AddKeyStation(4, v.chainage);
        }
    }
    for (double s : superStations) AddKeyStation(5, s);
    for (double s : extraStations) AddKeyStation(1, s);
    st.nextKey = 1;
}

// Relies on ranges sorted by end. With ends 100 and 200, station 100 gives 0, 100.5 gives 1 and
// 250 also 1; a station in a gap gives the range after it.
int RangeIndexAtStation(double station)
{
    const std::vector<TSectionRange>& r = NatSectionState().ranges;
    if (r.empty()) return -1;
    for (std::size_t i = 0; i < r.size(); ++i)
        if (!LessByTol(r[i].end, station, SectionTol)) return static_cast<int>(i);
    return static_cast<int>(r.size()) - 1;
}

void NextSectionStation(int kind, double& next, int& isKey, double c)
{
    TNatSectionState& st = NatSectionState();
    const int nkeys = static_cast<int>(st.keys.size());
    auto key = [&](int i) -> const TKeyStation& { return st.keys[static_cast<std::size_t>(i - 1)]; };
    // Goes back at most one key, for a caller that returns to a slightly earlier station, then
    // passes the keys at or before c.
    if (st.nextKey > 1 && st.nextKey - 1 <= nkeys && GreaterByTol(key(st.nextKey - 1).station, c, SectionTol)) --st.nextKey;
    while (st.nextKey <= nkeys && !GreaterByTol(key(st.nextKey).station, c, SectionTol)) ++st.nextKey;

    isKey = 0;
    const int ri = RangeIndexAtStation(c);
    if (ri < 0) {
        next = c;
        return;
    }
    const TSectionRange& range = st.ranges[static_cast<std::size_t>(ri)];
    const TSectionRange& after = st.ranges[static_cast<std::size_t>(ri + 1 < static_cast<int>(st.ranges.size()) ? ri + 1 : ri)];
    const double q = range.interval[kind == 3 ? 0 : 1];
    // Here, as without ranges, next equals c: a stepping caller must not wait for progress.
    if (!(q > 0)) {
        next = c;
        return;
    }
    // Multiples of the interval, not steps from c: with q 20, 45 gives 60 and -45 gives -40.
    next = c >= 0 ? (std::trunc(c / q) + 1) * q : std::trunc(c / q) * q;
    if (EqualWithinTol(next, c, SectionTol)) next = c + q;
    if (LessByTol(next, range.start, SectionTol)) {
        next = range.start;
        isKey = 1;
    }
    if (GreaterByTol(next, range.end, SectionTol)) {
        if (LessByTol(c, range.end, SectionTol)) {
            next = range.end;
            isKey = 1;
        } else if (LessByTol(c, after.start, SectionTol)) {
            next = after.start;
            isKey = 1;
        } else if (!LessByTol(next, after.end, SectionTol)) {
            next = after.end;
            isKey = 1;
        } else if (LessByTol(next, st.roadEnd, SectionTol)) {
            next = st.roadEnd;
        }
    }
    if (st.nextKey <= nkeys && LessByTol(key(st.nextKey).station, next, SectionTol)) {
        next = key(st.nextKey).station;
        isKey = key(st.nextKey).kind;
        ++st.nextKey;
    }
    // At the end of the last range, say c = 100 with q = 20, the limit gives 100 again; adding q
    // yields 120, past the end.
    if (EqualWithinTol(next, c, SectionTol)) next += q;
}

void SampleWidthsAtStation(double& left, double& right, double station)
{
    const int ri = RangeIndexAtStation(station);
    if (ri < 0) {
        left = right = 0;
        return;
    }
    const TSectionRange& r = NatSectionState().ranges[static_cast<std::size_t>(ri)];
    // A range made without widths (the regions a template assignment adds hold none) samples the
    // default width, as its interval is the default one and as Road Options shows it; a section
    // of no width would hold the ground at the centre line alone.
    double width = 50, interval = 20;
    DefaultRangeValues(width, interval);
    // Also turns down NaN and huge values such as 1e308.
    auto valid = [](double w) { return w > 0 && w < 1e300; };
    left = -(valid(r.leftWidth) ? r.leftWidth : width);
    right = valid(r.rightWidth) ? r.rightWidth : width;
}
