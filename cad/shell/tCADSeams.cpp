#include "cad/shell/tCADSeams.h"

#include "framework/plan/tFileFilter.h"

tCADSeams& tCADSeams::Current()
{
    static tCADSeams seams;
    return seams;
}

void tCADSeams::Reset() { Current() = tCADSeams(); }
