// The Qt main window built from the frame models: menus, tool bar, shortcuts, command update,
// status panes and MDI children (offscreen; the QApplication is QtFrontEndTest.cpp's environment).
#include "ui/qt/DrawView.h"
#include "ui/qt/FrameWindow.h"

#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"

#include <QtWidgets/QAbstractScrollArea>

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr UINT kFrameId = 30200;    // IDR_TESTFRAME of the test resources
constexpr UINT kMeasure = 32771;    // ID_TOOL_MEASURE
constexpr UINT kSnap = 32772;       // ID_TOOL_SNAP
constexpr UINT kNoHandler = 32773;  // ID_TOOL_NOHANDLER

bool g_measureAllowed = true;
int g_measureUpdates = 0;

// Commands of a sub-menu added by a test: one that runs a modal loop in which the menu's texts
// change (as a dialog's work renames the undo item), and a plain one.
constexpr UINT kNetwork = 40101;
constexpr UINT kConstraints = 40102;
int g_networkRuns = 0;
int g_constraintRuns = 0;

// The pop-ups the frame was told of before they opened: the model menu and its index.
std::vector<std::pair<CMenu*, UINT>> g_preparedPopups;
bool g_preparePopups = false;
constexpr UINT kPrepared = 40201;

class FwDoc : public CDocument {
    DECLARE_DYNCREATE(FwDoc)
public:
    bool snap = false;
    void OnSnap() { snap = !snap; }
    void OnUpdateSnap(CCmdUI* ui) { ui->SetCheck(snap ? 1 : 0); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(FwDoc, CDocument)
BEGIN_MESSAGE_MAP(FwDoc, CDocument)
    ON_COMMAND(32772, OnSnap)
    ON_UPDATE_COMMAND_UI(32772, OnUpdateSnap)
END_MESSAGE_MAP()

class FwView : public CView {
    DECLARE_DYNCREATE(FwView)
public:
    int draws = 0;
    int measures = 0;
    bool measuring = false;
    void OnDraw(CDC*) override { ++draws; }
    void OnMeasure()
    {
        ++measures;
        measuring = !measuring;
    }
    void OnUpdateMeasure(CCmdUI* ui)
    {
        ++g_measureUpdates;
        ui->Enable(g_measureAllowed ? TRUE : FALSE);
        ui->SetCheck(measuring ? 1 : 0);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(FwView, CView)
BEGIN_MESSAGE_MAP(FwView, CView)
    ON_COMMAND(32771, OnMeasure)
    ON_UPDATE_COMMAND_UI(32771, OnUpdateMeasure)
END_MESSAGE_MAP()

class FwFrame : public CFrameWnd {
    DECLARE_DYNCREATE(FwFrame)
public:
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
    int OnCreate(void* cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        if (!m_toolBar.Create(this) || !m_toolBar.LoadToolBar(kFrameId)) return -1;
        if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 2)) return -1;
        return 0;
    }
    void OnUpdateCaps(CCmdUI* ui)
    {
        ui->Enable(TRUE);
        ui->SetText("CAP");
    }
    // While a test asks, each pop-up gets an item of its own at the top as it is prepared, once.
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu)
    {
        CFrameWnd::OnInitMenuPopup(popup, index, systemMenu);
        if (!g_preparePopups)
            return;
        g_preparedPopups.emplace_back(popup, index);
        if (popup->GetMenuItemCount() == 0 || popup->GetMenuItemID(0) != kPrepared)
            popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, kPrepared, "&Prepared");
    }
    void OnNetwork() { ++g_networkRuns; }
    void OnConstraints()
    {
        ++g_constraintRuns;
        std::string text = "&Save as step " + std::to_string(g_constraintRuns) + "\tCtrl+S";
        GetMenu()->ModifyMenu(0xE103, MF_BYCOMMAND | MF_STRING, 0xE103, text.c_str());
        QEventLoop modal;
        QTimer::singleShot(100, &modal, &QEventLoop::quit);
        modal.exec();
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(FwFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(FwFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateCaps)
    ON_COMMAND(kNetwork, OnNetwork)
    ON_COMMAND(kConstraints, OnConstraints)
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

// A docking bar of the frame's own kind (not a tool bar nor a status bar).
class FwPointsBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, UINT id) { return CreateBar(parent, WS_CHILD | WS_VISIBLE | CBRS_LEFT, id); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

// A message the test application says restarts no idle passes (as the desktop says of timers).
constexpr UINT kQuietMessage = WM_APP + 71;
constexpr UINT kBusyMessage = WM_APP + 72;

class FwApp : public CWinApp {
public:
    FwApp() : CWinApp("Frame Window Test") {}
    BOOL IsIdleMessage(MSG* msg) override { return msg->message == kQuietMessage ? FALSE : CWinApp::IsIdleMessage(msg); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FwApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
END_MESSAGE_MAP()

const char kDocStrings[] = "Survey Test\nSurvey\nSurvey\nSurvey Files (*.svy)\n.svy\nSurvey.Document\nSurvey Document";

void DrainQueue()
{
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

class FrameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/platform/mfc/tests/data/TestDialogs.ui", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        ASSERT_NE(CUiResources::AddText(text.str(), "TestDialogs.ui", &error), nullptr) << error;
        g_measureAllowed = true;
        DrainQueue();
    }
    void TearDown() override
    {
        QApplication::processEvents();
        DrainQueue();
        CUiResources::Reset();
    }

    // The single document frame of the test resources, made by its document template.
    FwFrame* NewSdiFrame()
    {
        auto* docTemplate = new CSingleDocTemplate(kFrameId, RUNTIME_CLASS(FwDoc), RUNTIME_CLASS(FwFrame), RUNTIME_CLASS(FwView));
        docTemplate->SetDocStrings(kDocStrings);
        app.AddDocTemplate(docTemplate);
        app.OnFileNew();
        return dynamic_cast<FwFrame*>(app.m_pMainWnd);
    }

    static void CloseFrame(CFrameWnd* frame)
    {
        if (CDocument* doc = frame->GetActiveDocument()) doc->SetModifiedFlag(FALSE);
        frame->SendMessage(WM_CLOSE);
        DrainQueue(); // the quit the main window's end posts
    }

    static std::vector<UINT> Commands(const QList<QAction*>& actions)
    {
        std::vector<UINT> ids;
        for (QAction* a : actions) ids.push_back(a->isSeparator() ? 0u : a->data().toUInt());
        return ids;
    }

    FwApp app;
};

TEST_F(FrameWindowTest, MenuBarAndToolBarShowTheModelsCommandsWithOneActionPerCommand)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    uiqt::FrameWindow window(frame);

    const QList<QAction*> top = window.menuBar()->actions();
    ASSERT_EQ(top.size(), 3);
    const char* titles[] = {"&File", "&Tools", "&View"};
    const std::vector<std::vector<UINT>> items = {
        {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_APP_EXIT}, {kMeasure, kSnap, kNoHandler}, {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(top[i]->text(), QString::fromUtf8(titles[i]));
        ASSERT_NE(top[i]->menu(), nullptr);
        EXPECT_EQ(Commands(top[i]->menu()->actions()), items[static_cast<size_t>(i)]) << titles[i];
    }
    EXPECT_EQ(window.action(ID_FILE_OPEN)->text(), QStringLiteral("&Open...\tCtrl+O"));

    QToolBar* bar = window.toolBar(AFX_IDW_TOOLBAR);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Commands(bar->actions()), (std::vector<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, kMeasure, kSnap, kNoHandler}));
    EXPECT_EQ(window.action(ID_FILE_OPEN)->iconText(), QStringLiteral("Open"));
    // The menu item and the tool bar button of a command are one action.
    for (UINT id : {ID_FILE_NEW, kMeasure, kSnap, kNoHandler}) {
        QAction* a = window.action(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_TRUE(bar->actions().contains(a)) << id;
    }

    // Shortcuts from the accelerator table.
    const struct {
        UINT id;
        QKeySequence keys;
    } shortcuts[] = {{ID_FILE_NEW, QKeySequence(Qt::CTRL | Qt::Key_N)},
                     {ID_FILE_SAVE, QKeySequence(Qt::CTRL | Qt::Key_S)},
                     {kMeasure, QKeySequence(Qt::Key_F5)},
                     {kSnap, QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
                     {kNoHandler, QKeySequence()}};
    for (const auto& s : shortcuts)
        EXPECT_EQ(window.action(s.id)->shortcut(), s.keys) << s.id;
    CloseFrame(frame);
    EXPECT_EQ(window.frame(), nullptr);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(FrameWindowTest, APopUpItemTheProgramGreysGreysItsWholeMenu)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    uiqt::FrameWindow window(frame);
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    // A sub-menu inside a menu of the bar, as the right-button menus have them.
    CMenu more;
    more.CreatePopupMenu();
    more.AppendMenu(MF_STRING, kNoHandler + 10, "&Deeper");
    ASSERT_TRUE(menu->GetSubMenu(2)->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&more), "&More"));
    window.updateCommandUI();
    const QList<QAction*> top = window.menuBar()->actions();
    ASSERT_EQ(top.size(), 3);
    QMenu* view = top[2]->menu();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->actions().size(), 3);
    QAction* nested = view->actions()[2];
    ASSERT_NE(nested->menu(), nullptr);
    for (const bool grey : {true, false}) {
        SCOPED_TRACE(grey ? "greyed" : "enabled again");
        menu->EnableMenuItem(1, MF_BYPOSITION | (grey ? MF_GRAYED : MF_ENABLED));
        menu->GetSubMenu(2)->EnableMenuItem(2, MF_BYPOSITION | (grey ? MF_GRAYED : MF_ENABLED));
        window.updateCommandUI();
        EXPECT_EQ(window.menuBar()->actions()[1]->isEnabled(), !grey);
        EXPECT_TRUE(window.menuBar()->actions()[0]->isEnabled());
        EXPECT_EQ(view->actions()[2]->isEnabled(), !grey);
    }
    CloseFrame(frame);
}

TEST_F(FrameWindowTest, ARightButtonMenuOfTheViewOpensAtThePointer)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    uiqt::FrameWindow window(frame);
    window.show();
    QApplication::processEvents();
    CView* view = frame->GetActiveView();
    uiqt::DrawView* shown = window.view();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(shown, nullptr);
    // What a view does on the right button: its client point to the screen, the menu there.
    POINT at{30, 40};
    view->ClientToScreen(&at);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kMeasure, "&Measure");
    QPoint opened(-1, -1);
    QTimer::singleShot(50, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = popup->pos();
            popup->close();
        }
    });
    menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, view);
    EXPECT_EQ(opened, shown->viewport()->mapToGlobal(QPoint(30, 40)));
    CloseFrame(frame);
}

TEST_F(FrameWindowTest, ToolButtonsWithoutMenuItemsAreNamedByTheirPrompts)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    tStringTable prompts;
    prompts.Set(32780, "Zoom in or out with the mouse\nZoom Mode");
    prompts.Set(32781, "Move the map with the mouse");
    prompts.Set(32782, "\n");
    prompts.Set(kMeasure, "Measure a distance\nMeasure Tool");
    tResourceModules::AddExtension(&prompts);
    const UINT ids[] = {kMeasure, ID_SEPARATOR, 32780, 32781, 32782, 32783};
    ASSERT_TRUE(frame->m_toolBar.SetButtons(ids, 6));
    {
        uiqt::FrameWindow window(frame);
        QToolBar* bar = window.toolBar(AFX_IDW_TOOLBAR);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(Commands(bar->actions()), (std::vector<UINT>{kMeasure, 0, 32780, 32781, 32782, 32783}));
        const struct {
            UINT id;
            const char* text;
            const char* tip;
        } cases[] = {
            {32780, "Zoom Mode", "Zoom Mode"},                                    // the tip part
            {32781, "Move the map with the mouse", "Move the map with the mouse"}, // no tip: the status text
            {32782, "#32782", "#32782"},                                          // empty parts
            {32783, "#32783", "#32783"},                                          // no text at all
            {kMeasure, "&Measure\tF5", "Measure Tool"},                           // the menu item's label wins
        };
        for (const auto& c : cases) {
            QAction* a = window.action(c.id);
            ASSERT_NE(a, nullptr) << c.id;
            EXPECT_EQ(a->text(), QString::fromUtf8(c.text)) << c.id;
            EXPECT_EQ(a->toolTip(), QString::fromUtf8(c.tip)) << c.id;
        }
        EXPECT_EQ(window.action(kMeasure)->iconText(), QStringLiteral("Measure"));
        // The status line's prompt while the button or item is under the pointer.
        EXPECT_EQ(window.action(kMeasure)->statusTip(), QStringLiteral("Measure a distance"));
        EXPECT_EQ(window.action(32781)->statusTip(), QStringLiteral("Move the map with the mouse"));
        EXPECT_TRUE(window.action(32782)->statusTip().isEmpty());
        CloseFrame(frame);
    }
    tResourceModules::RemoveExtension(&prompts);
}

TEST_F(FrameWindowTest, CommandUpdateDecidesMenuActionAndToolBarButtonAlike)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<FwDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    uiqt::FrameWindow window(frame);
    window.show();
    QToolBar* bar = window.toolBar(AFX_IDW_TOOLBAR);
    ASSERT_NE(bar, nullptr);
    QMenu* tools = window.menuBar()->actions()[1]->menu();
    ASSERT_NE(tools, nullptr);

    // A command nobody handles is disabled in both.
    window.updateCommandUI();
    EXPECT_FALSE(window.action(kNoHandler)->isEnabled());
    EXPECT_FALSE(bar->widgetForAction(window.action(kNoHandler))->isEnabled());

    // The handlers' states change behind the window's back; the menu about to show asks the model.
    const struct {
        bool allowed, measuring, snap;
    } states[] = {{true, false, true}, {false, true, false}, {true, true, true}, {false, false, false}};
    auto* view = dynamic_cast<FwView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    for (const auto& s : states) {
        g_measureAllowed = s.allowed;
        view->measuring = s.measuring;
        doc->snap = s.snap;
        tools->popup(window.mapToGlobal(QPoint(10, 10)));
        tools->hide();
        QAction* measure = window.action(kMeasure);
        QAction* snap = window.action(kSnap);
        auto* measureButton = qobject_cast<QToolButton*>(bar->widgetForAction(measure));
        auto* snapButton = qobject_cast<QToolButton*>(bar->widgetForAction(snap));
        ASSERT_NE(measureButton, nullptr);
        ASSERT_NE(snapButton, nullptr);
        EXPECT_EQ(measure->isEnabled(), s.allowed);
        EXPECT_EQ(measureButton->isEnabled(), s.allowed);
        EXPECT_EQ(measure->isChecked(), s.measuring);
        EXPECT_EQ(measureButton->isChecked(), s.measuring);
        EXPECT_EQ(snap->isChecked(), s.snap);
        EXPECT_EQ(snapButton->isChecked(), s.snap);
    }

    // The idle pass of Qt's loop does the same without a menu.
    ASSERT_FALSE(window.action(kMeasure)->isEnabled());
    g_measureAllowed = true;
    QEventLoop loop; // a loop that waits, so that it goes idle
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(window.action(kMeasure)->isEnabled());
    EXPECT_TRUE(bar->widgetForAction(window.action(kMeasure))->isEnabled());
    CloseFrame(frame);
}

TEST_F(FrameWindowTest, AMenuWhoseItemsChangedIsRefilledAsItOpens)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    uiqt::FrameWindow window(frame);
    window.show();
    QMenu* tools = window.menuBar()->actions()[1]->menu();
    ASSERT_NE(tools, nullptr);
    QPointer<QMenu> watched(tools);

    // Items added and renamed behind the window's back (as recent lists do) show when the menu
    // opens, in the same menu: it must not be pulled from under the opening.
    CMenu* model = frame->GetMenu()->GetSubMenu(1);
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->AppendMenu(MF_STRING, 40001, "&1 Boundary"));
    tools->popup(window.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    ASSERT_FALSE(watched.isNull());
    EXPECT_EQ(window.menuBar()->actions()[1]->menu(), tools);
    EXPECT_EQ(Commands(tools->actions()), (std::vector<UINT>{kMeasure, kSnap, kNoHandler, 40001}));
    tools->hide();
    ASSERT_TRUE(model->ModifyMenu(40001, MF_BYCOMMAND | MF_STRING, 40001, "&1 Fence line"));
    tools->popup(window.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    ASSERT_FALSE(watched.isNull());
    EXPECT_EQ(window.action(40001)->text(), QStringLiteral("&1 Fence line"));
    tools->hide();

    // A new menu on the bar rebuilds the bar.
    CMenu extra;
    extra.CreatePopupMenu();
    extra.AppendMenu(MF_STRING, 40002, "&Extra");
    ASSERT_TRUE(frame->GetMenu()->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&extra), "&More"));
    window.updateCommandUI();
    ASSERT_EQ(window.menuBar()->actions().size(), 4);
    EXPECT_EQ(Commands(window.menuBar()->actions()[3]->menu()->actions()), (std::vector<UINT>{40002}));
    CloseFrame(frame);
}

TEST_F(FrameWindowTest, AMenuAboutToOpenIsPreparedByTheFrameForItsOwnModel)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    CMenu deeper;
    deeper.CreatePopupMenu();
    deeper.AppendMenu(MF_STRING, 40202, "&Deeper");
    CMenu* toolsModel = frame->GetMenu()->GetSubMenu(1);
    ASSERT_NE(toolsModel, nullptr);
    const UINT deeperAt = toolsModel->GetMenuItemCount();
    ASSERT_TRUE(toolsModel->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&deeper), "&More"));
    CMenu* deeperModel = toolsModel->GetSubMenu(static_cast<int>(deeperAt));
    ASSERT_NE(deeperModel, nullptr);
    uiqt::FrameWindow window(frame);
    window.show();
    QApplication::processEvents();
    g_preparedPopups.clear();
    g_preparePopups = true;

    // The bar's menu: the frame hears of its model pop-up and its position before it shows, and
    // what it changed there shows in the opening menu.
    QMenu* tools = window.menuBar()->actions()[1]->menu();
    ASSERT_NE(tools, nullptr);
    tools->popup(window.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    ASSERT_EQ(g_preparedPopups.size(), 1u);
    EXPECT_EQ(g_preparedPopups[0].first, toolsModel);
    EXPECT_EQ(g_preparedPopups[0].second, 1u);
    EXPECT_EQ(Commands(tools->actions()).front(), kPrepared);
    tools->hide();
    QApplication::processEvents();

    // A sub-menu: its own model pop-up and its position in its parent (one further down now).
    QMenu* more = nullptr;
    for (QAction* a : window.menuBar()->actions()[1]->menu()->actions())
        if (a->menu()) more = a->menu();
    ASSERT_NE(more, nullptr);
    g_preparedPopups.clear();
    more->popup(window.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    ASSERT_FALSE(g_preparedPopups.empty());
    EXPECT_EQ(g_preparedPopups[0].first, deeperModel);
    EXPECT_EQ(g_preparedPopups[0].second, deeperAt + 1);
    more->hide();
    QApplication::processEvents();
    g_preparePopups = false;
    g_preparedPopups.clear();
    CloseFrame(frame);
}

// One command in two menus under two texts (Edit's "&Copy\tCtrl+C", a context menu's "&Copy"):
// each menu keeps its own text, both reach the command and both follow its state, and the idle
// program does not update its commands over and over (one shared action took the texts in turn,
// and each change brought the next pass).
TEST_F(FrameWindowTest, ACommandInTwoMenusKeepsEachTextAndLeavesTheProgramIdle)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<FwView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CMenu extra;
    extra.CreatePopupMenu();
    extra.AppendMenu(MF_STRING, kMeasure, "Measure &again");
    ASSERT_TRUE(frame->GetMenu()->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&extra), "&Item"));
    uiqt::FrameWindow window(frame);
    window.show();
    window.updateCommandUI();
    ASSERT_EQ(window.menuBar()->actions().size(), 4);
    QMenu* tools = window.menuBar()->actions()[1]->menu();
    QMenu* item = window.menuBar()->actions()[3]->menu();
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(Commands(item->actions()), (std::vector<UINT>{kMeasure}));
    QAction* inTools = tools->actions()[0];
    QAction* inItem = item->actions()[0];
    EXPECT_EQ(inTools, window.action(kMeasure)); // the tool bar's and the shortcut's
    EXPECT_EQ(inTools->text(), QStringLiteral("&Measure\tF5"));
    EXPECT_EQ(inItem->text(), QStringLiteral("Measure &again"));

    // A quarter second idle: a pass or two, not one per wake.
    QEventLoop loop;
    QTimer::singleShot(100, &loop, [] { g_measureUpdates = 0; });
    QTimer::singleShot(350, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_LE(g_measureUpdates, 2);
    EXPECT_EQ(inTools->text(), QStringLiteral("&Measure\tF5"));
    EXPECT_EQ(inItem->text(), QStringLiteral("Measure &again"));

    g_measureAllowed = false;
    window.updateCommandUI();
    EXPECT_FALSE(inTools->isEnabled());
    EXPECT_FALSE(inItem->isEnabled());
    g_measureAllowed = true;
    window.updateCommandUI();
    ASSERT_TRUE(inItem->isEnabled());
    inItem->trigger();
    inTools->trigger();
    EXPECT_EQ(view->measures, 2);
    CloseFrame(frame);
}

// A command chosen from a sub-menu runs a modal loop during which the menu's texts change, so the
// menus are rebuilt under the chosen item. The sub-menu that carried the command must outlive
// Qt's handling of the choice: deleted inside the loop, Qt finished the choice in freed memory and
// later choices of the menu's items were dropped. Every command still reaches its handler after.
TEST_F(FrameWindowTest, CommandsStillArriveAfterAMenuCommandWhoseModalLoopRebuiltTheMenus)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<FwDoc*>(frame->GetActiveDocument());
    auto* view = dynamic_cast<FwView*>(frame->GetActiveView());
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view, nullptr);
    g_networkRuns = g_constraintRuns = 0;
    CMenu adjust;
    adjust.CreatePopupMenu();
    adjust.AppendMenu(MF_STRING, kNetwork, "&Network");
    adjust.AppendMenu(MF_STRING, kConstraints, "&Constraints...");
    ASSERT_TRUE(frame->GetMenu()->GetSubMenu(1)->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&adjust), "&Adjust"));
    uiqt::FrameWindow window(frame);
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.updateCommandUI();

    // Tools > Adjust > the item's mnemonic, as the keyboard chooses it.
    auto choose = [&](Qt::Key item) {
        QMenu* tools = window.menuBar()->actions()[1]->menu();
        tools->popup(window.mapToGlobal(QPoint(10, 10)));
        QApplication::processEvents();
        QTest::keyClick(tools, Qt::Key_A);
        QApplication::processEvents();
        auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(sub, tools);
        QTest::keyClick(sub, item);
        QApplication::processEvents();
    };
    choose(Qt::Key_C);
    ASSERT_EQ(g_constraintRuns, 1);
    EXPECT_EQ(window.action(0xE103)->text(), QStringLiteral("&Save as step 1\tCtrl+S"));
    choose(Qt::Key_C);
    ASSERT_EQ(g_constraintRuns, 2);

    choose(Qt::Key_N);
    EXPECT_EQ(g_networkRuns, 1);
    // The other menus' commands, the tool bar and the accelerators.
    const int measures = view->measures;
    window.action(kMeasure)->trigger();
    EXPECT_EQ(view->measures, measures + 1);
    qobject_cast<QToolButton*>(window.toolBar(AFX_IDW_TOOLBAR)->widgetForAction(window.action(kSnap)))->click();
    EXPECT_TRUE(doc->snap);
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(view->measures, measures + 2);
    window.action(kNetwork)->trigger();
    EXPECT_EQ(g_networkRuns, 2);
    CloseFrame(frame);
}

// The idle pass (and with it the whole command update) follows what the loop handled, never a
// timer alone: an idle program whose status bar and clipboard look every few hundred milliseconds
// updated every command at each look.
TEST_F(FrameWindowTest, TimersAloneBringNoIdlePassAnythingElseDoes)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    uiqt::FrameWindow window(frame);
    window.show();
    const struct {
        const char* wake;
        std::function<void()> cause;
        bool updated;
    } cases[] = {
        {"timers only", [] {}, false},
        // How a message posted to the platform's queue reaches the loop.
        {"a queued call", [&window] { QMetaObject::invokeMethod(&window, [] {}, Qt::QueuedConnection); }, true},
        {"an event for the window", [&window] { QCoreApplication::postEvent(&window, new QEvent(QEvent::User)); }, true},
        // A message of the platform's queue brings a pass when the application says it does.
        {"a posted message", [frame] { ::PostMessage(frame->GetSafeHwnd(), kBusyMessage, 0, 0); }, true},
        {"a posted message that is no idle message", [frame] { ::PostMessage(frame->GetSafeHwnd(), kQuietMessage, 0, 0); }, false},
    };
    for (const auto& c : cases) {
        QEventLoop loop;
        QTimer ticks;
        ticks.setInterval(5);
        int wakes = 0;
        QObject::connect(&ticks, &QTimer::timeout, [&] { ++wakes; });
        int updates = -1;
        // What showing the window queued is handled first; then a quarter second of timers alone,
        // the cause being the first timer's only work.
        QTimer::singleShot(100, &loop, [&] {
            g_measureUpdates = 0;
            ticks.start();
            c.cause();
        });
        QTimer::singleShot(350, &loop, [&] {
            updates = g_measureUpdates;
            loop.quit();
        });
        loop.exec();
        ticks.stop();
        EXPECT_GT(wakes, 10) << c.wake;
        if (c.updated)
            EXPECT_GE(updates, 1) << c.wake;
        else
            EXPECT_EQ(updates, 0) << c.wake << ", over " << wakes << " wakes";
    }
    CloseFrame(frame);
}

// A modal window's loop that wakes every millisecond for its timers does not bring the frame's
// command states up to date at each wake: the frame behind it is updated a few times a second,
// not hundreds (the update handlers' work kept the program busy while a dialog was merely open).
TEST_F(FrameWindowTest, AModalLoopWakingOftenUpdatesTheFrameAFewTimesASecond)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    uiqt::FrameWindow window(frame);
    window.show();
    window.updateCommandUI();
    // The program's own loop, and inside it the modal window's.
    QEventLoop program, modal;
    QTimer ticks;
    ticks.setInterval(1);
    int wakes = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] { ++wakes; });
    bool enabledAtTheEnd = true;
    int updates = 0;
    QTimer::singleShot(0, &program, [&] {
        g_measureUpdates = 0;
        ticks.start();
        QTimer::singleShot(500, &modal, &QEventLoop::quit);
        modal.exec();
        ticks.stop();
        updates = g_measureUpdates;
        // A change right after an update (made by a queued call, as a message posted to the
        // platform's queue arrives), with nothing but timers waking the loop after it: still shown.
        QEventLoop quiet;
        QMetaObject::invokeMethod(&quiet, [] { g_measureAllowed = false; }, Qt::QueuedConnection);
        QTimer::singleShot(300, &quiet, [&] {
            enabledAtTheEnd = window.action(kMeasure)->isEnabled();
            quiet.quit();
        });
        quiet.exec();
        program.quit();
    });
    program.exec();
    g_measureAllowed = true;
    EXPECT_GT(wakes, 50);
    EXPECT_GE(updates, 1);
    EXPECT_LE(updates, 15) << "over " << wakes << " wakes";
    EXPECT_FALSE(enabledAtTheEnd) << "a change in the modal loop was never shown";
    CloseFrame(frame);
}

TEST_F(FrameWindowTest, MenuActionsButtonsAndShortcutsReachTheCommandHandlers)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<FwDoc*>(frame->GetActiveDocument());
    auto* view = dynamic_cast<FwView*>(frame->GetActiveView());
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view, nullptr);
    uiqt::FrameWindow window(frame);
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.updateCommandUI();

    // The menu action.
    window.action(kMeasure)->trigger();
    EXPECT_EQ(view->measures, 1);
    EXPECT_TRUE(window.action(kMeasure)->isChecked()); // the model's state, shown at once
    // The tool bar button.
    QToolBar* bar = window.toolBar(AFX_IDW_TOOLBAR);
    qobject_cast<QToolButton*>(bar->widgetForAction(window.action(kSnap)))->click();
    EXPECT_TRUE(doc->snap);
    // The accelerators.
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(view->measures, 2);
    QTest::keyClick(&window, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_FALSE(doc->snap);
    QTest::keyClick(&window, Qt::Key_Delete); // not an accelerator without shift
    EXPECT_FALSE(doc->snap);
    // A command its update handler disables is not carried out.
    g_measureAllowed = false;
    window.updateCommandUI();
    QTest::keyClick(&window, Qt::Key_F5);
    window.action(kMeasure)->trigger();
    EXPECT_EQ(view->measures, 2);

    // The view widget is bound to the CView and paints its OnDraw.
    ASSERT_NE(window.view(), nullptr);
    EXPECT_EQ(window.view()->window(), view);
    window.view()->viewport()->repaint();
    EXPECT_GT(view->draws, 0);
    CloseFrame(frame);
}

TEST_F(FrameWindowTest, StatusPanesShowTheModelsTexts)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    uiqt::FrameWindow window(frame);
    window.updateCommandUI();
    ASSERT_NE(window.statusPane(0), nullptr);
    ASSERT_NE(window.statusPane(1), nullptr);
    EXPECT_EQ(window.statusPane(1)->text(), QStringLiteral("CAP")); // the update handler's text
    frame->SetMessageText("Station CP3 stored");
    EXPECT_EQ(window.statusPane(0)->text(), QStringLiteral("Station CP3 stored"));
    frame->m_statusBar.SetPaneText(0, "E 1095.000  N 2085.000");
    EXPECT_EQ(window.statusPane(0)->text(), QStringLiteral("E 1095.000  N 2085.000"));
    // Hiding the status bar through its menu command hides the Qt status bar.
    window.show();
    window.action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(window.statusBar()->isVisible());
    CloseFrame(frame);
}

TEST_F(FrameWindowTest, DockingBarsBecomeDockWidgetsWhereTheModelPlacesThem)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    uiqt::FrameWindow window(frame);
    window.resize(700, 500);
    window.show();
    constexpr UINT kPointsBar = 0xE830;
    FwPointsBar bar;
    ASSERT_TRUE(bar.Create(frame, kPointsBar));
    bar.SetWindowText("Points");
    bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar);

    QDockWidget* dock = window.dockBar(kPointsBar);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Points"));
    auto* shown = dynamic_cast<uiqt::DrawView*>(dock->widget());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->window(), &bar);
    const struct {
        UINT dockBarId;
        Qt::DockWidgetArea area;
    } sides[] = {{AFX_IDW_DOCKBAR_RIGHT, Qt::RightDockWidgetArea}, {AFX_IDW_DOCKBAR_LEFT, Qt::LeftDockWidgetArea}};
    for (const auto& side : sides) {
        frame->DockControlBar(&bar, side.dockBarId);
        EXPECT_EQ(window.dockWidgetArea(dock), side.area);
        EXPECT_FALSE(dock->isFloating());
    }
    frame->FloatControlBar(&bar, CPoint(40, 60));
    EXPECT_TRUE(dock->isFloating());
    frame->ShowControlBar(&bar, FALSE, FALSE);
    EXPECT_FALSE(dock->isVisible());
    frame->ShowControlBar(&bar, TRUE, FALSE);
    EXPECT_TRUE(dock->isVisible());
    bar.DestroyWindow();
    EXPECT_EQ(window.dockBar(kPointsBar), nullptr);
    CloseFrame(frame);
}

TEST_F(FrameWindowTest, AViewsChildWindowsShowOverItAtTheirPlaces)
{
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    uiqt::FrameWindow window(frame);
    window.resize(640, 480);
    window.show();
    QApplication::processEvents();
    CView* view = frame->GetActiveView();
    uiqt::DrawView* host = uiqt::viewOf(view);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->showsChildren());

    // A pane and an edit box made inside the view: the pane a draw view of its own, bound to its
    // window, the box a line edit with the box's text.
    auto* pane = new FwView; // deletes itself when its window goes
    ASSERT_TRUE(pane->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 20, 210, 120), view, 1));
    CEdit box;
    ASSERT_TRUE(box.Create(nullptr, "01:30:15.00", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(220, 20, 320, 40), view, 2));
    host->syncChildren();
    auto* paneWidget = dynamic_cast<uiqt::DrawView*>(host->childWidget(pane));
    ASSERT_NE(paneWidget, nullptr);
    EXPECT_EQ(uiqt::viewOf(pane), paneWidget);
    EXPECT_EQ(paneWidget->geometry(), QRect(10, 20, 200, 100));
    auto* line = qobject_cast<QLineEdit*>(host->childWidget(&box));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString("01:30:15.00"));
    EXPECT_EQ(line->geometry(), QRect(220, 20, 100, 20));

    // The pane paints itself; it follows its window's moves and its hiding.
    const int draws = pane->draws;
    paneWidget->viewport()->repaint();
    EXPECT_GT(pane->draws, draws);

    // The pane's scroll bar from its window's 32-bit state; a dragged thumb's place in full.
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 0x7FFFFFFE;
    info.nPage = 200;
    info.nPos = 100000;
    SetScrollInfo(pane->GetSafeHwnd(), SB_HORZ, &info, TRUE);
    ShowScrollBar(pane->GetSafeHwnd(), SB_HORZ, TRUE);
    paneWidget->viewport()->repaint();
    QScrollBar* bar = paneWidget->horizontalScrollBar();
    EXPECT_EQ(paneWidget->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(paneWidget->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(bar->maximum(), 0x7FFFFFFE - 200 + 1);
    EXPECT_EQ(bar->value(), 100000);
    bar->setSliderPosition(0x70000000);
    info.fMask = SIF_TRACKPOS;
    ASSERT_TRUE(GetScrollInfo(pane->GetSafeHwnd(), SB_HORZ, &info));
    EXPECT_EQ(info.nTrackPos, 0x70000000);
    ShowScrollBar(pane->GetSafeHwnd(), SB_HORZ, FALSE);
    paneWidget->viewport()->repaint();
    EXPECT_EQ(paneWidget->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    pane->MoveWindow(30, 40, 100, 50);
    EXPECT_EQ(paneWidget->geometry(), QRect(30, 40, 100, 50));
    EXPECT_EQ(paneWidget->viewport()->size(), QSize(100, 50));
    pane->ShowWindow(SW_HIDE);
    EXPECT_FALSE(paneWidget->isVisibleTo(host->viewport()));
    pane->ShowWindow(SW_SHOW);
    EXPECT_TRUE(paneWidget->isVisibleTo(host->viewport()));

    // The box's text reaches the line edit and what the user types the box; Enter goes to the box
    // as its own key.
    box.SetWindowText("26:30:15.00");
    EXPECT_EQ(line->text(), QString("26:30:15.00"));
    QTest::keyClicks(line, "7");
    CString typed;
    box.GetWindowText(typed);
    EXPECT_STREQ(typed.GetString(), "26:30:15.007");
    box.EnableWindow(FALSE);
    EXPECT_FALSE(line->isEnabled());

    // A check box: the user's click is the box's own, the program's check shows.
    CButton check;
    ASSERT_TRUE(check.Create(nullptr, "L1 phase", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 200, 110, 220), view, 3));
    host->syncChildren();
    auto* tick = qobject_cast<QCheckBox*>(host->childWidget(&check));
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->text(), QString("L1 phase"));
    tick->click();
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    EXPECT_TRUE(tick->isChecked());
    check.SetCheck(BST_UNCHECKED);
    EXPECT_FALSE(tick->isChecked());
    check.DestroyWindow();

    // A press on the pane makes it the frame's active view.
    QTest::mouseClick(paneWidget->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(frame->GetActiveView(), pane);
    frame->SetActiveView(view);

    // A child that goes loses its widget; the others stay.
    QPointer<QWidget> gone(paneWidget);
    pane->DestroyWindow();
    EXPECT_EQ(host->childWidget(pane), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(host->childWidget(&box), line);
    box.DestroyWindow();
    EXPECT_EQ(host->childWidget(&box), nullptr);
    CloseFrame(frame);
}

TEST_F(FrameWindowTest, MdiFrameShowsItsChildFramesWithTheirViews)
{
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(kFrameId));
    main->SetTitle("Survey Test");
    app.m_pMainWnd = main;
    auto* docTemplate = new CMultiDocTemplate(kFrameId, RUNTIME_CLASS(FwDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(FwView));
    docTemplate->SetDocStrings(kDocStrings);
    app.AddDocTemplate(docTemplate);
    uiqt::FrameWindow window(main);
    window.resize(800, 600);
    window.show();

    ASSERT_NE(docTemplate->OpenDocumentFile(nullptr), nullptr);
    ASSERT_NE(docTemplate->OpenDocumentFile(nullptr), nullptr);
    ASSERT_EQ(main->MDIChildren().size(), 2u);
    ASSERT_NE(window.mdiArea(), nullptr);
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 2);
    QApplication::processEvents();
    window.updateCommandUI();
    for (CMDIChildWnd* child : main->MDIChildren()) {
        uiqt::DrawView* v = window.childView(child);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->window(), child->GetActiveView());
        EXPECT_EQ(window.childWindow(child)->windowTitle(), QString::fromUtf8(child->GetWindowTextString().GetString()));
        v->viewport()->repaint();
        EXPECT_GT(dynamic_cast<FwView*>(child->GetActiveView())->draws, 0);
    }
    EXPECT_EQ(window.mdiArea()->activeSubWindow(), window.childWindow(main->MDIGetActive()));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Survey Test - Survey2"));

    // The user activates the other sub-window: the model's active child follows, and its commands.
    CMDIChildWnd* other = main->MDIChildren()[1];
    window.mdiArea()->setActiveSubWindow(window.childWindow(other));
    EXPECT_EQ(main->MDIGetActive(), other);
    window.action(kMeasure)->trigger();
    EXPECT_TRUE(dynamic_cast<FwView*>(other->GetActiveView())->measuring);

    // Closing a child frame in the model takes its sub-window away.
    other->SendMessage(WM_CLOSE);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
    main->DestroyWindow();
    DrainQueue();
    EXPECT_EQ(window.frame(), nullptr);
}

// A child frame the model made maximized (as a program's first child may open) fills the area.
TEST_F(FrameWindowTest, MdiChildMaximizedByTheModelFillsTheArea)
{
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(kFrameId));
    app.m_pMainWnd = main;
    auto* docTemplate = new CMultiDocTemplate(kFrameId, RUNTIME_CLASS(FwDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(FwView));
    docTemplate->SetDocStrings(kDocStrings);
    app.AddDocTemplate(docTemplate);
    ASSERT_NE(docTemplate->OpenDocumentFile(nullptr), nullptr);
    main->MDIGetActive()->MDIMaximize();
    ASSERT_TRUE(main->MDIGetActive()->IsZoomed());
    uiqt::FrameWindow window(main);
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();
    ASSERT_NE(window.childWindow(main->MDIGetActive()), nullptr);
    EXPECT_TRUE(window.childWindow(main->MDIGetActive())->isMaximized());
    main->DestroyWindow();
    DrainQueue();
}

// The close button of a sub-window closes its child frame in the model, which takes the
// sub-window away while Qt is still in the button's mouse release.
TEST_F(FrameWindowTest, AChildFramesCloseButtonClosesItInTheModel)
{
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(kFrameId));
    app.m_pMainWnd = main;
    auto* docTemplate = new CMultiDocTemplate(kFrameId, RUNTIME_CLASS(FwDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(FwView));
    docTemplate->SetDocStrings(kDocStrings);
    app.AddDocTemplate(docTemplate);
    uiqt::FrameWindow window(main);
    window.resize(800, 600);
    window.show();
    ASSERT_NE(docTemplate->OpenDocumentFile(nullptr), nullptr);
    ASSERT_NE(docTemplate->OpenDocumentFile(nullptr), nullptr);
    QApplication::processEvents();
    CMDIChildWnd* closing = main->MDIGetActive();
    QMdiSubWindow* sub = window.childWindow(closing);
    ASSERT_NE(sub, nullptr);
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = sub->windowFlags();
    bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    const QRect button = sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, sub);
    ASSERT_FALSE(button.isEmpty());
    // (The sub-window presses the button the pointer is over.)
    QTest::mouseMove(sub, button.center());
    const QPointer<QMdiSubWindow> closed(sub);
    QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, button.center());
    ASSERT_EQ(main->MDIChildren().size(), 1u) << "the child frame closed";
    EXPECT_NE(main->MDIGetActive(), closing);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
    // Qt's code after the close, in the same mouse release, still uses the sub-window: it is
    // deleted once that event is done, not inside it.
    ASSERT_FALSE(closed.isNull()) << "deleted inside its own mouse release";
    EXPECT_FALSE(closed->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    main->DestroyWindow();
    DrainQueue();
}

// A child's show state after its sub-window shows: what the model sets shows, and what the user
// does with the sub-window is the child's state (a new window beside it goes by that state).
TEST_F(FrameWindowTest, MdiChildStateFollowsTheModelAndTheUser)
{
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(kFrameId));
    app.m_pMainWnd = main;
    auto* docTemplate = new CMultiDocTemplate(kFrameId, RUNTIME_CLASS(FwDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(FwView));
    docTemplate->SetDocStrings(kDocStrings);
    app.AddDocTemplate(docTemplate);
    uiqt::FrameWindow window(main);
    window.resize(800, 600);
    window.show();
    ASSERT_NE(docTemplate->OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* child = main->MDIGetActive();
    QMdiSubWindow* sub = window.childWindow(child);
    ASSERT_NE(sub, nullptr);
    ASSERT_FALSE(sub->isMaximized());
    // The sub-window shows the document's icon, not the toolkit's default.
    ASSERT_FALSE(sub->windowIcon().isNull());
    const QImage icon = sub->windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) drawn += qAlpha(icon.pixel(x, y)) > 0;
    EXPECT_GT(drawn, 16 * 16 / 2) << "the page covers most of the icon";

    // The child frame's place in the model is where its view shows on the screen, restored and
    // maximized: what the model finds under a screen point is what the user sees there.
    const auto placedAsShown = [&] {
        QApplication::processEvents();
        const QWidget* content = sub->widget();
        const QWidget* viewport = content;
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(content)) viewport = area->viewport();
        const QPoint at = viewport->mapToGlobal(QPoint(0, 0));
        CRect r;
        child->GetWindowRect(&r);
        POINT corner{r.left, r.top};
        main->ClientToScreen(&corner);
        return corner.x == at.x() && corner.y == at.y() && r.Width() == viewport->width() && r.Height() == viewport->height();
    };
    EXPECT_TRUE(placedAsShown()) << "restored";
    child->MDIMaximize();
    EXPECT_TRUE(sub->isMaximized()) << "maximized by the model";
    EXPECT_TRUE(placedAsShown()) << "maximized";
    sub->showNormal();
    EXPECT_FALSE(child->IsZoomed()) << "restored by the user";
    sub->showMaximized();
    EXPECT_TRUE(child->IsZoomed()) << "maximized by the user";
    child->ShowWindow(SW_SHOW);
    EXPECT_TRUE(sub->isMaximized()) << "shown again, as it was";
    child->MDIRestore();
    EXPECT_FALSE(sub->isMaximized()) << "restored by the model";
    EXPECT_FALSE(child->IsZoomed());
    main->DestroyWindow();
    DrainQueue();
}

} // namespace

// Every tool bar of the suite's resources that has a picture strip shows a picture on each button,
// and no picture in the menus; the button keeps its command's text (its accessible name) and the
// tip of its command.
TEST_F(FrameWindowTest, ToolBarsWithPictureStripsShowTheirPictures)
{
    namespace fs = std::filesystem;
    const std::string folder = tResourceModules::Folder();
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".ui") {
            std::string name = fs::relative(entry.path(), folder).replace_extension().generic_string();
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    int checked = 0;
    for (const std::string& name : names) {
        std::string error;
        const CUiResourceFile* file = CUiResources::LoadLibrary(name, &error);
        ASSERT_NE(file, nullptr) << name << ": " << error;
        for (const auto& [id, resource] : file->toolBars) {
            // A bar whose id an earlier file holds too is that file's.
            if (!file->bitmaps.count(id) || CUiResources::FindToolBar(id) != &resource ||
                CUiResources::FindBitmap(id) != &file->bitmaps.at(id))
                continue;
            FwFrame* frame = NewSdiFrame();
            ASSERT_NE(frame, nullptr);
            ASSERT_TRUE(frame->m_toolBar.LoadToolBar(id)) << name << " " << id;
            {
                uiqt::FrameWindow window(frame);
                QToolBar* bar = window.toolBar(AFX_IDW_TOOLBAR);
                ASSERT_NE(bar, nullptr);
                EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly) << name << " " << id;
                EXPECT_EQ(bar->iconSize(), QSize(resource.buttonWidth, resource.buttonHeight)) << name << " " << id;
                int buttons = 0;
                for (QAction* a : bar->actions()) {
                    if (a->isSeparator()) continue;
                    ++buttons;
                    const UINT command = a->data().toUInt();
                    const QImage picture = a->icon().pixmap(bar->iconSize()).toImage();
                    ASSERT_FALSE(picture.isNull()) << name << " " << id << " button " << command;
                    bool drawn = false;
                    for (int y = 0; y < picture.height() && !drawn; ++y)
                        for (int x = 0; x < picture.width() && !drawn; ++x)
                            drawn = qAlpha(picture.pixel(x, y)) != 0;
                    EXPECT_TRUE(drawn) << name << " " << id << " button " << command << ": an empty picture";
                    EXPECT_FALSE(a->isIconVisibleInMenu()) << command;
                    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
                    ASSERT_NE(button, nullptr);
                    EXPECT_FALSE(button->text().isEmpty()) << command;
                    EXPECT_FALSE(button->toolTip().isEmpty()) << command;
                }
                EXPECT_GT(buttons, 0) << name << " " << id;
                CloseFrame(frame);
            }
            ++checked;
        }
    }
    // The plan, desktop and timeline summary bars at least.
    EXPECT_GE(checked, 8);
}

// The timeline summary's bar: its buttons are named by their commands' prompts, not by number.
TEST_F(FrameWindowTest, TimelineSummaryToolBarNamesItsButtons)
{
    const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes");
    ASSERT_NE(strings, nullptr);
    tResourceModules::AddExtension(strings);
    ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane"), nullptr);
    FwFrame* frame = NewSdiFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->m_toolBar.LoadToolBar(31231));
    {
        uiqt::FrameWindow window(frame);
        QToolBar* bar = window.toolBar(AFX_IDW_TOOLBAR);
        ASSERT_NE(bar, nullptr);
        const std::map<UINT, QString> tips = {{32454, "Static occupations"}, {32458, "Kinematic occupations"},
                                              {32320, "DOP plot"}, {32319, "Sky plot"}, {32352, "Help"}};
        for (const auto& [command, tip] : tips) {
            QAction* a = window.action(command);
            ASSERT_NE(a, nullptr) << command;
            EXPECT_EQ(a->toolTip(), tip) << command;
            EXPECT_EQ(qobject_cast<QToolButton*>(bar->widgetForAction(a))->text(), tip) << command;
            EXPECT_FALSE(a->icon().isNull()) << command;
        }
        CloseFrame(frame);
    }
    tResourceModules::RemoveExtension(strings);
}
