// The station range form of the volume report and the command's steps before the report is
// written: the range from the natural cross-sections or the road, the snap to a cross-section, the
// style and the checks of road and range.
#include "road/reports/ReportGen.h"
#include "road/reports/VolumeReport.h"
#include "road/reports/VolumeReportForm.h"
#include "road/roaddata/AdjFiles.h"

#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/tests/RoadFormsTest.h"
#include "testing/TempDir.h"

#include <cstdio>
#include <sys/wait.h>

namespace {

TVolumeReportForm& Form(TCustomForm& f) { return dynamic_cast<TVolumeReportForm&>(f); }

class VolumeReportFormTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        InstallVolumeReportSeams();
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(4);
        RoadModel().startStation = 10;
        RoadModel().endStation = 990;
        ClearSearchFolders();
        SetSearchFolder(1, dir.path() + "/");
        VesqorSeams().ShowInfo = [](const std::string&) {};
        VesqorSeams().ClearMessageText = [] {};
        PellamState().SkinMode = false;
    }
    void TearDown() override
    {
        if (ReportGenState()) {
            FreeReportStyleArrays();
            PellamState().SkinMode = true;
            ReportGenDone();
        }
        ClearSearchFolders();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        PellamState().SkinMode = true;
        RoadFormsTest::TearDown();
    }
    // Natural cross-sections of road 4 at the stations.
    void Sections(const std::string& stations)
    {
        std::string records = R"([{"kind": 0, "version": 4})";
        std::string s = stations;
        for (size_t p; !s.empty(); s = p == std::string::npos ? "" : s.substr(p + 1)) {
            p = s.find(',');
            records += R"(, {"kind": 1, "station": )" + s.substr(0, p) + "}";
        }
        records += "]";
        const std::string in = dir.write("sections.json", records);
        const std::string command = "/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack NATXS '" +
                                    dir.file("NATXS004") + "' < '" + in + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ReleaseNatXS();
    }
    suite_testing::TempDir dir;
};

TEST_F(VolumeReportFormTest, RangeFromTheCrossSectionsAndTheSnapToOne)
{
    Sections("100.0, 120.0, 140.0");
    TVolumeReportForm form(nullptr);
    // The report's installation registered the form's class under the program's form base.
    EXPECT_TRUE(form.InheritsFromName("TPellamForm"));
    EXPECT_EQ(form.Caption(), "Volume Report");
    EXPECT_EQ(form.Label1->Caption(), "&Start station:");
    form.FormShow(nullptr);
    EXPECT_DOUBLE_EQ(static_cast<double>(form.StartChain->Value()), 100);
    EXPECT_DOUBLE_EQ(static_cast<double>(form.EndChain->Value()), 140);

    // A station between cross-sections: the message, then the section the lookup found.
    form.StartChain->UserSetText("130");
    form.StartChainExit(nullptr);
    EXPECT_EQ(prompter.Count("There is no natural cross-section at that station: the nearest one is taken."), 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(form.StartChain->Value()), 140);
    // On a cross-section: quiet.
    form.EndChain->UserSetText("120");
    form.EndChainExit(nullptr);
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_DOUBLE_EQ(static_cast<double>(form.EndChain->Value()), 120);
    // A text that is no station is left to the edit's own check.
    form.EndChain->UserSetText("abc");
    form.EndChainExit(nullptr);
    EXPECT_EQ(form.EndChain->Text(), "abc");
}

TEST_F(VolumeReportFormTest, ARoadWithoutCrossSectionsOffersItsOwnRange)
{
    TVolumeReportForm form(nullptr);
    form.FormShow(nullptr);
    EXPECT_DOUBLE_EQ(static_cast<double>(form.StartChain->Value()), 10);
    EXPECT_DOUBLE_EQ(static_cast<double>(form.EndChain->Value()), 990);
}

TEST_F(VolumeReportFormTest, TheCommandChecksStyleRoadAndRange)
{
    Sections("100.0, 200.0");
    ReportGenInit();
    SetReportType(1);
    SetReportRoad(4);
    // Cancel writes nothing; without a style file the volume style cannot be loaded: the user is
    // told so, and the default style is taken.
    frontEnd.Add([&](TCustomForm& f) { EXPECT_TRUE(ClickAndCheck(f, *Form(f).CancelBut)); });
    EXPECT_FALSE(PrepareVolumeReport());
    EXPECT_EQ(prompter.Count("The volume report style could not be loaded; the default style is used."), 1);
    EXPECT_EQ(prompter.Count("The report style file could not be read."), 1);
    // And it is: the default style's name and its column line.
    EXPECT_EQ(ReportGenState()->StyleName, TrimSpaces(ReportGenState()->DefaultStyleName));
    EXPECT_FALSE(ReportGenState()->StyleName.empty());
    TStyleRecord columns{};
    PagedArrayGet(ReportGenState()->Records[0], 2, columns.data());
    EXPECT_NE(columns, TStyleRecord{});
    EXPECT_EQ(ReportGenState()->ReportRoad, 4);
    EXPECT_EQ(ReportGenState()->ReportFlags[0], 0);

    // OK takes the range.
    frontEnd.Add([&](TCustomForm& f) {
        TVolumeReportForm& v = Form(f);
        v.EndChain->UserSetText("150");
        EXPECT_TRUE(ClickAndCheck(f, *v.OKBut));
    });
    EXPECT_TRUE(PrepareVolumeReport());
    EXPECT_EQ(ReportGenState()->StartStation, 100);
    EXPECT_EQ(ReportGenState()->EndStation, 150);
    EXPECT_EQ(ReportGenState()->StartUnset, 0);
    EXPECT_EQ(ReportGenState()->EndUnset, 0);

    // Without a road the report stops.
    SetReportRoad(0);
    frontEnd.Add([&](TCustomForm& f) { ClickAndCheck(f, *Form(f).OKBut); });
    EXPECT_FALSE(PrepareVolumeReport());
    EXPECT_EQ(prompter.Count("No road is open: open a road before you report it."), 1);

    // A style file without the volume style: told once more (the file itself is read), and the
    // default style taken.
    SetReportRoad(4);
    dir.write("VOLMSTYL.DAT", "");
    frontEnd.Add([&](TCustomForm& f) { EXPECT_TRUE(ClickAndCheck(f, *Form(f).CancelBut)); });
    EXPECT_FALSE(PrepareVolumeReport());
    EXPECT_EQ(prompter.Count("The volume report style could not be loaded; the default style is used."), 4);
    EXPECT_EQ(prompter.Count("The report style file could not be read."), 3);
    EXPECT_EQ(ReportGenState()->StyleName, TrimSpaces(ReportGenState()->DefaultStyleName));
}

TEST_F(VolumeReportFormTest, UnsetStationsComeFromTheRoadValueFile)
{
    const std::string in = dir.write("rval.json", R"([{"kind": 1, "version": 13, "road": 4, "start": 25.0, "end": 875.0}])");
    ASSERT_EQ(std::system(("/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack RVAL '" + dir.file("RVAL004") +
                           "' < '" + in + "'").c_str()), 0);
    ReportGenInit();
    SetReportType(1);
    SetReportRoad(4);
    ReportGenState()->EndStation = 500;
    ReportGenState()->EndUnset = 0;
    InitReportStationRange();
    EXPECT_EQ(ReportGenState()->StartStation, 25);
    EXPECT_EQ(ReportGenState()->EndStation, 500);  // chosen: kept
    // Without a road both are unset.
    SetReportRoad(255);
    InitReportStationRange();
    EXPECT_EQ(ReportGenState()->StartStation, 1e308);
    EXPECT_EQ(ReportGenState()->EndUnset, 1);
    // The coordinate reports take theirs from the outline files of their kind (3, and 5 for the
    // listing); without those files both are unset and the road is named.
    SetReportRoad(4);
    double from = 40, to = 260;
    ASSERT_TRUE(OpenAdjFiles(4, true, from, 5, to));
    ASSERT_TRUE(CloseAdjFiles());
    struct Case {
        int type;
        bool endChosen;
        double start, end;
        bool told;
    };
    const Case cases[] = {{4, false, 40, 260, false}, {4, true, 40, 500, false}, {3, false, 1e308, 1e308, true}};
    for (const Case& c : cases) {
        SetReportType(c.type);
        TReportGenState* g = ReportGenState();
        g->StartStation = g->EndStation = 1e308;
        g->StartUnset = g->EndUnset = 1;
        if (c.endChosen) {
            g->EndStation = 500;
            g->EndUnset = 0;
        }
        const int prompts = static_cast<int>(prompter.Prompts().size());
        InitReportStationRange();
        EXPECT_EQ(g->StartStation, c.start) << c.type << c.endChosen;
        EXPECT_EQ(g->EndStation, c.end) << c.type << c.endChosen;
        EXPECT_EQ(g->StartUnset, c.told ? 1 : 0);
        EXPECT_EQ(static_cast<int>(prompter.Prompts().size()) - prompts, c.told ? 1 : 0);
    }
    EXPECT_EQ(prompter.LastText(), "The measured outlines cannot be read for road 4");
    SetReportType(1);
}

} // namespace
