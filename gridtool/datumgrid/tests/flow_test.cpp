// The datum grid wizard's page sequence and the node selection page's stored settings.
#include "gridtool/datumgrid/DatumGrid.h"
#include "gridtool/datumgrid/WizardFlow.h"

#include <gtest/gtest.h>

using namespace drummel;

TEST(DatumWizardFlow, BackStackAndRepeatedOverwriteRefusals)
{
    // Next through every page, Finish; the user refuses to overwrite four times, each time going on
    // from the output files page again, then accepts.
    std::vector<int> shown;
    int refusals = 4;
    std::vector<int> deepest;
    const bool done = RunDatumWizard(
        [&](int page) {
            shown.push_back(page);
            return page == 5 ? kPageFinish : kPageNext;
        },
        [&]() { return refusals-- > 0 ? kComputationOutputFilesPage : kPassOk; }, &deepest);
    EXPECT_TRUE(done);
    EXPECT_LE(deepest.size(), static_cast<std::size_t>(kWizardPageCount));
    EXPECT_EQ(deepest, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 2), 5);

    // Back walks the pages passed; Back after a failed computation shows the Finish page again.
    shown.clear();
    std::vector<int> answers = {kPageNext, kPageNext, kPageBack, kPageBack, kPageNext, kPageFinish, kPageFinish, kPageCancel};
    std::size_t next = 0;
    int computations = 0;
    const bool finished = RunDatumWizard(
        [&](int page) {
            shown.push_back(page);
            return answers.at(next++);
        },
        [&]() { return ++computations == 1 ? kPassBack : kPassOk; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 1, 0, 1, 1}));
    EXPECT_EQ(computations, 2);

    EXPECT_FALSE(RunDatumWizard([](int) { return kPageCancel; }, [] { return kPassOk; }));
}

