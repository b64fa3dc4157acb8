/*
 * Keeps terrain surfaces as small key=value files in one folder and serves them through late-bound
 * automation members. The folder is the authority: Find and At list it anew on every call, so
 * changes made to the files between calls are seen. A client sets the path, calls NewSurface,
 * writes its data under the names that GetCoordFileName and GetBreakFileName give, then calls
 * Execute. Execute checks both exchange files before Save replaces the surface file, and
 * ContourSurfaceRecord reads the stored totals later without needing the object.
 */
#include "components/contour/Contour.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr CLSID kContourClsid = MakeGuid("{6A0C5E21-8F3B-4C7D-B1E2-4D9A7F3C2B58}");
constexpr const char* kProgID = "Corvane.Contour";
// Within a record, byte 0 is the type. The first header holds its point count at bytes 3 to 6, and
// a point holds three doubles at bytes 9, 17 and 25.
constexpr std::size_t kRecordSize = 54;

namespace fs = std::filesystem;

// Code after a failed check relies on this never returning, so it needs no further guard.
[[noreturn]] void Raise(const std::string& text) { throw _com_error(E_FAIL, _bstr_t(text.c_str())); }

// Converts a copy because the argument belongs to the caller and must keep its type.
std::string Text(const _variant_t& v)
{
    _variant_t copy(v);
    copy.ChangeType(VT_BSTR);
    return static_cast<std::string>(static_cast<_bstr_t>(copy));
}

// An automation True converts to -1, so callers that want a flag compare with 0 and not with 1.
long Number(const _variant_t& v)
{
    _variant_t copy(v);
    copy.ChangeType(VT_I4);
    return copy.lVal;
}

// The short together with VT_BOOL makes a real automation boolean, whose true value is -1.
_variant_t Bool(bool b) { return _variant_t(static_cast<short>(b ? VARIANT_TRUE : 0), VT_BOOL); }

// One surface of the link: its file "sparm<n>" and what the file holds.
struct Surface {
    // Comes from the file name and is not written inside the file.
    int number = 0;
    std::string name;
    // A surface file without an editable line therefore accepts additions.
    bool editable = true;
    tContourSurfaceRecord record;
};

// The name has no dot, and ListSurfaces skips names that have one. That keeps the .pts, .brk and
// .new files beside it out of the listing.
std::string SurfaceFileName(int number) { return "sparm" + std::to_string(number); }

// Builds the value from little-endian bytes, highest first, so the host's byte order does not
// matter. The memcpy avoids reading a double through an unaligned pointer, since the offsets in a
// record are odd.
double Real(const unsigned char* p)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Each byte is widened before its shift; otherwise a high byte of 128 or more, promoted to int,
// would be shifted into the sign bit.
std::uint32_t Word(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The point file: a header pair when the surface was made, then point records; sends that add to
// the surface append point records only.
void ReadPoints(const fs::path& path, tContourSurfaceRecord& r)
{
    std::ifstream in(path, std::ios::binary);
    // A surface without a point file is valid, and the totals already in the record stay as they
    // were.
    if (!in)
        return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A length of 108 is two whole records; 100 would leave 46 bytes of a broken one.
    if (bytes.size() % kRecordSize != 0)
        Raise("The point file " + path.string() + " ends inside a record.");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t records = bytes.size() / kRecordSize;
    std::size_t at = 0;
    // Stays -1 when there is no header, so the final comparison cannot raise for a file of bare
    // points.
    long claimed = -1;
    if (records > 0 && data[0] == 0) {
        if (records < 2 || data[kRecordSize] != 1)
            Raise("The point file " + path.string() + " has a first header record without its second.");
        claimed = static_cast<long>(Word(data + 3));
        at = 2;
    }
    r.points = 0;
    for (; at < records; ++at) {
        const unsigned char* rec = data + at * kRecordSize;
        if (rec[0] != 2)
            Raise("Record " + std::to_string(at + 1) + " of the point file " + path.string() + " is not a point.");
        // Positions are tested for NaN, infinity and magnitudes from 1e300 up before they reach
        // the extents. A NaN would fail both comparisons below and slip through unnoticed.
        const double v[3] = {Real(rec + 9), Real(rec + 17), Real(rec + 25)};
        for (double x : v)
            if (!std::isfinite(x) || std::fabs(x) >= 1e300)
                Raise("A point of the point file " + path.string() + " has no position.");
        for (int i = 0; i < 3; ++i) {
            // The first point sets both ends of each extent. Without that, points at 5 and 8 would
            // keep a minimum of 0 from the record's starting value.
            if (r.points == 0 || v[i] < r.minimum[i]) r.minimum[i] = v[i];
            if (r.points == 0 || v[i] > r.maximum[i]) r.maximum[i] = v[i];
        }
        ++r.points;
    }
    // Holding more than the header claims is normal, because later sends add points without
    // touching the header. A claim of 5 passes with 8 points and raises with 3.
    if (claimed > r.points)
        Raise("The point file " + path.string() + " claims " + std::to_string(claimed) + " points and holds " +
              std::to_string(r.points) + ".");
}

// The break line and boundary file: its two header lines, then one record a line.
void ReadBreaks(const fs::path& path, tContourSurfaceRecord& r)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    // Numbers after the keyword, and the letters at their places (0 where a number stands).
    struct Layout {
        int fields;
        // Keys are field positions counted from zero after the keyword, and the text lists the
        // letters allowed there: "CA" admits either C or A.
        std::map<int, std::string> letters;
        bool breakline;
    };
    const std::map<std::string, Layout> layouts = {
        {"BreakLine", {6, {}, true}},
        {"BreakCurve", {12, {{8, "S"}, {11, "S"}}, true}},
        {"BreakArc", {10, {{9, "CA"}}, true}},
        {"IncludeBoundaryLine", {4, {}, false}},
        {"IncludeBoundaryCurve", {10, {{6, "N"}, {9, "N"}}, false}},
        {"IncludeBoundaryArc", {7, {{6, "CA"}}, false}},
        {"OmitBoundaryLine", {4, {}, false}},
        {"OmitBoundaryCurve", {10, {{6, "N"}, {9, "N"}}, false}},
        {"OmitBoundaryArc", {7, {{6, "CA"}}, false}},
    };
    std::string line;
    // Counts headers and blank lines too, so a message names the line as a text editor numbers it.
    int number = 0;
    r.breaklines = r.boundaries = 0;
    while (std::getline(in, line)) {
        ++number;
        // The file is opened as binary, so a CRLF line still carries its carriage return, which
        // would make the exact header comparison fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string where = "Line " + std::to_string(number) + " of the break line file " + path.string();
        if (number == 1 || number == 2) {
            if (line != (number == 1 ? "Corvane Breakline and Boundary file" : "Version 1"))
                Raise(where + " is not its header.");
            continue;
        }
        // Only a truly empty line is skipped. A line of blanks yields an empty keyword and raises.
        if (line.empty())
            continue;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        const auto layout = layouts.find(keyword);
        if (layout == layouts.end())
            Raise(where + " holds no record.");
        std::vector<std::string> fields;
        for (std::string w; words >> w;)
            fields.push_back(w);
        if (static_cast<int>(fields.size()) != layout->second.fields)
            Raise(where + " has " + std::to_string(fields.size()) + " fields.");
        for (int i = 0; i < layout->second.fields; ++i) {
            const auto letter = layout->second.letters.find(i);
            // The length test matters because find alone would accept the whole text "CA" as a
            // match.
            if (letter != layout->second.letters.end()) {
                if (fields[i].size() != 1 || letter->second.find(fields[i]) == std::string::npos)
                    Raise(where + " has \"" + fields[i] + "\" in place of its letter.");
                continue;
            }
            char* end = nullptr;
            // The number must use up the whole field, so "2x" raises, and so do "nan" and values
            // too large for a double.
            const double v = std::strtod(fields[i].c_str(), &end);
            if (!end || *end != '\0' || !std::isfinite(v))
                Raise(where + " has \"" + fields[i] + "\" in place of a number.");
        }
        // The conditional yields the counter itself, so exactly one of the two totals goes up.
        ++(layout->second.breakline ? r.breaklines : r.boundaries);
    }
    // Catches a file that is empty or stops after its first header line; a file that does not
    // exist has already returned.
    if (number < 2)
        Raise("The break line file " + path.string() + " has no header.");
}

void LoadSurface(const std::string& folder, Surface& s);

// The surfaces of the folder, by their numbers.
std::vector<Surface> ListSurfaces(const std::string& folder)
{
    std::vector<Surface> out;
    std::error_code e;
    // The error-code forms turn a folder that is missing or cannot be opened into an empty list
    // instead of an exception.
    for (fs::directory_iterator it(folder, e), end; !e && it != end; it.increment(e)) {
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file() || name.rfind("sparm", 0) != 0 || name.find('.') != std::string::npos)
            continue;
        char* stop = nullptr;
        // The whole rest of the name must be a positive number: "sparm12" gives 12, "sparm2a"
        // leaves a letter over, and bare "sparm" gives 0 and is skipped.
        const long number = std::strtol(name.c_str() + 5, &stop, 10);
        if (!stop || *stop != '\0' || number <= 0)
            continue;
        Surface s;
        s.number = static_cast<int>(number);
        LoadSurface(folder, s);
        out.push_back(s);
    }
    // Directory order is unspecified. Sorting keeps the index that clients pass stable, though it
    // is a position and not the surface number: with surfaces 1 and 3, index 2 is number 3.
    std::sort(out.begin(), out.end(), [](const Surface& a, const Surface& b) { return a.number < b.number; });
    return out;
}

// What a surface file records.
void LoadSurface(const std::string& folder, Surface& s)
{
    std::ifstream in(fs::path(folder) / SurfaceFileName(s.number));
    for (std::string line; std::getline(in, line);) {
        // Splits at the first equals sign, so a surface name may contain others. Unknown keys are
        // ignored and absent ones keep their defaults.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        std::istringstream v(value);
        if (key == "name") s.name = value;
        else if (key == "editable") s.editable = value != "0";
        else if (key == "points") v >> s.record.points;
        else if (key == "breaklines") v >> s.record.breaklines;
        else if (key == "boundaries") v >> s.record.boundaries;
        else if (key == "minimum") v >> s.record.minimum[0] >> s.record.minimum[1] >> s.record.minimum[2];
        else if (key == "maximum") v >> s.record.maximum[0] >> s.record.maximum[1] >> s.record.maximum[2];
    }
}


class ContourLink final : public DispatchObject<IDispatch> {
public:
    ContourLink()
    {
        DispatchMembers& m = Members();
        m.AddMethod("Version", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t("1.0"); });
        m.AddMethod("SetSurfacePath", 1, [this](const DispatchArgs& a, _variant_t& r) {
            folder_ = Text(a[0]);
            // The chosen number belongs to the old folder, so the file name members answer with
            // empty text until NewSurface succeeds again.
            current_ = 0;
            r = Bool(true);
        });
        m.AddMethod("SurfaceExists", 1, [this](const DispatchArgs& a, _variant_t& r) {
            r = Bool(Find(Text(a[0])) != nullptr);
        });
        m.AddMethod("GetSurfaceNameCount", 0, [this](const DispatchArgs&, _variant_t& r) {
            r = _variant_t(static_cast<long>(ListSurfaces(folder_).size()));
        });
        m.AddMethod("GetSurfaceName", 1, [this](const DispatchArgs& a, _variant_t& r) {
            r = _variant_t(At(Number(a[0])).name.c_str());
        });
        m.AddMethod("SurfaceIsEditable", 1, [this](const DispatchArgs& a, _variant_t& r) {
            r = Bool(At(Number(a[0])).editable);
        });
        m.AddMethod("NewSurface", 2, [this](const DispatchArgs& a, _variant_t& r) {
            r = Bool(NewSurface(Text(a[0]), Number(a[1]) != 0));
        });
        m.AddMethod("GetCoordFileName", 0, [this](const DispatchArgs&, _variant_t& r) {
            r = _variant_t(current_ ? (SurfaceFileName(current_) + ".pts").c_str() : "");
        });
        m.AddMethod("GetBreakFileName", 0, [this](const DispatchArgs&, _variant_t& r) {
            r = _variant_t(current_ ? (SurfaceFileName(current_) + ".brk").c_str() : "");
        });
        m.AddMethod("Execute", 1, [this](const DispatchArgs& a, _variant_t& r) {
            Execute(Text(a[0]));
            r = Bool(true);
        });
    }

private:
    // The surface file is written beside its name and renamed into place.
    void Save(const Surface& s) const
    {
        const fs::path path = fs::path(folder_) / SurfaceFileName(s.number);
        const fs::path temporary = path.string() + ".new";
        {
            std::ofstream out(temporary);
            char extent[200];
            std::snprintf(extent, sizeof extent, "minimum=%.3f %.3f %.3f\nmaximum=%.3f %.3f %.3f\n", s.record.minimum[0],
                          s.record.minimum[1], s.record.minimum[2], s.record.maximum[0], s.record.maximum[1],
                          s.record.maximum[2]);
            out << "name=" << s.name << "\neditable=" << (s.editable ? 1 : 0) << "\npoints=" << s.record.points
                << "\nbreaklines=" << s.record.breaklines << "\nboundaries=" << s.record.boundaries << "\n"
                << extent;
            // Closing flushes the buffer, so the test after it also sees errors that appear only
            // when the last data reaches the disk.
            out.close();
            if (!out)
                Raise("The surface file " + path.string() + " could not be written.");
        }
        std::error_code e;
        // Until this step the earlier surface file is intact, so a failed write does not cost the
        // stored record.
        fs::rename(temporary, path, e);
        if (e)
            Raise("The surface file " + path.string() + " could not be written.");
    }

    // The result points into surfaces_ and goes stale at the next Find or At, which both replace
    // that list. Names must match exactly, and among equal names the lowest number wins.
    const Surface* Find(const std::string& name)
    {
        surfaces_ = ListSurfaces(folder_);
        for (const Surface& s : surfaces_)
            if (s.name == name)
                return &s;
        return nullptr;
    }

    // Takes an index counted from one; the reference lasts only until the list is read again.
    const Surface& At(long index)
    {
        surfaces_ = ListSurfaces(folder_);
        if (index < 1 || index > static_cast<long>(surfaces_.size()))
            Raise("There is no surface " + std::to_string(index) + ".");
        return surfaces_[static_cast<std::size_t>(index - 1)];
    }

    // Answers false, without raising, for an empty name, an unset folder, or an addition to a
    // surface that is unknown or not editable. Failing to write the surface file does raise.
    bool NewSurface(const std::string& name, bool append)
    {
        if (name.empty() || folder_.empty())
            return false;
        // Besides the lookup, this refreshes surfaces_, from which the next free number is worked
        // out below.
        const Surface* known = Find(name);
        if (append) {
            if (!known || !known->editable)
                return false;
            current_ = known->number;
            return true;
        }
        Surface s;
        if (known) {
            // Made again: the earlier exchange files go.
            s.number = known->number;
            std::error_code e;
            // Sends append to these files, so old records left here would be counted as part of
            // the new surface. A missing file is no error.
            fs::remove(fs::path(folder_) / (SurfaceFileName(s.number) + ".pts"), e);
            fs::remove(fs::path(folder_) / (SurfaceFileName(s.number) + ".brk"), e);
        } else {
            // The new number is one above the highest in use, so gaps are not filled: surfaces 1
            // and 3 lead to 4.
            s.number = 1;
            for (const Surface& other : surfaces_)
                s.number = std::max(s.number, other.number + 1);
        }
        s.name = name;
        std::error_code e;
        // The error is not examined here because Save raises if the folder cannot take the file.
        fs::create_directories(folder_, e);
        Save(s);
        // Set only after Save succeeded, so a raise leaves the earlier choice in force.
        current_ = s.number;
        return true;
    }

    void Execute(const std::string& name)
    {
        if (name.empty())
            return;  // the link is shown without a surface
        const Surface* known = Find(name);
        if (!known)
            Raise("There is no surface named " + name + ".");
        // Works on a copy and saves last, so a malformed file raises with the stored totals
        // unchanged.
        Surface s = *known;
        ReadPoints(fs::path(folder_) / (SurfaceFileName(s.number) + ".pts"), s.record);
        ReadBreaks(fs::path(folder_) / (SurfaceFileName(s.number) + ".brk"), s.record);
        Save(s);
    }

    std::string folder_;
    // Zero means that no surface is chosen; real numbers start at 1.
    int current_ = 0;
    std::vector<Surface> surfaces_;
};

} // namespace

void CorvaneContourRegisterClasses()
{
    if (!ComClassTable::IsRegistered(kContourClsid))
        ComClassTable::Register<ContourLink>(kContourClsid, kProgID, "Terrain model link");
}

// Leaves the record untouched when it answers false.
bool ContourSurfaceRecord(const char* folder, const char* name, tContourSurfaceRecord& record)
{
    for (const Surface& s : ListSurfaces(folder))
        if (s.name == name) {
            record = s.record;
            return true;
        }
    return false;
}
