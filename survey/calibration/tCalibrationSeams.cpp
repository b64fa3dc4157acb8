#include "survey/calibration/tCalibrationSeams.h"

tCalibrationSeams& tCalibrationSeams::Get()
{
    static tCalibrationSeams seams;
    return seams;
}
