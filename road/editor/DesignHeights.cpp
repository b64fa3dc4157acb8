/*
 * Answers what level an alignment has at a station. Its own chain of VIP records is tried first;
 * without a level there, its line reference gives one, from a surface height or from a parent
 * alignment whose level is found the same way, recursively. Levels without a source come out as
 * RoadNull. The last function hooks these lookups into the road data seams, and references to
 * other lines or surfaces count only once EditorLineReferenceAt is set.
 */
#include "road/editor/DesignHeights.h"

#include "road/editor/LineReference.h"
#include "road/editor/VIPFields.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"

#include <cmath>
#include <vector>

namespace {

constexpr double HeightTol = 0.001;

}  // namespace

// Copies the entry's linked VIP records in chain order. A bad entry or absent table gives an empty
// chain, with numbers cleared as well.
std::vector<VertIPRecord> VIPChainOf(int entry, std::vector<int>* numbers)
{
    std::vector<VertIPRecord> out;
    if (numbers) numbers->clear();
    if (entry < 0 || entry >= AlignmentCount) return out;
    const TRoadModel& m = RoadModel();
    if (!m.alignmentTable) return out;
    const TAlignmentEntry& chain = m.verticalChains[entry];
    int n = chain.first;
    // Record numbers start at 1. Bounding the walk by the count as well as the range ends it even
    // if the links form a loop.
    for (int steps = 0; steps < chain.count && n >= 1 && n <= AlignmentRecords; ++steps) {
        VertIPRecord r{};
        TableRecordGet(m.alignmentTable, n, &r);
        out.push_back(r);
        if (numbers) numbers->push_back(n);
        n = VIPGet<std::int16_t>(r, vipfield::Next);
    }
    return out;
}

namespace {

// Declared ahead because it and ReferenceHeight call each other; depth counts the parents
// followed.
bool VerticalOrReference(int entry, double x, double& height, int& kind, int depth);

// Codes -2 and -3 take a surface height plus an optional offset; codes from 0 up name the parent
// alignment. On failure height stays RoadNull.
bool ReferenceHeight(int entry, const TLineReference& ref, double x, double& height, int depth)
{
    height = RoadNull;
    if (ref.code == -2 || ref.code == -3) {
        if (IsRoadNull(ref.surfaceHeight)) return false;
        height = ref.surfaceHeight + (IsRoadNull(ref.heightOffset) ? 0 : ref.heightOffset);
        return true;
    }
    // A line naming itself is refused at once; longer circles of references end at
    // MaxReferenceDepth.
    if (ref.code < 0 || ref.code == entry || depth >= MaxReferenceDepth || !EditorLineReferenceAt) return false;
    TLineReference parent;
    if (!EditorLineReferenceAt(ref.code, x, parent) || !parent.inUse) return false;
    double hr = RoadNull;
    int kind = 0;
    if (!VerticalOrReference(ref.code, x, hr, kind, depth + 1)) return false;
    const double d = std::fabs(ref.offset - parent.offset);
    // The side value is a percentage and wins over the record values: at offset 5 with the parent
    // at 2, a value of -3 gives hr - 0.09.
    const double side = ref.offset >= 0 ? ref.sideValueRight : ref.sideValueLeft;
    if (!IsRoadNull(side)) {
        height = hr + d * side / 100;
        return true;
    }
    if (IsRoadNull(ref.recordValue1) || IsRoadNull(ref.recordValue2)) return false;
    double g = ref.recordValue1;
    // Values are interpolated between the two stations; when these coincide the first value
    // stands, which avoids dividing by zero.
    if (!EqualWithinTol(ref.recordStation1, ref.recordStation2, HeightTol))
        g = ref.recordValue1 + (ref.recordValue2 - ref.recordValue1) * (x - ref.recordStation1) /
                                   (ref.recordStation2 - ref.recordStation1);
    // With d = 3: mode 0 reads g as percent (2 adds 0.06), mode 1 as one in g (20 adds 0.15), mode
    // 2 as a height difference that ignores d.
    switch (ref.gradeMode) {
    case 0: height = hr + d * g / 100; return true;
    case 1:
        if (EqualWithinTol(g, 0, HeightTol)) return false;
        height = hr + d / g;
        return true;
    case 2: height = hr + g; return true;
    default: return false;
    }
}

bool VerticalOrReference(int entry, double x, double& height, int& kind, int depth)
{
    height = RoadNull;
    TLineReference ref;
    const bool hasRef = EditorLineReferenceAt && EditorLineReferenceAt(entry, x, ref);
    // Such a code suppresses the level even where the alignment has VIPs, so this test must come
    // before the vertical lookup.
    if (hasRef && ref.code <= -50) return false;
    double grade = 0;
    if (DesignHeightFromVertical(entry, x, height, grade, kind)) return true;
    if (!hasRef || !(ref.code == -2 || ref.code == -3 || ref.code >= 0)) return false;
    // Kind is 4 even if the reference then yields nothing, so callers must test the height, not
    // the kind.
    kind = 4;
    return ReferenceHeight(entry, ref, x, height, depth);
}

}  // namespace

// Grades here are ratios, not the percentages used by references.
double GradeAtStation(const VertIPRecord& v, double x)
{
    // Before the curve (or before a VIP without one) the incoming grade holds.
    if (LessByTol(x, v.bvcChainage, HeightTol)) return v.gradeIn;
    if (v.curveType == 3 || x > v.evcChainage) return v.gradeOut;
    if (v.curveType == 0 || v.curveType == 1) {
        const double d = x - v.bvcChainage;
        // The second part is measured back from the curve's end, so the grade reaches gradeOut
        // exactly there: with length2 = 60 and 30 left, it is gradeOut less half of gradeChange2.
        if (d >= v.length1) {
            const double f = v.length1 + v.length2 - d;
            return v.length2 > 0 ? v.gradeOut - f * v.gradeChange2 / v.length2 : v.gradeOut;
        }
        return v.length1 > 0 ? d * v.gradeChange1 / v.length1 + v.gradeIn : v.gradeIn;
    }
    // Slope of a circle: radius 1000 at 60 past the centre gives 60 / 998.2 = 0.0601, negated on a
    // crest. The fmax keeps rounding from passing a negative number to sqrt.
    if (v.curveType == 2) {
        const double u = v.centreChainage - x;
        const double c = std::sqrt(std::fmax(0.0, v.radius * v.radius - u * u));
        if (EqualWithinTol(c, 0, HeightTol)) return 0;
        const double slope = (x - v.centreChainage) / c;
        return IsCrestCurve(v) ? -slope : slope;
    }
    return v.gradeOut;
}

double VIPElevationAt(const VertIPRecord& v, double x)
{
    // Runs the incoming grade back from the curve's start: level 50, grade 0.02 and 10 before it
    // give 49.8.
    if (x < v.bvcChainage) return v.bvcLevel + v.gradeIn * (x - v.bvcChainage);
    return static_cast<double>(VIPLevelAt(v, x));
}

// Relies on the chain being in ascending station order. Stations before the first VIP or past the
// last curve end return false and leave the outputs untouched.
bool DesignHeightFromVertical(int entry, double x, double& height, double& grade, int& kind)
{
    const std::vector<VertIPRecord> chain = VIPChainOf(entry);
    if (chain.empty() || LessByTol(x, chain.front().chainage, HeightTol)) return false;
    for (const VertIPRecord& v : chain) {
        // The first VIP whose curve ends at or after x governs. With curve ends at 100 and 220,
        // station 150 belongs to the second VIP, on its incoming grade.
        if (LessByTol(v.evcChainage, x, HeightTol)) continue;
        kind = 3;
        // At a VIP the elevation is its own only where no curve rounds it off; inside a curve the
        // curve gives it, the VIP's station included.
        const bool rounded = v.curveType != 3 && LessByTol(v.bvcChainage, v.evcChainage, HeightTol);
        if (!rounded && EqualWithinTol(x, v.chainage, HeightTol)) {
            height = v.level;
            grade = v.gradeOut;
            return true;
        }
        height = VIPElevationAt(v, x);
        grade = GradeAtStation(v, x);
        // Kind 3 means straight grade. The curve's start counts as curve, its end as straight.
        if (LessByTol(x, v.evcChainage, HeightTol) && !LessByTol(x, v.bvcChainage, HeightTol)) kind = v.curveType;
        return true;
    }
    return false;
}

// Kind 0 can also be a curve type, so a RoadNull height is the sign that there is no level.
void DesignHeightWithKind(int entry, double x, double& height, int& kind)
{
    kind = 0;
    if (!VerticalOrReference(entry, x, height, kind, 0)) height = RoadNull;
}

void DesignHeightAtStation(int entry, double x, double& height)
{
    int kind = 0;
    DesignHeightWithKind(entry, x, height, kind);
}

// True for a level from the alignment's own VIPs too, not just from a reference.
bool HasReferenceHeight(int entry, double x)
{
    double h = RoadNull;
    DesignHeightAtStation(entry, x, h);
    return !IsRoadNull(h);
}

void InstallRoadValueServices()
{
    // A lookup installed earlier is kept, whereas the seams below are overwritten.
    if (!EditorLineReferenceAt) EditorLineReferenceAt = LineReferenceAt;
    TRoadDataSeams& s = RoadDataSeams();
    // The design elevation of an alignment's own vertical alignment; null where it has none.
    s.VerticalElevationAtStation = [](int slot, double station) {
        double height = RoadNull, grade = 0;
        int kind = 0;
        return DesignHeightFromVertical(slot, station, height, grade, kind) ? height : RoadNull;
    };
    // On false, level keeps the caller's value.
    s.StringProfileLevel = [](int slot, double station, double& level) {
        double grade = 0;
        int kind = 0;
        return DesignHeightFromVertical(slot, station, level, grade, kind);
    };
    // Where a line crosses the section at a master station (the route at its centre, a line of
    // its own where it meets the section's square, a dependent line at its offset), with the level
    // and grade of its own vertical alignment, else the level its reference gives; null when
    // neither gives one.
    s.StringCrossingAtStation = [](int slot, double station, TRoadDataSeams::TStringCrossing& c) {
        c = TRoadDataSeams::TStringCrossing{};
        int element = 0, code = 0;
        double value1 = RoadNull, value2 = RoadNull, offset = 0;
        TPlanePoint point;
        if (!AlignmentPointAtStation(slot, element, code, value1, value2, offset, point, station)) return false;
        c.offset = offset;
        c.elementCode = code;
        int kind = 0;
        // Asks the VIPs directly, so a reference code of -50 or less does not hide the level here
        // as it does in DesignHeightWithKind.
        if (DesignHeightFromVertical(slot, station, c.level, c.grade, kind)) {
            c.levelSource = 3;
            return true;
        }
        double height = RoadNull;
        DesignHeightWithKind(slot, station, height, kind);
        c.level = height;
        c.grade = RoadNull;
        // Source 4 marks a level from the reference. A crossing without a level still returns
        // true, with source 3 and a null level, because its offset is valid.
        c.levelSource = IsRoadNull(height) ? 3 : 4;
        return true;
    };
}
