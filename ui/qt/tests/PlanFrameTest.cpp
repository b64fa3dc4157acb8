// The plan view in a child frame of the Qt main window (offscreen): the child frame's view made
// from the plan view window class is drawn by the sub-window's view widget, sized by it, and
// clicked through it.
#include "ui/qt/DrawView.h"
#include "ui/qt/FrameWindow.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tMouseTool.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Messages.h"

#include <QtGui/QWheelEvent>
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr UINT kPlanFrameId = 30200;  // IDR_TESTFRAME of the test resources

class PfDoc : public CDocument {
    DECLARE_DYNCREATE(PfDoc)
};
IMPLEMENT_DYNCREATE(PfDoc, CDocument)

class PfApp : public CWinApp {
public:
    PfApp() : CWinApp("Plan Frame Test") {}
};

void PfDrain()
{
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST(PlanFrameTest, AChildFrameShowsThePlanViewAndPassesTheMouseToIt)
{
    CUiResources::Reset();
    std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/platform/mfc/tests/data/TestDialogs.ui", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    ASSERT_NE(CUiResources::AddText(text.str(), "TestDialogs.ui", &error), nullptr) << error;
    tDesktop::Reset();
    tDataView::SetActiveView(nullptr);
    tDorxQuastelDrawing model;
    tQuastelEntity line;
    line.kind = tQuastelEntity::Polyline;
    line.coords = {{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}};
    line.colour = 0x00C000;
    model.AddEntity(line);
    tDorxQuastelDrawing::SetTheModel(&model);

    PfApp app;
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(kPlanFrameId));
    app.m_pMainWnd = main;
    auto* docTemplate = new CMultiDocTemplate(kPlanFrameId, RUNTIME_CLASS(PfDoc), RUNTIME_CLASS(CMDIChildWnd),
                                              RUNTIME_CLASS(tPlanViewWnd));
    app.AddDocTemplate(docTemplate);
    {
        uiqt::FrameWindow window(main);
        window.resize(800, 600);
        window.show();
        ASSERT_NE(docTemplate->OpenDocumentFile(nullptr), nullptr);
        ASSERT_EQ(main->MDIChildren().size(), 1u);
        CMDIChildWnd* child = main->MDIChildren()[0];
        QApplication::processEvents();
        uiqt::DrawView* widget = window.childView(child);
        ASSERT_NE(widget, nullptr);
        auto* wnd = dynamic_cast<tPlanViewWnd*>(child->GetActiveView());
        ASSERT_NE(wnd, nullptr);
        EXPECT_EQ(widget->window(), wnd);
        tSurveyPlanView& view = wnd->PlanView();
        EXPECT_EQ(view.ClientSize(), CSize(widget->viewport()->width(), widget->viewport()->height()));

        // The whole model fits the sub-window; its green outline is in the widget's raster.
        widget->viewport()->repaint();
        int green = 0;
        for (std::uint32_t px : widget->backing()->pixels) green += (px & 0xFFFFFF) == 0x00C000;
        EXPECT_GT(green, 100);

        // A click in the widget reaches the tool of the desktop's tool number (Zoom In).
        tDesktop::ActiveMouseTool(3);
        const double before = view.Scale();
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
        EXPECT_NEAR(view.Scale(), before / 2, before * 1e-9);
        EXPECT_EQ(tDesktop::ActiveView(), &view);
        tDesktop::ActiveMouseTool(0);

        // The wheel over the widget zooms about the pointer: the ground under it stays.
        const CoreQuastel::C2DCoord ground = view.WorldCoord(POINT{40, 30});
        const QPointF at(40, 30);
        QWheelEvent wheel(at, widget->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget->viewport(), &wheel);
        EXPECT_NEAR(view.Scale(), before / 2 / tPlanViewWnd::kWheelFactor, before * 1e-9);
        const CoreQuastel::C2DCoord still = view.WorldCoord(POINT{40, 30});
        EXPECT_NEAR(still.x, ground.x, view.MetresPerPixel());
        EXPECT_NEAR(still.y, ground.y, view.MetresPerPixel());

        main->DestroyWindow();
        PfDrain();
    }
    tDorxQuastelDrawing::SetTheModel(nullptr);
    tDesktop::Reset();
    CUiResources::Reset();
}

} // namespace
