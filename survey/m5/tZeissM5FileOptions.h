#pragma once
// The M5 options: how the point identification sits in the information field of a point line,
// which instrument family a file comes from, and the coordinate and elevation layout of the
// export. Stored per instrument in the application settings, section "Zeiss M5 File Options",
// under the prefixes "K200", "K500" and "QuenbyGPS".
#include <cstdint>

struct tZeissM5FileOptions {
    std::int32_t Instrument = 1;  // 0 K200, 1 K500, 2 the Quenby GPS variant
    std::int32_t ApplyStationSF = 1;
    std::int32_t UseDefaults = 1;
    std::int32_t IDStart = 1;
    std::int32_t IDWidth = 14;
    std::int32_t CodeStart = 15;
    std::int32_t CodeWidth = 13;
    std::int32_t DescStart = 0;
    std::int32_t DescWidth = 0;
    std::int32_t MarkingsNumber = 1;
    std::int32_t IgnoreAlphaPoints = 0;
    std::int32_t CoordinateOrder = 2;
    std::int32_t ElevationType = 0;

    // Instrument 1, defaults on, coordinate order 2, elevation type 0, station scale factor
    // applied, then the instrument's defaults.
    static void Initialise(tZeissM5FileOptions& options);
    // The instrument's defaults by Instrument and UseDefaults; an instrument outside 0 to 2
    // changes nothing.
    static void ApplyDefaults(tZeissM5FileOptions& options);
    // The point identification a K500 instrument writes, for the import: the point number
    // right-justified in characters 1 to 19 of the information field and the code in 20 to 27.
    // The export keeps its own defaults (name 1 to 14 left-aligned, code 15 to 27), so that the
    // files it writes stay as they were. Only with UseDefaults and instrument 1.
    static void ApplyImportDefaults(tZeissM5FileOptions& options);
    // From the settings; instrument -1 takes the stored one (K200 or else K500). Answers 1.
    static int Load(tZeissM5FileOptions& options, int instrument);
    // Applies the defaults and stores the record; 0 and nothing stored for an instrument outside
    // 0 to 2 or a marking digit outside 0 to 9 (it would shift the columns of every line).
    static int Save(tZeissM5FileOptions& options);

    static const char* Prefix(int instrument);
};
