// The key-in point and insert azimuth dialogs, opened through the main frame's commands on a
// project in UTM zone 32 on WGS 84: rows checked with sqlite3, each entry one undo step, positions
// and azimuths against PROJ and GeographicLib.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "framework/app/tFFI.h"
#include "framework/app/tProjectionModifier.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tAccessTable.h"
#include "engine/db/KodrinClient.h"
#include "engine/schema/tTableRows.h"
#include "engine/db/tTableQuery.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/shell/tInsertAzimuthDlg.h"
#include "survey/shell/tKeyinSurveyPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace entry_dialogs_test {

using survey_test::Sqlite;

const double kPi = std::acos(-1.0);
const double kDegree = kPi / 180.0;

std::vector<double> RunNumbers(const std::string& command, const std::string& input)
{
    const std::string line = "printf '" + input + "\\n' | " + command + " 2>/dev/null";
    std::vector<double> numbers;
    if (FILE* pipe = popen(line.c_str(), "r")) {
        char buffer[512];
        std::string out;
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
        std::istringstream in(out);
        double v;
        while (in >> v)
            numbers.push_back(v);
    }
    return numbers;
}

class EntryDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What the program installs: the survey library's dialogs behind the main frame's commands.
        tDesktopDialogs::Current().keyinPoint = []() -> tDialog* { return new tKeyinSurveyPoint(nullptr); };
        tDesktopDialogs::Current().insertAzimuth = []() -> tDialog* { return new tInsertAzimuthDlg(nullptr); };
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("Entry"));
        previous = AfxSetPrompter(&prompter);
    }
    void TearDown() override
    {
        tSemiModality::CloseAll();
        s.shell.Pump();
        AfxSetPrompter(previous);
        tDesktopDialogs::Current().keyinPoint = nullptr;
        tDesktopDialogs::Current().insertAzimuth = nullptr;
    }

    template <class Dialog>
    Dialog* Open(unsigned command)
    {
        s.shell.app->m_pMainWnd->SendMessage(WM_COMMAND, command, 0);
        s.shell.Pump();
        return dynamic_cast<Dialog*>(tSemiModality::TheDialog());
    }
    tKeyinSurveyPoint* Keyin() { return Open<tKeyinSurveyPoint>(brannock::ID_KEYIN_POINT); }
    tInsertAzimuthDlg* Azimuth() { return Open<tInsertAzimuthDlg>(brannock::ID_INSERT_AZIMUTH); }

    std::string Db(const std::string& sql) { return Sqlite(s.Database(), sql); }
    long PointID(const std::string& name)
    {
        return std::atol(Db("SELECT PointID FROM Point WHERE Name='" + name + "' ORDER BY PointID LIMIT 1").c_str());
    }
    tUndoManager& Undo() { return *tSurveySubSystem::Client()->TheUndoManager(); }

    // Adds a grid point through the key-in dialog.
    void AddGridPoint(tKeyinSurveyPoint* dlg, const char* name, double north, double east, double elevation)
    {
        dlg->m_pointName = name;
        dlg->m_coordGroup.InitCoordGroupDisplay(tNEE(north, east, elevation), kNullDouble);
        dlg->UpdateData(FALSE);
        dlg->OnAddPoint();
    }
    void Type(CWnd* dlg, int id, const char* text) { static_cast<CEdit*>(dlg->GetDlgItem(id))->UserType(text); }
    std::string Shown(CWnd* dlg, int id) { return dlg->GetDlgItem(id)->GetWindowTextString().GetString(); }

    survey_test::SurveyShell s;
    CScriptedPrompter prompter;
    CPrompter* previous = nullptr;
};

TEST_F(EntryDialogs, CommandsAreGreyedWithoutTheirDialogsAndOpenThemSemiModally)
{
    const auto enabled = [&](UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(s.shell.app->m_pMainWnd, FALSE);
        return ui.m_bEnabled != 0;
    };
    EXPECT_TRUE(enabled(brannock::ID_KEYIN_POINT));
    EXPECT_TRUE(enabled(brannock::ID_INSERT_AZIMUTH));
    tKeyinSurveyPoint* keyin = Keyin();
    ASSERT_NE(keyin, nullptr);
    EXPECT_TRUE(keyin->IsSemiModalDialog());
    tInsertAzimuthDlg* azimuth = Azimuth();
    ASSERT_NE(azimuth, nullptr);
    EXPECT_TRUE(azimuth->IsSemiModalDialog());
    tDesktopDialogs::Current().keyinPoint = nullptr;
    EXPECT_FALSE(enabled(brannock::ID_KEYIN_POINT));
}

TEST_F(EntryDialogs, KeyinWritesGridLocalAndGlobalPointsEachOneUndoStep)
{
    tKeyinSurveyPoint* dlg = Keyin();
    ASSERT_NE(dlg, nullptr);
    dlg->m_featureCode = "TREE";
    dlg->m_description = "oak";
    AddGridPoint(dlg, "PT7", 5300000.0, 500000.0, 100.0);
    EXPECT_EQ(Db("SELECT Name, FeatureCode, Description, Northing, Easting, Elevation FROM Point"),
              "PT7|TREE|oak|5300000.0|500000.0|100.0\n");
    // The keyed-in source holds all three sources of the coordinate row.
    const std::string source = Db("SELECT ExternalFileReferenceID FROM SourceReference WHERE Type=150");
    ASSERT_FALSE(source.empty());
    const std::string ne = Db("SELECT HorizSourceRefID, ElevationSourceRefID, EllipsoidHeightSourceRefID FROM NECoordinate");
    if (!ne.empty()) {
        const std::string id = source.substr(0, source.size() - 1);
        EXPECT_EQ(ne, id + "|" + id + "|" + id + "\n");
    }
    // The next name, code and description cleared, layer and style kept.
    EXPECT_EQ(std::string(dlg->m_pointName.GetString()), "PT8");
    EXPECT_TRUE(dlg->m_featureCode.IsEmpty());
    EXPECT_TRUE(dlg->m_description.IsEmpty());

    // Global: the WGS-84 position stored as an LL row of CSIB 0 with a null elevation of quality 4;
    // the point row's grid position derived at entry agrees with PROJ.
    const double lat = 47.85, lon = 9.05, h = 512.25;
    dlg->m_coordGroup.SetSaveAsDisplay(tCoordGroup::kGlobal);
    dlg->m_coordGroup.SetCoordGroupDisplay(tCoordGroup::kGlobal);
    dlg->m_coordGroup.InitCoordGroupDisplay(tLLH(lat * kDegree, lon * kDegree, h), false, 300.0);
    dlg->m_coordGroup.SetElevationQuality(2);
    dlg->UpdateData(FALSE);
    dlg->OnAddPoint();
    EXPECT_EQ(Db("SELECT [CSIB Reference], Elevation IS NULL, ElevationQuality FROM LLCoordinate"), "0|1|4\n");
    char in[96];
    std::snprintf(in, sizeof in, "%.10f %.10f %.3f", lat, lon, h);
    const std::vector<double> utm = RunNumbers("cs2cs -f %.6f EPSG:4326 EPSG:32632", in);
    ASSERT_GE(utm.size(), 2u);
    std::istringstream grid(Db("SELECT Easting, Northing FROM Point WHERE Name='PT8'"));
    double east = 0, north = 0;
    char bar = 0;
    grid >> east >> bar >> north;
    EXPECT_NEAR(east, utm[0], 0.001);
    EXPECT_NEAR(north, utm[1], 0.001);

    // Local: CSIB -1, the elevation given kept.
    dlg->m_coordGroup.SetSaveAsDisplay(tCoordGroup::kLocal);
    dlg->m_coordGroup.SetCoordGroupDisplay(tCoordGroup::kLocal);
    dlg->m_coordGroup.InitCoordGroupDisplay(tLLH(47.9 * kDegree, 9.1 * kDegree, 420.0), true, 370.5);
    dlg->UpdateData(FALSE);
    dlg->OnAddPoint();
    EXPECT_EQ(Db("SELECT [CSIB Reference], Elevation FROM LLCoordinate ORDER BY LLCoordinateID DESC LIMIT 1"), "-1|370.5\n");
    EXPECT_EQ(Db("SELECT count(*) FROM Point"), "3\n");

    // Each Add is one undo step.
    Undo().Undo();
    EXPECT_EQ(Db("SELECT count(*) FROM Point"), "2\n");
    EXPECT_EQ(Db("SELECT count(*) FROM LLCoordinate"), "1\n");
}

TEST_F(EntryDialogs, KeyinDuplicateNamesAndNamesWithoutNumbers)
{
    tKeyinSurveyPoint* dlg = Keyin();
    ASSERT_NE(dlg, nullptr);
    AddGridPoint(dlg, "Base", 5300000.0, 500000.0, 1.0);
    // No trailing number: the name field shows what the table answers for an empty next name.
    EXPECT_EQ(std::string(dlg->m_pointName.GetString()), "");
    prompter.Answer(IDNO);
    AddGridPoint(dlg, "Base", 5300010.0, 500000.0, 1.0);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(std::string(prompter.Prompts()[0].text.GetString()).find("Base"), std::string::npos);
    EXPECT_EQ(Db("SELECT count(*) FROM Point"), "1\n");
    prompter.Answer(IDYES);
    AddGridPoint(dlg, "Base", 5300010.0, 500000.0, 1.0);
    EXPECT_EQ(Db("SELECT count(*) FROM Point WHERE Name='Base'"), "2\n");
}

// On a project whose default plane has no origin the first keyed-in point is offered as its
// origin: a grid point gives the false origin, a WGS-84 one the central latitude and longitude.
TEST_F(EntryDialogs, TheFirstKeyedInPointOffersItselfAsThePlanesOrigin)
{
    struct Case {
        const char* name;
        bool grid;
        int answer;
        int added;
        bool initialised;
    };
    const Case cases[] = {{"GY1", true, IDYES, 1, true},   {"GN1", true, IDNO, 1, false},
                          {"GC1", true, IDCANCEL, 0, false}, {"WY1", false, IDYES, 1, true},
                          {"WN1", false, IDNO, 1, false}};
    KodrinClient* client = tSurveySubSystem::Client();
    tTolvarGeoParameters plane = client->TheProjection()->GeoParameters();
    plane.ProjectionID(21);
    plane.ProjectionCentralLatitude(0.0);
    plane.ProjectionCentralLongitude(0.0);
    plane.ProjectionFalseNorthing(0.0);
    plane.ProjectionFalseEasting(0.0);
    plane.ProjectionScaleFactor(1.0);
    tKeyinSurveyPoint* dlg = Keyin();
    ASSERT_NE(dlg, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tProjectionModifier::Reset();
        {
            tTolvarWorldTransformer t;
            ASSERT_TRUE(t.Create(plane));
            client->SetProjection(&t, -1, false);
        }
        const long before = std::atol(Db("SELECT count(*) FROM Point").c_str());
        const size_t asked = prompter.Prompts().size();
        prompter.Answer(c.answer);
        if (c.grid) {
            AddGridPoint(dlg, c.name, 5000.0, 2000.0, 10.0);
        } else {
            dlg->m_pointName = c.name;
            dlg->m_coordGroup.SetSaveAsDisplay(tCoordGroup::kGlobal);
            dlg->m_coordGroup.SetCoordGroupDisplay(tCoordGroup::kGlobal);
            dlg->m_coordGroup.InitCoordGroupDisplay(tLLH(47.85 * kDegree, 9.05 * kDegree, 512.25), false, 300.0);
            dlg->UpdateData(FALSE);
            dlg->OnAddPoint();
            dlg->m_coordGroup.SetSaveAsDisplay(tCoordGroup::kGrid);
            dlg->m_coordGroup.SetCoordGroupDisplay(tCoordGroup::kGrid);
        }
        ASSERT_EQ(prompter.Prompts().size(), asked + 1);
        EXPECT_EQ(prompter.LastText(),
                  std::string("The project's coordinate system has no origin yet. Take point ") + c.name + " as its origin?");
        EXPECT_EQ(std::atol(Db("SELECT count(*) FROM Point").c_str()), before + c.added);
        const tTolvarGeoParameters p = client->TheProjection()->GeoParameters();
        EXPECT_EQ(client->TheProjection()->DefaultProjectionWithUninitialisedNorthEastOrigin(), c.initialised ? 0 : 1);
        if (c.initialised && c.grid) {
            EXPECT_EQ(p.ProjectionFalseNorthing(), 5000.0);
            EXPECT_EQ(p.ProjectionFalseEasting(), 2000.0);
        }
        if (c.initialised && !c.grid) {
            EXPECT_NEAR(p.ProjectionCentralLatitude(), 47.85 * kDegree, 1e-12);
            EXPECT_NEAR(p.ProjectionCentralLongitude(), 9.05 * kDegree, 1e-12);
            // The point sits on the plane's origin.
            EXPECT_EQ(Db(std::string("SELECT ABS(Northing) < 0.001, ABS(Easting) < 0.001 FROM Point WHERE Name='") +
                         c.name + "'"),
                      "1|1\n");
        }
    }
    tProjectionModifier::Reset();
}

TEST_F(EntryDialogs, KeyinFillsFromAPickedPointAndAddsOnDoubleClick)
{
    tKeyinSurveyPoint* dlg = Keyin();
    ASSERT_NE(dlg, nullptr);
    dlg->m_featureCode = "FENCE";
    dlg->m_description = "corner";
    AddGridPoint(dlg, "P1", 5300000.0, 500000.0, 10.0);
    const long picked = PointID("P1");
    ASSERT_NE(picked, 0);
    // The cursor passing over the point in the plan takes nothing from it; a click does.
    const std::string name = dlg->m_pointName.GetString();
    tFFI passing(tFFI::kCursor, 1795);
    passing.SetPointRecord(picked);
    passing.SetPointID("ELSEWHERE");
    dlg->DoFFI(&passing);
    EXPECT_EQ(std::string(dlg->m_pointName.GetString()), name);
    for (int field : {1069, 1448}) {
        tFFI ffi(tFFI::kClick, field);
        ffi.SetPointRecord(picked);
        dlg->DoFFI(&ffi);
    }
    EXPECT_EQ(std::string(dlg->m_featureCode.GetString()), "FENCE");
    EXPECT_EQ(std::string(dlg->m_description.GetString()), "corner");
    // A double click in the plan view runs Add at once.
    tFFI click(tFFI::kClick, 1445);
    click.SetPosition(5300100.0, 500050.0, 12.0, 0);
    dlg->DoFFI(&click);
    ASSERT_NE(click.DoubleClickHandler(), nullptr);
    click.DoubleClickHandler()(click.DoubleClickDialog());
    EXPECT_EQ(Db("SELECT count(*) FROM Point"), "2\n");
}

// A pick fills the field it is for and no other: the name and the code typed before a click on a
// point copies its description stay as typed.
TEST_F(EntryDialogs, KeyinAPickKeepsWhatWasTypedInTheOtherFields)
{
    tKeyinSurveyPoint* dlg = Keyin();
    ASSERT_NE(dlg, nullptr);
    dlg->m_description = "kerb";
    AddGridPoint(dlg, "K1", 5300000.0, 500000.0, 10.0);
    const long picked = PointID("K1");
    ASSERT_NE(picked, 0);
    Type(dlg, 1795, "NEW7");
    Type(dlg, 1448, "TREE");
    Type(dlg, 1069, "");
    dlg->GetDlgItem(1069)->SetFocus();
    tFFI click(tFFI::kClick, 1069);
    click.SetPointRecord(picked);
    EXPECT_NE(dlg->DoFFI(&click), 0);
    EXPECT_EQ(Shown(dlg, 1069), "kerb");
    EXPECT_EQ(Shown(dlg, 1795), "NEW7");
    EXPECT_EQ(Shown(dlg, 1448), "TREE");
}

// A coordinate typed and not yet left is the user's: the pointer passing over the plan shows its
// position in the coordinate and, leaving without a click, gives the typing back.
TEST_F(EntryDialogs, KeyinThePointerPassingGivesBackTheCoordinateBeingTyped)
{
    tKeyinSurveyPoint* dlg = Keyin();
    ASSERT_NE(dlg, nullptr);
    dlg->GetDlgItem(1445)->SetFocus();
    Type(dlg, 1445, "1234.5");
    const std::string north = Shown(dlg, 1446);
    tFFI passing(tFFI::kCursor, 1445);
    passing.SetPosition(5300100.0, 500050.0, kNullDouble, tFFI::kPositionSet);
    EXPECT_NE(dlg->DoFFI(&passing), 0);
    EXPECT_NE(Shown(dlg, 1445), "1234.5") << "the coordinate follows the pointer";
    tFFI leaving(tFFI::kClear, 1445);
    dlg->DoFFI(&leaving);
    EXPECT_EQ(Shown(dlg, 1445), "1234.5");
    EXPECT_EQ(Shown(dlg, 1446), north);
}

// A click on a point fills the whole point, whichever of its fields has the focus: the code and
// the coordinate with its elevation and ellipsoidal height, and the name into the name's own field
// only. A click on the plan away from any point then gives that place with no elevation, not the
// elevation of the point clicked before; one the user typed stays.
TEST_F(EntryDialogs, KeyinAClickOnAPointFillsThePointAndAnEmptyPlaceTakesNoElevationFromIt)
{
    tKeyinSurveyPoint* dlg = Keyin();
    ASSERT_NE(dlg, nullptr);
    dlg->m_featureCode = "KERB";
    dlg->m_pointName = "K1";
    dlg->m_coordGroup.InitCoordGroupDisplay(tNEE(5300000.0, 500000.0, 101.25), 148.5);
    dlg->UpdateData(FALSE);
    dlg->OnAddPoint();
    ASSERT_NE(PointID("K1"), 0);
    ASSERT_EQ(Db("SELECT round(EllipsoidHeight, 3) FROM Point WHERE Name = 'K1'"), "148.5\n");
    const auto click = [&](int field, long point, double north, double east, double elevation) {
        tFFI request(tFFI::kClick, field);
        request.SetPosition(north, east, elevation, tFFI::kPositionSet | (point ? tFFI::kPositionOnPoint : 0));
        if (point) request.SetPointRecord(point);
        return dlg->DoFFI(&request);
    };
    const auto values = [&] {
        dlg->UpdateData(TRUE);
        double height = kNullDouble;
        const tNEE nee = dlg->m_coordGroup.NEE(&height);
        return std::vector<double>{nee.North(), nee.East(), nee.Elevation(), height};
    };
    const std::string autoName = Shown(dlg, 1795);
    for (const int field : {1795, 1448, 1445, 1450}) {
        SCOPED_TRACE(field);
        dlg->m_featureCode.Empty();
        dlg->m_coordGroup.InitCoordGroupDisplay(tNEE(kNullDouble, kNullDouble, kNullDouble), kNullDouble);
        dlg->UpdateData(FALSE);
        dlg->GetDlgItem(1795)->SetWindowText(autoName.c_str());
        EXPECT_NE(click(field, PointID("K1"), 5300000.0, 500000.0, 101.25), 0);
        EXPECT_EQ(Shown(dlg, 1448), "KERB");
        EXPECT_EQ(Shown(dlg, 1795), field == 1795 ? "K1" : autoName);
        const std::vector<double> v = values();
        EXPECT_NEAR(v[0], 5300000.0, 1e-6);
        EXPECT_NEAR(v[1], 500000.0, 1e-6);
        EXPECT_NEAR(v[2], 101.25, 1e-6);
        EXPECT_NEAR(v[3], 148.5, 1e-6);
    }
    // The plan away from a point: its place, no elevation and no height of the point before.
    dlg->GetDlgItem(1445)->SetFocus();
    EXPECT_NE(click(1445, 0, 5300050.0, 500070.0, kNullDouble), 0);
    std::vector<double> v = values();
    EXPECT_NEAR(v[0], 5300050.0, 1e-6);
    EXPECT_NEAR(v[1], 500070.0, 1e-6);
    EXPECT_TRUE(IsNullDouble(v[2])) << v[2];
    EXPECT_TRUE(IsNullDouble(v[3])) << v[3];
    // With the name's field focused a click on empty plan fills nothing.
    EXPECT_EQ(click(1795, 0, 5300060.0, 500080.0, kNullDouble), 0);
    // An elevation the user typed stays through a click on an empty place.
    dlg->m_coordGroup.InitCoordGroupDisplay(tNEE(5300050.0, 500070.0, 99.5), kNullDouble);
    dlg->UpdateData(FALSE);
    EXPECT_NE(click(1445, 0, 5300010.0, 500020.0, kNullDouble), 0);
    v = values();
    EXPECT_NEAR(v[2], 99.5, 1e-6);
}

class InsertAzimuth : public EntryDialogs {
protected:
    void SetUp() override
    {
        EntryDialogs::SetUp();
        tKeyinSurveyPoint* keyin = Keyin();
        ASSERT_NE(keyin, nullptr);
        AddGridPoint(keyin, "A", 5300000.0, 500000.0, 100.0);
        AddGridPoint(keyin, "B", 5301200.0, 501500.0, 120.0);
        AddGridPoint(keyin, "C", 5299000.0, 498800.0, 90.0);
        AddGridPoint(keyin, "D", kNullDouble, kNullDouble, kNullDouble);
        keyin->OnCancel();
        s.shell.Pump();
        dlg = Azimuth();
        ASSERT_NE(dlg, nullptr);
    }
    // Types the pair and leaves the to point's field.
    void Pair(const char* from, const char* to)
    {
        Type(dlg, 9022, from);
        Type(dlg, 1559, to);
        dlg->OnPointKillFocus();
    }
    // The azimuth member holds the row's convention (counter-clockwise from east); the tests speak
    // in bearings, as the dialog shows them and the database stores them (degrees).
    static double Member(double bearingDegrees) { return std::remainder(kPi / 2 - bearingDegrees * kDegree, 2 * kPi); }
    static double Bearing(double member)
    {
        const double b = std::fmod(kPi / 2 - member, 2 * kPi);
        return b < 0 ? b + 2 * kPi : b;
    }
    void Insert(double bearingDegrees)
    {
        dlg->UpdateData(TRUE);
        dlg->m_azimuth = Member(bearingDegrees);
        dlg->UpdateData(FALSE);
        dlg->OnInsert();
    }
    std::string Rows() { return Db("SELECT FromPointID, ToPointID, round(Azimuth, 6), AzimuthType FROM Azimuth ORDER BY AzimuthID"); }
    std::string Row(long from, long to, double azimuth, int type)
    {
        char text[96];
        std::snprintf(text, sizeof text, "%ld|%ld|%.6f|%d\n", from, to, azimuth, type);
        std::string s = text;
        // sqlite prints reals without trailing zeros.
        const size_t bar = s.find('|', s.find('|') + 1) + 1, end = s.find('|', bar);
        std::string number = s.substr(bar, end - bar);
        while (number.size() > 1 && number.back() == '0' && number.find('.') != std::string::npos)
            number.pop_back();
        if (!number.empty() && number.back() == '.')
            number += '0';
        return s.substr(0, bar) + number + s.substr(end);
    }
    tInsertAzimuthDlg* dlg = nullptr;
};

// From and To picked by clicks on two points in the plan (the cursor passing over another picks
// nothing); leaving To gives the grid azimuth between them.
TEST_F(InsertAzimuth, ClicksOnTwoPointsInThePlanFillFromAndTo)
{
    const struct {
        int field;
        const char* name;
    } picks[] = {{9022, "A"}, {1559, "B"}};
    for (const auto& pick : picks) {
        dlg->GetDlgItem(pick.field)->SetFocus();
        tFFI passing(tFFI::kCursor, pick.field);
        passing.SetPointRecord(PointID("C"));
        dlg->DoFFI(&passing);
        EXPECT_EQ(Shown(dlg, pick.field), "") << pick.name;
        tFFI click(tFFI::kClick, pick.field);
        click.SetPointRecord(PointID(pick.name));
        EXPECT_NE(dlg->DoFFI(&click), 0);
        EXPECT_EQ(Shown(dlg, pick.field), pick.name);
    }
    dlg->OnPointKillFocus();
    EXPECT_NEAR(Bearing(dlg->m_azimuth), std::atan2(1500.0, 1200.0), 1e-9);
}

// A click that fills From moves the focus on to To, so the next click (the tool picks for the
// field that has the focus) fills To and From keeps the first point.
TEST_F(InsertAzimuth, TheSecondClickFillsToAndNotFromAgain)
{
    dlg->GetDlgItem(9022)->SetFocus();
    for (const char* name : {"A", "B"}) {
        CWnd* focus = CWnd::GetFocus();
        ASSERT_NE(focus, nullptr);
        tFFI click(tFFI::kClick, focus->GetDlgCtrlID());
        click.SetPointRecord(PointID(name));
        EXPECT_NE(dlg->DoFFI(&click), 0) << name;
    }
    EXPECT_EQ(Shown(dlg, 9022), "A");
    EXPECT_EQ(Shown(dlg, 1559), "B");
    dlg->OnPointKillFocus();
    EXPECT_NEAR(Bearing(dlg->m_azimuth), std::atan2(1500.0, 1200.0), 1e-9);
}

TEST_F(InsertAzimuth, GridAzimuthFilledInAndShownAsGeodeticAgreesWithGeographicLib)
{
    Pair("A", "B");
    // atan2(dE, dN) of the two grid positions.
    const double grid = std::atan2(1500.0, 1200.0);
    EXPECT_NEAR(Bearing(dlg->m_azimuth), grid, 1e-9);
    EXPECT_EQ(dlg->m_storedType, tInsertAzimuthDlg::kGrid);

    // The geodetic azimuth between the points' latitudes and longitudes.
    const auto geographic = [](double north, double east) {
        char in[96];
        std::snprintf(in, sizeof in, "%.4f %.4f", east, north);
        return RunNumbers("cs2cs -f %.10f EPSG:32632 EPSG:4326", in);
    };
    const std::vector<double> a = geographic(5300000.0, 500000.0), b = geographic(5301200.0, 501500.0);
    ASSERT_GE(a.size(), 2u);
    ASSERT_GE(b.size(), 2u);
    char in[160];
    std::snprintf(in, sizeof in, "%.10f %.10f %.10f %.10f", a[0], a[1], b[0], b[1]);
    const std::vector<double> inverse = RunNumbers("GeodSolve -i -p 9", in);
    ASSERT_GE(inverse.size(), 1u);
    const double geodetic = inverse[0] * kDegree;

    // Switching the stored type converts the value; the stored value is then geodetic.
    auto* list = static_cast<CComboBox*>(dlg->GetDlgItem(7627));
    list->UserSelect(1);
    EXPECT_EQ(dlg->m_storedType, tInsertAzimuthDlg::kGeodetic);
    EXPECT_NEAR(Bearing(dlg->m_azimuth), geodetic, 1.0 / 3600.0 * kDegree);
    // Shown as grid: converted back, read-only.
    static_cast<CButton*>(dlg->GetDlgItem(9026))->Click();
    EXPECT_EQ(dlg->m_displayType, tInsertAzimuthDlg::kGrid);
    auto* edit = static_cast<CEdit*>(dlg->GetDlgItem(9023));
    EXPECT_TRUE((edit->GetStyle() & ES_READONLY) != 0);
    // Leaving a point field with the same pair keeps a value the user typed.
    static_cast<CButton*>(dlg->GetDlgItem(9027))->Click();
    dlg->m_azimuth = 1.0;
    dlg->UpdateData(FALSE);
    dlg->OnPointKillFocus();
    EXPECT_DOUBLE_EQ(dlg->m_azimuth, 1.0);

    // Converting towards a to point without position gives null.
    Type(dlg, 1559, "D");
    dlg->UpdateData(TRUE);
    list->UserSelect(0);
    EXPECT_TRUE(IsNullDouble(dlg->m_azimuth));

    // The stored row holds the bearing in the database's angle unit.
    list->UserSelect(0);
    Pair("A", "C");
    dlg->OnInsert();
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.6f\n", std::atan2(-1200.0, -1000.0) / kDegree + 360.0);
    EXPECT_EQ(Db("SELECT round(Azimuth, 6) FROM Azimuth"), expected);
}

TEST_F(InsertAzimuth, ValidationAndCreatingTheToPoint)
{
    // An unknown from point: 61362, nothing written.
    Pair("Q", "B");
    Insert(30.5);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), "There is no point named Q.");
    EXPECT_EQ(Rows(), "");

    // An unknown to point: Yes creates it without position; the from field is then emptied.
    prompter.Answer(IDYES);
    Pair("A", "NEW1");
    Insert(40.75);
    const long a = PointID("A"), created = PointID("NEW1");
    ASSERT_NE(created, 0);
    EXPECT_EQ(Db("SELECT Northing IS NULL, Easting IS NULL FROM Point WHERE Name='NEW1'"), "1|1\n");
    EXPECT_EQ(Rows(), Row(a, created, 40.75, 1));
    EXPECT_TRUE(dlg->m_fromPointName.IsEmpty());
    EXPECT_EQ(dlg->m_fromPointID, 0);
    // One undo takes back the azimuth and the point made for it.
    Undo().Undo();
    EXPECT_EQ(Rows(), "");
    EXPECT_EQ(PointID("NEW1"), 0);
}

TEST_F(InsertAzimuth, ReverseRowsAreTurnedRoundAndBothDirectionsEndAsOneRow)
{
    const long a = PointID("A"), b = PointID("B"), c = PointID("C");
    Pair("A", "B");
    Insert(50.9);
    EXPECT_EQ(Rows(), Row(a, b, 50.9, 1));
    // The to point had a position: it is the next from point.
    EXPECT_EQ(std::string(dlg->m_fromPointName.GetString()), "B");

    // B to A: the stored row A to B is turned round after Yes; no second row.
    prompter.Answer(IDYES);
    Pair("B", "A");
    Insert(230.9);
    EXPECT_EQ(Rows(), Row(b, a, 230.9, 1));
    // No leaves the table as it was.
    prompter.Answer(IDNO);
    Pair("B", "A");
    Insert(230.8);
    EXPECT_EQ(Rows(), Row(b, a, 230.9, 1));

    // Rows in both directions (one written behind the dialog's back): two Yes answers leave one row.
    {
        tAccessTable table(static_cast<tTableType>(17));
        tAzimuthTbl row{};
        row.FromPointID = static_cast<std::int32_t>(a);
        row.ToPointID = static_cast<std::int32_t>(b);
        row.Azimuth = Member(10.0);
        row.AzimuthType = 1;
        row.AzimuthStandardError = kNullDouble;
        ASSERT_NE(table.Append(&row), 0);
    }
    ASSERT_EQ(Db("SELECT count(*) FROM Azimuth"), "2\n");
    prompter.Answer(IDYES);
    prompter.Answer(IDYES);
    Pair("A", "B");
    Insert(51.25);
    EXPECT_EQ(Rows(), Row(a, b, 51.25, 1));
    EXPECT_EQ(prompter.Remaining(), 0);

    // Another pair gives its own row; one undo each.
    Pair("A", "C");
    Insert(220.0);
    EXPECT_EQ(Db("SELECT count(*) FROM Azimuth"), "2\n");
    Undo().Undo();
    EXPECT_EQ(Rows(), Row(a, b, 51.25, 1));
    (void)c;
}

} // namespace entry_dialogs_test
