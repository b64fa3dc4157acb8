// What the record pages share besides the sheet contract: values through the settings' display
// converters, unit suffixes on labels, the name edit that fills an empty export name as the user
// types, the 7-bit export-name edit, and tooltips.
#include "coordsys/automation/CUnicodeEdit.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/sheets/CVornaPropertySheet.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace page_values_test {

const char* const kPage = R"(
dialog 7201 0 0 220 100 "Values" child caption
  edit 7001 7 7 100 12 "" autohscroll
  edit 7002 7 27 100 12 "" autohscroll
  static 7003 7 47 100 8 "Height:"
  static 7004 7 60 100 8 "Offset"
end
)";

class ValuesPage final : public CVornaPropertyPage {
public:
    explicit ValuesPage(CPropertySheetEx2* sheet) : CVornaPropertyPage(7201, sheet) {}
    void SaveData() override {}
    BOOL ValidateData() override { return TRUE; }
};

class PageValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_NE(CUiResources::AddText(kPage, "values.ui", &error), nullptr) << error;
        CVornaAppManager::Get().Reset();
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        previousBeep = win::setBeepHook([this](UINT type) { beeps.push_back(type); });
    }
    void TearDown() override
    {
        win::setBeepHook(previousBeep);
        CVornaAppManager::Get().Reset();
    }
    std::string text(int id)
    {
        CString t;
        page.GetDlgItem(id)->GetWindowText(t);
        return t.GetString();
    }
    // Reads the control back through one of the page's exchanges; false when it refused.
    template <class F>
    bool save(F&& exchange)
    {
        try {
            CDataExchange dx(&page, TRUE);
            exchange(&dx);
        } catch (const CUserException&) {
            return false;
        }
        return true;
    }

    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    CPropertySheetEx2 sheet{"Sheet", FALSE};
    ValuesPage page{&sheet};
    std::vector<UINT> beeps;
    win::BeepHook previousBeep;
};

}  // namespace page_values_test

using page_values_test::PageValues;

// Each kind of value in the settings' units: shown, read back, an empty field, a text that does
// not parse (its message, the control kept for the focus).
TEST_F(PageValues, TypedValuesGoThroughTheSettingsConverters)
{
    CVornaAppManager& settings = CVornaAppManager::Get();
    settings.SetDistanceUnits(1, false);  // feet
    settings.SetHeightUnits(1, false);
    using Exchange = void (CVornaPropertyPage::*)(CDataExchange*, int, double&, vorna::tRealConverter*);
    using AngleExchange = void (CVornaPropertyPage::*)(CDataExchange*, int, double&, vorna::tAngleConverter*);
    struct Case {
        const char* what;
        Exchange real;
        AngleExchange angle;
        double value;          // shown, then read back
        bool emptyIsNull;
        const char* message;   // for a text that does not parse
    } cases[] = {
        {"length", &CVornaPropertyPage::DDX_Length, nullptr, 0.3048, true, "Please enter a number"},
        {"height", &CVornaPropertyPage::DDX_Height, nullptr, 3.048, true, "Please enter a number"},
        {"number", &CVornaPropertyPage::DDX_Number, nullptr, 0.9996, false, "Please enter a number"},
        {"angle", nullptr, &CVornaPropertyPage::DDX_Angle, 1e-5, false, "Please enter a number"},
        {"latitude", nullptr, &CVornaPropertyPage::DDX_Latitude, 0.9, false, "Please enter a latitude value"},
        {"longitude", nullptr, &CVornaPropertyPage::DDX_Longitude, -1.3, false, "Please enter a longitude value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto exchange = [&](CDataExchange* dx, double& v) {
            if (c.real)
                (page.*c.real)(dx, 7001, v, nullptr);
            else
                (page.*c.angle)(dx, 7001, v, nullptr);
        };
        double value = c.value;
        {
            CDataExchange dx(&page, FALSE);
            exchange(&dx, value);
        }
        EXPECT_FALSE(text(7001).empty());
        double back = 0;
        ASSERT_TRUE(save([&](CDataExchange* dx) { exchange(dx, back); }));
        EXPECT_NEAR(back, c.value, 1e-9);

        page.m_pInvalidControl = nullptr;
        page.SetDlgItemText(7001, "");
        back = 5;
        EXPECT_EQ(save([&](CDataExchange* dx) { exchange(dx, back); }), c.emptyIsNull);
        EXPECT_EQ(back, c.emptyIsNull ? 1e308 : 5);

        const std::size_t shown = prompter.Prompts().size();
        page.SetDlgItemText(7001, "not a value");
        EXPECT_FALSE(save([&](CDataExchange* dx) { exchange(dx, back); }));
        ASSERT_GT(prompter.Prompts().size(), shown);
        EXPECT_EQ(std::string(prompter.Prompts().back().text.GetString()), c.message);
        EXPECT_EQ(page.m_pInvalidControl, page.GetDlgItem(7001));
    }
    // Lengths show in the display unit: one foot.
    double foot = 0.3048;
    CDataExchange dx(&page, FALSE);
    page.DDX_Length(&dx, 7001, foot);
    EXPECT_NEAR(std::stod(text(7001)), 1.0, 1e-9);
    // The null value shows as an empty length.
    double none = 1e308;
    page.DDX_Height(&dx, 7001, none);
    EXPECT_EQ(text(7001), "");
}

TEST_F(PageValues, SettingsDriveTheConvertersAndTheLabels)
{
    CVornaAppManager& settings = CVornaAppManager::Get();
    settings.SetHeightUnits(7, false);
    EXPECT_EQ(settings.m_heightConverter.Unit(), 7);
    settings.SetAngleUnits(3, false);
    EXPECT_EQ(settings.m_angleConverter.AngleFormat(), 3);
    settings.SetAngleFormat(1, false);
    EXPECT_EQ(settings.m_angleConverter.DegreeStyle(), 1);
    EXPECT_EQ(settings.m_angleConverter.DecimalPlaces(), 10);
    settings.SetLatLongFormat(2, false);
    EXPECT_EQ(settings.m_latitudeConverter.DecimalPlaces(), 12);
    EXPECT_EQ(settings.m_longitudeConverter.DegreeStyle(), 2);
    EXPECT_EQ(settings.m_latitudeConverter.AngleFormat(), vorna::kAngleLatitude);

    CVornaAppManager::AppendSuffix(settings.HeightSuffix(), page.GetDlgItem(7003));
    CVornaAppManager::AppendSuffix(settings.HeightSuffix(), page.GetDlgItem(7004));
    EXPECT_EQ(text(7003), "Height (US ft) :");
    EXPECT_EQ(text(7004), "Offset (US ft)");
}

// On a new record the export name follows the name as it is typed, until a character the export
// name cannot hold, an arrow key or the loss of the focus; with an export name already there,
// nothing is copied.
TEST_F(PageValues, TheNameEditFillsAnEmptyExportName)
{
    CUnicodeEdit name;
    CExportNameEdit exportName;
    ASSERT_TRUE(exportName.SubclassDlgItem(7002, &page));
    {
        CDataExchange dx(&page, FALSE);
        DDX_NameControl(&dx, 7001, name, &exportName);
    }
    ASSERT_EQ(name.Companion(), &exportName);
    auto type = [&](std::u16string keys) {
        for (char16_t k : keys)
            name.SendMessage(WM_CHAR, k, 0);
    };
    struct Case {
        const char* what;
        const char* exportBefore;
        std::u16string typed;
        UINT stop;  // 0, or a message that ends the copying half-way
        const char* name;
        const char* exportAfter;
    } cases[] = {
        {"copied", "", u"Zone 5", 0, "Zone 5", "Zone 5"},
        {"an accented letter", "", u"Z\u00fcrich", 0, "Z\u00fcrich", "Z"},
        {"an arrow key", "", u"Ab", WM_KEYDOWN, "AbAb", "Ab"},
        {"the focus leaves", "", u"Ab", WM_KILLFOCUS, "AbAb", "Ab"},
        {"an export name given", "GIVEN", u"Zone", 0, "Zone", "GIVEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        name.SetWindowText("");
        exportName.SetWindowText(c.exportBefore);
        name.SendMessage(WM_SETFOCUS, 0, 0);
        type(c.typed);
        if (c.stop) {
            name.SendMessage(c.stop, c.stop == WM_KEYDOWN ? VK_LEFT : 0, 0);
            type(c.typed);
        }
        EXPECT_EQ(text(7001), std::string(c.name));
        EXPECT_EQ(text(7002), c.exportAfter);
    }
}

TEST_F(PageValues, TheExportNameEditKeepsSevenBitText)
{
    CExportNameEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(7002, &page));
    edit.SendMessage(WM_CHAR, 'A', 0);
    edit.SendMessage(WM_CHAR, 0xE9, 0);
    edit.SendMessage(WM_CHAR, 'b', 0);
    EXPECT_EQ(text(7002), "Ab");
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONWARNING});

    // After a paste: the letters beyond 7 bits go, the caret keeps its place in what is left.
    edit.SetWindowText("Z\u00fcrich Nord");
    edit.SetSel(8, 8);  // after "Zürich " (the ü is two bytes)
    edit.SendMessage(0x0302, 0, 0);  // WM_PASTE
    EXPECT_EQ(text(7002), "Zrich Nord");
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(beeps.size(), 2u);
    edit.SendMessage(0x0302, 0, 0);  // nothing to remove: no beep
    EXPECT_EQ(beeps.size(), 2u);
}

TEST_F(PageValues, TooltipsShowOverTheirControls)
{
    ASSERT_TRUE(page.m_toolTip.GetSafeHwnd());
    EXPECT_TRUE(page.AddToolTip(7001, "The record's name"));
    EXPECT_FALSE(page.AddToolTip(7999, "No such control"));
    EXPECT_EQ(page.m_toolTip.GetToolCount(), 1);
    MSG move{page.GetDlgItem(7001)->GetSafeHwnd(), WM_MOUSEMOVE, 0, 0, 0, {3, 3}};
    page.PreTranslateMessage(&move);
    EXPECT_TRUE(page.m_toolTip.IsTipShown());
    EXPECT_EQ(std::string(page.m_toolTip.GetShownText().GetString()), "The record's name");
    MSG click{page.GetDlgItem(7001)->GetSafeHwnd(), WM_LBUTTONDOWN, 0, 0, 0, {3, 3}};
    page.PreTranslateMessage(&click);
    EXPECT_FALSE(page.m_toolTip.IsTipShown());
}
