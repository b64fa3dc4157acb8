#pragma once
// Recognising a field file's format by its name and first line.
#include <string>

namespace tessaly {

// Format indexes, shared with the converter classes' format sets.
enum FieldFileFormat {
    kFormatNone = 0,
    kFormatSDMS = 1,
    kFormatTopcon = 2,
    kFormatNikon = 3,
    kFormatBrisvane = 4,
    kFormatLeica = 5,
    kFormatZeissRec500 = 6,
    kFormatTDS = 7,
    kFormatFBK = 8,
    kFormatZeissM5 = 9,
};

// The format of the field file `fileName`: 8 for a ".fbk" name without reading it; otherwise its
// first line decides (later tests win over earlier ones). 0 for an empty file and, after the box
// "Error opening input file", for one that cannot be opened.
int DetectFileFormat(const std::string& fileName);

// What a file of none of the formats read looks like, for the refusal to name: a data collector
// file, a Zeiss R5 job, a Leica TCR coordinate list; empty when it is none of those.
std::string DescribeUnreadFile(const std::string& fileName);

// The format of a first line as DetectFileFormat tests it.
int FormatOfFirstLine(const std::string& line);

} // namespace tessaly
