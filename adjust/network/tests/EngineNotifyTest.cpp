// The engine's notifications reaching the network through the callback it opened the engine
// network with: the progress bar and its Cancel, the end of a run, the engine's messages as status
// texts and message boxes, and the texts of message codes and computation statuses.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tTarkelSeams.h"
#include "framework/app/tProgressBar.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine_notify_test {

constexpr UINT kHelpPrompt = 4150 + 0x10000;

struct Engine {
    KT_Callback callback = nullptr;
    std::vector<int> aborts;  // the handles aborted
    std::vector<KT_Station> stations;
    int groupNumber = 0;  // the one group the engine knows
    KT_ParameterGroupInfo group{};
};
Engine g_engine;

int Open(int, const char*, KT_Callback callback, KT_DatumDefinition*, int* handle, const char*)
{
    g_engine.callback = callback;
    *handle = 9;
    return 0;
}
int Close(int, int) { return 0; }
int Abort(int handle)
{
    g_engine.aborts.push_back(handle);
    return 0;
}
int GetStation(int, int station, KT_Station* out)
{
    if (station < 1 || station > static_cast<int>(g_engine.stations.size())) return KT_StatusUnknownStation;
    *out = g_engine.stations[static_cast<std::size_t>(station - 1)];
    return 0;
}
int GetGroup(int, int group, KT_ParameterGroupInfo* info)
{
    if (group != g_engine.groupNumber) return 0;
    *info = g_engine.group;
    return 1;
}

// What the application's status bar was given.
class StatusBar : public KodrinNotificationTarget {
public:
    void StatusBarMessage(tString text) override { texts.emplace_back(text.GetString()); }
    void UpdateStatusBar() override {}
    void ResetStatusBarMessage() override {}
    void ViewStatusChanged() override {}
    void ClearStatusIndicator(long) override {}
    void ShowStatusIndicator(long, long, tString, long) override {}
    void ProgressBarStart(tString) override {}
    void ProgressBarPercentComplete(long) override {}
    void ProgressBarStop() override {}
    int ProgressBarCancelPressed() override { return 0; }
    void HideLayer(long) override {}
    std::vector<std::string> texts;
};

std::string Text(unsigned id) { return LoadStr(id); }
std::string Fill(std::string text, const std::string& first, const std::string& second = std::string())
{
    if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, first);
    if (const auto at = text.find("%2"); at != std::string::npos) text.replace(at, 2, second);
    return text;
}

class EngineNotify : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_engine = Engine();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        tTarkelSeams::Get() = tTarkelSeams();
        tKeltorNetworkCalls fake;
        fake.OpenEmptyNetwork = &Open;
        fake.CloseNetwork = &Close;
        fake.AbortAdjustmentNow = &Abort;
        fake.GetStationData = &GetStation;
        fake.GetParameterGroupInfo = &GetGroup;
        previous_ = SetKeltorNetworkCalls(fake);
        network.Attach();
        network.OpenNetwork();
        Kodrin::Owner(&statusBar);
        ASSERT_NE(g_engine.callback, nullptr);
    }
    void TearDown() override
    {
        Kodrin::Owner(nullptr);
        network.CloseNetwork();
        SetKeltorNetworkCalls(previous_);
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }
    void Notify(long code, void* data = nullptr)
    {
        g_engine.callback(nullptr, nullptr, reinterpret_cast<void*>(static_cast<std::intptr_t>(code)), data);
    }
    void Progress(std::int32_t count, std::int32_t iteration)
    {
        std::int32_t values[2] = {count, iteration};
        Notify(KT_NotifyProgress, values);
    }
    void Message(std::int32_t code, std::int32_t station, std::int32_t group = 0, const char* text = "")
    {
        KT_Message message{};
        message.code = code;
        message.station = station;
        message.group = group;
        std::strncpy(message.text, text, sizeof message.text - 1);
        Notify(KT_NotifyMessage, &message);
    }
    long Station(const char* name)
    {
        const long id = project.Execute(std::string("INSERT INTO Point (Name, NetworkFlowOut, FlowOut2, FlowOut3) VALUES ('") +
                                        name + "', 0, 0, 0)");
        KT_Station station{};
        station.pointId = static_cast<std::int32_t>(id);
        g_engine.stations.push_back(station);
        return static_cast<long>(g_engine.stations.size());
    }

    PointsTestProject project;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    StatusBar statusBar;
    tAdjustNetwork network;

private:
    tKeltorNetworkCalls previous_;
};

TEST_F(EngineNotify, TheProgressBarFollowsARunAndItsTextChangesOnlyWithTheIteration)
{
    Progress(10, 1);  // before the start: no bar, nothing happens
    EXPECT_EQ(network.Progress(), nullptr);
    EXPECT_TRUE(g_engine.aborts.empty());

    Notify(KT_NotifyStart);
    tProgressBar* bar = network.Progress();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Total(), 100);
    EXPECT_TRUE(bar->CancelOffered());
    Progress(10, 1);
    EXPECT_EQ(std::string(bar->Text().GetString()), Fill(Text(40104), "1"));
    bar->SetText(tString("kept"));
    Progress(35, 1);  // the same iteration leaves the text alone
    EXPECT_EQ(std::string(bar->Text().GetString()), "kept");
    EXPECT_EQ(bar->Count(), 35);
    Progress(50, 2);
    EXPECT_EQ(std::string(bar->Text().GetString()), Fill(Text(40104), "2"));
    EXPECT_TRUE(g_engine.aborts.empty());

    KT_NetworkResults results{};
    Notify(KT_NotifyEnd, &results);
    EXPECT_EQ(network.Progress(), nullptr);
    EXPECT_EQ(network.Finished(), 1);
    // Finished is told by the adjust command once the results are written, not by the engine's end.
    EXPECT_TRUE(statusBar.texts.empty());

    // An end without results: finished, but without data.
    Notify(KT_NotifyStart);
    Notify(KT_NotifyEnd, nullptr);
    EXPECT_EQ(network.Finished(), 0);
    EXPECT_EQ(network.Progress(), nullptr);
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(EngineNotify, CancelAbortsTheRunningAdjustmentOncePerRun)
{
    Notify(KT_NotifyStart);
    network.Progress()->PressCancel();
    Progress(10, 1);
    Progress(20, 1);
    Progress(30, 2);
    EXPECT_EQ(g_engine.aborts, std::vector<int>{9});

    // The next run starts with a bar of its own that can be cancelled again.
    Notify(KT_NotifyStart);
    Progress(10, 1);
    EXPECT_EQ(g_engine.aborts.size(), 1u);
    network.Progress()->PressCancel();
    Progress(20, 1);
    EXPECT_EQ(g_engine.aborts, (std::vector<int>{9, 9}));
}

TEST_F(EngineNotify, EngineMessagesBecomeStatusTextsAndMessageBoxes)
{
    const long known = Station("P7");
    KT_Station orphan{};
    orphan.pointId = 999999;  // no Point row
    g_engine.stations.push_back(orphan);
    const long unknownPoint = static_cast<long>(g_engine.stations.size());

    struct Case {
        std::int32_t code;
        long station;
        std::string prompt;  // "" for none
    };
    const std::vector<Case> cases = {
        {KT_MessageNoStartPosition, known, Fill(Text(40150), "P7")},
        {KT_MessageSingular, known, Fill(Text(40151), "P7")},
        {KT_MessageNotConverged, known, Fill(Text(40152), "P7")},
        {KT_MessageNoStartPosition, 77, ""},          // a station the engine does not know
        // A stop whose station cannot be named is told all the same, in general words.
        {KT_MessageSingular, unknownPoint, Text(40061)},  // its point is not in the project
        {KT_MessageSingular, 0, Text(40061)},             // no station, no free motion named
        {KT_MessageNotConverged, 77, Text(40062)},        // a station the engine does not know
        {12, known, Text(40106) + " " + Text(40053)},
        {KT_MessageNoObservations, 0, Text(40106) + " " + Text(40097)},
        {KT_MessageNoStartPositions, 0, Text(40106) + " " + Text(40052)},
        {KT_MessageHeldForDatum, known, Text(40106) + " " + Text(40065)},
        {KT_MessageUndetermined, known, Text(40106) + "   "},
        {99, 0, Text(40106) + "   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::size_t before = prompter.Prompts().size();
        Notify(KT_NotifyStart);
        Message(c.code, static_cast<std::int32_t>(c.station));
        EXPECT_EQ(network.Progress(), nullptr);  // every message ends the bar
        if (c.prompt.empty()) {
            EXPECT_EQ(prompter.Prompts().size(), before);
            continue;
        }
        ASSERT_EQ(prompter.Prompts().size(), before + 1);
        EXPECT_EQ(prompter.LastText(), c.prompt);
        EXPECT_EQ(prompter.Prompts().back().helpId, kHelpPrompt);
    }
    EXPECT_TRUE(statusBar.texts.empty());

    // Points without a start position are told one box each, and kept for the report's list.
    const std::size_t shown = prompter.Prompts().size();
    Message(KT_MessageNoStartPositions, 0);
    Message(KT_MessageNoStartPosition, known);
    Message(KT_MessageNoStartPosition, 77);
    EXPECT_EQ(prompter.Prompts().size(), shown + 2);
    ASSERT_EQ(network.LeftOutPoints().size(), 1u);
    EXPECT_STREQ(network.LeftOutPoints()[0].GetString(), "P7");
    Message(KT_MessageNoStartPositions, 0);
    EXPECT_TRUE(network.LeftOutPoints().empty()) << "each computation lists its own";
    // A datum that leaves motions of the network free: the engine's names, no station.
    Message(KT_MessageSingular, 0, 0, "rotation about the vertical, scale");
    EXPECT_EQ(prompter.LastText(), Fill(Text(40155), "rotation about the vertical, scale"));

    // The last-ditch tolerance is only told in the status bar.
    const std::size_t prompts = prompter.Prompts().size();
    Message(KT_MessageLastDitch, known);
    EXPECT_EQ(prompter.Prompts().size(), prompts);
    EXPECT_EQ(statusBar.texts, std::vector<std::string>{Text(40064)});

    // A text of the engine's own.
    char text[] = "datum shift too large";
    Notify(26, text);
    EXPECT_EQ(prompter.LastText(), Fill(Text(40102), text));
}

TEST_F(EngineNotify, SuppressedParametersAreListedInTheirFixedOrderWithTheGroupName)
{
    const long user = project.Execute("INSERT INTO [Transformation Parameter Group] (GroupType, Name) VALUES (1, 'Tripod 2')");
    const char* named = "height constant; distance constant, network scale and longitude deflection";
    struct Case {
        std::int32_t bits;
        std::string name;  // of the group in the group information
        std::string group;
    };
    const std::vector<Case> cases = {
        {1, "", Text(40077)},
        {2, "", Text(40078)},
        {4, "", Text(40079)},
        {8, std::to_string(user), "Tripod 2"},
    };
    g_engine.groupNumber = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        g_engine.group = KT_ParameterGroupInfo{};
        keltor_layout::WriteInt(g_engine.group.bytes, keltor_layout::kGroupHandle, 3);
        keltor_layout::WriteInt(g_engine.group.bytes, keltor_layout::kGroupFlags, c.bits);
        std::memcpy(g_engine.group.bytes + keltor_layout::kGroupName, c.name.c_str(), c.name.size());
        Message(KT_MessageSuppressed, 0, 3, named);
        const std::string list =
            "the " + Text(40113) + ", the " + Text(40116) + ", the " + Text(40118) + " and the " + Text(40119);
        EXPECT_EQ(prompter.LastText(), Fill(Text(40172), list, c.group));
        EXPECT_EQ(prompter.Prompts().back().helpId, kHelpPrompt);
    }
    // A group the engine cannot answer shows nothing.
    const std::size_t prompts = prompter.Prompts().size();
    Message(KT_MessageSuppressed, 0, 4, named);
    EXPECT_EQ(prompter.Prompts().size(), prompts);
}

TEST(EngineTexts, MessageCodesAndComputationStatuses)
{
    tResourceModules::Reset();
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
    const struct {
        long code;
        std::string text;
    } messages[] = {
        {10, "  "}, {11, Text(40052)}, {19, Text(40060)}, {24, Text(40065)}, {25, Text(40097)}, {26, "  "},
    };
    for (const auto& m : messages) EXPECT_EQ(std::string(tAdjustNetwork::MessageText(m.code).GetString()), m.text) << m.code;
    const struct {
        long status;
        unsigned text;
    } statuses[] = {{2, 40052}, {8, 40064}, {0, 40056}, {5, 40056}, {7, 40056}};
    for (const auto& s : statuses)
        EXPECT_EQ(std::string(tAdjustNetwork::StatusText(s.status).GetString()), Text(s.text)) << s.status;
    for (unsigned id = 40052; id <= 40065; ++id) EXPECT_FALSE(Text(id).empty()) << id;
    tResourceModules::Reset();
}

}  // namespace engine_notify_test
