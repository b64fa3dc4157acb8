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
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

class CCmdTarget;

// Notification codes of OnCmdMsg.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

// The state of a user-interface element for one command, as update handlers set it.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE) { m_bEnabled = on != 0; m_bEnableChanged = true; }
    virtual void SetCheck(int check = 1) { m_nCheck = check; }
    virtual void SetText(const char* text) { m_strText = text; }

    UINT m_nID;
    bool m_bEnabled = true;
    bool m_bEnableChanged = false;
    int m_nCheck = 0;
    CString m_strText;
};

using AFX_PMSG = void (CCmdTarget::*)();

enum AfxSig { AfxSig_end = 0, AfxSig_vv, AfxSig_vw, AfxSig_cmdui };

struct AFX_MSGMAP_ENTRY {
    int nCode;       // CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;        // first command
    UINT nLastID;    // last command of a range
    AfxSig nSig;     // handler signature: which of the handlers below is set
    AFX_PMSG pfn = nullptr;
    void (CCmdTarget::*pfnRange)(UINT) = nullptr;
    void (CCmdTarget::*pfnUpdate)(CCmdUI*) = nullptr;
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
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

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
        using ThisClass = theClass;                                                  \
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

#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                   \
    {.nCode = CN_UPDATE_COMMAND_UI, .nID = static_cast<UINT>(id), .nLastID = static_cast<UINT>(id), .nSig = AfxSig_cmdui, \
     .pfnUpdate = static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn)},
