// The find pages the survey subsystem adds, on find windows made directly: each page's result
// against the same question put to the project database with sqlite3.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "framework/app/tFindDialog.h"
#include "framework/app/tFindPages.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordFinder.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/schema/tTableRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace find_pages_test {

using survey_test::Sqlite;

// Fixture for the find page tests. SetUp opens a project, the row helpers append test data to it,
// and each test then runs Find() on a page and compares Ids() with the text Db() returns.
// GoogleTest builds a new fixture for each test, so ids kept from one test mean nothing in
// another.
class FindPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no helper is called without an
        // open project.
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("Find"));
    }
    std::string Db(const std::string& sql) { return Sqlite(s.Database(), sql); }
    // The ids a page found, one a line as sqlite3 prints them.
    static std::string Ids(const tFindPage& page)
    {
        std::string out;
        // Keeps the order of the result. Comparisons are on the whole text, so a page must list
        // its ids in the order the SQL gives, and an empty result gives an empty string.
        for (int i = 0; i < page.Result().GetSize(); ++i)
            out += std::to_string(page.Result().GetAt(i).recordID) + "\n";
        return out;
    }
    long Layer(const char* name)
    {
        tLayerRS rs;
        rs.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
        // Zeroed first because strncpy adds no terminator when the name fills the space it is
        // given; the last byte stays zero.
        tLayerTbl row{};
        std::strncpy(row.Name, name, sizeof row.Name - 1);
        rs.AddNew(0);
        rs.RowData() = row;
        const long id = rs.UpdateAndMoveLast();
        rs.Close();
        return id;
    }
    long Point(const char* name, const char* code, const char* description, long layer, double north, double east,
               double elevation)
    {
        tZorPointTbl row;
        finder.Initialise(row);
        std::strncpy(row.Name, name, sizeof row.Name - 1);
        std::strncpy(row.FeatureCode, code, sizeof row.FeatureCode - 1);
        std::strncpy(row.Description, description, sizeof row.Description - 1);
        row.LayerID = static_cast<std::int32_t>(layer);
        row.Northing = north;
        row.Easting = east;
        row.Elevation = elevation;
        return tAccessTable(ttPoint).Append(&row);
    }
    // Appends a new row on every call, so a point used in several positions or baselines has a
    // separate occupation for each.
    long Occupation(long point)
    {
        tPointObsTbl row;
        finder.Initialise(row);
        row.PointID = static_cast<std::int32_t>(point);
        return tAccessTable(ttPointObs).Append(&row);
    }
    // Links to the point only through a new occupation, so a query must join Point Obs to get from
    // a precision back to a PointID.
    void Position(long point, double horizontal, double vertical, int status = 0)
    {
        tPositionSolutionTbl row;
        finder.Initialise(row);
        row.PointObsID = static_cast<std::int32_t>(Occupation(point));
        row.HorizontalPrecision = horizontal;
        row.VerticalPrecision = vertical;
        row.ObservationStatus = status;
        tAccessTable(ttPositionSolution).Append(&row);
    }
    // The direction counts: from becomes PtObsID1 and to becomes PtObsID2, which the from and to
    // names are matched against.
    long Baseline(long from, long to, int status, int type, double ratio, double rms)
    {
        tSolutionTbl solution;
        finder.Initialise(solution);
        solution.SolutionType = type;
        solution.Ratio = ratio;
        solution.RMS = rms;
        tPointObsPairTbl pair;
        finder.Initialise(pair);
        pair.PtObsID1 = static_cast<std::int32_t>(Occupation(from));
        pair.PtObsID2 = static_cast<std::int32_t>(Occupation(to));
        pair.ObservationStatus = status;
        tVectorTbl vector;
        finder.Initialise(vector);
        // The solution and the pair are appended before the vector, because the vector row stores
        // the ids those appends return.
        vector.SolutionID = static_cast<std::int32_t>(tAccessTable(ttSolution).Append(&solution));
        vector.PointObsPairID = static_cast<std::int32_t>(tAccessTable(ttPointObsPair).Append(&pair));
        return tAccessTable(ttVector).Append(&vector);
    }
    template <class Page>
    Page& PageOf(tFindDialog& dialog, int index)
    {
        Page* page = dynamic_cast<Page*>(dialog.GetPage(index));
        // EXPECT is used because ASSERT macros need a function returning void, and this one
        // returns a reference.
        EXPECT_NE(page, nullptr);
        return *page;
    }

    survey_test::SurveyShell s;
    tRecordFinder finder;
};

TEST_F(FindPages, EachKindOfFindWindowGetsItsPagesInOrder)
{
    tFindDialog points(0), baselines(1), other(2);
    // ASSERT on the count stops the test before pages are fetched by index from a window with too
    // few.
    ASSERT_EQ(points.GetPageCount(), 3);
    EXPECT_NE(dynamic_cast<tGeneralPointFindPage*>(points.GetPage(0)), nullptr);
    EXPECT_NE(dynamic_cast<tGPSQualityPointFindPage*>(points.GetPage(1)), nullptr);
    EXPECT_NE(dynamic_cast<tAdvancedPointFindPage*>(points.GetPage(2)), nullptr);
    ASSERT_EQ(baselines.GetPageCount(), 2);
    EXPECT_NE(dynamic_cast<tGeneralBaselineFindPage*>(baselines.GetPage(0)), nullptr);
    EXPECT_NE(dynamic_cast<tGPSQualityBLFindPage*>(baselines.GetPage(1)), nullptr);
    EXPECT_EQ(other.GetPageCount(), 0);
}

TEST_F(FindPages, PointPagesFindWhatTheSameQuestionFindsAndSelectIt)
{
    const long roads = Layer("Roads");
    const long trees = Layer("Trees");
    Point("A1", "TREE", "oak by the gate", trees, 100, 200, 10);
    Point("A2", "TRUE", "fence", roads, 150, 250, 20);
    Point("B_1", "TREE", "50% done", roads, 300, 400, 1e308);
    Point("BX1", "TREEX", "elm", trees, 120, 220, 15);
    const long gps1 = Point("G1", "", "", trees, 0, 0, 0);
    const long gps2 = Point("G2", "", "", trees, 0, 0, 0);
    Point("G3", "", "", trees, 0, 0, 0);
    Position(gps1, 0.08, 0.02);
    Position(gps2, 0.01, 0.30);
    Position(gps2, 0.50, 0.50, 1);  // disabled: not asked

    tFindDialog dialog(0);
    auto& general = PageOf<tGeneralPointFindPage>(dialog, 0);
    struct Case {
        const char *name, *code, *description, *layer;
        std::string sql;
    };
    // The cases cover wildcards, literal characters and combined fields. TR?E finds TREE and TRUE
    // but not TREEX. The underscore in B_1 is literal, so BX1 must not match, hence = and not LIKE
    // in the SQL. In the last case A1, B_1 and BX1 pass both name and code, and only B_1 is on
    // Roads; the layer is typed in lower case to show that case is ignored.
    const Case cases[] = {
        {"A*", "", "", "", "Name LIKE 'A%'"},
        {"", "TR?E", "", "", "FeatureCode LIKE 'TR_E'"},
        {"B_1", "", "", "", "Name = 'B_1'"},
        {"", "", "*50%*", "", "Description = '50% done'"},
        {"*1", "TREE*", "", "roads", "Name LIKE '%1' AND FeatureCode LIKE 'TREE%' AND LayerID = " + std::to_string(roads)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        general.m_name = c.name;
        general.m_code = c.code;
        general.m_description = c.description;
        general.m_layer = c.layer;
        // Guards against two empty lists comparing equal.
        EXPECT_GE(general.Find(), 1);
        EXPECT_EQ(Ids(general), Db("SELECT PointID FROM Point WHERE " + c.sql + " ORDER BY PointID"));
    }
    // The general page still holds the last case's result here, so this is checked before another
    // page runs its own search.
    EXPECT_TRUE(*tSurveySubSystem::Client()->TheSelectionSet() == general.Result());

    auto& quality = PageOf<tGPSQualityPointFindPage>(dialog, 1);
    // A point is found when its precision figure is above the limit: 0.08 passes 0.05 and 0.01
    // does not. The second point's 0.50 would pass, but its status of 1 leaves it out.
    quality.m_horizontal = "0.05";
    EXPECT_EQ(quality.Find(), 1);
    EXPECT_EQ(Ids(quality), std::to_string(gps1) + "\n");
    // Cleared so that only the vertical limit is asked. The spaces around 0.1 must be ignored, and
    // 0.30 passes while 0.02 does not.
    quality.m_horizontal = "";
    quality.m_vertical = " 0.1 ";
    EXPECT_EQ(quality.Find(), 1);
    EXPECT_EQ(Ids(quality), Db("SELECT DISTINCT o.PointID FROM [Position Solution] s JOIN [Point Obs] o ON "
                               "o.PointObservationID = s.PointObsID WHERE s.VerticalPrecision > 0.1 AND s.ObservationStatus = 0"));
    // Text that is not a number makes Find() return -1, which differs from 0 for nothing found.
    // The scripted prompter answers the message so the test does not wait for a user.
    quality.m_vertical = "ten";
    CScriptedPrompter prompter;
    prompter.Answer(IDOK);
    CPrompter* previous = AfxSetPrompter(&prompter);
    EXPECT_EQ(quality.Find(), -1);
    // The prompter is a local object, so the previous one is put back before it goes out of scope.
    AfxSetPrompter(previous);

    auto& area = PageOf<tAdvancedPointFindPage>(dialog, 2);
    // Entries 0 and 1 are the lowest and highest northing and entry 5 is the highest elevation.
    // Limits are inclusive: A1 at northing 100 and BX1 at elevation 15 are both found, while A2
    // fails on elevation 20.
    area.m_bounds[0] = "100";
    area.m_bounds[1] = "200";
    area.m_bounds[5] = "15";
    EXPECT_EQ(area.Find(), 2);
    EXPECT_EQ(Ids(area), Db("SELECT PointID FROM Point WHERE Northing BETWEEN 100 AND 200 AND Elevation <= 15 ORDER BY PointID"));
}

TEST_F(FindPages, BaselinePagesFindWhatTheSameQuestionFinds)
{
    const long a = Point("BASE", "", "", 0, 0, 0, 0);
    const long b = Point("ROVER1", "", "", 0, 0, 0, 0);
    const long c = Point("ROVER2", "", "", 0, 0, 0, 0);
    // The rows differ in direction, status, solution type and figures so that each case below
    // picks out its own subset.
    Baseline(a, b, 0, 4, 12.5, 0.004);
    Baseline(a, c, 1, 3, 2.0, 0.020);
    Baseline(b, c, 2, 4, 1.5, 0.012);
    Baseline(c, a, 0, 1, 1e308, 1e308);
    // Occupation and point are joined twice, once for each end, so the from and to names can be
    // tested separately.
    const std::string ends = "SELECT v.VectorID FROM Vector v JOIN [Point Obs Pair] pp ON pp.PointObsPairID = v.PointObsPairID "
                             "JOIN [Point Obs] o1 ON o1.PointObservationID = pp.PtObsID1 JOIN Point p1 ON p1.PointID = o1.PointID "
                             "JOIN [Point Obs] o2 ON o2.PointObservationID = pp.PtObsID2 JOIN Point p2 ON p2.PointID = o2.PointID ";
    const std::string solutions = "SELECT v.VectorID FROM Vector v JOIN Solution s ON s.SolutionID = v.SolutionID ";

    tFindDialog dialog(1);
    auto& general = PageOf<tGeneralBaselineFindPage>(dialog, 0);
    struct GeneralCase {
        const char *from, *to;
        int status;
        std::string sql;
    };
    // Status choice 0 takes any status, 1 takes all but status 1, and 2 takes only status 1. So
    // base finds the first two baselines, not the fourth, which ends at BASE; ROVER? finds the
    // first and third, since status 2 still counts.
    for (const GeneralCase& g : {GeneralCase{"base", "", 0, "WHERE p1.Name = 'BASE'"},
                                 GeneralCase{"", "ROVER?", 1, "WHERE p2.Name LIKE 'ROVER_' AND pp.ObservationStatus <> 1"},
                                 GeneralCase{"*", "*", 2, "WHERE pp.ObservationStatus = 1"}}) {
        SCOPED_TRACE(g.sql);
        general.m_from = g.from;
        general.m_to = g.to;
        general.m_status = g.status;
        EXPECT_GE(general.Find(), 1);
        EXPECT_EQ(Ids(general), Db(ends + g.sql + " ORDER BY v.VectorID"));
    }

    auto& quality = PageOf<tGPSQualityBLFindPage>(dialog, 1);
    struct QualityCase {
        int solution;
        const char *ratio, *rms;
        std::string sql;
    };
    // Solution choice 0 takes any type, 1 takes type 4 and 2 takes type 3. A ratio is found when
    // below its limit, an RMS when above: with 3, ratios 2.0 and 1.5 match, and with type 4 and
    // 0.01 only the RMS of 0.012 does.
    for (const QualityCase& q : {QualityCase{1, "", "", "WHERE s.SolutionType = 4"},
                                 QualityCase{0, "3", "", "WHERE s.Ratio < 3"},
                                 QualityCase{1, "", "0.01", "WHERE s.SolutionType = 4 AND s.RMS > 0.01"},
                                 QualityCase{2, "5", "0.005", "WHERE s.SolutionType = 3 AND s.Ratio < 5 AND s.RMS > 0.005"}}) {
        SCOPED_TRACE(q.sql);
        quality.m_solution = q.solution;
        quality.m_ratio = q.ratio;
        quality.m_rms = q.rms;
        EXPECT_GE(quality.Find(), 1);
        EXPECT_EQ(Ids(quality), Db(solutions + q.sql + " ORDER BY v.VectorID"));
    }
}

} // namespace find_pages_test
