#pragma once
// An adjustment style: the set-up errors of each observation category, the controls of the
// least-squares iteration, how relative precisions are computed and shown, and the default and
// minimum standard errors of observations. Angles are held in radians and lengths in metres; the
// null real means no value. A style lives in the application's registry under
// "Style Library\Adjustment\" and its name; angles are stored there in seconds of arc.
#include "engine/base/tString.h"

#include <cstdint>

struct tAdjustStationError {
    double heightError = 0.0;     // error in instrument height
    double centeringError = 0.0;  // error in centering
    std::int32_t category = 0;
};

struct tAdjustControls {
    std::int32_t reducedColumnProfile = 1;
    std::int32_t restrictCovariantTerms = 1;
    std::int32_t computeGeoidCorrelations = 0;
    double univariateScalar = 1.96;
    double bivariateScalar = 2.447;
    double endIterationsResidualTolerance = 0.00001;
    double lastDitchResidualTolerance = 0.005;
    std::int32_t maximumIterations = 10;
};

struct tAdjustRelativePrecision {
    std::int32_t hzPrecisionDisplay = 0;
    std::int32_t hzErrorPropagation = 0;
    double hzConstant = 0.0;
    double hzScalar = 1.96;
    std::int32_t precisionDisplay3D = 0;
    std::int32_t errorPropagation3D = 0;
    double constant3D = 0.0;
    double scalar3D = 1.96;
    std::int32_t useOrthometricHeightErrors3D = 1;
};

// The observation kinds of the error table, in its order.
enum tAdjustObservationKind : int {
    aokAngles = 0,
    aokEDMDistances = 1,
    aokOneWayAngles = 2,
    aokLevelRun = 3,
    aokObsGeoid = 4,
    aokAzimuths = 5,
};

struct tAdjustObservationDefaults {
    std::int32_t performOneDAdjustment = 1;  // adjust heights
    std::int32_t performTwoDAdjustment = 1;  // adjust horizontal positions
    // Per observation kind: the default standard error, the minimum one, and a third value of
    // which only the EDM distances' (the proportional part) is kept.
    double defaults[6];
    double absolutes[6];
    double thirds[6];
    tAdjustObservationDefaults();
};

class tAdjustStyle {
public:
    tAdjustStyle() { SetDefaults(); }
    void SetDefaults();

    // The registry section of a style.
    static tString Section(const tString& styleName);
    // Values that are not stored keep what the record holds.
    void Read(const tString& styleName);
    void Write(const tString& styleName) const;

    static void ReadControls(const tString& section, tAdjustControls& controls);
    static void WriteControls(const tString& section, const tAdjustControls& controls);
    static void ReadPrecision(const tString& section, tAdjustRelativePrecision& precision);
    static void WritePrecision(const tString& section, const tAdjustRelativePrecision& precision);
    static void ReadDefaults(const tString& section, tAdjustObservationDefaults& defaults);
    static void WriteDefaults(const tString& section, const tAdjustObservationDefaults& defaults);
    // Categories 0 and 1 are stored; category 2 keeps its zeros.
    static void ReadStationError(const tString& section, tAdjustStationError& error);
    static void WriteStationError(const tString& section, const tAdjustStationError& error);

    tAdjustStationError stationErrors[3];
    tAdjustControls controls;
    tAdjustRelativePrecision precision;
    tAdjustObservationDefaults observationDefaults;
};
