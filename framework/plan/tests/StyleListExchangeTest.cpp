// The colour, line type, symbol and font lists of the style dialogs: filled once, names and colour
// values exchanged both ways, unknown values kept, nothing chosen refused.
#include "framework/plan/tColourLib.h"
#include "framework/plan/tLinetypeLib.h"
#include "framework/plan/tStyleDDX.h"
#include "framework/plan/tSymbolPatternLib.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// Dialog whose exchange step is a replaceable function, so one open window can be run through
// different DDX calls: a test assigns exchange, then UpdateData(FALSE) loads the controls and
// UpdateData(TRUE) saves from them.
class StyleListDlg : public CDialog {
public:
    StyleListDlg() : CDialog(541) {}
    void DoDataExchange(CDataExchange* pDX) override { exchange(pDX); }
    // Starts as a no-op because calling an empty std::function throws.
    std::function<void(CDataExchange*)> exchange = [](CDataExchange*) {};
};

class StyleListExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resource table is static and shared between tests, so it is cleared both before and
        // after each one. Template 541 has to be added before Create can find it.
        CUiResources::Reset();
        ASSERT_NE(CUiResources::AddText("dialog 541 0 0 200 80 \"Style\" popup\n"
                                        "  combo 1030 5 5 90 80 \"\" droplist vscroll\n"
                                        "  combo 1121 5 20 90 80 \"\" droplist vscroll\n"
                                        "  combo 1032 5 35 90 80 \"\" droplist vscroll\n"
                                        "  combo 1066 5 50 90 80 \"\" droplist sort vscroll\n"
                                        "  edit 1006 100 5 80 12 \"\"\n"
                                        "end\n",
                                        "StyleList.ui", nullptr),
                  nullptr);
        ASSERT_TRUE(dlg.Create(541));
        dlg.exchange = [](CDataExchange* pDX) {
            DDX_LinetypeControl(pDX, 1030);
            DDX_SymbolControl(pDX, 1121);
            DDX_ColourControl(pDX, 1032);
            DDX_FontControl(pDX, 1066);
        };
        // The first exchange fills the four lists; the tests rely on finding them filled.
        ASSERT_TRUE(dlg.UpdateData(FALSE));
    }
    void TearDown() override
    {
        // The window goes before the resources it was created from.
        dlg.DestroyWindow();
        CUiResources::Reset();
    }
    // The cast is unchecked and the pointer is dereferenced at once, so id must be a combo of the
    // template.
    CComboBox& Box(int id) { return *static_cast<CComboBox*>(dlg.GetDlgItem(id)); }
    CScriptedPrompter prompter;
    // Declared after prompter, which it refers to, so that it is destroyed first.
    CPrompterScope scope{prompter};
    StyleListDlg dlg;
};

TEST_F(StyleListExchangeTest, ListsAreFilledOnceWithTheLibrariesAndTheirIds)
{
    ASSERT_EQ(Box(1030).GetCount(), tLinetypeLib::Count());
    ASSERT_EQ(Box(1121).GetCount(), tSymbolPatternLib::Count());
    ASSERT_EQ(Box(1032).GetCount(), tColourLib::Count());
    EXPECT_GT(Box(1066).GetCount(), 0);
    for (int i = 0; i < tLinetypeLib::Count(); ++i) {
        EXPECT_EQ(std::string(Box(1030).GetLBText(i).GetString()), tLinetypeLib::Name(i));
        // Line type ids count from 1: the item at index 0 carries 1.
        EXPECT_EQ(static_cast<std::int32_t>(Box(1030).GetItemData(i)), i + 1);
    }
    EXPECT_EQ(static_cast<std::int32_t>(Box(1121).GetItemData(2)), tSymbolPatternLib::PatternID(tSymbolPatternLib::Name(2)));
    const int red = Box(1032).FindStringExact(-1, "Red");
    ASSERT_GE(red, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(Box(1032).GetItemData(red)), tColourLib::ColourID("Red"));

    // An item the dialog put in front survives the next exchange: the lists are not refilled.
    Box(1032).InsertString(0, "(the symbol's colour)");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(Box(1032).GetCount(), tColourLib::Count() + 1);
    EXPECT_EQ(std::string(Box(1032).GetLBText(0).GetString()), "(the symbol's colour)");

    // A missing control fails the exchange.
    dlg.exchange = [](CDataExchange* pDX) { DDX_SymbolControl(pDX, 4711); };
    // The template has no control 4711.
    EXPECT_FALSE(dlg.UpdateData(FALSE));
}

TEST_F(StyleListExchangeTest, NamesRoundTripUnknownNamesAreKeptAndNoChoiceIsRefused)
{
    struct Case {
        bool symbol;
        const char* loaded;
        int selected;          // -1: none; -2: an added item at the end
        const char* saved;     // nullptr: refused, the name left alone
    };
    const Case cases[] = {
        {false, "dashed", 1, "Dashed"},
        {false, "Continuous", 0, "Continuous"},
        {false, "Railway", -2, "Railway"},
        {false, "", -1, nullptr},
        {true, "Circle", 1, "Circle"},
        {true, "north arrow", 11, "North Arrow"},
        {true, "Tree", -2, "Tree"},
        {true, "", -1, nullptr},
    };
    // All cases share one dialog, so an item added for an unknown name is still in its list when
    // later cases run.
    for (const Case& c : cases) {
        const int id = c.symbol ? 1121 : 1030;
        tString name = c.loaded;
        // The lambda refers to locals of this pass and must be replaced before the next UpdateData
        // once they are gone.
        dlg.exchange = [&](CDataExchange* pDX) {
            if (c.symbol)
                DDX_Symbol(pDX, id, name);
            else
                DDX_Linetype(pDX, id, name);
        };
        ASSERT_TRUE(dlg.UpdateData(FALSE)) << c.loaded;
        // Read after the load, so the count includes the added item: with n items before,
        // "Railway" sits at index n and the count is n + 1.
        const int expected = c.selected == -2 ? Box(id).GetCount() - 1 : c.selected;
        EXPECT_EQ(Box(id).GetCurSel(), expected) << c.loaded;
        // Overwritten so that a save has to write the name back from the list, in the library's
        // spelling ("dashed" returns as "Dashed"), while a refused save must leave "changed"
        // standing.
        name = "changed";
        const size_t prompts = prompter.Prompts().size();
        EXPECT_EQ(dlg.UpdateData(TRUE) != FALSE, c.saved != nullptr) << c.loaded;
        EXPECT_EQ(name, c.saved ? c.saved : "changed") << c.loaded;
        // A refusal prompts exactly once, a successful save not at all.
        EXPECT_EQ(prompter.Prompts().size(), prompts + (c.saved ? 0 : 1)) << c.loaded;
    }
    // The last case is a symbol with nothing chosen, so its prompt is the latest.
    EXPECT_EQ(prompter.Prompts().back().text, CString("Choose a symbol."));
}

TEST_F(StyleListExchangeTest, ColourValuesRoundTripThroughTheList)
{
    struct Case {
        std::uint32_t value;
        const char* shown;
    };
    // Red is the low byte of a colour value: 0x00563412 splits into 0x12 = 18, 0x34 = 52 and 0x56
    // = 86, shown as "RGB 18, 52, 86".
    const Case cases[] = {
        {tColourLib::ColourID("Dark Green"), "Dark Green"},
        {tColourLib::ColourID("Black"), "Black"},
        {0x00563412u, "RGB 18, 52, 86"},
        {tColourLib::SystemColour(8), "System colour 8"},
    };
    for (const Case& c : cases) {
        long colour = static_cast<long>(c.value);
        dlg.exchange = [&](CDataExchange* pDX) { DDX_ColourID(pDX, 1032, colour); };
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        ASSERT_GE(Box(1032).GetCurSel(), 0) << c.shown;
        EXPECT_EQ(std::string(Box(1032).GetLBText(Box(1032).GetCurSel()).GetString()), c.shown);
        colour = 12345;
        ASSERT_TRUE(dlg.UpdateData(TRUE)) << c.shown;
        EXPECT_EQ(static_cast<std::uint32_t>(colour), c.value) << c.shown;
    }
    // The loop has already added the item for 0x00563412, so loading that value again must select
    // it without growing the list.
    const int count = Box(1032).GetCount();
    long colour = 0x00563412;
    dlg.exchange = [&](CDataExchange* pDX) { DDX_ColourID(pDX, 1032, colour); };
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(Box(1032).GetCount(), count) << "a value added once is found again";

    Box(1032).SetCurSel(-1);
    colour = 7;
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    // The refused save leaves the variable as it was.
    EXPECT_EQ(colour, 7);
    ASSERT_FALSE(prompter.Prompts().empty());
    EXPECT_EQ(prompter.Prompts().back().text, CString("Choose a colour."));
}

} // namespace
