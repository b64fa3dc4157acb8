/*
 * Compares two handles for a std::set: Rank decides between table types, and handles that tie on
 * everything compared count as one element.
 */
#include "engine/access/tDeletionOrder.h"

#include "engine/access/tAccessContext.h"

#include <cstring>

long tDeletionOrder::Rank(tTableType type)
{
    switch (type) {
    case ttVector: return 1;
    case ttPointObsPair: return 2;
    case ttPointObs: return 3;
    case ttPoint: return 100000;
    default: return static_cast<long>(type) + 100;
    }
}

bool tDeletionOrder::operator()(tRecordHandle x, tRecordHandle y) const
{
    tTableType tx = x.TableType(), ty = y.TableType();
    if (tx != ty) return Rank(tx) < Rank(ty);
    // Feature tables share one type, so equal ids can occur in two of them; the table name keeps
    // those records apart.
    if (tx == ttFeatureAttribute) {
        tAccessContext* c = tAccessContext::Current();
        tString nx = c ? c->TableName(x.TableID()) : tString();
        tString ny = c ? c->TableName(y.TableID()) : tString();
        int order = std::strcmp(nx.GetString(), ny.GetString());
        if (order != 0) return order < 0;
    }
    return x.recordID < y.recordID;
}
