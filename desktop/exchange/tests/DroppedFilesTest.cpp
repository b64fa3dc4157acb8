// The import of dropped files: file patterns and their match levels, the candidates that accept
// every file, the unique choice, and an import with each file's best entry.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "desktop/exchange/tDroppedFileImport.h"
#include "desktop/exchange/tExchangeInstall.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/base/tOSDirectory.h"
#include "framework/plan/tFileFilter.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace droppedfiles_test {

using shell_test::MakeProject;
using shell_test::Shell;

TEST(DroppedFiles, PatternsAndLevels)
{
    struct Case {
        const char* path;
        const char* filter;
        bool matched;
        int level;
    };
    const Case cases[] = {
        {"/data/A.CSV", "Points (*.csv)|*.csv|", true, 0},
        {"/data/a.csv", "Points|*.c?v|", true, 1},
        {"/data/a.csv", "Text|*.txt;*.csv|", true, 0},
        {"/data/README", "All|*.*|", true, 2},
        {"/data/a.obs", "Obs|*.obs|All|*.*|", true, 0},
        {"/data/Job1.dc", "Jobs|Job?.dc|", true, 0},
        {"/data/job1.dc", "Jobs|Job?.dc|", false, 3},
        {"/data/a.b.c", "C|*.c|", false, 3},
        {"/data/a.txt", "Text|*.csv|", false, 3},
        {"/data/a.txt", "Broken|*.txt", false, 3},
    };
    for (const Case& c : cases) {
        int level = -1;
        EXPECT_EQ(tDroppedFileImport::Matches(c.path, c.filter, level), c.matched) << c.path << " " << c.filter;
        EXPECT_EQ(level, c.level) << c.path << " " << c.filter;
    }
}

TEST(DroppedFiles, CandidatesBestEntriesAndImport)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tOSDirectory::Initialise(SUITE_SOURCE_DIR "/resources/brannock/brannock");
    const std::string folder = shell.dir.file("Projects/Drop");
    MakeProject(folder);
    ASSERT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    InstallExchangeFilters();
    const std::string csv = shell.dir.file("a.csv"), obs = shell.dir.file("b.obs");
    std::ofstream(csv, std::ios::binary) << "C1,1,2,3,x\r\n";
    std::ofstream(obs, std::ios::binary) << "Separator=,\r\nStation=1,0,O1,,,,10,20,30\r\n";

    // Three supplied formats take *.csv equally well: the menu is forced.
    {
        tDroppedFileImport drop({csv});
        EXPECT_EQ(drop.Unique(), 0);
        ASSERT_EQ(drop.BestEntries().size(), 1u);
        EXPECT_EQ(std::string(drop.BestEntries()[0].filter->FilterName(drop.BestEntries()[0].index).GetString()),
                  "Comma Delimited (*.csv)");
        EXPECT_GE(drop.Candidates().size(), 3u);
        EXPECT_FALSE(drop.ImportDroppedFiles(static_cast<int>(drop.Candidates().size()))) << "out of range";
    }
    // The observation file matches only its own filter exactly; both files together leave only
    // the entries that take both (the observation filter's "*.*").
    {
        tDroppedFileImport drop({obs});
        EXPECT_EQ(drop.Unique(), 1);
        ASSERT_EQ(drop.Candidates().size(), 1u);
        tDroppedFileImport both({csv, obs});
        ASSERT_EQ(both.Candidates().size(), 1u);
        EXPECT_EQ(both.Candidates()[0].filter, both.BestEntries()[1].filter);
        // Each file with its own best entry.
        EXPECT_TRUE(both.ImportDroppedFiles(-1));
    }
    std::string out;
    if (FILE* pipe = popen(("sqlite3 '" + folder + "/qvx_v160.MDB' \"SELECT Name FROM Point ORDER BY Name\"").c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    EXPECT_EQ(out, "C1\nO1\n");
    tDesktopDialogs::Reset();
    tDesktopContributions::Reset();
    tTextFileExportFilter::DefineFormat() = nullptr;
}

} // namespace droppedfiles_test
