// The adjustment style sheet driven as a surveyor does: values typed into its pages, OK and
// Cancel pressed, the messages of refused values read from the scripted prompter, and what the
// style, the network and the registry hold afterwards.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tAdjustStyleSheet.h"
#include "adjust/shell/tConfidenceScalars.h"
#include "adjust/shell/tTarkelSeams.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>

namespace adjust_style_sheet_test {

// One second of arc in radians, about 4.848e-6. The style holds angles in radians while the limits
// and the typed texts are in seconds, so expected angles are written as a count times this value.
const double kSecond = std::numbers::pi / (180.0 * 3600.0);

// Gives each test an erased registry, freshly initialised configuration, the two resource modules
// that texts come from and the sheet's dialog resources. The tests drive the sheet through Show,
// which queues a script on frontEnd, while prompter collects the messages the sheet raises.
class StyleSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The erase must come before Initialise, so that values stored by an earlier test cannot
        // act as defaults here. The 5000 second maximum put by the limits test, for instance,
        // would let 4000 seconds pass in the grid test.
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
        ASSERT_TRUE(CUiResources::LoadLibrary("tarkel/Tarkel"));
    }
    void TearDown() override
    {
        // A test registers a network that lives in its own body and is gone by now. Clearing the
        // pointer keeps the next test from finding it.
        tAdjustNetwork::SetTheNetwork(nullptr);
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }

    // Shows the sheet on the style (null: the network's) and runs the script on it.
    int Show(tAdjustStyle* style, std::function<void(tAdjustStyleSheet&)> script, const tString* caption = nullptr)
    {
        // The script is queued before DoModal because DoModal is what runs it. The lambda holds
        // script by reference, which works since both live until this call returns. The cast to a
        // reference throws std::bad_cast if some other window turns up first. The result is the
        // button id the sheet ended with, IDOK or IDCANCEL.
        tAdjustStyleSheet sheet(style, caption, -1);
        frontEnd.Add([&](CWnd& w) { script(dynamic_cast<tAdjustStyleSheet&>(w)); });
        return static_cast<int>(sheet.DoModal());
    }
    // Presses OK; true when the sheet closed, else the sheet is cancelled.
    bool Ok(tAdjustStyleSheet& sheet)
    {
        // A refused value leaves the sheet open after OK, and Show can return only once the sheet
        // has ended, hence the Cancel. That Cancel comes after the refusal, so a test reading
        // LastText afterwards relies on Cancel raising no message of its own.
        sheet.PressButton(PSBTN_OK);
        if (sheet.IsEnded()) return true;
        sheet.PressButton(PSBTN_CANCEL);
        return false;
    }
    // The control is used without a test for null, so the id must belong to the page passed in.
    static void Type(CWnd& page, int id, const char* text) { page.GetDlgItem(id)->SetWindowText(text); }
    static std::string Shown(CWnd& page, int id)
    {
        CString text;
        page.GetDlgItem(id)->GetWindowText(text);
        return text.GetString();
    }
    // Builds the expected out-of-range message from string 2112, low bound first. The bounds come
    // in as finished text because angles, lengths and plain numbers are each shown with their own
    // decimals.
    std::string Range(const tString& low, const tString& high)
    {
        return ::Format(LoadStr(2112), low.GetString(), high.GetString());
    }

    // Declaration order matters here: each scope object refers to the member declared just before
    // it, and members are destroyed in reverse, so both scopes end before the prompter and front
    // end they point to.
    PointsTestProject project;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
};

// Passing a null style makes the sheet edit the style of the registered network. The same value,
// 42, is typed twice: Cancel must leave the default of 10 and a network that is not stale, and OK
// must store 42 and mark the network stale.
TEST_F(StyleSheet, OnTheNetworksStyleOkMakesTheNetworkStaleAndCancelChangesNothing)
{
    tAdjustNetwork network;
    tAdjustNetwork::SetTheNetwork(&network);
    ASSERT_FALSE(network.Stale());
    EXPECT_EQ(Show(nullptr, [&](tAdjustStyleSheet& s) {
                  EXPECT_TRUE(s.EditsNetworkStyle());
                  CString title;
                  s.GetWindowText(title);
                  EXPECT_EQ(std::string(title.GetString()), LoadStr(tAdjustStyleSheet::kCaption));
                  Type(*s.ControlsPage(), tAdjustControlsPage::kIterations, "42");
                  // Marking a page modified is what normally enables Apply in an MFC property
                  // sheet, so the checks that follow would prove little without this call.
                  s.ControlsPage()->SetModified(TRUE);
                  EXPECT_FALSE(s.IsApplyEnabled()) << "the sheet has no Apply";
                  EXPECT_FALSE(s.PressButton(PSBTN_APPLYNOW));
                  s.PressButton(PSBTN_CANCEL);
              }),
              IDCANCEL);
    EXPECT_FALSE(network.Stale());
    EXPECT_EQ(network.Style().controls.maximumIterations, 10);

    // The second run passes a caption, which replaces the default title of the first run. The
    // network is the same one and still holds 10 iterations, so the 42 found afterwards can only
    // come from this OK.
    const tString caption("Network style");
    EXPECT_EQ(Show(
                  nullptr,
                  [&](tAdjustStyleSheet& s) {
                      CString title;
                      s.GetWindowText(title);
                      EXPECT_EQ(std::string(title.GetString()), "Network style");
                      Type(*s.ControlsPage(), tAdjustControlsPage::kIterations, "42");
                      EXPECT_TRUE(Ok(s));
                  },
                  &caption),
              IDOK);
    EXPECT_TRUE(network.Stale());
    EXPECT_EQ(network.Style().controls.maximumIterations, 42);
}

TEST_F(StyleSheet, ControlsPageRefusesIterationsAndTolerancesOutsideTheirRanges)
{
    struct Case {
        int id;
        const char* typed;
        bool accepted;
    };
    // The iteration cases stand on both sides of each bound: 0 and 101 are refused, 1 and 100
    // accepted. For the two tolerances 1.0 is the highest value tried that passes, and 1.5 is
    // refused.
    const Case cases[] = {{tAdjustControlsPage::kIterations, "0", false},
                          {tAdjustControlsPage::kIterations, "101", false},
                          {tAdjustControlsPage::kIterations, "1", true},
                          {tAdjustControlsPage::kIterations, "100", true},
                          {tAdjustControlsPage::kLastDitchTolerance, "1.5", false},
                          {tAdjustControlsPage::kLastDitchTolerance, "1.0", true},
                          {tAdjustControlsPage::kEndTolerance, "1.5", false},
                          {tAdjustControlsPage::kEndTolerance, "1.0", true}};
    for (const Case& c : cases) {
        tAdjustStyle style;
        bool closed = false;
        // The prompter keeps its messages across all cases, so a refusal shows as growth of the
        // list and not as a list that has entries.
        const std::size_t before = prompter.Prompts().size();
        Show(&style, [&](tAdjustStyleSheet& s) {
            Type(*s.ControlsPage(), c.id, c.typed);
            closed = Ok(s);
        });
        EXPECT_EQ(closed, c.accepted) << c.id << " " << c.typed;
        EXPECT_EQ(prompter.Prompts().size() > before, !c.accepted) << c.typed;
        if (!c.accepted) continue;
        // The expected iterations are parsed from the typed text, giving 1 and 100. Both accepted
        // tolerance cases type 1.0, so one constant serves them, and the id picks the field to
        // look in.
        if (c.id == tAdjustControlsPage::kIterations)
            EXPECT_EQ(style.controls.maximumIterations, std::stoi(c.typed));
        else
            EXPECT_DOUBLE_EQ(c.id == tAdjustControlsPage::kEndTolerance ? style.controls.endIterationsResidualTolerance
                                                                         : style.controls.lastDitchResidualTolerance,
                             1.0);
    }
}

TEST_F(StyleSheet, PrecisionConstantsAreRequiredAndBoundedAndThePropagationChoosesTheScalarTable)
{
    struct Case {
        const char* typed;
        const char* message;  // null: accepted
    };
    // The text is kept in a named string because the case table stores only a pointer into it. A
    // temporary would be gone before the loop reads the message.
    const std::string range = Range(tConvert::Length(0.0), tConvert::Length(0.1));
    const Case cases[] = {{"", LoadStr(332)}, {"0.2", range.c_str()}, {"0.1", nullptr}};
    for (const Case& c : cases) {
        tAdjustStyle style;
        bool closed = false;
        Show(&style, [&](tAdjustStyleSheet& s) {
            s.SetActivePage(1);
            Type(*s.PrecisionPage(), tPrecisionPage::kHzConstant, c.typed);
            const std::size_t before = prompter.Prompts().size();
            closed = Ok(s);
            if (c.message) {
                // A fatal assertion inside the lambda leaves only the lambda, which is enough to
                // skip reading LastText when no message was raised.
                ASSERT_GT(prompter.Prompts().size(), before);
                EXPECT_EQ(prompter.LastText(), c.message);
            }
        });
        EXPECT_EQ(closed, c.message == nullptr) << c.typed;
        if (!c.message) EXPECT_DOUBLE_EQ(style.precision.hzConstant, 0.1);
    }

    // Bivariate propagation turns the horizontal list into the bivariate table at the same place.
    tAdjustStyle style;
    // The scalar is picked first and the propagation changed after it, so the test can see that
    // index 2 survives both the switch to the bivariate table and the switch back to the
    // univariate one.
    Show(&style, [&](tAdjustStyleSheet& s) {
        s.SetActivePage(1);
        tPrecisionPage& page = *s.PrecisionPage();
        CComboBox& scalars = page.Scalars(tPrecisionPage::kHzScalar);
        scalars.UserSelect(2);
        auto& propagation = *static_cast<CComboBox*>(page.GetDlgItem(tPrecisionPage::kHzPropagation));
        propagation.UserSelect(1);
        ASSERT_EQ(scalars.GetCount(), 4);
        for (int i = 0; i < 4; ++i) {
            CString text;
            scalars.GetLBText(i, text);
            EXPECT_EQ(std::string(text.GetString()), std::string(BivariateScalarText(i).GetString()));
        }
        EXPECT_EQ(scalars.GetCurSel(), 2);
        propagation.UserSelect(2);
        CString text;
        scalars.GetLBText(0, text);
        EXPECT_EQ(std::string(text.GetString()), std::string(UnivariateScalarText(0).GetString()));
        EXPECT_EQ(scalars.GetCurSel(), 2);
        EXPECT_TRUE(Ok(s));
    });
    EXPECT_EQ(style.precision.hzErrorPropagation, 2);
    // The expected scalar is parsed from the first five characters of the univariate list text at
    // index 2. The stored value is thus checked against the table itself, and a changed table
    // needs no change here.
    double expected = 0;
    ASSERT_TRUE(tConvert::Double(tString(std::string(UnivariateScalarText(2).GetString()).substr(0, 5).c_str()),
                                 static_cast<tSurveyFieldTypes>(68), expected));
    EXPECT_DOUBLE_EQ(style.precision.hzScalar, expected);
}

// Check takes a row, a column and a text, and returns the refusal message or an empty text. Column
// 1 is the default, column 2 the minimum and column 3 the proportion. An accepted value goes into
// the page's working copy, which later cases are judged against, so the order of the cases counts.
TEST_F(StyleSheet, EachDefaultsGridCellIsReadByItsKindAndCheckedAgainstItsRowAndTheLimits)
{
    using Page = tObservationDefaultsPage;
    const std::string missing = LoadStr(332), below = LoadStr(Page::kBelowMinimum);
    const std::string angles = Range(tConvert::PreciseAngle(0.01 * kSecond), tConvert::PreciseAngle(3600 * kSecond));
    const std::string distances = Range(tString("0.00010"), tString("10.00000"));
    // The typed angles carry the degree sign as the UTF-8 bytes C2 B0. Their literals are split
    // right after it because a hex escape takes in every hex digit that follows, and the zeros of
    // the minutes would become part of it.
    struct Case {
        int row, col;
        std::string typed;
        std::string message;  // empty: accepted
    };
    // The default style holds 5" and 1" on row 1, 0.003 m, 0.002 m and 2 ppm on row 2.
    const Case cases[] = {
        {1, 2, "0\xC2\xB0" "00'00.005\"", angles},  // a minimum below 0.01"
        {1, 1, "1\xC2\xB0" "06'40\"", angles},      // 4000"
        {1, 1, "0\xC2\xB0" "00'00.5\"", below},     // a default below the minimum
        {1, 2, "0\xC2\xB0" "00'06\"", below},       // a minimum above the default
        {1, 1, "0\xC2\xB0" "00'01\"", ""},
        {1, 1, "", missing},
        {1, 1, "abc", LoadStr(Page::kBadAngle)},
        {2, 2, "0.004", below},
        {2, 1, "x", LoadStr(Page::kBadLength)},
        {2, 1, "20", distances},
        {4, 2, "0.00005", distances},
        {2, 3, "5", ""},
        {2, 3, "6" + std::string(LoadStr(Page::kSuffix)), ""},
        {2, 3, "20", distances},
        {2, 3, "abc", LoadStr(Page::kBadProportion)},
        {5, 2, "0.5", ""},  // no default to stay below on the geoid row
    };
    tAdjustStyle style;
    Show(&style, [&](tAdjustStyleSheet& s) {
        s.SetActivePage(2);
        Page& page = *s.DefaultsPage();
        for (const Case& c : cases)
            EXPECT_EQ(std::string(page.Check(c.row, c.col, tString(c.typed.c_str())).GetString()), c.message)
                << c.row << "," << c.col << " " << c.typed;
        // The working copy holds the last accepted value of each cell: 1 second from the fifth
        // case, 6 from the text with the suffix, 0.5 on the geoid row. The refused 20 and abc that
        // came after the 6 left it alone.
        EXPECT_NEAR(page.Working().defaults[aokAngles], kSecond, 1e-12);
        EXPECT_EQ(page.Working().thirds[aokEDMDistances], 6.0);
        EXPECT_EQ(page.Working().absolutes[aokObsGeoid], 0.5);
        EXPECT_EQ(page.CellText(5, 1), tDisplaySettings::GlobalNullString());
        // Angles show seconds at two decimals, the level runs one decimal more than distances.
        EXPECT_EQ(std::string(page.Grid().GetValueRowCol(1, 2).GetString()), "0\xC2\xB0" "00'01.00\"");
        EXPECT_EQ(page.Grid().GetValueRowCol(4, 2).GetLength(), page.Grid().GetValueRowCol(2, 2).GetLength() + 1);
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_NEAR(style.observationDefaults.defaults[aokAngles], 5 * kSecond, 1e-12) << "Cancel keeps the style";
}

TEST_F(StyleSheet, TheDefaultsPageRefusesTypedCellsAndClearedSwitchesOnOk)
{
    using Page = tObservationDefaultsPage;
    tAdjustStyle style;
    bool closed = true;
    // Puts text into a cell and leaves the cell in editing, so pressing OK has to take up the
    // unfinished entry itself. The lambda returns nothing, as the fatal assertions require.
    const auto typeCell = [](Page& page, ROWCOL row, ROWCOL col, const char* text) {
        CGXGridWnd& grid = page.Grid();
        ASSERT_TRUE(grid.SetCurrentCell(row, col));
        ASSERT_TRUE(grid.StartEditing());
        grid.GetCurrentCellControl()->SetCurrentText(text, true);
    };
    Show(&style, [&](tAdjustStyleSheet& s) {
        s.SetActivePage(2);
        Page& page = *s.DefaultsPage();
        typeCell(page, 2, 3, "20");
        const std::size_t before = prompter.Prompts().size();
        s.PressButton(PSBTN_OK);
        EXPECT_FALSE(s.IsEnded());
        // Exactly one message is expected: the cell's refusal must not be followed by a second one
        // for the same OK.
        ASSERT_EQ(prompter.Prompts().size(), before + 1);
        EXPECT_EQ(prompter.LastText(), Range(tString("0.00010"), tString("10.00000")));
        typeCell(page, 2, 3, "7");
        // The cell now holds 7, which is in range, so the next refusal can only come from the two
        // cleared switches. Setting one of them again is enough for OK to close the sheet.
        static_cast<CButton*>(page.GetDlgItem(Page::kOneD))->SetCheck(0);
        static_cast<CButton*>(page.GetDlgItem(Page::kTwoD))->SetCheck(0);
        s.PressButton(PSBTN_OK);
        EXPECT_FALSE(s.IsEnded());
        EXPECT_EQ(prompter.LastText(), LoadStr(Page::kNoSwitch));
        static_cast<CButton*>(page.GetDlgItem(Page::kTwoD))->SetCheck(1);
        closed = Ok(s);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(style.observationDefaults.thirds[aokEDMDistances], 7.0);
    EXPECT_EQ(style.observationDefaults.performOneDAdjustment, 0);
    EXPECT_EQ(style.observationDefaults.performTwoDAdjustment, 1);
}

TEST_F(StyleSheet, LimitsComeFromTheRegistryWhenThePageIsMadeAndGoBackEvenOnCancel)
{
    const tString general("General");
    // The limit is stored before the sheet exists, because the page reads its limits when it is
    // made. With a maximum of 5000 seconds, the 4000 seconds refused in the grid test are accepted
    // here.
    ASSERT_TRUE(tAppConfig::Put(general, tString("Adjust Max H Angle"), 5000.0));
    tAdjustStyle style;
    Show(&style, [&](tAdjustStyleSheet& s) {
        s.SetActivePage(2);
        EXPECT_EQ(std::string(s.DefaultsPage()->Check(1, 1, tString("1\xC2\xB0" "06'40\"")).GetString()), "");
        s.PressButton(PSBTN_CANCEL);
    });
    const char* names[] = {"Adjust Min H Angle", "Adjust Min Azimuth", "Adjust Min V Angle", "Adjust Min Distance",
                           "Adjust Max H Angle", "Adjust Max Azimuth", "Adjust Max V Angle", "Adjust Max Distance"};
    // Only the horizontal maximum was put into the registry. The other seven are the built-in
    // limits, and finding them stored after Cancel shows that the whole set is written back. Angle
    // limits are in seconds.
    const double expected[] = {0.01, 0.01, 0.1, 0.0001, 5000, 3600, 3600, 10};
    for (int i = 0; i < 8; ++i) {
        double stored = -1;
        ASSERT_TRUE(tAppConfig::Get(general, tString(names[i]), stored)) << names[i];
        // The tolerance scales with the value, since the limits run from 0.0001 to 5000 and one
        // absolute tolerance could not suit both ends.
        EXPECT_NEAR(stored, expected[i], expected[i] * 1e-12) << names[i];
    }
}

TEST_F(StyleSheet, StationErrorsMustBeGivenAndNotNegative)
{
    using Page = tStationErrorsPage;
    struct Case {
        int id;
        const char* typed;
        unsigned message;
    };
    // Each case starts from a new style and spoils a single field, so the message can be traced to
    // that field.
    for (const Case& c : {Case{Page::kGpsHeight, "-0.001", Page::kNegative}, Case{Page::kTerrCentering, "", Page::kMissing}}) {
        tAdjustStyle style;
        bool closed = true;
        Show(&style, [&](tAdjustStyleSheet& s) {
            s.SetActivePage(3);
            Type(*s.StationErrorsPage(), c.id, c.typed);
            closed = Ok(s);
            EXPECT_EQ(prompter.LastText(), LoadStr(c.message)) << c.typed;
        });
        EXPECT_FALSE(closed) << c.typed;
    }
    tAdjustStyle style;
    Show(&style, [&](tAdjustStyleSheet& s) {
        s.SetActivePage(3);
        Type(*s.StationErrorsPage(), Page::kGpsHeight, "0.004");
        Type(*s.StationErrorsPage(), Page::kTerrCentering, "0.002");
        EXPECT_TRUE(Ok(s));
    });
    // The GPS fields end up in entry 0 and the terrestrial ones in entry 1, whose category of 1
    // must survive the edit.
    EXPECT_DOUBLE_EQ(style.stationErrors[0].heightError, 0.004);
    EXPECT_DOUBLE_EQ(style.stationErrors[1].centeringError, 0.002);
    EXPECT_EQ(style.stationErrors[1].category, 1);
}

}  // namespace adjust_style_sheet_test
