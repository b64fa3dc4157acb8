#include "baseline-engine/interface/catalog.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace catalog_test {

const char* const kAntennas = R"(antenna 7
    name    "Survey pole"
    groups  Field
    method  0 "Mount" vertical 0.0250
    method  5 "Notch" slant 0.1000 -0.0300
    default 0
    l1      0.001 -0.002 0.0650
    l2      0.000 0.001 0.0580
end
)";

const char* const kReceivers = R"(receiver 20
    name   "Dual frequency"
    maker  "LEICA"
    old    5
    noise  l1p 0.3 0.9 2 0.1
    noise  l1ca 0.5 1.2 0 0.05
    noise  l1phase 0.002 0.004 1 0.08
    noise  l2p 0.4 1.0 2 0.1
    noise  l2c 0.6 1.3 0 0.05
    noise  l2phase 0.003 0.005 1 0.08
    noise  l2halfphase 0.005 0.008 1 0.08
end
receiver 15
    name   "Single frequency"
    maker  "Maker B"
end
)";

class Catalogues : public ::testing::Test {
protected:
    void SetUp() override
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        config.write("antennas.cat", kAntennas);
        config.write("receivers.cat", kReceivers);
        ASSERT_EQ(TaldrunLoadCatalogue(config.path().c_str()), 0);
        ASSERT_EQ(MirfexLoadCatalogue(config.path().c_str()), 0);
        log_set_file_name(config.file("ferrix.log").c_str());
        ASSERT_EQ(log_open(LOG_REPLACE), 0);
    }
    void TearDown() override
    {
        log_reset_state();
        TaldrunUnloadCatalogue();
        MirfexUnloadCatalogue();
    }
    std::string Log()
    {
        log_close();
        return suite_testing::readFile(config.file("ferrix.log"));
    }
    suite_testing::TempDir config;
};

TEST_F(Catalogues, TheCallersRules)
{
    EXPECT_EQ(antcat_type_of_name("Survey pole"), 7);
    EXPECT_LT(antcat_type_of_name("No such antenna"), 0);
    EXPECT_LT(antcat_type_of_name(nullptr), 0);

    char name[44];
    EXPECT_EQ(antcat_name_of_type(7, name), 0);
    EXPECT_STREQ(name, "Survey pole");

    // A method that does not apply becomes method 0.
    std::int16_t method = 3;
    double offsets[3] = {9, 9, 9};
    EXPECT_EQ(antcat_method_offsets("Survey pole", &method, offsets), 0);
    EXPECT_EQ(method, 0);
    EXPECT_DOUBLE_EQ(offsets[1], 0.025);
    method = 5;
    EXPECT_EQ(antcat_method_offsets("Survey pole", &method, offsets), 0);
    EXPECT_EQ(method, 5);
    EXPECT_DOUBLE_EQ(offsets[0], 0.1);
    EXPECT_NE(antcat_method_offsets("No such antenna", &method, offsets), 0);

    double vertical = 0;
    EXPECT_EQ(antcat_vertical_height(1.5, &vertical, 7, 0), 0);
    EXPECT_DOUBLE_EQ(vertical, 1.525);
    double neu[3];
    EXPECT_EQ(antcat_phase_offset(neu, 7, 2), 0);
    EXPECT_DOUBLE_EQ(neu[2], 0.058);
    double pcv = 1;
    EXPECT_EQ(antcat_phase_variation(&pcv, 30.0, 10.0, 7, 1), 0);
    EXPECT_EQ(pcv, 0.0);

    FerrixReceiverRecord r;
    EXPECT_EQ(rcvcat_receiver_of_type(20, &r), 0);
    EXPECT_EQ(r.typeCode, 20);
    EXPECT_STREQ(r.model, "Dual frequency");
    EXPECT_EQ(rcvcat_is_leica(&r), 1);  // "LEICA"
    EXPECT_EQ(rcvcat_receiver_of_type(15, &r), 0);
    EXPECT_EQ(rcvcat_is_leica(&r), 0);
    // Old code 5 is one of the old numbering.
    EXPECT_EQ(rcvcat_current_of_old(5, &r), 0);
    EXPECT_EQ(r.typeCode, 20);

    FerrixReceiverDescription d;
    EXPECT_EQ(rcvcat_description(20, &d), 0);
    EXPECT_EQ(rcvcat_description(15, &d), kMirfexNoNoiseModel);
    const std::string log = Log();
    EXPECT_NE(log.find("Antenna not in the antenna catalogue: No such antenna"), std::string::npos) << log;
    EXPECT_NE(log.find("The receiver has no noise models"), std::string::npos) << log;
}

TEST_F(Catalogues, NoiseModelsAtTheirOffsetsAndElevations)
{
    FerrixReceiverDescription d;
    ASSERT_EQ(rcvcat_description(20, &d), 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&d);
    // Codes in metres, phases in cycles of their carrier (half cycles for the half-cycle L2 phase):
    // the catalogue's metres over the wavelength.
    const double l1 = 299792458.0 / 1575.42e6, l2 = 299792458.0 / 1227.60e6;
    const struct {
        size_t offset;
        double a, b, c, dd;
    } models[] = {
        {8, 0.3, 0.9, 2, 0.1},   {40, 0.5, 1.2, 0, 0.05}, {72, 0.002 / l1, 0.004 / l1, 1, 0.08},
        {136, 0.4, 1.0, 2, 0.1}, {200, 0.6, 1.3, 0, 0.05}, {232, 0.003 / l2, 0.005 / l2, 1, 0.08},
        {264, 0.005 / (l2 / 2), 0.008 / (l2 / 2), 1, 0.08},
    };
    for (const auto& m : models) {
        FerrixNoiseModel got;
        std::memcpy(&got, bytes + m.offset, sizeof got);
        EXPECT_DOUBLE_EQ(got.a, m.a) << m.offset;
        EXPECT_DOUBLE_EQ(got.d, m.dd) << m.offset;
        for (double e : {5.0, 30.0, 90.0}) {
            const double sigma = m.a + m.b * std::exp(-(e + m.c) * m.dd);
            EXPECT_NEAR(rcvcat_noise_sigma(got, e), sigma, 1e-15) << m.offset << " at " << e;
        }
    }
}

} // namespace catalog_test
