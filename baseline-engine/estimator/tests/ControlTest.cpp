// The iterative control's switches, the half-cycle setting handed on by the observables database
// at open, and the degrees of freedom of kinematic runs.
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/util/inifile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace control_test {

// Exercises the control module's process-wide settings and its correction of a run's statistics
// for kinematic processing. The settings live outside any run, so a value set in one test would
// reach the next; the tests that change them end in control_reset_state. The half-cycle switch is
// checked both through its own setter and through opening a database with a settings file on disk.
// The degrees-of-freedom cases need no database: they fill a bare run and an epoch store on the
// stack and read the corrected values back from the run.
TEST(ControlSwitches, StartValuesAndTheirSetters)
{
    control_reset_state();
    EXPECT_EQ(control_progress(), 1);
    EXPECT_EQ(control_swap_base(), 1);
    EXPECT_DOUBLE_EQ(control_slip_cutoff(), 0.053);
    EXPECT_EQ(control_half_cycle(), 0);
    control_set_progress(0);
    control_set_swap_base(0);
    control_set_slip_cutoff(0.1);
    // The 7 reads back as 1 below: the setting is kept as a flag, not as the number passed in.
    control_set_half_cycle(7);
    control_float_search_hook(0);
    EXPECT_EQ(control_progress(), 0);
    EXPECT_EQ(control_swap_base(), 0);
    EXPECT_DOUBLE_EQ(control_slip_cutoff(), 0.1);
    EXPECT_EQ(control_half_cycle(), 1);
    control_reset_state();
}

class ControlSettings : public mcdb_test::McdbTest {
protected:
    void TearDown() override
    {
        control_reset_state();
        McdbTest::TearDown();
    }
};

TEST_F(ControlSettings, TheDatabaseOpenHandsTheHalfCycleSettingToTheControl)
{
    const char* home = std::getenv("CORVANE_HOME");
    ASSERT_NE(home, nullptr);
    const std::string settings = std::string(home) + "/pelmora.ini";
    ASSERT_EQ(mcdb_create("run"), 0);
    // Only TRUE switches the setting on here. The cases alternate on purpose: "yes" and the
    // missing key each follow a round that left 1 behind, so they pass only if the open writes 0
    // as well as 1.
    for (const auto& [ini, on] : {std::pair{"HalfCycleL2=TRUE\n", 1}, std::pair{"HalfCycleL2=yes\n", 0},
                                  std::pair{"HalfCycleL2=TRUE\n", 1}, std::pair{"", 0}}) {
        std::FILE* f = std::fopen(settings.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "[FERRIX]\n%s", ini);
        std::fclose(f);
        // The profile state is reset after the file is rewritten and before the open, so that the
        // open works from this round's text and not from an earlier one.
        profile_reset_state();
        ASSERT_EQ(mcdb_open("run"), 0) << ini;
        EXPECT_EQ(control_half_cycle(), on) << ini;
        mcdb_close();
    }
    std::remove(settings.c_str());
    profile_reset_state();
}

TEST(ControlDof, KinematicRunsLoseThreePerQualityEpochBeyondTheFirst)
{
    const struct {
        std::uint16_t mode;
        std::uint32_t flags;
        std::int32_t dof, epochs;
        double variance;
        std::int32_t dofOut;
        double varianceOut;
    } cases[] = {
        {RUN_MODE_KINEMATIC, PARAM_COORDINATES, 100, 11, 2.0, 70, 2.0 * 100.0 / 70.0},
        {RUN_MODE_CONTINUOUS, PARAM_COORDINATES, 100, 1, 2.0, 100, 2.0},
        {RUN_MODE_OTF, PARAM_COORDINATES | PARAM_AMBIGUITIES, 30, 11, 2.0, 0, 1.0},  // none left
        {RUN_MODE_KINEMATIC, PARAM_COORDINATES, 31, 11, 2.0, 1, 62.0},
        {RUN_MODE_KINEMATIC, PARAM_AMBIGUITIES, 100, 11, 2.0, 100, 2.0},  // no positions
        {RUN_MODE_STATIC, PARAM_COORDINATES, 100, 11, 2.0, 100, 2.0},
    };
    // The loss is 3 * (epochs - 1), and the variance is rescaled so that variance times degrees of
    // freedom stays the same. With 100 and 11 epochs, 100 - 30 = 70 and 2.0 becomes 200 / 70; with
    // 31, one is left and 2.0 becomes 62. When nothing is left, 30 - 30 = 0, the variance is set
    // to 1 instead of dividing by zero.
    for (const auto& c : cases) {
        EstimatorRun run{};
        StationEpochStore store{};
        store.quality_epochs = c.epochs;
        run.statistics = &store;
        run.processing_mode = c.mode;
        run.param_flags = c.flags;
        run.dof = c.dof;
        run.apost_variance = c.variance;
        EXPECT_EQ(control_kinematic_dof(&run), 0);
        EXPECT_EQ(run.dof, c.dofOut) << c.mode << " " << c.dof << " " << c.epochs;
        EXPECT_DOUBLE_EQ(run.apost_variance, c.varianceOut) << c.mode << " " << c.dof << " " << c.epochs;
    }
}

} // namespace control_test
