#include "road/editor/RoadCursor.h"

#include "road/editor/RoadEditor.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"

#include <cstring>

namespace {

TAlignmentEntry& HeadOf(int entry)
{
    TRoadModel& m = RoadModel();
    return RoadEditState().verticalMode ? m.verticalChains[entry] : m.ipChains[entry];
}

bool ValidEntry(int entry) { return entry >= 0 && entry < AlignmentCount; }

void ReadRecord(int n, std::uint8_t record[298])
{
    if (n >= 1 && n <= AlignmentRecords && RoadModel().alignmentTable != 0) PagedArrayGet(RoadModel().alignmentTable, n, record);
}

RangeRecord ReadRange(int n)
{
    RangeRecord r;
    PagedArrayGet(RoadModel().ranges, n, &r);
    return r;
}

RangeRecord DefaultRange()
{
    const TRoadModel& m = RoadModel();
    const TRoadEditState& st = RoadEditState();
    RangeRecord r;
    std::memset(&r, 0, sizeof r);
    r.start.station = m.startStation;
    r.end.station = m.endStation;
    r.width1 = r.width2 = st.regionSampleWidth;
    r.value56 = st.regionStationInterval;
    std::memcpy(r.res64, &st.regionStationInterval, sizeof(double));
    return r;
}

void Message(const std::string& text)
{
    if (RoadDataSeams().ShowMessageText) RoadDataSeams().ShowMessageText(text);
}

std::string StationText(double station) { return FormatStationValue(0, 3, 4, station); }

}  // namespace

TRoadCursor& RoadCursor()
{
    static TRoadCursor cursor;
    return cursor;
}

void SelectRoad(int entry)
{
    if (!ValidEntry(entry)) return;
    TRoadCursor& c = RoadCursor();
    c.entry = entry;
    RoadEditState().currentEntry = entry;
    RoadModel().currentString = static_cast<std::int16_t>(entry);
    c.chain = HeadOf(entry);
    if (c.chain.current > 0) ReadRecord(c.chain.current, c.current);
    if (c.chain.next > 0) ReadRecord(c.chain.next, c.next);
    if (c.chain.previous > 0) ReadRecord(c.chain.previous, c.previous);
}

void SaveRoadCursor()
{
    const TRoadCursor& c = RoadCursor();
    if (ValidEntry(c.entry)) HeadOf(c.entry) = c.chain;
}

bool RoadHasKindCode51(int entry) { return ValidEntry(entry) && StringInt16(entry, StringVerticalRef) == -51; }

bool RoadIsPlainAlignment(int entry)
{
    if (!ValidEntry(entry)) return false;
    const std::int16_t code = StringInt16(entry, StringVerticalRef);
    return code == -2 || code == -3 || code >= 0;
}

void RenumberIPsAfterCurrent(bool up)
{
    TRoadCursor& c = RoadCursor();
    const TPagedArrayHandle table = RoadModel().alignmentTable;
    if (table == 0 || c.chain.count <= 0) return;
    int n = 0;
    std::uint8_t r[298];
    if (c.chain.current > 0) {
        ReadRecord(c.chain.current, r);
        std::int16_t next;
        std::memcpy(&next, r, sizeof next);
        n = next;
    } else {
        n = c.chain.first;
    }
    // At most the chain's count of steps, and no link outside the table.
    for (int steps = 0; n >= 1 && n <= AlignmentRecords && steps < c.chain.count; ++steps) {
        PagedArrayGet(table, n, r);
        std::int16_t sequence;
        std::memcpy(&sequence, r + 26, sizeof sequence);
        sequence = static_cast<std::int16_t>(sequence + (up ? 1 : -1));
        std::memcpy(r + 26, &sequence, sizeof sequence);
        PagedArrayPut(table, n, r);
        std::int16_t next;
        std::memcpy(&next, r, sizeof next);
        n = next;
    }
    if (c.chain.current > 0) ReadRecord(c.chain.current, c.current);
}

void RangeAtStation(int& index, RangeRecord& range, RangeRecord& next, double station)
{
    const int count = RoadModel().rangeCount;
    if (index <= 0 || count <= 0 || RoadModel().ranges == 0) {
        index = 0;
        range = next = DefaultRange();
        return;
    }
    if (index > count) index = count;
    auto load = [&] {
        range = ReadRange(index);
        if (index < count) {
            next = ReadRange(index + 1);
        } else {
            next = range;
            next.start = range.end;
        }
    };
    load();
    while (station < range.start.station - 0.001 && index > 1) {
        --index;
        load();
    }
    while (station > next.start.station + 0.001 && index < count) {
        ++index;
        load();
    }
}

void RangeLimitsAtStation(double station, double& left, double& right)
{
    int index = 1;
    RangeRecord range, next;
    RangeAtStation(index, range, next, station);
    left = -range.width1;
    right = range.width2;
}

double ApplyStationEquations(double station)
{
    const TRoadModel& m = RoadModel();
    const int count = m.equationCount;
    if (count <= 0 || m.equations == 0) return station;
    StationEquationRecord e;
    int k = 1;
    PagedArrayGet(m.equations, k, &e);
    while (k < count) {
        StationEquationRecord following;
        PagedArrayGet(m.equations, k + 1, &following);
        if (following.truePosition.station > station) break;
        e = following;
        ++k;
    }
    if (station < e.truePosition.station - 0.001) {
        // Before the found back station: the previous equation, or none before the first.
        if (k == 1) return station;
        PagedArrayGet(m.equations, k - 1, &e);
    }
    return station + e.equationStation - e.truePosition.station;
}

void ShowStartStation(const std::string& text) { Message(text + " " + StationText(RoadModel().startStation)); }
void ShowStation(double station) { Message(LoadLangString(TextStationLabel) + " " + StationText(station)); }
void ShowEndStation() { Message(LoadLangString(TextStationLabel) + " " + StationText(RoadModel().endStation)); }

std::uint8_t ShiftKindCode(std::uint8_t kind) { return static_cast<std::uint8_t>((kind & 0x7F) + 2); }
bool NoSectionBreak() { return false; }
