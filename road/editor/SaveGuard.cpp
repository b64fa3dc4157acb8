#include "road/editor/SaveGuard.h"

#include "road/shell/PellamState.h"

bool TOleCriticalSection::InUse() const { return PellamState().RoadSaveBusy != 0; }

void TOleCriticalSection::Enter() { ++PellamState().RoadSaveBusy; }

void TOleCriticalSection::Leave()
{
    int& n = PellamState().RoadSaveBusy;
    if (n >= 1) --n;
}

TOleCriticalSection& OleCriticalSection()
{
    static TOleCriticalSection guard;
    return guard;
}

std::int32_t MakePointKey(int first, std::int16_t second)
{
    const std::uint32_t sum = static_cast<std::uint32_t>(first) * 65536u + static_cast<std::uint32_t>(static_cast<std::int32_t>(second));
    return static_cast<std::int32_t>(sum);
}
