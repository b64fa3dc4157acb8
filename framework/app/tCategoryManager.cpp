// Walking and changing component categories.
#include "framework/app/tCategoryManager.h"

// The class list is taken once here, so classes added to or removed from the category later do not
// affect this walk.
tCategoryManager::tCategoryManager(const GUID& category, int)
    : m_classes(ComCategories::ClassesOf(category)), m_available(true)
{
}

// Moves forward only; at the end clsid stays unchanged, and another walk needs a new object.
int tCategoryManager::GetNextClassOfCategory(GUID& clsid)
{
    if (!m_available || m_next >= m_classes.size()) return 0;
    clsid = m_classes[m_next++];
    return 1;
}

tCategoryRegister::tCategoryRegister(const GUID& category, const tString& description) : m_category(category)
{
    if (!description.IsEmpty()) ComCategories::RegisterCategory(category, description.GetString());
}

// Only S_OK counts; other success codes also answer 0.
int tCategoryRegister::AddComponent(const GUID& clsid) { return ComCategories::AddClass(m_category, clsid) == S_OK ? 1 : 0; }

int tCategoryRegister::RemoveComponent(const GUID& clsid)
{
    return ComCategories::RemoveClass(m_category, clsid) == S_OK ? 1 : 0;
}
