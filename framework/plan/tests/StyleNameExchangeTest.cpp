// The names of new layers and styles: refused formats, names in use by another record, the
// record's own name, trimming, and the no-failure flag.
#include "PlanProject.h"

#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tStyleDDX.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs the name exchange functions through a dialog whose DoDataExchange calls a replaceable
// function, so one dialog serves every row of a table. Each row starts from a known name, types
// into the edit control, saves with UpdateData(TRUE), then checks both the result and the name
// left behind. Refusals show a message, which the project's prompter answers from a queue filled
// beforehand.
class NameDlg : public CDialog {
public:
    NameDlg() : CDialog(540) {}
    void DoDataExchange(CDataExchange* pDX) override { exchange(pDX); }
    std::function<void(CDataExchange*)> exchange = [](CDataExchange*) {};
};

TEST(StyleNameExchangeTest, NamesInUseAndBadFormatsAreRefusedOwnNamesKept)
{
    CUiResources::Reset();
    ASSERT_NE(CUiResources::AddText("dialog 540 0 0 100 40 \"Name\" popup\n  edit 1006 5 5 80 12 \"\"\nend\n", "Name.ui", nullptr),
              nullptr);
    PlanProject project;
    tLayerNameLib layers;
    tLayerNameLib::SetCurrent(&layers);
    const long roads = layers.Add("Roads");
    tPointStyleLib points;
    tPointStyle mark;
    mark.SetName("Mark");
    ASSERT_TRUE(points.Store(mark));

    NameDlg dlg;
    ASSERT_TRUE(dlg.Create(540));
    auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(1006));
    struct Case {
        const char* what;
        bool layer;
        const char* typed;
        long handle;
        // Passed on for style rows; the layer call takes no flags.
        long flags;
        bool accepted;
        const char* stored;  // the name after the exchange
    };
    // Names are compared without regard to case: "roads" with handle 0 collides with "Roads",
    // while "ROADS" with that layer's own handle is stored. The last row types the same "mark" as
    // the refused style row, and only the flags differ: UpdateData succeeds, yet the name stays
    // "before".
    const Case cases[] = {
        {"new layer", true, "  Fences ", 0, 0, true, "Fences"},
        {"layer name in use", true, "roads", 0, 0, false, "before"},
        {"the layer's own name", true, "ROADS", roads, 0, true, "ROADS"},
        {"bad layer name", true, "a|b", 0, 0, false, "before"},
        {"empty: the dialog's own check", true, "", 0, 0, true, ""},
        {"style name in use", false, "mark", -1, 2, false, "before"},
        {"the style's own name", false, "Mark", mark.ID(), 2, true, "Mark"},
        {"bad style name", false, "[x]", -1, 2, false, "before"},
        {"refused without failing", false, "mark", -1, 0x48, true, "before"},
    };
    for (const Case& c : cases) {
        tString name = "before";
        dlg.exchange = [&](CDataExchange* pDX) {
            if (c.layer)
                DDX_NewLayerName(pDX, 1006, name, c.handle);
            else
                DDX_NewPointStyleName(pDX, 1006, name, c.handle, c.flags);
        };
        edit->UserType(c.typed);
        const bool shown = c.accepted ? false : true;
        // An answer is queued only for rows that must show a message, so an answer left over at
        // the end means that a refusal was silent.
        if (shown) project.prompter.Answer(IDOK);
        EXPECT_EQ(dlg.UpdateData(TRUE) != FALSE, c.accepted) << c.what;
        EXPECT_EQ(name, c.stored) << c.what;
    }
    EXPECT_EQ(project.prompter.Remaining(), 0) << "one message per refusal, none for the silent flag";
    dlg.DestroyWindow();
    tLayerNameLib::SetCurrent(nullptr);
    CUiResources::Reset();
}

} // namespace
