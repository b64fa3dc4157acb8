#pragma once
// The datum grid wizard's state and its computation: control points known on a FROM and a TO datum
// become a latitude and a longitude shift grid (seconds of arc) and a height shift grid (metres). At
// each node a set of control points is chosen, the seven parameters of that set are solved (once per
// distinct set) and the node is transformed. Points that miss one or two TO components are completed
// from the grids of a first pass and join further passes. Every pass writes "report.asc" and ends in
// the residuals of the control points.
//
// What the windowed wizard shows (the overwrite question, messages, progress, the residuals dialog)
// goes through DatumGridUi, so the computation runs and is tested without windows.
#include "gridtool/datumgrid/ControlPoints.h"
#include "gridtool/datumgrid/DatumMatrix.h"

#include <cstdint>
#include <string>
#include <vector>

namespace drummel {

class IProgress;

struct DatumEllipsoid {
    std::string name;
    double semiMajorAxis = 0;
    double eccentricitySquared = 0;
};

// The settings the wizard's pages collect.
struct DatumGridSettings {
    DatumEllipsoid from, to;
    std::string latFileName, lonFileName, hgtFileName;
    std::string reportFileName = "report.asc";
    std::int32_t selectionMethod = 0;  // 0 the nearest control points, 1 all within searchRadius
    std::int16_t nearestCount = 3;
    double searchRadius = 0;           // metres
    std::int32_t interpolationMethod = 0;  // 0 bilinear, 1 biquadratic, 2 bispline
    double minLat = 0, maxLat = 0, latInterval = 0, minLon = 0, maxLon = 0, lonInterval = 0;  // degrees
};

// One row of the residuals: a control point's predicted minus given position in local components,
// or a statistics row (Minimum, Maximum, Average) that holds only the length; hasValue false: "n/a".
struct ResidualRow {
    std::string name;
    bool statistic = false;
    bool hasValue = true;
    double north = 0, east = 0, up = 0, length = 0;
};

struct ParameterGroup {
    std::vector<std::int32_t> stations;  // indexes into the points, ascending
    CVector parameters;                  // the seven parameters
};

// Results of a pass and of the computation.
enum : int {
    kPassBack = 1046,       // stop, go back in the wizard
    kPassTwoDLeft = -6,     // 2D points remain
    kPassOneDLeft = -5,     // 1D points remain
    kPassOk = 1,
    kPassClosed = 2,
    kComputationOutputFilesPage = 2,  // RunComputation: the user refused to overwrite
};

// String numbers of the computation's messages.
enum : unsigned {
    kMsgPassThreeD = 59430,
    kMsgPassTwoD = 59431,
    kMsgPassOneD = 59432,
    kMsgButtonOk = 59433,
    kMsgButtonNextPass = 59434,
    kMsgOverwrite = 59409,
    kMsgNotConverged = 59416,
    kMsgReportFailed = 59460,
    kMsgPointsNotCompleted = 59461,
};

class DatumGridUi {
public:
    virtual ~DatumGridUi() = default;
    // The overwrite question: 6 Yes, 7 No.
    virtual int AskYesNo(const std::string& text) = 0;
    virtual void Message(const std::string& text) = 0;
    // The progress window of a pass, with its caption string.
    virtual IProgress& Progress(unsigned captionId) = 0;
    // Closes the progress window of the pass; called once the rows are written or the pass stopped.
    virtual void EndProgress() = 0;
    // The residuals dialog: 1046 Back, 1 OK, 2 closed.
    virtual int ShowResiduals(const std::vector<ResidualRow>& rows, unsigned buttonTextId) = 0;
};

class CDatumGridWizard {
public:
    DatumGridSettings settings;
    std::vector<ControlPoint> points;
    std::vector<CVector> fromXYZ, toXYZ;
    bool overwriteConfirmed = false;

    std::int32_t PointCount() const { return static_cast<std::int32_t>(points.size()); }
    bool AddPoint(const ControlPoint* source = nullptr);
    void RemovePoint(std::int32_t index);
    void RemoveAllPoints();

    // Recomputes the earth-centred positions; with at least 3 points also the default grid extent
    // (nice intervals of a fifteenth of the spread, bounds on their multiples). False when the
    // extent could not be set.
    bool PrepareControlPoints();
    void ResetFilledComponents();

    int ConfirmOverwrite(DatumGridUi& ui);
    int ComputePass(unsigned messageId, DatumGridUi& ui);
    // Complete the 2D (1D) points from the grids just written. Points that cannot be completed (a
    // grid cannot be read there) lose their filled components for the rest of the computation and are
    // named in the result, so that the passes come to an end.
    std::vector<std::string> CompleteTwoDPoints();
    std::vector<std::string> CompleteOneDPoints();
    // Finish of the wizard: the passes. kPassBack, kComputationOutputFilesPage, or the last residuals
    // result.
    int RunComputation(DatumGridUi& ui);

    // Pass internals, open for the tests and the report.
    std::vector<std::int32_t> SelectStations(const CVector& nodeXYZ) const;
    const std::vector<ParameterGroup>& Groups() const { return groups_; }
    const std::vector<std::int32_t>& GroupMap() const { return groupMap_; }
    std::vector<ResidualRow> ComputeResiduals() const;
    std::int32_t Rows() const;
    std::int32_t Columns() const;

private:
    std::vector<std::string> completePoints(int kind);
    bool writeReport(std::int32_t rows, std::int32_t columns) const;

    std::vector<ParameterGroup> groups_;
    std::vector<std::int32_t> groupMap_;
};

// The interval of the nice-interval table just below a positive interval (degrees).
double NiceIntervalBelow(double degrees);

} // namespace drummel
