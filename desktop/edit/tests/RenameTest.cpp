// Renaming points: the name arithmetic, each mode over selected and all points as one undoable
// step, the stops that unwind every rename, the report and the dialog's controls.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tReporterHTML.h"
#include "desktop/edit/tEditCommands.h"
#include "desktop/edit/tRenameDialog.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tRecordHandle.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Controls.h"
#include "platform/win/WaitCursor.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rename_test {

using shell_test::MakeProject;
using shell_test::Shell;

// Returns the standard output of a shell command without its trailing line ends. The exit status
// is not passed on and error output is not caught, so a caller that needs them asks for them in
// the command, as the xmllint check does.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The statement sits in double quotes on the shell's command line, so SQL text in it uses single
// quotes.
std::string sql(const std::string& db, const std::string& statement)
{
    return run("sqlite3 '" + db + "' \"" + statement + "\"");
}

// A project of the given point names (in that order), opened, with the report folders set.
struct Project {
    // The points are inserted without ids, in the order of the names, and the tests count on the
    // ids rising in that order. All share one position and have no elevation, since only names
    // matter here. The edit dialogs are not installed; a test that opens one does that itself.
    Project(Shell& shell, const std::vector<std::string>& names) : folder(shell.dir.file("Projects/Rename")), db(folder + "/qvx_v160.MDB")
    {
        MakeProject(folder);
        std::string values;
        // Builds one row per name, with a comma before each but the first. Names are put in
        // unescaped, so they must not hold a single quote.
        for (const std::string& n : names)
            values += std::string(values.empty() ? "" : ", ") + "('" + n + "', 100.0, 200.0, NULL, 0)";
        sql(db, "INSERT INTO Point (Name, Northing, Easting, Elevation, HorizontalQuality) VALUES " + values);
        tReporterBase::SetTemplateDirectory(SUITE_SOURCE_DIR "/resources/desktopfw/Reports");
        tReporterBase::SetReportsDirectory(shell.dir.file("Reports").c_str());
        // Showing a report then only calls this function, which reports success.
        tReporterBase::SetViewer([](const tString&) { return true; });
        opened = shell.app->OpenDocumentFile(folder.c_str()) != nullptr;
        client = tTolvarApp::Client();
    }
    // The reporter's settings are static and would outlive the test, so each one set above is
    // cleared.
    ~Project()
    {
        tReporterBase::SetViewer(nullptr);
        tReporterBase::SetTemplateDirectory("");
        tReporterBase::SetReportsDirectory("");
    }
    // The inner query fixes the id order before the names are joined. It reads the project file
    // itself, so it shows what was stored. A point without a name would be left out of the joined
    // text.
    std::string Names() const { return sql(db, "SELECT group_concat(Name, ' ') FROM (SELECT Name FROM Point ORDER BY PointID)"); }
    // std::stol throws when no point has the name. When several have it, the first printed id is
    // taken, because the conversion stops at the line end.
    long Id(const std::string& name) const { return std::stol(sql(db, "SELECT PointID FROM Point WHERE Name = '" + name + "'")); }
    // The order of the names is the order of the selection, and renumbering follows it.
    void Select(const std::vector<std::string>& names)
    {
        tSelectionSet set;
        const long view = client->TableQuery()->PointTableID();
        for (const std::string& n : names)
            set.Add(0, tRecordHandle(view, Id(n)));
        client->TheSelectionSet(set, 0);
    }
    std::string folder, db;
    bool opened = false;
    KodrinMasterClient* client = nullptr;
};

TEST(RenameNames, SplitAndFormat)
{
    // The width is above 1 only when leading zeros must be kept: PT007 gives 7 with width 3, but
    // PT98 gives width 1. A minus sign stays in the prefix, and trailing blanks are dropped. A
    // text without digits is accepted with number 0 and width 0. 2147483647 is accepted, while
    // 4294967298, which cut to 32 bits would be 2, is refused.
    struct Case {
        const char* text;
        int ok;
        const char* prefix;
        long number;
        int width;
    } cases[] = {
        {"PT98", 1, "PT", 98, 1},    {"PT007", 1, "PT", 7, 3},   {"005", 1, "", 5, 3},
        {"-5", 1, "-", 5, 1},        {"BM", 1, "BM", 0, 0},      {"", 1, "", 0, 0},
        {"PT7  ", 1, "PT", 7, 1},    {"A0", 1, "A", 0, 1},       {"X2147483647", 1, "X", 2147483647, 1},
        {"X4294967298", 0, "X", 0, 0},
    };
    for (const Case& c : cases) {
        tString prefix;
        // Starting at -1, a value no case expects, shows up an output that was never set.
        long number = -1;
        int width = -1;
        EXPECT_EQ(SplitTrailingNumber(tString(c.text), prefix, number, width), c.ok) << c.text;
        // For a refused text only the return value is checked; the prefix and number in its row
        // are not compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(std::string(prefix.GetString()), c.prefix) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
    }
    // The width is a minimum: 12 at width 3 becomes 012, while 100 at width 1 keeps its three
    // digits. A negative number means no digits at all, so only prefix and suffix remain.
    EXPECT_EQ(std::string(FormatNumberedName("PT", 12, 3, "").GetString()), "PT012");
    EXPECT_EQ(std::string(FormatNumberedName("P", 100, 1, "x").GetString()), "P100x");
    EXPECT_EQ(std::string(FormatNumberedName("P", -1, 1, "x").GetString()), "Px");
}

TEST(RenamePoints, ModesOnSelectedPointsAreEachOneUndoStep)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Project p(shell, {"12", "PT007", "PT7", "P99", "BM", "PT3", "Q9", "Z4294967296"});
    ASSERT_TRUE(p.opened);
    // Mode 0 numbers the points onward from a start name, 1 puts the text in front, 2 puts it
    // behind and 3 adds an amount to the trailing number. In mode 3 the wider of name and amount
    // sets the zeros: PT007 plus 5 and PT7 plus 005 both give PT012. BM has no number and is left
    // alone. In mode 0 the selection Q9, BM, 12 becomes R1, R2, R3 in that order.
    struct Case {
        int mode;
        const char* text;
        std::vector<std::string> selected;
        const char* after;  // every name, in id order; empty when the run is unwound
        const char* message;
    } cases[] = {
        {1, "A-", {"12"}, "A-12 PT007 PT7 P99 BM PT3 Q9 Z4294967296", ""},
        {2, "_old", {"12"}, "12_old PT007 PT7 P99 BM PT3 Q9 Z4294967296", ""},
        {3, "5", {"PT007"}, "12 PT012 PT7 P99 BM PT3 Q9 Z4294967296", ""},
        {3, "005", {"PT7"}, "12 PT007 PT012 P99 BM PT3 Q9 Z4294967296", ""},
        {3, "1", {"P99", "BM"}, "12 PT007 PT7 P100 BM PT3 Q9 Z4294967296", ""},
        // The stop comes at the second point: the first one's rename is undone too.
        {3, "-5", {"Q9", "PT3"}, "", "The number of PT3 would fall below zero when 5 is subtracted."},
        {3, "1", {"Q9", "Z4294967296"}, "", "The number of Z4294967296 does not fit"},
        {3, "2147483647", {"Q9"}, "", "The number of Q9 does not fit"},
        {0, "R1", {"Q9", "BM", "12"}, "R3 PT007 PT7 P99 R2 PT3 R1 Z4294967296", ""},
    };
    const std::string before = p.Names();
    tUndoManager* undo = p.client->TheUndoManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so whatever can be undone afterwards comes from this run alone.
        undo->Clear();
        p.Select(c.selected);
        // The prompter keeps the prompts of earlier cases, so a new one is recognised by the count
        // going up by one.
        const size_t prompts = shell.prompter.Prompts().size();
        tRenameDialog dialog;
        // The last two arguments ask for a report and limit the run to the selected points. The
        // dialog has no window here; the renaming is called directly.
        const int ended = dialog.RenamePoints(c.text, c.mode, 0, 1);
        if (*c.after) {
            EXPECT_EQ(ended, 1);
            EXPECT_EQ(p.Names(), c.after);
            ASSERT_TRUE(undo->CanUndo());
            // One Undo has to give every name back and leave nothing behind, which proves the run
            // was a single step.
            undo->Undo();
            EXPECT_FALSE(undo->CanUndo()) << "one step";
        } else {
            EXPECT_EQ(ended, 0);
            ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 1);
            EXPECT_NE(std::string(shell.prompter.Prompts().back().text.GetString()).find(c.message), std::string::npos)
                << shell.prompter.Prompts().back().text.GetString();
            EXPECT_FALSE(undo->CanUndo()) << "an unwound run leaves nothing to undo";
        }
        // Holds on both paths, after Undo or after an unwound run, so the next case starts from
        // the same names.
        EXPECT_EQ(p.Names(), before);
    }
    shell.app->CloseProject();
}

TEST(RenamePoints, RenumberAllPointsWithReport)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Project p(shell, {"A", "B", "C"});
    ASSERT_TRUE(p.opened);
    p.client->TheUndoManager()->Clear();
    tRenameDialog dialog;
    // A report is wanted and all points are taken. Counting on from 98 passes to three digits
    // without padding the earlier names.
    ASSERT_EQ(dialog.RenamePoints("PT98", 0, 1, 0), 1);
    EXPECT_EQ(p.Names(), "PT98 PT99 PT100");
    const std::string file = dialog.ReportFile().GetString();
    ASSERT_FALSE(file.empty());
    const std::string html = run("cat '" + file + "'");
    EXPECT_NE(html.find("<td>A</td><td>PT98</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>C</td><td>PT100</td>"), std::string::npos) << html;
    EXPECT_EQ(html.find("[$"), std::string::npos) << "every value substituted";
    // Error output is joined in and the exit status is printed last, so "0" alone means that
    // xmllint succeeded and had nothing to say.
    EXPECT_EQ(run("xmllint --html --noout '" + file + "' 2>&1; echo $?"), "0");
    p.client->TheUndoManager()->Undo();
    EXPECT_EQ(p.Names(), "A B C");
    shell.app->CloseProject();
}

// A wanted name longer than the name field is stored cut: the stored name differs from the wanted
// one, so the name is written a second time and the report names what was stored then, not the
// name wanted. A name that fits is written once. The run shows the wait cursor, which is gone
// before the report is shown.
struct NameWrites {
    // Static because the publisher calls a plain function with the subscriber's pointer. Only
    // events after an edit are counted, per record, so a point written twice shows 2.
    static void Watch(void* self, tCRUDEvent* event)
    {
        if (event->Kind() == eAfterEdit)
            ++static_cast<NameWrites*>(self)->count[event->Handle().recordID];
    }
    std::map<long, int> count;
};

TEST(RenamePoints, ANameStoredCutIsWrittenAgainAndReportedAsStored)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Project p(shell, {"A", "B"});
    ASSERT_TRUE(p.opened);
    p.Select({"A"});
    // With the A in front the wanted name has 301 characters, and the checks below need it to be
    // stored shorter than that.
    const std::string suffix(300, 'x');
    std::vector<bool> cursor;
    // The observer refers to the local vector, so the old one must be back in place before this
    // test returns.
    const auto oldObserver = win::setWaitCursorObserver([&](bool shown) { cursor.push_back(shown); });
    // The viewer below captures nothing, so the value reaches the test through a static. It starts
    // at -1, so a viewer that is never called fails the check for 0.
    static int cursorAtReport;
    cursorAtReport = -1;
    tReporterBase::SetViewer([](const tString&) {
        cursorAtReport = win::waitCursorCount();
        return true;
    });
    NameWrites writes;
    p.client->CRUDPublisher().Subscribe(&writes, &NameWrites::Watch);
    p.client->TheUndoManager()->Clear();
    tRenameDialog dialog;
    const int ended = dialog.RenamePoints(suffix.c_str(), 2, 1, 1);
    // Unsubscribing and restoring the observer come before the first assertion on the run: a
    // failed ASSERT returns at once and would leave both pointing at locals that are gone.
    p.client->CRUDPublisher().Unsubscribe(&writes, &NameWrites::Watch);
    win::setWaitCursorObserver(oldObserver);
    ASSERT_EQ(ended, 1);
    // The cursor went on once and off once, for the whole run.
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(cursorAtReport, 0);
    // The name A is gone, so its point is found as the one inserted just before B.
    const long a = p.Id("B") - 1;
    const std::string stored = sql(p.db, "SELECT Name FROM Point WHERE PointID = " + std::to_string(a));
    ASSERT_LT(stored.size(), suffix.size() + 1);
    // Whatever length the field allows, the stored name must be the beginning of the wanted one.
    EXPECT_EQ(stored, ("A" + suffix).substr(0, stored.size()));
    EXPECT_EQ(writes.count[a], 2) << "the first write and the second";
    const std::string html = run(std::string("cat '") + dialog.ReportFile().GetString() + "'");
    EXPECT_NE(html.find("<td>A</td><td>" + stored + "</td>"), std::string::npos) << html;
    EXPECT_EQ(html.find("A" + suffix), std::string::npos) << "the wanted name is not reported";

    // A name that fits is written once.
    p.client->TheUndoManager()->Undo();
    p.Select({"B"});
    // The counts of the long name are dropped so that only the short rename is measured.
    writes.count.clear();
    p.client->CRUDPublisher().Subscribe(&writes, &NameWrites::Watch);
    ASSERT_EQ(dialog.RenamePoints("_1", 2, 0, 1), 1);
    p.client->CRUDPublisher().Unsubscribe(&writes, &NameWrites::Watch);
    EXPECT_EQ(p.Names(), "A B_1");
    EXPECT_EQ(writes.count[p.Id("B_1")], 1);
    shell.app->CloseProject();
}

// More points than one turn of rows read and written together, selected from the last to the
// first, some of them named in letters beyond ASCII (renamed through the record set between the
// others): the numbers follow the selection, each point is written once, and Undo and Redo give
// every name back. Then a suffix on all points, in the table's order.
TEST(RenamePoints, ManyPointsInTurnsFollowTheSelectionAndUndoWhole)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    std::vector<std::string> names;
    // The names with i = 7, 57, 107, 157, 207 and 257 begin with the letter beyond ASCII, so such
    // names are scattered among plain ones.
    for (int i = 0; i < 300; ++i) names.push_back((i % 50 == 7 ? "\xc3\x91" : "N") + std::to_string(i));
    Project p(shell, names);
    ASSERT_TRUE(p.opened);
    std::vector<long> ids;
    {
        std::string all = sql(p.db, "SELECT group_concat(PointID, ' ') FROM (SELECT PointID FROM Point ORDER BY PointID)");
        std::istringstream in(all);
        for (long id; in >> id;) ids.push_back(id);
    }
    ASSERT_EQ(ids.size(), names.size());
    tSelectionSet set;
    const long view = p.client->TableQuery()->PointTableID();
    // Selected backwards, so an implementation that numbered in id order would give the wrong
    // names.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) set.Add(0, tRecordHandle(view, *id));
    p.client->TheSelectionSet(set, 0);
    tUndoManager* undo = p.client->TheUndoManager();
    undo->Clear();
    const std::string before = p.Names();

    NameWrites writes;
    p.client->CRUDPublisher().Subscribe(&writes, &NameWrites::Watch);
    tRenameDialog dialog;
    const int ended = dialog.RenamePoints("R1", 0, 0, 1);
    p.client->CRUDPublisher().Unsubscribe(&writes, &NameWrites::Watch);
    ASSERT_EQ(ended, 1);
    std::string expected;
    // The point at place i in id order is number 300 - i: the first becomes R300 and the last R1.
    for (size_t i = 0; i < ids.size(); ++i) expected += (i ? " R" : "R") + std::to_string(ids.size() - i);
    EXPECT_EQ(p.Names(), expected);
    // The size is checked before the loop, because looking up a missing id in the map would add
    // it.
    ASSERT_EQ(writes.count.size(), ids.size());
    for (long id : ids) EXPECT_EQ(writes.count[id], 1) << id;
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(p.Names(), before);
    EXPECT_FALSE(undo->CanUndo()) << "one step";
    // Redo must bring back the same numbering; the Undo after it restores the names for the suffix
    // run.
    undo->Redo();
    EXPECT_EQ(p.Names(), expected);
    undo->Undo();

    // The reversed selection is still set, but the last argument is 0, so the run covers all
    // points.
    ASSERT_EQ(dialog.RenamePoints("_x", 2, 0, 0), 1);
    std::string suffixed;
    for (const std::string& n : names) suffixed += (suffixed.empty() ? "" : " ") + n + "_x";
    EXPECT_EQ(p.Names(), suffixed);
    undo->Undo();
    EXPECT_EQ(p.Names(), before);
    shell.app->CloseProject();
}

TEST(RenameDialog, ControlsScopeAndReportMemory)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Project p(shell, {"1", "2"});
    ASSERT_TRUE(p.opened);
    // Needed for tDesktopDialogs::Current().rename() to open the real dialog. The Project
    // destructor doesn't reset it, so this test does so at its end.
    InstallEditDialogs();
    // No selection: the scope is fixed to all points. The report box is unticked at first use.
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tRenameDialog&>(w);
        EXPECT_TRUE(d.IsDlgButtonChecked(1006));
        EXPECT_TRUE(d.IsDlgButtonChecked(1237));
        EXPECT_FALSE(d.GetDlgItem(1236)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(1237)->IsWindowEnabled());
        EXPECT_FALSE(d.IsDlgButtonChecked(1125));
        EXPECT_EQ(dynamic_cast<CEdit*>(d.GetDlgItem(1291))->GetLimitText(), d.NameLength() - 1);
        // Calling the handler moves the radio mark from 1006 to 1256 and makes the text in 1291
        // the prefix to add.
        d.OnMode1();
        EXPECT_TRUE(d.IsDlgButtonChecked(1256));
        EXPECT_FALSE(d.IsDlgButtonChecked(1006));
        d.GetDlgItem(1291)->SetWindowText("N");
        // Ticked here so that the second dialog can show that the choice was kept.
        d.CheckDlgButton(1125, BST_CHECKED);
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().rename(), IDOK);
    EXPECT_EQ(p.Names(), "N1 N2");
    // A selection: the selected points are the scope; the report box remembers the last run.
    p.Select({"N2"});
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tRenameDialog&>(w);
        EXPECT_TRUE(d.IsDlgButtonChecked(1236));
        EXPECT_TRUE(d.GetDlgItem(1236)->IsWindowEnabled());
        EXPECT_TRUE(d.IsDlgButtonChecked(1125));
        // A start name without a trailing digit asks first; Cancel keeps the dialog open.
        d.GetDlgItem(1290)->SetWindowText("X");
        // Queued before OnOK, which asks the question and gets this answer while it runs.
        shell.prompter.Answer(IDCANCEL);
        d.OnOK();
        EXPECT_EQ(p.Names(), "N1 N2");
        // A non-integer amount is refused by the exchange.
        d.OnMode3();
        // The start name X no longer matters once mode 3 is chosen; this field holds the amount to
        // add.
        d.GetDlgItem(1293)->SetWindowText("1.5");
        d.OnOK();
        EXPECT_EQ(p.Names(), "N1 N2");
        // Of three OnOK calls in this handler only this one goes through and ends the dialog.
        d.GetDlgItem(1293)->SetWindowText("-1");
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().rename(), IDOK);
    // N2 less 1 is N1, a name the first point already has: renaming doesn't refuse a duplicate.
    // The point outside the selection is untouched.
    EXPECT_EQ(p.Names(), "N1 N1");
    tDesktopDialogs::Reset();
    shell.app->CloseProject();
}

}  // namespace rename_test
