// Line type dash runs, vector symbols, arcs and Bezier forms, drawn through a port that records the
// world coordinates it is given.
#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "base/graphics/tGlyph.h"
#include "base/graphics/tMasterPalette.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using CoreQuastel::C2DCoord;
using CoreQuastel::CRefPtr;
using CoreQuastel::t3DGraphicPort;
using CoreQuastel::tCDCGraphicDriver;
using CoreQuastel::tGraphicDriver;

namespace {

// Keeps the pieces drawn: each MoveTo starts a piece, each LineTo adds a point to it.
class WorldPort : public t3DGraphicPort {
public:
    // The base class is given a driver, but no device context is set on it: the overrides below
    // record the calls instead of passing them on.
    WorldPort() : t3DGraphicPort(CRefPtr<tGraphicDriver>(new tCDCGraphicDriver)) {}
    void MoveTo(double x, double y, double) override { pieces.push_back({{x, y}}); }
    bool LineTo(double x, double y, double) override
    {
        // A LineTo with no MoveTo before it starts its piece at the origin, so back() always has a
        // piece to extend.
        if (pieces.empty()) pieces.push_back({{0, 0}});
        pieces.back().push_back({x, y});
        return true;
    }
    std::vector<std::vector<C2DCoord>> pieces;
};

// A piece as text, coordinates rounded to 0.001: "(0,0)-(4,0)".
std::string PieceText(const std::vector<C2DCoord>& piece)
{
    std::string s;
    for (const C2DCoord& p : piece) {
        if (!s.empty()) s += "-";
        char buf[64];
        // Adding 0.0 turns a rounded -0 into 0, which would otherwise print as "-0" and fail the
        // text comparison. %g keeps six significant digits, so a million prints as 1e+06.
        std::snprintf(buf, sizeof buf, "(%g,%g)", std::round(p.x * 1000) / 1000 + 0.0, std::round(p.y * 1000) / 1000 + 0.0);
        s += buf;
    }
    return s;
}

std::vector<std::string> Pieces(const WorldPort& port)
{
    std::vector<std::string> out;
    for (const auto& piece : port.pieces) out.push_back(PieceText(piece));
    return out;
}

// Builds a glyph that has only a dash run: positive lengths are drawn, negative ones are gaps and
// 0 is a dot.
tGlyph Dashes(std::vector<double> run)
{
    tGlyph g;
    g.dashes = std::move(run);
    return g;
}

}  // namespace

TEST(GlyphTest, DashRunsWalkTheLineAndCarryOnAcrossVertices)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<double> run;
        std::vector<C2DCoord> line;
        double metresPerMillimetre;
        std::vector<std::string> pieces;
    };
    // Run lengths are multiplied by the scale: at 0.5, {4, -2} draws 2 and skips 1. The run
    // carries on through a vertex: the dash of 4 uses 3 up to the corner and 1 after it, the gap
    // ends at (3,3), and the last dash is cut off at the line's end. A dot is drawn 0.1 long, so
    // with a gap of 1.9 the dots repeat every 2. The last three cases fall back to one unbroken
    // line, so an unusable or far too fine scale still shows the line.
    const Case cases[] = {
        {"dash and gap", {4, -2}, {{0, 0}, {10, 0}}, 1, {"(0,0)-(4,0)", "(6,0)-(10,0)"}},
        {"scaled by the pattern length", {4, -2}, {{0, 0}, {10, 0}}, 0.5, {"(0,0)-(2,0)", "(3,0)-(5,0)", "(6,0)-(8,0)", "(9,0)-(10,0)"}},
        {"a dash turns the corner", {4, -2}, {{0, 0}, {3, 0}, {3, 5}}, 1, {"(0,0)-(3,0)-(3,1)", "(3,3)-(3,5)"}},
        {"dots are short dashes", {0, -1.9}, {{0, 0}, {3, 0}}, 1, {"(0,0)-(0.1,0)", "(2,0)-(2.1,0)"}},
        {"starting with a gap", {-1, 1}, {{0, 0}, {3, 0}}, 1, {"(1,0)-(2,0)"}},
        {"continuous", {}, {{0, 0}, {3, 0}, {3, 3}}, 1, {"(0,0)-(3,0)-(3,3)"}},
        {"no scale draws plain", {4, -2}, {{0, 0}, {10, 0}}, 0, {"(0,0)-(10,0)"}},
        {"a scale that is not a number draws plain", {4, -2}, {{0, 0}, {10, 0}}, nan, {"(0,0)-(10,0)"}},
        {"too many pieces to show draws plain", {4, -2}, {{0, 0}, {1e6, 0}}, 1e-6, {"(0,0)-(1e+06,0)"}},
    };
    for (const Case& c : cases) {
        // A new port for each case, since pieces pile up in it.
        WorldPort port;
        Dashes(c.run).DrawLine(port, c.line, c.metresPerMillimetre);
        EXPECT_EQ(Pieces(port), c.pieces) << c.what;
    }
    WorldPort none;
    // A line without points returns 0 and never reaches the port.
    EXPECT_EQ(Dashes({4, -2}).DrawLine(none, {}, 1), 0);
    EXPECT_TRUE(none.pieces.empty());
}

TEST(GlyphTest, SymbolsArePlacedSizedAndTurnedThroughTheAttachedPort)
{
    tGlyph cross;
    // One stroke across, 1 long, and one upright, 0.5 long, both centred on the symbol's origin.
    // The unequal lengths let a quarter turn be told from none.
    cross.strokes = {{{{-0.5, 0}, {0.5, 0}}, false}, {{{0, -0.25}, {0, 0.25}}, false}};
    tQuastelPatternVectorSymbolTool tool;
    // Drawing needs a port first; without one Draw reports false.
    EXPECT_FALSE(tool.Draw({0, 0})) << "not attached";

    WorldPort port;
    tool.Attach(&port, 0);
    tool.SetPattern(&cross);
    tool.SetSymbolSize(2);
    tool.SetRotation(std::numbers::pi / 2);
    ASSERT_TRUE(tool.Draw({100, 200}));
    // Size comes first, then the turn, then the position: (-0.5, 0) doubles to (-1, 0), turns to
    // (0, -1) and lands at (100, 199).
    EXPECT_EQ(Pieces(port), (std::vector<std::string>{"(100,199)-(100,201)", "(100.5,200)-(99.5,200)"}));

    // Without a size the symbol is UnitDotSize times the scale across; without a rotation it is
    // upright.
    tQuastelPatternVectorSymbolTool plain;
    WorldPort port2;
    plain.Attach(&port2, 0);
    plain.SetPattern(&cross);
    ASSERT_TRUE(plain.Draw({10, 10}, 2000));
    // The stroke across is one unit wide and comes out 1 long at scale 2000, which puts
    // UnitDotSize at 0.0005.
    EXPECT_EQ(Pieces(port2)[0], "(9.5,10)-(10.5,10)");

    // Sizes that are not positive numbers draw nothing.
    tool.SetSymbolSize(std::numeric_limits<double>::infinity());
    // The two strokes of the earlier draw are still recorded and would hide whether the refused
    // one drew anything.
    port.pieces.clear();
    EXPECT_FALSE(tool.Draw({100, 200}));
    EXPECT_TRUE(port.pieces.empty());
}

TEST(GlyphTest, ArcsSweepFromStartToEndInTheirDirection)
{
    const double pi = std::numbers::pi;
    // Coordinates go in the order start, end, centre. The direction is carried by a flag bit and
    // not by the points.
    auto arc = [](C2DCoord a, C2DCoord b, C2DCoord c, bool cw) {
        tQuastelEntity e;
        e.kind = tQuastelEntity::Arc;
        e.coords = {a, b, c};
        e.flags = 1u | (cw ? static_cast<std::uint32_t>(tQuastelEntity::ClockwiseArc) : 0u);
        return e;
    };
    struct Case {
        const char* what;
        tQuastelEntity entity;
        bool valid;
        double sweep;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The sweep is positive counter-clockwise and negative clockwise, so the same quarter taken
    // the other way is -270 degrees. Equal ends mean a full turn, not an empty arc. Across the -x
    // axis the raw angles jump from nearly pi to nearly -pi, and the sweep must still come out as
    // the small 0.002 between them.
    const Case cases[] = {
        {"counter-clockwise quarter", arc({11, 20}, {10, 21}, {10, 20}, false), true, pi / 2},
        {"clockwise the long way round", arc({11, 20}, {10, 21}, {10, 20}, true), true, -3 * pi / 2},
        {"clockwise quarter", arc({10, 21}, {11, 20}, {10, 20}, true), true, -pi / 2},
        {"ends together: a full circle", arc({12, 20}, {12, 20}, {10, 20}, false), true, 2 * pi},
        {"across the -x axis", arc({-1, 0.001}, {-1, -0.001}, {0, 0}, false), true, 0.002},
        {"no radius", arc({10, 20}, {10, 20}, {10, 20}, false), false, 0},
        {"not a number", arc({nan, 20}, {10, 21}, {10, 20}, false), false, 0},
    };
    for (const Case& c : cases) {
        const tQuastelArcBase a(c.entity);
        ASSERT_EQ(a.IsValid(), c.valid) << c.what;
        if (!c.valid) {
            EXPECT_TRUE(a.Points(0.1).empty()) << c.what;
            // An invalid arc has no points, so the front() and back() checks below must not run
            // for it.
            continue;
        }
        EXPECT_NEAR(a.Sweep(), c.sweep, 1e-3) << c.what;
        const std::vector<C2DCoord> pts = a.Points(pi / 90);
        ASSERT_GE(pts.size(), 2u) << c.what;
        EXPECT_NEAR(pts.front().x, c.entity.coords[0].x, 1e-9) << c.what;
        EXPECT_NEAR(pts.front().y, c.entity.coords[0].y, 1e-9) << c.what;
        EXPECT_NEAR(pts.back().x, c.entity.coords[1].x, 1e-9) << c.what;
        EXPECT_NEAR(pts.back().y, c.entity.coords[1].y, 1e-9) << c.what;
        for (const C2DCoord& p : pts)
            EXPECT_NEAR(std::hypot(p.x - a.CentreCoord().x, p.y - a.CentreCoord().y), a.Radius(), 1e-9) << c.what;
        // Steps no wider than asked.
        EXPECT_GE(pts.size(), static_cast<size_t>(std::fabs(c.sweep) / (pi / 90)) + 1) << c.what;
    }
    // Three coordinates are not enough to make an arc: the kind of the entity decides.
    tQuastelEntity line;
    line.kind = tQuastelEntity::Line;
    line.coords = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_FALSE(tQuastelArcBase(line).IsValid());
}

TEST(GlyphTest, BezierFormsGiveTheCubicThroughItsEnds)
{
    const C2DCoord control[4] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    C2DCoord form[4];
    BezierForm(control, form);
    // The form holds the control points with their binomial weights folded in, not the
    // coefficients of powers of t: 3 * P1.x = 3 and 3 * P2.y = 6. BezierCurve therefore has to be
    // given this form and not the control points.
    EXPECT_DOUBLE_EQ(form[1].x, 3);
    EXPECT_DOUBLE_EQ(form[2].y, 6);
    struct Case {
        double t, x, y;
    };
    // B(t) = (1-t)^3 P0 + 3t(1-t)^2 P1 + 3t^2(1-t) P2 + t^3 P3.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 4, 0}, Case{0.5, 2, 1.5}, Case{0.25, 0.90625, 1.125}}) {
        const C2DCoord p = BezierCurve(form, c.t);
        EXPECT_NEAR(p.x, c.x, 1e-12) << c.t;
        EXPECT_NEAR(p.y, c.y, 1e-12) << c.t;
    }

    // A chain of two pieces shares its middle point; other counts are not a chain.
    const std::vector<C2DCoord> chain = {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {5, -2}, {7, -2}, {8, 0}};
    const std::vector<C2DCoord> pts = BezierPoints(chain, 4);
    // Four steps for each piece and one start point: 2 * 4 + 1 = 9. The shared point (4, 0)
    // appears once, at index 4.
    ASSERT_EQ(pts.size(), 9u);
    EXPECT_DOUBLE_EQ(pts[4].x, 4);
    EXPECT_DOUBLE_EQ(pts[4].y, 0);
    EXPECT_DOUBLE_EQ(pts[8].x, 8);
    // A chain of n pieces has 3n + 1 points, as 4 or 7; five does not fit.
    const std::vector<C2DCoord> five = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    EXPECT_EQ(BezierPoints(five, 4).size(), 5u);
}

TEST(GlyphTest, TheMasterPaletteHoldsTheNamedColoursCubeAndGreys)
{
    CPalette* palette = CoreQuastel::MasterPalette();
    ASSERT_NE(palette, nullptr);
    // Repeated calls return the same palette object, so a change made through one pointer is seen
    // by every user.
    EXPECT_EQ(palette, CoreQuastel::MasterPalette());
    ASSERT_EQ(palette->GetEntryCount(), 256);
    const std::vector<PALETTEENTRY>& entries = palette->m_entries;
    // The first 17 entries follow the index of the named colours, so an entry number below 17 can
    // stand for a named colour.
    for (int i = 0; i <= 16; ++i) {
        const CoreQuastel::tColour named(CoreQuastel::tColour::Named, i);
        EXPECT_EQ(entries[i].peRed, named.Red()) << i;
        EXPECT_EQ(entries[i].peBlue, named.Blue()) << i;
    }
    // The cube holds orange exactly; the greys hold one near a mid grey.
    const auto has = [&](auto match) { return std::any_of(entries.begin(), entries.end(), match); };
    EXPECT_TRUE(has([](const PALETTEENTRY& e) { return e.peRed == 255 && e.peGreen == 153 && e.peBlue == 0; }));
    EXPECT_TRUE(has([](const PALETTEENTRY& e) {
        // The bytes are promoted to int before the subtraction, so entries darker than 117 give a
        // negative difference and abs works; greys from 111 to 123 match.
        return e.peRed == e.peGreen && e.peGreen == e.peBlue && std::abs(e.peRed - 117) <= 6;
    }));
}
