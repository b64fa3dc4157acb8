/*
 * Draws small square pictures in memory and copies them to a canvas pixel by pixel, with white
 * serving as the transparent colour.
 */
#include "feature-editor/ui/ItemPictures.h"

#include "platform/gdi/CDC.h"
#include "platform/vcl/Graphics.h"

#include <cstdint>
#include <vector>

TCanvas& BeginItemPicture(TBitmap& b, int size, TColor background, TColor pen)
{
    b.SetSize(size, size);
    TCanvas& c = b.Canvas();
    c.Brush.Color = background;
    c.FillRect(Rect(0, 0, size, size));
    c.Pen.Color = pen;
    return c;
}

// The margin is a fifth of the size, rounded down: at size 16 it is 3, and the top strokes start
// at x 7 and 9, leaving the middle column open between them.
void DrawControlCodePicture(TBitmap& b, int size)
{
    TCanvas& c = BeginItemPicture(b, size, clWhite, clMaroon);
    const int m = size / 5;
    c.MoveTo(size / 2 - 1, m);
    c.LineTo(m, m);
    c.LineTo(m, size - m);
    c.LineTo(size / 2, size - m);
    c.MoveTo(size / 2 + 1, m);
    c.LineTo(size - m, m);
    c.LineTo(size - m, size - m);
    c.LineTo(size / 2, size - m);
}

void DrawPictureOn(TCanvas& canvas, const TBitmap& picture, int x, int y)
{
    CDC* dc = canvas.Handle();
    const std::vector<std::uint32_t>& pixels = picture.Pixels();
    if (!dc || pixels.empty())
        return;
    for (int py = 0; py < picture.Height(); ++py)
        for (int px = 0; px < picture.Width(); ++px) {
            // The mask drops the top byte so that white compares equal whatever that byte holds.
            const std::uint32_t rgb = pixels[static_cast<std::size_t>(py * picture.Width() + px)] & 0xFFFFFFu;
            if (rgb == 0xFFFFFFu)
                continue;
            // Pixels hold red in the high byte, while RGB() builds a value with red in the low
            // byte, so the channels are taken apart and repacked.
            dc->SetPixel(x + px, y + py, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
}
