// Seven-parameter sets: the opposite direction, the stream form and its refusals.
#include "engine/base/tStream.h"
#include "engine/geodesy/tSiteTransformationParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// y = T + s·R·x with R = R3(rz)·R2(ry)·R1(rx).
void SiteApply(const double p[7], const double x[3], double y[3])
{
    // The three rotations are applied one after another, about the first axis, then the second,
    // then the third. They do not commute, so a change of order would describe a different
    // transformation.
    const double cx = std::cos(p[3]), sx = std::sin(p[3]), cy = std::cos(p[4]), sy = std::sin(p[4]);
    const double cz = std::cos(p[5]), sz = std::sin(p[5]);
    const double a[3] = {x[0], cx * x[1] + sx * x[2], -sx * x[1] + cx * x[2]};
    const double b[3] = {cy * a[0] - sy * a[2], a[1], sy * a[0] + cy * a[2]};
    const double c[3] = {cz * b[0] + sz * b[1], -sz * b[0] + cz * b[1], b[2]};
    // The scale is a plain factor here, not parts per million.
    for (int i = 0; i < 3; ++i) y[i] = p[i] + p[6] * c[i];
}

std::vector<unsigned char> SiteBytes(const tSiteTransformationParameters& p)
{
    tBufferOutputStream out;
    p.Write(out);
    const std::uint32_t n = out.BufferSize();
    // The block is copied into the vector and then released with free, so the caller has nothing
    // to clean up.
    void* block = out.Buffer();
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(block), static_cast<unsigned char*>(block) + n);
    std::free(block);
    return bytes;
}

}  // namespace

TEST(SevenParameterDirection, ReverseUndoesForward)
{
    // One set with tiny rotations, one with large ones that a small-angle inverse could not undo,
    // and one pure translation. The middle angle -1.2 stays inside ±π/2, where the three angles of
    // a rotation are unique; the comparison of angles below relies on that.
    const double sets[][7] = {{582, 105, 414, -5e-6, -1.7e-6, 1.5e-5, 1.0000083},
                              {10, -20, 30, 0.4, -1.2, 1.5, 0.99},
                              {-87, -98, -121, 0, 0, 0, 1}};
    for (const auto& f : sets) {
        tSevenParameterDirectionConverter c;
        c.ForwardParameters(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
        double r[7];
        // The inverse is x = Rᵀ(y - T) / s, so the reverse translation is also rotated and scaled,
        // and the scale becomes 1 / s: 0.99 gives about 1.0101.
        c.ReverseParameters(r[0], r[1], r[2], r[3], r[4], r[5], r[6]);
        const double x[3] = {3900000, 400000, 5000000};
        double y[3], back[3];
        SiteApply(f, x, y);
        SiteApply(r, y, back);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], x[i], 1e-6);
        tSevenParameterDirectionConverter again;
        again.ForwardParameters(r[0], r[1], r[2], r[3], r[4], r[5], r[6]);
        double f2[7];
        again.ReverseParameters(f2[0], f2[1], f2[2], f2[3], f2[4], f2[5], f2[6]);
        // The tolerance is absolute for values up to 1 and relative above: 582 may differ by
        // 5.8e-7.
        for (int i = 0; i < 7; ++i) EXPECT_NEAR(f2[i], f[i], 1e-9 * std::max(1.0, std::fabs(f[i])));
        // Only without rotation and with a scale of 1 is the reverse translation simply the
        // negated one.
        if (f[3] == 0 && f[6] == 1) {
            EXPECT_NEAR(r[0], -f[0], 1e-12);
            EXPECT_NEAR(r[2], -f[2], 1e-12);
        }
    }
    tSevenParameterDirectionConverter nullScale;
    nullScale.ForwardParameters(1, 2, 3, 0, 0, 0, kNullDouble);
    // The nines are markers: with a null scale there is no inverse, and the outputs must be left
    // as they were.
    double o[7] = {9, 9, 9, 9, 9, 9, 9};
    nullScale.ReverseParameters(o[0], o[1], o[2], o[3], o[4], o[5], o[6]);
    for (double v : o) EXPECT_EQ(v, 9);
}

TEST(SiteTransformationParameters, StreamFormRoundTripAndRefusals)
{
    tSiteTransformationParameters p;
    p.SetOrigin(5000000.5, 400000.25, 12.5);
    p.TranslationX(1.5);
    p.RotationZ(-2e-6);
    p.ScaleFactor(1.000002);
    const std::vector<unsigned char> bytes = SiteBytes(p);
    // One version byte and ten doubles: three for the origin, three translations, three rotations
    // and the scale, 1 + 10 * 8 = 81.
    ASSERT_EQ(bytes.size(), 81u);
    EXPECT_EQ(bytes[0], 0);
    double north;
    // The doubles start at odd offsets, so they are copied out and not read through a cast
    // pointer.
    std::memcpy(&north, &bytes[1], 8);
    EXPECT_EQ(north, 5000000.5);
    double scale;
    // The scale is the last of the ten: 1 + 9 * 8 = 73.
    std::memcpy(&scale, &bytes[73], 8);
    EXPECT_EQ(scale, 1.000002);

    tBufferInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    const tSiteTransformationParameters back(in);
    // A constructor cannot return a status, so the state of the stream is where a refusal shows.
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(back, p);
    const tSiteTransformationParameters defaults;
    const std::vector<unsigned char> d = SiteBytes(defaults);
    tBufferInputStream din(d.data(), static_cast<std::uint32_t>(d.size()));
    EXPECT_EQ(tSiteTransformationParameters(din), defaults);
    EXPECT_NE(defaults, p);

    // A version byte of 1, a stream cut short, an empty stream: the stream is marked failed.
    std::vector<unsigned char> v1 = bytes;
    v1[0] = 1;
    // The cut at 40 bytes falls inside the fifth double, which occupies bytes 33 to 40.
    const std::vector<std::vector<unsigned char>> bad = {v1, std::vector<unsigned char>(bytes.begin(), bytes.begin() + 40), {}};
    for (const auto& b : bad) {
        tBufferInputStream s(b.data(), static_cast<std::uint32_t>(b.size()));
        tSiteTransformationParameters ignored(s);
        EXPECT_TRUE(s.Failed()) << b.size();
    }
}
