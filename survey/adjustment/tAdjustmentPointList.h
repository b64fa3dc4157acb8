#pragma once
// The point pairs of the coordinate adjustment tools and the report section of their parameters.
#include "engine/base/tValueTypes.h"

#include <vector>

class tPointListPair;
class tReporterBase;
class tTolvarSiteAdjustmentParameters;

// One pair: a source position (a project point or typed coordinates) and where it should be.
struct tAdjustmentPointListItem {
    long sourcePoint = 0;
    long targetPoint = 0;
    double sourceEasting = kNullDouble;
    double sourceNorthing = kNullDouble;
    double sourceElevation = kNullDouble;
    double targetEasting = kNullDouble;
    double targetNorthing = kNullDouble;
    double targetElevation = kNullDouble;
    double residual = 0;
    // The pair's mark in the plan; meaningful only inside the dialog that made it.
    tPointListPair* marker = nullptr;
};

// A list of pairs, copied whole; a dialog works on its own copy and writes the caller's on OK.
using tAdjustmentPointList = std::vector<tAdjustmentPointListItem>;

// Writes the parameters as one report section of the scope "$Point Adjustment": mode 1 the plane
// transformation ("CoordTransParameters"), mode 0 the height plane ("HeightAdjustParameters"); any
// other mode writes nothing. The origin point is named by its qualified name, "?" when there is none.
void WriteAdjustmentParameterSection(tReporterBase* reporter, int mode, long originPoint,
                                     const tTolvarSiteAdjustmentParameters* parameters);
