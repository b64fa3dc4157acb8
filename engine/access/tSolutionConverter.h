#pragma once
// The classification of a GPS solution (its type and the frequency it was computed on) as the
// quality of a coordinate derived from it and as a display text.
#include "engine/base/tString.h"

enum tSolutionType : int { sotUnknown = 0, sotCode = 1, sotMixed = 2, sotFloat = 3, sotFixed = 4 };
enum tSolutionFrequency : int {
    sofUnknown = 0,
    sofL1 = 1,
    sofL2 = 2,
    sofL2Squared = 3,
    sofWideLane = 4,
    sofNarrowLane = 5,
    sofIonoFree = 6,
};

class tSolutionConverter {
public:
    // 2 for a fixed solution, 3 for code, mixed and float, 4 otherwise; the frequency plays no part.
    static int ZorQuality(tSolutionType type, tSolutionFrequency frequency);
    // The frequency text, a blank, the type text (either text empty when unknown).
    static tString Description(tSolutionType type, tSolutionFrequency frequency);
};
