// The commands of the adjustment menus on a project: their guards (the plane and the site
// calibration before an adjustment), which commands are enabled, the local datum item's text and
// the commands that reach the network or a later dialog.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tAdjustAddIn.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjust/network/tErrorEllipseStore.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tPlanView.h"
#include "adjustment-engine/Keltor.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace adjust_commands_test {

// Drives the adjustment add-in's menu commands by identifier and checks what reaches the engine,
// the user and the main frame. The engine's calls are replaced by free functions that count in
// g_engine, a scripted prompter answers the message boxes, and the frame notes its commands in
// FrameCommands(). The fixture publishes one network as the current one, and a test then sets up
// the project or the tTarkelSeams hooks before it runs a command. These hooks, the call table, the
// desktop and the current network are process-wide, so SetUp() resets them and TearDown() puts
// them back.
struct Engine {
    int opens = 0;
    int adjusts = 0;
    int observations = 1;
};
Engine g_engine;

// Counts the open and hands out the fixed handle 5. The count lets a test tell a command that was
// stopped before the network was built from one that came later.
int Open(int, const char*, KT_Callback, KT_DatumDefinition*, int* handle, const char*)
{
    ++g_engine.opens;
    *handle = 5;
    return 0;
}
int Close(int, int) { return 0; }
int Compute(int) { return 0; }
// With the default of one observation and none disabled, the network has something to adjust.
int Observations(int) { return g_engine.observations; }
int Disabled(int) { return 0; }
int Adjust(int)
{
    ++g_engine.adjusts;
    return 0;
}
int Stations(int) { return 0; }

// The list lives in a function static because the frame is created and destroyed with every test
// while the notes are read from outside it. SetUp() clears it, so a test sees its own commands.
std::vector<UINT>& FrameCommands()
{
    static std::vector<UINT> commands;
    return commands;
}

// A main frame that notes the commands it gets.
class CommandFrame : public CMDIFrameWnd {
public:
    // The low word of wParam is the command identifier. It is noted before the base class handles
    // it, so the list keeps the order of arrival even if handling one command sends another.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        FrameCommands().push_back(LOWORD(wParam));
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    }
};

// The command target, with its handlers reachable by command identifier.
class AddIn : public tAdjustAddIn {
public:
    // Goes through the command routing rather than calling a handler directly, so the message map
    // entry is tested along with the handler.
    void Run(UINT id) { OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
    // Returns the state the update handler left behind. The TRUE passed to DoUpdate() disables an
    // item that has no handler.
    CCmdUI Update(UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(this, TRUE);
        return ui;
    }
};

class AdjustCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_engine = Engine();
        FrameCommands().clear();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        // Empty hooks are the starting point: a test that needs a dialog command or a loader
        // installs it itself.
        tTarkelSeams::Get() = tTarkelSeams();
        tKeltorNetworkCalls fake;
        fake.OpenEmptyNetwork = &Open;
        fake.CloseNetwork = &Close;
        fake.ComputeNetwork = &Compute;
        fake.GetNumberOfObservations = &Observations;
        fake.GetNumberOfDisabledObservations = &Disabled;
        fake.AdjustNetwork = &Adjust;
        fake.GetNumberOfStations = &Stations;
        // The table in force before the test is kept, so that TearDown() can restore it.
        previous_ = SetKeltorNetworkCalls(fake);
        frame_ = new CommandFrame;  // a frame deletes itself when destroyed
        ASSERT_TRUE(frame_->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
        tDesktop::PrepareDesktop(frame_, nullptr, nullptr);
        tDesktop::Client(&project.Master());
        network_.Attach();
        tAdjustNetwork::SetTheNetwork(&network_);
    }
    void TearDown() override
    {
        // The network is withdrawn as the current one before it is closed and before the frame and
        // desktop go, so nothing finds it through TheNetwork() meanwhile.
        tAdjustNetwork::SetTheNetwork(nullptr);
        // Must come before the call table is restored: handle 5 was given out by the fake Open()
        // and means nothing to any other set of engine calls.
        network_.CloseNetwork();
        frame_->DestroyWindow();
        tDesktop::Reset();
        tTarkelSeams::Get() = tTarkelSeams();
        SetKeltorNetworkCalls(previous_);
        tResourceModules::Reset();
        tAppConfig::Shutdown();
    }
    // Asks the project afresh on each call, at the same index -1 that Use() sets. A reference kept
    // across a command could refer to a system that has since been replaced.
    const tTolvarWorldTransformer& Current() { return *project.Master().Projection(-1); }
    // Makes a system the project's inside one undoable step.
    void Use(const tTolvarGeoParameters& parameters)
    {
        tTolvarWorldTransformer t;
        // A failing ASSERT here leaves this helper but not the test that called it.
        ASSERT_TRUE(t.Create(parameters));
        // The action is open for the rest of the function, so the change of system is recorded
        // inside it and the undo manager can take it back.
        tUndoAction action(*project.Master().TheUndoManager(), tString("use"));
        project.Master().SetProjection(&t, -1, true);
    }
    // Starts from the system in force and adds a north translation of 0.25, leaving the other site
    // parameters at their defaults. That alone makes IsCalibrated() true.
    void Calibrate()
    {
        tTolvarGeoParameters p = Current().GeoParameters();
        tTolvarSiteAdjustmentParameters site;
        site.PlaneTranslationNorth(0.25);
        p.SiteAdjustmentParameters(site);
        Use(p);
        ASSERT_TRUE(Current().IsCalibrated());
    }

    PointsTestProject project;
    CScriptedPrompter prompter;
    // Members are built in declaration order, so the prompter has to stand before the scope that
    // refers to it.
    CPrompterScope scope{prompter};
    AddIn addin;
    // Declared after the project, so it is destroyed before it.
    tAdjustNetwork network_;
    CMDIFrameWnd* frame_ = nullptr;

private:
    tKeltorNetworkCalls previous_;
};

TEST_F(AdjustCommands, ACalibratedProjectAdjustsOnlyOnceTheCalibrationIsRemoved)
{
    Calibrate();
    tUndoManager& undo = *project.Master().TheUndoManager();

    // Cancel: the calibration stays, nothing is adjusted and nothing is asked of the frame.
    prompter.Answer(IDCANCEL);
    // The answer has to be scripted before this call, because the question is asked and answered
    // inside it.
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    // The mask keeps the button set and drops the icon and default button flags.
    EXPECT_EQ(prompter.Prompts()[0].type & 0xF, MB_OKCANCEL);
    EXPECT_TRUE(Current().IsCalibrated());
    // No open at all shows that the calibration guard runs before the network is built, not just
    // before it is adjusted.
    EXPECT_EQ(g_engine.opens, 0);
    EXPECT_EQ(g_engine.adjusts, 0);
    EXPECT_TRUE(FrameCommands().empty());

    // OK: the uncalibrated system becomes the project's, the survey recompute is asked for before
    // the adjustment, which then runs.
    prompter.Answer(IDOK);
    addin.Run(tAdjustAddIn::kAdjust);
    EXPECT_FALSE(Current().IsCalibrated());
    EXPECT_EQ(g_engine.adjusts, 1);
    ASSERT_FALSE(FrameCommands().empty());
    // Just the first command is compared, so others may follow it.
    EXPECT_EQ(FrameCommands().front(), 34162u);
    EXPECT_TRUE(network_.Adjusted());

    // An uncalibrated project is not asked again.
    const std::size_t asked = prompter.Prompts().size();
    addin.Run(tAdjustAddIn::kAdjust);
    EXPECT_EQ(prompter.Prompts().size(), asked);
    EXPECT_EQ(g_engine.adjusts, 2);

    // The removal was one step of its own: undoing the adjustments' steps and it brings the
    // calibration back.
    for (int i = 0; i < 8 && !Current().IsCalibrated() && undo.CanUndo(); ++i) undo.Undo();
    EXPECT_TRUE(Current().IsCalibrated());
}

TEST_F(AdjustCommands, AnUninitialisedPlaneLetsTheAdjustmentGoOnWithoutAQuestion)
{
    tTolvarGeoParameters p = Current().GeoParameters();
    // Projection 21 with a zero centre, zero false origin and scale 1 is the plane whose origin
    // counts as not set.
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(0.0);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(0.0);
    p.ProjectionScaleFactor(1.0);
    Use(p);
    // This test inserts no point, so there is no position to offer as an origin and the check
    // passes without a prompt.
    EXPECT_TRUE(tAdjustAddIn::CheckPlaneProjection());
    addin.Run(tAdjustAddIn::kAdjust);
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    EXPECT_EQ(g_engine.adjusts, 1);
}

// With positioned points the guard offers the first fixed one as the plane's origin; Cancel stops
// the adjustment before anything else is asked, No adjusts on the plane without an origin.
TEST_F(AdjustCommands, AnUninitialisedPlaneOffersTheFirstFixedPointAsItsOrigin)
{
    tTolvarGeoParameters p = Current().GeoParameters();
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(0.0);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(0.0);
    p.ProjectionScaleFactor(1.0);
    // The loose point goes in before the fixed one, so a guard that took the first row of the
    // table would offer L1 and fail.
    const long loose = project.Execute("INSERT INTO Point (Name, fHorizontalFixed) VALUES ('L1', 0)");
    const long fixed = project.Execute("INSERT INTO Point (Name, fHorizontalFixed) VALUES ('F1', -1)");
    // The table keeps degrees.
    project.Execute("INSERT INTO LLCoordinate (PointID, Latitude, Longitude, EllipsoidHeight, [CSIB Reference]) VALUES (" +
                    std::to_string(loose) + ", 35.1, 139.6, 40, 0)");
    // The two positions differ by 0.1 degree, so the origin finally set shows which point it came
    // from.
    project.Execute("INSERT INTO LLCoordinate (PointID, Latitude, Longitude, EllipsoidHeight, [CSIB Reference]) VALUES (" +
                    std::to_string(fixed) + ", 35.2, 139.7, 45, 0)");
    // One answer to the question, the adjustments it should lead to and whether the plane has an
    // origin afterwards.
    struct Case {
        int answer;
        int adjusts;
        bool initialised;
    };
    for (const Case& c : {Case{IDCANCEL, 0, false}, Case{IDNO, 1, false}, Case{IDYES, 1, true}}) {
        SCOPED_TRACE(c.answer);
        // The modifier is reset before each case and again after the loop, so that no case depends
        // on what an earlier one left in it.
        tProjectionModifier::Reset();
        Use(p);
        g_engine.adjusts = 0;
        // Prompts accumulate over the three cases, so the count is compared with the one taken
        // just before the command.
        const size_t before = prompter.Prompts().size();
        prompter.Answer(c.answer);
        addin.Run(tAdjustAddIn::kAdjust);
        ASSERT_EQ(prompter.Prompts().size(), before + 1) << "one question, and no other";
        // The trailing space ends the name, so a longer one such as F10 would not match.
        EXPECT_NE(std::string(prompter.Prompts().back().text.GetString()).find("point F1 "), std::string::npos);
        EXPECT_EQ(g_engine.adjusts, c.adjusts);
        EXPECT_EQ(Current().DefaultProjectionWithUninitialisedNorthEastOrigin(), c.initialised ? 0 : 1);
        // The table holds degrees and the projection radians: 35.2 degrees is about 0.614356,
        // while L1's 35.1 would give about 0.612611, far outside the tolerance.
        if (c.initialised) EXPECT_NEAR(Current().GeoParameters().ProjectionCentralLatitude(), 35.2 * 0.017453292519943295, 1e-9);
    }
    tProjectionModifier::Reset();
}

TEST_F(AdjustCommands, WhichCommandsAreEnabled)
{
    // These need nothing but a current network, so they are enabled before any hook is installed.
    const std::vector<UINT> always = {tAdjustAddIn::kNothing,          tAdjustAddIn::kAdjustOnWGS84,
                                      tAdjustAddIn::kAdjustOnLocal,    tAdjustAddIn::kAdjust,
                                      tAdjustAddIn::kDeleteAdjustment, tAdjustAddIn::kStyleLibrary,
                                      tAdjustAddIn::kBuildNetwork,     tAdjustAddIn::kArchive};
    // Each of these is enabled once its hook is filled, which the second loop over this list
    // checks.
    const std::vector<UINT> bySeam = {tAdjustAddIn::kPointConstraints, tAdjustAddIn::kVarianceGroups,
                                      tAdjustAddIn::kWeighting,        tAdjustAddIn::kCategories,
                                      tAdjustAddIn::kParameterGroups,  tAdjustAddIn::kReportOptions,
                                      tAdjustAddIn::kRemoveCalibrationPoints};
    for (UINT id : always) EXPECT_TRUE(addin.Update(id).m_bEnabled) << id;
    // The dialogs, the report and the calibration points not in the library yet are greyed.
    for (UINT id : bySeam) EXPECT_FALSE(addin.Update(id).m_bEnabled) << id;
    EXPECT_FALSE(addin.Update(tAdjustAddIn::kReport).m_bEnabled);
    EXPECT_FALSE(addin.Update(tAdjustAddIn::kCreateCalibrationPoints).m_bEnabled);

    std::vector<UINT> ran;
    for (UINT id : {40002u, 40001u, 40003u, 40014u, 40010u, 34037u, 33171u, 40018u})
        tTarkelSeams::Get().commands[id] = [&ran, id] { ran.push_back(id); };
    // Removing the calibration points has a hook of its own outside the commands map. It notes
    // 40019, so it can be compared in the same list as the others.
    tTarkelSeams::Get().removeCalibrationPoints = [&ran] { ran.push_back(40019); };
    for (UINT id : bySeam) EXPECT_TRUE(addin.Update(id).m_bEnabled) << id;

    // The report: only of a current adjustment or an earlier report.
    EXPECT_EQ(network_.ReportState(), 2);
    EXPECT_FALSE(addin.Update(tAdjustAddIn::kReport).m_bEnabled);

    // Calibration points: on WGS-84 only and only without terrestrial observations.
    struct Case {
        int mode;
        const char* terrestrial;  // null: no value
        bool enabled;
    };
    // Mode 1 is WGS-84 and mode 0 the local datum. The value "2" shows that the test is for more
    // than none and not for exactly one. The last case has no terrestrial observations, so there
    // the mode alone disables the item.
    const Case cases[] = {{1, nullptr, true}, {1, "0", true}, {1, "1", false}, {1, "2", false}, {0, "0", false}};
    for (const Case& c : cases) {
        network_.SetMode(c.mode);
        tProjCfg::Put("Adjustment", "TerrObsPresent", c.terrestrial ? c.terrestrial : "");
        if (!c.terrestrial) tProjCfg::Put("Adjustment", "TerrObsPresent", 0);
        EXPECT_EQ(addin.Update(tAdjustAddIn::kCreateCalibrationPoints).m_bEnabled, c.enabled)
            << c.mode << " " << (c.terrestrial ? c.terrestrial : "none");
    }

    // The mode items carry their check marks.
    network_.SetMode(1);
    EXPECT_EQ(addin.Update(tAdjustAddIn::kAdjustOnWGS84).m_nCheck, 1);
    EXPECT_EQ(addin.Update(tAdjustAddIn::kAdjustOnLocal).m_nCheck, 0);
    // Running the item changes the network's mode, and the check marks follow from that mode at
    // the next update.
    addin.Run(tAdjustAddIn::kAdjustOnLocal);
    EXPECT_EQ(network_.Mode(), 0);
    EXPECT_EQ(addin.Update(tAdjustAddIn::kAdjustOnWGS84).m_nCheck, 0);
    EXPECT_EQ(addin.Update(tAdjustAddIn::kAdjustOnLocal).m_nCheck, 1);
    addin.Run(tAdjustAddIn::kAdjustOnWGS84);
    EXPECT_EQ(network_.Mode(), 1);

    // Without a network model only 43114 stays enabled.
    tAdjustNetwork::SetTheNetwork(nullptr);
    for (UINT id : always) EXPECT_EQ(addin.Update(id).m_bEnabled, id == tAdjustAddIn::kNothing) << id;
    for (UINT id : bySeam) EXPECT_FALSE(addin.Update(id).m_bEnabled) << id;
    // The model has to be back before the commands below, which were greyed without it.
    tAdjustNetwork::SetTheNetwork(&network_);

    // The seam commands run after their guards; those needing the network built get it built.
    for (UINT id : {40002u, 40001u, 40003u, 40014u, 40010u, 34037u, 33171u, 40018u, 40019u}) addin.Run(id);
    EXPECT_EQ(ran, (std::vector<UINT>{40002, 40001, 40003, 40014, 40010, 34037, 33171, 40018, 40019}));
    // Nine commands ran but the engine was opened once: a network already built is reused by the
    // next command that needs it.
    EXPECT_EQ(g_engine.opens, 1);
    addin.Run(tAdjustAddIn::kNothing);
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(AdjustCommands, AFailedLoadIsToldByTheCommandsThatNeedTheNetwork)
{
    // The loader reports its failure by leaving an error text on the network. It shows nothing
    // itself, so telling the user is left to the command.
    tTarkelSeams::Get().loadFromProject = [](tAdjustNetwork& network) {
        network.SetLoadError(tString("the network could not be loaded"));
        return 0;
    };
    std::vector<UINT> ran;
    tTarkelSeams::Get().commands[40002] = [&ran] { ran.push_back(40002); };
    // The first command meets the failure and tells it; so does every later one, and nothing else
    // runs.
    addin.Run(tAdjustAddIn::kBuildNetwork);
    addin.Run(tAdjustAddIn::kPointConstraints);
    addin.Run(tAdjustAddIn::kAdjust);
    EXPECT_EQ(prompter.Count("the network could not be loaded"), 3);
    // Three commands and three prompts in all: the failure is the one thing said, and the
    // adjustment asks none of its own questions after it.
    EXPECT_EQ(prompter.Prompts().size(), 3u);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(g_engine.adjusts, 0);

    // A load that shows its failure itself is not told twice by the command that ran it; later
    // commands tell it again.
    tTarkelSeams::Get().loadFromProject = [](tAdjustNetwork& network) {
        AfxMessageBox("the vector could not be added", MB_OK);
        // The final true marks the error as already shown, which keeps the command that ran the
        // loader from repeating it.
        network.SetLoadError(tString("the vector could not be added"), 0, true);
        return 0;
    };
    // Makes the next command load again, this time through the loader just installed.
    network_.Invalidate();
    addin.Run(tAdjustAddIn::kBuildNetwork);
    // This one message is the loader's own box. The next command adds a second, which comes from
    // the stored error.
    EXPECT_EQ(prompter.Count("the vector could not be added"), 1);
    addin.Run(tAdjustAddIn::kPointConstraints);
    EXPECT_EQ(prompter.Count("the vector could not be added"), 2);
}

TEST(AdjustMenuText, TheLocalDatumItemNamesTheProjectDatum)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    // The text is kept up to the first dash that is not its first character, then a space and the
    // datum name follow. In "-Local-Datum - x" that is the dash at index 6, giving "-Local-
    // Tokyo". "Local Datum - WGS-84" is cut at its first dash, not its last. Without such a dash
    // the text stays as it is.
    const Case cases[] = {
        {"Adjust on the &Local Datum", "Adjust on the &Local Datum"},
        {"-Local Datum", "-Local Datum"},
        {"Local Datum - project datum", "Local Datum - Tokyo"},
        {"Local Datum -", "Local Datum - Tokyo"},
        {"-Local-Datum - x", "-Local- Tokyo"},
        {"Local Datum - WGS-84", "Local Datum - Tokyo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tAdjustAddIn::LocalDatumMenuText(c.text, "Tokyo"), c.shown) << c.text;
}

TEST_F(AdjustCommands, TheLocalDatumItemIsRewrittenInTheMenu)
{
    tTolvarGeoParameters p = Current().GeoParameters();
    p.DatumName(tString("Harbour Datum 1990"));
    Use(p);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, tAdjustAddIn::kAdjustOnLocal, "Adjust on the &Local Datum - project datum");
    CCmdUI ui(tAdjustAddIn::kAdjustOnLocal);
    // The menu and index are filled in by hand, because the handler needs a menu to write its text
    // to. AddIn::Update() passes none.
    ui.m_pMenu = &menu;
    ui.m_nIndex = 0;
    ui.m_nIndexMax = 1;
    ui.DoUpdate(&addin, TRUE);
    CString text;
    menu.GetMenuString(tAdjustAddIn::kAdjustOnLocal, text, MF_BYCOMMAND);
    // The part before the dash survives with its & mnemonic, and the name comes from the project's
    // geodetic parameters.
    EXPECT_EQ(std::string(text.GetString()), "Adjust on the &Local Datum - Harbour Datum 1990");
}

TEST_F(AdjustCommands, TheEllipsesDisplayValuesReachTheActiveSurveyPlanView)
{
    // Installed before the store is used, as the push to the plan view goes through the desktop's
    // hooks.
    tAdjustAddIn::InstallDesktopSeams();
    tErrorEllipseStore store;
    // No plan view: nothing to push to.
    store.PushToPlanView();
    tSurveyPlanView view;
    tDataView::SetActiveView(&view);
    store.BeginCollect();
    store.PushToPlanView();
    const tViewOptionsSettings& s = view.Settings();
    EXPECT_EQ(s.errorPopulationSet, 1);
    EXPECT_EQ(s.errorScale, 15000.0);
    EXPECT_EQ(s.errorTick, 0.001);
    // Applying the same error values to default settings and comparing the whole objects shows
    // that the push changed nothing else in the view's settings.
    tViewOptionsSettings plain;
    plain.SetErrorPopulationCharacteristics(s.errorScale, s.errorEllipseReference, s.errorHeightReference,
                                            s.errorElevationReference, s.errorTick, 1);
    EXPECT_TRUE(plain == s) << "the filter settings are left as they were";
    // The view is a local, so it must stop being the active one before it goes out of scope.
    tDataView::SetActiveView(nullptr);
}

} // namespace adjust_commands_test
