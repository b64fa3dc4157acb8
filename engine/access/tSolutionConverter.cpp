/*
 * Maps a solution type to a quality number and builds a display text from string resources.
 */
#include "engine/access/tSolutionConverter.h"

#include "engine/base/TempHeap.h"

int tSolutionConverter::ZorQuality(tSolutionType type, tSolutionFrequency)
{
    switch (type) {
    case sotCode:
    case sotMixed:
    case sotFloat: return 3;
    case sotFixed: return 2;
    default: return 4;
    }
}

tString tSolutionConverter::Description(tSolutionType type, tSolutionFrequency frequency)
{
    // The strings follow the enum order from 1, so sotFloat (3) loads 50487; the range test keeps
    // sotUnknown from loading one.
    tString typeText = type >= sotCode && type <= sotFixed ? tString(LoadStr(50485u + static_cast<unsigned>(type) - 1)) : tString();
    tString frequencyText =
        frequency >= sofL1 && frequency <= sofIonoFree ? tString(LoadStr(50489u + static_cast<unsigned>(frequency) - 1)) : tString();
    return frequencyText + " " + typeText;
}
