/*
 * Shows one or several occupations on a property page and writes edited times and a confirmed
 * check flag back to them. Loading runs through DoDataExchange and FillCheckFlags. Saving runs
 * from OnOK through ApplyOccupation, which first has ValidateTimes accept or refuse the times and
 * then changes the flags. The occupation list is reached through a pointer the sheet sets; without
 * one, the page works on its current occupation alone. ValidateTimes relies on m_bModified, and
 * filling the boxes from code can set it too, so loading has to restore or clear it.
 */
#include "timeline/dialogs/COccPage.h"

#include "framework/app/tDialog.h"
#include "components/ulvanta/Ulvanta.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/COccSheet.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvsurvobj.h"

#include <string>
#include <tuple>
#include <vector>

namespace occ_page {

// The name a station shows: its point name, else its short name.
CString StationName(Cvoccobj* occ)
{
    // Any link may be null: no occupation, no data object or no station gives an empty name.
    Cdstatobj* station = occ && occ->m_pOcc ? occ->m_pOcc->GetStatInfo() : nullptr;
    if (!station) return CString();
    const std::string name = station->GetStationID(1);
    return CString(name.empty() ? station->point_.shortName : name.c_str());
}

// The check flags a flag may change to, the flag itself first.
std::vector<int> FlagChoices(int flag)
{
    // OnCheckFlagChange counts on the current flag being entry 0. Flag 3, for instance, gives 3,
    // 2, 4, 5, while an unlisted flag such as 0 gives an empty list.
    switch (flag) {
    case 1: return {1, 4, 5};
    case 2: return {2, 4, 5};
    case 3: return {3, 2, 4, 5};
    case 4: return {4, 5};
    case 5: return {5, 4};
    default: return {};
    }
}

} // namespace occ_page


BEGIN_MESSAGE_MAP(COccPage, CPropertyPage)
    ON_CBN_SELCHANGE(kCheckFlagList, OnCheckFlagChange)
    ON_EN_CHANGE(kStartEdit, OnModified)
    ON_EN_CHANGE(kStopEdit, OnModified)
    ON_EN_CHANGE(kHeightEdit, OnModified)
    ON_COMMAND(kHelpButton, OnHelp)
END_MESSAGE_MAP()

COccPage::COccPage(Cvoccobj* occupation) : CPropertyPage(IDD), m_pOcc(occupation)
{
    m_nIDHelp = kHelpContext;
    m_strStationName = occ_page::StationName(occupation);
}

// Without a list the page still edits its one occupation, so the count is 1 and the times stay
// editable.
int COccPage::OccupationCount() const { return m_pOccupations ? static_cast<int>(m_pOccupations->GetCount()) : 1; }

void COccPage::SetOccupation(Cvoccobj* occupation)
{
    m_pOcc = occupation;
    m_strStationName = occ_page::StationName(occupation);
    if (GetSafeHwnd()) {
        UpdateData(FALSE);
        FillCheckFlags();
    }
    // Cleared last: UpdateData keeps the old value of the mark, which belongs to the previous
    // occupation.
    m_bModified = 0;
}

void COccPage::FillCheckFlags()
{
    m_checkFlagList.ResetContent();
    const int flag = m_pOcc && m_pOcc->m_pOcc ? m_pOcc->m_pOcc->GetCkFlag() : 0;
    // The flag texts have consecutive string ids starting at flag 1, so flag 4 loads
    // kFirstFlagText + 3. FlagOfEntry gets the number back from that text.
    for (int choice : occ_page::FlagChoices(flag))
        m_checkFlagList.SetItemData(m_checkFlagList.AddString(LoadStr(kFirstFlagText + static_cast<UINT>(choice) - 1)),
                                    static_cast<DWORD_PTR>(choice));
    m_checkFlagList.SetCurSel(m_checkFlagList.GetCount() > 0 ? 0 : -1);
    m_nShownFlagEntry = m_checkFlagList.GetCurSel();
}

void COccPage::MergeOccupations()
{
    // Loads the current occupation's values first; the loop then blanks what the others don't
    // share.
    UpdateData(FALSE);
    const int flag = m_pOcc && m_pOcc->m_pOcc ? m_pOcc->m_pOcc->GetCkFlag() : 0;
    if (m_pOccupations)
        for (POSITION pos = m_pOccupations->GetHeadPosition(); pos;) {
            auto* occ = static_cast<Cvoccobj*>(m_pOccupations->GetNext(pos));
            if (!occ->m_pOcc) continue;
            if (!occ->m_pOcc->GetStatInfo() || occ_page::StationName(occ) != m_strStationName) m_strStationName.Empty();
            if (occ->m_pOcc->GetCkFlag() != flag) {
                m_checkFlagList.SetCurSel(-1);
                // With no entry shown, a refused choice has to return the list to no entry as
                // well.
                m_nShownFlagEntry = -1;
            }
        }
    SetDlgItemText(kStationText, m_strStationName);
    m_strStation = m_strStationName;
    m_startEdit.EnableWindow(FALSE);
    m_stopEdit.EnableWindow(FALSE);
}

void COccPage::RefreshStation()
{
    m_strStationName = occ_page::StationName(m_pOcc);
    if (m_pOccupations && m_pOccupations->GetCount() > 1)
        for (POSITION pos = m_pOccupations->GetHeadPosition(); pos;) {
            auto* occ = static_cast<Cvoccobj*>(m_pOccupations->GetNext(pos));
            if (!occ->m_pOcc || !occ->m_pOcc->GetStatInfo() || occ_page::StationName(occ) != m_strStationName)
                m_strStationName.Empty();
        }
    m_strStation = m_strStationName;
    if (GetSafeHwnd()) SetDlgItemText(kStationText, m_strStationName);
}

void COccPage::EnableEditing(BOOL enable)
{
    if (!GetSafeHwnd()) return;
    // The times are editable only while one occupation is edited.
    const BOOL times = enable && OccupationCount() <= 1;
    // The time boxes have no window until OnInitDialog subclasses them.
    if (m_startEdit.GetSafeHwnd()) m_startEdit.EnableWindow(times);
    if (m_stopEdit.GetSafeHwnd()) m_stopEdit.EnableWindow(times);
    for (int id : {static_cast<int>(kCheckFlagList), IDOK})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

BOOL COccPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Makes the first OnSetActive skip its reload, since the page is being filled right here.
    m_bFirstActivation = 1;
    // The base call above ran the data exchange that attached m_checkFlagList to its control;
    // before that the list could not be filled.
    FillCheckFlags();
    // The template's two boxes become the time boxes.
    Cdoccobj* data = m_pOcc ? m_pOcc->m_pOcc : nullptr;
    for (auto [box, id, start] : {std::tuple{&m_startEdit, kStartEdit, true}, std::tuple{&m_stopEdit, kStopEdit, false}}) {
        if (!box->GetSafeHwnd()) box->SubclassDlgItem(id, this);
        box->Setup(CTimePlus(data ? (start ? data->GetStartTime(0) : data->GetStopTime(0)) : 0.0), nullptr, nullptr);
    }
    if (OccupationCount() > 1) {
        m_startEdit.SetWindowText(LoadStr(kSeveralText));
        m_stopEdit.SetWindowText(LoadStr(kSeveralText));
    }
    // Setup and SetWindowText can raise EN_CHANGE, which leads to OnModified; marks set that way
    // are dropped here.
    m_bModified = 0;
    EnableEditing(tSemiModality::IsSemiModal() ? FALSE : TRUE);
    return TRUE;
}

void COccPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    // The sheet tests m_bShown before it applies a page, so a page that never exchanged data is
    // left out.
    m_bShown = 1;
    if (!pDX->m_bSaveAndValidate) {
        const int modified = m_bModified;
        m_strStation.Empty();
        Cdoccobj* data = m_pOcc ? m_pOcc->m_pOcc : nullptr;
        // During the first exchange, run by the base OnInitDialog, the boxes are not subclassed
        // yet and are skipped.
        if (m_startEdit.GetSafeHwnd() && m_stopEdit.GetSafeHwnd()) {
            if (OccupationCount() <= 1 && data) {
                m_startEdit.SetTime(CTimePlus(data->GetStartTime(0)));
                m_stopEdit.SetTime(CTimePlus(data->GetStopTime(0)));
            } else {
                m_startEdit.SetWindowText(LoadStr(kSeveralText));
                m_stopEdit.SetWindowText(LoadStr(kSeveralText));
            }
        }
        m_strStation = m_strStationName;
        // Showing the values is no edit.
        m_bModified = modified;
    }
    DDX_Control(pDX, kCheckFlagList, m_checkFlagList);
    DDX_Text(pDX, kStationText, m_strStation);
}

void COccPage::SelectEdited()
{
    // A local one-entry list lets the loop serve both cases. It holds only a pointer and does not
    // own the occupation.
    CObList single;
    CObList* list = m_pOccupations;
    if (!list) {
        if (m_pOcc) single.AddTail(m_pOcc);
        list = &single;
    }
    bool first = true;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(list->GetNext(pos));
        if (occ->m_bSelected) continue;
        occ->Select(first ? 0 : 1, 1);
        first = false;
    }
}

BOOL COccPage::OnSetActive()
{
    // Later activations select the edited occupations again and reload the values, as both may
    // have changed while another page was active.
    if (!m_bFirstActivation) {
        SelectEdited();
        UpdateData(FALSE);
    }
    m_bFirstActivation = 0;
    return CPropertyPage::OnSetActive();
}

void COccPage::OnCheckFlagChange()
{
    const int chosen = m_checkFlagList.GetCurSel();
    // Entry 0 is the flag the current occupation already has, so it needs no question.
    if (chosen == 0) {
        m_nShownFlagEntry = chosen;
        return;
    }
    if (AfxMessageBox(LoadStr(kConfirmText), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES) {
        m_bFlagConfirmed = 1;
        m_bModified = 1;
        m_nShownFlagEntry = chosen;
        return;
    }
    // Not confirmed: the list shows what it showed before, so that OK cannot apply the refused
    // flag on the strength of an earlier confirmation.
    m_checkFlagList.SetCurSel(m_nShownFlagEntry);
}

// Compares the entry's text with the five flag strings, so the result does not depend on the
// entry's position. Index -1, no selection, gives the current flag.
int COccPage::FlagOfEntry(int index) const
{
    const int current = m_pOcc && m_pOcc->m_pOcc ? m_pOcc->m_pOcc->GetCkFlag() : 0;
    if (index < 0) return current;
    CString text;
    m_checkFlagList.GetLBText(index, text);
    for (int flag = 1; flag <= 5; ++flag)
        if (text == LoadStr(kFirstFlagText + static_cast<UINT>(flag) - 1)) return flag;
    return current;
}

int COccPage::ValidateTimes()
{
    // An untouched page counts as accepted without parsing or writing anything.
    if (!m_bModified) return 1;
    if (GetSafeHwnd() && !UpdateData(TRUE)) return 0;
    if (OccupationCount() > 1) return 1;
    Cdoccobj* data = m_pOcc ? m_pOcc->m_pOcc : nullptr;
    Cdsurvobj* file = m_pOcc && m_pOcc->m_pSurvey ? m_pOcc->m_pSurvey->m_pSurv : nullptr;
    if (!data || !file || !m_startEdit.GetSafeHwnd() || !m_stopEdit.GetSafeHwnd()) return 1;
    // The data the file recorded bounds the times.
    const CTimePlus s0(file->GetStartTime(0)), s1(file->GetStopTime(0));
    const CTimePlus l0(data->GetStartTime(1)), l1(data->GetStopTime(1));
    // What is typed counts even before the box lost the focus; a text that reads as no time is
    // invalid.
    CString text;
    m_startEdit.GetWindowText(text);
    m_startEdit.Parse(text);
    const bool startRead = m_startEdit.IsValid() != 0;
    m_stopEdit.GetWindowText(text);
    m_stopEdit.Parse(text);
    const bool stopRead = m_stopEdit.IsValid() != 0;
    const CTimePlus a = m_startEdit.GetTime(), b = m_stopEdit.GetTime();
    // The order of the two ends is tested only when both texts were read, so an unreadable box
    // does not spoil the other. With a survey from 100 to 500, typing 50 and 300 resets just the
    // start to 100 and keeps 300; typing 400 and 300 fails both tests and resets the boxes to 100
    // and 500.
    const bool startOk = startRead && a >= s0 && (!stopRead || a <= b);
    const bool stopOk = stopRead && b <= s1 && (!startRead || b >= a);
    if (!startOk || !stopOk) {
        MessageBeep(static_cast<UINT>(-1));
        m_startEdit.SetTime(startOk ? a : s0);
        m_stopEdit.SetTime(stopOk ? b : s1);
        return 0;
    }
    Cdgroupobj* group = m_pOcc->m_pDoc ? m_pOcc->m_pDoc->GetDataGroup() : nullptr;
    // EndAction below runs only if an action was opened here, which keeps the two calls paired.
    const int opened = group ? group->BeginUndoAction(LoadStr(kUndoAction)) : 0;
    if (m_pOcc->m_pDoc) m_pOcc->m_pDoc->m_bEditing = 1;
    int result = 0;
    // Both limits are inclusive. The result is 1 only when SetTimes was reached and reported
    // success; 0 makes ApplyOccupation stop before the flags.
    if (!(a < l0 || b > l1)) result = m_pOcc->SetTimes(a, b, 1, 3, 1) ? 1 : 0;
    if (m_pOcc->m_pDoc) m_pOcc->m_pDoc->m_bEditing = 0;
    if (opened) group->EndAction();
    return result;
}

int COccPage::ApplyOccupation()
{
    if (!m_pOcc) return 0;
    // Invalidated on both sides of ValidateTimes, because that call may change the times of the
    // occupation.
    m_pOcc->Invalidate(kInvMain);
    if (!ValidateTimes()) return 0;
    m_pOcc->Invalidate(kInvMain);
    CObList single;
    CObList* list = m_pOccupations;
    if (!list) {
        single.AddTail(m_pOcc);
        list = &single;
    }
    // 0 means no flag change: the loop then skips ChangeType but still updates the summary image
    // of each occupation.
    const int flag = m_bFlagConfirmed ? FlagOfEntry(m_checkFlagList.GetCurSel()) : 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(list->GetNext(pos));
        if (flag && occ->m_pOcc) occ->ChangeType(flag);
        if (m_pOcc->m_pDoc)
            if (const auto& update = tTimelineSeams::Get().summaryUpdateImage) update(*m_pOcc->m_pDoc, *occ);
    }
    return 1;
}

void COccPage::OnOK()
{
    if (!ApplyOccupation()) return;
    // This page is already applied, so passing its kind leaves only the antenna page to the sheet.
    // Closing destroys the sheet and, with it, this page, so nothing may use a member afterwards.
    if (auto* sheet = dynamic_cast<COccSheet*>(GetSheet())) sheet->ApplyPages(kVoOccupation, 1);
}

void COccPage::OnCancel()
{
    if (auto* sheet = dynamic_cast<COccSheet*>(GetSheet())) sheet->CloseSheet();
}

void COccPage::OnHelp()
{
    if (const auto& help = tTimelineSeams::Get().help) help(kHelpContext);
}
