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
    int filled = 0;
    filled |= FFI_PointID(ffi, pointControl, point);
    filled |= FFI_Easting(ffi, pointControl, east);
    filled |= FFI_Northing(ffi, pointControl, north);
    for (int control : {eastX, northY}) {
        filled |= FFI_Easting(ffi, control, east);
        filled |= FFI_Northing(ffi, control, north);
    }
    if (filled) {
        filling = true;
        dialog.UpdateData(FALSE);
        filling = false;
    }
    return filled;
}
