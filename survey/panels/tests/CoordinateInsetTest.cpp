// The coordinate inset over a small project: what a save writes (only changes, the changed
// components re-attributed to the keyed-in source, the status alone with values and sources
// kept), storing in another form (the new record written before the old one goes, a refused write
// changing nothing), the save-as rules, the caption and title tip, the revert command, the delete
// button, and the forms against PROJ on a system with a seven-parameter datum (ED50 / UTM 32).
#include "survey/panels/tCoordinateInset.h"

#include "survey/panels/tests/CoordinateInsetsSupport.h"

#include "engine/access/tRecordWriter2.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tSubSystem.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "framework/app/tDialog.h"
#include "platform/mfc/TempHeap.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/win/DesktopOpen.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace coordinate_inset_test {

using coordinate_insets_test::InsetProject;

// Radians in one degree. The tests multiply by it wherever degrees from PROJ or the database meet
// the engine's radians: 9 * kDeg is about 0.15708.
constexpr double kDeg = M_PI / 180;
// Seconds of arc in one radian. Dividing by it turns the datum rotations into radians: 0.893 /
// kRho is about 4.33e-6.
constexpr double kRho = 206264.80624709636;
// ED50 to WGS-84, seven parameters (position vector convention, as PROJ's +towgs84 takes them).
constexpr double kTowgs84[7] = {-116.641, -56.931, -110.559, 0.893, 0.921, -0.917, -3.52};
// The same seven numbers as kTowgs84, as text for the cs2cs command lines. They are spelled out
// once more in the cct pipeline of the last test, so a changed parameter has to be changed in all
// three places or the engine and PROJ compute with different datums.
const char* const kTowgs84Text = "+towgs84=-116.641,-56.931,-110.559,0.893,0.921,-0.917,-3.52";

// Holds one small project per test and the helpers that drive the inset through its controls. The
// tests act by window messages and then read the rows back by SQL, so they check what reached the
// database and not only what the inset believes.
class CoordinateInsetTest : public ::testing::Test {
protected:
    // Must be declared before project: members are initialised in the order of declaration, and
    // project is a reference into env.
    InsetProject env;
    RecomputeTestProject& project = env.project;

    // Returns the chosen columns of one record as text. The columns argument is pasted into the
    // SELECT as it stands, so it may be any SQL expression; the callers join several columns into
    // one string with printf or || and compare them in one go.
    std::string Row(tTableType type, long id, const char* columns)
    {
        // Any type other than ttNECoordinate is looked up in LLCoordinate, so local and global
        // records are read the same way.
        const bool grid = type == ttNECoordinate;
        return project.Sql(std::string("SELECT ") + columns + " FROM " + (grid ? "NECoordinate WHERE NECoordinateID=" : "LLCoordinate WHERE LLCoordinateID=") +
                           std::to_string(id));
    }
    static std::string Exact(const char* a, const char* b, const char* c, const char* d)
    {
        return std::string("printf('%.17g|%.17g|%.17g|%.17g',") + a + "," + b + "," + c + "," + d + ")";
    }
    // Chooses a save-as form in the list and tells the inset, as the user's pick does.
    static void PickSaveAs(tCoordinateInset& inset, int form)
    {
        auto* list = static_cast<CComboBox*>(inset.GetDlgItem(1512));
        // Looks the form up by its item data and not by its position, because the list holds only
        // the forms the record may be stored in and the positions shift with it. If the form is
        // not listed, the selection stays as it was and the message below is sent all the same.
        for (int i = 0; i < list->GetCount(); ++i)
            if (static_cast<int>(list->GetItemData(i)) == form) list->SetCurSel(i);
        // SetCurSel does not notify the parent, so the selection message is sent by hand; without
        // it the inset would not learn of the pick.
        inset.SendMessage(WM_COMMAND, MAKEWPARAM(1512, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
    }
    // Here entry is the position in the list, not the stored status: entry 2 stores
    // ObservationStatus 1, and entry 1 stores ObservationStatus 0 with CoordinateUsage 1. The pick
    // saves at once, with no call to Save.
    static void PickStatus(tCoordinateInset& inset, int entry)
    {
        auto* combo = static_cast<CComboBox*>(inset.GetDlgItem(1654));
        combo->SetCurSel(entry);
        inset.SendMessage(WM_COMMAND, MAKEWPARAM(1654, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    }
    // Switches the form in which the coordinate is displayed; the save-as form is a separate
    // choice made by PickSaveAs. The form number is the index into radios, so that array has to
    // follow the order of the tCoordGroup constants.
    static void Show(tCoordinateInset& inset, int form)
    {
        const int radios[3] = {1691, 1413, 1692};
        for (int i = 0; i < 3; ++i) inset.CheckDlgButton(radios[i], i == form ? BST_CHECKED : BST_UNCHECKED);
        // CheckDlgButton only sets the marks and sends no click, so the click is sent separately.
        inset.SendMessage(WM_COMMAND, MAKEWPARAM(radios[form], BN_CLICKED), 0);
    }
};

// Takes the status of a grid record through two picks and one undo, then repeats a pick on a
// geodetic record that is displayed in a form other than its own.
TEST_F(CoordinateInsetTest, AStatusChangeAloneRewritesTheRecordWithItsValuesAndSources)
{
    const long point = project.AddPoint("1001");
    const long file = env.Source("Job 12.dc");
    // The coordinates have many digits on purpose: a save that went through the rounded texts of
    // the edits would change them and fail the comparison.
    auto grid = RecomputeTestProject::Grid(point, 5000123.456, 500987.654, 12.345, 2);
    grid.EllipsoidHeight = 60.125;
    grid.HorizSourceRefID = grid.ElevationSourceRefID = grid.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(file);
    const long id = project.Add(grid);
    auto geo = RecomputeTestProject::Geodetic(point, 0.81234567890123, 0.15678901234567, 61.5, 2, -1);
    geo.HorizSourceRefID = geo.ElevationSourceRefID = geo.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(file);
    const long geoID = project.Add(geo);
    // Seventeen significant digits identify a double uniquely, so equal texts mean equal stored
    // values.
    const char* columns = "printf('%.17g|%.17g|%.17g|%.17g',Northing,Easting,Elevation,EllipsoidHeight)";
    const char* geoColumns = "printf('%.17g|%.17g|%.17g|%.17g',Latitude,Longitude,Elevation,EllipsoidHeight)";
    // Joins the three source references and the three qualities, which a status change has to
    // leave alone as well.
    const char* rest = "HorizSourceRefID||'/'||ElevationSourceRefID||'/'||EllipsoidHeightSourceRefID||' q'||HorizontalQuality||ElevationQuality||EllipsoidHeightQuality";
    const std::string values = Row(ttNECoordinate, id, columns), geoValues = Row(ttLLCoordinate, geoID, geoColumns);
    const std::string sources = Row(ttNECoordinate, id, rest);

    auto inset = env.Open<tCoordinateInset>(tRecordHandle(ttNECoordinate, id));
    // No change: nothing written, no step.
    const std::string before = env.UndoStep();
    // Save reports success with 1 even when there is nothing to write, so the return value alone
    // does not tell whether a row was changed; the undo step does.
    EXPECT_EQ(inset->Save(false), 1);
    EXPECT_EQ(env.UndoStep(), before);

    PickStatus(*inset, 2);
    EXPECT_EQ(Row(ttNECoordinate, id, "ObservationStatus"), "1");
    EXPECT_EQ(Row(ttNECoordinate, id, columns), values);
    EXPECT_EQ(Row(ttNECoordinate, id, rest), sources);
    EXPECT_EQ(env.UndoStep(), "Edit record");
    PickStatus(*inset, 1);
    EXPECT_EQ(Row(ttNECoordinate, id, "ObservationStatus||'/'||CoordinateUsage"), "0/1");
    EXPECT_EQ(Row(ttNECoordinate, id, columns), values);
    // Takes back the last pick only: the expected 1/0 is the state the first pick left.
    env.Undo().Undo();
    EXPECT_EQ(Row(ttNECoordinate, id, "ObservationStatus||'/'||CoordinateUsage"), "1/0");

    // A geographic record keeps its angles as stored too, shown in another form or not.
    auto local = env.Open<tCoordinateInset>(tRecordHandle(ttLLCoordinate, geoID));
    // Displaying the record as grid must not make the following save convert it and write the
    // converted values back.
    Show(*local, tCoordGroup::kGrid);
    PickStatus(*local, 2);
    EXPECT_EQ(Row(ttLLCoordinate, geoID, "ObservationStatus"), "1");
    // Heights bit for bit; the angles as exactly as the database's degrees give them back
    // (a conversion to radians and back may move the last bit).
    const std::string after = Row(ttLLCoordinate, geoID, geoColumns);
    // Each substr starts at the second separator, so the comparison leaves out latitude and
    // longitude and covers the elevation and the height.
    EXPECT_EQ(after.substr(after.find('|', after.find('|') + 1)), geoValues.substr(geoValues.find('|', geoValues.find('|') + 1)));
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    ASSERT_EQ(std::sscanf(geoValues.c_str(), "%lf|%lf", &lat0, &lon0), 2);
    ASSERT_EQ(std::sscanf(after.c_str(), "%lf|%lf", &lat1, &lon1), 2);
    // The bound is relative and allows a few units in the last place: for a latitude of about
    // 46.54 degrees it comes to about 9.3e-14 degrees.
    EXPECT_LE(std::fabs(lat1 - lat0), 2e-15 * std::fabs(lat0));
    EXPECT_LE(std::fabs(lon1 - lon0), 2e-15 * std::fabs(lon0));
    EXPECT_EQ(Row(ttLLCoordinate, geoID, rest), sources);
}

// Types into one edit per case and checks that the other two components keep both their source and
// their value. North and east share one horizontal source, so there are three components and not
// four.
TEST_F(CoordinateInsetTest, ChangingOneComponentReattributesThatComponentOnly)
{
    const long file = env.Source("Job 12.dc");
    struct Case {
        const char* name;
        // A 0 stands for the north edit, whose control ID is known only at run time and is looked
        // up below.
        int edit;          // the control typed into (grid form)
        const char* text;
        const char* expected;  // horizontal/elevation/height source: K keyed in, F the file
    };
    const Case cases[] = {
        {"north", 0, "5000123.457", "K/F/F"},
        {"elevation", 1447, "12.346", "F/K/F"},
        {"height", 1450, "60.126", "F/F/K"},
    };
    // Each round makes its own point and record, so an edit in one case cannot show up in the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long point = project.AddPoint("P");
        auto grid = RecomputeTestProject::Grid(point, 5000123.456, 500987.654, 12.345, 2);
        grid.EllipsoidHeight = 60.125;
        grid.HorizSourceRefID = grid.ElevationSourceRefID = grid.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(file);
        const long id = project.Add(grid);
        auto inset = env.Open<tCoordinateInset>(tRecordHandle(ttNECoordinate, id));
        // The north edit is the first or the second as the display settings order the pair.
        inset->GetDlgItem(c.edit ? c.edit : tDialog::NorthYCtrlID(1445, 1446))->SetWindowText(c.text);
        EXPECT_EQ(inset->Save(false), 1);
        // Read after the save, because the keyed-in source row is made by the first save that
        // needs it and does not exist before.
        const std::string keyed = project.Sql("SELECT ExternalFileReferenceID FROM SourceReference WHERE Type=150");
        std::string got = Row(ttNECoordinate, id, "HorizSourceRefID||'/'||ElevationSourceRefID||'/'||EllipsoidHeightSourceRefID");
        std::string want;
        // Spells the pattern out with the real IDs and copies the slashes through: with file 1 and
        // keyed-in source 2, K/F/F becomes 2/1/1.
        for (const char* ch = c.expected; *ch; ++ch) want += *ch == 'K' ? keyed : *ch == 'F' ? std::to_string(file) : std::string(1, *ch);
        EXPECT_EQ(got, want);
        // The edited component must show the typed value and the others their old one: for the
        // elevation case 5000123.456|500987.654|12.346|60.125.
        EXPECT_EQ(Row(ttNECoordinate, id, "printf('%.3f|%.3f|%.3f|%.3f',Northing,Easting,Elevation,EllipsoidHeight)"),
                  std::string(c.edit == 0 ? "5000123.457" : "5000123.456") + "|500987.654|" + (c.edit == 1447 ? "12.346" : "12.345") +
                      "|" + (c.edit == 1450 ? "60.126" : "60.125"));
    }
    // All three saves refer to one shared keyed-in source; a save that made its own would give a
    // count of 3.
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM SourceReference WHERE Type=150"), "1");
}

// Picking another save-as form stores the record in the other table under a new ID. The same inset
// object then has to take over the new handle, kind and displayed form, since its old record no
// longer exists.
TEST_F(CoordinateInsetTest, ALocalRecordStoredAsGridIsReplacedAndTheInsetFollowsIt)
{
    const long point = project.AddPoint("1001");
    // The last argument is the reference system: -1 makes a local record and 0 a WGS-84 one.
    const long id = project.Add(RecomputeTestProject::Geodetic(point, 0.8, 0.16, 100.0, 2, -1));
    auto inset = env.Open<tCoordinateInset>(tRecordHandle(ttLLCoordinate, id));
    EXPECT_EQ(inset->Kind(), tCoordinateInset::kLocalKind);
    EXPECT_EQ(inset->CoordGroup().SaveAs(), tCoordGroup::kLocal);
    const std::string p = std::to_string(point);
    PickSaveAs(*inset, tCoordGroup::kGrid);
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM NECoordinate WHERE PointID=" + p), "1");
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM LLCoordinate WHERE PointID=" + p), "0");
    const long grid = std::stol(project.Sql("SELECT NECoordinateID FROM NECoordinate WHERE PointID=" + p));
    // The handle holds the table type as well as the ID, so both must have moved on to the new
    // record.
    EXPECT_EQ(inset->RecordHandle(), tRecordHandle(ttNECoordinate, grid));
    EXPECT_EQ(inset->Kind(), tCoordinateInset::kGridKind);
    EXPECT_EQ(inset->CoordGroup().Display(), tCoordGroup::kGrid);
    EXPECT_EQ(inset->Caption().Find("Grid coordinate: "), 0);
    // All three components were stored anew: the keyed-in source.
    EXPECT_EQ(Row(ttNECoordinate, grid, "HorizSourceRefID=ElevationSourceRefID AND ElevationSourceRefID=EllipsoidHeightSourceRefID"), "1");
    EXPECT_EQ(Row(ttNECoordinate, grid, "(SELECT Type FROM SourceReference WHERE ExternalFileReferenceID=HorizSourceRefID)"), "150");
    // One step: Undo brings the local record back alone.
    EXPECT_EQ(env.UndoStep(), "Edit record");
    // A single undo reverses both the insert and the delete, and the local record returns under
    // its old ID, so handles kept elsewhere fit again.
    env.Undo().Undo();
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM NECoordinate WHERE PointID=" + p), "0");
    EXPECT_EQ(project.Sql("SELECT LLCoordinateID FROM LLCoordinate WHERE PointID=" + p), std::to_string(id));
}

// A global record carries an ellipsoid height but no elevation. The test follows a grid record
// with both values into the global form and then edits its height there.
TEST_F(CoordinateInsetTest, StoringAsGlobalLeavesNoElevation)
{
    const long point = project.AddPoint("1001");
    auto grid = RecomputeTestProject::Grid(point, 5000000, 500000, 25.0, 2);
    grid.EllipsoidHeight = 72.0;
    const long id = project.Add(grid);
    auto inset = env.Open<tCoordinateInset>(tRecordHandle(ttNECoordinate, id));
    PickSaveAs(*inset, tCoordGroup::kGlobal);
    const std::string p = std::to_string(point);
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM NECoordinate WHERE PointID=" + p), "0");
    // Reads as system 0, elevation quality 4, no elevation source, and horizontal quality 2, which
    // is carried over from the grid record.
    EXPECT_EQ(project.Sql("SELECT [CSIB Reference]||'/'||ElevationQuality||'/'||ElevationSourceRefID||'/'||HorizontalQuality FROM LLCoordinate WHERE PointID=" + p),
              "0/4/0/2");
    EXPECT_EQ(inset->Kind(), tCoordinateInset::kGlobalKind);
    // The global form never counts the elevation as changed: a new height is the one keyed-in
    // component, the record keeps no elevation.
    EXPECT_EQ(inset->CoordGroup().Display(), tCoordGroup::kGlobal);
    // The edit that takes the elevation in the grid form takes the ellipsoid height in the global
    // form, so this text must end up in EllipsoidHeight.
    inset->GetDlgItem(1447)->SetWindowText("80.5");
    EXPECT_EQ(inset->Save(false), 1);
    EXPECT_EQ(project.Sql("SELECT printf('%.3f',EllipsoidHeight)||'/'||ElevationQuality||'/'||ElevationSourceRefID||'/'||"
                          "(SELECT Type FROM SourceReference WHERE ExternalFileReferenceID=EllipsoidHeightSourceRefID) "
                          "FROM LLCoordinate WHERE PointID=" + p),
              "80.500/4/0/150");
}

// Makes the insert of the new record fail and checks that nothing of the attempt remains: not in
// the tables, not in the undo list and not in the state of the inset.
TEST_F(CoordinateInsetTest, AWriteTheDatabaseRefusesLeavesTheOldRecordAndItsInset)
{
    const long point = project.AddPoint("1001");
    const long id = project.Add(RecomputeTestProject::Geodetic(point, 0.8, 0.16, 100.0, 2, -1));
    auto inset = env.Open<tCoordinateInset>(tRecordHandle(ttLLCoordinate, id));
    const std::string before = env.UndoStep();
    // Taken before the attempt, so that the old row can be compared digit for digit afterwards.
    const std::string row = Row(ttLLCoordinate, id, "printf('%.17g|%.17g|%.17g',Latitude,Longitude,EllipsoidHeight)||'/'||HorizSourceRefID");
    // Works through a trigger on the table, which is dropped by name further down.
    env.RefuseInserts("NECoordinate");
    PickSaveAs(*inset, tCoordGroup::kGrid);
    const std::string p = std::to_string(point);
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM NECoordinate WHERE PointID=" + p), "0");
    EXPECT_EQ(Row(ttLLCoordinate, id, "printf('%.17g|%.17g|%.17g',Latitude,Longitude,EllipsoidHeight)||'/'||HorizSourceRefID"), row);
    EXPECT_EQ(inset->RecordHandle(), tRecordHandle(ttLLCoordinate, id));
    EXPECT_EQ(inset->Kind(), tCoordinateInset::kLocalKind);
    // The user's pick had already moved the list to the grid form; after the refusal the inset has
    // to go back to the form the record really has.
    EXPECT_EQ(inset->CoordGroup().SaveAs(), tCoordGroup::kLocal);
    EXPECT_EQ(env.UndoStep(), before);
    // The keyed-in source belongs to the same attempt and must not be left behind without a record
    // that uses it.
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM SourceReference WHERE Type=150"), "0");

    // A read-only database: a status change writes nothing either.
    project.Sql("DROP TRIGGER refuse_NECoordinate");
    // With query_only set, SQLite refuses every write on this connection. The trigger is dropped
    // first so that only this setting can cause the refusal.
    tAccessContext::Current()->Connection()->Execute("PRAGMA query_only = 1");
    PickStatus(*inset, 2);
    // Switched off straight after the pick, because the setting stays with the connection and
    // would block later writes as well.
    tAccessContext::Current()->Connection()->Execute("PRAGMA query_only = 0");
    EXPECT_EQ(Row(ttLLCoordinate, id, "ObservationStatus"), "0");
    EXPECT_EQ(env.UndoStep(), before);
}

// Grid and local form one family and global the other. When a point has a grid and a global
// record, storing one in the other's family is closed, so neither takes the place of the other.
TEST_F(CoordinateInsetTest, WithGridAndGlobalRecordsEachStaysInItsFamilyOfForms)
{
    const long point = project.AddPoint("1001");
    const long grid = project.Add(RecomputeTestProject::Grid(point, 5000000, 500000, 25.0, 2));
    const long global = project.Add(RecomputeTestProject::Geodetic(point, 0.8, 0.16, 100.0, 2, 0));
    auto g = env.Open<tCoordinateInset>(tRecordHandle(ttNECoordinate, grid));
    EXPECT_TRUE(g->CoordGroup().SaveAsEnabled(tCoordGroup::kGrid));
    EXPECT_TRUE(g->CoordGroup().SaveAsEnabled(tCoordGroup::kLocal));
    EXPECT_FALSE(g->CoordGroup().SaveAsEnabled(tCoordGroup::kGlobal));
    auto w = env.Open<tCoordinateInset>(tRecordHandle(ttLLCoordinate, global));
    EXPECT_FALSE(w->CoordGroup().SaveAsEnabled(tCoordGroup::kGrid));
    EXPECT_FALSE(w->CoordGroup().SaveAsEnabled(tCoordGroup::kLocal));
    EXPECT_TRUE(w->CoordGroup().SaveAsEnabled(tCoordGroup::kGlobal));
    // Forms that are not enabled are left out of the list altogether, so only the global entry
    // remains.
    EXPECT_EQ(static_cast<CComboBox*>(w->GetDlgItem(1512))->GetCount(), 1);
    // An adjusted global record does not count: every form is open again.
    const long adjusted = env.Source("Adjustment", stNetworkAdjustment);
    // All three components are given the adjustment as their source, which turns the existing
    // global record into an adjusted one without a new ID.
    project.Sql("UPDATE LLCoordinate SET HorizSourceRefID=" + std::to_string(adjusted) + ", ElevationSourceRefID=" +
                std::to_string(adjusted) + ", EllipsoidHeightSourceRefID=" + std::to_string(adjusted) +
                " WHERE LLCoordinateID=" + std::to_string(global));
    // A new inset is opened so that the enabled forms are worked out from the changed rows.
    auto again = env.Open<tCoordinateInset>(tRecordHandle(ttNECoordinate, grid));
    EXPECT_TRUE(again->CoordGroup().SaveAsEnabled(tCoordGroup::kGlobal));
    auto adjustedInset = env.Open<tCoordinateInset>(tRecordHandle(ttLLCoordinate, global));
    // Values that come from an adjustment cannot be edited, while the grid record of the same
    // point stays editable.
    EXPECT_TRUE(adjustedInset->ReadOnlyValues());
    EXPECT_FALSE(again->ReadOnlyValues());
}

// Uses a projection whose origin is still at latitude 0 and longitude 0. Conversions between the
// forms would then mean nothing, so each record may be stored only in the form it already has.
TEST_F(CoordinateInsetTest, OnAnUninitialisedDefaultProjectionEachRecordStaysInItsOwnForm)
{
    tTolvarGeoParameters p;
    p.ZoneName("Default");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(0.0);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(0.0);
    p.ProjectionScaleFactor(1.0);
    tTolvarWorldTransformer plane;
    ASSERT_EQ(plane.Create(p), 1);
    KodrinClient* client = KodrinClient::InternalClient();
    // The projection is changed inside an undoable action, and EndAction closes it before any
    // inset is opened.
    client->TheUndoManager()->BeginAction(ActionUndoable);
    client->SetProjection(&plane, 0, false);
    client->TheUndoManager()->EndAction();
    // The rest of the test depends on the engine recognising this projection as the uninitialised
    // default, so the test stops here if it does not.
    ASSERT_TRUE(client->TheProjection()->DefaultProjectionWithUninitialisedLatLongOrigin());
    const struct {
        bool grid;
        int csib;
        int form;
    } cases[] = {{true, -1, tCoordGroup::kGrid}, {false, -1, tCoordGroup::kLocal}, {false, 0, tCoordGroup::kGlobal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const long point = project.AddPoint("P");
        const long id = c.grid ? project.Add(RecomputeTestProject::Grid(point, 1000, 2000, 25.0, 2))
                               : project.Add(RecomputeTestProject::Geodetic(point, 0.001, 0.002, 100.0, 2, c.csib));
        auto inset = env.Open<tCoordinateInset>(tRecordHandle(c.grid ? ttNECoordinate : ttLLCoordinate, id));
        // For the grid case, for example, kGrid must be enabled and the two other forms disabled;
        // the form number is printed on a failure.
        for (int form = 0; form < 3; ++form) EXPECT_EQ(inset->CoordGroup().SaveAsEnabled(form), form == c.form) << form;
    }
}

// Makes the survey sheet of the selected record in the property window, as the survey
// subsystem does.
class SheetMaker : public tSubSystem {
public:
    SheetMaker() : tSubSystem(nullptr, nullptr) {}
    // First stage: adds the survey sheet when exactly one record is selected and its table is one
    // the sheet serves. An empty or multiple selection gets no sheet.
    void AddPropertyPanels(tPropertyPanelSheet* sheet) override
    {
        if (sheet->Records().size() == 1 && tSurveyDataInsetSheet::Serves(sheet->Records()[0].TableType()))
            sheet->AddPanel(new tSurveyDataInsetSheet(sheet->Records()[0]));
    }
    // Second stage: fills the sheet made above with its insets. The runtime class is checked first
    // because the cast is static and would not notice another kind of sheet.
    void AddPropertyPanelInsets(tInsetSheet* sheet) override
    {
        if (sheet->IsKindOf(RUNTIME_CLASS(tSurveyInsetSheet))) static_cast<tSurveyInsetSheet*>(sheet)->AddInsets();
    }
};

// Runs the replacement through the real property window, where the changes to the records could
// also make the sheet rebuild its panels. The inset that did the save has to survive this as the
// same object.
TEST_F(CoordinateInsetTest, InThePropertyWindowTheInsetStaysOpenOnTheRecordThatReplacedItsOwn)
{
    tCoordinateInset::Register();
    const long point = project.AddPoint("1001");
    const long id = project.Add(RecomputeTestProject::Geodetic(point, 0.8, 0.16, 100.0, 2, -1));
    // Has to exist before the selection is set, since its two overrides put the sheet and the
    // inset into the window.
    SheetMaker maker;
    tPropertyDialogFrame::Show(true);
    tSelectionSet selection;
    selection.Append(tRecordHandle(ttLLCoordinate, id).viewID, id);
    KodrinClient::InternalClient()->TheSelectionSet(selection, 0);
    // The panels are examined only after the pending messages have been handled.
    InsetProject::Pump();
    ASSERT_NE(tPropertyDialogFrame::Panels(), nullptr);
    ASSERT_EQ(tPropertyDialogFrame::Panels()->Count(), 1);
    auto* sheet = dynamic_cast<tSurveyDataInsetSheet*>(tPropertyDialogFrame::Panels()->Sheet(0));
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->PanelCount(), 1);
    auto* inset = dynamic_cast<tCoordinateInset*>(sheet->Panel(0));
    ASSERT_NE(inset, nullptr);
    ASSERT_TRUE(inset->GetSafeHwnd());
    EXPECT_EQ(inset->Kind(), tCoordinateInset::kLocalKind);

    PickSaveAs(*inset, tCoordGroup::kGrid);
    InsetProject::Pump();
    const std::string grid = project.Sql("SELECT NECoordinateID FROM NECoordinate WHERE PointID=" + std::to_string(point));
    ASSERT_FALSE(grid.empty());
    ASSERT_EQ(tPropertyDialogFrame::Panels()->Count(), 1);
    ASSERT_EQ(sheet->PanelCount(), 1);
    // Compares pointers: an inset closed and made anew for the grid record would fail here even if
    // it showed the right values.
    EXPECT_EQ(sheet->Panel(0), inset);
    EXPECT_EQ(inset->RecordHandle(), tRecordHandle(ttNECoordinate, std::stol(grid)));
    // The flag must be down again after the save, or the sheet would go on ignoring later changes
    // to its records.
    EXPECT_FALSE(sheet->IgnoreCRUDEvents);
    EXPECT_EQ(inset->CoordinateRow().id, std::stol(grid));
    // The frame is reached through static functions and belongs to no local variable, so it is
    // destroyed here while the maker and the project still exist.
    tPropertyDialogFrame::Destroy();
}

// The caption names the source when the components that count for the form share one, and says
// mixed sources otherwise. The title tip lists the components only in the mixed case and is empty
// in the other.
TEST_F(CoordinateInsetTest, CaptionAndTitleTipNameTheSourcesOfEachComponent)
{
    const long point = project.AddPoint("1001");
    const long a = env.Source("Job 12.dc"), b = env.Source("Levels.dat", stDATFile);
    struct Case {
        const char* name;
        bool grid;
        int csib;
        long sources[3];  // horizontal, elevation, height
        const char* caption;
        const char* tip;
    };
    // The sources {a, b, a} appear twice with different results: mixed for the grid record, but
    // Job 12.dc for the global one, whose elevation is not counted. The tip also follows the form:
    // elevation before height for grid, height before elevation for local.
    const Case cases[] = {
        {"grid, mixed", true, -1, {a, b, a}, "Grid coordinate: mixed sources",
         "Horizontal: Job 12.dc\r\nElevation: Levels.dat\r\nHeight: Job 12.dc"},
        {"local, mixed", false, -1, {a, b, b}, "Local coordinate: mixed sources",
         "Horizontal: Job 12.dc\r\nHeight: Levels.dat\r\nElevation: Levels.dat"},
        {"global, height differs", false, 0, {a, a, b}, "WGS-84 coordinate: mixed sources",
         "Horizontal: Job 12.dc\r\nHeight: Levels.dat"},
        {"global, elevation differs only", false, 0, {a, b, a}, "WGS-84 coordinate: Job 12.dc", ""},
        {"grid, one source", true, -1, {a, a, a}, "Grid coordinate: Job 12.dc", ""},
    };
    // All five records are added to the same point, so each caption has to come from the sources
    // of its own record and not from the point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long id;
        if (c.grid) {
            auto row = RecomputeTestProject::Grid(point, 5000000, 500000, 25.0, 2);
            row.HorizSourceRefID = c.sources[0], row.ElevationSourceRefID = c.sources[1], row.EllipsoidHeightSourceRefID = c.sources[2];
            id = project.Add(row);
        } else {
            auto row = RecomputeTestProject::Geodetic(point, 0.8, 0.16, 100.0, 2, c.csib);
            row.HorizSourceRefID = c.sources[0], row.ElevationSourceRefID = c.sources[1], row.EllipsoidHeightSourceRefID = c.sources[2];
            id = project.Add(row);
        }
        auto inset = env.Open<tCoordinateInset>(tRecordHandle(c.grid ? ttNECoordinate : ttLLCoordinate, id));
        EXPECT_EQ(std::string(inset->Caption().GetString()), c.caption);
        EXPECT_EQ(std::string(inset->TitleTip().GetString()), c.tip);
    }
}

// Reverting copies the point's best value into the component whose edit has the focus and saves at
// once. The focus therefore decides what is changed, and the displayed form decides what the edit
// stands for.
TEST_F(CoordinateInsetTest, TheRevertCommandTakesThePointsBestValue)
{
    // The point's best coordinate comes from a better grid record.
    const long point = project.AddPoint("1001");
    // Quality 0 is better than the 2 of the other record, so the point takes its values from here.
    auto best = RecomputeTestProject::Grid(point, 5000100.0, 500200.0, 30.0, 0);
    best.EllipsoidHeight = 77.0;
    project.Add(best);
    auto other = RecomputeTestProject::Grid(point, 5000101.5, 500201.5, 31.5, 2);
    other.EllipsoidHeight = 78.5;
    const long id = project.Add(other);
    // The records were added directly, so the point's row has to be recomputed before the inset
    // reads the best values from it.
    tRecordWriter2().UpdatePoint(point);
    auto inset = env.Open<tCoordinateInset>(tRecordHandle(ttNECoordinate, id));
    // Makes sure that the best elevation really differs from the 31.5 of the opened record;
    // otherwise the revert would prove nothing.
    ASSERT_EQ(inset->PointRow().Elevation, 30.0);

    // Without a focused component edit the command is off.
    inset->GetDlgItem(1654)->SetFocus();
    EXPECT_EQ(inset->EnableToolbarCommand(ID_REVERT_COMPONENT), 0);
    // Grid form, the elevation edit focused: only the elevation (and its quality) change.
    inset->GetDlgItem(1447)->SetFocus();
    EXPECT_EQ(inset->EnableToolbarCommand(ID_REVERT_COMPONENT), 1);
    tCompactToolBar toolbar;
    EXPECT_EQ(inset->DoToolbarCommand(toolbar, ID_REVERT_COMPONENT), 1);
    // The elevation goes from 31.500 to 30.000 and its quality from 2 to 0, hence q202; position
    // and height keep their values and their quality 2.
    EXPECT_EQ(Row(ttNECoordinate, id, "printf('%.3f|%.3f|%.3f|%.3f',Northing,Easting,Elevation,EllipsoidHeight)||' q'||HorizontalQuality||ElevationQuality||EllipsoidHeightQuality"),
              "5000101.500|500201.500|30.000|78.500 q202");
    EXPECT_EQ(Row(ttNECoordinate, id, "(SELECT Type FROM SourceReference WHERE ExternalFileReferenceID=ElevationSourceRefID)"), "150");

    // Global form: the whole best position as WGS-84, stored in the record's own (grid) form.
    Show(*inset, tCoordGroup::kGlobal);
    inset->GetDlgItem(1445)->SetFocus();
    inset->DoToolbarCommand(toolbar, ID_REVERT_COMPONENT);
    // The position has gone from grid to WGS-84 and back, so it is compared to the millimetre and
    // not exactly.
    EXPECT_EQ(Row(ttNECoordinate, id, "printf('%.3f|%.3f',Northing,Easting)"), "5000100.000|500200.000");
}

// First checks when the delete button is off, then deletes a record, tries again and undoes it.
TEST_F(CoordinateInsetTest, DeleteIsOffForTheKindThePointIsFixedOnAndTakesOneStep)
{
    struct Case {
        const char* name;
        bool grid;
        int csib;
        int fixed[3];
        bool enabled;
    };
    // In the fixed columns 0 means not fixed, 1 grid, 2 local and 3 global. One component fixed on
    // the record's own kind is enough to switch the button off: system 7 counts as local, so {0,
    // 0, 2} blocks it, while a global record with {2, 2, 2} can be deleted.
    const Case cases[] = {
        {"grid record, elevation fixed on grid", true, -1, {0, 1, 0}, false},
        {"grid record, fixed on local", true, -1, {2, 2, 2}, true},
        {"local record, horizontal fixed on local", false, -1, {2, 0, 0}, false},
        {"other system counts as local", false, 7, {0, 0, 2}, false},
        {"global record, height fixed on global", false, 0, {0, 0, 3}, false},
        {"global record, fixed on local", false, 0, {2, 2, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long point = project.AddPoint("P", c.fixed[0], c.fixed[1], c.fixed[2]);
        const long id = c.grid ? project.Add(RecomputeTestProject::Grid(point, 5000000, 500000, 25.0, 2))
                               : project.Add(RecomputeTestProject::Geodetic(point, 0.8, 0.16, 100.0, 2, c.csib));
        auto inset = env.Open<tCoordinateInset>(tRecordHandle(c.grid ? ttNECoordinate : ttLLCoordinate, id));
        // CanDelete stays true even where the button is off, so it does not tell whether the
        // command may be used now.
        EXPECT_TRUE(inset->CanDelete());
        EXPECT_EQ(inset->EnableToolbarCommand(ID_INSET_DELETE), c.enabled ? 1 : 0);
    }
    const long point = project.AddPoint("Q");
    const long id = project.Add(RecomputeTestProject::Grid(point, 5000000, 500000, 25.0, 2));
    auto inset = env.Open<tCoordinateInset>(tRecordHandle(ttNECoordinate, id));
    EXPECT_TRUE(inset->Delete());
    EXPECT_EQ(Row(ttNECoordinate, id, "COUNT(*)"), "0");
    EXPECT_EQ(env.UndoStep(), "Delete Coordinate");
    // The record is already gone, so the second call reports false.
    EXPECT_FALSE(inset->Delete());
    env.Undo().Undo();
    EXPECT_EQ(Row(ttNECoordinate, id, "COUNT(*)"), "1");
}

// A record whose source is an imported file gets a third toolbar button that opens the file; the
// test also checks which path is handed to the opener.
TEST_F(CoordinateInsetTest, AnImportedFileSourceOffersItsFile)
{
    suite_testing::TempDir dir;
    // Writes a real file into the temporary directory, which has to stay in scope while its path
    // is in use.
    const std::string path = dir.write("coords.csv", "1,2,3\n");
    const long point = project.AddPoint("1001");
    const long file = tSourceReference::NewFileReference(tString(path.c_str()), tString(LoadStr(50358)), stDCFile, tString());
    auto row = RecomputeTestProject::Grid(point, 5000000, 500000, 25.0, 2);
    row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(file);
    const long id = project.Add(row);
    auto inset = env.Open<tCoordinateInset>(tRecordHandle(ttNECoordinate, id));
    tCompactToolBar toolbar;
    inset->SetupToolbar(toolbar);
    // With a start position of 0, rfind can match only at the beginning, so this checks that the
    // description starts with the string from the resources.
    ASSERT_EQ(std::string(tSourceReference(file).Description().GetString()).rfind(LoadStr(50358), 0), 0u);
    // Stops the test on a wrong count, because the items are read by position below.
    ASSERT_EQ(toolbar.GetCount(), 3);
    EXPECT_EQ(toolbar.GetItemID(0), ID_REVERT_COMPONENT);
    EXPECT_EQ(toolbar.GetItemID(1), ID_INSET_DELETE);
    {
        std::string opened;
        // Replaces the opener with one that only notes the path and reports success, so no program
        // is started. The lambda refers to the local string, so the previous opener is put back
        // before the block ends.
        auto previous = win::setDocumentOpener([&](const std::string& p) {
            opened = p;
            return true;
        });
        inset->DoToolbarCommand(toolbar, ID_OPEN_SOURCE_FILE);
        win::setDocumentOpener(previous);
        EXPECT_EQ(toolbar.GetItemID(2), ID_OPEN_SOURCE_FILE);
        EXPECT_FALSE(opened.empty());
        EXPECT_EQ(opened, std::string(tSourceReference(file).FullPath().GetString()));
    }
    // A keyed-in source shows two buttons.
    const long plain = project.Add(RecomputeTestProject::Grid(point, 5000001, 500001, 25.0, 2));
    auto other = env.Open<tCoordinateInset>(tRecordHandle(ttNECoordinate, plain));
    tCompactToolBar two;
    other->SetupToolbar(two);
    EXPECT_EQ(two.GetCount(), 2);
}

// ---- the forms against PROJ on ED50 / UTM zone 32 with a seven-parameter datum

std::vector<std::vector<double>> RunTool(const std::string& command, const std::string& input)
{
    suite_testing::TempDir dir;
    // The input goes through a file and a shell redirection, because popen opens the pipe in one
    // direction only and here it is used for reading.
    const std::string path = dir.write("in.txt", input);
    std::vector<std::vector<double>> out;
    // If the pipe cannot be opened, or the tool is not installed and prints nothing, the result is
    // empty; the callers check the number of rows before they index into it.
    if (FILE* pipe = popen((command + " < '" + path + "'").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            // Takes numbers until the first word that is not one, so a line that begins with text
            // gives no values and is dropped.
            std::istringstream words(line);
            std::vector<double> values;
            double v;
            while (words >> v) values.push_back(v);
            if (!values.empty()) out.push_back(values);
        }
        pclose(pipe);
    }
    return out;
}

// Describes to the engine the same system that the cs2cs and cct command lines describe to PROJ.
// The two descriptions must match, or the comparison measures their difference instead of the
// conversion.
tTolvarGeoParameters ED50UTM32()
{
    tTolvarGeoParameters p;
    p.ZoneName("ED50 / UTM 32");
    p.EllipsoidSemiMajorAxis(6378388.0);
    // The minor axis from the flattening 1/297: b = a * (1 - f), about 6356911.946.
    p.EllipsoidSemiMinorAxis(6378388.0 * (1 - 1 / 297.0));
    p.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    p.DatumTranslationX(kTowgs84[0]);
    p.DatumTranslationY(kTowgs84[1]);
    p.DatumTranslationZ(kTowgs84[2]);
    // The engine's rotations turn the frame: the opposite signs of PROJ's position vector.
    p.DatumRotationX(-kTowgs84[3] / kRho);
    p.DatumRotationY(-kTowgs84[4] / kRho);
    // The parameter is negative, so the engine's value comes out positive: 0.917 / kRho, about
    // 4.45e-6.
    p.DatumRotationZ(-kTowgs84[5] / kRho);
    // The scale is given in parts per million and the engine takes the whole factor: -3.52 becomes
    // 0.99999648.
    p.DatumScaleFactor(1 + kTowgs84[6] * 1e-6);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    // The central meridian of UTM zone 32: 32 * 6 - 183 = 9 degrees east.
    p.ProjectionCentralLongitude(9 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

// Compares the engine with PROJ at one point, first in the values the inset displays and then in
// the rows it stores after two changes of form. The expected values come from running the PROJ
// tools, so cs2cs and cct must be installed.
TEST_F(CoordinateInsetTest, TheFormsAndTheRecordsStoredAfterSaveAsAgreeWithProj)
{
    tTolvarWorldTransformer ed50;
    ASSERT_EQ(ed50.Create(ED50UTM32()), 1);
    KodrinClient* client = KodrinClient::InternalClient();
    client->TheUndoManager()->BeginAction(ActionUndoable);
    client->SetProjection(&ed50, 0, false);
    client->TheUndoManager()->EndAction();
    ASSERT_NE(client->TheProjection(), nullptr);

    const double lat = 59.91234567, lon = 10.75432109, h = 123.456;
    const std::string llInput = std::to_string(lon) + " " + std::to_string(lat) + " " + std::to_string(h) + "\n";
    char input[128];
    // PROJ takes longitude before latitude here. Ten decimals hold the test position without
    // rounding.
    std::snprintf(input, sizeof input, "%.10f %.10f %.4f\n", lon, lat, h);
    const auto grid = RunTool("cs2cs -f %.6f +proj=longlat +ellps=intl " + std::string(kTowgs84Text) + " +to +proj=utm +zone=32 +ellps=intl " +
                              kTowgs84Text,
                          input);
    const auto wgs = RunTool("cs2cs -f %.12f +proj=longlat +ellps=intl " + std::string(kTowgs84Text) + " +to +proj=longlat +datum=WGS84", input);
    // The fourth number is the time coordinate that cct reads along with the position.
    std::snprintf(input, sizeof input, "%.10f %.10f %.4f 0\n", lon, lat, h);
    // Goes from degrees to geocentric coordinates on the international ellipsoid, applies the
    // seven parameters, and goes back to degrees on WGS84. Only the height is used from this
    // result; the angles are taken from the cs2cs run.
    const auto wgsHeight = RunTool("cct -d 6 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +ellps=intl "
                               "+step +proj=helmert +x=-116.641 +y=-56.931 +z=-110.559 +rx=0.893 +ry=0.921 +rz=-0.917 +s=-3.52 "
                               "+convention=position_vector +step +inv +proj=cart +ellps=WGS84 +step +proj=unitconvert +xy_in=rad +xy_out=deg",
                               input);
    ASSERT_EQ(grid.size(), 1u) << "cs2cs did not answer";
    ASSERT_EQ(wgs.size(), 1u);
    ASSERT_EQ(wgsHeight.size(), 1u) << "cct did not answer";

    const long point = project.AddPoint("1001");
    const long id = project.Add(RecomputeTestProject::Geodetic(point, lat * kDeg, lon * kDeg, h, 2, -1));
    auto inset = env.Open<tCoordinateInset>(tRecordHandle(ttLLCoordinate, id));
    const tCoordGroup& g = inset->CoordGroup();
    // Shown in each form.
    double height = 0;
    const tNEE nee = g.NEE(&height);
    // PROJ prints easting before northing, so index 0 is east and index 1 is north. The tolerance
    // is one millimetre.
    EXPECT_NEAR(nee.East(), grid[0][0], 0.001);
    EXPECT_NEAR(nee.North(), grid[0][1], 0.001);
    // Compared exactly: the grid form passes the ellipsoid height through without computing on it.
    EXPECT_EQ(height, h);
    const tLLH local = g.Local();
    EXPECT_EQ(local.Latitude(), lat * kDeg);
    const tLLH global = g.WGS();
    // The tolerance is in radians: 1e-9 on a radius of about 6378 km is some 6 mm on the ground.
    EXPECT_NEAR(global.Longitude(), wgs[0][0] * kDeg, 1e-9);
    EXPECT_NEAR(global.Latitude(), wgs[0][1] * kDeg, 1e-9);
    EXPECT_NEAR(global.Height(), wgsHeight[0][2], 0.001);
    // The texts of the grid form.
    Show(*inset, tCoordGroup::kGrid);
    char north[32];
    std::snprintf(north, sizeof north, "%.3f", grid[0][1]);
    const int northEdit = tDialog::NorthYCtrlID(1445, 1446);
    // Looks only for the first nine characters, which are seven digits, the point and one decimal,
    // so a difference in the last two decimals of the text does not matter.
    EXPECT_NE(std::string(inset->GetDlgItem(northEdit)->GetWindowTextString().GetString()).find(std::string(north).substr(0, 9)), std::string::npos)
        << inset->GetDlgItem(northEdit)->GetWindowTextString().GetString();

    // Stored as grid, then the grid record as WGS-84: the rows in database units.
    const std::string p = std::to_string(point);
    PickSaveAs(*inset, tCoordGroup::kGrid);
    const auto ne = RunTool("echo", "");
    const std::string gridRow = project.Sql("SELECT printf('%.6f %.6f %.6f', Easting, Northing, EllipsoidHeight) FROM NECoordinate WHERE PointID=" + p);
    double e = 0, n = 0, gh = 0;
    ASSERT_EQ(std::sscanf(gridRow.c_str(), "%lf %lf %lf", &e, &n, &gh), 3) << gridRow;
    EXPECT_NEAR(e, grid[0][0], 0.001);
    EXPECT_NEAR(n, grid[0][1], 0.001);
    EXPECT_NEAR(gh, h, 0.001);
    // The second change starts from the stored grid record and not from the original local one, so
    // errors of both conversions would add up in the result.
    PickSaveAs(*inset, tCoordGroup::kGlobal);
    const std::string wgsRow = project.Sql("SELECT printf('%.12f %.12f %.6f', Longitude, Latitude, EllipsoidHeight) FROM LLCoordinate WHERE [CSIB Reference]=0 AND PointID=" + p);
    double wl = 0, wb = 0, wh = 0;
    ASSERT_EQ(std::sscanf(wgsRow.c_str(), "%lf %lf %lf", &wl, &wb, &wh), 3) << wgsRow;
    // The rows hold degrees; both sides are turned into radians so that the same tolerance applies
    // as for the displayed values.
    EXPECT_NEAR(wl * kDeg, wgs[0][0] * kDeg, 1e-9);
    EXPECT_NEAR(wb * kDeg, wgs[0][1] * kDeg, 1e-9);
    EXPECT_NEAR(wh, wgsHeight[0][2], 0.001);
    // The grid record from the first change has been replaced in its turn, so the point keeps no
    // record in the grid table.
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM NECoordinate WHERE PointID=" + p), "0");
    (void)llInput;
}

} // namespace coordinate_inset_test
