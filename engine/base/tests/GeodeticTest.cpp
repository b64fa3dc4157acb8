/*
 * Checks GeodeticFollowAzimuth, which carries a start position along an azimuth and a distance to
 * an end position, against reference values and in its failures. The fixture writes a WGS-84
 * definition with the geodesy engine, loads it into a transformer component and installs a
 * geometry attached to it as the project's geometry, which the function then uses. That geometry
 * is global state, so TearDown clears it, and one test swaps in a failing one and then none to
 * reach the error code.
 */
#include "engine/base/GeodeticFollowAzimuth.h"

#include "geodesy/geodetic/GeodeticLib.h"
#include "geodesy/engine/geo_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kDeg = M_PI / 180.0;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 1 / 298.257223563;

// The geodetic component's geometry object on a WGS-84 system.
class FollowAzimuthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CorvaneGeodeticRegisterClasses(), S_OK);
        // The engine takes both semi-axes, so the minor one is derived: 6378137 * (1 -
        // 1/298.257223563) is about 6356752.314 m.
        const std::int16_t slot = geo_open_system(1, kWgs84A, kWgs84A * (1 - kWgs84F));
        ASSERT_GE(slot, 0);
        std::vector<std::uint8_t> block(geo_csib_size(slot, 1));
        // The block was sized by asking the engine first, and the slot has to stay open until the
        // block is written.
        ASSERT_EQ(geo_write_csib(slot, block.data(), 1), 0);
        geo_close_system(slot);
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(block.size()));
        void* data = nullptr;
        ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
        std::memcpy(data, block.data(), block.size());
        SafeArrayUnaccessData(array);
        _variant_t csib;
        csib.vt = VT_ARRAY | VT_UI1;
        // The variant owns the array from here and frees it when SetUp ends.
        csib.parray = array;

        ASSERT_EQ(transformer_.CreateInstance(CoreGeodeticLib::kTransformerProgId), S_OK);
        _variant_t message;
        // Starts at -1, so the check for 0 proves that the call has set it.
        LONG status = -1;
        ASSERT_EQ(transformer_->LoadCoordinateSystem(csib, &message, &status), S_OK);
        ASSERT_EQ(status, 0);
        CComPtr<CoreGeodeticLib::ICoordinateGeometry> geometry;
        ASSERT_EQ(geometry.CreateInstance(CoreGeodeticLib::kGeometryProgId), S_OK);
        ASSERT_EQ(geometry->AttachTransformer(transformer_.GetInterfacePtr()), S_OK);
        SetProjectCoordinateGeometry(std::make_shared<tComponentCoordinateGeometry>(geometry.GetInterfacePtr()));
    }
    void TearDown() override { SetProjectCoordinateGeometry(nullptr); }

    CComPtr<CoreGeodeticLib::ICoordinateTransformer> transformer_;
};

// A coordinate geometry object that cannot be reached.
class BrokenGeometry : public tGeodeticDirectGeometry {
public:
    // Throws as a lost component would, while the working height stays readable, so the test can
    // see what it was left at.
    int Direct(double, double, double, double, double&, double&, double&) override { throw std::runtime_error("gone"); }
    double WorkingHeight() const override { return height; }
    void SetWorkingHeight(double h) override { height = h; }
    double height = 7.0;
};

}  // namespace

TEST_F(FollowAzimuthTest, PositionsAgreeWithGeodSolve)
{
    // Expected ends from GeodSolve -p 12 (WGS-84; the last on an ellipsoid 100 m larger).
    struct Case { double lat, lon, height, az, dist, zenith; int space; double lat2, lon2, height2; };
    // Space 1 is a slope distance: 100 m at a zenith of 60 degrees is 86.6 m across and 50 m up,
    // so height 20 becomes 70. Space 2 leaves the height at 3 whatever the zenith. Space 3 is a
    // ground distance, which is laid off at the start height of 100 m.
    const Case cases[] = {
        {-33.8, 151.2, 20, 45, 100, 90 * kDeg, 1, -33.799362497994451, 151.200763602495442, 20},
        {-33.8, 151.2, 20, 45, 100, 60 * kDeg, 1, -33.799447907346249, 151.200661299816318, 70},
        {52.1, 5.2, 3, 200, 15000, 80 * kDeg, 2, 51.973296734331264, 5.125343669270507, 3},
        {10, 20, 100, 30, 1000, kNullDouble, 3, 10.007829542217696, 20.004560443575372, 100},
    };
    for (const auto& c : cases) {
        tLLH end;
        const tCogoError e = GeodeticFollowAzimuth(tLLH(c.lat * kDeg, c.lon * kDeg, c.height), tWorldDistance(c.dist, c.space),
                                                   tWorldAzimuth(c.az * kDeg), tWorldAzimuth(c.zenith), end);
        ASSERT_EQ(e.ErrorCode(), 0) << c.lat;
        // 1e-11 degrees is about a thousandth of a millimetre on the ground.
        EXPECT_NEAR(end.Latitude() / kDeg, c.lat2, 1e-11) << c.lat;
        EXPECT_NEAR(end.Longitude() / kDeg, c.lon2, 1e-11) << c.lat;
        EXPECT_NEAR(end.Height(), c.height2, 1e-9) << c.lat;
    }
    // The ground distance put the working height back.
    EXPECT_EQ(ProjectCoordinateGeometry()->WorkingHeight(), 0.0);
}

TEST_F(FollowAzimuthTest, MissingComponentsAndFailures)
{
    // Easily recognised values: a refusal for missing components must leave the result alone,
    // whereas a failing geometry resets it to a default tLLH.
    const tLLH untouched(1, 2, 3);
    struct Case { tLLH start; int space; int code; };
    // A missing latitude or longitude gives 20. A missing height gives 4 in spaces 3 and 5, while
    // the slope distance further down does without it.
    const Case cases[] = {
        {tLLH(kNullDouble, 0.1, 5), 1, 20},
        {tLLH(0.1, kNullDouble, 5), 2, 20},
        {tLLH(0.1, 0.2, kNullDouble), 3, 4},
        {tLLH(0.1, 0.2, kNullDouble), 5, 4},
    };
    for (const auto& c : cases) {
        tLLH end = untouched;
        EXPECT_EQ(GeodeticFollowAzimuth(c.start, tWorldDistance(10, c.space), tWorldAzimuth(0.3), tWorldAzimuth(), end).ErrorCode(), c.code);
        EXPECT_EQ(end, untouched);
    }
    // A slope distance without height keeps the null height; without a zenith the height is null.
    tLLH end;
    EXPECT_EQ(GeodeticFollowAzimuth(tLLH(0.1, 0.2, kNullDouble), tWorldDistance(10, 1), tWorldAzimuth(0.3), tWorldAzimuth(1.0), end).ErrorCode(), 0);
    EXPECT_TRUE(IsNullDouble(end.Height()));
    EXPECT_EQ(GeodeticFollowAzimuth(tLLH(0.1, 0.2, 5), tWorldDistance(10, 1), tWorldAzimuth(0.3), tWorldAzimuth(), end).ErrorCode(), 0);
    EXPECT_TRUE(IsNullDouble(end.Height()));

    // Kept under its own type as well, so that its height can be read after the call.
    auto broken = std::make_shared<BrokenGeometry>();
    SetProjectCoordinateGeometry(broken);
    end = untouched;
    EXPECT_EQ(GeodeticFollowAzimuth(tLLH(0.1, 0.2, 5), tWorldDistance(10, 3), tWorldAzimuth(0.3), tWorldAzimuth(), end).ErrorCode(), 2);
    EXPECT_EQ(end, tLLH());
    // The working height must read 7.0 after the call even though Direct threw.
    EXPECT_EQ(broken->height, 7.0);

    // Having no geometry at all gives the same code and the same reset result as one that throws.
    SetProjectCoordinateGeometry(nullptr);
    end = untouched;
    const tCogoError none = GeodeticFollowAzimuth(tLLH(0.1, 0.2, 5), tWorldDistance(10, 2), tWorldAzimuth(0.3), tWorldAzimuth(), end);
    EXPECT_EQ(none.ErrorCode(), 2);
    EXPECT_EQ(end, tLLH());
    EXPECT_STREQ(none.Message(), "Pembril: Cannot obtain coordinates on the local datum");
    EXPECT_STREQ(tCogoError(0).Message(), "");
}
