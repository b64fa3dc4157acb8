// Flags on records and their status bar indicator.
#include "framework/app/tFlagStore.h"

#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"

#include <algorithm>

namespace {

// Holds the flags of all records in one process-wide list, which every tFlagStore method reaches
// through Flagged. Records are found by linear search and stand in the order they were first
// flagged. Setting, clearing and restoring flags do not touch the status bar, so a caller must run
// SetStatusIndicator afterwards for the indicator to follow the list.
struct FlaggedRecord {
    tRecordHandle record;
    std::vector<tFlag> flags;
};

std::vector<FlaggedRecord>& Flagged()
{
    static std::vector<FlaggedRecord> records;
    return records;
}

}  // namespace

void tFlagStore::SetFlag(const tRecordHandle& record, const tFlag& flag)
{
    std::vector<FlaggedRecord>& all = Flagged();
    auto at = std::find_if(all.begin(), all.end(), [&](const FlaggedRecord& r) { return r.record == record; });
    // The insertion may move the vector's storage, so the iterator is taken from its result.
    if (at == all.end()) at = all.insert(all.end(), FlaggedRecord{record, {}});
    for (tFlag& f : at->flags)
        if (f.Message() == flag.Message()) {
            // The message is the key: setting "A" with 1 and then "A" with 0 leaves one flag,
            // status 0, in its old place.
            f.Status(flag.Status());
            return;
        }
    at->flags.push_back(flag);
}

void tFlagStore::SetFlags(const tSelectionSet& records, const tFlag& flag)
{
    for (int i = 0; i < records.GetSize(); ++i) SetFlag(records.GetAt(i), flag);
}

std::vector<tFlag> tFlagStore::GetFlags(const tRecordHandle& record)
{
    for (const FlaggedRecord& r : Flagged())
        if (r.record == record) return r.flags;
    return {};
}

tFlagStatus tFlagStore::GetFlagStatus(const tRecordHandle& record, const tString& message)
{
    for (const FlaggedRecord& r : Flagged())
        if (r.record == record)
            for (const tFlag& f : r.flags)
                if (f.Message() == message) return f.Status();
    // A default flag has status 1, so an unflagged record answers the same as one whose warning
    // stands.
    return tFlag().Status();
}

void tFlagStore::ClearFlags(const tString& message)
{
    std::vector<FlaggedRecord>& all = Flagged();
    for (FlaggedRecord& r : all)
        r.flags.erase(std::remove_if(r.flags.begin(), r.flags.end(), [&](const tFlag& f) { return f.Message() == message; }),
                      r.flags.end());
    // Records left without flags are dropped; one flagged again later joins the end of the order.
    all.erase(std::remove_if(all.begin(), all.end(), [](const FlaggedRecord& r) { return r.flags.empty(); }), all.end());
}

void tFlagStore::ClearFlags(const tRecordHandle& record)
{
    std::vector<FlaggedRecord>& all = Flagged();
    all.erase(std::remove_if(all.begin(), all.end(), [&](const FlaggedRecord& r) { return r.record == record; }), all.end());
}

void tFlagStore::GetFlaggedRecords(tSelectionSet& records)
{
    // A record is appended once however many of its flags stand, and the set is not emptied first.
    for (const FlaggedRecord& r : Flagged())
        if (std::any_of(r.flags.begin(), r.flags.end(), [](const tFlag& f) { return f.Status() == 1; }))
            records.Append(r.record.viewID, r.record.recordID);
}

void tFlagStore::SetStatusIndicator()
{
    KodrinNotificationTarget* target = Kodrin::Owner();
    if (!target) return;
    bool standing = false;
    for (const FlaggedRecord& r : Flagged())
        for (const tFlag& f : r.flags) standing = standing || f.Status() == 1;
    if (standing)
        target->ShowStatusIndicator(kIndicator, 0, "Records carry warnings", 0);
    else
        target->ClearStatusIndicator(kIndicator);
}

void tFlagStore::GetSuppressedFlags(tSuppressedFlagList& flags)
{
    flags.clear();
    for (const FlaggedRecord& r : Flagged())
        for (const tFlag& f : r.flags)
            if (f.Status() == 0) flags.emplace_back(r.record, f);
}

void tFlagStore::SetSuppressedFlags(const tSuppressedFlagList& flags)
{
    // Going through SetFlag recreates cleared records and flags; flags absent from the list keep
    // their status.
    for (const auto& entry : flags) SetFlag(entry.first, tFlag(entry.second.Message(), 0));
}

void tFlagStore::Reset() { Flagged().clear(); }
