// The import and export dialogs over scripted filters: page order, greyed filters, the
// remembered choice, the configuration button, a filter's exception and the remembered folder.
#include "road/shell/units/tests/RoadFormsTest.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"
#include "road/display/MessageBoxes.h"
#include "road/exchange/SysImport.h"
#include "road/exchange/RoadTinFilters.h"
#include "road/shell/units/SysDat.h"

namespace {

// Runs the import and export dialogs against filters whose behaviour is read from a TFilterScript,
// so a test decides what a filter answers and afterwards reads from the same script how often it
// ran. The scripted filters keep a reference to their script: it must outlive the form that owns
// them, yet it can still be changed after the filter was added. Fill builds the usual import form,
// while the export tests build theirs from local scripts. Remembered choices go through the
// registry, which Remember writes and Setting reads. Tests either call FormShow and the click
// handlers directly or let ShowModal run a queued step.
struct TFilterScript {
    std::string caption = "Filter";
    bool enabled = true, configuration = false, result = true, raise = false;
    std::string folderOut;
    int runs = 0, configured = 0;
};

class TScriptedImport final : public TImportBase {
public:
    explicit TScriptedImport(TFilterScript& s) : s_(s) {}
    void GetCaption(std::string& c) override { c = s_.caption; }
    void GetDescription(std::string& d) override { d = "About " + s_.caption; }
    bool Execute(std::string& folder) override
    {
        // Counted before the throw, so a run that raises still shows up in the script.
        ++s_.runs;
        if (s_.raise)
            throw Exception("disk full");
        // The folder and the one fixed file name are handed out whatever the result is; the caller
        // has to look at the return value to know whether they count.
        folder = s_.folderOut;
        ImportedFiles = {"/data/a.dxf"};
        return s_.result;
    }
    bool IsEnabled() override { return s_.enabled; }
    bool HasConfiguration() override { return s_.configuration; }
    void Configure() override { ++s_.configured; }

private:
    TFilterScript& s_;
};

// The export counterpart has no folder to hand back and no list of files, so its result or its
// exception is all the dialog gets from a run.
class TScriptedExport final : public TExportBase {
public:
    explicit TScriptedExport(TFilterScript& s) : s_(s) {}
    void GetCaption(std::string& c) override { c = s_.caption; }
    void GetDescription(std::string& d) override { d = "About " + s_.caption; }
    bool Execute() override
    {
        ++s_.runs;
        if (s_.raise)
            throw Exception("no road");
        return s_.result;
    }
    bool IsEnabled() override { return s_.enabled; }
    bool HasConfiguration() override { return s_.configuration; }
    void Configure() override { ++s_.configured; }

private:
    TFilterScript& s_;
};

class FilterDialogTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        MessageHooks().MessageLine = [this](const std::string* t) { messageLine = t ? *t : std::string("<none>"); };
    }
    void TearDown() override
    {
        // The hook captured this fixture, so it has to be dropped before the fixture is destroyed.
        MessageHooks() = TMessageHooks();
        RoadFormsTest::TearDown();
    }
    // Road (three filters), Surface (one), Background (one); Jeskaro hidden.
    void Fill(TSysImportForm& f)
    {
        // Only three kinds are named here. The one left out is expected last in the form's order
        // and invisible.
        f.SetPageOrder({ipRoad, ipSurface, ipBackground});
        road[0].caption = "Road A";
        road[1].caption = "Road B";
        // Fill sets the captions and this flag and leaves the other script fields alone, so a test
        // may set configuration, raise, result or folderOut before or after calling it.
        road[1].enabled = false;
        road[2].caption = "Road C";
        surface.caption = "Surface A";
        background.caption = "Drawing";
        for (auto& r : road)
            f.AddFilter(ipRoad, std::make_unique<TScriptedImport>(r));
        f.AddFilter(ipSurface, std::make_unique<TScriptedImport>(surface));
        f.AddFilter(ipBackground, std::make_unique<TScriptedImport>(background));
    }
    static void Remember(const std::string& subkey, int page, const std::string& filter)
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(reg.OpenKey(std::string(VesqorProductKey) + subkey, true));
        reg.WriteInteger("vesqorPage", page);
        reg.WriteString("vesqorFilter", filter);
    }
    static std::string Setting(const std::string& subkey, const std::string& name)
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        // "<missing>" separates a value that was never written from one stored as an empty string,
        // a difference the folder test relies on.
        if (!reg.OpenKeyReadOnly(std::string(VesqorProductKey) + subkey) || !reg.ValueExists(name))
            return "<missing>";
        return reg.ReadString(name);
    }
    TFilterScript road[3], surface, background;
    std::string messageLine;
};

} // namespace

TEST_F(FilterDialogTest, PagesFollowTheOrderAndTheUnnamedKindIsHidden)
{
    TSysImportForm f(nullptr);
    Fill(f);
    const auto& order = f.PageOrder();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0].kind, ipRoad);
    EXPECT_EQ(order[1].kind, ipSurface);
    EXPECT_EQ(order[2].kind, ipBackground);
    EXPECT_EQ(order[3].kind, ipJeskaro);
    EXPECT_FALSE(order[3].visible);
    f.FormShow();
    EXPECT_EQ(f.Pages->Pages(0)->Name(), "RoadImportSheet");
    EXPECT_EQ(f.Pages->Pages(2)->Name(), "BackgroundImportSheet");
    EXPECT_EQ(f.Pages->PageCount(), 3);
    // The hidden sheet still exists but belongs to no page control, which is why the page count is
    // 3 and not 4.
    EXPECT_EQ(f.Sheets[ipJeskaro]->PageControl(), nullptr);
    // Nothing remembered: the first page and its first filter, described on the message line.
    EXPECT_EQ(f.Pages->ActivePageIndex(), 0);
    EXPECT_EQ(f.SelectedIndex(), 0);
    EXPECT_EQ(messageLine, "About Road A");
    EXPECT_EQ(f.ActiveControl(), f.ListBoxes[ipRoad]);
}

TEST_F(FilterDialogTest, ADisabledFilterIsGreyAndCannotRun)
{
    TSysImportForm f(nullptr);
    Fill(f);
    f.FormShow();
    // Road B is the filter Fill disables. The last argument tells whether the item is drawn as
    // selected, and it turns Road A to the highlight text colour.
    EXPECT_EQ(f.ItemColour(ipRoad, 1, false), clGrayText);
    EXPECT_EQ(f.ItemColour(ipRoad, 0, true), clHighlightText);
    EXPECT_EQ(f.ItemColour(ipRoad, 2, false), clWindowText);
    f.ListBoxes[ipRoad]->UserSelect(1);
    EXPECT_FALSE(f.OKButton->Enabled());
    // A double click is a second way to start a filter, so it must respect the disabled state as
    // the OK button does.
    f.ListBoxDblClick();
    EXPECT_EQ(road[1].runs, 0);
    f.ListBoxes[ipRoad]->UserSelect(2);
    EXPECT_TRUE(f.OKButton->Enabled());
}

TEST_F(FilterDialogTest, TheRememberedChoiceFallsBackWhenHiddenOrRenamed)
{
    struct Case {
        const char* what;
        int page;
        std::string filter;
        int wantPage, wantIndex;
    };
    // The remembered caption is looked for on the remembered page only, and a miss goes back to
    // the very first filter. Page 3 with "Drawing" gives page 0, although page 2 has that caption;
    // page 1 with an unknown caption gives page 0, not the first item of page 1; page 9 with "Road
    // C" gives item 0, although Road C is item 2 of page 0.
    const Case cases[] = {
        {"remembered", 2, "Drawing", 2, 0},
        {"second item", 0, "Road C", 0, 2},
        {"page now hidden", 3, "Drawing", 0, 0},
        {"caption gone", 1, "Old surface", 0, 0},
        {"page out of range", 9, "Road C", 0, 0},
    };
    for (const Case& c : cases) {
        // Both values are overwritten for each case, so nothing of the case before is left in the
        // key.
        Remember("\\Import", c.page, c.filter);
        TSysImportForm f(nullptr);
        Fill(f);
        f.FormShow();
        EXPECT_EQ(f.Pages->ActivePageIndex(), c.wantPage) << c.what;
        EXPECT_EQ(f.SelectedIndex(), c.wantIndex) << c.what;
    }
    // The export dialog reads through to the machine hive.
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        // The user's own key has to go first, otherwise its values could answer in place of the
        // machine's.
        reg.DeleteKey(std::string(VesqorProductKey) + "\\Export");
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(std::string(VesqorProductKey) + "\\Export", true));
        // Page 1 is not the default, so finding it active below shows that the machine value was
        // really read.
        reg.WriteInteger("vesqorPage", 1);
        reg.WriteString("vesqorFilter", "Tin");
    }
    // Declared before the form, and so destroyed after it and its filters.
    TFilterScript a, tin;
    a.caption = "Road out";
    tin.caption = "Tin";
    TSysExportForm e(nullptr);
    e.SetPageOrder({epRoad, epSurface});
    e.AddFilter(epRoad, std::make_unique<TScriptedExport>(a));
    e.AddFilter(epSurface, std::make_unique<TScriptedExport>(tin));
    e.FormShow();
    EXPECT_EQ(e.Pages->ActivePageIndex(), 1);
    EXPECT_EQ(e.SelectedKind(), epSurface);
}

TEST_F(FilterDialogTest, ConfigurationButtonRules)
{
    // Import: shown when an enabled filter has a configuration; enabled for a filter with one,
    // even a disabled filter.
    {
        TSysImportForm f(nullptr);
        road[1].configuration = true;  // disabled, with configuration
        Fill(f);
        f.FormShow();
        EXPECT_FALSE(f.ConfigButton->Visible());
    }
    {
        TSysImportForm f(nullptr);
        road[1].configuration = true;
        // Road C is enabled and has a configuration, which is what makes the button appear; Road B
        // alone did not in the block above.
        road[2].configuration = true;
        Fill(f);
        f.FormShow();
        EXPECT_TRUE(f.ConfigButton->Visible());
        f.ListBoxes[ipRoad]->UserSelect(1);
        EXPECT_TRUE(f.ConfigButton->Enabled());
        f.ListBoxes[ipRoad]->UserSelect(0);
        EXPECT_FALSE(f.ConfigButton->Enabled());
        f.ListBoxes[ipRoad]->UserSelect(2);
        // Set beforehand so that the mrNone expected below can only come from the click, which
        // must not let the dialog close.
        f.SetModalResult(mrOk);
        f.ConfigButtonClick();
        EXPECT_EQ(road[2].configured, 1);
        EXPECT_EQ(f.ModalResult(), mrNone);
    }
    // Export: only while OK is enabled.
    TFilterScript off, on;
    // Both export filters have a configuration and differ only in being enabled, so the button's
    // state can be traced to that alone.
    off.enabled = false;
    off.configuration = on.configuration = true;
    TSysExportForm e(nullptr);
    e.SetPageOrder({epRoad, epSurface});
    e.AddFilter(epRoad, std::make_unique<TScriptedExport>(off));
    e.AddFilter(epRoad, std::make_unique<TScriptedExport>(on));
    e.FormShow();
    EXPECT_TRUE(e.ConfigButton->Visible());
    e.ListBoxes[epRoad]->UserSelect(0);
    EXPECT_FALSE(e.ConfigButton->Enabled());
    e.ListBoxes[epRoad]->UserSelect(1);
    EXPECT_TRUE(e.ConfigButton->Enabled());
}

TEST_F(FilterDialogTest, AnExceptionIsReportedWithTheCaptionAndTheDialogComesBack)
{
    TSysImportForm f(nullptr);
    Fill(f);
    road[0].raise = true;
    // The answer is queued ahead because the message box comes up inside OKButtonClick.
    prompter.Answer(IDOK);
    f.FormShow();
    f.OKButtonClick();
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    const std::string text = prompter.Prompts()[0].text.GetString();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("An unexpected error occurred executing import filter Road A.", 0), 0u) << text;
    EXPECT_NE(text.find(".\n"), std::string::npos) << text;
    EXPECT_NE(text.find("The error is \"disk full\"."), std::string::npos) << text;
    EXPECT_FALSE(f.Succeeded);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.ModalResult(), mrNone);
    // The choice was remembered before the run.
    EXPECT_EQ(Setting("\\Import", "vesqorFilter"), "Road A");

    TFilterScript bad;
    bad.caption = "Out";
    bad.raise = true;
    TSysExportForm e(nullptr);
    e.SetPageOrder({epRoad, epSurface});
    e.AddFilter(epRoad, std::make_unique<TScriptedExport>(bad));
    prompter.Answer(IDOK);
    e.FormShow();
    e.OKButtonClick();
    // The prompter keeps the import's message as well, so the export's is the second one, at index
    // 1.
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    const std::string second = prompter.Prompts()[1].text.GetString();
    EXPECT_EQ(second.rfind("An unexpected error occurred executing export filter Out.", 0), 0u) << second;
    EXPECT_NE(second.find("The error is \"no road\"."), std::string::npos) << second;
}

TEST_F(FilterDialogTest, ASuccessfulImportRemembersItsFolderWithOneSeparator)
{
    struct Case {
        std::string folder, stored;
    };
    // One separator is added only where it is missing, and its kind follows the path:
    // "/data/drawings" gains a slash, "C:\jobs" a backslash. An empty folder stays empty instead
    // of becoming a lone separator.
    for (const Case& c : {Case{"", ""}, Case{"/data/drawings", "/data/drawings/"}, Case{"/data/drawings/", "/data/drawings/"},
                          Case{"C:\\jobs", "C:\\jobs\\"}, Case{"C:\\jobs\\", "C:\\jobs\\"}}) {
        TSysImportForm f(nullptr);
        Fill(f);
        road[0].folderOut = c.folder;
        // ShowModal does not return until the form is closed, so the OK click has to be queued
        // before the call.
        frontEnd.Add([&](TCustomForm&) { f.OKButtonClick(); });
        EXPECT_EQ(f.ShowModal(), mrOk);
        EXPECT_TRUE(f.Succeeded);
        EXPECT_EQ(Setting("", "Last Import Dir"), c.stored);
        EXPECT_EQ(f.ImportedItemList, std::vector<std::string>{"/data/a.dxf"});
        // The folder is offered to the next run.
        std::string offered;
        // The scripted filter does not override GetLastFolder, so the answer comes from the base
        // class.
        f.Filter(ipRoad, 0)->GetLastFolder(offered);
        EXPECT_EQ(offered, c.stored);
    }
    // A run that fails keeps the dialog open.
    TSysImportForm f(nullptr);
    Fill(f);
    // Changed after Fill, which works because the filter reads the script when it runs.
    road[0].result = false;
    f.FormShow();
    f.OKButtonClick();
    EXPECT_FALSE(f.Succeeded);
    EXPECT_TRUE(f.Visible());
}

namespace {
// A static script outlives every filter the factory makes, and the factory can reach it without
// capturing anything.
TFilterScript& RegisteredScript()
{
    static TFilterScript s;
    return s;
}
} // namespace

TEST_F(FilterDialogTest, TheShellListsTakeTheRegisteredFilters)
{
    // The former factory is kept and put back at the end, since the registration is shared by the
    // whole program.
    const TImportFactory saved = SetImportFactory("TImportDXF", [] {
        RegisteredScript().caption = "Registered drawing";
        return std::unique_ptr<TImportBase>(std::make_unique<TScriptedImport>(RegisteredScript()));
    });
    {
        TSysImportForm f(nullptr);
        AddRegisteredImportFilters(f);
        // Whatever else is registered, the drawing filter lands on the Background page.
        EXPECT_NE(f.ListBoxes[ipBackground]->Items.IndexOf("Registered drawing"), -1);
        // Emptied first, so the Import command found below must have been put there by
        // InstallFilterDialogSeams.
        VesqorSeams() = TVesqorSeams{};
        InstallFilterDialogSeams();
        EXPECT_TRUE(static_cast<bool>(VesqorSeams().Commands["Import"]));
        ExchangeSeams() = TExchangeSeams{};
        RoadSurfaceSeams() = TRoadSurfaceSeams{};
    }
    SetImportFactory("TImportDXF", saved);
}
