/*
 * Keeps a register of the paged arrays in use, so that those not yet freed can be listed by name.
 * BACreate makes an array and registers it under its handle, BAFree clears the entry and frees the
 * array, and CheckActiveBAs prints what is left. The register is one static object that all these
 * functions share.
 */
#include "road/reports/BAutils.h"

#include "platform/vcl/SysUtils.h"
#include "road/shell/units/LangText.h"

#include <array>
#include <istream>
#include <ostream>

namespace big_arrays {

struct TEntry {
    bool active = false;
    std::string name;
};

struct TRegister {
    std::array<TEntry, 255> entries;
    int active = 0;
};

TRegister& Register()
{
    static TRegister r;
    return r;
}

} // namespace big_arrays

void BARegister(TPagedArrayHandle handle, const std::string& name)
{
    if (handle >= NoBigArray)
        return;
    big_arrays::TEntry& e = big_arrays::Register().entries[handle];
    // Registering a handle again replaces its name without counting it twice.
    if (!e.active)
        ++big_arrays::Register().active;
    e.active = true;
    e.name = TruncStr(name, 14);
}

void BACreate(TPagedArrayHandle& handle, int count, int size, const std::string& name)
{
    const std::string tag = TruncStr(name, 10);
    TPagedArrayHandle h = 0;
    // PagedArrayCreate is passed the highest index, not the count: 10 items give 9.
    if (count < 1 || !PagedArrayCreate(h, count - 1, size, tag) || h == 0 || h >= NoBigArray) {
        // The caller's handle is put to NoBigArray before the throw, so a later BAFree on it does
        // nothing.
        handle = NoBigArray;
        throw Exception(FormatLangMessage(LoadLangString(20522), {name}, true));
    }
    handle = h;
    BARegister(handle, tag);
}

void BAFree(TPagedArrayHandle& handle)
{
    if (handle == NoBigArray)
        return;
    big_arrays::TEntry& e = big_arrays::Register().entries[handle];
    if (e.active) {
        e = big_arrays::TEntry{};
        --big_arrays::Register().active;
    }
    PagedArrayFree(handle);
    handle = NoBigArray;
}

void BAFreeIfSet(TPagedArrayHandle& handle)
{
    if (handle != NoBigArray)
        BAFree(handle);
    handle = NoBigArray;
}

std::vector<std::string> ActiveBANames()
{
    std::vector<std::string> names;
    for (const big_arrays::TEntry& e : big_arrays::Register().entries)
        if (e.active)
            names.push_back(e.name);
    return names;
}

bool CheckActiveBAs(std::ostream& out, std::istream& in, bool traceMode, bool runTimeError)
{
    if (runTimeError || !traceMode || big_arrays::Register().active == 0)
        return false;
    out << '\a' << '\n' << "BAutils.CheckActiveBAs: big arrays not killed...\n";
    for (const std::string& name : ActiveBANames())
        out << name << '\n';
    out << "<enter>\n";
    out.flush();
    // Execution stops here until a line is read or the input ends.
    std::string line;
    std::getline(in, line);
    return true;
}

void ResetBARegister() { big_arrays::Register() = big_arrays::TRegister{}; }
