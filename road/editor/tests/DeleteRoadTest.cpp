// Delete Road in the program: the road's template library of its name, its plan layers and its
// road information flags go with it, through what the program installs at its start.
#include "road/editor/tests/EditorProjectTest.h"

#include "platform/vcl/Dialogs.h"
#include "road/display/EntityManager.h"
#include "road/display/MessageBoxes.h"
#include "road/editor/RoadPoints.h"
#include "road/roaddata/RoadDataShell.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/DeleteRoad.h"
#include "road/shell/VesqorSeams.h"

#include <array>
#include <filesystem>

namespace {

// Runs the Delete Road form against the seams the program itself installs, with the project folder
// and the OK/Cancel confirmation replaced by the test's own. The seam table and the template
// library are process-wide state, so both are put back after each test.
class DeleteRoadInProgram : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        // Copied before the install calls below, so that TearDown restores the seams as they were
        // before this test.
        keptShell = VesqorSeams();
        InstallDisplayModelSeams();
        InstallRoadDataShellSeams();
        // Set after the install calls, so that these two replacements are the ones in force.
        RoadDataSeams().ProjectFolder = [this] { return folder; };
        RoadDataSeams().ConfirmOkCancel = [](const std::string&) { return true; };
        ResetTemplateLibrary();
    }
    void TearDown() override
    {
        ResetTemplateLibrary();
        VesqorSeams() = keptShell;
        EditorProjectTest::TearDown();
    }
    // Each group has 32 bytes of flags, one bit per road with the lowest bit first, so road must
    // lie in 0 to 255. Road 11 would be bit 3 of byte 1.
    static bool RoadFlag(int group, int road)
    {
        std::array<std::uint8_t, 32> flags{};
        GetRoadFileFlags(group, flags);
        return (flags[static_cast<std::size_t>(road / 8)] >> (road % 8)) & 1;
    }
    TVesqorSeams keptShell;
};

TEST_F(DeleteRoadInProgram, TheRoadsLibraryLayersAndFlagsGoWithIt)
{
    ExistingRoad(3, "Ramp");
    ExistingRoad(5, "Main");
    for (int group : {2, 5}) SetRoadInfoFlag(3, group, 2);
    bool existed = false;
    ASSERT_TRUE(CreateTemplateLibrary("Standard", existed));  // library 1
    // The case differs from the road name "Ramp", so the deletion below also shows that the two
    // names match regardless of case.
    ASSERT_TRUE(CreateTemplateLibrary("RAMP", existed));
    ASSERT_EQ(TemplateLibraryNumber("RAMP"), 2);
    const std::string library = TemplateFolder() + TemplateLibraryFileName(2);
    ASSERT_TRUE(std::filesystem::exists(library));
    ASSERT_TRUE(SelectTemplateLibrary("Standard", false));
    TLayerManager& layers = *ProgramModels().Plan->FLayerManager;
    for (const char* layer : {"_Ramp", "_Ramp(CTM)", "_Main"}) {
        ASSERT_EQ(layers.AddLayer(layer), 0) << layer;
        ASSERT_GT(AddPlanLayerPoint({10, 20}, layer, 0), 0) << layer;
    }

    // The current road is 5, while the form deletes road 3, picked by name in its list.
    SetCurrentRoadIndex(5);
    TDeleteRoad form(nullptr);
    form.FormShow();
    form.RoadList->SetItemIndex(form.RoadList->Items.IndexOf("Ramp"));
    // Both answers are queued before OKClick, which asks the questions while it runs.
    prompter.Answer(IDOK);  // delete the road
    prompter.Answer(IDOK);  // and its library
    form.OKClick();
    ASSERT_EQ(form.DeletedRoad(), 3);
    EXPECT_FALSE(std::filesystem::exists(library)) << "the library of the road's name is deleted";
    EXPECT_EQ(TemplateLibraryName(2), "");
    EXPECT_EQ(GetTemplateLibraryIndex(), 1) << "library 1 is current again";
    EXPECT_EQ(TemplateLibraryName(1), "Standard");
    EXPECT_LE(layers.IndexOfLayer("_Ramp"), 0);
    EXPECT_LE(layers.IndexOfLayer("_Ramp(CTM)"), 0);
    EXPECT_GT(layers.IndexOfLayer("_Main"), 0) << "another road's layer stays";
    EXPECT_FALSE(RoadFlag(5, 3));
    EXPECT_FALSE(RoadFlag(2, 3));
}

}  // namespace
