// The New Road dialog and the creation of roads and road table entries.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/editor/OpenRoad.h"
#include "road/editor/RoadNames.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadStrings.h"

#include <filesystem>
#include <optional>

namespace {

class NewRoad : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
    }
    // Shows the dialog; each step types a name (and a surface) and presses OK.
    struct Step {
        std::optional<std::string> name;  // none: the field as it is
        int surface = 0;
    };
    int ShowWithSteps(const std::vector<Step>& steps, std::vector<std::string>* shownNames = nullptr)
    {
        frontEnd.Add([=](TCustomForm& f) {
            auto& form = dynamic_cast<TNewRoadForm&>(f);
            for (const Step& s : steps) {
                if (s.name) form.RoadName->SetText(*s.name);
                form.DTMSurfaceList->SetItemIndex(s.surface);
                form.OKButton->Click();
                if (shownNames) shownNames->push_back(form.RoadName->Text());
                if (form.ModalResult() != mrNone) return;
            }
        });
        TNewRoadForm form(nullptr);
        return form.ShowModal();
    }
};

TEST_F(NewRoad, TheDialogShowsItsTextsAndStartsEmpty)
{
    EditorJobSurfaceNames = [] { return std::vector<std::string>{"Ground 2019", "Lidar"}; };
    TNewRoadForm form(nullptr);
    EXPECT_EQ(form.Caption(), "New  Road");
    EXPECT_EQ(form.RoadDetails->Caption(), "Road details");
    form.RoadName->SetText("left over");
    form.StartChainage->SetValue(55);
    form.FormShow(nullptr);
    EXPECT_EQ(form.RoadName->Text(), "");
    EXPECT_EQ(form.StartChainage->Value(), 0);
    ASSERT_EQ(form.DTMSurfaceList->Items.Count(), 3);
    EXPECT_EQ(form.DTMSurfaceList->Items[0], LoadLangString(TextFirstSurfaceItem));
    EXPECT_EQ(form.DTMSurfaceList->Items[2], "Lidar");
    EXPECT_EQ(form.DTMSurfaceList->ItemIndex(), 0);
}

// The name checks keep the dialog open with their message; the name is trimmed before each.
TEST_F(NewRoad, NameChecksKeepTheDialogOpen)
{
    ExistingRoad(1, "Main Street");
    struct Case {
        std::string typed;
        int text;           // 0: no message
        std::string field;  // what the field holds afterwards
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQ", TextRoadNameTooLong, "ABCDEFGHIJKLMNOP"},
        {"MAIN STREET", TextRoadNameExists, "MAIN STREET"},
        {"Main Street  ", TextRoadNameExists, "Main Street"},
        {"A:B", TextRoadNameForbidden, "A:B"},
        {"   ", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::size_t asked = prompter.Prompts().size();
        std::vector<std::string> shown;
        EXPECT_EQ(ShowWithSteps({{c.typed}}, &shown), mrCancel);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.field);
        if (c.text) {
            ASSERT_EQ(prompter.Prompts().size(), asked + 1);
            EXPECT_EQ(prompter.LastText(), LoadLangString(static_cast<unsigned>(c.text)));
        } else {
            EXPECT_EQ(prompter.Prompts().size(), asked);
        }
        EXPECT_EQ(GetCurrentRoadIndex(), 0);
    }
}

TEST_F(NewRoad, ASecondOkCreatesTheRoadUnderTheFirstFreeNumber)
{
    ExistingRoad(1, "Main Street");
    dir.write("NATXS003", "x");  // road 3 has files but no definition
    std::vector<std::string> captions;
    EditorSetRoadCaption = [&](const std::string& c) { captions.push_back(c); };
    std::vector<std::string> shown;
    EXPECT_EQ(ShowWithSteps({{"Northern Bypass Rd"}, {std::nullopt}}, &shown), mrOk);
    EXPECT_EQ(shown, (std::vector<std::string>{"Northern Bypass ", "Northern Bypass"}));
    EXPECT_EQ(GetCurrentRoadIndex(), 2);
    EXPECT_EQ(RoadModel().roadName, "Northern Bypass");
    std::string stored;
    ASSERT_TRUE(GetRoadInfoString(2, stored));
    EXPECT_EQ(stored, "Northern Bypass");
    EXPECT_EQ(captions.back(), "Northern Bypass");
    EXPECT_EQ(dcw::GetDcJobName(), "Northern Bypass");
    EXPECT_TRUE(RoadEditState().newRoadFlag);
    EXPECT_EQ(StringEntry(0).used, 1);
    EXPECT_EQ(RoadEditState().currentEntry, 0);
    // Without a chosen surface the road is bound to a natural surface of its own all the same: the
    // default one, defined from its start station on (the deletion of the number's old files
    // keeps it).
    EXPECT_TRUE(std::filesystem::exists(dir.file("NATSU002")));
    ResetNatSurfaces();
    ASSERT_TRUE(LoadNatSurfaces());
    TNatSurfHeader header;
    ASSERT_TRUE(GetNatSurfHeader(header));
    EXPECT_EQ(header.count, 1);
}

TEST_F(NewRoad, TheStartStationAndTheChosenSurface)
{
    EditorJobSurfaceNames = [] { return std::vector<std::string>{"Ground 2019"}; };
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TNewRoadForm&>(f);
        form.RoadName->SetText("Ramp");
        form.StartChainage->SetValue(250);
        form.DTMSurfaceList->SetItemIndex(1);
        form.OKButton->Click();
    });
    TNewRoadForm form(nullptr);
    ASSERT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(RoadModel().startStation, 250);
    // The horizontal side counts its stations from the same start.
    EXPECT_EQ(RoadModel().masterStart, 250);
    ASSERT_EQ(GetCurrentRoadIndex(), 1);
    // The natural surface file holds the one surface, defined from the start station.
    ResetNatSurfaces();
    ASSERT_TRUE(LoadNatSurfaces());
    TNatSurfHeader header;
    ASSERT_TRUE(GetNatSurfHeader(header));
    ASSERT_EQ(header.count, 1);
    EXPECT_EQ(NatSurfaceName(header.order[0]), "Ground 2019");
    const std::vector<TNatSurfaceDefinition> defs = ReadNatSurfaceDefinitions(header.order[0]);
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].kind, 3);
    EXPECT_EQ(static_cast<double>(defs[0].chainage), 250);
    EXPECT_EQ(static_cast<double>(defs[0].value1), 0.001);
    EXPECT_EQ(static_cast<double>(defs[0].value2), 0.001);
}

// A natural surface file that an earlier road of the number left behind: its definitions go, and
// the chosen surface becomes the one definition at place 1, whatever the file made current.
TEST_F(NewRoad, TheChosenSurfaceReplacesADefinitionFileLeftBehind)
{
    SetCurrentRoadIndex(1);
    SetRoadDataDir(folder);
    ResetNatSurfaces();
    ASSERT_TRUE(LoadNatSurfaces());
    for (const auto& [name, place] : {std::pair<const char*, int>{"Old top", 1}, {"Old base", 2}}) {
        TNatSurfaceRecord r{};
        SetNatSurfaceRecordName(r, name);
        r.place = static_cast<std::uint8_t>(place);
        TNatSurfaceDefinition d{};
        d.kind = 3;
        ASSERT_TRUE(AddNatSurface(r, {d}));
    }
    ASSERT_TRUE(SaveNatSurfaces());
    ASSERT_TRUE(FindNatSurface("Old base"));

    EditorJobSurfaceNames = [] { return std::vector<std::string>{"Ground 2019"}; };
    ASSERT_EQ(ShowWithSteps({{"Ramp", 1}}), mrOk);
    ASSERT_EQ(GetCurrentRoadIndex(), 1);
    ResetNatSurfaces();
    ASSERT_TRUE(LoadNatSurfaces());
    TNatSurfHeader header;
    ASSERT_TRUE(GetNatSurfHeader(header));
    ASSERT_EQ(header.count, 1);
    EXPECT_EQ(NatSurfaceName(header.order[0]), "Ground 2019");
    EXPECT_EQ(NatSurfacePlace(header.order[0]), 1);
}

TEST_F(NewRoad, AnOpenRoadLeavesThePlanWithItsDesignPoints)
{
    std::vector<std::string> steps;
    EditorCloseRoadDisplay = [&] { steps.push_back("close display"); };
    EditorPlotRoadDesignPoints = [&] { steps.push_back("design points " + std::to_string(GetCurrentRoadIndex())); };
    ASSERT_EQ(ShowWithSteps({{"First"}}), mrOk);
    EXPECT_EQ(steps, std::vector<std::string>{"close display"});
    steps.clear();
    ExistingRoad(1, "First");
    ASSERT_EQ(ShowWithSteps({{"Second"}}), mrOk);
    EXPECT_EQ(steps, (std::vector<std::string>{"close display", "design points 1"}));
    EXPECT_EQ(GetCurrentRoadIndex(), 2);
}

TEST_F(NewRoad, NoFreeRoadNumberCancelsTheDialog)
{
    for (int road = 1; road <= MaxRoadNumber; ++road) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "RVAL%03d", road);
        dir.write(stem, "");
    }
    EXPECT_EQ(ShowWithSteps({{"One too many"}}), mrCancel);
    EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(TextNoFreeRoadNumber)});
    EXPECT_EQ(GetCurrentRoadIndex(), 0);
}

TEST_F(NewRoad, EntriesAddedToTheOpenRoad)
{
    ASSERT_TRUE(CreateRoad(true));
    EXPECT_EQ(GetCurrentRoadIndex(), 1);
    ASSERT_TRUE(CreateRoad(false));
    EXPECT_EQ(StringEntry(1).used, 1);
    EXPECT_EQ(RoadEditState().currentEntry, 1);
    for (int k = 2; k < AlignmentCount; ++k) StringEntry(k).used = 1;
    std::vector<int> conditions;
    RoadDataSeams().RoadCondition = [&](int kind, long double) { conditions.push_back(kind); };
    EXPECT_TRUE(CreateRoad(false));
    EXPECT_EQ(conditions, std::vector<int>{RoadConditionNoFreeString});
    EXPECT_EQ(RoadEditState().currentEntry, 1);
}

TEST_F(NewRoad, ImportedRoadsGetUniqueNames)
{
    ExistingRoad(1, "A");
    ExistingRoad(2, "A-1");
    std::vector<std::string> steps;
    EditorImportHorizontal = [&](TRoadImportKind kind) {
        steps.push_back(kind == TRoadImportKind::DataCollector ? "dc" : "cline");
        return true;
    };
    EditorElementsToIPs = [&] { steps.push_back("ips"); };
    EditorRecomputeRoadIPs = [&] { steps.push_back("recompute"); };
    RoadImportState().kind = TRoadImportKind::DataCollector;
    RoadImportState().name = "A";
    ASSERT_TRUE(CreateRoad(true));
    EXPECT_FALSE(RoadImportState().failed);
    EXPECT_EQ(GetCurrentRoadIndex(), 3);
    EXPECT_EQ(RoadModel().roadName, "A-2");
    std::string stored;
    ASSERT_TRUE(GetRoadInfoString(3, stored));
    EXPECT_EQ(stored, "A-2");
    EXPECT_FALSE(RoadEditState().ipPageFlag);
    EXPECT_EQ(steps, (std::vector<std::string>{"dc", "ips", "recompute"}));

    // A centre-line import names the road by its number; a failed reading sets the flag.
    dir.write("RDEF003", "x");
    RoadImportState().kind = TRoadImportKind::CentreLine;
    EditorImportHorizontal = [](TRoadImportKind) { return false; };
    EXPECT_TRUE(CreateRoad(true));
    EXPECT_TRUE(RoadImportState().failed);
    EXPECT_EQ(RoadModel().roadName, LoadLangString(TextImportedRoadName) + "4");
}

}  // namespace

// A road keyed in keeps the template library that was current when it was made: saved, another
// library made current (as an import of a road makes its own), and the road opened again, its
// own library is current again.
namespace {

TEST_F(NewRoad, AKeyedRoadOpensWithTheLibraryItWasMadeOn)
{
    ResetTemplateLibrary();
    bool existed = false;
    ASSERT_TRUE(CreateTemplateLibrary("Standard", existed));
    ASSERT_TRUE(CreateTemplateLibrary("Keyed", existed));
    const int keyed = GetTemplateLibraryIndex();
    ASSERT_EQ(keyed, 2);
    EXPECT_EQ(ShowWithSteps({{"Hill Road"}}), mrOk);
    const int stored = SettingsA().templateLibrary;
    EXPECT_EQ(stored, keyed);
    // Its route of one IP keyed in, and the road saved.
    std::uint8_t ip[RoadDefIPSize] = {};
    InitAlignmentRecord(0, ip, 0);
    PagedArrayPut(RoadModel().alignmentTable, 1, ip);
    RoadModel().ipChains[0] = {1, 0, 0, 1, 1, 1};
    RoadModel().endStation = 200;
    ASSERT_TRUE(SaveRoadDefinition());
    ASSERT_TRUE(CreateTemplateLibrary("Imported", existed));
    ASSERT_EQ(GetTemplateLibraryIndex(), 3);
    ResetRoadEditState();
    ASSERT_TRUE(OpenRoadByName("Hill Road"));
    EXPECT_EQ(GetTemplateLibraryIndex(), keyed);
    EXPECT_EQ(TemplateLibraryName(GetTemplateLibraryIndex()), "Keyed");
    ResetTemplateLibrary();
}

}  // namespace
