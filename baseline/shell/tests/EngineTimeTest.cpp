// The baseline engine's time conversions follow the data engine's leap second table once the
// baseline processing library is loaded, rows of the computer's settings included.
#include "baseline-engine/observations/eop.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/leapseconds.h"
#include "engine/base/LeapSeconds.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

namespace engine_time_test {

class EngineTime : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        win::RegKey share;
        if (share.open(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", KEY_ALL_ACCESS) == ERROR_SUCCESS)
            share.deleteSubKey("UTC Leap Seconds", true);
        ResetLeapSecondTable();
    }
};

TEST_F(EngineTime, TheSettingsRowsReachTheEngineAndTheBuiltInListStandsWithoutThem)
{
    ASSERT_TRUE(ferrix_seams().gps_minus_utc) << "the library did not hand the engine its table";
    // Without settings rows: the built-in list, on either side of a leap second.
    EXPECT_DOUBLE_EQ(gps_minus_utc_on(2016, 12, 31), 17.0);
    EXPECT_DOUBLE_EQ(gps_minus_utc_on(2017, 1, 1), 18.0);
    EXPECT_DOUBLE_EQ(eop_tt_minus_utc(2017, 1, 1), 18.0 + 51.184);

    // A computer that carries a leap second after this build's list.
    {
        win::RegKey key;
        ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share\\UTC Leap Seconds"), ERROR_SUCCESS);
        ASSERT_EQ(key.writeDword("1 1 2017", 18), ERROR_SUCCESS);
        ASSERT_EQ(key.writeDword("1 7 2030", 19), ERROR_SUCCESS);
    }
    ResetLeapSecondTable();
    EXPECT_DOUBLE_EQ(gps_minus_utc_on(2030, 6, 30), 18.0);
    EXPECT_DOUBLE_EQ(gps_minus_utc_on(2030, 7, 1), 19.0);
    EXPECT_DOUBLE_EQ(eop_tt_minus_utc(2031, 1, 1), 19.0 + 51.184);

    // An engine nobody handed the table keeps its own list.
    const FerrixSeams saved = ferrix_seams();
    ferrix_seams().gps_minus_utc = nullptr;
    EXPECT_DOUBLE_EQ(gps_minus_utc_on(2031, 1, 1), 18.0);
    EXPECT_DOUBLE_EQ(gps_minus_utc_on(1980, 1, 5), 0.0);
    EXPECT_DOUBLE_EQ(gps_minus_utc_on(1997, 7, 1), 12.0);
    ferrix_seams() = saved;
}

}  // namespace engine_time_test
