/*
 * Shows which observables of the selected satellite spans are enabled and writes the user's
 * changes back to them. ComputeStates condenses the spans into one state per box, DoDataExchange
 * moves the states to and from the boxes, and ApplyObservables writes them within one undo step.
 * New times go first: OnOK then selects the spans again and stays open, and only a later OK writes
 * the boxes. The dialog is modeless and deletes itself in PostNcDestroy. It and the selection
 * point at each other, so either side that goes away has to cut the link.
 */
#include "timeline/dialogs/CObservableDlg.h"

#include "framework/app/tDialog.h"
#include "components/ulvanta/Ulvanta.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvgpsobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"

#include <string>
#include <vector>

// The index into this table is also the index into m_states and kObservable and the k of Has, so a
// change of order has to be made in all four.
const UINT CObservableDlg::kBoxes[CObservableDlg::kStates] = {kL1CACode,     kL1PCode,     kL1Phase,    kL2PhaseType2,
                                                               kL2PhaseOther, kL2CodeType1, kL2CodeOther};

namespace observable_dlg {

// The raw data's observable behind each state.
constexpr int kObservable[CObservableDlg::kStates] = {kUlvantaL1CACode, kUlvantaL1PCode, kUlvantaL1Phase, kUlvantaL2Phase,
                                                      kUlvantaL2Phase,  kUlvantaL2Code,  kUlvantaL2Code};
// WM_ACTIVATE's state when a mouse click activated the window.
constexpr WORD kClickActive = 2;

// Gives an empty string when the span, its row or the row's satellite is absent.
std::string SvidOf(const Cvgpsobj* span)
{
    return span && span->m_pSvRow && span->m_pSvRow->m_pSv ? span->m_pSvRow->m_pSv->GetSVID() : std::string();
}

// Returns a copy of the list's pointers, so a caller's loop does not depend on the list staying
// unchanged while it works on the spans.
std::vector<Cvgpsobj*> Spans(Cvspanselobj* selection)
{
    std::vector<Cvgpsobj*> out;
    if (selection)
        for (POSITION pos = selection->m_spans.GetHeadPosition(); pos;)
            out.push_back(static_cast<Cvgpsobj*>(selection->m_spans.GetNext(pos)));
    return out;
}

// The tracking record tells the kinds: L1 phase (flag1), L2 phase (flag2, always the wide kind,
// type 1), the code kind (code 1: L1 P code and the L2 P code, type 1; else the C/A code).
int L2PhaseType(const Cdgpsobj&) { return 1; }
int L2CodeType(const Cdgpsobj&) { return 1; }

} // namespace observable_dlg


BEGIN_MESSAGE_MAP(CObservableDlg, CDialog)
    ON_BN_CLICKED(kL1CACode, OnBox)
    ON_BN_CLICKED(kL1PCode, OnBox)
    ON_BN_CLICKED(kL1Phase, OnBox)
    ON_BN_CLICKED(kL2PhaseType2, OnBox)
    ON_BN_CLICKED(kL2PhaseOther, OnBox)
    ON_BN_CLICKED(kL2CodeType1, OnBox)
    ON_BN_CLICKED(kL2CodeOther, OnBox)
    ON_BN_CLICKED(kAllOn, OnAllOn)
    ON_BN_CLICKED(kAllOff, OnAllOff)
    ON_BN_CLICKED(kReset, OnReset)
    ON_LBN_SELCHANGE(kSatellites, OnSatelliteChange)
    ON_EN_CHANGE(kStartEdit, OnStartChange)
    ON_EN_CHANGE(kStopEdit, OnStopChange)
    ON_EN_KILLFOCUS(kStartEdit, OnTimeKillFocus)
    ON_EN_KILLFOCUS(kStopEdit, OnTimeKillFocus)
    ON_COMMAND(kHelpButton, OnHelp)
    ON_MESSAGE(kTimelineRefreshTimes, OnRefreshTimes)
    ON_MESSAGE(WM_ACTIVATE, OnActivate)
END_MESSAGE_MAP()

CObservableDlg::CObservableDlg(CWnd* parent, Cvspanselobj* selection) : CDialog(IDD, parent), m_pSelection(selection)
{
    m_nIDHelp = kHelpContext;
    // Runs before the window exists, so the first data exchange already has states to show.
    ComputeStates(true);
}

CObservableDlg::~CObservableDlg()
{
    // The list object is owned here; its window, if it still exists, is destroyed before the
    // object is deleted.
    if (m_pSatellites && m_pSatellites->GetSafeHwnd()) m_pSatellites->DestroyWindow();
    delete m_pSatellites;
}

// Tells whether a span carries the observable of box k at all, enabled or not. With both type
// helpers giving 1, a span with code 1 and both flags set has the states 1, 2, 4 and 5.
bool CObservableDlg::Has(Cdgpsobj& span, int k)
{
    const gpsobinfo_t& g = *span.GetData(1);
    switch (k) {
    case 0: return g.code != 1;
    case 1: return g.code == 1;
    case 2: return g.flag1 != 0;
    case 3: return g.flag2 != 0 && observable_dlg::L2PhaseType(span) == 2;
    case 4: return g.flag2 != 0 && observable_dlg::L2PhaseType(span) != 2;
    case 5: return g.code == 1 && observable_dlg::L2CodeType(span) == 1;
    case 6: return g.code == 1 && observable_dlg::L2CodeType(span) != 1;
    default: return false;
    }
}

// During the count -1 means not met yet, 0 all disabled, 1 all enabled and 2 mixed. Without a
// reset the spans are merged into the states already there.
void CObservableDlg::ComputeStates(bool reset)
{
    if (reset)
        for (int& state : m_states) state = -1;
    for (Cvgpsobj* span : observable_dlg::Spans(m_pSelection)) {
        if (!span->m_pGps) continue;
        for (int k = 0; k < kStates; ++k) {
            if (!Has(*span->m_pGps, k)) continue;
            const bool disabled = span->m_pGps->IsDisabled(observable_dlg::kObservable[k]) != 0;
            // An enabled span followed by a disabled one goes from -1 to 1 to 2, and 2 is not left
            // again.
            int& state = m_states[k];
            if (disabled) state = state == -1 ? 0 : state == 1 ? 2 : state;
            else state = state == -1 ? 1 : state == 0 ? 2 : state;
        }
    }
    // An observable that no span has is shown unchecked; EnablePresent greys its box.
    for (int& state : m_states)
        if (state == -1) state = 0;
}

// One span with the observable is enough to enable its box. The satellite list is enabled in any
// case, which undoes DisableAll.
void CObservableDlg::EnablePresent()
{
    bool present[kStates] = {};
    for (Cvgpsobj* span : observable_dlg::Spans(m_pSelection))
        if (span->m_pGps)
            for (int k = 0; k < kStates; ++k) present[k] = present[k] || Has(*span->m_pGps, k);
    for (int k = 0; k < kStates; ++k)
        if (CWnd* box = GetDlgItem(kBoxes[k])) box->EnableWindow(present[k] ? TRUE : FALSE);
    if (m_pSatellites) m_pSatellites->EnableWindow(TRUE);
}

void CObservableDlg::DisableAll()
{
    for (UINT id : kBoxes)
        if (CWnd* box = GetDlgItem(id)) box->EnableWindow(FALSE);
    if (m_pSatellites) m_pSatellites->EnableWindow(FALSE);
}

// Called when a satellite leaves the selection from outside the dialog. A satellite that is not
// listed changes nothing; otherwise the states are read anew, and box choices not yet written are
// lost.
void CObservableDlg::RemoveSatellite(const char* svid)
{
    if (!m_pSatellites || !svid) return;
    const int at = m_pSatellites->FindStringExact(-1, svid);
    if (at < 0) return;
    m_pSatellites->DeleteString(static_cast<UINT>(at));
    DisableAll();
    EnablePresent();
    ComputeStates(true);
    UpdateData(FALSE);
}

BOOL CObservableDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The template's list and boxes become the satellite list and the time boxes.
    m_pSatellites = new CCheckListBox;
    m_pSatellites->SubclassDlgItem(kSatellites, this);
    Cvsurvobj* survey = m_pSelection ? m_pSelection->m_pSurvey : nullptr;
    if (survey)
        for (POSITION pos = survey->m_svRows.GetHeadPosition(); pos;) {
            auto* row = static_cast<Cvsvrowobj*>(survey->m_svRows.GetNext(pos));
            if (row->m_pSv) m_pSatellites->AddString(row->m_pSv->GetSVID());
        }
    EnablePresent();
    // Several spans of one satellite check the same entry, so an entry is checked when at least
    // one of its spans is selected.
    for (Cvgpsobj* span : observable_dlg::Spans(m_pSelection)) {
        const int at = m_pSatellites->FindStringExact(-1, observable_dlg::SvidOf(span).c_str());
        if (at >= 0) m_pSatellites->SetCheck(at, 1);
    }
    m_startEdit.SubclassDlgItem(kStartEdit, this);
    m_startEdit.Setup(m_pSelection ? m_pSelection->GetStart() : CTimePlus(), nullptr, nullptr);
    m_stopEdit.SubclassDlgItem(kStopEdit, this);
    m_stopEdit.Setup(m_pSelection ? m_pSelection->GetStop() : CTimePlus(), nullptr, nullptr);
    // Filling the time boxes may have raised the flag through their change notifications, so it is
    // cleared after both set-ups.
    m_bTimesChanged = 0;
    if (CWnd* reset = GetDlgItem(kReset)) reset->EnableWindow(FALSE);
    // Writing is held back while a semi-modal activity runs.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(tSemiModality::IsSemiModal() ? FALSE : TRUE);
    UpdateData(FALSE);
    return TRUE;
}

void CObservableDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Times are only shown here; typed ones are read by ValidateTimes. The window test covers the
    // first exchange, which runs before the boxes are attached.
    if (!pDX->m_bSaveAndValidate && m_pSelection && m_startEdit.GetSafeHwnd()) {
        const int changed = m_bTimesChanged;
        m_startEdit.SetTime(m_pSelection->GetStart());
        m_stopEdit.SetTime(m_pSelection->GetStop());
        // Showing the selection's times is no edit.
        m_bTimesChanged = changed;
    }
    for (int k = 0; k < kStates; ++k) DDX_Check(pDX, static_cast<int>(kBoxes[k]), m_states[k]);
}

void CObservableDlg::SetAll(int state)
{
    // The boxes are read first, so that the disabled ones keep their present value when all are
    // written back.
    UpdateData(TRUE);
    for (int k = 0; k < kStates; ++k) {
        CWnd* box = GetDlgItem(kBoxes[k]);
        if (box && box->IsWindowEnabled()) m_states[k] = state;
    }
    UpdateData(FALSE);
    // Without this flag OnOK would close the dialog without writing the states.
    m_bChanged = 1;
}

void CObservableDlg::OnAllOn() { SetAll(1); }
void CObservableDlg::OnAllOff() { SetAll(0); }

// Decides in ApplyObservables whether a span is written. Before the list exists every satellite
// counts as checked; one that is not in the list does not.
bool CObservableDlg::Checked(const CString& svid) const
{
    if (!m_pSatellites) return true;
    const int at = m_pSatellites->FindStringExact(-1, svid);
    return at >= 0 && m_pSatellites->GetCheck(at) == 1;
}

void CObservableDlg::OnSatelliteChange()
{
    if (!m_pSatellites || !m_pSelection) return;
    const int at = m_pSatellites->GetCurSel();
    if (at < 0) return;
    CString svid;
    m_pSatellites->GetText(at, svid);
    const bool checked = m_pSatellites->GetCheck(at) == 1;
    // The check mark is compared with the selection's own list, so merely moving to another entry,
    // where both agree, does nothing.
    const bool listed = m_pSelection->m_svids.Find(svid) != nullptr;
    if (checked && !listed) {
        if (m_pSelection->m_pSurvey) m_pSelection->m_pSurvey->AddSpansOfSatellite(m_pSelection, svid);
        DisableAll();
        EnablePresent();
        if (CWnd* reset = GetDlgItem(kReset)) reset->EnableWindow(TRUE);
        m_pSelection->Invalidate(kInvOwnPane);
    } else if (!checked && listed) {
        // The last satellite cannot be removed: its check mark is put back with a beep, and the
        // selection keeps at least one.
        if (m_pSelection->m_svids.GetCount() <= 1) {
            m_pSatellites->SetCheck(at, 1);
            MessageBeep(static_cast<UINT>(-1));
            return;
        }
        // Invalidated before the removal, while the selection still covers the area of the
        // satellite's spans.
        m_pSelection->Invalidate(kInvOwnPane);
        m_pSelection->RemoveSatellite(svid, 0);
        DisableAll();
        EnablePresent();
    }
}

// Reads the states from the spans again and drops unwritten box choices. Satellites added to the
// selection meanwhile stay in it.
void CObservableDlg::OnReset()
{
    ComputeStates(true);
    UpdateData(FALSE);
    m_bChanged = 0;
    m_bTimesChanged = 0;
    EnablePresent();
    if (CWnd* reset = GetDlgItem(kReset)) reset->EnableWindow(FALSE);
}

void CObservableDlg::OnTimeChange(CTimeEdit& box)
{
    // The program set the value: nothing was typed.
    if (box.IsValid() && !box.IsParsed()) return;
    m_bTimesChanged = 1;
    // The boxes describe the old time range, so they stay disabled until the new times are taken
    // over.
    DisableAll();
    if (CWnd* reset = GetDlgItem(kReset)) reset->EnableWindow(TRUE);
}

void CObservableDlg::OnTimeKillFocus()
{
    if (!m_pSelection) return;
    // Both boxes have to hold a typed time that could be read; otherwise nothing is taken over
    // here, and the text waits for ValidateTimes.
    for (CTimeEdit* box : {&m_startEdit, &m_stopEdit})
        if (!box->IsValid() || !box->IsParsed()) return;
    m_pSelection->Invalidate(kInvOwnPane);
    m_pSelection->SetSpans(m_startEdit.GetTime(), m_stopEdit.GetTime(), nullptr);
    // The first call covers the old extent, this one the new, so that both areas are repainted.
    m_pSelection->Invalidate(kInvOwnPane);
    EnablePresent();
    m_bTimesChanged = 0;
    m_bChanged = 0;
}

int CObservableDlg::ValidateTimes()
{
    // Brings the box states into the members, since each later exchange in this method writes them
    // back to the boxes.
    UpdateData(TRUE);
    Cvsurvobj* survey = m_pSelection ? m_pSelection->m_pSurvey : nullptr;
    if (!survey || !survey->m_pSurv) return 0;
    const CTimePlus s0(survey->m_pSurv->GetStartTime(0)), s1(survey->m_pSurv->GetStopTime(0));
    // What is typed counts even before the box lost the focus; a text that is no time is wrong.
    CString text;
    m_startEdit.GetWindowText(text);
    m_startEdit.Parse(text);
    m_stopEdit.GetWindowText(text);
    m_stopEdit.Parse(text);
    const bool readA = m_startEdit.IsValid() != 0, readB = m_stopEdit.IsValid() != 0;
    const CTimePlus a = m_startEdit.GetTime(), b = m_stopEdit.GetTime();
    // Each end is tested against its own limit and against the other end if that could be read.
    // Equal times pass.
    const bool startOk = readA && a >= s0 && (!readB || b >= a);
    const bool stopOk = readB && b <= s1 && (!readA || b >= a);
    if (startOk && stopOk) {
        if (a != m_pSelection->GetStart() || b != m_pSelection->GetStop()) {
            m_pSelection->SetSpans(a, b, nullptr);
            // Makes OnOK select the spans of the new range first and not write the boxes yet.
            m_bTimesChanged = 1;
        }
        UpdateData(FALSE);
        return 1;
    }
    const CTimePlus before0 = m_pSelection->GetStart(), before1 = m_pSelection->GetStop();
    // The limits are shown for the wrong ends; the selection keeps its times there.
    m_pSelection->m_tStart = startOk ? a : s0;
    m_pSelection->m_tStop = stopOk ? b : s1;
    // A beep for each wrong end; a wrong start alone is told twice.
    const int beeps = !startOk && stopOk ? 2 : (!startOk ? 1 : 0) + (!stopOk ? 1 : 0);
    for (int i = 0; i < beeps; ++i) MessageBeep(static_cast<UINT>(-1));
    UpdateData(FALSE);
    m_pSelection->m_tStart = startOk ? a : before0;
    m_pSelection->m_tStop = stopOk ? b : before1;
    m_pSelection->UpdateExtent();
    return 0;
}

void CObservableDlg::OnOK()
{
    if (!ValidateTimes()) return;
    // The first OK after a change of times only selects the spans again. Box choices made before
    // are replaced by the states of the new range, so that the user sees them before a further OK
    // writes.
    if (m_bTimesChanged && m_pSelection) {
        m_pSelection->Invalidate(kInvOwnPane);
        if (m_pSelection->m_pSurvey)
            m_pSelection->m_pSurvey->SelectSpans(m_pSelection, m_pSelection->GetStart().GetTime(),
                                                 m_pSelection->GetStop().GetTime(), m_pSelection->m_rcExtent.top,
                                                 m_pSelection->m_rcExtent.bottom);
        m_pSelection->Invalidate(kInvOwnPane);
        EnablePresent();
        ComputeStates(true);
        UpdateData(FALSE);
        m_bTimesChanged = 0;
        m_bChanged = 0;
        if (CWnd* reset = GetDlgItem(kReset)) reset->EnableWindow(FALSE);
        return;
    }
    if (m_bChanged) ApplyObservables();
    // Ends in the deletion of this object, so nothing may follow it.
    OnCancel();
}

// Writes the states to the part of each checked satellite's spans that lies between the
// selection's start and stop.
void CObservableDlg::ApplyObservables()
{
    if (!m_pSelection) return;
    CTimelineDoc* doc = m_pSelection->m_pDoc;
    Cdgroupobj* group = doc ? doc->GetDataGroup() : nullptr;
    const int opened = group ? group->BeginUndoAction(LoadStr(kUndoAction)) : 0;
    const int write = group && group->IsBoundToProject() ? 1 : 0;
    bool anyDisabled = false;
    const CTimePlus start = m_pSelection->GetStart(), stop = m_pSelection->GetStop();
    for (Cvgpsobj* span : observable_dlg::Spans(m_pSelection)) {
        if (!Checked(CString(observable_dlg::SvidOf(span).c_str()))) continue;
        // The flag is put back to its former value after each span, not simply cleared, so an edit
        // already under way keeps it.
        const int wasEditing = doc ? doc->m_bEditing : 0;
        if (doc) doc->m_bEditing = 1;
        // The changes go to the span that the clipping returns, not to the one from the list; it
        // may be null.
        Cvgpsobj* clipped = m_pSelection->ClipSpan(span, start, stop);
        if (clipped && clipped->m_pGps) {
            Cdgpsobj& gps = *clipped->m_pGps;
            // A mixed state (2) leaves the observable as it is in each span, 0 disables it and 1
            // enables it. Two boxes share the L2 phase and two the L2 code, but a span has at most
            // one box of each pair, so no value is written twice.
            for (int k = 0; k < kStates; ++k)
                if (Has(gps, k) && m_states[k] != 2)
                    gps.SetDisabled(observable_dlg::kObservable[k], m_states[k] == 0 ? 1 : 0, write);
            const bool off = gps.IsAnyDisabled() != 0;
            anyDisabled = anyDisabled || off;
            clipped->SetDeletedFromDialog(off ? 0 : 1);
        }
        if (doc) doc->m_bEditing = wasEditing;
        if (clipped) clipped->Invalidate(kInvOwnPane);
    }
    // The selection's own look, not its delete command (that would cut and mark every span).
    if (anyDisabled) m_pSelection->Cviewobj::MarkAsDeleted();
    else m_pSelection->Cviewobj::UnDelete();
    if (opened) group->EndAction();
}

// The links are cut before the window goes, because destroying it deletes the dialog. A modeless
// dialog is ended with DestroyWindow, not EndDialog.
void CObservableDlg::OnCancel()
{
    if (m_pSelection) {
        m_pSelection->m_bDialogOpen = 0;
        if (m_pSelection->m_pDialog == this) m_pSelection->m_pDialog = nullptr;
    }
    DestroyWindow();
}

void CObservableDlg::PostNcDestroy()
{
    // Covers the ways of closing that do not pass through OnCancel. The comparison leaves alone a
    // dialog that has since taken this one's place.
    if (m_pSelection && m_pSelection->m_pDialog == this) {
        m_pSelection->m_pDialog = nullptr;
        m_pSelection->m_bDialogOpen = 0;
    }
    // The dialog therefore has to be allocated with new, and no member may be used after its
    // window is destroyed.
    delete this;
}

LRESULT CObservableDlg::OnRefreshTimes(WPARAM, LPARAM)
{
    m_startEdit.Refresh();
    m_stopEdit.Refresh();
    return 1;
}

LRESULT CObservableDlg::OnActivate(WPARAM state, LPARAM)
{
    // Only activation by a mouse click brings the selection back; switching by keyboard or by the
    // program leaves the timeline as it is.
    if (LOWORD(state) != observable_dlg::kClickActive || !m_pSelection || !m_pSelection->m_pDoc) return 0;
    CTimelineDoc* doc = m_pSelection->m_pDoc;
    if (!doc->m_Selection.IsEmpty()) {
        auto* first = static_cast<Cviewobj*>(doc->m_Selection.GetHead());
        // The object that is selected now is repainted, since the call to Select below puts this
        // selection in its place.
        if (first != m_pSelection) first->Invalidate(kInvOwnPane);
    }
    if (Cvsurvobj* survey = m_pSelection->m_pSurvey; survey && doc->GetCurrentSurvey() != survey) survey->MakeCurrent();
    m_pSelection->Select(0, 1);
    return 0;
}

void CObservableDlg::OnHelp()
{
    if (const auto& help = tTimelineSeams::Get().help) help(kHelpContext);
}

// ---- Opening it from the span selections

void InstallObservableDialog(tTimelineSeams& seams)
{
    seams.openObservableDialog = [](CTimelineDoc&, Cvspanselobj& selection, CObservableDlg* open,
                                    CWnd* parent) -> CObservableDlg* {
        // A selection has one dialog at most: an open one is restored and focused, and no second
        // one is made.
        if (open && open->GetSafeHwnd()) {
            open->ShowWindow(SW_RESTORE);
            open->SetFocus();
            return open;
        }
        auto* dialog = new CObservableDlg(parent, &selection);
        if (!dialog->Create(CObservableDlg::IDD, parent)) {
            delete dialog;
            return nullptr;
        }
        // Linked only once the window exists, so a failed creation leaves no pointer to a deleted
        // dialog.
        selection.m_pDialog = dialog;
        selection.PlaceDialog(dialog, RECT{0, 0, 0, 0});
        dialog->ShowWindow(SW_SHOW);
        return dialog;
    };
    seams.observableDialogRemoveSatellite = [](CTimelineDoc&, CObservableDlg& dialog, const char* svid) {
        dialog.RemoveSatellite(svid);
    };
    seams.closeObservableDialog = [](CTimelineDoc&, CObservableDlg& dialog) {
        // Cleared first, so that PostNcDestroy does not reach back into the selection that is
        // closing the dialog. The caller's reference is invalid after the next call.
        dialog.m_pSelection = nullptr;
        dialog.DestroyWindow();
    };
}
