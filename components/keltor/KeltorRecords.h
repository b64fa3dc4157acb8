#pragma once
// The records the adjustment engine exchanges with its callers, byte for byte. The datum
// definition and the parameter group info are stored in projects as they come, so their layouts
// do not change.
#include <cstddef>
#include <cstdint>
#include <cstring>

// The datum definition an empty network is opened with (592 bytes). Offsets of the fields read
// here: the network name (char[64]) at 0, the ellipsoid's semi-major and semi-minor axes
// (doubles, metres) at 64 and 72.
struct KT_DatumDefinition {
    unsigned char bytes[592];
};

// One parameter group of a solved network (208 bytes): the bits of the solved, fixed and other
// parameters at 40, 44 and 48, the values from 80 (eight bytes each): three rotations in arc
// seconds, then the scale factor.
struct KT_ParameterGroupInfo {
    unsigned char bytes[208];
};

namespace keltor_layout {
constexpr std::size_t kNetworkName = 0;
constexpr std::size_t kSemiMajorAxis = 64;
constexpr std::size_t kSemiMinorAxis = 72;
constexpr std::size_t kSolvedBits = 40;
constexpr std::size_t kFixedBits = 44;
constexpr std::size_t kOtherBits = 48;
constexpr std::size_t kValues = 80;
// Value indexes: rotations about north, east and up (arc seconds), then the scale.
enum : int { kRotationNorth = 0, kRotationEast = 1, kRotationUp = 2, kScale = 3 };

inline double ReadDouble(const unsigned char* bytes, std::size_t offset)
{
    double v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}
inline void WriteDouble(unsigned char* bytes, std::size_t offset, double v) { std::memcpy(bytes + offset, &v, sizeof v); }
inline double Value(const KT_ParameterGroupInfo& info, int k) { return ReadDouble(info.bytes, kValues + 8 * static_cast<std::size_t>(k)); }
inline void SetValue(KT_ParameterGroupInfo& info, int k, double v) { WriteDouble(info.bytes, kValues + 8 * static_cast<std::size_t>(k), v); }
}  // namespace keltor_layout

// The block one GPS vector is followed with: the start point, the vector, the datum
// transformation, the start position in the engine's angle units (degrees) and the result the
// engine writes.
struct KT_VectorBlock {
    std::int32_t one;
    std::int32_t unused0;
    double startX, startY, startZ;
    double vectorX, vectorY, vectorZ;
    KT_ParameterGroupInfo parameters;
    double startLatitude, startLongitude, startHeight;
    unsigned char unused1[48];
    double resultLatitude, resultLongitude, resultHeight;
    std::int32_t heightMode;
};

static_assert(sizeof(KT_DatumDefinition) == 592, "datum definition layout");
static_assert(sizeof(KT_ParameterGroupInfo) == 208, "parameter group layout");
static_assert(offsetof(KT_VectorBlock, startX) == 8, "vector block layout");
static_assert(offsetof(KT_VectorBlock, parameters) == 56, "vector block layout");
static_assert(offsetof(KT_VectorBlock, startLatitude) == 264, "vector block layout");
static_assert(offsetof(KT_VectorBlock, resultLatitude) == 336, "vector block layout");
static_assert(offsetof(KT_VectorBlock, heightMode) == 360, "vector block layout");
