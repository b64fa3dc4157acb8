// The survey subsystem object inside the desktop application: open and close through the
// application's open path, the workspace it adds, the converters it registers, its filters, its
// reaction to a replaced coordinate system and its registered messages.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/app/tViewDefinition.h"
#include "framework/plan/tFileFilter.h"
#include "desktop/shell/tDesktopSubSystem.h"
#include "desktop/shell/tMainFrame.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tDynamicArray.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tCRUDMonitor.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/settings/tUndoManager.h"
#include "platform/ado/Ado.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "survey/dcimport/tDataCollectorFileImportFilter.h"
#include "survey/dcimport/tDownloadImportFilter.h"
#include "survey/shell/SurveyMessages.h"
#include "survey/shell/tSurveyAddIn.h"
#include "survey/shell/tSurveyConverters.h"
#include "survey/shell/tSurveySpaceView.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace survey_subsystem_test {

using survey_test::SurveyShell;

// A converter that counts its deletions.
class CountingConverter : public tTypeConverterBase {
public:
    // The counter is held by reference, so it must outlive every converter that was given it.
    CountingConverter(int type, int& deleted) : tTypeConverterBase(static_cast<tSurveyFieldTypes>(type)), deleted_(deleted) {}
    ~CountingConverter() override { ++deleted_; }

private:
    // Shared by the whole batch of converters in a test, so it ends as the total of deletions.
    int& deleted_;
};

// A filter that names the table row it stands for.
class RowFilter : public tFileExportFilter {
public:
    // The name is the only thing a row filter carries; comparing names therefore compares which
    // rows were appended and in what order.
    explicit RowFilter(std::string name) : name_(std::move(name)) {}
    tString FilterName(unsigned) override { return tString(name_.c_str()); }
    // Reports 1 without writing anything, because the tests here read the filter's name and do not
    // export.
    int ExportFile(unsigned, tString, tExportOptions*) override { return 1; }

private:
    std::string name_;
};

// Scripts every filter row with a factory naming the row, but the rows listed as empty.
void ScriptFilterRows(const std::set<int>& emptyExport = {}, const std::set<int>& emptyImport = {})
{
    // Rows are numbered from 1. A row listed as empty is skipped, not cleared, so a factory set
    // earlier would survive; call tSurveySeams::Reset() before scripting a second, smaller set.
    tSurveySeams& seams = tSurveySeams::Current();
    for (int row = 1; row <= tSurveySeams::kExportRows; ++row)
        if (!emptyExport.count(row))
            seams.exportRow[row] = [row] { return std::make_unique<RowFilter>("export " + std::to_string(row)); };
    for (int row = 1; row <= tSurveySeams::kImportRows; ++row)
        if (!emptyImport.count(row))
            seams.importRow[row] = [row] { return std::make_unique<RowFilter>("import " + std::to_string(row)); };
}

// Takes the array by non-const reference because FilterName is not const. The order of the array
// is kept, so a comparison with Rows also checks the order.
std::vector<std::string> Names(tFilterArray& filters)
{
    std::vector<std::string> names;
    for (auto& f : filters)
        names.emplace_back(f->FilterName(0).GetString());
    return names;
}

// Both ends of a range count. Rows("export", {{1, 12}, {20, 20}}) gives thirteen names, "export 1"
// to "export 12" and then "export 20".
std::vector<std::string> Rows(const char* kind, std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<std::string> names;
    for (auto [first, last] : ranges)
        for (int row = first; row <= last; ++row)
            names.push_back(std::string(kind) + " " + std::to_string(row));
    return names;
}

// The ids of a menu's items, sub-menus included.
void MenuIds(const CMenu& menu, std::set<UINT>& ids)
{
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        // A sub-menu is entered and its own entry adds no id. Separators report 0 and popups
        // report -1, and both values are kept out of the set.
        if (CMenu* sub = menu.GetSubMenu(static_cast<int>(i)))
            MenuIds(*sub, ids);
        else if (UINT id = menu.GetMenuItemID(static_cast<int>(i)); id != 0 && id != static_cast<UINT>(-1))
            ids.insert(id);
    }
}

// The counterpart of MenuIds for a menu resource: it skips popup entries and separators in the
// same way, so the two sets can be compared directly.
void MenuResIds(const std::vector<CMenuItemRes>& items, std::set<UINT>& ids)
{
    for (const CMenuItemRes& item : items) {
        if (item.IsPopup())
            MenuResIds(item.popup, ids);
        else if (!item.separator)
            ids.insert(item.id);
    }
}

void PublishEvent(int code)
{
    // The event lives on the stack for the length of the call. The tests read their counters
    // straight after PublishEvent, so they rely on the handlers having run by the time it returns.
    tSystemEvent event;
    event.code = code;
    tSurveySubSystem::Client()->PublishSystemEvent(&event);
}

// A recorded command that publishes "coordinate system replaced" whenever it runs, as a
// replayed change of the coordinate system does.
class PublishingAgent : public tUndoAgent {
public:
    // Defined after PublishingCommand, since the body needs that class to be complete.
    tUndoableCommand* Create(tInputStream&) override;
};

class PublishingCommand : public tUndoableCommand {
public:
    explicit PublishingCommand(tUndoAgent* agent) : tUndoableCommand(agent) {}
    // Code 4 is the event on which the subsystem rewrites the definition, so each run of the
    // command shows up as one more write.
    void Execute() override { PublishEvent(4); }
    tUndoableCommand* Clone() const override { return new PublishingCommand(agent_); }
    // The inverse is the same command again. Undoing it and redoing it thus both publish event 4,
    // which lets one recorded command cover both directions.
    tUndoableCommand* Inverse() const override { return new PublishingCommand(agent_); }
};

// The stream is ignored because the command has no state of its own beyond its agent.
tUndoableCommand* PublishingAgent::Create(tInputStream&) { return new PublishingCommand(this); }

// A null converter gives false, so a field type with nothing registered fails the check instead of
// crashing it.
template <class T>
bool Holds(tTypeConverterBase* converter)
{
    return dynamic_cast<T*>(converter) != nullptr;
}

using SolutionTypeCvt = tEnumTypeConverter<tSolutionType, tSolutionTypeConverter>;
using SolutionFrequencyCvt = tEnumTypeConverter<tSolutionFrequency, tSolutionFrequencyConverter>;
using ObservationClassCvt = tEnumTypeConverter<tObservationClass, tObservationClassConverter>;
using ObservationStatusCvt = tEnumTypeConverter<tObservationClass, tObservationStatusConverter>;

TEST(SurveySubSystem, OpenAndCloseThroughTheApplication)
{
    SurveyShell s;
    std::vector<std::string> log;
    int written = 0, cleaned = 0;
    tSurveySeams& seams = tSurveySeams::Current();
    // The seams for starting, stopping and clearing write into one shared log, so the checks below
    // compare the order of the calls as well as their presence.
    seams.startAntennaSetupSubscriber = [&] { log.push_back("antenna start"); };
    seams.stopAntennaSetupSubscriber = [&] { log.push_back("antenna stop"); };
    seams.subscribeRecomputeTrigger = [&] { log.push_back("trigger on"); };
    seams.unsubscribeRecomputeTrigger = [&] { log.push_back("trigger off"); };
    seams.clearCoordTransformPointList = [&] { log.push_back("clear transform points"); };
    seams.clearHeightAdjustPointList = [&] { log.push_back("clear height points"); };
    seams.writeProjInfoOnly = [&] { ++written; };
    seams.deleteCalibrationCoordinates = [&](tString* name) {
        // The event handler passes no name when it asks for the clean-up; any name given would
        // fail the test here.
        EXPECT_EQ(name, nullptr);
        ++cleaned;
    };
    ASSERT_TRUE(s.Start());

    // Store order: the desktop's own subsystem, then the survey subsystem.
    tSubSystemArray& store = tSubSystem::Store();
    // Asserted, not just expected, because the next lines index the store.
    ASSERT_GE(store.GetSize(), 2);
    EXPECT_NE(dynamic_cast<tDesktopSubSystem*>(store[0]), nullptr);
    EXPECT_EQ(store[1], s.survey);
    EXPECT_EQ(tSurveySubSystem::Instance(), s.survey);
    EXPECT_NE(s.survey->RequesterExtension(), nullptr);
    EXPECT_EQ(s.survey->CommandTarget(), s.survey->AddIn());
    // The row counter exists only while a project is open: null here, made by the open, and null
    // again after the close.
    EXPECT_EQ(s.survey->AddIn()->RowCounter(), nullptr);
    EXPECT_FALSE(s.survey->IsOpen());

    ASSERT_TRUE(s.Open("North"));
    EXPECT_TRUE(s.survey->IsOpen());
    EXPECT_EQ(log, (std::vector<std::string>{"antenna start", "trigger on"}));
    ASSERT_NE(s.survey->AddIn()->RowCounter(), nullptr);
    EXPECT_EQ(s.survey->AddIn()->RowCounter()->TableType(), static_cast<tTableType>(18));
    EXPECT_TRUE(tProjectionModifier::Started());
    tWorkspaceDescriptor* workspace = tDesktop::Workspace("Survey");
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->Menu, 5u);
    EXPECT_EQ(workspace->Accelerators, 2087u);
    EXPECT_EQ(workspace->ViewClass, RUNTIME_CLASS(tSurveySpaceView));
    EXPECT_EQ(workspace->DefaultBands, (std::vector<int>{33233, 33238, 33235, 33239, -33241, -33237, -33240}));
    // The survey converters serve their four field types.
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    // Two of the four types are checked now and the other two, 42 and 48, after the second open.
    // Types 48 and 49 share one enum and differ in the converter class, which is what Holds tells
    // apart.
    EXPECT_TRUE(Holds<SolutionTypeCvt>(library->Registered(static_cast<tSurveyFieldTypes>(41))));
    EXPECT_TRUE(Holds<ObservationStatusCvt>(library->Registered(static_cast<tSurveyFieldTypes>(49))));

    // The system event handler is subscribed: event 4 rewrites the definition and cleans up; other
    // events do nothing.
    PublishEvent(17);
    // Event 17 is the control: without it, a handler that reacted to every code would still pass
    // the checks on event 4.
    EXPECT_EQ(written, 0);
    PublishEvent(4);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(cleaned, 1);

    // Emptied so that the next comparison sees the calls of the close alone.
    log.clear();
    s.shell.app->CloseProject();
    EXPECT_FALSE(s.survey->IsOpen());
    // The close undoes the open in reverse order, trigger before antenna subscriber, and then
    // clears the two point lists.
    EXPECT_EQ(log, (std::vector<std::string>{"trigger off", "antenna stop", "clear transform points", "clear height points"}));
    EXPECT_FALSE(tProjectionModifier::Started());
    EXPECT_EQ(s.survey->AddIn()->RowCounter(), nullptr);
    // Every subscription has gone: the event reaches nothing of the survey subsystem.
    PublishEvent(4);
    // Both counters were 1 before the close, and a handler still subscribed would have made them
    // 2.
    EXPECT_EQ(written, 1);
    EXPECT_EQ(cleaned, 1);

    // The converters stay registered after the close; the next open replaces all four.
    int deleted = 0;
    // The library takes over each converter made here. They stand in for the survey converters, so
    // that their deletion shows when the open replaces them.
    for (int type : {41, 42, 48, 49})
        library->Register(new CountingConverter(type, deleted));
    EXPECT_EQ(deleted, 0);
    ASSERT_TRUE(s.Open("South"));
    // Four deletions, one for each type: replacing a registered converter also destroys it. A
    // count of 3 would mean that the open had left one type alone.
    EXPECT_EQ(deleted, 4);
    EXPECT_TRUE(Holds<SolutionFrequencyCvt>(library->Registered(static_cast<tSurveyFieldTypes>(42))));
    EXPECT_TRUE(Holds<ObservationClassCvt>(library->Registered(static_cast<tSurveyFieldTypes>(48))));
    EXPECT_NE(tDesktop::Workspace("Survey"), nullptr);
    EXPECT_NE(s.survey->AddIn()->RowCounter(), nullptr);
    PublishEvent(4);
    // Exactly one more write, so the second open subscribed the handler once. A subscription left
    // over from the first project would have made this 3.
    EXPECT_EQ(written, 2);
}

TEST(SurveySubSystem, WithoutTheConverterComponentTheProjectStillOpens)
{
    SurveyShell s;
    int triggers = 0;
    tSurveySeams::Current().subscribeRecomputeTrigger = [&] { ++triggers; };
    ASSERT_TRUE(s.Start());
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    // Converters outlive a closed project, so ones from an earlier open in the same process may
    // still be registered. They are removed first, or the null checks below would find them.
    for (int type : {41, 42, 48, 49})
        tTypeConversionLibrary::Remove(static_cast<tSurveyFieldTypes>(type));
    {
        // The class is missing just for this block; the later open runs after the object has gone
        // and finds the component again.
        ScopedMissingClass missing("Corvane.Core.Converter.Enum");
        ASSERT_TRUE(s.Open("Bare"));
    }
    EXPECT_TRUE(s.survey->IsOpen());
    // The failed converter registration does not cut the open short: the trigger subscription, the
    // workspace and the row counter are all still in place.
    EXPECT_EQ(triggers, 1);
    EXPECT_NE(tDesktop::Workspace("Survey"), nullptr);
    EXPECT_NE(s.survey->AddIn()->RowCounter(), nullptr);
    for (int type : {41, 42, 48, 49})
        EXPECT_EQ(library->Registered(static_cast<tSurveyFieldTypes>(type)), nullptr) << type;
    // The library's fallback serves the types meanwhile.
    EXPECT_NE(library->Cvtr(static_cast<tSurveyFieldTypes>(41)), nullptr);
    // With the component back, the next open registers them.
    s.shell.app->CloseProject();
    ASSERT_TRUE(s.Open("Dressed"));
    EXPECT_NE(library->Registered(static_cast<tSurveyFieldTypes>(41)), nullptr);
}

TEST(SurveySubSystem, TheSurveyWorkspaceShowsMenu5)
{
    SurveyShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Menus"));
    // Opening a project also switches to the survey workspace, which is why the frame's menu can
    // be checked without selecting it.
    EXPECT_EQ(tDesktop::CurrentWorkspace(), "Survey");
    CMenu* menu = s.shell.Frame()->GetMenu();
    ASSERT_NE(menu, nullptr);
    std::set<UINT> shown;
    MenuIds(*menu, shown);
    const CMenuRes* five = CUiResources::FindMenu(5);
    ASSERT_NE(five, nullptr);
    std::set<UINT> expected;
    MenuResIds(five->items, expected);
    // Sets are compared, so this covers which commands are shown, not their order or how often one
    // appears.
    EXPECT_EQ(shown, expected);
    // Every item of the placeholder's menu, and the survey commands.
    const CMenuRes* placeholder = CUiResources::FindMenu(3101);
    ASSERT_NE(placeholder, nullptr);
    std::set<UINT> before;
    MenuResIds(placeholder->items, before);
    for (UINT id : before)
        EXPECT_TRUE(shown.count(id)) << id;
    // The literals are unsigned so that the list's element type matches UINT.
    for (UINT id : {33395u, 33396u, 33426u, 34162u, 149u, 150u, 151u, 33145u, 34005u, 34007u, 34018u, 33148u, 34008u,
                    34009u, 34011u, 33211u, 34164u, 33212u, 33270u, 34165u, 34034u, 33423u, 34015u, 34047u, 34101u})
        EXPECT_TRUE(shown.count(id)) << id;
    EXPECT_NE(CUiResources::FindAccelerators(2087), nullptr);
    // The workspace view holds the plan view window, which the master view leads back to.
    auto* child = dynamic_cast<CFrameWnd*>(s.shell.Frame()->MDIGetActive());
    ASSERT_NE(child, nullptr);
    // The frame's active view is a pane inside the workspace view, not the workspace view itself,
    // hence the step up to the parent.
    auto* space = dynamic_cast<tSurveySpaceView*>(child->GetActiveView() ? child->GetActiveView()->GetParent() : nullptr);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(tSurveySpaceView::FromPlanView(tDesktop::GetMasterView()), space);
}

TEST(SurveySubSystem, FilterTablesFollowTheDeviceKind)
{
    SurveyShell s;
    ASSERT_TRUE(s.Start());
    ScriptFilterRows();
    struct Case {
        int device;
        std::vector<std::string> exports;
        std::vector<std::string> imports;
    };
    // Device kind 1 gets every row, 20 exports and 17 imports. Kind 0 gets export rows 1 to 12 and
    // then row 20, thirteen in all, and the first two import rows.
    const Case cases[] = {
        {1, Rows("export", {{1, 20}}), Rows("import", {{1, 17}})},
        {0, Rows("export", {{1, 12}, {20, 20}}), Rows("import", {{1, 2}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // Fresh arrays for each case, because the subsystem appends and would otherwise add to the
        // previous case's filters.
        tFilterArray exports, imports;
        s.survey->AppendExportFilters(exports, static_cast<CorvaneDevices>(c.device), 0);
        s.survey->AppendImportFilters(imports, static_cast<CorvaneDevices>(c.device), 0);
        EXPECT_EQ(Names(exports), c.exports);
        EXPECT_EQ(Names(imports), c.imports);
    }
    // Rows whose factory is empty append nothing; the others keep their order.
    tSurveySeams::Reset();
    // Works on the rows just reset, so the numbers listed here really have no factory.
    ScriptFilterRows({1, 14, 20}, {2, 3, 17});
    tFilterArray exports, imports;
    s.survey->AppendExportFilters(exports, static_cast<CorvaneDevices>(1), 7);
    s.survey->AppendImportFilters(imports, static_cast<CorvaneDevices>(1), 7);
    // Of export rows 1 to 20, rows 1, 14 and 20 are empty, which leaves 2 to 13 and 15 to 19. Of
    // import rows 1 to 17, rows 2, 3 and 17 are empty, which leaves 1 and 4 to 16.
    EXPECT_EQ(Names(exports), Rows("export", {{2, 13}, {15, 19}}));
    EXPECT_EQ(Names(imports), Rows("import", {{1, 1}, {4, 16}}));
    // The framework's collection reaches them after the desktop's own filters.
    tFilterArray collected;
    tFilterCollection::ExportFilters(collected, 0, 0);
    // Matches the range for device kind 0, rows 1 to 12 and row 20, with the empty rows 1 and 20
    // taken out.
    EXPECT_EQ(Names(collected), Rows("export", {{2, 12}}));
    tFilterArray none;
    // With every row's factory gone, the collection has nothing to append and the result stays
    // empty.
    tSurveySeams::Reset();
    tFilterCollection::ImportFilters(none, 0, 0);
    EXPECT_TRUE(none.empty());
}

TEST(SurveySubSystem, TheDataCollectorFileFiltersAreTheFirstTwoImportRows)
{
    SurveyShell s;
    ASSERT_TRUE(s.Start());
    tFilterArray imports;
    // No rows are scripted in this test, so the array holds the real filters of the two rows.
    s.survey->AppendImportFilters(imports, static_cast<CorvaneDevices>(0), 0);
    ASSERT_EQ(imports.size(), 2u);
    auto* first = dynamic_cast<tDataCollectorFileImportFilter*>(imports[0].get());
    auto* second = dynamic_cast<tDataCollectorFileImportFilter*>(imports[1].get());
    ASSERT_TRUE(first && second);
    // The two rows share one filter class and differ in the variant, with variant 1 coming first.
    EXPECT_EQ(first->variant, 1);
    EXPECT_EQ(second->variant, 0);
    EXPECT_EQ(first->FilterName(0), tString(LoadStr(50323)));

    // With the dialog's device kind the device download filter comes last.
    tFilterArray dialog;
    s.survey->AppendImportFilters(dialog, static_cast<CorvaneDevices>(1), 0);
    // The size is asserted before back() is called, which needs an array that is not empty.
    ASSERT_GE(dialog.size(), 3u);
    EXPECT_NE(dynamic_cast<tDownloadImportFilter*>(dialog.back().get()), nullptr);
}

TEST(SurveySubSystem, CoordinateSystemReplacedDuringAnUndoKeepsTheCalibrationRows)
{
    SurveyShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Calib"));
    const std::string db = s.Database();
    int written = 0;
    tSurveySeams& seams = tSurveySeams::Current();
    seams.writeProjInfoOnly = [&] { ++written; };
    // The calibration tools' clean-up, as that part of the library does it.
    seams.deleteCalibrationCoordinates = [&](tString*) {
        auto c = ado::Connection::Create();
        c->Open(db);
        c->Execute("DELETE FROM LLCoordinate WHERE ObservationStatus = 3");
        c->Execute("DELETE FROM NECoordinate WHERE ObservationStatus = 3");
        c->Close();
    };
    // Each table gets one row of status 3, which the clean-up deletes, and one of status 0, which
    // it must leave. An empty answer means that the statements ran without an error.
    ASSERT_EQ(survey_test::Sqlite(db, "INSERT INTO LLCoordinate (PointID, ObservationStatus) VALUES (1, 3), (2, 0);"
                                      "INSERT INTO NECoordinate (PointID, ObservationStatus) VALUES (1, 3), (2, 0);"), "");
    // Gives both counts on one line, LLCoordinate first, so that "1 1" means the status 3 row is
    // present in each table.
    const std::string count = "SELECT (SELECT COUNT(*) FROM LLCoordinate WHERE ObservationStatus = 3) || ' ' || "
                              "(SELECT COUNT(*) FROM NECoordinate WHERE ObservationStatus = 3);";
    ASSERT_EQ(survey_test::Sqlite(db, count), "1 1\n");

    // The change replayed by an undo: the definition is written, the rows stay.
    tUndoManager* undo = tSurveySubSystem::Client()->TheUndoManager();
    ASSERT_NE(undo, nullptr);
    // The commands keep a pointer to this agent, so it must live through the undo and the redo
    // below.
    PublishingAgent agent;
    {
        // The action's scope brackets the recording; it has ended before the test asks whether
        // there is something to undo.
        tUndoAction action(*undo, "projection");
        tUndoableCommand* command = new PublishingCommand(&agent);
        undo->UserDefinedCommand(command);
        delete command;  // left with the caller when it was not recorded
    }
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    // One write, from the undo itself: recording the command did not execute it, or the count
    // would already be 2.
    EXPECT_EQ(written, 1);
    EXPECT_EQ(survey_test::Sqlite(db, count), "1 1\n");
    // And by a redo.
    undo->Redo();
    EXPECT_EQ(written, 2);
    EXPECT_EQ(survey_test::Sqlite(db, count), "1 1\n");

    // Outside a replay the rows of status 3 go.
    PublishEvent(4);
    // The same event as in the replays. The definition is written in all three cases, and only the
    // deletion depends on whether an undo or redo is running.
    EXPECT_EQ(written, 3);
    EXPECT_EQ(survey_test::Sqlite(db, count), "0 0\n");
    // One of the two inserted rows is left, the one with status 0.
    EXPECT_EQ(survey_test::Sqlite(db, "SELECT COUNT(*) FROM LLCoordinate;"), "1\n");
}

TEST(SurveySubSystem, RegisteredMessagesThroughTheMainFrame)
{
    SurveyShell s;
    std::vector<std::string> parsed;
    // Knows a single text and answers 0 for any other. The texts are kept so that the end of the
    // test can show that both requests came through here.
    tSurveySeams::Current().parseFieldSoftwareVersion = [&](const tString& text) {
        parsed.emplace_back(text.GetString());
        return text == "OV V10-70" ? 1070 : 0;
    };
    ASSERT_TRUE(s.Start());
    tMainFrame* frame = s.shell.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(survey_messages::GetOVVersion(), RegisterWindowMessage("Lumaric GetOVVersion"));
    // The frame offers the message to the subsystems; the survey subsystem takes it (the answer
    // is the untouched result) and writes the version where wParam points.
    int version = -1;
    // Both parameters carry plain pointers, which works because the frame is in the same process
    // and SendMessage returns after the message has been handled.
    frame->SendMessage(survey_messages::GetOVVersion(), reinterpret_cast<WPARAM>(&version), reinterpret_cast<LPARAM>("OV V10-70"));
    EXPECT_EQ(version, 1070);
    // An unknown text stores 0 and is still taken.
    version = -1;
    // A marker value: the handler returns 1 for "taken" but must leave this result as it is, so it
    // has to read 5 afterwards.
    long result = 5;
    EXPECT_EQ(s.survey->OnRegisteredMessage(result, survey_messages::GetOVVersion(), reinterpret_cast<WPARAM>(&version),
                                            reinterpret_cast<LPARAM>("XY 3")), 1);
    // Starting from -1 shows that 0 was really written and the variable not merely left alone.
    EXPECT_EQ(version, 0);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(parsed, (std::vector<std::string>{"OV V10-70", "XY 3"}));

    // Opening a project also starts the modifier, so it is stopped first; being started afterwards
    // can then come from the message alone.
    tProjectionModifier::Stop();
    EXPECT_EQ(s.survey->OnRegisteredMessage(result, survey_messages::ProjectionOriginUpdater(), 0, 0), 1);
    EXPECT_TRUE(tProjectionModifier::Started());
    tProjectionModifier::Stop();
    // A return of 0 leaves the message to others: these three are registered too, but the survey
    // subsystem does not take them.
    for (UINT other : {survey_messages::GetMasterView(), survey_messages::GetFCListPtr(), survey_messages::ToolBarRepaint()})
        EXPECT_EQ(s.survey->OnRegisteredMessage(result, other, 0, 0), 0) << other;
}

TEST(SurveySubSystem, ViewDefinitionIdleAndOptionsPage)
{
    SurveyShell s;
    ASSERT_TRUE(s.Start());
    tDynamicArray<tViewDefinition> views;
    s.survey->ViewDefinition(views);
    // Asserted before the element is read. The subsystem contributes a single view, the timeline
    // placeholder.
    ASSERT_EQ(views.Count(), 1);
    EXPECT_EQ(views[0].Name, "Timeline");
    EXPECT_EQ(views[0].Kind, 2);
    EXPECT_EQ(views[0].ViewClass, RUNTIME_CLASS(tTimeline));

    int runs = 0;
    // One idle call must run the pending recompute exactly once, and return 0.
    tSurveySeams::Current().runPendingRecompute = [&] { ++runs; };
    EXPECT_EQ(s.survey->OnIdle(0), 0);
    EXPECT_EQ(runs, 1);
}

} // namespace survey_subsystem_test
