#include "cad/shell/tSkipListIndex.h"

tSkipListLevels& tSkipListLevels::Global()
{
    static tSkipListLevels levels;
    return levels;
}
