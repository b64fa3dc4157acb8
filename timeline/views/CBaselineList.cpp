/*
 * Shows a marker's baselines as list items and applies removal, the deleted toggle and double
 * clicks to the selected ones. Items hold no pointer to their baseline: the link is position
 * alone, with Fill and BaselineAt both walking the owner's list in order and skipping removed
 * baselines. An item must therefore be deleted whenever its baseline is removed, or the later
 * items would point at the wrong ones. The owner is not owned here, and a null owner gives an
 * empty list.
 */
#include "timeline/views/CBaselineList.h"

#include "components/ulvanta/Ulvanta.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/UiResources.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"

#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CBaselineList, CListCtrl)

namespace timeline_baselines {

constexpr COLORREF kWhite = 0xFFFFFF;

// Adds a bitmap of the resource library to the image list; -1 when it cannot be had.
int AddBitmap(CImageList& images, UINT id)
{
    const std::string* file = CUiResources::FindBitmap(id);
    if (!file) return -1;
    const std::optional<DibBlock> dib = ReadBmpFile(*file);
    // A file that cannot be read leaves bits null, which ends in the same -1 as an unknown id.
    std::unique_ptr<Bitmap> bits = dib ? DIBToBitmap(&*dib, nullptr) : nullptr;
    CBitmap bitmap;
    if (!bits || !bitmap.Attach(std::shared_ptr<Bitmap>(std::move(bits)))) return -1;
    return images.Add(&bitmap, static_cast<CBitmap*>(nullptr));
}

} // namespace timeline_baselines

// A bitmap that cannot be loaded leaves its index at -1 and does not stop the construction.
CBaselineList::CBaselineList(CWnd* parent, Cvstatblobj* owner) : m_pParent(parent), m_pOwner(owner)
{
    m_images.Create(11, 11, 0, 2, 2);
    m_nNormalImage = timeline_baselines::AddBitmap(m_images, kNormalBitmap);
    m_nDeletedImage = timeline_baselines::AddBitmap(m_images, kDeletedBitmap);
}

// With baselines A, B and C, where B is removed, index 1 gives C and index 2 gives null.
Cvblobj* CBaselineList::BaselineAt(int index) const
{
    if (!m_pOwner || index < 0) return nullptr;
    int k = 0;
    for (POSITION pos = m_pOwner->m_baselines.GetHeadPosition(); pos;) {
        auto* baseline = static_cast<Cvblobj*>(m_pOwner->m_baselines.GetNext(pos));
        if (baseline->m_bRemoved) continue;
        if (k++ == index) return baseline;
    }
    return nullptr;
}

int CBaselineList::ImageOf(const Cvblobj& baseline) const
{
    return baseline.m_bDeleted || baseline.m_bExcluded ? m_nDeletedImage : m_nNormalImage;
}

namespace timeline_baselines {

// The station id of the baseline's far end.
std::string FarEnd(const Cvblobj& baseline)
{
    // A baseline without a far station gets an empty name but keeps its item, so positions still
    // match.
    const Cvstatobj* far = baseline.m_pOtherStat;
    return far && far->m_pStat ? far->m_pStat->GetStationID(1) : std::string();
}

} // namespace timeline_baselines

void CBaselineList::Fill()
{
    SetBkColor(timeline_baselines::kWhite);
    SetTextBkColor(timeline_baselines::kWhite);
    m_pSmallImages = &m_images;
    DeleteAllItems();
    if (!m_pOwner) return;
    int index = 0;
    for (POSITION pos = m_pOwner->m_baselines.GetHeadPosition(); pos;) {
        auto* baseline = static_cast<Cvblobj*>(m_pOwner->m_baselines.GetNext(pos));
        if (baseline->m_bRemoved) continue;
        InsertItem(index++, timeline_baselines::FarEnd(*baseline).c_str(), ImageOf(*baseline));
    }
}

BOOL CBaselineList::RemoveSelected()
{
    BOOL removed = FALSE;
    // The search restarts from the top because a deletion moves later items up: with 0 and 1
    // selected, deleting 0 makes the other one the new 0. The item is deleted even without a
    // baseline, otherwise the loop would find it again without end.
    for (int index = GetNextItem(-1, LVNI_SELECTED); index >= 0; index = GetNextItem(-1, LVNI_SELECTED)) {
        if (Cvblobj* baseline = BaselineAt(index)) {
            m_pOwner->RemoveBaseline(baseline, 1);
            removed = TRUE;
        }
        DeleteItem(index);
    }
    return removed;
}

void CBaselineList::ToggleSelected()
{
    // The selection is gathered first because an item that is deleted and inserted again comes
    // back unselected. Each goes back at its old index, so the gathered numbers stay valid.
    std::vector<int> selected;
    for (int index = GetNextItem(-1, LVNI_SELECTED); index >= 0; index = GetNextItem(index, LVNI_SELECTED))
        selected.push_back(index);
    for (int index : selected) {
        Cvblobj* baseline = BaselineAt(index);
        if (!baseline) continue;
        baseline->ToggleDelete();
        const CString text = GetItemText(index, 0);
        DeleteItem(index);
        InsertItem(index, text, baseline->m_bDeleted ? m_nDeletedImage : m_nNormalImage);
    }
}

BOOL CBaselineList::GetItemRect(int index, LPRECT rect) const
{
    // Item 2 spans y 42 to 63 across the full width of 65. The rectangle is left untouched when
    // FALSE is returned.
    if (!rect || index < 0 || index >= GetItemCount()) return FALSE;
    *rect = RECT{0, index * kItemHeight, kWidth, (index + 1) * kItemHeight};
    return TRUE;
}

LRESULT CBaselineList::OnDblClk()
{
    if (!m_pOwner) return 0;
    for (int index = GetNextItem(-1, LVNI_SELECTED); index >= 0; index = GetNextItem(index, LVNI_SELECTED)) {
        Cvblobj* baseline = BaselineAt(index);
        RECT r;
        if (!baseline || !GetItemRect(index, &r)) continue;
        // The list's origin is taken as the lower left corner of the marker. With that corner at
        // (300, 80), item 1 gives the rectangle (300, 101) to (365, 122).
        const int dx = m_pOwner->m_rcExtent.left, dy = m_pOwner->m_rcExtent.bottom;
        baseline->OpenDialogAt(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
    }
    return 0;
}
