#pragma once
// The road's horizontal alignments drawn into the plan display model as linked entities: a cad
// point at every IP element point, and lines, arcs and curves between them, keyed by IP (or by
// dependent element) so that one IP or one string can be drawn and removed again.
#include "road/roaddata/RoadAlignment.h"

#include <cstdint>

// (high << 16) + low.
std::uint32_t MakePlanEntityKey(int high, int low);

// Entities between point ids; a screen error is shown as "Line = %1:%2 Scrn_err = %3" (Arc, Curve)
// and the drawing goes on. Each answers the screen error (0: drawn).
int AddPlanLine(std::int32_t startId, std::int32_t endId, std::uint32_t key);
int AddPlanArc(std::int32_t startId, std::int32_t endId, std::int32_t centreId, bool direction, std::uint32_t key);
// A curve with a tangent end condition at one end and the circle about the centre at the other
// (centreAtEnd: at its end).
int AddPlanCurve(std::int32_t startId, std::int32_t endId, const TPlanePoint& tangentPoint, std::int32_t centreId,
                 bool centreAtEnd, std::uint32_t key);
// A curve with tangent end conditions at both ends.
int AddPlanTransition(std::int32_t startId, std::int32_t endId, const TPlanePoint& startTangent,
                      const TPlanePoint& endTangent, std::uint32_t key);
// A cad point keyed (element, number) at a plan point; 0 when the model refuses it (reported as
// "Cadpt=%1 Scrn_err=%2").
std::int32_t AddPlanCadPoint(int element, int number, const TPlanePoint& at, double height);

// Deletes every cad point whose key's low half is the number, with what is drawn from it.
void RemoveIPPlanEntities(int number);
// Removes and draws IP n again with the tangent lines to its neighbours (either may be a zero
// record), and writes the record back.
void DrawIP(int n, const HorizIPRecord& previous, HorizIPRecord& current, const HorizIPRecord& next);
// Draws the neighbours of the alignment's current IP (and the current IP itself with current).
void RedrawAroundIP(int alignment, bool current);

// A whole string: a route string IP by IP, a dependent string element by element. False when the
// string could not be drawn (a broken IP chain: road condition 3 shown, the string left undrawn).
bool DrawStringPlan(int string, bool removeFirst);
void RemoveStringPlan(int string);
// Every used string, without removal first; every used dependent string, with removal.
void DrawAllStrings();
void RedrawOffsetStrings();
// Recomputes every IP of the alignment (the curves too with recomputeCurves), draws the string
// and numbers its stations again.
void RecomputeString(int alignment, bool recomputeCurves);
