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

const double kSecond = std::numbers::pi / (180.0 * 3600.0);

class StyleSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
        ASSERT_TRUE(CUiResources::LoadLibrary("tarkel/Tarkel"));
    }
    void TearDown() override
    {
        tAdjustNetwork::SetTheNetwork(nullptr);
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }

    // Shows the sheet on the style (null: the network's) and runs the script on it.
    int Show(tAdjustStyle* style, std::function<void(tAdjustStyleSheet&)> script, const tString* caption = nullptr)
    {
        tAdjustStyleSheet sheet(style, caption, -1);
        frontEnd.Add([&](CWnd& w) { script(dynamic_cast<tAdjustStyleSheet&>(w)); });
        return static_cast<int>(sheet.DoModal());
    }
    // Presses OK; true when the sheet closed, else the sheet is cancelled.
    bool Ok(tAdjustStyleSheet& sheet)
    {
        sheet.PressButton(PSBTN_OK);
        if (sheet.IsEnded()) return true;
        sheet.PressButton(PSBTN_CANCEL);
        return false;
    }
    static void Type(CWnd& page, int id, const char* text) { page.GetDlgItem(id)->SetWindowText(text); }
    static std::string Shown(CWnd& page, int id)
    {
        CString text;
        page.GetDlgItem(id)->GetWindowText(text);
        return text.GetString();
    }
    std::string Range(const tString& low, const tString& high)
    {
        return ::Format(LoadStr(2112), low.GetString(), high.GetString());
    }

    PointsTestProject project;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
};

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
                  s.PressButton(PSBTN_CANCEL);
              }),
              IDCANCEL);
    EXPECT_FALSE(network.Stale());
    EXPECT_EQ(network.Style().controls.maximumIterations, 10);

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
        const std::size_t before = prompter.Prompts().size();
        Show(&style, [&](tAdjustStyleSheet& s) {
            Type(*s.ControlsPage(), c.id, c.typed);
            closed = Ok(s);
        });
        EXPECT_EQ(closed, c.accepted) << c.id << " " << c.typed;
        EXPECT_EQ(prompter.Prompts().size() > before, !c.accepted) << c.typed;
        if (!c.accepted) continue;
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
                ASSERT_GT(prompter.Prompts().size(), before);
                EXPECT_EQ(prompter.LastText(), c.message);
            }
        });
        EXPECT_EQ(closed, c.message == nullptr) << c.typed;
        if (!c.message) EXPECT_DOUBLE_EQ(style.precision.hzConstant, 0.1);
    }

    // Bivariate propagation turns the horizontal list into the bivariate table at the same place.
    tAdjustStyle style;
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
    double expected = 0;
    ASSERT_TRUE(tConvert::Double(tString(std::string(UnivariateScalarText(2).GetString()).substr(0, 5).c_str()),
                                 static_cast<tSurveyFieldTypes>(68), expected));
    EXPECT_DOUBLE_EQ(style.precision.hzScalar, expected);
}

}  // namespace adjust_style_sheet_test
