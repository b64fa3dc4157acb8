#pragma once
// Bringing the observables database in line with the run's observation file list (module
// "mcdbutil"): files asked for and not yet present are loaded with the ephemeris and weather files
// beside them, their occupations get approximate positions, their stations enter the station
// segment table and their tracking is written; files present and no longer asked for are taken
// out with their stations' static solutions. Also the disk check before it and two lookups.
#include "baseline-engine/crbatch/bchctl.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <string>

struct StaticSegmentInfo {
    std::int32_t id;
    char station[28];
    GpsTime start;
    GpsTime end;
};

// Texts of the pass.
inline constexpr std::uint16_t LOAD_TEXT_LOADING_TITLE = 20091;
inline constexpr std::uint16_t LOAD_TEXT_REMOVING_TITLE = 20092;
inline constexpr std::uint16_t LOAD_TEXT_FILE_OF = 20093;
inline constexpr std::uint16_t LOAD_TEXT_LOAD_FAILED = 20095;
inline constexpr std::uint16_t LOAD_TEXT_CANCELLED = 20096;
inline constexpr std::uint16_t LOAD_TEXT_NO_ROOM = 20097;
inline constexpr std::uint16_t LOAD_TEXT_NO_POSITION = 20098;
inline constexpr std::uint16_t LOAD_TEXT_WEATHER = 20099;
inline constexpr std::uint16_t LOAD_TEXT_STATUS = 20145;
inline constexpr std::uint16_t LOAD_TEXT_LOADING = 20238;
inline constexpr std::uint16_t LOAD_TEXT_REMOVING = 20239;
inline constexpr std::uint16_t LOAD_TEXT_UNPOSITIONED = 20240;
inline constexpr std::uint16_t LOAD_TEXT_WEATHER_LOG = 20243;
inline constexpr std::uint16_t LOAD_TEXT_POSITIONING_TITLE = 24000;
inline constexpr std::uint16_t LOAD_TEXT_POSITIONING = 24011;

// The file's full path: the path itself when it is explicit, else the data folder and the path.
std::string mcdbutil_data_file_path(const char* path);
// The companion of a data file with the extension ("eph", "met", "trk"): the extension of the
// file name (not of a folder) replaced; a name without one gets "." and the extension.
std::string mcdbutil_companion_path(const std::string& fullPath, const char* extension);

// The bytes loading the list's files adds (estimates of the files to load minus those of the
// files to remove, plus 102400, at least 0) into *bytes; 0 when the data folder's disk has room,
// -1 when not.
int mcdbutil_check_disk_for_load(const LoadWindow* window, std::int32_t* bytes);
// 0 everything done, 1 the user cancelled a load, -1 a step failed (the pass goes on with the
// other files after most failures).
int mcdbutil_load_session_files(const char* name, const LoadWindow* window);
// The observation file's span; 0, or -1 (traced).
int mcdbutil_file_span(std::uint32_t fileId, GpsTime* start, GpsTime* end);
// The (n+1)-th segment of kind 0 or 1 of the file in set order (excluded ones counted); -1 with
// the output zeroed when there is none, -1 (traced) when a read fails.
int mcdbutil_static_segment(std::uint32_t fileId, int n, StaticSegmentInfo* out);
// Gives every static occupation (kind 0 or 1, 60 s or more) of the file without a position one:
// the station's usable known position (class 88 or more), else an absolute position estimate,
// carried up to the antenna; an occupation without an estimate is excluded (0x80). 0 done, 1 the
// user cancelled an estimation, -1 a step failed (traced).
int mcdbutil_position_occupations(std::uint32_t fileId);
// The pause after an occupation that could not be positioned, in seconds (2; tests set 0).
void mcdbutil_set_unpositioned_wait(double seconds);
