/*
 * Checks how point names are stored, searched, stepped, compared and walked through as ranges.
 * Names are set in a name manager registered as the plan's source, and a range manager parses a
 * text such as "10-8, A1 - A3" and yields the ids of the names that exist, one per call. The walk
 * depends on the stepping functions agreeing with the order of names, so these are also tested
 * alone. Tests that walk ranges need the fixture, because the source must be registered before the
 * first step.
 */
#include "DisplayTest.h"
#include "platform/mfc/Prompter.h"
#include "road/display/PointNames.h"
#include "road/shell/VesqorSeams.h"

#include <string>
#include <vector>

namespace {

class PointNamesTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        config = std::make_unique<TDQMModelConfiguration>();
        names = std::make_unique<TPointNameManager>();
        SetPlanPointNameSource(names.get());
    }
    void TearDown() override
    {
        names.reset();
        config.reset();
        DisplayTest::TearDown();
    }
    // The names the walk over the ranges reaches.
    std::vector<std::string> Walk(TPointNameRangeManager& ranges)
    {
        // The walk carries its position in the range manager, so a second call on the same manager
        // would not start again. The limit of 100 names keeps a walk that never ends from hanging
        // the test.
        std::vector<std::string> got;
        std::int32_t id = 0;
        while (ranges.NextPoint(id) && got.size() < 100)
            got.push_back(names->PointName(id));
        return got;
    }
    std::unique_ptr<TDQMModelConfiguration> config;
    std::unique_ptr<TPointNameManager> names;
};

TEST(PointNameStepping, IncrementsAndDecrements)
{
    struct Case {
        const char* from;
        const char* up;
    };
    // A step works from the right and carries: "A9" turns 9 into 0 and A into B. A carry passes
    // over characters that are neither letter nor digit, so "A-9" becomes "B-0", and when nothing
    // is left to take it the name grows, as "zz" does to "aaa".
    for (const Case& c : std::vector<Case>{{"9", "10"}, {"A9", "B0"}, {"Z", "AA"}, {"P12", "P13"}, {"", "1"},
                                           {"az", "ba"}, {"zz", "aaa"}, {" 7 ", "8"}, {"A-9", "B-0"},
                                           {"\xC3\xA9" "9", "1\xC3\xA9" "0"}}) {
        std::string n = c.from;
        IncrementPointName(n);
        EXPECT_EQ(n, c.up) << c.from;
    }
    // Here the second field holds the name below. A leading zero is dropped, so "10" gives "9" and
    // not "09". A name with nothing below it, such as "A" or "0", becomes the marker "XXXXXXXX".
    for (const Case& c : std::vector<Case>{{"10", "9"}, {"B0", "A9"}, {"A", "XXXXXXXX"}, {"1", "0"}, {"100", "99"},
                                           {"P13", "P12"}, {"b", "a"}, {"0", "XXXXXXXX"}, {"-", "XXXXXXXX"}}) {
        std::string n = c.from;
        DecrementPointName(n);
        EXPECT_EQ(n, c.up) << c.from;
    }
}

TEST_F(PointNamesTest, NamesAreCutFoundWithoutCaseAndForgottenAboveTheHighestId)
{
    names->SetPointName(3, "abc  ");
    names->SetPointName(5, std::string(25, 'Q'));
    EXPECT_EQ(names->PointName(3), "abc");
    EXPECT_EQ(names->PointName(5), std::string(20, 'Q'));
    EXPECT_EQ(names->PointName(4), "");
    EXPECT_EQ(names->PointName(0), "");
    EXPECT_EQ(names->FindPointName("ABC"), 3);
    // The name searched for is cut to 20 bytes as well, so 30 letters find the stored 20, whatever
    // their case.
    EXPECT_EQ(names->FindPointName(std::string(30, 'q')), 5);
    EXPECT_EQ(names->FindPointName("nothing"), 0);
    // A name cut at 20 bytes never ends inside a character.
    names->SetPointName(6, std::string(19, 'x') + "\xC3\xA9");
    // The accented letter takes bytes 20 and 21, so it is dropped whole and 19 bytes remain.
    EXPECT_EQ(names->PointName(6), std::string(19, 'x'));
    // The program's point name check goes to the plan source.
    ASSERT_TRUE(VesqorSeams().PointNameExists);
    EXPECT_TRUE(VesqorSeams().PointNameExists("abc"));
    EXPECT_FALSE(VesqorSeams().PointNameExists("abd"));
    // Destroying the manager withdraws both the plan source and the name check, so neither is left
    // pointing at a dead object.
    names.reset();
    EXPECT_FALSE(VesqorSeams().PointNameExists);
    EXPECT_EQ(PlanPointNameSource(), nullptr);
}

TEST_F(PointNamesTest, RangesAreParsedAndWalkedInOrder)
{
    int id = 1;
    for (const char* n : {"8", "9", "10", "A1", "A2", "A3", "X,1", "11", "12", "1", "2", "3", "4", "5", "6", "7"})
        names->SetPointName(id++, n);
    TPointNameRangeManager ranges;
    // The range "10-8" runs downwards, and the quotes keep the comma in "X,1" from splitting the
    // name.
    ASSERT_TRUE(ranges.Parse("10-8, A1 - A3, \"X,1\""));
    EXPECT_EQ(ranges.FromNames(), (std::vector<std::string>{"10", "A1", "X,1"}));
    EXPECT_EQ(ranges.ToNames(), (std::vector<std::string>{"8", "A3", "X,1"}));
    EXPECT_EQ(Walk(ranges), (std::vector<std::string>{"10", "9", "8", "A1", "A2", "A3", "X,1"}));

    TPointNameRangeManager numeric;
    ASSERT_TRUE(numeric.Parse("1-12"));
    // The ids follow the order in which the names were set, where "8" has id 1 and "1" has id 10,
    // so this result shows that the walk goes by name and not by id.
    EXPECT_EQ(Walk(numeric),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));

    TPointNameRangeManager broken;
    // The range "5-" has no end, so parsing fails, but the ranges read before it stay in the
    // manager.
    EXPECT_FALSE(broken.Parse("3, A1-A2, 5-"));
    EXPECT_EQ(broken.FromNames(), (std::vector<std::string>{"3", "A1"}));
}

TEST_F(PointNamesTest, ALongRunOfMissingNamesAsksWhetherToStop)
{
    names->SetPointName(1, "2500");
    {
        // Yes: the walk ends before it reaches the name that exists.
        CScriptedPrompter prompter{IDYES};
        CPrompterScope scope(prompter);
        TPointNameRangeManager ranges;
        ASSERT_TRUE(ranges.Parse("1-2500"));
        std::int32_t got = 0;
        EXPECT_FALSE(ranges.NextPoint(got));
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_NE(prompter.LastText().find("1 to 2500"), std::string::npos);
    }
    {
        // No, twice: the walk goes on to the name.
        CScriptedPrompter prompter{IDNO, IDNO};
        CPrompterScope scope(prompter);
        TPointNameRangeManager ranges;
        ASSERT_TRUE(ranges.Parse("1-2500"));
        std::int32_t got = 0;
        EXPECT_TRUE(ranges.NextPoint(got));
        EXPECT_EQ(got, 1);
        // There are 2499 missing names before "2500", and the question comes up twice among them.
        EXPECT_EQ(prompter.Prompts().size(), 2u);
    }
}

TEST(PointNameComparison, IntegersFirstThenTextWithoutCase)
{
    // As text "9" would sort after "10"; both are integers, so their values decide.
    EXPECT_LT(ComparePointNames("9", "10"), 0);
    EXPECT_LT(ComparePointNames("100", "A"), 0);
    EXPECT_GT(ComparePointNames("B", "a"), 0);
    EXPECT_EQ(ComparePointNames("abc", "ABC"), 0);
}

} // namespace
