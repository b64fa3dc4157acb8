// The component's classes as their callers use them: database files through the file objects,
// the lists and the add interface, records, CSIBs and the registry object.
#include "geodesy/csdb/CsdCsib.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/csdb/CsdRecord.h"
#include "geodesy/csdb/CsdStore.h"
#include "geodesy/engine/geo_engine.h"
#include "testing/TempDir.h"

#include "platform/com/ClassFactory.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <fstream>

using suite_testing::TempDir;

namespace {

template <class I>
_com_ptr_t<I> create(const char* progId)
{
    _com_ptr_t<I> p;
    EXPECT_EQ(p.CreateInstance((std::string("Corvane.CoordinateSystemDatabase.") + progId).c_str()), S_OK) << progId;
    return p;
}

_com_ptr_t<csdb::ICsdDatabase> readWith(const char* fileClass, const std::string& path, HRESULT* result = nullptr)
{
    auto reader = create<csdb::ICsdFileReader>(fileClass);
    _com_ptr_t<csdb::ICsdDatabase> db;
    const HRESULT hr = reader->Read(_bstr_t(path.c_str()), &db);
    if (result)
        *result = hr;
    return db;
}

std::string text(BSTR b)
{
    std::string s = BstrToUtf8(b);
    SysFreeString(b);
    return s;
}

// Every record of a database in a comparable form: family lists in order, with names, values and
// the names of what they refer to.
std::vector<std::string> describe(const csdb::Database& db)
{
    std::vector<std::string> out;
    for (const csdb::RecordPtr& r : db.Records()) {
        std::string d = std::to_string(r->kind) + "|" + csdb::ToUtf8(r->name) + "|" + r->exportName + "|" +
                        csdb::ToUtf8(r->note) + "|" + std::to_string(r->systemNumber) + "|" +
                        std::to_string(r->hidden) + "|" + r->Key();
        for (const auto& [k, v] : r->reals) {
            char b[64];
            std::snprintf(b, sizeof b, "%.17g", v);
            d += "|" + k + "=" + b;
        }
        for (const auto& [k, v] : r->texts)
            d += "|" + k + "=" + csdb::ToUtf8(v);
        for (const csdb::RecordPtr* ref : {&r->ellipsoid, &r->datum, &r->geoid, &r->zoneGroup, &r->zone})
            d += "|>" + (*ref ? csdb::ToUtf8((*ref)->name) : std::string("-"));
        out.push_back(d);
    }
    return out;
}

csdb::Database& dataOf(csdb::ICsdDatabase* db)
{
    static std::shared_ptr<csdb::Database> keep;
    keep = csdb::DatabaseOf(db);
    return *keep;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Component, SystemDatabaseToWorkAreaAndBackKeepsEveryRecord)
{
    TempDir dir;
    HRESULT hr = E_FAIL;
    auto seed = readWith("Yeldrin", CSDB_SEED_FILE, &hr);
    ASSERT_EQ(hr, S_OK);
    const std::string csw = dir.file("mine.CSW"), csd = dir.file("back.CSD");
    auto workArea = create<csdb::ICsdFileWriter>("WorkAreaDatabase");
    ASSERT_EQ(workArea->Write(_bstr_t(csw.c_str()), seed), S_OK);
    auto viaCsw = readWith("WorkAreaDatabase", csw, &hr);
    ASSERT_EQ(hr, S_OK);
    auto system = create<csdb::ICsdFileWriter>("Yeldrin");
    ASSERT_EQ(system->Write(_bstr_t(csd.c_str()), viaCsw), S_OK);

    std::string error;
    auto original = csdb::LoadDatabase(CSDB_SEED_FILE, &error);
    auto back = csdb::LoadDatabase(csd, &error);
    ASSERT_TRUE(original && back) << error;
    EXPECT_EQ(describe(*original), describe(*back));
    SHORT version = 0;
    ASSERT_EQ(viaCsw->get_DataVersion(&version), S_OK);
    EXPECT_EQ(version, 36);
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"back.CSD", "mine.CSW"}));
    // Saved files are documents: readable by others, as files made by a program usually are.
    struct stat st {};
    ASSERT_EQ(::stat(csw.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(Component, WorkAreaRefusesToOverwriteAFileChangedSinceItWasRead)
{
    TempDir dir;
    const std::string path = dir.file("site.CSW");
    auto seed = readWith("Yeldrin", CSDB_SEED_FILE);
    ASSERT_TRUE(seed);
    ASSERT_EQ(create<csdb::ICsdFileWriter>("WorkAreaDatabase")->Write(_bstr_t(path.c_str()), seed), S_OK);

    auto mine = create<csdb::ICsdFileReader>("WorkAreaDatabase");
    _com_ptr_t<csdb::ICsdDatabase> db;
    ASSERT_EQ(mine->Read(_bstr_t(path.c_str()), &db), S_OK);
    _com_ptr_t<csdb::ICsdFileWriter> mineWriter(mine.GetInterfacePtr());
    // Saving unchanged-on-disk works, and again after its own save.
    ASSERT_EQ(mineWriter->Write(_bstr_t(path.c_str()), db), S_OK);
    ASSERT_EQ(mineWriter->Write(_bstr_t(path.c_str()), db), S_OK);

    // Someone else saves a different database there.
    auto other = create<csdb::ICsdDatabase>("Database");
    ASSERT_EQ(other->put_DataVersion(7), S_OK);
    ASSERT_EQ(create<csdb::ICsdFileWriter>("WorkAreaDatabase")->Write(_bstr_t(path.c_str()), other), S_OK);

    EXPECT_EQ(mineWriter->Write(_bstr_t(path.c_str()), db), csdb::CSD_E_FILE_CHANGED);
    std::string error;
    auto onDisk = csdb::LoadDatabase(path, &error);
    ASSERT_TRUE(onDisk) << error;
    EXPECT_EQ(onDisk->DataVersion(), 7);
    EXPECT_TRUE(onDisk->Records().empty());
}

TEST(Component, DamagedOrForeignFilesGiveNoDatabase)
{
    TempDir dir;
    std::ifstream in(CSDB_SEED_FILE, std::ios::binary);
    const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(seed.size(), 8192u);
    std::string garbage(4096, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919u) >> 3);
    std::string flipped = seed;
    for (std::size_t i = 4096; i < flipped.size(); i += 97)
        flipped[i] = static_cast<char>(~flipped[i]);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", garbage},
        {"header only", seed.substr(0, 100)},
        {"first page", seed.substr(0, 4096)},
        {"half", seed.substr(0, seed.size() / 2)},
        {"damaged pages", flipped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(std::string(c.name) + ".CSD", c.bytes);
        for (const char* fileClass : {"Yeldrin", "WorkAreaDatabase"}) {
            HRESULT hr = S_OK;
            auto db = readWith(fileClass, path, &hr);
            EXPECT_EQ(hr, csdb::CSD_E_FILE);
            EXPECT_FALSE(db);
        }
        std::string error;
        EXPECT_FALSE(csdb::LoadDatabase(path, &error));
        EXPECT_FALSE(error.empty());
    }
    // A SQLite file of another schema.
    const std::string foreign = dir.file("foreign.CSD");
    ASSERT_EQ(std::system(("sqlite3 '" + foreign + "' 'CREATE TABLE t(x); INSERT INTO t VALUES(1);'").c_str()), 0);
    std::string error;
    EXPECT_FALSE(csdb::LoadDatabase(foreign, &error));
    EXPECT_NE(error.find("not a coordinate system database"), std::string::npos) << error;
}

TEST(Component, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.file("keep.CSW");
    csdb::Database good;
    good.Records().push_back(csdb::NewRecord(csdb::kEllipsoid));
    good.Records().back()->name = u"Kept";
    std::string error;
    ASSERT_TRUE(csdb::SaveDatabase(good, path, &error)) << error;
    std::ifstream before(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());

    // A datum whose ellipsoid is not in the database cannot be written.
    csdb::Database bad;
    auto datum = csdb::NewRecord(csdb::kSevenParameter);
    datum->ellipsoid = csdb::NewRecord(csdb::kEllipsoid);
    bad.Records().push_back(datum);
    EXPECT_FALSE(csdb::SaveDatabase(bad, path, &error));
    EXPECT_NE(error.find("outside the database"), std::string::npos) << error;
    // A folder that does not exist.
    EXPECT_FALSE(csdb::SaveDatabase(good, dir.file("no/such/folder.CSW"), &error));

    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), bytes);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"keep.CSW"});
}

// A record of a kind made by its ProgID, named.
template <class I>
_com_ptr_t<I> makeRecord(const char* cls, const char* name)
{
    auto r = create<I>(cls);
    if (r) {
        EXPECT_EQ(r->put_Name(_bstr_t(name)), S_OK);
    }
    return r;
}

TEST(Component, AddingRefusesANameTakenByOtherContent)
{
    auto db = create<csdb::ICsdDatabase>("Database");
    _com_ptr_t<csdb::ICsdDatabaseAdd> add(db.GetInterfacePtr());
    ASSERT_TRUE(add);

    auto bessel = makeRecord<csdb::ICsdEllipsoid>("EllipsoidRecord", "Bessel 1841");
    ASSERT_EQ(bessel->Define(6377397.155, 3, 299.1528128), S_OK);
    auto datum = makeRecord<csdb::ICsdSevenParameterDatum>("SevenParameterDatumRecord", "Local");
    ASSERT_EQ(datum->put_Ellipsoid(bessel), S_OK);
    ASSERT_EQ(datum->put_TranslationX(570.8), S_OK);
    auto group = makeRecord<csdb::ICsdZoneGroup>("ZoneGroupRecord", "Group");
    auto zone = makeRecord<csdb::ICsdZone>("TransverseMercatorZoneRecord", "Zone");
    ASSERT_EQ(zone->put_ZoneGroup(group), S_OK);
    ASSERT_EQ(zone->put_Datum(datum), S_OK);
    auto geoid = makeRecord<csdb::ICsdGeoid>("GridGeoidRecord", "Geoid");

    // A zone brings its group, datum transformation and ellipsoid along.
    ASSERT_EQ(add->Add(zone), S_OK);
    ASSERT_EQ(add->Add(geoid), S_OK);
    EXPECT_EQ(dataOf(db).Records().size(), 5u);

    // The same content under a taken name stands for the one there; other content is refused.
    auto bessel2 = makeRecord<csdb::ICsdEllipsoid>("EllipsoidRecord", "Bessel 1841");
    ASSERT_EQ(bessel2->Define(6377397.155, 3, 299.1528128), S_OK);
    EXPECT_EQ(add->Add(bessel2), S_FALSE);

    struct Clash {
        const char* cls;
        const char* name;
        HRESULT code;
    } clashes[] = {
        {"EllipsoidRecord", "Bessel 1841", csdb::CSD_E_ELLIPSOID_EXISTS},
        {"MolodenskyDatumRecord", "Local", csdb::CSD_E_DATUM_EXISTS},
        {"ConstantSeparationGeoidRecord", "Geoid", csdb::CSD_E_GEOID_EXISTS},
        {"CassiniZoneRecord", "Zone", csdb::CSD_E_ZONE_EXISTS},
    };
    for (const Clash& c : clashes) {
        SCOPED_TRACE(c.cls);
        auto r = makeRecord<csdb::ICsdRecord>(c.cls, c.name);
        EXPECT_EQ(add->Add(r), c.code);
    }
    // A zone whose datum's name clashes is refused whole.
    auto otherDatum = makeRecord<csdb::ICsdMolodenskyDatum>("MolodenskyDatumRecord", "Local");
    auto zone2 = makeRecord<csdb::ICsdZone>("TransverseMercatorZoneRecord", "Zone 2");
    ASSERT_EQ(zone2->put_Datum(otherDatum), S_OK);
    EXPECT_EQ(add->Add(zone2), csdb::CSD_E_DATUM_EXISTS);
    EXPECT_EQ(dataOf(db).Records().size(), 5u);

    // Lists: by 1-based index and by name; a name or index that is not there.
    _com_ptr_t<csdb::ICsdCollection> groups;
    ASSERT_EQ(db->get_ZoneGroups(&groups), S_OK);
    LONG n = 0;
    ASSERT_EQ(groups->get_Count(&n), S_OK);
    EXPECT_EQ(n, 1);
    _com_ptr_t<csdb::ICsdRecord> item;
    EXPECT_EQ(groups->get_Item(_variant_t(1L), &item), S_OK);
    _com_ptr_t<csdb::ICsdZoneGroup> g(item.GetInterfacePtr());
    ASSERT_TRUE(g);
    _com_ptr_t<csdb::ICsdCollection> zones;
    ASSERT_EQ(g->get_Zones(&zones), S_OK);
    ASSERT_EQ(zones->get_Count(&n), S_OK);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(zones->get_Item(_variant_t("Zone"), &item), S_OK);
    EXPECT_EQ(zones->get_Item(_variant_t("Nowhere"), &item), csdb::CSD_S_NOT_FOUND);
    EXPECT_EQ(zones->get_Item(_variant_t(2L), &item), csdb::CSD_S_NOT_FOUND);
    _com_ptr_t<csdb::ICsdGeoid> noGeoid;
    EXPECT_EQ(zone->get_Geoid(&noGeoid), csdb::CSD_S_NO_REFERENCE);
    EXPECT_FALSE(noGeoid);
    _com_ptr_t<csdb::ICsdDatum> hasDatum;
    EXPECT_EQ(zone->get_Datum(&hasDatum), S_OK);
}

TEST(Component, RecordsAnswerTheirKindAndInterfaces)
{
    for (const auto& [kind, cls] : std::vector<std::pair<LONG, const char*>>{
             {256, "EllipsoidRecord"},
             {513, "MolodenskyDatumRecord"},
             {515, "SevenParameterDatumRecord"},
             {517, "WGS84DatumRecord"},
             {1025, "GridGeoidRecord"},
             {1027, "ConstantSeparationGeoidRecord"},
             {1028, "SiteCalibratedGeoidRecord"},
             {2049, "AlbersEqualAreaConicZoneRecord"},
             {2056, "ObliqueMercatorAzimuthZoneRecord"},
             {2058, "PlaneZoneRecord"},
             {2059, "StereographicZoneRecord"},
             {2062, "TransverseMercatorZoneRecord"},
             {2063, "UnitedKingdomNationalGridZoneRecord"},
             {2065, "HungarianEOVZoneRecord"},
             {2069, "GridProjectionZoneRecord"},
             {4096, "ZoneGroupRecord"},
         }) {
        SCOPED_TRACE(cls);
        auto r = create<csdb::ICsdRecord>(cls);
        ASSERT_TRUE(r);
        LONG type = 0;
        ASSERT_EQ(r->get_Type(&type), S_OK);
        EXPECT_EQ(type, kind);
        CLSID clsid;
        ASSERT_TRUE(ComClassTable::FindProgID(std::string("Corvane.CoordinateSystemDatabase.") + cls, &clsid));
        EXPECT_EQ(clsid.Data1, 0x22000000u | static_cast<DWORD>(kind));
        _com_ptr_t<csdb::ICsdZone> zone(r.GetInterfacePtr());
        EXPECT_EQ(static_cast<bool>(zone), (kind & 0x3F00) == 0x800);
        _com_ptr_t<csdb::ICsdDatum> datum(r.GetInterfacePtr());
        EXPECT_EQ(static_cast<bool>(datum), (kind & 0x3F00) == 0x200);
        _com_ptr_t<csdb::ICsdSevenParameterDatum> seven(r.GetInterfacePtr());
        EXPECT_EQ(static_cast<bool>(seven), kind == 515);
        _com_ptr_t<csdb::ICsdConstantSeparation> separation(r.GetInterfacePtr());
        EXPECT_EQ(static_cast<bool>(separation), kind == 1027);
    }

    // Export names: 7-bit printable text only.
    auto e = create<csdb::ICsdRecord>("EllipsoidRecord");
    EXPECT_EQ(e->put_ExportName(_bstr_t("Clarke80")), S_OK);
    for (const char16_t* refused : {u"Cl\u00e4rke", u"tab\there", u"\u65e5\u672c"})
        EXPECT_EQ(e->put_ExportName(_bstr_t(refused)), csdb::CSD_E_EXPORT_NAME);
    BSTR name = nullptr;
    ASSERT_EQ(e->get_ExportName(&name), S_OK);
    EXPECT_EQ(text(name), "Clarke80");
}

TEST(Component, ProjectionValuesGoByNameAndComeBackIntoTheZone)
{
    auto zone = create<csdb::ICsdZone>("ObliqueMercatorAzimuthZoneRecord");
    _com_ptr_t<csdb::ICsdProjection> projection;
    ASSERT_EQ(zone->get_Projection(&projection), S_OK);
    _com_ptr_t<csdb::ICsdParameter> k, azimuth, missing;
    ASSERT_EQ(projection->get_Parameter(_bstr_t("Scale Factor"), &k), S_OK);
    _variant_t v;
    ASSERT_EQ(k->get_Value(&v), S_OK);
    EXPECT_EQ(static_cast<double>(v), 1.0);
    ASSERT_EQ(projection->get_Parameter(_bstr_t("Azimuth"), &azimuth), S_OK);
    ASSERT_EQ(azimuth->put_Value(_variant_t(0.5)), S_OK);
    EXPECT_EQ(projection->get_Parameter(_bstr_t("Ferro Constant"), &missing), csdb::CSD_S_NOT_FOUND);
    _com_ptr_t<csdb::ICsdParameter> rectified;
    ASSERT_EQ(projection->get_Parameter(_bstr_t("Rectified"), &rectified), S_OK);
    _com_ptr_t<csdb::ICsdChoice> choice(rectified.GetInterfacePtr());
    ASSERT_TRUE(choice);
    ASSERT_EQ(choice->put_Index(1), S_OK);
    EXPECT_EQ(choice->put_Index(2), E_INVALIDARG);
    _com_ptr_t<csdb::ICsdChoice> notChoice(azimuth.GetInterfacePtr());
    EXPECT_FALSE(notChoice);

    // Nothing reaches the zone until the projection is put back.
    _com_ptr_t<csdb::ICsdProjection> again;
    ASSERT_EQ(zone->get_Projection(&again), S_OK);
    _com_ptr_t<csdb::ICsdParameter> az2;
    ASSERT_EQ(again->get_Parameter(_bstr_t("Azimuth"), &az2), S_OK);
    ASSERT_EQ(az2->get_Value(&v), S_OK);
    EXPECT_EQ(static_cast<double>(v), csdb::kNull);
    ASSERT_EQ(zone->put_Projection(projection), S_OK);
    ASSERT_EQ(zone->get_Projection(&again), S_OK);
    ASSERT_EQ(again->get_Parameter(_bstr_t("Azimuth"), &az2), S_OK);
    ASSERT_EQ(az2->get_Value(&v), S_OK);
    EXPECT_EQ(static_cast<double>(v), 0.5);

    // A projection of another kind does not fit.
    auto tm = create<csdb::ICsdZone>("TransverseMercatorZoneRecord");
    EXPECT_EQ(tm->put_Projection(projection), E_INVALIDARG);
}

TEST(Component, SupportFilesAreTheGridAndParameterFilesNamedOnce)
{
    auto db = create<csdb::ICsdDatabase>("Database");
    _com_ptr_t<csdb::ICsdDatabaseAdd> add(db.GetInterfacePtr());
    auto grid = makeRecord<csdb::ICsdGridDatum>("GridDatumRecord", "Grid");
    ASSERT_EQ(grid->put_LatitudeGridFileName(_bstr_t("NTV2LAT.DGF")), S_OK);
    ASSERT_EQ(grid->put_LongitudeGridFileName(_bstr_t("NTV2LON.DGF")), S_OK);
    auto geoid = makeRecord<csdb::ICsdGeoid>("GridGeoidRecord", "Geoid");
    _com_ptr_t<csdb::ICsdGeoidGrid>(geoid.GetInterfacePtr())->put_GridFileName(_bstr_t("EGM96.GGF"));
    auto geoid2 = makeRecord<csdb::ICsdGeoid>("GridGeoidRecord", "Geoid again");
    _com_ptr_t<csdb::ICsdGeoidGrid>(geoid2.GetInterfacePtr())->put_GridFileName(_bstr_t("EGM96.GGF"));
    for (csdb::ICsdRecord* r : {static_cast<csdb::ICsdRecord*>(grid.GetInterfacePtr()),
                                static_cast<csdb::ICsdRecord*>(geoid.GetInterfacePtr()),
                                static_cast<csdb::ICsdRecord*>(geoid2.GetInterfacePtr())})
        ASSERT_EQ(add->Add(r), S_OK);
    _com_ptr_t<csdb::ICsdSupportFiles> files(db.GetInterfacePtr());
    _variant_t list;
    ASSERT_EQ(files->GetSupportFiles(0, 0, 0, &list), S_OK);
    ASSERT_EQ(list.vt, VT_ARRAY | VT_BSTR);
    std::vector<std::string> names;
    for (LONG i = 0; i < 3; ++i) {
        BSTR b = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(list.parray, &i, &b)))
            names.push_back(text(b));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"NTV2LAT.DGF", "NTV2LON.DGF", "EGM96.GGF"}));
}

TEST(Component, BlocksOfSeededSystemsReadBackIntoEqualRecords)
{
    auto seed = readWith("Yeldrin", CSDB_SEED_FILE);
    ASSERT_TRUE(seed);
    auto csib = create<csdb::ICsdCsib>("CSIB");
    ASSERT_EQ(csib->put_Version(1.1), S_OK);
    _com_ptr_t<csdb::ICsdCollection> groups;
    ASSERT_EQ(seed->get_ZoneGroups(&groups), S_OK);
    LONG groupCount = 0;
    groups->get_Count(&groupCount);
    int checked = 0;
    for (LONG gi = 1; gi <= groupCount; ++gi) {
        _com_ptr_t<csdb::ICsdRecord> item;
        ASSERT_EQ(groups->get_Item(_variant_t(gi), &item), S_OK);
        _com_ptr_t<csdb::ICsdCollection> zones;
        ASSERT_EQ(_com_ptr_t<csdb::ICsdZoneGroup>(item.GetInterfacePtr())->get_Zones(&zones), S_OK);
        _com_ptr_t<csdb::ICsdRecord> zone;
        ASSERT_EQ(zones->get_Item(_variant_t(1L), &zone), S_OK);
        BSTR name = nullptr;
        zone->get_Name(&name);
        SCOPED_TRACE(text(name));
        _variant_t first, second;
        ASSERT_EQ(csib->Build(zone, nullptr, nullptr, &first), S_OK);
        ASSERT_EQ(first.vt, VT_ARRAY | VT_UI1);
        _com_ptr_t<csdb::ICsdRecord> parsed;
        ASSERT_EQ(csib->Parse(first, &parsed), S_OK);
        VARIANT_BOOL same = VARIANT_FALSE;
        ASSERT_EQ(_com_ptr_t<csdb::ICsdSameness>(zone.GetInterfacePtr())->IsSame(parsed, &same), S_OK);
        EXPECT_EQ(same, VARIANT_TRUE);
        BSTR k1 = nullptr, k2 = nullptr;
        zone->get_Key(&k1);
        parsed->get_Key(&k2);
        EXPECT_EQ(text(k1), text(k2));
        ASSERT_EQ(csib->Build(parsed, nullptr, nullptr, &second), S_OK);
        ASSERT_EQ(second.vt, VT_ARRAY | VT_UI1);
        LONG n1 = 0, n2 = 0;
        SafeArrayGetUBound(first.parray, 1, &n1);
        SafeArrayGetUBound(second.parray, 1, &n2);
        ASSERT_EQ(n1, n2);
        void *a = nullptr, *b = nullptr;
        SafeArrayAccessData(first.parray, &a);
        SafeArrayAccessData(second.parray, &b);
        EXPECT_EQ(std::memcmp(a, b, static_cast<std::size_t>(n1 + 1)), 0);
        SafeArrayUnaccessData(first.parray);
        SafeArrayUnaccessData(second.parray);
        ++checked;
    }
    EXPECT_EQ(checked, groupCount);

    // Not a block.
    _com_ptr_t<csdb::ICsdRecord> none;
    std::vector<std::uint8_t> junk(64, 0x41);
    _variant_t bad;
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, 64);
    void* p = nullptr;
    SafeArrayAccessData(sa, &p);
    std::memcpy(p, junk.data(), junk.size());
    SafeArrayUnaccessData(sa);
    bad.vt = VT_ARRAY | VT_UI1;
    bad.parray = sa;
    EXPECT_EQ(csib->Parse(bad, &none), csdb::CSD_E_CSIB);
    EXPECT_FALSE(none);
}

TEST(Component, BlockVersionsFollowWhatARecordNeeds)
{
    auto csib = create<csdb::ICsdCsib>("CSIB");
    _com_ptr_t<csdb::ICsdCsibRecord> fits(csib.GetInterfacePtr());
    ASSERT_TRUE(fits);
    ASSERT_EQ(csib->put_Version(-1.0), S_OK);
    double v = 0;
    ASSERT_EQ(csib->get_Version(&v), S_OK);
    EXPECT_EQ(v, 10.3);
    EXPECT_EQ(csib->put_Version(10.4), E_INVALIDARG);
    EXPECT_EQ(csib->put_Version(0.9), E_INVALIDARG);

    struct Case {
        const char* cls;
        std::function<void(csdb::ICsdRecord*)> set;
        double fitsFrom;
    } cases[] = {
        {"TransverseMercatorZoneRecord", [](csdb::ICsdRecord*) {}, 1.0},
        {"TransverseMercatorZoneRecord",
         [](csdb::ICsdRecord* r) { _com_ptr_t<csdb::ICsdDisplaySettings>(r)->put_IncreasesWest(VARIANT_TRUE); }, 1.1},
        {"TransverseMercatorZoneRecord",
         [](csdb::ICsdRecord* r) { _com_ptr_t<csdb::ICsdDisplaySettings>(r)->put_SouthAzimuth(VARIANT_TRUE); }, 1.0},
        {"TransverseMercatorZoneRecord",
         [](csdb::ICsdRecord* r) { _com_ptr_t<csdb::ICsdShiftGrid>(r)->put_ShiftGridFileName(_bstr_t("SHIFT.SGF")); },
         10.3},
        {"DoubleStereographicZoneRecord", [](csdb::ICsdRecord*) {}, 1.3},
        {"HungarianEOVZoneRecord", [](csdb::ICsdRecord*) {}, 1.2},
        {"MultipleRegressionDatumRecord", [](csdb::ICsdRecord*) {}, 1.1},
        {"GridDatumRecord", [](csdb::ICsdRecord*) {}, 1.1},
        {"GridDatumRecord",
         [](csdb::ICsdRecord* r) { _com_ptr_t<csdb::ICsdGridDatum>(r)->put_HeightGridFileName(_bstr_t("H.DGF")); }, 1.2},
        {"GridProjectionZoneRecord", [](csdb::ICsdRecord*) {}, 10.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        auto r = create<csdb::ICsdRecord>(c.cls);
        c.set(r);
        for (double version : {1.0, 1.1, 1.2, 1.3, 1.4, 9.8, 10.1, 10.2, 10.3}) {
            VARIANT_BOOL ok = VARIANT_FALSE;
            ASSERT_EQ(fits->FitsBlockVersion(r, version, &ok), S_OK);
            EXPECT_EQ(ok == VARIANT_TRUE, version >= c.fitsFrom) << version;
        }
    }
}

TEST(Component, ASevenParameterTransformationTurnedRoundMovesPointsTheSame)
{
    auto seed = readWith("Yeldrin", CSDB_SEED_FILE);
    ASSERT_TRUE(seed);
    csdb::Database& db = dataOf(seed);
    ASSERT_GE(geo_init(), 0);
    int checked = 0;
    for (const csdb::RecordPtr& z : db.OfFamily(csdb::kFamilyZone)) {
        if (z->systemNumber < 1200 || z->systemNumber > 1210)
            continue;
        SCOPED_TRACE(z->exportName);
        auto turned = z->Clone();
        turned->datum = z->datum->Clone();
        ASSERT_TRUE(csdb::ReverseSevenParameters(*turned->datum));
        EXPECT_EQ(turned->datum->Real("Direction"), 1.0);
        geo_position out[2];
        int i = 0;
        for (const csdb::RecordPtr& r : {z, turned}) {
            std::vector<std::uint8_t> block;
            std::string error;
            ASSERT_EQ(csdb::BuildBlock(*r, nullptr, nullptr, csdb::NewestBlockVersion(), ".", block, &error),
                      csdb::BlockResult::kOk)
                << error;
            const std::int16_t slot = geo_read_csib(block.data(), block.size());
            ASSERT_GE(slot, 0);
            geo_position local;
            local.latitude = (r->Real("Area South") + r->Real("Area North")) / 2;
            local.longitude = (r->Real("Area West") + r->Real("Area East")) / 2;
            local.height = 250;
            local.height_valid = 1;
            EXPECT_GE(geo_local_to_wgs84(slot, &local, &out[i++]), 0);
            geo_close_system(slot);
        }
        EXPECT_NEAR(out[0].latitude, out[1].latitude, 0.001 / 6.4e6);
        EXPECT_NEAR(out[0].longitude, out[1].longitude, 0.001 / 6.4e6 / std::cos(out[0].latitude));
        EXPECT_NEAR(out[0].height, out[1].height, 0.001);
        ++checked;
    }
    EXPECT_GE(checked, 6);
}

TEST(Component, RegistryGivesTheDataVersionAndFolder)
{
    auto reg = create<csdb::ICsdRegistry>("CSDRegistry");
    SHORT v = 0;
    ASSERT_EQ(reg->get_DataVersion(&v), S_OK);
    EXPECT_EQ(v, 36);
    BSTR folder = nullptr;
    ASSERT_EQ(reg->get_DataFolder(&folder), S_OK);
    EXPECT_FALSE(text(folder).empty());
}

}  // namespace
