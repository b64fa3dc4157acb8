/*
 * Edits the antenna set-up of one or more occupations: height, type and measurement method.
 * SetAntenna loads the current set-up into the members, MergeOccupations blanks what the other
 * occupations do not share, and RefreshControls shows the result. ApplyAntenna goes the other way,
 * from the controls through DoDataExchange into each set-up, and leaves out what is blank. A type
 * has to be selected before the method list is filled, because FillMethods reads the selection.
 * Methods travel as a value one above their code, which frees 0 for the first list entry and -1
 * for no choice.
 */
#include "timeline/dialogs/CAntennaPage.h"

#include "framework/app/tDialog.h"
#include "base/taldrun/Taldrun.h"
#include "components/ulvanta/Ulvanta.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Screen.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/COccSheet.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvsurvobj.h"

#include <algorithm>
#include <cstdio>

namespace antenna_page {

constexpr int kHelpButton = 9;

// Four decimals in at least seven places, so 1.5 becomes 1.5000 with one leading blank.
// MergeOccupations compares these texts and not the numbers, so heights that print alike count as
// equal.
CString HeightText(double height)
{
    char text[64];
    std::snprintf(text, sizeof text, "%7.4f", height);
    return CString(text);
}

// The page's method value of a set-up: 0 for measurement type 1, else its method code + 1.
int MethodValue(Cdantobj& ant)
{
    return ant.GetAntHeightMeasType(1) == 1 ? 0 : ant.GetMethodData()->method + 1;
}

} // namespace antenna_page


BEGIN_MESSAGE_MAP(CAntennaPage, CPropertyPage)
    ON_EN_CHANGE(kHeight, OnModified)
    ON_CBN_SELCHANGE(kTypeList, OnTypeChange)
    ON_CBN_SELCHANGE(kMethodList, OnModified)
    ON_BN_CLICKED(kScopeThis, OnModified)
    ON_BN_CLICKED(kScopeLater, OnModified)
    ON_BN_CLICKED(kScopeAll, OnModified)
    ON_COMMAND(antenna_page::kHelpButton, OnHelp)
END_MESSAGE_MAP()

CAntennaPage::CAntennaPage(Cvantobj* antenna) : CPropertyPage(IDD)
{
    m_nIDHelp = kHelpContext;
    SetAntenna(antenna);
}

// Without an antenna or its data object the members keep their former values.
void CAntennaPage::LoadFromAntenna()
{
    Cdantobj* ant = m_pAntenna ? m_pAntenna->m_pAnt : nullptr;
    if (!ant) return;
    m_strHeight = antenna_page::HeightText(ant->GetAntHeight(1));
    m_nAntType = static_cast<short>(ant->GetSetupData()->antennaType);
    m_nMeasType = ant->GetAntHeightMeasType(1);
    m_nMethod = antenna_page::MethodValue(*ant);
    m_nShownMethod = m_nMethod;
}

// The constructor calls this before a window exists; then only the members are loaded, and the
// controls follow in OnInitDialog.
void CAntennaPage::SetAntenna(Cvantobj* antenna)
{
    m_pAntenna = antenna;
    m_pDoc = antenna ? antenna->m_pDoc : nullptr;
    LoadFromAntenna();
    // An edit of the former occupation that ApplyAntenna has not written yet is forgotten here.
    m_bModified = 0;
    if (!GetSafeHwnd()) return;
    for (int k = 0; k < m_typeList.GetCount(); ++k)
        if (static_cast<short>(m_typeList.GetItemData(k)) == m_nAntType) m_typeList.SetCurSel(k);
    // Comes after the type selection, which decides the methods offered, and before SelectMethod,
    // which searches the filled list.
    FillMethods(false);
    SelectMethod(m_nMethod);
}

int CAntennaPage::OccupationCount() const { return m_pOccupations ? static_cast<int>(m_pOccupations->GetCount()) : 1; }

// Compares the other set-ups with the members loaded from the current antenna, so SetAntenna has
// to run first. Occupations without antenna data are passed over.
void CAntennaPage::MergeOccupations()
{
    if (m_pOccupations)
        for (POSITION pos = m_pOccupations->GetHeadPosition(); pos;) {
            auto* occ = static_cast<Cvoccobj*>(m_pOccupations->GetNext(pos));
            Cvantobj* antenna = occ->m_pAntenna;
            if (!antenna || antenna == m_pAntenna || !antenna->m_pAnt) continue;
            Cdantobj& ant = *antenna->m_pAnt;
            // Once emptied, the text matches no formatted height, so it stays empty for the rest
            // of the loop.
            if (antenna_page::HeightText(ant.GetAntHeight(1)) != m_strHeight) m_strHeight.Empty();
            if (static_cast<short>(ant.GetSetupData()->antennaType) != m_nAntType) {
                m_nAntType = -1;
                // Method codes belong to a type's own list, so differing types leave no common
                // method either.
                m_nMethod = -1;
            } else if (antenna_page::MethodValue(ant) != m_nMethod) {
                m_nMethod = -1;
            }
        }
    // With differing methods this is -1, so whichever method the user then picks counts as new and
    // is written to all the occupations.
    m_nShownMethod = m_nMethod;
    if (GetSafeHwnd()) RefreshControls();
    // Cleared last, so that filling the controls does not count as an edit.
    m_bModified = 0;
}

void CAntennaPage::RefreshControls()
{
    if (OccupationCount() <= 1) {
        UpdateData(FALSE);
        // Only the single case reloads; with several occupations a reload would replace the merged
        // members by the current antenna's values.
        LoadFromAntenna();
    } else {
        for (int id : {kScopeThis, kScopeLater, kScopeAll})
            if (CWnd* button = GetDlgItem(id)) button->EnableWindow(FALSE);
    }
    // Differing types (-1) leave the list without a selection, and FillMethods then offers just
    // its first entry.
    m_typeList.SetCurSel(-1);
    if (m_nAntType != -1)
        for (int k = 0; k < m_typeList.GetCount(); ++k)
            if (static_cast<short>(m_typeList.GetItemData(k)) == m_nAntType) m_typeList.SetCurSel(k);
    FillMethods(false);
    SelectMethod(m_nMethod);
    CheckRadioButton(kScopeThis, kScopeAll, kScopeThis);
    UpdateData(FALSE);
}

void CAntennaPage::SelectMethod(int value)
{
    if (value == 0) {
        m_methodList.SetCurSel(0);
        return;
    }
    // A method that the list does not offer leaves nothing selected, and ApplyAntenna then writes
    // no method. Value 3 looks for the entry that carries code 2.
    m_methodList.SetCurSel(-1);
    if (value > 0)
        for (int k = 1; k < m_methodList.GetCount(); ++k)
            if (static_cast<int>(m_methodList.GetItemData(k)) == value - 1) m_methodList.SetCurSel(k);
}

// The import source is looked up only for a project-bound group and an occupation with a nonzero
// record id. If that does not lead to a RINEX source, the client's group is used, or an empty
// string when there is no client.
std::string CAntennaPage::AntennaGroup() const
{
    Cdgroupobj* group = m_pDoc ? m_pDoc->GetDataGroup() : nullptr;
    Cdoccobj* occ = m_pAntenna && m_pAntenna->m_pOcc ? m_pAntenna->m_pOcc->m_pOcc : nullptr;
    if (group && group->IsBoundToProject() && occ && occ->GetObsData()->id) {
        tPointObsRS rs;
        rs.OpenTable(3);
        if (rs.SeekByHandle(occ->GetObsData()->id)) {
            tSourceReference source(static_cast<long>(rs.RowData().SourceReferenceID));
            if (source.SourceType() == stRINEX) return "RINEX";
        }
    }
    KodrinClient* client = group ? group->Client() : nullptr;
    return client ? std::string(static_cast<const char*>(client->AntennaGroup())) : std::string();
}

void CAntennaPage::FillMethods(bool withDefault)
{
    m_methodList.ResetContent();
    // The first entry carries -1, which cannot clash with a listed method because -1 ends the
    // catalogue's method array.
    m_methodList.SetItemData(m_methodList.AddString(LoadStr(kNoMethodText)), static_cast<DWORD_PTR>(-1));
    const int selected = m_typeList.GetCurSel();
    tTaldrunAntennaRecord entry;
    entry.typeNumber = selected >= 0 ? static_cast<std::int32_t>(m_typeList.GetItemData(selected)) : -1;
    const std::string group = AntennaGroup();
    // A result of 0 means the type was found. At most ten slots are read: 4, 7, -1 gives two
    // entries after the first, and a method whose record cannot be read is left out without ending
    // the loop.
    if (selected >= 0 && TaldrunFindAntenna(group.c_str(), kTaldrunByNumber, &entry) == 0)
        for (int k = 0; k < 10 && entry.methods[k] != -1; ++k) {
            tTaldrunMethodRecord method;
            if (TaldrunMethod(&entry, static_cast<std::int16_t>(entry.methods[k]), &method) != 0) continue;
            m_methodList.SetItemData(m_methodList.AddString(method.name), static_cast<DWORD_PTR>(entry.methods[k]));
        }
    if (withDefault) {
        // Has to run after the list is filled. A default method of 2 gives the value 3, which
        // SelectMethod turns back into code 2.
        m_nMethod = m_nMeasType == 1 ? 0 : entry.defaultMethod + 1;
        SelectMethod(m_nMethod);
    }
}

BOOL CAntennaPage::OnInitDialog()
{
    // The base class runs the first data exchange, which attaches the two list members to their
    // controls; they cannot be filled before that.
    CPropertyPage::OnInitDialog();
    m_typeList.ResetContent();
    const std::string group = AntennaGroup();
    std::int16_t cursor = 0;
    tTaldrunAntennaRecord entry;
    // The dropped list is wide enough for the longest antenna name, beside its scroll bar.
    CClientDC dc(&m_typeList);
    int widest = 0;
    while (TaldrunNextAntenna(group.c_str(), &cursor, &entry) == 0) {
        m_typeList.SetItemData(m_typeList.AddString(entry.name), static_cast<DWORD_PTR>(entry.typeNumber));
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(entry.name).cx));
    }
    // A widest name of 180 pixels and a scroll bar of 17 give 207.
    m_typeList.SetDroppedWidth(static_cast<UINT>(widest + GetSystemMetrics(SM_CXVSCROLL) + 10));
    // Needs the complete type list, since the current type is found by the number stored with each
    // entry.
    RefreshControls();
    EnableEditing();
    return TRUE;
}

void CAntennaPage::EnableEditing()
{
    const BOOL enable = tSemiModality::IsSemiModal() ? FALSE : TRUE;
    for (int id : {static_cast<int>(kHeight), static_cast<int>(kTypeList), static_cast<int>(kMethodList),
                   static_cast<int>(kScopeThis), static_cast<int>(kScopeLater), static_cast<int>(kScopeAll), IDOK})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CAntennaPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    m_bShown = 1;
    DDX_Control(pDX, kTypeList, m_typeList);
    DDX_Control(pDX, kMethodList, m_methodList);
    DDX_Text(pDX, kHeight, m_strHeight);
    // When the controls are being filled, only the method is selected again; the type selection is
    // left to SetAntenna and RefreshControls.
    if (!pDX->m_bSaveAndValidate) {
        SelectMethod(m_nMethod);
        return;
    }
    const int method = m_methodList.GetCurSel();
    // The first entry gives 0, an entry with code 2 gives 3, and no selection gives -1, which
    // ApplyAntenna takes as unchanged.
    m_nMethod = method < 0 ? -1 : method == 0 ? 0 : static_cast<int>(m_methodList.GetItemData(method)) + 1;
    m_nMeasType = m_nMethod == 0 ? 1 : 2;
    const int type = m_typeList.GetCurSel();
    m_nAntType = type < 0 ? -1 : static_cast<short>(m_typeList.GetItemData(type));
}

// The measurement type is taken from the old method selection before FillMethods empties the list.
// Without a selection it keeps its value.
void CAntennaPage::OnTypeChange()
{
    m_bModified = 1;
    // The first method entry stays while it is the chosen one.
    if (m_methodList.GetCurSel() == 0) m_nMeasType = 1;
    else if (m_methodList.GetCurSel() > 0) m_nMeasType = 2;
    FillMethods(true);
}

// Blanks and tabs alone count as empty: the result is true and the value is not touched, so the
// caller has to preset it.
bool CAntennaPage::ReadHeight(const CString& text, bool* empty, double* value)
{
    std::string t(static_cast<const char*>(text));
    const auto first = t.find_first_not_of(" \t");
    *empty = first == std::string::npos;
    if (*empty) return true;
    try {
        *value = static_cast<double>(StrToFloat(t));
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

bool CAntennaPage::ApplyAntenna()
{
    // An unmodified page counts as applied, so OnOK goes on to close without an undo step.
    if (!m_bModified) return true;
    if (GetSafeHwnd() && !UpdateData(TRUE)) return false;
    bool empty = true;
    double height = 0;
    if (!ReadHeight(m_strHeight, &empty, &height)) {
        MessageBeep(static_cast<UINT>(-1));
        return false;
    }
    // The height is settled before the undo step opens, so a refused text leaves no step behind.
    // Empty text or a number outside plus or minus 9e9 leaves the heights alone while type and
    // method are still written.
    const bool writeHeight = !empty && height > -9e9 && height < 9e9;
    Cdgroupobj* group = m_pDoc ? m_pDoc->GetDataGroup() : nullptr;
    const int opened = group ? group->BeginUndoAction(LoadStr(kUndoAction)) : 0;
    if (m_pDoc) m_pDoc->m_bEditing = 1;
    const int write = group && group->IsBoundToProject() ? 1 : 0;
    const int scope = GetSafeHwnd() ? GetCheckedRadioButton(kScopeThis, kScopeAll) : static_cast<int>(kScopeThis);
    const int type = m_typeList.GetCurSel();
    const int method = m_methodList.GetCurSel();

    CObList single;
    CObList* occupations = m_pOccupations;
    if (!occupations) {
        // Without a list from the sheet, a local one with the current occupation lets the same
        // loop serve both cases.
        if (m_pAntenna && m_pAntenna->m_pOcc) single.AddTail(m_pAntenna->m_pOcc);
        occupations = &single;
    }
    for (POSITION pos = occupations->GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(occupations->GetNext(pos));
        Cvantobj* antenna = occ->m_pAntenna;
        if (!antenna || !antenna->m_pAnt) continue;
        Cdantobj& ant = *antenna->m_pAnt;
        if (writeHeight) ant.SetAntHeight(height, write);
        if (m_nAntType != -1 && type >= 0) ant.SetAntType(static_cast<int>(m_typeList.GetItemData(type)), write);
        // If the page showed 3 and still has 3, nothing is written; a change to the first entry is
        // written as -1.
        if (m_nMethod != -1 && method >= 0 && m_nMethod != m_nShownMethod)
            ant.SetAntHeightMeasMethod(method == 0 ? -1 : static_cast<int>(m_methodList.GetItemData(method)), write);
        antenna->UpdateHeightText();
        Cvsurvobj* survey = occ->m_pSurvey;
        if ((scope == kScopeLater || scope == kScopeAll) && survey) {
            // Runs after the occupation's own set-up has been written, because that set-up is
            // handed over as the pattern for the others.
            survey->ApplyAntennaSetup(scope == kScopeAll ? 1 : 0, &ant);
            survey->Invalidate(kInvMain);
        } else {
            antenna->Invalidate(kInvMain);
        }
        // The occupation's row in the summary list (the others' rows follow their set-ups).
        if (m_pDoc && survey)
            if (const auto& update = tTimelineSeams::Get().summaryUpdateImage) update(*m_pDoc, *occ);
    }
    if (m_pDoc) m_pDoc->m_bEditing = 0;
    // Only a step that was really opened is ended; a nonzero result also implies that the group
    // exists.
    if (opened) group->EndAction();
    return true;
}

void CAntennaPage::OnOK()
{
    if (!ApplyAntenna()) return;
    if (auto* sheet = dynamic_cast<COccSheet*>(GetSheet())) {
        // In the occupation sheet the remaining work is the sheet's; the code below serves a plain
        // property sheet.
        sheet->ApplyPages(kVoAntenna, 1);
        return;
    }
    if (m_pAntenna && m_pAntenna->m_pOcc) m_pAntenna->m_pOcc->m_bDialogOpen = 0;
    if (CPropertySheet* sheet = GetSheet()) sheet->DestroyWindow();
}

void CAntennaPage::OnCancel()
{
    if (auto* sheet = dynamic_cast<COccSheet*>(GetSheet())) sheet->CloseSheet();
}

BOOL CAntennaPage::OnSetActive()
{
    // The edited occupations are selected again in the timeline.
    bool first = true;
    if (m_pOccupations)
        for (POSITION pos = m_pOccupations->GetHeadPosition(); pos;) {
            auto* occ = static_cast<Cvoccobj*>(m_pOccupations->GetNext(pos));
            if (occ->m_bSelected) continue;
            // The first occupation that has to be selected is passed 0 and the following ones 1;
            // those already selected are skipped and do not count as first.
            occ->Select(first ? 0 : 1, 1);
            first = false;
        }
    if (GetSafeHwnd()) UpdateData(FALSE);
    return CPropertyPage::OnSetActive();
}

void CAntennaPage::OnHelp()
{
    if (const auto& help = tTimelineSeams::Get().help) help(kHelpContext);
}
