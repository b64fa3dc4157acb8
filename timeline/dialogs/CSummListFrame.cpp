/*
 * Runs the top-level windows that show a summary list under a tool bar, and ties them to the
 * timeline through function seams. The opening seam first looks for a frame with the same document
 * and survey, and makes a new one when there is none. A frame enters the shared list of open
 * frames after all its parts are made and leaves it in its destructor; the update, refresh and
 * close seams find their windows through that list. Frames live on the heap and are deleted when
 * their window is gone, so nothing else may delete them.
 */
#include "timeline/dialogs/CSummListFrame.h"

#include "components/ulvanta/Ulvanta.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/CSummListView.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"

#include <algorithm>
#include <string>

IMPLEMENT_DYNAMIC(CSummListFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CSummListFrame, CFrameWnd)
    ON_MESSAGE(WM_ACTIVATE, OnActivateFrame)
    ON_COMMAND(kHelpButton, OnHelp)
END_MESSAGE_MAP()

namespace summ_frame {
// The tool bar resource (buttons and pictures).
constexpr UINT kToolBar = 31231;
// Without it: the two display filters, the two plots, print and help, without pictures.
const UINT kButtons[] = {32454, 32458, ID_SEPARATOR, 32320, 32319, ID_SEPARATOR, 32317, ID_SEPARATOR, 32352};
constexpr UINT kPrintCommand = 32317;
} // namespace summ_frame

CSummListFrame::CSummListFrame(CWnd* owner, CTimelineDoc* document, Cvsurvobj* survey)
    : m_pDoc(document), m_pOwner(owner), m_pSurvey(survey)
{
}

CSummListFrame::~CSummListFrame()
{
    auto& open = OpenFrames();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

std::vector<CSummListFrame*>& CSummListFrame::OpenFrames()
{
    static std::vector<CSummListFrame*> open;
    return open;
}

CSummListFrame* CSummListFrame::Find(CTimelineDoc* document, Cvsurvobj* survey)
{
    for (CSummListFrame* frame : OpenFrames())
        if (frame->m_pDoc == document && frame->m_pSurvey == survey) return frame;
    return nullptr;
}

bool CSummListFrame::Open()
{
    if (!Create(nullptr, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 840, 400), nullptr)) {
        delete this;
        return false;
    }
    SetOwner(m_pOwner);
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
        !(m_wndToolBar.LoadToolBar(summ_frame::kToolBar) ||
          m_wndToolBar.SetButtons(summ_frame::kButtons, static_cast<int>(std::size(summ_frame::kButtons))))) {
        // DestroyWindow ends in PostNcDestroy, which deletes this frame, so no member may be
        // touched between it and the return.
        DestroyWindow();
        return false;
    }
    m_pView = std::make_unique<CSummListView>(m_pSurvey);
    CRect client;
    GetClientRect(&client);
    if (!m_pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, client, this, AFX_IDW_PANE_FIRST)) {
        m_pView.reset();
        DestroyWindow();
        return false;
    }
    // "Timeline Summary. Session: <session> Source: <receiver row>".
    char title[512];
    const std::string session = m_pSurvey ? m_pSurvey->m_strSession : std::string();
    const std::string source = m_pSurvey && m_pSurvey->m_pRow ? m_pSurvey->m_pRow->GetLabel() : std::string();
    std::snprintf(title, sizeof title, "%s%s%s%s", "Timeline Summary. Session: ", session.c_str(), " Source: ",
                  source.c_str());
    SetTitle(title);
    SetWindowText(title);
    m_pView->OnInitialUpdate();
    // A frame joins with its list view already in place, so Find and the seams never meet a
    // half-made one.
    OpenFrames().push_back(this);
    RecalcLayout();
    // Every row shows: the window grows by what the rows reach beyond the client area.
    const int rows = m_pView->GetItemCount();
    if (rows > 0) {
        RECT last{};
        m_pView->GetItemRect(rows - 1, &last, LVIR_BOUNDS);
        CRect list, frame;
        m_pView->GetClientRect(&list);
        GetWindowRect(&frame);
        // The window grows but does not shrink: a last row ending at 420 in a list 330 high gives
        // dy 90, and with a bar 28 high a window of 360 becomes 478.
        const int dx = std::max(0, static_cast<int>(last.right - list.right));
        const int dy = std::max(0, static_cast<int>(last.bottom - list.bottom));
        CRect bar;
        m_wndToolBar.GetWindowRect(&bar);
        MoveWindow(frame.left, frame.top, frame.Width() + dx, frame.Height() + dy + bar.Height());
        RecalcLayout();
    }
    AfxShowTopLevelFrame(this);
    return true;
}

LRESULT CSummListFrame::OnActivateFrame(WPARAM state, LPARAM)
{
    // The low word is the activation state; the high word tells of minimizing and is left out. A
    // survey that is already current is not made current again.
    if (LOWORD(state) != 0 /* inactive */ && m_pDoc && m_pSurvey && m_pDoc->GetCurrentSurvey() != m_pSurvey)
        m_pSurvey->MakeCurrent();
    return 0;
}

void CSummListFrame::OnHelp()
{
    if (const auto& help = tTimelineSeams::Get().help) help(kHelpContext);
}

BOOL CSummListFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // Print goes to the list; the filters and zooms are the document's.
    if (m_pView && m_pView->GetSafeHwnd() && m_pView->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    // The order decides who answers: the list first, then the frame's own map with the help
    // button, and last the document. The first to return TRUE ends the search.
    if (CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return m_pDoc ? m_pDoc->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

void CSummListFrame::PostNcDestroy()
{
    // The child window goes while its view object still exists; then the object is freed, and at
    // last the frame itself, whose destructor takes it off the open list.
    if (m_pView && m_pView->GetSafeHwnd()) m_pView->DestroyWindow();
    m_pView.reset();
    delete this;
}

void InstallSummaryList(tTimelineSeams& seams)
{
    seams.openSummaryList = [](CTimelineDoc& document, Cvsurvobj& survey) {
        if (CSummListFrame* open = CSummListFrame::Find(&document, &survey)) {
            open->ShowWindow(SW_RESTORE);
            AfxShowTopLevelFrame(open);
            open->SetFocus();
            return;
        }
        auto* frame = new CSummListFrame(AfxGetMainWnd(), &document, &survey);
        frame->Open();   // a frame that cannot be made deletes itself
    };
    // Runs act on each view whose frame shows the object's survey in this document. The seams
    // below capture it by value, because this local is gone once the function returns.
    auto forEachView = [](CTimelineDoc& document, Cviewobj& object, auto act) {
        for (CSummListFrame* frame : CSummListFrame::OpenFrames())
            if (frame->m_pDoc == &document && frame->GetView() && object.GetSurveyObject() == frame->m_pSurvey)
                act(*frame->GetView());
    };
    seams.summaryUpdateImage = [forEachView](CTimelineDoc& document, Cviewobj& object) {
        forEachView(document, object, [&](CSummListView& view) { view.UpdateObject(&object); });
    };
    seams.summaryRemove = [forEachView](CTimelineDoc& document, Cviewobj& object) {
        forEachView(document, object, [&](CSummListView& view) { view.RemoveObject(&object); });
    };
    seams.refreshSummaries = [](CTimelineDoc& document) {
        for (CSummListFrame* frame : CSummListFrame::OpenFrames())
            if (frame->m_pDoc == &document && frame->GetView()) frame->GetView()->RefreshList();
    };
    // The close seam found here is kept and run after the summaries are closed, so several
    // installers can share it; an empty one is skipped.
    auto previous = seams.closeWindows;
    seams.closeWindows = [previous](CTimelineDoc& document) {
        // Works on a copy, since DestroyWindow deletes the frame and its destructor erases it from
        // the shared list, which would upset a loop over the list itself.
        const std::vector<CSummListFrame*> open = CSummListFrame::OpenFrames();
        for (CSummListFrame* frame : open)
            if (frame->m_pDoc == &document) frame->DestroyWindow();
        if (previous) previous(document);
    };
    auto previousOfSurvey = seams.closeSurveyWindows;
    seams.closeSurveyWindows = [previousOfSurvey](CTimelineDoc& document, Cvsurvobj& survey) {
        const std::vector<CSummListFrame*> open = CSummListFrame::OpenFrames();
        for (CSummListFrame* frame : open)
            if (frame->m_pDoc == &document && frame->GetSurvey() == &survey) frame->DestroyWindow();
        if (previousOfSurvey) previousOfSurvey(document, survey);
    };
}
