// The "Horizontal" dialog headless: the element grid of a new road, the cells each element type
// edits, the length limit, the station column, Tab at the end of the grid, the type choices and
// deletions, the PI selector held by a field error, and closing a road of too few PIs.
#include "road/editor/EditRoadForm.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/HorizontalShift.h"
#include "road/editor/IPChainWalk.h"
#include "road/editor/InsertIPForm.h"
#include "road/editor/NRSelectRouteForm.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/ShiftMasterAlignForm.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/tests/RoadFormsTest.h"
#include "road/roaddata/RoadFiles.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The dialog works on process-wide state: the road tables, the element chain, the edit flags and
// several sets of hooks. SetUp therefore brings all of it to a known start and TearDown undoes it.
// Tests get a dialog either from NewRoadElements, or by calling Road, choosing a PI with GoToIP
// and making the form themselves.
class EditRoadFormTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        // An alignment change looks at the road's natural surfaces, whose file is made when
        // missing: it goes into a folder of the test's own.
        savedDataDir_ = GetRoadDataDir();
        SetRoadDataDir(dataDir_.path() + "/");
        // Some tests switch to road 3, and closing a road can set the index to 0, so the index
        // found here is restored in TearDown.
        road_ = GetCurrentRoadIndex();
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        ResetHorizontalEdit();
        ResetElementChain();
        ResetElementTransfer();
        HorizontalEditHooks() = THorizontalEditHooks{};
        TransferHooks() = TTransferHooks{};
        ElementHooks() = TElementHooks{};
        EditRoadHooks() = TEditRoadHooks{};
        // Comes after the hook resets, so that they cannot wipe any hook it installs.
        InstallHorizontalEditor();
        RoadEditState().newRoadFlag = false;
        // With newRoadFlag false, this makes the dialog of a road built from PIs open on its PI
        // page. NewRoadElements sets newRoadFlag to get the element page instead.
        RoadEditState().ipPageFlag = true;
        RoadEditState().currentEntry = 0;
        StringEntry(0).used = 1;
        StringEntry(0).type = 0;
        // The station column counts from here: a straight of 150 and an arc of 100 end at 100 +
        // 150 + 100 = 350.
        RoadModel().startStation = 100;
    }
    void TearDown() override
    {
        // The dialog goes first, while the tables, hooks and seams it works with still exist.
        form.reset();
        SetCurrentRoadIndex(road_);
        SelectRouteHooks() = TSelectRouteHooks{};
        IPShiftHooks() = TIPShiftHooks{};
        TransferHooks() = TTransferHooks{};
        ResetElementChain();
        ElementHooks() = TElementHooks{};
        HorizontalEditHooks() = THorizontalEditHooks{};
        InsertIPHooks() = TInsertIPHooks{};
        EditRoadHooks() = TEditRoadHooks{};
        FreeRoadModelTables();
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadDataStores();
        SetRoadDataDir(savedDataDir_);
        RoadFormsTest::TearDown();
    }
    // Builds the PI chain of entry 0 in the order of the points and keeps the record numbers in
    // ids, so ids[1] is the second PI. The first and last PI get curve type 3 and radius 1, those
    // between them type 0 and radius 300. A single point counts as an end.
    void Road(const std::vector<TPlanePoint>& points)
    {
        int prev = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            HorizIPRecord r{};
            r.north = points[i].north;
            r.east = points[i].east;
            // RoadNull marks a value that is not given, here both outer radii.
            r.entryOuterRadius = r.exitOuterRadius = RoadNull;
            r.curveType = i == 0 || i + 1 == points.size() ? 3 : 0;
            r.radius = i == 0 || i + 1 == points.size() ? 1 : 300;
            r.sequence = static_cast<std::int16_t>(i);
            const int n = AllocAlignmentRecord();
            // Each record is linked after the one before it; prev is 0 for the first, which has
            // none.
            InsertIPAfter(0, n, prev, r);
            ids.push_back(n);
            prev = n;
        }
    }
    // The dialog of a new road on its element page: one start point at 1000, 2000.
    TEditRoadForm& NewRoadElements()
    {
        RoadEditState().newRoadFlag = true;
        form = std::make_unique<TEditRoadForm>(nullptr);
        form->ShowSemiModal();
        return *form;
    }
    // Puts the text into the cell and commits it as leaving the cell would. The number passed
    // along is RoadNull, so the value stored comes from the text.
    void Type(int col, int row, const std::string& text)
    {
        form->ElementGrid->SetCells(col, row, text);
        form->CommitElementCell(col, row, RoadNull);
    }
    // Appends an element of the type after the last row.
    void Append(int type)
    {
        TPellamGrid& g = *form->ElementGrid;
        g.FocusCell(0, g.RowCount() - 1);
        form->InsElemButClick(nullptr);
        g.FocusCell(0, g.RowCount() - 1);
        form->ElementsList->SetItemIndex(type);
        form->ElementsListChange(nullptr);
    }
    std::unique_ptr<TEditRoadForm> form;
    // Record numbers of the PIs made by Road, indexed by position in the chain from 0.
    std::vector<int> ids;

private:
    int road_ = 0;
    suite_testing::TempDir dataDir_;
    // The data folder in use before SetUp, put back by TearDown because dataDir_ is deleted with
    // the fixture.
    std::string savedDataDir_;
};

}  // namespace

TEST_F(EditRoadFormTest, NewRoadOpensTheElementPageWithOneStartPoint)
{
    TEditRoadForm& f = NewRoadElements();
    EXPECT_TRUE(f.OnElementPage());
    EXPECT_EQ(ElementChain().count, 1);
    // Row 0 holds the headings, so one element makes two rows, and element rows are counted from
    // 1.
    EXPECT_EQ(f.ElementGrid->RowCount(), 2);
    EXPECT_EQ(f.ElementGrid->Cells(0, 1), LoadLangString(TextElementPoint));
    EXPECT_EQ(f.ElementGrid->Cells(7, 1), FormatStation(3, 100));
    EXPECT_NE(f.RowElement(1), 0);
    // The element page is taller than the PI page by the extra height.
    EXPECT_GT(f.ExtraHeight(), 0);
    f.ElementGrid->FocusCell(0, 1);
    // The first row takes nothing but a start point.
    f.ElementsList->SetItemIndex(etArc);
    f.ElementsListChange(nullptr);
    EXPECT_EQ(prompter.LastText(), LoadLangString(TextFirstMustBePoint));
    // The refused choice must also be undone in the cell, not just reported.
    EXPECT_EQ(f.ElementGrid->Cells(0, 1), LoadLangString(TextElementPoint));
}

TEST_F(EditRoadFormTest, EachTypeEditsItsOwnCells)
{
    TEditRoadForm& f = NewRoadElements();
    Append(etLine);
    Append(etArc);
    Append(etSpiral);
    ASSERT_EQ(f.ElementGrid->RowCount(), 5);
    const int e = f.EastColumn(), n = f.NorthColumn();
    // The active columns take input, while the shown ones display a value that cannot be edited.
    // Columns 3 to 6 are bearing, radius, length and deflection.
    struct Case {
        int row;
        bool deflection;
        std::vector<int> active;
        std::vector<int> shown;
    };
    // The arc in row 3 appears twice. By length, columns 4 and 5 are edited and 6 is derived; by
    // deflection, 4 and 6 are edited and 5 is derived. The other rows have no derived cell.
    const Case cases[] = {{1, false, {0, e, n}, {}},   {2, false, {0, 3, 5}, {}}, {3, false, {0, 4, 5}, {6}},
                          {3, true, {0, 4, 6}, {5}},   {4, false, {0, 5}, {}}};
    for (const Case& c : cases) {
        // Both choices are set so that exactly one method is on, whatever the case before left.
        f.RadiusDeltaAngle->SetChecked(c.deflection);
        f.RadiusLength->SetChecked(!c.deflection);
        for (int col = 0; col < 8; ++col) {
            // Starts as false so that a cell for which nothing is reported counts as not shown.
            bool shown = false;
            const bool active = f.GridCellActive(col, c.row, &shown);
            EXPECT_EQ(active, std::find(c.active.begin(), c.active.end(), col) != c.active.end())
                << "row " << c.row << " column " << col << " deflection " << c.deflection;
            EXPECT_EQ(shown, std::find(c.shown.begin(), c.shown.end(), col) != c.shown.end())
                << "row " << c.row << " column " << col;
        }
    }
    // A second start point becomes a straight.
    f.ElementGrid->FocusCell(0, 4);
    f.ElementsList->SetItemIndex(etPoint);
    f.ElementsListChange(nullptr);
    EXPECT_EQ(prompter.LastText(), LoadLangString(TextOnlyFirstIsPoint));
    EXPECT_EQ(f.ElementGrid->Cells(0, 4), LoadLangString(TextElementLine));
}

TEST_F(EditRoadFormTest, LengthLimitStationsAndArcDerivations)
{
    TEditRoadForm& f = NewRoadElements();
    Append(etLine);
    Append(etArc);
    Append(etLine);
    // The largest length accepted; the next thousandth, 100000, is refused further down.
    Type(5, 2, "99999.999");
    EXPECT_TRUE(f.CellCommitted());
    ElementRecord line{};
    ReadElement(f.RowElement(2), line);
    EXPECT_DOUBLE_EQ(line.givenLength, 99999.999);
    EXPECT_TRUE(ElementChain().edited);
    // The edit is noted twice, for the chain as a whole and for this element's record, which is
    // looked up by record number and not by row.
    EXPECT_EQ(ElementTransfer().edited[f.RowElement(2)], 1);
    Type(5, 2, "100000");
    EXPECT_FALSE(f.CellCommitted());
    EXPECT_EQ(prompter.LastText(), FormatLangMessageNoArgs(LoadLangString(TextLengthOutOfRange)));
    // After a refusal the cell goes back to the last accepted text, and the record keeps its value
    // too.
    EXPECT_EQ(f.ElementGrid->Cells(5, 2), "99999.999");
    ReadElement(f.RowElement(2), line);
    EXPECT_DOUBLE_EQ(line.givenLength, 99999.999);
    Type(5, 2, "150");
    // The arc: a radius and a length give the deflection (length method).
    Type(4, 3, "200");
    Type(5, 3, "100");
    ElementRecord arc{};
    ReadElement(f.RowElement(3), arc);
    // Deflection is length over radius in radians, so 100 / 200 gives 0.5.
    EXPECT_NEAR(arc.givenDeflection, 0.5, 1e-12);
    // Row 4 has no length yet: its station and those after are unknown.
    f.FillElementGrid();
    // A row shows the station at the end of its element, so the arc's row already includes its own
    // length of 100.
    EXPECT_EQ(f.ElementGrid->Cells(7, 3), FormatStation(3, 350));
    EXPECT_EQ(f.ElementGrid->Cells(7, 4), "?");
    // With the deflection method a deflection gives the length.
    f.RadiusDeltaAngle->SetChecked(true);
    f.RadiusLength->SetChecked(false);
    // Angles are typed in degrees and used in radians: 90 becomes pi / 2, and the length is 200
    // times that, about 314.16.
    Type(6, 3, "90");
    ReadElement(f.RowElement(3), arc);
    EXPECT_NEAR(arc.givenLength, 200 * 3.14159265358979323846 / 2, 1e-9);
    // Text that is not a number changes nothing.
    Type(4, 3, "abc");
    ReadElement(f.RowElement(3), arc);
    EXPECT_DOUBLE_EQ(arc.givenRadius, 200);
}

TEST_F(EditRoadFormTest, TabInTheLastCellOfTheLastRowInsertsAnElement)
{
    TEditRoadForm& f = NewRoadElements();
    Append(etLine);
    TPellamGrid& g = *f.ElementGrid;
    g.FocusCell(3, 2);
    // 9 is the key code of Tab. The handler sets it to 0 when it has dealt with the key itself.
    unsigned short key = 9;
    f.ElementGridTabKeyPressed(nullptr, 0, key);
    EXPECT_EQ(key, 9);  // not the last editable cell: the grid moves on
    EXPECT_EQ(ElementChain().count, 2);
    g.FocusCell(5, 2);
    // The text is only placed in the cell, not committed, so the length of 40 read at the end
    // proves that Tab commits the cell before it inserts the row.
    g.SetCells(5, 2, "40");
    f.ElementGridTabKeyPressed(nullptr, 0, key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(ElementChain().count, 3);
    EXPECT_EQ(g.RowCount(), 4);
    // The focus follows to the inserted element in row 3, the last of the four rows.
    EXPECT_EQ(g.Row(), 3);
    ElementRecord line{};
    ReadElement(f.RowElement(2), line);
    EXPECT_DOUBLE_EQ(line.givenLength, 40);
}

TEST_F(EditRoadFormTest, DeletingElements)
{
    TEditRoadForm& f = NewRoadElements();
    Append(etLine);
    Append(etLine);
    TPellamGrid& g = *f.ElementGrid;
    // Yes on row 1 deletes nothing.
    g.FocusCell(0, 1);
    // The answer is queued before the click, because the confirmation box runs inside the handler
    // and does not return until it is closed.
    frontEnd.Add([](TCustomForm& box) { box.SetModalResult(mrYes); });
    f.DelElemButClick(nullptr);
    EXPECT_EQ(prompter.LastText(), LoadLangString(TextFirstNotDeleted));
    EXPECT_EQ(ElementChain().count, 3);
    // Yes on row 2 deletes that element; No deletes nothing.
    g.FocusCell(0, 2);
    frontEnd.Add([](TCustomForm& box) { box.SetModalResult(mrNo); });
    f.DelElemButClick(nullptr);
    EXPECT_EQ(ElementChain().count, 3);
    // The earlier No left the focus on row 2, so the same row is asked about again.
    frontEnd.Add([](TCustomForm& box) { box.SetModalResult(mrYes); });
    f.DelElemButClick(nullptr);
    EXPECT_EQ(ElementChain().count, 2);
    EXPECT_EQ(g.RowCount(), 3);
    // All leaves one fresh start point.
    frontEnd.Add([](TCustomForm& box) { box.SetModalResult(mrAll); });
    f.DelElemButClick(nullptr);
    // The chain does not stay empty: an element road keeps a start point, as a new one has.
    EXPECT_EQ(ElementChain().count, 1);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Cells(0, 1), LoadLangString(TextElementPoint));
    EXPECT_EQ(g.Col(), 1);
}

TEST_F(EditRoadFormTest, SelectorSnapsBackWhileAFieldErrorIsPending)
{
    Road({{0, 0}, {1000, 0}, {1600, 700}, {2600, 800}});
    // The current PI is chosen before the form exists, and the dialog opens on it.
    ASSERT_TRUE(GoToIP(0, ids[1]));
    form = std::make_unique<TEditRoadForm>(nullptr);
    TEditRoadForm& f = *form;
    f.ShowSemiModal();
    ASSERT_FALSE(f.OnElementPage());
    // Selector positions count from 0, so four PIs give a maximum of 3 and ids[1] sits at 1.
    EXPECT_EQ(f.IPSelector->Max, 3);
    EXPECT_EQ(f.IPNo->Value(), 1);
    EXPECT_EQ(HorizontalEdit().selectedIP, ids[1]);
    // Moving the selector moves to the PI.
    f.IPSelector->SetPosition(2);
    EXPECT_EQ(f.IPNo->Value(), 2);
    EXPECT_EQ(RoadModel().ipChains[0].current, ids[2]);
    // A radius no curve fits is refused and holds the selector.
    f.RadiusFld->UserSetText("100000");
    f.FieldExit(f.RadiusFld);
    ASSERT_TRUE(f.FieldError());
    f.IPSelector->SetPosition(0);
    // The move to 0 is taken back, so the selector and the chain's current PI still agree on the
    // field in error.
    EXPECT_EQ(f.IPSelector->Position(), 2);
    EXPECT_EQ(RoadModel().ipChains[0].current, ids[2]);
    // The page cannot change either.
    bool allow = true;
    f.EditAlignPagesChanging(nullptr, allow);
    EXPECT_FALSE(allow);
}

TEST_F(EditRoadFormTest, ClosingOnOnePIAsksAndOKDeletesTheRoadsFiles)
{
    const std::string folder = ::testing::TempDir() + "editroad-close/";
    std::filesystem::create_directories(folder);
    RoadDataSeams().ProjectFolder = [folder] { return folder; };
    const std::string definition = RoadFileName(3, "RDEF");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // and not held open when the dialog deletes it.
    std::ofstream(definition) << "road";
    Road({{0, 0}});
    SetCurrentRoadIndex(3);
    form = std::make_unique<TEditRoadForm>(nullptr);
    TEditRoadForm& f = *form;
    f.ShowSemiModal();
    ASSERT_FALSE(f.OnElementPage());
    prompter.Answer(IDCANCEL);
    TCloseAction action = caHide;
    f.FormClose(nullptr, action);
    // Cancel turns the close action into caNone, which keeps the dialog open with the road and its
    // file untouched.
    EXPECT_EQ(action, caNone);
    EXPECT_EQ(prompter.LastText(), LoadLangString(TextTooFewPIs));
    EXPECT_EQ(GetCurrentRoadIndex(), 3);
    EXPECT_TRUE(std::filesystem::exists(definition));
    int given = 0;
    EditRoadHooks().RoadGivenUp = [&] { ++given; };
    prompter.Answer(IDOK);
    // The cancelled close left caNone in the variable, so it is set again before the second try.
    action = caHide;
    f.FormClose(nullptr, action);
    EXPECT_EQ(action, caHide);
    EXPECT_EQ(GetCurrentRoadIndex(), 0);
    // The hook counts once although the dialog was asked to close twice, as the cancelled attempt
    // gives nothing up.
    EXPECT_EQ(given, 1);
    EXPECT_FALSE(std::filesystem::exists(definition));
    std::filesystem::remove_all(folder);
}

TEST_F(EditRoadFormTest, PicksGoIntoTheCurrentCellOfTheirKind)
{
    TEditRoadForm& f = NewRoadElements();
    Append(etLine);
    Append(etArc);
    TFFIFieldSet& packets = f.GetFieldInfoPackets(0);
    // Acts like a pick on the drawing: the value goes into each packet of the type, and the dialog
    // decides by the current grid column whether to use it.
    auto pick = [&](field_types type, double value) {
        for (int i = 0; i < packets.Count(); ++i)
            if (packets[i].FieldType == type) packets[i].SetReal(value);
    };
    TPellamGrid& g = *f.ElementGrid;
    // A point's coordinates go into either coordinate column while one is current.
    g.FocusCell(f.EastColumn(), 1);
    pick(ed_east_fld, 1500);
    // The east column is still current here, so the north value shows that a point's two
    // coordinates are taken together.
    pick(ed_north_fld, 2500);
    pick(ed_dist_fld, 7);  // not the length column: nothing
    ElementRecord e{};
    ReadElement(f.RowElement(1), e);
    EXPECT_DOUBLE_EQ(e.startPoint.east, 1500);
    EXPECT_DOUBLE_EQ(e.startPoint.north, 2500);
    // The distance of 7 left no trace, since column 5 was not current.
    EXPECT_TRUE(IsRoadNull(e.givenLength));
    // A bearing into column 3, a distance into column 5, a radius into column 4.
    g.FocusCell(3, 2);
    pick(ed_bearing_fld, 90);
    g.FocusCell(5, 2);
    pick(ed_dist_fld, 120);
    pick(ed_east_fld, 9);  // not a coordinate column: nothing
    ReadElement(f.RowElement(2), e);
    // The picked bearing is in degrees and the record holds radians, so 90 is stored as pi / 2.
    EXPECT_NEAR(e.givenBearing, 3.14159265358979323846 / 2, 1e-12);
    EXPECT_DOUBLE_EQ(e.givenLength, 120);
    EXPECT_TRUE(IsRoadNull(e.endPoint.east));
    ASSERT_EQ(g.Cells(0, 3), LoadLangString(TextElementArc));
    // The focus must really arrive at the arc's radius cell, or the pick after it would test
    // another column.
    ASSERT_TRUE(g.FocusCell(4, 3));
    pick(ed_arc_radius_fld, 250);
    ReadElement(f.RowElement(3), e);
    EXPECT_DOUBLE_EQ(e.givenRadius, 250);
}

TEST_F(EditRoadFormTest, RefusalsOfTheRouteAndOfLeavingAnElementDefinedRoad)
{
    Road({{0, 0}, {1000, 0}, {1600, 700}});
    ASSERT_TRUE(GoToIP(0, ids[1]));
    form = std::make_unique<TEditRoadForm>(nullptr);
    TEditRoadForm& f = *form;
    f.ShowSemiModal();
    f.RouteButClick(nullptr);
    EXPECT_EQ(prompter.LastText(), LoadLangString(TextRouteNotAtLastPI));
    // The edit dialog is still the top one, so the refusal came before a route dialog was opened.
    EXPECT_EQ(TSemiModality::Instance().Top(), &f);
    // An element-defined road keeps its element page.
    f.EditAlignPages->UserSelectPage(1);
    ASSERT_TRUE(f.OnElementPage());
    // The flag is set by hand after the page change, so that leaving the element page is the one
    // step refused.
    ElementTransfer().elementDefined = true;
    bool allow = true;
    f.EditAlignPagesChanging(nullptr, allow);
    EXPECT_FALSE(allow);
    EXPECT_EQ(prompter.LastText(), RoadConditionMessage(44, 0));
    ElementTransfer().elementDefined = false;
}

// The route and Edit PIs dialogs are made when asked for and freed when they close.
TEST_F(EditRoadFormTest, TheRouteAndShiftDialogsAreFreedWhenTheyClose)
{
    Road({{0, 0}, {1000, 0}, {1600, 700}});
    ASSERT_TRUE(GoToIP(0, ids[2]));
    form = std::make_unique<TEditRoadForm>(nullptr);
    TEditRoadForm& f = *form;
    f.ShowSemiModal();
    f.IPSelector->SetPosition(2);  // the route goes on from the last PI
    ASSERT_EQ(RoadModel().ipChains[0].current, RoadModel().ipChains[0].last);
    // The pointer passed in is used for its type alone, which is why the callers can hand over a
    // null one. The count covers the components owned by the dialog.
    auto owned = [&f](auto* kind) {
        int n = 0;
        for (TComponent* c : f.Components())
            if (dynamic_cast<decltype(kind)>(c)) ++n;
        return n;
    };
    // The second round proves that each dialog can be made anew after the first one was freed.
    for (int round = 0; round < 2; ++round) {
        f.RouteButClick(nullptr);
        auto* route = dynamic_cast<TNRSelectRouteForm*>(TSemiModality::Instance().Top());
        ASSERT_NE(route, nullptr) << "round " << round;
        route->CancelButClick(nullptr);
        // Freeing is left to the message queue, so the queue has to run before the owned dialogs
        // are counted.
        Application()->ProcessMessages();
        EXPECT_EQ(owned(static_cast<TNRSelectRouteForm*>(nullptr)), 0) << "round " << round;
        EXPECT_EQ(TSemiModality::Instance().Top(), &f);

        f.ShiftButClick(nullptr);
        auto* shift = dynamic_cast<TShiftMasterAlignForm*>(TSemiModality::Instance().Top());
        ASSERT_NE(shift, nullptr) << "round " << round;
        shift->CancelButClick(nullptr);
        Application()->ProcessMessages();
        EXPECT_EQ(owned(static_cast<TShiftMasterAlignForm*>(nullptr)), 0) << "round " << round;
        EXPECT_EQ(TSemiModality::Instance().Top(), &f);
    }
}

TEST_F(EditRoadFormTest, TheWarningOnClosingAChangedAlignmentKeepsItsBlanks)
{
    TEditRoadForm& f = NewRoadElements();
    // Arms the warning directly, in place of a real change to the alignment.
    HorizontalEdit().closeWarningArmed = true;
    f.CloseButClick(nullptr);
    // The two literals join into one text, and the whole must match to the blank; a count of 1
    // also rules out a repeat.
    EXPECT_EQ(prompter.Count("The horizontal alignment was changed. Templates, superelevation and the vertical "
                             "profile may no longer fit it; check them before the road is saved."),
              1);
    // The warning disarms itself once shown.
    EXPECT_FALSE(HorizontalEdit().closeWarningArmed);
}

TEST_F(EditRoadFormTest, ReportIsWrittenInTheRoadsReportFolder)
{
    const std::string folder = ::testing::TempDir() + "editroad-report/";
    std::filesystem::create_directories(folder);
    RoadModel().roadName = "Bypass";
    RoadDataSeams().GetRoadReportDir = [folder] { return folder; };
    RoadDataSeams().WriteHtmlReportHeader = [](std::FILE* f, const std::string& title) {
        std::fprintf(f, "<h1>%s</h1>\n", title.c_str());
    };
    std::string opened;
    RoadDataSeams().OpenReportFile = [&](const std::string& path) {
        opened = path;
        return true;
    };
    Road({{0, 0}, {1000, 0}, {1600, 700}});
    ASSERT_TRUE(GoToIP(0, ids[1]));
    form = std::make_unique<TEditRoadForm>(nullptr);
    TEditRoadForm& f = *form;
    f.ShowSemiModal();
    EXPECT_FALSE(f.ReportBut->Enabled());  // greyed without the report body
    // Without a body hook no report is written, and the empty path says so.
    EXPECT_EQ(f.WriteHorizontalReport(), "");
    EditRoadHooks().WriteAlignmentReportBody = [](std::FILE* file, int entry) { std::fprintf(file, "entry %d\n", entry); };
    f.ReportButClick(nullptr);
    const std::string path = folder + "Bypass" + LoadLangString(20288) + ".htm";
    EXPECT_EQ(opened, path);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The header comes first and the body second. The body hook receives entry 0, the current
    // entry set in SetUp.
    EXPECT_EQ(text.str(), "<h1>" + LoadLangString(23129) + "</h1>\nentry 0\n");
    // No temporary file may be left beside the finished report.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::filesystem::remove_all(folder);
}

TEST_F(EditRoadFormTest, ChangingATypeClearsTheRowButARefusedChoiceKeepsTheStartPoint)
{
    TEditRoadForm& f = NewRoadElements();
    TPellamGrid& g = *f.ElementGrid;
    // The dialog opens on the first row's type.
    EXPECT_EQ(g.Col(), 0);
    EXPECT_EQ(g.Row(), 1);
    // Gives the start point a value of its own, so that the end of the test can tell an untouched
    // point from a fresh one.
    Type(f.EastColumn(), 1, "1500");
    Append(etLine);
    Type(3, 2, "90");
    Type(5, 2, "50");
    ElementRecord e{};
    ReadElement(f.RowElement(2), e);
    ASSERT_DOUBLE_EQ(e.givenLength, 50);
    // The straight becomes an arc: an empty one.
    g.FocusCell(0, 2);
    f.ElementsList->SetItemIndex(etArc);
    f.ElementsListChange(nullptr);
    // The cleared row has to be cleared in the record as well as in the grid, hence both are
    // checked.
    ReadElement(f.RowElement(2), e);
    EXPECT_EQ(e.elementType, etArc);
    EXPECT_TRUE(IsRoadNull(e.givenLength));
    EXPECT_TRUE(IsRoadNull(e.givenRadius));
    EXPECT_EQ(g.Cells(0, 2), LoadLangString(TextElementArc));
    EXPECT_EQ(g.Cells(5, 2), "");
    EXPECT_EQ(g.Cells(3, 2), "");
    // A type refused on the first row leaves the start point as it was.
    g.FocusCell(0, 1);
    f.ElementsList->SetItemIndex(etSpiral);
    f.ElementsListChange(nullptr);
    EXPECT_EQ(prompter.LastText(), LoadLangString(TextFirstMustBePoint));
    ReadElement(f.RowElement(1), e);
    EXPECT_EQ(e.elementType, etPoint);
    // The 1500 typed at the start is still there, so the refusal came before anything was cleared.
    EXPECT_DOUBLE_EQ(e.startPoint.east, 1500);
}

TEST_F(EditRoadFormTest, DeletingPIsYesAndAll)
{
    Road({{0, 0}, {1000, 0}, {1600, 700}, {2600, 800}});
    ASSERT_TRUE(GoToIP(0, ids[1]));
    form = std::make_unique<TEditRoadForm>(nullptr);
    TEditRoadForm& f = *form;
    f.ShowSemiModal();
    ASSERT_FALSE(f.OnElementPage());
    EXPECT_TRUE(f.ShiftBut->Enabled());
    EXPECT_TRUE(f.DelBut->Enabled());
    // No comes first, to show that the question alone changes nothing.
    frontEnd.Add([](TCustomForm& box) { box.SetModalResult(mrNo); });
    f.DelButClick(nullptr);
    EXPECT_EQ(RoadModel().ipChains[0].count, 4);
    frontEnd.Add([](TCustomForm& box) { box.SetModalResult(mrYes); });
    f.DelButClick(nullptr);
    EXPECT_EQ(RoadModel().ipChains[0].count, 3);
    EXPECT_EQ(f.IPSelector->Max, 2);
    // A reference, not a copy, so the position is worked out from the chain as it stands after the
    // deletion.
    const TAlignmentEntry& chain = RoadModel().ipChains[0];
    EXPECT_EQ(f.IPNo->Value(), PositionOfIPRecord(chain, chain.current));
    EXPECT_TRUE(f.ShiftBut->Enabled());
    frontEnd.Add([](TCustomForm& box) { box.SetModalResult(mrAll); });
    f.DelButClick(nullptr);
    EXPECT_EQ(RoadModel().ipChains[0].count, 0);
    // An empty chain gives a maximum of 0, the same as a chain of one PI, so the number field and
    // the buttons must be checked for being disabled.
    EXPECT_EQ(f.IPSelector->Max, 0);
    EXPECT_EQ(f.IPNo->Value(), 0);
    EXPECT_FALSE(f.IPNo->Enabled());
    EXPECT_FALSE(f.DelBut->Enabled());
    EXPECT_FALSE(f.ShiftBut->Enabled());
}

TEST_F(EditRoadFormTest, AnElementDefinedRoadOpensOnItsElementsAndRefusesTheShift)
{
    Road({{0, 0}, {1000, 0}, {1600, 700}});
    ASSERT_TRUE(GoToIP(0, ids[1]));
    // Set before the form is made, since the dialog chooses its opening page from it even though
    // ipPageFlag asks for the PI page.
    ElementTransfer().elementDefined = true;
    form = std::make_unique<TEditRoadForm>(nullptr);
    TEditRoadForm& f = *form;
    f.ShowSemiModal();
    EXPECT_TRUE(f.OnElementPage());
    EXPECT_EQ(prompter.Count(RoadConditionMessage(44, 0)), 1);
    // Opening and showing the message must not clear the flag, or the refusal below would have
    // another cause.
    ASSERT_TRUE(ElementTransfer().elementDefined);
    f.ShiftButClick(nullptr);
    EXPECT_EQ(prompter.LastText(), RoadConditionMessage(36, 0));
    // No shift dialog was opened over this one.
    EXPECT_EQ(TSemiModality::Instance().Top(), &f);
    ElementTransfer().elementDefined = false;
}

TEST_F(EditRoadFormTest, ClosingOnOneElementAsksAndOKDeletesTheRoadsFiles)
{
    const std::string folder = ::testing::TempDir() + "editroad-close-elements/";
    std::filesystem::create_directories(folder);
    RoadDataSeams().ProjectFolder = [folder] { return folder; };
    const std::string definition = RoadFileName(3, "RDEF");
    std::ofstream(definition) << "road";
    // The road number is set before the dialog opens, so that closing deletes the files of road 3.
    SetCurrentRoadIndex(3);
    TEditRoadForm& f = NewRoadElements();
    ASSERT_TRUE(f.OnElementPage());
    // A new road's lone start point is already too few elements, so nothing more has to be set up.
    ASSERT_EQ(ElementChain().count, 1);
    prompter.Answer(IDCANCEL);
    TCloseAction action = caHide;
    f.FormClose(nullptr, action);
    EXPECT_EQ(action, caNone);
    EXPECT_EQ(prompter.LastText(), LoadLangString(TextTooFewElements));
    EXPECT_TRUE(std::filesystem::exists(definition));
    EXPECT_EQ(GetCurrentRoadIndex(), 3);
    prompter.Answer(IDOK);
    action = caHide;
    f.FormClose(nullptr, action);
    EXPECT_EQ(action, caHide);
    // Asked once: the PI question is for the PI page only.
    EXPECT_EQ(prompter.Count(LoadLangString(TextTooFewPIs)), 0);
    EXPECT_FALSE(std::filesystem::exists(definition));
    EXPECT_EQ(GetCurrentRoadIndex(), 0);
    std::filesystem::remove_all(folder);
}
