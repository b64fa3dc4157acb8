#pragma once
// Stations of the observables database (named points with a given and a solved position) and
// their occupations, the segments observed on them (modules "mcdbstn", "mcstn" and "mcocc").
//
// Fields of get and set: 0 code, 1 name, 14 description, 2 project point id, 3 flags, 4 position
// kind, 5 given position, 6 solved position, 7 a value; get of 8 to 11 reads the first, next,
// last, previous occupation and gives its segment id; set of 13 adds an occupation by segment id.
#include "baseline-engine/mcdb/mcdbset.h"
#include "baseline-engine/mcdb/mcdbtypes.h"

#include <cstdint>

inline constexpr int MCDB_STATION_IMAGE = 212;
// Flag bit of field 3: the station has a solved position.
inline constexpr std::int16_t STATION_SOLVED = 2;
// Position kind of field 4: the given position is valid.
inline constexpr std::uint8_t STATION_GIVEN = 1;

struct McdbStation {
    std::uint32_t address;
    char code[9];
    char name[21];
    char description[51];
    std::int32_t pointId;
    std::int16_t flags;
    std::uint8_t positionKind;
    PositionRecord given;
    PositionRecord solved;
    std::int16_t value;
    std::uint32_t occupationMember;  // the current member in set 20018
};

// All stations (owner -1 only; another owner fails with error 6).
McdbRecordSet* mcdbstn_open(std::int32_t owner, std::int16_t mode);
int mcdbstn_close(McdbRecordSet* set);
// A new station with that name (cut at 20), stored at once.
McdbNode* mcdbstn_new(McdbRecordSet* set, const char* name);
McdbNode* mcdbstn_move(McdbRecordSet* set, int motion);
// Exact find of the first 20 characters of the name.
McdbNode* mcdbstn_find_by_name(McdbRecordSet* set, const char* name);
int mcdbstn_get_field(McdbNode* node, int field, void* out);
int mcdbstn_set_field(McdbNode* node, int field, const void* in);
// Stores the record in any mode but MCDB_READ.
int mcdbstn_write(McdbRecordSet* set, McdbNode* node);
// Clears the solved position (flag bit and position) of every station.
int mcdbstn_clear_solved_positions();
// Disconnects the segment from the station's occupations; no such occupation is no error.
int mcdbstn_remove_occupation(const char* name, std::int32_t segmentId);

void mcstn_to_image(const McdbStation* station, std::uint8_t image[MCDB_STATION_IMAGE]);
void mcstn_from_image(const std::uint8_t image[MCDB_STATION_IMAGE], McdbStation* station);
