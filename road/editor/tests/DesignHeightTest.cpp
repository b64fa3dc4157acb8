// Design heights of road lines: from the line's own VIP chain in the road model's table, and from
// the line it follows through the line reference entry, with a chain of parents checked against
// tests/tools/heights.py.
#include "road/editor/DesignHeights.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace {

class DesignHeightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateRoadModelTables());
        for (TAlignmentEntry& e : RoadModel().verticalChains) e = TAlignmentEntry{};
        EditorLineReferenceAt = [this](int entry, double, TLineReference& ref) {
            const auto it = lines.find(entry);
            if (it == lines.end()) return false;
            ref = it->second;
            return true;
        };
    }
    void TearDown() override
    {
        EditorLineReferenceAt = nullptr;
        for (TAlignmentEntry& e : RoadModel().verticalChains) e = TAlignmentEntry{};
        FreeRoadModelTables();
    }

    // Stores the VIPs (station, elevation, curve type, half length) of entry 0 as records 1..n,
    // with their curves computed.
    void StoreMasterVIPs(const std::vector<std::tuple<double, double, int, double>>& vips)
    {
        const int n = static_cast<int>(vips.size());
        std::vector<VertIPRecord> r(n);
        for (int i = 0; i < n; ++i) {
            r[i] = VertIPRecord{};
            r[i].chainage = std::get<0>(vips[i]);
            r[i].level = std::get<1>(vips[i]);
            r[i].curveType = static_cast<std::uint8_t>(std::get<2>(vips[i]));
            r[i].length1 = r[i].length2 = std::get<3>(vips[i]);
            VIPSet<std::uint8_t>(r[i], vipfield::HasPrevious, i > 0);
            VIPSet<std::uint8_t>(r[i], vipfield::HasNext, i + 1 < n);
            VIPSet<std::int16_t>(r[i], vipfield::Next, static_cast<std::int16_t>(i + 1 < n ? i + 2 : 0));
            VIPSet<std::int16_t>(r[i], vipfield::Previous, static_cast<std::int16_t>(i));
        }
        RoadModel().verticalChains[0].first = 1;
        RoadModel().verticalChains[0].last = static_cast<std::int16_t>(n);
        RoadModel().verticalChains[0].count = static_cast<std::int16_t>(n);
        for (int i = 0; i < n; ++i) {
            const VertIPRecord& p = r[i > 0 ? i - 1 : i];
            const VertIPRecord& q = r[i + 1 < n ? i + 1 : i];
            ComputeVIPGrades(p, r[i], q, false, i + 1 < n, i > 0);
        }
        for (int i = 0; i < n; ++i) {
            double value = 0;
            int code = 0;
            if (i > 0 && i + 1 < n) ASSERT_TRUE(ComputeVerticalCurve(r[i - 1], r[i], r[i + 1], value, code, true)) << code;
            TableRecordPut(RoadModel().alignmentTable, i + 1, &r[i]);
        }
    }

    std::map<int, TLineReference> lines;
};

TLineReference Line(int code, double offset, double g1, double g2, int mode = 0)
{
    TLineReference r;
    r.inUse = true;
    r.code = code;
    r.offset = offset;
    r.gradeMode = mode;
    r.recordStation1 = 0;
    r.recordStation2 = 100;
    r.recordValue1 = g1;
    r.recordValue2 = g2;
    return r;
}

TEST_F(DesignHeightTest, HeightsAlongTheMasterVerticalAlignment)
{
    // 0 -> 200 at 2 %, a 60 m crest at 200, then down at -1 % to 400.
    StoreMasterVIPs({{0, 100, 3, 0}, {200, 104, 0, 30}, {400, 102, 3, 0}});
    double h = 0, g = 0;
    int kind = -1;
    // At a VIP without a curve: its elevation and grade out.
    ASSERT_TRUE(DesignHeightFromVertical(0, 0, h, g, kind));
    EXPECT_NEAR(h, 100, 1e-12);
    EXPECT_NEAR(g, 0.02, 1e-12);
    EXPECT_EQ(kind, 3);
    // On the grade before the curve, and between the tangent points.
    ASSERT_TRUE(DesignHeightFromVertical(0, 150, h, g, kind));
    EXPECT_NEAR(h, 103, 1e-9);
    EXPECT_NEAR(g, 0.02, 1e-12);
    EXPECT_EQ(kind, 3);
    ASSERT_TRUE(DesignHeightFromVertical(0, 185, h, g, kind));
    // 15 m into a 60 m curve that changes the grade by -3 %: 0.03 * 15^2 / 120 below the tangent.
    EXPECT_NEAR(h, 103.4 + 0.3 - 0.015 * 225 / 60, 1e-9);
    EXPECT_NEAR(g, 0.02 - 0.03 * 15 / 60, 1e-12);
    EXPECT_EQ(kind, 0);
    // At the VIP of the curve the curve gives the height, not the VIP's own elevation: the
    // middle ordinate 0.03 * 60 / 8 below it, the grade halfway between the two.
    for (const double x : {199.99, 200.0, 200.0005, 200.01}) {
        ASSERT_TRUE(DesignHeightFromVertical(0, x, h, g, kind)) << x;
        const double d = x - 170;
        EXPECT_NEAR(h, 103.4 + 0.02 * d - 0.03 * d * d / 120, 1e-9) << x;
        EXPECT_NEAR(g, 0.02 - 0.03 * d / 60, 1e-9) << x;
        EXPECT_EQ(kind, 0) << x;
    }
    DesignHeightAtStation(0, 200, h);
    EXPECT_NEAR(h, 104 - 0.225, 1e-9);
    ASSERT_TRUE(DesignHeightFromVertical(0, 400, h, g, kind));
    EXPECT_NEAR(h, 102, 1e-12);
    // Outside the chain.
    EXPECT_FALSE(DesignHeightFromVertical(0, -0.0011, h, g, kind));
    EXPECT_TRUE(DesignHeightFromVertical(0, -0.0009, h, g, kind));
    EXPECT_FALSE(DesignHeightFromVertical(0, 400.01, h, g, kind));
    EXPECT_FALSE(DesignHeightFromVertical(3, 100, h, g, kind));
    DesignHeightWithKind(0, 300, h, kind);
    EXPECT_NEAR(h, 103, 1e-9);
    EXPECT_EQ(kind, 3);
}

TEST_F(DesignHeightTest, ADamagedChainEndsTheWalk)
{
    StoreMasterVIPs({{0, 100, 3, 0}, {200, 104, 0, 30}, {400, 102, 3, 0}});
    // The second record links outside the table; the count is larger than the chain.
    VertIPRecord r{};
    TableRecordGet(RoadModel().alignmentTable, 2, &r);
    VIPSet<std::int16_t>(r, vipfield::Next, 5000);
    TableRecordPut(RoadModel().alignmentTable, 2, &r);
    RoadModel().verticalChains[0].count = 900;
    double h = 0, g = 0;
    int kind = 0;
    EXPECT_TRUE(DesignHeightFromVertical(0, 100, h, g, kind));
    EXPECT_FALSE(DesignHeightFromVertical(0, 300, h, g, kind));
    // A loop onto itself stops at the count.
    VIPSet<std::int16_t>(r, vipfield::Next, 2);
    TableRecordPut(RoadModel().alignmentTable, 2, &r);
    EXPECT_FALSE(DesignHeightFromVertical(0, 300, h, g, kind));
}

TEST_F(DesignHeightTest, HeightsFromTheParentLine)
{
    TLineReference base = Line(-2, 0, 0, 0);
    base.surfaceHeight = 100;
    lines[5] = base;
    struct Case {
        const char* what;
        TLineReference line;
        double parentOffset;
        double expected;  // RoadNull: no height
    };
    TLineReference right = Line(5, 12.5, 2, 2);
    TLineReference super = Line(5, 0, 7, 7, 1);
    super.sideValueRight = 3;
    super.sideValueLeft = -4;
    TLineReference superLeft = super;
    superLeft.offset = -2;
    const Case cases[] = {
        {"left of the parent, 2 %", Line(5, -7.5, 2, 2), 0, 100.15},
        {"right of a parent at 5", right, 5, 100.15},
        {"interpolated at 50", Line(5, 10, 1, 3), 0, 100.2},
        {"ratio 1:4", Line(5, 10, 4, 4, 1), 0, 102.5},
        {"ratio 0", Line(5, 10, 0, 0, 1), 0, RoadNull},
        {"height difference", Line(5, 10, -0.4, -0.4, 2), 0, 99.6},
        {"unknown mode", Line(5, 10, 1, 1, 3), 0, RoadNull},
        {"a null grade", Line(5, 10, 1, RoadNull), 0, RoadNull},
        {"crossfall right at offset 0, mode 1", super, 0, 100},
        {"crossfall left", superLeft, 0, 100 - 2 * 4 / 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines[5].offset = c.parentOffset;
        lines[1] = c.line;
        double h = 0;
        DesignHeightAtStation(1, 50, h);
        if (c.expected == RoadNull)
            EXPECT_TRUE(IsRoadNull(h)) << h;
        else
            EXPECT_NEAR(h, c.expected, 1e-9);
    }
    int kind = 0;
    double h = 0;
    lines[1] = Line(5, 3, 2, 2);
    DesignHeightWithKind(1, 50, h, kind);
    EXPECT_EQ(kind, 4);
    EXPECT_TRUE(HasReferenceHeight(1, 50));
    // Entries of code -50 and below have no height; neither do lines whose parent is not in use.
    lines[1].code = -51;
    EXPECT_FALSE(HasReferenceHeight(1, 50));
    lines[1].code = 5;
    lines[5].inUse = false;
    EXPECT_FALSE(HasReferenceHeight(1, 50));
}

TEST_F(DesignHeightTest, ACycleOfParentsGivesNoHeight)
{
    lines[1] = Line(2, 1, 2, 2);
    lines[2] = Line(3, 2, 2, 2);
    lines[3] = Line(1, 3, 2, 2);
    double h = 0;
    DesignHeightAtStation(1, 50, h);
    EXPECT_TRUE(IsRoadNull(h));
    // A chain of 75 parents to the master alignment still has its height.
    lines.clear();
    StoreMasterVIPs({{0, 100, 3, 0}, {400, 100, 3, 0}});
    lines[0] = Line(-1, 0, 0, 0);
    for (int e = 1; e <= 75; ++e) lines[e] = Line(e - 1, e, 1, 1);
    DesignHeightAtStation(75, 50, h);
    EXPECT_NEAR(h, 100 + 75 * 0.01, 1e-9);
}

TEST_F(DesignHeightTest, AChainOfParentsAgreesWithTheOracle)
{
    StoreMasterVIPs({{0, 100, 3, 0}, {400, 108, 3, 0}});
    lines[0] = Line(-1, 0, 0, 0);
    lines[1] = Line(0, -3.5, 2.5, -1.5, 0);
    lines[1].recordStation1 = 20;
    lines[1].recordStation2 = 180;
    lines[2] = Line(1, -9.25, 4, 6, 1);
    lines[2].recordStation2 = 200;
    lines[3] = Line(2, -11, 0.35, -0.15, 2);
    lines[3].recordStation1 = 60;
    lines[3].recordStation2 = 140;
    std::ostringstream in;
    in.precision(17);
    const double stations[] = {62, 77.7, 133, 139.5};
    for (double x : stations) {
        in << x << ' ' << (100 + x * 0.02) << " 4";
        for (int e = 0; e <= 3; ++e) {
            const TLineReference& l = lines[e];
            in << ' ' << l.offset << ' ' << l.recordStation1 << ' ' << l.recordStation2 << ' '
               << (IsRoadNull(l.recordValue1) ? 0 : l.recordValue1) << ' ' << l.recordValue2 << ' ' << l.gradeMode;
        }
        in << '\n';
    }
    suite_testing::TempDir dir;
    const std::string file = dir.write("chain.txt", in.str());
    FILE* p = popen(("/usr/bin/python3 tests/tools/heights.py < '" + file + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    for (double x : stations) {
        double expected = 0;
        ASSERT_EQ(std::fscanf(p, "%lf", &expected), 1);
        double h = 0;
        DesignHeightAtStation(3, x, h);
        EXPECT_NEAR(h, expected, 1e-9) << x;
    }
    EXPECT_EQ(pclose(p), 0);
}

}  // namespace
