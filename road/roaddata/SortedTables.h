#pragma once
// Sorted work tables of the template computation and the alignment editor, in paged record
// arrays: name tables (names with a point, sorted without regard to case, equal names in their
// order of insertion) and number tables (unique 32-bit keys with a 43-byte record).
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadTypes.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr unsigned NameTableText = 8465;
inline constexpr unsigned NumberTableText = 8466;
using TNumberRecord = std::array<std::uint8_t, 43>;

bool CreateNameTable(TPagedArrayHandle& handle);
void FreeNameTable(TPagedArrayHandle& handle);
void ClearNameTable(TPagedArrayHandle handle);
int NameTableCount(TPagedArrayHandle handle);
// Names are cut to 20 characters; a name that is there already goes after its last entry.
void InsertName(TPagedArrayHandle handle, const std::string& name, const TSectionPoint& point);
// The point of the last entry of that name.
bool LookupName(TPagedArrayHandle handle, const std::string& name, TSectionPoint& point);
// The index of the last entry of that name, else the insertion point.
bool FindName(TPagedArrayHandle handle, const std::string& name, int& index);
bool NameTableEntry(TPagedArrayHandle handle, int index, std::string& name, TSectionPoint& point);

bool CreateNumberTable(TPagedArrayHandle& handle);
void FreeNumberTable(TPagedArrayHandle& handle);
void ClearNumberTable(TPagedArrayHandle handle);
int NumberTableCount(TPagedArrayHandle handle);
void PutNumber(TPagedArrayHandle handle, std::int32_t key, const TNumberRecord& record);
bool LookupNumber(TPagedArrayHandle handle, std::int32_t key, TNumberRecord& record);
bool FindNumber(TPagedArrayHandle handle, std::int32_t key, int& index);
bool NumberTableEntry(TPagedArrayHandle handle, int index, std::int32_t& key, TNumberRecord& record);
