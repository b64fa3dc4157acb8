#pragma once
// Applying a computed site calibration to the open project, inside the undo action the caller has
// opened: the working coordinate system becomes the project's (for a transverse Mercator system
// whose origin was moved, the whole database is converted to it), the coordinates the pairs were
// calibrated with are stored as calibration records (observation status 3), the project's points
// are recomputed with a recompute log, and the point list is stored again so that its typed local
// coordinates keep their orientated values.
#include "survey/calibration/tCalibrationPointList.h"

#include <cstdint>

class tTolvarGeoParameters;

// Nonzero when applied. 0 when no coordinate system could be made of the working parameters
// (nothing changed), when the project refused it, or when a calibration record could not be
// written (the caller unwinds its undo action); nothing further is done after the first failure.
// With nothingSelected no calibration record is written.
int ApplyCalibration(tTolvarGeoParameters& working, const tCalibrationPointEntries& pairs, std::int32_t updateOrigin,
                     std::int32_t nothingSelected);
