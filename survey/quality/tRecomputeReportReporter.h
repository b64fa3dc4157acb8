#pragma once
// The recompute report as HTML: a generator whose every operation writes named sections of the
// "Recompute.html" template into the report that the system log holds, each with the named values
// (scope "$Recompute") that the section's field codes show. The writer is active while the log is
// open (the log is the report); marks of issued errors and warnings reach the log, and warnings are
// queued, also while inactive.
#include "engine/base/tString.h"
#include "survey/recompute/tRecomputeReportGenerator.h"

#include <memory>
#include <vector>

class tMacroCustomization;
class tReporterBase;
namespace desktopfw {
class tSysLog;
}

namespace Recompute {

// One group of coordinate parts that come from one source record.
struct tSourceGroupItem {
    tSourceGroupItem(int horizontal, int height, int elevation, const tString& description)
        : horizontal(horizontal), height(height), elevation(elevation), sourceDescription(description)
    {
    }
    int horizontal = 0;
    int height = 0;
    int elevation = 0;
    tString sourceDescription;
};

// The parts of one coordinate record grouped by source: built from the source ids of the
// horizontal part, the ellipsoidal height and the elevation (0: none).
class tSourceGroups {
public:
    tSourceGroups(long horizontal, long height, long elevation);
    virtual ~tSourceGroups() = default;
    virtual void RemoveAll() { items_.clear(); }
    int GetSize() const { return static_cast<int>(items_.size()); }
    const tSourceGroupItem& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }

    // The description of a source; replaceable for tests (null restores the source reference's).
    using tDescriber = tString (*)(long sourceId);
    static void SetDescriber(tDescriber describer);

private:
    std::vector<tSourceGroupItem> items_;
};

class tRecomputeReportReporter : public tRecomputeReportGenerator {
public:
    tRecomputeReportReporter(tRecomputeReport* report, tReportProgressDetails* progress, desktopfw::tSysLog* log);
    ~tRecomputeReportReporter() override;

    void StartReport() override {}
    void EndReport() override;
    void ReportPreHeaderInfo() override;
    void ReportHeaderInfo() override;
    void ReportIndexEntry(int section) override;
    void StartErrorsSection() override;
    void EndErrorsSection() override;
    void OpenWarnings() override {}
    void CloseWarnings() override {}
    void StartToleranceSection() override;
    void EndToleranceSection() override;
    void ReportStationToleranceError(const tReportPointRef& point, const tStationMisclosure& misclosure) override;
    void ReportTooManyToleranceErrors(long count) override;
    void ReportStartErrorMessageSection() override;
    void ReportEndErrorMessageSection() override {}
    void ReportStartWarningMessageSection() override;
    void ReportEndWarningMessageSection() override {}
    void ReportError(int code, const tReportMessage& message) override;
    void ReportErrorAsWarning(int code, const tReportMessage& message) override;
    void ReportWarning(int code, const tReportMessage& message) override;
    void ReportWarningsSection() override;
    void ReportClosureHeader() override;
    void ReportStationClosure(const tReportPointRef& point) override;
    void StartCalibrationSection() override;
    void EndCalibrationSection() override;
    void ReportCalibrationPoint(const tCalibrationResidual& residual) override;
    void StartFieldDerivedSection() override;
    void EndFieldDerivedSection() override;
    void ReportFieldDerivedPoint(const tCalibrationResidual& residual) override;
    void StartPointDerivation() override;
    void EndPointDerivation() override;
    void ReportPointResult(const tZorPointTbl& row) override;
    void ReportEndPointResult() override;
    void ReportStartPointComponents() override;
    void ReportEndPointComponents() override;
    void ReportPointComponent(const tPointComponent& component) override;
    void StartStartingPointSection() override;
    void ReportStartingPointDetails(const tZorPointTbl& row) override;
    void EndStartingPoints() override;
    void ReportTraverseHeader() override;
    void EndTraverseSection() override {}
    void StartTraverseLeg(const tZorPointTbl& row) override;
    void ReportTraverseLeg(const tTraverseLeg& leg) override;
    void EndTraverseBlock() override {}
    void StartTraverseLegs() override {}
    void EndTraverse() override;
    void StartSurveyDataSection() override;
    void EndSurveyDataSection() override {}
    void StartObservationsSection() override;
    void EndObservationsSection() override {}
    void StartCoordinatesSection() override;
    void EndCoordinatesSection() override {}
    void StartVectorsSection() override;
    void EndVectorsSection() override;
    void ReportPositionSolution(const tSurveyDataItem& item, const tPositionSolutionTbl& row) override;
    void ReportLLHCoordinate(const tSurveyDataItem& item, const tLLCoordinateTbl& row) override;
    void ReportNEECoordinate(const tSurveyDataItem& item, const tNECoordinateTbl& row) override;
    void ReportLaserObservation(const tSurveyDataItem& item, const tLaserObservationTbl& row) override;
    void ReportLevelObservation(const tSurveyDataItem& item, const tLevelRunTbl& row) override;
    void ReportAzimuthObservation(const tSurveyDataItem& item, const tAzimuthTbl& row) override;
    void ReportREDObservation(const tSurveyDataItem& item, const tReducedObservationTbl& row) override;
    void ReportConventionalObservation(const tSurveyDataItem& item, const tTerrestrialObservationTbl& row) override;
    void ReportVectorObservation(const tSurveyDataItem& item, const tVectorTbl& vector, const tSolutionTbl& solution,
                                 const tVectorQualityTbl* quality) override;
    void StartConventionalSection() override;
    void EndConventionalSection() override;
    void StartREDSection() override;
    void EndREDSection() override;
    void StartAzimuthSection() override;
    void EndAzimuthSection() override;
    void StartLevelSection() override;
    void EndLevelSection() override;
    void StartLaserSection() override;
    void EndLaserSection() override;
    void StartNEESection() override;
    void EndNEESection() override;
    void StartLLHSection() override;
    void EndLLHSection() override;
    void StartPSSection() override;
    void EndPSSection() override;
    void PointDataNotAvailable() override;

    // One row of a coordinate record per source group.
    virtual void ReportLLHSourceGroup(const tSurveyDataItem& item, const tLLCoordinateTbl& row, int horizontal,
                                      int height, int elevation, tString source);
    virtual void ReportNEESourceGroup(const tSurveyDataItem& item, const tNECoordinateTbl& row, int horizontal,
                                      int height, int elevation, tString source);

    // ---- shared pieces
    // The four flags of the coordinate system details; true when any is set.
    int HasAdditionalCSDetails(int* calibrationA = nullptr, int* calibrationB = nullptr, int* adjustment = nullptr,
                               int* localSite = nullptr) const;
    void FillErrorMessage(int code, const tReportMessage& message, tMacroCustomization& customisation);
    tString QualityIconName(int quality, bool useGeoid) const;
    static tString RecordIconName(tRecordHandle record);
    static tString OutputPointField(tMacroCustomization& customisation, const tString& field,
                                    const tReportPointRef& point);
    static tString TableAnchor(tTableType type, long recordId);
    static tString RecordAnchor(tRecordHandle record);
    static void LinkTarget(tRecordHandle record, long& recordId, long& viewId);
    static int IsNullHandle(tRecordHandle record);
    static int HasOverallQuality(tRecordHandle record);
    void CopyReportIcons();

    // The icon files of the report, in the order they are copied.
    static const std::vector<const char*>& IconFiles();

    int IsActive() const { return active; }
    int GeoidFlag() const { return geoid; }
    int QueuedErrorsAsWarnings() const { return static_cast<int>(errorAsWarningQueue.size()); }
    int QueuedWarnings() const { return static_cast<int>(warningQueue.size()); }

    // Replace the project facts the writer reads (for tests; null restores the project's).
    using tFlagSource = int (*)();
    static void SetGeoidSource(tFlagSource source);
    using tDetailsSource = void (*)(int flags[4]);
    static void SetDetailsSource(tDetailsSource source);

private:
    void Section(const char* name, int flag = 0);
    void Section(const char* name, std::unique_ptr<tMacroCustomization> customisation, int flag);
    std::unique_ptr<tMacroCustomization> NewCustomisation() const;

    int code5 = 0;
    desktopfw::tSysLog* log;
    tReporterBase* reporter;
    int active = 0;
    int contents = 0;
    int geoid = 0;
    int warningMessages = 0;
    std::vector<std::unique_ptr<tMacroCustomization>> errorAsWarningQueue;
    std::vector<std::unique_ptr<tMacroCustomization>> warningQueue;
};

}  // namespace Recompute
