/*
 * Shows the open project in MDI child frames, each holding one view that a workspace switch
 * replaces. The template makes a frame with a blank view; SwitchWorkspace then swaps in the
 * workspace's view, menu and view options, and makes it the desktop's current one. Activation
 * keeps a frame and the desktop on the same workspace afterwards, and WindowProc gives the focus
 * back to an open semi-modal dialog. Frames share one document, so code that destroys a view or
 * frame first turns off the document's automatic deletion. A static count of live frames drives
 * the title numbers and the limit on new windows.
 */
#include "desktop/shell/tTolvarTemplate.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "framework/plan/tPlanView.h"
#include "desktop/project/tDocumentCommands.h"
#include "framework/plan/tColourLib.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/ShellMessages.h"
#include "desktop/shell/tTolvarApp.h"
#include "desktop/shell/tFloatingWindow.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/AfxRes.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/ToolTip.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinHitTest.h"
#include "platform/win/WinUser.h"

#include <algorithm>

// The view and the child frame need dynamic creation because the template makes them from their
// runtime classes.
IMPLEMENT_DYNAMIC(tTolvarDocumentTemplate, CMultiDocTemplate)
IMPLEMENT_DYNCREATE(tBlankView, CView)
IMPLEMENT_DYNCREATE(tTolvarMDIChildWnd, CMDIChildWnd)

namespace {
// Raised in the frame's constructor and lowered in its destructor, so it counts frame objects, not
// windows.
int g_templateFrameCount = 0;

// Every child frame's title again: their numbers change as frames come and go.
void templateRetitle(CMDIFrameWnd* mdi)
{
    if (!mdi)
        return;
    // The list is copied, so a title update cannot disturb the loop.
    const std::vector<CMDIChildWnd*> kids = mdi->MDIChildren();
    for (CMDIChildWnd* kid : kids)
        if (auto* child = dynamic_cast<tTolvarMDIChildWnd*>(kid))
            child->OnUpdateFrameTitle(TRUE);
}

CString templateText(UINT id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return text;
}

constexpr UINT kTemplateRedo = 57644;

void templateActivateSemiModal() { ActivateSemiModalDialog(); }

// Whether the window is a child frame of the project or lies inside one.
bool templateInChildFrame(CWnd* wnd)
{
    // The walk starts at the window itself, so a child frame counts as being inside one.
    for (; wnd; wnd = wnd->GetParent())
        if (dynamic_cast<tTolvarMDIChildWnd*>(wnd))
            return true;
    return false;
}
} // namespace

tTolvarDocumentTemplate::tTolvarDocumentTemplate()
    : CMultiDocTemplate(brannock::IDR_PROJECT, RUNTIME_CLASS(tTolvarDoc), RUNTIME_CLASS(tTolvarMDIChildWnd),
                        RUNTIME_CLASS(tBlankView))
{
}

CDocument* tTolvarDocumentTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible)
{
    CDocument* doc = CMultiDocTemplate::OpenDocumentFile(path, makeVisible);
    // A null path leaves the focus where it is.
    if (doc && path)
        if (CWnd* main = AfxGetMainWnd())
            main->SetFocus();
    return doc;
}

void tBlankView::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, tColourLib::Resolve(tColourLib::SystemColour(1)));
}

// The class's own map is searched before the base's, so tool tip requests arrive here first;
// messages that WindowProc answers and returns from do not get this far.
BEGIN_MESSAGE_MAP(tTolvarMDIChildWnd, CMDIChildWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_NOTIFY_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipNeedText)
    ON_NOTIFY_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipNeedTextW)
    ON_COMMAND(brannock::ID_WORKSPACE_CAD, OnWorkspaceCAD)
    ON_COMMAND(brannock::ID_WORKSPACE_SURVEY, OnWorkspaceSurvey)
    ON_UPDATE_COMMAND_UI(brannock::ID_WORKSPACE_CAD, OnUpdateWorkspaceCAD)
    ON_UPDATE_COMMAND_UI(brannock::ID_WORKSPACE_SURVEY, OnUpdateWorkspaceSurvey)
    ON_COMMAND(brannock::ID_NEW_WINDOW, OnNewWindow)
    ON_UPDATE_COMMAND_UI(brannock::ID_NEW_WINDOW, OnUpdateNewWindow)
END_MESSAGE_MAP()

tTolvarMDIChildWnd::tTolvarMDIChildWnd() : viewOptions_(std::make_unique<tViewOptions>()) { ++g_templateFrameCount; }

tTolvarMDIChildWnd::~tTolvarMDIChildWnd() { --g_templateFrameCount; }

int tTolvarMDIChildWnd::FrameCount() { return g_templateFrameCount; }

BOOL tTolvarMDIChildWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context)
{
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
    BOOL maximized = FALSE;
    CMDIChildWnd* active = mdi ? mdi->MDIGetActive(&maximized) : nullptr;
    // Decided before the base call, because the new frame may itself become the active child and
    // change the answer.
    const bool maximize = !active || maximized;
    if (!CMDIChildWnd::LoadFrame(idResource, style, parent, context))
        return FALSE;
    if (maximize)
        ShowWindow(SW_SHOWMAXIMIZED);
    return TRUE;
}

int tTolvarMDIChildWnd::OnCreate(void* cs)
{
    if (CMDIChildWnd::OnCreate(cs) == -1)
        return -1;
    EnableDocking(CBRS_ALIGN_BOTTOM);
    return 0;
}

BOOL tTolvarMDIChildWnd::OnCreateClient(CCreateContext* context)
{
    firstViewClass_ = context ? context->m_pNewViewClass : nullptr;
    return CMDIChildWnd::OnCreateClient(context);
}

CWnd* tTolvarMDIChildWnd::MasterView() const
{
    // Without an active view there is nothing to walk up from.
    CWnd* wnd = m_pViewActive;
    // The active view may sit several levels down, for example in a splitter; the climb stops at
    // the ancestor whose parent is this frame. A chain that ends elsewhere gives null.
    while (wnd && wnd->GetParent() && wnd->GetParent() != this)
        wnd = wnd->GetParent();
    return wnd && wnd->GetParent() == this ? wnd : nullptr;
}

LRESULT tTolvarMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // These message numbers come from function calls at run time, so they cannot be case labels.
    // Both answers are borrowed pointers: the frame keeps ownership of its view options.
    if (message == shell_messages::GetMasterView())
        return reinterpret_cast<LRESULT>(MasterView());
    if (message == shell_messages::GetViewOptions())
        return reinterpret_cast<LRESULT>(viewOptions_.get());
    switch (message) {
    case WM_MDIACTIVATE:
        // Both the frame losing and the frame gaining activation get this message; lParam names
        // the one gaining it. The break lets the base class handle the message as well.
        FollowWorkspace(reinterpret_cast<HWND>(lParam) == m_hWnd);
        break;
    case WM_CHILDACTIVATE:
        // The handlers that return here have already called DefWindowProc themselves; falling
        // through would process the message twice.
        OnChildActivate();
        return 0;
    case WM_NCLBUTTONDOWN:
        OnNcLButtonDown(static_cast<UINT>(wParam));
        return 0;
    case WM_SYSCOMMAND:
        OnSysCommand(wParam, lParam);
        return 0;
    case WM_EXITMENULOOP:
        OnExitMenuLoop();
        return 1;
    case WM_ERASEBKGND:
        // Reports the background as erased, leaving the painting to the views.
        return TRUE;
    case WM_COMMANDHELP:
        return 0;
    default:
        break;
    }
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

void tTolvarMDIChildWnd::OnChildActivate()
{
    CWnd* focus = CWnd::GetFocus();
    // The handle is taken while the window surely exists. Afterwards it is looked up again and
    // compared by pointer before anything reads through focus, so that test must stay ahead of the
    // others.
    const HWND focusHandle = focus ? focus->GetSafeHwnd() : nullptr;
    CMDIChildWnd::DefWindowProc(WM_CHILDACTIVATE, 0, 0);
    // The window may have gone while the frame took the focus.
    if (focus && focusHandle && CWnd::FromHandle(focusHandle) == focus && !templateInChildFrame(focus) &&
        CWnd::GetFocus() != focus)
        focus->SetFocus();
}

void tTolvarMDIChildWnd::OnNcLButtonDown(UINT hitTest)
{
    CMDIChildWnd::DefWindowProc(WM_NCLBUTTONDOWN, hitTest, 0);
    // A press on the menu or the system menu opens a menu, and taking the focus then would disturb
    // it; OnExitMenuLoop does the job once the menu ends.
    if (hitTest != static_cast<UINT>(HTMENU) && hitTest != static_cast<UINT>(HTSYSMENU))
        templateActivateSemiModal();
}

void tTolvarMDIChildWnd::OnSysCommand(WPARAM command, LPARAM lParam)
{
    // Windows uses the low four bits of the command internally. A double click on the caption can
    // send 0xF032, which masks to 0xF030, SC_MAXIMIZE. The unmasked command is what goes on to
    // DefWindowProc.
    const WPARAM kind = command & 0xFFF0;
    if (kind == SC_CLOSE && tSemiModality::IsSemiModal())
        return;
    CMDIChildWnd::DefWindowProc(WM_SYSCOMMAND, command, lParam);
    if (kind == SC_MINIMIZE || kind == SC_MAXIMIZE || kind == SC_RESTORE)
        templateActivateSemiModal();
}

void tTolvarMDIChildWnd::OnExitMenuLoop() { templateActivateSemiModal(); }

void tTolvarMDIChildWnd::OnToolTipNeedText(UINT id, NMHDR* hdr, LRESULT* result)
{
    auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(hdr);
    // With TTF_IDISHWND the sender is identified by window handle, so the id is no command number.
    if ((tip->uFlags & TTF_IDISHWND) || id != kTemplateRedo || !tTolvarDoc::TheDocument()) {
        CMDIChildWnd::OnToolTipText(id, hdr, result);
        return;
    }
    const tString redo = project_commands::RedoMenuText();
    // One byte is kept for the terminator: with the 80-byte szText, a text of 100 bytes is cut to
    // 79.
    const std::size_t n = std::min(static_cast<std::size_t>(redo.GetLength()), sizeof tip->szText - 1);
    std::copy_n(redo.GetString(), n, tip->szText);
    tip->szText[n] = '\0';
    // A null pointer tells OnToolTipNeedTextW to read szText instead.
    tip->lpszText = nullptr;
    if (result)
        *result = 0;
}

void tTolvarMDIChildWnd::OnToolTipNeedTextW(UINT id, NMHDR* hdr, LRESULT* result)
{
    auto* wide = reinterpret_cast<TOOLTIPTEXTW*>(hdr);
    // The narrow answer (UTF-8), widened.
    TOOLTIPTEXTA narrow{};
    narrow.hdr = wide->hdr;
    narrow.hdr.code = TTN_NEEDTEXTA;
    narrow.uFlags = wide->uFlags;
    // Runs on a local copy, so both kinds of request share one choice of text; the base handler
    // may answer through either lpszText or szText.
    OnToolTipNeedText(id, &narrow.hdr, result);
    const std::u16string units = win::utf8ToUtf16(narrow.lpszText ? narrow.lpszText : narrow.szText);
    std::size_t n = 0;
    for (std::size_t i = 0; i < units.size() && n < std::size(wide->szText) - 1; ++i) {
        char32_t c = units[i];
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The inner increment skips the second half, so i counts units read and n
        // elements written.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        wide->szText[n++] = static_cast<wchar_t>(c);
    }
    wide->szText[n] = L'\0';
    wide->lpszText = nullptr;
}

void tTolvarMDIChildWnd::FollowWorkspace(bool activating)
{
    const tString current = tDesktop::CurrentWorkspace();
    // With the desktop at Survey, activating a frame that holds CAD moves the desktop to CAD,
    // while a frame with no workspace yet takes Survey. The frame's view, menu and title are not
    // touched here.
    if (workspace_.CompareNoCase(current) == 0)
        return;
    // The frame made active brings its workspace with it; any other takes the desktop's.
    if (activating && !workspace_.IsEmpty())
        tDesktop::CurrentWorkspace(workspace_);
    else
        workspace_ = current;
}

BOOL tTolvarMDIChildWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // FALSE means not handled, which lets command routing continue. A bar that this frame does own
    // still goes to the base class.
    if (id >= ID_VIEW_TOOLBAR && id <= ID_VIEW_STATUS_BAR && !GetControlBar(id))
        return FALSE;
    return CMDIChildWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

void tTolvarMDIChildWnd::SwitchWorkspace(const tString& name)
{
    // An unknown name leaves the frame and the desktop as they were.
    tWorkspaceDescriptor* descriptor = tDesktop::Workspace(name);
    if (!descriptor)
        return;
    // The workspace's view options, flagged with the workspace they belong to.
    const tString config = tProjCfg::FilePath(nullptr);
    if (!config.IsEmpty())
        LoadViewOptions(config.GetString(), std::string(descriptor->Name.GetString()) + " Plan View", *viewOptions_);
    // Set after the load, so the flags match the workspace whatever the load filled in. Any
    // workspace other than CAD counts as survey.
    const bool cad = descriptor->Name.CompareNoCase("CAD") == 0;
    viewOptions_->cadWorkspace = cad ? 1 : 0;
    viewOptions_->surveyWorkspace = cad ? 0 : 1;
    // Comes before the view is made, so code run during its creation already finds the new
    // workspace current.
    tDesktop::CurrentWorkspace(name);
    tTolvarDoc* doc = dynamic_cast<tTolvarDoc*>(GetActiveDocument());
    if (!doc)
        doc = tTolvarDoc::TheDocument();
    if (descriptor->ViewClass && doc) {
        // The old view goes without closing the project.
        if (CWnd* old = MasterView()) {
            // Clears the frame's pointer to the active view before that window is destroyed.
            // MasterView starts from this pointer, so it has to be asked first.
            SetActiveView(nullptr, FALSE);
            const BOOL autoDelete = doc->m_bAutoDelete;
            // In MFC a document with this flag set closes itself when its last view is removed,
            // and the old view may be the last one.
            doc->m_bAutoDelete = FALSE;
            old->DestroyWindow();
            doc->m_bAutoDelete = autoDelete;
        }
        CCreateContext context;
        context.m_pNewViewClass = descriptor->ViewClass;
        context.m_pCurrentDoc = doc;
        context.m_pCurrentFrame = this;
        // The first pane's id marks the window that the frame's layout fits into the space left by
        // the bars. Layout runs before OnInitialUpdate so that the view starts with its real size.
        if (auto* view = dynamic_cast<CView*>(CreateView(&context, AFX_IDW_PANE_FIRST))) {
            RecalcLayout();
            view->OnInitialUpdate();
            // A view may have activated itself, or one inside it, during the initial update; that
            // choice stands.
            if (!GetActiveView())
                SetActiveView(view);
        }
    }
    workspace_ = descriptor->Name;
    if (descriptor->Menu) {
        auto menu = std::make_unique<CMenu>();
        if (menu->LoadMenu(descriptor->Menu)) {
            // Moving the new menu in frees the previous one, so the shared pointer must be set
            // again at once. If loading fails, the old menu and pointer both stay valid.
            workspaceMenu_ = std::move(menu);
            m_pSharedMenu = workspaceMenu_.get();
        }
    }
    tProjCfg::Put("Workspace", "Current Workspace", workspace_);
    OnUpdateFrameTitle(TRUE);
    if (m_pMDIFrame)
        m_pMDIFrame->NotifyObserver(WNDCHANGE_ITEMS);
}

void tTolvarMDIChildWnd::OnUpdateWorkspaceCAD(CCmdUI* ui)
{
    ui->Enable(tTolvarDoc::TheDocument() != nullptr);
    // The check mark follows the desktop's current workspace, not this frame's own name.
    ui->SetCheck(tDesktop::CurrentWorkspace().CompareNoCase("CAD") == 0);
}

void tTolvarMDIChildWnd::OnUpdateWorkspaceSurvey(CCmdUI* ui)
{
    ui->Enable(tTolvarDoc::TheDocument() != nullptr);
    ui->SetCheck(tDesktop::CurrentWorkspace().CompareNoCase("Survey") == 0);
}

void tTolvarMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    // The main frame's title is refreshed even when the child's own is to be left alone.
    if (m_pMDIFrame)
        m_pMDIFrame->OnUpdateFrameTitle(TRUE);
    if (!addToTitle)
        return;
    CString title;
    if (workspace_.CompareNoCase("Survey") == 0)
        title = templateText(brannock::IDS_TITLE_SURVEY);
    else if (workspace_.CompareNoCase("CAD") == 0)
        title = templateText(brannock::IDS_TITLE_CAD);
    if (g_templateFrameCount > 1 && m_pMDIFrame) {
        // The frame's number: its place among the frames in the order they were made.
        const auto& kids = m_pMDIFrame->MDIChildren();
        int number = 0;
        // Numbers run down along the list: of three children the first listed gets 3 and the last
        // 1. Other kinds of child frame also use up a number.
        int index = static_cast<int>(kids.size());
        for (CMDIChildWnd* kid : kids) {
            if (dynamic_cast<tTolvarMDIChildWnd*>(kid) && kid == this)
                number = index;
            --index;
        }
        title.AppendFormat(":%d", number);
    }
    SetWindowText(title);
}

void tTolvarMDIChildWnd::OnNewWindow()
{
    CDocument* doc = GetActiveDocument();
    if (!doc)
        doc = tTolvarDoc::TheDocument();
    CDocTemplate* docTemplate = doc ? doc->GetDocTemplate() : nullptr;
    if (!docTemplate)
        return;
    // The new frame shares the document and starts with the template's blank view, which
    // SwitchWorkspace then replaces. A source frame with no workspace yet opens a CAD one.
    CFrameWnd* frame = docTemplate->CreateNewFrame(doc, this);
    if (!frame)
        return;
    docTemplate->InitialUpdateFrame(frame, doc);
    if (auto* child = dynamic_cast<tTolvarMDIChildWnd*>(frame))
        child->SwitchWorkspace(workspace_.CompareNoCase("Survey") == 0 ? "Survey" : "CAD");
    // Every frame is retitled because going from one to two gives the first frame a number as
    // well.
    templateRetitle(m_pMDIFrame);
}

void tTolvarMDIChildWnd::OnUpdateNewWindow(CCmdUI* ui)
{
    ui->Enable(tTolvarDoc::TheDocument() != nullptr && g_templateFrameCount < 5);
}

void tTolvarMDIChildWnd::OnClose()
{
    tTolvarDoc* doc = tTolvarDoc::TheDocument();
    if (!doc)
        return;
    // The project's data views, and the blank view of a frame that shows no workspace; the floating
    // window's copy of a data view is not a frame of its own.
    int views = 0;
    for (POSITION p = doc->GetFirstViewPosition(); p;) {
        CView* view = doc->GetNextView(p);
        if (dynamic_cast<tDataView*>(view) || dynamic_cast<tBlankView*>(view))
            ++views;
    }
    // One frame plus the floating window counts 2 views, less 1, and so is the last; two frames
    // plus the floating window leave 2, and the project stays open.
    if (tFloatingWindow::TheWindow())
        --views;
    const bool last = views == 1;
    // Asked before anything is destroyed, so a refusal leaves the frame intact.
    if (last && (!tAppConfig::CanShutdown() || !tAppConfig::CanShutdownPellam()))
        return;
    // Copied to a local because destroying an MFC frame window normally deletes its object; no
    // member may be used after DestroyWindow.
    CMDIFrameWnd* mdi = m_pMDIFrame;
    const BOOL autoDelete = doc->m_bAutoDelete;
    // Keeps the document alive while its last view goes, so that the close below happens once,
    // after the flag is restored and the other frames are retitled.
    doc->m_bAutoDelete = FALSE;
    DestroyWindow();
    doc->m_bAutoDelete = autoDelete;
    templateRetitle(mdi);
    if (last && tTolvarDoc::TheDocument() == doc)
        doc->OnCloseDocument();
}

void ActivateSemiModalDialog()
{
    if (tSemiModality::IsSemiModal())
        if (CWnd* dialog = tSemiModality::TheDialog(); dialog && dialog->GetSafeHwnd())
            dialog->SetFocus();
}
