#pragma once
// Frame windows, control bars, tool bars and status bars.
//
// A frame holds a menu, control bars and a view. Commands from the menu, the tool bars and the
// accelerators go to the frame, which routes them to the active view (and its document) first,
// then handles them itself, then passes them to the application. UpdateCommandUI (called by the
// application's idle pass) asks the same route for the state of every menu item, tool bar button
// and status pane, so one update handler enables and checks a command in the menu and on the tool
// bar alike; the frame's observer then hears WNDCHANGE_ITEMS (menu) and each bar's observer
// WNDCHANGE_BUTTONS.
//
// Control bars dock at a side of the frame or float; SaveBarState and LoadBarState keep each bar's
// visibility, side and floating position in the application's profile.
//
// Frames made by a document template, by LoadFrame on a new object, or by new delete themselves
// when their window is destroyed.
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/ImageList.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Wnd.h"

#include <functional>
#include <memory>
#include <vector>

// Bar styles.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0400;
inline constexpr DWORD CBRS_GRIPPER = 0x0080;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
inline constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT;
inline constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT;
inline constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
inline constexpr DWORD CBRS_BORDER_TOP = 0x0200;
inline constexpr DWORD CBRS_BORDER_RIGHT = 0x0001;
inline constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;

// Layout modes of CalcDynamicLayout.
inline constexpr DWORD LM_STRETCH = 0x01;  // stretch to the frame's width or height
inline constexpr DWORD LM_HORZ = 0x02;     // horizontal (else vertical)
inline constexpr DWORD LM_MRUWIDTH = 0x04; // the floating size last used
inline constexpr DWORD LM_HORZDOCK = 0x08; // docked at the top or bottom
inline constexpr DWORD LM_VERTDOCK = 0x10; // docked at the left or right
inline constexpr DWORD LM_LENGTHY = 0x20;  // the length is a height (else a width)
inline constexpr DWORD LM_COMMIT = 0x40;   // the size is taken (remember it)
// The length that asks for the bar's own size.
inline constexpr int LM_DEFAULT_LENGTH = -1;

// Tool bar button styles and states.
inline constexpr UINT TBBS_BUTTON = 0x0000;
inline constexpr UINT TBBS_SEPARATOR = 0x0001;
inline constexpr UINT TBBS_CHECKBOX = 0x0002;
inline constexpr UINT TBBS_GROUP = 0x0004;
inline constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
inline constexpr UINT TBBS_CHECKED = 0x0100;
inline constexpr UINT TBBS_INDETERMINATE = 0x0200;
inline constexpr UINT TBBS_DISABLED = 0x0400;
inline constexpr UINT TBBS_PRESSED = 0x0800;

// Status pane styles.
inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_POPOUT = 0x0200;
inline constexpr UINT SBPS_DISABLED = 0x04000000;
inline constexpr UINT SBPS_STRETCH = 0x08000000;

class CFrameWnd;
class CMiniDockFrameWnd;
class CToolTipCtrl;

// The notification that asks for a tool tip's text (TTN_NEEDTEXTA/TTN_NEEDTEXTW): idFrom is the
// command id of the tool bar button; the handler points lpszText at a text or fills szText.
inline constexpr UINT TTN_NEEDTEXTA = static_cast<UINT>(-520 - 0);
inline constexpr UINT TTN_NEEDTEXTW = static_cast<UINT>(-520 - 10);
inline constexpr UINT TTN_NEEDTEXT = TTN_NEEDTEXTA;
struct TOOLTIPTEXTA {
    NMHDR hdr;
    char* lpszText = nullptr;
    char szText[80] = {};
    void* hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
struct TOOLTIPTEXTW {
    NMHDR hdr;
    wchar_t* lpszText = nullptr;
    wchar_t szText[80] = {};
    void* hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
using TOOLTIPTEXT = TOOLTIPTEXTA;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    // A bar that goes while its frame stays leaves the frame's list (and its mini frame goes).
    ~CControlBar() override;
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void SetBarStyle(DWORD style);
    // The sides the bar may dock at (CBRS_ALIGN_ flags; 0: it stays where it is).
    void EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY; }
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    // The side it is docked at (CBRS_ALIGN_TOP, ...), 0 when it floats.
    DWORD GetDockSide() const { return m_bFloating ? 0 : (m_dwBarStyle & CBRS_ALIGN_ANY); }
    BOOL IsFloating() const { return m_bFloating ? TRUE : FALSE; }
    CPoint GetFloatPosition() const { return m_floatPos; }
    BOOL IsVisible() const { return (GetStyle() & WS_VISIBLE) ? TRUE : FALSE; }
    virtual int GetCount() const { return 0; }
    // Updates the bar's elements through the target's command route.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;

    // Layout. CalcFixedLayout answers the bar's size stretched across the frame (32767 along the
    // stretched side) or its own; CalcDynamicLayout answers the size for a layout mode (LM_ bits)
    // and a requested length (LM_DEFAULT_LENGTH: the bar's own). The base takes the size of the
    // bar's window; bars that size themselves override these.
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
    virtual CSize CalcDynamicLayout(int length, DWORD mode);
    BOOL IsHorzDocked() const { return !m_bFloating && (m_dwBarStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)); }
    BOOL IsVertDocked() const { return !m_bFloating && (m_dwBarStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)); }

    // The frame the bar docks in (its parent when it was made), and the mini frame it floats in
    // (null while docked).
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
    CMiniDockFrameWnd* GetMiniFrame() const { return m_pMiniFrame; }

    // The tool tip text of a command of the bar: WM_NOTIFY TTN_NEEDTEXTA goes to the bar, then
    // to its frame, whose default handler takes the part of the command's string after its first
    // line break (nothing without one); a bar placed in a window that is not a frame (a dialog)
    // asks that window instead. Empty without CBRS_TOOLTIPS.
    CString GetToolTipText(UINT id);

protected:
    friend class CFrameWnd;
    friend class CMiniDockFrameWnd;
    BOOL CreateBar(CWnd* parent, DWORD style, UINT id);
    void OnDestroyWindow() override;
    DWORD m_dwBarStyle = 0;
    DWORD m_dwDockStyle = 0;
    bool m_bFloating = false;
    CPoint m_floatPos;
    CFrameWnd* m_pDockSite = nullptr;
    CMiniDockFrameWnd* m_pMiniFrame = nullptr;
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    struct Button {
        UINT id = 0;
        UINT style = TBBS_BUTTON; // TBBS_ style and state bits
        CString text;
        int width = 8; // separators
        int image = -1; // index in the bar's image list (buttons in order; -1 for separators)
    };

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = 0, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
    // The buttons of a tool bar resource and, when a bitmap of the same id exists, their images
    // (one per button, in order, the size of the resource's buttons; light grey 0xC0C0C0 is the
    // button face and is not drawn). FALSE when there is no tool bar of that id, or when its bitmap
    // cannot be read or holds fewer images than the bar has buttons.
    BOOL LoadToolBar(UINT id);
    // The button images from a bitmap resource: one strip, left to right, in the bar's button
    // size, light grey 0xC0C0C0 not drawn; the buttons are not changed. FALSE (images unchanged)
    // when there is no bitmap of that id or it cannot be read.
    BOOL LoadBitmap(UINT id);
    // Buttons by command id; ID_SEPARATOR makes a separator. The buttons take the images in order.
    // Without ids, count separators to be given their commands by SetButtonInfo.
    BOOL SetButtons(const UINT* ids, int count);
    int GetCount() const override { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    // Id, style and width of a button; the width counts for separators only (8 pixels unless set).
    void GetButtonInfo(int index, UINT& id, UINT& style, int& width) const;
    // The last value is a separator's width, or the image index of a button.
    void SetButtonInfo(int index, UINT id, UINT style, int width);
    // The rectangle of a button in the bar's client area, laid out in one row (or in rows of the
    // last dynamic layout's width when the bar floats).
    void GetItemRect(int index, LPRECT rect) const;
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void SetButtonText(int index, LPCTSTR text);
    CString GetButtonText(int index) const;
    bool IsButtonEnabled(int index) const { return !(GetButtonStyle(index) & TBBS_DISABLED); }
    CSize GetButtonSize() const { return m_buttonSize; }
    const std::vector<Button>& Buttons() const { return m_buttons; }
    // The button images (empty when the bar's resource has no bitmap).
    const CImageList& GetImageList() const { return m_images; }
    // The user presses a button: an enabled one sends its command to the owner (the frame).
    void Press(int index);
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

private:
    // The width of a button's box along a row, and the rows when wrapped at a width.
    int ItemWidth(const Button& b) const;
    std::vector<int> WrapRows(int width) const;
    CSize RowsSize(int width) const;
    std::vector<Button> m_buttons;
    CImageList m_images;
    CSize m_buttonSize{16, 15};
    int m_wrapWidth = 0; // floating: the width rows wrap at (0: one row)
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    struct Pane {
        UINT id = 0;
        UINT style = SBPS_NORMAL;
        int width = 0;
        CString text;
    };

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // One pane per id; a pane's first text is the string table text of its id; ID_SEPARATOR makes the
    // stretching message pane.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const override { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int index) const;
    BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    const std::vector<Pane>& Panes() const { return m_panes; }
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    // A status bar stretches across the frame, 20 pixels high.
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int, DWORD) override { return CalcFixedLayout(TRUE, TRUE); }
    // The message pane's text (the first pane).
    void SetWindowText(LPCTSTR text) override;

private:
    std::vector<Pane> m_panes;
    std::vector<CString> m_defaultTexts;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Makes the frame from the resource id: its menu and accelerators of that id, its title (the
    // first part of the string table text of that id), and with a context its view.
    virtual BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr, CCreateContext* context = nullptr);
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = CRect(0, 0, 800, 600),
                CWnd* parent = nullptr, LPCTSTR menuName = nullptr, DWORD exStyle = 0, CCreateContext* context = nullptr);

    // Views and documents
    virtual CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    virtual BOOL OnCreateClient(CCreateContext* context);
    void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
    virtual void ActivateFrame(int cmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void SetTitle(LPCTSTR title) { m_strTitle = title ? title : ""; }
    CString GetTitle() const { return m_strTitle; }

    // Command user interface: updates every menu item, bar button and pane (see above).
    void UpdateCommandUI();
    BOOL m_bAutoMenuEnable = TRUE;

    // Bars
    void EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY; }
    // Docks at the side (CBRS_ALIGN_ or AFX_IDW_DOCKBAR_ value; 0: the bar's own side).
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0);
    void FloatControlBar(CControlBar* bar, CPoint point);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    CControlBar* GetControlBar(UINT id) const;
    const std::vector<CControlBar*>& ControlBars() const { return m_bars; }
    void SaveBarState(LPCTSTR profileName) const;
    void LoadBarState(LPCTSTR profileName);
    virtual void RecalcLayout(BOOL notify = TRUE);
    void SetMessageText(LPCTSTR text);
    void SetMessageText(UINT id);
    CStatusBar* GetStatusBar() const;
    // The client area left for the view once the docked bars took their sides (set by RecalcLayout).
    CRect GetClientArea() const { return m_rectClientArea; }
    // The frame's own default tool tip handler (see CControlBar::GetToolTipText).
    void OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);
    // The idle text of the message pane ("Ready" unless the string table has another one).
    CString GetIdleMessage() const;
    // The menu or bar item whose prompt the message pane shows while the user goes over it (0:
    // none); the frame is tracking while that is an item, not the idle or help mode text.
    UINT m_nIDTracking = 0;
    // WM_MENUSELECT: the item the user is over becomes the one tracked; WM_ENTERIDLE of a menu
    // (MSGF_MENU) then shows its prompt (the first line of its string) in the message pane.
    void OnMenuSelect(UINT item, UINT flags, LPARAM menu);
    // WM_INITMENUPOPUP: the pop-up's items get their command states before it opens.
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    void OnEnterIdle(UINT why);
    UINT m_nIDLastMessage = 0;
    BOOL IsTracking() const { return m_nIDTracking != 0 && m_nIDTracking != AFX_IDS_HELPMODEMESSAGE && m_nIDTracking != AFX_IDS_IDLEMESSAGE; }

    // Accelerators and menu
    CAcceleratorTable m_accelTable;
    CMenu m_menu;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

    void OnClose();
    void OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI* ui);

    UINT m_nIDHelp = 0;

protected:
    friend class CControlBar;
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    void PostNcDestroy() override;
    void OnDestroyWindow() override;
    // Updates the menu's items (and sub-menus) through the command route.
    void UpdateMenu(CMenu& menu);

    CView* m_pViewActive = nullptr;
    CString m_strTitle;
    DWORD m_dwDockStyle = 0;
    std::vector<CControlBar*> m_bars;
    bool m_bDeleting = false;
    CRect m_rectClientArea;

    DECLARE_MESSAGE_MAP()
};

// Mini frame styles.
inline constexpr DWORD MFS_SYNCACTIVE = 0x0100;
inline constexpr DWORD MFS_4THICKFRAME = 0x0200;
inline constexpr DWORD MFS_THICKFRAME = 0x0400;
inline constexpr DWORD MFS_MOVEFRAME = 0x0800;
inline constexpr DWORD MFS_BLOCKSYSMENU = 0x1000;

// A small top-level frame with a thin caption (a tool window), owned by the frame it belongs to.
class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent = nullptr,
                UINT id = 0) override;
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent = nullptr,
                  UINT id = 0);
    // The caption's height (pixels) above the client area.
    static constexpr int kCaptionHeight = 16;
    static constexpr int kBorder = 3;
};

// The mini frame a floating control bar lives in. Closing it hides the bar (the bar stays in the
// frame's list and docks again when asked); docking the bar destroys it. The user sizing it asks
// the bar for its dynamic layout.
class CMiniDockFrameWnd : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    // Makes the frame at the screen point for the bar of the dock site and moves the bar into it.
    BOOL Create(CFrameWnd* dockSite, CControlBar* bar, CPoint point);
    CControlBar* GetBar() const { return m_pBar; }
    CFrameWnd* GetDockSite() const { return m_pDockSite; }
    // Sizes the frame around the bar's floating size.
    void RecalcLayout(BOOL notify = TRUE) override;
    // The user drags the frame's edge: a width (horizontal) or a height (LM_LENGTHY) the bar is
    // asked to fit, and the frame takes the bar's answer.
    void UserResize(int length, BOOL lengthIsHeight);
    void OnClose();

protected:
    friend class CFrameWnd;
    friend class CControlBar;
    void OnDestroyWindow() override;
    CControlBar* m_pBar = nullptr;
    CFrameWnd* m_pDockSite = nullptr;

    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDICascade() { m_nArrange = ID_WINDOW_CASCADE; NotifyObserver(WNDCHANGE_LAYOUT); }
    void MDITile(int how = 0) { m_nArrange = how == 0 ? ID_WINDOW_TILE_HORZ : ID_WINDOW_TILE_VERT; NotifyObserver(WNDCHANGE_LAYOUT); }
    void MDIIconArrange() { m_nArrange = ID_WINDOW_ARRANGE; NotifyObserver(WNDCHANGE_LAYOUT); }
    // The last arrangement asked for (ID_WINDOW_CASCADE, _TILE_HORZ, _TILE_VERT, _ARRANGE), for the front end.
    UINT GetArrangement() const { return m_nArrange; }
    // The children in activation order, the active one first.
    const std::vector<CMDIChildWnd*>& MDIChildren() const { return m_children; }
    CFrameWnd* GetActiveFrame() override;
    CView* GetActiveView() const override;
    // The menu shown: the active child's template menu, else the frame's own.
    CMenu* GetMenu() const override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;

    void OnWindowCascade() { MDICascade(); }
    void OnWindowTileHorz() { MDITile(0); }
    void OnWindowTileVert() { MDITile(1); }
    void OnWindowArrange() { MDIIconArrange(); }
    void OnWindowNew();

protected:
    friend class CMDIChildWnd;
    // The activation itself: the children's order, their views' activation and WM_MDIACTIVATE to
    // the frame left and the one made active.
    void ActivateChild(CMDIChildWnd* child);
    void AddMDIChild(CMDIChildWnd* child);
    void RemoveMDIChild(CMDIChildWnd* child);
    std::vector<CMDIChildWnd*> m_children;
    UINT m_nArrange = 0;

    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    // The parent is the MDI frame (the application's main window when null).
    BOOL LoadFrame(UINT idResource, DWORD style = WS_CHILD | WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    void MDIActivate();
    void MDIDestroy() { DestroyWindow(); }
    void MDIMaximize() { ShowWindow(SW_SHOWMAXIMIZED); }
    void MDIRestore() { ShowWindow(SW_RESTORE); }
    void ActivateFrame(int cmdShow = -1) override;
    // "<document title>" or "<document title>:<n>" when the document has several frames.
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // WM_CHILDACTIVATE: the frame is made the active child, and takes the focus into its active
    // view (itself without one) unless the focus already lies inside it.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CMenu* m_pSharedMenu = nullptr;

protected:
    void OnDestroyWindow() override;
    CMDIFrameWnd* m_pMDIFrame = nullptr;
    int m_nWindow = 0;
};

// A frame of its own that a part of the program opens while it runs (not the main frame): shown on
// the screen through the front end, which installs the shower; without one it is only made
// visible. AfxSetTopLevelFrameShower answers the shower it replaces.
using CTopLevelFrameShower = std::function<void(CFrameWnd* frame)>;
CTopLevelFrameShower AfxSetTopLevelFrameShower(CTopLevelFrameShower shower);
void AfxShowTopLevelFrame(CFrameWnd* frame);
