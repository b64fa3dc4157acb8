// The DXF import filter into a display model of its own: entities and layers in the store, the
// rollback of a failed load, the file dialog and the configuration dialog.
#include "road/shell/units/tests/RoadFormsTest.h"
#include "road/exchange/tests/PlanStyles.h"

#include "platform/mfc/Chooser.h"
#include "platform/vcl/StdCtrls.h"
#include "road/display/DQM.h"
#include "road/display/DQMCTMPlugin.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/StyleTables.h"
#include "road/display/TextDisplayer.h"
#include "road/exchange/ImportDXF.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/SysDat.h"
#include "testing/TempDir.h"

namespace {

// Builds small DXF drawings as text, loads them into a display model made for each test, and reads
// the stored entities, layers and styles back. G writes one group, a code line followed by a value
// line, and the drawing builders chain such groups; cutting the text short gives a load that must
// fail and be rolled back. The fixture publishes its model as the program's plan, because the
// filter itself is given only a folder. The import settings are program-wide too, so they are
// reset before and after each test.
std::string G(int code, const std::string& value) { return std::to_string(code) + "\n" + value + "\n"; }

// Two lines meet at (10, 0), so they need three points, not four. The arc has centre (5, 5),
// radius 2 and runs from 0 to 90 degrees, ending at (7, 5) and (5, 7), which adds three more
// points. The text comes last, so cutting inside it leaves the lines and the arc complete.
std::string SmallDrawing()
{
    std::string s = G(0, "SECTION") + G(2, "HEADER") + G(0, "ENDSEC") + G(0, "SECTION") + G(2, "TABLES") + G(0, "TABLE") +
                    G(2, "LAYER") + G(70, "2") + G(0, "LAYER") + G(2, "ROAD") + G(62, "1") + G(0, "LAYER") + G(2, "KERB") +
                    G(62, "3") + G(0, "ENDTAB") + G(0, "ENDSEC") + G(0, "SECTION") + G(2, "ENTITIES");
    s += G(0, "LINE") + G(8, "ROAD") + G(10, "0") + G(20, "0") + G(11, "10") + G(21, "0");
    s += G(0, "LINE") + G(8, "ROAD") + G(10, "10") + G(20, "0") + G(11, "10") + G(21, "10");
    s += G(0, "ARC") + G(8, "KERB") + G(10, "5") + G(20, "5") + G(40, "2") + G(50, "0") + G(51, "90");
    s += G(0, "TEXT") + G(8, "KERB") + G(10, "1") + G(20, "1") + G(40, "0.5") + G(1, "Kerb line");
    return s + G(0, "ENDSEC") + G(0, "EOF");
}

class ImportDXFTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        MakePlanStyles();
        // A fatal failure inside MakePlanStyles ends only that helper, so it is checked here
        // before a model is built without its styles.
        if (HasFatalFailure())
            return;
        model = std::make_unique<TDQM>(nullptr, nullptr);
        // A plain pointer: the fixture stays the owner and has to clear it before freeing the
        // model.
        ProgramModels().Plan = model.get();
        chooserScope = std::make_unique<CChooserScope>(chooser);
        DXFImportSettings() = TDXFImportSettings();
    }
    void TearDown() override
    {
        chooserScope.reset();
        // Cleared before the model goes, so the program never holds a pointer to a freed plan. The
        // styles are freed after the model.
        ProgramModels().Plan = nullptr;
        model.reset();
        FreePlanStyles();
        DXFImportSettings() = TDXFImportSettings();
        RoadFormsTest::TearDown();
    }
    // Ids start at 1 and Count is the upper end of the range, which may include removed entities;
    // hence the check of each id.
    int Live(int kind)
    {
        int n = 0;
        for (std::int32_t id = 1; id <= model->FEntityManager->Count(kind); ++id)
            n += model->FEntityManager->IsLive(kind, id) ? 1 : 0;
        return n;
    }
    std::unique_ptr<TDQM> model;
    CScriptedChooser chooser;
    std::unique_ptr<CChooserScope> chooserScope;
    suite_testing::TempDir dir;
};

} // namespace

TEST_F(ImportDXFTest, LineworkLandsOnPrefixedLayersInColour)
{
    const std::string path = dir.write("site.dxf", SmallDrawing());
    model->Configuration()->PickFilter = 113;  // as a road editor leaves it
    ASSERT_TRUE(ImportDXFLinework(*model, path, "site", 1));
    EXPECT_EQ(model->Configuration()->PickFilter, DefaultPickFilter);
    EXPECT_EQ(Live(ekLine), 2);
    EXPECT_EQ(Live(ekArc), 1);
    EXPECT_EQ(Live(ekText), 1);
    // Line ends shared: three points, and the arc's centre and two ends.
    EXPECT_EQ(model->FEntityManager->LivePointCount(), 6);
    // The layer name is the prefix, a tab and the drawing's own layer name. An index above 0 means
    // found; a missing layer gives 0 or less.
    EXPECT_GT(model->FLayerManager->IndexOfLayer("site\tROAD"), 0);
    EXPECT_GT(model->FLayerManager->IndexOfLayer("site\tKERB"), 0);
    // The ROAD lines are drawn in palette colour 3 (drawing colour 1).
    TLineRecord l{};
    model->FEntityManager->GetEntity(ekLine, 1, &l);
    TLineStyleRec style{};
    GetLineStyle(l.H.Style, style);
    EXPECT_EQ(style.Colour, 3);
    // The text names its font in the program's font table.
    TTextRecord t;
    model->FEntityManager->GetEntity(ekText, 1, &t);
    const TFontEntry* font = FontEntry(t.Font);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Name, "Arial");
    // The text is built from its stored length, not from a terminator.
    EXPECT_EQ(std::string(t.Text, t.TextLength), "Kerb line");
}

TEST_F(ImportDXFTest, AFailedLoadTakesOutWhatItAdded)
{
    // A point of the plan before the import stays.
    model->FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    TPointRecord p;
    TEntityManager::InitEntityRecord(p);
    p.Coords[0] = 100;
    p.Coords[1] = 100;
    std::int32_t out = 0;
    ASSERT_EQ(model->FEntityManager->AddEntity(ekPoint, &p, out), arStored);
    // Taken after the default layer was made current, so any difference later comes from the
    // import.
    const int layersBefore = model->FLayerManager->LayerCount();

    std::string cut = SmallDrawing();
    // The 12 characters kept are "0", "TEXT", "8" with their line ends and then "KER", so the file
    // stops in the middle of the text's layer name. By then two lines and an arc have been read,
    // which gives the rollback something to remove.
    cut = cut.substr(0, cut.find("0\nTEXT") + 12);
    const std::string path = dir.write("cut.dxf", cut);
    EXPECT_FALSE(ImportDXFLinework(*model, path, "cut", 1));
    EXPECT_EQ(Live(ekLine), 0);
    EXPECT_EQ(Live(ekArc), 0);
    // The one point left is the plan's own at (100, 100).
    EXPECT_EQ(model->FEntityManager->LivePointCount(), 1);
    EXPECT_LE(model->FLayerManager->IndexOfLayer("cut\tROAD"), 0);
    EXPECT_EQ(model->FLayerManager->LayerCount(), layersBefore);
    ASSERT_EQ(prompter.Prompts().size(), 1u);  // the read error

    // The whole file then loads once.
    dir.write("cut.dxf", SmallDrawing());
    EXPECT_TRUE(ImportDXFLinework(*model, path, "cut", 1));
    EXPECT_EQ(Live(ekLine), 2);
}

// A drawing of lightweight polylines on layer ROAD, each a list of (x, y) vertices.
std::string PolylineDrawing(const std::vector<std::vector<std::pair<int, int>>>& polylines)
{
    std::string s = G(0, "SECTION") + G(2, "ENTITIES");
    for (const auto& v : polylines) {
        // Group 90 is the number of vertices and a 70 of 0 leaves the polyline open, so n vertices
        // give n - 1 segments. There is no layer table: ROAD is named by the entities alone.
        s += G(0, "LWPOLYLINE") + G(8, "ROAD") + G(90, std::to_string(v.size())) + G(70, "0");
        for (const auto& [x, y] : v)
            s += G(10, std::to_string(x)) + G(20, std::to_string(y));
    }
    return s + G(0, "ENDSEC") + G(0, "EOF");
}

TEST_F(ImportDXFTest, APolylineOfSeveralSegmentsIsGroupedInOnePolylineEntity)
{
    // The plugin has to be registered before the import, as the polyline entity is stored in it.
    RegisterPlanPlugins(*model);
    TDQMPlugin* polylines = PolylinePlugin(*model);
    ASSERT_NE(polylines, nullptr);
    // Three segments, then one.
    const std::string path =
        dir.write("lines.dxf", PolylineDrawing({{{0, 0}, {10, 0}, {10, 10}, {20, 15}}, {{50, 50}, {60, 50}}}));
    // Four vertices give three lines and two vertices give one: four lines, but only one polyline.
    ASSERT_TRUE(ImportDXFLinework(*model, path, "lines", 1));
    EXPECT_EQ(Live(ekLine), 4) << "every segment stays a line of its own";
    ASSERT_EQ(polylines->RecordCount(), 1) << "the single segment is no polyline";
    TPluginRecord r{};
    polylines->GetEntityRecord(1, r);
    auto* polyline = dynamic_cast<TDQMPolylineEntity*>(polylines->EntityObject(r.Object));
    ASSERT_NE(polyline, nullptr);
    ASSERT_EQ(polyline->MemberCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TEntityRef& m = polyline->Members()[i];
        EXPECT_EQ(m.Kind, ekLine);
        EXPECT_TRUE(model->FEntityManager->IsLive(ekLine, m.Id));
    }
    // It lies on the layer of its lines and spans its three segments.
    TLineRecord first{};
    model->FEntityManager->GetEntity(ekLine, polyline->Members()[0].Id, &first);
    // Copied into locals because EXPECT_EQ takes references, which cannot be bound to the fields
    // of a packed record.
    const std::int16_t polylineLayer = r.H.Layer, lineLayer = first.H.Layer;  // packed records
    EXPECT_EQ(polylineLayer, lineLayer);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The separate segment from (50, 50) to (60, 50) would push the maximum to (60, 50) if it had
    // been grouped in by mistake.
    polylines->GetEntityExtents(r, minX, minY, maxX, maxY);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxX, 20);
    EXPECT_EQ(maxY, 15);

    // A load that fails after a polyline takes the polyline out with its lines.
    std::string cut = PolylineDrawing({{{0, 0}, {0, 10}, {10, 10}}, {{70, 70}, {80, 80}}});
    // Keeps "LWPOLYLINE", the layer and the code 90 without its value. The first polyline, with
    // two segments, is complete by then and has already been stored.
    cut = cut.substr(0, cut.rfind("LWPOLYLINE") + 20);
    EXPECT_FALSE(ImportDXFLinework(*model, dir.write("cut.dxf", cut), "cut", 1));
    // A removed polyline keeps its record, so the count rises to 2 while id 2 is no longer live.
    ASSERT_EQ(polylines->RecordCount(), 2);
    EXPECT_TRUE(model->FEntityManager->IsLive(polylines->Kind(), 1));
    EXPECT_FALSE(model->FEntityManager->IsLive(polylines->Kind(), 2));
    EXPECT_EQ(Live(ekLine), 4);
}

TEST_F(ImportDXFTest, TheFilterAsksForTheFileAndRemembersItsFolder)
{
    const std::string path = dir.write("Road.DXF", SmallDrawing());
    TImportDXF filter;
    // Passed in and out: the filter leaves the folder of the chosen file in it, here the same one.
    std::string folder = dir.path();
    chooser.AnswerFile({CString(path.c_str())});
    EXPECT_TRUE(filter.Execute(folder));
    EXPECT_EQ(folder, dir.path());
    EXPECT_EQ(filter.ImportedFiles, std::vector<std::string>{path});
    EXPECT_GT(model->FLayerManager->IndexOfLayer("Road\tROAD"), 0);
    // Cancelled: nothing.
    std::string again;
    // Only one file was queued, so this second call gets none and must leave the folder untouched.
    EXPECT_FALSE(filter.Execute(again));
    EXPECT_TRUE(again.empty());
}

TEST_F(ImportDXFTest, ConfigurationDialogRules)
{
    WriteSysDatInteger(430, 2);  // metres (the setting stores the unit code plus one)
    // The settings are dropped and loaded again so that the value just written takes effect; a
    // stored 2 becomes unit code 1.
    ResetUnitSettings();
    LoadUnitSettings();
    // A new filter takes the program's unit, whatever was chosen.
    DXFImportSettings().DXFFileUnits = 0;
    TImportDXF filter;
    EXPECT_EQ(DXFImportSettings().DXFFileUnits, 1);

    struct Case {
        const char* what;
        bool tick;
        std::string text;
        int unitItem;
        bool closes;
        double tolerance;
        int units;
    };
    // Positions in the unit list are not unit codes: item 1 stores 0, item 2 stores 7 and item 0
    // stands for 1. Unticking stores a tolerance of 0 whatever the edit holds, but the unit is
    // still taken.
    const Case cases[] = {
        {"feet and a tolerance", true, "0.25", 1, true, 0.25, 0},
        {"unticked stores 0", false, "0.25", 2, true, 0, 7},
        {"a bad tolerance keeps the dialog open", true, "abc", 0, false, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case starts from a tolerance of 0 and unit 1, which is what the refused "abc" must
        // leave in place.
        DXFImportSettings() = TDXFImportSettings();
        DXFImportSettings().DXFFileUnits = 1;
        bool openAfterOK = false;
        // Runs while Configure has the dialog open, so the locals it refers to are still alive.
        frontEnd.Add([&](TCustomForm& f) {
            auto& form = dynamic_cast<TDXFConfigurationForm&>(f);
            // The dialog offers the program's unit, not the filter's.
            EXPECT_EQ(form.cmbDistanceUnits->ItemIndex(), 0) << c.what;
            EXPECT_FALSE(form.edtCompressionTolerance->Enabled()) << c.what;
            form.chkCompressPolylines->SetChecked(c.tick);
            form.chkCompressPolylinesClick();
            EXPECT_EQ(form.edtCompressionTolerance->Enabled(), c.tick) << c.what;
            form.edtCompressionTolerance->SetText(c.text);
            form.cmbDistanceUnits->SetItemIndex(c.unitItem);
            if (!c.closes)
                prompter.Answer(IDOK);
            form.Button1Click();
            openAfterOK = form.ModalResult() != mrOk;
        });
        filter.Configure();
        EXPECT_EQ(openAfterOK, !c.closes) << c.what;
        EXPECT_DOUBLE_EQ(DXFImportSettings().CompressionTolerance, c.tolerance) << c.what;
        EXPECT_EQ(DXFImportSettings().DXFFileUnits, c.units) << c.what;
    }
}
