// The clean-up registry: order, duplicates, the ten-function limit and a fresh table after a run.
#include "baseline-engine/mcdb/mcmemory.h"
#include "baseline-engine/util/enginelog.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cleanupregistry_test {

// Clean-up functions take no arguments, so they report through this shared list.
std::vector<int>& calls()
{
    static std::vector<int> c;
    return c;
}

// Each N makes a distinct function, while the same N names the same one, which is how the test
// produces duplicates.
template <int N>
void record() { calls().push_back(N); }

TEST(CleanupRegistry, RunsInOrderOnceEachThenStartsAgain)
{
    mcmemory_reset_state();
    calls().clear();
    suite_testing::TempDir dir;
    log_reset_state();
    log_set_file_name(dir.file("ferrix.log").c_str());
    // The log must be open before the first registration, as the traces are counted at the end.
    ASSERT_EQ(log_open(LOG_REPLACE), 0);

    mcmemory_register_cleanup(record<3>);
    mcmemory_register_cleanup(record<1>);
    mcmemory_register_cleanup(record<3>);  // already there
    mcmemory_register_cleanup(nullptr);    // traced, ignored
    // Only 3 and 1 count; the repeat and the null add nothing.
    EXPECT_EQ(mcmemory_cleanup_count(), 2);
    mcmemory_register_cleanup(record<2>);
    mcmemory_register_cleanup(record<4>);
    mcmemory_register_cleanup(record<5>);
    mcmemory_register_cleanup(record<6>);
    mcmemory_register_cleanup(record<7>);
    mcmemory_register_cleanup(record<8>);
    mcmemory_register_cleanup(record<9>);
    mcmemory_register_cleanup(record<10>);
    // Two entries plus the eight from 2 and 4 to 10 fill the table.
    EXPECT_EQ(mcmemory_cleanup_count(), MCMEMORY_MAX_CLEANUPS);
    mcmemory_register_cleanup(record<11>);  // the table is full: traced, ignored
    EXPECT_EQ(mcmemory_cleanup_count(), MCMEMORY_MAX_CLEANUPS);

    mcmemory_run_cleanups();
    // The repeated 3 keeps its first place and 11 is absent.
    EXPECT_EQ(calls(), (std::vector<int>{3, 1, 2, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(mcmemory_cleanup_count(), 0);
    mcmemory_run_cleanups();  // nothing registered: nothing runs
    // The list is not cleared between runs, so an unchanged size shows that nothing ran.
    EXPECT_EQ(calls().size(), 10u);

    // A later registration starts a new table.
    mcmemory_register_cleanup(record<11>);
    mcmemory_run_cleanups();
    // The function refused by the full table is accepted now that the run has emptied it.
    EXPECT_EQ(calls().back(), 11);

    log_close();
    const std::string log = suite_testing::readFile(dir.file("ferrix.log"));
    std::size_t traces = 0;
    for (std::size_t at = log.find("(mcmemory)"); at != std::string::npos; at = log.find("(mcmemory)", at + 1)) ++traces;
    // One trace for the null and one for the full table; the duplicate leaves none.
    EXPECT_EQ(traces, 2u) << log;
    log_reset_state();
}

}  // namespace cleanupregistry_test
