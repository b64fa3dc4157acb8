#pragma once
// Record handles: one row of the project database, named by the view it is seen through and its
// record id. A small value type, copied bit for bit.
#include "engine/schema/tTableType.h"

#include <cstdint>

// The look-ups a handle makes of the open project's views. The project server installs the
// schema of the open project; without one every look-up answers 0.
class tViewLookup {
public:
    virtual ~tViewLookup();
    // The table id (base view) of a view id, after normalisation; 0 for none.
    virtual long TableID(long viewID) const = 0;
    // The table type of the view at the normalised index.
    virtual tTableType TableTypeFromViewID(long viewID) const = 0;
    // The first view, from 1, of the table type; 0 when none.
    virtual long ViewIDFromTableType(tTableType type) const = 0;

    static const tViewLookup* Current();
    // Installs the look-up in use (null for none) and answers the one it replaces.
    static const tViewLookup* SetCurrent(const tViewLookup* lookup);
};

class tRecordHandle {
public:
    std::int32_t viewID = 0;
    std::int32_t recordID = 0;

    tRecordHandle() = default;
    tRecordHandle(long view, long record) : viewID(static_cast<std::int32_t>(view)), recordID(static_cast<std::int32_t>(record)) {}
    tRecordHandle(tTableType type, long record);

    int operator==(tRecordHandle o) const { return viewID == o.viewID && recordID == o.recordID; }
    int operator!=(tRecordHandle o) const { return !(*this == o); }
    int operator<(tRecordHandle o) const
    {
        return viewID < o.viewID || (viewID == o.viewID && recordID < o.recordID);
    }

    long TableID() const;
    tTableType TableType() const;
};
