// Selection by stored query: the listed queries, the three ways of combining the result with the
// current selection, the parameter dialog and its refusal of an empty real parameter.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "desktop/edit/tEditCommands.h"
#include "desktop/edit/tQueryDialogs.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tRecordHandle.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace query_dialogs_test {

using shell_test::MakeProject;
using shell_test::Shell;

// Hands the statement to the sqlite3 command line tool and returns what it prints. The statement
// stands between double quotes in the shell command, so it may hold single-quoted SQL text but no
// double quotes. When the pipe can't be opened the result is empty, just as for a statement that
// prints nothing.
std::string sql(const std::string& db, const std::string& statement)
{
    std::string out;
    if (FILE* pipe = popen(("sqlite3 '" + db + "' \"" + statement + "\"").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    // A count comes back as "2" and not "2\n", so it can be compared with std::to_string.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Matches the whole line, dots included, and gives the first match or -1. The tests pass the
// result straight to SetCurSel, so the text must be exactly what the list shows.
int find(CListBox& list, const std::string& text)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (text == list.GetText(i).GetString())
            return i;
    return -1;
}

std::vector<std::string> texts(CListBox& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetText(i).GetString());
    return out;
}

// Points 1 to 5; elevations 10, 20, none, 40, 50; point 5 has no name.
struct Opened {
    // The rows go into the database before the document is opened, so the program meets them as
    // stored data. The client is fetched only after the opening. InstallEditDialogs fills the
    // table behind tDesktopDialogs::Current() through which the tests start the dialogs.
    explicit Opened(Shell& shell) : folder(shell.dir.file("Projects/Query")), db(folder + "/qvx_v160.MDB")
    {
        MakeProject(folder);
        sql(db, "INSERT INTO Point (PointID, Name, Northing, Easting, Elevation, HorizontalQuality) VALUES "
                "(1, '1', 1, 1, 10, 0), (2, '2', 2, 2, 20, 0), (3, '3', 3, 3, NULL, 0), (4, '4', 4, 4, 40, 0), "
                "(5, NULL, 5, 5, 50, 0)");
        opened = shell.app->OpenDocumentFile(folder.c_str()) != nullptr;
        client = tTolvarApp::Client();
        InstallEditDialogs();
    }
    // The dialog table outlives this object, so it is put back for the next test.
    ~Opened() { tDesktopDialogs::Reset(); }
    // Replaces the current selection by these points in the given order, which the combining tests
    // depend on.
    void Select(const std::vector<long>& ids)
    {
        tSelectionSet set;
        for (long id : ids)
            set.Add(0, tRecordHandle(client->TableQuery()->PointTableID(), id));
        client->TheSelectionSet(set, 0);
    }
    // Keeps the order of the set, so comparing with a vector checks the order as well as the
    // members.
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

TEST(SelectByQuery, ListsTheQueriesOfTheModeWithoutTheirPrefix)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    std::vector<std::string> lists[2];
    for (int mode : {0, 1}) {
        // The handler is queued first because selectByQuery returns only once the dialog has
        // ended; the handler plays the user while the dialog is up and must end it itself.
        shell.frontEnd.Add([&, mode](CWnd& w) {
            auto& d = dynamic_cast<tSelectByQueryDialog&>(w);
            lists[mode] = texts(d.Queries());
            EXPECT_EQ(d.Queries().GetCurSel(), 0);
            EXPECT_TRUE(d.IsDlgButtonChecked(2111));
            // No current selection: the three ways are off.
            for (int id : {2111, 2112, 2113})
                EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
            d.OnCancel();
        });
        EXPECT_EQ(tDesktopDialogs::Current().selectByQuery(mode), IDCANCEL);
    }
    auto has = [](const std::vector<std::string>& list, const std::string& text) {
        for (const std::string& t : list)
            if (t == text)
                return true;
        return false;
    };
    EXPECT_TRUE(has(lists[0], "Points with no names"));
    EXPECT_TRUE(has(lists[0], "Elevation range...")) << "a query with parameters ends in dots";
    EXPECT_FALSE(has(lists[0], "From curves..."));
    // The stake-out queries in words, not their names.
    for (const char* shown : {"From curves...", "All points...", "From DTMs...", "Road catch points...",
                              "Stake out errors larger than..."})
        EXPECT_TRUE(has(lists[1], shown)) << shown;
    // A bare query name such as App_PointsWithDuplicateNames has no space, so a space in each line
    // shows that words are listed.
    for (const std::string& t : lists[1]) EXPECT_NE(t.find(' '), std::string::npos) << t;
    EXPECT_FALSE(has(lists[1], "Points with no names"));
    // rfind from position 0 can match only at the start, so 0 means the line begins with "Select"
    // and a later "Select" doesn't count.
    for (const auto& list : lists)
        for (const std::string& t : list)
            EXPECT_NE(t.rfind("Select", 0), 0u) << t;
}

// Elevation range 15 to 45 gives points 2 and 4, whatever the current selection.
TEST(SelectByQuery, TheThreeWaysOfCombiningTheResult)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    // 2111 replaces the selection, 2112 adds the result to it and 2113 keeps only what is in both.
    // With the result {2, 4}, the selection {4, 1, 3} under 2113 leaves {4}, and {1, 3} leaves
    // nothing.
    struct Case {
        int radio;
        std::vector<long> before, after;
    } cases[] = {
        {2111, {4, 1}, {2, 4}},
        {2112, {4, 1}, {1, 2, 4}},  // point 4 was there already and moves to the end
        {2113, {4, 1, 3}, {4}},
        {2113, {1, 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        p.Select(c.before);
        bool hidden = false;
        shell.frontEnd.Add([&](CWnd& w) {
            auto& d = dynamic_cast<tSelectByQueryDialog&>(w);
            d.Queries().SetCurSel(find(d.Queries(), "Elevation range..."));
            d.CheckRadioButton(2111, 2113, c.radio);
            // Setting a radio button from code sends no click, so the handler is called by hand to
            // let the dialog take over the new mode.
            d.OnModeClicked();
            // OnOK returns while the parameter dialog is still open, which is why the next line
            // can fetch that dialog and fill it in.
            d.OnOK();
            auto* run = dynamic_cast<tRunQueriesDialog*>(tSemiModality::TheDialog());
            ASSERT_NE(run, nullptr);
            // Read now, while the parameters are being asked; the list dialog is finished by the
            // time the check below runs.
            hidden = !d.IsWindowVisible();
            run->SelectLine(0);
            ASSERT_TRUE(run->List().UserType("15"));
            run->SelectLine(1);
            ASSERT_TRUE(run->List().UserType("45"));
            run->OnOK();
        });
        EXPECT_EQ(tDesktopDialogs::Current().selectByQuery(0), IDOK);
        shell.Pump();
        EXPECT_TRUE(hidden) << "the list hides while the parameters are asked";
        EXPECT_EQ(p.Current(), c.after);
        // The selection before the run is kept as stored set 0.
        const std::string stored = sql(p.db, "SELECT count(*) FROM [Selection Set Data] WHERE [Selection set name ID] = 0");
        // The count is that of the selection before the run, so the third case expects 3 although
        // only one point stays selected.
        EXPECT_EQ(stored, std::to_string(c.before.size()));
    }
}

TEST(SelectByQuery, ParameterDialogRefusesAnEmptyRealAndCancelComesBack)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    p.Select({1});
    // The answer is queued ahead because the prompt comes up inside run->OnOK() below.
    shell.prompter.Answer(IDOK);
    bool backAgain = false;
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByQueryDialog&>(w);
        d.Queries().SetCurSel(find(d.Queries(), "Elevation range..."));
        d.OnOK();
        auto* run = dynamic_cast<tRunQueriesDialog*>(tSemiModality::TheDialog());
        ASSERT_NE(run, nullptr);
        run->SelectLine(0);
        ASSERT_TRUE(run->List().UserType("15"));
        run->OnOK();
        EXPECT_FALSE(run->IsEnded()) << "the maximum is empty";
        EXPECT_EQ(run->List().GetCurSel(), 1) << "its line is selected";
        run->OnCancel();
        // Taken between the two cancels: the first brings the list back, the second ends it.
        backAgain = d.IsWindowVisible() && !d.IsEnded();
        d.OnCancel();
    });
    EXPECT_EQ(tDesktopDialogs::Current().selectByQuery(0), IDCANCEL);
    shell.Pump();
    EXPECT_TRUE(backAgain);
    ASSERT_EQ(shell.prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(shell.prompter.Prompts()[0].text.GetString()), "Enter a value for every parameter.");
    EXPECT_EQ(p.Current(), std::vector<long>{1}) << "cancel leaves the selection";
}

TEST(SelectByQuery, QueriesWithoutParametersRunAtOnce)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    p.Select({2});
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByQueryDialog&>(w);
        d.Queries().SetCurSel(find(d.Queries(), "Points with no names"));
        d.CheckRadioButton(2111, 2113, 2112);
        d.OnModeClicked();
        d.OnOK();
        // With no parameters to ask, OnOK has run the query and no second dialog is waiting.
        EXPECT_EQ(tSemiModality::TheDialog(), nullptr);
    });
    EXPECT_EQ(tDesktopDialogs::Current().selectByQuery(0), IDOK);
    // Point 2 was selected and point 5 is the one without a name, so adding gives both.
    EXPECT_EQ(p.Current(), (std::vector<long>{2, 5}));

    // The stored application queries of commands 34001 to 34003 run the same way.
    sql(p.db, "UPDATE Point SET Name = '1' WHERE PointID = 5");
    // The update was made by another process behind the program's back, so cached rows must be
    // dropped before the query runs.
    p.client->TableQuery()->ResetCaches();
    // Points 1 and 5 now share the name '1'. The earlier selection {2, 5} loses point 2, so the
    // result replaces it.
    tDesktopDialogs::Current().runQuery(tString("App_PointsWithDuplicateNames"), 0);
    std::vector<long> current = p.Current();
    // Only the members matter here, so the order is evened out first.
    std::sort(current.begin(), current.end());
    EXPECT_EQ(current, (std::vector<long>{1, 5}));
}

TEST(SelectByQuery, OkWithNoQueryListedDoesNothing)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    p.Select({3});
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tSelectByQueryDialog&>(w);
        // Emptying the list leaves OK with no line to run.
        d.Queries().ResetContent();
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(tSemiModality::TheDialog(), nullptr);
        // OK left the dialog open, so it has to be cancelled for selectByQuery to return.
        d.OnCancel();
    });
    EXPECT_EQ(tDesktopDialogs::Current().selectByQuery(0), IDCANCEL);
    EXPECT_EQ(p.Current(), std::vector<long>{3});
}

}  // namespace query_dialogs_test
