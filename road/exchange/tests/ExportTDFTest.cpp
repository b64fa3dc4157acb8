// The TDF export filter: greyed without the editor's check and writer, and stopping before the
// writer when the check refuses or no sections can be computed.
#include "road/shell/units/tests/RoadFormsTest.h"

#include "road/exchange/ExchangeSeams.h"
#include "road/exchange/ExportTDF.h"
#include "road/roaddata/SectionCompute.h"

namespace {

class ExportTDFTest : public RoadFormsTest {
protected:
    void TearDown() override
    {
        ExchangeSeams() = TExchangeSeams();
        ResetSectionCompute();
        RoadFormsTest::TearDown();
    }
};

} // namespace

TEST_F(ExportTDFTest, TheWriterRunsOnlyAfterTheCheckAndTheComputation)
{
    TExportTDF filter;
    std::string caption;
    filter.GetCaption(caption);
    EXPECT_EQ(caption, "TDF file");
    EXPECT_FALSE(filter.IsEnabled());
    EXPECT_FALSE(filter.Execute());

    int checks = 0, writes = 0;
    bool answer = false;
    ExchangeSeams().CheckTemplateAssignment = [&](bool confirming) {
        EXPECT_TRUE(confirming);
        ++checks;
        return answer;
    };
    ExchangeSeams().WriteTDFFile = [&](const std::string& name) {
        EXPECT_TRUE(name.empty());
        ++writes;
        return true;
    };
    EXPECT_TRUE(filter.IsEnabled());
    // The check refuses.
    EXPECT_FALSE(filter.Execute());
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(writes, 0);
    // No road is open: no sections, no file.
    answer = true;
    prompter.Answer(IDOK);
    prompter.Answer(IDOK);
    EXPECT_FALSE(filter.Execute());
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(writes, 0);
}
