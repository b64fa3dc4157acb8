/*
 * Routes the adjustment menus' commands to the shared network model or to functions kept in
 * tTarkelSeams, and sets the state of the matching menu items. A command usually passes its guards
 * first; the first guard to answer false ends it without a message from the handler. Dialogs and
 * reports are reached by command identifier through the seams' command table, so the handler and
 * the enabling code both look up the same entry. As the code loads, it also puts its own
 * homogeneity test and ellipse display function into seams that are still empty.
 */
#include "adjust/shell/tAdjustAddIn.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tAdjustStyleLibrary.h"
#include "adjust/shell/tAdjustSubSystem.h"
#include "adjust/shell/tTarkelSeams.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tMainLibraryDlg.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "survey/quality/tHomogenousTester.h"

#include <memory>

namespace adjust_addin {

// The framework's client; the subsystem's own while the framework has none.
KodrinClient* Client()
{
    // The framework's client wins whenever there is one, even if the subsystem has its own.
    if (KodrinClient* client = tDesktop::Client()) return client;
    // Current() is tested before the subsystem's client is asked for. With neither source the
    // answer is null, so callers test it.
    return tAdjustSubSystem::Current() ? tAdjustSubSystem::Client() : nullptr;
}

// Gives the function stored under a command identifier, or null both when the entry is missing and
// when it holds an empty function; one test thus covers both cases. The pointer leads into the
// shared table, so it must not be kept after the entry is erased.
const std::function<void()>* Seam(UINT id)
{
    // Looked up with find, because a subscript on a standard map would insert an empty entry for
    // an unknown identifier.
    const auto& commands = tTarkelSeams::Get().commands;
    const auto found = commands.find(id);
    return found != commands.end() && found->second ? &found->second : nullptr;
}

// Does nothing when the command has no function, where calling an empty std::function would throw.
void RunSeam(UINT id)
{
    if (const std::function<void()>* command = Seam(id)) (*command)();
}

// The homogeneity test of the project's coordinates before vectors are modelled without start
// coordinates: a recompute first when the project needs one or the last did not finish.
bool HomogeneityTest()
{
    tHomogenousTester tester;
    KodrinClient* client = Client();
    // The recompute has to come before the test, which would otherwise judge coordinates that are
    // out of date. Without a client only the tester's own answer decides.
    if ((client && client->RecomputeNeeded()) || !tester.RecomputeComplete()) tAdjustNetwork::SendRecompute();
    return tester.Test() != 0;
}

// The error ellipses' display values into the options of the active survey plan view.
void PushEllipsePopulation(double scale, double ellipse, double height, double elevation, double tick)
{
    // The cast gives null when no view is active or the active one is of another kind; the values
    // are then dropped.
    if (auto* view = dynamic_cast<tSurveyPlanView*>(tDataView::ActiveView()))
        view->Settings().SetErrorPopulationCharacteristics(scale, ellipse, height, elevation, tick, 1);
}

// Exists for its initialiser, which runs during static initialisation; nothing reads the value.
// The order of such initialisers across source files is not fixed, so InstallDesktopSeams must not
// rely on namespace-scope objects of other files.
[[maybe_unused]] const bool desktopSeamsAtLoad = [] {
    tAdjustAddIn::InstallDesktopSeams();
    return true;
}();

} // namespace adjust_addin

// Each identifier needs two entries, one to run and one to enable. OnUpdateSeamCommand serves
// several items and finds the function by the item's own identifier, so the table key must equal
// the menu identifier.
BEGIN_MESSAGE_MAP(tAdjustAddIn, CCmdTarget)
    ON_COMMAND(kNothing, OnNothing)
    ON_UPDATE_COMMAND_UI(kNothing, OnUpdateNothing)
    ON_COMMAND(kAdjustOnWGS84, OnAdjustOnWGS84)
    ON_UPDATE_COMMAND_UI(kAdjustOnWGS84, OnUpdateAdjustOnWGS84)
    ON_COMMAND(kAdjustOnLocal, OnAdjustOnLocal)
    ON_UPDATE_COMMAND_UI(kAdjustOnLocal, OnUpdateAdjustOnLocal)
    ON_COMMAND(kAdjust, OnAdjust)
    ON_UPDATE_COMMAND_UI(kAdjust, OnUpdateWithNetwork)
    ON_COMMAND(kDeleteAdjustment, OnDeleteAdjustment)
    ON_UPDATE_COMMAND_UI(kDeleteAdjustment, OnUpdateWithNetwork)
    ON_COMMAND(kPointConstraints, OnPointConstraints)
    ON_UPDATE_COMMAND_UI(kPointConstraints, OnUpdateSeamCommand)
    ON_COMMAND(kVarianceGroups, OnVarianceGroups)
    ON_UPDATE_COMMAND_UI(kVarianceGroups, OnUpdateSeamCommand)
    ON_COMMAND(kWeighting, OnWeighting)
    ON_UPDATE_COMMAND_UI(kWeighting, OnUpdateSeamCommand)
    ON_COMMAND(kCategories, OnCategories)
    ON_UPDATE_COMMAND_UI(kCategories, OnUpdateSeamCommand)
    ON_COMMAND(kStyleLibrary, OnStyleLibrary)
    ON_UPDATE_COMMAND_UI(kStyleLibrary, OnUpdateWithNetwork)
    ON_COMMAND(kParameterGroups, OnParameterGroups)
    ON_UPDATE_COMMAND_UI(kParameterGroups, OnUpdateSeamCommand)
    ON_COMMAND(kBuildNetwork, OnBuildNetwork)
    ON_UPDATE_COMMAND_UI(kBuildNetwork, OnUpdateWithNetwork)
    ON_COMMAND(kReport, OnReport)
    ON_UPDATE_COMMAND_UI(kReport, OnUpdateReport)
    ON_COMMAND(kArchive, OnArchive)
    ON_UPDATE_COMMAND_UI(kArchive, OnUpdateWithNetwork)
    ON_COMMAND(kCreateCalibrationPoints, OnCreateCalibrationPoints)
    ON_UPDATE_COMMAND_UI(kCreateCalibrationPoints, OnUpdateCreateCalibrationPoints)
    ON_COMMAND(kRemoveCalibrationPoints, OnRemoveCalibrationPoints)
    ON_UPDATE_COMMAND_UI(kRemoveCalibrationPoints, OnUpdateRemoveCalibrationPoints)
    ON_COMMAND(kReportOptions, OnReportOptions)
    ON_UPDATE_COMMAND_UI(kReportOptions, OnUpdateSeamCommand)
END_MESSAGE_MAP()

void tAdjustAddIn::InstallDesktopSeams()
{
    // A function set earlier is kept, so calling this again changes nothing.
    tTarkelSeams& seams = tTarkelSeams::Get();
    if (!seams.homogeneityTest) seams.homogeneityTest = &adjust_addin::HomogeneityTest;
    if (!seams.pushEllipsePopulation) seams.pushEllipsePopulation = &adjust_addin::PushEllipsePopulation;
}

// ---- guards

bool tAdjustAddIn::CheckPlaneProjection()
{
    // No client or no projection leaves nothing to initialise, and the command goes on.
    KodrinClient* client = adjust_addin::Client();
    const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr;
    if (!projection) return true;
    const tTolvarGeoParameters parameters = projection->GeoParameters();
    // Only projection 21 with both central coordinates exactly 0.0 reaches the prompt. A central
    // longitude of 9 degrees, for example, passes at once.
    if (parameters.ProjectionCentralLatitude() != 0.0 || parameters.ProjectionID() != 21 ||
        parameters.ProjectionCentralLongitude() != 0.0)
        return true;
    // Latitude and longitude go in as null reals, not zeros, since zero would be a real position.
    tLLH position(kNullDouble, kNullDouble, 0.0);
    return tProjectionModifier::CheckForPlaneInitialisation(position, tNEE(0.0, 0.0, 0.0), 0, tString(" "), 1.0, 0, 0,
                                                            1, 1, 1) != 0;
}

// Answers false only when the user cancels the question. A project without a calibrated projection
// passes without being asked.
bool tAdjustAddIn::DropSiteCalibration()
{
    KodrinClient* client = adjust_addin::Client();
    const tTolvarWorldTransformer* current = client ? client->Projection(-1) : nullptr;
    if (!current || !current->IsCalibrated()) return true;
    if (AfxMessageBox(LoadStr(kCalibrationQuestion), MB_OKCANCEL) != IDOK) return false;
    // Held by a pointer declared at function level so that the undo action spans the projection
    // change and the recompute; it closes when the function returns. Without an undo manager the
    // change is made with no undo action.
    std::unique_ptr<tUndoAction> action;
    if (tUndoManager* undo = client->TheUndoManager())
        action = std::make_unique<tUndoAction>(*undo, tString(LoadStr(kCalibrationUndo)), ActionUndoable);
    if (const tTolvarWorldTransformer* uncalibrated = client->Projection(-2)) {
        // The manager's entry is replaced by the store: a copy is handed in.
        tTolvarWorldTransformer copy(*uncalibrated);
        client->SetProjection(&copy, -2, false);
    }
    // Coordinates computed with the calibration no longer fit the project, so a recompute follows
    // the removal.
    tAdjustNetwork::SendRecompute();
    return true;
}

// Without a network model the answer is false; otherwise the model's own CheckBuilt decides.
bool tAdjustAddIn::CheckBuilt()
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    return network && network->CheckBuilt() != 0;
}

// With datum "NAD83", "Local - WGS" has its dash at index 6, keeps "Local -" and becomes "Local -
// NAD83". Applying it again gives the same text, which lets the update handler call it repeatedly.
// The search starts at index 1, so a leading dash does not count.
std::string tAdjustAddIn::LocalDatumMenuText(const std::string& text, const std::string& datum)
{
    const std::string::size_type dash = text.find('-', 1);
    if (dash == std::string::npos) return text;
    return text.substr(0, dash + 1) + " " + datum;
}

// ---- commands

void tAdjustAddIn::OnAdjustOnWGS84()
{
    if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork()) network->SetMode(1);
}

// Mode 0 is the local datum and mode 1 is WGS84; the check marks and the calibration point command
// test the same numbers.
void tAdjustAddIn::OnAdjustOnLocal()
{
    if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork()) network->SetMode(0);
}

void tAdjustAddIn::OnAdjust()
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    // The order matters: the plane question comes before the calibration question, and refusing
    // either leaves the network unadjusted.
    if (!network || !CheckPlaneProjection() || !DropSiteCalibration()) return;
    network->Adjust();
    // The report follows only when the model asks for it after adjusting, and is skipped if no
    // report function is installed.
    if (network->IterationRequested()) adjust_addin::RunSeam(kReport);
}

void tAdjustAddIn::OnDeleteAdjustment()
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (!network) return;
    network->DeleteAdjustment();
    // The plan view may still show results of the deleted adjustment, so it is repainted. With no
    // plan view window active there is nothing to repaint.
    if (tPlanViewWnd* window = tPlanViewWnd::WindowOf(tDesktop::ActiveView())) window->Invalidate();
}

void tAdjustAddIn::OnPointConstraints()
{
    // The function is looked up before the guards run, so the user is not asked to give up a
    // calibration for a command that cannot open. CheckBuilt comes last because the guards before
    // it can change the projection.
    if (!adjust_addin::Seam(kPointConstraints) || !CheckPlaneProjection() || !DropSiteCalibration() || !CheckBuilt())
        return;
    adjust_addin::RunSeam(kPointConstraints);
}

void tAdjustAddIn::OnVarianceGroups()
{
    // Unlike the point constraints, this command and the three dialogs guarded the same way leave
    // a site calibration in place.
    if (!adjust_addin::Seam(kVarianceGroups) || !CheckPlaneProjection() || !CheckBuilt()) return;
    adjust_addin::RunSeam(kVarianceGroups);
}

void tAdjustAddIn::OnWeighting()
{
    if (!adjust_addin::Seam(kWeighting) || !CheckPlaneProjection() || !CheckBuilt()) return;
    adjust_addin::RunSeam(kWeighting);
}

void tAdjustAddIn::OnCategories()
{
    if (!adjust_addin::Seam(kCategories) || !CheckPlaneProjection() || !CheckBuilt()) return;
    adjust_addin::RunSeam(kCategories);
}

void tAdjustAddIn::OnStyleLibrary()
{
    // Declared before the dialog that points to it, so it is destroyed after the dialog.
    tAdjustStyleLibrary library;
    tMainLibraryDlg dialog(&library, nullptr);
    dialog.DoModal();
}

void tAdjustAddIn::OnParameterGroups()
{
    if (!adjust_addin::Seam(kParameterGroups) || !CheckPlaneProjection() || !CheckBuilt()) return;
    adjust_addin::RunSeam(kParameterGroups);
}

// The answer is dropped because the check is itself the whole command.
void tAdjustAddIn::OnBuildNetwork() { CheckBuilt(); }

void tAdjustAddIn::OnReport() { adjust_addin::RunSeam(kReport); }

void tAdjustAddIn::OnArchive()
{
    if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork()) network->Archive();
}

void tAdjustAddIn::OnCreateCalibrationPoints() { adjust_addin::RunSeam(kCreateCalibrationPoints); }

void tAdjustAddIn::OnRemoveCalibrationPoints()
{
    // Kept in its own seam, not in the command table, so an empty function is tested here
    // directly.
    if (const auto& remove = tTarkelSeams::Get().removeCalibrationPoints) remove();
}

void tAdjustAddIn::OnReportOptions() { adjust_addin::RunSeam(kReportOptions); }

// ---- enabling

void tAdjustAddIn::OnUpdateNothing(CCmdUI* ui) { ui->Enable(TRUE); }

void tAdjustAddIn::OnUpdateAdjustOnWGS84(CCmdUI* ui)
{
    const tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    // Any mode other than 0 checks this item and mode 0 checks the local one, so with a network
    // exactly one of the two is checked.
    ui->SetCheck(network && network->Mode() != 0 ? 1 : 0);
    ui->Enable(network != nullptr);
}

void tAdjustAddIn::OnUpdateAdjustOnLocal(CCmdUI* ui)
{
    const tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    // The menu pointer is null when the item being updated is not in a menu, such as a toolbar
    // button; there is no text to rewrite then.
    if (ui->m_pMenu) {
        CString text;
        ui->m_pMenu->GetMenuString(ui->m_nID, text, MF_BYCOMMAND);
        std::string datum;
        if (KodrinClient* client = adjust_addin::Client())
            if (const tTolvarWorldTransformer* projection = client->TheProjection())
                datum = projection->GeoParameters().DatumName().GetString();
        const std::string current = text.GetString();
        const std::string changed = LocalDatumMenuText(current, datum);
        // The text is set only when it differs, so repeated updates do not rewrite an item that
        // already names the datum.
        if (changed != current) ui->SetText(changed.c_str());
    }
    ui->SetCheck(network && network->Mode() == 0 ? 1 : 0);
    ui->Enable(network != nullptr);
}

void tAdjustAddIn::OnUpdateWithNetwork(CCmdUI* ui) { ui->Enable(tAdjustNetwork::TheNetwork() != nullptr); }

void tAdjustAddIn::OnUpdateSeamCommand(CCmdUI* ui)
{
    ui->Enable(tAdjustNetwork::TheNetwork() && adjust_addin::Seam(ui->m_nID));
}

void tAdjustAddIn::OnUpdateReport(CCmdUI* ui)
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    // Report state 2 greys the item even when the network and the report function are both there.
    ui->Enable(network && adjust_addin::Seam(kReport) && network->ReportState() != 2);
}

void tAdjustAddIn::OnUpdateCreateCalibrationPoints(CCmdUI* ui)
{
    const tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    int terrestrial = 0;
    // A setting that cannot be read counts as 0, so its absence does not grey the command.
    if (!tProjCfg::Get("Adjustment", "TerrObsPresent", terrestrial)) terrestrial = 0;
    // Needs mode 1 exactly, the WGS84 adjustment, and no terrestrial observations in the project.
    ui->Enable(network && adjust_addin::Seam(kCreateCalibrationPoints) && network->Mode() == 1 && terrestrial == 0);
}

void tAdjustAddIn::OnUpdateRemoveCalibrationPoints(CCmdUI* ui)
{
    ui->Enable(tAdjustNetwork::TheNetwork() && tTarkelSeams::Get().removeCalibrationPoints);
}
