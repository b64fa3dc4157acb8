// The name dialogs of the editor: the paste name conflict dialog asked by a paste into the window's
// document, and the checks that the rename dialog shares with it.
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/ChooserDialogs.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/NameDialogs.h"
#include "coordsys/editor/OptionsSheet.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/editor/VornaClipboard.h"
#include "coordsys/editor/VornaRecordStream.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"
#include "platform/win/WinUser.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vorna95_name_dialog_test {

// Fixture for the name dialogs, and base of the fixtures further down. A test queues handlers in
// frontEnd before it makes a call that opens dialogs; the handlers are served in the order they
// were added, one to a dialog, and play the user. Messages go to prompter, where lastPrompt()
// reads them back.
class NameDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry store is emptied first, so settings left by an earlier test cannot reach
        // this one; the writes below then put back the one value needed here.
        win::RegistryStore::erase();
        CVornaApp::LoadResources();
        ASSERT_TRUE(CUiResources::LoadLibrary("vorna95/Vorna95"));
        // The seed database is copied into the temporary folder and the copy is named as the
        // system database, so a test works on its own file.
        seedPath = dir.file("system.csd");
        std::filesystem::copy_file(VORNA95_SEED_FILE, seedPath);
        win::RegKey key;
        ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        ASSERT_EQ(key.writeString("SystemDatabaseFile", seedPath), ERROR_SUCCESS);
    }
    void TearDown() override
    {
        // Gives back the reference taken in newDoc(). TearDown runs before the fixture's members
        // are destroyed, so the prompter and front end are still in place while the documents go.
        for (CVornaDoc2* d : docs)
            d->Release();
    }
    CVornaDoc2* newDoc()
    {
        auto* d = new CVornaDoc2(true);
        // This reference belongs to docs and is released in TearDown. The document is listed
        // before OnNewDocument() runs, so it is released even when that call fails.
        d->AddRef();
        docs.push_back(d);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(d->OnNewDocument());
        // A paste that meets a taken name calls back here, which opens the conflict dialog.
        // Without this callback the paste test would have no dialog for its handlers to answer.
        d->SetPasteClash([d](tMiroskDatabaseRecord& pasted, const tMiroskDatabaseRecord& existing) {
            return AskPasteNameConflict(d, pasted, existing);
        });
        return d;
    }
    // Registers a copy of the first member of the first coordinate system group, so zones made by
    // repeated calls share that group and can clash by name. The area is one degree high from
    // south, and runs from 10 to 11 the other way: south 2.0 gives 2.0 to 3.0.
    static tMiroskDatabaseRecord* userZone(CVornaDoc2* doc, const char16_t* name, const char* exportName, double south)
    {
        tMiroskDatabaseRecord* model = doc->m_zoneGroups.front()->m_members.front()->m_pRecord;
        auto* copy = dynamic_cast<tZoneRecord*>(model->Clone());
        // Names and area are set before RegisterRecord(), so the document takes the record in its
        // final form and not under the model's names.
        copy->Name(name);
        copy->ExportName(exportName);
        copy->HasWorkingArea(1);
        copy->SetArea(south, south + 1.0, 10.0, 11.0);
        // The record is read from the object that RegisterRecord() returns, which is the
        // document's own view of what it took.
        return doc->RegisterRecord(copy)->m_pRecord;
    }
    static std::string text(CWnd& w, int id)
    {
        CString s;
        w.GetDlgItemText(id, s);
        return s.GetString();
    }
    static void type(CWnd& w, int id, const std::string& t)
    {
        // Typing replaces the whole text: "Job" followed by "Job 2" leaves "Job 2" in the field.
        static_cast<CEdit*>(w.GetDlgItem(id))->UserType(t.c_str());
    }
    std::string lastPrompt() const
    {
        // Gives an empty string while nothing has been prompted. Prompts stay in the list, so
        // after a step that shows no message this still returns an older one.
        return prompter.Prompts().empty() ? std::string() : prompter.Prompts().back().text.GetString();
    }

    suite_testing::TempDir dir;
    std::string seedPath;
    std::vector<CVornaDoc2*> docs;
    // The order of these members matters. Each scope takes a reference to the object declared just
    // before it, so it is built after that object and destroyed before it.
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
};

// Records are written to byte streams from one document and pasted into another. The three zones
// have different areas (south 1.0, 3.0 and 2.0), so the pasted ones differ from the existing one
// in more than their names.
TEST_F(NameDialogs, AClashingPasteAsksForNewNamesAndCancelAddsNothing)
{
    CVornaDoc2* source = newDoc();
    std::vector<std::uint8_t> sameNames, sameExport;
    // Each stream holds a single record. The first has both names in common with the zone
    // registered in the target below, the second just the export name JOB.
    ASSERT_TRUE(WriteVornaRecordStream(*source->Database(), {userZone(source, u"Job", "JOB", 1.0)}, sameNames));
    ASSERT_TRUE(WriteVornaRecordStream(*source->Database(), {userZone(source, u"Other", "JOB", 3.0)}, sameExport));
    // The version block comes from the source database, since it accompanies data written there;
    // the paste receives it together with the record format.
    const std::vector<std::uint8_t> version = VornaVersionBlock(*source->Database());
    CVornaDoc2* target = newDoc();
    userZone(target, u"Job", "JOB", 2.0);
    const unsigned format = VornaRecordFormat(kVornaZone);

    // Both names clash: both fields start empty; the new names are checked against the group.
    std::string title;
    // This runs inside PasteRecordData() below. It captures by reference, so title and the fixture
    // must outlive that call, and it has to be queued before the paste starts.
    frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<CPasteNameConflictDialog&>(w);
        CString caption;
        d.GetWindowText(caption);
        title = caption.GetString();
        // 1033 and 1040 show the names in conflict; 1030 and 1036 take the new name and the new
        // export name.
        EXPECT_EQ(text(d, 1033), "Job");
        EXPECT_EQ(text(d, 1040), "JOB");
        EXPECT_EQ(text(d, 1030), "");
        EXPECT_EQ(text(d, 1036), "");
        type(d, 1030, "Job");
        type(d, 1036, "JOB2");
        // "Job" is still taken in the target while JOB2 is free, so the refusal concerns the name
        // alone. The dialog stays open with JOB2 in place, and just the name has to be typed
        // again.
        d.PressEnter();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(lastPrompt(), "A Record with this name already exists.");
        type(d, 1030, "Job 2");
        d.PressEnter();
    });
    tRecordList added;
    ASSERT_TRUE(target->PasteRecordData(format, version, sameNames, &added));
    EXPECT_EQ(title, "Name Conflict - Rename New Coordinate System Record.");
    // The list holds the one pasted record, already under the names from the dialog, not those in
    // the stream.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->Name(), u"Job 2");
    EXPECT_EQ(added[0]->ExportName(), "JOB2");

    // Only the export name clashes: the name stays, the export name field is empty and has the focus.
    const std::int32_t count = target->Database()->Count();
    // The count was taken after the first paste, so it includes "Job 2". The group has no "Other"
    // yet but does have JOB, which makes this a clash of export names alone.
    frontEnd.Add([&](CWnd& w) {
        EXPECT_EQ(text(w, 1030), "Other");
        EXPECT_EQ(text(w, 1036), "");
        EXPECT_EQ(CWnd::GetFocus(), w.GetDlgItem(1036));
        static_cast<CDialog&>(w).PressEscape();
    });
    // Cancelling the dialog makes the paste fail: it returns false, leaves the count as it was and
    // ends with the general failure message checked below.
    EXPECT_FALSE(target->PasteRecordData(format, version, sameExport, &added));
    EXPECT_EQ(target->Database()->Count(), count);
    EXPECT_EQ(lastPrompt(), "Failed to Paste records into database.");
    // Zero remaining handlers proves that both dialogs really opened; a paste that skipped its
    // dialog would leave one behind.
    EXPECT_EQ(frontEnd.Remaining(), 0);
}

TEST_F(NameDialogs, DuplicatesOfGroupsBringTheirMembers)
{
    CVornaDoc2* doc = newDoc();
    // The copy dialog, then the copy's property sheet (left with Cancel; the copy stays).
    const auto duplicate = [&](CVornaRecord* object, const std::string& name, const std::string& exportName) {
        // Two handlers are queued for one duplication: this one fills in the copy dialog, the next
        // answers the editor that opens on the new copy. Their order must match the order of the
        // dialogs.
        frontEnd.Add([&, name, exportName](CWnd& w) {
            auto& d = dynamic_cast<CCopyItemDialog&>(w);
            EXPECT_EQ(text(d, 1030), "") << "the to-fields start empty";
            type(d, 1030, name);
            type(d, 1036, exportName);
            d.PressEnter();
        });
        // The editor of a copy can be a property sheet or a plain dialog, depending on the kind of
        // record, so both ways of cancelling are covered.
        frontEnd.Add([](CWnd& w) {
        if (auto* sheet = dynamic_cast<CPropertySheet*>(&w))
            sheet->PressButton(PSBTN_CANCEL);
        else
            static_cast<CDialog&>(w).PressEscape();
    });
        return doc->DuplicateRecord(object);
    };
    // A coordinate system group: a new group with a copy of each of its systems.
    // (The document builds its record objects again with every record it takes.)
    const tMiroskDatabaseRecord* group = doc->m_zoneGroups.front()->m_pRecord;
    // Counted before the duplication. The check that it is above zero matters, because with an
    // empty group the comparisons below would hold even if no member were copied.
    const std::size_t systems = doc->Database()->ZonesOfGroup(group).size();
    ASSERT_GT(systems, 0u);
    // The group object is fetched afresh for the call, while the earlier pointer is to the
    // database record, which can still be compared after the objects have been rebuilt.
    CVornaRecord* copy = duplicate(doc->m_zoneGroups.front(), "Copied group", "CPYGRP");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->m_pRecord, group);
    EXPECT_EQ(copy->GetNameW(), u"Copied group");
    EXPECT_EQ(doc->Database()->ZonesOfGroup(copy->m_pRecord).size(), systems);
    EXPECT_EQ(doc->Database()->ZonesOfGroup(group).size(), systems) << "the original keeps its own";

    // A datum transformation group: a group of the same size under the new names.
    CVornaDatumGroupRecord* datums = nullptr;
    // The loop does not stop at a match, so datums ends up as the last group that fits: visible,
    // not empty and without a member of kind kVornaNoDatum. The null check stands first because
    // the other conditions read through g.
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        if (g && !g->m_members.empty() && !g->IsHidden() &&
            std::none_of(g->m_members.begin(), g->m_members.end(),
                         [](const CVornaDatumMethodRecord* m) { return m->m_nKind == kVornaNoDatum; }))
            datums = g;
    ASSERT_TRUE(datums);
    // Size and name are copied, and the member is kept as a database record, because
    // DuplicateRecord() rebuilds the objects and datums must not be used after it.
    // ObjectOf(single) later finds the member's current object.
    const std::size_t members = datums->m_members.size();
    const std::u16string original = datums->GetNameW();
    const tMiroskDatabaseRecord* single = datums->m_members.front()->m_pRecord;
    // Its own name is taken: the copy needs another.
    frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<CCopyItemDialog&>(w);
        EXPECT_EQ(text(d, 1033), Utf16ToUtf8(original));
        // The group's own name counts as taken, since the copy is a second group beside it. NEWDAT
        // is accepted as typed, so the second Enter needs a new name alone.
        type(d, 1030, Utf16ToUtf8(original));
        type(d, 1036, "NEWDAT");
        d.PressEnter();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(lastPrompt(), "A Record with this name already exists.");
        type(d, 1030, "Copied datum");
        d.PressEnter();
    });
    frontEnd.Add([](CWnd& w) {
        if (auto* sheet = dynamic_cast<CPropertySheet*>(&w))
            sheet->PressButton(PSBTN_CANCEL);
        else
            static_cast<CDialog&>(w).PressEscape();
    });
    auto* datumCopy = dynamic_cast<CVornaDatumGroupRecord*>(doc->DuplicateRecord(datums));
    ASSERT_TRUE(datumCopy);
    EXPECT_EQ(datumCopy->GetNameW(), u"Copied datum");
    EXPECT_EQ(datumCopy->GetExportName(), "NEWDAT");
    // The members are compared by number, and then each one is checked to be a user record,
    // whatever the original's members were.
    EXPECT_EQ(datumCopy->m_members.size(), members);
    for (CVornaDatumMethodRecord* m : datumCopy->m_members)
        EXPECT_FALSE(m->IsSystemRecord());
    EXPECT_EQ(frontEnd.Remaining(), 0);

    // A transformation on its own is not duplicated.
    EXPECT_EQ(doc->DuplicateRecord(doc->ObjectOf(single)), nullptr);
}

// Runs the rename dialog over a table of inputs on one record. The cases build on each other,
// because an accepted rename changes the record for the cases after it.
TEST_F(NameDialogs, RenameChecks)
{
    CVornaDoc2* doc = newDoc();
    tMiroskDatabaseRecord* job = userZone(doc, u"Job", "JOB", 1.0);
    userZone(doc, u"Pit", "PIT", 2.0);
    // The list of zones against which the dialog checks its input. It contains the renamed record
    // itself, so the first case also shows that a record does not clash with its own names.
    const tRecordList group = doc->Database()->ZonesOfGroup(dynamic_cast<tZoneRecord*>(job)->ZoneGroupReference().Target);
    // ok tells whether Enter closes the dialog; prompt is the message expected, empty when there
    // should be none.
    struct Case {
        std::string name, exportName;
        bool ok;
        std::string prompt;
    };
    const Case cases[] = {
        {"Job", "JOB", true, ""},  // its own names
        {"Job", "pit", true, ""},  // export names compare exactly
        {"Job", "latitude/longitude", false, "\"latitude/longitude\" is a reserved name\nPlease enter a different name."},
        {"", "JOB", false, "Item Name is Invalid, Enter at least 1 character."},
        {"Job", "", false, "Item Name is Invalid, Enter at least 1 character."},
        {"Pit", "JOB", false, "A Record with this name already exists."},
        {"Job", "PIT", false, "A Record with this name already exists."},
    };
    for (const Case& c : cases) {
        // Old prompts stay in the list, so the number before the dialog is kept. Without it an
        // accepted case after a refused one would be compared with the earlier message.
        const std::size_t before = prompter.Prompts().size();
        bool ended = false;
        frontEnd.Add([&](CWnd& w) {
            auto& d = dynamic_cast<CRenameItemDialog&>(w);
            type(d, 1030, c.name);
            type(d, 1036, c.exportName);
            d.PressEnter();
            // Read before EndDialog(), which would end the dialog in any case. A refused dialog
            // must still be closed here, or DoModal() would not return.
            ended = d.IsEnded();
            if (!ended)
                d.EndDialog(IDCANCEL);
        });
        CRenameItemDialog dialog(job, group, doc);
        dialog.DoModal();
        EXPECT_EQ(ended, c.ok) << c.exportName;
        // For the third case the list grows by one and the reserved name message is compared; for
        // the first two it does not grow and an empty string is compared.
        EXPECT_EQ(prompter.Prompts().size() > before ? lastPrompt() : std::string(), c.prompt) << c.exportName;
    }
    // The second case set the export name to "pit". The five after it were refused, and this shows
    // that a refused rename leaves the record alone.
    EXPECT_EQ(job->ExportName(), "pit");
}

// The name dialogs write every field in the settings' default font and the two export names in the
// ASCII font; a font the settings do not name is left out.
TEST_F(NameDialogs, TheFieldsTakeTheSettingsFontsAndTheExportNamesTheAsciiOne)
{
    CVornaDoc2* doc = newDoc();
    tMiroskDatabaseRecord* job = userZone(doc, u"Job", "JOB", 1.0);
    const tRecordList group = doc->Database()->ZonesOfGroup(dynamic_cast<tZoneRecord*>(job)->ZoneGroupReference().Target);
    // The first pass names both fonts in the settings, the second names neither, and the same
    // dialog is examined in both.
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named);
        win::RegKey parent, key;
        ASSERT_EQ(parent.create(HKEY_CURRENT_USER, "Software\\Corvane"), ERROR_SUCCESS);
        // Removes the values written by the previous pass. The Share key beside it, which names
        // the system database, is left in place.
        parent.deleteSubKey("VORNA", true);
        ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\VORNA"), ERROR_SUCCESS);
        if (named) {
            ASSERT_EQ(key.writeString("Default Font", "DejaVu Sans"), ERROR_SUCCESS);
            ASSERT_EQ(key.writeString("Ascii Font", "DejaVu Sans Mono"), ERROR_SUCCESS);
        }
        // Reads the settings again from the registry. The font pointers are fetched after this, so
        // they belong to the current pass.
        CVornaAppManager::Get().Load();
        CFont* font = CVornaAppManager::Get().DefaultFont();
        CFont* ascii = CVornaAppManager::Get().AsciiFont();
        EXPECT_EQ(font != nullptr, named);
        EXPECT_EQ(ascii != nullptr, named);
        std::vector<CFont*> fonts;
        // Collects the fonts of five controls in a fixed order. A missing control gives the
        // pointer value 1, which differs from null too, so it is noticed even in the second pass,
        // where null is the expected font.
        frontEnd.Add([&](CWnd& w) {
            for (int id : {1033, 1030, 1040, 1036, IDOK})
                fonts.push_back(w.GetDlgItem(id) ? w.GetDlgItem(id)->GetFont() : reinterpret_cast<CFont*>(1));
            static_cast<CDialog&>(w).EndDialog(IDCANCEL);
        });
        CRenameItemDialog dialog(job, group, doc);
        dialog.DoModal();
        // In the second pass font and ascii are null, so the expected list is five null pointers.
        EXPECT_EQ(fonts, (std::vector<CFont*>{font, font, ascii, ascii, font}));
    }
    // The settings manager is shared by the tests of this program, so the state loaded here is
    // dropped again.
    CVornaAppManager::Get().Reset();
}

}  // namespace vorna95_name_dialog_test

namespace vorna95_chooser_dialog_test {

using Fixture = vorna95_name_dialog_test::NameDialogs;
// Adds nothing to the fixture; the derived class gives these tests a suite name of their own.
class ChooserDialogs : public Fixture {};

TEST_F(ChooserDialogs, ExportChoiceAndSupportFiles)
{
    // One radio button and the three answers the dialog should give for it. A fresh dialog is made
    // for each case, so no choice carries over.
    struct Case {
        int radio;
        bool user, predefined, selected;
    };
    for (const Case& c : {Case{2218, true, true, false}, Case{2219, true, false, false}, Case{2220, false, true, false},
                          Case{2222, false, false, true}}) {
        frontEnd.Add([&](CWnd& w) {
            static_cast<CButton*>(w.GetDlgItem(c.radio))->Click();
            static_cast<CDialog&>(w).PressEnter();
        });
        CFileExportDialog dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.IncludesUserDefined(), c.user) << c.radio;
        EXPECT_EQ(dialog.IncludesPredefined(), c.predefined) << c.radio;
        EXPECT_EQ(dialog.SelectedOnly(), c.selected) << c.radio;
    }
    std::vector<std::string> listed;
    // Reads the list as shown. The names are passed in as b.ggf, a.pjg and expected in that order,
    // which shows that the dialog does not sort them.
    frontEnd.Add([&](CWnd& w) {
        auto* list = static_cast<CListBox*>(w.GetDlgItem(2249));
        for (int i = 0; i < list->GetCount(); ++i)
            listed.push_back(list->GetText(i).GetString());
        static_cast<CDialog&>(w).PressEnter();
    });
    CExportSupportFiles files({"b.ggf", "a.pjg"});
    EXPECT_EQ(files.DoModal(), IDOK);
    EXPECT_EQ(listed, (std::vector<std::string>{"b.ggf", "a.pjg"}));
}

// In both dialogs Enter is first pressed with nothing chosen, to see the refusal, and then again
// after a valid choice within the same run.
TEST_F(ChooserDialogs, GroupChoices)
{
    CVornaDoc2* doc = newDoc();
    // A coordinate system group must be chosen.
    std::vector<std::string> names;
    frontEnd.Add([&](CWnd& w) {
        auto& d = static_cast<CDialog&>(w);
        auto* list = static_cast<CListBox*>(w.GetDlgItem(2227));
        for (int i = 0; i < list->GetCount(); ++i)
            names.push_back(list->GetText(i).GetString());
        d.PressEnter();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(lastPrompt(), "You must select a Coordinate System Group");
        // Entry 0 is chosen, so the dialog's result must equal names.front(), which is compared
        // after it closes.
        list->UserSelect(0);
        d.PressEnter();
    });
    CSelectZoneGroup zoneGroup(doc);
    ASSERT_EQ(zoneGroup.DoModal(), IDOK);
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(Utf16ToUtf8(zoneGroup.m_strGroup), names.front());

    // A datum transformation group with a member of the kind refuses it; a new group needs no choice.
    CVornaDatumGroupRecord* taken = nullptr;
    // Keeps the last visible group that has members. Taking the kind from its first member
    // guarantees that the group already holds a record of the kind asked for.
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        if (!g->IsHidden() && !g->m_members.empty())
            taken = g;
    ASSERT_TRUE(taken);
    const std::int32_t kind = taken->m_members.front()->m_nKind;
    // Three attempts in one dialog: no choice, a group that already has this kind, and the button
    // for a new group, which closes it.
    frontEnd.Add([&](CWnd& w) {
        auto& d = static_cast<CDialog&>(w);
        auto* list = static_cast<CListBox*>(w.GetDlgItem(2228));
        d.PressEnter();
        EXPECT_FALSE(d.IsEnded());
        // rfind with position 0 can match at the start only, so this checks how the message begins
        // and leaves the rest of its text open.
        EXPECT_EQ(lastPrompt().rfind("Either select an existing Datum Transformation\ngroup to add a record to,", 0), 0u);
        list->UserSelect(list->FindStringExact(-1, Utf16ToUtf8(taken->GetNameW()).c_str()));
        d.PressEnter();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(lastPrompt(), "A Record of this type already exists in this Group");
        static_cast<CButton*>(w.GetDlgItem(2229))->Click();
        EXPECT_FALSE(list->IsWindowEnabled());
        d.PressEnter();
    });
    CSelectDatumGroup datumGroup(doc, kind);
    ASSERT_EQ(datumGroup.DoModal(), IDOK);
    // An empty name stands for a new group. The group selected in the list before the button was
    // clicked must not come back as the result.
    EXPECT_TRUE(datumGroup.m_strGroup.empty());
}

}  // namespace vorna95_chooser_dialog_test

namespace vorna95_options_test {

using Fixture = vorna95_name_dialog_test::NameDialogs;
// Reuses the name dialogs' fixture, since the sheet needs the same resources, registry and
// scripted answers.
class OptionsSheet : public Fixture {};

TEST_F(OptionsSheet, FolderMustBeAFolderAndDegreeFormatsFollowTheAngleUnit)
{
    // An existing plain file, which lets the page tell "not a directory" apart from "does not
    // exist".
    const std::string file = dir.file("plain.txt");
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    frontEnd.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<CToolsOptionsSheet&>(w);
        auto* units = &sheet.m_units;
        auto* directory = &sheet.m_directory;
        // Directory page: a file, then a missing name, keep the sheet open.
        static_cast<CEdit*>(directory->GetDlgItem(1056))->UserType(file.c_str());
        EXPECT_TRUE(directory->IsModified());
        // Switching to another page validates the directory page first; a false result means that
        // it refused to be left.
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(lastPrompt(), "Specified Name is not a Directory");
        static_cast<CEdit*>(directory->GetDlgItem(1056))->UserType((dir.path() + "/none").c_str());
        // The true result says that the button was pressed, not that the sheet closed. IsEnded()
        // on the next line tells that.
        EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_EQ(lastPrompt(), "Directory Name does not exist");
        // An emptied folder is no folder: the page stays with the same message.
        static_cast<CEdit*>(directory->GetDlgItem(1056))->UserType("");
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(lastPrompt(), "Directory Name does not exist");
        static_cast<CEdit*>(directory->GetDlgItem(1056))->UserType(dir.path().c_str());
        // An ASSERT, because the handler goes on to the units page and needs it to be active.
        ASSERT_TRUE(sheet.SetActivePage(1));
        // Units page: grads disable the degree formats, degrees give them back.
        auto* angle = static_cast<CComboBox*>(units->GetDlgItem(2184));
        // Entry 1 of the angle list is grads and entry 0 degrees; the three controls follow the
        // change at once, without leaving the page.
        angle->UserSelect(1);
        for (int id : {2185, 2186, 2187})
            EXPECT_FALSE(units->GetDlgItem(id)->IsWindowEnabled()) << id;
        angle->UserSelect(0);
        for (int id : {2185, 2186, 2187})
            EXPECT_TRUE(units->GetDlgItem(id)->IsWindowEnabled()) << id;
        // Entry 2 chosen here is what Unit() returns after OK, and the button clicked next leads
        // to LatLongFormat() 0. Both are checked on the settings manager, so OK has to carry the
        // page's values over to it.
        static_cast<CComboBox*>(units->GetDlgItem(2182))->UserSelect(2);
        static_cast<CButton*>(units->GetDlgItem(2190))->Click();
        sheet.PressButton(PSBTN_OK);
    });
    CToolsOptionsSheet sheet;
    EXPECT_EQ(sheet.DoModal(), IDOK);
    const CVornaAppManager& settings = CVornaAppManager::Get();
    EXPECT_EQ(settings.GetGeoDataDirectory(), dir.path());
    EXPECT_EQ(settings.m_distanceConverter.Unit(), 2);
    EXPECT_EQ(settings.LatLongFormat(), 0);
    // The folder set here lies in this test's temporary directory, which disappears with the
    // fixture, so the settings must not keep it.
    CVornaAppManager::Get().Reset();
}

}  // namespace vorna95_options_test

namespace vorna95_dependants_test {

using Fixture = vorna95_name_dialog_test::NameDialogs;
class DependantRecordsDialog : public Fixture {};

// Builds a user ellipsoid and a datum that refers to it, then asks to delete the ellipsoid and
// reads what the confirmation lists.
TEST_F(DependantRecordsDialog, ListsTheSelectionAndWhatDependsOnIt)
{
    CVornaDoc2* doc = newDoc();
    tMiroskDatabase& db = *doc->Database();
    tMiroskDatabaseRecord* ellipsoid = db.Ellipsoids().front()->Clone();
    ellipsoid->Name(u"Local Ellipsoid");
    ellipsoid->ExportName("LOCALE");
    doc->RegisterRecord(ellipsoid);
    tDatumConversionRecord* datum = nullptr;
    // Clones the first datum transformation that has an ellipsoid; the !datum test skips the later
    // ones. Working on a clone leaves the database's own record as it is.
    for (tMiroskDatabaseRecord* r : db.DatumTransformations())
        if (!datum && static_cast<tDatumConversionRecord*>(r)->Ellipsoid())
            datum = static_cast<tDatumConversionRecord*>(r->Clone());
    ASSERT_TRUE(datum);
    datum->Name(u"Local Datum");
    datum->ExportName("LOCALD");
    // Redirects the clone to the new ellipsoid before it is registered. This reference is the
    // dependency that the dialog has to find.
    datum->EllipsoidReference().Target = ellipsoid;
    doc->RegisterRecord(datum);
    const std::string method = Utf16ToUtf8(doc->ObjectOf(datum)->GetNameW());
    // The document asks through this callback, and only OK counts as consent. The Escape pressed
    // below therefore makes DeleteRecords() return false.
    doc->SetConfirmDependants([doc](const std::string& title, const std::string& warning, const tRecordListPair& r) {
        CDependantRecords dialog(doc, r, title, warning);
        return dialog.DoModal() == IDOK;
    });
    std::vector<std::string> selected, dependant;
    std::string title;
    frontEnd.Add([&](CWnd& w) {
        CString caption;
        w.GetWindowText(caption);
        title = caption.GetString();
        // 2172 lists the records to be deleted and 2173 those that depend on them; one loop reads
        // each list into its own vector.
        for (auto [id, out] : {std::pair{2172, &selected}, std::pair{2173, &dependant}}) {
            auto* list = static_cast<CListBox*>(w.GetDlgItem(id));
            for (int i = 0; i < list->GetCount(); ++i)
                out->push_back(list->GetText(i).GetString());
        }
        static_cast<CDialog&>(w).PressEscape();
    });
    const std::int32_t count = db.Count();
    EXPECT_FALSE(doc->DeleteRecords({doc->ObjectOf(ellipsoid)}));
    EXPECT_EQ(db.Count(), count);
    EXPECT_EQ(title, "Confirm Delete");
    EXPECT_EQ(selected, std::vector<std::string>{"Ellipsoid Local Ellipsoid"});
    // An entry names the dependant's kind, its name, its method in brackets and the record it
    // depends on. The method text was read from the document beforehand, because it varies with
    // the transformation that was cloned.
    EXPECT_EQ(dependant, std::vector<std::string>{"Datum Transformation Local Datum (" + method +
                                                  ")  - depends on Ellipsoid Local Ellipsoid"});
}

}  // namespace vorna95_dependants_test

namespace vorna95_site_datum_test {

using Fixture = vorna95_name_dialog_test::NameDialogs;
class SiteDatumDialog : public Fixture {};

TEST_F(SiteDatumDialog, ChoosesAMethodOfAGroupOrRefusesWithoutGroups)
{
    CVornaDoc2* doc = newDoc();
    std::string site;
    frontEnd.Add([&](CWnd& w) {
        site = NameDialogs::text(w, 2162);
        // The site name is shown but cannot be edited here; the dialog is about the datum alone.
        EXPECT_FALSE(w.GetDlgItem(2162)->IsWindowEnabled());
        EXPECT_TRUE(w.GetDlgItem(IDOK)->IsWindowEnabled());
        // The "..." button tells what it opens when the mouse rests on it.
        auto& dialog = static_cast<CSiteDatumDialog&>(w);
        // A mouse move is made by hand for the button, at point 3, 3, and passed straight to
        // PreTranslateMessage(), which is where the tool tip learns of it.
        MSG move{w.GetDlgItem(2223)->GetSafeHwnd(), WM_MOUSEMOVE, 0, 0, 0, {3, 3}};
        dialog.PreTranslateMessage(&move);
        EXPECT_TRUE(dialog.m_toolTip.IsTipShown());
        EXPECT_EQ(std::string(dialog.m_toolTip.GetShownText().GetString()), "View Datum Transformation Properties");
        static_cast<CDialog&>(w).PressEnter();
    });
    CSiteDatumDialog chooser(doc, u"Quarry");
    ASSERT_EQ(chooser.DoModal(), IDOK);
    EXPECT_EQ(site, "Quarry");
    // Enter was pressed without touching a choice, so the dialog must start with a transformation
    // already chosen, and return it as a datum conversion record.
    ASSERT_TRUE(chooser.m_pResult);
    EXPECT_TRUE(dynamic_cast<tDatumConversionRecord*>(chooser.m_pResult));

    // With every group hidden: 313 at once and Cancel.
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        g->SetHidden(true);
    // No handler is queued for this dialog: with the groups hidden it has to end by itself with
    // its message.
    CSiteDatumDialog none(doc, u"Quarry");
    EXPECT_EQ(none.DoModal(), IDCANCEL);
    EXPECT_EQ(lastPrompt(), "Cannot create record\nThere are no valid Datum Transformations defined.");
}

}  // namespace vorna95_site_datum_test
