#pragma once
// The broadcast ephemeris store.
//
// Every broadcast ephemeris met while receiver data and ephemeris files load is appended to a work
// file (one 186-byte BroadcastEphemeris per ephemeris, the week field holding the week of the
// time of ephemeris) and indexed per satellite in a list ordered by time of ephemeris. Each
// ephemeris owns a validity span: neighbouring spans meet half-way between their times of
// ephemeris, and no span reaches more than EPHDB_BEFORE seconds before or EPHDB_AFTER seconds
// after its own time of ephemeris. The orbit module selects the ephemeris for a satellite and
// time and reads it back; consecutive selections are answered from a cursor per satellite and
// repeated reads from a one-record cache per satellite.
//
// The work file lies at the path given to ephdb_open (the observables database's ".r21" file).
// Without one, the store makes a file of its own in the system's temporary folder (TMPDIR, else
// /tmp) with a unique name, so that two engines never share one. ephdb_close deletes it.
//
// Every failure is -1 without a message; the store stays usable. Module state for the engine's
// worker thread only.
#include "baseline-engine/observations/ephcodec.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

inline constexpr double EPHDB_BEFORE = 10801.0;
inline constexpr double EPHDB_AFTER = 14401.0;
// The number of values of the decoded form (see EphRec3).
inline constexpr int EPHDB_VALUES = 25;

// One stored ephemeris in its satellite's list.
struct EphemerisNode {
    EphemerisNode* next = nullptr;
    EphemerisNode* previous = nullptr;
    GpsTime validStart{};        // the span in which this ephemeris is the one to use
    GpsTime validEnd{};
    GpsTime reference{};         // week of the time of ephemeris, toe
    GpsTime transmission{};      // week as received, time of transmission
    std::int32_t fileOffset = 0;
    std::int16_t iodc = 0;
};

// Creates or empties the work file at path ("w+b") after closing and deleting the current store;
// a null or empty path makes a file in the temporary folder. 0, or -1 when the file cannot be
// made.
int ephdb_open(const char* path);
// Closes and deletes the work file and frees the index, cursors and read caches. The path given to
// ephdb_open is kept: the next ephdb_add makes the file there again.
void ephdb_close();
// Stores and indexes an ephemeris; the caller's record is not changed. 0 (also for an ephemeris
// already held: the same IODC and time of ephemeris), -1 for a satellite outside 1..32 or a
// failure to make or write the file.
int ephdb_add(const BroadcastEphemeris* ephemeris);
// The decoded form (receiver data record type 3) converted and added; 0 or -1.
int ephdb_add_decoded(const EphRec3* decoded);
// The 25 values of the decoded form for a satellite (the second byte 0), converted and added.
int ephdb_add_values(int sv, const double values[EPHDB_VALUES]);
// The ephemeris to use for a satellite at a time: 0 with its IODC (and its reference time when
// asked for), -1 when the satellite has none or the time lies after its last span. A time before
// the first span selects the first.
int ephdb_select(int sv, const GpsTime* t, std::int16_t* iodc, GpsTime* reference = nullptr);
// The stored record of a satellite's ephemeris with that IODC (the cursor's when it has it, else
// the first in time; the last record read is kept per satellite and answers again without a file
// read unless the cursor holds another ephemeris of that IODC), and its reference time (week at offset 2, toe) when asked for. 0, or -1 when
// none is held or the file cannot be read.
int ephdb_read(int sv, std::int16_t iodc, BroadcastEphemeris* ephemeris, GpsTime* reference);

// The conversions into the integer form: each integer field (week, IODC, IODE, the three times)
// is (value + 0.001) truncated toward zero, the reals are copied, status and trailing bytes are 0.
// -1 for an integer field that is not a finite number within the range of 32-bit integers.
int ephdb_from_decoded(const EphRec3* decoded, BroadcastEphemeris* out);
int ephdb_from_values(int sv, const double values[EPHDB_VALUES], BroadcastEphemeris* out);

// ---- for tests and measurements
// The first node of a satellite's list; null when it has none.
const EphemerisNode* ephdb_first_node(int sv);
// The work file in use; null while none is open.
const char* ephdb_file_path();
// Records read from the work file since the store was reset.
long ephdb_file_reads();
// Closes the store (deleting its file) and forgets the path and the counters.
void ephdb_reset_state();
