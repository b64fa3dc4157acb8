/*
 * Reads, plays and records enhanced metafiles, which are kept in memory as one block of bytes.
 * Bits that come from outside pass WellFormed before they get a handle, and Player then walks the
 * records, maps their coordinates onto a target rectangle and repeats them on a DC. In the other
 * direction CreateEnhMetaFile sets up a DC over MetafileDriver, whose drawing calls append records
 * until CloseEnhMetaFile adds the end record and the header. Recorders keeps those DCs alive in
 * between. A picture handle belongs to the caller until DeleteEnhMetaFile.
 */
#include "platform/gdi/Metafile.h"

#include "platform/gdi/DrawingDriver.h"
#include "platform/win/FileReplace.h"

#include <dlfcn.h>
#include <uemf_safe.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace gdi_metafile {

constexpr DWORD kSignature = 0x464D4520; // " EMF"
constexpr int DT_METAFILE = 5;
// The header fields read here end at byte 88, after the device size in millimetres; a shorter
// block cannot be read with the fixed offsets used below.
constexpr size_t kHeaderMin = 88;

enum : DWORD {
    kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kPolyPolyline = 7, kPolyPolygon = 8,
    kSetWindowExt = 9, kSetWindowOrg = 10, kSetViewportExt = 11, kSetViewportOrg = 12, kEof = 14,
    kSetMapMode = 17, kSetBkMode = 18, kSetPolyFillMode = 19, kSetTextAlign = 22, kSetTextColor = 24,
    kSetBkColor = 25, kMoveTo = 27, kSaveDC = 33, kRestoreDC = 34, kSelectObject = 37, kCreatePen = 38,
    kCreateBrush = 39, kDeleteObject = 40, kEllipse = 42, kRectangle = 43, kLineTo = 54,
    kCreateFont = 82, kExtTextOutW = 84, kPolygon16 = 86, kPolyline16 = 87, kPolyPolyline16 = 90,
    kPolyPolygon16 = 91, kExtCreatePen = 95,
};

// Each byte is widened before shifting, so the top byte does not land in the sign bit of an int.
// Like its two siblings it does no bounds check.
DWORD U32(const std::uint8_t* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}
LONG I32(const std::uint8_t* p) { return static_cast<LONG>(static_cast<std::int32_t>(U32(p))); }
// The cast brings back the sign: bytes FF FF give -1, which the 16-bit point records need for
// negative coordinates.
short I16(const std::uint8_t* p) { return static_cast<short>(p[0] | p[1] << 8); }

// libuemf's record check, loaded at the first metafile read: a process that reads none (the
// baseline engine's runs, the command-line tools) does not load the library. Without it a process
// ends here with the loader's reason.
int RecordSafe(const char* record)
{
    // The initializer of a local static runs once, so the library is looked up on the first call
    // and the function pointer is reused afterwards. The library is deliberately not closed, as
    // the pointer refers into it.
    static const auto check = [] {
        void* library = ::dlopen("libuemf.so.0", RTLD_NOW | RTLD_LOCAL);
        auto* found = library ? reinterpret_cast<decltype(&::U_emf_record_safe)>(::dlsym(library, "U_emf_record_safe"))
                              : nullptr;
        if (!found) {
            const char* reason = ::dlerror();
            std::fprintf(stderr, "The metafile library libuemf (libuemf.so.0) cannot be loaded: %s\n",
                         reason ? reason : "no U_emf_record_safe");
            std::abort();
        }
        return found;
    }();
    return check(record);
}

// Every record lies inside the bytes and libuemf finds its contents consistent; the first is a
// header with the signature. Records after an EOF record are ignored.
bool WellFormed(const std::vector<std::uint8_t>& b)
{
    if (b.size() < kHeaderMin || U32(b.data()) != kHeader || U32(b.data() + 40) != kSignature) return false;
    size_t at = 0;
    bool eof = false;
    while (at + 8 <= b.size()) {
        const DWORD type = U32(b.data() + at);
        const DWORD size = U32(b.data() + at + 4);
        // A size under 8 could not cover the type and size fields, and a size of 0 would keep the
        // loop in place. The comparison with the remaining bytes must precede RecordSafe, which
        // receives a pointer but no length.
        if (size < 8 || size % 4 != 0 || size > b.size() - at) return false;
        if (!RecordSafe(reinterpret_cast<const char*>(b.data() + at))) return false;
        at += size;
        if (type == kEof) {
            eof = true;
            break;
        }
    }
    // Running out of bytes without an end record counts as malformed, so a file cut off between
    // two records is refused.
    return eof;
}

// Converts little-endian UTF-16 units to UTF-8 and stops at a zero unit, which ends names stored
// in fixed-size fields.
std::string Utf8(const std::uint8_t* p, size_t chars)
{
    std::string out;
    for (size_t i = 0; i < chars; ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(p[2 * i] | p[2 * i + 1] << 8);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars) {
            const std::uint32_t d = static_cast<std::uint32_t>(p[2 * i + 2] | p[2 * i + 3] << 8);
            if (d >= 0xDC00 && d < 0xE000) {
                // Joins a surrogate pair: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra step of i skips the second half.
                c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
                ++i;
            }
        }
        if (c == 0) break;
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) { out += static_cast<char>(0xC0 | c >> 6); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18); out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The counterpart of Utf8 for recording. The lead byte selects how many bytes form one character,
// and a stray continuation byte becomes the replacement character U+FFFD.
std::u16string Utf16(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = c;
        size_t n = 1;
        if (c >= 0xF0 && i + 3 < s.size() + 0) { cp = (c & 0x07u) << 18 | (s[i + 1] & 0x3Fu) << 12 | (s[i + 2] & 0x3Fu) << 6 | (s[i + 3] & 0x3Fu); n = 4; }
        else if (c >= 0xE0 && i + 2 < s.size()) { cp = (c & 0x0Fu) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu); n = 3; }
        else if (c >= 0xC0 && i + 1 < s.size()) { cp = (c & 0x1Fu) << 6 | (s[i + 1] & 0x3Fu); n = 2; }
        else if (c >= 0x80) cp = 0xFFFD;
        i += n;
        if (cp >= 0x10000) {
            // Characters above 0xFFFF need two units: 0x1F600 less 0x10000 is 0xF600, whose upper
            // ten bits give D83D and lower ten DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// Playback ------------------------------------------------------------------------------------------

struct Object {
    // Tells which of the fields below count; the others keep their defaults. One type for all
    // three kinds lets them share a single handle table.
    int kind = 0; // 1 pen, 2 brush, 3 font
    LOGPEN pen{};
    UINT brushStyle = BS_SOLID;
    COLORREF brushColor = 0;
    LOGFONT font{};
};

// What a save record pushes and a restore record brings back: mapping, selected objects and
// current position. The objects are held by value, so deleting a handle does not disturb a
// selection.
struct State {
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0}, viewportOrg{0, 0};
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    Object pen, brush, font;
    // Kept in logical units, so a change of mapping between a move and a line also moves the
    // line's starting point.
    POINT position{0, 0};
};

// Replays the records of one picture on a DC. Coordinates go from logical units to reference
// pixels, then to hundredths of a millimetre, then to the target rectangle.
class Player {
public:
    Player(CDC& dc, const ENHMETAHEADER& h, const RECT& target) : dc_(dc)
    {
        const double frameW = h.rclFrame.right - h.rclFrame.left;
        const double frameH = h.rclFrame.bottom - h.rclFrame.top;
        // Reference pixels to hundredths of a millimetre, then the frame onto the target.
        mmPerPxX_ = h.szlDevice.cx > 0 ? h.szlMillimeters.cx * 100.0 / h.szlDevice.cx : 100.0 * 25.4 / 96;
        mmPerPxY_ = h.szlDevice.cy > 0 ? h.szlMillimeters.cy * 100.0 / h.szlDevice.cy : 100.0 * 25.4 / 96;
        frameLeft_ = h.rclFrame.left;
        frameTop_ = h.rclFrame.top;
        // Device pixels per hundredth of a millimetre: a frame 10000 wide on a target 200 wide
        // gives 0.02. An empty frame gives 0, which draws everything at the target's corner
        // instead of dividing by zero.
        sx_ = frameW != 0 ? (target.right - target.left) / frameW : 0;
        sy_ = frameH != 0 ? (target.bottom - target.top) / frameH : 0;
        left_ = target.left;
        top_ = target.top;
        // A picture may draw before it selects anything, so the state starts with a thin black
        // pen, a white brush and a default font.
        state_.pen.kind = 1;
        state_.pen.pen.lopnStyle = PS_SOLID;
        state_.pen.pen.lopnWidth.x = 1;
        state_.brush.kind = 2;
        state_.brush.brushColor = RGB(255, 255, 255);
        state_.font.kind = 3;
        std::strcpy(state_.font.font.lfFaceName, "DejaVu Sans");
        state_.font.font.lfHeight = -12;
    }

    // Steps by the recorded sizes without testing them again. The bytes must therefore have passed
    // WellFormed or come from MetafileDriver::Close; a size of 0 would never end the loop.
    void Play(const std::vector<std::uint8_t>& b)
    {
        size_t at = 0;
        while (at + 8 <= b.size()) {
            const std::uint8_t* r = b.data() + at;
            const DWORD type = U32(r);
            const DWORD size = U32(r + 4);
            Record(type, r, size);
            at += size;
            if (type == kEof) break;
        }
    }

private:
    // Logical to reference pixels, by the mapping mode.
    void Logical(double x, double y, double& px, double& py) const
    {
        const State& s = state_;
        double lx = x - s.windowOrg.x, ly = y - s.windowOrg.y;
        switch (s.mapMode) {
        case MM_ANISOTROPIC:
        case MM_ISOTROPIC:
            // A zero window extent leaves the value unscaled rather than dividing by zero.
            lx = s.windowExt.cx ? lx * s.viewportExt.cx / s.windowExt.cx : lx;
            ly = s.windowExt.cy ? ly * s.viewportExt.cy / s.windowExt.cy : ly;
            break;
        // One unit is a tenth of a millimetre, or 10 hundredths: x = 100 is 1000 hundredths, about
        // 37.8 pixels at 26.46 per pixel.
        case MM_LOMETRIC: lx = lx * 10 / mmPerPxX_; ly = -ly * 10 / mmPerPxY_; break;
        case MM_HIMETRIC: lx = lx / mmPerPxX_; ly = -ly / mmPerPxY_; break;
        case MM_LOENGLISH: lx = lx * 25.4 / mmPerPxX_; ly = -ly * 25.4 / mmPerPxY_; break;
        case MM_HIENGLISH: lx = lx * 2.54 / mmPerPxX_; ly = -ly * 2.54 / mmPerPxY_; break;
        // A twip is 1/1440 inch and an inch is 2540 hundredths of a millimetre, so 1440 twips give
        // 2540.
        case MM_TWIPS: lx = lx * 2540.0 / 1440 / mmPerPxX_; ly = -ly * 2540.0 / 1440 / mmPerPxY_; break;
        default: break;
        }
        px = lx + s.viewportOrg.x;
        py = ly + s.viewportOrg.y;
    }
    POINT Device(double x, double y) const
    {
        double px, py;
        Logical(x, y, px, py);
        // With 26.46 per pixel, a frame starting at 0, a scale of 0.02 and a target left of 10,
        // pixel 100 lands at 10 + 2646 * 0.02 = 62.9, rounded to 63.
        const double dx = left_ + (px * mmPerPxX_ - frameLeft_) * sx_;
        const double dy = top_ + (py * mmPerPxY_ - frameTop_) * sy_;
        // The clamp comes before the conversion because a value too large for the integer type has
        // no defined result there; 1e8 still fits in 32 bits.
        return POINT{static_cast<LONG>(std::lround(std::clamp(dx, -1e8, 1e8))),
                     static_cast<LONG>(std::lround(std::clamp(dy, -1e8, 1e8)))};
    }
    // A logical length across, on the device.
    double ScaleX(double v) const
    {
        // Taking the difference of two mapped points cancels the origins. The absolute value is
        // needed because an axis may be mirrored.
        const POINT a = Device(0, 0), b = Device(v, 0);
        return std::fabs(static_cast<double>(b.x - a.x));
    }
    double ScaleY(double v) const
    {
        const POINT a = Device(0, 0), b = Device(0, v);
        return std::fabs(static_cast<double>(b.y - a.y));
    }

    // Selects the current pen, brush and font into the DC for one call.
    struct Selection {
        Selection(CDC& dc, const Player& p) : dc_(dc)
        {
            LOGPEN lp = p.state_.pen.pen;
            // Widths of 0 and 1 stay one pixel at any scale. Wider pens are scaled horizontally,
            // but do not drop below one pixel.
            const int width = lp.lopnWidth.x <= 1 ? 1 : std::max(1, static_cast<int>(std::lround(p.ScaleX(lp.lopnWidth.x))));
            pen_.CreatePen(static_cast<int>(lp.lopnStyle), width, lp.lopnColor);
            if (p.state_.brush.brushStyle == BS_NULL)
                brush_.CreateStockObject(NULL_BRUSH);
            else
                brush_.CreateSolidBrush(p.state_.brush.brushColor);
            LOGFONT lf = p.state_.font.font;
            // The height is scaled as a length and written back negative, which in a LOGFONT means
            // the em height without internal leading. At least one pixel is kept, as 0 would ask
            // for a default size.
            lf.lfHeight = -std::max(1, static_cast<int>(std::lround(p.ScaleY(std::abs(lf.lfHeight)))));
            // A width of 0 lets the font keep its natural proportions.
            lf.lfWidth = 0;
            font_.CreateFontIndirect(&lf);
            oldPen_ = dc.SelectObject(&pen_);
            oldBrush_ = dc.SelectObject(&brush_);
            oldFont_ = dc.SelectObject(&font_);
        }
        ~Selection()
        {
            // This body runs before the members are destroyed, so the pen, brush and font are out
            // of the DC by the time they go away.
            dc_.SelectObject(oldPen_);
            dc_.SelectObject(oldBrush_);
            dc_.SelectObject(oldFont_);
        }
        CDC& dc_;
        CPen pen_;
        CBrush brush_;
        CFont font_;
        CPen* oldPen_ = nullptr;
        CBrush* oldBrush_ = nullptr;
        CFont* oldFont_ = nullptr;
    };

    // Maps an array of points to the device. A small point takes 4 bytes (two 16-bit values), a
    // normal one 8. The count comes from the record, whose consistency was checked when the
    // picture was loaded.
    std::vector<POINT> Points(const std::uint8_t* p, DWORD count, bool small) const
    {
        std::vector<POINT> out;
        out.reserve(count);
        for (DWORD i = 0; i < count; ++i)
            out.push_back(small ? Device(I16(p + 4 * i), I16(p + 4 * i + 2)) : Device(I32(p + 8 * i), I32(p + 8 * i + 4)));
        return out;
    }

    // Carries out one record. The first 8 bytes are its type and size, so its own fields start at
    // r + 8. Mapping, object and position records change state_, text and background settings go
    // straight to the DC, and unknown types are passed over.
    void Record(DWORD type, const std::uint8_t* r, DWORD size)
    {
        switch (type) {
        case kSetMapMode: state_.mapMode = static_cast<int>(U32(r + 8)); break;
        case kSetWindowExt: state_.windowExt = SIZE{I32(r + 8), I32(r + 12)}; break;
        case kSetWindowOrg: state_.windowOrg = POINT{I32(r + 8), I32(r + 12)}; break;
        case kSetViewportExt: state_.viewportExt = SIZE{I32(r + 8), I32(r + 12)}; break;
        case kSetViewportOrg: state_.viewportOrg = POINT{I32(r + 8), I32(r + 12)}; break;
        case kSetBkMode: dc_.SetBkMode(static_cast<int>(U32(r + 8))); break;
        case kSetPolyFillMode: dc_.SetPolyFillMode(static_cast<int>(U32(r + 8))); break;
        case kSetTextAlign: dc_.SetTextAlign(U32(r + 8)); break;
        case kSetTextColor: dc_.SetTextColor(U32(r + 8)); break;
        case kSetBkColor: dc_.SetBkColor(U32(r + 8)); break;
        case kSaveDC: saved_.push_back(state_); break;
        case kRestoreDC: {
            const LONG n = I32(r + 8);
            // The number is relative: -1 brings back the latest saved state, and -2 the one before
            // it, dropping both. A number reaching deeper than the stack changes nothing.
            if (n < 0 && static_cast<size_t>(-n) <= saved_.size()) {
                state_ = saved_[saved_.size() - static_cast<size_t>(-n)];
                saved_.resize(saved_.size() - static_cast<size_t>(-n));
            }
            break;
        }
        case kCreatePen: {
            Object o;
            o.kind = 1;
            // The low four bits hold the line style; an extended pen keeps its cap, join and type
            // flags above them, and these are dropped.
            o.pen.lopnStyle = U32(r + 12) & 0xF;
            o.pen.lopnWidth.x = I32(r + 16);
            o.pen.lopnColor = U32(r + 24);
            // Assigning through the index replaces whatever the handle stood for before, so a
            // number may be used again without a delete record.
            objects_[U32(r + 8)] = o;
            break;
        }
        case kExtCreatePen: {
            // ihPen, offBmi, cbBmi, offBits, cbBits, then the pen: style, width, brush style, colour.
            Object o;
            o.kind = 1;
            o.pen.lopnStyle = U32(r + 28) & 0xF;
            o.pen.lopnWidth.x = static_cast<LONG>(U32(r + 32));
            o.pen.lopnColor = U32(r + 40);
            objects_[U32(r + 8)] = o;
            break;
        }
        case kCreateBrush: {
            Object o;
            o.kind = 2;
            // Hatched and patterned brushes are reduced to a solid fill in the recorded colour;
            // the null brush stays distinct because it must leave the inside unpainted.
            o.brushStyle = U32(r + 12) == BS_NULL ? BS_NULL : BS_SOLID;
            o.brushColor = U32(r + 16);
            objects_[U32(r + 8)] = o;
            break;
        }
        case kCreateFont: {
            Object o;
            o.kind = 3;
            const std::uint8_t* lf = r + 12;
            o.font.lfHeight = I32(lf);
            o.font.lfWidth = I32(lf + 4);
            o.font.lfEscapement = I32(lf + 8);
            o.font.lfOrientation = I32(lf + 12);
            o.font.lfWeight = I32(lf + 16);
            o.font.lfItalic = lf[20];
            o.font.lfUnderline = lf[21];
            o.font.lfStrikeOut = lf[22];
            // The face name follows five 4-byte fields and eight single bytes, at 28, and takes 32
            // UTF-16 units.
            const std::string face = Utf8(lf + 28, 32);
            // Copying one character less than the array holds leaves the final zero from the
            // initialization in place when the name is too long.
            std::strncpy(o.font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
            objects_[U32(r + 8)] = o;
            break;
        }
        case kSelectObject: {
            const DWORD ih = U32(r + 8);
            // A set top bit marks a stock object, which exists without a create record. Numbers 0
            // to 4 are brushes from white to black, 5 the null brush, 6 and 7 the white and black
            // pens and 8 the null pen; others are ignored.
            if (ih & 0x80000000u) {
                const DWORD stock = ih & 0x7FFFFFFFu;
                if (stock <= 5) {
                    static const COLORREF kGreys[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), 0};
                    state_.brush.brushStyle = stock == 5 ? BS_NULL : BS_SOLID;
                    if (stock < 5) state_.brush.brushColor = kGreys[stock];
                } else if (stock >= 6 && stock <= 8) {
                    state_.pen.pen.lopnStyle = stock == 8 ? PS_NULL : PS_SOLID;
                    state_.pen.pen.lopnColor = stock == 6 ? RGB(255, 255, 255) : 0;
                    state_.pen.pen.lopnWidth.x = 1;
                }
                break;
            }
            const auto it = objects_.find(ih);
            // An unknown handle leaves the current selection as it is.
            if (it == objects_.end()) break;
            if (it->second.kind == 1) state_.pen = it->second;
            else if (it->second.kind == 2) state_.brush = it->second;
            else if (it->second.kind == 3) state_.font = it->second;
            break;
        }
        // Only the table entry goes. An object still selected was copied into state_ and continues
        // to draw.
        case kDeleteObject: objects_.erase(U32(r + 8)); break;
        case kMoveTo: state_.position = POINT{I32(r + 8), I32(r + 12)}; break;
        case kLineTo: {
            Selection s(dc_, *this);
            const POINT pts[2] = {Device(state_.position.x, state_.position.y), Device(I32(r + 8), I32(r + 12))};
            dc_.Polyline(pts, 2);
            state_.position = POINT{I32(r + 8), I32(r + 12)};
            break;
        }
        case kPolyline:
        case kPolygon:
        case kPolyline16:
        case kPolygon16: {
            const bool small = type == kPolyline16 || type == kPolygon16;
            // The bounds take bytes 8 to 23 and are not needed for playing; the count follows at
            // 24 and the points at 28.
            const DWORD count = U32(r + 24);
            const std::vector<POINT> pts = Points(r + 28, count, small);
            Selection s(dc_, *this);
            if (type == kPolyline || type == kPolyline16) dc_.Polyline(pts.data(), static_cast<int>(pts.size()));
            else dc_.Polygon(pts.data(), static_cast<int>(pts.size()));
            break;
        }
        case kPolyPolyline:
        case kPolyPolygon:
        case kPolyPolyline16:
        case kPolyPolygon16: {
            const bool small = type == kPolyPolyline16 || type == kPolyPolygon16;
            const DWORD polys = U32(r + 24);
            const DWORD count = U32(r + 28);
            std::vector<int> counts;
            for (DWORD i = 0; i < polys; ++i) counts.push_back(static_cast<int>(U32(r + 32 + 4 * i)));
            // The points come after one 4-byte length per polygon, so with 3 polygons they start
            // at 32 + 12 = 44.
            const std::vector<POINT> pts = Points(r + 32 + 4 * polys, count, small);
            Selection s(dc_, *this);
            if (type == kPolyPolygon || type == kPolyPolygon16) {
                dc_.PolyPolygon(pts.data(), counts.data(), static_cast<int>(counts.size()));
            } else {
                size_t at = 0;
                // Polylines are drawn one by one, and a length that would run past the mapped
                // points ends the loop before anything beyond the array is read.
                for (int c : counts) {
                    if (c < 0 || at + static_cast<size_t>(c) > pts.size()) break;
                    dc_.Polyline(pts.data() + at, c);
                    at += static_cast<size_t>(c);
                }
            }
            break;
        }
        case kRectangle:
        case kEllipse: {
            const POINT a = Device(I32(r + 8), I32(r + 12)), b = Device(I32(r + 16), I32(r + 20));
            Selection s(dc_, *this);
            if (type == kRectangle) dc_.Rectangle(a.x, a.y, b.x, b.y);
            else dc_.Ellipse(a.x, a.y, b.x, b.y);
            break;
        }
        case kExtTextOutW: {
            // rclBounds, iGraphicsMode, exScale, eyScale, then the text: reference, nChars,
            // offString, ...
            const std::uint8_t* t = r + 36;
            const POINT at = Device(I32(t), I32(t + 4));
            const DWORD chars = U32(t + 8);
            const DWORD off = U32(t + 12);
            // The offset counts from the start of the record. Testing it first keeps the
            // subtraction from wrapping, and dividing the rest by 2 avoids an overflow from
            // doubling the character count.
            if (off > size || chars > (size - off) / 2) break;
            const std::string text = Utf8(r + off, chars);
            Selection s(dc_, *this);
            // The advances stored in the record are not used; the DC spaces the text with its own
            // font.
            dc_.TextOut(at.x, at.y, text);
            break;
        }
        default:
            break;
        }
    }

    CDC& dc_;
    State state_;
    std::vector<State> saved_;
    // Keyed by the handle numbers of the file, which have nothing to do with GDI handles of this
    // process.
    std::map<DWORD, Object> objects_;
    double mmPerPxX_, mmPerPxY_;
    double frameLeft_, frameTop_;
    double sx_, sy_;
    double left_, top_;
};

// Recording -----------------------------------------------------------------------------------------

class Writer {
public:
    void U32(DWORD v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i))); }
    void I32(LONG v) { U32(static_cast<DWORD>(v)); }
    void U16(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v)); bytes.push_back(static_cast<std::uint8_t>(v >> 8)); }
    void Rect(const RECT& r) { I32(r.left); I32(r.top); I32(r.right); I32(r.bottom); }
    void Pad() { while (bytes.size() % 4) bytes.push_back(0); }
    // Overwrites four bytes already written. It serves sizes and counts that are known only once
    // the data after them exists.
    void Put(size_t at, DWORD v) { for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i)); }
    std::vector<std::uint8_t> bytes;
};

// A drawing driver that writes EMF records in device pixels (mapping mode MM_TEXT).
class MetafileDriver : public gdi::DrawingDriver {
public:
    MetafileDriver(gdi::DeviceInfo device, std::string fileName, const RECT* frame, std::string description)
        : device_(device), fileName_(std::move(fileName)), description_(std::move(description))
    {
        if (frame) {
            frame_ = *frame;
            hasFrame_ = true;
        }
    }

    gdi::DeviceInfo Device() const override { return device_; }

    void Polyline(const POINT* points, int count, const gdi::DrawAttrs& a) override
    {
        // BoundsOf reads the first point, so an empty run has to leave here.
        if (count <= 0) return;
        // Must come before Begin: it writes whole records of its own, which would otherwise end up
        // inside this one.
        Attributes(a);
        const size_t at = Begin(kPolyline);
        Bounds(points, count);
        out_.Rect(BoundsOf(points, count));
        out_.U32(static_cast<DWORD>(count));
        for (int i = 0; i < count; ++i) { out_.I32(points[i].x); out_.I32(points[i].y); }
        End(at);
    }
    void PolyPolygon(const POINT* points, const int* counts, int polygons, const gdi::DrawAttrs& a) override
    {
        size_t total = 0;
        // A negative length counts as 0 here and again when the lengths are written, so their sum
        // agrees with the number of points in the record.
        for (int i = 0; i < polygons; ++i) total += static_cast<size_t>(std::max(0, counts[i]));
        if (polygons <= 0 || total == 0) return;
        Attributes(a);
        const size_t at = Begin(kPolyPolygon);
        Bounds(points, static_cast<int>(total));
        out_.Rect(BoundsOf(points, static_cast<int>(total)));
        out_.U32(static_cast<DWORD>(polygons));
        out_.U32(static_cast<DWORD>(total));
        for (int i = 0; i < polygons; ++i) out_.U32(static_cast<DWORD>(std::max(0, counts[i])));
        for (size_t i = 0; i < total; ++i) { out_.I32(points[i].x); out_.I32(points[i].y); }
        End(at);
    }
    void Rectangle(const RECT& r, const gdi::DrawAttrs& a) override { Box(kRectangle, r, a); }
    void Ellipse(const RECT& box, const gdi::DrawAttrs& a) override { Box(kEllipse, box, a); }
    void Arc(const RECT& box, POINT start, POINT end, bool ccw, const gdi::DrawAttrs& a) override
    {
        // Kept as line segments along the ellipse.
        const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
        const double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
        double a0 = std::atan2(-(start.y - cy), start.x - cx), a1 = std::atan2(-(end.y - cy), end.x - cx);
        // Brings the end angle to the wanted side of the start. From 0 to a quarter turn,
        // counter-clockwise stays a quarter, while clockwise turns the end into minus three
        // quarters. Equal angles give the full ellipse.
        if (ccw) { while (a1 <= a0) a1 += 2 * M_PI; } else { while (a1 >= a0) a1 -= 2 * M_PI; }
        std::vector<POINT> pts;
        const int steps = 64;
        // 64 steps need 65 points, as both ends are included.
        for (int i = 0; i <= steps; ++i) {
            const double t = a0 + (a1 - a0) * i / steps;
            pts.push_back(POINT{static_cast<LONG>(std::lround(cx + rx * std::cos(t))), static_cast<LONG>(std::lround(cy - ry * std::sin(t)))});
        }
        Polyline(pts.data(), static_cast<int>(pts.size()), a);
    }
    void FillRect(const RECT& r, COLORREF color, const gdi::DrawAttrs& a) override
    {
        gdi::DrawAttrs fill = a;
        fill.pen.style = PS_NULL;
        fill.brush.style = BS_SOLID;
        fill.brush.color = color;
        // GDI leaves out one more column and row at the right and bottom when a rectangle has no
        // pen; the added pixel makes up for that.
        Box(kRectangle, RECT{r.left, r.top, r.right + 1, r.bottom + 1}, fill);
    }
    void InvertRect(const RECT&, const gdi::DrawAttrs&) override {}
    void SetPixel(int x, int y, COLORREF color, const gdi::DrawAttrs& a) override { FillRect(RECT{x, y, x + 1, y + 1}, color, a); }
    // Records have no surface from which a pixel could be read back.
    COLORREF GetPixel(int, int) const override { return CLR_INVALID; }
    void Text(int x, int y, const std::string& text, const gdi::DrawAttrs& a) override
    {
        if (text.empty()) return;
        Attributes(a);
        const std::u16string wide = Utf16(text);
        const size_t at = Begin(kExtTextOutW);
        const int width = static_cast<int>(TextWidth(text, a.font));
        const RECT box{x, y, x + width, y + a.font.height};
        Bounds(box);
        out_.Rect(box);
        out_.U32(1);                      // GM_COMPATIBLE
        out_.U32(0); out_.U32(0);         // exScale, eyScale (0.0f)
        out_.I32(x); out_.I32(y);         // ptlReference
        out_.U32(static_cast<DWORD>(wide.size()));
        // The fixed part is 76 bytes: 8 for type and size, 16 for the bounds, 12 for mode and
        // scales, 40 for the text fields.
        const DWORD offString = 76;
        // Rounded up to a multiple of 4 so the advances start aligned: 5 characters take 10 bytes,
        // padded to 12, which puts the advances at 88. Pad below has to produce the same padding.
        const DWORD stringBytes = static_cast<DWORD>((wide.size() * 2 + 3) / 4 * 4);
        out_.U32(offString);
        out_.U32(0);                      // fOptions
        out_.Rect(RECT{0, 0, -1, -1});
        out_.U32(offString + stringBytes); // offDx
        for (char16_t c : wide) out_.U16(c);
        out_.Pad();
        // The estimated width is shared out evenly: 5 characters at height 16 give 44 pixels, so 8
        // each after integer division.
        const int advance = wide.empty() ? 0 : width / static_cast<int>(wide.size());
        for (size_t i = 0; i < wide.size(); ++i) out_.I32(advance);
        End(at);
    }
    double TextWidth(const std::string& text, const gdi::FontAttrs& font) const override
    {
        // An estimate of 0.55 em per UTF-16 unit that needs no font. Text uses the same figure, so
        // layout on this DC and the recorded boxes agree.
        return 0.55 * font.height * static_cast<double>(Utf16(text).size());
    }
    gdi::FontMetrics Metrics(const gdi::FontAttrs& font) const override
    {
        // Fixed shares of the em height; ascent and descent add up to the full height, which is
        // also the height of the box in Text.
        return gdi::FontMetrics{0.8 * font.height, 0.2 * font.height, 1.0 * font.height};
    }
    void Blit(const RECT&, const Bitmap&, const RECT&, DWORD, const gdi::DrawAttrs&) override {}
    void PatBlt(const RECT& dest, DWORD rop, const gdi::DrawAttrs& a) override
    {
        if (rop == PATCOPY) FillRect(RECT{dest.left, dest.top, dest.right - 1, dest.bottom - 1}, a.brush.color, a);
    }

    HENHMETAFILE Close()
    {
        // EOF record.
        const size_t at = Begin(kEof);
        out_.U32(0);
        // An end record without a palette: no entries, the offset 16 where they would be, and its
        // own length of 20 repeated at the end.
        out_.U32(16);
        out_.U32(20);
        End(at);
        Writer file;
        // The header stands first in the file but is written last, since bounds and handle count
        // are known only when all records are done.
        WriteHeader(file);
        file.bytes.insert(file.bytes.end(), out_.bytes.begin(), out_.bytes.end());
        file.Put(48, static_cast<DWORD>(file.bytes.size()));
        // Begin counted the records in out_, including the end record; the header did not pass
        // through it and adds one.
        file.Put(52, records_ + 1);
        auto* picture = new EnhMetaFileData{std::move(file.bytes)};
        if (!fileName_.empty()) {
            // The picture goes to a second file that is then renamed, so a failed write does not
            // leave a half-written file under the requested name.
            const std::string temp = fileName_ + ".tmp";
            std::ofstream f(temp, std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(picture->bytes.data()), static_cast<std::streamsize>(picture->bytes.size()));
            f.close();
            // The stream is closed before this test so that an error while flushing counts as
            // well. On failure the temporary file and the picture are both given up, and the
            // caller gets null.
            if (!f || std::rename(temp.c_str(), fileName_.c_str()) != 0) {
                std::remove(temp.c_str());
                delete picture;
                return nullptr;
            }
        }
        return picture;
    }

private:
    // Writes the type and a size of 0, and returns the record's starting position. Passing that to
    // End fills in the real size; without it a reader could not step over the record.
    size_t Begin(DWORD type)
    {
        const size_t at = out_.bytes.size();
        out_.U32(type);
        out_.U32(0);
        ++records_;
        return at;
    }
    void End(size_t at)
    {
        // Padding comes before the size is taken, because the size must be a multiple of 4 and
        // cover the padding.
        out_.Pad();
        out_.Put(at + 4, static_cast<DWORD>(out_.bytes.size() - at));
    }
    void Simple(DWORD type, DWORD value)
    {
        const size_t at = Begin(type);
        out_.U32(value);
        End(at);
    }
    void Box(DWORD type, const RECT& r, const gdi::DrawAttrs& a)
    {
        Attributes(a);
        const size_t at = Begin(type);
        out_.Rect(r);
        Bounds(r);
        End(at);
    }
    static RECT BoundsOf(const POINT* p, int n)
    {
        RECT r{p[0].x, p[0].y, p[0].x, p[0].y};
        for (int i = 1; i < n; ++i) {
            r.left = std::min(r.left, p[i].x); r.top = std::min(r.top, p[i].y);
            r.right = std::max(r.right, p[i].x); r.bottom = std::max(r.bottom, p[i].y);
        }
        return r;
    }
    void Bounds(const POINT* p, int n) { Bounds(BoundsOf(p, n)); }
    void Bounds(const RECT& r)
    {
        // A separate flag is needed because an all-zero rectangle is a valid extent; merging into
        // it unasked would pull the bounds to the origin.
        if (!hasBounds_) { bounds_ = r; hasBounds_ = true; return; }
        bounds_.left = std::min(bounds_.left, std::min(r.left, r.right));
        bounds_.top = std::min(bounds_.top, std::min(r.top, r.bottom));
        bounds_.right = std::max(bounds_.right, std::max(r.left, r.right));
        bounds_.bottom = std::max(bounds_.bottom, std::max(r.top, r.bottom));
    }
    // Pen, brush, font and text attributes as records, when they changed.
    void Attributes(const gdi::DrawAttrs& a)
    {
        if (!penSet_ || !(a.pen == pen_)) {
            const DWORD ih = NextHandle();
            const size_t at = Begin(kCreatePen);
            out_.U32(ih);
            out_.U32(static_cast<DWORD>(a.pen.style));
            out_.I32(a.pen.width); out_.I32(0);
            out_.U32(a.pen.color);
            End(at);
            // The new object is selected before the old one is deleted, so at no point is a
            // selected object removed. A second pen, for example, writes create 2, select 2,
            // delete 1.
            Simple(kSelectObject, ih);
            if (penHandle_) Simple(kDeleteObject, penHandle_);
            penHandle_ = ih;
            pen_ = a.pen;
            penSet_ = true;
        }
        // Compares just the style and the colour, the two values that go into the record.
        if (!brushSet_ || a.brush.style != brush_.style || a.brush.color != brush_.color) {
            const DWORD ih = NextHandle();
            const size_t at = Begin(kCreateBrush);
            out_.U32(ih);
            out_.U32(a.brush.style == BS_NULL ? BS_NULL : BS_SOLID);
            out_.U32(a.brush.color);
            out_.U32(0);
            End(at);
            Simple(kSelectObject, ih);
            if (brushHandle_) Simple(kDeleteObject, brushHandle_);
            brushHandle_ = ih;
            brush_ = a.brush;
            brushSet_ = true;
        }
        if (!fontSet_ || !(a.font == font_)) {
            const DWORD ih = NextHandle();
            const size_t at = Begin(kCreateFont);
            out_.U32(ih);
            out_.I32(-a.font.height); out_.I32(0); out_.I32(a.font.escapement); out_.I32(a.font.escapement);
            out_.I32(a.font.weight);
            out_.bytes.push_back(a.font.italic); out_.bytes.push_back(a.font.underline);
            out_.bytes.push_back(a.font.strikeOut); out_.bytes.push_back(0);
            out_.U32(0); // out precision, clip precision, quality, pitch and family
            const std::u16string face = Utf16(a.font.face);
            // At most 31 units are taken from the name and the rest of the 32 is zero, so the name
            // stays terminated.
            for (size_t i = 0; i < 32; ++i) out_.U16(i < face.size() && i < 31 ? face[i] : 0);
            End(at);
            Simple(kSelectObject, ih);
            if (fontHandle_) Simple(kDeleteObject, fontHandle_);
            fontHandle_ = ih;
            font_ = a.font;
            fontSet_ = true;
        }
        if (!textSet_ || a.textColor != textColor_ || a.bkMode != bkMode_ || a.bkColor != bkColor_ ||
            a.polyFillMode != fillMode_) {
            // The four settings are written together as soon as one differs, which lets a single
            // flag cover them.
            Simple(kSetTextColor, a.textColor);
            Simple(kSetBkColor, a.bkColor);
            Simple(kSetBkMode, static_cast<DWORD>(a.bkMode));
            Simple(kSetPolyFillMode, static_cast<DWORD>(a.polyFillMode));
            textColor_ = a.textColor;
            bkMode_ = a.bkMode;
            bkColor_ = a.bkColor;
            fillMode_ = a.polyFillMode;
            textSet_ = true;
        }
    }
    // Counts from 1, because handle 0 stands for the metafile itself; that also lets 0 mean
    // "nothing to delete" in Attributes. Numbers are not reused after a delete.
    DWORD NextHandle() { return ++handles_; }

    void WriteHeader(Writer& w) const
    {
        const RECT bounds = hasBounds_ ? bounds_ : RECT{0, 0, 0, 0};
        const double mmX = 25.4 / device_.dpiX, mmY = 25.4 / device_.dpiY;
        // A frame from the caller is taken as it is. Otherwise the bounds are converted to
        // hundredths of a millimetre, with 1 added because their right and bottom pixels are
        // included: 0 to 99 at 96 dpi is 100 pixels, or 2646.
        const RECT frame = hasFrame_ ? frame_
                                     : RECT{static_cast<LONG>(std::lround(bounds.left * mmX * 100)),
                                            static_cast<LONG>(std::lround(bounds.top * mmY * 100)),
                                            static_cast<LONG>(std::lround((bounds.right + 1) * mmX * 100)),
                                            static_cast<LONG>(std::lround((bounds.bottom + 1) * mmY * 100))};
        const std::u16string description = Utf16(description_);
        // The count includes a closing zero, written after the text. An empty description has a
        // count and an offset of 0.
        const DWORD nDescription = description.empty() ? 0 : static_cast<DWORD>(description.size() + 1);
        const DWORD descriptionBytes = (nDescription * 2 + 3) / 4 * 4;
        w.U32(kHeader);
        // 108 bytes is the fixed header up to and including the size in micrometres; the
        // description follows directly, so its offset is 108 too.
        w.U32(108 + descriptionBytes);
        w.Rect(bounds);
        w.Rect(frame);
        w.U32(kSignature);
        w.U32(0x10000);
        w.U32(0);             // nBytes, set afterwards
        w.U32(0);             // nRecords, set afterwards
        // One more than the highest handle given out, because handle 0 is counted as well.
        w.U16(handles_ + 1);  // nHandles
        w.U16(0);
        w.U32(nDescription);
        w.U32(nDescription ? 108 : 0);
        w.U32(0);             // nPalEntries
        // The reference device: a page of its size at its resolution.
        const LONG pxW = device_.width > 0 ? device_.width : 1024, pxH = device_.height > 0 ? device_.height : 768;
        w.I32(pxW); w.I32(pxH);
        // 1024 pixels at 96 dpi come to 271 mm. Player divides these two numbers to find the size
        // of a reference pixel.
        w.I32(static_cast<LONG>(std::lround(pxW * mmX))); w.I32(static_cast<LONG>(std::lround(pxH * mmY)));
        w.U32(0); w.U32(0); w.U32(0);
        w.I32(static_cast<LONG>(std::lround(pxW * mmX * 1000))); w.I32(static_cast<LONG>(std::lround(pxH * mmY * 1000)));
        for (char16_t c : description) w.U16(c);
        if (nDescription) w.U16(0);
        w.Pad();
    }

    gdi::DeviceInfo device_;
    std::string fileName_;
    std::string description_;
    RECT frame_{};
    bool hasFrame_ = false;
    RECT bounds_{};
    bool hasBounds_ = false;
    Writer out_;
    DWORD records_ = 0;
    DWORD handles_ = 0;
    gdi::PenAttrs pen_;
    gdi::BrushAttrs brush_;
    gdi::FontAttrs font_;
    bool penSet_ = false, brushSet_ = false, fontSet_ = false, textSet_ = false;
    DWORD penHandle_ = 0, brushHandle_ = 0, fontHandle_ = 0;
    COLORREF textColor_ = 0, bkColor_ = 0;
    int bkMode_ = 0, fillMode_ = 0;
};

// Owns the DCs of the recordings in progress, by handle. Being a local static, the map is created
// on first use.
std::map<HDC, std::unique_ptr<CDC>>& Recorders()
{
    static std::map<HDC, std::unique_ptr<CDC>> recorders;
    return recorders;
}

}  // namespace gdi_metafile

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data)
{
    if (!data) return nullptr;
    std::vector<std::uint8_t> bytes(data, data + size);
    // The gate for bits from outside: the other functions read fixed offsets without checking the
    // length, relying on this test. The data is copied, so the caller's buffer may go away
    // afterwards.
    if (!gdi_metafile::WellFormed(bytes)) return nullptr;
    return new EnhMetaFileData{std::move(bytes)};
}

HENHMETAFILE GetEnhMetaFile(LPCSTR fileName)
{
    if (!fileName) return nullptr;
    const std::optional<std::vector<std::uint8_t>> bytes = win::readFileContents(fileName);
    // The size is passed on as a 32-bit number, so a larger file is refused rather than cut short.
    if (!bytes || bytes->size() > 0xFFFFFFFFu) return nullptr;
    return SetEnhMetaFileBits(static_cast<UINT>(bytes->size()), bytes->data());
}

UINT GetEnhMetaFileBits(HENHMETAFILE picture, UINT size, BYTE* data)
{
    if (!picture) return 0;
    const UINT total = static_cast<UINT>(picture->bytes.size());
    // A null buffer asks for the size, so a caller can allocate and call again. With a smaller
    // buffer the copy is partial and the return value tells how much was copied.
    if (!data) return total;
    const UINT n = std::min(size, total);
    std::memcpy(data, picture->bytes.data(), n);
    return n;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE picture, UINT size, ENHMETAHEADER* header)
{
    using gdi_metafile::I32;
    using gdi_metafile::U32;
    if (!picture) return 0;
    if (!header) return sizeof(ENHMETAHEADER);
    // The structure is filled whole or not at all; a buffer too small for it gets 0 and stays
    // unchanged.
    if (size < sizeof(ENHMETAHEADER)) return 0;
    const std::uint8_t* b = picture->bytes.data();
    ENHMETAHEADER h;
    h.iType = U32(b);
    h.nSize = U32(b + 4);
    h.rclBounds = RECT{I32(b + 8), I32(b + 12), I32(b + 16), I32(b + 20)};
    h.rclFrame = RECT{I32(b + 24), I32(b + 28), I32(b + 32), I32(b + 36)};
    h.dSignature = U32(b + 40);
    h.nVersion = U32(b + 44);
    h.nBytes = U32(b + 48);
    h.nRecords = U32(b + 52);
    h.nHandles = static_cast<WORD>(b[56] | b[57] << 8);
    h.nDescription = U32(b + 60);
    h.offDescription = U32(b + 64);
    h.nPalEntries = U32(b + 68);
    h.szlDevice = SIZE{I32(b + 72), I32(b + 76)};
    h.szlMillimeters = SIZE{I32(b + 80), I32(b + 84)};
    *header = h;
    return sizeof(ENHMETAHEADER);
}

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE picture, const RECT* target)
{
    if (!hdc || !picture || !target) return FALSE;
    CDC* dc = CDC::FromHandle(hdc);
    CDC attached;
    // A handle without a CDC object is wrapped for the duration of the call, and Detach gives it
    // back before the wrapper is destroyed.
    if (!dc) {
        attached.Attach(hdc);
        dc = &attached;
    }
    ENHMETAHEADER header;
    GetEnhMetaFileHeader(picture, sizeof header, &header);
    // The player sets colours, modes and alignment directly on the DC, so its state is saved
    // around the playback and restored while the handle is still attached.
    const int saved = dc->SaveDC();
    gdi_metafile::Player player(*dc, header, *target);
    player.Play(picture->bytes);
    dc->RestoreDC(saved);
    if (dc == &attached) attached.Detach();
    return TRUE;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE picture)
{
    // After this the handle is a dangling pointer and must not be used or deleted again.
    if (!picture) return FALSE;
    delete picture;
    return TRUE;
}

HDC CreateEnhMetaFile(HDC reference, LPCSTR fileName, const RECT* frame, LPCSTR description)
{
    gdi::DeviceInfo device;
    if (reference) {
        if (CDC* ref = CDC::FromHandle(reference)) {
            device.technology = gdi_metafile::DT_METAFILE;
            device.width = ref->GetDeviceCaps(HORZRES);
            device.height = ref->GetDeviceCaps(VERTRES);
            // The resolution must be at least 1, because the header divides by it to get the size
            // of a pixel.
            device.dpiX = std::max(1, ref->GetDeviceCaps(LOGPIXELSX));
            device.dpiY = std::max(1, ref->GetDeviceCaps(LOGPIXELSY));
        }
    } else {
        device.technology = gdi_metafile::DT_METAFILE;
        device.width = 1024;
        device.height = 768;
    }
    if (device.width <= 0) device.width = 1024;
    if (device.height <= 0) device.height = 768;
    auto dc = std::make_unique<CDC>();
    // Null strings become empty ones, and an empty file name keeps the picture in memory alone.
    if (!dc->CreateFromDriver(std::make_unique<gdi_metafile::MetafileDriver>(device, fileName ? fileName : "", frame,
                                                                              description ? description : "")))
        return nullptr;
    // The handle is read before the DC moves into the map, since dc is empty afterwards.
    HDC handle = dc->m_hDC;
    gdi_metafile::Recorders()[handle] = std::move(dc);
    return handle;
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc)
{
    auto& recorders = gdi_metafile::Recorders();
    const auto it = recorders.find(hdc);
    if (it == recorders.end()) return nullptr;
    auto* driver = dynamic_cast<gdi_metafile::MetafileDriver*>(it->second->Driver());
    // The driver belongs to the DC, so the picture has to be taken from it before the erase
    // destroys both. The recording ends even if the file could not be written: the result is then
    // null and hdc is no longer valid.
    HENHMETAFILE picture = driver ? driver->Close() : nullptr;
    recorders.erase(it);
    return picture;
}
