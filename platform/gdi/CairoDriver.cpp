// The cairo raster and PDF drivers.
#include "platform/gdi/CairoDriver.h"

#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/win/FileReplace.h"

#include "platform/gdi/CairoCalls.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace gdi::cairo_calls {

// Loads cairo at run time and draws with it in two modes of one driver: into the 32-bit pixels of
// a shared bitmap, or onto the pages of a PDF gathered in memory and written to disk when the
// document ends. Drawing calls build a path as a lambda and pass it through Stroke or Fill to
// Paint, which lets cairo draw it or, for raster operations that read the destination, combines
// pixels through a mask. Wide solid lines wait as cairo's current path and thin ones go straight
// into the pixels, so FlushLines must run before other drawing. Direct pixel access is bracketed
// by cairo's flush and mark-dirty calls.
const Table& table()
{
    // The static local runs the loader once, on the first call, even when several threads arrive
    // together. The library handle is never closed, so the function pointers stay valid until the
    // process ends.
    static const Table loaded = [] {
        Table t;
        // RTLD_NOW resolves cairo's own dependencies here, so a broken installation shows up at
        // loading and not in the middle of a drawing. RTLD_LOCAL keeps its symbols out of the
        // lookups of other libraries.
        void* library = ::dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
        // Holds the first failure: the loader's message when the library did not open, otherwise
        // the name of the first function not found. Once it is set, the remaining lookups are
        // skipped, so the report names the original cause.
        const char* missing = library ? nullptr : ::dlerror();
#define SUITE_CAIRO_LOAD(name)                                                     \
        if (!missing) {                                                            \
            t.name = reinterpret_cast<decltype(t.name)>(::dlsym(library, #name)); \
            if (!t.name) missing = #name;                                          \
        }
        SUITE_CAIRO_CALLS(SUITE_CAIRO_LOAD)
#undef SUITE_CAIRO_LOAD
        if (missing) {
            std::fprintf(stderr, "The drawing library cairo (libcairo.so.2) cannot be loaded: %s\n", missing);
            // The drivers call the table's entries without testing them for null, so a partly
            // filled table must not be returned.
            std::abort();
        }
        return t;
    }();
    return loaded;
}

} // namespace gdi::cairo_calls

#include "platform/gdi/CairoCallNames.h"

namespace gdi {

DrawingDriver::~DrawingDriver() = default;
// The document calls refuse by default, so a driver that does not print needs to override none of
// them and its callers see false.
bool DrawingDriver::StartDoc(const std::string&, const std::string&) { return false; }
bool DrawingDriver::StartPage() { return false; }
bool DrawingDriver::EndPage() { return false; }
bool DrawingDriver::EndDoc() { return false; }
void DrawingDriver::AbortDoc() {}

} // namespace gdi

namespace {

using gdi::DrawAttrs;

constexpr double kCairoPi = 3.14159265358979323846;

// Sets the source colour, scaling each channel from 0..255 to cairo's 0..1: RGB(255, 51, 0)
// becomes 1.0, 0.2, 0.0.
void cairoColour(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Cairo's write callback for both the PDF stream and the PNG writer. The closure is the receiving
// std::string, which must outlive the surface, because cairo may still write while the surface is
// finished or destroyed.
cairo_status_t cairoAppend(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// What a run of batched line segments is drawn with.
struct CairoLineKey {
    // Lines join the waiting batch only while this key stays equal, since the whole batch is
    // stroked with one pen and one clip. The raster operation is not part of it because only
    // R2_COPYPEN lines are batched.
    gdi::PenAttrs pen;
    bool clipped = false;
    RECT clip{0, 0, 0, 0};
    std::shared_ptr<const gdi::ClipPolygons> clipShape;
    bool operator==(const CairoLineKey& o) const
    {
        // The clip rectangle counts only when clipping is on. Clip shapes are compared by pointer,
        // so two equal shapes in separate objects merely cause an extra flush.
        return pen == o.pen && clipped == o.clipped && clipShape == o.clipShape &&
               (!clipped || (clip.left == o.clip.left && clip.top == o.clip.top && clip.right == o.clip.right &&
                             clip.bottom == o.clip.bottom));
    }
};

// The brush's colour at a device pixel: a pattern brush repeats its bitmap from the device origin,
// a monochrome one in the text colour (clear bits) and the background colour (set bits).
std::uint32_t cairoBrushPixel(const gdi::DrawAttrs& a, int x, int y)
{
    const Bitmap* p = a.brush.style == BS_PATTERN ? a.brush.pattern.get() : nullptr;
    // A missing pattern, or one with fewer pixels than its size calls for, falls back to the
    // brush's plain colour, so the lookup below stays inside the pixel array.
    if (!p || p->width <= 0 || p->height <= 0 || p->pixels.size() < static_cast<size_t>(p->width) * static_cast<size_t>(p->height))
        return gdi::PixelOf(a.brush.color);
    // The remainder of a negative number is negative in C++, hence the second step: for x = -3 and
    // width 8, -3 + 8 = 5, so the tiling continues unbroken left of and above the origin.
    const int px = ((x % p->width) + p->width) % p->width, py = ((y % p->height) + p->height) % p->height;
    const std::uint32_t v = p->Pixel(px, py) & 0xFFFFFF;
    if (p->bitsPixel != 1)
        return v;
    // The three channels add up to 0..765 and 384 splits them near the middle: white (765) takes
    // the background colour, black (0) the text colour.
    const unsigned lum = ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF);
    return gdi::PixelOf(lum >= 384 ? a.bkColor : a.textColor);
}

// One class for both modes, told apart by pdf_. A raster driver has its surface and context for
// its whole life; a PDF driver has a surface only between StartDoc and the document's end, and a
// context only within a page. The drawing calls therefore test cr_ first and do nothing outside a
// page, while measuring text works at any time through a context of its own.
class CairoDriver : public gdi::DrawingDriver {
public:
    // Raster driver.
    CairoDriver(std::shared_ptr<Bitmap> bits, int dpi) : bits_(std::move(bits))
    {
        info_.technology = DT_RASDISPLAY;
        info_.width = bits_->width;
        info_.height = bits_->height;
        info_.dpiX = info_.dpiY = dpi;
        // Cairo draws directly in the bitmap's own memory, so the pixel vector must not be
        // reallocated while the driver exists. RGB24 uses 32 bits per pixel with the top byte
        // unused, which gives the row length of width * 4.
        surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bits_->pixels.data()),
                                                       CAIRO_FORMAT_RGB24, bits_->width, bits_->height,
                                                       bits_->width * 4);
        cr_ = cairo_create(surface_);
        // Without antialiasing a pixel is either covered or not, so shapes keep their exact
        // colours with no blended edges.
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        MakeMeasurer();
    }

    // PDF driver.
    CairoDriver(double widthMm, double heightMm, int dpi) : pdf_(true)
    {
        info_.technology = DT_RASPRINTER;
        // Page size in device pixels: 210 mm at 300 dpi is 210 / 25.4 * 300 = 2480.3, rounded to
        // 2480.
        info_.width = static_cast<int>(std::lround(widthMm / 25.4 * dpi));
        info_.height = static_cast<int>(std::lround(heightMm / 25.4 * dpi));
        info_.dpiX = info_.dpiY = dpi;
        info_.bitsPixel = 24;
        // Cairo measures PDF pages in points of 1/72 inch: 210 mm is about 595.28 points. The
        // surface itself is made later, by StartDoc.
        pageWidthPt_ = widthMm / 25.4 * 72;
        pageHeightPt_ = heightMm / 25.4 * 72;
        MakeMeasurer();
    }

    ~CairoDriver() override
    {
        // The bitmap's last lines may still be waiting in the path and must reach the pixels
        // before the context goes.
        if (cr_)
            FlushLines();
        // Runs while bits_ and buffer_ still exist, since the surface may use either until it is
        // destroyed. A PDF document that was never ended is dropped here and its output file is
        // not written.
        Release();
        if (mask_)
            cairo_surface_destroy(mask_);
        if (measure_)
            cairo_destroy(measure_);
        if (measureSurface_)
            cairo_surface_destroy(measureSurface_);
    }

    gdi::DeviceInfo Device() const override { return info_; }

    void Polyline(const POINT* pts, int count, const DrawAttrs& a) override
    {
        if (!cr_ || count < 2 || a.pen.style == PS_NULL)
            return;
        // Thin solid lines copied onto the raster are set pixel by pixel, as the platform sets
        // them (the last point of each line left out); wider ones are gathered into one path.
        if (!pdf_ && a.rop2 == R2_COPYPEN && (a.pen.style == PS_SOLID || a.pen.style == PS_INSIDEFRAME)) {
            if (a.pen.width <= 1) {
                // ThinPolyline first draws any waiting wide lines, so the order of the calls is
                // kept.
                ThinPolyline(pts, count, a);
                return;
            }
            const CairoLineKey key{a.pen, a.clipped, a.clip, a.clipShape};
            // A different pen or clip ends the batch; the lines already gathered are drawn with
            // the old key before it is replaced.
            if (pendingLines_ && !(key == lineKey_))
                FlushLines();
            if (!pendingLines_) {
                lineKey_ = key;
                cairo_new_path(cr_);
            }
            const double off = OddOffset(a.pen.width);
            cairo_move_to(cr_, pts[0].x + off, pts[0].y + off);
            for (int i = 1; i < count; ++i)
                cairo_line_to(cr_, pts[i].x + off, pts[i].y + off);
            // Counts segments, not points: a polyline of 5 points adds 4.
            pendingLines_ += count - 1;
            // The limit keeps the path from growing without bound during a long run of lines with
            // the same pen.
            if (pendingLines_ >= 8192)
                FlushLines();
            return;
        }
        // Dashed pens, other raster operations and all PDF lines are drawn at once through Stroke.
        FlushLines();
        Stroke(a, [&](cairo_t* cr) {
            const double off = OddOffset(a.pen.width);
            cairo_move_to(cr, pts[0].x + off, pts[0].y + off);
            for (int i = 1; i < count; ++i)
                cairo_line_to(cr, pts[i].x + off, pts[i].y + off);
        });
    }

    void PolyPolygon(const POINT* pts, const int* counts, int polygons, const DrawAttrs& a) override
    {
        if (!cr_)
            return;
        FlushLines();
        // One path builder serves the fill and the outline, which differ only in the offset: the
        // fill places corners on pixel centres, the outline follows the pen width.
        const auto path = [&](cairo_t* cr, double off) {
            const POINT* p = pts;
            for (int k = 0; k < polygons; ++k) {
                cairo_move_to(cr, p[0].x + off, p[0].y + off);
                for (int i = 1; i < counts[k]; ++i)
                    cairo_line_to(cr, p[i].x + off, p[i].y + off);
                cairo_close_path(cr);
                // Steps over the corners just used: with counts {3, 4} the second polygon starts
                // at pts[3]. Each count must be at least 1, since the first corner is read before
                // the count is looked at.
                p += counts[k];
            }
        };
        Fill(a, [&](cairo_t* cr) {
            cairo_set_fill_rule(cr, a.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            path(cr, 0.5);
        });
        // The outline comes after the fill so that it lies on top along the shared edge.
        Stroke(a, [&](cairo_t* cr) { path(cr, OddOffset(a.pen.width)); });
    }

    void Rectangle(const RECT& r, const DrawAttrs& a) override
    {
        if (!cr_ || r.right <= r.left || r.bottom <= r.top)
            return;
        FlushLines();
        const bool pen = a.pen.style != PS_NULL;
        // With no pen the filled area is one pixel smaller each way: a box from 0 to 10 fills 9 by
        // 9 pixels. With a pen the full 10 by 10 are filled and the outline covers the border.
        const int shrink = pen ? 0 : 1;
        Fill(a, [&](cairo_t* cr) {
            cairo_rectangle(cr, r.left, r.top, r.right - r.left - shrink, r.bottom - r.top - shrink);
        });
        const double w = a.pen.width;
        Stroke(a, [&](cairo_t* cr) {
            // The outline lies inside the rectangle, the right and bottom edges excluded.
            const double h = w / 2;
            // Cairo centres a stroke on its path, so the path is moved in by half the pen: a box
            // from 0 to 10 with width 1 runs from 0.5 to 9.5 and covers pixels 0 to 9. A pen
            // thicker than the box gives size 0, not a negative one.
            cairo_rectangle(cr, r.left + h, r.top + h, std::max(0.0, r.right - r.left - w), std::max(0.0, r.bottom - r.top - w));
        });
    }

    void Ellipse(const RECT& box, const DrawAttrs& a) override
    {
        if (!cr_ || box.right <= box.left || box.bottom <= box.top)
            return;
        FlushLines();
        const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
        Fill(a, [&](cairo_t* cr) { EllipsePath(cr, cx, cy, (box.right - box.left) / 2.0, (box.bottom - box.top) / 2.0, 0, 2 * kCairoPi, false); });
        const double h = a.pen.width / 2.0;
        Stroke(a, [&](cairo_t* cr) {
            // Half the pen is taken off each radius so that the stroke's outer edge meets the box:
            // 20 pixels wide with a pen of 2 gives a radius of 9. The minimum of 0.5 matters
            // because scaling by zero would put the cairo context into a lasting error state.
            EllipsePath(cr, cx, cy, std::max(0.5, (box.right - box.left) / 2.0 - h), std::max(0.5, (box.bottom - box.top) / 2.0 - h), 0,
                        2 * kCairoPi, false);
            cairo_close_path(cr);
        });
    }

    void Arc(const RECT& box, POINT start, POINT end, bool ccw, const DrawAttrs& a) override
    {
        if (!cr_ || box.right <= box.left || box.bottom <= box.top)
            return;
        FlushLines();
        const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
        const double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
        // The angles belong to the unit circle that EllipsePath stretches, so the offsets are
        // divided by the radii first. With radii 100 and 50, a point 100 right of and 50 below the
        // centre gives atan2(1, 1), 45 degrees.
        const double a1 = std::atan2((start.y - cy) / ry, (start.x - cx) / rx);
        double a2 = std::atan2((end.y - cy) / ry, (end.x - cx) / rx);
        // Start and end on the same ray mean the whole ellipse, so the end is moved a full turn in
        // the drawing direction; equal angles would draw nothing.
        if (std::fabs(a1 - a2) < 1e-12)
            a2 = ccw ? a1 - 2 * kCairoPi : a1 + 2 * kCairoPi;
        Stroke(a, [&](cairo_t* cr) {
            const double inset = a.pen.width / 2.0;
            EllipsePath(cr, cx, cy, std::max(0.5, rx - inset), std::max(0.5, ry - inset), a1, a2, ccw);
        });
    }

    void FillRect(const RECT& r, COLORREF color, const DrawAttrs& a) override
    {
        if (!cr_ || r.right <= r.left || r.bottom <= r.top)
            return;
        FlushLines();
        // The given colour is painted as it is, without regard to the selected brush, but still
        // through the attributes' raster operation and clipping.
        Paint(a, color, false, [&](cairo_t* cr) { cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top); });
    }

    void InvertRect(const RECT& r, const DrawAttrs& a) override
    {
        // Inverting needs the colours already there, and a PDF page cannot be read back, so the
        // call does nothing on paper.
        if (!cr_ || pdf_)
            return;
        FlushLines();
        DrawAttrs inv = a;
        // R2_NOT depends on the destination alone, which is why the colour passed below is a plain
        // 0. It also sends Paint through its mask branch.
        inv.rop2 = R2_NOT;
        Paint(inv, 0, false, [&](cairo_t* cr) { cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top); });
    }

    void SetPixel(int x, int y, COLORREF color, const DrawAttrs& a) override
    {
        if (!cr_)
            return;
        FlushLines();
        if (a.clipped && !(x >= a.clip.left && x < a.clip.right && y >= a.clip.top && y < a.clip.bottom))
            return;
        // On a page the pixel becomes a square of one device unit, 1/300 inch at 300 dpi.
        if (pdf_) {
            cairoColour(cr_, color);
            cairo_rectangle(cr_, x, y, 1, 1);
            cairo_fill(cr_);
            return;
        }
        if (x < 0 || y < 0 || x >= bits_->width || y >= bits_->height)
            return;
        // Cairo must finish its own drawing before the memory is changed directly, and afterwards
        // be told which part changed, or it could go on working with outdated contents.
        cairo_surface_flush(surface_);
        bits_->pixels[Index(x, y)] = gdi::PixelOf(color & 0xFFFFFF);
        cairo_surface_mark_dirty_rectangle(surface_, x, y, 1, 1);
    }

    COLORREF GetPixel(int x, int y) const override
    {
        // The pdf_ test has to come first, because a PDF driver has no bitmap and bits_ is null.
        if (pdf_ || x < 0 || y < 0 || x >= bits_->width || y >= bits_->height)
            return CLR_INVALID;
        return gdi::ColorOf(bits_->pixels[Index(x, y)] & 0xFFFFFF);
    }

    void Text(int x, int y, const std::string& text, const DrawAttrs& a) override
    {
        if (!cr_ || text.empty())
            return;
        FlushLines();
        cairo_save(cr_);
        Clip(cr_, a);
        // The font is set inside the saved state, which the restore below undoes.
        gdi::FontAttrs unset;
        // A height of -1 differs from that of a real font size, so SelectFont does not take its
        // early return and sets the face and size afresh.
        unset.height = -1;
        SelectFont(cr_, a.font, unset);
        cairo_font_extents_t fe;
        cairo_font_extents(cr_, &fe);
        cairo_text_extents_t te;
        cairo_text_extents(cr_, text.c_str(), &te);
        // The origin moves to the text's top-left corner, so the background, glyphs, underline and
        // strike-out all turn together about that point.
        cairo_translate(cr_, x, y);
        // Escapement counts tenths of a degree counter-clockwise, while positive cairo angles turn
        // clockwise with y pointing down, hence the minus sign: 900 becomes -pi/2 and the text
        // runs upwards.
        if (a.font.escapement)
            cairo_rotate(cr_, -a.font.escapement / 10.0 * kCairoPi / 180.0);
        if (a.bkMode == OPAQUE) {
            cairoColour(cr_, a.bkColor);
            cairo_rectangle(cr_, 0, 0, std::ceil(te.x_advance), std::ceil(fe.ascent + fe.descent));
            cairo_fill(cr_);
        }
        cairoColour(cr_, a.textColor);
        // Only the glyphs are smoothed; the setting is switched back before the underline and
        // strike-out so that those bars keep hard edges.
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
        // Cairo places text by its baseline, so it goes one ascent below the top edge.
        cairo_move_to(cr_, 0, fe.ascent);
        cairo_show_text(cr_, text.c_str());
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        // The bars grow with the font but are at least one pixel thick: height 12 gives 1, height
        // 42 gives 3.
        const double lw = std::max(1.0, std::round(a.font.height / 14.0));
        if (a.font.underline) {
            // A third of the descent below the baseline: ascent 15 and descent 6 put the underline
            // at y = 17.
            cairo_rectangle(cr_, 0, std::round(fe.ascent + fe.descent / 3), te.x_advance, lw);
            cairo_fill(cr_);
        }
        if (a.font.strikeOut) {
            cairo_rectangle(cr_, 0, std::round(fe.ascent * 0.65), te.x_advance, lw);
            cairo_fill(cr_);
        }
        cairo_restore(cr_);
    }

    double TextWidth(const std::string& text, const gdi::FontAttrs& font) const override
    {
        if (text.empty())
            return 0;
        // Measuring uses the separate context, so it needs no open page and leaves a waiting batch
        // of lines alone. The font last set there is remembered, which spares cairo a new font
        // selection when the same font is measured again.
        SelectFont(measure_, font, fontOnMeasure_);
        cairo_text_extents_t te;
        cairo_text_extents(measure_, text.c_str(), &te);
        return te.x_advance;
    }

    gdi::FontMetrics Metrics(const gdi::FontAttrs& font) const override
    {
        SelectFont(measure_, font, fontOnMeasure_);
        cairo_font_extents_t fe;
        cairo_font_extents(measure_, &fe);
        // The line height is ascent plus descent; the extra line spacing in cairo's own height
        // value is left out.
        return gdi::FontMetrics{fe.ascent, fe.descent, fe.ascent + fe.descent};
    }

    void Blit(const RECT& d, const Bitmap& src, const RECT& s, DWORD rop, const DrawAttrs& a) override
    {
        if (!cr_)
            return;
        FlushLines();
        const std::uint32_t pat = gdi::PixelOf(a.brush.color);
        const bool patterned = a.brush.style == BS_PATTERN && a.brush.pattern;
        // The sizes keep their signs: a rectangle whose right edge lies before its left mirrors
        // the picture, because the sign carries through the division in sourceAt.
        const int dw = d.right - d.left, dh = d.bottom - d.top;
        const int sw = s.right - s.left, sh = s.bottom - s.top;
        // Destination pixels to visit: the rectangle (either direction), the clip and the surface.
        const int x0 = std::min(d.left, d.right), x1 = std::max(d.left, d.right);
        const int y0 = std::min(d.top, d.bottom), y1 = std::max(d.top, d.bottom);
        // Maps a destination pixel back to the source and answers false when it falls outside.
        // Copying 2 source columns onto 4, column 1 gives 1.5 / 4 * 2 = 0.75, source column 0, and
        // column 2 gives 1.25, source column 1. A zero destination size never reaches the
        // division, since there are then no pixels to visit.
        const auto sourceAt = [&](int dx, int dy, std::uint32_t& out) {
            // The source pixel whose area covers this destination pixel's centre.
            const double fx = (dx + 0.5 - d.left) / dw, fy = (dy + 0.5 - d.top) / dh;
            const int sx = static_cast<int>(std::floor(s.left + fx * sw - (sw < 0 ? 1 : 0) * 0));
            const int sy = static_cast<int>(std::floor(s.top + fy * sh));
            if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height)
                return false;
            out = src.pixels[static_cast<size_t>(sy) * static_cast<size_t>(src.width) + static_cast<size_t>(sx)] & 0xFFFFFF;
            return true;
        };
        if (pdf_) {
            // On paper the destination is white.
            if (x1 <= x0 || y1 <= y0)
                return;
            cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, x1 - x0, y1 - y0);
            const int stride = cairo_image_surface_get_stride(img);
            unsigned char* data = cairo_image_surface_get_data(img);
            for (int y = y0; y < y1; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y - y0) * static_cast<size_t>(stride));
                for (int x = x0; x < x1; ++x) {
                    // Stays white when the position lies outside the source, so such pixels enter
                    // the raster operation as blank paper would.
                    std::uint32_t sp = 0xFFFFFF;
                    sourceAt(x, y, sp);
                    // The raster operation is worked out here against a white destination, because
                    // the page cannot be read back; the finished picture is then placed as an
                    // opaque image.
                    row[x - x0] = gdi::ApplyRop3(rop, pat, sp, 0xFFFFFF) & 0xFFFFFF;
                }
            }
            cairo_surface_mark_dirty(img);
            cairo_save(cr_);
            Clip(cr_, a);
            cairo_set_source_surface(cr_, img, x0, y0);
            // Nearest sampling keeps the picture's pixels distinct and does not blend neighbours
            // when the image is scaled to the page.
            cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
            cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
            cairo_fill(cr_);
            cairo_restore(cr_);
            cairo_surface_destroy(img);
            return;
        }
        RECT area{std::max(0, x0), std::max(0, y0), std::min(bits_->width, x1), std::min(bits_->height, y1)};
        ClipRect(area, a);
        if (area.right <= area.left || area.bottom <= area.top)
            return;
        cairo_surface_flush(surface_);
        // A copy of equal size, not mirrored, needs no mapping or combining per pixel and can move
        // whole row pieces.
        const bool plainCopy = rop == SRCCOPY && dw == sw && dh == sh && dw > 0 && dh > 0;
        for (int y = area.top; y < area.bottom; ++y) {
            std::uint32_t* row = &bits_->pixels[Index(0, y)];
            if (plainCopy) {
                const int sy = s.top + (y - d.top);
                if (sy < 0 || sy >= src.height)
                    continue;
                int from = area.left, to = area.right;
                const int sxFrom = s.left + (from - d.left);
                // Trims the columns that have no source. With s.left = -3 and d.left = 0, column 0
                // maps to -3, so from becomes 3, the first column that maps to source column 0;
                // the right end is cut back in the same way.
                if (sxFrom < 0) from -= sxFrom;
                const int sxTo = s.left + (to - d.left);
                if (sxTo > src.width) to -= sxTo - src.width;
                if (to > from)
                    std::memcpy(row + from, &src.pixels[static_cast<size_t>(sy) * static_cast<size_t>(src.width) +
                                                        static_cast<size_t>(s.left + (from - d.left))],
                                static_cast<size_t>(to - from) * 4);
                continue;
            }
            for (int x = area.left; x < area.right; ++x) {
                std::uint32_t sp = 0;
                // On the raster, pixels without a source keep their present colour.
                if (!sourceAt(x, y, sp))
                    continue;
                row[x] = gdi::ApplyRop3(rop, patterned ? cairoBrushPixel(a, x, y) : pat, sp, row[x]) & 0xFFFFFF;
            }
        }
        cairo_surface_mark_dirty(surface_);
    }

    void PatBlt(const RECT& d, DWORD rop, const DrawAttrs& a) override
    {
        if (!cr_)
            return;
        FlushLines();
        const std::uint32_t pat = gdi::PixelOf(a.brush.color);
        const bool patterned = a.brush.style == BS_PATTERN && a.brush.pattern;
        if (pdf_) {
            DrawAttrs copy = a;
            // The operation is already settled by the colour computed next, so it has to be
            // painted as a plain copy; an R2_NOP left in the attributes would make Paint return
            // without drawing.
            copy.rop2 = R2_COPYPEN;
            // PatBlt has no source, so 0 stands in for it, and the paper counts as white:
            // DSTINVERT gives black, PATCOPY the brush's colour.
            const COLORREF c = gdi::ColorOf(gdi::ApplyRop3(rop, pat, 0, 0xFFFFFF) & 0xFFFFFF);
            Paint(copy, c, false, [&](cairo_t* cr) { cairo_rectangle(cr, d.left, d.top, d.right - d.left, d.bottom - d.top); });
            return;
        }
        RECT area{std::max(0, static_cast<int>(d.left)), std::max(0, static_cast<int>(d.top)),
                  std::min(bits_->width, static_cast<int>(d.right)), std::min(bits_->height, static_cast<int>(d.bottom))};
        ClipRect(area, a);
        if (area.right <= area.left || area.bottom <= area.top)
            return;
        cairo_surface_flush(surface_);
        for (int y = area.top; y < area.bottom; ++y) {
            std::uint32_t* row = &bits_->pixels[Index(0, y)];
            for (int x = area.left; x < area.right; ++x)
                row[x] = gdi::ApplyRop3(rop, patterned ? cairoBrushPixel(a, x, y) : pat, 0, row[x]) & 0xFFFFFF;
        }
        cairo_surface_mark_dirty(surface_);
    }

    Bitmap* Raster() override
    {
        if (pdf_)
            return nullptr;
        // Waiting lines must be in the pixels before the caller reads them. The returned pointer
        // is not a shared owner; the driver's bits_ keeps the bitmap alive.
        Flush();
        return bits_.get();
    }

    void Flush() override
    {
        if (!cr_)
            return;
        FlushLines();
        cairo_surface_flush(surface_);
    }

    bool StartDoc(const std::string&, const std::string& output) override
    {
        // Refuses while a document is already open, and without an output name. The first argument
        // is not used.
        if (!pdf_ || surface_ || output.empty())
            return false;
        output_ = output;
        buffer_.clear();
        // Cairo streams the PDF into buffer_; the file named by output is not touched until
        // EndDoc.
        surface_ = cairo_pdf_surface_create_for_stream(&cairoAppend, &buffer_, pageWidthPt_, pageHeightPt_);
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            Release();
            return false;
        }
        return true;
    }

    bool StartPage() override
    {
        // A page can start only in an open document and with no other page open; cr_ is what marks
        // an open page.
        if (!pdf_ || !surface_ || cr_)
            return false;
        cr_ = cairo_create(surface_);
        // From here on, coordinates are device pixels as on the raster: at 300 dpi, x = 300 lands
        // 72 points, one inch, from the left edge.
        cairo_scale(cr_, 72.0 / info_.dpiX, 72.0 / info_.dpiY);
        return true;
    }

    bool EndPage() override
    {
        if (!pdf_ || !cr_)
            return false;
        cairo_show_page(cr_);
        // The status is read before the context is destroyed, since it carries errors from the
        // whole page. No batched lines can be waiting here, as only the raster driver gathers
        // them.
        const bool ok = cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr_);
        cr_ = nullptr;
        return ok;
    }

    bool EndDoc() override
    {
        if (!pdf_ || !surface_)
            return false;
        // A page left open is closed first, so that its drawing belongs to the document.
        if (cr_)
            EndPage();
        // Finishing makes cairo write the rest of the PDF into buffer_. Only then does the status
        // cover the whole document, and it must be asked before Release drops the surface.
        cairo_surface_finish(surface_);
        const bool ok = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
        Release();
        if (!ok)
            return false;
        // The file is replaced only with a complete document; after a cairo failure the method has
        // already returned and the output is left as it was.
        const win::FileReplaceResult r = win::replaceFileContents(output_, buffer_, 0644, false);
        buffer_.clear();
        return r.ok;
    }

    void AbortDoc() override
    {
        if (!pdf_)
            return;
        // The surface goes before the buffer is cleared, because destroying an unfinished PDF
        // surface still writes to it.
        Release();
        buffer_.clear();
    }

private:
    // Position of a pixel in the row-by-row array: with width 100, (5, 2) is 205. Widening to
    // size_t before multiplying keeps large bitmaps from overflowing int.
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(bits_->width) + static_cast<size_t>(x); }

    // Moves lines of odd width onto pixel centres so that their edges fall on pixel borders: width
    // 3 at x = 10 is centred on 10.5 and covers 9 to 12, while width 2 stays on 10 and covers 9 to
    // 11.
    static double OddOffset(int width) { return (width % 2) ? 0.5 : 0.0; }

    void MakeMeasurer()
    {
        // One pixel is enough, since this surface is only measured on and never shown.
        measureSurface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        measure_ = cairo_create(measureSurface_);
        fontOnMeasure_.height = -1;
    }

    // Destroys the context and then the surface, and nulls both so that a repeated call does
    // nothing. For a PDF driver this also makes StartDoc possible again.
    void Release()
    {
        if (cr_)
            cairo_destroy(cr_);
        cr_ = nullptr;
        if (surface_)
            cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }

    // Sets the font unless current already describes it, so current must always mirror what the
    // given context holds. Cairo's simple font interface knows two weights: 600 and above become
    // bold, 500 stays normal.
    static void SelectFont(cairo_t* cr, const gdi::FontAttrs& f, gdi::FontAttrs& current)
    {
        if (f == current)
            return;
        cairo_select_font_face(cr, f.face.c_str(), f.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               f.weight >= FW_SEMIBOLD ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, f.height);
        current = f;
    }

    // Narrows the context's clip to the rectangle and then to the polygons inside it. Cairo can
    // only narrow a clip, so callers working on cr_ save the state before and restore it after.
    // The current path is used up, so a path still needed must be set aside first.
    static void Clip(cairo_t* cr, const DrawAttrs& a)
    {
        if (!a.clipped)
            return;
        cairo_rectangle(cr, a.clip.left, a.clip.top, a.clip.right - a.clip.left, a.clip.bottom - a.clip.top);
        cairo_clip(cr);
        if (!a.clipShape)
            return;
        const gdi::ClipPolygons& shape = *a.clipShape;
        const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
        cairo_new_path(cr);
        size_t at = 0;
        for (int n : shape.counts) {
            // Stops at a count that would run past the points: counts {3, 4} with 5 points clip to
            // the triangle alone.
            if (n <= 0 || at + static_cast<size_t>(n) > shape.points.size())
                break;
            cairo_move_to(cr, shape.points[at].x, shape.points[at].y);
            for (int i = 1; i < n; ++i)
                cairo_line_to(cr, shape.points[at + static_cast<size_t>(i)].x, shape.points[at + static_cast<size_t>(i)].y);
            cairo_close_path(cr);
            at += static_cast<size_t>(n);
        }
        cairo_set_fill_rule(cr, shape.fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        // Puts back the fill rule found at the start, so that the clip shape's rule does not
        // decide how the following shape is filled.
        cairo_set_fill_rule(cr, rule);
    }

    // Cuts r down to the clip rectangle. When the two do not meet, the result has its edges
    // crossed, so callers test for an empty area afterwards.
    static void ClipRect(RECT& r, const DrawAttrs& a)
    {
        if (!a.clipped)
            return;
        r.left = std::max(r.left, a.clip.left);
        r.top = std::max(r.top, a.clip.top);
        r.right = std::min(r.right, a.clip.right);
        r.bottom = std::min(r.bottom, a.clip.bottom);
    }

    // Adds a unit circle arc stretched to the two radii. The path survives the restore while the
    // scaling does not, so a later stroke has the same thickness all round. Both radii must be
    // non-zero.
    static void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double a1, double a2, bool ccw)
    {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        if (ccw)
            cairo_arc_negative(cr, 0, 0, 1, a1, a2);
        else
            cairo_arc(cr, 0, 0, 1, a1, a2);
        cairo_restore(cr);
    }

    void StrokeStyle(cairo_t* cr, const gdi::PenAttrs& pen, bool dashed) const
    {
        cairo_set_line_width(cr, std::max(1, pen.width));
        cairo_set_line_cap(cr, pen.width > 1 && !pen.flatCaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, pen.width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
        // User-defined lengths apply at any pen width, whereas the built-in dash styles below
        // apply only to pens up to one pixel wide. Cairo copies the lengths, so the local vector
        // may go.
        if (pen.style == PS_USERSTYLE && !pen.userStyle.empty()) {
            std::vector<double> lengths(pen.userStyle.begin(), pen.userStyle.end());
            cairo_set_dash(cr, lengths.data(), static_cast<int>(lengths.size()), 0);
            return;
        }
        if (!dashed || pen.width > 1) {
            cairo_set_dash(cr, nullptr, 0, 0);
            return;
        }
        // Lengths alternate between drawn and skipped pixels: a dash draws 18 and skips 6.
        static const double dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6}, dashDotDot[] = {9, 3, 3, 3, 3, 3};
        switch (pen.style) {
        case PS_DASH: cairo_set_dash(cr, dash, 2, 0); break;
        case PS_DOT: cairo_set_dash(cr, dot, 2, 0); break;
        case PS_DASHDOT: cairo_set_dash(cr, dashDot, 4, 0); break;
        case PS_DASHDOTDOT: cairo_set_dash(cr, dashDotDot, 6, 0); break;
        default: cairo_set_dash(cr, nullptr, 0, 0); break;
        }
    }

    // One pixel wide solid lines straight into the pixels (Bresenham), clipped to the surface and
    // the clip rectangle.
    void ThinPolyline(const POINT* pts, int count, const DrawAttrs& a)
    {
        FlushLines();
        if (!pixelsDirty_) {
            cairo_surface_flush(surface_);
            // Cairo is told of the changed pixels later, by FlushLines, which runs before cairo
            // draws on the surface again.
            pixelsDirty_ = true;
        }
        int left = 0, top = 0, right = bits_->width, bottom = bits_->height;
        if (a.clipped) {
            left = std::max(left, static_cast<int>(a.clip.left));
            top = std::max(top, static_cast<int>(a.clip.top));
            right = std::min(right, static_cast<int>(a.clip.right));
            bottom = std::min(bottom, static_cast<int>(a.clip.bottom));
        }
        if (right <= left || bottom <= top)
            return;
        const std::uint32_t colour = gdi::PixelOf(a.pen.color);
        std::uint32_t* const pixels = bits_->pixels.data();
        const size_t stride = static_cast<size_t>(bits_->width);
        // Unsigned sizes let one comparison test both ends of a range: a position left of the area
        // gives a negative difference, which turns into a huge unsigned number and fails the test.
        const unsigned w = static_cast<unsigned>(right - left), h = static_cast<unsigned>(bottom - top);
        for (int i = 1; i < count; ++i) {
            int x0 = pts[i - 1].x, y0 = pts[i - 1].y;
            const int x1 = pts[i].x, y1 = pts[i].y;
            // A segment whose two ends lie beyond the same side cannot touch the visible area.
            if ((x0 < left && x1 < left) || (x0 >= right && x1 >= right) || (y0 < top && y1 < top) ||
                (y0 >= bottom && y1 >= bottom))
                continue;
            // Level and upright lines (the last point left out) only over the visible pixels: a
            // line may reach far past the raster (a deeply zoomed view's).
            if (y0 == y1 || x0 == x1) {
                const bool level = y0 == y1;
                const long long from = level ? x0 : y0, to = level ? x1 : y1;
                // Leaves out the end point in either direction: 2 to 5 gives [2, 5), pixels 2, 3,
                // 4; 5 to 2 gives [3, 6), pixels 5, 4, 3. A segment of no length gives an empty
                // range.
                const long long lo = from < to ? from : to + 1, hi = from < to ? to : from + 1;  // [lo, hi)
                const long long first = std::max<long long>(lo, level ? left : top);
                const long long last = std::min<long long>(hi, level ? right : bottom);
                const int across = level ? y0 : x0;
                if (across < (level ? top : left) || across >= (level ? bottom : right))
                    continue;
                for (long long k = first; k < last; ++k) {
                    const size_t x = static_cast<size_t>(level ? k : across), y = static_cast<size_t>(level ? across : k);
                    pixels[y * stride + x] = colour;
                }
                continue;
            }
            const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
            const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
            // The error term decides when to step in x, in y or in both. From (0,0) to (4,2), dx =
            // 4, dy = -2 and err starts at 2; the pixels set are (0,0), (1,1), (2,1) and (3,2),
            // and the loop stops on reaching (4,2) without setting it.
            int err = dx + dy;
            while (x0 != x1 || y0 != y1) {
                if (static_cast<unsigned>(x0 - left) < w && static_cast<unsigned>(y0 - top) < h)
                    pixels[static_cast<size_t>(y0) * stride + static_cast<size_t>(x0)] = colour;
                const int e2 = 2 * err;
                if (e2 >= dy) {
                    err += dy;
                    x0 += sx;
                }
                if (e2 <= dx) {
                    err += dx;
                    y0 += sy;
                }
            }
        }
    }

    // Brings the surface up to date: reports pixels written directly, then strokes the waiting
    // batch. The report comes first so that cairo draws the batch over the current contents.
    void FlushLines()
    {
        if (pixelsDirty_) {
            cairo_surface_mark_dirty(surface_);
            pixelsDirty_ = false;
        }
        if (!pendingLines_)
            return;
        pendingLines_ = 0;
        cairo_save(cr_);
        if (lineKey_.clipped) {
            // Setting the clip takes the current path, so the lines are put back after it.
            cairo_path_t* path = cairo_copy_path(cr_);
            cairo_new_path(cr_);
            DrawAttrs a;
            a.clipped = true;
            a.clip = lineKey_.clip;
            a.clipShape = lineKey_.clipShape;
            Clip(cr_, a);
            cairo_new_path(cr_);
            cairo_append_path(cr_, path);
            cairo_path_destroy(path);
        }
        StrokeStyle(cr_, lineKey_.pen, false);
        cairoColour(cr_, lineKey_.pen.color);
        // The stroke also empties the path, so the next batch begins with nothing left over.
        cairo_stroke(cr_);
        cairo_restore(cr_);
    }

    // Strokes a path with the pen. The path function may run twice, so it must build the same path
    // each time and keep no state between runs.
    template <class Path>
    void Stroke(const DrawAttrs& a, Path&& path)
    {
        if (a.pen.style == PS_NULL)
            return;
        const bool dashed = a.pen.style >= PS_DASH && a.pen.style <= PS_DASHDOTDOT && a.pen.width <= 1;
        if (dashed && a.bkMode == OPAQUE) {
            // The gaps of a styled line show the background colour.
            DrawAttrs gaps = a;
            // A solid line in the background colour goes down first and the dashes are drawn over
            // it, leaving that colour in the gaps.
            gaps.pen.style = PS_SOLID;
            Paint(gaps, a.bkColor, true, path);
        }
        Paint(a, a.pen.color, true, path);
    }

    // Fills a path with the brush. The hatch or pattern reaches Paint through hatch_ and
    // patterned_, which are set just around the call; left set, they would also apply to later
    // outlines and plain fills.
    template <class Path>
    void Fill(const DrawAttrs& a, Path&& path)
    {
        if (a.brush.style == BS_NULL)
            return;
        if (a.brush.style == BS_HATCHED) {
            // The opaque background is painted before hatch_ is set, so it comes out as a plain
            // colour beneath the hatch lines.
            if (a.bkMode == OPAQUE)
                Paint(a, a.bkColor, false, path);
            hatch_ = static_cast<int>(a.brush.hatch);
            Paint(a, a.brush.color, false, path);
            hatch_ = -1;
            return;
        }
        if (a.brush.style == BS_PATTERN && a.brush.pattern) {
            patterned_ = true;
            Paint(a, a.brush.color, false, path);
            patterned_ = false;
            return;
        }
        Paint(a, a.brush.color, false, path);
    }

    // The pattern brush's bitmap as a cairo pattern repeated from the device origin.
    cairo_pattern_t* BrushPattern(const DrawAttrs& a) const
    {
        const Bitmap& b = *a.brush.pattern;
        const int w = std::max(1, b.width), h = std::max(1, b.height);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        const int stride = cairo_image_surface_get_stride(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = cairoBrushPixel(a, x, y);
        cairo_surface_mark_dirty(s);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
        // The pattern holds its own reference to the surface, so this one can be dropped. The
        // caller owns the returned pattern and must destroy it.
        cairo_surface_destroy(s);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
        return p;
    }

    // The hatch pattern (8 by 8 pixels, repeated from the device origin) in a colour.
    cairo_pattern_t* HatchPattern(COLORREF color) const
    {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        const int stride = cairo_image_surface_get_stride(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        // Hatch lines are fully opaque and everything between them stays transparent, so whatever
        // lies beneath remains visible there.
        const std::uint32_t px = 0xFF000000u | gdi::PixelOf(color);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = false;
                switch (hatch_) {
                // Repeated every 8 pixels, this gives lines at y = 7, 15, 23 and so on.
                case HS_HORIZONTAL: on = y == 7; break;
                case HS_VERTICAL: on = x == 0; break;
                case HS_FDIAGONAL: on = x == y; break;
                case HS_BDIAGONAL: on = x == 7 - y; break;
                case HS_CROSS: on = y == 7 || x == 0; break;
                case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
                default: break;
                }
                reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = on ? px : 0;
            }
        cairo_surface_mark_dirty(s);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
        cairo_surface_destroy(s);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
        return p;
    }

    // Fills or strokes the path in a colour through the raster operation.
    template <class Path>
    void Paint(const DrawAttrs& a, COLORREF color, bool stroke, Path&& path)
    {
        const int rop = a.rop2;
        if (rop == R2_NOP)
            return;
        // These operations give a result that does not depend on the destination, so cairo can
        // draw them directly. PDF output always goes this way, in the given colour, as there are
        // no pixels to combine with.
        const bool direct = pdf_ || rop == R2_COPYPEN || rop == R2_BLACK || rop == R2_WHITE || rop == R2_NOTCOPYPEN;
        if (direct) {
            COLORREF c = color;
            if (!pdf_ && rop == R2_BLACK) c = 0;
            else if (!pdf_ && rop == R2_WHITE) c = RGB(255, 255, 255);
            else if (!pdf_ && rop == R2_NOTCOPYPEN) c = ~color & 0xFFFFFF;
            cairo_save(cr_);
            Clip(cr_, a);
            cairo_new_path(cr_);
            if (hatch_ >= 0) {
                cairo_pattern_t* p = HatchPattern(c);
                cairo_set_source(cr_, p);
                // The context keeps its own reference to the pattern, so only the local one is
                // given up.
                cairo_pattern_destroy(p);
            } else if (patterned_) {
                cairo_pattern_t* p = BrushPattern(a);
                cairo_set_source(cr_, p);
                cairo_pattern_destroy(p);
            } else {
                cairoColour(cr_, c);
            }
            path(cr_);
            if (stroke) {
                StrokeStyle(cr_, a.pen, a.pen.style >= PS_DASH && a.pen.style <= PS_DASHDOTDOT);
                cairo_stroke(cr_);
            } else {
                cairo_fill(cr_);
            }
            cairo_restore(cr_);
            return;
        }
        // Bitwise operations: the shape goes into a coverage mask, then each covered pixel is
        // combined with the pen colour.
        if (!mask_)
            mask_ = cairo_image_surface_create(CAIRO_FORMAT_A8, bits_->width, bits_->height);
        // The mask is as large as the raster, made at the first need and used again afterwards, so
        // the traces of the previous shape are cleared before the new clip is set.
        cairo_t* m = cairo_create(mask_);
        cairo_set_operator(m, CAIRO_OPERATOR_CLEAR);
        cairo_paint(m);
        cairo_set_operator(m, CAIRO_OPERATOR_SOURCE);
        cairo_set_antialias(m, CAIRO_ANTIALIAS_NONE);
        Clip(m, a);
        if (hatch_ >= 0) {
            // Only the coverage matters in the mask, so the hatch may have any colour; the real
            // one is applied when the pixels are combined.
            cairo_pattern_t* p = HatchPattern(0);
            cairo_set_source(m, p);
            cairo_pattern_destroy(p);
        } else {
            cairo_set_source_rgba(m, 0, 0, 0, 1);
        }
        path(m);
        double x1, y1, x2, y2;
        if (stroke) {
            StrokeStyle(m, a.pen, a.pen.style >= PS_DASH && a.pen.style <= PS_DASHDOTDOT);
            // The extents must be asked before the stroke, which uses up the path. They limit the
            // pixel loop below to the shape's surroundings.
            cairo_stroke_extents(m, &x1, &y1, &x2, &y2);
            cairo_stroke(m);
        } else {
            cairo_fill_extents(m, &x1, &y1, &x2, &y2);
            cairo_fill(m);
        }
        cairo_destroy(m);
        cairo_surface_flush(mask_);
        cairo_surface_flush(surface_);
        // One pixel is added on each side so that rounding at the edge loses nothing; the limits
        // of the bitmap still hold.
        const int left = std::max(0, static_cast<int>(std::floor(x1)) - 1);
        const int top = std::max(0, static_cast<int>(std::floor(y1)) - 1);
        const int right = std::min(bits_->width, static_cast<int>(std::ceil(x2)) + 1);
        const int bottom = std::min(bits_->height, static_cast<int>(std::ceil(y2)) + 1);
        const unsigned char* mdata = cairo_image_surface_get_data(mask_);
        const int mstride = cairo_image_surface_get_stride(mask_);
        const std::uint32_t pen = gdi::PixelOf(color);
        // Each covered pixel is combined once, even where the shape crosses itself. With R2_XORPEN
        // and white, 0x123456 becomes 0xEDCBA9, and drawing the same shape again restores it.
        for (int y = top; y < bottom; ++y) {
            const unsigned char* mrow = mdata + static_cast<size_t>(y) * static_cast<size_t>(mstride);
            std::uint32_t* row = &bits_->pixels[Index(0, y)];
            for (int x = left; x < right; ++x)
                if (mrow[x] >= 128)
                    row[x] = gdi::ApplyRop2(rop, patterned_ ? cairoBrushPixel(a, x, y) : pen, row[x]) & 0xFFFFFF;
        }
        cairo_surface_mark_dirty(surface_);
    }

    bool pdf_ = false;
    // Null in a PDF driver, so code that reaches pixels must first rule out pdf_.
    std::shared_ptr<Bitmap> bits_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    cairo_surface_t* mask_ = nullptr;
    cairo_surface_t* measureSurface_ = nullptr;
    cairo_t* measure_ = nullptr;
    // The font now set on measure_. It is mutable because the const measuring methods update it.
    mutable gdi::FontAttrs fontOnMeasure_;
    gdi::DeviceInfo info_;
    // The hatch style while a hatched fill is painted, otherwise -1; 0 cannot mean none, because
    // it is HS_HORIZONTAL.
    int hatch_ = -1;
    bool patterned_ = false; // the fill being painted uses the pattern brush
    // Segments waiting in cr_'s current path; while it is not zero, no other code may start a path
    // on cr_.
    int pendingLines_ = 0;
    // Pixels were written directly and cairo has not been told yet.
    bool pixelsDirty_ = false;
    CairoLineKey lineKey_;
    double pageWidthPt_ = 0, pageHeightPt_ = 0;
    std::string output_;
    // The PDF's bytes so far; cairo holds its address while a document is open.
    std::string buffer_;
};

} // namespace

namespace gdi {

std::unique_ptr<DrawingDriver> MakeRasterDriver(std::shared_ptr<Bitmap> bitmap, int dpi)
{
    // The constructor hands the pixel memory to cairo unchecked, so the size must match exactly
    // here; a bitmap that does not fit gives null.
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->pixels.size() != static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height))
        return nullptr;
    return std::make_unique<CairoDriver>(std::move(bitmap), dpi);
}

std::unique_ptr<DrawingDriver> MakePdfDriver(double widthMm, double heightMm, int dpi)
{
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!(widthMm > 0) || !(heightMm > 0) || dpi <= 0)
        return nullptr;
    return std::make_unique<CairoDriver>(widthMm, heightMm, dpi);
}

// Writes the bitmap as a PNG file. The picture is encoded in memory first, so an encoding failure
// leaves an existing file as it was. On failure the reason goes into error, which may be null.
bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* error)
{
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height)) {
        if (error) *error = "the bitmap is empty or malformed";
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.width, bitmap.height);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Copied row by row because cairo chooses the row length of its own surface, which need not
    // equal width * 4.
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(data + static_cast<size_t>(y) * static_cast<size_t>(stride),
                    &bitmap.pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap.width)],
                    static_cast<size_t>(bitmap.width) * 4);
    cairo_surface_mark_dirty(s);
    std::string bytes;
    const cairo_status_t st = cairo_surface_write_to_png_stream(s, &cairoAppend, &bytes);
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(st);
        return false;
    }
    const win::FileReplaceResult r = win::replaceFileContents(path, bytes, 0644, false);
    if (!r.ok) {
        if (error) *error = std::string("cannot write ") + path + ": " + std::strerror(r.error);
        return false;
    }
    return true;
}

} // namespace gdi
