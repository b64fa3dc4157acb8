// The entity records: header accessors, light-weight polyline vertices, spline points, long
// multiline text and 3D face edges.
#include "cad/dwg/tAD2Entity.h"
#include "cad/dwg/tests/AD2TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ad2_testing::AD2Test;
using Records = AD2Test;

// Compared with EXPECT_EQ, so it has to be exactly the double that the records give for an absent
// coordinate.
constexpr double kNull = 1e308;

TEST_F(Records, ColourIndexAndFaceEdges)
{
    // The drawing has to be open before the entity is made and stay open to the end: the layer and
    // linetype looked up below belong to it.
    auto w = OpenWriter();
    tAD2AnyEntity any(dwg::kFace3D);
    // 256 answers index 0 just as 0 does, so only the two predicates tell by layer from by block.
    // 300 and -5 lie outside 0 to 256 and fall back to index 1, with neither predicate true.
    const struct {
        std::int16_t colour;
        int index;
        bool byBlock, byLayer;
    } cases[] = {{0, 0, true, false}, {256, 0, false, true}, {7, 7, false, false}, {255, 255, false, false},
                 {300, 1, false, false}, {-5, 1, false, false}};
    for (const auto& c : cases) {
        any.SetColour(c.colour);
        EXPECT_EQ(c.index, any.ColourIndex()) << c.colour;
        EXPECT_EQ(c.byBlock, any.ColourIsByBlock()) << c.colour;
        EXPECT_EQ(c.byLayer, any.ColourIsByLayer()) << c.colour;
    }
    // 5 is binary 0101. A set bit hides its edge and edges count from 1, so edges 1 and 3 are
    // hidden while 2 and 4 show.
    any.Face().edgeFlags = 5;
    tAD2Face3D face(any);
    EXPECT_FALSE(face.EdgeVisible(1));
    EXPECT_TRUE(face.EdgeVisible(2));
    EXPECT_FALSE(face.EdgeVisible(3));
    EXPECT_TRUE(face.EdgeVisible(4));
    // A new entity is on the first layer with the current linetype.
    tAD2Handle first;
    FirstLayerHandle(first);
    EXPECT_TRUE(any.LayerHandle() == first);
    ASSERT_NE(nullptr, any.LayerEntry());
    EXPECT_EQ("0", std::string(any.LayerEntry()->Name().GetString()));
    ASSERT_NE(nullptr, any.LinetypeEntry());
    EXPECT_EQ("BYLAYER", std::string(any.LinetypeEntry()->Name().GetString()));
}

tAD2AnyEntity Light(std::int16_t flags, const std::vector<double>& data, int count)
{
    // The vertex reals are stored in the current drawing, so a writer must be open when this is
    // called. The count is set apart from the size of the data, which lets a test claim more
    // vertices than it stores.
    tAD2AnyEntity e(dwg::kLWPolyline);
    e.LWPolyline().count = count;
    e.LWPolyline().flags = flags;
    e.LWPolyline().elevation = 4.5;
    e.LWPolyline().vertices = dwg::StoreReals(tAD2Exchange::CurrentDrawing(), data.data(), data.size());
    return e;
}

TEST_F(Records, LightPolylineVertices)
{
    auto w = OpenWriter();
    {
        // Elevation not valid: a null z for every vertex; outside the range three nulls and bulge 0.
        tAD2LWPolyline p(Light(dwg::kLWBulges, {1, 2, 0.5, 3, 4, -0.25}, 2));
        EXPECT_EQ(2, p.VertexCount());
        // With bulges alone a vertex takes three reals (x, y, bulge), so vertex 1 is 3, 4, -0.25.
        // Its z is null although the record holds 4.5, because the elevation flag is off.
        const tAD2DrawingPoint v = p.Vertex(1);
        EXPECT_EQ(3, v.x);
        EXPECT_EQ(4, v.y);
        EXPECT_EQ(kNull, v.z);
        EXPECT_EQ(-0.25, p.Bulge(1));
        for (int outside : {-1, 2}) {
            const tAD2DrawingPoint n = p.Vertex(outside);
            EXPECT_EQ(kNull, n.x);
            EXPECT_EQ(kNull, n.y);
            EXPECT_EQ(kNull, n.z);
            EXPECT_EQ(0, p.Bulge(outside));
        }
    }
    {
        // Widths without bulges: x and y right, bulges 0; with the elevation valid every z is it.
        tAD2LWPolyline p(Light(dwg::kLWWidths | dwg::kLWElevation | dwg::kLWClosed, {1, 2, 0.1, 0.2, 3, 4, 0.3, 0.4, 5, 6, 0, 0}, 3));
        EXPECT_TRUE(p.HasWidths());
        EXPECT_FALSE(p.HasBulges());
        EXPECT_TRUE(p.Closed());
        // Widths make a vertex four reals long, so vertex 1 starts at the fifth real. Steps of two
        // reals would answer 0.1 and 0.2 for it.
        const double want[3][2] = {{1, 2}, {3, 4}, {5, 6}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(want[i][0], p.Vertex(i).x);
            EXPECT_EQ(want[i][1], p.Vertex(i).y);
            EXPECT_EQ(4.5, p.Vertex(i).z);
            EXPECT_EQ(0, p.Bulge(i));
        }
    }
    {
        // A count beyond the data: the vertices not read are 0, nothing beyond the data is read.
        tAD2LWPolyline p(Light(0, {1, 2}, 5));
        EXPECT_EQ(1, p.Vertex(0).x);
        EXPECT_EQ(0, p.Vertex(4).x);
        // Index 2000000000 is below this count, so only the check against the stored data can stop
        // it. Its offset, 2 * 2000000000, no longer fits a signed 32-bit integer and has to be
        // computed in a wider type.
        tAD2LWPolyline huge(Light(0, {1, 2, 3, 4}, 2147483647));
        EXPECT_EQ(3, huge.Vertex(1).x);
        EXPECT_EQ(0, huge.Vertex(2000000000).y);
    }
}

TEST_F(Records, RationalSplineWithFitPointsGivesTheFitPoints)
{
    auto w = OpenWriter();
    tAD2AnyEntity e(dwg::kSpline);
    // One array holds 8 knots, 4 control points of four reals and 3 fit points of three, so the
    // fit points start at offset 24. The weight 9 occurs nowhere else; a z of 9 would mean that a
    // weight was read as a coordinate.
    const std::vector<double> data = {0, 0, 0, 0, 1, 1, 1, 1,                          // knots
                                      0, 0, 0, 9, 1, 2, 0, 9, 3, 2, 0, 9, 4, 0, 0, 9,   // control points with weights
                                      0, 0, 0, 2, 1.5, 0, 4, 0, 0};                     // fit points
    e.Spline().flags = 4;
    e.Spline().knotCount = 8;
    e.Spline().controlCount = 4;
    e.Spline().fitCount = 3;
    e.Spline().data = dwg::StoreReals(tAD2Exchange::CurrentDrawing(), data.data(), data.size());
    tAD2Spline s(e);
    s.LoadPoints();
    ASSERT_EQ(3, s.PointCount());
    EXPECT_EQ(2, s.Point(1).x);
    EXPECT_EQ(1.5, s.Point(1).y);
    EXPECT_EQ(4, s.Point(2).x);
    for (int i = 0; i < 3; ++i) EXPECT_NE(9, s.Point(i).z);
    // Without fit points: the control points, weights left out.
    e.Spline().fitCount = 0;
    tAD2Spline c(e);
    c.LoadPoints();
    ASSERT_EQ(4, c.PointCount());
    // Control point 2 starts at 8 + 2 * 4 = 16, which gives 3, 2, 0; the weight at offset 19 is
    // stepped over.
    EXPECT_EQ(3, c.Point(2).x);
    EXPECT_EQ(2, c.Point(2).y);
    EXPECT_EQ(0, c.Point(2).z);
    EXPECT_FALSE(c.Closed());
}

TEST_F(Records, LongMultilineTextComesBackWholeInChunks)
{
    auto w = OpenWriter();
    std::string text;
    // The running alphabet makes a lost, repeated or shortened chunk show up in the comparison
    // below.
    for (int i = 0; i < 600; ++i) text.push_back(static_cast<char>('a' + i % 26));
    tAD2AnyEntity e(dwg::kMText);
    e.MText().longText = dwg::StoreText(tAD2Exchange::CurrentDrawing(), text.c_str());
    tAD2MText m(e);
    m.GatherText();
    EXPECT_EQ(text, std::string(m.Text().GetString()));
    EXPECT_EQ(3, m.ChunksRead());
    // A short text sits in the record.
    tAD2AnyEntity s(dwg::kMText);
    // Only the record's own text is filled here and longText stays unset, so GatherText has to
    // take its result from the record.
    std::strcpy(s.MText().text, "short");
    tAD2MText shortText(s);
    shortText.GatherText();
    EXPECT_EQ("short", std::string(shortText.Text().GetString()));
}

TEST_F(Records, TextLinksItsCachedStyleAndInsertNamesItsBlock)
{
    auto w = OpenWriter();
    tAD2TextStyleEntry* style = TextStyleByDefinition("Arial;arial.ttf");
    tAD2AnyEntity e(dwg::kText);
    e.Text().style = style->Handle();
    std::strcpy(e.Text().text, "label");
    tAD2Text t(e);
    // Pointer equality: the handle in the record leads to the cached entry itself, not to an equal
    // copy. A handle that no cached style has, as below, gives null.
    EXPECT_EQ(style, t.TextStyleEntry());
    EXPECT_EQ("label", std::string(t.Text().GetString()));
    e.Text().style = dwg::ToHandle(0xABCDEF);
    EXPECT_EQ(nullptr, tAD2Text(e).TextStyleEntry());
    tAD2AnyEntity i(dwg::kInsert);
    i.Insert().block = FindOrCreateBlock("well").Handle();
    tAD2Insert insert(i);
    // The block was asked for as "well"; its name comes back in capitals.
    EXPECT_EQ("WELL", std::string(insert.BlockName().GetString()));
    EXPECT_EQ(1, insert.XScale());
    // A polyline owns its vertices.
    tAD2AnyEntity p(dwg::kPolyline);
    tAD2Polyline polyline(p);
    tAD2AnyEntity v(dwg::kVertex);
    v.Vertex().flags = 16;
    // The unique_ptr hands the vertex over, so from here on it is reached through the polyline.
    // Its flag 16 is what IsFrameControlPoint reports.
    EXPECT_EQ(1, polyline.AppendVertex(std::make_unique<tAD2Vertex>(v)));
    EXPECT_EQ(1, polyline.VertexCount());
    EXPECT_TRUE(polyline.Vertex(0)->IsFrameControlPoint());
}

}  // namespace
