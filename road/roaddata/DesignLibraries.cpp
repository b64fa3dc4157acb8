/*
 * Loads the numbered material, quantity, design surface and design point libraries into memory and
 * answers lookups from there. Each is a file of fixed-size records that starts with a header
 * record; DlOpen finds or makes the file, and the loaders check it before keeping its records in a
 * static. The reading methods load on demand, so callers need no separate opening step. Reads that
 * hand out a record share one cursor per library, so a find in the middle of a First/Next walk
 * moves that walk. Design points alone can be edited, and SaveDesPnts must be called to put the
 * edits on disk.
 */
#include "road/roaddata/DesignLibraries.h"

#include "platform/mfc/ResourceStrings.h"

#include "road/display/StyleTables.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// One library in memory: its records 1..count (index 0 the header), -1 when not loaded.
struct TDlLibrary {
    // The header stays at index 0 so that record numbers, which start at 1, index the vector
    // directly.
    std::vector<std::vector<std::uint8_t>> records;
    // An empty library has count 0 and still counts as loaded, so it is not read again; a failed
    // load leaves -1 and the next call tries once more.
    int count = -1;
    // Number of the record handed out last. It is 0 after loading, so a Next call without a First
    // gives record 1.
    int current = 0;
    // Set by edits of design points and cleared by loading or a complete save.
    bool changed = false;
};

// Made on first use and handed out by reference, so every caller works on the same library; the
// three methods below do the same.
TDlLibrary& DlMaterials()
{
    static TDlLibrary l;
    return l;
}
TDlLibrary& DlQuantities()
{
    static TDlLibrary l;
    return l;
}
TDlLibrary& DlSurfaces()
{
    static TDlLibrary l;
    return l;
}
TDlLibrary& DlPoints()
{
    static TDlLibrary l;
    return l;
}

// Without the seam the answer is false, and the ordinary libraries are used.
bool DlSkin() { return RoadDataSeams().SkinMode && RoadDataSeams().SkinMode(); }

// Makes the key that names are compared by: file code page, upper case, at most 20 bytes. The
// conversion comes before the cut because the limit counts bytes of the file's encoding, not of
// UTF-8. Both overloads must stay alike, or a stored name would no longer match the name searched
// for.
std::string DlKey(const std::uint8_t* r) { return UpperStr(win::Utf8ToAnsiFile(LibraryRecordName(r))).substr(0, 20); }
std::string DlKey(const std::string& name) { return UpperStr(win::Utf8ToAnsiFile(name)).substr(0, 20); }

// Copies the bytes because a field may lie at an odd offset, where reading through a 16-bit
// pointer would not be allowed.
std::int16_t DlInt16(const std::uint8_t* r, int at)
{
    std::int16_t v;
    std::memcpy(&v, r + at, 2);
    return v;
}
void DlSetInt16(std::uint8_t* r, int at, std::int16_t v) { std::memcpy(r + at, &v, 2); }

// The whole file; false with missing set when there is none.
bool DlReadFile(const std::string& path, std::string& bytes, bool& missing)
{
    missing = false;
    std::error_code ec;
    // An empty path counts as missing, which is how FindLibraryFile reports that it found nothing.
    if (path.empty() || !std::filesystem::exists(path, ec)) {
        missing = true;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // Here missing stays false: the file exists but cannot be opened, and the caller must report
    // that instead of making a new one.
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The header fills a whole record, zero apart from the two numbers at offsets 0 and 2, so record n
// starts at n times the size. The new file takes its place only with the Commit at the end.
bool DlWriteHeaderOnly(const std::string& path, int size, std::int16_t first, std::int16_t second)
{
    std::vector<std::uint8_t> header(static_cast<size_t>(size), 0);
    DlSetInt16(header.data(), 0, first);
    DlSetInt16(header.data(), 2, second);
    TRecordFile f(size);
    return f.Rewrite(path) && f.Write(header.data()) && f.Commit();
}

// Opens a library for reading: the file of the search folders, else a new one with only its
// header in the library folder (when create allows it). The path read is given back.
bool DlOpen(const std::string& name, int size, std::int16_t first, std::int16_t second,
            const std::function<bool(const std::string&)>& mayCreate, std::string& bytes, std::string& path)
{
    path = FindLibraryFile(name);
    bool missing = false;
    if (DlReadFile(path, bytes, missing)) return true;
    // Only a missing file lets the search go on. One that exists but cannot be read ends it with
    // an error, so that no other library or new empty file quietly stands in for it.
    if (!missing) {
        RoadError(1, path);
        return false;
    }
    // Not in the search folders: the file made or saved for the project, else the library
    // folder's own; a new one with only its header is made where saved libraries go (a file there
    // is never written over by an empty one).
    path = LibraryWritePath(name);
    if (DlReadFile(path, bytes, missing)) return true;
    if (!missing) {
        RoadError(1, path);
        return false;
    }
    path = LibraryFilePath(name);
    if (DlReadFile(path, bytes, missing)) return true;
    if (!missing) {
        RoadError(1, path);
        return false;
    }
    path = LibraryWritePath(name);
    // An empty mayCreate means the file may be made without asking. A refusal returns false with
    // no error message, since nothing has failed.
    if (mayCreate && !mayCreate(path)) return false;
    if (!DlWriteHeaderOnly(path, size, first, second)) {
        RoadError(1, path);
        return false;
    }
    // The new file is read back, so the caller gets its bytes just as it would from an existing
    // library.
    if (!DlReadFile(path, bytes, missing)) {
        RoadError(1, path);
        return false;
    }
    return true;
}

// Symbol numbers depend on the symbol table in use, so the number stored in the record is replaced
// by the one the table gives for the stored symbol name. Only the copy in memory changes.
void DlCorrectSymbol(std::vector<std::uint8_t>& r, int numberAt, int nameAt, bool point)
{
    const auto& find = point ? RoadDataSeams().FindPointSymbol : RoadDataSeams().FindSymbol;
    if (!find) return;
    // The name is a length byte followed by text; a length above 15 is cut to 15, so a byte of 40
    // reads 15 characters.
    const int n = r[static_cast<size_t>(nameAt)] < 15 ? r[static_cast<size_t>(nameAt)] : 15;
    const std::string symbol = win::AnsiFileToUtf8(
        std::string(reinterpret_cast<const char*>(r.data() + nameAt + 1), static_cast<size_t>(n)));
    const int number = find(UpperStr(TrimSpaces(symbol)));
    if (number != DlInt16(r.data(), numberAt)) DlSetInt16(r.data(), numberAt, static_cast<std::int16_t>(number));
}

// Copies record n out and makes it the current one. A number outside 1..count gives false and
// leaves both the output and the cursor alone; 0, the finds' answer for no match, is refused this
// way too. Records must hold at least N bytes.
template <std::size_t N> bool DlTake(TDlLibrary& l, int n, std::array<std::uint8_t, N>& out)
{
    if (n < 1 || n > l.count) return false;
    std::memcpy(out.data(), l.records[static_cast<size_t>(n)].data(), N);
    l.current = n;
    return true;
}

// The sorted finds: from the first record, stopping at an equal name or at one that sorts after.
int DlFindSorted(const TDlLibrary& l, const std::string& key, bool earlyStop)
{
    // An empty name matches nothing, not even a record whose own name is blank.
    if (key.empty()) return 0;
    for (int i = 1; i <= l.count; ++i) {
        const std::string k = DlKey(l.records[static_cast<size_t>(i)].data());
        if (k == key) return i;
        // Valid only for a list in ascending key order: looking for B among A, C, D stops at C.
        // Callers that pass false search the whole list and do not depend on its order.
        if (earlyStop && k > key) return 0;
    }
    return 0;
}

}  // namespace

std::string LibraryRecordName(const std::uint8_t* record)
{
    // The length byte is limited to the 20 bytes of the name field, so a larger value cannot run
    // into the fields behind it.
    const int n = record[0] < 20 ? record[0] : 20;
    return win::AnsiFileToUtf8(std::string(reinterpret_cast<const char*>(record + 1), static_cast<size_t>(n)));
}

void SetLibraryRecordName(std::uint8_t* record, const std::string& name)
{
    const std::string b = win::Utf8ToAnsiFile(name).substr(0, 20);
    // Clears the length byte and all 20 name bytes first, so nothing of a longer earlier name
    // remains behind a shorter one.
    std::memset(record, 0, 21);
    record[0] = static_cast<std::uint8_t>(b.size());
    std::memcpy(record + 1, b.data(), b.size());
}

// The value is copied out bytewise, so the offset need not be a multiple of 8.
double LibraryDouble(const std::uint8_t* record, int offset)
{
    double v;
    std::memcpy(&v, record + offset, 8);
    return v;
}

std::string LibraryFileStem(const std::string& prefix, int number)
{
    char digits[8];
    // Brings any number into 0..99, negative ones included: 7 gives 07, 107 also gives 07, and -1
    // gives 99 because -1 + 100 is taken modulo 100 again.
    std::snprintf(digits, sizeof digits, "%02d", ((number % 100) + 100) % 100);
    return prefix + digits + ".DAT";
}

// Gives folder and name joined by exactly one added separator where the folder lacks it, or an
// empty string when the search finds nothing. The search is closed in both cases.
std::string FindLibraryFile(const std::string& name)
{
    NetSearchRec search;
    const int rc = NetFindFirst(name, 0, search);
    std::string path;
    if (rc == 0) {
        path = search.Folder;
        if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
        path += search.Name;
    }
    NetFindClose(search);
    return path;
}

std::string LibraryFilePath(const std::string& name)
{
    // A name that already carries a folder is a complete path and is used unchanged.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return name;
    std::string folder = ReadMachineSetting("LibraryDir", "");
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // Without a library folder setting the program's own library files are used.
    if (folder.empty()) folder = tResourceModules::Folder() + "/vesqor/";
    if (folder.back() != '/') folder += '/';
    return folder + name;
}

std::string LibraryWritePath(const std::string& name)
{
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return name;
    // A library folder the user set takes the libraries made or saved; otherwise they go to the
    // project's data folder, never among the program's own files.
    if (!ReadMachineSetting("LibraryDir", "").empty()) return LibraryFilePath(name);
    // The name is appended to the project folder as it is, so that folder must come with its
    // closing separator. Without a project the first environment variable that is set and not
    // empty decides, and a folder relative to the working directory is the last resort.
    std::string folder = RoadProjectFolder();
    if (folder.empty()) {
        const char* home = std::getenv("CORVANE_HOME");
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        const char* user = std::getenv("HOME");
        folder = home && *home ? std::string(home)
                 : xdg && *xdg ? std::string(xdg) + "/corvane"
                 : user && *user ? std::string(user) + "/.config/corvane"
                                 : std::string(".corvane");
        folder += "/vesqor/";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    return folder + name;
}

// --- materials --------------------------------------------------------------------------------------

bool OpenMatLibFile(bool create, std::string& file)
{
    const std::string name = LibraryFileStem("MATLIB", GetMaterialLibraryNumber());
    if (create) {
        file = LibraryWritePath(name);
        if (!DlWriteHeaderOnly(file, MaterialRecordSize, 3, 0)) {
            RoadError(1, file);
            return false;
        }
        return true;
    }
    std::string bytes;
    return DlOpen(name, MaterialRecordSize, 3, 0,
                  [](const std::string& path) {
                      const std::string text = LoadLangString(MaterialMissingText) + " " + path;
                      // Only the answer 1 allows the new file; when no question can be asked, it
                      // is made straight away.
                      return !RoadDataSeams().AskYesNoCancel || RoadDataSeams().AskYesNoCancel(text) == 1;
                  },
                  bytes, file);
}

bool LoadMaterials()
{
    TDlLibrary& l = DlMaterials();
    if (l.count >= 0) return true;
    const std::string text = LoadLangString(MaterialLibraryText);
    std::string bytes, path;
    // This call settles which file to use and hands back its path; the contents are read from that
    // path below.
    if (!OpenMatLibFile(false, path))
        return false;
    bool missing = false;
    if (!DlReadFile(path, bytes, missing)) {
        RoadError(1, path);
        return false;
    }
    // The header must be there in full before its fields are read.
    if (bytes.size() < static_cast<size_t>(MaterialRecordSize)) {
        RoadError(1, text);
        return false;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The first number of the header identifies the kind of library and must match the one written
    // for a new file.
    if (DlInt16(data, 0) != 3) {
        RoadError(3, text);
        return false;
    }
    if (bytes.size() % MaterialRecordSize != 0) {
        // A part record at the end of the file.
        RoadError(1, text);
        return false;
    }
    l.records.clear();
    const size_t n = bytes.size() / MaterialRecordSize;
    for (size_t i = 0; i < n; ++i) {
        std::vector<std::uint8_t> r(data + i * MaterialRecordSize, data + (i + 1) * MaterialRecordSize);
        if (i > 0) DlCorrectSymbol(r, LibraryField::MaterialSymbol, LibraryField::MaterialSymbolName, false);
        l.records.push_back(std::move(r));
    }
    // The count comes from the file's size, not from the header: a file of four records is the
    // header and three materials.
    l.count = static_cast<int>(n) - 1;
    l.current = 0;
    return true;
}

// The names come in file order. A library that cannot be loaded gives an empty list, the same as
// one without materials.
std::vector<std::string> MaterialNames()
{
    std::vector<std::string> names;
    if (!LoadMaterials()) return names;
    for (int i = 1; i <= DlMaterials().count; ++i)
        names.push_back(LibraryRecordName(DlMaterials().records[static_cast<size_t>(i)].data()));
    return names;
}

bool MaterialLibraryPresent()
{
    if (DlMaterials().count >= 0) return true;
    std::string bytes, path;
    // The refusal to create makes this a plain check: no question is put and no file is made. The
    // records are not kept, so a later load reads the file again.
    return DlOpen(LibraryFileStem("MATLIB", GetMaterialLibraryNumber()), MaterialRecordSize, 3, 0,
                  [](const std::string&) { return false; }, bytes, path);
}

int MaterialCount() { return LoadMaterials() ? DlMaterials().count : 0; }

bool FindMaterial(const std::string& name, TMaterialRecord& out)
{
    if (!LoadMaterials()) return false;
    // Searches the whole list, so materials need not be sorted by name.
    return DlTake(DlMaterials(), DlFindSorted(DlMaterials(), DlKey(name), false), out);
}

bool FirstMaterial(TMaterialRecord& out) { return LoadMaterials() && DlTake(DlMaterials(), 1, out); }

bool NextMaterial(TMaterialRecord& out)
{
    // At the last record this returns false and the cursor stays there, so further calls keep
    // returning false.
    if (!LoadMaterials() || DlMaterials().current >= DlMaterials().count) return false;
    return DlTake(DlMaterials(), DlMaterials().current + 1, out);
}

// Back to the not loaded state. The load check does not look at the library number, so a changed
// number takes effect only after this call.
void FreeMaterials() { DlMaterials() = TDlLibrary{}; }

// --- quantities -------------------------------------------------------------------------------------

bool LoadQuantities()
{
    TDlLibrary& l = DlQuantities();
    if (l.count >= 0) return true;
    const std::string text = LoadLangString(QuantityFileText);
    std::string bytes, path;
    // The empty function lets a missing quantity file be made without a question.
    if (!DlOpen(LibraryFileStem("DEQUAN", GetDesignLibraryNumber()), QuantityRecordSize, 2, 0, {}, bytes, path))
        return false;
    if (bytes.size() < static_cast<size_t>(QuantityRecordSize)) {
        RoadError(1, text);
        return false;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (DlInt16(data, 0) != 2) {
        RoadError(3, text);
        return false;
    }
    const int count = DlInt16(data, 2);
    // Unlike materials, the count is taken from the header. A count of 3 needs four records' worth
    // of bytes, header included; extra bytes at the end are ignored. The sign is tested first
    // because a negative count would turn into a huge size.
    if (count < 0 || bytes.size() < static_cast<size_t>(count + 1) * QuantityRecordSize) {
        RoadError(1, text);
        return false;
    }
    l.records.clear();
    for (int i = 0; i <= count; ++i) {
        std::vector<std::uint8_t> r(data + static_cast<size_t>(i) * QuantityRecordSize,
                                    data + static_cast<size_t>(i + 1) * QuantityRecordSize);
        if (i > 0) {
            // The unit becomes the current unit of the quantity's kind.
            std::uint8_t& unit = r[LibraryField::QuantityUnit];
            // Replaces the unit stored in the file, in memory only. Kinds other than these three
            // keep their stored unit.
            switch (r[LibraryField::QuantityKind]) {
            case 0: unit = static_cast<std::uint8_t>(GetDistanceUnits()); break;
            case 1: unit = static_cast<std::uint8_t>(GetAreaUnits()); break;
            case 2: unit = static_cast<std::uint8_t>(GetVolumeUnits()); break;
            default: break;
            }
        }
        l.records.push_back(std::move(r));
    }
    l.count = count;
    l.current = 0;
    return true;
}

bool FirstQuantity(TQuantityRecord& out) { return LoadQuantities() && DlTake(DlQuantities(), 1, out); }
bool NextQuantity(TQuantityRecord& out)
{
    if (!LoadQuantities() || DlQuantities().current >= DlQuantities().count) return false;
    return DlTake(DlQuantities(), DlQuantities().current + 1, out);
}
bool ReadQuantity(int n, TQuantityRecord& out) { return LoadQuantities() && DlTake(DlQuantities(), n, out); }
// Gives the record number without moving the cursor. The number is 0 when the name is not found
// and is left untouched when the library cannot be loaded.
bool FindQuantity(const std::string& name, int& number)
{
    if (!LoadQuantities()) return false;
    number = DlFindSorted(DlQuantities(), DlKey(name), false);
    return number != 0;
}
int QuantityCount() { return LoadQuantities() ? DlQuantities().count : 0; }
void FreeQuantities() { DlQuantities() = TDlLibrary{}; }

// --- design surfaces and points -----------------------------------------------------------------------

namespace {

// Common loader for surfaces and points. The kind is both the number expected in the header and
// the one written to a new file, and point chooses which symbol table corrects the records.
bool DlLoadSorted(TDlLibrary& l, const std::string& prefix, int size, std::int16_t kind, unsigned text, bool point)
{
    if (l.count >= 0) return true;
    const std::string description = LoadLangString(text);
    std::string bytes, path;
    if (!DlOpen(LibraryFileStem(prefix, GetDesignLibraryNumber()), size, kind, 0, {}, bytes, path)) return false;
    if (bytes.size() < static_cast<size_t>(size)) {
        RoadError(1, description);
        return false;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (DlInt16(data, 0) != kind) {
        RoadError(3, description);
        return false;
    }
    const int count = DlInt16(data, 2);
    if (count < 0 || bytes.size() < static_cast<size_t>(count + 1) * static_cast<size_t>(size)) {
        RoadError(1, description);
        return false;
    }
    l.records.clear();
    for (int i = 0; i <= count; ++i) {
        std::vector<std::uint8_t> r(data + static_cast<size_t>(i) * size, data + static_cast<size_t>(i + 1) * size);
        if (i > 0) DlCorrectSymbol(r, LibraryField::Symbol, LibraryField::SymbolName, point);
        l.records.push_back(std::move(r));
    }
    l.count = count;
    l.current = 0;
    // Corrected symbol numbers do not count as an edit, so loading alone never causes a save.
    l.changed = false;
    return true;
}

}  // namespace

bool EnsureDesSurfLoaded()
{
    return DlLoadSorted(DlSurfaces(), "DESURF", DesignSurfaceRecordSize, 2, DesignSurfaceLibraryText, false);
}

bool FindDesignSurface(const std::string& name, TDesignSurfaceRecord& out)
{
    if (!EnsureDesSurfLoaded()) return false;
    // In skin mode every name that is not empty stands for the one surface SUBGRADE; an empty name
    // is still not found.
    const std::string key = DlSkin() && !name.empty() ? std::string("SUBGRADE") : DlKey(name);
    return DlTake(DlSurfaces(), DlFindSorted(DlSurfaces(), key, true), out);
}

bool FindDesignSurfaceIndex(const std::string& name, int& index)
{
    if (!EnsureDesSurfLoaded()) return false;
    const std::string key = DlSkin() && !name.empty() ? std::string("SUBGRADE") : DlKey(name);
    // The full search finds a name even where the list is out of order, and the walk's cursor is
    // not moved.
    index = DlFindSorted(DlSurfaces(), key, false);
    return index != 0;
}

bool FirstDesignSurface(TDesignSurfaceRecord& out) { return EnsureDesSurfLoaded() && DlTake(DlSurfaces(), 1, out); }
bool NextDesignSurface(TDesignSurfaceRecord& out)
{
    if (!EnsureDesSurfLoaded() || DlSurfaces().current >= DlSurfaces().count) return false;
    return DlTake(DlSurfaces(), DlSurfaces().current + 1, out);
}
bool GetDesignSurface(int index, TDesignSurfaceRecord& out) { return EnsureDesSurfLoaded() && DlTake(DlSurfaces(), index, out); }
int DesignSurfaceCount() { return EnsureDesSurfLoaded() ? DlSurfaces().count : 0; }

// Lays the surface's own fields over the default line style, then finds or adds a style with
// exactly those attributes. The current line attributes are changed on the way. With no style
// table, an unknown surface or a failed add, the default style is returned.
int DesignSurfaceLineStyle(const std::string& name)
{
    TDesignSurfaceRecord r;
    if (LineStyleTable().Handle == 0 || !FindDesignSurface(name, r)) return GetDefaultLineStyle();
    TLineStyleRec style;
    GetLineStyle(GetDefaultLineStyle(), style);
    TLineStyleRecord b = StyleBytes(style);
    // The style fields by their places in the line style record.
    b[0] = 1;
    b[1] = 0;
    b[2] = r[LibraryField::StyleByte];
    // Bytes 19 to 27 and 28 to 36 are two groups of the same shape, 4 + 4 + 1 bytes each, and must
    // be filled without gaps.
    std::memcpy(&b[19], &r[LibraryField::StyleField42], 4);
    std::memcpy(&b[23], &r[LibraryField::StyleField46], 4);
    b[27] = r[LibraryField::StyleByte50];
    std::memcpy(&b[28], &r[LibraryField::StyleField51], 4);
    std::memcpy(&b[32], &r[LibraryField::StyleField55], 4);
    b[36] = r[LibraryField::StyleByte59];
    SetCurrentLineAttributes(b);
    return FindOrAddLineStyle() ? GetCurrentLineStyle() : GetDefaultLineStyle();
}

void ReleaseDesSurf() { DlSurfaces() = TDlLibrary{}; }

bool EnsureDesPntsLoaded()
{
    // Tested before the load, so in skin mode the point lookups fail even when the library is
    // already in memory.
    if (DlSkin()) return false;
    return DlLoadSorted(DlPoints(), "DEPNTS", DesignPointRecordSize, 3, DesignPointLibraryText, true);
}

bool FindDesignPoint(const std::string& name, TDesignPointRecord& out)
{
    return EnsureDesPntsLoaded() && DlTake(DlPoints(), DlFindSorted(DlPoints(), DlKey(name), true), out);
}
bool FindDesignPointIndex(const std::string& name, int& index)
{
    if (!EnsureDesPntsLoaded()) return false;
    index = DlFindSorted(DlPoints(), DlKey(name), true);
    return index != 0;
}
bool FirstDesignPoint(TDesignPointRecord& out) { return EnsureDesPntsLoaded() && DlTake(DlPoints(), 1, out); }
bool NextDesignPoint(TDesignPointRecord& out)
{
    if (!EnsureDesPntsLoaded() || DlPoints().current >= DlPoints().count) return false;
    return DlTake(DlPoints(), DlPoints().current + 1, out);
}
bool GetDesignPoint(int index, TDesignPointRecord& out) { return EnsureDesPntsLoaded() && DlTake(DlPoints(), index, out); }
int DesignPointCount() { return EnsureDesPntsLoaded() ? DlPoints().count : 0; }

// Keeps the list in ascending key order, which the early stop of the point finds relies on. A
// record with the same key is replaced in place; otherwise the new one goes before the first
// larger key. Adding B to A, C stops at C with place 2, and C moves to 3.
bool AddOrReplaceDesignPoint(const TDesignPointRecord& record)
{
    if (!EnsureDesPntsLoaded()) return false;
    TDlLibrary& l = DlPoints();
    const std::string key = DlKey(record.data());
    // Used when no larger key exists: with the header at index 0, count + 1 is the end of the
    // vector.
    int place = l.count + 1;
    for (int i = 1; i <= l.count; ++i) {
        const std::string k = DlKey(l.records[static_cast<size_t>(i)].data());
        if (k == key) {
            l.records[static_cast<size_t>(i)].assign(record.begin(), record.end());
            l.current = i;
            l.changed = true;
            return true;
        }
        if (k > key) {
            place = i;
            break;
        }
    }
    // The limit is tested after the search, so a full library still accepts replacements.
    if (l.count >= DesignPointMax) {
        RoadError(4, LoadLangString(DesignPointLibraryText));
        return false;
    }
    l.records.insert(l.records.begin() + place, std::vector<std::uint8_t>(record.begin(), record.end()));
    ++l.count;
    l.current = place;
    l.changed = true;
    return true;
}

bool SaveDesPnts()
{
    TDlLibrary& l = DlPoints();
    // Without edits nothing is written, and that counts as success; this includes a library that
    // was never loaded.
    if (!l.changed) return true;
    const std::string path = LibraryWritePath(LibraryFileStem("DEPNTS", GetDesignLibraryNumber()));
    std::vector<std::uint8_t> header(DesignPointRecordSize, 0);
    DlSetInt16(header.data(), 0, 3);
    // The loader trusts this count for the number of records, so it must agree with the records
    // written after it.
    DlSetInt16(header.data(), 2, static_cast<std::int16_t>(l.count));
    TRecordFile f(DesignPointRecordSize);
    bool ok = f.Rewrite(path) && f.Write(header.data());
    for (int i = 1; ok && i <= l.count; ++i) ok = f.Write(l.records[static_cast<size_t>(i)].data());
    // Written beside the old list and renamed over it only when complete.
    if (!ok || !f.Commit()) {
        RoadError(1, LoadLangString(DesignPointLibraryText));
        return false;
    }
    // Cleared only after the commit, so a failed save can be tried again with the edits still
    // marked.
    l.changed = false;
    return true;
}

// Works like DesignSurfaceLineStyle: default style, own fields on top, then find or add, changing
// the current point attributes.
int DesignPointStyle(const std::string& name)
{
    if (PointStyleTable().Handle == 0) return GetDefaultPointStyle();
    TPointStyleRec style;
    GetPointStyle(GetDefaultPointStyle(), style);
    TPointStyleRecord b = StyleBytes(style);
    // Skin mode has no point library, so any named point gets one fixed style, with the size 10.0
    // stored as a double in bytes 2 to 9.
    if (DlSkin()) {
        if (name.empty()) return GetDefaultPointStyle();
        b[0] = 3;
        b[10] = 1;
        b[1] = 2;
        const double size = 10.0;
        std::memcpy(&b[2], &size, 8);
    } else {
        TDesignPointRecord r;
        if (!FindDesignPoint(name, r)) return GetDefaultPointStyle();
        // The style keeps the symbol in a single byte, so only numbers from 0 to 255 come through
        // unchanged.
        b[0] = static_cast<std::uint8_t>(DlInt16(r.data(), LibraryField::Symbol));
        b[10] = r[LibraryField::StyleByte];
        std::memcpy(&b[1], &r[LibraryField::StyleField42], 4);
        std::memcpy(&b[5], &r[LibraryField::StyleField46], 4);
        b[9] = r[LibraryField::StyleByte50];
    }
    SetCurrentPointAttributes(b);
    return FindOrAddPointStyle() ? GetCurrentPointStyle() : GetDefaultPointStyle();
}

// Unsaved edits are dropped with the records; SaveDesPnts must run first to keep them.
void ReleaseDesPnts() { DlPoints() = TDlLibrary{}; }

// Makes the next lookup in each library read its file again, as is needed after a library number
// changes. It does not save, so point edits must be written beforehand.
void ResetDesignLibraries()
{
    FreeMaterials();
    FreeQuantities();
    ReleaseDesSurf();
    ReleaseDesPnts();
}
