#include "baseline-engine/util/sorvik.h"

#include "platform/win/Library.h"

#include <string>

namespace sorvik_impl {

enum Entry {
    BuildFeatureCodeListDirect,
    BuildOccFeatureCodeList,
    BuildPointFeatureCodeList,
    DeleteFeatureCodes,
    FreeFeatureHandle,
    GetNextFeatureCode,
    GetNextFeatureCodePtr,
    OpenFeatureCodesForEdit,
    OpenFeatureCodesForRead,
    ResetFeatureCodeList,
    UpdateFeatureCodes,
    UpdateOccIds,
    nFeatureCodeSize,
    nFeatureCodesInList,
    EntryCount
};

constexpr const char* kEntryNames[EntryCount] = {
    "fea_BuildFeatureCodeListDirect", "fea_BuildOccFeatureCodeList", "fea_BuildPointFeatureCodeList",
    "fea_DeleteFeatureCodes",         "fea_FreeFeatureHandle",       "fea_GetNextFeatureCode",
    "fea_GetNextFeatureCodePtr",      "fea_OpenFeatureCodesForEdit", "fea_OpenFeatureCodesForRead",
    "fea_ResetFeatureCodeList",       "fea_UpdateFeatureCodes",      "fea_UpdateOccIds",
    "fea_nFeatureCodeSize",           "fea_nFeatureCodesInList",
};

constexpr const char* kModuleName = "sorvik.dll";

struct Binding {
    bool loaded = false;
    HMODULE module = nullptr;
    FARPROC entries[EntryCount] = {};
    std::string name = kModuleName;

    void Unbind()
    {
        if (module) FreeLibrary(module);
        module = nullptr;
        loaded = false;
        for (FARPROC& e : entries) e = nullptr;
    }
    // The binding goes when the engine is unloaded, while the platform layer it frees through
    // is still there.
    ~Binding() { Unbind(); }
};

Binding& binding()
{
    static Binding b;
    return b;
}

void bind()
{
    Binding& b = binding();
    if (b.loaded && b.module) return;
    b.module = LoadLibrary(b.name.c_str());
    if (!b.module) return;
    b.loaded = true;
    for (int i = 0; i < EntryCount; ++i) b.entries[i] = GetProcAddress(b.module, kEntryNames[i]);
}

template <typename F>
F entry(Entry e)
{
    bind();
    return reinterpret_cast<F>(binding().entries[e]);
}

} // namespace sorvik_impl


std::uint16_t sorvik_BuildFeatureCodeListDirect(std::uint32_t handle, std::uint32_t occupationId, std::uint32_t pointId)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t, std::uint32_t, std::uint32_t)>(sorvik_impl::BuildFeatureCodeListDirect);
    return f ? f(handle, occupationId, pointId) : SORVIK_MISSING;
}

std::uint16_t sorvik_BuildOccFeatureCodeList(std::uint32_t handle, std::uint32_t id)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t, std::uint32_t)>(sorvik_impl::BuildOccFeatureCodeList);
    return f ? f(handle, id) : SORVIK_MISSING;
}

std::uint16_t sorvik_BuildPointFeatureCodeList(std::uint32_t handle, std::uint32_t id)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t, std::uint32_t)>(sorvik_impl::BuildPointFeatureCodeList);
    return f ? f(handle, id) : SORVIK_MISSING;
}

std::uint16_t sorvik_DeleteFeatureCodes(std::uint32_t handle, std::uint32_t id)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t, std::uint32_t)>(sorvik_impl::DeleteFeatureCodes);
    return f ? f(handle, id) : SORVIK_MISSING;
}

std::uint16_t sorvik_FreeFeatureHandle(std::uint32_t* handle)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t*)>(sorvik_impl::FreeFeatureHandle);
    return f ? f(handle) : SORVIK_MISSING;
}

std::uint16_t sorvik_GetNextFeatureCode(std::uint32_t handle, void* first, void* second)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t, void*, void*)>(sorvik_impl::GetNextFeatureCode);
    return f ? f(handle, first, second) : SORVIK_MISSING;
}

std::uint16_t sorvik_GetNextFeatureCodePtr(std::uint32_t handle, const char** text)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t, const char**)>(sorvik_impl::GetNextFeatureCodePtr);
    return f ? f(handle, text) : SORVIK_MISSING;
}

std::uint16_t sorvik_OpenFeatureCodesForEdit(std::uint32_t first, std::uint32_t second, std::uint32_t* handle)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t, std::uint32_t, std::uint32_t*)>(sorvik_impl::OpenFeatureCodesForEdit);
    return f ? f(first, second, handle) : SORVIK_MISSING;
}

std::uint16_t sorvik_OpenFeatureCodesForRead(std::uint32_t database, std::uint16_t context, std::uint32_t* handle)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t, std::uint16_t, std::uint32_t*)>(sorvik_impl::OpenFeatureCodesForRead);
    return f ? f(database, context, handle) : SORVIK_MISSING;
}

std::uint16_t sorvik_ResetFeatureCodeList(std::uint32_t handle)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t)>(sorvik_impl::ResetFeatureCodeList);
    return f ? f(handle) : SORVIK_MISSING;
}

std::uint16_t sorvik_UpdateFeatureCodes(std::uint32_t handle, std::uint32_t first, std::uint16_t second,
                                        std::uint32_t third)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t, std::uint32_t, std::uint16_t, std::uint32_t)>(sorvik_impl::UpdateFeatureCodes);
    return f ? f(handle, first, second, third) : SORVIK_MISSING;
}

std::uint16_t sorvik_UpdateOccIds(std::uint32_t handle)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t)>(sorvik_impl::UpdateOccIds);
    return f ? f(handle) : SORVIK_MISSING;
}

std::uint16_t sorvik_nFeatureCodeSize(std::uint32_t handle)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t)>(sorvik_impl::nFeatureCodeSize);
    return f ? f(handle) : 0;
}

std::uint16_t sorvik_nFeatureCodesInList(std::uint32_t handle)
{
    auto f = sorvik_impl::entry<std::uint16_t (*)(std::uint32_t)>(sorvik_impl::nFeatureCodesInList);
    return f ? f(handle) : 0;
}

int sorvik_bound() { return sorvik_impl::binding().loaded ? 1 : 0; }

void sorvik_unbind() { sorvik_impl::binding().Unbind(); }

void sorvik_set_module_name(const char* name)
{
    sorvik_impl::Binding& b = sorvik_impl::binding();
    b.Unbind();
    b.name = name ? name : sorvik_impl::kModuleName;
}
