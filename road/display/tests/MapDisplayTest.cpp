// Wheel steps, the cancellable draw protocol and the map display's pass and mouse events.
#include "road/display/tests/DisplayTest.h"

#include "road/display/Mapdisp.h"

#include <functional>

namespace {

// The parameters of a wheel message: the shift state and movement, and the pointer's position.
WPARAM MakeWheelWParam(TShiftState shift, int movement)
{
    // The movement is cut to 16 bits and sits in the upper half, so -200 travels as 0xFF38 and its
    // sign can be recovered by reading that half as a signed number.
    return static_cast<WPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(movement)) << 16) |
                               (shift & 0xFFFF));
}

LPARAM MakePointLParam(int x, int y)
{
    // Without the 16-bit cast, a negative x would spill ones into the half that holds y.
    return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                               static_cast<std::uint16_t>(x));
}

class MapDisplayTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // The pointer state is shared between controls and would otherwise carry over from one
        // test to the next.
        MapPointerState() = TMapPointerState();
    }
};

TEST_F(MapDisplayTest, WheelMovementBecomesWholeSteps)
{
    struct Case {
        const char* name;
        std::vector<int> messages;
        int up, down, remainder;
    };
    // One step is 120 units and the rest is carried to the next message with its sign. For -200
    // that is one step down with -80 left; a further 100 brings it to 20, too little for a step
    // up.
    const Case cases[] = {
        {"three notches in one message", {360}, 3, 0, 0},
        {"two halves", {60, 60}, 1, 0, 0},
        {"one half", {60}, 0, 0, 60},
        {"down past a notch", {-200}, 0, 1, -80},
        {"back and forth", {-200, 100}, 0, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new box for each case, so that no remainder is carried from one case to the next.
        TExtendedPaintBox box(nullptr);
        int up = 0, down = 0;
        box.OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool& handled) {
            ++up;
            handled = true;
        };
        box.OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) {
            ++down;
            handled = true;
        };
        for (int m : c.messages) {
            TMessage msg{CM_MOUSEWHEEL, MakeWheelWParam(0, m), MakePointLParam(10, 20), 0};
            box.MouseWheel(msg);
        }
        EXPECT_EQ(up, c.up);
        EXPECT_EQ(down, c.down);
        EXPECT_EQ(box.WheelRemainder, c.remainder);
    }
}

// Stands in for the window around the surface. It counts the wheel messages that reach it and
// answers 7, a value the test can tell from the surface's own 1.
class ParentControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    void WndProc(TMessage& m) override
    {
        if (m.Msg == CM_MOUSEWHEEL) {
            ++wheels;
            m.Result = 7;
            return;
        }
        TWinControl::WndProc(m);
    }
    int wheels = 0;
};

TEST_F(MapDisplayTest, AnUnhandledWheelGoesOnToTheParent)
{
    ParentControl parent(nullptr);
    TMapDisplay display(nullptr);
    auto* surface = new TMapSurface(&parent);
    display.SetMapView(surface);
    EXPECT_EQ(surface->Parent(), &parent);
    // A movement of 120 is one full step, but the display has no wheel handler yet. The same
    // message therefore goes to the parent, and its answer comes back in Result.
    TMessage msg{CM_MOUSEWHEEL, MakeWheelWParam(0, 120), MakePointLParam(5, 5), 0};
    surface->MouseWheel(msg);
    EXPECT_EQ(parent.wheels, 1);
    EXPECT_EQ(msg.Result, 7);

    int ups = 0;
    // This handler has no flag to set: being assigned is enough for the step to count as handled,
    // so the parent's counter stays at 1.
    display.OnMapWheelUp = [&](TMapSurface* sender, TShiftState shift) {
        EXPECT_EQ(sender, surface);
        EXPECT_EQ(shift, static_cast<TShiftState>(ssCtrl));
        ++ups;
    };
    TMessage handled{CM_MOUSEWHEEL, MakeWheelWParam(ssCtrl, 120), MakePointLParam(5, 5), 0};
    surface->MouseWheel(handled);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(handled.Result, 1);
    EXPECT_EQ(parent.wheels, 1);
}

// A displayer whose pass runs a scripted step in the middle.
class ScriptedDisplayer : public TMapDisplayBase {
public:
    using TMapDisplayBase::TMapDisplayBase;
    void DrawContent() override
    {
        // Counted before the script runs, so the script sees the first pass as 1.
        ++passes;
        if (during)
            during(passes);
        // A request made by the script clears Drawing for the pass under way, so it has to be read
        // after the script for completed to leave out cancelled passes.
        if (Drawing)
            ++completed;
    }
    std::function<void(int pass)> during;
    int passes = 0, completed = 0;
};

TEST_F(MapDisplayTest, ARequestDuringAPassGivesExactlyOneMorePass)
{
    ScriptedDisplayer idle(nullptr);
    idle.Draw();
    EXPECT_EQ(idle.passes, 0) << "no surface: nothing is drawn";
    for (bool viaDraw : {false, true}) {
        SCOPED_TRACE(viaDraw ? "Draw" : "RequestRedraw");
        ScriptedDisplayer d(nullptr);
        TMapSurface surface(nullptr);
        d.SetMapView(&surface);
        d.during = [&](int pass) {
            // The request is limited to the first pass; made in every pass, it would cancel each
            // one and ask for another without end.
            if (pass == 1) {
                if (viaDraw)
                    d.Draw();
                else
                    d.RequestRedraw();
            }
        };
        d.Draw();
        EXPECT_EQ(d.passes, 2);
        EXPECT_EQ(d.completed, 1) << "the first pass was cancelled";
        EXPECT_FALSE(d.IsDrawing());
        EXPECT_FALSE(d.RedrawPending);
        d.during = nullptr;
        // With no pass under way the request draws at once, which makes the third pass and the
        // second completed one.
        d.RequestRedraw();
        EXPECT_EQ(d.passes, 3);
        EXPECT_EQ(d.completed, 2);
    }
}

TEST_F(MapDisplayTest, ACancelledPassNeverReachesTheScreen)
{
    TMapDisplay display(nullptr);
    display.SetMapView(nullptr);
    TMapSurface* surface = display.GetMapView();
    ASSERT_NE(surface, nullptr) << "a display makes its own surface";
    // The test frees the surface. Being declared after the display, this pointer releases it while
    // the display still exists.
    std::unique_ptr<TMapSurface> owned(surface);
    EXPECT_EQ(surface->MapDisplay, &display);
    surface->ResizeTo(200, 100);
    // The window is as large as the surface in pixels, so one world unit is one pixel. World y
    // grows upwards: y 50 falls on pixel row 99 - 50 = 49, the row checked below.
    surface->SetWindow(0, 0, 200, 100, 0);
    surface->SetColor(clWhite);
    RecordingCanvas screen;
    surface->Canvas.SetHandle(&screen.dc);

    ScriptedDisplayer lines(nullptr), second(nullptr);
    lines.during = [&](int pass) {
        // Each pass has its own colour, so the pixel read at the end tells which one was drawn
        // last.
        lines.GetMapView()->DrawLine(pass == 1 ? clRed : clBlue, 0, 50, 200, 50);
        if (pass == 1)
            display.Redraw(); // a newer request arrives while the pass runs
    };
    display.AddDisplayer(&lines);
    display.AddDisplayer(&second);
    // Adding the same displayer again has no effect; drawn twice in a pass, it would upset the
    // counts below.
    display.AddDisplayer(&lines);
    EXPECT_EQ(display.Displayers.Count(), 2);
    display.DrawScale = true;
    display.Redraw();

    EXPECT_EQ(lines.passes, 2);
    EXPECT_EQ(second.passes, 1) << "the cancelled pass stops before the next displayer";
    const auto blits = screen.Of("Blit");
    ASSERT_EQ(blits.size(), 1u) << "only the finished pass is copied";
    EXPECT_EQ(surface->OffscreenBitmap.Pixel(100, 49), 0x0000FFu) << "the blue line of the second pass";
    EXPECT_TRUE(screen.Of("Polyline").empty()) << "a pass draws into the bitmap only";
    // Drawing is switched to the bitmap for a pass and must be back on the surface's own canvas
    // afterwards.
    EXPECT_EQ(surface->DrawCanvas, &surface->Canvas);
    // The recording canvas is destroyed before the surface, so its handle is taken away first.
    surface->Canvas.SetHandle(nullptr);
}

TEST_F(MapDisplayTest, MouseEventsArriveInWorldCoordinates)
{
    TMapDisplay display(nullptr);
    TMapSurface surface(nullptr);
    display.SetMapView(&surface);
    surface.ResizeTo(200, 100);
    // The origin is away from zero so that pixels and world coordinates cannot be confused. Pixel
    // (50, 49) is x 1000 + 50 = 1050 and y 2099 - 49 = 2050; pixel row 0 is y 2099.
    surface.SetWindow(1000, 2000, 1200, 2100, 0);
    std::vector<std::string> events;
    display.OnMapMouseMove = [&](TMapSurface*, TShiftState, double x, double y) {
        events.push_back("move " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
    };
    display.OnCursorMove = [&](TMapSurface*, double, double) { events.push_back("cursor"); };
    display.OnMapMouseDown = [&](TMapSurface*, TMouseButton b, TShiftState, double x, double y) {
        events.push_back("down " + std::to_string(b) + " " + std::to_string(static_cast<int>(x)) + " " +
                         std::to_string(static_cast<int>(y)));
    };
    display.OnMapClick = [&](TMapSurface*, double x, double) {
        events.push_back("click " + std::to_string(static_cast<int>(x)));
    };
    EXPECT_FALSE(display.HasCursorPosition());
    surface.MouseMove(0, 50, 49);
    surface.MouseMove(0, 50, 49); // the same pixel: nothing more
    surface.MouseDown(mbLeft, 0, 150, 0);
    // Click() carries no position, so the event reports x 1150 from the press before it.
    surface.Click();
    const std::vector<std::string> expected = {"cursor", "move 1050 2050", "down 0 1150 2099", "click 1150"};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(display.HasCursorPosition());
    // The press updates the cursor position too: the value belongs to x 150, not to the earlier
    // move at 50.
    EXPECT_DOUBLE_EQ(display.CursorOffsetX, 150);

    // A move that arrives while one is being handled is not handled again.
    events.clear();
    display.OnMapMouseMove = [&](TMapSurface*, TShiftState, double, double) {
        events.push_back("outer");
        // The inner move goes to another pixel, so the check for an unchanged position cannot be
        // what silences it.
        surface.MouseMove(0, 10, 10);
    };
    surface.MouseMove(0, 60, 60);
    EXPECT_EQ(events, (std::vector<std::string>{"cursor", "outer"}));
}

} // namespace
