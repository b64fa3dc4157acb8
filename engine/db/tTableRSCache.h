#pragma once
// Open record sets by table type, for look-ups of rows by identifier: the point record set is
// held apart from the others. The cache opens, closes and deletes every record set it holds.
#include "engine/schema/tTableType.h"

#include <vector>

class tTableRS;

class tTableRSCache {
public:
    tTableRSCache() = default;
    ~tTableRSCache();
    tTableRSCache(const tTableRSCache&) = delete;
    tTableRSCache& operator=(const tTableRSCache&) = delete;

    // The open record set of the table type, opened on first request; null for a type without
    // a record set class (nothing is cached then).
    tTableRS* GetRS(tTableType type);
    // Closes and deletes every record set held, the point record set last.
    void Clear();
    int Count() const { return static_cast<int>(others_.size()) + (point_ ? 1 : 0); }

private:
    tTableRS* point_ = nullptr;
    std::vector<tTableRS*> others_;
};
