// The layer bar's check-list combo box in the cool bar: the closed box shows the current layer with
// its state images; clicks on the field and in the dropped list hide, show and lock layers and
// choose the current one, through the box's windows (offscreen).
#include "ui/qt/CheckListCombo.h"
#include "ui/qt/CoolBarWidget.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tPlanView.h"
#include "desktop/shell/CLayerBar.h"
#include "desktop/shell/CMainCoolBar.h"
#include "engine/settings/tAppConfig.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace layerchecklist_test {

class FakeLayers : public tLayerComboSource {
public:
    explicit FakeLayers(std::vector<std::string> names) : names_(std::move(names))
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
    std::string CurrentName() const override { return *current; }
    void SetCurrent(const std::string& name) override { *current = name; }
    std::shared_ptr<std::string> current = std::make_shared<std::string>("Boundary");

private:
    std::vector<std::string> names_;
    std::map<std::string, std::unique_ptr<tMapLayer>> layers_;
};

class Frame : public CFrameWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(static_cast<int>(LOWORD(wParam)));
        return TRUE;
    }
    std::vector<int> commands;
};

// Pixels of the padlock's gold in a picture.
int goldPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xC89600) ++n;
    return n;
}

} // namespace layerchecklist_test

TEST(LayerCheckListTest, ClicksHideShowAndLockLayersAndChooseTheCurrentOne)
{
    using namespace layerchecklist_test;
    win::RegistryStore::erase();
    tDesktop::Reset();
    tAppConfig::Initialise();
    ASSERT_NE(CUiResources::LoadLibrary("brannock/Brannock"), nullptr);
    tSurveyPlanView plan;
    tDataView::SetActiveView(&plan);
    auto* frame = new Frame;  // deletes itself when destroyed
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    {
        auto source = std::make_unique<FakeLayers>(std::vector<std::string>{"Boundary", "Control", "Roads"});
        FakeLayers& layers = *source;
        std::shared_ptr<std::string> current = layers.current;
        CMainCoolBar cool;
        ASSERT_TRUE(cool.OnCreateBands());
        ASSERT_TRUE(cool.CreateBarWindows(frame, std::move(source)));
        cool.ResetBands();
        cool.ShowBand(CMainCoolBar::kLayerBar, true);
        uiqt::CoolBarWidget bar(cool);
        bar.resize(1200, bar.sizeHint().height());
        bar.show();
        QCoreApplication::processEvents();
        uiqt::CheckListComboWidget* combo = bar.comboWidget(CMainCoolBar::kLayerBar);
        ASSERT_NE(combo, nullptr);
        CLayerComboBox& box = cool.LayerBar()->Combo();
        EXPECT_EQ(combo->box(), box.GetSafeHwnd());
        EXPECT_TRUE(combo->isEnabled()) << "a plan view is active";
        EXPECT_EQ(box.GetFieldWindow()->GetWindowTextString(), CString("Boundary"));
        EXPECT_EQ(goldPixels(combo->grab().toImage()), 0) << "nothing is locked";

        const QRect field = combo->fieldRect();
        // Beside the images: the list drops down with every layer.
        QTest::mouseClick(combo, Qt::LeftButton, {}, field.topLeft() + QPoint(120, 8));
        QWidget* popup = combo->popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(box.Dropped());
        EXPECT_EQ(box.GetCount(), 3);
        EXPECT_EQ(popup->height(), 3 * 21 + 2);
        // The eye column of Control: hidden in the plan view, the list stays open; the plan is
        // redrawn when the list closes.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(1 + 6, 1 + 21 + 8));
        EXPECT_FALSE(layers.Find("Control")->PortVisibility() & 1);
        EXPECT_TRUE(box.Dropped());
        EXPECT_EQ(combo->popup(), popup);
        EXPECT_EQ(box.GetItem(1)->image, 6);
        EXPECT_EQ(frame->commands, std::vector<int>{});
        // The lock column of Roads: not selectable any more.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(1 + 22, 1 + 2 * 21 + 8));
        EXPECT_FALSE(layers.Find("Roads")->Selectable());
        EXPECT_EQ(box.GetItem(2)->image, 2);
        EXPECT_GT(goldPixels(popup->grab().toImage()), 0) << "the padlock shows in the list";
        // The name of Control: it becomes the current layer, the list closes, the plan is redrawn.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(100, 1 + 21 + 8));
        EXPECT_FALSE(box.Dropped());
        EXPECT_EQ(combo->popup(), nullptr);
        EXPECT_EQ(*current, "Control");
        EXPECT_EQ(frame->commands, std::vector<int>{CLayerComboBox::kRedrawCommand});
        EXPECT_EQ(box.GetFieldWindow()->GetWindowTextString(), CString("Control"));

        // On the closed box, the eye column of the current layer shows it again at once.
        QTest::mouseClick(combo, Qt::LeftButton, {}, field.topLeft() + QPoint(5 + 6, 8));
        EXPECT_TRUE(layers.Find("Control")->PortVisibility() & 1);
        EXPECT_FALSE(box.Dropped());
        EXPECT_EQ(frame->commands, (std::vector<int>{CLayerComboBox::kRedrawCommand, CLayerComboBox::kRedrawCommand}));
        // Its lock column locks it; the padlock shows in the closed box.
        QTest::mouseClick(combo, Qt::LeftButton, {}, field.topLeft() + QPoint(5 + 22, 8));
        EXPECT_FALSE(layers.Find("Control")->Selectable());
        EXPECT_GT(goldPixels(combo->grab().toImage()), 0);

        // Without an active view the box is disabled and does not open.
        tDataView::SetActiveView(nullptr);
        bar.refresh();
        EXPECT_FALSE(combo->isEnabled());
        box.DropDown();
        EXPECT_FALSE(box.Dropped());
    }
    frame->DestroyWindow();
    tDataView::SetActiveView(nullptr);
    tAppConfig::Shutdown();
    tDesktop::Reset();
    CUiResources::Reset();
}
