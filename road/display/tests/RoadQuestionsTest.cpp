// The road data's questions and road information flags once the display model's seams are
// installed, as the program installs them at its start: a question is a box the user answers, and
// the flags land in the road status cache.
#include "DisplayTest.h"
#include "platform/mfc/Prompter.h"
#include "road/display/DisplaySeams.h"
#include "road/display/MessageBoxes.h"
#include "road/display/RoadStatus.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/shell/PellamState.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/display/SymPatt.h"
#include "road/shell/units/NetFind.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/VesqorSeams.h"
#include "testing/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace {

class RoadQuestionsTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        keptRoad = RoadDataSeams();
        keptShell = VesqorSeams();
        keptDisplay = DisplaySeams();
        InstallDisplayModelSeams();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        SetRoadDataDir(dir.path());
        SetProjectDirs(dir.path() + "/", "", "", "", "");
        ResetRoadStatusCache();
    }
    void TearDown() override
    {
        ResetRoadStatusCache();
        RoadFlags() = TRoadFlags{};
        ResetRoadContext();
        RoadDataSeams() = keptRoad;
        VesqorSeams() = keptShell;
        DisplaySeams() = keptDisplay;
        DisplayTest::TearDown();
    }
    // A modified road 7 named "Bypass" is open.
    void OpenModifiedRoad()
    {
        SetCurrentRoadIndex(7);
        RoadModel().roadName = "Bypass";
        RoadFlags() = TRoadFlags{};
        RoadFlags().modified = true;
    }
    suite_testing::TempDir dir;
    TRoadDataSeams keptRoad;
    TVesqorSeams keptShell;
    TDisplaySeams keptDisplay;
};

TEST_F(RoadQuestionsTest, ClosingAModifiedRoadAsksTheUser)
{
    // Cancel keeps the road open and modified; the question names the road.
    OpenModifiedRoad();
    {
        CScriptedPrompter prompter{IDCANCEL};
        CPrompterScope scope(prompter);
        EXPECT_FALSE(CloseRoad(true, false));
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_NE(prompter.LastText().find("Bypass"), std::string::npos) << prompter.LastText();
        EXPECT_EQ(prompter.Remaining(), 0);
    }
    EXPECT_TRUE(RoadModified());
    // No discards the changes: nothing is written and the road is no longer modified.
    {
        CScriptedPrompter prompter{IDNO};
        CPrompterScope scope(prompter);
        EXPECT_TRUE(CloseRoad(true, false));
        EXPECT_EQ(prompter.Prompts().size(), 1u);
    }
    EXPECT_FALSE(RoadModified());
    EXPECT_FALSE(std::filesystem::exists(dir.file("RDEF007")));
}

TEST_F(RoadQuestionsTest, RoadInformationFlagsGoToTheStatusCache)
{
    OpenCurrentRoadStatus();
    std::array<std::uint8_t, 32> flags{};
    // The saved road definition marks its road present (group 5); another operation clears it.
    RoadDataSeams().SetRoadInfoFlag(9, 5, 2);
    GetRoadFileFlags(5, flags);
    EXPECT_EQ(flags[1], 2);
    RoadDataSeams().SetRoadInfoFlag(9, 5, 0);
    GetRoadFileFlags(5, flags);
    EXPECT_EQ(flags[1], 0);
}

// The road data's progress goes to the main window's message line: loading the design
// sections names what is read and the line goes back to the idle hint after.
TEST_F(RoadQuestionsTest, ProgressLinesGoToTheMessageLine)
{
    std::vector<std::string> lines;
    PellamState().Hooks.StatusText = [&](const std::string& text) { lines.push_back(text); };
    SetCurrentRoadIndex(7);
    ReleaseDesXS();
    ASSERT_TRUE(EnsureDesXSLoaded());
    PellamState().Hooks.StatusText = nullptr;
    ReleaseDesXS();
    EXPECT_EQ(lines, (std::vector<std::string>{LoadLangString(8477) + "...", LoadLangString(20564)}));
}

// A road whose IP chain is damaged (an IP that links back to itself) tells so in an error box when
// its stations are computed, instead of only failing.
TEST_F(RoadQuestionsTest, ADamagedRoadIsToldInAnErrorBox)
{
    ASSERT_TRUE(CreateRoadModelTables());
    TRoadModel& m = RoadModel();
    HorizIPRecord first{}, second{};
    first.next = 2;
    second.prev = 1;
    second.next = 2;  // the chain never ends
    WriteIPRecord(m.alignmentTable, 1, first);
    WriteIPRecord(m.alignmentTable, 2, second);
    m.ipChains[0].first = 1;
    m.ipChains[0].last = 2;
    {
        CScriptedPrompter prompter{IDOK, IDOK, IDOK};
        CPrompterScope scope(prompter);
        EXPECT_EQ(ComputeIPStations(0), TChainResult::Damaged);
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_EQ(prompter.LastText(), RoadConditionMessage(RoadConditionDamagedChain, 2));
        EXPECT_FALSE(prompter.LastText().empty());
    }
    FreeRoadModelTables();
}

// Opening a road makes the template library it names the loaded one: the templates the road's
// sections are built from are that library's, not those of the library loaded before.
TEST_F(RoadQuestionsTest, OpeningARoadLoadsTheTemplateLibraryItNames)
{
    ResetTemplateLibrary();
    SetTemplateLibraryIndex(2);
    ASSERT_TRUE(LoadTemplateLibrary());
    ASSERT_TRUE(TemplateCreate("WIDE"));
    ASSERT_TRUE(SaveTemplateLibrary());
    SetTemplateLibraryIndex(1);
    ASSERT_TRUE(ReloadTemplateLibrary());
    ASSERT_LE(TemplateIndexOf("WIDE"), 0);
    // The road of the sample project, saved with library 2 (its number in the settings record, the
    // file's second, at offset 104).
    std::string bytes =
        suite_testing::readFile(std::string(SUITE_SOURCE_DIR) + "/road/display/tests/data/bypass/RDEF001");
    ASSERT_EQ(bytes[351], 2) << "the settings record";
    bytes[351 + 104] = 2;
    bytes[351 + 105] = 0;
    dir.write("RDEF001", bytes);
    SetCurrentRoadIndex(1);
    {
        CScriptedPrompter prompter{IDOK, IDOK, IDOK};
        CPrompterScope scope(prompter);
        ASSERT_TRUE(OpenRoadDefinition());
    }
    EXPECT_EQ(GetTemplateLibraryIndex(), 2);
    EXPECT_GT(TemplateIndexOf("WIDE"), 0);
    FreeRoadModelTables();
    ResetTemplateLibrary();
}

// A material keeps the number of its symbol as the program's symbol table has it: a library saved
// with another table's numbers shows the symbol its name gives.
TEST_F(RoadQuestionsTest, MaterialsTakeTheNumberOfTheirSymbolsName)
{
    const std::string source = SUITE_SOURCE_DIR;
    ASSERT_TRUE(CreateSymbolAndPatternTables());
    ASSERT_EQ(LoadSymbolFile(source + "/road/display/tests/data/symbols.dat").Error, 0);
    ASSERT_EQ(FindSymbol("last"), 4);
    ClearSearchFolders();
    SetSearchFolder(1, dir.path() + "/");
    const std::string input = dir.write(
        "materials.json", R"([{"type":"header","version":3},
                              {"type":"item","name":"Topsoil","symbol":9,"symbolName":"last"},
                              {"type":"item","name":"Rock","symbol":7,"symbolName":"Pole"}])");
    const std::string command = "/usr/bin/python3 " + source + "/road/roaddata/tests/tools/roadfiles.py pack MATLIB '" +
                                dir.file("matlib01.dat") + "' < '" + input + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    ResetDesignLibraries();
    TMaterialRecord r;
    ASSERT_TRUE(FindMaterial("Topsoil", r));
    EXPECT_EQ(r[LibraryField::MaterialSymbol], 4);
    ASSERT_TRUE(FindMaterial("Rock", r));
    EXPECT_EQ(r[LibraryField::MaterialSymbol], 1);
    ResetDesignLibraries();
    ClearSearchFolders();
    FreeSymbolsAndPatterns();
}

}  // namespace
