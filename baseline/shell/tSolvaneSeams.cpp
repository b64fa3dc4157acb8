/*
 * Holds the one set of seams that all callers share.
 */
#include "baseline/shell/tSolvaneSeams.h"

tSolvaneSeams& tSolvaneSeams::Get()
{
    static tSolvaneSeams seams;
    return seams;
}
