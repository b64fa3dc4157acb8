// The point constraint dialog on a network built by the real adjustment engine: which components
// the boxes can hold, mixed selections, a typed grid value against PROJ, and what OK writes (read
// back with sqlite3), undone as one step.
#include "GnssNetworkProject.h"

#include "adjust/network/tPointConstraintDlg.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "framework/app/DesktopResources.h"
#include "engine/db/tdserver.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/Wnd.h"
#include "testing/CommandOutput.h"
#include "platform/mfc/UiResources.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <sstream>

namespace point_constraint_test {

using namespace gnss_network_project;

class PointConstraints : public GnssNetworkProject {
protected:
    void SetUp() override
    {
        GnssNetworkProject::SetUp();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
        ASSERT_TRUE(CUiResources::LoadLibrary("tarkel/Tarkel"));
        ASSERT_TRUE(DesktopLoadResources());
        point_constraints::Install();
        // BASE held in its horizontal position and ellipsoidal height; no levelling, so no station
        // has an observed elevation.
        MakeStationsAndVectors(0, 1, 1);
        ASSERT_TRUE(network.EnsureBuilt());
    }
    // Runs the command with the dialog scripted by `script`.
    void Open(const std::function<void(tPointConstraintDlg&)>& script)
    {
        frontEnd.Add([&](CWnd& w) { script(dynamic_cast<tPointConstraintDlg&>(w)); });
        addin.Run(tAdjustAddIn::kPointConstraints);
        EXPECT_EQ(frontEnd.Remaining(), 0);
    }
    static const tConstraintRow& Row(tPointConstraintDlg& d, const char* name)
    {
        for (const tConstraintRow& row : d.Rows())
            if (std::string(row.name.GetString()) == name) return row;
        ADD_FAILURE() << "no row " << name;
        return d.Rows().front();
    }
    static void Select(tPointConstraintDlg& d, std::initializer_list<const char*> names)
    {
        d.Grid().ClearSelection();
        for (const char* name : names)
            for (ROWCOL r = 1; r <= d.Grid().GetRowCount(); ++r)
                if (d.Grid().GetValueRowCol(r, 0) == name) d.Grid().SelectRange(CGXRange().SetRows(r, r));
        d.OnSelection();
    }
    static UINT Box(tPointConstraintDlg& d, int id) { return d.IsDlgButtonChecked(id); }
    static bool Enabled(tPointConstraintDlg& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static void Click(tPointConstraintDlg& d, int id, UINT state)
    {
        d.CheckDlgButton(id, state);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    std::string Flags(const char* name)
    {
        const auto rows = Sql(std::string("SELECT NetworkFlowOut || FlowOut2 || FlowOut3 FROM Point WHERE Name = '") +
                              name + "'");
        return rows.empty() ? "<none>" : rows[0];
    }
    std::string Count(const std::string& from) { return Sql("SELECT count(*) FROM " + from).at(0); }

    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontScope{frontEnd};
};

TEST_F(PointConstraints, BoxesHoldOnlyObservedComponentsAndLeaveMixedSelectionsAlone)
{
    const std::string before = Flags("BASE") + Flags("NORD");
    Open([&](tPointConstraintDlg& d) {
        ASSERT_EQ(d.Rows().size(), 5u);
        EXPECT_EQ(Row(d, "BASE").observed, 7);
        EXPECT_EQ(Row(d, "BASE").fixed, 7);
        EXPECT_EQ(Row(d, "NORD").fixed, 0);
        // Nothing selected: every box clear and disabled.
        for (int id : {tPointConstraintDlg::kHorizontalBox, tPointConstraintDlg::kElevationBox,
                       tPointConstraintDlg::kHeightBox}) {
            EXPECT_EQ(Box(d, id), static_cast<UINT>(BST_UNCHECKED));
            EXPECT_FALSE(Enabled(d, id));
        }
        // A held and a free point: the horizontal and height boxes are undecided, the elevation
        // box (no station observes an elevation) stays disabled.
        Select(d, {"BASE", "NORD"});
        EXPECT_EQ(Box(d, tPointConstraintDlg::kHorizontalBox), static_cast<UINT>(BST_INDETERMINATE));
        EXPECT_EQ(Box(d, tPointConstraintDlg::kHeightBox), static_cast<UINT>(BST_INDETERMINATE));
        EXPECT_TRUE(Enabled(d, tPointConstraintDlg::kHorizontalBox));
        EXPECT_FALSE(Enabled(d, tPointConstraintDlg::kElevationBox));
        // A box left undecided changes nothing; an elevation the network does not observe is never held.
        Click(d, tPointConstraintDlg::kHorizontalBox, BST_INDETERMINATE);
        Click(d, tPointConstraintDlg::kElevationBox, BST_CHECKED);
        EXPECT_EQ(Row(d, "BASE").edited, 7);
        EXPECT_EQ(Row(d, "NORD").edited, 0);
        EXPECT_EQ(Box(d, tPointConstraintDlg::kElevationBox), static_cast<UINT>(BST_UNCHECKED));
        // Holding the horizontal position of both.
        Click(d, tPointConstraintDlg::kHorizontalBox, BST_CHECKED);
        EXPECT_EQ(Row(d, "NORD").edited, 3);
        EXPECT_EQ(Row(d, "BASE").edited, 7);
        EXPECT_EQ(Box(d, tPointConstraintDlg::kHorizontalBox), static_cast<UINT>(BST_CHECKED));
        // The mode switch rebuilds the headers and keeps the edits.
        d.SetMode(2);
        EXPECT_EQ(std::string(d.Grid().GetValueRowCol(0, 1).GetString()), LoadStr(40069));
        EXPECT_EQ(Row(d, "NORD").edited, 3);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(Flags("BASE") + Flags("NORD"), before) << "Cancel writes nothing";
}

TEST_F(PointConstraints, AValueTypedInTheGridHoldsThePointAtPROJsPositionAndOKIsOneUndoStep)
{
    const std::string coordinates = Count("NECoordinate") + "/" + Count("LLCoordinate");
    const std::string flags = Flags("NORD");
    double north = 0, east = 0;
    tLLH control;
    Open([&](tPointConstraintDlg& d) {
        ASSERT_EQ(d.Mode(), 0);
        // The columns headed Easting and Northing, whichever order the display settings give.
        ROWCOL eastColumn = 0, northColumn = 0, row = 0;
        for (ROWCOL c = 1; c <= 2; ++c) {
            if (d.Grid().GetValueRowCol(0, c) == LoadStr(tPointConstraintDlg::kEastingHeader)) eastColumn = c;
            if (d.Grid().GetValueRowCol(0, c) == LoadStr(tPointConstraintDlg::kNorthingHeader)) northColumn = c;
        }
        ASSERT_NE(eastColumn * northColumn, 0u);
        for (ROWCOL r = 1; r <= d.Grid().GetRowCount(); ++r)
            if (d.Grid().GetValueRowCol(r, 0) == "NORD") row = r;
        ASSERT_NE(row, 0u);
        const tConstraintRow& nord = Row(d, "NORD");
        // The stations carry geographic positions only: the grid position is typed in full.
        east = 515012.3456;
        north = 5338764.5432;
        // Unreadable text is refused with its message and not stored.
        EXPECT_FALSE(d.Validate(row, eastColumn, "abc"));
        EXPECT_EQ(nord.edited, 0);
        ASSERT_TRUE(d.Validate(row, eastColumn, "515012.3456"));
        ASSERT_TRUE(d.Validate(row, northColumn, "5338764.5432"));
        EXPECT_EQ(nord.edited, 3);
        EXPECT_EQ(nord.editedValues, 1);
        EXPECT_NEAR(nord.controlNEE.East(), east, 1e-4);
        EXPECT_NEAR(nord.controlNEE.North(), north, 1e-4);
        control = nord.controlWGS;
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(prompter.Count(LoadStr(tPointConstraintDlg::kNotANumber)), 1) << "the unreadable value was told";
    // PROJ's geographic position of the typed grid coordinate (UTM 32 on WGS-84).
    char input[128];
    std::snprintf(input, sizeof input, "%.4f %.4f\n", east, north);
    const std::string out = suite_testing::CommandOutput(
        "printf '" + std::string(input) + "' | cs2cs -f %.12f +proj=utm +zone=32 +datum=WGS84 +to +proj=longlat +datum=WGS84");
    std::istringstream words(out);
    double lon = 0, lat = 0;
    ASSERT_TRUE(words >> lon >> lat) << out;
    EXPECT_NEAR(control.Latitude() / kDeg, lat, 9e-9) << "1 mm";
    EXPECT_NEAR(control.Longitude() / kDeg, lon, 1.3e-8) << "1 mm";

    // OK held the horizontal position on a new grid row under the control source.
    EXPECT_EQ(Flags("NORD"), "100");
    EXPECT_EQ(Sql("SELECT count(*) FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID JOIN SourceReference s ON "
                  "s.ExternalFileReferenceID = c.HorizSourceRefID WHERE p.Name = 'NORD' AND s.Type = 150 AND "
                  "c.HorizontalQuality = 0 AND abs(c.Easting - " + std::to_string(east) + ") < 1e-4").at(0),
              "1");
    tUndoManager& undo = *KodrinServer::Server()->TheUndoManager();
    ASSERT_TRUE(undo.CanUndo());
    undo.Undo();
    EXPECT_EQ(Count("NECoordinate") + "/" + Count("LLCoordinate"), coordinates);
    EXPECT_EQ(Flags("NORD"), flags);
}

TEST_F(PointConstraints, AHeldComponentFromAnExistingRecordWritesNoRecordAndNamesItsKind)
{
    // NORD gets a WGS-84 control row supplying its position and height.
    const long nord = ids[1];
    project.Execute("INSERT INTO LLCoordinate (PointID, Latitude, Longitude, Elevation, EllipsoidHeight, "
                    "HorizontalQuality, ElevationQuality, EllipsoidHeightQuality, HorizSourceRefID, ElevationSourceRefID, "
                    "EllipsoidHeightSourceRefID, [CSIB Reference], ObservationStatus, CoordinateUsage) SELECT PointID, "
                    "Latitude, Longitude, 1e308, EllipsoidHeight, 0, 4, 0, 0, 0, 0, 0, 0, 1 FROM Point WHERE PointID = " +
                    std::to_string(nord));
    network.Invalidate();
    ASSERT_TRUE(network.EnsureBuilt());
    const std::string coordinates = Count("NECoordinate") + "/" + Count("LLCoordinate");
    Open([&](tPointConstraintDlg& d) {
        const tConstraintRow& row = Row(d, "NORD");
        EXPECT_EQ(row.status & 7, 7) << "the control row supplies the position and the height";
        EXPECT_EQ(row.horizontalRecord.TableType(), ttLLCoordinate);
        Select(d, {"NORD"});
        Click(d, tPointConstraintDlg::kHorizontalBox, BST_CHECKED);
        Click(d, tPointConstraintDlg::kHeightBox, BST_CHECKED);
        EXPECT_EQ(row.edited, 7);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(Count("NECoordinate") + "/" + Count("LLCoordinate"), coordinates);
    // Held to a WGS-84 row (kind 3); the row's usage mark is cleared.
    EXPECT_EQ(Flags("NORD"), "303");
    EXPECT_EQ(Sql("SELECT CoordinateUsage FROM LLCoordinate WHERE PointID = " + std::to_string(nord)).at(0), "0");
}

// A point whose coordinate record gives its position (and elevation) but no ellipsoidal height:
// held, the height is the point's own, in the grid and in what OK writes.
TEST_F(PointConstraints, AHeldHeightIsThePointsOwnWhereItsRecordHasNone)
{
    const long nord = ids[1];
    const std::string id = std::to_string(nord);
    const auto position = Sql("SELECT Longitude || ' ' || Latitude FROM Point WHERE PointID = " + id);
    ASSERT_EQ(position.size(), 1u);
    // The grid position by PROJ (UTM 32 on WGS-84).
    std::istringstream grid(suite_testing::CommandOutput("echo '" + position[0] +
                                                         "' | proj -f %.4f +proj=utm +zone=32 +datum=WGS84"));
    double east = 0, north = 0;
    ASSERT_TRUE(grid >> east >> north);
    struct Case {
        const char* name;
        std::string record;
    } cases[] = {
        {"grid row with an elevation",
         "INSERT INTO NECoordinate (PointID, Northing, Easting, Elevation, EllipsoidHeight, HorizontalQuality, "
         "ElevationQuality, EllipsoidHeightQuality, HorizSourceRefID, ElevationSourceRefID, EllipsoidHeightSourceRefID, "
         "[CSIB Reference], ObservationStatus, CoordinateUsage) VALUES (" + id + ", " + std::to_string(north) + ", " +
             std::to_string(east) + ", 22.75, 1e308, 1, 1, 1, 0, 0, 0, -1, 0, 0)"},
        {"control grid row with an elevation and an empty height",
         "INSERT INTO NECoordinate (PointID, Northing, Easting, Elevation, EllipsoidHeight, HorizontalQuality, "
         "ElevationQuality, EllipsoidHeightQuality, HorizSourceRefID, ElevationSourceRefID, EllipsoidHeightSourceRefID, "
         "[CSIB Reference], ObservationStatus, CoordinateUsage) VALUES (" + id + ", " + std::to_string(north) + ", " +
             std::to_string(east) + ", 22.75, 1e308, 0, 0, 0, 0, 0, 0, -1, 0, 0)"},
        {"geographic row without heights",
         "INSERT INTO LLCoordinate (PointID, Latitude, Longitude, Elevation, EllipsoidHeight, HorizontalQuality, "
         "ElevationQuality, EllipsoidHeightQuality, HorizSourceRefID, ElevationSourceRefID, EllipsoidHeightSourceRefID, "
         "[CSIB Reference], ObservationStatus, CoordinateUsage) SELECT PointID, Latitude, Longitude, 1e308, 1e308, 1, 1, "
         "1, 0, 0, 0, 0, 0, 0 FROM Point WHERE PointID = " + id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.Execute("DELETE FROM NECoordinate WHERE PointID = " + id);
        project.Execute("DELETE FROM LLCoordinate WHERE PointID = " + id);
        project.Execute(c.record);
        project.Execute("UPDATE Point SET EllipsoidHeight = -5.524, NetworkFlowOut = 0, FlowOut2 = 0, FlowOut3 = 0 WHERE PointID = " + id);
        network.Invalidate();
        ASSERT_TRUE(network.EnsureBuilt());
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(mode);
            Open([&](tPointConstraintDlg& d) {
                d.SetMode(mode);
                const tConstraintRow& row = Row(d, "NORD");
                Select(d, {"NORD"});
                Click(d, tPointConstraintDlg::kHeightBox, BST_CHECKED);
                EXPECT_EQ(row.edited & 4, 4);
                EXPECT_NEAR(row.controlWGS.Height(), -5.524, 1e-6);
                ROWCOL r = 0;
                for (ROWCOL k = 1; k <= d.Grid().GetRowCount(); ++k)
                    if (d.Grid().GetValueRowCol(k, 0) == "NORD") r = k;
                ASSERT_NE(r, 0u);
                if (mode == 2)
                    EXPECT_EQ(std::string(d.Grid().GetValueRowCol(r, 3).GetString()).find("-5.524"), 0u)
                        << d.Grid().GetValueRowCol(r, 3).GetString();
                d.SendMessage(WM_COMMAND, IDCANCEL, 0);
            });
        }
        Open([&](tPointConstraintDlg& d) {
            d.SetMode(2);
            Select(d, {"NORD"});
            Click(d, tPointConstraintDlg::kHeightBox, BST_CHECKED);
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
        const auto written = Sql("SELECT EllipsoidHeight FROM LLCoordinate WHERE PointID = " + id +
                                 " AND EllipsoidHeight < 1e300 UNION ALL SELECT EllipsoidHeight FROM NECoordinate WHERE PointID = " +
                                 id + " AND EllipsoidHeight < 1e300");
        ASSERT_FALSE(written.empty());
        for (const std::string& h : written) EXPECT_NEAR(std::stod(h), -5.524, 1e-6) << h;
    }
}

// A point held in its horizontal position and ellipsoidal height keeps both in its own row after
// OK, in each of the dialog's coordinate modes: the position it had and the height it had.
TEST_F(PointConstraints, APointHeldInPositionAndHeightKeepsThemInEveryMode)
{
    const std::string id = std::to_string(ids[1]);
    const auto point = [&] {
        return Sql("SELECT quote(round(Latitude, 9)) || ' ' || quote(round(Longitude, 9)) || ' ' || quote(round(EllipsoidHeight, 4)) || ' ' || "
                   "quote(round(Northing, 3)) || ' ' || quote(round(Easting, 3)) FROM Point WHERE PointID = " + id);
    };
    // Its grid position as the project's plane (UTM 32 on WGS-84) gives it, by PROJ.
    const auto position = Sql("SELECT Longitude || ' ' || Latitude FROM Point WHERE PointID = " + id);
    ASSERT_EQ(position.size(), 1u);
    std::istringstream grid(suite_testing::CommandOutput("echo '" + position[0] +
                                                         "' | proj -f %.6f +proj=utm +zone=32 +datum=WGS84"));
    double east = 0, north = 0;
    ASSERT_TRUE(grid >> east >> north);
    project.Execute("UPDATE Point SET Northing = " + std::to_string(north) + ", Easting = " + std::to_string(east) +
                    " WHERE PointID = " + id);
    // Its values as they were, for each mode's run to start from.
    const auto values = Sql("SELECT printf('%.17g, EllipsoidHeight = %.17g, Longitude = %.17g', Latitude, EllipsoidHeight, "
                            "Longitude) FROM Point WHERE PointID = " + id);
    ASSERT_EQ(values.size(), 1u);
    const auto before = point();
    ASSERT_EQ(before.size(), 1u);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        project.Execute("DELETE FROM NECoordinate WHERE PointID = " + id);
        project.Execute("DELETE FROM LLCoordinate WHERE PointID = " + id);
        project.Execute("UPDATE Point SET NetworkFlowOut = 0, FlowOut2 = 0, FlowOut3 = 0, Northing = " + std::to_string(north) +
                        ", Easting = " + std::to_string(east) + ", Latitude = " + values[0] + " WHERE PointID = " + id);
        ASSERT_EQ(point(), before);
        network.Invalidate();
        ASSERT_TRUE(network.EnsureBuilt());
        Open([&](tPointConstraintDlg& d) {
            d.SetMode(mode);
            Select(d, {"NORD"});
            Click(d, tPointConstraintDlg::kHorizontalBox, BST_CHECKED);
            Click(d, tPointConstraintDlg::kHeightBox, BST_CHECKED);
            EXPECT_EQ(Row(d, "NORD").edited, 7);
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
        EXPECT_NE(Flags("NORD").substr(0, 1), "0");
        EXPECT_NE(Flags("NORD").substr(2, 1), "0");
        EXPECT_EQ(point(), before);
    }
}

TEST_F(PointConstraints, OnWGS84AHeldElevationGoesIntoAGridRowOfItsOwn)
{
    // A level run between NORD and OST: their elevations are observed, SUED's is not.
    project.Execute("INSERT INTO [Level Run] (FromPointID, ToPointID, DeltaElevation, DeltaHeightStdError, "
                    "NumberOfTurns, Distance, SourceReferenceID, VarianceComponentGroupID, "
                    "TransformationParameterGroupID, ObservationStatus, ObservationUsage, fAdjustmentEnabled, "
                    "fUserReversed) VALUES (" + std::to_string(ids[1]) + ", " + std::to_string(ids[2]) +
                    ", -51.9, 0.002, 4, 3500, 0, 0, 0, 0, 0, 1, 0)");
    network.Invalidate();
    ASSERT_TRUE(network.EnsureBuilt());
    const std::string grid = Count("NECoordinate"), geographic = Count("LLCoordinate");
    Open([&](tPointConstraintDlg& d) {
        EXPECT_EQ(Row(d, "NORD").observed, 15);
        EXPECT_EQ(Row(d, "SUED").observed, 7);
        d.SetMode(2);
        Select(d, {"NORD", "SUED"});
        EXPECT_TRUE(Enabled(d, tPointConstraintDlg::kElevationBox));
        Click(d, tPointConstraintDlg::kElevationBox, BST_CHECKED);
        EXPECT_EQ(Row(d, "NORD").edited, 8);
        EXPECT_EQ(Row(d, "SUED").edited, 0) << "SUED's elevation is not observed";
        EXPECT_EQ(Box(d, tPointConstraintDlg::kElevationBox), static_cast<UINT>(BST_INDETERMINATE));
        // The stations have no elevation yet: NORD's is typed.
        ROWCOL row = 0;
        for (ROWCOL r = 1; r <= d.Grid().GetRowCount(); ++r)
            if (d.Grid().GetValueRowCol(r, 0) == "NORD") row = r;
        ASSERT_TRUE(d.Validate(row, 4, "321.5"));
        EXPECT_DOUBLE_EQ(Row(d, "NORD").controlNEE.Elevation(), 321.5);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // NORD's elevation is held in a grid row of its own; SUED changed nothing.
    EXPECT_EQ(Flags("NORD"), "010");
    EXPECT_EQ(Flags("SUED"), "000");
    EXPECT_EQ(std::stoi(Count("NECoordinate")), std::stoi(grid) + 1);
    EXPECT_EQ(Count("LLCoordinate"), geographic);
    EXPECT_EQ(Sql("SELECT count(*) FROM NECoordinate c JOIN SourceReference s ON s.ExternalFileReferenceID = "
                  "c.ElevationSourceRefID WHERE c.PointID = " + std::to_string(ids[1]) +
                  " AND s.Type = 150 AND c.ElevationQuality = 0 AND c.Elevation = 321.5").at(0),
              "1");
}

TEST_F(PointConstraints, TheRowsClickedAreTheRowsHeldAndRowsFollowTheirNames)
{
    // Point names as a field book numbers them; the plan has "2" selected when the dialog opens.
    const char* renames[][2] = {{"BASE", "1068"}, {"NORD", "4"}, {"OST", "1069"}, {"SUED", "10"}, {"WEST", "2"}};
    for (const auto& r : renames)
        project.Execute(std::string("UPDATE Point SET Name = '") + r[1] + "' WHERE Name = '" + r[0] + "'");
    ASSERT_TRUE(KodrinClient::IsValid());
    {
        tSelectionSet plan;
        plan.Append(ttPoint, ids[4]);
        KodrinClient::InternalClient()->TheSelectionSet(plan, 0);
    }
    Open([&](tPointConstraintDlg& d) {
        CGXGridWnd& g = d.Grid();
        const auto names = [&] {
            std::vector<std::string> out;
            for (ROWCOL r = 1; r <= g.GetRowCount(); ++r) out.push_back(g.GetValueRowCol(r, 0).GetString());
            return out;
        };
        const auto rowOf = [&](const char* name) {
            for (ROWCOL r = 1; r <= g.GetRowCount(); ++r)
                if (g.GetValueRowCol(r, 0) == name) return r;
            return ROWCOL(0);
        };
        const auto click = [&](ROWCOL row, ROWCOL col, UINT keys = 0) {
            const CRect cell = g.CalcRectFromRowCol(row, col);
            const LPARAM at = MAKELPARAM(cell.left + 3, cell.top + 3);
            g.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
            g.SendMessage(WM_LBUTTONUP, keys, at);
        };
        // Opened sorted by the held state: the held 1068 first.
        EXPECT_EQ(names().front(), "1068");
        // The plan's point is selected; a click on the name 4 selects that row alone, whole (its
        // cells drawn in the highlight), and the plan's selection follows.
        EXPECT_EQ(d.SelectedRecords().size(), 1u);
        click(rowOf("4"), 0);
        ASSERT_EQ(d.SelectedRecords().size(), 1u);
        EXPECT_EQ(std::string(d.Rows()[static_cast<std::size_t>(d.SelectedRecords()[0])].name.GetString()), "4");
        for (ROWCOL col = 0; col <= 5; ++col) EXPECT_TRUE(g.IsSelectedRowCol(rowOf("4"), col)) << col;
        EXPECT_FALSE(g.IsSelectedRowCol(rowOf("2"), 1));
        EXPECT_EQ(g.LookupStyleForDrawing(rowOf("4"), 2).GetInterior(), GetSysColor(COLOR_HIGHLIGHT));
        tSelectionSet* plan = KodrinClient::InternalClient()->TheSelectionSet();
        ASSERT_NE(plan, nullptr);
        ASSERT_EQ(plan->GetSize(), 1);
        EXPECT_EQ(plan->GetAt(0).recordID, ids[1]);
        // Ctrl and a click on a data cell of 1069 add that row; the box holds the two clicked.
        click(rowOf("1069"), 4, MK_CONTROL);
        EXPECT_EQ(d.SelectedRecords().size(), 2u);
        Click(d, tPointConstraintDlg::kHorizontalBox, BST_CHECKED);
        EXPECT_EQ(Row(d, "4").edited, 3);
        EXPECT_EQ(Row(d, "1069").edited, 3);
        EXPECT_EQ(Row(d, "2").edited, 0) << "the plan's selection is not what the box holds";
        // The corner header sorts every row by name, as text without regard to case.
        click(0, 0);
        EXPECT_EQ(names(), (std::vector<std::string>{"10", "1068", "1069", "2", "4"}));
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(Flags("4"), "100");
    EXPECT_EQ(Flags("1069"), "100");
    EXPECT_EQ(Flags("2"), "000");
}

}  // namespace point_constraint_test
