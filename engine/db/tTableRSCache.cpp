#include "engine/db/tTableRSCache.h"

#include "engine/db/tRSBase.h"

tTableRSCache::~tTableRSCache() { Clear(); }

tTableRS* tTableRSCache::GetRS(tTableType type)
{
    if (type == ttPoint) {
        if (point_) return point_;
    } else {
        for (tTableRS* rs : others_)
            if (rs->TableTypeOf() == type) return rs;
    }
    tTableRS* rs = CreateTableRS(type);
    if (!rs) return nullptr;
    rs->OpenTable(3);
    if (type == ttPoint)
        point_ = rs;
    else
        others_.push_back(rs);
    return rs;
}

void tTableRSCache::Clear()
{
    std::vector<tTableRS*> others;
    others.swap(others_);
    for (tTableRS* rs : others) {
        rs->Close();
        delete rs;
    }
    if (point_) {
        tTableRS* rs = point_;
        point_ = nullptr;
        rs->Close();
        delete rs;
    }
}
