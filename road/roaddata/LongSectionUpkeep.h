#pragma once
// The long section of each string (its natural profile, the other natural surfaces, its design
// profile, its VIPs and their annotations) drawn and removed, and the string-level upkeep after
// edits: which strings need their sections recomputed or their long sections redrawn, the
// strings that depend on another, and the VIP curves of the dependent strings.
#include <cstdint>

// What the string record does not hold: its long section display switches, its recompute and
// redraw marks, the last point of each of its three profile chains (natural, other surfaces,
// design) and whether superelevation is applied to it.
struct TStringLongSection {
    bool showNatural = true, showOthers = true, showDesign = true, showAnnotations = true;
    bool needsRecompute = false, needsRedraw = false, superelevated = false;
    std::int32_t chains[3] = {};
};
TStringLongSection& StringLongSection(int string);
void ResetStringLongSections();

// Language texts of the upkeep.
inline constexpr unsigned TextReferenceInUse = 63950;

// The string's profiles, VIPs and annotations, stopping at the first step that fails; the redraw
// mark is cleared when all succeeded. The long section view is redrawn afterwards.
bool DrawLongSection(int string);
// Every used string; the first that fails is reported with road condition 18.
bool DrawAllLongSections();
// The long section's default extents (the natural sections' height range, else 0 to 10, at least
// 10 high; the master's stations), unless they are set already; the editor switched to the long
// section and, unless drawing is suppressed, every string drawn.
void SetLongSectionExtents(bool suppressDrawing = false);
// The string's three profile chains, its VIP entities and its annotations removed.
void RemoveLongSection(int string);

// Whether another used string refers to the string (horizontally or vertically); with mark, those
// strings (and theirs) marked for recompute.
bool MarkDependants(int string, bool mark);
void MarkSuperelevatedDependants();
void MarkAllForRecompute();
// The question (OK, Cancel) before a string that others depend on is changed; true otherwise.
bool ConfirmReferenceUse(int string);
// The VIP curves of every dependent string.
void RecomputeAllVIPCurves();
// After the current string changed: the road marked changed, its long section marked for a redraw;
// with recompute its editing state reloaded, its stations and VIP curves recomputed; its
// dependants marked.
void AfterStringChange(bool recompute);
// After a change of the whole road: the natural sections out of date, every position following the
// master, every string marked, the offset strings drawn again, every VIP curve recomputed; the road
// header's warning (text 10100) shown when records beyond the master's end had to go.
void RecomputeEverything();
