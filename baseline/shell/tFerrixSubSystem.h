#pragma once
// The baseline processing subsystem object: joins the library to the desktop. It opens and closes
// with each project (hands the engine its folders, makes sure the style library holds its
// defaults, starts and stops the automatic baseline pairing), offers the precise ephemeris import
// filter, and on idle passes keeps the desktop's busy indicator in step with the processing
// session.
#include "engine/base/tSubSystem.h"
#include "platform/mfc/CmdTarget.h"

#include <memory>

class KodrinClient;
class tCRUDEvent;
class tProcessingSession;
struct tSystemEvent;

// The command target of the subsystem's menu, toolbar and list-bar commands.
class tFerrixCommands : public CCmdTarget {
public:
    enum : unsigned {
        kStyles = 33335,
        kSave = 33336,
        kClose = 33337,
        kProcess = 33338,
        kShowDialog = 33339,
        kCancel = 33340,
        kCentreDialog = 33341,
        kBaselineReport = 34006,
        kReportContents = 34019,
    };
    tFerrixCommands() = default;

    void OnStyles();
    void OnProcess();
    void OnSave();
    void OnClose();
    void OnCancel();
    void OnShowDialog();
    void OnCentreDialog();
    void OnBaselineReport();
    void OnReportContents();
    void OnUpdateStyles(CCmdUI* ui);
    void OnUpdateSave(CCmdUI* ui);
    void OnUpdateClose(CCmdUI* ui);
    void OnUpdateCancel(CCmdUI* ui);
    void OnUpdateShowDialog(CCmdUI* ui);
    void OnUpdateCentreDialog(CCmdUI* ui);
    void OnUpdateBaselineReport(CCmdUI* ui);
    void OnUpdateReportContents(CCmdUI* ui);

    DECLARE_MESSAGE_MAP()
};

class tFerrixSubSystem : public tSubSystem {
public:
    tFerrixSubSystem();
    ~tFerrixSubSystem() override;

    // The one subsystem object, or null.
    static tFerrixSubSystem* Current();
    // The subsystem's client of the project database; null without a subsystem object.
    static KodrinClient* Client();
    // The current processing session, or null; at most one exists.
    static const tProcessingSession* CurrentProcessingSession();
    // The processing session's owner makes it current and clears it (null) before deleting it.
    static void SetCurrentProcessingSession(tProcessingSession* session);
    // Appends to the current session's processing log; without a session nothing happens. The
    // pair id names the [Point Obs Pair] row concerned (0 or less: none).
    static void LogError(tString text, long pairID);
    static void LogWarning(tString text, long pairID);
    // Asks that the next idle pass redraws the busy indicator, and moves the busy picture on.
    static void RefreshIndicator();

    void Open(const tString& projectPath) override;
    void Close() override;
    void AppendImportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override;
    // The processing page (whether the processing window shows at the start, whether the end of a
    // run is announced).
    void AddProjectPropertiesPages(tProjectPropertiesSheet* sheet) override;
    // Asks about a processing run's unsaved results before the project closes; 0 (the project
    // stays open) when the user cancels.
    int CanCloseProject() override;
    int OnIdle(long idleCount) override;
    // The engine's "FERRIX_NOTIFY" messages: progress, state, solutions and queries of the run.
    int OnRegisteredMessage(long& result, unsigned message, unsigned long wParam, long lParam) override;

    static void StaticSystemEventSubscriber(void* subscriber, tSystemEvent* event);
    static void StaticCRUDSubscriber(void* subscriber, tCRUDEvent* event);
    void SystemEventSubscriber(tSystemEvent*) {}
    void CRUDSubscriber(tCRUDEvent*) {}

    // The engine's working folder used when the setting "FERRIX Working Directory" of "Global
    // Paths" is missing: "$XDG_RUNTIME_DIR/ferrix", else "ferrix-<uid>" in the temporary folder,
    // made 0700 and owned by the user; empty when neither is usable within 32 characters.
    static tString DefaultWorkingDirectory();

    static constexpr long kIndicator = 5106;
    static constexpr long kIndicatorText = 50551;
    static constexpr long kIndicatorCommand = 33341;
    static constexpr long kBusyImages[4] = {5142, 2106, 2107, 2108};
    static constexpr long kFinishedImage = 5143;
    static constexpr unsigned kIdleUpdateMessage = 0x036A;
    static constexpr int kMaxWorkingDirectory = 32;

private:
    void SetWorkingDirectory();

    std::unique_ptr<KodrinClient> client_;
};

// Library-wide state, one object per process (tests reset it).
struct tFerrixLibraryState {
    bool resourcesTried = false;
    bool resourcesLoaded = false;
    tFerrixSubSystem* subsystem = nullptr;
    tProcessingSession* session = nullptr;
    // The engine session of the current processing session.
    struct FerrixSession* engineSession = nullptr;
    int lastShownState = 0;
    bool indicatorRefresh = false;
    int busyImage = 0;
    // The answer to the question about the session's unsaved results asked before the project
    // closes (IDYES, IDNO; 0: not asked), for the close that follows; an idle pass forgets it.
    int closeAnswer = 0;
    unsigned notifyMessage = 0;
    unsigned commandMessage = 0;
    unsigned todoMessage = 0;

    static tFerrixLibraryState& Get();
    // Forgets everything but the subsystem object.
    static void Reset();
};

extern "C" {
tSubSystem* LoadFerrixSubSystem();
}
