// The "Templates" window over a road from 0 to 500 and two template libraries: what it shows on
// opening, typed stations and their limits, insert, delete and Delete All, template choices, the
// checks before OK, Cancel putting everything back, the library change and the report.
#include "road/editor/EditorSeams.h"
#include "road/editor/TemplatesForm.h"

#include "road/editor/EditRoadForm.h"
#include "road/editor/TemplateAssignments.h"
#include "road/editor/TemplateRegions.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadStrings.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/tests/RoadFormsTest.h"
#include "testing/TempDir.h"

#include "road/roaddata/RoadStrings.h"
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class TemplatesFormTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetTemplateLibrary();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().RoadCondition = [this](int kind, long double) { conditions.push_back(kind); };
        RoadDataSeams().GetRoadReportDir = [this] { return dir.path(); };
        RoadDataSeams().OpenReportFile = [this](const std::string& p) {
            opened.push_back(p);
            return true;
        };
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        RoadModel().masterStart = 0;
        RoadModel().masterEnd = 500;
        RoadModel().roadName = "MAIN";
        StringEntry(0).used = 1;
        PellamState().RoadOpen = true;
        // Library 1 "Standard" with ROAD and RAMP, library 2 "Alpha" with WIDE.
        bool existed = false;
        ASSERT_TRUE(CreateTemplateLibrary("Standard", existed));
        ASSERT_TRUE(TemplateCreate("ROAD"));
        ASSERT_TRUE(TemplateCreate("RAMP"));
        ASSERT_TRUE(SaveTemplateLibrary());
        ASSERT_TRUE(CreateTemplateLibrary("Alpha", existed));
        ASSERT_TRUE(TemplateCreate("WIDE"));
        ASSERT_TRUE(SaveTemplateLibrary());
        ASSERT_TRUE(SelectTemplateLibrary("Standard", false));
    }
    void TearDown() override
    {
        EditRoadHooks() = TEditRoadHooks{};
        PellamState().RoadOpen = false;
        FreeRoadModelTables();
        ResetTemplateLibrary();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadFormsTest::TearDown();
    }
    static void Add(int entry, double station, const std::string& left, const std::string& right)
    {
        RoadModel().templateChains[entry].current = RoadModel().templateChains[entry].last;
        TemplateChangeRecord r{};
        r.station = station;
        SetAssignmentTemplate(r, -1, left);
        SetAssignmentTemplate(r, 1, right);
        InsertAssignment(entry, r);
    }
    using Rows = std::vector<std::vector<std::string>>;
    static Rows Grid(TTemplatesForm& f)
    {
        Rows out;
        for (int r = 1; r < f.SectionGrid->RowCount(); ++r)
            out.push_back({f.SectionGrid->Cells(0, r), f.SectionGrid->Cells(1, r), f.SectionGrid->Cells(2, r)});
        return out;
    }
    static std::vector<std::pair<double, double>> Regions()
    {
        std::vector<std::pair<double, double>> out;
        for (const RangeRecord& r : ReadRegions()) out.emplace_back(static_cast<double>(r.start.station), static_cast<double>(r.end.station));
        return out;
    }
    static std::vector<std::tuple<double, std::string, std::string>> Master(int entry = 0)
    {
        std::vector<std::tuple<double, std::string, std::string>> out;
        for (int n : AssignmentList(entry)) {
            TemplateChangeRecord r{};
            PagedArrayGet(RoadModel().templateChanges, n, &r);
            out.emplace_back(static_cast<double>(r.station), AssignmentTemplate(r, -1), AssignmentTemplate(r, 1));
        }
        return out;
    }
    // Types a station into a row and leaves the cell.
    static bool Type(TTemplatesForm& f, int row, const std::string& text)
    {
        f.SectionGrid->FocusCell(0, row);
        f.SectionGrid->SetCells(0, row, text);
        return f.CommitStationCell(row);
    }
    static void Choose(TTemplatesForm& f, int row, int col, const std::string& shown)
    {
        ASSERT_TRUE(f.SectionGrid->FocusCell(col, row));
        TPellamComboBox* box = col == 1 ? f.LCombo : f.RCombo;
        const int i = box->Items.IndexOf(shown);
        ASSERT_GE(i, 0) << shown;
        box->UserSelect(i);
    }
    using Spans = std::vector<std::pair<double, double>>;
    using Names = std::vector<std::tuple<double, std::string, std::string>>;
    suite_testing::TempDir dir;
    std::vector<int> conditions;
    std::vector<std::string> opened;
    const std::string none = "No template", interp = "Interpolated";
};

}  // namespace

TEST_F(TemplatesFormTest, OpeningMakesTheDefaultRegionAndListsLibrariesAndTemplates)
{
    Add(0, 200, "ROAD", "*");
    TTemplatesForm f(nullptr);
    f.ShowSemiModal();
    EXPECT_EQ(f.Caption(), "Templates");
    // The road had no region: one from start to end, split at the assignment at 200.
    EXPECT_EQ(Regions(), (Spans{{0, 200}, {200, 500}}));
    EXPECT_EQ(Master(), (Names{{200, "ROAD", "*"}}));
    EXPECT_EQ(Grid(f), (Rows{{"0+000.000", none, none}, {"0+200.000", "ROAD", interp}}));
    EXPECT_EQ(f.SectionGrid->Cells(0, 0), "Start station");
    // Libraries in case-insensitive order, the current one selected; the lists hold none,
    // interpolate and the current library's templates.
    ASSERT_EQ(f.LibraryCombo->Items.Count(), 2);
    EXPECT_EQ(f.LibraryCombo->Items[0], "Alpha");
    EXPECT_EQ(f.LibraryCombo->Text(), "Standard");
    ASSERT_EQ(f.LCombo->Items.Count(), 4);
    EXPECT_EQ(f.LCombo->Items[0], none);
    EXPECT_EQ(f.LCombo->Items[1], interp);
    EXPECT_GE(f.LCombo->Items.IndexOf("RAMP"), 2);
    EXPECT_EQ(f.SectionGrid->Row(), 1);
    // The road start cannot be selected.
    EXPECT_FALSE(f.SectionGrid->CellSelectable(0, 1));
    // Moving to another row: each list lies over its own cell and shows that row's template;
    // the row left keeps its texts.
    ASSERT_TRUE(f.SectionGrid->FocusCell(1, 2));
    const TRect cell = f.SectionGrid->CellRect(1, 2);
    EXPECT_EQ(f.LCombo->Left(), f.SectionGrid->Left() + cell.Left + 2);
    EXPECT_GT(cell.Left, 0);
    EXPECT_EQ(f.LCombo->Text(), "ROAD");
    EXPECT_EQ(f.RCombo->Text(), interp);
    EXPECT_EQ(Grid(f), (Rows{{"0+000.000", none, none}, {"0+200.000", "ROAD", interp}}));
    f.CancelButClick(f.CancelBut);
    // A master list without any record gets one at the start with no template either side.
    ClearAssignments(0);
    WriteRegions({});
    TTemplatesForm g(nullptr);
    g.ShowSemiModal();
    EXPECT_EQ(Master(), (Names{{0, "", ""}}));
    EXPECT_EQ(Regions(), (Spans{{0, 500}}));
    g.CancelButClick(g.CancelBut);
}

// A new road without IPs: the row's station has no place in the plan, so it is not marked, and
// that is no damaged road.
TEST_F(TemplatesFormTest, ARoadWithoutIPsOpensWithoutAMarkOrARoadCondition)
{
    int marks = 0;
    EditorAddStationMark = [&](bool, int, double, double) { ++marks; };
    ASSERT_EQ(RoadModel().ipChains[0].first, 0);
    TTemplatesForm f(nullptr);
    f.ShowSemiModal();
    EXPECT_EQ(Regions(), (Spans{{0, 500}}));
    EXPECT_EQ(marks, 0);
    EXPECT_TRUE(conditions.empty()) << ::testing::PrintToString(conditions);
    f.CancelButClick(f.CancelBut);
    EditorAddStationMark = nullptr;
}

TEST_F(TemplatesFormTest, WithoutAnOpenRoadTheWindowStaysEmpty)
{
    PellamState().RoadOpen = false;
    prompter.Answer(IDOK);
    TTemplatesForm f(nullptr);
    f.ShowSemiModal();
    EXPECT_EQ(prompter.LastText(), "No road is open.");
    EXPECT_EQ(RoadModel().rangeCount, 0);
    EXPECT_EQ(f.SectionGrid->Cells(0, 1), "");
    f.OkButClick(f.OkBut);
}

TEST_F(TemplatesFormTest, TypedStationsAreCheckedAgainstTheirLimits)
{
    Add(0, 0, "ROAD", "ROAD");
    Add(0, 200, "RAMP", "RAMP");
    Add(0, 300, "ROAD", "ROAD");
    TTemplatesForm f(nullptr);
    f.ShowSemiModal();
    ASSERT_EQ(Regions(), (Spans{{0, 200}, {200, 300}, {300, 500}}));
    // Row 3 may lie from 200 to 500; 520 is refused with the limits and the cell goes back.
    prompter.Answer(IDOK);
    EXPECT_FALSE(Type(f, 3, "520"));
    EXPECT_EQ(prompter.LastText(), "The station must lie between 0+200.000 and 0+500.000.");
    EXPECT_EQ(f.SectionGrid->Cells(0, 3), "0+300.000");
    EXPECT_EQ(Regions(), (Spans{{0, 200}, {200, 300}, {300, 500}}));
    // An unreadable text leaves the cell invalid: no other cell may be selected.
    EXPECT_FALSE(Type(f, 3, "abc"));
    EXPECT_FALSE(f.StationEditValid());
    // A move within the limits takes the assignment along and ends the region before there.
    const int prompts = static_cast<int>(prompter.Prompts().size());
    EXPECT_TRUE(Type(f, 3, "350"));
    EXPECT_EQ(static_cast<int>(prompter.Prompts().size()), prompts);
    EXPECT_EQ(Regions(), (Spans{{0, 200}, {200, 350}, {350, 500}}));
    EXPECT_EQ(std::get<0>(Master().back()), 350);
    EXPECT_TRUE(RoadFlags().modified);
    // The previous region's start is within the limits: accepted, but OK stops on condition 75.
    EXPECT_TRUE(Type(f, 3, "200"));
    EXPECT_EQ(f.SectionGrid->Cells(0, 3), "0+200.000");
    prompter.Answer(IDOK);
    f.OkButClick(f.OkBut);
    EXPECT_EQ(conditions, (std::vector<int>{RegionConditionNoLength}));
    EXPECT_TRUE(f.Visible());
    f.CancelButClick(f.CancelBut);
}

TEST_F(TemplatesFormTest, InsertDeleteAndDeleteAll)
{
    TTemplatesForm f(nullptr);
    f.ShowSemiModal();
    // Appended after the only row: it starts at the end of the first, which is the road's end.
    f.SectionGrid->FocusCell(1, 1);
    f.InsButClick(f.InsBut);
    EXPECT_EQ(Regions(), (Spans{{0, 500}, {500, 500}}));
    EXPECT_EQ(f.SectionGrid->Row(), 2);
    EXPECT_EQ(f.SectionGrid->Col(), 0);
    ASSERT_TRUE(Type(f, 2, "250"));
    EXPECT_EQ(Regions(), (Spans{{0, 250}, {250, 500}}));
    // Inserted in the middle and left at no length: OK is blocked with condition 75.
    f.SectionGrid->FocusCell(1, 1);
    f.InsButClick(f.InsBut);
    EXPECT_EQ(Regions(), (Spans{{0, 250}, {250, 250}, {250, 500}}));
    f.OkButClick(f.OkBut);
    EXPECT_EQ(conditions, (std::vector<int>{RegionConditionNoLength}));
    // Deleting the second extends the first; the first cannot be deleted.
    f.SectionGrid->FocusCell(1, 2);
    f.DelButClick(f.DelBut);
    f.SectionGrid->FocusCell(1, 2);
    f.DelButClick(f.DelBut);
    EXPECT_EQ(Regions(), (Spans{{0, 500}}));
    EXPECT_EQ(f.SectionGrid->RowCount(), 2);
    prompter.Answer(IDOK);
    f.SectionGrid->FocusCell(1, 1);
    f.DelButClick(f.DelBut);
    EXPECT_EQ(prompter.LastText(), "The first region cannot be deleted.");
    // Delete All asks; Cancel keeps everything, OK leaves one region and one empty assignment.
    Add(0, 100, "ROAD", "ROAD");
    AddRegionBoundary(100);
    prompter.Answer(IDCANCEL);
    f.DelAllButClick(f.DelAllBut);
    EXPECT_EQ(Regions(), (Spans{{0, 100}, {100, 500}}));
    prompter.Answer(IDOK);
    f.DelAllButClick(f.DelAllBut);
    EXPECT_EQ(Regions(), (Spans{{0, 500}}));
    EXPECT_EQ(Master(), (Names{{0, "", ""}}));
    EXPECT_EQ(Grid(f), (Rows{{"0+000.000", none, none}}));
    f.CancelButClick(f.CancelBut);
}

TEST_F(TemplatesFormTest, ChoicesAreStoredAndAnInterpolatedStartBlocksOK)
{
    Add(0, 0, "", "");
    Add(0, 300, "RAMP", "RAMP");
    TTemplatesForm f(nullptr);
    f.ShowSemiModal();
    Choose(f, 1, 1, "ROAD");
    Choose(f, 1, 2, interp);
    EXPECT_EQ(Master(), (Names{{0, "ROAD", "*"}, {300, "RAMP", "RAMP"}}));
    EXPECT_EQ(Grid(f)[0], (std::vector<std::string>{"0+000.000", "ROAD", interp}));
    // The first record cannot interpolate: OK reports condition 78 and the window stays.
    f.OkButClick(f.OkBut);
    EXPECT_EQ(conditions, (std::vector<int>{AssignmentCondition}));
    EXPECT_TRUE(f.Visible());
    // A choice on a row without a record of its own adds one at its station.
    f.SectionGrid->FocusCell(1, 1);
    f.InsButClick(f.InsBut);
    ASSERT_TRUE(Type(f, 2, "100"));
    // The new region started where two regions started: the record there was copied.
    EXPECT_EQ(Master(), (Names{{0, "ROAD", "*"}, {100, "RAMP", "RAMP"}, {300, "RAMP", "RAMP"}}));
    Choose(f, 1, 2, none);
    Choose(f, 2, 1, "ROAD");
    EXPECT_EQ(Master(), (Names{{0, "ROAD", ""}, {100, "ROAD", "RAMP"}, {300, "RAMP", "RAMP"}}));
    // OK with sound lists closes the window and rebuilds the road's plan display.
    int rebuilt = 0;
    EditRoadHooks().UpdateRoadDisplay = [&rebuilt] { ++rebuilt; };
    conditions.clear();
    f.OkButClick(f.OkBut);
    EXPECT_TRUE(conditions.empty());
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(rebuilt, 1);
}

TEST_F(TemplatesFormTest, CancelPutsBackRegionsAssignmentsAndTheLibrary)
{
    StringEntry(3).used = 1;
    Add(0, 0, "ROAD", "ROAD");
    Add(0, 200, "RAMP", "RAMP");
    Add(3, 200, "ROAD", "");
    TTemplatesForm f(nullptr);
    f.ShowSemiModal();
    const Spans regions = Regions();
    const Names master = Master(), other = Master(3);
    ASSERT_TRUE(Type(f, 2, "250"));
    Choose(f, 1, 1, "RAMP");
    f.SectionGrid->FocusCell(1, 2);
    f.InsButClick(f.InsBut);
    ASSERT_TRUE(Type(f, 3, "400"));
    prompter.Answer(IDYES);
    f.LibraryCombo->UserSelect(f.LibraryCombo->Items.IndexOf("Alpha"));
    EXPECT_EQ(TemplateLibraryName(GetTemplateLibraryIndex()), "Alpha");
    EXPECT_NE(Master(), master);
    EXPECT_NE(Master(3), other);
    int rebuilt = 0;
    EditRoadHooks().UpdateRoadDisplay = [&rebuilt] { ++rebuilt; };
    f.CancelButClick(f.CancelBut);
    EXPECT_EQ(rebuilt, 0);
    EXPECT_EQ(Regions(), regions);
    EXPECT_EQ(Master(), master);
    EXPECT_EQ(Master(3), other);
    EXPECT_EQ(TemplateLibraryName(GetTemplateLibraryIndex()), "Standard");
}

TEST_F(TemplatesFormTest, ChangingTheLibraryAsksFirst)
{
    Add(0, 0, "ROAD", "RAMP");
    TTemplatesForm f(nullptr);
    f.ShowSemiModal();
    const int alpha = f.LibraryCombo->Items.IndexOf("Alpha");
    // No: the list goes back, nothing changes.
    prompter.Answer(IDNO);
    f.LibraryCombo->UserSelect(alpha);
    EXPECT_EQ(f.LibraryCombo->Text(), "Standard");
    EXPECT_EQ(Master(), (Names{{0, "ROAD", "RAMP"}}));
    const std::string question = prompter.LastText();
    EXPECT_NE(question.find("Changing the template library"), std::string::npos);
    EXPECT_NE(question.find("\nDo you want to change the library?"), std::string::npos);
    // Yes: every name cleared, the library current and the road's, its templates listed.
    prompter.Answer(IDYES);
    f.LibraryCombo->UserSelect(alpha);
    EXPECT_EQ(Master(), (Names{{0, "", ""}}));
    const int roadLibrary = SettingsA().templateLibrary;
    EXPECT_EQ(roadLibrary, GetTemplateLibraryIndex());
    EXPECT_EQ(TemplateLibraryName(GetTemplateLibraryIndex()), "Alpha");
    EXPECT_EQ(f.LCombo->Items.Count(), 3);
    EXPECT_EQ(f.LCombo->Items[2], "WIDE");
    EXPECT_EQ(Grid(f), (Rows{{"0+000.000", none, none}}));
    f.OkButClick(f.OkBut);
}

TEST_F(TemplatesFormTest, AStationPickedInThePlanGoesIntoTheStationCell)
{
    Add(0, 0, "ROAD", "ROAD");
    Add(0, 200, "RAMP", "RAMP");
    TTemplatesForm f(nullptr);
    f.ShowSemiModal();
    f.SectionGrid->SetFocus();
    ASSERT_TRUE(f.AcceptsFieldPick());
    TFFIFieldSet& packets = f.GetFieldInfoPackets(0);
    ASSERT_GE(packets.Count(), 1);
    TFFIInfoPacket& p = packets[packets.Count() - 1];
    EXPECT_EQ(static_cast<int>(p.FieldType), 94);
    ASSERT_NE(p.Reference, nullptr);
    EXPECT_EQ(p.Reference->kind, 5);
    // Only while the station column is current.
    f.SectionGrid->FocusCell(1, 2);
    p.SetReal(120);
    EXPECT_EQ(Regions(), (Spans{{0, 200}, {200, 500}}));
    f.SectionGrid->FocusCell(0, 2);
    p.SetReal(120);
    EXPECT_EQ(f.SectionGrid->Cells(0, 2), "0+120.000");
    EXPECT_EQ(Regions(), (Spans{{0, 120}, {120, 500}}));
    f.CancelButClick(f.CancelBut);
}

TEST_F(TemplatesFormTest, TheReportListsEveryAssignmentStationAsValidHtml)
{
    StringEntry(2).used = 1;
    Add(0, 0, "ROAD", "R<1>");
    Add(0, 300, "*", "RAMP");
    Add(2, 150, "RAMP", "");
    // The master named "Centre"; string 2 has no name and is shown by its number.
    std::uint8_t* name = StringRecord(0) + StringName;
    name[0] = 6;
    std::memcpy(name + 1, "Centre", 6);
    // A frame as the reports write it: a text block left open after the header.
    RoadDataSeams().WriteHtmlReportHeader = [](std::FILE* file, const std::string& title) {
        std::fprintf(file, "<html><head><title>%s</title></head><body>\n<xmp>\n", title.c_str());
    };
    RoadDataSeams().WriteHtmlReportFooter = [](std::FILE* file) { std::fprintf(file, "</xmp>FOOT</body></html>\n"); };
    TTemplatesForm f(nullptr);
    f.ShowSemiModal();
    f.ReportButClick(f.ReportBut);
    const std::string path = dir.path() + "MAIN Templates.htm";
    ASSERT_EQ(opened, (std::vector<std::string>{path}));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string html = text.str();
    EXPECT_NE(html.find("<td>0+000.000</td><td>Centre</td><td>ROAD</td><td>R&lt;1&gt;</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>0+150.000</td><td>2</td><td>RAMP</td><td>No template</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>0+300.000</td><td>Centre</td><td>Interpolated</td><td>RAMP</td>"), std::string::npos) << html;
    // The report frame's text block is shut around the table.
    const std::size_t table = html.find("<table"), shut = html.rfind("</xmp>", table);
    ASSERT_NE(table, std::string::npos);
    ASSERT_NE(shut, std::string::npos) << html;
    EXPECT_EQ(html.find("<xmp>", shut), html.find("<xmp>", table)) << html;
    EXPECT_GT(html.find("<xmp>", table), html.find("</table>")) << html;
    EXPECT_NE(html.find("FOOT"), std::string::npos);
    if (std::system("command -v xmllint > /dev/null 2>&1") == 0)
        EXPECT_EQ(std::system(("xmllint --html --noout '" + path + "' 2>/dev/null").c_str()), 0);
    // Regions out of order: no report.
    opened.clear();
    f.SectionGrid->FocusCell(1, 1);
    f.InsButClick(f.InsBut);
    f.ReportButClick(f.ReportBut);
    EXPECT_TRUE(opened.empty());
    f.CancelButClick(f.CancelBut);
}

TEST_F(TemplatesFormTest, ClosingTheWindowItselfChecksAsOKDoesAndTheRoadsPickFilterReturns)
{
    int filterResets = 0;
    RoadDataSeams().ResetPlanPickFilter = [&filterResets] { ++filterResets; };
    TTemplatesForm f(nullptr);
    f.ShowSemiModal();
    EXPECT_EQ(filterResets, 1);
    f.SectionGrid->FocusCell(1, 1);
    f.InsButClick(f.InsBut);
    ASSERT_TRUE(Type(f, 2, "250"));
    f.SectionGrid->FocusCell(1, 1);
    f.InsButClick(f.InsBut);
    ASSERT_EQ(Regions(), (Spans{{0, 250}, {250, 250}, {250, 500}}));
    // Closed by its frame (not OK): the region of no length keeps it open.
    f.Close();
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(conditions, (std::vector<int>{RegionConditionNoLength}));
    // Cancel closes whatever the regions are, and puts them back.
    f.CancelButClick(f.CancelBut);
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(Regions(), (Spans{{0, 500}}));
}

TEST_F(TemplatesFormTest, OpeningFindsTheAssignmentsPlacesOnTheAlignmentAgain)
{
    // A straight master alignment of two IPs from station 0 to 500.
    std::vector<int> numbers;
    int prev = 0;
    for (double north : {0.0, 500.0}) {
        HorizIPRecord r{};
        r.north = north;
        r.entryOuterRadius = r.exitOuterRadius = RoadNull;
        r.curveType = 3;
        r.radius = 1.0;
        const int n = AllocAlignmentRecord();
        InsertIPAfter(0, n, prev, r);
        numbers.push_back(n);
        prev = n;
    }
    HorizIPRecord a{}, b{};
    ReadIPRecord(RoadModel().alignmentTable, numbers[0], a);
    ReadIPRecord(RoadModel().alignmentTable, numbers[1], b);
    ComputeIPTangents(nullptr, a, &b, false);
    ComputeIPTangents(&a, b, nullptr, false);
    a.ts = a.st = a.sc = a.cs = {a.north, a.east};
    b.ts = b.st = b.sc = b.cs = {b.north, b.east};
    WriteIPRecord(RoadModel().alignmentTable, numbers[0], a);
    WriteIPRecord(RoadModel().alignmentTable, numbers[1], b);
    ASSERT_EQ(ComputeIPStations(0), TChainResult::Found);
    Add(0, 0, "ROAD", "ROAD");
    Add(0, 200, "RAMP", "RAMP");
    // A stale place: no IP and a wrong distance.
    for (int n : AssignmentList(0)) {
        TemplateChangeRecord r{};
        PagedArrayGet(RoadModel().templateChanges, n, &r);
        r.ip = 0;
        r.res11[1] = 0xff;
        PagedArrayPut(RoadModel().templateChanges, n, &r);
    }
    TTemplatesForm f(nullptr);
    f.ShowSemiModal();
    for (int n : AssignmentList(0)) {
        TemplateChangeRecord r{};
        PagedArrayGet(RoadModel().templateChanges, n, &r);
        AlignmentPosition stored{}, expected{};
        std::memcpy(&stored, &r, sizeof stored);
        ASSERT_EQ(FindHorizIPAtStation(expected, r.station), TChainResult::Found);
        const int ip = stored.ip, expectedIP = expected.ip, part = stored.part, expectedPart = expected.part;
        const double distance = stored.distance, expectedDistance = expected.distance, station = r.station;
        EXPECT_NE(ip, 0) << station;
        EXPECT_EQ(ip, expectedIP) << station;
        EXPECT_EQ(part, expectedPart) << station;
        EXPECT_DOUBLE_EQ(distance, expectedDistance) << station;
    }
    f.CancelButClick(f.CancelBut);
}
