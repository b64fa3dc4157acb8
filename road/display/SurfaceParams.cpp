/*
 * Reads the parameter files of terrain surfaces and finds surfaces in a folder by name or by free
 * suffix. LoadSurfaceParams fills a single cache shared by the whole program, and the header and
 * parameter getters copy from it, so loading another surface replaces what they answer. The folder
 * search opens each parameter file for its name without touching that cache; FindSurfaceByName
 * loads just the match.
 */
#include "road/display/SurfaceParams.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/win/CodePage.h"
#include "road/display/MessageBoxes.h"
#include "road/shell/UnitsConfig.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

double TMyIniFile::ReadFloat(const std::string& section, const std::string& ident, double def) const
{
    const std::string text = TrimSpaces(ReadString(section, ident, ""));
    if (text.empty()) return def;
    if (text == "?") return SurfaceNullReal;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "0.7" is read, but "0,7" stops at the comma and gives the
    // default, as does "+1", since from_chars takes no plus sign.
    return ec == std::errc() && end == text.data() + text.size() ? value : def;
}

void TMyIniFile::WriteFloat(const std::string& section, const std::string& ident, double value)
{
    // The exact comparison works because the null value is assigned from the same constant and
    // never computed.
    if (value == SurfaceNullReal) {
        WriteString(section, ident, "?");
        return;
    }
    char buffer[64];
    // Gives the shortest text that reads back as the same double, so saving and loading does not
    // drift; 64 characters are ample for it.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    WriteString(section, ident, ec == std::errc() ? std::string(buffer, end) : std::string("?"));
}

namespace {

// An empty folder marks the cache as holding nothing. The reads counter outlives a change of
// surface.
struct TSurfaceCache {
    std::string folder, suffix;
    TSurfaceHeaderRec header{};
    TSurfaceParamsRec params{};
    int reads = 0;
};

TSurfaceCache& SurfaceCache()
{
    static TSurfaceCache cache;
    return cache;
}

// Longer suffixes are cut to match the file names, so "0012" and "001" mean the same surface;
// shorter ones stay as they are.
std::string SuffixOf(const std::string& suffix) { return suffix.substr(0, 3); }

void SetSurfaceName(TSurfaceHeaderRec& header, const std::string& utf8)
{
    // The cut comes after the conversion, so the limit of 34 counts code page bytes and the name
    // fits the 35-byte field behind its length byte.
    const std::string bytes = win::Utf8ToAnsiFile(utf8).substr(0, 34);
    std::memset(header.SurfaceName, 0, sizeof header.SurfaceName);
    header.SurfaceName[0] = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(header.SurfaceName + 1, bytes.data(), bytes.size());
}

}  // namespace

bool LoadSurfaceParams(const std::string& folder, const std::string& suffix)
{
    TSurfaceCache& c = SurfaceCache();
    const std::string sfx = SuffixOf(suffix);
    // A hit does not look at the disk, so a file changed meanwhile is not noticed until
    // ForgetSurfaceParams is called. An empty folder never counts as a hit and is read each time.
    if (!c.folder.empty() && folder == c.folder && sfx == c.suffix) return true;
    const std::string path = folder + "SPARM" + sfx;
    std::error_code ec;
    // Tested before the cache is touched, which is what keeps the former surface in it when the
    // file is missing.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    // Clearing both records also zeroes the reserved bytes, which no key fills.
    c.header = TSurfaceHeaderRec{};
    c.params = TSurfaceParamsRec{};
    c.folder = folder;
    c.suffix = sfx;
    ++c.reads;
    const TMyIniFile ini(path);
    TSurfaceHeaderRec& h = c.header;
    TSurfaceParamsRec& p = c.params;
    h.Version = static_cast<std::int16_t>(ini.ReadInteger("Header", "Version", 1));
    SetSurfaceName(h, ini.ReadString("Header", "SurfaceName", ""));
    const char* s = "Parameters";
    p.ShowTriangles = ini.ReadBool(s, "ShowTriangles", true);
    p.TrianglePenColour = static_cast<std::int16_t>(ini.ReadInteger(s, "TrianglePenColour", 1));
    p.TriangleLineStyle = static_cast<std::uint8_t>(ini.ReadInteger(s, "TriangleLineStyle", 0));
    p.ShowContours = ini.ReadBool(s, "ShowContours", true);
    p.MajorInterval = ini.ReadFloat(s, "MajorInterval", -1.0);
    p.MajorPosPenColour = static_cast<std::int16_t>(ini.ReadInteger(s, "MajorPosPenColour", 9));
    p.MajorNegPenColour = static_cast<std::int16_t>(ini.ReadInteger(s, "MajorNegPenColour", 9));
    p.MajorLineStyle = static_cast<std::uint8_t>(ini.ReadInteger(s, "MajorLineStyle", 0));
    p.MinorInterval = ini.ReadFloat(s, "MinorInterval", -1.0);
    p.MinorPosPenColour = static_cast<std::int16_t>(ini.ReadInteger(s, "MinorPosPenColour", 11));
    p.MinorNegPenColour = static_cast<std::int16_t>(ini.ReadInteger(s, "MinorNegPenColour", 12));
    p.MinorLineStyle = static_cast<std::uint8_t>(ini.ReadInteger(s, "MinorLineStyle", 0));
    p.PlotAllContours = ini.ReadBool(s, "PlotAllContours", true);
    p.MinContourLevel = ini.ReadFloat(s, "MinContourLevel", SurfaceNullReal);
    p.MaxContourLevel = ini.ReadFloat(s, "MaxContourLevel", SurfaceNullReal);
    p.ContoursAsCurves = ini.ReadBool(s, "ContoursAsCurves", true);
    p.BillowRate = ini.ReadFloat(s, "BillowRate", 0.7);
    return true;
}

bool GetSurfaceHeader(const std::string& folder, const std::string& suffix, TSurfaceHeaderRec& header)
{
    if (!LoadSurfaceParams(folder, suffix)) return false;
    header = SurfaceCache().header;
    return true;
}

// Copies whatever the cache holds, so a successful load must come first; with an empty cache the
// record is all zeros.
void GetSurfaceParams(TSurfaceParamsRec& params) { params = SurfaceCache().params; }

void ForgetSurfaceParams()
{
    TSurfaceCache& c = SurfaceCache();
    // The counter is carried over the reset, so it goes on counting reads across forgets.
    const int reads = c.reads;
    c = TSurfaceCache{};
    c.reads = reads;
}

int SurfaceParamsReads() { return SurfaceCache().reads; }

int SurfacePointCount(const std::string& folder, const std::string& suffix)
{
    // The terrain model link writes COORD in capitals; a file of any case is the same file.
    std::ifstream in(ProjectFileNoCase(folder, "COORD" + SuffixOf(suffix)), std::ios::binary);
    unsigned char record[33];
    if (!in || !in.read(reinterpret_cast<char*>(record), sizeof record)) return 0;
    // The first record counts only if its first byte is 0.
    if (record[0] != 0) return 0;
    // The count is 16 bits, low byte first: bytes 16 and 39 give 16 + 39 * 256 = 10000.
    return static_cast<std::uint16_t>(record[31] | (record[32] << 8));
}

bool NextSurface(const std::string& folder, std::string& suffix, std::string& name, TSurfaceSearch& search,
                 bool& first, int& pointCount)
{
    int found = 0;
    if (first) {
        // Starting over with a search still open closes it first, so its handle is not lost.
        if (search.Open) NetFindClose(search.Search);
        search = TSurfaceSearch{};
        found = NetFindFirst(folder + "SPARM*.", 0, search.Search);
        search.Open = true;
        first = false;
    } else if (search.Open) {
        found = NetFindNext(search.Search);
    } else {
        // Once the search has ended, further calls answer false until first is set again.
        return false;
    }
    if (found != 0) {
        NetFindClose(search.Search);
        search.Open = false;
        return false;
    }
    const std::string file = search.Search.Name;
    const TMyIniFile ini(search.Search.Folder + file);
    name = TruncStr(ini.ReadString("Header", "SurfaceName", ""), 34);
    // The suffix is the last three characters of the file name: "SPARM007" gives "007".
    suffix = file.size() >= 3 ? file.substr(file.size() - 3) : file;
    pointCount = SurfacePointCount(search.Search.Folder, suffix);
    return true;
}

bool FindSurfaceByName(const std::string& folder, const std::string& name, std::string& suffix)
{
    // Cut to 34 characters like the names NextSurface gives, so an overlong name can still match.
    const std::string key = UpperStr(TruncStr(name, 34));
    TSurfaceSearch search;
    bool first = true;
    std::string sfx, surface;
    int count = 0;
    while (NextSurface(folder, sfx, surface, search, first, count)) {
        if (UpperStr(surface) != key) continue;
        // Leaving at the first match skips the closing that NextSurface does at the end of the
        // folder, so it is done here.
        if (search.Open) NetFindClose(search.Search);
        suffix = sfx;
        return LoadSurfaceParams(folder, sfx);
    }
    return false;
}

bool NewSurfaceSuffix(std::string& suffix, const std::string& in)
{
    std::string folder = in.empty() ? GetProjectDir() : in;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::set<int> taken;
    // Either file alone makes a suffix taken, so a coordinate file without parameters is not given
    // to a new surface.
    for (const char* mask : {"COORD*.", "SPARM*."}) {
        NetSearchRec search;
        for (int r = NetFindFirst(folder + mask, 0, search); r == 0; r = NetFindNext(search)) {
            const std::string& n = search.Name;
            if (n.size() < 3) continue;
            const std::string tail = n.substr(n.size() - 3);
            // Tails with other characters, such as "A12", are passed over; the digit test also
            // means stoi cannot fail.
            if (std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
                taken.insert(std::stoi(tail));
        }
        NetFindClose(search);
    }
    // The set is sorted, so its last element is the largest. Gaps are left alone: with 001 and 004
    // taken the next is 5.
    int next = taken.empty() ? 1 : *taken.rbegin() + 1;
    // Past 999 the rule would answer a taken suffix: the lowest free one instead.
    if (next > 999) {
        next = 0;
        for (int i = 1; i <= 999 && next == 0; ++i)
            if (!taken.count(i)) next = i;
    }
    if (next == 0) {
        DQMShowError(LoadLangString(56630));
        return false;
    }
    // Adding 1000 pads with zeros: 5 becomes "1005", and dropping the first digit leaves "005".
    suffix = std::to_string(next + 1000).substr(1, 3);
    return true;
}
