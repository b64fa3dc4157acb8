#pragma once
// The fields of a horizontal IP record that the road data leaves in its reserved bytes, in the
// record's own field order.
#include "road/roaddata/RoadRecords.h"

#include <cstdint>
#include <cstring>

namespace hipfield {
inline constexpr int RoadIndex = 24;     // 16-bit: the road table entry the IP belongs to
inline constexpr int Kind = 28;          // byte: 0 horizontal IP
inline constexpr int EntityId = 29;      // 32-bit
inline constexpr int FlagByte = 228;
inline constexpr int CarriedValue = 229; // double, passed unchanged to and from the element chain
}  // namespace hipfield

template <class T> T HIPGet(const HorizIPRecord& r, int at)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + at, sizeof v);
    return v;
}
template <class T> void HIPSet(HorizIPRecord& r, int at, T v)
{
    std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + at, &v, sizeof v);
}
