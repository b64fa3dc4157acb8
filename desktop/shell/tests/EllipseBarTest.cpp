// The error-ellipse bar: its buttons and controls, the scroll messages it hands to the controls,
// the tick size typed into its edit, the notifications 2273 and 2274, and its idle update.
#include "desktop/shell/CEllipseBar.h"
#include "desktop/shell/CMainCoolBar.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tErrorEllipseArtist.h"
#include "framework/plan/tPlanView.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"
#include "platform/win/WinCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A plan view that is a window, so that the bar can give it the focus.
class EllipseTestView : public CWnd, public tArtistView {};

// Gives each test a main frame with a plan view and an ellipse bar as its children. The scale and
// tick size belong to tErrorEllipseArtist and not to the bar, so they are shared by all bars and
// must be set afresh for each test.
class EllipseBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        tDesktop::Reset();
        tAppConfig::Initialise();
        ASSERT_NE(CUiResources::LoadLibrary("brannock/Brannock"), nullptr);
        // Sets the scale to 10 and the tick size to 1, the values from which the tests' expected
        // positions and steps start.
        tErrorEllipseArtist::SetPopulationCharacteristics(10, 1, 0, 0, 0);
        ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
        ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 40, 800, 500), frame, 1));
        ASSERT_TRUE(bar.Create(frame));
    }
    void TearDown() override
    {
        // The active view is cleared before its window goes, so that tDesktop is not left pointing
        // at it. The child windows are destroyed before the frame, and the frame pointer must not
        // be used after its DestroyWindow.
        tDesktop::SetActiveView(nullptr);
        bar.DestroyWindow();
        view.DestroyWindow();
        frame->DestroyWindow();
        tAppConfig::Shutdown();
        tDesktop::Reset();
    }
    // A notification block: header, a 32-bit field, then a 64-bit real.
    static std::vector<unsigned char> Block(UINT code, double value)
    {
        std::vector<unsigned char> block(sizeof(NMHDR) + 4 + 8, 0);
        NMHDR header{};
        header.code = code;
        std::memcpy(block.data(), &header, sizeof header);
        // The real follows the 32-bit field directly, at an offset that need not be a multiple of
        // eight, so it is copied bytewise and not stored through a double pointer.
        std::memcpy(block.data() + sizeof(NMHDR) + 4, &value, sizeof value);
        return block;
    }

    CFrameWnd* frame = new CFrameWnd;  // deletes itself when destroyed
    EllipseTestView view;
    CEllipseBar bar;
};

} // namespace

TEST_F(EllipseBarTest, ButtonsControlsAndSize)
{
    const std::vector<UINT> ids = {33433, ID_SEPARATOR, 33434, 33435, ID_SEPARATOR, 33431, 33436};
    // Fatal, because the loop below uses the bar's count to index ids.
    ASSERT_EQ(bar.GetCount(), static_cast<int>(ids.size()));
    for (int i = 0; i < bar.GetCount(); ++i) EXPECT_EQ(bar.GetItemID(i), ids[static_cast<size_t>(i)]) << i;
    UINT id = 0, style = 0;
    int width = 0;
    // For a separator the last value is its width in pixels, not an image index. Items 5 and 6 are
    // the places kept for the slider and the edit.
    bar.GetButtonInfo(5, id, style, width);
    EXPECT_EQ(width, 120);
    bar.GetButtonInfo(6, id, style, width);
    EXPECT_EQ(width, 90);
    // The controls lie in their separators, 23 pixels tall, and start disabled.
    CRect place, shown;
    bar.GetItemRect(5, &place);
    bar.Slider().GetWindowRect(&shown);
    // Only the sizes are compared: GetItemRect answers in the bar's client coordinates and
    // GetWindowRect in screen coordinates.
    EXPECT_EQ(shown.Width(), place.Width());
    EXPECT_EQ(shown.Height(), 23);
    EXPECT_EQ(bar.Slider().GetDlgCtrlID(), 33431);
    EXPECT_EQ(bar.Edit().GetDlgCtrlID(), 33436);
    EXPECT_EQ(bar.Spin().GetBuddy(), &bar.Edit());
    EXPECT_FALSE(bar.Slider().IsWindowEnabled());
    EXPECT_FALSE(bar.Edit().IsWindowEnabled());
    EXPECT_EQ(bar.Slider().GetPos(), 10) << "the track starts on the plan's scale";
    EXPECT_TRUE(bar.IsFlat());
    // The qualified call takes the plain toolbar's layout, leaving out the bar's own override,
    // which the next line measures against it.
    const CSize own = bar.CToolBar::CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    EXPECT_EQ(bar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK).cx, own.cx + 214);
}

TEST_F(EllipseBarTest, ControlsChangeThePlansScaleAndTickSize)
{
    // The controls start disabled and no idle update runs here, so the test enables them itself.
    bar.Slider().EnableWindow(TRUE);
    bar.Edit().EnableWindow(TRUE);
    bar.Spin().EnableWindow(TRUE);
    // The slider's drag reaches the plan at its end.
    bar.Slider().UserSetPos(30);
    // The track is logarithmic, ten positions to a power of ten: position 30 stands for 10^(30 /
    // 10) = 1000, and the starting position 10 for a scale of 10.
    EXPECT_DOUBLE_EQ(tErrorEllipseArtist::Scale(), 1000);
    // Every arrow press is one step, up and down, however often.
    const double steps[][2] = {{1, 2}, {1, 5}, {1, 10}, {-1, 5}, {-1, 2}, {-1, 1}, {-1, 0.5}};
    // Each row holds the direction of a press and the tick size expected after it. The size moves
    // along 1, 2, 5, 10 and back, down to 0.5, and each press starts from the result of the one
    // before.
    for (const auto& s : steps) {
        bar.Spin().UserStep(static_cast<int>(s[0]));
        EXPECT_DOUBLE_EQ(tErrorEllipseArtist::GetTickSize(), s[1]);
    }
    EXPECT_EQ(bar.Edit().GetWindowTextString(), tConvert::Length(0.5));

    // Text typed into the edit counts when the edit loses the focus, and only as a positive length.
    struct Typed {
        const char* text;
        double tick;
    };
    // The rows build on each other: the refused texts must leave the 2.5 set by the first row. The
    // final 0.2 shows that a refusal does not block later input, and 2.5 that a typed size need
    // not be one of the arrow steps.
    for (const Typed& t : {Typed{"2.5", 2.5}, {"0", 2.5}, {"-3", 2.5}, {"abc", 2.5}, {"0.2", 0.2}}) {
        bar.Edit().SetFocus();
        bar.Edit().SetWindowText(t.text);
        // Enter takes the focus out of the edit, and it is this loss of focus that applies the
        // text.
        bar.Edit().UserPressEnter();
        EXPECT_NE(CWnd::GetFocus(), &bar.Edit());
        EXPECT_DOUBLE_EQ(tErrorEllipseArtist::GetTickSize(), t.tick) << t.text;
    }
    EXPECT_DOUBLE_EQ(tErrorEllipseArtist::Scale(), 1000);
}

TEST_F(EllipseBarTest, NotificationsReachTheControlsThroughTheCoolBar)
{
    // This cool bar makes an ellipse bar of its own, separate from the fixture's bar. The bands
    // must exist before CreateBarWindows fills them.
    CMainCoolBar cool;
    ASSERT_TRUE(cool.OnCreateBands());
    ASSERT_TRUE(cool.CreateBarWindows(frame));
    ASSERT_NE(cool.EllipseBar(), nullptr);
    EXPECT_FALSE(cool.EllipseBar()->IsVisible()) << "the band starts hidden";
    cool.ToggleBand(CMainCoolBar::kEllipseBar);
    EXPECT_TRUE(cool.EllipseBar()->IsVisible());

    struct Case {
        UINT code;
        double value;
        long answer;
        int pos;
        double tick;
    };
    // Code 2274 carries a scale and moves the thumb, 1000 giving position 30; code 2273 carries a
    // tick size. Values that are not positive answer 0 and change nothing, so the second and
    // fourth rows expect what the row before them left.
    const Case cases[] = {
        {2274, 1000, 1, 30, 1}, {2274, -1, 0, 30, 1}, {2273, 2.5, 1, 30, 2.5}, {2273, 0, 0, 30, 2.5},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> block = Block(c.code, c.value);
        // Starts false so that the true below must come from PassNotify. A refused value still
        // counts as handled; only the answer tells it from an accepted one.
        bool handled = false;
        EXPECT_EQ(cool.PassNotify(reinterpret_cast<const NMHDR*>(block.data()), handled), c.answer) << c.code << " " << c.value;
        EXPECT_TRUE(handled);
        EXPECT_EQ(cool.EllipseBar()->Slider().GetPos(), c.pos);
        EXPECT_DOUBLE_EQ(tErrorEllipseArtist::GetTickSize(), c.tick);
    }
    EXPECT_DOUBLE_EQ(tErrorEllipseArtist::Scale(), 10) << "moving the thumb by notification changes no scale";
    std::vector<unsigned char> other = Block(2275, 1);
    // Starts true here, so the false expected below shows that PassNotify writes the flag for an
    // unknown code as well.
    bool handled = true;
    cool.PassNotify(reinterpret_cast<const NMHDR*>(other.data()), handled);
    EXPECT_FALSE(handled);

    // Without network adjustment there is no band and no bar.
    tDesktop::NoNetAdjust();
    CMainCoolBar without;
    ASSERT_TRUE(without.OnCreateBands());
    ASSERT_TRUE(without.CreateBarWindows(frame));
    // Code that uses EllipseBar() must allow for null, since the cool bar is created successfully
    // without it.
    EXPECT_EQ(without.EllipseBar(), nullptr);
    std::vector<unsigned char> block = Block(2274, 100);
    without.PassNotify(reinterpret_cast<const NMHDR*>(block.data()), handled);
    EXPECT_FALSE(handled);
}

TEST_F(EllipseBarTest, IdleUpdateFollowsTheActiveViewsDisplay)
{
    struct Step {
        const char* what;
        bool active;
        bool display;
        bool focusInEdit;
        bool enabled;
        bool focusOnView;
    };
    // The steps run on the same bar, so each begins with the enabled state left by the one before.
    // The third puts the focus in the edit and then turns the display off: the edit is disabled,
    // and the focus must pass to the view, as a disabled window would receive no keys.
    const Step steps[] = {
        {"no view", false, true, false, false, false},
        {"display on", true, true, false, true, false},
        {"display off with the focus in the edit", true, false, true, false, true},
        {"display on again", true, true, false, true, false},
        {"the view goes", false, true, true, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        view.SetErrorEllipseDisplay(s.display);
        tDesktop::SetActiveView(s.active ? &view : nullptr);
        if (s.focusInEdit) {
            // A disabled window cannot take the focus, so the edit is enabled before SetFocus,
            // whatever the last step left.
            bar.Edit().EnableWindow(TRUE);
            bar.Edit().SetFocus();
        }
        bar.OnUpdateCmdUI(frame, FALSE);
        EXPECT_EQ(bar.Slider().IsWindowEnabled() != FALSE, s.enabled);
        EXPECT_EQ(bar.Edit().IsWindowEnabled() != FALSE, s.enabled);
        if (s.focusOnView) {
            EXPECT_EQ(CWnd::GetFocus(), &view);
        }
        // LastView is checked only while a view is active; what it holds after the view has gone
        // is left open.
        if (s.active) {
            EXPECT_EQ(bar.LastView(), &view);
        }
    }
    // A data view that draws through no port of its own shows no ellipses.
    view.SetErrorEllipseDisplay(true);
    tDesktop::SetActiveView(&view);
    bar.OnUpdateCmdUI(frame, FALSE);
    // The controls must be enabled at this point, otherwise finding them disabled after the switch
    // to the other view would prove nothing.
    ASSERT_TRUE(bar.Slider().IsWindowEnabled());
    tDataView list;
    tDesktop::SetActiveView(&list);
    bar.OnUpdateCmdUI(frame, FALSE);
    EXPECT_FALSE(bar.Slider().IsWindowEnabled());
    EXPECT_FALSE(bar.Edit().IsWindowEnabled());
    // The list view is a local of this test and is gone before TearDown runs, so it is deactivated
    // while it still exists.
    tDesktop::SetActiveView(nullptr);
}
