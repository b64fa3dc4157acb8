#pragma once
// Pictures the editor draws for itself rather than loading them.
#include "platform/vcl/Graphics.h"

class TBitmap;
class TCanvas;

// Makes the bitmap a size by size square filled with the background, with the pen's colour set,
// and answers its canvas: where every picture the editor draws begins.
TCanvas& BeginItemPicture(TBitmap& b, int size, TColor background, TColor pen);

// The control code picture: a bracket pair on white, size by size pixels.
void DrawControlCodePicture(TBitmap& b, int size);
// Draws the picture's pixels onto the canvas at (x, y), white pixels left out so that the
// background (a selected row's highlight) shows through.
void DrawPictureOn(TCanvas& canvas, const TBitmap& picture, int x, int y);
