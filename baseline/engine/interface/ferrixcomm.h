#pragma once
// What the run driver tells the writers about stations positioned through a solution.
#include <cstdint>

// The position kind a station gets when it is positioned through a solution of the type: 88 for
// type 1; kinds 90, 120, 124, 126 and 128 unchanged; for the kinds of the 160, 170, 180, 200 and
// 240 groups a kind by the type (2 to 6 and 8; 0 for type 7 or a type outside 2 to 8); 88 for any
// other kind. The result writers know it as obs_code_for_station.
std::int16_t ferrixcomm_derived_position_kind(std::int16_t kind, std::int16_t solutionType);
inline std::int16_t obs_code_for_station(std::int16_t kind, std::int16_t solutionType)
{
    return ferrixcomm_derived_position_kind(kind, solutionType);
}
