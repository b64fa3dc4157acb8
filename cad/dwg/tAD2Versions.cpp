#include "cad/dwg/tAD2Versions.h"

namespace {

const char* const kFormatTexts[] = {"DWG", "Ascii DXF", "Binary DXF"};
const char* const kVersionTexts[] = {"Version 2.5", "Version 2.6", "Version 9",  "Version 10",  "Version 11",
                                     "Version 12",  "Version 13",  "Version 14", "Version 2000"};
const std::int16_t kVersionCodes[] = {0, 1, 2, 3, 4, 4, 5, 6, 7};

}  // namespace

tAD2FormatConverter::tAD2FormatConverter()
{
    CreateComponent();
    for (int i = 0; i < 3; ++i) Add(static_cast<tAD2FileFormat>(i), kFormatTexts[i]);
}

tAD2FormatConverter::~tAD2FormatConverter() = default;

tAD2VersionConverter::tAD2VersionConverter()
{
    CreateComponent();
    for (int i = 0; i < 9; ++i) Add(static_cast<tAD2DrawingVersion>(i), kVersionTexts[i]);
}

tAD2VersionConverter::~tAD2VersionConverter() = default;

std::int16_t DrawingVersionCode(std::int32_t versionIndex)
{
    return versionIndex >= 0 && versionIndex <= 8 ? kVersionCodes[versionIndex] : 0;
}
