// Blocks of every version the component writes: what each version can hold, build-parse-build
// round trips, and how the engine reads the blocks after version 1.1.
#include "geodesy/csdb/CsdCsib.h"
#include "geodesy/csdb/CsdStore.h"
#include "geodesy/engine/geo_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;
const double kVersions[] = {1.0, 1.1, 1.4, 9.8, 10.3};

// Records shared by the zones of one test. Zones link to them by pointer, so a later change to one
// of them shows in every zone that uses it.
struct Fixture {
    csdb::RecordPtr ellipsoid = csdb::NewRecord(csdb::kEllipsoid);
    csdb::RecordPtr group = csdb::NewRecord(csdb::kZoneGroup);
    csdb::RecordPtr seven = csdb::NewRecord(csdb::kSevenParameter);
    csdb::RecordPtr molodensky = csdb::NewRecord(csdb::kMolodensky);
    csdb::RecordPtr wgs84 = csdb::NewRecord(csdb::kWgs84Datum);
    Fixture()
    {
        ellipsoid->name = u"International 1924";
        ellipsoid->exportName = "INT24";
        ellipsoid->SetReal("Semi-Major Axis", 6378388.0);
        ellipsoid->SetReal("Semi-Minor Axis", 6356911.946127947);
        group->name = u"Test group";
        group->exportName = "TESTGRP";
        group->systemNumber = 4000;
        // The list copies the pointers, not the records, so the settings reach the two members
        // themselves.
        for (const csdb::RecordPtr& d : {seven, molodensky}) {
            d->ellipsoid = ellipsoid;
            d->SetReal("Translation X", -87);
            d->SetReal("Translation Y", -98);
            d->SetReal("Translation Z", -121);
        }
        seven->name = u"Seven";
        seven->exportName = "SEVEN";
        seven->SetReal("Rotation X", 1e-6);
        seven->SetReal("Rotation Y", -2e-6);
        seven->SetReal("Rotation Z", 3e-6);
        seven->SetReal("Scale Factor", 1.0000025);
        molodensky->name = u"Three";
        molodensky->exportName = "THREE";
        wgs84->name = u"WGS 84";
        wgs84->exportName = "WGS84";
    }

    // Makes a zone with everything but its projection parameters: group, seven-parameter datum,
    // and a working area from 40 to 55 degrees north and from 5 west to 20 east. set runs last and
    // can therefore change or remove whatever was put there before.
    csdb::RecordPtr zone(std::int32_t kind, const std::function<void(csdb::Record&)>& set)
    {
        auto z = csdb::NewRecord(kind);
        z->name = u"Zone " + csdb::ToUtf16(std::to_string(kind));
        z->exportName = "Z" + std::to_string(kind);
        z->zoneGroup = group;
        z->datum = seven;
        z->SetReal("Area South", 40 * kDeg);
        z->SetReal("Area West", -5 * kDeg);
        z->SetReal("Area North", 55 * kDeg);
        z->SetReal("Area East", 20 * kDeg);
        z->SetReal("Area In Force", 1);
        set(*z);
        return z;
    }
};

// Latitude and longitude are in degrees and become radians here; the false northing comes before
// the false easting.
void head(csdb::Record& z, double lat, double lon, double fn, double fe, double k)
{
    z.SetReal("Central Latitude", lat * kDeg);
    z.SetReal("Central Longitude", lon * kDeg);
    z.SetReal("False Northing", fn);
    z.SetReal("False Easting", fe);
    z.SetReal("Scale Factor", k);
}

// One coordinate system of each zone kind the engine projects without support files, with
// variants that raise the version they need.
std::vector<std::pair<std::string, csdb::RecordPtr>> systems(Fixture& f)
{
    using csdb::Record;
    std::vector<std::pair<std::string, csdb::RecordPtr>> out = {
        {"transverse mercator", f.zone(csdb::kTransverseMercator, [](Record& z) { head(z, 0, 9, 0, 500000, 0.9996); })},
        {"transverse mercator west", f.zone(csdb::kTransverseMercator, [](Record& z) {
             head(z, 0, 9, 0, 500000, 0.9996);
             z.SetReal("Increases West", 1);
         })},
        {"cassini", f.zone(csdb::kCassini, [](Record& z) { head(z, 45, 10, 100, 200, 1); })},
        {"polar stereographic", f.zone(csdb::kPolarStereographic, [](Record& z) { head(z, -71, 10, 0, 0, 1); })},
        {"oblique stereographic", f.zone(csdb::kObliqueStereographic, [](Record& z) { head(z, 46.95, 7.44, 0, 0, 0.9999); })},
        {"oblique conformal cylindrical",
         f.zone(csdb::kObliqueConformalCylindrical, [](Record& z) { head(z, 46.95, 7.44, 200000, 600000, 1); })},
        {"double stereographic", f.zone(csdb::kDoubleStereographic, [](Record& z) { head(z, 52.1, 5.4, 463000, 155000, 0.9999079); })},
        {"mercator", f.zone(csdb::kMercator, [](Record& z) { head(z, 0, 110, 0, 3900000, 0.997); })},
        {"mercator with latitude", f.zone(csdb::kMercator, [](Record& z) { head(z, 0.5, 110, 0, 3900000, 0.997); })},
        {"albers", f.zone(csdb::kAlbers, [](Record& z) {
             head(z, 23, -96, 0, 0, 1);
             // head() gives a scale factor to whatever it fills. With two standard parallels the
             // scale follows from them, so the value is taken out again.
             z.reals.erase("Scale Factor");
             z.SetReal("Northern Parallel", 45.5 * kDeg);
             z.SetReal("Southern Parallel", 29.5 * kDeg);
         })},
        {"lambert one parallel", f.zone(csdb::kLambertOneParallel, [](Record& z) { head(z, 46.8, 2.34, 200000, 600000, 0.99987742); })},
        {"lambert two parallels", f.zone(csdb::kLambertTwoParallel, [](Record& z) {
             head(z, 46.5, 3, 6600000, 700000, 1);
             z.reals.erase("Scale Factor");
             z.SetReal("Northern Parallel", 49 * kDeg);
             z.SetReal("Southern Parallel", 44 * kDeg);
         })},
        {"oblique mercator azimuth", f.zone(csdb::kObliqueMercatorAngle, [](Record& z) {
             head(z, 4, 115, 0, 0, 0.99984);
             z.SetReal("Azimuth", 53.3 * kDeg);
             z.SetReal("Azimuth Type", 1);
             z.SetReal("Rectified", 1);
             z.SetReal("Origin Type", 0);
         })},
        {"oblique mercator two points", f.zone(csdb::kObliqueMercatorTwoPoints, [](Record& z) {
             head(z, 45, -67, 0, 0, 0.9996);
             // The central line is fixed by the two points, so the central longitude that head()
             // set is removed.
             z.reals.erase("Central Longitude");
             z.SetReal("Point One Latitude", 40 * kDeg);
             z.SetReal("Point One Longitude", -75 * kDeg);
             z.SetReal("Point Two Latitude", 50 * kDeg);
             z.SetReal("Point Two Longitude", -60 * kDeg);
         })},
        {"plane", f.zone(csdb::kPlane, [](Record& z) {
             head(z, 47.1, 8.3, 1000, 2000, 1.00001);
             z.SetReal("Rotation About Origin", 0.2);
             z.SetReal("Height Above Ellipsoid", 512);
             z.SetReal("Height Above Geoid", 465);
         })},
        {"krovak", f.zone(csdb::kKrovak, [](Record&) {})},
        {"krovak from greenwich", f.zone(csdb::kKrovak, [](Record& z) { z.SetReal("Ferro Constant", 0); })},
        {"rd stereographic", f.zone(csdb::kRDStereographic, [](Record&) {})},
        {"new zealand map grid", f.zone(csdb::kNZMapGrid, [](Record&) {})},
        {"hungarian", f.zone(csdb::kHungarian, [](Record&) {})},
        {"shift grid", f.zone(csdb::kTransverseMercator, [](Record& z) {
             head(z, 0, 9, 0, 500000, 0.9996);
             z.SetText("Shift Grid File", u"SHIFT.SGF");
         })},
    };
    auto three = f.zone(csdb::kTransverseMercator, [](Record& z) { head(z, 0, 15, 0, 500000, 0.9996); });
    // Replaces the seven-parameter datum that zone() linked, so that the Molodensky record goes
    // through the blocks as well.
    three->datum = f.molodensky;
    out.push_back({"molodensky", three});
    auto wgs = f.zone(csdb::kTransverseMercator, [](Record& z) { head(z, 0, 15, 0, 500000, 0.9996); });
    wgs->datum = f.wgs84;
    auto separation = csdb::NewRecord(csdb::kConstantSeparation);
    separation->SetReal("Separation", 47.25);
    wgs->geoid = separation;
    out.push_back({"wgs 84 with a separation", wgs});
    // The one entry that is no zone: a bare transformation, with its ellipsoid but without group,
    // projection or area.
    out.push_back({"datum transformation alone", f.seven});
    return out;
}

std::vector<std::uint8_t> build(const csdb::Record& r, double version, csdb::BlockResult expect = csdb::BlockResult::kOk)
{
    std::vector<std::uint8_t> b;
    std::string error;
    // EXPECT_EQ does not stop the test, and the bytes come back whatever the result, so a caller
    // can receive an empty block.
    EXPECT_EQ(csdb::BuildBlock(r, nullptr, nullptr, version, ".", b, &error), expect) << error;
    return b;
}

TEST(BlockVersions, BuildParseBuildIsByteIdenticalAtEveryVersionThatHoldsTheSystem)
{
    Fixture f;
    for (const auto& [name, r] : systems(f)) {
        // Each system is tried at all versions. Below its minimum the build has to fail with
        // kVersion, rather than drop what the version cannot hold; from the minimum on, the round
        // trip has to succeed.
        const double need = csdb::MinimumBlockVersion(*r);
        for (double version : kVersions) {
            SCOPED_TRACE(name + " at " + std::to_string(version));
            if (version < need) {
                build(*r, version, csdb::BlockResult::kVersion);
                continue;
            }
            const auto first = build(*r, version);
            ASSERT_FALSE(first.empty());
            double stored = 0;
            // The version is a double at byte 8 of the block. Copying its bytes avoids a read at
            // an address that may not be aligned, and the comparison is exact because the same
            // double went in.
            std::memcpy(&stored, first.data() + 8, 8);
            EXPECT_EQ(stored, version);
            if (version > 1.1) {
                // Blocks after 1.1 end with this mark; withItem() relies on the eight bytes of the
                // trailer that it closes.
                EXPECT_EQ(std::memcmp(first.data() + first.size() - 4, "VRZX", 4), 0);
            }
            std::string error;
            const csdb::RecordPtr parsed = csdb::ParseBlock(first, &error);
            ASSERT_TRUE(parsed) << error;
            EXPECT_EQ(parsed->kind, r->kind);
            EXPECT_EQ(parsed->Key(), r->Key());
            // Version 1.0 carries no working area and no display settings.
            if (version > 1.0) {
                EXPECT_TRUE(parsed->SameContent(*r));
                // Values must come back equal, without tolerance. The working area is left out of
                // this comparison: "Area North" begins with "Area " and is passed over, while
                // "Azimuth" is compared.
                for (const auto& [k, v] : r->reals)
                    if (k.rfind("Area ", 0) != 0) {
                        EXPECT_EQ(parsed->Real(k), v) << k;
                    }
            }
            // Building again from the parsed record is the strictest check: any field that the
            // version stores and that parsing lost or changed would alter the bytes. It holds at
            // 1.0 as well, where the area is absent from both blocks.
            EXPECT_EQ(build(*parsed, version), first);
        }
    }
}

TEST(BlockVersions, ALaterBlockOpensInTheEngineLikeItsVersion11Block)
{
    Fixture f;
    ASSERT_GE(geo_init(), 0);
    int opened = 0;
    for (const auto& [name, r] : systems(f)) {
        if (csdb::MinimumBlockVersion(*r) > 1.1)
            continue;
        SCOPED_TRACE(name);
        const auto b11 = build(*r, 1.1), b98 = build(*r, 9.8), b103 = build(*r, 10.3);
        std::vector<std::uint8_t> written[3];
        int i = 0;
        for (const auto* b : {&b11, &b98, &b103}) {
            const std::int16_t slot = geo_read_csib(b->data(), b->size());
            ASSERT_GE(slot, 0);
            // The argument 1 gives the version 1.1 form, whatever version was read: all three
            // buffers are compared with b11 below. geo_get_version still reports the version that
            // was read.
            written[i].resize(geo_csib_size(slot, 1));
            ASSERT_EQ(geo_write_csib(slot, written[i].data(), 1), 0);
            EXPECT_EQ(geo_get_version(slot), i == 0 ? 1.1 : i == 1 ? 9.8 : 10.3);
            // Slots are limited to GEO_SLOT_COUNT, and the loop opens three for each system.
            geo_close_system(slot);
            ++i;
        }
        EXPECT_EQ(written[0], b11);
        EXPECT_EQ(written[1], b11);
        EXPECT_EQ(written[2], b11);
        ++opened;
    }
    // Guards against a loop that skips nearly everything and so passes without having tested much.
    EXPECT_GE(opened, 15);
}

// Tagged item (little-endian) appended to a later block's items, the trailer made again.
std::vector<std::uint8_t> withItem(std::vector<std::uint8_t> b, std::uint16_t tag, const std::vector<std::uint8_t>& value)
{
    // A later block ends in its items, then their total length in 4 bytes, then the 4-byte mark.
    // The total and mark are cut off, the new item is added and both are written again.
    std::uint32_t total = 0;
    std::memcpy(&total, b.data() + b.size() - 8, 4);
    b.erase(b.end() - 8, b.end());
    b.push_back(static_cast<std::uint8_t>(tag));
    b.push_back(static_cast<std::uint8_t>(tag >> 8));
    b.push_back(static_cast<std::uint8_t>(value.size()));
    b.push_back(static_cast<std::uint8_t>(value.size() >> 8));
    b.insert(b.end(), value.begin(), value.end());
    // The total counts the item's own header, 2 bytes of tag and 2 of length: a value of 3 bytes
    // adds 7.
    total += static_cast<std::uint32_t>(4 + value.size());
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(total >> (8 * i)));
    b.insert(b.end(), {'V', 'R', 'Z', 'X'});
    return b;
}

TEST(BlockVersions, TheEngineSkipsUnknownItemsAndRefusesWhatItCannotCarryOut)
{
    Fixture f;
    ASSERT_GE(geo_init(), 0);
    auto tm = f.zone(csdb::kTransverseMercator, [](csdb::Record& z) { head(z, 0, 9, 0, 500000, 0.9996); });
    const auto good = build(*tm, 10.3);
    // Eight bytes holding the double 0.1. The cases use them both for another Ferro constant under
    // tag 4 and for a Mercator origin off the equator under tag 7.
    std::vector<std::uint8_t> ferro(8);
    const double otherFerro = 0.1;
    std::memcpy(ferro.data(), &otherFerro, 8);
    std::vector<std::uint8_t> noMark = good;
    noMark.back() = 'Y';
    std::vector<std::uint8_t> overrun = good;
    // The fifth byte from the end is the highest byte of the total, which is little-endian. Set to
    // 0x7F, it claims more than two thousand million bytes of items.
    overrun[overrun.size() - 5] = 0x7F;
    auto newer = good;
    // Just above 10.3, the latest version built here; the engine must refuse it rather than read
    // it as 10.3.
    const double v104 = 10.4;
    std::memcpy(newer.data() + 8, &v104, 8);
    const struct {
        const char* name;
        std::vector<std::uint8_t> block;
        // Anything but 0 is the exact code that geo_read_csib must return, so a refusal for the
        // wrong reason fails the case.
        std::int16_t result;  // 0: opens
    } cases[] = {
        {"as built", good, 0},
        {"unknown item", withItem(good, 900, {1, 2, 3}), 0},
        {"empty unknown item", withItem(good, 77, {}), 0},
        {"shift grid", withItem(good, 6, {'S', '.', 'S', 'G', 'F', 0}), GEO_ERR_UNSUPPORTED_ITEM},
        {"datum height grid", withItem(good, 3, {'H', 0}), GEO_ERR_UNSUPPORTED_ITEM},
        {"ground coordinates cut short", withItem(good, 2, std::vector<std::uint8_t>(40, 0)), GEO_ERR_BLOCK},
        {"ground scale of 0", withItem(good, 2, std::vector<std::uint8_t>(56, 0)), GEO_ERR_BLOCK},
        {"another ferro constant", withItem(good, 4, ferro), GEO_ERR_UNSUPPORTED_ITEM},
        {"mercator origin off the equator", withItem(good, 7, ferro), GEO_ERR_UNSUPPORTED_ITEM},
        {"mercator origin on the equator", withItem(good, 7, std::vector<std::uint8_t>(8, 0)), 0},
        {"no trailer mark", noMark, GEO_ERR_BLOCK},
        {"items longer than the block", overrun, GEO_ERR_BLOCK},
        {"version 10.4", newer, GEO_ERR_VERSION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int16_t slot = geo_read_csib(c.block.data(), c.block.size());
        if (c.result == 0) {
            ASSERT_GE(slot, 0);
            geo_close_system(slot);
        } else {
            EXPECT_EQ(slot, c.result);
        }
    }
    // Every prefix of a later block is refused and leaves no slot behind.
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        const std::int16_t slot = geo_read_csib(cut.data(), cut.size());
        ASSERT_LT(slot, 0) << n;
        std::string error;
        EXPECT_FALSE(csdb::ParseBlock(cut, &error)) << n;
    }
    // Checked after all the refusals, when each opened slot has been closed: a slot still in use
    // was left behind by a refused block.
    for (std::int16_t s = 0; s < GEO_SLOT_COUNT; ++s)
        EXPECT_LT(geo_check_slot(s), 0);
}

TEST(BlockVersions, TheComponentReadsWhatTheEngineCannotCarryOut)
{
    Fixture f;
    auto z = f.zone(csdb::kTransverseMercator, [](csdb::Record& r) {
        head(r, 0, 9, 0, 500000, 0.9996);
        r.SetText("Shift Grid File", u"SHIFT.SGF");
    });
    const auto b = build(*z, 10.3);
    ASSERT_LT(geo_read_csib(b.data(), b.size()), 0);
    std::string error;
    auto parsed = csdb::ParseBlock(b, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->Text("Shift Grid File"), u"SHIFT.SGF");
    // At 10.2 the shift grid file cannot be held, and the build has to say so rather than leave it
    // out.
    build(*z, 10.2, csdb::BlockResult::kVersion);
}

TEST(BlockVersions, GridProjectionZonesHaveBlocksTheEngineRefusesAndTheComponentReads)
{
    Fixture f;
    auto combined = f.zone(csdb::kGridProjection, [](csdb::Record& r) {
        // In this record 0 goes with the single combined file and 1 with the separate latitude and
        // longitude files, as the second zone shows.
        r.SetReal("Uses Combined Grid File", 0);
        r.SetText("Combined Projection Grid File Name", u"ISLAND.PJG");
        r.SetReal("Increases West", 1);
    });
    auto pair = f.zone(csdb::kGridProjection, [](csdb::Record& r) {
        r.SetReal("Uses Combined Grid File", 1);
        r.SetText("Latitude Grid File Name", u"ISLAND.LAT");
        r.SetText("Longitude Grid File Name", u"ISLAND.LON");
    });
    auto separation = csdb::NewRecord(csdb::kConstantSeparation);
    separation->SetReal("Separation", 31.5);
    pair->geoid = separation;
    const struct {
        const char* name;
        csdb::RecordPtr zone;
        // The lowest version that holds the zone. The loop checks that 1.1 and a version 0.1 lower
        // are refused, then builds at the minimum and at 10.3, which is the same version twice for
        // the combined file.
        double minimum;
    } cases[] = {{"combined file", combined, 10.3}, {"latitude and longitude files", pair, 10.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(*c.zone, 1.1, csdb::BlockResult::kVersion);
        build(*c.zone, c.minimum - 0.1, csdb::BlockResult::kVersion);
        for (double version : {c.minimum, 10.3}) {
            const auto b = build(*c.zone, version);
            ASSERT_FALSE(b.empty());
            // The engine has no grid projection: it refuses the block rather than misread it.
            EXPECT_LT(geo_read_csib(b.data(), b.size()), 0);
            std::string error;
            auto parsed = csdb::ParseBlock(b, &error);
            ASSERT_TRUE(parsed) << error;
            EXPECT_EQ(parsed->kind, csdb::kGridProjection);
            EXPECT_EQ(parsed->name, c.zone->name);
            for (const char* k : {"Combined Projection Grid File Name", "Latitude Grid File Name", "Longitude Grid File Name"})
                EXPECT_EQ(parsed->Text(k), c.zone->Text(k)) << k;
            EXPECT_EQ(parsed->Real("Uses Combined Grid File"), c.zone->Real("Uses Combined Grid File"));
            // A zone that does not set the flag must read back as 0: the combined one expects 1,
            // the pair, which leaves it out, expects 0.
            EXPECT_EQ(parsed->Real("Increases West"), c.zone->Real("Increases West") == 1.0 ? 1.0 : 0.0);
            ASSERT_TRUE(parsed->datum && parsed->zoneGroup);
            EXPECT_EQ(parsed->datum->Real("Translation X"), -87);
            EXPECT_EQ(parsed->zoneGroup->name, u"Test group");
            EXPECT_EQ(static_cast<bool>(parsed->geoid), static_cast<bool>(c.zone->geoid));
            EXPECT_EQ(parsed->Real("Area North"), 55 * kDeg);
            std::vector<std::uint8_t> again;
            ASSERT_EQ(csdb::BuildBlock(*parsed, nullptr, nullptr, version, ".", again, &error), csdb::BlockResult::kOk)
                << error;
            EXPECT_EQ(again, b);
        }
    }
    // An item that names another place than field 21 makes no record.
    auto b = build(*pair, 10.1);
    std::string error;
    // The last 8 bytes are the total and the mark, so this is where the items end; they begin
    // total bytes earlier.
    const std::size_t itemsEnd = b.size() - 8;
    std::uint32_t total = 0;
    std::memcpy(&total, b.data() + itemsEnd, 4);
    bool changed = false;
    for (std::size_t at = itemsEnd - total; at + 4 <= itemsEnd;) {
        // Tag and length are two bytes each, low byte first; the shift binds tighter than the or.
        // Bytes 05 00 08 00 mean tag 5 with 8 bytes of value, and the next item starts 12 bytes
        // on.
        const std::size_t tag = b[at] | b[at + 1] << 8, n = b[at + 2] | b[at + 3] << 8;
        if (tag == 5) {
            b[at + 4] = static_cast<std::uint8_t>(b[at + 4] + 1);  // the low byte of field 21's place
            changed = true;
            break;
        }
        at += 4 + n;
    }
    // Tells a missing item apart from a parser that accepts the wrong place.
    ASSERT_TRUE(changed);
    EXPECT_FALSE(csdb::ParseBlock(b, &error));
}

}  // namespace
