// The inset exchange functions on a dialog's controls: coded texts, the observation state combo
// box, positive counts, time spans with their tip, and the adjustment tests of coordinate sources.
#include "survey/panels/InsetDataExchange.h"

#include "engine/access/tAccessTable.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/ToolTip.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "testing/RecomputeTestProject.h"

#include <gtest/gtest.h>

#include <string>

namespace insetddx_test {

constexpr UINT kDialog = 9301;
constexpr int kText = 1001;
constexpr int kState = 1654;

class ExchangeDialog : public CDialog {
public:
    ExchangeDialog() : CDialog(kDialog) {}
};

class InsetDataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        ASSERT_NE(CUiResources::AddText("dialog 9301 0 0 200 100 \"Inset\" child\n"
                                        "  edit 1001 4 4 120 12 \"\"\n"
                                        "  combo 1654 4 20 120 60 \"\" droplist\n"
                                        "end\n",
                                        "ddx.ui", &error),
                  nullptr)
            << error;
        for (const auto& [n, t] : std::initializer_list<std::pair<unsigned, const char*>>{
                 {50423, "Static"}, {50424, "Kinematic"}, {50425, "Mixed modes"}, {50430, "Other"}, {2262, "Fast static"},
                 {50426, "Method 0"}, {61344, "Not available"}, {61345, "Unknown"}, {320, "None"}, {59463, "Off"}, {76, "On"},
                 {61310, "Single"}, {61311, "Dual"}, {50433, "%1 from %2"}, {50434, "Ends %1"}})
            strings_.Set(n, t);
        tResourceModules::SetResourceHandle(&strings_);
        ASSERT_TRUE(host_.Create(nullptr, "Host", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(dialog_.Create(kDialog, &host_));
        auto* combo = static_cast<CComboBox*>(dialog_.GetDlgItem(kState));
        for (const char* entry : {"Normal", "Class 1", "Disabled"}) combo->AddString(entry);
    }
    void TearDown() override
    {
        dialog_.DestroyWindow();
        host_.DestroyWindow();
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CUiResources::Reset();
        tResourceModules::Reset();
    }
    std::string Shown() const { return dialog_.GetDlgItem(kText)->GetWindowTextString().GetString(); }
    CComboBox& State() { return *static_cast<CComboBox*>(dialog_.GetDlgItem(kState)); }

    tStringTable strings_;
    CWnd host_;
    ExchangeDialog dialog_;
};

TEST_F(InsetDataExchangeTest, CodedValuesShowTheirTextsOnlyWhileLoading)
{
    struct Case {
        const char* name;
        std::function<void(CDataExchange*)> exchange;
        const char* shown;
    };
    const Case cases[] = {
        {"mode 7", [](CDataExchange* dx) { DDX_ModeText(dx, kText, 7); }, ""},
        {"mode -1", [](CDataExchange* dx) { DDX_ModeText(dx, kText, -1); }, ""},
        {"mode -2", [](CDataExchange* dx) { DDX_ModeText(dx, kText, -2); }, "Mixed modes"},
        {"mode 3", [](CDataExchange* dx) { DDX_ModeText(dx, kText, 3); }, "Fast static"},
        {"mode 0 shares its text with field method 4", [](CDataExchange* dx) { DDX_ModeText(dx, kText, 0); }, "Other"},
        {"field method 4", [](CDataExchange* dx) { DDX_FieldMethodText(dx, kText, 4); }, "Other"},
        {"field method 7", [](CDataExchange* dx) { DDX_FieldMethodText(dx, kText, 7); }, ""},
        {"long -2", [](CDataExchange* dx) { DDX_LongText(dx, kText, -2); }, "Not available"},
        {"long -1", [](CDataExchange* dx) { DDX_LongText(dx, kText, -1); }, "Unknown"},
        {"long 0", [](CDataExchange* dx) { DDX_LongText(dx, kText, 0); }, "None"},
        {"two states", [](CDataExchange* dx) { DDX_TwoStateText(dx, kText, 1); }, "On"},
        {"two states, other", [](CDataExchange* dx) { DDX_TwoStateText(dx, kText, 2); }, ""},
        {"one or two", [](CDataExchange* dx) { DDX_OneTwoText(dx, kText, 2); }, "Dual"},
        {"solution 0 writes nothing", [](CDataExchange* dx) { DDX_SolutionText(dx, kText, 0); }, "before"},
        {"solution without a row", [](CDataExchange* dx) { DDX_SolutionText(dx, kText, 77); }, ""},
        {"solution type with a 0", [](CDataExchange* dx) { DDX_SolutionTypeText(dx, kText, 4, 0); }, "before"},
    };
    for (const Case& c : cases) {
        dialog_.GetDlgItem(kText)->SetWindowText("before");
        CDataExchange load(&dialog_, FALSE);
        c.exchange(&load);
        EXPECT_EQ(Shown(), c.shown) << c.name;
        dialog_.GetDlgItem(kText)->SetWindowText("before");
        CDataExchange save(&dialog_, TRUE);
        c.exchange(&save);
        EXPECT_EQ(Shown(), "before") << c.name << ": saving writes nothing";
    }
}

TEST_F(InsetDataExchangeTest, ObservationStateComboBox)
{
    struct Case {
        long status, cls;
        int loaded;    // the entry selected on loading
        int chosen;    // the entry the user picks (-1: none)
        long savedStatus, savedClass;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0, 1},  {2, 0, 0, 1, 2, 1},   // other status values stay
        {1, 1, 2, 2, 1, 0},                         // status 1 wins; saving entry 2 clears the class
        {1, 0, 2, 0, 0, 0},  {0, 1, 1, 2, 1, 0}, {2, 1, 1, -1, 2, 1},  // no selection: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + "/" + std::to_string(c.cls));
        long status = c.status, cls = c.cls;
        CDataExchange load(&dialog_, FALSE);
        DDX_ObservationStatus(&load, kState, status, cls);
        EXPECT_EQ(State().GetCurSel(), c.loaded);
        State().SetCurSel(c.chosen);
        CDataExchange save(&dialog_, TRUE);
        DDX_ObservationStatus(&save, kState, status, cls);
        EXPECT_EQ(status, c.savedStatus);
        EXPECT_EQ(cls, c.savedClass);
    }
}

TEST_F(InsetDataExchangeTest, PositiveCountsAndTimeSpans)
{
    long count = 3;
    dialog_.GetDlgItem(kText)->SetWindowText("-5");
    static_cast<CEdit*>(dialog_.GetDlgItem(kText))->SetModify(TRUE);
    CDataExchange save(&dialog_, TRUE);
    DDX_PositiveLong(&save, kText, count);
    EXPECT_EQ(count, 5);

    tDisplaySettings settings;
    settings.NullString(tString("?"));
    tDisplaySettings* before = tDisplaySettings::Global();
    tDisplaySettings::Global(&settings);
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&dialog_));
    CWnd* edit = dialog_.GetDlgItem(kText);
    const double start = 1.3e9, end = 1.3e9 + 3600;
    CDataExchange load(&dialog_, FALSE);
    DDX_TimeSpan(&load, kText, &tips, start, end);
    EXPECT_NE(Shown().find(" from "), std::string::npos) << Shown();
    CString tip;
    tips.GetText(tip, edit);
    EXPECT_EQ(std::string(tip.GetString()).rfind("Ends ", 0), 0u) << tip.GetString();
    DDX_TimeSpan(&load, kText, &tips, start, 1e308);
    EXPECT_EQ(Shown(), "?");
    EXPECT_EQ(tips.GetToolCount(), 0) << "no end, no tip";
    tips.DestroyWindow();
    tDisplaySettings::Global(before);
}

// Source references of the kinds the adjustment tests tell apart.
class SourcesTest : public ::testing::Test {
protected:
    long Source(int type)
    {
        tSourceReferenceTbl s{};
        s.Type = type;
        return tAccessTable(ttSourceReference).Append(&s);
    }
    RecomputeTestProject project;
};

TEST_F(SourcesTest, SourcesAreAdjustedWhenAllAgreeAndCoordinatesOfStatus3NeverCount)
{
    const long a50 = Source(50), b50 = Source(50), c54 = Source(54), d54 = Source(54), e57 = Source(57), f57 = Source(57),
               keyed = Source(150);
    ASSERT_NE(a50, 0);
    struct Case {
        long s1, s2, s3;
        bool ignoreThird, adjusted;
    };
    const Case cases[] = {
        {a50, b50, a50, false, true}, {a50, b50, c54, false, false}, {c54, d54, c54, false, true},
        {e57, f57, keyed, true, true}, {e57, f57, keyed, false, false}, {a50, c54, e57, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SourcesAreAdjusted(c.s1, c.s2, c.s3, c.ignoreThird), c.adjusted) << c.s1 << " " << c.s2 << " " << c.s3;

    // A point whose only coordinate is a global one from an adjustment: both flags false.
    const long point = project.AddPoint("P1");
    tLLCoordinateTbl ll = RecomputeTestProject::Geodetic(point, 0.8, 0.1, 10, 1);
    ll.HorizSourceRefID = static_cast<std::int32_t>(a50);
    ll.ElevationSourceRefID = static_cast<std::int32_t>(b50);
    ll.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(keyed);
    project.Add(ll);
    bool grid = true, global = true;
    HasUnadjustedCoordinates(point, grid, global);
    EXPECT_FALSE(grid);
    EXPECT_FALSE(global);
    // A keyed-in grid coordinate counts; one of status 3 never does.
    tNECoordinateTbl ne = RecomputeTestProject::Grid(point, 1, 2, 3, 1);
    ne.HorizSourceRefID = ne.ElevationSourceRefID = ne.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(keyed);
    ne.ObservationStatus = 3;
    project.Add(ne);
    HasUnadjustedCoordinates(point, grid, global);
    EXPECT_FALSE(grid);
    ne.ObservationStatus = 0;
    project.Add(ne);
    HasUnadjustedCoordinates(point, grid, global);
    EXPECT_TRUE(grid);
    EXPECT_FALSE(global);
}

} // namespace insetddx_test
