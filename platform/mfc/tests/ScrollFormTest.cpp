// Scroll views, form views and the idle passes of the application.
#include "MfcTestSupport.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/WinApp.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mfc_test;

namespace {

// View with nothing to draw, used for its scroll arithmetic. The frame creates it from its runtime
// class, which needs the dynamic creation macros.
class PlanView : public CScrollView {
    DECLARE_DYNCREATE(PlanView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PlanView, CScrollView)

class JobForm : public CFormView {
    DECLARE_DYNCREATE(JobForm)
public:
    // Dynamic creation passes no arguments, so the template id is fixed in the default
    // constructor.
    JobForm() : CFormView(IDD_WIZARD_NAME) {}
    CString m_name = "Job 1";
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_WIZ_NAME, m_name); }
};
IMPLEMENT_DYNCREATE(JobForm, CFormView)

class ScrollFormTest : public WindowTest {};

TEST_F(ScrollFormTest, ScrollPositionStaysInsideTheScrollRange)
{
    // Allocated with new and not deleted here: a frame window deletes itself when its window is
    // destroyed, so the pointer must not be used after DestroyWindow.
    auto* frame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PlanView);
    ASSERT_TRUE(frame->LoadFrame(IDR_TESTFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
    auto* view = dynamic_cast<PlanView*>(frame->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)));
    ASSERT_NE(view, nullptr);
    view->MoveWindow(0, 0, 200, 100);
    view->SetScrollSizes(1, CSize(1000, 500));
    // No page or line size was given, so a page is a tenth of the total and a line a tenth of a
    // page: 1000 gives 100 and 10, 500 gives 50 and 5.
    EXPECT_EQ(view->GetPageSize(), CSize(100, 50));
    EXPECT_EQ(view->GetLineSize(), CSize(10, 5));
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 50));
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(800, 50)); // total less the client width
    // Both coordinates are out of range: -5 is raised to 0, and 9999 is cut to 500 - 100 = 400.
    view->ScrollToPosition(CPoint(-5, 9999));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 400));
    view->MoveWindow(0, 0, 200, 450); // a taller window scrolls less far
    // The range is now 500 - 450 = 50, so the old position of 400 is pulled back without a scroll
    // request.
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 50));
    frame->DestroyWindow();
}

TEST_F(ScrollFormTest, FormViewMakesItsTemplateControlsAndExchangesData)
{
    auto* frame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(JobForm);
    ASSERT_TRUE(frame->LoadFrame(IDR_TESTFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
    // Sends the view its initial update, which copies m_name into the edit control. Without it the
    // control would not yet show the member's value.
    frame->InitialUpdateFrame(nullptr, TRUE);
    auto* form = dynamic_cast<JobForm*>(frame->GetActiveView());
    ASSERT_NE(form, nullptr);
    auto* edit = dynamic_cast<CEdit*>(form->GetDlgItem(IDC_WIZ_NAME));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetWindowTextString(), "Job 1");
    // Typing replaces the text already there, so the exchange yields "Job 2" and not both names
    // joined.
    edit->UserType("Job 2");
    EXPECT_TRUE(form->UpdateData(TRUE));
    EXPECT_EQ(form->m_name, "Job 2");
    frame->DestroyWindow();
}

TEST_F(ScrollFormTest, IdlePassesUpdateTheMainFrameAndEmptyTheTemporaryHeap)
{
    CWinApp app("Idle");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(IDR_TESTFRAME));
    app.m_pMainWnd = frame;
    LoadStr(1);
    LoadStr(2);
    // A lower bound, since blocks from earlier calls may still be on the heap.
    EXPECT_GE(TempHeapBlockCount(), 2u);
    // TRUE asks for another idle pass; the second pass returns FALSE, by which time the temporary
    // heap is empty.
    EXPECT_TRUE(app.OnIdle(0));
    // The commands nobody handles are disabled on the first pass.
    EXPECT_NE(frame->GetMenu()->GetMenuState(ID_TOOL_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_EQ(TempHeapBlockCount(), 0u);
    frame->DestroyWindow();
    // The application drops its pointer when the main frame goes, so it does not keep the address
    // of a deleted object.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(ScrollFormTest, WindowResourcesLoadFromTheResourcesFolder)
{
    suite_testing::TempDir dir;
    std::filesystem::create_directories(dir.file("tool"));
    dir.write("tool/ToolRes.ui", "dialog 900 0 0 10 10 \"Tool\"\nend\n");
    tResourceModules::SetFolder(dir.path());
    std::string error;
    const CUiResourceFile* file = CUiResources::LoadLibrary("tool/ToolRes", &error);
    ASSERT_NE(file, nullptr) << error;
    // A second load returns the file already held, so pointers from the first load stay good. The
    // name is given without its extension and is relative to the resources folder.
    EXPECT_EQ(CUiResources::LoadLibrary("tool/ToolRes"), file);
    ASSERT_NE(CUiResources::FindDialog(900), nullptr);
    EXPECT_EQ(CUiResources::FindDialog(900)->caption, "Tool");
    EXPECT_EQ(CUiResources::LoadLibrary("tool/Missing", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // The folder is a process-wide setting; left as it is, later tests would look in this
    // temporary directory.
    tResourceModules::Reset();
}

} // namespace
