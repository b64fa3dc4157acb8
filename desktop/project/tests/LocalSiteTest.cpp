// The local site settings of the projection page: how the ground offsets are made from the origin,
// which offset mode the dialog opens in, and what OK makes of the project's coordinate system (one
// undo step).
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tDialog.h"
#include "framework/app/tFFI.h"
#include "framework/app/tPropertySheet.h"
#include "desktop/project/tLocalSiteSettings.h"
#include "desktop/project/tOptionsProjectProjectionPage.h"
#include "desktop/project/tProjectManagement.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"

#include <cstdio>
#include <string>

namespace local_site_test {

using shell_test::MakeProject;
using shell_test::Shell;

// Runs the local site dialog in a live shell and follows its values into the projection's
// parameters, the project settings and, through sqliteOut(), the database. Opened brings up the
// project and its sheet, Dialog() opens the settings from the page, origin() and click() work the
// controls, and OnOK() or OnCancel() ends the dialog. A test must end the dialog before its Opened
// object goes, because the destructor cancels the sheet and closes the project.
std::string sqliteOut(const std::string& database, const std::string& sql)
{
    std::string out;
    // The command shell parses this line: the statement stands in double quotes, so it may hold
    // single quotes but no double ones. If the pipe cannot be opened, the result is empty.
    if (FILE* pipe = popen(("sqlite3 '" + database + "' \"" + sql + "\"").c_str(), "r")) {
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// A project open with its properties sheet on the projection page.
struct Opened {
    // Returns early when the project or the sheet does not open. That leaves page null, so the
    // tests assert on page before using the rest.
    explicit Opened(Shell& shell) : shell_(shell), folder(shell.dir.file("Projects/Site")), db(folder + "/qvx_v160.MDB")
    {
        MakeProject(folder);
        if (!shell.app->OpenDocumentFile(folder.c_str()))
            return;
        // Index 1 alone yields a page, so the projection page lands at position 0 of the sheet and
        // is fetched from there.
        tDesktopContributions::Current().optionPage = [](int which, tProjectPropertiesSheet* s) -> CPropertyPage* {
            return which == 1 ? MakeProjectOptionPage(which, s) : nullptr;
        };
        shell.Frame()->SendMessage(WM_COMMAND, 33176, 0);
        sheet = dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
        if (!sheet)
            return;
        sheet->SetActivePage(0);
        page = dynamic_cast<tOptionsProjectProjectionPage*>(sheet->GetPage(0));
        client = tTolvarApp::Client();
    }
    // Uses the shell, so Opened must be declared after it and is then destroyed first. The sheet
    // is cancelled and its messages pumped before the project under it closes.
    ~Opened()
    {
        if (sheet)
            sheet->PressButton(PSBTN_CANCEL);
        shell_.Pump();
        shell_.app->CloseProject();
    }
    // The dialog as the page's button 1271 opens it.
    tLocalSiteSettings* Dialog()
    {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(1271, BN_CLICKED), 0);
        return dynamic_cast<tLocalSiteSettings*>(tSemiModality::TheDialog());
    }
    Shell& shell_;
    // Members are initialised in the order of declaration; db is built from folder, so folder must
    // come first.
    std::string folder, db;
    tProjectPropertiesSheet* sheet = nullptr;
    tOptionsProjectProjectionPage* page = nullptr;
    KodrinMasterClient* client = nullptr;
};

// Sends the notification of a clicked button; the handler has run when this returns. It does not
// change the check state, so callers set that first with CheckDlgButton() or CheckRadioButton().
void click(CWnd& dialog, int id)
{
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->GetSafeHwnd()));
}

// The origin at north, east (grid, elevation 10), ground coordinates on, the offsets by the radio.
void origin(tLocalSiteSettings& d, double north, double east, int radio)
{
    d.CoordGroup().InitCoordGroupDisplay(tNEE(north, east, 10.0), kNullDouble);
    d.CoordGroup().SetCoordGroupDisplay(tCoordGroup::kGrid);
    // Writes the dialog's values to its controls, so it comes before the buttons are set; later it
    // could put back their old state.
    d.UpdateData(FALSE);
    d.CheckDlgButton(7030, BST_UNCHECKED);
    d.CheckDlgButton(7029, BST_CHECKED);
    // Checks one radio and clears the other two without a notification; the click that follows
    // makes the dialog act on the choice.
    d.CheckRadioButton(7031, 7033, radio);
    click(d, radio);
}

TEST(LocalSite, OffsetsAreCutFromTheOriginOrTyped)
{
    // Doubles near 5.4 million lie about 9e-10 apart, so 5432109.876 is stored slightly off.
    // Taking away 5430000 exposes that error, and a plain 2109.876 would miss the narrow tolerance
    // of EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(tLocalSiteSettings::CutRemainder(5432109.876, 10000.0), 2109.876000000164);
    EXPECT_TRUE(tLocalSiteSettings::IsMultipleOf(5439999.999995, 10000.0));
    EXPECT_FALSE(tLocalSiteSettings::IsMultipleOf(12345.0, 10000.0));

    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_NE(p.page, nullptr);
    tLocalSiteSettings* d = p.Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(p.sheet->IsWindowVisible()) << "the sheet steps aside while the dialog is up";
    // Cut to 10 000, 5432109.876 splits into the offset 5430000 and the remainder 2109.876; cut to
    // 100 000, into 5400000 and 32109.876. The northing 5439999.999995 goes up to 5440000 and
    // leaves about -0.000005, not a remainder of nearly 10 000. Typed offsets ignore the origin,
    // and a null scale factor gives 0 for both offsets although a cut is chosen.
    struct Case {
        const char* what;
        double north, east;
        int radio;
        double scale, typedNorth, typedEast;
        double northOffset, eastOffset;
    } cases[] = {
        {"cut to 10 000", 5432109.876, 612345.5, 7032, 1.0001, 0, 0, 5430000.0, 610000.0},
        {"cut to 100 000", 5432109.876, 612345.5, 7033, 1.0001, 0, 0, 5400000.0, 600000.0},
        {"a remainder next to 10 000 is a tiny negative ground value", 5439999.999995, 612345.5, 7032, 1.0001, 0, 0,
         5440000.0, 610000.0},
        {"typed", 5432109.876, 612345.5, 7031, 1.0001, 1000.0, 2000.0, 1000.0, 2000.0},
        {"no scale factor, no offsets", 5432109.876, 612345.5, 7032, kNullDouble, 0, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scale and the typed offsets go in before origin(), whose click makes the dialog work
        // out the ground offsets from them.
        d->GroundScaleFactor = c.scale;
        d->TypedNorthOffset = c.typedNorth;
        d->TypedEastOffset = c.typedEast;
        origin(*d, c.north, c.east, c.radio);
        EXPECT_NEAR(d->GroundNorthOffset, c.northOffset, 1e-6);
        EXPECT_NEAR(d->GroundEastOffset, c.eastOffset, 1e-6);
        EXPECT_EQ(d->GetDlgItem(9034)->IsWindowEnabled() != FALSE, c.radio == 7031);
    }
    // The summary shows each grid value beside its ground value.
    d->GroundScaleFactor = 1.0001;
    // The last case left the scale factor null, which would give offsets of 0 and no remainders in
    // the summary; hence the new value.
    origin(*d, 5432109.876, 612345.5, 7032);
    const std::string summary = d->GetDlgItem(7036)->GetWindowTextString().GetString();
    EXPECT_NE(summary.find("2109.876"), std::string::npos) << summary;
    EXPECT_NE(summary.find("2345.500"), std::string::npos) << summary;
    // Ground coordinates off: the offset and scale controls are off too.
    d->CheckDlgButton(7029, BST_UNCHECKED);
    click(*d, 7029);
    for (int id : {7030, 7031, 7032, 7033, 7039, 9034, 9035})
        EXPECT_FALSE(d->GetDlgItem(id)->IsWindowEnabled()) << id;
    d->OnCancel();
    EXPECT_TRUE(p.sheet->IsWindowVisible());
}

// The site is picked in the plan: with the focus in the site's coordinate it follows the pointer,
// goes back to what it was when the pointer leaves without a click, and a click places it (the
// elevation, which the plan does not give, kept).
TEST(LocalSite, AClickInThePlanPlacesTheSiteAndThePointerPassingLeavesIt)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_NE(p.page, nullptr);
    tLocalSiteSettings* d = p.Dialog();
    ASSERT_NE(d, nullptr);
    origin(*d, 5432109.876, 612345.5, 7032);
    d->GetDlgItem(1445)->SetFocus();
    const auto at = [](tFFI& ffi, double north, double east) { ffi.SetPosition(north, east, kNullDouble, tFFI::kPositionSet); };

    tFFI passing(tFFI::kCursor, 1445);
    at(passing, 5433000.0, 613000.0);
    d->DoFFI(&passing);
    EXPECT_NEAR(d->CoordGroup().NEE().North(), 5433000.0, 1e-6) << "the site follows the pointer";
    tFFI leaving(tFFI::kClear, 1445);
    d->DoFFI(&leaving);
    EXPECT_NEAR(d->CoordGroup().NEE().North(), 5432109.876, 1e-6);
    EXPECT_NEAR(d->CoordGroup().NEE().East(), 612345.5, 1e-6);

    // A click, as the plan sends it: the fields defined first, then the position.
    tFFI click(tFFI::kCursor, 1445);
    at(click, 5433500.0, 613500.0);
    // The same object goes through each stage: Restart() changes the stage, and the position given
    // before it must last until the click.
    click.Restart(tFFI::kDefine);
    d->DoFFI(&click);
    ASSERT_FALSE(click.Fields().empty());
    EXPECT_EQ(click.Fields()[0].type, 121) << "the site's latitude is a local latitude";
    click.Restart(tFFI::kClick);
    EXPECT_NE(d->DoFFI(&click), 0);
    // The same clear message that undid the passing pointer must now leave the placed site alone.
    d->DoFFI(&leaving);
    const tNEE placed = d->CoordGroup().NEE();
    EXPECT_NEAR(placed.North(), 5433500.0, 1e-6);
    EXPECT_NEAR(placed.East(), 613500.0, 1e-6);
    EXPECT_NEAR(placed.Elevation(), 10.0, 1e-6);
    d->OnCancel();
}

// A cut radio needs three things: a stored mode of 1 or 2, stored offsets equal to those in use,
// and offsets that are multiples of 10 000 or 100 000 to match the mode. Otherwise the dialog
// opens as typed, 7031.
TEST(LocalSite, CutOffsetsOpenAsCutOnlyWhileTheStoredOnesAreInUse)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_NE(p.page, nullptr);
    // Each 7031 row breaks one condition: 12345 is no multiple of 10 000; 5430000 is one, but mode
    // 2 asks for 100 000; the stored east 0 differs from the 600000 in use; and 7 is no cut mode.
    struct Case {
        const char* stored;
        double storedNorth, storedEast, north, east;
        int radio;
    } cases[] = {
        {"1", 12345.0, 0.0, 12345.0, 0.0, 7031},
        {"1", 5430000.0, 610000.0, 5430000.0, 610000.0, 7032},
        {"2", 5430000.0, 610000.0, 5430000.0, 610000.0, 7031},
        {"2", 5400000.0, 0.0, 5400000.0, 600000.0, 7031},
        {"2", 5400000.0, 600000.0, 5400000.0, 600000.0, 7033},
        {"7", 5400000.0, 600000.0, 5400000.0, 600000.0, 7031},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.north << " " << c.east);
        tProjCfg::Put("Projection", "Ground Coord Display Mode", tString(c.stored));
        tProjCfg::Put("Projection", "Ground Coord North Offset", c.storedNorth);
        tProjCfg::Put("Projection", "Ground Coord East Offset", c.storedEast);
        // Made directly and not by the page's button, so that its fields can be filled before
        // DoSemiModal() opens it and picks the radio.
        auto* d = new tLocalSiteSettings(p.page);
        d->UseGroundCoordinates = 1;
        d->GroundScaleFactor = 1.0;
        d->GroundNorthOffset = c.north;
        d->GroundEastOffset = c.east;
        ASSERT_TRUE(d->DoSemiModal());
        EXPECT_EQ(d->IsDlgButtonChecked(c.radio), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(d->TypedNorthOffset, c.north);
        d->OnCancel();
        shell.Pump();
    }
}

TEST(LocalSite, OkMakesTheGroundCoordinatesTheProjectsInOneUndoStep)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_NE(p.page, nullptr);
    tUndoManager& undo = *p.client->TheUndoManager();
    // With the history empty, one Undo() that leaves nothing more to undo proves that OK added
    // exactly one step.
    undo.Clear();
    const std::string before = sqliteOut(p.db, "SELECT hex(CSIB) FROM CSIB");

    tLocalSiteSettings* d = p.Dialog();
    ASSERT_NE(d, nullptr);
    d->GroundScaleFactor = 1.0001;
    d->TypedNorthOffset = 1000.0;
    d->TypedEastOffset = 2000.0;
    origin(*d, 5432109.876, 612345.5, 7031);
    // Queued first, because OnOK() asks the question before it returns.
    shell.prompter.Answer(IDYES);  // the coordinate system change is confirmed
    d->OnOK();                     // the dialog is gone now
    EXPECT_TRUE(p.sheet->IsWindowVisible());
    tTolvarGeoParameters now = p.client->TheProjection()->GeoParameters();
    EXPECT_DOUBLE_EQ(now.GroundCoordinatesScaleFactor(), 1.0001);
    EXPECT_NEAR(now.GroundCoordinatesFalseNorthingOffset(), 1000.0, 1e-6);
    EXPECT_NEAR(now.GroundCoordinatesFalseEastingOffset(), 2000.0, 1e-6);
    EXPECT_FALSE(IsNullDouble(now.SiteLocationLatitude()));
    // The start values differ from the expected ones, so a mode of 0 (typed offsets) can only come
    // from the settings.
    int seaLevel = 0, mode = -1;
    double stored = 0.0;
    EXPECT_TRUE(tProjCfg::Get("Recomputation", "Sea Level Correction", seaLevel));
    EXPECT_EQ(seaLevel, 1);
    EXPECT_TRUE(tProjCfg::Get("Projection", "Ground Coord Display Mode", mode));
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(tProjCfg::Get("Projection", "Ground Coord North Offset", stored));
    EXPECT_NEAR(stored, 1000.0, 1e-6);
    EXPECT_NE(sqliteOut(p.db, "SELECT hex(CSIB) FROM CSIB"), before);
    ASSERT_TRUE(undo.CanUndo());
    undo.Undo();
    EXPECT_FALSE(undo.CanUndo()) << "one step";
    EXPECT_EQ(sqliteOut(p.db, "SELECT hex(CSIB) FROM CSIB"), before);

    // Ground coordinates off: scale 1 and no offsets, whatever the dialog held.
    undo.Redo();
    // The redo brought the ground coordinates back, so this new dialog has something to turn off.
    d = p.Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->IsDlgButtonChecked(7029), static_cast<UINT>(BST_CHECKED)) << "the project uses ground coordinates";
    d->CheckDlgButton(7029, BST_UNCHECKED);
    click(*d, 7029);
    shell.prompter.Answer(IDYES);
    d->OnOK();
    now = p.client->TheProjection()->GeoParameters();
    EXPECT_EQ(now.GroundCoordinatesScaleFactor(), 1.0);
    EXPECT_EQ(now.GroundCoordinatesFalseNorthingOffset(), 0.0);
    EXPECT_EQ(now.GroundCoordinatesFalseEastingOffset(), 0.0);
    EXPECT_FALSE(now.IsUsingGroundCoordinates());
}

// On the default plane without an origin, OK first gives the plane the dialog's origin: as a grid
// position it becomes the false northing and easting and the site location's latitude and
// longitude become 0; as latitude and longitude they become the plane's centre. All one undo step.
TEST(LocalSite, OnAPlaneWithoutAnOriginTheOriginComesFirst)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_NE(p.page, nullptr);
    struct Case {
        const char* what;
        bool latLong;
        double a, b;  // north and east, or latitude and longitude (radians)
        double falseNorth, falseEast, centralLat, centralLong, siteLat, siteLong;
    } cases[] = {
        {"a grid origin", false, 5000.0, 2000.0, 5000.0, 2000.0, 0.0, 0.0, 0.0, 0.0},
        {"a geographic origin", true, 0.7, 0.3, 0.0, 0.0, 0.7, 0.3, 0.7, 0.3},
    };
    tUndoManager& undo = *p.client->TheUndoManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the present parameters and resets the origin, so that the second case does not
        // inherit anything from the first.
        tTolvarGeoParameters plane = p.client->TheProjection()->GeoParameters();
        plane.ProjectionID(21);
        plane.ProjectionCentralLatitude(0.0);
        plane.ProjectionCentralLongitude(0.0);
        plane.ProjectionFalseNorthing(0.0);
        plane.ProjectionFalseEasting(0.0);
        plane.ProjectionScaleFactor(1.0);
        tTolvarWorldTransformer t;
        ASSERT_TRUE(t.Create(plane));
        p.client->SetProjection(&t, -1, false);
        // Makes sure the plane counts as one without an origin, the state this test is about.
        ASSERT_EQ(p.client->TheProjection()->DefaultProjectionWithUninitialisedNorthEastOrigin(), 1);
        // Cleared after the plane is installed, so that the setup cannot count as an undo step.
        undo.Clear();
        tLocalSiteSettings* d = p.Dialog();
        ASSERT_NE(d, nullptr);
        if (c.latLong)
            d->CoordGroup().InitCoordGroupDisplay(tLLH(c.a, c.b, 50.0), true, kNullDouble);
        else
            d->CoordGroup().InitCoordGroupDisplay(tNEE(c.a, c.b, 50.0), kNullDouble);
        d->UpdateData(FALSE);
        d->CheckDlgButton(7029, BST_UNCHECKED);
        click(*d, 7029);
        shell.prompter.Answer(IDYES);
        d->OnOK();
        const tTolvarGeoParameters now = p.client->TheProjection()->GeoParameters();
        EXPECT_NEAR(now.ProjectionFalseNorthing(), c.falseNorth, 1e-6);
        EXPECT_NEAR(now.ProjectionFalseEasting(), c.falseEast, 1e-6);
        // These are radians, hence the tighter tolerance: 1e-9 is about 6 mm on the earth's
        // surface, 1e-6 about 6 m.
        EXPECT_NEAR(now.ProjectionCentralLatitude(), c.centralLat, 1e-9);
        EXPECT_NEAR(now.ProjectionCentralLongitude(), c.centralLong, 1e-9);
        EXPECT_NEAR(now.SiteLocationLatitude(), c.siteLat, 1e-9);
        EXPECT_NEAR(now.SiteLocationLongitude(), c.siteLong, 1e-9);
        ASSERT_TRUE(undo.CanUndo());
        undo.Undo();
        EXPECT_FALSE(undo.CanUndo()) << "the origin and the site are one step";
    }
}

}  // namespace local_site_test
