/*
 * Checks how file locations are turned into URLs relative to the project folder and back, and how
 * source rows are created, reused, described and moved. The first test only converts strings. The
 * second builds up one set of rows and files step by step, so its later expectations depend on the
 * ids and the file made earlier.
 */
#include "AccessTestProject.h"
#include "engine/access/tSourceReference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(SourceReference, UrlsAreRelativeToTheProjectFolder)
{
    AccessTestProject project;
    const std::string folder = project.Folder();
    // A doubled prefix still gives the bare absolute path, a relative URL is joined to the project
    // folder, and a leading ../ climbs to the folder's parent.
    struct Case {
        std::string url;
        std::string path;
    } toPath[] = {
        {"file:\\file:\\/data/jobs/a.dc", "/data/jobs/a.dc"},
        {"file:\\raw/b.dat", folder + "/raw/b.dat"},
        {"file:\\../other/c.dat", std::filesystem::path(folder).parent_path().string() + "/other/c.dat"},
    };
    for (const Case& c : toPath) EXPECT_EQ(tSourceReference::URLToPath(c.url), tString(c.path)) << c.url;
    // Going back, a path inside the project folder loses the folder, while one outside it stays
    // whole behind the prefix.
    EXPECT_EQ(tSourceReference::PathToURL(folder + "/raw/b.dat"), tString("file:\\raw/b.dat"));
    EXPECT_EQ(tSourceReference::PathToURL("/data/jobs/a.dc"), tString("file:\\/data/jobs/a.dc"));
}

TEST(SourceReference, RowsAreCreatedReusedAndAnswerForTheirKind)
{
    AccessTestProject project;
    // The same description, kind and last argument give the same id again; a change of letter case
    // or of the last argument gives a new row.
    long edit = tSourceReference::NewSourceReference("Keyed in", stKeyedIn, 1);
    EXPECT_EQ(tSourceReference::NewSourceReference("Keyed in", stKeyedIn, 1), edit);
    EXPECT_NE(tSourceReference::NewSourceReference("keyed in", stKeyedIn, 1), edit);   // case counts
    EXPECT_NE(tSourceReference::NewSourceReference("Keyed in", stKeyedIn, 0), edit);

    // Only job.dc is written to disk, which is what sets dc and missing apart below. The URL comes
    // from the first argument, not from /any/where, and the description gets the bare file name in
    // brackets after a single blank, whether or not the text passed in ends with one.
    std::string present = project.Folder() + "/job.dc";
    std::ofstream(present) << "x";
    long dc = tSourceReference::NewFileReference(present, "Met. file ", stDCFile, "/any/where/job.dc");
    long missing = tSourceReference::NewFileReference(project.Folder() + "/gone.dat", "Raw", stDATFile, "gone.dat");
    EXPECT_EQ(project.Column("SELECT Url || '|' || Description FROM SourceReference WHERE ExternalFileReferenceID IN (" +
                             std::to_string(dc) + "," + std::to_string(missing) + ") ORDER BY 1"),
              (std::vector<std::string>{"file:\\gone.dat|Raw (gone.dat)", "file:\\job.dc|Met. file (job.dc)"}));

    // Id 0 has no row, so it answers false and gives an empty description.
    tSourceReference a(dc), b(missing), none(0L);
    EXPECT_TRUE(a.SourceIsDCFile() && a.SourceIsVisibleFile() && a.FileIsAvailable());
    EXPECT_EQ(a.FileName(), tString("job.dc"));
    EXPECT_FALSE(b.FileIsAvailable());
    // FileName is empty for a file that is not there, but FullPath still tells where it was
    // expected.
    EXPECT_EQ(b.FileName(), tString());
    EXPECT_EQ(b.FullPath(), tString(project.Folder() + "/gone.dat"));
    EXPECT_TRUE(tSourceReference(tSourceReference::NewSourceReference("level", stDigitalLevel, 0))
                    .SourceMayHaveSurveyObservations());
    EXPECT_FALSE(none.SourceMayHaveSurveyObservations());
    EXPECT_EQ(none.Description(), tString());
    EXPECT_EQ(tSourceReference(tSourceReference::NewSourceReference("adj", stNetworkAdjustment, 1))
                  .SourceNetworkAdjustedType(),
              satAdjusted);

    // An associated file shares the description; a source without a row gets none.
    long raw = tSourceReference::NewAssociateFileReference(dc, project.Folder() + "/job.dat", stDATFile);
    EXPECT_EQ(tSourceReference(raw).Description(), tString("Met. file (job.dc)"));
    EXPECT_EQ(tSourceReference::NewAssociateFileReference(999, "/x", stDATFile), 0);
    std::vector<long> same;
    // The source asked about is itself among the matches.
    tSourceReference::GetSourcesWithMatchingDescription(dc, same);
    EXPECT_EQ(same, (std::vector<long>{dc, raw}));

    // Moving a file follows the stored locations; availability is stored on request.
    tSourceReference::MoveFileA(project.Folder() + "/gone.dat", present);
    // gone.dat never existed, but after the move its row points to job.dc, which does, so the
    // stored flag becomes true.
    tSourceReference::UpdateFileAvailabilities();
    EXPECT_EQ(project.Column("SELECT fFileIsAvailable FROM SourceReference WHERE ExternalFileReferenceID = " +
                             std::to_string(missing)),
              std::vector<std::string>{"-1"});   // true as the database stores it
    std::vector<tSourceFile> files;
    tSourceReference::GetSourceFiles(stDATFile, files);
    ASSERT_EQ(files.size(), 2u);
    // The first entry is the moved row, now named job.dc; the second is job.dat, listed although
    // no such file was written. The source dc is left out because its kind is stDCFile.
    EXPECT_EQ(files[0].fileName, tString("job.dc"));
    EXPECT_EQ(files[1].fileName, tString("job.dat"));
}

}   // namespace
