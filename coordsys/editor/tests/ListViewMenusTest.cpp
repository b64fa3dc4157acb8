// The record view's properties, edit, hide, hidden records, refresh and default method commands
// through the frame, its item and list menus shown by the right button, and the frame's Item menu.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/MainFrame.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/win/Registry.h"
#include "platform/win/WinUser.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vorna95_list_menus_test {

// A front end whose pop-up menus are seen: each shown menu is kept (commands and states), and the
// command set beforehand is chosen.
class MenuFrontEnd : public CScriptedFrontEnd {
public:
    struct Shown {
        std::vector<UINT> ids;  // 0 for a separator, -1 for a sub-menu
        std::vector<UINT> states;
    };
    UINT TrackPopupMenu(CMenu& menu, UINT, int, int, CWnd*) override
    {
        Shown s;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            s.ids.push_back(menu.GetMenuItemID(static_cast<int>(i)));
            s.states.push_back(menu.GetMenuState(i, MF_BYPOSITION));
        }
        menus.push_back(s);
        const UINT chosen = choose;
        choose = 0;
        return chosen;
    }
    std::vector<Shown> menus;
    UINT choose = 0;
};

class ListViewMenus : public ::testing::Test {
public:
    void SetUp() override
    {
        win::RegistryStore::erase();
        CVornaApp::LoadResources();
        const std::string seed = data.file("system.csd");
        std::filesystem::copy_file(VORNA95_SEED_FILE, seed);
        win::RegKey share;
        ASSERT_EQ(share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        ASSERT_EQ(share.writeString("SystemDatabaseFile", seed), ERROR_SUCCESS);
        const std::string file = data.file("edited.csd");
        std::filesystem::copy_file(seed, file);
        const char* argv[] = {"vorna95", file.c_str()};
        app.SetCommandLine(2, argv);
        ASSERT_TRUE(app.InitInstance());
        frame = dynamic_cast<CMainFrame*>(app.StartInteractive());
        ASSERT_NE(frame, nullptr);
        view = frame->ListView();
        ASSERT_NE(view, nullptr);
        doc = app.Document();
        ASSERT_NE(doc->Database(), nullptr);
        doc->SetModifiedFlag(false);
    }
    void TearDown() override
    {
        if (frame)
            frame->DestroyWindow();
        app.ExitInstance();
        CVornaAppManager::Get().Reset();
    }

    // The command's state through the frame's route: enabled, and its check (0, 1, 2).
    std::pair<bool, int> update(UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(frame, TRUE);
        return {ui.m_bEnabled, ui.m_nCheck};
    }
    void selectLeft(const std::string& name) { ASSERT_TRUE(view->SelectByName(name)) << name; }
    // A point on a row of a pane (the view has no size here: the left pane only) or below the rows.
    static CPoint rowPoint(int row) { return CPoint(12, 30 + 20 + 2 + row * 18 + 6); }
    // A datum transformation group of the seed given a Molodensky method beside its own one, so
    // that it has a default method to choose; the document is then unmodified again.
    CVornaDatumGroupRecord* groupWithMethods()
    {
        std::u16string name;
        for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
            if (g && g->m_members.size() == 1 && !g->FindSystemNoDatumMethod() &&
                !g->FindMethodOfKind(kVornaMolodensky) && g->m_members.front()->Datum()) {
                auto* record = new tMolodenskyRecord();
                record->Name(g->GetNameW());
                record->ExportName(g->m_members.front()->Datum()->ExportName());
                record->SetEllipsoid(g->m_members.front()->Datum()->Ellipsoid());
                name = g->GetNameW();
                if (!doc->RegisterRecord(record))
                    return nullptr;
                break;
            }
        doc->SetModifiedFlag(false);
        for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
            if (!name.empty() && g->GetNameW() == name)
                return g->m_members.size() == 2 ? g : nullptr;
        return nullptr;
    }
    // The seed's WGS 84 ellipsoid under the name the Hide command never acts on.
    CVornaRecord* wgs84()
    {
        for (CVornaEllipsoidRecord* e : doc->m_ellipsoids)
            if (Utf16ToUtf8(e->GetNameW()) == "WGS 84") {
                e->SetNames(u"World Geodetic System 1984", e->GetExportName());
                return e;
            }
        return nullptr;
    }
    int indexOf(const std::string& name) const
    {
        const std::vector<std::string> names = view->LeftNames();
        const auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : static_cast<int>(at - names.begin());
    }

    suite_testing::TempDir data;
    CVornaApp app;
    CMainFrame* frame = nullptr;
    CVornaListView* view = nullptr;
    CVornaDoc2* doc = nullptr;
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    MenuFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
};

TEST_F(ListViewMenus, CommandsAreOfferedByTheSelectedRecord)
{
    CVornaDatumGroupRecord* group = groupWithMethods();
    ASSERT_NE(group, nullptr);
    const std::string groupName = Utf16ToUtf8(group->GetNameW());
    ASSERT_NE(wgs84(), nullptr);
    struct Case {
        const char* what;
        int tab;
        std::string left;  // the left pane's record ("" the first)
        int right;         // the right pane's item, -1 none
        bool properties, edit, hide;
        int hideCheck;
    };
    const std::vector<Case> cases = {
        // A predefined ellipsoid: shown read-only, never edited; WGS 84 cannot be hidden.
        {"WGS 84", 3, "World Geodetic System 1984", -1, true, false, false, 2},
        // A datum transformation group: its preferred method's properties, no edit.
        {"datum group", 2, groupName, -1, true, false, true, 0},
        {"coordinate system group", 0, "", -1, true, false, true, 0},
        {"coordinate system", 0, "", 0, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->SelectTab(c.tab);
        if (!c.left.empty())
            selectLeft(c.left);
        if (c.right >= 0)
            view->SelectRight(c.right);
        EXPECT_EQ(update(32771).first, c.properties);
        EXPECT_EQ(update(32857).first, c.edit);
        EXPECT_EQ(update(32779), std::make_pair(c.hide, c.hideCheck));
        // Always offered.
        EXPECT_TRUE(update(32774).first);
        EXPECT_TRUE(update(32777).first);
    }
    // The group's two members in the right pane: the predefined one is not edited, the user one is.
    view->SelectTab(2);
    selectLeft(groupName);
    int users = 0;
    for (int row = 0; row < 2; ++row) {
        view->SelectRight(row);
        ASSERT_NE(view->SelectedMember(), nullptr);
        const bool user = view->SelectedMember()->IsUserRecord();
        users += user ? 1 : 0;
        EXPECT_TRUE(update(32771).first);
        EXPECT_EQ(update(32857).first, user);
        EXPECT_EQ(update(32779), std::make_pair(true, 0));
    }
    EXPECT_EQ(users, 1);
    // The "No datum transformation" group: no hiding, no default method.
    view->SelectTab(2);
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        if (g->FindSystemNoDatumMethod())
            selectLeft(Utf16ToUtf8(g->GetNameW()));
    ASSERT_NE(dynamic_cast<CVornaDatumGroupRecord*>(view->CurrentRecord())->FindSystemNoDatumMethod(), nullptr);
    EXPECT_EQ(update(32779), std::make_pair(false, 2));
}

TEST_F(ListViewMenus, ADatumTransformationGroupIsDuplicatedButNotOneTransformation)
{
    view->SelectTab(2);
    std::string plain, none;
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        if (!g->IsHidden() && !g->m_members.empty())
            (g->FindSystemNoDatumMethod() ? none : plain) = Utf16ToUtf8(g->GetNameW());
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(none.empty());
    const struct {
        const std::string* group;
        bool member;
        bool offered;
    } cases[] = {{&plain, false, true}, {&plain, true, false}, {&none, false, false}};
    for (const auto& c : cases) {
        selectLeft(*c.group);
        if (c.member)
            view->SelectRight(0);
        EXPECT_EQ(update(32820).first, c.offered) << *c.group << (c.member ? " member" : "");
    }
}

// F6 (Tab) and Shift+F6 move the record commands from one pane to the other while both are shown:
// the group's member, then the group again; a tab of one pane keeps its pane.
TEST_F(ListViewMenus, NextAndPreviousPaneMoveBetweenTheTwoPanes)
{
    view->SelectTab(2);
    std::string plain;
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        if (!g->IsHidden() && !g->m_members.empty() && !g->FindSystemNoDatumMethod())
            plain = Utf16ToUtf8(g->GetNameW());
    ASSERT_FALSE(plain.empty());
    selectLeft(plain);
    ASSERT_FALSE(view->CurrentIsRight());
    frame->SendMessage(WM_COMMAND, 57680, 0);
    EXPECT_TRUE(view->CurrentIsRight());
    ASSERT_NE(view->SelectedMember(), nullptr);
    EXPECT_FALSE(update(32820).first) << "a transformation of the group is not duplicated";
    frame->SendMessage(WM_COMMAND, 57681, 0);
    EXPECT_FALSE(view->CurrentIsRight());
    EXPECT_TRUE(update(32820).first) << "the group is duplicated again";
    frame->SendMessage(WM_COMMAND, 57680, 0);
    EXPECT_TRUE(view->CurrentIsRight());
    // Ellipsoids have one pane: the command changes nothing.
    view->SelectTab(3);
    frame->SendMessage(WM_COMMAND, 57680, 0);
    EXPECT_FALSE(view->CurrentIsRight());
}

// The bar between the panes is dragged to size them: a click just right of it is then on the
// right pane, and the panes keep at least 10 pixels each.
TEST_F(ListViewMenus, TheBarBetweenThePanesIsDraggedToSizeThem)
{
    view->SelectTab(2);
    std::string plain;
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        if (!g->IsHidden() && !g->m_members.empty() && !g->FindSystemNoDatumMethod())
            plain = Utf16ToUtf8(g->GetNameW());
    ASSERT_FALSE(plain.empty());
    selectLeft(plain);
    const int width = 600;
    view->SendMessage(WM_SIZE, 0, MAKELPARAM(width, 400));
    const int half = view->LeftPaneWidth();
    EXPECT_EQ(half, width / 2);
    const int y = rowPoint(0).y;
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(half + 1, y));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(width / 4, y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(width / 4, y));
    EXPECT_EQ(view->LeftPaneWidth(), width / 4);
    EXPECT_EQ(view->RightPaneWidth(), width - width / 4 - CVornaListView::kSplitBar);
    // The press on the bar selected nothing; a click right of the bar's new place is the right pane's.
    EXPECT_FALSE(view->CurrentIsRight());
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(width / 4 + 10, y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(width / 4 + 10, y));
    EXPECT_TRUE(view->CurrentIsRight());
    // Dragged past the edge, the right pane keeps 10 pixels.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(width / 4 + 1, y));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(width + 50, y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(width + 50, y));
    EXPECT_EQ(view->RightPaneWidth(), 10);
    // A tab of one pane shows it whole.
    view->SelectTab(3);
    EXPECT_EQ(view->LeftPaneWidth(), width);
}

// The lists are written in the font the settings name as the default one, else in Arial.
TEST_F(ListViewMenus, TheListsAreWrittenInTheSettingsDefaultFont)
{
    EXPECT_STREQ(view->ListFont().m_log.lfFaceName, "Arial");
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\VORNA"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("Default Font", "DejaVu Sans"), ERROR_SUCCESS);
    CVornaAppManager::Get().Load();
    view->OnInitialUpdate();
    EXPECT_STREQ(view->ListFont().m_log.lfFaceName, "DejaVu Sans");
}

TEST_F(ListViewMenus, HideStateOverRecords)
{
    view->SelectTab(3);
    std::vector<CVornaRecord*> plain;
    CVornaRecord* wgs84 = this->wgs84();
    ASSERT_NE(wgs84, nullptr);
    for (CVornaEllipsoidRecord* e : doc->m_ellipsoids)
        if (e != wgs84 && plain.size() < 4)
            plain.push_back(e);
    ASSERT_EQ(plain.size(), 4u);
    plain[2]->SetHidden(true);
    plain[3]->SetHidden(true);
    CVornaRecord* shown1 = plain[0];
    CVornaRecord* shown2 = plain[1];
    CVornaRecord* hidden1 = plain[2];
    CVornaRecord* hidden2 = plain[3];
    const struct {
        std::vector<CVornaRecord*> records;
        int state;
    } cases[] = {
        {{}, -1},
        {{shown1}, 0},
        {{shown1, shown2}, 0},
        {{hidden1}, 1},
        {{hidden1, hidden2}, 1},
        {{shown1, hidden1}, 2},
        {{hidden1, shown1}, 2},
        {{hidden1, shown1, hidden2}, 2},
        {{wgs84}, 2},
        {{shown1, wgs84}, 2},
        {{wgs84, hidden1}, 2},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CVornaListView::HideState(cases[i].records), cases[i].state) << "case " << i;
}

TEST_F(ListViewMenus, HideRemovesOrMarksAndUnhidesThroughHiddenRecords)
{
    view->SelectTab(3);
    // An ellipsoid nothing refers to would be hidden at once; one that others use asks first.
    int asked = 0;
    bool answer = false;
    doc->SetConfirmDependants([&](const std::string&, const std::string&, const tRecordListPair&) {
        ++asked;
        return answer;
    });
    std::string name;
    for (const std::string& n : view->LeftNames())
        if (n != "World Geodetic System 1984") {
            name = n;
            break;
        }
    selectLeft(name);
    const std::size_t listed = view->LeftNames().size();
    frame->SendMessage(WM_COMMAND, 32779, 0);
    if (asked) {
        // Cancelled: nothing changed, the document is not modified.
        EXPECT_EQ(view->LeftNames().size(), listed);
        EXPECT_FALSE(doc->IsModified());
        answer = true;
        selectLeft(name);
        frame->SendMessage(WM_COMMAND, 32779, 0);
    }
    EXPECT_EQ(indexOf(name), -1);
    EXPECT_EQ(view->LeftNames().size(), listed - 1);
    EXPECT_TRUE(doc->IsModified());

    // Hidden records shown: the record is listed again, checked; Hide unhides it.
    EXPECT_EQ(update(32774), std::make_pair(true, 0));
    frame->SendMessage(WM_COMMAND, 32774, 0);
    EXPECT_EQ(update(32774), std::make_pair(true, 1));
    ASSERT_NE(indexOf(name), -1);
    selectLeft(name);
    EXPECT_EQ(update(32779), std::make_pair(true, 1));
    frame->SendMessage(WM_COMMAND, 32779, 0);
    EXPECT_EQ(update(32779), std::make_pair(true, 0));
    EXPECT_EQ(view->SelectedRecord()->GetNameW(), Utf8ToUtf16(name));
    frame->SendMessage(WM_COMMAND, 32774, 0);
    EXPECT_EQ(view->LeftNames().size(), listed);
}

TEST_F(ListViewMenus, HidingAGroupHidesItsMembersAndUnhidingShowsThemAgain)
{
    doc->SetConfirmDependants([](const std::string&, const std::string&, const tRecordListPair&) { return true; });
    const struct {
        int tab;
        const char* what;
    } cases[] = {{0, "coordinate system group"}, {2, "datum transformation group"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view->SelectTab(c.tab);
        // (The last datum transformation group holds the "No datum transformation" record.)
        const std::string name = view->LeftNames().front();
        selectLeft(name);
        const std::vector<std::string> members = view->RightNames();
        ASSERT_FALSE(members.empty());
        frame->SendMessage(WM_COMMAND, 32779, 0);
        EXPECT_EQ(indexOf(name), -1);
        // Shown again with the hidden records: the group and all its members, then unhidden.
        frame->SendMessage(WM_COMMAND, 32774, 0);
        selectLeft(name);
        EXPECT_EQ(view->RightNames(), members);
        for (int i = 0; i < static_cast<int>(members.size()); ++i) {
            view->SelectRight(i);
            EXPECT_TRUE(view->SelectedMember()->IsHidden()) << members[static_cast<std::size_t>(i)];
        }
        view->SelectRight(-1);
        EXPECT_EQ(update(32779), std::make_pair(true, 1));
        frame->SendMessage(WM_COMMAND, 32779, 0);
        frame->SendMessage(WM_COMMAND, 32774, 0);
        selectLeft(name);
        EXPECT_EQ(view->RightNames(), members);
        EXPECT_EQ(update(32779), std::make_pair(true, 0));
    }
    // A datum transformation hidden in the right pane: the group of that one member goes too.
    view->SelectTab(2);
    const std::string name = view->LeftNames().front();
    selectLeft(name);
    ASSERT_EQ(view->RightNames().size(), 1u);
    view->SelectRight(0);
    frame->SendMessage(WM_COMMAND, 32779, 0);
    EXPECT_EQ(indexOf(name), -1);
    EXPECT_EQ(view->SelectedRight(), -1);
}

TEST_F(ListViewMenus, RecordsSelectedTogetherAreHiddenShownAndDeletedTogether)
{
    doc->SetConfirmDependants([](const std::string&, const std::string&, const tRecordListPair&) { return true; });
    // Two user ellipsoids nothing refers to.
    for (const char16_t* name : {u"AAA first", u"AAA second"}) {
        tMiroskDatabaseRecord* copy = doc->m_ellipsoids.front()->m_pRecord->Clone();
        copy->Name(name);
        copy->ExportName(Utf16ToUtf8(name).substr(4));
        copy->SystemNumber(-1);
        ASSERT_TRUE(doc->RegisterRecord(copy));
    }
    view->SelectTab(3);
    ASSERT_EQ(indexOf("AAA first"), 0);
    ASSERT_EQ(indexOf("AAA second"), 1);
    view->SelectLeft(0);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(rowPoint(1).x, rowPoint(1).y));
    ASSERT_EQ(view->SelectedRecords().size(), 2u);
    // The commands on one record are not offered for two; Hide, Copy and Delete are.
    for (UINT one : {32771u, 32857u, 32820u, 32789u})
        EXPECT_FALSE(update(one).first) << one;
    EXPECT_EQ(update(32779), std::make_pair(true, 0));
    EXPECT_TRUE(update(57634).first);
    EXPECT_TRUE(update(32778).first);
    // With hidden records shown both are hidden and stay selected; Hide then shows both again.
    frame->SendMessage(WM_COMMAND, 32774, 0);
    frame->SendMessage(WM_COMMAND, 32779, 0);
    ASSERT_EQ(view->SelectedRecords().size(), 2u);
    EXPECT_EQ(update(32779), std::make_pair(true, 1));
    for (CVornaRecord* r : view->SelectedRecords())
        EXPECT_TRUE(r->IsHidden());
    frame->SendMessage(WM_COMMAND, 32779, 0);
    EXPECT_EQ(update(32779), std::make_pair(true, 0));
    frame->SendMessage(WM_COMMAND, 32774, 0);
    // A click with Ctrl takes an item out of the selection again, and puts it back.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(rowPoint(1).x, rowPoint(1).y));
    EXPECT_EQ(view->SelectedRecords().size(), 1u);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(rowPoint(1).x, rowPoint(1).y));
    ASSERT_EQ(view->SelectedRecords().size(), 2u);
    // Deleted together; the list's first item is selected after.
    const std::size_t listed = view->LeftNames().size();
    frontEnd.Add([](CWnd& w) { static_cast<CDialog&>(w).PressEnter(); });
    frame->SendMessage(WM_COMMAND, 32778, 0);
    EXPECT_EQ(indexOf("AAA first"), -1);
    EXPECT_EQ(indexOf("AAA second"), -1);
    EXPECT_EQ(view->LeftNames().size(), listed - 2);
    ASSERT_EQ(view->SelectedRecords().size(), 1u);
    EXPECT_EQ(view->SelectedRecord()->GetNameW(), Utf8ToUtf16(view->LeftNames().front()));
}

TEST_F(ListViewMenus, DeletingEveryTransformationOfTheGroupOnTheRightRemovesTheGroup)
{
    // A user datum transformation: a group of its own, its one member listed on the right.
    CVornaDatumGroupRecord* seed = nullptr;
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        if (g->m_members.size() == 1 && !g->FindSystemNoDatumMethod())
            seed = g;
    ASSERT_NE(seed, nullptr);
    tMiroskDatabaseRecord* copy = seed->m_members.front()->m_pRecord->Clone();
    copy->Name(u"AAA own group");
    copy->ExportName("AAAOWN");
    copy->SystemNumber(-1);
    ASSERT_TRUE(doc->RegisterRecord(copy));
    view->SelectTab(2);
    selectLeft("AAA own group");
    ASSERT_EQ(view->RightNames().size(), 1u);
    view->SelectRight(0);
    EXPECT_TRUE(update(32778).first);
    frontEnd.Add([](CWnd& w) { static_cast<CDialog&>(w).PressEnter(); });
    frame->SendMessage(WM_COMMAND, 32778, 0);
    EXPECT_EQ(indexOf("AAA own group"), -1);
    EXPECT_EQ(view->SelectedRight(), -1);
    ASSERT_NE(view->SelectedRecord(), nullptr);
    EXPECT_EQ(view->SelectedRecord()->GetNameW(), Utf8ToUtf16(view->LeftNames().front()));
}

TEST_F(ListViewMenus, DefaultMethodFollowsTheGroupsMembers)
{
    CVornaDatumGroupRecord* group = groupWithMethods();
    ASSERT_NE(group, nullptr);
    view->SelectTab(2);
    selectLeft(Utf16ToUtf8(group->GetNameW()));
    CVornaDatumMethodRecord* other = nullptr;
    for (UINT id = 32859; id <= 32862; ++id) {
        SCOPED_TRACE(id);
        CVornaDatumMethodRecord* member = group->FindMethodOfKind(kVornaMolodensky + static_cast<int>(id - 32859));
        const bool preferred = member && member == group->GetPreferredMethod(doc->CSIBVersion());
        EXPECT_EQ(update(id), std::make_pair(member != nullptr, preferred ? 1 : 0));
        if (member && !preferred)
            other = member;
    }
    ASSERT_NE(other, nullptr);
    const UINT command = 32859 + static_cast<UINT>(other->m_nKind - kVornaMolodensky);
    frame->SendMessage(WM_COMMAND, command, 0);
    EXPECT_EQ(group->GetPreferredMethod(doc->CSIBVersion()), other);
    EXPECT_EQ(update(command), std::make_pair(true, 1));
    EXPECT_TRUE(doc->IsModified());
    // Not offered on other records.
    view->SelectTab(3);
    EXPECT_FALSE(update(32859).first);
}

TEST_F(ListViewMenus, PropertiesOpensReadOnlyExceptByDoubleClickOnADatumGroup)
{
    // Double click on a datum transformation group: nothing opens; Properties opens its method.
    view->SelectTab(2);
    const int before = frontEnd.ModalRuns();
    view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(rowPoint(0).x, rowPoint(0).y));
    EXPECT_EQ(frontEnd.ModalRuns(), before);
    frame->SendMessage(WM_COMMAND, 32771, 0);
    EXPECT_EQ(frontEnd.ModalRuns(), before + 1);
    // An ellipsoid: double click and Enter open its properties; nothing is modified.
    view->SelectTab(3);
    view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(rowPoint(1).x, rowPoint(1).y));
    EXPECT_EQ(frontEnd.ModalRuns(), before + 2);
    view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(frontEnd.ModalRuns(), before + 3);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ListViewMenus, RightButtonShowsTheItemOrListMenuAndItsCommandReachesTheView)
{
    view->SelectTab(3);
    // On an item: it is selected and menu 171 shows, Properties first and offered; choosing it
    // opens the sheet.
    frontEnd.choose = 32771;
    const int before = frontEnd.ModalRuns();
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(rowPoint(2).x, rowPoint(2).y));
    ASSERT_EQ(frontEnd.menus.size(), 1u);
    EXPECT_EQ(frontEnd.menus[0].ids,
              (std::vector<UINT>{32771, 32820, 32779, 57634, 32857, 32778, 32789}));
    EXPECT_EQ(frontEnd.menus[0].states[0] & (MF_GRAYED | MFS_DEFAULT), MFS_DEFAULT);
    EXPECT_EQ(frontEnd.menus[0].states[1] & MFS_DEFAULT, 0u);
    EXPECT_EQ(view->SelectedRecord()->GetNameW(), Utf8ToUtf16(view->LeftNames()[2]));
    EXPECT_EQ(frontEnd.ModalRuns(), before + 1);
    // The context menu message that follows the press shows nothing more.
    view->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(frontEnd.menus.size(), 1u);
    // On an empty part: the list's own menu.
    const int empty = static_cast<int>(view->LeftNames().size()) + 2;
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(rowPoint(empty).x, rowPoint(empty).y));
    ASSERT_EQ(frontEnd.menus.size(), 2u);
    EXPECT_EQ(frontEnd.menus[1].ids, (std::vector<UINT>{32787, 57637}));

    // A datum transformation group's menu: the two submenus, Default Method offered when the group
    // has two members or more; choosing a default method reaches the view.
    CVornaDatumGroupRecord* group = groupWithMethods();
    ASSERT_NE(group, nullptr);
    view->SelectTab(2);
    const int row = indexOf(Utf16ToUtf8(group->GetNameW()));
    CVornaDatumMethodRecord* other = nullptr;
    for (CVornaDatumMethodRecord* m : group->m_members)
        if (m != group->GetPreferredMethod(doc->CSIBVersion()) && m->m_nKind >= kVornaMolodensky)
            other = m;
    ASSERT_NE(other, nullptr);
    frontEnd.choose = 32859 + static_cast<UINT>(other->m_nKind - kVornaMolodensky);
    view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(rowPoint(row).x, rowPoint(row).y));
    ASSERT_EQ(frontEnd.menus.size(), 3u);
    const auto& menu = frontEnd.menus[2];
    ASSERT_EQ(menu.ids.size(), 7u);
    EXPECT_EQ(menu.ids[0], static_cast<UINT>(-1));
    EXPECT_EQ(menu.ids[3], static_cast<UINT>(-1));
    EXPECT_EQ(menu.states[3] & MF_GRAYED, 0u);
    EXPECT_EQ(menu.states[0] & (MF_GRAYED | MFS_DEFAULT), 0u);
    EXPECT_EQ(group->GetPreferredMethod(doc->CSIBVersion()), other);
    // A group of one method: no default method to choose.
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        if (g->m_members.size() == 1 && !g->FindSystemNoDatumMethod()) {
            const int single = indexOf(Utf16ToUtf8(g->GetNameW()));
            view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(rowPoint(single).x, rowPoint(single).y));
            break;
        }
    ASSERT_EQ(frontEnd.menus.size(), 4u);
    EXPECT_NE(frontEnd.menus[3].states[3] & MF_GRAYED, 0u);
    EXPECT_EQ(frontEnd.menus[3].states[0] & MF_GRAYED, 0u);
}

TEST_F(ListViewMenus, ItemMenuFollowsTheCurrentList)
{
    CMenu* bar = frame->GetMenu();
    ASSERT_NE(bar, nullptr);
    const struct {
        int tab;
        int right;
        UINT menu;
        UINT first;  // the first command of the Item menu (-1 a sub-menu)
    } cases[] = {
        {0, -1, 188, 32771}, {0, 0, 171, 32771}, {1, -1, 171, 32771}, {2, -1, 172, static_cast<UINT>(-1)},
        {2, 0, 175, 32771},  {3, -1, 171, 32771}, {4, -1, 171, 32771},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        view->SelectTab(c.tab);
        if (c.right >= 0)
            view->SelectRight(c.right);
        EXPECT_EQ(frame->ItemMenu(), c.menu);
        CString text;
        bar->GetMenuString(3, text, MF_BYPOSITION);
        EXPECT_EQ(std::string(text.GetString()), "&Item");
        ASSERT_NE(bar->GetSubMenu(3), nullptr);
        EXPECT_EQ(bar->GetSubMenu(3)->GetMenuItemID(0), c.first);
    }
    // Without a list the Item menu is greyed.
    frame->SetItemMenu(0);
    EXPECT_NE(bar->GetMenuState(3, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(bar->GetSubMenu(3)->GetMenuItemCount(), 0u);
}

}  // namespace vorna95_list_menus_test
