#pragma once
// The measure tool (template 231): a chain of positions clicked in the plan view, with the azimuth
// from the last one to the cursor, the length of the chain up to the cursor and the area of the
// polygon closed through the cursor; the chain is drawn as lines over the plan view.
#include "framework/app/tDialog.h"
#include "framework/plan/tPlanOverlays.h"
#include "engine/base/tValueTypes.h"
#include "engine/units/UnitTypes.h"

class tMeasureLine : public tTMLine {
public:
    using tTMLine::tTMLine;
};

class tMeasureDialog : public tDialog {
public:
    enum { IDD = 231 };
    explicit tMeasureDialog(CWnd* parent = nullptr);
    // The lines go however the dialog ends.
    ~tMeasureDialog() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Restart; the dialog stays open.
    void OnOK() override;
    // Restart, then close.
    void OnCancel() override;
    int DoFFI(tFFI* ffi) override;

    void Restart();
    void Recompute();
    static void DoubleClickRestart(CWnd* dialog);

    double Area = kNullDouble;
    double Azimuth = kNullDouble;
    double SegmentLength = kNullDouble;
    double Length = kNullDouble;
    double Easting = kNullDouble;
    double Northing = kNullDouble;
    double Elevation = kNullDouble;
    double AreaSum = 0;
    double LengthSum = 0;
    double EastSum = 0;
    double HeightSum = 0;
    int Count = 1;
    tNEE First, Previous, Current;
    tMeasureLine* CurrentLine = nullptr;
    tDistanceTypes DisplayDistanceType;
    tDistanceTypes AreaDistanceType;

private:
    // North and east components of the edge from p to q (false when they cannot be computed).
    bool Components(const tNEE& p, const tNEE& q, double& north, double& east) const;
    void StartLine();
    static void RemoveLines();
};
