// The template sheet and its pages, the templates dialog and the annotate command, driven through
// the CAD commands 33427 and 132 in the application, their writes checked with sqlite3.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/annotation/tAnnotTemplateCache.h"
#include "cad/annotation/tAnnotationDialogs.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/TempHeap.h"

#include "platform/win/WaitCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <string>
#include <vector>

namespace annot_dialogs_test {

using cad_test::CADShell;
using cad_test::Sql;

// The tests count on these rows: three points and one line for the number of labels, and two
// templates with ids 1 and 2. The name '=490' stands for the text resource 490, which is what the
// lists show. No rotation is given, so it starts as null.
const char* kPlan =
    "INSERT INTO Layer (LayerID, Name) VALUES (1, 'Survey');"
    "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation, LayerID) VALUES"
    " (1, 'A', 1000, 2000, 10, 1), (2, 'B', 1100, 2000, 11, 1), (3, 'C', 1100, 2100, 12, 1);"
    "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID) VALUES (1, 1, 2, 1);"
    "INSERT INTO [Annotation Template] (AnnotationTemplateID, Name, TemplateCount, TemplateText4, TemplateText7)"
    " VALUES (1, 'Lot', 1, '[Name]', '[Name]'), (2, '=490', 2, '[Elevation]', '')";

// One running application with its own drawing. Open is tried only when Start succeeded, and ok
// carries the result, so each test asserts it before touching the shell.
struct App {
    explicit App(const std::string& name, const char* sql = kPlan) { ok = s.Start() && s.Open(name, sql); }
    // The dialogs opened by the command run inside this call. Their handlers must therefore be
    // queued beforehand, in the order in which the windows will open.
    bool Run(UINT command) { return s.cad->CommandTarget()->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr) != FALSE; }
    std::vector<std::string> Templates(const std::string& columns = "AnnotationTemplateID, Name")
    {
        // Sorted by the first column, so that rows can be compared as a list. Columns are joined
        // by a bar, and a null shows as nothing between or after the bars.
        return Sql(s.Database(), "SELECT " + columns + " FROM [Annotation Template] ORDER BY 1");
    }
    // The brackets allow table names with spaces. If the query gives no row, at(0) throws, so a
    // failure is not taken for a count of zero.
    long Count(const char* table) { return std::stol(Sql(s.Database(), std::string("SELECT COUNT(*) FROM [") + table + "]").at(0)); }
    tUndoManager& Undo() { return *tCADSubSystem::TheClient()->TheUndoManager(); }
    // The name of the step that would be undone next, or an empty string when there is none.
    std::string UndoName()
    {
        tUndoRecord top;
        return Undo().CanUndo(&top) ? top.name.GetString() : std::string();
    }
    std::vector<std::string> Listed(CListBox& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.push_back(list.GetText(i).GetString());
        return out;
    }
    CADShell s;
    bool ok = false;
};

std::string TextOf(CWnd& w)
{
    CString text;
    w.GetWindowText(text);
    return text.GetString();
}

// No selection gives an empty string, which the cases with no expected name compare with.
std::string Selected(CListBox& list) { return list.GetCurSel() < 0 ? std::string() : std::string(list.GetText(list.GetCurSel()).GetString()); }

// Fills the sheet's general page name and presses OK.
void NameAndOK(CWnd& w, const char* name)
{
    // The cast to a reference throws if the window that opened is not the sheet, so handlers
    // queued in the wrong order show up here.
    auto& sheet = dynamic_cast<tAnnotTemplateSheet&>(w);
    sheet.GeneralPage().SetDlgItemText(tAnnotTemplateGeneralPage::kName, name);
    sheet.PressButton(PSBTN_OK);
}

// Blank names and names like "=12" are refused with one message, a name already in use with
// another. "Lo" and "lot" are accepted beside "Lot" and must then be selected themselves, so
// neither a prefix nor a difference in case may count as a match.
TEST(AnnotTemplateSheet, NewNamesAreCheckedAndSelectedExactly)
{
    App a("Sheet");
    ASSERT_TRUE(a.ok);
    // The cases run in order on one drawing, so names accepted earlier are still there for the
    // later ones.
    struct Case {
        const char* name;
        const char* message;  // null: the sheet closes with OK
        const char* selected;
    } cases[] = {
        {"   ", LoadStr(1224), nullptr},
        {"=12", LoadStr(1224), nullptr},
        {"Lot", "An annotation template named \"Lot\" already exists.", nullptr},
        {"Lo", nullptr, "Lo"},
        {"Lot B", nullptr, "Lot B"},
        {"lot", nullptr, "lot"},
    };
    for (const Case& c : cases) {
        std::string title;
        // This handler serves the templates dialog. Its OnNew opens the sheet, which takes the
        // handler queued next, and returns only when the sheet has closed; the selection is then
        // checked.
        a.s.shell.frontEnd.Add([&](CWnd& w) {
            auto& d = dynamic_cast<tAnnotTemplatesDialog&>(w);
            d.OnNew();
            EXPECT_EQ(Selected(d.List()), c.selected ? c.selected : "") << c.name;
            d.EndDialog(IDOK);
        });
        const std::string prompts = std::to_string(a.s.shell.prompter.Prompts().size());
        a.s.shell.frontEnd.Add([&](CWnd& w) {
            auto& sheet = dynamic_cast<tAnnotTemplateSheet&>(w);
            title = TextOf(sheet);
            // Leaves the general page first, so that finding page 0 active after a refusal shows
            // that the sheet went back there by itself.
            sheet.SetActivePage(2);
            NameAndOK(w, c.name);
            if (c.message) {
                EXPECT_FALSE(sheet.IsEnded()) << c.name;
                EXPECT_EQ(a.s.shell.prompter.LastText(), c.message) << c.name;
                if (std::string(c.message) == LoadStr(1224))
                    EXPECT_EQ(sheet.GetActiveIndex(), 0) << "the general page is shown";
                // A refused sheet stays open and has to be cancelled, or OnNew would not return to
                // the dialog.
                sheet.PressButton(PSBTN_CANCEL);
            }
        });
        ASSERT_TRUE(a.Run(33427));
        EXPECT_EQ(title, LoadStr(483));
    }
    // The new ids run from 3 to 5 without a gap: the refused names wrote no row.
    EXPECT_EQ(a.Templates(), (std::vector<std::string>{"1|Lot", "2|=490", "3|Lo", "4|Lot B", "5|lot"}));
    EXPECT_EQ(a.UndoName(), LoadStr(482));
}

// One templates dialog opens the sheet three times: the first is accepted, the second cancelled,
// and the third refused and then cancelled. Only the first may change the database.
TEST(AnnotTemplateSheet, EditingKeepsTheIdAndTheTextNumber)
{
    App a("Edit");
    ASSERT_TRUE(a.ok);
    int lastPage = -1;
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAnnotTemplatesDialog&>(w);
        EXPECT_EQ(a.Listed(d.List()), (std::vector<std::string>{LoadStr(490), "Lot"})) << "byte order";
        EXPECT_FALSE(d.GetDlgItem(1028)->IsWindowEnabled());
        // Were a sheet opened here, it would use up the first sheet handler, and the ones after it
        // would meet the wrong sheets.
        d.OnProperties();  // nothing selected: nothing happens
        // Selecting from code sends no selection message, so the buttons are brought up to date by
        // hand.
        d.List().SetCurSel(0);
        d.UpdateButtons();
        EXPECT_TRUE(d.GetDlgItem(1040)->IsWindowEnabled());
        d.OnProperties();
        // Read between the first and the second sheet, because the cancelled one changes the
        // remembered page again, to 3.
        lastPage = d.LastPage();
        // Cancelled: nothing written, the page remembered.
        d.OnProperties();
        EXPECT_EQ(d.LastPage(), 3);
        // Renamed to the other template's name: refused, so the list keeps both.
        d.OnProperties();
        EXPECT_EQ(a.Listed(d.List()), (std::vector<std::string>{LoadStr(490), "Lot"}));
        d.EndDialog(IDOK);
    });
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<tAnnotTemplateSheet&>(w);
        EXPECT_EQ(TextOf(sheet), LoadStr(484));
        tAnnotTemplateGeneralPage& g = sheet.GeneralPage();
        // Layer mode 2: radio 1410 and the layer box disabled; 1365 enables it, 1409 not.
        EXPECT_EQ(g.IsDlgButtonChecked(1410), BST_CHECKED);
        EXPECT_FALSE(g.GetDlgItem(1026)->IsWindowEnabled());
        struct Radio {
            int button;
            bool enabled;
            int mode;
        } radios[] = {{1365, true, 0}, {1410, false, 2}, {1409, false, 1}};
        // The order matters: the loop ends on 1409, mode 1, and OK then stores that choice. It is
        // the 1 expected in TemplateCount below, where the row started with 2.
        for (const Radio& r : radios) {
            // Checking a button from code sends no click, so BN_CLICKED is sent separately to make
            // the page react.
            g.CheckRadioButton(1365, 1410, r.button);
            g.SendMessage(WM_COMMAND, MAKEWPARAM(r.button, BN_CLICKED), 0);
            EXPECT_EQ(g.GetDlgItem(1026)->IsWindowEnabled() != FALSE, r.enabled) << r.button;
            EXPECT_EQ(g.LayerMode(), r.mode) << r.button;
        }
        EXPECT_EQ(TextOf(*g.GetDlgItem(1123)), "<null>") << "the row had no azimuth";
        // Typed by the user as an azimuth in the user's angle units (degrees here); the edit
        // marks its text modified.
        g.SetDlgItemText(tAnnotTemplateGeneralPage::kAzimuth, "90");
        if (auto* edit = dynamic_cast<CEdit*>(g.GetDlgItem(tAnnotTemplateGeneralPage::kAzimuth)))
            edit->SetModify(TRUE);
        EXPECT_TRUE(g.UpdateData(TRUE));
        // The page holds radians: 90 degrees is pi/2, about 1.5708.
        EXPECT_NEAR(g.Azimuth, 1.5707963, 1e-6);
        g.UpdateData(FALSE);
        // Four bytes are compared, since the degree sign takes two in UTF-8.
        EXPECT_EQ(TextOf(*g.GetDlgItem(1123)).substr(0, 4), "90\xC2\xB0") << "shown as typed";
        // Makes page 1 the open one when OK is pressed, which is the value lastPage is checked
        // against.
        sheet.SetActivePage(1);
        sheet.PointPage().SetDlgItemText(1044, "[Name] [Elevation]");
        sheet.PressButton(PSBTN_OK);
    });
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<tAnnotTemplateSheet&>(w);
        sheet.SetActivePage(3);
        // This name must not turn up in the table afterwards, since the sheet is cancelled.
        sheet.GeneralPage().SetDlgItemText(tAnnotTemplateGeneralPage::kName, "changed");
        sheet.PressButton(PSBTN_CANCEL);
    });
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<tAnnotTemplateSheet&>(w);
        sheet.SetActivePage(0);
        NameAndOK(w, "Lot");
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_EQ(a.s.shell.prompter.LastText(), "An annotation template named \"Lot\" already exists.");
        sheet.PressButton(PSBTN_CANCEL);
    });
    ASSERT_TRUE(a.Run(33427));
    // The name is still stored as '=490' and not as the text it stands for. The rotation column
    // holds degrees, while the page worked in radians. Neither "changed" nor a second "Lot" was
    // written.
    EXPECT_EQ(a.Templates("AnnotationTemplateID, Name, TemplateCount, TemplateText4, TemplateRotation"),
              (std::vector<std::string>{"1|Lot|1|[Name]|", "2|=490|1|[Name] [Elevation]|90.0"}));
    // The cache is checked as well as the table, since the command must leave both with the edited
    // template.
    const tAnnotTemplate* edited = tAnnotTemplateCache::Global()->Find(2);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->NameTextID(), 490);
    EXPECT_EQ(lastPage, 1) << "the page open when OK was pressed";
}

TEST(AnnotTemplateSheet, EachWizardOffersItsOwnTablesFields)
{
    App a("Wizards");
    ASSERT_TRUE(a.ok);
    tTableQuery* query = tCADSubSystem::TheClient()->TableQuery();
    // The sheet is only built, never shown: the wizards must know their tables and fields before
    // any window exists.
    tAnnotTemplateSheet sheet(0, 0, nullptr, 0);
    struct Page {
        tMacroEditWizard& wizard;
        long table;
    } pages[] = {{sheet.PointPage().Wizard(), query->PointTableID()},
                 {sheet.LinePage().Wizard(), query->LineTableID()},
                 {sheet.ArcPage().Wizard(), query->ArcTableID()}};
    for (const Page& p : pages) {
        EXPECT_EQ(p.wizard.TableID(), p.table);
        const tSurveyPacketDefn* definition = query->Definition(p.table);
        ASSERT_NE(definition, nullptr);
        // The wizard offers one field fewer than the definition has. The last field is among those
        // offered, and its code is the field name in brackets.
        ASSERT_EQ(static_cast<int>(p.wizard.Fields().size()), definition->FieldCount() - 1);
        EXPECT_EQ(p.wizard.Fields().back().code, tString("[") + definition->FieldName(definition->FieldCount() - 1) + "]");
    }
    // The line and arc pages give control 1055 the floating text.
    EXPECT_EQ(sheet.LinePage().ControlOf(1), 1055);
    EXPECT_EQ(sheet.ArcPage().ControlOf(10), 1054);
    EXPECT_EQ(sheet.PointPage().ControlOf(4), 1044);
}

// Deleting asks nothing and is undone one template at a time. The prompts are counted before and
// after, so that any question would show as a difference.
TEST(AnnotTemplatesDialog, DeletesInOneUndoStepWithoutAQuestion)
{
    App a("Delete");
    ASSERT_TRUE(a.ok);
    const size_t prompts = a.s.shell.prompter.Prompts().size();
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAnnotTemplatesDialog&>(w);
        // The first entry is taken both times, because the list closes up after a delete: first
        // the template shown as text 490, then "Lot".
        for (int i = 0; i < 2; ++i) {
            d.List().SetCurSel(0);
            d.UpdateButtons();
            // Puts the focus on the button that the last delete disables, so that the focus check
            // below has something to prove.
            d.GetDlgItem(1028)->SetFocus();
            d.OnDelete();
        }
        EXPECT_EQ(d.List().GetCount(), 0);
        EXPECT_FALSE(d.GetDlgItem(1028)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(1040)->IsWindowEnabled());
        EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&d.List())) << "the focus leaves the disabled button";
        d.EndDialog(IDOK);
    });
    ASSERT_TRUE(a.Run(33427));
    EXPECT_EQ(a.s.shell.prompter.Prompts().size(), prompts);
    EXPECT_TRUE(a.Templates().empty());
    EXPECT_EQ(a.UndoName(), LoadStr(478));
    // One undo brings back only "Lot", which was deleted last; template 2 stays deleted.
    a.Undo().Undo();
    EXPECT_EQ(a.Templates(), std::vector<std::string>{"1|Lot"}) << "each delete one step";
    // The undo must reach the cache too, not just the table.
    EXPECT_NE(tAnnotTemplateCache::Global()->Find(1), nullptr);
}

// The steps build on each other: the template chosen, the option box and the remaining labels
// carry over from one run of the command to the next, so their order cannot be changed freely.
TEST(AnnotateCommand, AppliesTheChosenTemplateToTheSelectionOrEverything)
{
    App a("Annotate");
    ASSERT_TRUE(a.ok);
    tAnnotTemplateCache* cache = tAnnotTemplateCache::Global();
    EXPECT_EQ(cache->CurrentID(), 2);
    // Nothing selected: both radios disabled, all records chosen.
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAnnotateDialog&>(w);
        EXPECT_EQ(TextOf(d.Templates()), LoadStr(490)) << "the current template";
        EXPECT_FALSE(d.GetDlgItem(1236)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(1237)->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(1237), BST_CHECKED);
        // The template is named by its text alone, without selecting it in the list; OnOK has to
        // find it by that name.
        d.Templates().SetWindowText("Lot");
        d.OnOK();
    });
    std::vector<bool> hourglass;
    // The observer writes to a local vector by reference, so the previous one is put back right
    // after the command.
    const win::WaitCursorObserver previous = win::setWaitCursorObserver([&](bool shown) { hourglass.push_back(shown); });
    ASSERT_TRUE(a.Run(132));
    win::setWaitCursorObserver(previous);
    EXPECT_EQ(hourglass, (std::vector<bool>{true, false})) << "the hourglass while the template is applied";
    // With nothing selected, all three points and the one line of the plan are labelled.
    EXPECT_EQ(a.Count("Point Annotation"), 3);
    EXPECT_EQ(a.Count("Line Annotation"), 1);
    EXPECT_EQ(cache->CurrentID(), 1) << "the chosen template becomes current";
    EXPECT_EQ(a.UndoName(), LoadStr(477));
    // A single undo removes the point and the line labels together.
    a.Undo().Undo();
    EXPECT_EQ(a.Count("Point Annotation") + a.Count("Line Annotation"), 0);

    // The selection only; the option box kept for the next command; an unknown name refused.
    tSelectionSet set;
    // Point 2 alone is selected, so a single label is expected below and no line label.
    set.Append(ttPoint, 2);
    tCADSubSystem::TheClient()->TheSelectionSet(set, 0);
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAnnotateDialog&>(w);
        EXPECT_EQ(TextOf(d.Templates()), "Lot");
        EXPECT_EQ(d.IsDlgButtonChecked(1236), BST_CHECKED);
        // An unknown name is refused and the dialog stays usable, so the same handler corrects the
        // name and presses OK again.
        d.Templates().SetWindowText("Nothing");
        d.OnOK();
        EXPECT_EQ(a.s.shell.prompter.LastText(), LoadStr(1224));
        d.Templates().SetWindowText("Lot");
        // Checked here so that the next run of the command can show that the box was remembered.
        d.CheckDlgButton(1422, BST_CHECKED);
        d.OnOK();
    });
    ASSERT_TRUE(a.Run(132));
    EXPECT_EQ(Sql(a.s.Database(), "SELECT [Point ID] FROM [Point Annotation]"), std::vector<std::string>{"2"});
    EXPECT_EQ(a.Count("Line Annotation"), 0);

    // Remove: the dialog closes with Cancel, the selection's labels go in one step.
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAnnotateDialog&>(w);
        EXPECT_EQ(d.IsDlgButtonChecked(1422), BST_CHECKED) << "box 1422 kept";
        d.OnRemoveAnnotation();
    });
    ASSERT_TRUE(a.Run(132));
    EXPECT_EQ(a.Count("Point Annotation"), 0);
    EXPECT_EQ(a.UndoName(), LoadStr(477));
    // Brings the label back; the final check, after a cancelled dialog, relies on there being
    // exactly one.
    a.Undo().Undo();
    EXPECT_EQ(a.Count("Point Annotation"), 1);

    // Managing the templates refills the list and shows the current template.
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAnnotateDialog&>(w);
        d.OnEditTemplates();
        // The two templates of the plan and the "Corners" added in the nested sheet. "Lot" stays
        // the current one in spite of the new entry.
        EXPECT_EQ(d.Templates().GetCount(), 3);
        EXPECT_EQ(TextOf(d.Templates()), "Lot");
        d.EndDialog(IDCANCEL);
    });
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAnnotTemplatesDialog&>(w);
        d.OnNew();
        d.EndDialog(IDOK);
    });
    a.s.shell.frontEnd.Add([&](CWnd& w) { NameAndOK(w, "Corners"); });
    ASSERT_TRUE(a.Run(132));
    EXPECT_EQ(a.Count("Point Annotation"), 1) << "cancelled: nothing annotated";
}

// A front end whose pop-up menus pick the item with the given text, and keep what they offered.
class FieldPicker : public CFrontEnd {
public:
    // Works by position, to read each text as it was offered. Returning 0 means that nothing was
    // chosen, as when a menu is closed without a choice. The offered list is started anew on each
    // call.
    UINT TrackPopupMenu(CMenu& menu, UINT, int, int, CWnd*) override
    {
        offered.clear();
        UINT chosen = 0;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            offered.emplace_back(text.GetString());
            if (text == pick.c_str()) chosen = menu.GetMenuItemID(static_cast<int>(i));
        }
        return chosen;
    }
    std::string pick;
    std::vector<std::string> offered;
};

// The context menu of a label text is the field menu of its table: the chosen field's code goes
// in at the caret and is stored with the template.
TEST(AnnotTemplateSheet, TheFieldMenuOfALabelTextPutsTheFieldCodeAtTheCaret)
{
    App a("FieldMenu");
    ASSERT_TRUE(a.ok);
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAnnotTemplatesDialog&>(w);
        // Entry 1 is "Lot", the template with id 1, since the list shows the text of '=490' first.
        d.List().SetCurSel(1);
        d.UpdateButtons();
        d.OnProperties();
        d.EndDialog(IDOK);
    });
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<tAnnotTemplateSheet&>(w);
        sheet.SetActivePage(1);
        tMacroAwareEdit* edit = sheet.PointPage().Edit(1044);
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(edit->GetSafeHwnd(), nullptr);
        const tMacroEditWizard& wizard = sheet.PointPage().Wizard();
        std::string caption;
        // The menu shows captions while the edit receives codes, so the caption is looked up by
        // its code.
        for (const auto& f : wizard.Fields())
            if (f.code == "[Elevation]") caption = f.caption.GetString();
        ASSERT_FALSE(caption.empty());
        edit->SetWindowText("Pt  m");
        // The caret stands between the two spaces: "Pt", one space, caret, one space, "m". The
        // code put in there gives "Pt [Elevation] m", and nothing typed is replaced.
        edit->SetSel(3, 3);
        FieldPicker picker;
        {
            // The picker takes over as front end only inside this block, so the sheet is closed
            // under the shell's own one.
            CFrontEndScope scope(picker);
            // Nothing chosen: the menu was the field menu, the text stays.
            EXPECT_EQ(edit->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10)), 1);
            EXPECT_EQ(picker.offered.size(), wizard.Fields().size());
            EXPECT_EQ(TextOf(*edit), "Pt  m");
            picker.pick = caption;
            EXPECT_EQ(edit->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10)), 1);
            EXPECT_EQ(TextOf(*edit), "Pt [Elevation] m");
            EXPECT_TRUE(edit->GetModify());
            // A read-only text offers no field menu.
            edit->SetReadOnly(TRUE);
            // Emptied first, so that entries from the menu before cannot hide that none was
            // offered this time.
            picker.offered.clear();
            EXPECT_EQ(edit->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10)), 0);
            EXPECT_TRUE(picker.offered.empty());
            edit->SetReadOnly(FALSE);
        }
        sheet.PressButton(PSBTN_OK);
    });
    ASSERT_TRUE(a.Run(33427));
    // The text of control 1044 is stored in TemplateText4, and only for the template that was
    // edited.
    EXPECT_EQ(a.Templates("AnnotationTemplateID, TemplateText4"), (std::vector<std::string>{"1|Pt [Elevation] m", "2|[Elevation]"}));
}

// The template choosers: the list in the cache's order or sorted without regard to case, filled
// once by the control exchange, and an id without a template loading as no selection and no text.
TEST(AnnotateCommand, TemplateChoosersFillOnceSortOnRequestAndLoadAMissingIdEmpty)
{
    // The added names make the two orders differ: by bytes, capitals come first and "alpha"
    // follows "Beta" and "Lot"; without regard to case it comes before both.
    const std::string sql = std::string(kPlan) +
                            "; INSERT INTO [Annotation Template] (AnnotationTemplateID, Name, TemplateCount, TemplateText4)"
                            " VALUES (3, 'alpha', 1, '[Name]'), (4, 'Beta', 1, '[Name]')";
    App a("Choosers", sql.c_str());
    ASSERT_TRUE(a.ok);
    tArrayOfStrings names;
    // The expected order is taken from the cache itself, so the test does not depend on what text
    // 490 says.
    tAnnotTemplateCache::Global()->Names(names);
    std::vector<std::string> inCacheOrder, sorted;
    for (int i = 0; i < names.GetSize(); ++i)
        inCacheOrder.emplace_back(names[i].GetString());
    ASSERT_EQ(inCacheOrder.size(), 4u);
    sorted = inCacheOrder;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& x, const std::string& y) {
        return strcasecmp(x.c_str(), y.c_str()) < 0;
    });
    ASSERT_NE(sorted, inCacheOrder) << "the fixture's names differ in the two orders";
    const auto entries = [](CComboBox& box) {
        std::vector<std::string> out;
        for (int i = 0; i < box.GetCount(); ++i)
            out.emplace_back(box.GetLBText(i).GetString());
        return out;
    };
    a.s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAnnotateDialog&>(w);
        EXPECT_EQ(entries(d.Templates()), inCacheOrder);
        // The extra entry is a marker: four templates and the marker make 5, which a second
        // filling would change.
        d.Templates().AddString("not a template");
        d.UpdateData(FALSE);
        EXPECT_EQ(d.Templates().GetCount(), 5) << "a second exchange does not fill the list again";
        // No template has the id 999, so loading it must clear both the selection and the text
        // left from before.
        std::int32_t missing = 999;
        CDataExchange load(&d, FALSE);
        DDX_AnnotTemplateID(&load, tAnnotateDialog::kTemplates, missing);
        EXPECT_EQ(d.Templates().GetCurSel(), -1);
        EXPECT_EQ(TextOf(d.Templates()), "");
        // The second argument asks for the sorted list. The list is rebuilt from the templates, so
        // the marker added above must be gone too.
        DDU_BuildAnnotTemplateList(d.Templates(), 1);
        EXPECT_EQ(entries(d.Templates()), sorted);
        d.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(a.Run(132));
}

} // namespace annot_dialogs_test
