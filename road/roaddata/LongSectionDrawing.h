#pragma once
// The vertical alignment of a string drawn into the long section model: a cad point at every
// vertical IP, its vertical curve as a chain of short lines and the grade lines between VIPs. Every
// cad point's key holds the VIP number in its low half, so that one VIP can be drawn again alone.
#include "road/roaddata/RoadModel.h"

#include <cstdint>
#include <string>

// The fields of a vertical IP record beyond those the road data names.
namespace vipdraw {
inline constexpr int Next = 0, Previous = 2, Alignment = 12, Kind = 16, Sequence = 26, GradeIn = 45, GradeOut = 46;
}
int VIPNext(const VertIPRecord& vip);
int VIPPrevious(const VertIPRecord& vip);
bool VIPHasGradeIn(const VertIPRecord& vip);
bool VIPHasGradeOut(const VertIPRecord& vip);
// An empty VIP of the string (no curve, kind 1), the place of a missing neighbour.
VertIPRecord EmptyVIP(int string);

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

// Draws the previous VIP of the string's current one, and the current one (current) or the next.
void RedrawAroundVIP(int string, bool current);
// The long section's marks cleared and the current VIP marked at its raised level; with the pair,
// the VIP after it too.
void MarkCurrentVIP();
void MarkVIPPair();
// MarkVIPPair, the current VIP remembered as the one shown.
void ShowCurrentVIP();
int ShownVIP();
// The previous VIP of the current one and the current one (current) or the next, each recomputed
// from its neighbours: the grade line between it and the current VIP kept on both sides or on
// neither; with grade lines both ways its grades and then its curve (reset when it no longer fits),
// with one its grades and the curve reset.
void RecomputeVIPsAround(bool current);
// The grades of a stored VIP from its neighbours, as RecomputeVIPsAround does it.
void RecomputeStoredVIPGeometry(int vip);
// A VIP at (chainage, level) in the current vertical string's list, after the current VIP (at or
// beyond its chainage) or before it; refused within 0.001 of the current VIP or of its neighbours,
// and when no record is free. It becomes the current VIP; id: its cad point (0 when not drawn).
bool InsertVIP(double level, double chainage, std::int32_t& id);
// InsertVIP with the recomputation and drawing of its neighbours and the marks.
bool InsertVIPAndRedraw(double level, double chainage);
// The current VIP taken out: its entities removed, its neighbours joined when it joined them both,
// recomputed and drawn again.
void DeleteCurrentVIP();
void DeleteAllVIPs();
// The string whose VIPs are edited in the long section.
void SelectVerticalString(int string);
int CurrentVerticalString();

// The annotation texts of the VIPs. What the stored record does not hold (whether it is shown, its
// font and style, size, angle and justification, the ids of its text and its point) is kept here
// by annotation number.
struct TVIPAnnotationStyle {
    bool shown = true;
    std::string fontName;
    int fontStyle = 0, justification = 0;
    double size = 0, angle = 0;
    std::int32_t textId = 0, pointId = 0;
    int vip = 0;
};
TVIPAnnotationStyle& VIPAnnotationStyle(int annotation);
void ForgetVIPAnnotationStyles();
// The annotation's text (bars as line breaks) at its chainage and raised level on the annotation
// layer, keyed (VIP, number), and its point; a screen error shows "Scrn_err = %1".
void AddVIPAnnotation(int string, int vip, const AnnotationRecord& annotation, int number);
// The texts and points of the VIP's annotations deleted.
void RemoveVIPAnnotation(int vip);
// Every bar of the text, cut to maximum characters, a carriage return and line feed.
std::string LineBreaksAtBars(const std::string& text, std::size_t maximum);

// Every VIP curve of the string again in two passes: first every VIP's grades (its curve kept),
// then each VIP with grade lines both ways its curve checked against them (reset when it no longer
// fits), the others their grades. Nothing for a vertical reference below -49.
void RecomputeVIPCurves(int string);
// Whether the cad point belongs to a profile chain of the long section (whose keys hold ids, not
// VIP numbers).
bool IsProfilePoint(std::int32_t id);
void SetProfilePoint(std::int32_t id, bool member);
// The first VIP of the string not after the chainage (else its first); 0 without VIPs.
int VIPAtOrBefore(int string, double chainage);
// How many screen errors the long section drawing has met so far.
int LongSectionScreenErrors();
