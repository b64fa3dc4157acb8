// Template assignment lists: the list upkeep, positioning and advancing by station, the template
// name at a station with its transition templates, the continuity check, the confirmation before
// a section computation, and lists whose links are damaged.
#include "road/editor/TemplateAssignments.h"

#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

class TemplateAssignmentsTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetTemplateLibrary();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        RoadDataSeams().RoadCondition = [this](int kind, long double value) {
            conditions.emplace_back(kind, static_cast<double>(value));
        };
        FreeRoadModelTables();
        ASSERT_TRUE(CreateRoadModelTables());
        RoadModel().masterStart = 0;
        RoadModel().masterEnd = 500;
        StringEntry(0).used = 1;
    }
    void TearDown() override
    {
        FreeRoadModelTables();
        ResetTemplateLibrary();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    // Appends a record at the end of the entry's list.
    static int Add(int entry, double station, const std::string& left, const std::string& right)
    {
        RoadModel().templateChains[entry].current = RoadModel().templateChains[entry].last;
        TemplateChangeRecord r{};
        r.station = station;
        SetAssignmentTemplate(r, -1, left);
        SetAssignmentTemplate(r, 1, right);
        return InsertAssignment(entry, r);
    }
    static TemplateChangeRecord Record(int n)
    {
        TemplateChangeRecord r{};
        PagedArrayGet(RoadModel().templateChanges, n, &r);
        return r;
    }
    static void Link(int n, int next)
    {
        TemplateChangeRecord r = Record(n);
        r.next = static_cast<std::int16_t>(next);
        PagedArrayPut(RoadModel().templateChanges, n, &r);
    }
    static void Template(const std::string& name, double grade)
    {
        ASSERT_TRUE(TemplateCreate(name));
        TemplateElementRecord s = MakeTemplateElement(2, "S");
        SetTemplateText(s, TemplateField::SurfaceName, "Subgrade");
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
        TemplateElementRecord l = MakeTemplateElement(3, "L");
        l.body[TemplateField::Method - 30] = 0;  // grade and offset
        SetTemplateDouble(l, TemplateField::LineValue1, grade);
        SetTemplateDouble(l, TemplateField::LineValue2, 3.0);
        ASSERT_TRUE(TemplateInsertElement(s.number, true, true, false, l));
    }

    suite_testing::TempDir dir;
    std::vector<std::string> errors;
    std::vector<std::pair<int, double>> conditions;
};

TEST_F(TemplateAssignmentsTest, InsertRemoveAndClearKeepTheLinks)
{
    const TAlignmentEntry& e = RoadModel().templateChains[0];
    const int a = Add(0, 0, "A", "A");
    EXPECT_EQ(e.first, a);
    EXPECT_EQ(e.last, a);
    EXPECT_EQ(e.current, a);
    EXPECT_EQ(e.count, 1);
    RemoveAssignment(0, a);
    EXPECT_EQ(e.first, 0);
    EXPECT_EQ(e.last, 0);
    EXPECT_EQ(e.current, 0);
    EXPECT_EQ(e.count, 0);

    const int b = Add(0, 100, "B", "B");
    const int d = Add(0, 300, "D", "D");
    // After the current record, then at the head when there is none.
    RoadModel().templateChains[0].current = static_cast<std::int16_t>(b);
    TemplateChangeRecord c{};
    c.station = 200;
    const int cn = InsertAssignment(0, c);
    RoadModel().templateChains[0].current = 0;
    TemplateChangeRecord h{};
    h.station = 50;
    const int hn = InsertAssignment(0, h);
    EXPECT_EQ(AssignmentList(0), (std::vector<int>{hn, b, cn, d}));
    EXPECT_EQ(Record(b).prev, hn);
    EXPECT_EQ(Record(d).prev, cn);
    EXPECT_EQ(e.count, 4);
    EXPECT_EQ(e.current, hn);
    // The predecessor of a removed record becomes current.
    RemoveAssignment(0, cn);
    EXPECT_EQ(e.current, b);
    EXPECT_EQ(Record(d).prev, b);
    RemoveAssignment(0, d);
    EXPECT_EQ(e.last, b);
    RemoveAssignment(0, hn);
    EXPECT_EQ(e.first, b);
    EXPECT_EQ(e.current, 0);
    EXPECT_EQ(AssignmentList(0), (std::vector<int>{b}));
    Add(0, 400, "E", "E");
    ClearAssignments(0);
    EXPECT_TRUE(AssignmentList(0).empty());
    EXPECT_EQ(e.count, 0);
    // Released numbers are handed out again.
    EXPECT_LE(Add(0, 10, "F", "F"), 5);
}

TEST_F(TemplateAssignmentsTest, PositionFindAndAdvanceByStation)
{
    StringEntry(3).used = 1;
    const int a0 = Add(0, 0, "A", "A");
    const int a1 = Add(0, 200, "B", "B");
    const int b0 = Add(3, 50, "C", "C");
    const int b1 = Add(3, 120, "D", "D");
    Add(7, 10, "X", "X");  // an entry not in use is left alone
    struct Case {
        double station;
        int master, other;
        double least, greatest;
    };
    const std::vector<Case> cases = {
        {0, a0, 0, 0, 0},            // before the other's first: none, with the road's start
        {50.0005, a0, b0, 0, 50.0005},  // at a record: taken with the station asked for
        {150, a0, b1, 0, 120},
        {200, a1, b1, 120, 200},
        {450, a1, b1, 120, 200},     // past every record: the last
    };
    for (const Case& c : cases) {
        PositionAssignmentsAt(c.station);
        EXPECT_EQ(RoadModel().templateChains[0].current, c.master) << c.station;
        EXPECT_EQ(RoadModel().templateChains[3].current, c.other) << c.station;
        EXPECT_DOUBLE_EQ(AssignmentSpan().least, c.least) << c.station;
        EXPECT_DOUBLE_EQ(AssignmentSpan().greatest, c.greatest) << c.station;
    }
    int n = 0;
    EXPECT_TRUE(FindAssignmentAt(3, n, 120.0009));
    EXPECT_EQ(n, b1);
    EXPECT_FALSE(FindAssignmentAt(3, n, 121));

    // From 60: the master's next is at 200, the other's at 120; then the road's end.
    PositionAssignmentsAt(60);
    AdvanceToNextAssignment();
    EXPECT_EQ(AssignmentCursor().kind, 4);
    EXPECT_DOUBLE_EQ(AssignmentCursor().station, 120);
    PositionAssignmentsAt(300);
    AdvanceToNextAssignment();
    EXPECT_EQ(AssignmentCursor().kind, 6);
    EXPECT_DOUBLE_EQ(AssignmentCursor().station, 500);
    // A record at the end station is an end.
    Add(0, 500.0005, "Z", "Z");
    PositionAssignmentsAt(300);
    AdvanceToNextAssignment();
    EXPECT_EQ(AssignmentCursor().kind, 6);
}

TEST_F(TemplateAssignmentsTest, TemplateNameAtAStation)
{
    Template("A", -0.02);
    Template("B", -0.04);
    // Left: A, "*", B, then B again after a gap without a template; right: A throughout.
    Add(0, 0, "A", "A");
    Add(0, 100, "*", "A");
    Add(0, 200, "B", "*");
    Add(0, 300, "", "A");
    struct Case {
        int side;
        double station;
        const char* name;
    };
    const std::vector<Case> cases = {
        {-1, 150, "$$$_Interp_Left"},  // "*" resolved backwards to A at 0
        {-1, 100, "$$$_Interp_Left"},  // at the "*" record: between its neighbours
        {-1, 200.00005, "IN"},         // at a record naming a template: the caller's name
        {-1, 0, "IN"},
        {-1, 250, "IN"},               // B to no template
        {-1, -5, "IN"},                // before the first record
        {1, 150, "A"},                 // "*" resolved forwards to A: the same template
        {1, 250, "A"},                 // and backwards
        {1, 350, "IN"},                // after the last record
    };
    for (const Case& c : cases) {
        std::string name = "IN";
        InterpolatedTemplateName(c.side, name, c.station);
        EXPECT_EQ(name, c.name) << c.side << " " << c.station;
    }
    // Built between A at 0 and B at 200: three quarters of the way at 150.
    std::string name = "IN";
    InterpolatedTemplateName(-1, name, 150);
    TemplateElementRecord r;
    ASSERT_TRUE(TemplateFind(name, r));
    ASSERT_TRUE(TemplateFindElement("L", r));
    EXPECT_NEAR(TemplateDouble(r, TemplateField::LineValue2), 3.0 * (-0.02 + 0.75 * (-0.04 + 0.02)), 1e-12);

    // The section computation reaches it through the road data's seam.
    InstallTemplateAssignmentServices();
    std::string viaSeam = "IN";
    InterpolateStationTemplate(1, viaSeam, 250);
    EXPECT_EQ(viaSeam, "A");
}

TEST_F(TemplateAssignmentsTest, ContinuityOfTheContinuationMarks)
{
    using Rows = std::vector<std::tuple<double, const char*, const char*>>;
    struct Case {
        Rows rows;
        double faultAt;  // -1: well formed
    };
    const std::vector<Case> cases = {
        {{{0, "A", "A"}, {100, "*", "A"}, {200, "B", "A"}}, -1},
        {{{0, "A", "A"}, {100, "", ""}, {200, "B", "*"}}, 200},        // last record "*"
        {{{0, "*", "A"}, {100, "B", "A"}}, 0},                         // first record "*"
        {{{0, "", "A"}, {100, "*", "A"}, {200, "B", "A"}}, 100},       // no template before it
        {{{0, "A", "A"}, {100, "A", "*"}, {200, "A", ""}}, 200},       // empty after a run of "*"
        {{{0, "A", ""}, {100, "", "B"}, {200, "A", "*"}, {300, "", "C"}}, -1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ClearAssignments(0);
        conditions.clear();
        for (const auto& [x, l, r] : cases[i].rows) Add(0, x, l, r);
        const bool ok = CheckAssignmentContinuity();
        EXPECT_EQ(ok, cases[i].faultAt < 0) << i;
        if (cases[i].faultAt >= 0) {
            ASSERT_EQ(conditions.size(), 1u) << i;
            EXPECT_EQ(conditions[0].first, AssignmentCondition);
            EXPECT_DOUBLE_EQ(conditions[0].second, cases[i].faultAt) << i;
        } else {
            EXPECT_TRUE(conditions.empty()) << i;
        }
    }
}

TEST_F(TemplateAssignmentsTest, DamagedListsEndTheirWalks)
{
    Add(0, 0, "A", "A");
    const int b = Add(0, 100, "*", "A");
    const int c = Add(0, 200, "B", "A");
    // A loop back to the first record.
    Link(c, 1);
    EXPECT_EQ(AssignmentList(0).size(), 1000u);  // at most the table's records
    EXPECT_FALSE(CheckAssignmentContinuity());
    ASSERT_FALSE(conditions.empty());
    EXPECT_EQ(conditions.back().first, AssignmentCondition);
    PositionAssignmentsAt(150);
    std::string name = "IN";
    InterpolatedTemplateName(1, name, 150);
    EXPECT_EQ(name, "A");

    // A link past the table ends the list there.
    Link(c, 0);
    Link(b, 5000);
    bool broken = false;
    EXPECT_EQ(AssignmentList(0, &broken).size(), 2u);
    EXPECT_TRUE(broken);
    conditions.clear();
    EXPECT_FALSE(CheckAssignmentContinuity());  // the "*" is now the last record reached
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_DOUBLE_EQ(conditions[0].second, 100);
    Link(b, -3);
    TemplateChangeRecord rb = Record(b);
    SetAssignmentTemplate(rb, -1, "B");
    PagedArrayPut(RoadModel().templateChanges, b, &rb);
    conditions.clear();
    EXPECT_FALSE(CheckAssignmentContinuity());
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_DOUBLE_EQ(conditions[0].second, 100);
    // A record inserted after the damaged link ends the list there.
    RoadModel().templateChains[0].current = static_cast<std::int16_t>(b);
    TemplateChangeRecord d{};
    d.station = 150;
    const int dn = InsertAssignment(0, d);
    EXPECT_EQ(AssignmentList(0, &broken).back(), dn);
    EXPECT_FALSE(broken);
    // So does one inserted at the head of a list whose head is damaged.
    RoadModel().templateChains[0].first = 30000;
    RoadModel().templateChains[0].current = 0;
    const int en = InsertAssignment(0, d);
    EXPECT_EQ(AssignmentList(0), std::vector<int>{en});
    ClearAssignments(0);
    EXPECT_TRUE(AssignmentList(0).empty());
    EXPECT_EQ(RoadModel().templateChains[0].count, 0);
}

TEST_F(TemplateAssignmentsTest, ConfirmationBeforeAComputation)
{
    std::vector<std::string> asked;
    bool answer = true;
    RoadDataSeams().ConfirmOkCancel = [&](const std::string& t) {
        asked.push_back(t);
        return answer;
    };
    const std::string noTemplates = LoadLangString(NoTemplatesText);
    const std::string noAlignment = LoadLangString(NoAlignmentText);
    const std::string askTemplates = noTemplates + "\n" + LoadLangString(NoTemplatesAskText);
    const std::string askAlignment = noAlignment + "\n" + LoadLangString(NoAlignmentAskText);
    struct Case {
        bool ips, templates, broken, ask, answer;
        bool result;
        std::string question, error;
    };
    const std::vector<Case> cases = {
        {true, true, false, true, false, true, "", ""},
        {true, true, false, false, false, true, "", ""},
        {true, false, false, true, true, true, askTemplates, ""},
        {true, false, false, true, false, false, askTemplates, ""},
        {false, true, false, true, true, true, askAlignment, ""},
        {false, false, false, true, false, false, askAlignment, ""},
        {false, true, false, false, false, false, "", noAlignment},
        {true, false, false, false, false, false, "", noTemplates},
        {true, true, true, true, true, false, "", ""},  // a faulty list stops it before any question
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        ClearAssignments(0);
        RoadModel().ipChains[0].count = c.ips ? 2 : 0;
        Add(0, 0, c.templates ? "A" : "", "");
        if (c.broken) Add(0, 100, "*", "");
        asked.clear();
        errors.clear();
        answer = c.answer;
        EXPECT_EQ(ConfirmTemplatesForCompute(c.ask), c.result) << i;
        EXPECT_EQ(asked, c.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.question}) << i;
        EXPECT_EQ(errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error}) << i;
        EXPECT_EQ(HasTemplateAssignments(), c.ips && c.templates) << i;
    }
    EXPECT_EQ(noTemplates.find("Language error"), std::string::npos);
}

}  // namespace
