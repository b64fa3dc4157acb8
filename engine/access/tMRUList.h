#pragma once
// The names of the selection sets used last, newest first, for the whole process. An entry is
// normally one name; it may join several names with "/", and removing or renaming a name then
// edits the entry in place. Names compare exactly (case counts).
#include "engine/base/tDynamicArray.h"
#include "engine/base/tString.h"

class tMRUList {
public:
    static constexpr char kMRUSeparator = '/';
    static unsigned MaxCount() { return 10; }

    void Clear() { entries_.RemoveAll(); }
    unsigned Count() const { return static_cast<unsigned>(entries_.Count()); }
    tString ItemAt(unsigned position) const { return entries_[static_cast<int>(position)]; }

    // Puts the name first (removing it where it stood); the oldest entry goes when the list is
    // full. An empty name changes nothing.
    void Add(tString name);
    // Removes entries equal to the name and cuts the name out of joined entries.
    void Delete(tString name);
    // Renames the name wherever it stands as a whole component of an entry.
    void Rename(tString oldName, tString newName);

private:
    tDynamicArray<tString> entries_;
};
