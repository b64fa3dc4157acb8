/*
 * Brings the road display's process-wide state up and down: search folders, style tables with
 * their default styles, name texts, label switches and map tools. DisplayModelStartUp runs the
 * steps in dependency order and DisplayModelShutDown releases what it set up. Progress is kept in
 * function-local statics, so a repeated start-up skips the search folders and the first-run block
 * but builds the style tables again. The default styles are made by passing attributes through the
 * current style, which leaves the point, line and text defaults current at the end.
 */
#include "road/display/StartUp.h"
#include "road/roaddata/RoadDrawingLayers.h"

#include "road/display/DQMBase.h"
#include "road/display/DisplaySeams.h"
#include "road/display/EntityDisplayer.h"
#include "road/display/RoadStatFile.h"
#include "road/display/RoadStatus.h"
#include "road/display/StationData.h"

#include "road/display/LayerManager.h"
#include "road/display/MapTools.h"
#include "road/display/MessageBoxes.h"
#include "road/display/StyleTables.h"
#include "road/display/SymPatt.h"
#include "road/display/TerrainContours.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool& SearchFoldersDone()
{
    static bool done = false;
    return done;
}

bool& StyleTablesMade()
{
    static bool made = false;
    return made;
}

std::string WithSeparator(std::string folder)
{
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\'))
        folder += '/';
    return folder;
}

// A folder setting of the registry; ".\" (and no value) is the current folder.
std::string FolderSetting(const std::string& name)
{
    // No value and the spellings of the current folder are resolved to an absolute path here, so a
    // later change of working directory does not move the folder. A value such as C:\Road comes
    // out as C:/Road/.
    std::string dir = ReadMachineSetting(name, "");
    if (dir.empty() || dir == ".\\" || dir == "./" || dir == ".")
        dir = fs::current_path().string();
    std::replace(dir.begin(), dir.end(), '\\', '/');
    return WithSeparator(dir);
}

std::string Capitalised(std::string s)
{
    // The cast to unsigned char matters: toupper is undefined for the negative values a plain char
    // can hold.
    if (!s.empty())
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

}  // namespace

// Returns at most ten lines of the list file in file order, each ending in a separator. Without
// such a file, or when the current folder cannot be opened, the result is empty.
std::vector<std::string> ReadSearchList()
{
    std::vector<std::string> lines;
    std::error_code ec;
    fs::path found;
    for (const auto& e : fs::directory_iterator(".", ec)) {
        std::string name = e.path().filename().string();
        // The name is compared in upper case so that search.dat is also found where file names are
        // case-sensitive.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        if (name == "SEARCH.DAT" && e.is_regular_file(ec)) {
            found = e.path();
            break;
        }
    }
    if (found.empty())
        return lines;
    std::ifstream in(found);
    std::string line;
    while (lines.size() < 10 && std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF line in place, and it would otherwise
        // become part of the folder name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(WithSeparator(line));
    }
    return lines;
}

// A path that cannot be queried counts as missing, and so does one that names an ordinary file.
bool FolderIsMissing(const std::string& folder)
{
    std::string path = folder;
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code ec;
    return !fs::is_directory(path, ec);
}

bool& SearchFoldersRefused()
{
    static bool refused = false;
    return refused;
}

// True only for the call that fills the folder list. False means either already done or refused,
// so callers must ask SearchFoldersRefused to tell these apart.
bool InitSearchFolders()
{
    if (SearchFoldersDone())
        return false;
    // Set before the list is checked, so a refused list is not read again until ResetSearchFolders
    // clears the flag.
    SearchFoldersDone() = true;
    SearchFoldersRefused() = false;
    ClearSearchFolders();
    std::vector<std::string> folders;
    const std::vector<std::string> lines = ReadSearchList();
    // Missing folders are dropped before counting: nine lines with one missing folder leave eight,
    // which is accepted, while nine existing folders are refused below.
    for (std::size_t i = 0; i < lines.size() && i < 9; ++i)
        if (!FolderIsMissing(lines[i]))
            folders.push_back(lines[i]);
    if (folders.size() > 8) {
        // No room for the two system folders: the program says so and does not start.
        DQMShowError("To many search dirs to add system dir");
        SearchFoldersRefused() = true;
        return false;
    }
    folders.push_back(FolderSetting("LibraryDir"));
    folders.push_back(FolderSetting("RunDir"));
    // Slots count from 1 without gaps, listed folders first. With three of them, LibraryDir takes
    // slot 4 and RunDir slot 5.
    for (std::size_t i = 0; i < folders.size(); ++i)
        SetSearchFolder(static_cast<int>(i) + 1, folders[i]);
    return true;
}

void ResetSearchFolders()
{
    SearchFoldersDone() = false;
    ClearSearchFolders();
}

// All or nothing: if one table cannot be created, those made before it are freed, the user is told
// and false is returned.
bool CreateStyleTables()
{
    ClearLimitWarnings();
    struct Made {
        TStyleTable& table;
        const char* tag;
        int entries, size;
    };
    Made tables[] = {{PointStyleTable(), "DQMINIT:1", 1000, PointStyleRecordSize},
                     {LineStyleTable(), "DQMINIT:2", 1000, LineStyleRecordSize},
                     {TextStyleTable(), "DQMINIT:3", 2000, TextStyleRecordSize}};
    for (Made& m : tables) {
        if (!PagedArrayCreate(m.table.Handle, m.entries, m.size, m.tag)) {
            FreeStyleTables();
            DQMShowError(LoadLangString(3853));
            return false;
        }
        m.table.Count = 0;
        m.table.Limit = StyleTableLimit();
        m.table.RecordSize = m.size;
        m.table.Cache.assign(static_cast<std::size_t>(m.size), 0);
        m.table.CacheNumber = 0;
    }
    StyleTablesMade() = true;
    return true;
}

// Also runs on a partly created set, hence the handle test for each table.
void FreeStyleTables()
{
    for (TStyleTable* t : {&PointStyleTable(), &LineStyleTable(), &TextStyleTable()})
        if (t->Handle != 0)
            PagedArrayFree(t->Handle);
    ResetStyleTables();
    StyleTablesMade() = false;
}

namespace {
double& DefaultTextHeightValue()
{
    // Starts from the settings type's own default, so the height can be read before
    // SetDefaultStyles has run.
    static double height = TDisplayStyleSettings{}.TextHeight;
    return height;
}
}  // namespace

double DefaultTextHeight() { return DefaultTextHeightValue(); }

// Needs the style tables in place. Each kind's table is emptied first, then every style is made by
// setting the current attributes, finding or adding the record and reading back the current style.
void SetDefaultStyles(const TDisplayStyleSettings& settings)
{
    DefaultTextHeightValue() = settings.TextHeight;
    TDefaultStyles defaults;
    // Points.
    TPointStyleRec point{};
    // A symbol the symbol table does not hold falls back to the first.
    const int symbols = std::min(SymbolCount(), 255);
    // The symbol is stored in one byte, hence the limit of 255. With 40 symbols in the table, a
    // setting of 41 or 0 gives symbol 1.
    point.Symbol = static_cast<std::uint8_t>(settings.PointSymbol >= 1 && settings.PointSymbol <= symbols ? settings.PointSymbol : 1);
    point.SymbolSize.Unit = 1;
    point.SymbolSize.Value = settings.PointSize;
    point.Colour = 1;
    PointStyleTable().Count = 0;
    PointStyleTable().CacheNumber = 0;
    SetCurrentPointAttributes(StyleBytes(point));
    FindOrAddPointStyle();
    defaults.point = GetCurrentPointStyle();
    point.Symbol = 1;
    SetCurrentPointAttributes(StyleBytes(point));
    FindOrAddPointStyle();
    defaults.symbolOnePoint = GetCurrentPointStyle();
    // Adding the symbol 1 style moved the current style, so the configured one is selected again;
    // lines and texts do the same below.
    SetCurrentPointStyle(defaults.point);
    // Lines.
    TLineStyleRec line{};
    line.LineType = 1;
    line.Colour = 1;
    LineStyleTable().Count = 0;
    LineStyleTable().CacheNumber = 0;
    SetCurrentLineAttributes(StyleBytes(line));
    FindOrAddLineStyle();
    defaults.line = GetCurrentLineStyle();
    line.Colour = 3;
    SetCurrentLineAttributes(StyleBytes(line));
    FindOrAddLineStyle();
    defaults.mark = GetCurrentLineStyle();
    SetCurrentLineStyle(defaults.line);
    // Texts.
    TTextStyleRec text{};
    // A quarter turn in radians; the second text style, at angle 0, is added to the table but not
    // recorded in the defaults.
    text.Angle = 1.570796327;
    text.Colour = 1;
    text.Height.Unit = 1;
    text.Height.Value = settings.TextHeight;
    TextStyleTable().Count = 0;
    TextStyleTable().CacheNumber = 0;
    SetCurrentTextAttributes(StyleBytes(text));
    FindOrAddTextStyle();
    defaults.text = GetCurrentTextStyle();
    text.Angle = 0;
    SetCurrentTextAttributes(StyleBytes(text));
    FindOrAddTextStyle();
    SetCurrentTextStyle(defaults.text);
    SetDefaultStyles(defaults);
}

// False if the search folders were refused, which skips everything after them, or if the style
// tables failed, in which case the remaining resets still run.
bool DisplayModelStartUp()
{
    // Once per run, with the search folders; a search list with no room left for the system
    // folders ends the start-up.
    const bool first = InitSearchFolders();
    if (SearchFoldersRefused())
        return false;
    if (first) {
        RoadStatusCache().UseCounter = 0;
        ResetDefaultStatusRecord();
        if (DisplaySeams().CreateSymbolAndPatternTables)
            DisplaySeams().CreateSymbolAndPatternTables();
        // The terrain models' display settings, with the contour intervals of the system's locale.
        InitTerrainDisplaySettings();
    }
    InternalUnitFlag() = 1;
    // The unit settings, so that values are shown in the configured units before a project opens
    // (opening one loads them again), then the unit and format names, once per run.
    LoadUnitSettings();
    LoadUnitTexts();
    LoadRoadLayerNames();
    SetStyleNames(Capitalised(LoadLangString(1859)), Capitalised(LoadLangString(2735)), LoadLangString(3808));
    // Comes after the symbol tables, because the default point style checks its symbol against
    // their count.
    const bool made = CreateStyleTables();
    if (made)
        SetDefaultStyles(TDisplayStyleSettings{});
    // No displayer keeps a style it applied from before; the point labels start switched off.
    TEntityDisplayer::ResetStyleCaches();
    TPointLabelSwitches& labels = PointLabelSwitches();
    labels.TableName = labels.Elevation = labels.OwnName = labels.Description = false;
    // No road status file stays referenced from before.
    ResetRoadStatusCache();
    // The map tools' cursors and their status text.
    InitMapTools();
    return made;
}

// The search folder flag stays set, so a later start-up does not repeat the first-run block unless
// ResetSearchFolders was called. The guard skips the style tables when their creation failed or
// they are already freed.
void DisplayModelShutDown()
{
    if (StyleTablesMade())
        FreeStyleTables();
    FreeRoadLayerNames();
    DoneMapTools();
    if (DisplaySeams().SharedDisplayShutDown)
        DisplaySeams().SharedDisplayShutDown();
}
