// The stakeout point list writer.
#include "road/exchange/dc/StakeList.h"

#include "road/display/MessageBoxes.h"
#include "road/exchange/dc/DcRecords.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/shell/ProjDefn.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <list>
#include <sstream>

namespace dcw {

namespace stakelist_detail {

// Collects the points of one station in process-wide state, sorted by offset, and writes them when
// the station changes or the list ends. StakeListBegin picks form and version and writes the file
// head. StakeListAdd then flushes the previous station when needed and hands the point to
// StakeListInsert. StakeListFlush passes the sorted points to WritePoint, which produces numbered
// lines or records, and StakeListEnd writes the rest and closes the text file. Adding and ending
// run inside Guarded, so an exception closes the list before it reaches the caller.
struct TState {
    bool open = false;
    int form = 0;
    int version = 0;
    TStakePointCallback callback;
    std::list<TStakePoint> pending;
    // DcNull means that no point has been added since the begin, so the first point cannot trigger
    // a flush.
    double lastStation = DcNull;
};

TState& S()
{
    static TState state;
    return state;
}

// The buffer holds even the largest double: 309 integer digits, a sign, a point and the 3 or 4
// decimals used here stay well below 512.
std::string Fixed(int decimals, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

double NumberedFactor() { return GetDistanceUnits() == 1 ? 1.0 : static_cast<double>(1 / GetFootFactor()); }
double RecordFactor() { return HeaderDistanceUnit() == 1 ? 1.0 : static_cast<double>(1 / GetFootFactor()); }

// Only the offset is multiplied by the factor; the station goes to FormatStation as it is. An
// offset of -3.5 with factor 1 becomes "-3.500" and is padded to " -3.500".
std::string StationAndOffset(const TStakePoint& p, double factor, const std::string& between)
{
    return PadRight(TrimSpaces(FormatStation(3, p.station)), 8) + between +
           PadLeft(TrimSpaces(Fixed(3, p.offset * factor)), 7);
}

// Null has to bypass the multiplication: 1e308 times a factor such as 3.28 overflows to infinity,
// which no longer compares equal to DcNull and would not be written as blanks.
double Scaled(double v, double f) { return v == DcNull ? DcNull : v * f; }

void WritePoint(const TStakePoint& p)
{
    TState& s = S();
    TDcTextFile& file = GetDcTextFile();
    if (s.form == 1) {
        const double f = NumberedFactor();
        file.Write("5=" + p.name);
        file.Write("4=" + StationAndOffset(p, f, std::string()));
        file.Write("37=" + Fixed(4, p.north * f));
        file.Write("38=" + Fixed(4, p.east * f));
        // A null elevation drops the whole line here, whereas the record forms keep the field and
        // pass the null on.
        if (p.elevation != DcNull)
            file.Write("39=" + Fixed(4, p.elevation * f));
        return;
    }
    const double f = RecordFactor();
    const int v = s.version;
    // Version 11 needs a point number, while 12 gets by with the name alone.
    if (v == 11 || v == 12) {
        TDCPointName id;
        id.name = p.name;
        // Cancelling the question for a point number abandons the export.
        if (v == 11 && !PointNumberOf(id, id.number))
            throw EUserAbort(std::string());
        SetCoordinatePoint(id);
        SetCoordinateNorth(Scaled(p.north, f));
        SetCoordinateEast(Scaled(p.east, f));
        SetCoordinateElevation(Scaled(p.elevation, f));
        SetCoordinateCode(p.code);
    } else if (v == 13) {
        TDCPointName id;
        id.name = p.name;
        SetStakePoint(id);
        SetStakeStation(Scaled(p.station, f));
        SetStakeOffset(Scaled(p.offset, f));
        SetStakeElevation(Scaled(p.elevation, f));
        SetStakeNorth(Scaled(p.north, f));
        SetStakeEast(Scaled(p.east, f));
        SetStakeCode(p.code);
    } else if (v >= 16 && v <= 23) {
        const std::string n = FormatStakeValue(Scaled(p.north, f));
        const std::string e = FormatStakeValue(Scaled(p.east, f));
        // This record goes straight to the text file, past the record objects, so nothing stays
        // pending for it. With parts that fit their widths the line has 4 + 16 + 3 * 16 + (8 + 1 +
        // 7) + 2 = 86 characters.
        file.Write("69KI" + PadLeft(TruncStr(p.name, 16), 16) + (HeaderEastFirst() ? e + n : n + e) +
                   FormatStakeValue(Scaled(p.elevation, f)) + StationAndOffset(p, f, " ") + "11");
    }
}

// A failure while writing (an I/O error, a cancelled question) closes the writer: the points
// are dropped and the file is left unfinished for the caller, who abandons it.
template <class F>
bool Guarded(F&& f)
{
    try {
        return f();
    } catch (...) {
        // Form, version and last station may keep their old values, because the next successful
        // StakeListBegin sets them again. Clearing the current record keeps a half-filled one from
        // being taken for the record in progress.
        TState& s = S();
        s.open = false;
        s.pending.clear();
        s.callback = nullptr;
        DcWriterState().currentKind = 0;
        DcWriterState().current = nullptr;
        throw;
    }
}

} // namespace stakelist_detail

// These are the versions for which WritePoint has a branch; one added here without a branch there
// would write no points. 14 and 15 lie in the gap and are refused.
bool StakeVersionSupported(int v) { return v == 11 || v == 12 || v == 13 || (v >= 16 && v <= 23); }

// Each setting adds one digit, and codes not named fall to '1'. Unit codes 0 and 1 with distance 1
// and angle 0 give "2212".
std::string TdsUnitFlags()
{
    std::string flags;
    const int u730 = GetUnitCode730();
    flags += u730 == 0 ? '2' : u730 == 1 ? '3' : '1';
    flags += GetUnitCode630() == 1 ? '2' : '1';
    const int d = GetDistanceUnits();
    flags += d == 0 || d == 7 ? '2' : '1';
    const int a = GetAngleUnits();
    flags += a == 0 ? '2' : a == 2 ? '4' : '1';
    return flags;
}

// 1234.5 becomes "1234.5000" followed by seven spaces.
std::string FormatStakeValue(double value)
{
    if (value == DcNull)
        return std::string(16, ' ');
    return PadRight(stakelist_detail::Fixed(4, value), 16);
}

bool StakeListBegin(int form, int version, const std::string& jobName, TStakePointCallback callback, bool append)
{
    using namespace stakelist_detail;
    TState& s = S();
    if (s.open)
        return false;
    // The check comes before any state or file is touched, so a refused version leaves both as
    // they were. Form 1 ignores the version.
    if (form == 0 && !StakeVersionSupported(version)) {
        DQMShowError(LoadLangString(DcNoStakeoutRecordText));
        return false;
    }
    s.form = form;
    s.version = version;
    s.callback = std::move(callback);
    TDcTextFile& file = GetDcTextFile();
    if (form == 0) {
        DcWriterInit();
        RefreshDCUnitCache();
    }
    // An append writes no head; for form 1 there is nothing to prepare at all.
    if (append) {
        if (form == 0) {
            // The appended records take the widths and codes of the file's version.
            BeginAppendDcFile();
            SetWriterVersion(version);
            if (version == 11 || version == 12)
                SetCoordinateDerivation("KI");
        }
    } else if (form == 1) {
        file.Write("15=" + TruncStr(jobName, 15));
        file.Write("23=" + TdsUnitFlags());
    } else {
        BeginNewDcFile();
        SetHeaderVersion(version);
        if (version == 11 || version == 12) {
            SetJobName(jobName);
            WriteUnitsNote();
            SetCoordinateDerivation("KI");
        } else if (version == 13) {
            SetRecordName(jobName);
            WriteUnitsNote();
            SetScaleFactor(1);
        } else {
            SetJobName(jobName);
            // The projection text below is written directly to the file, so the pending job record
            // must become a line first or it would end up behind the projection.
            FlushCurrentRecord();
            std::ostringstream projection;
            // The definition is gathered in memory first, so a failed copy puts no part of it in
            // the file. The list stays closed, but the head written so far remains for the caller
            // to deal with.
            if (!CopyProjectionDefinition(projection, version)) {
                s.callback = nullptr;
                return false;
            }
            file.Write(projection.str(), false);
        }
    }
    s.open = true;
    s.pending.clear();
    s.lastStation = DcNull;
    return true;
}

bool StakeListAdd(const TStakePoint& point)
{
    using namespace stakelist_detail;
    TState& s = S();
    if (!s.open)
        return false;
    return Guarded([&] {
        // Stations are compared exactly, and only with the previous one: stations 10, 10, 20, 10
        // make three groups, the last not merged with the first.
        if (s.lastStation != DcNull && s.lastStation != point.station) {
            StakeListFlush();
            s.pending.clear();
        }
        StakeListInsert(point);
        s.lastStation = point.station;
        return true;
    });
}

// Works on a shortened copy, so the comparison of codes below sees at most 20 characters.
void StakeListInsert(const TStakePoint& point)
{
    auto& list = stakelist_detail::S().pending;
    TStakePoint p = point;
    p.name = TruncStr(p.name, 14);
    p.code = TruncStr(p.code, 20);
    if (list.empty() || p.offset <= list.front().offset) {
        list.push_front(p);
        return;
    }
    auto it = list.begin();
    while (it != list.end() && it->offset < p.offset)
        ++it;
    // The point found has the same offset. Equal elevation and code make the new point redundant
    // even if its name differs; otherwise it goes directly behind the one found.
    if (it != list.end() && it->offset == p.offset) {
        if (it->elevation == p.elevation && it->code == p.code)
            return;
        list.insert(std::next(it), p);
        return;
    }
    list.insert(it, p);
}

// Leaves the points in the list, so the callers clear it afterwards; a second flush without that
// would write them again. The callback sees each point unscaled, before its line is written.
void StakeListFlush()
{
    auto& s = stakelist_detail::S();
    for (const TStakePoint& p : s.pending) {
        if (s.callback)
            s.callback(p);
        stakelist_detail::WritePoint(p);
    }
}

bool StakeListEnd()
{
    auto& s = stakelist_detail::S();
    if (!s.open)
        return false;
    stakelist_detail::Guarded([&] {
        StakeListFlush();
        s.pending.clear();
        if (s.form == 0)
            FlushCurrentRecord();
        return true;
    });
    // Reached only when the last points were written. After an exception Guarded has already
    // closed the list, and the text file is not put in place.
    s.open = false;
    s.callback = nullptr;
    return GetDcTextFile().Close();
}

void ResetStakeList() { stakelist_detail::S() = stakelist_detail::TState{}; }

} // namespace dcw
