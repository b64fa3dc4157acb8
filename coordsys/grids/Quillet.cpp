/*
 * Turns a text lattice into binary grid files and reads such files back, behind COM objects.
 * Loading parses into a scratch GridData, and only a complete result becomes the held grid, from
 * which the limit getters and generators then work. A node has two values; each set lies row by
 * row in its own array and is encoded as a grid of its own, in two files or one after the other in
 * a container. Output is written to temporary files and moved into place once all are complete.
 * Without a held grid, generators and limit getters answer QUILLET_E_NO_GRID.
 */
#include "coordsys/grids/Quillet.h"

#include "platform/com/ClassFactory.h"
#include "platform/win/CodePage.h"
#include "platform/win/Registry.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillet {

namespace {

constexpr double kQtPi = 3.14159265358979323846;
// Bytes before the first node value: 2 for the leading word, 14 for the signature, 32 for the
// description, 48 for limits and steps, 8 for the counts, 32 for four doubles and 10 for the small
// fields at the end. qtEncodeGrid has to produce exactly this many.
constexpr std::size_t kQtGridHeader = 146;
// A grid larger than this many nodes is not a grid this generator makes or reads.
constexpr std::int64_t kQtMaxNodes = 64ll * 1024 * 1024;

enum class QtKind { kPair, kCombined, kShift };

HRESULT qtErrno(int e)
{
    switch (e) {
    case ENOENT: return HRESULT_FROM_WIN32(2);
    case EACCES:
    case EPERM: return HRESULT_FROM_WIN32(5);
    case EEXIST: return QUILLET_E_EXISTS;
    case ENOSPC: return HRESULT_FROM_WIN32(112);
    default: return HRESULT_FROM_WIN32(31);
    }
}

// ---- little-endian codec -------------------------------------------------------------------------

void qtPut16(std::string& b, std::int16_t v)
{
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void qtPut32(std::string& b, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}
void qtPutDouble(std::string& b, double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        b.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
std::int16_t qtGet16(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
std::int32_t qtGet32(const unsigned char* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
double qtGetDouble(const unsigned char* p)
{
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

// ---- the grid ------------------------------------------------------------------------------------

struct GridData {
    bool loaded = false;
    double northMin = 0, northMax = 0, northStep = 0, eastMin = 0, eastMax = 0, eastStep = 0;
    std::int32_t rows = 0, columns = 0;
    // Both are rows * columns long and stored row by row; f and s index them with the same counts
    // and without a range check, so the two must have one shape.
    std::vector<double> first, second;
    double firstMin = 0, firstMax = 0, secondMin = 0, secondMax = 0;
    double fill = 0;
    bool hasFill = false;
    double word104 = 0, word112 = 0, word128 = 1.0;
    std::int16_t word136 = 3;
    std::string description = "Default";  // system code page bytes
    std::uint8_t flags = 0;
    bool southAxis = false, westAxis = false;

    // Drops values and counts but keeps the description, so that GenerateGridFiles after a later
    // text load still uses the description of grid files read earlier. shrink_to_fit asks the
    // vectors to give their memory back, which clear() alone does not do.
    void clear()
    {
        loaded = false;
        rows = columns = 0;
        first.clear();
        second.clear();
        first.shrink_to_fit();
        second.shrink_to_fit();
    }
    double f(int r, int c) const { return first[static_cast<std::size_t>(r) * columns + c]; }
    double s(int r, int c) const { return second[static_cast<std::size_t>(r) * columns + c]; }
};

// One grid in the grid file format: the header, the values and their extremes.
std::string qtEncodeGrid(const GridData& g, bool firstValues, const std::string& description)
{
    // Fields go out strictly in file order, because qtDecodeGrid finds them by fixed offsets; one
    // added, dropped or resized shifts all that follow. A grid of 3 by 4 nodes takes 146 + 12 * 8
    // + 2 * 8 = 258 bytes.
    std::string b;
    qtPut16(b, 1);
    b.append("VRZ GRID FILE", 13);
    b.push_back('\0');
    std::string d = description.substr(0, 32);
    d.resize(32, '\0');
    b += d;
    for (double v : {g.northMin, g.northMax, g.eastMin, g.eastMax, g.northStep, g.eastStep})
        qtPutDouble(b, v);
    qtPut32(b, g.rows);
    qtPut32(b, g.columns);
    qtPutDouble(b, g.word104);
    qtPutDouble(b, g.word112);
    qtPutDouble(b, g.hasFill ? g.fill : 0.0);
    qtPutDouble(b, g.word128);
    qtPut16(b, g.word136);
    b.push_back(static_cast<char>(g.hasFill ? 0x24 : 0x20));
    b.push_back('\0');
    // This byte and the next land at offsets 140 and 141. The decoder refuses a grid without bit
    // 0x10 in the second, and with 0x08 in the first it keeps the stored word136 instead of
    // setting it to 2.
    b.push_back('\x08');
    b.push_back('\x10');
    b.push_back('\x01');
    b.push_back('\x01');
    b.push_back('\0');
    b.push_back('\0');
    const std::vector<double>& values = firstValues ? g.first : g.second;
    for (double v : values)
        qtPutDouble(b, v);
    qtPutDouble(b, firstValues ? g.firstMin : g.secondMin);
    qtPutDouble(b, firstValues ? g.firstMax : g.secondMax);
    return b;
}

// Reads one grid at `pos` of `bytes` into the first or second values; the axes, counts and header
// words of the grid replace those held. A grid that does not fit in what remains of the file, or
// whose counts differ from those of a grid read before into the same object, is refused.
HRESULT qtDecodeGrid(const std::string& bytes, std::size_t& pos, GridData& g, bool firstValues, bool haveCounts)
{
    if (bytes.size() < pos || bytes.size() - pos < kQtGridHeader)
        return QUILLET_E_FORMAT;
    const unsigned char* h = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    if (std::memcmp(h + 2, "VRZ GRID FILE\0", 14) != 0)
        return QUILLET_E_FORMAT;
    const std::uint8_t flags = h[138], method = h[140], type = h[141];
    if (!(type & 0x10))
        return QUILLET_E_FORMAT;
    const std::int32_t rows = qtGet32(h + 96), columns = qtGet32(h + 100);
    // The product is formed in 64 bits, as two large counts would overflow in 32. The lower bound
    // of 1 matters too: the corner lookups need at least one node.
    if (rows < 1 || columns < 1 || static_cast<std::int64_t>(rows) * columns > kQtMaxNodes)
        return QUILLET_E_FORMAT;
    const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    // All values and their two extremes must be present. Dividing what remains avoids scaling n:
    // 12 nodes need 14 doubles, and a file of 250 bytes offers only (250 - 146) / 8 = 13.
    if ((bytes.size() - pos - kQtGridHeader) / 8 < n + 2)
        return QUILLET_E_FORMAT;  // the file ends early
    // Both value arrays share one pair of counts, so a second grid of another shape could not be
    // indexed. This is the last check; a refusal up to here leaves g and pos unchanged.
    if (haveCounts && (rows != g.rows || columns != g.columns))
        return QUILLET_E_FORMAT;
    const char* desc = bytes.data() + pos + 16;
    g.description.assign(desc, strnlen(desc, 32));
    g.northMin = qtGetDouble(h + 48);
    g.northMax = qtGetDouble(h + 56);
    g.eastMin = qtGetDouble(h + 64);
    g.eastMax = qtGetDouble(h + 72);
    g.northStep = qtGetDouble(h + 80);
    g.eastStep = qtGetDouble(h + 88);
    g.rows = rows;
    g.columns = columns;
    g.word104 = qtGetDouble(h + 104);
    g.word112 = qtGetDouble(h + 112);
    g.fill = qtGetDouble(h + 120);
    g.word128 = (flags & 0x02) ? qtGetDouble(h + 128) : 1.0;
    g.word136 = qtGet16(h + 136);
    if ((method & 0x02) || !(method & (0x02 | 0x04 | 0x08 | 0x10)))
        g.word136 = 2;
    g.flags = flags;
    g.hasFill = (flags & 0x04) != 0;
    std::vector<double>& values = firstValues ? g.first : g.second;
    values.resize(n);
    const unsigned char* v = h + kQtGridHeader;
    for (std::size_t i = 0; i < n; ++i)
        values[i] = qtGetDouble(v + 8 * i);
    (firstValues ? g.firstMin : g.secondMin) = qtGetDouble(v + 8 * n);
    (firstValues ? g.firstMax : g.secondMax) = qtGetDouble(v + 8 * n + 8);
    pos += kQtGridHeader + 8 * (n + 2);
    return S_OK;
}

// An empty file is no error here: it gives empty bytes, which the callers' size checks then
// refuse. If opening fails with errno still 0, the file is reported as not found.
HRESULT qtReadFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return qtErrno(errno ? errno : ENOENT);
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad())
        return HRESULT_FROM_WIN32(30);
    bytes = s.str();
    return S_OK;
}

// Writes a file beside its final name and renames it into place; without `overwrite` an existing
// file is left alone and 0x80070050 answered.
class QtFileSet {
public:
    // Removes temporaries that were not committed, so an early return from generate leaves none
    // behind. After a full commit the list is empty.
    ~QtFileSet()
    {
        for (const auto& [temp, final] : files_)
            std::remove(temp.c_str());
    }
    HRESULT add(const std::string& path, const std::string& bytes, bool overwrite)
    {
        struct stat st {};
        if (!overwrite && ::stat(path.c_str(), &st) == 0)
            return QUILLET_E_EXISTS;
        // The temporary lies in the target's own folder, since rename and link do not work across
        // file systems. mkstemp replaces the six X characters in place and creates the file for
        // its owner alone, which is why the mode is widened after writing.
        std::string temp = path + ".XXXXXX";
        const int fd = ::mkstemp(temp.data());
        if (fd < 0)
            return qtErrno(errno);
        files_.push_back({temp, path});
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (w < 0) {
                const int e = errno;
                ::close(fd);
                return qtErrno(e);
            }
            done += static_cast<std::size_t>(w);
        }
        if (::fsync(fd) != 0 || ::close(fd) != 0)
            return qtErrno(errno);
        ::chmod(temp.c_str(), 0644);
        return S_OK;
    }
    // Renames every file into place once all were written.
    HRESULT commit(bool overwrite)
    {
        for (const auto& [temp, final] : files_) {
            if (!overwrite) {
                // Made without replacing: a file that appeared meanwhile stays.
                if (::link(temp.c_str(), final.c_str()) != 0)
                    return qtErrno(errno);
                ::unlink(temp.c_str());
            } else if (std::rename(temp.c_str(), final.c_str()) != 0) {
                return qtErrno(errno);
            }
        }
        files_.clear();
        return S_OK;
    }

private:
    std::vector<std::pair<std::string, std::string>> files_;
};

// ---- the text grid ------------------------------------------------------------------------------

bool qtNumber(const char*& p, double& v)
{
    // strtod skips leading white space and also accepts words such as nan and inf, so true does
    // not mean finite; qtLoadText tests the header numbers for that itself. p moves only when
    // something was read.
    char* end = nullptr;
    errno = 0;
    v = std::strtod(p, &end);
    if (end == p)
        return false;
    p = end;
    return true;
}

// Expects six header numbers, an optional line with the fill value, then one line per node, row by
// row. A failure can leave g partly filled, which is why LoadTextFile passes a scratch copy.
HRESULT qtLoadText(const std::string& path, GridData& g)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return QUILLET_E_OPEN_TEXT;
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    std::vector<std::string> lines;
    {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
    }
    // Six header numbers, separated by any white space; the node lines start on the next line.
    double head[6];
    int got = 0;
    std::size_t li = 0;
    // Once the sixth number is read, the inner loop ends and li steps on, so the rest of that line
    // is ignored. A short header goes on taking numbers from the lines below it.
    for (; li < lines.size() && got < 6; ++li) {
        const char* p = lines[li].c_str();
        while (got < 6) {
            while (*p == ' ' || *p == '\t')
                ++p;
            if (!*p)
                break;
            if (!qtNumber(p, head[got]))
                return QUILLET_E_FORMAT;
            ++got;
        }
    }
    if (got < 6)
        return QUILLET_E_FORMAT;
    g.northMin = head[0];
    g.northMax = head[1];
    g.eastMin = head[2];
    g.eastMax = head[3];
    g.northStep = head[4];
    g.eastStep = head[5];
    // A lattice needs finite limits, the maximum not below the minimum and a step above 0.
    for (double v : head)
        if (!std::isfinite(v))
            return QUILLET_E_FORMAT;
    if (g.northMax < g.northMin || g.eastMax < g.eastMin || !(g.northStep > 0) || !(g.eastStep > 0))
        return QUILLET_E_FORMAT;
    // Counts are of nodes, not intervals, and a partial last step is dropped: 0 to 10 in steps of
    // 3 gives trunc(3.33) + 1 = 4 rows. They stay doubles until the limit is tested, because
    // converting an oversized double to int32 is undefined.
    const double rows = std::trunc((g.northMax - g.northMin) / g.northStep) + 1;
    const double columns = std::trunc((g.eastMax - g.eastMin) / g.eastStep) + 1;
    if (!(rows >= 1 && columns >= 1) || rows * columns > static_cast<double>(kQtMaxNodes))
        return QUILLET_E_FORMAT;
    g.rows = static_cast<std::int32_t>(rows);
    g.columns = static_cast<std::int32_t>(columns);
    if (li >= lines.size())
        return QUILLET_E_FORMAT;
    // g begins as a copy of the object's earlier state, so a fill value left by a previous grid
    // has to be reset.
    g.hasFill = false;
    g.fill = 0;
    // A node line needs commas, so a line without one can only be the fill value: a single number
    // with nothing but blanks after it.
    if (lines[li].find(',') == std::string::npos) {
        const char* p = lines[li].c_str();
        double v = 0;
        if (!qtNumber(p, v))
            return QUILLET_E_FORMAT;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p)
            return QUILLET_E_FORMAT;
        g.fill = v;
        g.hasFill = true;
        ++li;
    }
    const std::size_t n = static_cast<std::size_t>(g.rows) * static_cast<std::size_t>(g.columns);
    if (lines.size() - li < n)
        return QUILLET_E_FORMAT;  // fewer node lines than nodes
    g.first.resize(n);
    g.second.resize(n);
    for (std::size_t i = 0; i < n; ++i, ++li) {
        const char* p = lines[li].c_str();
        double v[4];
        for (int k = 0; k < 4; ++k) {
            while (*p == ' ' || *p == '\t')
                ++p;
            if (!qtNumber(p, v[k]))
                return QUILLET_E_FORMAT;
            if (k < 3) {
                if (*p != ',')
                    return QUILLET_E_FORMAT;
                ++p;
            }
        }
        g.first[i] = v[2];
        g.second[i] = v[3];
        if (i == 0) {
            g.firstMin = g.firstMax = v[2];
            g.secondMin = g.secondMax = v[3];
        } else {
            g.firstMin = std::min(g.firstMin, v[2]);
            g.firstMax = std::max(g.firstMax, v[2]);
            g.secondMin = std::min(g.secondMin, v[3]);
            g.secondMax = std::max(g.secondMax, v[3]);
        }
    }
    return S_OK;
}

std::string qtDataFolder()
{
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        win::RegKey key;
        std::string folder;
        if (key.open(root, "Software\\Corvane\\Share") == ERROR_SUCCESS &&
            key.readString("CurrentGeoDataDirectory", folder) == ERROR_SUCCESS)
            return folder;
    }
    return ".";
}

// ---- the classes ----------------------------------------------------------------------------------

template <QtKind K>
class QtGridObject final : public ComObject<IGridFile2, IGridSettings, IShiftGridSettings> {
public:
    QtGridObject() : outputDirectory_(win::utf8ToUtf16(qtDataFolder())) {}

    // The base class lists both settings interfaces for each kind, so the one that does not suit K
    // is refused here before the base sees the request. The out pointer is nulled, as COM requires
    // of a failed query.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        const bool wrongSettings = (K == QtKind::kShift && riid == IGridSettings::iid) ||
                                   (K != QtKind::kShift && riid == IShiftGridSettings::iid);
        if (wrongSettings) {
            if (ppv)
                *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject::QueryInterface(riid, ppv);
    }

    HRESULT LoadTextFile(BSTR bsFileName) override
    {
        // The held grid goes first, so a failing load leaves the object empty. next is copied from
        // the cleared grid, not made new, to carry the description over.
        g_.clear();
        GridData next = g_;
        const HRESULT hr = qtLoadText(BstrToUtf8(bsFileName), next);
        if (FAILED(hr))
            return hr;
        g_ = std::move(next);
        g_.loaded = true;
        g_.southAxis = g_.f(0, 0) > g_.f(g_.rows - 1, 0);
        g_.westAxis = westAxis(K != QtKind::kShift);
        // The dateline test can answer QUILLET_S_BOTH_MERIDIANS with the grid held, so callers
        // must test with FAILED and not compare with S_OK.
        return K == QtKind::kShift ? S_OK : datelineTest();
    }

    HRESULT LoadGridFiles(BSTR bsFileName) override
    {
        const std::string base = BstrToUtf8(bsFileName);
        HRESULT hr = S_OK;
        // A file that cannot be opened leaves the grid held; once the files are open the grid held
        // goes, and one that then cannot be read leaves the object empty.
        if (K == QtKind::kPair) {
            std::string lat, lon;
            if (FAILED(hr = qtReadFile(base + ".lat", lat)) || FAILED(hr = qtReadFile(base + ".lon", lon)))
                return hr;
            g_.clear();
            GridData next = g_;
            std::size_t pos = 0;
            if (FAILED(hr = qtDecodeGrid(lat, pos, next, true, false)))
                return hr;
            const std::string latDescription = next.description;
            pos = 0;
            if (FAILED(hr = qtDecodeGrid(lon, pos, next, false, true)))
                return hr;
            if (next.description != latDescription)
                return QUILLET_E_DESCRIPTIONS;
            return Take(std::move(next));
        }
        const bool combined = K == QtKind::kCombined;
        std::string bytes;
        if (FAILED(hr = qtReadFile(base + (combined ? ".pjg" : ".sgf"), bytes)))
            return hr;
        g_.clear();
        GridData next = g_;
        {
            const std::size_t headerSize = combined ? 45 : 42;
            const char* mark = combined ? "Corvane Combined Projection Grid" : "Corvane Projection Shift Grid";
            // The size test has to come first, so that the leading word and the mark lie within
            // the bytes. Comparing strlen(mark) + 1 bytes includes the closing zero, so a longer
            // text that begins alike is refused.
            if (bytes.size() < headerSize ||
                qtGet32(reinterpret_cast<const unsigned char*>(bytes.data())) != 1 ||
                std::memcmp(bytes.data() + 4, mark, std::strlen(mark) + 1) != 0)
                return QUILLET_E_FORMAT;
            std::size_t pos = headerSize;
            if (FAILED(hr = qtDecodeGrid(bytes, pos, next, true, false)) ||
                FAILED(hr = qtDecodeGrid(bytes, pos, next, false, true)))
                return hr;
        }
        return Take(std::move(next));
    }

    // The grid read becomes the one held, with its axes' senses.
    HRESULT Take(GridData&& next)
    {
        // Unlike a text load, this runs no dateline test: values from grid files stay as stored,
        // and writing them again gives the same values.
        g_ = std::move(next);
        g_.loaded = true;
        g_.southAxis = g_.f(0, 0) > g_.f(g_.rows - 1, 0);
        g_.westAxis = westAxis(K != QtKind::kShift);
        return S_OK;
    }

    HRESULT GenerateTextFile(BSTR, VARIANT_BOOL) override { return E_NOTIMPL; }

    HRESULT GenerateGridFiles(BSTR bsFileName, VARIANT_BOOL bOverwrite) override
    {
        return generate(bsFileName, g_.description, bOverwrite);
    }
    HRESULT GenerateGridFilesWithDescription(BSTR bsFileName, BSTR bsDescription, VARIANT_BOOL bOverwrite) override
    {
        // Grid files hold the description in the system code page, so the text is converted here;
        // g_.description already has that form. The description given is not stored in the object.
        return generate(bsFileName, win::Utf8ToAnsiFile(BstrToUtf8(bsDescription)), bOverwrite);
    }

    // Settings (both interfaces).
    HRESULT get_MinimumLongitude(double* v) override { return setting(v, &QtGridObject::minimumSecond); }
    HRESULT get_MaximumLongitude(double* v) override { return setting(v, &QtGridObject::maximumSecond); }
    HRESULT get_MinimumLatitude(double* v) override { return setting(v, &QtGridObject::minimumFirst); }
    HRESULT get_MaximumLatitude(double* v) override { return setting(v, &QtGridObject::maximumFirst); }
    HRESULT get_MinimumEasting(double* v) override { return get_MinimumLongitude(v); }
    HRESULT get_MaximumEasting(double* v) override { return get_MaximumLongitude(v); }
    HRESULT get_MinimumNorthing(double* v) override { return get_MinimumLatitude(v); }
    HRESULT get_MaximumNorthing(double* v) override { return get_MaximumLatitude(v); }
    // A path set as null comes back as null and an empty one as an empty string;
    // hasOutputDirectory_ keeps the two apart. The string is newly allocated, and the caller has
    // to free it.
    HRESULT get_OutputDirectoryPath(BSTR* v) override
    {
        if (!v)
            return E_POINTER;
        *v = outputDirectory_.empty() && !hasOutputDirectory_
                 ? nullptr
                 : SysAllocStringLen(outputDirectory_.data(), static_cast<UINT>(outputDirectory_.size()));
        return S_OK;
    }
    HRESULT put_OutputDirectoryPath(BSTR v) override
    {
        hasOutputDirectory_ = v != nullptr;
        outputDirectory_ = v ? std::u16string(v, SysStringLen(v)) : std::u16string();
        return S_OK;
    }
    HRESULT get_IsSouthAxis(VARIANT_BOOL* v) override { return flag(v, g_.southAxis); }
    HRESULT get_IsWestAxis(VARIANT_BOOL* v) override { return flag(v, g_.westAxis); }

private:
    // The lattice runs west when column 0 lies east of column 1; a lattice of one column does not.
    bool westAxis(bool aroundTheWorld) const
    {
        if (g_.columns < 2)
            return false;
        const double a = g_.s(0, 0), b = g_.s(0, 1);
        const bool west = a > b;
        // Around the world, a difference above 5.8 radians, close to the full turn of 6.28, means
        // that the values wrapped between the columns, and the comparison is reversed: 3.1 to -3.1
        // falls, but by 6.2, so it runs east.
        return aroundTheWorld ? west != (std::fabs(a - b) > 5.8) : west;
    }

    HRESULT datelineTest()
    {
        if (g_.flags & 0x20)
            return S_OK;
        if (g_.secondMax > kQtPi || g_.secondMin <= -kQtPi || g_.secondMin > kQtPi || g_.secondMax <= -kQtPi)
            return S_OK;
        bool pi = false, zero = false;
        // Only the first and last rows are searched, for neighbours of different sign. 3.1 beside
        // -3.1 is a crossing at pi, since both are at least 2.9 in size; -0.1 beside 0.1 is one at
        // zero. A single row is scanned twice, to no effect.
        for (int r : {0, g_.rows - 1})
            for (int c = 0; c + 1 < g_.columns; ++c) {
                const double a = g_.s(r, c), b = g_.s(r, c + 1);
                if ((a < 0) == (b < 0))
                    continue;
                if (std::fabs(a) >= 2.9 && std::fabs(b) >= 2.9)
                    pi = true;
                else
                    zero = true;
            }
        // Adding a full turn to the negative values would only move the break from pi to zero, so
        // the values stay as read and a success code tells the caller.
        if (pi && zero)
            return QUILLET_S_BOTH_MERIDIANS;
        if (pi) {
            // The seeds lie far outside the possible angles, so the first value replaces both. A
            // value of -3.1 becomes about 3.183 and continues the row after 3.1.
            g_.secondMin = 1000000;
            g_.secondMax = -1000000;
            for (double& v : g_.second) {
                if (v < 0)
                    v += 2 * kQtPi;
                g_.secondMin = std::min(g_.secondMin, v);
                g_.secondMax = std::max(g_.secondMax, v);
            }
        }
        return S_OK;
    }

    // The held grid is checked before the name, so an empty object reports QUILLET_E_NO_GRID
    // whatever the name. add only writes temporaries; commit puts them in place, so a refused
    // second file of a pair keeps the first from appearing.
    HRESULT generate(BSTR bsFileName, const std::string& description, VARIANT_BOOL bOverwrite)
    {
        if (!g_.loaded)
            return QUILLET_E_NO_GRID;
        const std::u16string name = bsFileName ? std::u16string(bsFileName, SysStringLen(bsFileName)) : u"";
        if (name.size() > 8)
            return QUILLET_E_NAME_LENGTH;
        if (name.find(u'.') != std::u16string::npos)
            return QUILLET_E_NAME_DOT;
        const bool overwrite = (static_cast<std::uint16_t>(bOverwrite) & 0xFFFF) != 0;
        std::string dir = win::utf16ToUtf8(outputDirectory_);
        if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
            dir += '/';
        const std::string base = dir + win::utf16ToUtf8(name);
        QtFileSet files;
        HRESULT hr = S_OK;
        if (K == QtKind::kPair) {
            if (FAILED(hr = files.add(base + ".lat", qtEncodeGrid(g_, true, description), overwrite)) ||
                FAILED(hr = files.add(base + ".lon", qtEncodeGrid(g_, false, description), overwrite)))
                return hr;
        } else {
            const bool combined = K == QtKind::kCombined;
            // The lengths 32 and 29 leave out the closing zero, which is pushed separately. With
            // the leading word and two offsets the header takes 4 + 33 + 8 = 45 or 4 + 30 + 8 = 42
            // bytes.
            const std::string mark = combined ? std::string("Corvane Combined Projection Grid", 32)
                                              : std::string("Corvane Projection Shift Grid", 29);
            const std::int32_t headerSize = combined ? 45 : 42;
            const std::string a = qtEncodeGrid(g_, true, description), b = qtEncodeGrid(g_, false, description);
            std::string bytes;
            qtPut32(bytes, 1);
            bytes += mark;
            bytes.push_back('\0');
            qtPut32(bytes, headerSize);
            // Where the second grid starts: 45 + 258 = 303 for 3 by 4 nodes. The node limit keeps
            // one grid near 512 MiB, so the sum fits an int32.
            qtPut32(bytes, headerSize + static_cast<std::int32_t>(a.size()));
            bytes += a;
            bytes += b;
            if (FAILED(hr = files.add(base + (combined ? ".pjg" : ".sgf"), bytes, overwrite)))
                return hr;
        }
        return files.commit(overwrite);
    }

    // The limits come from corner nodes, not from the stored extremes. The minimum is sought in
    // the last column when columns run west, otherwise in the first, and the smaller of its two
    // end nodes is taken. For rows (-0.1, 0.1) and (3.1, -3.1) that gives -0.1, although the array
    // also holds -3.1.
    double minimumSecond() const
    {
        const int R = g_.rows - 1, C = g_.columns - 1;
        return g_.westAxis ? std::min(g_.s(0, C), g_.s(R, C)) : std::min(g_.s(0, 0), g_.s(R, 0));
    }
    double maximumSecond() const
    {
        const int R = g_.rows - 1, C = g_.columns - 1;
        return g_.westAxis ? std::max(g_.s(0, 0), g_.s(R, 0)) : std::max(g_.s(0, C), g_.s(R, C));
    }
    double minimumFirst() const
    {
        const int R = g_.rows - 1, C = g_.columns - 1;
        return g_.southAxis ? std::min(g_.f(R, 0), g_.f(R, C)) : std::min(g_.f(0, 0), g_.f(0, C));
    }
    double maximumFirst() const
    {
        const int R = g_.rows - 1, C = g_.columns - 1;
        return g_.southAxis ? std::max(g_.f(0, 0), g_.f(0, C)) : std::max(g_.f(R, 0), g_.f(R, C));
    }
    // The getter comes in as a member pointer so that both checks are written once. They must
    // precede the call, since the corner lookups would otherwise index empty vectors.
    HRESULT setting(double* v, double (QtGridObject::*get)() const) const
    {
        if (!v)
            return E_POINTER;
        if (!g_.loaded)
            return QUILLET_E_NO_GRID;
        *v = (this->*get)();
        return S_OK;
    }
    HRESULT flag(VARIANT_BOOL* v, bool value) const
    {
        if (!v)
            return E_POINTER;
        if (!g_.loaded)
            return QUILLET_E_NO_GRID;
        *v = value ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    GridData g_;
    std::u16string outputDirectory_;
    bool hasOutputDirectory_ = true;
};

// The single instance runs the registration during static initialisation, so no caller has to ask
// for it. The CLSID constants are constexpr and therefore ready by then.
struct QtAutoRegistration {
    QtAutoRegistration() { RegisterQuilletClasses(); }
} qtAutoRegistration;

}  // namespace

void RegisterQuilletClasses()
{
    ComClassTable::Register<QtGridObject<QtKind::kPair>>(CLSID_GridFile, "Corvane.Quillet.GridFile", "GridFile Class");
    ComClassTable::Register<QtGridObject<QtKind::kShift>>(CLSID_ShiftGridFile, "Corvane.Quillet.ShiftGridFile",
                                                          "ShiftGridFile Class");
    ComClassTable::Register<QtGridObject<QtKind::kCombined>>(CLSID_CombinedProjectionGridFile,
                                                             "Corvane.Quillet.CombinedProjectionGridFile",
                                                             "CombinedProjectionGridFile Class");
}

}  // namespace quillet
