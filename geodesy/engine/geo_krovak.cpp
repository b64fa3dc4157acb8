// Krovak oblique conformal conic projection (kind 3) on the Bessel 1841 ellipsoid; every constant
// is fixed, so the kind keeps no instances. North and east are the negated Krovak X and Y.
#include "geodesy/engine/geo_projection_kinds.h"

#include <cstring>

namespace {

constexpr double kKrAlpha = 1.000597498372;
constexpr double kKrE = 0.0816968303;
constexpr double kKrK = 1.003419164;
constexpr double kKrRho0 = 1298039.0046;
constexpr double kKrN = 0.97992470462083;
constexpr double kKrNInverse = 1.0204865693310534;
constexpr double kKrS0Prime = 1.4704398948052226;
constexpr double kKrS0 = 1.3700834628155487;
constexpr double kKrPhiP = 1.042168563804743;
constexpr double kKrAlphaC = 0.5286277629901536;
constexpr double kKrLambdaP = 0.7422081354324841;
constexpr double kKrFerro = 0.3083415011856649;
constexpr double kKrFerroScale = 0.3083402183687229;
constexpr double kKrR = 6380703.6105;
constexpr double kKrKp = 0.9999;

double (&krovakParams())[5]
{
    static double p[5] = {1.042966852996137, 0.7417649320975901, 0, 0, 0.9999};
    return p;
}

// Gaussian sphere latitude U and the cosine of the distance from the cone axis.
void krovakSphere(double phi, double lambda, double ferro, double& U, double& V, double& s)
{
    const double es = kKrE * std::sin(phi);
    U = 2 * (std::atan(kKrK * std::pow(std::tan(phi / 2 + geokind::kPi / 4), kKrAlpha) *
                       std::pow((1 - es) / (1 + es), kKrAlpha * kKrE / 2)) -
             geokind::kPi / 4);
    V = kKrAlpha * (lambda + ferro);
    s = std::cos(kKrLambdaP - V) * std::cos(U) * std::cos(kKrPhiP) + std::sin(U) * std::sin(kKrPhiP);
}

double krovakRho(double S)
{
    return kKrRho0 * std::pow(std::tan(kKrS0Prime), kKrN) / std::pow(std::tan(S / 2 + geokind::kPi / 4), kKrN);
}

// Nothing in the block is used; the cursor moves past the head so that what follows is read next.
std::int16_t krovakOpen(std::int16_t, geo_block* block)
{
    geokind::skipFixedBlock(block);
    return 0;
}
std::int16_t krovakClose(std::int16_t) { return 0; }

std::int16_t krovakWrite(std::int16_t, std::uint8_t* dest, std::uint8_t)
{
    geo_projection_write_head(dest, krovakParams());
    return 0;
}

// The sphere's longitudes are alpha times the ellipsoid's, so a whole turn of the ellipsoid is more
// than a whole turn of the sphere: in a sliver of 0.215 degrees about the meridian opposite the
// grid's origin meridian (155.17 degrees west) two meridians would share their grid points, and
// the way back could not tell them apart. Positions there are refused; everywhere else the mapping
// goes both ways.
constexpr std::int16_t kKrOutside = -802;

// The longitude from the origin meridian within half a turn, or false in the sliver.
bool krovakFromOrigin(double longitude, double& fromOrigin)
{
    const double origin = kKrLambdaP / kKrAlpha - kKrFerro;
    fromOrigin = std::remainder(longitude - origin, 2 * geokind::kPi);
    return std::fabs(fromOrigin) <= geokind::kPi / kKrAlpha;
}

std::int16_t krovakToGrid(std::int16_t, const geo_position* in, grid_position* out)
{
    double fromOrigin = 0;
    if (!krovakFromOrigin(in->longitude, fromOrigin)) {
        geokind::carry(in, out);
        return kKrOutside;
    }
    double U, V, s;
    krovakSphere(in->latitude, kKrLambdaP / kKrAlpha - kKrFerro + fromOrigin, kKrFerro, U, V, s);
    if (std::fabs(std::fabs(s) - 1) < 1e-30) {
        out->north = out->east = 0;
    } else {
        const double c = std::sqrt(1 - s * s);
        const double S = std::fabs(c) < 1e-10 ? geokind::kPi / 2 : std::atan(s / c);
        // The direction from the cone's axis in its own quadrant (beyond 90 degrees near the axis).
        const double dV = kKrLambdaP - V;
        const double D = std::atan2(std::sin(dV) * std::cos(U),
                                    std::sin(kKrPhiP) * std::cos(U) * std::cos(dV) - std::cos(kKrPhiP) * std::sin(U));
        const double theta = kKrN * D;
        const double rho = krovakRho(S);
        out->north = -rho * std::cos(theta);
        out->east = -rho * std::sin(theta);
    }
    geokind::carry(in, out);
    return 0;
}

std::int16_t krovakToGeographic(std::int16_t, const grid_position* in, geo_position* out)
{
    const double X = -in->north, Y = -in->east;
    const double rho = std::sqrt(X * X + Y * Y);
    if (std::fabs(rho) < 1e-20) {
        out->latitude = krovakParams()[0];
        out->longitude = krovakParams()[1] - kKrFerro;
    } else {
        const double theta = std::atan2(Y, X);  // its own quadrant, on both sides of the X axis
        const double S = 2 * std::atan(std::pow(kKrRho0 / rho, kKrNInverse) * std::tan(kKrS0Prime)) - geokind::kPi / 2;
        const double D = theta / kKrN;
        // The sphere latitude from all three components of the rotated point: asin of the one
        // alone loses half the digits towards the poles.
        const double sinU = std::cos(kKrAlphaC) * std::sin(S) - std::sin(kKrAlphaC) * std::cos(S) * std::cos(D);
        const double cosUsinV = std::sin(D) * std::cos(S);
        const double cosUcosV = std::sin(kKrPhiP) * std::cos(S) * std::cos(D) + std::cos(kKrPhiP) * std::sin(S);
        const double U = std::atan2(sinU, std::hypot(cosUsinV, cosUcosV));
        const double dV = std::atan2(cosUsinV, cosUcosV);
        // Latitude from the sphere latitude: the series in arc seconds gives a start good to
        // millimetres, the inverse of the forward mapping's sphere latitude finishes it, so that the
        // two directions agree.
        const double x = (U * geokind::kToDegrees - 49.45995729166667) * 0.36;
        const double x2 = x * x, x3 = x2 * x, x4 = x2 * x2, x5 = x4 * x;
        const double P = 10014.16023 * x - 2.4130973 * x2 + 0.0128873 * x3 + 0.0025186 * x4 - 2.5e-6 * x5;
        double phi = (P / 3600 + 49.5) * geokind::kToRadians;
        const double target = std::pow(std::tan(U / 2 + geokind::kPi / 4) / kKrK, 1 / kKrAlpha);
        for (int i = 0; i < 10; ++i) {
            const double es = kKrE * std::sin(phi);
            const double next = 2 * std::atan(target * std::pow((1 + es) / (1 - es), kKrE / 2)) - geokind::kPi / 2;
            const double step = next - phi;
            phi = next;
            if (!(std::fabs(step) >= 1e-15))
                break;
        }
        out->latitude = phi;
        // The forward mapping's ratio of longitudes: its shorter form 1.0005974983 puts the way
        // back off by up to half a millimetre in the grid's area and 1.7 mm across the globe.
        out->longitude = geokind::wrap((kKrLambdaP - dV) / kKrAlpha - kKrFerro);
    }
    return geokind::finish(in, out, -801);
}

std::int16_t krovakScale(std::int16_t, const geo_position* in, double* k)
{
    double U, V, s;
    krovakSphere(in->latitude, in->longitude, kKrFerroScale, U, V, s);
    if (std::fabs(std::fabs(s) - 1) < 1e-30) {
        *k = kKrKp;
        return 0;
    }
    const double c = std::sqrt(1 - s * s);
    const double S = std::fabs(c) < 1e-10 ? geokind::kPi / 2 : std::atan(s / c);
    *k = std::sin(kKrS0) * krovakRho(S) / (kKrR * std::cos(S));
    return 0;
}

std::int16_t krovakKind() { return 3; }
std::int16_t krovakCount() { return 5; }
void* krovakAddress(std::int16_t, std::int16_t index)
{
    return index >= 0 && index < 5 ? &krovakParams()[index] : nullptr;
}
std::int32_t krovakSize(std::int16_t, std::uint8_t) { return 50; }

} // namespace

void geo_krovak_table(projection_functions* t)
{
    *t = {krovakOpen, krovakClose, krovakWrite, krovakToGrid, krovakToGeographic, krovakScale,
          krovakKind, krovakCount, krovakAddress, krovakSize};
}
