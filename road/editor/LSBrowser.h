#pragma once
// The browser of the road's entities in the plan and the long section: what a pressed road entity
// is (the IPs, tangents, arcs and spirals of the alignments in the plan; the profiles, the
// vertical alignment, the long-section features and texts in the long section), listed in the
// property editor. Entities that are not the road's go to the plan's own property list.
#include <cstdint>

class TDQM;

class TLSBrowser {
public:
    // The browse hook of the plan and long-section models (the vertex number is not used); true.
    static bool HandleBrowse(TDQM& model, int kind, int vertex, std::int32_t id, double x, double y);
};

// Makes TLSBrowser::HandleBrowse the browse hook the road editor gives both models at start.
void InstallLSBrowser();
