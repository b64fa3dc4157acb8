// The receiver catalogue, and both catalogues as the data engine sees them once their libraries
// are loaded: loaded when a project opens, used by the recompute, unloaded at exit.
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "engine/access/tAccessTable.h"
#include "engine/points/tRecomputePoint.h"
#include "testing/RecomputeTestProject.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirfex_test {

using suite_testing::TempDir;

const char* const kReceivers = R"(receiver 20
    name   "Alpha"
    maker  "Maker A"
    class  97
    old    2 3
    noise  l1p 1 2 3 4
    noise  l1ca 1 2 3 4
    noise  l1phase 1 2 3 4
    noise  l2p 1 2 3 4
    noise  l2c 1 2 3 4
    noise  l2phase 1 2 3 4
    noise  l2halfphase 0.5 0.25 0 0.125
end
receiver 15
    name   "Beta"
    maker  "Maker B"
end
receiver 16
    name   "Half a model"
    noise  l1p 1 2 3 4
end
)";

class Receivers : public ::testing::Test {
protected:
    TempDir config;
    void TearDown() override { MirfexUnloadCatalogue(); }
};

TEST_F(Receivers, ListLookUpMapOldCodesAndDescribeNoise)
{
    config.write("receivers.cat", kReceivers);
    ASSERT_EQ(MirfexLoadCatalogue(config.path().c_str()), 0);
    ASSERT_EQ(MirfexLoadProblems().size(), 1u);
    EXPECT_NE(MirfexLoadProblems()[0].Text().find("receivers.cat:18: receiver 16: noise models must be given"),
              std::string::npos) << MirfexLoadProblems()[0].Text();

    std::vector<std::string> listed;
    std::int32_t index = 0;
    tMirfexReceiverRecord r;
    while (MirfexNextReceiver(&index, &r, 1) == 0) listed.push_back(std::to_string(r.typeNumber) + " " + r.name);
    EXPECT_EQ(listed, (std::vector<std::string>{"15 Beta", "20 Alpha"}));
    EXPECT_EQ(MirfexNextReceiver(&index, &r, 0), kMirfexBadArgument);

    ASSERT_EQ(MirfexReceiverOfType(20, &r), 0);
    EXPECT_STREQ(r.maker, "Maker A");
    EXPECT_EQ(MirfexReceiverOfType(21, &r), kMirfexUnknownReceiver);
    ASSERT_EQ(MirfexReceiverOfName("Beta", &r), 0);
    EXPECT_EQ(r.typeNumber, 15);
    EXPECT_EQ(MirfexReceiverOfName("beta", &r), kMirfexUnknownReceiver);
    EXPECT_EQ(MirfexClassOfName("Alpha"), 97);
    EXPECT_EQ(MirfexClassOfName("Beta"), 15);      // no class given: the type number
    EXPECT_EQ(MirfexClassOfName("Gamma"), -1);

    struct { int old; int flag; int result; int current; } olds[] = {
        {2, 1, 0, 20}, {3, 0, 0, 20}, {4, 1, kMirfexUnknownReceiver, 0},
        {2, 0, kMirfexBadArgument, 0},      // the flag must agree with the old numbering
        {10, 0, kMirfexBadArgument, 0},
    };
    for (const auto& c : olds) {
        tMirfexReceiverRecord current;
        EXPECT_EQ(MirfexCurrentOfOld(static_cast<std::int16_t>(c.old), c.flag, &current), c.result) << c.old;
        if (c.result == 0) {
            EXPECT_EQ(current.typeNumber, c.current);
        }
    }

    tMirfexReceiverDescription d;
    ASSERT_EQ(MirfexReceiverDescription(20, &d), 0);
    EXPECT_EQ(d.receiverCode, 20);
    EXPECT_EQ(d.noise[mnL2HalfPhase].d, 0.125);
    EXPECT_EQ(d.noise[mnL1P].c, 3.0);
    // The codes' sigmas stay in metres; the phases' (metres in the catalogue) come in cycles of
    // their carrier, the half-cycle L2 phase's in half cycles. Only a and b scale.
    const double l1 = 299792458.0 / 1575.42e6, l2 = 299792458.0 / 1227.60e6;
    const struct { tMirfexNoiseKind kind; double a, b, c, d; } models[] = {
        {mnL1P, 1, 2, 3, 4},           {mnL1CA, 1, 2, 3, 4}, {mnL2P, 1, 2, 3, 4},
        {mnL2C, 1, 2, 3, 4},           {mnL1Phase, 1 / l1, 2 / l1, 3, 4},
        {mnL2Phase, 1 / l2, 2 / l2, 3, 4}, {mnL2HalfPhase, 0.5 / (l2 / 2), 0.25 / (l2 / 2), 0, 0.125},
    };
    for (const auto& m : models) {
        EXPECT_DOUBLE_EQ(d.noise[m.kind].a, m.a) << m.kind;
        EXPECT_DOUBLE_EQ(d.noise[m.kind].b, m.b) << m.kind;
        EXPECT_EQ(d.noise[m.kind].c, m.c) << m.kind;
        EXPECT_EQ(d.noise[m.kind].d, m.d) << m.kind;
    }
    EXPECT_NEAR(d.noise[mnL1Phase].a, 5.255, 0.001);  // a metre is 5.255 L1 cycles
    EXPECT_EQ(MirfexReceiverDescription(15, &d), kMirfexNoNoiseModel);
    EXPECT_EQ(d.noise[mnL1P].a, 0.0);
}

// The data engine loads both catalogues when a project opens (the libraries installed their calls
// when they were loaded), the recompute reduces an occupation's antenna height with the shipped
// catalogue, and exit unloads both.
TEST(CatalogueLibraries, AProjectOpensWithTheCataloguesAndTheRecomputeReducesAntennaHeights)
{
    double height = 0.0;
    {
        RecomputeTestProject project;
        EXPECT_EQ(TaldrunCatalogueLoaded(), 1);
        EXPECT_EQ(MirfexCatalogueLoaded(), 1);
        tMirfexReceiverRecord r;
        EXPECT_EQ(MirfexReceiverOfType(11, &r), 0);

        // Antenna 3 of the shipped catalogue: method 0 measures to a point 0.025 m below the
        // reference point.
        const long point = project.AddPoint("P");
        const long solution = project.AddSolution(point, 0.84, 0.16, 300.0, 2, 3, 1.5);
        tPositionSolutionTbl row{};
        ASSERT_EQ(tAccessTable(ttPositionSolution).Read(solution, &row), 1);
        Recompute::tRecomputePoint rp;
        Recompute::tRecomputeCoordinate candidate;
        Recompute::tRecomputeError error = Recompute::reNone;
        long pointID = 0;
        ASSERT_EQ(rp.Process(row, candidate, error, pointID), 1);
        EXPECT_EQ(error, Recompute::reNone);
        height = candidate.Height;

        // Application exit.
        KodrinServer::Server()->Shutdown();
        EXPECT_EQ(TaldrunCatalogueLoaded(), 0);
        EXPECT_EQ(MirfexCatalogueLoaded(), 0);
    }
    EXPECT_NEAR(height, 300.0 - 1.525, 1e-9);
}

}  // namespace mirfex_test
