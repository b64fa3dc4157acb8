#pragma once
// The binding of the feature-code library, which the engine does not link against.
//
// The library ("sorvik.dll", here libsorvik.so through the platform's library search) is loaded
// on the first forwarding call and its fourteen entry points looked up by name. Each forwarder
// below passes its arguments in order to the entry point of the same name (fea_...) and answers
// its status; when the library or the entry point is missing it answers SORVIK_MISSING (0 for the
// two size functions), which callers treat like any failure of the library, and later calls try
// to load the library again. The binding is freed when the engine is unloaded.
//
// The library's handles are 32-bit values the engine keeps and passes back; texts it hands out
// stay its own.
#include <cstdint>

inline constexpr std::uint16_t SORVIK_MISSING = 8;

std::uint16_t sorvik_BuildFeatureCodeListDirect(std::uint32_t handle, std::uint32_t occupationId, std::uint32_t pointId);
std::uint16_t sorvik_BuildOccFeatureCodeList(std::uint32_t handle, std::uint32_t id);
std::uint16_t sorvik_BuildPointFeatureCodeList(std::uint32_t handle, std::uint32_t id);
std::uint16_t sorvik_DeleteFeatureCodes(std::uint32_t handle, std::uint32_t id);
std::uint16_t sorvik_FreeFeatureHandle(std::uint32_t* handle);
std::uint16_t sorvik_GetNextFeatureCode(std::uint32_t handle, void* first, void* second);
std::uint16_t sorvik_GetNextFeatureCodePtr(std::uint32_t handle, const char** text);
std::uint16_t sorvik_OpenFeatureCodesForEdit(std::uint32_t first, std::uint32_t second, std::uint32_t* handle);
std::uint16_t sorvik_OpenFeatureCodesForRead(std::uint32_t database, std::uint16_t context, std::uint32_t* handle);
std::uint16_t sorvik_ResetFeatureCodeList(std::uint32_t handle);
std::uint16_t sorvik_UpdateFeatureCodes(std::uint32_t handle, std::uint32_t first, std::uint16_t second,
                                        std::uint32_t third);
std::uint16_t sorvik_UpdateOccIds(std::uint32_t handle);
std::uint16_t sorvik_nFeatureCodeSize(std::uint32_t handle);
std::uint16_t sorvik_nFeatureCodesInList(std::uint32_t handle);

// 1 while the library is bound.
int sorvik_bound();
// Frees the binding (the library is unloaded, the table cleared).
void sorvik_unbind();
// The name the library is loaded by ("sorvik.dll"); tests point it at a file of their own. Null
// restores the standard name. Unbinds first.
void sorvik_set_module_name(const char* name);
