// The Quenby GPS option views against the M5 option record of instrument 2: the radios choose the
// record, "use defaults" stores the defaults record, switching the radios shows the chosen
// record's values, the instrument list is fixed; Cancel stores nothing; the import sheet's pages.
#include "base/converter/Converters.h"
#include "engine/base/TempHeap.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/jobs/CQuenbyOptionsDlg.h"
#include "survey/m5/tZeissM5Filters.h"

#include <gtest/gtest.h>

namespace quenbyoptions_test {

constexpr const char* kSection = "Zeiss M5 File Options";
using R = tQuenbyRecords;

void Put(const char* name, int value) { tAppConfig::Put(kSection, (std::string("QuenbyGPS-") + name).c_str(), value); }
int Get(const char* name)
{
    // Returned when no entry is found, so a missing setting cannot pass for a stored 0 or 1.
    int v = -99;
    tAppConfig::Get(kSection, (std::string("QuenbyGPS-") + name).c_str(), v);
    return v;
}

// The settings are cleared before and after every test, because an entry left by one would change
// what the next dialog shows. Clearing needs the configuration to be open, so it comes after
// Initialise and before Shutdown.
class QuenbyOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        CorvaneConverterRegisterClasses();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        CUiResources::LoadLibrary("mossel/Mossel");
        tAppConfig::Initialise();
        Forget();
    }
    void TearDown() override
    {
        Forget();
        tAppConfig::Shutdown();
    }
    void Forget()
    {
        for (const char* name : {"Use Defaults", "ID Start", "ID Width", "Code Start", "Code Width", "Desc Start",
                                 "Desc Width", "Markings Number", "Ignore Alpha Points", "Coordinate Order",
                                 "Elevation Type"})
            tAppConfig::DeleteValue(kSection, tString((std::string("QuenbyGPS-") + name).c_str()));
    }
    CScriptedPrompter prompter_;
    // Each scope is declared after the object it installs and is therefore destroyed first; the
    // order of these members matters.
    CPrompterScope prompterScope_{prompter_};
    CScriptedFrontEnd front_;
    CFrontEndScope frontScope_{front_};
};

CComboBox* List(CWnd& w, int id) { return dynamic_cast<CComboBox*>(w.GetDlgItem(id)); }
CButton* Button(CWnd& w, int id) { return dynamic_cast<CButton*>(w.GetDlgItem(id)); }
// Gives the item data of the selected entry, not its index. The list must exist and have a
// selection.
int Value(CWnd& w, int id) { return static_cast<int>(List(w, id)->GetItemData(List(w, id)->GetCurSel())); }

TEST_F(QuenbyOptions, UseDefaultsChecksTheDefaultsRadioAndOKStoresTheDefaultsRecord)
{
    // The record holds 5 and 6 for the name field while the defaults are switched on, so storing
    // has to replace them.
    Put("Use Defaults", 1);
    Put("ID Start", 5);
    Put("ID Width", 6);
    Put("Coordinate Order", 4);
    Put("Elevation Type", 1);
    CQuenbyExportOptionsDlg dialog;
    // The script is queued first and runs while DoModal has the dialog open. Its click on OK or
    // Cancel is what lets DoModal return.
    front_.Add([&](CWnd& w) {
        EXPECT_EQ(Button(w, R::kDefaults)->GetCheck(), BST_CHECKED);
        EXPECT_EQ(Button(w, R::kCustom)->GetCheck(), BST_UNCHECKED);
        ASSERT_EQ(List(w, R::kInstrumentList)->GetCount(), 1);
        EXPECT_EQ(Value(w, R::kInstrumentList), 2);
        EXPECT_FALSE(w.GetDlgItem(R::kInstrumentList)->IsWindowEnabled());
        EXPECT_FALSE(w.GetDlgItem(R::kInstrumentLabel)->IsWindowEnabled());
        EXPECT_EQ(Value(w, R::kOrderList), 4);
        EXPECT_EQ(Value(w, R::kElevationList), 1);
        Button(w, IDOK)->Click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    tZeissM5FileOptions expected;
    tZeissM5FileOptions::Load(expected, 2);
    tZeissM5FileOptions defaults;
    tZeissM5FileOptions::Initialise(defaults);
    // Instrument and the defaults flag are filled in before ApplyDefaults, which works on the
    // record as it stands.
    defaults.Instrument = 2;
    defaults.UseDefaults = 1;
    tZeissM5FileOptions::ApplyDefaults(defaults);
    // 5 * 100 + 6 = 506 is the stored pair. If the defaults were the same, the comparisons below
    // would pass without anything having been replaced.
    ASSERT_NE(defaults.IDStart * 100 + defaults.IDWidth, 506);
    EXPECT_EQ(Get("Use Defaults"), 1);
    EXPECT_EQ(expected.UseDefaults, 1);
    EXPECT_EQ(expected.IDStart, defaults.IDStart);
    EXPECT_EQ(expected.IDWidth, defaults.IDWidth);
    // The coordinate order is not reset along with the columns: the stored 4 survives.
    EXPECT_EQ(expected.CoordinateOrder, 4);
}

TEST_F(QuenbyOptions, SwitchingToTheCustomRecordShowsItsValuesAndCancelStoresNothing)
{
    Put("Use Defaults", 1);
    Put("Coordinate Order", 7);  // no item: the first
    CQuenbyExportOptionsDlg dialog;
    front_.Add([&](CWnd& w) {
        EXPECT_EQ(Value(w, R::kOrderList), 0);
        // This choice is made in the defaults record and must not carry over when the radio is
        // switched.
        List(w, R::kOrderList)->UserSelect(3);
        Button(w, R::kCustom)->Click();
        EXPECT_EQ(Button(w, R::kCustom)->GetCheck(), BST_CHECKED);
        EXPECT_EQ(Value(w, R::kOrderList), 0) << "the custom record's order, not the list's choice";
        Button(w, IDCANCEL)->Click();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Get("Use Defaults"), 1);
    // The list showed its first item for the unknown 7, but after Cancel the 7 is still stored.
    EXPECT_EQ(Get("Coordinate Order"), 7);

    // The custom record chosen and stored.
    CQuenbyExportOptionsDlg second;
    front_.Add([&](CWnd& w) {
        // The radio comes first: the click reloads the lists and would throw away an order chosen
        // before it.
        Button(w, R::kCustom)->Click();
        List(w, R::kOrderList)->UserSelect(2);
        Button(w, IDOK)->Click();
    });
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(Get("Use Defaults"), 0);
    EXPECT_EQ(Get("Coordinate Order"), 2);
}

TEST_F(QuenbyOptions, TheImportFilterShowsTheQuenbyPageFirstAndReloadsItsRecord)
{
    tZeissQuenbyGPSImportFilter filter;
    front_.Add([&](CWnd& w) {
        auto& sheet = static_cast<CPropertySheet&>(w);
        ASSERT_EQ(sheet.GetPageCount(), 2);
        auto* page = dynamic_cast<CQuenbyOptionsDlg*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        EXPECT_NE(dynamic_cast<CDuplicatePointOptions*>(sheet.GetPage(1)), nullptr);
        EXPECT_NE(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW, 0u);
        // The import page has no elevation list, unlike the export dialog, so its code has to cope
        // with the missing control.
        EXPECT_EQ(page->GetDlgItem(R::kElevationList), nullptr);
        Button(*page, R::kCustom)->Click();
        List(*page, R::kOrderList)->UserSelect(5);
        sheet.PressButton(PSBTN_OK);
    });
    filter.DoOptionsDlg(0, 0);
    // The filter's own options hold the new choice as soon as the sheet has closed with OK.
    EXPECT_EQ(filter.options.CoordinateOrder, 5);
    EXPECT_EQ(filter.options.UseDefaults, 0);
}

} // namespace quenbyoptions_test
