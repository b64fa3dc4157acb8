#pragma once
// The open road's natural cross-sections computed from its natural surfaces over the terrain
// models of the project: the master alignment handed to the computation as plan lines, arcs and
// transition spirals between temporary points of the plan model, the section stations of the
// road's ranges and key stations, and the ranges' offset limits as the sections' widths.
#include <cstdint>
#include <vector>

class TDQM;

// The default range values: left and right offset limits and the station interval (metres; 50 and
// 20, or 150 and 50 feet when the project's distances are in feet).
void DefaultRangeValues(double& width, double& interval);
// One range from the master start station to its end station with the default values.
void ResetRoadRanges();

// An entity of the master alignment as the surface trace takes it: its kind (line, arc or
// transition spiral) and its 187-byte record over points of the model.
struct TAlignmentTraceEntity {
    int kind = 0;
    std::uint8_t record[187] = {};
};
// The master alignment's entities, in order, over new cad points of the model, whose ids are added
// to points (the caller deletes them). False when the master alignment has fewer than two IPs or a
// point cannot be made.
bool MasterAlignmentEntities(TDQM& model, std::vector<TAlignmentTraceEntity>& entities,
                             std::vector<std::int32_t>& points);
// Deletes the cad points made for a run.
void DeleteTemporaryPoints(TDQM& model, const std::vector<std::int32_t>& points);

// Computes the natural cross-sections and the natural profile of the open road from its natural
// surfaces; false when they could not be computed.
bool ComputeRoadNaturalSections();
// When the road's natural sections are out of date: asks first when asked (Cancel keeps the
// sections when they agree with the surfaces), gives a road without ranges its default range,
// computes them, and clears the out-of-date mark; keep: the new sections are not temporary.
bool UpdateNaturalSectionsIfStale(bool ask, bool keep);

// Whether the road has a natural surface taken from a terrain model.
bool RoadHasTerrainSurface();
// After an edit of the road's alignment: the natural sections of a road with a terrain surface
// are out of date (computed again when the road is saved).
void RoadAlignmentChanged();

// The program's part of the computation: the plan model whose terrain models are traced, the
// terrain models of the project folder found by name and loaded by number, and the road data's
// call to bring the sections up to date before a save.
void InstallNaturalSectionServices();
