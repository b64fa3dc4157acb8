#pragma once
// Drawing of control parts on a device context: button frames (DrawFrameControl), images and
// texts in a state (DrawState), and bitmaps with colours replaced or resized (CreateMappedBitmap,
// CopyImage). Owner-drawn controls paint themselves with these.
#include "platform/gdi/CDC.h"

#include <memory>

struct Icon;

// DrawFrameControl kinds and states.
inline constexpr UINT DFC_BUTTON = 4;
inline constexpr UINT DFCS_BUTTONPUSH = 0x0010;
inline constexpr UINT DFCS_PUSHED = 0x0200;

// DrawState kinds and states.
inline constexpr UINT DST_TEXT = 0x0001;
inline constexpr UINT DST_PREFIXTEXT = 0x0002;
inline constexpr UINT DST_ICON = 0x0003;
inline constexpr UINT DST_BITMAP = 0x0004;
inline constexpr UINT DSS_NORMAL = 0x0000;
inline constexpr UINT DSS_DISABLED = 0x0020;

// CopyImage flags.
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_COPYDELETEORG = 0x0008;

// One colour replacement of CreateMappedBitmap.
struct COLORMAP {
    COLORREF from;
    COLORREF to;
};

// The frame of a control part in the rectangle. DFC_BUTTON with DFCS_BUTTONPUSH draws a push
// button face: a raised two-pixel edge over the button face colour, sunken with DFCS_PUSHED.
// FALSE for a kind or state it does not draw.
BOOL DrawFrameControl(CDC* dc, LPRECT rect, UINT type, UINT state);

// Draws a bitmap (DST_BITMAP) at x, y in cx by cy pixels (0: the bitmap's own size), or a text
// (DST_TEXT; DST_PREFIXTEXT underlines the character after '&' and shows "&&" as '&') in the
// selected font. DSS_DISABLED embosses: every pixel of the bitmap that is not white (and every
// stroke of the text) is drawn in the highlight colour one pixel right and down, then in the
// shadow colour in place.
BOOL DrawState(CDC* dc, int x, int y, int cx, int cy, CBitmap* bitmap, UINT flags);
BOOL DrawState(CDC* dc, int x, int y, const char* text, UINT flags);
// Draws an icon (DST_ICON) at x, y in cx by cy pixels (0: its own size) through its mask. With
// DSS_DISABLED its opaque pixels are embossed as a bitmap's are; the transparent ones stay clear.
BOOL DrawState(CDC* dc, int x, int y, int cx, int cy, const Icon* icon, UINT flags);

// A copy of the bitmap with each colour of the map replaced (exact match of red, green and blue);
// null for an empty bitmap.
std::shared_ptr<Bitmap> CreateMappedBitmap(const Bitmap& source, const COLORMAP* map, int count);

// A copy scaled to cx by cy pixels (0 keeps that side; nearest pixel). With LR_COPYDELETEORG the
// source object is emptied. Null for an empty source or a negative size.
std::shared_ptr<Bitmap> CopyImage(std::shared_ptr<Bitmap>& source, int cx, int cy, UINT flags);
