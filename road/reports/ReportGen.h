#pragma once
// The report generator: its working state around one report command (road, report kind, style,
// station range), the style files of 513-byte records with their listing, pruning and loading into
// record arrays, the saved settings per road ("RRPT" + road) and the defaults file "rrptgen.dat";
// with the arrays, line records and built-in default styles of the report units.
#include "road/shell/units/PagedArray.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr int StyleRecordSize = 513;
inline constexpr int StyleNameLength = 30;
inline constexpr int StyleNameEntries = 128;
inline constexpr int StyleRecordEntries = 512;
// The line records a style array holds after its header.
inline constexpr int MaxStyleLines = StyleRecordEntries - 1;
inline constexpr int SettingsRecordSize = 51;
inline constexpr int GenDefaultsRecordSize = 35;
inline constexpr std::uint8_t NoReportRoad = 255;

using TStyleRecord = std::array<std::uint8_t, StyleRecordSize>;

struct TReportGenState {
    std::uint8_t ReportRoad = 0;
    std::uint8_t RoadNo = NoReportRoad;
    std::uint8_t ReportType = 0;
    std::uint8_t ReportFlags[2] = {0, 0};  // coordinate section wanted, second design pass wanted
    std::uint8_t AllowTopmost = 0;
    std::uint8_t SettingsModified = 0;
    std::uint8_t StyleModified = 0;
    std::uint8_t StyleSlot = 0;
    std::uint8_t SavedType = 0;
    std::string StyleName;
    double StartStation = 1e308;
    std::uint8_t StartUnset = 1;
    double EndStation = 1e308;
    std::uint8_t EndUnset = 1;

    // The two record arrays per slot (names, style records) and the name counts (255: not listed).
    TPagedArrayHandle Names[2] = {255, 255};
    TPagedArrayHandle Records[2] = {255, 255};
    std::uint8_t NameCount[2] = {255, 255};
    std::string DefaultStyleName;
};

// The state while a report command runs; null outside one.
TReportGenState* ReportGenState();

void ReportGenInit();
void ReportGenDone();
void SetReportRoad(int road);
void SetReportType(int type);
int GetReportType();
bool ReportSettingsPending();
void InitReportStationRange();
// The style file of the current type and its style version; an undefined type raises Exception
// "Undefined Report Type".
std::string GetStyleFileName(int& version);
void LoadStyleNames();
std::string GetStyleName(int index);
void PutStyleName(int index, const std::string& name);
int FindStyleIndex(const std::string& name);
bool LoadReportStyle(int index, bool ask);
void SaveReportSettings(int road);

// An open style file.
struct TStyleFile {
    std::string path;
    std::FILE* file = nullptr;
    bool readOnly = false;
};
// Opens the style file of the current type where the search folders find it (a new file in the
// first search folder when writing and none exists); false when it cannot be opened.
bool OpenStyleFile(TStyleFile& f, bool readOnly);
void CloseStyleFile(TStyleFile& f);
// Removes a style with its lines: the other records go to a temporary file beside the style file,
// which is then renamed over it and reopened. False, with the style file as it was, when the
// temporary file cannot be written or renamed, or the file cannot be reopened.
bool DeleteStyle(TStyleFile& f, const std::string& name);
// Finds the header of names-list entry index (right version only) and leaves the file after it.
bool FindStyle(TStyleFile& f, int index, TStyleRecord& header);

// "rrptgen.dat" in the run folder: version 3 records of 35 bytes.
bool ReadReportGenDefaults(std::uint8_t record[GenDefaultsRecordSize]);
void LoadReportGenDefaults(std::uint8_t record[GenDefaultsRecordSize]);
std::string ReportGenDefaultsPath();
// The saved settings file of a road in the project folder ("RRPT0001" for road 1).
std::string ReportSettingsPath(int road);

// The small routines of the report units.
std::string FourDigitText(int n);

// The natural surfaces and their materials for the report columns: by surface number (1 to 20)
// the position (from 1) of its material in the materials library, 0 where it has none.
using TSurfaceMaterialMap = std::array<std::uint8_t, 21>;
// Cleared, then for each material (in library order) and each surface of the road's natural
// surface header whose material name equals the material's (upper-cased) the material's position.
void MapSurfacesToMaterials(TSurfaceMaterialMap& map);
// Kind 0: the name of natural surface value; 1: value in decimal; 2: its material's name. Empty
// when the surface does not exist; at most 34 characters.
std::string SurfaceRefText(int value, int kind);
// A code by material position (table entries 1 to 50): 0 for a surface without a material.
using TMaterialCodeTable = std::array<std::uint8_t, 51>;
int SurfaceMaterialCode(int surface, const TSurfaceMaterialMap& map, const TMaterialCodeTable& table);
void ClearTwentyFourBytes(std::uint8_t* record);

// Header fields of a style record.
int StyleLineCount(const TStyleRecord& header, int group);
std::string StyleRecordName(const TStyleRecord& header, int at = 2);
void PutStyleRecordName(TStyleRecord& record, const std::string& name, int at = 2);

// The report units' part: the arrays, the line content and the default style.
bool CreateStyleNameArrays();
bool CreateStyleRecordArrays();
void ClearStyleRecord(TStyleRecord& record);
void DefaultStyleHeader(TStyleRecord& record);
void DefaultStyleLine(TStyleRecord& record, int line);
void FreeReportStyleArrays();
// The report type the line records follow: ReportType, or in the attached slot 3 or 4 by the
// coordinate section flag.
int StyleContentType();

// Failure injection for tests: the rename that puts the pruned style file in place.
using TStyleRename = int (*)(const char* from, const char* to);
void SetStyleRename(TStyleRename rename);
