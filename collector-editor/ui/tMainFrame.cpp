#include "collector-editor/ui/tMainFrame.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/ui/HobrinIds.h"
#include "collector-editor/ui/tFennickView.h"
#include "collector-editor/ui/tFindDialog.h"
#include "collector-editor/ui/tHobrinApp.h"
#include "platform/mfc/AfxRes.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Profile.h"
#include "platform/win/Screen.h"

#include <cstdio>

namespace hobrin {

IMPLEMENT_DYNCREATE(tMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(tMainFrame, CMDIFrameWnd)
    ON_WM_CLOSE()
    ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolBar)
    ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
    ON_COMMAND(ID_EDIT_FIND, OnEditFind)
    ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)
    ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateEditFind)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REPLACE, OnUpdateEditFind)
    ON_REGISTERED_MESSAGE(FindReplaceMessage(), OnFindReplace)
    ON_MESSAGE(tMainFrame::kViewActivatedMessage, OnViewActivated)
    ON_MESSAGE(WM_DROPFILES, OnDropFiles)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace mainframe_detail {

const UINT kButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY,
                         ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_SEPARATOR, ID_EDIT_FIND, ID_EDIT_UNDO,
                         ID_SEPARATOR, kWrappedCommand, 40018, ID_SEPARATOR, 57671};
const UINT kPanes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

}  // namespace mainframe_detail

tMainFrame::tMainFrame() = default;

tMainFrame::~tMainFrame() { closeFind(); }

BOOL tMainFrame::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context)
{
    if (!CMDIFrameWnd::LoadFrame(idResource, style, parent, context))
        return FALSE;
    if (!toolBar_.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP) ||
        !toolBar_.SetButtons(mainframe_detail::kButtons, static_cast<int>(std::size(mainframe_detail::kButtons))) ||
        !statusBar_.Create(this) ||
        !statusBar_.SetIndicators(mainframe_detail::kPanes, static_cast<int>(std::size(mainframe_detail::kPanes))))
        return FALSE;
    statusBar_.SetPaneInfo(kRecordPane, 0, SBPS_NORMAL, 0);
    statusBar_.SetPaneText(kRecordPane, "");
    barsCreated_ = true;
    toolBar_.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&toolBar_);
    // The buttons name themselves in a tip and their prompt on the status line.
    toolBar_.SetBarStyle(toolBar_.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    // The base frame is made at a fixed size of its own; the program's default replaces it, and a
    // stored placement replaces that.
    if (!RestorePlacement()) {
        CRect made;
        GetWindowRect(&made);
        MoveWindow(made.left, made.top, kDefaultWidth, kDefaultHeight);
    }
    if (const auto* app = dynamic_cast<const tHobrinApp*>(AfxGetApp())) {
        ShowControlBar(&toolBar_, app->toolBarShown ? TRUE : FALSE, FALSE);
        ShowControlBar(&statusBar_, app->statusBarShown ? TRUE : FALSE, FALSE);
    }
    return TRUE;
}

std::string tMainFrame::PlacementText(const WINDOWPLACEMENT& p)
{
    char text[160];
    std::snprintf(text, sizeof text, "%u,%u,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld", p.flags, p.showCmd,
                  static_cast<long>(p.ptMinPosition.x), static_cast<long>(p.ptMinPosition.y),
                  static_cast<long>(p.ptMaxPosition.x), static_cast<long>(p.ptMaxPosition.y),
                  static_cast<long>(p.rcNormalPosition.left), static_cast<long>(p.rcNormalPosition.top),
                  static_cast<long>(p.rcNormalPosition.right), static_cast<long>(p.rcNormalPosition.bottom));
    return text;
}

bool tMainFrame::PlacementFromText(const std::string& text, WINDOWPLACEMENT& p)
{
    int flags = 0, show = 0;
    long v[8] = {};
    if (std::sscanf(text.c_str(), "%d,%d,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld", &flags, &show, &v[0], &v[1], &v[2], &v[3],
                    &v[4], &v[5], &v[6], &v[7]) != 10)
        return false;
    p = WINDOWPLACEMENT{};
    p.length = sizeof p;
    p.flags = static_cast<UINT>(flags);
    p.showCmd = static_cast<UINT>(show);
    p.ptMinPosition = POINT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1])};
    p.ptMaxPosition = POINT{static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
    p.rcNormalPosition = RECT{static_cast<LONG>(v[4]), static_cast<LONG>(v[5]), static_cast<LONG>(v[6]), static_cast<LONG>(v[7])};
    return true;
}

bool tMainFrame::RestorePlacement()
{
    char text[256] = {};
    GetPrivateProfileString("Settings", "Window position", "", text, sizeof text, SettingsFile().c_str());
    WINDOWPLACEMENT p{};
    if (!PlacementFromText(text, p))
        return false;
    return SetWindowPlacement(&p) != FALSE;
}

void tMainFrame::SavePlacement()
{
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    if (GetWindowPlacement(&p))
        WritePrivateProfileString("Settings", "Window position", PlacementText(p).c_str(), SettingsFile().c_str());
}

void tMainFrame::OnViewToolBar()
{
    ShowControlBar(&toolBar_, toolBar_.IsVisible() ? FALSE : TRUE, FALSE);
    if (auto* app = dynamic_cast<tHobrinApp*>(AfxGetApp()))
        app->toolBarShown = toolBar_.IsVisible() != FALSE;
}

void tMainFrame::OnViewStatusBar()
{
    ShowControlBar(&statusBar_, statusBar_.IsVisible() ? FALSE : TRUE, FALSE);
    if (auto* app = dynamic_cast<tHobrinApp*>(AfxGetApp()))
        app->statusBarShown = statusBar_.IsVisible() != FALSE;
}

void tMainFrame::OnClose()
{
    SavePlacement();
    CMDIFrameWnd::OnClose();
}

void tMainFrame::OnDestroy()
{
    closeFind();
    CMDIFrameWnd::OnDestroy();
}

void tMainFrame::closeFind()
{
    if (findDialog_ && findDialog_->GetSafeHwnd())
        findDialog_->DestroyWindow();
    findDialog_.reset();
}

void tMainFrame::openFind(bool replace)
{
    closedDialog_.reset();
    if (findDialog_ && findDialog_->GetSafeHwnd() && findDialog_->IsReplace() == replace) {
        findDialog_->SetFocus();
        return;
    }
    closeFind();
    auto dialog = std::make_unique<tFindDialog>(replace);
    if (dialog->Open(this))
        findDialog_ = std::move(dialog);
}

void tMainFrame::OnUpdateEditFind(CCmdUI* ui)
{
    CMDIChildWnd* child = MDIGetActive();
    ui->Enable(child && child->GetActiveDocument() ? TRUE : FALSE);
}

LRESULT tMainFrame::OnFindReplace(WPARAM wParam, LPARAM lParam)
{
    const auto* request = reinterpret_cast<const tFindRequest*>(lParam);
    if (request && (request->what & tFindRequest::kClosing)) {
        // The dialog is still in its close handling: it is deleted later, not here.
        closedDialog_ = std::move(findDialog_);
        return 0;
    }
    if (activeView_ && ::IsWindow(activeView_))
        return ::SendMessage(activeView_, FindReplaceMessage(), wParam, lParam);
    return 0;
}

LRESULT tMainFrame::OnViewActivated(WPARAM, LPARAM lParam)
{
    const auto* view = reinterpret_cast<const CWnd*>(lParam);
    activeView_ = view ? view->GetSafeHwnd() : nullptr;
    return 0;
}

tFennickView* tMainFrame::activeRecordView()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? dynamic_cast<tFennickView*>(child->GetActiveView()) : nullptr;
}

int tMainFrame::RecordPaneWidth(const std::string& text)
{
    // The text's width in the status bar's font, the default GUI font.
    if (text.empty())
        return 0;
    CClientDC dc(&statusBar_);
    CFont* old = static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
    const int width = dc.GetTextExtent(text).cx;
    if (old)
        dc.SelectObject(old);
    return width;
}

void tMainFrame::UpdateRecordPane()
{
    if (updatingPane_ || !barsCreated_ || !statusBar_.GetSafeHwnd())
        return;
    updatingPane_ = true;
    std::string text;
    if (tFennickView* view = activeRecordView(); view && view->GetDocument()) {
        char number[32];
        std::snprintf(number, sizeof number, "%d", view->CurrentDocumentRecord() + 1);
        text = LoadText(998);
        const std::size_t at = text.find("%d");
        text = at == std::string::npos ? text + number : text.replace(at, 2, number);
        if (text.size() < 9)
            text.append(9 - text.size(), ' ');
    }
    statusBar_.SetPaneInfo(kRecordPane, 0, SBPS_NORMAL, RecordPaneWidth(text));
    statusBar_.SetPaneText(kRecordPane, text.c_str());
    updatingPane_ = false;
}

BOOL tMainFrame::PreTranslateMessage(MSG* msg)
{
    UpdateRecordPane();
    return CMDIFrameWnd::PreTranslateMessage(msg);
}

LRESULT tMainFrame::OnDropFiles(WPARAM wParam, LPARAM)
{
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    const std::vector<std::string> files = win::droppedFiles(drop);
    DragFinish(drop);
    if (CWinApp* app = AfxGetApp())
        for (const std::string& file : files)
            app->OpenDocumentFile(file.c_str());
    return 0;
}

}  // namespace hobrin
