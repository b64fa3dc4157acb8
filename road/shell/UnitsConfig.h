#pragma once
// The office's units and grid lines of a project ("QVX_V160.INI" in the project folder, written by
// the desktop), mapped onto the numbered settings, and the project's own settings in the data
// folder's "STATDAT.INI". File names are found without regard to ASCII case.
#include <string>

// The path of name in folder as a search that ignores ASCII case finds it; folder + name when
// no such file exists.
std::string ProjectFileNoCase(const std::string& folder, const std::string& name);

// Maps [Units] of the office settings file onto the numbered settings. True when the file is
// missing; false (after error text 23274) when its "Coordinate" value is not 0, 1 or 7. Then reads
// the grid orientation from the projection definition file and refreshes the cached units.
bool LoadUnitsConfiguration(const std::string& projectFolder);

struct TOfficeGridLines {
    bool display = false;
    bool fixedNumber = true;
    bool label = false;
    int lineStyle = 0;
    int colour = 8;
    int numberOfLines = 5;
    double interval = 100.0;
};
// [Grid Lines] of the office settings file, with its colour and style indexes mapped to the
// program's; false when the file is missing.
bool ReadOfficeGridLines(const std::string& projectFolder, TOfficeGridLines& grid);

struct TGridView {
    bool Display = false;
    bool FixedNumber = true;
    int NumberOfLines = 5;
    double XInterval = 0;  // the horizontal view's Interval
    double YInterval = 0;
};

// The project settings of STATDAT.INI.
class TStatdatIni {
public:
    // The defaults, the distances in the current distance unit's length.
    TStatdatIni();
    int LastRoadEdited = 0;
    std::string CurrentSurface;
    int CurrentTemplateLibrary = 1;
    bool GridModified = false;
    int LineColor = 8;
    int LineStyle = 0;
    bool LabelGrid = true;
    // Horizontal (plan), vertical (long section), cross section, superelevation.
    TGridView Horz, Vert, XS, Super;

    // Creates an empty STATDAT.INI when missing (EInOutError when it cannot be), then reads it;
    // grid lines from it when it has them, else seeded from the office file.
    void Load(const std::string& projectFolder, const std::string& dataFolder);
    // The road, surface and library; the grid lines only once they were applied (GridModified).
    void Save(const std::string& dataFolder) const;
    void MarkGridModified() { GridModified = true; }
};
