// The road import filters: the file dialogs and what a cancel answers, the road editor handed the
// chosen file, data collector files taken from a field device under free names with their
// companions, and the office exchange server driven through a scripted server.
#include "road/shell/units/tests/RoadFormsTest.h"

#include "road/exchange2/Exchange2.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Chooser.h"
#include "platform/vcl/StdCtrls.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/exchange/RoadImportFilters.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"
#include "testing/FakeDravel.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace roadimport_test {

namespace {

namespace fs = std::filesystem;

// A scripted office exchange server, created by the server's class while it lives.
class ScriptedExchange {
public:
    // One alignment of the scripted project. Those that are not roads are there to be passed over
    // by the import.
    struct Alignment {
        std::string name;
        bool road = true;
    };
    // What the server is told to do and what it was asked, in one record shared by the test and
    // the COM objects, so a test can change the answers between two imports.
    struct Script {
        HRESULT createResult = S_OK;  // a failure makes creation fail with it
        bool opens = true;
        bool throwOnOpen = false;
        // Answered through the server's ErrorText property. A failing save overwrites it, so it
        // can be filled during a run as well as by the test.
        std::string errorText;
        std::vector<Alignment> alignments;
        bool saveFails = false;
        // What the program did.
        std::vector<std::string> calls;  // "AngleUnit=1", "OpenProject(folder)", "SaveAsTDF(name,file,-1)" ...
    };

    // Takes over the class id of the exchange component for the lifetime of this object and keeps
    // the creator it finds there, to be put back by the destructor.
    ScriptedExchange() : script_(std::make_shared<Script>())
    {
        clsid_ = MakeGuid(exchange2::kClassId);
        previous_ = ComClassTable::Creator(clsid_);
        // The creator captures this copy and not the object itself, so the script stays alive as
        // long as a creator or a server still uses it.
        std::shared_ptr<Script> script = script_;
        ComClassTable::Register(clsid_, exchange2::kProgId, [script](IUnknown*, REFIID riid, void** ppv) -> HRESULT {
            *ppv = nullptr;
            // A scripted creation failure returns before any object is made, with the output
            // pointer already null.
            if (FAILED(script->createResult)) return script->createResult;
            Server* made = new Server(script);
            // This reference holds the new server during the interface query. If the query fails,
            // the Release below drops the last reference; if it succeeds, the caller's own
            // reference remains.
            made->AddRef();
            // The server's own interface is its dispatch interface.
            const HRESULT hr =
                made->QueryInterface(riid == MakeGuid(exchange2::kInterfaceId) ? IID_IDispatch : riid, ppv);
            made->Release();
            return hr;
        });
    }
    ~ScriptedExchange()
    {
        // With an earlier creator the class goes back to it; without one the registration is
        // removed, so the class is again unknown.
        if (previous_)
            ComClassTable::Register(clsid_, exchange2::kProgId, previous_);
        else
            ComClassTable::Unregister(clsid_);
    }
    // A copy would restore the class registration a second time from its own destructor.
    ScriptedExchange(const ScriptedExchange&) = delete;
    ScriptedExchange& operator=(const ScriptedExchange&) = delete;
    Script& script() { return *script_; }

private:
    // One alignment as the client sees it. It has its own copy of the name and road flag, but
    // records its saves in the shared script.
    class AlignmentObject final : public DispatchObject<IDispatch> {
    public:
        AlignmentObject(std::shared_ptr<Script> script, Alignment a) : script_(std::move(script)), a_(std::move(a))
        {
            Members().AddProperty("Name", [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(a_.name); });
            Members().AddProperty("IsRoad", [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(a_.road); });
            Members().AddMethod("SaveAsTDF", 2, [this](const DispatchArgs& args, _variant_t& r) {
                const std::string file = static_cast<_bstr_t>(args[0]).str();
                // Recorded before the outcome is decided, so a failing save also shows up in the
                // call list.
                script_->calls.push_back("SaveAsTDF(" + a_.name + "," + file + "," +
                                         std::to_string(static_cast<long>(args[1])) + ")");
                // The failure is a false result together with an error text, not an exception, so
                // the client has to read ErrorText to learn the reason.
                if (script_->saveFails) {
                    script_->errorText = "The alignment cannot be written.";
                    r = _variant_t(false);
                    return;
                }
                // The content names the alignment, which lets a test tell from the imported file
                // which one was saved.
                std::ofstream(file, std::ios::binary) << "TDF of " << a_.name;
                r = _variant_t(true);
            });
        }

    private:
        std::shared_ptr<Script> script_;
        Alignment a_;
    };
    // The project's alignment list, which reads the script at each call and so holds no alignments
    // of its own.
    class ListObject final : public DispatchObject<IDispatch> {
    public:
        explicit ListObject(std::shared_ptr<Script> script) : script_(std::move(script))
        {
            // Counts the alignments that are not roads too; sorting those out is left to the
            // client.
            Members().AddProperty("Count", [this](const DispatchArgs&, _variant_t& r) {
                r = _variant_t(static_cast<long>(script_->alignments.size()));
            });
            Members().AddProperty(
                "Item",
                [this](const DispatchArgs& args, _variant_t& r) {
                    // Indexes start at 0. One past the end makes the vector's at throw instead of
                    // reading outside it.
                    const long i = static_cast<long>(args.at(0));
                    auto* item = new AlignmentObject(script_, script_->alignments.at(static_cast<std::size_t>(i)));
                    item->AddRef();
                    // The false tells the variant not to add a reference: it takes over the one
                    // from the AddRef above. Adding another would leave the object alive for good.
                    r = _variant_t(static_cast<IDispatch*>(item), false);
                },
                {}, DISPID_UNKNOWN, 1);
        }

    private:
        std::shared_ptr<Script> script_;
    };
    // The server object itself: it records unit settings, options and project openings, and gives
    // out the alignment list.
    class Server final : public DispatchObject<IDispatch> {
    public:
        explicit Server(std::shared_ptr<Script> script) : script_(std::move(script))
        {
            // The three unit properties differ only in name. Each write is recorded as name=value,
            // for example "AngleUnit=1", and a read answers 0. The captured name points to a
            // string literal, so it stays valid after the loop.
            for (const char* unit : {"AngleUnit", "DistanceUnit", "GradeFormat"})
                Members().AddProperty(
                    unit, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); },
                    [this, unit](const DispatchArgs&, const _variant_t& v) {
                        script_->calls.push_back(std::string(unit) + "=" + std::to_string(static_cast<long>(v)));
                    });
            Members().AddMethod("SetOption", 1, [this](const DispatchArgs& a, _variant_t&) {
                script_->calls.push_back("SetOption(" + std::to_string(static_cast<long>(a[0])) + ")");
            });
            Members().AddProperty("ErrorText",
                                  [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(script_->errorText); });
            Members().AddMethod("OpenProject", 1, [this](const DispatchArgs& a, _variant_t& r) {
                script_->calls.push_back("OpenProject(" + static_cast<_bstr_t>(a[0]).str() + ")");
                // Raising an error is a different failure from answering false, and the import is
                // tested with both; the call has been recorded in either case.
                if (script_->throwOnOpen) throw _com_error(E_FAIL);
                r = _variant_t(script_->opens);
            });
            Members().AddProperty("Alignments", [this](const DispatchArgs&, _variant_t& r) {
                auto* list = new ListObject(script_);
                // As with the list's items, this reference passes to the variant on the next line.
                list->AddRef();
                r = _variant_t(static_cast<IDispatch*>(list), false);
            });
        }

    private:
        std::shared_ptr<Script> script_;
    };

    std::shared_ptr<Script> script_;
    CLSID clsid_{};
    // Empty when no creator was registered before, which the destructor takes as the sign to
    // unregister.
    ComCreateFunction previous_;
};

class RoadImportFiltersTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        // Registers the program's own exchange component, so a scripted server finds a creator to
        // give the class back to.
        exchange2::RegisterComponent();
        SetProjectDirs(dir.file("project"), dir.file("reports"), dir.file("export"), dir.file("data"),
                       dir.file("checkin"));
        chooserScope = std::make_unique<CChooserScope>(chooser);
        ExchangeSeams().ImportRoadFromCentreLineFile = [this](const std::string& file) {
            // The content is read at the moment of import, which proves that the file was already
            // written when the editor was called.
            imported.push_back("TDF " + file + " " + suite_testing::readFile(file));
            return importAnswer;
        };
        // SDR33 files arrive here as well as DC files. Only the path is noted, without the
        // content.
        ExchangeSeams().ImportRoadFromDCFile = [this](const std::string& file) {
            imported.push_back("DC " + file);
            return importAnswer;
        };
        PellamState().Hooks.RoadListChanged = [this] { ++refreshed; };
    }
    void TearDown() override
    {
        // The hook and the seams hold lambdas that capture this fixture, so they are cleared
        // before it is destroyed.
        PellamState().Hooks.RoadListChanged = nullptr;
        ExchangeSeams() = TExchangeSeams{};
        chooserScope.reset();
        SetProjectDirs("", "", "", "", "");
        // One test changes the angle unit, which is stored one higher than its number: 1 stands
        // for unit 0. Writing it back and resetting the loaded settings keeps later tests on that
        // unit.
        WriteSysDatInteger(530, 1);
        ResetUnitSettings();
        RoadFormsTest::TearDown();
    }
    suite_testing::TempDir dir;
    CScriptedChooser chooser;
    std::unique_ptr<CChooserScope> chooserScope;
    // One entry for each import, made of the kind, the path and, for TDF, the file's content.
    std::vector<std::string> imported;
    bool importAnswer = true;
    int refreshed = 0;
};

TEST_F(RoadImportFiltersTest, TheFileFiltersHandTheChosenFileToTheEditorAndRememberItsFolder)
{
    // One filter with the dialog settings expected of it. The last field is what Execute answers
    // when the dialog is cancelled, which is not the same for the three filters.
    struct Case {
        std::unique_ptr<TImportBase> filter;
        std::string kind, filterText, ext, defaultFolder;
        bool cancelled;
    };
    const std::string file = dir.write("picked/ROAD.X", "road");
    Case cases[] = {
        {std::make_unique<TImportTDF>(), "TDF", LoadLangString(20394), "TDF", GetCheckinDir(), true},
        {std::make_unique<TImportDCfile>(), "DC", LoadLangString(58454), "dc", GetDataFilesDir(), true},
        {std::make_unique<TImportSDR33file>(), "DC", LoadLangString(58457), "sdr", GetDataFilesDir(), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.ext);
        imported.clear();
        refreshed = 0;
        EXPECT_TRUE(c.filter->IsEnabled());
        // Cancelled: nothing imported; the answer is the filter's own.
        chooser.Cancel();
        // An empty folder makes the filter open its dialog in its own default folder.
        std::string folder;
        EXPECT_EQ(c.filter->Execute(folder), c.cancelled);
        // Fatal, because taking the last element of an empty list is undefined.
        ASSERT_FALSE(chooser.FileChoices().empty());
        const CFileChoice& asked = chooser.FileChoices().back();
        EXPECT_EQ(std::string(asked.filter), c.filterText);
        EXPECT_EQ(std::string(asked.defaultExt), c.ext);
        EXPECT_EQ(std::string(asked.initialFolder), c.defaultFolder);
        EXPECT_TRUE(imported.empty());
        EXPECT_TRUE(folder.empty());
        // Chosen: the editor imports it, the road list is refreshed and its folder remembered.
        chooser.AnswerFile({CString(file.c_str())});
        // A folder that is passed in wins over the default one, as the dialog's initial folder
        // shows after the call.
        folder = dir.file("start");
        EXPECT_TRUE(c.filter->Execute(folder));
        EXPECT_EQ(std::string(chooser.FileChoices().back().initialFolder), dir.file("start"));
        ASSERT_EQ(imported.size(), 1u);
        // Tests that the entry begins with kind and path. Equality would not do, since a TDF entry
        // goes on with the file's content.
        EXPECT_EQ(imported[0].rfind(c.kind + " " + file, 0), 0u) << imported[0];
        EXPECT_EQ(refreshed, 1);
        EXPECT_EQ(folder, dir.file("picked"));
        // A file the editor cannot read: false, and the folder stays.
        importAnswer = false;
        chooser.AnswerFile({CString(file.c_str())});
        folder = dir.file("start");
        // The folder is changed only after a successful import, so a bad file does not move the
        // user's starting place.
        EXPECT_FALSE(c.filter->Execute(folder));
        EXPECT_EQ(folder, dir.file("start"));
        // Back to success for the next filter in the table.
        importAnswer = true;
    }
    // Without the editor's import the filters are greyed and do nothing.
    ExchangeSeams() = TExchangeSeams{};
    std::string folder;
    for (Case& c : cases) {
        // These filter objects were made while the imports were still set, so this shows that they
        // look at the seams when asked and not when constructed.
        EXPECT_FALSE(c.filter->IsEnabled());
        EXPECT_FALSE(c.filter->Execute(folder));
    }
    // The device and the office exchange imports end in the same editor functions, so they are
    // disabled with them.
    EXPECT_FALSE(TImportDC().IsEnabled());
    EXPECT_FALSE(TImportFromCorvaneExchange().IsEnabled());
}

TEST_F(RoadImportFiltersTest, FreeDCNameCountsOnPastTakenNames)
{
    const std::string data = dir.file("data");
    EXPECT_EQ(FreeDCName(data, "ROAD"), (fs::path(data) / "ROAD.DC").string());
    dir.write("data/ROAD.DC", "1");
    EXPECT_EQ(FreeDCName(data, "ROAD"), (fs::path(data) / "ROAD-2.DC").string());
    dir.write("data/ROAD-2.dc", "2");  // any case of the extension takes the name
    EXPECT_EQ(FreeDCName(data, "ROAD"), (fs::path(data) / "ROAD-3.DC").string());
}

TEST_F(RoadImportFiltersTest, DeviceFilesAreMovedUnderAFreeNameWithTheirCompanionsAndTheFirstImported)
{
    suite_testing::FakeDravel fake;
    // Two taken names push the device's ROAD.DC on to ROAD-3.DC.
    dir.write("data/ROAD.DC", "old 1");
    dir.write("data/ROAD-2.DC", "old 2");
    const std::string road = dir.write("device/ROAD.DC", "from the device");
    // Companions share the base name of the road file and have to follow it to the new one, or
    // they would no longer belong together.
    dir.write("device/ROAD.job", "job");
    dir.write("device/ROAD.dco", "dco");
    const std::string other = dir.write("device/SECOND.dc", "second");
    const std::string notes = dir.write("device/notes.txt", "not a DC file");
    // The text file comes first on purpose: the first import must be the first DC file, not the
    // first file picked.
    fake.script().selection = {notes, road, other};
    TImportDC filter;
    std::string folder = dir.file("start");
    EXPECT_TRUE(filter.Execute(folder));
    // The device dialog starts in the check-in folder, even though another folder was passed to
    // Execute.
    EXPECT_EQ(fake.script().selectFolder, GetCheckinDir());
    // The constructor with a length and the added null character make the terminator part of the
    // compared string, which a plain literal would lose.
    EXPECT_EQ(fake.script().selectKinds, std::u16string(u"DC", 2) + u'\0');
    EXPECT_EQ(suite_testing::readFile(dir.file("data/ROAD-3.DC")), "from the device");
    EXPECT_EQ(suite_testing::readFile(dir.file("data/ROAD-3.job")), "job");
    EXPECT_EQ(suite_testing::readFile(dir.file("data/ROAD-3.dco")), "dco");
    EXPECT_EQ(suite_testing::readFile(dir.file("data/SECOND.dc")), "second");
    EXPECT_EQ(suite_testing::readFile(dir.file("data/ROAD.DC")), "old 1");
    // The files are moved and not copied, so they must be gone from the device.
    for (const char* moved : {"device/ROAD.DC", "device/ROAD.job", "device/ROAD.dco", "device/SECOND.dc"})
        EXPECT_FALSE(fs::exists(dir.file(moved))) << moved;
    EXPECT_TRUE(fs::exists(notes));
    // The second DC file was moved too, but only the first one is imported.
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0], "DC " + dir.file("data/ROAD-3.DC"));
    EXPECT_EQ(refreshed, 1);
    // Unlike the file filters, this import leaves the caller's folder as it was.
    EXPECT_EQ(folder, dir.file("start"));
    EXPECT_TRUE(prompter.Prompts().empty());

    // Nothing picked: true, nothing imported.
    imported.clear();
    fake.script().selection.clear();
    EXPECT_TRUE(filter.Execute(folder));
    EXPECT_TRUE(imported.empty());
    // A file that cannot be moved is reported, not imported.
    fake.script().selection = {dir.file("device/GONE.DC")};
    // The answer is still true: the failure reaches the user through the message, not through the
    // result.
    EXPECT_TRUE(filter.Execute(folder));
    EXPECT_TRUE(imported.empty());
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    // The message names the source and the target, which is GONE.DC without a number because that
    // name is free.
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(58461),
                                                     {dir.file("device/GONE.DC"), dir.file("data/GONE.DC")}, true));
}

TEST_F(RoadImportFiltersTest, TheExchangeImportTakesTheOnlyRoadAlignmentWithoutTheList)
{
    ScriptedExchange server;
    // With one road among the two alignments there is nothing to choose, so no list is shown.
    server.script().alignments = {{"Boundary", false}, {"Main Street", true}};
    int shown = 0;
    // Counts any form that is shown; the test expects none.
    frontEnd.Add([&](TCustomForm&) { ++shown; });
    std::string folder = dir.file("office");
    ASSERT_TRUE(TImportFromCorvaneExchange().Execute(folder)) << prompter.LastText();
    EXPECT_EQ(shown, 0);
    const std::string tdf = AddTrailingBackslash(GetProjectDir()) + "tdf.tdf";
    // The whole conversation in order: units and option are set before the project is opened, and
    // the alignment is saved last. The numbers are the server's codes, not the program's own.
    const std::vector<std::string> expected = {"AngleUnit=1", "DistanceUnit=0", "GradeFormat=1", "SetOption(16)",
                                               "OpenProject(" + dir.file("office") + ")",
                                               "SaveAsTDF(Main Street," + tdf + ",-1)"};
    EXPECT_EQ(server.script().calls, expected);
    ASSERT_EQ(imported.size(), 1u);
    // The content shows that the file handed to the editor is the one the server had just written.
    EXPECT_EQ(imported[0], "TDF " + tdf + " TDF of Main Street");
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(folder, dir.file("office"));  // the exchange import leaves the folder
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(RoadImportFiltersTest, SeveralRoadAlignmentsAreChosenFromTheList)
{
    ScriptedExchange server;
    server.script().alignments = {{"North", true}, {"Fence", false}, {"South", true}};
    std::vector<std::string> offered;
    // Queues the answer to one showing of the list: a line to select, or a negative number to
    // cancel.
    auto choose = [&](int line) {
        // The line is captured by value because the handler runs after this call has returned; the
        // rest is captured by reference from the test, which is still running then.
        frontEnd.Add([&, line](TCustomForm& f) {
            auto& form = dynamic_cast<TAlignmentListForm&>(f);
            EXPECT_EQ(form.Caption(), "Master Alignment List");
            // The handler may run for a second import, whose names must not be added to the first
            // list.
            offered.clear();
            for (int i = 0; i < form.AlignmentList->Items.Count(); ++i) offered.push_back(form.AlignmentList->Items.Get(i));
            if (line < 0) {
                form.CancelButton->Click();
                return;
            }
            form.AlignmentList->SetItemIndex(line);
            form.OKButton->Click();
        });
    };
    choose(1);
    std::string folder;  // none: the check-in folder
    ASSERT_TRUE(TImportFromCorvaneExchange().Execute(folder)) << prompter.LastText();
    EXPECT_EQ(offered, (std::vector<std::string>{"North", "South"}));
    // Index 4 follows the three unit settings and the option.
    EXPECT_EQ(server.script().calls[4], "OpenProject(" + GetCheckinDir() + ")");
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_NE(imported[0].find("TDF of South"), std::string::npos);

    // Cancelled: nothing saved or imported.
    imported.clear();
    server.script().calls.clear();
    choose(-1);
    EXPECT_FALSE(TImportFromCorvaneExchange().Execute(folder));
    EXPECT_TRUE(imported.empty());
    // The four settings and the opening of the project. A sixth call would be the save, which a
    // cancelled choice must not reach.
    EXPECT_EQ(server.script().calls.size(), 5u);
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(RoadImportFiltersTest, AnglesInMilsSetNoAngleUnitAndGonsSetTheirs)
{
    ScriptedExchange server;
    server.script().alignments = {{"Main", true}};
    // Unit 1 must begin the conversation with AngleUnit=3. Unit 2 has no angle setting, so there
    // the distance unit comes first.
    for (const auto& [angle, first] : {std::pair{1, std::string("AngleUnit=3")}, std::pair{2, std::string("DistanceUnit=0")}}) {
        // The stored value is one higher than the unit, so unit 2 is written as 3.
        WriteSysDatInteger(530, angle + 1);
        // The settings already loaded are dropped first, so that the load takes up the value just
        // written.
        ResetUnitSettings();
        LoadUnitSettings();
        ASSERT_EQ(GetAngleUnits(), angle);
        server.script().calls.clear();
        std::string folder;
        EXPECT_TRUE(TImportFromCorvaneExchange().Execute(folder));
        ASSERT_FALSE(server.script().calls.empty());
        EXPECT_EQ(server.script().calls[0], first);
        // Checks the rest of the conversation as well, as an angle unit could otherwise be set
        // later on.
        for (const std::string& call : server.script().calls)
            if (angle == 2) EXPECT_EQ(call.rfind("AngleUnit", 0), std::string::npos) << call;
    }
}

TEST_F(RoadImportFiltersTest, TheExchangeImportsFailuresAreShownAndImportNothing)
{
    // One way for the import to fail: the first fields configure the scripted server, the last is
    // the message expected.
    struct Case {
        const char* what;
        HRESULT create = S_OK;
        bool opens = true, throws = false, saveFails = false, noRoads = false;
        std::string errorText;
        std::string shown;  // empty: no message
    };
    // The creation failures each have their own message. Once a server exists, its error text is
    // shown if it has one; an opening that answers false without a text stays silent, while one
    // that raises falls back to a general message. In the last row the text is set by the failing
    // save itself.
    const Case cases[] = {
        {"class not installed", REGDB_E_CLASSNOTREG, true, false, false, false, "", LoadLangString(20768)},
        {"no interface", E_NOINTERFACE, true, false, false, false, "", LoadLangString(23695)},
        {"creation fails", E_OUTOFMEMORY, true, false, false, false, "", LoadLangString(23696)},
        {"project does not open, says why", S_OK, false, false, false, false, "No such project.", "No such project."},
        {"project does not open, silent", S_OK, false, false, false, false, "", ""},
        {"no road alignment", S_OK, true, false, false, true, "", LoadLangString(20769)},
        {"open raises, no text", S_OK, true, true, false, false, "", LoadLangString(23290)},
        {"open raises with a text", S_OK, true, true, false, false, "Server busy.", "Server busy."},
        {"the save fails", S_OK, true, false, true, false, "", "The alignment cannot be written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each pass. Its destructor gives the class back, so the passes do not affect
        // each other and after the loop the program's own component answers again.
        ScriptedExchange server;
        server.script().createResult = c.create;
        server.script().opens = c.opens;
        server.script().throwOnOpen = c.throws;
        server.script().saveFails = c.saveFails;
        server.script().errorText = c.errorText;
        // The fence is there in each case, so "no road alignment" means a project with alignments
        // but no road, not an empty one.
        server.script().alignments = {{"Fence", false}};
        if (!c.noRoads) server.script().alignments.push_back({"Main", true});
        // Messages add up over the cases, so each case is judged by the increase.
        const std::size_t before = prompter.Prompts().size();
        imported.clear();
        std::string folder;
        EXPECT_FALSE(TImportFromCorvaneExchange().Execute(folder));
        EXPECT_TRUE(imported.empty());
        if (c.shown.empty()) {
            EXPECT_EQ(prompter.Prompts().size(), before);
        } else {
            // Fatal, because without a new message LastText would answer with that of an earlier
            // case.
            ASSERT_EQ(prompter.Prompts().size(), before + 1);
            EXPECT_EQ(prompter.LastText(), c.shown);
        }
    }
    // Our own server opens no office project and says so.
    const std::size_t before = prompter.Prompts().size();
    std::string folder;
    // No scripted server is alive here, so this call reaches the component registered by the
    // fixture.
    EXPECT_FALSE(TImportFromCorvaneExchange().Execute(folder));
    ASSERT_EQ(prompter.Prompts().size(), before + 1);
    EXPECT_EQ(prompter.LastText(), exchange2::kNoProjects);
}

TEST_F(RoadImportFiltersTest, TheDialogListsTheRoadFiltersInOrder)
{
    TSysImportForm form(nullptr);
    form.SetPageOrder({ipRoad, ipSurface, ipBackground});
    // Adds the registered filters to the form as the program does, so the order tested is that of
    // the registration.
    AddRegisteredImportFilters(form);
    std::vector<std::string> captions;
    for (int i = 0; i < 5; ++i) {
        std::string caption;
        form.Filter(ipRoad, i)->GetCaption(caption);
        captions.push_back(caption);
    }
    // The captions are compared with the language texts by number, so the test holds for any
    // language loaded.
    EXPECT_EQ(captions, (std::vector<std::string>{LoadLangString(20767), LoadLangString(58458), LoadLangString(58452),
                                                  LoadLangString(58455), LoadLangString(20311)}));
}

} // namespace

} // namespace roadimport_test
