// The choice between the project's and a file's coordinate system as a headless dialog: its initial
// state and caption, the details of each system, the comparison, and OK while the project's system
// may not be changed.
#include "framework/app/tProjectionModifier.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/Wnd.h"
#include "survey/calibration/tCalibrationSeams.h"
#include "survey/calibration/tChooseCoordSys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace choose_coordsys_test {

tTolvarGeoParameters System(const char* name)
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName(name);
    p.ZoneName("Zone");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(0.26);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

CButton* Button(CWnd& dialog, int id) { return dynamic_cast<CButton*>(dialog.GetDlgItem(id)); }

// The caption of an open details dialog: "Details of" and the system's name.
std::string ShownSystem(CWnd& details) { return details.GetWindowTextString().GetString(); }

class ChooseCoordSysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        tProjectionModifier::Reset();
        tCalibrationSeams::Get().showComparison = nullptr;
    }
    void TearDown() override
    {
        tProjectionModifier::Reset();
        tCalibrationSeams::Get().showComparison = nullptr;
        CUiResources::Reset();
    }
    tTolvarGeoParameters project = System("Project Grid");
    tTolvarGeoParameters file = System("Job Grid");
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope{frontEnd};
};

} // namespace choose_coordsys_test

using choose_coordsys_test::ChooseCoordSysTest;

TEST_F(ChooseCoordSysTest, StartsOnTheFilesSystemAndShowsTheDetailsOfEach)
{
    std::vector<std::string> shown;
    bool compareEnabled = true;
    std::string caption;
    int fileChecked = -1, projectChecked = -1;
    frontEnd.Add([&](CWnd& w) {
        fileChecked = choose_coordsys_test::Button(w, tChooseCoordSys::kUseFile)->GetCheck();
        projectChecked = choose_coordsys_test::Button(w, tChooseCoordSys::kKeepProject)->GetCheck();
        caption = w.GetDlgItem(tChooseCoordSys::kUseFile)->GetWindowTextString().GetString();
        compareEnabled = w.GetDlgItem(tChooseCoordSys::kCompare)->IsWindowEnabled();
        choose_coordsys_test::Button(w, tChooseCoordSys::kProjectDetails)->Click();
        choose_coordsys_test::Button(w, tChooseCoordSys::kFileDetails)->Click();
        choose_coordsys_test::Button(w, IDOK)->Click();
    });
    for (int i = 0; i < 2; ++i)
        frontEnd.Add([&](CWnd& details) {
            shown.push_back(choose_coordsys_test::ShownSystem(details));
            choose_coordsys_test::Button(details, IDOK)->Click();
        });
    tChooseCoordSys dialog(&project, &file, "Use the job's system", nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(fileChecked, 1);
    EXPECT_EQ(projectChecked, 0);
    EXPECT_EQ(caption, "Use the job's system");
    EXPECT_FALSE(compareEnabled) << "no comparison without its summary";
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("Project Grid"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find("Job Grid"), std::string::npos) << shown[1];
    EXPECT_EQ(dialog.m_choice, 0);
}

TEST_F(ChooseCoordSysTest, AnEmptyCaptionKeepsTheTemplatesAndCompareShowsBothSystems)
{
    const tTolvarGeoParameters* first = nullptr;
    const tTolvarGeoParameters* second = nullptr;
    tCalibrationSeams::Get().showComparison = [&](const tTolvarGeoParameters* a, const tTolvarGeoParameters* b) {
        first = a;
        second = b;
    };
    std::string caption;
    frontEnd.Add([&](CWnd& w) {
        caption = w.GetDlgItem(tChooseCoordSys::kUseFile)->GetWindowTextString().GetString();
        ASSERT_TRUE(w.GetDlgItem(tChooseCoordSys::kCompare)->IsWindowEnabled());
        choose_coordsys_test::Button(w, tChooseCoordSys::kCompare)->Click();
        choose_coordsys_test::Button(w, tChooseCoordSys::kKeepProject)->Click();
        choose_coordsys_test::Button(w, IDOK)->Click();
    });
    tChooseCoordSys dialog(&project, &file, "", nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(caption, "Use the &file's coordinate system");
    EXPECT_EQ(first, &project);
    EXPECT_EQ(second, &file);
    EXPECT_NE(dialog.m_choice, 0) << "the project's system is kept";
}

TEST_F(ChooseCoordSysTest, TheFilesSystemIsRefusedWhileTheProjectsMayNotChange)
{
    tProjectionModifier::PauseSubscriber();
    bool stillOpen = false;
    frontEnd.Add([&](CWnd& w) {
        choose_coordsys_test::Button(w, IDOK)->Click();
        stillOpen = w.ContinueModal() != FALSE;
        choose_coordsys_test::Button(w, tChooseCoordSys::kKeepProject)->Click();
        choose_coordsys_test::Button(w, IDOK)->Click();
    });
    tChooseCoordSys dialog(&project, &file, "", nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_NE(dialog.m_choice, 0);

    // The same pause taken over by an own change scope no longer forbids it.
    tProjectionModifier::tOwnChange own;
    frontEnd.Add([&](CWnd& w) { choose_coordsys_test::Button(w, IDOK)->Click(); });
    tChooseCoordSys again(&project, &file, "", nullptr);
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(again.m_choice, 0);
    tProjectionModifier::PauseSubscriber();
    EXPECT_EQ(tProjectionModifier::AllowProjectionChange(), 0) << "a pause within the scope still forbids a change";
    tProjectionModifier::UnPauseSubscriber();
}

TEST_F(ChooseCoordSysTest, CancelAnswersCancel)
{
    frontEnd.Add([&](CWnd& w) { choose_coordsys_test::Button(w, IDCANCEL)->Click(); });
    tChooseCoordSys dialog(&project, &file, "", nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}
