#include "baseline-engine/util/ferrixseams.h"

FerrixSeams& ferrix_seams()
{
    static FerrixSeams seams;
    return seams;
}

void ferrix_seams_reset() { ferrix_seams() = FerrixSeams{}; }
