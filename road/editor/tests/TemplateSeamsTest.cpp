// File names made from template names stay in their folder, whatever the name holds.
#include "road/editor/TemplateSeams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how a template name becomes a report file path, and that the report command counts as
// available only once its service is set in the shared seams.
TEST(TemplateSeamsTest, ReportFilesStayInTheReportFolder)
{
    struct Case {
        std::string name, file;
    };
    // Each separator, wildcard or control character becomes one underscore, so a\b:c*? gives
    // a_b_c__. An empty name selects the report on all templates.
    const std::vector<Case> cases = {
        {"URBAN 2", "/r/Template-URBAN 2.htm"},
        {"../../etc/x", "/r/Template-.._.._etc_x.htm"},
        {"a\\b:c*?", "/r/Template-a_b_c__.htm"},
        {std::string("T\x01\n", 3), "/r/Template-T__.htm"},
        {"<|>\"", "/r/Template-____.htm"},
        {"", "/r/All Templates.htm"},
    };
    for (const Case& c : cases) EXPECT_EQ(TemplateReportFile("/r/", c.name), c.file) << c.name;
    // Dots stay within a name, but a name of only two dots would mean the parent folder.
    EXPECT_EQ(TemplateFileNamePart(".."), "__");
    EXPECT_EQ(TemplateFileNamePart("A.B"), "A.B");
}

TEST(TemplateSeamsTest, CommandsNeedTheirServices)
{
    TemplateSeams() = TTemplateSeams{};
    EXPECT_FALSE(TemplateReportAvailable());
    EXPECT_FALSE(TemplateCopyAvailable());
    TemplateSeams().TemplateReport = [](const std::string&, const std::string&) { return true; };
    EXPECT_TRUE(TemplateReportAvailable());
    TemplateSeams() = TTemplateSeams{};
}

}  // namespace
