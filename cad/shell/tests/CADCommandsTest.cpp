// The CAD commands: which are enabled when, what the filled ones do, and the road link program
// started on the open project.
#include "cad/shell/tests/CADTestSupport.h"

#include "cad/shell/tCADCommandTarget.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tInterfaceLoader.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace cad_commands_test {

using cad_test::CADShell;

bool Enabled(CCmdTarget* target, UINT id)
{
    CCmdUI ui(id);
    ui.DoUpdate(target, TRUE);
    return ui.m_bEnabled;
}

bool RunCommand(CCmdTarget* target, UINT id) { return target->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr) != FALSE; }

// The road link program as an automation object: it records the folders it was given and answers
// Execute with the scripted result; the server numbered dead no longer answers at all.
struct PellamScript {
    std::vector<std::string> executed;
    long answer = 1;
    int made = 0;
    int dead = 0;  // the number of the server that no longer answers
};
PellamScript g_pellam;

class FakePellam final : public DispatchObject<IDispatch> {
public:
    FakePellam()
    {
        number_ = ++g_pellam.made;
        Members().AddMethod("CanCloseProject", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(1L); });
        Members().AddMethod("Execute", 1, [](const DispatchArgs& a, _variant_t& r) {
            g_pellam.executed.push_back(static_cast<std::string>(_bstr_t(a[0])));
            r = _variant_t(g_pellam.answer);
        });
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        if (number_ == g_pellam.dead)
            return DISP_E_UNKNOWNNAME;
        return DispatchObject<IDispatch>::GetIDsOfNames(riid, names, count, lcid, ids);
    }

private:
    int number_ = 0;
};

constexpr CLSID kPellamClsid = MakeGuid("{3C8E2B71-5A4D-4E19-9B7C-2F6A1D0E4B83}");

TEST(CADCommands, UpdateHandlers)
{
    CADShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Commands", "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation) VALUES (1, '1', 5000, 10000, 20)"));
    CCmdTarget* target = s.cad->CommandTarget();
    tCADSeams& seams = tCADSeams::Current();
    // The subsystem installs the layer dialogs and the annotation commands; the rest come later.
    EXPECT_TRUE(seams.layerVisibility && seams.selectByLayer && seams.selectByStyle && seams.selectByFeatureType && seams.surveyDataLayers);
    EXPECT_TRUE(seams.applyAnnotationTemplate && seams.annotationTemplates);
    EXPECT_TRUE(seams.terrainModelLink && seams.terrainModelLinkList && seams.runTerrainModelLink && seams.roadPointsExport);
    EXPECT_TRUE(Enabled(target, 33154));
    EXPECT_TRUE(Enabled(target, 33161));
    EXPECT_TRUE(Enabled(target, 132));
    EXPECT_TRUE(Enabled(target, 33427));
    EXPECT_TRUE(Enabled(target, 33316));
    EXPECT_TRUE(Enabled(target, 123));
    EXPECT_TRUE(Enabled(target, 33416));
    seams.layerVisibility = nullptr;
    seams.selectByLayer = nullptr;
    seams.selectByStyle = nullptr;
    seams.selectByFeatureType = nullptr;
    seams.surveyDataLayers = nullptr;
    seams.applyAnnotationTemplate = nullptr;
    seams.annotationTemplates = nullptr;
    seams.editPacket = nullptr;
    seams.addText = nullptr;
    seams.terrainModelLink = nullptr;
    seams.terrainModelLinkList = nullptr;
    seams.runTerrainModelLink = nullptr;
    seams.roadPointsExport = nullptr;

    // The commands whose dialogs are not installed are greyed and do nothing.
    const UINT seamed[] = {123, 127, 128, 129, 132, 136, 146, 32987, 33154, 33155, 33161, 33316, 33397, 33416, 33427, 33442};
    for (UINT id : seamed) {
        EXPECT_FALSE(Enabled(target, id)) << id;
        EXPECT_TRUE(RunCommand(target, id)) << id;
    }
    // The road link has no update handler: it is enabled whenever the CAD target is on the route.
    EXPECT_TRUE(Enabled(target, 33158));

    // Filled, each is enabled and runs its entry.
    std::vector<std::string> ran;
    seams.editPacket = [&](int mode) { ran.push_back("packet " + std::to_string(mode)); };
    seams.applyAnnotationTemplate = [&] { ran.push_back("apply"); };
    seams.terrainModelLink = [&] { ran.push_back("terrain"); };
    seams.terrainModelLinkList = [&] { ran.push_back("terrain list"); };
    seams.roadPointsExport = [&] { ran.push_back("road points"); };
    seams.surveyDataLayers = [&] { ran.push_back("survey data layers"); };
    seams.addText = [&] { ran.push_back("text"); };
    seams.selectByFeatureType = [&] { ran.push_back("feature type"); };
    seams.annotationTemplates = [&] { ran.push_back("templates"); };
    seams.runTerrainModelLink = [&] { ran.push_back("terrain run"); };
    seams.layerVisibility = [&](CWnd*&) {
        ran.push_back("visibility");
        return false;
    };
    for (UINT id : {123u, 127u, 128u, 129u, 132u, 33154u, 33155u, 33161u, 33316u, 33397u, 33416u, 33427u, 33442u}) {
        EXPECT_TRUE(Enabled(target, id)) << id;
        EXPECT_TRUE(RunCommand(target, id)) << id;
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"visibility", "packet 0", "packet 2", "packet 1", "apply", "terrain", "terrain list",
                                             "road points", "survey data layers", "text", "feature type", "templates",
                                             "terrain run"}));

    // 136 and 32987: filled, and only while a layer can be picked.
    seams.selectByLayer = [&] { ran.push_back("by layer"); };
    seams.selectByStyle = [&] { ran.push_back("by style"); };
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    ASSERT_NE(layers, nullptr);
    std::vector<std::int32_t> ids;
    for (const tLayerNameLib::Row& row : layers->Rows())
        ids.push_back(row.id);
    if (ids.empty())
        ids.push_back(layers->Add("Boundary"));
    ASSERT_FALSE(ids.empty());
    EXPECT_TRUE(Enabled(target, 136));
    EXPECT_TRUE(Enabled(target, 32987));
    for (std::int32_t id : ids)
        layers->QuastelLayer(id)->Selectable(false);
    EXPECT_FALSE(Enabled(target, 136));
    EXPECT_FALSE(Enabled(target, 32987));
    layers->QuastelLayer(ids.back())->Selectable(true);
    EXPECT_TRUE(Enabled(target, 136));
    seams.selectByStyle = nullptr;
    EXPECT_FALSE(Enabled(target, 32987));

    // 146: filled, and with a current selection or a stored set.
    seams.processFeatureCodes = [&] { ran.push_back("feature codes"); };
    EXPECT_FALSE(Enabled(target, 146));
    KodrinClient* client = tCADSubSystem::TheClient();
    tSelectionSet picked;
    picked.Append(static_cast<tTableType>(27), 1);
    client->TheSelectionSet(picked, 0);
    EXPECT_TRUE(Enabled(target, 146));
    tSelectionSet empty;
    client->TheSelectionSet(empty, 0);
    EXPECT_FALSE(Enabled(target, 146));
    tSelectionSet::ID(tString("Stored"));
    EXPECT_TRUE(Enabled(target, 146));
    seams.processFeatureCodes = nullptr;
    EXPECT_FALSE(Enabled(target, 146));
}

// After a visibility change the current selection is set again (a copy, name and records) and
// the plan is redrawn; without a change nothing happens to the selection.
TEST(CADCommands, LayerVisibilityChangeSetsTheSelectionAgain)
{
    CADShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Visibility"));
    CCmdTarget* target = s.cad->CommandTarget();
    KodrinClient* client = tDesktop::Client();
    ASSERT_NE(client, nullptr);
    tSelectionSet picked;
    picked.Name(tString("Corners"));
    picked.Append(static_cast<tTableType>(27), 1);
    picked.Append(static_cast<tTableType>(27), 2);
    client->TheSelectionSet(picked, 0);
    const tSelectionSet* before = client->TheSelectionSet();
    ASSERT_NE(before, nullptr);
    const tSelectionSet kept(*before);

    bool changed = false;
    tCADSeams::Current().layerVisibility = [&](CWnd*& view) {
        view = nullptr;
        return changed;
    };
    ASSERT_TRUE(RunCommand(target, 123));
    EXPECT_TRUE(*client->TheSelectionSet() == kept);
    changed = true;
    ASSERT_TRUE(RunCommand(target, 123));
    const tSelectionSet* after = client->TheSelectionSet();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(*after == kept);
    EXPECT_EQ(std::string(after->Name().GetString()), "Corners");
}

TEST(CADCommands, RoadLinkConnectsReusesAndReplacesADeadServer)
{
    CADShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Road"));
    CCmdTarget* target = s.cad->CommandTarget();
    const std::string folder = tCADSubSystem::TheClient()->ProjectDirectory().GetString();
    tPellamInterface::Global().Release();
    g_pellam = PellamScript{};
    const std::string failed = LoadStr(tCADCommandTarget::kRoadLinkFailed);
    ASSERT_FALSE(failed.empty());

    // Not installed: message 109.
    ASSERT_TRUE(RunCommand(target, 33158));
    EXPECT_EQ(s.shell.prompter.Count(failed), 1);

    ASSERT_EQ(ComClassTable::Register<FakePellam>(kPellamClsid, "Corvane.Pellam"), S_OK);
    ASSERT_TRUE(RunCommand(target, 33158));
    ASSERT_TRUE(RunCommand(target, 33158));
    EXPECT_EQ(g_pellam.made, 1) << "a live server is reused";
    EXPECT_EQ(g_pellam.executed, (std::vector<std::string>{folder, folder}));
    EXPECT_EQ(s.shell.prompter.Count(failed), 1);

    // The server went away: a new one is made.
    g_pellam.dead = 1;
    ASSERT_TRUE(RunCommand(target, 33158));
    EXPECT_EQ(g_pellam.made, 2);
    EXPECT_EQ(g_pellam.executed.size(), 3u);

    // The program refuses the project: message 109, and the connection stays.
    g_pellam.answer = 0;
    ASSERT_TRUE(RunCommand(target, 33158));
    EXPECT_EQ(s.shell.prompter.Count(failed), 2);
    EXPECT_TRUE(tPellamInterface::Global().IsConnected());
    tPellamInterface::Global().Release();
    ComClassTable::Unregister(kPellamClsid);
}

} // namespace cad_commands_test
