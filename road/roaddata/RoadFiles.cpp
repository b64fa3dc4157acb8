/*
 * Builds the path of a road's record file from folder, kind and road number, and uses it to test,
 * compare, stamp or erase the file. Lookups and deletions pass through FoundRoadFile, so a name in
 * another letter case still meets its file. Questions, plan cleaning and condition reports go to
 * callbacks of RoadDataSeams: without one, cleaning is skipped, a question counts as refused and a
 * condition goes to the error box. Condition numbers become texts by a table, with separate cases
 * where a value or several texts are joined.
 */
#include "road/roaddata/RoadFiles.h"

#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/RunTime.h"

#include "platform/vcl/SysUtils.h"

#include <cctype>
#include <cstdio>
#include <sys/stat.h>
#include <sys/time.h>

namespace {

bool FourDigitKind(const std::string& kind)
{
    for (const char* k : {"MEAS", "RRPT", "XSPL", "LSPL", "XXPL", "LLPL", "MSPL"})
        if (kind == k) return true;
    return false;
}

bool StatFile(const std::string& path, struct stat& st)
{
    // A directory or other special file of that name counts as missing.
    return ::stat(FoundRoadFile(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Earlier(const struct stat& a, const struct stat& b)
{
    // Nanoseconds decide only within the same second, so two files written in quick succession are
    // still told apart.
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec < b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec < b.st_mtim.tv_nsec;
}

// A distance in a message: 3 decimals, right-aligned in at least 10 characters.
std::string Distance(long double v)
{
    const std::string s = FormatDistance(ffFixed, 18, 3, v);
    return s.size() < 10 ? std::string(10 - s.size(), ' ') + s : s;
}
std::string Station(long double v) { return FormatStation(3, v); }
std::string Upper(unsigned n) { return UpperCase(LoadLangString(n)); }

} // namespace

std::string RoadFileStem(int road, const std::string& kind)
{
    // Road 7 gives RDEF007 for RDEF and MEAS0007 for MEAS.
    return kind + (FourDigitKind(kind) ? "0" : "") + RoadNumberText(road);
}

std::string RoadFileName(int road, const std::string& kind) { return RoadProjectFolder() + RoadFileStem(road, kind); }

std::string RoadDataFileName(int road, const std::string& kind)
{
    std::string folder = GetRoadDataDir();
    // The data folder may come without a closing separator, so one is added; an empty folder stays
    // empty and leaves a bare relative name. RoadFileName adds none, so the project folder must
    // bring its own.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + RoadFileStem(road, kind);
}

std::string FoundRoadFile(const std::string& path) { return FindFileIgnoringCase(path); }

bool RoadFileExists(int road, const std::string& kind)
{
    struct stat st {};
    return StatFile(RoadFileName(road, kind), st);
}

bool RValFileExists() { return RoadFileExists(GetCurrentRoadIndex(), "RVAL"); }

bool RdclFileExists(int road)
{
    struct stat st {};
    // The number is not padded here: road 7 is RDCL7, which is why RoadFileName cannot build this
    // name.
    return StatFile(RoadProjectFolder() + "RDCL" + std::to_string(road), st);
}

bool RoadFileIsNotOlder(int road, const std::string& kindA, const std::string& kindB)
{
    struct stat a {}, b {};
    // False also when either file is missing, so a false answer does not prove that kindA is
    // older.
    if (!StatFile(RoadFileName(road, kindA), a) || !StatFile(RoadFileName(road, kindB), b)) return false;
    return !Earlier(a, b);
}

bool CheckNatXSAgainstNatSu(int road)
{
    struct stat su {}, xs {};
    if (!StatFile(RoadFileName(road, "NATSU"), su) || !StatFile(RoadFileName(road, "NATXS"), xs)) return false;
    const std::string question = LoadLangString(10040) + "?";
    if (!RoadDataSeams().ConfirmOkCancel || !RoadDataSeams().ConfirmOkCancel(question)) return false;
    // Equal stamps need no change. For an older NATXS both times of NATSU are copied, after which
    // RoadFileIsNotOlder for NATXS against NATSU compares equal stamps.
    if (Earlier(xs, su)) {
        const std::string path = FoundRoadFile(RoadFileName(road, "NATXS"));
        // Opened, stamped and closed: a file that cannot be opened is not stamped.
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        if (!f) return false;
        const struct timespec times[2] = {su.st_atim, su.st_mtim};
        const bool stamped = futimens(fileno(f), times) == 0;
        std::fclose(f);
        if (!stamped) return false;
    }
    return true;
}

int FindFirstRoadNumber()
{
    std::string folder = RoadProjectFolder();
    // An empty project folder means the current directory, spelled out for the search.
    if (folder.empty()) folder = "./";
    NetSearchRec rec;
    int road = 0;
    if (NetFindFirst(folder + "RDEF*.", 0, rec) == 0) {
        const std::string rest = rec.Name.size() > 4 ? rec.Name.substr(4) : std::string();
        // Nine digits at most keep std::stoi within int, since 999999999 still fits; a longer or
        // non-numeric rest leaves the road at 0.
        bool digits = !rest.empty() && rest.size() <= 9;
        for (char c : rest) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (digits) road = std::stoi(rest);
    }
    NetFindClose(rec);
    return road > 0 ? road : 0;
}

int GetStartRoadNumber(int storedRoad)
{
    // A stored number is kept only while its definition file exists; otherwise the search decides,
    // and 0 means that no road was found.
    if (IsRoadNumber(storedRoad) && RoadFileExists(storedRoad, "RDEF")) return storedRoad;
    return FindFirstRoadNumber();
}

void EraseFile(const std::string& path)
{
    if (!path.empty()) std::remove(FoundRoadFile(path).c_str());
}

void EraseRoadFile(const std::string& kind) { EraseFile(RoadFileName(GetCurrentRoadIndex(), kind)); }

void DeleteRoadFiles(int road, bool withNatSu)
{
    for (const char* kind : {"RDEF", "RVAL", "NATSU", "NATXS", "NATPR", "DESXS", "MEAS", "RRPT", "XSPL", "LSPL",
                             "XXPL", "LLPL", "MSPL"}) {
        // NATSU stays when the caller wants to keep the natural surfaces; the other kinds go
        // regardless.
        if (!withNatSu && std::string(kind) == "NATSU") continue;
        EraseFile(RoadFileName(road, kind));
    }
    RemoveRoadPlanEntities(road, true);
    RemoveRoadLabels(road);
    if (RoadDataSeams().SetRoadInfoString) RoadDataSeams().SetRoadInfoString(road, std::string());
}

void RemoveRoadPlanEntities(int road, bool all)
{
    if (RoadDataSeams().RemoveRoadPlanEntities) RoadDataSeams().RemoveRoadPlanEntities(road, all);
}

void RemoveRoadLabels(int road)
{
    if (RoadDataSeams().RemoveRoadLabels) RoadDataSeams().RemoveRoadLabels(road);
}

std::string RoadConditionMessage(int kind, long double value)
{
    // The remainder takes the sign of the dividend, so -1 stays -1 and is lifted to 127, while 130
    // becomes 2. The index into the table below is therefore not negative.
    kind %= 128;
    if (kind < 0) kind += 128;
    // Texts of the kinds without a value, by kind (0: none).
    static const unsigned plain[82] = {
        0,     0,     8598,  8775,  0,     2598,  0,     0,     6697,  6698,  // 0-9
        8778,  8779,  8780,  8781,  2550,  8782,  8783,  8784,  0,     8786,  // 10-19
        8787,  8788,  8789,  8790,  13671, 13672, 8791,  8792,  20450, 8793,  // 20-29
        8794,  8795,  8796,  8797,  8776,  8798,  8799,  8800,  8801,  8802,  // 30-39
        8798,  8803,  8804,  8805,  8806,  8807,  10058, 8809,  8810,  8811,  // 40-49
        8672,  8812,  8813,  8814,  8815,  8816,  10065, 8817,  8818,  8819,  // 50-59
        0,     8821,  8822,  8823,  8824,  8825,  8826,  0,     0,     8829,  // 60-69
        8828,  8830,  8831,  12187, 779,   0,     0,     23186, 0,     23278, // 70-79
        0,     0};
    switch (kind) {
    // For this kind the value carries an input/output error number, not a distance or station.
    case 1: return RuntimeErrorText(static_cast<int>(value));
    case 4: return LoadLangString(8777) + " " + Distance(value);
    case 6: return LoadLangString(2599) + Distance(value);
    case 7: return LoadLangString(2600) + Distance(value);
    case 18: return LoadLangString(8785) + ": " + LoadLangString(5075) + "=" + Station(value);
    case 60: return LoadLangString(8820) + " " + Upper(5701) + " " + LoadLangString(161);
    case 67: return LoadLangString(8827) + " " + Upper(568) + " " + LoadLangString(232);
    case 68: return LoadLangString(10128) + " " + Upper(568) + " " + LoadLangString(232);
    case 75: return LoadLangString(20451) + " " + LoadLangString(5075) + Station(value);
    case 76: return LoadLangString(23185) + " " + LoadLangString(5075) + Station(value);
    case 78: return LoadLangString(23242) + " " + LoadLangString(5075) + Station(value);
    case 80: return LoadLangString(23279) + " " + LoadLangString(5075) + Station(value);
    case 81: return FormatLangMessage(LoadLangString(23330), {Station(value)}, false);
    default: break;
    }
    // Kinds 82 to 127 lie beyond the table and, like its 0 entries without a case above, give an
    // empty message.
    if (kind < 82 && plain[kind] != 0) return LoadLangString(plain[kind]);
    return std::string();
}

void RoadConditionText(int kind, long double value) { RoadDataShowError(RoadConditionMessage(kind, value)); }

void ReportRoadCondition(int kind, long double value)
{
    // The callback takes the place of the error box. It may call RoadConditionText to show the
    // message, but calling this function again would lead straight back to it.
    if (RoadDataSeams().RoadCondition)
        RoadDataSeams().RoadCondition(kind, value);
    else
        RoadConditionText(kind, value);
}

void RoadFatalError()
{
    Assert(false, "Fatal error");
    FatalError("Fatal error");
}

bool ClearDesignPlan()
{
    if (RoadDataSeams().ClearDesignPlan) RoadDataSeams().ClearDesignPlan(false);
    return false;
}

bool ClearDesignPlanOfLinkedModel()
{
    if (RoadDataSeams().ClearDesignPlan) RoadDataSeams().ClearDesignPlan(true);
    return false;
}
