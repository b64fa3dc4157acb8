// Building design cross-sections: sections in station order, design points in offset order,
// surfaces with their lines and line points, the extents of sections and of the table, and the
// refusals; then the store written and read back.
#include "road/roaddata/DesignSection.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds design sections through the store's own calls in a temporary folder, then reads them back
// with the First and Next walks and compares. The calls work on a current place:
// BeginDesignSection or FindDesXS picks the section, and points, surfaces, lines and texts are
// then added or walked under it, so their order matters. Messages passed to ShowError collect in a
// list, which lets a silent refusal be told from a reported one.
class DesignSectionTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        // Blank seams first, so that no handler set by an earlier test is still in place when the
        // store opens.
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(4);
        // Comes last because the folder and the road index have to be set before the store is
        // opened.
        ASSERT_TRUE(InitDesXSStore());
    }
    void TearDown() override
    {
        ResetRoadContext();
        // The handlers capture this fixture, so they are dropped before it is destroyed.
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    static TDesXSElement At(double a, double b = 0)
    {
        // Bytes 1 to 8 take the station or offset and bytes 9 to 16 the level; the same layout
        // serves sections, points, surfaces and texts.
        TDesXSElement e;
        e.SetDoubleAt(1, a);
        e.SetDoubleAt(9, b);
        return e;
    }
    static std::vector<double> Stations()
    {
        std::vector<double> out;
        TDesXSElement e;
        for (bool more = FirstDesXS(e); more; more = NextDesXS(e)) out.push_back(e.DoubleAt(1));
        return out;
    }
    static std::vector<double> PointOffsets()
    {
        std::vector<double> out;
        TDesXSElement e;
        for (bool more = FirstDesXSPoint(e); more; more = NextDesXSPoint(e)) out.push_back(e.DoubleAt(1));
        return out;
    }
    suite_testing::TempDir dir;
    std::vector<std::string> errors;
};

TEST_F(DesignSectionTest, SectionsInStationOrderAndPointsInOffsetOrder)
{
    for (const double x : {20.0, 10.0, 15.0, 30.0, 5.0, 15.0005}) ASSERT_TRUE(BeginDesignSection(At(x)));
    // A station within 0.001 of one there goes before it.
    EXPECT_EQ(Stations(), (std::vector<double>{5, 10, 15.0005, 15, 20, 30}));
    TDesXSElement h;
    ASSERT_TRUE(ReadDesXSHeader(h));
    std::int16_t count;
    // The count is two bytes at position 3, copied out because a 16-bit read there could be
    // misaligned. It is 6 because 15.0005 stays a section of its own beside 15.
    std::memcpy(&count, h.content + 3, 2);
    EXPECT_EQ(count, 6);

    ASSERT_TRUE(BeginDesignSection(At(40)));
    for (const double o : {-1.0, -2.0, 1.0, 3.0, -0.5}) ASSERT_TRUE(AddDesignPoint(At(o, 100)));
    TDesXSElement s;
    ASSERT_TRUE(FindDesXS(s, 40));
    // Not plain ascending order: the negative offsets run outwards from the centre first, then the
    // positive ones outwards.
    EXPECT_EQ(PointOffsets(), (std::vector<double>{-0.5, -1, -2, 1, 3}));
    // Every point has a temporary plan point id of its own, and the current one can be rewritten.
    TDesXSElement p;
    std::vector<std::int32_t> ids;
    for (bool more = FirstDesXSPoint(p); more; more = NextDesXSPoint(p)) ids.push_back(p.Int32At(17));
    for (const std::int32_t id : ids) EXPECT_LT(id, 0);
    EXPECT_EQ(std::set<std::int32_t>(ids.begin(), ids.end()).size(), ids.size());
    // Same offset as the first point but level 101 for 100, so reading the first point again shows
    // whether the rewrite was stored.
    TDesXSElement changed = At(-0.5, 101);
    ASSERT_TRUE(UpdateCurrentPoint(changed));
    ASSERT_TRUE(FindDesXS(s, 40));
    ASSERT_TRUE(FirstDesXSPoint(p));
    EXPECT_EQ(p.DoubleAt(9), 101);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DesignSectionTest, SurfacesLinesAndExtents)
{
    TDesXSElement line = At(0, 100);
    EXPECT_FALSE(AddDesignLinePoint("TOP", line, 0));  // no section
    ASSERT_TRUE(BeginDesignSection(At(100)));
    EXPECT_FALSE(AddDesignLinePoint("TOP", line, 0));  // no design surface
    // Both refusals above are silent, unlike the unknown previous point further down.
    EXPECT_TRUE(errors.empty());
    ASSERT_TRUE(AddDesignSurface(At(0, 100)));
    TDesXSElement a = At(0, 100), b = At(3.5, 99.93), c = At(5.5, 98.93);
    ASSERT_TRUE(AddDesignLinePoint("TOP", a, 0));
    // Adding a point writes its id into the record passed in, at position 17, and the next call
    // names it as the previous point. A previous id of 0 starts a new line.
    ASSERT_TRUE(AddDesignLinePoint("TOP", b, a.Int32At(17)));
    ASSERT_TRUE(AddDesignLinePoint("TOP", c, b.Int32At(17)));
    TDesXSElement d = At(-3.5, 99.93);
    ASSERT_TRUE(AddDesignLinePoint("LEFT", d, 0));
    // A continued line whose previous point the surface does not have.
    TDesXSElement e = At(9, 9);
    EXPECT_FALSE(AddDesignLinePoint("TOP", e, -999999));
    // One message in all, naming the line; the refused point at offset 9, level 9 must also leave
    // the extents below untouched.
    EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(20, LoadLangString(3784) + "|TOP")});
    ASSERT_TRUE(AddDesignSurface(At(0, 100)));
    TDesXSElement f = At(-6, 97);
    ASSERT_TRUE(AddDesignLinePoint("SUB", f, 0));
    ASSERT_TRUE(AddDesignText(At(1, 2)));

    TDesXSElement s, x;
    ASSERT_TRUE(FindDesXS(s, 100));
    // Left -6 and lowest 97 come from SUB, right 5.5 from the end of TOP, highest 100 from its
    // start. The text at level 2 does not count, or the lowest would be 2.
    EXPECT_EQ(s.DoubleAt(9), -6);
    EXPECT_EQ(s.DoubleAt(17), 5.5);
    EXPECT_EQ(s.DoubleAt(25), 97);
    EXPECT_EQ(s.DoubleAt(33), 100);
    std::vector<std::string> lines;
    for (bool sf = FirstDesXSSurface(x); sf; sf = NextDesXSSurface(x)) {
        TDesXSElement l;
        // Each inner walk starts under the record the outer walk stands on, so the nesting has to
        // follow surface, line, vertex.
        for (bool ln = FirstDesXSLine(l); ln; ln = NextDesXSLine(l)) {
            std::string t = l.ShortStringAt(1, 20) + ":";
            TDesXSElement v;
            // Four characters are kept: 3.500000 becomes 3.50 and -3.500000 becomes -3.5.
            for (bool vx = FirstDesXSVertex(v); vx; vx = NextDesXSVertex(v)) t += " " + std::to_string(v.DoubleAt(1)).substr(0, 4);
            lines.push_back(t);
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"TOP: 0.00 3.50 5.50", "LEFT: -3.5", "SUB: -6.0"}));
    ASSERT_TRUE(FirstDesXSText(x));
    EXPECT_EQ(x.DoubleAt(1), 1);

    // The table's extents span its sections; the store is written and read back.
    ASSERT_TRUE(BeginDesignSection(At(120)));
    // The surface's own level of 0 stays out of the extents: the table's lowest is 95, from the
    // line point.
    ASSERT_TRUE(AddDesignSurface(At(0, 0)));
    TDesXSElement g = At(12, 95);
    ASSERT_TRUE(AddDesignLinePoint("TOP", g, 0));
    ASSERT_TRUE(RecomputeTableExtents());
    // Dropping the store here makes the header below come from the file.
    ReleaseDesXS();
    TDesXSElement h;
    ASSERT_TRUE(ReadDesXSHeader(h));
    // The four values mix both sections: -6 and 100 from station 100, 12 and 95 from station 120.
    EXPECT_EQ(h.DoubleAt(5), -6);
    EXPECT_EQ(h.DoubleAt(13), 12);
    EXPECT_EQ(h.DoubleAt(21), 95);
    EXPECT_EQ(h.DoubleAt(29), 100);
    EXPECT_EQ(Stations(), (std::vector<double>{100, 120}));
}

}  // namespace
