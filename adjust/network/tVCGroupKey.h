#pragma once
// The key of one engine variance component group and of its stored user weight: the group's
// record identifier (0 the default group of a category, -1 a new key), the component kind 0 to 5
// and the engine's group number.
#include <cstdint>
#include <string>

struct tVCGroupKey {
    std::int32_t id = -1;
    std::int32_t kind = 0;
    std::int32_t engineGroup = 0;

    tVCGroupKey() = default;
    tVCGroupKey(std::int32_t groupID, std::int32_t componentKind, std::int32_t engine = 0)
        : id(groupID), kind(componentKind), engineGroup(engine)
    {
    }
    bool IsNew() const { return id == -1; }
    // The identifier followed by the component kind ("123" for group 12, kind 3).
    std::string KeyText() const { return std::to_string(id) + std::to_string(kind); }
};
