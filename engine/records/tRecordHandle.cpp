/*
 * Resolves record handles through one process-wide look-up that SetCurrent() swaps. A handle
 * stores just its ids, so its table answers follow whichever look-up is installed when they are
 * asked for.
 */
#include "engine/records/tRecordHandle.h"

namespace {
const tViewLookup* gRecordHandleLookup = nullptr;
}

tViewLookup::~tViewLookup()
{
    // Destroying a look-up that was already replaced must leave its successor installed.
    if (gRecordHandleLookup == this) gRecordHandleLookup = nullptr;
}

const tViewLookup* tViewLookup::Current() { return gRecordHandleLookup; }

const tViewLookup* tViewLookup::SetCurrent(const tViewLookup* lookup)
{
    const tViewLookup* previous = gRecordHandleLookup;
    gRecordHandleLookup = lookup;
    return previous;
}

// The view is resolved once, here; installing a look-up later does not change a viewID of 0.
tRecordHandle::tRecordHandle(tTableType type, long record)
    : viewID(gRecordHandleLookup ? static_cast<std::int32_t>(gRecordHandleLookup->ViewIDFromTableType(type)) : 0),
      recordID(static_cast<std::int32_t>(record))
{
}

long tRecordHandle::TableID() const { return gRecordHandleLookup ? gRecordHandleLookup->TableID(viewID) : 0; }

tTableType tRecordHandle::TableType() const
{
    return gRecordHandleLookup ? gRecordHandleLookup->TableTypeFromViewID(viewID) : ttNone;
}
