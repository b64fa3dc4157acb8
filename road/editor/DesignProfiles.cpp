/*
 * Loads the design profile library once into a paged table and hands out its records by number.
 * The first request finds or creates the file, checks its header, brings the symbol numbers up to
 * date and stores the records; later requests are answered from the table. One static state holds
 * the table, the count and the current number. A count of -1 means that nothing is loaded, so a
 * failed load is tried again at the next request.
 */
#include "road/editor/DesignProfiles.h"

#include "platform/win/CodePage.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/StrFuncs.h"

#include <cstring>

namespace {

struct TDpState {
    TPagedArrayHandle table = 0;
    int count = -1;
    int current = 0;
};
TDpState& DpState()
{
    static TDpState s;
    return s;
}

// The room of each text field: up to the next field.
int DpRoom(int offset)
{
    using namespace DesignProfileField;
    // The name field has 26 - 0 - 1 = 25 characters, the byte taken off being the length byte. An
    // offset that is no text field has no room, so its text comes out empty.
    switch (offset) {
    case Name: return Kind - Name - 1;
    case SymbolName: return FirstSymbol - SymbolName - 1;
    case FirstSymbolName: return SecondSymbol - FirstSymbolName - 1;
    case SecondSymbolName: return ThirdPresent - SecondSymbolName - 1;
    case ThirdSymbolName: return DesignProfileRecordSize - ThirdSymbolName - 1;
    default: return 0;
    }
}

std::int16_t DpInt16(const TDesignProfileRecord& r, int at)
{
    std::int16_t v;
    // Copied bytewise because fields such as the symbol number at offset 51 are not aligned for a
    // 16-bit access.
    std::memcpy(&v, r.data() + at, 2);
    return v;
}

// Changes the record in memory; the file keeps its number. Without an installed symbol lookup the
// stored number stands.
void DpCorrectSymbol(TDesignProfileRecord& r, int numberAt, int nameAt)
{
    if (!RoadDataSeams().FindSymbol) return;
    const int number = RoadDataSeams().FindSymbol(UpperStr(TrimSpaces(DesignProfileText(r, nameAt))));
    if (number != DpInt16(r, numberAt)) {
        const auto v = static_cast<std::int16_t>(number);
        std::memcpy(r.data() + numberAt, &v, 2);
    }
}

void DpDiscard()
{
    TDpState& s = DpState();
    if (s.table != 0) PagedArrayFree(s.table);
    s.count = -1;
    s.current = 0;
}

// One pass over the open file: 0 loaded, else the road error to show.
int DpRead(TRecordFile& file)
{
    TDesignProfileRecord r{};
    if (!file.Read(r.data())) return 1;
    if (DpInt16(r, 0) != DesignProfileFileType) return 3;
    const int count = DpInt16(r, 2);
    // A count the file cannot hold is a damaged header, not a list of empty profiles.
    if (count < 0 || count > file.RecordCount() - 1) return 1;
    TDpState& s = DpState();
    if (!PagedArrayCreate(s.table, 50, DesignProfileRecordSize, "RDDEPROF:1")) return 2;
    using namespace DesignProfileField;
    for (int i = 1; i <= count; ++i) {
        if (!file.Read(r.data())) return 1;
        if (r[Kind] == 0) {
            DpCorrectSymbol(r, Symbol, SymbolName);
        } else if (r[Kind] == 1) {
            DpCorrectSymbol(r, FirstSymbol, FirstSymbolName);
            DpCorrectSymbol(r, SecondSymbol, SecondSymbolName);
            if (r[ThirdPresent] != 0) DpCorrectSymbol(r, ThirdSymbol, ThirdSymbolName);
        }
        PagedArrayPut(s.table, i, r.data());
    }
    // Set last, since a count of 0 or more marks the library as loaded: a read that stops halfway
    // must not look complete.
    s.count = count;
    return 0;
}

}  // namespace

std::string DesignProfileText(const TDesignProfileRecord& r, int offset)
{
    const int room = DpRoom(offset);
    // A length byte of 200 in the name field still yields 25 characters, so a damaged length
    // cannot read into the next field.
    const int n = r[static_cast<std::size_t>(offset)] < room ? r[static_cast<std::size_t>(offset)] : room;
    return win::AnsiFileToUtf8(
        std::string_view(reinterpret_cast<const char*>(r.data() + offset + 1), static_cast<std::size_t>(n)));
}

std::string DesignProfileFileName() { return LibraryFileStem("DEPROF", GetDesignLibraryNumber()); }

bool OpenDesignProfileFile(TRecordFile& file)
{
    const std::string name = DesignProfileFileName();
    std::string path = FindLibraryFile(name);
    if (!path.empty() && file.Reset(path)) return true;
    // A file that vanished between the search and the opening counts as missing. Other failures
    // stop here, so an unreadable library is not replaced by an empty one.
    if (!path.empty() && file.IoResult() != IoFileNotFound) {
        RoadError(1, path);
        return false;
    }
    path = LibraryWritePath(name);
    if (file.Reset(path)) return true;
    TDesignProfileRecord header{};
    const std::int16_t type = DesignProfileFileType;
    std::memcpy(header.data(), &type, 2);
    TRecordFile made(DesignProfileRecordSize);
    if (!made.Rewrite(path) || !made.Write(header.data()) || !made.Commit() || !file.Reset(path)) {
        RoadError(1, path);
        return false;
    }
    return true;
}

bool LoadDesignProfiles()
{
    if (DpState().count >= 0) return true;
    int error = 0;
    // A header of another type is read once more before it counts as damaged.
    for (int attempt = 0; attempt < 2; ++attempt) {
        TRecordFile file(DesignProfileRecordSize);
        if (!OpenDesignProfileFile(file)) return false;
        error = DpRead(file);
        file.Close();
        if (error == 0) return true;
        DpDiscard();
        if (error != 3) break;
    }
    RoadError(error, LoadLangString(DesignProfileLibraryText));
    return false;
}

bool GetDesignProfile(int n, TDesignProfileRecord& out)
{
    if (!LoadDesignProfiles()) return false;
    TDpState& s = DpState();
    if (n < 1 || n > s.count) return false;
    PagedArrayGet(s.table, n, out.data());
    // Reached only on success, so a refused number leaves the former current profile in place.
    s.current = n;
    return true;
}

int DesignProfileCount() { return DpState().count; }
int CurrentDesignProfile() { return DpState().current; }
void FreeDesignProfiles() { DpDiscard(); }
