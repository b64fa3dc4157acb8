#pragma once
// Everything the baseline report says of one processed solution, gathered once when the object is
// made: the solution's figures from the project, the auxiliary information and the style of the
// run, both occupations, the vector's quality when the solution has one vector, and the images
// of the tracking, the residuals and the code kinematic quality drawn from the result file. The
// report sections only read it.
#include "baseline/readers/tTimeSpan.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <vector>

class CBitmap;
class tNamedControls;
class tOccupationDetails;
class tVectorQualityDetails;
struct FerrixSolution;
struct tSolutionTbl;

class tBaselineReportData {
public:
    explicit tBaselineReportData(const FerrixSolution& solution);
    virtual ~tBaselineReportData();
    tBaselineReportData(const tBaselineReportData&) = delete;
    tBaselineReportData& operator=(const tBaselineReportData&) = delete;

    // The flagging filter's reason, or text 5156 when nothing flags the solution. which: a filter
    // type 0 to 4 or -1 for all.
    tString AcceptanceText(int which) const;
    bool IsFlagged(int which) const;
    bool IsRejected(int which) const;

    // The result file as read: a bare name is taken in the project's "Baseline Processing" folder.
    static tString ResultFilePath(const char* recorded);

    double runTime = 0.0;
    std::int32_t frequency = 0;
    std::int32_t solutionType = 0;
    std::int32_t ephemerisIndicator = 0;
    bool metData = false;
    double ratio = 0.0;
    double referenceVariance = 0.0;
    double rms = 0.0;
    double horizontalPrecision = 0.0;
    double verticalPrecision = 0.0;
    double startTime = 0.0;
    double stopTime = 0.0;
    std::int32_t solutionKind = 0;
    tNamedControls* style = nullptr;
    tOccupationDetails* fromOccupation = nullptr;
    tOccupationDetails* toOccupation = nullptr;
    tVectorQualityDetails* vectorQuality = nullptr;
    // The vector's from end is where the project holds the from point (else the engine's position).
    bool fromAsHeld = false;
    CBitmap* fromTrackingImage = nullptr;
    CBitmap* toTrackingImage = nullptr;
    CBitmap* combinedTrackingImage = nullptr;
    std::vector<CBitmap*>* residualImages = nullptr;
    CBitmap* rdopImage = nullptr;
    CBitmap* rmsImage = nullptr;

    // The time window the plots were drawn over, and whether it came from the two segments.
    tTimeSpan window;
    bool windowFromSegments = false;

    // For tests: called before each residual plot is drawn with its satellite; answering false
    // makes that drawing count as failed.
    static bool (*residualDrawingCheck)(int satellite);

private:
    tSolutionTbl SolutionRow() const;
    void DrawTracking(std::int32_t fromSegment, std::int32_t toSegment, const tString& path, int number);
    void DrawResiduals(const tString& path, int number);
    void DrawQuality(const tString& path, int number);
};
