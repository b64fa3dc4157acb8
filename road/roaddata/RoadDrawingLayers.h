#pragma once
// The names of the road drawing layers: the template drawing, its points and decisions, the design
// profiles, the road library, the strings, the design and natural cross-sections, the road editor's
// work and the cross-section review, each with its first letter upper-cased.
#include <string>
#include <vector>

// Loaded from the language library (again, when they were loaded before); released at program end.
void LoadRoadLayerNames();
void FreeRoadLayerNames();
// The ten names in the order above, loaded on first use.
const std::vector<std::string>& RoadLayerNames();
// The layer named by one of the ten texts; empty for another text.
std::string RoadLayerName(unsigned text);
