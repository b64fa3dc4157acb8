#pragma once
// Building the design cross-sections of a computation in the design cross-section store: a new
// section in station order, its design surfaces, design lines and their points, its design points
// in offset order and its texts, with the extents of each section and of the whole table.
#include "road/roaddata/DesXS.h"

#include <string>

// The element's content is taken as given (its station, offset, level ...); kind and links are set.
bool BeginDesignSection(const TDesXSElement& section);
bool AddDesignSurface(const TDesXSElement& surface);
bool AddDesignText(const TDesXSElement& text);
bool AddDesignPoint(const TDesXSElement& point);
bool UpdateCurrentPoint(const TDesXSElement& point);
// A point of a design line: previous 0 starts a new line of that name on the current design
// surface, else the point continues the line after the point added last. The point's new plan
// point id is given back in the element.
bool AddDesignLinePoint(const std::string& surfaceName, TDesXSElement& point, std::int32_t previous);
// The byte of a line point that marks the segment reaching it from the point before as a batter
// segment (1; 0 any other segment). It travels in the point's record of the DESXS file, whose
// older files hold 0 there.
inline constexpr int DesignVertexBatterMark = 23;
void UpdateExtents(const TSectionPoint& p);
bool RecomputeTableExtents();
// The builder's positions forgotten (a new computation, tests).
void ResetDesignSectionBuilder();
