// Classes that only the registry knows: created from the library InprocServer32 names, through its
// DllGetClassObject; ProgIDs resolved through CurVer and CLSID keys.
#include "platform/com/ClassFactory.h"
#include "platform/com/ComCategories.h"
#include "platform/com/Dispatch.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace registered_server_test {

inline constexpr CLSID kFake = MakeGuid("{3F0C9A51-7D2E-4B8A-9E61-0A4C2B7D5E11}");
inline constexpr CLSID kOther = MakeGuid("{3F0C9A51-7D2E-4B8A-9E61-0A4C2B7D5E12}");

void writeKey(const std::string& path, const std::string& value)
{
    win::RegKey k;
    ASSERT_EQ(k.create(HKEY_CLASSES_ROOT, path), ERROR_SUCCESS);
    ASSERT_EQ(k.writeString("", value), ERROR_SUCCESS);
}

void deleteKey(const std::string& path)
{
    win::RegKey root;
    if (root.open(HKEY_CLASSES_ROOT, "", KEY_ALL_ACCESS) == ERROR_SUCCESS)
        root.deleteSubKey(path, true);
}

// Registers a class with its library and ProgIDs the way a server's self-registration does.
void registerClass(REFCLSID clsid, const std::string& library, const std::string& progId)
{
    const std::string id = GuidToString(clsid);
    writeKey("CLSID\\" + id, progId);
    writeKey("CLSID\\" + id + "\\InProcServer32", library);
    writeKey("CLSID\\" + id + "\\ProgID", progId + ".1");
    writeKey("CLSID\\" + id + "\\VersionIndependentProgID", progId);
    writeKey(progId + ".1\\CLSID", id);
    writeKey(progId + "\\CurVer", progId + ".1");
}

void unregisterClass(REFCLSID clsid, const std::string& progId)
{
    deleteKey("CLSID\\" + GuidToString(clsid));
    deleteKey(progId + ".1");
    deleteKey(progId);
}

long callLong(IDispatch* d, DISPID id)
{
    _variant_t r;
    EXPECT_EQ(DispatchInvoke(d, id, DISPATCH_METHOD, {}, &r), S_OK);
    return r.vt == VT_I4 ? r.lVal : -1;
}

class RegisteredServer : public ::testing::Test {
protected:
    void SetUp() override { registerClass(kFake, FAKE_SERVER, "Fake.Answer"); }
    void TearDown() override
    {
        unregisterClass(kFake, "Fake.Answer");
        unregisterClass(kOther, "Fake.Other");
        ComClassTable::RestoreAllClasses();
    }
};

}  // namespace registered_server_test

using registered_server_test::RegisteredServer;

TEST_F(RegisteredServer, CreatesByTheVersionIndependentProgIdFromTheRegisteredLibrary)
{
    using namespace registered_server_test;
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID("fake.answer", &clsid), S_OK);   // CurVer, then the version's CLSID
    EXPECT_EQ(clsid, kFake);
    ASSERT_EQ(CLSIDFromProgID("Fake.Answer.1", &clsid), S_OK);
    EXPECT_EQ(clsid, kFake);

    IDispatchPtr a, b;
    ASSERT_EQ(a.CreateInstance("Fake.Answer"), S_OK);
    ASSERT_EQ(b.CreateInstance(kFake), S_OK);
    EXPECT_EQ(callLong(a, 1), 42);
    // Both objects come from one load of the library: they see each other.
    EXPECT_EQ(callLong(a, 2), 2);
    b = nullptr;
    EXPECT_EQ(callLong(a, 2), 1);

    // The class object itself, as CoGetClassObject hands it out.
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(kFake, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    IDispatch* c = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&c)), S_OK);
    factory->Release();
    ASSERT_NE(c, nullptr);
    c->Release();
}

TEST_F(RegisteredServer, FailuresOfTheRegistryAndTheLibraryAreReportedByCode)
{
    using namespace registered_server_test;
    struct Case {
        const char* what;
        std::string library;   // empty: no InprocServer32 key
        HRESULT expect;
    };
    const Case cases[] = {
        {"no library registered", "", REGDB_E_CLASSNOTREG},
        {"a library that is not there", "/nonexistent/libnothing.so", CO_E_DLLNOTFOUND},
        {"a library without DllGetClassObject", FAKE_SERVER_NOENTRY, CO_E_ERRORINDLL},
        {"a library that does not serve the class", FAKE_SERVER, CLASS_E_CLASSNOTAVAILABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unregisterClass(kOther, "Fake.Other");
        registerClass(kOther, c.library, "Fake.Other");
        if (c.library.empty())
            deleteKey("CLSID\\" + GuidToString(kOther) + "\\InprocServer32");
        IUnknown* p = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(CoCreateInstance(kOther, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&p)), c.expect);
        EXPECT_EQ(p, nullptr);
    }
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID("Fake.Unknown", &clsid), CO_E_CLASSSTRING);
}

TEST_F(RegisteredServer, TheTableComesFirstAndAHiddenClassIsMissingFromTheRegistryToo)
{
    using namespace registered_server_test;
    {
        ScopedMissingClass missing("Fake.Answer");
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID("Fake.Answer", &clsid), CO_E_CLASSSTRING);
        IDispatchPtr d;
        EXPECT_EQ(d.CreateInstance(kFake), REGDB_E_CLASSNOTREG);
    }
    IDispatchPtr d;
    EXPECT_EQ(d.CreateInstance("Fake.Answer"), S_OK);

    // A class of the table under the same CLSID is created from the table.
    struct Local final : DispatchObject<IDispatch> {
        Local() { Members().AddMethod("Answer", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(7L); }, 1); }
    };
    ASSERT_EQ(ComClassTable::Register(kFake, "Fake.Answer.1", ComCreatorOf<Local>()), S_OK);
    IDispatchPtr local;
    ASSERT_EQ(local.CreateInstance("Fake.Answer"), S_OK);
    EXPECT_EQ(callLong(local, 1), 7);
    ComClassTable::Unregister(kFake);
}

TEST_F(RegisteredServer, ALoopOfCurVerKeysEndsTheLookup)
{
    using namespace registered_server_test;
    writeKey("Fake.Loop.A\\CurVer", "Fake.Loop.B");
    writeKey("Fake.Loop.B\\CurVer", "Fake.Loop.A");
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID("Fake.Loop.A", &clsid), CO_E_CLASSSTRING);
    // CurVer naming a version that is gone falls back on the ProgID's own CLSID key.
    writeKey("Fake.Loop.A\\CLSID", GuidToString(kFake));
    EXPECT_EQ(CLSIDFromProgID("Fake.Loop.A", &clsid), S_OK);
    EXPECT_EQ(clsid, kFake);
    deleteKey("Fake.Loop.A");
    deleteKey("Fake.Loop.B");
}

// A class only the registry knows, as an installed library's, joins a category and is listed with
// it; hidden, or with its library key gone, it is neither.
TEST_F(RegisteredServer, AnInstalledLibrarysClassJoinsAndIsListedInACategory)
{
    using namespace registered_server_test;
    constexpr CATID kCategory = MakeGuid("{3F0C9A51-7D2E-4B8A-9E61-0A4C2B7D5E20}");
    ASSERT_FALSE(ComClassTable::IsRegistered(kFake));
    EXPECT_TRUE(ComClassTable::IsInstalled(kFake));
    ASSERT_EQ(ComCategories::AddClass(kCategory, kFake), S_OK);
    EXPECT_EQ(ComCategories::ClassesOf(kCategory), std::vector<CLSID>{kFake});
    ComClassTable::HideClass(kFake);
    EXPECT_FALSE(ComClassTable::IsInstalled(kFake));
    EXPECT_TRUE(ComCategories::ClassesOf(kCategory).empty());
    ComClassTable::RestoreClass(kFake);
    EXPECT_EQ(ComCategories::AddClass(kCategory, kOther), REGDB_E_CLASSNOTREG) << "nothing installed for it";
    EXPECT_EQ(ComCategories::RemoveClass(kCategory, kFake), S_OK);
    EXPECT_TRUE(ComCategories::ClassesOf(kCategory).empty());
}
