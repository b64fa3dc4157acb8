// The projection page of the project properties sheet.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tDialog.h"
#include "framework/app/tPropertySheet.h"
#include "desktop/project/tOptionsProjectProjectionPage.h"
#include "desktop/project/tProjectManagement.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "desktop/project/tProjectTexts.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"

#include <cstdio>
#include <string>

namespace projection_page_test {

using shell_test::MakeProject;
using shell_test::Shell;

std::string sqliteOut(const std::string& database, const std::string& sql)
{
    std::string out;
    if (FILE* pipe = popen(("sqlite3 '" + database + "' \"" + sql + "\"").c_str(), "r")) {
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST(ProjectionPage, ShowsTheSystemAndAChangeIsOneUndoStep)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Grid");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tDesktopContributions::Current().optionPage = [](int which, tProjectPropertiesSheet* sheet) -> CPropertyPage* {
        return which == 1 ? MakeProjectOptionPage(which, sheet) : nullptr;
    };
    shell.Frame()->SendMessage(WM_COMMAND, 33176, 0);
    auto* sheet = dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
    ASSERT_NE(sheet, nullptr);
    sheet->SetActivePage(0);
    auto* page = dynamic_cast<tOptionsProjectProjectionPage*>(sheet->GetPage(0));
    ASSERT_NE(page, nullptr);
    KodrinMasterClient* client = tTolvarApp::Client();
    const tTolvarGeoParameters before = client->TheProjection()->GeoParameters();
    EXPECT_EQ(std::string(page->GetDlgItem(1277)->GetWindowTextString().GetString()),
              std::string(before.CoordinateSystemName().IsEmpty() ? before.ProjectionKey().GetString() : before.CoordinateSystemName().GetString()));
    EXPECT_TRUE(page->GetDlgItem(1271)->IsWindowEnabled()) << "the local site settings open from here";
    // What is not known is shown empty, never as the display's null text.
    const double location[] = {before.SiteLocationLatitude(), before.SiteLocationLongitude(), before.SiteLocationHeight()};
    const int locationIds[] = {7026, 7027, 1020};
    for (int i = 0; i < 3; ++i) {
        const std::string text = page->GetDlgItem(locationIds[i])->GetWindowTextString().GetString();
        EXPECT_EQ(text.find("null"), std::string::npos) << locationIds[i];
        if (IsNullDouble(location[i]))
            EXPECT_EQ(text, "") << locationIds[i];
    }

    const std::string db = project + "/qvx_v160.MDB";
    const std::string rowsBefore = sqliteOut(db, "SELECT hex(CSIB) FROM CSIB");
    tUndoManager* undo = client->TheUndoManager();
    undo->Clear();
    tTolvarGeoParameters changed = before;
    changed.ProjectionFalseNorthing(before.ProjectionFalseNorthing() + 1000.0);
    auto* transformer = new tTolvarWorldTransformer;
    ASSERT_TRUE(transformer->Create(changed));
    {
        tUndoAction action(*undo, "Change the coordinate system");
        page->ApplyProjection(transformer, 0);
    }
    EXPECT_DOUBLE_EQ(client->TheProjection()->GeoParameters().ProjectionFalseNorthing(), before.ProjectionFalseNorthing() + 1000.0);
    const std::string rowsAfter = sqliteOut(db, "SELECT hex(CSIB) FROM CSIB");
    EXPECT_NE(rowsAfter, rowsBefore) << "the project's coordinate system row changed";
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(sqliteOut(db, "SELECT hex(CSIB) FROM CSIB"), rowsBefore) << "one undo step restores it";
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_TRUE(sheet->PressButton(PSBTN_CANCEL));
    shell.Pump();
    shell.app->OnIdle(0);
    shell.app->CloseProject();
}

// Without a name (and without a key, which a transformer made from parameters does not carry)
// the local plane shows its projection's name with no zone; the default-projection setting follows the plane's origin.
TEST(ProjectionPage, NamesFallBackAndTheDefaultMarkFollowsThePlanesOrigin)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Plane");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tDesktopContributions::Current().optionPage = [](int which, tProjectPropertiesSheet* sheet) -> CPropertyPage* {
        return which == 1 ? MakeProjectOptionPage(which, sheet) : nullptr;
    };
    shell.Frame()->SendMessage(WM_COMMAND, 33176, 0);
    auto* sheet = dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
    ASSERT_NE(sheet, nullptr);
    sheet->SetActivePage(0);
    auto* page = dynamic_cast<tOptionsProjectProjectionPage*>(sheet->GetPage(0));
    ASSERT_NE(page, nullptr);
    KodrinMasterClient* client = tTolvarApp::Client();
    const tTolvarGeoParameters base = client->TheProjection()->GeoParameters();
    auto text = [&](int id) { return std::string(page->GetDlgItem(id)->GetWindowTextString().GetString()); };
    const std::string none = project_texts::Text(307).GetString();

    // Shown only: a transformer of the page's own, never the project's.
    struct Shown {
        const char* name;
        const char* key;
        int projection;
        bool zoneIsNone;
    } shown[] = {
        {"Named", "", 21, false},
        {"", "", 21, true},
    };
    for (const Shown& c : shown) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.key);
        tTolvarGeoParameters p = base;
        p.CoordinateSystemName(c.name);
        p.ProjectionKey(c.key);
        p.ZoneName("Zone A");
        if (c.projection)
            p.ProjectionID(c.projection);
        tTolvarWorldTransformer t;
        ASSERT_TRUE(t.Create(p));
        page->ShowProjection(&t);
        const tTolvarGeoParameters made = t.GeoParameters();
        if (*c.name)
            EXPECT_EQ(text(1277), c.name);
        else if (*c.key)
            EXPECT_EQ(text(1277), c.key);
        else
            EXPECT_EQ(text(1277), made.ProjectionName().IsEmpty() ? none : std::string(made.ProjectionName().GetString()));
        EXPECT_EQ(text(1278), c.zoneIsNone ? std::string(project_texts::Text(320).GetString()) : std::string("Zone A"));
        EXPECT_TRUE(page->GetDlgItem(1278)->IsWindowEnabled());
    }

    // Applied: a plane at latitude and longitude 0 is the default projection; any other origin
    // is not.
    tUndoManager* undo = client->TheUndoManager();
    for (double latitude : {0.0, 0.1}) {
        SCOPED_TRACE(latitude);
        tTolvarGeoParameters p = base;
        p.ProjectionID(21);
        p.ProjectionCentralLatitude(latitude);
        p.ProjectionCentralLongitude(0.0);
        p.ProjectionFalseNorthing(base.ProjectionFalseNorthing() + 10.0 + latitude);
        auto* t = new tTolvarWorldTransformer;
        ASSERT_TRUE(t->Create(p));
        {
            tUndoAction action(*undo, "Change the coordinate system");
            page->ApplyProjection(t, 0);
        }
        EXPECT_EQ(static_cast<int>(client->TheProjection()->GeoParameters().ProjectionID()), 21);
        int isDefault = -1;
        EXPECT_TRUE(tProjCfg::Get("Projection", "Is Default Projection", isDefault));
        EXPECT_EQ(isDefault, latitude == 0.0 ? 1 : 0);
    }
    EXPECT_TRUE(sheet->PressButton(PSBTN_CANCEL));
    shell.Pump();
    shell.app->OnIdle(0);
    shell.app->CloseProject();
}

}  // namespace projection_page_test
