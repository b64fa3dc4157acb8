// The desktop subsystem: first in the store, the road link question before a project closes, the
// commands with their enabling rules, the selection commands, the style and layer requests and the
// project option pages.
#include "ShellTestSupport.h"

#include "framework/app/PointObsTimeSpan.h"
#include "framework/app/tFlagStore.h"
#include "framework/app/tInterfaceLoader.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "framework/app/tCalcPts.h"
#include "framework/app/tPanel.h"
#include "framework/app/tPropertySheet.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/tDesktopSubSystem.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tMRUList.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tZorPointRS.h"
#include "engine/records/tRecordHandle.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "base/graphics/tDorxQuastelDrawing.h"

#include <cstdio>

using shell_test::MakeProject;
using shell_test::Shell;

namespace {

// Brings up a started shell with project "Desk" open and four points in it, so a test can name
// points by index 0 to 3 instead of by record identifier. The dialog table it resets is shared
// static state, and tests put lambdas in it that capture their own locals by reference. The
// entries must therefore not outlive the test, which is why both the constructor and the
// destructor reset it.
struct OpenShell {
    Shell shell;
    std::vector<long> points;
    OpenShell()
    {
        tDesktopDialogs::Reset();
        // These are EXPECT checks because an ASSERT macro returns from its function and cannot be
        // used in a constructor. A failure here is reported, but the lines after it still run.
        EXPECT_TRUE(shell.Start());
        const std::string project = shell.dir.file("Desk");
        MakeProject(project);
        EXPECT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
        tZorPointRS rs;
        rs.OpenTable(3);
        for (int i = 0; i < 4; ++i) {
            rs.AddNew(1);
            std::snprintf(rs.RowData().Name, sizeof rs.RowData().Name, "D%d", i);
            // The four rows get the names D0 to D3 and northings 0, 10, 20 and 30, so no two of
            // them share a name or a northing.
            rs.RowData().Northing = 10.0 * i;
            rs.RowData().HorizontalQuality = 2;
            // The value returned by the update is the identifier used as recordID in selection
            // sets. Pushing it in loop order is what makes points[i] the record named D followed
            // by i.
            points.push_back(rs.UpdateAndMoveLast());
        }
    }
    ~OpenShell() { tDesktopDialogs::Reset(); }
    // Relies on the desktop subsystem being at index 0 of the store, a rule that the first test
    // checks. The cast gives null for a target of another type, and the tests call through the
    // result directly.
    tDesktopAddIn* AddIn() { return dynamic_cast<tDesktopAddIn*>(tSubSystem::Store()[0]->CommandTarget()); }
    std::vector<long> Selection()
    {
        std::vector<long> out;
        // A missing set and an empty set both come back as an empty vector. Order is kept but the
        // table type is dropped, so the result suits selections that hold points alone.
        tSelectionSet* set = tTolvarApp::Client()->TheSelectionSet();
        for (int i = 0; set && i < set->GetSize(); ++i)
            out.push_back(set->GetAt(i).recordID);
        return out;
    }
    void Select(std::initializer_list<int> which)
    {
        // The arguments are indexes into points, not record identifiers, and their order is kept:
        // {2, 0} selects D2 and then D0. The new set takes the place of the current selection and
        // is not added to it.
        tSelectionSet set;
        for (int i : which)
            set.Append(ttPoint, points[static_cast<size_t>(i)]);
        tTolvarApp::Client()->TheSelectionSet(set, 0);
    }
    void Store(const char* name, std::initializer_list<int> which)
    {
        tSelectionSet set;
        for (int i : which)
            set.Append(ttPoint, points[static_cast<size_t>(i)]);
        // The save runs inside an action of its own, which is ended explicitly, so storing a set
        // for a test's setup is a separate undo step. The current selection is not touched.
        tUndoAction action(*tTolvarApp::Client()->TheUndoManager(), "store");
        set.SaveToDatabase(tSelectionSet::ID(name), 1);
        action.EndAction();
    }
};

} // namespace

TEST(DesktopSubSystem, FirstInTheStoreAndTheRoadLinkIsNotStarted)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    ASSERT_GT(tSubSystem::Store().GetSize(), 0);
    auto* desktop = dynamic_cast<tDesktopSubSystem*>(tSubSystem::Store()[0]);
    ASSERT_NE(desktop, nullptr);
    EXPECT_NE(tDesktopSubSystem::Client(), nullptr);
    EXPECT_NE(dynamic_cast<tDesktopAddIn*>(desktop->CommandTarget()), nullptr);
    // The road link program is not running: yes at once, and it is not started.
    EXPECT_EQ(desktop->CanCloseProject(), 1);
    EXPECT_FALSE(tPellamInterface::Global().IsAlive());
    // The yes has to come without a question, so an empty prompt list is as much a part of the
    // rule as the return value.
    EXPECT_TRUE(shell.prompter.Prompts().empty());
}

TEST(DesktopSubSystem, RecentSelectionSets)
{
    OpenShell o;
    o.Store("North", {0, 1});
    o.Store("South", {1, 2});
    tMRUList* list = tSelectionSet::MRUList();
    ASSERT_NE(list, nullptr);
    // Saving a set also enters its name in this list, as the menu test further down shows with
    // "South". Clearing after the two Store calls leaves just the entries added next, at known
    // positions.
    list->Clear();
    // The newest entry goes to the front, so after the three calls index 0 is "South", index 1 is
    // the joined entry and index 2 is "Gone". Command 33005 runs index 0, 33006 index 1 and so on
    // up to 33014 for index 9.
    list->Add("Gone");
    list->Add(tString("North") + tMRUList::kMRUSeparator + "South");
    list->Add("South");
    // Enabled for the entries the list holds.
    std::vector<bool> enabled;
    for (UINT id = 33005; id <= 33014; ++id) {
        CCmdUI ui;
        ui.m_nID = id;
        o.AddIn()->OnUpdateRecentSelection(&ui);
        enabled.push_back(ui.m_bEnabled);
    }
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, false, false, false, false, false, false}));

    // Several names: the union in name order, each record once at its last place.
    o.AddIn()->OnRecentSelection(33006);
    // North holds points 0 and 1, South holds 1 and 2. Joined they read 0, 1, 1, 2, and dropping
    // the repeated point 1 leaves 0, 1, 2.
    EXPECT_EQ(o.Selection(), (std::vector<long>{o.points[0], o.points[1], o.points[2]}));
    // A name no longer stored: message, the entry goes, the selection stays.
    unsigned gone = 0;
    // The position is searched for instead of being taken as 2, so the test does not depend on
    // whether running 33006 moved an entry within the list. The assertion after the loop stops the
    // test if the name is not there.
    while (gone < list->Count() && list->ItemAt(gone) != "Gone")
        ++gone;
    ASSERT_LT(gone, list->Count());
    const unsigned before = list->Count();
    o.AddIn()->OnRecentSelection(33005 + gone);
    ASSERT_EQ(o.shell.prompter.Prompts().size(), 1u);
    EXPECT_EQ(o.shell.prompter.Prompts()[0].text, "A selection set of this entry no longer exists.");
    EXPECT_EQ(list->Count(), before - 1);
    EXPECT_EQ(o.Selection(), (std::vector<long>{o.points[0], o.points[1], o.points[2]}));
}

TEST(DesktopSubSystem, ClearAndSelectFlagged)
{
    OpenShell o;
    o.Select({0, 1});
    o.AddIn()->OnClearSelection();
    EXPECT_TRUE(o.Selection().empty());
    // One point is selected first so that the clearing can be seen. With an empty selection to
    // begin with, a handler that did nothing would pass as well.
    o.Select({2});
    tFlagStore::Reset();
    // No flagged record: the selection is cleared all the same.
    o.AddIn()->OnSelectFlagged();
    EXPECT_TRUE(o.Selection().empty());
}

TEST(DesktopSubSystem, DirectCreationRequestsAreOneUndoStepEach)
{
    OpenShell o;
    tLayerNameLib* layers = tLayerNameLib::Current();
    ASSERT_NE(layers, nullptr);
    tUndoManager* undo = tDesktopSubSystem::Client()->TheUndoManager();
    ASSERT_NE(undo, nullptr);

    // A request carries data both ways: the caller sets the name, and the handler writes the
    // identifier of the new record into id. The ask member is left at its default here, which
    // makes this a direct request that opens no dialog.
    tCreationRequest layer;
    layer.name = "Fences";
    // Starts at a value the handler is not expected to give, so the check for 1 proves that it was
    // written. The return value says that the request was handled, while result says whether
    // something was made.
    LRESULT result = -1;
    EXPECT_TRUE(o.AddIn()->OnCreationRequest(2272, layer, &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(layers->Handle("Fences"), layer.id);
    EXPECT_NE(layer.id, 0);
    undo->Undo();
    // The lookup by name gives 0 for an unknown layer, but -1 for an unknown point style in the
    // checks below. The two libraries must not be tested with the same value.
    EXPECT_EQ(layers->Handle("Fences"), 0);

    tPointStyleLib points;
    tCreationRequest style;
    style.name = "Boundary marks";
    ASSERT_TRUE(o.AddIn()->OnCreationRequest(2269, style, &result));
    if (result == 1) {
        std::unique_ptr<tEntityStyle> made = points.Style(style.id);
        // The new style takes its look from the point style of layer 0, so that style is fetched
        // as the model and its colour compared. The name comes from the request.
        tMapLayer* first = layers->QuastelLayer(0);
        ASSERT_NE(first, nullptr);
        std::unique_ptr<tEntityStyle> model = points.Style(first->PointStyleID());
        ASSERT_TRUE(made && model);
        EXPECT_EQ(made->Name(), "Boundary marks");
        EXPECT_EQ(made->Colour(), model->Colour());
        undo->Undo();
        EXPECT_EQ(points.Handle("Boundary marks"), -1);
    } else {
        // The template has no layer 0 to copy from: nothing is made and nothing is recorded.
        EXPECT_EQ(points.Handle("Boundary marks"), -1);
    }

    // An asked request needs the style dialogs: handled, nothing made, the identifier untouched.
    tCreationRequest asked;
    asked.name = "Asked";
    // The fixture has emptied the dialog table, so there is no newStyle entry to ask. The request
    // must still count as handled with result 0, and the 77 shows whether id was written.
    asked.ask = 1;
    asked.id = 77;
    EXPECT_TRUE(o.AddIn()->OnCreationRequest(2270, asked, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(asked.id, 77);
}

// A layer the data engine hides (an imported drawing's frozen layer) goes invisible in every plan
// view of the project; the other layers stay.
TEST(DesktopSubSystem, AHiddenLayerLeavesEveryPlanView)
{
    OpenShell o;
    tLayerNameLib* layers = tLayerNameLib::Current();
    ASSERT_NE(layers, nullptr);
    tTolvarDoc* doc = tTolvarDoc::TheDocument();
    ASSERT_NE(doc, nullptr);
    // The project's window in the CAD workspace (a plan), and a second one made from it.
    o.shell.Pump();
    ASSERT_EQ(o.shell.Frame()->MDIChildren().size(), 1u);
    CWnd* first = o.shell.Frame()->MDIChildren()[0];
    // The window has to be switched to the CAD workspace before the second window is made from it,
    // because the test needs both to be plans. The following Pump lets the messages this causes be
    // dealt with before the views are collected.
    first->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_CAD, 0);
    first->SendMessage(WM_COMMAND, brannock::ID_NEW_WINDOW, 0);
    o.shell.Pump();
    std::vector<tSurveyPlanView*> plans;
    // GetNextView moves p on as it returns a view, so it is called exactly once per turn. Views
    // that are not plan windows fail the cast and are skipped. The stored pointers refer to
    // objects inside the windows and hold only while those windows stay open.
    for (POSITION p = doc->GetFirstViewPosition(); p;)
        if (auto* window = dynamic_cast<tPlanViewWnd*>(doc->GetNextView(p)))
            plans.push_back(&window->PlanView());
    ASSERT_GE(plans.size(), 2u);
    const long fences = layers->Add("Fences");
    const long kerbs = layers->Add("Kerbs");
    ASSERT_NE(fences, 0);
    ASSERT_NE(kerbs, 0);
    for (tSurveyPlanView* plan : plans) {
        // PortVisibility is a mask in which each plan view tests its own PortBit. Both layers are
        // checked as visible in each plan before the call, so a cleared bit afterwards is the work
        // of HideLayer and not the starting state. Kerbs is the control that must keep its bits.
        ASSERT_TRUE((layers->QuastelLayer(fences)->PortVisibility() & plan->PortBit()));
        ASSERT_TRUE((layers->QuastelLayer(kerbs)->PortVisibility() & plan->PortBit()));
    }
    Kodrin::HideLayer(fences);
    for (tSurveyPlanView* plan : plans) {
        EXPECT_FALSE((layers->QuastelLayer(fences)->PortVisibility() & plan->PortBit()));
        EXPECT_TRUE((layers->QuastelLayer(kerbs)->PortVisibility() & plan->PortBit()));
    }
}

namespace {

// Whether the command is enabled, as the menu asks the desktop command target.
bool Enabled(tDesktopAddIn* target, UINT id)
{
    // The TRUE passed to DoUpdate greys a command for which the target has no handler. A false
    // result can therefore mean either that the command's own rule refuses it or that nothing
    // handles it.
    CCmdUI ui(id);
    ui.DoUpdate(target, TRUE);
    return ui.m_bEnabled;
}

} // namespace

namespace {

// Sets every dialog and operation of the desktop commands to one that does nothing.
void ProvideAllEntries()
{
    // Works on the shared table, so the entries stay until the next Reset. It leaves panToIsOpen
    // unset and makes hasThingsToMove answer yes. A test that wants to control these two must set
    // them after this call, or its own hasThingsToMove is overwritten.
    auto& d = tDesktopDialogs::Current();
    auto modal = [] { return IDOK; };
    auto modeless = [] {};
    d.styles = d.databaseStatistics = d.layerManager = d.retrieveSelectionSet = d.selectionOptions = modal;
    d.rename = d.maintainSelectionSets = d.selectByType = d.bulkEdit = modal;
    d.databaseReports = d.panTo = d.measure = d.inverse = modeless;
    d.nameSelectionSet = [](const tArrayOfStrings&, tString&) { return IDCANCEL; };
    d.selectByQuery = [](int) { return IDOK; };
    d.hasThingsToMove = [] { return true; };
    d.confirmMove = [](CWnd*) {};
    d.explodePoints = [](const tSelectionSet&) {};
    d.runQuery = [](const tString&, std::uint32_t) {};
}

} // namespace

TEST(DesktopCommands, GreyedUntilWhatTheyOpenIsProvided)
{
    OpenShell o;
    // Every condition of its own holds: two points selected, a stored set, layers as they are.
    o.Store("Kept", {3});
    o.Select({1, 2});
    // Commands 32928 and 33032 also depend on some layer being selectable, which the project
    // decides. The value is read once and used as the expectation for those two, so the test holds
    // whichever way it turns out.
    const bool selectable = tLayerNameLib::Current() && tLayerNameLib::Current()->AnySelectable();
    using Provide = void (*)(tDesktopDialogs&);
    // Ties a command to the step that fills the table entry it needs. The lambdas in the list
    // capture nothing, which is what lets them convert to the plain function pointer type Provide.
    struct Case {
        UINT id;
        Provide provide;  // null: the desktop carries the command out itself
    };
    const Case cases[] = {
        {133, [](tDesktopDialogs& d) { d.styles = [] { return IDOK; }; }},
        {147, [](tDesktopDialogs& d) { d.databaseReports = [] {}; }},
        {148, [](tDesktopDialogs& d) { d.databaseStatistics = [] { return IDOK; }; }},
        {32847, [](tDesktopDialogs& d) { d.layerManager = [] { return IDOK; }; }},
        {32848, [](tDesktopDialogs& d) { d.nameSelectionSet = [](const tArrayOfStrings&, tString&) { return IDOK; }; }},
        {32849, [](tDesktopDialogs& d) { d.retrieveSelectionSet = [] { return IDOK; }; }},
        {32851, [](tDesktopDialogs& d) { d.selectionOptions = [] { return IDOK; }; }},
        {32928, [](tDesktopDialogs& d) { d.selectByQuery = [](int) { return IDOK; }; }},
        {32935, [](tDesktopDialogs& d) { d.panTo = [] {}; }},
        {33000, [](tDesktopDialogs& d) { d.rename = [] { return IDOK; }; }},
        {33004, [](tDesktopDialogs& d) { d.maintainSelectionSets = [] { return IDOK; }; }},
        {33016, [](tDesktopDialogs& d) { d.measure = [] {}; }},
        {33027, [](tDesktopDialogs& d) {
             // Command 33027 is enabled by two entries together, so its case fills both and lets
             // the question answer yes. With the question alone it stays off, as the end of the
             // test shows.
             d.confirmMove = [](CWnd*) {};
             d.hasThingsToMove = [] { return true; };
         }},
        {33032, [](tDesktopDialogs& d) { d.selectByType = [] { return IDOK; }; }},
        {33418, [](tDesktopDialogs& d) { d.bulkEdit = [] { return IDOK; }; }},
        {33426, [](tDesktopDialogs& d) { d.explodePoints = [](const tSelectionSet&) {}; }},
        {34001, [](tDesktopDialogs& d) { d.runQuery = [](const tString&, std::uint32_t) {}; }},
        {34002, [](tDesktopDialogs& d) { d.runQuery = [](const tString&, std::uint32_t) {}; }},
        {34003, [](tDesktopDialogs& d) { d.runQuery = [](const tString&, std::uint32_t) {}; }},
        {34038, [](tDesktopDialogs& d) { d.selectByQuery = [](int) { return IDOK; }; }},
        {59417, [](tDesktopDialogs& d) { d.inverse = [] {}; }},
        {32853, nullptr}, {33344, nullptr}, {33028, nullptr}, {33174, nullptr},
    };
    for (const Case& c : cases) {
        // The expectation is true for each command except 32928 and 33032, which follow
        // selectable. For 133 the loop thus expects off with an empty table and on once styles is
        // set, while 32853, with a null provide, is expected on in both cases.
        const bool own = c.id != 32928 && c.id != 33032 ? true : selectable;
        tDesktopDialogs::Reset();
        EXPECT_EQ(Enabled(o.AddIn(), c.id), c.provide == nullptr) << c.id << " without its entry";
        if (c.provide)
            c.provide(tDesktopDialogs::Current());
        EXPECT_EQ(Enabled(o.AddIn(), c.id), own) << c.id << " with its entry";
        // An entry of another command does not enable it.
        tDesktopDialogs::Reset();
        tDesktopDialogs::Current().styles = [] { return IDOK; };
        if (c.id != 133) {
            EXPECT_EQ(Enabled(o.AddIn(), c.id), c.provide == nullptr) << c.id << " with another entry";
        }
    }
    // Move needs both its question and its dialog.
    tDesktopDialogs::Reset();
    tDesktopDialogs::Current().hasThingsToMove = [] { return true; };
    EXPECT_FALSE(Enabled(o.AddIn(), 33027));
}

TEST(DesktopCommands, EnablingStates)
{
    OpenShell o;
    ProvideAllEntries();
    bool panOpen = false;
    bool thingsToMove = false;
    // Both lambdas read the flags by reference. Changing panOpen or thingsToMove later changes
    // what the enabling rules see, with no need to fill the table again.
    tDesktopDialogs::Current().panToIsOpen = [&] { return panOpen; };
    tDesktopDialogs::Current().hasThingsToMove = [&] { return thingsToMove; };
    tLayerNameLib* layers = tLayerNameLib::Current();
    ASSERT_NE(layers, nullptr);
    const bool selectable = layers->AnySelectable();

    enum State { Empty, OnePoint, TwoPoints };
    struct Case {
        UINT id;
        bool empty, one, two;  // no selection, no stored set, no pan-to, nothing to move / one point,
                               // a stored set, pan-to open, things to move / two points
    };
    // Each row gives the answers for the three states in order. 33028 reads false, false, true
    // because it needs two points. 32935 is off only while the pan-to is open, and 33027 follows
    // thingsToMove. 32848, 33418 and 33426 need something selected, and 32849 and 33004 need a
    // stored set.
    const Case cases[] = {
        {133, true, true, true},       {147, true, true, true},     {148, true, true, true},
        {32847, true, true, true},     {32848, false, true, true},  {32849, false, true, true},
        {32851, true, true, true},     {32853, true, true, true},   {32935, true, false, true},
        {33000, true, true, true},     {33004, false, true, true},  {33016, true, true, true},
        {33027, false, true, false},   {33028, false, false, true}, {33174, true, true, true},
        {33344, true, true, true},     {33418, false, true, true},  {33426, false, true, true},
        {34001, true, true, true},     {34002, true, true, true},   {34003, true, true, true},
        {34038, true, true, true},     {59417, true, true, true},
        {32928, selectable, selectable, selectable}, {33032, selectable, selectable, selectable},
    };
    // The states build on each other and must run in this order. The set "Kept" stored for
    // OnePoint is still there in TwoPoints, and the Empty row for 32849 and 33004 holds only
    // because nothing has been stored yet.
    for (State state : {Empty, OnePoint, TwoPoints}) {
        if (state == Empty) {
            o.AddIn()->OnClearSelection();
        } else if (state == OnePoint) {
            o.Store("Kept", {3});
            o.Select({1});
            panOpen = thingsToMove = true;
        } else {
            o.Select({1, 2});
            panOpen = thingsToMove = false;
        }
        for (const Case& c : cases) {
            const bool expected = state == Empty ? c.empty : state == OnePoint ? c.one : c.two;
            EXPECT_EQ(Enabled(o.AddIn(), c.id), expected) << c.id << " in state " << state;
        }
    }
    // Records of other tables do not count as points: one point among layers still keeps 33028 off.
    std::vector<long> others;
    for (const char* name : {"Walls", "Drains"}) {
        tCreationRequest layer;
        layer.name = name;
        LRESULT made = 0;
        o.AddIn()->OnCreationRequest(2272, layer, &made);
        ASSERT_EQ(made, 1);
        others.push_back(layer.id);
    }
    tSelectionSet mixed;
    // Three records but one point, with the point between the two layers. A rule that counted
    // records would enable 33028 here, so this tells it apart from one that counts points. 33426
    // is content with the single point. Appending a second point below turns 33028 on.
    mixed.Append(ttLayer, others[0]);
    mixed.Append(ttPoint, o.points[0]);
    mixed.Append(ttLayer, others[1]);
    tTolvarApp::Client()->TheSelectionSet(mixed, 0);
    ASSERT_EQ(tTolvarApp::Client()->TheSelectionSet()->GetSize(), 3);
    EXPECT_FALSE(Enabled(o.AddIn(), 33028));
    EXPECT_TRUE(Enabled(o.AddIn(), 33426));
    mixed.Append(ttPoint, o.points[1]);
    tTolvarApp::Client()->TheSelectionSet(mixed, 0);
    EXPECT_TRUE(Enabled(o.AddIn(), 33028));
}

TEST(DesktopCommands, DialogsAndOperationsTheyOpen)
{
    OpenShell o;
    std::vector<std::string> opened;
    auto& d = tDesktopDialogs::Current();
    // Builds an entry that logs its name and answers OK. The inner lambda copies name, because
    // that parameter is gone once the outer call returns, but refers to opened, which lives as
    // long as the test.
    auto modal = [&](const char* name) {
        return [&opened, name] {
            opened.push_back(name);
            return IDOK;
        };
    };
    auto modeless = [&](const char* name) { return [&opened, name] { opened.push_back(name); }; };
    d.styles = modal("styles");
    d.databaseReports = modeless("reports");
    d.databaseStatistics = modal("statistics");
    d.layerManager = modal("layers");
    d.retrieveSelectionSet = modal("retrieve");
    d.selectionOptions = modal("options");
    // Commands 32928 and 34038 share this entry and differ only in the argument: zero logs "query"
    // and any other value logs "query stakeout".
    d.selectByQuery = [&](int stakeout) {
        opened.push_back(stakeout ? "query stakeout" : "query");
        return IDOK;
    };
    d.panTo = modeless("pan to");
    d.rename = modal("rename");
    d.maintainSelectionSets = modal("maintain");
    d.measure = modeless("measure");
    // Logs "move" only if the window passed is the main window, so a null or different parent
    // shows up in the comparison. hasThingsToMove is left unset here and 33027 is still expected
    // to arrive, so that question governs enabling and not running.
    d.confirmMove = [&](CWnd* frame) { opened.push_back(frame && frame == TheMainWnd() ? "move" : "move without frame"); };
    d.selectByType = modal("by type");
    d.bulkEdit = modal("bulk edit");
    d.explodePoints = [&](const tSelectionSet& selection) { opened.push_back("explode " + std::to_string(selection.GetSize())); };
    d.runQuery = [&](const tString& query, std::uint32_t help) {
        // The help number is logged as a space and eight hex digits, which with the terminating
        // null takes 10 of the 32 bytes. 34001 and 34002 are expected to pass zero and 34003
        // another value.
        char text[32];
        std::snprintf(text, sizeof text, " %08X", help);
        opened.push_back(std::string(query.GetString()) + text);
    };
    d.inverse = modeless("inverse");
    o.Select({0, 2});

    // The order matches the expected log below, one entry per command. 32848 is not in the list
    // because it needs a name back from its dialog, and the next test covers it.
    const UINT commands[] = {133, 147, 148, 32847, 32849, 32851, 32928, 32935, 33000, 33004, 33016, 33027,
                             33032, 33418, 33426, 34001, 34002, 34003, 34038, 59417};
    for (UINT id : commands)
        EXPECT_TRUE(tSubSystem::RouteCommand(id, CN_COMMAND, nullptr)) << id;
    EXPECT_EQ(opened, (std::vector<std::string>{"styles", "reports", "statistics", "layers", "retrieve", "options", "query",
                                                "pan to", "rename", "maintain", "measure", "move", "by type",
                                                "bulk edit", "explode 2",
                                                "App_PointsWithDuplicateCoordinates 00000000",
                                                "App_PointsWithDuplicateNames 00000000",
                                                "App_PointsWithDuplicateNamesWithinDistance FFFF84D3",
                                                "query stakeout", "inverse"}));

    // Until their parts provide them, the commands do nothing and change nothing.
    tDesktopDialogs::Reset();
    for (UINT id : commands)
        o.AddIn()->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
    // The same two points that were selected before the first loop must still be selected, in the
    // same order, after each command has run with its entry and again without it.
    EXPECT_EQ(o.Selection(), (std::vector<long>{o.points[0], o.points[2]}));
    EXPECT_TRUE(o.shell.prompter.Prompts().empty());
}

TEST(DesktopCommands, SaveSelectionAsANamedSet)
{
    OpenShell o;
    o.Store("Earlier", {3});
    // Selected in reverse order on purpose. The stored set must give back point 2 and then point
    // 0, so a save that sorted the records would be noticed.
    o.Select({2, 0});
    tUndoManager* undo = tTolvarApp::Client()->TheUndoManager();
    ASSERT_NE(undo, nullptr);
    std::vector<std::string> shown;
    int answer = IDCANCEL;
    // The lambda writes the name even when it answers cancel, so the command has to go by the
    // answer and not by whether a name came back. As answer is read by reference, the same entry
    // serves the cancelled run and the confirmed one.
    tDesktopDialogs::Current().nameSelectionSet = [&](const tArrayOfStrings& stored, tString& name) {
        shown.clear();
        for (int i = 0; i < stored.GetSize(); ++i)
            shown.emplace_back(stored[i].GetString());
        name = "Boundary";
        return answer;
    };
    // Cancelled: nothing is stored.
    o.AddIn()->OnCmdMsg(32848, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Earlier"}));
    EXPECT_FALSE(tSelectionSet::Exists("Boundary"));

    answer = IDOK;
    o.AddIn()->OnCmdMsg(32848, CN_COMMAND, nullptr, nullptr);
    ASSERT_TRUE(tSelectionSet::Exists("Boundary"));
    tSelectionSet stored;
    stored.LoadFromDatabase(tSelectionSet::ID("Boundary"));
    ASSERT_EQ(stored.GetSize(), 2);
    EXPECT_EQ(stored.GetAt(0).recordID, o.points[2]);
    EXPECT_EQ(stored.GetAt(1).recordID, o.points[0]);
    // One undoable step named by its text; undoing it takes the stored set away.
    tUndoRecord last;
    ASSERT_TRUE(undo->CanUndo(&last));
    EXPECT_EQ(last.name, "Saving the selection set...");
    undo->Undo();
    EXPECT_FALSE(tSelectionSet::Exists("Boundary"));

    // Saving under a stored name replaces its rows.
    o.Select({1});
    tDesktopDialogs::Current().nameSelectionSet = [](const tArrayOfStrings&, tString& name) {
        name = "Earlier";
        return IDOK;
    };
    o.AddIn()->OnCmdMsg(32848, CN_COMMAND, nullptr, nullptr);
    tSelectionSet replaced;
    replaced.LoadFromDatabase(tSelectionSet::ID("Earlier"));
    // "Earlier" held point 3 before this save. A size of 1 with point 1 in it shows that the old
    // row was removed; adding to the set would have given 2.
    ASSERT_EQ(replaced.GetSize(), 1);
    EXPECT_EQ(replaced.GetAt(0).recordID, o.points[1]);
}

TEST(DesktopCommands, AskedCreationRequestsThroughTheCommandRoute)
{
    OpenShell o;
    struct Asked {
        std::string what;
        std::string name;
    };
    std::vector<Asked> asked;
    int answer = IDOK;
    // The entry writes an identifier whatever the answer is. On cancel the request must still hold
    // its old one, so the command may pass the dialog's value on only after OK.
    tDesktopDialogs::Current().newStyle = [&](tDesktopStyleKind kind, const tString& name, std::int32_t& id) {
        asked.push_back({kind == tDesktopStyleKind::Point ? "point" : kind == tDesktopStyleKind::Line ? "line" : "text",
                         name.GetString()});
        id = 40;
        return answer;
    };
    tDesktopDialogs::Current().newLayer = [&](const tString& name, std::int32_t& id) {
        asked.push_back({"layer", name.GetString()});
        id = 41;
        return answer;
    };
    struct Case {
        int code;
        UINT control;
        int answer;
        std::int32_t id;
        LRESULT result;
        const char* what;
    };
    // The notification code selects the kind: 2269 point, 2270 line, 2271 text and 2272 layer. The
    // control numbers 0, 65535, 17 and 3 differ to show that they have no part in it. A confirmed
    // request ends with 40 or 41 and result 1, a cancelled one keeps its 7 and gives 0.
    const Case cases[] = {
        {2269, 0, IDOK, 40, 1, "point"},    {2270, 65535, IDOK, 40, 1, "line"}, {2271, 17, IDOK, 40, 1, "text"},
        {2272, 3, IDOK, 41, 1, "layer"},    {2269, 3, IDCANCEL, 7, 0, "point"}, {2272, 3, IDCANCEL, 7, 0, "layer"},
    };
    for (const Case& c : cases) {
        answer = c.answer;
        asked.clear();
        tCreationRequest request;
        request.hdr.code = static_cast<UINT>(c.code);
        request.id = 7;
        request.name = "Hedge";
        request.ask = 1;
        LRESULT result = -1;
        tCreationNotify notify{&request, &result};
        // Handled (the route ends here) whether or not the user confirms.
        EXPECT_TRUE(tSubSystem::RouteCommand(c.control, c.code, &notify)) << c.code;
        EXPECT_EQ(request.id, c.id) << c.code;
        EXPECT_EQ(result, c.result) << c.code;
        ASSERT_EQ(asked.size(), 1u) << c.code;
        EXPECT_EQ(asked[0].what, c.what);
        EXPECT_EQ(asked[0].name, "Hedge");
    }
    // A direct layer request through the route is one undoable step named by its text.
    tCreationRequest direct;
    // hdr.code is not filled in this request, so the 2272 given to RouteCommand is what identifies
    // it. With ask at its default, the layer is made without the newLayer entry.
    direct.name = "Kerbs";
    LRESULT result = 0;
    tCreationNotify notify{&direct, &result};
    ASSERT_TRUE(tSubSystem::RouteCommand(9, 2272, &notify));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(tLayerNameLib::Current()->Handle("Kerbs"), direct.id);
    tUndoRecord last;
    ASSERT_TRUE(tDesktopSubSystem::Client()->TheUndoManager()->CanUndo(&last));
    EXPECT_EQ(last.name, "New layer");
}

namespace {

// Logs its own life in a vector shared by the pages: its number when made and -1 minus that number
// when destroyed. Page 0 writes 0 and then -1, page 4 writes 4 and then -5, so the two kinds
// cannot be confused. The vector is held by reference and must outlive the pages.
class NamedPage : public CPropertyPage {
public:
    NamedPage(int which, std::vector<int>& made) : CPropertyPage(0), which_(which), made_(made) { made_.push_back(which); }
    ~NamedPage() override { made_.push_back(-1 - which_); }
    int which_;
    std::vector<int>& made_;
};

} // namespace

TEST(DesktopSubSystem, ProjectOptionPagesInOrder)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    auto* desktop = dynamic_cast<tDesktopSubSystem*>(tSubSystem::Store()[0]);
    ASSERT_NE(desktop, nullptr);
    std::vector<int> made;
    std::vector<tProjectPropertiesSheet*> sheets;
    // Called once for each page, with the page's number and the sheet that asks. The sheets are
    // collected so that the test can check that all five calls named the same one.
    tDesktopContributions::Current().optionPage = [&](int which, tProjectPropertiesSheet* sheet) -> CPropertyPage* {
        sheets.push_back(sheet);
        return new NamedPage(which, made);
    };
    {
        // The sheet asks the subsystems for their pages as it is made.
        tProjectPropertiesSheet sheet(-1);
        // The count is asserted first because the loop fetches pages 0 to 4 and casts them without
        // a check. The cast holds because the entry above makes nothing but NamedPage objects.
        ASSERT_EQ(sheet.GetPageCount(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(static_cast<NamedPage*>(sheet.GetPage(i))->which_, i);
        EXPECT_EQ(sheets, std::vector<tProjectPropertiesSheet*>(5, &sheet));
    }
    // The sheet owns them.
    EXPECT_EQ(made.size(), 10u);
    // The entry refers to made and sheets, which are locals of this test, so it must be gone from
    // the shared table before they are. It also sets up the case that follows.
    tDesktopContributions::Reset();
    // Without project management's pages nothing is added.
    tProjectPropertiesSheet empty(-1);
    EXPECT_EQ(empty.GetPageCount(), 0);
}

TEST(DesktopCommands, ReachedThroughTheFrameAndTheDocument)
{
    OpenShell o;
    CWnd* main = TheMainWnd();
    ASSERT_NE(main, nullptr);
    auto* frame = dynamic_cast<CFrameWnd*>(main);
    ASSERT_NE(frame, nullptr);
    // The frame's routing goes through the project document to the desktop command target.
    CCmdUI ui(32853);
    // A true return means that some target along the route handled the update, while m_bEnabled
    // carries the answer itself. After the project is closed, the same call is expected to find no
    // handler and return false.
    EXPECT_TRUE(frame->OnCmdMsg(32853, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_TRUE(ui.m_bEnabled);
    o.Select({0, 1});
    main->SendMessage(WM_COMMAND, 32853, 0);
    EXPECT_TRUE(o.Selection().empty());

    // Selecting the flagged records shows the property window through the document's 32845.
    tFlagStore::Reset();
    // The property window is hidden first so that finding it shown can only come from the command,
    // and hidden again afterwards to leave the shared state as it was set here.
    tPropertyDialogFrame::Show(false);
    main->SendMessage(WM_COMMAND, 33344, 0);
    EXPECT_TRUE(tPropertyDialogFrame::IsShown());
    tPropertyDialogFrame::Show(false);

    // Without a project the route ends before the desktop target.
    o.shell.app->CloseProject();
    CCmdUI closed(32853);
    EXPECT_FALSE(frame->OnCmdMsg(32853, CN_UPDATE_COMMAND_UI, &closed, nullptr));
}

namespace {

// One value from the project database, read beside the open connection.
std::string ProjectValue(const std::string& project, const std::string& sql)
{
    // The path stands in single quotes and the statement in double quotes for the command shell. A
    // path with a single quote, or a statement with double quotes or a dollar sign, would be split
    // or altered. Being a separate process, sqlite3 sees only what has been committed to the
    // database.
    const std::string command = "sqlite3 '" + project + "/qvx_v160.MDB' \"" + sql + "\"";
    std::string out;
    // If the process cannot be started the result is an empty string, which fails the comparisons
    // in the test below. Lines longer than the buffer arrive in pieces and are joined, and several
    // rows stay separated by newlines with only the last line end removed.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace

TEST(DesktopCommands, FrameworkMergeAndPointComputation)
{
    OpenShell o;
    const std::string project = o.shell.dir.file("Desk");
    const std::string ids = std::to_string(o.points[1]) + ", " + std::to_string(o.points[3]);
    // Makes sure that both rows are in the database before the merge. Otherwise the single row
    // found afterwards would prove nothing.
    ASSERT_EQ(ProjectValue(project, "SELECT COUNT(*) FROM Point WHERE PointID IN (" + ids + ")"), "2");
    // 33028 merges the selected points into the first, as one undo step.
    o.Select({1, 3});
    ASSERT_TRUE(Enabled(o.AddIn(), 33028));
    ASSERT_TRUE(tSubSystem::RouteCommand(33028, CN_COMMAND, nullptr));
    EXPECT_EQ(ProjectValue(project, "SELECT PointID FROM Point WHERE PointID IN (" + ids + ")"), std::to_string(o.points[1]));
    tTolvarApp::Client()->TheUndoManager()->Undo();
    EXPECT_EQ(ProjectValue(project, "SELECT COUNT(*) FROM Point WHERE PointID IN (" + ids + ")"), "2");

    // 33174 opens the point computation beside the plan and returns at once.
    ASSERT_TRUE(tSubSystem::RouteCommand(33174, CN_COMMAND, nullptr));
    EXPECT_NE(dynamic_cast<tCalcPts*>(tSemiModality::TheDialog()), nullptr);
    // The dialog is still open when the command returns, so it is closed here before the fixture
    // takes the project and the shell down.
    tSemiModality::CloseAll();
}

namespace {

// The pop-up of the menu that holds the command, and the recent entries' items in it: text and
// whether enabled.
CMenu* PopupWith(const CMenu& menu, UINT id)
{
    // Searches depth first and returns the innermost pop-up that lists the command directly. A
    // command placed on the given menu itself is not found, since no pop-up holds it. The pointer
    // belongs to the menu's item and is good only as long as the menu is.
    for (const CMenu::Item& item : menu.Items()) {
        if (!item.sub)
            continue;
        for (const CMenu::Item& inner : item.sub->Items())
            if (!inner.sub && inner.id == id)
                return item.sub.get();
        if (CMenu* found = PopupWith(*item.sub, id))
            return found;
    }
    return nullptr;
}

std::vector<std::string> RecentItems(const CMenu& popup)
{
    std::vector<std::string> out;
    for (const CMenu::Item& item : popup.Items())
        if (!item.sub && item.id >= 33005 && item.id <= 33014)
            out.push_back(std::to_string(item.id) + (item.state & MF_GRAYED ? " off " : " on ") + item.text.GetString());
    return out;
}

} // namespace

TEST(DesktopCommands, RecentSelectionSetsInTheSelectMenu)
{
    OpenShell o;
    auto* frame = dynamic_cast<CFrameWnd*>(TheMainWnd());
    ASSERT_NE(frame, nullptr);
    // The Survey workspace's menu; its Select pop-up is updated through the frame's route as the
    // frame updates a menu before it shows (item by item, the count taken first).
    CMenu survey;
    ASSERT_TRUE(survey.LoadMenu(brannock::IDR_SURVEY_MENU));
    CMenu* select = PopupWith(survey, 33005);
    ASSERT_NE(select, nullptr) << "the workspace menu offers the recent selection sets";
    auto update = [&] {
        const UINT count = select->GetMenuItemCount();
        for (UINT i = 0; i < count; ++i) {
            const UINT id = select->GetMenuItemID(static_cast<int>(i));
            // GetMenuItemID gives 0 for a separator and -1 for an item that opens a pop-up.
            // Neither is a command, so there is nothing to route.
            if (id == 0 || id == static_cast<UINT>(-1))
                continue;
            CCmdUI ui(id);
            // The menu, position and count tell the update handler where the item stands. It needs
            // them because it rewrites this item and adds or removes the ones for the other
            // entries, which an identifier alone would not allow.
            ui.m_pMenu = select;
            ui.m_nIndex = i;
            ui.m_nIndexMax = count;
            ui.DoUpdate(frame, TRUE);
        }
    };
    tMRUList* list = tSelectionSet::MRUList();
    list->Clear();
    update();
    // With an empty list the menu keeps one greyed item under 33005, which gives the handler a
    // place to put the entries back later.
    EXPECT_EQ(RecentItems(*select), (std::vector<std::string>{"33005 off Recent Selection Set"}));

    // Saving a set puts its name first; joined entries show their names.
    o.Store("South", {1, 2});
    // Store has already entered "South", this adds the joined entry in front of it, and the save
    // command below puts "R&D" in front of both. That gives the order 33005, 33006, 33007 expected
    // in the menu.
    list->Add(tString("North") + tMRUList::kMRUSeparator + "South");
    o.Select({0});
    tDesktopDialogs::Current().nameSelectionSet = [](const tArrayOfStrings&, tString& name) {
        // The ampersand is deliberate. In a menu label a single one marks the access key, so the
        // name must appear as "R&&D" behind the "&1" that carries the real key.
        name = "R&D";
        return IDOK;
    };
    o.AddIn()->OnCmdMsg(32848, CN_COMMAND, nullptr, nullptr);
    update();
    EXPECT_EQ(RecentItems(*select), (std::vector<std::string>{"33005 on &1 R&&D", "33006 on &2 North, South", "33007 on &3 South"}));
    // The items run the entries they show.
    frame->SendMessage(WM_COMMAND, 33007, 0);
    EXPECT_EQ(o.Selection(), (std::vector<long>{o.points[1], o.points[2]}));

    // A full list shows ten entries, the tenth numbered 10; a shorter one takes the rest away.
    for (int i = 0; i < 12; ++i)
        list->Add(tString("Set ") + std::to_string(i).c_str());
    update();
    std::vector<std::string> items = RecentItems(*select);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front(), "33005 on &1 Set 11");
    EXPECT_EQ(items.back(), "33014 on 1&0 Set 2");
    EXPECT_EQ(select->Items().back().id, 33014u) << "the entries stay at the end of the menu";
    list->Clear();
    list->Add("Only");
    update();
    EXPECT_EQ(RecentItems(*select), (std::vector<std::string>{"33005 on &1 Only"}));
    list->Clear();
}

TEST(DesktopSubSystem, PointObservationSpansComeFromTheOpenProject)
{
    OpenShell o;
    tAccessContext* context = tAccessContext::Current();
    ASSERT_NE(context, nullptr);
    const std::string point = std::to_string(o.points[0]);
    // Segments: 1 edited within its recorded span, 2 never edited (null edit times), 3 with an
    // edit window that ends before it starts. Set-ups: 1 with a span, 2 without one.
    context->Connection()->Execute(
        "INSERT INTO Segment (SegmentID, CDBID, StartTime, EditStartTime, StopTime, EditStopTime, SegmentType) VALUES "
        "(1, NULL, 1000, 1200, 5000, 4800, 0), (2, NULL, 2000, 1e308, 6000, 1e308, 0), (3, NULL, 3000, 3900, 7000, 3100, 0)");
    context->Connection()->Execute(
        "INSERT INTO [Antenna Setup] (AntennaSetupID, AntennaMethodID, AntennaINIMethodID, StartTime, StopTime) VALUES "
        "(1, NULL, 0, 8000, 9000), (2, NULL, 0, 0, 0)");
    // Observations 11 to 13 have a segment and also antenna set-up 1. Getting the segment's times
    // for them shows that a segment goes before the set-up. 14 has only set-up 1 to fall back on,
    // and 15 only set-up 2, whose times are both zero.
    context->Connection()->Execute(
        "INSERT INTO [Point Obs] (PointObservationID, PointID, [Time], ObservationStatus, [AntennaSetup ID], Type, "
        "[Segment ID]) VALUES (11, " + point + ", 0, 0, 1, 0, 1), (12, " + point + ", 0, 0, 1, 0, 2), (13, " + point +
        ", 0, 0, 1, 0, 3), (14, " + point + ", 0, 0, 1, 0, NULL), (15, " + point + ", 0, 0, 2, 0, NULL)");
    context->Connection()->Execute(
        "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID) VALUES (21, 11, 12, 0)");
    struct Case {
        const char* what;
        long id;
        // The expected return value. Where it is 0, start and end are expected to stay at the -1
        // the caller put in, so an unknown span must leave both outputs alone.
        int known;
        double start, end;
    };
    const Case cases[] = {
        {"the segment's edited span", 11, 1, 1200, 4800},
        {"an unedited segment: its recorded span", 12, 1, 2000, 6000},
        {"an edit window that ends before it starts: the recorded span", 13, 1, 3000, 7000},
        {"no segment: the antenna set-up's span", 14, 1, 8000, 9000},
        {"no time anywhere", 15, 0, -1, -1},
        {"no such observation", 99, 0, -1, -1},
    };
    for (const Case& c : cases) {
        double start = -1, end = -1;
        EXPECT_EQ(PointObsTimeSpan(c.id, start, end), c.known) << c.what;
        EXPECT_EQ(start, c.start) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
    }
    // A pair: the time both of its observations cover.
    double start = -1, end = -1;
    // Observation 11 covers 1200 to 4800 and observation 12 covers 2000 to 6000. The common time
    // runs from the later start, 2000, to the earlier stop, 4800.
    EXPECT_EQ(PointObsPairTimeSpan(21, start, end), 1);
    EXPECT_EQ(start, 2000);
    EXPECT_EQ(end, 4800);
    // Once the project is closed nothing is known.
    o.shell.app->CloseProject();
    start = end = -1;
    EXPECT_EQ(PointObsTimeSpan(11, start, end), 0);
    EXPECT_EQ(start, -1);
    // A source installed before the project opened serves again once it has closed.
    SetPointObsSpanSource([](long, double& s, double& e) {
        s = 1;
        e = 2;
        return 1;
    });
    // The project's own data must take over from the installed source on opening, and the source
    // must return on closing. Observation 11 shows which one answers: its start is 1200 from the
    // project and 1 from the source.
    ASSERT_NE(o.shell.app->OpenDocumentFile(o.shell.dir.file("Desk").c_str()), nullptr);
    EXPECT_EQ(PointObsTimeSpan(11, start, end), 1);
    EXPECT_EQ(start, 1200);
    o.shell.app->CloseProject();
    EXPECT_EQ(PointObsTimeSpan(11, start, end), 1);
    EXPECT_EQ(start, 1);
    // The source is set through a free function and would go on answering after this test, so it
    // is replaced by an empty one at the end.
    SetPointObsSpanSource({});
}
