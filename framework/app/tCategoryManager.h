#pragma once
// Component categories as the framework's callers use them: tCategoryManager walks the classes of
// a category, tCategoryRegister adds classes to it and takes them out.
#include "engine/base/tString.h"
#include "platform/com/ComCategories.h"

#include <vector>

class tCategoryManager {
public:
    // flag: kept for the callers (the walk is the same for both values).
    tCategoryManager(const GUID& category, int flag);
    // Nonzero while it yields the next class of the category into clsid.
    int GetNextClassOfCategory(GUID& clsid);
    bool Available() const { return m_available; }

private:
    std::vector<CLSID> m_classes;
    size_t m_next = 0;
    bool m_available = false;
};

class tCategoryRegister {
public:
    // The category is registered with its description when the description is not empty.
    tCategoryRegister(const GUID& category, const tString& description);
    // Nonzero on success; a class the class table does not know cannot join.
    int AddComponent(const GUID& clsid);
    // Nonzero when the class was in the category and was taken out.
    int RemoveComponent(const GUID& clsid);

private:
    GUID m_category;
};
