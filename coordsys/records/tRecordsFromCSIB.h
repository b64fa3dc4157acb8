#pragma once
// Database records from a coordinate system information block: one record kind at a time is made
// from the block's engine slot, its references resolved against the database, and merged with an
// equal record or added.
#include "geodesy/engine/geo_system_values.h"

#include <cstdint>

class tCSIBSystem;
class tMiroskDatabase;

// Record kinds.
enum tCSIBRecordKind : std::int32_t {
    kCSIBEllipsoid = 0,
    kCSIBDatumTransformation = 1,
    kCSIBGeoidModel = 2,
    kCSIBZoneGroup = 3,
    kCSIBZone = 4,
    kCSIBSite = 5,
};

// Result codes.
enum tCSIBRecordResult : std::int32_t {
    kCSIBDone = 0,
    kCSIBCannotOpen = 1,
    kCSIBNoName = 2,
    kCSIBNoEllipsoid = 3,
    kCSIBNoDatum = 4,
    kCSIBNoGeoid = 5,
    kCSIBNoZoneGroup = 6,
    kCSIBNoZone = 7,
    kCSIBInvalid = 8,
    kCSIBDiffers = 9,
};

// Makes the record of `kind` from the block and merges it into the database; `key` names the
// record that now stands for it. With exactNames, referenced records are found only under their
// export names. Replaces the engine's data directory list with `dataDirectory`. A site on a zone
// needs that zone in the database (kCSIBNoZone otherwise).
std::int32_t RecordFromCSIB(const tCSIBSystem& holder, const tWideString& dataDirectory, tMiroskDatabase& database,
                            std::int32_t kind, bool exactNames, tCharString& key);
