#pragma once
// The sky plot and DOP plot of an occupation's plan in a window of their own: a frame whose one
// view shows the plot window (which draws itself on WM_PRINTCLIENT). Closing the frame destroys the
// plot window; a plot destroyed by its occupation closes its frame first (ClosePlanPlotFrame).
#include "platform/win/WinUser.h"

#include <string>

// Opens the plot's frame at the screen rectangle (the plot's size) with the caption, or brings an
// open one to the front. False when the frame cannot be made.
bool ShowPlanPlot(HWND plot, const RECT& rect, const std::string& caption);
// Draws the plot's frame again (after its data changed); nothing when it has none.
void RedrawPlanPlot(HWND plot);
// Closes the plot's frame, leaving the plot window to its owner.
void ClosePlanPlotFrame(HWND plot);
// The plot's frame; null when none is open.
class CFrameWnd;
CFrameWnd* PlanPlotFrame(HWND plot);
