/*
 * Keeps the positions measured along the master alignment valid when that alignment changes, and
 * deletes strings with what hangs on them. A position says the same place twice, as a station and
 * as an IP, part and distance. FollowMasterChange starts from the IP and derives the station,
 * while RefreshPositions starts from the station and finds the IP. Both treat ranges, station
 * equations, template changes and dependent elements, drop what cannot be placed, and read
 * masterStart and masterEnd, which must be up to date first. Losses in FollowMasterChange raise a
 * warning flag that callers can test, take or clear.
 */
#include "road/roaddata/RoadUpkeep.h"

#include "road/roaddata/RoadDataSeams.h"

#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/LongSectionDrawing.h"
#include "road/roaddata/LongSectionUpkeep.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadPlanDrawing.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/SysDat.h"

#include <cstddef>
#include <cstring>
#include <algorithm>
#include <map>
#include <vector>

namespace {

// Stations no further apart than this count as the same place.
constexpr double UpkeepTol = 0.001;
constexpr int RangeCapacity = 100;

// The master alignment's IPs by record number, each with the number of the IP after it.
struct TMasterIP {
    HorizIPRecord rec{};
    // Stays 0 when the following record is not part of the chain that was read.
    int next = 0;
};

// A copy of slot 0's IP chain taken at construction. Later edits of the alignment do not reach it,
// so build a new one after each change.
class TMasterChain {
public:
    TMasterChain()
    {
        const TRoadModel& m = RoadModel();
        int n = m.ipChains[0].first;
        // A record that cannot be read or a number met twice ends the walk; the IPs read so far
        // are kept and the last of them counts as the end.
        for (int steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
            HorizIPRecord r{};
            if (!ReadIPRecord(m.alignmentTable, n, r) || ips_.count(n)) break;
            ips_[n].rec = r;
            last_ = n;
            n = r.next;
        }
        // A second pass, because whether a next number belongs to the chain is known only when the
        // whole chain has been read.
        for (auto& [number, ip] : ips_)
            if (ips_.count(ip.rec.next)) ip.next = ip.rec.next;
    }
    bool Empty() const { return ips_.empty(); }
    int Last() const { return last_; }
    const TMasterIP* Find(int n) const
    {
        auto it = ips_.find(n);
        return it == ips_.end() ? nullptr : &it->second;
    }
    // Parts follow the direction of the alignment: 0 entry spiral, 1 arc, 2 exit spiral, 3 the
    // straight from this IP's st to the next one's ts. The last IP has no straight after it, so
    // its part 3 is 0 long.
    double PartLength(const TMasterIP& ip, int part) const
    {
        switch (part) {
        case 0: return ip.rec.entrySpiral;
        case 1: return ip.rec.arcLength;
        case 2: return ip.rec.exitSpiral;
        default: {
            const TMasterIP* next = Find(ip.next);
            if (!next) return 0;
            return static_cast<double>(PointDistance(ToPlane(ip.rec.st), ToPlane(next->rec.ts)));
        }
        }
    }
    // The position kept on its IP and part: false when its IP is no longer on the master.
    bool Adjust(AlignmentPosition& pos, const AlignmentPosition& end) const
    {
        // A position at the end, or anywhere on the last IP, goes to the very end, so the end of a
        // range follows a master that was lengthened or shortened.
        if (pos.kind == PositionAtEnd || pos.ip == end.ip) {
            pos.ip = end.ip;
            pos.part = end.part;
            pos.distance = end.distance;
        }
        const TMasterIP* ip = Find(pos.ip);
        if (!ip || pos.part > 3) return false;
        const double length = PartLength(*ip, pos.part);
        // A shortened part pulls the position back to its end. Distance 80 on a part now 60 long
        // becomes 60, and if that part starts at station 200 the new station is 260.
        if (pos.distance > length) pos.distance = length;
        if (pos.distance < 0) pos.distance = 0;
        pos.station = static_cast<double>(IPElementStation(ip->rec, pos.part)) + pos.distance;
        return true;
    }

private:
    std::map<int, TMasterIP> ips_;
    int last_ = 0;
};

std::uint8_t KindAtStation(double station)
{
    const TRoadModel& m = RoadModel();
    // The start is tested first, so on a master of no length the one station counts as the start.
    if (EqualWithinTol(station, m.masterStart, UpkeepTol)) return PositionAtStart;
    if (EqualWithinTol(station, m.masterEnd, UpkeepTol)) return PositionAtEnd;
    return PositionElsewhere;
}

// The position found again from its station (clamped to the master end when asked); its kind kept.
bool Refind(AlignmentPosition& pos, bool clamp)
{
    const double end = RoadModel().masterEnd;
    if (GreaterByTol(pos.station, end, UpkeepTol)) {
        // Without clamping, a station beyond the end fails and the caller decides what to drop.
        if (!clamp) return false;
        pos.station = end;
    }
    // The search works on a copy, so a failed search leaves IP, part and distance as they were,
    // and the kind is not overwritten.
    AlignmentPosition found = pos;
    if (FindHorizIPAtStation(found, pos.station) != TChainResult::Found) return false;
    pos.ip = found.ip;
    pos.part = found.part;
    pos.distance = found.distance;
    return true;
}

// A chain of records whose next and previous links lie at two byte offsets of the record, with its
// list head; its records given back to their table's free list.
struct TChainAccess {
    TPagedArrayHandle table;
    int size;
    int nextAt, prevAt;
    // A reference into the road model: changes to the head take effect there at once.
    TAlignmentEntry& head;
    void (*free)(int n);

    // Records are handled as plain bytes of the given size, which lets the same code serve
    // template changes and dependent elements.
    std::vector<std::uint8_t> Get(int n) const
    {
        std::vector<std::uint8_t> r(static_cast<std::size_t>(size));
        PagedArrayGet(table, n, r.data());
        return r;
    }
    void Put(int n, const std::vector<std::uint8_t>& r) const { PagedArrayPut(table, n, r.data()); }
    static int Link(const std::vector<std::uint8_t>& r, int at)
    {
        std::int16_t v;
        std::memcpy(&v, r.data() + at, sizeof v);
        return v;
    }
    static void SetLink(std::vector<std::uint8_t>& r, int at, int v)
    {
        const std::int16_t s = static_cast<std::int16_t>(v);
        std::memcpy(r.data() + at, &s, sizeof s);
    }
    bool Valid(int n) const { return table != 0 && n >= 1 && n <= PagedArrayHighestIndex(table); }
    // The numbers of the chain's records in order, as far as it is sound.
    std::vector<int> Numbers() const
    {
        std::vector<int> out;
        int n = head.first;
        const int limit = table != 0 ? PagedArrayHighestIndex(table) : 0;
        // The size limit stops a chain that loops, and an invalid number ends the list at the last
        // good record.
        while (n != 0 && Valid(n) && static_cast<int>(out.size()) <= limit) {
            out.push_back(n);
            n = Link(Get(n), nextAt);
        }
        return out;
    }
    // The list head made again from the records that remain.
    void Rehead(const std::vector<int>& kept, bool currentGone) const
    {
        head.first = static_cast<std::int16_t>(kept.empty() ? 0 : kept.front());
        head.last = static_cast<std::int16_t>(kept.empty() ? 0 : kept.back());
        head.count = static_cast<std::int16_t>(kept.size());
        // With the current record gone, the last one takes its place. If 4, 7 and 9 remain,
        // current is 9, previous 7 and next 0.
        if (currentGone || kept.empty()) {
            head.current = head.last;
            head.next = 0;
            head.previous = static_cast<std::int16_t>(kept.size() > 1 ? kept[kept.size() - 2] : 0);
        }
    }
    // Removes the record at index i of the chain (relinking its neighbours) and frees it.
    void Remove(std::vector<int>& numbers, std::size_t i) const
    {
        // The list passed in must match the chain as stored, and is shortened along with it.
        // Removing 7 from 4, 7, 9 sets the next link of 4 to 9 and the previous link of 9 to 4.
        const int gone = numbers[i];
        const int prev = i > 0 ? numbers[i - 1] : 0;
        const int next = i + 1 < numbers.size() ? numbers[i + 1] : 0;
        if (prev != 0) {
            std::vector<std::uint8_t> p = Get(prev);
            SetLink(p, nextAt, next);
            Put(prev, p);
        }
        if (next != 0) {
            std::vector<std::uint8_t> q = Get(next);
            SetLink(q, prevAt, prev);
            Put(next, q);
        }
        numbers.erase(numbers.begin() + static_cast<std::ptrdiff_t>(i));
        // Read before Rehead, which may overwrite head.current.
        const bool currentGone = head.current == gone;
        free(gone);
        Rehead(numbers, currentGone);
        if (!currentGone) {
            // The neighbours of the current record may have changed.
            for (std::size_t k = 0; k < numbers.size(); ++k)
                if (numbers[k] == head.current) {
                    head.previous = static_cast<std::int16_t>(k > 0 ? numbers[k - 1] : 0);
                    head.next = static_cast<std::int16_t>(k + 1 < numbers.size() ? numbers[k + 1] : 0);
                }
        }
    }
    // Removes the record at index i and every one after it.
    void Truncate(std::vector<int>& numbers, std::size_t i) const
    {
        while (numbers.size() > i) Remove(numbers, numbers.size() - 1);
    }
};

// The slot must be in range, as it indexes the chain heads directly.
TChainAccess TemplateChain(int slot)
{
    TRoadModel& m = RoadModel();
    return TChainAccess{m.templateChanges, static_cast<int>(sizeof(TemplateChangeRecord)),
                        static_cast<int>(offsetof(TemplateChangeRecord, next)),
                        static_cast<int>(offsetof(TemplateChangeRecord, prev)), m.templateChains[slot],
                        &FreeTemplateChangeRecord};
}

// Dependent elements share the alignment table and the ipChains heads with the master's IPs but
// have another record layout. Use this only for slots that pass DependentString.
TChainAccess ElementChain(int slot)
{
    TRoadModel& m = RoadModel();
    return TChainAccess{m.alignmentTable, static_cast<int>(sizeof(DependentElementRecord)),
                        static_cast<int>(offsetof(DependentElementRecord, next)),
                        static_cast<int>(offsetof(DependentElementRecord, prev)), m.ipChains[slot],
                        &FreeAlignmentRecord};
}

// The position held at the start of a template change record (kind, station, IP, part, distance).
AlignmentPosition TemplatePosition(const std::vector<std::uint8_t>& r)
{
    AlignmentPosition p;
    std::memcpy(&p, r.data(), sizeof p);
    return p;
}
void SetTemplatePosition(std::vector<std::uint8_t>& r, const AlignmentPosition& p) { std::memcpy(r.data(), &p, sizeof p); }

bool DependentString(int slot)
{
    const StringEntryRecord& s = StringEntry(slot);
    // Slot 0 is left out because its chain holds the master's own IP records.
    return slot > 0 && s.used != 0 && s.type == 1;
}

// The element records of the dependent strings with their start and end positions treated by the
// step; a linear element whose stations came together becomes a straight chord. The first element
// that fails ends its string's list.
template <class Step> void UpkeepDependentElements(Step step)
{
    for (int slot = 1; slot < AlignmentCount; ++slot) {
        if (!DependentString(slot)) continue;
        const TChainAccess chain = ElementChain(slot);
        // The numbers are collected before the records are changed, so truncating does not disturb
        // the walk.
        std::vector<int> numbers = chain.Numbers();
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            DependentElementRecord e{};
            PagedArrayGet(chain.table, numbers[i], &e);
            // The flag tells the step whether it has the end of the element, which
            // RefreshPositions may clamp and the start may not. The record is written back only
            // when both positions were placed.
            if (!step(e.start, false) || !step(e.end, true)) {
                chain.Truncate(numbers, i);
                break;
            }
            if (e.transition == 3 && EqualWithinTol(e.start.station, e.end.station, UpkeepTol)) e.transition = 2;
            PagedArrayPut(chain.table, numbers[i], &e);
        }
    }
}

// Ranges are numbered from 1 to rangeCount without links. Without a table the list is empty.
std::vector<RangeRecord> ReadRanges()
{
    const TRoadModel& m = RoadModel();
    std::vector<RangeRecord> out;
    for (int n = 1; n <= m.rangeCount && m.ranges != 0; ++n) {
        RangeRecord r{};
        PagedArrayGet(m.ranges, n, &r);
        out.push_back(r);
    }
    return out;
}

void WriteRanges(std::vector<RangeRecord> ranges)
{
    TRoadModel& m = RoadModel();
    // Ranges past the capacity are dropped from the end. Shortening the list leaves old records in
    // the table, but rangeCount keeps them out of later reads.
    if (ranges.size() > static_cast<std::size_t>(RangeCapacity)) ranges.resize(RangeCapacity);
    for (std::size_t i = 0; i < ranges.size(); ++i) PagedArrayPut(m.ranges, static_cast<int>(i) + 1, &ranges[i]);
    m.rangeCount = static_cast<std::int16_t>(ranges.size());
}

}  // namespace

// Unit 1, or settings not loaded yet, gives 50 and 20. Otherwise the values are 150 and 50 feet in
// the road's unit: a foot factor of 0.3048 gives 45.72 and 15.24.
void RangeDefaultValues(double& first, double& second)
{
    if (GetDistanceUnits() == 1 || !GetUnitSettingsLoaded()) {
        first = 50, second = 20;
    } else {
        const double foot = static_cast<double>(GetFootFactor());
        first = 150 * foot, second = 50 * foot;
    }
}

void ResetRanges()
{
    TRoadModel& m = RoadModel();
    // Done before the table is tested, so the pick filter is reset even when there is no range
    // table.
    if (RoadDataSeams().ResetPlanPickFilter) RoadDataSeams().ResetPlanPickFilter();
    if (m.ranges == 0) return;
    RangeRecord r{};
    r.start.station = m.masterStart;
    r.end.station = m.masterEnd;
    // A master alignment that does not hold its own ends keeps the stations alone.
    FindHorizIPAtStation(r.start, m.masterStart);
    FindHorizIPAtStation(r.end, m.masterEnd);
    // The kinds are set after the searches, which work on these same positions.
    r.start.kind = PositionAtStart;
    r.end.kind = PositionAtEnd;
    double first = 50, second = 20;
    RangeDefaultValues(first, second);
    r.width1 = r.width2 = first;
    r.value56 = second;
    // The second value is stored twice: in value56 and as raw bytes at the front of res64.
    std::memcpy(r.res64, &second, sizeof second);
    PagedArrayPut(m.ranges, 1, &r);
    m.rangeCount = 1;
}

// For use when stations are right but IP, part and distance may be out of date.
void RefreshPositions()
{
    TRoadModel& m = RoadModel();
    std::vector<RangeRecord> ranges = ReadRanges();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        // A range may end beyond the master but not start there. With the master ending at 500,
        // 400 to 600 becomes 400 to 500, while 520 to 600 is dropped together with the ranges
        // after it.
        if (!Refind(ranges[i].start, false) || !Refind(ranges[i].end, true)) {
            ranges.resize(i);
            break;
        }
    }
    WriteRanges(ranges);

    for (int n = 1; n <= m.equationCount && m.equations != 0; ++n) {
        StationEquationRecord e{};
        PagedArrayGet(m.equations, n, &e);
        if (!Refind(e.truePosition, false)) {
            // Cuts the list before the first equation that cannot be placed; later ones go too,
            // without being tested.
            m.equationCount = static_cast<std::int16_t>(n - 1);
            break;
        }
        PagedArrayPut(m.equations, n, &e);
    }

    // Slot 0 is included, since the route has template changes of its own.
    for (int slot = 0; slot < AlignmentCount; ++slot) {
        if (StringEntry(slot).used == 0 || m.templateChanges == 0) continue;
        const TChainAccess chain = TemplateChain(slot);
        std::vector<int> numbers = chain.Numbers();
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            std::vector<std::uint8_t> r = chain.Get(numbers[i]);
            AlignmentPosition p = TemplatePosition(r);
            if (!Refind(p, false)) {
                // The records from this one on are freed, not just unlinked.
                chain.Truncate(numbers, i);
                break;
            }
            SetTemplatePosition(r, p);
            chain.Put(numbers[i], r);
        }
    }

    UpkeepDependentElements([](AlignmentPosition& p, bool end) { return Refind(p, end); });
}

namespace {

bool& HeaderWarning()
{
    // One flag for the whole program, not one for each road.
    static bool warning = false;
    return warning;
}

bool UsedSlot(int slot) { return slot >= 0 && slot < AlignmentCount && StringEntry(slot).used != 0; }

// The records that lie on the master alignment, by kind: ranges, station equations, the template
// changes of every string and the elements of every offset line. (A road left without ranges gets
// its default one: kinds are compared one by one.)
std::vector<int> RecordsOnMaster()
{
    const TRoadModel& m = RoadModel();
    std::vector<int> n{std::max<int>(m.rangeCount, 0), std::max<int>(m.equationCount, 0)};
    for (int s = 0; s < AlignmentCount; ++s) {
        // Two entries are added for each slot, used or not, so an index means the same in the
        // lists taken before and after. Slot 3 has its template changes at index 8 and its
        // elements at 9.
        n.push_back(UsedSlot(s) ? std::max<int>(m.templateChains[s].count, 0) : 0);
        n.push_back(UsedSlot(s) && s != 0 && StringEntry(s).type == 1 ? std::max<int>(m.ipChains[s].count, 0) : 0);
    }
    return n;
}

void FollowMaster(const TMasterChain& master);

}  // namespace

bool RoadHeaderWarningSet() { return HeaderWarning(); }

// Answers the warning once: reading it here clears it, while RoadHeaderWarningSet leaves it
// standing.
bool TakeRoadHeaderWarning()
{
    const bool set = HeaderWarning();
    HeaderWarning() = false;
    return set;
}

void ClearRoadHeaderWarning() { HeaderWarning() = false; }

void FollowMasterChange()
{
    const TMasterChain master;
    // Without IPs there is nothing to measure along, so the records are left alone instead of
    // being dropped.
    if (master.Empty()) return;
    const std::vector<int> before = RecordsOnMaster();
    FollowMaster(master);
    const std::vector<int> after = RecordsOnMaster();
    // Comparing kind by kind keeps a gain in one from hiding a loss in another. Three ranges
    // replaced by the default one still raise the warning.
    for (std::size_t k = 0; k < before.size(); ++k)
        if (after[k] < before[k]) HeaderWarning() = true;
}

namespace {

void FollowMaster(const TMasterChain& master)
{
    TRoadModel& m = RoadModel();
    AlignmentPosition end{};
    end.kind = PositionAtEnd;
    end.ip = static_cast<std::int16_t>(master.Last());
    end.part = 3;
    end.distance = 0;
    // The master must not be empty here, because the result of Find is used untested;
    // FollowMasterChange has checked that.
    end.station = static_cast<double>(IPElementStation(master.Find(master.Last())->rec, 3));
    // A position whose IP is no longer in the chain (the chain was made again, as applying the
    // element page does) is found again from its station; one beyond the new end is not placed.
    auto adjust = [&](AlignmentPosition& p) {
        if (master.Adjust(p, end)) return true;
        // The start itself may have moved, so a start position takes the new start station before
        // it is searched for.
        if (p.kind == PositionAtStart) p.station = m.masterStart;
        return Refind(p, false);
    };

    std::vector<RangeRecord> ranges = ReadRanges();
    std::vector<RangeRecord> kept;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        RangeRecord r = ranges[i];
        // The first range that cannot be placed ends the list, and those after it are lost as
        // well.
        if (!adjust(r.start) || !adjust(r.end)) break;
        const bool last = i + 1 == ranges.size();
        // A range shrunk to nothing, such as 300 to 300, is left out, unless it is the last one or
        // lies at the master end.
        if (EqualWithinTol(r.start.station, r.end.station, UpkeepTol) && !last &&
            !EqualWithinTol(r.end.station, m.masterEnd, UpkeepTol))
            continue;
        kept.push_back(r);
    }
    // Closes a gap at the front. If the master starts at 0 and the first range kept runs from 100
    // to 400, a range from 0 to 100 with the same values is put before it.
    if (!kept.empty() && GreaterByTol(kept.front().start.station, m.masterStart, UpkeepTol)) {
        RangeRecord lead = kept.front();
        lead.end = kept.front().start;
        lead.end.kind = KindAtStation(lead.end.station);
        lead.start = AlignmentPosition{};
        lead.start.station = m.masterStart;
        FindHorizIPAtStation(lead.start, m.masterStart);
        lead.start.kind = KindAtStation(m.masterStart);
        kept.insert(kept.begin(), lead);
    }
    WriteRanges(kept);
    // Has to follow WriteRanges, which would otherwise set the count of the default range back to
    // 0.
    if (kept.empty()) ResetRanges();

    for (int n = 1; n <= m.equationCount && m.equations != 0; ++n) {
        StationEquationRecord e{};
        PagedArrayGet(m.equations, n, &e);
        if (!adjust(e.truePosition)) {
            m.equationCount = static_cast<std::int16_t>(n - 1);
            break;
        }
        PagedArrayPut(m.equations, n, &e);
    }

    UpkeepDependentElements([&](AlignmentPosition& p, bool) { return adjust(p); });

    for (int slot = 0; slot < AlignmentCount; ++slot) {
        if (StringEntry(slot).used == 0 || m.templateChanges == 0) continue;
        const TChainAccess chain = TemplateChain(slot);
        std::vector<int> numbers = chain.Numbers();
        // Template changes are removed one by one, so later ones survive. The index moves on only
        // for a record that stays, since Remove closes up the list.
        for (std::size_t i = 0; i < numbers.size();) {
            std::vector<std::uint8_t> r = chain.Get(numbers[i]);
            AlignmentPosition p = TemplatePosition(r);
            // The old station is tested before adjusting, because Adjust would pull the position
            // back onto the master. With the end now at 500, a change kept at 540 is removed, not
            // moved to 500. The second test covers stations the adjustment itself changed.
            const bool placed = !GreaterByTol(p.station, m.masterEnd, UpkeepTol) && adjust(p) &&
                                !GreaterByTol(p.station, m.masterEnd, UpkeepTol);
            if (!placed) {
                chain.Remove(numbers, i);
                continue;
            }
            SetTemplatePosition(r, p);
            chain.Put(numbers[i], r);
            ++i;
        }
    }
}

// Applies move to every position of the road model; move answers whether it changed the position.
template <class Move> void ForEachPosition(Move move)
{
    TRoadModel& m = RoadModel();
    std::vector<RangeRecord> ranges = ReadRanges();
    for (RangeRecord& r : ranges) {
        move(r.start);
        move(r.end);
    }
    // Ranges are written back whether or not they moved; move's answer saves writes only for
    // equations and template changes.
    WriteRanges(ranges);
    for (int n = 1; n <= m.equationCount && m.equations != 0; ++n) {
        StationEquationRecord e{};
        PagedArrayGet(m.equations, n, &e);
        if (move(e.truePosition)) PagedArrayPut(m.equations, n, &e);
    }
    for (int slot = 0; slot < AlignmentCount; ++slot) {
        if (StringEntry(slot).used == 0 || m.templateChanges == 0) continue;
        const TChainAccess chain = TemplateChain(slot);
        for (int n : chain.Numbers()) {
            std::vector<std::uint8_t> r = chain.Get(n);
            AlignmentPosition p = TemplatePosition(r);
            if (move(p)) {
                SetTemplatePosition(r, p);
                chain.Put(n, r);
            }
        }
    }
    // Answering true whatever move did keeps the elements from being truncated: this walk changes
    // positions but drops none.
    UpkeepDependentElements([&](AlignmentPosition& p, bool) {
        move(p);
        return true;
    });
}

}  // namespace

// Sends positions from an IP that is going away to a new place. Their stations are left as they
// were, and agree again once FollowMasterChange derives them from the new place.
void MovePositionsOnIP(int oldIP, const AlignmentPosition& now)
{
    ForEachPosition([&](AlignmentPosition& p) {
        if (p.ip != oldIP) return false;
        p.ip = now.ip;
        p.part = now.part;
        p.distance = now.distance;
        return true;
    });
}

void RefindPositionsOnIP(int oldIP)
{
    // 0 is not a record number but the value of a position never placed on an IP, so such
    // positions must not match.
    if (oldIP == 0) return;
    // Positions beyond the master end are clamped to it, not given up.
    ForEachPosition([&](AlignmentPosition& p) { return p.ip == oldIP && Refind(p, true); });
}

// Looks at direct references only. A string is not compared with itself, because the route's own
// reference is 0 by default and would make it its own dependent.
bool HasDependentStrings(int slot)
{
    if (slot < 0 || slot >= AlignmentCount) return false;
    for (int s = 0; s < AlignmentCount; ++s)
        if (s != slot && StringEntry(s).used != 0 && StringEntry(s).horizontalRef == slot) return true;
    return false;
}

void RecomputeAfterMasterEdit()
{
    // The positions must follow the master before the offset strings are redrawn, as their
    // elements are measured along it.
    FollowMasterChange();
    RedrawOffsetStrings();
}

namespace {

// The numbers of a chain of the alignment table (links in each record's first two bytes).
std::vector<int> AlignmentChainNumbers(int first)
{
    std::vector<int> out;
    const TPagedArrayHandle table = RoadModel().alignmentTable;
    int n = first;
    while (n != 0 && table != 0 && n >= 1 && n <= PagedArrayHighestIndex(table) &&
           static_cast<int>(out.size()) < AlignmentRecords) {
        // Callers free each number they get, so a number must not appear twice even when the chain
        // loops.
        if (std::find(out.begin(), out.end(), n) != out.end()) break;
        out.push_back(n);
        // Only next is used, so vertical records can be walked through this type as well.
        HorizIPRecord r{};
        PagedArrayGet(table, n, &r);
        n = r.next;
    }
    return out;
}

// Strings that refer to this one are deleted first, and theirs before them. The depth limit ends
// the recursion when references form a ring.
void DeleteStringAt(int slot, int depth)
{
    TRoadModel& m = RoadModel();
    if (slot < 0 || slot >= AlignmentCount || StringEntry(slot).used == 0 || depth > AlignmentCount) return;
    for (int s = 0; s < AlignmentCount; ++s)
        if (s != slot && StringEntry(s).used != 0 && StringEntry(s).horizontalRef == slot) DeleteStringAt(s, depth + 1);
    // The whole list is built before the first record is freed, so the walk never reads a link
    // from a freed record.
    for (int n : AlignmentChainNumbers(m.ipChains[slot].first)) FreeAlignmentRecord(n);
    m.ipChains[slot] = TAlignmentEntry{};
    // A current or marked string that is deleted falls back to the route, so neither number points
    // at an empty slot.
    if (m.currentString == slot) m.currentString = 0;
    if (m.markedString == slot) m.markedString = 0;
    // Its long section goes before its vertical records: the profile chains, the VIPs' entities
    // and their annotations, none of which may stay behind in the long section model.
    RemoveLongSection(slot);
    for (int n : AlignmentChainNumbers(m.verticalChains[slot].first)) FreeAlignmentRecord(n);
    m.verticalChains[slot] = TAlignmentEntry{};
    // Its template changes too: a chain left behind would come back with the next string of the slot.
    if (m.templateChanges != 0) {
        const TChainAccess chain = TemplateChain(slot);
        // Freed directly, without relinking neighbours as Remove does, since the whole head is
        // cleared next.
        for (int n : chain.Numbers()) FreeTemplateChangeRecord(n);
    }
    m.templateChains[slot] = TAlignmentEntry{};
    // From here the slot can be given to a new string. Name, styles and references keep their old
    // values until the record is initialised again.
    StringEntry(slot).used = 0;
    if (m.stringCount > 0) --m.stringCount;
}

}  // namespace

// Takes dependent strings along without asking; HasDependentStrings tells beforehand whether there
// are some.
void DeleteString(int slot) { DeleteStringAt(slot, 0); }
