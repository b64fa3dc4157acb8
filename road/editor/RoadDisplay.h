#pragma once
// The open road's display in the plan: the layers of its design points and of its entries, the
// names of its element points, and its hand-back to the closed form.
#include <cstdint>
#include <string>

struct TNatXSSection;

// Language texts of the element point names.
inline constexpr int TextRoadStart = 8651, TextRoadEnd = 8652, TextIPWithoutCurve = 10035;
inline constexpr int TextEntrySpiralStart = 8648, TextExitSpiralEnd = 8650;
inline constexpr int TextArcStart = 5673, TextArcStartNoSpirals = 23280;
inline constexpr int TextArcEnd = 8649, TextArcEndNoSpirals = 3820;
inline constexpr int RoadConditionLayer = 20, RoadConditionNoSections = 21;
// The name texts of IP points: a closed road's design points, an open road's IP points.
inline constexpr int TextIPDesignPoint = 20486, TextIPPoint = 5701;
// The error box of a point the entity store drew with screen errors.
inline constexpr const char* DesignPointErrorText = "Point = %1 Scrn_err = %2";
// The point class of the road's design points and labels.
inline constexpr std::uint8_t DesignPointClass = 19;
// The pick filter while the road's points are drawn.
inline constexpr std::uint32_t DesignPointPickFilter = 113;
// The display switches of a string record: its design points are shown, its drawing is on.
inline constexpr int StringShowsDesignPoints = 50, StringDrawn = 51;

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
// An entry's layer made a user layer of the plan; an existing layer is kept as it is, with what is
// drawn on it. False after road condition 20 when the name is empty or the layer cannot be added.
bool EnsureEntryLayer(const std::string& layer);

// The mark in the key of a tick's points and line: they stand at an element point of the road
// (so a redraw of its IP takes them away) but are not alignment points or elements themselves.
inline constexpr std::uint32_t RoadTickMark = 0x40000000;

// The road's own entities taken out of the plan (the plan display model's entry of the road data):
// its points of class 19 that are not joined in a cad point's place (IP points, position labels,
// ticks, the closed road's design points), with the line work drawn between them; with all also
// its points of classes 6 and 18 and the joined points.
void RemoveRoadDisplayEntities(int road, bool all);

// Before the open road is replaced or closed: its entities go to the default layer and its text
// entities are deleted. Nothing without a current road.
void CloseRoadDisplay();

// A road table entry's display: in use, shows its design points, drawn, dependent (kind 1), and
// its layer (the road layer, where its line work is drawn; empty for an entry not in use).
bool EntryInUse(int entry);
bool EntryShowsDesignPoints(int entry);
bool EntryIsDrawn(int entry);
bool EntryIsDependent(int entry);
std::string EntryLayerName(int entry);

// The IP points of every in-use, drawn, independent entry that shows its design points, one per
// IP with a curve: a point that still lies at its IP (0.001 in both coordinates) is kept,
// otherwise a new one is drawn and its id stored in the IP record. closed: the closed road's
// design points (text 20486 and the road's name, on the design point layer); else the open road's
// IP points (text 5701 and the entry's name, on the entry's layer). Answers the points drawn.
int RefreshIPPoints(bool closed);
// The open road's IP points while it is being edited.
int DrawIPPoints();

// While the road closes: the design point layers and the closed road's design points at the IPs;
// false after road condition 20 when a layer cannot be made.
bool PlotRoadDesignPoints();
// After the road was loaded or its labelling changed: nothing unless a position label switch is
// on; the entries' layers, natural sections out of date computed, the road's entities handed to
// the default layer, and the IP points drawn again under pick filter 113 with the layer flags
// kept. False when a layer cannot be made or the sections cannot be computed.
bool UpdateRoadDisplay();

// The natural cross-section after the store's current one that is not a skipped section (flags
// 8 alone); false at the end.
bool NextOpenNatSection(TNatXSSection& section);
// The position labels of the open road at its natural cross-sections: a curve position label
// (named by its key point) at a curve point section when those labels are on, else a cross-section
// position label at a section marked 1 or 2 (or, with curve labels off, at the road's start and
// end); none at an excluded station. Nothing when both switches are off; road condition 21
// without sections, 20 when the road layer cannot be made (false). Answers the labels drawn.
int DrawPositionLabels();

// The open road's line work joined to points of its own: every line, arc and spiral of an entry
// that shows its design points, drawn between the road's cad points, is stored again between point
// entities (class 19, the road's number) at its two ends, each named by its element point
// (ElementPointNameAt) with the station as chainage and the entry's design height, on the entry's
// layer and in the entry's line style. Elements that meet share the point. A joined point keeps
// the key of the cad point it stands for, so that redrawing the IP removes it with its line work.
// At the start and end of each curve of a drawn entry (its start of entry spiral and end of exit
// spiral) a tick is drawn across the alignment, the position label size long, unless the tick
// switch is off. Nothing in skin mode. Answers the elements joined.
int JoinElementsToPoints();

// The closed road's line work joined to its design points: every line, arc and spiral of an entry
// that shows its design points, rewired to design points made at its ends (elements that meet
// share the point). Answers the elements rewired.
int ConnectAlignmentToPoints();
// While the road closes: its station points on the design point layer, by the position label
// rules (a key point section named by its key point label); none for a road without a route,
// road condition 21 without sections. Answers the points drawn.
int PlotStationPoints();
// The text of a spiral's handle points.
inline constexpr int TextCurveHandlePoint = 8678;
// The colour of the closed road's line work.
inline constexpr std::uint8_t ClosedLineColour = 15;
