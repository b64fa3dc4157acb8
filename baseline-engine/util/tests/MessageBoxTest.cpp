/*
 * Checks message boxes, the wait cursor, the button dialog and window centring without a person at
 * the screen. Scripted prompters and front ends supply the answers and record what was asked,
 * while a hook collects the beeps. The dialog's layout is calculated a second time here, from text
 * extents and dialog base units, and compared with the template item by item. Hooks, cursor count
 * and screen size outlive a test, so they are put back afterwards.
 */
#include "baseline-engine/util/msgbox.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DialogUnits.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Screen.h"
#include "platform/win/UiThread.h"
#include "platform/win/WaitCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace msgbox_test {

class Boxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook captures this fixture, so the earlier hook is kept and must be back in place
        // before the fixture goes away.
        previousBeep = win::setBeepHook([this](UINT type) { beeps.push_back(type); });
    }
    void TearDown() override
    {
        win::setBeepHook(previousBeep);
        win::setUiThreadRunner({});
        // The module's own state is cleared first; the loop then ends whatever wait cursors are
        // still counted, as after a test that stopped halfway.
        wait_cursor_reset_state();
        while (win::waitCursorCount() > 0) win::endWaitCursor();
    }
    std::vector<UINT> beeps;
    win::BeepHook previousBeep;
};

TEST_F(Boxes, CaptionsIconsModalityAndBeeps)
{
    // The answers are used up in order, one for each box: the seventh box gets IDNO and the eighth
    // IDYES.
    CScriptedPrompter script{IDOK, IDOK, IDOK, IDOK, IDOK, IDOK, IDNO, IDYES};
    CPrompterScope scope(script);
    const struct {
        const char* caption;
        UINT icon;
        bool beep;
    } expected[] = {
        {"Error!", MB_ICONHAND, true},         {"Warning", MB_ICONEXCLAMATION, true},
        {"Failure!", MB_ICONHAND, true},       {"Status", MB_ICONASTERISK, false},
        {"Note", MB_ICONASTERISK, false},      {"Success!", MB_ICONEXCLAMATION, false},
        {"Note", MB_ICONQUESTION, false},      {"Proceed", MB_ICONQUESTION, false},
    };
    error_box("t0");
    warning_box("t1");
    EXPECT_EQ(failure_box("t2"), IDOK);
    EXPECT_EQ(status_box("t3"), IDOK);
    EXPECT_EQ(note_box("t4"), IDOK);
    EXPECT_EQ(success_box("t5"), IDOK);
    EXPECT_EQ(question_box("t6", nullptr, 0), IDNO);
    EXPECT_EQ(question_box("t7", "Proceed", MB_YESNOCANCEL | MB_DEFBUTTON2), IDYES);
    ASSERT_EQ(script.Prompts().size(), 8u);
    size_t beepsSeen = 0;
    for (size_t k = 0; k < 8; ++k) {
        const CPrompt& p = script.Prompts()[k];
        SCOPED_TRACE(k);
        // The texts t0 to t7 carry their call number, which ties each recorded prompt to its row
        // in the table.
        EXPECT_EQ(p.text, ("t" + std::to_string(k)).c_str());
        EXPECT_EQ(p.caption, expected[k].caption);
        EXPECT_EQ(p.type & MB_ICONMASK, expected[k].icon);
        // Masking both modality bits and comparing with one of them also proves that the
        // system-modal bit is clear.
        EXPECT_EQ(p.type & (MB_TASKMODAL | MB_SYSTEMMODAL), MB_TASKMODAL);
        if (expected[k].beep) ++beepsSeen;
    }
    // Only the number of beeps is compared: the error, warning and failure boxes make three, the
    // other five none.
    EXPECT_EQ(beeps.size(), beepsSeen);
    // With a null caption and flags of 0 the question box falls back to "Note" and Yes/No; the
    // call after it shows that a given caption, button set and default button are passed on.
    EXPECT_EQ(script.Prompts()[6].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(script.Prompts()[7].type & (MB_TYPEMASK | MB_DEFMASK), MB_YESNOCANCEL | MB_DEFBUTTON2);
}

TEST_F(Boxes, BoxesRunThroughTheUserInterfaceThreadRunner)
{
    int runs = 0;
    // The runner must call work itself before it returns, because note_box needs the answer from
    // it.
    win::setUiThreadRunner([&](const std::function<void()>& work) {
        ++runs;
        work();
    });
    CScriptedPrompter script{IDOK};
    CPrompterScope scope(script);
    EXPECT_EQ(note_box("via runner"), IDOK);
    EXPECT_EQ(runs, 1);
}

TEST_F(Boxes, WaitCursor)
{
    // An off without an on must not take the count below zero.
    wait_cursor_off();  // without a wait cursor: nothing
    EXPECT_EQ(win::waitCursorCount(), 0);
    EXPECT_EQ(wait_cursor_active(), 0);
    wait_cursor_on();
    EXPECT_EQ(wait_cursor_active(), 1);
    EXPECT_EQ(win::waitCursorCount(), 1);
    wait_cursor_off();
    EXPECT_EQ(wait_cursor_active(), 0);
    EXPECT_EQ(win::waitCursorCount(), 0);
}

// The layout rules of the button dialog, worked out here from text extents.
struct Expected {
    // All values are in dialog units. The array has room for three buttons, the longest label list
    // among the cases below.
    CRect icon, text, buttons[3];
    int width, height;
};

// Pixels become horizontal dialog units, four to a base width, rounded up so that text is never
// cut: 32 pixels at a base width of 7 give (128 + 6) / 7 = 19.
int duX(int px, int bx) { return (px * 4 + bx - 1) / bx; }
// The same upward rounding with eight units to a base height: 32 pixels at a height of 13 give
// (256 + 12) / 13 = 20.
int duY(int px, int by) { return (px * 8 + by - 1) / by; }

int textDu(const std::string& s, int bx)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // The extent depends on the selected font, so this must be the font the dialog is measured
    // with.
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    return duX(dc.GetTextExtent(s.c_str(), static_cast<int>(s.size())).cx, bx);
}

// Example with no icon, no lines and a single narrow "OK": block is 0, the button is 24 + 8 = 32
// wide, the width stays at its minimum of 100, the button runs from (100 - 32) / 2 = 34 to 66, and
// the height is 36.
Expected expectedLayout(const std::vector<std::string>& lines, bool hasIcon, const std::vector<std::string>& labels)
{
    const LONG base = GetDialogBaseUnits();
    // The low word holds the horizontal base unit and the high word the vertical one.
    const int bx = base & 0xFFFF, by = (base >> 16) & 0xFFFF;
    Expected e{};
    const int iw = hasIcon ? duX(32, bx) : 0, ih = hasIcon ? duY(32, by) : 0;
    int tw = 0;
    for (const auto& l : lines) tw = std::max(tw, textDu(l, bx));
    const int th = static_cast<int>(lines.size()) * 8;
    // The taller of icon and text sets the block, and the other is centred in it: beside an icon
    // 20 units high, a single line of 8 starts at 6 + (20 - 8) / 2 = 12.
    const int block = std::max(ih, th);
    e.icon = CRect(8, 6 + (block - ih) / 2, 8 + iw, 6 + (block - ih) / 2 + ih);
    e.text = CRect(16 + iw, 6 + (block - th) / 2, 16 + iw + tw, 6 + (block - th) / 2 + th);
    int lw = 0;
    for (const auto& l : labels) lw = std::max(lw, textDu(l, bx));
    // All buttons share one width, taken from the widest label but held between 24 and 60 before
    // the padding of 8, so a very long label gets a button of 68 and no more.
    const int bw = std::clamp(lw, 24, 60) + 8;
    const int n = static_cast<int>(labels.size());
    const int row = n ? n * bw + (n - 1) * 6 : 0;
    // The widest of three needs wins: the minimum, the text with its icon and margins, or the
    // button row with 8 units on either side.
    e.width = std::max({100, 16 + iw + tw + 8, row + 16});
    const int x0 = std::max(8, (e.width - row) / 2);
    for (int k = 0; k < n; ++k) e.buttons[k] = CRect(x0 + k * (bw + 6), 16 + block, x0 + k * (bw + 6) + bw, 30 + block);
    e.height = std::max(20, n ? 36 + block : 12 + block);
    return e;
}

TEST_F(Boxes, ButtonDialogLayout)
{
    // The screen size is fixed because the expected wrap width and the centre at 400, 300 depend
    // on it.
    SetScreenSize(800, 600);
    const LONG base = GetDialogBaseUnits();
    const int bx = base & 0xFFFF;
    // What is left for text in 600 pixels after the icon with its gap of 8 and a margin of 8 on
    // both sides.
    const int maxText = duX(600, bx) - (duX(32, bx) + 8) - 16;
    // A text of words long enough to wrap: the expected lines come from a greedy fill.
    std::vector<std::string> words;
    for (int k = 0; k < 40; ++k) words.push_back("baseline" + std::to_string(k));
    std::string longText;
    // Starting with one empty line keeps back() valid for the first word.
    std::vector<std::string> wrapped{""};
    for (const auto& w : words) {
        longText += (longText.empty() ? "" : " ") + w;
        const std::string joined = wrapped.back().empty() ? w : wrapped.back() + " " + w;
        // The test for an empty line lets a word stand alone even if it is wider than the limit,
        // so no blank line is made before it.
        if (!wrapped.back().empty() && textDu(joined, bx) > maxText) wrapped.push_back(w);
        else wrapped.back() = joined;
    }
    // If the text fitted on one line, the wrapped case would prove nothing.
    ASSERT_GT(wrapped.size(), 1u);

    const struct {
        const char* name;
        const char* text;
        std::uint16_t flags;
        std::vector<std::string> labels;
        std::vector<std::string> lines;
    } cases[] = {
        {"short", "Process now?", 2, {"Yes", "No"}, {"Process now?"}},
        {"wrapped", longText.c_str(), 2, {"Yes", "No", "A rather long label for a button"}, wrapped},
        {"two lines", "first line\nsecond", 4, {"OK"}, {"first line", "second"}},
        {"no text", nullptr, 0, {"OK"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const char*> labels;
        for (const auto& l : c.labels) labels.push_back(l.c_str());
        const CDialogRes res = button_box_template(c.text, "Engine", c.flags, static_cast<int>(labels.size()), labels.data());
        const Expected e = expectedLayout(c.lines, (c.flags & 0xF) != 0, c.labels);
        EXPECT_EQ(res.rect.Width(), e.width);
        EXPECT_EQ(res.rect.Height(), e.height);
        // The icon item is there even when the low four flag bits are 0; it is then an empty
        // rectangle.
        ASSERT_NE(res.FindItem(BB_ID_ICON), nullptr);
        EXPECT_EQ(res.FindItem(BB_ID_ICON)->rect, e.icon);
        if (c.text) {
            ASSERT_NE(res.FindItem(BB_ID_TEXT), nullptr);
            EXPECT_EQ(res.FindItem(BB_ID_TEXT)->rect, e.text);
        } else {
            EXPECT_EQ(res.FindItem(BB_ID_TEXT), nullptr);
        }
        for (size_t k = 0; k < c.labels.size(); ++k) {
            const CDialogItemRes* b = res.FindItem(BB_FIRST_BUTTON + static_cast<UINT>(k));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->rect, e.buttons[k]) << k;
            EXPECT_EQ(b->text, c.labels[k].c_str());
        }
        // Centred on the screen.
        RECT px{res.rect.left, res.rect.top, res.rect.right, res.rect.bottom};
        MapDialogRect(nullptr, &px);
        // The 4 pixels of tolerance take up the rounding between dialog units and pixels.
        EXPECT_NEAR((px.left + px.right) / 2, 400, 4);
        EXPECT_NEAR((px.top + px.bottom) / 2, 300, 4);
    }
    SetScreenSize(1920, 1080);
}

TEST_F(Boxes, ButtonDialogAnswers)
{
    CScriptedFrontEnd front;
    CFrontEndScope scope(front);
    int defaultSeen = 0;
    // Second button pressed; Escape; closed; time-out presses the default.
    front.Add([&](CWnd& w) {
        auto& d = dynamic_cast<CDialog&>(w);
        defaultSeen = static_cast<int>(d.GetDefID());
        d.SendMessage(WM_COMMAND, MAKEWPARAM(BB_FIRST_BUTTON + 1, BN_CLICKED), 0);
    });
    // The answer is the button's position counted from 1, so the control BB_FIRST_BUTTON + 1 gives
    // 2. Escape and closing give 0, which no button can return.
    EXPECT_EQ(button_box(nullptr, "Go?", "Engine", 2, 2, 1, "Yes", "No"), 2);
    // The default is also counted from 1: a default of 1 names the control BB_FIRST_BUTTON.
    EXPECT_EQ(defaultSeen, static_cast<int>(BB_FIRST_BUTTON));
    front.Add([](CWnd& w) { dynamic_cast<CDialog&>(w).PressEscape(); });
    EXPECT_EQ(button_box(nullptr, "Go?", "Engine", 2, 2, 1, "Yes", "No"), 0);
    front.Add([](CWnd& w) { w.SendMessage(WM_CLOSE, 0, 0); });
    EXPECT_EQ(button_box(nullptr, "Go?", "Engine", 2, 2, 2, "Yes", "No"), 0);
    front.Add([](CWnd&) {});
    // The two flags add arguments after the labels, a font name and size and then the time-out.
    // The scripted step does nothing, so 2 can only come from the default button being pressed
    // when time runs out.
    EXPECT_EQ(button_box(nullptr, "Go?", "Engine", 2 | BB_TIMEOUT | BB_FONT, 2, 2, "Yes", "No", "helv", 8, 1), 2);
    front.Add([](CWnd& w) { dynamic_cast<CDialog&>(w).PressEnter(); });
    EXPECT_EQ(button_box(nullptr, "Go?", "Engine", 0, 3, 3, "A", "B", "C"), 3);
    // No step is left over, so each of the calls above really opened a dialog.
    EXPECT_EQ(front.Remaining(), 0);
}

TEST_F(Boxes, WindowCentring)
{
    SetScreenSize(1000, 800);
    const LONG base = GetDialogBaseUnits();
    const int bx = base & 0xFFFF, by = (base >> 16) & 0xFFFF;
    CWnd parent, child, big;
    ASSERT_TRUE(parent.Create(nullptr, "parent", WS_POPUP, CRect(100, 100, 500, 400), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "child", WS_POPUP, CRect(0, 0, 100, 50), nullptr, 0));
    ASSERT_TRUE(big.Create(nullptr, "big", WS_POPUP, CRect(0, 0, 500, 400), nullptr, 0));
    window_center(parent, child, 0);
    CRect r;
    child.GetWindowRect(&r);
    // The parent's centre is 300, 250; half of the child's 100 by 50 taken off gives 250, 225.
    EXPECT_EQ(r, CRect(250, 225, 350, 275));
    window_center(parent, child, 4);
    child.GetWindowRect(&r);
    // The offset is in dialog units and applies to both axes, converted with rounding to the
    // nearest pixel: 4 units at a base height of 13 give (52 + 4) / 8 = 7 pixels.
    EXPECT_EQ(r.TopLeft(), CPoint(250 + (4 * bx + 2) / 4, 225 + (4 * by + 4) / 8));
    window_center_on_desktop(child, 0);
    child.GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(450, 375));
    // Past the right and bottom edges: 20 pixels inside.
    CWnd corner;
    ASSERT_TRUE(corner.Create(nullptr, "corner", WS_POPUP, CRect(600, 500, 1000, 800), nullptr, 0));
    window_center(corner, big, 0);
    big.GetWindowRect(&r);
    // Centred on 800, 650 the window would reach 1050 and 850, past both edges of the 1000 by 800
    // screen, so it is moved back to 480, 380.
    EXPECT_EQ(r.TopLeft(), CPoint(1000 - 500 - 20, 800 - 400 - 20));
    // Above or left of the screen: 20.
    window_center(parent, big, -400);
    big.GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(20, 20));
    CWnd huge;
    ASSERT_TRUE(huge.Create(nullptr, "huge", WS_POPUP, CRect(0, 0, 1200, 100), nullptr, 0));
    window_center_on_desktop(huge, 0);
    huge.GetWindowRect(&r);
    // Centred, the window would span -100 to 1100. The right-edge rule puts it at -220, and the
    // rule for the left edge does not then raise it to 20.
    EXPECT_EQ(r.left, 1000 - 1200 - 20);
    SetScreenSize(1920, 1080);
}

} // namespace msgbox_test
