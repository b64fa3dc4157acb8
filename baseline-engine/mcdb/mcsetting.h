#pragma once
// The engine's tuning settings, read at each open of the observables database from section
// "FERRIX" of "pelmora.ini" (key names are texts of the resource library; numbers are read in the
// C locale). The phase store's values go to the phase store, the half-cycle switch to processing
// control, and the segment builder's flags into the record below.

// What the segment builder reads.
struct McdbSettings {
    bool writeSegmentPositions;    // the builder may write segment positions
    bool averagePositions;         // the builder averages positions
    bool avoidPositionEstimation;  // positions are written whatever the satellite health
    bool acceptOldPositions;       // file positions of every kind are accepted
    bool halfCycle;                // the half-cycle switch handed to processing control
};

inline constexpr const char* MCDB_SETTINGS_FILE = "pelmora.ini";
inline constexpr const char* MCDB_SETTINGS_SECTION = "FERRIX";

// Reads the settings and hands them on.
void mcdb_read_settings();
// The values of the last read (the defaults before the first).
const McdbSettings* mcdb_settings();
// The defaults again (tests).
void mcdb_settings_reset();
