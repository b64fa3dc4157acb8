// The Superelevation window over an imported road: a transition put in from the design values and
// drawn as a diagram, the design values kept in the settings, the cells read back or refused, the
// last row deleted, and the report.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/tests/DisplayTest.h"

#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/MarkManager.h"
#include "road/display/DisplayForms.h"
#include "road/display/SuperDisplayForm.h"
#include "road/roaddata/SuperWorkspace.h"
#include "road/editor/ApplySuperForm.h"
#include "road/editor/PlanMarks.h"
#include "road/editor/RoadCursor.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/VesqorSeams.h"
#include "road/editor/DCRoadImport.h"
#include "road/editor/RoadImport.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"

#include <algorithm>
#include <fstream>

namespace {

std::string SuperDCLine(const std::string& code, const std::vector<std::string>& fields)
{
    std::string line = code + "KI";
    for (std::string f : fields) {
        f.resize(16, ' ');
        line += f;
    }
    return line + "\r\n";
}

class ApplySuper : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        if (!ProgramModels().Super) ASSERT_TRUE(SuperDQMInitialise());
        RoadImportFiles() = TRoadImportFiles{};
        RoadDataSeams().ConfirmOkCancel = [this](const std::string& t) {
            questions.push_back(t);
            return true;
        };
    }
    void TearDown() override
    {
        RoadImportFiles() = TRoadImportFiles{};
        EditorProjectTest::TearDown();
    }
    // A road from 0: a straight of 1000 along east, a circular arc of 200 (radius 300, turning
    // right or left), a straight of 500.
    void CircularRoad(bool right)
    {
        const std::string dc = "00NMSDR33 V04-04                        11  1 \r\n" + SuperDCLine("28", {"C"}) +
                               SuperDCLine("84", {"0", "90", "1000", "5000"}) + SuperDCLine("31", {"90", "1000"}) +
                               SuperDCLine("32", {"200", right ? "300" : "-300"}) + SuperDCLine("31", {"?", "500"});
        SetDCImportFileName(dir.write("c.sdr", dc));
        ASSERT_TRUE(ImportRoadFromDCFile(false));
        errors.clear();
    }
    void Design(TApplySuperForm& f, const std::string& e)
    {
        f.AutoInsert->SetChecked(true);
        f.MaxSuper->SetText(e);
        f.UnsuperedCrossfall->SetText("-2");
        for (TEdit* x : {f.RunoffPercentIn, f.RunoffPercentOut, f.RunoffLengthIn, f.RunoffLengthOut}) x->SetText("60");
    }
    std::vector<std::string> questions;
};

TEST_F(ApplySuper, TheCircularExampleIsPutInDrawnAndKept)
{
    CircularRoad(true);
    TApplySuperForm f(nullptr);
    ASSERT_TRUE(f.BeginSuperelevationEdit());
    f.FormShow(nullptr);
    EXPECT_EQ(f.CurrentCurve().curveType, 0);
    EXPECT_NEAR(f.CurrentCurve().tc, 1000, 1e-6);
    EXPECT_NEAR(f.CurrentCurve().ct, 1200, 1e-6);
    EXPECT_EQ(f.Curve->Text(), LoadLangString(SuperCircularText));

    // Without the maximum superelevation nothing is put in.
    Design(f, "");
    f.ApplyButtonClick(nullptr);
    EXPECT_TRUE(f.Rows().empty());
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), LoadLangString(SuperTextNoMaxOrCrossfall));

    Design(f, "8");
    f.ApplyButtonClick(nullptr);
    ASSERT_EQ(f.Rows().size(), 8u);
    const double stations[] = {961, 991, 1000, 1036, 1164, 1200, 1209, 1239};
    const double lefts[] = {-2, 2, 3.2, 8, 8, 3.2, 2, -2};
    for (std::size_t i = 0; i < 8; ++i) {
        const double s = f.Rows()[i].station, l = f.Rows()[i].superLeft;
        EXPECT_NEAR(s, stations[i], 1e-6) << i;
        EXPECT_NEAR(l, lefts[i], 1e-6) << i;
    }
    EXPECT_FALSE(f.AutoInsert->Checked());
    EXPECT_EQ(LoadSuperTable().size(), 8u);
    EXPECT_EQ(f.SuperGrid->Cells(1, 2), "3.200%");
    EXPECT_EQ(f.SuperGrid->Cells(2, 2), "-3.200%");
    EXPECT_EQ(f.SuperGrid->Cells(5, 2), LoadLangString(SuperPivotText[0]));
    // The diagram, drawn again in place of the one Apply drew: three points a row.
    EXPECT_EQ(f.DrawSuperDiagram(), 8);
    EXPECT_EQ(ProgramModels().Super->FEntityManager->LivePointCount(), 24);
    // Each row's three points are the row's entities, keyed by what they show, and are marked
    // together.
    const std::vector<std::int32_t> fourth = SuperRecordEntities(4);
    ASSERT_EQ(fourth.size(), 3u);
    TPointRecord left;
    ProgramModels().Super->FEntityManager->GetPointRecord(fourth[0], left);
    const double leftValue = left.Coords[2], leftStation = left.Coords[3];
    const std::int32_t leftKey = left.H.OwnerTag;
    EXPECT_EQ(leftKey, SuperLeftKey);
    EXPECT_NEAR(leftValue, 8, 1e-6);
    EXPECT_NEAR(leftStation, 1036, 1e-6);
    ClearSuperMarks(4);
    EXPECT_EQ(dynamic_cast<TMarkManager&>(*ProgramModels().Super->FMarkManager).Count(), 3);
    ClearSuperMarks(0);
    // The working records take the road's records.
    EXPECT_EQ(CopySuperRecords(), 8);
    SuperelevationRecord working{};
    ASSERT_TRUE(GetSuperRecord(1, working));
    EXPECT_NEAR(static_cast<double>(working.station), 961, 1e-6);

    // Closing keeps the design values for the next window.
    bool canClose = false;
    f.FormCloseQuery(nullptr, canClose);
    EXPECT_TRUE(canClose);
    TCloseAction action = caHide;
    f.FormClose(nullptr, action);
    TApplySuperForm again(nullptr);
    again.BeginSuperelevationEdit();
    again.FormShow(nullptr);
    EXPECT_EQ(again.MaxSuper->Text(), "");
    EXPECT_EQ(again.UnsuperedCrossfall->Text(), "-2.000");
    EXPECT_EQ(again.RunoffLengthOut->Text(), "60.000");
    EXPECT_EQ(again.Rows().size(), 8u);
}

TEST_F(ApplySuper, ALeftHandCurveExchangesTheSides)
{
    CircularRoad(false);
    TApplySuperForm f(nullptr);
    f.BeginSuperelevationEdit();
    f.FormShow(nullptr);
    EXPECT_FALSE(f.CurrentCurve().rightHand);
    Design(f, "8");
    f.ApplyButtonClick(nullptr);
    ASSERT_EQ(f.Rows().size(), 8u);
    const double left = f.Rows()[2].superLeft, right = f.Rows()[2].superRight;
    EXPECT_NEAR(left, -3.2, 1e-6);
    EXPECT_NEAR(right, 3.2, 1e-6);
}

TEST_F(ApplySuper, ThePivotOfTheCurveGoesToItsTransitionRows)
{
    CircularRoad(true);
    TApplySuperForm f(nullptr);
    ASSERT_TRUE(f.BeginSuperelevationEdit());
    f.FormShow(nullptr);
    Design(f, "8");
    f.ApplyButtonClick(nullptr);
    ASSERT_EQ(f.Rows().size(), 8u);
    f.Pivot->SetItemIndex(2);
    f.PivotChange(nullptr);
    const TSuperTable stored = LoadSuperTable();
    ASSERT_EQ(stored.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(+f.Rows()[i].pivotCode, 2) << i;
        EXPECT_EQ(+stored[i].pivotCode, 2) << i;
    }
    EXPECT_EQ(f.SuperGrid->Cells(5, 2), LoadLangString(SuperPivotText[2]));
}

TEST_F(ApplySuper, SelectingARowOfAnotherCurveShowsThatCurve)
{
    // Two right-hand arcs, of 200 and 100, with a straight of 500 between.
    const std::string dc = "00NMSDR33 V04-04                        11  1 \r\n" + SuperDCLine("28", {"C"}) +
                           SuperDCLine("84", {"0", "90", "1000", "5000"}) + SuperDCLine("31", {"90", "1000"}) +
                           SuperDCLine("32", {"200", "300"}) + SuperDCLine("31", {"?", "500"}) +
                           SuperDCLine("32", {"100", "300"}) + SuperDCLine("31", {"?", "500"});
    SetDCImportFileName(dir.write("c2.sdr", dc));
    ASSERT_TRUE(ImportRoadFromDCFile(false));
    errors.clear();
    TApplySuperForm f(nullptr);
    ASSERT_TRUE(f.BeginSuperelevationEdit());
    f.FormShow(nullptr);
    const int firstCurve = f.IPBar->Position();
    Design(f, "8");
    f.ApplyButtonClick(nullptr);
    ASSERT_EQ(f.Rows().size(), 8u);
    // A row typed at the second arc's middle, then selected from the first row.
    f.SuperGrid->SetRowCount(9);
    f.SuperGrid->SetCells(0, 8, "1750");
    bool can = true;
    f.SuperGrid->SetRow(8);
    f.SuperGrid->SetCol(0);
    f.SuperGridSelectCell(nullptr, 0, 0, can);
    ASSERT_TRUE(can);
    ASSERT_EQ(f.Rows().size(), 9u);
    f.SuperGrid->SetRow(0);
    f.SuperGridSelectCell(nullptr, 0, 8, can);
    EXPECT_TRUE(can);
    EXPECT_NE(f.IPBar->Position(), firstCurve);
    EXPECT_NEAR(f.CurrentCurve().tc, 1700, 1e-6);
    // Back on a row of the first curve.
    f.SuperGrid->SetRow(8);
    f.SuperGridSelectCell(nullptr, 0, 3, can);
    EXPECT_EQ(f.IPBar->Position(), firstCurve);
    // The IP typed and Enter: its curve; a number that is no IP of the curves is refused.
    f.IP->SetText(std::to_string(firstCurve + 1));
    unsigned short key = VK_RETURN;
    f.IP->KeyDown(key, 0);
    EXPECT_NEAR(f.CurrentCurve().tc, 1700, 1e-6);
    EXPECT_EQ(f.IPBar->Position(), firstCurve + 1);
    const std::size_t prompts = prompter.Prompts().size();
    f.IP->SetText("9");
    key = VK_RETURN;
    f.IP->KeyDown(key, 0);
    EXPECT_EQ(prompter.Prompts().size(), prompts + 1);
    EXPECT_EQ(prompter.LastText(), LoadLangString(SuperBadIPText));
    EXPECT_EQ(f.IP->Text(), "1");
}

TEST_F(ApplySuper, MarkersShowTheCurvesKeyPointsElseTheMiddleOfItsArc)
{
    CircularRoad(true);
    InstallPlanMarkHooks();
    TApplySuperForm f(nullptr);
    ASSERT_TRUE(f.BeginSuperelevationEdit());
    f.FormShow(nullptr);
    auto marks = [] {
        std::vector<std::vector<double>> out;
        for (const TMark* m = dynamic_cast<TMarkManager&>(*ProgramModels().Plan->FMarkManager).First(); m;
             m = m->Next.get())
            out.push_back({m->X, m->Y, static_cast<double>(m->Shape)});
        std::sort(out.begin(), out.end());
        return out;
    };
    // Off: the arc's middle only.
    ASSERT_EQ(marks().size(), 1u);
    f.Markers->SetChecked(true);
    f.MarkersClick(nullptr);
    // The arc's ends (no spirals), and without rows yet the ends of the range a transition would
    // span marked again with the default mark.
    const auto noRows = marks();
    ASSERT_EQ(noRows.size(), 4u);
    EXPECT_NE(noRows[0][2], noRows[1][2]);
    EXPECT_EQ(noRows[0][0], noRows[1][0]);
    Design(f, "8");
    f.ApplyButtonClick(nullptr);
    f.MarkersClick(nullptr);
    EXPECT_EQ(marks().size(), 4u);  // and the transition's two normal crossfall rows
    f.Markers->SetChecked(false);
    f.MarkersClick(nullptr);
    EXPECT_EQ(marks().size(), 1u);
}

TEST_F(ApplySuper, TheCurveShownFirstIsTheCurrentIPsOrTheNextOrTheOneBefore)
{
    // Two right-hand arcs: the IPs are the start, the two curves and the end.
    const std::string dc = "00NMSDR33 V04-04                        11  1 \r\n" + SuperDCLine("28", {"C"}) +
                           SuperDCLine("84", {"0", "90", "1000", "5000"}) + SuperDCLine("31", {"90", "1000"}) +
                           SuperDCLine("32", {"200", "300"}) + SuperDCLine("31", {"?", "500"}) +
                           SuperDCLine("32", {"100", "300"}) + SuperDCLine("31", {"?", "500"});
    SetDCImportFileName(dir.write("c3.sdr", dc));
    ASSERT_TRUE(ImportRoadFromDCFile(false));
    std::vector<int> records;
    for (int n = RoadModel().ipChains[0].first; n != 0 && records.size() < 10;) {
        records.push_back(n);
        HorizIPRecord r{};
        ReadIPRecord(RoadModel().alignmentTable, n, r);
        n = r.next;
    }
    ASSERT_EQ(records.size(), 4u);
    struct Case {
        std::size_t current;
        double tc;
    };
    for (const Case c : {Case{0, 1000}, Case{1, 1000}, Case{2, 1700}, Case{3, 1700}}) {
        SCOPED_TRACE(c.current);
        RoadModel().ipChains[0].current = records[c.current];
        TApplySuperForm f(nullptr);
        ASSERT_TRUE(f.BeginSuperelevationEdit());
        EXPECT_NEAR(f.CurrentCurve().tc, c.tc, 1e-6);
    }
}

TEST_F(ApplySuper, LeavingTheGridKeepsTheCellTypedOrNamesItWhenItDoesNotRead)
{
    CircularRoad(true);
    TApplySuperForm f(nullptr);
    ASSERT_TRUE(f.BeginSuperelevationEdit());
    f.FormShow(nullptr);
    Design(f, "8");
    f.ApplyButtonClick(nullptr);
    ASSERT_EQ(f.Rows().size(), 8u);
    f.SuperGrid->SetRow(2);
    f.SuperGrid->SetCol(1);
    f.SuperGrid->SetCells(1, 2, "4.5%");
    f.SuperGridExit(nullptr);
    EXPECT_NEAR(f.Rows()[2].superLeft, 4.5, 1e-9);
    EXPECT_NEAR(LoadSuperTable()[2].superLeft, 4.5, 1e-9);
    const std::size_t prompts = prompter.Prompts().size();
    f.SuperGrid->SetCells(1, 2, "abc");
    f.SuperGridExit(nullptr);
    EXPECT_NEAR(f.Rows()[2].superLeft, 4.5, 1e-9);
    EXPECT_EQ(prompter.Prompts().size(), prompts + 1);
}

TEST_F(ApplySuper, TheSimpleModeOffersNoOffsetPivot)
{
    int fullWidth = 0, offsetWidth = 0;
    for (const bool skin : {false, true}) {
        SCOPED_TRACE(skin);
        PellamState().SkinMode = skin;
        TApplySuperForm f(nullptr);
        EXPECT_EQ(f.SuperGrid->ColCount(), skin ? 6 : 7);
        EXPECT_EQ(f.PivotBox->Items.Count(), skin ? 3 : 5);
        EXPECT_EQ(f.Pivot->Items.Count(), skin ? 3 : 4);
        EXPECT_EQ(f.Find<TControl>("OffsetLabel")->Visible(), !skin);
        if (!skin) {
            fullWidth = f.SuperGrid->Width();
            offsetWidth = f.SuperGrid->ColWidths(6);
        } else {
            EXPECT_EQ(f.SuperGrid->Width(), fullWidth - offsetWidth);
        }
    }
}

TEST_F(ApplySuper, CellsReadBackOrAreRefused)
{
    CircularRoad(true);
    PellamState().SkinMode = false;  // the offset column
    TApplySuperForm f(nullptr);
    f.BeginSuperelevationEdit();
    f.FormShow(nullptr);
    TPellamGrid& g = *f.SuperGrid;
    // Typed into the empty table's row: a station, a crossfall with its "%", a blank one.
    g.SetCells(0, 0, "500");
    ASSERT_TRUE(f.CommitSuperCell(0, 0));
    g.SetCells(1, 0, "2.5%");
    ASSERT_TRUE(f.CommitSuperCell(1, 0));
    g.SetCells(2, 0, "");
    ASSERT_TRUE(f.CommitSuperCell(2, 0));
    g.SetCells(6, 0, "2.5 in");
    ASSERT_TRUE(f.CommitSuperCell(6, 0));
    ASSERT_EQ(f.Rows().size(), 1u);
    const SuperelevationRecord r = f.Rows()[0];
    const double station = r.station, left = r.superLeft, offset = r.pivotValue;
    EXPECT_DOUBLE_EQ(station, 500);
    EXPECT_DOUBLE_EQ(left, 2.5);
    EXPECT_TRUE(SuperBlank(r, 1));
    EXPECT_DOUBLE_EQ(offset, -2.5);
    EXPECT_EQ(r.type, SuperKind::Other);
    EXPECT_EQ(g.Cells(2, 0), LoadLangString(SuperBlankText));
    EXPECT_EQ(g.Cells(6, 0), "2.500 in");
    // Refused: a crossfall that does not read, a widening beyond its limit, an offset beyond 300.
    // The range refusals name their limits as distances; a cell that does not read has no message
    // of its own here (the grid names it).
    std::string widening, offsetText;
    FormatMessageString(LoadLangString(22053), {FormatDistanceWithUnit(MaxWidening())}, widening, 1024);
    FormatMessageString(LoadLangString(22051), {FormatDistanceWithUnit(-300), FormatDistanceWithUnit(300)}, offsetText,
                        1024);
    struct Case {
        int col;
        std::string text;
        std::string message;
    };
    for (const Case& c : {Case{1, "abc", ""}, Case{3, "25", widening}, Case{3, "-1", widening},
                          Case{6, "301 out", offsetText}, Case{6, "300 in", ""}, Case{0, "x", ""}}) {
        errors.clear();
        g.SetCells(c.col, 0, c.text);
        if (c.message.empty() && c.col == 6) {
            EXPECT_TRUE(f.CommitSuperCell(c.col, 0)) << c.text;
        } else {
            EXPECT_FALSE(f.CommitSuperCell(c.col, 0)) << c.text;
        }
        EXPECT_EQ(errors, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.text;
    }
    // A widening of exactly the largest is taken.
    g.SetCells(3, 0, "20");
    EXPECT_TRUE(f.CommitSuperCell(3, 0));
    EXPECT_DOUBLE_EQ(static_cast<double>(f.Rows()[0].wideningLeft), 20);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.Rows()[0].superLeft), 2.5);
    // Deleting the last row leaves an empty table with one empty grid row.
    f.DelButClick(nullptr);
    EXPECT_TRUE(f.Rows().empty());
    EXPECT_TRUE(LoadSuperTable().empty());
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.Cells(0, 0), "");
}

TEST_F(ApplySuper, TheEditWorksOnTheMasterAlignmentAndGivesBackTheEntryWorkedOn)
{
    CircularRoad(true);
    SuperelevationRecord row = EmptySuperRow();
    row.station = 500;
    row.superLeft = row.superRight = -2;
    ASSERT_TRUE(StoreSuperTable({row}));
    struct Case {
        const char* name;
        bool longSection, withVertical;
    };
    for (const Case c : {Case{"plan", false, false}, Case{"long section", true, true},
                         Case{"long section without a vertical alignment", true, false}}) {
        SCOPED_TRACE(c.name);
        RoadEditState().verticalMode = c.longSection;
        RoadModel().verticalChains[0].count = c.withVertical ? 1 : 0;
        SelectRoad(2);
        ProgramModels().Super->Configuration()->PickFilter = 0;
        WriteSysDatInteger(SuperSettingPivot, 1);
        const std::size_t prompts = prompter.Prompts().size();
        TApplySuperForm f(nullptr);
        EXPECT_FALSE(f.InsBut->Enabled());
        EXPECT_TRUE(f.BeginSuperelevationEdit());
        f.FormShow(nullptr);
        const bool refused = c.longSection && !c.withVertical;
        EXPECT_EQ(f.Begun(), !refused);
        EXPECT_EQ(RoadEditState().verticalMode, c.longSection);
        if (refused) {
            // Said so; nothing set up, nothing of the road's touched on closing.
            ASSERT_EQ(prompter.Prompts().size(), prompts + 1);
            EXPECT_EQ(prompter.LastText(), LoadLangString(SuperNoVerticalText));
            for (TControl* k : std::initializer_list<TControl*>{f.InsBut, f.DelBut, f.ApplyButton, f.SuperGrid})
                EXPECT_FALSE(k->Enabled()) << k->Name();
            EXPECT_TRUE(f.Rows().empty());
            EXPECT_EQ(RoadCursor().entry, 2);
            EXPECT_EQ(ProgramModels().Super->Configuration()->PickFilter, 0u);
            WriteSysDatInteger(SuperSettingPivot, 3);
        } else {
            EXPECT_EQ(prompter.Prompts().size(), prompts);
            EXPECT_EQ(RoadCursor().entry, 0);
            EXPECT_EQ(ProgramModels().Super->Configuration()->PickFilter, DefaultPickFilter);
            for (TControl* k : std::initializer_list<TControl*>{f.InsBut, f.DelBut, f.ApplyButton, f.SuperGrid,
                                                                 f.PivotBox, f.ReportBut, f.ClearSuper, f.Pivot,
                                                                 f.Markers, f.AutoInsert})
                EXPECT_TRUE(k->Enabled()) << k->Name();
            EXPECT_EQ(f.Rows().size(), 1u);
            EXPECT_EQ(f.PivotDefault(), 1);
            f.Pivot->SetItemIndex(2);
            f.PivotChange(nullptr);
        }
        bool canClose = false;
        f.FormCloseQuery(nullptr, canClose);
        EXPECT_TRUE(canClose);
        TCloseAction action = caHide;
        f.FormClose(nullptr, action);
        EXPECT_EQ(RoadCursor().entry, 2);
        EXPECT_EQ(RoadEditState().verticalMode, c.longSection);
        EXPECT_EQ(LoadSuperTable().size(), 1u);
        // The pivot default is kept for the next edit (left alone by a refused one).
        EXPECT_EQ(ReadSysDatInteger(SuperSettingPivot), refused ? 3 : 2);
    }
    RoadEditState().verticalMode = false;
}

TEST_F(ApplySuper, TheRoadMenusCommandOpensTheEditOnceAndItsWindowGoesWithIt)
{
    CircularRoad(true);
    InstallSuperelevationCommand();
    const auto command = VesqorSeams().Commands.at("Superelevation");
    PellamState().RoadOpen = false;
    command();
    EXPECT_EQ(TApplySuperForm::Instance(), nullptr);
    PellamState().RoadOpen = true;
    SelectRoad(3);
    command();
    TApplySuperForm* form = TApplySuperForm::Instance();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->MainWindowState(), 6);
    EXPECT_TRUE(form->Begun());
    EXPECT_EQ(RoadCursor().entry, 0);
    EXPECT_EQ(form->CurrentCurve().curveType, 0);
    // Again: the open window, not a second one.
    command();
    EXPECT_EQ(TApplySuperForm::Instance(), form);
    form->CloseButtonClick(nullptr);
    Application()->ProcessMessages();
    EXPECT_EQ(TApplySuperForm::Instance(), nullptr);
    EXPECT_EQ(RoadCursor().entry, 3);
}

TEST_F(ApplySuper, TheGridPaintsTheCurvesRowsTabAddsARowAndEnterCommits)
{
    CircularRoad(true);
    TApplySuperForm f(nullptr);
    ASSERT_TRUE(f.BeginSuperelevationEdit());
    f.FormShow(nullptr);
    TPellamGrid& g = *f.SuperGrid;
    // Without rows the pivot chosen waits in the pivot column for the first row.
    f.Pivot->SetItemIndex(1);
    f.PivotChange(nullptr);
    EXPECT_EQ(f.PivotBox->ItemIndex(), 1);
    EXPECT_EQ(g.Col(), 5);
    EXPECT_EQ(g.Cells(5, 0), LoadLangString(SuperPivotText[1]));
    Design(f, "8");
    f.ApplyButtonClick(nullptr);
    ASSERT_EQ(f.Rows().size(), 8u);
    EXPECT_EQ(+f.Rows()[0].pivotCode, 1);

    // Tab in the pivot column of the last row puts a row in after it, its station cell chosen;
    // Shift+Tab there, or Tab in another column, moves on as usual.
    struct TabCase {
        int col, row;
        TShiftState shift;
        std::size_t rows;
    };
    for (const TabCase c : {TabCase{5, 7, ssShift, 8}, TabCase{4, 7, 0, 8}, TabCase{5, 3, 0, 8}, TabCase{5, 7, 0, 9}}) {
        g.SetRow(c.row);
        g.SetCol(c.col);
        unsigned short key = VK_TAB;
        g.KeyDown(key, c.shift);
        EXPECT_EQ(f.Rows().size(), c.rows) << c.col << "," << c.row;
    }
    EXPECT_EQ(g.RowCount(), 9);
    EXPECT_EQ(g.Row(), 8);
    EXPECT_EQ(g.Col(), 0);
    // Passing through the station cells left the transition's rows their parts in it.
    const std::uint8_t kinds[] = {0, 10, 3, 4, 5, 6, 10, 9};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(+f.Rows()[i].type, +kinds[i]) << i;
    EXPECT_EQ(LoadSuperTable().size(), 9u);
    EXPECT_EQ(+f.Rows()[8].pivotCode, 1);

    // Enter commits the cell typed; a text that does not read is named and the row kept.
    g.SetCells(0, 8, "1500");
    unsigned short enter = VK_RETURN;
    g.KeyDown(enter, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.Rows()[8].station), 1500);
    EXPECT_DOUBLE_EQ(static_cast<double>(LoadSuperTable()[8].station), 1500);
    const std::size_t prompts = prompter.Prompts().size();
    g.SetCells(0, 8, "abc");
    enter = VK_RETURN;
    g.KeyDown(enter, 0);
    EXPECT_EQ(prompter.Prompts().size(), prompts + 1);
    EXPECT_NE(prompter.LastText().find("abc"), std::string::npos) << prompter.LastText();
    EXPECT_DOUBLE_EQ(static_cast<double>(f.Rows()[8].station), 1500);

    // The curve's transition rows on the window colour, the row after it on the button face.
    ASSERT_TRUE(g.OnDrawCell);
    RecordingCanvas rec;
    g.Canvas.SetHandle(&rec.dc);
    for (const auto& [row, colour] : {std::pair{0, clWindow}, std::pair{7, clWindow}, std::pair{8, clBtnFace}}) {
        rec.Clear();
        g.Canvas.Brush.Color = clNone;
        g.OnDrawCell(&g, 1, row, Rect(0, 0, 70, 20), 0);
        EXPECT_EQ(g.Canvas.Brush.Color, colour) << row;
        EXPECT_EQ(rec.Of("FillRect").size(), 1u) << row;
        const std::vector<std::string> texts = rec.Of("Text");
        ASSERT_EQ(texts.size(), 1u) << row;
        EXPECT_NE(texts[0].find(g.Cells(1, row)), std::string::npos) << texts[0];
    }
    g.Canvas.SetHandle(nullptr);
}

TEST_F(ApplySuper, ClearingACurvesRowsOrTheWholeTableAsksFirst)
{
    // Two right-hand arcs, 1000-1200 and 1700-1800, each with its transition.
    const std::string dc = "00NMSDR33 V04-04                        11  1 \r\n" + SuperDCLine("28", {"C"}) +
                           SuperDCLine("84", {"0", "90", "1000", "5000"}) + SuperDCLine("31", {"90", "1000"}) +
                           SuperDCLine("32", {"200", "300"}) + SuperDCLine("31", {"?", "500"}) +
                           SuperDCLine("32", {"100", "300"}) + SuperDCLine("31", {"?", "500"});
    SetDCImportFileName(dir.write("c4.sdr", dc));
    ASSERT_TRUE(ImportRoadFromDCFile(false));
    errors.clear();
    TApplySuperForm f(nullptr);
    ASSERT_TRUE(f.BeginSuperelevationEdit());
    f.FormShow(nullptr);
    const int first = f.IPBar->Position();
    for (const int ip : {first, first + 1}) {
        ASSERT_TRUE(f.SelectIP(ip));
        Design(f, "8");
        f.ApplyButtonClick(nullptr);
    }
    ASSERT_EQ(f.Rows().size(), 16u);
    ASSERT_TRUE(f.SelectIP(first));
    // Clear PI: the first curve's rows, from its normal crossfall row before to the one after,
    // named by their stations; Cancel keeps them.
    prompter.Answer(IDCANCEL);
    f.ClearPIButClick(nullptr);
    EXPECT_NE(prompter.LastText().find("0+961.000"), std::string::npos) << prompter.LastText();
    EXPECT_NE(prompter.LastText().find("1+239.000"), std::string::npos) << prompter.LastText();
    EXPECT_EQ(f.Rows().size(), 16u);
    prompter.Answer(IDOK);
    f.ClearPIButClick(nullptr);
    ASSERT_EQ(f.Rows().size(), 8u);
    EXPECT_GT(static_cast<double>(f.Rows()[0].station), 1600);
    EXPECT_EQ(LoadSuperTable().size(), 8u);
    EXPECT_EQ(f.SuperGrid->RowCount(), 8);
    // Clear All: Cancel keeps the table, OK empties it.
    prompter.Answer(IDCANCEL);
    f.ClearSuperClick(nullptr);
    EXPECT_EQ(prompter.LastText(), LoadLangString(SuperClearAllText));
    EXPECT_EQ(f.Rows().size(), 8u);
    prompter.Answer(IDOK);
    f.ClearSuperClick(nullptr);
    EXPECT_TRUE(f.Rows().empty());
    EXPECT_TRUE(LoadSuperTable().empty());
    EXPECT_EQ(f.SuperGrid->RowCount(), 1);
    EXPECT_EQ(ProgramModels().Super->FEntityManager->LivePointCount(), 0);
}

TEST_F(ApplySuper, TheReportIsWrittenAndShown)
{
    CircularRoad(true);
    std::string shown;
    RoadDataSeams().GetRoadReportDir = [this] { return folder; };
    RoadDataSeams().OpenReportFile = [&](const std::string& p) {
        shown = p;
        return true;
    };
    TApplySuperForm f(nullptr);
    f.BeginSuperelevationEdit();
    f.FormShow(nullptr);
    Design(f, "8");
    f.ApplyButtonClick(nullptr);
    f.ReportButClick(nullptr);
    ASSERT_EQ(shown, f.ReportFile());
    std::ifstream in(shown);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("</html>"), std::string::npos);
    EXPECT_NE(text.find("1+036.000"), std::string::npos) << text.substr(0, 2000);
}

}  // namespace

// The diagram window: opened with the form on the superelevation model, zoomed to the run-off of
// the curve shown and following the IP chosen unless its view is held, closed with the form.
TEST_F(ApplySuper, TheDiagramWindowFollowsTheCurveShown)
{
    // Two curves: arcs 1000-1200 and 1700-1900.
    const std::string dc = "00NMSDR33 V04-04                        11  1 \r\n" + SuperDCLine("28", {"C"}) +
                           SuperDCLine("84", {"0", "90", "1000", "5000"}) + SuperDCLine("31", {"90", "1000"}) +
                           SuperDCLine("32", {"200", "300"}) + SuperDCLine("31", {"?", "500"}) +
                           SuperDCLine("32", {"200", "-300"}) + SuperDCLine("31", {"?", "500"});
    SetDCImportFileName(dir.write("two.sdr", dc));
    ASSERT_TRUE(ImportRoadFromDCFile(false));
    errors.clear();
    const std::string folder = dir.path();
    auto manager = std::make_unique<TDisplayManager>();
    manager->ProjectFolder = [folder] { return folder; };
    manager->RunFolder = [folder] { return folder + "/"; };
    SetDisplayManager(manager.get());
    {
        TApplySuperForm f(nullptr);
        ASSERT_TRUE(f.BeginSuperelevationEdit());
        f.FormShow(nullptr);
        TSuperDisplayForm* diagram = f.Diagram();
        ASSERT_NE(diagram, nullptr);
        EXPECT_EQ(manager->Displays.Count(), 1);
        EXPECT_EQ(diagram->Model(), ProgramModels().Super);
        EXPECT_TRUE(diagram->Visible());
        EXPECT_EQ(diagram->BaseCaption, LoadLangString(SuperDiagramCaptionText));
        diagram->MapSurface->ResizeTo(400, 200);
        // Without rows there is nothing to zoom to.
        EXPECT_FALSE(f.ZoomDiagramToCurve());
        // Both curves put in.
        ASSERT_TRUE(f.SelectIP(1));
        Design(f, "8");
        f.ApplyButtonClick(nullptr);
        ASSERT_TRUE(f.SelectIP(2));
        Design(f, "6");
        f.ApplyButtonClick(nullptr);
        ASSERT_EQ(f.Rows().size(), 16u);
        // The IP chosen moves the view to its curve; the table being longer than the grid shows,
        // the grid follows to the curve's first row.
        ASSERT_LT(f.SuperGrid->VisibleRowCount(), 16);
        f.SuperGrid->SetRow(12);
        ASSERT_TRUE(f.SelectIP(1));
        EXPECT_EQ(f.SuperGrid->TopRow(), 0);
        EXPECT_EQ(f.SuperGrid->Row(), 0);
        const double firstFrom = diagram->MapSurface->OriginX, firstTo = diagram->MapSurface->LimitX;
        EXPECT_NEAR(firstFrom, 961, 1e-6);
        EXPECT_LT(firstTo, 1900);
        EXPECT_NEAR(diagram->MapSurface->LimitY, 12, 1e-6) << "1.5 times the largest superelevation";
        ASSERT_TRUE(f.SelectIP(2));
        EXPECT_EQ(f.SuperGrid->TopRow(), 8);
        EXPECT_EQ(f.SuperGrid->Row(), 8);
        EXPECT_GT(diagram->MapSurface->OriginX, 1200);
        EXPECT_GT(diagram->MapSurface->LimitX, 1900);
        // Held: the view stays where the user put it.
        diagram->MapSurface->SetWindow(-1000, -1000, 1000, 1000, 0);
        diagram->HoldViewClick();
        ASSERT_TRUE(f.SelectIP(1));
        EXPECT_NEAR(diagram->MapSurface->OriginX, -1000, 1e-9);
        diagram->HoldViewClick();
        ASSERT_TRUE(f.SelectIP(2));
        ASSERT_TRUE(f.SelectIP(1));
        EXPECT_NEAR(diagram->MapSurface->OriginX, firstFrom, 1e-9);
        // The window cannot be closed by the user, only with the form.
        diagram->Close();
        Application()->ProcessMessages();
        EXPECT_EQ(manager->Displays.Count(), 1);
        TCloseAction action = caHide;
        f.FormClose(nullptr, action);
        Application()->ProcessMessages();
        EXPECT_EQ(manager->Displays.Count(), 0);
        EXPECT_EQ(f.Diagram(), nullptr);
    }
    manager->ProjectFolder = [] { return std::string(); };
    manager.reset();
    SetDisplayManager(nullptr);
    Application()->ProcessMessages();
}
