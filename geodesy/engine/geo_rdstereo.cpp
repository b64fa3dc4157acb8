// RD stereographic (kind 12): the Dutch national grid by fixed approximation polynomials; the
// kind keeps no instances and uses neither the slot's ellipsoid nor the block.
#include "geodesy/engine/geo_projection_kinds.h"

namespace {

// One arc second in radians, pi / 648000. The inverse series sums to arc seconds, so this factor
// turns the sum into the radians that the origin and the output use.
constexpr double kRdSecond = 4.84813681109536e-06;

// One static array serves every slot of this kind. Elements 0 and 1 are the origin latitude and
// longitude in radians, and the two conversions read no others. Grid values are therefore relative
// to the origin here: 463000 and 155000 are reported as parameters but not added or subtracted.
double (&rdParams())[5]
{
    static double p[5] = {0.9102967268933169, 0.09403203751960199, 463000, 155000, 0.9999079};
    return p;
}

// Nothing in the block is used; the cursor moves past the head so that what follows is read next.
std::int16_t rdOpen(std::int16_t, geo_block* block)
{
    geokind::skipFixedBlock(block);
    return 0;
}
std::int16_t rdClose(std::int16_t) { return 0; }

std::int16_t rdWrite(std::int16_t, std::uint8_t* dest, std::uint8_t)
{
    geo_projection_write_head(dest, rdParams());
    return 0;
}

// The polynomials describe the Netherlands: latitudes 50.5 to 54 degrees north, longitudes 3 to
// 7.5 east, where the two directions agree to 0.1 mm; points outside are refused both ways.
constexpr std::int16_t kRdOutside = -1702;

// Expects radians and includes the limits themselves. A NaN fails the comparisons and so counts as
// outside.
bool rdInside(double latitude, double longitude)
{
    return latitude >= 50.5 * geokind::kToRadians && latitude <= 54 * geokind::kToRadians &&
           longitude >= 3 * geokind::kToRadians && longitude <= 7.5 * geokind::kToRadians;
}

std::int16_t rdToGrid(std::int16_t, const geo_position* in, grid_position* out)
{
    if (!rdInside(in->latitude, geokind::wrap(in->longitude))) {
        geokind::carry(in, out);
        return kRdOutside;
    }
    // One degree is 3600 seconds, so 0.36 per degree gives units of 10000 arc seconds, which the
    // coefficients expect. A point on the origin meridian one degree further north has p = 0.36
    // and l = 0, and north comes to about 111259.56.
    const double p = 0.36 * (in->latitude - rdParams()[0]) * geokind::kToDegrees;
    const double l = 0.36 * (in->longitude - rdParams()[1]) * geokind::kToDegrees;
    const double p2 = p * p, p3 = p2 * p, p4 = p2 * p2;
    const double l2 = l * l, l3 = l2 * l, l4 = l2 * l2, l5 = l4 * l;
    // East holds odd powers of l and north even ones, so points mirrored about the origin meridian
    // get opposite east and equal north.
    out->east = 190066.98903 * l - 11830.85831 * p * l - 114.19754 * p2 * l - 32.3836 * l3 - 2.34078 * p3 * l -
                0.60639 * p * l3 + 0.15774 * p2 * l3 - 0.04158 * p4 * l - 0.00661 * l5;
    out->north = 309020.3181 * p + 72.97141 * p2 + 3638.36193 * l2 - 157.95222 * p * l2 + 59.79734 * p3 -
                 6.43481 * p2 * l2 - 0.03444 * p4 + 0.09351 * l4 - 0.07379 * p3 * l2 - 0.05419 * p * l4;
    geokind::carry(in, out);
    return 0;
}

std::int16_t rdToGeographic(std::int16_t, const grid_position* in, geo_position* out)
{
    // The inverse coefficients expect units of 100 km: an east of 50000 gives x = 0.5.
    const double x = in->east / 100000, y = in->north / 100000;
    const double x2 = x * x, x3 = x2 * x, x4 = x2 * x2, x5 = x4 * x;
    const double y2 = y * y, y3 = y2 * y, y4 = y2 * y2, y5 = y4 * y;
    out->latitude = rdParams()[0] +
                    kRdSecond * (3236.0331637 * y - 32.5915821 * x2 - 0.2472814 * y2 - 0.8501341 * x2 * y -
                                 0.0655238 * y3 + 0.0052771 * x4 - 0.0171137 * x2 * y2 + 3.71e-05 * y4 +
                                 0.0003314 * x4 * y - 0.0003859 * x2 * y3 + 1.43e-05 * x4 * y2 - 9e-06 * x2 * y4);
    out->longitude = rdParams()[1] +
                     kRdSecond * (5261.3028966 * x + 105.9780241 * x * y - 0.8192156 * x3 + 2.4576469 * x * y2 -
                                  0.0560092 * x3 * y + 0.0560089 * x * y3 + 0.0002574 * x5 - 0.0025614 * x3 * y2 +
                                  0.001277 * x * y4 + 2.93e-05 * x5 * y - 9.73e-05 * x3 * y3 + 2.91e-05 * x * y5);
    out->longitude = geokind::wrap(out->longitude);
    // The region test runs only when finish reports 0, so a code from finish takes precedence. A
    // refused point still leaves its computed position in out.
    const std::int16_t code = geokind::finish(in, out, -1701);
    if (code == 0 && !rdInside(out->latitude, out->longitude))
        return kRdOutside;
    return code;
}

std::int16_t rdScale(std::int16_t, const geo_position*, double* k)
{
    *k = 0.9999079;
    return 0;
}

std::int16_t rdKind() { return 12; }
std::int16_t rdCount() { return 5; }
void* rdAddress(std::int16_t, std::int16_t index) { return index >= 0 && index < 5 ? &rdParams()[index] : nullptr; }
// Just the head of 50 bytes, since this kind adds no parameters of its own after it.
std::int32_t rdSize(std::int16_t, std::uint8_t) { return 50; }

} // namespace

void geo_rdstereo_table(projection_functions* t)
{
    *t = {rdOpen, rdClose, rdWrite, rdToGrid, rdToGeographic, rdScale, rdKind, rdCount, rdAddress, rdSize};
}
