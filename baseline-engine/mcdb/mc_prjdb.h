#pragma once
// The link to the host's project database while receiver data files load (module "mc_prjdb"):
// what the host knows of an observation file (span, receiver, family, epoch interval) and its
// occupations with their points, asked over the engine's db_ bridge and cached for one file at a
// time. Every exchange is bracketed by the project database lock.
//
// The link is on when the engine is loaded; prjdb_disable turns it off for ever. It is one word
// written on the host's thread and read by the worker; everything else is worker state.
#include "baseline-engine/mcdb/mcdbtypes.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

// One occupation of the cached observation file.
struct PrjdbOccupation {
    PrjdbOccupation* next;
    char pointName[22];
    char pointCode[10];
    char pointDescription[52];
    std::int32_t pointId;
    PositionRecord position;  // valid when hasPosition is 1
    std::int32_t hasPosition;
    GpsTime occupationStart;
    GpsTime occupationEnd;
    GpsTime selectedStart;
    GpsTime selectedEnd;
    std::int32_t occupationId;
    std::int32_t reserved;
    float antennaHeight;
    std::uint8_t methodKind;  // 2 when the host's method is known, else 1
    std::int32_t antennaTypeKnown;
    std::int16_t antennaType;
    std::uint32_t flags;
    std::int32_t methodKnown;
    std::int8_t method;
};

// The occupations of the file cached (0 when the host knows none); -1 on failure.
std::int32_t prjdb_load_occupations(std::uint32_t fileId);
// The first occupation (host order) whose selected span overlaps [start, end]; null for none.
const PrjdbOccupation* prjdb_find_occupation(std::uint32_t fileId, const GpsTime* start, const GpsTime* end);
// The occupation's values; name, code and description optional. 0, or -1 when none overlaps
// (antenna type known and antenna type then 0).
std::int32_t prjdb_occupation_info(std::uint32_t fileId, const GpsTime* start, const GpsTime* end, char* name,
                                   char* code, char* description, std::int32_t* pointId, std::int32_t* hasPosition,
                                   PositionRecord* position, GpsTime* occupationStart, GpsTime* selectedStart,
                                   GpsTime* selectedEnd, float* antennaHeight, std::int8_t* methodKind,
                                   std::int32_t* occupationId, std::int32_t* reserved,
                                   std::int32_t* antennaTypeKnown, std::int16_t* antennaType,
                                   std::int32_t* methodKnown, std::int8_t* method);
std::int32_t prjdb_occupation_flags(std::uint32_t fileId, const GpsTime* start, const GpsTime* end,
                                    std::uint32_t* flags);
// The host's receiver family code; -1 when it knows no occupation of the file.
std::int32_t prjdb_receiver_family(std::uint32_t fileId);
// At most n characters of the host's receiver text, zero-filled to n.
void prjdb_receiver_text(std::uint32_t fileId, char* text, int n);
// The part of [start, end] the host's occupations (or the file's span) cover, 0 to 1.
double prjdb_covered_fraction(std::uint32_t fileId, const GpsTime* start, const GpsTime* end);
// The host's epoch interval (s) when positive, else -1; 0 with the link off.
double prjdb_file_interval(std::uint32_t fileId);
// 0 with the interval as given and flag 1 when any of bits 20 to 23 of the host's flags is set.
std::int32_t prjdb_file_interval_and_flag(std::uint32_t fileId, double* interval, std::int32_t* flag);
// The host's receiver configuration at the time: the bridge offers none, so -1.
std::int32_t prjdb_receiver_config_at(std::uint32_t fileId, const GpsTime* time, char code[4]);
// 1 when the link is off or a handle is held or could be had; 0 (traced) otherwise.
std::int32_t prjdb_connect();
void prjdb_disable();
int prjdb_enabled();
void prjdb_free_occupations();
void prjdb_free_all();
// Text of a bridge status.
char* prjdb_status_text(char* text, std::int32_t status);

// The number of bridge calls made since the last reset (tests).
long prjdb_bridge_calls();
// The link on again, the cache and handle forgotten (tests).
void prjdb_reset_state();
