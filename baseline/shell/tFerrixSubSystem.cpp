/*
 * Ties the processing library to the desktop and to the life of a project. LoadFerrixSubSystem
 * loads the resources and creates the subsystem, whose constructor enters it in
 * tFerrixLibraryState and fills tSolvaneSeams with small functions through which other code
 * reaches the session and its dialog. Open hands the engine its folders, fills the seams for
 * reports and thresholds and then starts pairing and picks; Close undoes this in reverse,
 * beginning with the processing session. Between the two, OnIdle compares the session's state with
 * the one last shown and passes the idle update on to the dialog. The session pointer in the
 * shared state is null between runs, so its users test it first.
 */
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/shell/tBaselinePicks.h"

#include "baseline-engine/interface/ferrixdir.h"
#include "baseline/ephemeris/tPreciseEphemerisImportFilter.h"
#include "baseline/pairing/tBaselinePairMaintainer.h"
#include "baseline/reports/tBaselineReport.h"
#include "baseline/reports/tSelectedBaselines.h"
#include "baseline/reports/tProcessingOptionsPage.h"
#include "baseline/reports/tReportContentsDialog.h"
#include "baseline/shell/procsess.h"
#include "baseline/shell/tProcessingDialog.h"
#include "baseline/shell/tProcessingLog.h"
#include "baseline/shell/tSolvaneSeams.h"
#include "baseline/styles/tFerrixStyleLibrary.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tPropertySheet.h"
#include "framework/app/tReporterHTML.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Library.h"
#include "platform/win/Messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ferrix_subsystem {

// The string table, the window resources and the report templates, tried once per process; a
// failure is told once, and the library goes on without them.
void LoadResources()
{
    tFerrixLibraryState& state = tFerrixLibraryState::Get();
    if (state.resourcesTried) return;
    // Set before the work, not after it: a failed load is then not tried again, and its message
    // box does not come back on a later call.
    state.resourcesTried = true;
    // RegisterWindowMessage gives the same number for the same text, so sender and receiver must
    // spell these names alike. The numbers are chosen at run time and can't serve as case labels.
    state.notifyMessage = RegisterWindowMessage("FERRIX_NOTIFY");
    state.commandMessage = RegisterWindowMessage("FERRIX_COMMAND");
    state.todoMessage = RegisterWindowMessage("Lumaric Quastel TODO processor");
    // The engine this library is linked with is attached as a linked library is at load: it
    // chooses its texts (the display names of the style editor's lists) and builds its control
    // blocks. Its reference is kept for the process; a failure is the engine's to tell.
    LoadLibrary("ferrix.dll");
    // Cleared so that a value left by an earlier call is not reported as the cause of this load's
    // failure. If the load fails without setting errno, the box below shows ENOENT.
    errno = 0;
    const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes");
    int code = errno;
    if (strings) {
        tResourceModules::AddExtension(strings);
        CUiResources::LoadLibrary("solvane/Solvane");
        tReporterBase::AddTemplateDirectory(tString(tResourceModules::Folder() + "/solvane/Reports"));
        state.resourcesLoaded = true;
        return;
    }
    char text[160];
    std::snprintf(text, sizeof text, "Failed to load resources for Ferrix Subsystem, SolvaneRes.dll .  Code : %i",
                  code ? code : ENOENT);
    AfxMessageBox(text, MB_OK);
}

// A folder that only this user may use: made 0700 when missing; an existing one must be a real
// folder (no link) owned by the user, and is then made 0700.
bool PrivateFolder(const std::string& path)
{
    // The length is tested before mkdir, so a path too long for the engine's limit of 32
    // characters leaves no empty folder behind. "/run/user/1000/ferrix" has 21 characters and
    // passes.
    if (path.empty() || path.size() > static_cast<std::size_t>(tFerrixSubSystem::kMaxWorkingDirectory)) return false;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat looks at the entry itself: a link to a folder fails S_ISDIR here, whereas stat would
    // follow it and accept the target.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    return ::chmod(path.c_str(), 0700) == 0;
}

// The log of the current session, or null when there is no session or the seam is not filled.
// LogError and LogWarning then drop their message silently.
tProcessingLog* SessionLog()
{
    tProcessingSession* session = tFerrixLibraryState::Get().session;
    const auto& seam = tSolvaneSeams::Get().sessionLog;
    return session && seam ? seam(*session) : nullptr;
}

// The pairing thresholds of the active style.
std::optional<tSolvaneSeams::tPairingThresholds> ActiveStyleThresholds()
{
    tFerrixStyleLibrary library;
    // An empty name means there is no active style set to read; the caller gets no thresholds
    // rather than zeros, which would look like real limits.
    if (library.GetAndVerifyActiveSetName().IsEmpty()) return std::nullopt;
    const tNamedControls style = library.ActiveControls();
    tSolvaneSeams::tPairingThresholds thresholds;
    thresholds.minStaticOverlap = static_cast<double>(style.StaticControl().MinOccupationTime());
    thresholds.minKinematicRefObsTime = style.KinematicControl().MinRefObservationTime();
    return thresholds;
}

}  // namespace ferrix_subsystem

tFerrixLibraryState& tFerrixLibraryState::Get()
{
    // Built at the first call, so code that runs during static initialization may use it too. The
    // members have no lock of their own.
    static tFerrixLibraryState state;
    return state;
}

void tFerrixLibraryState::Reset()
{
    // The subsystem enters itself here just once, in its constructor, so its pointer must outlive
    // the reset. All else returns to its defaults, including resourcesTried: the next
    // LoadResources loads again. The session is forgotten, not deleted.
    tFerrixSubSystem* subsystem = Get().subsystem;
    Get() = tFerrixLibraryState();
    Get().subsystem = subsystem;
}

// The subscriptions hand out this object's bare address, so the destructor has to withdraw the
// same two pairs of object and function. The seam functions capture nothing: they take the session
// as an argument or look it up at the time of the call, and so hold no pointer to this object.
tFerrixSubSystem::tFerrixSubSystem() : tSubSystem(new tFerrixCommands, nullptr), client_(std::make_unique<KodrinClient>())
{
    tFerrixLibraryState& state = tFerrixLibraryState::Get();
    state.subsystem = this;
    client_->SystemEventPublisher().Subscribe(this, &tFerrixSubSystem::StaticSystemEventSubscriber);
    client_->CRUDPublisher().Subscribe(this, &tFerrixSubSystem::StaticCRUDSubscriber);
    state.lastShownState = 0;
    tSolvaneSeams& seams = tSolvaneSeams::Get();
    seams.sessionState = [](const tProcessingSession& session) { return session.state; };
    seams.sessionLog = [](tProcessingSession& session) { return session.log; };
    seams.processingDialogWindow = [] () -> WindowObject* {
        tProcessingSession* session = tFerrixLibraryState::Get().session;
        return session && session->dialog ? session->dialog->GetSafeHwnd() : nullptr;
    };
    // A session may exist without a dialog, and a dialog object without a window. The functions
    // from here on test both before they touch the window.
    seams.dialogWindowExists = [](const tProcessingSession& session) { return session.dialog && session.dialog->GetSafeHwnd(); };
    seams.dialogWindowVisible = [](const tProcessingSession& session) {
        return session.dialog && session.dialog->GetSafeHwnd() && session.dialog->IsWindowVisible();
    };
    seams.showDialog = [](tProcessingSession& session) {
        if (session.dialog && session.dialog->GetSafeHwnd()) session.dialog->ShowWindow(SW_SHOW);
    };
    seams.centreDialog = [](tProcessingSession& session) {
        if (session.dialog && session.dialog->GetSafeHwnd()) session.dialog->MoveToCentre();
    };
    seams.destroyDialogWindow = [](tProcessingSession& session) {
        if (session.dialog && session.dialog->GetSafeHwnd()) session.dialog->DestroyWindow();
    };
}

tFerrixSubSystem::~tFerrixSubSystem()
{
    // Unsubscribing needs the publishers, which are reached through client_, so the client is
    // released last.
    client_->CRUDPublisher().Unsubscribe(this, &tFerrixSubSystem::StaticCRUDSubscriber);
    client_->SystemEventPublisher().Unsubscribe(this, &tFerrixSubSystem::StaticSystemEventSubscriber);
    tFerrixLibraryState& state = tFerrixLibraryState::Get();
    // A newer subsystem may have entered itself in the meantime; its entry must not be wiped by
    // the older one going away.
    if (state.subsystem == this) state.subsystem = nullptr;
    client_.reset();
}

tFerrixSubSystem* tFerrixSubSystem::Current() { return tFerrixLibraryState::Get().subsystem; }

KodrinClient* tFerrixSubSystem::Client()
{
    tFerrixSubSystem* subsystem = Current();
    return subsystem ? subsystem->client_.get() : nullptr;
}

const tProcessingSession* tFerrixSubSystem::CurrentProcessingSession() { return tFerrixLibraryState::Get().session; }

void tFerrixSubSystem::SetCurrentProcessingSession(tProcessingSession* session) { tFerrixLibraryState::Get().session = session; }

void tFerrixSubSystem::LogError(tString text, long pairID)
{
    if (tProcessingLog* log = ferrix_subsystem::SessionLog()) log->AddError(text, pairID);
}

void tFerrixSubSystem::LogWarning(tString text, long pairID)
{
    if (tProcessingLog* log = ferrix_subsystem::SessionLog()) log->AddWarning(text, pairID);
}

void tFerrixSubSystem::RefreshIndicator()
{
    tFerrixLibraryState& state = tFerrixLibraryState::Get();
    state.indicatorRefresh = true;
    // Steps through the four busy pictures: 0, 1, 2, 3 and back to 0, since (3 + 1) % 4 is 0.
    // Drawing is left to OnIdle, which sees indicatorRefresh.
    state.busyImage = (state.busyImage + 1) % 4;
}

void tFerrixSubSystem::StaticSystemEventSubscriber(void* subscriber, tSystemEvent* event)
{
    // The publisher knows its subscriber as a bare pointer; this static function turns it back
    // into the object passed to Subscribe.
    if (subscriber) static_cast<tFerrixSubSystem*>(subscriber)->SystemEventSubscriber(event);
}

void tFerrixSubSystem::StaticCRUDSubscriber(void* subscriber, tCRUDEvent* event)
{
    if (subscriber) static_cast<tFerrixSubSystem*>(subscriber)->CRUDSubscriber(event);
}

tString tFerrixSubSystem::DefaultWorkingDirectory()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        // If this folder is refused, for instance because the path is longer than 32 characters,
        // the search goes on to the temporary folder instead of giving up.
        const std::string path = std::string(runtime) + "/ferrix";
        if (ferrix_subsystem::PrivateFolder(path)) return tString(path);
    }
    std::error_code ec;
    std::string temp = std::filesystem::temp_directory_path(ec).string();
    // With an error code passed, temp_directory_path reports failure through ec and an empty path
    // instead of throwing. Trailing slashes are then cut, so "/tmp/" becomes "/tmp".
    if (ec || temp.empty()) temp = "/tmp";
    while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
    // The temporary folder is shared by all users, so the user id keeps their folders apart: user
    // 1000 gets "/tmp/ferrix-1000", 16 characters.
    const std::string path = temp + "/ferrix-" + std::to_string(::getuid());
    return ferrix_subsystem::PrivateFolder(path) ? tString(path) : tString();
}

void tFerrixSubSystem::SetWorkingDirectory()
{
    tString folder;
    // The fallback is for a missing setting alone. A setting that is present but too long or names
    // no folder brings a message and leaves the engine's folder 5 as it was, so a mistake in it
    // does not go unnoticed.
    if (!tAppConfig::Get(tString("Global Paths"), tString("FERRIX Working Directory"), folder)) {
        // Nothing installs the setting: the user's own private folder stands in, without a box.
        folder = DefaultWorkingDirectory();
        if (!folder.IsEmpty()) ferrix_SetDirectory(5, folder.GetString());
        return;
    }
    if (folder.GetLength() > kMaxWorkingDirectory) {
        // The number in this text is written out by hand; it must change together with
        // kMaxWorkingDirectory.
        AfxMessageBox("FERRIX Working Directory specified in the registry must not exceed 32 characters.", MB_OK);
        return;
    }
    if (!tOSDirectory::Exists(folder)) {
        std::string text = "FERRIX Working Directory '";
        text += folder.GetString();
        text += "' does not exist";
        AfxMessageBox(text.c_str(), MB_OK);
        return;
    }
    ferrix_SetDirectory(5, folder.GetString());
}

void tFerrixSubSystem::Open(const tString& projectPath)
{
    tSubSystem::Open(projectPath);
    SetWorkingDirectory();
    ferrix_SetDirectory(4, tOSDirectory::Precise().GetString());
    // The schema of the engine's observables database ships with the program's resources (the
    // engine's own default, its library's folder, holds none). Each run of the engine starts its
    // project information afresh and reads the folder from DBDCORE, which a user's own setting
    // still chooses; it is set here, on the main thread, before any run.
    if (const char* chosen = std::getenv("DBDCORE"); !chosen || !*chosen) {
        const std::string schema = tResourceModules::Folder() + "/ferrix/dbd";
        std::error_code ec;
        // Overwriting (the 1) matters when DBDCORE exists but is empty: without it setenv would
        // leave the empty value. Once set here, the value counts as chosen at the next Open and is
        // left alone.
        if (std::filesystem::is_directory(schema, ec)) ::setenv("DBDCORE", schema.c_str(), 1);
    }
    {
        tFerrixStyleLibrary library;
        // Defaults are written only into a library that has none yet, so the user's own styles
        // survive each opening of a project.
        if (!library.IsInitialized()) library.SetDefaults();
    }
    tSolvaneSeams::Get().activeStyleThresholds = &ferrix_subsystem::ActiveStyleThresholds;
    tSolvaneSeams::Get().solutionReport = &ReportBaselineSolutions;
    // The report of the selection works on a copy of the project's current selection set.
    tSolvaneSeams::Get().reportableSelectedPairs = [] {
        // Client and selection set are looked up at each call, not captured. The function can thus
        // be called when either is gone and then answers 0.
        KodrinClient* client = tFerrixSubSystem::Client();
        return client && client->TheSelectionSet() ? ReportableSelectedPairs(*client->TheSelectionSet()) : 0;
    };
    tSolvaneSeams::Get().baselineReport = [] {
        KodrinClient* client = tFerrixSubSystem::Client();
        if (client && client->TheSelectionSet()) ReportSelectedBaselines(*client->TheSelectionSet());
    };
    tSolvaneSeams::Get().reportContents = [] {
        tReportContentsDialog dialog;
        dialog.DoModal();
    };
    StartBaselinePairing(*client_);
    InstallBaselinePicks();
}

void tFerrixSubSystem::Close()
{
    // The session goes first, while the picks, the pairing and the base class's project are still
    // in place. The rest follows in the reverse order of Open.
    tProcessingSession::CloseForProject();
    RemoveBaselinePicks();
    StopBaselinePairing();
    tSubSystem::Close();
}

void tFerrixSubSystem::AppendImportFilters(tFilterArray& filters, CorvaneDevices device, int)
{
    if (static_cast<int>(device) == 1) filters.push_back(std::make_unique<tPreciseEphemerisImportFilter>());
}

void tFerrixSubSystem::AddProjectPropertiesPages(tProjectPropertiesSheet* sheet)
{
    if (sheet) sheet->AddPage(new tProcessingOptionsPage(sheet), true);
}

int tFerrixSubSystem::CanCloseProject() { return tProcessingSession::AskBeforeProjectCloses() ? 1 : 0; }

int tFerrixSubSystem::OnIdle(long)
{
    tFerrixLibraryState& state = tFerrixLibraryState::Get();
    // A close the answer was given for has happened by now, or did not happen.
    state.closeAnswer = 0;
    if (!state.session) return 0;
    const auto& stateSeam = tSolvaneSeams::Get().sessionState;
    const int sessionState = stateSeam ? stateSeam(*state.session) : 0;
    // The indicator is touched when the state differs from the one last shown or when
    // RefreshIndicator asked for it; other idle passes leave the desktop alone. In state 1 or 2
    // with busyImage 2 the picture is 2107.
    if (sessionState != state.lastShownState || state.indicatorRefresh) {
        switch (sessionState) {
        case 1:
        case 2:
            tDesktop::SetStatusIndicator(kIndicator, kBusyImages[state.busyImage % 4], tString(LoadStr(kIndicatorText)),
                                         kIndicatorCommand);
            break;
        case 3:
            tDesktop::SetStatusIndicator(kIndicator, kFinishedImage, tString(LoadStr(kIndicatorText)), kIndicatorCommand);
            break;
        default:
            tDesktop::RemoveStatusIndicator(kIndicator);
            break;
        }
        state.lastShownState = sessionState;
        state.indicatorRefresh = false;
    }
    // Runs on each idle pass with a session, even when the indicator did not change. The message
    // number equals tProcessingDialog::kIdleMessage, which the dialog's WindowProc answers with
    // UpdateStatus; the two constants must stay equal.
    if (const auto& dialog = tSolvaneSeams::Get().processingDialogWindow)
        if (HWND window = dialog()) SendMessage(window, kIdleUpdateMessage, 0, 0);
    return 0;
}

extern "C" {

// The library's entry point, exported under its plain C name so that it can be looked up by that
// name. Resources come first, but their failure does not stop the subsystem from being created.
// The result is null when there is no memory for the object.
__attribute__((visibility("default"))) tSubSystem* LoadFerrixSubSystem()
{
    ferrix_subsystem::LoadResources();
    return new (std::nothrow) tFerrixSubSystem;
}
}
