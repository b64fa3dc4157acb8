#pragma once
// Calls of the road data and geometry units into work that other parts of the program own (the
// plan display model and the alignment editor). Each entry is empty until its owner fills it.
#include "road/shell/units/RoadTypes.h"

#include <functional>
#include <string>

struct TRoadDataSeams {
    // The plan model's polar routines with the plan axis signs. Empty: north and east signs +1.
    std::function<void(const TPlanePoint& from, const TPlanePoint& to, long double& bearing,
                       long double& distance)> XYToPolar;
    std::function<TPlanePoint(const TPlanePoint& from, long double distance, long double bearing)> PolarToXY;
    // The alignment editor's superelevation widening at a station (left and right). Empty: none.
    std::function<void(double station, double& widenLeft, double& widenRight)> SuperelevationAtStation;
    // The plan model's error box. Empty: the shell's prompter.
    std::function<void(const std::string& text)> ShowError;
    // A road condition (a damaged road file and the like). Empty: nothing is shown; the caller
    // still answers the failure.
    std::function<void(int kind, long double value)> RoadCondition;
};

TRoadDataSeams& RoadDataSeams();
void RoadDataShowError(const std::string& text);
void RoadDataCondition(int kind, long double value);
