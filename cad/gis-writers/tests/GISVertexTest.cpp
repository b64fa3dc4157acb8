// GIS vertices and their lists: defaults, deep copies of the point data, copies of a position in
// the form it was given (WGS-84 in a project without a grid), and the averages of the stats list.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/gis-writers/tGISVertex.h"
#include "cad/layers/tPositionAverage.h"
#include "geodesy/geodetic/GeodeticLib.h"

#include <gtest/gtest.h>

#include <cstring>

namespace gis_vertex_test {

constexpr double kDeg = 0.017453292519943295;

// Vertices are positions on the open project's coordinate system; a new project's has no grid.
class GISVertices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, CorvaneGeodeticRegisterClasses());
        ASSERT_TRUE(cad_.Start());
        ASSERT_TRUE(cad_.Open("nogrid"));
    }

private:
    cad_test::CADShell cad_;
};

TEST_F(GISVertices, DefaultsAndDeepCopies)
{
    tGISVertex v;
    EXPECT_EQ(0, v.Flags());
    EXPECT_TRUE(v.TimeStamp().IsNull());
    EXPECT_EQ(2, v.Category());
    EXPECT_EQ(0, v.Code());
    EXPECT_EQ(nullptr, v.Auxiliary());

    unsigned char data[tGISVertex::kAuxiliarySize];
    for (std::size_t i = 0; i < sizeof data; ++i)
        data[i] = static_cast<unsigned char>(i * 3);
    auto* source = new tGISVertex;
    source->SetAuxiliary(data);
    source->SetFlags(0x21);
    source->SetCategory(0);
    source->SetCode(7);
    source->SetTimeStamp(tTime(1.0e9));
    tGISVertex copy(*source);
    delete source;  // the copy's block is its own
    ASSERT_NE(nullptr, copy.Auxiliary());
    EXPECT_EQ(0, std::memcmp(data, copy.Auxiliary(), sizeof data));
    EXPECT_EQ(0x21, copy.Flags());
    EXPECT_EQ(0, copy.Category());
    EXPECT_EQ(7, copy.Code());
    EXPECT_EQ(1.0e9, copy.TimeStamp().Seconds());

    // Assignment replaces the point data; assignment to itself keeps it.
    tGISVertex other;
    other = copy;
    EXPECT_NE(copy.Auxiliary(), other.Auxiliary());
    EXPECT_EQ(0, std::memcmp(data, other.Auxiliary(), sizeof data));
    const unsigned char* before = other.Auxiliary();
    tGISVertex& self = other;
    other = self;
    EXPECT_EQ(before, other.Auxiliary());
    other = tGISVertex();
    EXPECT_EQ(nullptr, other.Auxiliary());
}

TEST_F(GISVertices, ACopyKeepsAWGSPositionTheGridCannotHold)
{
    // A quarter of the globe east of the project's central meridian: no grid position.
    tGISVertex v;
    const tLLH llh(10.0 * kDeg, 90.0 * kDeg, 45.25);
    v.AsWGS(llh, kNullDouble);
    v.SetFlags(4);
    ASSERT_TRUE(v.Available(wcsWGSLatLong));
    ASSERT_FALSE(v.Available(wcsGrid));
    // Through grid northing and easting the position would be lost.
    tGISVertex viaGrid;
    viaGrid.AsNEE(v.AsNEE(), kNullDouble);
    EXPECT_FALSE(viaGrid.Available(wcsWGSLatLong));

    tGISVertex copy(v);
    EXPECT_EQ(llh, copy.AsWGS());
    EXPECT_EQ(4, copy.Flags());
    tGISVertex assigned;
    assigned = v;
    EXPECT_EQ(llh, assigned.AsWGS());
}

TEST_F(GISVertices, StatsListFeedsBothAveragesAndRenewsThem)
{
    tGISVertexStatsList list;
    list.DeleteAll();  // on an empty list: fresh averages
    EXPECT_EQ(0, list.Plain().Count());
    for (double lat : {10.0, 20.0}) {
        auto* v = new tGISVertex;
        v->AsWGS(tLLH(lat * kDeg, 1.0 * kDeg, 5.0), kNullDouble);
        v->SetTimeStamp(tTime(lat));
        list.Append(v);
        EXPECT_EQ(nullptr, v);
    }
    EXPECT_EQ(2, list.CountOf());
    EXPECT_EQ(2, list.Plain().Count());
    EXPECT_EQ(2, list.Ranked().Count());
    EXPECT_NEAR(15.0 * kDeg, list.Plain().Mean().v[0], 1e-15);
    EXPECT_EQ(10.0, list.Ranked().Earliest());
    EXPECT_EQ(20.0, list.Ranked().Latest());
    // RemoveAt leaves the averages as they are.
    delete list.RemoveAt(0);
    EXPECT_EQ(2, list.Plain().Count());
    list.DeleteAll();
    EXPECT_EQ(0, list.CountOf());
    EXPECT_EQ(0, list.Plain().Count());
    EXPECT_EQ(0, list.Ranked().Count());
}

}  // namespace gis_vertex_test
