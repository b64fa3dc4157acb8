// Selection by record kind and the selectable layers.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/plan/tLayerNameLib.h"
#include "desktop/edit/tEditCommands.h"
#include "desktop/edit/tSelectByType.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "platform/mfc/Controls.h"

#include <cstdio>
#include <string>
#include <vector>

namespace select_by_type_test {

using shell_test::MakeProject;
using shell_test::Shell;

void sql(const std::string& db, const std::string& statement)
{
    const std::string command = "sqlite3 '" + db + "' \"" + statement + "\"";
    if (FILE* pipe = popen(command.c_str(), "r"))
        pclose(pipe);
}

std::vector<std::string> entries(tImageListBox& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(std::string(list.GetText(i).GetString()) + "=" + std::to_string(list.GetItemData(i)));
    return out;
}

int find(tImageListBox& list, const std::string& text)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (text == list.GetText(i).GetString())
            return i;
    return -1;
}

struct Opened {
    explicit Opened(Shell& shell) : folder(shell.dir.file("Projects/Select"))
    {
        MakeProject(folder);
        sql(folder + "/qvx_v160.MDB", "INSERT INTO Point (Name, Northing, Easting, HorizontalQuality) VALUES ('1', 1, 1, 0), ('2', 2, 2, 0), ('3', 3, 3, 0)");
        opened = shell.app->OpenDocumentFile(folder.c_str()) != nullptr;
        client = tTolvarApp::Client();
        InstallEditDialogs();
    }
    ~Opened() { tDesktopDialogs::Reset(); }
    std::string folder;
    bool opened = false;
    KodrinMasterClient* client = nullptr;
};

TEST(SelectByType, SelectsEveryRecordOfTheCheckedKinds)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    const long points = p.client->TableQuery()->PointTableID();
    // Nothing checked: the selection stays as it is (empty), and 7044 is off without a selection.
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByType&>(w);
        EXPECT_FALSE(d.GetDlgItem(7044)->IsWindowEnabled());
        ASSERT_GE(find(d.Kinds(), "Point"), 0);
        EXPECT_EQ(find(d.Kinds(), "Point"), 0) << "points come first";
        d.OnCheckAll();
        d.OnUncheckAll();
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().selectByType(), IDOK);
    EXPECT_TRUE(p.client->TheSelectionSet()->IsEmpty());

    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByType&>(w);
        d.Kinds().UserClickItem(find(d.Kinds(), "Point"));
        EXPECT_EQ(d.Kinds().GetItemData(0), 1u);
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().selectByType(), IDOK);
    ASSERT_EQ(p.client->TheSelectionSet()->GetSize(), 3);
    EXPECT_EQ(p.client->TheSelectionSet()->GetAt(0).TableID(), tTableQuery::TableID(points));

    // With a selection 7044 is enabled; kept alone with nothing checked, nothing changes.
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByType&>(w);
        EXPECT_TRUE(d.GetDlgItem(7044)->IsWindowEnabled());
        EXPECT_FALSE(d.IsDlgButtonChecked(7044));
        d.CheckDlgButton(7044, BST_CHECKED);
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().selectByType(), IDOK);
    EXPECT_EQ(p.client->TheSelectionSet()->GetSize(), 3);
    shell.app->CloseProject();
}

TEST(SelectOptions, LayerFlagsFollowTheFirstTabOnly)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    tLayerNameLib* library = tLayerNameLib::Current();
    ASSERT_NE(library, nullptr);
    const std::int32_t a = library->Add("Kerbs"), b = library->Add("Trees");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    library->QuastelLayer(b)->Selectable(false);
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectOptions&>(w);
        auto* tabs = dynamic_cast<CTabCtrl*>(d.GetDlgItem(1153));
        ASSERT_EQ(tabs->GetItemCount(), 2);
        EXPECT_EQ(std::string(tabs->GetItemText(1).GetString()), "Other");
        const int kerbs = find(d.Layers(), "Kerbs"), trees = find(d.Layers(), "Trees");
        ASSERT_GE(kerbs, 0);
        EXPECT_EQ(d.Layers().GetItemData(kerbs), 1u);
        EXPECT_EQ(d.Layers().GetItemData(trees), 0u);
        // Check all on the second tab leaves the layer list alone.
        tabs->UserSelect(1);
        EXPECT_FALSE(d.Layers().IsWindowVisible());
        const std::vector<std::string> before = entries(d.Layers());
        d.OnCheckAll();
        EXPECT_EQ(entries(d.Layers()), before);
        tabs->UserSelect(0);
        d.OnUncheckAll();
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().selectionOptions(), IDOK);
    EXPECT_FALSE(library->QuastelLayer(a)->Selectable());
    EXPECT_FALSE(library->QuastelLayer(b)->Selectable());
    EXPECT_FALSE(library->AnySelectable());
    shell.app->CloseProject();
}

}  // namespace select_by_type_test
