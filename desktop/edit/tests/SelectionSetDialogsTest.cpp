// The stored selection set dialogs: the name checks, rename and delete in the list, retrieval of
// checked sets as the current selection.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "desktop/edit/tEditCommands.h"
#include "desktop/edit/tSelectionSetDialogs.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tRecordHandle.h"
#include "engine/settings/tUndoManager.h"

#include <cstdio>
#include <string>
#include <vector>

namespace selection_set_dialogs_test {

using shell_test::MakeProject;
using shell_test::Shell;

std::string sql(const std::string& db, const std::string& statement)
{
    std::string out;
    if (FILE* pipe = popen(("sqlite3 '" + db + "' \"" + statement + "\"").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::vector<std::string> texts(CListBox& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetText(i).GetString());
    return out;
}

struct Opened {
    explicit Opened(Shell& shell) : folder(shell.dir.file("Projects/Sets")), db(folder + "/qvx_v160.MDB")
    {
        MakeProject(folder);
        sql(db, "INSERT INTO Point (Name, Northing, Easting, HorizontalQuality) VALUES ('1', 1, 1, 0), ('2', 2, 2, 0), ('3', 3, 3, 0), ('4', 4, 4, 0)");
        opened = shell.app->OpenDocumentFile(folder.c_str()) != nullptr;
        client = tTolvarApp::Client();
        InstallEditDialogs();
    }
    ~Opened() { tDesktopDialogs::Reset(); }
    // Stores the points of the given ids under the name.
    void Store(const std::string& name, const std::vector<long>& ids)
    {
        tSelectionSet set;
        const long view = client->TableQuery()->PointTableID();
        for (long id : ids)
            set.Add(0, tRecordHandle(view, id));
        tUndoAction action(*client->TheUndoManager(), "store");
        set.SaveToDatabase(tSelectionSet::ID(tString(name.c_str())), 0);
    }
    std::vector<long> Current() const
    {
        std::vector<long> out;
        const tSelectionSet* set = client->TheSelectionSet();
        for (int i = 0; i < set->GetSize(); ++i)
            out.push_back(set->GetAt(i).recordID);
        return out;
    }
    std::string folder, db;
    bool opened = false;
    KodrinMasterClient* client = nullptr;
};

TEST(SelectionSetName, ChecksOfNewAndRenamedNames)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tArrayOfStrings stored;
    stored.Add(tString("Alpha"));
    stored.Add(tString("Beta"));
    struct Case {
        int index;
        const char* typed;
        bool accepted;
        const char* message;
    } cases[] = {
        {-1, "  alpha ", false, "A selection set named \"alpha\" exists already."},
        {-1, "  Gamma ", true, ""},
        {-1, "a|b", false, "cannot hold"},
        {-1, "   ", false, "Enter a name"},
        {0, "ALPHA", false, "exists already"},
        {0, "Alpha", true, ""},
        {0, "Beta", false, "exists already"},
        {1, "Delta", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t prompts = shell.prompter.Prompts().size();
        bool ended = false;
        shell.frontEnd.Add([&](CWnd& w) {
            auto& d = dynamic_cast<tViewSSDlg&>(w);
            d.GetDlgItem(1077)->SetWindowText(c.typed);
            d.OnOK();
            ended = d.IsEnded();
            if (!ended)
                d.EndDialog(IDCANCEL);
        });
        tViewSSDlg dialog(stored, c.index, c.index >= 0 ? 1 : 0);
        dialog.DoModal();
        EXPECT_EQ(ended, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(std::string(dialog.Name.GetString()), c.typed) << "handed back as typed";
            EXPECT_EQ(shell.prompter.Prompts().size(), prompts);
        } else {
            ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 1);
            EXPECT_NE(std::string(shell.prompter.Prompts().back().text.GetString()).find(c.message), std::string::npos)
                << shell.prompter.Prompts().back().text.GetString();
        }
    }
}

TEST(MaintainSelectionSet, RenameAndDeleteAreEachOneUndoStep)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    p.Store("One", {1});
    p.Store("Two", {2});
    p.Store("Three", {3});
    tUndoManager* undo = p.client->TheUndoManager();
    undo->Clear();
    const std::string before = sql(p.db, "SELECT * FROM [Selection Set Name] ORDER BY 1; SELECT count(*) FROM [Selection Set Data]");
    ASSERT_NE(before.find("Three"), std::string::npos) << before;
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tMaintainSelectionSet&>(w);
        ASSERT_EQ(texts(d.Names()), (std::vector<std::string>{"One", "Two", "Three"}));
        d.Names().SetCurSel(1);
        d.OnRename();
        EXPECT_EQ(texts(d.Names()), (std::vector<std::string>{"One", "Second", "Three"}));
        EXPECT_EQ(d.Names().GetCurSel(), 1);
        // The last of three deleted: the first is selected.
        d.Names().SetCurSel(2);
        d.OnDelete();
        EXPECT_EQ(d.Names().GetCurSel(), 0);
        d.OnDelete();
        d.OnDelete();
        EXPECT_EQ(d.Names().GetCount(), 0);
        EXPECT_EQ(d.Names().GetCurSel(), -1);
        EXPECT_FALSE(d.GetDlgItem(1027)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(1028)->IsWindowEnabled());
        d.EndDialog(IDOK);
    });
    shell.frontEnd.Add([&](CWnd& w) {
        if (auto* ask = dynamic_cast<tViewSSDlg*>(&w)) {
            EXPECT_EQ(std::string(ask->Name.GetString()), "Two");
            ask->GetDlgItem(1077)->SetWindowText("Second");
            ask->OnOK();
        }
    });
    EXPECT_EQ(tDesktopDialogs::Current().maintainSelectionSets(), IDOK);
    tArrayOfStrings left;
    tSelectionSet::EnumerateSelectionSets(left);
    EXPECT_EQ(left.GetSize(), 0);
    // Four steps: the rename and three deletions; undone one by one back to the start.
    for (int step = 0; step < 4; ++step) {
        ASSERT_TRUE(undo->CanUndo()) << step;
        undo->Undo();
    }
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_EQ(sql(p.db, "SELECT * FROM [Selection Set Name] ORDER BY 1; SELECT count(*) FROM [Selection Set Data]"), before);
    shell.app->CloseProject();
}

TEST(RetrieveSelectionSet, CheckedSetsBecomeTheSelection)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    p.Store("Only", {1, 2});
    // One stored set shows checked.
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tRetrieveSelectionSet&>(w);
        ASSERT_EQ(d.Sets().GetCount(), 1);
        EXPECT_EQ(d.Sets().GetItemData(0), 1u);
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().retrieveSelectionSet(), IDOK);
    EXPECT_EQ(p.Current(), (std::vector<long>{1, 2}));

    p.Store("Other", {3, 1});
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tRetrieveSelectionSet&>(w);
        ASSERT_EQ(d.Sets().GetCount(), 2);
        EXPECT_EQ(d.Sets().GetItemData(0), 0u);
        d.OnCheckAll();
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().retrieveSelectionSet(), IDOK);
    // A shared record occurs once, where it occurred last.
    EXPECT_EQ(p.Current(), (std::vector<long>{2, 3, 1}));

    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tRetrieveSelectionSet&>(w);
        d.OnCheckAll();
        d.OnUncheckAll();
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().retrieveSelectionSet(), IDOK);
    EXPECT_TRUE(p.Current().empty()) << "nothing checked: an empty selection";
    shell.app->CloseProject();
}

}  // namespace selection_set_dialogs_test
