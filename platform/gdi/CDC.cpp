// Device contexts: drawing state, mapping and text layout over a drawing driver.
#include "platform/gdi/CDC.h"

#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/win/Printers.h"

#include <cstdint>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>


// Turns GDI-style calls in logical coordinates into device-pixel calls on a DrawingDriver.
// Selecting an object copies its attributes into the DC's DcState. A drawing call then builds a
// CdcMapper and a DrawAttrs from that state and passes both results to the driver, so the driver
// gets its attributes anew with each such call. Printer DCs must go through StartDoc, StartPage,
// EndPage and EndDoc in that order, and a print queue gets its file in EndDoc. Window DCs borrow
// their driver from the current SurfaceProvider when constructed and hand it back when destroyed.
extern char** environ;

namespace gdi {

// The drawing state a SaveDC keeps.
struct DcState {
    // The object pointers serve to answer GetCurrent... calls and to return the previous object on
    // selection. Pens, brushes and fonts are drawn from the copied fields below, so a later change
    // to the object has no effect until it is selected again.
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    CFont* font = nullptr;
    CBitmap* bitmap = nullptr;
    CPalette* palette = nullptr;
    // Width 0 in the pen is kept as it is here and becomes one device pixel when cdcAttrs builds
    // the drawing attributes.
    LOGPEN logPen{PS_SOLID, {1, 0}, 0};
    std::vector<DWORD> penUserStyle;
    LOGBRUSH logBrush{BS_SOLID, RGB(255, 255, 255), 0};
    // Shared and const, so SaveDC copies a pointer and not the pixels of the pattern.
    std::shared_ptr<const Bitmap> brushPattern;
    LOGFONT logFont{};
    int rop2 = R2_COPYPEN;
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int mapMode = MM_TEXT;
    // The four mapping fields work together: device = (logical - winOrg) * vpExt / winExt + vpOrg,
    // separately for x and y. A negative viewport extent turns the axis round.
    POINT winOrg{0, 0};
    SIZE winExt{1, 1};
    POINT vpOrg{0, 0};
    SIZE vpExt{1, 1};
    // When false, clip is ignored. When true with an empty clip, the whole surface is excluded, so
    // the flag and the rectangle must be set together.
    bool clipped = false;
    // Held in device pixels, so a change of mapping mode after clipping does not move the clip.
    RECT clip{0, 0, 0, 0};
    // Set for a polygon clip only, together with clip, which then holds the bounding box of the
    // polygons.
    std::shared_ptr<const gdi::ClipPolygons> clipShape;
    // The current position in logical units; LineTo maps it with the mapping in force at the time
    // of the line, not with that of the MoveTo.
    POINT pos{0, 0};
};

// What an HDC points to. A CDC that created the handle deletes it, while one that attached to it
// merely lets go of it.
struct DeviceContext {
    // The CDC that made the handle, returned by FromHandle. Attaching the handle to another CDC
    // does not change it.
    CDC* owner = nullptr;
    std::unique_ptr<DrawingDriver> driver;
    bool memory = false;                // a memory DC: draws into the selected bitmap
    std::shared_ptr<Bitmap> memoryBits; // the bitmap the memory driver draws into
    // Set from the driver's technology; StartDoc refuses a DC without it.
    bool printer = false;
    // The document flags form a small state machine: inPage is set only while inDoc is set, and
    // ending or aborting the document clears both.
    bool inDoc = false;
    bool inPage = false;
    // The target file of a print job. For a queue it is empty between jobs and holds the path of
    // the temporary file while a job runs.
    std::string output;
    std::string queue;                  // a printer queue of the machine's print system (driver "CUPS")
    DcState state;
    // A stack of whole states. Level n of SaveDC is element n - 1.
    std::vector<DcState> saved;
};

SurfaceProvider::~SurfaceProvider() = default;

} // namespace gdi

namespace {

using gdi::DcState;
using gdi::DeviceContext;

// Stock objects, made once and never deleted.
struct CdcStock {
    CPen blackPen{PS_SOLID, 0, RGB(0, 0, 0)};
    CPen whitePen{PS_SOLID, 0, RGB(255, 255, 255)};
    CPen nullPen{PS_NULL, 0, 0};
    // Ordered by the stock indexes WHITE_BRUSH (0) to NULL_BRUSH (5), because cdcStockObject uses
    // the index directly as the subscript.
    CBrush brushes[6];
    CFont systemFont, guiFont, fixedFont;
    CBitmap monoBitmap;
    CdcStock()
    {
        const COLORREF greys[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), 0};
        for (int k = 0; k < 5; ++k)
            brushes[k].CreateSolidBrush(greys[k]);
        LOGBRUSH hollow{BS_NULL, 0, 0};
        brushes[5].CreateBrushIndirect(&hollow);
        // The negative heights ask for an em height, not a cell height, so cdcFont uses them
        // without probing the font metrics.
        systemFont.CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH, "DejaVu Sans");
        guiFont.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH, "DejaVu Sans");
        fixedFont.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH, "DejaVu Sans Mono");
        monoBitmap.CreateBitmap(1, 1, 1, 1, nullptr);
    }
};

CdcStock& cdcStock()
{
    // Held by a pointer that is never freed, so stock objects outlive static destruction and a DC
    // may still refer to them while the program exits.
    static CdcStock* stock = new CdcStock;
    return *stock;
}

// Returns null for an unknown index. Callers find the kind of object with dynamic_cast, which
// passes a null through, so they need no separate check.
CGdiObject* cdcStockObject(int index)
{
    CdcStock& s = cdcStock();
    switch (index) {
    case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH: case NULL_BRUSH:
        return &s.brushes[index];
    case WHITE_PEN: return &s.whitePen;
    case BLACK_PEN: return &s.blackPen;
    case NULL_PEN: return &s.nullPen;
    case SYSTEM_FONT: return &s.systemFont;
    case DEFAULT_GUI_FONT: case ANSI_VAR_FONT: case DEVICE_DEFAULT_FONT: return &s.guiFont;
    case OEM_FIXED_FONT: case ANSI_FIXED_FONT: case SYSTEM_FIXED_FONT: return &s.fixedFont;
    default: return nullptr;
    }
}

// Gives every field its default and then selects the black pen, white brush and system font. The
// pointer and the copied log must be set in pairs, since GetCurrentPen reads the one and drawing
// reads the other. The bitmap pointer is cleared as well, so a caller with a bitmap sets it
// afterwards.
void cdcResetState(DcState& st)
{
    CdcStock& s = cdcStock();
    st = DcState{};
    st.pen = &s.blackPen;
    st.logPen = s.blackPen.m_log;
    st.brush = &s.brushes[WHITE_BRUSH];
    st.logBrush = s.brushes[WHITE_BRUSH].m_log;
    st.font = &s.systemFont;
    st.logFont = s.systemFont.m_log;
}

// Returns an owning raw pointer. The driver may be null, as for a memory DC, whose raster driver
// is put in right after this call.
DeviceContext* cdcNew(CDC* owner, std::unique_ptr<gdi::DrawingDriver> driver)
{
    auto* dc = new DeviceContext;
    dc->owner = owner;
    dc->driver = std::move(driver);
    cdcResetState(dc->state);
    return dc;
}

// Units per inch of the fixed mapping modes.
int cdcUnitsPerInch(int mode)
{
    switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
    }
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, so positions mirrored about the
// origin stay mirrored.
long cdcRound(double v)
{
    return static_cast<long>(std::lround(v));
}

// A snapshot of the mapping in floating point; later changes to the state do not reach it. With
// MM_LOENGLISH at 96 dpi the window extent is 100 and the viewport extent 96 by -96, so the
// logical point (100, 100) maps to (96, -96) before the viewport origin is added. A zero window
// extent counts as 1 to avoid a division by zero.
struct CdcMapper {
    double sx, sy, wox, woy, vox, voy;
    explicit CdcMapper(const DcState& st)
        : sx(static_cast<double>(st.vpExt.cx) / (st.winExt.cx ? st.winExt.cx : 1)),
          sy(static_cast<double>(st.vpExt.cy) / (st.winExt.cy ? st.winExt.cy : 1)), wox(st.winOrg.x), woy(st.winOrg.y),
          vox(st.vpOrg.x), voy(st.vpOrg.y)
    {
    }
    double X(double x) const { return (x - wox) * sx + vox; }
    double Y(double y) const { return (y - woy) * sy + voy; }
    POINT P(POINT p) const { return POINT{static_cast<LONG>(cdcRound(X(p.x))), static_cast<LONG>(cdcRound(Y(p.y)))}; }
    // The inverse of X. Back rounds its result, so going to device pixels and back can lose up to
    // the logical size of a pixel.
    double BackX(double x) const { return (x - vox) / sx + wox; }
    double BackY(double y) const { return (y - voy) / sy + woy; }
    POINT Back(POINT p) const { return POINT{static_cast<LONG>(cdcRound(BackX(p.x))), static_cast<LONG>(cdcRound(BackY(p.y)))}; }
    // A rectangle in device pixels, normalized.
    RECT R(int l, int t, int r, int b) const
    {
        // Corners are mapped first and ordered afterwards: with y pointing up, the logical top
        // ends up below the bottom in device pixels, and a negative width swaps left and right.
        const POINT a = P({l, t}), c = P({r, b});
        return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    }
};

// The DC whose attributes are asked.
DeviceContext* cdcAttrib(const CDC* cdc)
{
    return cdc->m_hAttribDC ? cdc->m_hAttribDC : cdc->m_hDC;
}

// Turns the logical font into device attributes, with the height scaled to pixels by the current
// mapping. The result therefore goes stale when the mapping changes and is computed anew for each
// text call.
gdi::FontAttrs cdcFont(const DeviceContext& dc)
{
    const DcState& st = dc.state;
    const LOGFONT& lf = st.logFont;
    gdi::FontAttrs f;
    // A face name wins over the family bits. Without either, the face stays at the default of
    // FontAttrs. The strnlen bound covers a name that fills the array without a terminator.
    if (lf.lfFaceName[0])
        f.face.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    else if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
        f.face = "DejaVu Sans Mono";
    else if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN)
        f.face = "DejaVu Serif";
    const double sy = std::fabs(CdcMapper(st).sy);
    // The sign is dropped here; it tells an em height (negative) from a cell height (positive),
    // which the branches below use.
    double h = std::fabs(static_cast<double>(lf.lfHeight)) * sy;
    if (lf.lfHeight == 0)
        h = 13;
    else if (lf.lfHeight > 0 && dc.driver) {
        // A cell height: the em is the cell less the internal leading.
        gdi::FontAttrs probe = f;
        // Measuring at a large em keeps rounding small. If an em of 1000 has a cell height of
        // 1250, a requested cell height of 20 gives an em of 20 * 1000 / 1250 = 16.
        probe.height = 1000;
        const gdi::FontMetrics m = dc.driver->Metrics(probe);
        if (m.height > 0)
            h = h * 1000.0 / m.height;
    }
    // Never below one pixel, however far the mapping shrinks the font.
    f.height = std::max(1, static_cast<int>(cdcRound(h)));
    f.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    f.italic = lf.lfItalic != 0;
    f.underline = lf.lfUnderline != 0;
    f.strikeOut = lf.lfStrikeOut != 0;
    f.escapement = lf.lfEscapement;
    return f;
}

// The attributes a drawing call is drawn with; the font only for text.
gdi::DrawAttrs cdcAttrs(const DeviceContext& dc, bool withFont = false)
{
    // The font is left out unless asked for, because cdcFont may call the driver for metrics,
    // which lines and fills do not need.
    const DcState& st = dc.state;
    gdi::DrawAttrs a;
    // The style word of an extended pen also carries end cap and type bits. They are masked off so
    // that comparisons such as the one with PS_USERSTYLE work.
    a.pen.style = static_cast<int>(st.logPen.lopnStyle) & PS_STYLE_MASK;
    const double w = std::fabs(st.logPen.lopnWidth.x * CdcMapper(st).sx);
    // Widths of 0 or less give one pixel at any scale. Others scale with the horizontal factor
    // alone and do not vanish: width 2 at a scale of 0.1 is 0.2 pixel and is drawn as 1.
    a.pen.width = st.logPen.lopnWidth.x <= 0 ? 1 : std::max(1, static_cast<int>(cdcRound(w)));
    a.pen.color = st.logPen.lopnColor;
    if (a.pen.style == PS_USERSTYLE) a.pen.userStyle = st.penUserStyle;
    a.pen.flatCaps = (static_cast<int>(st.logPen.lopnStyle) & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT;
    a.brush.style = st.logBrush.lbStyle;
    a.brush.color = st.logBrush.lbColor;
    a.brush.hatch = st.logBrush.lbHatch;
    a.brush.pattern = st.brushPattern;
    if (withFont)
        a.font = cdcFont(dc);
    a.rop2 = st.rop2;
    a.textColor = st.textColor;
    a.bkColor = st.bkColor;
    a.bkMode = st.bkMode;
    a.polyFillMode = st.polyFillMode;
    a.stretchMode = st.stretchMode;
    a.clipped = st.clipped;
    a.clip = st.clip;
    a.clipShape = st.clipShape;
    return a;
}

gdi::DeviceInfo cdcDevice(const DeviceContext* dc)
{
    if (!dc || !dc->driver)
        return gdi::DeviceInfo{};
    return dc->driver->Device();
}

// Keeps the isotropic mode's units equal by shrinking the larger viewport extent.
void cdcIsotropic(DcState& st)
{
    if (st.mapMode != MM_ISOTROPIC || !st.winExt.cx || !st.winExt.cy)
        return;
    const double sx = std::fabs(static_cast<double>(st.vpExt.cx) / st.winExt.cx);
    const double sy = std::fabs(static_cast<double>(st.vpExt.cy) / st.winExt.cy);
    if (sx > sy) {
        const long v = cdcRound(sy * std::fabs(static_cast<double>(st.winExt.cx)));
        st.vpExt.cx = static_cast<LONG>(st.vpExt.cx < 0 ? -v : v);
    } else if (sy > sx) {
        const long v = cdcRound(sx * std::fabs(static_cast<double>(st.winExt.cy)));
        st.vpExt.cy = static_cast<LONG>(st.vpExt.cy < 0 ? -v : v);
    }
}

// Splits text into lines (at "\n", dropping a "\r" before it) and applies the DrawText options.
std::vector<std::string> cdcLines(std::string_view text, UINT format)
{
    std::string t;
    t.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A single ampersand is a prefix mark and is dropped without being underlined, while a
        // doubled one gives one: "a&b && c" becomes "ab & c".
        if (c == '&' && !(format & DT_NOPREFIX)) {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                t += '&';
                ++i;
            }
            continue;
        }
        if (c == '\t' && (format & DT_EXPANDTABS)) {
            // Fills up to the next multiple of 8 characters, counted from the last newline. After
            // "ab" the column is 2, so 8 - 2 % 8 = 6 spaces are added; at column 8 a full 8
            // follow.
            t.append(8 - (t.size() - (t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1)) % 8, ' ');
            continue;
        }
        t += c;
    }
    std::vector<std::string> lines;
    // Line breaks are removed and not replaced by spaces, so "one\ntwo" becomes "onetwo".
    if (format & DT_SINGLELINE) {
        std::string one;
        for (char c : t)
            if (c != '\r' && c != '\n')
                one += c;
        lines.push_back(one);
        return lines;
    }
    size_t start = 0;
    for (;;) {
        size_t end = t.find('\n', start);
        std::string line = t.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

// GDI objects ---------------------------------------------------------------------------------

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    m_hObject = nullptr;
    return TRUE;
}

// A negative width is stored as 0, the thinnest pen. The dash list of an earlier pen is cleared,
// since the object may be created again.
BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    m_log = LOGPEN{static_cast<UINT>(style), {std::max(0, width), 0}, color};
    m_userStyle.clear();
    Created();
    return TRUE;
}

// Builds an extended pen from a solid brush only. The arguments are checked before any field is
// written, so a refused call leaves the pen as it was.
BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles)
{
    if (!brush || brush->lbStyle != BS_SOLID) return FALSE;
    const int type = style & PS_TYPE_MASK;
    const int kind = style & PS_STYLE_MASK;
    if (type != PS_COSMETIC && type != PS_GEOMETRIC) return FALSE;
    // A cosmetic pen is one device pixel wide by definition, so another width is refused.
    if (type == PS_COSMETIC && width != 1) return FALSE;
    // A user style needs 1 to 16 dash entries and the array; any other style must come with a
    // count of 0.
    if (kind == PS_USERSTYLE ? (styleCount < 1 || styleCount > 16 || !styles) : styleCount != 0) return FALSE;
    m_log = LOGPEN{static_cast<UINT>(style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_TYPE_MASK)), {std::max(0, width), 0},
                   brush->lbColor};
    // For other styles the range is empty, so a null styles pointer is not read.
    m_userStyle.assign(styles, styles + (kind == PS_USERSTYLE ? styleCount : 0));
    Created();
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen)
        return FALSE;
    m_log = *pen;
    Created();
    return TRUE;
}

int CPen::GetLogPen(LOGPEN* pen) const
{
    if (!m_hObject || !pen)
        return 0;
    *pen = m_log;
    return sizeof(LOGPEN);
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    m_log = LOGBRUSH{BS_SOLID, color, 0};
    m_pattern.reset();
    Created();
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return FALSE;
    m_log = LOGBRUSH{BS_HATCHED, color, hatch};
    m_pattern.reset();
    Created();
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    const std::shared_ptr<Bitmap> bits = bitmap ? bitmap->GetBits() : nullptr;
    if (!bits || bits->width <= 0 || bits->height <= 0 ||
        bits->pixels.size() != static_cast<size_t>(bits->width) * static_cast<size_t>(bits->height))
        return FALSE;
    // The brush keeps its own copy: drawing on the bitmap later does not change the brush.
    m_pattern = std::make_shared<const Bitmap>(*bits);
    m_log = LOGBRUSH{BS_PATTERN, 0, 0};
    Created();
    return TRUE;
}

// Takes solid, null and hatched styles. A pattern brush is refused because LOGBRUSH brings no
// bitmap with it here; CreatePatternBrush is the way to make one.
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush || brush->lbStyle > BS_HATCHED)
        return FALSE;
    m_log = *brush;
    m_pattern.reset();
    Created();
    return TRUE;
}

// Makes a copy of the stock brush in this object, so deleting this brush leaves the stock one
// alone. An index of another kind, such as a pen, gives FALSE.
BOOL CBrush::CreateStockObject(int index)
{
    auto* b = dynamic_cast<CBrush*>(cdcStockObject(index));
    return b ? CreateBrushIndirect(&b->m_log) : FALSE;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font)
{
    if (!font)
        return FALSE;
    m_log = *font;
    // Forces a terminator, since the caller's structure may hold a name that fills the array.
    m_log.lfFaceName[LF_FACESIZE - 1] = 0;
    Created();
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCSTR faceName)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // lf starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name stays
    // terminated; a longer one is cut.
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// The size is in tenths of a point. At 96 dpi, 120 gives 120 / 10 * 96 / 72 = 16 pixels. Without a
// DC, 96 dpi is assumed and pixels are taken as logical units.
BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc)
{
    const int dpi = dc && dc->m_hDC ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    int height = static_cast<int>(cdcRound(pointSize / 10.0 * dpi / 72.0));
    if (dc && dc->m_hDC) {
        // The height in logical units of the DC.
        POINT p[2] = {{0, 0}, {0, height}};
        // Two points are mapped and subtracted so that the window and viewport origins cancel out;
        // mapping the height alone would add them in.
        dc->DPtoLP(p, 2);
        height = std::abs(p[1].y - p[0].y);
    }
    // Passed as negative, because a point size means the em height and not the cell height.
    return CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, DEFAULT_PITCH, faceName);
}

BOOL CFont::CreateStockObject(int index)
{
    auto* f = dynamic_cast<CFont*>(cdcStockObject(index));
    return f ? CreateFontIndirect(&f->m_log) : FALSE;
}

int CFont::GetLogFont(LOGFONT* font) const
{
    if (!m_hObject || !font)
        return 0;
    *font = m_log;
    return sizeof(LOGFONT);
}

// The DC is not consulted: the bitmap keeps the default depth of Bitmap and starts with all pixels
// 0, which is black.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height)
{
    // The product is formed in long long, as two large int values would overflow. The limit of
    // 2^28 pixels also bounds the allocation.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > (1LL << 28))
        return FALSE;
    auto b = std::make_shared<Bitmap>();
    b->width = width;
    b->height = height;
    b->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return Attach(std::move(b));
}

// Pixels are stored as one 32-bit value each, whatever the depth asked for; bitsPixel remembers
// the depth and later tells StretchBlt whether the bitmap is monochrome.
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > (1LL << 28) || planes != 1 ||
        (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32))
        return FALSE;
    auto b = std::make_shared<Bitmap>();
    b->width = width;
    b->height = height;
    b->bitsPixel = static_cast<int>(bitsPerPixel);
    b->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (bits) {
        const auto* p = static_cast<const BYTE*>(bits);
        // Rows of 1 bit are padded to 2 bytes, the others to 4. A width of 20 takes 4 bytes at 1
        // bit, and a width of 2 at 24 bits takes 8 bytes for its 6 bytes of colour.
        const size_t stride = bitsPerPixel == 1 ? ((static_cast<size_t>(width) + 15) / 16) * 2
                                                : ((static_cast<size_t>(width) * bitsPerPixel / 8 + 3) / 4) * 4;
        for (int y = 0; y < height; ++y) {
            const BYTE* row = p + stride * static_cast<size_t>(y);
            for (int x = 0; x < width; ++x) {
                std::uint32_t v = 0;
                // The leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of byte 1. A
                // set bit becomes white.
                if (bitsPerPixel == 1)
                    v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
                else {
                    const BYTE* px = row + static_cast<size_t>(x) * (bitsPerPixel / 8);
                    // Source bytes come in the order blue, green, red and end up as 0xRRGGBB. The
                    // fourth byte of a 32-bit pixel is not kept.
                    v = static_cast<std::uint32_t>(px[0]) | (static_cast<std::uint32_t>(px[1]) << 8) |
                        (static_cast<std::uint32_t>(px[2]) << 16);
                }
                b->pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = v;
            }
        }
    }
    return Attach(std::move(b));
}

// Shares the given pixels and does not copy them, so drawing through a memory DC shows up for the
// other holders. The size check upholds the rule that pixels holds exactly width * height values.
BOOL CBitmap::Attach(std::shared_ptr<Bitmap> bitmap)
{
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->pixels.size() != static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height))
        return FALSE;
    bitmap_ = std::move(bitmap);
    Created();
    return TRUE;
}

CSize CBitmap::GetBitmapDimension() const
{
    return bitmap_ ? CSize(bitmap_->width, bitmap_->height) : CSize();
}

int CBitmap::GetBitmap(BITMAP* out) const
{
    if (!out || !bitmap_) return 0;
    *out = BITMAP();
    out->bmWidth = bitmap_->width;
    out->bmHeight = bitmap_->height;
    out->bmPlanes = static_cast<WORD>(bitmap_->planes);
    out->bmBitsPixel = static_cast<WORD>(bitmap_->bitsPixel);
    // Reported with rows padded to 16 bits, whatever the storage: a width of 3 at 24 bits has 72
    // bits, which take 10 bytes.
    out->bmWidthBytes = ((bitmap_->width * bitmap_->planes * bitmap_->bitsPixel + 15) / 16) * 2;
    return static_cast<int>(sizeof(BITMAP));
}

// Corners may come in any order, since the rectangle is normalized. Clearing the point lists
// removes a polygon left from an earlier creation of the same object.
BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    m_rect = CRect(left, top, right, bottom);
    m_rect.NormalizeRect();
    m_points.clear();
    m_counts.clear();
    Created();
    return TRUE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

// Points of all polygons lie one after another, and counts says how many belong to each.
// Everything is checked before the members are written, so a refused call leaves the region
// unchanged.
BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode)
{
    if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING))
        return FALSE;
    size_t total = 0;
    for (int k = 0; k < polygons; ++k) {
        if (counts[k] < 3)
            return FALSE;
        total += static_cast<size_t>(counts[k]);
    }
    m_points.assign(points, points + total);
    m_counts.assign(counts, counts + polygons);
    m_fillMode = fillMode;
    // The first point exists, as at least one polygon with three points has passed the checks. The
    // box of all points is kept in m_rect, which SelectClipRgn uses as the outer clip.
    LONG l = m_points[0].x, t = m_points[0].y, r = l, b = t;
    for (const POINT& p : m_points) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    m_rect = CRect(l, t, r, b);
    Created();
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

// Device contexts ----------------------------------------------------------------------------

CDC::~CDC()
{
    if (ownsHandle_)
        DeleteDC();
}

// Fails when the CDC already has a handle, which would otherwise be lost. The handle stays the
// property of whoever made it, and the destructor of this CDC does not delete it.
BOOL CDC::Attach(HDC hdc)
{
    if (!hdc || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hdc;
    ownsHandle_ = false;
    return TRUE;
}

// Gives the handle to the caller, who becomes responsible for it; this CDC is then empty and can
// be attached or created again.
HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    ownsHandle_ = false;
    return h;
}

CDC* CDC::FromHandle(HDC hdc)
{
    return hdc ? hdc->owner : nullptr;
}

// The argument is not used. The new DC starts on the 1 by 1 monochrome stock bitmap, so a bitmap
// of the wanted size has to be selected before drawing.
BOOL CDC::CreateCompatibleDC(CDC*)
{
    if (m_hDC)
        return FALSE;
    CdcStock& s = cdcStock();
    DeviceContext* dc = cdcNew(this, nullptr);
    dc->memory = true;
    dc->memoryBits = s.monoBitmap.GetBits();
    // Set after cdcNew, whose state reset clears the bitmap pointer.
    dc->state.bitmap = &s.monoBitmap;
    dc->driver = gdi::MakeRasterDriver(dc->memoryBits);
    m_hDC = m_hAttribDC = dc;
    ownsHandle_ = true;
    return TRUE;
}

// Takes ownership of the driver. Any technology other than a raster display makes the DC a
// printer, which StartDoc requires.
BOOL CDC::CreateFromDriver(std::unique_ptr<gdi::DrawingDriver> driver)
{
    if (m_hDC || !driver)
        return FALSE;
    // Read before the driver is moved into the new context, after which the local pointer is null.
    const bool printer = driver->Device().technology != DT_RASDISPLAY;
    m_hDC = m_hAttribDC = cdcNew(this, std::move(driver));
    m_hDC->printer = printer;
    m_bPrinting = printer ? TRUE : FALSE;
    ownsHandle_ = true;
    return TRUE;
}

// Looks the printer up by name, or the default printer for an empty name, and packs paper and
// resolution into the device text that CreateDC parses, in the form "a4,600dpi". A given output
// replaces the printer's port.
BOOL CDC::CreatePrinterDC(const std::string& printerName, const std::string& output)
{
    const std::string name = printerName.empty() ? win::DefaultPrinterName() : printerName;
    win::PrinterInfo printer;
    if (name.empty() || !win::GetPrinter(name, printer))
        return FALSE;
    const std::string device = printer.paper + "," + std::to_string(printer.resolution) + "dpi";
    return CreateDC(printer.driver.c_str(), device.c_str(), output.empty() ? printer.port.c_str() : output.c_str(),
                    nullptr);
}

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void*)
{
    // "PDF" writes each job as a PDF file to the output; "CUPS" hands it, as a PDF, to the print
    // system's queue named by the output.
    const bool queue = driver && std::string_view(driver) == "CUPS";
    if (m_hDC || !driver || (std::string_view(driver) != "PDF" && !queue))
        return FALSE;
    // The output is the queue name here, which EndDoc passes to lp as an argument. An empty name,
    // or one with a leading dash like an option, is refused.
    if (queue && (!output || !*output || *output == '-'))
        return FALSE;
    // Paper size in millimetres, with A4 as the default. The paper name must start the device
    // text, whereas "landscape" may stand anywhere in it.
    double w = 210, h = 297;
    std::string d = device ? device : "";
    std::string lower;
    for (char c : d)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower.rfind("a3", 0) == 0) { w = 297; h = 420; }
    else if (lower.rfind("letter", 0) == 0) { w = 215.9; h = 279.4; }
    else if (lower.rfind("legal", 0) == 0) { w = 215.9; h = 355.6; }
    if (lower.find("landscape") != std::string::npos)
        std::swap(w, h);
    // ",<n>dpi" gives the resolution (72 to 2400; 300 otherwise).
    int dpi = 300;
    if (const size_t at = lower.find("dpi"); at != std::string::npos) {
        // Walks back from "dpi" over the digits before it: "a4,600dpi" gives 600. At most four
        // digits are taken, so stoi cannot overflow, and a value out of range, such as 5000,
        // leaves 300.
        size_t from = at;
        while (from > 0 && lower[from - 1] >= '0' && lower[from - 1] <= '9') --from;
        if (from < at && at - from <= 4) {
            const int n = std::stoi(lower.substr(from, at - from));
            if (n >= 72 && n <= 2400) dpi = n;
        }
    }
    if (!CreateFromDriver(gdi::MakePdfDriver(w, h, dpi)))
        return FALSE;
    m_hDC->output = output ? output : "";
    // The output text moves over to queue. An empty output next to a set queue is what tells
    // StartDoc to write to a temporary file.
    if (queue) {
        m_hDC->queue = m_hDC->output;
        m_hDC->output.clear();
    }
    return TRUE;
}

// For a handle that was attached and not created here, this only lets go of it and still reports
// success.
BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    if (!ownsHandle_) {
        Detach();
        return TRUE;
    }
    // A document still open is aborted before the driver goes, so it is not completed by mere
    // destruction.
    if (m_hDC->inDoc)
        m_hDC->driver->AbortDoc();
    delete m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    ownsHandle_ = false;
    return TRUE;
}

gdi::DrawingDriver* CDC::Driver() const
{
    return m_hDC ? m_hDC->driver.get() : nullptr;
}

int CDC::GetDeviceCaps(int index) const
{
    const DeviceContext* dc = cdcAttrib(this);
    if (!dc)
        return 0;
    gdi::DeviceInfo d = cdcDevice(dc);
    // A memory DC has the size of its selected bitmap, which replaces the size in the driver's
    // information.
    if (dc->memory && dc->memoryBits) {
        d.width = dc->memoryBits->width;
        d.height = dc->memoryBits->height;
    }
    switch (index) {
    case TECHNOLOGY: return d.technology;
    case HORZRES: case PHYSICALWIDTH: return d.width;
    case VERTRES: case PHYSICALHEIGHT: return d.height;
    // Millimetres from pixels: 1200 pixels at 300 dpi are 1200 * 25.4 / 300 = 101.6, reported as
    // 102.
    case HORZSIZE: return static_cast<int>(cdcRound(d.width * 25.4 / d.dpiX));
    case VERTSIZE: return static_cast<int>(cdcRound(d.height * 25.4 / d.dpiY));
    case LOGPIXELSX: return d.dpiX;
    case LOGPIXELSY: return d.dpiY;
    case BITSPIXEL: return d.bitsPixel;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case PHYSICALOFFSETX: case PHYSICALOFFSETY: return 0;
    default: return 0;
    }
}

// Returns 1 on success and -1 on failure. The output named in the DOCINFO takes precedence over
// the one given when the DC was created.
int CDC::StartDoc(const DOCINFO* doc)
{
    if (!m_hDC || !m_hDC->printer || m_hDC->inDoc)
        return -1;
    std::string out = doc && doc->lpszOutput ? doc->lpszOutput : m_hDC->output;
    // A job for a queue is written to a file of its own first, then handed to the print system.
    if (out.empty() && !m_hDC->queue.empty()) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
        if (ec)
            return -1;
        // The process id and the address of this CDC make the name differ between processes and
        // between DCs alive at the same time.
        m_hDC->output = (folder / ("print-job-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".pdf"))
                            .string();
        out = m_hDC->output;
    } else if (!m_hDC->queue.empty()) {
        // Printing to a file: the queue is not asked.
        m_hDC->queue.clear();
    }
    // inDoc is set only after the driver has accepted the document, so a failed start leaves the
    // page calls refused.
    if (!m_hDC->driver->StartDoc(doc && doc->lpszDocName ? doc->lpszDocName : "", out))
        return -1;
    m_hDC->inDoc = true;
    return 1;
}

// Pages cannot nest: a second call without EndPage gives -1.
int CDC::StartPage()
{
    if (!m_hDC || !m_hDC->inDoc || m_hDC->inPage || !m_hDC->driver->StartPage())
        return -1;
    m_hDC->inPage = true;
    // Each page starts with the DC's attributes reset, as on a printer.
    cdcResetState(m_hDC->state);
    return 1;
}

int CDC::EndPage()
{
    if (!m_hDC || !m_hDC->inPage)
        return -1;
    // Cleared before the driver call, so the page counts as ended even when the driver reports a
    // failure.
    m_hDC->inPage = false;
    return m_hDC->driver->EndPage() ? 1 : -1;
}

int CDC::EndDoc()
{
    if (!m_hDC || !m_hDC->inDoc)
        return -1;
    // A page left open is closed first, so the driver sees complete pages. The result of that
    // EndPage is not looked at; the driver's EndDoc decides.
    if (m_hDC->inPage)
        EndPage();
    m_hDC->inDoc = false;
    bool ok = m_hDC->driver->EndDoc();
    if (!m_hDC->queue.empty()) {
        // lp of the print system takes the PDF; the job failed when it does not answer 0.
        const std::string file = m_hDC->output;
        if (ok) {
            // The command is lp -d queue -- file. The "--" ends the options, so the path is taken
            // as a file name.
            std::vector<char*> argv;
            std::string program = "lp", dash = "-d", queue = m_hDC->queue, end = "--";
            // argv needs writable char pointers, hence the local strings; they must stay alive and
            // unchanged until posix_spawnp has returned.
            for (std::string* a : {&program, &dash, &queue, &end})
                argv.push_back(a->data());
            std::string path = file;
            argv.push_back(path.data());
            argv.push_back(nullptr);
            pid_t pid = 0;
            int status = 0;
            // Waits for lp to end, so the call blocks until the print system has taken the job,
            // and the file can be removed afterwards. A program that cannot be started, or that is
            // ended by a signal, counts as a failed job.
            ok = ::posix_spawnp(&pid, "lp", nullptr, nullptr, argv.data(), environ) == 0 &&
                 ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        std::error_code ec;
        // Removed whether or not the job succeeded; an error in removing it does not change the
        // result.
        std::filesystem::remove(file, ec);
        // Emptied so that the next StartDoc picks a temporary file again. A path left here would
        // be taken for printing to a file, and the queue would be dropped.
        m_hDC->output.clear();
    }
    return ok ? 1 : -1;
}

int CDC::AbortDoc()
{
    if (!m_hDC || !m_hDC->inDoc)
        return -1;
    m_hDC->driver->AbortDoc();
    m_hDC->inDoc = m_hDC->inPage = false;
    return 1;
}

// Returns the new level, counted from 1, so 0 can stand for failure.
int CDC::SaveDC()
{
    if (!m_hDC)
        return 0;
    m_hDC->saved.push_back(m_hDC->state);
    return static_cast<int>(m_hDC->saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    if (!m_hDC)
        return FALSE;
    const int n = static_cast<int>(m_hDC->saved.size());
    // A negative number counts back from the latest save: with three saves, -1 is level 3 and -3
    // is level 1. 0 gives level 0, which is refused.
    const int level = saved < 0 ? n + 1 + saved : saved;
    if (level < 1 || level > n)
        return FALSE;
    m_hDC->state = m_hDC->saved[static_cast<size_t>(level - 1)];
    // Drops the restored level and those above it, so a level can be restored once. After
    // restoring level 1 of 3 the stack is empty.
    m_hDC->saved.resize(static_cast<size_t>(level - 1));
    return TRUE;
}

// Copies the pen's attributes into the state and returns the previous pen for the caller to select
// back. Null or a pen without a handle changes nothing and gives null.
CPen* CDC::SelectObject(CPen* pen)
{
    if (!m_hDC || !pen || !pen->m_hObject)
        return nullptr;
    CPen* old = m_hDC->state.pen;
    m_hDC->state.pen = pen;
    m_hDC->state.logPen = pen->m_log;
    m_hDC->state.penUserStyle = pen->m_userStyle;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    if (!m_hDC || !brush || !brush->m_hObject)
        return nullptr;
    CBrush* old = m_hDC->state.brush;
    m_hDC->state.brush = brush;
    m_hDC->state.logBrush = brush->m_log;
    // Set on every selection: a brush without a pattern stores null here and so removes the
    // pattern of the previous one.
    m_hDC->state.brushPattern = brush->m_pattern;
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    if (!m_hDC || !font || !font->m_hObject)
        return nullptr;
    CFont* old = m_hDC->state.font;
    m_hDC->state.font = font;
    m_hDC->state.logFont = font->m_log;
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    // Only memory DCs take bitmaps.
    if (!m_hDC || !m_hDC->memory || !bitmap || !bitmap->GetBits())
        return nullptr;
    CBitmap* old = m_hDC->state.bitmap;
    m_hDC->state.bitmap = bitmap;
    m_hDC->memoryBits = bitmap->GetBits();
    // The raster driver is tied to one bitmap, so each selection makes a new one over the bitmap's
    // shared pixels. Drawing then lands in the bitmap itself.
    m_hDC->driver = gdi::MakeRasterDriver(m_hDC->memoryBits);
    return old;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    // For an unknown index o is null, all three casts give null and nothing is selected.
    CGdiObject* o = cdcStockObject(index);
    if (auto* p = dynamic_cast<CPen*>(o))
        return SelectObject(p);
    if (auto* b = dynamic_cast<CBrush*>(o))
        return SelectObject(b);
    if (auto* f = dynamic_cast<CFont*>(o))
        return SelectObject(f);
    return nullptr;
}

CPen* CDC::GetCurrentPen() const { return m_hDC ? m_hDC->state.pen : nullptr; }
CBrush* CDC::GetCurrentBrush() const { return m_hDC ? m_hDC->state.brush : nullptr; }
CFont* CDC::GetCurrentFont() const { return m_hDC ? m_hDC->state.font : nullptr; }
CBitmap* CDC::GetCurrentBitmap() const { return m_hDC ? m_hDC->state.bitmap : nullptr; }

// Null is accepted and deselects the palette. Unlike pens and brushes, the palette is not copied:
// GetDIBits reads its entries through the pointer, so it must live as long as it is selected.
CPalette* CDC::SelectPalette(CPalette* palette, BOOL)
{
    if (!m_hDC || (palette && !palette->m_hObject))
        return nullptr;
    CPalette* old = m_hDC->state.palette;
    m_hDC->state.palette = palette;
    return old;
}

UINT CDC::RealizePalette() { return 0; }

CPalette* CDC::GetCurrentPalette() const { return m_hDC ? m_hDC->state.palette : nullptr; }

// Takes 1 to 256 entries, copied from the caller's structure.
BOOL CPalette::CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 256)
        return FALSE;
    m_entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    Created();
    return TRUE;
}

// Makes a setter that returns the previous value and the matching getter; neither checks the range
// of the value. Without a handle both return fail, and for the text alignment that 0 is also the
// valid default TA_LEFT | TA_TOP.
#define CDC_SETTER(name, getter, type, field, fail)        \
    type CDC::name(type value)                              \
    {                                                       \
        if (!m_hDC)                                         \
            return fail;                                    \
        type old = m_hDC->state.field;                      \
        m_hDC->state.field = value;                         \
        return old;                                         \
    }                                                       \
    type CDC::getter() const { return m_hDC ? m_hDC->state.field : fail; }

CDC_SETTER(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID)
CDC_SETTER(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID)
CDC_SETTER(SetTextAlign, GetTextAlign, UINT, textAlign, 0u)
#undef CDC_SETTER

int CDC::SetBkMode(int mode)
{
    if (!m_hDC || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(m_hDC->state.bkMode, mode);
}

int CDC::GetBkMode() const { return m_hDC ? m_hDC->state.bkMode : 0; }

int CDC::SetROP2(int mode)
{
    if (!m_hDC || mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(m_hDC->state.rop2, mode);
}

int CDC::SetPolyFillMode(int mode)
{
    if (!m_hDC || (mode != ALTERNATE && mode != WINDING))
        return 0;
    return std::exchange(m_hDC->state.polyFillMode, mode);
}

int CDC::SetStretchBltMode(int mode)
{
    if (!m_hDC || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(m_hDC->state.stretchMode, mode);
}

int CDC::SetArcDirection(int direction)
{
    if (!m_hDC || (direction != AD_CLOCKWISE && direction != AD_COUNTERCLOCKWISE))
        return 0;
    return std::exchange(m_hDC->state.arcDirection, direction);
}

int CDC::SetMapMode(int mode)
{
    if (!m_hDC || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DcState& st = m_hDC->state;
    const int old = st.mapMode;
    st.mapMode = mode;
    // Leaves the origins alone and resets the scale to one logical unit per pixel.
    if (mode == MM_TEXT) {
        st.winExt = SIZE{1, 1};
        st.vpExt = SIZE{1, 1};
    } else if (const int upi = cdcUnitsPerInch(mode)) {
        const gdi::DeviceInfo d = cdcDevice(cdcAttrib(this));
        st.winExt = SIZE{upi, upi};
        // An inch of logical units is mapped to an inch of pixels: MM_TWIPS at 300 dpi maps 1440
        // units to 300 pixels. The negative height makes y grow upwards, so drawing below the
        // origin needs negative y values.
        st.vpExt = SIZE{d.dpiX, -d.dpiY};
    } else if (mode == MM_ISOTROPIC) {
        // Starts from the extents already in force and evens them out. MM_ANISOTROPIC keeps them
        // exactly as they are.
        cdcIsotropic(st);
    }
    return old;
}

int CDC::GetMapMode() const { return m_hDC ? m_hDC->state.mapMode : 0; }

// Logical point (x, y) is now mapped to the viewport origin. The origin works in every mapping
// mode, unlike the extents.
CPoint CDC::SetWindowOrg(int x, int y)
{
    if (!m_hDC)
        return CPoint();
    return std::exchange(m_hDC->state.winOrg, POINT{x, y});
}

// Outside the isotropic and anisotropic modes, or with a zero extent, nothing changes and the
// current extent is returned just as on success. In MM_ISOTROPIC the call may also shrink the
// viewport extent, so the window extent should be set before the viewport extent.
CSize CDC::SetWindowExt(int cx, int cy)
{
    if (!m_hDC)
        return CSize();
    DcState& st = m_hDC->state;
    const CSize old(st.winExt);
    if ((st.mapMode == MM_ISOTROPIC || st.mapMode == MM_ANISOTROPIC) && cx && cy) {
        st.winExt = SIZE{cx, cy};
        cdcIsotropic(st);
    }
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    if (!m_hDC)
        return CPoint();
    return std::exchange(m_hDC->state.vpOrg, POINT{x, y});
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    if (!m_hDC)
        return CPoint();
    const POINT old = m_hDC->state.vpOrg;
    m_hDC->state.vpOrg = POINT{old.x + dx, old.y + dy};
    return old;
}

CPoint CDC::GetViewportOrg() const { return m_hDC ? CPoint(m_hDC->state.vpOrg) : CPoint(); }

// In MM_ISOTROPIC the stored extent can be smaller than the one asked for, as cdcIsotropic cuts
// the axis with the larger scale.
CSize CDC::SetViewportExt(int cx, int cy)
{
    if (!m_hDC)
        return CSize();
    DcState& st = m_hDC->state;
    const CSize old(st.vpExt);
    if ((st.mapMode == MM_ISOTROPIC || st.mapMode == MM_ANISOTROPIC) && cx && cy) {
        st.vpExt = SIZE{cx, cy};
        cdcIsotropic(st);
    }
    return old;
}

void CDC::LPtoDP(LPPOINT points, int count) const
{
    const DeviceContext* dc = cdcAttrib(this);
    if (!dc || !points)
        return;
    const CdcMapper m(dc->state);
    for (int i = 0; i < count; ++i)
        points[i] = m.P(points[i]);
}

// A size has no position, so the origins are left out and the scale is taken without its sign: a
// positive height stays positive in modes with y upwards.
void CDC::LPtoDP(LPSIZE size) const
{
    const DeviceContext* dc = cdcAttrib(this);
    if (!dc || !size)
        return;
    const CdcMapper m(dc->state);
    size->cx = static_cast<LONG>(cdcRound(size->cx * std::fabs(m.sx)));
    size->cy = static_cast<LONG>(cdcRound(size->cy * std::fabs(m.sy)));
}

void CDC::DPtoLP(LPPOINT points, int count) const
{
    const DeviceContext* dc = cdcAttrib(this);
    if (!dc || !points)
        return;
    const CdcMapper m(dc->state);
    for (int i = 0; i < count; ++i)
        points[i] = m.Back(points[i]);
}

// Takes logical coordinates and stores the clip in device pixels. It can only narrow an existing
// rectangle; a polygon clip stays in force beside it.
int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    if (!m_hDC)
        return RGN_ERROR;
    DcState& st = m_hDC->state;
    const RECT r = CdcMapper(st).R(left, top, right, bottom);
    CRect c(r);
    if (st.clipped)
        c.IntersectRect(st.clip, r);
    if (c.IsRectEmpty())
        c.SetRectEmpty();
    st.clip = c;
    // Set even when nothing is left of the clip. An empty clip with the flag off would mean no
    // clip and let everything through.
    st.clipped = true;
    return c.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

// The region's coordinates are taken as device pixels and not mapped, while FillRgn and PaintRgn
// treat theirs as logical. It replaces the clip instead of intersecting with it, and null removes
// the clip.
int CDC::SelectClipRgn(CRgn* region)
{
    if (!m_hDC)
        return RGN_ERROR;
    DcState& st = m_hDC->state;
    // Dropped first, so a rectangle or null does not leave the polygon of an earlier call in
    // force.
    st.clipShape.reset();
    if (!region || !region->m_hObject) {
        st.clipped = false;
        return SIMPLEREGION;
    }
    st.clipped = true;
    st.clip = region->m_rect;
    if (region->IsPolygon()) {
        // The points are copied, so the region may be changed or deleted after selection. The copy
        // is shared and const, which keeps SaveDC cheap.
        auto shape = std::make_shared<gdi::ClipPolygons>();
        shape->points = region->m_points;
        shape->counts = region->m_counts;
        shape->fillMode = region->m_fillMode;
        st.clipShape = std::move(shape);
        return COMPLEXREGION;
    }
    return region->m_rect.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::GetClipBox(LPRECT rect) const
{
    if (!m_hDC || !rect)
        return RGN_ERROR;
    const DcState& st = m_hDC->state;
    CRect r;
    if (st.clipped) {
        r = st.clip;
    } else {
        r = CRect(0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES));
    }
    // Two corners are mapped back and then ordered by value, because with y upwards the device top
    // is the larger logical y.
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    DPtoLP(p, 2);
    *rect = RECT{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
    return r.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

CPoint CDC::MoveTo(int x, int y)
{
    if (!m_hDC)
        return CPoint();
    return std::exchange(m_hDC->state.pos, POINT{x, y});
}

CPoint CDC::GetCurrentPosition() const { return m_hDC ? CPoint(m_hDC->state.pos) : CPoint(); }

// Draws from the current position and moves it to the end point, so successive calls form a
// connected line. The position is kept in logical units.
BOOL CDC::LineTo(int x, int y)
{
    if (!m_hDC)
        return FALSE;
    const CdcMapper m(m_hDC->state);
    const POINT pts[2] = {m.P(m_hDC->state.pos), m.P({x, y})};
    m_hDC->driver->Polyline(pts, 2, cdcAttrs(*m_hDC));
    m_hDC->state.pos = POINT{x, y};
    return TRUE;
}

// Neither uses nor moves the current position.
BOOL CDC::Polyline(const POINT* points, int count)
{
    if (!m_hDC || !points || count < 2)
        return FALSE;
    const CdcMapper m(m_hDC->state);
    std::vector<POINT> d(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        d[static_cast<size_t>(i)] = m.P(points[i]);
    m_hDC->driver->Polyline(d.data(), count, cdcAttrs(*m_hDC));
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    return PolyPolygon(points, &count, 1);
}

BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygons)
{
    if (!m_hDC || !points || !counts || polygons < 1)
        return FALSE;
    size_t total = 0;
    for (int i = 0; i < polygons; ++i) {
        // Two points are enough here, whereas a polygon region needs three. All counts are checked
        // before anything is drawn.
        if (counts[i] < 2)
            return FALSE;
        total += static_cast<size_t>(counts[i]);
    }
    const CdcMapper m(m_hDC->state);
    std::vector<POINT> d(total);
    for (size_t i = 0; i < total; ++i)
        d[i] = m.P(points[i]);
    m_hDC->driver->PolyPolygon(d.data(), counts, polygons, cdcAttrs(*m_hDC));
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (!m_hDC)
        return FALSE;
    m_hDC->driver->Rectangle(CdcMapper(m_hDC->state).R(left, top, right, bottom), cdcAttrs(*m_hDC));
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    if (!m_hDC)
        return FALSE;
    m_hDC->driver->Ellipse(CdcMapper(m_hDC->state).R(left, top, right, bottom), cdcAttrs(*m_hDC));
    return TRUE;
}

// The last two points give the directions in which the arc starts and ends. The direction flag
// comes from SetArcDirection and is passed on without regard to a flipped axis.
BOOL CDC::Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    if (!m_hDC)
        return FALSE;
    const CdcMapper m(m_hDC->state);
    m_hDC->driver->Arc(m.R(left, top, right, bottom), m.P({x3, y3}), m.P({x4, y4}),
                       m_hDC->state.arcDirection == AD_COUNTERCLOCKWISE, cdcAttrs(*m_hDC));
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    if (!m_hDC)
        return CLR_INVALID;
    const POINT d = CdcMapper(m_hDC->state).P({x, y});
    m_hDC->driver->SetPixel(d.x, d.y, color, cdcAttrs(*m_hDC));
    // Returns the colour asked for, without the top byte, and not the one the device ended up
    // with.
    return color & 0xFFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (!m_hDC)
        return CLR_INVALID;
    const POINT d = CdcMapper(m_hDC->state).P({x, y});
    // Drawing may still be pending in the driver and has to reach the pixels before one is read.
    m_hDC->driver->Flush();
    return m_hDC->driver->GetPixel(d.x, d.y);
}

// Uses the given brush for this call alone; the selected brush stays. The raster operation of the
// DC is overridden, so a fill under R2_XORPEN still paints plainly.
void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    if (!m_hDC || !rect || !brush || !brush->m_hObject)
        return;
    gdi::DrawAttrs a = cdcAttrs(*m_hDC);
    a.brush = gdi::BrushAttrs{brush->m_log.lbStyle, brush->m_log.lbColor, brush->m_log.lbHatch, brush->m_pattern};
    a.pen.style = PS_NULL;
    a.rop2 = R2_COPYPEN;
    const RECT d = CdcMapper(m_hDC->state).R(rect->left, rect->top, rect->right, rect->bottom);
    // A solid brush goes by the direct fill. A hatched or pattern brush goes through Rectangle,
    // grown by one pixel right and down because GDI draws a rectangle with a null pen one pixel
    // smaller each way. A null brush draws nothing.
    if (a.brush.style == BS_SOLID)
        m_hDC->driver->FillRect(d, a.brush.color, a);
    else if (a.brush.style == BS_HATCHED || a.brush.style == BS_PATTERN)
        m_hDC->driver->Rectangle(RECT{d.left, d.top, d.right + 1, d.bottom + 1}, a);
}

namespace {

// Fills a region (logical coordinates) with a brush: no outline, right and bottom edges outside.
BOOL cdcFillRegion(DeviceContext& dc, const CRgn& region, const gdi::BrushAttrs& brush)
{
    gdi::DrawAttrs a = cdcAttrs(dc);
    a.brush = brush;
    a.pen.style = PS_NULL;
    a.rop2 = R2_COPYPEN;
    const CdcMapper m(dc.state);
    if (!region.IsPolygon()) {
        const RECT d = m.R(region.m_rect.left, region.m_rect.top, region.m_rect.right, region.m_rect.bottom);
        if (brush.style == BS_SOLID)
            dc.driver->FillRect(d, brush.color, a);
        else if (brush.style != BS_NULL)
            dc.driver->Rectangle(RECT{d.left, d.top, d.right + 1, d.bottom + 1}, a);
        return TRUE;
    }
    // The region's own fill mode decides the holes, not the mode set on the DC.
    a.polyFillMode = region.m_fillMode;
    std::vector<POINT> device(region.m_points.size());
    for (size_t i = 0; i < device.size(); ++i)
        device[i] = m.P(region.m_points[i]);
    dc.driver->PolyPolygon(device.data(), region.m_counts.data(), static_cast<int>(region.m_counts.size()), a);
    return TRUE;
}

} // namespace

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    if (!m_hDC || !region || !region->m_hObject || !brush || !brush->m_hObject)
        return FALSE;
    return cdcFillRegion(*m_hDC, *region,
                         gdi::BrushAttrs{brush->m_log.lbStyle, brush->m_log.lbColor, brush->m_log.lbHatch, brush->m_pattern});
}

// Fills with the DC's current brush, taken from the copied attributes in the state and not from
// the brush object.
BOOL CDC::PaintRgn(CRgn* region)
{
    if (!m_hDC || !region || !region->m_hObject)
        return FALSE;
    const DcState& st = m_hDC->state;
    return cdcFillRegion(*m_hDC, *region,
                         gdi::BrushAttrs{st.logBrush.lbStyle, st.logBrush.lbColor, st.logBrush.lbHatch, st.brushPattern});
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    if (!m_hDC || !rect)
        return;
    gdi::DrawAttrs a = cdcAttrs(*m_hDC);
    a.rop2 = R2_COPYPEN;
    m_hDC->driver->FillRect(CdcMapper(m_hDC->state).R(rect->left, rect->top, rect->right, rect->bottom), color, a);
    // As on the platform, the background colour becomes the fill colour.
    m_hDC->state.bkColor = color;
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush)
{
    if (!rect || !brush)
        return;
    const CRect r(*rect);
    if (r.IsRectEmpty())
        return;
    // Four strips, each one logical unit thick and inside the rectangle. They overlap at the
    // corners, which does no harm as FillRect overwrites and does not combine.
    const RECT edges[4] = {{r.left, r.top, r.right, r.top + 1}, {r.left, r.bottom - 1, r.right, r.bottom},
                           {r.left, r.top, r.left + 1, r.bottom}, {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& e : edges)
        FillRect(&e, brush);
}

// Inverting the same rectangle twice brings the old pixels back, which DrawDragRect relies on.
void CDC::InvertRect(LPCRECT rect)
{
    if (!m_hDC || !rect)
        return;
    m_hDC->driver->InvertRect(CdcMapper(m_hDC->state).R(rect->left, rect->top, rect->right, rect->bottom),
                              cdcAttrs(*m_hDC));
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (!rect)
        return;
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // Drawn with FillSolidRect, so the DC's background colour is bottomRight afterwards.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // The width of -1 reaches back inside and is put in order by the mapper: with x = 0 and cx =
    // 10 it covers 9 to 10. The top strip stops at 9, so the corner pixel gets the bottom right
    // colour.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void CDC::DrawFocusRect(LPCRECT rect)
{
    if (!m_hDC || !rect)
        return;
    // A dotted frame drawn with XOR, so that a second call removes it.
    gdi::DrawAttrs a = cdcAttrs(*m_hDC);
    a.rop2 = R2_XORPEN;
    a.pen = gdi::PenAttrs{PS_DOT, 1, RGB(255, 255, 255), {}, false};
    a.brush.style = BS_NULL;
    a.bkMode = TRANSPARENT;
    m_hDC->driver->Rectangle(CdcMapper(m_hDC->state).R(rect->left, rect->top, rect->right, rect->bottom), a);
}

void CDC::DrawDragRect(LPCRECT rect, SIZE size, LPCRECT lastRect, SIZE lastSize, CBrush*, CBrush*)
{
    if (!m_hDC)
        return;
    // The side strips start below the top strip and end above the bottom one, so the corners are
    // inverted once. An overlap would invert them back and leave gaps.
    const auto frame = [&](LPCRECT r, SIZE s) {
        if (!r)
            return;
        const CRect o(*r);
        const RECT parts[4] = {{o.left, o.top, o.right, o.top + s.cy},
                               {o.left, o.bottom - s.cy, o.right, o.bottom},
                               {o.left, o.top + s.cy, o.left + s.cx, o.bottom - s.cy},
                               {o.right - s.cx, o.top + s.cy, o.right, o.bottom - s.cy}};
        for (const RECT& p : parts)
            if (p.right > p.left && p.bottom > p.top)
                InvertRect(&p);
    };
    // The old frame is inverted again to erase it before the new one is drawn. A null rectangle
    // skips its part, for the first or last step of a drag; the two brushes are not used.
    frame(lastRect, lastSize);
    frame(rect, size);
}

// A negative count draws nothing; it does not mean text up to the terminator as it does in
// DrawText.
BOOL CDC::TextOut(int x, int y, const char* text, int count)
{
    return ExtTextOut(x, y, 0, nullptr, text, count < 0 ? 0u : static_cast<UINT>(count), nullptr);
}

// The last parameter, the character spacing, is ignored. Returns TRUE for empty text, so a call
// can serve just to fill the rectangle with ETO_OPAQUE.
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text, UINT count, const int*)
{
    if (!m_hDC || (!text && count))
        return FALSE;
    DcState& st = m_hDC->state;
    const CdcMapper m(st);
    gdi::DrawAttrs a = cdcAttrs(*m_hDC, true);
    if (rect) {
        const RECT d = m.R(rect->left, rect->top, rect->right, rect->bottom);
        // Filled before the clip of the attributes is narrowed, and before the test for empty
        // text.
        if (options & ETO_OPAQUE)
            m_hDC->driver->FillRect(d, st.bkColor, a);
        if (options & ETO_CLIPPED) {
            CRect c(d);
            if (a.clipped)
                c.IntersectRect(a.clip, d);
            // Narrows the local copy of the attributes only, so the clip of the DC is as before
            // after the call.
            a.clipped = true;
            a.clip = c;
        }
    }
    const std::string s(text ? text : "", count);
    if (s.empty())
        return TRUE;
    const bool updateCp = (st.textAlign & TA_UPDATECP) != 0;
    const POINT ref = m.P(updateCp ? st.pos : POINT{x, y});
    const double w = m_hDC->driver->TextWidth(s, a.font);
    const gdi::FontMetrics fm = m_hDC->driver->Metrics(a.font);
    double dx = 0, dy = 0;
    // TA_CENTER holds the bits of TA_RIGHT too, so it serves as the mask and the result is
    // compared for equality; testing a single bit would mistake centred text for right-aligned.
    // TA_BASELINE plays the same part for the vertical bits.
    const UINT h = st.textAlign & TA_CENTER;
    if (h == TA_CENTER) dx = -w / 2;
    else if (h == TA_RIGHT) dx = -w;
    const UINT v = st.textAlign & TA_BASELINE;
    if (v == TA_BASELINE) dy = -fm.ascent;
    else if (v == TA_BOTTOM) dy = -fm.height;
    // The escapement is in tenths of a degree: 900 is a quarter turn, with the text running up the
    // screen.
    const double angle = a.font.escapement / 10.0 * 3.14159265358979323846 / 180.0;
    const double c = std::cos(angle), sn = std::sin(angle);
    // Offsets along the text's own axes, turned with it (counter-clockwise on the screen).
    const double ox = dx * c + dy * sn, oy = -dx * sn + dy * c;
    m_hDC->driver->Text(static_cast<int>(cdcRound(ref.x + ox)), static_cast<int>(cdcRound(ref.y + oy)), s, a);
    if (updateCp) {
        // Left-aligned text moves the position to its end, right-aligned text moves it back by the
        // width, and centred text leaves it in place.
        double adv = 0;
        if (h == TA_LEFT) adv = w;
        else if (h == TA_RIGHT) adv = -w;
        const POINT np{static_cast<LONG>(cdcRound(ref.x + adv * c)), static_cast<LONG>(cdcRound(ref.y - adv * sn))};
        // Converted back to logical units, because the next call maps the position again.
        st.pos = m.Back(np);
    }
    return TRUE;
}

// Lays lines out in device pixels and returns the text height in logical units. The DC's text
// alignment and current position play no part; the format flags place the text. A negative count
// means text up to the terminator.
int CDC::DrawText(const char* text, int count, LPRECT rect, UINT format)
{
    if (!m_hDC || !rect || (!text && count))
        return 0;
    const std::string s = text ? (count < 0 ? std::string(text) : std::string(text, static_cast<size_t>(count))) : std::string();
    DcState& st = m_hDC->state;
    const CdcMapper m(st);
    gdi::DrawAttrs a = cdcAttrs(*m_hDC, true);
    const RECT d = m.R(rect->left, rect->top, rect->right, rect->bottom);
    gdi::DrawingDriver& drv = *m_hDC->driver;
    const gdi::FontMetrics fm = drv.Metrics(a.font);
    const double lineH = fm.height;

    std::vector<std::string> lines = cdcLines(s, format);
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        std::vector<std::string> wrapped;
        const double width = d.right - d.left;
        for (const std::string& line : lines) {
            std::string cur;
            size_t i = 0;
            // Runs up to and including line.size(), so an empty line passes once and is kept, and
            // trailing spaces are not lost. If "one two" fits and "one two three" does not, the
            // lines are "one two" and "three".
            while (i <= line.size()) {
                size_t sp = line.find(' ', i);
                if (sp == std::string::npos)
                    sp = line.size();
                const std::string word = line.substr(i, sp - i);
                const std::string trial = cur.empty() ? word : cur + " " + word;
                // A break needs something on the line already, so a single word wider than the
                // rectangle gets a line of its own and is not split.
                if (!cur.empty() && drv.TextWidth(trial, a.font) > width) {
                    wrapped.push_back(cur);
                    cur = word;
                } else {
                    cur = trial;
                }
                i = sp + 1;
            }
            wrapped.push_back(cur);
        }
        lines = wrapped;
    }
    double maxW = 0;
    std::vector<double> widths;
    for (const std::string& line : lines) {
        widths.push_back(drv.TextWidth(line, a.font));
        maxW = std::max(maxW, widths.back());
    }
    const double totalH = lineH * static_cast<double>(lines.size());
    const int logicalH = static_cast<int>(cdcRound(totalH / std::fabs(m.sy)));
    // Measures only: nothing is drawn, and right and bottom are moved while left and top stay.
    // With y upwards the height is subtracted, so top 0 and height 20 give bottom -20.
    if (format & DT_CALCRECT) {
        const int logicalW = static_cast<int>(cdcRound(maxW / std::fabs(m.sx)));
        rect->right = rect->left + (m.sx < 0 ? -logicalW : logicalW);
        rect->bottom = rect->top + (m.sy < 0 ? -logicalH : logicalH);
        return logicalH;
    }
    double top = d.top;
    if (format & DT_SINGLELINE) {
        // Vertical placement applies to single lines only. A 16 pixel line in a rectangle from 0
        // to 40 starts at (40 - 16) / 2 = 12. If the text is taller than the rectangle, top lies
        // above it and the clip cuts it.
        if (format & DT_VCENTER) top = d.top + ((d.bottom - d.top) - totalH) / 2;
        else if (format & DT_BOTTOM) top = d.bottom - totalH;
    }
    if (!(format & DT_NOCLIP)) {
        CRect c(d);
        if (a.clipped)
            c.IntersectRect(a.clip, d);
        a.clipped = true;
        a.clip = c;
    }
    // Lines are placed for horizontal text, so a rotated font is drawn upright here.
    a.font.escapement = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        double x = d.left;
        if (format & DT_CENTER) x = d.left + ((d.right - d.left) - widths[i]) / 2;
        else if (format & DT_RIGHT) x = d.right - widths[i];
        if (!lines[i].empty())
            drv.Text(static_cast<int>(cdcRound(x)), static_cast<int>(cdcRound(top + lineH * static_cast<double>(i))), lines[i], a);
    }
    return logicalH;
}

// Returns logical units, measured with the font and mapping of the attribute DC. An empty text or
// a count of 0 or less still gives the line height, with a width of 0.
CSize CDC::GetTextExtent(const char* text, int count) const
{
    const DeviceContext* dc = cdcAttrib(this);
    if (!dc || !dc->driver)
        return CSize();
    const gdi::FontAttrs f = cdcFont(*dc);
    const std::string s(text ? text : "", text && count > 0 ? static_cast<size_t>(count) : 0);
    const double w = dc->driver->TextWidth(s, f);
    const gdi::FontMetrics fm = dc->driver->Metrics(f);
    const CdcMapper m(dc->state);
    return CSize(static_cast<int>(cdcRound(w / std::fabs(m.sx))), static_cast<int>(cdcRound(fm.height / std::fabs(m.sy))));
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    const DeviceContext* dc = cdcAttrib(this);
    if (!dc || !dc->driver || !tm)
        return FALSE;
    const gdi::FontAttrs f = cdcFont(*dc);
    const gdi::FontMetrics fm = dc->driver->Metrics(f);
    const double sy = std::fabs(CdcMapper(dc->state).sy), sx = std::fabs(CdcMapper(dc->state).sx);
    *tm = TEXTMETRIC{};
    tm->tmAscent = static_cast<LONG>(cdcRound(fm.ascent / sy));
    tm->tmDescent = static_cast<LONG>(cdcRound(fm.descent / sy));
    // Summed from the rounded parts and not rounded on its own, so ascent plus descent equals the
    // height exactly.
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    // The part of the cell above the em size, which cdcFont takes off when a font is asked for by
    // cell height.
    tm->tmInternalLeading = static_cast<LONG>(cdcRound(std::max(0.0, fm.height - f.height) / sy));
    tm->tmAveCharWidth = static_cast<LONG>(cdcRound(dc->driver->TextWidth("x", f) / sx));
    tm->tmMaxCharWidth = static_cast<LONG>(cdcRound(dc->driver->TextWidth("W", f) / sx));
    tm->tmWeight = f.weight;
    return TRUE;
}

// Operations that do not read a source go to PatBlt, so source may be null for them. The rest is a
// StretchBlt with equal logical sizes, which still scales when the two DCs are mapped differently.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    if (!m_hDC)
        return FALSE;
    if (!gdi::Rop3UsesSource(rop))
        return PatBlt(x, y, width, height, rop);
    if (!source || !source->m_hDC)
        return FALSE;
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth, int srcHeight,
                     DWORD rop)
{
    if (!m_hDC)
        return FALSE;
    if (!gdi::Rop3UsesSource(rop))
        return PatBlt(x, y, width, height, rop);
    if (!source || !source->m_hDC || !source->m_hDC->driver)
        return FALSE;
    gdi::DrawingDriver& src = *source->m_hDC->driver;
    // Pending drawing on the source must reach its pixels before they are read.
    src.Flush();
    // Null for a driver without readable pixels, which therefore cannot serve as the source of a
    // copy.
    const Bitmap* bits = src.Raster();
    if (!bits)
        return FALSE;
    const CdcMapper sm(source->m_hDC->state);
    const CdcMapper dm(m_hDC->state);
    // Mapped as corner points and not through R, which would order them and lose the direction. A
    // destination with y upwards thus has its bottom above its top in device pixels.
    const POINT s0 = sm.P({xSrc, ySrc}), s1 = sm.P({xSrc + srcWidth, ySrc + srcHeight});
    const POINT d0 = dm.P({x, y}), d1 = dm.P({x + width, y + height});
    // A negative extent on one side only mirrors the picture: the driver gets the rectangles
    // with their directions.
    const RECT sr{s0.x, s0.y, s1.x, s1.y};
    const RECT dr{d0.x, d0.y, d1.x, d1.y};
    // A rectangle can also collapse by rounding at a small scale; it is refused like an empty one,
    // which keeps zero extents from the driver.
    if (sr.right == sr.left || sr.bottom == sr.top || dr.right == dr.left || dr.bottom == dr.top)
        return FALSE;
    // Between a monochrome and a colour bitmap the pixels change kind: into monochrome, pixels
    // of the source DC's background colour become set bits and all others clear bits; out of
    // monochrome, set bits take the destination DC's background colour and clear bits its text
    // colour.
    const bool sourceMono = bits->bitsPixel == 1;
    const bool destMono = m_hDC->memory && m_hDC->memoryBits && m_hDC->memoryBits->bitsPixel == 1;
    if (sourceMono != destMono) {
        // The conversion works on a copy, so the bitmap of the source stays as it is.
        Bitmap converted = *bits;
        if (destMono) {
            const std::uint32_t key = gdi::PixelOf(source->m_hDC->state.bkColor);
            for (std::uint32_t& p : converted.pixels)
                p = (p & 0xFFFFFF) == key ? 0xFFFFFFu : 0u;
        } else {
            const std::uint32_t set = gdi::PixelOf(m_hDC->state.bkColor), clear = gdi::PixelOf(m_hDC->state.textColor);
            for (std::uint32_t& p : converted.pixels) {
                const unsigned lum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
                // The stored pixels hold colours and not bits, so white and black are told apart
                // by the sum of the channels. 384 is 3 * 128: grey 128 counts as set, grey 127
                // with 381 as clear.
                p = lum >= 384 ? set : clear;
            }
        }
        m_hDC->driver->Blit(dr, converted, sr, rop, cdcAttrs(*m_hDC));
        return TRUE;
    }
    m_hDC->driver->Blit(dr, *bits, sr, rop, cdcAttrs(*m_hDC));
    return TRUE;
}

// Reads biBitCount and biCompression as the wanted format and fills in the rest of the header. The
// caller must provide room in bmiColors for 2, 16 or 256 entries at 1, 4 or 8 bits, and in bits
// for each requested row at the padded width.
int CDC::GetDIBits(CBitmap* bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    const std::shared_ptr<Bitmap> source = bitmap ? bitmap->GetBits() : nullptr;
    if (!m_hDC || !source || !info || usage != DIB_RGB_COLORS || source->width <= 0 || source->height <= 0 ||
        source->pixels.size() != static_cast<size_t>(source->width) * static_cast<size_t>(source->height))
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    const int bitCount = h.biBitCount;
    if (h.biCompression != kDibRgb || (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32))
        return 0;
    // Rows are padded to 4 bytes: a width of 5 at 24 bits has 120 bits and takes 16 bytes.
    const size_t stride = ((static_cast<size_t>(source->width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
    h.biSize = kDibInfoHeaderSize;
    h.biWidth = source->width;
    h.biHeight = source->height;
    h.biPlanes = 1;
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(source->height));
    h.biClrUsed = 0;
    h.biClrImportant = 0;

    // The colour table: black and white for one bit, else the DC's palette (the default one).
    std::vector<PaletteEntry> table;
    if (bitCount == 1) {
        table = {PaletteEntry{0, 0, 0, 0}, PaletteEntry{255, 255, 255, 0}};
    } else if (bitCount == 4) {
        // Sixteen colours are always the standard sixteen.
        static const std::uint8_t vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                                {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                                {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                                {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (const auto& c : vga) table.push_back(PaletteEntry{c[0], c[1], c[2], 0});
    } else if (bitCount == 8) {
        const size_t n = size_t{1} << bitCount;
        if (const CPalette* palette = GetCurrentPalette()) {
            for (const PALETTEENTRY& e : palette->m_entries) table.push_back(PaletteEntry{e.peRed, e.peGreen, e.peBlue, 0});
        } else {
            table = DefaultPalette().entries;
        }
        // A shorter palette is filled up with zero entries, so all 256 places of the caller's
        // table are written.
        table.resize(n);
    }
    for (size_t k = 0; k < table.size(); ++k)
        info->bmiColors[k] = RGBQUAD{table[k].blue, table[k].green, table[k].red, 0};
    // A call without a buffer only fills in the header and colour table, so the caller can learn
    // the size first.
    if (!bits) return source->height;

    // Finds the closest table entry by squared distance over red, green and blue; on a tie the
    // lower index wins. It searches the whole table for each pixel.
    const auto nearest = [&](std::uint32_t rgb) {
        const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF), b = static_cast<int>(rgb & 0xFF);
        size_t best = 0;
        long bestDistance = std::numeric_limits<long>::max();
        for (size_t k = 0; k < table.size(); ++k) {
            const long dr = r - table[k].red, dg = g - table[k].green, db = b - table[k].blue;
            const long d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        return static_cast<std::uint32_t>(best);
    };
    auto* out = static_cast<std::uint8_t*>(bits);
    UINT written = 0;
    // Rows beyond the top of the bitmap are skipped, and the return value counts those written.
    // Output begins at the start of bits, whatever the value of start.
    for (UINT line = start; line < start + lines && line < static_cast<UINT>(source->height); ++line, ++written) {
        const int y = source->height - 1 - static_cast<int>(line);   // scan line 0 is the bottom row
        std::uint8_t* dst = out + static_cast<size_t>(written) * stride;
        // Needed for more than the padding: pixels of 1 and 4 bits are added with OR and rely on
        // zeroed bytes, and the fourth byte of a 32-bit pixel stays 0.
        std::memset(dst, 0, stride);
        for (int x = 0; x < source->width; ++x) {
            const std::uint32_t rgb = source->Pixel(x, y);
            if (bitCount >= 24) {
                const size_t at = static_cast<size_t>(x) * static_cast<size_t>(bitCount / 8);
                dst[at] = static_cast<std::uint8_t>(rgb);
                dst[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
                dst[at + 2] = static_cast<std::uint8_t>(rgb >> 16);
                continue;
            }
            const std::uint32_t index = nearest(rgb);
            if (bitCount == 8) dst[x] = static_cast<std::uint8_t>(index);
            else if (bitCount == 4) dst[x / 2] = static_cast<std::uint8_t>(dst[x / 2] | (index << (x % 2 ? 0 : 4)));
            else dst[x / 8] = static_cast<std::uint8_t>(dst[x / 8] | (index << (7 - x % 8)));
        }
    }
    return static_cast<int>(written);
}

// Draws uncompressed pixels from memory by packing them into one block that DIBToBitmap can read.
// Returns the number of source rows, or 0 when the header, the sizes or a rectangle is refused.
int CDC::StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                       const void* bits, size_t bitsSize, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    if (!m_hDC || !bits || !info || usage != DIB_RGB_COLORS)
        return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A negative height marks rows stored from the top. The smallest LONG is refused because its
    // magnitude does not fit a LONG.
    if (h.biSize < kDibInfoHeaderSize || h.biCompression != kDibRgb || h.biPlanes != 1 || h.biWidth <= 0 ||
        h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min())
        return 0;
    const int bitCount = h.biBitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return 0;
    const long long rows = std::llabs(static_cast<long long>(h.biHeight));
    if (static_cast<long long>(h.biWidth) * rows > (1LL << 28))
        return 0;
    size_t colours = 0;
    if (bitCount <= 8) {
        // A count of 0 means the full table: 256 colours at 8 bits. More entries than the depth
        // can index are refused.
        colours = h.biClrUsed ? h.biClrUsed : (1u << bitCount);
        if (colours > (1u << bitCount))
            return 0;
    }
    const size_t stride = ((static_cast<size_t>(h.biWidth) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
    const size_t needed = stride * static_cast<size_t>(rows);
    // bits must hold all rows of the picture, even when only a part of it is drawn, since the
    // whole is copied below.
    if (bitsSize < needed)
        return 0;
    // The packed form: the info header (the 40 bytes every reader knows), the table, the bits.
    DibBlock dib(kDibInfoHeaderSize + colours * 4 + needed, 0);
    // Writes the lowest byte first, as the DIB format wants, whatever the byte order of the
    // machine.
    const auto put32 = [&](size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            dib[at + static_cast<size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    // Fields are written at their fixed places in the header: size 0, width 4, height 8, planes
    // 12, bit count 14 and colours used 32. The others stay zero from the construction of the
    // block.
    put32(0, kDibInfoHeaderSize);
    put32(4, static_cast<std::uint32_t>(h.biWidth));
    put32(8, static_cast<std::uint32_t>(h.biHeight));
    dib[12] = 1;
    dib[14] = static_cast<std::uint8_t>(bitCount);
    put32(32, static_cast<std::uint32_t>(colours));
    if (colours)
        std::memcpy(dib.data() + kDibInfoHeaderSize, info->bmiColors, colours * 4);
    std::memcpy(dib.data() + kDibInfoHeaderSize + colours * 4, bits, needed);
    const std::unique_ptr<Bitmap> picture = DIBToBitmap(&dib, nullptr);
    if (!picture)
        return 0;
    // Source rows count from the bottom of a bottom-up DIB; the picture's rows are top first.
    const int top = h.biHeight > 0 ? static_cast<int>(rows) - ySrc - srcHeight : ySrc;
    const RECT sr{xSrc, top, xSrc + srcWidth, top + srcHeight};
    const CdcMapper dm(m_hDC->state);
    const POINT d0 = dm.P({x, y}), d1 = dm.P({x + width, y + height});
    const RECT dr{d0.x, d0.y, d1.x, d1.y};
    if (sr.right == sr.left || sr.bottom == sr.top || dr.right == dr.left || dr.bottom == dr.top)
        return 0;
    m_hDC->driver->Blit(dr, *picture, sr, rop, cdcAttrs(*m_hDC));
    return std::abs(srcHeight);
}

// Fills with the current brush by the given raster operation. A negative width or height is
// accepted, as the mapper orders the corners.
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    if (!m_hDC)
        return FALSE;
    const RECT d = CdcMapper(m_hDC->state).R(x, y, x + width, y + height);
    m_hDC->driver->PatBlt(d, rop, cdcAttrs(*m_hDC));
    return TRUE;
}

// Window DCs ------------------------------------------------------------------------------------

namespace {

// The standard surface: an offscreen raster that is thrown away.
class CdcOffscreenProvider : public gdi::SurfaceProvider {
public:
    // Gives each DC a white 640 by 480 raster of its own, whatever the window, so nothing drawn on
    // one DC shows up on the next.
    gdi::WindowSurface Open(CWnd*, bool) override
    {
        // Copied from one white raster: a client DC is opened for every text measured, and
        // filling the raster pixel by pixel each time cost more than the measuring.
        static const std::vector<std::uint32_t> white(640u * 480u, 0xFFFFFF);
        auto bits = std::make_shared<Bitmap>();
        bits->width = 640;
        bits->height = 480;
        bits->pixels = white;
        gdi::WindowSurface s;
        s.driver = gdi::MakeRasterDriver(bits);
        s.client = CRect(0, 0, 640, 480);
        s.paint = s.client;
        return s;
    }
    void Close(CWnd*, gdi::WindowSurface&, bool) override {}
};

// Holds the installed provider, or null for the standard one. Being local to the function, it is
// initialized on first use, even from another static object's constructor.
gdi::SurfaceProvider*& cdcProvider()
{
    static gdi::SurfaceProvider* provider = nullptr;
    return provider;
}

// If the provider gives no driver, the DC stays without a handle: drawing calls on it fail, and
// closing it skips the provider's Close.
void cdcOpenWindow(CDC& dc, gdi::WindowSurface& surface, CWnd* window, bool paint)
{
    surface = gdi::GetSurfaceProvider().Open(window, paint);
    if (!surface.driver)
        return;
    DeviceContext* h = cdcNew(&dc, std::move(surface.driver));
    dc.m_hDC = dc.m_hAttribDC = h;
}

void cdcCloseWindow(CDC& dc, gdi::WindowSurface& surface, CWnd* window, bool paint)
{
    if (!dc.m_hDC)
        return;
    // Order matters from here: pending drawing is flushed, then the driver moves back into the
    // surface so that Close still has it, and only then is the context deleted. Deleting first
    // would destroy the driver along with it.
    dc.m_hDC->driver->Flush();
    surface.driver = std::move(dc.m_hDC->driver);
    delete dc.m_hDC;
    // Cleared before the base destructor runs, which would otherwise find a dangling handle.
    dc.m_hDC = dc.m_hAttribDC = nullptr;
    // The provider is looked up again here, so the one that opened the surface must still be
    // installed when the DC is destroyed.
    gdi::GetSurfaceProvider().Close(window, surface, paint);
}

} // namespace

namespace gdi {

// Installs a provider and returns the previous one, so a caller can put it back. Null returns to
// the standard provider. The pointer is not owned and must stay valid while installed.
SurfaceProvider* SetSurfaceProvider(SurfaceProvider* provider)
{
    return std::exchange(cdcProvider(), provider);
}

SurfaceProvider& GetSurfaceProvider()
{
    static CdcOffscreenProvider standard;
    SurfaceProvider* p = cdcProvider();
    return p ? *p : standard;
}

} // namespace gdi

CPaintDC::CPaintDC(CWnd* window) : m_pWnd(window)
{
    cdcOpenWindow(*this, surface_, window, true);
    m_ps.hdc = m_hDC;
    m_ps.fErase = surface_.erase ? TRUE : FALSE;
    m_ps.rcPaint = surface_.paint;
    if (m_hDC && !surface_.paint.IsRectEmpty()) {
        // Limits drawing to the area that needs painting; the rectangle goes in unmapped, as the
        // clip is held in device pixels. SelectClipRgn with null lifts this limit.
        m_hDC->state.clipped = true;
        m_hDC->state.clip = surface_.paint;
    }
}

CPaintDC::~CPaintDC()
{
    cdcCloseWindow(*this, surface_, m_pWnd, true);
}

// Opens the surface with paint set to false and sets no clip of its own, unlike CPaintDC.
CClientDC::CClientDC(CWnd* window) : m_pWnd(window)
{
    cdcOpenWindow(*this, surface_, window, false);
}

CClientDC::~CClientDC()
{
    cdcCloseWindow(*this, surface_, m_pWnd, false);
}
