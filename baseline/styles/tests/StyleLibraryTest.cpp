// The style library's operations on stored styles and the style editor's dialog and pages, driven
// as the user would through a scripted front end.
#include "../../results/tests/SolvaneProject.h"

#include "baseline-engine/util/vsstring.h"
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/styles/tFerrixControl.h"
#include "baseline/styles/tFerrixStyleEditor.h"
#include "baseline/styles/tFerrixStyleLibrary.h"
#include "baseline/styles/tFerrixStyleStorage.h"
#include "base/taldrun/Taldrun.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace style_library_test {

// Filled by Listen, a plain function that is subscribed with a null context and so has no fixture
// to write to. SetUp empties it for each test.
std::vector<std::vector<int>> g_events;

// Keeps the first three 32-bit words of each event with code 14 and drops the other events. The
// data is copied into the vector, so the tests can compare it after the event is gone.
void Listen(void*, tSystemEvent* event)
{
    if (event->code != 14) return;
    const auto* words = static_cast<const std::int32_t*>(event->data);
    g_events.push_back({words[0], words[1], words[2]});
}

// Gives each test an empty registry store, the dialog resources, a shared files folder, a running
// subsystem and a scripted front end in place of the real one. Tests queue their scripts in
// frontEnd before the call that opens a dialog.
class StyleLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is emptied before the settings layer starts, so no style left by another test
        // can be seen.
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        CUiResources::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
        ASSERT_TRUE(CUiResources::LoadLibrary("solvane/Solvane"));
        // The shared files folder, whose Config folder holds antenna.ini.
        win::RegKey share;
        share.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share");
        share.writeString("SharedFilesLocation", shared.path());
        // The antenna model is process-wide and is written with every general group, so each test
        // starts from a known one.
        TaldrunSetAntennaModel("GEN_GEODETIC");
        // The engine's display names of the codes the lists show.
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        subsystem = std::make_unique<tFerrixSubSystem>();
        // The subscription needs the client, so it follows the creation of the subsystem. Events
        // published while the subsystem starts are removed by the clear below.
        tFerrixSubSystem::Client()->SystemEventPublisher().Subscribe(nullptr, &Listen);
        g_events.clear();
        previous = AfxSetFrontEnd(&frontEnd);
    }
    // Undoes SetUp from the end: the front end goes back first, and the listener is removed while
    // the client it was registered with still exists. The settings layer is shut down before its
    // store is erased.
    void TearDown() override
    {
        AfxSetFrontEnd(previous);
        tFerrixSubSystem::Client()->SystemEventPublisher().Unsubscribe(nullptr, &Listen);
        subsystem.reset();
        res_string_reset_state();
        tResourceModules::Reset();
        CUiResources::Reset();
        tAppConfig::Shutdown();
        win::RegistryStore::erase();
    }
    // The result of the read is not checked. A style that is not stored comes back with zero
    // groups, so a test that expects a default such as 13 or 120 also proves that the style was
    // there.
    static tNamedControls Stored(const char* name)
    {
        tNamedControls style{tString(name)};
        style.Read();
        return style;
    }
    // Stores the default style under another name. Fetching the defaults also sets the name to
    // "Default", so SetName has to come after it; otherwise the values would land in the section
    // of that style.
    static void Store(const char* name, const std::function<void(tNamedControls&)>& change = {})
    {
        tNamedControls style;
        tFerrixControl::GetFerrixDefaultControls(style);
        style.SetName(tString(name));
        if (change) change(style);
        style.Write();
    }

    SolvaneProject project;
    suite_testing::TempDir shared;
    std::unique_ptr<tFerrixSubSystem> subsystem;
    CScriptedFrontEnd frontEnd;
    // The front end that was active before SetUp. It must be put back before frontEnd is
    // destroyed, since the active one is held by pointer.
    CFrontEnd* previous = nullptr;
};

// Four activations give two events. "Same" has the cached thresholds, and the second "Kinematic"
// repeats the first, so both are silent. Where a threshold does change, one event carries all the
// changes of that activation.
TEST_F(StyleLibrary, ActivatingPublishesOnlyTheThresholdsThatChanged)
{
    tFerrixStyleLibrary library;
    EXPECT_EQ(library.DefaultStyleExists(), 1);
    EXPECT_EQ(library.CachedMinOccupationTime(), 120u);
    EXPECT_TRUE(g_events.empty());
    Store("Same");
    // 900 differs from the default, so activating this style changes the kinematic threshold alone
    // and gives the event {0, 0, 4}.
    Store("Kinematic", [](tNamedControls& s) { s.KinematicControl().SetMinRefObservationTime(900); });
    // Both thresholds differ from the style active before: 120 becomes 300 and 900 becomes 60.
    // This gives the single event {0, 2, 4}, with 2 in the static word and 4 in the kinematic one.
    Store("Both", [](tNamedControls& s) {
        s.StaticControl().SetMinOccupationTime(300);
        s.KinematicControl().SetMinRefObservationTime(60);
    });
    library.SetActiveStyle(tString("Same"));
    EXPECT_TRUE(g_events.empty());
    library.SetActiveStyle(tString("Kinematic"));
    library.SetActiveStyle(tString("Kinematic"));
    library.SetActiveStyle(tString("Both"));
    EXPECT_EQ(g_events, (std::vector<std::vector<int>>{{0, 0, 4}, {0, 2, 4}}));
    tString active;
    tProjCfg::Get(tString("Ferrix"), tString("Active Style"), active);
    EXPECT_EQ(active, "Both");
    EXPECT_EQ(library.ActiveControls().StaticControl().MinOccupationTime(), 300u);
}

// The main dialog's script: the new elevation mask typed, then OK or Cancel.
CScriptedFrontEnd::Script MainDialog(const char* elevation, bool ok, std::string* caption = nullptr,
                                     bool advanced = false)
{
    // The script runs later, when the dialog opens, so the parameters are captured by value. A
    // caption string is captured as a pointer and must live until the edit returns.
    return [=](CWnd& wnd) {
        auto& dialog = dynamic_cast<tFerrixStyleDlg&>(wnd);
        if (caption) *caption = dialog.GetWindowTextString().GetString();
        // A null elevation leaves the field as the dialog shows it, which lets a test confirm
        // without a change of its own.
        if (elevation) dialog.GetDlgItem(6000)->SetWindowText(elevation);
        // The click opens the advanced sheet, which is driven by the next script in the queue. The
        // sheet is finished before this script goes on to OK or Cancel, so callers add the sheet's
        // script right after this one.
        if (advanced) dynamic_cast<CButton*>(dialog.GetDlgItem(6105))->Click();
        dynamic_cast<CButton*>(dialog.GetDlgItem(ok ? IDOK : IDCANCEL))->Click();
    };
}

// The same typed mask of 20 is tried three ways: OK on a read-only style, Cancel on a writable one
// and OK on a writable one. Only the last may replace the stored 13.
TEST_F(StyleLibrary, EditingWritesOnlyConfirmedWritableStyles)
{
    tFerrixStyleLibrary library;
    Store("R");
    std::string caption;
    frontEnd.Add(MainDialog("20", true, &caption));
    EXPECT_FALSE(library.EditStyle(tString("R"), 1));
    EXPECT_EQ(caption, "R (read only)");
    EXPECT_EQ(Stored("R").GeneralControl().ElevationMask(), 13u);

    frontEnd.Add(MainDialog("20", false));
    EXPECT_FALSE(library.EditStyle(tString("R"), 0));
    EXPECT_EQ(Stored("R").GeneralControl().ElevationMask(), 13u);

    frontEnd.Add(MainDialog("20", true, &caption));
    EXPECT_TRUE(library.EditStyle(tString("R"), 0));
    EXPECT_EQ(caption, "R");
    EXPECT_EQ(Stored("R").GeneralControl().ElevationMask(), 20u);

    // A new style is written whatever the editor answered.
    frontEnd.Add(MainDialog("25", false));
    EXPECT_EQ(library.NewStyle(tString("New"), 1), 1);
    EXPECT_EQ(Stored("New").GeneralControl().ElevationMask(), 13u);
    // Starting at -1 makes sure that the 0 checked below was really read from the settings.
    long readOnly = -1;
    EXPECT_EQ(tAppConfig::Get(tString("Style Library\\Ferrix\\New"), tString("ReadOnly"), readOnly), 1);
    EXPECT_EQ(readOnly, 0);
}

// Neither name may have a section after the failed copy: the target because nothing was copied,
// the source because looking for it must not create its key.
TEST_F(StyleLibrary, CopyingAStyleThatIsNotStoredWritesNothing)
{
    tFerrixStyleLibrary library;
    EXPECT_EQ(library.CopyStyle(tString("Missing"), tString("Copy"), 0), 0);
    EXPECT_FALSE(ferrix_style_storage::SectionExists(tString("Style Library\\Ferrix\\Copy")));
    EXPECT_FALSE(ferrix_style_storage::SectionExists(tString("Style Library\\Ferrix\\Missing")));

    // 42 differs from the default of 10 iterations, so finding it in the copy proves that the
    // values came from the source and not from a default style.
    Store("Source", [](tNamedControls& s) { s.GeneralControl().SetIterations(42); });
    EXPECT_EQ(library.CopyStyle(tString("Source"), tString("Copy"), 0), 1);
    EXPECT_EQ(Stored("Copy").GeneralControl().Iterations(), 42u);
    long readOnly = -1;
    EXPECT_EQ(tAppConfig::Get(tString("Style Library\\Ferrix\\Copy"), tString("ReadOnly"), readOnly), 1);
    EXPECT_EQ(readOnly, 0);
}

// One row of the editor table: a page of the advanced sheet, the text typed into one of its
// controls (none: confirmed as shown), and whether the main dialog is then confirmed.
struct EditorCase {
    // Names the row in failure messages.
    const char* what;
    int page;
    int control;
    const char* typed;
    bool mainOK;
    // Changes the default style before the editor opens; an empty function leaves the defaults.
    std::function<void(tNamedControls&)> before;
    std::function<void(tNamedControls&)> check;
    // Index of the one change mask that may be set, with its expected value in bits. A bits value
    // of 0 means that the edit must report no change at all.
    int mask;
    unsigned long bits;
    // Text the control must show before it is touched; null skips this check.
    const char* shown = nullptr;
    // Whether the control is a button to click instead of a field to type into.
    bool click = false;
};

TEST_F(StyleLibrary, AdvancedPagesStoreTheirConvertedValuesAndSetTheirBits)
{
    // Several rows are confirmed as shown and still change the style, because a page stores what
    // its text says. A limit of 90 s shows as "1" minute and returns as 60 s, and an interval of
    // 5400 s shows as "1" hour and returns as 3600 s. Each such rounding must set its bit.
    const EditorCase cases[] = {
        {"search limit of 90 s", 2, 6003, nullptr, true,
         [](tNamedControls& s) { s.GeneralControl().SetSearchTimeLimit(90); },
         [](tNamedControls& s) { EXPECT_EQ(s.GeneralControl().SearchTimeLimit(), 60u); }, kMaskGeneral, 64, "1"},
        {"troposphere interval of 5400 s", 4, 6042, nullptr, true,
         [](tNamedControls& s) { s.TropoControl().SetEstimatedZDelayInterval(5400); },
         [](tNamedControls& s) { EXPECT_EQ(s.TropoControl().EstimatedZDelayInterval(), 3600u); }, kMaskTropo, 2, "1"},
        {"broadcast ionosphere model", 5, 6107, nullptr, true,
         [](tNamedControls& s) { s.IonoControl().SetAmbCorrection(2); },
         [](tNamedControls& s) { EXPECT_EQ(s.IonoControl().AmbCorrection(), 0u); }, kMaskIono, 1},
        {"unchanged quality", 3, 6043, nullptr, true, {},
         [](tNamedControls& s) { EXPECT_EQ(s.QualityControl().ObsEditMultiplier(), 3.5); }, kMaskQuality, 0, "3.5"},
        {"minimum occupation time", 0, 6015, "300", true, {},
         [](tNamedControls& s) { EXPECT_EQ(s.StaticControl().MinOccupationTime(), 300u); }, kMaskStatic, 2},
        {"quadratic fit keeps three points", 6, 6029, nullptr, true, {},
         [](tNamedControls& s) {
             // Clicking the button selects order 2, and a quadratic needs at least three points,
             // so the page has to store 3 as well. Both fields changed, hence the bits 1 | 2.
             EXPECT_EQ(s.EventControl().FitOrder(), 2u);
             EXPECT_EQ(s.EventControl().nPointsToFit(), 3u);
         },
         kMaskEvent, 1 | 2, nullptr, true},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.what);
        tNamedControls style;
        tFerrixControl::GetFerrixDefaultControls(style);
        if (c.before) c.before(style);
        const tNamedControls original = style;
        std::string shown;
        frontEnd.Add(MainDialog(nullptr, c.mainOK, nullptr, true));
        frontEnd.Add([&](CWnd& wnd) {
            auto& sheet = dynamic_cast<CPropertySheet&>(wnd);
            EXPECT_EQ(sheet.GetPageCount(), 8);
            ASSERT_TRUE(sheet.SetActivePage(c.page));
            CWnd* control = sheet.GetActivePage()->GetDlgItem(c.control);
            ASSERT_NE(control, nullptr);
            // Read before the click or the typing, so that it holds what the page made of the
            // stored value.
            shown = control->GetWindowTextString().GetString();
            if (c.click) dynamic_cast<CButton*>(control)->Click();
            if (c.typed) control->SetWindowText(c.typed);
            EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
        });
        // Zeroed so that the loop below can tell a mask that was never set from one that was.
        unsigned long masks[kMaskCount] = {};
        const int changed = style.Edit(masks);
        if (c.shown) EXPECT_EQ(shown, c.shown);
        c.check(style);
        // Comparing every mask, not just the expected one, catches a page that marks a group the
        // user did not touch.
        for (int i = 0; i < kMaskCount; ++i) EXPECT_EQ(masks[i], i == c.mask ? c.bits : 0ul) << "mask " << i;
        EXPECT_EQ(changed, c.bits ? 1 : 0);
        // An empty queue proves that both the main dialog and the sheet were opened.
        EXPECT_EQ(frontEnd.Remaining(), 0);
    }
}

TEST_F(StyleLibrary, MainDialogBitsAndASheetOpenedTwiceKeepTheirChanges)
{
    tNamedControls style;
    tFerrixControl::GetFerrixDefaultControls(style);
    frontEnd.Add([](CWnd& wnd) {
        auto& dialog = dynamic_cast<tFerrixStyleDlg&>(wnd);
        auto* ephemeris = dynamic_cast<CComboBox*>(dialog.GetDlgItem(6005));
        auto* type = dynamic_cast<CComboBox*>(dialog.GetDlgItem(6048));
        ASSERT_TRUE(ephemeris && type);
        EXPECT_EQ(ephemeris->GetCurSel(), 0);
        // List positions are not the stored codes: the default shows at position 2, and choosing
        // position 1 below stores type 5.
        EXPECT_EQ(type->GetCurSel(), 2);
        dialog.GetDlgItem(6000)->SetWindowText("20");
        ephemeris->UserSelect(1);
        type->UserSelect(1);
        auto* advanced = dynamic_cast<CButton*>(dialog.GetDlgItem(6105));
        // Each click opens a sheet of its own and uses up one of the two scripts queued below.
        advanced->Click();
        advanced->Click();
        dynamic_cast<CButton*>(dialog.GetDlgItem(IDOK))->Click();
    });
    // The first sheet changes the iterations; the second is confirmed as it shows.
    frontEnd.Add([](CWnd& wnd) {
        auto& sheet = dynamic_cast<CPropertySheet&>(wnd);
        sheet.SetActivePage(2);
        sheet.GetActivePage()->GetDlgItem(6001)->SetWindowText("20");
        sheet.PressButton(PSBTN_OK);
    });
    frontEnd.Add([](CWnd& wnd) {
        auto& sheet = dynamic_cast<CPropertySheet&>(wnd);
        sheet.SetActivePage(2);
        // The second sheet must start from the 20 confirmed in the first, not from the values the
        // main dialog was opened with.
        EXPECT_EQ(std::string(sheet.GetActivePage()->GetDlgItem(6001)->GetWindowTextString().GetString()), "20");
        sheet.PressButton(PSBTN_OK);
    });
    unsigned long masks[kMaskCount] = {};
    EXPECT_EQ(style.Edit(masks), 1);
    // Elevation mask 1, ephemeris 2 and iterations 8. The last bit comes from the first sheet and
    // must survive the second, which was confirmed without a change.
    EXPECT_EQ(masks[kMaskGeneral], 1ul | 2ul | 8ul);
    EXPECT_EQ(masks[kMaskFinal], 1ul);
    EXPECT_EQ(style.GeneralControl().ElevationMask(), 20u);
    EXPECT_EQ(style.GeneralControl().Ephemeris(), 1u);
    EXPECT_EQ(style.FinalSolnControl().Type(), 5u);
    EXPECT_EQ(style.GeneralControl().Iterations(), 20u);
    for (int i : {kMaskStatic, kMaskKinematic, kMaskQuality, kMaskTropo, kMaskIono, kMaskEvent, kMaskSearch, kMaskFilters})
        EXPECT_EQ(masks[i], 0ul) << "mask " << i;
}

// The sheet's OK hands 999 to the style being edited, but the Cancel of the main dialog that
// follows must keep it out of the settings, where the default of 120 stays.
TEST_F(StyleLibrary, CancelAfterTheSheetsOKChangesNoStoredStyle)
{
    tFerrixStyleLibrary library;
    Store("C");
    frontEnd.Add(MainDialog(nullptr, false, nullptr, true));
    frontEnd.Add([](CWnd& wnd) {
        auto& sheet = dynamic_cast<CPropertySheet&>(wnd);
        sheet.SetActivePage(0);
        sheet.GetActivePage()->GetDlgItem(6015)->SetWindowText("999");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_FALSE(library.EditStyle(tString("C"), 0));
    EXPECT_EQ(Stored("C").StaticControl().MinOccupationTime(), 120u);
}

TEST_F(StyleLibrary, OutOfRangeValuesKeepTheSheetOpen)
{
    // Values just beyond what each field accepts or clearly out of range. For the iterations both
    // ends are tried, 0 and 100, while 20 is accepted in the test above.
    const struct {
        int page;
        int control;
        const char* typed;
    } refused[] = {{2, 6001, "0"}, {2, 6001, "100"}, {3, 6095, "0.5"}, {6, 6030, "6"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        tNamedControls style;
        tFerrixControl::GetFerrixDefaultControls(style);
        // Takes the place of the message box, so that the refusal can be counted. It is declared
        // before the scope that installs it and therefore outlives it.
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        frontEnd.Add(MainDialog(nullptr, true, nullptr, true));
        frontEnd.Add([&](CWnd& wnd) {
            auto& sheet = dynamic_cast<CPropertySheet&>(wnd);
            sheet.SetActivePage(r.page);
            sheet.GetActivePage()->GetDlgItem(r.control)->SetWindowText(r.typed);
            sheet.PressButton(PSBTN_OK);
            // A refused OK leaves the sheet open after exactly one message. Cancel then closes it,
            // so that the main dialog's script can go on.
            EXPECT_FALSE(sheet.IsEnded());
            EXPECT_EQ(prompter.Prompts().size(), 1u);
            sheet.PressButton(PSBTN_CANCEL);
        });
        unsigned long masks[kMaskCount] = {};
        // The main dialog is confirmed, yet the result is 0 because the refused text never reached
        // the style.
        EXPECT_EQ(style.Edit(masks), 0);
        EXPECT_EQ(style.GeneralControl().Iterations(), 10u);
    }
}

TEST_F(StyleLibrary, AntennaListFollowsTheConfigurationFileUpToActive)
{
    // The shipped list is copied into the configuration folder on first use.
    const std::vector<tString> shipped = ferrix_editor::AntennaModels();
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(shipped[1], "GEN_GEODETIC");
    EXPECT_TRUE(std::filesystem::exists(shared.path() + "/Config/antenna.ini"));

    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the list is read. Names keep the order of the file, end at the first comma and stop
    // at the "Active" key, so LATE is not listed.
    std::ofstream(shared.path() + "/Config/antenna.ini")
        << "[PhaseCorrTables]\nzeta=ZETA ANT,first\nalpha=ALPHA\nGEN=GEN_ROVER,x,y\nActive=ACT\nlate=LATE\n";
    EXPECT_EQ(ferrix_editor::AntennaModels(), (std::vector<tString>{"ZETA ANT", "ALPHA", "GEN_ROVER"}));

    TaldrunSetAntennaModel("ALPHA");
    tNamedControls style;
    tFerrixControl::GetFerrixDefaultControls(style);
    frontEnd.Add(MainDialog(nullptr, true, nullptr, true));
    frontEnd.Add([](CWnd& wnd) {
        auto& sheet = dynamic_cast<CPropertySheet&>(wnd);
        sheet.SetActivePage(2);
        auto* list = dynamic_cast<CComboBox*>(sheet.GetActivePage()->GetDlgItem(6124));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 3);
        // ALPHA, set above as the current model, is the second of the three names.
        EXPECT_EQ(list->GetCurSel(), 1);
        list->UserSelect(2);
        sheet.PressButton(PSBTN_OK);
    });
    unsigned long masks[kMaskCount] = {};
    EXPECT_EQ(style.Edit(masks), 1);
    EXPECT_EQ(masks[kMaskGeneral], 256ul);
    // The accessor is static: the model is not part of the style object, so the edit is checked
    // through the process-wide value.
    EXPECT_EQ(tFerrixGeneralCtrl::AntennaModel(), "GEN_ROVER");
}

}  // namespace style_library_test
