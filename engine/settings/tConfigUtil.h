#pragma once
// tConfigUtil: rectangles and window placements as the texts kept in the settings.
//
//   rectangle   "left,top,right,bottom"                                     e.g. 22,29,822,629
//   placement   "flags,showCmd;minX,minY;maxX,maxY;left,top,right,bottom"    e.g. 0,1;-1,-1;-1,-1;22,29,822,629
#include "engine/base/tString.h"

class CRect;
class CWnd;
struct WINDOWPLACEMENT;

class tConfigUtil {
public:
    // Replaces the text with the rectangle form.
    static void Convert(CRect rect, tString& text);
    // 1 and the rectangle set when the text holds four numbers; 0 with the rectangle unchanged.
    static int Convert(const tString& text, CRect& rect);
    // Replaces the text with the window's placement; unchanged when the window reports none.
    static void Convert(CWnd* wnd, tString& text);
    // Reads and checks a placement text and applies it to the window: 0 when the text is rejected
    // (not ten numbers, or a restored rectangle off the screen), else 1, whether or not the window
    // had to change. A top-level window is never restored minimised, and a window without a
    // sizing border keeps its size.
    static int Convert(const tString& text, CWnd* wnd);

    // Reads the placement form into the placement (its length set) and checks the restored
    // rectangle against the primary screen; false for a text that is rejected.
    static bool ReadPlacement(const tString& text, WINDOWPLACEMENT& placement);
};
