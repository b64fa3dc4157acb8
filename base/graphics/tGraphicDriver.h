#pragma once
// The graphic driver: device-unit drawing calls (lines, polygons, circles, text, bitmaps) turned
// into device-context calls, with the current pen, brush, font and colours kept by the driver.
// tGraphicDriver draws on a CDC that a concrete driver attaches (AttachDC/DetachDC).
#include "base/graphics/tColour.h"
#include "base/graphics/tFontDescription.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Geometry.h"
#include "platform/win/Memory.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct Palette;

namespace CoreQuastel {

class tBitmapSource;

// The process-wide lock that serialises bitmap transfers of every driver; re-entrant.
std::recursive_mutex& GdiLock();

class tGraphicDriver {
public:
    enum tLineStyle { StyleSolid = 0, StyleDot = 1, StyleDash = 2, StyleDashDot = 3, StyleDashDotDot = 4 };
    static constexpr std::uint16_t kKind = 0;

    tGraphicDriver();
    tGraphicDriver(const tGraphicDriver&) = delete;
    tGraphicDriver& operator=(const tGraphicDriver&) = delete;

    virtual tGraphicDriver* As(std::uint16_t kind);
    virtual std::uint16_t Kind() const;
    virtual ~tGraphicDriver();

    virtual HDC OutputDC() const;
    virtual HDC AttribDC() const;
    virtual CRgn* ClipRegion() const;
    virtual int Technology() const;
    virtual bool IsDrawing() const;
    virtual void BeginDraw();
    virtual void EndDraw();
    virtual void BeginUse();
    virtual void EndUse();
    // Takes the region (the driver deletes the one it holds when destroyed); the one held before
    // goes back to the caller.
    virtual void SetClipRegion(CRgn* region);
    virtual int PenWidth() const;
    virtual void SetPenWidth(int width);
    virtual void SetLineStyle(int style);
    virtual int LineStyle() const;
    virtual tColour Colour() const;
    virtual void SetColour(tColour colour);
    virtual COLORREF BackgroundColour() const;
    virtual void SetBackgroundColourRef(COLORREF colour);
    virtual void SetBackgroundColour(tColour colour);
    virtual tColour FillColour() const;
    virtual void SetTextColour(tColour colour);
    virtual void SetFillColour(tColour colour);
    virtual void SetFont(tFontDescription* font);
    virtual void SetTransparent(bool transparent);
    // A bitmap selects a brush that repeats it (the pattern flag is set); null selects the solid
    // brush of the fill colour and clears the flag. False when the bitmap cannot make a brush.
    virtual bool SetFillPattern(tBitmapSource* pattern);
    bool HasFillPattern() const { return pattern_; }
    virtual void SetXorMode(bool xorMode);
    // Metres per pixel across and down.
    virtual double PixelWidth() const;
    virtual double PixelHeight() const;
    virtual CRect DeviceRect() const;
    virtual CPoint CurrentPosition() const;
    virtual void MoveTo(int x, int y);
    virtual bool LineTo(int x, int y);
    virtual void SetPixel(int x, int y, tColour colour);
    virtual void SetPixel(int x, int y);
    virtual bool Polyline(std::vector<POINT> points, int count);
    virtual bool Circle(int cx, int cy, int radius, bool filled);
    virtual void Dot(int x, int y, int size);
    virtual void PolygonOutline(std::vector<POINT> points);
    virtual bool FillPolygon(std::vector<POINT> points);
    virtual void RectangleOutline(int left, int top, int right, int bottom);
    virtual bool FillRectangle(int left, int top, int right, int bottom);
    virtual bool DrawBitmap(tBitmapSource& source, int sl, int st, int sr, int sb, int dl, int dt, int dr, int db);
    // The source rectangle scaled into the destination rectangle, shown only where the
    // destination still has the output DC's background colour: drawing already there stays in
    // front. On this true-colour screen a palette changes nothing; it is accepted for callers.
    virtual bool DrawBitmapBehind(tBitmapSource& source, int sl, int st, int sr, int sb, int dl, int dt, int dr, int db,
                                  const Palette* palette = nullptr);
    // The same copy with the pixels of the key colour left out; with `behind` the result goes
    // behind the existing drawing as DrawBitmapBehind does. Afterwards the output DC has the
    // system window and window-text colours as background and text colours.
    virtual bool DrawKeyedBitmap(tBitmapSource& source, int sl, int st, int sr, int sb, int dl, int dt, int dr, int db,
                                 tColour key, bool behind, const Palette* palette = nullptr);
    // A packed DIB in global memory (null draws nothing) or a bitmap passed as one, copied from the
    // source rectangle (rows counted from the top) into the destination rectangle.
    virtual bool DrawDIB(HGLOBAL dib, int sl, int st, int sr, int sb, int dl, int dt, int dr, int db,
                         const Palette* palette = nullptr);
    virtual bool DrawBitmapAsDIB(tBitmapSource& source, int sl, int st, int sr, int sb, int dl, int dt, int dr, int db,
                                 const Palette* palette = nullptr);
    // The polygon (ALTERNATE filling) painted with the brush, without an outline; `transparent`
    // sets the background mode for the call only.
    virtual bool FillPolygonRegion(const std::vector<POINT>& points, bool transparent);
    virtual void SetHatch(int style);
    virtual void ApplyTextAlignment();
    virtual void SetTextAlignment(int horizontal, int vertical);
    virtual void DrawTextLinesOrBox(const std::string& text, const std::vector<int>& starts,
                                    const std::vector<int>& ends, const std::vector<POINT>& box, double spacing);
    virtual void DrawTextLines(const std::string& text, const std::vector<int>& starts, const std::vector<int>& ends,
                               double spacing);
    virtual void DrawTextOrBox(const std::string& text, const std::vector<POINT>& box);
    virtual void DrawString(const std::string& text);
    virtual void TextLinesBox(CPoint& offset, const std::string& text, const std::vector<int>& starts,
                              const std::vector<int>& ends, std::vector<POINT>& corners, double spacing);
    virtual void TextBox(CPoint& offset, const std::string& text, std::vector<POINT>& corners);
    virtual bool BlitToDC(CDC* target, int sl, int st, int sr, int sb, int dl, int dt, int dr, int db, DWORD rop);
    virtual bool BlitToDriver(tGraphicDriver& target, int sl, int st, int sr, int sb, int dl, int dt, int dr, int db,
                              DWORD rop);
    virtual void TextCorners(CPoint& offset, POINT start, const CRect& rect, double angle, std::vector<POINT>& corners);
    virtual void AttachDC() = 0;
    virtual void DetachDC() = 0;

    bool IsSmallFont() const { return smallFont_; }
    // The pen and brush the driver made and selected (null while the DC's own are in use).
    const CPen* Pen() const { return pen_.get(); }
    const CBrush* Brush() const { return brush_.get(); }
    const CFont* Font() const { return font_.get(); }
    int HatchStyle() const { return hatch_; }

protected:
    CDC* dc_ = nullptr;

private:
    void SelectNewPen();
    void SelectBrush(std::unique_ptr<CBrush> brush);
    void ReleaseSelections();
    // The text direction of the current font, in [0, 2 pi).
    double TextAngle() const;
    void DrawBoxOutline(const std::vector<POINT>& box);

    std::unique_ptr<CRgn> clip_;
    bool drawing_ = false;
    bool pattern_ = false;
    bool smallFont_ = false;
    int penWidth_ = 0;
    int penStyle_ = 0;
    int hatch_ = 0;
    COLORREF penColour_ = 0;
    COLORREF background_;
    std::unique_ptr<CPen> pen_;
    CPen* replacedPen_ = nullptr;
    std::unique_ptr<CBrush> brush_;
    CBrush* replacedBrush_ = nullptr;
    std::unique_ptr<CFont> font_;
    CFont* replacedFont_ = nullptr;
    tFontDescription description_;
    int alignH_ = 0;
    int alignV_ = 0;
};

// The driver over a pair of device-context handles: an output DC and an optional attribute DC.
class tCDCGraphicDriver : public tGraphicDriver {
public:
    static constexpr std::uint16_t kKind = 20;

    tCDCGraphicDriver() = default;
    ~tCDCGraphicDriver() override;

    tGraphicDriver* As(std::uint16_t kind) override;
    std::uint16_t Kind() const override;
    CRect DeviceRect() const override;
    bool BlitToDC(CDC* target, int sl, int st, int sr, int sb, int dl, int dt, int dr, int db, DWORD rop) override;
    bool BlitToDriver(tGraphicDriver& target, int sl, int st, int sr, int sb, int dl, int dt, int dr, int db,
                      DWORD rop) override;
    void AttachDC() override;
    void DetachDC() override;
    virtual bool SetDC(HDC output, HDC attribute);

private:
    HDC output_ = nullptr;
    HDC attribute_ = nullptr;
    std::unique_ptr<CDC> owned_;
};

}  // namespace CoreQuastel
