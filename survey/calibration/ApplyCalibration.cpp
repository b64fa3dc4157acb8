#include "survey/calibration/ApplyCalibration.h"

#include "framework/app/tProjectionModifier.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tRecordWriter.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/schema/tTableRows.h"
#include "platform/com/ComBase.h"
#include "survey/calibration/tCalibrationCalculator.h"
#include "survey/calibration/tCalibrationSettings.h"
#include "survey/recompute/tRecomputeDriver.h"

#include <memory>

namespace apply_calibration {

constexpr unsigned kSourceText = 50556;
constexpr int kSourceType = 56;
constexpr std::int32_t kTransverseMercator = 21;
constexpr std::int32_t kCalibrationStatus = 3;
constexpr std::int32_t kQuality = 4;
constexpr int kRecomputeLocation = 4;

long NewSource()
{
    return tSourceReference::NewSourceReference(tString(LoadStr(kSourceText)), static_cast<tSourceType>(kSourceType),
                                                1);
}

// The global row of the pair's GPS point; false when it could not be written.
bool WriteGlobalRow(const tCalibAdjustmentPointListItem& pair)
{
    tRecordWriter writer(1);
    tLLCoordinateTbl row;
    writer.Initialise(row);
    tZorPointTbl point;
    writer.Initialise(point);
    writer.ReadPoint(pair.gpsPointId, point);
    writer.Expand(pair.gpsPointId);
    row.PointID = pair.gpsPointId;
    if (pair.gpsIndicator[0]) {
        row.Latitude = pair.latitude;
        row.Longitude = pair.longitude;
    }
    if (pair.gpsIndicator[1]) row.EllipsoidHeight = pair.height;
    row.Elevation = kNullDouble;
    row.HorizontalQuality = row.ElevationQuality = row.EllipsoidHeightQuality = kQuality;
    row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID =
        static_cast<std::int32_t>(NewSource());
    row.CSIBReference = 0;
    row.ObservationStatus = kCalibrationStatus;
    row.CoordinateUsage = 1;
    return writer.Create(row, point) != 0;
}

// The local row of the pair's control point; false when it could not be written.
bool WriteLocalRow(const tCalibAdjustmentPointListItem& pair)
{
    tRecordWriter writer(1);
    tNECoordinateTbl row;
    writer.Initialise(row);
    tZorPointTbl point;
    writer.Initialise(point);
    writer.ReadPoint(pair.controlPointId, point);
    row.PointID = pair.controlPointId;
    if (pair.controlIndicator[0]) {
        row.Northing = pair.northing;
        row.Easting = pair.easting;
    }
    if (pair.controlIndicator[1]) row.Elevation = pair.elevation;
    row.EllipsoidHeight = kNullDouble;
    row.HorizontalQuality = row.ElevationQuality = row.EllipsoidHeightQuality = kQuality;
    row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID =
        static_cast<std::int32_t>(NewSource());
    row.CSIBReference = -1;
    row.ObservationStatus = kCalibrationStatus;
    row.CoordinateUsage = 1;
    return writer.Create(row, point) != 0;
}

bool WriteRecords(const tCalibrationPointEntries& pairs)
{
    for (const tCalibAdjustmentPointListItem& pair : pairs) {
        if (pair.gpsPointId != 0 && (pair.gpsIndicator[0] || pair.gpsIndicator[1]) && !WriteGlobalRow(pair))
            return false;
        if (pair.controlPointId != 0 && (pair.controlIndicator[0] || pair.controlIndicator[1]) &&
            !WriteLocalRow(pair))
            return false;
    }
    return true;
}

} // namespace apply_calibration

int ApplyCalibration(tTolvarGeoParameters& working, const tCalibrationPointEntries& pairs, std::int32_t updateOrigin,
                     std::int32_t nothingSelected)
{
    using namespace apply_calibration;
    KodrinClient* client = calibration_store::SurveyClient();
    const tTolvarWorldTransformer* current = client ? client->TheProjection() : nullptr;
    if (!current) return 0;

    tProjectionModifier::CheckAndTransferProjectLocation(working);
    COleVariant csib;
    if (!working.GetCSIB(csib, 0, 0)) return 0;
    const tTolvarWorldTransformer previous(*current);
    auto transformer = std::make_unique<tTolvarWorldTransformer>();
    if (!transformer->LoadCSIB(csib, tString())) return 0;
    CopyProjectAzimuthConventions(*transformer);

    try {
        if (working.ProjectionID() == kTransverseMercator && updateOrigin) {
            // The conversion leaves the transformer with its caller.
            tTolvarWorldTransformer* handed = transformer.get();
            if (!tProjectionModifier::ConvertDatabase(handed, 1, 1, 0)) return 0;
        } else {
            // Its change event resets the earlier calibration before the new records are written.
            client->SetProjection(transformer.get(), -1, false);
        }

        if (!nothingSelected && !WriteRecords(pairs)) return 0;
    } catch (const _com_error&) {
        return 0;
    }

    desktopfw::tSysLog log;
    if (log.Init(tReporterBase::PrependTemplateDir("Recompute.html"), "recompute", kRecomputeLocation, 0,
                 "calibration report header", "")) {
        Recompute::RecomputeProject(&log);
        log.DisplayErrorsIfAny();
        log.Close();
    } else {
        Recompute::RecomputeProject(nullptr);
    }

    SaveCalibrationPointList(pairs, &previous);
    return 1;
}
