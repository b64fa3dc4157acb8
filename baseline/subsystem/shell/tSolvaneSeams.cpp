#include "baseline/subsystem/shell/tSolvaneSeams.h"

tSolvaneSeams& tSolvaneSeams::Get()
{
    static tSolvaneSeams seams;
    return seams;
}
