// The position kind of a station positioned through a solution.
#include "baseline/engine/interface/ferrixcomm.h"

std::int16_t ferrixcomm_derived_position_kind(std::int16_t kind, std::int16_t solutionType)
{
    if (solutionType == 1) return 88;
    switch (kind) {
    case 90:
    case 120:
    case 124:
    case 126:
    case 128: return kind;
    default: break;
    }
    // Per group: the kind for type 2, for types 3 to 5, and for types 6 and 8.
    struct Group {
        std::int16_t type2, type3to5, type6and8;
    };
    Group group{};
    switch (kind) {
    case 160:
    case 164:
    case 166: group = {124, 160, 160}; break;
    case 170:
    case 172:
    case 174: group = {124, 170, 170}; break;
    case 180:
    case 182:
    case 184: group = {124, 170, 180}; break;
    case 200:
    case 204:
    case 206: group = {126, 172, 182}; break;
    case 240:
    case 242:
    case 244:
    case 246: group = {128, 174, 184}; break;
    default: return 88;
    }
    switch (solutionType) {
    case 2: return group.type2;
    case 3:
    case 4:
    case 5: return group.type3to5;
    case 6:
    case 8: return group.type6and8;
    default: return 0;
    }
}
