// The design project and DWG linework imports over a scripted design project engine: the engine
// keeps layers with their on flags and objects, and writes the selected layers' lines as a DXF
// drawing, which the imports bring into a display model of their own.
#include "road/shell/units/tests/RoadFormsTest.h"
#include "road/exchange/tests/PlanStyles.h"

#include "base/kovrant/Kovrant.h"
#include "platform/mfc/Chooser.h"
#include "platform/vcl/StdCtrls.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/LayerManager.h"
#include "road/exchange/ChooseImportLayers.h"
#include "road/exchange/ImportDXF.h"
#include "road/exchange/ImportPROLinework.h"
#include "road/exchange/PROFiles.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/PagedArray.h"
#include "road/display/StyleTables.h"
#include "road/shell/units/SysDat.h"
#include "platform/vcl/Registry.h"
#include "testing/TempDir.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using suite_testing::TempDir;

namespace import_pro_linework_test {

struct FakeLayer {
    std::string name;
    bool on = true;
    // With 0 the layer exists but holds nothing to select: SelectByLayer passes over it and the
    // selection can stay empty.
    int lines = 1;  // lines of the layer written to a DXF drawing
};

// The scripted engine's state: what it holds, how it answers, and what it was asked.
struct Engine {
    // When false, Create returns 1, which is how the tests play a program without the engine.
    bool context = true;
    bool readable = true;
    bool dwgReadable = true;
    // Makes DwgOut write a truncated drawing but still report success.
    bool garbageDxf = false;
    std::vector<FakeLayer> layers;
    // The project's unit as Units reports it. Together with foot it decides the program's unit
    // code: 0 with a foot of 0.3048 gives code 0, while 1 gives code 1 whatever foot holds.
    int units = 1;
    bool unitsFail = false;
    // The length of the project's foot in metres, which tells the international foot from the US
    // survey foot.
    double foot = 0.3048;
    bool footFails = false;
    // Objects the project holds, compared with the engine's limits below. The defaults of 10
    // against 500 fit, so a read leaves the limits alone unless a test changes these.
    int counts[3] = {10, 10, 10};
    int limits[3] = {500, 500, 500};
    bool limitsFail = false;
    std::vector<int> roads;
    // Asked.
    std::vector<std::array<int, 4>> setLimits;
    std::vector<std::pair<std::string, int>> selections;  // layer, mode
    std::vector<int> current;
    std::vector<std::string> written;
    std::vector<int> dwgFlags;
    double dwgScale = 0;
    std::string newProject;
    bool callbackSet = false;
    // Contexts now alive: Create adds one and Destroy takes one away. TearDown expects 0, so a
    // context left open fails the test that left it.
    int contexts = 0;
    // Names of the layers selected at the moment. SelectByLayer and Status change it, FlagCount
    // reports its size and DwgOut writes the lines of these layers.
    std::vector<std::string> selected;
};
// The scripted calls are free functions without an argument for their state, so they share this
// one object. SetUp replaces it, which keeps one test's script out of the next.
Engine e;
int g_context = 0;

// As in the other calls here, 0 means success. The handle is merely an address; nothing is read
// through it.
int Create(void** c)
{
    if (!e.context)
        return 1;
    *c = &g_context;
    ++e.contexts;
    return 0;
}
int Destroy(void*)
{
    --e.contexts;
    return 0;
}
// A null handler is how the error callback is unregistered, so the flag follows the latest call.
int Callback(int (*handler)(int, const char*))
{
    e.callbackSet = handler != nullptr;
    return 0;
}
int Read(const char*, int* project)
{
    *project = 7;
    return e.readable ? 0 : 1;
}
// A real file is written, so the tests can see whether the scratch project is deleted afterwards.
// Its path is kept because the importer chooses it.
int NewProject(const char* path, int* project)
{
    e.newProject = path;
    std::ofstream(path) << "scratch";
    *project = 8;
    return 0;
}
int Header(const char*, int counts[3])
{
    // The size comes from the engine's own array, since the parameter is just a pointer and its
    // sizeof would be that of a pointer.
    std::memcpy(counts, e.counts, sizeof e.counts);
    return 0;
}
int GetLimits(int limits[3])
{
    if (e.limitsFail)
        return 1;
    std::memcpy(limits, e.limits, sizeof e.limits);
    return 0;
}
int SetLimits(int zero, int a, int b, int c)
{
    e.setLimits.push_back({zero, a, b, c});
    return 0;
}
int DwgIn(int, int, const char*) { return e.dwgReadable ? 0 : 1; }
int Units(int* units, int*, int*)
{
    *units = e.units;
    return e.unitsFail ? 1 : 0;
}
int UnitSettings(double* foot)
{
    *foot = e.foot;
    return e.footFails ? 1 : 0;
}
int NumLayers(int* n)
{
    *n = static_cast<int>(e.layers.size());
    return 0;
}
// The buffer takes 19 characters and the terminator; a longer name is cut. An index out of range
// throws from at() instead of reading past the list.
int LayerName(int i, char name[20])
{
    std::snprintf(name, 20, "%s", e.layers.at(static_cast<std::size_t>(i)).name.c_str());
    return 0;
}
int Extents(int, double ext[7])
{
    for (int k = 0; k < 7; ++k) ext[k] = k;
    return 0;
}
// Fills the on flag alone and leaves the other eleven entries as the caller had them. SetInfo
// likewise reads nothing but the first.
int GetInfo(int i, int info[12])
{
    info[0] = e.layers.at(static_cast<std::size_t>(i)).on ? 1 : 0;
    return 0;
}
int SetInfo(int i, const int info[12])
{
    e.layers.at(static_cast<std::size_t>(i)).on = info[0] != 0;
    return 0;
}
// Mode 3 starts a new selection, other modes add to the present one. Selecting ROAD with 3 and
// then KERB with 1 leaves both; with 3 twice KERB alone would remain. A layer without lines is
// recorded in selections but not selected.
int SelectByLayer(const char* name, int mask, int, int mode, int)
{
    EXPECT_EQ(mask, 4095);
    e.selections.push_back({name, mode});
    if (mode == 3)
        e.selected.clear();
    for (const FakeLayer& l : e.layers)
        if (l.name == name && l.lines > 0)
            e.selected.push_back(name);
    return 0;
}
int SetCurrent(int layer)
{
    e.current.push_back(layer);
    return 0;
}
// Status 1 empties the selection; other values do nothing here.
int Status(int what, int, int)
{
    if (what == 1)
        e.selected.clear();
    return 0;
}
// Counts selected layers, not their lines: ROAD with two lines gives 1. It is 0 exactly when
// nothing is selected.
int FlagCount(int, int, int* count)
{
    *count = static_cast<int>(e.selected.size());
    return 0;
}
// One group of a DXF drawing: the code on a line of its own and the value on the next. G(8,
// "ROAD") gives "8\nROAD\n".
std::string G(int code, const std::string& value) { return std::to_string(code) + "\n" + value + "\n"; }
int DwgOut(double scale, const int* flags, const char* file)
{
    e.dwgScale = scale;
    // The flags are copied out because the pointer belongs to the caller. The array must hold at
    // least kKovrantDwgOutFlags entries.
    e.dwgFlags.assign(flags, flags + kKovrantDwgOutFlags);
    e.written.push_back(file);
    // Binary mode keeps the line ends as written.
    std::ofstream out(file, std::ios::binary);
    if (e.garbageDxf) {
        // The drawing stops after group code 8, before the layer's name, and has neither ENDSEC
        // nor EOF. Since the call still returns 0, the failure has to be noticed by the DXF reader
        // and not by the engine.
        out << "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n";
        return 0;
    }
    // The layer table lists the selected layers alone, with their number in group 70, so a layer
    // that was not chosen cannot reach the display model through the table either.
    out << G(0, "SECTION") << G(2, "HEADER") << G(0, "ENDSEC") << G(0, "SECTION") << G(2, "TABLES") << G(0, "TABLE") << G(2, "LAYER")
        << G(70, std::to_string(e.selected.size()));
    for (const std::string& layer : e.selected)
        out << G(0, "LAYER") << G(2, layer) << G(62, "1");
    out << G(0, "ENDTAB") << G(0, "ENDSEC") << G(0, "SECTION") << G(2, "ENTITIES");
    // Runs on over the layers, so no two lines coincide. ROAD with two lines and KERB with one
    // give horizontal lines from x 0 to 10 at y 0, 1 and 2.
    double y = 0;
    for (const std::string& layer : e.selected)
        for (const FakeLayer& l : e.layers)
            if (l.name == layer)
                for (int k = 0; k < l.lines; ++k, y += 1)
                    out << G(0, "LINE") << G(8, layer) << G(10, "0") << G(20, std::to_string(y)) << G(11, "10")
                        << G(21, std::to_string(y));
    out << G(0, "ENDSEC") << G(0, "EOF");
    return 0;
}
int NumberRoad(int* n)
{
    *n = static_cast<int>(e.roads.size());
    return 0;
}
// The two buffers hold 16 and 80 characters plus the terminator. Road number 5 becomes "R5" with
// the description "road 5".
int Road(int i, char name[17], char description[81])
{
    std::snprintf(name, 17, "R%d", e.roads.at(static_cast<std::size_t>(i)));
    std::snprintf(description, 81, "road %d", e.roads.at(static_cast<std::size_t>(i)));
    return 0;
}
// Only the layer with index 1, KERB in the fixture's list, has a terrain model; other layers
// answer -1 with a count of 0.
int Dtm(int layer, int* count, int* second)
{
    *count = layer == 1 ? 3 : 0;
    *second = 0;
    return layer == 1 ? 0 : -1;
}

tKovrantCalls Scripted()
{
    // Starting from the shipped table gives a call that is not replaced below its shipped
    // behaviour instead of an empty entry.
    tKovrantCalls c = ShippedKovrantCalls();
    c.ContextCreate = Create;
    c.ContextDestroy = Destroy;
    c.RegisterCallbacksError = Callback;
    c.ReadProject = Read;
    c.NewProject = NewProject;
    c.ReadProjectHeader = Header;
    c.GetMaxObjects = GetLimits;
    c.SetMaxObjects = SetLimits;
    c.DwgIn = DwgIn;
    c.DwgOut = DwgOut;
    c.GetProjectUnits = Units;
    c.GetUnitSettings = UnitSettings;
    c.NumLayers = NumLayers;
    c.GetLayerName = LayerName;
    c.GetPointExtents = Extents;
    c.GetLayerInfo = GetInfo;
    c.SetLayerInfo = SetInfo;
    c.SelectByLayer = SelectByLayer;
    c.SetCurrentLayer = SetCurrent;
    c.ChangeRecStatus = Status;
    c.SelectFlagCount = FlagCount;
    c.GetNumberRoad = NumberRoad;
    c.GetRoad = Road;
    c.CheckDtm = Dtm;
    return c;
}

class ImportPROLineworkTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        e = Engine{};
        // KERB starts off and the third layer has no name. Dropping the unnamed one moves TREES
        // from engine index 3 to row 2 of the layer form, so a mix-up of rows and engine indexes
        // would show.
        e.layers = {{"ROAD", true, 2}, {"KERB", false, 1}, {"", true, 1}, {"TREES", true, 3}};
        calls_ = Scripted();
        // The table is a member of the fixture, so its address stays good until TearDown has put
        // the shipped calls back.
        SetKovrantCalls(&calls_);
        MakePlanStyles();
        // A fatal assertion inside the helper returns from the helper alone. Without this check
        // SetUp would go on with incomplete styles.
        if (HasFatalFailure())
            return;
        model = std::make_unique<TDQM>(nullptr, nullptr);
        ProgramModels().Plan = model.get();
        chooserScope = std::make_unique<CChooserScope>(chooser);
        DXFImportSettings() = TDXFImportSettings();
        // Sends temporary files to a directory of this test, where DxfFilesLeft can look for
        // leftovers. The last argument replaces a value already in the environment.
        setenv("TMPDIR", temp.path().c_str(), 1);
        pro = dir.write("Site.pro", "a design project");
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        chooserScope.reset();
        // The global pointer is cleared before the model is freed, so it does not point to a dead
        // model in between.
        ProgramModels().Plan = nullptr;
        model.reset();
        FreePlanStyles();
        DXFImportSettings() = TDXFImportSettings();
        SetKovrantCalls(nullptr);
        EXPECT_EQ(e.contexts, 0) << "every engine context is destroyed";
        RoadFormsTest::TearDown();
    }
    // The layer manager knows an imported layer by the drawing's name, a tab and the layer's own
    // name, as in "Site\tROAD". An index of 0 counts as not found.
    bool HasLayer(const std::string& name) { return model->FLayerManager->IndexOfLayer(name) > 0; }
    // Answers the layer form: the names and checks it showed; then the given checks and OK.
    void AnswerLayers(std::vector<std::string>& shown, std::vector<bool>& checks, std::vector<bool> answer,
                      bool ok = true)
    {
        // The answer waits in the queue until the form runs inside Execute, so shown and checks
        // are held by reference and must outlive that call. The answer itself is copied. A form of
        // another type makes the cast throw.
        frontEnd.Add([&shown, &checks, answer, ok](TCustomForm& f) {
            auto& form = dynamic_cast<TChooseImportLayersForm&>(f);
            TCheckListBox& list = *form.CheckListBox1;
            EXPECT_EQ(list.ItemIndex(), 0);
            for (int k = 0; k < list.Items.Count(); ++k) {
                shown.push_back(list.Items[k]);
                checks.push_back(list.Checked(k));
            }
            // Rows beyond the end of answer keep the check they opened with, so an empty answer
            // accepts the form as shown. It must not have more entries than the form has rows.
            for (std::size_t k = 0; k < answer.size(); ++k) list.SetChecked(static_cast<int>(k), answer[k]);
            (ok ? form.btnOK : form.btnCancel)->Click();
        });
    }
    // Lists whatever lies under the temporary directory, folders and scratch projects included,
    // and not just names ending in DXF. An empty result thus means nothing at all was left behind.
    std::vector<std::string> DxfFilesLeft()
    {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(temp.path()))
            left.push_back(entry.path().filename().string());
        return left;
    }

    tKovrantCalls calls_{};
    std::unique_ptr<TDQM> model;
    CScriptedChooser chooser;
    std::unique_ptr<CChooserScope> chooserScope;
    TempDir dir;
    // Kept apart from dir, so the project and drawing files the tests write do not count as
    // leftovers.
    TempDir temp;
    std::string pro;
};

TEST_F(ImportPROLineworkTest, TheChosenLayersOfADesignProjectBecomeBackgroundLinework)
{
    TImportBackgroundLineworkFromPRO filter;
    std::vector<std::string> shown;
    std::vector<bool> checks;
    // The layer without a name is not offered; only the layers that are on start checked. The
    // surveyor takes the road and the kerb, leaving the trees.
    AnswerLayers(shown, checks, {true, true, false});
    chooser.AnswerFile({CString(pro.c_str())});
    std::string folder;
    ASSERT_TRUE(filter.Execute(folder));
    EXPECT_EQ(shown, (std::vector<std::string>{"ROAD", "KERB", "TREES"}));
    EXPECT_EQ(checks, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(folder, dir.path());
    EXPECT_EQ(filter.ImportedFiles, std::vector<std::string>{pro});
    EXPECT_EQ(filter.FileUnits, std::vector<int>{1});
    // The first chosen layer starts the selection and becomes current; the kerb is switched on.
    EXPECT_EQ(e.selections, (std::vector<std::pair<std::string, int>>{{"ROAD", 3}, {"KERB", 1}}));
    // The index is the engine's, and ROAD is its layer 0. KERB is selected as well but does not
    // become current.
    EXPECT_EQ(e.current, std::vector<int>{0});
    EXPECT_TRUE(e.layers[1].on);
    EXPECT_EQ(e.dwgScale, 1.0);
    // Fourteen flags, with those at positions 4, 10 and 11 set. The order belongs to the engine's
    // call, so moving an entry changes what is asked of it.
    EXPECT_EQ(e.dwgFlags, (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0}));
    ASSERT_EQ(e.written.size(), 1u);
    // The drawing takes the project's base name, which then becomes the first part of the layer
    // names, hence "Site\t" below.
    EXPECT_EQ(fs::path(e.written[0]).filename(), "Site.DXF");
    EXPECT_TRUE(HasLayer("Site\tROAD"));
    EXPECT_TRUE(HasLayer("Site\tKERB"));
    EXPECT_FALSE(HasLayer("Site\tTREES"));
    EXPECT_TRUE(DxfFilesLeft().empty()) << "the DXF drawing is deleted after its import";
    EXPECT_TRUE(e.callbackSet == false) << "the error handler is unregistered with the project";
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
}

TEST_F(ImportPROLineworkTest, FailuresAreReportedAndNothingIsImported)
{
    // One way to fail. arrange changes the fresh engine, answerForm says whether the layer form is
    // expected, ok and checks are the answer given to it, and boxes is the exact number of
    // messages.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool answerForm;
        bool ok;
        std::vector<bool> checks;
        std::string message;  // "" for none: the last box's text
        int boxes = 0;
    };
    const std::string name = pro;
    // The first three cases fail before the layer form and show one message. Cancel and an empty
    // selection end quietly: with ROAD at 0 lines and nothing else chosen, there is nothing to
    // write. In the last, the reader shows two boxes of its own before the import's message.
    const Case cases[] = {
        {"the engine cannot read the project", [] { e.readable = false; }, false, true, {},
         "The design project " + name + " could not be read.", 1},
        {"no engine (the shipped calls)", [] { e.context = false; }, false, true, {},
         name + " cannot be read: the design project engine is not available here.", 1},
        {"a project without layers", [] { e.layers.clear(); }, false, true, {},
         name + " has no layers: there is no linework to import.", 1},
        {"Cancel in the layer form", [] {}, true, false, {}, "", 0},
        {"no object on the chosen layers", [] { e.layers[0].lines = 0; }, true, true, {true, false, false}, "", 0},
        {"a DXF drawing the import cannot read", [] { e.garbageDxf = true; }, true, true, {},
         "The linework of Site.PRO could not be imported as background.", 3},  // after the reader's two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine is made new before arrange runs, so that one case's fault does not carry
        // over. Without an unnamed layer, the form's rows equal the engine's indexes here.
        e = Engine{};
        e.layers = {{"ROAD", true, 2}, {"KERB", false, 1}, {"TREES", true, 3}};
        c.arrange();
        std::vector<std::string> shown;
        std::vector<bool> checks;
        // When no form is expected nothing is queued. When one is, the check of Remaining at the
        // end of the round shows that it really ran.
        if (c.answerForm)
            AnswerLayers(shown, checks, c.checks, c.ok);
        // The prompter keeps the messages of earlier rounds, so this round's begin at this index.
        const std::size_t prompts = prompter.Prompts().size();
        for (int k = 0; k < c.boxes; ++k)
            prompter.Answer(IDOK);
        TImportBackgroundLineworkFromPRO filter;
        chooser.AnswerFile({CString(pro.c_str())});
        std::string folder;
        EXPECT_FALSE(filter.Execute(folder));
        std::string texts;
        for (std::size_t k = prompts; k < prompter.Prompts().size(); ++k)
            texts += std::string(prompter.Prompts()[k].text.GetString()) + " | ";
        ASSERT_EQ(prompter.Prompts().size(), prompts + static_cast<std::size_t>(c.boxes)) << texts;
        // A quiet case cannot be checked through LastText, which would still give the message of
        // an earlier case; the number of boxes covers it.
        if (!c.message.empty())
            EXPECT_EQ(prompter.LastText(), c.message);
        // The model is shared by the rounds, so a layer brought in by one case would be found
        // here.
        EXPECT_FALSE(HasLayer("Site\tROAD"));
        EXPECT_TRUE(DxfFilesLeft().empty());
        EXPECT_EQ(frontEnd.Remaining(), 0);
    }
}

TEST_F(ImportPROLineworkTest, TheProjectsUnitAsTheProgramsUnitCode)
{
    // Unit 0 means feet, and the foot's length decides: 0.3048 and 0.30480006 give code 0,
    // 0.3048006096 gives 7. A foot that cannot be read also gives 7. Units 1 and 2 give 1, and so
    // does a unit that cannot be read, even with a foot of 0.3048 set.
    struct Case {
        int units;
        bool unitsFail;
        double foot;
        bool footFails;
        int expected;
    } const cases[] = {
        {1, false, 0, false, 1},            {0, false, 0.3048, false, 0}, {0, false, 0.30480006, false, 0},
        {0, false, 0.3048006096, false, 7}, {0, false, 0.3048, true, 7},  {2, false, 0, false, 1},
        {0, true, 0.3048, false, 1},
    };
    for (const Case& c : cases) {
        e.units = c.units;
        e.unitsFail = c.unitsFail;
        e.foot = c.foot;
        e.footFails = c.footFails;
        // The unit is asked of a new file object without a call to ReadProject first.
        TPROFile file(pro);
        EXPECT_EQ(file.ProjectUnits(), c.expected) << c.units << " " << c.foot << " " << c.footFails;
    }
    // A design project in US survey feet is imported with unit code 7.
    e.unitsFail = false;
    e.footFails = false;
    e.units = 0;
    // The US survey foot by its definition, 1200/3937 metres, about 0.3048006096.
    e.foot = 1200.0 / 3937.0;
    std::vector<std::string> shown;
    std::vector<bool> checks;
    // The empty answer leaves the checks as they open, so ROAD and TREES are imported.
    AnswerLayers(shown, checks, {});
    TImportBackgroundLineworkFromPRO filter;
    chooser.AnswerFile({CString(pro.c_str())});
    std::string folder;
    ASSERT_TRUE(filter.Execute(folder));
    EXPECT_EQ(filter.FileUnits, std::vector<int>{7});
    // The unit is also put into the DXF import's shared settings, which is why SetUp and TearDown
    // restore them.
    EXPECT_EQ(DXFImportSettings().DXFFileUnits, 7);
}

TEST_F(ImportPROLineworkTest, ObjectLimitsOfReadAndNewProjects)
{
    // A project larger than the limits is read after they are raised to its counts plus 1000.
    e.counts[0] = 400000;
    // The second count is well within its limit of 350,000, yet the second limit is raised as
    // well, because the first two are set to the same value.
    e.counts[1] = 20;
    e.counts[2] = 700;
    e.limits[0] = 300000;
    e.limits[1] = 350000;
    e.limits[2] = 500;
    {
        TPROFile file(pro);
        ASSERT_TRUE(file.ReadProject());
    }
    // Traced: the larger of 400000 and 20 plus 1000 gives 401000 for the first two limits, and 700
    // plus 1000 gives 1700 for the third. The leading 0 is the call's first argument.
    EXPECT_EQ(e.setLimits, (std::vector<std::array<int, 4>>{{0, 401000, 401000, 1700}}));
    // Within its limits: nothing changed.
    e.setLimits.clear();
    e.counts[0] = 10;
    e.counts[2] = 10;
    {
        TPROFile file(pro);
        ASSERT_TRUE(file.ReadProject());
        EXPECT_EQ(file.Layers.Count(), 3);  // the unnamed layer dropped
        EXPECT_EQ(file.Roads.Count(), 0);
        EXPECT_EQ(file.Surfaces.Count(), 1);  // KERB (layer 1) holds a terrain model
    }
    EXPECT_TRUE(e.setLimits.empty());

    // A new project: the setting between 300,000 and 100,000,000; the third limit 10,000 when the
    // engine's limits cannot be read.
    struct Case {
        int setting;  // -1: none
        bool limitsFail;
        std::array<int, 4> expected;
    } const cases[] = {
        {-1, false, {0, 300000, 300000, 500}},
        {50, false, {0, 300000, 300000, 500}},
        {2000000, true, {0, 2000000, 2000000, 10000}},
        {200000000, false, {0, 100000000, 100000000, 500}},
    };
    for (const Case& c : cases) {
        // The setting stays in the registry from round to round, so the case without one has to
        // come first.
        if (c.setting >= 0) {
            TRegistry reg;
            reg.SetRootKey(HKEY_CURRENT_USER);
            ASSERT_TRUE(reg.OpenKey(VesqorProductKey, true));
            reg.WriteInteger("TrovekDefaultMaxObjects", c.setting);
        }
        e.setLimits.clear();
        e.limitsFail = c.limitsFail;
        // The third limit is taken over from the engine when it can be read, hence 500 in three of
        // the cases.
        e.limits[2] = 500;
        TPROFile file(temp.path() + "/new.pro");
        ASSERT_TRUE(file.NewProject());
        // 50 is raised to 300000, 2000000 passes unchanged and 200000000 is cut to 100000000. The
        // engine's second limit, still 350000 from above, plays no part.
        EXPECT_EQ(e.setLimits, (std::vector<std::array<int, 4>>{c.expected})) << c.setting;
    }
}

TEST_F(ImportPROLineworkTest, DWGDrawings)
{
    const std::string dwg = dir.write("Plan.dwg", "a drawing");
    // One layer: taken without asking; the scratch project is deleted afterwards.
    e.layers = {{"WALLS", false, 2}};
    {
        // The block ends the filter before the engine is replaced below. A context still alive
        // then would be counted down from 0 when destroyed, and TearDown would find -1.
        TImportDXFFromDWG filter;
        chooser.AnswerFile({CString(dwg.c_str())});
        std::string folder;
        // The number of forms run so far; it must not grow, as nothing is queued to answer a layer
        // form.
        const int runs = frontEnd.ModalRuns();
        ASSERT_TRUE(filter.Execute(folder));
        EXPECT_EQ(frontEnd.ModalRuns(), runs) << "no layer form for a single layer";
        EXPECT_EQ(fs::path(e.newProject).filename(), "$$$Temp.PRO");
        // The scripted engine really wrote this file, so its absence shows that the import deleted
        // it.
        EXPECT_FALSE(fs::exists(e.newProject));
        // WALLS is off in the engine and is imported all the same: for a drawing the on flag does
        // not matter.
        EXPECT_TRUE(HasLayer("Plan\tWALLS")) << prompter.LastText();
        // No unit is taken from the drawing; the file is listed with the unit code of the current
        // DXF settings.
        EXPECT_EQ(filter.FileUnits, std::vector<int>{DXFImportSettings().DXFFileUnits});
        EXPECT_TRUE(DxfFilesLeft().empty());
    }
    // More layers: all offered checked, whether on or not.
    e = Engine{};
    e.layers = {{"WALLS", false, 1}, {"DOORS", true, 1}};
    {
        std::vector<std::string> shown;
        std::vector<bool> checks;
        AnswerLayers(shown, checks, {false, true});
        TImportDXFFromDWG filter;
        chooser.AnswerFile({CString(dwg.c_str())});
        std::string folder;
        ASSERT_TRUE(filter.Execute(folder));
        EXPECT_EQ(checks, (std::vector<bool>{true, true}));
        EXPECT_TRUE(HasLayer("Plan\tDOORS"));
        // The first chosen layer starts the selection, even though it is the second row. Had the
        // unchecked WALLS taken mode 3, DOORS would appear with mode 1.
        EXPECT_EQ(e.selections, (std::vector<std::pair<std::string, int>>{{"DOORS", 3}}));
        EXPECT_TRUE(e.current.empty()) << "a drawing's layers are taken as they are";
    }
    // A drawing the engine cannot read: its message, nothing imported, no scratch project left.
    e = Engine{};
    e.layers = {{"WALLS", true, 1}};
    e.dwgReadable = false;
    {
        // The message box comes up inside Execute, so its answer has to be queued beforehand.
        prompter.Answer(IDOK);
        TImportDXFFromDWG filter;
        chooser.AnswerFile({CString(dwg.c_str())});
        std::string folder;
        EXPECT_FALSE(filter.Execute(folder));
        EXPECT_EQ(prompter.LastText(), "The DWG drawing " + dwg + " could not be read.");
        EXPECT_FALSE(fs::exists(e.newProject));
        EXPECT_TRUE(filter.ImportedFiles.empty());
    }
    // Without the engine (the shipped calls) the same message, not silence.
    SetKovrantCalls(nullptr);
    {
        prompter.Answer(IDOK);
        // The earlier block has already left a message, so the count is compared with this one:
        // exactly one more is expected.
        const std::size_t before = prompter.Prompts().size();
        TImportDXFFromDWG filter;
        chooser.AnswerFile({CString(dwg.c_str())});
        std::string folder;
        EXPECT_FALSE(filter.Execute(folder));
        EXPECT_EQ(prompter.Prompts().size(), before + 1);
        EXPECT_EQ(prompter.LastText(), dwg + " cannot be read: the design project engine is not available here.");
    }
}

TEST_F(ImportPROLineworkTest, TheDWGImportIsConfiguredAsTheDXFImportAndCancelKeepsTheSettings)
{
    // Neither value is what the second half of the test leaves behind, 0 and 0, so a write on
    // Cancel could not go unnoticed.
    DXFImportSettings().DXFFileUnits = 7;
    DXFImportSettings().CompressionTolerance = 0.5;
    TImportDXFFromDWG filter;
    EXPECT_TRUE(filter.HasConfiguration());
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TDXFConfigurationForm&>(f);
        // A tolerance above 0 opens the form with compression checked; there is no separate flag
        // in the settings.
        EXPECT_TRUE(form.chkCompressPolylines->Checked());
        form.Button2->Click();
    });
    filter.Configure();
    EXPECT_EQ(DXFImportSettings().DXFFileUnits, 7);
    EXPECT_EQ(DXFImportSettings().CompressionTolerance, 0.5);
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TDXFConfigurationForm&>(f);
        form.chkCompressPolylines->SetChecked(false);
        // The handler is called by hand after the box is changed from code, so the form sees the
        // change before OK.
        form.chkCompressPolylinesClick();
        form.cmbDistanceUnits->SetItemIndex(1);
        form.Button1Click();
    });
    filter.Configure();
    // List position 1 stands for unit code 0, so the position in the list is not the code itself.
    // Clearing the compression box is stored as a tolerance of 0.
    EXPECT_EQ(DXFImportSettings().DXFFileUnits, 0);
    EXPECT_EQ(DXFImportSettings().CompressionTolerance, 0);
}

TEST_F(ImportPROLineworkTest, BothFiltersAreOfferedOnTheBackgroundPageBeforeTheDXFImport)
{
    std::vector<std::string> background;
    // The list holds the filters of the other pages too, in the order they are offered. Keeping
    // that order while picking one page is the point here, so the names are compared as a sequence
    // and not as a set.
    for (const auto& [kind, name] : ImportFilterOrder())
        if (kind == ipBackground)
            background.push_back(name);
    EXPECT_EQ(background, (std::vector<std::string>{"TImportBackgroundLineworkFromPRO", "TImportDXFFromDWG",
                                                    "TImportDXF", "TImportImage"}));
    std::string caption;
    TImportBackgroundLineworkFromPRO().GetCaption(caption);
    EXPECT_EQ(caption, "Design project linework");
    TImportDXFFromDWG().GetCaption(caption);
    EXPECT_EQ(caption, "DWG drawing");
}

} // namespace import_pro_linework_test
