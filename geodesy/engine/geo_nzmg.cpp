// New Zealand map grid (kind 6): a fixed conformal projection on the International 1924 ellipsoid
// by the published power series; the kind keeps no instances.
#include "geodesy/engine/geo_projection_kinds.h"


namespace {

// Complex numbers with plain arithmetic (the library's product and quotient guard infinities and
// NaNs by a call of their own: these series never meet them).
struct NzComplex {
    double re = 0, im = 0;
    constexpr NzComplex() = default;
    constexpr NzComplex(double r, double i) : re(r), im(i) {}
    double real() const { return re; }
    double imag() const { return im; }
};
inline NzComplex operator+(NzComplex a, NzComplex b) { return {a.re + b.re, a.im + b.im}; }
inline NzComplex operator-(NzComplex a, NzComplex b) { return {a.re - b.re, a.im - b.im}; }
inline NzComplex operator*(NzComplex a, NzComplex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline NzComplex operator*(double k, NzComplex a) { return {k * a.re, k * a.im}; }
inline NzComplex operator/(NzComplex a, NzComplex b)
{
    const double d = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
inline NzComplex& operator+=(NzComplex& a, NzComplex b) { return a = a + b; }
inline NzComplex& operator*=(NzComplex& a, NzComplex b) { return a = a * b; }
inline double nzAbs(NzComplex a) { return std::hypot(a.re, a.im); }

constexpr double kNzPhi0 = -0.7155849933176751;
constexpr double kNzLambda0 = 3.01941960595019;
constexpr double kNzA = 6378388;
constexpr double kNzA_[10] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                              -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
constexpr double kNzD[9] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                            0.007317,     0.0122,       0.00394,     -0.0013};

const NzComplex (&nzB())[6]
{
    static const NzComplex b[6] = {{0.7557853228, 0},          {0.249204646, 0.003371507}, {-0.001541739, 0.04105856},
                                   {-0.10162907, 0.01727609},  {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967}};
    return b;
}

const NzComplex (&nzC())[6]
{
    static const NzComplex c[6] = {{1.3231270439, 0},          {-0.577245789, -0.007809598}, {0.508307513, -0.112208952},
                                   {-0.15094762, 0.18200602},  {1.01418179, 1.64497696},     {1.9660549, 2.5127645}};
    return c;
}

// The latitude series of the two directions agree (a round trip within 1 mm) from 33 to 48.5
// degrees south, the main islands, Stewart Island and the Chatham Islands within 16 degrees of
// longitude of the central meridian; points outside are refused (-1102), and so is a grid point
// whose Newton iteration does not settle (-1103).
constexpr double kNzSouth = -48.5 * geokind::kToRadians, kNzNorth = -33 * geokind::kToRadians;
constexpr double kNzLongitudeSpan = 16 * geokind::kToRadians;
constexpr std::int16_t kNzOutside = -1102;
constexpr std::int16_t kNzNoConvergence = -1103;

bool nzInside(double latitude, double dl)
{
    return latitude >= kNzSouth && latitude <= kNzNorth && std::fabs(dl) <= kNzLongitudeSpan;
}

double (&nzParams())[5]
{
    static double p[5] = {kNzPhi0, kNzLambda0, 6023150, 2510000, 1.0};
    return p;
}

// Nothing in the block is used; the cursor moves past the head so that what follows is read next.
std::int16_t nzOpen(std::int16_t, geo_block* block)
{
    geokind::skipFixedBlock(block);
    return 0;
}
std::int16_t nzClose(std::int16_t) { return 0; }

std::int16_t nzWrite(std::int16_t, std::uint8_t* dest, std::uint8_t)
{
    geo_projection_write_head(dest, nzParams());
    return 0;
}

std::int16_t nzToGrid(std::int16_t, const geo_position* in, grid_position* out)
{
    geokind::carry(in, out);
    const double dl = geokind::wrap(in->longitude - kNzLambda0);
    if (!nzInside(in->latitude, dl))
        return kNzOutside;
    const double dphi = (in->latitude - kNzPhi0) * geokind::kToDegrees * 0.036;
    double dpsi = 0, power = 1;
    for (double a : kNzA_) {
        power *= dphi;
        dpsi += a * power;
    }
    const NzComplex zeta(dpsi, dl);
    NzComplex z(0, 0), zp(1, 0);
    for (const NzComplex& b : nzB()) {
        zp *= zeta;
        z += b * zp;
    }
    out->north = kNzA * z.real();
    out->east = kNzA * z.imag();
    return 0;
}

std::int16_t nzToGeographic(std::int16_t, const grid_position* in, geo_position* out)
{
    const NzComplex z(in->north / kNzA, in->east / kNzA);
    NzComplex zeta(0, 0), zp(1, 0);
    for (const NzComplex& c : nzC()) {
        zp *= z;
        zeta += c * zp;
    }
    // Newton's method on the complex series until the step is below 1e-14 (a micrometre on the
    // ground); two steps suffice inside New Zealand.
    bool settled = false;
    for (int pass = 0; pass < 20; ++pass) {
        NzComplex num = z, den = nzB()[0];
        NzComplex power = zeta;  // zeta^(n-1)
        for (int n = 2; n <= 6; ++n) {
            den += static_cast<double>(n) * nzB()[n - 1] * power;
            power *= zeta;
            num += static_cast<double>(n - 1) * nzB()[n - 1] * power;
        }
        const NzComplex next = num / den;
        const double step = nzAbs(next - zeta);
        zeta = next;
        if (!std::isfinite(step))
            break;
        if (step < 1e-14) {
            settled = true;
            break;
        }
    }
    if (!settled)
        return kNzNoConvergence;
    double sum = 0, p = 1;
    for (double d : kNzD) {
        p *= zeta.real();
        sum += d * p;
    }
    out->latitude = kNzPhi0 + 0.484813681 * sum;
    out->longitude = geokind::wrap(kNzLambda0 + zeta.imag());
    const std::int16_t code = geokind::finish(in, out, -1101);
    if (code == 0 && !nzInside(out->latitude, zeta.imag()))
        return kNzOutside;
    return code;
}

std::int16_t nzScale(std::int16_t, const geo_position*, double* k)
{
    *k = 1.0;
    return 0;
}

std::int16_t nzKind() { return 6; }
std::int16_t nzCount() { return 5; }
void* nzAddress(std::int16_t, std::int16_t index) { return index >= 0 && index < 5 ? &nzParams()[index] : nullptr; }
std::int32_t nzSize(std::int16_t, std::uint8_t) { return 50; }

} // namespace

void geo_nzmg_table(projection_functions* t)
{
    *t = {nzOpen, nzClose, nzWrite, nzToGrid, nzToGeographic, nzScale, nzKind, nzCount, nzAddress, nzSize};
}
