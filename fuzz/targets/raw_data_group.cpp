// Raw GPS data groups: a receiver data file (and, from the same bytes, its ephemeris companion)
// read into surveys, occupations, satellites and events, then validated and walked.
#include "components/ulvanta/Ulvanta.h"
#include "fuzz/FuzzTarget.h"

#include <string>

SUITE_FUZZ_TARGET(raw_data_group)
{
    const suite_fuzz::RunFolder folder("raw_data_group");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = folder.Write("input.dat", bytes);
    // Every other input also stands beside itself as the ".eph" companion.
    if (size % 2) folder.Write("INPUT.EPH", bytes);
    try {
        Cdgroupobj group(path.c_str());
        group.ValidateGroup(nullptr, 30);
        for (auto& survey : group.surveys) {
            if (!survey) continue;
            for (auto& occupation : survey->occupations) {
                if (Cdstatobj* station = occupation->GetStatInfo())
                    if (station->GetPointData()->name[sizeof station->GetPointData()->name - 1] != '\0') __builtin_trap();
            }
            for (auto& satellite : survey->satellites)
                for (auto& span : satellite->tracking)
                    if (span->GetData(1)->count1 <= 0) __builtin_trap();
            (void)survey->GetDataCollType(1);
            (void)survey->GetDataFileName(1);
        }
    } catch (std::int16_t) {
    }
    return 0;
}
