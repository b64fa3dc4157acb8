// The converters the CAD library registers at every open: the dimension space choice (field type
// 43) and the curve billow ratio (field type 96) with its range check in dialogs.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/dwg/tCADConverters.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace cad_converters_test {

using cad_test::CADShell;

// Fetches converters from the process-wide library by field type number and checks how they turn
// values into text and back. SetUp has to open a plan first, since opening is what registers the
// converters. The dimension space is converted directly, while the billow ratio goes through DDX
// on a real edit control, the way a dialog would use it. Exchange runs one such transfer and turns
// the exception of a refused value into false, so a test can compare the result with what it
// expects.
class CADConverters : public ::testing::Test {
protected:
    enum : UINT { IDC_VALUE = 1001 };
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an
        // open plan and both windows.
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("Plan"));
        ASSERT_TRUE(parent_.Create(nullptr, "", WS_POPUP, CRect(), nullptr, 0));
        // The control id is how DDX finds this edit through the parent, so it must match the id
        // the tests pass.
        ASSERT_TRUE(edit_.Create(nullptr, "", WS_CHILD, CRect(), &parent_, IDC_VALUE));
    }
    void TearDown() override
    {
        edit_.DestroyWindow();
        parent_.DestroyWindow();
    }
    template <class F>
    bool Exchange(BOOL save, F&& f)
    {
        // With save TRUE the control's text goes into the variable; with FALSE the variable is
        // shown in the control.
        CDataExchange dx(&parent_, save);
        try {
            f(&dx);
            return true;
        } catch (CUserException&) {
            return false;
        }
    }
    tTypeConverterBase* Registered(int type)
    {
        return tTypeConversionLibrary::GetLibrary()->Registered(static_cast<tSurveyFieldTypes>(type));
    }

    CADShell s;
    CWnd parent_;
    CEdit edit_;
};

TEST_F(CADConverters, TheDimensionSpaceShowsNullPlotAndGround)
{
    // The cast gives null if another kind of converter is registered under the number, and the
    // assertion then stops the test before it is used.
    auto* space = dynamic_cast<tEnumTypeConverter<tCADTwoState, tCADTwoStateConverter>*>(Registered(43));
    ASSERT_NE(space, nullptr);
    std::vector<std::string> shown;
    for (tCADTwoState v : {cadTwoStateNull, cadTwoStatePaper, cadTwoStateGround}) {
        tString text;
        EXPECT_TRUE(space->ToString(v, text));
        shown.emplace_back(text.GetString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"NULL", "Plot", "Ground"}));
    tCADTwoState v = cadTwoStateNull;
    EXPECT_TRUE(space->FromString(tString("Ground"), v));
    EXPECT_EQ(v, cadTwoStateGround);
}

TEST_F(CADConverters, TheBillowMustLieStrictlyBetweenZeroAndOne)
{
    auto* billow = dynamic_cast<tCADRatioTypeConverter*>(Registered(96));
    ASSERT_NE(billow, nullptr);
    // Both ends are excluded: 0.999 passes, 0 and 1 do not. Empty text is accepted with flags 0
    // and refused with 0x01.
    const struct {
        const char* text;
        int flags;
        bool accepted;
    } cases[] = {
        {"0.5", 0, true}, {"0.999", 0, true}, {"0", 0, false}, {"1", 0, false}, {"", 0, true},
        {"-0.2", 0, false}, {"abc", 0, false}, {"", 0x01, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A valid ratio that no case types, so finding it unchanged shows that a refused entry did
        // not touch the variable.
        double value = 0.25;
        const std::size_t before = s.shell.prompter.Prompts().size();
        edit_.UserType(c.text);
        EXPECT_EQ(Exchange(TRUE, [&](CDataExchange* dx) { billow->DDX(dx, IDC_VALUE, value, c.flags); }), c.accepted);
        if (c.accepted) {
            // An empty field is a curve without a billow of its own: the null value, as shown.
            EXPECT_DOUBLE_EQ(value, *c.text ? std::atof(c.text) : 1e308);
            EXPECT_EQ(s.shell.prompter.Prompts().size(), before);
        } else {
            EXPECT_EQ(value, 0.25);
            // Exactly one prompt for each refusal, with the same text whether the entry is out of
            // range, not a number or missing.
            EXPECT_EQ(s.shell.prompter.Prompts().size(), before + 1);
            EXPECT_EQ(s.shell.prompter.LastText(), "Enter a value greater than 0 and less than 1.");
        }
    }
    // Shown: the value as the real converter writes it, the null value empty.
    double value = 0.4;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* dx) { billow->DDX(dx, IDC_VALUE, value, 0); }));
    EXPECT_FALSE(tString(edit_.GetWindowTextString()).IsEmpty());
    // The way back of the empty case above: the null value 1e308 has to appear as an empty field,
    // not as a number.
    value = 1e308;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* dx) { billow->DDX(dx, IDC_VALUE, value, 0); }));
    EXPECT_TRUE(tString(edit_.GetWindowTextString()).IsEmpty());
}

}  // namespace cad_converters_test
