#pragma once
// The field sessions of the current session as the static planner and processing read them: the
// planned baselines of each field session (between segments of the observables database) and
// the seeding of reference stations from one field session into another (module "session").
#include "baseline-engine/estimator/mcdbqry.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct DArray;
struct FerrixFieldSession;

// A baseline a field session plans.
struct PlannedFieldBaseline {
    std::int32_t segmentA;
    std::int32_t segmentB;
    GpsTime start;
    GpsTime end;
    std::int32_t reference;
};

struct FieldSessionInfo {
    char name[80];
    char reference[21];
    StationPosition referencePosition;
    DArray* baselines;  // of PlannedFieldBaseline; null for none; the caller's
};

// The first (next) field session of the current session; 0, or -1 when there is none (or the
// session has no data files or no field sessions).
int session_first_field(FieldSessionInfo* out);
int session_next_field(FieldSessionInfo* out);
// The field session of that name (letter case ignored); null for none.
FerrixFieldSession* session_find_field(const char* name);
int session_field_by_name(const char* name, FieldSessionInfo* out);
int session_field_info(const FerrixFieldSession* field, FieldSessionInfo* out);
// Frees the planned baselines of the record.
void session_free_field_info(FieldSessionInfo* info);
int session_set_field_reference(const char* fieldSession, const char* station, const StationPosition* position);
// Each reference seed of the named field session gives the field session it names its station's
// best position as reference. 0 or -1.
int session_seed_references(const char* fieldSession);
