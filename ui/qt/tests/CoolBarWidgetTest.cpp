// The cool bar widget over the main cool bar's model: it shows the visible bands in order, paints
// the layer and error-ellipse bands' controls, wraps onto a second row when narrow, and hands button
// presses to the model.
#include "ui/qt/CoolBarWidget.h"
#include "ui/qt/ListWindowWidget.h"

#include "framework/app/tDesktop.h"
#include "desktop/shell/CEllipseBar.h"
#include "desktop/shell/CMainCoolBar.h"
#include "desktop/shell/tListWindow.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtGui/QHelpEvent>
#include <QtGui/QImage>
#include <QtWidgets/QToolTip>
#include <QtTest/QTest>

#include <cstdint>
#include <vector>

namespace {

// The frame the bars send their commands to.
class CoolBarTestFrame : public CFrameWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(static_cast<int>(LOWORD(wParam)));
        return TRUE;
    }
    std::vector<int> commands;
};

} // namespace

TEST(CoolBarWidgetTest, PaintsTheVisibleBandsAndPassesPresses)
{
    win::RegistryStore::erase();
    tDesktop::Reset();
    tAppConfig::Initialise();
    ASSERT_NE(CUiResources::LoadLibrary("brannock/Brannock"), nullptr);
    auto* frame = new CoolBarTestFrame;  // deletes itself when destroyed
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    {
        CMainCoolBar cool;
        ASSERT_TRUE(cool.OnCreateBands());
        ASSERT_TRUE(cool.CreateBarWindows(frame));
        cool.ResetBands();
        cool.ShowBand(CMainCoolBar::kLayerBar, true);
        cool.ShowBand(CMainCoolBar::kEllipseBar, true);
        EXPECT_TRUE(frame->ControlBars().empty()) << "the bands' bars are not the frame's tool bars";

        uiqt::CoolBarWidget widget(cool);
        widget.resize(1400, widget.sizeHint().height());  // wide enough for the four bands with their buttons
        widget.show();
        QCoreApplication::processEvents();
        std::vector<int> shown;
        for (const auto& p : widget.placed()) shown.push_back(p.band);
        EXPECT_EQ(shown, (std::vector<int>{33233, 33235, 33234, 33240}));
        const QImage wide = widget.grab().toImage();
        EXPECT_EQ(wide.size(), widget.size());
        // Buttons show their images, centred on the button, instead of their names.
        int drawn = 0;
        const std::vector<coolbar::Band> bands = cool.DescribeBands();
        for (size_t i = 0; i < bands.size(); ++i) {
            size_t k = 0;
            for (const coolbar::Button& b : bands[i].buttons) {
                if (!b.command) continue;
                const QRect br = widget.placed()[i].buttons[k++].second;
                ASSERT_EQ(b.image.size(), 16u * 15u) << b.command;
                const QPoint at(br.left() + (br.width() - 16) / 2, br.top() + (br.height() - 15) / 2);
                int opaque = 0, same = 0;
                for (int y = 0; y < 15; ++y)
                    for (int x = 0; x < 16; ++x) {
                        const std::uint32_t p = b.image[static_cast<size_t>(y * 16 + x)];
                        if (!(p >> 24)) continue;
                        ++opaque;
                        const QRgb c = wide.pixel(at + QPoint(x, y));
                        if (!b.enabled || (c & 0xFFFFFF) == (p & 0xFFFFFF)) ++same;
                    }
                EXPECT_GT(opaque, 0) << b.command;
                EXPECT_EQ(same, opaque) << b.command;
                ++drawn;
            }
        }
        EXPECT_EQ(drawn, 4 + 7 + 1 + 3);
        // The name is the button's tool tip.
        const QPoint first = widget.placed()[0].buttons[0].second.center();
        QHelpEvent help(QEvent::ToolTip, first, widget.mapToGlobal(first));
        QCoreApplication::sendEvent(&widget, &help);
        EXPECT_EQ(QToolTip::text(), "New Project");
        // The bands lie in one row, left to right, without overlapping.
        for (size_t i = 1; i < widget.placed().size(); ++i) {
            EXPECT_EQ(widget.placed()[i].rect.top(), 0);
            EXPECT_GE(widget.placed()[i].rect.left(), widget.placed()[i - 1].rect.right());
        }

        // A press on the ellipse band's second button sends its command to the frame.
        const auto& ellipse = widget.placed().back();
        ASSERT_EQ(ellipse.buttons.size(), 3u);
        EXPECT_EQ(ellipse.buttons[1].first, 33434);
        QTest::mouseClick(&widget, Qt::LeftButton, {}, ellipse.buttons[1].second.center());
        EXPECT_EQ(frame->commands, (std::vector<int>{33434}));

        // Narrow, the bands wrap onto another row; a hidden band goes.
        widget.resize(300, widget.height());
        widget.refresh();
        EXPECT_GT(widget.placed().back().rect.top(), 0);
        EXPECT_GT(widget.sizeHint().height(), 31);
        cool.ToggleBand(CMainCoolBar::kLayerBar);
        widget.refresh();
        shown.clear();
        for (const auto& p : widget.placed()) shown.push_back(p.band);
        EXPECT_EQ(shown, (std::vector<int>{33233, 33235, 33240}));
    }
    frame->DestroyWindow();
    tAppConfig::Shutdown();
    tDesktop::Reset();
}

TEST(ListWindowWidgetTest, FollowsTheModelsHeightAndItsSplitter)
{
    win::RegistryStore::erase();
    tAppConfig::Initialise();
    {
        tListWindow model;
        uiqt::ListWindowWidget widget([&] { return model.DockedHeight(); }, [&](int dy) { model.SplitterEndTrack(dy); });
        widget.resize(600, 10);
        widget.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(widget.height(), model.DockedHeight() + 5);
        // A drag of the strip 40 pixels up makes the window 40 pixels taller; one far down stops at
        // the model's smallest height. A press below the strip drags nothing.
        struct Drag {
            int from, to;
            int height;
        };
        const int start = model.DockedHeight();
        for (const Drag& d : {Drag{2, -38, start + 40}, Drag{20, -100, start + 40}, Drag{2, 1000, 20}}) {
            QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(100, d.from));
            QTest::mouseMove(&widget, QPoint(100, d.to));
            QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(100, d.to));
            EXPECT_EQ(model.DockedHeight(), d.height) << d.from << " to " << d.to;
            EXPECT_EQ(widget.height(), d.height + 5);
        }
        // With limits the drag line stops at them: 30 pixels above the strip at most.
        widget.setTrackLimits([](int& lower, int& upper) {
            lower = -30;
            upper = 1000;
        });
        const int limited = model.DockedHeight();
        QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(100, 0));
        QTest::mouseMove(&widget, QPoint(100, -300));
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(100, -300));
        EXPECT_EQ(model.DockedHeight(), limited + 30);
        const QImage shot = widget.grab().toImage();
        EXPECT_EQ(shot.size(), widget.size());
    }
    tAppConfig::Shutdown();
}

// A right click on the bar shows the model's context menu, the bands of the current workspace
// checked as they show; the entry chosen goes to the model, which sends its command to the frame.
TEST(CoolBarWidgetTest, TheContextMenuListsTheWorkspacesBandsAndSendsTheChoice)
{
    win::RegistryStore::erase();
    tDesktop::Reset();
    tAppConfig::Initialise();
    ASSERT_NE(CUiResources::LoadLibrary("brannock/Brannock"), nullptr);
    auto* frame = new CoolBarTestFrame;  // deletes itself when destroyed
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    {
        CMainCoolBar cool;
        ASSERT_TRUE(cool.OnCreateBands());
        ASSERT_TRUE(cool.CreateBarWindows(frame));
        cool.ResetBands();
        uiqt::CoolBarWidget widget(cool);
        widget.resize(1400, widget.sizeHint().height());
        widget.show();
        QCoreApplication::processEvents();
        const QPoint at(5, 5);
        const auto rightClick = [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
            QCoreApplication::sendEvent(&widget, &event);
        };

        // No current workspace: no menu, nothing sent.
        rightClick();
        EXPECT_TRUE(frame->commands.empty());

        tWorkspaceDescriptor plain;
        plain.Name = "Plain";
        tDesktop::AddWorkspace(plain);
        ASSERT_TRUE(tDesktop::CurrentWorkspace("Plain"));
        std::vector<std::pair<int, bool>> listed;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* toolbarB = nullptr;
            for (QAction* a : menu->actions()) {
                listed.emplace_back(a->data().toInt(), a->isChecked());
                if (a->data().toInt() == CMainCoolBar::kToolbarB)
                    toolbarB = a;
            }
            ASSERT_NE(toolbarB, nullptr);
            menu->setActiveAction(toolbarB);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        rightClick();
        std::vector<std::pair<int, bool>> expected;
        for (const CMainCoolBar::MenuItem& item : cool.ContextMenu())
            expected.emplace_back(item.command, item.checked);
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(frame->commands, (std::vector<int>{CMainCoolBar::kToolbarB}));
    }
    frame->DestroyWindow();
    CUiResources::Reset();
    tDesktop::Reset();
    tAppConfig::Shutdown();
}
