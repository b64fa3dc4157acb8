// The selection library as its callers reach it: registered, created by its version-independent
// ProgID from the registry alone, and called by dispatch id as the desktop, the data engine and the
// survey subsystem call it, on the seed database.
#include "geodesy/csdb/CsdStore.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "geodesy/engine/geo_engine.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/CString.h"
#include "platform/win/Library.h"
#include "platform/win/Messages.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

namespace selection_library_test {

using EntryPoint = HRESULT (*)();
using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);

// The module is loaded once, on first use, and is not freed here, so its entry points stay valid
// from one case to the next. A failed load is remembered as null too, which is why SetUp checks
// the handle before anything else.
HMODULE library()
{
    static HMODULE module = LoadLibrary(VORNAS95_LIBRARY);
    return module;
}

// An export that can't be found gives E_FAIL, which matches none of the results the cases expect
// (S_OK, S_FALSE, SELFREG_E_CLASS), so it shows up as a failed comparison and not as a call
// through null.
HRESULT entry(const char* name)
{
    auto f = reinterpret_cast<EntryPoint>(GetProcAddress(library(), name));
    return f ? f() : E_FAIL;
}

// A key that can't be opened and a value that can't be read give the same marker text, so a case
// can check with one comparison that an entry has gone.
std::string regText(const std::string& key, const std::string& name = "")
{
    win::RegKey k;
    std::string v;
    if (k.open(HKEY_CLASSES_ROOT, key) != ERROR_SUCCESS || k.readString(name, v) != ERROR_SUCCESS)
        return "<missing>";
    return v;
}

// Only the outcome of Invoke itself is checked here. A member's own verdict travels in the
// returned variant: loading a missing file still gives S_OK from Invoke, with VORNA_E_OPEN inside
// the result for status() to unwrap.
_variant_t call(IDispatch* d, DISPID id, const DispatchArgs& args = {})
{
    _variant_t result;
    EXPECT_EQ(DispatchInvoke(d, id, DISPATCH_METHOD, args, &result), S_OK) << "member " << id;
    return result;
}

// The type check is not fatal, so scode is read even from a variant of another type; the case has
// then already failed and the number returned means nothing.
HRESULT status(const _variant_t& v)
{
    EXPECT_EQ(v.vt, VT_ERROR);
    return v.scode;
}

// Whatever is not an array of strings gives an empty list, so an empty variant and an empty array
// look alike. A caller that must tell them apart checks the variant's type itself, as is done for
// member 12.
std::vector<std::string> names(const _variant_t& v)
{
    std::vector<std::string> out;
    if (v.vt != (VT_ARRAY | VT_BSTR))
        return out;
    // These starting bounds describe an empty range, so if the bounds can't be read the loop does
    // not run.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
        BSTR b = nullptr;
        // SafeArrayGetElement hands out a copy of the string that the caller owns, hence the
        // SysFreeString once it has been converted.
        SafeArrayGetElement(v.parray, &i, &b);
        out.push_back(BstrToUtf8(b));
        SysFreeString(b);
    }
    return out;
}

// The bytes are copied while the array is locked, because the pointer may not be used after
// SafeArrayUnaccessData. The upper bound is inclusive: bounds 0 and 15 give 16 bytes.
std::vector<std::uint8_t> bytes(const _variant_t& v)
{
    if (v.vt != (VT_ARRAY | VT_UI1))
        return {};
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    void* p = nullptr;
    SafeArrayAccessData(v.parray, &p);
    std::vector<std::uint8_t> b(static_cast<std::uint8_t*>(p), static_cast<std::uint8_t*>(p) + (hi - lo + 1));
    SafeArrayUnaccessData(v.parray);
    return b;
}

// Member 7 with its CSIB answered through a VARIANT passed by reference.
HRESULT loadSystem(IDispatch* d, const std::string& path, const _variant_t& key, long options, _variant_t& csib)
{
    // Releases what an earlier call left in the variant, so that the caller does not take an old
    // block for the answer of this one.
    csib.Clear();
    VARIANT args[4];
    for (VARIANT& a : args)
        VariantInit(&a);
    _variant_t p(path.c_str()), o(options);
    // Invoke takes its arguments last first, so the path, the first parameter, goes into the
    // highest slot and the output into slot 0. The slots are plain struct copies that share their
    // contents with p, key and o; those objects keep the ownership, so args must not be cleared as
    // well.
    args[3] = p;
    args[2] = key;
    args[1] = o;
    args[0].vt = VT_BYREF | VT_VARIANT;
    args[0].pvarVal = &csib;
    DISPPARAMS params{args, nullptr, 4, 0};
    _variant_t result;
    EXPECT_EQ(d->Invoke(7, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    return status(result);
}

// Member 18 as the data engine calls it: window as a 64-bit number, the initial CSIB, a VARIANT out.
HRESULT selectLoadEx(IDispatch* d, const std::string& path, HWND window, const _variant_t& initial, long options,
                     _variant_t& csib)
{
    csib.Clear();
    VARIANT args[7];
    for (VARIANT& a : args)
        VariantInit(&a);
    // These variants own the values that the argument slots below merely share, so they have to
    // live until Invoke has returned. A null window travels as the number 0, which the member is
    // expected to refuse.
    _variant_t p(path.c_str()), section("Lurgate"),
        w(static_cast<long long>(reinterpret_cast<std::intptr_t>(window))), o(options), u(0L);
    // Last argument first again: the path is in slot 6 and the output in slot 0.
    args[6] = p;
    args[5] = section;
    args[4] = w;
    args[3] = initial;
    args[2] = o;
    args[1] = u;
    args[0].vt = VT_BYREF | VT_VARIANT;
    args[0].pvarVal = &csib;
    DISPPARAMS params{args, nullptr, 7, 0};
    _variant_t result;
    EXPECT_EQ(d->Invoke(18, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    return status(result);
}

// The grid position the engine computes from a CSIB for a latitude and longitude (degrees, on the
// system's own datum), false origin added.
bool engineProjects(const std::vector<std::uint8_t>& csib, double lat, double lon, double& east, double& north)
{
    // A negative result means that the engine did not accept the block. Otherwise a slot is taken,
    // and each path from here on must reach geo_close_system. The engine has to be initialised by
    // the caller.
    const std::int16_t slot = geo_read_csib(csib.data(), static_cast<std::uint32_t>(csib.size()));
    if (slot < 0)
        return false;
    // The engine takes radians: 52.1 degrees becomes about 0.9093.
    geo_position local;
    local.latitude = lat * M_PI / 180;
    local.longitude = lon * M_PI / 180;
    local.height_valid = 1;
    grid_position grid;
    const std::int16_t rc = geo_to_grid(slot, &local, &grid);
    // The engine's grid result leaves out the false origin, so parameters 2 (north) and 3 (east)
    // are added to make it comparable with PROJ. For a southern UTM zone the first is 10,000,000
    // m, so leaving it out would be plain to see. Both values are read through pointers got from
    // the slot, before the slot is closed.
    const double* fn = static_cast<const double*>(geo_get_projection_param_address(slot, 2));
    const double* fe = static_cast<const double*>(geo_get_projection_param_address(slot, 3));
    const bool ok = rc >= 0 && fn && fe;
    if (ok) {
        north = grid.north + *fn;
        east = grid.east + *fe;
    }
    geo_close_system(slot);
    return ok;
}

// The same through PROJ (the library behind cct), from the system's geographic CRS.
bool projProjects(const std::string& epsg, double lat, double lon, double& east, double& north)
{
    // Each step runs only if the one before gave an object, so an unknown code ends in a null norm
    // and a false result. Starting from the system's own geodetic CRS keeps datum shifts out of
    // the comparison, which leaves the projection alone to be tested.
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* crs = proj_create(ctx, epsg.c_str());
    PJ* geo = crs ? proj_crs_get_geodetic_crs(ctx, crs) : nullptr;
    PJ* op = geo ? proj_create_crs_to_crs_from_pj(ctx, geo, crs, nullptr, nullptr) : nullptr;
    // EPSG geographic systems usually take latitude first. Normalising fixes the order to
    // longitude, latitude in degrees going in and easting, northing coming out, which the
    // coordinate and the reads below rely on.
    PJ* norm = op ? proj_normalize_for_visualization(ctx, op) : nullptr;
    bool ok = false;
    if (norm) {
        PJ_COORD r = proj_trans(norm, PJ_FWD, proj_coord(lon, lat, 0, 0));
        east = r.xy.x;
        north = r.xy.y;
        // PROJ reports a point it can't transform as infinite coordinates, so a finite pair is the
        // sign of success.
        ok = std::isfinite(east) && std::isfinite(north);
    }
    // proj_destroy accepts null, so this also serves the runs that stopped early. The context goes
    // last because the objects were created in it.
    proj_destroy(norm);
    proj_destroy(op);
    proj_destroy(geo);
    proj_destroy(crs);
    proj_context_destroy(ctx);
    return ok;
}

// A scripted wizard: Finish with a system key, or Cancel.
struct WizardScript {
    // Run is a plain function pointer with no place for context, so the script and its log live in
    // one shared instance. SetUp replaces it with a fresh one, or the calls of one case would be
    // counted in the next.
    static WizardScript& Current()
    {
        static WizardScript s;
        return s;
    }
    bool finish = false;
    std::string key;
    std::vector<std::string> calls;
    static int Run(const tVornaWizardRun& run, tVornaWizardChoice& choice)
    {
        WizardScript& s = Current();
        // Logged before the decision, so a cancelled run is recorded too. The flag prints as 1
        // when an initial CSIB was passed and 0 when not, giving entries such as "Lurgate 1".
        s.calls.push_back(run.section + " " + std::to_string(run.initialCsib.size() > 0));
        if (!s.finish)
            return 0;
        choice.key = s.key;
        double separation = kGeoNull;
        // A key that the document doesn't know ends like Cancel, so a mistake in the script
        // appears as a missing CSIB in the case.
        if (!run.document->FindSystemByKeyText(s.key, choice.system, choice.datum, choice.geoid, separation))
            return 0;
        choice.separation = separation;
        return 1;
    }
};

// The data folder with the seed database as "current.csd", registered as the geodata folder, and
// the library registered.
class SelectionLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(library(), nullptr) << win::lastLoaderError();
        // Each case works on its own copy, so the files it writes beside the database do not touch
        // the seed.
        std::filesystem::copy_file(VORNAS95_SEED_FILE, data.file("current.csd"));
        win::RegKey share;
        // The folder has to be in the registry before Load() below reads it, and both have to come
        // before a document is created, since a document answers with the folder known at that
        // time.
        ASSERT_EQ(share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        ASSERT_EQ(share.writeString("CurrentGeoDataDirectory", data.path()), ERROR_SUCCESS);
        // The library read the settings when it was loaded, perhaps for a folder of a case before:
        // they are read again, through the settings object the library shares with this program.
        CVornaAppManager::Get().Load();
        ASSERT_EQ(entry("DllRegisterServer"), S_OK);
        path = data.path() + "\\current.csd";
        // Member 18 then runs the script in place of a dialog, so the cases need no user.
        VornaSelectionSeams().RunWizard = &WizardScript::Run;
        WizardScript::Current() = WizardScript();
    }
    void TearDown() override
    {
        // This also runs after a failed SetUp and after a case that has already unregistered the
        // library, so the result of unregistering is deliberately not checked.
        VornaSelectionSeams().RunWizard = nullptr;
        entry("DllUnregisterServer");
    }

    // The seed's record of a system number.
    std::string seedKey(std::int32_t number)
    {
        // Loaded on first use and kept for the rest of the case. Keys are looked up by system
        // number, so the cases do not depend on the key text stored in the seed.
        if (!seed) {
            std::unique_ptr<tMiroskDatabase> db;
            EXPECT_EQ(LoadDatabaseFile(Utf8ToUtf16(VORNAS95_SEED_FILE), db), S_OK);
            seed = std::move(db);
        }
        // If the seed could not be loaded the loop is skipped and the key comes back empty, after
        // the expectation above has reported the failure.
        for (std::int32_t i = 0; seed && i < seed->Count(); ++i)
            if (seed->RecordAt(i)->IsSystem() && seed->RecordAt(i)->SystemNumber() == number)
                return seed->RecordAt(i)->Key();
        return {};
    }

    suite_testing::TempDir data;
    std::string path;
    std::unique_ptr<tMiroskDatabase> seed;
};

}  // namespace selection_library_test

using selection_library_test::SelectionLibrary;

// Follows the registration through its whole life: written twice, used to create a document,
// removed, and then refused a second removal.
TEST_F(SelectionLibrary, RegistersItsClassAndServesItThroughItsEntryPoints)
{
    using namespace selection_library_test;
    const std::string clsid = GuidToString(kVornaDocClassId);
    struct Entry {
        std::string key, value;
    };
    // Both ProgIDs must lead to the same class id, and the version-independent one must also name
    // the current version, since callers create the document without knowing the version.
    const Entry entries[] = {
        {"Corvane.Vorna.2", "Selvaran"},
        {"Corvane.Vorna.2\\CLSID", clsid},
        {"CLSID\\" + clsid, "Corvane.Vorna.2"},
        {"CLSID\\" + clsid + "\\ProgID", "Corvane.Vorna.2"},
        {"CLSID\\" + clsid + "\\Version", "2.0"},
        {"CLSID\\" + clsid + "\\VersionIndependentProgID", "Corvane.Vorna"},
        {"Corvane.Vorna", "Selvaran"},
        {"Corvane.Vorna\\CLSID", clsid},
        {"Corvane.Vorna\\CurVer", "Corvane.Vorna.2"},
    };
    EXPECT_EQ(entry("DllRegisterServer"), S_OK);  // twice: one consistent set
    for (const Entry& e : entries)
        EXPECT_EQ(regText(e.key), e.value) << e.key;
    const std::string module = regText("CLSID\\" + clsid + "\\InprocServer32");
    // Compared as canonical paths, because the registered path and the build's path may spell the
    // same file differently.
    EXPECT_EQ(std::filesystem::canonical(module), std::filesystem::canonical(VORNAS95_LIBRARY));
    EXPECT_EQ(regText("CLSID\\" + clsid + "\\DefaultIcon"), module + ",0");

    auto get = reinterpret_cast<GetClassObject>(GetProcAddress(library(), "DllGetClassObject"));
    ASSERT_NE(get, nullptr);
    IClassFactory* factory = nullptr;
    EXPECT_EQ(get(MakeGuid("{00000000-1111-2222-3333-444444444444}"), IID_IClassFactory,
                  reinterpret_cast<void**>(&factory)),
              CLASS_E_CLASSNOTAVAILABLE);
    {
        // The inner block exists to release the document at its end. Were it still held, the
        // library would keep answering S_FALSE below.
        IDispatchPtr doc;
        ASSERT_EQ(doc.CreateInstance("Corvane.Vorna"), S_OK);
        EXPECT_EQ(entry("DllCanUnloadNow"), S_FALSE);  // a document is alive
    }
    EXPECT_EQ(entry("DllCanUnloadNow"), S_OK);

    EXPECT_EQ(entry("DllUnregisterServer"), S_OK);
    EXPECT_EQ(regText("Corvane.Vorna\\CurVer"), "<missing>");
    EXPECT_EQ(regText("CLSID\\" + clsid), "<missing>");
    // With nothing left to remove, unregistering reports an error and not a second success.
    EXPECT_EQ(entry("DllUnregisterServer"), SELFREG_E_CLASS);
    IDispatchPtr none;
    EXPECT_NE(none.CreateInstance("Corvane.Vorna"), S_OK);
}

TEST_F(SelectionLibrary, AnswersTheDesktopAtStartUp)
{
    using namespace selection_library_test;
    IDispatchPtr doc;
    ASSERT_EQ(doc.CreateInstance("Corvane.Vorna"), S_OK);
    EXPECT_EQ(status(call(doc, 20, {_variant_t(9.8)})), S_OK);
    _variant_t folder;
    ASSERT_EQ(DispatchInvoke(doc, 1, DISPATCH_PROPERTYGET, {}, &folder), S_OK);
    ASSERT_EQ(folder.vt, VT_BSTR);
    EXPECT_EQ(BstrToUtf8(folder.bstrVal), data.path());
    EXPECT_NE(DispatchInvoke(doc, 1, DISPATCH_PROPERTYPUT, {_variant_t("/elsewhere")}, nullptr), S_OK);
    EXPECT_EQ(status(call(doc, 4, {_variant_t((BstrToUtf8(folder.bstrVal) + "\\current.csd").c_str())})), S_OK);
    // A missing or damaged file is a failure; a null path is refused.
    EXPECT_EQ(status(call(doc, 4, {_variant_t(data.file("missing.csd").c_str())})), VORNA_E_OPEN);
    // The failed load has also dropped the database that was loaded just before it; the document
    // does not go on serving the old groups.
    EXPECT_TRUE(names(call(doc, 10)).empty());
    EXPECT_EQ(status(call(doc, 4, {_variant_t(data.write("garbage.csd", "not a database").c_str())})), VORNA_E_OPEN);
    EXPECT_EQ(status(call(doc, 4, {_variant_t()})), E_INVALIDARG);

    // The settings are the library's from its load: another folder stored later reaches no new
    // document until the settings are read again.
    suite_testing::TempDir other;
    win::RegKey share;
    ASSERT_EQ(share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
    ASSERT_EQ(share.writeString("CurrentGeoDataDirectory", other.path()), ERROR_SUCCESS);
    auto folderOf = [](IDispatch* d) {
        _variant_t f;
        EXPECT_EQ(DispatchInvoke(d, 1, DISPATCH_PROPERTYGET, {}, &f), S_OK);
        return f.vt == VT_BSTR ? BstrToUtf8(f.bstrVal) : std::string("<none>");
    };
    IDispatchPtr later;
    ASSERT_EQ(later.CreateInstance("Corvane.Vorna"), S_OK);
    EXPECT_EQ(folderOf(later), data.path());
    // The shared settings now point to the other folder. This needs no undoing, because the next
    // SetUp writes and loads its own.
    CVornaAppManager::Get().Load();
    IDispatchPtr reread;
    ASSERT_EQ(reread.CreateInstance("Corvane.Vorna"), S_OK);
    EXPECT_EQ(folderOf(reread), other.path());
}

TEST_F(SelectionLibrary, AnswersTheDataEngineAndTheSurveySubsystem)
{
    using namespace selection_library_test;
    IDispatchPtr doc;
    ASSERT_EQ(doc.CreateInstance("Corvane.Vorna"), S_OK);
    ASSERT_EQ(status(call(doc, 20, {_variant_t(9.8)})), S_OK);
    ASSERT_EQ(status(call(doc, 4, {_variant_t(path.c_str())})), S_OK);

    // Survey: zone groups, a group's zones, a zone.
    const std::vector<std::string> groups = names(call(doc, 10));
    EXPECT_EQ(groups, (std::vector<std::string>{"UTM North", "UTM South", "Europe", "New Zealand",
                                                "US State Plane NAD83"}));
    // The variant returned by call() is a temporary that releases its object at the end of this
    // statement. The smart pointer takes its own reference, which keeps the group alive.
    IDispatchPtr group(call(doc, 14, {_variant_t("UTM North")}).pdispVal);
    ASSERT_TRUE(group);
    const std::vector<std::string> zones = names(call(group, 3));
    ASSERT_EQ(zones.size(), 60u);
    // The list counts from 0, so entry 31 is the 32nd zone, whose key must be that of system 1032.
    IDispatchPtr zone(call(group, 4, {_variant_t(zones[31].c_str())}).pdispVal);
    ASSERT_TRUE(zone);
    EXPECT_EQ(BstrToUtf8(call(zone, 2).bstrVal), seedKey(1032));
    EXPECT_EQ(static_cast<long>(call(zone, 5)), 0L);  // metres
    // An unknown name is answered with a null object and not with a failed call, so callers have
    // to test the pointer.
    EXPECT_FALSE(IDispatchPtr(call(group, 4, {_variant_t("no such zone")}).pdispVal));

    // Data engine: datum and geoid names, a geoid record, a datum member by type.
    const std::vector<std::string> datums = names(call(doc, 11));
    ASSERT_FALSE(datums.empty());
    EXPECT_EQ(call(doc, 12).vt, VT_EMPTY);  // the seed has no geoid model
    EXPECT_FALSE(IDispatchPtr(call(doc, 16, {_variant_t("EGM96")}).pdispVal));
    // The second datum may have a member of type 1, of type 2 or of both, so the case only asks
    // that one of them exists.
    IDispatchPtr molodensky(call(doc, 19, {_variant_t(datums[1].c_str()), _variant_t(1L)}).pdispVal);
    IDispatchPtr seven(call(doc, 19, {_variant_t(datums[1].c_str()), _variant_t(2L)}).pdispVal);
    EXPECT_TRUE(molodensky || seven);
    IDispatchPtr wgs(call(doc, 19, {_variant_t(datums[0].c_str()), _variant_t(7L)}).pdispVal);
    ASSERT_TRUE(wgs);
    // The record was asked for with type 7, but its member 3 reads 0.
    EXPECT_EQ(static_cast<long>(call(wgs, 3)), 0L);

    _variant_t csib;
    EXPECT_EQ(loadSystem(doc, path, _variant_t(seedKey(1032).c_str()), 0, csib), S_OK);
    EXPECT_EQ(csib.vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(loadSystem(doc, path, _variant_t(), 0, csib), S_OK);  // WGS-84 geographic
    EXPECT_FALSE(bytes(csib).empty());

    // 18 with the wizard: Finish gives a CSIB and the message first; Cancel gives 0 and nothing.
    std::vector<UINT> messages;
    // Registering the same text gives the same number throughout the session, so the case learns
    // the number the library uses without sharing a constant with it.
    const UINT restore = RegisterWindowMessage("VORNARestoreWaitCursor");
    win::FunctionHandler handler([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        // Registered messages start at 0xC000. The filter drops the window's ordinary messages,
        // such as those sent on creation, which would otherwise upset the exact comparison below.
        if (m >= 0xC000)
            messages.push_back(m);
        return 0;
    });
    const HWND window = win::createWindow(&handler, "caller");
    WizardScript::Current().finish = true;
    WizardScript::Current().key = seedKey(1201);
    // Needs to be a separate copy: selectLoadEx clears its output before it calls, which would
    // wipe the input if one variant served as both.
    const _variant_t initial = csib;  // the project's current CSIB
    EXPECT_EQ(selectLoadEx(doc, path, window, initial, 2021, csib), S_OK);
    EXPECT_EQ(csib.vt, VT_ARRAY | VT_UI1);
    // Exactly one registered message may arrive. The case runs no message loop, so it must have
    // reached the handler by the time the call returned.
    EXPECT_EQ(messages, std::vector<UINT>{restore});
    WizardScript::Current().finish = false;
    _variant_t cancelled(1L);
    EXPECT_EQ(selectLoadEx(doc, path, window, _variant_t(), 2021, cancelled), S_OK);
    EXPECT_EQ(cancelled.vt, VT_EMPTY);
    EXPECT_EQ(WizardScript::Current().calls, (std::vector<std::string>{"Lurgate 1", "Lurgate 0"}));
    // Not a window, a wrong initial CSIB type, a forbidden option bit.
    EXPECT_EQ(selectLoadEx(doc, path, nullptr, _variant_t(), 0, cancelled), E_INVALIDARG);
    EXPECT_EQ(selectLoadEx(doc, path, window, _variant_t(3L), 0, cancelled), E_INVALIDARG);
    // The options accepted above, 2021, are 0x7E5 and so do not contain the bit 0x800 that is
    // refused here.
    EXPECT_EQ(selectLoadEx(doc, path, window, _variant_t(), 0x800, cancelled), E_INVALIDARG);
    // The window refers to the handler on this stack frame, so it has to go before the handler
    // does.
    DestroyWindow(window);
}

// Two independent implementations must agree on the same point: the library's CSIB is read and
// projected by the engine, and the result is set against PROJ's for the matching EPSG code.
TEST_F(SelectionLibrary, CSIBsOfSeededSystemsProjectAsProjDoes)
{
    using namespace selection_library_test;
    ASSERT_GE(geo_init(), 0);
    struct Case {
        std::int32_t number;
        const char* epsg;
        double lat, lon;
    };
    const Case cases[] = {
        {1032, "EPSG:32632", 52.1, 7.3},     // UTM 32 North
        {1133, "EPSG:32733", -33.9, 18.4},   // UTM 33 South
        {1201, "EPSG:27700", 54.5, -3.2},    // British National Grid
        {1204, "EPSG:2154", 46.2, 2.4},      // Lambert 93
        {1301, "EPSG:2205", 37.9, -84.5},    // a state plane zone
    };
    for (double version : {1.1, 10.3}) {
        // A new document for each version, so nothing from the previous round carries over.
        IDispatchPtr doc;
        ASSERT_EQ(doc.CreateInstance("Corvane.Vorna"), S_OK);
        ASSERT_EQ(status(call(doc, 20, {_variant_t(version)})), S_OK);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.epsg) + " at " + std::to_string(version));
            _variant_t csib;
            ASSERT_EQ(loadSystem(doc, path, _variant_t(seedKey(c.number).c_str()), 0, csib), S_OK);
            const std::vector<std::uint8_t> b = bytes(csib);
            double version8 = 0;
            // The version is an 8-byte double at offset 8, so the block must hold at least 16
            // bytes before it is read. The copy avoids reading a double from an address that may
            // not be aligned for it.
            ASSERT_GE(b.size(), 16u);
            std::memcpy(&version8, b.data() + 8, 8);
            EXPECT_DOUBLE_EQ(version8, version);
            double e = 0, n = 0, pe = 0, pn = 0;
            ASSERT_TRUE(engineProjects(b, c.lat, c.lon, e, n));
            ASSERT_TRUE(projProjects(c.epsg, c.lat, c.lon, pe, pn));
            // One millimetre, as these systems are in metres.
            EXPECT_NEAR(e, pe, 0.001);
            EXPECT_NEAR(n, pn, 0.001);
        }
    }
    geo_shutdown();
}

// A site on a seeded UTM zone with a plane adjustment: its CSIB, made by the engine (1.1) and by
// the component (10.3), projects as PROJ's zone and then the site's adjustment (scale, rotation
// about the origin, translation) within 1 mm.
TEST_F(SelectionLibrary, ASiteOnASeededZoneProjectsWithItsAdjustment)
{
    using namespace selection_library_test;
    std::string error;
    std::unique_ptr<csdb::Database> db = csdb::LoadDatabase(VORNAS95_SEED_FILE, &error);
    ASSERT_TRUE(db) << error;
    csdb::RecordPtr zone;
    // System numbers are matched together with the family, so that only a zone can be picked as
    // the base of the site.
    for (const csdb::RecordPtr& r : db->Records())
        if (r->FamilyCode() == csdb::kFamilyZone && r->systemNumber == 1032)
            zone = r;
    ASSERT_TRUE(zone);
    // Big enough to stand out from the 1 mm tolerance: 10 km from the origin the scale moves a
    // point by 0.3 m and the rotation by 2 m. The rotation is in radians.
    const double n0 = 5770000, e0 = 400000, tn = 12.5, te = -7.25, theta = 2e-4, scale = 1.00003;
    csdb::RecordPtr site = csdb::NewRecord(csdb::kZoneBasedSite);
    site->name = u"Harbour Site";
    site->exportName = "HARBOUR";
    // The site refers to the zone record of this same database, so both are saved together in the
    // file below.
    site->zone = zone;
    for (const auto& [name, value] :
         {std::pair<const char*, double>{"Plane Adjustment", 1}, {"Plane Origin Northing", n0}, {"Plane Origin Easting", e0},
          {"Plane Translation North", tn}, {"Plane Translation East", te}, {"Plane Rotation", theta},
          {"Plane Scale Factor", scale}})
        site->SetReal(name, value);
    db->Records().push_back(site);
    // A file of its own, which leaves current.csd as the seed has it.
    const std::string sitePath = data.file("site.csd");
    ASSERT_TRUE(csdb::SaveDatabase(*db, sitePath, &error)) << error;

    ASSERT_GE(geo_init(), 0);
    const double points[][2] = {{52.1, 7.3}, {52.0, 8.9}, {51.2, 6.1}};
    for (double version : {1.1, 10.3}) {
        SCOPED_TRACE(version);
        IDispatchPtr doc;
        ASSERT_EQ(doc.CreateInstance("Corvane.Vorna"), S_OK);
        ASSERT_EQ(status(call(doc, 20, {_variant_t(version)})), S_OK);
        _variant_t csib;
        ASSERT_EQ(loadSystem(doc, sitePath, _variant_t(site->Key().c_str()), 0, csib), S_OK);
        const std::vector<std::uint8_t> b = bytes(csib);
        // This slot is kept open for all the points of this version. engineProjects opens and
        // closes another one from the same bytes, so the two do not disturb each other.
        const std::int16_t slot = geo_read_csib(b.data(), static_cast<std::uint32_t>(b.size()));
        ASSERT_GE(slot, 0);
        for (const auto& p : points) {
            double e = 0, n = 0, pe = 0, pn = 0;
            ASSERT_TRUE(engineProjects(b, p[0], p[1], e, n));
            // The adjustment works on grid coordinates without the false origin.
            const double fn = *static_cast<const double*>(geo_get_projection_param_address(slot, 2));
            const double fe = *static_cast<const double*>(geo_get_projection_param_address(slot, 3));
            // North comes first in this pair, unlike the easting-first order of the helpers'
            // outputs. The call below changes the pair in place, and the false origin is added
            // back afterwards.
            double ne[2] = {n - fn, e - fe};
            ASSERT_EQ(geo_horizontal_apply(slot, ne), 0);
            ne[0] += fn;
            ne[1] += fe;
            ASSERT_TRUE(projProjects("EPSG:32632", p[0], p[1], pe, pn));
            // The expected position is worked out from PROJ's unadjusted one, relative to the
            // adjustment's origin. A point 1000 m due north of it (dn 1000, de 0) should land at
            // about 5771012.530 north and 399992.950 east: scaled to 1000.030 and moved by 12.5,
            // then turned 0.200 to the east and moved by -7.25.
            const double dn = pn - n0, de = pe - e0;
            const double wantN = scale * (dn * std::cos(theta) - de * std::sin(theta)) + tn + n0;
            const double wantE = scale * (de * std::cos(theta) + dn * std::sin(theta)) + te + e0;
            EXPECT_NEAR(ne[0], wantN, 0.001);
            EXPECT_NEAR(ne[1], wantE, 0.001);
        }
        geo_close_system(slot);
    }
    geo_shutdown();
}
