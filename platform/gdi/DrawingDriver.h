#pragma once
// The drawing driver interface under the device contexts: drawing calls in device pixels with the
// attributes they are drawn with. The DC maps logical coordinates, tracks the current position,
// lays text out and keeps the selected objects; a driver only puts marks on its surface.
//
// Drivers: RecordingDriver (platform/gdi/RecordingDriver.h) keeps the calls for tests and replays
// them; the raster and PDF drivers (platform/gdi/CairoDriver.h) draw with cairo.
#include "platform/gdi/CDC.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Bitmap;

namespace gdi {

struct PenAttrs {
    int style = PS_SOLID;
    int width = 1; // device pixels; 0 and 1 both draw one pixel wide
    COLORREF color = 0;
    std::vector<DWORD> userStyle;   // PS_USERSTYLE: dash and gap lengths in device pixels
    bool flatCaps = false;          // an extended pen with flat end caps
    friend bool operator==(const PenAttrs&, const PenAttrs&) = default;
};

struct BrushAttrs {
    UINT style = BS_SOLID;
    COLORREF color = RGB(255, 255, 255);
    LONG hatch = 0;
    std::shared_ptr<const Bitmap> pattern; // BS_PATTERN: repeated from the device origin
    friend bool operator==(const BrushAttrs&, const BrushAttrs&) = default;
};

struct FontAttrs {
    std::string face = "DejaVu Sans";
    int height = 16; // em height in device pixels
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int escapement = 0; // tenths of a degree, counter-clockwise
    friend bool operator==(const FontAttrs&, const FontAttrs&) = default;
};

struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double height = 0; // ascent + descent
};

// A clipping region of polygons (device pixels), inside by its fill mode: with ALTERNATE a polygon
// inside another cuts a hole.
struct ClipPolygons {
    std::vector<POINT> points;
    std::vector<int> counts;
    int fillMode = ALTERNATE;
};

// Everything a drawing call is drawn with.
struct DrawAttrs {
    PenAttrs pen;
    BrushAttrs brush;
    FontAttrs font;
    int rop2 = R2_COPYPEN;
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    bool clipped = false;
    RECT clip{0, 0, 0, 0}; // device pixels, when clipped
    // A polygon region within the clip rectangle, when one is selected (cairo paths and PDF pages
    // clip to it exactly; pixel-exact raster drawing clips to the rectangle only).
    std::shared_ptr<const ClipPolygons> clipShape;
};

// What kind of device a driver draws on.
struct DeviceInfo {
    int technology = DT_RASDISPLAY;
    int width = 0;  // pixels
    int height = 0;
    int dpiX = 96;
    int dpiY = 96;
    int bitsPixel = 32;
};

class DrawingDriver {
public:
    virtual ~DrawingDriver();

    virtual DeviceInfo Device() const = 0;

    // An open or closed run of line segments through the points, with the pen.
    virtual void Polyline(const POINT* points, int count, const DrawAttrs& a) = 0;
    // Polygons, each closed, filled with the brush (fill mode) and outlined with the pen.
    virtual void PolyPolygon(const POINT* points, const int* counts, int polygons, const DrawAttrs& a) = 0;
    // The rectangle's edges as GDI draws them: right and bottom edges exclusive.
    virtual void Rectangle(const RECT& r, const DrawAttrs& a) = 0;
    virtual void Ellipse(const RECT& box, const DrawAttrs& a) = 0;
    // Arc of the ellipse in the box from the ray through start to the ray through end;
    // counter-clockwise on the screen when ccw.
    virtual void Arc(const RECT& box, POINT start, POINT end, bool ccw, const DrawAttrs& a) = 0;
    // Fills a rectangle with a colour through the raster operation of the attributes, or inverts it.
    virtual void FillRect(const RECT& r, COLORREF color, const DrawAttrs& a) = 0;
    virtual void InvertRect(const RECT& r, const DrawAttrs& a) = 0;
    virtual void SetPixel(int x, int y, COLORREF color, const DrawAttrs& a) = 0;
    virtual COLORREF GetPixel(int x, int y) const = 0;
    // Text with its top-left corner (before rotation about it) at x, y.
    virtual void Text(int x, int y, const std::string& text, const DrawAttrs& a) = 0;
    // Text extents in device pixels (unrotated).
    virtual double TextWidth(const std::string& text, const FontAttrs& font) const = 0;
    virtual FontMetrics Metrics(const FontAttrs& font) const = 0;
    // Copies (scaling when the sizes differ) a part of a bitmap into dest with a ternary raster
    // operation (the brush is the pattern).
    virtual void Blit(const RECT& dest, const Bitmap& source, const RECT& sourceRect, DWORD rop, const DrawAttrs& a) = 0;
    // A pattern-only raster operation over the rectangle.
    virtual void PatBlt(const RECT& dest, DWORD rop, const DrawAttrs& a) = 0;
    // The pixels of a raster surface (null when the driver has none).
    virtual Bitmap* Raster() { return nullptr; }
    // Brings pending drawing onto the surface.
    virtual void Flush() {}

    // Printing: a document of pages. Answers false when the driver cannot (a screen) or the
    // output could not be written.
    virtual bool StartDoc(const std::string& docName, const std::string& output);
    virtual bool StartPage();
    virtual bool EndPage();
    virtual bool EndDoc();
    virtual void AbortDoc();
};

// The result bit of a binary raster operation for pen and destination, applied to every bit.
inline std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t dest)
{
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
    std::uint32_t r = 0;
    if (table & 1) r |= ~pen & ~dest;
    if (table & 2) r |= ~pen & dest;
    if (table & 4) r |= pen & ~dest;
    if (table & 8) r |= pen & dest;
    return r;
}

// The same for a ternary raster operation over pattern, source and destination.
inline std::uint32_t ApplyRop3(DWORD rop, std::uint32_t pat, std::uint32_t src, std::uint32_t dest)
{
    const unsigned table = (rop >> 16) & 0xFF;
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(table & (1u << i)))
            continue;
        r |= ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dest : ~dest);
    }
    return r;
}

// Whether a ternary raster operation reads the source, the pattern or the destination.
inline bool Rop3UsesSource(DWORD rop) { const unsigned t = (rop >> 16) & 0xFF; return ((t >> 2) & 0x33) != (t & 0x33); }
inline bool Rop3UsesPattern(DWORD rop) { const unsigned t = (rop >> 16) & 0xFF; return ((t >> 4) & 0x0F) != (t & 0x0F); }

// Colour 0x00BBGGRR to a raster pixel 0x00RRGGBB and back.
inline std::uint32_t PixelOf(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF ColorOf(std::uint32_t p) { return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); }

} // namespace gdi
