// The Kestrum file options and their views driven as a user drives them: what each view shows
// for stored settings (nothing stored, the second degree form, grads keeping the format, values
// outside the lists), what OK stores and that Cancel stores nothing; the import sheet's pages.
#include "base/converter/Converters.h"
#include "engine/base/TempHeap.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/jobs/CKestrumOptionsDlg.h"
#include "survey/jobs/tKestrumFilters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace brvoptions_test {

constexpr const char* kSection = "Kestrum File Options";
using namespace kestrum_options;

// Answers -99 when nothing is stored under the name, since v then keeps its starting value. Tests
// use this to show that a setting was not written.
int Get(const char* name)
{
    int v = -99;
    tAppConfig::Get(kSection, name, v);
    return v;
}

// The resource libraries are loaded before a test builds a dialog, and the configuration is
// initialised before Forget deletes from it. Dialogs run against a scripted front end: a script
// added with front_.Add is run on the window when it opens, so it has to be added before DoModal
// or DoOptionsDlg.
class BRVOptions : public ::testing::Test {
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
        for (const char* n : {"Region", "Length", "Angle Units", "Angle Format"}) tAppConfig::DeleteValue(kSection, n);
    }
    CScriptedPrompter prompter_;
    CPrompterScope prompterScope_{prompter_};
    CScriptedFrontEnd front_;
    CFrontEndScope frontScope_{front_};
};

// Gives null when the control is missing or of another type; callers use the result unchecked.
CComboBox* List(CWnd& w, int id) { return dynamic_cast<CComboBox*>(w.GetDlgItem(id)); }
CButton* Button(CWnd& w, int id) { return dynamic_cast<CButton*>(w.GetDlgItem(id)); }
// Answers the value attached to the selected item, not its position, and -1 when nothing is
// selected.
int Selected(CWnd& w, int id)
{
    CComboBox* list = List(w, id);
    return list->GetCurSel() < 0 ? -1 : static_cast<int>(list->GetItemData(list->GetCurSel()));
}

TEST_F(BRVOptions, TheDialogShowsTheStoredSettingsAndOKStoresTheChoice)
{
    struct Case {
        std::map<std::string, int> stored;
        int region, length, angle;  // item values selected (-1: none)
        std::map<std::string, int> afterOK;
    };
    // Item values differ from stored values. Length 7 is item 1, and angle items 0 and 1 both
    // store unit 1, told apart by format 2 and format 0. So a stored format of 2 with no unit
    // selects item 0, and OK then writes unit 1 beside it. Only the names listed in afterOK are
    // checked.
    const Case cases[] = {
        {{}, 8, 0, 1, {{"Region", 8}, {"Length", 0}, {"Angle Units", 1}, {"Angle Format", 0}}},
        {{{"Angle Format", 2}}, 8, 0, 0, {{"Angle Units", 1}, {"Angle Format", 2}}},
        // Grads keep the stored format.
        {{{"Angle Units", 2}, {"Angle Format", 2}, {"Length", 7}, {"Region", 4}}, 4, 1, 2,
         {{"Region", 4}, {"Length", 7}, {"Angle Units", 2}, {"Angle Format", 2}}},
        // Outside the lists: the first region, no length and no angle item; OK leaves those.
        {{{"Region", 12}, {"Length", 3}, {"Angle Units", 9}, {"Angle Format", 5}}, 0, -1, -1,
         {{"Region", 0}, {"Length", 3}, {"Angle Units", 9}, {"Angle Format", 5}}},
    };
    for (const Case& c : cases) {
        Forget();
        // Stored before the dialog is built, so that it opens on this case's settings.
        for (const auto& [name, value] : c.stored) tAppConfig::Put(kSection, name.c_str(), value);
        CKestrumOptionsDlg dialog;
        // The script captures the case by reference, which holds because DoModal runs it within
        // the same iteration.
        front_.Add([&](CWnd& w) {
            EXPECT_EQ(List(w, kRegionList)->GetCount(), 10);
            EXPECT_EQ(List(w, kLengthList)->GetCount(), 2);
            EXPECT_EQ(List(w, kAngleList)->GetCount(), 4);
            CString dms;
            // The text is looked up by item value 1, so the check doesn't depend on where the item
            // stands in the list.
            List(w, kAngleList)->GetLBText(FindComboItemByData(*List(w, kAngleList), 1), dms);
            EXPECT_EQ(std::string(dms.GetString()), "Degrees (DMS)");
            EXPECT_EQ(Selected(w, kRegionList), c.region);
            EXPECT_EQ(Selected(w, kLengthList), c.length);
            EXPECT_EQ(Selected(w, kAngleList), c.angle);
            Button(w, IDOK)->Click();
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        for (const auto& [name, value] : c.afterOK) EXPECT_EQ(Get(name.c_str()), value) << name;
    }
}

TEST_F(BRVOptions, AChoiceIsStoredOnOKAndNothingOnCancel)
{
    CKestrumOptionsDlg cancelled;
    front_.Add([&](CWnd& w) {
        List(w, kRegionList)->UserSelect(3);
        List(w, kLengthList)->UserSelect(1);
        Button(w, IDCANCEL)->Click();
    });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    // The changed selections were dropped with the dialog: -99 means that no value exists, not
    // even a default.
    EXPECT_EQ(Get("Region"), -99);
    EXPECT_EQ(Get("Length"), -99);

    // The export filter's dialog chooses only the length; the disabled lists are still saved.
    front_.Add([&](CWnd& w) {
        EXPECT_FALSE(w.GetDlgItem(kRegionList)->IsWindowEnabled());
        EXPECT_FALSE(w.GetDlgItem(kAngleLabel)->IsWindowEnabled());
        EXPECT_TRUE(w.GetDlgItem(kLengthList)->IsWindowEnabled());
        // UserSelect takes a position. The second length item is the one stored as 7.
        List(w, kLengthList)->UserSelect(1);
        Button(w, IDOK)->Click();
    });
    std::unique_ptr<tFileExportFilter> filter(tKestrumExportFilter::Create());
    filter->DoOptionsDlg(0, 0);
    // The region and the angle unit were never chosen, yet OK writes their defaults, 8 and 1,
    // along with the length.
    EXPECT_EQ(Get("Length"), 7);
    EXPECT_EQ(Get("Region"), 8);
    EXPECT_EQ(Get("Angle Units"), 1);
}

TEST_F(BRVOptions, TheImportSheetShowsTheKestrumPageFirstWithoutApplyOrHelp)
{
    tAppConfig::Put(kSection, "Angle Units", 3);
    front_.Add([&](CWnd& w) {
        // The window opened by the import filter is a property sheet holding the pages, so
        // controls are looked up on the page and OK is pressed on the sheet.
        auto& sheet = static_cast<CPropertySheet&>(w);
        // Inside the script a failing ASSERT leaves just the lambda; the test itself carries on
        // after DoOptionsDlg.
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_NE(dynamic_cast<CKestrumImportOptionsDlg*>(sheet.GetPage(0)), nullptr);
        EXPECT_NE(dynamic_cast<CDuplicatePointOptions*>(sheet.GetPage(1)), nullptr);
        EXPECT_NE(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW, 0u);
        EXPECT_EQ(sheet.m_psh.dwFlags & PSH_HASHELP, 0u);
        CPropertyPage& page = *sheet.GetPage(0);
        // The job page's tab reads as the M5 and Quenby job pages do.
        EXPECT_EQ(std::string(page.GetPageTitle().GetString()), "Job Options");
        EXPECT_EQ(Selected(page, kAngleList), 3);
        EXPECT_TRUE(page.GetDlgItem(kAngleList)->IsWindowEnabled());
        // Moves from item 3 to the first item, which is stored as unit 1 with format 2.
        List(page, kAngleList)->UserSelect(0);
        sheet.PressButton(PSBTN_OK);
    });
    std::unique_ptr<tFileImportFilter> filter(tKestrumImportFilter::Create());
    filter->DoOptionsDlg(0, 0);
    EXPECT_EQ(Get("Angle Units"), 1);
    EXPECT_EQ(Get("Angle Format"), 2);
    EXPECT_EQ(Get("Region"), 8);
}

TEST_F(BRVOptions, FindComboItemByDataAnswersTheFirstMatchOrTheFirstItem)
{
    CKestrumOptionsDlg dialog;
    front_.Add([&](CWnd& w) {
        CComboBox& regions = *List(w, kRegionList);
        // Region values equal their positions, so 6 is found at 6. Value 42 has no item and gives
        // 0, which a caller can't tell from a match on the first item. This agrees with the dialog
        // showing region 0 for a stored 12.
        EXPECT_EQ(FindComboItemByData(regions, 6), 6);
        EXPECT_EQ(FindComboItemByData(regions, 42), 0);
        EXPECT_EQ(FindComboItemByData(*List(w, kAngleList), 3), 3);
        Button(w, IDCANCEL)->Click();
    });
    dialog.DoModal();
}

// The text is chosen by falling through: the system name, joined to the zone by a comma if there
// is one, then the key, then the projection's own name, then string 307.
TEST_F(BRVOptions, TheCoordinateSystemLineNamesTheSystemItsKeyOrItsPlane)
{
    tTolvarGeoParameters p;
    p.ProjectionID(21);
    // Taken from the library rather than written out, so the fourth case follows whatever name
    // projection 21 has, or string 307 if it has none.
    const std::string planeName = p.ProjectionName().str();
    struct Case {
        const char *name, *zone, *key;
        int projection;
        std::string text;
    };
    // The third case shows that a zone without a system name is ignored and the key is used. In
    // the first two the key is present but loses to the name.
    const Case cases[] = {{"UTM", "32 North", "K", 21, "UTM, 32 North"},
                          {"UTM", "", "K", 21, "UTM"},
                          {"", "32 North", "KEY1", 21, "KEY1"},
                          {"", "", "", 21, planeName.empty() ? std::string(LoadStr(307)) : planeName},
                          {"", "", "", 3, std::string(LoadStr(307))}};
    for (const Case& c : cases) {
        tTolvarGeoParameters q = p;
        q.CoordinateSystemName(c.name);
        q.ZoneName(c.zone);
        q.ProjectionKey(c.key);
        q.ProjectionID(c.projection);
        EXPECT_EQ(CoordinateSystemText(q).str(), c.text) << c.name << c.key << c.projection;
    }
    // If the string resource were missing, the last case could pass by comparing empty with empty.
    EXPECT_FALSE(std::string(LoadStr(307)).empty());
}

} // namespace brvoptions_test
