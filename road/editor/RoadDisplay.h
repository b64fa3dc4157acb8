#pragma once
// The open road's display in the plan: the layers of its design points and of its entries, the
// names of its element points, and its hand-back to the closed form.
#include <string>

// Language texts of the element point names.
inline constexpr int TextRoadStart = 8651, TextRoadEnd = 8652, TextIPWithoutCurve = 10035;
inline constexpr int TextEntrySpiralStart = 8648, TextExitSpiralEnd = 8650;
inline constexpr int TextArcStart = 5673, TextArcStartNoSpirals = 23280;
inline constexpr int TextArcEnd = 8649, TextArcEndNoSpirals = 3820;
inline constexpr int RoadConditionLayer = 20, RoadConditionNoSections = 21;

// The name of an element point at a master station (at most 16 characters): the road's start
// and end, else by the IP whose curve range holds the station; empty without IPs or a match.
std::string ElementPointNameAt(double station);
// The key point label of a station (the same rule, for the design points of a closed road).
std::string KeyPointLabel(double station);

// "_" and the open road's name: the layer of its design points.
std::string DesignPointLayerName();
// The design point layer made a user layer of the plan; false after road condition 20 when the
// road has no name or the layer cannot be added.
bool PrepareDesignPointLayer();
// An entry's layer made a user layer of the plan; false after road condition 20 when the name is
// empty or the layer cannot be added.
bool EnsureEntryLayer(const std::string& layer);

// Before the open road is replaced or closed: its entities go to the default layer and its text
// entities are deleted. Nothing without a current road.
void CloseRoadDisplay();
