#pragma once
// What the survey subsystem object calls in work that later parts of the survey library provide:
// the import and export filters it contributes, the recompute engine, the raw GPS data import's
// antenna set-up subscriber, the data collector export's project definition and field software
// version, the calibration tools' clean-ups; and for the survey commands the recompute and point
// derivation reports, the loop closure report, the reversal of a GPS vector or a level run, the
// names of imported files' reports, the calibration point list and the calibration tools.
//
// Each entry is empty until the part that owns it sets it when the library loads; an empty entry
// does nothing (a filter row appends no filter, the version parser answers 0, the options page is
// not added; a survey command whose entry is empty is greyed and does nothing). Tests script the
// entries. Reset empties them all.
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"

#include <functional>
#include <memory>
#include <vector>

class CPropertyPage;
class CWnd;
namespace desktopfw {
class tSysLog;
}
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

    // The recompute engine, for the survey commands: recompute the project now writing the
    // recompute report into the log; the point derivation report of the current selection set;
    // a recompute at the next idle time (true: command 120 to the main frame after it).
    std::function<int(desktopfw::tSysLog* log)> runRecompute;
    std::function<void(desktopfw::tSysLog* log)> reportPointDerivation;
    std::function<void(bool refresh)> requestRecompute;

    // The survey quality reports: the GPS loop closure report into the log (false when cancelled
    // or not written), and its settings dialog (true on OK).
    std::function<bool(desktopfw::tSysLog* log)> runLoopClosureReport;
    std::function<bool()> editLoopClosureSettings;

    // The raw GPS data import and the other imports: reverse the GPS vector pair or the level run
    // of the handle; and the display name of an imported file's report ("Job1(rpt)(dc).html"
    // gives "Job1.dc"; empty for a name not of that form).
    std::function<void(tRecordHandle handle)> reverseGPSVector;
    std::function<void(tRecordHandle handle)> reverseLevelRun;
    std::function<tString(const tString& reportFileName)> reportDisplayName;

    // The calibration tools: the project's calibration point list, and the three tools shown
    // beside the views (the survey library passes no parent window).
    struct tCalibrationPoint {
        long globalPointID = 0;
        long gridPointID = 0;
        long third = 0;
    };
    std::function<void(std::vector<tCalibrationPoint>& points)> loadCalibrationPointList;
    std::function<void(CWnd* parent)> runSiteCalibration;
    std::function<void(CWnd* parent)> runCoordinateTransformation;
    std::function<void(CWnd* parent)> runHeightAdjustment;

    // The view filter dialog: made on the heap and shown beside the views (it owns itself).
    std::function<void()> viewFilterDialog;

    // The raw GPS data import's vector converter (made with 0 and loaded with the vector's id):
    // the vector at the ground marks (atGround) or between the two antennas (each mark raised by
    // its measured antenna height) as azimuth, distance and height difference from the first end
    // to the second, rotated into north, east and up at the first end, and as X, Y and Z
    // differences; metres and radians. A value it cannot give stays null (1e308), and so does
    // every value while the entry is empty.
    struct tVectorResults {
        double polar[3] = {1e308, 1e308, 1e308};
        double neu[3] = {1e308, 1e308, 1e308};
        double xyz[3] = {1e308, 1e308, 1e308};
    };
    std::function<void(long vectorID, bool atGround, tVectorResults& results)> convertVector;

    // The recompute engine's report of the last recompute: the backsight azimuth that the station
    // set-up (setupID) got from its backsight point, with how it was derived (code 0 to 3) and
    // its quality (tQuality). An empty entry, or one that answers false, stands for a report
    // that holds nothing for the set-up: code 0, a null azimuth and quality 4.
    std::function<bool(long backsightPoint, long setupID, int& code, double& azimuth, int& quality)> setupAzimuth;

    // The other imports' terrestrial observation reducer, made on a Terrestrial Observation row:
    // its observed horizontal angle, zenith angle and slope distance and its reduced direction,
    // horizontal distance and vertical distance, as observed (between instrument and target) or
    // at the ground marks; radians and metres. A value it cannot give stays null (1e308), and so
    // does every value while the entry is empty.
    struct tTerrObsValues {
        double observed[3] = {1e308, 1e308, 1e308};
        double reduced[3] = {1e308, 1e308, 1e308};
    };
    std::function<void(long observationID, bool atGround, tTerrObsValues& values)> reduceTerrObs;

    static tSurveySeams& Current();
    static void Reset();
};
