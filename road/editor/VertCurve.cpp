/*
 * Works out the shape of a vertical IP: its grades from the neighbouring VIPs, then its parabola
 * or arc, then the sight distance. ComputeVIPGrades has to run before ComputeVerticalCurve, since
 * it writes the grades and deflection that the curve is built from. A K factor or sight distance
 * can also be turned back into lengths or a radius, after which the curve must be computed again.
 * The editor's part applies one changed edit to the shared working copy in VIPEditState and leaves
 * storing it to the callers.
 */
#include "road/editor/VertCurve.h"

#include "road/editor/EditorSeams.h"
#include "road/editor/VIPFields.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadModel.h"

#include <cmath>

namespace {

constexpr double StationTol = 0.001;

Real Normalise2Pi(Real b)
{
    while (b < 0) b += RoadTwoPi;
    while (b >= RoadTwoPi) b -= RoadTwoPi;
    return b;
}

// With no EditorDistanceAlongAlignment installed this is the plain station difference.
double AlongAlignment(const VertIPRecord& vip, double from, double to)
{
    const int entry = VIPGet<std::int16_t>(vip, vipfield::Alignment);
    if (EditorDistanceAlongAlignment) return EditorDistanceAlongAlignment(entry, from, to);
    return std::fabs(to - from);
}

// Bearings run clockwise from straight up, so the sine gives the station part and the cosine the
// level part. This one looks from the VIP back along the incoming tangent: a level grade gives 3/2
// pi, whose sine of -1 leads to smaller stations.
Real GradeBearingIn(const VertIPRecord& v) { return Normalise2Pi(3 * RoadHalfPi - std::atan(static_cast<Real>(v.gradeIn))); }
Real GradeBearingOut(const VertIPRecord& v) { return Normalise2Pi(RoadHalfPi - std::atan(static_cast<Real>(v.gradeOut))); }

void SetAllPointsToVIP(VertIPRecord& v)
{
    v.bvcChainage = v.evcChainage = v.centreChainage = v.chainage;
    v.bvcLevel = v.evcLevel = v.centreLevel = v.level;
    VIPSet<double>(v, vipfield::TurningStation, v.chainage);
    VIPSet<double>(v, vipfield::TurningLevel, v.level);
}

// Keeps the turning point only when it lies inside the curve.
void ClipTurningPoint(VertIPRecord& v, Real st, Real se)
{
    const bool set = std::isfinite(static_cast<double>(st)) && std::isfinite(static_cast<double>(se)) &&
                     !IsRoadNull(st) && !IsRoadNull(se);
    // Compared as stored, so that a point the record holds at the start plus the tolerance is
    // dropped whatever the rounding of its computation.
    const double s = set ? static_cast<double>(st) : RoadNull;
    if (set && v.bvcChainage + StationTol < s && s < v.evcChainage - StationTol) {
        VIPSet<double>(v, vipfield::TurningStation, s);
        VIPSet<double>(v, vipfield::TurningLevel, static_cast<double>(se));
    } else {
        // RoadNull marks a curve with no high or low point inside it; a VIP without a curve stores
        // its own position instead.
        VIPSet<double>(v, vipfield::TurningStation, RoadNull);
        VIPSet<double>(v, vipfield::TurningLevel, RoadNull);
    }
}

// Divides by the grade difference a, so equal grades must be turned away beforehand. Lengths 50
// and 50 about station 1000 with grades 0.03 and -0.02 give a = -0.05, a curve from 950 to 1050
// and K = 100 / (100 * 0.05) = 20.
void ComputeParabola(VertIPRecord& v)
{
    if (v.curveType == 0) v.length2 = v.length1;
    const Real sv = v.chainage, ev = v.level, g1 = v.gradeIn, g2 = v.gradeOut;
    const Real a = g2 - g1, l1 = v.length1, l2 = v.length2, l = l1 + l2;
    v.bvcChainage = static_cast<double>(sv - l1);
    v.bvcLevel = static_cast<double>(ev - l1 * g1);
    v.evcChainage = static_cast<double>(sv + l2);
    v.evcLevel = static_cast<double>(ev + l2 * g2);
    v.centreChainage = v.chainage;
    v.centreLevel = v.level;
    // A curve of no length is the VIP itself: no branch changes, no turning point.
    if (l <= 0) {
        v.gradeChange1 = v.gradeChange2 = 0;
        VIPSet<double>(v, vipfield::KFactor, 0.0);
        ClipTurningPoint(v, RoadNull, RoadNull);
        return;
    }
    // Each branch takes its share by the other branch's length, so that both meet at the VIP's
    // station. Lengths 40 and 60 with a = -0.05 give -0.03 and -0.02, and each branch then passes
    // 0.6 below the VIP.
    v.gradeChange1 = static_cast<double>(l2 * a / l);
    v.gradeChange2 = static_cast<double>(l1 * a / l);
    VIPSet<double>(v, vipfield::KFactor, static_cast<double>(std::fabs(l / (100 * a))));
    Real st = RoadNull;
    // Where the first branch's grade reaches zero: 950 - 100 * 1 * (0.03 / -0.05) = 1010 in the
    // example of 50 and 50. A symmetric curve is one parabola, so this holds past the VIP too.
    if (l2 > 0) st = (sv - l1) - l * (l1 / l2) * (g1 / a);
    // An asymmetric curve bends at another rate after the VIP, so a point found beyond it is
    // worked out again from the curve's end.
    if (v.curveType == 1 && (IsRoadNull(st) || GreaterByTol(static_cast<double>(st), v.chainage, StationTol)))
        st = l1 > 0 ? (sv + l2) - l * (l2 / l1) * (g2 / a) : static_cast<Real>(RoadNull);
    const Real se = IsRoadNull(st) ? static_cast<Real>(RoadNull) : VIPLevelAt(v, st);
    ClipTurningPoint(v, st, se);
}

void ComputeCircle(VertIPRecord& v)
{
    const Real r = v.radius;
    const Real theta = VIPGet<double>(v, vipfield::Deflection);
    const Real b1 = GradeBearingIn(v), b2 = GradeBearingOut(v);
    const Real s = std::sin(theta / 2);
    const Real t = s == 0 ? static_cast<Real>(0) : std::fabs(std::cos(theta / 2) * r / s);
    const Real sv = v.chainage, ev = v.level;
    v.bvcChainage = static_cast<double>(sv + t * std::sin(b1));
    v.bvcLevel = static_cast<double>(ev + t * std::cos(b1));
    v.evcChainage = static_cast<double>(sv + t * std::sin(b2));
    v.evcLevel = static_cast<double>(ev + t * std::cos(b2));
    const bool crest = IsCrestCurve(v);
    // A quarter turn from the outgoing tangent leads from the curve's end to the centre, below the
    // road on a crest and above it on a sag.
    const Real bc = crest ? b2 + RoadHalfPi : b2 - RoadHalfPi;
    v.centreChainage = static_cast<double>(v.evcChainage + r * std::sin(bc));
    v.centreLevel = static_cast<double>(v.evcLevel + r * std::cos(bc));
    ClipTurningPoint(v, v.centreChainage, crest ? v.centreLevel + r : v.centreLevel - r);
    const Real dg = static_cast<Real>(v.gradeOut) - v.gradeIn;
    VIPSet<double>(v, vipfield::KFactor,
                   static_cast<double>(std::fabs((static_cast<Real>(v.evcChainage) - v.bvcChainage) / (100 * dg))));
}

// Positive when the road bends down. Null grades count as no difference, for which the sight
// formulas return 0.
double GradeDifference(const VertIPRecord& v)
{
    if (IsRoadNull(v.gradeIn) || IsRoadNull(v.gradeOut)) return 0;
    return v.gradeIn - v.gradeOut;
}

// C / |100 G| of the sight distance formulas.
Real SightConstantOverGrade(bool crest, double g)
{
    const TSightParameters& p = SightParameters();
    // With the default heights this is about 461.8 on a crest and 120 in a sag; a grade difference
    // of 0.05 then returns 92.4 or 24.
    const Real c = crest ? 200 * std::pow(std::sqrt(static_cast<Real>(p.eyeHeight)) + std::sqrt(static_cast<Real>(p.objectHeight)), 2)
                         : 200 * static_cast<Real>(p.headlightHeight);
    return c / std::fabs(100 * static_cast<Real>(g));
}

// An alignment number out of range counts as 0 VIPs, which switches the overlap checks off.
int VIPCountOf(const VertIPRecord& v)
{
    const int entry = VIPGet<std::int16_t>(v, vipfield::Alignment);
    if (entry < 0 || entry >= AlignmentCount) return 0;
    return RoadModel().verticalChains[entry].count;
}

}  // namespace

TSightParameters& SightParameters()
{
    static TSightParameters p;
    return p;
}

void ResetSightParameters(double metresPerFoot)
{
    TSightParameters& p = SightParameters();
    if (metresPerFoot > 0) {
        p.eyeHeight = 3.5 * metresPerFoot;
        p.objectHeight = 0.6 * metresPerFoot;
        p.headlightHeight = 2 * metresPerFoot;
    } else {
        p = TSightParameters{};
    }
}

// A side not in use gets grade 0 and its neighbour is not read, so an empty record will do. The
// curve points end on the VIP whatever its curve type; a caller that wants the curve must compute
// it next.
void ComputeVIPGrades(const VertIPRecord& previous, VertIPRecord& vip, const VertIPRecord& next, bool resetType,
                      bool useNext, bool usePrevious)
{
    double gin = 0, ginAlong = 0, gout = 0, goutAlong = 0;
    if (usePrevious) {
        const double dx = std::fabs(vip.chainage - previous.chainage);
        const double rise = vip.level - previous.level;
        gin = dx == 0 ? 0 : rise / dx;
        const double along = AlongAlignment(vip, previous.chainage, vip.chainage);
        ginAlong = EqualWithinTol(along, 0, StationTol) ? 0 : rise / along;
    }
    if (useNext) {
        const double dx = std::fabs(next.chainage - vip.chainage);
        const double rise = next.level - vip.level;
        gout = dx == 0 ? 0 : rise / dx;
        const double along = AlongAlignment(vip, vip.chainage, next.chainage);
        goutAlong = EqualWithinTol(along, 0, StationTol) ? 0 : rise / along;
    }
    vip.gradeIn = gin;
    vip.gradeOut = gout;
    VIPSet(vip, vipfield::GradeInAlong, ginAlong);
    VIPSet(vip, vipfield::GradeOutAlong, goutAlong);
    // Reads the grades just stored, so it has to follow them. The wrap keeps the angle within pi
    // either way: grades 0.03 and -0.02 give about -pi + 0.05, and -0.03 and 0.02 about pi - 0.05.
    Real defl = GradeBearingOut(vip) - GradeBearingIn(vip);
    if (defl > RoadPi) defl -= RoadTwoPi;
    if (defl < -RoadPi) defl += RoadTwoPi;
    VIPSet(vip, vipfield::Deflection, static_cast<double>(defl));
    SetAllPointsToVIP(vip);
    if (resetType) vip.curveType = 3;
}

// Relies on the neighbour flags stored in vip. After an overlap vip already carries the new curve
// but still its old sight distance, so a caller that must not keep a failed curve passes a copy.
bool ComputeVerticalCurve(const VertIPRecord& previous, VertIPRecord& vip, const VertIPRecord& next, double& value,
                          int& errorCode, bool checkOverlap)
{
    value = 0;
    errorCode = 0;
    const bool hasPrevious = VIPGet<std::uint8_t>(vip, vipfield::HasPrevious) != 0;
    const bool hasNext = VIPGet<std::uint8_t>(vip, vipfield::HasNext) != 0;
    // A curve needs a tangent on both sides, so an end VIP loses its curve type.
    if (!hasPrevious || !hasNext) vip.curveType = 3;
    // Must come before the curve functions, which divide by this difference.
    if (vip.curveType <= 2 && EqualWithinTol(vip.gradeOut - vip.gradeIn, 0, 1e-6)) {
        errorCode = VCurveNoGradeChange;
        return false;
    }
    vip.length1 = std::fabs(vip.length1);
    vip.length2 = std::fabs(vip.length2);
    vip.radius = std::fabs(vip.radius);
    switch (vip.curveType) {
    case 0:
    case 1: ComputeParabola(vip); break;
    case 2: ComputeCircle(vip); break;
    default:
        vip.curveType = 3;
        SetAllPointsToVIP(vip);
        VIPSet<double>(vip, vipfield::KFactor, 0.0);
        break;
    }
    if (checkOverlap && VIPCountOf(vip) > 2) {
        if (hasPrevious) {
            // The overlap is signed: a previous curve ending at 960 and this one starting at 950
            // give -10, while running into the next curve gives a positive value.
            const double d = vip.bvcChainage - previous.evcChainage;
            if (d < -StationTol) {
                value = d;
                errorCode = VCurveOverlapsPrevious;
                return false;
            }
        }
        if (hasNext) {
            const double d = vip.evcChainage - next.bvcChainage;
            if (d > StationTol) {
                value = d;
                errorCode = VCurveOverlapsNext;
                return false;
            }
        }
    }
    ComputeSightDistance(vip);
    return true;
}

int VerticalCurveConditionText(int errorCode)
{
    switch (errorCode) {
    case VCurveOverlapsPrevious: return 2599;
    case VCurveOverlapsNext: return 2600;
    case VCurveNoGradeChange: return 8776;
    default: return 0;
    }
}

double CurveLengthForSight(const VertIPRecord& v)
{
    switch (v.curveType) {
    case 0: return 2 * v.length1;
    case 1: return 2 * MinReal(v.length1, v.length2);
    case 2: return v.evcChainage - v.bvcChainage;
    default: return 0;
    }
}

// Curve length and sight distance are equal at d. With d = 92.4 a curve of 100 gives sqrt(92.4 *
// 100) = 96.1, and one of 50 gives (50 + 92.4) / 2 = 71.2.
double SightFromLength(bool crest, double curveLength, double g)
{
    if (g == 0) return 0;
    const Real d = SightConstantOverGrade(crest, g);
    if (d > curveLength) return static_cast<double>((curveLength + d) / 2);
    return static_cast<double>(std::sqrt(std::fabs(d * curveLength)));
}

double LengthFromSight(bool crest, double s, double g)
{
    if (std::fabs(g) <= StationTol) return 0;
    const Real d = SightConstantOverGrade(crest, g);
    if (d > s) return static_cast<double>(std::fabs(2 * static_cast<Real>(s) - d));
    return static_cast<double>(std::fabs(static_cast<Real>(s) * s / d));
}

void ComputeSightDistance(VertIPRecord& vip)
{
    VIPSet(vip, vipfield::SightDistance, SightFromLength(IsCrestCurve(vip), CurveLengthForSight(vip), GradeDifference(vip)));
}

// K is curve length per percent of grade change: K 20 over a change of 0.05 gives 100, stored as
// 50 and 50 or as the radius whose chord is 100. The curve points are not updated here.
bool LengthsFromKFactor(VertIPRecord& vip)
{
    const Real l = std::fabs((static_cast<Real>(vip.gradeIn) - vip.gradeOut) * VIPGet<double>(vip, vipfield::KFactor) * 100);
    if (vip.curveType == 2) {
        const Real theta = VIPGet<double>(vip, vipfield::Deflection);
        vip.radius = static_cast<double>(std::fabs(l / (2 * std::cos(theta / 2))));
    } else {
        vip.length1 = vip.length2 = static_cast<double>(l / 2);
    }
    return true;
}

bool LengthsFromSightDistance(VertIPRecord& vip)
{
    const double l = LengthFromSight(IsCrestCurve(vip), VIPGet<double>(vip, vipfield::SightDistance), GradeDifference(vip));
    // Nothing has been written yet, so the lengths and radius survive a refusal.
    if (l == 0) return false;
    vip.length1 = vip.length2 = l / 2;
    if (vip.curveType == 2) {
        const Real theta = VIPGet<double>(vip, vipfield::Deflection);
        vip.radius = static_cast<double>(std::fabs(l / (2 * std::cos(theta / 2))));
    }
    return true;
}

TVIPEditState& VIPEditState()
{
    static TVIPEditState state;
    return state;
}

bool StationInVIPRange(double x)
{
    const TVIPEditState& st = VIPEditState();
    if (st.hasPrevious && !GreaterOrEqualTol(x, st.previous.chainage + 0.005, StationTol)) return false;
    if (st.hasNext && !LessOrEqualTol(x, st.next.chainage - 0.005, StationTol)) return false;
    return true;
}

namespace {

bool ComputeWorkingCurve()
{
    TVIPEditState& st = VIPEditState();
    double value = 0;
    int code = 0;
    if (ComputeVerticalCurve(st.previous, st.working, st.next, value, code, true)) return true;
    ReportRoadCondition(code, value);
    return false;
}

}  // namespace

// Expects the typed value in the working copy already. A sight distance or K factor first becomes
// lengths or a radius, and the curve computation then rewrites both fields from the result.
bool DeriveCurveFields(const std::string& edit)
{
    TVIPEditState& st = VIPEditState();
    if (st.vipCount == 0) return true;
    st.pendingApply = true;
    VertIPRecord& v = st.working;
    if (edit == "VertCurveCombo") {
        // A change of type computes no curve; the symmetric type just takes the Length edit in
        // halves, 100 as 50 and 50.
        if (v.curveType == 0) v.length1 = v.length2 = st.lengthEdit / 2;
        return true;
    }
    if (v.curveType == 3) return true;
    bool ok = true;
    if (edit == "SightDistance") ok = LengthsFromSightDistance(v);
    else if (edit == "VIPKFactor") ok = LengthsFromKFactor(v);
    if (!ok) return false;
    // An asymmetric curve with both lengths 0 is accepted uncomputed, so its curve points stay as
    // they were.
    if ((edit == "InLength" || edit == "OutLength") && v.curveType == 1 && v.length1 == 0 && v.length2 == 0) {
        MarkRoadModified(true);
        return true;
    }
    ok = ComputeWorkingCurve();
    MarkRoadModified(true);
    return ok;
}

// A station or level edit changes the grades. A grade edit instead moves the VIP, in station when
// elevationFixed and otherwise in level, and the grade on the other side then follows from the new
// position.
bool DeriveGradeFields(const std::string& edit, bool elevationFixed)
{
    TVIPEditState& st = VIPEditState();
    if (st.vipCount == 0) return true;
    st.pendingApply = true;
    VertIPRecord& v = st.working;
    const double sp = st.previous.chainage, ep = st.previous.level, sn = st.next.chainage, en = st.next.level;
    if (edit == "VIPChainage" || edit == "VIPHeight") {
        // Leaves the curve points on the VIP, as no curve is computed on this path.
        ComputeVIPGrades(st.previous, v, st.next, false, st.hasNext, st.hasPrevious);
        return true;
    }
    if (edit != "FromGrade" && edit != "ToGrade") return true;
    if (edit == "FromGrade") {
        if (elevationFixed) {
            // With the previous VIP at station 100 and level 10, a fixed level of 12 and a grade
            // of 0.02 give 2 / 0.02 + 100 = 200.
            const double s = (v.level - ep) / v.gradeIn + sp;
            if (sp >= s || (st.hasNext && s >= sn)) {
                ReportRoadCondition(RoadConditionVIPOutOfRange, s);
                return false;
            }
            v.chainage = s;
        } else {
            v.level = (v.chainage - sp) * v.gradeIn + ep;
        }
    } else {
        if (elevationFixed) {
            const double s = sn - (en - v.level) / v.gradeOut;
            if ((st.hasPrevious && sp >= s) || s >= sn) {
                ReportRoadCondition(RoadConditionVIPOutOfRange, s);
                return false;
            }
            v.chainage = s;
        } else {
            v.level = en - (sn - v.chainage) * v.gradeOut;
        }
    }
    ComputeVIPGrades(st.previous, v, st.next, false, st.hasNext, st.hasPrevious);
    if (st.hasPrevious && st.hasNext) return ComputeWorkingCurve();
    return true;
}
