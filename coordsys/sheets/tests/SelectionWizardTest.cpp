// The selection wizard run headless over the seed database: scripted runs through the page
// sequences the options make, the choice read after Finish, and the recent systems in the caller's
// profile.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaListCtrl.h"
#include "coordsys/records/RecordKeys.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace selection_wizard_test {

// Each test works on its own copy of the seed database, loaded into a document of its own, so
// records can be renamed, hidden or added without touching the seed or another test.
class SelectionWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // The page dialogs must be registered before a sheet is created, since the pages are built
        // from them.
        ASSERT_TRUE(CLoadGeodeticSystemSheet::LoadPageResources(&error)) << error;
        std::filesystem::copy_file(CSSHEETS_SEED_FILE, data.file("current.csd"));
        path = data.file("current.csd");
        win::RegKey share;
        // The data directory is put in the registry before the settings manager loads, so that it
        // is in place when the settings are read.
        ASSERT_EQ(share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        ASSERT_EQ(share.writeString("CurrentGeoDataDirectory", data.path()), ERROR_SUCCESS);
        CVornaAppManager::Get().Load();
        // The fixture holds one reference of its own for the length of the test and gives it back
        // in TearDown.
        doc = new CVornaDoc();
        doc->AddRef();
        ASSERT_EQ(doc->LoadFile(&path), S_OK);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion ended SetUp early, and then doc can
        // still be null.
        if (doc)
            doc->Release();
        win::RegKey vorna;
        // Finished wizards leave settings and recent systems under this key. Without the removal
        // the next test could start on the recent page instead of the system type page.
        if (vorna.open(HKEY_CURRENT_USER, "Software\\Corvane", KEY_ALL_ACCESS) == ERROR_SUCCESS)
            vorna.deleteSubKey("VORNA", true);
    }
    // Gives the document a profile section, as a selection member does.
    void UseSection(const std::string& section) { doc->SetProfileSection(section); }
    // Returns null when no group has the name. The index is not checked, so it must be below the
    // group's member count; it counts all members, in the order the document holds them.
    CVornaZoneRecord* zone(const char16_t* group, int index) const
    {
        for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
            if (g->GetNameW() == group)
                return g->m_members[static_cast<std::size_t>(index)];
        return nullptr;
    }

    // Declared before the document pointer and the path because both depend on it: the directory
    // must last until TearDown has released the document loaded from it.
    suite_testing::TempDir data;
    std::string path;
    CVornaDoc* doc = nullptr;
};

// One scripted step on the active page.
using Step = std::function<void(CLoadGeodeticSystemSheet&, CPropertyPage&)>;

// The kind constant is the offset from the first radio button, so kinds run from 0 to 4 and kind 0
// is button 5010. No click is sent: the page reads the button when Next is pressed.
Step type(int t)
{
    return [t](CLoadGeodeticSystemSheet&, CPropertyPage& p) { p.CheckRadioButton(5010, 5014, 5010 + t); };
}
// Serves both lists of the wizard: the datum page's list control (5040) and the zone page's list
// box (5031). The cast finds out which one the id names.
Step pick(int listId, int index)
{
    return [listId, index](CLoadGeodeticSystemSheet&, CPropertyPage& p) {
        if (auto* records = dynamic_cast<CListCtrl*>(p.GetDlgItem(listId))) {
            records->SetItemState(index, LVIS_SELECTED, LVIS_SELECTED);
        } else {
            // As a click in the list: the page hears of the new selection.
            static_cast<CListBox*>(p.GetDlgItem(listId))->SetCurSel(index);
            // SetCurSel does not notify the parent, so without this message the page would keep
            // its former zone and its buttons would not follow. A list control reports a changed
            // item state by itself.
            p.SendMessage(WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), 0);
        }
    };
}
// Choosing a group changes which zones the list holds. In a script it must therefore stand before
// the pick on the same page, whose index counts within the chosen group.
Step pickGroup(int index)
{
    return [index](CLoadGeodeticSystemSheet&, CPropertyPage& p) {
        static_cast<CComboBox*>(p.GetDlgItem(5030))->SetCurSel(index);
        p.SendMessage(WM_COMMAND, MAKEWPARAM(5030, CBN_SELCHANGE), 0);
    };
}
// Sets the box or radio button without a click message, so the choice counts when the page is
// left. Tests that watch the immediate effect send BN_CLICKED themselves.
Step check(int id)
{
    return [id](CLoadGeodeticSystemSheet&, CPropertyPage& p) { p.CheckDlgButton(id, BST_CHECKED); };
}
// The step keeps the pointer and not a copy of the text, so the text must live until the step has
// run; string literals do.
Step text(int id, const char* value)
{
    return [id, value](CLoadGeodeticSystemSheet&, CPropertyPage& p) { p.SetDlgItemText(id, value); };
}
// The combo index is the unit number itself: units(7, 7) is read back as unit 7 from the sheet's
// display settings. 5070 is the horizontal unit, 5071 the vertical one.
Step units(int horizontal, int vertical)
{
    return [horizontal, vertical](CLoadGeodeticSystemSheet&, CPropertyPage& p) {
        static_cast<CComboBox*>(p.GetDlgItem(5070))->SetCurSel(horizontal);
        static_cast<CComboBox*>(p.GetDlgItem(5071))->SetCurSel(vertical);
    };
}

// Runs the wizard: on each page the steps given for its id, then Next; Finish on the last page.
struct WizardRun {
    std::vector<UINT> pages;  // the pages met, in order
    INT_PTR result = 0;
};

// Creates the sheet and drives it to its end. A step for a page that is not met simply does not
// run, so callers compare the pages met or the final choice to notice a changed sequence. With
// cancel set, Cancel is pressed on the first page after its steps.
WizardRun run(CLoadGeodeticSystemSheet& sheet, const std::vector<std::pair<UINT, Step>>& script, bool cancel = false)
{
    WizardRun r;
    EXPECT_TRUE(sheet.Create());
    // The limit of 20 rounds ends a run whose page keeps refusing; the longest sequence in these
    // tests has far fewer pages.
    for (int guard = 0; guard < 20 && !sheet.IsEnded(); ++guard) {
        auto* page = static_cast<CLoadGeodeticSystemPage*>(sheet.GetActivePage());
        if (!page)
            break;
        // A page that refuses to be left comes round again; comparing with the last id keeps it in
        // the list once, although its steps run again.
        if (r.pages.empty() || r.pages.back() != page->Id())
            r.pages.push_back(page->Id());
        // All steps of the page run in script order, so one page may have several, such as a group
        // first and then a zone of it.
        for (const auto& [id, step] : script)
            if (id == page->Id())
                step(sheet, *page);
        if (cancel) {
            sheet.PressButton(PSBTN_CANCEL);
            break;
        }
        // Read after the steps, because a step can change which buttons the page offers. While
        // Next is offered it is taken, so Finish is pressed on the last page of the sequence.
        const bool next = (sheet.GetWizardButtons() & PSWIZB_NEXT) != 0;
        if (!sheet.PressButton(next ? PSBTN_NEXT : PSBTN_FINISH))
            break;
    }
    // Worked out from whether the sheet has ended, not asked of the sheet: 0 means that the run
    // stopped with the wizard still open.
    r.result = sheet.IsEnded() ? (cancel ? IDCANCEL : ID_WIZFINISH) : 0;
    return r;
}

}  // namespace selection_wizard_test

using selection_wizard_test::SelectionWizard;

TEST_F(SelectionWizard, ScriptedRunsFollowThePageSequencesOfTheOptions)
{
    using namespace selection_wizard_test;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    struct Case {
        const char* what;
        long options;
        std::vector<std::pair<UINT, Step>> script;
        std::vector<UINT> pages;
        std::int32_t systemKind;  // 0: none (geographic)
        bool datum;
    };
    // Each case fixes the options, the steps and the page sequence they must give. Where the
    // chosen kind is not available the sequence shows the replacement: with kWizNoPlane the plane
    // button leads to the TM page, and without kWizOfferTM the TM button leads to the datum page.
    // A zone skips the geoid page unless kWizGeoidAfterZone is set.
    const Case cases[] = {
        {"a zone", 0, {{kPageSystemType, type(kTypeZone)}, {kPageZone, pick(5031, 31)}},
         {kPageSystemType, kPageZone}, 0x60000010, false},
        {"a zone with geoid, altitude and units", kWizGeoidAfterZone | kWizAltitudePage | kWizUnitsPage,
         {{kPageSystemType, type(kTypeZone)}, {kPageZone, pick(5031, 0)}, {kPageUnits, units(1, 7)}},
         {kPageSystemType, kPageZone, kPageAltitude, kPageGeoid, kPageUnits}, 0x60000010, false},
        {"a zone of another group", 0,
         {{kPageSystemType, type(kTypeZone)}, {kPageZone, pickGroup(2)}, {kPageZone, pick(5031, 0)}},
         {kPageSystemType, kPageZone}, 0x60000010, false},
        {"geographic", kWizUnitsPage, {{kPageSystemType, type(kTypeGeographic)}, {kPageDatum, pick(5040, 0)}},
         {kPageSystemType, kPageDatum, kPageGeoid, kPageUnits}, 0, true},
        {"default transverse Mercator", kWizOfferTM,
         {{kPageSystemType, type(kTypeTM)}, {kPageTM, text(1010, "500000")}},
         {kPageSystemType, kPageTM, kPageGeoid}, kVornaTMSite, false},
        {"plane", kWizOfferTM,
         {{kPageSystemType, type(kTypePlane)}, {kPagePlane, text(1009, "1000")}, {kPagePlane, text(1010, "2000")}},
         {kPageSystemType, kPagePlane, kPagePlaneAdvanced, kPageGeoid}, kVornaPlaneSite, false},
        {"plane excluded becomes TM", kWizOfferTM | kWizNoPlane,
         {{kPageSystemType, type(kTypePlane)}},
         {kPageSystemType, kPageTM, kPageGeoid}, kVornaTMSite, false},
        {"TM not offered becomes geographic", 0,
         {{kPageSystemType, type(kTypeTM)}, {kPageDatum, pick(5040, 1)}},
         {kPageSystemType, kPageDatum, kPageGeoid}, 0, true},
        {"mean sea level keeps the geoid page", kWizAltitudePage,
         {{kPageSystemType, type(kTypeGeographic)}, {kPageDatum, pick(5040, 0)}, {kPageAltitude, check(5061)}},
         {kPageSystemType, kPageDatum, kPageAltitude, kPageGeoid}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sheet for each case, with no starting system, so the options and the script alone
        // decide the sequence.
        CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, c.options);
        const WizardRun r = run(sheet, c.script);
        EXPECT_EQ(r.result, static_cast<INT_PTR>(ID_WIZFINISH));
        EXPECT_EQ(r.pages, c.pages);
        // A geographic choice has no system record: CurrentSystem is null and the choice lies in
        // Datum, which is why kind 0 goes together with datum true.
        EXPECT_EQ(sheet.CurrentSystem() ? sheet.CurrentSystem()->m_nKind : 0, c.systemKind);
        EXPECT_EQ(sheet.Datum() != nullptr, c.datum);
        // The key text names the choice again.
        CVornaRecord *system = nullptr, *datum = nullptr, *geoid = nullptr;
        double separation = kGeoNull;
        const std::string key = sheet.BuildSystemKeyText();
        ASSERT_TRUE(doc->FindSystemByKeyText(key, system, datum, geoid, separation)) << key;
        // The wizard's own TM and plane sites are not database records, so the lookup builds a
        // temporary object for them, and the caller has to release it. Database records come back
        // as the document's own objects and can be compared by address.
        if (system && system->IsTemporary())
            system->Release();
        else  // a geographic system's text names its datum transformation first
            EXPECT_EQ(system, sheet.CurrentSystem() ? sheet.CurrentSystem() : sheet.Datum());
    }
    // The units page's choice, and a refused Next without a zone (the message first).
    CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, kWizUnitsPage);
    run(sheet, {{kPageSystemType, type(kTypeZone)}, {kPageZone, pick(5031, 0)}, {kPageUnits, units(7, 7)}});
    EXPECT_EQ(sheet.Display().HorizontalUnit(), 7);
    EXPECT_EQ(sheet.Display().VerticalUnit(), 7);
    CLoadGeodeticSystemSheet refused(doc, nullptr, nullptr, 0, 0);
    // Driven by hand, since run presses on to the end and would not show the buttons between two
    // selections.
    ASSERT_TRUE(refused.Create());
    refused.GetActivePage()->CheckRadioButton(5010, 5014, 5010);
    ASSERT_TRUE(refused.PressButton(PSBTN_NEXT));
    // Without a zone the page offers Back alone.
    CPropertyPage* zones = refused.GetActivePage();
    // Index -1 clears the selection; the message that follows makes the page look at it again.
    static_cast<CListBox*>(zones->GetDlgItem(5031))->SetCurSel(-1);
    zones->SendMessage(WM_COMMAND, MAKEWPARAM(5031, LBN_SELCHANGE), 0);
    // With options 0 the zone page is the last one, so Finish is shown but disabled. Pressing it
    // returns false and leaves the wizard open.
    EXPECT_EQ(refused.GetWizardButtons(), static_cast<DWORD>(PSWIZB_BACK | PSWIZB_DISABLEDFINISH));
    EXPECT_FALSE(refused.PressButton(PSBTN_FINISH));
    EXPECT_FALSE(refused.IsEnded());
    static_cast<CListBox*>(zones->GetDlgItem(5031))->SetCurSel(0);
    zones->SendMessage(WM_COMMAND, MAKEWPARAM(5031, LBN_SELCHANGE), 0);
    EXPECT_EQ(refused.GetWizardButtons(), static_cast<DWORD>(PSWIZB_BACK | PSWIZB_FINISH));
}

// The plane pages of a new plane system (its site starts with zeros and scale 1.0): emptied false
// northing and easting are refused with the null-entry message, values out of range with their
// bounds; the advanced page starts with its box checked (both central values 0), and with the box
// checked the five values are stored as zeros, the site is on WGS 1984 without datum transformation
// and the choice is remembered.
TEST_F(SelectionWizard, PlanePagesCheckTheirValuesAndStoreTheCalculatedParametersAsZeros)
{
    using namespace selection_wizard_test;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, kWizOfferTM);
    ASSERT_TRUE(sheet.Create());
    sheet.GetActivePage()->CheckRadioButton(5010, 5014, 5010 + kTypePlane);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    auto* page = static_cast<CLoadGeodeticSystemPage*>(sheet.GetActivePage());
    ASSERT_EQ(page->Id(), static_cast<UINT>(kPagePlane));
    // The plane page is not the last, as the advanced and geoid pages follow: Next is live and
    // Finish shows disabled.
    EXPECT_EQ(sheet.GetWizardButtons(), static_cast<DWORD>(PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_DISABLEDFINISH));
    // Asks the sheet afresh at each call, because the page pointer taken earlier does not tell
    // whether the sheet has moved on.
    auto active = [&] { return static_cast<CLoadGeodeticSystemPage*>(sheet.GetActivePage())->Id(); };
    page->SetDlgItemText(1009, "");
    page->SetDlgItemText(1010, "");
    sheet.PressButton(PSBTN_NEXT);
    EXPECT_EQ(active(), static_cast<UINT>(kPagePlane));
    EXPECT_EQ(prompter.LastText(), "Null Entries are not permitted");
    page->SetDlgItemText(1009, "1000");
    page->SetDlgItemText(1010, "2000");
    // A scale factor of 3 lies above the upper bound. The false northing and easting are filled
    // first, because the null-entry message would otherwise come instead.
    page->SetDlgItemText(1012, "3");
    sheet.PressButton(PSBTN_NEXT);
    EXPECT_EQ(active(), static_cast<UINT>(kPagePlane));
    EXPECT_EQ(prompter.LastText().rfind("Value entered is too high", 0), 0u) << prompter.LastText();
    page->SetDlgItemText(1012, "1.0001");
    // This box and the radio button below are read back at the end through the site's
    // AziParameters.
    page->CheckDlgButton(1015, BST_CHECKED);
    page->CheckRadioButton(1107, 1108, 1108);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));

    auto* advanced = static_cast<CLoadGeodeticSystemPage*>(sheet.GetActivePage());
    ASSERT_EQ(advanced->Id(), static_cast<UINT>(kPagePlaneAdvanced));
    EXPECT_TRUE(advanced->IsDlgButtonChecked(2242));
    EXPECT_FALSE(advanced->GetDlgItem(1079)->IsWindowEnabled());
    // CheckDlgButton changes the box without telling the page. The edits are enabled or disabled
    // by the click command, so it has to be sent as well.
    auto click = [](CPropertyPage* p, bool on) {
        p->CheckDlgButton(2242, on ? BST_CHECKED : BST_UNCHECKED);
        p->SendMessage(WM_COMMAND, MAKEWPARAM(2242, BN_CLICKED), 0);
    };
    // Cleared, the five values are the user's: a height beyond 10 km is refused at its edit.
    click(advanced, false);
    EXPECT_TRUE(advanced->GetDlgItem(1079)->IsWindowEnabled());
    advanced->SetDlgItemText(1014, "20000");
    sheet.PressButton(PSBTN_NEXT);
    EXPECT_EQ(active(), static_cast<UINT>(kPagePlaneAdvanced));
    EXPECT_EQ(prompter.LastText().rfind("Value entered is too high", 0), 0u) << prompter.LastText();
    // The refused 20000 is still in its edit when the box is checked again. Next then succeeds
    // because the five calculated values are no longer taken from the edits.
    click(advanced, true);
    EXPECT_FALSE(advanced->GetDlgItem(1014)->IsWindowEnabled());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    ASSERT_TRUE(sheet.IsEnded());

    auto* site = dynamic_cast<tPlaneSiteRecord*>(sheet.CurrentSystem()->m_pRecord);
    ASSERT_NE(site, nullptr);
    // The first five are the calculated parameters, stored as zeros; then come false northing
    // 1000, false easting 2000 and scale 1.0001 as typed on the plane page.
    const double expected[8] = {0, 0, 0, 0, 0, 1000, 2000, 1.0001};
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(site->Values[i], expected[i]) << i;
    EXPECT_TRUE(site->AziParameters().SouthAzimuth());
    EXPECT_TRUE(site->AziParameters().IncreasesWest());
    EXPECT_FALSE(site->AziParameters().IncreasesSouth());
    ASSERT_NE(doc->GetNoDatumRecord(), nullptr);
    EXPECT_EQ(site->Datum(), doc->GetNoDatumRecord()->Datum());
    win::RegKey key;
    // Starts at 0 so that the 1 compared below must come from the registry.
    DWORD remembered = 0;
    ASSERT_EQ(key.open(HKEY_CURRENT_USER, "Software\\Corvane\\VORNA\\Settings"), ERROR_SUCCESS);
    ASSERT_EQ(key.readDword("Advanced Plane", remembered), ERROR_SUCCESS);
    EXPECT_EQ(remembered, 1u);
}

// The default TM page: its origin is calculated while the box is checked (shown as zero, left out
// of the check); cleared, a latitude beyond the pole is refused at its edit.
TEST_F(SelectionWizard, TheTransverseMercatorPageCalculatesItsOriginWhenAsked)
{
    using namespace selection_wizard_test;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, kWizOfferTM);
    ASSERT_TRUE(sheet.Create());
    sheet.GetActivePage()->CheckRadioButton(5010, 5014, 5010 + kTypeTM);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    auto* page = static_cast<CLoadGeodeticSystemPage*>(sheet.GetActivePage());
    ASSERT_EQ(page->Id(), static_cast<UINT>(kPageTM));
    EXPECT_TRUE(page->IsDlgButtonChecked(2242));
    EXPECT_FALSE(page->GetDlgItem(1070)->IsWindowEnabled());
    // Sets the box and sends the click that the page reacts to, as on the advanced plane page.
    auto click = [&](bool on) {
        page->CheckDlgButton(2242, on ? BST_CHECKED : BST_UNCHECKED);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(2242, BN_CLICKED), 0);
    };
    click(false);
    EXPECT_TRUE(page->GetDlgItem(1070)->IsWindowEnabled());
    // 95 degrees cannot be a latitude. The other two entries are acceptable, so the refusal can be
    // put down to this one.
    page->SetDlgItemText(1070, "95");
    page->SetDlgItemText(1072, "9");
    page->SetDlgItemText(1010, "500000");
    sheet.PressButton(PSBTN_NEXT);
    EXPECT_EQ(static_cast<CLoadGeodeticSystemPage*>(sheet.GetActivePage())->Id(), static_cast<UINT>(kPageTM));
    EXPECT_FALSE(prompter.Prompts().empty());
    // Checking the box replaces the refused latitude; left in force, the 95 would stop Next a
    // second time.
    click(true);
    EXPECT_FALSE(page->GetDlgItem(1070)->IsWindowEnabled());
    CString latitude;
    page->GetDlgItemText(1070, latitude);
    // The exact text depends on the angle format in the settings. Looking for a zero is enough
    // here, because the typed "95" has none.
    EXPECT_NE(std::string(latitude.GetString()).find('0'), std::string::npos) << latitude.GetString();
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    auto* site = dynamic_cast<tTMSiteRecord*>(sheet.CurrentSystem()->m_pRecord);
    ASSERT_NE(site, nullptr);
    // The order is central latitude, central longitude, false northing, false easting, scale. The
    // 9 typed as longitude is stored as 0 because the box was checked again; 500000 was typed, and
    // the scale 1.0 is the page's start value.
    const double expected[5] = {0, 0, 0, 500000, 1.0};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(site->Values[i], expected[i]) << i;
}

// The geoid page of a database without geoid models: the predefined choice is disabled; the
// constant separation is complete only once it holds a value, and the buttons follow only a click of
// that choice, not the typing.
TEST_F(SelectionWizard, TheGeoidPageOffersNoModelAPredefinedOneOrAConstantSeparation)
{
    using namespace selection_wizard_test;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(sheet.Create());
    sheet.GetActivePage()->CheckRadioButton(5010, 5014, 5010 + kTypeGeographic);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    pick(5040, 0)(sheet, *sheet.GetActivePage());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    auto* page = static_cast<CLoadGeodeticSystemPage*>(sheet.GetActivePage());
    ASSERT_EQ(page->Id(), static_cast<UINT>(kPageGeoid));
    // The page starts with the choice of no geoid model. That choice needs no further entry, so
    // Finish is offered at once, and the separation's edit stays disabled until its own choice is
    // clicked.
    EXPECT_TRUE(page->IsDlgButtonChecked(1001));
    EXPECT_FALSE(page->GetDlgItem(2218)->IsWindowEnabled());
    EXPECT_FALSE(page->GetDlgItem(1024)->IsWindowEnabled());
    EXPECT_EQ(sheet.GetWizardButtons(), static_cast<DWORD>(PSWIZB_BACK | PSWIZB_FINISH));
    // The range from 1001 to 2215 has to span the whole group, since CheckRadioButton clears the
    // other buttons within it. The command then lets the page update its edit and buttons.
    auto choose = [&](int id) {
        page->CheckRadioButton(1001, 2215, id);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    };
    choose(2215);
    EXPECT_TRUE(page->GetDlgItem(1024)->IsWindowEnabled());
    // Masks out the rest of the value: what matters is that there is no way forward while the
    // separation is empty.
    EXPECT_EQ(sheet.GetWizardButtons() & (PSWIZB_NEXT | PSWIZB_FINISH), 0u);
    page->SetDlgItemText(1024, "12.5");
    EXPECT_EQ(sheet.GetWizardButtons() & (PSWIZB_NEXT | PSWIZB_FINISH), 0u) << "typing alone changes nothing";
    // Clicking the choice that is already set makes the page look at the edit again; now that it
    // holds 12.5, Finish is offered.
    choose(2215);
    EXPECT_EQ(sheet.GetWizardButtons(), static_cast<DWORD>(PSWIZB_BACK | PSWIZB_FINISH));
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    ASSERT_TRUE(sheet.IsEnded());
    // A constant separation takes the place of a geoid model, so the record is null and the value
    // stands alone.
    EXPECT_EQ(sheet.Geoid(), nullptr);
    EXPECT_DOUBLE_EQ(sheet.Separation(), 12.5);

    // Without constant separations the choice is not offered.
    CLoadGeodeticSystemSheet plain(doc, nullptr, nullptr, 0, kWizNoSeparation);
    ASSERT_TRUE(plain.Create());
    plain.GetActivePage()->CheckRadioButton(5010, 5014, 5010 + kTypeGeographic);
    ASSERT_TRUE(plain.PressButton(PSBTN_NEXT));
    pick(5040, 0)(plain, *plain.GetActivePage());
    ASSERT_TRUE(plain.PressButton(PSBTN_NEXT));
    // With kWizNoSeparation the button is hidden, unlike the predefined model above, which stays
    // visible but disabled.
    EXPECT_FALSE(plain.GetActivePage()->GetDlgItem(2215)->IsWindowVisible());
    ASSERT_TRUE(plain.PressButton(PSBTN_FINISH));
    EXPECT_EQ(plain.Separation(), kGeoNull);
}

// A zone chosen without the geoid page brings its own geoid: here its constant separation, which
// the key text of the choice carries.
TEST_F(SelectionWizard, AZoneBringsItsOwnGeoidWhenNoGeoidPageAsks)
{
    using namespace selection_wizard_test;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaZoneRecord* utm = zone(u"UTM North", 2);
    ASSERT_TRUE(utm && utm->Zone());
    // Set on the loaded record alone. With options 0 no geoid page follows, so a separation found
    // after Finish can have come from nowhere but the zone.
    utm->Zone()->GeoidSeparation(12.5);
    CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, 0);
    // Group entry 0 and list index 2 are expected to name the same zone as the lookup above; the
    // comparison with utm below confirms it before the separation is looked at.
    const WizardRun r = run(sheet, {{kPageSystemType, type(kTypeZone)}, {kPageZone, pickGroup(0)}, {kPageZone, pick(5031, 2)}});
    ASSERT_EQ(r.result, static_cast<INT_PTR>(ID_WIZFINISH));
    ASSERT_EQ(sheet.CurrentSystem(), utm);
    EXPECT_EQ(sheet.Geoid(), nullptr);
    EXPECT_DOUBLE_EQ(sheet.Separation(), 12.5);
    CVornaRecord *system = nullptr, *datum = nullptr, *geoid = nullptr;
    // Starts as null so that 12.5 afterwards proves that the key text carried the separation.
    double separation = kGeoNull;
    ASSERT_TRUE(doc->FindSystemByKeyText(sheet.BuildSystemKeyText(), system, datum, geoid, separation));
    EXPECT_EQ(system, utm);
    EXPECT_DOUBLE_EQ(separation, 12.5);
}

// The system type page offers only kinds the database holds valid records of: without sites the
// site choice is disabled; without zones the first kind offered instead is chosen, and with nothing
// at all the wizard says so and ends.
TEST_F(SelectionWizard, TheSystemTypePageOffersWhatTheDatabaseHolds)
{
    using namespace selection_wizard_test;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    {
        // The block ends this sheet before the zone groups are hidden; the next sheet is made
        // afterwards and so sees the changed database.
        CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, 0);
        ASSERT_TRUE(sheet.Create());
        CPropertyPage* page = sheet.GetActivePage();
        EXPECT_FALSE(page->GetDlgItem(5010 + kTypeSite)->IsWindowEnabled()) << "the seed holds no sites";
        EXPECT_TRUE(page->IsDlgButtonChecked(5010 + kTypeZone));
    }
    // Hidden groups count as not there, so the zone kind disappears although its records are still
    // loaded.
    for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
        g->SetHidden(true);
    {
        CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, 0);
        ASSERT_TRUE(sheet.Create());
        CPropertyPage* page = sheet.GetActivePage();
        EXPECT_FALSE(page->GetDlgItem(5010 + kTypeZone)->IsWindowEnabled());
        // With sites and zones both out, plane is the first kind left on offer, and the page
        // selects it by itself.
        EXPECT_TRUE(page->IsDlgButtonChecked(5010 + kTypePlane));
    }
    {
        // Nothing remains: the seed has no sites, the zones are still hidden, plane and geographic
        // are excluded, and TM is not offered without kWizOfferTM.
        CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, kWizNoPlane | kWizNoGeographic);
        sheet.Create();
        EXPECT_TRUE(sheet.IsEnded());
        EXPECT_EQ(prompter.LastText(), "Coordinate System Database does not contain any valid records.");
    }
}

// The altitude page takes the geoid page out for heights above the ellipsoid and puts it back in
// front of the units page for mean sea level, as each button is clicked; the units page starts from
// the system's own units and keeps the user on an empty choice.
TEST_F(SelectionWizard, AltitudeAndUnitsPagesFollowTheirChoices)
{
    using namespace selection_wizard_test;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    // The caller's current unit travels in the top bits of the options: 7 << 28 is 0x70000000, and
    // the box on the units page brings that 7 back. A value of 8 would reach the sign bit of a
    // 32-bit long.
    CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, kWizAltitudePage | kWizUnitsPage | kWizUnitsBox | (7L << 28));
    ASSERT_TRUE(sheet.Create());
    sheet.GetActivePage()->CheckRadioButton(5010, 5014, 5010 + kTypeGeographic);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    pick(5040, 0)(sheet, *sheet.GetActivePage());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    CPropertyPage* page = sheet.GetActivePage();
    ASSERT_EQ(static_cast<CLoadGeodeticSystemPage*>(page)->Id(), static_cast<UINT>(kPageAltitude));
    // Unlike the check step, this sends the click, because the sequence has to change at once and
    // not when the page is left.
    auto click = [&](int id) {
        page->CheckRadioButton(5060, 5061, id);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    };
    click(5060);
    EXPECT_EQ(sheet.Sequence(), (std::vector<UINT>{kPageSystemType, kPageDatum, kPageAltitude, kPageUnits}));
    click(5061);
    EXPECT_EQ(sheet.Sequence(), (std::vector<UINT>{kPageSystemType, kPageDatum, kPageAltitude, kPageGeoid, kPageUnits}));
    // Back to heights above the ellipsoid, so that Next goes straight to the units page.
    click(5060);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    page = sheet.GetActivePage();
    ASSERT_EQ(static_cast<CLoadGeodeticSystemPage*>(page)->Id(), static_cast<UINT>(kPageUnits));
    // A geographic system has no units of its own: metres; the caller's current units on request.
    EXPECT_EQ(static_cast<CComboBox*>(page->GetDlgItem(5070))->GetCurSel(), 0);
    page->CheckDlgButton(5072, BST_CHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(5072, BN_CLICKED), 0);
    // The box copies the caller's unit into the combo and locks it, so the two cannot disagree
    // while it is checked.
    EXPECT_EQ(static_cast<CComboBox*>(page->GetDlgItem(5070))->GetCurSel(), 7);
    EXPECT_FALSE(page->GetDlgItem(5070)->IsWindowEnabled());
    page->CheckDlgButton(5072, BST_UNCHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(5072, BN_CLICKED), 0);
    // Clears the vertical unit only after the box is unchecked, when the combos are the user's
    // again.
    static_cast<CComboBox*>(page->GetDlgItem(5071))->SetCurSel(-1);
    const std::size_t before = prompter.Prompts().size();
    sheet.PressButton(PSBTN_FINISH);
    EXPECT_FALSE(sheet.IsEnded());
    // The refusal is silent, so the test compares the prompt count instead of looking for a text.
    EXPECT_EQ(prompter.Prompts().size(), before) << "no message for a unit not chosen";
    static_cast<CComboBox*>(page->GetDlgItem(5071))->SetCurSel(1);
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    ASSERT_TRUE(sheet.IsEnded());
    // The horizontal unit was not picked again after the box was cleared, so the 0 shows that
    // clearing it brings back the system's own unit in place of the caller's 7.
    EXPECT_EQ(sheet.Display().HorizontalUnit(), 0);
    EXPECT_EQ(sheet.Display().VerticalUnit(), 1);
    // This 1 is the choice left by the last click on 5060, heights above the ellipsoid.
    EXPECT_EQ(sheet.Display().AltitudeReference(), 1);
}

// The datum page names the method it takes; Change Method, offered only for a group of more than
// one method, lists the group's methods and takes the one chosen.
TEST_F(SelectionWizard, TheDatumPageTakesTheMethodChosen)
{
    using namespace selection_wizard_test;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    // A Molodensky transformation beside a seven parameter one of the same name: one group of two.
    tSevenParameterRecord* seven = nullptr;
    // Takes the first seven parameter record that has an ellipsoid, because the record added below
    // borrows its name and its ellipsoid.
    for (tMiroskDatabaseRecord* r : doc->Database()->SevenParameterRecords())
        if ((seven = dynamic_cast<tSevenParameterRecord*>(r)) && seven->Ellipsoid())
            break;
    ASSERT_NE(seven, nullptr);
    tDatumCreationBlock b;
    b.Name = seven->Name();
    // The shared name puts the two transformations into one group; the added letter keeps their
    // export names apart.
    b.ExportName = seven->ExportName() + "M";
    b.Ellipsoid = seven->Ellipsoid();
    doc->Database()->Add(new tMolodenskyRecord(b, 0, tVector3(1, 2, 3)));
    // The document's groups are built from the database records, so they have to be built again
    // after the addition and before the sheet fills its list.
    doc->BuildRecordObjects();
    CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(sheet.Create());
    sheet.GetActivePage()->CheckRadioButton(5010, 5014, 5010 + kTypeGeographic);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    CPropertyPage* page = sheet.GetActivePage();
    auto* list = dynamic_cast<CVornaListCtrl*>(page->GetDlgItem(5040));
    ASSERT_NE(list, nullptr);
    const double version = doc->CSIBVersion();
    int item = -1;
    std::vector<CVornaDatumMethodRecord*> usable;
    // Stops at the first group with more than one usable method. The loop ends before usable is
    // cleared again, so it still holds that group's methods afterwards.
    for (int i = 0; i < list->GetItemCount() && item < 0; ++i) {
        auto* g = dynamic_cast<CVornaDatumGroupRecord*>(list->GetRecord(i));
        usable.clear();
        for (CVornaDatumMethodRecord* m : g ? g->m_members : std::vector<CVornaDatumMethodRecord*>{})
            if (!m->IsHidden() && m->IsSupportedInVersion(version))
                usable.push_back(m);
        if (usable.size() > 1)
            item = i;
    }
    ASSERT_GE(item, 0) << "the seed has a group of two methods";
    list->SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    auto* group = dynamic_cast<CVornaDatumGroupRecord*>(list->GetRecord(item));
    CVornaDatumMethodRecord* preferred = group->GetPreferredMethod(version);
    // Takes a method that is not the preferred one; otherwise the page's default would pass for
    // the user's choice.
    CVornaDatumMethodRecord* other = usable[0] == preferred ? usable[1] : usable[0];
    EXPECT_TRUE(page->GetDlgItem(2242)->IsWindowEnabled());
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope(frontEnd);
    std::vector<std::string> offered;
    // Added before the button is clicked, because the method dialog opens and closes within that
    // one SendMessage. The handler notes each line offered, selects the wanted one by its text,
    // and presses OK.
    frontEnd.Add([&](CWnd& w) {
        auto* methods = static_cast<CListBox*>(w.GetDlgItem(2178));
        for (int i = 0; i < methods->GetCount(); ++i) {
            CString text;
            methods->GetText(i, text);
            offered.push_back(text.GetString());
            if (text.GetString() == Utf16ToUtf8(other->GetNameW()))
                methods->SetCurSel(i);
        }
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    page->SendMessage(WM_COMMAND, MAKEWPARAM(2242, BN_CLICKED), 0);
    // The dialog lists the usable methods of the group, so hidden ones and those not supported in
    // the document's version would make the counts differ.
    EXPECT_EQ(offered.size(), usable.size());
    CString shown;
    page->GetDlgItemText(2243, shown);
    EXPECT_EQ(std::string(shown.GetString()), Utf16ToUtf8(other->GetNameW()));
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.Datum(), other);
}

// The recent page's details name the datum transformation the chosen coordinate system carries.
TEST_F(SelectionWizard, TheRecentPageNamesTheSystemsOwnDatumTransformation)
{
    using namespace selection_wizard_test;
    // Recent systems are kept under the document's profile section, so it is set before the first
    // run; without one the second run would not start on the recent page.
    UseSection("Lurgate");
    CVornaZoneRecord* utm = zone(u"UTM North", 2);
    ASSERT_TRUE(utm && utm->Zone());
    // The zone refers to an engine datum; ObjectOf finds the document's object for it, which has
    // both names shown in the details.
    const CVornaRecord* datum = doc->ObjectOf(utm->Zone()->Datum());
    ASSERT_TRUE(datum && datum->m_pRecord);
    {
        // This run is made for its effect: finishing it stores the zone as the most recent system,
        // which the next sheet selects on its first page.
        CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, 0);
        run(sheet, {{kPageSystemType, type(kTypeZone)}, {kPageZone, pickGroup(0)}, {kPageZone, pick(5031, 2)}});
    }
    CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, 0);
    CString details;
    const WizardRun recent = run(sheet, {{kPageRecent, [&](CLoadGeodeticSystemSheet&, CPropertyPage& page) {
                                              // Read in the step, while the page is active and
                                              // before run presses the next button.
                                              page.GetDlgItemText(5002, details);
                                          }}});
    ASSERT_EQ(recent.pages.front(), static_cast<UINT>(kPageRecent));
    const std::string expected = "Datum transformation: " + Utf16ToUtf8(datum->m_pRecord->Name()) + "  (" +
                                 Utf16ToUtf8(datum->GetNameW()) + ")";
    // Compares the beginning alone, as the details may go on after the datum transformation.
    EXPECT_EQ(std::string(details.GetString()).substr(0, expected.size()), expected) << details.GetString();
}

TEST_F(SelectionWizard, RecentSystemsRotateInTheCallersProfile)
{
    using namespace selection_wizard_test;
    UseSection("Lurgate");
    // From the second call on the wizard opens on the recent page. The script has no step for it,
    // so Next is simply pressed there and the zone is chosen as in the first run. A negative unit
    // leaves the combos as the page set them.
    auto finishZone = [&](int index, int units) {
        CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, kWizUnitsPage);
        std::vector<std::pair<UINT, Step>> script = {{kPageSystemType, type(kTypeZone)},
                                                     {kPageZone, pickGroup(0)},
                                                     {kPageZone, pick(5031, index)},
                                                     {kPageUnits, units >= 0 ? selection_wizard_test::units(units, 0)
                                                                             : Step([](auto&, auto&) {})}};
        return run(sheet, script);
    };
    // Entries are numbered from 1 in the registry. A missing key or value gives an empty string,
    // because the results of the calls are not looked at.
    auto stored = [&](int n) {
        win::RegKey key;
        std::string v;
        key.open(HKEY_CURRENT_USER, "Software\\Corvane\\VORNA\\Lurgate");
        key.readString("Last Record " + std::to_string(n), v);
        return v;
    };
    // Without a section nothing was kept; with one, the first run is entry 1.
    EXPECT_EQ(finishZone(0, 0).pages.front(), static_cast<UINT>(kPageSystemType));
    const std::string first = stored(1);
    // An entry is the system's key, a newline and the geoid's key, here the shared one for no
    // geoid, then three numbers, each after a form feed. The first of them is the horizontal unit.
    EXPECT_EQ(first, zone(u"UTM North", 0)->GetKeyText() + "\n" + SharedNoGeoidRecord()->Key() + "\f0\f0\f3");
    // Eleven more systems: ten entries kept, the oldest gone, the newest first.
    for (int i = 1; i <= 11; ++i)
        finishZone(i, 0);
    // Zones 0 to 11 have now been used, twelve in all, so entry n holds zone 12 - n: entry 1 is
    // zone 11, entry 10 is zone 2, and zones 0 and 1 have dropped out.
    EXPECT_EQ(stored(1).substr(0, zone(u"UTM North", 11)->GetKeyText().size()), zone(u"UTM North", 11)->GetKeyText());
    for (int n = 1; n <= 10; ++n)
        EXPECT_NE(stored(n), first) << n;
    // A system used again moves to the top without a duplicate; other units make another entry.
    const std::string third = stored(3);
    // Zone 9 is entry 3 (12 - 3). Used again with the same units it gives the same text, which
    // moves to entry 1 instead of being stored twice.
    const WizardRun again = finishZone(9, 0);
    EXPECT_EQ(again.pages.front(), static_cast<UINT>(kPageRecent));
    EXPECT_EQ(stored(1), third);
    // The units are part of the entry's text, so the same zone with horizontal unit 1 is a new
    // entry and pushes the former one to place 2.
    finishZone(9, 1);
    EXPECT_EQ(stored(2), third);

    // The recent page preselects entry 0; a long key value (over 247 characters) is read whole.
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\VORNA\\Lurgate"), ERROR_SUCCESS);
    // The 300 newlines stretch the key past the length in question while the system's key still
    // stands at its start, so zone 5 can be recognised if the value is read whole.
    const std::string longKey = zone(u"UTM North", 5)->GetKeyText() + "\n" + std::string(300, '\n') +
                                SharedNoGeoidRecord()->Key();
    ASSERT_EQ(key.writeString("Last Record 1", longKey + "\f1\f1\f1"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("Last Record 2", "no form feeds"), ERROR_SUCCESS);
    CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, 0);
    ASSERT_GE(sheet.RecentCount(), 2);
    // The sheet counts from 0 and the registry from 1: Recent(0) is "Last Record 1".
    EXPECT_EQ(sheet.Recent(0).system, zone(u"UTM North", 5));
    EXPECT_EQ(sheet.Recent(0).display.HorizontalUnit(), 1);
    // The newest entry is taken over as the current system in the constructor, before a window
    // exists.
    EXPECT_EQ(sheet.CurrentSystem(), zone(u"UTM North", 5));
    // A text that does not split into its fields is left out and the entries after it move up, so
    // place 1 holds the next readable one.
    EXPECT_NE(sheet.Recent(1).value, "no form feeds");
    // Cancel writes nothing.
    const std::string before = stored(1);
    CLoadGeodeticSystemSheet cancelled(doc, nullptr, nullptr, 0, 0);
    // The empty script leaves the first page as it opens, and Cancel is pressed there.
    EXPECT_EQ(run(cancelled, {}, true).result, IDCANCEL);
    EXPECT_EQ(stored(1), before);
}

// A system handed over as an older CSIB is found by the key the block carries, not by its zone's
// name: of two groups with a zone of the same name, the one the block was made from is chosen.
TEST_F(SelectionWizard, AnOlderCSIBFindsItsZoneByKeyWhenTwoGroupsShareTheName)
{
    // A zone of one group named as a zone of another.
    ASSERT_GE(doc->m_zoneGroups.size(), 2u);
    CVornaZoneRecord* namesake = doc->m_zoneGroups[0]->m_members.at(0);
    CVornaZoneRecord* wanted = doc->m_zoneGroups[1]->m_members.at(0);
    // Renames the loaded record so that a search by name would have two answers. The key is taken
    // after this, so it describes the record as it now stands.
    wanted->m_pRecord->Name(namesake->GetNameW());
    ASSERT_EQ(wanted->GetNameW(), namesake->GetNameW());
    // The case applies to blocks of a version before 1.4; a document writing a newer one would not
    // test it.
    ASSERT_LT(doc->CSIBVersion(), 1.4);
    const std::string key = wanted->GetKeyText();
    _variant_t csib;
    ASSERT_EQ(doc->LoadGeodeticSystem(&path, &key, 0, csib), S_OK);
    ASSERT_EQ(csib.vt, VT_ARRAY | VT_UI1);
    void* bytes = nullptr;
    // The array's bytes may be used only between access and unaccess, so they are copied into a
    // vector before the array is let go.
    ASSERT_EQ(SafeArrayAccessData(csib.parray, &bytes), S_OK);
    const auto length = static_cast<std::uint32_t>(csib.parray->rgsabound[0].cElements);
    std::vector<std::uint8_t> block(static_cast<std::uint8_t*>(bytes), static_cast<std::uint8_t*>(bytes) + length);
    SafeArrayUnaccessData(csib.parray);

    CLoadGeodeticSystemSheet sheet(doc, nullptr, block.data(), static_cast<std::uint32_t>(block.size()), 0);
    // The search happens in the constructor, so the sheet need not be created to see what it
    // found.
    EXPECT_EQ(sheet.InitialSystem(), wanted);
    EXPECT_NE(sheet.InitialSystem(), namesake);

    // A block the engine cannot read finds nothing.
    std::vector<std::uint8_t> junk(block.begin(), block.begin() + 20);
    CLoadGeodeticSystemSheet none(doc, nullptr, junk.data(), static_cast<std::uint32_t>(junk.size()), 0);
    EXPECT_EQ(none.InitialSystem(), nullptr);
}

// A caller's transverse Mercator system starts the default TM choice with its values, read from
// its CSIB; a plane choice over that block starts with a new plane site.
TEST_F(SelectionWizard, TheCallersSystemStartsATransverseMercatorChoice)
{
    using namespace selection_wizard_test;
    const tTransverseMercatorZoneRecord* tm = nullptr;
    CVornaZoneRecord* chosen = nullptr;
    // Takes the first transverse Mercator zone with a false easting other than 0; the test of tm
    // keeps later ones from replacing it. The non-zero value tells a site filled from the block
    // from a new one.
    for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
        for (CVornaZoneRecord* z : g->m_members)
            if (auto* r = dynamic_cast<const tTransverseMercatorZoneRecord*>(z->Zone()); r && !tm && r->FalseEasting() != 0) {
                tm = r;
                chosen = z;
            }
    ASSERT_NE(tm, nullptr);
    const std::string key = chosen->GetKeyText();
    _variant_t csib;
    ASSERT_EQ(doc->LoadGeodeticSystem(&path, &key, 0, csib), S_OK);
    void* bytes = nullptr;
    ASSERT_EQ(SafeArrayAccessData(csib.parray, &bytes), S_OK);
    const auto length = static_cast<std::uint32_t>(csib.parray->rgsabound[0].cElements);
    std::vector<std::uint8_t> block(static_cast<std::uint8_t*>(bytes), static_cast<std::uint8_t*>(bytes) + length);
    SafeArrayUnaccessData(csib.parray);
    // The same block serves both kinds, so the difference in the resulting sites comes from the
    // kind chosen.
    for (const int kind : {kTypeTM, kTypePlane}) {
        CLoadGeodeticSystemSheet sheet(doc, nullptr, block.data(), length, kWizOfferTM);
        ASSERT_TRUE(sheet.Create());
        sheet.GetActivePage()->CheckRadioButton(5010, 5014, 5010 + kind);
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        ASSERT_NE(sheet.CurrentSystem(), nullptr);
        // The site is made when the type page is left and belongs to the wizard, not to the
        // database, so it can be examined before Finish.
        ASSERT_TRUE(sheet.CurrentSystem()->IsTemporary());
        if (kind == kTypeTM) {
            auto* site = dynamic_cast<tTMSiteRecord*>(sheet.CurrentSystem()->m_pRecord);
            ASSERT_NE(site, nullptr);
            // Listed in the order of the site's Values: latitude, longitude, false northing, false
            // easting, scale.
            const double expected[5] = {tm->CentralLatitude(), tm->CentralLongitude(), tm->FalseNorthing(),
                                        tm->FalseEasting(), tm->ScaleFactor()};
            for (int i = 0; i < 5; ++i)
                EXPECT_NEAR(site->Values[i], expected[i], 1e-9) << i;
        } else {
            auto* site = dynamic_cast<tPlaneSiteRecord*>(sheet.CurrentSystem()->m_pRecord);
            ASSERT_NE(site, nullptr);
            // False easting and scale are those of a new site, 0 and 1.0, so nothing of the
            // caller's TM system has slipped into the plane one.
            EXPECT_EQ(site->Values[6], 0.0);
            EXPECT_EQ(site->Values[7], 1.0);
        }
    }
}

// The datum page is the document's record list of datum transformation groups: in text order, a
// hidden group left out, and the chosen item gives its group's preferred method.
TEST_F(SelectionWizard, TheDatumPageListsTheGroupsAndTakesTheChosenGroupsMethod)
{
    using namespace selection_wizard_test;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const double version = doc->CSIBVersion();
    std::vector<CVornaDatumGroupRecord*> usable;
    // The same conditions as the page's list is expected to apply: a visible group whose preferred
    // method exists and is supported in the document's version.
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        if (!g->IsHidden() && g->GetPreferredMethod(version) && g->GetPreferredMethod(version)->IsSupportedInVersion(version))
            usable.push_back(g);
    ASSERT_GE(usable.size(), 3u);
    CVornaDatumGroupRecord* hidden = usable[1];
    const std::u16string hiddenName = hidden->GetNameW();
    // Hidden before either sheet is made, so that both lists are filled without it. Its name is
    // saved first for the search in the texts shown.
    hidden->SetHidden(true);

    // Nothing preselected: the first group is; with no group chosen the page offers Back alone.
    {
        CLoadGeodeticSystemSheet none(doc, nullptr, nullptr, 0, 0);
        ASSERT_TRUE(none.Create());
        none.GetActivePage()->CheckRadioButton(5010, 5014, 5010 + kTypeGeographic);
        ASSERT_TRUE(none.PressButton(PSBTN_NEXT));
        auto* list = dynamic_cast<CVornaListCtrl*>(none.GetActivePage()->GetDlgItem(5040));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 0);
        // A state of 0 under the selected mask clears the selection of item 0, which leaves no
        // group chosen.
        list->SetItemState(0, 0, LVIS_SELECTED);
        EXPECT_EQ(none.GetWizardButtons() & (PSWIZB_NEXT | PSWIZB_FINISH), 0u);
        EXPECT_FALSE(none.PressButton(PSBTN_NEXT));
        EXPECT_EQ(none.Datum(), nullptr);
    }

    std::vector<std::string> shown;
    CVornaRecord* expected = nullptr;
    // Notes the texts in the order shown, then selects the third item and remembers which method
    // it should give. An ASSERT here leaves this step but not the test, so the main body checks
    // expected once more.
    const Step look = [&](CLoadGeodeticSystemSheet&, CPropertyPage& p) {
        auto* list = dynamic_cast<CVornaListCtrl*>(p.GetDlgItem(5040));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->GetItemCount(); ++i)
            shown.push_back(list->GetItemText(i, 0).GetString());
        auto* g = dynamic_cast<CVornaDatumGroupRecord*>(list->GetRecord(2));
        ASSERT_NE(g, nullptr);
        expected = g->GetPreferredMethod(version);
        list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    };
    CLoadGeodeticSystemSheet sheet(doc, nullptr, nullptr, 0, 0);
    const WizardRun r = run(sheet, {{kPageSystemType, type(kTypeGeographic)}, {kPageDatum, look}});
    // Made visible again as soon as the run is over; the checks below work from the texts
    // collected during it.
    hidden->SetHidden(false);
    EXPECT_EQ(r.result, static_cast<INT_PTR>(ID_WIZFINISH));
    std::vector<std::string> sorted = shown;
    // Sorted without regard to case, as the list orders its texts; a plain comparison would put
    // capitals before small letters and report a difference.
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return CString(a.c_str()).CompareNoCase(b.c_str()) < 0; });
    EXPECT_EQ(shown, sorted);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), Utf16ToUtf8(hiddenName)), 0) << "a hidden group is not offered";
    // One fewer than the usable groups: the hidden one was counted before it was hidden.
    EXPECT_EQ(shown.size(), usable.size() - 1);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(sheet.Datum(), expected);

}
