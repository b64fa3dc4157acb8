/*
 * Holds the default values of an adjustment style and moves a style between memory and the
 * application configuration, one section per style name. Read and Write pass the same groups of
 * settings to paired helpers, whose key names must match for a style to survive the round trip.
 * Angles are radians in memory and seconds of arc in storage. A missing key generally leaves the
 * field as it was, so SetDefaults should run before Read when values left from another style must
 * not show through.
 */
#include "adjust/shell/tAdjustStyle.h"

#include "engine/base/tValueTypes.h"
#include "engine/settings/tAppConfig.h"

#include <numbers>

namespace adjust_style {

// One degree has 3600 seconds, so this is pi / 648000, about 4.848e-6 radians.
constexpr double kRadiansPerSecond = std::numbers::pi / (180.0 * 3600.0);

// Lets the defaults be written in seconds: Seconds(5.0) is about 2.424e-5 radians.
double Seconds(double seconds) { return seconds * kRadiansPerSecond; }

// Reads into a local first, so the field keeps its value when the key cannot be read. The local is
// also the plain int that the configuration call takes, whatever type std::int32_t stands for.
void GetInt(const tString& section, const char* name, std::int32_t& field)
{
    int value = 0;
    if (tAppConfig::Get(section, tString(name), value)) field = value;
}

void GetReal(const tString& section, const char* name, double& field)
{
    double value = 0.0;
    if (tAppConfig::Get(section, tString(name), value)) field = value;
}

// An angle stored in seconds of arc; the null real stays null.
void GetAngle(const tString& section, const char* name, double& field)
{
    double value = 0.0;
    // The null test comes before the scaling, since a scaled null real would no longer be
    // recognised as null and would pass for an angle.
    if (tAppConfig::Get(section, tString(name), value)) field = IsNullDouble(value) ? value : value * kRadiansPerSecond;
}

void PutInt(const tString& section, const char* name, std::int32_t value) { tAppConfig::Put(section, tString(name), static_cast<int>(value)); }
void PutReal(const tString& section, const char* name, double value) { tAppConfig::Put(section, tString(name), value); }
// The inverse of GetAngle: 2.424e-5 radians is stored as about 5 seconds, and a null real is
// stored unscaled.
void PutAngle(const tString& section, const char* name, double radians)
{
    tAppConfig::Put(section, tString(name), IsNullDouble(radians) ? radians : radians / kRadiansPerSecond);
}

// The stored names of the observation defaults, by kind of the error table.
struct ErrorName {
    // Also the index into the defaults and absolutes arrays, so it must stay within their six
    // elements.
    int kind;
    const char* defaultName;
    const char* absoluteName;
    // Selects the converting functions. Reading and writing both take it from this table, so one
    // kind cannot be scaled in one direction only.
    bool angle;
};
// In the order they are read and written.
constexpr ErrorName kErrorNames[] = {
    {aokAngles, "DefaultAngles", "AbsoluteAngles", true},
    {aokAzimuths, "DefaultAzimuths", "AbsoluteAzimuths", true},
    {aokEDMDistances, "DefaultEDMDistances", "AbsoluteEDMDistances", false},
    {aokOneWayAngles, "DefaultOneWayAngles", "AbsoluteOneWayAngles", true},
    {aokLevelRun, "DefaultLevelRun", "AbsoluteLevelRun", false},
    {aokObsGeoid, "DefaultObsGeoid", "AbsoluteObsGeoid", false},
};

} // namespace adjust_style

// Fills the error table by kind, with angular values in radians. Both literal lists follow the
// numeric order of the kinds, so renumbering a kind means moving its values too.
tAdjustObservationDefaults::tAdjustObservationDefaults()
{
    using adjust_style::Seconds;
    // The null real marks a kind without a default of this sort; that kind still has an absolute
    // value of 0.02 in the list below.
    const double d[6] = {Seconds(5.0), 0.003, Seconds(10.0), 0.0015, kNullDouble, Seconds(0.01)};
    const double a[6] = {Seconds(1.0), 0.002, Seconds(10.0), 0.001, 0.02, Seconds(0.01)};
    for (int i = 0; i < 6; ++i) {
        defaults[i] = d[i];
        absolutes[i] = a[i];
        thirds[i] = kNullDouble;
    }
    // Set after the loop, which has just made every third value null. Only this kind has a third
    // value, and it is the only one stored.
    thirds[aokEDMDistances] = 2.0;
}

// Replaces every group with a freshly constructed one, dropping earlier edits.
void tAdjustStyle::SetDefaults()
{
    for (int i = 0; i < 3; ++i) {
        stationErrors[i] = tAdjustStationError();
        // The category has to equal the index, because reading and writing choose the key names by
        // it and not by the position in the array.
        stationErrors[i].category = i;
    }
    controls = tAdjustControls();
    precision = tAdjustRelativePrecision();
    observationDefaults = tAdjustObservationDefaults();
}

// A style named "Control" lives in section "Style Library\Adjustment\Control". The name is
// appended unchecked, so a backslash in it becomes part of the path.
tString tAdjustStyle::Section(const tString& styleName)
{
    return tString((std::string("Style Library\\Adjustment\\") + styleName.GetString()).c_str());
}

// Overlays the stored values on the present ones. Station errors are the exception: for categories
// 0 and 1, a missing value sets zeros instead of keeping what was there.
void tAdjustStyle::Read(const tString& styleName)
{
    const tString section = Section(styleName);
    ReadControls(section, controls);
    ReadPrecision(section, precision);
    ReadDefaults(section, observationDefaults);
    for (tAdjustStationError& error : stationErrors) ReadStationError(section, error);
}

// Stores the current value of each setting, defaults included, so a later change of the built-in
// defaults does not alter a style already written.
void tAdjustStyle::Write(const tString& styleName) const
{
    const tString section = Section(styleName);
    WriteControls(section, controls);
    WritePrecision(section, precision);
    WriteDefaults(section, observationDefaults);
    for (const tAdjustStationError& error : stationErrors) WriteStationError(section, error);
}

// The keys are the stored format. Renaming one here or in WriteControls alone would make the
// setting silently keep its earlier value on reading.
void tAdjustStyle::ReadControls(const tString& s, tAdjustControls& c)
{
    using namespace adjust_style;
    GetInt(s, "ReducedColumnProfile", c.reducedColumnProfile);
    GetInt(s, "RestrictCovariantTerms", c.restrictCovariantTerms);
    GetInt(s, "ComputeGeoidCorrelations", c.computeGeoidCorrelations);
    GetReal(s, "UnivariateScalar", c.univariateScalar);
    GetReal(s, "BivariateScalar", c.bivariateScalar);
    GetReal(s, "EndIterationsResidualTolerance", c.endIterationsResidualTolerance);
    GetReal(s, "LastDitchResidualTolerance", c.lastDitchResidualTolerance);
    GetInt(s, "MaximumIterations", c.maximumIterations);
}

void tAdjustStyle::WriteControls(const tString& s, const tAdjustControls& c)
{
    using namespace adjust_style;
    PutInt(s, "ReducedColumnProfile", c.reducedColumnProfile);
    PutInt(s, "RestrictCovariantTerms", c.restrictCovariantTerms);
    PutInt(s, "ComputeGeoidCorrelations", c.computeGeoidCorrelations);
    PutReal(s, "UnivariateScalar", c.univariateScalar);
    PutReal(s, "BivariateScalar", c.bivariateScalar);
    PutReal(s, "EndIterationsResidualTolerance", c.endIterationsResidualTolerance);
    PutReal(s, "LastDitchResidualTolerance", c.lastDitchResidualTolerance);
    PutInt(s, "MaximumIterations", c.maximumIterations);
}

// The scalars and constants are read as stored, without the conversion that angles get.
void tAdjustStyle::ReadPrecision(const tString& s, tAdjustRelativePrecision& p)
{
    using namespace adjust_style;
    GetInt(s, "HzPrecisionDisplay", p.hzPrecisionDisplay);
    GetInt(s, "HzErrorPropagation", p.hzErrorPropagation);
    GetReal(s, "HzConstant", p.hzConstant);
    GetReal(s, "HzScalar", p.hzScalar);
    GetInt(s, "3DPrecisionDisplay", p.precisionDisplay3D);
    GetInt(s, "3DErrorPropagation", p.errorPropagation3D);
    GetReal(s, "3DConstant", p.constant3D);
    GetReal(s, "3DScalar", p.scalar3D);
    GetInt(s, "3DUseOrthometricHeightErrors", p.useOrthometricHeightErrors3D);
}

// Must use the same keys as ReadPrecision, including the "3D" prefix that the field names carry at
// the end.
void tAdjustStyle::WritePrecision(const tString& s, const tAdjustRelativePrecision& p)
{
    using namespace adjust_style;
    PutInt(s, "HzPrecisionDisplay", p.hzPrecisionDisplay);
    PutInt(s, "HzErrorPropagation", p.hzErrorPropagation);
    PutReal(s, "HzConstant", p.hzConstant);
    PutReal(s, "HzScalar", p.hzScalar);
    PutInt(s, "3DPrecisionDisplay", p.precisionDisplay3D);
    PutInt(s, "3DErrorPropagation", p.errorPropagation3D);
    PutReal(s, "3DConstant", p.constant3D);
    PutReal(s, "3DScalar", p.scalar3D);
    PutInt(s, "3DUseOrthometricHeightErrors", p.useOrthometricHeightErrors3D);
}

// Walks the name table twice, first for the default values and then for the absolute ones. A kind
// absent from the table would keep its constructed value and never be stored.
void tAdjustStyle::ReadDefaults(const tString& s, tAdjustObservationDefaults& d)
{
    using namespace adjust_style;
    GetInt(s, "PerformOneDAdjustment", d.performOneDAdjustment);
    GetInt(s, "PerformTwoDAdjustment", d.performTwoDAdjustment);
    // Both functions have the same signature, so the flag picks one for the call. "DefaultAngles"
    // stored as 5 arrives as about 2.424e-5, while "DefaultEDMDistances" stored as 0.003 stays
    // 0.003.
    for (const ErrorName& e : kErrorNames)
        (e.angle ? GetAngle : GetReal)(s, e.defaultName, d.defaults[e.kind]);
    for (const ErrorName& e : kErrorNames)
        (e.angle ? GetAngle : GetReal)(s, e.absoluteName, d.absolutes[e.kind]);
    // Without this key the value stays as it was, 2.0 after SetDefaults.
    GetReal(s, "ProportionalEDMDistances", d.thirds[aokEDMDistances]);
}

// Mirrors ReadDefaults through the same name table, so a kind added there is both read and
// written.
void tAdjustStyle::WriteDefaults(const tString& s, const tAdjustObservationDefaults& d)
{
    using namespace adjust_style;
    PutInt(s, "PerformOneDAdjustment", d.performOneDAdjustment);
    PutInt(s, "PerformTwoDAdjustment", d.performTwoDAdjustment);
    for (const ErrorName& e : kErrorNames)
        (e.angle ? PutAngle : PutReal)(s, e.defaultName, d.defaults[e.kind]);
    for (const ErrorName& e : kErrorNames)
        (e.angle ? PutAngle : PutReal)(s, e.absoluteName, d.absolutes[e.kind]);
    PutReal(s, "ProportionalEDMDistances", d.thirds[aokEDMDistances]);
}

namespace adjust_style {

// Every category but 0 gets the terrestrial name, so callers must first rule out categories other
// than 0 and 1; otherwise category 2 would share the keys of category 1.
const char* HeightName(int category) { return category == 0 ? "GPS Error in HI" : "Terr Error in HI"; }
const char* CenteringName(int category) { return category == 0 ? "GPS Error in Centering" : "Terr Error in Centering"; }

} // namespace adjust_style

// Fills one entry from the key pair its category selects.
void tAdjustStyle::ReadStationError(const tString& s, tAdjustStationError& error)
{
    // Of the three entries SetDefaults numbers, the one with category 2 has no stored keys and
    // keeps its values.
    if (error.category != 0 && error.category != 1) return;
    double height = 0.0, centering = 0.0;
    // Taken only as a pair; either missing gives both zeros.
    if (tAppConfig::Get(s, tString(adjust_style::HeightName(error.category)), height) &&
        tAppConfig::Get(s, tString(adjust_style::CenteringName(error.category)), centering)) {
        // Assigned only after both reads succeed, so a stored height is never combined with an
        // older centering value.
        error.heightError = height;
        error.centeringError = centering;
    } else {
        error.heightError = 0.0;
        error.centeringError = 0.0;
    }
}

// Writes both values together, as ReadStationError accepts neither one alone.
void tAdjustStyle::WriteStationError(const tString& s, const tAdjustStationError& error)
{
    if (error.category != 0 && error.category != 1) return;
    tAppConfig::Put(s, tString(adjust_style::HeightName(error.category)), error.heightError);
    tAppConfig::Put(s, tString(adjust_style::CenteringName(error.category)), error.centeringError);
}
