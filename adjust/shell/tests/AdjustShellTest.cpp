// The adjustment library as the desktop loads it: its resources, the engine version it accepts,
// the open and close of the subsystem over a project, the adjusted point panel's place in the
// property inset sheets, and the library's ordered map.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tAdjustSubSystem.h"
#include "adjust/shell/tSkipList2.h"
#include "adjust/shell/tTarkelSeams.h"
#include "framework/app/tPanel.h"
#include "adjustment-engine/Keltor.h"
#include "framework/plan/tFileFilter.h"
#include "desktop/shell/tOptionalSubSystems.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace adjust_shell_test {

// Loads the adjustment subsystem as the desktop does and follows it through open, close and
// deletion, then tests the library's skip list by itself. The engine's version and close calls are
// replaced by functions that read and count in the globals here, so a test sets the globals first
// and then opens the subsystem. The resources, hooks, call tables and settings are process-wide,
// and the fixture resets them around every test. The skip list tests need no project: one compares
// the list with a std::map, the other feeds it chosen draws.
std::string g_version;
int g_versionAnswer = 1;
int g_closes = 0;

// The text and the return value are set separately, so a test can give the right version together
// with a failing answer. The caller supplies the buffer, so g_version must stay short.
int FakeVersion(char* buffer)
{
    std::strcpy(buffer, g_version.c_str());
    return g_versionAnswer;
}

int FakeClose(int, int)
{
    ++g_closes;
    return 0;
}

class AdjustShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        CUiResources::Reset();
        // Makes the library load its resources anew in each test, which the test of the missing
        // resource module relies on.
        TarkelForgetResources();
        tTarkelSeams::Get() = tTarkelSeams();
        g_version = "1.1000";
        g_versionAnswer = 1;
        g_closes = 0;
        tKeltorNetworkCalls fake;
        fake.GetDLLVersion = &FakeVersion;
        fake.CloseNetwork = &FakeClose;
        previous_ = SetKeltorNetworkCalls(fake);
        // Swaps in an empty table and keeps the old one. The data engine's calls are thus empty
        // until the library is loaded, so a test can tell that the loading filled them.
        previousData_ = tNetworkTransformation::SetKeltorCalls({});
    }
    void TearDown() override
    {
        tTarkelSeams::Get() = tTarkelSeams();
        SetKeltorNetworkCalls(previous_);
        tNetworkTransformation::SetKeltorCalls(previousData_);
        tOptionalSubSystems::Reset();
        TarkelForgetResources();
        tResourceModules::Reset();
        CUiResources::Reset();
        tAppConfig::Shutdown();
    }

    PointsTestProject project;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};

private:
    tKeltorNetworkCalls previous_;
    tKeltorCalls previousData_;
};

// The text up to the error code, which the test reads from what follows. The odd spacing is part
// of the comparison.
const std::string kResourceMessage = "Could not load resources for Tarkel Subsystem, TarkelRes.dll .  Code : ";

TEST_F(AdjustShell, TheDesktopLoadsTheLibraryWhichJoinsTheStoreOnceAndInstallsTheDatumCalls)
{
    // Other subsystems may already be in the store, so the test compares with this size rather
    // than with a fixed number.
    const int before = static_cast<int>(tSubSystem::Store().GetSize());
    tSubSystem* made = tOptionalSubSystems::Load(tOptionalSubSystems::kAdjust);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<int>(tSubSystem::Store().GetSize()), before + 1);
    EXPECT_EQ(tSubSystem::Store()[tSubSystem::Store().GetSize() - 1], made);
    EXPECT_EQ(tAdjustSubSystem::Current(), made);
    EXPECT_TRUE(TarkelResourcesLoaded());
    EXPECT_TRUE(prompter.Prompts().empty());
    EXPECT_NE(std::string(LoadStr(55030)), "");

    // The data engine reads the stored datum through the engine's calls now.
    const tKeltorCalls installed = tNetworkTransformation::SetKeltorCalls({});
    EXPECT_NE(installed.GetDatumDefinition, nullptr);
    EXPECT_NE(installed.GetParameterGroupInfo, nullptr);

    // The subsystem contributes no filter and never refuses a close.
    tFilterArray filters;
    made->AppendImportFilters(filters, CorvaneDevices(), 0);
    made->AppendExportFilters(filters, CorvaneDevices(), 0);
    EXPECT_TRUE(filters.empty());
    EXPECT_EQ(made->CanCloseProject(), 1);
    EXPECT_EQ(made->CanShutdown(), 1);
    EXPECT_EQ(made->ToolBarCount(), 0);
    long result = 0;
    EXPECT_EQ(made->OnRegisteredMessage(result, 0xC123, 0, 0), 0);
    // The destructor takes the subsystem out of the store and clears Current(), so no close or
    // unload call is needed.
    delete made;
    EXPECT_EQ(static_cast<int>(tSubSystem::Store().GetSize()), before);
    EXPECT_EQ(tAdjustSubSystem::Current(), nullptr);
}

TEST_F(AdjustShell, WithoutItsResourcesTheLibraryTellsItOnceWithTheCodeAndStillWorks)
{
    suite_testing::TempDir empty;
    // An empty folder holds no resource module, so the load has to fail.
    tResourceModules::SetFolder(empty.path());
    tSubSystem* first = LoadAdjustSubSystem();
    // The second load meets the same failure but adds no prompt.
    tSubSystem* second = LoadAdjustSubSystem();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(TarkelResourcesLoaded());
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    const std::string text = prompter.LastText();
    // rfind() with position 0 looks at the start of the text alone, so this tests that the message
    // begins with the constant.
    ASSERT_EQ(text.rfind(kResourceMessage, 0), 0u) << text;
    // Reads the code after the prefix. std::stoi throws if no number stands there, so a message
    // without a code fails the test too.
    EXPECT_NE(std::stoi(text.substr(kResourceMessage.size())), 0);
    delete second;
    first->Open(tString(project.Folder()));
    EXPECT_TRUE(first->IsOpen());
    // The missing resources do not stop the engine check: the fake version is still accepted and
    // the project gets its network.
    EXPECT_NE(tAdjustNetwork::TheNetwork(), nullptr);
    first->Close();
    delete first;
}

TEST_F(AdjustShell, OnlyTheEngineVersionThisLibrarySpeaksGetsANetwork)
{
    struct Case {
        const char* version;
        int answer;
        bool accepted;
    };
    // The version must match as text. "1.100" and "1.10000" equal "1.1000" as numbers and are
    // still refused, and the right text is refused when the call answers 0.
    const Case cases[] = {
        {"1.1000", 1, true}, {"1.100", 1, false}, {"1.10000", 1, false},
        {"1.1001", 1, false}, {"1.1000", 0, false}, {"", 1, false},
    };
    tAdjustSubSystem* ss = static_cast<tAdjustSubSystem*>(LoadAdjustSubSystem());
    ASSERT_NE(ss, nullptr);
    KodrinClient* client = tAdjustSubSystem::Client();
    ASSERT_NE(client, nullptr);
    // The client has subscribers of its own, so the counts are compared with those before the
    // first open.
    const int systemBefore = client->SystemEventPublisher().SubscriberCount();
    const int changeBefore = client->CRUDPublisher().SubscriberCount();
    for (const Case& c : cases) {
        g_version = c.version;
        g_versionAnswer = c.answer;
        g_closes = 0;
        ss->Open(tString(project.Folder()));
        // A refused engine does not keep the subsystem from opening: it is open, but without a
        // network.
        EXPECT_TRUE(ss->IsOpen());
        EXPECT_EQ(ss->EngineAccepted(), c.accepted ? 1 : 0) << c.version;
        EXPECT_EQ(tAdjustNetwork::TheNetwork() != nullptr, c.accepted) << c.version;
        EXPECT_EQ(client->SystemEventPublisher().SubscriberCount(), systemBefore + (c.accepted ? 1 : 0));
        EXPECT_EQ(client->CRUDPublisher().SubscriberCount(), changeBefore + (c.accepted ? 1 : 0));
        if (c.accepted) {
            // The subscribed network hears system event 4 once it has opened its engine network.
            tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
            // Builds an engine network and closes it again, so the first event finds none open and
            // leaves the network current. After the second build the same event makes it stale.
            // That is two networks built, which the close count of 2 below covers.
            network->EnsureBuilt();
            network->CloseNetwork();
            tSystemEvent four{4, nullptr};
            client->PublishSystemEvent(&four);
            EXPECT_FALSE(network->Stale());
            network->EnsureBuilt();
            client->PublishSystemEvent(&four);
            EXPECT_TRUE(network->Stale());
        }
        ss->Close();
        EXPECT_FALSE(ss->IsOpen());
        EXPECT_EQ(tAdjustNetwork::TheNetwork(), nullptr);
        // Closing has to remove both subscriptions, or the publishers would keep a pointer to a
        // network that is gone.
        EXPECT_EQ(client->SystemEventPublisher().SubscriberCount(), systemBefore);
        EXPECT_EQ(client->CRUDPublisher().SubscriberCount(), changeBefore);
        // Only an accepted engine had networks to close.
        EXPECT_EQ(g_closes, c.accepted ? 2 : 0) << c.version;
    }

    // The datum mode is the project's: kept in its configuration from one open to the next.
    g_version = "1.1000";
    g_versionAnswer = 1;
    ss->Open(tString(project.Folder()));
    ASSERT_NE(tAdjustNetwork::TheNetwork(), nullptr);
    EXPECT_EQ(tAdjustNetwork::TheNetwork()->Mode(), 1);
    tAdjustNetwork::TheNetwork()->SetMode(0);
    ss->Close();
    const tString section("Adjustment");
    // The start value -1 is neither mode, so a read that left the variable alone would show.
    int stored = -1;
    EXPECT_TRUE(tProjCfg::Get(section, tString("WGS84System"), stored));
    EXPECT_EQ(stored, 0);
    EXPECT_TRUE(tProjCfg::Get(section, tString("Terr Scalar Value"), stored));
    EXPECT_EQ(stored, 1);
    // An entry is read only whole.
    tProjCfg::Put(section, tString("Terr Scalar Strategy"), 3);
    tProjCfg::Delete(section, tString("Terr Scalar Value"));
    tProjCfg::Put(section, tString("Geoid Scalar Strategy"), 2);
    tProjCfg::Put(section, tString("Geoid Scalar Value"), 4);
    // The user weights of each group kind come from their own section when the parts attach.
    tProjCfg::Put(tString("Adjustment User Weights 1"), tString("Global"), 20000.0);
    tProjCfg::Put(tString("Adjustment User Weights 2"), tString("Global"), 2.5);
    ss->Open(tString(project.Folder()));
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    EXPECT_EQ(network->Mode(), 0);
    EXPECT_EQ(network->Entry(1).strategy, 1);
    EXPECT_EQ(network->Entry(1).weighting, 1);
    EXPECT_EQ(network->Entry(2).strategy, 2);
    EXPECT_EQ(network->Entry(2).weighting, 4);
    EXPECT_EQ(network->Entry(2).groupKind, 2);
    // The weights are read when the network's parts attach, so it has to be built before they are
    // compared.
    ASSERT_TRUE(network->EnsureBuilt());
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(network->GroupWeight(kind).Index(), kind);
    EXPECT_DOUBLE_EQ(network->GroupWeight(0).GlobalWeight(), 1.0);
    EXPECT_DOUBLE_EQ(network->GroupWeight(1).GlobalWeight(), 10000.0);
    EXPECT_DOUBLE_EQ(network->GroupWeight(2).GlobalWeight(), 2.5);
    ss->Close();
    delete ss;
}

class CountedInset : public tInset {
public:
    CountedInset() : tInset(0) {}
};

TEST_F(AdjustShell, TheAdjustedPointPanelJoinsOnlyTheSheetOfAnAdjustedPoint)
{
    tAdjustSubSystem* ss = static_cast<tAdjustSubSystem*>(LoadAdjustSubSystem());
    ASSERT_NE(ss, nullptr);
    std::vector<long> asked;
    // Notes every point the subsystem asks a panel for, so the test can also show that it did not
    // ask.
    tTarkelSeams::Get().adjustedPointPanel = [&asked](long pointID) -> tInset* {
        asked.push_back(pointID);
        return new CountedInset;
    };
    const long adjusted = project.Execute("INSERT INTO Point (Name) VALUES ('A1')");
    const long plain = project.Execute("INSERT INTO Point (Name) VALUES ('P2')");
    // This row is what makes A1 an adjusted point; P2 has none.
    project.Execute("INSERT INTO [Point Adjustment Info] (PointID, SemiMajorAxis) VALUES (" + std::to_string(adjusted) +
                    ", 0.01)");
    const long vector = project.Execute("INSERT INTO Vector (DeltaX) VALUES (1.0)");

    {
        tSurveyDataInsetSheet sheet(tRecordHandle(ttPoint, adjusted));
        ss->AddPropertyPanelInsets(&sheet);
        EXPECT_EQ(asked, std::vector<long>{adjusted});
    }
    asked.clear();
    {
        tSurveyDataInsetSheet sheet(tRecordHandle(ttPoint, plain));
        ss->AddPropertyPanelInsets(&sheet);
        // Vector and point identifiers come from separate tables and may be equal, so the
        // subsystem must look at the record's type and not just its number.
        tSurveyDataInsetSheet vectorSheet(tRecordHandle(ttVector, vector));
        ss->AddPropertyPanelInsets(&vectorSheet);
        // A sheet of the base class has no survey record to look up, and a null sheet must be
        // passed over as well.
        tInsetSheet other(0);
        ss->AddPropertyPanelInsets(&other);
        ss->AddPropertyPanelInsets(nullptr);
    }
    EXPECT_TRUE(asked.empty());
    delete ss;
}

// The skip list against std::map of the newest-first value lists, on random operations.
TEST(SkipList2, AgreesWithAnOrderedMapOnRandomOperations)
{
    // Fixed seeds make a failure repeatable, and the seed and step in the messages lead back to
    // it.
    for (unsigned seed : {1u, 77u, 20261219u}) {
        std::mt19937 random(seed);
        tSkipList2<int, int> list([&random] { return static_cast<unsigned>(random()); });
        std::map<int, std::vector<int>> oracle;  // newest last
        int size = 0;
        for (int step = 0; step < 10000; ++step) {
            // Keys run from -150 to 149. About 5000 inserts over 300 keys give many duplicates,
            // which is where the order of equal keys matters.
            const int key = static_cast<int>(random() % 300) - 150;
            // Half the steps insert, three in ten look up and two in ten erase, so the list keeps
            // growing while keys still disappear.
            const unsigned op = random() % 10;
            if (op < 5) {
                list.Insert(key, step);
                oracle[key].push_back(step);
                ++size;
            } else if (op < 8) {
                const int* found = list.Find(key);
                auto it = oracle.find(key);
                ASSERT_EQ(found != nullptr, it != oracle.end()) << seed << " " << step;
                // Among equal keys Find() must return the value inserted last.
                if (found) ASSERT_EQ(*found, it->second.back());
            } else {
                auto it = oracle.find(key);
                // Erase() takes away one pair, the newest of its key, and returns false if the key
                // is absent. The older values stay and become visible again.
                ASSERT_EQ(list.Erase(key), it != oracle.end()) << seed << " " << step;
                if (it != oracle.end()) {
                    it->second.pop_back();
                    // An empty entry must go, since the other steps take a key's presence in the
                    // map to mean that it still has a value.
                    if (it->second.empty()) oracle.erase(it);
                    --size;
                }
            }
            ASSERT_EQ(list.Count(), size);
        }
        std::vector<std::pair<int, int>> walked, expected;
        list.ForEach([&walked](int k, int v) { walked.emplace_back(k, v); });
        // The map gives the keys in ascending order, and walking each vector backwards gives the
        // newest value first, which is the order ForEach() must produce.
        for (const auto& [k, values] : oracle)
            for (auto v = values.rbegin(); v != values.rend(); ++v) expected.emplace_back(k, *v);
        EXPECT_EQ(walked, expected) << seed;

        // A copy holds the same pairs in the same order.
        const tSkipList2<int, int> copy(list);
        std::vector<std::pair<int, int>> copied;
        copy.ForEach([&copied](int k, int v) { copied.emplace_back(k, v); });
        EXPECT_EQ(copied, expected);
        list.Clear();
        EXPECT_TRUE(list.Empty());
        // A key that was surely in the list before Clear() must no longer be found.
        EXPECT_EQ(list.Find(expected.front().first), nullptr);
    }
}

TEST(SkipList2, LevelsRiseWhileTheDrawIsDivisibleByFourUpToTen)
{
    // A level starts at 1 and rises by one for each draw divisible by 4, up to the first that is
    // not. The zeros run on past the nine that level 10 takes, so without the limit the third node
    // would rise higher.
    const std::vector<unsigned> draws = {1, 4, 8, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    std::size_t next = 0;
    tSkipList2<int, int> list([&] { return draws[next++ % draws.size()]; });
    list.Insert(1, 0);  // draw 1: level 1
    list.Insert(2, 0);  // 4, 8, 3: level 3
    list.Insert(3, 0);  // nine zeros: level 10, the rest unused
    std::vector<int> levels;
    // The levels come in key order, which here is also the order of insertion.
    list.ForEachLevel([&levels](int level) { levels.push_back(level); });
    EXPECT_EQ(levels, (std::vector<int>{1, 3, 10}));
}

} // namespace adjust_shell_test
