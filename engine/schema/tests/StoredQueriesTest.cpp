/*
 * Runs the stored queries of the template database against seeded rows and compares one column of
 * each answer with hand-worked values. The fixture gives every test its own copied, opened and
 * seeded database, and a single helper runs a query by name and turns the chosen column into a
 * list of numbers. One table of cases drives two tests: the first uses its parameters and expected
 * lists, the second replaces every parameter by null and only checks that the query runs. A
 * further test adds a pair of its own to check the order of rows.
 */
#include "SchemaTestSupport.h"
#include "engine/schema/tLoaderInfo.h"
#include "engine/schema/tStoredQueries.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// One run of one query. A query has several cases when more than one parameter set or column
// matters, so names repeat. The name is a bare pointer and must refer to text that outlives the
// case, as the string literals in the table do.
struct QueryCase {
    const char* name;
    // Given in the order in which the query lists its parameters, since they are assigned by
    // position; the count must match exactly.
    std::vector<_variant_t> parameters;
    // A null field is written as -1, and fractions are lost: northing 1000.5 of point 3 is
    // expected as 1000.
    std::vector<long> expected;   // the column below, of every row
    // When false, both lists are sorted before they are compared. Repeated values still count, so
    // {1, 1} does not match {1}.
    bool ordered;
    // Zero-based. It stands last and has a default so that cases reading the first column can
    // leave it out.
    int column = 0;
};

// Goes through std::string so that the variant holds text. Numeric parameters are built directly,
// where the literal picks the type: 2L for a long key, 1.5 for a double.
_variant_t Text(const char* s) { return _variant_t(std::string(s)); }

// What each stored query answers on the seed rows.
std::vector<QueryCase> StoredQueryCases()
{
    // The lists follow from the seed rows. Sorting by elevation gives 4, 5, 6, 1, 3, 2: points 4
    // and 5 have none and come first, then 5, 10, 10.2 and 20. By occupation length, points 3, 4
    // and 5 have no observation and lead, followed by 2 with 50, 6 with 1000, and 1 with
    // occupations of 300 and 1000. The baseline times are 200 and 250 for both pairs, the overlap
    // of 200 to 250 with 100 to 400 and with 0 to 1000.
    return {
        {"FilterSS_Keep only the points", {}, {1, 2, 3, 4, 5, 6}, false},
        {"PlanFilterSS_Keep only the annotations", {}, {1, 1}, false},
        {"PlanFilterSS_Keep only the linework", {}, {1, 1, 1}, false},
        {"PlanFilterSS_Keep only the text", {}, {1}, false},
        {"Point IDs From", {}, {1, 1}, false},
        {"Points with null antenna heights", {}, {2}, false},
        {"Report(Point Obs Pair)_GPS Vector data", {}, {1, 1}, false},
        {"Report(Level Run)_Level run data", {}, {1}, false},
        {"Report(Laser Observation)_Laser observation data", {}, {1}, false},
        {"Report(Point)_QC reporting", {}, {1, 1, 2, 2, 2, 6}, false},
        {"Report(Point)_Stake out curve details", {}, {6}, false},
        {"Report(Point)_Stake out DTM details", {}, {5}, false},
        {"Report(Point)_Stake out line details", {}, {6}, false},
        {"Report(Point)_Stake out point details", {}, {2}, false},
        {"Report(Point)_Stake out road catch point details", {}, {2}, false},
        {"Report(Point)_Stake out road point details", {}, {3}, false},
        {"Report(Point)_Stake out story board details", {}, {3}, false},
        {"Report(Point)_Staked out points", {}, {2, 2, 3, 5, 6, 6}, false},
        {"Report(Point)_STAR*NET 2d control points", {}, {1, 2}, false},
        {"Report(Point)_STAR*NET 3d control points", {}, {1}, false},
        {"Report(Point)_Station and offset", {}, {2}, false},
        {"Report(Point)_Point details", {}, {1, 2}, false},
        {"Report(Terrestrial Observation)_Terrestrial observation data", {}, {1}, false},
        {"Select_All events", {}, {1, 2}, false},
        {"Select_Autonomous GPS points", {}, {1}, false},
        {"Select_Conventionally observed points", {}, {2, 3, 5, 6}, false},
        {"Select_Keyed in WGS-84 points", {}, {5}, false},
        {"Select_Laser rangefinder points", {}, {3}, false},
        {"Select_Notes", {}, {1, 2}, false},
        {"Select_Null coordinates", {}, {4}, false},
        {"Select_Points observed multiple times", {}, {1}, false},
        {"Select_Points with no names", {}, {4}, false},
        {"Select_RTK vectors with covariances (QC2)", {}, {1}, false},
        {"Select_Unprocessed baselines", {}, {2}, false},
        {"SortSS_Sort points by database order", {}, {1, 2, 3, 4, 5, 6}, true},
        {"SortSS_Sort points by elevation", {}, {4, 5, 6, 1, 3, 2}, true},
        {"SortSS_Sort points by name", {}, {4, 1, 3, 2, 5, 6}, true},
        {"SortSS_Sort points by quality", {}, {5, 2, 6, 1, 3, 4}, true},
        {"SortSS_Sort points by start time", {}, {3, 4, 5, 6, 2, 1}, true},
        {"SvyFilterSS_Keep only flagged observations", {}, {1, 1}, false},
        {"SvyFilterSS_Keep only observations", {}, {1, 2, 3, 4, 1, 2, 1, 2, 1, 1, 1, 1}, false},
        {"All Vector IDs", {}, {1, 2}, false},
        {"AllGPSSourceReferences", {}, {1}, false},
        {"AllPointSourceReferences", {}, {2}, false},
        {"Device Heights", {}, {1, 2, 3, 1, 2, 3}, false},
        {"Observed Points", {}, {1, 2, 3, 6}, false},
        {"OccupationTimes", {}, {1, 2, 3, 4}, false},
        {"PlanSortSS_Sort by layer", {}, {1, 1, 2, 3, 4, 5, 1, 1, 6, 1}, true},
        {"Points by antenna height", {_variant_t(1.5)}, {1, 6}, false},
        {"Report(Point)_Point comparison", {_variant_t(1.0), _variant_t(1.0)}, {1}, false},
        {"Report(Point)_Elevation range", {_variant_t(9.0), _variant_t(15.0)}, {1, 3}, false},
        {"Select_Baselines using receiver", {Text("RX2")}, {1, 2}, false},
        {"Select_Elevation range", {_variant_t(5.0), _variant_t(10.0)}, {1, 6}, false},
        {"Select_Null elevations", {}, {4, 5}, false},
        {"Select_Points by description", {Text("FENCE")}, {1, 3}, false},
        {"Select_Points with different names within distance", {_variant_t(2.0)}, {3}, false},
        {"SortSS_Sort by data type", {}, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 1, 2, 1, 2, 1, 1}, true},
        {"SortSS_Sort points by occupation length", {}, {3, 4, 5, 2, 6, 1}, true},
        {"SelectStakeOut_FromCurves", {Text("C1")}, {3}, false},
        {"SelectStakeOut_FromDTMs", {Text("D1")}, {5}, false},
        {"SelectStakeOut_FromLines", {Text("L1")}, {2}, false},
        {"SelectStakeOut_FromRoads", {Text("R1")}, {4, 6}, false},
        {"SelectStakeOut_AllPoints", {Text("A")}, {1, 4}, false},
        {"SelectStakeOut_RoadCatchPoints", {Text("R1")}, {6}, false},
        {"SelectStakeOut_RoadPointsWithFeature", {Text("R1"), Text("CURB")}, {6}, false},
        {"SelectStakeOut_StakeOutErrorsLargerThan", {_variant_t(0.1), _variant_t(0.1)}, {2, 3}, false},
        {"SelectStakeOut_FromPoints", {Text("A")}, {1}, false},
        {"App_PointsWithDuplicateNamesWithinDistance", {_variant_t(1.0), _variant_t(1.0)}, {1, 3}, false},
        // Parameters that narrow the answer further.
        {"Report(Point)_Point comparison", {_variant_t(0.1), _variant_t(1.0)}, {}, false},
        {"Select_Baselines using receiver", {Text("RX1")}, {1}, false},
        {"SelectStakeOut_FromLines", {Text("C1")}, {}, false},
        {"App_PointsWithDuplicateNamesWithinDistance", {_variant_t(1.0), _variant_t(0.1)}, {}, false},
        // The application queries, with the columns their callers read by position.
        {"App_PointObsPairToPoint", {_variant_t(2L)}, {1, 2}, true},
        {"App_PointObsPairToPoint", {_variant_t(1L)}, {1, 2}, true},
        {"App_PointObsPairToPoint", {_variant_t(6L)}, {}, true},
        {"App_VectorFromOrToAntennaSetup", {_variant_t(1L)}, {1, 1}, true},       // start flag
        {"App_VectorFromOrToAntennaSetup", {_variant_t(1L)}, {1, 2}, true, 1},    // vector id
        {"App_VectorFromOrToAntennaSetup", {_variant_t(2L)}, {2, 2}, true},
        {"App_VectorFromOrToAntennaSetup", {_variant_t(2L)}, {1, 1}, true, 2},    // pair id
        {"App_VectorFromOrToAntennaSetup", {_variant_t(2L)}, {3, -1}, true, 3},   // dX
        {"App_VectorFromOrToAntennaSetup", {_variant_t(3L)}, {}, true},
        {"App_FerrixStaticBaseline", {}, {1, 2}, true},
        {"App_FerrixStaticBaseline", {}, {200, 200}, true, 3},   // second occupation's start
        {"App_FerrixStaticBaseline", {}, {1, 2}, true, 5},       // first file
        {"App_FerrixStaticBaseline", {}, {1, -1}, true, 7},      // first file's source reference
        {"App_FerrixStaticBaseline", {}, {1, 2}, true, 9},       // first occupation kind
        {"App_FerrixStaticBaseline", {}, {3, 3}, true, 10},      // second occupation kind
        {"App_RecomputeVectorAndPoints", {}, {1, 1}, true},      // from point
        {"App_RecomputeVectorAndPoints", {}, {2, 2}, true, 1},   // to point
        {"App_RecomputeVectorAndPoints", {}, {1, 2}, true, 2},   // pair
        {"App_RecomputeVectorAndPoints", {}, {1, 0}, true, 5},   // pair's vector
        {"App_RecomputeVectorAndPoints", {}, {1, -1}, true, 11}, // the vector itself
        {"App_RecomputeVectorAndPoints", {}, {3, -1}, true, 22}, // its dX
        {"App_RecomputeVectorAndPoints", {}, {3, 3}, true, 34},  // to occupation kind
        {"App_FerrixKinematicRadialSurvey", {_variant_t(1L), _variant_t(3L), _variant_t(4L)}, {1}, true},
        {"App_FerrixKinematicRadialSurvey", {_variant_t(1L), _variant_t(3L), _variant_t(4L)}, {2}, true, 1},
        {"App_FerrixKinematicRadialSurvey", {_variant_t(1L), _variant_t(3L), _variant_t(4L)}, {1}, true, 2},
        {"App_FerrixKinematicRadialSurvey", {_variant_t(1L), _variant_t(3L), _variant_t(4L)}, {1}, true, 4},
        {"App_FerrixKinematicRadialSurvey", {_variant_t(1L), _variant_t(3L), _variant_t(4L)}, {3}, true, 5},
        {"App_FerrixKinematicRadialSurvey", {_variant_t(1L), _variant_t(3L), _variant_t(4L)}, {1}, true, 6},
        {"App_FerrixKinematicRadialSurvey", {_variant_t(1L), _variant_t(3L), _variant_t(4L)}, {0}, true, 7},
        {"App_FerrixKinematicRadialSurvey", {_variant_t(3L), _variant_t(3L), _variant_t(4L)}, {2}, true},
        {"App_FerrixKinematicRadialSurvey", {_variant_t(1L), _variant_t(4L), _variant_t(4L)}, {}, true},
        {"App_FerrixKinematicRadialSurvey", {_variant_t(2L), _variant_t(3L), _variant_t(4L)}, {}, true},
        {"App_BaselineTimes", {}, {1, 2}, true},
        {"App_BaselineTimes", {}, {200, 200}, true, 1},
        {"App_BaselineTimes", {}, {250, 250}, true, 2},
        {"App_PointsWithDuplicateCoordinates", {}, {3}, true},
        {"App_PointsWithDuplicateNames", {}, {1, 3}, true},
        {"App_PointsWithNonNullHorizontal", {}, {1, 2, 3, 6}, true},
        {"App_FerrixKinematicVectorInit", {_variant_t(1L), _variant_t(1L), _variant_t(2L)}, {1, 11}, true, 2},
        {"App_FerrixKinematicVectorInit", {_variant_t(1L), _variant_t(2L), _variant_t(1L)}, {5}, true, 2},
        {"App_FerrixKinematicVectorInit", {_variant_t(2L), _variant_t(3L), _variant_t(2L)}, {8}, true, 2},
        {"App_FerrixKinematicVectorInit", {_variant_t(2L), _variant_t(2L), _variant_t(3L)}, {}, true, 2},
        {"App_PointSurveyData", {}, {1, 2, 3, 4, 5, 6}, true},
        {"App_PointSurveyData", {}, {1000, 1010, 1000, -1, -1, 990}, true, 4},   // northing
        {"App_PointCADData", {}, {1, 2, 3, 4, 5, 6}, true},
        {"App_PointCADData", {}, {1, 1, 1, 1, 1, 2}, true, 8},                   // layer
        {"App_PointData", {}, {1, 2, 3, 4, 5, 6}, true},
        {"App_RecomputePointLoader", {}, {1, 2, 3, 4, 5, 6}, true},
        {"App_RecomputePointLoader", {}, {1000, 1010, 1000, -1, -1, 990}, true, 6},   // northing
    };
}

// Runs the case's query and returns the chosen column, one number per row, in the order the
// database delivers. It ignores the expected list and the ordered flag, which are left to the
// caller. No rows give an empty list, and a database error passes through as an exception.
std::vector<long> RunStoredQuery(const ado::ConnectionPtr& c, const QueryCase& q)
{
    ado::CommandPtr command = ado::Command::Create();
    command->PutActiveConnection(c);
    command->PutCommandText(q.name);
    // Makes the command text count as the name of a stored query and not as SQL, which matters for
    // names with spaces and brackets.
    command->PutCommandType(ado::adCmdStoredProc);
    // Fills the parameter list from the query's definition. It needs the connection and the name
    // set above, and the values below are written into the entries it creates.
    command->RefreshParameters();
    // A fatal assertion cannot be used in a function that returns a value, so a wrong count is
    // recorded and the run goes on.
    EXPECT_EQ(command->GetParameters().Count(), static_cast<long>(q.parameters.size()));
    // Bounded by both counts, because the check above does not stop the function when they differ.
    for (size_t i = 0; i < q.parameters.size() && i < command->GetParameters().All().size(); ++i)
        command->GetParameters().All()[i]->Value = q.parameters[i];
    ado::RecordsetPtr rs = command->Execute();
    std::vector<long> ids;
    while (!rs->EndOfFile()) {
        _variant_t v = rs->GetField(static_cast<long>(q.column)).Value();
        // Null is tested before the conversion because a null variant holds no number. A stored -1
        // would look the same in the list.
        ids.push_back(v.vt == VT_NULL ? -1 : static_cast<long>(v));
        rs->MoveNext();
    }
    return ids;
}

// Googletest builds a new fixture object for each test, so rows inserted by one test are never
// seen by another.
class StoredQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.file("qvx_v160.MDB");
        schema_test::CopyTemplate(path_);
        connection_ = schema_test::Open(path_);
        schema_test::Seed(connection_);
    }
    // Members are destroyed in reverse order, so the connection is released before the directory
    // that holds its file. Keep this one declared first.
    suite_testing::TempDir dir_;
    std::string path_;
    ado::ConnectionPtr connection_;
};

// Checks in both directions: each case must give its expected list, and each stored query must
// have at least one case.
TEST_F(StoredQueries, EachAnswersWhatItsNameSays)
{
    std::vector<QueryCase> cases = StoredQueryCases();
    std::set<std::string> covered;
    for (const auto& q : cases) {
        // Adds the query name to every failure in this pass, including the parameter count check
        // inside the helper.
        SCOPED_TRACE(q.name);
        covered.insert(q.name);
        std::vector<long> ids;
        // An error in one query is recorded as a failure and the loop moves on, so a single run
        // reports all failing queries.
        try {
            ids = RunStoredQuery(connection_, q);
        } catch (const _com_error& e) {
            ADD_FAILURE() << static_cast<const char*>(e.Description());
            continue;
        }
        std::vector<long> expected = q.expected;
        // Without a promised order the rows may come in any sequence, so both sides are sorted;
        // ordered cases are compared as delivered.
        if (!q.ordered) {
            std::sort(ids.begin(), ids.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(ids, expected);
    }
    // A stored query added without a case fails here under its own name. Names are collected
    // before the query runs, so one that throws still counts as covered.
    for (unsigned i = 0; i < StoredQueryTextCount(); ++i) EXPECT_TRUE(covered.count(StoredQueryTexts()[i].name)) << StoredQueryTexts()[i].name;
}

// The new pair runs from observation 2 to observation 1, that is from point 2 to point 1. For
// point 1 it must come before pairs 1 and 2 despite its higher number, which a plain sort by pair
// number would not give. For point 2 the roles are swapped and it comes last.
TEST_F(StoredQueries, PairsEndingAtThePointComeFirst)
{
    // A pair whose vector ends at point 1, which starts the seeded pairs 1 and 2.
    connection_->Execute("INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID) VALUES (3, 2, 1, 0)");
    // The expected list inside the case stays empty because the helper does not read it.
    EXPECT_EQ(RunStoredQuery(connection_, {"App_PointObsPairToPoint", {_variant_t(1L)}, {}, true}),
              (std::vector<long>{3, 1, 2}));
    EXPECT_EQ(RunStoredQuery(connection_, {"App_PointObsPairToPoint", {_variant_t(2L)}, {}, true}),
              (std::vector<long>{1, 2, 3}));
}

TEST_F(StoredQueries, RunWithNullParametersAsTheLoaderDoes)
{
    // Only running without an exception is checked here; the returned rows are ignored, as a null
    // parameter may match nothing.
    for (const auto& q : StoredQueryCases()) {
        QueryCase nulls = q;
        for (auto& p : nulls.parameters) {
            // Assigning an empty variant first releases text the old value may own. Changing only
            // the type tag would lose track of that string.
            p = _variant_t();
            p.vt = VT_NULL;
        }
        EXPECT_NO_THROW(RunStoredQuery(connection_, nulls)) << q.name;
    }
}

}  // namespace
