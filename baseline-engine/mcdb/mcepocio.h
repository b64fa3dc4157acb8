#pragma once
// The synchronised epoch reader (module "mcepocio"): the epochs of two or more observation files
// matched in time, walked forward or backward through the key of all epochs (1008), the first file
// thinned to an interval, each epoch rebuilt from the measurement record of its receiver data file
// with the phase store's state of every observation, cut to the window, the elevation and horizon
// masks and the satellite selection. One reading context per process (worker thread).
#include "baseline-engine/mcdb/mcobsepoch.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

// The satellite summary handed out with each epoch (50 bytes): the satellites seen in any file
// (ascending, at most 12), those seen in all files, the L1 and the L2 flags common to all files
// for each of the latter, and the two counts.
inline constexpr int MCEPOCIO_SUMMARY = 50;
inline constexpr std::int16_t MCEPOCIO_SUMMARY_TAG = 1;
inline constexpr std::int16_t MCEPOCIO_EPOCHS_TAG = 2;

struct EngineList;

// 0, or -1 (error 21 start after end, 48 memory, 65 the phase store gave no cursors for a file,
// 18 no files). The interval is kept in whole milliseconds. Without keepSelection every satellite
// is selected over all time and span lists are off.
int mcepocio_load_epochs(const std::uint32_t* files, std::int16_t count, const GpsTime* start, const GpsTime* end,
                         double interval, std::int32_t unused, bool keepSelection);

// Positioning and stepping. summary: null for none; *summary null for the reader's own buffer,
// else a tagged block of tag 1 and 50 bytes. epochs must be given: *epochs null for the reader's
// own buffer, else a tagged block of tag 2 holding one ObsEpoch per file (errors 44, 45, 46).
// The own buffers alternate between two pairs, so the epochs of the previous step stay readable.
int mcepocio_first(std::uint8_t** summary, ObsEpoch** epochs, std::int16_t* count);
int mcepocio_last(std::uint8_t** summary, ObsEpoch** epochs, std::int16_t* count);
int mcepocio_next(std::uint8_t** summary, ObsEpoch** epochs, std::int16_t* count);
int mcepocio_prev(std::uint8_t** summary, ObsEpoch** epochs, std::int16_t* count);

void mcepocio_close_files();
// The satellites' span lists: a list of SatelliteSpans (the phase store's span lists, each in time
// order), copied; the previous copy is freed. Each listed satellite is used only inside its spans,
// the exempt one over all time, the others not at all; the window becomes the spans' extent.
// Null or no entries: back to the window given at load, all satellites over all time, span lists
// off. 0, or -1 (60 without a context; the copy failing).
int mcepocio_set_span_lists(EngineList* list, std::int16_t exemptSv);
int mcepocio_window(GpsTime* start, GpsTime* end);
int mcepocio_file_list(std::uint32_t* files, std::int16_t capacity, std::int16_t* count);
std::int16_t mcepocio_file_count();
// Sets the span lists (mcepocio_set_span_lists; without a table: the window given at load, all
// satellites) and positions at the first common epoch of the window. 0, or -1 (48 without an open
// database; the span lists' or the positioning's error).
int mcepocio_reset_window(EngineList* svTable = nullptr, std::int16_t exemptSv = 0);
// Re-derives the phase store's per-file state and removes every stored solution of the database;
// 0.
int mcepocio_reset_results();
// Frees the context and the reader's buffers.
void mcepocio_release_epochs();

// The interval in force (ms) and the direction (1, -1, 0) (tests).
std::int32_t mcepocio_interval_ms();
std::int16_t mcepocio_direction();
