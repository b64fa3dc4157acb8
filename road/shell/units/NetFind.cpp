/*
 * Searches folders for files by DOS mask, copies a found file, and supplies work buffers and
 * numeric functions. The state of a search lives in its NetSearchRec: NetFindFirst resets it and
 * lists one folder, and NetFindNext uses up that listing before MoveOn opens the next search
 * folder. The folder list itself is global and is read as the search advances, so changing it
 * between calls affects a running search. NetCopyFile locates its source through the same search.
 * Angles are in radians, with bearings counted from north towards east.
 */
#include "road/shell/units/NetFind.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One entry more than the count, so that folder numbers 1 to 10 serve directly as indexes; entry 0
// is not used.
std::string searchFolders[SearchFolderCount + 1];

constexpr long double Pi = 3.141592653589793238462643383279502884L;

// Folds ASCII letters only, independent of the locale; other bytes have to match exactly.
char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares the rest of the mask with the rest of the name. A "*" tries every possible remainder,
// including the empty one: for "A*C" and "abc" it first tries "bc", which fails, then "c", which
// matches. A "?" needs exactly one character.
bool MatchFrom(const std::string& m, size_t i, const std::string& n, size_t j)
{
    while (i < m.size()) {
        const char c = m[i];
        if (c == '*') {
            for (size_t k = j; k <= n.size(); ++k)
                if (MatchFrom(m, i + 1, n, k))
                    return true;
            return false;
        }
        if (j >= n.size())
            return false;
        if (c != '?' && Fold(c) != Fold(n[j]))
            return false;
        ++i;
        ++j;
    }
    return j == n.size();
}

// Replaces character by character, so the length stays the same and a position found in the result
// also fits the original.
std::string FolderPath(const std::string& folder)
{
    std::string f = folder;
    for (char& c : f)
        if (c == '\\')
            c = '/';
    return f;
}

// Lists the matching regular files of a folder, in name order.
bool ListFolder(NetSearchRec& s, const std::string& folder)
{
    s.Listing.clear();
    s.Next = 0;
    std::error_code ec;
    const fs::path dir = folder.empty() ? fs::path(".") : fs::path(FolderPath(folder));
    // The error code forms keep an unreadable folder from throwing; the listing then holds what
    // was read up to that point.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Has its own error code, so that one entry that cannot be examined is skipped without
        // ending the loop.
        std::error_code fe;
        if (!it->is_regular_file(fe))
            continue;
        const std::string name = it->path().filename().string();
        if (DosMaskMatches(s.Mask, name))
            s.Listing.push_back(name);
    }
    // Directory order is unspecified; sorting makes the sequence of results repeatable.
    std::sort(s.Listing.begin(), s.Listing.end());
    return !s.Listing.empty();
}

// Checks and records in one step: a new name is entered at once, so an earlier folder hides a file
// of the same name in a later one. This comparison is case-sensitive, unlike the mask.
bool Seen(NetSearchRec& s, const std::string& name)
{
    if (static_cast<int>(s.Names.size()) >= ScannedFilesMax)
        return false;
    if (std::find(s.Names.begin(), s.Names.end(), name) != s.Names.end())
        return true;
    s.Names.push_back(name);
    // One more than the number of names held, in line with the default of 1 for an empty list.
    s.NameCount = static_cast<int>(s.Names.size()) + 1;
    return false;
}

// The next unseen name of the current folder.
int NextInFolder(NetSearchRec& s)
{
    while (s.Next < s.Listing.size()) {
        const std::string& name = s.Listing[s.Next++];
        if (!Seen(s, name)) {
            s.Name = name;
            return 0;
        }
    }
    return NetNoMoreFiles;
}

// Opens search folders until one yields an unseen name. FolderIndex is raised before use, so 0
// stands for "before the first folder". A folder without matches, or with only names already seen,
// is passed over.
int MoveOn(NetSearchRec& s)
{
    for (;;) {
        if (s.FolderIndex >= SearchFolderCount || static_cast<int>(s.Names.size()) >= ScannedFilesMax)
            return NetFileNotFound;
        ++s.FolderIndex;
        const std::string& folder = searchFolders[s.FolderIndex];
        // An empty entry ends the search even when later entries are filled.
        if (folder.empty())
            return NetFileNotFound;
        s.Folder = folder;
        if (!ListFolder(s, folder))
            continue;
        if (NextInFolder(s) == 0)
            return 0;
    }
}

}  // namespace

void SetSearchFolder(int number, const std::string& folder)
{
    if (number >= 1 && number <= SearchFolderCount)
        searchFolders[number] = folder;
}

std::string GetSearchFolder(int number)
{
    return number >= 1 && number <= SearchFolderCount ? searchFolders[number] : std::string();
}

void ClearSearchFolders()
{
    for (std::string& f : searchFolders)
        f.clear();
}

bool DosMaskMatches(const std::string& mask, const std::string& name)
{
    // "NAME*." asks for names without an extension.
    if (!mask.empty() && mask.back() == '.') {
        // "READ*." finds "README" but not "README.TXT": a name with a dot is refused, then the
        // mask is compared without its final dot.
        if (name.find('.') != std::string::npos)
            return false;
        return MatchFrom(mask.substr(0, mask.size() - 1), 0, name, 0);
    }
    // Handled apart because the plain comparison would demand a dot, and "MAKEFILE" has to match
    // too.
    if (mask == "*.*")
        return true;
    return MatchFrom(mask, 0, name, 0);
}

int NetFindFirst(const std::string& path, int attributes, NetSearchRec& search)
{
    search = NetSearchRec();
    // Only stored: the listing takes regular files whatever the attributes say.
    search.Attributes = attributes;
    const std::string p = FolderPath(path);
    const size_t slash = p.rfind('/');
    int code;
    if (slash != std::string::npos) {
        // Set to the last folder so that a later NetFindNext finds nothing more to open and stays
        // within this one folder.
        search.FolderIndex = SearchFolderCount;
        search.Folder = path.substr(0, slash + 1);
        search.Mask = p.substr(slash + 1);
        code = ListFolder(search, search.Folder) ? NextInFolder(search) : NetFileNotFound;
    } else {
        search.Mask = p;
        code = MoveOn(search);
    }
    if (code != 0)
        search.Folder.clear();
    return code;
}

int NetFindNext(NetSearchRec& search)
{
    if (NextInFolder(search) == 0)
        return 0;
    // The end of a search therefore reaches the caller as NetFileNotFound, since this code
    // replaces NetNoMoreFiles.
    const int code = MoveOn(search);
    if (code != 0)
        search.Folder.clear();
    return code;
}

// Drops the listing but keeps Name and Folder; NetCopyFile reads both after closing.
void NetFindClose(NetSearchRec& search)
{
    search.Listing.clear();
    search.Next = 0;
}

bool NetCopyFile(const std::string& source, const std::string& target, bool append)
{
    NetSearchRec s;
    const int code = NetFindFirst(source, 0, s);
    NetFindClose(s);
    if (code != 0)
        return false;
    const fs::path from = fs::path(FolderPath(s.Folder.empty() ? "./" : s.Folder)) / s.Name;
    const fs::path to = FolderPath(target);
    std::error_code ec;
    // An error here is not checked; if the folder is missing, writing the temporary file fails and
    // reports it.
    if (to.has_parent_path())
        fs::create_directories(to.parent_path(), ec);
    // The whole source is read first, so that a failed read never reaches the target.
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    std::string data;
    char block[16384];
    // The last block is usually short, which makes read fail although bytes arrived; gcount keeps
    // them from being lost.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        data.append(block, static_cast<size_t>(in.gcount()));
    if (in.bad())
        return false;
    std::string old;
    // Appending also rewrites the whole file: the old contents go into the temporary file ahead of
    // the new.
    if (append && fs::exists(to, ec)) {
        std::ifstream o(to, std::ios::binary);
        if (!o)
            return false;
        old.assign(std::istreambuf_iterator<char>(o), std::istreambuf_iterator<char>());
        if (o.bad())
            return false;
    }
    // Placed beside the target because a rename works only within one file system; the process id
    // keeps two processes from sharing the name.
    const fs::path temp = to.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(old.data(), static_cast<std::streamsize>(old.size()));
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.close();
        // Tested after close, because buffered data may only then reach the disk and a full disk
        // would show up no earlier.
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, to, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool NetCopyFoundFile(const std::string& source, const std::string& target) { return NetCopyFile(source, target, false); }

TWorkBuffer GetBuffer(void* stackBuffer, size_t stackSize, size_t wanted)
{
    TWorkBuffer b;
    // May be less than wanted, so callers must work with the size in the result.
    b.size = std::min(wanted, WorkBufferMax);
    if (stackBuffer && stackSize >= b.size) {
        b.data = stackBuffer;
        b.onStack = true;
    } else {
        // Asks for at least one byte, while size still says 0 for an empty request.
        b.data = ::operator new(b.size == 0 ? 1 : b.size);
    }
    return b;
}

void FreeBuffer(TWorkBuffer& buffer)
{
    if (buffer.data && !buffer.onStack)
        ::operator delete(buffer.data);
    // Emptying the record makes a second call harmless. Copies of a record share the heap block,
    // so only one of them may be freed.
    buffer = TWorkBuffer();
}

int MinOfInts(int a, int b) { return a < b ? a : b; }
int MaxOfInts(int a, int b) { return a > b ? a : b; }
// With a NaN on either side the comparison is false and b is returned; MaxOfReals does the same.
double MinOfReals(double a, double b) { return a < b ? a : b; }
double MaxOfReals(double a, double b) { return a > b ? a : b; }
void SortPair(double& a, double& b)
{
    if (a > b)
        std::swap(a, b);
}
void SwapDouble(double& a, double& b) { std::swap(a, b); }

int SignWithTolerance(long double x)
{
    // Values this close to zero have no sign. A NaN fails both comparisons and gives 1.
    if (std::fabs(x) <= 5.4e-20L)
        return 0;
    return x < 0 ? -1 : 1;
}

void NormaliseAngle2Pi(long double& angle)
{
    if (!std::isfinite(angle))
        return;
    // fmod keeps the sign of the angle, so a negative result needs one more turn: -Pi/2 becomes
    // 3Pi/2. For a tiny negative angle that sum can round up to 2Pi itself; the last step brings
    // it back to 0, keeping the result below 2Pi.
    angle = std::fmod(angle, 2 * Pi);
    if (angle < 0)
        angle += 2 * Pi;
    if (angle >= 2 * Pi)
        angle -= 2 * Pi;
}

void NormaliseAngle2Pi(double& angle)
{
    if (!std::isfinite(angle))
        return;
    angle = std::fmod(angle, 2 * static_cast<double>(Pi));
    if (angle < 0)
        angle += 2 * static_cast<double>(Pi);
    if (angle >= 2 * static_cast<double>(Pi))
        angle -= 2 * static_cast<double>(Pi);
}

long double BearingFromDifferences(long double dEast, long double dNorth)
{
    const long double e = std::fabs(dEast), n = std::fabs(dNorth);
    // Two zero differences have no direction; 0 is returned before 0/0 could arise.
    if (e == 0 && n == 0)
        return 0;
    // Divides the smaller by the larger, so the quotient never exceeds 1. The result is the angle
    // from the north-south axis, which the signs then place: east 1, north -1 gives Pi/4 and so Pi
    // - Pi/4 = 3Pi/4.
    long double t = e <= n ? std::atan(e / n) : Pi / 2 - std::atan(n / e);
    if (dEast >= 0 && dNorth >= 0)
        return t;
    if (dEast >= 0)
        return Pi - t;
    if (dNorth < 0)
        return t + Pi;
    return 2 * Pi - t;
}

long double ArcCosSafe(long double x)
{
    // Outside -1 to 1 the answer is 0 on both sides, not a NaN.
    if (std::fabs(x) > 1)
        return 0;
    // The angle whose cosine is x: the bearing of (sin, cos) = (sqrt(1 - x^2), x).
    return BearingFromDifferences(std::sqrt(1 - x * x), x);
}

long double ArcSinTol(long double x)
{
    if (std::fabs(x) < 5.4e-20L)
        return 0;
    // Near 1 and -1 the formula below would divide by almost zero. Beyond them by more than the
    // tolerance, the square root makes the result NaN.
    if (std::fabs(std::fabs(x) - 1) < 5.4e-20L)
        return x < 0 ? -Pi / 2 : Pi / 2;
    return std::atan(x / std::sqrt(1 - x * x));
}

long double ArcCosTol(long double x) { return std::fabs(x) < 5.4e-20L ? Pi / 2 : Pi / 2 - ArcSinTol(x); }

long double SafeTan(long double x)
{
    const long double c = std::cos(x);
    // A large finite number stands in for the infinite tangent.
    return c == 0 ? 1e300L : std::sin(x) / c;
}

long double SinExt(long double x) { return std::sin(x); }
long double CosExt(long double x) { return std::cos(x); }
// Works through the logarithm, so the base has to be positive; a negative one gives NaN even for a
// whole exponent.
long double Power(long double base, long double exponent) { return std::exp2(exponent * std::log2(base)); }
