// The survey subsystem's property panels inside the desktop application: selecting one survey
// record shows its record sheet in the property window, with its insets and goto buttons, where
// the hidden test menu finds them by class name.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "desktop/shell/tTestMenu.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/schema/tTableRows.h"
#include "survey/panels/tSurveyDataInset.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace survey_property_panels_test {

using survey_test::SurveyShell;

constexpr UINT kInsetTemplate = 9401;

class tPointSummaryInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tPointSummaryInset)
public:
    explicit tPointSummaryInset(const tRecordHandle& handle) : tSurveyDataInset(kInsetTemplate, handle) {}
};
IMPLEMENT_DYNAMIC(tPointSummaryInset, tSurveyDataInset)

TEST(SurveyPropertyPanels, ASelectedPointShowsItsRecordSheet)
{
    SurveyShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("North"));
    std::string error;
    ASSERT_NE(CUiResources::AddText("dialog 9401 0 0 200 160 \"Point\" child\nend\n", "summary.ui", &error), nullptr) << error;
    tSurveyInsetCreators::Register("tPointSummaryInset", [](const tSurveyInsetArgs& args) { return new tPointSummaryInset(args.handle); });

    tZorPointTbl p{};
    std::snprintf(p.Name, sizeof p.Name, "%s", "P1");
    p.Latitude = p.Longitude = p.Northing = p.Easting = p.Elevation = p.EllipsoidHeight = 1e308;
    const long point = tAccessTable(ttPoint).Append(&p);
    ASSERT_NE(point, 0);

    tPropertyDialogFrame::Show(true);
    tSelectionSet selection;
    selection.Append(tRecordHandle(ttPoint, point).viewID, point);
    tDesktop::Client()->TheSelectionSet(selection, 0);
    s.shell.Pump();

    tPropertyPanelSheet* panels = tPropertyDialogFrame::Panels();
    ASSERT_NE(panels, nullptr);
    ASSERT_EQ(panels->Count(), 1);
    auto* sheet = dynamic_cast<tSurveyDataInsetSheet*>(panels->Sheet(0));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->ID(), static_cast<long>(ttPoint));
    ASSERT_EQ(sheet->PanelCount(), 1);
    // The test menu finds the sheet, its goto column and its inset by class name.
    CWnd* frame = tTestMenu::PropertyFrame()();
    ASSERT_EQ(frame, tPropertyDialogFrame::Self());
    EXPECT_EQ(tTestMenu::FindDescendantByClass(frame, "tSurveyDataInsetSheet"), sheet);
    EXPECT_EQ(tTestMenu::FindDescendantByClass(frame, "tGotoButtonPanel"), &sheet->GotoPanel());
    EXPECT_EQ(tTestMenu::FindDescendantByClass(frame, "tPointSummaryInset"), sheet->Panel(0));
    EXPECT_EQ(sheet->GotoPanel().Button(0).PressedLook(), 1);

    // A selection of two records shows no survey sheet.
    selection.Append(tRecordHandle(ttPoint, point).viewID, point + 1);
    tDesktop::Client()->TheSelectionSet(selection, 1);
    ASSERT_NE(tPropertyDialogFrame::Panels(), nullptr);
    EXPECT_EQ(tPropertyDialogFrame::Panels()->Count(), 0);
    tPropertyDialogFrame::Destroy();
    tSurveyInsetCreators::Reset();
}

} // namespace survey_property_panels_test
