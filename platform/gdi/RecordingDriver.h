#pragma once
// A drawing driver that draws nothing and keeps every call as a line of text, for tests to
// compare with the calls they expect.
//
// Lines look like
//   Polyline (10,20) (30,40) pen=solid/1/#000000
//   Text (12,8) "North" font=DejaVu Sans/16/400 colour=#000000 bk=transparent
// with " rop=<n>" after the attributes when the binary raster operation is not R2_COPYPEN and
// " clip=(l,t,r,b)" when clipped. Colours are written #rrggbb.
//
// Text is measured in a fixed model so that records do not depend on installed fonts: every
// character advances half the font height; the ascent is 0.8 and the descent 0.2 of the height.
#include "platform/gdi/DrawingDriver.h"

#include <string>
#include <vector>

namespace gdi {

class RecordingDriver : public DrawingDriver {
public:
    // A screen of 640 by 480 pixels at 96 dots per inch unless told otherwise.
    RecordingDriver();
    explicit RecordingDriver(const DeviceInfo& device);

    const std::vector<std::string>& Calls() const { return calls_; }
    void Clear();

    DeviceInfo Device() const override { return device_; }
    void Polyline(const POINT* points, int count, const DrawAttrs& a) override;
    void PolyPolygon(const POINT* points, const int* counts, int polygons, const DrawAttrs& a) override;
    void Rectangle(const RECT& r, const DrawAttrs& a) override;
    void Ellipse(const RECT& box, const DrawAttrs& a) override;
    void Arc(const RECT& box, POINT start, POINT end, bool ccw, const DrawAttrs& a) override;
    void FillRect(const RECT& r, COLORREF color, const DrawAttrs& a) override;
    void InvertRect(const RECT& r, const DrawAttrs& a) override;
    void SetPixel(int x, int y, COLORREF color, const DrawAttrs& a) override;
    COLORREF GetPixel(int x, int y) const override;
    void Text(int x, int y, const std::string& text, const DrawAttrs& a) override;
    double TextWidth(const std::string& text, const FontAttrs& font) const override;
    FontMetrics Metrics(const FontAttrs& font) const override;
    void Blit(const RECT& dest, const Bitmap& source, const RECT& sourceRect, DWORD rop, const DrawAttrs& a) override;
    void PatBlt(const RECT& dest, DWORD rop, const DrawAttrs& a) override;
    bool StartDoc(const std::string& docName, const std::string& output) override;
    bool StartPage() override;
    bool EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;

private:
    void Add(std::string text);

    DeviceInfo device_;
    std::vector<std::string> calls_;
};

// Text forms of the attributes, as the records write them.
std::string DescribeColour(COLORREF c);
std::string DescribePen(const PenAttrs& pen);
std::string DescribeBrush(const BrushAttrs& brush);

} // namespace gdi
