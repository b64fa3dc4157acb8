// The Save As dialog of the open road.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/editor/RoadNames.h"
#include "road/editor/roadcopy.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/units/PagedArray.h"

#include <cstring>
#include <filesystem>

namespace {

using namespace editor_test;

class SaveAs : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        RegisterCopyRoadForm();
    }
    // Shows the dialog over the open road; each step types a name (none: as it is) and presses OK,
    // with the answers of the questions asked meanwhile.
    int ShowWithSteps(const std::vector<std::string>& names, std::vector<std::string>* shown = nullptr)
    {
        frontEnd.Add([=](TCustomForm& f) {
            auto& form = dynamic_cast<TCopyRoad&>(f);
            for (const std::string& n : names) {
                form.NewRoad->SetText(n);
                form.OkBut->Click();
                if (shown) shown->push_back(form.NewRoad->Text());
                if (form.ModalResult() != mrNone) return;
            }
        });
        return SaveRoadAsCommand() ? mrOk : mrCancel;
    }
};

TEST_F(SaveAs, TheEditedStateTakesTheNewNameAndTheSavedStateKeepsTheOld)
{
    SavedRoad(1, "Main", 100);
    OpenSmallRoad(1, "Main", 200);  // edited, not saved
    std::vector<std::string> captions;
    EditorSetRoadCaption = [&](const std::string& c) { captions.push_back(c); };
    std::vector<std::string> shown;
    ASSERT_EQ(ShowWithSteps({"  Main North "}, &shown), mrOk);
    EXPECT_EQ(shown, std::vector<std::string>{"Main North"});
    EXPECT_EQ(GetCurrentRoadIndex(), 1);
    EXPECT_EQ(RoadModel().roadName, "Main North");
    EXPECT_EQ(captions, std::vector<std::string>{"Main North"});
    EXPECT_EQ(dcw::GetDcJobName(), "Main North");
    EXPECT_EQ(InfoName(1), "Main North");
    EXPECT_EQ(InfoName(2), "Main");
    EXPECT_EQ(SavedEnd(1), 200);
    EXPECT_EQ(SavedEnd(2), 100);
}

// The checks that keep the dialog open.
TEST_F(SaveAs, NamesThatAreRefused)
{
    SavedRoad(1, "Main", 100);
    struct Case {
        std::string typed;
        int text;           // 0: no message
        std::string field;  // the field afterwards
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQR", TextRoadNameTooLong, "ABCDEFGHIJKLMNOP"},
        {"A<B", TextRoadNameForbidden, "A<B"},
        {"MAIN", TextSaveAsSameName, "MAIN"},
        {" main ", TextSaveAsSameName, "main"},
        // An empty name saves nothing and waits for a name.
        {"   ", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::size_t asked = prompter.Prompts().size();
        std::vector<std::string> shown;
        EXPECT_EQ(ShowWithSteps({c.typed}, &shown), mrCancel);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.field);
        if (c.text) {
            ASSERT_EQ(prompter.Prompts().size(), asked + 1);
            EXPECT_EQ(prompter.LastText(), LoadLangString(static_cast<unsigned>(c.text)));
        } else {
            EXPECT_EQ(prompter.Prompts().size(), asked);
        }
        EXPECT_EQ(InfoName(1), "Main");
        EXPECT_EQ(InfoName(2), "");
    }
}

TEST_F(SaveAs, ReplacingARoadAsksFirst)
{
    SavedRoad(3, "Ramp", 50);
    SavedRoad(1, "Main", 100);
    OpenSmallRoad(1, "Main", 200);
    // No: both roads stay and the dialog stays open.
    prompter.Answer(IDNO);
    std::vector<std::string> shown;
    EXPECT_EQ(ShowWithSteps({"ramp"}, &shown), mrCancel);
    EXPECT_EQ(prompter.LastText(), LoadLangString(TextSaveAsReplace));
    EXPECT_EQ(InfoName(3), "Ramp");
    EXPECT_EQ(InfoName(1), "Main");
    // Yes: the old state of Main replaces Ramp's files under number 3.
    OpenSmallRoad(1, "Main", 200);
    prompter.Answer(IDYES);
    ASSERT_EQ(ShowWithSteps({"Ramp"}), mrOk);
    EXPECT_EQ(InfoName(1), "Ramp");
    EXPECT_EQ(InfoName(3), "Main");
    EXPECT_EQ(SavedEnd(3), 100);
    EXPECT_EQ(SavedEnd(1), 200);
}

// A replaced road goes even when the open road has no saved state to copy over it: no two roads
// of one name are left.
TEST_F(SaveAs, ReplacingWithoutASavedStateDeletesTheReplacedRoad)
{
    SavedRoad(3, "Ramp", 50);
    dir.write("NATXS003", "x");
    OpenSmallRoad(1, "Main", 200);  // never saved
    ASSERT_FALSE(std::filesystem::exists(dir.file("RDEF001")));
    prompter.Answer(IDYES);
    ASSERT_EQ(ShowWithSteps({"Ramp"}), mrOk);
    EXPECT_EQ(InfoName(1), "Ramp");
    EXPECT_EQ(InfoName(3), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("RDEF003")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("NATXS003")));
    EXPECT_EQ(JobRoadNames(), std::vector<std::string>{"Ramp"});
}

TEST_F(SaveAs, NoFreeRoadNumberClosesTheDialog)
{
    SavedRoad(1, "Main", 100);
    for (int road = 2; road <= MaxRoadNumber; ++road) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "RVAL%03d", road);
        dir.write(stem, "");
    }
    OpenSmallRoad(1, "Main", 200);
    EXPECT_EQ(ShowWithSteps({"Other"}), mrCancel);
    EXPECT_EQ(prompter.LastText(), LoadLangString(TextNoFreeRoadNumber));
    EXPECT_EQ(InfoName(1), "Main");
    EXPECT_EQ(SavedEnd(1), 100);
}

}  // namespace
