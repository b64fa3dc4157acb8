#pragma once
// The plan's temporary marks as the road editor puts them: cleared, a default mark at a plan point,
// at the middle of an IP record's arc, and the editors' mark entries filled from these.
#include "road/roaddata/RoadRecords.h"

// Each does nothing without a plan model.
void ClearPlanMarks();
void MarkPlanPoint(double north, double east);
// The middle of the record's arc (its IP point for an angle point); false when the record is not
// an IP of the alignment table or its point cannot be found.
bool MarkIPArcMidpoint(int record);
// The plan marks cleared and the current IP of the horizontal editor's entry marked.
void MarkCurrentIPInPlan();
// The long section's temporary marks: cleared, and a mark of the style (its glyph) and kind at
// long-section x and elevation; nothing without a long-section model.
void ClearLongSectionMarks();
void MarkLongSection(int style, int kind, double x, double elevation);
// A station mark of the plan or the long section: kind 0 the default mark, another kind its glyph.
void AddStationMarkTo(bool longSection, int kind, double x, double y);
// Fills the empty mark entries of the horizontal editor, its element chain, its transfer, the IP
// shift, the route choice, the road data, the station marks, the vertical editor and its VPI shift.
void InstallPlanMarkHooks();
