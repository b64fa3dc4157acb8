// The chart component: round axis steps, device points of the drawing mapped back to their data
// within half a pixel, a day of points at one second drawn per pixel column with the same pixels
// as the full polyline, gaps at 1e99, and point styles that differ.
#include "base/chart/Chart.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/RecordingDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace chart_test {

// The limit of 8 steps is inclusive: a range of 8 keeps step 1, for exactly 8 steps, while 10
// moves on to 2, for 5 steps. For 7200, a step of 500 would need 14.4 steps, so 1000 is the first
// that fits.
TEST(ChartSteps, OneTwoOrFiveTimesAPowerOfTen)
{
    struct Case {
        double range;
        double step;
    };
    const Case cases[] = {{10, 2}, {8, 1}, {7200, 1000}, {86399, 20000}, {0.37, 0.05}, {1, 0.2}, {1e-3, 2e-4}};
    // The tolerance scales with the step, because the expected steps run from 2e-4 to 20000 and
    // one absolute tolerance could not suit both ends.
    for (const Case& c : cases) EXPECT_NEAR(XrtRoundStep(c.range, 8), c.step, c.step * 1e-9) << c.range;
    // A range that is zero, negative or infinite has no usable power of ten; the answer is then
    // exactly 1, so a caller can still divide by the step.
    EXPECT_EQ(XrtRoundStep(0, 8), 1);
    EXPECT_EQ(XrtRoundStep(-5, 8), 1);
    EXPECT_EQ(XrtRoundStep(1.0 / 0.0, 8), 1);
}

// A chart of the sets drawn by the test.
class ChartTest : public ::testing::Test {
protected:
    void SetUp() override { chart = XrtCreate(); }
    // The chart goes first because it holds only a pointer to the data.
    void TearDown() override
    {
        XrtDestroy(chart);
        XrtDestroyData(data);
    }
    // Takes x and y vectors in turn, one pair per set. Only their addresses reach the chart, so
    // the vectors must outlive each drawing and must not be resized in between.
    void Sets(const std::vector<std::vector<double>*>& xy, COLORREF colour = RGB(0, 0, 255), int pointStyle = 1)
    {
        XrtDestroyData(data);
        // Asks for zero points, since each table entry is overwritten below with the arrays of the
        // test's own vectors.
        data = XrtMakeData(2, static_cast<int>(xy.size() / 2), 0, 0);
        for (std::size_t s = 0; s < xy.size() / 2; ++s) {
            data->sets[s] = XrtSet{static_cast<int>(xy[2 * s]->size()), xy[2 * s]->data(), xy[2 * s + 1]->data()};
            XrtDataStyle style;
            style.lineColor = colour;
            style.pointColor = colour;
            style.pointStyle = pointStyle;
            XrtSetNthDataStyle(chart, static_cast<int>(s), &style);
        }
        // Until this call the chart still has the pointer to the data destroyed above, so nothing
        // may be drawn before it.
        XrtSetValues(chart, XRT_DATA, reinterpret_cast<std::intptr_t>(data));
    }
    std::vector<std::string> Record(int width = 600, int height = 300)
    {
        auto driver = std::make_unique<gdi::RecordingDriver>();
        // The device context takes over the driver, so this plain pointer is valid only while dc
        // lives; the calls are copied out on return, before dc is destroyed.
        gdi::RecordingDriver* recorder = driver.get();
        CDC dc;
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
        EXPECT_EQ(XrtDrawToDC(chart, &dc, 3, 4, 0, 0, width, height), 1);
        return recorder->Calls();
    }
    // Picks the polylines drawn with a solid pen of width 1 in the given colour, which keeps lines
    // in other colours out. A call such as "Polyline (3,4) (5,6) pen=solid/1/#0000ff" yields the
    // points (3,4) and (5,6): nine characters are skipped, and reading stops at the first word
    // that does not begin with a bracket.
    static std::vector<std::vector<POINT>> Lines(const std::vector<std::string>& calls, const std::string& colour)
    {
        std::vector<std::vector<POINT>> out;
        for (const std::string& call : calls) {
            if (call.rfind("Polyline", 0) != 0 || call.find("pen=solid/1/" + colour) == std::string::npos) continue;
            std::vector<POINT> points;
            std::istringstream in(call.substr(9));
            for (std::string word; in >> word && word[0] == '(';) {
                POINT p{};
                std::sscanf(word.c_str(), "(%d,%d)", &p.x, &p.y);
                points.push_back(p);
            }
            out.push_back(points);
        }
        return out;
    }

    XrtHandle chart = 0;
    XrtData* data = nullptr;
};

TEST_F(ChartTest, ADrawnPointMapsBackToItsDataWithinHalfAPixel)
{
    std::vector<double> x{0, 37.5, 1000, 2222.25, 7200}, y{-3.25, 12, 0.5, 7.75, 1.0};
    Sets({&x, &y});
    const auto lines = Lines(Record(), "#0000ff");
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), x.size());
    double dx = 0, dy = 0;
    XrtMapResult a, b;
    ASSERT_EQ(XrtMap(chart, 1, lines[0][0].x, lines[0][0].y, &a), XRT_MAP_INSIDE);
    // One pixel right and down gives the data width and height of a pixel. The first point has the
    // lowest x and y, so this stays inside only because the y axis reaches below -3.25.
    ASSERT_EQ(XrtMap(chart, 1, lines[0][0].x + 1, lines[0][0].y + 1, &b), XRT_MAP_INSIDE);
    dx = std::fabs(b.x - a.x);
    dy = std::fabs(b.y - a.y);
    ASSERT_GT(dx, 0);
    ASSERT_GT(dy, 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        XrtMapResult r;
        EXPECT_EQ(XrtMap(chart, 1, lines[0][i].x, lines[0][i].y, &r), XRT_MAP_INSIDE) << i;
        // Rounding to a whole pixel shifts a point by at most half a pixel, hence half of dx; the
        // 1e-9 only absorbs floating-point error.
        EXPECT_LE(std::fabs(r.x - x[i]), dx / 2 + 1e-9) << i;
        EXPECT_LE(std::fabs(r.y - y[i]), dy / 2 + 1e-9) << i;
        EXPECT_EQ(r.set, 0);
        EXPECT_EQ(r.point, static_cast<int>(i));
    }
    XrtMapResult outside;
    EXPECT_EQ(XrtMap(chart, 1, 0, 0, &outside), 0);
    EXPECT_EQ(XrtMap(0, 1, 10, 10, &outside), 0) << "no chart";
}

TEST_F(ChartTest, ADayOfPointsPerPixelColumnGivesThePixelsOfTheFullPolyline)
{
    // 86,400 points on at most 640 columns are 135 or more per column, dense enough for the
    // drawing by columns.
    std::vector<double> x(86400), y(86400);
    for (int i = 0; i < 86400; ++i) {
        x[i] = i;
        // A slow wave with noise of every size, and a spike now and then.
        y[i] = 3 * std::sin(i / 4000.0) + 0.4 * std::sin(i * 0.37) * std::cos(i * 0.011) + (i % 9973 == 0 ? 6 : 0);
    }
    Sets({&x, &y});
    const auto raster = [&](int every) {
        XrtSetValues(chart, XRT_DRAW_EVERY_POINT, every);
        CDC dc;
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        CBitmap bitmap;
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 640, 320));
        CBitmap* old = dc.SelectObject(&bitmap);
        EXPECT_EQ(XrtDrawToDC(chart, &dc, 3, 4, 0, 0, 640, 320), 1);
        // The bitmap is declared after dc and therefore destroyed before it, so it must be
        // deselected first.
        dc.SelectObject(old);
        return bitmap.GetBits();
    };
    const auto columns = raster(0);
    const auto full = raster(1);
    ASSERT_TRUE(columns && full);
    int differing = 0, blue = 0;
    for (int py = 0; py < 320; ++py)
        for (int px = 0; px < 640; ++px) {
            // Only the 24 colour bits are compared; the top byte is masked off.
            const std::uint32_t a = columns->Pixel(px, py) & 0xFFFFFF, b = full->Pixel(px, py) & 0xFFFFFF;
            differing += a != b;
            // Blue is accepted in either channel order. The count matters because two empty
            // pictures would also have no differing pixel.
            blue += a == 0x0000FF || a == 0xFF0000;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(blue, 400) << "the set is drawn";
    // Per column at most six points: a few thousand instead of 86,400.
    XrtSetValues(chart, XRT_DRAW_EVERY_POINT, 0);
    const auto lines = Lines(Record(640, 320), "#0000ff");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(lines[0].size(), 6u * 640);
}

TEST_F(ChartTest, AYOf1e99IsAGap)
{
    // The gaps at index 2 (exactly 1e99) and index 4 (negative, judged by magnitude) leave the
    // runs {1, 2}, {3} and {4}: one polyline of two points and two single points, which appear as
    // SetPixel calls.
    std::vector<double> x{0, 1, 2, 3, 4, 5}, y{1, 2, 1e99, 3, -1e100, 4};
    Sets({&x, &y});
    const auto calls = Record();
    const auto lines = Lines(calls, "#0000ff");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 2u);
    int lone = 0;
    for (const std::string& call : calls) lone += call.rfind("SetPixel", 0) == 0 && call.find("#0000ff") != std::string::npos;
    EXPECT_EQ(lone, 2) << "the points between gaps";
    // The axis ends at the data's round steps, not at the gap value.
    for (const std::string& call : calls) EXPECT_EQ(call.find("e+"), std::string::npos) << call;
}

TEST_F(ChartTest, PointStylesTwoToFiveDiffer)
{
    std::vector<double> x{0, 10}, y{0, 10};
    std::set<std::vector<std::string>> drawings;
    for (int style = 2; style <= 5; ++style) {
        Sets({&x, &y}, RGB(255, 0, 255), style);
        drawings.insert(Record());
    }
    // The set drops equal recordings, so a size of 4 means that no two styles gave the same calls.
    EXPECT_EQ(drawings.size(), 4u);
}

// However narrow or low the chart, no two labels of an axis overprint: those that would are left
// out, the first of each axis is written.
TEST_F(ChartTest, AxisLabelsNeverOverprintEachOther)
{
    std::vector<double> x, y;
    for (int i = 0; i <= 7200; i += 30) {
        x.push_back(518400 + i);
        y.push_back(std::sin(i / 600.0) * 1000);
    }
    Sets({&x, &y});
    std::vector<std::string> texts;
    for (int position = 900; position <= 7200; position += 900) texts.push_back(std::to_string(518400 + position) + ".0");
    XrtSetValues(chart, XRT_X_ANNOTATION, 2);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Value and text must agree: for i = 0 the value is 900 + 518400 = 519300, and its text is
        // "519300.0".
        const XrtValueLabel label{900.0 * (i + 1) + 518400, texts[i].c_str()};
        XrtSetValueLabel(chart, 0, &label);
    }
    struct Case {
        int width, height;
    };
    for (const Case size : {Case{900, 420}, Case{320, 420}, Case{200, 90}}) {
        struct Box {
            std::string text;
            int left, top, right, bottom;
        };
        std::vector<Box> boxes;
        for (const std::string& call : Record(size.width, size.height)) {
            int px = 0, py = 0, height = 0;
            char text[64] = {};
            // Calls that do not yield all four fields are not texts and are passed over; the font
            // name is read but not stored.
            if (std::sscanf(call.c_str(), "Text (%d,%d) \"%63[^\"]\" font=%*[^/]/%d", &px, &py, text, &height) != 4) continue;
            // The width is estimated at half the text height per character: "519300.0" at height
            // 14 counts as 8 * 14 / 2 = 56 pixels.
            boxes.push_back({text, px, py, px + static_cast<int>(std::strlen(text)) * height / 2, py + height});
        }
        int xLabels = 0;
        for (const Box& b : boxes)
            if (std::find(texts.begin(), texts.end(), b.text) != texts.end()) ++xLabels;
        // Without this, a chart that wrote no x labels at all would pass the overlap check.
        EXPECT_GE(xLabels, 1) << size.width << "x" << size.height;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t k = i + 1; k < boxes.size(); ++k) {
                const Box& a = boxes[i];
                const Box& b = boxes[k];
                // Boxes overlap only when they cross in both directions; the strict comparisons
                // let boxes that merely share an edge pass. All texts are compared, so labels of
                // different axes are checked against each other too.
                EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                    << size.width << "x" << size.height << ": " << a.text << " (" << a.left << "," << a.top << ") overprints "
                    << b.text << " (" << b.left << "," << b.top << ")";
            }
    }
}

// Every text the chart writes, titles, legend and the header of a printed page, stands inside
// the rectangle it is drawn into, wherever that lies on the device and whatever its size.
TEST_F(ChartTest, EveryTextStandsInsideTheChartsRectangle)
{
    std::vector<double> x{0, 900, 1800}, y{-0.5, 0.25, 0.5};
    Sets({&x, &y});
    XrtSetNthSetLabel(chart, 0, "L1 code - carrier");
    XrtSetValues(chart, XRT_LEGEND_SHOW, 1);
    XrtSetText(chart, XRT_X_TITLE, "Seconds since 1316 / 345600.0");
    XrtSetText(chart, XRT_Y_TITLE, "Value");
    struct Case {
        int left, top, width, height;
        const char* header;
    };
    // The cases with a nonzero corner catch text placed relative to the device origin instead of
    // the rectangle.
    for (const Case c : {Case{0, 0, 380, 260, nullptr}, Case{30, 50, 600, 300, nullptr}, Case{0, 0, 600, 400, "Session 1 satellite 3"},
                         Case{5, 5, 320, 160, nullptr}}) {
        // The chart is reused from case to case, so a null header has to clear the one set by the
        // case before.
        XrtSetText(chart, XRT_HEADER_STRINGS, c.header);
        auto driver = std::make_unique<gdi::RecordingDriver>();
        gdi::RecordingDriver* recorder = driver.get();
        CDC dc;
        ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
        ASSERT_EQ(XrtDrawToDC(chart, &dc, 3, 4, c.left, c.top, c.width, c.height), 1);
        bool title = false;
        for (const std::string& call : recorder->Calls()) {
            int px = 0, py = 0, height = 0;
            char text[64] = {};
            if (std::sscanf(call.c_str(), "Text (%d,%d) \"%63[^\"]\" font=%*[^/]/%d", &px, &py, text, &height) != 4) continue;
            title = title || std::string(text) == "Value";
            // A font height can be negative in GDI, so its magnitude is used for both the width
            // estimate and the bottom edge.
            const int right = px + static_cast<int>(std::strlen(text)) * std::abs(height) / 2, bottom = py + std::abs(height);
            EXPECT_TRUE(px >= c.left && py >= c.top && right <= c.left + c.width && bottom <= c.top + c.height)
                << c.width << "x" << c.height << " at " << c.left << "," << c.top << ": \"" << text << "\" from (" << px << ","
                << py << ") to (" << right << "," << bottom << ")";
        }
        // The y title must have been recorded; otherwise a drawing that left it out would satisfy
        // the bounds check.
        EXPECT_TRUE(title) << c.width << "x" << c.height;
    }
}

} // namespace chart_test
