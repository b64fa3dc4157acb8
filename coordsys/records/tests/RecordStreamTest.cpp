// Stream forms of every record kind: golden layouts, read-back, every cut, unknown versions.
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tests/RecordTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace recordtest;
using Reader = std::function<tMiroskDatabaseRecord*(vorna::tInputStream&)>;

// Gives the table a uniform way to read back a kind, since a constructor cannot be stored in a
// std::function directly. The result is a raw owning pointer, so the caller must wrap it; the
// tests put it straight into a unique_ptr.
template <class T>
Reader readerOf()
{
    return [](vorna::tInputStream& in) -> tMiroskDatabaseRecord* { return new T(in); };
}

// One row of the table that drives the round trip test: a filled record, the reader for the same
// class and the expected length. The reader and the record must name the same class, because the
// stream form is read by whichever constructor the row supplies.
struct KindCase {
    std::string name;
    // Shared rather than unique because the rows are copied out of an initializer list into the
    // vector, and a unique_ptr member would make the row impossible to copy.
    std::shared_ptr<tMiroskDatabaseRecord> record;
    Reader read;
    // Computed by hand from the layout and not from the writer, so a field that is added, dropped
    // or resized shows up here even when writer and reader still agree with each other. The
    // ellipsoid row gives 30 + 1 + 8 + 8 + 1 + 8 = 56.
    std::size_t size;  // bytes of the whole stream form
};

// Shared contents for the zone records. The lengths of its strings are built into the byte
// arithmetic: the nine characters of the shift grid name are the 18 in kZoneBytes, and "Zone" and
// "Z1" place the zone part in ZonePartVersionsAndSeparation. Changing one of them means changing
// those sums too.
tZoneCreationBlock zoneBlock()
{
    tZoneCreationBlock b;
    b.Name = u"Zone";
    b.ExportName = "Z1";
    b.HasWorkingArea = 1;
    b.AreaSouth = 0.1;
    b.AreaNorth = 0.2;
    b.AreaWest = -0.3;
    b.AreaEast = 0.4;
    b.ShiftGridFile = u"shift.sgf";
    // Set so that a zone that names no geoid model has a real separation to carry;
    // ZonePartVersionsAndSeparation compares against this value.
    b.GeoidSeparation = 12.5;
    return b;
}

// The base part of a record named "N", export name "E", user record, hidden 0, note "n".
constexpr std::size_t kBaseBytes = 1 + (4 + 2) + (4 + 1) + 4 + 4 + 4 + (4 + 2);
// The zone part after the base: version, display settings, area flag and values, two indexes,
// separation, group index, shift grid file name (9 units).
constexpr std::size_t kZoneBytes = 1 + 17 + 4 + 32 + 8 + 8 + 4 + (4 + 18);

// Builds fresh records on each call, one row per kind. A new record class needs a row here to get
// the size, round trip, clone and cut checks.
std::vector<KindCase> kindCases()
{
    // Takes ownership of the new record and overwrites its name, export name and note, including
    // those that zoneBlock supplied. That gives each row the same base part of 30 bytes, so the
    // sizes below can start from kBaseBytes.
    auto named = [](tMiroskDatabaseRecord* r) {
        r->Name(u"N");
        r->ExportName("E");
        r->Note(u"n");
        return std::shared_ptr<tMiroskDatabaseRecord>(r);
    };
    tDatumCreationBlock db;
    db.IsDefault = 1;
    // Strings count as a 4-byte length plus two bytes per character, except the export name with
    // one, and a vector counts as 25 bytes. With kBaseBytes at 30 and kZoneBytes at 96, transverse
    // Mercator comes to 30 + 96 + 1 + 40 = 167. The default grid projection comes to 30 + 96 - 18
    // + 1 + 4 + 4 = 117: its empty shift grid name still keeps the 4-byte length.
    std::vector<KindCase> cases = {
        {"ellipsoid", named(new tEllipsoidRecord(tRecordCreationBlock(), 6378137, 6356752.3142)),
         readerOf<tEllipsoidRecord>(), kBaseBytes + 1 + 8 + 8 + 1 + 8},
        {"zone group", named(new tZoneGroupRecord()), readerOf<tZoneGroupRecord>(), kBaseBytes + 1 + 17},
        {"no datum", named(new tNoDatumConversionRecord(db)), readerOf<tNoDatumConversionRecord>(), kBaseBytes + 9 + 1},
        {"Molodensky", named(new tMolodenskyRecord(db, 0, tVector3(1, 2, 3))), readerOf<tMolodenskyRecord>(),
         kBaseBytes + 9 + 1 + 4 + 25},
        {"seven parameter",
         named(new tSevenParameterRecord(db, 1, tVector3(1, 2, 3), tVector3(1e-6, 2e-6, 3e-6), 1.000001)),
         readerOf<tSevenParameterRecord>(), kBaseBytes + 9 + 1 + 4 + 25 + 1 + 25 + 8},
        {"multiple regression", named(new tMultipleRegressionRecord(db, u"mr.txt")),
         readerOf<tMultipleRegressionRecord>(), kBaseBytes + 9 + 1 + 4 + 12},
        {"datum grid", named(new tDatumGridRecord(db, u"a.lat", u"a.lon")), readerOf<tDatumGridRecord>(),
         kBaseBytes + 9 + 1 + 14 + 14 + 4},
        {"no geoid", named(new tNoGeoidConversionRecord()), readerOf<tNoGeoidConversionRecord>(), kBaseBytes + 2},
        {"geoid grid", named(new tGeoidGridRecord(tRecordCreationBlock(), u"g.ggf")), readerOf<tGeoidGridRecord>(),
         kBaseBytes + 2 + 14},
        {"site calibrated geoid",
         named(new tSiteCalibrationGeoidRecord(tRecordCreationBlock(), tVector3(1, 2, 3), 0.5, 1e-5, 2e-5, 1.00001)),
         readerOf<tSiteCalibrationGeoidRecord>(), kBaseBytes + 2 + 25 + 32},
        {"transverse Mercator", named(new tTransverseMercatorZoneRecord(zoneBlock(), 0.1, 0.2, 0, 500000, 0.9996)),
         readerOf<tTransverseMercatorZoneRecord>(), kBaseBytes + kZoneBytes + 1 + 40},
        {"Cassini", named(new tCassiniZoneRecord(zoneBlock(), 0.1, 0.2, 3, 4, 1)), readerOf<tCassiniZoneRecord>(),
         kBaseBytes + kZoneBytes + 1 + 40},
        {"double stereographic", named(new tDoubleStereographicZoneRecord(zoneBlock(), 0.9, 0.1, 4.6e5, 1.55e5, 0.9999)),
         readerOf<tDoubleStereographicZoneRecord>(), kBaseBytes + kZoneBytes + 1 + 40},
        {"Mercator", named(new tMercatorZoneRecord(zoneBlock(), 0.3, 0, 0, 1)), readerOf<tMercatorZoneRecord>(),
         kBaseBytes + kZoneBytes + 1 + 40},
        {"Albers", named(new tAlbersZoneRecord(zoneBlock(), 0.4, -1.6, 0.8, 0.5, 0, 0)), readerOf<tAlbersZoneRecord>(),
         kBaseBytes + kZoneBytes + 1 + 48},
        {"Krovak", named(new tKrovakZoneRecord(zoneBlock())), readerOf<tKrovakZoneRecord>(),
         kBaseBytes + kZoneBytes + 1 + 8},
        {"Denmark", named(new tDenmarkZoneRecord(zoneBlock(), 3)), readerOf<tDenmarkZoneRecord>(),
         kBaseBytes + kZoneBytes + 1 + 40 + 1},
        {"UK national grid", named(new tUKNationalGridZoneRecord(zoneBlock(), u"n.sgf", u"e.sgf")),
         readerOf<tUKNationalGridZoneRecord>(), kBaseBytes + kZoneBytes + 1 + 14 + 14},
        {"Hungarian", named(new tHungarianZoneRecord(zoneBlock())), readerOf<tHungarianZoneRecord>(),
         kBaseBytes + kZoneBytes + 1},
        {"NZ map grid", named(new tNZMapGridZoneRecord(zoneBlock())), readerOf<tNZMapGridZoneRecord>(),
         kBaseBytes + kZoneBytes + 1},
        {"RD stereographic", named(new tRDStereographicZoneRecord(zoneBlock())), readerOf<tRDStereographicZoneRecord>(),
         kBaseBytes + kZoneBytes + 1},
        {"plane", named(new tPlaneZoneRecord(zoneBlock(), {0.1, 0.2, 30, 40, 0.01, 1000, 2000, 1.0001})),
         readerOf<tPlaneZoneRecord>(), kBaseBytes + kZoneBytes + 1 + 64},
        {"oblique Mercator by azimuth",
         named(new tObliqueMercatorAngleZoneRecord(zoneBlock(), 0.8, 0.2, 1, 0.9, 0, 0, 0.99, 1, 0)),
         readerOf<tObliqueMercatorAngleZoneRecord>(), kBaseBytes + kZoneBytes + 1 + 32 + 8 + 1 + 8 + 4 + 8},
        {"oblique Mercator by two points",
         named(new tObliqueMercatorTwoPointsZoneRecord(zoneBlock(), 0.8, 0.7, 0.1, 0.9, 0.3, 0, 0, 0.99, 0, 1)),
         readerOf<tObliqueMercatorTwoPointsZoneRecord>(), kBaseBytes + kZoneBytes + 1 + 32 + 8 + 1 + 32},
        {"Lambert one parallel", named(new tLambertOneParallelZoneRecord(zoneBlock(), 0.8, 0.05, 0, 6e5, 0.99987)),
         readerOf<tLambertOneParallelZoneRecord>(), kBaseBytes + kZoneBytes + 1 + 32 + 1 + 8},
        {"Lambert two parallels", named(new tLambertTwoParallelZoneRecord(zoneBlock(), 0.8, 0.05, 0.85, 0.77, 6.6e6, 7e5)),
         readerOf<tLambertTwoParallelZoneRecord>(), kBaseBytes + kZoneBytes + 1 + 32 + 1 + 16},
        {"grid projection", named(new tGridProjectionZoneRecord()), readerOf<tGridProjectionZoneRecord>(),
         kBaseBytes + kZoneBytes - 18 + 1 + 4 + 4},  // no shift grid name
        {"latitude/longitude", named(new tLatLongZoneRecord(zoneBlock())), readerOf<tLatLongZoneRecord>(),
         kBaseBytes + kZoneBytes + 1},
    };
    return cases;
}

// Runs each row through write, read, compare, clone and truncation. The checks build on each
// other: the cuts only mean something once the full length is known to read without an error.
TEST(RecordStreams, EveryKindReadsBackTheSameAndEveryCutFails)
{
    for (const KindCase& c : kindCases()) {
        const std::vector<std::uint8_t> bytes = bytesOf(*c.record);
        EXPECT_EQ(bytes.size(), c.size) << c.name;
        vorna::tMemoryInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        std::unique_ptr<tMiroskDatabaseRecord> back(c.read(in));
        EXPECT_FALSE(in.Failed()) << c.name;
        // Checked besides Failed, because a reader that stops too early leaves bytes over without
        // raising an error.
        EXPECT_EQ(in.Offset(), bytes.size()) << c.name;
        // References travel as indexes: the read record has none until they are resolved, like
        // the record written (whose targets are none too).
        EXPECT_NE(back->IsSame(*c.record, 0, 1), 0) << c.name;
        EXPECT_EQ(back->Name(), u"N");
        EXPECT_EQ(back->ExportName(), "E");
        EXPECT_EQ(back->Note(), u"n");
        EXPECT_EQ(back->MinimumVersion(), c.record->MinimumVersion()) << c.name;
        // Writing the read record again catches a field that IsSame does not compare or that the
        // reader changed on the way in.
        EXPECT_EQ(bytesOf(*back), bytes) << c.name;
        std::unique_ptr<tMiroskDatabaseRecord> clone(c.record->Clone());
        EXPECT_EQ(bytesOf(*clone), bytes) << c.name;
        // The bytes are not enough to tell the kinds apart: Hungarian, NZ map grid, RD
        // stereographic and latitude/longitude forms all have 30 + 96 + 1 = 127 bytes. The class
        // of the clone is therefore compared by itself.
        EXPECT_EQ(clone->TypeOf(), c.record->TypeOf()) << c.name;

        // Tries each shorter length, from the empty stream up to one byte less than the whole,
        // with a new stream each time. The constructor must still return an object that can be
        // destroyed, as the failure is reported through the stream and not by the absence of a
        // record.
        for (std::uint32_t n = 0; n < bytes.size(); ++n) {
            vorna::tMemoryInputStream cut(bytes.data(), n);
            std::unique_ptr<tMiroskDatabaseRecord> r(c.read(cut));
            EXPECT_EQ(cut.Error(), 1) << c.name << " cut at " << n;
        }
    }
}

// Writes current records and edits their bytes into older or unknown versions, so the offsets
// below depend on the exact lengths of the strings set here.
TEST(RecordStreams, BaseAndKindVersions)
{
    // The base part: a version-0 base has no note; a version-2 base fails.
    tEllipsoidRecord e(tRecordCreationBlock(), 6378137, 6356752.3142);
    e.Note(u"note");
    std::vector<std::uint8_t> bytes = bytesOf(e);
    {
        std::vector<std::uint8_t> v0 = bytes;
        v0[0] = 0;
        // The note starts at 21: one version byte, two empty names of 4 bytes each and three
        // 4-byte values. Its length goes together with its four characters, 12 bytes in all;
        // leaving the length behind would shift the ellipsoid part that follows.
        v0.erase(v0.begin() + 1 + 4 + 4 + 12, v0.begin() + 1 + 4 + 4 + 12 + 4 + 8);  // the note
        vorna::tMemoryInputStream in(v0.data(), static_cast<std::uint32_t>(v0.size()));
        tEllipsoidRecord r(in);
        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(r.Note(), u"");
        // The axis comes after the removed note, so the right value here shows that the reader did
        // not consume note bytes for version 0.
        EXPECT_EQ(r.SemiMinorAxis(), 6356752.3142);
    }
    {
        std::vector<std::uint8_t> v2 = bytes;
        v2[0] = 2;
        vorna::tMemoryInputStream in(v2.data(), static_cast<std::uint32_t>(v2.size()));
        tEllipsoidRecord r(in);
        EXPECT_EQ(in.Error(), 1);
        // After the base part has been refused, the axes must stay null and not be filled from
        // bytes whose layout is unknown.
        EXPECT_EQ(r.SemiMajorAxis(), kGeoNull);
    }
    // An ellipsoid part of version 0 has no defining parameter: the semi-minor axis stands for it.
    {
        std::vector<std::uint8_t> v0 = bytes;
        // The ellipsoid part is the last 26 bytes: version, two axes, one byte for the kind and 8
        // for the value. Here the whole form has 59 bytes, so the part starts at 33.
        const std::size_t part = v0.size() - 26;
        v0[part] = 0;
        // Keeps the version and the two axes, 1 + 8 + 8 bytes, and cuts the 9 bytes of the
        // defining parameter.
        v0.resize(part + 17);
        vorna::tMemoryInputStream in(v0.data(), static_cast<std::uint32_t>(v0.size()));
        tEllipsoidRecord r(in);
        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(r.DefiningParameterKind(), 1);
        EXPECT_EQ(r.DefiningParameterValue(), 6356752.3142);
    }
    // A datum grid part of version 0 has no height grid; version 2 fails.
    tDatumGridRecord grid(tDatumCreationBlock(), u"a", u"b");
    // Naming a height grid is what lifts the minimum version to 1.2. The version-0 form below,
    // which has none, is back at 1.1.
    grid.HeightGridFileName(u"h");
    EXPECT_EQ(grid.MinimumVersion(), 1.2);
    EXPECT_FALSE(grid.IsCompatible(1.1));
    bytes = bytesOf(grid);
    // Counts back from the end: a version byte and three names of one character, each 4 + 2 bytes.
    const std::size_t part = bytes.size() - (1 + 6 + 6 + 6);
    {
        // Leaves out the last 6 bytes, the height grid name, to match the version 0 written at the
        // start of the part.
        std::vector<std::uint8_t> v0(bytes.begin(), bytes.end() - 6);
        v0[part] = 0;
        vorna::tMemoryInputStream in(v0.data(), static_cast<std::uint32_t>(v0.size()));
        tDatumGridRecord r(in);
        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(r.HeightGridFileName(), u"");
        EXPECT_EQ(r.MinimumVersion(), 1.1);
    }
    {
        std::vector<std::uint8_t> v2 = bytes;
        v2[part] = 2;
        vorna::tMemoryInputStream in(v2.data(), static_cast<std::uint32_t>(v2.size()));
        tDatumGridRecord r(in);
        EXPECT_EQ(in.Error(), 1);
        EXPECT_EQ(r.LatitudeGridFileName(), u"");
    }
}

// Covers the zone part, which lies between the base part and the projection values, so a mistake
// in its length also disturbs what is read after it.
TEST(RecordStreams, ZonePartVersionsAndSeparation)
{
    tZoneCreationBlock b = zoneBlock();
    tTransverseMercatorZoneRecord zone(b, 0, 0.1, 0, 500000, 0.9996);
    EXPECT_EQ(zone.GeoidSeparation(), 12.5);
    // A zone that refers to a geoid model writes a null separation.
    zone.GeoidReference().Index = 3;
    // Only the index of the reference is set, with no geoid record behind it. That is enough for
    // the writer, which leaves out the 12.5 checked above and writes null in its place.
    std::vector<std::uint8_t> bytes = bytesOf(zone);
    {
        vorna::tMemoryInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        tTransverseMercatorZoneRecord r(in);
        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(r.GeoidSeparation(), kGeoNull);
        EXPECT_EQ(r.GeoidReference().Index, 3);
        EXPECT_EQ(r.ShiftGridFile(), u"shift.sgf");
        // The shift grid named in zoneBlock is what asks for 10.3;
        // ZonesFitTheBlockVersionsThatCanCarryThem checks the same limit with and without a grid.
        EXPECT_FALSE(r.IsCompatible(10.2));
        EXPECT_TRUE(r.IsCompatible(10.3));
    }
    // Zone part version 0 has no shift grid; version 2 fails.
    // The base part of this record: "Zone", "Z1", no note.
    const std::size_t zonePart = 1 + (4 + 8) + (4 + 2) + 12 + 4;
    std::vector<std::uint8_t> v0 = bytes;
    // Guards the offset worked out by hand, 1 + 12 + 6 + 12 + 4 = 35. If the base layout changes,
    // the test stops here and does not go on to patch some other byte.
    ASSERT_EQ(v0[zonePart], 1);
    v0[zonePart] = 0;
    // The shift grid name closes the zone part: 35 + 96 - 22 = 109, where 22 is its 4-byte length
    // and 18 bytes of text.
    const std::size_t shiftAt = zonePart + kZoneBytes - 22;
    v0.erase(v0.begin() + shiftAt, v0.begin() + shiftAt + 22);
    {
        vorna::tMemoryInputStream in(v0.data(), static_cast<std::uint32_t>(v0.size()));
        tTransverseMercatorZoneRecord r(in);
        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(r.ShiftGridFile(), u"");
        // Belongs to the projection part behind the removed name, so it only comes out right if
        // the version-0 reader stopped exactly where the zone part ends.
        EXPECT_EQ(r.ScaleFactor(), 0.9996);
    }
    // Patches the unshortened bytes, so the unknown version is the only thing that can make this
    // read fail.
    bytes[zonePart] = 2;
    vorna::tMemoryInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    tTransverseMercatorZoneRecord r(in);
    EXPECT_EQ(in.Error(), 1);
}

// The minimum version of these kinds depends on their values and not only on the class, and it has
// to come out the same after reading.
TEST(RecordStreams, MercatorAndKrovakVersionRules)
{
    tMercatorZoneRecord m(zoneBlock(), 0.3, 0, 0, 1);
    EXPECT_EQ(m.MinimumVersion(), 1.1);
    // A central latitude other than zero moves the zone from 1.1 to 1.4. The read record must
    // arrive at 1.4 as well.
    m.CentralLatitude(0.5);
    std::vector<std::uint8_t> bytes = bytesOf(m);
    {
        vorna::tMemoryInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        tMercatorZoneRecord r(in);
        EXPECT_EQ(r.MinimumVersion(), 1.4);
        EXPECT_FALSE(r.IsCompatible(1.3));
    }
    // Version 0: no central latitude (the equator), four values, minimum version of the base.
    std::vector<std::uint8_t> v0 = bytes;
    // The Mercator part is a version byte and five doubles, 41 bytes, at the end of the form.
    const std::size_t part = v0.size() - 41;
    v0[part] = 0;
    // The central latitude is the first double after the version byte. Without its 8 bytes the
    // central longitude moves up into its place, which the 0.3 below confirms.
    v0.erase(v0.begin() + part + 1, v0.begin() + part + 9);
    {
        vorna::tMemoryInputStream in(v0.data(), static_cast<std::uint32_t>(v0.size()));
        tMercatorZoneRecord r(in);
        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(r.CentralLatitude(), 0);
        EXPECT_EQ(r.CentralLongitude(), 0.3);
        EXPECT_EQ(r.MinimumVersion(), 1.0);
        // A record read from version 0 is written in the current form again, so the 8 removed
        // bytes return.
        EXPECT_EQ(bytesOf(r).size(), bytes.size());
    }
    tKrovakZoneRecord k(zoneBlock());
    EXPECT_EQ(k.MinimumVersion(), 1.1);
    k.FerroConstant(0.3);
    bytes = bytesOf(k);
    vorna::tMemoryInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(tKrovakZoneRecord(in).MinimumVersion(), 1.4);

    tDenmarkZoneRecord d(zoneBlock(), 3);
    bytes = bytesOf(d);
    double second;
    // Counts back from the end over the one trailing byte and the five doubles, then forward over
    // the first of them. The bytes are copied with memcpy because the offset need not be aligned
    // for a double.
    std::memcpy(&second, &bytes[bytes.size() - 1 - 40 + 8], 8);
    // The test passes no such value in: the record supplies it, and it must be this exact double,
    // without a tolerance.
    EXPECT_EQ(second, 0.2617993877991);
}

// The oblique Mercator flags change the grid coordinates a zone gives (rectified or not, the grid
// origin at the equator or at the centre, the azimuth taken at the centre or at the equator): two
// zones that differ in one of them are different systems, so a block is not merged into the other.
// The oldest block version has no axis directions, and a projection shift grid needs 10.3.
TEST(RecordStreams, ZonesFitTheBlockVersionsThatCanCarryThem)
{
    // Varies only the three direction flags and the grid name. The grid must be passed explicitly,
    // since the one from zoneBlock would require 10.3 and make the cases at 1.0 and 1.1 fail for
    // the wrong reason.
    const auto zone = [](bool south, bool west, bool southAzimuth, const char16_t* grid) {
        tZoneCreationBlock b = zoneBlock();
        b.ShiftGridFile = grid;
        b.AziParameters.IncreasesSouth(south);
        b.AziParameters.IncreasesWest(west);
        b.AziParameters.SouthAzimuth(southAzimuth);
        return tTransverseMercatorZoneRecord(b, 0, 0.1, 0, 500000, 0.9996);
    };
    // The south azimuth flag alone still fits 1.0, while either of the two axis directions needs
    // 1.1. The shift grid is tried on both sides of its limit, 10.2 and 10.3.
    const struct {
        const char* what;
        tTransverseMercatorZoneRecord zone;
        double version;
        bool fits;
    } cases[] = {
        {"plain at 1.0", zone(false, false, false, u""), 1.0, true},
        {"south azimuth alone at 1.0", zone(false, false, true, u""), 1.0, true},
        {"increasing south at 1.0", zone(true, false, false, u""), 1.0, false},
        {"increasing west at 1.0", zone(false, true, false, u""), 1.0, false},
        {"increasing west at 1.1", zone(false, true, false, u""), 1.1, true},
        {"shift grid at 10.2", zone(false, false, false, u"g.sgf"), 10.2, false},
        {"shift grid at 10.3", zone(false, false, false, u"g.sgf"), 10.3, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.zone.IsCompatible(c.version), c.fits) << c.what;
}

// Starts from one zone and changes a single flag per case, so a difference can only come from that
// flag.
TEST(RecordStreams, ObliqueMercatorFlagsMakeDifferentZones)
{
    const auto angle = [](std::int32_t atCentre, std::int32_t rectified, std::int32_t atEquator) {
        return tObliqueMercatorAngleZoneRecord(zoneBlock(), 0.1, 0.2, atCentre, 0.5, 0, 0, 0.9999, rectified, atEquator);
    };
    const tObliqueMercatorAngleZoneRecord base = angle(0, 0, 1);
    // The first case builds the base again from equal arguments; without it, a comparison that
    // always reports a difference would pass the others.
    const struct {
        const char* what;
        tObliqueMercatorAngleZoneRecord other;
        bool same;
    } cases[] = {
        {"itself", angle(0, 0, 1), true},
        {"azimuth at the centre", angle(1, 0, 1), false},
        {"rectified", angle(0, 1, 1), false},
        {"origin at the centre", angle(0, 0, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base.IsSame(c.other) != 0, c.same) << c.what;
}

TEST(RecordStreams, GridProjectionForms)
{
    tGridProjectionZoneRecord pair;
    pair.UsesCombinedGridFile(0);
    // Set although the flag says that the pair is in use. The writer must leave this name out, so
    // the read record has it empty.
    pair.CombinedGridFile(u"lost.pjg");
    pair.LatitudeGridFile(u"a.lat");
    pair.LongitudeGridFile(u"a.lon");
    std::vector<std::uint8_t> bytes = bytesOf(pair);
    {
        vorna::tMemoryInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        tGridProjectionZoneRecord r(in);
        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(r.CombinedGridFile(), u"");
        EXPECT_EQ(r.LongitudeGridFile(), u"a.lon");
        EXPECT_EQ(r.MinimumVersion(), 10.3);
    }
    // A version-0 part: the two names only, block version 10.1.
    const std::size_t part = bytes.size() - (1 + 4 + 14 + 14);
    std::vector<std::uint8_t> v0 = bytes;
    v0[part] = 0;
    // Removes the 4 bytes of the flag, which version 0 does not have. The reader then has to take
    // the pair form by itself, with the flag at 0.
    v0.erase(v0.begin() + part + 1, v0.begin() + part + 5);
    vorna::tMemoryInputStream in(v0.data(), static_cast<std::uint32_t>(v0.size()));
    tGridProjectionZoneRecord r(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(r.UsesCombinedGridFile(), 0);
    EXPECT_EQ(r.LatitudeGridFile(), u"a.lat");
    // The same two names need 10.3 when read from the current form, but only 10.1 when read from
    // version 0.
    EXPECT_TRUE(r.IsCompatible(10.1));
    EXPECT_FALSE(r.IsCompatible(10.0));
}

}  // namespace
