/*
 * Implements the calls on survey networks that are kept in one process-wide table and addressed by
 * an integer handle. A caller opens a network, adds stations and then observations that refer to
 * them by number, and has start positions computed and the network adjusted; progress and messages
 * go to the callback given at opening. Stations, observations and groups are numbered from 1 in
 * the order of creation, and these numbers serve as their handles. Changing stations,
 * observations, groups or weighting discards the stored results, and the getters for adjusted
 * values refuse until there are current ones. The helpers at the start do the ellipsoid geometry
 * and turn stored settings into usable values.
 */
#include "adjustment-engine/Keltor.h"

#include "adjustment-engine/KeltorEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <unistd.h>

namespace keltor_engine {

// The table is built on first use and lives until the process ends, so open networks are shared by
// all callers in the process.
Networks& TheNetworks()
{
    static Networks networks;
    return networks;
}

// Returns the table's own entry, not a copy, so the pointer ends with KT_CloseNetwork. Null means
// an unknown handle, which the calls turn into their own failure value.
Network* Find(int handle)
{
    auto it = TheNetworks().open.find(handle);
    return it == TheNetworks().open.end() ? nullptr : &it->second;
}

// Handed out by reference so that SetKeltorNetworkCalls can replace the table in place.
tKeltorNetworkCalls& Calls()
{
    static tKeltorNetworkCalls calls;
    return calls;
}

// Takes radians and returns earth-centred coordinates. n is the radius of curvature across the
// meridian; at latitude, longitude and height 0 it equals the semi-major axis a, and the result is
// (a, 0, 0).
Vec ToCartesian(const Ellipsoid& e, double lat, double lon, double h)
{
    const double n = e.a / std::sqrt(1.0 - e.E2() * std::sin(lat) * std::sin(lat));
    return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon),
            (n * (1.0 - e.E2()) + h) * std::sin(lat)};
}

// Inverts ToCartesian by iteration and returns radians. The first latitude is exact for a point on
// the ellipsoid; the passes correct it for the height.
void ToGeodetic(const Ellipsoid& e, const Vec& p, double& lat, double& lon, double& h)
{
    const double e2 = e.E2();
    const double r = std::hypot(p.x, p.y);
    lon = std::atan2(p.y, p.x);
    lat = std::atan2(p.z, r * (1.0 - e2));
    // The number of passes is fixed and there is no convergence test. Each pass derives the height
    // from the current latitude and then a better latitude from that height.
    for (int i = 0; i < 10; ++i) {
        const double n = e.a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
        h = r / std::cos(lat) - n;
        // At a pole the cosine is practically zero and r / cos(lat) means nothing, so the height
        // is measured along the axis from the semi-minor axis b.
        if (std::fabs(std::cos(lat)) < 1e-12) h = std::fabs(p.z) - e.b;
        lat = std::atan2(p.z, r * (1.0 - e2 * n / (n + h)));
    }
    // The last pass changed the latitude after using n, so n is computed again for the final
    // height.
    const double n = e.a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
    // Near the poles the height comes from the z coordinate, elsewhere from the distance from the axis.
    h = std::fabs(std::cos(lat)) < 0.1 ? p.z / std::sin(lat) - n * (1.0 - e2) : r / std::cos(lat) - n;
}

// Unit vectors of the horizon at a point, in earth-centred axes. At latitude and longitude 0 north
// is (0, 0, 1), east (0, 1, 0) and up (1, 0, 0).
void LocalFrame(double lat, double lon, Vec& north, Vec& east, Vec& up)
{
    north = {-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
    east = {-std::sin(lon), std::cos(lon), 0.0};
    up = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

// Vincenty's inverse on the ellipsoid; vectors are far shorter than the lines where it fails.
bool GeodesicInverse(const Ellipsoid& e, double lat1, double lon1, double lat2, double lon2, double& distance,
                     double& azimuth)
{
    // Angles are in radians, and the azimuth is that at the first point towards the second,
    // clockwise from north within -pi to pi. When the result is false, distance and azimuth have
    // not been written, so callers must test it before using them.
    const double f = (e.a - e.b) / e.a;
    const double L = lon2 - lon1;
    const double U1 = std::atan((1 - f) * std::tan(lat1)), U2 = std::atan((1 - f) * std::tan(lat2));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1), sinU2 = std::sin(U2), cosU2 = std::cos(U2);
    double lambda = L, sinSigma = 0, cosSigma = 0, sigma = 0, cos2Alpha = 0, cos2SigmaM = 0;
    // lambda is the longitude difference on the auxiliary sphere. It starts at the true difference
    // and is refined until it settles; 200 passes without that give false.
    for (int i = 0; i < 200; ++i) {
        const double sinL = std::sin(lambda), cosL = std::cos(lambda);
        sinSigma = std::hypot(cosU2 * sinL, cosU1 * sinU2 - sinU1 * cosU2 * cosL);
        // The points coincide on the ellipsoid, or lie exactly opposite, and have no definite
        // azimuth; the division by sinSigma below would fail too. Two points that differ in height
        // alone end here.
        if (sinSigma == 0) return false;
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosL;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinL / sinSigma;
        cos2Alpha = 1 - sinAlpha * sinAlpha;
        // Along the equator cos2Alpha is zero, and the term is set to 0 to avoid dividing by it.
        cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cos2Alpha : 0;
        const double C = f / 16 * cos2Alpha * (4 + f * (4 - 3 * cos2Alpha));
        const double next =
            L + (1 - C) * f * sinAlpha *
                    (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        // Decided before lambda is replaced, so that the closing series and the azimuth still use
        // the newest value.
        const bool done = std::fabs(next - lambda) < 1e-15;
        lambda = next;
        if (done) {
            const double u2 = cos2Alpha * (e.a * e.a - e.b * e.b) / (e.b * e.b);
            const double A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
            const double B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
            const double dSigma =
                B * sinSigma *
                (cos2SigmaM + B / 4 *
                                  (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                                   B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
            distance = e.b * A * (sigma - dSigma);
            const double sl = std::sin(lambda), cl = std::cos(lambda);
            azimuth = std::atan2(cosU2 * sl, cosU1 * sinU2 - sinU1 * cosU2 * cl);
            return true;
        }
    }
    return false;
}

// The code travels as a pointer-sized integer in the third argument and the data in the fourth.
// The callback runs before this returns, so it can call KT_AbortAdjustmentNow in the middle of a
// computation.
void Notify(Network& n, int code, void* data)
{
    if (n.callback) n.callback(nullptr, nullptr, reinterpret_cast<void*>(static_cast<std::intptr_t>(code)), data);
}

// The text is cut to the record's buffer and always terminated, and a null text becomes an empty
// one. The record is on the stack, so the callback must copy whatever it wants to keep.
void SendMessage(Network& n, int code, int station, const char* text)
{
    KT_Message m{};
    m.code = code;
    m.station = station;
    std::snprintf(m.text, sizeof m.text, "%s", text ? text : "");
    Notify(n, KT_NotifyMessage, &m);
}

// Zero or a negative number in the controls means 10 iterations.
int MaximumIterations(const Network& n) { return n.controls.maximumIterations > 0 ? n.controls.maximumIterations : 10; }
// An unset tolerance may arrive as 0, as a value that is not finite or as the huge null real
// 1e308; each of these gives 1e-4.
double EndTolerance(const Network& n)
{
    const double t = n.controls.endTolerance;
    return std::isfinite(t) && t > 0 && t < 1e300 ? t : 1e-4;
}
// Falls back to 1.96, the 95 % scalar in one dimension, under the same test for an unset value as
// EndTolerance.
double UnivariateScalar(const Network& n)
{
    const double s = n.controls.univariateScalar;
    return std::isfinite(s) && s > 0 && s < 1e300 ? s : 1.96;
}

// The coefficient is read from the raw record of terrestrial defaults. A value that is missing or
// not positive gives 0.13, so refraction cannot be switched off by storing 0.
double RefractionCoefficient(const Network& n)
{
    const double k = keltor_layout::ReadDouble(n.terrestrialDefaults, keltor_layout::kRefraction);
    return std::isfinite(k) && k > 0 && k < 1e300 ? k : 0.13;
}

// Gives the stations an observation touches, with 0 for none. An angle is stored as back station,
// instrument, target but returned with the instrument first: stored 5, 2, 9 gives from 2, to 9,
// third 5.
Ends EndsOf(const Network& n, const Observation& o)
{
    if (o.vector >= 0) {
        const Vector& v = n.vectors[static_cast<std::size_t>(o.vector)];
        return {v.from, v.to, 0};
    }
    const Terrestrial& t = n.terrestrial[static_cast<std::size_t>(o.terrestrial)];
    if (t.kind == static_cast<std::uint32_t>(KT_KindAngle)) return {t.stations[1], t.stations[2], t.stations[0]};
    if (t.kind == static_cast<std::uint32_t>(KT_KindGeoidHeight)) return {t.stations[0], 0, 0};
    return {t.stations[0], t.stations[1], 0};
}

// 0 is a GPS vector component, 1 a terrestrial observation and 2 a geoid height. The number also
// indexes the weighting records and picks the default groups.
int CategoryOf(const Network& n, const Observation& o)
{
    if (o.vector >= 0) return 0;
    return static_cast<int>(n.terrestrial[static_cast<std::size_t>(o.terrestrial)].kind) == KT_KindGeoidHeight ? 2 : 1;
}

// A stored group of 0 stands for the default of the category. KT_OpenEmptyNetwork creates those
// defaults first and in category order, so a distance without a group belongs to group 1 + 1 = 2.
int GroupOf(const Network& n, const Observation& o)
{
    const int g = o.vector >= 0 ? n.vectors[static_cast<std::size_t>(o.vector)].group
                                : n.terrestrial[static_cast<std::size_t>(o.terrestrial)].group;
    return g ? g : CategoryOf(n, o) + 1;
}

// Works like GroupOf, but on the separate numbering of the variance component groups.
int VarianceGroupOf(const Network& n, const Observation& o)
{
    const int g = o.vector >= 0 ? n.vectors[static_cast<std::size_t>(o.vector)].vcGroup
                                : n.terrestrial[static_cast<std::size_t>(o.terrestrial)].vcGroup;
    return g ? g : CategoryOf(n, o) + 1;
}

// Picks the weight scalar from the strategy at byte 0 and the kind at byte 4 of the category's
// record. Kind 3 is a user's scalar, kind 2 an estimated one and anything else 1.0; strategy 3
// takes it from the variance group instead of the category. The group number must be at least 1,
// since it is used less one as an index.
double WeightScalar(const Network& n, int category, int varianceGroup)
{
    const Weighting& w = n.weighting[category];
    const int strategy = keltor_layout::ReadInt(w.record, 0), kind = keltor_layout::ReadInt(w.record, 4);
    const VarianceGroup& g = n.varianceGroups[static_cast<std::size_t>(varianceGroup - 1)];
    if (kind == 3) {
        if (strategy == 3) return g.userScalar;
        const double user = keltor_layout::ReadDouble(w.record, 16);
        return std::isfinite(user) && user > 0 && user < 1e300 ? user : 1.0;
    }
    if (kind == 2) return strategy == 3 ? g.estimate : w.estimate;
    return 1.0;
}

// Strategy 2 with kind 2 gives every vector an estimate of its own. Other combinations go through
// WeightScalar, where a vector without a group uses group 1, the vectors' default.
double VectorWeightScalar(const Network& n, const Vector& v)
{
    const Weighting& w = n.weighting[0];
    const int strategy = keltor_layout::ReadInt(w.record, 0), kind = keltor_layout::ReadInt(w.record, 4);
    if (strategy == 2 && kind == 2) return v.estimate;
    return WeightScalar(n, 0, v.vcGroup ? v.vcGroup : 1);
}

// Derives the disabled state from the current control flags and stores nothing, so changing the
// controls needs no pass over the observations. Callers combine it with the stored status.
unsigned char SwitchedOff(const Network& n, const Observation& o)
{
    const bool positions = n.controls.flags & KT_ControlPositions, heights = n.controls.flags & KT_ControlHeights;
    // Vectors and distances serve both positions and heights, so they drop out just when both are
    // off. With heights alone switched on, an angle is disabled while a distance stays in use.
    bool off = !positions && !heights;
    if (o.vector < 0) {
        const int kind = static_cast<int>(n.terrestrial[static_cast<std::size_t>(o.terrestrial)].kind);
        if (kind == KT_KindAngle || kind == KT_KindAzimuth) off = !positions;
        if (kind == KT_KindZenith || kind == KT_KindHeightDifference) off = !heights;
        if (kind == KT_KindGeoidHeight) off = !heights || (n.controls.flags & KT_ControlHeldGeoid);
    }
    return off ? KT_ObservationDisabled : 0;
}

namespace {

// 1e308 is finite but stands for a real that was not given, so isfinite alone would let it
// through.
bool Usable(double v) { return std::isfinite(v) && v != 1e308; }

// Used when stations or observations change, which makes the start positions outdated as well.
// Changes to groups or weighting reset the results alone.
void Invalidate(Network& n)
{
    n.computed = false;
    n.results = Results{};
}

// Follows parents up to the entry that is its own parent, pointing each visited entry at its
// grandparent on the way so that later searches are shorter. This changes the vector but not which
// stations belong together.
int FindRoot(std::vector<int>& parent, int i)
{
    while (parent[static_cast<std::size_t>(i)] != i) {
        parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        i = parent[static_cast<std::size_t>(i)];
    }
    return i;
}

// The record keeps degrees. The height above the ellipsoid is used here, not the elevation.
Vec StationXYZ(const Network& n, const KT_Station& s)
{
    return ToCartesian(n.ellipsoid, s.latitude * kDegree, s.longitude * kDegree, s.ellipsoidalHeight);
}

// Puts the components the station does not know at the given earth-centred position.
void Place(const Network& n, KT_Station& s, const Vec& p)
{
    // Horizontal position counts as known only when the whole mask is set; otherwise latitude and
    // longitude are both replaced. Afterwards the station is marked as knowing position and
    // height, so a later Place leaves it unchanged.
    double lat, lon, h;
    ToGeodetic(n.ellipsoid, p, lat, lon, h);
    const int known = s.knownMask | s.fixedMask;
    if ((known & KT_MaskHorizontal) != KT_MaskHorizontal) {
        s.latitude = lat / kDegree;
        s.longitude = lon / kDegree;
    }
    if (!(known & KT_MaskEllipsoidalHeight)) s.ellipsoidalHeight = h;
    s.knownMask |= KT_MaskHorizontal | KT_MaskEllipsoidalHeight;
}

// Fixed components count as known. The comparison with the whole mask matters, because a station
// with part of its horizontal position is not complete.
bool Complete(const KT_Station& s)
{
    const int known = s.knownMask | s.fixedMask;
    return (known & KT_MaskHorizontal) == KT_MaskHorizontal && (known & KT_MaskEllipsoidalHeight);
}

// Start values from terrestrial observations, repeated while they place more stations: a polar
// point from a placed instrument by a distance and an azimuth, or an angle from a placed set-up's
// second station (horizontal distance and height from a zenith angle when there is one);
// elevations along height differences. A station that only height differences and geoid heights
// reach needs no horizontal position.
void StartFromTerrestrial(Network& n, std::vector<char>& placed)
{
    // Works on separate flags for horizontal position and height, because an observation may
    // supply one without the other. The two are merged into placed at the end.
    const std::size_t count = n.stations.size();
    std::vector<char> horizontal(count, 0), height(count, 0), needsHorizontal(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        KT_Station& st = n.stations[i].record;
        // The elevation starts at the ellipsoidal height, so the separation that is carried to
        // neighbouring stations below starts at zero and not at an arbitrary difference.
        if ((placed[i] || ((st.knownMask | st.fixedMask) & KT_MaskEllipsoidalHeight)) &&
            !((st.knownMask | st.fixedMask) & KT_MaskElevation)) {
            st.elevation = st.ellipsoidalHeight;
            st.knownMask |= KT_MaskElevation;
        }
        const int known = st.knownMask | st.fixedMask;
        horizontal[i] = placed[i] || (known & KT_MaskHorizontal) == KT_MaskHorizontal;
        height[i] = placed[i] || (known & (KT_MaskEllipsoidalHeight | KT_MaskElevation));
    }
    for (const Observation& o : n.observations) {
        const Ends e = EndsOf(n, o);
        const int kind = o.vector >= 0 ? KT_KindGPSVector : static_cast<int>(n.terrestrial[static_cast<std::size_t>(o.terrestrial)].kind);
        // These two kinds work on heights alone, so they do not make their stations need a
        // horizontal position.
        if (kind == KT_KindHeightDifference || kind == KT_KindGeoidHeight) continue;
        for (int s : {e.from, e.to, e.third})
            if (s) needsHorizontal[static_cast<std::size_t>(s - 1)] = 1;
    }
    auto at = [](int s) { return static_cast<std::size_t>(s - 1); };
    // Finds a terrestrial observation of a kind between two stations, in either direction.
    auto find = [&](int kind, int a, int b) -> const Terrestrial* {
        // The first match in creation order wins. The caller has to check the direction itself,
        // since a zenith angle measured from the other end has the opposite sense.
        for (const Terrestrial& t : n.terrestrial)
            if (static_cast<int>(t.kind) == kind &&
                ((t.stations[0] == a && t.stations[1] == b) || (t.stations[0] == b && t.stations[1] == a)))
                return &t;
        return nullptr;
    };
    // A pass can place a station that a later pass needs as instrument or back station. progress
    // is set just when a flag goes from 0 to 1, and the flags are never cleared, so the loop ends.
    for (bool progress = true; progress;) {
        progress = false;
        for (const Terrestrial& t : n.terrestrial) {
            const int kind = static_cast<int>(t.kind);
            if (kind == KT_KindHeightDifference) {
                const int a = t.stations[0], b = t.stations[1];
                // Tries the difference in both directions. With a value of 2.5, a first station at
                // 100 puts the second at 102.5, and a second station at 100 puts the first at
                // 97.5.
                for (int side = 0; side < 2; ++side) {
                    const int from = side ? b : a, to = side ? a : b;
                    if (!height[at(from)] || height[at(to)]) continue;
                    KT_Station& s = n.stations[at(to)].record;
                    const KT_Station& f = n.stations[at(from)].record;
                    s.elevation = f.elevation + (side ? -t.value : t.value);
                    // Carries the separation along: from a station with elevation 100 and
                    // ellipsoidal height 130, a new elevation of 102.5 gets the height 132.5.
                    s.ellipsoidalHeight = s.elevation + (f.ellipsoidalHeight - f.elevation);
                    s.knownMask |= KT_MaskElevation | KT_MaskEllipsoidalHeight;
                    height[at(to)] = 1;
                    progress = true;
                }
                continue;
            }
            if (kind != KT_KindAzimuth && kind != KT_KindAngle) continue;
            const int instrument = kind == KT_KindAngle ? t.stations[1] : t.stations[0];
            const int target = kind == KT_KindAngle ? t.stations[2] : t.stations[1];
            // The instrument needs position and height, and a target that already has a horizontal
            // position is left as it is.
            if (!horizontal[at(instrument)] || !height[at(instrument)] || horizontal[at(target)]) continue;
            const KT_Station& i = n.stations[at(instrument)].record;
            double azimuth = t.value * kDegree;
            if (kind == KT_KindAngle) {
                const int back = t.stations[0];
                // The back station may be placed in a later pass, so the angle is just skipped for
                // now.
                if (!horizontal[at(back)]) continue;
                const KT_Station& b = n.stations[at(back)].record;
                double s12, a12;
                if (!GeodesicInverse(n.ellipsoid, i.latitude * kDegree, i.longitude * kDegree, b.latitude * kDegree,
                                     b.longitude * kDegree, s12, a12))
                    continue;
                // The angle is turned from the direction to the back station: a back azimuth of 30
                // degrees and an angle of 90 give 120. The sum needs no reduction to one turn,
                // because just its sine and cosine are used.
                azimuth += a12;
            }
            const Terrestrial* d = find(KT_KindDistance, instrument, target);
            // A direction without a distance fixes no point, so the target stays unplaced unless
            // another observation reaches it.
            if (!d) continue;
            const Terrestrial* z = find(KT_KindZenith, instrument, target);
            // Without a zenith angle the measured distance is taken as horizontal, which is close
            // enough for a start value.
            double across = d->value, up = 0;
            // Sighted from the instrument, a distance of 100 at a zenith angle of 60 degrees gives
            // 86.60 across and 50 up. Instrument height 1.5 and target height 1.8 make that 49.7.
            if (z && z->stations[0] == instrument) {
                across = d->value * std::sin(z->value * kDegree);
                up = d->value * std::cos(z->value * kDegree) + z->instrumentHeight - z->targetHeight;
            } else if (z) {
                // The angle was measured at the target towards the instrument, so the same height
                // difference counts the other way.
                across = d->value * std::sin(z->value * kDegree);
                up = -(d->value * std::cos(z->value * kDegree) + z->instrumentHeight - z->targetHeight);
            }
            Vec north, east, upward;
            LocalFrame(i.latitude * kDegree, i.longitude * kDegree, north, east, upward);
            // Steps across and up in the horizon frame of the instrument and converts the point
            // back to latitude, longitude and height.
            const Vec p = StationXYZ(n, i) + across * std::cos(azimuth) * north + across * std::sin(azimuth) * east +
                          (z ? up : 0.0) * upward;
            KT_Station& s = n.stations[at(target)].record;
            double lat, lon, h;
            ToGeodetic(n.ellipsoid, p, lat, lon, h);
            s.latitude = lat / kDegree;
            s.longitude = lon / kDegree;
            s.knownMask |= KT_MaskHorizontal;
            horizontal[at(target)] = 1;
            // A height that the target already has is kept. Otherwise it comes from the computed
            // point, or equals the instrument's when no zenith angle was found, and the
            // instrument's separation gives the elevation.
            if (!height[at(target)]) {
                s.ellipsoidalHeight = z ? h : i.ellipsoidalHeight;
                s.elevation = s.ellipsoidalHeight - (i.ellipsoidalHeight - i.elevation);
                s.knownMask |= KT_MaskEllipsoidalHeight | KT_MaskElevation;
                height[at(target)] = 1;
            }
            progress = true;
        }
    }
    // A station that no observation needs horizontally, such as one reached by height differences
    // alone, counts as placed with its height.
    for (std::size_t i = 0; i < count; ++i)
        if (!placed[i] && height[i] && (horizontal[i] || !needsHorizontal[i])) placed[i] = 1;
}

}  // namespace

// Numbers the sub-networks and finds a start position for the stations: first along the vectors,
// then through terrestrial observations. Whatever is still missing ends the computation or is left
// out, as the controls say. Each return is preceded by KT_NotifyEnd, so a caller that reacts to
// the start notification can rely on the end.
int Compute(Network& n)
{
    n.results = Results{};
    // Cleared before the start notification, so an abort requested from that very callback still
    // counts.
    n.abortRequested = false;
    Notify(n, KT_NotifyStart, nullptr);
    const int count = static_cast<int>(n.stations.size());
    for (Station& st : n.stations) st.leftOut = false;
    // Sub-networks: the stations joined by vectors, numbered by their first station.
    std::vector<int> parent(static_cast<std::size_t>(count));
    // Each station begins as a set of its own; the observations then join the sets.
    std::iota(parent.begin(), parent.end(), 0);
    for (const Observation& o : n.observations) {
        const Ends e = EndsOf(n, o);
        for (int other : {e.to, e.third}) {
            // 0 means that the observation has no such station. A geoid height has neither and
            // therefore joins nothing.
            if (!other) continue;
            const int a = FindRoot(parent, e.from - 1), b = FindRoot(parent, other - 1);
            // The larger root goes under the smaller, so the root of a set is its lowest station
            // and the numbering below follows station order. For five stations with observations
            // 2-4 and 3-5 the sub-networks are 1, 2, 3, 2, 3.
            if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
        }
    }
    // An elevation without an ellipsoidal height starts the height at it, and the other way
    // round: without a geoid model the separation starts at zero.
    for (Station& st : n.stations) {
        KT_Station& s = st.record;
        const int known = s.knownMask | s.fixedMask;
        // Must run before the search for complete stations, because a station with a horizontal
        // position and an elevation becomes complete by this step.
        if ((known & KT_MaskElevation) && !(known & KT_MaskEllipsoidalHeight)) {
            s.ellipsoidalHeight = s.elevation;
            s.knownMask |= KT_MaskEllipsoidalHeight;
        }
    }
    std::vector<int> number(static_cast<std::size_t>(count), 0);
    int subNetworks = 0;
    for (int i = 0; i < count; ++i) {
        const int root = FindRoot(parent, i);
        // 0 means not numbered yet, so a root takes the next number when its first station comes
        // up.
        if (!number[static_cast<std::size_t>(root)]) number[static_cast<std::size_t>(root)] = ++subNetworks;
        n.stations[static_cast<std::size_t>(i)].record.subNetwork = number[static_cast<std::size_t>(root)];
    }
    n.subNetworks = subNetworks;
    // Also kept in the definition record, which KT_GetDatumDefinition hands back.
    keltor_layout::SetSubNetworkCount(n.definition, subNetworks);

    // Start positions along the vectors, breadth first from the stations that know theirs; a
    // sub-network where none does starts at the from point of its first vector.
    std::vector<std::vector<int>> edges(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < n.vectors.size(); ++k) {
        // A vector is listed at both of its ends, so the walk can follow it backwards as well.
        edges[static_cast<std::size_t>(n.vectors[k].from - 1)].push_back(static_cast<int>(k));
        edges[static_cast<std::size_t>(n.vectors[k].to - 1)].push_back(static_cast<int>(k));
    }
    std::vector<char> placed(static_cast<std::size_t>(count), 0);
    std::vector<int> queue;
    // Stations that know position and height are the starting points of the walk, and their values
    // are not replaced by it.
    for (int i = 0; i < count; ++i)
        if (Complete(n.stations[static_cast<std::size_t>(i)].record)) {
            placed[static_cast<std::size_t>(i)] = 1;
            queue.push_back(i);
        }
    // Indexed by sub-network number, which starts at 1, hence the extra element.
    std::vector<char> seeded(static_cast<std::size_t>(subNetworks + 1), 0);
    for (int i : queue) seeded[static_cast<std::size_t>(n.stations[static_cast<std::size_t>(i)].record.subNetwork)] = 1;
    for (const Vector& v : n.vectors) {
        const int sub = n.stations[static_cast<std::size_t>(v.from - 1)].record.subNetwork;
        // A sub-network with a known station, or one started by an earlier vector, needs no
        // further seed; two seeds could start its parts from inconsistent positions.
        if (seeded[static_cast<std::size_t>(sub)]) continue;
        seeded[static_cast<std::size_t>(sub)] = 1;
        // The receiver's own coordinates of the from point serve as the start. Place still keeps
        // whatever the station knows.
        Place(n, n.stations[static_cast<std::size_t>(v.from - 1)].record, {v.fromXYZ[0], v.fromXYZ[1], v.fromXYZ[2]});
        placed[static_cast<std::size_t>(v.from - 1)] = 1;
        queue.push_back(v.from - 1);
    }
    // The queue grows while it is walked, so it is read by index; an iterator could be invalidated
    // by push_back.
    for (std::size_t q = 0; q < queue.size(); ++q) {
        // The request can come from the callback or another call on this handle. Positions found
        // so far stay in the records.
        if (n.abortRequested) {
            Notify(n, KT_NotifyEnd, nullptr);
            return n.lastCompute = KT_StatusAborted;
        }
        const int i = queue[q];
        // Taken from the record and not from the computed point, so known components that Place
        // kept are passed on to the neighbours.
        const Vec p = StationXYZ(n, n.stations[static_cast<std::size_t>(i)].record);
        for (int k : edges[static_cast<std::size_t>(i)]) {
            const Vector& v = n.vectors[static_cast<std::size_t>(k)];
            const int other = v.from - 1 == i ? v.to - 1 : v.from - 1;
            if (placed[static_cast<std::size_t>(other)]) continue;
            const Vec d{v.delta[0], v.delta[1], v.delta[2]};
            // Forwards the vector is added, backwards it is subtracted.
            Place(n, n.stations[static_cast<std::size_t>(other)].record, v.from - 1 == i ? p + d : p - d);
            placed[static_cast<std::size_t>(other)] = 1;
            queue.push_back(other);
        }
    }
    // Comes after the walk because an instrument or back station may have been placed by vectors.
    StartFromTerrestrial(n, placed);
    std::vector<int> missing;
    for (int i = 0; i < count; ++i)
        if (!placed[static_cast<std::size_t>(i)]) missing.push_back(i + 1);
    if (!missing.empty()) {
        // One general message with station 0 comes first, followed by one for each missing
        // station.
        SendMessage(n, KT_MessageNoStartPositions, 0);
        // A station that horizontal angles reach (a side shot) but no distance nor vector: its
        // message says so.
        std::vector<char> angled(static_cast<std::size_t>(count), 0), measured(static_cast<std::size_t>(count), 0);
        for (const Observation& o : n.observations) {
            const Ends e = EndsOf(n, o);
            const int kind = o.vector >= 0 ? KT_KindGPSVector : static_cast<int>(n.terrestrial[static_cast<std::size_t>(o.terrestrial)].kind);
            for (int s : {e.from, e.to, e.third}) {
                if (!s) continue;
                if (kind == KT_KindGPSVector || kind == KT_KindDistance) measured[static_cast<std::size_t>(s - 1)] = 1;
                // Just the target of the angle counts, not the instrument or the back station.
                if (kind == KT_KindAngle && s == e.to) angled[static_cast<std::size_t>(s - 1)] = 1;
            }
        }
        for (int s : missing)
            SendMessage(n, KT_MessageNoStartPosition, s,
                        angled[static_cast<std::size_t>(s - 1)] && !measured[static_cast<std::size_t>(s - 1)] ? "horizontal position" : "");
        // Without this flag a single unplaced station stops the computation. With it the stations
        // are marked as left out and the rest goes on; the marks are cleared at the start of the
        // next computation.
        if (!(n.controls.flags & KT_ControlLeaveOutUnplaced)) {
            Notify(n, KT_NotifyEnd, nullptr);
            return n.lastCompute = KT_StatusNoStartPosition;
        }
        for (int s : missing) n.stations[static_cast<std::size_t>(s - 1)].leftOut = true;
    }
    for (Station& st : n.stations) {
        if (st.leftOut) continue;
        KT_Station& s = st.record;
        // Stations placed by vectors have no elevation yet; it starts at the ellipsoidal height, a
        // separation of zero.
        if (!((s.knownMask | s.fixedMask) & KT_MaskElevation)) {
            s.elevation = s.ellipsoidalHeight;
            s.knownMask |= KT_MaskElevation;
        }
    }
    n.computed = true;
    Notify(n, KT_NotifyEnd, nullptr);
    return n.lastCompute = KT_StatusOk;
}

}  // namespace keltor_engine

using namespace keltor_engine;

// Returns 1 on success and 0 for a null buffer, unlike the calls that return a status. The buffer
// is taken to have 256 bytes.
int KT_GetDLLVersion(char* buffer)
{
    if (!buffer) return 0;
    std::snprintf(buffer, 256, "1.1000");
    return 1;
}

int KT_OpenEmptyNetwork(int, const char* folder, KT_Callback callback, KT_DatumDefinition* definition, int* handle,
                        const char* reportFolder)
{
    // Everything is checked before a handle is taken, so a refused definition leaves neither an
    // entry in the table nor a changed handle.
    if (!definition || !handle) return KT_StatusBadDefinition;
    const Ellipsoid e{keltor_layout::ReadDouble(definition->bytes, keltor_layout::kSemiMajorAxis),
                      keltor_layout::ReadDouble(definition->bytes, keltor_layout::kSemiMinorAxis)};
    // Equal axes, a sphere, are accepted; a semi-minor axis longer than the semi-major one is not.
    if (!Usable(e.a) || !Usable(e.b) || e.a <= 0 || e.b <= 0 || e.b > e.a) return KT_StatusBadDefinition;
    Networks& networks = TheNetworks();
    *handle = networks.next++;
    // Indexing with the new handle creates the entry. The counter just goes up, so closing a
    // network does not free its number for the next one.
    Network& n = networks.open[*handle];
    n.ellipsoid = e;
    // The network keeps its own copy, so the report folder and later the sub-network count do not
    // reach the caller's record.
    n.definition = *definition;
    if (reportFolder && *reportFolder) keltor_layout::SetReportFolder(n.definition, reportFolder);
    n.callback = callback;
    n.logFolder = folder ? folder : "";
    n.controls.flags = KT_ControlStatistics | KT_ControlPositions | KT_ControlHeights;
    // One default parameter group and one default variance group for each category, numbered
    // category + 1. GroupOf and VarianceGroupOf count on these being the first three entries in
    // this order.
    for (int category = 0; category < 3; ++category) {
        Group g;
        g.number = category + 1;
        g.category = category;
        g.flags = static_cast<unsigned char>(1 << category);
        n.groups.push_back(g);
        VarianceGroup v;
        v.number = category + 1;
        v.category = category;
        v.type = 9 + category;
        v.flags = category == 2 ? 4 : 0;
        n.varianceGroups.push_back(v);
        // Strategy 1 with kind 1 makes WeightScalar return 1.0, so a new network is not rescaled.
        keltor_layout::WriteInt(n.weighting[category].record, 0, 1);
        keltor_layout::WriteInt(n.weighting[category].record, 4, 1);
    }
    return KT_StatusOk;
}

// Carries a vector from a start point to its end point after rotation and scale, writing the
// result into the same block. It returns 0 on success, 1 for a null block and 3 for an unknown
// handle, and does not change the network.
int KT_FollowGPSVector(int handle, int, KT_VectorBlock* block)
{
    if (!block) return 1;
    Network* n = Find(handle);
    if (!n) return 3;
    const Ellipsoid& e = n->ellipsoid;
    const double lat = block->startLatitude * kDegree;
    const double lon = block->startLongitude * kDegree;
    const Vec start = ToCartesian(e, lat, lon, block->startHeight);
    Vec north, east, up;
    LocalFrame(lat, lon, north, east, up);
    Vec v{block->vectorX, block->vectorY, block->vectorZ};
    const Vec axes[3] = {north, east, up};
    // Turns about north, then east, then up, each turn working on the result of the one before, so
    // the order is part of the definition. Zero or a value not given skips the turn.
    for (int k = 0; k < 3; ++k) {
        const double seconds = keltor_layout::Value(block->parameters, k);
        if (!Usable(seconds) || seconds == 0) continue;
        // v turned about the unit axis (right hand).
        const Vec& a = axes[k];
        // Rodrigues' rotation formula. A vector of 1000 m to the north, turned by +1 arc second
        // about up, moves its end 4.8 mm to the west.
        const double angle = seconds * kArcSecond, c = std::cos(angle), s = std::sin(angle), dot = Dot(a, v);
        const Vec cross{a.y * v.z - a.z * v.y, a.z * v.x - a.x * v.z, a.x * v.y - a.y * v.x};
        v = {v.x * c + cross.x * s + a.x * dot * (1 - c), v.y * c + cross.y * s + a.y * dot * (1 - c),
             v.z * c + cross.z * s + a.z * dot * (1 - c)};
    }
    double scale = keltor_layout::Value(block->parameters, keltor_layout::kScale);
    // The scale is a plain factor, so a missing or non-positive one becomes 1.0 and leaves the
    // length unchanged.
    if (!Usable(scale) || scale <= 0) scale = 1.0;
    const Vec end = start + scale * v;
    double endLat, endLon, endHeight;
    ToGeodetic(e, end, endLat, endLon, endHeight);
    block->resultLatitude = endLat / kDegree;
    block->resultLongitude = endLon / kDegree;
    block->resultHeight = endHeight;
    return 0;
}

// Erasing the entry destroys the network with its stations, observations and results. A second
// close of the same handle finds nothing and reports an unknown network.
int KT_CloseNetwork(int handle, int) { return TheNetworks().open.erase(handle) ? 0 : KT_StatusUnknownNetwork; }

namespace keltor_engine {
namespace {

// Names are written with %, blanks and control characters as %XX, so that a line splits on blanks.
std::string Escape(const char* text, std::size_t size)
{
    // Reads up to size bytes or the first zero byte, so fixed-size name fields need no terminator.
    // "P 1%" becomes "P%201%25", and an empty name becomes "%00" so that its field is still there.
    std::string out;
    for (std::size_t i = 0; i < size && text[i]; ++i) {
        // Made unsigned so that bytes from 0x80 up compare as large values and print as two
        // digits.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= ' ' || c == '%' || c >= 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out.empty() ? "%00" : out;
}

}  // namespace
}  // namespace keltor_engine

// Writes the whole network as text lines into a temporary file and renames it at the end, so a
// failed write leaves an existing archive as it was.
int KT_ArchiveNetwork(int handle, const char* path)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!path || !*path) return KT_StatusBadDefinition;
    const std::string target = path;
    // The process number keeps two processes that archive to the same path from writing into one
    // temporary file.
    const std::string temporary = target + ".tmp" + std::to_string(static_cast<long>(getpid()));
    FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) return KT_StatusWriteFailed;
    // ok is carried through all the writes: after the first failure nothing more is printed, and
    // the cleanup at the end sees it.
    bool ok = std::fprintf(f, "KELTOR ARCHIVE 1\n") > 0;
    // With 17 significant digits a double reads back as exactly the same value. The network's name
    // is taken from the first 64 bytes of the definition.
    ok = ok && std::fprintf(f, "NETWORK %s\nELLIPSOID %.17g %.17g\nSUBNETWORKS %d\nCONTROLS %d %.17g %.17g %d %.17g %.17g\n",
                            Escape(reinterpret_cast<const char*>(n->definition.bytes), 64).c_str(), n->ellipsoid.a,
                            n->ellipsoid.b, n->subNetworks, n->controls.flags, n->controls.univariateScalar,
                            n->controls.bivariateScalar, n->controls.maximumIterations, n->controls.endTolerance,
                            n->controls.lastDitchTolerance) > 0;
    // The count comes before the lines, so a reader knows how many follow and can notice a
    // shortened list.
    ok = ok && std::fprintf(f, "STATIONS %zu\n", n->stations.size()) > 0;
    for (std::size_t i = 0; ok && i < n->stations.size(); ++i) {
        const KT_Station& s = n->stations[i].record;
        ok = std::fprintf(f, "STATION %zu %s %d %d %.17g %.17g %.17g %.17g %.17g %.17g %d %d\n", i + 1,
                          Escape(s.name, sizeof s.name).c_str(), s.fixedMask, s.knownMask, s.latitude, s.longitude,
                          s.elevation, s.ellipsoidalHeight, s.northing, s.easting, s.pointId, s.subNetwork) > 0;
    }
    ok = ok && std::fprintf(f, "OBSERVATIONS %zu\n", n->observations.size()) > 0;
    for (std::size_t i = 0; ok && i < n->observations.size(); ++i) {
        const Observation& o = n->observations[i];
        // The kind behind the running number tells a reader which layout follows, because
        // terrestrial and vector lines have different fields.
        if (o.vector < 0) {
            const Terrestrial& t = n->terrestrial[static_cast<std::size_t>(o.terrestrial)];
            ok = std::fprintf(f, "OBSERVATION %zu %u %d %d %d %d %d %d %d %d %.17g %.17g %.17g %.17g %.17g %.17g %d %d\n", i + 1,
                              t.kind, t.stations[0], t.stations[1], t.stations[2], t.rowId, o.status, t.flags[0], t.flags[1],
                              0, t.value, t.error, t.instrumentHeight, t.targetHeight, t.temperature, t.pressure, t.group,
                              t.vcGroup) > 0;
            continue;
        }
        const Vector& v = n->vectors[static_cast<std::size_t>(o.vector)];
        const int c = o.component;
        // A vector takes three lines, one for each component; each repeats all six covariance
        // values, with the delta and the source number of its own component.
        ok = std::fprintf(f, "OBSERVATION %zu %d %d %d %d %d %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g %d %d\n", i + 1,
                          KT_KindGPSVector, v.from, v.to, c, v.sourceId[c], o.status, v.delta[c], v.covariance[0],
                          v.covariance[1], v.covariance[2], v.covariance[3], v.covariance[4], v.covariance[5], v.group,
                          v.vcGroup) > 0;
    }
    // The groups, by number; an observation's line ends with its parameter and variance component
    // group numbers (0 the default of its category).
    ok = ok && std::fprintf(f, "PARAMETERGROUPS %zu\n", n->groups.size()) > 0;
    for (std::size_t i = 0; ok && i < n->groups.size(); ++i) {
        const Group& g = n->groups[i];
        ok = std::fprintf(f, "PARAMETERGROUP %d %d %d %d %d %d", g.number, g.category, g.flags, g.use, g.fixed,
                          g.suppressed) > 0;
        // Seven pairs follow, each a parameter value with its error.
        for (int k = 0; ok && k < 7; ++k) ok = std::fprintf(f, " %.17g %.17g", g.values[k], g.errors[k]) > 0;
        // The name last: an empty one leaves the line without it.
        ok = ok && std::fprintf(f, " %s\n", Escape(g.name.c_str(), g.name.size()).c_str()) > 0;
    }
    ok = ok && std::fprintf(f, "VARIANCEGROUPS %zu\n", n->varianceGroups.size()) > 0;
    for (std::size_t i = 0; ok && i < n->varianceGroups.size(); ++i) {
        const VarianceGroup& g = n->varianceGroups[i];
        ok = std::fprintf(f, "VARIANCEGROUP %d %d %d %d %.17g %.17g %.17g %s\n", g.number, g.category, g.type, g.flags,
                          g.userScalar, g.estimate, g.computed, Escape(g.name.c_str(), g.name.size()).c_str()) > 0;
    }
    ok = ok && std::fprintf(f, "END\n") > 0;
    // The flush stands before ok so that it runs even after a failure. Errors of buffered output,
    // such as a full disk, may show up just here or in fclose.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    // The rename comes after a complete write and a successful close. If anything failed, the
    // temporary file is removed and the old archive stays.
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return KT_StatusWriteFailed;
    }
    return KT_StatusOk;
}

// Drops the results and the mark that an observation was used. Stations, observations, settings
// and start positions stay.
int KT_ClearAdjustment(int handle)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    n->results = Results{};
    // The complement is computed as an int, so it is cast back to the width of the status byte;
    // the other bits are kept.
    for (Observation& o : n->observations) o.status &= static_cast<unsigned char>(~KT_ObservationUsed);
    return KT_StatusOk;
}

// Just sets a flag, which Compute looks at while it walks the vectors. A later Compute clears it
// at its start, so a request made between computations has no effect on it.
int KT_AbortAdjustmentNow(int handle)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    n->abortRequested = true;
    return KT_StatusOk;
}

// Values are stored as given, without a range check, because functions such as MaximumIterations
// and EndTolerance replace unusable ones when they are read.
int KT_SetAdjustmentControls(int handle, const KT_AdjustmentControls* controls)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!controls) return KT_StatusBadDefinition;
    n->controls = *controls;
    n->results = Results{};
    return KT_StatusOk;
}

// Returns what was stored and not the defaults in effect: a maximum of 0 iterations reads back as
// 0 although 10 are used.
int KT_GetAdjustmentControls(int handle, KT_AdjustmentControls* controls)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!controls) return KT_StatusBadDefinition;
    *controls = n->controls;
    return KT_StatusOk;
}

int KT_SetObservationDefaults(int handle, int a, int b)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    n->observationDefaults[0] = a;
    n->observationDefaults[1] = b;
    return KT_StatusOk;
}

// The record is copied as raw bytes, so the caller's buffer must be as large as the network's
// terrestrialDefaults.
int KT_GetTerrestrialObsDefaults(int handle, void* record)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!record) return KT_StatusBadDefinition;
    std::memcpy(record, n->terrestrialDefaults, sizeof n->terrestrialDefaults);
    return KT_StatusOk;
}

int KT_SetTerrestrialObsDefaults(int handle, const void* record)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!record) return KT_StatusBadDefinition;
    std::memcpy(n->terrestrialDefaults, record, sizeof n->terrestrialDefaults);
    // The defaults include the refraction coefficient, so results obtained with the old record no
    // longer apply.
    n->results = Results{};
    return KT_StatusOk;
}

int KT_SetRelativePrecisionDefinition(int handle, const void* record)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!record) return KT_StatusBadDefinition;
    std::memcpy(n->relativePrecision, record, sizeof n->relativePrecision);
    return KT_StatusOk;
}

int KT_GetRelativePrecisionDefinition(int handle, void* record)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!record) return KT_StatusBadDefinition;
    std::memcpy(record, n->relativePrecision, sizeof n->relativePrecision);
    return KT_StatusOk;
}

// Keeps a height and a centering error for each of three kinds, 0 to 2. Zero is allowed; negative
// values, values that are not finite and values above 1e6 are refused, and then neither error
// changes.
int KT_SetStationErrors(int handle, int kind, double heightError, double centeringError)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (kind < 0 || kind > 2 || !std::isfinite(heightError) || !std::isfinite(centeringError) || heightError < 0 ||
        centeringError < 0 || heightError > 1e6 || centeringError > 1e6)
        return KT_StatusBadDefinition;
    n->stationErrors[kind][0] = heightError;
    n->stationErrors[kind][1] = centeringError;
    n->results = Results{};
    return KT_StatusOk;
}

// The record is input and output at once: the caller may pass an array at byte 32 and its size at
// byte 100, and gets the strategy back with, if asked for, one scalar per observation.
int KT_GetWeightingStrategy(int handle, int groupKind, int, void* record)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!record || groupKind < 0 || groupKind > 2) return KT_StatusBadDefinition;
    unsigned char* out = static_cast<unsigned char*>(record);
    // The caller's array, if any, and its size in reals.
    double* array = nullptr;
    // Pointer and size must be read before the stored record is copied over them; both are put
    // back afterwards. memcpy is used because a byte record need not be aligned for a pointer.
    std::memcpy(&array, out + 32, sizeof array);
    const std::int32_t size = keltor_layout::ReadInt(out, 100);
    const Weighting& w = n->weighting[groupKind];
    std::memcpy(out, w.record, sizeof w.record);
    keltor_layout::WriteDouble(out, 8, w.computed);
    keltor_layout::WriteDouble(out, 80, n->stationErrors[groupKind][0]);
    keltor_layout::WriteDouble(out, 88, n->stationErrors[groupKind][1]);
    std::memcpy(out + 32, &array, sizeof array);
    keltor_layout::WriteInt(out, 100, size);
    if (array && size > 0) {
        // One scalar per observation of the category used, in creation order.
        std::int32_t k = 0;
        for (const Observation& o : n->observations) {
            // Disabled and unusable observations take no place in the array, so its index is not
            // the observation number. A vector in use fills three entries with the same scalar.
            if (CategoryOf(*n, o) != groupKind || ((o.status | SwitchedOff(*n, o)) & (KT_ObservationDisabled | KT_ObservationUnusable)))
                continue;
            // A short array is filled to its size and the rest is dropped without an error.
            if (k >= size) break;
            array[k++] = o.vector >= 0 ? VectorWeightScalar(*n, n->vectors[static_cast<std::size_t>(o.vector)])
                                       : WeightScalar(*n, groupKind, VarianceGroupOf(*n, o));
        }
    }
    return KT_StatusOk;
}

// Strategy and kind must both be 1 to 3, the range WeightScalar decides on. The record must have
// at least 104 bytes.
int KT_SetWeightingStrategy(int handle, int groupKind, const void* record)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!record || groupKind < 0 || groupKind > 2) return KT_StatusBadDefinition;
    const unsigned char* in = static_cast<const unsigned char*>(record);
    const int strategy = keltor_layout::ReadInt(in, 0), kind = keltor_layout::ReadInt(in, 4);
    if (strategy < 1 || strategy > 3 || kind < 1 || kind > 3) return KT_StatusBadDefinition;
    std::memcpy(n->weighting[groupKind].record, in, 104);
    // The array pointer is the caller's only while it calls.
    std::memset(n->weighting[groupKind].record + 32, 0, 8);
    n->results = Results{};
    return KT_StatusOk;
}

// Hands back the network's own copy, which includes the report folder and the sub-network count of
// the last computation.
int KT_GetDatumDefinition(int handle, KT_DatumDefinition* definition)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!definition) return KT_StatusBadDefinition;
    *definition = n->definition;
    return KT_StatusOk;
}

// Adds a station and returns its number, which is the size of the list after adding: the first
// station is 1. Coordinates are in degrees, and stations must exist before observations can refer
// to them.
int KT_CreateStation(int handle, int, const KT_Station* station, int* stationHandle)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!station || !stationHandle) return KT_StatusBadDefinition;
    if (!std::isfinite(station->latitude) || !std::isfinite(station->longitude) ||
        !std::isfinite(station->ellipsoidalHeight) || std::fabs(station->latitude) > 90)
        return KT_StatusBadDefinition;
    Station s;
    s.record = *station;
    // The name field may come without a terminator, so its last byte is forced to zero.
    s.record.name[sizeof s.record.name - 1] = 0;
    s.record.subNetwork = 0;
    // Keeps what the caller gave. Compute adds bits to knownMask for values it merely derived, so
    // the mask alone would no longer tell the two apart.
    s.givenKnown = station->knownMask | station->fixedMask;
    n->stations.push_back(s);
    *stationHandle = static_cast<int>(n->stations.size());
    Invalidate(*n);
    return KT_StatusOk;
}

// Takes over just the fields named by the change code. All checks come before the first
// assignment, so a refused call leaves the station as it was.
int KT_ModifyStation(int handle, int station, int changeCode, const KT_Station* record)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (station < 1 || station > static_cast<int>(n->stations.size())) return KT_StatusUnknownStation;
    // A code with a bit outside the lowest seven is refused instead of being partly carried out.
    if (!record || (changeCode & ~127)) return KT_StatusBadDefinition;
    // Only values that will be taken are checked, so the other fields of the record may be left
    // unset.
    if ((changeCode & KT_ChangeLatLong) &&
        (!std::isfinite(record->latitude) || !std::isfinite(record->longitude) || std::fabs(record->latitude) > 90))
        return KT_StatusBadDefinition;
    if ((changeCode & KT_ChangeEllipsoidalHeight) && !std::isfinite(record->ellipsoidalHeight)) return KT_StatusBadDefinition;
    Station& entry = n->stations[static_cast<std::size_t>(station - 1)];
    KT_Station& s = entry.record;
    if (changeCode & KT_ChangeName) {
        std::memcpy(s.name, record->name, sizeof s.name);
        s.name[sizeof s.name - 1] = 0;
    }
    if (changeCode & KT_ChangeFixed) s.fixedMask = record->fixedMask;
    if (changeCode & KT_ChangeKnown) s.knownMask = record->knownMask;
    if (changeCode & KT_ChangeLatLong) {
        s.latitude = record->latitude;
        s.longitude = record->longitude;
    }
    if (changeCode & KT_ChangeElevation) s.elevation = record->elevation;
    if (changeCode & KT_ChangeEllipsoidalHeight) s.ellipsoidalHeight = record->ellipsoidalHeight;
    if (changeCode & KT_ChangeGrid) {
        s.northing = record->northing;
        s.easting = record->easting;
    }
    // The record of given components is renewed when one of the masks is set; new coordinates
    // alone do not touch it.
    if (changeCode & (KT_ChangeFixed | KT_ChangeKnown)) entry.givenKnown = s.knownMask | s.fixedMask;
    Invalidate(*n);
    return KT_StatusOk;
}

int KT_GetStationData(int handle, int station, KT_Station* out)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (station < 1 || station > static_cast<int>(n->stations.size())) return KT_StatusUnknownStation;
    if (!out) return KT_StatusBadDefinition;
    const Station& s = n->stations[static_cast<std::size_t>(station - 1)];
    *out = s.record;
    // Worked out on reading: a component is held either because the caller fixed it or because the
    // datum holds it.
    out->heldMask = s.record.fixedMask | s.datumHeld;
    return KT_StatusOk;
}

// A station's number and its handle are the same, so both calls share one path.
int KT_GetStationDataByNumber(int handle, int, int number, KT_Station* out) { return KT_GetStationData(handle, number, out); }

// An unknown network gives 0 here and not a status, so it looks the same as an empty one.
int KT_GetNumberOfStations(int handle)
{
    Network* n = Find(handle);
    return n ? static_cast<int>(n->stations.size()) : 0;
}

namespace keltor_engine {
namespace {

// The covariance (upper triangle) as a positive definite 3x3 matrix, else false.
bool Covariance(const double c[6], double m[3][3])
{
    // The limit of 1e12 also catches the null real 1e308, which is finite.
    for (int k = 0; k < 6; ++k)
        if (!std::isfinite(c[k]) || std::fabs(c[k]) > 1e12) return false;
    // The six values are the upper triangle row by row: xx, xy, xz, yy, yz, zz.
    m[0][0] = c[0], m[0][1] = m[1][0] = c[1], m[0][2] = m[2][0] = c[2];
    m[1][1] = c[3], m[1][2] = m[2][1] = c[4], m[2][2] = c[5];
    // Sylvester: the leading minors are positive.
    const double d1 = m[0][0], d2 = m[0][0] * m[1][1] - m[0][1] * m[0][1];
    const double d3 = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[1][2]) - m[0][1] * (m[0][1] * m[2][2] - m[1][2] * m[0][2]) +
                      m[0][2] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
    return d1 > 0 && d2 > 0 && d3 > 0;
}

// Checks the components and the from point for finite values of plausible size. The covariance is
// checked separately, because a bad one has a different status.
bool UsableModel(const KT_GPSModel& m)
{
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(m.delta[k]) || !std::isfinite(m.fromXYZ[k]) || std::fabs(m.delta[k]) > 1e8 ||
            std::fabs(m.fromXYZ[k]) > 1e9)
            return false;
    return true;
}

// Azimuth (arc seconds), ellipsoidal height difference and ellipsoid distance of a vector.
bool VectorTerms(const Ellipsoid& e, const Vec& from, const Vec& to, double out[3])
{
    // Fails when both ends have the same position on the ellipsoid, as for a vertical vector,
    // since there is no azimuth then.
    double lat1, lon1, h1, lat2, lon2, h2, s, az;
    ToGeodetic(e, from, lat1, lon1, h1);
    ToGeodetic(e, to, lat2, lon2, h2);
    if (!GeodesicInverse(e, lat1, lon1, lat2, lon2, s, az)) return false;
    out[0] = az / kArcSecond;
    out[1] = h2 - h1;
    out[2] = s;
    return true;
}

}  // namespace
}  // namespace keltor_engine

// Turns the covariance of a vector's x, y and z into that of its azimuth, height difference and
// distance, without adding anything to the network. Malformed input is a bad definition, while a
// well-formed vector that cannot be used gives KT_StatusLeftOut.
int KT_ModelGPSSolution(int handle, KT_GPSModel* model)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!model || !UsableModel(*model)) return KT_StatusBadDefinition;
    double c[3][3];
    if (model->fromStation == model->toStation || !Covariance(model->covariance, c)) return KT_StatusLeftOut;
    const Vec from{model->fromXYZ[0], model->fromXYZ[1], model->fromXYZ[2]};
    const Vec delta{model->delta[0], model->delta[1], model->delta[2]};
    // A vector shorter than the difference step would let the steps reach past its start point,
    // where the azimuth turns round.
    if (std::sqrt(Dot(delta, delta)) < 1e-3) return KT_StatusLeftOut;
    // The Jacobian by central differences: a millimetre is far inside the terms' linear range and
    // far above the geodesic's rounding.
    double J[3][3];
    const double step = 1e-3;
    for (int k = 0; k < 3; ++k) {
        Vec plus = delta, minus = delta;
        (k == 0 ? plus.x : k == 1 ? plus.y : plus.z) += step;
        (k == 0 ? minus.x : k == 1 ? minus.y : minus.z) -= step;
        double tp[3], tm[3];
        if (!VectorTerms(n->ellipsoid, from, from + plus, tp) || !VectorTerms(n->ellipsoid, from, from + minus, tm))
            return KT_StatusLeftOut;
        double da = tp[0] - tm[0];
        // The azimuth jumps by a full turn at south. Values of 647999 and -647999 arc seconds
        // differ by 1295998, which the correction turns into the true difference of -2.
        if (da > 648000.0) da -= 1296000.0;
        if (da < -648000.0) da += 1296000.0;
        // Rows are the three terms and columns the components of the vector; dividing by two steps
        // gives the derivative.
        J[0][k] = da / (2 * step);
        J[1][k] = (tp[1] - tm[1]) / (2 * step);
        J[2][k] = (tp[2] - tm[2]) / (2 * step);
    }
    double out[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            // The law of propagation, J C J transposed, written out element by element.
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) s += J[i][a] * c[a][b] * J[j][b];
            out[i][j] = s;
        }
    // The output pointer is optional. When it is given, it must have room for six doubles, packed
    // as an upper triangle like the input.
    if (model->output) {
        const double packed[6] = {out[0][0], out[0][1], out[0][2], out[1][1], out[1][2], out[2][2]};
        std::memcpy(model->output, packed, sizeof packed);
    }
    return KT_StatusOk;
}

namespace keltor_engine {
namespace {

// Adds one observation that is not a vector. The kind inside the record must agree with the
// argument, and all checks come before the network is changed.
int CreateTerrestrial(Network& n, int kind, const KT_TerrestrialObservation* r, int* handles)
{
    if (!r || static_cast<int>(r->kind) != kind) return KT_StatusBadDefinition;
    const double reals[6] = {r->value, r->error, r->instrumentHeight, r->targetHeight, r->temperature, r->pressure};
    for (double v : reals)
        if (!std::isfinite(v) || std::fabs(v) > 1e9) return KT_StatusBadDefinition;
    // The error must be greater than zero, since it determines the observation's weight.
    if (!(r->error > 0)) return KT_StatusBadDefinition;
    // An angle names three stations, a geoid height one and the other kinds two. Just these are
    // checked and copied, so the rest of the record's station fields may hold anything.
    const int needed = kind == KT_KindAngle ? 3 : kind == KT_KindGeoidHeight ? 1 : 2;
    const int count = static_cast<int>(n.stations.size());
    for (int k = 0; k < needed; ++k)
        if (r->stations[k] < 1 || r->stations[k] > count) return KT_StatusUnknownStation;
    // The instrument of an angle must differ from both other stations. Back station and target may
    // be the same one.
    if (needed >= 2 && (r->stations[0] == r->stations[1] || (needed == 3 && r->stations[2] == r->stations[1])))
        return KT_StatusBadDefinition;
    Terrestrial t;
    t.kind = static_cast<std::uint32_t>(kind);
    t.rowId = r->rowId;
    for (int k = 0; k < needed; ++k) t.stations[k] = r->stations[k];
    t.flags[0] = r->flags[0];
    t.flags[1] = r->flags[1];
    t.value = r->value;
    t.error = r->error;
    t.instrumentHeight = r->instrumentHeight;
    t.targetHeight = r->targetHeight;
    t.temperature = r->temperature;
    t.pressure = r->pressure;
    // A vector index of -1 marks the entry as terrestrial. Its last field is the position that the
    // record takes when it is appended below, so the size must be read before that.
    n.observations.push_back({-1, 0, 0, static_cast<int>(n.terrestrial.size())});
    t.observation = static_cast<int>(n.observations.size());
    n.terrestrial.push_back(t);
    if (handles) handles[0] = t.observation;
    Invalidate(n);
    return KT_StatusOk;
}

}  // namespace
}  // namespace keltor_engine

// Sends terrestrial kinds to CreateTerrestrial and adds GPS vectors itself. For a vector the
// handles array, if given, needs room for three numbers, otherwise for one.
int KT_CreateObservation(int handle, int kind, void* record, int, int* handles)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (kind == KT_KindAngle || kind == KT_KindDistance || kind == KT_KindZenith || kind == KT_KindHeightDifference ||
        kind == KT_KindAzimuth || kind == KT_KindGeoidHeight)
        return CreateTerrestrial(*n, kind, static_cast<const KT_TerrestrialObservation*>(record), handles);
    if (kind != KT_KindGPSVector) return KT_StatusNotAvailable;
    KT_GPSModel* model = static_cast<KT_GPSModel*>(record);
    if (!model || !UsableModel(*model)) return KT_StatusBadDefinition;
    const int count = static_cast<int>(n->stations.size());
    if (model->fromStation < 1 || model->fromStation > count || model->toStation < 1 || model->toStation > count)
        return KT_StatusUnknownStation;
    double c[3][3];
    // A vector from a station to itself or with an unusable covariance is left out, and the
    // network stays unchanged.
    if (model->fromStation == model->toStation || !Covariance(model->covariance, c)) return KT_StatusLeftOut;
    Vector v;
    v.from = model->fromStation;
    v.to = model->toStation;
    std::memcpy(v.sourceId, model->vectorId, sizeof v.sourceId);
    std::memcpy(v.delta, model->delta, sizeof v.delta);
    std::memcpy(v.covariance, model->covariance, sizeof v.covariance);
    std::memcpy(v.fromXYZ, model->fromXYZ, sizeof v.fromXYZ);
    // Read before the three components are appended: with 4 observations present the components
    // get the numbers 5, 6 and 7, and this is 5.
    v.firstObservation = static_cast<int>(n->observations.size()) + 1;
    n->vectors.push_back(v);
    for (int k = 0; k < 3; ++k) {
        // The three entries point to the same vector and differ in their component, so status is
        // kept for each component but delta, covariance and groups are shared.
        n->observations.push_back({static_cast<int>(n->vectors.size()) - 1, k, 0, -1});
        if (handles) handles[k] = static_cast<int>(n->observations.size());
    }
    Invalidate(*n);
    return KT_StatusOk;
}

int KT_GetNumberOfObservations(int handle)
{
    Network* n = Find(handle);
    return n ? static_cast<int>(n->observations.size()) : 0;
}

// Counts components, so one unusable vector can add three. The control flags are included, so the
// number changes with the controls even if no observation was touched.
int KT_GetNumberOfDisabledObservations(int handle)
{
    Network* n = Find(handle);
    if (!n) return 0;
    int count = 0;
    for (const Observation& o : n->observations)
        if ((o.status | SwitchedOff(*n, o)) & (KT_ObservationDisabled | KT_ObservationUnusable)) ++count;
    return count;
}

// For an angle, from is the instrument and to the target; the back station is not reported.
int KT_GetObservationInfoByHandle(int handle, int observation, KT_ObservationInfo* out)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (observation < 1 || observation > static_cast<int>(n->observations.size())) return KT_StatusUnknownObservation;
    if (!out) return KT_StatusBadDefinition;
    const Observation& o = n->observations[static_cast<std::size_t>(observation - 1)];
    const Ends e = EndsOf(*n, o);
    *out = KT_ObservationInfo{};
    out->handle = observation;
    out->fromStation = e.from;
    out->toStation = e.to;
    if (o.vector >= 0) {
        const Vector& v = n->vectors[static_cast<std::size_t>(o.vector)];
        out->kind = KT_KindGPSVector;
        out->component = o.component;
        out->sourceId = v.sourceId[o.component];
    } else {
        const Terrestrial& t = n->terrestrial[static_cast<std::size_t>(o.terrestrial)];
        out->kind = t.kind;
        out->sourceId = t.rowId;
    }
    // An observation always has a from station, checked when it was created, so the index is
    // valid. The number is 0 for a station that no computation has numbered yet.
    out->subNetwork = n->stations[static_cast<std::size_t>(e.from - 1)].record.subNetwork;
    out->status = static_cast<unsigned char>(o.status | SwitchedOff(*n, o));
    return KT_StatusOk;
}

int KT_GetObservationInfoByNumber(int handle, int, int number, KT_ObservationInfo* out)
{
    return KT_GetObservationInfoByHandle(handle, number, out);
}

// Numbers continue after the three defaults, so the first group created here is 4. Flag 8 sets it
// apart from a default group.
int KT_CreateParameterGroup(int handle, int category, int* groupNumber, const char* name, int* groupHandle)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (category < 0 || category > 2) return KT_StatusBadDefinition;
    Group g;
    g.number = static_cast<int>(n->groups.size()) + 1;
    g.category = category;
    g.flags = static_cast<unsigned char>(8 | (1 << category));
    // strnlen stops at the field size less one, so a long or unterminated name is cut to what the
    // info record can hold.
    g.name = name ? std::string(name, strnlen(name, keltor_layout::kGroupNameSize - 1)) : std::string();
    n->groups.push_back(g);
    if (groupNumber) *groupNumber = g.number;
    if (groupHandle) *groupHandle = g.number;
    n->results = Results{};
    return KT_StatusOk;
}

// Moves an observation into a group of the same category; the group's parameters would have no
// meaning for another kind.
int KT_AddObservationToParameterGroup(int handle, int observation, int group, int*, int)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (observation < 1 || observation > static_cast<int>(n->observations.size())) return KT_StatusUnknownObservation;
    if (group < 1 || group > static_cast<int>(n->groups.size())) return KT_StatusBadDefinition;
    const Observation& o = n->observations[static_cast<std::size_t>(observation - 1)];
    if (n->groups[static_cast<std::size_t>(group - 1)].category != CategoryOf(*n, o)) return KT_StatusBadDefinition;
    // The three components of a vector share its group.
    if (o.vector >= 0)
        n->vectors[static_cast<std::size_t>(o.vector)].group = group;
    else
        n->terrestrial[static_cast<std::size_t>(o.terrestrial)].group = group;
    n->results = Results{};
    return KT_StatusOk;
}

// Sets the seven parameter values of a group and which of them are solved or fixed.
int KT_SetParameterGroupControls(int handle, int group, const void* record)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!record) return KT_StatusBadDefinition;
    if (group < 1 || group > static_cast<int>(n->groups.size())) return KT_StatusBadDefinition;
    const unsigned char* bytes = static_cast<const unsigned char*>(record);
    // The values are collected here first, so a scale that is refused halfway leaves the group
    // unchanged.
    double values[7];
    for (int k = 0; k < 7; ++k) {
        double v = keltor_layout::ReadDouble(bytes, keltor_layout::kValues + 8 * static_cast<std::size_t>(k));
        // The null real and values that are not finite leave the parameter neutral.
        if (!std::isfinite(v) || std::fabs(v) >= 1e300) v = (k == kNetworkScale || k == kDistanceScale) ? 1.0 : 0.0;
        // A scale that was not given has already become 1.0, so this refuses an explicit zero or
        // negative one.
        if ((k == kNetworkScale || k == kDistanceScale) && !(v > 0)) return KT_StatusBadDefinition;
        values[k] = v;
    }
    Group& g = n->groups[static_cast<std::size_t>(group - 1)];
    // Seven bits, one for each parameter; higher bits in the caller's record are dropped.
    g.use = keltor_layout::ReadInt(bytes, keltor_layout::kSolvedBits) & 0x7f;
    g.fixed = keltor_layout::ReadInt(bytes, keltor_layout::kOtherBits) & 0x7f;
    g.suppressed = 0;
    std::memcpy(g.values, values, sizeof values);
    // The errors belong to the old values, so they are cleared together with the suppressed bits.
    std::memset(g.errors, 0, sizeof g.errors);
    n->results = Results{};
    return KT_StatusOk;
}

// Returns 1 on success and 0 for any failure, not a status.
int KT_GetParameterGroupInfo(int handle, int group, KT_ParameterGroupInfo* info)
{
    Network* n = Find(handle);
    if (!n || !info || group < 1 || group > static_cast<int>(n->groups.size())) return 0;
    const Group& g = n->groups[static_cast<std::size_t>(group - 1)];
    *info = KT_ParameterGroupInfo{};
    keltor_layout::SetGroupHandle(*info, g.number);
    keltor_layout::SetGroupFlags(*info, g.flags);
    keltor_layout::SetGroupName(*info, g.name);
    keltor_layout::WriteInt(info->bytes, keltor_layout::kSolvedBits, g.use);
    // The fixed bits travel in the kOtherBits word, where KT_SetParameterGroupControls reads them,
    // while the kFixedBits word carries the suppressed ones.
    keltor_layout::WriteInt(info->bytes, keltor_layout::kFixedBits, g.suppressed);
    keltor_layout::WriteInt(info->bytes, keltor_layout::kOtherBits, g.fixed);
    for (int k = 0; k < 7; ++k) {
        keltor_layout::SetValue(*info, k, g.values[k]);
        keltor_layout::SetError(*info, k, g.errors[k]);
    }
    return 1;
}

int KT_GetNumberOfParameterGroups(int handle)
{
    Network* n = Find(handle);
    return n ? static_cast<int>(n->groups.size()) : 0;
}

int KT_CreateVarianceComponentGroup(int handle, int category, int* groupNumber, const char* name, int* groupHandle)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (category < 0 || category > 2) return KT_StatusBadDefinition;
    VarianceGroup g;
    g.number = static_cast<int>(n->varianceGroups.size()) + 1;
    g.category = category;
    g.type = 9 + category;
    // Eleven characters and a terminator fill bytes 8 to 19 of the info record, just before the
    // flags at byte 20.
    g.name = name ? std::string(name, strnlen(name, 11)) : std::string();
    n->varianceGroups.push_back(g);
    if (groupNumber) *groupNumber = g.number;
    if (groupHandle) *groupHandle = g.number;
    n->results = Results{};
    return KT_StatusOk;
}

int KT_AddObservationToVCGroup(int handle, int observation, int group, void*, int)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (observation < 1 || observation > static_cast<int>(n->observations.size())) return KT_StatusUnknownObservation;
    if (group < 1 || group > static_cast<int>(n->varianceGroups.size())) return KT_StatusBadDefinition;
    const Observation& o = n->observations[static_cast<std::size_t>(observation - 1)];
    // As with parameter groups, the categories must match. For a vector the group applies to all
    // three components.
    if (n->varianceGroups[static_cast<std::size_t>(group - 1)].category != CategoryOf(*n, o)) return KT_StatusBadDefinition;
    if (o.vector >= 0)
        n->vectors[static_cast<std::size_t>(o.vector)].vcGroup = group;
    else
        n->terrestrial[static_cast<std::size_t>(o.terrestrial)].vcGroup = group;
    n->results = Results{};
    return KT_StatusOk;
}

// Fills a raw record of 104 bytes, which the caller must provide, and returns 1 on success or 0.
int KT_GetVarianceComponentGroupInfo(int handle, int group, int selector, void* record)
{
    Network* n = Find(handle);
    if (!n || !record || group < 1 || group > static_cast<int>(n->varianceGroups.size())) return 0;
    const VarianceGroup& g = n->varianceGroups[static_cast<std::size_t>(group - 1)];
    unsigned char* out = static_cast<unsigned char*>(record);
    std::memset(out, 0, 104);
    keltor_layout::WriteInt(out, 4, g.type);
    std::memcpy(out + 8, g.name.data(), std::min<std::size_t>(g.name.size(), 11));
    keltor_layout::WriteInt(out, 20, g.flags);
    keltor_layout::WriteInt(out, 36, g.number);
    int count = 0;
    // Observations without a group of their own are counted in the default group, and a vector
    // counts three times.
    for (const Observation& o : n->observations) count += VarianceGroupOf(*n, o) == g.number;
    keltor_layout::WriteInt(out, 40, count);
    keltor_layout::WriteDouble(out, 80, g.userScalar);
    // Byte 72 has two meanings: with selector 2 and current results it is the computed scalar,
    // otherwise the estimate. The reference factor and the redundancy stay zero in the second
    // case.
    if (selector == 2 && n->results.current) {
        keltor_layout::WriteDouble(out, 56, g.referenceFactor);
        keltor_layout::WriteDouble(out, 64, g.redundancy);
        keltor_layout::WriteDouble(out, 72, g.computed);
    } else {
        keltor_layout::WriteDouble(out, 72, g.estimate);
    }
    return 1;
}

int KT_GetNumberOfVarianceComponentGroups(int handle)
{
    Network* n = Find(handle);
    return n ? static_cast<int>(n->varianceGroups.size()) : 0;
}

// The scalar takes effect when the category's weighting has strategy 3 and kind 3. It must be
// above 0 and at most 1e6.
int KT_SetVarianceComponentGroupUDWeightsScalar(int handle, int group, double scalar)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (group < 1 || group > static_cast<int>(n->varianceGroups.size()) || !std::isfinite(scalar) || !(scalar > 0) || scalar > 1e6)
        return KT_StatusBadDefinition;
    n->varianceGroups[static_cast<std::size_t>(group - 1)].userScalar = scalar;
    n->results = Results{};
    return KT_StatusOk;
}

int KT_ClearReducedObservations(int handle)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    n->results = Results{};
    return KT_StatusOk;
}

int KT_ComputeNetwork(int handle)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    return Compute(*n);
}

int KT_AdjustNetwork(int handle)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    return Adjust(*n);
}

// Words 0 and 1 are the last statuses of computing and adjusting, then come the counts. Bit 0x10
// of word 8 tells whether there are current results.
int KT_GetNetworkComputationStatus(int handle, KT_ComputationStatus* out)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!out) return KT_StatusBadDefinition;
    *out = KT_ComputationStatus{};
    out->words[0] = n->lastCompute;
    out->words[1] = n->lastAdjust;
    out->words[2] = static_cast<int>(n->stations.size());
    out->words[3] = static_cast<int>(n->observations.size());
    out->words[4] = n->subNetworks;
    out->words[5] = n->results.iterations;
    if (n->results.current) out->words[8] |= 0x10;
    return KT_StatusOk;
}

int KT_GetNetworkAdjustResults(int handle, int subNetwork, KT_NetworkResults* out)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!out) return KT_StatusBadDefinition;
    if (!n->results.current) return KT_StatusNotAvailable;
    // The index starts at 0 here, unlike the numbers of stations and observations.
    if (subNetwork < 0 || subNetwork >= static_cast<int>(n->results.networks.size())) return KT_StatusBadDefinition;
    *out = n->results.networks[static_cast<std::size_t>(subNetwork)];
    return KT_StatusOk;
}

// Being left out is tested before the results are, so such a station reports that status even when
// there are no current results.
int KT_GetStationAdjustResults(int handle, int station, KT_StationResults* out)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (station < 1 || station > static_cast<int>(n->stations.size())) return KT_StatusUnknownStation;
    if (!out) return KT_StatusBadDefinition;
    // A station the adjustment left out has no adjusted values.
    if (n->stations[static_cast<std::size_t>(station - 1)].leftOut) return KT_StatusLeftOut;
    if (!n->results.current || n->results.stations.empty()) return KT_StatusNotAvailable;
    *out = n->results.stations[static_cast<std::size_t>(station - 1)];
    return KT_StatusOk;
}

int KT_GetObservationAdjustResults(int handle, int observation, KT_ObservationResults* out)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (observation < 1 || observation > static_cast<int>(n->observations.size())) return KT_StatusUnknownObservation;
    if (!out) return KT_StatusBadDefinition;
    // The results must be current and include observations, because the entry is read by the
    // observation's number less one.
    if (!n->results.current || n->results.observations.empty()) return KT_StatusNotAvailable;
    *out = n->results.observations[static_cast<std::size_t>(observation - 1)];
    return KT_StatusOk;
}

// Direction 1 turns a scalar into a probability, another value a probability into a scalar,
// through the chi-square distribution of the squared scalar. In one dimension 1.96 squared is
// 3.8416, which gives 0.95, and 0.95 gives 1.96 back.
int KT_GetConfidenceRegion(double* scalar, double* result, int dimensions, int direction)
{
    if (!scalar || !result || dimensions < 1 || dimensions > 3 || !std::isfinite(*scalar)) return KT_StatusBadDefinition;
    if (direction == 1) {
        if (*scalar < 0) return KT_StatusBadDefinition;
        *result = ChiSquareCdf(*scalar * *scalar, dimensions);
        return KT_StatusOk;
    }
    // The ends are excluded, since a probability of 1 would need an infinite scalar.
    if (*scalar <= 0 || *scalar >= 1) return KT_StatusBadDefinition;
    *result = std::sqrt(ChiSquareQuantile(*scalar, dimensions));
    return KT_StatusOk;
}

int KT_GetRelativeAdjustmentErrors(int handle, int from, int to, int request, void* record)
{
    Network* n = Find(handle);
    if (!n) return KT_StatusUnknownNetwork;
    if (!record) return KT_StatusBadDefinition;
    // Computed into a local record and copied on success, so a failed request leaves the caller's
    // record untouched.
    KT_RelativeErrors out{};
    const int status = RelativeErrors(*n, from, to, request, out);
    if (status == KT_StatusOk) std::memcpy(record, &out, sizeof out);
    return status;
}

const tKeltorNetworkCalls& KeltorNetworkCalls() { return Calls(); }

// Returns the previous table so that a caller can put it back later. The change applies to the
// whole process, not to one network.
tKeltorNetworkCalls SetKeltorNetworkCalls(const tKeltorNetworkCalls& calls)
{
    tKeltorNetworkCalls previous = Calls();
    Calls() = calls;
    return previous;
}
