/*
 * Runs tPacketUtility::ValidateFields on arc, curve and point packets against four stored points,
 * checking its result, its two output arguments and, for arcs, the number of prompts. Packets come
 * from the context's table definitions, and their fields are located by survey field type instead
 * of a fixed index. A scripted prompter answers in place of a user.
 */
#include "AccessTestProject.h"
#include "engine/access/tPacketUtility.h"
#include "engine/records/tSurveyPacket.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ArcCurveValidation : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test has its own database copy and
    // these fixed ids cannot collide.
    void SetUp() override
    {
        // Points 1 and 2 lie 10.00 and 10.04 from point 3; point 4 lies 10.06 from it.
        for (const char* sql : {"INSERT INTO Point (PointID, Name, Northing, Easting) VALUES (1, 'A', 10, 0)",
                                "INSERT INTO Point (PointID, Name, Northing, Easting) VALUES (2, 'B', 0, 10.04)",
                                "INSERT INTO Point (PointID, Name, Northing, Easting) VALUES (3, 'C', 0, 0)",
                                "INSERT INTO Point (PointID, Name, Northing, Easting) VALUES (4, 'D', -10.06, 0)"})
            project_.Connection()->Execute(sql);
    }
    std::unique_ptr<tSurveyPacket> Packet(tTableType type)
    {
        const tSurveyPacketDefn* d = project_.Context().Definition(project_.Context().TableIDFromTableType(type));
        return std::unique_ptr<tSurveyPacket>(d->Generate());
    }
    int Field(const tSurveyPacket& p, int type, int start = 0)
    {
        int index = -1;
        tPacketUtility::FindFieldOfType(&p, type, index, start);
        return index;
    }
    AccessTestProject project_;
    tPacketUtility utility_;
};

TEST_F(ArcCurveValidation, ArcsNeedDistinctEndsAndACentreAtEqualDistances)
{
    // The radius question depends on the difference between the two distances to the centre: 10.04
    // - 10.00 = 0.04 passes silently, while 10.06 - 10.00 = 0.06 asks. A coordinate of 1e308
    // counts as missing.
    struct Case {
        const char* what;
        int from, to, centre;
        double east, north;
        int answer;          // to the radius question, 0 when none is expected
        int result, field;   // field: survey field type of the offending field, 0 when none
        int prompts;
    } cases[] = {
        {"same ends, before the centre check", 1, 1, 0, 1e308, 1e308, 0, 0, 14, 1},
        {"no centre point, northing missing", 1, 2, 0, 5.0, 1e308, 0, 0, 15, 1},
        {"radii 10.00 and 10.04 pass", 1, 2, 3, 1e308, 1e308, 0, 1, 0, 0},
        {"radii 10.00 and 10.06, answered Yes", 1, 4, 3, 1e308, 1e308, IDYES, 1, 0, 1},
        {"radii 10.00 and 10.06, answered No", 1, 4, 3, 1e308, 1e308, IDNO, 0, 0, 1},
        {"a centre point wins over centre coordinates", 1, 2, 3, 500.0, 500.0, 0, 1, 0, 0},
        {"centre coordinates when no centre point", 1, 2, 0, 0.0, 0.0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        auto p = Packet(ttArc);
        p->SetField(Field(*p, 13), std::int32_t(c.from));
        p->SetField(Field(*p, 14), std::int32_t(c.to));
        p->SetField(Field(*p, 15), std::int32_t(c.centre));
        p->SetField(Field(*p, 69), c.east);
        p->SetField(Field(*p, 70), c.north);
        // A new prompter for each case keeps the prompt count from carrying over.
        CScriptedPrompter prompter;
        if (c.answer) prompter.Answer(c.answer);
        CPrompterScope scope(prompter);
        // -7 is a marker that shows whether ValidateFields wrote to an output at all.
        int field = -7, error = -7;
        EXPECT_EQ(utility_.ValidateFields(p.get(), field, error), c.result) << c.what;
        EXPECT_EQ(static_cast<int>(prompter.Prompts().size()), c.prompts) << c.what;
        if (c.field) {
            EXPECT_EQ(field, Field(*p, c.field)) << c.what;
            EXPECT_EQ(error, 1) << c.what;
        } else {
            EXPECT_EQ(field, -7) << c.what;
            // Asking the radius question sets error to 0 whichever answer is given, but leaves
            // field alone.
            EXPECT_EQ(error, c.answer ? 0 : -7) << c.what;
        }
    }
}

TEST_F(ArcCurveValidation, CurvesNeedBothOrientationsAndOtherTablesPass)
{
    auto curve = Packet(ttCurve);
    // Both bearings share type 99, so the second search starts just past the first match.
    int first = Field(*curve, 99), second = Field(*curve, 99, first + 1);   // StartBearing, EndBearing
    ASSERT_GE(second, 0);
    curve->SetField(Field(*curve, 13), std::int32_t(1));
    curve->SetField(Field(*curve, 14), std::int32_t(2));
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    int field = -1, error = 0;
    // With valid ends and both bearings missing, the first is reported; filling it in moves the
    // report to the second.
    curve->SetField(first, 1e308);
    curve->SetField(second, 1e308);
    EXPECT_EQ(utility_.ValidateFields(curve.get(), field, error), 0);
    EXPECT_EQ(field, first);
    curve->SetField(first, 0.5);
    EXPECT_EQ(utility_.ValidateFields(curve.get(), field, error), 0);
    EXPECT_EQ(field, second);
    curve->SetField(second, 1.5);
    EXPECT_EQ(utility_.ValidateFields(curve.get(), field, error), 1);

    auto point = Packet(ttPoint);
    // A point packet passes with both outputs untouched.
    field = error = -3;
    EXPECT_EQ(utility_.ValidateFields(point.get(), field, error), 1);
    EXPECT_EQ(field, -3);
    EXPECT_EQ(error, -3);
}

}   // namespace
