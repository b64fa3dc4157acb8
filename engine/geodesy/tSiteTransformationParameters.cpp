/*
 * Turns the seven values of a similarity y = T + s·R·x into those of its inverse, and moves a site
 * calibration's parameter set to and from a stream. ForwardParameters stores one direction;
 * ReverseParameters rebuilds R from the stored angles through SiteRotation, inverts it and reads
 * the opposite angles out of the result. The stream constructor and Write share one layout, so a
 * change of order or size in one has to be made in the other.
 */
#include "engine/geodesy/tSiteTransformationParameters.h"

#include "engine/base/tStream.h"

#include <cmath>

namespace {

// R = R3(rz)·R2(ry)·R1(rx), rotations of the coordinate frame.
void SiteRotation(double rx, double ry, double rz, double r[3][3])
{
    const double cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry);
    const double cz = std::cos(rz), sz = std::sin(rz);
    const double r1[3][3] = {{1, 0, 0}, {0, cx, sx}, {0, -sx, cx}};
    const double r2[3][3] = {{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}};
    const double r3[3][3] = {{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}};
    double r21[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r21[i][j] += r2[i][k] * r1[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = 0;
            for (int k = 0; k < 3; ++k) r[i][j] += r3[i][k] * r21[k][j];
        }
}

}  // namespace

tSevenParameterDirectionConverter::tSevenParameterDirectionConverter()
{
    // Null until ForwardParameters is called, so that ReverseParameters returns before then
    // without touching its outputs.
    for (double& v : p_) v = kNullDouble;
}

void tSevenParameterDirectionConverter::ForwardParameters(double tx, double ty, double tz, double rx, double ry,
                                                          double rz, double scale)
{
    const double v[7] = {tx, ty, tz, rx, ry, rz, scale};
    for (int i = 0; i < 7; ++i) p_[i] = v[i];
}

void tSevenParameterDirectionConverter::ReverseParameters(double& tx, double& ty, double& tz, double& rx, double& ry,
                                                          double& rz, double& scale) const
{
    for (double v : p_)
        if (IsNullDouble(v)) return;
    double r[3][3];
    SiteRotation(p_[3], p_[4], p_[5], r);
    // The inverse by cofactors over the determinant.
    double q[3][3];
    const double det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                       r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                       r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // q[i][j] is the cofactor of r[j][i]. Cyclic indices give it the right sign without a
            // separate factor: for i = 0, j = 1 it is r[2][1]·r[0][2] - r[2][2]·r[0][1].
            const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
            q[i][j] = (r[a][c] * r[b][d] - r[a][d] * r[b][c]) / det;
        }
    // In SiteRotation's product element [2][0] is sin ry, [2][1] is -sin rx·cos ry and [1][0] is
    // -sin rz·cos ry. ry therefore has to be found first, and its cosine must not be zero.
    const double ry2 = std::asin(q[2][0]);
    const double rx2 = std::asin(-q[2][1] / std::cos(ry2));
    const double rz2 = std::asin(-q[1][0] / std::cos(ry2));
    double r2[3][3];
    SiteRotation(rx2, ry2, rz2, r2);
    const double s = p_[6];
    double t[3];
    // x = R'·(y - T) / s gives T' = -R'·T / s: without rotation, tx = 10 and s = 2 become tx = -5
    // and scale 0.5.
    for (int i = 0; i < 3; ++i) t[i] = -(r2[i][0] * p_[0] + r2[i][1] * p_[1] + r2[i][2] * p_[2]) / s;
    tx = t[0], ty = t[1], tz = t[2];
    rx = rx2, ry = ry2, rz = rz2;
    scale = 1 / s;
}

tSiteTransformationParameters::tSiteTransformationParameters(tInputStream& in)
{
    std::uint8_t version = 0xFF;
    const std::int32_t start = in.Position();
    in.ReadByte(version);
    if (in.Position() - start < 1 || version != 0) {
        in.SetError(1);
        return;
    }
    double v[10];
    for (double& x : v) {
        x = 0;
        in.ReadDouble(x);
    }
    // A stream that ended early is no parameter set.
    if (in.Position() - start < 81) {
        in.SetError(1);
        return;
    }
    // The 81 bytes checked above are the version byte and ten doubles of 8. Members are assigned
    // only now, so a rejected stream leaves them at their defaults.
    origin_ = tNEE(v[0], v[1], v[2]);
    for (int i = 0; i < 3; ++i) {
        t_[i] = v[3 + i];
        r_[i] = v[6 + i];
    }
    scale_ = v[9];
}

void tSiteTransformationParameters::Write(tOutputStream& out) const
{
    out.WriteByte(0);
    out.WriteDouble(origin_.North());
    out.WriteDouble(origin_.East());
    out.WriteDouble(origin_.Elevation());
    for (double v : t_) out.WriteDouble(v);
    for (double v : r_) out.WriteDouble(v);
    out.WriteDouble(scale_);
}

bool tSiteTransformationParameters::operator==(const tSiteTransformationParameters& o) const
{
    // Exact comparison without a tolerance: values that differ in the last bit are unequal.
    return origin_.North() == o.origin_.North() && origin_.East() == o.origin_.East() &&
           origin_.Elevation() == o.origin_.Elevation() && t_[0] == o.t_[0] && t_[1] == o.t_[1] &&
           t_[2] == o.t_[2] && r_[0] == o.r_[0] && r_[1] == o.r_[1] && r_[2] == o.r_[2] && scale_ == o.scale_;
}
