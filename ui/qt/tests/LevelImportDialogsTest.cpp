// The level import's review and its run filter through the Qt front end, offscreen: the review
// shows its grid of two runs with the benchmark panel, the Filter button opens the run filter with
// its four choices, and OK and Cancel come back to the import.
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/FrontEnd.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/imports/level/tLeicaLevelFileReader.h"
#include "survey/imports/level/tLevelFileImportDialog.h"
#include "survey/imports/level/tLevelImportGrid.h"
#include "survey/imports/level/tLevelObsWriter.h"
#include "testing/RecomputeTestProject.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <string>

namespace level_widgets_test {

// The ampersand that marks a shortcut letter is taken out of a copy of the caption, so callers
// pass the plain text: "&Cancel" is found as "Cancel". Null when no button below w matches, which
// each caller tests before clicking.
QPushButton* Button(QWidget* w, const QString& text)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text().remove('&') == text) return b;
    return nullptr;
}

// Builds one word of the file: the head, a plus sign, the data padded with zeros on the left to
// eight characters, and the space that ends the word. W("32...0", "20000") gives "32...0+00020000
// ". The data may have at most eight characters, because the pad length is an unsigned
// subtraction.
std::string W(const std::string& head, const std::string& data)
{
    return head + "+" + std::string(8 - data.size(), '0') + data + " ";
}

// The first run goes from B1 over T1 to F2 and the second from C1 to D1. T1 stands on two lines,
// first with a 332 word and then with a 331 word, and so joins its two setups. There is no second
// 410001 line before C1, so the break between the runs has to be found from the points and
// readings.
std::string TwoRuns()
{
    return W("410001", "?......1") + "\n" + W("110001", "B1") + W("83..10", "100000") + "\n" + W("110001", "B1") +
           W("32...0", "20000") + W("331..0", "1500") + "\n" + W("110001", "T1") + W("32...0", "20000") +
           W("332..0", "500") + "\n" + W("110001", "T1") + W("32...0", "15000") + W("331..0", "1200") + "\n" +
           W("110001", "F2") + W("32...0", "15000") + W("332..0", "1000") + "\n" + W("110001", "C1") +
           W("32...0", "10000") + W("331..0", "2000") + "\n" + W("110001", "D1") + W("32...0", "10000") +
           W("332..0", "1000") + "\n";
}

} // namespace level_widgets_test

TEST(LevelImportDialogsWidgetTest, ReviewShowsTheRunsAndOpensTheFilter)
{
    using level_widgets_test::Button;
    CUiResources::Reset();
    uiqt::installDesktopRules();
    ASSERT_NE(dynamic_cast<uiqt::QtFrontEnd*>(&AfxGetFrontEnd()), nullptr);
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    ASSERT_NE(CUiResources::LoadLibrary("mossel/Mossel"), nullptr);
    RecomputeTestProject project;
    suite_testing::TempDir dir;
    tImportReporter reporter;
    tLevelObsWriter writer(&reporter, nullptr);
    tLeicaLevelFileReader reader(nullptr);
    // The reader fills the writer, and the dialog further down is built on that writer, so the
    // file has to be read first.
    ASSERT_TRUE(reader.Read(tString(dir.write("line.gsi", level_widgets_test::TwoRuns()).c_str()), &reporter, writer));

    QString title, filterTitle;
    // The two mask flags start at the opposite of what is expected, so the checks fail if the
    // filter never opens.
    bool gridShown = false, fieldShown = false, nameMaskEnabled = false, descriptionMaskEnabled = true;
    int radios = 0;
    // Context object of the timers: once it is destroyed, a timer still pending, such as the one
    // of eight seconds, is dropped and cannot run on locals that are gone.
    QObject guard;
    tLevelFileImportDialog dialog("line.gsi", &writer, nullptr);
    // DoModal blocks the test, so this ends the import if the steps below give up early. The
    // result is then IDCANCEL and the test fails where it would otherwise hang.
    QTimer::singleShot(8000, &guard, [&] { dialog.EndDialog(IDCANCEL); });
    QTimer::singleShot(50, &guard, [&] {
        uiqt::DialogWidget* w = uiqt::QtFrontEnd::ActiveDialog();
        if (!w) return;
        title = w->windowTitle();
        gridShown = w->widgetFor(tLevelFileImportDialog::kGrid) && w->widgetFor(tLevelFileImportDialog::kGrid)->isVisible();
        fieldShown = qobject_cast<QLineEdit*>(w->widgetFor(tLevelFileImportDialog::kKnownElevation)) != nullptr;
        QPushButton* filter = Button(w, "Filter...");
        if (!filter) return;
        // Set before the click, because the click stays in the filter's own modal loop and this
        // callback has to run inside it. That also keeps w alive for the capture by reference.
        QTimer::singleShot(50, &guard, [&] {
            uiqt::DialogWidget* shown = uiqt::QtFrontEnd::ActiveDialog();
            // If the review is still the active dialog, the filter did not open, and going on
            // would press the review's own Cancel.
            if (!shown || shown == w) return;
            filterTitle = shown->windowTitle();
            radios = static_cast<int>(shown->findChildren<QRadioButton*>().size());
            if (QWidget* m = shown->widgetFor(tLevelObsFilterDialog::kNameMask)) nameMaskEnabled = m->isEnabled();
            if (QWidget* m = shown->widgetFor(tLevelObsFilterDialog::kDescriptionMask))
                descriptionMaskEnabled = m->isEnabled();
            if (QPushButton* cancel = Button(shown, "Cancel")) cancel->click();
        });
        filter->click();
        // Reached once the filter has closed; it ends DoModal with IDOK.
        if (QPushButton* ok = Button(w, "OK")) ok->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(title, QStringLiteral("Import Level File (line.gsi)"));
    EXPECT_TRUE(gridShown);
    EXPECT_TRUE(fieldShown);
    EXPECT_EQ(filterTitle, QStringLiteral("Level Run Filter"));
    EXPECT_EQ(radios, 4);
    EXPECT_TRUE(nameMaskEnabled);
    EXPECT_FALSE(descriptionMaskEnabled);
    EXPECT_EQ(dialog.Grid().GetRowCount(), 6u);
    tSemiModality::CloseAll();
    QApplication::processEvents();
    tDesktop::Reset();
    CUiResources::Reset();
}
