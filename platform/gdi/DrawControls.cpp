/*
 * Draws push-button frames and draws bitmaps, icons and text in normal or disabled state, and
 * makes recoloured or resized bitmap copies. The DrawState overloads first compare the low four
 * bits of the flags with the kind they handle and return FALSE on a mismatch. Disabled items are
 * built from two layers: a highlight moved one pixel down and right, then a shadow at the original
 * place. The order matters, because the shadow must cover the highlight where they overlap.
 * Disabled images are composed in memory, scaled through CopyImage, and reach the DC in one call.
 */
#include "platform/gdi/DrawControls.h"

#include "platform/gdi/Dib.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/SysColor.h"

#include <string>

namespace gdidrawcontrols {

std::uint32_t ToPixel(COLORREF c)
{
    // A COLORREF keeps red in its lowest byte and a Bitmap pixel keeps blue there, so the channels
    // swap: RGB(255, 128, 0) is 0x0080FF and becomes 0xFF8000.
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// The text without its prefix marks, and the index of the underlined character (-1 for none).
std::string StripPrefix(const char* text, int& underlined)
{
    std::string out;
    underlined = -1;
    for (const char* p = text; *p; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                out += '&';
                ++p;
                continue;
            }
            // A lone mark at the end of the text is dropped and underlines nothing.
            if (p[1] == '\0') break;
            // The index refers to the stripped text, and a later mark replaces an earlier one:
            // "&Save && E&xit" becomes "Save & Exit" with index 8, the x.
            underlined = static_cast<int>(out.size());
            continue;
        }
        out += *p;
    }
    return out;
}

void BlitBits(CDC* dc, int x, int y, int cx, int cy, const std::shared_ptr<Bitmap>& bits)
{
    CBitmap bitmap;
    bitmap.Attach(bits);
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&bitmap);
    if (cx == bits->width && cy == bits->height)
        dc->BitBlt(x, y, cx, cy, &mem, 0, 0, SRCCOPY);
    else
        dc->StretchBlt(x, y, cx, cy, &mem, 0, 0, bits->width, bits->height, SRCCOPY);
    // The bitmap must leave the memory DC before both locals are destroyed.
    mem.SelectObject(old);
}

// Draws with a transparent background, and puts back the text colour, background mode and pen it
// changed.
void PlainText(CDC* dc, int x, int y, const std::string& text, int underlined, COLORREF colour)
{
    const COLORREF oldColour = dc->SetTextColor(colour);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->TextOut(x, y, text);
    if (underlined >= 0 && underlined < static_cast<int>(text.size())) {
        // The underline runs between the widths of the text before and up to the marked character,
        // so it follows the font's real advances. For index 0 it starts at x.
        const CSize before = dc->GetTextExtent(text.c_str(), underlined);
        const CSize upTo = dc->GetTextExtent(text.c_str(), underlined + 1);
        CPen pen(PS_SOLID, 1, colour);
        CPen* oldPen = dc->SelectObject(&pen);
        dc->MoveTo(x + before.cx, y + upTo.cy - 1);
        dc->LineTo(x + upTo.cx, y + upTo.cy - 1);
        // The pen is a local object and must not remain selected when this block ends.
        dc->SelectObject(oldPen);
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
}

} // namespace gdidrawcontrols

BOOL DrawFrameControl(CDC* dc, LPRECT rect, UINT type, UINT state)
{
    if (!dc || !rect || type != DFC_BUTTON || !(state & DFCS_BUTTONPUSH)) return FALSE;
    // A working copy, so the caller's rectangle is left as it was.
    CRect r(*rect);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Two nested one-pixel edges make the relief. Raised, the top and left are light and the
    // bottom and right dark; pushed, the light and dark sides change places.
    if (state & DFCS_PUSHED) {
        dc->Draw3dRect(&r, dark, light);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, shadow, face);
    } else {
        dc->Draw3dRect(&r, light, dark);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, face, shadow);
    }
    r.DeflateRect(1, 1);
    // A 10 by 10 rectangle leaves 6 by 6 for the face; one of 4 by 4 is used up by the edges and
    // gets no fill.
    if (!r.IsRectEmpty()) dc->FillSolidRect(&r, face);
    return TRUE;
}

BOOL DrawState(CDC* dc, int x, int y, int cx, int cy, CBitmap* bitmap, UINT flags)
{
    if (!dc || !bitmap || (flags & 0x000F) != DST_BITMAP) return FALSE;
    const std::shared_ptr<Bitmap> bits = bitmap->GetBits();
    if (!bits || bits->width <= 0 || bits->height <= 0) return FALSE;
    // A size of zero or less means the bitmap's own, separately for each direction.
    if (cx <= 0) cx = bits->width;
    if (cy <= 0) cy = bits->height;
    if (!(flags & DSS_DISABLED)) {
        gdidrawcontrols::BlitBits(dc, x, y, cx, cy, bits);
        return TRUE;
    }
    // Embossed: the image's non-white pixels as a highlight one pixel down and right, then as a
    // shadow in place, over the button face.
    std::shared_ptr<Bitmap> scaled = std::make_shared<Bitmap>(*bits);
    if (cx != bits->width || cy != bits->height) scaled = CopyImage(scaled, cx, cy, LR_DEFAULTCOLOR);
    if (!scaled) return FALSE;
    auto out = std::make_shared<Bitmap>();
    // The extra column and row hold the shifted highlight: a 16 by 16 image paints 17 by 17 pixels
    // on the DC.
    out->width = cx + 1;
    out->height = cy + 1;
    out->pixels.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height),
                       gdidrawcontrols::ToPixel(GetSysColor(COLOR_BTNFACE)));
    const std::uint32_t highlight = gdidrawcontrols::ToPixel(GetSysColor(COLOR_BTNHIGHLIGHT));
    const std::uint32_t shadow = gdidrawcontrols::ToPixel(GetSysColor(COLOR_BTNSHADOW));
    auto at = [&](int px, int py) -> std::uint32_t& {
        return out->pixels[static_cast<size_t>(py) * static_cast<size_t>(out->width) + static_cast<size_t>(px)];
    };
    for (int py = 0; py < cy; ++py)
        for (int px = 0; px < cx; ++px)
            if ((scaled->Pixel(px, py) & 0xFFFFFFu) != 0xFFFFFFu) at(px + 1, py + 1) = highlight;
    for (int py = 0; py < cy; ++py)
        for (int px = 0; px < cx; ++px)
            if ((scaled->Pixel(px, py) & 0xFFFFFFu) != 0xFFFFFFu) at(px, py) = shadow;
    gdidrawcontrols::BlitBits(dc, x, y, out->width, out->height, out);
    return TRUE;
}

BOOL DrawState(CDC* dc, int x, int y, int cx, int cy, const Icon* icon, UINT flags)
{
    if (!dc || !icon || (flags & 0x000F) != DST_ICON || icon->Width() <= 0 || icon->Height() <= 0) return FALSE;
    if (cx <= 0) cx = icon->Width();
    if (cy <= 0) cy = icon->Height();
    if (!(flags & DSS_DISABLED)) return DrawIcon(dc, x, y, cx, cy, *icon);
    // Embossed: the opaque pixels as a highlight one pixel down and right, then as a shadow in
    // place; the rest stays transparent.
    auto shared = std::make_shared<Bitmap>(icon->mask);
    const std::shared_ptr<Bitmap> mask = CopyImage(shared, cx, cy, LR_DEFAULTCOLOR);
    if (!mask) return FALSE;
    Icon out;
    out.mask.width = out.colour.width = cx + 1;
    out.mask.height = out.colour.height = cy + 1;
    const size_t n = static_cast<size_t>(cx + 1) * static_cast<size_t>(cy + 1);
    // Starts fully transparent: a white mask pixel lets the background through, and a black one
    // shows the colour bitmap.
    out.mask.pixels.assign(n, 0xFFFFFFu);
    out.colour.pixels.assign(n, 0);
    // Stamps the shape at an offset of 0 or 1, which the extra row and column leave room for. Mask
    // and colour are set together so that only stamped pixels become opaque.
    const auto paint = [&](int dx, int dy, std::uint32_t colour) {
        for (int py = 0; py < cy; ++py)
            for (int px = 0; px < cx; ++px)
                if ((mask->Pixel(px, py) & 0xFFFFFFu) == 0) {
                    const size_t at = static_cast<size_t>(py + dy) * static_cast<size_t>(cx + 1) + static_cast<size_t>(px + dx);
                    out.mask.pixels[at] = 0;
                    out.colour.pixels[at] = colour;
                }
    };
    paint(1, 1, gdidrawcontrols::ToPixel(GetSysColor(COLOR_BTNHIGHLIGHT)));
    paint(0, 0, gdidrawcontrols::ToPixel(GetSysColor(COLOR_BTNSHADOW)));
    return DrawIcon(dc, x, y, cx + 1, cy + 1, out);
}

BOOL DrawState(CDC* dc, int x, int y, const char* text, UINT flags)
{
    const UINT kind = flags & 0x000F;
    if (!dc || !text || (kind != DST_TEXT && kind != DST_PREFIXTEXT)) return FALSE;
    int underlined = -1;
    // With DST_TEXT the ampersands are shown as they are and nothing is underlined.
    const std::string shown = kind == DST_PREFIXTEXT ? gdidrawcontrols::StripPrefix(text, underlined) : std::string(text);
    if (flags & DSS_DISABLED) {
        gdidrawcontrols::PlainText(dc, x + 1, y + 1, shown, underlined, GetSysColor(COLOR_BTNHIGHLIGHT));
        gdidrawcontrols::PlainText(dc, x, y, shown, underlined, GetSysColor(COLOR_BTNSHADOW));
    } else {
        gdidrawcontrols::PlainText(dc, x, y, shown, underlined, GetSysColor(COLOR_BTNTEXT));
    }
    return TRUE;
}

std::shared_ptr<Bitmap> CreateMappedBitmap(const Bitmap& source, const COLORMAP* map, int count)
{
    if (source.width <= 0 || source.height <= 0 ||
        source.pixels.size() != static_cast<size_t>(source.width) * static_cast<size_t>(source.height))
        return nullptr;
    auto out = std::make_shared<Bitmap>(source);
    // The first matching entry wins and ends the search, so mappings do not chain: with A to B and
    // B to C, an A pixel ends as B. A null map or a count of 0 gives a plain copy.
    for (std::uint32_t& p : out->pixels)
        for (int i = 0; map && i < count; ++i)
            if ((p & 0xFFFFFFu) == gdidrawcontrols::ToPixel(map[i].from)) {
                p = gdidrawcontrols::ToPixel(map[i].to);
                break;
            }
    return out;
}

std::shared_ptr<Bitmap> CopyImage(std::shared_ptr<Bitmap>& source, int cx, int cy, UINT flags)
{
    // A refused call returns before the delete flag is looked at, so the source pointer survives a
    // failure.
    if (!source || source->width <= 0 || source->height <= 0 || cx < 0 || cy < 0) return nullptr;
    if (cx == 0) cx = source->width;
    if (cy == 0) cy = source->height;
    auto out = std::make_shared<Bitmap>();
    out->width = cx;
    out->height = cy;
    out->pixels.resize(static_cast<size_t>(cx) * static_cast<size_t>(cy));
    // Each target pixel takes one source pixel without blending. From 4 to 8 columns, x = 5 reads
    // column 5 * 4 / 8 = 2. The 64-bit product keeps large sizes from overflowing, and the
    // division never reaches the source width.
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            out->pixels[static_cast<size_t>(y) * static_cast<size_t>(cx) + static_cast<size_t>(x)] =
                source->Pixel(static_cast<int>(static_cast<long long>(x) * source->width / cx),
                              static_cast<int>(static_cast<long long>(y) * source->height / cy));
    // Clears only the caller's pointer; the bitmap lives on while another owner shares it.
    if (flags & LR_COPYDELETEORG) source.reset();
    return out;
}
