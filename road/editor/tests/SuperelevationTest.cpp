// The superelevation table: transition rows of circular and spiral curves, where they go in a
// table that already holds rows, blank values filled in, the checks before applying, and the
// values at a station (against numpy's interpolation) as the section computation reads them.
#include "road/editor/Superelevation.h"

#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Builds small superelevation tables by hand, runs the editor's table functions on them and
// compares the rows, reported conditions and station values with worked numbers or with numpy's
// output. The fixture resets the global road model, context and seams around each test, and its
// seam callbacks collect conditions and questions in the fixture's own lists. Row generation feeds
// insertion; filling in blanks comes before validation; a segment lookup yields the row number
// that the station values are read with. The last test takes the same path through the stored
// model and the installed seams. U is the number that marks a value as unset.
constexpr double U = 1e308;

class SuperelevationTest : public RoadUnitsTest {
protected:
    // The order matters: the seams are reset before the test's callbacks go in, because a reset
    // afterwards would drop them. Old tables are freed before new ones are created, and the road's
    // range 0 to 2000 is set on the fresh model.
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        // The long double is narrowed to double so that the collected pairs can be compared
        // exactly with literals such as {80, 150}.
        RoadDataSeams().RoadCondition = [this](int kind, long double value) {
            conditions.emplace_back(kind, static_cast<double>(value));
        };
        // Stands in for the OK/Cancel box: the text is kept for comparison and the test decides
        // the answer through answerOk, which starts as OK.
        RoadDataSeams().ConfirmOkCancel = [this](const std::string& text) {
            asked.push_back(text);
            return answerOk;
        };
        FreeRoadModelTables();
        ASSERT_TRUE(CreateRoadModelTables());
        RoadModel().masterStart = 0;
        RoadModel().masterEnd = 2000;
    }
    // The callbacks capture this fixture, so the seams must be emptied before it is destroyed;
    // otherwise the global seams would keep a dangling pointer. The base class is torn down last,
    // mirroring the setup.
    void TearDown() override
    {
        FreeRoadModelTables();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    // The parameter kind goes into the record's type, the row type from 0 to 10, and not into its
    // member named kind, which is 5 in these tables. The pivot code is passed to EmptySuperRow,
    // while offset fills pivotValue.
    static SuperelevationRecord R(std::uint8_t kind, double station, double left, double right, double wl = 0,
                                  double wr = 0, std::uint8_t pivot = 0, double offset = 0)
    {
        // Starting from an empty row gives the members not set below, the blank marks among them,
        // the same contents as in rows the editor creates.
        SuperelevationRecord r = EmptySuperRow(pivot);
        r.type = kind;
        r.station = station;
        r.superLeft = left;
        r.superRight = right;
        r.wideningLeft = wl;
        r.wideningRight = wr;
        r.pivotValue = offset;
        return r;
    }
    using Row = std::tuple<int, double, double, double>;  // kind, station, left, right
    // Reduces records to the four values that the transition tests compare; widening, pivot and
    // blank marks are left out, so a test that cares about those must check them itself.
    static std::vector<Row> Rows(const TSuperTable& t)
    {
        std::vector<Row> out;
        for (const SuperelevationRecord& r : t) out.emplace_back(int(r.type), double(r.station), double(r.superLeft), double(r.superRight));
        return out;
    }
    // Stations and crossfalls are compared within 1e-9, the row type exactly.
    static void ExpectRows(const TSuperTable& t, const std::vector<Row>& want)
    {
        // A fatal check, because the loop indexes t by the length of want. It leaves only this
        // helper; the calling test runs on.
        ASSERT_EQ(t.size(), want.size());
        for (std::size_t n = 0; n < want.size(); ++n) {
            SCOPED_TRACE("row " + std::to_string(n + 1));
            EXPECT_EQ(t[n].type, std::get<0>(want[n]));
            EXPECT_NEAR(double(t[n].station), std::get<1>(want[n]), 1e-9);
            EXPECT_NEAR(double(t[n].superLeft), std::get<2>(want[n]), 1e-9);
            EXPECT_NEAR(double(t[n].superRight), std::get<3>(want[n]), 1e-9);
            EXPECT_EQ(t[n].kind, 5);
        }
    }
    // Maximum 8 and normal crossfall -2 give the ratio |c / e| = 0.25, so a 60 m runoff changes
    // from normal to level crossfall over 15 m. Separate lengths in and out let a test shorten or
    // unset one end.
    static TSuperDesign Design(double lengthIn = 60, double lengthOut = 60)
    {
        TSuperDesign d;
        d.maxSuper = 8;
        d.normalCrossfall = -2;
        d.runoffLengthIn = lengthIn;
        d.runoffLengthOut = lengthOut;
        d.runoffPercentIn = d.runoffPercentOut = 60;
        return d;
    }
    // A curve without spirals from 1000 to 1200. The spiral stations ts and st are left alone; a
    // test that changes the curve type has to set them first.
    static TSuperCurve Circular(bool right = true)
    {
        TSuperCurve c;
        c.curveType = 0;
        c.rightHand = right;
        c.tc = 1000;
        c.ct = 1200;
        return c;
    }
    // Condition code and value in the order reported. The value is the station of a row, or 0
    // where the row has none.
    std::vector<std::pair<int, double>> conditions;
    std::vector<std::string> asked;
    bool answerOk = true;
};

// The exit mirrors the entry: full until 1200 - 36 = 1164, reverse crown at 1209, normal at 1239.
// At the curve's ends 24 of the 60 m are done, which gives 8 * 24 / 60 = 3.2.
TEST_F(SuperelevationTest, CircularCurveTransitionOfBothHands)
{
    // e 8, c -2, runoff 60 m with 60 % in the curve: full at 1036, level at 976, normal at 961.
    const std::vector<Row> right = {{0, 961, -2, -2},   {10, 991, 2, -2},   {3, 1000, 3.2, -3.2}, {4, 1036, 8, -8},
                                    {5, 1164, 8, -8},   {6, 1200, 3.2, -3.2}, {10, 1209, 2, -2},  {9, 1239, -2, -2}};
    ExpectRows(TransitionRows(Design(), Circular(true), 2), right);
    // The third argument is the pivot code, and it has to reach the generated rows unchanged.
    for (const SuperelevationRecord& r : TransitionRows(Design(), Circular(true), 2)) EXPECT_EQ(r.pivotCode, 2);
    // A left-hand curve exchanges the sides except in the normal crossfall rows.
    std::vector<Row> left = right;
    // The bounds skip the first and last rows. Both of their sides are -2, and the loop leaves
    // them as they are.
    for (std::size_t n = 1; n + 1 < left.size(); ++n) std::swap(std::get<2>(left[n]), std::get<3>(left[n]));
    ExpectRows(TransitionRows(Design(), Circular(false), 0), left);
}

TEST_F(SuperelevationTest, SpiralCurvesGiveEightRowsOrSevenWithoutAnArc)
{
    // Here the spirals are 60 m long, the same as the design's runoff, so this curve alone can't
    // show which of the two sets the lengths; the next one can.
    TSuperCurve c;
    c.curveType = 1;
    c.ts = 1000;
    c.tc = 1060;
    c.ct = 1200;
    c.st = 1260;
    // |c / e| = 0.25: reverse crown 15 m into each spiral, normal crossfall 15 m before it.
    ExpectRows(TransitionRows(Design(), c, 0), {{0, 985, -2, -2},
                                                 {1, 1000, 0, -2},
                                                 {2, 1015, 2, -2},
                                                 {4, 1060, 8, -8},
                                                 {5, 1200, 8, -8},
                                                 {7, 1245, 2, -2},
                                                 {8, 1260, 0, -2},
                                                 {9, 1275, -2, -2}});
    // With tc equal to ct there is no arc, and the two full rows fall together into a single row
    // of type 4. The spirals are 130 m long, so the reverse crown lies 0.25 * 130 = 32.5 m in,
    // although the design's runoff is still 60 m.
    c.curveType = 2;
    c.tc = c.ct = 1130;
    c.st = 1260;
    c.rightHand = false;
    ExpectRows(TransitionRows(Design(), c, 0), {{0, 967.5, -2, -2},
                                                 {1, 1000, -2, 0},
                                                 {2, 1032.5, -2, 2},
                                                 {4, 1130, -8, 8},
                                                 {7, 1227.5, -2, 2},
                                                 {8, 1260, -2, 0},
                                                 {9, 1292.5, -2, -2}});
    // A curve type outside 0 to 2 yields no rows.
    c.curveType = 3;
    EXPECT_TRUE(TransitionRows(Design(), c, 0).empty());
}

TEST_F(SuperelevationTest, DesignValuesMissingStopTheInsertion)
{
    // The text number doubles as the result: 0 means the design is complete, another number names
    // the message to show.
    struct Case {
        TSuperDesign d;
        int curveType;
        int text;
    };
    // Maximum and crossfall are needed for both curve types tried here, runoff only for the
    // circular one. That is why noRunoff passes with curve type 1, whose transition lengths come
    // from its spirals.
    TSuperDesign noMax = Design(), zeroCross = Design(), noRunoff = Design(), zeroPercent = Design();
    noMax.maxSuper = U;
    zeroCross.normalCrossfall = 0;
    noRunoff.runoffLengthOut = U;
    zeroPercent.runoffPercentIn = 0;
    for (const Case& c : {Case{Design(), 0, 0}, Case{noMax, 1, SuperTextNoMaxOrCrossfall}, Case{zeroCross, 0, SuperTextNoMaxOrCrossfall},
                          Case{noRunoff, 0, SuperTextNoRunoff}, Case{zeroPercent, 0, SuperTextNoRunoff}, Case{noRunoff, 1, 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CheckSuperDesign(c.d, c.curveType), c.text);
        // The row at 500 lies ahead of either transition (961 for the circular curve, 925 for the
        // spiral one), so success gives 1 + 8 = 9 rows. A refused design must leave the table at
        // its single row.
        TSuperTable t = {R(10, 500, -2, -2)};
        TSuperCurve curve = Circular();
        curve.curveType = c.curveType;
        // Gives the spiral case 60 m spirals on both sides of the arc from 1000 to 1200; the
        // circular case doesn't depend on them.
        curve.ts = 940;
        curve.st = 1260;
        EXPECT_EQ(AutoInsertRows(t, c.d, curve, 0), c.text);
        EXPECT_EQ(t.size(), c.text == 0 ? 9u : 1u);
    }
}

TEST_F(SuperelevationTest, TransitionRowsTakeThePlaceOfAnEarlierTransitionOfTheCurve)
{
    const SuperelevationRecord before = R(10, 500, -2, -2), after = R(10, 1800, -2, -2);
    // Empty table: the rows are the table.
    TSuperTable t;
    ASSERT_EQ(AutoInsertRows(t, Design(), Circular(), 0), 0);
    ASSERT_EQ(t.size(), 8u);
    // A hand-made row inside the range goes with the old transition; rows outside it stay.
    t.insert(t.begin() + 4, R(10, 1100, 7, -7));
    t.insert(t.begin(), before);
    t.push_back(after);
    // Shorter runoff: the new rows start and end inside the old ones, which go all the same.
    ASSERT_EQ(AutoInsertRows(t, Design(40, 40), Circular(), 0), 0);
    std::vector<Row> want = {{10, 500, -2, -2}};
    for (const Row& r : Rows(TransitionRows(Design(40, 40), Circular(), 0))) want.push_back(r);
    want.emplace_back(10, 1800, -2, -2);
    ExpectRows(t, want);
    // With a 40 m runoff, 16 m lie before the curve: level at 984, and normal crossfall 10 m
    // earlier at 974.
    EXPECT_NEAR(double(t[1].station), 974, 1e-9);

    // A lone row 1 after the new range stays below the new rows; a row before the range stays above.
    TSuperTable lone = {after};
    ASSERT_EQ(AutoInsertRows(lone, Design(), Circular(), 0), 0);
    ASSERT_EQ(lone.size(), 9u);
    EXPECT_EQ(double(lone.front().station), 961);
    EXPECT_EQ(double(lone.back().station), 1800);
    TSuperTable early = {before};
    ASSERT_EQ(AutoInsertRows(early, Design(), Circular(), 0), 0);
    ASSERT_EQ(early.size(), 9u);
    EXPECT_EQ(double(early.front().station), 500);

    // A second curve's transition goes between the first curve's rows and a later row.
    TSuperTable two = {before};
    ASSERT_EQ(AutoInsertRows(two, Design(), Circular(), 0), 0);
    two.push_back(after);
    TSuperCurve second = Circular(false);
    second.tc = 1400;
    second.ct = 1500;
    ASSERT_EQ(AutoInsertRows(two, Design(), second, 0), 0);
    ASSERT_EQ(two.size(), 18u);
    // Strictly ascending, since two rows at one station would fail the table's validation.
    for (std::size_t n = 1; n < two.size(); ++n) EXPECT_LT(double(two[n - 1].station), double(two[n].station)) << n;
}

TEST_F(SuperelevationTest, TheTableIsLimitedToItsThousandRows)
{
    TSuperTable t;
    // Four places are free but the curve needs eight. The rows start at 2000, beyond the
    // transition, so none of them makes room by being replaced.
    for (int n = 0; n < SuperRowCapacity - 4; ++n) t.push_back(R(10, 2000 + n, -2, -2));
    // -1 means a full table, apart from 0 for success and the positive text numbers. The insertion
    // is all or nothing: the size must not change.
    EXPECT_EQ(AutoInsertRows(t, Design(), Circular(), 0), -1);
    EXPECT_EQ(t.size(), static_cast<std::size_t>(SuperRowCapacity - 4));
    t.resize(SuperRowCapacity);
    EXPECT_FALSE(InsertSuperRow(t, 3, 0));
    EXPECT_FALSE(StoreSuperTable(TSuperTable(SuperRowCapacity + 1, EmptySuperRow())));
}

// Rows with blank values against numpy's interpolation of the rows where each value is given.
TEST_F(SuperelevationTest, BlankValuesAreInterpolatedByStation)
{
    // The zeros in the rows marked below are fillers. A blank is a mark beside the value, so a
    // zero taken as given would bend the interpolation.
    TSuperTable t = {R(0, 100, -2, -2, 0, 0), R(10, 130, 0, 0, 0, 0), R(10, 175, 0, 0, 0, 0),
                     R(3, 200, 6, -6, 1.5, 0), R(10, 260, 0, 0, 0, 0), R(9, 300, -2, -2, 0, 0.5)};
    // Row 2 blank on the left crossfall, row 3 on both crossfalls and the left widening, row 5 on
    // the right widening.
    for (auto [row, which] : std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {2, 1}, {2, 2}, {4, 3}})
        SetSuperBlank(t[row], which, true);
    // The same rows again with None for a blank, so both copies must be changed together. Each
    // value uses only rows where it is given: the left crossfall at 130 runs from 100 to 200, as
    // 175 is blank too, giving -2 + 8 * 0.3 = 0.4.
    std::ostringstream script;
    script << "import numpy as np\n"
              "rows = [(100,-2,-2,0,0),(130,None,0,0,0),(175,None,None,None,0),(200,6,-6,1.5,0),(260,0,0,0,None),"
              "(300,-2,-2,0,0.5)]\n"
              "for s, *vals in rows:\n"
              "    out = []\n"
              "    for w, v in enumerate(vals):\n"
              "        xs = [r[0] for r in rows if r[w + 1] is not None]\n"
              "        ys = [r[w + 1] for r in rows if r[w + 1] is not None]\n"
              "        out.append(float(np.interp(s, xs, ys)) if v is None else v)\n"
              "    print(' '.join('%.12f' % o for o in out))\n";
    suite_testing::TempDir dir;
    // Needs python3 with numpy at that path. The output is read as one stream of numbers, so the
    // loops below must keep the script's order: rows outside, the four values inside.
    std::istringstream oracle(suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("blank.py", script.str())));
    InterpolateBlankRows(t);
    for (std::size_t n = 0; n < t.size(); ++n)
        for (int w = 0; w < 4; ++w) {
            double want = 0;
            // Without output the read fails and stops the test here, instead of comparing against
            // the initial 0.
            ASSERT_TRUE(oracle >> want) << "numpy gave no answer";
            EXPECT_NEAR(SuperValue(t[n], w), want, 1e-9) << "row " << n + 1 << " value " << w;
        }
    EXPECT_TRUE(SuperBlank(t[2], 1));  // still marked for the next filling in

    // A blank with a set value on one side only becomes unset, and the table then fails with 80.
    TSuperTable open = {R(0, 100, -2, -2), R(10, 150, -2, -2)};
    SetSuperBlank(open[1], 1, true);
    InterpolateBlankRows(open);
    EXPECT_EQ(double(open[1].superRight), U);
    EXPECT_FALSE(ValidateSuperRows(open, 0, 2000));
    EXPECT_EQ(conditions, (std::vector<std::pair<int, double>>{{80, 150}}));
}

TEST_F(SuperelevationTest, ValidationOfTheTable)
{
    // ok is the answer given if a question comes up, result the expected outcome. Conditions and
    // questions are compared as whole lists, so an extra report fails as well.
    struct Case {
        const char* what;
        TSuperTable rows;
        std::vector<std::pair<int, double>> conditions;
        std::vector<std::string> asked;
        bool ok = true;
        bool result;
    };
    SuperelevationRecord noWidening = R(10, 150, -2, -2);
    noWidening.wideningLeft = U;
    // The expected questions are loaded from the language library, so the cases don't depend on
    // its wording.
    const std::string early = LoadLangString(SuperTextStartsBeforeRoad), late = LoadLangString(SuperTextEndsAfterRoad);
    // Stations less than 0.001 apart count as the same: 100.0008 after 100 reports 76 with the
    // earlier row's station, while a backward step reports 77 with the later row's. The last case
    // answers Cancel, so it passes only if no question is asked.
    const std::vector<Case> cases = {
        {"empty", {}, {}, {}, true, true},
        {"sound", {R(0, 100, -2, -2), R(10, 150, -2, -2)}, {}, {}, true, true},
        {"first without station", {R(0, U, -2, -2)}, {{79, 0}}, {}, true, false},
        {"later without station", {R(0, 100, -2, -2), R(0, U, -2, -2)}, {{79, 0}}, {}, true, false},
        {"unset crossfall", {R(0, 100, U, -2)}, {{80, 100}}, {}, true, false},
        {"unset widening", {R(0, 100, -2, -2), noWidening}, {{80, 150}}, {}, true, false},
        {"same station", {R(0, 100, -2, -2), R(0, 100.0008, -2, -2)}, {{76, 100}}, {}, true, false},
        {"backwards", {R(0, 100, -2, -2), R(0, 90, -2, -2)}, {{77, 90}}, {}, true, false},
        {"before start, OK", {R(0, -5, -2, -2), R(0, 50, -2, -2)}, {}, {early}, true, true},
        {"before start, Cancel", {R(0, -5, -2, -2), R(0, 50, -2, -2)}, {}, {early}, false, false},
        {"after end, Cancel", {R(0, 1500, -2, -2), R(0, 2000.01, -2, -2)}, {}, {late}, false, false},
        {"at the ends within 0.001", {R(0, -0.0009, -2, -2), R(0, 2000.0009, -2, -2)}, {}, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The callbacks append to these lists, so results of the previous case have to go first.
        conditions.clear();
        asked.clear();
        answerOk = c.ok;
        EXPECT_EQ(ValidateSuperRows(c.rows, 0, 2000), c.result);
        EXPECT_EQ(conditions, c.conditions);
        EXPECT_EQ(asked, c.asked);
    }
    // If the text loaded as nothing, the comparisons above would still match it against itself.
    EXPECT_FALSE(early.empty());
}

// Values along a table against numpy's interpolation of its rows; the pivot of the row reached.
TEST_F(SuperelevationTest, ValuesAtAStationFollowTheRows)
{
    // The stations, crossfalls and widenings are repeated column by column in the script below,
    // and the two must agree.
    const TSuperTable t = {R(0, 961, -2, -2, 0, 0, 0),       R(10, 991, 2, -2, 0.2, 0, 0),
                           R(3, 1000, 3.2, -3.2, 0.5, 0, 1), R(4, 1036, 8, -8, 1.0, 0.1, 2),
                           R(5, 1164, 8, -8, 1.0, 0.1, 2),   R(9, 1239, -2, -2, 0, 0, 0)};
    const std::vector<double> stations = {961, 970.5, 991, 995.25, 999.9995, 1000.0005, 1020, 1100, 1238.9995, 1239};
    std::ostringstream script;
    // 17 digits carry a double through text unchanged, so numpy gets exactly the stations used
    // here, such as 999.9995.
    script.precision(17);
    script << "import numpy as np\n"
              "s = [961, 991, 1000, 1036, 1164, 1239]\n"
              "v = [[-2, 2, 3.2, 8, 8, -2], [-2, -2, -3.2, -8, -8, -2], [0, 0.2, 0.5, 1, 1, 0], [0, 0, 0, 0.1, 0.1, 0]]\n"
              "for x in [";
    for (double x : stations) script << x << ",";
    script << "]:\n    print(' '.join('%.12f' % np.interp(x, s, col) for col in v))\n";
    suite_testing::TempDir dir;
    std::istringstream oracle(suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("at.py", script.str())));
    for (double x : stations) {
        SCOPED_TRACE(x);
        // Segment numbers count from 1 and 0 means none, so the check that follows must hold
        // before the number is used to read values.
        const int i = SuperSegmentAt(t, x);
        ASSERT_GE(i, 1);
        const TSuperValues v = SuperelevationAtStation(t, i, x);
        double l = 0, r = 0, wl = 0, wr = 0;
        ASSERT_TRUE(oracle >> l >> r >> wl >> wr) << "numpy gave no answer";
        // Up to 0.001 past a row the segment before it still serves (continued along its line).
        const double tol = x == 1000.0005 ? 1e-4 : 1e-9;
        EXPECT_NEAR(v.left, l, tol);
        EXPECT_NEAR(v.right, r, tol);
        EXPECT_NEAR(v.wideningLeft, wl, tol);
        EXPECT_NEAR(v.wideningRight, wr, tol);
    }
    // Within 0.001 before a row's station the row's own pivot applies; further before, the
    // earlier row's.
    EXPECT_EQ(SuperelevationAtStation(t, SuperSegmentAt(t, 999.9995), 999.9995).pivot, 1);
    EXPECT_EQ(SuperelevationAtStation(t, SuperSegmentAt(t, 999.99), 999.99).pivot, 0);
    EXPECT_EQ(SuperelevationAtStation(t, SuperSegmentAt(t, 1020), 1020).pivot, 1);
    // Outside the rows' stations there is no segment.
    EXPECT_EQ(SuperSegmentAt(t, 960.998), 0);
    EXPECT_EQ(SuperSegmentAt(t, 1239.002), 0);
    EXPECT_EQ(SuperSegmentAt({}, 1000), 0);
    // One row answers its own values at its station.
    const TSuperTable one = {R(10, 500, -3, 4, 0.5, 0.25, 2)};
    // A single row has no following row to interpolate towards, yet it counts as segment 1 within
    // the tolerance.
    ASSERT_EQ(SuperSegmentAt(one, 500.0005), 1);
    const TSuperValues v = SuperelevationAtStation(one, 1, 500.0005);
    EXPECT_EQ(std::make_tuple(v.left, v.right, v.wideningLeft, v.wideningRight, int(v.pivot)),
              std::make_tuple(-3.0, 4.0, 0.5, 0.25, 2));
}

// Pivot code 3 carries its own offset and code 4 takes one by interpolation. The interpolation may
// reach past the segment's own rows: at 150 the segment starts at 100, but the offset is measured
// from the crown row at 0, -3 * 150 / 200 = -2.25.
TEST_F(SuperelevationTest, OffsetPivotsTakeTheirOffsetFromTheRowsThatFixIt)
{
    // Crown at 0, an offset pivot of -3 at 200 (row 3), an interpolated pivot between.
    TSuperTable t = {R(0, 0, -2, -2, 0, 0, 0), R(10, 100, 0, 0, 0, 0, 4), R(10, 200, 4, -4, 0, 0, 3, -3),
                     R(10, 300, 4, -4, 0, 0, 1)};
    TSuperValues v = SuperelevationAtStation(t, 2, 150);
    EXPECT_EQ(v.pivot, 3);
    EXPECT_NEAR(v.pivotOffset, -2.25, 1e-12);  // 0 at station 0 to -3 at 200
    v = SuperelevationAtStation(t, 1, 50);
    EXPECT_NEAR(v.pivotOffset, -0.75, 1e-12);
    // An edge pivot beyond the offset row leaves only the near end: its offset.
    v = SuperelevationAtStation(t, 3, 250);
    EXPECT_EQ(v.pivot, 3);
    EXPECT_NEAR(v.pivotOffset, -3, 1e-12);
    // An offset row without an offset and nothing that fixes one: offset 0.
    TSuperTable loose = {R(10, 0, -2, -2, 0, 0, 1), R(10, 100, 0, 0, 0, 0, 4), R(10, 200, 0, 0, 0, 0, 2)};
    EXPECT_EQ(SuperelevationAtStation(loose, 1, 50).pivotOffset, 0);
}

// A negative offset grows to the left by the left widening, zero or a positive one to the right by
// the right widening. At 150 half of each applies: -3.5 becomes -4.0 and 3.5 becomes 4.5. Where
// crossfalls aren't applied, or the station is outside the table, they come back as U; outside,
// the offset stays too.
TEST_F(SuperelevationTest, AnAlignmentTakesTheCrossfallsAndWideningItApplies)
{
    const TSuperTable t = {R(0, 100, -2, -2, 0, 0), R(4, 200, 8, -8, 1.0, 2.0)};
    struct Case {
        bool super, widen;
        double offset, station;
        double offsetOut, left, right;
    };
    for (const Case& c : {Case{true, true, -3.5, 150, -4.0, 3, -5}, Case{true, true, 3.5, 150, 4.5, 3, -5},
                          Case{true, false, 3.5, 150, 3.5, 3, -5}, Case{false, true, 0, 200, 2, U, U},
                          Case{false, false, -3.5, 150, -3.5, U, U}, Case{true, true, 3.5, 99.9, 3.5, U, U},
                          Case{true, true, 3.5, 200, 5.5, 8, -8}}) {
        SCOPED_TRACE(std::to_string(c.offset) + " at " + std::to_string(c.station));
        // offset is read and changed in place. The crossfalls start at 0, so an expected U shows
        // that the call wrote them.
        double offset = c.offset, left = 0, right = 0;
        ApplySuperelevation(t, c.super, c.widen, offset, left, right, c.station);
        EXPECT_NEAR(offset, c.offsetOut, 1e-12);
        EXPECT_NEAR(left, c.left, 1e-9);
        EXPECT_NEAR(right, c.right, 1e-9);
    }
}

TEST_F(SuperelevationTest, RowsAreInsertedDeletedAndWalked)
{
    TSuperTable t = {R(0, 100, -2, -2), R(9, 200, -2, -2)};
    // The new row lands at index 1, between the two, with its station still unset: the user has to
    // fill it in before the table validates.
    ASSERT_TRUE(InsertSuperRow(t, 1, 2));
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(double(t[1].station), U);
    EXPECT_EQ(t[1].type, 10);
    EXPECT_EQ(t[1].pivotCode, 2);
    // Rows are numbered from 1 here. The result is the row to stand on afterwards, and 0 once the
    // table is empty.
    EXPECT_EQ(DeleteSuperRow(t, 2), 1);
    EXPECT_EQ(DeleteSuperRow(t, 1), 1);
    EXPECT_EQ(DeleteSuperRow(t, 1), 0);
    EXPECT_TRUE(t.empty());

    // Row 0 starts the walk, and row 0 coming back ends it. The first step also delivers the last
    // row's number and station; last starts at -1 so that an untouched value would show.
    int row = 0, last = -1;
    double station = 0, lastStation = 0;
    const TSuperTable walk = {R(0, 100, -2, -2), R(9, 200, -2, -2)};
    NextSuperRow(walk, row, last, station, lastStation);
    EXPECT_EQ(std::make_tuple(row, last, station, lastStation), std::make_tuple(1, 2, 100.0, 200.0));
    NextSuperRow(walk, row, last, station, lastStation);
    EXPECT_EQ(std::make_tuple(row, station), std::make_tuple(2, 200.0));
    NextSuperRow(walk, row, last, station, lastStation);
    EXPECT_EQ(std::make_tuple(row, last), std::make_tuple(0, 0));
    row = 0;
    NextSuperRow({}, row, last, station, lastStation);
    EXPECT_EQ(std::make_tuple(row, last), std::make_tuple(0, 0));
}

// Through the road model and the road data's entries, as the section computation calls them.
TEST_F(SuperelevationTest, TheRoadDataReadsTheStoredTable)
{
    // Deleting the last row leaves an empty table with one empty row stored.
    ASSERT_TRUE(StoreSuperTable({}));
    EXPECT_EQ(RoadModel().superCount, 0);
    SuperelevationRecord stored;
    PagedArrayGet(RoadModel().superelevations, 1, &stored);
    EXPECT_EQ(std::memcmp(&stored, &static_cast<const SuperelevationRecord&>(EmptySuperRow()), sizeof stored), 0);
    EXPECT_TRUE(LoadSuperTable().empty());

    TSuperTable t = {R(0, 100, -2, -2, 0, 0, 0), R(4, 200, 8, -8, 1.0, 2.0, 2, 0.5)};
    // A mark on a row with values checks that marks survive storing. The byte comparison below
    // covers them along with the numbers, and the widening of 2 under the mark is still used when
    // values are read.
    SetSuperBlank(t[1], 3, true);
    ASSERT_TRUE(StoreSuperTable(t));
    EXPECT_EQ(RoadModel().superCount, 2);
    const TSuperTable back = LoadSuperTable();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(std::memcmp(back.data(), t.data(), 2 * sizeof(SuperelevationRecord)), 0);

    // Must follow the fixture's reset of the seams, which would remove these entries again.
    InstallSuperelevationServices();
    StringEntry(3).used = 1;
    StringEntry(3).byte33 = 1;  // superelevated
    StringEntry(3).byte34 = 1;  // widened
    double offset = -2, right = 0, left = 0;
    // The seam takes right before left, the reverse of ApplySuperelevation. Both are doubles, so
    // swapped arguments would compile without complaint.
    RoadDataSeams().SuperelevationAtStation(3, offset, right, left, 150);
    EXPECT_NEAR(offset, -2.5, 1e-12);
    EXPECT_NEAR(left, 3, 1e-12);
    EXPECT_NEAR(right, -5, 1e-12);
    // Crossfalls off, widening still on: the offset 2 takes half of the right widening of 2.0 and
    // becomes 3, and the crossfalls of the previous call must be overwritten with U.
    StringEntry(3).byte33 = 0;
    offset = 2;
    RoadDataSeams().SuperelevationAtStation(3, offset, right, left, 150);
    EXPECT_NEAR(offset, 3, 1e-12);
    EXPECT_EQ(left, U);
    EXPECT_EQ(right, U);

    // The seam hands over raw bytes, so the record is copied out with memcpy rather than read
    // through a cast pointer.
    std::uint8_t record[110];
    // 0.0005 before row 2 the pivot code and pivot value are already that row's, while the
    // crossfall is still interpolated: 8 - 10 * 0.0005 / 100 = 7.99995, hence the looser
    // tolerance.
    ASSERT_TRUE(RoadDataSeams().InterpolateSuperelevation(199.9995, record));
    SuperelevationRecord r;
    std::memcpy(&r, record, sizeof r);
    EXPECT_EQ(r.kind, 5);
    EXPECT_EQ(r.pivotCode, 2);
    EXPECT_DOUBLE_EQ(double(r.pivotValue), 0.5);
    EXPECT_NEAR(double(r.superLeft), 8, 1e-3);
    EXPECT_NEAR(double(r.wideningRight), 2, 1e-4);
    // 0.01 past the last row is outside the table, and the result says so.
    EXPECT_FALSE(RoadDataSeams().InterpolateSuperelevation(200.01, record));
}

}  // namespace
