#pragma once
// A small painter of one bitmap resource, drawn in halves: the record view draws its column titles
// with it. The bitmap's black, greys and white are mapped to the current button colours when it
// is loaded.
#include "platform/gdi/CDC.h"

namespace hobrin {

class tBitmapPainter {
public:
    tBitmapPainter() = default;
    virtual ~tBitmapPainter() = default;
    tBitmapPainter(const tBitmapPainter&) = delete;
    tBitmapPainter& operator=(const tBitmapPainter&) = delete;

    // Loads the bitmap again from its resource id with the current system colours (after a system
    // colour change); false when there is none.
    virtual bool Reload();
    // Copies the right half of the bitmap to the point.
    virtual void DrawSecondHalf(CDC& dc, CPoint point);
    // Copies the left half of the bitmap so that it ends at the rectangle's right edge, at its top.
    virtual void DrawFirstHalf(CDC& dc, const CRect& rect);
    // Fills the rectangle with the button face colour, no outline.
    virtual void FillFace(CDC& dc, const CRect& rect);
    // Loads bitmap resource id with its colours mapped; false when it cannot be loaded.
    virtual bool Load(UINT id);
    virtual int Width() const { return width_; }
    virtual int Height() const { return height_; }

private:
    void copy(CDC& dc, int x, int y, int sourceX, int width);

    CBitmap bitmap_;
    UINT id_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace hobrin
