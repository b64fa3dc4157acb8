// Component categories: membership kept in the registry, listing only creatable classes.
#include "platform/com/ClassFactory.h"
#include "platform/com/ComCategories.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

namespace {

constexpr CATID kImportCategory = MakeGuid("{5C0A7E10-1F2B-4C3D-9E8F-A1B2C3D4E5F1}");
constexpr CATID kExportCategory = MakeGuid("{5C0A7E10-1F2B-4C3D-9E8F-A1B2C3D4E5F2}");
constexpr CLSID kFirst = MakeGuid("{5C0A7E10-1F2B-4C3D-9E8F-A1B2C3D4E501}");
constexpr CLSID kSecond = MakeGuid("{5C0A7E10-1F2B-4C3D-9E8F-A1B2C3D4E502}");
constexpr CLSID kUnknown = MakeGuid("{5C0A7E10-1F2B-4C3D-9E8F-A1B2C3D4E5FF}");

// Stands in for a class's create function. Category membership needs a registered class but no
// object, so this one refuses, and clears the out pointer first as COM callers expect.
HRESULT NoObject(IUnknown*, REFIID, void** ppv)
{
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
}

TEST(ComCategories, ClassesJoinAndLeaveCategoriesThroughTheRegistry)
{
    // Entries left in the store would show up in the exact listings compared below.
    win::RegistryStore::erase();
    ASSERT_EQ(ComClassTable::Register(kFirst, "Test.ImportFirst", NoObject), S_OK);
    ASSERT_EQ(ComClassTable::Register(kSecond, "Test.ImportSecond", NoObject), S_OK);
    ASSERT_EQ(ComCategories::RegisterCategory(kImportCategory, "Import converters"), S_OK);
    // The second class joins before the first, yet the listing below expects the first one in
    // front: the order of joining does not decide the order of the result.
    EXPECT_EQ(ComCategories::AddClass(kImportCategory, kSecond), S_OK);
    EXPECT_EQ(ComCategories::AddClass(kImportCategory, kFirst), S_OK);
    EXPECT_EQ(ComCategories::AddClass(kExportCategory, kFirst), S_OK);
    // This class was never registered in the table, so it is refused and must not appear in the
    // listing either.
    EXPECT_EQ(ComCategories::AddClass(kImportCategory, kUnknown), REGDB_E_CLASSNOTREG);

    EXPECT_EQ(ComCategories::ClassesOf(kImportCategory), (std::vector<CLSID>{kFirst, kSecond}));
    EXPECT_EQ(ComCategories::ClassesOf(kExportCategory), (std::vector<CLSID>{kFirst}));

    // Membership lives in the registry: it survives the registry being read again.
    win::RegistryStore::reset();
    EXPECT_TRUE(ComCategories::Implements(kSecond, kImportCategory));
    std::string description;
    win::RegKey key;
    ASSERT_EQ(key.open(HKEY_CLASSES_ROOT, "Component Categories\\" + GuidToString(kImportCategory)), ERROR_SUCCESS);
    // The description is read straight from the registry key, which fixes the stored layout as
    // well as the behaviour of the calls.
    ASSERT_EQ(key.readString("409", description), ERROR_SUCCESS);
    EXPECT_EQ(description, "Import converters");

    // A class the table cannot create (not installed) is not listed.
    ComClassTable::HideClass(kSecond);
    // Hiding filters the listing but leaves the membership in place: once restored, the second
    // class is listed again further down without joining anew.
    EXPECT_EQ(ComCategories::ClassesOf(kImportCategory), (std::vector<CLSID>{kFirst}));
    ComClassTable::RestoreAllClasses();

    EXPECT_EQ(ComCategories::RemoveClass(kImportCategory, kFirst), S_OK);
    // A repeated removal is a success code, S_FALSE, which tells the caller that nothing was there
    // to remove.
    EXPECT_EQ(ComCategories::RemoveClass(kImportCategory, kFirst), S_FALSE);
    EXPECT_EQ(ComCategories::ClassesOf(kImportCategory), (std::vector<CLSID>{kSecond}));
    EXPECT_TRUE(ComCategories::Implements(kFirst, kExportCategory)) << "other categories stay";

    // The class table and the registry are reached through static calls, so whatever stays in them
    // would be visible to later tests.
    ComClassTable::Unregister(kFirst);
    ComClassTable::Unregister(kSecond);
    win::RegistryStore::erase();
}

}  // namespace
