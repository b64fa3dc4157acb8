/*
 * Holds an occupation page and an antenna page over one shared list of occupations, and controls
 * how they are applied, stepped and closed. Occupations and sheet point at each other through
 * AttachSheet and m_pSheet, so each path that drops an occupation detaches it too. Buttons go to
 * the active page, whose handler comes back through ApplyPages or CloseSheet. The sheet lives on
 * the heap and deletes itself once its window is gone, so callers must not touch it after closing.
 * The seams installed at the end are how occupations open, extend, refresh and close it.
 */
#include "timeline/dialogs/COccSheet.h"

#include "components/ulvanta/Ulvanta.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvsurvobj.h"

IMPLEMENT_DYNAMIC(COccSheet, CPropertySheet)

namespace occ_sheet {
// WM_ACTIVATE's state when a mouse click activated the window.
constexpr WORD kClickActive = 2;
} // namespace occ_sheet


BEGIN_MESSAGE_MAP(COccSheet, CPropertySheet)
    ON_WM_CLOSE()
    ON_MESSAGE(WM_ACTIVATE, OnActivate)
    ON_NOTIFY(UDN_DELTAPOS, kSpinButton, OnStepOccupation)
    ON_MESSAGE(kTimelineRefreshTimes, OnRefreshTimes)
END_MESSAGE_MAP()

COccSheet::COccSheet(UINT idCaption, Cvoccobj* occupation, CWnd* parent, UINT selectPage)
    : CPropertySheet(idCaption, parent, selectPage), m_pCurrent(occupation), m_occPage(occupation),
      m_antennaPage(occupation ? occupation->m_pAntenna : nullptr), m_pParentWnd(parent)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // Both pages get a pointer to this same list, so later additions and steps reach them without
    // another call. The occupation itself is attached only after the window was created.
    m_occupations.AddTail(occupation);
    m_occPage.SetOccupations(&m_occupations);
    m_antennaPage.SetOccupations(&m_occupations);
    AddPage(&m_occPage);
    AddPage(&m_antennaPage);
}

COccSheet::~COccSheet()
{
    // DestroyWindow runs PostNcDestroy before it returns; the mark keeps that from deleting the
    // object a second time.
    m_bDestroying = true;
    if (m_hWnd) DestroyWindow();
    // A sheet going with its window lets go of what still points to it.
    for (POSITION pos = m_occupations.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occupations.GetNext(pos));
        if (occ && occ->m_pSheet == this) occ->AttachSheet(nullptr);
    }
}

BOOL COccSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    if (!m_spin.GetSafeHwnd())
        m_spin.Create(nullptr, "", WS_CHILD | WS_VISIBLE | UDS_HORZ, CRect(client.right - 35, 0, client.right, 18), this,
                      kSpinButton);
    // Room to step either way for as long as the sheet is open.
    m_spin.SetRange32(-30000, 30000);
    m_spin.SetPos(0);
    Cvsurvobj* survey = m_pCurrent ? m_pCurrent->m_pSurvey : nullptr;
    // With no survey, or when the next occupation is the current one again, there is nothing to
    // step to.
    if (!survey || survey->GetNeighbourOccupation(m_pCurrent, 1) == m_pCurrent) m_spin.EnableWindow(FALSE);
    CString caption = LoadStr(kCaption);
    if (m_occupations.GetCount() == 1 && m_pCurrent && m_pCurrent->m_pOcc) {
        Cdoccobj* occ = m_pCurrent->m_pOcc;
        Cdstatobj* station = occ->GetStatInfo();
        // The occupation's own validation takes precedence; the station's is shown only when the
        // occupation has none.
        if (occ->GetValidation()) caption = LoadStr(kValidationCaption) + CString(occ->GetValidationString().c_str());
        else if (station && station->GetValidation())
            caption = LoadStr(kValidationCaption) + CString(station->GetValidationString().c_str());
    }
    SetTitle(caption);
    return TRUE;
}

void COccSheet::PostNcDestroy()
{
    CPropertySheet::PostNcDestroy();
    // Ends the life of a sheet created with new, unless the destructor is what brought the window
    // down.
    if (!m_bDestroying) delete this;
}

BOOL COccSheet::PressButton(int button)
{
    if (!m_hWnd) return FALSE;
    CPropertyPage* active = GetActivePage();
    switch (button) {
    case PSBTN_OK:
        // The page's handler may close and delete the sheet, so nothing after this call uses a
        // member.
        if (active) active->OnOK();
        return TRUE;
    case PSBTN_CANCEL:
        if (active) active->OnCancel();
        else CloseSheet();
        return TRUE;
    default: return CPropertySheet::PressButton(button);
    }
}

void COccSheet::AddOccupation(Cvoccobj* occupation)
{
    // A null or an occupation already in the list changes nothing.
    if (!occupation || m_occupations.Find(occupation)) return;
    m_occupations.AddTail(occupation);
    m_antennaPage.MergeOccupations();
    if (m_occPage.GetSafeHwnd()) m_occPage.MergeOccupations();
    occupation->AttachSheet(this);
    // Stepping replaces the whole list by one occupation, so it is switched off once several are
    // edited together.
    if (m_spin.GetSafeHwnd()) m_spin.EnableWindow(FALSE);
}

void COccSheet::ApplyPages(int kind, int close)
{
    // The kind names the page to leave out, because its own handler has applied it: kVoOccupation
    // applies the antenna page only. Any other kind applies both, and a page that was never shown
    // is skipped.
    if (m_antennaPage.m_bModified || m_occPage.m_bModified) {
        if (kind == kVoOccupation) {
            if (m_antennaPage.m_bShown) m_antennaPage.ApplyAntenna();
        } else if (kind == kVoAntenna) {
            if (m_occPage.m_bShown) m_occPage.ApplyOccupation();
        } else {
            if (m_antennaPage.m_bShown) m_antennaPage.ApplyAntenna();
            if (m_occPage.m_bShown) m_occPage.ApplyOccupation();
        }
    }
    if (m_pCurrent && m_pCurrent->m_pDoc) m_pCurrent->m_pDoc->ShowSelectionInStatusBar(m_pCurrent);
    // Has to come last, since closing can delete this object.
    if (close) CloseSheet();
}

void COccSheet::CloseSheet()
{
    for (POSITION pos = m_occupations.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occupations.GetNext(pos));
        // An occupation attached to another sheet in the meantime keeps that link.
        if (occ && occ->m_pSheet == this) occ->AttachSheet(nullptr);
    }
    m_occupations.RemoveAll();
    if (m_pParentWnd && m_pParentWnd->GetSafeHwnd()) m_pParentWnd->SetFocus();
    // PostNcDestroy deletes the sheet during this call, so the detaching and the focus change have
    // to come before it.
    if (m_hWnd) DestroyWindow();
}

void COccSheet::OnClose() { CloseSheet(); }

LRESULT COccSheet::StepOccupation(int delta)
{
    // Takes the focus out of an edit box, so that the box has handled losing it before the pages
    // are applied.
    SetFocus();
    // Refused times stop the step, so the sheet stays on the occupation they were typed for.
    if (m_occPage.m_bShown && !m_occPage.ApplyOccupation()) return 0;
    if (m_antennaPage.m_bShown) m_antennaPage.ApplyAntenna();
    Cvsurvobj* survey = m_pCurrent ? m_pCurrent->m_pSurvey : nullptr;
    Cvoccobj* next = survey ? survey->GetNeighbourOccupation(m_pCurrent, delta) : nullptr;
    if (!next || next == m_pCurrent) return 0;
    // The old occupation is released before the list and m_pCurrent move on; afterwards nothing
    // here would lead back to it.
    m_pCurrent->AttachSheet(nullptr);
    m_occupations.RemoveAll();
    m_occupations.AddTail(next);
    m_pCurrent = next;
    next->AttachSheet(this);
    m_antennaPage.SetAntenna(next->m_pAntenna);
    m_occPage.SetOccupation(next);
    // The page stays the active one, so no page change would reload it or select the new
    // occupation.
    ReactivatePage();
    return 0;
}

void COccSheet::OnStepOccupation(NMHDR* header, LRESULT* result)
{
    // The arrow's signed delta gives the direction. StepOccupation returns 0 on every path, which
    // lets the control move its position, hence the wide range set in OnInitDialog.
    const auto* updown = reinterpret_cast<NMUPDOWN*>(header);
    *result = StepOccupation(updown ? updown->iDelta : 0);
}

void COccSheet::ReactivatePage()
{
    // Calls the handler directly, which reloads the page without switching pages.
    if (CPropertyPage* page = GetActivePage()) page->OnSetActive();
}

LRESULT COccSheet::OnRefreshTimes(WPARAM, LPARAM)
{
    if (m_occPage.m_startEdit.GetSafeHwnd()) m_occPage.m_startEdit.Refresh();
    if (m_occPage.m_stopEdit.GetSafeHwnd()) m_occPage.m_stopEdit.Refresh();
    return 1;
}

LRESULT COccSheet::OnActivate(WPARAM state, LPARAM)
{
    // Only a mouse click makes the occupation's survey current; activation by other means leaves
    // it alone.
    if (LOWORD(state) == occ_sheet::kClickActive && m_pCurrent) {
        Cvsurvobj* survey = m_pCurrent->m_pSurvey;
        if (survey && m_pCurrent->m_pDoc && m_pCurrent->m_pDoc->GetCurrentSurvey() != survey) survey->MakeCurrent();
        ReactivatePage();
    }
    return 0;
}

// ---- Opening the sheet from the occupations

void InstallOccupationSheet(tTimelineSeams& seams)
{
    seams.openOccupationSheet = [](CTimelineDoc&, Cvoccobj& occ, CWnd* parent) -> CWnd* {
        // An occupation has at most one open sheet: an existing one is restored on its first page
        // instead of creating another.
        if (occ.m_pSheet && occ.m_pSheet->GetSafeHwnd()) {
            occ.m_pSheet->ShowWindow(SW_RESTORE);
            occ.m_pSheet->SetActivePage(0);
            return occ.m_pSheet;
        }
        auto* sheet = new COccSheet(COccSheet::kCaption, &occ, parent, 0);
        // Created disabled and without WS_VISIBLE, so it can be placed before it is enabled and
        // shown.
        if (!sheet->Create(parent, WS_POPUP | WS_DISABLED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0)) {
            delete sheet;
            return nullptr;
        }
        occ.AttachSheet(sheet);
        occ.PlaceDialog(sheet, RECT{0, 0, 0, 0});
        sheet->EnableWindow(TRUE);
        sheet->ShowWindow(SW_SHOW);
        return sheet;
    };
    seams.addToOccupationSheet = [](CTimelineDoc&, COccSheet& sheet, Cvoccobj& occ) { sheet.AddOccupation(&occ); };
    seams.closeOccupationSheet = [](CTimelineDoc&, Cvoccobj& occ) {
        if (COccSheet* sheet = occ.m_pSheet) sheet->CloseSheet();
    };
    seams.showOccupationSheetPage = [](CTimelineDoc&, COccSheet& sheet, int page) {
        if (sheet.GetSafeHwnd()) sheet.SetActivePage(page);
    };
    seams.reloadOccupationPage = [](CTimelineDoc&, Cvoccobj& occ) {
        COccSheet* sheet = occ.m_pSheet;
        if (sheet && sheet->GetSafeHwnd() && sheet->m_occPage.GetSafeHwnd()) sheet->m_occPage.UpdateData(FALSE);
    };
    seams.refreshAntennaPage = [](CTimelineDoc&, Cvoccobj& occ, bool activeOnly) {
        COccSheet* sheet = occ.m_pSheet;
        if (!sheet || !sheet->GetSafeHwnd() || !sheet->m_antennaPage.GetSafeHwnd()) return;
        // With activeOnly an inactive page is left untouched. Without it, an inactive page has its
        // controls refreshed but its values are not reloaded.
        const bool active = sheet->GetActivePage() == &sheet->m_antennaPage;
        if (activeOnly && !active) return;
        sheet->m_antennaPage.RefreshControls();
        if (!active) return;
        sheet->m_antennaPage.UpdateData(FALSE);
        if (activeOnly) sheet->m_antennaPage.ShowWindow(SW_SHOW);
    };
    seams.refreshOccupationPage = [](CTimelineDoc&, Cvoccobj& occ) {
        COccSheet* sheet = occ.m_pSheet;
        if (sheet && sheet->GetSafeHwnd() && sheet->GetActivePage() == &sheet->m_occPage) sheet->m_occPage.RefreshStation();
    };
}
