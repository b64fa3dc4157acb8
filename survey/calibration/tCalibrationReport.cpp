// The GPS site calibration report: the dialog's sections of the datum, the projection origin, the
// site adjustment and the geoid, and the calculator's residual sections.
#include "framework/app/tReporterHTML.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/calibration/tCalibrationCalculator.h"
#include "survey/calibration/tCalibrationDlg.h"
#include "survey/calibration/tCalibrationSettings.h"

#include <memory>

namespace calibration_report {

constexpr const char* kScope = "$GPS Calibration";
constexpr const char* kTemplate = "GPS_Calib.html";
constexpr unsigned kTitleText = 503;
constexpr unsigned kUseTexts = 545;
// A residual counts as the largest one only above this.
constexpr double kHighlightLimit = 0.0001;

std::unique_ptr<tMacroCustomization> Customization()
{
    auto c = std::make_unique<tMacroCustomization>();
    c->Scope(kScope);
    return c;
}

void Text(tMacroCustomization& c, const char* name, const tString& value) { c.Value(name, sftString, value); }

const tTolvarWorldTransformer* ProjectTransformer()
{
    KodrinClient* client = calibration_store::SurveyClient();
    return client ? client->TheProjection() : nullptr;
}

} // namespace calibration_report

void tCalibrationCalculator::ReportResidualSummary(tReporterBase& reporter) const
{
    using namespace calibration_report;
    auto c = Customization();
    tTableQuery query;
    const long table = query.PointTableID();
    const struct {
        std::int32_t index;
        double tListItem::*residual;
        const char *maximum, *name, *summary, *rms;
        double rmsValue;
    } kinds[] = {
        {maxIndex_[0], &tListItem::horizontalResidual, "Horz_Max_Error", "HorzName", "HorzSummary", "Horz_RMS_Error",
         rms_[0]},
        {maxIndex_[1], &tListItem::verticalResidual, "Vert_Max_Error", "VertName", "VertSummary", "Vert_RMS_Error",
         rms_[1]},
        {maxIndex_[2], &tListItem::residual3D, "3D_Max_Error", "3dName", "3dSummary", "3D_RMS_Error", rms_[2]},
    };
    for (const auto& kind : kinds) {
        if (kind.index >= 0 && static_cast<size_t>(kind.index) < items_.size()) {
            const tListItem& item = items_[static_cast<size_t>(kind.index)];
            tString name, summary;
            if (item.gpsPointId != 0) {
                name = query.RecordName(static_cast<int>(table), item.gpsPointId, 1);
                tPacketUtility utility;
                summary = utility.Summary(tRecordHandle(table, item.gpsPointId), nullptr);
            }
            Text(*c, kind.maximum, tConvert::Length(item.*kind.residual));
            Text(*c, kind.name, name);
            Text(*c, kind.summary, summary);
        } else {
            Text(*c, kind.maximum, "?");
            Text(*c, kind.name, "?");
            Text(*c, kind.summary, "?");
        }
        Text(*c, kind.rms, tConvert::Real(kind.rmsValue));
    }
    reporter.OutputSection("ResidualsSummary", c.get(), nullptr, 0);
}

void tCalibrationCalculator::ReportResiduals(tReporterBase& reporter) const
{
    using namespace calibration_report;
    const double northOffset = parameters_ ? parameters_->ProjectionFalseNorthing() - zone_[0] : 0.0;
    const double eastOffset = parameters_ ? parameters_->ProjectionFalseEasting() - zone_[1] : 0.0;
    KodrinClient* client = calibration_store::SurveyClient();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    tTableQuery own;
    if (!query) query = &own;
    const long table = query->PointTableID();

    reporter.OutputSection("ResidualsHeader", nullptr, nullptr, 0);
    for (size_t i = 0; i < items_.size(); ++i) {
        const tListItem& item = items_[i];
        const auto holds = [&](int kind, double residual) {
            return maxIndex_[kind] == static_cast<std::int32_t>(i) && !IsNullDouble(residual) &&
                   residual > kHighlightLimit;
        };
        const bool highlighted = holds(0, item.horizontalResidual) || holds(1, item.verticalResidual) ||
                                 holds(2, item.residual3D);
        const char* form = highlighted ? "Highlight" : "Normal";

        const tSurveyPacket* gps = item.gpsPointId ? query->RecordData(tRecordHandle(table, item.gpsPointId)) : nullptr;
        auto start = Customization();
        Text(*start, "Start WGS Latitude", tConvert::Latitude(item.wgs.Latitude()));
        Text(*start, "Start WGS Longitude", tConvert::Longitude(item.wgs.Longitude()));
        Text(*start, "Start Height", tConvert::Height(item.wgs.Height()));
        start->Value("Table", sftLong, table);
        start->Value("Handle", sftLong, static_cast<long>(item.gpsPointId));
        reporter.OutputSection(tString("Residuals") + form + "Start", start.get(), gps, 1);
        start.reset();

        gps = item.gpsPointId ? query->RecordData(tRecordHandle(table, item.gpsPointId)) : nullptr;
        auto calc = Customization();
        Text(*calc, "CalcNorthing", tConvert::Northing(item.gpsGrid.North() + northOffset));
        Text(*calc, "CalcEasting", tConvert::Easting(item.gpsGrid.East() + eastOffset));
        Text(*calc, "CalcElevation", tConvert::Height(item.gpsGrid.Elevation()));
        Text(*calc, "Horz_Error", tConvert::Length(item.horizontalResidual));
        Text(*calc, "Vert_Error", tConvert::Length(item.verticalResidual));
        Text(*calc, "3D_Error", tConvert::Length(item.residual3D));
        reporter.OutputSection(tString("Residuals") + form + "Calc", calc.get(), gps, 1);
        calc.reset();

        const tSurveyPacket* control =
            item.controlPointId ? query->RecordData(tRecordHandle(table, item.controlPointId)) : nullptr;
        auto local = Customization();
        const char* use = Token(LoadStr(kUseTexts), item.use);
        Text(*local, "Calib_Type", use ? tString(use) : tString());
        Text(*local, "ControlNorthing", tConvert::Northing(item.control.North() + northOffset));
        Text(*local, "ControlEasting", tConvert::Easting(item.control.East() + eastOffset));
        Text(*local, "ControlElevation", tConvert::Height(item.control.Elevation()));
        local->Value("Table", sftLong, table);
        local->Value("Handle", sftLong, static_cast<long>(item.controlPointId));
        reporter.OutputSection(tString("Residuals") + form + "Control", local.get(), control, 1);
    }
    reporter.OutputSection("ResidualsFooter", nullptr, nullptr, 0);
}

void tCalibrationDlg::BuildReport(const tCalibrationCalculator& calculator, std::int32_t datumConverged,
                                  std::int32_t horizontalConverged, std::int32_t verticalConverged)
{
    using namespace calibration_report;
    m_report = std::make_unique<tReporterHTML>();
    if (!m_report->InitReport(tReporterBase::PrependTemplateDir(kTemplate), LoadStr(kTitleText), 0, 0, 0,
                              "report header", 0, nullptr, tString())) {
        m_report.reset();
        return;
    }
    tReporterHTML& report = *m_report;
    report.OutputSection("calibration report header", nullptr, nullptr, 0);
    std::int32_t datum = 0, site = 0, geoid = 0, projection = 0;
    const tTolvarGeoParameters* parameters = calculator.ChangedParameters(datum, site, geoid, projection);
    if (parameters && datum)
        ReportDatum(report, parameters->DatumMethodID(), calculator.AppliedTransformation(), datumConverged);
    else
        report.OutputSection("NoDatum", nullptr, nullptr, 0);
    if (parameters && projection)
        ReportUpdatedProjection(report, *parameters);
    else
        report.OutputSection("NoUpdatedProjection", nullptr, nullptr, 0);
    ReportAdjustments(report, calculator.AppliedSiteAdjustment(), horizontalConverged, verticalConverged);
    calculator.ReportResidualSummary(report);
    calculator.ReportResiduals(report);
    report.End();
}

void tCalibrationDlg::ReportDatum(tReporterHTML& report, std::int32_t method,
                                  const tSiteTransformationParameters& solution, std::int32_t converged)
{
    using namespace calibration_report;
    auto c = Customization();
    const bool seven = method == tTolvarGeoParameters::dmSevenParameter;
    if (seven) {
        Text(*c, "RotationX", tConvert::PreciseAngle(solution.RotationX()));
        Text(*c, "RotationY", tConvert::PreciseAngle(solution.RotationY()));
        Text(*c, "RotationZ", tConvert::PreciseAngle(solution.RotationZ()));
    }
    Text(*c, "TransX", tConvert::Length(solution.TranslationX()));
    Text(*c, "TransY", tConvert::Length(solution.TranslationY()));
    Text(*c, "TransZ", tConvert::Length(solution.TranslationZ()));
    if (seven) {
        const double scale = solution.ScaleFactor();
        Text(*c, "ScaleFactor", tConvert::Real(IsNullDouble(scale) ? scale : (scale - 1) * 1e6));
    }
    const char* section = seven ? (converged ? "DatumSevenConvg" : "DatumSevenNoConvg")
                                : (converged ? "DatumThreeConvg" : "DatumThreeNoConvg");
    report.OutputSection(section, c.get(), nullptr, 0);
}

void tCalibrationDlg::ReportUpdatedProjection(tReporterHTML& report, const tTolvarGeoParameters& parameters)
{
    using namespace calibration_report;
    const tTolvarWorldTransformer* project = ProjectTransformer();
    const double first = project ? project->ZoneOrientation().FirstReal() : 0.0;
    const double second = project ? project->ZoneOrientation().SecondReal() : 0.0;
    auto c = Customization();
    Text(*c, "Northing", tConvert::Northing(parameters.ProjectionFalseNorthing() - first));
    Text(*c, "Easting", tConvert::Easting(parameters.ProjectionFalseEasting() - second));
    Text(*c, "Latitude", tConvert::Latitude(parameters.ProjectionCentralLatitude()));
    Text(*c, "Longitude", tConvert::Longitude(parameters.ProjectionCentralLongitude()));
    report.OutputSection("UpdatedProjection", c.get(), nullptr, 1);
}

void tCalibrationDlg::ReportAdjustments(tReporterHTML& report, const tTolvarSiteAdjustmentParameters& adjustment,
                                        std::int32_t horizontalConverged, std::int32_t verticalConverged)
{
    using namespace calibration_report;
    const tTolvarWorldTransformer* project = ProjectTransformer();
    const auto orientate = [&](double east, double north) {
        if (project) project->OrientateDeltas(east, north);
        return std::pair<double, double>(east, north);
    };
    if (!adjustment.IsNullPlaneAdjustment()) {
        auto c = Customization();
        Text(*c, "Northing", tConvert::Northing(adjustment.PlaneOriginNorthing()));
        Text(*c, "Easting", tConvert::Easting(adjustment.PlaneOriginEasting()));
        Text(*c, "Rotation", tConvert::Angle(adjustment.PlaneRotationAboutOrigin()));
        const auto [east, north] = orientate(adjustment.PlaneTranslationEast(), adjustment.PlaneTranslationNorth());
        Text(*c, "TransE", tConvert::CoordinateDelta(east));
        Text(*c, "TransN", tConvert::CoordinateDelta(north));
        Text(*c, "ScaleFactor", tConvert::PreciseReal(adjustment.PlaneScaleFactor()));
        report.OutputSection(horizontalConverged ? "HorzAdjConvg" : "HorzAdjNoConvg", c.get(), nullptr, 1);
    } else {
        report.OutputSection("NoHorzAdj", nullptr, nullptr, 0);
    }
    if (!adjustment.IsNullHeightAdjustment()) {
        auto c = Customization();
        Text(*c, "Northing", tConvert::Northing(adjustment.HeightOriginNorthing()));
        Text(*c, "Easting", tConvert::Easting(adjustment.HeightOriginEasting()));
        Text(*c, "VertSeparation", tConvert::ElevationDelta(adjustment.HeightHeightAboveOrigin()));
        const auto [east, north] = orientate(adjustment.HeightUnitSlopeEast(), adjustment.HeightUnitSlopeNorth());
        Text(*c, "SlopeE", tConvert::PPM(east, 0));
        Text(*c, "SlopeN", tConvert::PPM(north, 0));
        report.OutputSection(verticalConverged ? "VertAdjConvg" : "VertAdjNoConvg", c.get(), nullptr, 1);
    } else {
        report.OutputSection("NoVertAdj", nullptr, nullptr, 0);
    }
    tString geoid;
    if (GetWorkingGeoidName(geoid)) {
        auto c = Customization();
        Text(*c, "Geoid_Model", geoid);
        report.OutputSection("GeoidModel", c.get(), nullptr, 0);
    } else {
        report.OutputSection("NoGeoidModel", nullptr, nullptr, 0);
    }
}
