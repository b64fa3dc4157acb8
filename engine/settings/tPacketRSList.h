#pragma once
// The record sets a replay of the undo stacks writes through: one open packet record set per view,
// kept until the replay ends (feature tables excepted: theirs are closed after each row).
#include <algorithm>
#include <memory>
#include <vector>

class tPacketRS;

class tPacketRSList {
public:
    tPacketRSList();
    ~tPacketRSList();
    tPacketRSList(const tPacketRSList&) = delete;
    tPacketRSList& operator=(const tPacketRSList&) = delete;

    // The first record set of the view in the list; none when there is none.
    tPacketRS* Find(long viewID) const;
    // Find, or a new record set opened on the view's table (static, optimistic, table-direct),
    // kept in the list unless the view is a feature table. Null when the view cannot be opened.
    // A set that wrote rows it does not show reads them first, unless the caller only appends.
    tPacketRS* Get(long viewID, bool appendOnly = false);
    // Ends the use of a record set that Get answered: one not in the list is closed and freed.
    void Done(tPacketRS* rs);
    // The set wrote rows it does not show yet: it reads its rows again before its next use.
    void MarkStale(tPacketRS* rs);
    // Closes and frees every record set.
    void Clear();
    bool IsEmpty() const { return list_.empty(); }

private:
    std::vector<std::unique_ptr<tPacketRS>> list_;
    std::vector<tPacketRS*> stale_;
};
