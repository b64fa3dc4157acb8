#include "road/shell/RoadSaveGuard.h"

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
