// The baseline engine's progress window as the front end shows it: its two text lines, the bar
// following progress_update and the Cancel button reaching the run.
#include "ui/qt/DialogWidget.h"

#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/WinCtrl.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

namespace engineprogress_test {

// Drives one progress window through its life over a real engine window: open, report, cancel,
// hide, reset. The calls go in through the engine's progress functions, and the results are read
// from the Qt widgets that the front end made for the same window. The steps depend on each other,
// since the widgets found after opening are the ones checked again after the later calls.
TEST(EngineProgress, TheWindowShowsItsLinesBarAndCancelButton)
{
    auto* frontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
    ASSERT_NE(frontEnd, nullptr);
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    CWnd engine;
    ASSERT_TRUE(engine.Create(nullptr, "FerrixDLLProc", WS_POPUP, CRect(100, 100, 740, 580), nullptr, 0));
    engine.ShowWindow(SW_SHOW);
    // Set before progress_open, so that the engine has its window when the progress window is
    // made.
    set_engine_window(engine.GetSafeHwnd());

    ASSERT_EQ(progress_open("Processing baselines", "Baseline 3 of 8\nROVR0451 - BASE0451", 2, 1), 1);
    CWnd* window = CWnd::FromHandle(progress_window());
    ASSERT_NE(window, nullptr);
    QDialog* widget = frontEnd->ModelessWidget(*window);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Processing baselines"));
    auto* dialogWidget = static_cast<uiqt::DialogWidget*>(widget);
    auto* text = qobject_cast<QLabel*>(dialogWidget->widgetFor(PROGRESS_ID_TEXT));
    auto* bar = qobject_cast<QProgressBar*>(dialogWidget->widgetFor(PROGRESS_ID_BAR));
    auto* cancel = qobject_cast<QPushButton*>(dialogWidget->widgetFor(PROGRESS_ID_BUTTON));
    ASSERT_TRUE(text && bar && cancel);
    EXPECT_EQ(text->text(), QStringLiteral("Baseline 3 of 8\nROVR0451 - BASE0451"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(cancel->isVisible());

    EXPECT_EQ(progress_update(45, "Baseline 4 of 8\nROVR0452 - BASE0451"), 0);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 45);
    EXPECT_EQ(text->text(), QStringLiteral("Baseline 4 of 8\nROVR0452 - BASE0451"));

    // Cancel on the window reaches the run at its next report.
    cancel->click();
    QApplication::processEvents();
    int result = progress_update(50, nullptr);
    // The click may be seen by the first report or by the one after it: 0 means go on, so a first
    // 0 is followed by one more try, and 1 must have come by then.
    if (result == 0) result = progress_update(50, nullptr);
    EXPECT_EQ(result, 1);

    progress_hide();
    // Hiding keeps the widget, so the pointer can still be asked; the lookup gives null after the
    // reset below.
    EXPECT_FALSE(widget->isVisible());
    progress_reset_state();
    EXPECT_EQ(frontEnd->ModelessWidget(*window), nullptr);
    handles_reset_state();
    engine.DestroyWindow();
}

} // namespace engineprogress_test
