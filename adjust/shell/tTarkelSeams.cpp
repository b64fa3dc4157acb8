#include "adjust/shell/tTarkelSeams.h"

tTarkelSeams& tTarkelSeams::Get()
{
    static tTarkelSeams seams;
    return seams;
}
