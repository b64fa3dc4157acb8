#pragma once
// Device contexts: drawing with pens, brushes and fonts in logical coordinates that a mapping mode
// turns into device pixels, onto a window, a bitmap in memory or a printed page.
//
// A device context (HDC) holds the drawing state (selected objects, colours, raster operation,
// mapping, clipping, current position) and draws through a drawing driver (platform/gdi/
// DrawingDriver.h): the recording driver (tests), the raster driver on cairo (screen and memory
// bitmaps) or the PDF driver on cairo (printing). CDC is the object over a device context handle;
// CPaintDC and CClientDC draw on a window's client area through the window surface provider that
// the front end installs (gdi::SetSurfaceProvider); a memory DC (CreateCompatibleDC) draws into
// the bitmap selected into it.
//
// GDI objects (CPen, CBrush, CFont, CBitmap, CRgn) are descriptions: selecting one copies its
// description into the DC, and SelectObject answers the object selected before (a stock object
// when none was selected), for the caller to select back.
#include "platform/gdi/Geometry.h"
#include "platform/win/wintypes.h"

#include <memory>
#include <string>
#include <vector>

struct Bitmap;
class CWnd;
class CDC;
class CGdiObject;
class CBitmap;

namespace gdi {
class DrawingDriver;
struct DeviceContext;
} // namespace gdi

using HDC = gdi::DeviceContext*;
using HGDIOBJ = CGdiObject*;

// Colours: 0x00BBGGRR.
using COLORREF = DWORD;
constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;
inline constexpr int PS_USERSTYLE = 7;
inline constexpr int PS_STYLE_MASK = 0x0F;
// The extended pen's end caps and type (CPen::CreatePen with a brush, the ExtCreatePen form).
inline constexpr int PS_ENDCAP_ROUND = 0x000;
inline constexpr int PS_ENDCAP_SQUARE = 0x100;
inline constexpr int PS_ENDCAP_FLAT = 0x200;
inline constexpr int PS_ENDCAP_MASK = 0xF00;
inline constexpr int PS_COSMETIC = 0x00000;
inline constexpr int PS_GEOMETRIC = 0x10000;
inline constexpr int PS_TYPE_MASK = 0xF0000;

// Brush styles and hatches.
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = 1;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Binary raster operations (pen against destination).
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// Ternary raster operations of BitBlt, StretchBlt and PatBlt (pattern, source, destination).
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Stretch modes.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

// Background modes, polygon fill modes, arc directions.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;
inline constexpr int AD_COUNTERCLOCKWISE = 1;
inline constexpr int AD_CLOCKWISE = 2;

// Mapping modes.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// Text alignment of TextOut.
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;

// DrawText formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;

// ExtTextOut options.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// Font weights, character sets and pitch.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_THIN = 100;
inline constexpr int FW_LIGHT = 300;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_MEDIUM = 500;
inline constexpr int FW_SEMIBOLD = 600;
inline constexpr int FW_BOLD = 700;
inline constexpr int FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

// GetDeviceCaps indexes and answers.
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int DT_PLOTTER = 0;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int RC_BITBLT = 1;
inline constexpr int RC_STRETCHBLT = 0x0800;

// Answers of the clipping calls.
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth; // x is the width
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    LONG lbHatch;
};

inline constexpr int LF_FACESIZE = 32;
struct LOGFONT {
    LONG lfHeight; // < 0: character height; > 0: cell height (with internal leading); logical units
    LONG lfWidth;
    LONG lfEscapement;  // tenths of a degree, counter-clockwise
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
using LOGFONTA = LOGFONT;

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// A print job: the document name and the output file (the PDF written).
struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    LPCSTR lpszDocName = nullptr;
    LPCSTR lpszOutput = nullptr;
};

// GDI objects ---------------------------------------------------------------------------------

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // The handle: the object itself once created, null before.
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL DeleteObject();
    static CGdiObject* FromHandle(HGDIOBJ h) { return h; }
    // 0 pen, 1 brush, 2 font, 3 bitmap, 4 region, 5 palette; -1 not created.
    virtual int Kind() const = 0;

protected:
    void Created() { m_hObject = this; }
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    // The extended pen (ExtCreatePen): cosmetic (width 1) or geometric, in the colour of a solid
    // brush, with its end caps; PS_USERSTYLE takes 1 to 16 dash and gap lengths (pixels for a
    // cosmetic pen, logical units for a geometric one). FALSE for a cosmetic pen wider than 1, a
    // brush that is not solid, or lengths without PS_USERSTYLE (or that style without lengths).
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr);
    BOOL CreatePenIndirect(const LOGPEN* pen);
    int GetLogPen(LOGPEN* pen) const;
    int Kind() const override { return 0; }
    LOGPEN m_log{PS_SOLID, {1, 0}, 0};
    std::vector<DWORD> m_userStyle;   // the dash and gap lengths of PS_USERSTYLE
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    BOOL CreateBrushIndirect(const LOGBRUSH* brush);
    // A brush that repeats a copy of the bitmap from the device origin. A monochrome bitmap
    // paints its clear bits in the DC's text colour and its set bits in the background colour.
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateStockObject(int index);
    int Kind() const override { return 1; }
    LOGBRUSH m_log{BS_SOLID, 0, 0};
    std::shared_ptr<const Bitmap> m_pattern; // the pattern of a BS_PATTERN brush
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCSTR faceName);
    // A font of pointSize tenths of a point for the DC's vertical resolution (the screen's when null).
    BOOL CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc = nullptr);
    BOOL CreateStockObject(int index);
    int GetLogFont(LOGFONT* font) const;
    int Kind() const override { return 2; }
    LOGFONT m_log{};
};

// A bitmap: a screen bitmap (platform/gdi/Dib.h) shared with the memory DCs it is selected into.
// What GetBitmap tells of a bitmap: its size, row bytes (padded to 16 bits), planes and depth.
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;
};

class CBitmap : public CGdiObject {
public:
    // The bitmap's description; 0 when the bitmap was not made.
    int GetBitmap(BITMAP* out) const;
    // A bitmap of the DC's kind (true colour) of the given size, black.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // A bitmap with the given bits (bits per pixel 1, 24 or 32; rows top first, padded to 16 bits
    // for 1 bit and to 32 bits otherwise); the bits may be null (black).
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // Adopts a screen bitmap.
    BOOL Attach(std::shared_ptr<Bitmap> bitmap);
    CSize GetBitmapDimension() const;
    std::shared_ptr<Bitmap> GetBits() const { return bitmap_; }
    int Kind() const override { return 3; }

private:
    std::shared_ptr<Bitmap> bitmap_;
};

// A region: a rectangle, or polygons filled by a fill mode (ALTERNATE or WINDING). FillRgn and
// PaintRgn fill polygon regions exactly; as a clipping region a polygon region clips drawing that
// the drivers make as cairo paths (every PDF page) exactly, and the pixel-exact raster drawing
// (thin lines, pixels, rectangle fills) to its bounding box.
class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    // At least three points per polygon; answers FALSE otherwise.
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    BOOL CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode);
    bool IsPolygon() const { return !m_counts.empty(); }
    int Kind() const override { return 4; }
    CRect m_rect;                 // the rectangle, or the polygons' bounding box
    std::vector<POINT> m_points;  // the polygons' corners, one polygon after another
    std::vector<int> m_counts;    // corners per polygon; empty for a rectangle
    int m_fillMode = ALTERNATE;
};

// A logical palette: up to 256 colours. The screen is true colour, so selecting and realising a
// palette changes no pixel; the palette is kept for the DIBs and bitmaps that are given it.
struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};
// Room for the largest palette, so that no reader goes past the object.
struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[256];
};

class CPalette : public CGdiObject {
public:
    // 1 to 256 entries; FALSE otherwise.
    BOOL CreatePalette(const LOGPALETTE* palette);
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    int Kind() const override { return 5; }
    std::vector<PALETTEENTRY> m_entries;
};

// A DIB described for StretchDIBits: the info header and the colour table that follows it.
struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0; // negative: rows top-down
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
// Room for the largest colour table (256 entries), so that no reader goes past the object.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;

// Device contexts ----------------------------------------------------------------------------

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;       // where drawing goes
    HDC m_hAttribDC = nullptr; // where attributes are asked (the same unless set apart)
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    // Takes a handle made elsewhere (not deleted with the object); Detach gives it back.
    BOOL Attach(HDC hdc);
    HDC Detach();
    void SetAttribDC(HDC hdc) { m_hAttribDC = hdc; }
    void SetOutputDC(HDC hdc) { m_hDC = hdc; }
    // The CDC that made the handle (null for a handle of no CDC).
    static CDC* FromHandle(HDC hdc);

    // A memory DC like the given one (or the screen when null): a 1 by 1 monochrome bitmap until
    // a bitmap is selected.
    BOOL CreateCompatibleDC(CDC* dc);
    // A DC over a drawing driver of the caller's (recording DCs for tests, printers).
    BOOL CreateFromDriver(std::unique_ptr<gdi::DrawingDriver> driver);
    // A printer DC: the driver name "PDF" makes a PDF printer whose pages StartDoc/StartPage/
    // EndPage/EndDoc write into the output file (DOCINFO's output when given, else this one). The
    // device string may give the paper as "A4", "A3", "Letter" or "Legal" with ",landscape", and
    // the resolution as ",<n>dpi" (300 otherwise).
    BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
    // The DC of an installed printer (the default one for an empty name), writing into output in
    // place of the printer's port when output is given: FALSE when there is no such printer or
    // its DC cannot be made.
    BOOL CreatePrinterDC(const std::string& printerName, const std::string& output = std::string());
    BOOL DeleteDC();
    gdi::DrawingDriver* Driver() const;

    // Device capabilities.
    int GetDeviceCaps(int index) const;
    BOOL IsPrinting() const { return m_bPrinting; }
    BOOL m_bPrinting = FALSE;

    // Printing.
    int StartDoc(const DOCINFO* doc);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    // Saved states: SaveDC answers a level for RestoreDC (-1: the last saved).
    int SaveDC();
    BOOL RestoreDC(int saved);

    // Objects.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // The palette the DC's colours are taken from; answers the one selected before (null for the
    // default palette). Realising maps no entries on this true-colour screen and answers 0.
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette();
    CPalette* GetCurrentPalette() const;
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // Attributes.
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetROP2(int mode);
    int SetPolyFillMode(int mode);
    int SetStretchBltMode(int mode);
    int SetArcDirection(int direction);
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;

    // Mapping.
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPSIZE size) const;
    void DPtoLP(LPPOINT points, int count = 1) const;

    // Clipping (device rectangles underneath; logical coordinates in the calls).
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    // The region (device coordinates) replaces the clipping; null removes it.
    int SelectClipRgn(CRgn* region);
    int GetClipBox(LPRECT rect) const;

    // Lines and shapes.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const int* counts, int polygons);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    // Arcs of the ellipse in the box, from the ray through the start point to the ray through the
    // end point, in the arc direction (counter-clockwise unless set otherwise).
    BOOL Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT r, POINT start, POINT end) { return Arc(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y); }
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
    COLORREF GetPixel(int x, int y) const;

    // Filled areas.
    void FillRect(LPCRECT rect, CBrush* brush);
    // The region's inside (logical coordinates) with the brush, or with the selected brush.
    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL PaintRgn(CRgn* region);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void InvertRect(LPCRECT rect);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(LPCRECT rect);
    // Inverts the frame of the new rectangle and of the last one (null for none), each of the
    // given edge thickness, as for dragging an outline.
    void DrawDragRect(LPCRECT rect, SIZE size, LPCRECT lastRect, SIZE lastSize, CBrush* brush = nullptr,
                      CBrush* lastBrush = nullptr);

    // Text.
    BOOL TextOut(int x, int y, const char* text, int count);
    BOOL TextOut(int x, int y, const std::string& text) { return TextOut(x, y, text.c_str(), static_cast<int>(text.size())); }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text, UINT count, const int* dx);
    // Lays the text out in the rectangle; answers the height of the text (0 on failure). With
    // DT_CALCRECT nothing is drawn and the rectangle is set to the text's extent.
    int DrawText(const char* text, int count, LPRECT rect, UINT format);
    int DrawText(const std::string& text, LPRECT rect, UINT format) { return DrawText(text.c_str(), static_cast<int>(text.size()), rect, format); }
    CSize GetTextExtent(const char* text, int count) const;
    CSize GetTextExtent(const std::string& text) const { return GetTextExtent(text.c_str(), static_cast<int>(text.size())); }
    CSize GetOutputTextExtent(const std::string& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;

    // Bitmaps.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    DWORD rop);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    // Copies the source rectangle of a DIB (x, y from its bottom-left corner for a bottom-up DIB,
    // top-left for a top-down one) into the destination rectangle, scaling as StretchBlt does.
    // The header must describe `bits` (bitsSize bytes); DIB_RGB_COLORS only. Answers the rows
    // copied, 0 on failure.
    // The bitmap's pixels as a DIB of the header's bit count (1, 4, 8, 24 or 32; uncompressed):
    // fills the header's size, planes and image size and the colour table: black and white for
    // 1 bit, the standard sixteen colours for 4, the DC's palette (the default palette when none
    // is selected) for 8; with
    // bits the scan lines from start (counted from the bottom) are written, rows padded to 32 bits.
    // Answers the number of lines written (the bitmap's height without bits); 0 on failure.
    int GetDIBits(CBitmap* bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
    int StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                      const void* bits, size_t bitsSize, const BITMAPINFO* info, UINT usage, DWORD rop);

protected:
    bool ownsHandle_ = false;
};

// The window surface a CPaintDC or CClientDC draws on.
namespace gdi {

struct WindowSurface {
    std::unique_ptr<DrawingDriver> driver;
    CRect client;         // the client area, device pixels
    CRect paint;          // the part to repaint (CPaintDC)
    bool erase = false;   // whether the background was to be erased
};

// Installed by the front end (or a test): opens a drawing surface on a window's client area and
// takes it back when the DC goes (the front end shows what was drawn, a test keeps the record).
class SurfaceProvider {
public:
    virtual ~SurfaceProvider();
    virtual WindowSurface Open(CWnd* window, bool paint) = 0;
    virtual void Close(CWnd* window, WindowSurface& surface, bool paint) = 0;
};

// Installs a provider (null: the standard one) and answers the one it replaces. The standard
// provider draws into an offscreen raster of 640 by 480 pixels that is thrown away.
SurfaceProvider* SetSurfaceProvider(SurfaceProvider* provider);
SurfaceProvider& GetSurfaceProvider();

} // namespace gdi

// A DC for painting a window in answer to WM_PAINT.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

protected:
    CWnd* m_pWnd;
    gdi::WindowSurface surface_;
};

// A DC for drawing on a window's client area outside WM_PAINT.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

protected:
    CWnd* m_pWnd;
    gdi::WindowSurface surface_;
};

// What a printing view knows about the print job and the page being printed.
class CPrintInfo {
public:
    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nFromPage ? m_nFromPage : m_nMinPage; }
    UINT GetToPage() const { return m_nToPage ? m_nToPage : m_nMaxPage; }

    BOOL m_bPreview = FALSE;     // print preview rather than printing
    BOOL m_bDirect = FALSE;      // without the print dialog
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    UINT m_nFromPage = 0;
    UINT m_nToPage = 0;
    CRect m_rectDraw;            // the printable area of the page, logical units
    std::string m_strPageDesc;
    void* m_lpUserData = nullptr;
};
