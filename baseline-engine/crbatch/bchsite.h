#pragma once
// Site files of the batch roles (module "BCHSITE"): the station's name, position, antenna code
// and height, and an elevation mask.
//
//   REM a comment
//   Name      = BASE1
//   Position  = 45 30 15.5 S 170 12 3.25 E 120.5 Fixed
//   AntCode   = GN
//   AntHeight = 1.5 TrueVertical
//   BEGINMASK
//     0 5
//     90 10
//   ENDMASK
//
// Statement words and BEGINMASK / ENDMASK are matched without case. A rejected line sets the
// command error (cmderr.h) with the line number and the role, and ends the reading; what was read
// before it is stored all the same.
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/estimator/mcdbqry.h"

#include <cstdint>
#include <cstdio>

struct MaskPoint {
    std::int16_t azimuth;    // whole degrees, 0 to 359
    std::int16_t elevation;  // whole degrees, 0 to 90
};

inline constexpr int SITE_MASK_MAX_POINTS = 400;

struct SiteRecord {
    char name[21];
    StationPosition position;
    std::uint8_t positionGiven;
    AntennaSetup antenna;    // type from AntCode; height method and height from AntHeight
    std::uint8_t antennaCodeGiven;
    std::uint8_t antennaHeightGiven;
    MaskPoint* mask;         // owned by the site table once stored
    std::int16_t maskCount;
};

// The statement table and an empty site table; 0 or -1.
int bchsite_init();
void bchsite_free();
// Reads the role's site file (bchstn_site_file) and stores the record under the role; 0, or -1
// with the command error set.
int bchsite_read(const char* role);
// Reads a mask block up to ENDMASK into the working record; lineCount goes on counting lines.
// A second block replaces the first. 0, or -1 with the command error set.
int bchsite_read_mask(std::FILE* file, int* lineCount);
// Copies the role's stored record (its mask array stays the table's); -1 when there is none.
int bchsite_get(const char* role, SiteRecord* out);

// The statement handlers: 0, or -1 (with the command error set for a value the user can mend).
int bchsite_name_stmt(const char* word, const char* value);
int bchsite_position_stmt(const char* word, const char* value);
int bchsite_antcode_stmt(const char* word, const char* value);
int bchsite_antheight_stmt(const char* word, const char* value);

// Texts of the site and meteorological readers.
inline constexpr std::uint16_t BCH_TEXT_MET_LINE = 22067;
inline constexpr std::uint16_t BCH_TEXT_MET_READ = 22068;
inline constexpr std::uint16_t BCH_TEXT_MASK_FIELDS = 22069;
inline constexpr std::uint16_t BCH_TEXT_MASK_AZIMUTH = 22070;
inline constexpr std::uint16_t BCH_TEXT_MASK_ORDER = 22071;
inline constexpr std::uint16_t BCH_TEXT_MASK_ELEVATION = 22072;
inline constexpr std::uint16_t BCH_TEXT_MASK_NO_END = 22073;
inline constexpr std::uint16_t BCH_TEXT_SITE_READING = 22074;
inline constexpr std::uint16_t BCH_TEXT_SITE_MASK = 22075;
inline constexpr std::uint16_t BCH_TEXT_SITE_SYNTAX = 22076;
inline constexpr std::uint16_t BCH_TEXT_SITE_UNKNOWN = 22077;
inline constexpr std::uint16_t BCH_TEXT_SITE_STATEMENT = 22078;
inline constexpr std::uint16_t BCH_TEXT_LATITUDE = 22079;
inline constexpr std::uint16_t BCH_TEXT_LONGITUDE = 22080;
inline constexpr std::uint16_t BCH_TEXT_MINUTES = 22081;
inline constexpr std::uint16_t BCH_TEXT_SECONDS = 22082;
inline constexpr std::uint16_t BCH_TEXT_NORTH_SOUTH = 22083;
inline constexpr std::uint16_t BCH_TEXT_EAST_WEST = 22084;
inline constexpr std::uint16_t BCH_TEXT_POSITION_KIND = 22085;
inline constexpr std::uint16_t BCH_TEXT_ANTENNA_UNKNOWN = 22086;
inline constexpr std::uint16_t BCH_TEXT_ANTENNA_LIBRARY = 22087;
inline constexpr std::uint16_t BCH_TEXT_HEIGHT_KIND = 22088;
inline constexpr std::uint16_t BCH_TEXT_MASK_FULL = 55800;
