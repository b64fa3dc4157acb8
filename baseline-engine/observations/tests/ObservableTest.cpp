// Observable type names, cycle lengths and the values and variances of combinations formed from
// one observation record, against the textbook forms in metres.
#include "baseline-engine/observations/obs.h"
#include "baseline-engine/observations/obsmngr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace observable_test {

// The observation module keeps state between calls, among it the cycle table last taken, so each
// test starts from a reset. CycleLengths depends on that for its first refusal.
struct ObsNames : ::testing::Test {
    void SetUp() override { obs_reset_state(); }
};

TEST_F(ObsNames, TypesAndDifferencingKinds)
{
    // The high byte is the frequency or pair code and the low byte the kind: 0x0905 is pair 9 with
    // kind 5, phase minus code, and 0x1805 carries pair code 0x18, which is 24.
    const struct {
        std::uint16_t type;
        const char* name;  // null: none
    } cases[] = {
        {0x0104, "L1 phase"},
        {0x0602, "Iono free code"},
        {0x0201, "L2 code"},
        {0x0406, "Wide lane doppler"},
        {0x0704, "Iono residual phase"},
        {0x0905, "L1 phase - L2 code"},
        {0x1203, "Wide lane code - Wide lane phase"},
        {0x0304, nullptr},  // frequency code 3
        {0x0107, nullptr},  // kind without a suffix
        {0x0804, nullptr},  // pair code on a simple kind
        {0x1805, nullptr},  // pair code beyond 23
        {0x0003, nullptr},
    };
    for (const auto& c : cases) {
        const char* name = obs_name(c.type);
        if (c.name) {
            ASSERT_NE(name, nullptr) << std::hex << c.type;
            EXPECT_STREQ(name, c.name) << std::hex << c.type;
        } else {
            EXPECT_EQ(name, nullptr) << std::hex << c.type;
        }
    }
    EXPECT_STREQ(obs_diff_name(1), "Undifferenced");
    EXPECT_STREQ(obs_diff_name(5), "Receiver/satellite double difference");
    EXPECT_STREQ(obs_diff_name(8), "Triple difference");
    EXPECT_EQ(obs_diff_name(0), nullptr);
    EXPECT_EQ(obs_diff_name(9), nullptr);
}

// Pair codes run from 8 to 23 as 8 + 4 * first + second, with L1, L2, wide lane and narrow lane
// counted 0 to 3. Code 14 is 8 + 4 * 1 + 2, so L2 with the wide lane. The code half comes back as
// OBS_CODE2, whichever side of the minus it stands on.
TEST_F(ObsNames, PairSplit)
{
    std::uint16_t a = 0, b = 0;
    ASSERT_EQ(obs_type_split(obs_type(OBS_PHASE_MINUS_CODE, 9), &a, &b), 0);
    EXPECT_EQ(a, obs_type(OBS_PHASE, OBS_L1));
    EXPECT_EQ(b, obs_type(OBS_CODE2, OBS_L2));
    ASSERT_EQ(obs_type_split(obs_type(OBS_CODE_MINUS_PHASE, 23), &a, &b), 0);
    EXPECT_EQ(a, obs_type(OBS_CODE2, OBS_NARROW_LANE));
    EXPECT_EQ(b, obs_type(OBS_PHASE, OBS_NARROW_LANE));
    ASSERT_EQ(obs_type_split(obs_type(OBS_CODE_MINUS_PHASE, 14), &a, &b), 0);  // (L2, wide lane)
    EXPECT_EQ(a, obs_type(OBS_CODE2, OBS_L2));
    EXPECT_EQ(b, obs_type(OBS_PHASE, OBS_WIDE_LANE));
    EXPECT_EQ(obs_type_split(obs_type(OBS_PHASE_MINUS_CODE, 7), &a, &b), -1);
    EXPECT_EQ(obs_type_split(obs_type(OBS_PHASE_MINUS_CODE, 24), &a, &b), -1);
}

TEST_F(ObsNames, CycleLengths)
{
    double length = 0;
    EXPECT_EQ(obs_cycle_length(nullptr, OBS_L1, &length), -1);  // no manager ever gave its table
    ObsManager full, half;
    obs_cycle_block_init(&full.cycles, false);
    obs_cycle_block_init(&half.cycles, true);
    EXPECT_DOUBLE_EQ(full.cycles.lane[0].length, 0.19029367279836487);
    EXPECT_DOUBLE_EQ(full.cycles.lane[1].length, 0.24421021342456825);
    EXPECT_DOUBLE_EQ(full.cycles.lane[2].length, 0.8619184003220056);
    EXPECT_DOUBLE_EQ(full.cycles.lane[3].length, 0.10695337814214669);
    // With f1 : f2 = 77 : 60, c1 is 5929 / 2329 and c2 is -4620 / 2329 in L1 wavelengths. Both
    // multiply a phase in cycles, so the ionosphere-free sum comes out in metres without a
    // separate L2 wavelength.
    EXPECT_NEAR(full.cycles.c1 / full.cycles.lane[0].length, 2.54572778016316, 1e-13);
    EXPECT_NEAR(full.cycles.c2 / full.cycles.lane[0].length, -1.983683984542722, 1e-13);
    // An L2 count in half cycles is twice as large, so its coefficient is halved to keep the
    // product the same.
    EXPECT_NEAR(half.cycles.c2 / half.cycles.lane[0].length, -1.983683984542722 / 2, 1e-13);
    EXPECT_DOUBLE_EQ(half.cycles.lane[2].length, 0.8619184003220056 / 2);
    EXPECT_DOUBLE_EQ(half.cycles.lane[0].length, 0.19029367279836487);
    EXPECT_DOUBLE_EQ(full.cycles.lane[3].inverseSquare, 1 / (0.10695337814214669 * 0.10695337814214669));

    // A pair answers the length of its first half: 11 is L1 with the narrow lane and gives L1, 12
    // is L2 with L1 and gives L2. Ionosphere-free (6) uses the L1 length and the residual (7) has
    // length 1.
    const struct {
        std::uint8_t code;
        double length;  // 0: refused
    } cases[] = {{1, 0.19029367279836487}, {11, 0.19029367279836487}, {12, 0.24421021342456825},
                 {18, 0.8619184003220056}, {20, 0.10695337814214669}, {6, 0.19029367279836487},
                 {7, 1.0},                 {3, 0},                    {24, 0},
                 {0, 0}};
    // This call makes the table of full the last one taken, which the null-manager calls in the
    // loop depend on.
    ASSERT_EQ(obs_cycle_length(&full, OBS_L1, &length), 0);
    for (const auto& c : cases) {
        // Without a manager the table last taken is used.
        const int rc = obs_cycle_length(nullptr, c.code, &length);
        if (c.length == 0) {
            EXPECT_EQ(rc, -1) << int(c.code);
        } else {
            ASSERT_EQ(rc, 0) << int(c.code);
            EXPECT_DOUBLE_EQ(length, c.length) << int(c.code);
        }
    }
    // A manager passed in goes before the table last taken, which is still that of full.
    ASSERT_EQ(obs_cycle_length(&half, 18, &length), 0);
    EXPECT_DOUBLE_EQ(length, 0.8619184003220056 / 2);
}

// A record of plausible values: codes about 2e7 m in cycles, phases in cycles.
ObsRecord record(bool halfCycle)
{
    ObsRecord r;
    std::memset(&r, 0, sizeof r);
    const double l1 = OBS_C / OBS_F1, l2 = OBS_C / OBS_F2;
    r.l1Code = 21345678.123 / l1;
    r.l2Code = 21345681.456 / l2 * (halfCycle ? 2 : 1);  // L2 values in L2 (half) cycles
    r.l1Phase = -112171337.25;
    r.l2Phase = -87406124.75 * (halfCycle ? 2 : 1);
    r.l1CodeVariance = 64.0f;
    r.l2CodeVariance = 81.0f;
    r.l1PhaseVariance = 0.0004f;
    // Doubling a count multiplies its variance by four: 0.0009 in full cycles squared becomes
    // 0.0036 in half cycles squared.
    r.l2PhaseVariance = halfCycle ? 0.0036f : 0.0009f;
    r.flags = OBSREC_L1_CODE | OBSREC_L2_CODE | OBSREC_L1_PHASE | OBSREC_L2_PHASE;
    return r;
}

struct ObsValues : ::testing::TestWithParam<bool> {
    void SetUp() override
    {
        obs_reset_state();
        // The flag, the cycle table and the record r must be made for the same L2 unit, or the L2
        // terms would be off by a factor of two.
        m.halfCycle = GetParam();
        obs_cycle_block_init(&m.cycles, GetParam());
    }
    double value(std::uint16_t type, double* variance = nullptr, bool both = false, bool ignore = false)
    {
        double v = 0, var = 0;
        EXPECT_EQ(obs_value(&m, &r, type, both, ignore, &v, &var), 0) << std::hex << type;
        if (variance) *variance = var;
        return v;
    }
    int rc(std::uint16_t type, bool both = false, bool ignore = false)
    {
        double v, var;
        return obs_value(&m, &r, type, both, ignore, &v, &var);
    }
    ObsManager m;
    // GetParam works in a member initialiser because GoogleTest sets the parameter before it
    // constructs the fixture.
    ObsRecord r = record(GetParam());
};

// Every combination equals its textbook form in metres from the full-cycle phases, whether L2
// phase is stored in full or half cycles.
TEST_P(ObsValues, CombinationsInMetres)
{
    const double c = OBS_C, f1 = OBS_F1, f2 = OBS_F2;
    const double lam1 = c / f1, lam2 = c / f2;
    // L2 is brought back to full cycles, the phase by 2 and its variance by 4, before the textbook
    // forms are applied, so one set of expected values serves both settings.
    const double phi1 = r.l1Phase, phi2 = r.l2Phase / (GetParam() ? 2 : 1);  // full cycles
    const double sp1 = r.l1PhaseVariance, sp2 = r.l2PhaseVariance / (GetParam() ? 4 : 1);
    const double P1 = r.l1Code * lam1, P2 = r.l2Code / (GetParam() ? 2 : 1) * lam2;
    const double L1 = phi1 * lam1, L2 = phi2 * lam2;
    const double wide = (f1 * L1 - f2 * L2) / (f1 - f2);  // wide-lane phase, m
    const double narrow = (f1 * L1 + f2 * L2) / (f1 + f2);
    const double ifCode = (f1 * f1 * P1 - f2 * f2 * P2) / (f1 * f1 - f2 * f2);
    const double ifPhase = (f1 * f1 * L1 - f2 * f2 * L2) / (f1 * f1 - f2 * f2);

    double var = 0;
    EXPECT_NEAR(value(obs_type(OBS_PHASE, OBS_L1), &var), L1, 1e-6);
    EXPECT_NEAR(var, sp1 * lam1 * lam1, 1e-12);
    EXPECT_NEAR(value(obs_type(OBS_PHASE, OBS_L2), &var), L2, 1e-6);
    EXPECT_NEAR(var, sp2 * lam2 * lam2, 1e-12);
    EXPECT_NEAR(value(obs_type(OBS_CODE, OBS_L1)), P1, 1e-6);
    EXPECT_NEAR(value(obs_type(OBS_CODE2, OBS_L2)), P2, 1e-6);
    EXPECT_NEAR(value(obs_type(OBS_PHASE, OBS_WIDE_LANE), &var), wide, 1e-6);
    const double lw = c / (f1 - f2);
    // The wide lane in cycles is phi1 - phi2, so the two cycle variances add first and the sum is
    // scaled once: 0.0013 * 0.8619 * 0.8619 is about 9.66e-4 square metres.
    EXPECT_NEAR(var, (sp1 + sp2) * lw * lw, 1e-12);
    EXPECT_NEAR(value(obs_type(OBS_PHASE, OBS_NARROW_LANE)), narrow, 1e-6);
    EXPECT_NEAR(value(obs_type(OBS_PHASE, OBS_IONO_FREE)), ifPhase, 1e-6);
    EXPECT_NEAR(value(obs_type(OBS_CODE, OBS_IONO_FREE)), ifCode, 1e-6);
    // Geometry-free phase is the residual of mode 4; modes 3 and 5 are the same quantity formed
    // through the wide lane.
    m.residualMode = 4;
    EXPECT_NEAR(value(obs_type(OBS_PHASE, OBS_IONO_RESIDUAL), &var), L1 - L2, 1e-6);
    EXPECT_NEAR(var, sp1 * lam1 * lam1 + sp2 * lam2 * lam2, 1e-12);
    m.residualMode = 5;
    // wide - L1 equals f2 / (f1 - f2) times L1 - L2, a factor of 60 / 17 or about 3.53, so modes 4
    // and 5 differ in scale.
    EXPECT_NEAR(value(obs_type(OBS_PHASE, OBS_IONO_RESIDUAL)), wide - L1, 1e-6);
    m.residualMode = 3;
    // Mode 3 also depends on the L2 unit. With full cycles it is wide - narrow, which is 2 * f1 *
    // f2 / (f1 * f1 - f2 * f2), about 3.97, times L1 - L2.
    const double mode3 = GetParam() ? wide - L1 : wide - narrow;
    EXPECT_NEAR(value(obs_type(OBS_PHASE, OBS_IONO_RESIDUAL)), mode3, 1e-6);
    m.residualMode = 6;
    EXPECT_EQ(rc(obs_type(OBS_PHASE, OBS_IONO_RESIDUAL)), -1);
}

TEST_P(ObsValues, PairsAreFirstMinusSecond)
{
    double vp = 0, vc = 0, var = 0;
    const double phase = value(obs_type(OBS_PHASE, OBS_L1), &vp);
    const double code = value(obs_type(OBS_CODE2, OBS_L2), &vc);
    EXPECT_DOUBLE_EQ(value(obs_type(OBS_PHASE_MINUS_CODE, 9), &var), phase - code);
    // The two halves count as independent, so their variances add although the values are
    // subtracted.
    EXPECT_DOUBLE_EQ(var, vp + vc);
    EXPECT_DOUBLE_EQ(value(obs_type(OBS_CODE_MINUS_PHASE, 12)), code - value(obs_type(OBS_PHASE, OBS_L1)));
    // Losing one half is enough to refuse the pair, even with the L1 phase still present.
    r.flags &= ~OBSREC_L2_CODE;
    EXPECT_EQ(rc(obs_type(OBS_PHASE_MINUS_CODE, 9)), -1);
}

TEST_P(ObsValues, PresenceRejectionAndRefusals)
{
    const std::uint16_t wl = obs_type(OBS_PHASE, OBS_WIDE_LANE), l1 = obs_type(OBS_PHASE, OBS_L1);
    const std::uint16_t l2code = obs_type(OBS_CODE, OBS_L2);
    EXPECT_EQ(rc(obs_type(OBS_DOPPLER, OBS_L1)), -1);
    EXPECT_EQ(rc(obs_type(OBS_PHASE, 3)), -1);
    EXPECT_EQ(rc(obs_type(OBS_PHASE, 8)), -1);

    r.flags = OBSREC_L1_PHASE | OBSREC_L1_CODE;  // only L1
    EXPECT_EQ(rc(wl), -1);
    EXPECT_EQ(rc(l1), 0);
    EXPECT_EQ(rc(l2code), -1);
    // The both argument demands both phases even for an L1 code, which is formed from neither.
    EXPECT_EQ(rc(obs_type(OBS_CODE, OBS_L1), true), -1);  // both phases asked for

    r.flags = OBSREC_L1_PHASE | OBSREC_L1_PHASE_REJECTED | OBSREC_L2_PHASE | OBSREC_L2_CODE;
    EXPECT_EQ(rc(l1), -1);
    EXPECT_EQ(rc(wl), -1);
    EXPECT_EQ(rc(l1, false, true), 0);   // ignore flags
    EXPECT_EQ(rc(wl, false, true), 0);
    EXPECT_EQ(rc(l2code, true), -1);     // the rejected L1 phase fails the both-phases check
    r.flags &= ~OBSREC_L1_PHASE_REJECTED;
    EXPECT_EQ(rc(l2code, true), 0);
    EXPECT_EQ(rc(obs_type(OBS_CODE, OBS_L1)), -1);
}

INSTANTIATE_TEST_SUITE_P(L2Cycles, ObsValues, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Half") : std::string("Full"); });

TEST(ObsHalfCycle, WideLaneOfHalfCyclesIsTheFullCycleForm)
{
    ObsManager m;
    m.halfCycle = 1;
    obs_cycle_block_init(&m.cycles, true);
    ObsRecord r = record(true);
    double v = 0, var = 0;
    ASSERT_EQ(obs_value(&m, &r, obs_type(OBS_PHASE, OBS_WIDE_LANE), false, false, &v, &var), 0);
    EXPECT_NEAR(v, (r.l1Phase - r.l2Phase / 2) * 0.8619184003220056, 1e-6);
    // Half-length lanes with a doubled count give the same metres: -49530425 * 0.43096 m here
    // against -24765212.5 * 0.86192 m in the line above.
    EXPECT_NEAR(v, (2 * r.l1Phase - r.l2Phase) * m.cycles.lane[2].length, 1e-9);
}

}  // namespace observable_test
