#pragma once
// The fields of a vertical IP record that the curve computation fills beyond those the road data
// names: they lie in the record's reserved bytes, in the record's own field order.
#include "road/roaddata/RoadRecords.h"

#include <cstdint>
#include <cstring>

namespace vipfield {
inline constexpr int Next = 0, Previous = 2, Alignment = 12, Kind = 16;
inline constexpr int HasPrevious = 45, HasNext = 46, CurveComputed = 47;
inline constexpr int GradeInAlong = 74, GradeOutAlong = 90, Deflection = 98;
inline constexpr int TurningStation = 179, TurningLevel = 187;
inline constexpr int SightDistance = 211, KFactor = 219;
}  // namespace vipfield

template <class T> T VIPGet(const VertIPRecord& r, int at)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + at, sizeof v);
    return v;
}
template <class T> void VIPSet(VertIPRecord& r, int at, T v)
{
    std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + at, &v, sizeof v);
}
