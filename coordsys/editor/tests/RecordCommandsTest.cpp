// The editor's record commands in its window: the Edit menu's add commands with their group choices
// and sheets, the list's add, duplicate and rename commands, and records added through every add
// command saved and read back equal.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/MainFrame.h"
#include "geodesy/gridfile/GridFile.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tMiroskDatabaseRecord.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/sheets/tests/SheetTestSupport.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vorna95_record_commands_test {

// Gives an empty edit field a text, and an unchosen drop list its first entry.
void fillEdit(CWnd& page, int id, const std::string& text)
{
    // The cast gives null for a missing control and for one of another type, so callers can try
    // ids that a page does not have.
    auto* edit = dynamic_cast<CEdit*>(page.GetDlgItem(id));
    if (!edit || !edit->IsWindowEnabled())
        return;
    CString now;
    edit->GetWindowText(now);
    // Only an empty field is written. Text that the sheet supplied or an earlier call entered
    // stays, which is why the order of calls in fillPage() matters.
    if (now.IsEmpty())
        edit->SetWindowText(text.c_str());
}

void chooseFirst(CWnd& page, int id)
{
    // Has the same tolerance for missing controls as fillEdit(). A selection below zero means that
    // nothing is chosen, so a default set by the page is kept.
    auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(id));
    if (combo && combo->IsWindowEnabled() && combo->GetCurSel() < 0 && combo->GetCount() > 0)
        combo->UserSelect(0);
}

// Fills what a new record's page needs: its names, the first ellipsoid, datum, grid file, group and
// coordinate system offered.
void fillPage(CWnd& page, const std::string& name, const std::string& exportName)
{
    // Names: datum, geoid, coordinate system, site pages; the ellipsoid and group dialogs.
    for (auto [nameId, exportId] : {std::pair{1039, 1042}, {1058, 1059}, {1001, 1006}, {2162, 2163}, {1090, 2152}}) {
        // The pairs for the other kinds of page are tried as well; fillEdit() passes over those
        // that this page lacks.
        fillEdit(page, nameId, name);
        fillEdit(page, exportId, exportName);
    }
    // The id 1041 is used twice: as an edit field here, and as a drop list in the loop further
    // down. Finding an edit field picks this branch, which fills its own four fields and returns
    // before the general filling.
    if (dynamic_cast<CEdit*>(page.GetDlgItem(1041))) {
        fillEdit(page, 1041, name);
        fillEdit(page, 1043, exportName);
        fillEdit(page, 1045, "6378137");
        fillEdit(page, 1047, "6356752.3");
        return;
    }
    // Two standard parallels apart.
    fillEdit(page, 1081, "20");
    // These two values must be entered before the general filling, which would otherwise put 1
    // into both and make the parallels equal.
    fillEdit(page, 1083, "10");
    // Choices are made before the last loop, so that loop finds the fields still empty after the
    // names, the parallels and the choices.
    for (int id : {1041, 1002, 1003, 1023, 1054, 1055, 2153, 2154, 2165, 2164})
        chooseFirst(page, id);
    // Any other value left empty: one (degree, metre or scale).
    for (CWnd* child : page.GetChildren())
        if (auto* edit = dynamic_cast<CEdit*>(child))
            fillEdit(page, edit->GetDlgCtrlID(), "1");
}

// Runs the editor with its frame window on a copy of the seed database and sends it menu commands.
// The members are public because the counting functions in the add test reach them through a
// RecordCommands reference, which protected access would not allow.
class RecordCommands : public ::testing::Test {
public:
    void SetUp() override
    {
        // Emptied before the application starts, so it finds just the values written below.
        win::RegistryStore::erase();
        CVornaApp::LoadResources();
        seedPath = data.file("system.csd");
        std::filesystem::copy_file(VORNA95_SEED_FILE, seedPath);
        win::RegKey share;
        ASSERT_EQ(share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        ASSERT_EQ(share.writeString("SystemDatabaseFile", seedPath), ERROR_SUCCESS);
        const std::string geodata = data.file("geodata");
        std::filesystem::create_directory(geodata);
        // The folder and its grid files must be there before the application runs, because the
        // geoid and grid pages need at least one file to offer for chooseFirst() to pick.
        ASSERT_EQ(share.writeString("CurrentGeoDataDirectory", geodata), ERROR_SUCCESS);
        // The helper returns an empty string on success and otherwise a text, which the failed
        // comparison then prints.
        ASSERT_EQ(sheet_test_support::WriteGridSupportFiles(
                      geodata, "Menu geoid", "MENUG.ggf",
                      {"MENULAT.dgf", "MENULON.dgf", "MENU.mrp", "MENU_N.pgf", "MENU_E.pgf", "MENU.pjg"}),
                  "");
        // A second copy of the seed: the database being edited is a different file from the system
        // database, so changes to one do not reach the other.
        file = data.file("edited.csd");
        std::filesystem::copy_file(seedPath, file);
        // The editor is started as from a command line, with the database as its one argument. The
        // array and the string both live through InitInstance().
        const char* argv[] = {"vorna95", file.c_str()};
        app.SetCommandLine(2, argv);
        ASSERT_TRUE(app.InitInstance());
        // The frame exists only after StartInteractive(); the view comes from the frame, so this
        // order cannot be changed.
        frame = dynamic_cast<CMainFrame*>(app.StartInteractive());
        ASSERT_NE(frame, nullptr);
        view = frame->ListView();
        ASSERT_NE(view, nullptr);
        doc = app.Document();
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT stopped SetUp early, and frame is then still null.
        // Otherwise the window goes before the application shuts down.
        if (frame)
            frame->DestroyWindow();
        app.ExitInstance();
        CVornaAppManager::Get().Reset();
    }

    // Chooses the group named in the group dialog (a new datum transformation group when empty).
    void chooseGroup(const std::string& group)
    {
        // One handler serves both group dialogs, as the control that is missing is skipped. "Menu
        // group" is picked in list 2227 or 2228, whichever is there, while an empty name clicks
        // 2229. The name is captured by value because the handler runs after this method has
        // returned.
        frontEnd.Add([group](CWnd& w) {
            auto& d = static_cast<CDialog&>(w);
            if (auto* list = dynamic_cast<CListBox*>(w.GetDlgItem(2227)))
                list->UserSelect(list->FindStringExact(-1, group.c_str()));
            if (group.empty())
                static_cast<CButton*>(w.GetDlgItem(2229))->Click();
            else if (auto* list = dynamic_cast<CListBox*>(w.GetDlgItem(2228)))
                list->UserSelect(list->FindStringExact(-1, group.c_str()));
            d.PressEnter();
        });
    }
    // Accepts the next record sheet or dialog with the names given (or cancels it).
    void acceptSheet(const std::string& name, const std::string& exportName, bool cancel = false)
    {
        // The names are captured by value because the handler runs later, when the command opens
        // its sheet. Failures are noted in stuck, for the test to compare with an empty string.
        frontEnd.Add([this, name, exportName, cancel](CWnd& w) {
            if (auto* sheet = dynamic_cast<CPropertySheet*>(&w)) {
                if (cancel) {
                    sheet->PressButton(PSBTN_CANCEL);
                } else if (sheet->IsWizard()) {
                    // Fills a page and moves on, until the wizard ends. The limit of 20 steps
                    // keeps a wizard that goes in circles from hanging the test.
                    for (int step = 0; step < 20 && !sheet->IsEnded(); ++step) {
                        fillPage(*sheet->GetActivePage(), name, exportName);
                        // The last page has to be left with Finish, the ones before it with Next.
                        const bool last = sheet->GetActiveIndex() == sheet->GetPageCount() - 1;
                        const int before = sheet->GetActiveIndex();
                        sheet->PressButton(last ? PSBTN_FINISH : PSBTN_NEXT);
                        // Neither ended nor on another page means that the page refused its input;
                        // trying again with the same values would not help.
                        if (!sheet->IsEnded() && sheet->GetActiveIndex() == before)
                            break;
                    }
                } else {
                    // An ordinary sheet is filled page by page before OK, and each page is made
                    // active first because fillPage() works on the active one.
                    for (int i = 0; i < sheet->GetPageCount(); ++i) {
                        sheet->SetActivePage(i);
                        fillPage(*sheet->GetActivePage(), name, exportName);
                    }
                    sheet->PressButton(PSBTN_OK);
                }
                // A sheet still open has rejected something. The last message is kept for the
                // test's output, and the sheet is closed so that the command can return.
                if (!sheet->IsEnded()) {
                    stuck = name + ": " + prompter.LastText();
                    sheet->EndDialog(IDCANCEL);
                }
            } else if (auto* dialog = dynamic_cast<CDialog*>(&w)) {
                // The ellipsoid and group editors are plain dialogs with a single page, so one
                // filling and Enter will do.
                if (cancel) {
                    dialog->EndDialog(IDCANCEL);
                    return;
                }
                fillPage(*dialog, name, exportName);
                dialog->PressEnter();
                if (!dialog->IsEnded()) {
                    stuck = name + ": " + prompter.LastText();
                    dialog->EndDialog(IDCANCEL);
                }
            }
        });
    }
    // The records of the database, by key.
    std::vector<std::string> keys() const
    {
        // Keys are listed in database order, so comparing two such lists also shows a change of
        // order.
        std::vector<std::string> k;
        for (std::int32_t i = 0; i < doc->Database()->Count(); ++i)
            k.push_back(doc->Database()->RecordAt(i)->Key());
        return k;
    }
    std::size_t membersOf(const std::string& group) const
    {
        // Looks the group up by name on each call, because registering a record rebuilds the
        // document's objects and a kept pointer would go stale. Without such a group the result is
        // 0.
        for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
            if (Utf16ToUtf8(g->GetNameW()) == group)
                return g->m_members.size();
        return 0;
    }

    // Declared first and so destroyed last: the application is gone before its files are removed
    // with the folder.
    suite_testing::TempDir data;
    std::string seedPath, file;
    CVornaApp app;
    CMainFrame* frame = nullptr;
    CVornaListView* view = nullptr;
    CVornaDoc2* doc = nullptr;
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    std::string stuck;
};

// Sends 28 add commands one after another to the same document, checks the list after each, then
// saves the database and compares the new records with those read back.
TEST_F(RecordCommands, EveryAddCommandOfTheEditMenuAddsThroughItsSheetAndSavesEqual)
{
    ASSERT_NE(doc->Database(), nullptr);
    // group has three states: null means that the command asks for no group, an empty string a new
    // datum transformation group, and a name an existing group.
    struct Case {
        UINT command;
        const char* name;
        const char* group;  // the group chosen in the group dialog ("" a new datum transformation group)
        std::function<std::size_t(RecordCommands&)> count;  // the container the record joins
        int tab;
    };
    auto ellipsoids = [](RecordCommands& t) { return t.doc->m_ellipsoids.size(); };
    auto geoids = [](RecordCommands& t) { return t.doc->m_geoids.size(); };
    auto datumGroups = [](RecordCommands& t) { return t.doc->m_datumGroups.size(); };
    auto zoneGroups = [](RecordCommands& t) { return t.doc->m_zoneGroups.size(); };
    auto sites = [](RecordCommands& t) { return t.doc->m_sites.size(); };
    auto menuGroup = [](RecordCommands& t) { return t.membersOf("Menu group"); };
    // The order counts: "Menu group" is added by the last of these entries, and the coordinate
    // systems appended below are put into it.
    std::vector<Case> cases = {
        {32829, "Menu ellipsoid", nullptr, ellipsoids, 3},
        {32831, "Menu Molodensky", "", datumGroups, 2},
        {32832, "Menu seven parameter", "", datumGroups, 2},
        {32833, "Menu multiple regression", "", datumGroups, 2},
        {32834, "Menu datum grid", "", datumGroups, 2},
        {32835, "Menu geoid", nullptr, geoids, 4},
        {32836, "Menu group", nullptr, zoneGroups, 0},
    };
    const char* projections[] = {"plane", "Mercator", "transverse Mercator", "Lambert 1", "Lambert 2",
                                 "oblique Mercator angle", "oblique Mercator points", "oblique conformal",
                                 "oblique stereographic", "polar stereographic", "RD stereographic", "Albers",
                                 "Cassini", "Krovak", "NZ map grid", "UK national grid", "Denmark", "Hungarian",
                                 "double stereographic", "grid projection"};
    // Runs parallel to projections: entry i of one belongs to entry i of the other, 20 in both.
    // The ids have gaps, for example after 32840, so they are listed and not counted up.
    const UINT zoneCommands[] = {32838, 32839, 32840, 32842, 32843, 32844, 32845, 32846, 32847, 32848,
                                 32849, 32850, 32851, 32852, 32853, 32855, 32867, 32868, 32869, 32873};
    for (std::size_t i = 0; i < 20; ++i)
        cases.push_back({zoneCommands[i], projections[i], "Menu group", menuGroup, 0});
    cases.push_back({32856, "Menu site", nullptr, sites, 1});

    std::vector<std::string> before = keys();
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that IsModified() further down speaks for this command alone.
        doc->SetModifiedFlag(false);
        // The group dialog opens before the sheet, so its handler must be queued first. The test
        // is for null, so the empty string still queues one.
        if (c.group)
            chooseGroup(c.group);
        // The serial number keeps the export names apart, from MENU1 to MENU28.
        acceptSheet(c.name, "MENU" + std::to_string(++serial));
        const std::size_t count = c.count(*this);
        stuck.clear();
        // SendMessage() returns after the command has finished, dialogs included, so the results
        // can be checked directly.
        frame->SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ(stuck, "");
        // The container is read again through the function. For the projections it is the number
        // of members in "Menu group", which goes from 0 to 1 with the first and from 19 to 20 with
        // the last.
        EXPECT_EQ(c.count(*this), count + 1);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(view->SelectedTab(), c.tab);
        EXPECT_EQ(frontEnd.Remaining(), 0);
        // The new record is the one selected: a new datum transformation's group on the left with
        // the transformation among its members on the right, a coordinate system on the right in
        // its group, any other record on the left.
        ASSERT_NE(view->SelectedRecord(), nullptr);
        // True for the empty string alone: the group takes the new name and stands on the left,
        // with its transformation selected on the right.
        if (c.group && !*c.group) {
            EXPECT_EQ(Utf16ToUtf8(view->SelectedRecord()->GetNameW()), c.name);
            EXPECT_NE(view->SelectedMember(), nullptr);
        } else {
            CVornaRecord* shown = view->SelectedMember() ? view->SelectedMember() : view->SelectedRecord();
            EXPECT_EQ(Utf16ToUtf8(shown->GetNameW()), c.name);
        }
    }
    // The new records, as the document holds them.
    std::vector<std::string> added;
    // Whatever key was not there at the start is new. Each command must have added exactly one
    // record, 28 in all.
    for (const std::string& k : keys())
        if (std::find(before.begin(), before.end(), k) == before.end())
            added.push_back(k);
    EXPECT_EQ(added.size(), cases.size());

    const std::string saved = data.file("menu.csd");
    ASSERT_TRUE(doc->OnSaveDocument(saved)) << prompter.LastText();
    std::unique_ptr<tMiroskDatabase> again;
    // Loaded into a separate database object, so the comparison is with what the file holds and
    // not with the document's records.
    ASSERT_EQ(LoadDatabaseFile(Utf8ToUtf16(saved), again), S_OK);
    for (const std::string& k : added) {
        SCOPED_TRACE(k);
        tMiroskDatabaseRecord* record = nullptr;
        tMiroskDatabaseRecord* read = nullptr;
        ASSERT_TRUE(doc->Database()->FindByKey(k.c_str(), record));
        ASSERT_TRUE(again->FindByKey(k.c_str(), read));
        // typeid on the dereferenced pointers gives the real classes; they must agree before the
        // contents are compared.
        ASSERT_EQ(typeid(*read), typeid(*record));
        EXPECT_TRUE(read->IsSame(*record, 1, 1));
        EXPECT_EQ(read->Name(), record->Name());
        EXPECT_FALSE(read->IsSystem());
    }
}

// Goes through the add commands with the sheet cancelled, and at the end with the group choice
// cancelled, and compares the database before and after.
TEST_F(RecordCommands, CancelAddsNothing)
{
    ASSERT_NE(doc->Database(), nullptr);
    const std::vector<std::string> before = keys();
    view->SelectTab(1);
    // The sheet cancelled, for a kind of each family.
    for (UINT command : {32829u, 32835u, 32836u, 32856u}) {
        SCOPED_TRACE(command);
        // With cancel set the handler closes the sheet before filling anything, so these names are
        // not entered.
        acceptSheet("Cancelled", "CANCEL", true);
        frame->SendMessage(WM_COMMAND, command, 0);
        EXPECT_EQ(frontEnd.Remaining(), 0);
    }
    view->SelectTab(0);
    // The first tab lists the coordinate system groups, so it has to be selected before a group
    // name can be read from the left.
    const std::string firstGroup = view->LeftNames().front();
    chooseGroup(firstGroup);
    acceptSheet("Cancelled", "CANCEL", true);
    frame->SendMessage(WM_COMMAND, 32840, 0);
    chooseGroup("");
    acceptSheet("Cancelled", "CANCEL", true);
    frame->SendMessage(WM_COMMAND, 32832, 0);
    // Comparing the full lists shows that no record was added, removed or moved.
    EXPECT_EQ(keys(), before);
    EXPECT_FALSE(doc->IsModified());

    // A cancelled group choice opens no sheet and leaves the tab as it was.
    view->SelectTab(3);
    frontEnd.Add([](CWnd& w) { static_cast<CDialog&>(w).EndDialog(IDCANCEL); });
    frame->SendMessage(WM_COMMAND, 32850, 0);
    // Four sheets in the loop, two dialogs for each of the two grouped commands, and this group
    // dialog: 4 + 4 + 1 = 9. A sheet opened after the cancelled choice would make it 10.
    EXPECT_EQ(frontEnd.ModalRuns(), 9);
    EXPECT_EQ(view->SelectedTab(), 3);
    EXPECT_EQ(keys(), before);
}

TEST_F(RecordCommands, MethodTheGroupHasIsRefusedWith164AndAnotherJoinsTheGroup)
{
    ASSERT_NE(doc->Database(), nullptr);
    // A group with a member of one method and none of another.
    CVornaDatumGroupRecord* group = nullptr;
    UINT has = 0, lacks = 0;
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups) {
        // Once a group is found the rest are skipped, so the first one that fits is used.
        if (g->IsHidden() || group)
            continue;
        UINT a = 0, b = 0;
        // Each of the four command ids lands in a when the group has that method and in b when it
        // does not, a later id replacing an earlier one. With methods for 32782 and 32784, a ends
        // as 32784 and b as 32785; 0 means none.
        for (UINT id = 32782; id <= 32785; ++id)
            (g->FindMethodOfKind(CVornaDoc2::DatumKindOfCommand(id)) ? a : b) = id;
        if (a && b) {
            group = g;
            has = a;
            lacks = b;
        }
    }
    ASSERT_NE(group, nullptr);
    // Name and size are copied now, because the group object is replaced when a record joins; the
    // group is looked up again by this name afterwards.
    const std::string name = Utf16ToUtf8(group->GetNameW());
    const std::size_t members = group->m_members.size();
    view->SelectTab(2);
    ASSERT_TRUE(view->SelectByName(name));
    const std::vector<std::string> before = keys();
    // The question and the command must agree: CanAddNew() denies the method, and AddNew() returns
    // null with a message and without opening a dialog.
    EXPECT_FALSE(view->CanAddNew(has, false));
    EXPECT_EQ(view->AddNew(has, false), nullptr);
    EXPECT_EQ(prompter.LastText(), "A Record of this type, with this name already exists.");
    EXPECT_EQ(frontEnd.ModalRuns(), 0);
    EXPECT_EQ(keys(), before);
    EXPECT_FALSE(doc->IsModified());

    // A method it lacks joins the group with its names, through the Edit menu.
    EXPECT_TRUE(view->CanAddNew(lacks, false));
    chooseGroup(name);
    // With empty names fillPage() leaves the name fields as the sheet sets them. A field left
    // empty by the sheet would get "1" from the general filling, so the name check below shows
    // that the group's name was supplied.
    acceptSheet("", "");
    // The Edit menu's commands lie 49 above those of the list: 32782 becomes 32831 and 32785
    // becomes 32834.
    frame->SendMessage(WM_COMMAND, lacks + 49, 0);
    EXPECT_EQ(stuck, "");
    ASSERT_TRUE(view->SelectByName(name));
    auto* again = dynamic_cast<CVornaDatumGroupRecord*>(view->SelectedRecord());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_members.size(), members + 1);
    CVornaDatumMethodRecord* grid = again->FindMethodOfKind(CVornaDoc2::DatumKindOfCommand(lacks));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->IsSystemRecord());
    // The new member carries the group's name, which is how it came to join this group instead of
    // starting another.
    EXPECT_EQ(Utf16ToUtf8(grid->m_pRecord->Name()), name);
    EXPECT_TRUE(doc->IsModified());
}

// File > Export and Help > About are offered and carried out: the export writes the chosen file
// (a selection of ellipsoids and an empty selection are refused with their messages), the About
// box shows the core and database versions of the open document.
TEST_F(RecordCommands, ExportAndAboutAreOfferedAndCarriedOut)
{
    // Brings the menu states up to date before they are read; a command is offered when its grayed
    // bit is clear.
    frame->UpdateCommandUI();
    for (UINT id : {32828u, 57664u})
        EXPECT_FALSE(frame->GetMenu()->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) << id;

    std::map<int, std::string> fields;
    // The fields are copied out while the dialog is open, since its controls are gone once the
    // command returns.
    frontEnd.Add([&](CWnd& w) {
        for (int id : {1020, 1021, 1029, 1032, 1033}) {
            CString text;
            w.GetDlgItemText(id, text);
            fields[id] = text.GetString();
        }
        static_cast<CDialog&>(w).EndDialog(IDOK);
    });
    frame->SendMessage(WM_COMMAND, 57664, 0);
    EXPECT_EQ(frontEnd.Remaining(), 0);
    EXPECT_EQ(fields[1029], "31.06");
    EXPECT_EQ(fields[1032], "0.08");
    // The expected level is taken from the open database, so the check still holds when the seed
    // has another level.
    EXPECT_EQ(fields[1033], std::to_string(doc->Database()->UpgradeLevel()));

    // File choices are scripted separately from the dialogs. The chooser is declared before its
    // scope, so it outlives it.
    CScriptedChooser chooser;
    CChooserScope chooserScope(chooser);
    // Queues the answer to the export choice, which comes before the file is asked for.
    auto choose = [this](int radio) {
        frontEnd.Add([radio](CWnd& w) {
            static_cast<CButton*>(w.GetDlgItem(radio))->Click();
            static_cast<CDialog&>(w).PressEnter();
        });
    };
    // All records into the chosen file.
    const std::string all = data.file("all.CSW");
    choose(2218);
    chooser.AnswerFile({CString(all.c_str())});
    frame->SendMessage(WM_COMMAND, 32828, 0);
    EXPECT_EQ(frontEnd.Remaining(), 0);
    EXPECT_TRUE(std::filesystem::exists(all));
    EXPECT_GT(std::filesystem::file_size(all), 0u);
    // Selected ellipsoids: refused before the file is asked for.
    view->SelectTab(3);
    // Something must be selected, or the refusal would be about an empty selection and not about
    // ellipsoids.
    view->SelectLeft(0);
    choose(2222);
    frame->SendMessage(WM_COMMAND, 32828, 0);
    EXPECT_EQ(prompter.LastText(), "Export of Ellipsoid records is not supported");
    // The one choice counted is that of the first export, so the refused export did not get as far
    // as asking for a file.
    EXPECT_EQ(chooser.FileChoices().size(), 1u);
    // A file that cannot be written: the failure is told once.
    const std::string nowhere = data.file("missing/all.CSW");
    const std::string failed = "Failed to export database to file " + nowhere + ".";
    choose(2218);
    // The folder "missing" does not exist, so the chosen file cannot be created and the export has
    // to fail after the choice.
    chooser.AnswerFile({CString(nowhere.c_str())});
    frame->SendMessage(WM_COMMAND, 32828, 0);
    EXPECT_EQ(prompter.Count(failed), 1);
}

TEST_F(RecordCommands, DuplicateAndRenameThroughTheList)
{
    ASSERT_NE(doc->Database(), nullptr);
    view->SelectTab(3);
    view->SelectLeft(0);
    const std::string original = view->LeftNames().front();
    // The update handler is called by hand with this object, which is used again after a user
    // record has been selected.
    CCmdUI rename(32789);
    view->OnUpdateRename(&rename);
    EXPECT_FALSE(rename.m_bEnabled);  // a predefined record keeps its name
    // The copy's names, then its sheet (accepted as it stands).
    frontEnd.Add([](CWnd& w) {
        w.GetDlgItem(1030)->SetWindowText("Zz copied ellipsoid");
        w.GetDlgItem(1036)->SetWindowText("ZZCOPY");
        static_cast<CDialog&>(w).PressEnter();
    });
    // The names were already given in the copy dialog, and fillPage() writes to empty fields only,
    // so "unused" does not replace them.
    acceptSheet("unused", "UNUSED");
    // Shows that the title has no star before the command, so the star found afterwards comes from
    // the duplication.
    frame->UpdateCommandUI();
    EXPECT_EQ(std::string(frame->GetWindowTextString().GetString()).find('*'), std::string::npos);
    frame->SendMessage(WM_COMMAND, 32820, 0);
    EXPECT_EQ(frontEnd.Remaining(), 0);
    // The title marks the modified database once the command states are brought up to date.
    frame->UpdateCommandUI();
    EXPECT_EQ(std::string(frame->GetWindowTextString().GetString()), "edited.csd - Selvaran * ")
        << frame->GetWindowTextString().GetString();
    // The copy is listed in its sorted place; the original stays selected.
    ASSERT_NE(view->SelectedRecord(), nullptr);
    // The new name begins with "Zz" and sorts behind the original, which therefore keeps the first
    // place.
    EXPECT_EQ(view->LeftNames().front(), original);
    EXPECT_EQ(Utf16ToUtf8(view->SelectedRecord()->GetNameW()), original);
    ASSERT_TRUE(view->SelectByName("Zz copied ellipsoid"));
    EXPECT_FALSE(view->SelectedRecord()->IsSystemRecord());
    EXPECT_TRUE(doc->IsModified());

    // Renamed, it moves to its sorted place and is no longer selected.
    doc->SetModifiedFlag(false);
    // The same command is now allowed, as the selected record is the user's copy.
    view->OnUpdateRename(&rename);
    EXPECT_TRUE(rename.m_bEnabled);
    frontEnd.Add([](CWnd& w) {
        w.GetDlgItem(1030)->SetWindowText("AAA renamed ellipsoid");
        w.GetDlgItem(1036)->SetWindowText("AAAREN");
        static_cast<CDialog&>(w).PressEnter();
    });
    frame->SendMessage(WM_COMMAND, 32789, 0);
    // The "AAA" name sorts ahead of the others, so the move shows at the front of the list.
    EXPECT_EQ(view->LeftNames().front(), "AAA renamed ellipsoid");
    EXPECT_EQ(view->SelectedRecord(), nullptr);
    ASSERT_TRUE(view->SelectByName("AAA renamed ellipsoid"));
    EXPECT_EQ(view->SelectedRecord()->GetExportName(), "AAAREN");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(RecordCommands, DeleteOfAMemberSelectedOnTheRightKeepsItsGroup)
{
    ASSERT_NE(doc->Database(), nullptr);
    CVornaZoneGroupRecord* group = doc->m_zoneGroups.front();
    const std::string groupName = Utf16ToUtf8(group->GetNameW());
    // Being a clone of a member, the zone belongs to the same group. Names and system number are
    // changed before registering, and the delete command is later offered for it although its
    // group is predefined.
    auto* zone = group->m_members.front()->m_pRecord->Clone();
    zone->Name(u"AAA member");
    zone->ExportName("AAAMEMB");
    zone->SystemNumber(-1);
    doc->RegisterRecord(zone);
    // Both counts are taken after the registration and so include the new member. The group is
    // referred to by name from here on, because registering rebuilds the objects.
    const std::size_t groups = doc->m_zoneGroups.size();
    const std::size_t members = membersOf(groupName);
    view->SelectTab(0);
    ASSERT_TRUE(view->SelectByName(groupName));
    CCmdUI update(32778);
    view->OnUpdateDelete(&update);
    EXPECT_FALSE(update.m_bEnabled);  // the predefined group
    // The second argument selects among the members on the right, while the group stays selected
    // on the left. Delete must then follow the member, not the group.
    ASSERT_TRUE(view->SelectByName("AAA member", true));
    view->OnUpdateDelete(&update);
    EXPECT_TRUE(update.m_bEnabled);
    // Answers the confirmation, the one dialog that this deletion opens.
    frontEnd.Add([](CWnd& w) { static_cast<CDialog&>(w).PressEnter(); });
    frame->SendMessage(WM_COMMAND, 32778, 0);
    EXPECT_EQ(frontEnd.ModalRuns(), 1);
    EXPECT_EQ(doc->m_zoneGroups.size(), groups);
    // One member fewer, with the number of groups unchanged: had the command acted on the left
    // selection, the group itself would have been deleted.
    EXPECT_EQ(membersOf(groupName), members - 1);
    ASSERT_NE(view->SelectedRecord(), nullptr);
    EXPECT_EQ(Utf16ToUtf8(view->SelectedRecord()->GetNameW()), groupName);
}

TEST_F(RecordCommands, EditingARecordOthersDependOnAsksFirst)
{
    ASSERT_NE(doc->Database(), nullptr);
    tMiroskDatabase& db = *doc->Database();
    auto* e = static_cast<tEllipsoidRecord*>(db.Ellipsoids().front()->Clone());
    e->Name(u"Depended ellipsoid");
    e->ExportName("DEPELL");
    e->SystemNumber(-1);
    doc->RegisterRecord(e);
    auto* d = static_cast<tDatumConversionRecord*>(db.DatumTransformations().back()->Clone());
    d->Name(u"Depending datum");
    d->ExportName("DEPDAT");
    d->SystemNumber(-1);
    // The datum is pointed at the new ellipsoid, which is already registered, before it is
    // registered itself. This makes the ellipsoid a record that another depends on.
    d->SetEllipsoid(e);
    doc->RegisterRecord(d);
    // Looked up after the last registration, since each one rebuilds the objects and an earlier
    // pointer would no longer do.
    CVornaRecord* ellipsoid = doc->FindRecordObject(e);
    ASSERT_NE(ellipsoid, nullptr);

    // Cancelled in the dependant records dialog: no sheet, nothing changed.
    doc->SetModifiedFlag(false);
    std::string title;
    frontEnd.Add([&title](CWnd& w) {
        CString text;
        w.GetWindowText(text);
        title = text.GetString();
        static_cast<CDialog&>(w).EndDialog(IDCANCEL);
    });
    // False asks for an editable sheet. The cancelled question comes back as IDCANCEL, and the
    // count of one shows that no sheet followed it.
    EXPECT_EQ(doc->EditRecord(ellipsoid, false), IDCANCEL);
    EXPECT_EQ(title, "Confirm Edit");
    EXPECT_EQ(frontEnd.ModalRuns(), 1);
    EXPECT_FALSE(doc->IsModified());

    // Confirmed: the sheet opens and its OK marks the document modified.
    frontEnd.Add([](CWnd& w) { static_cast<CDialog&>(w).PressEnter(); });
    // Queued after the confirmation, to match the order of the dialogs. The empty names leave the
    // record's own in place.
    acceptSheet("", "");
    EXPECT_EQ(doc->EditRecord(ellipsoid, false), IDOK);
    EXPECT_EQ(stuck, "");
    // One run from the cancelled attempt plus two here, the question and the sheet.
    EXPECT_EQ(frontEnd.ModalRuns(), 3);
    EXPECT_TRUE(doc->IsModified());

    // Read-only: no question, no change.
    doc->SetModifiedFlag(false);
    acceptSheet("", "");
    doc->EditRecord(ellipsoid, true);
    // One more run, from 3 to 4: the sheet opens straight away, without the question about
    // dependants.
    EXPECT_EQ(frontEnd.ModalRuns(), 4);
    EXPECT_FALSE(doc->IsModified());
}


// While the editor opens, saves or makes a database the status bar says so (read here at the failure
// message each one shows); the idle text is back once it ends.
TEST_F(RecordCommands, StatusBarTellsWhatTheDocumentDoes)
{
    // Reads the first pane of the status bar at the moment a message appears, while the operation
    // is still going on, and then lets the base class answer the prompt as usual.
    struct StatusPrompter : CScriptedPrompter {
        CFrameWnd* frame = nullptr;
        std::vector<std::string> statuses;
        int Prompt(const CPrompt& prompt) override
        {
            statuses.push_back(frame->GetStatusBar()->GetPaneText(0).GetString());
            return CScriptedPrompter::Prompt(prompt);
        }
    } status;
    // Must be set before the first prompt, because Prompt() reads through it.
    status.frame = frame;
    // Takes over from the fixture's prompter until the end of the test; status is declared before
    // it and so outlives it.
    CPrompterScope scope(status);
    CDocument* document = frame->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    const std::string garbage = data.file("garbage.csd"), nowhere = data.file("missing/out.csd");
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the document opens it.
    std::ofstream(garbage) << "not a database";
    // Saving fails because the folder "missing" does not exist, opening because the file is no
    // database. Each failure shows one message, which is what makes its status text visible here.
    EXPECT_FALSE(document->OnSaveDocument(nowhere.c_str()));
    EXPECT_FALSE(document->OnOpenDocument(garbage.c_str()));
    win::RegKey share;
    // Changed only now, as a new document is built from the system database named here; pointing
    // it to a file that does not exist makes OnNewDocument() fail.
    ASSERT_EQ(share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
    ASSERT_EQ(share.writeString("SystemDatabaseFile", data.file("gone.csd")), ERROR_SUCCESS);
    EXPECT_FALSE(document->OnNewDocument());
    // Three entries in the order of the calls also prove that each operation prompted exactly
    // once.
    EXPECT_EQ(status.statuses, (std::vector<std::string>{"Saving to Database " + nowhere + " ...",
                                                         "Opening Database " + garbage + " ...",
                                                         "Creating new database ..."}));
    EXPECT_EQ(std::string(frame->GetStatusBar()->GetPaneText(0).GetString()), "For Help, press F1");
}

}  // namespace vorna95_record_commands_test
