#pragma once
// Process-wide display settings: units, decimal places, formats, masks, coordinate order, null text
// and degree symbol. Saved into section "Units" of the project settings file.

#include "engine/base/tString.h"
#include "engine/units/UnitTypes.h"
#include "base/converter/CoreCvtEnums.h"

#include <memory>

class tMask;
class KodrinServer;
struct tSystemEvent;

// Decimal places of one kind of quantity; a flag of 0 means "show 0 decimal places".
struct tDisplayOptions {
    int decimalPlaces;
    int on;
    explicit tDisplayOptions(int places = 3) : decimalPlaces(places), on(1) {}
    // Decimal places a converter is given for these options.
    int Effective() const { return on ? decimalPlaces : 0; }
};

// Where the settings are saved: by default the "Units" section of the open project's settings file
// (tProjCfg); tests install stores of their own.
class tDisplaySettingsStore {
public:
    virtual ~tDisplaySettingsStore() = default;
    // 1 and the value when the key exists, 0 and value unchanged otherwise.
    virtual int Get(const char* section, const char* key, tString& value) = 0;
    // Nonzero on success.
    virtual int Put(const char* section, const char* key, const tString& value) = 0;
};

class tDisplaySettings {
public:
    tDisplaySettings();
    virtual ~tDisplaySettings();
    tDisplaySettings(const tDisplaySettings&) = delete;
    tDisplaySettings& operator=(const tDisplaySettings&) = delete;

    static tDisplaySettings* Global();
    static tDisplaySettings* Global(tDisplaySettings* settings);

    // The settings file service; returns the one installed before. Null: the project settings file.
    static tDisplaySettingsStore* Store(tDisplaySettingsStore* store);
    static tDisplaySettingsStore* Store();

    int SaveSettings();
    // Reads the settings back; a missing key takes its restore default (some differ from what new
    // settings hold: distances in kilometres, units shown, whole degrees), the three decimal places
    // keep their values.
    void RestoreSettings();
    // A project's settings as it opens: what its "Units" section holds, and for each key it lacks
    // the value of new settings, so that a project that never stored a setting shows it as a new
    // project does, whatever the project open before it showed.
    void RestoreProjectSettings();
    // Only the text shown for an unknown value, as RestoreSettings reads it: the project's.
    void RestoreNullString();

    // System events of the project server, to which the settings subscribe when they are made:
    // code 6 follows a change of the display units and saves the settings.
    void OnSystemEvent(long code);
    static void SystemEventCallback(void* object, tSystemEvent* event);

    tString NullString() const;
    void NullString(tString text);
    // The null text of the installed settings; that of new settings ("<null>") when none are installed.
    static tString GlobalNullString();

    int PutEastBeforeNorth() const { return m_eastBeforeNorth; }
    void PutEastBeforeNorth(int on) { m_eastBeforeNorth = on; }

    tLengthUnits LengthUnits() const { return m_distanceUnits; }
    void LengthUnits(tLengthUnits u) { m_distanceUnits = u; }
    tLengthUnits DistanceUnits() const { return m_distanceUnits; }
    void DistanceUnits(tLengthUnits u) { m_distanceUnits = u; }
    tLengthUnits HeightUnits() const { return m_heightUnits; }
    void HeightUnits(tLengthUnits u) { m_heightUnits = u; }
    tLengthUnits CoordinateUnits() const { return m_coordinateUnits; }
    void CoordinateUnits(tLengthUnits u) { m_coordinateUnits = u; }
    tSpeedUnits VelocityUnits() const { return m_velocityUnits; }
    void VelocityUnits(tSpeedUnits u) { m_velocityUnits = u; }
    tAreaUnits AreaUnits() const { return m_areaUnits; }
    void AreaUnits(tAreaUnits u) { m_areaUnits = u; }
    tDistanceTypes DistanceType() const { return m_distanceType; }
    void DistanceType(tDistanceTypes t) { m_distanceType = t; }

    tAngleFormat AngleFormat() const { return m_angleFormat; }
    void AngleFormat(tAngleFormat f) { m_angleFormat = f; }
    tDegreesFormat DegreesFormat() const { return m_degreesFormat; }
    void DegreesFormat(tDegreesFormat f);
    tGradsMilsFormat GradsMilsFormat() const { return m_gradsMilsFormat; }
    void GradsMilsFormat(tGradsMilsFormat f);
    tAngleFormat LatLongFormat() const { return m_latLongFormat; }
    void LatLongFormat(tAngleFormat f);
    tAngleUnits AngleUnits() const { return m_angleUnits; }
    void AngleUnits(tAngleUnits u) { m_angleUnits = u; }
    tAzimuthFormat AzimuthFormat() const { return m_azimuthFormat; }
    void AzimuthFormat(tAzimuthFormat f) { m_azimuthFormat = f; }

    tCoordinateDisplayTypes CoordinateDisplay() const { return m_coordinateDisplay; }
    void CoordinateDisplay(tCoordinateDisplayTypes t) { m_coordinateDisplay = t; }
    tCoordinateDisplayTypes StatusBarDisplay() const { return m_statusBarDisplay; }
    void StatusBarDisplay(tCoordinateDisplayTypes t) { m_statusBarDisplay = t; }
    tVectorDisplayTypes VectorDisplay() const { return m_vectorDisplay; }
    void VectorDisplay(tVectorDisplayTypes t) { m_vectorDisplay = t; }
    tTerrObsDisplayTypes TerrObsDisplay() const { return m_terrObsDisplay; }
    void TerrObsDisplay(tTerrObsDisplayTypes t) { m_terrObsDisplay = t; }
    int ShowTerrestrialObservationsAtGround() const { return m_terrObsAtGround; }
    void ShowTerrestrialObservationsAtGround(int on) { m_terrObsAtGround = on; }
    int ShowGPSObservationsAtGround() const { return m_gpsObsAtGround; }
    void ShowGPSObservationsAtGround(int on) { m_gpsObsAtGround = on; }
    tWGSDisplayTypes WGSDisplayType() const { return m_wgsDisplayType; }
    void WGSDisplayType(tWGSDisplayTypes t) { m_wgsDisplayType = t; }
    int ScaleInchToFeet() const { return m_scaleInchToFeet; }
    void ScaleInchToFeet(int on) { m_scaleInchToFeet = on; }
    int SeparateThousands() const { return m_separateThousands; }
    void SeparateThousands(int on) { m_separateThousands = on; }
    int ShowUnits() const { return m_showUnits; }
    void ShowUnits(int on) { m_showUnits = on; }
    tGradeFormatTypes GradeFormatDisplay() const { return m_gradeFormat; }
    void GradeFormatDisplay(tGradeFormatTypes t) { m_gradeFormat = t; }
    tGradeFormatTypes SideSlopeGradeFormatDisplay() const { return m_sideSlopeGradeFormat; }
    void SideSlopeGradeFormatDisplay(tGradeFormatTypes t) { m_sideSlopeGradeFormat = t; }
    tGradeRatioTypes GradeRatioDisplay() const { return m_gradeRatio; }
    void GradeRatioDisplay(tGradeRatioTypes t) { m_gradeRatio = t; }
    tVolumeTypes VolumeDisplay() const { return m_volumeDisplay; }
    void VolumeDisplay(tVolumeTypes t) { m_volumeDisplay = t; }
    tStationingTypes StationingDisplay() const { return m_stationingDisplay; }
    void StationingDisplay(tStationingTypes t) { m_stationingDisplay = t; }
    // GPS time display type (tGPSTimeDisplayTypes): 0 week and seconds, 1 local, 2 universal.
    int GPSTimeFormat() const { return m_gpsTimeFormat; }
    void GPSTimeFormat(int t) { m_gpsTimeFormat = t; }

    tMask DateFormat() const;
    void DateFormat(tMask mask);
    tMask TimeOfDayFormat() const;
    void TimeOfDayFormat(tMask mask);
    tMask TimeFormat() const;
    void TimeFormat(tMask mask);

    // The degree symbol: the degrees symbol of a new longitude object of the converter component,
    // taken when the settings are constructed. Static so that it can be asked without settings:
    // the installed settings' symbol, or the component's when none is installed.
    static tString DegreeSymbol();
    int PreciseAngleDecimalPlaces() const { return 6; }

    tDisplayOptions& HeightOptions() { return m_heightOptions; }
    tDisplayOptions& LengthOptions() { return m_distanceOptions; }
    tDisplayOptions& DistanceOptions() { return m_distanceOptions; }
    tDisplayOptions& CoordinateOptions() { return m_coordinateOptions; }
    tDisplayOptions& VelocityOptions() { return m_velocityOptions; }
    tDisplayOptions& AreaOptions() { return m_areaOptions; }
    tDisplayOptions& DegreesOptions() { return m_degreesOptions; }
    tDisplayOptions& GradsMilsOptions() { return m_gradsMilsOptions; }
    tDisplayOptions& LatLongOptions() { return m_latLongOptions; }
    tDisplayOptions& PreciseOptions() { return m_preciseOptions; }
    tDisplayOptions& Type190Options() { return m_type190Options; }
    tDisplayOptions& ScaleFactorOptions() { return m_scaleFactorOptions; }
    tDisplayOptions& FlatteningOptions() { return m_flatteningOptions; }
    tDisplayOptions& DOPOptions() { return m_dopOptions; }
    tDisplayOptions& VCVOptions() { return m_vcvOptions; }

    // Decimal places that the type settings give some groups of field types; fixed at 3, set.
    // The angle option serves angles in grads and mils; options A to G serve their own groups.
    enum tFixedOption { kFixedOptionA, kFixedOptionB, kFixedOptionC, kFixedOptionD, kFixedOptionE, kFixedOptionF,
                        kFixedOptionG, kFixedOptionCount };
    const tDisplayOptions& AngleOptions() const { return m_angleOptions; }
    const tDisplayOptions& FixedOptions(tFixedOption option) const { return m_fixedOptions[option]; }

    static CORECVTLib::cvtAngleUnits LumaricComAngleUnitsSwap(tAngleUnits units);
    static tAngleUnits LumaricComAngleUnitsSwap(CORECVTLib::cvtAngleUnits units);
    static int ComAngleFormatSwap(tAngleFormat format);
    static tAngleFormat ComAngleFormatSwap(int componentFormat);

private:
    struct Masks;
    // The values of new settings (all but the degree symbol).
    void Defaults();
    // RestoreSettings with the restore defaults for missing keys, or with the values held.
    void Restore(bool missingTakeFallbacks);

    tString m_nullString;
    tLengthUnits m_heightUnits = luMeters;
    tDisplayOptions m_heightOptions;
    tLengthUnits m_distanceUnits = luMeters;
    tDisplayOptions m_distanceOptions;
    tDistanceTypes m_distanceType = dtEllipsoid;
    tLengthUnits m_coordinateUnits = luMeters;
    tDisplayOptions m_coordinateOptions;
    tSpeedUnits m_velocityUnits = suMetersPerSecond;
    tDisplayOptions m_velocityOptions;
    tAreaUnits m_areaUnits = arSquareMeters;
    tDisplayOptions m_areaOptions;
    int m_eastBeforeNorth = 1;
    std::unique_ptr<Masks> m_masks;
    int m_gpsTimeFormat = 0;
    tAngleFormat m_angleFormat = afDecimalDegrees;
    tDegreesFormat m_degreesFormat = dfWholeDegrees;
    tDisplayOptions m_degreesOptions;
    tGradsMilsFormat m_gradsMilsFormat = gmfLow;
    tDisplayOptions m_gradsMilsOptions;
    tAzimuthFormat m_azimuthFormat = azfAzimuth;
    tGradeFormatTypes m_gradeFormat = gftPercentage;
    tGradeFormatTypes m_sideSlopeGradeFormat = gftRatio;
    tGradeRatioTypes m_gradeRatio = grtOneFirst;
    tVolumeTypes m_volumeDisplay = vtCubicMeters;
    tStationingTypes m_stationingDisplay = stPlain;
    tCoordinateDisplayTypes m_coordinateDisplay = cdtGrid;
    tCoordinateDisplayTypes m_statusBarDisplay = cdtGrid;
    tVectorDisplayTypes m_vectorDisplay = vdtDeltaNEE;
    tTerrObsDisplayTypes m_terrObsDisplay = todRaw;
    int m_terrObsAtGround = 0;
    int m_gpsObsAtGround = 1;
    tAngleFormat m_latLongFormat = afDecimalDegrees;
    tDisplayOptions m_latLongOptions;
    tDisplayOptions m_preciseOptions;
    tDisplayOptions m_type190Options;
    tDisplayOptions m_scaleFactorOptions;
    tDisplayOptions m_flatteningOptions;
    tDisplayOptions m_dopOptions;
    tDisplayOptions m_vcvOptions;
    const tDisplayOptions m_angleOptions;
    const tDisplayOptions m_fixedOptions[kFixedOptionCount];
    tWGSDisplayTypes m_wgsDisplayType = wdtLatLongHeight;
    int m_scaleInchToFeet = 0;
    tAngleUnits m_angleUnits = auDegrees;
    int m_separateThousands = 0;
    int m_showUnits = 0;
    tString m_degreeSymbol;
    KodrinServer* m_server = nullptr;
};
