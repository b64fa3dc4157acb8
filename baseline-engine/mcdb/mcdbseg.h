#pragma once
// Segments of the observables database: the spans during which a receiver sat on a point or
// moved, with their sub-records (time-tagged values, positions, solution references) and the
// positions stored with the epochs of a segment.
//
// Fields are addressed by number in get and set (see McdbSegment). Operation fields: 15 to 18
// read the first, next, last, previous time-tagged sub-record (set 19 rewrites the one read last,
// set 20 adds one); 22 to 25, 26, 27 the same for positions; 30 to 33, 34, 35 for solution
// references; get of 37 to 40 walks the epoch positions (first from the segment's start, next,
// first from its end, previous). Fields that a direction does not serve do nothing and succeed.
//
// Every failure is traced, sets the error record where a code applies, and returns -1 or null.
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/mcdb/mcdbtypes.h"

#include <cstdint>

inline constexpr int MCDB_SEGMENT_IMAGE = 160;
inline constexpr int MCDB_TAGGED_IMAGE = 16;
inline constexpr int MCDB_POSITION_IMAGE = 64;
inline constexpr int MCDB_SOLREF_IMAGE = 10;

// Segment kinds.
inline constexpr std::uint8_t SEGMENT_STATIC = 0;
inline constexpr std::uint8_t SEGMENT_KINEMATIC_STATIC = 1;
inline constexpr std::uint8_t SEGMENT_ROVING = 2;
inline constexpr std::uint8_t SEGMENT_CONTINUOUS = 3;
// Flag bit of field 4: the segment takes no part in pairing.
inline constexpr std::int32_t SEGMENT_NO_PAIRING = 0x80;

// The memory form; the field numbers of get and set in the comments.
struct McdbSegment {
    std::uint32_t address;        // of the stored record, 0 before the first write
    std::int32_t id;              // 0, assigned at the first write (key 11000)
    std::int32_t reservedValue;   // 36, the project occupation's reserved value
    char pointName[17];           // 42, cut at 16
    std::int32_t fileId;          // 2, the observation file (the set's owner at creation)
    std::int32_t occupationId;    // 3, the project occupation (0: none)
    std::int32_t flags;           // 4
    std::uint8_t kind;            // 1
    GpsTime start;                // 7
    GpsTime end;                  // 8
    char name[21];                // 6, the station name, cut at 20
    std::int32_t chain;           // 5, chain number of moving segments
    std::int32_t spare9;          // 9
    AntennaBlock antenna;         // 10
    double minimum[3];            // 11, smallest X, Y, Z of the segment's positions
    double maximum[3];            // 12, largest X, Y, Z
    std::int32_t loaderValue;     // 13
    std::int32_t taggedCount;     // 14, time-tagged sub-records added
    std::int32_t positionCount;   // 21, positions added
    std::int32_t spare28;         // 28
    std::int32_t solutionRefCount;  // 29, solution references added
    std::int32_t reserved;
    std::uint32_t subMember[3];   // current members in sets 20013, 20015, 20016 (0 after a read)
};

// Time-tagged sub-record (type 10012).
struct McdbTagged {
    std::int16_t values[3];
    GpsTime time;
};

// Solution reference (type 10015).
struct McdbSolutionRef {
    std::int32_t solutionId;
    std::int32_t precisionMm;
    std::int16_t kind;
};

// Segments of one observation file (its id) or of all (-1); mode MCDB_READ or MCDB_WRITE.
McdbRecordSet* mcdbseg_open(std::int32_t owner, std::int16_t mode);
int mcdbseg_close(McdbRecordSet* set);
// The node of the record moved to; null at the end of the walk (no error code) and for a set
// opened in another mode.
McdbNode* mcdbseg_move(McdbRecordSet* set, int motion);
McdbNode* mcdbseg_find_by_key(McdbRecordSet* set, std::int32_t segmentId);
// The segment of the set's file that contains the time (within 0.002 s).
McdbNode* mcdbseg_find_at_time(McdbRecordSet* set, const GpsTime* time);
// A new segment of the set's owner with that start, stored at once.
McdbNode* mcdbseg_new(McdbRecordSet* set, const GpsTime* start);
int mcdbseg_get_field(McdbNode* node, int field, void* out);
// Changes memory only (sub-record fields write their sub-record).
int mcdbseg_set_field(McdbNode* node, int field, const void* in);
// Stores the node's record; nothing (0) in a set opened for reading.
int mcdbseg_write(McdbRecordSet* set, McdbNode* node);
// Deletes every segment of the file (-1: every segment) with its sub-records and occupations.
int mcdbseg_delete_of_file(std::int32_t owner);
// Deletes the solution references of the file's segments (-1: of all segments).
int mcdbseg_clear_solution_refs(std::int32_t owner);

// Forgets the ids given while the database was open (it was closed).
void mcdbseg_session_reset();

// ---- images (module "mcseg")
void mcseg_to_image(const McdbSegment* segment, std::uint8_t image[MCDB_SEGMENT_IMAGE]);
void mcseg_from_image(const std::uint8_t image[MCDB_SEGMENT_IMAGE], McdbSegment* segment);
void mcseg_tagged_to_image(const McdbTagged* tagged, std::uint8_t image[MCDB_TAGGED_IMAGE]);
void mcseg_tagged_from_image(const std::uint8_t image[MCDB_TAGGED_IMAGE], McdbTagged* tagged);
void mcseg_position_to_image(const PositionRecord* position, std::uint8_t image[MCDB_POSITION_IMAGE]);
void mcseg_position_from_image(const std::uint8_t image[MCDB_POSITION_IMAGE], PositionRecord* position);
void mcseg_solref_to_image(const McdbSolutionRef* ref, std::uint8_t image[MCDB_SOLREF_IMAGE]);
void mcseg_solref_from_image(const std::uint8_t image[MCDB_SOLREF_IMAGE], McdbSolutionRef* ref);

// ---- epoch positions (module "mcposit")
// Field 37 to 40 of a segment: the position stored with the next epoch of the walk; -1 at its end.
int mcposit_epoch_position(const McdbSegment* segment, int field, PositionRecord* out);
// Forgets the walk (the database was closed).
void mcposit_reset();
