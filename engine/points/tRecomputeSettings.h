#pragma once
// The settings that steer point recomputation (section "Recomputation" of the project
// configuration) and the coordinate tolerances of the three quality classes.
#include "engine/base/tValueTypes.h"
#include "engine/records/tRecordHandle.h"
#include "engine/units/UnitTypes.h"

struct tZorPointTbl;

namespace Recompute {

class tRecomputeCoordinate;
class tRecomputeQuality;

// The three quality codes of a coordinate: horizontal, elevation, height.
struct tCoordinateQuality {
    tQuality Horizontal = qCheck;
    tQuality Elevation = qCheck;
    tQuality Height = qCheck;
};

// What one contribution of the recompute report says about its point: the coordinate it gives,
// which parts of the point's final coordinate it supplied, what kind of record it is, its three
// quality codes, and the traverse and distance links it carries.
struct tContributionInfo {
    tNEE coordinate;
    double height = kNullDouble;
    int usedHorizontal = 0;
    int usedElevation = 0;
    int usedHeight = 0;
    int isSubRecord = 0;
    int isObservation = 0;
    int isCalibration = 0;
    int isFieldDerived = 0;
    int isBacksight = 0;
    tRecordHandle record;
    tQuality HorizontalQuality = qCheck;
    tQuality ElevationQuality = qCheck;
    tQuality HeightQuality = qCheck;
    long traversePreviousPoint = 0;
    long distanceToPoint = 0;
    double distance = kNullDouble;
    int distanceKind = 1;
};

// 0: zero tolerances; 1: 1 mm for every component; 2: the tolerances of the quality classes.
enum tToleranceType : int { tolZero = 0, tolMillimetre = 1, tolClasses = 2 };

class tTolerances {
public:
    tTolerances() = default;

    int operator!=(const tTolerances& other) const;

    // The value when its class is enabled, else null.
    double GetSurveyHorizontal() const;
    double GetSurveyVertical() const;
    double GetMapHorizontal() const;
    double GetMapVertical() const;
    double GetUnknownHorizontal() const;
    double GetUnknownVertical() const;
    int Enabled() const { return SurveyEnabled || MapEnabled || UnknownEnabled; }

    // Squared tolerances for comparing two coordinates of the qualities a and b; a null output
    // means no test. Outputs are left alone for an unknown type.
    void GetTolerancesSquared(tToleranceType type, tCoordinateQuality a, tCoordinateQuality b, double& horizontal,
                              double& elevation, double& height) const;

    static tCoordinateQuality GetCoordinateQuality(const tZorPointTbl& point);
    static tCoordinateQuality GetCoordinateQuality(const tRecomputeCoordinate& coordinate);
    static tCoordinateQuality GetCoordinateQuality(const tRecomputeQuality& quality);
    static tCoordinateQuality GetCoordinateQuality(const tContributionInfo& info);

    int SurveyEnabled = 0;
    int MapEnabled = 0;
    int UnknownEnabled = 0;
    double SurveyHorizontal = 1e308;
    double SurveyVertical = 1e308;
    double MapHorizontal = 1e308;
    double MapVertical = 1e308;
    double UnknownHorizontal = 1e308;
    double UnknownVertical = 1e308;

private:
    double Horizontal(int code) const;
    double Vertical(int code) const;
};

class tRecomputeSettings {
public:
    // The process-wide settings, read from the open project on first use.
    static tRecomputeSettings& Settings();
    // Writes and forgets the settings; the next Settings reads them again.
    static void Destruct();

    virtual ~tRecomputeSettings();

    void ReadSettings();
    void WriteSettings();

    int SeaLevelCorrection = 1;
    int AveragingAllowed = 0;
    // Not stored; set to 0 by ReadSettings for the recompute engine.
    int Reserved = 0;
    tTolerances Tolerances;
    tQuality GeoidQuality = qCheck;

private:
    tRecomputeSettings() = default;
};

}  // namespace Recompute
