// The coordinate system group dialog over the seed database: names checked against the other
// groups, the hidden default parameters kept or copied into the group's systems, a new group's units.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "coordsys/sheets/CEditZoneGroup.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "coordsys/sheets/tests/SheetTestSupport.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zone_group_dialog_test {

// Each test works on its own freshly loaded document. SetUp picks the group to edit and a second
// one to clash with, run() shows the dialog and hands it to the test's lambda, and the prompter
// keeps the messages for lastPrompt().
class ZoneGroupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CLoadGeodeticSystemSheet::LoadPageResources(&error)) << error;
        // The document is loaded from a copy in the temporary directory, so a save would not land
        // on the shared seed.
        std::filesystem::copy_file(CSSHEETS_SEED_FILE, data.file("current.csd"));
        path = data.file("current.csd");
        // The manager is shared by the whole process, so it is reset here and again in TearDown;
        // otherwise units set by one test would carry over into the next.
        CVornaAppManager::Get().Reset();
        doc = new CVornaDoc();
        doc->AddRef();
        ASSERT_EQ(doc->LoadFile(&path), S_OK);
        ASSERT_GE(doc->m_zoneGroups.size(), 2u);
        // Takes the first group holding two or more systems, so that copying the defaults is
        // tested on more than one member.
        for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
            if (g->m_members.size() >= 2) {
                group = g;
                break;
            }
        ASSERT_NE(group, nullptr);
        // Picks any group but the edited one: index 1 when the edited group stands first,
        // otherwise index 0.
        other = doc->m_zoneGroups.front() == group ? doc->m_zoneGroups[1] : doc->m_zoneGroups.front();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when doc may still be null.
        if (doc)
            doc->Release();
        CVornaAppManager::Get().Reset();
    }
    // The cast result is dereferenced directly, so g must hold a tZoneGroupRecord.
    static tZoneGroupRecord& record(CVornaZoneGroupRecord* g) { return *dynamic_cast<tZoneGroupRecord*>(g->m_pRecord); }
    // Returns the dialog's end code. A refused Enter is expected to give IDCANCEL with stayedOpen
    // set, because the lambda returned while the dialog was still up.
    int run(CVornaZoneGroupRecord* g, BOOL readOnly, const std::function<void(CEditZoneGroup&)>& act)
    {
        return sheet_test_support::RunSheet<CEditZoneGroup>(frontEnd, g, readOnly != FALSE, doc, stayedOpen, act);
    }
    static void type(CEditZoneGroup& d, int id, const std::string& text)
    {
        static_cast<CEdit*>(d.GetDlgItem(id))->UserType(text.c_str());
    }
    std::string lastPrompt() const { return prompter.LastText(); }

    suite_testing::TempDir data;
    std::string path;
    CVornaDoc* doc = nullptr;
    CVornaZoneGroupRecord* group = nullptr;
    CVornaZoneGroupRecord* other = nullptr;
    // Declared before its scope object, which is initialised with it; members are built in this
    // order and destroyed in reverse. The front end below follows the same rule.
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    bool stayedOpen = false;
};

TEST_F(ZoneGroupDialog, NamesAreCheckedAgainstTheOtherGroups)
{
    const std::string otherName = Utf16ToUtf8(other->GetNameW());
    std::string otherCase = otherName;
    // Swaps the case of each letter, so "Zone A" becomes "zONE a". The casts to unsigned char are
    // needed because the character functions are undefined for negative values.
    for (char& c : otherCase)
        c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                                                         : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Each row breaks one rule and names the control that must get the focus. The last row also
    // shows that the message repeats the reserved name as typed.
    struct Case {
        std::string name, exportName;
        int focus;
        std::string message;
    } cases[] = {
        {"", "X", 1090, "Item Name is Invalid, Enter at least 1 character."},
        {"Mine", "", 2152, "Export Name is Invalid, Enter at least 1 character."},
        {otherName, "MINE", 1090, "A Record with this name already exists."},
        {"Mine", other->GetExportName(), 2152, "A Record with this name already exists."},
        {"Mine", "LATITUDE/longitude", 2152, "\"LATITUDE/longitude\" is a reserved name\nPlease enter a different name."},
    };
    const std::u16string before = group->GetNameW();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(run(group, FALSE, [&](CEditZoneGroup& d) {
                      type(d, 1090, c.name);
                      type(d, 2152, c.exportName);
                      d.PressEnter();
                      // Checked inside the lambda, while the dialog and its controls still exist.
                      EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(c.focus));
                  }),
                  IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(lastPrompt(), c.message);
        // A refusal must leave the name alone; the next row starts from the same group.
        EXPECT_EQ(group->GetNameW(), before);
    }
    // A name without letters would come out unchanged, and the run below would prove nothing about
    // case.
    ASSERT_NE(otherCase, otherName);
    // A name that differs from another group's only in case is accepted, so the duplicate check is
    // case sensitive.
    EXPECT_EQ(run(group, FALSE, [&](CEditZoneGroup& d) {
                  type(d, 1090, otherCase);
                  d.PressEnter();
              }),
              IDOK);
    EXPECT_EQ(Utf16ToUtf8(group->GetNameW()), otherCase);
}

// South and West pass through the hidden direction controls; Apply defaults copies them with the
// units into every system of the group.
TEST_F(ZoneGroupDialog, DefaultsPassThroughAndApplyToTheSystems)
{
    // This is a copy; the changes reach the record only through the setter call below.
    tAziParameters azi = record(group).AziParameters();
    azi.IncreasesSouth(1);
    azi.IncreasesWest(1);
    azi.HorizontalUnit(2);
    azi.VerticalUnit(3);
    record(group).AziParameters(azi);
    EXPECT_EQ(run(group, FALSE, [&](CEditZoneGroup& d) { d.PressEnter(); }), IDOK);
    EXPECT_EQ(record(group).AziParameters().IncreasesSouth(), 1);
    EXPECT_EQ(record(group).AziParameters().IncreasesWest(), 1);
    EXPECT_EQ(record(group).AziParameters().HorizontalUnit(), 2);
    // The first run must not have touched the systems. This also makes the later check meaningful,
    // since a member already at 2 would pass without any copying.
    EXPECT_NE(group->m_members.front()->Zone()->AziParameters().HorizontalUnit(), 2);
    EXPECT_EQ(run(group, FALSE, [&](CEditZoneGroup& d) {
                  static_cast<CButton*>(d.GetDlgItem(1018))->SetCheck(BST_CHECKED);
                  d.PressEnter();
              }),
              IDOK);
    for (CVornaZoneRecord* member : group->m_members) {
        const tAziParameters& z = member->Zone()->AziParameters();
        EXPECT_EQ(z.HorizontalUnit(), 2);
        EXPECT_EQ(z.VerticalUnit(), 3);
        EXPECT_EQ(z.IncreasesSouth(), 1);
        EXPECT_EQ(z.IncreasesWest(), 1);
    }
}

// A new group takes the editor's units at once, even when the dialog is cancelled.
TEST_F(ZoneGroupDialog, NewGroupTakesTheEditorsUnits)
{
    // The two units differ, so a mix-up of distance and height would show.
    CVornaAppManager::Get().SetDistanceUnits(1, false);
    CVornaAppManager::Get().SetHeightUnits(2, false);
    tRecordCreationBlock block;
    auto fresh = std::make_unique<CVornaZoneGroupRecord>(new tZoneGroupRecord(block, tAziParameters()), 1.1);
    fresh->m_bOwnsRecord = 1;
    EXPECT_EQ(run(fresh.get(), FALSE, [&](CEditZoneGroup& d) {
                  // The new group has no systems yet, so there is nothing to apply the defaults
                  // to.
                  EXPECT_FALSE(d.GetDlgItem(1018)->IsWindowEnabled());
                  d.PressEscape();
              }),
              IDCANCEL);
    EXPECT_EQ(record(fresh.get()).AziParameters().HorizontalUnit(), 1);
    EXPECT_EQ(record(fresh.get()).AziParameters().VerticalUnit(), 2);
}

TEST_F(ZoneGroupDialog, ReadOnlyChangesNothing)
{
    const std::u16string before = group->GetNameW();
    EXPECT_EQ(run(group, TRUE, [&](CEditZoneGroup& d) {
                  CString caption;
                  d.GetWindowText(caption);
                  EXPECT_EQ(std::string(caption.GetString()), "Coordinate System Group Parameters    [Read Only]");
                  EXPECT_FALSE(d.GetDlgItem(1090)->IsWindowEnabled());
                  // Enter still ends a read-only dialog with IDOK, so the end code says nothing
                  // about writing; the name comparison does.
                  d.PressEnter();
              }),
              IDOK);
    EXPECT_EQ(group->GetNameW(), before);
}

}  // namespace zone_group_dialog_test
