// Old database files: every kind written and read back, golden bytes of the layout, damaged files,
// and writes that must not touch the old file.
#include "coordsys/oldfile/OldYeldrin.h"
#include "geodesy/csdb/CsdStore.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/csdb/CsdRecord.h"
#include "testing/TempDir.h"

#include "platform/com/ClassFactory.h"
#include "platform/mfc/ResourceStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <functional>
#include <utility>
#include <vector>

using suite_testing::TempDir;
using namespace yeldrin;

namespace {

// Drives the old-file class through its COM interfaces and checks both the records it yields and
// the exact bytes it writes. In-memory databases go out through writeDb, come back through readDb,
// and are compared as text by describe; the byte helpers from le16 up to base build expected files
// by hand, so the layout is checked independently of the writer. The global object here registers
// the class during static initialisation, before a test can create it by name. The tests share no
// database or folder: each builds its own records, because several of them change records in
// place.
struct Registered {
    Registered() { RegisterOldYeldrinClass(); }
} registered;

// Creates a fresh object by its registered name on each call, so no state can carry over from one
// read or write to the next. A failed creation is recorded as a test failure but still returns,
// with an empty pointer.
_com_ptr_t<csdb::ICsdFileReader> reader()
{
    _com_ptr_t<csdb::ICsdFileReader> r;
    EXPECT_EQ(r.CreateInstance("Corvane.CoordinateSystemDatabase.OldYeldrin"), S_OK);
    return r;
}

// Asks a new reader object for its writer interface, so the same class must offer both. The result
// code is handed back unchecked because the tests for refused writes compare it themselves; only
// the wrapping of the database is expected to succeed here.
HRESULT writeDb(const std::shared_ptr<csdb::Database>& db, const std::string& path)
{
    _com_ptr_t<csdb::ICsdFileWriter> w(reader().GetInterfacePtr());
    _com_ptr_t<csdb::ICsdDatabase> d;
    EXPECT_EQ(csdb::WrapDatabase(db, &d), S_OK);
    return w->Write(_bstr_t(path.c_str()), d);
}

// The result code travels separately from the database because success has several codes: a read
// that left records out or replaced a name still returns a database along with its code. A null
// return means that the read gave no database at all.
std::shared_ptr<csdb::Database> readDb(const std::string& path, HRESULT& hr)
{
    _com_ptr_t<csdb::ICsdDatabase> d;
    hr = reader()->Read(_bstr_t(path.c_str()), &d);
    return d ? csdb::DatabaseOf(d) : nullptr;
}

// Turns a database into text with one line per record, in the order of the records, so that one
// string comparison covers contents and order alike. Two databases match here only if their
// records stand in the same sequence, which is why everyKind lists its records in the order a read
// produces.
std::string describe(const csdb::Database& db)
{
    std::string out;
    for (const csdb::RecordPtr& r : db.Records()) {
        out += std::to_string(r->kind) + " " + csdb::ToUtf8(r->name) + " " + r->exportName + " " +
               std::to_string(r->systemNumber) + (r->hidden ? " hidden" : "") + (r->siteFlag ? " site" : "");
        for (const auto& [k, v] : r->reals) {
            // Seventeen significant digits tell any two different doubles apart, so equal text
            // means equal values. The longest such number, with sign, point and a three-digit
            // exponent, takes 24 characters and fits the buffer.
            char b[40];
            std::snprintf(b, sizeof b, "%.17g", v);
            out += " " + k + "=" + b;
        }
        for (const auto& [k, v] : r->texts)
            out += " " + k + "=" + csdb::ToUtf8(v);
        // References are compared by the name of the record they point to, with a dash for none.
        // Comparing pointers would not work, since the records read back are new objects.
        for (const csdb::RecordPtr* ref : {&r->ellipsoid, &r->datum, &r->geoid, &r->zoneGroup, &r->zone})
            out += " >" + (*ref ? csdb::ToUtf8((*ref)->name) : std::string("-"));
        out += "\n";
    }
    return out;
}

// One record of every kind the old format holds.
std::shared_ptr<csdb::Database> everyKind()
{
    // Returned as a fresh graph on each call, with references shared inside it: changing the
    // ellipsoid, for instance, reaches the transformations built on it. Callers make use of this
    // and alter the result freely.
    auto db = std::make_shared<csdb::Database>();
    db->SetDataVersion(36);
    // The export name is the first eight characters of the name, so "Regression" becomes
    // "Regressi". Names that would collide after the cut are given their export name separately,
    // as the zones are below.
    auto add = [&](std::int32_t kind, const char* name) {
        auto r = csdb::NewRecord(kind);
        r->name = csdb::ToUtf16(name);
        r->exportName = std::string(name).substr(0, 8);
        db->Records().push_back(r);
        return r;
    };
    auto e = add(csdb::kEllipsoid, "Bessel");
    e->systemNumber = 12;
    e->SetReal("Semi-Major Axis", 6377397.155);
    e->SetReal("Semi-Minor Axis", 6356078.962818189);
    e->SetReal("Defining Parameter Kind", 1);
    e->SetReal("Defining Parameter Value", 6356078.962818189);
    auto wgs = add(csdb::kWgs84Datum, "WGS 84");
    wgs->SetReal("Default Method", 0);
    auto mol = add(csdb::kMolodensky, "Three");
    mol->SetReal("Direction", 1);
    auto seven = add(csdb::kSevenParameter, "Seven");
    auto mr = add(csdb::kMultipleRegression, "Regression");
    mr->SetText("Parameter File", u"P.MRP");
    auto grid = add(csdb::kDatumGrid, "Grid");
    grid->SetText("Latitude Grid File", u"A.DGF");
    grid->SetText("Longitude Grid File", u"B.DGF");
    grid->SetText("Height Grid File", u"C.DGF");
    grid->SetReal("Has Height Grid", 1);
    // The four transformations share one ellipsoid, so the file must store a reference to it
    // rather than four copies. The WGS 84 record above is left without one.
    for (const csdb::RecordPtr& d : {mol, seven, mr, grid}) {
        d->ellipsoid = e;
        d->SetReal("Default Method", 1);
    }
    // The counter runs on through both loops: the Molodensky shifts become 1, 2, 3, the
    // seven-parameter shifts 10, 20, 30, and the rotations continue with 4e-6, 5e-6 and 6e-6.
    // Different values in neighbouring fields make a swapped pair visible.
    int i = 0;
    for (const char* k : {"Translation X", "Translation Y", "Translation Z"}) {
        mol->SetReal(k, ++i);
        seven->SetReal(k, 10.0 * i);
    }
    for (const char* k : {"Rotation X", "Rotation Y", "Rotation Z"})
        seven->SetReal(k, 1e-6 * ++i);
    seven->SetReal("Scale Factor", 1.0000042);
    auto gg = add(csdb::kGeoidGrid, "Geoid");
    gg->SetText("Grid File", u"G.GGF");
    auto sc = add(csdb::kSiteCalibrationGeoid, "Site geoid");
    // Restarted for the geoid, whose seven values run from 0.5 to 3.5 in steps of 0.5.
    i = 0;
    for (const char* k : {"Origin X", "Origin Y", "Origin Z", "Translation Z", "Rotation X", "Rotation Y", "Scale Factor"})
        sc->SetReal(k, 0.5 * ++i);
    auto group = add(csdb::kZoneGroup, "Group");
    group->hidden = true;
    // Sites stand before the zones, where a read puts them (zones are added last). One with its own
    // datum, geoid and every adjustment; one on its zone's datum with a constant separation and no
    // adjustment; a direct calibration.
    auto siteA = add(csdb::kZoneBasedSite, "Site A");
    siteA->siteFlag = true;
    siteA->datum = seven;
    siteA->geoid = gg;
    // Runs on through the sites so that their numbers stay distinct. The increment comes before
    // the use: the first value is 1.25, the 24th, the site height, is 7.0, and the direct
    // calibration continues from 7.5 to 12.0.
    double sv = 1.0;
    for (const char* k : {"Plane Origin Northing", "Plane Origin Easting", "Plane Translation North",
                          "Plane Translation East", "Plane Rotation", "Plane Scale Factor", "Height Origin Northing",
                          "Height Origin Easting", "Height Above Origin", "Height Slope North", "Height Slope East",
                          "LLH Translation X", "LLH Translation Y", "LLH Translation Z", "LLH Rotation X",
                          "LLH Rotation Y", "LLH Rotation Z", "LLH Scale Factor", "Ground Scale Factor",
                          "False Northing Offset", "False Easting Offset", "Site Latitude", "Site Longitude",
                          "Site Height"})
        siteA->SetReal(k, sv += 0.25);
    // These are switches rather than measurements. Without them the adjustment values above would
    // be written as the identity, as the golden test of an unadjusted site shows, and would not
    // survive the round trip.
    for (const char* k : {"Plane Adjustment", "Height Adjustment", "LLH Adjustment", "Has Site Location",
                          "Computed Scale Factor"})
        siteA->SetReal(k, 1);
    // This record has no entry of its own in the file: the number is stored inside the site and a
    // read makes a new geoid from it. To compare equal it must already look like the one the read
    // makes, hence the numbered name, the empty export name and the place just before the site
    // that uses it.
    auto separation = add(csdb::kConstantSeparation, "Constant Separation 0");
    separation->exportName.clear();
    separation->SetReal("Separation", 12.5);
    auto siteB = add(csdb::kZoneBasedSite, "Site B");
    siteB->geoid = separation;
    auto siteC = add(csdb::kDirectSiteCalibration, "Site C");
    for (const char* k : {"Origin X", "Origin Y", "Origin Z", "Translation X", "Translation Y", "Translation Z",
                          "Rotation X", "Rotation Y", "Rotation Z", "Scale Factor"})
        siteC->SetReal(k, sv += 0.5);
    // The direction flags of the two zone based sites repeat what their zones are given further
    // down, 1 for west and 0 for the others; a different value here would be lost on reading. The
    // direct calibration has no zone, so its 0 for west shows that the flag is stored for it.
    for (const csdb::RecordPtr& site : {siteA, siteB, siteC}) {
        // A zone based site takes its zone's three direction flags when it is read.
        site->SetReal("Horizontal Unit", 1);
        site->SetReal("Vertical Unit", 1);
        site->SetReal("Increases West", site == siteC ? 0 : 1);
        site->SetReal("Display Code", 3);
        site->SetReal("Altitude Reference", 2);
        site->SetReal("South Azimuth", 0);
        site->SetReal("Increases South", 0);
        // One site has its area switched off while the four limits are still set, which checks
        // that the limits are kept even when the area is not in force.
        site->SetReal("Area In Force", site == siteB ? 0 : 1);
        for (const char* k : {"Area South", "Area West", "Area North", "Area East"})
            site->SetReal(k, sv += 0.01);
    }
    for (std::int32_t kind :
         {csdb::kAlbers, csdb::kCassini, csdb::kKrovak, csdb::kLambertOneParallel, csdb::kMercator, csdb::kNZMapGrid,
          csdb::kObliqueConformalCylindrical, csdb::kObliqueMercatorAngle, csdb::kObliqueStereographic, csdb::kPlane,
          csdb::kPolarStereographic, csdb::kRDStereographic, csdb::kTransverseMercator, csdb::kUKNationalGrid,
          csdb::kDenmark, csdb::kHungarian, csdb::kLambertTwoParallel, csdb::kObliqueMercatorTwoPoints,
          csdb::kDoubleStereographic}) {
        // Built from the kind's number, so names and export names stay unique without a table. The
        // cut to eight characters in add would leave "Zone 206" for several zones, so the export
        // name is replaced by the short form on the next line.
        auto z = add(kind, ("Zone " + std::to_string(kind)).c_str());
        z->exportName = "Z" + std::to_string(kind);
        z->zoneGroup = group;
        // Spreads the references over the kinds: odd numbers take the seven-parameter
        // transformation, even ones the Molodensky, and multiples of three a geoid as well. The
        // transverse Mercator zone, "Zone 2062", is even and not divisible by three, so it stands
        // on "Three" without a geoid; the test of a single site relies on that.
        z->datum = kind % 2 ? seven : mol;
        z->geoid = kind % 3 == 0 ? gg : nullptr;
        double v = 0.1;
        std::vector<const char*> names;
        // Lists the reals that each projection keeps in its body. A real set on a kind whose body
        // has no place for it would be missing after the read and break the comparison, so the
        // kinds with a fixed definition get none, and the two-point oblique Mercator has no
        // central longitude.
        switch (kind) {
        case csdb::kAlbers:
        case csdb::kLambertTwoParallel:
            names = {"Central Latitude", "Central Longitude", "Northern Parallel", "Southern Parallel", "False Northing",
                     "False Easting"};
            break;
        case csdb::kObliqueMercatorAngle:
            names = {"Central Latitude", "Central Longitude", "False Northing", "False Easting", "Scale Factor", "Azimuth"};
            break;
        case csdb::kObliqueMercatorTwoPoints:
            names = {"Central Latitude", "False Northing", "False Easting", "Scale Factor", "Point One Latitude",
                     "Point One Longitude", "Point Two Latitude", "Point Two Longitude"};
            break;
        case csdb::kPlane:
            names = {"Central Latitude", "Central Longitude", "False Northing", "False Easting", "Scale Factor",
                     "Height Above Ellipsoid", "Height Above Geoid", "Rotation About Origin"};
            break;
        case csdb::kKrovak:
        case csdb::kNZMapGrid:
        case csdb::kRDStereographic:
        case csdb::kHungarian:
        case csdb::kUKNationalGrid:
        case csdb::kDenmark: break;
        default: names = {"Central Latitude", "Central Longitude", "False Northing", "False Easting", "Scale Factor"};
        }
        for (const char* k : names)
            z->SetReal(k, v += 0.01);
        // The file keeps units as letters, so a value must have one: 7 is written as U, while 11,
        // used in the test of refused writes, has no letter.
        z->SetReal("Horizontal Unit", 7);
        z->SetReal("Vertical Unit", 1);
        z->SetReal("Increases West", 1);
        z->SetReal("Display Code", 2);
        z->SetReal("Altitude Reference", 1);
        z->SetReal("South Azimuth", 0);
        z->SetReal("Increases South", 0);
        z->SetReal("Area In Force", 1);
        for (const char* k : {"Area South", "Area West", "Area North", "Area East"})
            z->SetReal(k, v += 0.01);
        if (kind == csdb::kUKNationalGrid) {
            z->SetText("North Shift Grid File Name", u"N.GRD");
            z->SetText("East Shift Grid File Name", u"E.GRD");
        }
        // The three systems are numbered from 1, so 3 is the upper end of the range.
        if (kind == csdb::kDenmark)
            z->SetReal("System Type", 3);
        if (kind == csdb::kKrovak)
            z->SetReal("Ferro Constant", 0.3);
        // The sites were added before the zones existed, so their zone references are filled in
        // here, as soon as the right kind comes by.
        if (kind == csdb::kTransverseMercator)
            siteA->zone = z;
        if (kind == csdb::kCassini)
            siteB->zone = z;
    }
    return db;
}

// The text comparison proves that nothing shown by describe is lost; the byte comparison of a
// second write also covers what describe does not show. Both are needed, since a value dropped on
// both write and read would leave the two files equal.
TEST(OldYeldrin, EveryKindWrittenAndReadBackIsTheSameAndWritesTheSameBytes)
{
    TempDir dir;
    auto db = everyKind();
    ASSERT_EQ(writeDb(db, dir.file("all.dat")), S_OK);
    HRESULT hr = E_FAIL;
    auto back = readDb(dir.file("all.dat"), hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->DataVersion(), 36);
    const std::string a = describe(*back), b = describe(*db);
    // Finds the first differing character so that a failure prints a short window around it
    // instead of two very long strings. The start is clamped at 0 because the index is unsigned:
    // with a difference at 30, subtracting 80 would wrap round to a huge position.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    EXPECT_EQ(a, b) << "first difference: [" << a.substr(i > 80 ? i - 80 : 0, 160) << "] vs [" << b.substr(i > 80 ? i - 80 : 0, 160) << "]";
    ASSERT_EQ(writeDb(back, dir.file("again.dat")), S_OK);
    EXPECT_EQ(suite_testing::readFile(dir.file("again.dat")), suite_testing::readFile(dir.file("all.dat")));
}

// Low byte first, as the file stores its numbers: le16(7) gives the bytes 07 00.
std::string le16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// The value is shifted as unsigned, so negative numbers give their two's complement bytes:
// le32(-1), used for "no reference", becomes four FF bytes.
std::string le32(std::int32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    return s;
}
// Copies the double as it lies in memory, so unlike the integer helpers it takes over the byte
// order of the machine. The expected files are right on a little-endian machine with IEEE doubles.
std::string f64(double v)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
}
// The signature has 22 characters, followed by two 16-bit numbers and 16 zero bytes, 42 bytes in
// all. The cut positions and minimum sizes in the tests below come from this length.
std::string header(int version, int value = 0) { return "Corvane Vorna Database" + le16(version) + le16(value) + std::string(16, '\0'); }
// A 32-bit length followed by the characters, with no terminator. Class names and export names are
// stored this way.
std::string narrow(const std::string& t) { return le32(static_cast<std::int32_t>(t.size())) + t; }
// The length counts characters, not bytes: wide("E") is 01 00 00 00 45 00. It widens one char at a
// time, so it suits ASCII text and not UTF-8 sequences.
std::string wide(const std::string& t)
{
    std::string s = le32(static_cast<std::int32_t>(t.size()));
    for (char c : t)
        s += le16(c);
    return s;
}
// The fields that open each named record after its class name. For one-letter names that is 24
// bytes: one zero byte, 6 for the wide name, 5 for the narrow one and three 32-bit numbers. The
// fixed numbers match records without a system number and not hidden.
std::string base(const std::string& name, const std::string& exportName)
{
    return std::string(1, '\0') + wide(name) + narrow(exportName) + le32(0) + le32(0) + le32(-1);
}

TEST(OldYeldrin, GoldenBytesOfAnEllipsoidAMolodenskyTransformationAndAZone)
{
    // The smallest chain in which each record refers to an earlier one: ellipsoid, transformation,
    // group, zone. Expected bytes are written out in full so that a change in the layout shows up
    // even if reader and writer change together.
    TempDir dir;
    auto db = std::make_shared<csdb::Database>();
    auto e = csdb::NewRecord(csdb::kEllipsoid);
    e->name = u"E";
    e->exportName = "E";
    e->SetReal("Semi-Major Axis", 6378388.0);
    e->SetReal("Semi-Minor Axis", 6356911.946);
    auto m = csdb::NewRecord(csdb::kMolodensky);
    m->name = u"M";
    m->exportName = "M";
    m->ellipsoid = e;
    m->SetReal("Direction", 1);
    m->SetReal("Default Method", 0);
    m->SetReal("Translation X", -1);
    m->SetReal("Translation Y", -2);
    m->SetReal("Translation Z", -3);
    auto g = csdb::NewRecord(csdb::kZoneGroup);
    g->name = u"G";
    g->exportName = "G";
    auto z = csdb::NewRecord(csdb::kMercator);
    z->name = u"Z";
    z->exportName = "Z";
    z->zoneGroup = g;
    z->datum = m;
    // Kept in the record list on purpose, to check that it is not written as a record of its own
    // but ends up as a number inside the zone.
    auto sep = csdb::NewRecord(csdb::kConstantSeparation);
    sep->name = u"Constant Separation 0";
    sep->SetReal("Separation", 12.5);
    z->geoid = sep;
    for (const char* k : {"Central Latitude", "Central Longitude", "False Northing", "False Easting"})
        z->SetReal(k, 0.25);
    db->Records() = {e, m, sep, g, z};
    ASSERT_EQ(writeDb(db, dir.file("g.dat")), S_OK);
    // The display block: a block version, the letters of the horizontal and vertical unit, three
    // 32-bit direction flags and two digits. The digits are the display code and then the altitude
    // reference, here the values of a zone and group whose settings were left alone.
    const std::string azimuth = std::string{2, 'M', 'M'} + le32(0) + le32(0) + le32(0) + "13";
    std::string want = header(7);
    want += narrow(".?AVtEllipsoidRecord@@") + base("E", "E") + std::string(1, '\0') + f64(6378388.0) + f64(6356911.946);
    // Shifts stored with their sign reversed under the sign flag.
    want += narrow(".?AVtMolodenskyRecord@@") + base("M", "M") + std::string(1, '\0') + le32(0) + le32(0) +
            std::string(1, '\0') + le32(1) + std::string(1, '\0') + f64(1) + f64(2) + f64(3);
    // Groups carry a display block too. This is the third record in the file, position 2, because
    // the separation listed before it takes no position.
    want += narrow(".?AVtZoneGroupRecord@@") + base("G", "G") + std::string(1, '\0') + azimuth;
    // After the display block come the area switch and its four limits, then the references as
    // positions counted from 0: transformation 1, geoid -1 for none, the separation 12.5, group 2.
    // The projection's own part starts with the byte 1, followed by the five reals. The scale
    // factor was not set on the record and is written as 1.0.
    want += narrow(".?AVtMercatorZoneRecord@@") + base("Z", "Z") + std::string(1, '\0') + azimuth + le32(0) + f64(0) +
            f64(0) + f64(0) + f64(0) + le32(1) + le32(-1) + f64(12.5) + le32(2) + std::string(1, '\1') + f64(0.25) +
            f64(0.25) + f64(0.25) + f64(0.25) + f64(1.0);
    // The end mark is a zero where the length of the next class name would stand, so it closes the
    // list without a record count.
    want += le32(0);
    EXPECT_EQ(suite_testing::readFile(dir.file("g.dat")), want);

    // Read back: the separation becomes a geoid named after it, the shifts their own sign again.
    HRESULT hr = E_FAIL;
    // The zone has only the number 12.5 in the file, yet after reading it refers to a geoid record
    // again. The shifts, stored as 1, 2, 3, must come back as -1, -2, -3 with the direction kept.
    auto back = readDb(dir.file("g.dat"), hr);
    ASSERT_EQ(hr, S_OK);
    const auto zones = back->OfFamily(csdb::kFamilyZone);
    ASSERT_EQ(zones.size(), 1u);
    ASSERT_TRUE(zones[0]->geoid);
    EXPECT_EQ(zones[0]->geoid->name, u"Constant Separation 0");
    EXPECT_EQ(zones[0]->geoid->Real("Separation"), 12.5);
    EXPECT_EQ(zones[0]->datum->Real("Translation X"), -1);
    EXPECT_EQ(zones[0]->datum->Real("Direction"), 1);
}

// Every other kind, a row each: the record set up on a small fixture and the bytes of its record as
// the layout lays them out. The record under test is always the last one written, so its bytes stand
// between the fixture's records and the end mark. Fixture positions: 0 ellipsoid, 1 seven-parameter
// transformation, 2 geoid grid, 3 zone group, 4 transverse Mercator zone.
TEST(OldYeldrin, GoldenBytesOfEveryKind)
{
    // The layout with the values as the records hold them: a turned seven-parameter transformation
    // goes through the component's conversion when it is there (tested on its own below).
    ScopedMissingClass noConversion("Corvane.CoordinateSystemDatabase.SevenParameterDatumRecord");
    // The order matters: fileOf compares stages with >=, so a later stage includes the records of
    // the earlier ones. The names are local to this test and differ from the record kinds, which
    // are written with their csdb prefix.
    enum Stage { kNothing, kEllipsoid, kGroup, kZone };
    // Holds the records that the rows refer to, so that a row's record can point at the same
    // objects that fileOf writes before it.
    struct Fixture {
        csdb::RecordPtr e, d, gg, g, z;
    };
    auto named = [](std::int32_t kind, const char* name) {
        auto r = csdb::NewRecord(kind);
        r->name = csdb::ToUtf16(name);
        r->exportName = name;
        return r;
    };
    auto setReals = [](const csdb::RecordPtr& r, std::initializer_list<std::pair<const char*, double>> values) {
        for (const auto& [k, v] : values)
            r->SetReal(k, v);
    };
    // Display settings of zones and sites: unit 7 ("U"), vertical unit 12 ("E"), increases west,
    // display code 2, altitude reference 1, area in force.
    auto display = [&](const csdb::RecordPtr& r) {
        setReals(r, {{"Horizontal Unit", 7}, {"Vertical Unit", 12}, {"South Azimuth", 0}, {"Increases South", 0},
                     {"Increases West", 1}, {"Display Code", 2}, {"Altitude Reference", 1}, {"Area In Force", 1},
                     {"Area South", 0.5}, {"Area West", 0.125}, {"Area North", 0.75}, {"Area East", 0.25}});
    };
    // The same display block as in the test above, now with the settings of display: U and E for
    // units 7 and 12, the third flag for increases west, and the digits 2 and 1 for display code
    // and altitude reference.
    const std::string azimuthUE = std::string{2, 'U', 'E'} + le32(0) + le32(0) + le32(1) + "21";
    // The switch comes first, then south, west, north, east. The four limits differ, so an
    // exchanged pair would change the bytes.
    const std::string area = le32(1) + f64(0.5) + f64(0.125) + f64(0.75) + f64(0.25);
    // Zone base of a zone on the fixture's transformation, geoid grid and group.
    const std::string zoneBase = std::string(1, '\0') + azimuthUE + area + le32(1) + le32(2) + f64(1e308) + le32(3);
    // Called anew for each row, because a row may change or link to these records. The order in
    // which fileOf writes them gives the positions used in the expected bytes; moving one means
    // changing the numbers in zoneBase, datumHead and the site rows.
    auto fixture = [&]() {
        Fixture f;
        f.e = named(csdb::kEllipsoid, "E");
        setReals(f.e, {{"Semi-Major Axis", 6377397.155}, {"Semi-Minor Axis", 6356078.963}});
        f.d = named(csdb::kSevenParameter, "D");
        f.d->ellipsoid = f.e;
        f.gg = named(csdb::kGeoidGrid, "GG");
        f.gg->SetText("Grid File", u"G.GGF");
        f.g = named(csdb::kZoneGroup, "G");
        f.z = named(csdb::kTransverseMercator, "TM");
        f.z->zoneGroup = f.g;
        f.z->datum = f.d;
        f.z->geoid = f.gg;
        display(f.z);
        return f;
    };
    // Common start for the zone rows. Because group, transformation and geoid grid come from the
    // fixture, the expected bytes up to the projection's own part are the same zoneBase for every
    // zone row.
    auto zone = [&](Fixture& f, std::int32_t kind, std::initializer_list<std::pair<const char*, double>> values) {
        auto z = named(kind, "Z");
        z->zoneGroup = f.g;
        z->datum = f.d;
        z->geoid = f.gg;
        display(z);
        setReals(z, values);
        return z;
    };
    // Has neither a datum nor a geoid of its own, so a row adds just what it wants to see in the
    // file. The reference to the zone appears there as position 4.
    auto zoneSite = [&](Fixture& f) {
        auto s = named(csdb::kZoneBasedSite, "S");
        s->zone = f.z;
        display(s);
        return s;
    };
    const std::string siteHead = std::string(1, '\0') + azimuthUE + area;
    // Opens a transformation's own part: one byte, the default method and the position of its
    // ellipsoid, which is 0 in the fixture. It fits rows that set the default method to 1; the
    // others spell the numbers out.
    const std::string datumHead = std::string(1, '\0') + le32(1) + le32(0);
    // Traced through the tail: geoid -1 with the separation 12.5, datum -1, no LLH adjustment and
    // therefore no LLH values, then the site version 1. The plane and height values are the
    // identity, five zeros and a scale of 1, then five more zeros. After zone position 4 come the
    // ground values 1, 0, 0 and a location of 1e308, which stands for no value.
    const std::string minimalSite = narrow(".?AVtZoneBasedSiteRecord@@") + base("S", "S") + siteHead + le32(-1) +
                                    f64(12.5) + std::string(1, '\0') + le32(-1) + le32(0) + std::string{1, 0} +
                                    f64(0) + f64(0) + f64(0) + f64(0) + f64(0) + f64(1) + f64(0) + f64(0) + f64(0) +
                                    f64(0) + f64(0) + le32(0) + le32(4) + f64(1) + f64(0) + f64(0) + le32(0) +
                                    f64(1e308) + f64(1e308) + f64(1e308) + le32(0);

    // A row gives the fixture stage its record needs, a function that builds the record on a given
    // fixture, and the bytes of that record alone. The function is run later, against the fixture
    // of its own pass, so the rows must not hold on to records themselves.
    struct Row {
        const char* name;
        Stage after;
        std::function<csdb::RecordPtr(Fixture&)> record;
        std::string bytes;
    };
    std::vector<Row> rows = {
        {"WGS 84", kNothing,
         [&](Fixture&) { return named(csdb::kWgs84Datum, "W"); },
         narrow(".?AVtNoDatumConversionRecord@@") + base("W", "W") + std::string(1, '\0') + le32(0) + le32(-1) +
             std::string(1, '\0')},
        {"seven-parameter, turned", kEllipsoid,
         [&](Fixture& f) {
             // With the conversion object taken away at the top of the test, the parameters of a
             // transformation running from WGS 84 are written as they stand. Two single bytes
             // separate the shifts from the rotations.
             auto r = named(csdb::kSevenParameter, "S7");
             r->ellipsoid = f.e;
             setReals(r, {{"Default Method", 1}, {"Direction", 1}, {"Translation X", 1}, {"Translation Y", 2},
                          {"Translation Z", 3}, {"Rotation X", 4e-6}, {"Rotation Y", 5e-6}, {"Rotation Z", 6e-6},
                          {"Scale Factor", 1.0000042}});
             return r;
         },
         narrow(".?AVtSevenParameterRecord@@") + base("S7", "S7") + datumHead + std::string(1, '\0') + le32(1) +
             std::string(1, '\0') + f64(1) + f64(2) + f64(3) + std::string(2, '\0') + f64(4e-6) + f64(5e-6) +
             f64(6e-6) + f64(1.0000042)},
        {"multiple regression", kEllipsoid,
         [&](Fixture& f) {
             // The body is nothing but a file name; the regression itself stays in that file.
             auto r = named(csdb::kMultipleRegression, "MR");
             r->ellipsoid = f.e;
             r->SetReal("Default Method", 1);
             r->SetText("Parameter File", u"P.MRP");
             return r;
         },
         narrow(".?AVtMultipleRegressionRecord@@") + base("MR", "MR") + datumHead + std::string(1, '\0') +
             wide("P.MRP")},
        {"datum grid with a height grid", kEllipsoid,
         [&](Fixture& f) {
             // The byte after the head says whether a height grid follows. Here it is 1 and three
             // file names are stored.
             auto r = named(csdb::kDatumGrid, "DG");
             r->ellipsoid = f.e;
             r->SetReal("Default Method", 1);
             r->SetText("Latitude Grid File", u"A.DGF");
             r->SetText("Longitude Grid File", u"B.DGF");
             r->SetText("Height Grid File", u"C.DGF");
             r->SetReal("Has Height Grid", 1);
             return r;
         },
         narrow(".?AVtDatumGridRecord@@") + base("DG", "DG") + datumHead + std::string(1, '\1') + wide("A.DGF") +
             wide("B.DGF") + wide("C.DGF")},
        {"datum grid without a height grid", kEllipsoid,
         [&](Fixture& f) {
             // With the byte at 0 the third name is left out entirely rather than stored as empty
             // text, so a reader must look at the byte before it reads on. The default method is
             // not set here and appears as 0.
             auto r = named(csdb::kDatumGrid, "DG");
             r->ellipsoid = f.e;
             r->SetText("Latitude Grid File", u"A.DGF");
             r->SetText("Longitude Grid File", u"B.DGF");
             return r;
         },
         narrow(".?AVtDatumGridRecord@@") + base("DG", "DG") + std::string(1, '\0') + le32(0) + le32(0) +
             std::string(1, '\0') + wide("A.DGF") + wide("B.DGF")},
        {"geoid grid", kNothing,
         [&](Fixture& f) { return f.gg; },
         narrow(".?AVtGeoidGridRecord@@") + base("GG", "GG") + std::string(2, '\0') + wide("G.GGF")},
        {"site calibrated geoid", kNothing,
         [&](Fixture&) {
             // The seven reals are numbered in the order of the file, so the expected bytes simply
             // count from 1 to 7.
             auto r = named(csdb::kSiteCalibrationGeoid, "SG");
             setReals(r, {{"Origin X", 1}, {"Origin Y", 2}, {"Origin Z", 3}, {"Translation Z", 4}, {"Rotation X", 5},
                          {"Rotation Y", 6}, {"Scale Factor", 7}});
             return r;
         },
         narrow(".?AVtSiteCalibrationGeoidRecord@@") + base("SG", "SG") + std::string(3, '\0') + f64(1) + f64(2) +
             f64(3) + f64(4) + f64(5) + f64(6) + f64(7)},
        {"Albers", kGroup,
         [&](Fixture& f) {
             // Albers keeps both parallels ahead of the false northing and easting; compare the
             // Lambert projection with two parallels, which does it the other way round.
             return zone(f, csdb::kAlbers, {{"Central Latitude", 1}, {"Central Longitude", 2}, {"Northern Parallel", 3},
                                            {"Southern Parallel", 4}, {"False Northing", 5}, {"False Easting", 6}});
         },
         narrow(".?AVtAlbersZoneRecord@@") + base("Z", "Z") + zoneBase + std::string(1, '\0') + f64(1) + f64(2) +
             f64(3) + f64(4) + f64(5) + f64(6)},
        {"Lambert one parallel", kGroup,
         [&](Fixture& f) {
             // Looks like the common five reals, but a single byte stands before the scale factor,
             // which is why this kind has its own row instead of a place in the shared list below.
             return zone(f, csdb::kLambertOneParallel, {{"Central Latitude", 1}, {"Central Longitude", 2},
                                                        {"False Northing", 3}, {"False Easting", 4}, {"Scale Factor", 5}});
         },
         narrow(".?AVtLambertOneParallelZoneRecord@@") + base("Z", "Z") + zoneBase + std::string(1, '\0') + f64(1) +
             f64(2) + f64(3) + f64(4) + std::string(1, '\0') + f64(5)},
        {"Lambert two parallels", kGroup,
         [&](Fixture& f) {
             // The record's values come out as 1, 2, 5, 6, a byte, then 3, 4: false northing and
             // easting stand before the parallels, which follow after a byte of their own.
             return zone(f, csdb::kLambertTwoParallel, {{"Central Latitude", 1}, {"Central Longitude", 2},
                                                        {"Northern Parallel", 3}, {"Southern Parallel", 4},
                                                        {"False Northing", 5}, {"False Easting", 6}});
         },
         narrow(".?AVtLambertTwoParallelZoneRecord@@") + base("Z", "Z") + zoneBase + std::string(1, '\0') + f64(1) +
             f64(2) + f64(5) + f64(6) + std::string(1, '\0') + f64(3) + f64(4)},
        {"Krovak", kGroup, [&](Fixture& f) { return zone(f, csdb::kKrovak, {{"Ferro Constant", 0.3}}); },
         narrow(".?AVtKrovakZoneRecord@@") + base("Z", "Z") + zoneBase + std::string(1, '\1') + f64(0.3)},
        {"oblique Mercator by azimuth", kGroup,
         [&](Fixture& f) {
             // The central longitude, value 2, stands late, just before the azimuth part. Two of
             // the switches are stored reversed: Origin Type 0 here gives a one, and Origin Type 1
             // in the next row gives a zero. Azimuth Type 1 is likewise stored as 0.
             return zone(f, csdb::kObliqueMercatorAngle,
                         {{"Central Latitude", 1}, {"Central Longitude", 2}, {"False Northing", 3}, {"False Easting", 4},
                          {"Scale Factor", 5}, {"Azimuth", 6}, {"Rectified", 1}, {"Origin Type", 0}, {"Azimuth Type", 1}});
         },
         narrow(".?AVtObliqueMercatorAngleZoneRecord@@") + base("Z", "Z") + zoneBase + std::string(1, '\0') + f64(1) +
             f64(3) + f64(4) + f64(5) + le32(1) + le32(1) + std::string(1, '\0') + f64(2) + le32(0) + f64(6)},
        {"oblique Mercator by two points", kGroup,
         [&](Fixture& f) {
             // Shares its opening with the kind above: latitude, false northing and easting, scale
             // and two switches. After the single byte come the coordinates of both points in
             // place of longitude and azimuth.
             return zone(f, csdb::kObliqueMercatorTwoPoints,
                         {{"Central Latitude", 1}, {"False Northing", 3}, {"False Easting", 4}, {"Scale Factor", 5},
                          {"Point One Latitude", 6}, {"Point One Longitude", 7}, {"Point Two Latitude", 8},
                          {"Point Two Longitude", 9}, {"Rectified", 0}, {"Origin Type", 1}});
         },
         narrow(".?AVtObliqueMercatorTwoPointsZoneRecord@@") + base("Z", "Z") + zoneBase + std::string(1, '\0') +
             f64(1) + f64(3) + f64(4) + f64(5) + le32(0) + le32(0) + std::string(1, '\0') + f64(6) + f64(7) + f64(8) +
             f64(9)},
        {"plane", kGroup,
         [&](Fixture& f) {
             // Numbered by the order of the record, so the file order 1, 2, 6, 7, 8, 3, 4, 5 shows
             // that heights and rotation come before false northing, false easting and scale.
             return zone(f, csdb::kPlane,
                         {{"Central Latitude", 1}, {"Central Longitude", 2}, {"False Northing", 3}, {"False Easting", 4},
                          {"Scale Factor", 5}, {"Height Above Ellipsoid", 6}, {"Height Above Geoid", 7},
                          {"Rotation About Origin", 8}});
         },
         narrow(".?AVtPlaneZoneRecord@@") + base("Z", "Z") + zoneBase + std::string(1, '\0') + f64(1) + f64(2) + f64(6) +
             f64(7) + f64(8) + f64(3) + f64(4) + f64(5)},
        {"United Kingdom national grid", kGroup,
         [&](Fixture& f) {
             // Stores no reals; the two grid file names are the whole body.
             auto z = zone(f, csdb::kUKNationalGrid, {});
             z->SetText("North Shift Grid File Name", u"N.GRD");
             z->SetText("East Shift Grid File Name", u"E.GRD");
             return z;
         },
         narrow(".?AVtUKNationalGridZoneRecord@@") + base("Z", "Z") + zoneBase + std::string(1, '\0') + wide("N.GRD") +
             wide("E.GRD")},
        // The component numbers the systems 1 to 3, as the file does.
        {"Denmark", kGroup, [&](Fixture& f) { return zone(f, csdb::kDenmark, {{"System Type", 2}}); },
         narrow(".?AVtDenmarkZoneRecord@@") + base("Z", "Z") + zoneBase + std::string(1, '\0') + f64(0.0) +
             f64(0.1570796326795) + f64(0.0) + f64(500000.0) + f64(0.9996) + std::string(1, '\2')},
        {"zone based site with every adjustment", kZone,
         [&](Fixture& f) {
             auto s = zoneSite(f);
             s->siteFlag = true;
             s->datum = f.d;
             s->geoid = f.gg;
             // The values are numbered by block: 1 to 7 for LLH, 11 to 16 for the plane, 21 to 25
             // for the height, 31 to 36 for ground values and location. A value written in the
             // wrong block is recognised by its tens digit.
             setReals(s, {{"LLH Adjustment", 1}, {"LLH Translation X", 1}, {"LLH Translation Y", 2},
                          {"LLH Translation Z", 3}, {"LLH Rotation X", 4}, {"LLH Rotation Y", 5}, {"LLH Rotation Z", 6},
                          {"LLH Scale Factor", 7}, {"Plane Adjustment", 1}, {"Plane Origin Northing", 11},
                          {"Plane Origin Easting", 12}, {"Plane Translation North", 13}, {"Plane Translation East", 14},
                          {"Plane Rotation", 15}, {"Plane Scale Factor", 16}, {"Height Adjustment", 1},
                          {"Height Origin Northing", 21}, {"Height Origin Easting", 22}, {"Height Above Origin", 23},
                          {"Height Slope North", 24}, {"Height Slope East", 25}, {"Ground Scale Factor", 31},
                          {"False Northing Offset", 32}, {"False Easting Offset", 33}, {"Computed Scale Factor", 1},
                          {"Site Latitude", 34}, {"Site Longitude", 35}, {"Site Height", 36}, {"Has Site Location", 1}});
             return s;
         },
         narrow(".?AVtZoneBasedSiteRecord@@") + base("S", "S") + siteHead + le32(2) + f64(1e308) +
             std::string(1, '\0') + le32(1) + le32(1) + std::string(2, '\0') + f64(1) + f64(2) + f64(3) +
             std::string(1, '\0') + f64(4) + f64(5) + f64(6) + f64(7) + std::string{1, 0} + f64(11) + f64(12) +
             f64(13) + f64(14) + f64(15) + f64(16) + f64(21) + f64(22) + f64(23) + f64(24) + f64(25) + le32(1) + le32(4) +
             f64(31) + f64(32) + f64(33) + le32(1) + f64(34) + f64(35) + f64(36) + le32(1)},
        // Adjustments not in force are written as the identity; no site location.
        {"zone based site on a constant separation, nothing adjusted", kZone,
         [&](Fixture& f) {
             // The separation is attached to the site without being added to the database, so
             // writing must take the number through the site's reference.
             auto s = zoneSite(f);
             auto sep = named(csdb::kConstantSeparation, "Constant Separation 0");
             sep->SetReal("Separation", 12.5);
             s->geoid = sep;
             return s;
         },
         minimalSite},
        {"direct calibrated site", kZone,
         [&](Fixture&) {
             // Shares the display and area part with the zone based site, but has no zone position
             // and no extension; ten reals follow directly. Neither geoid nor separation is set,
             // hence -1 and 1e308.
             auto s = named(csdb::kDirectSiteCalibration, "C");
             display(s);
             setReals(s, {{"Origin X", 1}, {"Origin Y", 2}, {"Origin Z", 3}, {"Translation X", 4}, {"Translation Y", 5},
                          {"Translation Z", 6}, {"Rotation X", 7}, {"Rotation Y", 8}, {"Rotation Z", 9},
                          {"Scale Factor", 10}});
             return s;
         },
         narrow(".?AVtDirectSiteCalibrationRecord@@") + base("C", "C") + siteHead + le32(-1) + f64(1e308) +
             std::string(2, '\0') + f64(1) + f64(2) + f64(3) + f64(4) + f64(5) + f64(6) + f64(7) + f64(8) + f64(9) +
             f64(10)},
    };
    // The kinds whose body is the five reals of central latitude, central longitude, false northing,
    // false easting and scale factor.
    for (const auto& [kind, id] :
         std::initializer_list<std::pair<std::int32_t, const char*>>{
             {csdb::kCassini, ".?AVtCassiniZoneRecord@@"},
             {csdb::kObliqueConformalCylindrical, ".?AVtObliqueConformalCylindricalZoneRecord@@"},
             {csdb::kObliqueStereographic, ".?AVtObliqueStereographicZoneRecord@@"},
             {csdb::kPolarStereographic, ".?AVtPolarStereographicZoneRecord@@"},
             {csdb::kTransverseMercator, ".?AVtTransverseMercatorZoneRecord@@"},
             {csdb::kDoubleStereographic, ".?AVtDoubleStereographicZoneRecord@@"}})
        rows.push_back({id, kGroup,
                        [&, kind = kind](Fixture& f) {
                            // The kind is captured by value because this function runs long after
                            // the loop over the kinds has ended, when a reference to the loop's
                            // entry would be dangling. The false values are distinct, so the order
                            // of the five reals is checked for each kind.
                            return zone(f, kind, {{"Central Latitude", 1}, {"Central Longitude", 2},
                                                  {"False Northing", 3}, {"False Easting", 4}, {"Scale Factor", 5}});
                        },
                        narrow(id) + base("Z", "Z") + zoneBase + std::string(1, '\0') + f64(1) + f64(2) + f64(3) +
                            f64(4) + f64(5)});
    // The kinds with nothing after their kind version.
    for (const auto& [kind, id] : std::initializer_list<std::pair<std::int32_t, const char*>>{
             {csdb::kNZMapGrid, ".?AVtNZMapGridZoneRecord@@"},
             {csdb::kRDStereographic, ".?AVtRDStereographicZoneRecord@@"},
             {csdb::kHungarian, ".?AVtHungarianZoneRecord@@"}})
        rows.push_back({id, kGroup, [&, kind = kind](Fixture& f) { return zone(f, kind, {}); },
                        narrow(id) + base("Z", "Z") + zoneBase + std::string(1, '\0')});

    TempDir dir;
    // Writes the fixture up to a given stage, plus one record at the end if there is one. Putting
    // the tested record last keeps the positions of the fixture's records unchanged. The file is
    // overwritten on each call, so the bytes are returned, not the path.
    auto fileOf = [&](const Fixture& f, Stage after, const csdb::RecordPtr& extra) {
        auto db = std::make_shared<csdb::Database>();
        if (after >= kEllipsoid)
            db->Records().push_back(f.e);
        if (after >= kGroup)
            db->Records().insert(db->Records().end(), {f.d, f.gg, f.g});
        if (after >= kZone)
            db->Records().push_back(f.z);
        // Without an extra record the result is the common beginning that the rows are measured
        // against.
        if (extra)
            db->Records().push_back(extra);
        EXPECT_EQ(writeDb(db, dir.file("k.dat")), S_OK);
        return suite_testing::readFile(dir.file("k.dat"));
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f = fixture();
        const std::string before = fileOf(f, row.after, nullptr);
        // 46 is the size of a file with no records, 42 bytes of header and 4 of end mark. The
        // check protects the subtraction below, which would wrap round on an empty string.
        ASSERT_GE(before.size(), 46u);
        const std::string file = fileOf(f, row.after, row.record(f));
        // Takes the end mark off the shorter file, appends the expected record and puts the mark
        // back. As both files start with the same records, a mismatch can only come from the row's
        // own bytes or from a change the record caused in those before it.
        const std::string want = before.substr(0, before.size() - 4) + row.bytes + le32(0);
        EXPECT_EQ(file, want);
        // The hand-made file reads back into records that write it again.
        HRESULT hr = E_FAIL;
        // Reading starts from the hand-made bytes and not from the writer's output, so the reader
        // is tied to the layout itself. Comparing the next write with them shows that no field was
        // dropped on the way.
        auto back = readDb(dir.write("hand.dat", want), hr);
        ASSERT_TRUE(back);
        EXPECT_EQ(hr, S_OK);
        ASSERT_EQ(writeDb(back, dir.file("again.dat")), S_OK);
        EXPECT_EQ(suite_testing::readFile(dir.file("again.dat")), want);
    }

    // A zone based site of site version 0 has no extension: it reads without site location and
    // ground values and is written back as version 1 with their defaults.
    Fixture f = fixture();
    const std::string before = fileOf(f, kZone, nullptr);
    std::string v0 = minimalSite;
    // The extension is two groups of three reals and one 32-bit number, 28 bytes each, so 56 bytes
    // are cut off the end.
    const std::size_t ext = v0.size() - (3 * 8 + 4) * 2;
    v0 = v0.substr(0, ext);
    // Finds the site version by counting back from the new end: the position and flag take 4 bytes
    // each, the plane and height values 88, and the version is the first of the two bytes before
    // them, 98 from the end. It must become 0, or the reader would look for the extension that was
    // just removed.
    v0[v0.size() - (11 * 8 + 4 + 4 + 2)] = '\0';
    HRESULT hr = E_FAIL;
    auto back = readDb(dir.write("v0.dat", before.substr(0, before.size() - 4) + v0 + le32(0)), hr);
    ASSERT_TRUE(back);
    EXPECT_EQ(hr, S_OK);
    auto site = back->FindByName(csdb::kFamilySite, u"S");
    ASSERT_TRUE(site);
    // A location that was not stored reads as null, not as 0, which would be a real place on the
    // equator.
    EXPECT_EQ(site->Real("Site Latitude"), csdb::kNull);
    EXPECT_NE(site->Real("Has Site Location"), 1.0);
    ASSERT_EQ(writeDb(back, dir.file("v1.dat")), S_OK);
    EXPECT_EQ(suite_testing::readFile(dir.file("v1.dat")), before.substr(0, before.size() - 4) + minimalSite + le32(0));
}

TEST(OldYeldrin, DamagedFilesGiveACodeAndNoDatabase)
{
    TempDir dir;
    auto db = everyKind();
    ASSERT_EQ(writeDb(db, dir.file("good.dat")), S_OK);
    const std::string good = suite_testing::readFile(dir.file("good.dat"));
    // Differs from a well-formed group record in the first byte of the display block, 3 where the
    // writer puts 2, so the result can only come from the check of that version.
    std::string badAzimuth = header(7) + narrow(".?AVtZoneGroupRecord@@") + base("G", "G") + std::string(1, '\0') +
                             std::string{3, 'M', 'M'} + le32(0) + le32(0) + le32(0) + "13" + le32(0);
    // The cases move inwards from the signature to the version, the class name, the record's body
    // and its references, each with the code of the step that should stop it. The last one names
    // transformation 900, a position far beyond the records in the file.
    const struct {
        const char* name;
        std::string bytes;
        HRESULT result;
    } cases[] = {
        {"empty", "", YELDRIN_E_SIGNATURE},
        {"41 bytes", header(7).substr(0, 41), YELDRIN_E_SIGNATURE},
        {"other signature", "Corvane Vorna Databasf" + header(7).substr(22), YELDRIN_E_SIGNATURE},
        {"version 4", header(4), YELDRIN_E_VERSION},
        {"version WA", header(0x4157), YELDRIN_E_VERSION},
        {"azimuth block version 3", badAzimuth, YELDRIN_E_DATA},
        {"unknown type", header(7) + narrow(".?AVtSomethingElse@@") + le32(0), YELDRIN_E_UNKNOWN_TYPE},
        {"plane projection site", header(7) + narrow(".?AVtPlaneProjectionSite@@"), YELDRIN_E_PLANE_SITE},
        {"zone naming a record outside the file", good.substr(0, good.size() - 4) + narrow(".?AVtHungarianZoneRecord@@") +
                                                      base("H", "H") + std::string(1, '\0') + std::string{2, 'M', 'M'} +
                                                      le32(0) + le32(0) + le32(0) + "13" + le32(0) + f64(0) + f64(0) +
                                                      f64(0) + f64(0) + le32(900) + le32(-1) + f64(1e308) + le32(0) +
                                                      std::string(1, '\0') + le32(0),
         YELDRIN_E_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = S_OK;
        // The code alone is not enough: a read that fails must also hand out no partly filled
        // database.
        EXPECT_FALSE(readDb(dir.write("bad.dat", c.bytes), hr));
        EXPECT_EQ(hr, c.result);
    }
    // Every cut of a good file (a header alone is a database, below).
    for (std::size_t n = 0; n + 4 < good.size(); n += 7) {
        if (n == 42)
            continue;
        HRESULT hr = S_OK;
        EXPECT_FALSE(readDb(dir.write("cut.dat", good.substr(0, n)), hr)) << n;
        EXPECT_TRUE(hr == YELDRIN_E_DATA || hr == YELDRIN_E_SIGNATURE) << n << " " << std::hex << hr;
    }
    // A header alone is an empty database; it knows the file it came from and when that was written.
    HRESULT hr = E_FAIL;
    // Also shows that version 5 is accepted, while 4 in the table above is refused, and that the
    // end mark may be absent when no record follows the header.
    auto empty = readDb(dir.write("empty.dat", header(5)), hr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(empty->Records().empty());
    // Read a second time through the interface itself, because path and write time are asked of
    // the COM object and readDb returns only the database inside it.
    _com_ptr_t<csdb::ICsdDatabase> d;
    ASSERT_EQ(reader()->Read(_bstr_t(dir.file("empty.dat").c_str()), &d), S_OK);
    BSTR source = nullptr;
    ASSERT_EQ(d->get_SourcePath(&source), S_OK);
    EXPECT_EQ(BstrToUtf8(source), dir.file("empty.dat"));
    // The string returned belongs to the caller and must be freed here.
    SysFreeString(source);
    DWORD low = 0, high = 0;
    ASSERT_EQ(d->get_LastWriteTime(&low, &high), S_OK);
    // The high half is widened before the shift, since shifting a 32-bit number by 32 is
    // undefined. The check that it is not zero keeps two missing times from passing as equal.
    EXPECT_EQ((static_cast<std::uint64_t>(high) << 32) | low, csdb::FileWriteTime(dir.file("empty.dat")));
    EXPECT_NE(high, 0u);
}

TEST(OldYeldrin, RecordsLeftOutRenamedOrReported)
{
    TempDir dir;
    // Ends just before the two axes, so the same beginning can be joined with different values to
    // make several ellipsoids called E.
    const std::string ellipsoid = narrow(".?AVtEllipsoidRecord@@") + base("E", "E") + std::string(1, '\0');
    const std::string latLong = narrow(".?AVtLatLongZoneRecord@@") + base("L", "L") + std::string(1, '\0') +
                                std::string{2, 'M', 'M'} + le32(0) + le32(0) + le32(0) + "13" + le32(0) + f64(0) +
                                f64(0) + f64(0) + f64(0) + le32(-1) + le32(-1) + f64(1e308) + le32(-1) +
                                std::string(1, '\0');
    HRESULT hr = S_OK;
    // Three ellipsoids of one name, one impossible.
    auto db = readDb(dir.write("e.dat", header(7) + ellipsoid + f64(6378137) + f64(6356752) + ellipsoid + f64(6378137) +
                                            f64(6356000) + ellipsoid + f64(6378137) + f64(6356100) + ellipsoid +
                                            f64(6378137) + f64(7000000) + le32(0)),
                     hr);
    // The fourth ellipsoid has a semi-minor axis of 7000000, longer than its semi-major axis of
    // 6378137, and is dropped. The code is a success code, so the other three still arrive.
    ASSERT_TRUE(db);
    EXPECT_EQ(hr, YELDRIN_S_RECORDS_LEFT_OUT);
    // A repeated name gets a number in brackets, counted from 1, in both the name and the export
    // name. The first record keeps its name unchanged.
    std::vector<std::string> names;
    for (const auto& r : db->Records())
        names.push_back(csdb::ToUtf8(r->name) + "/" + r->exportName);
    EXPECT_EQ(names, (std::vector<std::string>{"E/E", "E (1)/E (1)", "E (2)/E (2)"}));
    // A latitude/longitude zone is read and left out.
    db = readDb(dir.write("l.dat", header(7) + latLong + le32(0)), hr);
    ASSERT_TRUE(db);
    EXPECT_EQ(hr, YELDRIN_S_LATLONG_LEFT_OUT);
    EXPECT_TRUE(db->OfFamily(csdb::kFamilyZone).empty());
    // Sites are kept; one whose zone position names no zone is left out.
    const std::string siteBase = base("S", "S") + std::string(1, '\0') + std::string{2, 'M', 'M'} + le32(0) + le32(0) +
                                 le32(0) + "13" + le32(0) + f64(0) + f64(0) + f64(0) + f64(0) + le32(-1) + f64(1e308) +
                                 std::string(1, '\0');
    // Ten reals from 0 to 9 follow, so each value equals its place in the list: Rotation Z is the
    // ninth and reads as 8, the scale factor the tenth and reads as 9.
    std::string direct = narrow(".?AVtDirectSiteCalibrationRecord@@") + siteBase + std::string(1, '\0');
    for (int i = 0; i < 10; ++i)
        direct += f64(i);
    // Has its LLH adjustment in force, so the seven LLH values are present, and the version byte 1
    // announces the extension added below. The record must be complete, so that its zone reference
    // is the one reason to leave it out.
    std::string zoneSite = narrow(".?AVtZoneBasedSiteRecord@@") + siteBase + le32(-1) + le32(1) + std::string(2, '\0') +
                           f64(1) + f64(2) + f64(3) + std::string(1, '\0') + f64(4) + f64(5) + f64(6) + f64(7) +
                           std::string{1, 0};
    for (int i = 0; i < 11; ++i)
        zoneSite += f64(i);
    // The second number is the zone's position, 0. That position exists in the file but holds the
    // ellipsoid, so being in range is not enough: the record found there must also be a zone.
    zoneSite += le32(1) + le32(0);
    for (int k = 0; k < 2; ++k)
        zoneSite += f64(1) + f64(2) + f64(3) + le32(0);
    db = readDb(dir.write("s.dat", header(7) + ellipsoid + f64(6378137) + f64(6356752) + direct + zoneSite + le32(0)), hr);
    ASSERT_TRUE(db);
    EXPECT_EQ(hr, YELDRIN_S_RECORDS_LEFT_OUT);
    // The ellipsoid and the direct site remain, in the order of the file, which is why the site is
    // found at index 1.
    ASSERT_EQ(db->Records().size(), 2u);
    const csdb::RecordPtr site = db->Records()[1];
    EXPECT_EQ(site->kind, csdb::kDirectSiteCalibration);
    EXPECT_EQ(site->Real("Origin X"), 0.0);
    EXPECT_EQ(site->Real("Rotation Z"), 8.0);
    EXPECT_EQ(site->Real("Scale Factor"), 9.0);
    EXPECT_EQ(site->Real("Horizontal Unit"), 0.0);  // letter M
    EXPECT_EQ(site->Real("Display Code"), 1.0);
    // An export name of characters outside 7-bit text.
    db = readDb(dir.write("x.dat", header(7) + narrow(".?AVtEllipsoidRecord@@") + base("E", "\xC4rger") +
                                       std::string(1, '\0') + f64(6378137) + f64(6356752) + le32(0)),
                hr);
    // The byte C4 is replaced by a question mark and the rest of the name is kept. The read
    // succeeds and reports the change through its code.
    ASSERT_TRUE(db);
    EXPECT_EQ(hr, YELDRIN_S_EXPORT_NAME_REPLACED);
    EXPECT_EQ(db->Records().at(0)->exportName, "?rger");
}

TEST(OldYeldrin, SitesBringWhatTheyUseAndGoWhenItIsLeftOut)
{
    TempDir dir;
    // A database of one site: its zone, group, datum transformation and ellipsoid are not in it.
    auto all = everyKind();
    auto site = all->FindByName(csdb::kFamilySite, u"Site A");
    ASSERT_TRUE(site && site->zone);
    // With its own datum and geoid removed, the site depends on its zone alone, so the
    // transformation expected below can only have been found through the zone.
    site->datum.reset();
    site->geoid.reset();
    auto db = std::make_shared<csdb::Database>();
    // Just the site goes into the list; what it refers to is reached through its pointers, and the
    // write has to add it ahead of the records that need it.
    db->Records().push_back(site);
    ASSERT_EQ(writeDb(db, dir.file("site.dat")), S_OK);
    HRESULT hr = E_FAIL;
    auto back = readDb(dir.file("site.dat"), hr);
    ASSERT_TRUE(back);
    EXPECT_EQ(hr, S_OK);
    std::vector<std::string> names;
    for (const auto& r : back->Records())
        names.push_back(csdb::ToUtf8(r->name));
    // Zones are appended last on reading, so the zone stands after the site that uses it. The
    // transformation "Seven" is absent, because neither the site nor its zone refers to it any
    // more.
    EXPECT_EQ(names, (std::vector<std::string>{"Bessel", "Three", "Group", "Site A", "Zone 2062"}));
    auto readSite = back->FindByName(csdb::kFamilySite, u"Site A");
    ASSERT_TRUE(readSite && readSite->zone);
    EXPECT_EQ(readSite->zone->name, u"Zone 2062");
    EXPECT_EQ(readSite->zone->datum->name, u"Three");
    EXPECT_FALSE(readSite->datum);

    // An ellipsoid the component refuses takes its transformation, the zone on it and the site along.
    site->zone->datum->ellipsoid->SetReal("Semi-Minor Axis", 7000000.0);
    ASSERT_EQ(writeDb(db, dir.file("refused.dat")), S_OK);
    back = readDb(dir.file("refused.dat"), hr);
    ASSERT_TRUE(back);
    EXPECT_EQ(hr, YELDRIN_S_RECORDS_LEFT_OUT);
    names.clear();
    for (const auto& r : back->Records())
        names.push_back(csdb::ToUtf8(r->name));
    // The loss passes along the references, from ellipsoid to transformation to zone to site. The
    // group refers to none of them and stays.
    EXPECT_EQ(names, (std::vector<std::string>{"Group"}));
}

TEST(OldYeldrin, WritesThatCannotBeDoneKeepTheOldFile)
{
    TempDir dir;
    const std::string path = dir.write("keep.dat", "old contents");
    auto longName = everyKind();
    // 65 characters are more than the writer accepts for a name. It is the very first record, so
    // the refusal comes at the start of the list.
    longName->Records()[0]->name = std::u16string(65, u'N');
    auto gridProjection = everyKind();
    // A zone kind for which the old format has no record. It is given a group, so that a missing
    // one is not the cause of the refusal.
    auto gp = csdb::NewRecord(csdb::kGridProjection);
    gp->name = u"Grid projection";
    gp->zoneGroup = gridProjection->OfFamily(csdb::kFamilyZoneGroup).at(0);
    gridProjection->Records().push_back(gp);
    auto noLetter = everyKind();
    // Unit 11 has no letter in the file. The zones stand at the end of the list, so here the
    // refusal comes after many records have been handled, and the old file must still be whole.
    noLetter->OfFamily(csdb::kFamilyZone).at(0)->SetReal("Horizontal Unit", 11);
    for (const auto& db : {longName, gridProjection, noLetter}) {
        EXPECT_EQ(writeDb(db, path), YELDRIN_E_DATA);
        EXPECT_EQ(suite_testing::readFile(path), "old contents");
    }
    // 3 is the system code for a path that was not found. A file that cannot be created is
    // reported with the system's error and not with the module's own code for bad data.
    EXPECT_EQ(writeDb(everyKind(), dir.file("no/such/folder.dat")), HRESULT_FROM_WIN32(3));
}

// A seven-parameter transformation that runs from WGS-84 is stored in the old file in the other
// direction: the component's conversion turns the values on the way out and back on the way in;
// without the component's conversion object they pass as they are.
TEST(OldYeldrin, TurnedSevenParametersGoThroughTheComponentsConversion)
{
    const char* names[7] = {"Translation X", "Translation Y", "Translation Z", "Rotation X", "Rotation Y",
                            "Rotation Z",    "Scale Factor"};
    // Matched to the names by index, in the order in which the component's conversion takes its
    // arguments: shifts, rotations, scale factor.
    const double values[7] = {100.0, -50.0, 20.0, 4e-6, -5e-6, 6e-6, 1.0000042};
    // Builds new records on each call, so the second half of the test does not start from objects
    // that the first write has already seen.
    auto makeDb = [&] {
        auto db = std::make_shared<csdb::Database>();
        auto e = csdb::NewRecord(csdb::kEllipsoid);
        e->name = u"E";
        e->SetReal("Semi-Major Axis", 6378137.0);
        e->SetReal("Semi-Minor Axis", 6356752.314245);
        e->SetReal("Defining Parameter Kind", 1);
        e->SetReal("Defining Parameter Value", 6356752.314245);
        auto d = csdb::NewRecord(csdb::kSevenParameter);
        d->name = u"Turned";
        d->ellipsoid = e;
        d->SetReal("Direction", 1);
        for (int i = 0; i < 7; ++i)
            d->SetReal(names[i], values[i]);
        db->Records() = {e, d};
        return db;
    };
    // The seven values as they lie in the file, with the two single bytes between shifts and
    // rotations. It lets the test search for the whole run of bytes without building the rest of
    // the file.
    auto block = [](const double v[7]) {
        return f64(v[0]) + f64(v[1]) + f64(v[2]) + std::string(2, '\0') + f64(v[3]) + f64(v[4]) + f64(v[5]) + f64(v[6]);
    };
    // What the component answers for these values: the transformation the other way round.
    double turned[7];
    {
        _com_ptr_t<csdb::ICsdSevenParameterConversion> conversion;
        ASSERT_EQ(conversion.CreateInstance("Corvane.CoordinateSystemDatabase.SevenParameterDatumRecord"), S_OK);
        ASSERT_EQ(conversion->ConvertParameters(values[0], values[1], values[2], values[3], values[4], values[5],
                                                values[6], &turned[0], &turned[1], &turned[2], &turned[3], &turned[4],
                                                &turned[5], &turned[6]),
                  S_OK);
    }
    // The opposite transformation has nearly the negated shifts and rotations and the reciprocal
    // scale. The shift gets a wide tolerance because rotation and scale also act on it: 100 times
    // 4.2e-6 alone is about 0.0004.
    EXPECT_NEAR(turned[0], -100.0, 1e-2);
    EXPECT_NEAR(turned[3], -4e-6, 1e-15);
    EXPECT_NEAR(turned[6], 1.0 / 1.0000042, 1e-15);

    TempDir dir;
    auto readBack = [&](const std::string& path) {
        HRESULT hr = E_FAIL;
        auto back = readDb(path, hr);
        EXPECT_EQ(hr, S_OK);
        return back ? back->FindByName(csdb::kFamilyDatum, u"Turned") : nullptr;
    };
    {
        ASSERT_EQ(writeDb(makeDb(), dir.file("turned.dat")), S_OK);
        const std::string file = suite_testing::readFile(dir.file("turned.dat"));
        // The direction is still stored as 1 although the values are turned. The next check makes
        // sure that the unturned shift of 100 is nowhere in the file.
        EXPECT_NE(file.find(le32(1) + std::string(1, '\0') + block(turned)), std::string::npos);
        EXPECT_EQ(file.find(f64(values[0])), std::string::npos);
        auto d = readBack(dir.file("turned.dat"));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Real("Direction"), 1.0);
        // Two conversions leave rounding behind, so the comparison allows 1e-9, scaled up for
        // larger numbers: 1e-7 for the shift of 100, but plain 1e-9 for a rotation of 4e-6.
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(d->Real(names[i]), values[i], 1e-9 * std::max(1.0, std::abs(values[i]))) << names[i];
    }
    {
        // Hides the conversion class until the end of this block, for the write and the read
        // alike. If it were missing for one of them only, the values would be turned once and come
        // back wrong.
        ScopedMissingClass missing("Corvane.CoordinateSystemDatabase.SevenParameterDatumRecord");
        ASSERT_EQ(writeDb(makeDb(), dir.file("plain.dat")), S_OK);
        const std::string file = suite_testing::readFile(dir.file("plain.dat"));
        EXPECT_NE(file.find(le32(1) + std::string(1, '\0') + block(values)), std::string::npos);
        auto d = readBack(dir.file("plain.dat"));
        ASSERT_TRUE(d);
        // No arithmetic takes place on this path, so the values must be exactly equal.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(d->Real(names[i]), values[i]) << names[i];
    }
}

// The geoid made for a constant separation is named from text 101 of the module's string table.
TEST(OldYeldrin, ConstantSeparationGeoidsTakeTheirNameFromTheModulesText)
{
    TempDir dir;
    ASSERT_EQ(writeDb(everyKind(), dir.file("all.dat")), S_OK);
    // Reads the same file again on each call, so a different name can only come from the text in
    // force at that moment, not from the file.
    auto separationNames = [&] {
        HRESULT hr = E_FAIL;
        auto back = readDb(dir.file("all.dat"), hr);
        EXPECT_EQ(hr, S_OK);
        std::vector<std::string> names;
        if (back)
            for (const csdb::RecordPtr& r : back->Records())
                if (r->kind == csdb::kConstantSeparation)
                    names.push_back(csdb::ToUtf8(r->name));
        return names;
    };
    // Read before a resource folder is set, this is the built-in name, with the number 0 for the
    // first separation.
    EXPECT_EQ(separationNames(), std::vector<std::string>{"Constant Separation 0"});
    TempDir resources;
    // The strings file lies in a subfolder named after the module, which has to exist before the
    // file can be written into it.
    ASSERT_EQ(::mkdir(resources.file("yeldrin").c_str(), 0700), 0);
    resources.write("yeldrin/YeldrinRes.strings", "101\tS\xc3\xa9paration constante\n");
    // Drops the texts in use before the folder is changed, so the next read looks them up anew.
    tResourceModules::Reset();
    tResourceModules::SetFolder(resources.path());
    const auto names = separationNames();
    // Put back before the comparison, since this setting is shared by the whole program and would
    // otherwise reach tests that run later. The names were copied out beforehand.
    tResourceModules::Reset();
    // Just the words are replaced; the number is added by the code, so a translated text must not
    // contain one.
    EXPECT_EQ(names, std::vector<std::string>{"S\xc3\xa9paration constante 0"});
}

}  // namespace
