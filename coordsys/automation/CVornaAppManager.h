#pragma once
// The process-wide settings of the coordinate system programs: the resource directory (the geodata
// folder of grid and parameter files), the fonts, the flat tool bar switch and the display units
// and formats that pages and automation members use. Loaded from the registry once at start-up;
// the setters write back under HKEY_CURRENT_USER when asked to.
#include "geodesy/engine/geo_system_values.h"
#include "coordsys/records/values/tAngleConverter.h"
#include "coordsys/records/values/tLengthConverter.h"
#include "platform/gdi/CDC.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CWnd;

class CVornaAppManager {
public:
    static CVornaAppManager& Get();

    // Reads the registry (machine values first, then the user's); answers true.
    bool Load();
    // Back to the state before Load (tests).
    void Reset();

    const std::string& GetGeoDataDirectory() const { return geoDataDirectory_; }
    // Whether a folder was ever stored (an empty one included, the user's answer of none yet).
    bool GeoDataDirectoryStored() const { return geoDataDirectoryStored_; }
    // Writes "CurrentGeoDataDirectory" under HKCU\Software\Corvane\Share and keeps the text.
    void SetGeoDataDirectory(const std::string& folder);

    void SetDistanceUnits(std::int32_t code, bool write);
    void SetHeightUnits(std::int32_t code, bool write);
    void SetAngleUnits(std::int32_t code, bool write);
    void SetAngleFormat(std::int32_t format, bool write);
    void SetLatLongFormat(std::int32_t format, bool write);

    std::int32_t DistanceUnits() const { return distanceUnits_; }
    std::int32_t HeightUnits() const { return heightUnits_; }
    std::int32_t AngleUnits() const { return angleUnits_; }
    std::int32_t AngleFormat() const { return angleFormat_; }
    std::int32_t LatLongFormat() const { return latLongFormat_; }
    const std::string& DistanceSuffix() const { return distanceSuffix_; }
    const std::string& HeightSuffix() const { return heightSuffix_; }
    const std::string& AngleSuffix() const { return angleSuffix_; }
    const std::string& DefaultFontName() const { return defaultFont_; }
    const std::string& AsciiFontName() const { return asciiFont_; }
    bool FlatToolBars() const { return flatToolBars_; }

    // Angle unit codes (0 degrees, 3 grads, 6 arc seconds, 7 mils) and their list positions 0 to 3.
    static std::int32_t AngleCodeToIndex(std::int32_t code);
    static std::int32_t AngleIndexToCode(std::int32_t index);
    // The unit texts: length units 0 to 12 and their suffixes, angle suffixes by list position.
    static std::string LengthUnitName(std::int32_t code);
    static std::string LengthSuffix(std::int32_t code);
    static std::string AngleSuffixOf(std::int32_t index);

    // Formats a height in the height units with the suffix ("12.500 (m)").
    std::string FormatHeight(double metres) const;

    // Puts a unit suffix into a field's label: "Height:" becomes "Height (m) :", any other text
    // gets a blank and the suffix at its end.
    static void AppendSuffix(const std::string& suffix, CWnd* label);

    // The converters with which pages show and read values, in the display units and formats of
    // the settings (values in metres and radians): angles (unit code 0 degrees, 3 grads,
    // 6 arc seconds, 7 mils), latitudes and longitudes, distances and heights, plain numbers of
    // 15 and 5 decimals and lengths of 6.
    vorna::tAngleConverter m_angleConverter;
    vorna::tAngleConverter m_latitudeConverter;
    vorna::tAngleConverter m_longitudeConverter;
    vorna::tLengthConverter m_distanceConverter;
    vorna::tLengthConverter m_heightConverter;
    vorna::tRealConverter m_realConverter15;
    vorna::tRealConverter m_realConverter5;
    vorna::tLengthConverter m_lengthConverter6;

    // The fonts made at Load from the names: the default font in the character set of the user's
    // language, the ASCII font in the ANSI set, both 15 units high, normal weight, TrueType; null
    // when the name is empty. They live as long as the settings (windows keep them, WM_SETFONT).
    CFont* DefaultFont() const { return defaultFontObject_.get(); }
    CFont* AsciiFont() const { return asciiFontObject_.get(); }
    // The character set of the default font by the language of the user's locale.
    static BYTE LanguageCharset();

private:
    CVornaAppManager() { setConverterDefaults(); }
    void readEditorValues(void* rootKey);
    void setConverterDefaults();

    std::string geoDataDirectory_;
    bool geoDataDirectoryStored_ = false;
    std::string defaultFont_, asciiFont_;
    // A replaced font stays alive (windows may still hold it); Reset and Load keep the old ones.
    std::unique_ptr<CFont> defaultFontObject_, asciiFontObject_;
    std::vector<std::unique_ptr<CFont>> retiredFonts_;
    bool flatToolBars_ = false;
    std::int32_t distanceUnits_ = 0, heightUnits_ = 0, angleUnits_ = 6, angleFormat_ = 2, latLongFormat_ = 0;
    std::string distanceSuffix_, heightSuffix_, angleSuffix_;
};
