#pragma once
// The section computation of the current road: a computation is begun, its modes set, the road
// run station by station (or one station for the cross-section review) and the computation
// ended, offering the reports when something was reported. One computation runs at a time.
#include "road/roaddata/ComputeReport.h"

#include <functional>
#include <string>

struct TSectionComputeModes {
    bool designs = true;
    bool measures = true;
    bool display = true;
    int reportLevel = 2;
    bool allowMissingSurface = false;
    bool batterStubs = false;
};
TSectionComputeModes& SectionComputeModes();

// The view hooks' object: the cross-section view's string layer hidden before each redraw while a
// computation is open, and shown again after it.
class TMoozControl {
public:
    static void BeforeRedraw();
    static void AfterRedraw();
};

// The texts of the computation's status line and of its layers.
inline constexpr unsigned SectionComputeStatusText = 8140;
inline constexpr unsigned SectionComputeFinishText = 8141;
inline constexpr unsigned SectionComputeStationText = 21750;
inline constexpr unsigned SectionDisplayStationText = 21751;
inline constexpr unsigned StringLayerText = 8418;
inline constexpr unsigned DesignLayerText = 8419;
inline constexpr unsigned NaturalLayerText = 8420;

bool BeginSectionCompute(bool allowMissingSurface, bool batterStubs);
void RunSectionCompute(bool warnIfNothingComputed, bool quietBeyondData);
// True when the caller may go on with what it computed the sections for.
bool EndSectionCompute();
// One station, that of the natural cross-section numbered, for the cross-section review.
bool ComputeSectionAtNatXS(int number, const std::function<void(const std::string&)>& status,
                           TComputeMessageList* messages, bool zoomMode, double& station, bool zoom, bool keepScale);
void EndSectionDisplay();
// The design section of one station (the shared step of the run and the review).
void ComputeSectionAtStation(double station, bool quietBeyondData);
// Clears everything kept between computations (tests).
void ResetSectionCompute();
