/*
 * Routes engine calls through one replaceable table of function pointers. Until another table is
 * installed, callers get the local functions below: nearly all report failure or do nothing, while
 * the two plane geometry functions compute real results. The current table is a single file-wide
 * pointer without locking, so a swap affects the whole program.
 */
#include "base/kovrant/Kovrant.h"

#include <cmath>

namespace {

constexpr int kNotAvailable = 1;

// Clears the caller's handle before failing, so no stale pointer is left; the other refusing
// functions leave their outputs untouched, so callers must check the answer before reading them.
int NoContext(void** context)
{
    if (context)
        *context = nullptr;
    return kNotAvailable;
}
// Cleanup calls answer 0, so tearing down after a failed creation reports no second error.
int NoContextDestroy(void*) { return 0; }
int NoRead(const char*, int*) { return kNotAvailable; }
int NoClose() { return kNotAvailable; }
int NoUnits(int*, int*, int*) { return kNotAvailable; }
int NoFactors(int, double*, double*, double*) { return kNotAvailable; }
int NoCount(int*) { return kNotAvailable; }
int NoName(int, char*) { return kNotAvailable; }
int NoRecInfo(int, int*, int*, int*, int*, int*, int*, int*, int*, int*) { return kNotAvailable; }
int NoRecName(int, int, char*) { return kNotAvailable; }
int NoXyz(int, double*, double*, double*) { return kNotAvailable; }
int NoHeader(int, int*, double*, double*) { return kNotAvailable; }
int NoCp(int, int, int, int*, int*, double*, double*) { return kNotAvailable; }
int NoPolyseg(int, int, int, int, int*, int*, void**) { return kNotAvailable; }
int NoHead(void*, int*, void**) { return kNotAvailable; }
int NoNode(void*, int*, int*, int*, int*, int*, int*, void**, int*, double*, double*, double*, int*) { return kNotAvailable; }
int NoSegment(void*, void*, double*, int*) { return kNotAvailable; }
int NoSetPoint(int, int, int*) { return kNotAvailable; }
int NoDelete(void*) { return 0; }
int NoCallback(int (*)(int, const char*)) { return 0; }
int NoNewProject(const char*, int*) { return kNotAvailable; }
int NoHeaderCounts(const char*, int*) { return kNotAvailable; }
int NoLimits(int*) { return kNotAvailable; }
int NoSetLimits(int, int, int, int) { return kNotAvailable; }
int NoDwgIn(int, int, const char*) { return kNotAvailable; }
int NoDwgOut(double, const int*, const char*) { return kNotAvailable; }
int NoUnitSettings(double*) { return kNotAvailable; }
int NoExtents(int, double*) { return kNotAvailable; }
int NoLayerInfo(int, int*) { return kNotAvailable; }
int NoSetLayerInfo(int, const int*) { return kNotAvailable; }
int NoSelectByLayer(const char*, int, int, int, int) { return kNotAvailable; }
int NoLayer(int) { return kNotAvailable; }
int NoStatus(int, int, int) { return kNotAvailable; }
int NoFlagCount(int, int, int*) { return kNotAvailable; }
int NoRoad(int, char*, char*) { return kNotAvailable; }
// Answers -1 rather than the general failure code, since that is how the call says a layer has no
// terrain model.
int NoDtm(int, int*, int*) { return -1; }

// The direction from the first point to the second, counter-clockwise from east in [0, 2π).
int PlaneInverse(double x1, double y1, double x2, double y2, double* azimuth, double* distance)
{
    const double dx = x2 - x1, dy = y2 - y1;
    // atan2 gives a negative angle below the east axis: from (0,0) to (0,-5) it is -π/2, which
    // becomes 3π/2, with distance 5.
    double a = std::atan2(dy, dx);
    if (a < 0)
        a += 2 * M_PI;
    if (azimuth)
        *azimuth = a;
    if (distance)
        *distance = std::hypot(dx, dy);
    return 0;
}

// The centre of the circle through both points whose tangent at the first has the direction:
// on the normal of the tangent at the first point, equally far from the second.
int PlaneTwoPointOneLine(double x1, double y1, double azimuth, double x2, double y2, double* cx, double* cy)
{
    const double nx = -std::sin(azimuth), ny = std::cos(azimuth);  // left of the tangent
    const double dx = x2 - x1, dy = y2 - y1;
    const double along = dx * nx + dy * ny;
    // This also catches coinciding points, and returns before the division with the centre left
    // unset.
    if (std::fabs(along) < 1e-12)
        return 1;  // the second point lies on the tangent: no circle
    // Signed radius, from |d - r·n|² = r²: positive puts the centre left of the tangent, negative
    // right. From (0,0) heading east to (1,1), along is 1 and r is 2/2 = 1, so the centre is
    // (0,1).
    const double r = (dx * dx + dy * dy) / (2 * along);
    *cx = x1 + r * nx;
    *cy = y1 + r * ny;
    return 0;
}

// Filled by position, so entries must follow the field order of tKovrantCalls. The compiler misses
// a swap between calls of the same signature.
const tKovrantCalls kShipped = {
    NoContext, NoContextDestroy, NoRead, NoClose, NoUnits, NoFactors, NoCount, NoName, NoCount, NoRecInfo,
    NoRecName, NoXyz, NoName, NoHeader, NoCp, NoPolyseg, NoHead, NoNode, NoSegment, NoSetPoint, NoDelete,
    PlaneInverse, PlaneTwoPointOneLine, NoCallback, NoNewProject, NoHeaderCounts, NoLimits, NoSetLimits, NoDwgIn,
    NoDwgOut, NoUnitSettings, NoExtents, NoLayerInfo, NoSetLayerInfo, NoSelectByLayer, NoLayer, NoStatus, NoFlagCount,
    NoCount, NoRoad, NoDtm,
};

const tKovrantCalls* g_calls = &kShipped;

} // namespace

const tKovrantCalls& KovrantCalls() { return *g_calls; }
// Only the pointer is kept, so the caller's table must outlive its use here.
void SetKovrantCalls(const tKovrantCalls* calls) { g_calls = calls ? calls : &kShipped; }
const tKovrantCalls& ShippedKovrantCalls() { return kShipped; }
