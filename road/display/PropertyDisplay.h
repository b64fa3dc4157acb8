#pragma once
// The property rows of an entity pressed in a view: what it is, its point names and coordinates,
// lengths, bearings, grades, texts, layers and colours, one name/value row each through the
// property editor's add-row hook.
#include "road/display/EntityRecords.h"

#include <cstdint>
#include <functional>
#include <string>

class TDQM;

// The property editor's part: its add-row hook (name, value, marked) and whether its grid exists;
// the model whose entity is listed and the last listing.
struct TPropertyDisplay {
    std::function<void(const std::string& name, const std::string& value, bool marked)> AddRow;
    // The grid is emptied to its header row before each listing.
    std::function<void()> ClearRows;
    // The height axis is labelled "Elevation" rather than "Height".
    bool ElevationLabel = false;
    TDQM* Model = nullptr;
    int LastKind = -1;
    std::int32_t LastId = 0;
};
TPropertyDisplay& PropertyDisplay();
void ResetPropertyDisplay();

void ShowProperty(const std::string& name, const std::string& value, bool marked = false);
void ShowPropertyName(const std::string& name, bool marked = false);
// The label of an axis kind, its first letter upper-cased; empty for other kinds.
std::string AxisLabel(int kind);
// The distance with its unit; the null text for the null value.
std::string FormatValueOrNull(double value);
// The names of size kinds 1 to 3 (world, drawing, screen).
std::string SizeKindLabel(int kind);
// "m"/"mm" in metres, "ft"/"in" in feet, for world sizes (0) and drawing or screen sizes (1, 2).
std::string SizeUnitSuffix(int kind);
// A size row's value: the kind's label, the size with 2 decimals and its unit; world sizes in the
// distance unit, drawing and screen sizes in millimetres (inches unless the distance unit is metres).
std::string SizeText(int kind, double value);
// A grade as the grade format shows it: a ratio ("0" when level) or a percentage.
std::string GradeText(double grade);
// The coordinate rows of a point: mode 0 a point entity, 1 a point of a line, 2 of a curve or arc.
void ShowPointRows(TDQM& model, const TPointRecord& point, int mode);
// Lists the entity; nothing without an add-row hook, and nothing again for the entity listed
// last until a new pick asks for a fresh listing.
void ShowEntityProperties(TDQM& model, int kind, std::int32_t id);
