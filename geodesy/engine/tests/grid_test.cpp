// Grid slots: header checks, byte order, cache and interpolation, blocks that carry grids.
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/tests/EngineTestUtil.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace enginetest;
using gridfile::GridFileHeader;

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetEngine();
        slot_ = geo_open_system(0, kWgsA, kWgsB);
    }
    void TearDown() override { geo_shutdown(); }

    // Opens a grid carried in a block (name, header, values).
    std::int16_t openInBlock(const std::vector<std::uint8_t>& file, const std::string& name = "g.ggf")
    {
        geo_slot_record(slot_)->grids_by_reference = 0;
        Bytes b;
        b.text(name).raw(file);
        geo_block block;
        block.data = b.data();
        block.size = b.size();
        return geo_open_grid_file(slot_, &block);
    }
    std::int16_t openByName(const std::string& name)
    {
        geo_slot_record(slot_)->grids_by_reference = 1;
        Bytes b;
        b.text(name);
        geo_block block;
        block.data = b.data();
        block.size = b.size();
        return geo_open_grid_file(slot_, &block);
    }
    double value(std::int16_t grid, double latDeg, double lonDeg, std::int16_t* status = nullptr)
    {
        const double pos[2] = {latDeg * kDeg, lonDeg * kDeg};
        double v = -999;
        const std::int16_t r = geo_grid_value(grid, pos, &v);
        if (status)
            *status = r;
        else
            EXPECT_EQ(r, 0) << latDeg << " " << lonDeg;
        return v;
    }

    std::int16_t slot_ = -1;
};

double smooth(double lat, double lon) { return 3 + 0.5 * lat - 0.25 * lon + 0.01 * lat * lon + 0.002 * lat * lat; }

std::vector<double> sample(const GridFileHeader& h, double (*f)(double, double))
{
    std::vector<double> v;
    for (int r = 0; r < h.rowCount; ++r)
        for (int c = 0; c < h.columnCount; ++c)
            v.push_back(f(h.minLat + r * h.latInterval, h.minLon + c * h.lonInterval));
    return v;
}

// Independent bilinear interpolation of node values.
double bilinearReference(const GridFileHeader& h, const std::vector<double>& v, double lat, double lon)
{
    const double y = (lat - h.minLat) / h.latInterval, x = (lon - h.minLon) / h.lonInterval;
    const int r = std::min(static_cast<int>(y), h.rowCount - 2), c = std::min(static_cast<int>(x), h.columnCount - 2);
    const double fy = y - r, fx = x - c;
    auto at = [&](int rr, int cc) { return v[rr * h.columnCount + cc]; };
    return (1 - fy) * ((1 - fx) * at(r, c) + fx * at(r, c + 1)) + fy * ((1 - fx) * at(r + 1, c) + fx * at(r + 1, c + 1));
}

// The file bytes of a grid in the other byte order: header numbers and values reversed.
std::vector<std::uint8_t> byteReversed(std::vector<std::uint8_t> f, int valueSize)
{
    auto rev = [&](std::size_t o, int n) { std::reverse(f.begin() + o, f.begin() + o + n); };
    rev(0, 2);
    for (int i = 0; i < 6; ++i)
        rev(48 + 8 * i, 8);
    rev(96, 4);
    rev(100, 4);
    for (int i = 0; i < 4; ++i)
        rev(104 + 8 * i, 8);
    rev(136, 2);
    for (std::size_t o = 146; o + valueSize <= f.size(); o += valueSize)
        rev(o, valueSize);
    return f;
}

} // namespace

// Headers that describe no usable grid are refused before anything is allocated from them.
TEST_F(GridTest, BadHeadersAreRefused)
{
    const GridFileHeader good = gridHeader(40, 41, 5, 6, 0.25, 0.25);
    const auto values = sample(good, smooth);
    struct Case {
        const char* what;
        void (*change)(GridFileHeader&);
        std::int16_t expected;
    };
    const Case cases[] = {
        {"zero latitude spacing", [](GridFileHeader& h) { h.latInterval = 0; }, GEO_GRID_ERR_HEADER},
        {"negative longitude spacing", [](GridFileHeader& h) { h.lonInterval = -0.25; }, GEO_GRID_ERR_HEADER},
        {"one row", [](GridFileHeader& h) { h.rowCount = 1; }, GEO_GRID_ERR_HEADER},
        {"one column", [](GridFileHeader& h) { h.columnCount = 1; }, GEO_GRID_ERR_HEADER},
        {"limits and counts disagree", [](GridFileHeader& h) { h.rowCount = 9; }, GEO_GRID_ERR_HEADER},
        {"reversed limits", [](GridFileHeader& h) { std::swap(h.minLat, h.maxLat); }, GEO_GRID_ERR_HEADER},
        {"not a number", [](GridFileHeader& h) { h.maxLon = std::nan(""); }, GEO_GRID_ERR_HEADER},
        {"scaled by zero", [](GridFileHeader& h) { h.flags |= 0x02, h.scaleDivisor = 0; }, GEO_GRID_ERR_HEADER},
        {"no value type", [](GridFileHeader& h) { h.valueType = 0x40; }, GEO_GRID_ERR_VALUE_TYPE},
        // 9999 x 60000 nodes of 8 bytes: far beyond the block; nothing of that size is allocated.
        {"huge counts", [](GridFileHeader& h) { h.rowCount = 9999, h.columnCount = 60000, h.latInterval = 1 / 9998.0,
                                                h.lonInterval = 1 / 59999.0, h.valueType = 0x10; }, GEO_ERR_BLOCK},
    };
    for (const Case& c : cases) {
        GridFileHeader h = good;
        c.change(h);
        std::vector<std::uint8_t> f(gridfile::kHeaderSize);
        gridfile::encodeHeader(h, f.data());
        for (double v : values) {
            std::uint8_t b[4];
            gridfile::encodeValue(v, gridfile::kTypeFloat, b);
            f.insert(f.end(), b, b + 4);
        }
        EXPECT_EQ(openInBlock(f), c.expected) << c.what;
    }
    auto f = gridFileBytes(good, values);
    f[5] = 'X';
    EXPECT_EQ(openInBlock(f), GEO_GRID_ERR_SIGNATURE);
    // Truncated values, in a block and on disk.
    f = gridFileBytes(good, values);
    f.resize(f.size() - 1);
    EXPECT_EQ(openInBlock(f), GEO_ERR_BLOCK);
    suite_testing::TempDir dir;
    dir.write("short.ggf", std::string(f.begin(), f.end()));
    dir.write("tiny.ggf", "VRZ");
    const char* dirs[] = {dir.path().c_str()};
    geo_set_data_directories(dirs, 1);
    EXPECT_EQ(openByName("short.ggf"), GEO_GRID_ERR_TRUNCATED);
    EXPECT_EQ(openByName("tiny.ggf"), GEO_GRID_ERR_TRUNCATED);
    EXPECT_EQ(openByName("absent.ggf"), GEO_GRID_ERR_NOT_FOUND);
    // None of the refusals kept a grid slot.
    const auto ok = gridFileBytes(good, values);
    for (int i = 0; i < GEO_GRID_SLOT_COUNT; ++i)
        ASSERT_EQ(openInBlock(ok), i);
    EXPECT_EQ(openInBlock(ok), GEO_GRID_ERR_FULL);
    EXPECT_EQ(geo_close_grid_file(20), GEO_GRID_ERR_BAD_INDEX);
    EXPECT_EQ(geo_close_grid_file(3), 0);
    EXPECT_EQ(geo_close_grid_file(3), GEO_GRID_ERR_NOT_OPEN);
}

// Bilinear values over a grid larger than the cache, at random positions in random order, on disk
// and in a block, in both byte orders, against an independent interpolation.
TEST_F(GridTest, BilinearValuesAcrossCacheReloads)
{
    GridFileHeader h = gridHeader(-10, 20, 100, 150, 0.25, 0.5);
    h.valueType = gridfile::kTypeDouble;
    const auto values = sample(h, [](double lat, double lon) { return std::sin(lat / 3) * 7 + std::cos(lon / 5) * 3; });
    const auto little = gridFileBytes(h, values);
    const auto big = byteReversed(little, 8);
    suite_testing::TempDir dir;
    dir.write("little.ggf", std::string(little.begin(), little.end()));
    dir.write("big.ggf", std::string(big.begin(), big.end()));
    const char* dirs[] = {dir.path().c_str()};
    geo_set_data_directories(dirs, 1);
    const std::int16_t grids[] = {openByName("little.ggf"), openByName("big.ggf")};
    for (std::int16_t g : grids)
        ASSERT_GE(g, 0);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(-10, 20), lon(100, 150);
    for (int i = 0; i < 2000; ++i) {
        const double la = lat(random), lo = lon(random);
        const double expected = bilinearReference(h, values, la, lo);
        for (std::int16_t g : grids)
            ASSERT_NEAR(value(g, la, lo), expected, 1e-9) << la << " " << lo;
    }
    // Corners and edges.
    EXPECT_NEAR(value(grids[0], 20, 150), values.back(), 1e-12);
    EXPECT_NEAR(value(grids[1], -10, 100), values.front(), 1e-12);
    std::int16_t status = 0;
    value(grids[0], 20.01, 120, &status);
    EXPECT_EQ(status, GEO_GRID_ERR_OUTSIDE);

    // A small grid carried in a block, in the other byte order.
    GridFileHeader s = gridHeader(40, 42, 5, 8, 0.5, 0.5);
    s.valueType = gridfile::kTypeInt16;
    s.flags = 0x02;
    s.scaleDivisor = 100;
    const auto sv = sample(s, smooth);
    std::vector<double> stored;
    for (double v : sv)
        stored.push_back(std::round(v * 100));
    const std::int16_t inBlock = openInBlock(byteReversed(gridFileBytes(s, stored), 2));
    ASSERT_GE(inBlock, 0);
    for (double la : {40.0, 40.3, 41.77, 42.0})
        for (double lo : {5.0, 6.1, 7.99})
            EXPECT_NEAR(value(inBlock, la, lo), bilinearReference(s, stored, la, lo) / 100, 1e-12);
}

// The quadratic method reproduces a quadratic surface exactly away from the edges; the spline
// comes close; a window of 2 is always bilinear.
TEST_F(GridTest, HigherOrderMethods)
{
    auto f = [](double lat, double lon) { return 2 + 0.3 * lat - 0.2 * lon + 0.05 * lat * lat + 0.02 * lon * lon; };
    GridFileHeader h = gridHeader(0, 10, 0, 10, 0.5, 0.5, 0x08, 3);
    h.valueType = gridfile::kTypeDouble;
    const auto values = sample(h, +f);
    const std::int16_t quadratic = openInBlock(gridFileBytes(h, values));
    h.interpolationMethod = 0x04;
    h.interpolationPoints = 4;
    const std::int16_t spline = openInBlock(gridFileBytes(h, values));
    h.interpolationPoints = 2;
    const std::int16_t windowTwo = openInBlock(gridFileBytes(h, values));
    ASSERT_GE(quadratic, 0);
    ASSERT_GE(spline, 0);
    ASSERT_GE(windowTwo, 0);
    for (double la : {3.1, 4.77, 5.25, 6.9})
        for (double lo : {2.2, 4.6, 7.3}) {
            EXPECT_NEAR(value(quadratic, la, lo), f(la, lo), 1e-10) << la << " " << lo;
            EXPECT_NEAR(value(spline, la, lo), f(la, lo), 2e-3) << la << " " << lo;
            EXPECT_NEAR(value(windowTwo, la, lo), bilinearReference(h, values, la, lo), 1e-12);
        }
}

TEST_F(GridTest, NullValuesPolesAndLongitudes)
{
    // A spline grid that meets a null value interpolates bilinearly from then on; a bilinear
    // result at a null corner is the null value with -109.
    GridFileHeader h = gridHeader(0, 10, 0, 10, 1, 1, 0x04, 4);
    h.flags = 0x04;
    h.missingValue = -88.0;
    auto values = sample(h, smooth);
    values[5 * h.columnCount + 5] = -88.0;
    const std::int16_t g = openInBlock(gridFileBytes(h, values));
    ASSERT_GE(g, 0);
    std::int16_t status = 0;
    EXPECT_EQ(value(g, 5.5, 5.5, &status), -88.0);
    EXPECT_EQ(status, GEO_GRID_ERR_OUTSIDE);
    EXPECT_NEAR(value(g, 2.5, 7.5), bilinearReference(h, values, 2.5, 7.5), 1e-6) << "bilinear from now on";

    // Pole values hold beyond 89.9999 degrees.
    GridFileHeader p = gridHeader(80, 90, 0, 360, 1, 10);
    p.flags = 0x08;
    p.northPoleValue = 12.5;
    const std::int16_t pole = openInBlock(gridFileBytes(p, sample(p, smooth)));
    ASSERT_GE(pole, 0);
    EXPECT_EQ(value(pole, 89.99995, 33), 12.5);
    // Longitudes: -170 on a grid from 180 to 360 is 190; positive west flips the sign.
    GridFileHeader w = gridHeader(-5, 5, 180, 360, 1, 2);
    const auto wv = sample(w, smooth);
    const std::int16_t west = openInBlock(gridFileBytes(w, wv));
    EXPECT_NEAR(value(west, 1.5, -170), bilinearReference(w, wv, 1.5, 190), 1e-5);
    GridFileHeader pw = gridHeader(-5, 5, -20, 0, 1, 2);
    pw.valueOrder = 0x08 | 0x01;
    const auto pv = sample(pw, smooth);
    const std::int16_t positiveWest = openInBlock(gridFileBytes(pw, pv));
    EXPECT_NEAR(value(positiveWest, 1.5, 10), bilinearReference(pw, pv, 1.5, -10), 1e-5);
    // A position a hair outside the east edge is taken onto it.
    const double pos[2] = {1.5 * kDeg, 360 * kDeg + 1e-17};
    double v;
    EXPECT_EQ(geo_grid_value(west, pos, &v), 0);
}

// A grid read from disk and written into a block copies exactly its header and values, even when
// the file carries a value-range trailer; the block reads back to the same values.
TEST_F(GridTest, GridsWrittenIntoBlocks)
{
    GridFileHeader h = gridHeader(45, 46, 6, 7, 0.25, 0.25);
    h.hasValueRange = 1;
    const auto values = sample(h, smooth);
    suite_testing::TempDir dir;
    ASSERT_EQ(gridfile::writeGridFile(dir.file("lat.dgf"), h, values), "");
    ASSERT_EQ(gridfile::writeGridFile(dir.file("lon.dgf"), h, values), "");
    const char* dirs[] = {dir.path().c_str()};
    geo_set_data_directories(dirs, 1);
    Bytes names;
    names.text("lat.dgf").text("lon.dgf");
    geo_slot_record(slot_)->grids_by_reference = 1;
    ASSERT_EQ(geo_set_datum_kind(slot_, 4, names.data(), names.size()), 0);
    const std::uint16_t size = geo_csib_size(slot_, 0);
    ASSERT_GT(size, 0);
    std::vector<std::uint8_t> block(size + 64, 0xEE);
    ASSERT_EQ(geo_write_csib(slot_, block.data(), 0), 0);
    EXPECT_EQ(block[size], 0xEE);
    geo_set_data_directories(nullptr, 0);
    const std::int16_t copy = geo_read_csib(block.data(), size);
    ASSERT_GE(copy, 0);
    geo_position local = geo(45.6, 6.3, 0), w1;
    ASSERT_EQ(geo_local_to_wgs84(copy, &local, &w1), 0);
    const double shift = bilinearReference(h, values, 45.6, 6.3) * 4.84813681109536e-6;
    EXPECT_NEAR(w1.latitude - local.latitude, shift, 1e-11);
    EXPECT_NEAR(w1.longitude - local.longitude, -shift, 1e-11);
    EXPECT_EQ(w1.height, 0);
    EXPECT_EQ(w1.height_valid, 1);
    // A grid too large for a block is refused rather than cut.
    GridFileHeader big = gridHeader(0, 100, 0, 100, 0.5, 0.5);
    ASSERT_EQ(gridfile::writeGridFile(dir.file("big.ggf"), big, sample(big, smooth)), "");
    geo_set_data_directories(dirs, 1);
    Bytes bigName;
    bigName.text("big.ggf");
    ASSERT_EQ(geo_set_geoid_kind(slot_, 1, bigName.data(), bigName.size()), 0);
    EXPECT_EQ(geo_csib_size(slot_, 0), 0);
    EXPECT_GT(geo_csib_size(slot_, 1), 0);
}
