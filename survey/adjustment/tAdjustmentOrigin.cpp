#include "survey/adjustment/tAdjustmentOrigin.h"

#include "framework/app/tDialog.h"
#include "framework/app/tFFI.h"
#include "engine/enumconvert/DataExchange.h"

void tAdjustmentOrigin::CoordinateTyped(CDialog& dialog, int pointControl)
{
    if (filling) return;
    point = 0;
    if (CWnd* control = dialog.GetDlgItem(pointControl)) DDX_SetModifiedText(control->GetSafeHwnd(), tString());
}

int tAdjustmentOrigin::Fill(CDialog& dialog, tFFI* ffi, int pointControl, int eastControl, int northControl)
{
    // The origin takes a clicked point or position; the cursor passing over the plan leaves it.
    if (!ffi || ffi->EventKind() != tFFI::kClick) return 0;
    const int eastX = tDialog::EastXCtrlID(eastControl, northControl);
    const int northY = tDialog::NorthYCtrlID(eastControl, northControl);
    long picked = 0;
    const bool onPoint = FFI_PointID(ffi, pointControl, picked) != 0;
    int filled = onPoint ? 1 : 0;
    filled |= FFI_Easting(ffi, pointControl, east);
    filled |= FFI_Northing(ffi, pointControl, north);
    for (int control : {eastX, northY}) {
        filled |= FFI_Easting(ffi, control, east);
        filled |= FFI_Northing(ffi, control, north);
    }
    if (!filled) return 0;
    // A position without a point (clicked into a coordinate, or beside every point) is the
    // origin itself: the point the origin had no longer stands for it, as when a coordinate is
    // typed.
    point = onPoint ? picked : 0;
    // Only the origin's controls: what the user typed in the others stays.
    filling = true;
    CDataExchange load(&dialog, FALSE);
    DDX_PointID(&load, pointControl, point, 2);
    DDX_Easting(&load, eastX, east, 1);
    DDX_Northing(&load, northY, north, 1);
    filling = false;
    return filled;
}
