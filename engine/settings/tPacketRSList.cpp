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

tPacketRS* tPacketRSList::Get(long viewID)
{
    if (tPacketRS* found = Find(viewID)) return found;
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

void tPacketRSList::Clear()
{
    for (auto& rs : list_)
        if (rs->IsOpen()) rs->Close();
    list_.clear();
}
