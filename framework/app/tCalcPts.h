#pragma once
// The framework's point computation dialog, shown semi-modally beside the plan: a new point at an
// azimuth (clockwise from grid north) and a horizontal distance from a point of the project. The
// azimuth and the distance are shown and typed in the project's display units and kept in radians
// and metres. Compute shows the new point's northing and easting; Store adds the point
// with that grid coordinate under the name given, as one undo step, and leaves the dialog open for
// the next point. The point computed from may be clicked in the plan. A name the project already holds is refused, so that a computed point never
// changes an existing one.
#include "framework/app/tDialog.h"

class tCalcPts : public tDialog {
public:
    explicit tCalcPts(CWnd* parent = nullptr);

    INT_PTR DoModal() override;
    BOOL DoSemiModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A point clicked in the plan while the from point's field has the focus becomes the point
    // computed from.
    int DoFFI(tFFI* ffi) override;

    // The new point from a known one: northing and easting (azimuth in radians clockwise from north).
    static void Polar(double north, double east, double azimuth, double distance, double& newNorth,
                      double& newEast);

    // Reads the dialog and computes; false (the user told why) when an entry is missing or wrong or
    // the from point is not in the project or has no grid coordinates.
    bool Compute();
    // Computes and stores the new point; false when nothing was stored.
    bool Store();

    tString m_from;
    double m_azimuth = 0;   // radians clockwise from grid north
    double m_distance = 0;  // metres
    tString m_name;
    // The last computed point.
    double m_north = 0;
    double m_east = 0;
};
