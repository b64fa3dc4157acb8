/*
 * Builds and changes a LOGFONT together with a point size, where setting either the height or the
 * point size cancels the other.
 */
#include "base/graphics/tFontDescription.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace CoreQuastel {

tFontDescription::tFontDescription(int family, const char* faceName)
{
    // Zeroing the whole structure matters because operator== compares it byte by byte; strncpy
    // likewise fills the rest of the name with zeros.
    std::memset(&log_, 0, sizeof log_);
    log_.lfWeight = 400;
    static constexpr BYTE kFamilies[6] = {0x00, 0x50, 0x30, 0x10, 0x40, 0x20};
    log_.lfPitchAndFamily = family >= 1 && family <= 5 ? kFamilies[family] : 0;
    if (faceName) {
        std::strncpy(log_.lfFaceName, faceName, LF_FACESIZE - 1);
        log_.lfFaceName[LF_FACESIZE - 1] = '\0';
    }
}

tFontDescription::tFontDescription(const CFont& font)
{
    std::memset(&log_, 0, sizeof log_);
    font.GetLogFont(&log_);
}

void tFontDescription::SetWeight(int code)
{
    if (code == 0) log_.lfWeight = 300;
    else if (code == 2) log_.lfWeight = 700;
    else log_.lfWeight = 400;
}

void tFontDescription::SetHeight(LONG height)
{
    pointSize_ = 0;
    log_.lfHeight = height;
}

void tFontDescription::SetPointSize(std::int32_t pointSize)
{
    pointSize_ = pointSize;
    log_.lfHeight = 0;
}

double tFontDescription::Escapement() const
{
    return log_.lfEscapement * std::numbers::pi / 1800.0;
}

void tFontDescription::SetEscapement(double radians)
{
    // LOGFONT counts in tenths of a degree and the cast drops the fraction: 0.5 radians is 286.47
    // tenths, stored as 286, so Escapement() gives back slightly less.
    log_.lfEscapement = static_cast<LONG>(radians * 180.0 / std::numbers::pi * 10.0);
}

bool operator==(const tFontDescription& a, const tFontDescription& b)
{
    return a.pointSize_ == b.pointSize_ && std::memcmp(&a.log_, &b.log_, sizeof a.log_) == 0;
}

}  // namespace CoreQuastel
