/*
 * Keeps a sorted list of record items, each with its own small data block holding a counted
 * reference to its record. FillByKind picks the document's records that may be shown and hands
 * them to Insert, which places the item and attaches the block. Lookups by index read the block
 * through itemData, and DeleteAllRecords gives the references back. The Properties command and the
 * context menu work from the block of the selected or hit item.
 */
#include "coordsys/automation/CVornaListCtrl.h"

#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/automation/CVornaRecord.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

#include <algorithm>

CVornaListCtrl::~CVornaListCtrl()
{
    // Removing the items alone would leave the blocks and their record references behind, since
    // the control stores them as plain numbers.
    DeleteAllRecords();
}

tVornaListItem* CVornaListCtrl::itemData(int item) const
{
    // Covers -1 too, which GetNextItem gives when nothing is selected, so callers need no check of
    // their own.
    if (item < 0 || item >= GetItemCount())
        return nullptr;
    return reinterpret_cast<tVornaListItem*>(GetItemData(item));
}

int CVornaListCtrl::Insert(CVornaRecord* record, UINT menu)
{
    if (!record)
        return -1;
    const std::string text = Utf16ToUtf8(record->GetNameW());
    const CString key(text.c_str());
    int at = 0;
    // Equal texts compare as 0 and are passed over, so a duplicate lands after the earlier one:
    // with "Alps" and "Bern" listed, "alps" goes in at 1.
    while (at < GetItemCount() && GetItemText(at, 0).CompareNoCase(key) <= 0)
        ++at;
    const int image = record->GetImageBase() + (record->IsUserRecord() ? 1 : 0) + (record->IsHidden() ? 2 : 0);
    const int index = InsertItem(at, text.c_str(), image);
    // Leaving before the block is made means that a failed insertion holds no reference.
    if (index < 0)
        return index;
    auto* data = new tVornaListItem{menu, record, m_pDocument};
    record->AddRef();
    SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
    return index;
}

CVornaRecord* CVornaListCtrl::GetRecord(int item) const
{
    const tVornaListItem* d = itemData(item);
    return d ? d->record : nullptr;
}

CVornaDoc* CVornaListCtrl::GetItemDocument(int item) const
{
    const tVornaListItem* d = itemData(item);
    return d ? d->document : nullptr;
}

UINT CVornaListCtrl::GetItemMenu(int item) const
{
    const tVornaListItem* d = itemData(item);
    return d ? d->menu : 0;
}

void CVornaListCtrl::DeleteAllRecords()
{
    for (int i = 0; i < GetItemCount(); ++i) {
        tVornaListItem* d = itemData(i);
        // The pointer is cleared before the block is freed, so a lookup in between finds nothing
        // rather than freed memory.
        SetItemData(i, 0);
        if (d && d->record)
            d->record->Release();
        delete d;
    }
    DeleteAllItems();
}

void CVornaListCtrl::FillByKind(int kind, CVornaRecord* group, UINT menu, bool leaveOutNewest)
{
    if (!m_pDocument)
        return;
    const double version = m_pDocument->CSIBVersion();
    auto listed = [&](const CVornaRecord* r) {
        return r && (!r->IsHidden() || m_bShowHidden) && r->IsSupportedInVersion(version);
    };
    auto insertAll = [&](const auto& records) {
        for (CVornaRecord* r : records) {
            if (!listed(r))
                continue;
            if (leaveOutNewest && (r->m_nKind == 0x60000012 || r->m_nKind == 0x60000013 || r->m_nKind == 0x60000014 ||
                                   r->m_nKind == 0x60000015))
                continue;  // Denmark, Hungarian EOV, double stereographic, grid projection
            Insert(r, menu);
        }
    };
    switch (kind) {
    case kEllipsoids: insertAll(m_pDocument->m_ellipsoids); break;
    case kGeoidModels: insertAll(m_pDocument->m_geoids); break;
    case kSites: insertAll(m_pDocument->m_sites); break;
    case kZoneGroups: insertAll(m_pDocument->m_zoneGroups); break;
    case kDatumGroups:
        // A group's IsHidden judges its members by the version stored in the group, not by an
        // argument, so the version must be set before listed runs.
        for (CVornaDatumGroupRecord* g : m_pDocument->m_datumGroups)
            g->SetVersion(version);
        insertAll(m_pDocument->m_datumGroups);
        break;
    case kDatumMembers:
        if (auto* g = dynamic_cast<CVornaDatumGroupRecord*>(group))
            insertAll(g->m_members);
        break;
    case kZones:
        if (auto* g = dynamic_cast<CVornaZoneGroupRecord*>(group))
            insertAll(g->m_members);
        break;
    default: break;
    }
}

CVornaRecord* CVornaListCtrl::propertiesRecord() const
{
    if (GetSelectedCount() != 1)
        return nullptr;
    CVornaRecord* r = GetRecord(GetNextItem(-1, LVNI_SELECTED));
    if (auto* group = dynamic_cast<CVornaDatumGroupRecord*>(r)) {
        // The preferred method falls back to the first member, which the version may not hold.
        const double version = m_pDocument ? m_pDocument->CSIBVersion() : 0;
        r = group->IsComplete() ? group->GetPreferredMethod(version) : nullptr;
        if (r && !r->IsSupportedInVersion(version))
            r = nullptr;
    }
    return r && r->IsComplete() ? r : nullptr;
}

bool CVornaListCtrl::CanShowProperties() const
{
    return propertiesRecord() != nullptr;
}

int CVornaListCtrl::ShowProperties()
{
    CVornaRecord* r = propertiesRecord();
    return r ? r->Edit(true, m_pDocument) : IDCANCEL;
}

BOOL CVornaListCtrl::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // With handlerInfo set, the framework only asks who would handle the command, so nothing may
    // run here and the base class answers.
    if (id == kPropertiesCommand && !handlerInfo) {
        if (code == CN_UPDATE_COMMAND_UI && extra) {
            static_cast<CCmdUI*>(extra)->Enable(CanShowProperties() ? TRUE : FALSE);
            return TRUE;
        }
        if (code == CN_COMMAND) {
            ShowProperties();
            return TRUE;
        }
    }
    return CListCtrlEx::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CVornaListCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_RBUTTONDOWN || message == WM_CONTEXTMENU) {
        // The casts to short keep coordinates left of or above the origin negative: 0xFFF6 becomes
        // -10, not 65526. A context-menu message carries screen coordinates, a button press client
        // ones, hence the conversion below.
        CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        if (message == WM_CONTEXTMENU)
            ScreenToClient(&point);
        const int item = HitTestItem(point);
        if (item >= 0) {
            TrackContextMenu(GetItemMenu(item), point);
            if (result)
                *result = 0;
            return TRUE;
        }
    }
    return CListCtrlEx::OnWndMsg(message, wParam, lParam, result);
}
