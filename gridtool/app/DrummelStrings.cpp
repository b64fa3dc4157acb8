/*
 * Looks texts up by number in one table that the whole process shares. A load puts a new table and
 * a flag into that state, a lookup loads first when the flag is clear, and a reset clears both so
 * that the next lookup reads again.
 */
#include "gridtool/app/DrummelStrings.h"

#include "platform/mfc/ResourceStrings.h"

namespace drummel {

namespace {

struct StringTableState {
    bool loaded = false;
    tStringTable table;
};

StringTableState& stringState()
{
    static StringTableState state;
    return state;
}

} // namespace

std::string ResourceFolder() { return tResourceModules::Folder(); }

bool LoadStringTable(const std::string& path, std::string* error)
{
    tStringTable table;
    if (!table.Load(path, error))
        return false;
    StringTableState& s = stringState();
    s.table = std::move(table);
    s.loaded = true;
    return true;
}

void ResetStringTable()
{
    StringTableState& s = stringState();
    s.table = tStringTable();
    s.loaded = false;
}

std::string LoadResourceText(unsigned id)
{
    StringTableState& s = stringState();
    if (!s.loaded) {
        s.loaded = true;  // one attempt; a missing table leaves every text empty
        // LoadStringTable fills the same static state that s refers to, so the lookup below sees
        // its table.
        LoadStringTable(ResourceFolder() + "/drummel/DrummelRes.strings");
    }
    const std::string* text = s.table.Find(id);
    return text ? *text : std::string();
}

} // namespace drummel
