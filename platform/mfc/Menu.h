#pragma once
// Menus and accelerator tables.
//
// A CMenu is a list of items (command items, separators and sub-menus) with their texts and states
// (grayed, checked). The front end shows a window's menu and reads it again when the window's
// observer hears WNDCHANGE_ITEMS. Pop-up menus (TrackPopupMenu) are shown through the front end
// (CFrontEnd::TrackPopupMenu); the headless front end chooses nothing.
//
// An accelerator table maps keys with modifiers to commands; TranslateAccelerator turns a key
// message into WM_COMMAND for the window (not for a command whose menu item is grayed).
#include "platform/mfc/CString.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <memory>
#include <vector>

class CWnd;

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
// The menu's default item, shown in bold.
inline constexpr UINT MFS_DEFAULT = 0x1000;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
// The point is the menu's top-right corner.
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu {
public:
    struct Item {
        UINT id = 0;
        CString text;
        UINT state = 0;             // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
        std::unique_ptr<CMenu> sub; // for MF_POPUP
    };

    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // From the window resources; FALSE when no menu has the id.
    BOOL LoadMenu(UINT id);
    BOOL LoadFrom(const CMenuRes& res);
    BOOL CreateMenu() { m_items.clear(); return TRUE; }
    BOOL CreatePopupMenu() { m_items.clear(); return TRUE; }
    BOOL DestroyMenu() { m_items.clear(); return TRUE; }

    UINT GetMenuItemCount() const { return static_cast<UINT>(m_items.size()); }
    // The command of the item at the position: 0 for a separator, -1 for a sub-menu.
    UINT GetMenuItemID(int pos) const;
    CMenu* GetSubMenu(int pos) const;
    int GetMenuString(UINT idOrPos, CString& text, UINT flags) const;
    // MF_ flags of the item (with the number of items for a sub-menu in the high byte); -1 when missing.
    UINT GetMenuState(UINT idOrPos, UINT flags) const;

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    BOOL ModifyMenu(UINT idOrPos, UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
    BOOL DeleteMenu(UINT idOrPos, UINT flags);
    BOOL RemoveMenu(UINT idOrPos, UINT flags) { return DeleteMenu(idOrPos, flags); }
    // Both answer the item's previous state (MF_ENABLED/MF_GRAYED, MF_CHECKED/MF_UNCHECKED), or -1.
    UINT EnableMenuItem(UINT idOrPos, UINT enable);
    UINT CheckMenuItem(UINT idOrPos, UINT check);
    // Makes the item (by command, or by position) the menu's only default item; FALSE when missing.
    BOOL SetDefaultItem(UINT idOrPos, BOOL byPosition = FALSE);

    // Shows the menu as a pop-up at the point through the front end. With TPM_RETURNCMD answers the
    // chosen command (0 for none); otherwise sends it to the window as WM_COMMAND and answers TRUE
    // when one was chosen.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect = nullptr);

    const std::vector<Item>& Items() const { return m_items; }
    // The item with the command anywhere in the menu and its sub-menus; null when there is none.
    Item* FindCommand(UINT id);

private:
    Item* Find(UINT idOrPos, UINT flags);
    const Item* Find(UINT idOrPos, UINT flags) const;
    std::vector<Item> m_items;
};

class CAcceleratorTable {
public:
    BOOL Load(UINT id);
    void SetEntries(std::vector<ACCEL> entries) { m_entries = std::move(entries); }
    const std::vector<ACCEL>& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    // The command for a virtual key with the modifiers (FSHIFT, FCONTROL, FALT); 0 for none.
    UINT Find(UINT virtualKey, BYTE modifiers) const;

private:
    std::vector<ACCEL> m_entries;
};

// For WM_KEYDOWN and WM_SYSKEYDOWN with a key of the table (modifiers from GetKeyState): sends
// WM_COMMAND (notification 1) to the window unless the window's menu has the command grayed, and
// answers nonzero. Zero for other messages and keys.
int TranslateAccelerator(CWnd* wnd, const CAcceleratorTable& table, MSG* msg);
