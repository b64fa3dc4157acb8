// Site adjustments (a plane similarity of grid coordinates, an inclined plane of heights) and the
// transformation pair (two seven-parameter Cartesian transformations).
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/geo_rotation.h"
#include "geodesy/engine/geo_support.h"

#include <algorithm>
#include <cmath>

namespace {

// The number of horizontal, and separately of vertical, adjustments that can be open at once. When
// a pool has no free record, its open function returns a code of its own, -2401 or -2501.
constexpr int kAdjustPool = 5;
constexpr int kPairPool = 10;

// Each record names its pool's codes for a bad and for a closed instance, and lists its
// parameters in the order of its block.
struct HorizontalRecord {
    static constexpr std::int16_t kBadInstance = -2402, kNotOpen = -2403;
    // Sizes the arrays and bounds the parameter numbers. The size functions below hold the same
    // count in bytes, here 6 * 8 = 48, and must change with it.
    static constexpr int kParams = 6;
    std::int16_t in_use = 0;
    // The origin (n0, e0) is the centre of the rotation, tn and te the shift, theta the angle in
    // radians and s the scale. The defaults change nothing.
    double n0 = 0, e0 = 0, tn = 0, te = 0, theta = 0, s = 1;
    // The projection's false origin as it was at opening, kept so that params can add it back.
    double fn = 0, fe = 0;
    double sinMinus = 0, cosMinus = 1, sinTheta = 0, cosTheta = 1, invS = 1;
    // The shift of the reverse direction, worked out once at opening.
    double kE = 0, kN = 0;
    // Gives the origin with the false origin added, whichever version was read. At version 1.0 a
    // block's northing of 100 with a false northing of 500 therefore comes out as 600.
    void params(double* v) const
    {
        const double all[kParams] = {n0 + fn, e0 + fe, tn, te, theta, s};
        std::copy(all, all + kParams, v);
    }
};

// An inclined plane: the correction is c at the origin and changes by slopeN and slopeE for each
// unit north and east of it.
struct VerticalRecord {
    static constexpr std::int16_t kBadInstance = -2502, kNotOpen = -2503;
    static constexpr int kParams = 5;
    std::int16_t in_use = 0;
    double n0 = 0, e0 = 0, c = 0, slopeN = 0, slopeE = 0, fn = 0, fe = 0;
    void params(double* v) const
    {
        const double all[kParams] = {n0 + fn, e0 + fe, c, slopeN, slopeE};
        std::copy(all, all + kParams, v);
    }
};

// Two parameter sets and the ellipsoid they are applied on. a and b are the slot's semi-axes,
// copied at opening, so a later change in the slot does not reach an open record.
struct PairRecord {
    static constexpr std::int16_t kBadInstance = -2602, kNotOpen = -2605;
    static constexpr int kParams = 14;
    std::int16_t in_use = 0;
    double a = 0, b = 0;
    // Seven values for each set: three shifts, three rotation angles, the scale. The first set is
    // p[0] to p[6], the second p[7] to p[13].
    double p[kParams] = {};
    // Forward and inverse rotations of the two sets, derived from the angles in p at opening; code
    // that changes p must rebuild them.
    geo_matrix3 f1{}, i1{}, f2{}, i2{};
    void params(double* v) const { std::copy(p, p + kParams, v); }
};

struct AdjustState {
    HorizontalRecord horizontal[kAdjustPool];
    VerticalRecord vertical[kAdjustPool];
    PairRecord pair[kPairPool];
};

// One set of pools serves all slots. It is made on the first call, so it does not depend on the
// order in which static objects are set up.
AdjustState& adjustState()
{
    static AdjustState state;
    return state;
}

// False northing and easting of the slot's projection; 0 when the slot has none.
void adjustFalseOrigin(std::int16_t slot, double& fn, double& fe)
{
    fn = fe = 0;
    const geo_slot* s = geo_slot_record(slot);
    // The slot's projection must be open before its site adjustments are; otherwise the false
    // origin counts as 0 and stays inside the adjustment's origin.
    if (!s || !s->projection.param_address || s->projection_instance < 0)
        return;
    if (const auto* v = static_cast<const double*>(s->projection.param_address(s->projection_instance, 2)))
        fn = *v;
    if (const auto* v = static_cast<const double*>(s->projection.param_address(s->projection_instance, 3)))
        fe = *v;
}

// Without a slot record the version counts as 1.1, which means an origin that includes the false
// origin.
double adjustVersion(std::int16_t slot)
{
    const geo_slot* s = geo_slot_record(slot);
    return s ? s->csib_version : 1.1;
}

// The argument is a null pointer whose type alone picks the pool; it is not read. Returning a
// reference to the array keeps its length, which differs between the pools.
HorizontalRecord (&adjustPool(const HorizontalRecord*))[kAdjustPool] { return adjustState().horizontal; }
VerticalRecord (&adjustPool(const VerticalRecord*))[kAdjustPool] { return adjustState().vertical; }
PairRecord (&adjustPool(const PairRecord*))[kPairPool] { return adjustState().pair; }

// The open record of an instance in its pool, or null with the pool's code.
template <class R>
R* adjustFind(std::int16_t instance, std::int16_t& code)
{
    return geo_pool_record(adjustPool(static_cast<const R*>(nullptr)), instance, R::kBadInstance, R::kNotOpen, code);
}

template <class R>
std::int16_t adjustClose(std::int16_t instance)
{
    return geo_pool_close(adjustPool(static_cast<const R*>(nullptr)), instance, R::kBadInstance, R::kNotOpen);
}

// Writes the parameters as consecutive doubles, 8 bytes each, in the order of the block. dest must
// have room for what the matching size function returns. Where the instance is not open, nothing
// is written and the pool's code is returned.
template <class R>
std::int16_t adjustWriteParams(std::int16_t instance, std::uint8_t* dest)
{
    std::int16_t code;
    const R* r = adjustFind<R>(instance, code);
    if (!r)
        return code;
    double v[R::kParams];
    r->params(v);
    for (int i = 0; i < R::kParams; ++i)
        geo_write_double(dest + 8 * i, v[i]);
    return 0;
}

// Parameter `number` (from 1) of an open instance; 0 for a bad instance or number.
template <class R>
double adjustValue(std::int16_t instance, int number)
{
    std::int16_t code;
    const R* r = adjustFind<R>(instance, code);
    // The pool's code is dropped here, so 0 may mean a bad instance, a bad number or a parameter
    // that is zero.
    if (!r || number < 1 || number > R::kParams)
        return 0;
    double v[R::kParams];
    r->params(v);
    return v[number - 1];
}

// Reads a site adjustment's values; the first two are its origin, which from version 1.1 on
// includes the false origin of the slot's projection.
template <class R>
bool adjustReadSite(std::int16_t slot, geo_block* block, R& r, double (&v)[R::kParams])
{
    // Reads the whole set before any of it is used; a block that ends early makes the open fail.
    for (double& x : v)
        if (!block->read_double(x))
            return false;
    adjustFalseOrigin(slot, r.fn, r.fe);
    const bool withFalseOrigin = adjustVersion(slot) > 1.0;
    // Takes the false origin out, since positions are compared with n0 and e0 directly: a stored
    // 600 with a false northing of 500 gives n0 = 100.
    r.n0 = withFalseOrigin ? v[0] - r.fn : v[0];
    r.e0 = withFalseOrigin ? v[1] - r.fe : v[1];
    return true;
}

} // namespace

// Puts default records in all pools, which closes every instance at once; instance numbers handed
// out earlier are no longer valid.
void geo_adjustment_reset() { adjustState() = AdjustState{}; }

// ---- horizontal adjustment ------------------------------------------------------------------------

std::int16_t geo_horizontal_open(std::int16_t slot, geo_block* block)
{
    // This only finds a free record. The new one is built in a local and stored as the last step,
    // so a failed open leaves the pool as it was.
    std::int16_t n = geo_pool_free(adjustState().horizontal);
    if (n < 0)
        return -2401;
    HorizontalRecord r;
    double v[HorizontalRecord::kParams];
    if (!adjustReadSite(slot, block, r, v))
        return GEO_ERR_BLOCK;
    r.tn = v[2];
    r.te = v[3];
    r.theta = v[4];
    r.s = v[5];
    r.sinMinus = std::sin(-r.theta);
    r.cosMinus = std::cos(-r.theta);
    r.sinTheta = std::sin(r.theta);
    r.cosTheta = std::cos(r.theta);
    r.invS = 1.0 / r.s;
    // Together with kN this is the forward shift rotated back, divided by the scale and negated.
    // With theta 0, s 2 and tn 10, kN is -5: a point 3 north of the origin goes to 2 * 3 + 10 =
    // 16, and back to 16 / 2 - 5 = 3.
    r.kE = -(r.te * r.cosTheta - r.tn * r.sinTheta) / r.s;
    r.kN = -(r.te * r.sinTheta + r.tn * r.cosTheta) / r.s;
    r.in_use = 1;
    adjustState().horizontal[n] = r;
    return n;
}

std::int16_t geo_horizontal_close(std::int16_t instance) { return adjustClose<HorizontalRecord>(instance); }

std::int16_t geo_horizontal_write_params(std::int16_t instance, std::uint8_t* dest)
{
    return adjustWriteParams<HorizontalRecord>(instance, dest);
}

std::int32_t geo_horizontal_params_size() { return 48; }

// Rotates and scales the pair about the origin, then shifts it; ne[0] is north and ne[1] east.
// With a quarter turn, scale 1 and no shift, a point 10 north of the origin ends up 10 east of it.
std::int16_t horizontal_apply(std::int16_t instance, double* ne)
{
    std::int16_t code;
    const HorizontalRecord* r = adjustFind<HorizontalRecord>(instance, code);
    if (!r)
        return code;
    // Both differences are taken first because ne[0] is overwritten before ne[1] is worked out.
    const double dn = ne[0] - r->n0, de = ne[1] - r->e0;
    ne[0] = r->s * (dn * r->cosTheta - de * r->sinTheta) + r->tn + r->n0;
    ne[1] = r->s * (de * r->cosTheta + dn * r->sinTheta) + r->te + r->e0;
    return 0;
}

// The inverse of horizontal_apply: turns the other way, divides by the scale and adds the prepared
// shift kN, kE.
std::int16_t horizontal_remove(std::int16_t instance, double* ne)
{
    std::int16_t code;
    const HorizontalRecord* r = adjustFind<HorizontalRecord>(instance, code);
    if (!r)
        return code;
    const double dn = ne[0] - r->n0, de = ne[1] - r->e0;
    ne[0] = (dn * r->cosTheta + de * r->sinTheta) / r->s + r->kN + r->n0;
    ne[1] = (de * r->cosTheta - dn * r->sinTheta) / r->s + r->kE + r->e0;
    return 0;
}

double geo_horizontal_value(std::int16_t instance, int number) { return adjustValue<HorizontalRecord>(instance, number); }

// ---- vertical adjustment --------------------------------------------------------------------------

std::int16_t geo_vertical_open(std::int16_t slot, geo_block* block)
{
    std::int16_t n = geo_pool_free(adjustState().vertical);
    if (n < 0)
        return -2501;
    VerticalRecord r;
    double v[VerticalRecord::kParams];
    if (!adjustReadSite(slot, block, r, v))
        return GEO_ERR_BLOCK;
    r.c = v[2];
    r.slopeN = v[3];
    r.slopeE = v[4];
    r.in_use = 1;
    adjustState().vertical[n] = r;
    return n;
}

std::int16_t geo_vertical_close(std::int16_t instance) { return adjustClose<VerticalRecord>(instance); }

std::int16_t geo_vertical_write_params(std::int16_t instance, std::uint8_t* dest)
{
    return adjustWriteParams<VerticalRecord>(instance, dest);
}

std::int32_t geo_vertical_params_size() { return 40; }

std::int16_t vertical_apply(std::int16_t instance, grid_position* g)
{
    std::int16_t code;
    const VerticalRecord* r = adjustFind<VerticalRecord>(instance, code);
    if (!r)
        return code;
    // With c = 0.5, slopeN = 0.001 and a point 200 north of the origin, the height rises by 0.7.
    g->orthometric_height += r->c + r->slopeN * (g->north - r->n0) + r->slopeE * (g->east - r->e0);
    return 0;
}

// Takes off what vertical_apply added. The correction depends on north and east, so it cancels
// only if both calls see the same horizontal position.
std::int16_t vertical_remove(std::int16_t instance, grid_position* g)
{
    std::int16_t code;
    const VerticalRecord* r = adjustFind<VerticalRecord>(instance, code);
    if (!r)
        return code;
    g->orthometric_height -= r->slopeN * (g->north - r->n0) + r->slopeE * (g->east - r->e0) + r->c;
    return 0;
}

double geo_vertical_value(std::int16_t instance, int number) { return adjustValue<VerticalRecord>(instance, number); }

// ---- transformation pair --------------------------------------------------------------------------

std::int16_t geo_transformation_open(std::int16_t slot, geo_block* block)
{
    std::int16_t n = geo_pool_free(adjustState().pair);
    if (n < 0)
        return -2601;
    PairRecord r;
    for (double& x : r.p)
        if (!block->read_double(x))
            return GEO_ERR_BLOCK;
    // The slot's ellipsoid must be set before this runs, because the axes are read once here.
    const geo_slot* s = geo_slot_record(slot);
    r.a = s ? s->semi_major : 0;
    r.b = s ? s->semi_minor : 0;
    // Angles sit at 3 to 5 of each set, hence 10 to 12 for the second.
    r.f1 = geo_rotation_forward(r.p[3], r.p[4], r.p[5]);
    r.i1 = geo_rotation_inverse(r.p[3], r.p[4], r.p[5]);
    r.f2 = geo_rotation_forward(r.p[10], r.p[11], r.p[12]);
    r.i2 = geo_rotation_inverse(r.p[10], r.p[11], r.p[12]);
    r.in_use = 1;
    adjustState().pair[n] = r;
    return n;
}

std::int16_t geo_transformation_close(std::int16_t instance) { return adjustClose<PairRecord>(instance); }

std::int16_t geo_transformation_write_params(std::int16_t instance, std::uint8_t* dest)
{
    return adjustWriteParams<PairRecord>(instance, dest);
}

std::int32_t geo_transformation_params_size() { return 112; }

namespace {

// Moves (lat, lon, height) through one set: forward X' = s F X + T, reverse X' = I (X - T) / s.
std::int16_t pairApply(const PairRecord& r, int set, bool forward, double lat, double lon, double height,
                       geo_position* result)
{
    // Set 0 starts at p[0] and set 1 at p[7], so p[0] to p[2] are the shift and p[6] the scale of
    // the chosen set.
    const double* p = r.p + 7 * set;
    geo_position g;
    g.latitude = lat;
    g.longitude = lon;
    g.height = height;
    g.height_valid = 1;
    double x[3], y[3];
    std::int16_t code = geo_geodetic_to_cartesian(r.a, r.b, &g, &x[0], &x[1], &x[2]);
    if (code < 0)
        return code;
    if (forward) {
        // Rotates, scales, then shifts. p[6] is the full factor, 1 for no change, not a difference
        // from 1.
        geo_rotate(set == 0 ? r.f1 : r.f2, x, y);
        for (int i = 0; i < 3; ++i)
            y[i] = p[6] * y[i] + p[i];
    } else {
        // The reverse undoes these steps from the last to the first: shift off, inverse rotation,
        // division by the scale.
        for (int i = 0; i < 3; ++i)
            x[i] -= p[i];
        geo_rotate(set == 0 ? r.i1 : r.i2, x, y);
        for (double& v : y)
            v /= p[6];
    }
    // The same axes serve both conversions, so the result is again on the slot's ellipsoid.
    return geo_cartesian_to_geodetic(r.a, r.b, y[0], y[1], y[2], result);
}

} // namespace

// Runs the first set on the position with its ellipsoidal height, then the second on the new
// latitude and longitude with the orthometric height. Without a valid ellipsoidal height it
// returns -2603 and changes nothing.
std::int16_t transformation_forward(std::int16_t instance, geo_position* pos)
{
    std::int16_t code;
    const PairRecord* r = adjustFind<PairRecord>(instance, code);
    if (!r)
        return code;
    if (!pos->height_valid)
        return -2603;
    geo_position out;
    if ((code = pairApply(*r, 0, true, pos->latitude, pos->longitude, pos->height, &out)) < 0)
        return code;
    pos->latitude = out.latitude;
    pos->longitude = out.longitude;
    pos->height = out.height;
    if (pos->orthometric_valid) {
        // Only the height is taken from this second result; the latitude and longitude stay those
        // of the first set. If this step fails, pos keeps what the first set gave.
        if ((code = pairApply(*r, 1, true, pos->latitude, pos->longitude, pos->orthometric_height, &out)) < 0)
            return code;
        pos->orthometric_height = out.height;
    }
    return 0;
}

// Runs the sets in the opposite order to transformation_forward. The second goes first, while
// latitude and longitude are still the ones it was applied at; undoing the first set earlier would
// give it another position and so another height.
std::int16_t transformation_reverse(std::int16_t instance, geo_position* pos)
{
    std::int16_t code;
    const PairRecord* r = adjustFind<PairRecord>(instance, code);
    if (!r)
        return code;
    geo_position out;
    if (pos->orthometric_valid) {
        if ((code = pairApply(*r, 1, false, pos->latitude, pos->longitude, pos->orthometric_height, &out)) < 0)
            return code;
        pos->orthometric_height = out.height;
    }
    if (!pos->height_valid)
        return -2603;
    if ((code = pairApply(*r, 0, false, pos->latitude, pos->longitude, pos->height, &out)) < 0)
        return code;
    pos->latitude = out.latitude;
    pos->longitude = out.longitude;
    pos->height = out.height;
    return 0;
}

double geo_transformation_value(std::int16_t instance, int number) { return adjustValue<PairRecord>(instance, number); }
