// The survey import options sheet of the device download filter through the Qt front end: its five
// pages in order, no Help and no Apply button; Cancel changes no file, OK stores the duplicate
// point choice in the project.
#include "ui/qt/DesktopRules.h"
#include "ui/qt/DialogWidget.h"

#include "framework/app/CDuplicatePointOptions.h"
#include "framework/app/DesktopResources.h"
#include "framework/app/tDesktop.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "survey/dcimport/tDownloadImportFilter.h"
#include "testing/RecomputeTestProject.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace survey_import_options_test {

// Every file under the folders with its bytes.
std::map<std::string, std::string> Files(std::initializer_list<std::string> folders)
{
    // Keyed by path, so two snapshots compare equal whatever order the folders are walked in, and
    // an added, removed or altered file makes them differ.
    std::map<std::string, std::string> out;
    for (const std::string& folder : folders)
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
            // Directories get no entry, so a new empty folder does not show as a change.
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            // An empty file still gets an entry, with an empty string, so creating one is noticed.
            out[e.path().string()] = s.str();
        }
    return out;
}

class SurveyImportOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resources are shared by the whole process. Clearing them here and in TearDown keeps one
        // test's dialogs from reaching another.
        CUiResources::Reset();
        uiqt::installDesktopRules();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        ASSERT_NE(CUiResources::LoadLibrary("mossel/Mossel"), nullptr);
    }
    void TearDown() override
    {
        // Qt events and the framework's posted messages are drained in turn, since handling one
        // kind can queue the other. This comes before the resets, so that late work still finds
        // the desktop and its resources.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            AfxPumpPending();
        }
        tDesktop::Reset();
        CUiResources::Reset();
    }
};

} // namespace survey_import_options_test

using survey_import_options_test::SurveyImportOptionsTest;

TEST_F(SurveyImportOptionsTest, FivePagesNoHelpNoApplyCancelKeepsOkStores)
{
    RecomputeTestProject project;
    const std::string home = std::getenv("CORVANE_HOME");
    // Starts from 1 so that the 0 expected after OK proves a change. It also precedes the
    // snapshot, so this write is not mistaken for one made by Cancel.
    tProjCfg::Put("Import", "Merge Always", 1L);
    const auto before = survey_import_options_test::Files({home, project.Folder()});
    tDownloadImportFilter filter;

    // Cancel, after looking at every page.
    bool seen = false;
    // DoOptionsDlg returns only once the sheet closes, so the timer is set first and its lambda
    // must end by clicking a button.
    QTimer::singleShot(50, [&] {
        uiqt::SheetWidget* w = uiqt::QtFrontEnd::ActiveSheet();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle().toStdString(), std::string(LoadStr(290)));
        ASSERT_NE(w->tabs(), nullptr);
        // String ids in expected tab order, not numeric order: 50574 belongs to the fourth tab.
        const unsigned captions[] = {2273, 50575, 50576, 50574, 50577};
        ASSERT_EQ(w->tabs()->count(), 5);
        for (int k = 0; k < 5; ++k) {
            // Without this check a missing string would match a tab with no text.
            EXPECT_FALSE(std::string(LoadStr(captions[k])).empty());
            // The mnemonic mark is removed from the tab's text only, so the caption strings must
            // not contain one.
            EXPECT_EQ(w->tabs()->tabText(k).remove('&').toStdString(), std::string(LoadStr(captions[k]))) << k;
            w->tabs()->setCurrentIndex(k);
            QApplication::processEvents();
        }
        EXPECT_EQ(w->button(PSBTN_APPLYNOW), nullptr);
        EXPECT_EQ(w->button(PSBTN_HELP), nullptr);
        for (QPushButton* b : w->findChildren<QPushButton*>()) EXPECT_NE(b->text().remove('&'), "Help");
        // A choice made and then cancelled.
        w->tabs()->setCurrentIndex(0);
        QApplication::processEvents();
        // Here the click only leaves something for Cancel to discard. The OK pass below asserts
        // that the button exists.
        if (auto* keep = qobject_cast<QRadioButton*>(w->page()->widgetFor(IDC_DESKTOP_DUP_KEEP))) keep->click();
        seen = true;
        w->button(PSBTN_CANCEL)->click();
    });
    filter.DoOptionsDlg(0, 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ(survey_import_options_test::Files({home, project.Folder()}), before) << "Cancel changes no file";

    // OK stores the duplicate point page's choice.
    seen = false;
    // Opens the sheet afresh and selects no tab, so it relies on the duplicate point page being
    // the one shown first.
    QTimer::singleShot(50, [&] {
        uiqt::SheetWidget* w = uiqt::QtFrontEnd::ActiveSheet();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->page(), nullptr);
        auto* keep = qobject_cast<QRadioButton*>(w->page()->widgetFor(IDC_DESKTOP_DUP_KEEP));
        ASSERT_NE(keep, nullptr);
        keep->click();
        seen = true;
        w->button(PSBTN_OK)->click();
    });
    filter.DoOptionsDlg(0, 0);
    EXPECT_TRUE(seen);
    // Keeping duplicates is stored as 0, replacing the 1 put in at the start.
    EXPECT_EQ(CDuplicatePointOptions::MergeAlways(), 0);
}
