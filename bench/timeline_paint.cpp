// The timeline's paint and the chart's drawing, into rasters of the drawing layer:
//  - PaintZoom1, PaintDeepest: the main view of a project of 50 receivers over 30 days (a file a
//    receiver a day with four occupations and eight tracked satellites, every row expanded)
//    painted into a 1200 x 600 raster, at zoom 1 and at the deepest zoom (the 32-bit width) in the
//    middle of the month; goal: a 60 Hz frame, 16.7 ms;
//  - ChartTwoSets: a chart of two sets of 86,400 points drawn into a 1000 x 500 raster by the
//    chart component; its peer CairoPolylines strokes the same two polylines straight with cairo
//    in the same run.
#include "base/chart/Chart.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinUser.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/tests/TimelineGroups.h"
#include "timeline/views/COmbrelMainView.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

namespace timeline_paint_bench {

using namespace timeline_groups;

constexpr int kReceivers = 50, kDays = 30, kWidth = 1200, kHeight = 600;

// The document, its main view and the raster they are painted into, built once and shared by both
// paint benchmarks. Zoom and scroll position carry over from one to the other, so each sets both
// before it paints.
struct Project {
    Project()
    {
        if (const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes"))
            tResourceModules::AddExtension(strings);
        types = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        // The seams are put back to their defaults before the view installs its own; in the other
        // order the installed ones would be lost.
        tTimelineSeams::Get() = tTimelineSeams();
        COmbrelMainView::InstallPaneSeams(tTimelineSeams::Get());
        // An empty hook keeps the run from beeping.
        win::setBeepHook([](UINT) {});
        long id = 1;
        for (int r = 0; r < kReceivers; ++r)
            for (int d = 0; d < kDays; ++d) {
                const double day = 86400.0 * d;
                std::vector<OccRow> occs;
                for (int k = 0; k < 4; ++k)
                    occs.push_back({day + 21600.0 * k + 600, day + 21600.0 * k + 20000, 1, 1000 * r + 4 * d + k,
                                    100000 + static_cast<long>(id) * 4 + k, 200000 + r});
                group.surveys.push_back(Survey(id, "RX-" + std::to_string(r), day, day + 86399, occs, 0,
                                               {2, 5, 7, 11, 13, 19, 24, 29}));
                ++id;
            }
        // The document is a member of this struct, so it must not delete itself when its last view
        // closes.
        doc.m_bAutoDelete = FALSE;
        doc.OnNewDocument();
        parent.Create(nullptr, "pane", WS_VISIBLE, CRect(0, 0, kWidth, kHeight), nullptr, 0);
        // Not deleted by hand: a view frees itself when its window is destroyed, which the
        // destructor brings about.
        view = new COmbrelMainView;
        CCreateContext context;
        // The context is how the new view learns which document it belongs to.
        context.m_pCurrentDoc = &doc;
        view->CreateView(&parent, 1, &context);
        view->MoveWindow(0, 0, kWidth, kHeight, FALSE);
        doc.SetClientWidth(kWidth);
        doc.SetDataGroup(&group);
        doc.m_bShowOccupations = doc.m_bShowSatellites = doc.m_bShowKinematic = 1;
        for (POSITION pos = doc.Rows().GetHeadPosition(); pos;) {
            auto* row = static_cast<Cvrowobj*>(doc.Rows().GetNext(pos));
            // The call toggles, so rows already in state 2 are skipped; toggling them would change
            // them back.
            if (row->GetRowState() != 2) row->ToggleExpand();
        }
        // The rows are stacked anew once their expansion has changed, before scale and zoom are
        // set and the view makes its first update.
        doc.StackRows();
        doc.SetScale(kWidth, 0);
        doc.SetZoom(1.0, 0, 0);
        view->OnInitialUpdate();
        bits = std::make_shared<Bitmap>();
        bits->width = kWidth;
        bits->height = kHeight;
        // White to begin with. The pixels are shared between this struct and the raster driver.
        bits->pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, 0xFFFFFF);
        dc.CreateFromDriver(gdi::MakeRasterDriver(bits));
    }
    // The child window goes before its parent, and the rows are dropped once no view is left to
    // show them. The group is declared before the document and so outlives it.
    ~Project()
    {
        view->DestroyWindow();
        parent.DestroyWindow();
        doc.DropRows();
    }
    // One full frame. The device context is saved first because preparing and drawing may change
    // its state, and restoring it lets each frame start alike. The flush belongs to the measured
    // time, so drawing still pending in the driver is counted.
    void Paint()
    {
        const int saved = dc.SaveDC();
        dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
        view->OnPrepareDC(&dc);
        view->OnDraw(&dc);
        dc.RestoreDC(saved);
        dc.Driver()->Flush();
    }
    std::unique_ptr<tTypeSettings> types;
    Cdgroupobj group;
    CTimelineDoc doc;
    CWnd parent;
    COmbrelMainView* view = nullptr;
    std::shared_ptr<Bitmap> bits;
    CDC dc;
};

Project& TheProject()
{
    static Project project;
    return project;
}

void PaintZoom1(benchmark::State& state)
{
    Project& p = TheProject();
    p.doc.SetZoom(1.0, 0, 0);
    tTimelineSeams::Get().scrollMainTo(p.doc, POINT{0, 0});
    for (auto _ : state) p.Paint();
    state.counters["rows"] = static_cast<double>(p.doc.Rows().GetCount());
}

void PaintDeepest(benchmark::State& state)
{
    Project& p = TheProject();
    // A factor far below the 32-bit limit: the document takes the deepest zoom it can show.
    p.doc.SetZoom(1e-9, 0, 0);
    // 0x3FFFFFFF is half of the largest signed 32-bit value, 1073741823 of 2147483647, and so lies
    // near the middle of a view at the full width.
    tTimelineSeams::Get().scrollMainTo(p.doc, POINT{0x3FFFFFFF, 0});
    for (auto _ : state) p.Paint();
    state.counters["sec/px"] = p.doc.m_dSecPerPixel;
}

// Two day-long sets at 1 Hz: a slow wave and a noisy one.
struct Points {
    // x counts the seconds from 0 to 86399. The first curve repeats about every 18850 s; the
    // second adds to a wave of about 4400 s one that repeats in fewer than four samples, which
    // makes it jagged. The second stays within 0.7 of zero.
    Points() : x(86400), y1(86400), y2(86400)
    {
        for (int k = 0; k < 86400; ++k) {
            x[static_cast<std::size_t>(k)] = k;
            y1[static_cast<std::size_t>(k)] = std::sin(k / 3000.0);
            y2[static_cast<std::size_t>(k)] = 0.5 * std::cos(k / 700.0) + 0.2 * std::sin(k * 1.7);
        }
    }
    std::vector<double> x, y1, y2;
};

// Shared by the chart and its cairo peer, so both draw the same values and neither times their
// calculation.
const Points& ThePoints()
{
    static Points points;
    return points;
}

void ChartTwoSets(benchmark::State& state)
{
    const Points& pts = ThePoints();
    const int w = 1000, h = 500;
    auto bits = std::make_shared<Bitmap>();
    bits->width = w;
    bits->height = h;
    bits->pixels.assign(static_cast<std::size_t>(w) * h, 0xFFFFFF);
    CDC dc;
    dc.CreateFromDriver(gdi::MakeRasterDriver(bits));
    const XrtHandle chart = XrtCreate();
    XrtData* data = XrtMakeData(2, 2, 0, 0);
    // The set takes pointers to non-const values, hence the casts. Both sets use the same x array,
    // and the static points outlive the chart.
    data->sets[0] = XrtSet{86400, const_cast<double*>(pts.x.data()), const_cast<double*>(pts.y1.data())};
    data->sets[1] = XrtSet{86400, const_cast<double*>(pts.x.data()), const_cast<double*>(pts.y2.data())};
    // The value goes in as an integer, so the pointer is cast to one wide enough to hold it.
    XrtSetValues(chart, XRT_DATA, reinterpret_cast<std::intptr_t>(data));
    for (auto _ : state) {
        XrtDrawToDC(chart, &dc, 3, 4, 0, 0, w, h);
        dc.Driver()->Flush();
    }
    // The chart goes first, since it was given the data that is destroyed after it.
    XrtDestroy(chart);
    XrtDestroyData(data);
}

void CairoPolylines(benchmark::State& state)
{
    const Points& pts = ThePoints();
    const int w = 1000, h = 500;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_width(cr, 1.0);
    for (auto _ : state) {
        // Each pass paints the surface white first, so it starts from the same picture as the one
        // before.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (const std::vector<double>* y : {&pts.y1, &pts.y2}) {
            cairo_set_source_rgb(cr, 0, 0, 1);
            // Image rows count downwards, so the value is subtracted from the middle: 1 lands at
            // 50 and -1 at 450 of the 500 rows.
            cairo_move_to(cr, 0, h / 2.0 - (*y)[0] * h / 2.5);
            // The last point, 86399, lands at x = 999, so about 86 points share each pixel column.
            for (std::size_t k = 1; k < pts.x.size(); ++k)
                cairo_line_to(cr, pts.x[k] * (w - 1) / 86399.0, h / 2.0 - (*y)[k] * h / 2.5);
            // Stroking also clears the path, so the second curve does not draw the first one
            // again.
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// No iteration count is fixed here, so the library chooses how often each one runs. No ratio is
// worked out in code; the chart and cairo times are compared by reading them side by side.
BENCHMARK(PaintZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintDeepest)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartTwoSets)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoPolylines)->Unit(benchmark::kMillisecond);

} // namespace timeline_paint_bench

BENCHMARK_MAIN();
