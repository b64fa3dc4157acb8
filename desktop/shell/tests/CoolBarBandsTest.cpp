// The cool bar in the running application: every band's tool bar loads with its images, a tool bar
// that does not load stops the band creation but not the frame, and the layer and error-ellipse
// bars ask for help on their controls through the application's help routing.
#include "ShellTestSupport.h"

#include "desktop/shell/CEllipseBar.h"
#include "desktop/shell/CLayerBar.h"
#include "desktop/shell/CMainCoolBar.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/schema/tTableRows.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "framework/app/tDesktop.h"
#include "engine/db/tLumaricPublisher.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinCtrl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

namespace {

std::vector<int> coolBandIds(const CMainCoolBar& bar)
{
    std::vector<int> out;
    for (const CMainCoolBar::Band& b : bar.Bands()) out.push_back(b.id);
    return out;
}

// A subsystem whose tool bar resource does not exist.
class CoolBandsBrokenSubSystem : public tSubSystem {
public:
    CoolBandsBrokenSubSystem() : tSubSystem(nullptr, nullptr) {}
    int ToolBarCount() override { return 1; }
    void GetToolBarInfo(int, tToolBarInfo* info) override
    {
        info->band = 33236;
        info->resource = 9999;
        info->caption = 222;
    }
};

TEST(CoolBarBands, TheFrameLoadsEveryBandsToolBarWithItsImages)
{
    shell_test::Shell shell;
    ASSERT_TRUE(shell.Start());
    CMainCoolBar* bar = shell.Frame()->CoolBar();
    EXPECT_EQ(coolBandIds(*bar), (std::vector<int>{33238, 33233, 33235, 33234, 33240, 33239, 33241, 33237, 33236}));
    for (const CMainCoolBar::Band& b : bar->Bands()) bar->ShowBand(b.id, true);
    const std::vector<coolbar::Band> shown = bar->DescribeBands();
    ASSERT_EQ(shown.size(), bar->Bands().size());
    for (const coolbar::Band& band : shown) {
        SCOPED_TRACE(band.id);
        for (const coolbar::Button& b : band.buttons) {
            if (!b.command) continue;
            EXPECT_EQ(b.imageWidth, 16);
            EXPECT_EQ(b.imageHeight, 15);
            ASSERT_EQ(b.image.size(), 16u * 15u) << b.command;
            EXPECT_TRUE(std::any_of(b.image.begin(), b.image.end(), [](std::uint32_t p) { return p >> 24; })) << b.command;
        }
    }
    // Each command has its own pictogram, the same on every bar that carries it (32847 is on the
    // tools band and the layer band).
    std::map<int, std::vector<std::uint32_t>> images;
    for (const coolbar::Band& band : shown)
        for (const coolbar::Button& b : band.buttons)
            if (b.command) {
                auto [it, added] = images.emplace(b.command, b.image);
                if (!added) {
                    EXPECT_EQ(it->second, b.image) << b.command;
                }
            }
    for (auto a = images.begin(); a != images.end(); ++a)
        for (auto b = std::next(a); b != images.end(); ++b) EXPECT_NE(a->second, b->second) << a->first << " " << b->first;
    // The layer and CAD bands carry the commands of their menus.
    auto commands = [&](int id) {
        std::vector<int> out;
        for (const coolbar::Band& band : shown)
            if (band.id == id)
                for (const coolbar::Button& b : band.buttons) out.push_back(b.command);
        return out;
    };
    EXPECT_EQ(commands(33234), (std::vector<int>{32847}));
    EXPECT_EQ(commands(33236), (std::vector<int>{34026}));
    EXPECT_EQ(shown.back().title, "CAD Drawing");  // named by the text its subsystem gave
}

TEST(CoolBarBands, AButtonShowsGreyedAsItsCommandsUpdateSays)
{
    shell_test::Shell shell;
    ASSERT_TRUE(shell.Start());
    CMainCoolBar* bar = shell.Frame()->CoolBar();
    for (const CMainCoolBar::Band& b : bar->Bands()) bar->ShowBand(b.id, true);
    auto enabled = [&](int command) {
        for (const coolbar::Band& band : bar->DescribeBands())
            for (const coolbar::Button& b : band.buttons)
                if (b.command == command) return b.enabled ? 1 : 0;
        return -1;
    };
    // No project: new and open wait for project management's dialogs, the styles for theirs; the
    // list bar's button works.
    EXPECT_EQ(enabled(104), 0);
    EXPECT_EQ(enabled(105), 0);
    EXPECT_EQ(enabled(133), 0);
    EXPECT_EQ(enabled(33094), 1);
    tProjectDialogs::Current().newProject = [](CWnd*, tNewProjectChoice&) { return IDCANCEL; };
    EXPECT_EQ(enabled(104), 1);
    EXPECT_EQ(enabled(105), 0);
}

TEST(CoolBarBands, AToolBarThatDoesNotLoadStopsTheBandsNotTheFrame)
{
    shell_test::Shell shell;
    tShellSubSystems::CAD() = [] { return new CoolBandsBrokenSubSystem; };
    ASSERT_TRUE(shell.Start());
    CMainCoolBar* bar = shell.Frame()->CoolBar();
    // The application's bands were inserted before the broken one; its bars with controls exist.
    EXPECT_EQ(coolBandIds(*bar), (std::vector<int>{33238, 33233, 33235, 33234, 33240, 33239, 33241, 33237}));
    EXPECT_NE(bar->LayerBar(), nullptr);
    EXPECT_NE(bar->EllipseBar(), nullptr);
    EXPECT_FALSE(bar->BandChecked(33236));
}

TEST(CoolBarBands, ContextHelpOfTheLayerAndErrorEllipseBars)
{
    shell_test::Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    CLayerBar* layers = frame->CoolBar()->LayerBar();
    CEllipseBar* ellipses = frame->CoolBar()->EllipseBar();
    ASSERT_TRUE(layers && ellipses);
    std::vector<std::uint32_t> asked;
    shell.app->helpViewer = [&](const tString&, std::uint32_t data, UINT command) {
        EXPECT_EQ(command, tTolvarApp::kHelpContext);
        asked.push_back(data);
    };

    const struct {
        CWnd* focus;
        CWnd* bar;
        UINT tracking;  // the frame's tracked item
        LRESULT handled;
        std::vector<std::uint32_t> asked;
    } cases[] = {
        {&layers->ComboWindow(), layers, 0, TRUE, {0x50000 + 167}},
        {&ellipses->Slider(), ellipses, 0, TRUE, {0x50000 + 33431}},
        {&ellipses->Edit(), ellipses, 0, TRUE, {0x50000 + 33436}},
        {&ellipses->Edit(), ellipses, AFX_IDS_IDLEMESSAGE, TRUE, {0x50000 + 33436}},  // the idle text is no item
        {&layers->ComboWindow(), layers, 57643, FALSE, {}},  // tracking a menu item
        {&ellipses->Slider(), ellipses, 57643, FALSE, {}},
        {frame, layers, 0, FALSE, {}},  // the focus elsewhere
        {frame, ellipses, 0, FALSE, {}},
        {&ellipses->Slider(), layers, 0, FALSE, {}},
        {&layers->ComboWindow(), ellipses, 0, FALSE, {}},
    };
    for (const auto& c : cases) {
        asked.clear();
        frame->m_nIDTracking = c.tracking;
        c.focus->SetFocus();
        EXPECT_EQ(c.bar->SendMessage(WM_COMMANDHELP, 0, 0), c.handled);
        EXPECT_EQ(asked, c.asked);
    }
    frame->m_nIDTracking = 0;

    // The combo box taking the focus makes the plain mouse tool active.
    frame->SetFocus();
    tDesktop::ActiveMouseTool(2);
    layers->ComboWindow().SetFocus();
    EXPECT_EQ(tDesktop::ActiveMouseTool(), 0);
}

TEST(CoolBarBands, TheHelpCommandAsksTheFocusAndItsParentsThenOpensTheContents)
{
    shell_test::Shell shell;
    ASSERT_TRUE(shell.Start());
    tMainFrame* frame = shell.Frame();
    CLayerBar* layers = frame->CoolBar()->LayerBar();
    CEllipseBar* ellipses = frame->CoolBar()->EllipseBar();
    ASSERT_TRUE(layers && ellipses);
    std::vector<std::pair<std::uint32_t, UINT>> asked;
    shell.app->helpViewer = [&](const tString&, std::uint32_t data, UINT command) { asked.emplace_back(data, command); };

    using Asked = std::vector<std::pair<std::uint32_t, UINT>>;
    const struct {
        CWnd* focus;
        UINT command;
        UINT tracking;
        Asked asked;
    } cases[] = {
        {&layers->ComboWindow(), ID_HELP, 0, {{0x50000 + 167, tTolvarApp::kHelpContext}}},
        {&ellipses->Edit(), ID_HELP, 0, {{0x50000 + 33436, tTolvarApp::kHelpContext}}},
        {frame, ID_HELP, 0, {{0, tTolvarApp::kHelpFinder}}},  // nobody answers: the contents
        {&layers->ComboWindow(), ID_HELP, 57643, {}},          // tracking a menu item
        {&layers->ComboWindow(), ID_HELP_FINDER, 0, {{0, tTolvarApp::kHelpFinder}}},
        {&layers->ComboWindow(), ID_DEFAULT_HELP, 0, {{0, tTolvarApp::kHelpFinder}}},
    };
    for (const auto& c : cases) {
        asked.clear();
        frame->m_nIDTracking = c.tracking;
        c.focus->SetFocus();
        frame->SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ(asked, c.asked) << c.command;
    }
    frame->m_nIDTracking = 0;

    // A library's dialog sends its help context to the frame: its help opens; no context, nothing.
    asked.clear();
    EXPECT_EQ(frame->SendMessage(WM_COMMANDHELP, 0, 28), TRUE);
    EXPECT_EQ(frame->SendMessage(WM_COMMANDHELP, 0, 0), FALSE);
    EXPECT_EQ(asked, (Asked{{28, tTolvarApp::kHelpContext}}));

    // F1 is the help command's key.
    const CAcceleratorTable& keys = frame->m_accelTable;
    EXPECT_TRUE(std::any_of(keys.Entries().begin(), keys.Entries().end(),
                            [](const ACCEL& a) { return a.key == VK_F1 && a.cmd == ID_HELP && !(a.fVirt & (FCONTROL | FSHIFT | FALT)); }));
}

} // namespace

namespace {

// Two layers, then a third the layer manager adds.
class CoolBandsLayerSource : public tLayerComboSource {
public:
    std::vector<Layer> Layers() const override
    {
        std::vector<Layer> out;
        for (const std::string& n : names) out.push_back(Layer{n, nullptr});
        return out;
    }
    tMapLayer* Find(const std::string&) const override { return nullptr; }
    std::string CurrentName() const override { return {}; }
    void SetCurrent(const std::string&) override {}
    std::vector<std::string> names{"Boundary", "Control"};
};

} // namespace

// The layer manager tells the application that the layers changed (system event 16): every layer
// combo box refills its list from that event alone, and one that is gone hears nothing.
TEST(CoolBarBands, TheLayerComboRefillsWhenTheApplicationPublishesTheLayerChange)
{
    shell_test::Shell shell;
    ASSERT_TRUE(shell.Start());
    KodrinMasterClient* client = tTolvarApp::Client();
    ASSERT_NE(client, nullptr);
    auto publish = [client](int code) {
        tSystemEvent event;
        event.code = code;
        client->PublishSystemEvent(&event);
    };
    CoolBandsLayerSource source;
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    {
        CLayerBar bar(source);
        CLayerComboBox& combo = bar.Combo();
        ASSERT_TRUE(combo.CComboBoxEx2::Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 250), &host, CLayerComboBox::kComboId));
        combo.FillList();
        EXPECT_EQ(combo.GetCount(), 2);
        source.names.push_back("Annotations");
        publish(15);
        EXPECT_EQ(combo.GetCount(), 2);
        publish(16);
        EXPECT_EQ(combo.GetCount(), 3);
    }
    publish(16);
    host.DestroyWindow();
}

namespace {

// Takes the one point record it was given out of any set.
struct RefusePoint : tSelectionHandler {
    explicit RefusePoint(long id) : refused(id) {}
    void RemoveUnselectable(tSelectionSet& set) override
    {
        set.Remove(tRecordHandle(tTableQuery::ViewIDFromTableType(ttPoint), refused));
    }
    void AddAssociatedRecords(tSelectionSet&) override {}
    long refused;
};

}  // namespace

// The main frame's layer bar prunes the project's selection when a layer stops being selectable.
TEST(CoolBarBands, TheLayerBarPrunesTheProjectsSelection)
{
    shell_test::Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Pruned");
    shell_test::MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    CLayerBar* layers = shell.Frame()->CoolBar()->LayerBar();
    ASSERT_NE(layers, nullptr);
    CLayerComboBox& combo = layers->Combo();
    ASSERT_TRUE(combo.pruneSelection);
    ASSERT_TRUE(combo.viewStatusChanged);
    KodrinClient* client = tDesktop::Client();
    ASSERT_NE(client, nullptr);
    tAccessTable points(ttPoint);
    auto add = [&](const char* name) {
        tZorPointTbl row{};
        std::strcpy(row.Name, name);
        return points.Append(&row);
    };
    const long kept = add("KEPT"), refused = add("REFUSED");
    tSelectionSet both;
    both.Append(ttPoint, kept);
    both.Append(ttPoint, refused);
    client->TheSelectionSet(both, 0);
    ASSERT_EQ(client->TheSelectionSet()->GetSize(), 2);
    RefusePoint rule(refused);
    tSelectionHandler* previous = tSelectionSet::SelectionHandler();
    tSelectionSet::SetSelectionHandler(&rule);
    combo.pruneSelection();
    tSelectionSet::SetSelectionHandler(previous);
    ASSERT_NE(client->TheSelectionSet(), nullptr);
    ASSERT_EQ(client->TheSelectionSet()->GetSize(), 1);
    EXPECT_EQ(client->TheSelectionSet()->GetAt(0).recordID, kept);
    combo.viewStatusChanged();
    shell.app->CloseProject();
}
