// The terrain model export filters of the Surface page over scripted road seams: greyed without a
// designed road, no file dialog without a road surface, the chosen DTM unit reaching the file, and
// the units form.
#include "road/shell/units/tests/RoadFormsTest.h"

#include "platform/mfc/Chooser.h"
#include "platform/vcl/StdCtrls.h"
#include "road/display/CorvaneTINModel.h"
#include "road/exchange/RoadTinFilters.h"
#include "testing/TempDir.h"

#include <cstring>

namespace {

// Runs the filters with a scripted front end and file chooser. The flags designed and built steer
// what the road seams answer, and builds counts how often a surface was asked for.
class RoadTinFiltersTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        chooserScope = std::make_unique<CChooserScope>(chooser);
        TCorvaneTINModel m;
        m.Name = "Road 7";
        auto* a = m.Vertices().NewVertex(500, 1000, 10);
        auto* b = m.Vertices().NewVertex(510, 1000, 10.5);
        auto* c = m.Vertices().NewVertex(505, 1010, 11);
        m.Triangles().Add(m.Triangles().NewTriangle(a, b, c));
        surface = files.file("CTM007");
        m.SaveToFile(surface, true, 0.00001, 0.00001);
        RoadSurfaceSeams().RoadHasDesign = [this] { return designed; };
        // An empty file name is how the seam says that there is no road surface. Both lambdas hold
        // this fixture, so TearDown has to replace them before it is destroyed.
        RoadSurfaceSeams().BuildRoadSurface = [this] {
            ++builds;
            return built ? surface : std::string();
        };
    }
    void TearDown() override
    {
        RoadSurfaceSeams() = TRoadSurfaceSeams();
        chooserScope.reset();
        RoadFormsTest::TearDown();
    }
    // Answers the units form by choosing an item and pressing OK.
    void ChooseUnitItem(int index)
    {
        // The answer is queued and runs when the next form is shown, so it must be added before
        // Configure. The index is the place in the list, not the unit code: item 1 stands for code
        // 0.
        frontEnd.Add([index](TCustomForm& f) {
            auto& form = dynamic_cast<TImportExportUnitsConfigForm&>(f);
            form.cmbDistanceUnits->SetItemIndex(index);
            form.Button1Click();
        });
    }
    double MaxNorth(const std::string& file)
    {
        const std::string bytes = suite_testing::readFile(file);
        double v = 0;
        // The value takes bytes 6 to 13, so a file shorter than 14 bytes, or an empty one, gives 0
        // instead of a read past the end.
        if (bytes.size() >= 14) std::memcpy(&v, bytes.data() + 6, 8);
        return v;
    }
    suite_testing::TempDir files;
    std::string surface;
    bool designed = true, built = true;
    int builds = 0;
    CScriptedChooser chooser;
    std::unique_ptr<CChooserScope> chooserScope;
};

std::vector<std::unique_ptr<TExportBase>> AllFilters()
{
    std::vector<std::unique_ptr<TExportBase>> out;
    out.push_back(std::make_unique<TExportRoadTinToDC>());
    out.push_back(std::make_unique<TExportRoadTinToCTMFile>());
    out.push_back(std::make_unique<TExportRoadTinToTDSDevice>());
    out.push_back(std::make_unique<TExportRoadTinToSurveyProCE>());
    out.push_back(std::make_unique<TExportRoadTinToTDSFile>());
    out.push_back(std::make_unique<TExportRoadTinToSurveyProCEFile>());
    return out;
}

TEST_F(RoadTinFiltersTest, TheFiltersFollowTheRoadsDesignAndNeedARoadSurface)
{
    std::vector<std::string> captions;
    for (auto& f : AllFilters()) {
        std::string caption, description;
        f->GetCaption(caption);
        f->GetDescription(description);
        EXPECT_FALSE(caption.empty());
        EXPECT_FALSE(description.empty());
        captions.push_back(caption);
        designed = true;
        EXPECT_TRUE(f->IsEnabled()) << caption;
        designed = false;
        EXPECT_FALSE(f->IsEnabled()) << caption;
        // Without a road surface no file dialog or device is asked for.
        built = false;
        EXPECT_FALSE(f->Execute()) << caption;
        built = true;
    }
    // One build for each of the six filters: Execute asks for the surface once and IsEnabled does
    // not ask at all.
    EXPECT_EQ(builds, 6);
    EXPECT_TRUE(chooser.Asked().empty());
    // unique drops only equal neighbours, so the captions are sorted first. If it returns the old
    // end, no two filters share a caption.
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(std::unique(captions.begin(), captions.end()), captions.end());
    // Without the road's seams the filters are greyed.
    RoadSurfaceSeams() = TRoadSurfaceSeams();
    for (auto& f : AllFilters()) EXPECT_FALSE(f->IsEnabled());
}

TEST_F(RoadTinFiltersTest, TheFileFiltersWriteTheChosenFileInTheConfiguredUnit)
{
    TExportRoadTinToTDSFile dtm;
    EXPECT_TRUE(dtm.HasConfiguration());
    ChooseUnitItem(1);  // feet
    dtm.Configure();
    EXPECT_EQ(dtm.Units, 0);
    const std::string target = files.file("road.dtm");
    // The scripted answer has to be waiting before Execute opens the save dialog.
    chooser.AnswerFile({target.c_str()});
    EXPECT_TRUE(dtm.Execute());
    // The northernmost vertex lies at 1010 m, so a file in feet holds about 3313.65. This proves
    // that the unit chosen in Configure reached the writer.
    EXPECT_NEAR(MaxNorth(target), 1010 / 0.3048, 1e-6);

    // A cancelled units form keeps the unit; a cancelled save dialog writes nothing.
    frontEnd.Add([](TCustomForm& f) { f.SetModalResult(mrCancel); });
    dtm.Configure();
    EXPECT_EQ(dtm.Units, 0);
    chooser.Cancel();
    EXPECT_FALSE(dtm.Execute());

    TExportRoadTinToCTMFile ctm;
    EXPECT_FALSE(ctm.HasConfiguration());
    const std::string ctmFile = files.file("Main road.CTM");
    chooser.AnswerFile({ctmFile.c_str()});
    EXPECT_TRUE(ctm.Execute());
    TCorvaneTINModel back;
    back.LoadFromFile(ctmFile);
    EXPECT_EQ(back.Name, "Main road");
    // The cancelled dialog is recorded too: two choices come from the DTM filter and the third, at
    // index 2, from the CTM filter.
    ASSERT_EQ(chooser.FileChoices().size(), 3u);
    EXPECT_STREQ(chooser.FileChoices()[0].defaultExt, "dtm");
    EXPECT_STREQ(chooser.FileChoices()[2].defaultExt, "CTM");
}

TEST_F(RoadTinFiltersTest, TheDeviceFiltersShareOneUnitAndTheFileFiltersKeepTheirOwn)
{
    TExportRoadTinToTDSDevice device;
    TExportRoadTinToSurveyProCE surveyPro;
    ChooseUnitItem(2);  // US survey feet
    device.Configure();
    EXPECT_EQ(RoadTinDeviceUnits(), 7);
    ChooseUnitItem(0);
    surveyPro.Configure();
    // The second filter overwrites the 7 set through the first one, because both device filters
    // write the same program-wide unit.
    EXPECT_EQ(RoadTinDeviceUnits(), 1);

    TExportRoadTinToTDSFile a;
    TExportRoadTinToSurveyProCEFile b;
    ChooseUnitItem(2);
    b.Configure();
    EXPECT_EQ(b.Units, 7);
    // The file filters keep the unit in the object, so configuring b leaves a at its starting
    // value of 1.
    EXPECT_EQ(a.Units, 1);
}

TEST_F(RoadTinFiltersTest, TheUnitsFormShowsAndAnswersTheUnitCode)
{
    struct Case {
        int code, item;
    };
    // The cases stand in the order of the list items, so the index of a case is also its item. The
    // last check of the loop relies on this to find the code of the next item.
    const Case cases[] = {{1, 0}, {0, 1}, {7, 2}};
    for (const Case c : cases) {
        TImportExportUnitsConfigForm form(nullptr);
        form.ChosenUnits = c.code;
        // FormShow turns ChosenUnits into the selected item, so the code has to be set before it.
        form.FormShow();
        ASSERT_EQ(form.cmbDistanceUnits->Items.Count(), 3);
        EXPECT_EQ(form.cmbDistanceUnits->ItemIndex(), c.item) << c.code;
        form.cmbDistanceUnits->SetItemIndex((c.item + 1) % 3);
        form.Button1Click();
        EXPECT_EQ(form.ModalResult(), mrOk);
        // The step to the next item wraps round: code 0 shows item 1, is moved to item 2 and
        // answers 7, while code 7 shows item 2, is moved to item 0 and answers 1.
        EXPECT_EQ(form.ChosenUnits, cases[(c.item + 1) % 3].code);
    }
    int units = 0;
    frontEnd.Add([](TCustomForm& f) {
        EXPECT_EQ(f.Caption(), "Import/Export Options");
        EXPECT_EQ(f.HelpContext, 73);
        dynamic_cast<TImportExportUnitsConfigForm&>(f).Button1Click();
    });
    // OK without a change hands back the code passed in. Starting from 0 shows that the form took
    // it over, as code 0 is not the first item of the list.
    EXPECT_TRUE(ChooseDTMUnits(units));
    EXPECT_EQ(units, 0);
}

}  // namespace
