// Decision conditions: values, the left-to-right connectors, the tolerance of the compares, the
// measure words and surface functions with their parameters, the echo and the columns of syntax
// errors.
#include "road/roaddata/Conditions.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Evaluates conditions against fixed measurements, records the surface function calls and collects
// the error texts, so a test can check the value, the echo, the parameters passed on and the
// messages of one run.
class ConditionsTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        RoadDataSeams() = TRoadDataSeams{};
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
    }
    void TearDown() override
    {
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    // Clears calls but not errors: a test that runs several conditions and checks messages has to
    // clear errors itself before each run.
    TConditionResult Run(const std::string& text, bool checkOnly = false)
    {
        calls.clear();
        const TMeasureCallback measure = [this](int code, double& v) {
            // Indexed by the measure code, 0 to 6: elevation, offset, station, side, grade,
            // radius, superelevation. A new measure word needs its value at the matching place.
            static const double values[7] = {10, -3.5, 150, -1, -2, 500, 3};
            if (failMeasure) return false;
            v = values[code];
            return true;
        };
        const TSurfaceCallback surface = [this](int f, const std::string& name, double g, double& v) {
            calls.push_back({f, name, g});
            v = 0.75;
            return true;
        };
        // The compare is exact, so the lower-case "topsoil" used in a test below is accepted only
        // because the name arrives here in upper case.
        const TSurfaceNameCheck exists = [](const std::string& name) { return name == "TOPSOIL"; };
        return EvaluateCondition(text, checkOnly, measure, surface, exists);
    }
    struct Call {
        int function;
        std::string surface;
        double parameter;
    };
    std::vector<Call> calls;
    std::vector<std::string> errors;
    // Affects the measure callback only; the surface callback succeeds regardless.
    bool failMeasure = false;
};

TEST_F(ConditionsTest, ValuesOfConditions)
{
    // Measured: elevation 10, offset -3.5, station 150, side -1, grade -2, radius 500,
    // superelevation 3; every surface function 0.75.
    struct Case {
        const char* text;
        bool value;
        const char* echo;
    };
    // Compares treat close values as equal: a difference of 0.00000009 still satisfies =, while
    // 0.0000002 is enough for > to hold. In the echo, measures are replaced by their values with
    // three decimals, typed numbers stay as written and spaces are dropped. LEFT and RIGHT become
    // -1.0 and 1.0.
    const std::vector<Case> cases = {
        {"OFFSET > 1", false, "-3.500>1"},
        {"offset < 1", true, "-3.500<1"},
        {"ELEVATION >= 10.00000005", true, "10.000>=10.00000005"},
        {"ELEVATION > 10.00000005", false, "10.000>10.00000005"},
        {"ELEVATION > 9.9999998", true, "10.000>9.9999998"},
        {"ELEVATION <= 9.99999995", true, "10.000<=9.99999995"},
        {"ELEVATION < 9.99999995", false, "10.000<9.99999995"},
        {"ELEVATION = 10.00000009", true, "10.000=10.00000009"},
        {"ELEVATION <> 10", false, "10.000<>10"},
        {"RADIUS<>499", true, "500.000<>499"},
        {"SIDE = LEFT", true, "-1.000=-1.0"},
        {"NOT SIDE = RIGHT", true, "NOT-1.000=1.0"},
        {"1 < 2", true, "1<2"},
        {"GRADE < -1.5 AND SUPERELEVATION = 3", true, "-2.000<-1.5AND3.000=3"},
        // Left to right, without precedence: (T or F) and F.
        {"STATION > 100 OR OFFSET > 0 AND RADIUS = 3", false, "150.000>100OR-3.500>0AND500.000=3"},
        {"STATION > 100 OR (OFFSET > 0 AND RADIUS = 3)", true, "150.000>100OR(-3.500>0AND500.000=3)"},
        {"(STATION > 100 OR OFFSET > 0) AND (RADIUS = 500)", true, "(150.000>100OR-3.500>0)AND(500.000=500)"},
        {"NOT (OFFSET > 0)", true, "NOT(-3.500>0)"},
        {"STATION > 100 AND NOT OFFSET > 0", true, "150.000>100ANDNOT-3.500>0"},
        {"((STATION = 150))", true, "((150.000=150))"},
        {"DEPTH > 0.5", true, "0.750>0.5"},
        {"DEPTH(2.5,TOPSOIL) < 1", true, "0.750(2.5,TOPSOIL)<1"},
    };
    for (const Case& c : cases) {
        errors.clear();
        const TConditionResult r = Run(c.text);
        EXPECT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.echo, c.echo) << c.text;
        // -1 stands for no syntax error; 0 is a real column, reported for an empty condition.
        EXPECT_EQ(r.errorColumn, -1) << c.text;
        EXPECT_TRUE(errors.empty()) << c.text;
    }
}

TEST_F(ConditionsTest, SurfaceFunctionParameters)
{
    struct Case {
        const char* text;
        int function;
        const char* surface;
        double parameter;
    };
    // Without brackets each function has its own default. A ratio is divided, so 1:4 gives 0.25,
    // and a plain number is a percentage, so 2.5 gives 0.025. A ratio to zero gives 99999999.999 /
    // 100 with the sign of its first number. HEIGHT is the exception on signs: 4 and -4 both give
    // -0.04, and 1:0 comes out negative.
    const std::vector<Case> cases = {
        {"DEPTH > 0", 0, "", 99999999.999},
        {"HEIGHT > 0", 1, "", -99999999.999},
        {"DISTANCE > 0", 2, "", 0},
        {"DEPTH(1:0) > 0", 0, "", 99999999.999 / 100},
        {"DEPTH(-1:0) > 0", 0, "", -99999999.999 / 100},
        {"DISTANCE(1:4) > 0", 2, "", 0.25},
        {"DISTANCE(-2:8,topsoil) > 0", 2, "TOPSOIL", -0.25},
        {"DEPTH ( 2.5 , TOPSOIL ) > 0", 0, "TOPSOIL", 0.025},
        {"HEIGHT(4) > 0", 1, "", -0.04},
        {"HEIGHT(-4) > 0", 1, "", -0.04},
        {"HEIGHT(1:0) > 0", 1, "", -99999999.999 / 100},
    };
    for (const Case& c : cases) {
        const TConditionResult r = Run(c.text);
        ASSERT_TRUE(r.ok) << c.text;
        // Must stop the test on failure, since the checks below index calls[0].
        ASSERT_EQ(calls.size(), 1u) << c.text;
        EXPECT_EQ(calls[0].function, c.function) << c.text;
        EXPECT_EQ(calls[0].surface, c.surface) << c.text;
        EXPECT_DOUBLE_EQ(calls[0].parameter, c.parameter) << c.text;
    }
    int code = -1;
    double def = 0;
    // Both lookups ignore case. Surface functions and measure words are separate sets, so DEPTH is
    // not found as a measure word.
    EXPECT_TRUE(SurfaceFunctionCode("distance", code, def));
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(MeasureWordCode("Superelevation", code));
    EXPECT_EQ(code, 6);
    EXPECT_FALSE(MeasureWordCode("DEPTH", code));
}

TEST_F(ConditionsTest, SyntaxErrorsReportTheirColumn)
{
    struct Case {
        const char* text;
        int column;
    };
    // The column counts the characters read up to and including the one that fails. In "GRADE ==
    // 1" the second = is character 8. A wrong word is reported at its end: NOSUCH fills characters
    // 14 to 19, giving 19. A condition that ends too early gives its full length, as 17 for the
    // dangling AND.
    const std::vector<Case> cases = {
        {"", 0},
        {"   ", 3},
        {"GRADE == 1", 8},
        {"GRADE => 1", 8},
        {"GRADE >< 1", 8},
        {"STATION > 100 AND", 17},
        {"(STATION > 100", 14},
        {"STATION > 100)", 14},
        {"STATION 100", 11},
        {"STATION > > 1", 11},
        {"NOT NOT SIDE = LEFT", 7},
        {"SIDE = LEFT NOT", 15},
        {"AND SIDE = LEFT", 3},
        {"STATION > 1X", 12},
        {"HEIGHT(4,TOPSOIL) > 0", 9},
        {"DISTANCE(1:4,NOSUCH) > 0", 19},
        {"DEPTH(1:X) > 0", 9},
        {"DEPTH(2 > 0", 9},
        {"SIDE = LEFT, 1", 12},
        {"()", 2},
    };
    for (const Case& c : cases) {
        errors.clear();
        const TConditionResult r = Run(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.errorColumn, c.column) << c.text;
        // The message carries the column padded to two places, so 8 is expected as " 8" and 17 as
        // it is.
        char col[8];
        std::snprintf(col, sizeof col, "%2d", c.column);
        // Comparing the whole list also proves that a faulty condition shows one message and no
        // follow-up errors.
        EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(65, col)}) << c.text;
    }
}

TEST_F(ConditionsTest, CheckingCountsEveryMeasureAsZero)
{
    // With the measure callback set to fail, a successful check shows that checking does not
    // depend on measuring; the empty call list shows the same for the surface function.
    failMeasure = true;
    TConditionResult r = Run("OFFSET > 1 AND DEPTH(2) < 3", true);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.value);
    // The zeros of a check appear as 0.0, not with the three decimals of measured values.
    EXPECT_EQ(r.echo, "0.0>1AND0.0(2)<3");
    EXPECT_TRUE(calls.empty());
    // A measure that cannot be made ends the evaluation, without a syntax error.
    r = Run("OFFSET > 1");
    // The same condition start now fails for real: ok is false, but the column stays -1 and no
    // message is shown, which tells this case from a syntax error.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorColumn, -1);
    EXPECT_TRUE(errors.empty());
    // Only the first 90 characters are read.
    failMeasure = false;
    // The condition takes 13 characters and the spaces 77, so AND starts at character 91. Were it
    // read, the open brackets would be a syntax error.
    r = Run("STATION > 100" + std::string(77, ' ') + "AND (((");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.value);
    EXPECT_EQ(r.echo, "150.000>100");
}

}  // namespace
