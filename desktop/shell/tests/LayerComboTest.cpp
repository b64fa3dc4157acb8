// The layer bar's combo box over a small set of layers.
#include "desktop/shell/CLayerBar.h"

#include "framework/plan/tPlanView.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Layers by name, in the order given; the current layer by name.
class LayerComboFakeSource : public tLayerComboSource {
public:
    explicit LayerComboFakeSource(std::vector<std::string> names) : names_(std::move(names))
    {
        for (const std::string& n : names_) layers_[n] = std::make_unique<tMapLayer>();
    }
    std::vector<Layer> Layers() const override
    {
        std::vector<Layer> out;
        for (const std::string& n : names_) out.push_back(Layer{n, layers_.at(n).get()});
        return out;
    }
    tMapLayer* Find(const std::string& name) const override
    {
        auto it = layers_.find(name);
        return it == layers_.end() ? nullptr : it->second.get();
    }
    std::string CurrentName() const override { return current; }
    void SetCurrent(const std::string& name) override { current = name; }
    void Add(const std::string& name)
    {
        names_.push_back(name);
        layers_[name] = std::make_unique<tMapLayer>();
    }
    std::string current;

private:
    std::vector<std::string> names_;
    std::map<std::string, std::unique_ptr<tMapLayer>> layers_;
};

class LayerComboTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        tDataView::SetActiveView(nullptr);
        host.DestroyWindow();
    }
    // The bar's combo box as a window in a host, without the bar's tool bar and images.
    void MakeCombo(CLayerBar& bar)
    {
        ASSERT_TRUE(host.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(bar.Combo().CComboBoxEx2::Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 250), &host, CLayerComboBox::kComboId));
        bar.Combo().Layout(2, 16, 21, 0, 250);
        bar.Combo().Attach(nullptr, 0);
    }
    // A click in the open list at a point of the list window.
    static void ListClick(CLayerComboBox& combo, int x, int y)
    {
        const HWND list = combo.GetListWindow()->GetSafeHwnd();
        ::SendMessage(list, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        ::SendMessage(list, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
        ::SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    CWnd host;
    LayerComboFakeSource source{{"Boundary", "Control", "Roads"}};
    tSurveyPlanView plan;
    tArtistView other;
};

TEST_F(LayerComboTest, ImagesFollowVisibilityAndSelectability)
{
    source.Find("Roads")->Selectable(false);
    source.Find("Control")->SetPortVisibility(false, 1);
    source.current = "Roads";
    tDataView::SetActiveView(&plan);
    CLayerBar bar(source);
    MakeCombo(bar);
    CLayerComboBox& combo = bar.Combo();
    int redraws = 0, prunes = 0, statuses = 0;
    combo.sendCommand = [&redraws](int command) { redraws += command == 32855; };
    combo.pruneSelection = [&prunes] { ++prunes; };
    combo.viewStatusChanged = [&statuses] { ++statuses; };
    bar.OnIdleUpdate();
    EXPECT_TRUE(combo.Enabled());
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetItem(0)->image, 0);
    EXPECT_EQ(combo.GetItem(1)->image, 6);
    EXPECT_EQ(combo.GetItem(2)->image, 2);
    EXPECT_EQ(combo.GetItem(2)->selectedImage, 3);
    EXPECT_EQ(combo.GetCurSel(), 2);

    // The state table, both columns.
    struct Case {
        int image, column, answer;
    };
    const Case table[] = {{0, 1, 2}, {2, 1, 0}, {4, 1, 6}, {6, 1, 4}, {0, 0, 6}, {2, 0, 4},
                          {4, 0, 2}, {6, 0, 0}, {1, 0, -1}, {8, 1, -1}};
    for (const Case& c : table) EXPECT_EQ(combo.NextImage(c.image, 0, c.column), c.answer) << c.image;
    EXPECT_EQ(statuses, 10);  // told every time, also without a change

    // Visibility of the selection field with the list closed: at once.
    bar.OnIdleUpdate();
    redraws = 0;
    combo.ChangeState(0, -1);
    EXPECT_EQ(redraws, 1);
    EXPECT_FALSE(source.Find("Roads")->PortVisibility() & 1);
    // Inside the open list: only at close-up.
    combo.DropDown();
    ListClick(combo, 5, 10);
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(combo.VisibilityPending());
    combo.CloseUp();
    EXPECT_EQ(redraws, 2);
    EXPECT_FALSE(combo.VisibilityPending());

    // Selectability with another kind of view: the flag changes, nothing is pruned or pending.
    tDataView::SetActiveView(&other);
    bar.OnIdleUpdate();  // another view: the list is refilled
    EXPECT_EQ(combo.GetItem(1)->image, 0);  // visibility is not shown outside plan views
    combo.ChangeState(1, 1);
    EXPECT_FALSE(source.Find("Control")->Selectable());
    EXPECT_EQ(prunes, 0);
    EXPECT_FALSE(combo.SelectabilityPending());
    tDataView::SetActiveView(&plan);
    bar.OnIdleUpdate();
    combo.DropDown();
    ListClick(combo, 20, 10);
    EXPECT_TRUE(combo.SelectabilityPending());
    combo.CloseUp();
    EXPECT_EQ(prunes, 1);
}

TEST_F(LayerComboTest, VisibilityIsThatOfTheActivePlanViewsOwnPort)
{
    // Two plan views: each has its own visibility bit; the bar shows and changes the active one's.
    tSurveyPlanView second;
    ASSERT_NE(second.PortBit(), plan.PortBit());
    source.Find("Control")->SetPortVisibility(false, plan.PortBit());
    source.current = "Roads";
    tDataView::SetActiveView(&second);
    CLayerBar bar(source);
    MakeCombo(bar);
    CLayerComboBox& combo = bar.Combo();
    int redraws = 0;
    combo.sendCommand = [&redraws](int command) { redraws += command == 32855; };
    bar.OnIdleUpdate();
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetItem(1)->image, 0);  // hidden only in the other view
    combo.ChangeState(0, -1);               // hide the current layer, Roads, in this view
    EXPECT_EQ(redraws, 1);
    EXPECT_FALSE(source.Find("Roads")->PortVisibility() & second.PortBit());
    EXPECT_TRUE(source.Find("Roads")->PortVisibility() & plan.PortBit());
    tDataView::SetActiveView(&plan);
    bar.OnIdleUpdate();
    EXPECT_EQ(combo.GetItem(1)->image, 6);
    EXPECT_EQ(combo.GetItem(2)->image, 0);
}

TEST_F(LayerComboTest, CurrentLayerAndRefills)
{
    tDataView::SetActiveView(&plan);
    CLayerBar bar(source);
    MakeCombo(bar);
    CLayerComboBox& combo = bar.Combo();
    bar.OnIdleUpdate();
    EXPECT_EQ(combo.GetCurSel(), 0);  // an empty current name shows item 0
    combo.SetCurSel(1);
    combo.OnSelEndOk();
    EXPECT_EQ(source.current, "Control");
    bar.OnIdleUpdate();
    EXPECT_EQ(bar.ShownLayer(), "Control");
    // The layer manager adds a layer: event 16 refills even while the bar is idle.
    source.Add("Annotations");
    combo.OnSystemEvent(15);
    EXPECT_EQ(combo.GetCount(), 3);
    combo.OnSystemEvent(16);
    EXPECT_EQ(combo.GetCount(), 4);
    // No active view: disabled, no text.
    tDataView::SetActiveView(nullptr);
    bar.OnIdleUpdate();
    EXPECT_FALSE(combo.Enabled());
    EXPECT_EQ(combo.GetCurSel(), -1);
}

} // namespace
