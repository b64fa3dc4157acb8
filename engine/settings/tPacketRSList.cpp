#include "engine/settings/tPacketRSList.h"

#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "platform/ado/Ado.h"

tPacketRSList::tPacketRSList() = default;

tPacketRSList::~tPacketRSList() { Clear(); }

tPacketRS* tPacketRSList::Find(long viewID) const
{
    for (const auto& rs : list_)
        if (rs->ViewID() == viewID) return rs.get();
    return nullptr;
}

tPacketRS* tPacketRSList::Get(long viewID, bool appendOnly)
{
    if (tPacketRS* found = Find(viewID)) {
        auto it = std::find(stale_.begin(), stale_.end(), found);
        if (!appendOnly && it != stale_.end()) {
            stale_.erase(it);
            found->Requery();
        }
        return found;
    }
    auto rs = std::make_unique<tPacketRS>(static_cast<int>(viewID));
    tTableQuery* tq = rs->Owner() ? rs->TableQuery() : nullptr;
    const bool feature = tq && tq->Class(viewID) == spcFeatureTable;
    rs->Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
    if (!rs->IsOpen()) return nullptr;
    if (feature) return rs.release();
    list_.push_back(std::move(rs));
    return list_.back().get();
}

void tPacketRSList::Done(tPacketRS* rs)
{
    if (!rs) return;
    for (const auto& kept : list_)
        if (kept.get() == rs) return;
    if (rs->IsOpen()) rs->Close();
    delete rs;
}

void tPacketRSList::MarkStale(tPacketRS* rs)
{
    // Only a set the list keeps is used again; the others are freed when done.
    bool kept = false;
    for (const auto& k : list_) kept = kept || k.get() == rs;
    if (kept && std::find(stale_.begin(), stale_.end(), rs) == stale_.end()) stale_.push_back(rs);
}

void tPacketRSList::Clear()
{
    stale_.clear();
    for (auto& rs : list_)
        if (rs->IsOpen()) rs->Close();
    list_.clear();
}
