// The insets of azimuths, level runs, position solutions, event markers and warning flags over a
// small project (UTM zone 32 on WGS 84) whose rows are read back with the sqlite3 tool: what each
// save writes and what it leaves bit for bit, the adjustment flag and its choice, the standard
// errors against the requester's defaults, the azimuth in the other kind against GeodSolve, the
// earth-centred position against cct, and the flags' undo steps.
#include "platform/mfc/TempHeap.h"
#include "survey/panels/tAzimuthInsets.h"
#include "survey/panels/tBaselineInsets.h"
#include "survey/panels/tEventMarkerSolutionInset.h"
#include "survey/panels/tPositionSolutionInsets.h"
#include "survey/panels/tWarningFlagInset.h"

#include "survey/panels/tests/CoordinateInsetsSupport.h"

#include "framework/app/tFlagStore.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/access/tAccessContext.h"
#include "engine/settings/tUndoRecord.h"
#include "platform/mfc/Controls.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySubSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace observation_insets_test {

using coordinate_insets_test::InsetProject;

// Stands for "no value" in a double column: a row written with it reads back as SQL NULL, which
// the sqlite3 text shows as nothing between two bars.
constexpr double kNull = 1e308;
constexpr double kPi = 3.14159265358979323846;
// Radians in one degree; a literal in degrees times this gives the unit the rows hold in memory,
// so 45 * kDeg is 0.7854.
constexpr double kDeg = kPi / 180;

// The output of a shell command, trailing newlines dropped.
std::string Shell(const std::string& command)
{
    // Stays empty when the pipe cannot be opened or the command prints nothing. The tests use this
    // to look for a tool: an empty answer to "command -v" skips the test.
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        // fread gives a byte count and no terminator, so exactly n bytes are appended on each
        // round.
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // The exit status is dropped. A command that fails shows up only as missing output, which
        // the callers catch by asserting that their numbers could be read from the stream.
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// Common ground for the tests below: a fresh project with a host window, the record sheet's
// creators and a survey subsystem, plus helpers that append rows and read them back as text.
class ObservationInsetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The read-only switch and the flag store are static, so what an earlier test left in them
        // would otherwise carry over into this one.
        tPropertyDialogFrame::ReadOnly(false);
        tFlagStore::Reset();
        // The record sheet's creators as the library's load leaves them (other tests reset them).
        RegisterGPSInsets();
        RegisterAzimuthAndLevelRunInsets();
        RegisterPositionSolutionInsets();
        RegisterWarningFlagInset();
        RegisterEventMarkerSolutionInset();
        // The survey subsystem's requester answers the standard errors and their defaults.
        survey = std::make_unique<tSurveySubSystem>();
    }
    void TearDown() override
    {
        // Done by hand because the member would otherwise live until the fixture is destroyed,
        // which comes after TearDown and so after the resets that follow.
        survey.reset();
        tSurveySeams::Reset();
        tFlagStore::Reset();
        // One position solution test switches this global setting to earth-centred display;
        // putting it back keeps the later tests on latitude, longitude and height.
        if (tDisplaySettings* settings = tDisplaySettings::Global()) settings->WGSDisplayType(wdtLatLongHeight);
    }

    template <class Row>
    long Append(tTableType type, const Row& row)
    {
        // The table type and the row's struct are two separate arguments that nothing here checks
        // against each other, so each caller must pass the pair that belongs together. The result
        // is used as the new row's id.
        return tAccessTable(type).Append(&row);
    }
    // A point with a grid position (null values leave it without one).
    long Point(const char* name, double north, double east)
    {
        const long id = project.AddPoint(name);
        tZorPointTbl p{};
        EXPECT_EQ(tAccessTable(ttPoint).Read(id, &p), 1);
        // The row AddPoint made is read, changed in two fields and written back, so its other
        // columns keep what they had.
        p.Northing = north;
        p.Easting = east;
        EXPECT_EQ(tAccessTable(ttPoint).Update(&p), 1);
        return id;
    }
    // An azimuth row; the value counter-clockwise from east, as the rows hold it in memory.
    long Azimuth(long from, long to, double bearing, int kind, int status = 0, int observationClass = 0, bool adjust = true)
    {
        // The braces zero every field, so a field not set below holds 0 and not a null. Fields
        // that must be null are set to kNull one by one.
        tAzimuthTbl a{};
        a.FromPointID = static_cast<std::int32_t>(from);
        a.ToPointID = static_cast<std::int32_t>(to);
        // Turns a bearing clockwise from north into an angle counter-clockwise from east: bearing
        // 0 becomes 90 degrees, 90 becomes 0, and 37.12 becomes 52.88. Read back through SQL the
        // column is a bearing in degrees again.
        a.Azimuth = kPi / 2 - bearing;
        a.AzimuthType = kind;
        a.Quality = 1;
        // Without a value of its own the row leaves the standard error to the requester's default.
        a.AzimuthStandardError = kNull;
        a.ObservationStatus = status;
        a.ObservationUsage = observationClass;
        // Set as 1 in memory, while the tests find the set flag as -1 in the SQL text and the
        // cleared one as 0.
        a.fAdjustmentEnabled = adjust ? 1 : 0;
        return Append(ttAzimuth, a);
    }
    long LevelRun(long from, long to, int turns, double stdError, bool adjust = true)
    {
        tLevelRunTbl r{};
        r.FromPointID = static_cast<std::int32_t>(from);
        r.ToPointID = static_cast<std::int32_t>(to);
        r.DeltaElevation = 1.2345;
        // May be kNull; a run then needs a number of turns before it can be taken into the
        // adjustment.
        r.DeltaHeightStdError = stdError;
        r.NumberOfTurns = turns;
        r.Distance = 420.5;
        r.BacksightDistance = r.ForesightDistance = kNull;
        r.fAdjustmentEnabled = adjust ? 1 : 0;
        return Append(ttLevelRun, r);
    }
    std::string AzimuthRow(long id)
    {
        // Seventeen significant digits tell any two different doubles apart, and the "!" lifts
        // SQLite's usual limit of sixteen. The column order matters: callers cut the azimuth off
        // at the first bar and look for the flag just before the last column, as in
        // "37.12...|1|1|0|0|-1|".
        return project.Sql("SELECT printf('%!.17g', Azimuth), AzimuthType, Quality, ObservationStatus, ObservationUsage, "
                           "fAdjustmentEnabled, AzimuthStandardError FROM Azimuth WHERE AzimuthID=" + std::to_string(id));
    }
    std::string LevelRunRow(long id)
    {
        // Gives status, class, flag, standard error, turns and length in that order; a null
        // standard error leaves two bars together, as in "0|0|0||4|420.5".
        return project.Sql("SELECT ObservationStatus, ObservationUsage, fAdjustmentEnabled, DeltaHeightStdError, NumberOfTurns, "
                           "Distance FROM [Level Run] WHERE LevelRunID=" + std::to_string(id));
    }
    static std::string Text(CWnd& inset, int id)
    {
        // A control that does not exist gives a text no expectation matches, so the test fails
        // with a readable message and does not follow a null pointer.
        CWnd* control = inset.GetDlgItem(id);
        return control ? std::string(control->GetWindowTextString().GetString()) : std::string("<no control>");
    }
    static bool Enabled(CWnd& inset, int id)
    {
        CWnd* control = inset.GetDlgItem(id);
        // A missing control counts as disabled.
        return control && control->IsWindowEnabled();
    }
    // Chooses an entry of the state box as a user would, and the inset saves at once. Entry 0
    // stands for status 0 and class 0, entry 1 for class 1, entry 2 for status 1. The control must
    // exist, as the pointer is not tested.
    static void Pick(CWnd& inset, int entry) { static_cast<CComboBox*>(inset.GetDlgItem(1654))->UserSelect(entry); }
    static std::string Null() { return std::string(tDisplaySettings::GlobalNullString().GetString()); }

    // Declared before the reference below, which is bound to its member; members are initialised
    // in the order of declaration.
    InsetProject env;
    RecomputeTestProject& project = env.project;
    std::unique_ptr<tSurveySubSystem> survey;
};

// ---- Azimuths

TEST_F(ObservationInsetsTest, AzimuthSavesWriteOnlyWhatChangedAndKeepTheStoredValueBitForBit)
{
    const long a = Point("A", 5000000.0, 500000.0), b = Point("B", 5001234.5, 500987.6);
    // The many decimals are the point of this value: a save that went through rounded text would
    // change the last digits of the row.
    const long id = Azimuth(a, b, 37.12345678901234 * kDeg, 1);
    const std::string stored = AzimuthRow(id);
    auto inset = env.Open<tAzimuthSummaryInset>(tRecordHandle(ttAzimuth, id));
    EXPECT_EQ(Text(*inset, 7545), "A");
    EXPECT_EQ(Text(*inset, 7546), "B");
    const std::string shown = Text(*inset, 1294);
    ASSERT_FALSE(shown.empty());
    KodrinServer* server = KodrinServer::Server();
    // Cleared here so that the zero expected after the click on the box speaks for that click and
    // not for the rows written above.
    server->RecomputeNeeded(0);

    // The shown text typed again, and a save with nothing changed: no write, no undo step.
    static_cast<CEdit*>(inset->GetDlgItem(1294))->UserType(shown.c_str());
    EXPECT_EQ(inset->Save(false), 1);
    EXPECT_EQ(AzimuthRow(id), stored);
    EXPECT_EQ(env.UndoStep(), "");

    // The box alone: only fAdjustmentEnabled, and no recompute is asked for.
    static_cast<CButton*>(inset->GetDlgItem(7548))->Click();
    std::string expected = stored;
    // The last "|-1|" is the flag, since the null standard error after it is empty.
    // "...|1|1|0|0|-1|" becomes "...|1|1|0|0|0|", with every other column as it was.
    expected.replace(expected.rfind("|-1|"), 4, "|0|");
    EXPECT_EQ(AzimuthRow(id), expected);
    EXPECT_EQ(server->RecomputeNeeded(), 0);
    EXPECT_EQ(env.UndoStep(), "Edit record");
    static_cast<CButton*>(inset->GetDlgItem(7548))->Click();
    EXPECT_EQ(AzimuthRow(id), stored);

    // The state: class 1 and disabled clear and grey the box; the azimuth keeps its full precision.
    Pick(*inset, 1);
    // Compares the text up to the first bar, which is the azimuth with all its digits.
    EXPECT_EQ(AzimuthRow(id).substr(0, stored.find('|')), stored.substr(0, stored.find('|')));
    // Reads as kind 1, quality 1, status 0, class 1, flag -1. The box is cleared on screen but the
    // stored flag stays set, and that is what lets the normal state bring the tick back further
    // down.
    EXPECT_NE(AzimuthRow(id).find("|1|1|0|1|-1|"), std::string::npos) << AzimuthRow(id);
    EXPECT_FALSE(Enabled(*inset, 7548));
    EXPECT_EQ(inset->IsDlgButtonChecked(7548), static_cast<UINT>(BST_UNCHECKED));
    Pick(*inset, 2);
    // Entry 2 sets the status to 1 and puts the class back to 0, so the two never stay set
    // together.
    EXPECT_NE(AzimuthRow(id).find("|1|1|1|0|-1|"), std::string::npos) << AzimuthRow(id);
    EXPECT_FALSE(Enabled(*inset, 7548));
    Pick(*inset, 0);
    // After going through both other states the whole row equals the first one, azimuth digits and
    // flag included.
    EXPECT_EQ(AzimuthRow(id), stored);
    EXPECT_TRUE(Enabled(*inset, 7548));
    EXPECT_EQ(inset->IsDlgButtonChecked(7548), static_cast<UINT>(BST_CHECKED));

    // An edited azimuth is written (at the precision typed).
    static_cast<CEdit*>(inset->GetDlgItem(1294))->UserType("45");
    EXPECT_EQ(inset->Save(false), 1);
    EXPECT_EQ(project.Sql("SELECT printf('%.9f', Azimuth) FROM Azimuth WHERE AzimuthID=" + std::to_string(id)), "45.000000000");
    // Each save was one step: undoing it brings the stored value back (the history keeps rows in
    // memory units, so to the last bits of that conversion).
    env.Undo().Undo();
    // stod stops at the first bar and so reads the azimuth alone. The tolerance covers the way
    // from degrees to radians and back; the other columns are compared as exact text in the next
    // line.
    EXPECT_NEAR(std::stod(AzimuthRow(id)), 37.12345678901234, 1e-12);
    EXPECT_EQ(AzimuthRow(id).substr(AzimuthRow(id).find('|')), stored.substr(stored.find('|')));
}

TEST_F(ObservationInsetsTest, TheBoxFollowsTheStateAndTheReadOnlyWindow)
{
    const long a = Point("A", 5000000.0, 500000.0), b = Point("B", 5001000.0, 500000.0);
    // "stored" is the flag in the row, "choice" whether the user may change it. The box is ticked
    // only when both are true.
    struct Case {
        const char* what;
        int status, observationClass;
        bool readOnly, stored, choice;
    };
    const Case cases[] = {
        {"normal", 0, 0, false, true, true},      {"normal, off", 0, 0, false, false, true},
        {"class 1", 0, 1, false, true, false},    {"disabled", 1, 0, false, true, false},
        {"read-only window", 0, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the inset is opened and cleared at the end of each pass, so that the next
        // case starts from a writable window.
        tPropertyDialogFrame::ReadOnly(c.readOnly);
        const long id = Azimuth(a, b, 0.5, 1, c.status, c.observationClass, c.stored);
        auto inset = env.Open<tAzimuthSummaryInset>(tRecordHandle(ttAzimuth, id));
        EXPECT_EQ(inset->AdjustmentChoice(), c.choice);
        EXPECT_EQ(Enabled(*inset, 7548), c.choice);
        // "normal, off" may be changed but is not stored, "class 1" is stored but may not be
        // changed: both show an empty box, for different reasons.
        EXPECT_EQ(inset->IsDlgButtonChecked(7548) == BST_CHECKED, c.choice && c.stored);
        // Status 1 wins and gives entry 2; otherwise the class is itself the entry, 0 or 1.
        EXPECT_EQ(static_cast<CComboBox*>(inset->GetDlgItem(1654))->GetCurSel(), c.status == 1 ? 2 : c.observationClass);
        tPropertyDialogFrame::ReadOnly(false);
    }
}

// The other kind shown is the geodesic's azimuth on the ellipsoid (GeodSolve) of the two points'
// geographic positions (cs2cs); read-only; a missing position shows the null text.
TEST_F(ObservationInsetsTest, TheOtherKindAgreesWithGeodSolveAndIsNullWithoutBothPositions)
{
    // The expected values come from these outside programs, so a machine without either skips the
    // test and does not fail it.
    if (Shell("command -v GeodSolve").empty() || Shell("command -v cs2cs").empty()) GTEST_SKIP() << "no GeodSolve or cs2cs";
    struct Case {
        double n1, e1, n2, e2;
    };
    const Case cases[] = {{5500000.0, 350000.0, 5501200.0, 350800.0},   // west of the central meridian
                          {5200000.0, 640000.0, 5199100.0, 641500.0},   // east of it, heading south-east
                          {5800000.0, 420000.0, 5800400.0, 418200.0}};  // heading west
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(++n);
        // The counter in the names keeps the points of the three cases apart in the one project.
        const long a = Point(("P" + std::to_string(n)).c_str(), c.n1, c.e1);
        const long b = Point(("Q" + std::to_string(n)).c_str(), c.n2, c.e2);
        // East before north makes atan2 count clockwise from north. The first case, 800 east and
        // 1200 north, gives 33.69 degrees; the third, 1800 west and 400 north, gives -77.47, and
        // the negative value goes into the row as it is.
        const double gridBearing = std::atan2(c.e2 - c.e1, c.n2 - c.n1);
        const long id = Azimuth(a, b, gridBearing, 1);
        auto inset = env.Open<tAzimuthSummaryInset>(tRecordHandle(ttAzimuth, id));
        EXPECT_EQ(inset->IsDlgButtonChecked(9026), static_cast<UINT>(BST_CHECKED));
        EXPECT_FALSE(IsNullDouble(inset->Distance()));
        // The two metres leave room for the scale of the projection. Near the central meridian UTM
        // shortens lengths by 0.0004, about 0.7 m over the 1844 m of the third case.
        EXPECT_NEAR(inset->Distance(), std::hypot(c.n2 - c.n1, c.e2 - c.e1), 2.0);

        // Show it as geodetic.
        inset->CheckDlgButton(9026, BST_UNCHECKED);
        inset->CheckDlgButton(9027, BST_CHECKED);
        // CheckDlgButton sets the look of a button without sending a click, so both buttons are
        // put in their new state first and the notification is then sent by hand.
        inset->SendMessage(WM_COMMAND, MAKEWPARAM(9027, BN_CLICKED), 0);
        // Kind 0 is the geodetic azimuth, kind 1 the grid azimuth these rows are stored with.
        EXPECT_EQ(inset->DisplayKind(), 0);
        EXPECT_TRUE((inset->GetDlgItem(1294)->GetStyle() & ES_READONLY) != 0);
        const std::string shown = Text(*inset, 1294);
        double converted = kNull;
        // The text on screen is parsed with the library's own converter, so the test need not know
        // the angle format. The cast gives null for a converter of another value type, hence the
        // assertion before it is used.
        const auto* angle = dynamic_cast<const tTypedConverterBase<double>*>(
            KodrinClient::InternalClient()->TypeCvtLib()->Cvtr(static_cast<tSurveyFieldTypes>(99)));
        ASSERT_NE(angle, nullptr);
        ASSERT_TRUE(angle->FromString(tString(shown.c_str()), converted)) << shown;
        // The same turn as in Azimuth, backwards. Adding two full circles keeps the argument of
        // fmod positive: 2.923 gives 1.571 - 2.923 + 12.566 = 11.214, and less one circle 4.931,
        // which is 282.5 degrees.
        const double bearing = std::fmod(kPi / 2 - converted + 4 * kPi, 2 * kPi);

        std::ostringstream utm;
        utm.precision(12);
        utm << "printf '" << c.e1 << " " << c.n1 << "\\n" << c.e2 << " " << c.n2
            << "\\n' | cs2cs -f %.12f +proj=utm +zone=32 +datum=WGS84 +to +proj=longlat +datum=WGS84";
        std::istringstream geo(Shell(utm.str()));
        // cs2cs answers with longitude first, then latitude and height, one line for each point.
        double lon1, lat1, h1, lon2, lat2, h2;
        ASSERT_TRUE(geo >> lon1 >> lat1 >> h1 >> lon2 >> lat2 >> h2);
        std::ostringstream inverse;
        // The stream's usual six digits would round a latitude to four decimals, several metres on
        // the ground, which over lines of less than two kilometres is far more than the second of
        // arc allowed below.
        inverse.precision(12);
        // GeodSolve expects latitude before longitude, so each pair is turned round from the order
        // cs2cs gave. With -i it solves the inverse problem, and the first number it prints is the
        // azimuth at the first point.
        inverse << "echo " << lat1 << " " << lon1 << " " << lat2 << " " << lon2 << " | GeodSolve -i -p 9";
        std::istringstream solved(Shell(inverse.str()));
        double azi1 = 0;
        ASSERT_TRUE(solved >> azi1);
        // GeodSolve gives headings to the west as negative degrees; one circle more brings them
        // into the range from 0 to 360, so -77.5 becomes 282.5.
        const double want = std::fmod(azi1 * kDeg + 2 * kPi, 2 * kPi);
        // Within a second of arc (the shown text holds the display precision).
        double difference = std::remainder(bearing - want, 2 * kPi);
        // Taking the remainder first makes two directions on either side of north, such as
        // 359.9999 and 0.0001 degrees, count as close. The factor turns radians into seconds of
        // arc.
        EXPECT_LT(std::fabs(difference) * 206264.806, 1.0) << shown << " against " << azi1;
        // The stored kind again: the stored value, editable.
        inset->CheckDlgButton(9026, BST_CHECKED);
        inset->CheckDlgButton(9027, BST_UNCHECKED);
        inset->SendMessage(WM_COMMAND, MAKEWPARAM(9026, BN_CLICKED), 0);
        EXPECT_TRUE((inset->GetDlgItem(1294)->GetStyle() & ES_READONLY) == 0);
    }
    // A geodetic azimuth whose to point has no position: the grid kind shows the null text.
    const long a = Point("R", 5000000.0, 500000.0), b = Point("S", kNull, kNull);
    const long id = Azimuth(a, b, 0.25, 0);
    auto inset = env.Open<tAzimuthSummaryInset>(tRecordHandle(ttAzimuth, id));
    EXPECT_TRUE(IsNullDouble(inset->Distance()));
    EXPECT_EQ(inset->IsDlgButtonChecked(9027), static_cast<UINT>(BST_CHECKED));
    // The stored kind comes straight from the row and needs no positions; only the conversion to
    // the other kind does.
    EXPECT_NE(Text(*inset, 1294), Null());
    inset->CheckDlgButton(9026, BST_CHECKED);
    inset->CheckDlgButton(9027, BST_UNCHECKED);
    inset->SendMessage(WM_COMMAND, MAKEWPARAM(9026, BN_CLICKED), 0);
    EXPECT_EQ(Text(*inset, 1294), Null());
    // Saving while the other kind is shown writes nothing.
    const std::string stored = AzimuthRow(id);
    EXPECT_EQ(inset->Save(false), 1);
    EXPECT_EQ(AzimuthRow(id), stored);
}

TEST_F(ObservationInsetsTest, StandardErrorsEqualToTheRequestersAreNotWrittenOthersAre)
{
    const long a = Point("A", 5000000.0, 500000.0), b = Point("B", 5001000.0, 500000.0);
    // The azimuth: the default is shown and saving it writes nothing; another value is written
    // and then becomes the reference.
    const long az = Azimuth(a, b, 0.5, 1);
    auto azimuth = env.Open<tAzimuthStdErrInset>(tRecordHandle(ttAzimuth, az));
    // The row holds no standard error, so this reference can only be the default. Were it null,
    // the save below would prove nothing about leaving out an equal value.
    ASSERT_FALSE(IsNullDouble(azimuth->Reference()));
    EXPECT_EQ(azimuth->Save(false), 1);
    // SQLite answers IS NULL with 1 or 0, so "1" means that nothing was written.
    EXPECT_EQ(project.Sql("SELECT AzimuthStandardError IS NULL FROM Azimuth WHERE AzimuthID=" + std::to_string(az)), "1");
    EXPECT_EQ(env.UndoStep(), "");
    static_cast<CEdit*>(azimuth->GetDlgItem(7612))->UserType("3");
    EXPECT_EQ(azimuth->Save(false), 1);
    EXPECT_EQ(project.Sql("SELECT AzimuthStandardError IS NULL FROM Azimuth WHERE AzimuthID=" + std::to_string(az)), "0");
    EXPECT_EQ(env.UndoStep(), "Edit record");
    // After the write the typed value has taken the default's place as the value later edits are
    // compared with.
    EXPECT_DOUBLE_EQ(azimuth->Reference(), azimuth->Edited());
    EXPECT_NE(azimuth->Reference(), kNull);

    // The level run: the default from its 8 turns is not written, another value is; the turns
    // and the length are shown read-only and never written.
    const long run = LevelRun(a, b, 8, kNull);
    auto level = env.Open<tLevelRunStdErrorInset>(tRecordHandle(ttLevelRun, run));
    ASSERT_FALSE(IsNullDouble(level->Reference()));
    EXPECT_EQ(Text(*level, 7548), "8");
    EXPECT_TRUE((level->GetDlgItem(7548)->GetStyle() & ES_READONLY) != 0);
    EXPECT_TRUE((level->GetDlgItem(7549)->GetStyle() & ES_READONLY) != 0);
    // Taken before the save with the default on screen, so the comparison shows that the null
    // standard error was not filled in.
    const std::string before = LevelRunRow(run);
    EXPECT_EQ(level->Save(false), 1);
    EXPECT_EQ(LevelRunRow(run), before);
    static_cast<CEdit*>(level->GetDlgItem(7547))->UserType("0.0042");
    EXPECT_EQ(level->Save(false), 1);
    // Only the fourth column differs from the row as it was appended: status 0, class 0, flag on,
    // then the typed error, 8 turns and the length 420.5.
    EXPECT_EQ(LevelRunRow(run), "0|0|-1|0.0042|8|420.5");
}

TEST_F(ObservationInsetsTest, ALevelRunWithoutTurnsOrStandardErrorCannotBeTakenIn)
{
    // Neither point has a position, so the choice in the cases below rests on the turns and the
    // standard error alone.
    const long a = Point("A", kNull, kNull), b = Point("B", kNull, kNull);
    struct Case {
        const char* what;
        int turns;
        double stdError;
        bool choice;
    };
    // Either turns, from which a default can be had, or a standard error of its own is enough; a
    // run with neither has nothing to be weighted by.
    const Case cases[] = {{"no turns, no error", 0, kNull, false}, {"turns", 4, kNull, true}, {"own error", 0, 0.003, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long id = LevelRun(a, b, c.turns, c.stdError);
        auto inset = env.Open<tLevelRunSummaryInset>(tRecordHandle(ttLevelRun, id));
        EXPECT_EQ(inset->AdjustmentChoice(), c.choice);
        EXPECT_EQ(Enabled(*inset, 7548), c.choice);
        EXPECT_EQ(Text(*inset, 7545), "A");
        EXPECT_EQ(static_cast<CComboBox*>(inset->GetDlgItem(1654))->GetCurSel(), 0);
        // A click on the greyed box changes nothing.
        const std::string before = LevelRunRow(id);
        // Sent to the inset directly and not through the control, so the message arrives although
        // the box is disabled, and the handler itself has to refuse it.
        inset->SendMessage(WM_COMMAND, MAKEWPARAM(7548, BN_CLICKED), 0);
        if (!c.choice) {
            EXPECT_EQ(LevelRunRow(id), before);
        }
    }
    // The state of a run with turns: written with its class; the flag alone asks no recompute.
    const long id = LevelRun(a, b, 4, kNull);
    auto inset = env.Open<tLevelRunSummaryInset>(tRecordHandle(ttLevelRun, id));
    KodrinServer::Server()->RecomputeNeeded(0);
    static_cast<CButton*>(inset->GetDlgItem(7548))->Click();
    // The third column has gone from -1 to 0 and the standard error is still null, the empty place
    // between the bars.
    EXPECT_EQ(LevelRunRow(id), "0|0|0||4|420.5");
    EXPECT_EQ(KodrinServer::Server()->RecomputeNeeded(), 0);
    Pick(*inset, 2);
    // The new state sets the status and leaves the flag at the 0 the click gave it.
    EXPECT_EQ(LevelRunRow(id), "1|0|0||4|420.5");
    EXPECT_FALSE(Enabled(*inset, 7548));
    Pick(*inset, 2);
    EXPECT_EQ(env.UndoStep(), "Edit record");
}

// ---- Flags

TEST_F(ObservationInsetsTest, EachFlagClickIsOneUndoStepAndTheStoreIsReadOnReload)
{
    const long a = Point("A", 5000000.0, 500000.0), b = Point("B", 5001000.0, 500000.0);
    const tRecordHandle point(ttPoint, a);
    // Status 1 is a warning in force, 0 one that is ignored. The tick box means "ignore", so it
    // runs the other way: unchecked for 1, checked for 0.
    tFlagStore::SetFlag(point, tFlag("Height differs", 1));
    // Built by hand because this inset takes its flag as well as the record. The steps are those
    // of the other insets: load the data, then create the panel on the host.
    tWarningFlagInset inset(point, tFlag("Height differs", 1));
    ASSERT_EQ(inset.ReloadData(), 1);
    ASSERT_TRUE(inset.CreatePanel(&env.host));
    // A child counts as visible only while its parents are shown, so without this the checks of
    // the two controls below would fail whatever the status.
    inset.ShowWindow(SW_SHOW);
    EXPECT_EQ(Text(inset, 1016), "Height differs");
    EXPECT_EQ(inset.IsDlgButtonChecked(1723), static_cast<UINT>(BST_UNCHECKED));
    // The two controls take turns: 1724 shows while the warning is in force, 1725 while it is
    // ignored.
    EXPECT_TRUE(inset.GetDlgItem(1724)->IsWindowVisible());
    EXPECT_FALSE(inset.GetDlgItem(1725)->IsWindowVisible());

    auto* check = static_cast<CButton*>(inset.GetDlgItem(1723));
    check->Click();
    EXPECT_EQ(tFlagStore::GetFlagStatus(point, "Height differs"), 0);
    EXPECT_EQ(env.UndoStep(), "Ignore warning");
    EXPECT_TRUE(inset.GetDlgItem(1725)->IsWindowVisible());
    EXPECT_FALSE(inset.GetDlgItem(1724)->IsWindowVisible());
    check->Click();
    EXPECT_EQ(tFlagStore::GetFlagStatus(point, "Height differs"), 1);
    EXPECT_EQ(env.UndoStep(), "Restore warning");
    // Two steps: undoing both passes the other status and ends at the first again.
    env.Undo().Undo();
    // The clicks took the status from 1 to 0 and back to 1. One undo gives 0, the second 1, and
    // the redo after them 0 again.
    EXPECT_EQ(tFlagStore::GetFlagStatus(point, "Height differs"), 0);
    EXPECT_EQ(env.UndoStep(), "Ignore warning");
    env.Undo().Undo();
    EXPECT_EQ(tFlagStore::GetFlagStatus(point, "Height differs"), 1);
    env.Undo().Redo();
    EXPECT_EQ(tFlagStore::GetFlagStatus(point, "Height differs"), 0);

    // A status changed in the store shows after the next reload.
    tFlagStore::SetFlag(point, tFlag("Height differs", 1));
    // The store was changed behind the open inset, which takes up the new status only when it is
    // reloaded.
    inset.ReloadUI();
    EXPECT_EQ(inset.Status(), 1);
    EXPECT_EQ(inset.IsDlgButtonChecked(1723), static_cast<UINT>(BST_UNCHECKED));

    // The point derivation report: only for a point.
    EXPECT_EQ(inset.EnableToolbarCommand(34029), 1);
    const long az = Azimuth(a, b, 0.5, 1);
    // No panel is created for this one; whether the command is enabled depends on the record's
    // table and needs no window.
    tWarningFlagInset other(tRecordHandle(ttAzimuth, az), tFlag("Out of tolerance", 1));
    EXPECT_EQ(other.EnableToolbarCommand(34029), 0);
    // The inset is a local object while the host belongs to the fixture, so its window is taken
    // down here before the object goes out of scope.
    inset.DestroyWindow();
}

// ---- Position solutions

TEST_F(ObservationInsetsTest, PositionSolutionShowsGeographicOrEarthCentredAndWritesOnlyTheState)
{
    if (Shell("command -v cct").empty()) GTEST_SKIP() << "no cct";
    const long point = Point("GPS1", kNull, kNull);
    // Kept in degrees and metres because cct takes them so; the row gets the same angles in
    // radians.
    const double lat = 47.3712345678, lon = 8.5423456789, h = 512.3456;
    const long id = project.AddSolution(point, lat * kDeg, lon * kDeg, h, 2, 0, 1.5);
    const tRecordHandle solution(ttPositionSolution, id);

    auto geographic = env.Open<tPositionSolutionInset>(solution);
    EXPECT_EQ(Text(*geographic, 1700), "Latitude:");
    EXPECT_EQ(Text(*geographic, 1703), "Height:");
    EXPECT_EQ(Text(*geographic, 1006), "GPS1");
    EXPECT_NE(Text(*geographic, 1445), Null());
    geographic->DestroyWindow();

    // Set before the second inset is opened, so that its labels and values are built for the
    // earth-centred display.
    tDisplaySettings::Global()->WGSDisplayType(wdtXYZ);
    auto inset = env.Open<tPositionSolutionInset>(solution);
    EXPECT_EQ(Text(*inset, 1700), "X:");
    EXPECT_EQ(Text(*inset, 1701), "Y:");
    EXPECT_EQ(Text(*inset, 1703), "Z:");
    std::ostringstream command;
    command.precision(12);
    // Longitude comes first for cct. Four decimals make its answer ten times finer than the
    // millimetre allowed below.
    command << "echo " << lon << " " << lat << " " << h << " | cct -d 4 +proj=cart +ellps=WGS84";
    std::istringstream xyz(Shell(command.str()));
    double want[3];
    ASSERT_TRUE(xyz >> want[0] >> want[1] >> want[2]);
    // The controls in the order X, Y, Z, matching both the order of cct's output and the rising
    // converter numbers in the loop.
    const int ids[3] = {1445, 1446, 1020};
    for (int i = 0; i < 3; ++i) {
        double shown = kNull;
        const auto* converter = dynamic_cast<const tTypedConverterBase<double>*>(
            KodrinClient::InternalClient()->TypeCvtLib()->Cvtr(static_cast<tSurveyFieldTypes>(139 + i)));
        ASSERT_NE(converter, nullptr);
        ASSERT_TRUE(converter->FromString(tString(Text(*inset, ids[i]).c_str()), shown)) << Text(*inset, ids[i]);
        EXPECT_NEAR(shown, want[i], 0.001) << i;
        EXPECT_TRUE((inset->GetDlgItem(ids[i])->GetStyle() & ES_READONLY) != 0);
    }

    // The state shown again writes nothing; another is written as one step.
    const std::string row = "SELECT ObservationStatus, ObservationUsage, printf('%!.17g', Latitude) FROM [Position Solution] "
                            "WHERE PositionSolutionID=" + std::to_string(id);
    // Holds status, class and latitude; what follows the last bar is the latitude in full digits,
    // which the later comparisons reuse to show that a change of state leaves it alone.
    const std::string stored = project.Sql(row);
    Pick(*inset, 0);
    EXPECT_EQ(project.Sql(row), stored);
    EXPECT_EQ(env.UndoStep(), "");
    Pick(*inset, 1);
    EXPECT_EQ(project.Sql(row), "0|1|" + stored.substr(stored.rfind('|') + 1));
    EXPECT_EQ(env.UndoStep(), "Edit record");

    // Delete: one undoable step that takes the row away.
    EXPECT_TRUE(inset->CanDelete());
    EXPECT_TRUE(inset->Delete());
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM [Position Solution] WHERE PositionSolutionID=" + std::to_string(id)), "0");
    EXPECT_EQ(env.UndoStep(), "Delete position solution");
    env.Undo().Undo();
    // The row returns under its old id and with class 1, the state it had when it was deleted and
    // not the one it was created with.
    EXPECT_EQ(project.Sql(row), "0|1|" + stored.substr(stored.rfind('|') + 1));
}

TEST_F(ObservationInsetsTest, TheSheetAddsStatisticsOnlyWithAModeAndTheyShowTheSecondValueWhenThere)
{
    const long point = Point("GPS2", kNull, kNull);
    struct Case {
        const char* what;
        int mode;
        double first, second;
        bool statistics;
        UINT label;
    };
    // A mode of -1 means none, so no statistics and no label are expected. The other two cases
    // differ in whether the second value is there, which decides both the label and the number
    // shown.
    const Case cases[] = {{"no mode", -1, 1.5, 2.5, false, 0}, {"both values", 1, 1.5, 2.5, true, 2215}, {"first only", 0, 1.75, kNull, true, 2216}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long id = project.AddSolution(point, 0.8, 0.15, 400.0, 2, 0, 1.5);
        tPositionSolutionTbl s{};
        // The solution is read back and updated so that the fields AddSolution filled and this
        // test does not name are kept.
        ASSERT_EQ(tAccessTable(ttPositionSolution).Read(id, &s), 1);
        s.ProcessorType = c.mode;
        s.SolutionQuality = 1;
        s.SolutionValue1 = c.first;
        s.SolutionValue2 = c.second;
        s.RMS = 0.012;
        s.HorizontalPrecision = 0.004;
        s.VerticalPrecision = 0.009;
        s.SolutionCount1 = 9;
        s.SolutionCount2 = 640;
        ASSERT_EQ(tAccessTable(ttPositionSolution).Update(&s), 1);

        tSurveyDataInsetSheet sheet(tRecordHandle(ttPositionSolution, id));
        sheet.AddInsets();
        std::vector<std::string> names;
        // The class names are gathered in the order of the panels, so the comparison checks the
        // order as well as the presence of each inset.
        for (int i = 0; i < sheet.PanelCount(); ++i) names.push_back(sheet.Panel(i)->GetRuntimeClass()->m_lpszClassName);
        std::vector<std::string> want = {"tPositionSolutionInset", "tPointObsInset", "tPointObsDetailsInset"};
        if (c.statistics) want.push_back("tPositionSolutionStatsInset");
        EXPECT_EQ(names, want);
        if (!c.statistics) continue;
        auto stats = env.Open<tPositionSolutionStatsInset>(tRecordHandle(ttPositionSolution, id));
        EXPECT_EQ(stats->SecondValueAbsent(), IsNullDouble(c.second));
        // With 1.5 and 2.5 the second value, 2.5, is shown; with 1.75 and a null second value the
        // first one is.
        EXPECT_EQ(stats->ShownValue(), IsNullDouble(c.second) ? c.first : c.second);
        EXPECT_EQ(Text(*stats, 7595), LoadStr(c.label));
        // The second count first, then the first.
        EXPECT_EQ(Text(*stats, 7666), "640");
        EXPECT_EQ(Text(*stats, 7667), "9");
    }
}

// ---- Event markers

class EventMarkerTest : public ObservationInsetsTest {
protected:
    long Occupation(long point)
    {
        tPointObsTbl o{};
        o.PointID = static_cast<std::int32_t>(point);
        o.Time = kNull;
        return Append(ttPointObs, o);
    }
    // Event Properties rows are written by the raw data import; here through SQL.
    long Event(long pointObs, int first, int second, int third, int fourth)
    {
        std::ostringstream sql;
        // The row goes in through the connection, past the table classes, so their cache does not
        // hear of it. Its id is then read as the highest in the table, which holds as long as ids
        // rise with each insert.
        sql << "INSERT INTO [Event Properties] (PointObsID, EventValue1, EventValue2, EventValue3, EventValue4) VALUES ("
            << pointObs << ", " << first << ", " << second << ", " << third << ", " << fourth << ")";
        tAccessContext::Current()->Connection()->Execute(sql.str());
        return std::stol(project.Sql("SELECT MAX(EventPropertiesID) FROM [Event Properties]"));
    }
    // A vector of 0 means no baseline yet. Pair and vector name each other, so the pair is
    // appended first with 0, the vector then takes the pair's id, and SetVector writes the
    // vector's id back.
    long Pair(long obs1, long obs2, long vector, int status = 0)
    {
        tPointObsPairTbl p{};
        p.PtObsID1 = static_cast<std::int32_t>(obs1);
        p.PtObsID2 = static_cast<std::int32_t>(obs2);
        p.VectorID = static_cast<std::int32_t>(vector);
        p.ObservationStatus = status;
        return Append(ttPointObsPair, p);
    }
    long Vector(long pair, long solution)
    {
        tVectorTbl v{};
        v.PointObsPairID = static_cast<std::int32_t>(pair);
        v.SolutionID = static_cast<std::int32_t>(solution);
        v.StartTime = v.StopTime = kNull;
        v.DeltaX = v.DeltaY = v.DeltaZ = 1.0;
        v.DeltaNorth = v.DeltaEast = v.DeltaUp = kNull;
        return Append(ttVector, v);
    }
    // Returns nothing because ASSERT_EQ leaves the function with a plain return and so compiles
    // only in a void one.
    void SetVector(long pair, long vector)
    {
        tPointObsPairTbl p{};
        ASSERT_EQ(tAccessTable(ttPointObsPair).Read(pair, &p), 1);
        p.VectorID = static_cast<std::int32_t>(vector);
        ASSERT_EQ(tAccessTable(ttPointObsPair).Update(&p), 1);
    }
    long Solution()
    {
        tSolutionTbl s{};
        s.SolutionType = 1;
        s.SolutionFrequency = 1;
        s.Ratio = s.ReferenceVariance = s.RMS = 1.0;
        s.StartTime = s.StopTime = kNull;
        return Append(ttSolution, s);
    }
    void Quality(long vector, double rms)
    {
        tVectorQualityTbl q{};
        q.VectorID = static_cast<std::int32_t>(vector);
        // Zero would read as a real covariance or quality figure, so each of these is set to null
        // and the RMS is left as the one value the row offers.
        for (double* v : {&q.CovarianceXX, &q.CovarianceXY, &q.CovarianceXZ, &q.CovarianceYY, &q.CovarianceYZ, &q.CovarianceZZ,
                          &q.QualityValue1, &q.QualityValue2, &q.QualityValue3, &q.QualityValue4, &q.QualityValue5,
                          &q.QualityValue6, &q.QualityValue7, &q.QualityValue8, &q.SemiMajorAxis, &q.SemiMinorAxis,
                          &q.ErrorEllipseOrientation, &q.QualityValue9})
            *v = kNull;
        q.RMS = rms;
        Append(ttVectorQuality, q);
    }
    std::unique_ptr<tEventMarkerSolutionInset> Open(long event, long point)
    {
        // Does for this inset what env.Open does for the others, as its constructor also needs the
        // point. The data is loaded before the panel is created.
        auto inset = std::make_unique<tEventMarkerSolutionInset>(tRecordHandle(ttEventProperties, event), point);
        EXPECT_EQ(inset->ReloadData(), 1);
        EXPECT_TRUE(inset->CreatePanel(&env.host));
        return inset;
    }
    std::string PairRow(long pair)
    {
        return project.Sql("SELECT ObservationStatus, ObservationUsage FROM [Point Obs Pair] WHERE PointObsPairID=" + std::to_string(pair));
    }
};

TEST_F(EventMarkerTest, TheBaselinesSolutionAndRMSShowWhenTheyExist)
{
    struct Case {
        const char* what;
        bool vector, quality;
    };
    const Case cases[] = {{"no vector", false, false}, {"vector without quality", true, false}, {"vector with quality", true, true}};
    // The rows first: the event rows are written beside the project's table cache.
    struct Made {
        long rover, pair, event;
    };
    std::vector<Made> made;
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        const long base = Point(("BASE" + std::to_string(n)).c_str(), kNull, kNull);
        const long rover = Point(("EV" + std::to_string(n)).c_str(), kNull, kNull);
        const long obsBase = Occupation(base), obsRover = Occupation(rover);
        const long pair = Pair(obsBase, obsRover, 0);
        if (c.vector) {
            const long v = Vector(pair, Solution());
            SetVector(pair, v);
            if (c.quality) Quality(v, 0.0125);
        }
        // The four event values are chosen for their display: the checks below expect -2 as "Not
        // available", 17 and 4 as plain numbers, and 2 as "Dual".
        made.push_back({rover, pair, Event(obsRover, -2, 17, 2, 4)});
    }
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long rover = made[n].rover, pair = made[n].pair, event = made[n].event;
        ++n;
        auto inset = Open(event, rover);
        ASSERT_TRUE(inset->HasPair());
        // The inset was given just the event and the point, so it found the pair by itself through
        // the point's occupation.
        EXPECT_EQ(inset->Pair().PointObsPairID, pair);
        EXPECT_EQ(Text(*inset, 1448).empty(), !c.vector);
        // A solution id of 0 means none; the id is reached through the pair's vector, so it is
        // there as soon as a vector is, with or without a quality row.
        EXPECT_EQ(inset->SolutionID() != 0, c.vector);
        EXPECT_EQ(IsNullDouble(inset->RMS()), !c.quality);
        if (c.quality)
            EXPECT_NE(Text(*inset, 1299), Null());
        else
            EXPECT_EQ(Text(*inset, 1299), Null());
        EXPECT_EQ(Text(*inset, 7633), "Not available");
        EXPECT_EQ(Text(*inset, 7630), "17");
        EXPECT_EQ(Text(*inset, 7631), "Dual");
        EXPECT_EQ(Text(*inset, 7632), "4");
        // The state belongs to the pair, so it can be changed even in the case that has no vector.
        EXPECT_TRUE(Enabled(*inset, 1654));
    }
}

TEST_F(EventMarkerTest, TheStateIsThePairsAndAPointWithoutAPairWritesNothing)
{
    const long base = Point("BASE", kNull, kNull), rover = Point("EV", kNull, kNull);
    const long roverObs = Occupation(rover);
    const long pair = Pair(Occupation(base), roverObs, 0);
    const long lone = Point("LONE", kNull, kNull);
    const long loneObs = Occupation(lone);
    const long event = Event(roverObs, 1, 2, 1, 3), loneEvent = Event(loneObs, 0, 5, 0, 6);
    auto inset = Open(event, rover);
    EXPECT_EQ(Text(*inset, 7631), "Single");
    // Entry 0 is the state the pair already has, so neither a write nor an undo step follows.
    Pick(*inset, 0);
    EXPECT_EQ(PairRow(pair), "0|0");
    EXPECT_EQ(env.UndoStep(), "");
    Pick(*inset, 2);
    EXPECT_EQ(PairRow(pair), "1|0");
    EXPECT_EQ(env.UndoStep(), "Edit record");

    // A point without a baseline: no solution, the state greyed, nothing written.
    auto alone = Open(loneEvent, lone);
    EXPECT_FALSE(alone->HasPair());
    EXPECT_EQ(Text(*alone, 1448), "");
    EXPECT_FALSE(Enabled(*alone, 1654));
    // Having nothing to save still counts as success, and the other point's pair keeps the state
    // it was given above.
    EXPECT_EQ(alone->Save(false), 1);
    EXPECT_EQ(PairRow(pair), "1|0");
}

} // namespace observation_insets_test
