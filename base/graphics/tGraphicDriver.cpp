/*
 * Draws lines, shapes, text and bitmaps on a device context, keeping the pen, brush and font it
 * has selected there and the DC's own objects they replaced. BeginDraw attaches the DC and resets
 * the pen state, and EndDraw puts the DC's objects back before detaching it. Drawing calls such as
 * MoveTo, LineTo and DrawString use dc_ directly and so belong between the two, while many setters
 * accept a missing DC. The DC's text colour doubles as the fill colour. The bitmap methods run
 * under one shared lock. tCDCGraphicDriver supplies the DC from handles that its caller owns.
 */
#include "base/graphics/tGraphicDriver.h"

#include "base/graphics/tBitmap.h"
#include "base/graphics/tTransform.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/gdi/SysColor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace CoreQuastel {

namespace {

// Metres in an inch, as pixels per inch become metres per pixel.
constexpr double kInchesPerMetre = 39.37007874012;

// A memory DC made from a null DC is compatible with the screen. Where none can be made, or it
// reports nothing positive, 96 stands in, so callers can divide by the result.
int ScreenPixelsPerInch(int index)
{
    CDC screen;
    if (!screen.CreateCompatibleDC(nullptr)) return 96;
    const int v = screen.GetDeviceCaps(index);
    return v > 0 ? v : 96;
}

COLORREF Ref(tColour c)
{
    return c.ColorRef();
}

tColour FromRef(COLORREF c)
{
    return tColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The characters [start, end) of the text, or one space when the pair is empty; indexes beyond
// the text are held to it.
std::string LineOf(const std::string& text, int start, int end)
{
    const int size = static_cast<int>(text.size());
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);
    // Clamping comes first, so a pair wholly past the end gives a space too: for "abc", 5 and 9
    // both become 3. A reversed pair ends up here as well.
    if (start >= end) return " ";
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

}  // namespace

// The mutex must be recursive because holders call each other: DrawBitmapAsDIB keeps it while
// DrawDIB takes it again, and DrawKeyedBitmap does the same with DrawBitmapBehind.
std::recursive_mutex& GdiLock()
{
    static std::recursive_mutex lock;
    return lock;
}

tGraphicDriver::tGraphicDriver() : background_(GetSysColor(COLOR_WINDOW)) {}

tGraphicDriver::~tGraphicDriver() = default;

// Serves as a checked cast by kind code: an unknown kind gives null. The derived class answers to
// its own code and to this one.
tGraphicDriver* tGraphicDriver::As(std::uint16_t kind)
{
    return kind == kKind ? this : nullptr;
}

std::uint16_t tGraphicDriver::Kind() const
{
    return kKind;
}

HDC tGraphicDriver::OutputDC() const
{
    return dc_ ? dc_->m_hDC : nullptr;
}

HDC tGraphicDriver::AttribDC() const
{
    return dc_ ? dc_->m_hAttribDC : nullptr;
}

CRgn* tGraphicDriver::ClipRegion() const
{
    return clip_.get();
}

int tGraphicDriver::Technology() const
{
    return dc_ ? dc_->GetDeviceCaps(TECHNOLOGY) : 0;
}

bool tGraphicDriver::IsDrawing() const
{
    return drawing_;
}

void tGraphicDriver::BeginDraw()
{
    AttachDC();
    if (dc_) dc_->SetPolyFillMode(ALTERNATE);
    // These fields are set without making a pen. The DC's own pen stays in use until a setter
    // receives a different value, since the pen setters return early on an equal one.
    penColour_ = 0;
    penWidth_ = 0;
    penStyle_ = PS_SOLID;
    pattern_ = false;
    // Has to be set before the background colour, which reaches the DC only while drawing.
    drawing_ = true;
    SetBackgroundColourRef(background_);
}

void tGraphicDriver::EndDraw()
{
    // The font, pen and brush go back while dc_ is still attached; after DetachDC there would be
    // no DC to select the old objects into.
    SetFont(nullptr);
    ReleaseSelections();
    drawing_ = false;
    DetachDC();
}

void tGraphicDriver::BeginUse()
{
    BeginDraw();
}

void tGraphicDriver::EndUse()
{
    EndDraw();
}

// The DC's own object is selected before ours is destroyed, because GDI does not properly delete
// an object that a DC still holds.
void tGraphicDriver::ReleaseSelections()
{
    if (pen_) {
        if (dc_ && replacedPen_) dc_->SelectObject(replacedPen_);
        pen_.reset();
        replacedPen_ = nullptr;
    }
    if (brush_) {
        if (dc_ && replacedBrush_) dc_->SelectObject(replacedBrush_);
        brush_.reset();
        replacedBrush_ = nullptr;
    }
}

void tGraphicDriver::SetClipRegion(CRgn* region)
{
    (void)clip_.release();
    clip_.reset(region);
    // Outside drawing the region is only kept; tCDCGraphicDriver::AttachDC selects it when the
    // next drawing starts.
    if (drawing_ && dc_) dc_->SelectClipRgn(region);
}

int tGraphicDriver::PenWidth() const
{
    return penWidth_;
}

// A GDI pen cannot be altered, so a change of width, style or colour makes a new one from the
// three fields. Putting the DC's own pen back first leaves the old pen unselected by the time the
// assignment at the end destroys it.
void tGraphicDriver::SelectNewPen()
{
    if (!dc_) return;
    if (pen_ && replacedPen_) dc_->SelectObject(replacedPen_);
    auto pen = std::make_unique<CPen>(penStyle_, penWidth_, penColour_);
    CPen* replaced = dc_->SelectObject(pen.get());
    // The first pen remembers the DC's own; later ones put that back before they go.
    if (!pen_) replacedPen_ = replaced;
    pen_ = std::move(pen);
}

// Takes the brush over and swaps it in the way SelectNewPen does. Without a DC the brush is simply
// destroyed on return.
void tGraphicDriver::SelectBrush(std::unique_ptr<CBrush> brush)
{
    if (!dc_) return;
    if (brush_ && replacedBrush_) dc_->SelectObject(replacedBrush_);
    CBrush* replaced = dc_->SelectObject(brush.get());
    if (!brush_) replacedBrush_ = replaced;
    brush_ = std::move(brush);
}

void tGraphicDriver::SetPenWidth(int width)
{
    // An equal width returns before a pen is made, which keeps repeated calls cheap.
    if (width == penWidth_) return;
    penWidth_ = width;
    SelectNewPen();
}

void tGraphicDriver::SetLineStyle(int style)
{
    int ps;
    switch (style) {
    case StyleDot: ps = PS_DOT; break;
    case StyleDash: ps = PS_DASH; break;
    case StyleDashDot: ps = PS_DASHDOT; break;
    case StyleDashDotDot: ps = PS_DASHDOTDOT; break;
    // An unknown style code draws solid, and LineStyle() then reports StyleSolid rather than the
    // code that was passed.
    default: ps = PS_SOLID; break;
    }
    if (ps == penStyle_) return;
    penStyle_ = ps;
    SelectNewPen();
}

int tGraphicDriver::LineStyle() const
{
    switch (penStyle_) {
    case PS_DOT: return StyleDot;
    case PS_DASH: return StyleDash;
    case PS_DASHDOT: return StyleDashDot;
    case PS_DASHDOTDOT: return StyleDashDotDot;
    default: return StyleSolid;
    }
}

tColour tGraphicDriver::Colour() const
{
    return FromRef(penColour_);
}

void tGraphicDriver::SetColour(tColour colour)
{
    if (Ref(colour) == penColour_) return;
    penColour_ = Ref(colour);
    SelectNewPen();
}

COLORREF tGraphicDriver::BackgroundColour() const
{
    return background_;
}

void tGraphicDriver::SetBackgroundColourRef(COLORREF colour)
{
    background_ = colour;
    // A colour set outside drawing is not lost: BeginDraw hands background_ to the DC.
    if (drawing_ && dc_) dc_->SetBkColor(colour);
}

void tGraphicDriver::SetBackgroundColour(tColour colour)
{
    SetBackgroundColourRef(Ref(colour));
}

// There is no separate field for the fill colour; it is read back from the DC's text colour, so
// without a DC the answer is a default tColour.
tColour tGraphicDriver::FillColour() const
{
    return dc_ ? FromRef(dc_->GetTextColor()) : tColour();
}

// The brush is left alone here. After this call FillColour() already reports the new colour, but
// shapes keep the old brush until SetFillColour or SetFillPattern makes another.
void tGraphicDriver::SetTextColour(tColour colour)
{
    if (dc_) dc_->SetTextColor(Ref(colour));
}

// The text colour must change first, because SetFillPattern(nullptr) reads it back from the DC to
// make the solid brush. While a pattern is in use only the text colour changes and the pattern
// stays selected.
void tGraphicDriver::SetFillColour(tColour colour)
{
    SetTextColour(colour);
    if (!pattern_) SetFillPattern(nullptr);
}

// A null pattern returns to a solid brush in the text colour and succeeds even without a DC. When
// a pattern is refused, the previous brush and pattern_ stay as they were.
bool tGraphicDriver::SetFillPattern(tBitmapSource* pattern)
{
    if (pattern) {
        if (!dc_ || pattern->Width() <= 0 || pattern->Height() <= 0) return false;
        // The bitmap is reached through a memory DC, as for any bitmap source; the brush keeps
        // its own copy.
        CDC* memory = pattern->CreateDC(dc_);
        if (!memory) return false;
        auto brush = std::make_unique<CBrush>();
        CBitmap* bitmap = memory->GetCurrentBitmap();
        // The size comparison refuses a memory DC whose selected bitmap does not have the source's
        // dimensions, so a bitmap of another size never becomes the brush.
        const bool made = bitmap && bitmap->GetBitmapDimension() == CSize(pattern->Width(), pattern->Height()) &&
                          brush->CreatePatternBrush(bitmap);
        // Released before the result is looked at, so that success and failure both give the DC
        // back.
        pattern->DeleteDC(memory);
        if (!made) return false;
        SelectBrush(std::move(brush));
        pattern_ = true;
        return true;
    }
    pattern_ = false;
    if (dc_) SelectBrush(std::make_unique<CBrush>(dc_->GetTextColor()));
    return true;
}

// Selects a font made from the description, or with null puts the DC's own font back. The caller's
// description is changed during the call and gets its point size again at the end.
void tGraphicDriver::SetFont(tFontDescription* font)
{
    if (!font) {
        if (font_) {
            if (dc_ && replacedFont_) dc_->SelectObject(replacedFont_);
            font_.reset();
            replacedFont_ = nullptr;
        }
        smallFont_ = false;
        return;
    }
    const std::int32_t points = font->PointSize();
    if (points != 0) {
        const int perInch = dc_ ? dc_->GetDeviceCaps(LOGPIXELSY) : 0;
        // A negative LOGFONT height asks for the character height without internal leading. 12
        // points at 96 pixels per inch give 12 * 96 / 72 = 16, so -16. SetHeight also clears the
        // point size, hence the value saved in points.
        font->SetHeight(-(points * (perInch > 0 ? perInch : ScreenPixelsPerInch(LOGPIXELSY)) / 72));
    }
    // The comparison sees the computed height, not the point size, so the same point size on a
    // device of another resolution makes a new font.
    if (!font_ || !(*font == description_)) {
        description_ = *font;
        // Text this low is drawn as a box by the OrBox methods. At 96 pixels per inch 4 points
        // come to 5 and count as small, while 5 points come to 6 and do not.
        smallFont_ = std::abs(description_.Log().lfHeight) <= 5;
        auto made = std::make_unique<CFont>();
        made->CreateFontIndirect(&description_.Log());
        if (dc_) {
            CFont* replaced = dc_->SelectObject(made.get());
            // Only the first selection returns the DC's own font; later ones return the font made
            // here before, which must not be remembered because the assignment below destroys it.
            if (!font_) replacedFont_ = replaced;
        }
        font_ = std::move(made);
    }
    if (points != 0) font->SetPointSize(points);
}

void tGraphicDriver::SetTransparent(bool transparent)
{
    if (dc_) dc_->SetBkMode(transparent ? TRANSPARENT : OPAQUE);
}

void tGraphicDriver::SetXorMode(bool xorMode)
{
    // In XOR mode drawing the same line a second time removes it again.
    if (dc_) dc_->SetROP2(xorMode ? R2_XORPEN : R2_COPYPEN);
}

double tGraphicDriver::PixelWidth() const
{
    int v = dc_ ? dc_->GetDeviceCaps(LOGPIXELSX) : 0;
    if (v <= 0) v = ScreenPixelsPerInch(LOGPIXELSX);
    // Metres per pixel: at 96 pixels per inch this is 1 / (96 * 39.37), about 0.000265.
    return 1.0 / (v * kInchesPerMetre);
}

double tGraphicDriver::PixelHeight() const
{
    int v = dc_ ? dc_->GetDeviceCaps(LOGPIXELSY) : 0;
    if (v <= 0) v = ScreenPixelsPerInch(LOGPIXELSY);
    return 1.0 / (v * kInchesPerMetre);
}

CRect tGraphicDriver::DeviceRect() const
{
    return CRect();
}

CPoint tGraphicDriver::CurrentPosition() const
{
    return dc_ ? dc_->GetCurrentPosition() : CPoint();
}

void tGraphicDriver::MoveTo(int x, int y)
{
    dc_->MoveTo(x, y);
}

bool tGraphicDriver::LineTo(int x, int y)
{
    return dc_->LineTo(x, y);
}

void tGraphicDriver::SetPixel(int x, int y, tColour colour)
{
    dc_->SetPixel(x, y, Ref(colour));
}

void tGraphicDriver::SetPixel(int x, int y)
{
    dc_->SetPixel(x, y, penColour_);
}

bool tGraphicDriver::Polyline(std::vector<POINT> points, int count)
{
    // A negative count becomes 0 and one beyond the vector becomes its size, so the DC never reads
    // past the points.
    count = std::clamp(count, 0, static_cast<int>(points.size()));
    return dc_->Polyline(points.data(), count);
}

bool tGraphicDriver::Circle(int cx, int cy, int r, bool filled)
{
    if (filled) return dc_->Ellipse(cx - r, cy - r, cx + r, cy + r);
    // An arc whose start and end points coincide is the full ellipse. It leaves the inside
    // untouched, where Ellipse would paint it with the brush.
    return dc_->Arc(cx - r, cy - r, cx + r, cy + r, cx + r, cy, cx + r, cy);
}

// One or two pixels are set directly in the text colour, two of them as a column. Larger dots are
// ellipses with the current pen and brush: size 5 at x = 10 spans 8 to 13.
void tGraphicDriver::Dot(int x, int y, int size)
{
    if (size <= 0) return;
    const COLORREF c = dc_->GetTextColor();
    if (size == 1) {
        dc_->SetPixel(x, y, c);
    } else if (size == 2) {
        dc_->SetPixel(x, y, c);
        dc_->SetPixel(x, y + 1, c);
    } else {
        const int half = size / 2;
        dc_->Ellipse(x - half, y - half, x + size - half, y + size - half);
    }
}

void tGraphicDriver::PolygonOutline(std::vector<POINT> points)
{
    if (points.empty()) return;
    const POINT first = points.front();
    dc_->MoveTo(first.x, first.y);
    bool drawn = false;
    // LineTo stands before the || on purpose: the other way round, the first success would skip
    // the remaining edges.
    for (const POINT& p : points) drawn = dc_->LineTo(p.x, p.y) || drawn;
    // Closes the ring only if some line was drawn; if each LineTo failed, a single pixel in the
    // pen colour marks the place.
    if (drawn) dc_->LineTo(first.x, first.y);
    else SetPixel(first.x, first.y);
}

bool tGraphicDriver::FillPolygon(std::vector<POINT> points)
{
    return dc_->Polygon(points.data(), static_cast<int>(points.size()));
}

void tGraphicDriver::RectangleOutline(int left, int top, int right, int bottom)
{
    PolygonOutline({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

bool tGraphicDriver::FillRectangle(int left, int top, int right, int bottom)
{
    return dc_->Rectangle(left, top, right, bottom);
}

bool tGraphicDriver::DrawBitmap(tBitmapSource& source, int sl, int st, int sr, int sb, int dl, int dt, int dr, int db)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    CDC* memory = source.CreateDC(dc_);
    if (!memory) return false;
    bool ok;
    // The plain copy needs identical rectangles, position included; a bitmap that is merely
    // shifted goes through StretchBlt at equal size.
    if (sl == dl && st == dt && sr == dr && sb == db) {
        ok = dc_->BitBlt(dl, dt, dr - dl, db - dt, memory, sl, st, SRCCOPY);
    } else {
        dc_->SetStretchBltMode(COLORONCOLOR);
        ok = dc_->StretchBlt(dl, dt, dr - dl, db - dt, memory, sl, st, sr - sl, sb - st, SRCCOPY);
    }
    source.DeleteDC(memory);
    dc_->Driver()->Flush();
    return ok;
}

// Paints the image only where the destination still shows the DC's current background colour, so
// the drawing already there stays on top. The result is put together in memory bitmaps and reaches
// the destination in one final copy.
bool tGraphicDriver::DrawBitmapBehind(tBitmapSource& source, int sl, int st, int sr, int sb, int dl, int dt, int dr,
                                      int db, const Palette*)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    const int w = dr - dl, h = db - dt;
    if (!dc_ || w <= 0 || h <= 0) return false;
    tBitmap mask, saved, image;
    if (!mask.CreateMonochrome(w, h) || !saved.CreateCompatible(w, h, dc_) || !image.CreateCompatible(w, h, dc_))
        return false;
    CDC* maskDC = mask.CreateDC(dc_);
    CDC* savedDC = saved.CreateDC(dc_);
    CDC* imageDC = image.CreateDC(dc_);
    CDC* sourceDC = source.CreateDC(dc_);
    bool ok = maskDC && savedDC && imageDC && sourceDC;
    if (ok) {
        // Set bits where the destination still has the background colour.
        ok = maskDC->BitBlt(0, 0, w, h, dc_, dl, dt, SRCCOPY);
        ok = ok && savedDC->BitBlt(0, 0, w, h, dc_, dl, dt, SRCCOPY);
        imageDC->SetStretchBltMode(COLORONCOLOR);
        ok = ok && imageDC->StretchBlt(0, 0, w, h, sourceDC, sl, st, sr - sl, sb - st, SRCCOPY);
        // The image where the background was, the saved drawing everywhere else.
        ok = ok && imageDC->BitBlt(0, 0, w, h, maskDC, 0, 0, SRCAND);
        // Inverted, the mask selects the drawn pixels. A background pixel ends as image OR black,
        // a drawn one as black OR saved.
        ok = ok && maskDC->PatBlt(0, 0, w, h, DSTINVERT);
        ok = ok && savedDC->BitBlt(0, 0, w, h, maskDC, 0, 0, SRCAND);
        ok = ok && imageDC->BitBlt(0, 0, w, h, savedDC, 0, 0, SRCPAINT);
        ok = ok && dc_->BitBlt(dl, dt, w, h, imageDC, 0, 0, SRCCOPY);
    }
    // Each DC is released only if it was made, which lets a partial failure above share this path.
    // The bitmaps outlive their DCs because they are locals of the whole method.
    if (sourceDC) source.DeleteDC(sourceDC);
    if (imageDC) image.DeleteDC(imageDC);
    if (savedDC) saved.DeleteDC(savedDC);
    if (maskDC) mask.DeleteDC(maskDC);
    dc_->Driver()->Flush();
    return ok;
}

// Draws the bitmap with the pixels of the key colour left transparent. The destination is copied
// to result and combined there with the image; result then goes to the screen, or with behind set
// through DrawBitmapBehind.
bool tGraphicDriver::DrawKeyedBitmap(tBitmapSource& source, int sl, int st, int sr, int sb, int dl, int dt, int dr,
                                     int db, tColour key, bool behind, const Palette* palette)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    const int w = dr - dl, h = db - dt;
    if (!dc_ || w <= 0 || h <= 0) return false;
    constexpr COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    dc_->SetBkColor(black);
    dc_->SetTextColor(white);
    tBitmap mask, image, result;
    bool ok = mask.CreateMonochrome(w, h) && image.CreateCompatible(w, h, dc_) && result.CreateCompatible(w, h, dc_);
    CDC* maskDC = ok ? mask.CreateDC(dc_) : nullptr;
    CDC* imageDC = ok ? image.CreateDC(dc_) : nullptr;
    CDC* resultDC = ok ? result.CreateDC(dc_) : nullptr;
    CDC* sourceDC = ok ? source.CreateDC(dc_) : nullptr;
    ok = ok && maskDC && imageDC && resultDC && sourceDC;
    if (ok) {
        sourceDC->SetBkColor(black);
        sourceDC->SetTextColor(white);
        imageDC->SetStretchBltMode(COLORONCOLOR);
        ok = imageDC->StretchBlt(0, 0, w, h, sourceDC, sl, st, sr - sl, sb - st, SRCCOPY);
        resultDC->SetBkColor(black);
        resultDC->SetTextColor(white);
        ok = ok && resultDC->BitBlt(0, 0, w, h, dc_, dl, dt, SRCCOPY);
        DWORD combine = SRCPAINT;
        if (dc_->GetDeviceCaps(NUMCOLORS) == 2) {
            // With two colours no mask is needed. If the key is white, AND leaves the destination
            // unchanged under white pixels; otherwise OR leaves it unchanged under black ones.
            combine = Ref(key) == white ? SRCAND : SRCPAINT;
        } else {
            // Set bits where the image has the key colour: the destination stays there, and the
            // image is black there so that OR-ing it in changes nothing.
            imageDC->SetBkColor(Ref(key));
            ok = ok && maskDC->BitBlt(0, 0, w, h, imageDC, 0, 0, SRCCOPY);
            resultDC->SetBkColor(white);
            resultDC->SetTextColor(black);
            ok = ok && resultDC->BitBlt(0, 0, w, h, maskDC, 0, 0, SRCAND);
            // The mask is now expanded with the colours swapped, set bits to black and clear bits
            // to white, so this AND blackens the key pixels and keeps the others.
            imageDC->SetBkColor(black);
            imageDC->SetTextColor(white);
            ok = ok && imageDC->BitBlt(0, 0, w, h, maskDC, 0, 0, SRCAND);
            resultDC->SetBkColor(black);
            resultDC->SetTextColor(white);
        }
        ok = ok && resultDC->BitBlt(0, 0, w, h, imageDC, 0, 0, combine);
        if (!behind) ok = ok && dc_->BitBlt(dl, dt, w, h, resultDC, 0, 0, SRCCOPY);
    }
    if (sourceDC) source.DeleteDC(sourceDC);
    if (resultDC) result.DeleteDC(resultDC);
    if (imageDC) image.DeleteDC(imageDC);
    if (maskDC) mask.DeleteDC(maskDC);
    // Must come before DrawBitmapBehind, which finds free pixels by the DC's background colour and
    // would otherwise look for black. Whatever colours the DC had on entry, it leaves with the
    // system's window colours.
    dc_->SetBkColor(GetSysColor(COLOR_WINDOW));
    dc_->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    if (ok && behind) ok = DrawBitmapBehind(result, 0, 0, w, h, dl, dt, dr, db, palette);
    dc_->Driver()->Flush();
    return ok;
}

// Draws a packed DIB, meaning header, colour table and pixels in one global block. The block stays
// the caller's: it is locked here and unlocked again, not freed.
bool tGraphicDriver::DrawDIB(HGLOBAL dib, int sl, int st, int sr, int sb, int dl, int dt, int dr, int db,
                             const Palette*)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    if (!dib || !dc_) return false;
    const size_t size = GlobalSize(dib);
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
    if (!bytes) return false;
    bool ok = false;
    const std::optional<DibHeader> header = ReadDibHeader(bytes, size);
    if (header && !header->IsCore() && header->size == kDibInfoHeaderSize) {
        // The colour table the header describes (a full one unless the used count says less).
        const size_t table = DIBColourTableSize(bytes);
        // The header's own figures decide the table's size, so it is checked against the block
        // before the table is read.
        if (kDibInfoHeaderSize + table <= size) {
            BITMAPINFO info{};
            info.bmiHeader.biWidth = header->width;
            info.bmiHeader.biHeight = header->height;
            info.bmiHeader.biPlanes = header->planes;
            info.bmiHeader.biBitCount = header->bitCount;
            info.bmiHeader.biCompression = header->compression;
            // A table entry takes four bytes, so 1024 bytes are 256 colours.
            info.bmiHeader.biClrUsed = static_cast<DWORD>(table / 4);
            std::memcpy(info.bmiColors, bytes + kDibInfoHeaderSize, std::min(table, sizeof info.bmiColors));
            // Widened before the sign change, since the lowest 32-bit height has no positive
            // 32-bit counterpart.
            const std::int64_t rows = header->height < 0 ? -static_cast<std::int64_t>(header->height) : header->height;
            // A positive height means rows stored from the bottom up, and the source row then
            // counts from the bottom: with 100 rows, st = 10 and sb = 30 start at row 70. Top-down
            // rows use st as it is.
            const int sourceRow = header->height < 0 ? st : static_cast<int>(rows) - sb;
            dc_->SetStretchBltMode(COLORONCOLOR);
            ok = dc_->StretchDIBits(dl, dt, dr - dl, db - dt, sl, sourceRow, sr - sl, sb - st,
                                    bytes + kDibInfoHeaderSize + table, size - kDibInfoHeaderSize - table, &info,
                                    DIB_RGB_COLORS, SRCCOPY) != 0;
        }
    }
    GlobalUnlock(dib);
    dc_->Driver()->Flush();
    return ok;
}

bool tGraphicDriver::DrawBitmapAsDIB(tBitmapSource& source, int sl, int st, int sr, int sb, int dl, int dt, int dr,
                                     int db, const Palette* palette)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    HGLOBAL dib = source.ToDIB(palette);
    if (!dib) return false;
    const bool ok = DrawDIB(dib, sl, st, sr, sb, dl, dt, dr, db, palette);
    // The block made by ToDIB belongs to this method and is freed whether or not the drawing
    // succeeded.
    GlobalFree(dib);
    return ok;
}

bool tGraphicDriver::FillPolygonRegion(const std::vector<POINT>& points, bool transparent)
{
    if (!dc_) return false;
    CRgn region;
    if (!region.CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE)) return false;
    const int mode = dc_->SetBkMode(transparent ? TRANSPARENT : OPAQUE);
    // PaintRgn uses only the brush, so unlike FillPolygon no pen outline appears. The background
    // mode decides whether the gaps of a hatched brush are painted, and is put back afterwards.
    const bool ok = dc_->PaintRgn(&region);
    dc_->SetBkMode(mode);
    return ok;
}

// The hatch takes the pen colour of this moment; a later SetColour does not reach it. If no
// pattern is in use, a later SetFillColour replaces the hatch with a solid brush.
void tGraphicDriver::SetHatch(int style)
{
    hatch_ = style >= 1 && style <= 5 ? style : HS_HORIZONTAL;
    if (dc_) SelectBrush(std::make_unique<CBrush>(hatch_, penColour_));
}

void tGraphicDriver::ApplyTextAlignment()
{
    // With TA_UPDATECP text starts at the DC's current position, which is why the text methods
    // move there first. Vertical code 2, the middle, has no flag of its own and falls to TA_TOP;
    // TextCorners makes up the half height.
    UINT flags = TA_UPDATECP;
    flags |= alignH_ == 1 ? TA_CENTER : alignH_ == 2 ? TA_RIGHT : TA_LEFT;
    flags |= alignV_ == 1 ? TA_BASELINE : alignV_ == 3 ? TA_BOTTOM : TA_TOP;
    dc_->SetTextAlign(flags);
}

void tGraphicDriver::SetTextAlignment(int horizontal, int vertical)
{
    alignH_ = horizontal;
    alignV_ = vertical;
    ApplyTextAlignment();
}

double tGraphicDriver::TextAngle() const
{
    // The escapement turns counter-clockwise while device y grows downwards, so the angle is
    // mirrored: a quarter turn gives 3/2 pi. The correction below brings a negative remainder back
    // into 0 to 2 pi.
    double a = std::fmod(2.0 * std::numbers::pi - description_.Escapement(), 2.0 * std::numbers::pi);
    if (a < 0.0) a += 2.0 * std::numbers::pi;
    return a;
}

// Borrows the pen for a thin solid outline in the text colour. Width, colour and style are read
// first so that the caller's pen can be set again afterwards.
void tGraphicDriver::DrawBoxOutline(const std::vector<POINT>& box)
{
    const int width = penWidth_;
    const tColour colour = Colour();
    const int style = LineStyle();
    SetPenWidth(0);
    SetColour(FillColour());
    SetLineStyle(StyleSolid);
    PolygonOutline(box);
    SetLineStyle(style);
    SetColour(colour);
    SetPenWidth(width);
}

void tGraphicDriver::DrawTextLinesOrBox(const std::string& text, const std::vector<int>& starts,
                                        const std::vector<int>& ends, const std::vector<POINT>& box, double spacing)
{
    if (smallFont_) DrawBoxOutline(box);
    else DrawTextLines(text, starts, ends, spacing);
}

void tGraphicDriver::DrawTextOrBox(const std::string& text, const std::vector<POINT>& box)
{
    if (smallFont_) DrawBoxOutline(box);
    else DrawString(text);
}

void tGraphicDriver::DrawString(const std::string& text)
{
    const CPoint at = dc_->GetCurrentPosition();
    const UINT align = dc_->GetTextAlign();
    dc_->MoveTo(at.x, at.y);
    // An empty rectangle is enough as an anchor, because DT_NOCLIP lets the text run beyond it.
    CRect r(at.x, at.y, at.x, at.y);
    dc_->DrawText(text, &r, DT_NOCLIP | DT_SINGLELINE);
    dc_->SetTextAlign(align);
    // Drawing with TA_UPDATECP moves the current position, so it is put back for the caller.
    dc_->MoveTo(at.x, at.y);
}

void tGraphicDriver::DrawTextLines(const std::string& text, const std::vector<int>& starts,
                                   const std::vector<int>& ends, double spacing)
{
    const CPoint at = dc_->GetCurrentPosition();
    // A right angle past the text direction points to the next line. For level text the step is
    // (0, spacing); for text turned a quarter counter-clockwise it is (spacing, 0).
    const double a = TextAngle() + std::numbers::pi / 2.0;
    // The fraction of a step is dropped once and so adds up: with spacing 10.9 the line at index
    // 10 of level text lies 100 pixels down, not 109.
    const int stepX = static_cast<int>(std::cos(a) * spacing);
    const int stepY = static_cast<int>(std::sin(a) * spacing);
    const size_t lines = std::min(starts.size(), ends.size());
    if (lines == 0) DrawString(" ");
    CPoint p = at;
    for (size_t i = 0; i < lines; ++i) {
        dc_->MoveTo(p.x, p.y);
        DrawString(LineOf(text, starts[i], ends[i]));
        p.x += stepX;
        p.y += stepY;
    }
    dc_->MoveTo(at.x, at.y);
}

// Gives the four corners of the turned text box in ring order, and the offset by which the start
// has to move so that a block of several lines sits as its vertical alignment asks.
void tGraphicDriver::TextCorners(CPoint& offset, POINT start, const CRect& rect, double angle,
                                 std::vector<POINT>& corners)
{
    const double w = rect.Width();
    const double h = rect.Height();
    const double hOffset = alignH_ == 1 ? w / 2.0 : alignH_ == 2 ? w : 0.0;
    TEXTMETRIC tm{};
    if (dc_) dc_->GetTextMetrics(&tm);
    double v = 0.0;
    double g = 0.0;
    switch (alignV_) {
    // v is the height of the alignment point within the box. g is how far the first line must
    // rise: GDI already aligns that one line, so three lines of 20 aligned at the bottom leave 60
    // - 20 = 40. The middle case uses half the box because GDI draws it from the top.
    case 1: v = h - tm.tmDescent; g = h - tm.tmHeight; break;
    case 2: v = h / 2.0; g = h / 2.0; break;
    case 3: v = h; g = h - tm.tmHeight; break;
    default: break;
    }
    tTransform t;
    // Moving the alignment point to the origin before the rotation makes the box turn about that
    // point and not about its corner.
    t.Translate(-hOffset, -v, 0.0);
    t.Rotate(angle);
    t.Translate(rect.left, rect.top, 0.0);
    corners.clear();
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{w, h}, std::pair{0.0, h}}) {
        const C2DCoord c = t.Apply2D(x, y);
        corners.push_back(POINT{static_cast<LONG>(c.x), static_cast<LONG>(c.y)});
    }
    tTransform lift;
    lift.Translate(0.0, -g, 0.0);
    lift.Rotate(angle);
    const C2DCoord o = lift.Apply2D(rect.left - start.x, rect.top - start.y);
    offset = CPoint(static_cast<int>(o.x), static_cast<int>(o.y));
}

void tGraphicDriver::TextBox(CPoint& offset, const std::string& text, std::vector<POINT>& corners)
{
    const CPoint at = dc_->GetCurrentPosition();
    const double escapement = description_.Escapement();
    description_.SetEscapement(0.0);
    CRect r(at.x, at.y, at.x, at.y);
    // DT_CALCRECT only measures, widening the rectangle to the text without drawing.
    dc_->DrawText(text, &r, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE);
    double reduced = std::fmod(escapement, 2.0 * std::numbers::pi);
    if (reduced < 0.0) reduced += 2.0 * std::numbers::pi;
    // The escapement must be back before TextAngle() reads it below. It returns reduced to 0 to 2
    // pi, so -pi/2 is stored as 3/2 pi.
    description_.SetEscapement(reduced);
    dc_->MoveTo(at.x, at.y);
    TextCorners(offset, at, r, TextAngle(), corners);
}

void tGraphicDriver::TextLinesBox(CPoint& offset, const std::string& text, const std::vector<int>& starts,
                                  const std::vector<int>& ends, std::vector<POINT>& corners, double spacing)
{
    const CPoint at = dc_->GetCurrentPosition();
    const double escapement = description_.Escapement();
    description_.SetEscapement(0.0);
    const int step = static_cast<int>(spacing);
    const size_t lines = std::min(starts.size(), ends.size());
    CRect all;
    // With no lines one space is measured, matching the space that DrawTextLines draws in that
    // case.
    for (size_t i = 0; i < std::max<size_t>(lines, 1); ++i) {
        const std::string line = lines ? LineOf(text, starts[i], ends[i]) : std::string(" ");
        const int y = at.y + static_cast<int>(i) * step;
        CRect r(at.x, y, at.x, y);
        dc_->DrawText(line, &r, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE);
        // UnionRect expects ordered edges. The first rectangle is copied below, not united, so
        // that the empty starting value plays no part.
        r.NormalizeRect();
        if (i == 0) all = r;
        else all.UnionRect(all, r);
    }
    double reduced = std::fmod(escapement, 2.0 * std::numbers::pi);
    if (reduced < 0.0) reduced += 2.0 * std::numbers::pi;
    description_.SetEscapement(reduced);
    dc_->MoveTo(at.x, at.y);
    TextCorners(offset, at, all, TextAngle(), corners);
}

// This class copies nothing to other DCs and reports failure; tCDCGraphicDriver has the working
// copy.
bool tGraphicDriver::BlitToDC(CDC*, int, int, int, int, int, int, int, int, DWORD)
{
    return false;
}

bool tGraphicDriver::BlitToDriver(tGraphicDriver&, int, int, int, int, int, int, int, int, DWORD)
{
    return false;
}

// The driver over device-context handles ----------------------------------------------------

tCDCGraphicDriver::~tCDCGraphicDriver()
{
    // Drawing has to end here, while owned_ still exists. After EndDraw the DetachDC below finds
    // nothing left and returns.
    if (IsDrawing()) EndDraw();
    DetachDC();
}

tGraphicDriver* tCDCGraphicDriver::As(std::uint16_t kind)
{
    return kind == kKind || kind == tGraphicDriver::kKind ? this : nullptr;
}

std::uint16_t tCDCGraphicDriver::Kind() const
{
    return kKind;
}

// Only stores the handles. AttachDC reads them at the next BeginDraw, so a change during drawing
// waits until then.
bool tCDCGraphicDriver::SetDC(HDC output, HDC attribute)
{
    output_ = output;
    attribute_ = attribute;
    return output != nullptr;
}

void tCDCGraphicDriver::AttachDC()
{
    if (!output_ || owned_) return;
    owned_ = std::make_unique<CDC>();
    owned_->Attach(output_);
    // Attach uses the one handle for both output and queries, so a separate attribute DC has to be
    // set after it.
    if (attribute_) owned_->SetAttribDC(attribute_);
    owned_->SelectClipRgn(ClipRegion());
    dc_ = owned_.get();
}

void tCDCGraphicDriver::DetachDC()
{
    if (!owned_) return;
    owned_->SelectClipRgn(nullptr);
    // The CDC destructor deletes a DC it still holds, so the caller's handle is taken out first.
    // The clip is removed before that, since the DC lives on after this driver lets go.
    owned_->Detach();
    owned_.reset();
    dc_ = nullptr;
}

CRect tCDCGraphicDriver::DeviceRect() const
{
    // Works from the stored handles, not dc_, so the size can be asked for outside drawing as
    // well.
    CDC* dc = CDC::FromHandle(attribute_ ? attribute_ : output_);
    if (!dc) return CRect();
    const int technology = dc->GetDeviceCaps(TECHNOLOGY);
    if (technology == DT_RASPRINTER || technology == DT_PLOTTER)
        return CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    const CBitmap* bitmap = dc->GetCurrentBitmap();
    if (bitmap) {
        const CSize size = bitmap->GetBitmapDimension();
        return CRect(0, 0, size.cx, size.cy);
    }
    // Memory DCs always hold a bitmap; a DC without one draws on a window's surface, whose device
    // is the client area.
    return CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
}

bool tCDCGraphicDriver::BlitToDC(CDC* target, int sl, int st, int, int, int dl, int dt, int dr, int db, DWORD rop)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    if (!target || !dc_) return false;
    // The size comes from the destination rectangle alone; the source's right and bottom edges are
    // ignored and nothing is scaled.
    const bool ok = target->BitBlt(dl, dt, dr - dl, db - dt, dc_, sl, st, rop);
    target->Driver()->Flush();
    return ok;
}

bool tCDCGraphicDriver::BlitToDriver(tGraphicDriver& target, int sl, int st, int sr, int sb, int dl, int dt, int dr,
                                     int db, DWORD rop)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    // Both guards take the same recursive mutex, as the two drivers share it, so this one only
    // deepens the hold. The target must be attached for OutputDC() to give a handle.
    std::lock_guard<std::recursive_mutex> second(GdiLock());
    return BlitToDC(CDC::FromHandle(target.OutputDC()), sl, st, sr, sb, dl, dt, dr, db, rop);
}

}  // namespace CoreQuastel
