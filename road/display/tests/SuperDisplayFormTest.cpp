// The superelevation diagram window: Hold View, the Close command the user does not get, the view
// that follows the run-off of the current curve, and the diagram's layer.
#include "road/display/tests/DisplayTest.h"

#include "platform/vcl/Menus.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/LayerManager.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/MarkManager.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/StartUp.h"
#include "road/display/StyleTables.h"
#include "road/display/SuperDisplayForm.h"
#include "road/display/TextDisplayer.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/RoadFormat.h"
#include "road/display/mapctrls.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SuperWorkspace.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/SemiModalFrms.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <unistd.h>

namespace {

// Starting from InitSuperRecord gives the fields not named here their usual starting values. The
// left and right superelevations are percentages.
SuperelevationRecord Row(int kind, double station, double left, double right)
{
    SuperelevationRecord r = InitSuperRecord();
    r.type = static_cast<std::uint8_t>(kind);
    r.station = station;
    r.superLeft = left;
    r.superRight = right;
    return r;
}

// The fixture builds a SUPER model, a display manager with one diagram window, and a small road:
// three IPs and five superelevation records around the middle one. The window, the manager, the
// road tables and the model all hang on shared state, so they are taken down in a fixed order.
class SuperDisplayFormTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetDisplayFormGlobals();
        TSemiModality::Instance().Reset();
        ASSERT_NE(ModelManager().CreateModel("SUPER"), nullptr);
        ModelManager().FindModel("SUPER")->Model()->ApplyAxes(3, 6);
        // The process number keeps test programs running at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("w258-super-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        manager = std::make_unique<TDisplayManager>();
        // The project folder is given without a closing slash and the run folder with one. Both
        // lambdas refer to this fixture, so the manager must be gone before the fixture is.
        manager->ProjectFolder = [this] { return folder.string(); };
        manager->RunFolder = [this] { return folder.string() + "/"; };
        SetDisplayManager(manager.get());
        // The cast holds because the function passed in creates exactly this type. The fixture
        // keeps a plain pointer and does not delete the form itself.
        form = static_cast<TSuperDisplayForm*>(manager->CreateDisplay(
            [](TComponent* o) -> TDQMDisplayBaseForm* { return new TSuperDisplayForm(o); }, "SUPER", "Super"));
        ASSERT_NE(form, nullptr);
        form->MapSurface->ResizeTo(400, 200);
        // This wide window is a marker: a test can tell from its limits whether the view has been
        // moved.
        form->MapSurface->SetWindow(-1000, -1000, 1000, 1000, 0);

        // Resetting drops the paged arrays that exist so far, the model's own tables among them,
        // so the road tables must be created after it. A derived fixture that needs the model's
        // tables has to make them anew.
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        // Three IPs of the master, the middle one at station 100.
        TRoadModel& m = RoadModel();
        // The chain is linked by number, with 0 as its end at both sides: next runs 2, 3, 0 and
        // prev runs 0, 1, 2. The stations are 0, 100 and 200.
        for (int n = 1; n <= 3; ++n) {
            HorizIPRecord r{};
            r.next = static_cast<std::int16_t>(n < 3 ? n + 1 : 0);
            r.prev = static_cast<std::int16_t>(n - 1);
            r.middleStation = 100.0 * (n - 1);
            PagedArrayPut(m.alignmentTable, n, &r);
        }
        m.ipChains[0].first = 1;
        m.ipChains[0].last = 3;
        m.ipChains[0].count = 3;
        m.ipChains[0].current = 2;
        const SuperelevationRecord rows[] = {Row(0, 0, -2, -2), Row(5, 80, -2, 2), Row(6, 100, -6, 6),
                                             Row(8, 120, -2, 2), Row(0, 300, -2, -2)};
        // The count is raised before the write because the records are numbered from 1. It ends at
        // 5.
        for (const SuperelevationRecord& r : rows) PagedArrayPut(m.superelevations, ++m.superCount, &r);
    }
    void TearDown() override
    {
        FreeRoadModelTables();
        // The manager sees an empty project folder while it is destroyed; the real folder is
        // removed further down.
        manager->ProjectFolder = [] { return std::string(); };
        manager.reset();
        SetDisplayManager(nullptr);
        // The messages still waiting are handled before the model is freed, so that a delayed
        // release of the form does not come after it.
        Application()->ProcessMessages();
        // The model is looked up by name again rather than kept, so a test that has already freed
        // it does no harm here.
        if (TDQMModel* m = ModelManager().FindModel("SUPER")) {
            TDQM* model = m->Model();
            ModelManager().FreeModel(model);
        }
        std::filesystem::remove_all(folder);
        TSemiModality::Instance().Reset();
        ResetDisplayFormGlobals();
        DisplayTest::TearDown();
    }
    std::filesystem::path folder;
    std::unique_ptr<TDisplayManager> manager;
    TSuperDisplayForm* form = nullptr;
};

TEST_F(SuperDisplayFormTest, TheViewFollowsTheCurrentCurveUnlessItIsHeld)
{
    form->Show();
    EXPECT_FALSE(form->SystemCloseEnabled);
    // Stations run in the hundreds and superelevations in single percents, so the two axes need
    // scales of their own. With equal scales the diagram would be almost flat.
    EXPECT_FALSE(form->MapSurface->SquareAspect);
    ASSERT_TRUE(ZoomSuperDisplayToCurrentIP(form));
    EXPECT_NEAR(form->MapSurface->OriginX, 0, 1e-9);
    // The view reaches across the records at 0 and 300, which enclose the run-off of the current
    // curve. Its height is 9 up and down, half as much again as the largest superelevation of 6.
    EXPECT_NEAR(form->MapSurface->LimitX, 300, 1e-9);
    EXPECT_NEAR(form->MapSurface->OriginY, -9, 1e-9);
    EXPECT_NEAR(form->MapSurface->LimitY, 9, 1e-9);

    // The window is put back to the marker, so the unchanged origin further down proves that the
    // held view did not move.
    form->MapSurface->SetWindow(-1000, -1000, 1000, 1000, 0);
    form->HoldViewClick();
    EXPECT_TRUE(form->IsViewHeld());
    EXPECT_FALSE(ZoomSuperDisplayToCurrentIP(form));
    EXPECT_NEAR(form->MapSurface->OriginX, -1000, 1e-9);
    // Showing the window again lets the view follow.
    form->Hide();
    form->Show();
    EXPECT_FALSE(form->IsViewHeld());
    EXPECT_TRUE(ZoomSuperDisplayToCurrentIP(form));
    // Without a current IP nothing moves.
    RoadModel().ipChains[0].current = 0;
    form->MapSurface->SetWindow(-1000, -1000, 1000, 1000, 0);
    EXPECT_FALSE(ZoomSuperDisplayToCurrentIP(form));
    EXPECT_NEAR(form->MapSurface->LimitX, 1000, 1e-9);
}

TEST_F(SuperDisplayFormTest, OnlyTheEditorClosesTheWindow)
{
    form->Show();
    form->Close();
    // A closed form leaves the manager through the message queue, so the queue must be emptied
    // before the count says anything. Here the display is still there and visible.
    Application()->ProcessMessages();
    ASSERT_EQ(manager->Displays.Count(), 1);
    EXPECT_TRUE(form->Visible());
    form->CloseByEditor();
    // After this the form is gone, and its pointer must not be used again.
    Application()->ProcessMessages();
    EXPECT_EQ(manager->Displays.Count(), 0);
}

TEST_F(SuperDisplayFormTest, TheDiagramLayerIsMadeCurrentOnlyWhenItIsNew)
{
    TDQM* model = form->Model();
    // Zero is not the usual value, so the next check shows that the call set the filter.
    model->Configuration()->PickFilter = 0;
    ASSERT_TRUE(EnsureSuperLayer(model));
    EXPECT_EQ(model->Configuration()->PickFilter, DefaultPickFilter);
    TLayerManager& layers = *model->FLayerManager;
    const int index = layers.IndexOfLayer(LoadLangString(8978));
    // The layer is found by its name in the loaded language. An index above 0 means that it
    // exists.
    ASSERT_GT(index, 0);
    EXPECT_EQ(layers.CurrentLayers(), std::vector<std::int16_t>{static_cast<std::int16_t>(index)});
    EXPECT_TRUE(layers.IsLayerVisible(index));
    layers.AddLayer("OTHER");
    layers.SetCurrentLayer("OTHER", true);
    // False says that the layer was there already. The current layer chosen in between stays as it
    // is, so opening the diagram again does not undo the user's choice.
    EXPECT_FALSE(EnsureSuperLayer(model));
    EXPECT_NE(layers.CurrentLayers(), std::vector<std::int16_t>{static_cast<std::int16_t>(index)});
}

// The browse listing, the records' entities and the start of an edit, over the diagram's model.
class SuperBrowseTest : public SuperDisplayFormTest {
protected:
    void SetUp() override
    {
        SuperDisplayFormTest::SetUp();
        model = form->Model();
        // The arrays were reset after the model was made: its entity tables and the style tables
        // made anew, and the diagram's layer.
        ASSERT_TRUE(model->FEntityManager->AllocateTables({0, 0, 0, 0, 0, 0, 0, 0, 0}));
        ResetStyleTables();
        ASSERT_TRUE(CreateStyleTables());
        EnsureSuperLayer(model);
        // This is read after the diagram's layer has been made current, so the points and lines of
        // the tests are put on that layer.
        layerSet = static_cast<std::int16_t>(model->FLayerManager->CurrentLayerSet());
        // The browse and edit code finds the diagram's model through this shared pointer. TearDown
        // clears it before the base class frees the model.
        ProgramModels().Super = model;
        // The rows that the property display would show are collected here instead, without their
        // third argument. Counting the clears tells an emptied list from one that was never
        // touched.
        PropertyDisplay().AddRow = [this](const std::string& name, const std::string& value, bool) {
            rows.emplace_back(name, value);
        };
        PropertyDisplay().ClearRows = [this] { rows.clear(), ++clears; };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        SuperEditState() = TSuperEditState{};
    }
    void TearDown() override
    {
        // Entities and workspace go first, while the model and the tables they use still exist.
        // The hooks refer to this fixture and must be taken out before it goes.
        ClearSuperEntities();
        FreeSuperWorkspace();
        RoadDataSeams().ShowError = nullptr;
        ResetPropertyDisplay();
        ProgramModels().Super = nullptr;
        FreeStyleTables();
        ResetStyleTables();
        ResetCurrentStyles();
        SuperDisplayFormTest::TearDown();
    }
    // A diagram point: station across, superelevation up.
    std::int32_t Point(double station, double value, std::int32_t key, const std::string& name = "")
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.H.OwnerTag = key;
        p.H.Layer = layerSet;
        // The three coordinates without a value are set to NullValue explicitly, because 0 would
        // be a real position.
        p.Coords[0] = p.Coords[1] = p.Coords[4] = NullValue;
        p.Coords[2] = value;
        p.Coords[3] = station;
        p.NameLength = static_cast<std::uint8_t>(name.size());
        // The name is stored as a length and plain characters without a closing zero. It must fit
        // into the fixed field of the record.
        std::memcpy(p.Name, name.data(), name.size());
        std::int32_t id = 0;
        // EXPECT is used because ASSERT cannot leave a function that returns a value.
        EXPECT_EQ(model->FEntityManager->AddEntityRaw(ekPoint, &p, id), arStored);
        return id;
    }
    std::int32_t Line(std::int32_t a, std::int32_t b, std::int32_t key, int style)
    {
        TLineRecord l{};
        l.H.OwnerTag = key;
        l.H.Layer = layerSet;
        l.H.Style = static_cast<std::int16_t>(style);
        l.Point1 = a;
        l.Point2 = b;
        std::int32_t id = 0;
        EXPECT_EQ(model->FEntityManager->AddEntityRaw(ekLine, &l, id), arStored);
        // The record starts as zeros, so this is the number that AddEntityRaw wrote into it.
        return l.OwnId;
    }
    // The listing clears the old rows before it adds new ones, so the result belongs to this call
    // alone. The x value matters for the cursor, whose station it is.
    std::vector<std::pair<std::string, std::string>> Browse(int kind, std::int32_t id, double x = 0)
    {
        EXPECT_TRUE(model->FOnBrowse(*model, kind, 1, id, x, 0));
        return rows;
    }
    // Expected texts are fetched by number, so the tests do not depend on the language that is
    // loaded.
    static std::string T(unsigned n) { return LoadLangString(n); }
    TDQM* model = nullptr;
    std::int16_t layerSet = 0;
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::string> errors;
    int clears = 0;
};

TEST_F(SuperBrowseTest, PointsLinesAndTheCursorAreListedWithTheirStationAndSuperelevation)
{
    using Rows = std::vector<std::pair<std::string, std::string>>;
    form->Show();
    ASSERT_TRUE(static_cast<bool>(model->FOnBrowse));
    const std::int32_t left = Point(100, -6, SuperLeftKey, "L1");
    // The value 100.5 lies just past the limit of 100 percent, so its row must show the
    // out-of-range text instead of a number.
    const std::int32_t right = Point(120, 100.5, SuperRightKey, "R1");
    const std::int32_t pivot = Point(120, 2, SuperPivotKey);
    const std::string station100 = FormatStationDefault(100), station120 = FormatStationDefault(120);

    EXPECT_EQ(Browse(ekPoint, left), (Rows{{T(20290), T(1926)}, {T(4381), station100}, {T(8388), "-6.0%"}}));
    EXPECT_EQ(SuperEditState().lastBrowsedKind, ekPoint);
    // Beyond 100 percent the value is out of range; the pivot line's points carry none.
    EXPECT_EQ(Browse(ekPoint, right).back(), std::make_pair(T(8388), T(6359)));
    EXPECT_EQ(Browse(ekPoint, pivot), (Rows{{T(20290), T(1926)}, {T(4381), station120}}));
    // The editor switches the station rows off.
    SuperEditState().stationDisplayOff = true;
    EXPECT_EQ(Browse(ekPoint, left), (Rows{{T(20290), T(1926)}, {T(8388), "-6.0%"}}));
    SuperEditState().stationDisplayOff = false;

    // A dashed line of a user line type beyond 9: its pattern length and size in millimetres, then
    // its two points under their labels, their rows indented.
    TLineStyleRec dashed;
    // Starting from the default style fills the remaining fields with valid values; only the line
    // type and the two pattern values are changed.
    GetLineStyle(GetDefaultLineStyle(), dashed);
    dashed.LineType = 12;
    dashed.PatternLength.Value = 1.5;
    dashed.PatternSize.Value = 0.25;
    SetCurrentLineAttributes(StyleBytes(dashed));
    ASSERT_TRUE(FindOrAddLineStyle());
    const std::int32_t line = Line(left, right, SuperLeftKey, GetCurrentLineStyle());
    EXPECT_EQ(Browse(ekLine, line), (Rows{{T(20290), T(23203)},
                                          {T(2811), "1.50 mm"},
                                          {T(6674), "0.25 mm"},
                                          {T(3449) + " L1", ""},
                                          {" " + T(4381), station100},
                                          {" " + T(8388), "-6.0%"},
                                          {T(682) + " R1", ""},
                                          {" " + T(4381), station120},
                                          {" " + T(8388), T(6359)}}));
    // A continuous line of no known kind: no pattern rows; a point gone shows as missing.
    dashed.LineType = 1;
    SetCurrentLineAttributes(StyleBytes(dashed));
    ASSERT_TRUE(FindOrAddLineStyle());
    // The key 0 belongs to none of the diagram's lines, so the name is the general one. The six
    // rows are the name, two for the pivot point, which has no superelevation, and three for the
    // right point.
    const std::int32_t plain = Line(pivot, right, 0, GetCurrentLineStyle());
    EXPECT_EQ(Browse(ekLine, plain).front(), std::make_pair(T(20290), T(8760)));
    EXPECT_EQ(Browse(ekLine, plain).size(), 6u);
    rows.clear();
    // No entity has the number 4711. The listing gives one row in angle brackets and leaves out
    // the label it was called with.
    ShowSuperPointInfo(*model, T(3449), 4711);
    EXPECT_EQ(rows, (Rows{{"<" + T(1118) + ">", ""}}));

    // A point's coordinates under a label, in the order the settings ask for.
    TPointRecord p;
    model->FEntityManager->GetPointRecord(left, p);
    // The first two coordinates are east and north. Points() of a diagram leave them null, so
    // values have to be written before they can be listed.
    p.Coords[0] = 12, p.Coords[1] = 34;
    model->FEntityManager->PutPointRecord(left, p);
    rows.clear();
    ShowSuperPointCoordinates(*model, "P", left);
    const std::pair<std::string, std::string> east{" " + T(1079), FormatDistanceWithUnit(12)},
        north{" " + T(1275), FormatDistanceWithUnit(34)};
    // The order follows a user setting, so both orders are accepted according to its present
    // value.
    EXPECT_EQ(rows, GetEastBeforeNorth() ? (Rows{{"P", ""}, east, north}) : (Rows{{"P", ""}, north, east}));

    // A text's font, height in small units and angle in degrees.
    TTextRecord text{};
    text.Font = RegisterFont("Arial", 0);
    text.HeightValue = 2.5;
    // The angle is a quarter of pi in radians, rounded, and shows as 45.00 degrees.
    text.Angle = 0.7853981634;
    rows.clear();
    ShowSuperTextInfo(text);
    EXPECT_EQ(rows, (Rows{{T(2623), std::to_string(text.Font) + ", " + T(6680) + " Arial"},
                          {T(1457), "2.50 mm"},
                          {T(5565), "45.00"}}));

    // The cursor: its station; other kinds a name alone; nothing picked lists nothing.
    EXPECT_EQ(Browse(ekCoord, 0, 250), (Rows{{T(20290), T(92)}, {T(4381), FormatStationDefault(250)}}));
    EXPECT_EQ(Browse(ekText, 1), (Rows{{T(3732), ""}}));
    // An empty list alone could mean that nothing happened. The clear count going up by one proves
    // that the old rows were removed.
    const int before = clears;
    EXPECT_TRUE(Browse(ekNone, 0).empty());
    EXPECT_EQ(clears, before + 1);
}

TEST_F(SuperBrowseTest, ARecordsPointsAreMarkedAndAnEditStartsWithAClearedDiagram)
{
    model->Configuration()->PickFilter = 0;
    ASSERT_TRUE(CreateSuperWorkspace());
    // The diagram's layer has existed since SetUp, so the pick filter is restored even when no
    // layer has to be made.
    EXPECT_EQ(model->Configuration()->PickFilter, DefaultPickFilter);
    // The settings' defaults and the working records, which take the road's records.
    const TSuperEditState& s = SuperEditState();
    EXPECT_EQ(s.settings[7], s.working);
    EXPECT_EQ(s.settings[63], 3);
    double lengths[11];
    // The settings are a block of bytes, and eleven doubles begin at offset 173. That is no
    // multiple of eight, so they are copied out instead of being read in place.
    std::memcpy(lengths, s.settings + 173, sizeof lengths);
    EXPECT_EQ(lengths[1], 750.0);
    EXPECT_EQ(lengths[8], 1750.0);
    EXPECT_EQ(lengths[10], RoadNull);
    // The five records are those the base fixture put into the road. Numbering starts at 1, so
    // record 3 is the one at station 100.
    EXPECT_EQ(CopySuperRecords(), 5);
    SuperelevationRecord third{};
    ASSERT_TRUE(GetSuperRecord(3, third));
    EXPECT_EQ(static_cast<double>(third.station), 100.0);
    // A number one past the last working record is refused.
    EXPECT_FALSE(PutSuperRecord(third, SuperWorkingRecords + 1));

    const std::vector<std::int32_t> points = {Point(100, -6, SuperLeftKey), Point(100, 0, SuperPivotKey),
                                              Point(100, 6, SuperRightKey)};
    // Each record keeps a list of the entities drawn for it, in the order given. Record 2 has been
    // given none, so its list is empty.
    SetSuperRecordEntities(3, points);
    EXPECT_EQ(SuperRecordEntities(3), points);
    EXPECT_TRUE(SuperRecordEntities(2).empty());
    auto* marks = dynamic_cast<TMarkManager*>(model->FMarkManager.get());
    ASSERT_NE(marks, nullptr);
    ClearSuperMarks(3);
    // Called with a record number, the function clears the old marks and then marks that record's
    // entities, three here. Called with 0 it only clears.
    EXPECT_EQ(marks->Count(), 3);
    ClearSuperMarks(0);
    EXPECT_EQ(marks->Count(), 0);

    // supered.dat in the run folder gives the editor its two defaults, the second first.
    std::ofstream dat(folder / "supered.dat", std::ios::binary);
    // The file is one byte with the value 2 followed by two doubles, 1 + 8 + 8 = 17 bytes. The
    // doubles start at offsets 1 and 9, hence the copies by memcpy.
    unsigned char record[17] = {2};
    const double a = 1.5, b = 2.5;
    std::memcpy(record + 1, &a, sizeof a);
    std::memcpy(record + 9, &b, sizeof b);
    dat.write(reinterpret_cast<const char*>(record), sizeof record);
    // Closing writes the data out; StartSuperEdit would otherwise read a file that may still be
    // empty.
    dat.close();
    // An editor that keeps its entities keeps them.
    SuperEditState().keepEntities = true;
    SuperEditState().flag = true;
    SuperEditState().result = true;
    EXPECT_TRUE(StartSuperEdit(4));
    EXPECT_EQ(s.mode, 4);
    EXPECT_EQ(s.state, 2);
    EXPECT_FALSE(s.flag);
    // The file holds 1.5 and then 2.5, and the editor takes them in reverse: the second one
    // becomes its first default.
    EXPECT_EQ(s.defaultFirst, 2.5);
    EXPECT_EQ(s.defaultSecond, 1.5);
    EXPECT_EQ(model->FEntityManager->LivePointCount(), 3);
    // Otherwise the diagram starts empty; a damaged defaults file says so.
    record[0] = 1;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the next start. A first byte of 1 instead of 2 makes it count as damaged.
    std::ofstream(folder / "supered.dat", std::ios::binary).write(reinterpret_cast<const char*>(record), sizeof record);
    SuperEditState().keepEntities = false;
    // Marks are set again so that the zero checked below is the work of StartSuperEdit.
    ClearSuperMarks(3);
    StartSuperEdit(1);
    EXPECT_EQ(model->FEntityManager->LivePointCount(), 0);
    EXPECT_TRUE(SuperRecordEntities(3).empty());
    EXPECT_EQ(marks->Count(), 0);
    // Exactly one message in the whole test: the start with the good file reported nothing.
    EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(9631)});
}

TEST_F(SuperBrowseTest, TheSevenLineStylesComeFromTheCurrentStyle)
{
    TLineStyleRec base;
    GetLineStyle(GetDefaultLineStyle(), base);
    // Line type 3 is set so that the styles which inherit it can be told from those with a type of
    // their own.
    base.LineType = 3;
    SetCurrentLineAttributes(StyleBytes(base));
    ASSERT_TRUE(FindOrAddLineStyle());
    const int current = GetCurrentLineStyle();
    const std::array<int, 7> styles = MakeSuperLineStyles();
    // The pairs are line type and colour. The first three styles keep the current type 3 with
    // colours 1, 3 and 2; the last four use type -4 with colours 1, 3, 2 and 5.
    const std::pair<int, int> expected[7] = {{3, 1}, {3, 3}, {3, 2}, {-4, 1}, {-4, 3}, {-4, 2}, {-4, 5}};
    for (std::size_t k = 0; k < 7; ++k) {
        TLineStyleRec r;
        GetLineStyle(styles[k], r);
        EXPECT_EQ(r.LineType, expected[k].first) << k;
        EXPECT_EQ(r.Colour, expected[k].second) << k;
    }
    // Making the styles goes through the current line style, which must be put back afterwards. A
    // second call finds the same seven numbers, so calling it again does not fill up the table.
    EXPECT_EQ(GetCurrentLineStyle(), current);
    EXPECT_EQ(MakeSuperLineStyles(), styles);
}

}  // namespace
