// Sites and their calibration point pairs as the record model hands them to the component and reads
// them back: the site interfaces, the pair objects and the site's pair list, adding and saving.
#include "components/csdb/CsdInterfaces.h"
#include "components/csdb/CsdRecord.h"
#include "components/csdb/CsdStore.h"
#include "testing/TempDir.h"

#include "platform/com/ClassFactory.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

using suite_testing::TempDir;

namespace {

// Creates an object by its class name under the component's ProgID prefix and, if a name is given,
// sets it through ICsdRecord, whatever interface the caller asked for. The checks are EXPECT
// because gtest's ASSERT macros work only in functions returning void; after a failed creation the
// caller receives an empty pointer.
template <class I>
_com_ptr_t<I> siteCreate(const char* cls, const char* name = nullptr)
{
    _com_ptr_t<I> p;
    EXPECT_EQ(p.CreateInstance((std::string("Corvane.CoordinateSystemDatabase.") + cls).c_str()), S_OK) << cls;
    if (p && name) {
        _com_ptr_t<csdb::ICsdRecord> r(p.GetInterfacePtr());
        EXPECT_EQ(r->put_Name(_bstr_t(name)), S_OK);
    }
    return p;
}

// Builds one pair object through two of its interfaces: coordinates by the one returned, names,
// flag and code by ICsdPairProperties. The six coordinates count up from `base`, so 100 gives 100,
// 101, 102 for the first point and 103, 104, 105 for the second, and a swapped or shifted value
// shows at once.
_com_ptr_t<csdb::ICsdPairCoordinates> sitePair(const char* a, const char* b, double base, bool flag, BYTE code)
{
    auto pair = siteCreate<csdb::ICsdPairCoordinates>("CalibrationPointPair");
    EXPECT_EQ(pair->SetCoordinates(base, base + 1, base + 2, base + 3, base + 4, base + 5), S_OK);
    _com_ptr_t<csdb::ICsdPairProperties> p(pair.GetInterfacePtr());
    EXPECT_TRUE(p);
    EXPECT_EQ(p->put_FirstName(_bstr_t(a)), S_OK);
    EXPECT_EQ(p->put_SecondName(_bstr_t(b)), S_OK);
    EXPECT_EQ(p->put_Flag(flag ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    EXPECT_EQ(p->put_UseCode(code), S_OK);
    return pair;
}

// A zone based site on a transverse Mercator zone with every group of values set, two point pairs
// and a geoid of its own.
_com_ptr_t<csdb::ICsdZoneBasedSite> siteCalibrated(const char* name)
{
    // The objects are made from the bottom up, as each is handed to the one that refers to it.
    // Every call makes new objects with equal content, and the tests of sameness and of adding an
    // equal site depend on that.
    auto ellipsoid = siteCreate<csdb::ICsdEllipsoid>("EllipsoidRecord", "GRS 1980");
    EXPECT_EQ(ellipsoid->Define(6378137.0, 3, 298.257222101), S_OK);
    auto datum = siteCreate<csdb::ICsdSevenParameterDatum>("SevenParameterDatumRecord", "Local");
    EXPECT_EQ(datum->put_Ellipsoid(ellipsoid), S_OK);
    EXPECT_EQ(datum->put_TranslationX(-87.5), S_OK);
    auto group = siteCreate<csdb::ICsdZoneGroup>("ZoneGroupRecord", "Group");
    auto zone = siteCreate<csdb::ICsdZone>("TransverseMercatorZoneRecord", "Zone");
    EXPECT_EQ(zone->put_ZoneGroup(group), S_OK);
    EXPECT_EQ(zone->put_Datum(datum), S_OK);
    auto geoid = siteCreate<csdb::ICsdGeoid>("ConstantSeparationGeoidRecord", "Separation 25");
    _com_ptr_t<csdb::ICsdConstantSeparation>(geoid.GetInterfacePtr())->put_Separation(25.0);

    auto site = siteCreate<csdb::ICsdZoneBasedSite>("ZoneBasedSiteRecord", name);
    EXPECT_EQ(site->put_Zone(zone), S_OK);
    EXPECT_EQ(site->put_Geoid(geoid), S_OK);
    // Each group gets values away from the defaults, so one lost or mixed up in saving shows in
    // the comparison. A change to any value here affects all tests that build their site with this
    // function.
    EXPECT_EQ(site->put_PlaneAdjustment(VARIANT_TRUE), S_OK);
    EXPECT_EQ(site->put_PlaneOriginNorthing(5000123.25), S_OK);
    EXPECT_EQ(site->put_PlaneRotation(-1.5e-5), S_OK);
    EXPECT_EQ(site->put_PlaneScaleFactor(1.0000123), S_OK);
    EXPECT_EQ(site->put_HeightAdjustment(VARIANT_TRUE), S_OK);
    EXPECT_EQ(site->put_HeightSlopeEast(2.5e-6), S_OK);
    EXPECT_EQ(site->put_LlhAdjustment(VARIANT_TRUE), S_OK);
    EXPECT_EQ(site->put_LlhRotationZ(1e-7), S_OK);
    EXPECT_EQ(site->put_GroundScaleFactor(1.0000001), S_OK);
    EXPECT_EQ(site->put_FalseEastingOffset(-12.5), S_OK);
    EXPECT_EQ(site->put_HasSiteLocation(VARIANT_TRUE), S_OK);
    EXPECT_EQ(site->put_SiteLatitude(0.8), S_OK);
    EXPECT_EQ(site->put_SiteLongitude(-1.9), S_OK);
    EXPECT_EQ(site->put_SiteHeight(312.0), S_OK);
    EXPECT_EQ(site->put_ComputedScaleFactor(VARIANT_TRUE), S_OK);
    _com_ptr_t<csdb::ICsdPointPairs> pairs(site.GetInterfacePtr());
    EXPECT_TRUE(pairs);
    // The two pairs differ in every property: the second has an empty second name, a cleared flag,
    // code 0 and coordinates from -7 up to -2. Their order matters to the tests below.
    EXPECT_EQ(pairs->AddPair(sitePair("GPS1", "CP1", 100.0, true, 3)), S_OK);
    EXPECT_EQ(pairs->AddPair(sitePair("GPS2", "", -7.0, false, 0)), S_OK);
    return site;
}

// Reads the pairs directly from the record behind the object, so the result does not depend on the
// pair interface under test. An object without a record gives an empty list.
std::vector<csdb::PointPair> sitePairsOf(IUnknown* site)
{
    csdb::RecordPtr r = csdb::RecordOf(site);
    return r ? r->pointPairs : std::vector<csdb::PointPair>{};
}

// Walks both site kinds through type, class identifier, interfaces and key, then checks the values
// of untouched sites and the refusal of wrong references.
TEST(Site, KindsAndInterfaces)
{
    struct {
        const char* cls;
        LONG kind;
        bool zoneBased;
    } kinds[] = {{"ZoneBasedSiteRecord", 8193, true}, {"DirectCalibratedSiteRecord", 8195, false}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.cls);
        auto r = siteCreate<csdb::ICsdRecord>(k.cls);
        LONG type = 0;
        ASSERT_EQ(r->get_Type(&type), S_OK);
        EXPECT_EQ(type, k.kind);
        // The class identifier embeds the record kind in its first field: kind 8193 is 0x2001, so
        // Data1 has to be 0x22002001, and 8195 gives 0x22002003.
        CLSID clsid;
        ASSERT_TRUE(ComClassTable::FindProgID(std::string("Corvane.CoordinateSystemDatabase.") + k.cls, &clsid));
        EXPECT_EQ(clsid.Data1, 0x22000000u | static_cast<DWORD>(k.kind));
        for (const IID& iid : {csdb::ICsdDatumCarrier::iid, csdb::ICsdSite::iid, csdb::ICsdPointPairs::iid,
                               csdb::ICsdDisplaySettings::iid, csdb::ICsdWorkingArea::iid}) {
            // An IUnknown pointer can receive any of these interfaces because each COM interface
            // begins with the IUnknown methods; it is used here only to release the reference.
            _com_ptr_t<IUnknown> p;
            EXPECT_EQ(r->QueryInterface(iid, reinterpret_cast<void**>(&p)), S_OK);
        }
        // Constructing a _com_ptr_t from another interface pointer queries for the interface and
        // leaves the pointer empty if the object does not support it. The boolean tests below rely
        // on this.
        _com_ptr_t<csdb::ICsdZoneSite> zoneSite(r.GetInterfacePtr());
        _com_ptr_t<csdb::ICsdZoneBasedSite> zoneBased(r.GetInterfacePtr());
        _com_ptr_t<csdb::ICsdDirectSite> direct(r.GetInterfacePtr());
        EXPECT_EQ(static_cast<bool>(zoneSite), k.zoneBased);
        EXPECT_EQ(static_cast<bool>(zoneBased), k.zoneBased);
        EXPECT_EQ(static_cast<bool>(direct), !k.zoneBased);
        // A site is no zone and no datum transformation.
        EXPECT_FALSE(_com_ptr_t<csdb::ICsdZone>(r.GetInterfacePtr()));
        EXPECT_FALSE(_com_ptr_t<csdb::ICsdDatum>(r.GetInterfacePtr()));
        // A user site's key carries the site family.
        ASSERT_EQ(r->put_ExportName(_bstr_t("Dam")), S_OK);
        // The key ends in the export name, which is why that is set first. Both kinds expect the
        // same text, so the key alone does not tell them apart. The returned string belongs to the
        // caller and is freed here.
        BSTR key = nullptr;
        ASSERT_EQ(r->get_Key(&key), S_OK);
        EXPECT_EQ(BstrToUtf8(key), "0070103Dam");
        SysFreeString(key);
    }
    // Zones carry no site interfaces.
    auto zone = siteCreate<csdb::ICsdRecord>("TransverseMercatorZoneRecord");
    EXPECT_FALSE(_com_ptr_t<csdb::ICsdDatumCarrier>(zone.GetInterfacePtr()));
    EXPECT_FALSE(_com_ptr_t<csdb::ICsdPointPairs>(zone.GetInterfacePtr()));

    // Defaults: no adjustments, unit scales, no site location; a direct site's unit transformation.
    auto site = siteCreate<csdb::ICsdZoneBasedSite>("ZoneBasedSiteRecord");
    // Both variables start at a value other than the first one expected, so a getter that reports
    // success without writing is caught.
    double v = 0;
    VARIANT_BOOL b = VARIANT_TRUE;
    EXPECT_EQ(site->get_GroundScaleFactor(&v), S_OK);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(site->get_LlhScaleFactor(&v), S_OK);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(site->get_FalseNorthingOffset(&v), S_OK);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(site->get_HasSiteLocation(&b), S_OK);
    EXPECT_EQ(b, VARIANT_FALSE);
    _com_ptr_t<csdb::ICsdZone> none;
    EXPECT_EQ(site->get_Zone(&none), csdb::CSD_S_NO_REFERENCE);
    auto direct = siteCreate<csdb::ICsdDirectSite>("DirectCalibratedSiteRecord");
    EXPECT_EQ(direct->get_ScaleFactor(&v), S_OK);
    EXPECT_EQ(v, 1.0);
    // Unlike the scale, which starts at 1, the origin of a direct site has no neutral value and
    // reads as null until it is set.
    EXPECT_EQ(direct->get_OriginX(&v), S_OK);
    EXPECT_EQ(v, csdb::kNull);
    // A zone based site takes only a zone as its coordinate system, a datum transformation as its datum.
    auto group = siteCreate<csdb::ICsdRecord>("ZoneGroupRecord");
    // The cast forces an object of the wrong kind past the compiler, so the setter itself must
    // find out what it was given.
    EXPECT_EQ(site->put_Zone(reinterpret_cast<csdb::ICsdZone*>(group.GetInterfacePtr())), E_INVALIDARG);
    EXPECT_EQ(site->put_Datum(reinterpret_cast<csdb::ICsdDatum*>(group.GetInterfacePtr())), E_INVALIDARG);
}

// The steps build on one another: `site` has to be back at its two original pairs by the time it
// is compared with its twin.
TEST(Site, PointPairsAreCopiedInOrderAndHandedOver)
{
    auto site = siteCalibrated("Dam");
    _com_ptr_t<csdb::ICsdPointPairs> pairs(site.GetInterfacePtr());
    LONG n = 0;
    ASSERT_EQ(pairs->get_PairCount(&n), S_OK);
    EXPECT_EQ(n, 2);

    // Pair 1 comes back with its names, both triples in order, flag and code.
    _com_ptr_t<csdb::ICsdPairCoordinates> first;
    ASSERT_EQ(pairs->get_Pair(1, &first), S_OK);
    _com_ptr_t<csdb::ICsdPairProperties> p(first.GetInterfacePtr());
    ASSERT_TRUE(p);
    double c[6] = {};
    ASSERT_EQ(p->GetCoordinates(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]), S_OK);
    EXPECT_EQ(std::vector<double>(c, c + 6), (std::vector<double>{100, 101, 102, 103, 104, 105}));
    BSTR name = nullptr;
    ASSERT_EQ(p->get_SecondName(&name), S_OK);
    EXPECT_EQ(BstrToUtf8(name), "CP1");
    SysFreeString(name);
    BYTE code = 0;
    VARIANT_BOOL flag = VARIANT_FALSE;
    ASSERT_EQ(p->get_UseCode(&code), S_OK);
    ASSERT_EQ(p->get_Flag(&flag), S_OK);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(flag, VARIANT_TRUE);
    // A pair handed out is a copy: changing it leaves the site's pair.
    ASSERT_EQ(p->put_FirstName(_bstr_t("changed")), S_OK);
    EXPECT_EQ(sitePairsOf(site)[0].name1, u"GPS1");

    _com_ptr_t<csdb::ICsdPairCoordinates> missing;
    // Positions count from 1, so with two pairs 0 and 3 are the nearest ones outside the range.
    // The output pointer has to stay empty.
    EXPECT_EQ(pairs->get_Pair(0, &missing), csdb::CSD_S_NOT_FOUND);
    EXPECT_EQ(pairs->get_Pair(3, &missing), csdb::CSD_S_NOT_FOUND);
    EXPECT_FALSE(missing);
    // Only pair objects can be added.
    auto notAPair = siteCreate<csdb::ICsdRecord>("EllipsoidRecord");
    EXPECT_EQ(pairs->AddPair(notAPair), E_INVALIDARG);
    EXPECT_EQ(pairs->AddPair(nullptr), E_INVALIDARG);

    // Handing the pairs to another site the way the record model does: clear, then put all.
    auto other = siteCreate<csdb::ICsdDirectSite>("DirectCalibratedSiteRecord", "Other");
    _com_ptr_t<csdb::ICsdPointPairs> otherPairs(other.GetInterfacePtr());
    // This pair exists to be cleared. Were it to survive, the other site would hold three pairs
    // and the comparison below would fail.
    ASSERT_EQ(otherPairs->AddPair(sitePair("old", "old", 0, false, 1)), S_OK);
    ASSERT_EQ(otherPairs->ClearPairs(), S_OK);
    ASSERT_EQ(otherPairs->AddPairsOf(pairs), S_OK);
    EXPECT_EQ(sitePairsOf(other), sitePairsOf(site));
    // A site handed its own pairs doubles them rather than reading a list that grows.
    ASSERT_EQ(pairs->AddPairsOf(pairs), S_OK);
    ASSERT_EQ(pairs->get_PairCount(&n), S_OK);
    EXPECT_EQ(n, 4);
    // Removing from the end takes off the two copies, 4 and then 3, and leaves the original pairs
    // in place. Position 3 then lies past the end, so the same call no longer finds a pair.
    ASSERT_EQ(pairs->RemovePair(4), S_OK);
    ASSERT_EQ(pairs->RemovePair(3), S_OK);
    EXPECT_EQ(pairs->RemovePair(3), csdb::CSD_S_NOT_FOUND);

    // Sameness counts the pairs and their order.
    auto twin = siteCalibrated("Dam");
    _com_ptr_t<csdb::ICsdSameness> same(site.GetInterfacePtr());
    VARIANT_BOOL isSame = VARIANT_FALSE;
    ASSERT_EQ(same->IsSame(twin, &isSame), S_OK);
    EXPECT_EQ(isSame, VARIANT_TRUE);
    _com_ptr_t<csdb::ICsdPointPairs> twinPairs(twin.GetInterfacePtr());
    _com_ptr_t<csdb::ICsdPairCoordinates> second;
    // Both pairs are fetched before they are removed, and the objects stay usable because they are
    // copies. The twin first has one pair against two, then both again but as GPS2, GPS1, so the
    // last check differs in order alone.
    ASSERT_EQ(twinPairs->get_Pair(2, &second), S_OK);
    ASSERT_EQ(twinPairs->RemovePair(2), S_OK);
    ASSERT_EQ(same->IsSame(twin, &isSame), S_OK);
    EXPECT_EQ(isSame, VARIANT_FALSE);
    _com_ptr_t<csdb::ICsdPairCoordinates> firstOfTwin;
    ASSERT_EQ(twinPairs->get_Pair(1, &firstOfTwin), S_OK);
    ASSERT_EQ(twinPairs->ClearPairs(), S_OK);
    ASSERT_EQ(twinPairs->AddPair(second), S_OK);
    ASSERT_EQ(twinPairs->AddPair(firstOfTwin), S_OK);
    ASSERT_EQ(same->IsSame(twin, &isSame), S_OK);
    EXPECT_EQ(isSame, VARIANT_FALSE);
}

// Follows two sites from adding, through a written file, to reading back. The comparison is made
// record by record against the database that was saved.
TEST(Site, SitesAreAddedWithWhatTheyNameAndSavedWithTheirPairs)
{
    TempDir dir;
    auto db = siteCreate<csdb::ICsdDatabase>("Database");
    _com_ptr_t<csdb::ICsdDatabaseAdd> add(db.GetInterfacePtr());
    auto site = siteCalibrated("Dam");
    auto direct = siteCreate<csdb::ICsdDirectSite>("DirectCalibratedSiteRecord", "Quarry");
    ASSERT_EQ(direct->put_OriginX(4000000.5), S_OK);
    ASSERT_EQ(direct->put_RotationZ(2e-6), S_OK);
    ASSERT_EQ(direct->put_ScaleFactor(0.9999), S_OK);
    // Code 255 is the largest a BYTE holds, so the trip through the file covers the upper end of
    // the range.
    _com_ptr_t<csdb::ICsdPointPairs>(direct.GetInterfacePtr())->AddPair(sitePair("Q1", "q1", 5.0, true, 255));
    // The site brings its zone, the zone's group, datum and ellipsoid, and its geoid.
    ASSERT_EQ(add->Add(site), S_OK);
    ASSERT_EQ(add->Add(direct), S_OK);
    csdb::Database& data = *csdb::DatabaseOf(db);
    // Six records come from the first site: the site, zone, group, datum, ellipsoid and geoid. The
    // direct site refers to nothing and adds just itself, which makes seven.
    EXPECT_EQ(data.Records().size(), 7u);
    _com_ptr_t<csdb::ICsdCollection> sites;
    ASSERT_EQ(db->get_Sites(&sites), S_OK);
    LONG n = 0;
    ASSERT_EQ(sites->get_Count(&n), S_OK);
    EXPECT_EQ(n, 2);
    // A site name taken by another site of other content is refused; equal content stands for it.
    auto clash = siteCreate<csdb::ICsdRecord>("ZoneBasedSiteRecord", "Dam");
    EXPECT_EQ(add->Add(clash), csdb::CSD_E_SITE_EXISTS);
    EXPECT_EQ(add->Add(siteCalibrated("Dam")), S_FALSE);

    const std::string csw = dir.file("sites.CSW");
    auto writer = siteCreate<csdb::ICsdFileWriter>("WorkAreaDatabase");
    ASSERT_EQ(writer->Write(_bstr_t(csw.c_str()), db), S_OK);
    auto reader = siteCreate<csdb::ICsdFileReader>("WorkAreaDatabase");
    _com_ptr_t<csdb::ICsdDatabase> back;
    ASSERT_EQ(reader->Read(_bstr_t(csw.c_str()), &back), S_OK);
    csdb::Database& read = *csdb::DatabaseOf(back);
    // This must be an ASSERT, because the loop indexes both lists with the same counter. Comparing
    // by index also requires the file to keep the order of the records.
    ASSERT_EQ(read.Records().size(), data.Records().size());
    for (std::size_t i = 0; i < read.Records().size(); ++i) {
        const csdb::Record& a = *data.Records()[i];
        const csdb::Record& b = *read.Records()[i];
        SCOPED_TRACE(csdb::ToUtf8(a.name));
        EXPECT_TRUE(a.SameContent(b));
        EXPECT_EQ(a.pointPairs, b.pointPairs);
        // Exact equality is intended: a real number has to come back from the file unchanged, not
        // merely close.
        EXPECT_EQ(a.reals, b.reals);
        EXPECT_EQ(a.name, b.name);
    }
    // The site refers to the zone of the file it came from.
    _com_ptr_t<csdb::ICsdRecord> item;
    ASSERT_EQ(back->get_Sites(&sites), S_OK);
    ASSERT_EQ(sites->get_Item(_variant_t("Dam"), &item), S_OK);
    _com_ptr_t<csdb::ICsdZoneBasedSite> readSite(item.GetInterfacePtr());
    ASSERT_TRUE(readSite);
    _com_ptr_t<csdb::ICsdZone> zone;
    ASSERT_EQ(readSite->get_Zone(&zone), S_OK);
    // Compares the record itself and not its content, so an equal copy of the zone held beside the
    // database would fail.
    EXPECT_EQ(csdb::RecordOf(zone), read.FindByName(csdb::kFamilyZone, u"Zone"));
    EXPECT_EQ(sitePairsOf(readSite).size(), 2u);
}

// Writes one good file and alters copies of it with SQL, to separate files that are older from
// files that are broken.
TEST(Site, PairTablesOfOtherVersionsAndDamagedPairRows)
{
    TempDir dir;
    csdb::Database data;
    csdb::RecordPtr site = csdb::NewRecord(csdb::kDirectSiteCalibration);
    site->name = u"Site";
    // Two pairs are needed so that the second row can be damaged while the first stays valid.
    site->pointPairs.resize(2);
    site->pointPairs[1].name1 = u"second";
    data.Records().push_back(site);
    const std::string path = dir.file("pairs.CSW");
    std::string error;
    ASSERT_TRUE(csdb::SaveDatabase(data, path, &error)) << error;

    auto run = [&](const std::string& file, const char* sql) {
        sqlite3* db = nullptr;
        // An ASSERT is possible here since the lambda returns nothing, but it leaves only the
        // lambda and the test goes on.
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    // Each case starts from a fresh copy of the good file, so the damages never add up.
    auto copy = [&](const char* name) {
        const std::string to = dir.file(name);
        EXPECT_EQ(std::system(("cp '" + path + "' '" + to + "'").c_str()), 0);
        return to;
    };
    // A file of the first schema has no pair table and reads as sites without pairs.
    const std::string old = copy("old.CSW");
    // Both statements are needed. The version number is what makes the absent table acceptable;
    // the last damaged case below drops the table but keeps the version, and must be refused.
    run(old, "DROP TABLE point_pair; PRAGMA user_version=1;");
    auto oldData = csdb::LoadDatabase(old, &error);
    ASSERT_TRUE(oldData) << error;
    EXPECT_TRUE(oldData->Records().at(0)->pointPairs.empty());

    // In turn: positions 1 and 3 with 2 missing, a pair of record 99 in a file with one record, a
    // code one above the BYTE limit of 255, and no table at all. An UPDATE that matches no row
    // still succeeds in SQLite, so these cases depend on the second pair being stored at position
    // 2.
    const struct {
        const char* name;
        const char* sql;
    } damaged[] = {
        {"gap.CSW", "UPDATE point_pair SET position=3 WHERE position=2;"},
        {"orphan.CSW", "UPDATE point_pair SET record=99 WHERE position=2;"},
        {"code.CSW", "UPDATE point_pair SET code=256 WHERE position=2;"},
        {"nopairs.CSW", "DROP TABLE point_pair;"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        const std::string file = copy(d.name);
        run(file, d.sql);
        // Emptied so that the check for a message sees the one from this load and not from the
        // case before.
        error.clear();
        EXPECT_FALSE(csdb::LoadDatabase(file, &error));
        EXPECT_FALSE(error.empty());
    }
    // Only sites keep pairs: a file never holds pairs of another record.
    csdb::Database notSite;
    csdb::RecordPtr ellipsoid = csdb::NewRecord(csdb::kEllipsoid);
    // The pair is put straight into the record, past the component's interfaces. Saving has to
    // succeed and leave the pair out, not fail because of it.
    ellipsoid->pointPairs.resize(1);
    notSite.Records().push_back(ellipsoid);
    const std::string wrong = dir.file("wrong.CSW");
    ASSERT_TRUE(csdb::SaveDatabase(notSite, wrong, &error)) << error;
    auto wrongData = csdb::LoadDatabase(wrong, &error);
    ASSERT_TRUE(wrongData) << error;
    EXPECT_TRUE(wrongData->Records().at(0)->pointPairs.empty());
}

}  // namespace
