// Roads of a data collector file: the bytes are the file; every road it offers is read and its
// assignment records made into template regions, and the file's templates read.
#include "fuzz/FuzzTarget.h"
#include "road/editor/DCRoadFile.h"

#include <string>
#include <utility>
#include <vector>

SUITE_FUZZ_TARGET(vesqor_dcroad)
{
    const std::vector<std::string> lines = DCLines(std::string(reinterpret_cast<const char*>(data), size));
    TDCHeader header;
    std::vector<std::string> names;
    int text = 0;
    if (!ScanDCRoads(lines, size % 2 == 0, header, names, text)) return 0;
    for (const std::string& name : names) {
        TDCRoad road;
        if (!ReadDCRoad(lines, header, name, size % 3 == 0, road)) continue;
        (void)SplitLongArcs(road.elements);
        std::vector<std::pair<int, double>> texts;
        (void)DCTemplateRegions(road.assignments, road.startStation == ClineNull ? 0 : road.startStation, 1000, texts);
    }
    for (const TDCTemplate& t : ReadDCTemplates(lines, header))
        for (const TDCTemplateElement& e : t.elements) (void)e.code.size();
    return 0;
}
