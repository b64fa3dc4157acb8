// Menus, accelerator tables and the menu side of command updates.
#include "platform/mfc/Menu.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Wnd.h"

// ---- CCmdUI

void CCmdUI::Enable(BOOL on)
{
    m_bEnabled = on != 0;
    m_bEnableChanged = true;
    if (m_pMenu) m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
}

void CCmdUI::SetCheck(int check)
{
    m_nCheck = check;
    if (m_pMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetText(const char* text)
{
    // A null text becomes the empty string, so the item's text is cleared.
    m_strText = text ? text : "";
    m_bTextChanged = true;
    if (m_pMenu) {
        // ModifyMenu writes the item's state afresh, so the grayed and checked bits are read first
        // and passed back with the new text.
        const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | (state & (MF_GRAYED | MF_CHECKED)), m_nID, m_strText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    // An id of 0, which separators carry, has nothing to route and counts as handled.
    if (!target || m_nID == 0) return TRUE;
    // Both flags are cleared before routing so that what is read afterwards comes from this call
    // and not from an earlier item updated through the same object.
    m_bEnableChanged = false;
    m_bContinueRouting = false;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that sets m_bContinueRouting declines the update, so it counts as no handler at
    // all.
    if (handled && m_bContinueRouting) handled = FALSE;
    // Without an update handler the item is enabled exactly when the target has a handler for the
    // command itself. As in MFC, passing a handler info asks OnCmdMsg to look the handler up
    // without running it. An Enable call made during routing takes precedence over this default.
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

// ---- CMenu

BOOL CMenu::LoadMenu(UINT id)
{
    const CMenuRes* res = CUiResources::FindMenu(id);
    return res ? LoadFrom(*res) : FALSE;
}

BOOL CMenu::LoadFrom(const CMenuRes& res)
{
    // Loading replaces the items the menu had.
    m_items.clear();
    for (const CMenuItemRes& r : res.items) {
        if (r.separator) {
            AppendMenu(MF_SEPARATOR);
        } else if (r.IsPopup()) {
            Item item;
            item.text = r.text;
            item.state = MF_POPUP;
            item.sub = std::make_unique<CMenu>();
            // The nested items are wrapped in a resource of their own so that the same method
            // loads sub-menus to any depth.
            CMenuRes sub;
            sub.items = r.popup;
            item.sub->LoadFrom(sub);
            m_items.push_back(std::move(item));
        } else {
            AppendMenu(MF_STRING | (r.grayed ? MF_GRAYED : 0) | (r.checked ? MF_CHECKED : 0), r.id, r.text);
        }
    }
    return TRUE;
}

CMenu::Item* CMenu::Find(UINT idOrPos, UINT flags)
{
    // A position counts only this menu's own items, while a command is searched for in the
    // sub-menus too. MF_BYCOMMAND is 0, so leaving out MF_BYPOSITION means by command.
    if (flags & MF_BYPOSITION) return idOrPos < m_items.size() ? &m_items[idOrPos] : nullptr;
    return FindCommand(idOrPos);
}

const CMenu::Item* CMenu::Find(UINT idOrPos, UINT flags) const { return const_cast<CMenu*>(this)->Find(idOrPos, flags); }

CMenu::Item* CMenu::FindCommand(UINT id)
{
    // The search goes depth first in item order and the first match wins. Sub-menu items are
    // entered but never matched themselves, and separators are skipped so that their id of 0 is
    // not found as a command. The pointer returned points into a vector, so inserting or deleting
    // items can invalidate it.
    for (Item& item : m_items) {
        if (item.sub) {
            if (Item* found = item.sub->FindCommand(id)) return found;
        } else if (!(item.state & MF_SEPARATOR) && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

UINT CMenu::GetMenuItemID(int pos) const
{
    // The sign is tested before the cast, which would turn a negative position into a huge one.
    if (pos < 0 || static_cast<size_t>(pos) >= m_items.size()) return static_cast<UINT>(-1);
    const Item& item = m_items[static_cast<size_t>(pos)];
    if (item.sub) return static_cast<UINT>(-1);
    return (item.state & MF_SEPARATOR) ? 0 : item.id;
}

CMenu* CMenu::GetSubMenu(int pos) const
{
    if (pos < 0 || static_cast<size_t>(pos) >= m_items.size()) return nullptr;
    return m_items[static_cast<size_t>(pos)].sub.get();
}

int CMenu::GetMenuString(UINT idOrPos, CString& text, UINT flags) const
{
    const Item* item = Find(idOrPos, flags);
    text = item ? item->text : CString();
    return text.GetLength();
}

UINT CMenu::GetMenuState(UINT idOrPos, UINT flags) const
{
    const Item* item = Find(idOrPos, flags);
    if (!item) return static_cast<UINT>(-1);
    // The state keeps only its low byte, leaving the bits above for the count: a sub-menu (0x10)
    // with 3 items gives 0x10 | 0x300 = 0x310.
    if (item->sub) return (item->state & 0xFF) | (item->sub->GetMenuItemCount() << 8);
    return item->state;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text)
{
    return InsertMenu(static_cast<UINT>(m_items.size()), flags | MF_BYPOSITION, id, text);
}

BOOL CMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR id, LPCTSTR text)
{
    // The new item goes to the end unless a place is found below, so a position past the last item
    // appends.
    size_t at = m_items.size();
    if (flags & MF_BYPOSITION) {
        if (pos < m_items.size()) at = pos;
    } else {
        for (size_t k = 0; k < m_items.size(); ++k)
            if (!m_items[k].sub && m_items[k].id == pos) at = k;
    }
    Item item;
    // Only state bits are stored; MF_BYPOSITION, which says how to read pos, is dropped.
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
    if (flags & MF_POPUP) {
        // id is the sub-menu, whose items are moved into this menu's new item.
        auto* sub = reinterpret_cast<CMenu*>(id);
        item.sub = std::make_unique<CMenu>();
        // Only the items are taken: the CMenu passed in stays the caller's, and later changes to
        // this sub-menu must go through GetSubMenu.
        if (sub) item.sub->m_items = std::move(sub->m_items);
    } else if (!(flags & MF_SEPARATOR)) {
        item.id = static_cast<UINT>(id);
    }
    item.text = text ? text : "";
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT idOrPos, UINT flags, UINT_PTR id, LPCTSTR text)
{
    Item* item = Find(idOrPos, flags);
    if (!item || item->sub) return FALSE;
    // The state is replaced and not merged, so a flag the caller leaves out is cleared.
    item->state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR);
    item->id = (flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(id);
    item->text = text ? text : "";
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT idOrPos, UINT flags)
{
    if (flags & MF_BYPOSITION) {
        if (idOrPos >= m_items.size()) return FALSE;
        // Erasing a sub-menu's item destroys the whole tree below it, since the item owns its
        // CMenu.
        m_items.erase(m_items.begin() + idOrPos);
        return TRUE;
    }
    for (size_t k = 0; k < m_items.size(); ++k) {
        if (!m_items[k].sub && !(m_items[k].state & MF_SEPARATOR) && m_items[k].id == idOrPos) {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(k));
            return TRUE;
        }
        // By command the sub-menus are searched in the same order as in FindCommand, and only the
        // first match is removed. A sub-menu itself can be deleted only by position.
        if (m_items[k].sub && m_items[k].sub->DeleteMenu(idOrPos, flags)) return TRUE;
    }
    return FALSE;
}

UINT CMenu::EnableMenuItem(UINT idOrPos, UINT enable)
{
    Item* item = Find(idOrPos, enable);
    if (!item) return static_cast<UINT>(-1);
    const UINT previous = item->state & (MF_GRAYED | MF_DISABLED);
    // The argument carries both the way to find the item and its new state. Enabling with 0x400
    // (MF_BYPOSITION) an item that is checked and grayed (0x9) leaves 0x8 and answers 0x1.
    item->state = (item->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL CMenu::SetDefaultItem(UINT idOrPos, BOOL byPosition)
{
    Item* item = Find(idOrPos, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!item) return FALSE;
    // The marks are cleared only once the item is found, so a missing item leaves the present
    // default in place.
    for (Item& other : m_items) other.state &= ~MFS_DEFAULT;
    item->state |= MFS_DEFAULT;
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT idOrPos, UINT check)
{
    Item* item = Find(idOrPos, check);
    if (!item) return static_cast<UINT>(-1);
    const UINT previous = item->state & MF_CHECKED;
    item->state = (item->state & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT)
{
    const UINT chosen = AfxGetFrontEnd().TrackPopupMenu(*this, flags, x, y, wnd);
    // With TPM_RETURNCMD no message goes to the window; acting on the answer is left to the
    // caller.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    // The command is posted, so its handler runs after this call has returned. The zero high word
    // marks it as coming from a menu.
    if (chosen && wnd && wnd->m_hWnd) wnd->PostMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen ? TRUE : FALSE;
}

// ---- accelerators

BOOL CAcceleratorTable::Load(UINT id)
{
    const CAcceleratorRes* res = CUiResources::FindAccelerators(id);
    if (!res) return FALSE;
    // An unknown id returns above and keeps the entries loaded before.
    m_entries = res->entries;
    return TRUE;
}

UINT CAcceleratorTable::Find(UINT virtualKey, BYTE modifiers) const
{
    // The modifiers must match exactly: Ctrl+Shift+S does not find an entry for Ctrl+S. Masking
    // both sides keeps other bits of fVirt, such as FVIRTKEY, out of the comparison.
    const BYTE wanted = modifiers & (FSHIFT | FCONTROL | FALT);
    for (const ACCEL& a : m_entries)
        if (a.key == virtualKey && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == wanted) return a.cmd;
    return 0;
}

int TranslateAccelerator(CWnd* wnd, const CAcceleratorTable& table, MSG* msg)
{
    if (!wnd || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return 0;
    BYTE modifiers = 0;
    // GetKeyState sets the high bit of its short result while the key is down, which makes it
    // negative.
    if (GetKeyState(VK_SHIFT) < 0) modifiers |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0) modifiers |= FCONTROL;
    if (GetKeyState(VK_MENU) < 0) modifiers |= FALT;
    const UINT cmd = table.Find(static_cast<UINT>(msg->wParam), modifiers);
    if (!cmd) return 0;
    if (CMenu* menu = wnd->GetMenu()) {
        // A grayed command still uses up the key, so the caller does not go on to treat it as
        // ordinary input. A command that is not in the menu is sent.
        if (CMenu::Item* item = menu->FindCommand(cmd); item && (item->state & (MF_GRAYED | MF_DISABLED))) return 1;
    }
    wnd->SendMessage(WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
    return 1;
}
