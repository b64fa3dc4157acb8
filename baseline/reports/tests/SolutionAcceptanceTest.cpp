// A processed solution judged against its style's solution filters: acceptance and flagging.
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline/reports/gpsvecqc.h"
#include "baseline/styles/tNamedControls.h"
#include "engine/base/TempHeap.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/ResourceStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace solution_acceptance_test {

// The engine's default filters: RMS flag/reject 0.03/0.04 (single) and 0.02/0.03 (dual), at or
// below; ratio 3.0/1.5 at or above; reference variance 10/20 and 5/10 at or below; RDOP and
// solution type disabled.
tNamedControls DefaultStyle() { return tNamedControls(tString("S"), ferrix_GetDefaultControlsPtr()); }

tSolutionTbl Row(int type, int frequency, double rms, double ratio, double refvar)
{
    tSolutionTbl row{};
    row.SolutionType = type;
    row.SolutionFrequency = frequency;
    row.RMS = rms;
    row.Ratio = ratio;
    row.ReferenceVariance = refvar;
    return row;
}

class SolutionAcceptance : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
    }
    void TearDown() override { tResourceModules::Reset(); }
};

TEST_F(SolutionAcceptance, FiltersJudgeByFrequencyClassSolutionTypeAndFlagging)
{
    const std::string rms = LoadStr(5151), ratio = LoadStr(5152), several = LoadStr(5149);
    ASSERT_FALSE(rms.empty());
    struct Case {
        const char* what;
        tSolutionTbl row;
        std::function<void(tNamedControls&)> change;
        int which;
        bool acceptable;
        bool flagged;
        std::string reason;
    } cases[] = {
        {"clean fixed dual solution", Row(4, 4, 0.01, 5.0, 1.0), {}, -1, true, false, ""},
        // 0.025 crosses the dual RMS flag level (0.02) but not its reject level (0.03).
        {"RMS between flag and reject", Row(4, 4, 0.025, 5.0, 1.0), {}, -1, true, true, rms},
        // The same RMS is within the single-frequency flag level (0.03).
        {"single frequency has its own levels", Row(4, 1, 0.025, 5.0, 1.0), {}, -1, true, false, ""},
        {"frequency 0 is judged as dual", Row(4, 0, 0.025, 5.0, 1.0), {}, -1, true, true, rms},
        {"RMS above reject", Row(4, 4, 0.05, 5.0, 1.0), {}, -1, false, true, rms},
        {"two flagged filters", Row(4, 4, 0.025, 2.0, 1.0), {}, -1, true, true, several},
        {"ratio below its flag level", Row(4, 4, 0.01, 2.0, 1.0), {}, -1, true, true, ratio},
        // Type 3 carries no ratio: acceptance takes the level itself unless the style is fixed.
        {"float solution, float style", Row(3, 4, 0.01, 0.0, 1.0),
         [](tNamedControls& s) { s.FinalSolnControl().SetType(5); }, -1, true, false, ""},
        {"float solution, fixed style", Row(3, 4, 0.01, 0.0, 1.0), {}, -1, false, true, ratio},
        {"which 2 looks only at the reference variance", Row(4, 4, 0.05, 0.5, 1.0), {}, 2, true, false, ""},
        {"which 2 rejects a large reference variance", Row(4, 4, 0.01, 5.0, 30.0), {}, 2, false, true,
         LoadStr(5153)},
        {"RDOP and solution type filters never fail", Row(4, 4, 0.01, 5.0, 1.0),
         [](tNamedControls& s) {
             for (int f = 0; f < 2; ++f)
                 for (int t : {3, 4}) {
                     s.SolutionFilters().SetFilterEnable(f, t, 1);
                     s.SolutionFilters().SetFilterFlag(f, t, 1e9);
                     s.SolutionFilters().SetFilterReject(f, t, 1e9);
                 }
         },
         -1, true, false, ""},
        // Without separate flagging nothing is flagged and acceptance uses the flag levels.
        {"flagged not accepted separately", Row(4, 4, 0.025, 5.0, 1.0),
         [](tNamedControls& s) { s.SolutionFilters().SetEnableFlagged(0); }, -1, false, false, ""},
        {"disabled RMS filter", Row(4, 4, 0.5, 5.0, 1.0),
         [](tNamedControls& s) { s.SolutionFilters().SetFilterEnable(1, 0, 0); }, -1, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tNamedControls style = DefaultStyle();
        if (c.change) c.change(style);
        const auto_control_t before = style.GetControls();
        EXPECT_EQ(IsSolutionAcceptable(style, c.row, c.which), c.acceptable);
        tString reason("stale");
        EXPECT_EQ(FlagSolution(style, c.row, reason, c.which), c.flagged);
        EXPECT_EQ(std::string(reason.GetString()), c.reason);
        const auto_control_t after = style.GetControls();
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    }
}

}  // namespace solution_acceptance_test
