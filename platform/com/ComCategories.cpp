// Component categories kept in the registry.
#include "platform/com/ComCategories.h"

#include "platform/com/ClassFactory.h"
#include "platform/win/Registry.h"

#include <string>

namespace {

// For a class id {X} this gives CLSID\{X}\Implemented Categories. The other methods append the
// category's id, so a membership is the bare existence of that subkey and needs no value.
std::string CategoryKeyOf(REFCLSID clsid) { return "CLSID\\" + GuidToString(clsid) + "\\Implemented Categories"; }

}  // namespace

HRESULT ComCategories::RegisterCategory(REFCATID catid, std::string_view description)
{
    win::RegKey key;
    if (key.create(HKEY_CLASSES_ROOT, "Component Categories\\" + GuidToString(catid)) != ERROR_SUCCESS) return E_FAIL;
    return key.writeString("409", description) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT ComCategories::AddClass(REFCATID catid, REFCLSID clsid)
{
    // Checked before the create, so a refused class gets no category key.
    if (!ComClassTable::IsInstalled(clsid)) return REGDB_E_CLASSNOTREG;
    win::RegKey key;
    if (key.create(HKEY_CLASSES_ROOT, CategoryKeyOf(clsid) + "\\" + GuidToString(catid)) != ERROR_SUCCESS) return E_FAIL;
    return S_OK;
}

HRESULT ComCategories::RemoveClass(REFCATID catid, REFCLSID clsid)
{
    // Separates "was not a member" (S_FALSE) from a registry failure (E_FAIL) below.
    if (!Implements(clsid, catid)) return S_FALSE;
    win::RegKey key;
    // Opens the parent, since a key is deleted by name from the key above it.
    if (key.open(HKEY_CLASSES_ROOT, CategoryKeyOf(clsid), KEY_ALL_ACCESS) != ERROR_SUCCESS) return E_FAIL;
    return key.deleteSubKey(GuidToString(catid), true) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

bool ComCategories::Implements(REFCLSID clsid, REFCATID catid)
{
    win::RegKey key;
    return key.open(HKEY_CLASSES_ROOT, CategoryKeyOf(clsid) + "\\" + GuidToString(catid)) == ERROR_SUCCESS;
}

std::vector<CLSID> ComCategories::ClassesOf(REFCATID catid)
{
    std::vector<CLSID> classes;
    win::RegKey all;
    if (all.open(HKEY_CLASSES_ROOT, "CLSID") != ERROR_SUCCESS) return classes;
    for (const std::string& name : all.subKeyNames()) {
        CLSID clsid{};
        // Subkeys of CLSID whose names are not GUIDs are skipped.
        if (!GuidFromString(name, &clsid)) continue;
        // A membership key may outlast the class's library; such a class is left out.
        if (Implements(clsid, catid) && (ComClassTable::Creator(clsid) || ComClassTable::IsInstalled(clsid)))
            classes.push_back(clsid);
    }
    return classes;
}
