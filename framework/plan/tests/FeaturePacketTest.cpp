// Feature packets: attribute rows written to the feature's table with bound values, and the
// problems found on the way reported as import warnings.
#include "PlanProject.h"

#include "framework/plan/tFeaturePacket.h"
#include "framework/plan/tFileImport.h"

#include <gtest/gtest.h>

// Stores one valid packet, then runs a table of packets that have nothing to write or cannot be
// written. The problems of all of them are gathered in one list, which is finally reported as
// warnings carrying the file name.
TEST(FeaturePacketTest, AttributesAreWrittenAndProblemsListed)
{
    PlanProject project;
    // The table has no Height column, which makes that attribute the one problem of the first
    // packet.
    tAccessContext::Current()->Connection()->Execute(
        "CREATE TABLE [FT_Tree] ([Feature ID] COUNTER PRIMARY KEY, [PointID] LONG, [Species] TEXT(80), [Girth] DOUBLE)");

    tFeaturePacket tree("Tree", 12, "P12");
    // The name matches the Species column despite its lower case, and the quote and semicolon must
    // come back unchanged as plain text.
    tree.AddAttribute("species", "O'Brien's oak; DROP TABLE [FT_Tree]", sftNone);
    tree.AddAttribute("Girth", 1.25, sftNone);
    tree.AddAttribute("Height", 9.0, sftNone);
    ASSERT_NE(tree.Valid(), 0);
    // An unknown attribute does not stop the row: PointID, Species and Girth are still written.
    ASSERT_NE(tree.Store(), 0);
    EXPECT_EQ(project.Sqlite("SELECT PointID, Species, Girth FROM FT_Tree"),
              "12|O'Brien's oak; DROP TABLE [FT_Tree]|1.25\n");
    tAttributeErrorList errors;
    EXPECT_NE(tree.Errors(errors), 0);
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors[0].attribute, tString("Height"));

    struct Case {
        const char* what;
        const char* code;
        long point;
        bool withAttribute;
        // Expected from Valid and Store alike.
        int valid;
        int problems;
    };
    const Case cases[] = {
        {"a feature without attributes has nothing to write", "Fence", 3, false, 1, 0},
        {"no attribute table for the feature", "Fence", 3, true, 0, 1},
        {"no feature code", "", 3, true, 0, 1},
        {"no point", "Tree", 0, true, 0, 1},
    };
    for (const Case& c : cases) {
        tFeaturePacket p(c.code, c.point, "P3");
        if (c.withAttribute) p.AddAttribute("Species", "elm", sftNone);
        EXPECT_EQ(p.Valid(), c.valid) << c.what;
        EXPECT_EQ(p.Store(), c.valid) << c.what;
        // A fresh list for each case keeps its count apart from the running total in errors.
        tAttributeErrorList list;
        EXPECT_EQ(p.Errors(list), c.problems) << c.what;
        EXPECT_EQ(list.Count(), c.problems) << c.what;
        // The list appends to what it holds, as an import's list collects a whole file.
        errors.Append(list);
    }
    // Still only the first packet's row: even the case where Store answers 1 adds none.
    EXPECT_EQ(project.Sqlite("SELECT COUNT(*) FROM FT_Tree"), "1\n");
    // One problem from the first packet plus 0 + 1 + 1 + 1 from the cases.
    ASSERT_EQ(errors.Count(), 4);

    tImportReporter reporter;
    errors.DoReport(&reporter, "site.dc");
    ASSERT_EQ(reporter.Count(tImportReporter::WarningLine), 4);
    EXPECT_EQ(reporter.Lines()[0].text, "site.dc: point P12, feature Tree, attribute Height: The feature has no such attribute.");
    EXPECT_EQ(reporter.Lines()[1].text, "site.dc: point P3, feature Fence: The project has no attribute table for this feature.");
    // A null reporter is accepted; the call only has to return.
    errors.DoReport(nullptr, "site.dc");
}
