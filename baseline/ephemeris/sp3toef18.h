#pragma once
// Conversion of an SP3 text orbit file into the baseline engine's binary precise orbit form,
// EF18: a 792-byte header (44 blocks of 18 bytes) and one 18-byte record per GPS satellite and
// epoch (position and clock flags, X, Y, Z in units of 0.05 m, clock in units of 0.1 ns). Only
// GPS satellites are kept.
#include <cstdio>

inline constexpr int kEF18HeaderSize = 792;
inline constexpr int kEF18RecordSize = 18;

// Results of ConvertSP3ToEF18.
enum : int {
    kSP3Converted = 0,
    kSP3InputUnreadable = 1,  // the input cannot be opened
    kSP3Malformed = 2,        // the input is malformed or incomplete
    kSP3OutputUnwritable = 3, // the output cannot be created or written
};

// Converts the SP3 file into an EF18 file. The output is written to a temporary file beside it
// and renamed into place only when the whole conversion succeeded; on any failure no output file
// is left (an existing one is kept). With a diagnostic stream the conversion's messages go there;
// without one nothing is written anywhere.
int ConvertSP3ToEF18(const char* inputPath, const char* outputPath, std::FILE* diagnostics);
