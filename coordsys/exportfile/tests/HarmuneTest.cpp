// The export file writer: the export file byte for byte against its layout, what a version leaves
// out, the work-area file and the list of associated files, and failures that keep old files.
#include "coordsys/exportfile/Harmune.h"
#include "geodesy/csdb/CsdCsib.h"
#include "geodesy/csdb/CsdStore.h"
#include "geodesy/gridfile/GridFile.h"
#include "testing/TempDir.h"

#include <filesystem>

#include "platform/win/Registry.h"

#include "platform/com/ClassFactory.h"

#include <gtest/gtest.h>

#include <cstring>

using suite_testing::TempDir;

namespace {

// Drives the export writer through its COM interfaces and checks the files it leaves on disk.
// Static objects register the classes and the test environment before main, and the environment
// then creates the geoid grid that block building needs. Tests build a database in memory, wrap it
// for COM, export it into a temporary folder and read the bytes back. Expected files are put
// together from blocks made by the csdb library, so the layout tests pin the framing around the
// blocks (counts, offsets, links, sizes) rather than the bytes inside them.
struct Registered {
    Registered()
    {
        csdb::RegisterComponentClasses();
        harmune::RegisterHarmuneClass();
    }
} registered;

// The geodata folder of the tests, named in the registry, holding the geoid grid G.GGF the
// component needs to build blocks of the grid geoid.
class HarmuneEnv : public ::testing::Environment {
public:
    // Runs once before the first test. The registry value has to be in place before a block of the
    // grid geoid is built, and the ASSERTs end the set-up at the first step that fails.
    void SetUp() override
    {
        win::RegKey key;
        ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        ASSERT_EQ(key.writeString("CurrentGeoDataDirectory", data.path()), ERROR_SUCCESS);
        gridfile::GridFileHeader h;
        h.description = "G";
        h.minLat = 40;
        h.maxLat = 50;
        h.minLon = 0;
        h.maxLon = 10;
        h.latInterval = 5;
        h.lonInterval = 5;
        // The counts must agree with the bounds and intervals: (50 - 40) / 5 + 1 = 3 rows and (10
        // - 0) / 5 + 1 = 3 columns, hence the nine values written below.
        h.rowCount = 3;
        h.columnCount = 3;
        h.valueType = gridfile::kTypeDouble;
        ASSERT_EQ(gridfile::writeGridFile(data.file("G.GGF"), h, std::vector<double>(9, 47.0)), "");
    }
    // Belongs to the environment, so the folder outlives every single test; blockOf and the
    // ParseBlock calls pass its path to find G.GGF.
    TempDir data;
};
// GoogleTest takes ownership of the environment, so it is created with new and must not be deleted
// here. The pointer is kept so that tests can reach the folder.
HarmuneEnv* const harmuneEnv = static_cast<HarmuneEnv*>(::testing::AddGlobalTestEnvironment(new HarmuneEnv));

// Creates a new component by its class name, which works because registration has already run. A
// failed creation is recorded, but a null pointer is still returned to the caller.
_com_ptr_t<harmune::ICSEDatabaseWriter> writer()
{
    _com_ptr_t<harmune::ICSEDatabaseWriter> w;
    EXPECT_EQ(w.CreateInstance("Corvane.CoordinateSystemDatabase.Harmune"), S_OK);
    return w;
}

// The wrapper is given the shared database itself and not a copy made here, so a test can look in
// its own db for what an export added, as the site test does with "Local (1)".
_com_ptr_t<csdb::ICsdDatabase> wrap(const std::shared_ptr<csdb::Database>& db)
{
    _com_ptr_t<csdb::ICsdDatabase> p;
    EXPECT_EQ(csdb::WrapDatabase(db, &p), S_OK);
    return p;
}

// Low byte first, as the file stores its numbers: 515 is 0x0203 and gives the bytes 03 02. Masking
// after the shift drops the sign bits of a negative value.
std::string le16(std::int16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string le32(std::int32_t v)
{
    std::string s;
    // Shifting an unsigned copy keeps the result free of sign extension; 42 gives 2A 00 00 00.
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    return s;
}

// Builds the block a record should have at the given version. The version must match the one the
// export under test uses, or sizes and offsets computed from the block need not agree with the
// file. EXPECT is used because ASSERT cannot leave a function that returns a value.
std::string blockOf(const csdb::Record& r, double version)
{
    std::vector<std::uint8_t> b;
    std::string error;
    EXPECT_EQ(csdb::BuildBlock(r, nullptr, nullptr, version, harmuneEnv->data.path(), b, &error), csdb::BlockResult::kOk)
        << error;
    return std::string(b.begin(), b.end());
}

// A small database: an ellipsoid, a seven-parameter transformation, a constant separation and a
// grid geoid, a group with two zones and an empty group.
struct Small {
    // The records refer to one another through shared pointers. Each test makes its own Small, so
    // it may rename or add records without touching another test.
    std::shared_ptr<csdb::Database> db = std::make_shared<csdb::Database>();
    csdb::RecordPtr ellipsoid, datum, separation, grid, group, empty, z1, z2;
    Small()
    {
        ellipsoid = csdb::NewRecord(csdb::kEllipsoid);
        ellipsoid->name = u"Bessel 1841";
        ellipsoid->exportName = "BESSEL";
        ellipsoid->SetReal("Semi-Major Axis", 6377397.155);
        ellipsoid->SetReal("Semi-Minor Axis", 6356078.962818189);
        datum = csdb::NewRecord(csdb::kSevenParameter);
        datum->name = u"Local";
        datum->exportName = "LOCAL";
        datum->ellipsoid = ellipsoid;
        for (const char* k : {"Translation X", "Translation Y", "Translation Z", "Rotation X", "Rotation Y", "Rotation Z"})
            datum->SetReal(k, 1e-6);
        separation = csdb::NewRecord(csdb::kConstantSeparation);
        separation->name = u"N 47.25";
        separation->SetReal("Separation", 47.25);
        grid = csdb::NewRecord(csdb::kGeoidGrid);
        grid->name = u"G";
        grid->exportName = "G";
        grid->SetText("Grid File", u"G.GGF");
        group = csdb::NewRecord(csdb::kZoneGroup);
        // The name holds a letter outside ASCII on purpose: it is one UTF-16 unit here and one
        // byte in the file, so the tests also cover the conversion to the code page.
        group->name = u"Gr\u00fcppe";
        group->exportName = "GROUP";
        empty = csdb::NewRecord(csdb::kZoneGroup);
        empty->name = u"Empty";
        empty->exportName = "EMPTY";
        for (int i = 0; i < 2; ++i) {
            auto z = csdb::NewRecord(csdb::kTransverseMercator);
            z->name = u"Zone " + csdb::ToUtf16(std::to_string(i));
            z->exportName = "Z" + std::to_string(i);
            z->SetReal("Central Latitude", 0);
            z->SetReal("Central Longitude", 0.1 * (i + 1));
            z->SetReal("False Northing", 0);
            z->SetReal("False Easting", 500000);
            z->SetReal("Scale Factor", 0.9996);
            z->zoneGroup = group;
            z->datum = datum;
            // One zone gets the constant separation and the other the grid, so a single export
            // shows both forms of the geoid reference: zero for the first, an entry offset for the
            // second.
            z->geoid = i == 0 ? separation : grid;
            (i == 0 ? z1 : z2) = z;
        }
        // The order matters to the expected bytes: the separation stands before the grid and the
        // group before the empty one, and the entries are expected in that same order. The
        // ellipsoid gets no entry of its own.
        db->Records() = {ellipsoid, datum, separation, grid, group, z1, z2, empty};
    }
};

TEST(Harmune, ExportFileFollowsItsLayoutByteForByte)
{
    TempDir dir;
    Small s;
    const std::string path = dir.file("small.cse");
    // The component's file-export role writes the whole database at the newest version.
    _com_ptr_t<csdb::ICsdFileWriter> role(writer().GetInterfacePtr());
    // Constructing the pointer from another interface asks the object for this one and leaves it
    // null if refused. It holds its own reference, so the temporary returned by writer() may go
    // away.
    ASSERT_TRUE(role);
    ASSERT_EQ(role->Write(_bstr_t(path.c_str()), wrap(s.db)), S_OK);
    _com_ptr_t<csdb::ICsdFileReader> reading(writer().GetInterfacePtr());
    _com_ptr_t<csdb::ICsdDatabase> none;
    // The component does offer the reader interface, but reading through it is answered with
    // E_NOTIMPL.
    EXPECT_EQ(reading->Read(_bstr_t(path.c_str()), &none), E_NOTIMPL);

    // The file as the layout says, made here from the blocks.
    const std::string bDatum = blockOf(*s.datum, 10.3), bSep = blockOf(*s.separation, 10.3),
                      bGrid = blockOf(*s.grid, 10.3), bZ1 = blockOf(*s.z1, 10.3), bZ2 = blockOf(*s.z2, 10.3);
    // After the 16-byte signature and a zero word come the entry counts: one transformation, two
    // geoids, two groups and no sites. The ellipsoid is not counted.
    std::string want = "Vorna CSE Export" + le16(0) + le16(1) + le16(2) + le16(2) + le16(0);
    // The signature (16), five words (10) and four section offsets (16) make 42 bytes, where the
    // first section starts. A transformation or geoid entry puts 8 bytes before its block: link
    // (4), type (2) and block size (2).
    const std::int32_t datums = 42, geoids = datums + 8 + static_cast<std::int32_t>(bDatum.size());
    const std::int32_t gridAt = geoids + 8 + static_cast<std::int32_t>(bSep.size());
    const std::int32_t groups = gridAt + 8 + static_cast<std::int32_t>(bGrid.size());
    const std::string groupName = "Gr\xfcppe";  // the system code page
    // A group entry takes 12 bytes besides its name: link (4), name length (2), zone count (2) and
    // offset of the first zone (4). With the 6-byte name the first zone lies 18 bytes after the
    // group.
    const std::int32_t z1At = groups + 12 + static_cast<std::int32_t>(groupName.size());
    // A zone entry puts 16 bytes before its block: link (4), type (2), transformation offset (4),
    // geoid offset (4) and block size (2).
    const std::int32_t z2At = z1At + 16 + static_cast<std::int32_t>(bZ1.size());
    const std::int32_t emptyAt = z2At + 16 + static_cast<std::int32_t>(bZ2.size());
    const std::int32_t sites = emptyAt + 12 + 5;
    want += le32(datums) + le32(geoids) + le32(groups) + le32(sites);
    want += le32(0) + le16(515) + le16(static_cast<std::int16_t>(bDatum.size())) + bDatum;
    // The leading number of an entry is the file offset of the next one in its chain, and zero
    // ends the chain. The separation therefore points to the grid, whose own link is zero.
    want += le32(gridAt) + le16(1027) + le16(static_cast<std::int16_t>(bSep.size())) + bSep;
    want += le32(0) + le16(1025) + le16(static_cast<std::int16_t>(bGrid.size())) + bGrid;
    // The group's link leads past its zones to the next group, while its last field leads to its
    // first zone. The zones form a chain of their own, ended by zero in the second.
    want += le32(emptyAt) + le16(static_cast<std::int16_t>(groupName.size())) + groupName + le16(2) + le32(z1At);
    // A constant separation is not referenced; a grid geoid is.
    want += le32(z2At) + le16(2062) + le32(datums) + le32(0) + le16(static_cast<std::int16_t>(bZ1.size())) + bZ1;
    want += le32(0) + le16(2062) + le32(datums) + le32(gridAt) + le16(static_cast<std::int16_t>(bZ2.size())) + bZ2;
    // A group without zones still carries a zone offset: the place just behind its own entry,
    // which here is also the site section and the end of the file.
    want += le32(0) + le16(5) + "Empty" + le16(0) + le32(sites);
    EXPECT_EQ(suite_testing::readFile(path), want);

    // Each stored block reads back into its record.
    std::string error;
    // The second zone is the one read back because its block also carries the transformation and
    // the grid geoid, so nested records are checked too. Parsing gets the folder of G.GGF.
    auto z = csdb::ParseBlock(std::vector<std::uint8_t>(bZ2.begin(), bZ2.end()), &error, harmuneEnv->data.path());
    ASSERT_TRUE(z) << error;
    EXPECT_TRUE(z->SameContent(*s.z2));
    // The numbers are compared exactly, without tolerance, so a value that lost precision on its
    // way through the block would fail here.
    for (const auto& [k, v] : s.z2->reals)
        EXPECT_EQ(z->Real(k), v) << k;

    EXPECT_TRUE(z->datum->SameContent(*s.datum));
    EXPECT_TRUE(z->geoid->SameContent(*s.grid));
}

TEST(Harmune, TransformationsAndGeoidsAloneGiveEmptyGroupAndSiteSections)
{
    TempDir dir;
    Small s;
    auto db = std::make_shared<csdb::Database>();
    db->Records() = {s.ellipsoid, s.datum, s.grid};
    const std::string path = dir.file("two.cse");
    _variant_t incompatible;
    VARIANT_BOOL some = 0;
    ASSERT_EQ(writer()->CSEWrite(_bstr_t(path.c_str()), wrap(db), 1.1, VARIANT_FALSE, VARIANT_FALSE, &incompatible, &some),
              S_OK);
    const std::string file = suite_testing::readFile(path);
    // The expected blocks are built at 1.1 as well, the version passed to the export.
    const std::size_t n1 = blockOf(*s.datum, 1.1).size(), n2 = blockOf(*s.grid, 1.1).size();
    // The size must be checked before the offsets are copied out, as it also proves that the bytes
    // up to 42 exist.
    ASSERT_EQ(file.size(), 42 + (8 + n1) + (8 + n2));
    std::int32_t groups = 0, sites = 0;
    std::memcpy(&groups, file.data() + 34, 4);
    std::memcpy(&sites, file.data() + 38, 4);
    // The offset of an empty section is not zero: it tells where the section would start. With no
    // groups and no sites both offsets equal the file size.
    EXPECT_EQ(groups, static_cast<std::int32_t>(file.size()));
    EXPECT_EQ(sites, static_cast<std::int32_t>(file.size()));
}

TEST(Harmune, SiteEntriesReferToTheTransformationAndGeoidTheyUse)
{
    TempDir dir;
    Small s;
    // A site on zone 2 with a transformation of its own whose name another transformation has, and
    // the zone's geoid; a direct calibration with the constant separation.
    auto other = std::make_shared<csdb::Record>(*s.datum);
    // The changed value tells this transformation from the zone's own, which has 1e-6 there; the
    // same 5.0 is looked for in the block read back below.
    other->SetReal("Translation X", 5.0);
    auto site = csdb::NewRecord(csdb::kZoneBasedSite);
    site->name = u"Dam";
    site->exportName = "DAM";
    site->zone = s.z2;
    site->datum = other;
    // The site has no geoid record set on it. With this value its entry is expected to refer to
    // the geoid of its zone.
    site->SetReal("Use System Geoid", 1);
    site->SetReal("Plane Adjustment", 1);
    site->SetReal("Plane Translation North", 2.5);
    auto direct = csdb::NewRecord(csdb::kDirectSiteCalibration);
    direct->name = u"Quarry";
    for (const char* k : {"Origin X", "Origin Y", "Origin Z"})
        direct->SetReal(k, 4000000.0);
    direct->geoid = s.separation;
    auto db = std::make_shared<csdb::Database>();
    db->Records() = {s.ellipsoid, s.datum, s.separation, s.grid, s.group, s.z1, s.z2, site, direct};
    const std::string path = dir.file("sites.cse");
    _com_ptr_t<csdb::ICsdFileWriter> fileRole(writer().GetInterfacePtr());
    ASSERT_TRUE(fileRole);
    ASSERT_EQ(fileRole->Write(_bstr_t(path.c_str()), wrap(db)), S_OK);
    const std::string file = suite_testing::readFile(path);
    // The fields are copied out with memcpy because entries may start at odd offsets, depending on
    // name and block lengths. Neither helper checks the range, so offsets taken from the file are
    // tested first where possible.
    auto i16 = [&](std::size_t at) {
        std::int16_t v = 0;
        std::memcpy(&v, file.data() + at, 2);
        return v;
    };
    auto i32 = [&](std::size_t at) {
        std::int32_t v = 0;
        std::memcpy(&v, file.data() + at, 4);
        return v;
    };
    // The site's transformation joined the datum section under a new name; the caller's record
    // keeps its own.
    EXPECT_EQ(i16(18), 2);
    EXPECT_EQ(i16(24), 2);
    EXPECT_EQ(other->name, u"Local");
    EXPECT_TRUE(db->FindByName(csdb::kFamilyDatum, u"Local (1)"));
    const std::int32_t firstDatum = i32(26), geoidSection = i32(30), siteSection = i32(38);
    // Follows the link of the first transformation to the added one. It must lie between the first
    // entry and the geoid section, and its zero link shows that nothing comes after it.
    const std::int32_t secondDatum = i32(static_cast<std::size_t>(firstDatum));
    ASSERT_GT(secondDatum, firstDatum);
    ASSERT_LT(secondDatum, geoidSection);
    EXPECT_EQ(i32(static_cast<std::size_t>(secondDatum)), 0);
    // Geoid section: the constant separation, then the grid (entries in database order).
    const std::int32_t gridEntry = i32(static_cast<std::size_t>(geoidSection));
    // The zone based site: its own transformation, its zone's grid geoid; its block a site again.
    std::size_t at = static_cast<std::size_t>(siteSection);
    const std::int32_t nextSite = i32(at);
    EXPECT_EQ(i16(at + 4), 8193);
    EXPECT_EQ(i32(at + 6), secondDatum);
    EXPECT_EQ(i32(at + 10), gridEntry);
    // The size field is read as unsigned; a block of 40000 bytes would otherwise appear as -25536.
    const std::size_t n = static_cast<std::uint16_t>(i16(at + 14));
    std::string error;
    auto back = csdb::ParseBlock(std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(at + 16),
                                                           file.begin() + static_cast<std::ptrdiff_t>(at + 16 + n)),
                                 &error, harmuneEnv->data.path());
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->kind, csdb::kZoneBasedSite);
    EXPECT_EQ(back->Real("Plane Translation North"), 2.5);
    // The block holds a zone, and that zone carries the site's transformation in place of its own:
    // 5.0 and not 1e-6.
    ASSERT_TRUE(back->zone && back->zone->datum);
    EXPECT_EQ(back->zone->datum->Real("Translation X"), 5.0);
    // The direct calibration: no transformation entry, and a constant separation is not referred to.
    at = static_cast<std::size_t>(nextSite);
    EXPECT_EQ(i32(at), 0);
    EXPECT_EQ(i16(at + 4), 8195);
    EXPECT_EQ(i32(at + 6), 0);
    EXPECT_EQ(i32(at + 10), 0);
    // The last site entry has to end exactly at the end of the file, which also checks its size
    // field.
    EXPECT_EQ(at + 16 + static_cast<std::uint16_t>(i16(at + 14)), file.size());
}

TEST(Harmune, WhatAVersionCannotHoldIsLeftOutAndHandedBack)
{
    TempDir dir;
    Small s;
    auto ds = csdb::NewRecord(csdb::kDoubleStereographic);  // needs 1.3
    ds->name = u"RD";
    ds->exportName = "RD";
    ds->zoneGroup = s.group;
    ds->datum = s.datum;
    for (const char* k : {"Central Latitude", "Central Longitude", "False Northing", "False Easting"})
        ds->SetReal(k, 0.9);
    s.db->Records().push_back(ds);
    auto mr = csdb::NewRecord(csdb::kMultipleRegression);  // needs 1.1
    mr->name = u"Regression";
    mr->ellipsoid = s.ellipsoid;
    // Placed behind the ellipsoid and the transformation, so it comes well before the zone added
    // at the end; the names handed back are expected in that order.
    s.db->Records().insert(s.db->Records().begin() + 2, mr);

    const std::string path = dir.file("old.cse");
    _variant_t incompatible;
    VARIANT_BOOL some = 0;
    ASSERT_EQ(writer()->CSEWrite(_bstr_t(path.c_str()), wrap(s.db), 1.0, VARIANT_FALSE, VARIANT_FALSE, &incompatible, &some),
              S_OK);
    EXPECT_EQ(some, VARIANT_TRUE);
    ASSERT_EQ(incompatible.vt, VT_ARRAY | VT_UNKNOWN);
    LONG hi = -1;
    SafeArrayGetUBound(incompatible.parray, 1, &hi);
    // The upper bound is inclusive, so 1 means two records. Starting hi at -1 makes a failed query
    // show up here.
    ASSERT_EQ(hi, 1);
    std::vector<std::u16string> names;
    for (LONG i = 0; i <= hi; ++i) {
        IUnknown* u = nullptr;
        ASSERT_EQ(SafeArrayGetElement(incompatible.parray, &i, &u), S_OK);
        names.push_back(csdb::RecordOf(u)->name);
        // SafeArrayGetElement adds a reference to the interface it hands out, so it is released
        // after the name has been read.
        u->Release();
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Regression", u"RD"}));
    std::int16_t zones = 0;
    const std::string file = suite_testing::readFile(path);
    std::int32_t groupsAt = 0;
    std::memcpy(&groupsAt, file.data() + 34, 4);
    // The first 6 is the group's link (4) and name length (2), the second the name; the zone count
    // follows. The length is tied to the group's name in Small.
    std::memcpy(&zones, file.data() + groupsAt + 6 + 6, 2);  // after "Grüppe" (6 bytes)
    EXPECT_EQ(zones, 2);  // the double stereographic zone is left out

    // Nothing the version can hold: no file, every record handed back, ellipsoids first.
    auto only = std::make_shared<csdb::Database>();
    // The ellipsoid is handed back along with the regression here, giving two records, although
    // the export at 1.0 above did not report it.
    only->Records() = {s.ellipsoid, mr};
    const std::string none = dir.file("none.cse");
    ASSERT_EQ(writer()->CSEWrite(_bstr_t(none.c_str()), wrap(only), 0.5, VARIANT_FALSE, VARIANT_FALSE, &incompatible, &some),
              S_OK);
    EXPECT_EQ(some, VARIANT_FALSE);
    ASSERT_EQ(incompatible.vt, VT_ARRAY | VT_UNKNOWN);
    SafeArrayGetUBound(incompatible.parray, 1, &hi);
    EXPECT_EQ(hi, 1);
    EXPECT_EQ(suite_testing::readFile(none), "");
}

TEST(Harmune, WorkAreaFileAndListBesideTheExport)
{
    TempDir dir;
    Small s;
    const std::string path = dir.file("zone.cse");
    _variant_t incompatible;
    VARIANT_BOOL some = 0;
    ASSERT_EQ(writer()->CSEWrite(_bstr_t(path.c_str()), wrap(s.db), 10.3, VARIANT_TRUE, VARIANT_TRUE, &incompatible, &some),
              S_OK);
    std::string error;
    auto csw = csdb::LoadDatabase(dir.file("zone.csw"), &error);
    ASSERT_TRUE(csw) << error;
    // The work-area file keeps all eight records, among them the ellipsoid, which has no entry of
    // its own in the export.
    EXPECT_EQ(csw->Records().size(), s.db->Records().size());
    // A fresh list supplies the prefix put before file names, so the expected text follows the
    // machine's set-up instead of fixing a folder.
    harmune::AssociatedFilesList probe;
    EXPECT_EQ(suite_testing::readFile(dir.file("zone.log")),
              "Corvane Associated Files List,1.0\r\n0\r\n" + probe.Prefix() + "G.GGF\r\nG geoid grid file\r\n\r\n");
}

TEST(Harmune, ListEntriesByKind)
{
    TempDir dir;
    auto db = std::make_shared<csdb::Database>();
    auto e = csdb::NewRecord(csdb::kEllipsoid);
    auto grid2 = csdb::NewRecord(csdb::kDatumGrid);
    grid2->name = u"Two";
    grid2->SetText("Latitude Grid File", u"A.DGF");
    grid2->SetText("Longitude Grid File", u"B.DGF");
    auto grid3 = csdb::NewRecord(csdb::kDatumGrid);
    grid3->name = u"Three";
    grid3->SetText("Latitude Grid File", u"C.DGF");
    grid3->SetText("Longitude Grid File", u"D.DGF");
    grid3->SetText("Height Grid File", u"E.DGF");
    // Lets the height file be listed as a third entry; the record above has no such value and
    // yields two entries.
    grid3->SetReal("Has Height Grid", 1);
    auto mr = csdb::NewRecord(csdb::kMultipleRegression);
    mr->name = u"MR";
    mr->SetText("Parameter File", u"P.MRP");
    auto group = csdb::NewRecord(csdb::kZoneGroup);
    group->name = u"Group";
    auto uk = csdb::NewRecord(csdb::kUKNationalGrid);
    uk->name = u"UK";
    uk->zoneGroup = group;
    uk->SetText("Shift Grid File", u"S.SGF");
    uk->SetText("North Shift Grid File Name", u"N.GRD");
    uk->SetText("East Shift Grid File Name", u"E.GRD");
    auto combined = csdb::NewRecord(csdb::kGridProjection);
    combined->name = u"Combined";
    combined->zoneGroup = group;
    combined->SetText("Combined Projection Grid File Name", u"X.PJG");
    auto pair = csdb::NewRecord(csdb::kGridProjection);
    pair->name = u"Pair";
    pair->zoneGroup = group;
    // Read with care: with this value at 1 the latitude and longitude files are listed, while the
    // record above, which does not set it, lists its combined file.
    pair->SetReal("Uses Combined Grid File", 1);
    pair->SetText("Latitude Grid File Name", u"Y.LAT");
    pair->SetText("Longitude Grid File Name", u"Y.LON");
    db->Records() = {e, mr, grid2, grid3, group, uk, combined, pair};
    const std::string log = dir.file("all.log");
    // Hides the registry class while the test runs; the file names are then expected without a
    // prefix.
    ScopedMissingClass noRegistry("Corvane.CoordinateSystemDatabase.CSDRegistry");
    ASSERT_EQ(writer()->WriteLog(_bstr_t(log.c_str()), wrap(db)), S_OK);
    auto entry = [](const char* flag, const char* file, const char* text) {
        return std::string(flag) + "\r\n" + file + "\r\n" + text + "\r\n\r\n";
    };
    EXPECT_EQ(suite_testing::readFile(log),
              "Corvane Associated Files List,1.0\r\n" + entry("1", "P.MRP", "MR multiple regression parameters") +
                  entry("1", "A.DGF", "Two datum grid file") + entry("1", "B.DGF", "Two datum grid file") +
                  entry("1", "C.DGF", "Three datum grid file") + entry("1", "D.DGF", "Three datum grid file") +
                  entry("1", "E.DGF", "Three datum grid file") + entry("1", "S.SGF", "UK shift grid file") +
                  entry("1", "N.GRD", "UK projection grid file") + entry("1", "E.GRD", "UK projection grid file") +
                  entry("1", "X.PJG", "Combined projection grid file") + entry("1", "Y.LAT", "Pair latitude grid file") +
                  entry("1", "Y.LON", "Pair longitude grid file"));

    auto plain = std::make_shared<csdb::Database>();
    plain->Records() = {e};
    ASSERT_EQ(writer()->WriteLog(_bstr_t(log.c_str()), wrap(plain)), S_OK);
    // A database that names no files still gets a list, holding the heading alone. The same path
    // is used again, so this also shows that the earlier entries are replaced.
    EXPECT_EQ(suite_testing::readFile(log), "Corvane Associated Files List,1.0\r\n");
}

TEST(Harmune, AFailedExportKeepsTheOldFiles)
{
    TempDir dir;
    Small s;
    const std::string path = dir.write("keep.cse", "old export");
    dir.write("keep.log", "old list");
    // A group name that passes the room reserved for its entry.
    s.group->name = std::u16string(8000, u'N');
    _variant_t incompatible;
    VARIANT_BOOL some = 0;
    EXPECT_EQ(writer()->CSEWrite(_bstr_t(path.c_str()), wrap(s.db), 10.3, VARIANT_TRUE, VARIANT_FALSE, &incompatible,
                                 &some),
              harmune::HARMUNE_E_NO_ROOM);
    // Set even though the call failed: the version could hold records, and it was the writing that
    // did not succeed.
    EXPECT_EQ(some, VARIANT_TRUE);
    EXPECT_EQ(suite_testing::readFile(path), "old export");
    EXPECT_EQ(suite_testing::readFile(dir.file("keep.log")), "old list");
    // An export or a list that cannot be written (a folder holds its name): neither file stands
    // without the other.
    for (const char* blocked : {"a.cse", "b.log"}) {
        std::filesystem::create_directory(dir.file(blocked));
        const std::string base = dir.file(std::string(1, blocked[0]));
        // A new Small is used because s still has the 8000-character group name, which would fail
        // the export before the blocked path mattered. LT 0 accepts any failure code, as a failed
        // HRESULT is negative.
        EXPECT_LT(writer()->CSEWrite(_bstr_t((base + ".cse").c_str()), wrap(Small().db), 10.3, VARIANT_TRUE,
                                     VARIANT_FALSE, &incompatible, &some),
                  0)
            << blocked;
        // Asks for a regular file and not for mere existence, since the blocking folder itself
        // bears one of the two names.
        EXPECT_EQ(std::filesystem::is_regular_file(base + ".cse"), false) << blocked;
        EXPECT_EQ(std::filesystem::is_regular_file(base + ".log"), false) << blocked;
    }
    // A folder that does not exist.
    EXPECT_LT(writer()->CSEWrite(_bstr_t(dir.file("no/such.cse").c_str()), wrap(Small().db), 10.3, VARIANT_FALSE,
                                 VARIANT_FALSE, &incompatible, &some),
              0);
}

}  // namespace
