#pragma once
// The origin of a coordinate transformation or height adjustment: a point, or typed easting and
// northing, as the tools' dialogs hold and fill it.
class CDialog;
class tFFI;

struct tAdjustmentOrigin {
    long point = 0;
    double east = 0, north = 0;
    // Set while the dialog's controls are filled from the origin, so that the change of a
    // coordinate control the filling makes does not detach the origin from its point.
    bool filling = false;

    // A typed coordinate detaches the origin from its point (its control is emptied).
    void CoordinateTyped(CDialog& dialog, int pointControl);
    // Fills the origin from a plan-view pick into the point or a coordinate control; the dialog's
    // controls then show it. Answers whether the pick was the dialog's.
    int Fill(CDialog& dialog, tFFI* ffi, int pointControl, int eastControl, int northControl);
};
