// The globe view control: its members by DISPID, its drawing (recorded) and its events.
#include "base/globeview/CGlobeViewCtrl.h"

#include "platform/com/ClassFactory.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace globeview_test {

// One event as the control fired it. The arguments are copied, so a test can read them after the
// event call has returned.
struct Fired {
    DISPID event;
    DispatchArgs args;
};

// A control made through the class table, with its events kept.
struct Globe {
    Globe()
    {
        globeview::RegisterGlobeView();
        // Creation goes through the class table, as a host would do it, so registration and the
        // factory are tested as well.
        const ComCreateFunction create = ComClassTable::Creator(globeview::CLSID_GlobeView);
        EXPECT_TRUE(create);
        IDispatch* disp = nullptr;
        EXPECT_EQ(create(nullptr, IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
        // The control's only reference from this fixture is the one `create` returned; the
        // destructor releases it.
        ctrl = dynamic_cast<globeview::CGlobeViewCtrl*>(disp);
        ctrl->AdviseEvents([this](DISPID e, const DispatchArgs& a) {
            // The event is stored before the test's handler runs, so `fired` already contains it
            // when `onEvent` is called.
            fired.push_back({e, a});
            if (onEvent)
                onEvent(e);
        });
        // Requests are only counted and never cause a paint, so a test decides itself when to call
        // `Paint`.
        ctrl->invalidate = [this] { ++invalidations; };
    }
    ~Globe() { ctrl->Release(); }
    // The ASSERT leaves only this helper: the test goes on after a failed put, though it is marked
    // as failed.
    void Put(DISPID id, const _variant_t& v) { ASSERT_EQ(DispatchInvoke(ctrl, id, DISPATCH_PROPERTYPUT, {v}, nullptr), S_OK); }
    HRESULT Call(DISPID id, const DispatchArgs& args) { return DispatchInvoke(ctrl, id, DISPATCH_METHOD, args, nullptr); }
    // The calls of one paint of a 320 x 320 client area.
    std::vector<std::string> Paint()
    {
        // The device context takes ownership of the recorder, and this plain pointer is valid only
        // while `dc` lives. The calls are returned by value, so the list outlives both.
        auto* recorder = new gdi::RecordingDriver();
        CDC dc;
        EXPECT_TRUE(dc.CreateFromDriver(std::unique_ptr<gdi::DrawingDriver>(recorder)));
        const RECT client{0, 0, 320, 320};
        ctrl->OnDraw(&dc, client, client);
        return recorder->Calls();
    }
    globeview::CGlobeViewCtrl* ctrl = nullptr;
    std::vector<Fired> fired;
    std::function<void(DISPID)> onEvent;
    int invalidations = 0;
};

// Counts the recorded calls that contain the text; a call that contains it twice still counts
// once.
size_t Count(const std::vector<std::string>& calls, const std::string& what)
{
    size_t n = 0;
    for (const std::string& c : calls)
        n += c.find(what) != std::string::npos ? 1 : 0;
    return n;
}

constexpr double kDeg = 0.017453292519943295;

} // namespace globeview_test

using globeview_test::Globe;

TEST(GlobeView, MembersByDispidAndTheirRedraws)
{
    Globe g;
    g.Put(globeview::kCentreLatitude, 0.5);
    g.Put(globeview::kCentreLongitude, -1.2);
    g.Put(globeview::kZoom, 2.0);
    // One request for each of the three puts above.
    EXPECT_EQ(g.invalidations, 3);
    const globe::GlobeProjection p = g.ctrl->ProjectionFor(RECT{0, 0, 320, 320});
    EXPECT_EQ(p.CentreLatitude(), 0.5);
    EXPECT_EQ(p.CentreLongitude(), -1.2);
    EXPECT_EQ(p.Zoom(), 2.0);
    EXPECT_EQ(p.ScaledRadius(), 2 * 156);
    EXPECT_EQ(DispatchInvoke(g.ctrl, globeview::kZoom, DISPATCH_PROPERTYPUT, {0.0}, nullptr), E_INVALIDARG);
    EXPECT_EQ(g.Call(globeview::kRedraw, {}), S_OK);
    // Only the `Redraw` call adds to the earlier 3, which shows that the refused zoom requested
    // nothing.
    EXPECT_EQ(g.invalidations, 4);
    g.Put(DISPID_MOUSEPOINTER, 99L);
    IDispatch* icon = CreateIconPicture(3002);
    g.Put(DISPID_MOUSEICON, _variant_t(icon));
    // The test gives up its own reference here, so reading the icon's number below works only if
    // the control holds one too.
    icon->Release();
    EXPECT_EQ(g.ctrl->MousePointer(), 99);
    EXPECT_EQ(g.ctrl->MouseIconID(), 3002);
    // The display options: 19 coastlines, 18 borders, 20 graticule.
    g.Put(globeview::kShowCoastlines, 0L);
    g.Put(globeview::kShowGraticule, 0L);
    // `Option` counts from 1 in storage order, so 1 is coastlines, 2 borders and 3 graticule.
    EXPECT_FALSE(g.ctrl->Option(1));
    EXPECT_TRUE(g.ctrl->Option(2));
    EXPECT_FALSE(g.ctrl->Option(3));
    EXPECT_EQ(DispatchInvoke(g.ctrl, globeview::kRectangle, DISPATCH_METHOD, {1.0, 2.0}, nullptr), DISP_E_BADPARAMCOUNT);
}

TEST(GlobeView, RectanglesOfTheDrawEventAreDrawnOverTheGlobeInTheirPen)
{
    Globe g;
    // The view is centred at 38° N, 101° W. The first rectangle lies close around that point and
    // is fully visible, so it comes out as one unbroken polyline. The second surrounds the
    // opposite point, 38° S, 79° E, and is fully hidden.
    g.Put(globeview::kCentreLatitude, 38 * globeview_test::kDeg);
    g.Put(globeview::kCentreLongitude, -101 * globeview_test::kDeg);
    for (DISPID id : {globeview::kShowCoastlines, globeview::kShowBorders, globeview::kShowGraticule})
        g.Put(id, 0L);
    g.onEvent = [&g](DISPID e) {
        if (e != globeview::kDraw)
            return;
        g.Put(DISPID_FORECOLOR, static_cast<long>(RGB(255, 255, 0)));
        g.Put(DISPID_DRAWWIDTH, 2L);
        g.Call(globeview::kRectangle, {30 * globeview_test::kDeg, -110 * globeview_test::kDeg, 45 * globeview_test::kDeg,
                                       -90 * globeview_test::kDeg});
        // Resetting the pen before the paint draws anything proves that the first rectangle kept
        // the colour and width it was made with.
        g.Put(DISPID_FORECOLOR, 0L);
        g.Put(DISPID_DRAWWIDTH, 1L);
        // On the far side of the globe: nothing to draw.
        g.Call(globeview::kRectangle, {-40 * globeview_test::kDeg, 70 * globeview_test::kDeg,
                                       -30 * globeview_test::kDeg, 80 * globeview_test::kDeg});
    };
    const std::vector<std::string> calls = g.Paint();
    // Only the draw event is recorded: the puts and calls made inside the handler fire none of
    // their own.
    ASSERT_EQ(g.fired.size(), 1u);
    EXPECT_EQ(g.fired[0].event, globeview::kDraw);
    // Both rectangles are kept, although the hidden one leaves no call in the recording.
    ASSERT_EQ(g.ctrl->Outlines().size(), 2u);
    EXPECT_EQ(globeview_test::Count(calls, "Polyline"), 1u) << "the world map and graticule are off";
    // The recorder writes the colour with red first, unlike the integer form of a COLORREF.
    EXPECT_EQ(globeview_test::Count(calls, "pen=solid/2/#ffff00"), 1u);
    EXPECT_EQ(globeview_test::Count(calls, "Ellipse"), 1u);
    // The outline comes after the globe.
    EXPECT_NE(calls.back().find("Polyline"), std::string::npos);

    // With the graticule on, its lines are drawn before the outlines.
    g.Put(globeview::kShowGraticule, 1L);
    const std::vector<std::string> more = g.Paint();
    // The graticule has 24 meridians and 11 parallels, 35 lines in all, but those entirely on the
    // far side draw nothing. The bound is therefore well below 35 rather than an exact count.
    EXPECT_GT(globeview_test::Count(more, "Polyline"), 20u);
}

TEST(GlobeView, MouseEventsCarryPositionsOrTenOffTheGlobe)
{
    Globe g;
    g.Put(globeview::kCentreLatitude, 0.3);
    g.Put(globeview::kCentreLongitude, -0.7);
    const RECT client{0, 0, 320, 320};
    // The middle of the client is the view centre, so the event must carry the centre set above.
    // Button 1 is left and shift state 1 is the Shift key alone.
    g.ctrl->OnMouseInput(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, POINT{160, 160}, client);
    // The point is 158 away from the middle on both axes, about 223 in all and beyond the radius
    // of 156, so it is off the globe.
    g.ctrl->OnMouseInput(WM_MOUSEMOVE, MK_LBUTTON, POINT{2, 2}, client);
    g.ctrl->OnMouseInput(WM_LBUTTONUP, 0, POINT{200, 100}, client);
    // Three inputs give four events, since the left release adds a click.
    ASSERT_EQ(g.fired.size(), 4u);
    EXPECT_EQ(g.fired[0].event, globeview::kMouseDown);
    EXPECT_EQ(static_cast<short>(g.fired[0].args[0]), 1);
    EXPECT_EQ(static_cast<short>(g.fired[0].args[1]), 1);
    EXPECT_NEAR(static_cast<double>(g.fired[0].args[2]), 0.3, 1e-12);
    EXPECT_NEAR(static_cast<double>(g.fired[0].args[3]), -0.7, 1e-12);
    EXPECT_EQ(g.fired[1].event, globeview::kMouseMove);
    EXPECT_EQ(static_cast<double>(g.fired[1].args[2]), globeview::kOffGlobe);
    EXPECT_EQ(static_cast<double>(g.fired[1].args[3]), globeview::kOffGlobe);
    EXPECT_EQ(g.fired[2].event, globeview::kMouseUp);
    double x = 0, y = 0;
    const globe::GlobeProjection p = g.ctrl->ProjectionFor(client);
    // Projecting the reported position forward must lead back to the pixel of the release, so the
    // test needs no latitude worked out by hand. It also fails if x and y, or the sign of y, are
    // confused.
    ASSERT_TRUE(p.Project(static_cast<double>(g.fired[2].args[2]), static_cast<double>(g.fired[2].args[3]), x, y));
    EXPECT_NEAR(x, 200, 1e-9);
    EXPECT_NEAR(y, 100, 1e-9);
    EXPECT_EQ(g.fired[3].event, DISPID_CLICK);
}
