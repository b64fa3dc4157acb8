/*
 * Answers height questions on the natural cross-sections and the profile list by moving the
 * store's cursors and keeping one shared record of the last result. SurfaceQueryAt looks up one
 * station, while FirstSurfaceHeight followed by repeated NextSurfaceHeight calls merges two
 * sequences, sections and profile points, into one walk. Both ways of asking leave the surface,
 * source, station and profile cursor that the next call reads, so the order of calls matters and
 * two walks cannot be interleaved. The section search must place the cursor on a surface line
 * before a height is read from it.
 */
#include "road/roaddata/SurfaceHeights.h"

#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/RoadTypes.h"

#include <cmath>
#include <cstring>

namespace {

// Marks that there is no result to continue from; NextSurfaceHeight and the profile steps give up
// when they see it.
constexpr int NoSurface = 255;
// Differs from 0, which means that no profile point is left: this value asks NextSurfaceHeight to
// look the point up from the current section.
constexpr std::int32_t ProfileAtSection = -2;

struct TQueryState {
    int lastSurface = NoSurface;
    int source = 0;
    // A side result of rd_find_surface_height_at_offset, to be read after that call and before the
    // next one.
    std::int32_t lastPointId = 0;
    double lastStation = RoadNull;
    std::int32_t profile = 0;  // the profile point cursor of the walk; -2: start at the section
};

TQueryState& Query()
{
    static TQueryState state;
    return state;
}

// Takes a valid element number, since the result of the read is not tested here; callers check for
// n > 0 first.
TNatXSProfilePoint ProfileRecord(std::int32_t n)
{
    TNatXSElement e{};
    GetNatXSElement(n, e);
    TNatXSProfilePoint p;
    std::memcpy(&p, e.record, sizeof p);
    return p;
}

// An element that cannot be read gives 0, which ends a walk along the list just as its last link
// does.
std::int32_t ProfileLink(std::int32_t n, bool forward)
{
    TNatXSElement e{};
    if (!GetNatXSElement(n, e)) return 0;
    return forward ? e.next : e.prev;
}

// From n (inclusive) along the profile list to the first point of the surface.
std::int32_t ProfileOfSurface(std::int32_t n, int surface, bool forward)
{
    // The guard bounds the walk should the links ever form a ring.
    for (long guard = 0; n > 0 && guard < 100000000; ++guard) {
        if (ProfileRecord(n).surface == surface) return n;
        n = ProfileLink(n, forward);
    }
    return 0;
}

// Negative ids become 0, the query's value for a height that belongs to no point.
std::int32_t PointId(std::int32_t id) { return id > 0 ? id : 0; }

// The first section (first) or the next one after the current section that has the surface.
bool SectionWithSurface(int surface, bool first, TNatXSSection& sec)
{
    TNatXSSurfaceLine line;
    // On success the section and surface line cursors stay on the match, and Choose reads the
    // height from there; the line record itself is not used.
    bool more = first ? FirstNatXS(sec) : NextNatXS(sec);
    for (; more; more = NextNatXS(sec))
        if (FindNatXSSurface(surface, line)) return true;
    return false;
}

// Fills the query from the winner of a section and a profile point candidate.
bool Choose(TSurfaceQuery& q, int surface, bool haveSection, const TNatXSSection& sec, std::int32_t profile)
{
    TQueryState& st = Query();
    if (!haveSection && profile <= 0) return false;
    // At equal stations the section wins. The profile point stays under the cursor and is offered
    // again by the next call, so a section and a profile point both at 100 are reported one after
    // the other.
    if (haveSection && (profile <= 0 || CompareStations(ProfileRecord(profile).station, sec.station) <= 0)) {
        st.source = SurfaceSourceSection;
        q.station = sec.station;
        q.sequence = sec.sequence;
        q.flag = sec.flags;
        // The height call has to come before the point id is read, because it sets lastPointId.
        q.height = rd_find_surface_height_at_offset(q.offset);
        q.pointId = PointId(st.lastPointId);
        st.lastStation = sec.station;
    } else {
        const TNatXSProfilePoint p = ProfileRecord(profile);
        st.source = SurfaceSourceProfile;
        st.profile = profile;
        q.station = p.station;
        q.sequence = 0;
        q.flag = 8;
        q.height = p.height;
        q.pointId = PointId(p.pointId);
        st.lastStation = p.station;
    }
    st.lastSurface = surface;
    return true;
}

} // namespace

// Runs through the points of the current surface line by rising offset and interpolates between
// the two around x. With heights 10 at offset 2 and 12 at offset 6, x = 3 gives 10 + 2 * 1 / 4 =
// 10.5 and no point id. Outside the line the nearest end point's height is used. A point within
// 0.001 of x gives its own height and id.
double rd_find_surface_height_at_offset(double x)
{
    TQueryState& st = Query();
    TNatXSPoint p;
    st.lastPointId = 0;
    // A line without points reports error 51 and gives height 0.
    if (!FirstNatXSPoint(p)) {
        RoadError(51, "rd_find_surface_height_at_offset");
        return 0;
    }
    if (!(p.offset < x - 0.001)) {
        if (std::fabs(p.offset - x) <= 0.001) st.lastPointId = p.pointId;
        return p.height;
    }
    TNatXSPoint left = p;
    while (NextNatXSPoint(p)) {
        if (std::fabs(p.offset - x) <= 0.001) {
            st.lastPointId = p.pointId;
            return p.height;
        }
        if (p.offset > x) {
            const double span = p.offset - left.offset;
            return span == 0 ? p.height : left.height + (p.height - left.height) * (x - left.offset) / span;
        }
        left = p;
    }
    return left.height;
}

// Reads the surface at the section found for the station. The query keeps the station and offset
// asked for, even when the height comes from a limited offset.
bool SurfaceQueryAt(int s, TSurfaceQuery& q, double x, double station)
{
    TQueryState& st = Query();
    q.joined = 0;
    // Worked out before anything is overwritten, as it compares with the previous result's
    // surface, source and station.
    if (st.source == SurfaceSourceSection && st.lastSurface == s)
        q.joined = NoSectionBetween(station, st.lastStation) || NoSectionBetween(st.lastStation, station);
    // Cleared ahead of the searches, so after a failed query NextSurfaceHeight has nothing to
    // continue from.
    st.lastSurface = NoSurface;
    q.surface = static_cast<std::uint8_t>(s);
    q.station = station;
    q.offset = x;
    TNatXSSection sec;
    if (!FindNatXS(sec, station)) return false;
    q.sequence = sec.sequence;
    // Offsets beyond a section limit by more than 0.001 are pulled in to it: with a left limit of
    // -5, x = -8 is read at -5. A null limit does not restrict x.
    if (!IsRoadNull(sec.leftLimit) && x < sec.leftLimit - 0.001) x = sec.leftLimit;
    if (!IsRoadNull(sec.rightLimit) && x > sec.rightLimit + 0.001) x = sec.rightLimit;
    TNatXSSurfaceLine line;
    if (!FindNatXSSurface(s, line)) return false;
    st.source = SurfaceSourceSection;
    q.height = rd_find_surface_height_at_offset(x);
    q.pointId = PointId(st.lastPointId);
    q.flag = sec.flags;
    st.profile = ProfileAtSection;
    st.lastSurface = s;
    // The section's own station is kept, not the one asked for, because the walk goes on from the
    // section.
    st.lastStation = sec.station;
    return true;
}

bool FirstSurfaceHeight(int s, TSurfaceQuery& q, double x)
{
    TQueryState& st = Query();
    q.surface = static_cast<std::uint8_t>(s);
    q.offset = x;
    q.joined = 0;
    st.lastSurface = NoSurface;
    TNatXSSection sec;
    const bool haveSection = SectionWithSurface(s, true, sec);
    // Profile points take part just at offset 0, within 0.001; elsewhere the walk sees sections
    // alone.
    const std::int32_t profile = std::fabs(x) <= 0.001 ? FirstProfilePoint(s) : 0;
    return Choose(q, s, haveSection, sec, profile);
}

// Advances whichever sequence gave the last result and lets Choose compare the two again. With
// sections at 100 and 120 and a profile point at 110, the calls give 100, 110 and 120.
bool NextSurfaceHeight(TSurfaceQuery& q, double x)
{
    TQueryState& st = Query();
    q.offset = x;
    const int s = st.lastSurface;
    if (s == NoSurface) return false;
    q.surface = static_cast<std::uint8_t>(s);
    // Saved now because Choose replaces the last station, which the joined flag needs.
    const double p = LastQueryStation();
    std::int32_t profile = 0;
    if (std::fabs(x) <= 0.001) {
        if (st.profile == ProfileAtSection)
            profile = ProfilePointAtSection();
        else if (st.source == SurfaceSourceProfile)
            profile = NextProfilePoint();
        else
            profile = CurrentProfilePoint();
    }
    TNatXSSection sec;
    bool haveSection = false;
    // After a section the cursor moves on. After a profile point the current section has not been
    // reported yet, so it is offered again, and its surface line is selected anew for the height.
    if (st.source == SurfaceSourceSection) {
        haveSection = SectionWithSurface(s, false, sec);
    } else if (CurrentNatXS(sec)) {
        TNatXSSurfaceLine line;
        haveSection = FindNatXSSurface(s, line);
    }
    if (!Choose(q, s, haveSection, sec, profile)) return false;
    q.joined = NoSectionBetween(q.station, p);
    return true;
}

std::int32_t FirstProfilePoint(int surface)
{
    TQueryState& st = Query();
    TNatXSProfilePoint first;
    if (!FirstNatXSProfilePoint(first)) return st.profile = 0;
    return st.profile = ProfileOfSurface(NatXSLists().firstProfile, surface, true);
}

std::int32_t NextProfilePoint()
{
    TQueryState& st = Query();
    if (st.profile <= 0 || st.lastSurface == NoSurface) return 0;
    return st.profile = ProfileOfSurface(ProfileLink(st.profile, true), st.lastSurface, true);
}

// Looks back without moving the cursor, unlike NextProfilePoint, and matches the surface of the
// current point's own record.
std::int32_t PreviousProfilePoint()
{
    TQueryState& st = Query();
    if (st.profile <= 0 || st.lastSurface == NoSurface) return 0;
    const std::int32_t surface = ProfileRecord(st.profile).surface;
    return ProfileOfSurface(ProfileLink(st.profile, false), surface, false);
}

// Starts from the head of the list and skips this surface's points that lie before the current
// section. With points at 100, 110 and 120 and a section at 110 the cursor stops at 110.
std::int32_t ProfilePointAtSection()
{
    TQueryState& st = Query();
    TNatXSSection sec;
    const int surface = st.lastSurface;
    if (surface == NoSurface || !CurrentNatXS(sec)) return st.profile = 0;
    std::int32_t n = ProfileOfSurface(NatXSLists().firstProfile, surface, true);
    while (n > 0 && CompareStations(sec.station, ProfileRecord(n).station) < 0)
        n = ProfileOfSurface(ProfileLink(n, true), surface, true);
    return st.profile = n;
}

std::int32_t CurrentProfilePoint() { return Query().profile > 0 ? Query().profile : 0; }

double LastQueryStation() { return Query().source == 0 ? RoadNull : Query().lastStation; }

// Tells whether the step from b to a passes over a section. With b on a section at 100 and the
// next one at 120, a = 110 gives true and a = 130 gives false. A null b, meaning no earlier
// result, gives false.
bool NoSectionBetween(double a, double b)
{
    if (IsRoadNull(b)) return false;
    // The searches below move the store's cursors, which a walk in progress depends on, so they
    // are put back before returning.
    const TNatXSCursors keep = GetNatXSCursors();
    bool answer;
    TNatXSSection sec;
    TNatXSSection first;
    if (!FirstNatXS(first)) {
        // The profile points decide: the current one lies at a and the previous one at b.
        const std::int32_t cur = CurrentProfilePoint();
        const std::int32_t prev = PreviousProfilePoint();
        answer = cur > 0 && prev > 0 && CompareStations(ProfileRecord(cur).station, a) == 0 &&
                 CompareStations(ProfileRecord(prev).station, b) == 0;
    } else if (FindNatXS(sec, b)) {
        TNatXSSection next;
        answer = !NextNatXS(next) || CompareStations(next.station, a) <= 0;
    } else {
        // The cursor is on the first section after b (or on the last section).
        answer = CompareStations(a, sec.station) >= 0 || CompareStations(b, sec.station) <= 0;
    }
    SetNatXSCursors(keep);
    return answer;
}

void ResetSurfaceQuery() { Query() = TQueryState{}; }
