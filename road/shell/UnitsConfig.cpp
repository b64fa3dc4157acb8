/*
 * Translates the unit and grid line choices of an office INI file into the program's numbered
 * settings and grid values, and loads and saves the project's own INI file. Both files are located
 * by the same case-insensitive search. LoadUnitsConfiguration writes settings first and refreshes
 * the cached units afterwards. TStatdatIni starts from defaults scaled by the current distance
 * factor, takes grid lines from its own file or else from the office file, and writes them back
 * only once they were marked as modified.
 */
#include "road/shell/UnitsConfig.h"

#include "platform/vcl/IniFiles.h"
#include "road/shell/ProjDefn.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kOfficeFile = "QVX_V160.INI";
constexpr const char* kStatdatFile = "STATDAT.INI";
// Default for reading integers where a missing key must be noticed. It has to stay outside the
// accepted ranges below, so that a missing key fails the range test and leaves the stored setting
// as it was.
constexpr int kAbsent = 99;

// Indexed by the office file's colour number, 0 to 16. The fallback number 3 gives colour 8, the
// same as the default in TOfficeGridLines.
const int kOfficeColours[17] = {1, 1, 8, 8, 15, 5, 6, 2, 7, 3, 4, 12, 13, 9, 14, 10, 11};
const int kOfficeStyles[5] = {0, 2, 1, 3, 4};

bool FileExists(const std::string& path)
{
    // With an error code a path that cannot be examined counts as missing instead of throwing. A
    // folder of that name does not count as a file.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

std::string ProjectFileNoCase(const std::string& folder, const std::string& name)
{
    const std::string dir = AddTrailingBackslash(folder);
    const std::string exact = dir + name;
    if (FileExists(exact))
        return exact;
    std::error_code ec;
    // Reached when the exact spelling does not exist; the first entry that matches without regard
    // to case is taken. An empty folder name means the current folder. A folder that cannot be
    // read ends the loop, and the exact path is returned, which Load uses to create the file.
    for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (CompareText(entry, name) == 0 && it->is_regular_file(ec))
            return dir + entry;
    }
    return exact;
}

bool LoadUnitsConfiguration(const std::string& projectFolder)
{
    const std::string path = ProjectFileNoCase(projectFolder, kOfficeFile);
    if (!FileExists(path))
        return true;
    TIniFile ini(path);
    auto key = [&](const char* name) { return ini.ReadInteger("Units", name, kAbsent); };
    bool result = true;
    // The office units become the numbered settings; a setting that cannot be written is shown as
    // an error once and the project goes on opening with the units that were stored before.
    WriteSettingsReported([&] {
        // The desktop writes [Units] only once its units were changed, and reads a missing
        // "Coordinate" as metres: so does the road link.
        const int coordinate = ini.ValueExists("Units", "Coordinate") ? key("Coordinate") : 0;
        switch (coordinate) {
        case 0: WriteSysDatInteger(430, 2); break;
        case 1: WriteSysDatInteger(430, 1); break;
        case 7: WriteSysDatInteger(430, 8); break;
        default:
            // An unknown value leaves setting 430 alone, but the units below are still mapped and
            // the caches still refreshed; the caller learns of it through the result.
            ErrorBox(LoadLangString(23274));
            result = false;
            break;
        }
        const int east = key("East before North");
        if (east == 0 || east == 1)
            WriteSysDatInteger(2930, east);
        const int angle = key("Angle Units");
        if (angle == 0 || angle == 1)
            WriteSysDatInteger(530, angle + 1);
        const int azimuth = key("Azimuth Format");
        if (azimuth == 0 || azimuth == 1)
            WriteSysDatInteger(1430, azimuth + 1);
        // The two numberings differ in order, hence a table: office value 0 becomes 3 and 2
        // becomes 1.
        static const int areas[4] = {3, 2, 1, 4};
        const int area = key("Area");
        if (area >= 0 && area <= 3)
            WriteSysDatInteger(2731, areas[area]);
        // A missing or unknown style becomes 0 instead of being skipped, because it shares setting
        // 2831 with the grade format: the style goes in the upper 16 bits, the format plus one in
        // the lower. Style 1 with format 0 gives 65537.
        int style = key("Grade Ratio Style");
        if (style != 0 && style != 1)
            style = 0;
        const int grade = key("Grade Format");
        if (grade == 0 || grade == 1)
            WriteSysDatInteger(2831, style * 65536 + grade + 1);
        const int side = key("Side Slope Grade Format");
        if (side == 0 || side == 1)
            WriteSysDatInteger(7022, side + 1);
        const int volume = key("Volume");
        if (volume >= 0 && volume <= 2)
            WriteSysDatInteger(3106, volume + 1);
        const int stationing = key("Stationing Format");
        if (stationing >= 0 && stationing <= 3)
            WriteSysDatInteger(6314, stationing + 1);

        int orientation = 0, zeroAzimuth = 0;
        if (ReadGridOrientation(projectFolder, orientation, zeroAzimuth)) {
            WriteSysDatInteger(7030, orientation);
            WriteSysDatInteger(7031, zeroAzimuth);
        }
    });
    // Must follow the writes above, so that the cached units are taken from the new settings.
    LoadUnitSettings();
    RefreshDCUnitCache();
    return result;
}

bool ReadOfficeGridLines(const std::string& projectFolder, TOfficeGridLines& grid)
{
    const std::string path = ProjectFileNoCase(projectFolder, kOfficeFile);
    if (!FileExists(path))
        return false;
    TIniFile ini(path);
    const char* s = "Grid Lines";
    grid.display = ini.ReadInteger(s, "Display Grid", 0) == 1;
    // The key has the opposite sense of the field: 0 in the file means a fixed number of lines.
    grid.fixedNumber = ini.ReadInteger(s, "Absolute Grid", 0) == 0;
    grid.interval = static_cast<double>(ini.ReadFloat(s, "Grid Line Interval", 100.0L));
    grid.numberOfLines = ini.ReadInteger(s, "Number Lines", 5);
    int colour = ini.ReadInteger(s, "Line Color", 3);
    // The range test has to come before the lookup, since the number from the file indexes the
    // table directly.
    if (colour < 0 || colour > 16)
        colour = 3;
    grid.colour = kOfficeColours[colour];
    int style = ini.ReadInteger(s, "Line Style", 0);
    if (style < 0 || style > 4)
        style = 0;
    grid.lineStyle = kOfficeStyles[style];
    grid.label = ini.ReadInteger(s, "Label Grid", 0) == 1;
    return true;
}

TStatdatIni::TStatdatIni()
{
    // Distances are scaled by the current unit: with a factor of 2, Vert gets intervals of 200 and
    // 20. The Y interval of Super is not scaled, and Horz keeps a Y interval of 0 because it has a
    // single interval.
    const double u = static_cast<double>(CurrentDistanceFactor());
    Horz.XInterval = 100 * u;
    Vert.XInterval = 100 * u;
    Vert.YInterval = 10 * u;
    XS.XInterval = 10 * u;
    XS.YInterval = 1 * u;
    Super.XInterval = 100 * u;
    Super.YInterval = 5.0;
}

namespace {

// The line count and intervals already in v serve as defaults, so a missing key keeps the
// constructor's value. With two set, X and Y have their own keys; otherwise one key without an
// axis letter fills XInterval.
void ReadView(const TIniFile& ini, const char* prefix, bool two, TGridView& v)
{
    const char* s = "Grid Lines";
    const std::string p = prefix;
    v.Display = ini.ReadInteger(s, p + " Display Grid", 0) == 1;
    v.FixedNumber = ini.ReadInteger(s, p + " Absolute Grid", 1) == 0;
    v.NumberOfLines = ini.ReadInteger(s, p + " Number Lines", v.NumberOfLines);
    if (two) {
        v.XInterval = static_cast<double>(ini.ReadFloat(s, p + " X Grid Line Interval", v.XInterval));
        v.YInterval = static_cast<double>(ini.ReadFloat(s, p + " Y Grid Line Interval", v.YInterval));
    } else {
        v.XInterval = static_cast<double>(ini.ReadFloat(s, p + " Grid Line Interval", v.XInterval));
    }
}

// Counterpart of ReadView: key names and the reversed "Absolute Grid" flag must stay the same in
// both, or saved values are not found again.
void WriteView(TIniFile& ini, const char* prefix, bool two, const TGridView& v)
{
    const char* s = "Grid Lines";
    const std::string p = prefix;
    ini.WriteInteger(s, p + " Display Grid", v.Display ? 1 : 0);
    ini.WriteInteger(s, p + " Absolute Grid", v.FixedNumber ? 0 : 1);
    ini.WriteInteger(s, p + " Number Lines", v.NumberOfLines);
    if (two) {
        ini.WriteFloat(s, p + " X Grid Line Interval", v.XInterval);
        ini.WriteFloat(s, p + " Y Grid Line Interval", v.YInterval);
    } else {
        ini.WriteFloat(s, p + " Grid Line Interval", v.XInterval);
    }
}

} // namespace

void TStatdatIni::Load(const std::string& projectFolder, const std::string& dataFolder)
{
    std::string path = ProjectFileNoCase(dataFolder, kStatdatFile);
    if (!FileExists(path)) {
        // Mode "wb" would empty an existing file, so this runs only after the search has found
        // none.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            throw EInOutError("Cannot create " + path);
        std::fclose(f);
    }
    TIniFile ini(path);
    LastRoadEdited = ini.ReadInteger("Roading", "LastRoadEdited", LastRoadEdited);
    CurrentSurface = TruncStr(ini.ReadString("Contour", "CurrentSurface", CurrentSurface), 3);
    CurrentTemplateLibrary = ini.ReadInteger("Roading", "CurrentTemplateLibrary", CurrentTemplateLibrary);
    // This key marks a file that holds its own grid lines, as Save writes it together with the
    // others. Once it is there, the office file is no longer consulted.
    if (ini.ReadInteger("Grid Lines", "Horz Display Grid", kAbsent) != kAbsent) {
        LineColor = ini.ReadInteger("Grid Lines", "Line Color", LineColor);
        LineStyle = ini.ReadInteger("Grid Lines", "Line Style", LineStyle);
        LabelGrid = ini.ReadInteger("Grid Lines", "Label Grid", 1) == 1;
        ReadView(ini, "Horz", false, Horz);
        ReadView(ini, "Vert", true, Vert);
        ReadView(ini, "XS", true, XS);
        ReadView(ini, "Super", true, Super);
        return;
    }
    TOfficeGridLines office;
    if (!ReadOfficeGridLines(projectFolder, office))
        return;
    LineColor = office.colour;
    LineStyle = office.lineStyle;
    LabelGrid = office.label;
    for (TGridView* v : {&Horz, &Vert, &XS, &Super}) {
        v->Display = office.display;
        v->FixedNumber = office.fixedNumber;
        v->NumberOfLines = office.numberOfLines;
    }
    // The office file has a single interval, which goes to the X direction here. The Y intervals
    // and both intervals of XS keep the constructor's defaults.
    Horz.XInterval = office.interval;
    Vert.XInterval = office.interval;
    Super.XInterval = office.interval;
}

void TStatdatIni::Save(const std::string& dataFolder) const
{
    TIniFile ini(ProjectFileNoCase(dataFolder, kStatdatFile));
    ini.WriteInteger("Roading", "LastRoadEdited", LastRoadEdited);
    ini.WriteString("Contour", "CurrentSurface", CurrentSurface);
    ini.WriteInteger("Roading", "CurrentTemplateLibrary", CurrentTemplateLibrary);
    // Grid lines seeded from the office file are not written unless marked as modified, so a later
    // Load still follows changes in the office file.
    if (!GridModified)
        return;
    ini.WriteInteger("Grid Lines", "Line Color", LineColor);
    ini.WriteInteger("Grid Lines", "Line Style", LineStyle);
    ini.WriteInteger("Grid Lines", "Label Grid", LabelGrid ? 1 : 0);
    WriteView(ini, "Horz", false, Horz);
    WriteView(ini, "Vert", true, Vert);
    WriteView(ini, "XS", true, XS);
    WriteView(ini, "Super", true, Super);
}
