#include "platform/mfc/CObject.h"

#include <cstring>
#include <map>
#include <string>

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

namespace {
// The table of run-time classes by name, built while the libraries' static objects are made.
std::map<std::string, CRuntimeClass*>& CObjectClassTable()
{
    static std::map<std::string, CRuntimeClass*> table;
    return table;
}
const AFX_CLASSINIT cobjectClassInit(&CObject::classCObject);
} // namespace

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    if (!base) return false;
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (!className) return nullptr;
    auto& table = CObjectClassTable();
    const auto it = table.find(className);
    return it == table.end() ? nullptr : it->second;
}

void CRuntimeClass::Register(CRuntimeClass* cls)
{
    if (cls && cls->m_lpszClassName) CObjectClassTable()[cls->m_lpszClassName] = cls;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::classCObject; }

bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

void CObject::Serialize(CArchive&) {}
