#pragma once
// A coordinate system other than the project's, for the time of one operation (an export in a
// coordinate system of the user's choice, the local site settings): the project client owns it
// once it is handed over and, while it is enabled, record sets convert the coordinates of the
// rows and packets they read and write through it.
//
// It holds two world transformers, one on the secondary system and one on the project's, and a
// point converter from the first to the second. Direction option 0 converts from the project's
// system into the secondary one; any other value from the secondary system into the project's.
#include "engine/schema/tTableType.h"

class tPointConverter;
class tSelectionSet;
class tSurveyPacket;
class tTolvarWorldTransformer;
class tViewRS;

// Values to convert into the primary system; null (1e308) where not given.
struct tThingsToConvert {
    double north = 1e308;
    double east = 1e308;
    double elevation = 1e308;
    double latitude = 1e308;
    double longitude = 1e308;
    double height = 1e308;
};

class tSecondaryTransformer {
public:
    // Without a transformer, the project's own system is used and nothing is converted.
    tSecondaryTransformer(const tTolvarWorldTransformer* transformer, int direction);
    virtual ~tSecondaryTransformer();
    tSecondaryTransformer(const tSecondaryTransformer&) = delete;
    tSecondaryTransformer& operator=(const tSecondaryTransformer&) = delete;

    // The transformer on the secondary system.
    const tTolvarWorldTransformer* SecondaryTransformer() const;
    // The packet's coordinates in place: 1 without change when nothing converts, else the
    // converter's answer.
    int ConvertSurveyPacket(tSurveyPacket* packet);
    // The coordinates of the record set's current row of that table type in place; 1.
    int ConvertRow(tViewRS& rs, tTableType type);
    // 1 when something converts and a point of the project (of the selection set, or of the
    // project's current selection when none is given) has no height.
    int NullHeightsInDatabase();
    int NullHeightsInSelection(const tSelectionSet* set);
    // North, east, latitude and longitude are replaced by their converted values; elevation and
    // height too, where the conversion gives them.
    void ConvertToPrimary(tThingsToConvert& values);

    int Direction() const { return direction_; }
    // Whether a conversion runs at all.
    bool Converts() const { return converter_ != nullptr; }

private:
    tPointConverter* converter_ = nullptr;
    tTolvarWorldTransformer* first_ = nullptr;
    tTolvarWorldTransformer* second_ = nullptr;
    int direction_ = 0;
    int noTransformer_ = 0;
};
