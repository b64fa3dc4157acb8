#pragma once
// The road editor's design settings, read from "DESIGN.CFG" on the program's search path when a
// project opens.
#include <cstdint>

struct TDesignSettings {
    std::int16_t maxEQs = 100;        // capacity of the station equation table
    std::int16_t maxParaLines = 100;
    bool oldDesignLineType = true;    // 'I' turns it off
    bool dbxsAtPinChainage = true;    // 'F' or 'f' turns it off
};
TDesignSettings& DesignSettings();

// Sets the defaults, then reads the keys in their order from the file when it opens. A MaxEQs
// below 1 would leave no station equation table: it keeps the default.
void ReadDesignSettings();
