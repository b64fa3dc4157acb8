/*
 * Reads plot layouts from ini files and turns their text values into points, rectangles, polylines
 * and fonts. Open resolves a name against the system folder and keeps the path in path_, the one
 * piece of state, on which the readers depend. Single values pass through GetText and are then
 * parsed, while GetNumbered fetches a whole numbered series at once. The static parsers need no
 * open planform. FindPlanform tries candidates through Open until one is accepted.
 */
#include "desktop/plot/tPlanformFile.h"

#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/settings/tAppConfig.h"
#include "base/graphics/tFontDescription.h"
#include "platform/gdi/CDC.h"
#include "platform/win/Profile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace planform_file {

// A point "(x,y" at the start of the text, as sscanf "(%lf,%lf)" reads it: the number of values
// converted (0 when the text does not begin with "(").
int ReadPoint(const char* text, double& x, double& y)
{
    // A missing ")" does not show in the count: "(3,4" gives 2 just as "(3,4)" does, so the list
    // parsers look for the bracket themselves. "(3" gives 1, and an empty text gives EOF, turned
    // into 0 here.
    const int n = std::sscanf(text, "(%lf,%lf)", &x, &y);
    return n == EOF ? 0 : n;
}

// Closes the last polyline of the set: its first point is appended once more unless the last point
// equals it exactly.
void ClosePolyline(tPolylineSet& set)
{
    std::int32_t& count = set.counts.back();
    // A polyline without points stays at count 0; without this test its first and last points
    // would be looked up where there are none.
    if (count <= 0) return;
    // The points of all polylines lie in one row, so with 7 points of which the last 3 belong to
    // this polyline, its first is at index 4. A single point equals itself and is not doubled.
    const t2DCoord first = set.points[set.points.size() - static_cast<size_t>(count)];
    const t2DCoord& last = set.points.back();
    if (!(first.X() == last.X() && first.Y() == last.Y())) {
        set.points.push_back(first);
        ++count;
    }
}

}  // namespace planform_file

bool tPlanformFile::Open(const tString& name)
{
    // The path must be set before the check, since PlanformName reads through path_. A failed Open
    // therefore also drops the planform that was current before.
    path_ = Resolve(name);
    if (PlanformName().IsEmpty()) {
        path_.Empty();
        return false;
    }
    return true;
}

tString tPlanformFile::Resolve(const tString& name)
{
    // An empty name stays empty instead of being joined to the system folder.
    if (name.IsEmpty()) return name;
    if (tOSFile::IsAbsolutePath(name)) return tOSFile::MakeAbsolute(name);
    return tOSFile::MakeAbsolute(tOSFile::Join(tOSDirectory::System(), name));
}

tString tPlanformFile::StoredName(const tString& path)
{
    tString folder, file;
    tOSFile::Split(path, folder, file);
    tString system = tOSDirectory::System();
    // Both folders lose trailing separators and letter case before the comparison; the length test
    // keeps a lone "/" from becoming empty. The returned file name or path keeps its own case.
    auto trimmed = [](tString text) {
        while (text.GetLength() > 1 && (text.Right(1) == "/" || text.Right(1) == "\\")) text = text.Left(text.GetLength() - 1);
        return text.Lower();
    };
    return trimmed(folder) == trimmed(system) ? file : path;
}

tString tPlanformFile::PlanformName() const
{
    tString name;
    GetText("Planform", "Name", name);
    return name;
}

bool tPlanformFile::GetText(const char* section, const char* key, tString& text) const
{
    if (path_.IsEmpty()) return false;
    std::string value;
    if (!win::profileValue(path_.GetString(), section, key, value) || value.empty()) return false;
    text = value.c_str();
    return true;
}

bool tPlanformFile::GetInteger(const char* section, const char* key, int& value) const
{
    tString text;
    if (!GetText(section, key, text)) return false;
    // As atoi reads it (leading blanks, a sign, the digits up to the first other character, 0
    // when there are none), but a number past an int is refused rather than undefined.
    errno = 0;
    // Two range checks are needed: ERANGE reports numbers beyond a long long, while 3000000000
    // fits one and is caught by INT_MAX. "12abc" reads as 12.
    const long long read = std::strtoll(text.GetString(), nullptr, 10);
    if (errno == ERANGE || read < INT_MIN || read > INT_MAX) return false;
    value = static_cast<int>(read);
    return true;
}

bool tPlanformFile::GetPoint(const char* section, const char* key, t2DCoord& point) const
{
    tString text;
    double x = 0, y = 0;
    if (!GetText(section, key, text) || planform_file::ReadPoint(text, x, y) != 2) return false;
    point = t2DCoord(x, y);
    return true;
}

bool tPlanformFile::GetRectangle(const char* section, const char* key, CoreQuastel::CRectExtent& rect) const
{
    tString text;
    double v[4];
    if (!GetText(section, key, text) || std::sscanf(text, "(%lf,%lf,%lf,%lf)", &v[0], &v[1], &v[2], &v[3]) != 4)
        return false;
    rect = CoreQuastel::CRectExtent(v[0], v[1], v[2], v[3]);
    return true;
}

// Reading stops without error at the first text that is not a point, so "(1,2)(3,4)x" gives two
// points and true. A blank between points also ends the list, as the "(" of the format skips no
// blanks.
bool tPlanformFile::ParsePoints(const char* text, std::vector<t2DCoord>& points)
{
    points.clear();
    const char* at = text;
    for (;;) {
        double x = 0, y = 0;
        const int n = planform_file::ReadPoint(at, x, y);
        if (n == 0) return true;
        if (n == 1) {
            points.clear();
            return false;
        }
        points.emplace_back(x, y);
        // Moves on from the next ")", passing over anything between the second number and the
        // bracket.
        const char* close = std::strchr(at, ')');
        if (!close) {
            points.clear();
            return false;
        }
        at = close + 1;
    }
}

bool tPlanformFile::GetPoints(const char* section, const char* key, std::vector<t2DCoord>& points) const
{
    points.clear();
    tString text;
    if (!GetText(section, key, text)) return false;
    return ParsePoints(text, points);
}

// Stricter than ParsePoints: after a point, nothing but another point, ":" or the end is accepted.
// "(0,0)(4,0)(4,3):(9,9)" gives the counts 4 and 1 and five points in all, the first polyline
// having been closed with (0,0).
bool tPlanformFile::ParsePolylines(const char* text, tPolylineSet& set)
{
    set.Clear();
    // The current polyline is the last count, so one must exist before the first point. An empty
    // text thus succeeds with a single count of 0.
    set.counts.push_back(0);
    const char* at = text;
    for (;;) {
        if (*at == '\0') {
            planform_file::ClosePolyline(set);
            return true;
        }
        double x = 0, y = 0;
        const int n = planform_file::ReadPoint(at, x, y);
        if (n == 0) {
            if (*at != ':') {
                set.Clear();
                return false;
            }
            planform_file::ClosePolyline(set);
            ++at;
            set.counts.push_back(0);
            continue;
        }
        if (n == 1) {
            set.Clear();
            return false;
        }
        ++set.counts.back();
        set.points.emplace_back(x, y);
        const char* close = std::strchr(at, ')');
        if (!close) {
            set.Clear();
            return false;
        }
        at = close + 1;
    }
}

bool tPlanformFile::GetPolylines(const char* section, const char* key, tPolylineSet& set) const
{
    set.Clear();
    tString text;
    if (!GetText(section, key, text)) return false;
    return ParsePolylines(text, set);
}

bool tPlanformFile::GetNumbered(const char* section, const char* base, tArrayOfStrings& values) const
{
    // One reading of the file for all of them: a key at a time read the whole file again for
    // each, which grew with the square of the number of lines.
    if (path_.IsEmpty()) return true;
    for (const std::string& value : win::profileNumbered(path_.GetString(), section, base)) {
        if (value.empty()) break;
        values.Add(tString(value.c_str()));
    }
    return true;
}

bool tPlanformFile::GetFont(const char* section, const char* key, CoreQuastel::tFontDescription& font) const
{
    tString text;
    if (!GetText(section, key, text)) return false;
    char face[101] = {};
    int size = 0, weight = 0;
    // The face is everything before the first comma, at most 100 characters, and must not be
    // empty.
    if (std::sscanf(text, "%100[^,],%d,%d", face, &size, &weight) != 3) return false;
    CFont stock;
    // The stock font supplies the attributes the planform does not name; when it cannot be had,
    // those of the caller's font remain.
    if (stock.CreateStockObject(DEFAULT_GUI_FONT)) font = CoreQuastel::tFontDescription(stock);
    LOGFONT& log = font.Log();
    std::memset(log.lfFaceName, 0, sizeof log.lfFaceName);
    // lfFaceName holds 32 characters; copying at most 31 into the zeroed array keeps it
    // terminated, and longer names are cut.
    std::strncpy(log.lfFaceName, face, 31);
    font.SetPointSize(size);
    log.lfHeight = 0;
    font.SetWeight(weight);
    return true;
}

double tPlanformFile::WrapToPage(double v, int size)
{
    // A page size of 0 would make fmod return NaN, so the value is passed through. With size 210,
    // -10 becomes 200, 50 stays 50 and 210 becomes 0; a value below -210 stays negative, as fmod
    // keeps the sign.
    if (size == 0) return v;
    return std::fmod(size + v, static_cast<double>(size));
}

bool tPlanformFile::FindPlanform()
{
    tString mru;
    if (tAppConfig::Get("General", "MRU Planform", mru) && !mru.IsEmpty() && Open(mru)) return true;
    if (Open("default.frm")) return true;
    const tArrayOfStrings names = tOSDirectory::List(tOSDirectory::System(), "*.frm", kListFiles);
    // Open leaves path_ set on success, so the loop ends with the accepted file current. The files
    // are tried in the order in which List returns them.
    for (int i = 0; i < names.GetSize(); ++i)
        if (Open(names[i])) return true;
    path_.Empty();
    return false;
}
