#pragma once
// Pictures the editor draws for itself rather than loading them.
class TBitmap;
class TCanvas;

// The control code picture: a bracket pair on white, size by size pixels.
void DrawControlCodePicture(TBitmap& b, int size);
// Draws the picture's pixels onto the canvas at (x, y), white pixels left out so that the
// background (a selected row's highlight) shows through.
void DrawPictureOn(TCanvas& canvas, const TBitmap& picture, int x, int y);
