// The parameter grid of the parameter group member dialog: its layout, and reading the user's
// controls and values back with their validation.
#include "adjust/network/tParameterGrid.h"
#include "adjust/network/tParameterGroupList.h"
#include "engine/base/TempHeap.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <string>

namespace parameter_grid_test {

// Radians in one degree. The tables below state angles in degrees while the row is expected to
// hold radians, so 100 degrees is compared as 100 * kDeg, about 1.7453.
constexpr double kDeg = std::numbers::pi / 180;

// Both tests start from the same freshly made row. The first fills a grid from it directly, the
// second edits a copy for each case.
class ParameterGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Erased before tAppConfig starts, so that no value stored by an earlier test is there
        // when it does.
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        // The expected texts are looked up with LoadStr, so the resource modules are registered
        // before a test body runs.
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
        row = tParameterGroupList().MakeRow(tString("Day 1"), 0);
    }
    void TearDown() override
    {
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }
    // Takes degrees and gives the text a user would type, in the format PreciseAngle writes.
    static std::string Angle(double degrees) { return tConvert::PreciseAngle(degrees * kDeg).GetString(); }
    // Builds the expected message from already formatted limits, so it follows the same number
    // format as the grid's texts.
    static std::string Range(const tString& lower, const tString& upper)
    {
        return Format(LoadStr(2112), lower.GetString(), upper.GetString());
    }

    tTransformationParameterGroupTbl row{};
};

TEST_F(ParameterGrid, ShowsTheSevenParametersWithTheirControls)
{
    tParameterGrid grid;
    grid.SetUp(row);
    grid.Fill(row);
    EXPECT_EQ(grid.GetRowCount(), 7u);
    // Row 0 and column 0 hold the headers, so parameter n sits in grid row n, with its control in
    // column 1.
    EXPECT_STREQ(grid.GetValueRowCol(0, 2).GetString(), LoadStr(40111));
    EXPECT_STREQ(grid.GetValueRowCol(3, 0).GetString(), LoadStr(40115));
    EXPECT_STREQ(grid.ValueText(4).GetString(), tConvert::PreciseReal(1.0).GetString());
    // GPS defaults: the deflections, the rotation and the network scale are estimated.
    for (int r = 1; r <= 7; ++r) EXPECT_STREQ(grid.ControlText(r).GetString(), r <= 4 ? "2" : "0") << r;
    EXPECT_TRUE(grid.GetStylesMap().GetBaseStyleId(tParameterGrid::kStatusListStyle) != 0);
    EXPECT_FALSE(grid.IsReadOnlyRowCol(4, 1));

    // A geoid group keeps only the deflections and the height constant.
    tTransformationParameterGroupTbl geoid = tParameterGroupList().MakeRow(tString("Geoid"), 2);
    // Set to estimated on purpose: the zeros expected below show that preparing the grid changes
    // the caller's row too, not only what is displayed.
    geoid.Parameter3State = geoid.Parameter4State = 2;
    tParameterGrid geoidGrid;
    geoidGrid.SetUp(geoid);
    geoidGrid.Fill(geoid);
    EXPECT_EQ(geoid.Parameter3State, 0);
    EXPECT_EQ(geoid.Parameter4State, 0);
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(geoidGrid.IsReadOnlyRowCol(static_cast<ROWCOL>(r), 1), r >= 3 && r <= 6) << r;
}

TEST_F(ParameterGrid, ReadingBackValidatesEachValueByItsControl)
{
    struct Case {
        const char* what;
        // Counted from 1, like the grid's rows.
        int gridRow;
        std::string value;
        // Text put in the control column: 0 is unused, 1 held and 2 estimated.
        const char* control;
        bool accepted;
        std::string error;
        double stored;           // the value in the row when accepted
        std::int32_t storedControl;
    };
    const double pi = std::numbers::pi;
    const std::string deflectionRange = Range(tConvert::PreciseAngle(-pi / 2), tConvert::PreciseAngle(pi / 2));
    const std::string scaleRange = Range(tConvert::PreciseReal(0.1), tConvert::PreciseReal(10.0));
    // Guards the expectation itself: if the message were missing its limits, the error comparisons
    // below would prove little.
    ASSERT_NE(deflectionRange.find(tConvert::PreciseAngle(pi / 2).GetString()), std::string::npos) << deflectionRange;
    // Limits bind held values only: 100 degrees passes when estimated but fails against 90 when
    // held. Angles are wrapped by full turns before that check, so -400 becomes -40 and is
    // accepted, and 180 is stored as -180. The scale's upper limit of 10 is itself allowed. Text
    // that does not parse is refused even for an unused parameter.
    const Case cases[] = {
        {"held deflection of 100 degrees", 1, Angle(100), "1", false, deflectionRange, 0, 0},
        {"estimated deflection of 100 degrees", 1, Angle(100), "2", true, "", 100 * kDeg, 2},
        {"deflection of 370 degrees", 2, Angle(370), "2", true, "", 10 * kDeg, 2},
        {"held deflection of -400 degrees", 2, Angle(-400), "1", true, "", -40 * kDeg, 1},
        {"held rotation of -180 degrees", 3, Angle(-180), "1", true, "", -pi, 1},
        {"held rotation of 180 degrees", 3, Angle(180), "1", true, "", -pi, 1},
        {"unused scale of 0.05", 4, tConvert::PreciseReal(0.05).GetString(), "0", true, "", 0.05, 0},
        {"held scale of 0.05", 4, tConvert::PreciseReal(0.05).GetString(), "1", false, scaleRange, 0, 0},
        {"held distance scale of 10", 5, tConvert::PreciseReal(10.0).GetString(), "1", true, "", 10.0, 1},
        {"a control of 5 keeps the previous", 4, tConvert::PreciseReal(1.5).GetString(), "5", true, "", 1.5, 2},
        {"the drop-down's item text", 4, tConvert::PreciseReal(1.5).GetString(), "Held", true, "", 1.5, 1},
        {"an angle that does not parse", 1, "north", "2", false, LoadStr(1221), 0, 0},
        {"a scale that does not parse", 5, "big", "0", false, LoadStr(40073), 0, 0},
        {"a constant that does not parse", 7, "x", "0", false, LoadStr(40073), 0, 0},
        {"a distance constant of -0.25", 6, tConvert::PreciseLength(-0.25).GetString(), "1", true, "", -0.25, 1},
    };
    for (const Case& c : cases) {
        tParameterGrid grid;
        // A fresh copy for each case, so an accepted value cannot carry over into the next one.
        tTransformationParameterGroupTbl edited = row;
        grid.SetUp(edited);
        grid.Fill(edited);
        // Typed after Fill, which writes the row's own values into the grid.
        grid.SetValueText(c.gridRow, c.value.c_str());
        grid.SetControlText(c.gridRow, c.control);
        // Zero is no parameter's row, so a refusal that left it unset would show.
        int failed = 0;
        tString error;
        const tTransformationParameterGroupTbl before = edited;
        EXPECT_EQ(grid.ReadAndValidate(edited, failed, error), c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(failed, c.gridRow) << c.what;
            EXPECT_STREQ(error.GetString(), c.error.c_str()) << c.what;
            // Compares the whole row, since a refusal must leave the other parameters and controls
            // unchanged too.
            EXPECT_EQ(std::memcmp(&edited, &before, sizeof edited), 0) << c.what;
            continue;
        }
        const double values[7] = {edited.Parameter1, edited.Parameter2, edited.Parameter3, edited.Parameter4,
                                  edited.Parameter5, edited.Parameter6, edited.Parameter7};
        const std::int32_t controls[7] = {edited.Parameter1State, edited.Parameter2State, edited.Parameter3State,
                                          edited.Parameter4State, edited.Parameter5State, edited.Parameter6State,
                                          edited.Parameter7State};
        // The tolerance absorbs the trip through text and the wrapping, as when 370 degrees comes
        // back as 10, about 0.17453 radians.
        EXPECT_NEAR(values[c.gridRow - 1], c.stored, 1e-9) << c.what;
        EXPECT_EQ(controls[c.gridRow - 1], c.storedControl) << c.what;
    }
}

}  // namespace parameter_grid_test
