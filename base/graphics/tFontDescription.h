#pragma once
// A font as the graphic driver selects it: a point size and a LOGFONT. A point size of 0 uses the
// LOGFONT height as it stands; any other point size makes the driver compute the height for the
// device.
#include "platform/gdi/CDC.h"

#include <cstdint>

namespace CoreQuastel {

class tFontDescription {
public:
    // Family codes 1 to 5 give the pitch-and-family bytes 0x50, 0x30, 0x10, 0x40, 0x20; others 0.
    explicit tFontDescription(int family = 0, const char* faceName = "");
    explicit tFontDescription(const CFont& font);

    // Weight codes: 0 light (300), 2 bold (700), any other normal (400).
    void SetWeight(int code);
    void SetHeight(LONG height);
    void SetPointSize(std::int32_t pointSize);
    double Escapement() const;
    void SetEscapement(double radians);

    std::int32_t PointSize() const { return pointSize_; }
    LOGFONT& Log() { return log_; }
    const LOGFONT& Log() const { return log_; }

    friend bool operator==(const tFontDescription& a, const tFontDescription& b);

private:
    std::int32_t pointSize_ = 0;
    LOGFONT log_{};
};

}  // namespace CoreQuastel
