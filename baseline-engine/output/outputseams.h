#pragma once
// What the result writers ask of modules that come later. Each entry is empty until its module
// fills it when the engine is loaded; while it is empty the writer behaves as the entry's comment
// says. Tests script the entries. The owner fills its entries and removes nothing else.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <cstdio>
#include <functional>

struct OutputSeams {
    // Appends the station text records (type 239) of the occupation that the observation file's
    // segment holds at the time: its feature-code texts expanded through the feature-code
    // library, else its free text as one record. 0 or -1. Empty: nothing is written (0), as for
    // an occupation without texts.
    std::function<int(std::FILE* file, std::uint32_t fileId, const GpsTime* time)> write_feature_texts;
};

OutputSeams& output_seams();
// Empties every entry (tests).
void output_seams_reset();
