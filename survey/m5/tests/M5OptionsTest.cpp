// The M5 options against the settings (the registry layer in the test's own folder), the filters'
// texts and option reloads, and the option dialogs and the field layout dialog driven as a user
// drives them.
#include "engine/base/TempHeap.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/m5/CZeissOptionsAdvancedDlg.h"
#include "survey/m5/CZeissOptionsDlg.h"
#include "survey/m5/tZeissM5Filters.h"

#include <gtest/gtest.h>

namespace m5options_test {

// Keys in this section are an instrument prefix plus a field name, such as "K500-ID Start";
// "Instrument" and "ApplyStationSF" carry no prefix.
constexpr const char* kSection = "Zeiss M5 File Options";

// Writes integers. "Instrument" is stored as text, so the tests write that one through
// tAppConfig::Put directly.
void Put(const char* name, int value) { tAppConfig::Put(kSection, name, value); }
// Deletes the eleven field names under the three prefixes, then the two keys without a prefix. A
// test that writes a new key has to add its name here, or the value stays in the store for the
// tests that follow.
void Forget()
{
    for (const char* prefix : {"K200", "K500", "QuenbyGPS"})
        for (const char* name : {"-Use Defaults", "-ID Start", "-ID Width", "-Code Start", "-Code Width", "-Desc Start",
                                 "-Desc Width", "-Markings Number", "-Ignore Alpha Points", "-Coordinate Order",
                                 "-Elevation Type"})
            tAppConfig::DeleteValue(kSection, tString((std::string(prefix) + name).c_str()));
    tAppConfig::DeleteValue(kSection, "Instrument");
    tAppConfig::DeleteValue(kSection, "ApplyStationSF");
}
// Returns -99 for a key that is not stored, because v then keeps its starting value. -1 would not
// do as the marker, since it occurs as a real field value for K200.
int Get(const char* name)
{
    int v = -99;
    tAppConfig::Get(kSection, name, v);
    return v;
}

class M5Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        CUiResources::LoadLibrary("mossel/Mossel");
        tAppConfig::Initialise();
        // Clears what an aborted run may have left. Forget works through tAppConfig, so it has to
        // run after Initialise here and before Shutdown in TearDown.
        Forget();
    }
    void TearDown() override
    {
        Forget();
        tAppConfig::Shutdown();
    }
    // Each scope refers to the object declared just before it. Members are destroyed in reverse
    // order, so a scope ends while its prompter or front end still exists; keep this order.
    CScriptedPrompter prompter_;
    CPrompterScope prompterScope_{prompter_};
    CScriptedFrontEnd front_;
    CFrontEndScope frontScope_{front_};
};

TEST_F(M5Options, LoadTakesTheStoredInstrumentAndItsFixedK200Fields)
{
    tZeissM5FileOptions o;
    // -1 leaves the choice of instrument to the settings. With nothing stored that gives 1, the
    // K500, with its default layout; once "K200" is stored below, the same call gives 0.
    tZeissM5FileOptions::Load(o, -1);
    EXPECT_EQ(o.Instrument, 1);
    EXPECT_EQ(std::vector<int>({o.IDStart, o.IDWidth, o.CodeStart, o.CodeWidth, o.DescStart, o.DescWidth,
                                o.MarkingsNumber, o.IgnoreAlphaPoints, o.CoordinateOrder, o.ElevationType,
                                o.ApplyStationSF}),
              std::vector<int>({1, 14, 15, 13, 0, 0, 1, 0, 2, 0, 1}));

    tAppConfig::Put(kSection, "Instrument", "K200");
    Put("K200-Use Defaults", 0);
    // Storing 3 everywhere shows which fields Load accepts for K200. The two starts and the
    // marking number come back as 3, while the widths are forced to 12 and 5, the description to
    // -1 and -1, and the alpha flag to 1. The elevation type stored as 0 also comes back as 1.
    for (const char* n : {"K200-ID Start", "K200-ID Width", "K200-Code Start", "K200-Code Width", "K200-Desc Start",
                          "K200-Desc Width", "K200-Markings Number", "K200-Ignore Alpha Points"})
        Put(n, 3);
    Put("K200-Elevation Type", 0);
    tZeissM5FileOptions::Load(o, -1);
    EXPECT_EQ(o.Instrument, 0);
    EXPECT_EQ(o.UseDefaults, 0);
    EXPECT_EQ(std::vector<int>({o.IDStart, o.IDWidth, o.CodeStart, o.CodeWidth, o.DescStart, o.DescWidth,
                                o.MarkingsNumber, o.IgnoreAlphaPoints, o.ElevationType}),
              std::vector<int>({3, 12, 3, 5, -1, -1, 3, 1, 1}));
}

TEST_F(M5Options, AMissingPositionBringsBackTheDefaults)
{
    Put("K500-Use Defaults", 0);
    const char* names[] = {"K500-ID Start", "K500-ID Width", "K500-Code Start", "K500-Code Width", "K500-Desc Start",
                           "K500-Desc Width", "K500-Markings Number", "K500-Ignore Alpha Points"};
    // Parallel to names. The eight values differ from one another and from the defaults of their
    // fields, so a swapped key or an unread one shows up in the comparison.
    const int values[] = {2, 10, 13, 8, 22, 5, 4, 1};
    for (int i = 0; i < 8; ++i) Put(names[i], values[i]);
    tZeissM5FileOptions o;
    tZeissM5FileOptions::Load(o, 1);
    EXPECT_EQ(o.UseDefaults, 0);
    EXPECT_EQ(std::vector<int>({o.IDStart, o.IDWidth, o.CodeStart, o.CodeWidth, o.DescStart, o.DescWidth,
                                o.MarkingsNumber, o.IgnoreAlphaPoints}),
              std::vector<int>(values, values + 8));
    // One missing key discards the other seven as well: the stored ID start 2 reads as 1, the
    // description start 22 as 0, and the stored "Use Defaults" of 0 becomes 1.
    tAppConfig::DeleteValue(kSection, "K500-Desc Width");
    tZeissM5FileOptions::Load(o, 1);
    EXPECT_EQ(o.UseDefaults, 1);
    EXPECT_EQ(o.IDStart, 1);
    EXPECT_EQ(o.DescStart, 0);
    // A marking digit of two digits would shift the columns: the default comes back.
    tAppConfig::Put(kSection, "K500-Desc Width", 5);
    // The description width was put back first, so the layout is complete again and the 12 is what
    // brings the marking number back to 1.
    Put("K500-Markings Number", 12);
    tZeissM5FileOptions::Load(o, 1);
    EXPECT_EQ(o.MarkingsNumber, 1);
}

TEST_F(M5Options, SaveAppliesTheDefaultsAndWritesUnderThePrefix)
{
    tZeissM5FileOptions o;
    tZeissM5FileOptions::Initialise(o);
    // Initialise leaves the defaults in use, so Save replaces this 5 by 1 in the caller's own
    // struct as well as in the settings.
    o.IDStart = 5;
    ASSERT_EQ(tZeissM5FileOptions::Save(o), 1);
    EXPECT_EQ(o.IDStart, 1);
    EXPECT_EQ(Get("K500-ID Start"), 1);
    EXPECT_EQ(Get("ApplyStationSF"), -99) << "not written";
    tString instrument;
    ASSERT_TRUE(tAppConfig::Get(kSection, "Instrument", instrument));
    EXPECT_EQ(instrument.str(), "K500");

    // Instrument 2 stores under the QuenbyGPS prefix. With UseDefaults at 0 the code width 7 is
    // written as given.
    o.Instrument = 2;
    o.UseDefaults = 0;
    o.CodeWidth = 7;
    ASSERT_EQ(tZeissM5FileOptions::Save(o), 1);
    EXPECT_EQ(Get("QuenbyGPS-Code Width"), 7);
    ASSERT_TRUE(tAppConfig::Get(kSection, "Instrument", instrument));
    EXPECT_EQ(instrument.str(), "K500") << "the GPS variant leaves it";

    // Instruments run from 0 to 2, so 3 is refused with a result of 0.
    o.Instrument = 3;
    EXPECT_EQ(tZeissM5FileOptions::Save(o), 0);
    o.Instrument = 1;
    // UseDefaults is still 0 from above, so the defaults do not replace the 10 before it is
    // checked. Save refuses the two-digit number and the stored value does not become 10.
    o.MarkingsNumber = 10;
    EXPECT_EQ(tZeissM5FileOptions::Save(o), 0);
    EXPECT_NE(Get("K500-Markings Number"), 10);
}

TEST_F(M5Options, TheFiltersOfferTheirInstrumentsFiles)
{
    struct Case {
        // nullptr stores nothing. That case has to come first, while the section is still empty,
        // because the later cases leave their instrument in the settings.
        const char* stored;
        unsigned text;
    } cases[] = {{nullptr, 274}, {"K500", 274}, {"K200", 273}};
    for (const Case& c : cases) {
        if (c.stored) tAppConfig::Put(kSection, "Instrument", c.stored);
        // The filters are built anew in each round, after the instrument has been stored. The GPS
        // pair keeps its own text and instrument 2 whatever is stored.
        tZeissM5ImportFilter import;
        tZeissM5ExportFilter exporter;
        EXPECT_EQ(import.CommonDialogFileFilter(0).str(), LoadStr(c.text));
        EXPECT_EQ(exporter.CommonDialogFileFilter(0).str(), LoadStr(c.text));
        tZeissQuenbyGPSImportFilter gpsImport;
        tZeissQuenbyGPSExportFilter gpsExport;
        EXPECT_EQ(gpsImport.CommonDialogFileFilter(0).str(), LoadStr(61397));
        EXPECT_EQ(gpsExport.CommonDialogFileFilter(0).str(), LoadStr(61397));
        EXPECT_EQ(gpsImport.options.Instrument, 2);
        EXPECT_EQ(gpsExport.Exporter().Options()->Instrument, 2);
    }
    tZeissM5ImportFilter import;
    EXPECT_EQ(import.FilterName(0).str(), LoadStr(271));
    EXPECT_EQ(import.GetFileType().str(), LoadStr(61390));
    EXPECT_EQ(import.GetSourceType(), static_cast<tSourceType>(10));
    EXPECT_EQ(import.ImportFlagA(), 1);
}

TEST_F(M5Options, ACancelledOptionsDialogStillReloadsTheOptions)
{
    tZeissM5ImportFilter import;
    import.options.IDStart = 9;
    // A script has to be queued before the dialog opens, because DoOptionsDlg returns only after
    // the dialog has closed. The import shows a property sheet and the export a plain dialog,
    // hence the different casts. The section is empty, so the reload turns the 9 into 1 and, for
    // the export, the order 5 into 2.
    front_.Add([](CWnd& w) { static_cast<CPropertySheet&>(w).PressButton(PSBTN_CANCEL); });
    import.DoOptionsDlg(0, 0);
    EXPECT_EQ(import.options.IDStart, 1);
    tZeissM5ExportFilter exporter;
    exporter.Exporter().Options()->CoordinateOrder = 5;
    front_.Add([](CWnd& w) { static_cast<CDialog&>(w).EndDialog(IDCANCEL); });
    exporter.DoOptionsDlg(0, 0);
    EXPECT_EQ(exporter.Exporter().Options()->CoordinateOrder, 2);
}

// Gives null when the control is missing or of another class, and the callers use the result
// unchecked. The same holds for Button.
CComboBox* List(CWnd& w, int id) { return dynamic_cast<CComboBox*>(w.GetDlgItem(id)); }
CButton* Button(CWnd& w, int id) { return dynamic_cast<CButton*>(w.GetDlgItem(id)); }
// Returns the data attached to the selected entry, not its position in the list. An entry has to
// be selected.
int Value(CWnd& w, int id) { return static_cast<int>(List(w, id)->GetItemData(List(w, id)->GetCurSel())); }

TEST_F(M5Options, TheExportDialogFollowsTheInstrumentAndTheLayoutChoice)
{
    using R = tZeissOptionsRecords;
    Put("K200-Elevation Type", 0);
    CZeissOptionsDlg dialog;
    front_.Add([&](CWnd& w) {
        EXPECT_EQ(Value(w, R::kInstrumentList), 1);
        EXPECT_TRUE(w.GetDlgItem(R::kElevationList)->IsWindowEnabled());
        EXPECT_EQ(Button(w, R::kDefaults)->GetCheck(), BST_CHECKED);
        // Own layout of K500, changed, then K200 and back: the change stays.
        Button(w, R::kOwnLayout)->Click();
        // Changes the record behind the dialog directly. K200 and K500 have separate records, so
        // switching the instrument swaps the record in use and does not reload it from the
        // settings; the 3 is still there after the return to K500.
        dialog.records.InUse(w).IDStart = 3;
        List(w, R::kInstrumentList)->UserSelect(0);
        // The elevation choice is open for K500 and locked for K200, where the stored 0 has been
        // loaded as 1.
        EXPECT_FALSE(w.GetDlgItem(R::kElevationList)->IsWindowEnabled());
        EXPECT_EQ(Value(w, R::kElevationList), 1) << "the K200 record's Z";
        List(w, R::kInstrumentList)->UserSelect(1);
        EXPECT_EQ(dialog.records.InUse(w).IDStart, 3);
        // Confirmed with the defaults: the defaults are stored.
        Button(w, R::kDefaults)->Click();
        // The defaults win over the edited record: the ID start is stored as 1, not as the 3 set
        // above.
        Button(w, IDOK)->Click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Get("K500-Use Defaults"), 1);
    EXPECT_EQ(Get("K500-ID Start"), 1);
}

TEST_F(M5Options, AStoredOrderOutsideTheListIsSavedAsTheFirstEntry)
{
    // 7 matches no entry. The page falls back to the entry with value 0, not to the default order
    // 2, and OK then writes that 0 over the stored 7.
    Put("K500-Coordinate Order", 7);
    // Declared before the sheet, which refers to it, so that the page outlives the sheet.
    CZeissImportTab1 page;
    CPropertySheet sheet("M5", nullptr);
    sheet.AddPage(&page);
    front_.Add([&](CWnd& w) {
        EXPECT_EQ(Value(page, tZeissOptionsRecords::kOrderList), 0);
        static_cast<CPropertySheet&>(w).PressButton(PSBTN_OK);
    });
    sheet.DoModal();
    EXPECT_EQ(Get("K500-Coordinate Order"), 0);
}

TEST_F(M5Options, ThePreviewMarksTheFieldsAndRefusesBadLayouts)
{
    bool overflow = false, overlap = false;
    // The fixed text in front is 21 characters long. The number fills columns 1 to 14 and the code
    // 15 to 27; the description has width 0 and leaves no mark.
    EXPECT_EQ(CZeissOptionsAdvancedDlg::Preview(1, 14, 15, 13, 1, 0, 1, overflow, overlap),
              "For M5|Adr 00001|PI1 " + std::string(14, 'p') + std::string(13, 'c') + " ");
    EXPECT_FALSE(overflow || overlap);
    // The code now covers columns 10 to 33, so it shares 10 to 14 with the number and runs far
    // past column 27. Column 10 is at index 21 + 9 of the text, and the five shared columns show
    // as "!".
    const std::string both = CZeissOptionsAdvancedDlg::Preview(1, 14, 10, 24, 1, 0, 1, overflow, overlap);
    EXPECT_TRUE(overlap);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(both.substr(21 + 9, 5), "!!!!!");

    struct Case {
        int idStart, idWidth, codeStart, codeWidth;
        unsigned message;  // 0: accepted
    } cases[] = {{20, 10, 1, 0, 2275}, {1, 14, 10, 5, 2274}, {1, 14, 10, 24, 2274}, {5, 4, 1, 0, 0}};
    for (const Case& c : cases) {
        CZeissOptionsAdvancedDlg dialog;
        // With the defaults in use the edits would be disabled. The description width of 0 keeps
        // that field out of the checks.
        dialog.UseDefaults = 0;
        dialog.DescWidth = 0;
        INT_PTR answer = 0;
        front_.Add([&](CWnd& w) {
            dynamic_cast<CEdit*>(w.GetDlgItem(7694))->UserType(std::to_string(c.idStart).c_str());
            dynamic_cast<CEdit*>(w.GetDlgItem(7695))->UserType(std::to_string(c.idWidth).c_str());
            dynamic_cast<CEdit*>(w.GetDlgItem(7696))->UserType(std::to_string(c.codeStart).c_str());
            dynamic_cast<CEdit*>(w.GetDlgItem(7697))->UserType(std::to_string(c.codeWidth).c_str());
            // The prompter is shared by all cases and keeps its earlier prompts, so the count is
            // compared with the one just before the click.
            const size_t before = prompter_.Prompts().size();
            Button(w, IDOK)->Click();
            if (c.message) {
                EXPECT_EQ(prompter_.Prompts().size(), before + 1);
                EXPECT_EQ(prompter_.LastText(), LoadStr(c.message));
                EXPECT_TRUE(w.ContinueModal()) << "stays open";
                // A refused OK leaves the dialog running, so the script has to end it for DoModal
                // to return.
                static_cast<CDialog&>(w).EndDialog(IDCANCEL);
            }
        });
        answer = dialog.DoModal();
        EXPECT_EQ(answer, c.message ? IDCANCEL : IDOK);
        if (!c.message) {
            EXPECT_EQ(dialog.IDStart, 5);
            EXPECT_EQ(dialog.IDWidth, 4);
        }
    }
}

// The import reads a K500 file's names where the instrument writes them (the number in 1 to 19,
// the code in 20 to 27); the export keeps its own defaults. The import page's layout dialog shows
// the import's defaults, and an own layout with a name of 19 characters comes back from it whole.
TEST_F(M5Options, TheImportPageShowsAndKeepsTheInstrumentsNameField)
{
    using R = tZeissOptionsRecords;
    auto values = [](CWnd& w) {
        std::vector<int> v;
        // The edits in order are number start, number width, code start and code width. They are
        // read as signed, so a -1 would come through.
        for (int id : {7694, 7695, 7696, 7697}) v.push_back(static_cast<int>(w.GetDlgItemInt(id, nullptr, TRUE)));
        return v;
    };
    auto layoutOnce = [&](std::vector<int>& shown) {
        CZeissImportTab1 page;
        CPropertySheet sheet("M5", nullptr);
        sheet.AddPage(&page);
        // Two scripts are queued because two dialogs are nested. The click opens the layout
        // dialog, which runs the second script to its end before the click returns; only then is
        // OK pressed on the sheet.
        front_.Add([&](CWnd& w) {
            Button(page, R::kLayoutButton)->Click();
            static_cast<CPropertySheet&>(w).PressButton(PSBTN_OK);
        });
        front_.Add([&](CWnd& w) {
            shown = values(w);
            Button(w, IDOK)->Click();
        });
        sheet.DoModal();
        // Nothing may be left in the queue: a remaining script would mean that the layout dialog
        // did not open.
        EXPECT_EQ(front_.Remaining(), 0);
    };
    std::vector<int> shown;
    layoutOnce(shown);
    EXPECT_EQ(shown, std::vector<int>({1, 19, 20, 8})) << "the import's defaults";
    EXPECT_EQ(Get("K500-Use Defaults"), 1);

    Put("K500-Use Defaults", 0);
    // All eight keys are needed, because a missing one would bring back the defaults. The number
    // takes columns 1 to 19 and the code 20 to 27.
    const std::pair<const char*, int> own[] = {{"K500-ID Start", 1},    {"K500-ID Width", 19}, {"K500-Code Start", 20},
                                               {"K500-Code Width", 8},  {"K500-Desc Start", 0}, {"K500-Desc Width", 0},
                                               {"K500-Markings Number", 1}, {"K500-Ignore Alpha Points", 0}};
    for (const auto& [name, value] : own) Put(name, value);
    layoutOnce(shown);
    EXPECT_EQ(shown, std::vector<int>({1, 19, 20, 8})) << "the own layout";
    // These positions equal the import's defaults, so the flag still being 0 is what shows that
    // the own layout was kept as such.
    EXPECT_EQ(Get("K500-Use Defaults"), 0);
    EXPECT_EQ(Get("K500-ID Width"), 19);
    EXPECT_EQ(Get("K500-Code Start"), 20);

    // The export's defaults are those of the files it writes.
    Forget();
    tZeissM5ExportFilter exporter;
    const tZeissM5FileOptions& written = *exporter.Exporter().Options();
    EXPECT_EQ(std::vector<int>({written.IDStart, written.IDWidth, written.CodeStart, written.CodeWidth}),
              std::vector<int>({1, 14, 15, 13}));
}

TEST_F(M5Options, TheDefaultsAndALockedDigitComeBackUnchanged)
{
    CZeissOptionsAdvancedDlg defaults;
    defaults.UseDefaults = 1;
    front_.Add([&](CWnd& w) {
        // The fields are locked while the defaults are in use, yet OK still hands back the
        // complete K500 default layout.
        EXPECT_FALSE(w.GetDlgItem(7694)->IsWindowEnabled());
        Button(w, IDOK)->Click();
    });
    ASSERT_EQ(defaults.DoModal(), IDOK);
    EXPECT_EQ(std::vector<int>({defaults.IDStart, defaults.IDWidth, defaults.CodeStart, defaults.CodeWidth,
                                defaults.DescStart, defaults.DescWidth, defaults.MarkingsNumber}),
              std::vector<int>({1, 14, 15, 13, 0, 0, 1}));

    CZeissOptionsAdvancedDlg locked;
    locked.UseDefaults = 0;
    locked.MarkingsNumber = 7;
    // Locks the marking edit, so the 7 has to pass through the dialog unchanged instead of
    // returning to the default 1.
    locked.m_markingsLocked = 1;
    locked.Instrument = 0;
    // A valid K200 layout: the number at 16 to 27 and the code at 11 to 15 do not overlap. The
    // description of -1 and -1 has to come back as it is, not as 0.
    locked.IDStart = 16;
    locked.IDWidth = 12;
    locked.CodeStart = 11;
    locked.CodeWidth = 5;
    locked.DescStart = -1;
    locked.DescWidth = -1;
    front_.Add([&](CWnd& w) {
        EXPECT_FALSE(w.GetDlgItem(7706)->IsWindowEnabled());
        EXPECT_FALSE(w.GetDlgItem(7695)->IsWindowEnabled()) << "K200 widths are fixed";
        EXPECT_TRUE(w.GetDlgItem(7694)->IsWindowEnabled());
        Button(w, IDOK)->Click();
    });
    ASSERT_EQ(locked.DoModal(), IDOK);
    EXPECT_EQ(locked.MarkingsNumber, 7);
    EXPECT_EQ(locked.IDWidth, 12);
    EXPECT_EQ(locked.DescStart, -1);
}

} // namespace m5options_test

namespace m5options_test {

// Needs no fixture, since the text is built from the parameter object alone.
TEST(M5OutputSystem, TheNameShowsTheSystemAndZoneOrTheKey)
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("UTM");
    p.ZoneName("32 North");
    p.ProjectionKey("KEY1");
    EXPECT_EQ(tZeissOptionsRecords::CoordinateSystemText(p).str(), "UTM, 32 North");
    // An empty zone also drops the comma. The key has been set since the start but stays hidden as
    // long as there is a system name.
    p.ZoneName("");
    EXPECT_EQ(tZeissOptionsRecords::CoordinateSystemText(p).str(), "UTM");
    // Name and zone are both empty now, so the projection key takes their place.
    p.CoordinateSystemName("");
    EXPECT_EQ(tZeissOptionsRecords::CoordinateSystemText(p).str(), "KEY1");
}

} // namespace m5options_test
