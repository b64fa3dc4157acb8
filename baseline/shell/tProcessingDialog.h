#pragma once
// The processing dialog of a session: the solutions as they arrive in the solution list, the
// run's progress, status, state and counts in a status bar at its foot, and the buttons that stop
// the run, save the checked solutions or close the session (each a command to the main window).
#include "baseline/shell/tBaselineSolutionList.h"
#include "framework/app/tDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Frame.h"

#include <vector>

class tProcessingSession;
struct FerrixSolution;

// A status bar inside a dialog: on the idle update it fills its panes through the dialog's
// update handlers.
class tDialogStatusBar : public CStatusBar {
public:
    void UpdatePanes(CCmdTarget& dialog);
};

class tProcessingDialog : public tDialog {
public:
    enum : UINT {
        kTemplate = 5132, kStatusBar = 6068, kList = 6074, kProgress = 6064, kCheck = 6085, kReport = 6089,
        kClose = 6062, kStop = 6063, kSave = 5107,
        kPaneProgress = 5105, kPaneStatus = 5102, kPaneState = 5103, kPaneCounts = 5104,
        kIdleMessage = 0x036A, kIdleUpdateMessage = 0x0363,
    };

    explicit tProcessingDialog(tProcessingSession* session);
    ~tProcessingDialog() override;

    // Copies the record with its rows and lists it.
    void AddSolution(const FerrixSolution& solution);
    // The dialog's idle update: the status panes and the stop button from the session.
    void UpdateStatus();
    int CheckValue() const { return checkValue_; }
    tBaselineSolutionList& List() { return list_; }
    tDialogStatusBar& StatusBar() { return statusBar_; }
    CProgressCtrl& Progress() { return progress_; }
    const std::vector<FerrixSolution*>& Records() const { return records_; }

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

    void OnCloseButton();
    void OnStopOrSave();
    void OnCheck();
    void OnListClick(NMHDR*, LRESULT* result);
    void OnListDoubleClick(NMHDR*, LRESULT* result);
    // The report of the selected solutions (the button and a double click): nothing without
    // selected rows or without the report.
    // Reports the chosen solutions, or every solution of the list when none is chosen.
    void OnReport();
    // The Report button: lit while the list holds a solution and a report is offered.
    void UpdateReportButton();
    void OnUpdatePaneProgress(CCmdUI* ui);
    void OnUpdatePaneStatus(CCmdUI* ui);
    void OnUpdatePaneState(CCmdUI* ui);
    void OnUpdatePaneCounts(CCmdUI* ui);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void Save();

    tProcessingSession* session_;
    tBaselineSolutionList list_;
    tDialogStatusBar statusBar_;
    CProgressCtrl progress_;
    int checkValue_ = 1;
    bool saveButton_ = false;
    std::vector<FerrixSolution*> records_;
};
