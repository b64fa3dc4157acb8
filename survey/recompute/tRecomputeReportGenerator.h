#pragma once
// The visitor of the recompute report model and its walk. The walk (the non-virtual operations)
// visits the model section by section through a node iterator and calls one virtual operation per
// section boundary, point and record, with small records built for the call; every virtual
// operation does nothing by default, so a consumer overrides only what it needs.
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableRows.h"
#include "survey/recompute/tRecomputeReport.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class tValuePageArrayBase;
template <class T>
class tValuePageArray;
class tZorPointRS;

namespace Recompute {

// While one lives, the report walk reads the point rows from the record set given, an open set of
// the whole Point table (the recompute's write-back set, which holds each row as it wrote it),
// instead of the engine's table query, which would open a record set of the table again after the
// write-back changed it.
class tReportPointRows {
public:
    explicit tReportPointRows(tZorPointRS& rows);
    ~tReportPointRows();
    tReportPointRows(const tReportPointRows&) = delete;
    tReportPointRows& operator=(const tReportPointRows&) = delete;

private:
    tZorPointRS* previous_;
};

struct tReportPointRef {
    long pointId = 0;
    tString pointName;
    int linked = 0;
};

// How far a point out of tolerance lies from the contributions that fail the test: the largest
// horizontal distance and the largest elevation and height differences (null where no failing
// contribution gives that component).
struct tStationMisclosure {
    double horizontal = kNullDouble;
    double vertical = kNullDouble;
    double height = kNullDouble;
};

struct tReportMessage {
    tReportPointRef point;
    tString recordText;
};

struct tCalibrationResidual {
    tReportPointRef point;
    tString idText;
    double dNorth = kNullDouble;
    double dEast = kNullDouble;
    double dElevation = kNullDouble;
    double dHeight = kNullDouble;
};

struct tPointComponent {
    tRecordHandle record;
    tString idText;
    int usedHorizontal = 0;
    int usedElevation = 0;
    int usedHeight = 0;
    int isHorizontalSource = 0;
    int isElevationSource = 0;
    int isEllipsoidSource = 0;
    long observationFlag = 0;
    int noHorizontalSource = 0;
    int noElevationSource = 0;
    int noEllipsoidSource = 0;
    int isBacksight = 0;
    double dNorth = kNullDouble;
    double dEast = kNullDouble;
    double dElevation = kNullDouble;
    double dHeight = kNullDouble;
    tQuality recordQuality = qCheck;
    tQuality horizontalQuality = qCheck;
    tQuality verticalQuality = qCheck;
    tQuality heightQuality = qCheck;
    long observationStatus = 0;
    int horizontalExceeded = 0;
    int verticalExceeded = 0;
    int heightExceeded = 0;
    long tag = 0;
    int elevationDerived = 0;
    int heightDerived = 0;
};

struct tTraverseLeg {
    tReportPointRef point;
    tRecordHandle sourceRecord;
    tString sourceIdText;
};

struct tSurveyDataItem {
    tRecordHandle record;
    tString idText;
    tString summaryText;
    tString sourceDescription;
    tReportPointRef fromPoint;
    tReportPointRef toPoint;
    tReportPointRef backsightPoint;
};

// The table type that stands for any table in Includes.
constexpr int kAnyTableType = 41;

class tNodeIterator {
public:
    virtual ~tNodeIterator();
    virtual int IsDone() = 0;
    virtual void Next(int unused) = 0;
    virtual tReportItem* Current() = 0;
    virtual void First() = 0;
    virtual int IncludesPoint(long point) = 0;
    // Whether the item earns a place in a detailed section for records of the table type (41:
    // any): for any type, or when one of its contributions has a record of the type.
    virtual int Includes(tReportItem& item, int tableType, int skipTolerance);
    // Set while nothing in the report model changes (the survey data passes): an iterator may
    // keep what it found out about each item for the passes after. Cleared, it keeps nothing.
    virtual void KeepAnswers(bool) {}
    // While answers are kept: where the walk keeps whether the item under it is within its
    // tolerances (-1: not found out yet); null for any other item, or when nothing is kept.
    virtual signed char* KeptTolerance(const tReportItem&) { return nullptr; }
};

// Every item of the report in point order; only points with something to say are included.
class tDefaultNodeIterator : public tNodeIterator {
public:
    explicit tDefaultNodeIterator(tRecomputeReport& report);
    int IsDone() override;
    void Next(int unused) override;
    tReportItem* Current() override;
    void First() override;
    int IncludesPoint(long point) override;
    int Includes(tReportItem& item, int tableType, int skipTolerance) override;
    void KeepAnswers(bool keep) override;
    signed char* KeptTolerance(const tReportItem& item) override;

private:
    // Whether the item has something to say whatever the table type (tolerances aside).
    bool HasProblem(const tReportItem& item) const;

    tRecomputeReport& report_;
    // The items in point order: the report's own order when it is in step with the map, else
    // one made from the map by First.
    const std::vector<tReportItem*>* order_ = nullptr;
    std::vector<tReportItem*> ownOrder_;
    // While answers are kept: the items' places in the walk from First, and for each place
    // whether its item has a problem and whether it is within its tolerances (-1: not found out
    // yet), beside each other so that a pass reads them without reading the items.
    struct tKept {
        signed char problem = -1;
        signed char tolerance = -1;
    };
    tKept* KeptHere(const tReportItem& item);
    bool keep_ = false;
    std::size_t place_ = 0;
    std::vector<tKept> kept_;
};

// The point handles of a selection in its order; every one is included.
class tSelectionSetNodeIterator : public tNodeIterator {
public:
    // Takes the extra items (selected points the report does not hold) and the empty item.
    tSelectionSetNodeIterator(const tValuePageArray<tRecordHandle>& selection, tRecomputeReport& report,
                              std::unique_ptr<tReportItemMap> extraItems, std::unique_ptr<tReportItem> emptyItem);
    ~tSelectionSetNodeIterator() override;
    int IsDone() override;
    void Next(int unused) override;
    tReportItem* Current() override;
    void First() override;
    int IncludesPoint(long point) override;

private:
    std::unique_ptr<tReportItemMap> extraItems_;
    const tValuePageArray<tRecordHandle>& selection_;
    std::uint32_t current_ = 0;
    std::uint32_t start_ = 0;
    tRecomputeReport& report_;
    std::unique_ptr<tReportItem> emptyItem_;
};

class tRecomputeReportGenerator {
public:
    tRecomputeReportGenerator(tRecomputeReport* report, tReportProgressDetails* progress);
    virtual ~tRecomputeReportGenerator();
    tRecomputeReportGenerator(const tRecomputeReportGenerator&) = delete;
    tRecomputeReportGenerator& operator=(const tRecomputeReportGenerator&) = delete;

    virtual void StartReport() {}
    virtual void EndReport() {}
    virtual void ReportPreHeaderInfo() {}
    virtual void ReportHeaderInfo() {}
    virtual void ReportIndexEntry(int) {}
    virtual void StartErrorsSection() {}
    virtual void EndErrorsSection() {}
    virtual void OpenWarnings() {}
    virtual void CloseWarnings() {}
    virtual void StartToleranceSection() {}
    virtual void EndToleranceSection() {}
    virtual void ReportStationToleranceError(const tReportPointRef&, const tStationMisclosure&) {}
    virtual void ReportTooManyToleranceErrors(long) {}
    virtual void ReportPointOutOfTolerance(long) {}
    virtual void ReportStartErrorMessageSection() {}
    virtual void ReportEndErrorMessageSection() {}
    virtual void ReportStartWarningMessageSection() {}
    virtual void ReportEndWarningMessageSection() {}
    virtual void ReportError(int, const tReportMessage&) {}
    virtual void ReportErrorAsWarning(int, const tReportMessage&) {}
    virtual void ReportWarning(int, const tReportMessage&) {}
    virtual void ReportWarningsSection() {}
    virtual void ReportClosureHeader() {}
    virtual void ReportStationClosure(const tReportPointRef&) {}
    virtual void StartCalibrationSection() {}
    virtual void EndCalibrationSection() {}
    virtual void ReportCalibrationPoint(const tCalibrationResidual&) {}
    virtual void StartFieldDerivedSection() {}
    virtual void EndFieldDerivedSection() {}
    virtual void ReportFieldDerivedPoint(const tCalibrationResidual&) {}
    virtual void StartPointDerivation() {}
    virtual void EndPointDerivation() {}
    virtual void ReportPointResult(const tZorPointTbl&) {}
    virtual void ReportEndPointResult() {}
    virtual void ReportStartPointComponents() {}
    virtual void ReportEndPointComponents() {}
    virtual void ReportPointComponent(const tPointComponent&) {}
    virtual void StartStartingPointSection() {}
    virtual void ReportStartingPointDetails(const tZorPointTbl&) {}
    virtual void EndStartingPoints() {}
    virtual void ReportTraverseHeader() {}
    virtual void EndTraverseSection() {}
    virtual void StartTraverseLeg(const tZorPointTbl&) {}
    virtual void ReportTraverseLeg(const tTraverseLeg&) {}
    virtual void EndTraverseBlock() {}
    virtual void StartTraverseLegs() {}
    virtual void EndTraverse() {}
    virtual void StartSurveyDataSection() {}
    virtual void EndSurveyDataSection() {}
    virtual void StartObservationsSection() {}
    virtual void EndObservationsSection() {}
    virtual void StartCoordinatesSection() {}
    virtual void EndCoordinatesSection() {}
    virtual void StartVectorsSection() {}
    virtual void EndVectorsSection() {}
    virtual void ReportPositionSolution(const tSurveyDataItem&, const tPositionSolutionTbl&) {}
    virtual void ReportLLHCoordinate(const tSurveyDataItem&, const tLLCoordinateTbl&) {}
    virtual void ReportNEECoordinate(const tSurveyDataItem&, const tNECoordinateTbl&) {}
    virtual void ReportLaserObservation(const tSurveyDataItem&, const tLaserObservationTbl&) {}
    virtual void ReportLevelObservation(const tSurveyDataItem&, const tLevelRunTbl&) {}
    virtual void ReportAzimuthObservation(const tSurveyDataItem&, const tAzimuthTbl&) {}
    virtual void ReportREDObservation(const tSurveyDataItem&, const tReducedObservationTbl&) {}
    virtual void ReportConventionalObservation(const tSurveyDataItem&, const tTerrestrialObservationTbl&) {}
    virtual void ReportVectorObservation(const tSurveyDataItem&, const tVectorTbl&, const tSolutionTbl&,
                                         const tVectorQualityTbl*)
    {
    }
    virtual void StartConventionalSection() {}
    virtual void EndConventionalSection() {}
    virtual void StartREDSection() {}
    virtual void EndREDSection() {}
    virtual void StartAzimuthSection() {}
    virtual void EndAzimuthSection() {}
    virtual void StartLevelSection() {}
    virtual void EndLevelSection() {}
    virtual void StartLaserSection() {}
    virtual void EndLaserSection() {}
    virtual void StartNEESection() {}
    virtual void EndNEESection() {}
    virtual void StartLLHSection() {}
    virtual void EndLLHSection() {}
    virtual void StartPSSection() {}
    virtual void EndPSSection() {}
    virtual void PointDataNotAvailable() {}

    // ---- operations of the class itself
    long ItemCount();
    void StepProgress();
    long Code15Count() const;
    tNodeIterator* NewDefaultIterator();

    // ---- the walk
    void ReportAll();
    void ReportToleranceFailures();
    void ReportMessagePass();
    void ReportSelectionDerivations(tNodeIterator& iterator);
    void ReportSelection(const tValuePageArray<tRecordHandle>& selection);

    // Shared steps, public for the consumers and the tests.
    int IsShownAsWarning(int code) const;
    // The 50-point rule of the detailed sections.
    int Admit(tReportItem& item, long& remainingControl, long& admitted);
    tStationMisclosure Misclosure(const tReportItem& item) const;
    int DistanceOutOfTolerance(const tReportItem& item, const tContribution& contribution, int& code);

protected:
    // Section-started flags, in the order of the survey data sections.
    enum tSection : int {
        sSurveyData, sObservations, sCoordinates, sVectors, sConventional, sRED, sAzimuth, sLevel, sLaser, sNEE,
        sLLH, sPS, kSectionCount
    };
    int sectionStarted[kSectionCount] = {};
    int errorsStarted = 0;
    int warningsOpened = 0;
    tRecomputeReport* report;
    long itemCount = 0;
    tReportProgressDetails* progress;

private:
    struct tSummary {
        long outOfTolerance = 0;
        long control = 0;
    };
    tSummary SummaryPass(tNodeIterator& it);
    void MessagesPass(tNodeIterator& it, const tSummary& summary);
    void CalibrationPass(tNodeIterator& it, int fieldDerived);
    void ClosuresPass(tNodeIterator& it);
    void DerivationsPass(tNodeIterator& it, int admit, long control);
    void ReportComponents(tReportItem& item, const tZorPointTbl& row);
    void StartingPointsPass(tNodeIterator& it);
    void TraversesPass(tNodeIterator& it);
    void TraverseLegs(tReportItem& item, int& legsStarted);
    void SurveyDataPass(tNodeIterator& it, long control);
    // Whether the item's contributions are within the tolerances of its quality; kept with each
    // item while keptWalk_ is set (the survey data passes visit every item once per kind of
    // record, and nothing in the model changes between them).
    int PassesTolerance(const tReportItem& item);
    void RecordsPass(tNodeIterator& it, tTableType type, long control);
    void ReportRecord(tNodeIterator& it, tReportItem& item, tRecordHandle record);
    void StartErrorsOnce();
    void OpenWarningsOnce();
    void StartSection(tSection section);
    // The walk whose answers are kept, while they are (see tNodeIterator::KeptTolerance), and
    // its number, unique to the process, for the items it keeps no place for (0: none kept).
    tNodeIterator* keptIterator_ = nullptr;
    unsigned keptWalk_ = 0;
    tReportPointRef PointRef(long point, int linked) const;
};

// Replaces the check of the project's coordinate system that IsShownAsWarning makes (valid
// transformation parameters or a calibrated projection); null restores it. For tests.
void SetCode15ProjectionCheck(int (*check)());

}  // namespace Recompute
