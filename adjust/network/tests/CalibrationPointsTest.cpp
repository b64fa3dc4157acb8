// Calibration points from the adjusted network: which points are held, which adjusted, how they
// are named, the removal of an earlier run and the undo step, read back with sqlite3.
#include "GnssNetworkProject.h"

#include "adjust/network/tCalibrationPoints.h"
#include "engine/access/tSourceReference.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"

using namespace gnss_network_project;

namespace {

// These variables script the naming prompt. Answer is a plain function with no state of its own,
// so a test sets the reply here before it calls CreateCalibrationPoints. They outlive a single
// test, which is why SetUp resets them.
bool gAnswerSame = true;
const char* gAnswerSuffix = "";
int gPrompted = 0;
// Stands in for the naming dialog and always confirms. It counts its calls in gPrompted, so a test
// can check how often a run asks.
int Answer(bool& same, tString& suffix)
{
    ++gPrompted;
    same = gAnswerSame;
    suffix = tString(gAnswerSuffix);
    return IDOK;
}
// Cancels the prompt and leaves both output arguments as the caller set them.
int Decline(bool&, tString&)
{
    ++gPrompted;
    return IDCANCEL;
}

// One row of test input: a point, an optional adjusted WGS-84 row and an optional confidence row.
// Add turns it into database records.
struct Spec {
    const char* name;
    int geoid, flow;  // GeoidDerived, VerticalFixed (the flow-out kind)
    bool adjustedRow;  // a WGS-84 row from the network adjustment
    // The stored confidence values: SigmaX, SigmaY, SigmaEllipsoidHeight (the covariance as
    // the ellipse store writes it), AdjustmentValue2 (the height's standard error); no row
    // when sx is negative.
    double sx, sy, cov, sh;
};

// Fixture that fills a fresh project through SQL and reads results back the same way, so the tests
// check stored rows and not in-memory objects.
class CalibrationPoints : public GnssNetworkProject {
protected:
    void SetUp() override
    {
        GnssNetworkProject::SetUp();
        calibration_points::Install();
        // The prompt set before is kept so that TearDown can put it back. Otherwise Answer or
        // Decline would stay in place for later tests.
        previous_ = calibration_points::SetNamingPrompt(&Answer);
        gAnswerSame = true;
        gAnswerSuffix = "";
        gPrompted = 0;
        // Adjusted rows must carry this source id. The points themselves get other_, a keyed-in
        // source, so neither is mistaken for a derived row, whose source has type 54.
        adjusted_ = tNetworkTransformation::AdjustmentSource();
        other_ = tSourceReference::NewSourceReference(tString("Keyed in"), stKeyedIn, 1);
    }
    void TearDown() override
    {
        calibration_points::SetNamingPrompt(previous_);
        GnssNetworkProject::TearDown();
    }

    // Inserts the point and then its optional rows, and returns the new PointID. All points share
    // one grid position (5000, 2000, elevation 100, ellipsoidal height 120), so every held point
    // must yield the same WGS-84 position. Names go into the SQL unescaped and must not contain an
    // apostrophe.
    long Add(const Spec& s)
    {
        char sql[600];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Description, Northing, Easting, Elevation, EllipsoidHeight, "
                      "GeoidDerived, NetworkFlowOut, FlowOut2, FlowOut3, fHorizontalFixed, VerticalFixed, "
                      "SourceReferenceID) VALUES ('%s', 'desc %s', 5000, 2000, 100, 120, %d, 0, 0, 0, 0, %d, %ld)",
                      s.name, s.name, s.geoid, s.flow, other_);
        const long id = project.Execute(sql);
        if (s.adjustedRow) {
            // The ellipsoidal height is built from the id, for example 7.5 for point 7, so each
            // adjusted row differs from the others and from the stored 120. Latitude 0.84 marks a
            // value that came from this row.
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO LLCoordinate (PointID, Latitude, Longitude, Elevation, EllipsoidHeight, "
                          "HorizontalQuality, ElevationQuality, EllipsoidHeightQuality, HorizSourceRefID, "
                          "ElevationSourceRefID, EllipsoidHeightSourceRefID, [CSIB Reference], ObservationStatus, "
                          "CoordinateUsage) VALUES (%ld, 0.84, 0.16, 1e308, %ld.5, 1, 1, 1, %ld, %ld, %ld, 0, 0, 0)",
                          id, id, adjusted_, adjusted_, adjusted_);
            project.Execute(sql);
        }
        // Zeros still write a row, and they are what marks HELD as held. Only a negative sx leaves
        // the row out.
        if (s.sx >= 0) {
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO [Point Adjustment Info] (PointID, NetworkAdjustmentControlsID, SigmaX, SigmaY, "
                          "SigmaEllipsoidHeight, AdjustmentValue1, AdjustmentValue2, AdjustmentValue3, SemiMajorAxis, "
                          "SemiMinorAxis, ErrorEllipseOrientation) VALUES (%ld, 0, %g, %g, %g, 0.01, %g, 1e308, 0.01, "
                          "0.01, 0)",
                          id, s.sx, s.sy, s.cov, s.sh);
            project.Execute(sql);
        }
        return id;
    }
    // The derived rows: point name | latitude | ellipsoidal height | qualities, by name.
    std::vector<std::string> Derived()
    {
        // Derived rows are recognised by their source reference type, not by name. The three
        // qualities are joined without a separator, so three fours read as 444. Sorting by name
        // and then row id fixes the order, and a point derived twice would show up as an extra
        // row.
        return Sql("SELECT p.Name || '|' || round(c.Latitude, 6) || '|' || round(c.EllipsoidHeight, 3) || '|' || "
                   "c.HorizontalQuality || c.ElevationQuality || c.EllipsoidHeightQuality FROM LLCoordinate c JOIN "
                   "Point p ON p.PointID = c.PointID JOIN SourceReference s ON s.ExternalFileReferenceID = "
                   "c.HorizSourceRefID WHERE s.Type = 54 ORDER BY p.Name, c.LLCoordinateID");
    }
    // The argument is pasted after FROM, so it may carry a WHERE clause as well as a table name.
    std::string Count(const std::string& from) { return Sql("SELECT count(*) FROM " + from).at(0); }

    calibration_points::tNamingPrompt previous_ = nullptr;
    long adjusted_ = 0, other_ = 0;
};

// A small network with every case of selection: held both ways, free, free with a zero covariance,
// of the wrong geoid or flow-out kind.
const Spec kNetwork[] = {
    {"HELD", 0, 1, true, 0, 0, 0, 0},              // held fully, adjusted row too: derived once
    {"FREE", 2, 1, true, 0.01, 0.02, 1e-5, 0.03},  // adjusted
    {"HONLY", 0, 1, false, 0.01, 0.02, 1e-5, 0},   // holds only its ellipsoidal height
    {"ZEROCOV", 0, 1, true, 0.01, 0.02, 0, 0.03},  // free, horizontal covariance 0: not held
    {"GEOID", 1, 1, true, 0.01, 0.02, 1e-5, 0.03}, // geoid-derived kind 1: left out
    {"LOCAL", 0, 0, true, 0.01, 0.02, 1e-5, 0.03}, // flow-out kind grid: left out
};

}  // namespace

TEST_F(CalibrationPoints, SameNamesAttachOneCoordinatePerHeldOrAdjustedPointAndCreateNoPoints)
{
    for (const Spec& s : kNetwork) Add(s);
    const std::string points = Count("Point");
    // HELD, FREE, HONLY and ZEROCOV qualify; GEOID and LOCAL do not.
    EXPECT_EQ(calibration_points::CreateCalibrationPoints(), 4);
    // The naming question is asked once for the whole run, not once per point.
    EXPECT_EQ(gPrompted, 1);
    EXPECT_EQ(Count("Point"), points);
    const std::vector<std::string> rows = Derived();
    ASSERT_EQ(rows.size(), 4u) << ::testing::PrintToString(rows);
    // Adjusted points take the adjusted row's values and quality 4; held points the WGS-84
    // position of their stored grid coordinate.
    EXPECT_EQ(rows[0].substr(0, 5), "FREE|");
    EXPECT_NE(rows[0].find("|0.84|"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[0].substr(rows[0].size() - 4), "|444");
    // The database keeps latitudes in degrees.
    tTolvarWorldCoord grid(-1L);
    // Same numbers as the points written by Add, so this conversion gives the position expected
    // for a held point.
    grid.AsNEE(tNEE(5000, 2000, 100), 120);
    const tLLH wgs = grid.AsWGS();
    char held[80];
    // The comparison is textual, so the rounding repeats that of the query in Derived: six
    // decimals for latitude, three for height. The latitude is divided by kDeg because the object
    // holds radians.
    std::snprintf(held, sizeof held, "|%.6f|%.1f|444", std::round(wgs.Latitude() / kDeg * 1e6) / 1e6,
                  std::round(wgs.Height() * 1e3) / 1e3);
    EXPECT_EQ(rows[1], "HELD" + std::string(held));
    // HONLY has no adjusted row, yet its zero height error is enough to hold it, so it gets the
    // converted grid position just as HELD does.
    EXPECT_EQ(rows[2], "HONLY" + std::string(held));
    EXPECT_EQ(rows[3].substr(0, 8), "ZEROCOV|");
    // The adjusted latitude shows that a zero covariance alone does not make a point held while
    // its other sigmas are non-zero.
    EXPECT_NE(rows[3].find("|0.84|"), std::string::npos) << rows[3];
    for (const std::string& row : rows)
        EXPECT_EQ(row.find("GEOID"), std::string::npos);
}

TEST_F(CalibrationPoints, NewPointsTakeTheSuffixAndASecondRunLeavesOnlyItsOwnRows)
{
    for (const Spec& s : kNetwork) Add(s);
    const int points = std::stoi(Count("Point"));
    gAnswerSame = false;
    gAnswerSuffix = "_c";
    EXPECT_EQ(calibration_points::CreateCalibrationPoints(), 4);
    EXPECT_EQ(std::stoi(Count("Point")), points + 4);
    // Only the name takes the suffix; the description is copied unchanged. The new points carry
    // the derived source themselves, which lets a later removal find them.
    EXPECT_EQ(Sql("SELECT p.Name || '|' || p.Description FROM Point p JOIN SourceReference s ON "
                  "s.ExternalFileReferenceID = p.SourceReferenceID WHERE s.Type = 54 ORDER BY p.Name"),
              (std::vector<std::string>{"FREE_c|desc FREE", "HELD_c|desc HELD", "HONLY_c|desc HONLY",
                                        "ZEROCOV_c|desc ZEROCOV"}));
    EXPECT_EQ(gCalibrationNameSuffix, tString("_c"));
    // A second run with another suffix: the first run's points and coordinates are gone.
    gAnswerSuffix = "_d";
    EXPECT_EQ(calibration_points::CreateCalibrationPoints(), 4);
    // Still four more than at the start, not eight: the first run's points were removed, and they
    // did not serve as input for the second.
    EXPECT_EQ(std::stoi(Count("Point")), points + 4);
    const std::vector<std::string> rows = Derived();
    ASSERT_EQ(rows.size(), 4u);
    for (const std::string& row : rows) EXPECT_NE(row.find("_d|"), std::string::npos) << row;
    // The adjusted rows themselves are untouched.
    EXPECT_EQ(Count("LLCoordinate WHERE HorizSourceRefID = " + std::to_string(adjusted_)), "5");
    // Removal takes every derived point and coordinate and nothing else.
    calibration_points::RemoveCalibrationPoints();
    EXPECT_TRUE(Derived().empty());
    EXPECT_EQ(std::stoi(Count("Point")), points);
    EXPECT_EQ(Count("LLCoordinate WHERE HorizSourceRefID = " + std::to_string(adjusted_)), "5");
}

TEST_F(CalibrationPoints, WithoutAdjustedCoordinatesOrWhenDeclinedNothingChanges)
{
    Add({"HELD", 0, 1, false, 0, 0, 0, 0});
    Add({"LOCAL", 0, 0, true, 0.01, 0.02, 1e-5, 0.03});
    // An earlier run's rows stay when there is nothing to derive.
    gAnswerSame = false;
    gAnswerSuffix = "_x";
    const long old = Add({"OLD", 0, 1, true, 0.01, 0.02, 1e-5, 0.03});
    // HELD and OLD are derived. LOCAL has an adjusted row but the wrong flow-out kind.
    ASSERT_EQ(calibration_points::CreateCalibrationPoints(), 2);
    // After this the only adjusted row left belongs to LOCAL, which does not qualify. HELD is
    // still held, but held points alone do not start a run.
    project.Execute("DELETE FROM LLCoordinate WHERE PointID = " + std::to_string(old) +
                    " AND HorizSourceRefID = " + std::to_string(adjusted_));
    // Taken after the deletion, so the comparison covers only what the next calls change.
    const std::string before = Count("LLCoordinate") + "/" + Count("Point");
    // The reply to the message box must be queued before the call that shows it.
    prompter.Answer(IDOK);
    EXPECT_EQ(calibration_points::CreateCalibrationPoints(), 0);
    EXPECT_EQ(prompter.LastText(), LoadStr(calibration_points::kNothingAdjustedText));
    EXPECT_EQ(Count("LLCoordinate") + "/" + Count("Point"), before);
    // The rows for HELD and OLD survive, so the check for adjusted points comes before the removal
    // of the earlier run.
    EXPECT_EQ(Derived().size(), 2u);

    calibration_points::SetNamingPrompt(&Decline);
    EXPECT_EQ(calibration_points::CreateCalibrationPoints(), 0);
    EXPECT_EQ(Count("LLCoordinate") + "/" + Count("Point"), before);
}

TEST_F(CalibrationPoints, ACreationIsOneUndoStepAndTheDeletionOfAnAdjustmentRemovesTheDerivedRows)
{
    for (const Spec& s : kNetwork) Add(s);
    const std::string before = Count("LLCoordinate") + "/" + Count("Point");
    gAnswerSame = false;
    gAnswerSuffix = "_u";
    ASSERT_EQ(calibration_points::CreateCalibrationPoints(), 4);
    tUndoManager& undo = *KodrinServer::Server()->TheUndoManager();
    ASSERT_TRUE(undo.CanUndo());
    // A single Undo must take back the new points and their coordinates together, so both counts
    // are compared.
    undo.Undo();
    EXPECT_EQ(Count("LLCoordinate") + "/" + Count("Point"), before);
    EXPECT_TRUE(Derived().empty());

    // Creating again after the undo finds the same four points, which shows that the input rows
    // came through intact.
    ASSERT_EQ(calibration_points::CreateCalibrationPoints(), 4);
    // The command and the removal the adjustment's deletion runs are filled.
    ASSERT_TRUE(tTarkelSeams::Get().commands.count(40018));
    // Install, called in SetUp, fills this hook. The assertion ends the test before an empty hook
    // could be called.
    ASSERT_TRUE(tTarkelSeams::Get().removeCalibrationPoints);
    tTarkelSeams::Get().removeCalibrationPoints();
    EXPECT_TRUE(Derived().empty());
}

TEST_F(CalibrationPoints, TheNamingDialogKeepsItsChoiceAndTheSuffixFieldFollowsTheRadios)
{
    ASSERT_TRUE(CUiResources::LoadLibrary("tarkel/Tarkel"));
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope(frontEnd);
    std::vector<std::string> seen;
    // Records the dialog as a short string: the two radio states, E or D for the suffix field
    // being enabled or disabled, then its text. "10D" means the first radio is set and the field
    // is disabled.
    auto state = [&](CWnd& w) {
        CString text;
        w.GetDlgItemText(tCalibrationNamingDlg::kSuffix, text);
        seen.push_back(std::to_string(w.IsDlgButtonChecked(4141)) + std::to_string(w.IsDlgButtonChecked(4145)) +
                       (w.GetDlgItem(4146)->IsWindowEnabled() ? "E" : "D") + static_cast<const char*>(text));
    };
    // Each script drives one DoModal call, in the order added.
    frontEnd.Add([&](CWnd& w) {
        state(w);
        w.CheckDlgButton(4141, 0);
        w.CheckDlgButton(4145, 1);
        // CheckDlgButton changes the marks without notifying the dialog, so the click is sent by
        // hand. The dialog's handler then enables the field.
        w.SendMessage(WM_COMMAND, MAKEWPARAM(4145, BN_CLICKED), 0);
        state(w);
        w.SetDlgItemText(4146, "-cal");
        static_cast<CDialog&>(w).PressEnter();
    });
    frontEnd.Add([&](CWnd& w) {
        state(w);
        w.CheckDlgButton(4145, 0);
        w.CheckDlgButton(4141, 1);
        w.SendMessage(WM_COMMAND, MAKEWPARAM(4141, BN_CLICKED), 0);
        state(w);
        static_cast<CDialog&>(w).PressEnter();
    });
    {
        tCalibrationNamingDlg dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_FALSE(dialog.SameNames());
        EXPECT_EQ(dialog.Suffix(), tString("-cal"));
    }
    {
        tCalibrationNamingDlg dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(dialog.SameNames());
        // The field still shows "-cal", but with the same names chosen the dialog reports an empty
        // suffix.
        EXPECT_EQ(dialog.Suffix(), tString());
    }
    const std::string suffix = static_cast<const char*>(LoadStr(calibration_points::kDefaultSuffixText));
    // The third entry is the second dialog as it opens: the radio and the text confirmed in the
    // first one carry over to a new object. Switching back to the first radio disables the field
    // but keeps its text.
    EXPECT_EQ(seen, (std::vector<std::string>{"10D" + suffix, "01E" + suffix, "01E-cal", "10D-cal"}));
}
