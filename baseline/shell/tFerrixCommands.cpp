// The subsystem's commands: styles, process, save, close, cancel, the processing dialog and the
// baseline reports, each with its enabling rule.
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/ferrixsession.h"
#include "baseline/shell/procsess.h"
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/shell/tSolvaneSeams.h"
#include "baseline/styles/tFerrixStyleLibrary.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tMainLibraryDlg.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"

namespace ferrix_commands {

// Null while no session exists, so callers test it before use.
tProcessingSession* Session() { return tFerrixLibraryState::Get().session; }

// Destroys the dialog's window, the indicator, the engine session and the session.
void DeleteSession()
{
    tFerrixLibraryState& library = tFerrixLibraryState::Get();
    tProcessingSession* session = library.session;
    if (!session) return;
    // The window goes first because the hook is given the session, which must still be alive.
    if (const auto& destroy = tSolvaneSeams::Get().destroyDialogWindow) destroy(*session);
    tDesktop::RemoveStatusIndicator(tFerrixSubSystem::kIndicator);
    if (library.engineSession) {
        ferrix_DeleteSession(library.engineSession);
        library.engineSession = nullptr;
    }
    // The shared pointer is cleared before the delete, so anything that asks for the session
    // during its destruction finds none.
    library.session = nullptr;
    delete session;
}

}  // namespace ferrix_commands

// kProcess shares OnUpdateStyles, so styles and processing are enabled and disabled together.
BEGIN_MESSAGE_MAP(tFerrixCommands, CCmdTarget)
    ON_COMMAND(kStyles, OnStyles)
    ON_UPDATE_COMMAND_UI(kStyles, OnUpdateStyles)
    ON_COMMAND(kProcess, OnProcess)
    ON_UPDATE_COMMAND_UI(kProcess, OnUpdateStyles)
    ON_COMMAND(kSave, OnSave)
    ON_UPDATE_COMMAND_UI(kSave, OnUpdateSave)
    ON_COMMAND(kClose, OnClose)
    ON_UPDATE_COMMAND_UI(kClose, OnUpdateClose)
    ON_COMMAND(kCancel, OnCancel)
    ON_UPDATE_COMMAND_UI(kCancel, OnUpdateCancel)
    ON_COMMAND(kShowDialog, OnShowDialog)
    ON_UPDATE_COMMAND_UI(kShowDialog, OnUpdateShowDialog)
    ON_COMMAND(kCentreDialog, OnCentreDialog)
    ON_UPDATE_COMMAND_UI(kCentreDialog, OnUpdateCentreDialog)
    ON_COMMAND(kBaselineReport, OnBaselineReport)
    ON_UPDATE_COMMAND_UI(kBaselineReport, OnUpdateBaselineReport)
    ON_COMMAND(kReportContents, OnReportContents)
    ON_UPDATE_COMMAND_UI(kReportContents, OnUpdateReportContents)
END_MESSAGE_MAP()

void tFerrixCommands::OnUpdateStyles(CCmdUI* ui)
{
    const tProcessingSession* session = ferrix_commands::Session();
    // Open without a session too. States 2 and 3 are the same two in which OnClose asks before it
    // discards solutions.
    ui->Enable(!session || (session->state != 2 && session->state != 3));
}

void tFerrixCommands::OnUpdateSave(CCmdUI* ui)
{
    const tProcessingSession* session = ferrix_commands::Session();
    // Saving waits for the finished state, which the end notification sets only when at least one
    // solution has arrived.
    ui->Enable(session && session->state == tProcessingSession::kStateFinished && !session->closing);
}

void tFerrixCommands::OnUpdateClose(CCmdUI* ui)
{
    const tProcessingSession* session = ferrix_commands::Session();
    ui->Enable(session && !session->closing);
}

void tFerrixCommands::OnUpdateCancel(CCmdUI* ui) { ui->Enable(TRUE); }

void tFerrixCommands::OnUpdateShowDialog(CCmdUI* ui)
{
    const tProcessingSession* session = ferrix_commands::Session();
    const tSolvaneSeams& seams = tSolvaneSeams::Get();
    // Enabled when the window exists but is hidden. If no hook can tell its visibility, it counts
    // as hidden and the command stays available.
    ui->Enable(session && seams.showDialog && seams.dialogWindowExists && seams.dialogWindowExists(*session) &&
               !(seams.dialogWindowVisible && seams.dialogWindowVisible(*session)));
}

void tFerrixCommands::OnUpdateCentreDialog(CCmdUI* ui)
{
    const tProcessingSession* session = ferrix_commands::Session();
    ui->Enable(session && tSolvaneSeams::Get().centreDialog != nullptr);
}

void tFerrixCommands::OnUpdateBaselineReport(CCmdUI* ui)
{
    const tSolvaneSeams& seams = tSolvaneSeams::Get();
    // The hook that counts the pairs is tested before it is called, and a selection with no
    // reportable pair disables the command.
    ui->Enable(seams.baselineReport && seams.reportableSelectedPairs && seams.reportableSelectedPairs() > 0);
}

void tFerrixCommands::OnUpdateReportContents(CCmdUI* ui) { ui->Enable(tSolvaneSeams::Get().reportContents != nullptr); }

void tFerrixCommands::OnStyles()
{
    // The dialog is given the library's address, so the library is declared first and lives until
    // the dialog is gone.
    tFerrixStyleLibrary library;
    tMainLibraryDlg dialog(&library, nullptr);
    dialog.DoModal();
}

void tFerrixCommands::OnProcess() { tProcessingSession::StartProcessing(); }

void tFerrixCommands::OnSave()
{
    tProcessingSession* session = ferrix_commands::Session();
    if (!session) return;
    // The results must be saved before DeleteSession, after which the session pointer is no longer
    // valid.
    session->SaveResults();
    ferrix_commands::DeleteSession();
}

void tFerrixCommands::OnClose()
{
    tProcessingSession* session = ferrix_commands::Session();
    if (!session || session->closing) return;
    // The question is asked only if there is something to lose: in state 2 with three solutions
    // the user must confirm, with none the session closes at once.
    if ((session->state == 2 || session->state == 3) && session->solutions > 0) {
        // The engine is held while the question is open and released before the answer is
        // examined, so answering No lets the run continue. The second button is the default, so
        // pressing Enter means No.
        ferrix_Pause(1);
        const int answer = PrompterMessageBox(LoadStr(5117), LoadStr(5118), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
        ferrix_Pause(0);
        if (answer != IDYES) return;
    }
    // The dialog's window is destroyed while the session passed to the hook still exists;
    // CloseSession comes after it.
    if (const auto& destroy = tSolvaneSeams::Get().destroyDialogWindow) destroy(*session);
    tProcessingSession::CloseSession();
}

// Goes straight to the engine without looking at the session, in keeping with an update rule that
// leaves the command enabled at all times.
void tFerrixCommands::OnCancel() { ferrix_Cancel(); }

void tFerrixCommands::OnShowDialog()
{
    // Session and hook are tested again here, so the command does nothing when either is absent,
    // whatever the menu showed.
    if (tProcessingSession* session = ferrix_commands::Session())
        if (const auto& show = tSolvaneSeams::Get().showDialog) show(*session);
}

void tFerrixCommands::OnCentreDialog()
{
    if (tProcessingSession* session = ferrix_commands::Session())
        if (const auto& centre = tSolvaneSeams::Get().centreDialog) centre(*session);
}

void tFerrixCommands::OnBaselineReport()
{
    if (const auto& report = tSolvaneSeams::Get().baselineReport) report();
}

void tFerrixCommands::OnReportContents()
{
    if (const auto& contents = tSolvaneSeams::Get().reportContents) contents();
}
