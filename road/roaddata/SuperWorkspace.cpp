/*
 * Holds the superelevation editor's working state and the calculations behind its diagram. The
 * range walks find the run-off records on either side of a curve, and the zoom window widens that
 * range and takes its bounds. One static state object carries the settings, the defaults and the
 * handle of a paged working array; the put, get, copy and free functions go through it and first
 * check that the handle is still live. CreateSuperWorkingRecords has to run before records can be
 * stored or copied. RoadNull marks an unset number throughout, and the cell checks let it pass.
 */
#include "road/roaddata/SuperWorkspace.h"

#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr unsigned TextSuperedDamaged = 9631, TextOffsetRange = 22051, TextWideningRange = 22053,
                   TextSuperOutOfRange = 6359;
constexpr int SuperedRecordSize = 17;
constexpr double SuperOffsetLimit = 300;

bool SuperSet(double v) { return v != RoadNull; }

// The record's high side (left when its left value exceeds its right) and its value there.
bool HighIsLeft(const SuperelevationRecord& r) { return r.superLeft > r.superRight; }
// When both sides are equal HighIsLeft gives false, so the walks then follow the right side.
double SideValue(const SuperelevationRecord& r, bool left) { return left ? r.superLeft : r.superRight; }

// The first record (from 0) whose station is set and not more than 0.5 below s; -1 for none.
int RunOffStart(const std::vector<SuperelevationRecord>& records, double s)
{
    for (std::size_t k = 0; k < records.size(); ++k) {
        const double station = records[k].station;
        // With s = 120.4 the limit is 119.9, so a record at 120 still matches although it lies
        // just before s. Unset stations are passed over.
        if (SuperSet(station) && station >= s - 0.5) return static_cast<int>(k);
    }
    return -1;
}

// A kind 10 record ends the walk when the high side rises above v, or stays within 0.01 of a
// negative v.
bool EndsAtTen(const SuperelevationRecord& r, bool left, double v)
{
    const double h = SideValue(r, left);
    // With v = -2 a value of -2.005 ends the walk, being within 0.01; with v = 2 an equal value
    // does not, since the second test needs a negative v.
    return h > v || (std::fabs(h - v) <= 0.01 && v < 0);
}

void SuperShowError(const std::string& text)
{
    RoadDataShowError(text);
}

} // namespace

SuperelevationRecord InitSuperRecord()
{
    SuperelevationRecord r{};
    // The range walks test type, not kind.
    r.kind = 5;
    r.type = 10;
    r.superLeft = r.superRight = RoadNull;
    r.wideningLeft = r.wideningRight = 0;
    r.station = RoadNull;
    return r;
}

// Follows one side, chosen once at the start record, and compares each kind 10 record with the
// value of the record before it. If no station reaches the arc end, the last record's number is
// returned.
int SuperRangeForward(const std::vector<SuperelevationRecord>& records, double arcEnd)
{
    const int count = static_cast<int>(records.size());
    const int start = RunOffStart(records, arcEnd);
    if (start < 0) return count;
    const bool left = HighIsLeft(records[static_cast<std::size_t>(start)]);
    double v = SideValue(records[static_cast<std::size_t>(start)], left);
    int last = count;
    // k counts from 0 but the result from 1, so returning k names the record before the stop and k
    // + 1 the stop itself. A walk that meets type 2 at index 7 returns 7, the record at index 6;
    // type 9 there returns 8.
    for (int k = start; k < count; ++k) {
        const SuperelevationRecord& r = records[static_cast<std::size_t>(k)];
        const int kind = r.type;
        if (kind == 9) {
            last = k + 1;
            break;
        }
        if (kind <= 3) {
            last = k;
            break;
        }
        if (kind == 10 && SuperSet(r.superLeft) && SuperSet(r.superRight) && EndsAtTen(r, left, v)) {
            last = k;
            break;
        }
        v = SideValue(r, left);
    }
    return last;
}

// Mirrors the forward walk but starts one record before the arc start, so the start record itself
// is in the range whatever its type.
int SuperRangeBackward(const std::vector<SuperelevationRecord>& records, double arcStart)
{
    const int start = RunOffStart(records, arcStart);
    if (start < 0) return 1;
    const bool left = HighIsLeft(records[static_cast<std::size_t>(start)]);
    double v = SideValue(records[static_cast<std::size_t>(start)], left);
    int first = start + 1;
    for (int k = start - 1; k >= 0; --k) {
        const SuperelevationRecord& r = records[static_cast<std::size_t>(k)];
        const int kind = r.type;
        // Type 0 closes the range and belongs to it; the stops below leave their record out,
        // because first still holds the number of the record after it.
        if (kind == 0) {
            first = k + 1;
            break;
        }
        if (kind >= 6 && kind <= 9) break;
        // Walking back, only a missing left value lets a kind 10 record in unchecked.
        if (kind == 10 && SuperSet(r.superLeft) && EndsAtTen(r, left, v)) break;
        first = k + 1;
        v = SideValue(r, left);
    }
    return first;
}

bool SuperZoomWindow(const std::vector<SuperelevationRecord>& records, double arcStart, double arcEnd, int ipCount,
                     TSuperWindow& window)
{
    const int count = static_cast<int>(records.size());
    if (count == 0) return false;
    // Two more records are taken on both sides, clipped to 1 and count: a run-off of records 6 to
    // 9 out of 20 gives 4 to 11. Up to 8 records start at the first, and with two IPs the whole
    // table is used.
    int first = SuperRangeBackward(records, arcStart);
    first = first < 3 ? 1 : first - 2;
    int last = std::min(SuperRangeForward(records, arcEnd) + 2, count);
    if (count <= 8) first = 1;
    if (ipCount == 2) first = 1, last = count;
    bool stations = false, values = false;
    TSuperWindow w;
    for (int n = first; n <= last; ++n) {
        const SuperelevationRecord& r = records[static_cast<std::size_t>(n - 1)];
        const double station = r.station;
        if (SuperSet(station)) {
            // The flags tell whether a bound has been taken yet, so the zeros a new window starts
            // with never count as data.
            w.stationMin = stations ? std::min(w.stationMin, station) : station;
            w.stationMax = stations ? std::max(w.stationMax, station) : station;
            stations = true;
        }
        for (double v : {r.superLeft, r.superRight}) {
            if (!SuperSet(v)) continue;
            w.valueMin = values ? std::min(w.valueMin, v) : v;
            w.valueMax = values ? std::max(w.valueMax, v) : v;
            values = true;
        }
    }
    if (!stations || w.stationMin == w.stationMax) return false;
    w.valueMin *= 1.5;
    w.valueMax *= 1.5;
    // The caller's window is written on success alone; after false it keeps its old contents.
    window = w;
    return true;
}

bool NearestCurveIP(int& ip, double station)
{
    const TRoadModel& m = RoadModel();
    const int current = m.ipChains[0].current;
    HorizIPRecord cur{};
    if (current == 0 || !ReadIPRecord(m.alignmentTable, current, cur)) return false;
    auto best = [station](const HorizIPRecord& r) {
        return std::min(std::fabs(static_cast<double>(IPElementStation(r, 1)) - station),
                        std::fabs(static_cast<double>(IPElementStation(r, 2)) - station));
    };
    // The current IP sets the distance to beat. As the test is strict it cannot win against
    // itself, and of two equally near IPs the first in the chain stays.
    double nearest = best(cur);
    bool found = false;
    int n = m.ipChains[0].first;
    // The step limit ends the loop even if the chain's links run in a circle.
    for (int steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
        HorizIPRecord r{};
        if (!ReadIPRecord(m.alignmentTable, n, r)) break;
        // Neither the first IP nor the last carries a curve.
        if (r.prev != 0 && r.next != 0 && best(r) < nearest) {
            nearest = best(r);
            ip = n;
            found = true;
        }
        n = r.next;
    }
    return found;
}

bool ReadSuperedDefaults(const std::string& folder, double& first, double& second)
{
    std::filesystem::path path = std::filesystem::path(folder.empty() ? "." : folder) / "supered.dat";
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    unsigned char record[SuperedRecordSize];
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A short read leaves the stream in a failed state, in which seekg would do nothing; clear
        // has to come first for the second attempt to count.
        in.clear();
        in.seekg(0);
        if (in.read(reinterpret_cast<char*>(record), SuperedRecordSize) && record[0] == 2) {
            double a, b;
            // The doubles start at offsets 1 and 9 of the packed record (1 + 8 + 8 = 17 bytes), so
            // they are copied out rather than read through an unaligned pointer.
            std::memcpy(&a, record + 1, sizeof a);
            std::memcpy(&b, record + 9, sizeof b);
            second = a;
            first = b;
            return true;
        }
    }
    SuperShowError(LoadLangString(TextSuperedDamaged));
    return false;
}

double MaxWidening()
{
    if (GetDistanceUnits() == 1 || !GetUnitSettingsLoaded()) return 20.0;
    // A foot factor of 0.3048 makes this 18.288.
    return 60 * static_cast<double>(GetFootFactor());
}

bool CheckWidening(double value)
{
    if (!SuperSet(value)) return true;
    if (value >= 0 && value <= MaxWidening()) return true;
    std::string text;
    FormatMessageString(LoadLangString(TextWideningRange), {FormatDistanceWithUnit(MaxWidening())}, text, 1024);
    SuperShowError(text);
    return false;
}

bool CheckSuperOffset(double value)
{
    if (!SuperSet(value)) return true;
    if (value >= -SuperOffsetLimit && value <= SuperOffsetLimit) return true;
    std::string text;
    FormatMessageString(LoadLangString(TextOffsetRange),
                        {FormatDistanceWithUnit(-SuperOffsetLimit), FormatDistanceWithUnit(SuperOffsetLimit)}, text,
                        1024);
    SuperShowError(text);
    return false;
}

bool CheckSuperValue(bool skip, int column, double value)
{
    // skip covers the widening columns alone; column 6 is checked even when it is set.
    if (column == 3 || column == 4) return skip || CheckWidening(value);
    if (column == 6) return CheckSuperOffset(value);
    return true;
}

std::string FormatSuperPercent(double value)
{
    if (value < -100 || value > 100) return LoadLangString(TextSuperOutOfRange);
    return FloatToStrFixed(1, value) + "%";
}

TSuperEditState& SuperEditState()
{
    static TSuperEditState state;
    return state;
}

void InitSuperSettings(std::uint8_t settings[SuperSettingsSize])
{
    std::memset(settings, 0, SuperSettingsSize);
    settings[11] = settings[12] = 1;
    settings[21] = 1;
    const double null = RoadNull;
    // Bytes 55 to 62 take the null, right before byte 63; memcpy is needed as the offset is not
    // aligned for a double.
    std::memcpy(settings + 55, &null, sizeof null);
    settings[63] = 3;
    const double lengths[11] = {RoadNull, 750.0, RoadNull, 1000.0, RoadNull, RoadNull,
                                1500.0,   RoadNull, 1750.0, RoadNull, RoadNull};
    // Eleven doubles fill bytes 173 to 260 of the 275; the 1500.0 at index 6 lands at 173 + 48 =
    // 221.
    std::memcpy(settings + 173, lengths, sizeof lengths);
}

namespace {

// The working records, when the handle still names them (the arrays may have been reset under it).
bool WorkingLive()
{
    TSuperEditState& s = SuperEditState();
    // A stale handle is dropped, not freed: its number may by now belong to another array, which
    // the tag tells apart.
    if (s.working != 0 && (!PagedArrayInUse(s.working) || PagedArrayTag(s.working) != "SUPERINI:1")) s.working = 0;
    return s.working != 0;
}

} // namespace

bool CreateSuperWorkingRecords()
{
    TSuperEditState& s = SuperEditState();
    // Called for its side effect: a stale handle becomes 0, so the array is made anew below. A
    // live array is kept with its records.
    WorkingLive();
    if (!s.settingsMade) {
        InitSuperSettings(s.settings);
        s.settingsMade = true;
    }
    if (s.working == 0 &&
        !PagedArrayCreate(s.working, SuperWorkingRecords, static_cast<int>(sizeof(SuperelevationRecord)), "SUPERINI:1"))
        return false;
    s.settings[7] = s.working;
    return true;
}

bool PutSuperRecord(const SuperelevationRecord& record, int n)
{
    const TSuperEditState& s = SuperEditState();
    // WorkingLive may set the handle to 0; s refers to the same static object and sees that.
    if (!WorkingLive() || n < 1 || n > SuperWorkingRecords) return false;
    PagedArrayPut(s.working, n, &record);
    return true;
}

bool GetSuperRecord(int n, SuperelevationRecord& record)
{
    const TSuperEditState& s = SuperEditState();
    if (!WorkingLive() || n < 1 || n > SuperWorkingRecords) return false;
    PagedArrayGet(s.working, n, &record);
    return true;
}

int CopySuperRecords()
{
    SuperEditState().maxWidening = MaxWidening();
    const TRoadModel& m = RoadModel();
    int copied = 0;
    for (int n = 1; n <= m.superCount && m.superelevations != 0 && n <= SuperWorkingRecords; ++n) {
        SuperelevationRecord r{};
        PagedArrayGet(m.superelevations, n, &r);
        // Without a live working array the first put fails and the result is 0. Working records
        // beyond the number copied keep what they held.
        if (!PutSuperRecord(r, n)) break;
        ++copied;
    }
    return copied;
}

void FreeSuperWorkspace()
{
    TSuperEditState& s = SuperEditState();
    if (WorkingLive()) PagedArrayFree(s.working);
    // Also resets settingsMade, so the next CreateSuperWorkingRecords writes the default settings
    // again.
    s = TSuperEditState{};
}
