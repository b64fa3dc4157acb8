#pragma once
// Component categories of the class table: a category (CATID) names what a group of classes does
// (for example the converter plug-ins of one direction). As on the platform they live in the
// registry: HKCR\Component Categories\{catid} holds the description (value "409"), and a class
// belongs to a category while HKCR\CLSID\{clsid}\Implemented Categories\{catid} exists. Classes are
// listed only while they can be created: the class table holds them, or a library of their own is
// installed for them in the registry (which creation loads).
#include "platform/com/Unknown.h"

#include <string_view>
#include <vector>

using CATID = GUID;
using REFCATID = const GUID&;

class ComCategories {
public:
    static HRESULT RegisterCategory(REFCATID catid, std::string_view description);
    // REGDB_E_CLASSNOTREG when the class is neither in the class table nor installed as a library.
    static HRESULT AddClass(REFCATID catid, REFCLSID clsid);
    // S_FALSE when the class was not in the category.
    static HRESULT RemoveClass(REFCATID catid, REFCLSID clsid);
    static bool Implements(REFCLSID clsid, REFCATID catid);
    // The creatable classes of the category, in the registry's order of class ids.
    static std::vector<CLSID> ClassesOf(REFCATID catid);
};
