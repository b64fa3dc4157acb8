// The automation document as the desktop's start-up and the data engine call it: created by ProgID
// from the selection library's registration, reached only through IDispatch by dispatch id, over a
// database file in the data folder.
#include "coordsys/automation/CVornaDoc.h"
#include "geodesy/csdb/CsdCsib.h"
#include "geodesy/csdb/CsdRecord.h"
#include "geodesy/csdb/CsdStore.h"
#include "geodesy/gridfile/GridFile.h"
#include "testing/SelectionLibrary.h"
#include "testing/TempDir.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorna_callers_test {

using suite_testing::TempDir;

inline constexpr const char* kProgId = "Corvane.Vorna";

// The data folder, the library's settings read again for it: a database "current.csd" with a zone group of one transverse Mercator zone,
// datum groups (a grid group that also has a Molodensky member, a Molodensky-only group, a hidden
// group), WGS 84, and two grid geoids of which only one has its file.
class VornaData {
public:
    VornaData()
    {
        win::RegKey key;
        EXPECT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        EXPECT_EQ(key.writeString("CurrentGeoDataDirectory", dir.path()), ERROR_SUCCESS);
        for (const char* f : {"EGM.GGF", "LAT.DGF", "LON.DGF"}) {
            gridfile::GridFileHeader h;
            h.description = f;
            h.minLat = 40;
            h.maxLat = 50;
            h.minLon = 0;
            h.maxLon = 10;
            h.latInterval = 5;
            h.lonInterval = 5;
            h.rowCount = 3;
            h.columnCount = 3;
            h.valueType = gridfile::kTypeDouble;
            EXPECT_EQ(gridfile::writeGridFile(dir.file(f), h, std::vector<double>(9, 0.5)), "");
        }

        auto ellipsoid = record(csdb::kEllipsoid, u"GRS 1980");
        ellipsoid->SetReal("Semi-Major Axis", 6378137.0);
        ellipsoid->SetReal("Semi-Minor Axis", 6356752.314140356);
        ellipsoid->SetReal("Defining Parameter Kind", 3);
        ellipsoid->SetReal("Defining Parameter Value", 298.257222101);
        auto wgs = record(csdb::kWgs84Datum, u"WGS 84");
        wgs->systemNumber = 1;
        grid = record(csdb::kDatumGrid, u"NAD Grid");
        grid->ellipsoid = ellipsoid;
        grid->SetText("Latitude Grid File", u"LAT.DGF");
        grid->SetText("Longitude Grid File", u"LON.DGF");
        auto gridMolodensky = molodensky(u"NAD Grid", ellipsoid);
        gridMolodensky->SetReal("Default Method", 1);
        molodensky(u"Local", ellipsoid);
        molodensky(u"Hidden", ellipsoid)->hidden = true;
        egm = record(csdb::kGeoidGrid, u"EGM Geoid");
        egm->SetText("Grid File", u"EGM.GGF");
        record(csdb::kGeoidGrid, u"Lost Geoid")->SetText("Grid File", u"LOST.GGF");
        auto group = record(csdb::kZoneGroup, u"World");
        group->exportName = "World";
        zone = record(csdb::kTransverseMercator, u"Zone 32");
        zone->zoneGroup = group;
        zone->datum = gridMolodensky;
        zone->geoid = egm;
        zone->SetReal("Central Latitude", 0);
        zone->SetReal("Central Longitude", 0.15707963267948966);
        zone->SetReal("Scale Factor", 0.9996);
        zone->SetReal("False Easting", 500000);
        zone->SetReal("False Northing", 0);
        std::string error;
        EXPECT_TRUE(csdb::SaveDatabase(db, dir.file("current.csd"), &error)) << error;
        // The library read the settings when it was loaded, perhaps for a folder of a case before.
        EXPECT_EQ(suite_testing::ReloadSelectionLibrarySettings(VORNAS95_LIBRARY), "");
    }

    TempDir dir;
    csdb::Database db;
    csdb::RecordPtr grid, egm, zone;

private:
    csdb::RecordPtr record(std::int32_t kind, const std::u16string& name)
    {
        csdb::RecordPtr r = csdb::NewRecord(kind);
        r->name = name;
        db.AddWithReferences(r);
        return r;
    }
    csdb::RecordPtr molodensky(const std::u16string& name, const csdb::RecordPtr& ellipsoid)
    {
        csdb::RecordPtr r = record(csdb::kMolodensky, name);
        r->ellipsoid = ellipsoid;
        for (const char* k : {"Translation X", "Translation Y", "Translation Z"})
            r->SetReal(k, 10);
        return r;
    }
};

IDispatchPtr createDocument()
{
    EXPECT_EQ(suite_testing::RegisterSelectionLibrary(VORNAS95_LIBRARY), "");
    IDispatchPtr doc;
    EXPECT_EQ(doc.CreateInstance(kProgId), S_OK);
    return doc;
}

// A method call by dispatch id, arguments in their natural order.
_variant_t call(IDispatch* d, DISPID id, const DispatchArgs& args = {}, HRESULT expect = S_OK)
{
    _variant_t result;
    EXPECT_EQ(DispatchInvoke(d, id, DISPATCH_METHOD, args, &result), expect) << "member " << id;
    return result;
}

HRESULT status(const _variant_t& v)
{
    EXPECT_EQ(v.vt, VT_ERROR);
    return v.scode;
}

std::string text(const _variant_t& v)
{
    EXPECT_EQ(v.vt, VT_BSTR);
    return v.vt == VT_BSTR ? BstrToUtf8(v.bstrVal) : std::string();
}

std::vector<std::string> names(const _variant_t& v)
{
    std::vector<std::string> out;
    if (v.vt == VT_EMPTY)
        return out;
    EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);
    LONG lo = 1, hi = 0;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    EXPECT_EQ(lo, 0);
    for (LONG i = lo; i <= hi; ++i) {
        BSTR b = nullptr;
        SafeArrayGetElement(v.parray, &i, &b);
        out.push_back(BstrToUtf8(b));
        SysFreeString(b);
    }
    return out;
}

IDispatchPtr object(const _variant_t& v)
{
    EXPECT_EQ(v.vt, VT_DISPATCH);
    return v.vt == VT_DISPATCH ? IDispatchPtr(v.pdispVal) : IDispatchPtr();
}

// LoadGeodeticSystem (7) with its block answered through a VARIANT passed by reference.
HRESULT loadSystem(IDispatch* d, const std::string& path, const _variant_t& key, long options, _variant_t& block)
{
    block.Clear();
    VARIANT args[4];
    for (VARIANT& a : args)
        VariantInit(&a);
    _variant_t p(path), o(options);
    args[3] = p;
    args[2] = key;
    args[1] = o;
    args[0].vt = VT_BYREF | VT_VARIANT;
    args[0].pvarVal = &block;
    DISPPARAMS params{args, nullptr, 4, 0};
    _variant_t result;
    EXPECT_EQ(d->Invoke(7, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    return status(result);
}

std::vector<std::uint8_t> bytes(const _variant_t& block)
{
    EXPECT_EQ(block.vt, VT_ARRAY | VT_UI1);
    if (block.vt != (VT_ARRAY | VT_UI1))
        return {};
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(block.parray, 1, &lo);
    SafeArrayGetUBound(block.parray, 1, &hi);
    void* data = nullptr;
    SafeArrayAccessData(block.parray, &data);
    std::vector<std::uint8_t> b(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + (hi - lo + 1));
    SafeArrayUnaccessData(block.parray);
    return b;
}

}  // namespace vorna_callers_test

// What the desktop does at start-up, the way it does it.
TEST(VornaDocument, StartsUpOnTheCurrentDatabaseOfTheDataFolder)
{
    using namespace vorna_callers_test;
    VornaData data;
    IDispatchPtr doc = createDocument();
    ASSERT_TRUE(doc);
    EXPECT_EQ(status(call(doc, 20, {_variant_t(10.3)})), S_OK);
    _variant_t folder;
    ASSERT_EQ(DispatchInvoke(doc, 1, DISPATCH_PROPERTYGET, {}, &folder), S_OK);
    EXPECT_EQ(text(folder), data.dir.path());
    EXPECT_NE(DispatchInvoke(doc, 1, DISPATCH_PROPERTYPUT, {_variant_t("/elsewhere")}, nullptr), S_OK);
    EXPECT_EQ(status(call(doc, 4, {_variant_t(data.dir.path() + "\\current.csd")})), S_OK);
    EXPECT_EQ(names(call(doc, 10)), std::vector<std::string>{"World"});

    // Failures are negative statuses, never success: a missing or damaged file, no path.
    EXPECT_EQ(status(call(doc, 4, {_variant_t(data.dir.file("missing.csd"))})), VORNA_E_OPEN);
    EXPECT_TRUE(names(call(doc, 10)).empty());  // a failed load leaves the document empty
    EXPECT_EQ(status(call(doc, 4, {_variant_t(data.dir.write("garbage.csd", "not a database"))})), VORNA_E_OPEN);
    EXPECT_EQ(status(call(doc, 4, {_variant_t()})), E_INVALIDARG);
    // Unknown members are refused.
    EXPECT_EQ(DispatchInvoke(doc, 21, DISPATCH_METHOD, {}, nullptr), DISP_E_MEMBERNOTFOUND);

    // The class can be missing, as for a component that is not installed.
    ScopedMissingClass missing(kProgId);
    IDispatchPtr none;
    EXPECT_NE(none.CreateInstance(kProgId), S_OK);
}

TEST(VornaDocument, ReloadsOnlyAFileThatChangedOrAnotherPath)
{
    using namespace vorna_callers_test;
    VornaData data;
    IDispatchPtr doc = createDocument();
    const std::string path = data.dir.file("current.csd");
    ASSERT_EQ(status(call(doc, 4, {_variant_t(path)})), S_OK);
    // Another file under the same name with the old time: the loaded database stays.
    const auto time = std::filesystem::last_write_time(path);
    data.db.Records().erase(data.db.Records().begin() + 4);  // drops the "Local" group
    std::string error;
    ASSERT_TRUE(csdb::SaveDatabase(data.db, path, &error)) << error;
    std::filesystem::last_write_time(path, time);
    ASSERT_EQ(status(call(doc, 4, {_variant_t(path)})), S_OK);
    EXPECT_EQ(names(call(doc, 11)), (std::vector<std::string>{"WGS 84", "NAD Grid", "Local"}));
    // A later time: loaded again; the path compares without regard to case.
    std::filesystem::last_write_time(path, time + std::chrono::seconds(5));
    ASSERT_EQ(status(call(doc, 4, {_variant_t(path)})), S_OK);
    EXPECT_EQ(names(call(doc, 11)), (std::vector<std::string>{"WGS 84", "NAD Grid"}));
}

TEST(VornaDocument, ListsAndHandsOutDatumAndGeoidRecords)
{
    using namespace vorna_callers_test;
    VornaData data;
    IDispatchPtr doc = createDocument();
    ASSERT_EQ(status(call(doc, 20, {_variant_t(10.3)})), S_OK);
    ASSERT_EQ(status(call(doc, 4, {_variant_t(data.dir.file("current.csd"))})), S_OK);

    // Hidden groups and geoid grids without their file are not listed.
    EXPECT_EQ(names(call(doc, 11)), (std::vector<std::string>{"WGS 84", "NAD Grid", "Local"}));
    EXPECT_EQ(names(call(doc, 12)), std::vector<std::string>{"EGM Geoid"});

    IDispatchPtr geoid = object(call(doc, 16, {_variant_t("EGM Geoid")}));
    ASSERT_TRUE(geoid);
    EXPECT_EQ(text(call(geoid, 1)), "EGM Geoid");
    EXPECT_EQ(text(call(geoid, 2)), data.egm->Key());
    EXPECT_EQ(text(call(geoid, 3)), data.dir.file("EGM.GGF"));
    EXPECT_TRUE(object(call(doc, 16, {_variant_t("Lost Geoid")})));  // listed or not
    EXPECT_FALSE(object(call(doc, 16, {_variant_t("egm geoid")})));  // exact names

    // The datum grid member of a group, and of a group without one.
    IDispatchPtr grid = object(call(doc, 19, {_variant_t("NAD Grid"), _variant_t(4L)}));
    ASSERT_TRUE(grid);
    EXPECT_EQ(text(call(grid, 2)), data.grid->Key());
    EXPECT_EQ(static_cast<long>(call(grid, 3)), 4L);
    EXPECT_EQ(text(call(grid, 4)), data.dir.file("LAT.DGF"));  // in the resource directory
    EXPECT_EQ(text(call(grid, 5)), data.dir.file("LON.DGF"));
    EXPECT_EQ(static_cast<long>(call(object(call(doc, 19, {_variant_t("NAD Grid"), _variant_t(1L)})), 3)), 1L);
    EXPECT_FALSE(object(call(doc, 19, {_variant_t("Local"), _variant_t(4L)})));
    EXPECT_FALSE(object(call(doc, 19, {_variant_t("Nowhere"), _variant_t(4L)})));

    // A block version that cannot describe a datum grid (1.0) hides the grid member.
    ASSERT_EQ(status(call(doc, 20, {_variant_t(1.0)})), S_OK);
    EXPECT_FALSE(object(call(doc, 19, {_variant_t("NAD Grid"), _variant_t(4L)})));

    // Zone groups and their zones.
    IDispatchPtr group = object(call(doc, 14, {_variant_t("World")}));
    ASSERT_TRUE(group);
    EXPECT_EQ(names(call(group, 3)), std::vector<std::string>{"Zone 32"});
    IDispatchPtr zone = object(call(group, 4, {_variant_t("Zone 32")}));
    ASSERT_TRUE(zone);
    EXPECT_EQ(text(call(zone, 2)), data.zone->Key());
    EXPECT_FALSE(object(call(group, 4, {_variant_t("zone 32")})));
}

TEST(VornaDocument, LoadsTheBlockOfASystemByKey)
{
    using namespace vorna_callers_test;
    VornaData data;
    IDispatchPtr doc = createDocument();
    ASSERT_EQ(status(call(doc, 20, {_variant_t(10.3)})), S_OK);
    const std::string path = data.dir.path() + "\\current.csd";
    _variant_t block;

    // A zone: its block names the zone, its datum and its geoid.
    ASSERT_EQ(loadSystem(doc, path, _variant_t(data.zone->Key()), 0, block), S_OK);
    std::string error;
    csdb::RecordPtr parsed = csdb::ParseBlock(bytes(block), &error, data.dir.path());
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->kind, csdb::kTransverseMercator);
    EXPECT_EQ(parsed->Real("False Easting"), 500000);
    ASSERT_TRUE(parsed->datum);
    EXPECT_EQ(parsed->datum->kind, csdb::kMolodensky);

    // A datum transformation on its own.
    ASSERT_EQ(loadSystem(doc, path, _variant_t(data.grid->Key()), 0, block), S_OK);
    parsed = csdb::ParseBlock(bytes(block), &error, data.dir.path());
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->kind, csdb::kDatumGrid);
    EXPECT_EQ(csdb::ToUtf8(parsed->Text("Latitude Grid File")), "LAT.DGF");

    // No key: geographic on WGS 84.
    ASSERT_EQ(loadSystem(doc, path, _variant_t(), 0, block), S_OK);
    EXPECT_FALSE(bytes(block).empty());

    // Failures leave the block empty.
    struct Case {
        const char* what;
        std::string path;
        _variant_t key;
        long options;
        HRESULT want;
    } cases[] = {
        {"unknown key", path, _variant_t("0x12345678"), 0, VORNA_E_NO_SYSTEM},
        {"temporary site key", path, _variant_t("$1"), 0, E_INVALIDARG},
        {"option bits", path, _variant_t(data.zone->Key()), 0x800, E_INVALIDARG},
        {"units code", path, _variant_t(data.zone->Key()), static_cast<long>(0xD0000001u), E_INVALIDARG},
        {"missing file", data.dir.file("none.csd"), _variant_t(data.zone->Key()), 0, VORNA_E_OPEN},
        {"empty path", "", _variant_t(data.zone->Key()), 0, VORNA_E_OPEN},
    };
    for (const Case& c : cases) {
        block = _variant_t(1L);
        EXPECT_EQ(loadSystem(doc, c.path, c.key, c.options, block), c.want) << c.what;
        EXPECT_EQ(block.vt, VT_EMPTY) << c.what;
    }

    // A version that cannot describe the system makes no block.
    ASSERT_EQ(status(call(doc, 20, {_variant_t(1.0)})), S_OK);
    EXPECT_EQ(loadSystem(doc, path, _variant_t(data.grid->Key()), 0, block), VORNA_E_NO_CSIB);
}
