// Sameness, range checks, keys and the database: lists, references, dependants, removal, names.
#include "coordsys/records/ProjectionChecks.h"
#include "coordsys/records/RecordKeys.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tests/RecordTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace recordtest;

// IsSame returns non-zero for sameness. With its first flag at 0 the stored direction and the
// default mark count; at 1 a Molodensky record is judged by the shift it applies. The ellipsoid is
// compared by identity and not by its axes.
TEST(RecordSameness, DatumTransformationsCompareAsTheBlockCarriesThem)
{
    tEllipsoidRecord bessel(systemBlock(3), 6377397.155, 6356078.963);
    tDatumCreationBlock b;
    b.Ellipsoid = &bessel;

    // Molodensky: the shifts from WGS-84. Stored the other way round they are negated.
    tMolodenskyRecord to(b, 0, tVector3(-100, 20, 300));
    tMolodenskyRecord from(b, 1, tVector3(-100, 20, 300));
    // Stored in direction 1, (100, -20, -300) is negated to (-100, 20, 300), the same shift that
    // the first record applies.
    tMolodenskyRecord fromTurned(b, 1, tVector3(100, -20, -300));
    // With equal numbers but the other direction, the second record applies (100, -20, -300), so
    // neither flag value makes the two the same.
    for (int flagA : {0, 1})
        EXPECT_EQ(to.IsSame(from, flagA), 0) << flagA;
    // Record for record the direction counts; by content the shift applied does.
    EXPECT_EQ(to.IsSame(fromTurned, 0), 0);
    EXPECT_NE(to.IsSame(fromTurned, 1), 0);
    EXPECT_NE(from.IsSame(tMolodenskyRecord(b, 1, tVector3(-100, 20, 300)), 0), 0);
    // These X shifts are just 1e-11 apart and are still told apart, while the seven parameter
    // records below pass as the same at 5e-11 apart. The two kinds do not share one tolerance.
    tMolodenskyRecord tiny(b, 0, tVector3(0.5e-10, 0, 0)), tinier(b, 0, tVector3(0.4e-10, 0, 0));
    EXPECT_EQ(tiny.IsSame(tinier), 0);

    // Seven parameters: opposite directions are other transformations.
    tSevenParameterRecord a(b, 0, tVector3(1, 2, 3), tVector3(1e-6, 0, 0), 1.000001);
    tSevenParameterRecord turned(b, 1, tVector3(1, 2, 3), tVector3(1e-6, 0, 0), 1.000001);
    tSevenParameterRecord close(b, 0, tVector3(1 + 0.5e-10, 2, 3), tVector3(1e-6, 0, 0), 1.000001);
    EXPECT_EQ(a.IsSame(turned, 0), 0);
    EXPECT_EQ(a.IsSame(turned, 1), 0);
    EXPECT_NE(a.IsSame(close), 0);
    // A null component makes the record differ even from its own clone, so a failed comparison
    // does not prove that a copy went wrong when a parameter is null.
    tSevenParameterRecord nullRotation(b, 0, tVector3(1, 2, 3), tVector3(kGeoNull, 0, 0), 1);
    std::unique_ptr<tMiroskDatabaseRecord> clone(nullRotation.Clone());
    EXPECT_EQ(nullRotation.IsSame(*clone), 0);
    // A seven parameter record is not a Molodensky record.
    EXPECT_EQ(to.IsSame(a), 0);
    EXPECT_EQ(a.IsSame(to), 0);

    // IsDefault counts unless flag A; never for grids.
    tMolodenskyRecord preferred(b, 0, tVector3(-100, 20, 300));
    preferred.IsDefault(1);
    EXPECT_EQ(to.IsSame(preferred, 0), 0);
    EXPECT_NE(to.IsSame(preferred, 1), 0);
    tDatumGridRecord g1(b, u"a", u"b"), g2(b, u"a", u"b");
    g2.IsDefault(1);
    EXPECT_NE(g1.IsSame(g2, 0), 0);

    // The ellipsoid counts by identity: system number, or export name of a user record.
    tEllipsoidRecord sameNumber(systemBlock(3, u"another name"), 1, 1);
    tDatumCreationBlock b2;
    b2.Ellipsoid = &sameNumber;
    EXPECT_NE(to.IsSame(tMolodenskyRecord(b2, 0, tVector3(-100, 20, 300))), 0);
    tEllipsoidRecord user(userBlock("BESSEL"), 6377397.155, 6356078.963);
    b2.Ellipsoid = &user;
    EXPECT_EQ(to.IsSame(tMolodenskyRecord(b2, 0, tVector3(-100, 20, 300))), 0);
}

TEST(RecordSameness, OtherKinds)
{
    tEllipsoidRecord e1(tRecordCreationBlock(), 6378137, 6356752.3142), e2(tRecordCreationBlock(), 6378137, 6356752.3142);
    EXPECT_NE(e1.IsSame(e2), 0);
    // The two ellipsoids were the same until here; naming a defining parameter on one of them is
    // enough to tell them apart.
    e2.SetDefiningParameter(2, 298.257223563);
    EXPECT_EQ(e1.IsSame(e2), 0);

    tAziParameters feet;
    feet.HorizontalUnit(1);
    tZoneGroupRecord g1, g2(tRecordCreationBlock(), feet);
    // The groups differ just in a display unit, which counts with the flag at 0 and is ignored at
    // 1.
    EXPECT_EQ(g1.IsSame(g2, 0), 0);
    EXPECT_NE(g1.IsSame(g2, 1), 0);

    // File names are compared with their case, so G.ggf and g.ggf are two different geoids.
    EXPECT_EQ(tGeoidGridRecord(tRecordCreationBlock(), u"G.ggf").IsSame(tGeoidGridRecord(tRecordCreationBlock(), u"g.ggf")), 0);
    EXPECT_NE(tNoGeoidConversionRecord().IsSame(*SharedNoGeoidRecord()), 0);

    tZoneGroupRecord group(systemBlock(1), tAziParameters());
    tZoneCreationBlock zb;
    zb.ZoneGroup = &group;
    zb.AreaSouth = 0.1;
    tTransverseMercatorZoneRecord tm(zb, 0, 0.1, 0, 500000, 0.9996);
    // The arguments are identical to those of the zone above; the kind of projection alone makes
    // the two differ.
    tCassiniZoneRecord cassini(zb, 0, 0.1, 0, 500000, 0.9996);
    EXPECT_EQ(tm.IsSame(cassini), 0);
    std::unique_ptr<tMiroskDatabaseRecord> other(tm.Clone());
    auto& tm2 = static_cast<tTransverseMercatorZoneRecord&>(*other);
    tm2.HasWorkingArea(1);
    EXPECT_NE(tm.IsSame(tm2), 0);  // the flag alone never counts
    // Moving the southern limit from 0.1 to 0.2 is a change of area, which counts with the first
    // flag at 0 and is left out at 1.
    tm2.SetArea(0.2, kGeoNull, kGeoNull, kGeoNull);
    EXPECT_EQ(tm.IsSame(tm2, 0), 0);
    EXPECT_NE(tm.IsSame(tm2, 1), 0);
    // The second flag decides about the geoid separation: at 0 the new value of 30 is overlooked,
    // at 1 it makes the zones differ.
    tm2.GeoidSeparation(30);
    EXPECT_NE(tm.IsSame(tm2, 1, 0), 0);
    EXPECT_EQ(tm.IsSame(tm2, 1, 1), 0);
}

TEST(RecordSameness, ObliqueMercatorFlagsMakeAnotherGrid)
{
    tZoneGroupRecord group(systemBlock(1), tAziParameters());
    tZoneCreationBlock zb;
    zb.ZoneGroup = &group;
    const tObliqueMercatorAngleZoneRecord base(zb, 0.8, 0.2, 0, 0.9, 0, 0, 0.99, 0, 1);
    // The base zone has the flags 0, 0, 1 in the order of these fields, and each row after the
    // first changes one of them. The last row shows that -1 is told apart from the 0 of the base,
    // just as 1 is.
    struct Case {
        const char* name;
        std::int32_t azimuthAtCentre, rectified, originAtEquator;
        int same;
    } cases[] = {
        {"identical", 0, 0, 1, 1},
        {"azimuth at the centre", 1, 0, 1, 0},
        {"rectified", 0, 1, 1, 0},
        {"origin at the centre", 0, 0, 0, 0},
        {"rectified written as -1", 0, -1, 1, 0},
    };
    for (const Case& c : cases) {
        tObliqueMercatorAngleZoneRecord other(zb, 0.8, 0.2, c.azimuthAtCentre, 0.9, 0, 0, 0.99, c.rectified,
                                              c.originAtEquator);
        // Sameness may be any non-zero value, so both sides are reduced to true or false before
        // they are compared.
        EXPECT_EQ(base.IsSame(other) != 0, c.same != 0) << c.name;
    }
    tObliqueMercatorTwoPointsZoneRecord p1(zb, 0.8, 0.7, 0.1, 0.9, 0.3, 0, 0, 0.99, 0, 1);
    // Differs from the first record in the last flag alone, which is enough to make it another
    // grid here as well.
    tObliqueMercatorTwoPointsZoneRecord p2(zb, 0.8, 0.7, 0.1, 0.9, 0.3, 0, 0, 0.99, 0, 0);
    std::unique_ptr<tMiroskDatabaseRecord> p3(p1.Clone());
    EXPECT_EQ(p1.IsSame(p2), 0);
    EXPECT_NE(p1.IsSame(*p3), 0);
    EXPECT_EQ(p1.IsSame(base), 0);
}

TEST(RangeChecks, ProjectionParameters)
{
    const double nan = kGeoNull;
    // Status 0 means accepted, 1 null, 2 above the maximum, 3 below the minimum and 4 an excluded
    // value. The field is the zero-based position of the refused argument, or -1 if none was.
    // Equal parallels give 3 and opposite ones 4, both reported at the first parallel. A latitude
    // of 1e-11 is close enough to count as the excluded 0.
    struct Case {
        const char* name;
        tParameterCheck check;
        std::int32_t status, field;
    } cases[] = {
        {"TM scale at bound", CheckTransverseMercator(0, 0, 0, 0, 1.95), 0, -1},
        {"TM scale over", CheckTransverseMercator(0, 0, 0, 0, 1.9500001), 2, 4},
        {"TM longitude", CheckTransverseMercator(0, 3.2, 0, 0, 1), 2, 1},
        {"polar scale", CheckPolarStereographic(0, 0, 0, 2), 2, 4},
        {"double stereographic 0.9", CheckDoubleStereographic(0, 0, 0, 0, 0.9), 0, -1},
        {"double stereographic 0.7", CheckDoubleStereographic(0, 0, 0, 0, 0.7), 3, 4},
        {"parallels equal", CheckLambertTwoParallels(0.5, 0, 0.5, 0.5, 0, 0), 3, 2},
        {"parallels symmetric", CheckLambertTwoParallels(0.5, 0, 0.5, -0.5, 0, 0), 4, 2},
        {"two parallels false easting", CheckLambertTwoParallels(0.5, 0, 0.6, 0.4, 0, 4e7), 2, 5},
        {"one parallel near 0", CheckLambertOneParallel(1e-11, 0, 0, 0, 1), 4, 0},
        {"one parallel 0", CheckLambertOneParallel(0, 0, 0, 0, 1), 4, 0},
        {"plane false easting null", CheckPlane(0, 0, 0, 0, 0, 0, nan, 1), 1, 6},
        {"plane height", CheckPlane(0, 0, 0, 10001, 0, 0, 0, 1), 2, 3},
        {"plane rotation", CheckPlane(0, 0, 0, 0, -7, 0, 0, 1), 3, 4},
        {"angle scale", CheckObliqueMercatorAngle(0, 0, 0, 0, 0, 3), 2, 5},
        {"angle azimuth", CheckObliqueMercatorAngle(0, 0, 7, 0, 0, 1), 2, 2},
        {"two points northing null", CheckObliqueMercatorTwoPoints(0, 0, 0, 0, 0, nan, 0, 1), 1, 5},
        {"two points latitude null", CheckObliqueMercatorTwoPoints(nan, 0, 0, 0, 0, 0, 0, 1), 1, 0},
        {"two points scale before points", CheckObliqueMercatorTwoPoints(0, 9, 0, 0, 0, 0, 0, 3), 2, 7},
        {"two points second latitude", CheckObliqueMercatorTwoPoints(0, 0, 9, 2, 0, 0, 0, 1), 2, 3},
        {"Krovak", CheckKrovak(3.2), 2, 0},
        {"working area", CheckWorkingArea(2.0, 0, 0, 0), 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.check.Status, c.status) << c.name;
        EXPECT_EQ(c.check.FieldId, c.field) << c.name;
    }
    // A refused check also carries the limit that was crossed: 1.9500001 lies above 1.95, and 0.7
    // lies below 0.75, while 0.9 passes.
    EXPECT_EQ(CheckTransverseMercator(0, 0, 0, 0, 1.9500001).Maximum, 1.95);
    EXPECT_EQ(CheckDoubleStereographic(0, 0, 0, 0, 0.7).Minimum, 0.75);
}

TEST(RangeChecks, ChainsStopAtTheirFirstFailure)
{
    // Several rows break more than one limit to show which is reported. With axes 6299999 and
    // 6300000 the second also exceeds the first, yet field 0 is named; a shift of 5000.1 hides the
    // 1e9 and the scale of 9 behind it. A vector counts as three fields, so the geoid scale is
    // field 6.
    struct Case {
        const char* name;
        tParameterCheck check;
        std::int32_t status, field;
    } cases[] = {
        {"sphere", tEllipsoidRecord::CheckEllipsoidAxes(6378137, 6378137), 0, -1},
        {"b above a", tEllipsoidRecord::CheckEllipsoidAxes(6378137, 6378137.5), 2, 1},
        {"a too small", tEllipsoidRecord::CheckEllipsoidAxes(6299999, 6300000), 3, 0},
        {"a null", tEllipsoidRecord::CheckEllipsoidAxes(kGeoNull, kGeoNull), 1, 0},
        {"shift at bound", tDatumConversionRecord::CheckSevenParameters(5000, 0, 0, 0, 0, 0, 1), 0, -1},
        {"shift over", tDatumConversionRecord::CheckSevenParameters(5000.1, 1e9, 0, 0, 0, 0, 9), 2, 0},
        {"scale over", tDatumConversionRecord::CheckSevenParameters(0, 0, 0, 0, 0, 0, 1.3), 2, 6},
        {"rotation under", tDatumConversionRecord::CheckSevenParameters(0, 0, 0, 0, -7, 0, 1), 3, 4},
        {"origin Z", tSiteCalibrationGeoidRecord::CheckSiteCalibratedGeoid(tVector3(0, 0, 6500000.5), 0, 0, 0, 1), 2, 2},
        {"rotation Y", tSiteCalibrationGeoidRecord::CheckSiteCalibratedGeoid(tVector3(0, 0, 0), 0, 0, 7, 1), 2, 5},
        {"geoid scale null", tSiteCalibrationGeoidRecord::CheckSiteCalibratedGeoid(tVector3(0, 0, 0), 0, 0, 0, kGeoNull), 1, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.check.Status, c.status) << c.name;
        EXPECT_EQ(c.check.FieldId, c.field) << c.name;
    }
    tParameterCheck check;
    // Limits are filled in after InitCheck and stay in the block from call to call, so a chain of
    // checks can share them.
    InitCheck(check);
    check.Minimum = 0;
    check.Maximum = 10;
    check.Excluded = 5;
    // The excluded value has a small zone around it: 2e-10 away from 5 passes, 0.5e-10 away is
    // treated as 5 itself.
    EXPECT_TRUE(CheckParameterRange(5 + 2e-10, 1, check));
    EXPECT_FALSE(CheckParameterRange(5 - 0.5e-10, 2, check));
    EXPECT_EQ(check.Status, 4);
    EXPECT_FALSE(CheckParameterRange(-1, 3, check));
    // The second failing call was made for field 3, but the block still names field 2. Once a
    // check has failed, later ones leave its report alone, which is what lets a chain show its
    // first failure.
    EXPECT_EQ(check.FieldId, 2);
    // A block whose minimum was never set refuses every value that is not null.
    InitCheck(check);
    check.Maximum = 10;
    EXPECT_FALSE(CheckParameterRange(1, 0, check));
    EXPECT_EQ(check.Status, 3);
}

TEST(RecordKeys, FormatsAndHexFields)
{
    tEllipsoidRecord user(userBlock("ABC"), 1, 1);
    EXPECT_EQ(user.BaseKey(), "0000103ABC");
    // Read as 0010 for an ellipsoid, 1 for a user record, 03 for the length of the export name in
    // hex, then the name. The base key has 0000 in place of the kind.
    EXPECT_EQ(user.Key(), "0010103ABC");
    // An empty export name leaves out the length field too, instead of writing 00.
    EXPECT_EQ(tEllipsoidRecord(userBlock(""), 1, 1).Key(), "00101");
    EXPECT_EQ(tDatumGridRecord(tDatumCreationBlock(), u"", u"").Key(), "00241");
    tDatumCreationBlock sys;
    static_cast<tRecordCreationBlock&>(sys) = systemBlock(26);
    // A system record has 0 in the fifth place, followed by its number as eight hex digits: 26
    // becomes 0000001A.
    EXPECT_EQ(tDatumGridRecord(sys, u"", u"").Key(), "002400000001A");
    EXPECT_EQ(tSevenParameterRecord().Key(), "00231");
    EXPECT_EQ(tGeoidGridRecord().Key(), "00311");
    // The number is written as its 32 unsigned bits, so -1 becomes eight times F.
    EXPECT_EQ(tZoneGroupRecord(systemBlock(-1), tAziParameters()).Key(), "00500FFFFFFFF");

    // The length has two hex digits, so 255 is the longest name a key can hold: 5 + 2 + 255 = 262
    // characters. One more character gives an empty key rather than a cut one.
    EXPECT_EQ(tEllipsoidRecord(userBlock(std::string(255, 'x').c_str()), 1, 1).Key().size(), 262u);
    EXPECT_EQ(tEllipsoidRecord(userBlock(std::string(256, 'x').c_str()), 1, 1).Key(), "");

    tZoneGroupRecord sysGroup(systemBlock(5), tAziParameters());
    tZoneGroupRecord userGroup(userBlock("EU"), tAziParameters());
    tZoneGroupRecord unnamedGroup(userBlock(""), tAziParameters());
    tZoneCreationBlock zb;
    static_cast<tRecordCreationBlock&>(zb) = userBlock("UTM32");
    tTransverseMercatorZoneRecord zone(zb, 0, 0, 0, 0, 1);
    EXPECT_EQ(zone.Key(), "");  // no group
    zone.SetZoneGroup(&sysGroup);
    // A zone key ends with its group. After 0061, 1 and 05UTM32 comes the number of a system
    // group, 00000005; the fourth digit turns to 2 for a user group, whose length and name, 02EU,
    // then follow.
    EXPECT_EQ(zone.Key(), "0061105UTM3200000005");
    zone.SetZoneGroup(&userGroup);
    EXPECT_EQ(zone.Key(), "0062105UTM3202EU");
    // A user group without an export name cannot be named in a key, so the zone gets none either.
    zone.SetZoneGroup(&unnamedGroup);
    EXPECT_EQ(zone.Key(), "");

    // The separation is written as the eight bytes of the double, lowest first: 10.0 is
    // 4024000000000000 in hex, so the key ends in 2440.
    EXPECT_EQ(ConstantSeparationKey(10.0), "003310000000000002440");
    EXPECT_EQ(ParseHexByte("1A"), 26);
    // Reading stops at the first character that is no hex digit, so f counts as 15; with no digit
    // at all the result is -1.
    EXPECT_EQ(ParseHexByte("fz"), 15);
    EXPECT_EQ(ParseHexByte("zz"), -1);
    EXPECT_EQ(ParseHexLong("0000001A"), 26);
    // The result is wider than 32 bits and stays positive, even though a key writes the number -1
    // with these same digits.
    EXPECT_EQ(ParseHexLong("FFFFFFFF"), 0xFFFFFFFFLL);
}

// A zone without an export name has no length field before its group's part; its key still finds
// it, and a zone whose export name looks like a group's part is found first.
TEST(RecordKeys, FindAZoneWithoutAnExportName)
{
    tMiroskDatabase db;
    auto* group = new tZoneGroupRecord(userBlock("EU", u"Europe"), tAziParameters());
    db.Add(group);
    tZoneCreationBlock zb;
    static_cast<tRecordCreationBlock&>(zb) = userBlock("", u"Unnamed");
    zb.ZoneGroup = group;
    auto* unnamed = new tTransverseMercatorZoneRecord(zb, 0, 0.157, 0, 500000, 1);
    db.Add(unnamed);
    // After 0062 and 1 comes the group's part, 02EU, at once. On its own it could also be read as
    // an export name EU with no group behind it.
    EXPECT_EQ(unnamed->Key(), "0062102EU");
    tMiroskDatabaseRecord* found = nullptr;
    ASSERT_TRUE(db.FindByKey(unnamed->Key(), found));
    EXPECT_EQ(found, unnamed);
    static_cast<tRecordCreationBlock&>(zb) = userBlock("02EU", u"Named");
    auto* named = new tTransverseMercatorZoneRecord(zb, 0, 0.157, 0, 500000, 1);
    db.Add(named);
    ASSERT_TRUE(db.FindByKey(named->Key(), found));
    EXPECT_EQ(found, named);
    // The second zone has 02EU as its export name and the same group, so its own key ends in
    // 02EU02EU. Adding it must not draw the shorter key away from the unnamed zone.
    ASSERT_TRUE(db.FindByKey(unnamed->Key(), found));
    EXPECT_EQ(found, unnamed);
    EXPECT_FALSE(db.FindByKey("0062102AS", found));
}

// A small database: two ellipsoids, a Molodensky and a seven parameter transformation, a grid
// geoid, two zone groups and zones.
struct SmallDatabase {
    tMiroskDatabase db;
    tEllipsoidRecord* bessel;
    tEllipsoidRecord* clarke;
    tMolodenskyRecord* molodensky;
    tSevenParameterRecord* seven;
    tGeoidGridRecord* geoid;
    tZoneGroupRecord* europe;
    tZoneGroupRecord* africa;
    tTransverseMercatorZoneRecord* zone1;
    tTransverseMercatorZoneRecord* zone2;
    tTransverseMercatorZoneRecord* zone3;

    SmallDatabase()
    {
        bessel = add(new tEllipsoidRecord(systemBlock(26, u"Bessel"), 6377397.155, 6356078.963));
        clarke = add(new tEllipsoidRecord(userBlock("CLARKE", u"Clarke"), 6378249.145, 6356514.87));
        tDatumCreationBlock b;
        static_cast<tRecordCreationBlock&>(b) = userBlock("DHDN", u"DHDN");
        b.Ellipsoid = bessel;
        seven = add(new tSevenParameterRecord(b, 0, tVector3(582, 105, 414), tVector3(1e-6, 3e-7, -3e-6), 1.0000083));
        // Takes the export name of the seven parameter record on purpose of a clash: the two share
        // it, so a lookup by name has to choose. The Bessel ellipsoid carries over in the block.
        static_cast<tRecordCreationBlock&>(b) = userBlock("DHDN", u"DHDN Molodensky");
        molodensky = add(new tMolodenskyRecord(b, 0, tVector3(582, 105, 414)));
        geoid = add(new tGeoidGridRecord(userBlock("GEOID", u"Geoid"), u"g.ggf"));
        europe = add(new tZoneGroupRecord(userBlock("EU", u"Europe"), tAziParameters()));
        africa = add(new tZoneGroupRecord(systemBlock(7, u"Africa"), tAziParameters()));
        tZoneCreationBlock zb;
        static_cast<tRecordCreationBlock&>(zb) = userBlock("GK3", u"Zone 3");
        zb.ZoneGroup = europe;
        zb.Datum = seven;
        zone1 = add(new tTransverseMercatorZoneRecord(zb, 0, 0.157, 0, 3500000, 1));
        zb.Datum = molodensky;
        zb.GeoidModel = geoid;
        static_cast<tRecordCreationBlock&>(zb) = userBlock("GK4", u"Zone 4");
        zone2 = add(new tTransverseMercatorZoneRecord(zb, 0, 0.209, 0, 4500000, 1));
        // The third zone repeats the names of the first in another group and refers to neither
        // datum nor geoid, so nothing done to Bessel or Europe reaches it.
        zb.ZoneGroup = africa;
        zb.Datum = nullptr;
        zb.GeoidModel = nullptr;
        static_cast<tRecordCreationBlock&>(zb) = userBlock("GK3", u"Zone 3");
        zone3 = add(new tTransverseMercatorZoneRecord(zb, 0, 0.157, 0, 3500000, 1));
    }
    // Hands the record to the database, which owns it from then on, and returns it under its own
    // type, so the members above need no casts.
    template <class T>
    T* add(T* r)
    {
        db.Add(r);
        return r;
    }
};

TEST(RecordDatabase, ListsKeysAndReferences)
{
    SmallDatabase s;
    EXPECT_EQ(s.db.Count(), 10);
    // The Molodensky list also contains the seven parameter record; the seven parameter list is
    // the narrower one.
    EXPECT_EQ(s.db.MolodenskyRecords(), (tRecordList{s.seven, s.molodensky}));
    EXPECT_EQ(s.db.SevenParameterRecords(), (tRecordList{s.seven}));
    EXPECT_EQ(s.db.ZonesOfGroup(s.europe), (tRecordList{s.zone1, s.zone2}));
    EXPECT_EQ(s.db.Zones().size(), 3u);

    // Every key finds its record again (but the Molodensky record, see below).
    for (std::int32_t i = 0; i < s.db.Count(); ++i) {
        if (s.db.RecordAt(i) == s.molodensky)
            continue;
        tMiroskDatabaseRecord* found = nullptr;
        const tCharString key = s.db.RecordAt(i)->Key();
        ASSERT_TRUE(s.db.FindByKey(key, found)) << key;
        EXPECT_EQ(found, s.db.RecordAt(i)) << key;
    }
    tMiroskDatabaseRecord* found = nullptr;
    // A system number names a record of any family; a user Molodensky key finds the seven
    // parameter record of that export name first.
    ASSERT_TRUE(s.db.FindByKey("002300000001A", found));
    EXPECT_EQ(found, s.bessel);
    ASSERT_TRUE(s.db.FindByKey(s.molodensky->Key(), found));
    EXPECT_EQ(found, s.seven);
    ASSERT_TRUE(s.db.FindByKey("00301", found));
    EXPECT_EQ(found, SharedNoGeoidRecord());
    // A user key matches by export name whether or not the record is a system record.
    ASSERT_TRUE(s.db.FindByKey("00101", found));
    EXPECT_EQ(found, s.bessel);
    found = nullptr;
    // Among the refused keys are well-formed ones: two name zone GK3 in a group AS and in a system
    // group 9, neither of which exists here. The pointer is cleared before the loop and must still
    // be null after it.
    for (const char* bad : {"", "0", "0110103ABC", "zz", "0026", "00610", "0062103GK302AS", "0061103GK300000009", "0025103ABC"})
        EXPECT_FALSE(s.db.FindByKey(bad, found)) << bad;
    EXPECT_EQ(found, nullptr);

    // System keys in both directions.
    const tCharString key = SystemKey(s.zone1, s.seven, nullptr, 10.0);
    tMiroskDatabaseRecord *main = nullptr, *datum = nullptr, *geoid = nullptr;
    double separation = kGeoNull;
    ASSERT_TRUE(ParseSystemKey(s.db, key, main, datum, geoid, separation));
    EXPECT_EQ(main, s.zone1);
    EXPECT_EQ(datum, s.seven);
    EXPECT_EQ(geoid, nullptr);
    EXPECT_EQ(separation, 10.0);
    // Given a geoid record and a constant separation together, the key comes out empty.
    EXPECT_EQ(SystemKey(s.zone1, nullptr, s.geoid, 1.0), "");
    main = nullptr;
    ASSERT_TRUE(ParseSystemKey(s.db, "\n" + s.zone2->Key() + "\n" + s.geoid->Key(), main, datum, geoid, separation));
    EXPECT_EQ(main, s.zone2);
    EXPECT_EQ(geoid, s.geoid);
    main = nullptr;
    // One line break ahead of the zone key did no harm in the call above. A second one leaves the
    // main part empty, which is accepted and yields no main record.
    ASSERT_TRUE(ParseSystemKey(s.db, "\n\n" + s.zone2->Key(), main, datum, geoid, separation));
    EXPECT_EQ(main, nullptr);
    // A part that leads to no record fails the whole key, even though the zone part can be found.
    EXPECT_FALSE(ParseSystemKey(s.db, s.zone2->Key() + "\n0021050ABCDE", main, datum, geoid, separation));

    // Indexes follow positions; a target outside the database is dropped.
    s.db.IndexAllReferences();
    EXPECT_EQ(s.zone2->DatumReference().Index, 3);
    EXPECT_EQ(s.zone2->GeoidReference().Index, 4);
    EXPECT_EQ(s.zone2->ZoneGroupReference().Index, 5);
    EXPECT_EQ(s.seven->EllipsoidReference().Index, 0);
    tEllipsoidRecord stranger;
    s.molodensky->SetEllipsoid(&stranger);
    s.db.IndexOf(s.molodensky->EllipsoidReference());
    EXPECT_EQ(s.molodensky->EllipsoidReference().Index, -1);
    EXPECT_EQ(s.molodensky->EllipsoidReference().Target, nullptr);
}

// Agrees to the removal and counts the questions in the int behind the context pointer, so a test
// can tell how often it was asked.
int confirmYes(const tRecordListPair&, void* seen)
{
    *static_cast<int*>(seen) += 1;
    return 1;
}

int confirmNo(const tRecordListPair&, void*) { return 0; }

TEST(RecordDatabase, DependantsAndRemoval)
{
    SmallDatabase s;
    tRecordListPair pair = s.db.Dependants({s.bessel});
    EXPECT_EQ(pair.Records, (tRecordList{s.bessel, s.seven, s.molodensky, s.zone1, s.zone2}));
    // The two lists run in parallel: a requested record has a null reason, and a dependant names
    // the record that pulled it in. Bessel brings both transformations, and these bring one zone
    // each; the third zone has no datum and stays out.
    EXPECT_EQ(pair.Reasons, (tRecordList{nullptr, s.bessel, s.bessel, s.seven, s.molodensky}));
    // A zone that depends twice is listed twice.
    pair = s.db.Dependants({s.molodensky, s.geoid});
    EXPECT_EQ(pair.Records, (tRecordList{s.molodensky, s.geoid, s.zone2, s.zone2}));
    EXPECT_EQ(pair.Reasons, (tRecordList{nullptr, nullptr, s.molodensky, s.geoid}));

    // Nothing goes without confirmation; system records never go.
    EXPECT_EQ(s.db.RemoveWithDependants({s.bessel}, confirmNo, nullptr), 0);
    EXPECT_EQ(s.db.Count(), 10);
    int asked = 0;
    // The result 1 says that the question was answered with yes, not that something was deleted:
    // both requested records are system records, and their dependants stay as well.
    EXPECT_EQ(s.db.RemoveWithDependants({s.bessel, s.africa}, confirmYes, &asked), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(s.db.Count(), 10);
    // A zone group goes with its zones; a record listed twice is deleted once.
    EXPECT_EQ(s.db.RemoveWithDependants({s.europe, s.molodensky, s.geoid}, confirmYes, &asked), 1);
    EXPECT_EQ(s.db.Count(), 5);
    EXPECT_TRUE(s.db.ZonesOfGroup(s.europe).empty());
    EXPECT_EQ(s.db.Zones(), (tRecordList{s.zone3}));
}

TEST(RecordDatabase, UniqueNames)
{
    SmallDatabase s;
    // Zones clash within their group only.
    tZoneCreationBlock zb;
    static_cast<tRecordCreationBlock&>(zb) = userBlock("GK4", u"Zone 4");
    zb.ZoneGroup = s.africa;
    tTransverseMercatorZoneRecord other(zb, 0, 0, 0, 0, 1);
    EXPECT_TRUE(s.db.MakeNameUnique(other));
    EXPECT_EQ(other.Name(), u"Zone 4");
    // In Europe the record meets zone 2, which has the same display name and export name, so both
    // names get the suffix.
    other.SetZoneGroup(s.europe);
    EXPECT_TRUE(s.db.MakeNameUnique(other));
    EXPECT_EQ(other.Name(), u"Zone 4 (1)");
    EXPECT_EQ(other.ExportName(), "GK4 (1)");

    // Long names are cut to make room for the suffix.
    const std::string long32(32, 'q');
    tEllipsoidRecord first(userBlock(long32.c_str(), u"x"), 1, 1);
    // The database takes ownership of what it is given, so it gets a clone and not the object on
    // the stack.
    s.db.Add(first.Clone());
    tEllipsoidRecord second(userBlock(long32.c_str(), u"y"), 1, 1);
    EXPECT_TRUE(s.db.MakeNameUnique(second));
    EXPECT_EQ(second.ExportName(), std::string(28, 'q') + " (1)");
    // Takes the suffixes 1 to 9. The one for 1 is free until here because the second record was
    // renamed but never added.
    for (int n = 1; n <= 9; ++n) {
        tEllipsoidRecord taken(userBlock((std::string(28, 'q') + " (" + std::to_string(n) + ")").c_str(), u"z"), 1, 1);
        s.db.Add(taken.Clone());
    }
    tEllipsoidRecord third(userBlock(long32.c_str(), u"w"), 1, 1);
    EXPECT_TRUE(s.db.MakeNameUnique(third));
    EXPECT_EQ(third.ExportName(), std::string(27, 'q') + " (10)");
}

TEST(RecordDatabase, UniqueNamesGiveUpAfter999)
{
    tMiroskDatabase db;
    db.Add(new tGeoidGridRecord(userBlock("G", u"g"), u""));
    // Occupies each suffix the search may try, from 1 to 999, so no free name is left.
    for (int n = 1; n <= 999; ++n) {
        const std::string name = "G (" + std::to_string(n) + ")";
        db.Add(new tGeoidGridRecord(userBlock(name.c_str(), u"other"), u""));
    }
    tGeoidGridRecord r(userBlock("G", u"new"), u"");
    EXPECT_FALSE(db.MakeNameUnique(r));
    // After giving up, the record keeps the name it came with instead of a half-made one.
    EXPECT_EQ(r.ExportName(), "G");
    db.Add(new tGeoidGridRecord(userBlock("H", u"h"), u""));
    // A temporary database leaves its records alone.
    {
        // The temporary database is destroyed at the end of this block while db still owns the
        // record; reading its name afterwards shows that it lived on.
        tTemporaryMiroskDatabase temp;
        temp.Add(db.RecordAt(0));
    }
    EXPECT_EQ(db.RecordAt(0)->ExportName(), "G");
}

TEST(RecordIdentity, SameIdentityAndHandles)
{
    tEllipsoidRecord sys(systemBlock(4), 1, 1), user(userBlock("X"), 1, 1), userX(userBlock("X", u"other"), 2, 2);
    tEllipsoidRecord sysNamedX(systemBlock(4), 1, 1);
    // Has the export name of the user record X but remains a system record. System records are
    // matched by number, so it equals the other number 4 and not X; user records are matched by
    // export name, whatever their axes.
    sysNamedX.ExportName("X");
    EXPECT_TRUE(SameIdentity(nullptr, nullptr));
    EXPECT_FALSE(SameIdentity(&sys, nullptr));
    EXPECT_TRUE(SameIdentity(&user, &userX));
    EXPECT_FALSE(SameIdentity(&user, &sysNamedX));
    EXPECT_TRUE(SameIdentity(&sys, &sysNamedX));
    // A negative result is thrown as the plain 32-bit integer; results from 0 upwards are passed
    // through to the caller.
    EXPECT_THROW(ThrowIfFailed(-2147467259), std::int32_t);
    EXPECT_EQ(ThrowIfFailed(1), 1);

    // Clipboard handles name the records within the process.
    tDatumCreationBlock b;
    b.Ellipsoid = &sys;
    tMolodenskyRecord m(b, 0, tVector3(1, 2, 3));
    // Has to run before the record is streamed, because the bytes carry a handle in place of the
    // pointer. The record read back has no ellipsoid, and so differs from its source, until its
    // handles are turned into references.
    m.ReferencesToHandles();
    const std::vector<std::uint8_t> bytes = bytesOf(m);
    vorna::tMemoryInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    tMolodenskyRecord pasted(in);
    EXPECT_EQ(pasted.Ellipsoid(), nullptr);
    EXPECT_EQ(pasted.IsSame(m), 0);
    pasted.HandlesToReferences();
    EXPECT_EQ(pasted.Ellipsoid(), &sys);
    EXPECT_NE(pasted.IsSame(m), 0);
    // Once the table is cleared, the handle still stored in the record leads nowhere, and
    // resolving it again replaces the earlier pointer with null.
    ClearRecordHandles();
    pasted.HandlesToReferences();
    EXPECT_EQ(pasted.Ellipsoid(), nullptr);
}

}  // namespace
