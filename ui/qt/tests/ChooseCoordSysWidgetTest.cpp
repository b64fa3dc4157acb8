// The choice between the project's and an imported file's coordinate system through the Qt front
// end: both options as radio buttons (the file's checked), the two detail buttons opening the
// details of each system, and the kept system coming back to the caller.
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "platform/mfc/UiResources.h"
#include "survey/calibration/tCalibrationSeams.h"
#include "survey/calibration/tChooseCoordSys.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <string>
#include <vector>

namespace choose_widget_test {

// Returns the first descendant whose label matches once '&' markers are removed, so a label
// "&Close" is found as "Close". The removal works on a copy of the text and leaves the widget's
// label as it was. Null means no match.
QPushButton* Button(QWidget* w, const QString& text)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text().remove('&') == text) return b;
    return nullptr;
}

QRadioButton* Radio(QWidget* w, const QString& text)
{
    for (QRadioButton* b : w->findChildren<QRadioButton*>())
        if (b->text().remove('&') == text) return b;
    return nullptr;
}

// Both systems get the same zone name, so the coordinate system name is what tells their details
// windows apart by title.
tTolvarGeoParameters System(const char* name)
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName(name);
    p.ZoneName("Zone");
    return p;
}

} // namespace choose_widget_test

TEST(ChooseCoordSysWidgetTest, BothSystemsTheirDetailsAndTheChoice)
{
    using choose_widget_test::Button;
    using choose_widget_test::Radio;
    CUiResources::Reset();
    uiqt::installDesktopRules();
    ASSERT_NE(dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd()), nullptr);
    // With no comparison hook set, the dialog is expected to show Compare... disabled.
    tCalibrationSeams::Get().showComparison = nullptr;

    tTolvarGeoParameters project = choose_widget_test::System("Project Grid");
    tTolvarGeoParameters file = choose_widget_test::System("Job Grid");
    tChooseCoordSys dialog(&project, &file, "Use the job's system", nullptr);
    QString title;
    // Each flag starts at the opposite of its expected value, so a callback that returns early
    // makes the checks below fail.
    bool fileChecked = false, projectChecked = true, compareEnabled = true;
    std::vector<QString> details;
    // Context object for the timers: once it is destroyed, pending callbacks that hold references
    // to these locals are dropped.
    QObject guard;
    // If the steps below stall, this ends the dialog with IDCANCEL after five seconds, so the test
    // fails on the IDOK check and does not hang.
    QTimer::singleShot(5000, &guard, [&] { dialog.EndDialog(IDCANCEL); });
    QTimer::singleShot(50, &guard, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        if (!w) return;
        title = w->windowTitle();
        QRadioButton* useFile = Radio(w, "Use the job's system");
        QRadioButton* keep = Radio(w, "Keep the project's coordinate system");
        if (!useFile || !keep) return;
        fileChecked = useFile->isChecked();
        projectChecked = keep->isChecked();
        if (QPushButton* compare = Button(w, "Compare...")) compareEnabled = compare->isEnabled();
        for (const QString& text : {QStringLiteral("Project Details..."), QStringLiteral("File Details...")}) {
            QPushButton* b = Button(w, text);
            if (!b) continue;
            // Queued before the click because the click opens a modal window and does not return
            // until that closes. The timer fires inside that window's event loop, records its
            // title and closes it. If no new dialog came up, the active one is still w and nothing
            // is recorded.
            QTimer::singleShot(50, &guard, [&] {
                uiqt::DialogWidget* shown = uiqt::QtFrontEnd::ActiveDialog();
                if (!shown || shown == w) return;
                details.push_back(shown->windowTitle());
                if (QPushButton* close = Button(shown, "Close")) close->click();
            });
            b->click();
        }
        // The file's option is checked at the start, so this click is what makes m_choice nonzero.
        keep->click();
        if (QPushButton* ok = Button(w, "OK")) ok->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(title, QStringLiteral("Coordinate System"));
    EXPECT_TRUE(fileChecked);
    EXPECT_FALSE(projectChecked);
    EXPECT_FALSE(compareEnabled);
    EXPECT_EQ(details, (std::vector<QString>{QStringLiteral("Details of Project Grid"), QStringLiteral("Details of Job Grid")}));
    EXPECT_NE(dialog.m_choice, 0) << "the project's system is kept";
    tSemiModality::CloseAll();
    QApplication::processEvents();
    tDesktop::Reset();
    CUiResources::Reset();
}
