#pragma once
// Surface meteorology values of a station: T (K), P (mb) and e (mb) from the observed met records
// of its observation file (the met key) or from a model, and the store of observed records.
//
// Observed stores: one per met key, records kept without two of one time (a store's room doubles
// as it fills, up to 65530 records); a lookup sorts a store
// that grew since its last sort and remembers the last bracket found, as indices into the store
// (cleared on every add and every sort, so a grown or reordered store never hands out a stale
// record). met_store_free releases every store; it is registered with the observables database's
// clean-ups when the first store is made.
//
// Module state for the engine's worker thread only.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

// One observed record (40 bytes).
struct MetRecord {
    GpsTime time;
    double t;  // K
    double p;  // mb
    double e;  // mb
};
static_assert(sizeof(MetRecord) == 40);

// The observed records of one met key.
struct MetStore {
    std::uint32_t key;
    std::uint16_t capacity;
    std::uint16_t count;
    MetRecord* records;
    std::int32_t bracketStart;  // index of the last bracket's records, -1 for none
    std::int32_t bracketEnd;
    std::int32_t unsorted;      // set when a record was added since the last sort
    GpsTime latest;             // the latest time of a record, while hasLatest
    std::int32_t hasLatest;
    std::int32_t inOrder;       // set while the records were added in time order
    std::int32_t lastHeld;      // index of the record a reading of a held time last matched, -1 none
};

// Met sources of met_surface_values.
enum MetOrigin : std::int32_t {
    MET_STANDARD_ATMOSPHERE = 0,
    MET_UPPER_ATMOSPHERE = 1,
    MET_OBSERVED = 2,
    MET_SIMPLE_ATMOSPHERE = 3,
};

// ---- the observed stores
// Adds a record; a record of a time already stored is not added (the first stays). 0, or -1
// when memory runs out or the store is full (traced "metpri").
int met_add_record(std::uint32_t key, const GpsTime* time, double t, double p, double e);
// met_add_record with the values made only when the record is taken: `make` fills T, P and e from
// `context` (a reading of a time held is left out before they are made).
using MetValuesMaker = void (*)(const void* context, double* t, double* p, double* e);
int met_add_made_record(std::uint32_t key, const GpsTime* time, MetValuesMaker make, const void* context);
MetStore* met_store_find(std::uint32_t key);
// The records around the time in store order: the one of exactly that time for both, else
// (unless exactOnly) the nearest earlier and the nearest later record; -1 where none.
void met_find_bracket(const MetStore* store, const GpsTime* time, int exactOnly, std::int32_t* start,
                      std::int32_t* end);
// The records that bracket the time (both the end record outside the stored span); both null
// when the key has no records. The pointers hold until the next add.
void met_bracket(std::uint32_t key, const GpsTime* time, const MetRecord** start, const MetRecord** end);
// Sorts the store by time and lists it in the log at level 10.
void met_sort_and_log(MetStore* store);
void met_store_free();

// ---- the values
// T, P, e for the station by source (MetOrigin; 0 and unknown codes the standard atmosphere).
// position: latitude, longitude (rad), ellipsoidal height (m); r goes to the upper-atmosphere
// table. Observed source without records around the time: the outputs stay as they are, 0.
// 0, or -1 when the model fails.
int met_surface_values(std::int32_t source, std::uint32_t key, const GpsTime* time, const double position[3],
                       double r, double* t, double* p, double* e);
// 1 when observed records are stored for the key, else 0.
int met_has_data(std::uint32_t key);
// Stores a record from the dry temperature (deg C), the relative humidity (fraction) and the
// pressure (mb). 0, or -1 traced "met".
int met_store_relative_humidity(std::uint32_t key, const GpsTime* time, double dryC, double humidity,
                                double pressure);
// Stores a record from the dry and wet-bulb temperatures (deg C) and the pressure (mb), by the
// psychrometer formula over the Goff-Gratch saturation pressure. 0, or -1 traced "met".
int met_store_wet_bulb(std::uint32_t key, const GpsTime* time, double dryC, double wetC, double pressure);
// Goff-Gratch saturation vapour pressure over water (mb) at T (K).
double met_goff_gratch(double t);
