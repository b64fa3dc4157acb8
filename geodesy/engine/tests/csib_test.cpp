// Coordinate system information blocks: both byte orders, the version 1.0 layout, sizes, and
// blocks that are truncated or corrupted.
#include "geodesy/engine/tests/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace enginetest;

namespace {

// A block written field by field in either byte order.
struct CsibWriter {
    bool bigEndian = false;
    std::vector<std::uint8_t> b;

    void d(double v)
    {
        std::uint8_t t[8];
        std::memcpy(t, &v, 8);
        if (bigEndian)
            std::reverse(t, t + 8);
        b.insert(b.end(), t, t + 8);
    }
    void u8(std::uint8_t v) { b.push_back(v); }
    void text(const std::string& s)
    {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
    void wide(const std::u16string& s)
    {
        for (char16_t c : s) {
            const std::uint8_t lo = c & 0xFF, hi = c >> 8;
            if (bigEndian) {
                b.push_back(hi);
                b.push_back(lo);
            } else {
                b.push_back(lo);
                b.push_back(hi);
            }
        }
        b.push_back(0);
        b.push_back(0);
    }
};

constexpr double kBesselA = 6377397.155, kBesselB = 6356078.962818;

// A whole system: seven parameters, transverse Mercator, a constant geoid, both adjustments and
// a transformation pair, a working area and display codes.
std::vector<std::uint8_t> sampleCsib(bool bigEndian, double version = 1.1, bool withTail = true)
{
    CsibWriter w;
    w.bigEndian = bigEndian;
    for (char c : std::string("VRZ CSIB"))
        w.u8(static_cast<std::uint8_t>(c));
    w.d(version);
    w.text("ZG");
    w.text("zg-key");
    w.text("Zone 32");
    w.text("");
    w.text("");
    w.text("site-key");
    w.d(0);
    w.d(0);
    w.d(0);
    w.u8(0);  // grids inside the blocks
    w.u8(3);  // seven parameters
    w.text("DHDN");
    w.text("");
    w.text("DHDN to WGS 84");
    w.text("dt-key");
    w.text("Bessel 1841");
    w.text("ell-key");
    w.d(kBesselA);
    w.d(kBesselB);
    for (double v : {582.0, 105.0, 414.0, -5.0e-6, -1.7e-6, 1.49e-5, 1.0000083})
        w.d(v);
    w.u8(14);
    w.text("TM");
    w.text("tm-key");
    for (double v : {0.0, 9 * kDeg, -100.0, 500000.0, 0.9996})
        w.d(v);
    for (int i = 0; i < 10; ++i)
        w.u8(0);
    w.u8(3);  // constant separation
    w.text("geoid");
    w.text("");
    w.text("model");
    w.text("model-key");
    w.d(47.25);
    w.u8(1);  // horizontal adjustment: N0, E0 (with the false origin), tN, tE, rotation, scale
    w.text("HA");
    w.text("ha-key");
    for (double v : {5400000.0, 510000.0, 1.5, -2.5, 1e-5, 1.00001})
        w.d(v);
    w.u8(1);  // vertical adjustment
    w.text("VA");
    w.text("");
    for (double v : {5400000.0, 510000.0, 0.25, 1e-5, -2e-5})
        w.d(v);
    if (withTail) {
        w.u8(1);  // transformation pair
        w.text("TP");
        w.text("tp-key");
        for (int i = 0; i < 14; ++i)
            w.d(i % 7 == 6 ? 1.0 + 1e-6 * i : 0.5 * (i + 1) * (i % 7 < 3 ? 1 : 1e-6));
        for (double v : {0.8, 0.1, 0.9, 0.3})
            w.d(v);
        for (std::uint8_t c : {3, 4, 2, 1, 2, 1, 3})
            w.u8(c);
        const std::u16string wide[12] = {u"Zone group", u"Zone", u"", u"Datum \u00e4", u"", u"Ellipsoid",
                                         u"Projection", u"", u"", u"Horizontal", u"", u"Pair"};
        for (const auto& s : wide)
            w.wide(s);
    }
    return w.b;
}

class CsibTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { geo_shutdown(); }

    static int slotsInUse()
    {
        int n = 0;
        for (std::int16_t i = 0; i < GEO_SLOT_COUNT; ++i)
            n += geo_check_slot(i) == 0;
        return n;
    }
};

} // namespace

// The same system in little- and big-endian order reads to the same slot, and the slot writes back
// the little-endian block byte for byte.
TEST_F(CsibTest, BothByteOrdersReadToTheSameSystemAndWriteBackExactly)
{
    const auto little = sampleCsib(false), big = sampleCsib(true);
    const std::int16_t a = geo_read_csib(little.data(), little.size());
    const std::int16_t b = geo_read_csib(big.data(), big.size());
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(geo_slot_record(a)->byte_swapped, 0);
    EXPECT_EQ(geo_slot_record(b)->byte_swapped, 1);
    for (std::int16_t s : {a, b}) {
        EXPECT_DOUBLE_EQ(geo_get_version(s), 1.1);
        EXPECT_STREQ(geo_get_export_name(s, GEO_NAME_ZONE_GROUP), "ZG");
        EXPECT_STREQ(geo_get_key(s, GEO_NAME_ZONE), "");
        EXPECT_TRUE(geo_get_name(s, GEO_NAME_DATUM) == std::u16string(u"Datum \u00e4"));
        EXPECT_TRUE(geo_get_name(s, GEO_NAME_SITE) == std::u16string(u""));
        EXPECT_EQ(geo_get_datum_kind(s), 3);
        EXPECT_EQ(geo_get_projection_kind(s), 14);
        EXPECT_EQ(geo_get_geoid_kind(s), 3);
        const geo_slot* record = geo_slot_record(s);
        EXPECT_EQ(geo_get_datum_param_count(s), record->datum.param_count());
        EXPECT_EQ(geo_get_projection_param_count(s), record->projection.param_count());
        EXPECT_EQ(geo_get_geoid_param_count(s), record->geoid.param_count());
        EXPECT_GE(geo_get_datum_param_count(s), 7);
        EXPECT_GE(geo_get_geoid_param_count(s), 1);
        EXPECT_EQ(geo_get_semi_major(s), kBesselA);
        EXPECT_EQ(*static_cast<double*>(geo_get_datum_param_address(s, 6)), 1.0000083);
        EXPECT_EQ(*static_cast<double*>(geo_get_projection_param_address(s, 3)), 500000.0);
        EXPECT_EQ(*static_cast<double*>(geo_get_geoid_param_address(s, 0)), 47.25);
        EXPECT_EQ(geo_get_horizontal_parameter(s, 1), 5400000.0);
        EXPECT_EQ(geo_get_vertical_parameter(s, 5), -2e-5);
        EXPECT_EQ(geo_get_transformation_parameter(s, 14), 1.0 + 13e-6);
        double south, west, north, east;
        ASSERT_EQ(geo_get_area(s, &south, &west, &north, &east), 0);
        EXPECT_EQ(south, 0.8);
        EXPECT_EQ(east, 0.3);
        EXPECT_EQ(geo_get_display_code(s, 2), 4);
        EXPECT_EQ(geo_get_display_code(s, 7), 3);

        const std::uint16_t size = geo_csib_size(s, 0);
        EXPECT_EQ(size, little.size());
        std::vector<std::uint8_t> out(size);
        ASSERT_EQ(geo_write_csib(s, out.data(), 0), 0);
        EXPECT_EQ(out, little);
    }
    // The two slots convert alike.
    geo_position p = geo(50.1, 8.6, 120), la, lb;
    ASSERT_EQ(geo_wgs84_to_local(a, &p, &la), 0);
    p = geo(50.1, 8.6, 120);
    ASSERT_EQ(geo_wgs84_to_local(b, &p, &lb), 0);
    EXPECT_EQ(la.latitude, lb.latitude);
    EXPECT_EQ(la.orthometric_height, lb.orthometric_height);
}

TEST_F(CsibTest, VersionOneZeroEndsAfterTheVerticalAdjustment)
{
    // An earlier system in the slot with a working area must not leave it behind.
    auto later = sampleCsib(false);
    std::int16_t s = geo_read_csib(later.data(), later.size());
    ASSERT_GE(s, 0);
    ASSERT_EQ(geo_set_area(s, 0.1, 0.1, 0.2, 0.2), 0);
    geo_close_system(s);

    auto v10 = sampleCsib(false, 1.0, true);  // a transformation section follows, unread
    s = geo_read_csib(v10.data(), v10.size());
    ASSERT_GE(s, 0);
    EXPECT_EQ(geo_get_version(s), 1.0);
    EXPECT_EQ(geo_get_transformation_present(s), 0);
    EXPECT_EQ(geo_get_horizontal_present(s), 1);
    std::int16_t limited = 9;
    ASSERT_EQ(geo_get_area_limited(s, &limited), 0);
    EXPECT_EQ(limited, 0);
    const int defaults[7] = {1, 1, 1, 1, 1, 1, 2};
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(geo_get_display_code(s, i), defaults[i - 1]);
    // Version 1.0 adjustment origins carry no false origin: they are kept as stored, and writing
    // (always 1.1) adds the false origin back.
    EXPECT_EQ(geo_get_horizontal_parameter(s, 1), 5400000.0 - 100.0);
}

// Every prefix of a valid block is refused without reading past it, and leaves no slot behind.
TEST_F(CsibTest, TruncatedBlocksAreRefused)
{
    for (bool big : {false, true}) {
        const auto block = sampleCsib(big);
        for (std::size_t n = 0; n < block.size(); ++n) {
            std::vector<std::uint8_t> cut(block.begin(), block.begin() + n);  // exact allocation for ASan
            const std::int16_t r = geo_read_csib(cut.data(), cut.size());
            ASSERT_LT(r, 0) << "prefix " << n;
            ASSERT_EQ(slotsInUse(), 0) << "prefix " << n;
        }
    }
    // A text without its terminator at the very end of the block.
    std::vector<std::uint8_t> unterminated = {'V', 'R', 'Z', ' ', 'C', 'S', 'I', 'B'};
    unterminated.resize(16);
    const double v = 1.1;
    std::memcpy(unterminated.data() + 8, &v, 8);
    unterminated.push_back('Z');
    EXPECT_EQ(geo_read_csib(unterminated.data(), unterminated.size()), GEO_ERR_BLOCK);
}

TEST_F(CsibTest, CorruptedBlocksAreRefusedOrReadSafely)
{
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        std::int16_t expected;
    };
    const auto block = sampleCsib(false);
    const Case cases[] = {
        {"signature", 0, 'X', GEO_ERR_BLOCK},
        {"version", 15, 0x7F, GEO_ERR_VERSION},
    };
    for (const Case& c : cases) {
        auto bad = block;
        bad[c.offset] = c.value;
        EXPECT_EQ(geo_read_csib(bad.data(), bad.size()), c.expected) << c.what;
    }
    // Unknown kinds, found by their position after the texts.
    const std::size_t datumKind = 8 + 8 + 3 + 7 + 8 + 1 + 1 + 9 + 24 + 1;
    auto bad = block;
    ASSERT_EQ(bad[datumKind], 3);
    bad[datumKind] = 7;
    EXPECT_EQ(geo_read_csib(bad.data(), bad.size()), GEO_ERR_DATUM_KIND);

    // Random damage: whatever the reader answers, it stays inside the block and never leaves a
    // half-read slot.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        auto damaged = block;
        const int hits = 1 + random() % 4;
        for (int i = 0; i < hits; ++i)
            damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
        damaged.resize(damaged.size() - random() % 8);
        const std::int16_t r = geo_read_csib(damaged.data(), damaged.size());
        if (r >= 0) {
            const std::uint16_t size = geo_csib_size(r, 0);
            if (size) {
                std::vector<std::uint8_t> out(size);
                geo_write_csib(r, out.data(), 0);
            }
            geo_close_system(r);
        }
        ASSERT_EQ(slotsInUse(), 0);
    }
}

// Sizes: what geo_csib_size answers is what geo_write_csib writes, for systems with and without
// projection and geoid, and names beyond the block limits are cut so that they read back.
TEST_F(CsibTest, SizeMatchesWrittenBytesAndLongNamesAreCut)
{
    const std::int16_t s = geo_open_system(1, kWgsA, kWgsB);
    ASSERT_GE(s, 0);
    const std::string longName(300, 'x');
    std::u16string longWide(100, u'w');
    longWide[61] = 0xD83D;  // a surrogate pair across the limit is not split
    longWide[62] = 0xDE00;
    ASSERT_EQ(geo_set_export_name(s, GEO_NAME_ZONE, longName.c_str()), 0);
    ASSERT_EQ(geo_set_name(s, GEO_NAME_SITE, longWide.c_str()), 0);
    for (int step = 0; step < 2; ++step) {
        const std::uint16_t size = geo_csib_size(s, 1);
        ASSERT_GT(size, 0);
        std::vector<std::uint8_t> out(size + 16, 0xEE);
        ASSERT_EQ(geo_write_csib(s, out.data(), 1), 0);
        EXPECT_EQ(out[size], 0xEE) << "the writer stays inside the size";
        const std::int16_t copy = geo_read_csib(out.data(), size);
        ASSERT_GE(copy, 0);
        EXPECT_EQ(std::string(geo_get_export_name(copy, GEO_NAME_ZONE)), longName.substr(0, 126));
        EXPECT_EQ(std::u16string(geo_get_name(copy, GEO_NAME_SITE)).size(), 61u);
        EXPECT_EQ(geo_get_projection_kind(copy), step == 0 ? 0 : 14);
        geo_close_system(copy);
        Bytes head = projectionHead(0, 0, 0, 0, 1);
        ASSERT_EQ(geo_set_projection_kind(s, 14, head.data(), head.size()), 0);
    }
    // A projection kind byte 0 is followed directly by the geoid kind byte.
    ASSERT_EQ(geo_set_projection_kind(s, 0, nullptr, 0), 0);
    std::vector<std::uint8_t> out(geo_csib_size(s, 1));
    ASSERT_EQ(geo_write_csib(s, out.data(), 1), 0);
    EXPECT_EQ(geo_csib_size(5, 1), 0);
    EXPECT_EQ(geo_write_csib(4, out.data(), 1), GEO_ERR_NOT_IN_USE);
}
