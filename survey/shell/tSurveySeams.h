#pragma once
// What the survey subsystem object calls in work that later parts of the survey library provide:
// the import and export filters it contributes, the recompute engine, the raw GPS data import's
// antenna set-up subscriber, the data collector export's project definition and field software
// version, and the calibration tools' clean-ups.
//
// Each entry is empty until the part that owns it sets it when the library loads; an empty entry
// does nothing (a filter row appends no filter, the version parser answers 0, the options page is
// not added). Tests script the entries. Reset empties them all.
#include "engine/base/tString.h"

#include <functional>
#include <memory>

class CPropertyPage;
class tFileFilter;
class tProjectPropertiesSheet;

class tSurveySeams {
public:
    using FilterFactory = std::function<std::unique_ptr<tFileFilter>()>;

    // The rows of the export filter table, 1 to 20 (index 0 unused). Rows 13 to 19 are offered for
    // device kind 1 only.
    static constexpr int kExportRows = 20;
    // The rows of the import filter table, 1 to 17 (index 0 unused). Rows 3 to 17 are offered for
    // device kind 1 only.
    static constexpr int kImportRows = 17;
    FilterFactory exportRow[kExportRows + 1];
    FilterFactory importRow[kImportRows + 1];

    // The recompute engine: the trigger that answers a coordinate system change with an automatic
    // recompute, the pending recompute run at idle time, and its options page of the project
    // properties (made for the sheet, which owns it).
    std::function<void()> subscribeRecomputeTrigger;
    std::function<void()> unsubscribeRecomputeTrigger;
    std::function<void()> runPendingRecompute;
    std::function<CPropertyPage*(tProjectPropertiesSheet* sheet)> recomputeOptionsPage;

    // The raw GPS data import: the antenna set-up change subscriber (made once; deleted and
    // forgotten).
    std::function<void()> startAntennaSetupSubscriber;
    std::function<void()> stopAntennaSetupSubscriber;

    // The data collector export: rewrites the project definition file of the data collector; and
    // the version number of a field software version text (0 when it is not recognised).
    std::function<void()> writeProjInfoOnly;
    std::function<int(const tString& version)> parseFieldSoftwareVersion;

    // The calibration tools: deletes the LLCoordinate and NECoordinate rows of status 3 (with a
    // calibration name it also empties the stored calibration point list); and forgets the point
    // lists the coordinate transformation and height adjustment tools keep between uses.
    std::function<void(tString* calibrationName)> deleteCalibrationCoordinates;
    std::function<void()> clearCoordTransformPointList;
    std::function<void()> clearHeightAdjustPointList;

    static tSurveySeams& Current();
    static void Reset();
};
