/*
 * Tests the path from world coordinates to device calls: a port clips segments through its
 * projection and hands what is left to a shared driver. One fixture makes world and device
 * coordinates equal, so the recorded polylines can be compared with the clip window directly.
 * Other tests give the projection a driver or a DC with known pixel sizes and check the transforms
 * worked out from them, including their inverses. The last one follows the reference counts that
 * keep drivers and projections alive.
 */
#include "base/graphics/CRefPtr.h"
#include "base/graphics/t3DGraphicPort.h"

#include "platform/gdi/RecordingDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using CoreQuastel::CRectExtent;
using CoreQuastel::CRefPtr;
using CoreQuastel::t3DGraphicPort;
using CoreQuastel::tCDCGraphicDriver;
using CoreQuastel::tClipProjection;
using CoreQuastel::tGraphicDriver;
using CoreQuastel::tTransform;

namespace {

// A port over a recording DC whose world is the device: projection identity, clip window given.
struct RecordedPort {
    CDC dc;
    // Not owned: the DC owns the driver after CreateFromDriver, so this pointer must not be used
    // once dc is gone.
    gdi::RecordingDriver* rec = nullptr;
    CRefPtr<tGraphicDriver> driver{new tCDCGraphicDriver};
    // Members are initialised in the order they are declared, so driver has to stand before port.
    t3DGraphicPort port{driver};
    RecordedPort()
    {
        auto d = std::make_unique<gdi::RecordingDriver>(gdi::DeviceInfo{DT_RASDISPLAY, 640, 480, 96, 96, 32});
        // The plain pointer is taken before the move, which leaves d empty.
        rec = d.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(d)));
        static_cast<tCDCGraphicDriver*>(driver.get())->SetDC(dc.m_hDC, nullptr);
        port.Projection()->SetDeviceTransform(tTransform());
        EXPECT_TRUE(port.Projection()->SetClipWindow(CRectExtent(0, 0, 100, 100)));
        driver->BeginDraw();
        // A known position that no test case uses. A segment that is clipped away must leave the
        // driver here.
        driver->MoveTo(7, 7);
        // Drops the calls made by the setup, so a test compares only its own.
        rec->Clear();
    }
};

// A driver with 0.25 mm pixels on a device 800 by 1000 pixels.
class QuarterMillimetreDriver : public tCDCGraphicDriver {
public:
    // Pixel sizes are in metres: 0.25 mm is 0.00025.
    double PixelWidth() const override { return 0.00025; }
    double PixelHeight() const override { return 0.00025; }
    CRect DeviceRect() const override { return CRect(0, 0, 800, 1000); }
};

// Adds one to the caller's counter when destroyed, so a test can see the moment of deletion. The
// counter has to outlive the object.
struct Counted : tGraphicDriver {
    explicit Counted(int* deleted) : deleted_(deleted) {}
    ~Counted() override { ++*deleted_; }
    void AttachDC() override {}
    void DetachDC() override {}
    int* deleted_;
};

}  // namespace

TEST(PortTest, SegmentsAreClippedToTheWindow)
{
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        std::vector<std::string> calls;
        bool drawn;
    };
    // The last case goes from (-20,10) to (10,-20). Its bounding box overlaps the window, but on
    // the line x + y is -10, so at x = 0 it is already at y = -10. Testing the end points or the
    // box alone would not settle it.
    const Case cases[] = {
        {"inside", 10, 10, 60, 40, {"Polyline (10,10) (60,40) pen=solid/1/#000000"}, true},
        {"wholly left", -50, 10, -10, 50, {}, false},
        {"inside to outside", 50, 50, 150, 50, {"Polyline (50,50) (100,50) pen=solid/1/#000000"}, true},
        {"outside to inside", -50, 50, 50, 50, {"Polyline (0,50) (50,50) pen=solid/1/#000000"}, true},
        {"crossing", -50, 50, 150, 50, {"Polyline (0,50) (100,50) pen=solid/1/#000000"}, true},
        {"crossing downward", 50, -50, 50, 150, {"Polyline (50,0) (50,100) pen=solid/1/#000000"}, true},
        {"beside a corner", -20, 10, 10, -20, {}, false},
    };
    // A fresh port for each case keeps recorded calls and the current position from carrying over.
    for (const Case& c : cases) {
        RecordedPort r;
        r.port.MoveTo(c.x0, c.y0);
        EXPECT_EQ(r.port.LineTo(c.x1, c.y1), c.drawn) << c.what;
        EXPECT_EQ(r.rec->Calls(), c.calls) << c.what;
        if (!c.drawn) {
            EXPECT_EQ(r.driver->CurrentPosition(), CPoint(7, 7)) << c.what;
        }
    }

    // A polyline running out and back in: the second inside part starts at its entry point.
    RecordedPort r;
    // The first segment leaves at (20,100), the second lies wholly at y = 150 and draws nothing,
    // and the third comes back in at (80,100). The port therefore has to remember the unclipped
    // position between calls.
    r.port.MoveTo(20, 20);
    r.port.LineTo(20, 150);
    r.port.LineTo(80, 150);
    r.port.LineTo(80, 20);
    EXPECT_EQ(r.rec->Calls(), (std::vector<std::string>{"Polyline (20,20) (20,100) pen=solid/1/#000000",
                                                        "Polyline (80,100) (80,20) pen=solid/1/#000000"}));

    // A window without width is refused and the previous one stays.
    EXPECT_FALSE(r.port.Projection()->SetClipWindow(CRectExtent(5, 0, 5, 100)));
    EXPECT_FALSE(r.port.Projection()->SetClipWindow(CRectExtent(CRectExtent::Null)));
    // Still the right edge set by the fixture, so neither refused window was stored.
    EXPECT_EQ(r.port.Projection()->ClipWindow().x2, 100);
}

TEST(PortTest, DeviceTransformFromTheDriver)
{
    CRefPtr<tGraphicDriver> driver(new QuarterMillimetreDriver);
    t3DGraphicPort port(driver);
    const tTransform& c = port.Projection()->DeviceTransform();
    const auto origin = c.Apply2D(0, 0);
    EXPECT_NEAR(origin.x, 0, 1e-9);
    // The device y axis points down: world y = 0 falls on the bottom edge, pixel row 1000.
    EXPECT_NEAR(origin.y, 1000, 1e-9);
    // 0.25 m / 0.00025 m is 1000 pixels, so this point lies 1000 to the right and 1000 up, on row
    // 0.
    const auto corner = c.Apply2D(0.25, 0.25);
    EXPECT_NEAR(corner.x, 1000, 1e-9);
    EXPECT_NEAR(corner.y, 0, 1e-9);

    // The device seen in the world: 0.2 by 0.25 metres from the origin, through a world shift.
    tTransform shift;
    // World point (1000,2000) lands on the view origin. The device is 800 * 0.00025 = 0.2 m wide
    // and 1000 * 0.00025 = 0.25 m high.
    shift.Translate(-1000, -2000, 0);
    port.Projection()->SetWorldTransform(shift);
    const CRectExtent world = port.DeviceInWorld();
    EXPECT_NEAR(world.x1, 1000, 1e-9);
    EXPECT_NEAR(world.x2, 1000.2, 1e-9);
    EXPECT_NEAR(world.y1, 2000, 1e-9);
    EXPECT_NEAR(world.y2, 2000.25, 1e-9);

    // Cached inverses follow every change, and a collapsed view has none.
    const auto back = port.Projection()->DeviceToWorld();
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->Apply2D(0, 1000).x, 1000, 1e-9);
    tTransform collapse;
    // Scaling x by 0 maps different world points to one device point, so no inverse exists.
    collapse.Scale(0, 1, 1);
    port.Projection()->SetViewTransform(collapse);
    EXPECT_FALSE(port.Projection()->DeviceToWorld());
    EXPECT_TRUE(port.DeviceInWorld().IsEmpty());
    // The model-to-world step does not pass through the view, so it stays invertible.
    EXPECT_TRUE(port.Projection()->ModelToWorld());
}

TEST(PortTest, DeviceFromTheDcAndProjectionKinds)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>(
        gdi::DeviceInfo{DT_RASDISPLAY, 640, 480, 96, 96, 32})));
    tClipProjection p;
    ASSERT_TRUE(p.SetDeviceFromDC(&dc, 0, 0, 640, 480));
    // One inch of the view plane is 96 pixels; y = 0 lies on the bottom edge.
    const auto inch = p.DeviceTransform().Apply2D(0.0254, 0.0254);
    EXPECT_NEAR(inch.x, 96, 1e-9);
    EXPECT_NEAR(inch.y, 480 - 96, 1e-9);
    EXPECT_NEAR(p.WorldToDevice().Apply2D(0, 0).y, 480, 1e-9);

    EXPECT_EQ(p.Kind(), 2);
    // A projection answers for its own kind and for the lower kinds given here, and gives null for
    // a kind it is not.
    for (std::uint16_t k : {0, 1, 2}) EXPECT_EQ(p.As(k), &p);
    EXPECT_EQ(p.As(3), nullptr);
    CoreQuastel::tComposedProjection composed;
    EXPECT_EQ(composed.As(2), nullptr);
    EXPECT_FALSE(composed.SetClipWindow(CRectExtent(0, 0, 1, 1)));
}

TEST(PortTest, SharedPointersDeleteWithTheLastRelease)
{
    int deleted = 0;
    {
        CRefPtr<tGraphicDriver> a(new Counted(&deleted));
        EXPECT_EQ(a.Count(), 1);
        {
            t3DGraphicPort port(a);
            // The port holds a reference of its own, given back when the inner block ends.
            EXPECT_EQ(a.Count(), 2);
            CRefPtr<tGraphicDriver> b = a;
            EXPECT_EQ(a.Count(), 3);
            b = CRefPtr<tGraphicDriver>();
            EXPECT_EQ(a.Count(), 2);
            CRefPtr<tClipProjection> projection = port.Projection();
            // One reference is the port's, the other this local pointer's.
            EXPECT_EQ(projection.Count(), 2);
        }
        EXPECT_EQ(a.Count(), 1);
        EXPECT_EQ(deleted, 0);
        // Assigning through a second name tests self-assignment: releasing the old pointer before
        // taking the new one would delete the driver here, since this is its only reference.
        auto& same = a;
        a = same;
        EXPECT_EQ(a.Count(), 1);
    }
    EXPECT_EQ(deleted, 1);
}
