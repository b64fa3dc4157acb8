/*
 * Edits joined entries by matching a name together with the separators on both its sides, so that
 * a name does not match inside a longer one.
 */
#include "engine/access/tMRUList.h"

namespace {

// Wraps the entry in separators, replaces the first whole-component match and unwraps again.
tString MRUReplaceComponent(const tString& entry, const tString& pattern, const tString& replacement)
{
    // Deleting B from A/B/C goes from /A/B/C/ to /A/C/ and back to A/C; the outer separators let
    // the first and last components match too.
    tString wrapped = tString("/") + entry + "/";
    tString changed = wrapped.ReplaceFirst(pattern, replacement);
    return changed.Mid(1, changed.GetLength() - 2);
}

}   // namespace

void tMRUList::Add(tString name)
{
    if (name.IsEmpty()) return;
    for (int i = 0; i < entries_.Count();) {
        if (entries_[i] == name)
            entries_.RemoveAt(i);
        else
            ++i;
    }
    // Equal entries are gone by now, so adding a name that a full list already holds leaves 9
    // entries and drops no other.
    if (Count() == MaxCount()) entries_.RemoveAt(static_cast<int>(MaxCount()) - 1);
    entries_.InsertAt(0, name);
}

void tMRUList::Delete(tString name)
{
    tString pattern = tString("/") + name + "/";
    for (int i = 0; i < entries_.Count();) {
        if (entries_[i] == name) {
            entries_.RemoveAt(i);
            continue;
        }
        entries_[i] = MRUReplaceComponent(entries_[i], pattern, "/");
        ++i;
    }
}

void tMRUList::Rename(tString oldName, tString newName)
{
    tString pattern = tString("/") + oldName + "/";
    tString replacement = tString("/") + newName + "/";
    for (int i = 0; i < entries_.Count(); ++i) entries_[i] = MRUReplaceComponent(entries_[i], pattern, replacement);
}
