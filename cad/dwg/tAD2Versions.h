#pragma once
// The file formats and versions of the drawings the export writes, their converters for the
// settings' choice lists, and the toolkit's file version code of a version.
#include "engine/enumconvert/tCOMEnumConverter.h"

#include <cstdint>

enum tAD2FileFormat : std::int32_t { kAD2FormatDWG = 0, kAD2FormatAsciiDXF = 1, kAD2FormatBinaryDXF = 2 };
enum tAD2DrawingVersion : std::int32_t {
    kAD2Version25 = 0,
    kAD2Version26 = 1,
    kAD2Version9 = 2,
    kAD2Version10 = 3,
    kAD2Version11 = 4,
    kAD2Version12 = 5,
    kAD2Version13 = 6,
    kAD2Version14 = 7,
    kAD2Version2000 = 8,
};

class tAD2FormatConverter : public tCOMEnumConverter<tAD2FileFormat> {
public:
    tAD2FormatConverter();
    tAD2FormatConverter(const tAD2FormatConverter& source) : tCOMEnumConverter<tAD2FileFormat>(source) {}
    ~tAD2FormatConverter() override;
    tAD2FormatConverter* Clone() const override { return new tAD2FormatConverter(*this); }
};

class tAD2VersionConverter : public tCOMEnumConverter<tAD2DrawingVersion> {
public:
    tAD2VersionConverter();
    tAD2VersionConverter(const tAD2VersionConverter& source) : tCOMEnumConverter<tAD2DrawingVersion>(source) {}
    ~tAD2VersionConverter() override;
    tAD2VersionConverter* Clone() const override { return new tAD2VersionConverter(*this); }
};

// The toolkit's file version code of a version index (0 for an index outside 0 to 8).
std::int16_t DrawingVersionCode(std::int32_t versionIndex);
