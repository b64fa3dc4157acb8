// One redraw of the globe view control at 320 x 320 with the world map (coastlines, borders) and
// the graticule, rastered by the cairo backend, as the globe dialog's paint does; against the
// 16.7 ms of one frame at 60 Hz.
#include "base/globeview/CGlobeViewCtrl.h"

#include "platform/gdi/CDC.h"

#include <benchmark/benchmark.h>

static void BM_GlobeRedraw(benchmark::State& state)
{
    globeview::RegisterGlobeView();
    auto* ctrl = new globeview::CGlobeViewCtrl;
    ctrl->AddRef();
    DispatchInvoke(ctrl, globeview::kCentreLatitude, DISPATCH_PROPERTYPUT, {0.66322}, nullptr);
    DispatchInvoke(ctrl, globeview::kCentreLongitude, DISPATCH_PROPERTYPUT, {-1.76278}, nullptr);
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(320, 320, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    const RECT client{0, 0, 320, 320};
    ctrl->OnDraw(&dc, client, client);  // the world map is read once, outside the timing
    for (auto _ : state)
        ctrl->OnDraw(&dc, client, client);
    dc.SelectObject(old);
    ctrl->Release();
}
BENCHMARK(BM_GlobeRedraw)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
