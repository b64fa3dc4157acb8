#pragma once
// The road's point entities in the plan and the long section: each filled with the current
// styles, put on its layer and keyed back to its road record, and a refusal of the entity store
// reported.
#include "road/shell/units/RoadTypes.h"

#include <cstdint>
#include <string>

class TDQM;

inline constexpr const char* PointRefusalText = "Cadpt=%1 Scrn_err=%2";
inline constexpr const char* NullHeightText = "Internal error: Cadpt has null height";

// The station offset of a road table entry, added to or taken from a long-section value.
double AddStationOffset(double value, int entry);
double SubtractStationOffset(double value, int entry);

// A plan point of the road on the alignment layer, keyed by kind and number; the entity number,
// 0 when refused.
std::int32_t AddPlanRoadPoint(std::uint8_t kind, std::int16_t number, const std::string& name, double fourth,
                              double fifth, const TPlanePoint& point);
// A plan point on a layer with a key of the caller's; not added (0) without both coordinates.
std::int32_t AddPlanLayerPoint(const TPlanePoint& point, const std::string& layer, std::int32_t key);
// A long-section point of an entry on a layer; key in: the number, out: the key made from the
// entry and the negated number. Without a height nothing is added and the error box says so.
std::int32_t AddSectionPoint(std::int32_t& key, int entry, const TPlanePoint& point, const std::string& layer,
                             const std::string& name, double third, double fifth, double fourth);
// A long-section point on the vertical alignment layer: fourth value the pair's first (the
// station), third its second (the height) plus the entry's station offset.
std::int32_t AddSectionLayerPoint(int entry, std::uint8_t kind, const std::string& name, const double pair[2],
                                  std::int16_t number);
// A road point of an entry's long section: its station and level, its own display style block,
// and the entity drawn for it (0 before it is drawn).
struct TSectionRoadPoint {
    double station = 1e308;
    double level = 1e308;
    std::uint8_t style[39] = {};  // unset while its symbol byte (3) is 0
    std::int32_t entity = 0;
};
// Draws a road point on the long section's road point layer (text 3120) in the point style of its
// own block, keyed by entry and number, the level shifted by the entry's station offset; the entity
// number goes into the record. Nothing (0) when the record's style is not set.
std::int32_t AddRoadPointEntity(int entry, TSectionRoadPoint& record, std::int16_t number);
// Deletes the model's current point entity, when it has one.
void DeleteCurrentPointEntity(TDQM& model);
// The error box of an entity the store refused.
void ReportPointRefusal(std::int32_t entity, int error);
