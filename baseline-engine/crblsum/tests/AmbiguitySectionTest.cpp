// The ambiguity section of the detail report against golden markup, and its bounded output.
#include "baseline-engine/crblsum/bldtl.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/util/vsstring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace ambiguitysection_test {

class AmbiguitySectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        res_string_reset_state();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    }
    void TearDown() override { res_string_reset_state(); }
    std::string text(int code) { return res_string(static_cast<std::uint16_t>(code)); }
};

// The last number of a row is a variance, which the float section prints as its square root:
// 0.0004 gives 0.020 and 0.0016 gives 0.040. The first number changes from 0 to 1 in the third
// row, and there the expected text starts a new block under text 23029.
const DetailAmbiguity TABLE[] = {
    {0, 1, 2, 5, 9, 12.0, 0.0004},
    {0, 1, 2, 5, 12, -3.0, 0.0009},
    {1, 1, 2, 5, 14, 7.0, 0.0016},
};

TEST_F(AmbiguitySectionTest, FixedAndFloatSections)
{
    // The four stops are the ones the "AmbiguityTabs" entry yields in the next test.
    const std::string tabs = "\033/4;0.500,1.000,2.500,3.200\033/";
    char out[1024];
    ASSERT_GT(bldtl_write_ambiguities(out, sizeof out, 1, 3, TABLE), 0);
    // Fixed values are whole numbers right-aligned in 12 columns, with no error column.
    EXPECT_EQ(std::string(out), tabs + text(410) + "\t\tValue\t\n" + "\t09\t\033^          12\n" +
                                    "\t12\t\033^          -3\n" + "\n" + text(23029) + "\t14\t\033^           7\n");
    const int n = bldtl_write_ambiguities(out, sizeof out, 0, 3, TABLE);
    EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
    const std::string floatText = out;
    // With 0 as the fourth argument the heading gains text 23110, and values get three decimals in
    // the same 12 columns.
    EXPECT_NE(floatText.find(text(410) + "\t\tValue\t" + text(23110) + "\n"), std::string::npos);
    EXPECT_NE(floatText.find("\t09\t\033^      12.000\t\033^\xC2\xB1 0.020\n"), std::string::npos) << floatText;
    EXPECT_NE(floatText.find("\n" + text(23029) + "\t14\t\033^       7.000\t\033^\xC2\xB1 0.040\n"), std::string::npos);
}

TEST_F(AmbiguitySectionTest, TabsAndTooSmallBuffers)
{
    float stops[20];
    EXPECT_EQ(bldtl_read_tabs("AmbiguityTabs", stops, 20), 4);
    EXPECT_FLOAT_EQ(stops[3], 3.2f);
    // Room for two of the four stops is an error, not a shortened answer.
    EXPECT_EQ(bldtl_read_tabs("AmbiguityTabs", stops, 2), -1);
    EXPECT_FLOAT_EQ(stops[1], 1.0f);
    EXPECT_EQ(bldtl_read_tabs("NoSuchTabs", stops, 20), -1);
    // A capacity of 20 is accepted above and 21 is refused, even though the entry has only four
    // stops.
    EXPECT_EQ(bldtl_read_tabs("AmbiguityTabs", stops, 21), -1);

    char whole[1024];
    const int n = bldtl_write_ambiguities(whole, sizeof whole, 0, 3, TABLE);
    ASSERT_GT(n, 0);
    // A capacity of n is still too small, because the terminating null needs one byte more; n + 1
    // is the smallest that succeeds.
    for (std::size_t capacity : {std::size_t{1}, std::size_t{40}, static_cast<std::size_t>(n)}) {
        char out[1100];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(bldtl_write_ambiguities(out, capacity, 0, 3, TABLE), -1) << capacity;
        EXPECT_EQ(out[capacity], '#');
        // Whatever was written before the failure must be terminated and be a prefix of the full
        // text.
        EXPECT_EQ(std::string(whole).compare(0, std::strlen(out), out), 0);
    }
    char out[1024];
    EXPECT_EQ(bldtl_write_ambiguities(out, static_cast<std::size_t>(n) + 1, 0, 3, TABLE), n);
}

TEST_F(AmbiguitySectionTest, LengthSigmaAgainstNumpy)
{
    const double v[3] = {612.3, -804.1, 211.7};
    const double c[9] = {4.0e-6, 1.1e-6, -0.7e-6, 1.1e-6, 2.5e-6, 0.4e-6, -0.7e-6, 0.4e-6, 6.0e-6};
    // The oracle computes sqrt(u'Cu) with u the unit vector along v, the error of the length
    // propagated from the covariance. The numbers repeat v and c and must be changed together with
    // them.
    FILE* p = popen("/usr/bin/python3 -c \"import numpy as n; v=n.array([612.3,-804.1,211.7]); "
                    "C=n.array([4.0e-6,1.1e-6,-0.7e-6,1.1e-6,2.5e-6,0.4e-6,-0.7e-6,0.4e-6,6.0e-6]).reshape(3,3); "
                    "u=v/n.linalg.norm(v); print('%.17g' % n.sqrt(u@C@u))\"",
                    "r");
    ASSERT_NE(p, nullptr);
    double expected = 0;
    ASSERT_EQ(std::fscanf(p, "%lf", &expected), 1);
    pclose(p);
    EXPECT_NEAR(bldtl_length_sigma(v, c), expected, 1e-15);
    // A zero vector has no direction to normalise, so the answer is 0, while a null argument gives
    // -1.
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(bldtl_length_sigma(zero, c), 0.0);
    EXPECT_EQ(bldtl_length_sigma(nullptr, c), -1.0);
}

}  // namespace ambiguitysection_test
