// The framework's point computation dialog, duplicate point page and view grid page through the
// Qt front end: each opens and closes.
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"

#include "framework/app/CDuplicatePointOptions.h"
#include "framework/app/DesktopResources.h"
#include "framework/app/tCalcPts.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tPropertySheet.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tViewOptionsDlg.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

// Both tests share this fixture: set-up leaves the Qt front end in frontEnd, and tear-down closes
// whatever a test that stopped early left open.
class DesktopPointDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        uiqt::installDesktopRules();
        // The cast gives null when another front end is installed, and the assertion then keeps
        // the test body from running.
        frontEnd = dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd());
        ASSERT_NE(frontEnd, nullptr);
    }
    void TearDown() override
    {
        // Closing comes first and the queues are drained before the desktop and resources are
        // reset, so pending close work still finds them.
        tSemiModality::CloseAll();
        Settle();
        tDataView::SetActiveView(nullptr);
        tDesktop::Reset();
        CUiResources::Reset();
    }
    static void Settle()
    {
        // Handling one queue can post to the other, so the two are pumped in turn; the count
        // bounds the wait.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            AfxPumpPending();
        }
    }
    static QPushButton* Button(QWidget* w, const QString& text)
    {
        // Mnemonic marks are dropped from a copy of the label, so "&Close" matches "Close"; the
        // first match wins.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text().remove('&') == text) return b;
        return nullptr;
    }
    uiqt::QtFrontEnd* frontEnd = nullptr;
};

TEST_F(DesktopPointDialogsTest, PointComputationOpensSemiModallyAndCloses)
{
    auto* dialog = new tCalcPts;
    ASSERT_TRUE(dialog->DoSemiModal());
    Settle();
    QDialog* widget = frontEnd->ModelessWidget(*dialog);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Compute Point"));
    EXPECT_EQ(widget->findChildren<QLineEdit*>().size(), 4);
    QPushButton* close = Button(widget, "Close");
    ASSERT_NE(close, nullptr);
    close->click();
    Settle();
    EXPECT_EQ(tSemiModality::IsSemiModal(), 0);
}

TEST_F(DesktopPointDialogsTest, DuplicatePointPageAndGridPageOpenAndClose)
{
    {
        tPropertySheet sheet("Import Options");
        CDuplicatePointOptions page(7005, 2273);
        sheet.AddPage(&page);
        bool seen = false;
        // Queued before DoModal blocks, this runs inside the modal loop. A failed ASSERT leaves
        // only the lambda, with the sheet still open and seen false.
        QTimer::singleShot(50, [&] {
            uiqt::SheetWidget* w = uiqt::QtFrontEnd::ActiveSheet();
            ASSERT_NE(w, nullptr);
            ASSERT_NE(w->page(), nullptr);
            auto* merge = qobject_cast<QRadioButton*>(w->page()->widgetFor(IDC_DESKTOP_DUP_MERGE));
            ASSERT_NE(merge, nullptr);
            EXPECT_TRUE(merge->isChecked()) << "merging without a project";
            seen = true;
            w->button(PSBTN_CANCEL)->click();
        });
        // Declared after the sheet, guard is destroyed first and takes the pending timer with it,
        // so the lambda can't reach a dead sheet.
        QObject guard;
        QTimer::singleShot(10000, &guard, [&] { sheet.PressButton(PSBTN_CANCEL); });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        // The fallback timer also ends in IDCANCEL, so only this flag shows that the page checks
        // ran through.
        EXPECT_TRUE(seen);
    }
    {
        tGridLineModel grid;
        tSurveyPlanView view;
        view.SetGridModel(&grid);
        tDataView::SetActiveView(&view);
        tViewOptionsDlg dlg(nullptr, 1);
        dlg.AddPages();
        bool seen = false;
        QTimer::singleShot(50, [&] {
            uiqt::SheetWidget* w = uiqt::QtFrontEnd::ActiveSheet();
            ASSERT_NE(w, nullptr);
            ASSERT_NE(w->page(), nullptr);
            auto* spacing = qobject_cast<QLineEdit*>(w->page()->widgetFor(IDC_DESKTOP_GRID_SPACING));
            ASSERT_NE(spacing, nullptr);
            // The expected spacing comes from an untouched grid model; text that is not a number
            // would convert to 0 and fail.
            EXPECT_EQ(spacing->text().toDouble(), 100.0);
            seen = true;
            w->button(PSBTN_OK)->click();
        });
        QObject guard;
        QTimer::singleShot(10000, &guard, [&] { dlg.PressButton(PSBTN_CANCEL); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(seen);
        // The view is a local registered by address, so it is withdrawn before the scope destroys
        // it.
        tDataView::SetActiveView(nullptr);
    }
}

} // namespace
