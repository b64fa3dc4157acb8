/*
 * Keeps the template regions as an ordered list of stretches, each ending where the next starts,
 * and keeps the assignment lists in step with their starts. Edits read the whole table into a
 * vector, change it and write it back, so nothing is held between calls. An insertion may leave a
 * region of no length for a while; ValidateTemplateRegions finds it before the edits are accepted.
 * CopyTemplateState and RestoreTemplateState take and put back both the regions and the lists.
 */
#include "road/editor/TemplateRegions.h"

#include "road/editor/TemplateAssignments.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadModel.h"

#include <cmath>

namespace {
constexpr double RegionTol = 0.001;

bool RgSame(double a, double b) { return std::fabs(a - b) <= RegionTol; }

// Clears the whole position first, so the fields that tie it to an IP are empty afterwards and
// have to be found again from the station.
void RgSetStation(AlignmentPosition& p, double station)
{
    p = AlignmentPosition{};
    p.kind = static_cast<std::uint8_t>(RegionStationKind(station));
    p.station = station;
}

RangeRecord RgMake(double start, double end)
{
    RangeRecord r{};
    RgSetStation(r.start, start);
    RgSetStation(r.end, end);
    return r;
}

// Whether another region than index starts at the station.
bool RgOtherStartsAt(const std::vector<RangeRecord>& regions, std::size_t index, double station)
{
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (i != index && RgSame(regions[i].start.station, station)) return true;
    return false;
}

// A copy of the master assignment in force at the station, added there.
void RgCopyAssignmentAt(int entry, double station)
{
    // An assignment already at the station wins, so calling this twice adds nothing.
    int n = 0;
    if (FindAssignmentAt(entry, n, station)) return;
    PositionAssignmentsAt(station);
    TemplateChangeRecord r{};
    // With no current assignment after positioning, a blank one is added, without a template.
    const int current = RoadModel().templateChains[entry].current;
    if (current != 0) PagedArrayGet(RoadModel().templateChanges, current, &r);
    r.station = station;
    // The links belong to the record copied from and must not go into the new one.
    r.next = r.prev = 0;
    InsertAssignment(entry, r);
}
}  // namespace

int RegionStationKind(double station)
{
    const TRoadModel& m = RoadModel();
    if (RgSame(station, m.masterStart)) return 5;
    if (RgSame(station, m.masterEnd)) return 6;
    return 4;
}

std::vector<RangeRecord> ReadRegions()
{
    const TRoadModel& m = RoadModel();
    std::vector<RangeRecord> out;
    if (m.ranges == 0) return out;
    for (int n = 1; n <= m.rangeCount; ++n) {
        RangeRecord r{};
        PagedArrayGet(m.ranges, n, &r);
        out.push_back(r);
    }
    return out;
}

void WriteRegions(const std::vector<RangeRecord>& regions)
{
    TRoadModel& m = RoadModel();
    for (std::size_t i = 0; i < regions.size(); ++i) PagedArrayPut(m.ranges, static_cast<int>(i) + 1, &regions[i]);
    // The count alone ends the list: records past it stay in the table but are no longer read.
    m.rangeCount = static_cast<std::int16_t>(regions.size());
}

void EnsureTemplateRegions()
{
    const TRoadModel& m = RoadModel();
    if (m.rangeCount == 0) WriteRegions({RgMake(m.masterStart, m.masterEnd)});
    if (AssignmentList(0).empty()) {
        RoadModel().templateChains[0].current = 0;
        TemplateChangeRecord r{};
        r.station = m.masterStart;
        InsertAssignment(0, r);
    }
}

void AddRegionBoundary(double station)
{
    std::vector<RangeRecord> regions = ReadRegions();
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (RgSame(regions[i].start.station, station)) return;
        // The first region starting beyond the station gets the new one in front of it. With
        // regions 0 to 100 and 100 to 200, station 50 gives 0 to 50, 50 to 100 and 100 to 200.
        if (regions[i].start.station > station) {
            RangeRecord r = regions[i];
            RgSetStation(r.start, station);
            RgSetStation(r.end, regions[i].start.station);
            if (i > 0) RgSetStation(regions[i - 1].end, station);
            regions.insert(regions.begin() + static_cast<std::ptrdiff_t>(i), r);
            WriteRegions(regions);
            return;
        }
    }
    // Within the last region: it is split there.
    if (!regions.empty() && station < regions.back().end.station - RegionTol) {
        // Station 150 in a last region 100 to 200 leaves 100 to 150 and adds 150 to 200. At or
        // past the last end nothing is added.
        RangeRecord r = regions.back();
        RgSetStation(r.start, station);
        RgSetStation(regions.back().end, station);
        regions.push_back(r);
        WriteRegions(regions);
    }
}

void AddAssignmentBoundaries()
{
    for (int entry = 0; entry < AlignmentCount; ++entry) {
        if (StringEntry(entry).used == 0) continue;
        for (int n : AssignmentList(entry)) {
            TemplateChangeRecord r{};
            PagedArrayGet(RoadModel().templateChanges, n, &r);
            AddRegionBoundary(r.station);
        }
    }
}

void RegionStationLimits(int index, double& low, double& high)
{
    const TRoadModel& m = RoadModel();
    low = m.masterStart;
    high = m.masterEnd;
    const std::vector<RangeRecord> regions = ReadRegions();
    // Index 0 and indexes past the end get the whole road. With starts 0, 100 and 200 on a road
    // from 0 to 300, region 1 may start from 0 to 200.
    if (index > 0 && index < static_cast<int>(regions.size())) {
        low = std::fmax(low, regions[static_cast<std::size_t>(index) - 1].start.station);
        high = std::fmin(high, regions[static_cast<std::size_t>(index)].end.station);
    }
}

bool RegionStationAllowed(int index, double station)
{
    double low, high;
    RegionStationLimits(index, low, high);
    return station >= low - RegionTol && station <= high + RegionTol;
}

int InsertRegion(int after)
{
    const TRoadModel& m = RoadModel();
    std::vector<RangeRecord> regions = ReadRegions();
    // A negative index puts the region first and one past the end puts it last; otherwise it goes
    // just behind the given one.
    const int at = after < 0 ? 0 : (after >= static_cast<int>(regions.size()) ? static_cast<int>(regions.size()) : after + 1);
    const double start = at == 0 ? m.masterStart : regions[static_cast<std::size_t>(at) - 1].end.station;
    const bool appended = at == static_cast<int>(regions.size());
    // Put before another region, the new one has no length until its start is moved back, and it
    // shares the start of the region after it. Inserted after 0 to 100 it is 100 to 100;
    // CommitRegionStation with 60 then makes 0 to 60 and 60 to 100.
    const double end = appended ? m.masterEnd : start;
    regions.insert(regions.begin() + at, RgMake(start, end));
    WriteRegions(regions);
    if (appended) RgCopyAssignmentAt(0, start);
    return at;
}

bool DeleteRegion(int index)
{
    std::vector<RangeRecord> regions = ReadRegions();
    if (index <= 0 || index >= static_cast<int>(regions.size())) return false;
    const std::size_t i = static_cast<std::size_t>(index);
    const double start = regions[i].start.station;
    regions[i - 1].end = regions[i].end;
    // Asked before the erase, while index i still means the region being deleted.
    const bool shared = RgOtherStartsAt(regions, i, start);
    regions.erase(regions.begin() + index);
    WriteRegions(regions);
    if (!shared)
        for (int entry = 0; entry < AlignmentCount; ++entry) {
            // One list may hold several assignments at the station, so the search is repeated
            // until none is left.
            int n = 0;
            while (FindAssignmentAt(entry, n, start)) RemoveAssignment(entry, n);
        }
    return true;
}

bool ValidateTemplateRegions()
{
    const std::vector<RangeRecord> regions = ReadRegions();
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const double s = regions[i].start.station, e = regions[i].end.station;
        if (i == 0) {
            if (RgSame(s, e)) {
                ReportRoadCondition(RegionConditionNoLength, s);
                return false;
            }
            continue;
        }
        const RangeRecord& p = regions[i - 1];
        if (!RgSame(s, p.end.station)) {
            ReportRoadCondition(RegionConditionGap, s);
            return false;
        }
        if (RgSame(s, p.start.station)) {
            ReportRoadCondition(RegionConditionNoLength, s);
            return false;
        }
        // Reached only when the region before runs backwards, since this start equals its end.
        if (s < p.start.station) {
            ReportRoadCondition(RegionConditionOrder, s);
            return false;
        }
        // The last region is left out of this check, so one just appended at the road's end
        // passes.
        if (i + 1 < regions.size() && RgSame(s, e)) {
            ReportRoadCondition(RegionConditionNoLength, s);
            return false;
        }
    }
    return true;
}

TTemplateStateCopy CopyTemplateState()
{
    TTemplateStateCopy copy;
    copy.regions = ReadRegions();
    copy.lists.resize(AlignmentCount);
    for (int entry = 0; entry < AlignmentCount; ++entry)
        for (int n : AssignmentList(entry)) {
            TemplateChangeRecord r{};
            PagedArrayGet(RoadModel().templateChanges, n, &r);
            copy.lists[static_cast<std::size_t>(entry)].push_back(r);
        }
    return copy;
}

void RestoreTemplateState(const TTemplateStateCopy& copy)
{
    WriteRegions(copy.regions);
    for (int entry = 0; entry < AlignmentCount && entry < static_cast<int>(copy.lists.size()); ++entry) {
        ClearAssignments(entry);
        for (TemplateChangeRecord r : copy.lists[static_cast<std::size_t>(entry)]) {
            // Insertion starts from the chain's last record, so that the saved order is kept.
            RoadModel().templateChains[entry].current = RoadModel().templateChains[entry].last;
            r.next = r.prev = 0;
            InsertAssignment(entry, r);
        }
    }
}

bool CommitRegionStation(int index, double station)
{
    std::vector<RangeRecord> regions = ReadRegions();
    if (index <= 0 || index >= static_cast<int>(regions.size()) || !RegionStationAllowed(index, station)) return false;
    const std::size_t i = static_cast<std::size_t>(index);
    const double old = regions[i].start.station;
    if (std::fabs(station - old) <= 0.0005) return true;
    int starting = 0;
    // Counts the region itself too, so 1 means that no other region starts at the old station and
    // its assignments may move.
    for (const RangeRecord& r : regions) starting += RgSame(r.start.station, old) ? 1 : 0;
    for (int entry = 0; entry < AlignmentCount; ++entry) {
        if (StringEntry(entry).used == 0) continue;
        int n = 0;
        if (!FindAssignmentAt(entry, n, old)) continue;
        TemplateChangeRecord r{};
        PagedArrayGet(RoadModel().templateChanges, n, &r);
        if (starting == 1) {
            r.station = station;
            PagedArrayPut(RoadModel().templateChanges, n, &r);
        } else {
            // Other regions still start at the old station, so its assignment stays and a copy
            // goes to the new one.
            int there = 0;
            if (FindAssignmentAt(entry, there, station)) continue;
            PositionAssignmentsAt(station);
            r.station = station;
            r.next = r.prev = 0;
            InsertAssignment(entry, r);
        }
    }
    // Alignments that had nothing at the old station get a copy of what is in force at the new
    // one.
    for (int entry = 0; entry < AlignmentCount; ++entry)
        if (StringEntry(entry).used != 0) RgCopyAssignmentAt(entry, station);
    RgSetStation(regions[i].start, station);
    RgSetStation(regions[i - 1].end, station);
    WriteRegions(regions);
    return true;
}
