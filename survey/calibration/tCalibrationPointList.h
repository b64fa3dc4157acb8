#pragma once
// The project's site calibration point pairs, kept in the project ini file (section "Calibration",
// keys "Point List" and "Point Coordinates"), with the checks and refreshes of one pair.
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"

#include <cstdint>
#include <vector>

class tPointListPair;
class tTolvarWorldTransformer;

// One calibration pair: a GPS point's WGS-84 position joined to a control point's grid
// coordinates. A point id of 0 means the side's coordinates were typed in. Angles in radians,
// lengths in metres, the null real where a value is not given. A plain value: copies share the
// plan-view mark, which the plan view owns.
struct tCalibAdjustmentPointListItem {
    std::int32_t gpsPointId = 0;
    double latitude = kNullDouble;
    double longitude = kNullDouble;
    double height = kNullDouble;
    // What the point's independent WGS-84 location was found from (horizontal, vertical); kept,
    // not stored.
    std::int32_t gpsIndicator[2] = {0, 0};
    std::int32_t controlPointId = 0;
    double northing = kNullDouble;
    double easting = kNullDouble;
    double elevation = kNullDouble;
    std::int32_t controlIndicator[2] = {0, 0};
    // 0 not used, 1 vertical only, 2 horizontal only, 3 horizontal and vertical.
    std::int32_t use = 0;
    tPointListPair* mark = nullptr;

    tCalibAdjustmentPointListItem() = default;
    tCalibAdjustmentPointListItem(std::int32_t gps, std::int32_t control, std::int32_t pairUse)
        : gpsPointId(gps), controlPointId(control), use(pairUse)
    {
    }

    // Whether the use fits the coordinates the pair has: the stored use equals the available one
    // (2 for a horizontal position on both sides, plus 1 for heights on both sides; a vertical-only
    // pair needs a WGS-84 position it can derive), or the available use is 3, or the use is 0.
    int CheckUse(std::int32_t* availableUse = nullptr) const;
    // Both sides on the same point and the use does not fit.
    int IsInconsistentSamePoint() const;
    // For a vertical-only pair: derives missing WGS-84 latitude and longitude through the project's
    // coordinate system; nonzero when both are then known.
    int CompleteWGSPosition();
    // The side's coordinates from its point's independent location; 0 when it cannot be found
    // (the coordinates stay). A typed side succeeds unchanged.
    int RefreshGPS();
    int RefreshControl();
    // 0 when a point the pair names no longer exists; otherwise both sides refreshed.
    int Refresh();
};

using tCalibrationPointEntries = std::vector<tCalibAdjustmentPointListItem>;

// Nonzero at the first pair of the list that IsInconsistentSamePoint.
int AnyInconsistentSamePoint(const tCalibrationPointEntries& list);

// Appends the stored pairs to the list ("Point List": groups of GPS point id, control point id and
// use separated by "," or ";", runs of separators counting as one, ending at the first incomplete
// group or a token that is not an integer), gives every pair of the list whose point id is 0 its
// typed coordinates from "Point Coordinates" (empty fields count), and refreshes the whole list,
// dropping pairs whose points are gone. Answers nonzero when "Point List" was read.
int LoadCalibrationPointList(tCalibrationPointEntries& list);
// Stores the list: "Point List" as "%i,%i,%i;" per pair and "Point Coordinates" with the typed
// sides (latitude, longitude, height; easting, northing, elevation). With a previous transformer,
// each axis of a typed control coordinate is carried over so that its orientated value stays.
// While an undoable action is open both keys are recorded for undo first. Answers nonzero when both
// keys were written.
int SaveCalibrationPointList(const tCalibrationPointEntries& list, const tTolvarWorldTransformer* previous = nullptr);

// The stored form of a real: "%1.14e" with an exponent of at least three digits
// ("1.00000000000000e+000"); the null real as the empty text.
tString FormatStoredReal(double value);
// Read as the C library's "%le" reads it (any exponent width), blanks around ignored; the empty
// text, a text that does not begin with a number, and "nan" or "inf" read as the null real.
double ParseStoredReal(const tString& text);
// Takes the text after the last ";" into field and cuts it, with that ";", from the text; without
// a ";" the field is empty and the text stays.
void PopLastField(tString& text, tString& field);
