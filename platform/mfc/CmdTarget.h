#pragma once
// Command targets: objects that handle menu and tool bar commands through a message map, a
// static table of (command, handler) entries per class that is searched from the most derived
// class to its bases.
//
//   class tMyTarget : public CCmdTarget {
//       DECLARE_MESSAGE_MAP()
//       void OnExport();
//       void OnUpdateExport(CCmdUI* ui);
//   };
//   BEGIN_MESSAGE_MAP(tMyTarget, CCmdTarget)
//       ON_COMMAND(ID_EXPORT, OnExport)
//       ON_UPDATE_COMMAND_UI(ID_EXPORT, OnUpdateExport)
//   END_MESSAGE_MAP()
//
// Windows (Wnd.h) add window message entries to the same tables: ON_MESSAGE, ON_REGISTERED_MESSAGE,
// ON_NOTIFY, ON_CONTROL and the ON_WM_ entries. A window message entry has nMessage set; the command
// routing of OnCmdMsg looks only at the entries without it (WM_COMMAND: commands and control
// notifications, whose code is nCode).
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

class CCmdTarget;

// Notification codes of OnCmdMsg.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

class CMenu;
class CWnd;

// The state of a user-interface element for one command, as update handlers set it. For a menu item
// (m_pMenu and m_nIndex set) Enable, SetCheck and SetText change the item; bars derive their own
// kinds that change a button or a pane. DoUpdate asks the target's message maps for the state: with
// no update handler, an element whose command has no handler either is disabled when
// disableIfNoHandler is set.
class CCmdUI {
public:
    CCmdUI() = default;
    explicit CCmdUI(UINT id) : m_nID(id) {}
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetText(const char* text);
    virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    // Lets the update go on to the next target of the route.
    void ContinueRouting() { m_bContinueRouting = true; }
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    bool m_bEnabled = true;
    bool m_bEnableChanged = false;
    int m_nCheck = 0;
    CString m_strText;
    bool m_bTextChanged = false;
    CMenu* m_pMenu = nullptr;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CWnd* m_pOther = nullptr;
    bool m_bContinueRouting = false;
};

using AFX_PMSG = void (CCmdTarget::*)();

enum AfxSig { AfxSig_end = 0, AfxSig_vv, AfxSig_vw, AfxSig_cmdui, AfxSig_wnd };

struct AFX_MSGMAP_ENTRY;

// Passed as pHandlerInfo to OnCmdMsg to ask whether a handler exists without calling it.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

struct AFX_MSGMAP_ENTRY {
    int nCode;       // CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;        // first command
    UINT nLastID;    // last command of a range
    AfxSig nSig;     // handler signature: which of the handlers below is set
    AFX_PMSG pfn = nullptr;
    void (CCmdTarget::*pfnRange)(UINT) = nullptr;
    void (CCmdTarget::*pfnUpdate)(CCmdUI*) = nullptr;
    // Window message entries: the message (WM_NOTIFY with nCode the notification code) and the
    // function that unpacks wParam and lParam for the handler and answers the message's result.
    UINT nMessage = 0;
    LRESULT (*pfnWnd)(CCmdTarget* target, WPARAM wParam, LPARAM lParam) = nullptr;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget : public CObject {
    DECLARE_DYNCREATE(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command (CN_COMMAND) or an update request (CN_UPDATE_COMMAND_UI, pExtra the
    // CCmdUI) to the first matching entry of the message maps; TRUE when an entry handled it.
    // With pHandlerInfo (an AFX_CMDHANDLERINFO) the handler is only looked for, not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    // The first window message entry for the message (and, for WM_NOTIFY and WM_COMMAND, the
    // notification code and control id); null when the maps have none.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, int code, UINT id) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                        \
protected:                                           \
    static const AFX_MSGMAP* GetThisMessageMap();    \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                  \
    {                                                                                \
        using ThisClass [[maybe_unused]] = theClass;                                                \
        using TheBaseClass = baseClass;                                              \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                              \
    {0, 0, 0, AfxSig_end}};                                                          \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
    return &messageMap;                                                                \
    }

#define ON_COMMAND(id, memberFxn) \
    {.nCode = CN_COMMAND, .nID = static_cast<UINT>(id), .nLastID = static_cast<UINT>(id), .nSig = AfxSig_vv, \
     .pfn = static_cast<AFX_PMSG>(&ThisClass::memberFxn)},

#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                        \
    {.nCode = CN_COMMAND, .nID = static_cast<UINT>(id), .nLastID = static_cast<UINT>(idLast), .nSig = AfxSig_vw, \
     .pfnRange = static_cast<void (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn)},

#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                        \
    {.nCode = CN_UPDATE_COMMAND_UI, .nID = static_cast<UINT>(id), .nLastID = static_cast<UINT>(idLast), .nSig = AfxSig_cmdui, \
     .pfnUpdate = static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn)},

// A control notification sent with WM_COMMAND (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE, ...).
#define ON_CONTROL(code, id, memberFxn) \
    {.nCode = static_cast<int>(code), .nID = static_cast<UINT>(id), .nLastID = static_cast<UINT>(id), .nSig = AfxSig_vv, \
     .pfn = static_cast<AFX_PMSG>(&ThisClass::memberFxn)},
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                        \
    {.nCode = static_cast<int>(code), .nID = static_cast<UINT>(id), .nLastID = static_cast<UINT>(idLast), .nSig = AfxSig_vw, \
     .pfnRange = static_cast<void (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn)},

#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                   \
    {.nCode = CN_UPDATE_COMMAND_UI, .nID = static_cast<UINT>(id), .nLastID = static_cast<UINT>(id), .nSig = AfxSig_cmdui, \
     .pfnUpdate = static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn)},
