#pragma once
// The best known antenna position of an observation file at a time, and the offset from the
// ground mark to the antenna (modules "mcdbcdbp" and "mcpdbstn").
//
// The position comes from the occupied point (the station's given, else its solved position,
// raised by the antenna offset) or, when the station offers none, from the positions stored with
// the segment; candidates are ranked by quality class and sigma, and the output's sigma is that of
// its class.
#include "baseline-engine/mcdb/mcdbtypes.h"

#include <cstdint>

inline constexpr double WGS84_A = 6378137.0;
inline constexpr double WGS84_B = 6356752.314245179;

// 0 or -1. The antenna block, station code (9 bytes) and name (21 bytes) outputs may be null.
int mcdbcdbp_best_position(std::uint32_t fileId, const GpsTime* time, PositionRecord* out, AntennaBlock* antenna,
                           char* code, char* name);
// Recomputes the antenna offset of the file's segment at the time for the antenna position and
// stores it in the segment; the block, the station's code and the segment's name to the outputs.
int mcdbcdbp_update_antenna(std::uint32_t fileId, const GpsTime* time, double x, double y, double z,
                            AntennaBlock* antenna, char* code, char* name);
// Fills the block's offset for an antenna at X, Y, Z; sets its computed flag. 0.
int antenna_height_to_offset(double x, double y, double z, AntennaBlock* antenna);
// The antenna type of a catalogue name; 0 for a name the catalogue does not know (logged there).
std::uint16_t antenna_type_of_name(const char* name);

// The class and the sigma of the class.
void mcpdbstn_set_class(PositionRecord* position, std::int16_t qualityClass);
void mcpdbstn_get_class(const PositionRecord* position, std::int16_t* qualityClass);
// The sigma (m) a class stands for.
double mcpdbstn_class_sigma(std::int16_t qualityClass);
