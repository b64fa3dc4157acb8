/*
 * Shows a survey's occupations in a six-column list, takes cell edits back into the occupation,
 * station and antenna objects, and prints the list. LoadRows picks the occupations and fills the
 * list; from then on the object at a position of m_rows is the one shown in that list row, and
 * lookup, removal, swapping and sorting keep the two in step. Cell messages fill the combo boxes,
 * prepare the time editors and apply the result. The selected rows are passed on to the timeline,
 * and the remove and toggle commands act on them.
 */
#include "timeline/dialogs/CSummListView.h"

#include "baseline-engine/util/userutil.h"
#include "base/taldrun/Taldrun.h"
#include "components/ulvanta/Ulvanta.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/COccSheet.h"
#include "platform/win/WinCtrl.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/views/CInPlaceEdit.h"
#include "timeline/views/CTimeEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CSummListView, CListView3)

BEGIN_MESSAGE_MAP(CSummListView, CListView3)
    ON_MESSAGE(LV3M_FILLCOMBO, OnFillCombo)
    ON_MESSAGE(LV3M_CELLCHANGED, OnCellChanged)
    ON_MESSAGE(LV3M_BEGINEDIT, OnBeginEdit)
    ON_COMMAND(kToggleDeleted, OnToggleDeleted)
    ON_UPDATE_COMMAND_UI(kToggleDeleted, OnUpdateToggleDeleted)
    ON_COMMAND(kRemove, OnRemove)
    ON_UPDATE_COMMAND_UI(kRemove, OnUpdateRemove)
    ON_COMMAND(kPrint, OnPrint)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace summ_list {

// Both tables run by column: 0 station name, 1 start time, 2 duration, 3 antenna height, 4 height
// method, 5 antenna type. The column switches below rely on this order.
constexpr int kWidths[6] = {130, 130, 75, 95, 200, 130};
constexpr short kKinds[6] = {CListView3::CellEditDropDown, CListView3::CellEditTime, CListView3::CellEditTime,
                             CListView3::CellEditText, CListView3::CellEditDropList, CListView3::CellEditDropList};

Cdantobj* Antenna(Cvoccobj& occ) { return occ.m_pOcc ? occ.m_pOcc->GetAntInfo() : nullptr; }

// The catalogue entry of a type number, or of a name.
bool EntryByNumber(int number, tTaldrunAntennaRecord& entry)
{
    entry.typeNumber = number;
    return TaldrunFindAntenna(CSummListView::kAntennaGroup, kTaldrunByNumber, &entry) == 0;
}

bool EntryByName(const CString& name, tTaldrunAntennaRecord& entry)
{
    // strncpy stops at 40 characters and then writes no terminator, so the field is zeroed
    // beforehand. Longer names are looked up by their first 40 characters.
    std::memset(entry.name, 0, sizeof entry.name);
    std::strncpy(entry.name, name.GetString(), 40);
    return TaldrunFindAntenna(CSummListView::kAntennaGroup, kTaldrunByName, &entry) == 0;
}

// Adds a bitmap of the resource library to the image list; -1 when it cannot be had.
int AddBitmap(CImageList& images, UINT id)
{
    const std::string* file = CUiResources::FindBitmap(id);
    if (!file) return -1;
    const std::optional<DibBlock> dib = ReadBmpFile(*file);
    std::unique_ptr<Bitmap> bits = dib ? DIBToBitmap(&*dib, nullptr) : nullptr;
    CBitmap bitmap;
    if (!bits || !bitmap.Attach(std::shared_ptr<Bitmap>(std::move(bits)))) return -1;
    return images.Add(&bitmap, RGB(255, 255, 255));
}

} // namespace summ_list

CSummListView::CSummListView(Cvsurvobj* survey) : m_pSurvey(survey)
{
    // The pictures' white is their background.
    m_images.Create(kSmallIconSize, kSmallIconSize, ILC_COLOR24 | ILC_MASK, 4, 0);
    // A picture that cannot be loaded leaves -1 in its own slot and the others still load; the
    // list gets the image list only if at least one did.
    for (UINT k = 0; k < 4; ++k) m_rowImages[k] = summ_list::AddBitmap(m_images, kFirstRowBitmap + k);
    if (m_images.GetImageCount() > 0) m_pSmallImages = &m_images;
}

int CSummListView::RowImage(const Cvoccobj& occ) const
{
    // Slots 0 and 1 are for occupations with a station, 2 and 3 for roving ones; the odd slot of
    // each pair marks deleted or excluded. A roving, excluded occupation gives 2 + 1 = 3.
    const int kind = (occ.m_pStation ? 0 : 2) + (occ.m_bDeleted || occ.m_bExcluded ? 1 : 0);
    return m_rowImages[kind];
}

CTimelineDoc* CSummListView::Document() const { return m_pSurvey ? m_pSurvey->m_pDoc : nullptr; }

int CSummListView::Writes() const
{
    // The flag handed to the station and antenna setters: 1 only while the document has a data
    // group that is bound to the project, 0 also when there is no survey or document.
    CTimelineDoc* doc = Document();
    Cdgroupobj* group = doc ? doc->GetDataGroup() : nullptr;
    return group && group->IsBoundToProject() ? 1 : 0;
}

void CSummListView::OnInitialUpdate()
{
    for (int c = 0; c < 6; ++c) {
        InsertColumn(c, LoadStr(kFirstTitle + static_cast<UINT>(c)), LVCFMT_LEFT, summ_list::kWidths[c]);
        SetColumnEditKind(c, summ_list::kKinds[c]);
    }
    // The times' columns show their whole texts whatever the screen's font (the widths above
    // leave a start time cut to "00:00:00.0  200..." in a wider font than the one they were made for).
    FitColumnToText(1, "00:00:00.0  0000/00/00");
    FitColumnToText(2, "00:00:00");
    LoadRows();
}

void CSummListView::RefreshList()
{
    // The cell editor sits on a row that is about to be deleted, so it is closed first. Reloading
    // brings back the survey's own order, and the last sort column is then applied again.
    EndCellEdit(false);
    DeleteAllItems();
    LoadRows();
    SortRows(m_nSortColumn);
}

void CSummListView::LoadRows()
{
    // Emptying the list drops pointers only; the occupations live on. The list items must already
    // be gone, as the second loop inserts from row 0 on.
    m_rows.RemoveAll();
    CTimelineDoc* doc = Document();
    if (!m_pSurvey || !doc) return;
    for (POSITION pos = m_pSurvey->m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_pSurvey->m_occs.GetNext(pos));
        if (occ->m_bRemoved) continue;
        if (occ->m_pStation ? doc->m_bShowOccupations : doc->m_bShowKinematic) m_rows.AddTail(occ);
    }
    int row = 0;
    for (POSITION pos = m_rows.GetHeadPosition(); pos; ++row) FillRowAt(row, static_cast<Cviewobj*>(m_rows.GetNext(pos)), true);
}

int CSummListView::FindObjectRow(Cviewobj* object) const
{
    int k = 0;
    for (POSITION pos = m_rows.GetHeadPosition(); pos; ++k)
        if (m_rows.GetNext(pos) == object) return k;
    return -1;
}

Cvoccobj* CSummListView::OccupationAt(int row) const
{
    // A row of -1, as FindObjectRow gives for an unknown object, ends here as null. While SortRows
    // runs, the order is taken from m_sorting, because m_rows is brought up to date only at the
    // end.
    if (row < 0 || row >= m_rows.GetCount()) return nullptr;
    auto* object = !m_sorting.empty() ? m_sorting[static_cast<std::size_t>(row)]
                                      : static_cast<Cviewobj*>(m_rows.GetAt(m_rows.FindIndex(row)));
    return object && object->m_nKind == kVoOccupation ? static_cast<Cvoccobj*>(object) : nullptr;
}

std::string CSummListView::MethodText(Cvoccobj& occ)
{
    Cdantobj* ant = summ_list::Antenna(occ);
    if (!ant) return std::string();
    // There are three ways to a text: a negative method gives the no-method text; otherwise the
    // catalogue is asked for the antenna type and then for the method's name; if either is
    // unknown, the antenna supplies its own string.
    const int method = ant->GetMethodData()->method;
    if (method < 0) return std::string(LoadStr(kNoMethodText));
    tTaldrunAntennaRecord entry;
    tTaldrunMethodRecord record;
    if (summ_list::EntryByNumber(ant->GetSetupData()->antennaType, entry) &&
        TaldrunMethod(&entry, static_cast<std::int16_t>(method), &record) == 0)
        return record.name;
    return ant->GetAntMethodString(-99, -99, 1);
}

std::string CSummListView::TypeText(Cvoccobj& occ)
{
    Cdantobj* ant = summ_list::Antenna(occ);
    tTaldrunAntennaRecord entry;
    return ant && summ_list::EntryByNumber(ant->GetSetupData()->antennaType, entry) ? std::string(entry.name) : std::string();
}

int CSummListView::FillRow(Cviewobj* object, bool insert)
{
    if (!object || object->m_nKind != kVoOccupation) return 0;
    const int row = FindObjectRow(object);
    return row < 0 ? 0 : FillRowAt(row, object, insert);
}

int CSummListView::FillRowAt(int row, Cviewobj* object, bool insert)
{
    if (!object || object->m_nKind != kVoOccupation) return 0;
    auto& occ = *static_cast<Cvoccobj*>(object);
    Cdoccobj& data = *occ.m_pOcc;
    Cdstatobj* station = occ.m_pStation ? data.GetStatInfo() : nullptr;
    const CString name = station ? CString(station->point_.shortName) : CString(kRovingText);
    if (insert) InsertItem(row, name, RowImage(occ));
    else {
        SetItemText(row, 0, name);
        SetItemImage(row, RowImage(occ));
    }
    const bool warning = data.GetValidation() != 0 || (station && station->GetValidation() != 0);
    // The mask names the selection bit but the value never sets it, so filling a row deselects it
    // along with updating its warning mark.
    SetItemState(row, warning ? kListWarningState : 0, LVIS_SELECTED | kListWarningState);
    const CTimePlus start(data.GetStartTime(0)), stop(data.GetStopTime(0));
    SetItemText(row, 1, start.Format("%H:%M:%S.S  %Y/%m/%d", 0).c_str());
    SetItemText(row, 2, (stop - start).Format("%H:%M:%S").c_str());
    char height[32] = "";
    if (Cdantobj* ant = summ_list::Antenna(occ)) std::snprintf(height, sizeof height, "%7.4f", ant->GetAntHeight(1));
    SetItemText(row, 3, height);
    // Rows of the same set-up ask the catalogue once: the texts of the last type and method.
    struct Cached {
        int type = -1, method = -1;
        std::string typeText, methodText;
        bool valid = false;
    };
    static Cached cached;
    if (row == 0 && insert) cached = Cached();   // a new fill asks again (the catalogue may have changed)
    const Cdantobj* ant = summ_list::Antenna(occ);
    const int type = ant ? ant->setup_.antennaType : -1, method = ant ? ant->method_.method : -1;
    // The method's name depends on the type, so a new type renews both texts and a new method only
    // its own. For rows with type and method 5/1, 5/1 and 5/2, the first asks for both, the second
    // for nothing, the third for the method.
    if (!cached.valid || type != cached.type) {
        cached.typeText = TypeText(occ);
        cached.type = type;
        cached.methodText = MethodText(occ);
    } else if (method != cached.method) {
        cached.methodText = MethodText(occ);
    }
    cached.method = method;
    cached.valid = true;
    SetItemText(row, 4, cached.methodText.c_str());
    SetItemText(row, 5, cached.typeText.c_str());
    RefreshCellEditor();
    return 1;
}

void CSummListView::UpdateObject(Cviewobj* object)
{
    // An object that is not in the list may have come under the display switches since, so
    // everything is reloaded; if it is still hidden, the reload leaves it out.
    if (FindObjectRow(object) < 0) RefreshList();
    else FillRow(object, false);
}

bool CSummListView::RemoveObject(Cviewobj* object)
{
    const int row = FindObjectRow(object);
    if (row < 0) return false;
    if (m_bEditing && m_nEditRow == row) EndCellEdit(false);
    // The object and its list row go together; dropping one alone would pair each later row with
    // the wrong occupation.
    m_rows.RemoveAt(m_rows.FindIndex(row));
    DeleteItem(row);
    return true;
}

void CSummListView::UpdateObjectState(Cviewobj* object)
{
    const int row = FindObjectRow(object);
    Cvoccobj* occ = OccupationAt(row);
    if (!occ) return;
    Cdstatobj* station = occ->m_pStation ? occ->m_pOcc->GetStatInfo() : nullptr;
    const bool warning = occ->m_pOcc->GetValidation() != 0 || (station && station->GetValidation() != 0);
    SetItemState(row, warning ? kListWarningState : 0, LVIS_SELECTED | kListWarningState);
}

int CSummListView::CompareRows(int a, int b) const
{
    Cvoccobj* x = OccupationAt(a);
    Cvoccobj* y = OccupationAt(b);
    // SortRows swaps on a positive result only, so -9 means that the two rows cannot be compared
    // and stay as they stand. Empty texts and columns without a case end the same way.
    if (!x || !y) return -9;
    switch (m_nSortColumn) {
    case 0:
    case 4:
    case 5: {
        const CString s = GetItemText(a, m_nSortColumn), t = GetItemText(b, m_nSortColumn);
        if (s.IsEmpty() || t.IsEmpty()) return -9;
        // Compares bytes, so capitals come before small letters: "Base2" sorts before "base1".
        return std::strcmp(s.GetString(), t.GetString());
    }
    case 1: {
        const CTimePlus s(x->m_pOcc->GetStartTime(0)), t(y->m_pOcc->GetStartTime(0));
        return s < t ? -1 : s > t ? 1 : 0;
    }
    case 2: {
        const auto d = [](Cvoccobj* o) {
            return CTimePlus(o->m_pOcc->GetStopTime(0)).GetGPSTime() - CTimePlus(o->m_pOcc->GetStartTime(0)).GetGPSTime();
        };
        const auto s = d(x), t = d(y);
        return s < t ? -1 : s > t ? 1 : 0;
    }
    case 3: {
        const double s = summ_list::Antenna(*x)->GetAntHeight(1), t = summ_list::Antenna(*y)->GetAntHeight(1);
        return s < t ? -1 : s > t ? 1 : 0;
    }
    default: return -9;
    }
}

void CSummListView::SwapRows(int a, int b)
{
    if (!m_sorting.empty()) {
        std::swap(m_sorting[static_cast<std::size_t>(a)], m_sorting[static_cast<std::size_t>(b)]);
    } else {
        const POSITION pa = m_rows.FindIndex(a), pb = m_rows.FindIndex(b);
        CObject* oa = m_rows.GetAt(pa);
        m_rows.SetAt(pa, m_rows.GetAt(pb));
        m_rows.SetAt(pb, oa);
    }
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CString ta = GetItemText(a, c);
        SetItemText(a, c, GetItemText(b, c));
        SetItemText(b, c, ta);
    }
    // The pictures and the warning bits go with the rows; the selection stays with the positions.
    const int ia = GetItemImage(a), ib = GetItemImage(b);
    SetItemImage(a, ib);
    SetItemImage(b, ia);
    const UINT wa = GetItemState(a, kListWarningState), wb = GetItemState(b, kListWarningState);
    SetItemState(a, wb, kListWarningState);
    SetItemState(b, wa, kListWarningState);
}

void CSummListView::SortRows(int column)
{
    // Stored before the row count is tested, so a list too short to sort still remembers the
    // column for the next RefreshList.
    m_nSortColumn = static_cast<short>(column);
    const int n = static_cast<int>(m_rows.GetCount());
    if (n < 2) return;
    m_sorting.clear();
    for (POSITION pos = m_rows.GetHeadPosition(); pos;) m_sorting.push_back(static_cast<Cviewobj*>(m_rows.GetNext(pos)));
    // A Shell sort: the gap starts at half the row count and halves down to 1, for 10 rows 5, 2,
    // 1. Each row moves up in steps of the gap until the one before it is not greater. Equal rows
    // are not swapped with each other, yet the longer steps can still change their order.
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; ++i)
            for (int j = i - gap; j >= 0; j -= gap) {
                const int order = CompareRows(j, j + gap);
                if (order <= 0) break;
                SwapRows(j, j + gap);
            }
    // The new order goes into m_rows before m_sorting is cleared, since OccupationAt turns back to
    // m_rows as soon as m_sorting is empty.
    POSITION pos = m_rows.GetHeadPosition();
    for (Cviewobj* object : m_sorting) {
        m_rows.SetAt(pos, object);
        m_rows.GetNext(pos);
    }
    m_sorting.clear();
}

LRESULT CSummListView::OnFillCombo(WPARAM, LPARAM cell)
{
    const int row = LOWORD(cell), column = HIWORD(cell);
    Cvoccobj* occ = OccupationAt(row);
    auto* combo = dynamic_cast<CComboBox*>(GetCellEditor());
    if (!occ || !combo) return -1;
    // An occupation whose dialog is open is not edited in the list as well: the request goes to
    // the dialog and -1 refuses the cell edit.
    if (occ->m_bDialogOpen) {
        occ->OpenDialog(nullptr);
        return -1;
    }
    combo->ResetContent();
    if (column == 0) {
        if (GetItemText(row, 0) == kRovingText) return -1;
        CTimelineDoc* doc = Document();
        if (doc)
            for (POSITION pos = doc->m_Stations.GetHeadPosition(); pos;) {
                auto* marker = static_cast<Cvstatobj*>(doc->m_Stations.GetNext(pos));
                if (!marker->m_pStat) continue;
                const char* name = marker->m_pStat->point_.shortName;
                if (combo->FindString(-1, name) < 0) combo->AddString(name);
            }
        return 1;
    }
    if (column == 4) {
        tTaldrunAntennaRecord entry;
        // Offers only the methods of the type shown in column 5, at most ten and fewer when a -1
        // ends them. The no-method entry is added even if the type is unknown.
        if (summ_list::EntryByName(GetItemText(row, 5), entry))
            for (int k = 0; k < 10 && entry.methods[k] != -1; ++k) {
                tTaldrunMethodRecord method;
                if (TaldrunMethod(&entry, static_cast<std::int16_t>(entry.methods[k]), &method) == 0) combo->AddString(method.name);
            }
        combo->AddString(LoadStr(kNoMethodText));
        return 1;
    }
    if (column == 5) {
        std::int16_t cursor = 0;
        tTaldrunAntennaRecord entry;
        while (TaldrunNextAntenna(kAntennaGroup, &cursor, &entry) == 0) combo->AddString(entry.name);
        return 1;
    }
    return 0;
}

LRESULT CSummListView::OnBeginEdit(WPARAM, LPARAM cell)
{
    const int row = LOWORD(cell), column = HIWORD(cell);
    Cvoccobj* occ = OccupationAt(row);
    if (!occ) return -1;
    if (occ->m_bDialogOpen) {
        occ->OpenDialog(nullptr);
        return -1;
    }
    auto* box = dynamic_cast<CTimeEdit*>(GetCellEditor());
    const COLORREF window = 0;
    if (box && column == 1) box->Setup(CTimePlus(occ->m_pOcc->GetStartTime(0)), nullptr, &window);
    if (box && column == 2)
        box->SetupSpan(CTimeSpanPlus(occ->m_pOcc->GetStopTime(0) - occ->m_pOcc->GetStartTime(0)), nullptr, &window, 1);
    return 1;
}

LRESULT CSummListView::OnCellChanged(WPARAM, LPARAM cell)
{
    const int row = LOWORD(cell), column = HIWORD(cell);
    Cvoccobj* occ = OccupationAt(row);
    if (!occ) return -1;
    Cdoccobj& data = *occ->m_pOcc;
    Cdantobj* ant = summ_list::Antenna(*occ);
    CTimelineDoc* doc = Document();
    // The flag is raised for the whole change and then put back to what it was, so a change inside
    // another keeps the outer one's value. Each case must leave with break, not return, or the
    // flag would stay raised.
    const int wasEditing = doc ? doc->m_bEditing : 0;
    if (doc) doc->m_bEditing = 1;
    const int write = Writes();
    const CString text = GetItemText(row, column);
    LRESULT answer = 1;
    switch (column) {
    case 0:
        // The station takes the name (bound to the project, its Point row too); a roving segment
        // has no station, and a name the station cannot take is refused.
        if (Cdstatobj* station = occ->m_pStation ? data.GetStatInfo() : nullptr;
            station && station->SetStatShortName(text.GetString(), write)) {
            occ->Invalidate(kInvOwnPane);
        } else {
            answer = -1;
        }
        break;
    case 1:
    case 2: {
        // The time is read from the editor, not from the cell's text, so the editor must still
        // exist here; without a valid one the change is refused.
        auto* box = dynamic_cast<CTimeEdit*>(GetCellEditor());
        if (!box || !box->IsValid()) {
            answer = -1;
            break;
        }
        int done = 0;
        if (column == 1) {
            const CTimePlus start = box->GetTime();
            // With GetStartTime(1) at 10:00, a new start of 09:50 goes the first way: the overlap
            // flag is set before SetTimes and the stop comes from GetStopTime(1). A start of 10:05
            // keeps the stop from GetStopTime(0).
            if (start < CTimePlus(data.GetStartTime(1))) {
                occ->m_bCheckOverlap = 1;
                done = occ->SetTimes(start, CTimePlus(data.GetStopTime(1)), 1, 1, 3);
            } else {
                done = occ->SetTimes(start, CTimePlus(data.GetStopTime(0)), 1, 1, 1);
            }
        } else {
            // The stop is counted from the current start: from 10:00:00 a span of 00:30:00 gives
            // 10:30:00. If that lies beyond GetStopTime(1), the overlap flag is set and the start
            // passed on is GetStartTime(1).
            const CTimePlus stop = CTimePlus(data.GetStartTime(0)) + box->GetSpan();
            if (stop > CTimePlus(data.GetStopTime(1))) {
                occ->m_bCheckOverlap = 1;
                done = occ->SetTimes(CTimePlus(data.GetStartTime(1)), stop, 1, 2, 3);
            } else {
                done = occ->SetTimes(CTimePlus(data.GetStartTime(0)), stop, 1, 2, 1);
            }
        }
        if (!done) answer = -1;
        else occ->Invalidate(kInvOwnPane);
        break;
    }
    case 3: {
        // An empty text reads as a height of 0.
        const std::string value = text.GetString();
        if (!ant || !text_is_decimal(value.c_str())) {
            answer = -1;
            break;
        }
        ant->SetAntHeight(std::atof(value.c_str()), write);
        if (occ->m_pAntenna) occ->m_pAntenna->UpdateHeightText();
        break;
    }
    case 4: {
        if (!ant) {
            answer = -1;
        } else if (text == LoadStr(kNoMethodText)) {
            ant->SetAntHeightMeasMethod(-1, write);
            if (occ->m_pAntenna) occ->m_pAntenna->UpdateHeightText();
        } else {
            tTaldrunAntennaRecord entry;
            if (!summ_list::EntryByName(GetItemText(row, 5), entry)) {
                answer = -1;
                break;
            }
            // The combo gave only a name; its number is found by going through the type's own
            // methods again, so a method of the same name under another type cannot be picked.
            for (int k = 0; k < 10 && entry.methods[k] != -1; ++k) {
                tTaldrunMethodRecord method;
                if (TaldrunMethod(&entry, static_cast<std::int16_t>(entry.methods[k]), &method) == 0 && text == method.name) {
                    ant->SetAntHeightMeasMethod(entry.methods[k], write);
                    if (occ->m_pAntenna) occ->m_pAntenna->UpdateHeightText();
                    break;
                }
            }
        }
        break;
    }
    case 5: {
        tTaldrunAntennaRecord entry;
        if (!ant || !summ_list::EntryByName(text, entry)) {
            answer = -1;
            break;
        }
        ant->SetAntType(entry.typeNumber, write);
        // The height method hangs on the antenna type, so a new type brings its default method, or
        // none when it has no usable default. A row that shows no method keeps none.
        if (GetItemText(row, 4) != LoadStr(kNoMethodText)) {
            tTaldrunMethodRecord method;
            if (entry.defaultMethod == -1 ||
                TaldrunMethod(&entry, static_cast<std::int16_t>(entry.defaultMethod), &method) != 0) {
                SetItemText(row, 4, LoadStr(kNoMethodText));
                ant->SetAntHeightMeasMethod(-1, write);
            } else {
                SetItemText(row, 4, method.name);
                ant->SetAntHeightMeasMethod(entry.defaultMethod, write);
            }
        }
        break;
    }
    default: answer = -1; break;
    }
    if (doc) doc->m_bEditing = wasEditing;
    if (answer != -1 && column != 4) UpdateObjectState(occ);
    return answer;
}

// ---- the timeline's selection and the sheet

void CSummListView::SelectInTimeline()
{
    CTimelineDoc* doc = Document();
    // Passed as 0 for the first selected occupation and as 1 for those after it: with rows 2 and 5
    // selected, row 2 gets 0 and row 5 gets 1.
    int keep = 0;
    for (int row = 0; row < GetItemCount(); ++row) {
        if (!(GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) continue;
        Cvoccobj* occ = OccupationAt(row);
        if (!occ) continue;
        if (doc && m_pSurvey && doc->GetCurrentSurvey() != m_pSurvey) m_pSurvey->MakeCurrent();
        occ->Select(keep, 1);
        keep = 1;
    }
}

void CSummListView::OpenProperties()
{
    // Works in row mode only, when the focus column is -1; with a cell focused, or with nothing
    // focused (-2), no sheet opens.
    if (GetFocusColumn() != -1) return;
    COccSheet* sheet = nullptr;
    bool first = true;
    for (int row = 0; row < GetItemCount(); ++row) {
        if (!(GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) continue;
        Cvoccobj* occ = OccupationAt(row);
        if (!occ) continue;
        // The first selected occupation opens the sheet and the later ones join it. If the dialog
        // that opens is not a COccSheet, sheet is null and the later ones are left out.
        if (first) sheet = dynamic_cast<COccSheet*>(occ->OpenDialog(this));
        else if (sheet) sheet->AddOccupation(occ);
        first = false;
    }
}

bool CSummListView::OnReflectedNotify(UINT code, NMLISTVIEW& nm)
{
    CListView3::OnReflectedNotify(code, nm);
    if (code == NM_CLICK) SelectInTimeline();
    else if (code == NM_DBLCLK) OpenProperties();
    else if (code == LVN_COLUMNCLICK && nm.iSubItem >= 0) {
        m_nSortColumn = static_cast<short>(nm.iSubItem);
        SortRows(m_nSortColumn);
    }
    return false;
}

bool CSummListView::OnListKey(UINT key, bool shift)
{
    const bool own = CListView3::OnListKey(key, shift);
    if (key == VK_TAB || key == VK_UP || key == VK_DOWN) SelectInTimeline();
    else if (key == VK_RETURN) OpenProperties();
    return own;
}

void CSummListView::OnRButtonDown(UINT flags, CPoint point)
{
    // As a left click left of the row's texts: row mode on the row under the click (nothing
    // focused without one).
    EndCellEdit(true);
    const int row = HitTest(CPoint(4, point.y));
    SetFocusColumn(row < 0 ? -2 : -1);
    if (row >= 0) UserSelect(row, (flags & (MK_SHIFT | MK_CONTROL)) != 0);
    // The timeline takes over the selection before the menu opens, because the update handlers of
    // the menu's commands judge by the document's selection.
    SelectInTimeline();
    CMenu menu;
    if (!menu.LoadMenu(kContextMenu) || !menu.GetSubMenu(0)) return;
    CPoint at = point;
    ClientToScreen(&at);
    // Its commands come back through the summary's window.
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, GetParent() ? GetParent() : this);
}

void CSummListView::OnToggleDeleted()
{
    for (int row = 0; row < GetItemCount(); ++row)
        if (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
            if (Cvoccobj* occ = OccupationAt(row)) occ->ToggleDelete();
}

void CSummListView::OnUpdateToggleDeleted(CCmdUI* ui)
{
    CTimelineDoc* doc = Document();
    ui->Enable(doc && doc->m_bSelCanDelete && !doc->m_Selection.IsEmpty());
}

void CSummListView::OnRemove()
{
    // With a cell editor open the command is meant for its text: the Delete key is passed on to it
    // and no occupation is removed.
    if (CWnd* editor = GetCellEditor()) {
        editor->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
        return;
    }
    // Each removal takes its row away (RemoveObject).
    for (int row = FindSelectedRow(true); row >= 0; row = FindSelectedRow(true)) {
        Cvoccobj* occ = OccupationAt(row);
        if (!occ) {
            // Deselected, or FindSelectedRow would return this same row for ever.
            SetItemState(row, 0, LVIS_SELECTED);
            continue;
        }
        // The removal may already have taken the row out through the summary seam, which the count
        // tells. If it has not, the row is taken out here, so that the loop moves on.
        const int before = GetItemCount();
        occ->Remove(1);
        if (GetItemCount() == before) RemoveObject(occ);
    }
}

void CSummListView::OnUpdateRemove(CCmdUI* ui)
{
    CTimelineDoc* doc = Document();
    ui->Enable(doc && doc->m_bSelCanRemove && !doc->m_Selection.IsEmpty());
}

// ---- printing

void CSummListView::PrintPage(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    const int width = std::max(1, client.Width());
    // The scale is the same in both directions and makes the list's width fill the page: 800 units
    // on a page 4800 dots wide give 6 dots per unit.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(width, width);
    const int pageWidth = dc.GetDeviceCaps(HORZRES);
    dc.SetViewportExt(pageWidth, pageWidth);
    dc.SetViewportOrg(0, 0);
    dc.SetBkMode(TRANSPARENT);
    const std::string heading = LoadStr(kPrintHeading);
    dc.TextOut(0, 0, heading.c_str(), static_cast<int>(heading.size()));
    POINT at{35, 270};
    dc.DPtoLP(&at);
    int x = at.x;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CListViewColumn* column = GetColumn(c);
        if (column) dc.TextOut(x, at.y, column->heading.GetString(), column->heading.GetLength());
        x += GetColumnWidth(c);
    }
    const int saved = dc.SaveDC();
    dc.SelectStockObject(BLACK_PEN);
    dc.MoveTo(0, at.y + 15);
    dc.LineTo(x, at.y + 15);
    dc.RestoreDC(saved);
    // Moves the origin 300 dots down, so that the rows, which the list paints from its own 0, come
    // below the headings at 270. This must follow the heading output, which would otherwise move
    // too.
    dc.SetViewportOrg(0, 300);
    SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0x4 /* PRF_CLIENT */);
}

void CSummListView::OnPrint()
{
    CPrintDialog dialog(FALSE, 0x14000C);
    if (dialog.DoModal() != IDOK) return;
    CDC dc;
    const bool made = dc.CreatePrinterDC(dialog.GetDeviceName().GetString()) != FALSE;
    const std::string title = LoadStr(kPrintHeading);
    DOCINFO job;
    job.lpszDocName = title.c_str();
    const std::string output = dialog.m_choice.outputFile.GetString();
    // The job holds pointers into title and output, so both strings must live until StartDoc has
    // returned.
    if (!output.empty()) job.lpszOutput = output.c_str();
    if (!made || dc.StartDoc(&job) <= 0) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // Printed in white, from the first row, the window as tall as all rows.
    const COLORREF textBack = GetTextBkColor(), back = GetBkColor();
    SetTextBkColor(0xFFFFFF);
    SetBkColor(0xFFFFFF);
    // Goes back to the first row and the left edge: with row 12 on top and rows 18 high, the
    // vertical step is -216. The row rectangles below are measured from this position.
    Scroll(CSize(-GetScrollX(), -GetTopIndex() * GetRowHeight()));
    // The page spans the rows' whole width: the window takes the bounding rectangle of every row
    // while it prints, and its own place back after.
    CRect placed;
    GetWindowRect(&placed);
    POINT corner{placed.left, placed.top};
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&corner);
    placed.OffsetRect(corner.x - placed.left, corner.y - placed.top);
    CRect rows(0, 0, 0, 0);
    for (int k = 0; k < GetItemCount(); ++k) {
        RECT r{};
        if (GetItemRect(k, &r, LVIR_BOUNDS)) rows.UnionRect(rows, r);
    }
    const bool grown = rows.Width() > 0 && rows.Height() > 0;
    if (grown) MoveWindow(placed.left, placed.top, std::max<int>(rows.right, 1), std::max<int>(rows.bottom, 1), FALSE);
    dc.StartPage();
    PrintPage(dc);
    dc.EndPage();
    dc.EndDoc();
    if (grown) MoveWindow(&placed, FALSE);
    // A white background goes back as the system's window colour, which need not be white; a
    // colour other than white is restored as it was.
    SetTextBkColor(textBack == 0xFFFFFF ? GetSysColor(COLOR_WINDOW) : textBack);
    SetBkColor(back == 0xFFFFFF ? GetSysColor(COLOR_WINDOW) : back);
    Invalidate(TRUE);
}
