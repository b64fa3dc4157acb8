// Summary rows of stored solutions and point positions, against golden markup, and the bounded
// builder on too small buffers.
#include "baseline-engine/crblsum/blsum.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/util/vsstring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace summaryrow_test {

class SummaryRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The string state is reset before the library is registered and again in TearDown,
        // because the expected cells below are read through res_string as well.
        res_string_reset_state();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        std::strcpy(vector.firstName, "BASE");
        std::strcpy(vector.secondName, "ROVER");
        vector.firstAntenna.measuredHeight = 1.5f;
        vector.secondAntenna.measuredHeight = 2.125f;
        vector.length = 12.5;
        // The solution holds a plain pointer to the fixture's own vector, so a test can change
        // vector.length and the next row() call sees it.
        solution.vectors = &vector;
        solution.summary.vectorCount = 1;
        solution.summary.accepted = 1;
        solution.summary.type = 8;
        solution.summary.ratio = 2.1f;
        solution.summary.fixed = 1;
        solution.summary.varianceFactor = 1.234f;
        solution.summary.varianceTestPassed = 1;
        solution.summary.statisticsCount = 1;
        solution.summary.statistics[0].code[0] = 4;
        solution.summary.statistics[0].code[1] = 3;
    }
    void TearDown() override { res_string_reset_state(); }

    // Builds the row for the fixture's current state. A solutionNumber of -1 gives a bare vector
    // number, "3", while 2 gives "3.2". inProject starts at -1 so that the comparison with
    // accepted proves the builder wrote it.
    std::string row(std::int32_t vectorNumber = 3, std::int32_t solutionNumber = -1)
    {
        char text[512];
        std::int32_t inProject = -1;
        EXPECT_EQ(blsum_solution_row(&solution, vectorNumber, solutionNumber, 1, &inProject, text, sizeof text), 0);
        EXPECT_EQ(inProject, solution.summary.accepted);
        return text;
    }

    LoadedVector vector{};
    LoadedSolution solution{};
};

TEST_F(SummaryRowTest, StaticRowsCellByCell)
{
    const std::string type8 = std::string(res_string(23031)) + " " + res_string(23013);
    EXPECT_EQ(row(), "\t\033^3\tBASE\tROVER\t" + type8 + "\t\t\033^12.500\t\033^2.1\t\033^1.234\t\033^1.500\t\033^2.125");
    // Eight characters reach exactly to the first letter of the station name: tab, escape, caret,
    // "3.2", tab, "B".
    EXPECT_EQ(row(3, 2).substr(0, 8), "\t\033^3.2\tB");

    // Each case lists all the fields it varies, so nothing carries over from the case before. The
    // length 0.4567 expects six decimals where 12.5 expects three, and an asterisk marks an
    // unfixed ratio or a failed variance test. 3.25 is exact in binary, so "3.2" is a tie that
    // goes to the even digit.
    struct Case {
        const char* what;
        std::int16_t type;
        float ratio;
        std::int32_t fixed, passed;
        double length;
        std::string cells;  // from the type cell's end to the variance
    } cases[] = {
        {"short length", 8, 2.1f, 1, 1, 0.4567, "\t\t\033^0.456700\t\033^2.1\t\033^1.234"},
        {"unfixed", 8, 2.1f, 0, 1, 12.5, "\t\t\033^12.500\t\033^*2.1\t\033^1.234"},
        {"failed variance", 8, 2.1f, 1, 0, 12.5, "\t\t\033^12.500\t\033^2.1\t\033^*1.234"},
        {"no ratio", 8, 0.0f, 1, 1, 12.5, "\t\t\033^12.500\t\t\033^1.234"},
        {"type 5", 5, 3.25f, 0, 1, 12.5, "\t\t\033^12.500\t\033^(3.2)\t\033^1.234"},
    };
    for (const Case& c : cases) {
        solution.summary.type = c.type;
        solution.summary.ratio = c.ratio;
        solution.summary.fixed = c.fixed;
        solution.summary.varianceTestPassed = c.passed;
        vector.length = c.length;
        const std::string r = row();
        const std::size_t at = r.find(c.cells);
        EXPECT_NE(at, std::string::npos) << c.what << ": " << r;
    }
}

TEST_F(SummaryRowTest, TypeTexts)
{
    solution.summary.type = 7;
    EXPECT_NE(row().find(std::string("\tROVER\t") + res_string(23012) + "\t"), std::string::npos);
    // A negative type expects the texts of its positive counterpart with one more string appended
    // directly, without a space.
    solution.summary.type = -8;
    const std::string negative = std::string("\tROVER\t") + res_string(23031) + " " + res_string(23013) +
                                 res_string(23045) + "\t\t\033^12.500";
    EXPECT_NE(row().find(negative), std::string::npos) << row();
    // With type 4, the texts of both statistics stand before the type's own. The first still has
    // the codes 4 and 3 from SetUp; stage_text takes the first code in the low byte and the second
    // in the next.
    solution.summary.type = 4;
    solution.summary.statisticsCount = 2;
    solution.summary.statistics[1].code[0] = 2;
    solution.summary.statistics[1].code[1] = 1;
    const std::string r = row();
    const std::string stage1 = stage_text(4 | (3 << 8));
    const std::string stage2 = stage_text(2 | (1 << 8));
    EXPECT_NE(r.find("\tROVER\t" + stage1 + " " + stage2 + " " + res_string(23010) + "\t"), std::string::npos) << r;
}

TEST_F(SummaryRowTest, BoundedBuilderStopsAtTheCapacity)
{
    const std::string whole = row();
    // One byte has room for the terminator alone, 6 ends inside the row, and whole.size() is one
    // byte short because the terminator needs a place too. The call with whole.size() + 1 further
    // down is the smallest that succeeds.
    for (std::size_t capacity : {std::size_t{1}, std::size_t{6}, whole.size()}) {
        char text[600];
        // The filler makes a write at text[capacity] visible. The buffer is larger than the 512
        // bytes row() uses, so that index stays inside it.
        std::memset(text, '#', sizeof text);
        std::int32_t inProject = 0;
        EXPECT_EQ(blsum_solution_row(&solution, 3, -1, 1, &inProject, text, capacity), -1) << capacity;
        const std::string written = text;
        EXPECT_LT(written.size(), capacity);
        EXPECT_EQ(whole.compare(0, written.size(), written), 0);  // whole pieces of the row only
        EXPECT_EQ(text[capacity], '#');
    }
    char text[600];
    EXPECT_EQ(blsum_solution_row(&solution, 3, -1, 1, nullptr, text, whole.size() + 1), 0);
    EXPECT_EQ(text, whole);
    EXPECT_EQ(blsum_solution_row(nullptr, 3, -1, 1, nullptr, text, sizeof text), -1);
    std::int32_t inProject = 0;
    EXPECT_EQ(mcdbbl_summary_row(nullptr, &inProject, text, sizeof text), -1);
}

TEST_F(SummaryRowTest, PointPositionRow)
{
    BlsumPointPosition p{};
    std::strcpy(p.name, "PT 7");
    // A southern latitude is negative, so the sign goes in front of the whole sum of degrees,
    // minutes and seconds.
    p.latitude = -(33.0 + 51.0 / 60 + 24.123456 / 3600) * M_PI / 180;
    p.longitude = (151.0 + 12.0 / 60 + 35.5 / 3600) * M_PI / 180;
    p.height = 42.0456;
    p.sigma = 0.0123;
    char text[256];
    ASSERT_EQ(blsum_point_position_row(&p, text, sizeof text), 0);
    char lat[64], lon[64];
    // The expected angles come from angle_text itself, so the later search for "24.12346", which
    // is 24.123456 rounded to five decimals, checks the digits independently.
    angle_text(p.latitude, lat, 1, ANGLE_LATITUDE, 5, 1);
    angle_text(p.longitude, lon, 1, ANGLE_LONGITUDE, 5, 1);
    EXPECT_EQ(std::string(text), std::string("PT 7\t") + lat + "\t" + lon + "\t\033^42.046\t\033^0.012");
    EXPECT_NE(std::string(lat).find("24.12346"), std::string::npos) << lat;
    // Ten bytes hold the name and its tab, five characters, but not the latitude after them.
    EXPECT_EQ(blsum_point_position_row(&p, text, 10), -1);
    EXPECT_EQ(blsum_point_position_row(nullptr, text, sizeof text), -1);
}

}  // namespace summaryrow_test
