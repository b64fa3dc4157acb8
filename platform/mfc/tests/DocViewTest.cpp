// A document frame with menu, tool bar and status bar; documents saved and opened; MDI frames.
#include "MfcTestSupport.h"

#include "platform/mfc/Chooser.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mfc_test;

namespace {

// The documents open in all of the application's templates.
int OpenDocuments(const CWinApp& app)
{
    // GetNextDocTemplate and GetNextDoc take the position by reference and move it on, so both
    // loops end when it turns null. The inner loop counts in its step and drops the returned
    // document; a template with no open documents adds nothing.
    int n = 0;
    for (POSITION t = app.GetFirstDocTemplatePosition(); t;) {
        const CDocTemplate* docTemplate = app.GetNextDocTemplate(t);
        for (POSITION p = docTemplate->GetFirstDocPosition(); p; ++n)
            docTemplate->GetNextDoc(p);
    }
    return n;
}

// Keeps a file's bytes unchanged in content, so a test can compare the file on disk with the field
// directly. Assigning content does not mark the document modified; the tests call SetModifiedFlag
// themselves after an edit.
class TestDoc : public CDocument {
    // The template builds the object from its runtime class, which needs a default constructor.
    // The same holds for the view and the frame below.
    DECLARE_DYNCREATE(TestDoc)
public:
    std::string content;
    bool snap = false;
    BOOL ReadDocument(const std::string& bytes) override
    {
        if (bytes.rfind("BAD", 0) == 0) return FALSE;
        content = bytes;
        return TRUE;
    }
    BOOL WriteDocument(std::string& bytes) override
    {
        bytes = content;
        return TRUE;
    }
    // A toggle that marks the document modified in both directions, so snapping on and off again
    // still leads to a save question on closing. The null sender leaves no view out of the update.
    void OnSnap()
    {
        snap = !snap;
        SetModifiedFlag();
        UpdateAllViews(nullptr, 1);
    }
    void OnUpdateSnap(CCmdUI* ui) { ui->SetCheck(snap ? 1 : 0); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(ID_TOOL_SNAP, OnSnap)
    ON_UPDATE_COMMAND_UI(ID_TOOL_SNAP, OnUpdateSnap)
END_MESSAGE_MAP()

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    int draws = 0;
    int updates = 0;
    bool measuring = false;
    CPoint clicked{-1, -1};
    void OnDraw(CDC*) override { ++draws; }
    // Counts the call before passing it on, so a test can tell how many updates reached the view;
    // the base class still does its own work.
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override
    {
        ++updates;
        CView::OnUpdate(sender, hint, object);
    }
    void OnMeasure() { measuring = !measuring; }
    void OnUpdateMeasure(CCmdUI* ui)
    {
        // Sets both states on each pass, so whatever the menu resource or an earlier pass left
        // there is overwritten.
        ui->Enable(GetDocument() != nullptr);
        ui->SetCheck(measuring ? 1 : 0);
    }
    void OnLButtonDown(UINT, CPoint point) { clicked = point; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
    ON_COMMAND(ID_TOOL_MEASURE, OnMeasure)
    ON_UPDATE_COMMAND_UI(ID_TOOL_MEASURE, OnUpdateMeasure)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

bool g_capsOn = false;

// The bars are members, so they live as long as the frame object and tests can reach the tool bar
// directly.
class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
public:
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
    int OnCreate(void* cs)
    {
        // The base class goes first, as the bars are created as children of this window. A result
        // of -1 from here or from either bar makes the creation of the frame fail.
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        // The order fixes the pane numbers: pane 0 holds messages such as "Ready", pane 1 is the
        // one OnUpdateCaps fills.
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        if (!m_toolBar.Create(this) || !m_toolBar.LoadToolBar(IDR_TESTFRAME)) return -1;
        if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 2)) return -1;
        // Docking has to be enabled on the bar and on the frame before the bar is docked. The bar
        // accepts any side but the frame accepts top and left alone, so a side must be allowed by
        // both: bottom is refused although the bar would take it.
        m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT);
        DockControlBar(&m_toolBar);
        return 0;
    }
    void OnUpdateCaps(CCmdUI* ui)
    {
        // Reads a flag shared by the whole program run, not by one frame. A test that sets it has
        // to put it back to false, or later tests start with the pane enabled.
        ui->Enable(g_capsOn ? TRUE : FALSE);
        ui->SetText("CAP");
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateCaps)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("Survey Test") {}
    DECLARE_MESSAGE_MAP()
};
// Both entries name handlers inherited from CWinApp. The first test counts on ID_FILE_NEW being
// enabled because the application handles it.
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

const char kDocStrings[] = "Survey Test\nSurvey\nSurvey\nSurvey Files (*.svy)\n.svy\nSurvey.Document\nSurvey Document";

// The registry store outlives a single test, so it is emptied before and after each one; profile
// settings and file types written by one test cannot reach the next.
class DocViewTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        win::RegistryStore::erase();
    }
    void TearDown() override
    {
        // The base class finishes first, so anything written to the store while it cleans up is
        // erased as well.
        WindowTest::TearDown();
        win::RegistryStore::erase();
    }
    // The fixture object is built anew for each test, so each gets a directory of its own.
    suite_testing::TempDir dir;
};

// Returns the state bits of the item with this command id; callers mask out the one they check.
UINT MenuState(CFrameWnd& frame, UINT id) { return frame.GetMenu()->GetMenuState(id, MF_BYCOMMAND); }

TEST_F(DocViewTest, CommandUpdateEnablesAndChecksTheSameCommandInMenuAndToolBar)
{
    TestApp app;
    auto* docTemplate = new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));
    // The fields are separated by line breaks. The second, "Survey", is the base of numbered
    // titles such as "Survey1"; the fifth, ".svy", is the default extension; the sixth and seventh
    // are the type id and its description.
    docTemplate->SetDocStrings(kDocStrings);
    app.AddDocTemplate(docTemplate);
    // With a single document template this creates the document, the frame and the view and sets
    // m_pMainWnd, so the pointers below can be read only afterwards. The casts also prove that the
    // template used the three classes it was given.
    app.OnFileNew();
    auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<TestDoc*>(frame->GetActiveDocument());
    auto* view = dynamic_cast<TestView*>(frame->GetActiveView());
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->GetWindowTextString(), "Untitled - Survey Test");
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_GE(view->updates, 1); // the initial update

    // The update handlers run in the idle pass. Menu and tool bar states are therefore checked
    // after RunIdle, here and after each later command.
    app.RunIdle();
    CToolBar& bar = frame->m_toolBar;
    const int snap = bar.CommandToIndex(ID_TOOL_SNAP);
    const int measure = bar.CommandToIndex(ID_TOOL_MEASURE);
    const int unused = bar.CommandToIndex(ID_TOOL_NOHANDLER);
    // The resource's check is replaced by the handler's state; a command nobody handles is disabled.
    EXPECT_EQ(MenuState(*frame, ID_TOOL_SNAP) & MF_CHECKED, 0u);
    EXPECT_FALSE(bar.GetButtonStyle(snap) & TBBS_CHECKED);
    EXPECT_NE(MenuState(*frame, ID_TOOL_NOHANDLER) & MF_GRAYED, 0u);
    EXPECT_FALSE(bar.IsButtonEnabled(unused));
    EXPECT_EQ(MenuState(*frame, ID_TOOL_MEASURE) & MF_GRAYED, 0u);
    EXPECT_TRUE(bar.IsButtonEnabled(measure));
    EXPECT_EQ(MenuState(*frame, ID_FILE_NEW) & MF_GRAYED, 0u); // the application's handler
    EXPECT_NE(MenuState(*frame, ID_VIEW_TOOLBAR) & MF_CHECKED, 0u);

    // Pressing the tool bar button runs the document's handler; the next idle pass checks both.
    bar.Press(snap);
    EXPECT_TRUE(doc->snap);
    // Exactly one update came from opening the document and one from OnSnap through
    // UpdateAllViews.
    EXPECT_EQ(view->updates, 2);
    bar.Press(unused); // disabled: nothing happens
    app.RunIdle();
    EXPECT_NE(MenuState(*frame, ID_TOOL_SNAP) & MF_CHECKED, 0u);
    EXPECT_TRUE(bar.GetButtonStyle(snap) & TBBS_CHECKED);

    // The menu command reaches the view first.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TOOL_MEASURE, 0), 0);
    app.RunIdle();
    EXPECT_TRUE(view->measuring);
    EXPECT_NE(MenuState(*frame, ID_TOOL_MEASURE) & MF_CHECKED, 0u);
    EXPECT_TRUE(bar.GetButtonStyle(measure) & TBBS_CHECKED);

    // Status panes: the update handler sets the text and the enabled state.
    CStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetPaneText(1), "CAP");
    EXPECT_NE(status->GetPaneStyle(1) & SBPS_DISABLED, 0u);
    g_capsOn = true;
    app.RunIdle();
    // The flag alone changes nothing; the idle pass calls OnUpdateCaps, which enables the pane.
    EXPECT_EQ(status->GetPaneStyle(1) & SBPS_DISABLED, 0u);
    g_capsOn = false;
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(status->GetPaneText(0), "Ready");

    // Accelerators go through the frame before dispatch; modifiers come from the key state.
    MSG key{frame->m_hWnd, WM_KEYDOWN, VK_F1 + 4, 0, 0, {0, 0}};
    // VK_F1 + 4 is F5. Its accelerator runs the measure command, which the menu command above had
    // switched on, so the second toggle turns measuring off.
    EXPECT_TRUE(app.PreTranslateMessage(&key));
    EXPECT_FALSE(view->measuring);
    MSG shiftDelete{view->m_hWnd, WM_KEYDOWN, VK_DELETE, 0, 0, {0, 0}};
    EXPECT_FALSE(app.PreTranslateMessage(&shiftDelete)); // without shift: no accelerator
    // The message itself carries no shift state, so the same message matches an accelerator only
    // while the key is recorded as down. The state is set back afterwards, or later keys would
    // count as shifted.
    AfxSetKeyDown(VK_SHIFT, true);
    EXPECT_TRUE(app.PreTranslateMessage(&shiftDelete));
    AfxSetKeyDown(VK_SHIFT, false);
    // The button press had set snap to true; the shift+Delete accelerator runs OnSnap once more
    // and clears it. The document stays modified.
    EXPECT_FALSE(doc->snap);

    // Mouse messages reach the view's handlers with their point.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    // MAKELPARAM puts x in the low word and y in the high word: 10 + 20 * 65536 = 1310730, which
    // arrives as the point (10, 20).
    EXPECT_EQ(view->clicked, CPoint(10, 20));

    // Hiding the tool bar through its menu command; the bar state survives in the profile.
    app.SetRegistryKey("Survey Maker");
    // Saved while the bar is visible and docked at the top. The steps below hide it and move it to
    // the left, so LoadBarState has to bring back both the visibility and the side.
    frame->SaveBarState("Bars");
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_TOOLBAR, 0), 0);
    EXPECT_FALSE(bar.IsVisible());
    app.RunIdle();
    EXPECT_EQ(MenuState(*frame, ID_VIEW_TOOLBAR) & MF_CHECKED, 0u);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM); // the frame does not allow the bottom
    EXPECT_EQ(bar.GetDockSide(), CBRS_ALIGN_TOP);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(bar.GetDockSide(), CBRS_ALIGN_LEFT);
    frame->LoadBarState("Bars");
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(bar.GetDockSide(), CBRS_ALIGN_TOP);

    // Closing asks to save the modified document; No closes without saving.
    CScriptedPrompter prompter{IDNO};
    // Questions are answered by the prompter while this object lives. It is declared after the
    // prompter and so destroyed before it.
    CPrompterScope prompts(prompter);
    // The close has run to its end when SendMessage returns. The frame, its bars, the document and
    // the view are gone by then, so the checks below use just the application and the prompter.
    frame->SendMessage(WM_CLOSE);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts()[0].text, "Save changes to Untitled?");
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(OpenDocuments(app), 0);
    MSG quit{};
    // PM_REMOVE also takes the quit message out of the queue, so it does not end the loop of a
    // later test.
    EXPECT_TRUE(::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)); // the main window's end ends the loop
}

TEST_F(DocViewTest, SaveGoesThroughATemporaryFileAndFailuresAreReported)
{
    TestApp app;
    // Creates the recent file list, with room for 4 names, that the checks below read.
    app.LoadStdProfileSettings(4);
    auto* docTemplate = new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));
    docTemplate->SetDocStrings(kDocStrings);
    app.AddDocTemplate(docTemplate);
    CScriptedChooser chooser;
    CChooserScope chooserScope(chooser);
    CScriptedPrompter prompter;
    CPrompterScope prompts(prompter);

    app.OnFileNew();
    auto* doc = dynamic_cast<TestDoc*>(dynamic_cast<CFrameWnd*>(app.m_pMainWnd)->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    doc->content = "points 1 2 3";
    doc->SetModifiedFlag();
    // Save As: the chooser names the file; the default extension is added.
    chooser.AnswerFile({CString(dir.file("job").c_str())});
    // The document has no path yet, so saving turns into Save As and asks the chooser. The answer
    // "job" becomes "job.svy".
    ASSERT_TRUE(doc->DoFileSave());
    const std::string saved = dir.file("job.svy");
    EXPECT_EQ(suite_testing::readFile(saved), "points 1 2 3");
    EXPECT_EQ(doc->GetPathName(), CString(saved.c_str()));
    EXPECT_EQ(doc->GetTitle(), "job.svy");
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(chooser.FileChoices().size(), 1u);
    EXPECT_FALSE(chooser.FileChoices()[0].open);
    EXPECT_EQ(chooser.FileChoices()[0].defaultExt, "svy");
    ASSERT_NE(app.m_pRecentFileList, nullptr);
    EXPECT_EQ((*app.m_pRecentFileList)[0], CString(saved.c_str()));

    // A failed save says so, answers FALSE, keeps the old file and leaves the document modified.
    doc->content = "changed";
    doc->SetModifiedFlag();
    // The directory "missing" does not exist, so no file can be created there. The single prompt
    // counted below is the report of this failure, as nothing before it asked a question.
    EXPECT_FALSE(doc->OnSaveDocument((dir.file("missing") + "/job.svy").c_str()));
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    // A cancelled Save As saves nothing.
    chooser.Cancel();
    // A null path asks for a name even though the document already has one.
    EXPECT_FALSE(doc->DoSave(nullptr));
    EXPECT_EQ(suite_testing::readFile(saved), "points 1 2 3");
    // No temporary files are left behind.
    int files = 0;
    // The saved job.svy is the one file expected; a temporary file left by either the good or the
    // failed save would raise the count.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);

    // Opening: the same single document is reused (after asking about the changes), a file it
    // cannot read leaves an empty new document.
    const std::string other = dir.write("other.svy", "line 9");
    const std::string bad = dir.write("bad.svy", "BAD bytes");
    // The failed save left the document modified, so opening another file asks first. No drops the
    // edit, and the same document object is filled with the new content.
    prompter.Answer(IDNO);
    EXPECT_EQ(app.OpenDocumentFile(other.c_str()), doc);
    EXPECT_EQ(doc->content, "line 9");
    EXPECT_EQ(doc->GetTitle(), "other.svy");
    // ReadDocument refuses the "BAD" prefix. The caller gets null, yet the document object stays
    // alive, now untitled and without a path.
    EXPECT_EQ(app.OpenDocumentFile(bad.c_str()), nullptr);
    EXPECT_EQ(doc->GetTitle(), "Untitled");
    EXPECT_TRUE(doc->GetPathName().IsEmpty());

    // Recent files keep the newest first and survive in the profile.
    app.AddToRecentFileList(other.c_str());
    app.SaveStdProfileSettings();
    TestApp again;
    again.LoadStdProfileSettings(4);
    // A count of 2 means that other.svy is listed once, ahead of job.svy, and that the unreadable
    // bad.svy is not listed. The second application object has its own list, so the names reached
    // it through the saved profile.
    ASSERT_EQ(again.m_pRecentFileList->GetCount(), 2);
    EXPECT_EQ((*again.m_pRecentFileList)[0], CString(other.c_str()));
    EXPECT_EQ((*again.m_pRecentFileList)[1], CString(saved.c_str()));
}

TEST_F(DocViewTest, MdiChildrenShareTheTemplateMenuAndNumberTheirTitles)
{
    TestApp app;
    // The frame is made with new and not deleted here: an MFC frame window deletes its object when
    // the window is destroyed.
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(IDR_TESTFRAME));
    main->SetTitle("Survey Test");
    // A multiple document template opens its child frames inside the main window, so the test has
    // to create that window and set it before any document is opened.
    app.m_pMainWnd = main;
    auto* docTemplate = new CMultiDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(TestView));
    docTemplate->SetDocStrings(kDocStrings);
    app.AddDocTemplate(docTemplate);

    // A null path asks for a new, untitled document; the template numbers them in the order they
    // are opened.
    CDocument* first = docTemplate->OpenDocumentFile(nullptr);
    CDocument* second = docTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetTitle(), "Survey1");
    EXPECT_EQ(second->GetTitle(), "Survey2");
    ASSERT_EQ(main->MDIChildren().size(), 2u);
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), second);
    // While a child is active the main frame shows the menu owned by the template, not a copy made
    // for each child.
    EXPECT_EQ(main->GetMenu(), docTemplate->m_pSharedMenu);
    EXPECT_EQ(main->GetWindowTextString(), "Survey Test - Survey2");

    // A second window on the active document numbers both.
    main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WINDOW_NEW, 0), 0);
    // The new window is a third child but no third document: it adds a second view to the document
    // of the active child.
    ASSERT_EQ(main->MDIChildren().size(), 3u);
    EXPECT_EQ(main->MDIGetActive()->GetWindowTextString(), "Survey2:2");
    EXPECT_EQ(second->GetViewCount(), 2);

    // Commands of the active child's view; the frame's own window commands.
    main->MDIActivate(main->MDIChildren()[1]);
    main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TOOL_MEASURE, 0), 0);
    auto* view = dynamic_cast<TestView*>(main->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->measuring);
    main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WINDOW_CASCADE, 0), 0);
    EXPECT_EQ(main->GetArrangement(), ID_WINDOW_CASCADE);

    // Closing one of two frames of a document keeps the document; closing the last closes it.
    CMDIChildWnd* child = main->MDIGetActive();
    CDocument* doc = child->GetActiveDocument();
    // Read before the close, because the document itself goes when its last view does. Both
    // documents must remain if the closed child was one of two on the same document.
    const int viewsBefore = doc->GetViewCount();
    child->SendMessage(WM_CLOSE);
    if (viewsBefore > 1) {
        EXPECT_EQ(OpenDocuments(app), 2);
    }
    // DestroyWindow does not go through WM_CLOSE, so no save question comes up; the remaining
    // children and their documents go with the main window.
    main->DestroyWindow();
    EXPECT_EQ(OpenDocuments(app), 0);
}

TEST_F(DocViewTest, ClosingTheMdiMainFrameClosesTheDocumentsOfItsChildrenAndItself)
{
    TestApp app;
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(IDR_TESTFRAME));
    app.m_pMainWnd = main;
    auto* docTemplate = new CMultiDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(TestView));
    docTemplate->SetDocStrings(kDocStrings);
    app.AddDocTemplate(docTemplate);
    ASSERT_NE(docTemplate->OpenDocumentFile(nullptr), nullptr);
    ASSERT_NE(main->GetActiveDocument(), nullptr);  // the active child's
    // The active child's document goes with the others before the frame itself does.
    main->SendMessage(WM_CLOSE);
    EXPECT_EQ(OpenDocuments(app), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg{};
    // PeekMessage returns nonzero for a quit message too, so the loop runs until the queue is
    // empty and leaves nothing for the next test.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST_F(DocViewTest, ClosingTheMdiMainFrameAsksAboutEveryModifiedDocument)
{
    TestApp app;
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(IDR_TESTFRAME));
    app.m_pMainWnd = main;
    auto* docTemplate = new CMultiDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(TestView));
    docTemplate->SetDocStrings(kDocStrings);
    app.AddDocTemplate(docTemplate);
    CScriptedPrompter prompter;
    CPrompterScope prompts(prompter);

    const std::string path = dir.write("job.svy", "points 1");
    auto* edited = dynamic_cast<TestDoc*>(docTemplate->OpenDocumentFile(path.c_str()));
    ASSERT_NE(edited, nullptr);
    // The edit exists in memory alone; the file still holds "points 1" until a save succeeds.
    edited->content = "points 1 2";
    edited->SetModifiedFlag();
    // The active child shows an unmodified document: the edited one behind it is asked about all
    // the same.
    ASSERT_NE(docTemplate->OpenDocumentFile(nullptr), nullptr);
    // Makes sure the edited document is not the active one, or the test would not show that
    // documents behind it are asked about.
    ASSERT_NE(main->GetActiveDocument(), edited);

    // Cancel keeps the program and its documents.
    prompter.Answer(IDCANCEL);
    main->SendMessage(WM_CLOSE);
    // One prompt for two open documents: the untitled one is unmodified and raises no question.
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), "Save changes to job.svy?");
    EXPECT_EQ(OpenDocuments(app), 2);
    EXPECT_EQ(app.m_pMainWnd, main);
    EXPECT_EQ(suite_testing::readFile(path), "points 1");

    // Yes saves the edit, then the frame closes with every document.
    prompter.Answer(IDYES);
    // Cancel left the document modified, so the same question comes again and brings the total to
    // 2. The document has a path from being opened, so Yes writes there without asking for a name.
    main->SendMessage(WM_CLOSE);
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(suite_testing::readFile(path), "points 1 2");
    EXPECT_EQ(OpenDocuments(app), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// A document keeps its path whole, however it was given (a recent file list opens it from
// wherever the program starts later), and two paths that differ in the case of a letter name two
// files: the second opens a document of its own.
TEST_F(DocViewTest, DocumentPathsAreWholeAndTheirCaseCounts)
{
    TestApp app;
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(IDR_TESTFRAME));
    app.m_pMainWnd = main;
    auto* docTemplate = new CMultiDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(TestView));
    docTemplate->SetDocStrings(kDocStrings);
    app.AddDocTemplate(docTemplate);
    // Needs a file system that tells upper and lower case apart; elsewhere the second write would
    // replace the first file. The different contents show which file was opened.
    const std::string upper = dir.write("A.svy", "points 1"), lower = dir.write("a.svy", "points 2");
    const std::filesystem::path was = std::filesystem::current_path();
    // The working directory belongs to the whole process. It is changed just for the relative open
    // and restored before the assertion, so a failure does not leave later tests in the temporary
    // directory.
    std::filesystem::current_path(dir.path());
    CDocument* relative = docTemplate->OpenDocumentFile("./A.svy");
    std::filesystem::current_path(was);
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(std::string(relative->GetPathName().GetString()), upper);
    CDocument* other = app.OpenDocumentFile(lower.c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, relative);
    EXPECT_EQ(dynamic_cast<TestDoc*>(other)->content, "points 2");
    EXPECT_EQ(OpenDocuments(app), 2);
    // Opening the first file again by its full path finds the document opened as "./A.svy",
    // because that one stored the whole path. The count stays at 2.
    EXPECT_EQ(app.OpenDocumentFile(upper.c_str()), relative);
    EXPECT_EQ(OpenDocuments(app), 2);
    main->SendMessage(WM_CLOSE);
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Runs without the fixture, so it empties the registry store itself at both ends.
TEST(WinAppTest, CommandLineAndProfile)
{
    win::RegistryStore::erase();
    // The arguments include the program name, as in main. Switches may start with a slash or a
    // dash, and an unknown one such as "/nologo" is passed over. After "-pt" the first plain
    // argument is the file and the second the printer.
    struct Case {
        std::vector<const char*> args;
        int command;
        const char* file;
    } cases[] = {
        {{"prog"}, CCommandLineInfo::FileNew, ""},
        {{"prog", "job.svy"}, CCommandLineInfo::FileOpen, "job.svy"},
        {{"prog", "/p", "job.svy"}, CCommandLineInfo::FilePrint, "job.svy"},
        {{"prog", "-pt", "job.svy", "Plotter"}, CCommandLineInfo::FilePrintTo, "job.svy"},
        {{"prog", "/Unregserver"}, CCommandLineInfo::AppUnregister, ""},
        {{"prog", "/nologo", "/"}, CCommandLineInfo::FileOpen, "/"}, // a lone slash is a file name
    };
    for (const Case& c : cases) {
        // A new application and a new info object for each case, so no command or file name
        // carries over from the one before.
        CWinApp app("Survey Test");
        app.SetCommandLine(static_cast<int>(c.args.size()), c.args.data());
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.args.size();
        EXPECT_EQ(info.m_strFileName, c.file);
        if (c.command == CCommandLineInfo::FilePrintTo) {
            EXPECT_EQ(info.m_strPrinterName, "Plotter");
        }
    }

    // Profile values: the ini file before a registry key is named, then the registry.
    for (const char* key : {"", "Survey Maker"}) {
        CWinApp app("Survey Test");
        if (*key) app.SetRegistryKey(key);
        EXPECT_TRUE(app.WriteProfileString("Settings", "Unit", "Feet"));
        EXPECT_TRUE(app.WriteProfileInt("Settings", "Decimals", -3));
        EXPECT_EQ(app.GetProfileString("Settings", "Unit"), "Feet");
        // The value comes back unsigned: -3 is read as 4294967293, and the cast restores the sign.
        EXPECT_EQ(static_cast<int>(app.GetProfileInt("Settings", "Decimals", 0)), -3);
        EXPECT_EQ(app.GetProfileString("Settings", "Missing", "dflt"), "dflt");
        // A null value deletes the entry, so the next read falls back to its default.
        EXPECT_TRUE(app.WriteProfileString("Settings", "Unit", nullptr));
        EXPECT_EQ(app.GetProfileString("Settings", "Unit", "gone"), "gone");
        // A null entry name deletes the whole section. Decimals goes with it although it was not
        // named, and the default 5 comes back instead of -3.
        EXPECT_TRUE(app.WriteProfileString("Settings", nullptr, nullptr));
        EXPECT_EQ(static_cast<int>(app.GetProfileInt("Settings", "Decimals", 5)), 5) << key;
    }
    win::RegistryStore::erase();
}

} // namespace

TEST_F(DocViewTest, DocumentTypesAreRegisteredWithTheProgramAsTheirOpenCommand)
{
    TestApp app;
    auto* typed = new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));
    typed->SetDocStrings("Survey\n\nSurvey\nSurvey Files (*.svy)\n.svy\nTest.SurveyDocument\nTest Survey File");
    app.AddDocTemplate(typed);
    // A template without a type id (as most have) registers nothing.
    auto* untyped = new CSingleDocTemplate(IDR_TESTFRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));
    untyped->SetDocStrings("Notes\n\nNotes\n\n.nts\n\n");
    app.AddDocTemplate(untyped);
    // Writes the type id as a key with the description as its default value, the open command
    // below that key, and the extension as a key that points back to the type id. The checks below
    // follow these links.
    ASSERT_TRUE(app.RegisterShellFileTypes(TRUE));

    win::RegKey type, command, extension, none;
    ASSERT_EQ(type.open(HKEY_CLASSES_ROOT, "Test.SurveyDocument"), ERROR_SUCCESS);
    std::string text;
    ASSERT_EQ(type.readString("", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "Test Survey File");
    ASSERT_EQ(command.open(HKEY_CLASSES_ROOT, "Test.SurveyDocument\\shell\\open\\command"), ERROR_SUCCESS);
    ASSERT_EQ(command.readString("", text), ERROR_SUCCESS);
    // On Linux this link leads to the running program, here the test itself, which is the program
    // the open command has to name.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    // The quotes keep a program path or a file name with spaces together as one argument; %1
    // stands for the file being opened.
    EXPECT_EQ(text, "\"" + program + "\" \"%1\"");
    ASSERT_EQ(extension.open(HKEY_CLASSES_ROOT, ".svy"), ERROR_SUCCESS);
    ASSERT_EQ(extension.readString("", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "Test.SurveyDocument");
    EXPECT_NE(none.open(HKEY_CLASSES_ROOT, ".nts"), ERROR_SUCCESS);
}

// The index counts from 0 and the label from 1, so index 8 gives "&9". The tenth entry puts the
// mark before its last digit, "1&0", and index 15 shows a plain 16 with no mnemonic. An ampersand
// in a name is doubled so that the menu displays it: "a&b.grd" becomes "a&&b.grd".
TEST(RecentFileMenuText, NumbersAreMnemonicsAndAmpersandsInNamesAreNot)
{
    const struct {
        int index;
        const char* name;
        const char* text;
    } cases[] = {
        {0, "North.grd", "&1 North.grd"},
        {8, "a&b.grd", "&9 a&&b.grd"},
        {9, "x.grd", "1&0 x.grd"},
        {15, "&&", "16 &&&&"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRecentFileList::MenuText(c.index, c.name), CString(c.text)) << c.index;
}
