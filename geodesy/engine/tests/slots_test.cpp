// Slots, their lifecycle and kind changes, data directories, the support layer and the accessors.
#include <string>
#include "geodesy/engine/tests/EngineTestUtil.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

class SlotTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { geo_shutdown(); }
};

} // namespace

TEST(SupportLayer, BlockValuesAndTexts)
{
    std::uint8_t b[16] = {};
    geo_write_double(b, 1.1);
    EXPECT_EQ(geo_read_double(b, 0), 1.1);
    EXPECT_NE(geo_read_double(b, 1), 1.1);
    std::uint8_t r[8];
    for (int i = 0; i < 8; ++i)
        r[i] = b[7 - i];
    EXPECT_EQ(geo_read_double(r, 1), 1.1);

    std::uint8_t t[8];
    std::memset(t, 0xAA, sizeof t);
    EXPECT_EQ(geo_write_text(t, nullptr), 1);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(geo_write_text(t, "abc"), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(t)), "abc");
    EXPECT_EQ(geo_write_wide_text(t, nullptr), 2);
    EXPECT_EQ(t[0] | t[1], 0);

    const std::uint8_t units[] = {0x41, 0x00, 0x42, 0x00, 0, 0};
    char16_t out[3];
    geo_copy_wide_text(out, units, 1);
    EXPECT_EQ(out[0], 0x4100);
    EXPECT_EQ(out[1], 0x4200);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(geo_wide_text_bytes(u"AB"), 4);
    // Up to 126 bytes the count is exact; a longer text stays at that bound.
    const std::u16string wide63(63, u'x'), wide70(70, u'x');
    EXPECT_EQ(geo_wide_text_bytes(wide63.c_str()), 126);
    EXPECT_EQ(geo_wide_text_bytes(wide70.c_str()), 126);
}

TEST_F(SlotTest, LifecycleAndSlotChecks)
{
    for (int i = 0; i < GEO_SLOT_COUNT; ++i)
        EXPECT_EQ(geo_open_system(1, kWgsA, kWgsB), i);
    EXPECT_EQ(geo_open_system(1, kWgsA, kWgsB), GEO_ERR_SLOTS_FULL);
    EXPECT_EQ(geo_close_system(2), 0);
    EXPECT_EQ(geo_close_system(2), GEO_ERR_NOT_IN_USE);
    EXPECT_EQ(geo_close_system(5), GEO_ERR_BAD_SLOT);
    EXPECT_EQ(geo_close_system(-1), GEO_ERR_BAD_SLOT);
    EXPECT_EQ(geo_open_system(0, kWgsA, kWgsB), 2) << "the lowest free slot";

    const std::int16_t s = 2;
    EXPECT_NEAR(geo_slot_record(s)->flattening, kWgsF, 1e-15);
    EXPECT_EQ(geo_get_projection_state(s), 1);
    EXPECT_EQ(geo_get_projection_state(7), 0);
    geo_position p = geo(10, 10);
    grid_position g;
    EXPECT_EQ(geo_to_grid(s, &p, &g), GEO_ERR_NO_PROJECTION);
    EXPECT_EQ(geo_to_grid(9, &p, &g), GEO_ERR_BAD_SLOT);
    EXPECT_EQ(geo_get_projection_kind(s), 0);
}

TEST_F(SlotTest, DataDirectoriesEndInASeparator)
{
    const char* dirs[] = {"/data/grids", "/data/other/", "", "C:\\grids\\"};
    ASSERT_EQ(geo_set_data_directories(dirs, 4), 0);
    char** list = nullptr;
    std::int16_t count = 0;
    geo_get_data_directories(&list, &count);
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(list[0], "/data/grids/");
    EXPECT_STREQ(list[1], "/data/other/");
    EXPECT_STREQ(list[2], "/");
    EXPECT_STREQ(list[3], "C:\\grids\\");
    geo_shutdown();
    geo_get_data_directories(&list, &count);
    EXPECT_EQ(count, 0);
}

// A failed open in a description frees everything and leaves the slot free.
TEST_F(SlotTest, DescriptionOpensAndFailsCleanly)
{
    geo_system_description d;
    d.zone.export_name = const_cast<char*>("Zone A");
    d.zone.name = const_cast<char16_t*>(u"Zone A");
    d.semi_major = kWgsA;
    d.semi_minor = kWgsB;
    d.area_west = -0.1;
    Bytes tm = projectionHead(0, 0.15, 0, 500000, 0.9996);
    d.projection_kind = 14;
    d.projection_params = tm.data();
    d.projection_params_length = tm.size();
    Bytes sep;
    sep.d(30);
    d.geoid_kind = 3;
    d.geoid_params = sep.data();
    d.geoid_params_length = sep.size();
    d.display_codes[2] = 4;

    const std::int16_t s = geo_open_description(&d);
    ASSERT_GE(s, 0);
    EXPECT_STREQ(geo_get_export_name(s, GEO_NAME_ZONE), "Zone A");
    EXPECT_EQ(geo_get_display_code(s, 3), 4);
    EXPECT_NEAR(geo_slot_record(s)->area_west, 2 * M_PI - 0.1, 1e-15);
    EXPECT_EQ(geo_get_projection_kind(s), 14);

    struct Bad {
        const char* what;
        std::int16_t datum, projection, geoid;
        std::size_t projectionLength;
        std::int16_t expected;
    };
    const Bad bad[] = {
        {"unknown geoid kind", 0, 14, 4, 50, GEO_ERR_GEOID_KIND},
        {"unknown datum kind", 9, 14, 3, 50, GEO_ERR_DATUM_KIND},
        {"unknown projection kind", 0, 40, 3, 50, GEO_ERR_PROJECTION_KIND},
        {"short projection block", 0, 14, 3, 30, GEO_ERR_BLOCK},
    };
    for (const Bad& b : bad) {
        geo_system_description e = d;
        e.datum_kind = b.datum;
        e.projection_kind = b.projection;
        e.geoid_kind = b.geoid;
        e.projection_params_length = b.projectionLength;
        EXPECT_EQ(geo_open_description(&e), b.expected) << b.what;
        EXPECT_EQ(geo_check_slot(s + 1), GEO_ERR_NOT_IN_USE) << b.what;
    }
    // Nothing of the failed opens is held: five more transverse Mercator instances still open.
    geo_close_system(s);
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(openTmSlot(0, 0, 1), 0);
}

// After a failed kind change the family has no instance: every use of it fails until the kind is
// set again, and the slot never converts through another system's instance.
TEST_F(SlotTest, FailedKindChangeLeavesTheFamilyUnusable)
{
    const std::int16_t other = openTmSlot(0, 0.5, 0.9996);
    const std::int16_t s = openTmSlot(0, 0.1, 0.9996);
    ASSERT_GE(s, 0);
    ASSERT_GE(other, 0);
    Bytes shortHead;
    shortHead.d(0).d(0);
    EXPECT_EQ(geo_set_projection_kind(s, 14, shortHead.data(), shortHead.size()), GEO_ERR_BLOCK);
    geo_position p = geo(10, 10);
    grid_position g;
    double v;
    EXPECT_EQ(geo_to_grid(s, &p, &g), -1902);
    EXPECT_EQ(geo_to_geographic(s, &g, &p), -1902);
    EXPECT_EQ(geo_point_scale_factor(s, &p, &v), -1902);
    EXPECT_EQ(geo_grid_convergence(s, &p, &v), -1902);
    EXPECT_EQ(geo_get_projection_param_address(s, 0), nullptr);
    EXPECT_EQ(geo_csib_size(s, 1), 0);
    std::vector<std::uint8_t> out(512);
    EXPECT_LT(geo_write_csib(s, out.data(), 1), 0);

    Bytes moloShort;
    moloShort.d(1);
    EXPECT_EQ(geo_set_datum_kind(s, 1, moloShort.data(), moloShort.size()), GEO_ERR_BLOCK);
    geo_position w = geo(10, 10, 0), l;
    EXPECT_EQ(geo_wgs84_to_local(s, &w, &l), -202);
    EXPECT_EQ(geo_local_to_wgs84(s, &w, &l), -202);

    Bytes sepShort;
    EXPECT_EQ(geo_set_geoid_kind(s, 3, sepShort.data(), sepShort.size()), GEO_ERR_BLOCK);
    EXPECT_EQ(geo_orthometric_from_height(s, &w), -2302);

    // Setting the kinds again makes the slot whole, and it closes cleanly.
    Bytes head = projectionHead(0, 0.1, 0, 0, 0.9996);
    EXPECT_EQ(geo_set_projection_kind(s, 14, head.data(), head.size()), 0);
    EXPECT_EQ(geo_set_datum_kind(s, 0, nullptr, 0), 0);
    EXPECT_EQ(geo_set_geoid_kind(s, 0, nullptr, 0), 0);
    EXPECT_EQ(geo_to_grid(s, &p, &g), 0);
    EXPECT_EQ(geo_wgs84_to_local(s, &w, &l), 0);
    EXPECT_EQ(geo_close_system(s), 0);
    EXPECT_EQ(geo_close_system(other), 0);
}

TEST_F(SlotTest, AccessorsAnswerForBadSlotsAndRanges)
{
    EXPECT_TRUE(geo_get_name(3, GEO_NAME_ZONE) != nullptr);
    EXPECT_EQ(geo_get_name(3, GEO_NAME_ZONE)[0], 0);
    EXPECT_STREQ(geo_get_key(-4, GEO_NAME_SITE), "");
    EXPECT_EQ(geo_get_version(9), -20.0);
    EXPECT_EQ(geo_get_version(1), -1.0);
    EXPECT_EQ(geo_get_display_code(9, 1), -20);
    EXPECT_EQ(geo_get_display_code(1, 1), -1);
    EXPECT_EQ(geo_get_semi_major(1), 0.0);
    for (auto count : {geo_get_datum_param_count, geo_get_projection_param_count, geo_get_geoid_param_count}) {
        EXPECT_EQ(count(9), GEO_ERR_BAD_SLOT);
        EXPECT_EQ(count(1), GEO_ERR_NOT_IN_USE);
    }

    const std::int16_t s = geo_open_system(0, kWgsA, kWgsB);
    // An open system without a projection has no projection parameters.
    EXPECT_EQ(geo_get_projection_param_count(s), 0);
    struct Code {
        int number, value;
        std::int16_t expected;
    };
    const Code codes[] = {{3, 5, GEO_ERR_RANGE}, {1, 13, 0}, {1, 14, GEO_ERR_RANGE}, {2, 0, GEO_ERR_RANGE},
                          {4, 2, 0},             {4, 3, GEO_ERR_RANGE}, {7, 3, 0}, {7, 4, GEO_ERR_RANGE}};
    for (const Code& c : codes) {
        const std::int8_t before = geo_get_display_code(s, c.number);
        EXPECT_EQ(geo_set_display_code(s, c.number, static_cast<std::uint8_t>(c.value)), c.expected);
        EXPECT_EQ(geo_get_display_code(s, c.number), c.expected == 0 ? c.value : before);
    }
    EXPECT_EQ(geo_set_grids_by_reference(s, 2), GEO_ERR_RANGE);

    std::int16_t limited = -5;
    ASSERT_EQ(geo_set_area(s, 0.1, 0.2, 0.3, 3 * M_PI / 2), 0);
    ASSERT_EQ(geo_get_area_limited(s, &limited), 0);
    EXPECT_EQ(limited, 1);
    double south, west, north, east;
    ASSERT_EQ(geo_get_area(s, &south, &west, &north, &east), 0);
    EXPECT_NEAR(east, -M_PI / 2, 1e-15);
    ASSERT_EQ(geo_set_area(s, 0, 0, 0, 0), 0);
    ASSERT_EQ(geo_get_area_limited(s, &limited), 0);
    EXPECT_EQ(limited, 0);
    EXPECT_EQ(geo_set_area_limited(s, 1), 0);
    ASSERT_EQ(geo_get_area_limited(s, &limited), 0);
    EXPECT_EQ(limited, 0) << "an all-zero area stays off";

    EXPECT_EQ(geo_set_name(s, GEO_NAME_GEOID, u"Geoid"), 0);
    EXPECT_TRUE(geo_get_name(s, GEO_NAME_GEOID) == std::u16string(u"Geoid"));
    EXPECT_EQ(geo_set_name(s, GEO_NAME_GEOID, nullptr), 0);
    EXPECT_EQ(geo_get_name(s, GEO_NAME_GEOID)[0], 0);
    EXPECT_EQ(geo_set_key(8, GEO_NAME_GEOID, "k"), GEO_ERR_BAD_SLOT);
}
