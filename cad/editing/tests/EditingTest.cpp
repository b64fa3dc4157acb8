// The line work entry dialog (commands 127, 128, 129) and the add text dialog (command 33397)
// driven in the application: what they write is read back with sqlite3, each store checked as one
// undo step; the arcs' geometry is checked against ezdxf's construction tools.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/editing/tCADEditPacket.h"
#include "framework/app/tDialog.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "platform/mfc/TempHeap.h"
#include "testing/FullDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace editing_test {

using cad_test::CADShell;
using cad_test::Sql;

// D has no plan position.
const char* kPlan =
    "INSERT INTO Layer (LayerID, Name) VALUES (1, 'Survey'), (2, 'Roads');"
    "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation, LayerID) VALUES"
    " (1, 'A', 1000, 2000, 10, 1), (2, 'B', 1100, 2000, 11, 1), (3, 'C', 1130, 2040, 12, 1);"
    "INSERT INTO Point (PointID, Name, Elevation, LayerID) VALUES (4, 'D', 13, 1)";

// Points on a circle of radius 100 around O; R1 and R2 lie 100.05 and 100.050001 from O.
const char* kCircle =
    ";INSERT INTO Point (PointID, Name, Easting, Northing, Elevation, LayerID) VALUES"
    " (5, 'O', 2000, 3000, 0, 1), (6, 'Q1', 2100, 3000, 0, 1), (7, 'Q2', 2000, 3100, 0, 1),"
    " (8, 'Q3', 1900, 3000, 0, 1), (9, 'R1', 1899.95, 3000, 0, 1), (10, 'R2', 1899.949999, 3000, 0, 1)";

struct App {
    explicit App(const std::string& name, const std::string& extra = "")
    {
        ok = s.Start() && s.Open(name, std::string(kPlan) + kCircle + extra);
    }
    bool Run(UINT command) { return s.cad->CommandTarget()->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr) != FALSE; }
    std::vector<std::string> Rows(const std::string& sql) { return Sql(s.Database(), sql); }
    std::vector<std::string> Lines() { return Rows("SELECT [Line ID], StartPointID, EndPointID FROM Line ORDER BY 1"); }
    tUndoManager& Undo() { return *tCADSubSystem::TheClient()->TheUndoManager(); }
    std::string UndoName()
    {
        tUndoRecord top;
        return Undo().CanUndo(&top) ? top.name.GetString() : std::string();
    }
    tCADEditPacket* OpenEntry(UINT command = 127)
    {
        Run(command);
        s.shell.Pump();
        return dynamic_cast<tCADEditPacket*>(tSemiModality::TheDialog());
    }
    CADShell s;
    bool ok = false;
};

// Types the text into the field's line as the user would.
void Type(tEditPacket& d, int field, const char* text)
{
    d.SelectField(field);
    ASSERT_TRUE(d.List().UserType(text)) << field;
}

TEST(LineEntry, EachStoreIsOneUndoStepAndTheNextLineStartsWhereItEnded)
{
    App a("Lines");
    ASSERT_TRUE(a.ok);
    tCADEditPacket* d = a.OpenEntry();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Tabs().GetItemCount(), 3);
    EXPECT_EQ(d->CurrentEditor(), &d->LineEditor());
    EXPECT_EQ(d->List().GetCurSel(), d->LineNumber(tLineItemEditor::kFromField)) << "an empty history starts at the from point";

    Type(*d, tLineItemEditor::kFromField, "A");
    Type(*d, tLineItemEditor::kToField, "B");
    d->OnStore();
    EXPECT_EQ(a.Lines(), (std::vector<std::string>{"1|1|2"}));
    EXPECT_EQ(a.UndoName(), LoadStr(tLineItemEditor::kUndoName));
    // The next line begins at B, the to point waits for the user.
    std::int32_t from = 0, to = -1;
    d->LineEditor().Packet()->GetField(tLineItemEditor::kFromField, from);
    d->LineEditor().Packet()->GetField(tLineItemEditor::kToField, to);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 0);
    EXPECT_EQ(d->List().GetCurSel(), d->LineNumber(tLineItemEditor::kToField));

    Type(*d, tLineItemEditor::kToField, "C");
    d->OnStore();
    EXPECT_EQ(a.Lines(), (std::vector<std::string>{"1|1|2", "2|2|3"}));
    // A line that starts elsewhere still joins the history.
    Type(*d, tLineItemEditor::kFromField, "A");
    Type(*d, tLineItemEditor::kToField, "C");
    d->OnStore();
    ASSERT_EQ(d->History().size(), 3u);
    struct Expected {
        long to;
        double dE, dN;
    } expected[] = {{2, 100, 0}, {3, 30, 40}, {3, 130, 40}};
    for (size_t i = 0; i < 3; ++i) {
        const tEnteredItem& item = d->History()[i];
        EXPECT_EQ(item.Kind, 0);
        EXPECT_EQ(item.Item.recordID, static_cast<long>(i + 1));
        EXPECT_EQ(item.ToPointID, expected[i].to);
        // Bearings run clockwise from north.
        double bearing = std::atan2(expected[i].dE, expected[i].dN);
        EXPECT_NEAR(item.StartDirection, bearing, 1e-12) << i;
        EXPECT_EQ(item.EndDirection, item.StartDirection) << i;
    }

    // Undo takes back exactly the last line.
    a.Undo().Undo();
    EXPECT_EQ(a.Lines(), (std::vector<std::string>{"1|1|2", "2|2|3"}));
    EXPECT_EQ(a.UndoName(), LoadStr(tLineItemEditor::kUndoName));
    d->OnCancel();
    a.s.shell.Pump();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr);
}

TEST(LineEntry, RefusedLinesWriteNothingAndPointAtTheirLine)
{
    struct Case {
        const char* from;
        const char* to;
        unsigned message;
        int line;  // field whose line is selected afterwards
    } cases[] = {
        {"A", "A", tLineItemEditor::kSamePoints, tLineItemEditor::kToField},
        {"D", "B", tLineItemEditor::kNoFromCoords, tLineItemEditor::kFromField},
        {"A", "D", tLineItemEditor::kNoToCoords, tLineItemEditor::kToField},
    };
    App a("Refused");
    ASSERT_TRUE(a.ok);
    tCADEditPacket* d = a.OpenEntry();
    ASSERT_NE(d, nullptr);
    for (const Case& c : cases) {
        Type(*d, tLineItemEditor::kFromField, c.from);
        Type(*d, tLineItemEditor::kToField, c.to);
        const size_t prompts = a.s.shell.prompter.Prompts().size();
        d->OnStore();
        EXPECT_EQ(a.s.shell.prompter.Prompts().size(), prompts + 1) << c.from << c.to;
        EXPECT_EQ(a.s.shell.prompter.LastText(), LoadStr(c.message)) << c.from << c.to;
        EXPECT_EQ(d->List().GetCurSel(), d->LineNumber(c.line)) << c.from << c.to;
        EXPECT_TRUE(a.Lines().empty()) << c.from << c.to;
        EXPECT_EQ(a.UndoName(), "") << c.from << c.to;
        EXPECT_TRUE(d->History().empty());
    }
    d->OnCancel();
    a.s.shell.Pump();
}

// A line whose store the disk refuses is not entered: the user is told why, nothing is written
// and no step is left to undo; with room again the same entry is stored.
TEST(LineEntry, ALineTheDiskRefusesIsNotEnteredAndTheUserIsTold)
{
    ASSERT_TRUE(suite_testing::FullDisk::Available());
    DatabaseErrorLog::Instance().SetEcho(false);
    App a("Full");
    ASSERT_TRUE(a.ok);
    tCADEditPacket* d = a.OpenEntry();
    ASSERT_NE(d, nullptr);
    Type(*d, tLineItemEditor::kFromField, "A");
    Type(*d, tLineItemEditor::kToField, "B");
    {
        suite_testing::FullDisk disk;
        disk.Fill();
        d->OnStore();
    }
    EXPECT_EQ(a.s.shell.prompter.LastText(), "The edit was not stored: the disk is full. The drawing is as it was before.");
    EXPECT_TRUE(a.Lines().empty());
    EXPECT_TRUE(d->History().empty());
    EXPECT_EQ(a.UndoName(), "");
    d->OnStore();
    EXPECT_EQ(a.Lines(), (std::vector<std::string>{"1|1|2"}));
    EXPECT_EQ(d->History().size(), 1u);
    d->OnCancel();
    a.s.shell.Pump();
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

double Turn(double a)
{
    a = std::fmod(a, 2 * M_PI);
    return a < 0 ? a + 2 * M_PI : a;
}

// The difference of two bearings, a whole turn aside.
double BearingError(double a, double b)
{
    const double d = Turn(a - b);
    return std::min(d, 2 * M_PI - d);
}

std::vector<double> Numbers(const std::string& text)
{
    std::vector<double> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t next = text.find_first_of(" |", at);
        if (next == std::string::npos)
            next = text.size();
        if (next > at)
            out.push_back(text.substr(at, next - at).empty() ? 1e308 : std::stod(text.substr(at, next - at)));
        at = next + 1;
    }
    return out;
}

std::vector<double> Oracle(const std::string& arguments)
{
    std::string out;
    const std::string command = "/usr/bin/python3 " SUITE_SOURCE_DIR "/cad/editing/tests/arc_oracle.py " + arguments;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe))
            out += line;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return Numbers(out);
}

void Choose(tCADEditPacket& d, int tab)
{
    d.Tabs().SetCurSel(tab);
    d.OnTabChanged();
}

// Stores one item from the tab: the from point is typed unless it is empty (the prepared one).
void Enter(tCADEditPacket& d, int tab, const char* from, const char* to)
{
    Choose(d, tab);
    if (*from)
        Type(d, 1, from);
    Type(d, 2, to);
    d.OnStore();
}

// The table keeps bearings in degrees clockwise from north; in radians.
double FromTable(double degrees) { return Turn(degrees * M_PI / 180); }

// Each curve's stored start and end bearing against the expected ones, a whole turn aside.
void ExpectBearings(const std::vector<std::vector<double>>& stored, const std::vector<std::vector<double>>& expected,
                    const std::string& name)
{
    ASSERT_EQ(stored.size(), expected.size()) << name;
    for (size_t i = 0; i < stored.size(); ++i) {
        ASSERT_EQ(stored[i].size(), 2u) << name;
        EXPECT_LT(BearingError(FromTable(stored[i][0]), expected[i][0]), 1e-9) << name << ": start of curve " << i;
        EXPECT_LT(BearingError(FromTable(stored[i][1]), expected[i][1]), 1e-9) << name << ": end of curve " << i;
    }
}

// Start and end bearing of each curve as the table holds them, by id.
std::vector<std::vector<double>> Curves(App& a)
{
    std::vector<std::vector<double>> out;
    for (const std::string& row : a.Rows("SELECT printf('%.15g|%.15g', StartBearing, EndBearing) FROM Curve"
                                         " ORDER BY [Curve ID]"))
        out.push_back(Numbers(row));
    return out;
}

TEST(CurveEntry, EmptyBearingsAreWorkedOutFromTheNeighboursOrTheChord)
{
    // Bearings clockwise from north, as atan2(dE, dN).
    const double AB = M_PI / 2, AC = std::atan2(130, 40), BC = std::atan2(30, 40), CA = Turn(std::atan2(-130, -40));
    struct Step {
        int tab;
        const char* from;
        const char* to;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::vector<double>> curves;  // start and end bearing of each curve
        size_t history;
        std::vector<std::vector<double>> undone;  // the curves once the last store is undone
    } cases[] = {
        {"a first curve runs along its chord", {{1, "A", "C"}}, {{AC, AC}}, 1, {}},
        {"a curve after a line continues it", {{0, "A", "B"}, {1, "", "C"}}, {{AB, BC + (BC - AB)}}, 2, {}},
        {"a line after a curve sets its end", {{1, "A", "B"}, {0, "", "C"}}, {{AB, BC}}, 2, {{AB, AB}}},
        {"two curves meet parallel to the outer chord",
         {{1, "A", "B"}, {1, "", "C"}},
         {{AB, AC}, {AC, BC + (BC - AC)}},
         2,
         {{AB, AB}}},
        {"a closed chain smooths its first start",
         {{1, "A", "B"}, {0, "", "C"}, {0, "", "A"}},
         {{CA, BC}},
         3,
         {{AB, BC}}},
        {"a curve elsewhere starts a new chain", {{0, "A", "B"}, {1, "A", "C"}}, {{AC, AC}}, 1, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        App a("Curves" + std::to_string(n++));
        ASSERT_TRUE(a.ok);
        tCADEditPacket* d = a.OpenEntry();
        ASSERT_NE(d, nullptr);
        for (const Step& step : c.steps)
            Enter(*d, step.tab, step.from, step.to);
        ExpectBearings(Curves(a), c.curves, c.name);
        EXPECT_EQ(d->History().size(), c.history) << c.name;
        // The repairs belong to the store that caused them: one undo takes back both.
        a.Undo().Undo();
        ExpectBearings(Curves(a), c.undone, std::string(c.name) + ", undone");
        d->OnCancel();
        a.s.shell.Pump();
    }
}

TEST(CurveEntry, OpensOnItsTabAndReadsTheBearingTexts)
{
    App a("Bearings");
    ASSERT_TRUE(a.ok);
    tCADEditPacket* d = a.OpenEntry(129);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Tabs().GetCurSel(), 1);
    EXPECT_EQ(d->CurrentEditor(), &d->CurveEditor());
    // Each tab shows its image of bitmap 144, 16 pixels square, the pure blue ground masked.
    const CImageList* images = d->Tabs().GetImageList();
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->GetImageCount(), 3);
    for (int tab = 0; tab < 3; ++tab) {
        EXPECT_EQ(d->Tabs().GetItemImage(tab), tab);
        const std::vector<std::uint32_t> px = images->ImagePixels(tab);
        ASSERT_EQ(px.size(), 256u);
        EXPECT_EQ(px[0] >> 24, 0u) << "masked corner";
        EXPECT_EQ(std::count_if(px.begin(), px.end(), [](std::uint32_t p) { return (p >> 24) != 0; }) > 8, true);
    }
    // An empty bearing shows the text for a worked-out one.
    EXPECT_EQ(std::string(d->List().GetNode(d->LineNumber(tCurveItemEditor::kStartField))->value.GetString()),
              LoadStr(tCurveItemEditor::kWorkedOut));
    Type(*d, 1, "A");
    Type(*d, 2, "C");
    Type(*d, tCurveItemEditor::kStartField, "abc");
    const size_t prompts = a.s.shell.prompter.Prompts().size();
    d->OnStore();
    EXPECT_EQ(a.s.shell.prompter.Prompts().size(), prompts + 1);
    EXPECT_EQ(a.s.shell.prompter.LastText(), LoadStr(tCurveItemEditor::kBadBearing));
    EXPECT_EQ(d->List().GetCurSel(), d->LineNumber(tCurveItemEditor::kStartField));
    EXPECT_TRUE(Curves(a).empty());
    // A text that begins with "<", and an empty one, read back as a bearing to work out.
    Type(*d, tCurveItemEditor::kStartField, "<anything");
    Type(*d, tCurveItemEditor::kEndField, "");
    d->OnStore();
    const double AC = std::atan2(130, 40);
    ExpectBearings(Curves(a), {{AC, AC}}, "the chord's bearing at both ends");
    EXPECT_EQ(a.UndoName(), LoadStr(tCurveItemEditor::kUndoName));
    // Typed bearings run clockwise from north (90 east, 0 north), and show so again.
    Type(*d, tCurveItemEditor::kToField, "A");
    Type(*d, tCurveItemEditor::kStartField, "90");
    Type(*d, tCurveItemEditor::kEndField, "0");
    d->OnStore();
    ASSERT_EQ(Curves(a).size(), 2u);
    ExpectBearings({Curves(a)[1]}, {{M_PI / 2, 0}}, "typed bearings");
    // The packet holds them as the project reads angles, counter-clockwise from east: east shows
    // as 90.
    tSurveyPacket shown(*d->CurveEditor().Packet());
    shown.SetField(tCurveItemEditor::kStartField, 0.0);
    d->Packet(&shown, 1);
    EXPECT_EQ(std::string(d->List().GetNode(d->LineNumber(tCurveItemEditor::kStartField))->value.GetString()).rfind("90", 0),
              0u);
    d->Packet(d->CurveEditor().Packet(), 1);

    // Layer and line style chosen on one tab go with the user to the next; choosing the tab that
    // is current changes nothing.
    tSurveyPacket* curve = d->CurveEditor().Packet();
    curve->SetField(tCurveItemEditor::kLayerField, std::int32_t{2});
    curve->SetField(tCurveItemEditor::kStyleField, std::int32_t{3});
    d->UpdateData(FALSE);
    Choose(*d, 1);
    EXPECT_EQ(d->Packet(), curve);
    Choose(*d, 2);
    EXPECT_EQ(d->Packet(), d->ArcEditor().Packet());
    std::int32_t layer = 0, style = 0;
    d->Packet()->GetField(7, layer);
    d->Packet()->GetField(8, style);
    EXPECT_EQ(layer, 2);
    EXPECT_EQ(style, 3);
    d->OnCancel();
    a.s.shell.Pump();
}

TEST(CurveEntry, ACurveDeletedMeanwhileIsNotRepairedAndNoOtherIsWritten)
{
    App a("Gone", ";INSERT INTO Curve ([Curve ID], StartPointID, EndPointID, StartBearing, EndBearing, Billow,"
                  " LayerID, LineStyleID) VALUES (1, 3, 1, 1.0, 2.0, 0, 1, 0)");
    ASSERT_TRUE(a.ok);
    tCADEditPacket* d = a.OpenEntry();
    ASSERT_NE(d, nullptr);
    Enter(*d, 1, "A", "B");
    ASSERT_EQ(Curves(a).size(), 2u);
    a.Rows("DELETE FROM Curve WHERE [Curve ID] = 2");
    Enter(*d, 0, "", "C");
    EXPECT_EQ(a.Lines(), (std::vector<std::string>{"1|2|3"}));
    EXPECT_EQ(Curves(a), (std::vector<std::vector<double>>{{1.0, 2.0}}));
    d->OnCancel();
    a.s.shell.Pump();
}

TEST(ArcEntry, WithoutACentreTheArcLeavesTangentToTheLineBefore)
{
    App a("Tangent");
    ASSERT_TRUE(a.ok);
    tCADEditPacket* d = a.OpenEntry(128);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CurrentEditor(), &d->ArcEditor());
    EXPECT_EQ(d->List().GetCurSel(), d->LineNumber(tArcItemEditor::kFromField));
    // Nothing before it to be tangent to.
    Type(*d, 1, "B");
    Type(*d, 2, "C");
    d->OnStore();
    EXPECT_EQ(a.s.shell.prompter.LastText(), LoadStr(tArcItemEditor::kNoCentre));
    EXPECT_EQ(d->List().GetCurSel(), d->LineNumber(tArcItemEditor::kCentreField));
    EXPECT_TRUE(a.Rows("SELECT * FROM Arc").empty());

    Enter(*d, 0, "A", "B");
    Enter(*d, 2, "", "C");
    const std::vector<double> centre = Oracle("tangent 1100 2000 0 1130 2040");
    ASSERT_EQ(centre.size(), 2u);
    const auto rows = a.Rows("SELECT printf('%.9f|%.9f', Easting, Northing), StartPointID, EndPointID, CentrePointID"
                             " FROM Arc");
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<double> stored = Numbers(rows[0]);
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_NEAR(stored[0], centre[0], 1e-6);
    EXPECT_NEAR(stored[1], centre[1], 1e-6);
    EXPECT_EQ(stored[2], 2);
    EXPECT_EQ(stored[3], 3);
    EXPECT_EQ(stored[4], 0);
    EXPECT_EQ(a.UndoName(), LoadStr(tArcItemEditor::kUndoName));
    // The arc continues the line without a kink, and the typed centre (none) is back in the packet.
    ASSERT_EQ(d->History().size(), 2u);
    EXPECT_LT(BearingError(d->History()[1].StartDirection, M_PI / 2), 1e-9);
    double x = 0;
    d->ArcEditor().Packet()->GetField(tArcItemEditor::kCentreXField, x);
    EXPECT_EQ(x, 1e308);
    d->OnCancel();
    a.s.shell.Pump();
}

TEST(ArcEntry, TheMinorFlagChoosesTheWayRoundAsEzdxfConstructsIt)
{
    struct Case {
        const char* from;
        const char* to;
        int minor;
        const char* arc;  // the arc's ends and a point on the way, for the construction
    } cases[] = {
        {"Q1", "Q2", 1, "2100 3000 2000 3100 2060 3080"},
        {"Q1", "Q2", 0, "2100 3000 2000 3100 1940 2920"},
        {"Q2", "Q1", 1, "2000 3100 2100 3000 2060 3080"},
        {"Q2", "Q1", 0, "2000 3100 2100 3000 1940 2920"},
        // Half a turn either way: the set flag goes round through the north.
        {"Q1", "Q3", 1, "2100 3000 1900 3000 2000 3100"},
        {"Q1", "Q3", 0, "2100 3000 1900 3000 2000 2900"},
    };
    App a("Minor");
    ASSERT_TRUE(a.ok);
    tCADEditPacket* d = a.OpenEntry(128);
    ASSERT_NE(d, nullptr);
    tSurveyPacket& packet = *d->ArcEditor().Packet();
    size_t stored = 0;
    for (const Case& c : cases) {
        Type(*d, tArcItemEditor::kFromField, c.from);
        Type(*d, tArcItemEditor::kToField, c.to);
        Type(*d, tArcItemEditor::kCentreField, "O");
        ASSERT_TRUE(d->UpdateData(TRUE));
        packet.SetField(tArcItemEditor::kMinorField, std::int32_t{c.minor});
        d->UpdateData(FALSE);
        d->OnStore();
        ASSERT_EQ(a.Rows("SELECT count(*) FROM Arc"), (std::vector<std::string>{std::to_string(++stored)}))
            << c.arc << ": " << a.s.shell.prompter.LastText();
        const std::vector<double> expected = Oracle(std::string("arc ") + c.arc);
        ASSERT_EQ(expected.size(), 5u);
        EXPECT_TRUE(c.minor ? expected[4] <= 180.0 + 1e-9 : expected[4] >= 180.0 - 1e-9)
            << c.arc << ": the case's arc is not the one the flag names";
        const tEnteredItem& item = d->History().back();
        // ezdxf's angles run counter-clockwise from east.
        EXPECT_LT(BearingError(item.StartDirection, M_PI / 2 - expected[2]), 1e-9) << c.arc;
        EXPECT_LT(BearingError(item.EndDirection, M_PI / 2 - expected[3]), 1e-9) << c.arc;
        EXPECT_EQ(a.Rows("SELECT fArcFlag != 0, CentrePointID FROM Arc ORDER BY [Arc ID] DESC LIMIT 1"),
                  (std::vector<std::string>{std::to_string(c.minor) + "|5"}))
            << c.arc;
    }
    d->OnCancel();
    a.s.shell.Pump();
}

TEST(ArcEntry, EndsOffTheCircleAreQuestionedAndNoKeepsNothing)
{
    struct Case {
        const char* to;
        int answer;  // 0: no question expected
        bool written;
    } cases[] = {
        {"R1", 0, true},       // 0.05 apart in radius
        {"R2", IDNO, false},   // 0.050001
        {"R2", IDYES, true},
    };
    App a("Radii");
    ASSERT_TRUE(a.ok);
    tCADEditPacket* d = a.OpenEntry(128);
    ASSERT_NE(d, nullptr);
    size_t arcs = 0;
    for (const Case& c : cases) {
        Type(*d, tArcItemEditor::kFromField, "Q1");
        Type(*d, tArcItemEditor::kToField, c.to);
        Type(*d, tArcItemEditor::kCentreField, "O");
        const size_t prompts = a.s.shell.prompter.Prompts().size();
        if (c.answer)
            a.s.shell.prompter.Answer(c.answer);
        d->OnStore();
        const auto& asked = a.s.shell.prompter.Prompts();
        if (c.answer) {
            ASSERT_EQ(asked.size(), prompts + 1) << c.to;
            const std::string text = LoadStr(tArcItemEditor::kRadiiDiffer);
            EXPECT_EQ(std::string(asked.back().text.GetString()).substr(0, text.find("%1")), text.substr(0, text.find("%1")));
            EXPECT_EQ(asked.back().type & MB_TYPEMASK, MB_YESNO);
            EXPECT_EQ(asked.back().type & MB_DEFMASK, MB_DEFBUTTON2) << "No is the default";
        } else {
            EXPECT_EQ(asked.size(), prompts) << c.to;
        }
        arcs += c.written;
        EXPECT_EQ(a.Rows("SELECT count(*) FROM Arc"), (std::vector<std::string>{std::to_string(arcs)})) << c.to;
    }
    d->OnCancel();
    a.s.shell.Pump();
}

TEST(ArcEntry, TheNextArcKeepsTheTypedCentreAndTheNullTextClearsIt)
{
    App a("Centre");
    ASSERT_TRUE(a.ok);
    tCADEditPacket* d = a.OpenEntry(128);
    ASSERT_NE(d, nullptr);
    Type(*d, tArcItemEditor::kFromField, "Q1");
    Type(*d, tArcItemEditor::kToField, "Q2");
    Type(*d, tArcItemEditor::kCentreXField, "2000");
    Type(*d, tArcItemEditor::kCentreYField, "3000");
    d->OnStore();
    Type(*d, tArcItemEditor::kToField, "Q3");
    d->OnStore();
    EXPECT_EQ(a.Rows("SELECT StartPointID, EndPointID, CentrePointID, round(Easting, 6), round(Northing, 6) FROM Arc"
                     " ORDER BY 1"),
              (std::vector<std::string>{"6|7|0|2000.0|3000.0", "7|8|0|2000.0|3000.0"}));
    std::string shout = LoadStr(tArcItemEditor::kWorkedOut);
    for (char& ch : shout)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    Type(*d, tArcItemEditor::kToField, "Q1");
    Type(*d, tArcItemEditor::kCentreXField, shout.c_str());
    ASSERT_TRUE(d->UpdateData(TRUE)) << a.s.shell.prompter.LastText();
    double x = 0;
    d->ArcEditor().Packet()->GetField(tArcItemEditor::kCentreXField, x);
    EXPECT_EQ(x, 1e308);
    d->OnCancel();
    a.s.shell.Pump();
}

TEST(AddText, AddsTheEnteredTextAsOneUndoStep)
{
    App a("Text");
    ASSERT_TRUE(a.ok);
    a.Run(33397);
    a.s.shell.Pump();
    auto* d = dynamic_cast<tAddPacket*>(tSemiModality::TheDialog());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetIDForHelp(), 272u);
    const tSurveyPacket* packet = d->Packet();
    ASSERT_NE(packet, nullptr);
    Type(*d, packet->FieldIndex("TextExpression"), "Lot 12");
    Type(*d, packet->FieldIndex("Easting"), "1050");
    Type(*d, packet->FieldIndex("Northing"), "2010");
    d->OnOK();
    a.s.shell.Pump();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr);
    // The closed dialog goes with the message its closing posted, before the project does.
    a.s.shell.Pump();
    // The typed coordinates go through the display conversion: kept to the nanometre.
    EXPECT_EQ(a.Rows("SELECT [Text ID], TextExpression, round(Easting, 6), round(Northing, 6) FROM Text"),
              (std::vector<std::string>{"1|Lot 12|1050.0|2010.0"}));
    EXPECT_EQ(a.UndoName(), LoadStr(tAddPacket::kUndoName));
    a.Undo().Undo();
    EXPECT_TRUE(a.Rows("SELECT * FROM Text").empty());
    EXPECT_EQ(a.UndoName(), "");
}

} // namespace editing_test
