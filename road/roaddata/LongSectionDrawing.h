#pragma once
// The vertical alignment of a string drawn into the long section model: a cad point at every
// vertical IP, its vertical curve as a chain of short lines and the grade lines between VIPs. Every
// cad point's key holds the VIP number in its low half, so that one VIP can be drawn again alone.
#include "road/roaddata/RoadModel.h"

#include <cstdint>

// The fields of a vertical IP record beyond those the road data names.
namespace vipdraw {
inline constexpr int Next = 0, Previous = 2, GradeIn = 45, GradeOut = 46;
}
int VIPNext(const VertIPRecord& vip);
int VIPPrevious(const VertIPRecord& vip);
bool VIPHasGradeIn(const VertIPRecord& vip);
bool VIPHasGradeOut(const VertIPRecord& vip);

// Element numbers of the cad points of a VIP (the high half of their keys); a curve point holds the
// negated id of the point before it instead.
inline constexpr int VIPPointElement = 0, BVCPointElement = 4, EVCPointElement = 5;

// A line in the long section keyed (element, VIP); a screen error shows "Line = %1:%2 Scrn_err = %3".
int AddSectionLine(std::int32_t startId, std::int32_t endId, int element, int vip);
// Deletes the VIP's cad points with the chain of its curve points (and what is drawn from them).
void RemoveVIPEntities(int vip);
// The VIP point (unless switched off), the curve from BVC to EVC as points every |EVC - BVC| / 50
// of chainage (at least 1) joined by lines, and the grid lines from BVC and EVC to the VIP point.
void DrawVerticalCurve(int string, const VertIPRecord& record, int vip);
// Removes and draws VIP n of the string with its grade lines to its neighbours.
void DrawVIP(int string, int vip, const VertIPRecord& previous, const VertIPRecord& current, const VertIPRecord& next);
// Every VIP of the string.
void DrawStringLongSection(int string);
