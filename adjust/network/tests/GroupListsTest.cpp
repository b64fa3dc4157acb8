// The parameter groups and variance component groups of a project: the default rows a project
// gets, names, deletion and first saves with the observations following the identifiers, the
// controls the engine is given, the engine groups of a variance component group and their walk, and
// the user weights in the engine. The engine is the real one; the variance component group calls
// are a recording fake, so that the walk can be given the counts it tests.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tGroupSeams.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "adjustment-engine/KeltorRecords.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"
#include "testing/CommandOutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace group_lists_test {

std::vector<std::string> Lines(const std::string& out)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < out.size()) {
        const auto end = out.find('\n', start);
        lines.push_back(out.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The variance component groups the fake engine holds: number -> (name, category, count, flags).
struct FakeGroup {
    std::string name;
    int category = 0;
    int count = 0;
    int flags = 0;
    double computed = 1.0;
};
struct Engine {
    std::vector<FakeGroup> groups;                     // number i + 1
    std::vector<std::tuple<int, int>> added;           // (observation, group handle)
    std::map<int, double> userScalars;                 // engine group number -> scalar
    double categoryScalar = 1.0;
};
Engine g_engine;

int CreateVCG(int, int category, int* number, const char* name, int* handle)
{
    FakeGroup group;
    group.name = name;
    group.category = category;
    g_engine.groups.push_back(group);
    *number = static_cast<int>(g_engine.groups.size());
    *handle = 100 + *number;
    return 0;
}
int AddToVCG(int, int observation, int handle, void*, int)
{
    g_engine.added.emplace_back(observation, handle);
    if (handle > 100 && handle - 100 <= static_cast<int>(g_engine.groups.size())) ++g_engine.groups[handle - 101].count;
    return 0;
}
int VCGInfo(int, int number, int, void* record)
{
    if (number < 1 || number > static_cast<int>(g_engine.groups.size())) return 0;
    auto* bytes = static_cast<unsigned char*>(record);
    const FakeGroup& group = g_engine.groups[number - 1];
    keltor_layout::WriteInt(bytes, 20, group.flags);
    keltor_layout::WriteInt(bytes, 40, group.count);
    keltor_layout::WriteDouble(bytes, 72, group.computed);
    return 1;
}
int VCGCount(int) { return static_cast<int>(g_engine.groups.size()); }
int SetUserScalar(int, int number, double scalar)
{
    g_engine.userScalars[number] = scalar;
    return 0;
}
int GetStrategy(int, int, int, void* record)
{
    keltor_layout::WriteDouble(static_cast<unsigned char*>(record), 8, g_engine.categoryScalar);
    return 0;
}

// Records the references the lists move.
struct References : tGroupReferences {
    std::vector<std::tuple<int, int, int>> moves;
    void ReplaceGroup(int which, std::int32_t from, std::int32_t to) override { moves.emplace_back(which, from, to); }
};

class GroupLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_engine = Engine();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        tTarkelSeams::Get() = tTarkelSeams();
        group_seams::Install();
        tTarkelSeams::Get().loadFromProject = [](tAdjustNetwork&) { return 1; };
        tKeltorNetworkCalls calls;
        calls.CreateVarianceComponentGroup = &CreateVCG;
        calls.AddObservationToVCGroup = &AddToVCG;
        calls.GetVarianceComponentGroupInfo = &VCGInfo;
        calls.GetNumberOfVarianceComponentGroups = &VCGCount;
        calls.SetVarianceComponentGroupUDWeightsScalar = &SetUserScalar;
        calls.GetWeightingStrategy = &GetStrategy;
        previous_ = SetKeltorNetworkCalls(calls);
        network.Attach();
        tAdjustNetwork::SetTheNetwork(&network);
    }
    void TearDown() override
    {
        tAdjustNetwork::SetTheNetwork(nullptr);
        network.CloseNetwork();
        SetKeltorNetworkCalls(previous_);
        tTarkelSeams::Get() = tTarkelSeams();
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }
    std::vector<std::string> Sql(const std::string& statement)
    {
        return Lines(suite_testing::CommandOutput("sqlite3 -readonly '" + project.Folder() + "/qvx_v160.MDB' \"" +
                                                  statement + "\""));
    }
    long AddParameterGroupRow(int category, const std::string& name)
    {
        return project.Execute("INSERT INTO [Transformation Parameter Group] (GroupType, Name, Parameter1, Parameter2, "
                               "Parameter3, Parameter4, Parameter5, Parameter6, Parameter7, Parameter1State, "
                               "Parameter2State, Parameter3State, Parameter4State, Parameter5State, Parameter6State, "
                               "Parameter7State) VALUES (" +
                               std::to_string(category) + ", '" + name + "', 0, 0, 0, 1, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0)");
    }
    long AddVarianceGroupRow(int category, const std::string& name)
    {
        return project.Execute("INSERT INTO [Variance Component Group] (GroupType, Name) VALUES (" +
                               std::to_string(category) + ", '" + name + "')");
    }
    static std::string Default(int category) { return tParameterGroupList::DefaultGroupName(category).GetString(); }

    PointsTestProject project;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    tAdjustNetwork network;
    tKeltorNetworkCalls previous_;
};

TEST_F(GroupLists, AProjectWithoutGroupRowsGetsTheThreeDefaultRowsInOneUndoableStep)
{
    ASSERT_EQ(Sql("SELECT COUNT(*) FROM [Transformation Parameter Group]"), std::vector<std::string>{"0"});
    ASSERT_TRUE(network.EnsureBuilt());
    // Empty names, one per category, with the default controls: GPS estimates the deflections,
    // the rotation and the network scale, terrestrial the rotation, geoid nothing.
    EXPECT_EQ(Sql("SELECT GroupType, Name, Parameter4, Parameter5, Parameter1State, Parameter2State, Parameter3State, "
                  "Parameter4State, Parameter5State, Parameter6State, Parameter7State FROM [Transformation Parameter "
                  "Group] ORDER BY GroupType"),
              (std::vector<std::string>{"0||1.0|1.0|2|2|2|2|0|0|0", "1||1.0|1.0|0|0|2|0|0|0|0",
                                        "2||1.0|1.0|0|0|0|0|0|0|0"}));
    // A second load writes nothing.
    network.CloseNetwork();
    ASSERT_TRUE(network.EnsureBuilt());
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Transformation Parameter Group]"), std::vector<std::string>{"3"});

    project.Master().TheUndoManager()->Undo();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Transformation Parameter Group]"), std::vector<std::string>{"0"});

    // The variance component groups have no default rows: the list holds them, named by the
    // first 24 characters of the default name.
    tArrayOfStrings names;
    network.VarianceGroupsAsTheyAre().GroupNames(1, names);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(std::string(names[0].GetString()), CutGroupName(Default(1).c_str()));
    EXPECT_EQ(std::string(names[0].GetString()), "Default Terrestrial Grou");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Variance Component Group]"), std::vector<std::string>{"0"});
}

TEST_F(GroupLists, NamesAreUniqueWithinACategoryAndCutTo24Characters)
{
    const long day1 = AddParameterGroupRow(0, "Day 1");
    const long day2 = AddParameterGroupRow(0, "Day 2");
    const long vDay1 = AddVarianceGroupRow(0, "Day 1");
    const long vDay2 = AddVarianceGroupRow(0, "Day 2");
    ASSERT_TRUE(network.EnsureBuilt());
    tParameterGroupList& parameters = network.ParameterGroupsAsTheyAre();
    tVarianceComponentGroupList& variances = network.VarianceGroupsAsTheyAre();

    // Both lists answer alike: (id, name, category) -> rename answer.
    struct Case {
        const char* what;
        int group;  // 0 the default, 1 day 1, 2 day 2
        std::string name;
        int category;
        bool renamed;
    };
    const Case cases[] = {
        {"its own name", 1, "Day 1", 0, true},
        {"another group's name", 1, "Day 2", 0, false},
        {"the category's default name", 1, Default(0), 0, false},
        {"the default group", 0, "Anything", 0, false},
    };
    for (const Case& c : cases) {
        const std::int32_t pid = c.group == 0 ? 0 : c.group == 1 ? day1 : day2;
        const std::int32_t vid = c.group == 0 ? 0 : c.group == 1 ? vDay1 : vDay2;
        EXPECT_EQ(parameters.RenameGroup(pid, tString(c.name.c_str()), c.category), c.renamed) << c.what;
        EXPECT_EQ(variances.RenameGroup(vid, tString(c.name.c_str()), c.category), c.renamed) << c.what;
    }
    EXPECT_STREQ(parameters.GroupName(0, day1).GetString(), "Day 1");
    EXPECT_STREQ(parameters.GroupName(0, day2).GetString(), "Day 2");
    EXPECT_FALSE(parameters.DeleteGroup(0));
    EXPECT_FALSE(variances.DeleteGroup(0));

    // The same name in another category is another group's.
    const std::int32_t terrestrial = parameters.AddGroup(tString("Setup A"), 1);
    EXPECT_TRUE(parameters.RenameGroup(terrestrial, tString("Day 2"), 1));
    std::int32_t found = -9;
    EXPECT_TRUE(parameters.FindGroup(tString("Day 2"), 1, found));
    EXPECT_EQ(found, terrestrial);
    EXPECT_TRUE(parameters.FindGroup(tString(Default(2).c_str()), 2, found));
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(parameters.FindGroup(tString("Day 1"), 2, found));
    EXPECT_STREQ(parameters.GroupName(0, 77).GetString(), "<Unknown>");

    // A 30-character name is stored and found as its first 24.
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    ASSERT_TRUE(parameters.RenameGroup(day1, tString(thirty.c_str()), 0));
    EXPECT_TRUE(parameters.FindGroup(tString(thirty.substr(0, 24).c_str()), 0, found));
    EXPECT_EQ(found, day1);
    parameters.Save();
    EXPECT_EQ(Sql("SELECT Name FROM [Transformation Parameter Group] WHERE TransformationParameterGroupID = " +
                  std::to_string(day1)),
              std::vector<std::string>{thirty.substr(0, 24)});
    // UTF-8 characters stay whole.
    EXPECT_EQ(CutGroupName("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                           "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                           "\xC3\xA9\xC3\xA9\xC3\xA9")
                  .size(),
              48u);

    // The default row is copied out but not a group of its own.
    tTransformationParameterGroupTbl row{};
    EXPECT_FALSE(parameters.GetGroup(0, 0, row));
    EXPECT_EQ(row.Parameter4State, 2);
    EXPECT_EQ(row.GroupType, 0);
}

TEST_F(GroupLists, DeletionsAndFirstSavesCarryTheObservationsAlong)
{
    const long day1 = AddParameterGroupRow(0, "Day 1");
    const long vDay1 = AddVarianceGroupRow(1, "Setups");
    ASSERT_TRUE(network.EnsureBuilt());
    References references;
    tParameterGroupList parameters(&references);
    parameters.Reattach(network.ParameterGroupsAsTheyAre());
    tVarianceComponentGroupList variances(&references);
    variances.Attach(&network);

    // Deleting resets the observations at once; the row goes when the list is saved.
    ASSERT_TRUE(parameters.DeleteGroup(day1));
    EXPECT_EQ(references.moves, (std::vector<std::tuple<int, int, int>>{{1, static_cast<int>(day1), 0}}));
    EXPECT_FALSE(parameters.DeleteGroup(day1));
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Transformation Parameter Group] WHERE Name <> ''"),
              std::vector<std::string>{"1"});
    ASSERT_TRUE(variances.DeleteGroup(vDay1));

    // Two new groups take -1 and -2; saved, their observations take the rows' identifiers.
    EXPECT_EQ(parameters.AddGroup(tString("Day 2"), 0), -1);
    EXPECT_EQ(parameters.AddGroup(tString("Day 3"), 0), -2);
    EXPECT_EQ(variances.AddGroup(tString("Receiver B"), 0), -1);
    references.moves.clear();
    parameters.Save();
    variances.Save();
    const auto ids = Sql("SELECT TransformationParameterGroupID FROM [Transformation Parameter Group] WHERE Name IN "
                         "('Day 2', 'Day 3') ORDER BY Name");
    ASSERT_EQ(ids.size(), 2u);
    const auto vid = Sql("SELECT VarianceComponentGroupID FROM [Variance Component Group] WHERE Name = 'Receiver B'");
    ASSERT_EQ(vid.size(), 1u);
    // In identifier order: -2 (Day 3) first.
    EXPECT_EQ(references.moves, (std::vector<std::tuple<int, int, int>>{{1, -2, std::stoi(ids[1])},
                                                                       {1, -1, std::stoi(ids[0])},
                                                                       {0, -1, std::stoi(vid[0])}}));
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Transformation Parameter Group] WHERE TransformationParameterGroupID = " +
                  std::to_string(day1)),
              std::vector<std::string>{"0"});
    EXPECT_EQ(Sql("SELECT Name FROM [Variance Component Group]"), std::vector<std::string>{"Receiver B"});

    // A row edited elsewhere while the network is open replaces the network's copy.
    const long day4 = AddParameterGroupRow(0, "Day 4");
    network.Invalidate();
    ASSERT_TRUE(network.EnsureBuilt());
    tTransformationParameterGroupTbl edited{};
    ASSERT_TRUE(network.ParameterGroupsAsTheyAre().GetGroup(day4, 0, edited));
    std::strcpy(edited.Name, "Day Four");
    tCRUDEvent edit(eAfterEdit);
    edit.handle = tRecordHandle(ttTransformationParameterGroup, day4);
    edit.SetRow(&edited);
    network.OnChange(&edit);
    EXPECT_STREQ(network.ParameterGroupsAsTheyAre().GroupName(0, day4).GetString(), "Day Four");
}

TEST_F(GroupLists, DefaultControlsAndUserGroupsReachTheEngine)
{
    const long day1 = AddParameterGroupRow(0, "Day 1");
    ASSERT_TRUE(network.EnsureBuilt());
    tParameterGroupList& parameters = network.ParameterGroupsAsTheyAre();
    KT_ParameterGroupInfo info{};
    // Use mask: the parameters whose control is not 0.
    for (const auto& [category, mask] : {std::pair{0, 0x0f}, std::pair{1, 0x04}, std::pair{2, 0x00}}) {
        ASSERT_TRUE(parameters.PushDefaultControls(category));
        ASSERT_NE(KeltorNetworkCalls().GetParameterGroupInfo(network.Handle(), category + 1, &info), 0);
        EXPECT_EQ(keltor_layout::ReadInt(info.bytes, 40) & 0x7f, mask) << category;
    }

    // A held rotation of 1e-5 rad and a held scale go in arc seconds and as a factor; the user
    // group is made in the engine on its first observation.
    tTransformationParameterGroupTbl row{};
    ASSERT_TRUE(parameters.GetGroup(day1, 0, row));
    row.Parameter3 = 1e-5;
    row.Parameter3State = 1;
    row.Parameter4 = kNullDouble;
    row.Parameter4State = 1;
    ASSERT_TRUE(parameters.SetGroup(day1, 0, row));
    tParameterGroupEntry entry;
    entry.row = row;
    EXPECT_EQ(tParameterGroupList::ControlMask(entry, 1), 0x0cu);
    KT_ParameterGroupInfo record{};
    tParameterGroupList::FillControls(entry, record);
    EXPECT_EQ(keltor_layout::ReadInt(record.bytes, 40), 0x0d);
    EXPECT_EQ(keltor_layout::ReadInt(record.bytes, 48), 0x0c);
    EXPECT_NEAR(keltor_layout::ReadDouble(record.bytes, 96), 1e-5 * 180 / 3.14159265358979323846 * 3600, 1e-9);
    EXPECT_EQ(keltor_layout::ReadDouble(record.bytes, 104), 1.0);

    tObservationLink link;
    EXPECT_FALSE(parameters.AddObservation(link));  // the default group needs no call
    link.parameterGroup = static_cast<std::int32_t>(day1);
    EXPECT_FALSE(parameters.AddObservation(link));  // no engine observation
    link.parameterGroup = 12345;
    link.handles[0] = 1;
    EXPECT_FALSE(parameters.AddObservation(link));  // no such group
    EXPECT_EQ(KeltorNetworkCalls().GetNumberOfParameterGroups(network.Handle()), 3);
}

TEST_F(GroupLists, ATerrestrialGroupBecomesOneEngineGroupPerComponentKind)
{
    const long setups = AddVarianceGroupRow(1, "Setups");
    const long receiver = AddVarianceGroupRow(0, "Receiver A");
    ASSERT_TRUE(network.EnsureBuilt());
    tVarianceComponentGroupList& groups = network.VarianceGroupsAsTheyAre();

    // A set-up observation: a direction and a distance.
    tObservationLink terrestrial;
    terrestrial.varianceGroup = static_cast<std::int32_t>(setups);
    terrestrial.handles[0] = 7;
    terrestrial.handles[1] = 8;
    terrestrial.kinds[0] = okcDirection;
    terrestrial.kinds[1] = okcSlopeDistance;
    const tRecordHandle observation(ttTerrestrialObservation, 1);
    ASSERT_TRUE(groups.AddObservation(terrestrial, observation));
    ASSERT_TRUE(groups.AddObservation(terrestrial, observation));  // the groups are made once
    ASSERT_EQ(g_engine.groups.size(), 2u);
    const std::string id = std::to_string(setups);
    EXPECT_EQ(g_engine.groups[0].name, id + " 2");
    EXPECT_EQ(g_engine.groups[1].name, id + " 3");
    EXPECT_EQ(g_engine.added, (std::vector<std::tuple<int, int>>{{7, 101}, {8, 102}, {7, 101}, {8, 102}}));
    EXPECT_EQ(groups.EngineGroupNumber(tVCGroupKey(static_cast<std::int32_t>(setups), okcDirection), 1), 1);
    EXPECT_EQ(groups.EngineGroupNumber(tVCGroupKey(static_cast<std::int32_t>(setups), okcAzimuth), 1), -1);

    // A vector of the receiver's group; a geoid height is never added; nothing to add is fine.
    tObservationLink vector;
    vector.varianceGroup = static_cast<std::int32_t>(receiver);
    vector.handles[0] = 20;
    vector.handles[1] = 21;
    vector.handles[2] = 22;
    vector.kinds[0] = vector.kinds[1] = vector.kinds[2] = okcGPS;
    ASSERT_TRUE(groups.AddObservation(vector, tRecordHandle(ttPointObsPair, 3)));
    EXPECT_EQ(g_engine.groups.size(), 3u);
    EXPECT_EQ(g_engine.groups[2].count, 3);
    EXPECT_FALSE(groups.AddObservation(vector, tRecordHandle(ttObservedGeoidHeight, 3)));
    tObservationLink none;
    EXPECT_TRUE(groups.AddObservation(none, tRecordHandle(ttObservedGeoidHeight, 3)));
    vector.varianceGroup = static_cast<std::int32_t>(setups);  // a terrestrial group takes no vector
    EXPECT_FALSE(groups.AddObservation(vector, tRecordHandle(ttPointObsPair, 3)));

    // The walk of the terrestrial category: the default group has no engine group; the set-ups
    // group shows its two kinds, named by their texts.
    std::vector<std::string> seen;
    tVCGroupView view;
    for (bool more = groups.FirstEngineGroup(view, 1, false); more; more = groups.NextEngineGroup(view, false))
        seen.push_back(std::string(view.displayName.GetString()) + "#" + std::to_string(view.key.engineGroup));
    EXPECT_EQ(seen, (std::vector<std::string>{"Setups " + tVarianceComponentGroupList::DisplaySuffix(2).substr(1) + "#1",
                                              "Setups " + tVarianceComponentGroupList::DisplaySuffix(3).substr(1) + "#2"}));
    EXPECT_EQ(tVarianceComponentGroupList::DisplaySuffix(2), " Direction");
    EXPECT_EQ(tVarianceComponentGroupList::DisplaySuffix(3), " Slope Distance");
    EXPECT_EQ(tVarianceComponentGroupList::DisplaySuffix(0), "");
    EXPECT_EQ(tVarianceComponentGroupList::DisplaySuffix(6), "");
    EXPECT_STREQ(tAdjustNetwork::VarianceGroupName((id + " 3").c_str()).GetString(), "Setups Slope Distance");

    // With empty groups, group by group: the default, then the set-ups.
    seen.clear();
    for (bool more = groups.FirstEngineGroupAll(view, 1); more; more = groups.NextGroupAll(view))
        seen.push_back(view.displayName.GetString());
    EXPECT_EQ(seen, (std::vector<std::string>{CutGroupName(Default(1).c_str()) + " Azimuth", "Setups Azimuth"}));

    // The GPS walk without empty groups skips a first group whose engine group holds nothing.
    g_engine.groups[2].count = 0;
    seen.clear();
    for (bool more = groups.FirstEngineGroup(view, 0, false); more; more = groups.NextEngineGroup(view, false))
        seen.push_back(view.displayName.GetString());
    EXPECT_EQ(seen, (std::vector<std::string>{"Receiver A"}));  // a later group is seen once it exists

    // The default geoid group is the engine group flagged 4.
    EXPECT_EQ(groups.EngineGroupNumber(tVCGroupKey(0, okcGPS), 2), -1);
    g_engine.groups.push_back(FakeGroup{"geoid", 2, 0, 4});
    EXPECT_EQ(groups.EngineGroupNumber(tVCGroupKey(0, okcGPS), 2), 4);
}

TEST_F(GroupLists, UserWeightsAndComputedScalarsOfTheGroups)
{
    const long setups = AddVarianceGroupRow(1, "Setups");
    ASSERT_TRUE(network.EnsureBuilt());
    tVarianceComponentGroupList& groups = network.VarianceGroupsAsTheyAre();
    tObservationLink link;
    link.varianceGroup = static_cast<std::int32_t>(setups);
    link.handles[0] = 7;
    link.handles[1] = 8;
    link.kinds[0] = okcDirection;
    link.kinds[1] = okcSlopeDistance;
    ASSERT_TRUE(groups.AddObservation(link, tRecordHandle(ttTerrestrialObservation, 1)));

    // Clamping.
    for (const auto& [in, out] : {std::pair{0.001, 0.01}, std::pair{5.0, 5.0}, std::pair{20000.0, 10000.0}})
        EXPECT_EQ(tGroupWeights::Clamp(in), out);
    EXPECT_TRUE(IsNullDouble(tGroupWeights::Clamp(kNullDouble)));

    // The user weight of directions only; distances have none stored and go as 1.0.
    tAdjustUserWeights& weights = network.GroupWeight(1);
    weights.SetWeight(tVCGroupKey(static_cast<std::int32_t>(setups), okcDirection), 2.5);
    network.GroupWeights().PushUserScalars(1, weights);
    EXPECT_EQ(g_engine.userScalars, (std::map<int, double>{{1, 2.5}, {2, 1.0}}));
    // Through the controls, with the global weight in the strategy record.
    g_engine.userScalars.clear();
    weights.SetGlobalWeight(3.0);
    unsigned char record[104] = {};
    tTarkelSeams::Get().setGlobalScalar(network, 1, record);
    EXPECT_EQ(keltor_layout::ReadDouble(record, 16), 3.0);
    tTarkelSeams::Get().pushUserScalars(network, 1);
    EXPECT_EQ(g_engine.userScalars.size(), 2u);

    // Group scalars for the weighting dialog.
    const tVCGroupKey directions(static_cast<std::int32_t>(setups), okcDirection, 1);
    g_engine.groups[0].computed = 0.0001;
    EXPECT_EQ(network.GroupWeights().GroupScalar(weights, directions, 3, 2), 0.01);
    EXPECT_EQ(network.GroupWeights().GroupScalar(weights, directions, 3, 3), 2.5);
    EXPECT_EQ(network.GroupWeights().GroupScalar(weights, directions, 1, 3), 1.0);
    EXPECT_EQ(network.GroupWeights().GroupScalar(weights, tVCGroupKey(1, 2, 99), 3, 3), 1.0);

    // Computed scalars become the user's only under kind 2.
    g_engine.groups[0].computed = 4.0;
    g_engine.groups[1].computed = 50000.0;
    for (int kind : {1, 3}) {
        int k = kind;
        network.GroupWeights().TakeComputedScalars(weights, 1, 3, k);
        EXPECT_EQ(k, kind);
        EXPECT_EQ(weights.Weight(directions), 2.5);
    }
    int kind = 2;
    network.GroupWeights().TakeComputedScalars(weights, 1, 3, kind);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(weights.Weight(directions), 4.0);
    EXPECT_EQ(weights.Weight(tVCGroupKey(static_cast<std::int32_t>(setups), okcSlopeDistance)), 10000.0);
    kind = 2;
    g_engine.categoryScalar = 0.0;
    network.GroupWeights().TakeComputedScalars(weights, 1, 1, kind);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(weights.GlobalWeight(), 0.01);
    kind = 2;
    weights.SetGlobalWeight(1.5);
    network.GroupWeights().TakeComputedScalars(weights, 1, 2, kind);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(weights.GlobalWeight(), 1.5);

    // A deleted group's stored weights go with its row.
    weights.Save();
    ASSERT_TRUE(groups.DeleteGroup(static_cast<std::int32_t>(setups)));
    groups.Save();
    double stored = 0;
    EXPECT_FALSE(tProjCfg::Get(tAdjustUserWeights::Section(1),
                               tString(("VCGID" + tVCGroupKey(static_cast<std::int32_t>(setups), 2).KeyText()).c_str()),
                               stored));
}

}  // namespace group_lists_test
