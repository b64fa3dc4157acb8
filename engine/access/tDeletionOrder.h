#pragma once
// The order in which records are searched for their subrecords and deleted: records that depend
// on others first (vectors, point observation pairs, point observations), then the other tables
// by table type (feature attribute tables by table name), points last; within a table by record
// id. Handles of one record through two views are one.
#include "engine/records/tRecordHandle.h"

#include <set>

struct tDeletionOrder {
    static long Rank(tTableType type);
    bool operator()(tRecordHandle x, tRecordHandle y) const;
};

using tDeletionCollection = std::set<tRecordHandle, tDeletionOrder>;
