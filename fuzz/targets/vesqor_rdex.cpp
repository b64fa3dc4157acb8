// The station exclusion file of a road: the bytes are "RDEX001"; the file is read and every
// station asked for.
#include "fuzz/FuzzTarget.h"
#include "road/editor/StationExclusions.h"

#include <string>

SUITE_FUZZ_TARGET(vesqor_rdex)
{
    const suite_fuzz::RunFolder folder("rdex");
    folder.Write("RDEX001", std::string(reinterpret_cast<const char*>(data), size));
    TStationExclusions list;
    std::string error;
    if (ReadStationExclusions(folder.Path(), 1, list, error))
        for (double s : list.stations) (void)IsExcludedStation(list, s);
    return 0;
}
