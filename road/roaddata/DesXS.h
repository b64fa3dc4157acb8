#pragma once
// The design cross-section store of the current road: per station the design surfaces laid by
// the templates, their named design lines with their vertices, the texts and the design points
// of the section. Loaded from the road's DESXS file on first use and saved back when changed.
#include "road/shell/units/RoadTypes.h"

#include <cstdint>
#include <string>

inline constexpr int DesXSVersion = 8;
inline constexpr unsigned DesXSFileText = 8476;
inline constexpr int DesXSContentSize = 150;

// A store element: the content of its record(s) at their offsets, and its links (0: none).
struct TDesXSElement {
    std::uint8_t content[DesXSContentSize] = {};
    std::int32_t next = 0;        // 150
    std::int32_t prev = 0;        // 154
    std::int32_t child = 0;       // 158: a section's first surface, a surface's first line, a line's first vertex
    std::int32_t firstPoint = 0;  // 162 (sections)
    std::int32_t firstText = 0;   // 166 (sections)
    int Kind() const { return content[0]; }
    double DoubleAt(int offset) const;
    std::int32_t Int32At(int offset) const;
    std::int16_t Int16At(int offset) const;
    void SetDoubleAt(int offset, double v);
    void SetInt32At(int offset, std::int32_t v);
    std::string ShortStringAt(int offset, int room) const;
};

// State: -1 not loaded, -2 loading failed, 0 or more loaded.
std::int32_t DesXSState();
bool DesXSChanged();
bool EnsureDesXSLoaded();
bool DesXSLoaded();
void ReleaseDesXS();
bool InitDesXSStore();
bool GetDesXSElement(std::int32_t n, TDesXSElement& out);
bool PutDesXSElement(std::int32_t n, const TDesXSElement& element);
bool AllocDesXSElement(std::int32_t& n);
void FreeDesXSElement(std::int32_t n);
bool ReadDesXSHeader(TDesXSElement& out);
bool WriteDesXSHeader(const TDesXSElement& header);
bool SaveDesXS();
bool CreateEmptyDesXSFile(const std::string& path);

bool FindDesXS(TDesXSElement& out, double station);
bool FirstDesXS(TDesXSElement& out);
bool NextDesXS(TDesXSElement& out);
bool CurrentDesXS(TDesXSElement& out);
bool FirstDesXSSurface(TDesXSElement& out);
bool NextDesXSSurface(TDesXSElement& out);
bool CurrentDesXSSurface(TDesXSElement& out);
bool FirstDesXSLine(TDesXSElement& out);
bool NextDesXSLine(TDesXSElement& out);
bool FirstDesXSVertex(TDesXSElement& out);
bool NextDesXSVertex(TDesXSElement& out);
bool PrevDesXSVertex(TDesXSElement& out);
bool FirstDesXSText(TDesXSElement& out);
bool NextDesXSText(TDesXSElement& out);
bool FirstDesXSPoint(TDesXSElement& out);
bool NextDesXSPoint(TDesXSElement& out);
// The vertex of the plan point id on a line of that name in the current section.
bool FindDesXSLineByName(const std::string& name, std::int32_t pointId, TDesXSElement& vertex);

// Line searches over the lines of the current surface, from its origin, for the batter methods.
// The grade of the segment that leaves A at the vertex element given (vertices at A skipped;
// vertex becomes the one reached); a vertical step is -99999999.999 down, 99999999.999 up.
bool SegmentGradeFrom(const TSectionPoint& a, std::int32_t& vertex, double& grade);
// The lowest (highest) line leaving the surface origin: its first vertex, which becomes the
// marked vertex; then the vertices along it, moving on to another line at the end of one, never
// back towards the origin.
bool FirstLowLineVertex(TDesXSElement& out);
bool NextLowLineVertex(TDesXSElement& out);
bool FirstHighLineVertex(TDesXSElement& out);
bool NextHighLineVertex(TDesXSElement& out);

// The section display list of a single-section display, entries from 1.
struct TSectionDisplayEntry {
    TSectionPoint point;
    double grade = 0;
    std::string name;       // up to 20 characters
    bool lineRun = false;   // added by a design line run
};
bool CreateSectionDisplayList();
void FreeSectionDisplayList();
// Whether the list is there (made and not yet freed).
bool SectionDisplayListExists();
void ClearSectionDisplayList();
double SectionDisplayStation();
void SetSectionDisplayStation(double station);
int SectionDisplayCount();
int SectionDisplayCursor();
bool GetSectionDisplayEntry(int n, TSectionDisplayEntry& out);
bool PutSectionDisplayEntry(int n, const TSectionDisplayEntry& entry);
bool AddSectionDisplayEntry(const TSectionPoint& point, bool lineRun, double grade);
bool SetLastSectionDisplayName(const std::string& name);
// The walk starts on the first entry (from the second on) at or right of the centre after one
// left of it, else at 0; false for an empty list.
bool StartSectionDisplayWalk();
bool PrevSectionDisplayEntry(TSectionDisplayEntry& out);
bool NextSectionDisplayEntry(TSectionDisplayEntry& out);
// The level of the displayed section at an offset, RoadNull where it has none.
double SectionDisplayLevelAt(double x);
