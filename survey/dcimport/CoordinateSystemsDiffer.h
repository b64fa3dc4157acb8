#pragma once
// Whether the coordinate system and site adjustment a data collector file carries differ from the
// open project's, with tolerances that absorb what a field job keeps of the values.
#include "engine/base/tString.h"

class tImportReporter;
class tTolvarGeoParameters;
class tTolvarSiteAdjustmentParameters;

// 1 when they differ; 0 when they are the same or the file does not describe a whole system (then
// warning 939 when the producer is a known field software version, a reporter is given and the
// file's system is not valid). A null value on either side is a difference; geoid grid files are
// compared by file name only, without regard to case; a ground system that an older field software
// version folded into the projection is the project's.
int CoordinateSystemsDiffer(const tTolvarGeoParameters* fileParameters,
                            const tTolvarSiteAdjustmentParameters* fileAdjustment, tImportReporter* reporter,
                            tString jobName, int producerKnown, tString producer);

// 1 when neither rotation is null and their difference, wrapped into [-pi, pi), is smaller than the
// tolerance in magnitude.
int RotationsEqual(double first, double second, double tolerance);
