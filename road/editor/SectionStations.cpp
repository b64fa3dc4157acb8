/*
 * Keeps one shared list of extra section stations, filled one by one until cleared.
 */
#include "road/editor/SectionStations.h"

#include "road/roaddata/RoadGeometry.h"

namespace {

TStationList& List()
{
    static TStationList list;
    return list;
}

}  // namespace

void AddSectionStation(double station) { AddSortedStation(List(), station); }

std::vector<double> ExtraSectionStations()
{
    const TStationList& l = List();
    // Slot 0 is skipped: a count of 2 copies items 1 and 2.
    return std::vector<double>(l.items.begin() + 1, l.items.begin() + 1 + l.count);
}

void ClearSectionStations() { List() = TStationList{}; }
