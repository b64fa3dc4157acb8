#pragma once
// Station and segment queries of the observables database for processing control, the estimator,
// the result writers and the processing run (module "mcdbutil"). Each call opens the record set
// it needs, finds the station by name or the segment by id, reads or changes one thing and closes
// the set again, also after a failure; failures are traced.
//
// Names other modules use for these calls:
//   mcdbutil_point_id             -> mcdbutil_station_point_id
//   mcdbutil_set_station_fixed    -> mcdbutil_set_station_solved
//   mcdbutil_best_station_position-> mcdbutil_station_mark_position
//   mcdbutil_solutions_between    -> mcdbutil_stations_shared_solutions
//   mcdbutil_overlapping_occupations -> mcdbutil_station_overlaps
//   mcdbutil_pair_solved          -> mcdbutil_pair_shares_solution
//   mcdbutil_count_segments       -> mcdbutil_count_segments_from
//   mcdbutil_antenna_setups       -> mcdbutil_segment_antennas_from
//   mcdbutil_segment_host_id      -> mcdbutil_segment_point
//   mcdbsegp_common_segments      -> mcdbsegp_overlaps (mcdbsegp.h)
#include "baseline-engine/mcdb/mcdbtypes.h"

#include <cstdint>

struct EngineList;
struct SpanPair;
struct McdbStation;

// ---- stations

// Copies the first station's name (21 bytes); 0, also when the database cannot be read (the
// name is then empty); -1 for a null buffer.
int mcdbutil_first_station_name(char* name);
// The host's point id of the station; 0 when it cannot be read.
std::int32_t mcdbutil_station_point_id(const char* name);
int mcdbutil_station_flags(const char* name, std::int16_t* flags);
int mcdbutil_set_station_flags(const char* name, std::int16_t flags);
// Writes the given position (when p is given) and marks it valid or not.
int mcdbutil_set_station_position(const char* name, const PositionRecord* p, bool given);
// The given position, an empty geodetic part filled in, and whether it is valid; outputs may be
// null.
int mcdbutil_station_position(const char* name, PositionRecord* p, bool* given);
// Writes the solved position (when p is given) and sets or clears the solved flag.
int mcdbutil_set_station_solved(const char* name, const PositionRecord* p, bool valid);
// The solved position while the solved flag is set; -1 when it is not.
int mcdbutil_station_solved(const char* name, PositionRecord* p);
// Latitude, longitude and height from X, Y, Z on WGS-84.
int mcdbutil_fill_geodetic(PositionRecord* p);
// Whether the position's geodetic part is empty (latitude 0 with Z set, or longitude 0 with Y set).
bool mcdbutil_geodetic_empty(const PositionRecord* p);
// Whether the candidate is better than the best: a higher class, or the same with a strictly
// smaller sigma.
bool mcdbutil_position_better(const PositionRecord* candidate, const PositionRecord* best);
// The best position record of the segment (an excluded segment: the empty best, result 0).
int mcdbutil_segment_best_position(std::uint32_t segmentId, PositionRecord* best);
// The station's best ground-mark position.
int mcdbutil_station_mark_position(const char* name, PositionRecord* best);
// Sets the station name of every segment of the station record but one (0: none) and writes each.
int mcdbutil_set_segments_station(const McdbStation* station, const char* name, std::uint32_t exceptSegment);
// Renames the station record, then the station in the station segment table (and its segments).
int mcdbutil_rename_station(const char* oldName, const char* newName);
// Appends a span pair (SpanPair) for every overlapping pair of the two stations'
// segments, station 1's outermost (copies owned by the list).
int mcdbutil_station_overlaps(const char* name1, const char* name2, EngineList* out);
// Appends the id (int32, a copy owned by the list) of the first solution of kind at least minKind both segments
// hold whose span overlaps their common span.
int mcdbutil_segments_shared_solutions(std::uint32_t seg1, std::uint32_t seg2, std::uint16_t minKind, EngineList* out);
int mcdbutil_stations_shared_solutions(const char* name1, const char* name2, std::uint16_t minKind, EngineList* out);

// ---- segments

std::uint32_t mcdbutil_segment_at_time(std::uint32_t fileId, GpsTime time);
// Names go to the buffer given (21 bytes for a station, 17 for a point name), else to a static
// buffer of this module that the next such call overwrites; null on failure.
char* mcdbutil_segment_name(std::uint32_t id, char* buffer);
char* mcdbutil_segment_station(std::uint32_t id, char* buffer);
// The kind; 255 when the segment cannot be read.
std::uint8_t mcdbutil_segment_kind(std::uint32_t id);
std::uint32_t mcdbutil_segment_file(std::uint32_t id);
std::int32_t mcdbutil_segment_point(std::uint32_t id);
int mcdbutil_set_segment_point(std::uint32_t id, std::int32_t pointId);
int mcdbutil_segment_start(std::uint32_t id, GpsTime* start);
int mcdbutil_segment_end(std::uint32_t id, GpsTime* end);
// End minus start in seconds; -1.0 on failure.
double mcdbutil_segment_duration(std::uint32_t id);
int mcdbutil_segment_antenna(std::uint32_t id, AntennaBlock* antenna);
int mcdbutil_set_segment_antenna(std::uint32_t id, const AntennaBlock* antenna);
// Moves the segment to the station of that name (which must exist), in the table too.
int mcdbutil_move_segment(std::uint32_t id, const char* name);
// Field 5, the chain number of a moving segment; 0 on failure.
std::int32_t mcdbutil_segment_field5(std::uint32_t id);
// The neighbour in the database's segment order; 0 when there is none.
std::uint32_t mcdbutil_previous_segment(std::uint32_t id);
std::uint32_t mcdbutil_next_segment(std::uint32_t id);
// 1 with the common span when the spans overlap (touching ends count); 0 otherwise or on failure.
int mcdbutil_segments_overlap(std::uint32_t id1, std::uint32_t id2, GpsTime* start, GpsTime* end);
// 1 when the pair's segments hold a common solution of kind 3 or more inside [start, end].
int mcdbutil_pair_shares_solution(const SpanPair* pair, GpsTime start, GpsTime end);
// Active segments from the one holding start on, while they overlap [start, end]; -1 on failure.
std::int32_t mcdbutil_count_segments_from(std::uint32_t fileId, GpsTime start, GpsTime end);
// The antenna set-ups of the active segments from the one holding the time on, at most *count.
int mcdbutil_segment_antennas_from(std::uint32_t fileId, GpsTime time, AntennaBlock* out, std::int32_t* count);
