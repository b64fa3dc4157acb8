/*
 * Shows a running session and turns the user's choices into commands for the main window.
 * AddSolution keeps its own copy of each solution in records_, and the list's rows carry pointers
 * to these copies, which Save and OnReport read back. The idle message drives UpdateStatus, which
 * fills the panes through the dialog's message map and turns the Stop button into Save once the
 * run is finished. The session is not owned and may be null, so the handlers test it.
 */
#include "baseline/shell/tProcessingDialog.h"

#include "baseline-engine/interface/ferrixrun.h"
#include "baseline/shell/procsess.h"
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/shell/tSolvaneSeams.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace processing_dialog_impl {

// Replaces the first occurrence of the mark; a text without the mark comes back unchanged. "%1 of
// %2" with 3 for "%1" and 12 for "%2" becomes "3 of 12" after two calls.
std::string Insert(std::string text, const char* mark, const std::string& value)
{
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, std::strlen(mark), value);
    return text;
}

// Posting lets the button's handler return before the main window acts, which matters for commands
// that may take this dialog down. With send the command has been carried out when the call
// returns. Without a host window nothing happens.
void PostToMain(unsigned command, bool send = false)
{
    if (HWND main = tProcessingSession::HostWindow()) {
        if (send)
            SendMessage(main, WM_COMMAND, command, 0);
        else
            PostMessage(main, WM_COMMAND, command, 0);
    }
}

}  // namespace processing_dialog_impl

namespace processing_dialog_impl {

// The update of one pane: its text goes into the pane.
class tPaneCmdUI : public CCmdUI {
public:
    // The pane's item id serves as the command id, so DoUpdate finds the dialog's
    // ON_UPDATE_COMMAND_UI entry for that pane. Enable does nothing because a pane has only its
    // text to update.
    tPaneCmdUI(CStatusBar& bar, int index) : CCmdUI(bar.GetItemID(index)), bar_(bar), index_(index) {}
    void SetText(const char* text) override { bar_.SetPaneText(index_, text ? text : ""); }
    void Enable(BOOL) override {}

private:
    CStatusBar& bar_;
    int index_;
};

}  // namespace processing_dialog_impl

void tDialogStatusBar::UpdatePanes(CCmdTarget& dialog)
{
    if (!GetSafeHwnd()) return;
    for (int i = 0; i < GetCount(); ++i) {
        processing_dialog_impl::tPaneCmdUI ui(*this, i);
        ui.DoUpdate(&dialog, FALSE);
    }
}

// kStop and kSave lead to one handler because they are the same button: UpdateStatus changes its
// id when the run is finished. LVN_ITEMCHANGED is mapped beside the click so that selection by
// keyboard also reaches the Report button.
BEGIN_MESSAGE_MAP(tProcessingDialog, tDialog)
    ON_BN_CLICKED(tProcessingDialog::kClose, OnCloseButton)
    ON_BN_CLICKED(tProcessingDialog::kStop, OnStopOrSave)
    ON_BN_CLICKED(tProcessingDialog::kSave, OnStopOrSave)
    ON_BN_CLICKED(tProcessingDialog::kCheck, OnCheck)
    ON_BN_CLICKED(tProcessingDialog::kReport, OnReport)
    ON_NOTIFY(NM_CLICK, tProcessingDialog::kList, OnListClick)
    ON_NOTIFY(NM_DBLCLK, tProcessingDialog::kList, OnListDoubleClick)
    ON_NOTIFY(LVN_ITEMCHANGED, tProcessingDialog::kList, OnListClick)
    ON_UPDATE_COMMAND_UI(tProcessingDialog::kPaneProgress, OnUpdatePaneProgress)
    ON_UPDATE_COMMAND_UI(tProcessingDialog::kPaneStatus, OnUpdatePaneStatus)
    ON_UPDATE_COMMAND_UI(tProcessingDialog::kPaneState, OnUpdatePaneState)
    ON_UPDATE_COMMAND_UI(tProcessingDialog::kPaneCounts, OnUpdatePaneCounts)
END_MESSAGE_MAP()

tProcessingDialog::tProcessingDialog(tProcessingSession* session) : tDialog(kTemplate, nullptr), session_(session)
{
    SemiModalActivity(2);
}

tProcessingDialog::~tProcessingDialog()
{
    // records_ owns the copies made by AddSolution; the pointers held by the list's rows are
    // borrowed from it.
    for (FerrixSolution* record : records_) ferrix_FreeSolution(record);
}

void tProcessingDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, list_);
    DDX_Control(pDX, kProgress, progress_);
    DDX_Check(pDX, kCheck, checkValue_);
}

BOOL tProcessingDialog::OnInitDialog()
{
    // Must come first: the base class's start-up runs DoDataExchange, which binds list_ and
    // progress_ to their controls, and both are used below.
    tDialog::OnInitDialog();
    statusBar_.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kStatusBar);
    const UINT panes[] = {kPaneProgress, kPaneStatus, kPaneState, kPaneCounts};
    statusBar_.SetIndicators(panes, 4);
    UINT id = 0, style = 0;
    int width = 0;
    // Reading a pane first keeps its id and style, so that SetPaneInfo changes just the width.
    // Pane 1 instead keeps its width and becomes the one that stretches.
    statusBar_.GetPaneInfo(0, id, style, width);
    statusBar_.SetPaneInfo(0, id, style, 80);
    statusBar_.GetPaneInfo(1, id, style, width);
    statusBar_.SetPaneInfo(1, id, SBPS_STRETCH, width);
    // The state and the counts get room for their longest texts.
    statusBar_.GetPaneInfo(2, id, style, width);
    statusBar_.SetPaneInfo(2, id, style, 170);
    statusBar_.GetPaneInfo(3, id, style, width);
    statusBar_.SetPaneInfo(3, id, style, 140);
    progress_.SetRange32(0, 100);
    CRect client;
    GetClientRect(&client);
    const int height = statusBar_.CalcFixedLayout(TRUE, TRUE).cy;
    statusBar_.MoveWindow(0, client.bottom - height, client.Width(), height);
    // The progress bar is laid over pane 0, so its width of 80 must match the width given to that
    // pane above.
    progress_.MoveWindow(0, client.bottom - height, 80, height);
    RECT rect{};
    list_.GetClientRect(&rect);
    list_.SetupColumns(rect.right - rect.left, 16);
    return TRUE;
}

LRESULT tProcessingDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kIdleMessage) {
        UpdateStatus();
        return 0;
    }
    return tDialog::WindowProc(message, wParam, lParam);
}

void tProcessingDialog::UpdateStatus()
{
    statusBar_.UpdatePanes(*this);
    // saveButton_ makes this a single change. It is set only when the button was found, so
    // otherwise the next idle pass tries again.
    if (session_ && session_->state == tProcessingSession::kStateFinished && !saveButton_) {
        if (CWnd* button = GetDlgItem(kStop)) {
            button->SetWindowText(LoadStr(5111));
            button->SetDlgCtrlID(kSave);
            saveButton_ = true;
        }
    }
}

void tProcessingDialog::OnUpdatePaneProgress(CCmdUI* ui)
{
    (void)ui;
    // This pane gets no text, as the progress bar covers it. The clamp keeps the position within
    // the bar's range: 130 shows as 100, and a missing session as 0.
    progress_.SetPos(std::clamp(session_ ? session_->percent : 0, 0, 100));
}

void tProcessingDialog::OnUpdatePaneStatus(CCmdUI* ui) { ui->SetText(session_ ? session_->statusText.GetString() : ""); }

void tProcessingDialog::OnUpdatePaneState(CCmdUI* ui)
{
    std::string text;
    switch (session_ ? session_->state : 0) {
    case 1: text = LoadStr(5107); break;
    case 2:
        // Until the first baseline has begun there is nothing to count, so a plain text is shown.
        // Later the marks are filled: with 3 begun out of 12, "%1" becomes 3 and "%2" becomes 12.
        // A state not listed here empties the pane.
        if (session_->baselinesBegun == 0) {
            text = LoadStr(5106);
        } else {
            text = processing_dialog_impl::Insert(LoadStr(5112), "%1", std::to_string(session_->baselinesBegun));
            text = processing_dialog_impl::Insert(text, "%2", std::to_string(session_->baselines.Count()));
        }
        break;
    case 3: text = LoadStr(5108); break;
    case 1000: text = LoadStr(5187); break;
    default: break;
    }
    ui->SetText(text.c_str());
}

void tProcessingDialog::OnUpdatePaneCounts(CCmdUI* ui)
{
    std::string text = LoadStr(5113);
    text = processing_dialog_impl::Insert(text, "%1", std::to_string(session_ ? session_->acceptedSolutions : 0));
    text = processing_dialog_impl::Insert(text, "%2", std::to_string(session_ ? session_->otherSolutions : 0));
    ui->SetText(text.c_str());
}

void tProcessingDialog::AddSolution(const FerrixSolution& solution)
{
    tSolutionCopy copy(solution);
    FerrixSolution* record = copy.record;
    // The record passes from the temporary copy to records_, which the destructor frees; left in
    // both, it would have two owners. Growth of the vector moves the pointers, not the records, so
    // the rows' pointers stay valid.
    copy.record = nullptr;
    records_.push_back(record);
    list_.AppendSolutionRow(record);
    UpdateReportButton();
}

void tProcessingDialog::UpdateReportButton()
{
    const bool offered = static_cast<bool>(tSolvaneSeams::Get().solutionReport);
    // The report is of the chosen rows: lit exactly while a row is selected.
    if (CWnd* report = GetDlgItem(kReport)) report->EnableWindow(offered && list_.GetSelectedCount() > 0 ? TRUE : FALSE);
}

// Replaces the usual cancel, which would end the dialog on the spot. Escape thus takes the same
// path as the Close button, and the main window decides.
void tProcessingDialog::OnCancel() { processing_dialog_impl::PostToMain(tFerrixCommands::kClose); }

void tProcessingDialog::OnCloseButton() { processing_dialog_impl::PostToMain(tFerrixCommands::kClose); }

void tProcessingDialog::OnStopOrSave()
{
    if (saveButton_)
        Save();
    else
        processing_dialog_impl::PostToMain(tFerrixCommands::kCancel);
}

void tProcessingDialog::Save()
{
    // The check marks are settled before the save command goes out: an unchecked solution is
    // dropped from the session, and the vectors of every listed solution are marked accepted or
    // not. The record belongs to this dialog, so hostField can still be read after DropSolution.
    for (int i = list_.GetItemCount() - 1; i >= 0; --i) {
        const auto* record = reinterpret_cast<const FerrixSolution*>(list_.GetItemData(i));
        if (!record) continue;
        const bool checked = list_.GetCheck(i) != 0;
        if (!checked && session_) session_->DropSolution(*record);
        tBaselineSolutionList::AcceptVectorsOfSolution(record->hostField, checked);
    }
    if (session_) session_->checkValue = checkValue_;
    // Sent, not posted, so the save has been handled when this returns. It stays the last step,
    // since the command relies on the choices stored above.
    processing_dialog_impl::PostToMain(tFerrixCommands::kSave, true);
}

void tProcessingDialog::OnCheck()
{
    // The box is read directly and passed on at once, so the session knows the choice even if Save
    // is never used.
    if (CButton* box = static_cast<CButton*>(GetDlgItem(kCheck))) checkValue_ = box->GetCheck();
    if (session_) session_->checkValue = checkValue_;
}

// A click, and any other change of the rows' selection (a Ctrl+click, the keyboard).
void tProcessingDialog::OnListClick(NMHDR*, LRESULT* result)
{
    UpdateReportButton();
    if (result) *result = 0;
}

void tProcessingDialog::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    OnReport();
    if (result) *result = 0;
}

void tProcessingDialog::OnReport()
{
    const auto& report = tSolvaneSeams::Get().solutionReport;
    if (!report) return;
    std::vector<const FerrixSolution*> chosen;
    for (POSITION at = list_.GetFirstSelectedItemPosition(); at;) {
        const int index = list_.GetNextSelectedItem(at);
        if (const auto* record = reinterpret_cast<const FerrixSolution*>(list_.GetItemData(index))) chosen.push_back(record);
    }
    // An empty selection produces no report. The report gets borrowed pointers that stay valid as
    // long as this dialog exists.
    if (!chosen.empty()) report(chosen);
}
