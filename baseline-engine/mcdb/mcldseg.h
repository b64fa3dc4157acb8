#pragma once
// The segment builder of a receiver data file load (module "mcldseg"): every record of the file
// passes through it; the data collector's notes and the end of the file cut the file into
// segments, each accumulated (counts, span, positions, events, notes) and written as a segment
// record, and for static work as an occupation of a station record. The observation file output
// module enters it through mccdbo_begin_segments and mccdbo_end_segments.
#include "baseline-engine/mcdb/mcdbtypes.h"
#include "baseline-engine/observations/dcconv.h"
#include "baseline-engine/observations/ephcodec.h"

#include <cstdint>
#include <vector>

// Survey types of the segmenter's closing and opening kinds.
enum : int {
    SURVEY_UNDEFINED = 0,
    SURVEY_STATIC = 1,
    SURVEY_KIN_STATIC = 2,
    SURVEY_KIN_ROVING = 3,
    SURVEY_FAST_STATIC = 4,
    SURVEY_KIN_CK = 5,
};
// Segment methods.
enum : int {
    SEG_METHOD_KIN_STATIC = 1,
    SEG_METHOD_STATIC = 2,
    SEG_METHOD_KIN_ROVING = 3,
    SEG_METHOD_KIN_CK = 4,
};

// The nine counters of an accumulator and of the file totals.
enum : int {
    SEGC_EPOCHS = 0,
    SEGC_L1,
    SEGC_L1_SQUARED,
    SEGC_C1,
    SEGC_P1,
    SEGC_L2,
    SEGC_L2_SQUARED,
    SEGC_C2,
    SEGC_P2,
    SEGC_COUNT
};

struct SegEvent {
    std::int16_t code;
    std::int16_t value;
    std::int16_t subtype;
    GpsTime time;
};

struct SegAccumulator {
    std::int32_t counters[SEGC_COUNT];
    GpsTime start;
    GpsTime end;
    PositionRecord first;   // week 0: none
    PositionRecord last;
    PositionRecord lowest;  // lowest PDOP
    PositionRecord mean;
    std::int32_t averaged;
    double deviation[4];    // largest |dX|, |dY|, |dZ| and distance from the running mean
    double minimum[3];      // of the positions with PDOP up to 6; all zero: none
    double maximum[3];
    std::vector<SegEvent> events;
    std::vector<DcNote> notes;  // accumulator 0: LOADSTN and ADDINFO notes
    char pointName[17];
    DcNote pointNote;           // accumulator 0: STATION or POINT note, kind 0 when none
};

inline const char* const SURVEY_TYPE_NAMES[6] = {"Undefined", "Static", "KinStatic", "KinRoving", "FastStatic", "KinCK"};

// Resets the builder for the file and opens the station and segment record sets; -1 on failure.
int mcldseg_begin(std::uint32_t fileId, const char* path);
// Closes both record sets.
void mcldseg_end();
// Routes one record of the file; 0, or -1 after logging its text at level 99.
int mcldseg_dispatch(const EphioRecord* record, int type, int subtype, std::int16_t week);
// Closes the file's last segment.
int mcldseg_finish();
// Segments written, the current accumulator, the file totals (9), the five segment counters and
// the kinematic segments without occupation; each optional. -1 with error 71 when no segment was
// written.
int mcldseg_totals(std::int32_t* written, std::int32_t* current, std::int32_t totals[SEGC_COUNT],
                   std::int32_t counters[5], std::int32_t* withoutOccupation);
// The smallest epoch spacing x 10, rounded, twice; 0 when none.
int mcldseg_interval_tenths(std::int16_t* first, std::int16_t* second);
// A navigation position for the current accumulator (kind 4 only unless old positions are
// accepted); 0.
int mcldseg_add_position(std::int16_t week, const EphRec101* nav);
// Writes the accumulator as a segment (s: a static type, n: the new-segment flag, m: the method).
int mcldseg_write_segment(int s, int n, int m, const SegAccumulator* acc);

int mccdbo_begin_segments(std::uint32_t id, const char* path);
int mccdbo_end_segments();

// ---- for tests
void mcldseg_reset_state();
