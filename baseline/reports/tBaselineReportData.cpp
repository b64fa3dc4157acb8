// The data of one baseline's report.
#include "baseline/reports/tBaselineReportData.h"

#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline/plots/tCKQualityPlot.h"
#include "baseline/plots/tResidualPlot.h"
#include "baseline/plots/tTrackingSummaryPlot.h"
#include "baseline/readers/tBaselineTracking.h"
#include "baseline/readers/tResultReaders.h"
#include "baseline/reports/gpsvecqc.h"
#include "baseline/reports/tOccupationDetails.h"
#include "baseline/reports/tVectorQualityDetails.h"
#include "baseline/results/tProcessingQueries.h"
#include "baseline/styles/tNamedControls.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/schema/tTableRows.h"
#include "platform/gdi/CDC.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace baseline_report_data {

// Text resource that AcceptanceText returns when FlagSolution flags nothing.
constexpr unsigned kAccepted = 5156;

// The row of that id in a record set opened on it; false (row at its defaults) when not found.
template <class RS, class T>
bool Seek(long id, T& row)
{
    // The row is reset before the id is tested, so a failed lookup never leaves values of an
    // earlier use in it. The constructor relies on this: it chains lookups and reads the rows
    // without testing each result.
    row = T{};
    if (id == 0) return false;
    RS rs;
    rs.OpenByHandle(id);
    const bool found = rs.GetMatchingData() != 0;
    if (found) row = rs.RowData();
    rs.Close();
    return found;
}

// A new bitmap drawn by `draw`; null when the drawing fails.
template <class Draw>
CBitmap* Drawn(Draw draw)
{
    // The bitmap is owned here until the drawing succeeds, and a failed drawing destroys it. On
    // success ownership passes to the caller as a raw pointer, which ~tBaselineReportData deletes
    // in the end.
    auto bitmap = std::make_unique<CBitmap>();
    return draw(*bitmap) ? bitmap.release() : nullptr;
}

// An earth-centred position near the earth's surface (not null, not the earth's centre).
bool OnTheEarth(const tECEF& p)
{
    // 1e308 is the database's null number. It is finite, so isfinite alone would let it through
    // and it needs its own test.
    const double x = p.X(), y = p.Y(), z = p.Z();
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || x == 1e308 || y == 1e308 || z == 1e308)
        return false;
    // The limits are in metres and bracket the earth's radius of about 6.37e6. A zero position
    // gives r = 0 and fails, and so does a point far out in space.
    const double r = std::sqrt(x * x + y * y + z * z);
    return r > 6.0e6 && r < 7.0e6;
}

// Where the project holds the point of an occupation, earth-centred: its grid position when the
// coordinate system is calibrated, else its latitude, longitude and height; false when the
// occupation, its point or the point's position is missing.
bool ProjectPosition(std::int32_t pointObservationID, tECEF& position)
{
    // Goes from the occupation to its point and then to the point's coordinates. The output may
    // already be written when the last check answers false, so a caller may use it only after
    // true.
    tPointObsTbl occupation{};
    if (!Seek<tPointObsRS>(pointObservationID, occupation)) return false;
    tZorPointTbl point{};
    if (!Seek<tZorPointRS>(occupation.PointID, point)) return false;
    const auto known = [](double v) { return std::isfinite(v) && v != 1e308; };
    tTolvarWorldCoord coordinate(-1L);
    const tTolvarWorldTransformer* transformer = coordinate.Transformer();
    // The grid position is taken only with a calibrated system and all three grid values known. If
    // one of them is null the code falls through to latitude, longitude and height, so an
    // incomplete grid position does not by itself make the lookup fail.
    if (transformer && transformer->IsCalibrated() && known(point.Northing) && known(point.Easting) &&
        known(point.Elevation))
        coordinate.AsNEE(tNEE(point.Northing, point.Easting, point.Elevation), point.EllipsoidHeight);
    else if (known(point.Latitude) && known(point.Longitude) && known(point.EllipsoidHeight))
        coordinate.AsLocalLLH(tLLH(point.Latitude, point.Longitude, point.EllipsoidHeight), kNullDouble);
    else
        return false;
    // Setting a grid or geographic position does not guarantee an earth-centred one, so its
    // availability is asked before it is read.
    if (!coordinate.Available(wcsECEF)) return false;
    position = coordinate.AsECEF();
    return OnTheEarth(position);
}

}  // namespace baseline_report_data

// Shared by all report data objects. Null, the initial value, means that no check is made.
bool (*tBaselineReportData::residualDrawingCheck)(int) = nullptr;

tString tBaselineReportData::ResultFilePath(const char* recorded)
{
    const tString name(recorded);
    if (tOSFile::IsAbsolutePath(name)) return name;
    return tOSDirectory::Join(tOSDirectory::CurrentProjectSubDir(tString("Baseline Processing")), name);
}

// The order of the steps matters. The rows and the times come first, then the style, the vector
// and the occupations, then the window. The drawing methods come last because they read
// solutionKind, startTime, window and windowFromSegments from the members.
tBaselineReportData::tBaselineReportData(const FerrixSolution& solution)
{
    using baseline_report_data::Seek;
    // The buffer is one byte longer than the recorded field and starts zeroed, so the copied name
    // is terminated even when it fills the whole field.
    char recorded[sizeof solution.resultFile + 1] = {};
    std::memcpy(recorded, solution.resultFile, sizeof solution.resultFile);
    const tString path = ResultFilePath(recorded);

    solutionKind = solution.kind;
    // An empty row stands in when the solution has none, so that first can be read below without
    // further tests.
    const FerrixSolutionRow none{};
    const FerrixSolutionRow& first = solution.rowCount > 0 && solution.rows ? solution.rows[0] : none;
    runTime = VectorRunTime(first.zero);

    tVectorTbl vector{};
    tSolutionTbl solutionRow{};
    tPointObsPairTbl pair{};
    // Despite its name, the field zero holds the id of the vector row. The vector must be read
    // first, since it supplies the ids for the solution and the occupation pair.
    Seek<tVectorRS>(first.zero, vector);
    Seek<tSolutionRS>(vector.SolutionID, solutionRow);
    Seek<tPointObsPairRS>(vector.PointObsPairID, pair);

    frequency = solutionRow.SolutionFrequency;
    solutionType = solutionRow.SolutionType;
    ratio = solutionRow.Ratio;
    referenceVariance = solutionRow.ReferenceVariance;
    rms = solutionRow.RMS;

    // The result of the call is not tested, so the array starts at zero: whatever the call leaves
    // alone reads as ephemeris indicator 0 and no meteorological data.
    std::int32_t aux[2] = {0, 0};
    ferrix_GetAuxSolutionInfo(path.GetString(), first.ordinal, solutionKind, aux);
    // Only the value 1 becomes 100. Any other value, 2 for example, becomes 0.
    ephemerisIndicator = aux[0] == 1 ? 100 : 0;
    metData = aux[1] != 0;

    // A solution of one vector takes its times and precisions from the vector row. With several
    // vectors the times are those of the whole solution, and both precisions stay at 0.0 because
    // no single vector speaks for it.
    if (solution.rowCount <= 1) {
        horizontalPrecision = vector.HorizontalPrecision;
        verticalPrecision = vector.VerticalPrecision;
        startTime = vector.StartTime;
        stopTime = vector.StopTime;
    } else {
        startTime = solutionRow.StartTime;
        stopTime = solutionRow.StopTime;
    }

    tProcessingRunTbl run{};
    tProcessingControlsTbl controls{};
    // The controls are found through the run, so both rows are needed. Either branch makes a
    // style, which AcceptanceText, IsFlagged and IsRejected dereference without a test; the one
    // made without controls has an empty name and a zeroed block.
    if (Seek<tProcessingRunRS>(vector.ProcessingRunID, run) &&
        Seek<tProcessingControlsRS>(run.ProcessingControlsID, controls)) {
        auto_control_t block{};
        controls.Controls.Read(0, &block, sizeof block);
        style = new tNamedControls(tString(controls.Name), &block);
    } else {
        const auto_control_t block{};
        style = new tNamedControls(tString(), &block);
    }

    if (solution.rowCount <= 1) {
        // The from end where the project holds its point, as every other view shows it, the to end
        // that position plus the components. The engine's own position of the from end (its
        // solution's, or the vector row's beside its components) is the position it started from,
        // which may lie a metre away: it stands in only for a point the project has no position of.
        tECEF from(first.firstPosition[0], first.firstPosition[1], first.firstPosition[2]);
        if (!baseline_report_data::OnTheEarth(from)) {
            // These columns are taken as an earth-centred position only if they pass as one. Plain
            // differences such as (1200, 3400, 50) have a length of about 3606 and are refused.
            const tECEF stored(vector.DeltaNorth, vector.DeltaEast, vector.DeltaUp);
            if (baseline_report_data::OnTheEarth(stored)) from = stored;
        }
        tECEF held;
        fromAsHeld = baseline_report_data::ProjectPosition(pair.PtObsID1, held);
        if (fromAsHeld) from = held;
        vectorQuality = new tVectorQualityDetails(vector, from);
    }
    // Both objects are made even when an occupation is not found; their texts are then empty.
    fromOccupation = new tOccupationDetails(pair.PtObsID1, solution, 0, path);
    toOccupation = new tOccupationDetails(pair.PtObsID2, solution, 1, path);

    window = tTimeSpan(tGPSWeekTime::FromTotalSeconds(startTime), tGPSWeekTime::FromTotalSeconds(stopTime));
    // A window without length gives the plots no time axis, so for kind 0 the span of the first
    // segment, clipped to that of the second, takes its place. startTime keeps its recorded value
    // and later serves as the plots' reference time.
    if (window.Length() == 0.0 && solutionKind == 0) {
        tTimeSpan segments = SegmentEditSpan(first.firstOccupation);
        segments.ClipTo(SegmentEditSpan(first.secondOccupation));
        window = segments;
        windowFromSegments = true;
    }

    DrawTracking(first.firstOccupation, first.secondOccupation, path, first.ordinal);
    DrawResiduals(path, first.ordinal);
    DrawQuality(path, first.ordinal);
}

void tBaselineReportData::DrawTracking(std::int32_t fromSegment, std::int32_t toSegment, const tString& path, int number)
{
    using baseline_report_data::Drawn;
    const tBaselineTracking tracking(SegmentCDBID(fromSegment), SegmentCDBID(toSegment), window, path, number,
                                     solutionKind);
    tTrackingSummaryPlot summary(&tracking);
    if (windowFromSegments) summary.SetReferenceTime(tGPSWeekTime::FromTotalSeconds(startTime));
    // An image is drawn only if its source has spans under 1 or 2. Otherwise its pointer stays
    // null, which tells a reader of the data that there is no picture.
    const auto has = [&](int source) { return tracking.HasSpans(source, 1) || tracking.HasSpans(source, 2); };
    if (has(svsFromFlags)) fromTrackingImage = Drawn([&](CBitmap& b) { return summary.DrawFrom(b); });
    if (has(svsToFlags)) toTrackingImage = Drawn([&](CBitmap& b) { return summary.DrawTo(b); });
    if (has(svsCombined)) combinedTrackingImage = Drawn([&](CBitmap& b) { return summary.DrawCombined(b); });
}

void tBaselineReportData::DrawResiduals(const tString& path, int number)
{
    const tResidualStats stats(path, number, solutionKind);
    // Returning here leaves residualImages null, meaning no residuals were found. An empty list
    // means instead that there were residuals data but no plot could be drawn.
    if (stats.position < 1) return;
    residualImages = new std::vector<CBitmap*>;
    tResultPlotSettings settings;
    settings.span = stats.span;
    settings.epochInterval = stats.epochInterval;
    settings.valueMaximum = stats.maximumResidual;
    settings.valueMinimum = stats.minimumResidual;
    settings.valueStep = 0.0;
    settings.solutionType = stats.solutionType;
    settings.frequency = stats.frequency;
    for (int n = 0; n < stats.SVCount(); ++n) {
        // The loop counts positions in the list of satellites; the series and the check need the
        // satellite's own number.
        const int satellite = stats.NthSV(n);
        tResidualPlot plot(settings, stats.SeriesForSV(satellite));
        if (windowFromSegments) plot.SetReferenceTime(tGPSWeekTime::FromTotalSeconds(startTime));
        CBitmap* image = baseline_report_data::Drawn([&](CBitmap& b) {
            if (residualDrawingCheck && !residualDrawingCheck(satellite)) return false;
            return plot.Draw(b);
        });
        // Failed drawings are left out, so the list holds no null. With 8 satellites and one
        // failure it has 7 images, and an index in it need not match the satellite's position in
        // stats.
        if (image) residualImages->push_back(image);
    }
}

void tBaselineReportData::DrawQuality(const tString& path, int number)
{
    const tCKQualityReader reader(path, number, solutionKind);
    // Written as a negation so that a NaN also returns. The RDOP maximum decides for both plots:
    // without it the RMS image stays null too.
    if (!(reader.maximumRDOP > 0.0)) return;
    tResultPlotSettings settings;
    settings.span = reader.span;
    settings.epochInterval = reader.epochInterval;
    settings.valueMinimum = 0.0;
    settings.valueStep = 0.0;
    settings.solutionType = reader.solutionType;
    settings.frequency = reader.frequency;
    settings.valueMaximum = reader.maximumRMS;
    tRMSPlot rmsPlot(settings, reader);
    rmsImage = baseline_report_data::Drawn([&](CBitmap& b) { return rmsPlot.Render(b); });
    // The same settings serve both plots with a different maximum. The RMS plot is rendered before
    // this change, so its scale cannot be affected by it.
    settings.valueMaximum = reader.maximumRDOP;
    tRDOPPlot rdopPlot(settings, reader);
    rdopImage = baseline_report_data::Drawn([&](CBitmap& b) { return rdopPlot.Render(b); });
}

tBaselineReportData::~tBaselineReportData()
{
    delete style;
    delete fromOccupation;
    delete toOccupation;
    delete vectorQuality;
    delete fromTrackingImage;
    delete toTrackingImage;
    delete combinedTrackingImage;
    // Deleting a null pointer does nothing, but walking through a null list would fail, hence the
    // test. The images must go before the list that holds their pointers.
    if (residualImages)
        for (CBitmap* image : *residualImages) delete image;
    delete residualImages;
    delete rdopImage;
    delete rmsImage;
}

tSolutionTbl tBaselineReportData::SolutionRow() const
{
    // Rebuilds from the members the row that the filters judge. Only the columns set here carry
    // the solution's values, so a filter that needs another column needs it kept as a member and
    // set here as well.
    tSolutionTbl row{};
    row.SolutionType = solutionType;
    row.SolutionFrequency = frequency;
    row.RMS = rms;
    row.Ratio = ratio;
    row.ReferenceVariance = referenceVariance;
    row.StartTime = startTime;
    row.StopTime = stopTime;
    return row;
}

tString tBaselineReportData::AcceptanceText(int which) const
{
    const tNamedControls copy(*style);
    tString reason;
    // A true answer means flagged, with the reason filled in.
    if (FlagSolution(copy, SolutionRow(), reason, which)) return reason;
    return tString(LoadStr(baseline_report_data::kAccepted));
}

bool tBaselineReportData::IsFlagged(int which) const
{
    const tNamedControls copy(*style);
    tString reason;
    return FlagSolution(copy, SolutionRow(), reason, which);
}

bool tBaselineReportData::IsRejected(int which) const
{
    const tNamedControls copy(*style);
    // Rejection is a separate test from flagging, so a solution can be flagged and still not be
    // rejected.
    return !IsSolutionAcceptable(copy, SolutionRow(), which);
}
