// The recording drawing driver.
#include "platform/gdi/RecordingDriver.h"

#include "platform/gdi/Dib.h"

#include <cstdio>
#include <memory>

namespace {

std::string recPoint(POINT p)
{
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

std::string recRect(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The raster operation and the clip, when they are not the plain ones.
std::string recTail(const gdi::DrawAttrs& a)
{
    std::string s;
    if (a.rop2 != R2_COPYPEN)
        s += " rop=" + std::to_string(a.rop2);
    if (a.clipped)
        s += " clip=" + recRect(a.clip);
    return s;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", stored as C3 A9,
// counts once. A combining mark counts as a character of its own.
size_t recCodePoints(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// Eight upper-case digits with leading zeros, so operation codes line up: SRCCOPY becomes
// 00CC0020.
std::string recHex(DWORD v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(v));
    return buf;
}

} // namespace

namespace gdi {

// A COLORREF keeps red in its low byte, so the channels are taken out one by one instead of
// printing the number: RGB(255, 0, 0) is 0x0000FF as a value but is written #ff0000.
std::string DescribeColour(COLORREF c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

std::string DescribePen(const PenAttrs& pen)
{
    static const char* const styles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null", "insideframe"};
    // The range is tested before the table is indexed. PS_USERSTYLE lies beyond the table and gets
    // its own form below.
    const char* style = pen.style >= 0 && pen.style <= 6 ? styles[pen.style] : "other";
    // A null pen draws no line, so its width and colour are left out and null pens compare equal
    // whatever else they hold.
    if (pen.style == PS_NULL)
        return "null";
    if (pen.style == PS_USERSTYLE) {
        std::string lengths;
        // The comma goes in before each length but the first: lengths 6 and 2 give user(6,2).
        for (DWORD n : pen.userStyle) lengths += (lengths.empty() ? "" : ",") + std::to_string(n);
        return "user(" + lengths + ")/" + std::to_string(pen.width) + "/" + DescribeColour(pen.color) + (pen.flatCaps ? "/flat" : "");
    }
    // Flat caps are written for user styles only; a pen of another style reads the same with or
    // without them.
    return std::string(style) + "/" + std::to_string(pen.width) + "/" + DescribeColour(pen.color);
}

std::string DescribeBrush(const BrushAttrs& brush)
{
    if (brush.style == BS_NULL)
        return "null";
    if (brush.style == BS_HATCHED)
        return "hatch" + std::to_string(brush.hatch) + "/" + DescribeColour(brush.color);
    // Only the size of the pattern is written, so two different bitmaps of 8 by 8 give the same
    // text. A pattern brush may come without a bitmap, hence the test before its size is read.
    if (brush.style == BS_PATTERN)
        return brush.pattern ? "pattern/" + std::to_string(brush.pattern->width) + "x" + std::to_string(brush.pattern->height)
                             : "pattern/none";
    return "solid/" + DescribeColour(brush.color);
}

RecordingDriver::RecordingDriver() : RecordingDriver(DeviceInfo{DT_RASDISPLAY, 640, 480, 96, 96, 32}) {}

RecordingDriver::RecordingDriver(const DeviceInfo& device) : device_(device) {}

void RecordingDriver::Clear()
{
    calls_.clear();
}

// Records are appended in call order, which lets a test compare the whole list at once.
void RecordingDriver::Add(std::string text) { calls_.push_back(std::move(text)); }

void RecordingDriver::Polyline(const POINT* points, int count, const DrawAttrs& a)
{
    std::string s = "Polyline";
    for (int i = 0; i < count; ++i)
        s += " " + recPoint(points[i]);
    // No brush is written, since a polyline has no interior to fill.
    Add(s + " pen=" + DescribePen(a.pen) + recTail(a));
}

void RecordingDriver::PolyPolygon(const POINT* points, const int* counts, int polygons, const DrawAttrs& a)
{
    std::string s = polygons == 1 ? "Polygon" : "PolyPolygon";
    const POINT* p = points;
    for (int k = 0; k < polygons; ++k) {
        if (k)
            s += " |";
        for (int i = 0; i < counts[k]; ++i)
            s += " " + recPoint(p[i]);
        // The points of all polygons lie end to end: with counts 3 and 4, the second polygon reads
        // points[3] to points[6].
        p += counts[k];
    }
    s += " pen=" + DescribePen(a.pen) + " brush=" + DescribeBrush(a.brush);
    // Only the winding mode is marked; a record without the word was filled in another mode.
    if (a.polyFillMode == WINDING)
        s += " winding";
    Add(s + recTail(a));
}

void RecordingDriver::Rectangle(const RECT& r, const DrawAttrs& a)
{
    Add("Rectangle " + recRect(r) + " pen=" + DescribePen(a.pen) + " brush=" + DescribeBrush(a.brush) + recTail(a));
}

void RecordingDriver::Ellipse(const RECT& box, const DrawAttrs& a)
{
    Add("Ellipse " + recRect(box) + " pen=" + DescribePen(a.pen) + " brush=" + DescribeBrush(a.brush) + recTail(a));
}

void RecordingDriver::Arc(const RECT& box, POINT start, POINT end, bool ccw, const DrawAttrs& a)
{
    std::string s = "Arc " + recRect(box) + " from " + recPoint(start) + " to " + recPoint(end) + (ccw ? " ccw" : " cw");
    s += " pen=" + DescribePen(a.pen);
    Add(s + recTail(a));
}

void RecordingDriver::FillRect(const RECT& r, COLORREF color, const DrawAttrs& a)
{
    Add("FillRect " + recRect(r) + " " + DescribeColour(color) + recTail(a));
}

void RecordingDriver::InvertRect(const RECT& r, const DrawAttrs& a)
{
    // recTail would write the binary raster operation, which has no part in an inversion.
    // Resetting it in a copy leaves only the clip to follow, so the record is the same under any
    // drawing mode.
    DrawAttrs plain = a;
    plain.rop2 = R2_COPYPEN;
    Add("InvertRect " + recRect(r) + recTail(plain));
}

void RecordingDriver::SetPixel(int x, int y, COLORREF color, const DrawAttrs& a)
{
    DrawAttrs plain = a;
    plain.rop2 = R2_COPYPEN;
    Add("SetPixel " + recPoint({x, y}) + " " + DescribeColour(color) + recTail(plain));
}

// No pixels are kept, so there is nothing to read back; CLR_INVALID is the platform's answer for a
// failed read.
COLORREF RecordingDriver::GetPixel(int, int) const
{
    return CLR_INVALID;
}

void RecordingDriver::Text(int x, int y, const std::string& text, const DrawAttrs& a)
{
    std::string s = "Text " + recPoint({x, y}) + " \"" + text + "\" font=" + a.font.face + "/" +
                    std::to_string(a.font.height) + "/" + std::to_string(a.font.weight);
    if (a.font.italic)
        s += "/italic";
    if (a.font.escapement)
        s += " angle=" + std::to_string(a.font.escapement);
    s += " colour=" + DescribeColour(a.textColor);
    s += a.bkMode == OPAQUE ? " bk=" + DescribeColour(a.bkColor) : std::string(" bk=transparent");
    DrawAttrs plain = a;
    plain.rop2 = R2_COPYPEN; // text is not drawn through the raster operation
    Add(s + recTail(plain));
}

// Four characters at height 10 give 4 * 10 / 2.0 = 20. The count becomes a double first, so an odd
// height keeps its half: one character at height 15 is 7.5 wide.
double RecordingDriver::TextWidth(const std::string& text, const FontAttrs& font) const
{
    return static_cast<double>(recCodePoints(text)) * font.height / 2.0;
}

FontMetrics RecordingDriver::Metrics(const FontAttrs& font) const
{
    return FontMetrics{font.height * 0.8, font.height * 0.2, static_cast<double>(font.height)};
}

void RecordingDriver::Blit(const RECT& dest, const Bitmap& source, const RECT& sourceRect, DWORD rop, const DrawAttrs& a)
{
    // In this record rop= carries the ternary operation of the blit in hexadecimal. Without the
    // reset, recTail could add a second rop= with the binary one.
    DrawAttrs plain = a;
    plain.rop2 = R2_COPYPEN;
    Add("Blit " + recRect(dest) + " from " + std::to_string(source.width) + "x" + std::to_string(source.height) + " " +
            recRect(sourceRect) + " rop=" + recHex(rop) + recTail(plain));
}

void RecordingDriver::PatBlt(const RECT& dest, DWORD rop, const DrawAttrs& a)
{
    DrawAttrs plain = a;
    plain.rop2 = R2_COPYPEN;
    Add("PatBlt " + recRect(dest) + " rop=" + recHex(rop) + " brush=" + DescribeBrush(a.brush) + recTail(plain));
}

bool RecordingDriver::StartDoc(const std::string& docName, const std::string& /*output*/)
{
    // A display refuses the document before anything is recorded. StartPage, EndPage and EndDoc
    // work the other way round: they record the call and then report failure on a display.
    if (device_.technology == DT_RASDISPLAY)
        return false;
    Add("StartDoc \"" + docName + "\"");
    return true;
}

bool RecordingDriver::StartPage()
{
    Add("StartPage");
    return device_.technology != DT_RASDISPLAY;
}

bool RecordingDriver::EndPage()
{
    Add("EndPage");
    return device_.technology != DT_RASDISPLAY;
}

bool RecordingDriver::EndDoc()
{
    Add("EndDoc");
    return device_.technology != DT_RASDISPLAY;
}

void RecordingDriver::AbortDoc()
{
    Add("AbortDoc");
}

} // namespace gdi
