/*
 * Implements the modeless properties dialog of a receiver file and the seams that open, close and
 * reload it. Values travel from the survey through LoadValues and DoDataExchange into the
 * controls; OnOK sends them back through ApplyValues inside one undo action. The time getters are
 * asked with 1 for the window in use and with 0 for the recorded limits. Survey and dialog point
 * at each other, so closing clears the survey's pointer, and PostNcDestroy deletes the dialog;
 * after DestroyWindow no member may be touched.
 */
#include "timeline/dialogs/CSurveyDlg.h"

#include "components/ulvanta/Ulvanta.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvsurvobj.h"

#include <string>
#include <tuple>

namespace survey_dlg {
// WM_ACTIVATE's state when a mouse click activated the window.
constexpr WORD kClickActive = 2;
} // namespace survey_dlg

BEGIN_MESSAGE_MAP(CSurveyDlg, CDialog)
    ON_COMMAND(kHelpButton, OnHelp)
    ON_MESSAGE(kTimelineRefreshTimes, OnRefreshTimes)
    ON_MESSAGE(WM_ACTIVATE, OnActivate)
END_MESSAGE_MAP()

CSurveyDlg::CSurveyDlg(CWnd* parent, Cvsurvobj* survey)
    : CDialog(IDD, parent), m_pSurvey(survey), m_pSurv(survey ? survey->m_pSurv : nullptr), m_pParent(parent)
{
    m_nIDHelp = kHelpContext;
    LoadValues();
}

void CSurveyDlg::LoadValues()
{
    if (!m_pSurv) return;
    m_strFileName = m_pSurv->GetDataName().c_str();
    m_strSession = m_pSurvey ? m_pSurvey->m_strSession.c_str() : "";
    m_fSyncRate = m_pSurv->GetSyncRate(1);
    m_fElevMask = m_pSurv->GetElevMask(1);
    // The file names neither a navigation nor a signal identifier the project keeps.
    m_strNavId.Empty();
    m_strSignalId.Empty();
    m_strDataCollector = m_pSurv->GetDataCollType(1).c_str();
}

BOOL CSurveyDlg::OnInitDialog()
{
    // The base call runs the first UpdateData(FALSE) before the time boxes have windows;
    // DoDataExchange skips them then, and Setup below gives them their first times.
    CDialog::OnInitDialog();
    // The template's two boxes become the time boxes; they take typed times: the used window is
    // what the surveyor changes here.
    for (auto [box, id, start] : {std::tuple{&m_startEdit, kStartEdit, true}, std::tuple{&m_stopEdit, kStopEdit, false}}) {
        box->SubclassDlgItem(id, this);
        const double t = m_pSurv ? (start ? m_pSurv->GetStartTime(1) : m_pSurv->GetStopTime(1)) : 0.0;
        const COLORREF window = 0;
        box->Setup(CTimePlus(t), nullptr, &window);
    }
    for (UINT id : {kSession, kNavId, kSignalId, kDataCollector})
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id))) edit->SetReadOnly(TRUE);
    return TRUE;
}

void CSurveyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // This also runs when saving: the members take the survey's values first, and the DDX lines
    // below then overwrite them with what the controls hold.
    LoadValues();
    if (!pDX->m_bSaveAndValidate && m_pSurv && m_startEdit.GetSafeHwnd()) {
        m_startEdit.SetTime(CTimePlus(m_pSurv->GetStartTime(1)));
        m_stopEdit.SetTime(CTimePlus(m_pSurv->GetStopTime(1)));
    }
    DDX_Text(pDX, kFileName, m_strFileName);
    // A value that breaks one of the DDV limits makes UpdateData(TRUE) return false, so
    // ApplyValues stops before anything is written.
    DDV_MaxChars(pDX, m_strFileName, 80);
    DDX_Text(pDX, kSession, m_strSession);
    DDX_Text(pDX, kSyncRate, m_fSyncRate);
    DDV_MinMaxFloat(pDX, m_fSyncRate, 0.0f, 9999.0f);
    DDX_Text(pDX, kElevMask, m_fElevMask);
    DDV_MinMaxFloat(pDX, m_fElevMask, 0.0f, 90.0f);
    DDX_Text(pDX, kNavId, m_strNavId);
    DDX_Text(pDX, kSignalId, m_strSignalId);
    DDX_Text(pDX, kDataCollector, m_strDataCollector);
}

bool CSurveyDlg::ApplyValues()
{
    if (!m_pSurv || !UpdateData(TRUE)) return false;
    const CTimePlus recordedStart(m_pSurv->GetStartTime(0)), recordedStop(m_pSurv->GetStopTime(0));
    // What is typed counts even before the box lost the focus.
    CString text;
    m_startEdit.GetWindowText(text);
    m_startEdit.Parse(text);
    m_stopEdit.GetWindowText(text);
    m_stopEdit.Parse(text);
    // A box whose text could not be read is put back on its recorded limit below, and the whole
    // entry is refused.
    const bool readStart = m_startEdit.IsValid() != 0, readStop = m_stopEdit.IsValid() != 0;
    const CTimePlus s = m_startEdit.GetTime(), e = m_stopEdit.GetTime();
    // The rows are written while the group is the open project's; a group in memory keeps them.
    Cdgroupobj* group = m_pSurvey && m_pSurvey->m_pDoc ? m_pSurvey->m_pDoc->GetDataGroup() : nullptr;
    const int write = group && group->IsBoundToProject() ? 1 : 0;
    bool failed = false;
    bool takeStart = false, takeStop = false;
    // With recorded data from 100 to 200, typed ends of 120 and 180 are both taken. A typed start
    // of 90 puts the box back on 100 and sets failed, so the 180 is not written either.
    if (readStart && recordedStart < s && s < recordedStop && (!readStop || s < e)) {
        takeStart = true;
    } else if (!readStart || s < recordedStart) {
        m_startEdit.SetTime(recordedStart);
        failed = true;
    }
    if (readStop && recordedStart < e && e < recordedStop && (!readStart || e > s)) {
        takeStop = true;
    } else if (!readStop || e > recordedStop) {
        m_stopEdit.SetTime(recordedStop);
        failed = true;
    }
    if (failed) {
        MessageBeep(static_cast<UINT>(-1));
        return false;
    }
    if (takeStop) m_pSurv->SetStopTime(e.GetTime(), write);
    if (takeStart) m_pSurv->SetStartTime(s.GetTime(), write);
    m_pSurv->SetSyncRate(m_fSyncRate, write);
    m_pSurv->SetDataFileName(std::string(m_strFileName), write);
    m_pSurv->SetElevMask(static_cast<double>(m_fElevMask), write);
    return true;
}

void CSurveyDlg::OnOK()
{
    CTimelineDoc* doc = m_pSurvey ? m_pSurvey->m_pDoc : nullptr;
    Cdgroupobj* group = doc ? doc->GetDataGroup() : nullptr;
    const int opened = group ? group->BeginUndoAction(LoadStr(kUndoAction)) : 0;
    if (doc) doc->m_bEditing = 1;
    // Kept from before the write, so that SetUsedWindow runs only when an end really moved; a
    // change of the elevation mask alone skips it but still invalidates the survey.
    const double wasStart = m_pSurv ? m_pSurv->GetStartTime(1) : 0, wasStop = m_pSurv ? m_pSurv->GetStopTime(1) : 0;
    const bool applied = ApplyValues();
    if (applied && m_pSurvey && m_pSurv) {
        if (m_pSurv->GetStartTime(1) != wasStart || m_pSurv->GetStopTime(1) != wasStop)
            m_pSurvey->SetUsedWindow(m_pSurv->GetStartTime(1), m_pSurv->GetStopTime(1));
        m_pSurvey->Invalidate(kInvMain, -1, -1);
    }
    if (doc) doc->m_bEditing = 0;
    if (opened) group->EndAction();
    // Closing comes last because OnCancel ends in the deletion of this dialog; a refused entry
    // leaves it open for correction.
    if (applied) OnCancel();
}

void CSurveyDlg::OnCancel()
{
    // The survey is detached before the window goes, so PostNcDestroy finds nothing left to clear.
    if (m_pSurvey) {
        m_pSurvey->m_bDialogOpen = 0;
        if (m_pSurvey->m_pDialog == this) m_pSurvey->m_pDialog = nullptr;
    }
    DestroyWindow();
}

void CSurveyDlg::PostNcDestroy()
{
    // The pointer is still set here when the window was destroyed without OnCancel or the close
    // seam, for example together with its parent.
    if (m_pSurvey && m_pSurvey->m_pDialog == this) {
        m_pSurvey->m_pDialog = nullptr;
        m_pSurvey->m_bDialogOpen = 0;
    }
    delete this;
}

LRESULT CSurveyDlg::OnRefreshTimes(WPARAM, LPARAM)
{
    m_startEdit.Refresh();
    m_stopEdit.Refresh();
    return 1;
}

LRESULT CSurveyDlg::OnActivate(WPARAM state, LPARAM)
{
    // Activation by the keyboard or from code changes nothing; a click makes this file's survey
    // current unless it already is.
    if (LOWORD(state) == survey_dlg::kClickActive && m_pSurvey && m_pSurvey->m_pDoc &&
        m_pSurvey->m_pDoc->GetCurrentSurvey() != m_pSurvey)
        m_pSurvey->MakeCurrent();
    return 0;
}

void CSurveyDlg::OnHelp()
{
    if (const auto& help = tTimelineSeams::Get().help) help(kHelpContext);
}

void InstallSurveyDialog(tTimelineSeams& seams)
{
    seams.openSurveyDialog = [](CTimelineDoc&, Cvsurvobj& survey, CWnd* parent) {
        if (survey.m_pDialog && survey.m_pDialog->GetSafeHwnd()) {
            survey.m_pDialog->ShowWindow(SW_RESTORE);
            survey.m_pDialog->SetFocus();
            return;
        }
        auto* dialog = new CSurveyDlg(parent, &survey);
        if (!dialog->Create(CSurveyDlg::IDD, parent)) {
            delete dialog;
            return;
        }
        survey.m_pDialog = dialog;
        survey.m_bDialogOpen = 1;
        survey.PlaceDialog(dialog, RECT{0, 0, 0, 0});
        dialog->ShowWindow(SW_SHOW);
    };
    seams.closeSurveyDialog = [](CTimelineDoc&, Cvsurvobj& survey) {
        if (CSurveyDlg* dialog = survey.m_pDialog) {
            survey.m_pDialog = nullptr;
            survey.m_bDialogOpen = 0;
            // PostNcDestroy runs only for a dialog that had a window, so one without a window must
            // be deleted directly.
            if (dialog->GetSafeHwnd()) dialog->DestroyWindow();
            else delete dialog;
        }
    };
    seams.reloadSurveyDialog = [](CTimelineDoc&, Cvsurvobj& survey) {
        // UpdateData(FALSE) goes through LoadValues, so the controls show the survey's present
        // values and unsaved typing is lost.
        if (survey.m_pDialog && survey.m_pDialog->GetSafeHwnd()) survey.m_pDialog->UpdateData(FALSE);
    };
}
