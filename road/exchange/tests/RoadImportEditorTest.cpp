// The road import filters with the road editor behind them: an SDR33 file of two roads and a TDF
// file chosen in the dialogs become roads of the project, opened.
#include "road/editor/tests/EditorProjectTest.h"

#include "platform/mfc/Chooser.h"
#include "road/editor/DCRoadImport.h"
#include "road/editor/RoadImport.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/exchange/RoadImportFilters.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/PellamState.h"

#include <algorithm>
#include <filesystem>

namespace roadimport_editor_test {

namespace {

class RoadImportEditorTest : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        ResetTemplateLibrary();
        RoadImportFiles() = TRoadImportFiles{};
        chooserScope = std::make_unique<CChooserScope>(chooser);
        PellamState().Hooks.RoadListChanged = [this] { ++refreshed; };
    }
    void TearDown() override
    {
        chooserScope.reset();
        ExchangeSeams() = TExchangeSeams{};
        ResetTemplateLibrary();
        RoadImportFiles() = TRoadImportFiles{};
        EditorProjectTest::TearDown();
    }
    CScriptedChooser chooser;
    std::unique_ptr<CChooserScope> chooserScope;
    int refreshed = 0;
};

TEST_F(RoadImportEditorTest, TheChosenRoadOfAnSDR33FileIsMadeAndOpened)
{
    const std::string file = std::filesystem::absolute("../editor/tests/data/tworoads.sdr").string();
    chooser.AnswerFile({CString(file.c_str())});
    std::vector<std::string> offered;
    frontEnd.Add([&](TCustomForm& f) {
        auto& form = dynamic_cast<TImportRoadForm&>(f);
        for (int i = 0; i < form.RoadNameBox->Items.Count(); ++i) offered.push_back(form.RoadNameBox->Items.Get(i));
        form.RoadNameBox->SetItemIndex(1);
        form.OkBut->Click();
    });
    TImportSDR33file filter;
    ASSERT_TRUE(filter.IsEnabled());
    std::string folder;
    ASSERT_TRUE(filter.Execute(folder)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(offered, (std::vector<std::string>{"Alpha", "Zeta/Road"}));
    EXPECT_TRUE(PellamState().RoadOpen);
    ASSERT_GT(GetCurrentRoadIndex(), 0);
    EXPECT_TRUE(RoadFileExists(GetCurrentRoadIndex(), "RDEF"));
    EXPECT_EQ(RoadModel().roadName, "Zeta_Road");
    EXPECT_GE(refreshed, 1);
    EXPECT_EQ(folder, std::filesystem::path(file).parent_path().string());
}

TEST_F(RoadImportEditorTest, ATDFFileBecomesAnOpenedRoad)
{
    // A straight of 300 m from a start point, a profile, one template along the road.
    const std::string file = dir.write("picked/road.tdf",
                                       "CLINE FILE V1.00\r\nMETRES\r\nDEGREES\r\nSTART CHAINAGE,1000.0000\r\nHORIZ\r\n"
                                       "RN,Picked Road\r\nN,MAIN\r\nPT,5000.000000,2000.000000,\r\n"
                                       "R.,300.000000,45.00000000,\r\n\r\nVERT\r\nN,MAIN\r\n,,1000.0000,50.0000,,,\r\n"
                                       ",,1300.0000,53.0000,,,\r\n\r\nTEMPLATE\r\nN,LANE\r\nO,0,0\r\n"
                                       "D,3.5,-0.07,Y,N,EDGE\r\n\r\nSECTION\r\n1000.000,LANE,LANE\r\n");
    chooser.AnswerFile({CString(file.c_str())});
    TImportTDF filter;
    ASSERT_TRUE(filter.IsEnabled());
    std::string folder;
    ASSERT_TRUE(filter.Execute(folder)) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(PellamState().RoadOpen);
    ASSERT_GT(GetCurrentRoadIndex(), 0);
    EXPECT_TRUE(RoadFileExists(GetCurrentRoadIndex(), "RDEF"));
    EXPECT_EQ(RoadModel().roadName, "Picked Road");
    EXPECT_NEAR(RoadModel().startStation, 1000, 1e-9);
    EXPECT_GE(refreshed, 1);
    EXPECT_EQ(folder, dir.file("picked"));
}

} // namespace

} // namespace roadimport_editor_test
