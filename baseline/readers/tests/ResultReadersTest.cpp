// The residual summary and series and the code kinematic quality reader on result files written
// with the engine's record writers; the series against an independent decoder of the records.
#include "baseline-engine/interface/ferrixres.h"
#include "baseline/readers/tResultReaders.h"
#include "baseline/readers/tests/ResultFileFixture.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace result_file_fixture;

// Residuals of satellites 5 and 9 on both stages, epochs 0 to 5; the stage 0 ones are not read.
const std::vector<Residual> kResiduals = {
    {0, 0.010f, 5, 1}, {0, -0.030f, 9, 1}, {1, 0.020f, 5, 0}, {2, 0.500f, 5, 1}, {3, -0.015f, 5, 1},
    {3, 0.040f, 9, 1}, {5, -0.250f, 5, 1},
};

// One residual as either decoder delivers it. The defaulted comparison is exact, with no tolerance
// on the doubles, so both sides must arrive at identical values.
struct Read {
    double residual;
    std::uint32_t week;
    double seconds;
    int observable;
    bool operator==(const Read&) const = default;
};

// Collects a series from its first residual to its last. Next signals the end by returning false,
// and the cursor must then be null, so no caller has anything left to release or reuse.
std::vector<Read> Walk(tResidualSeries& series)
{
    std::vector<Read> out;
    FerrixResidualCursor* cursor = series.First();
    FerrixResidual r{};
    while (series.Next(cursor, r))
        out.push_back({r.residual, static_cast<std::uint16_t>(r.time.week), r.time.seconds, r.key});
    EXPECT_EQ(cursor, nullptr);
    return out;
}

// The residuals of one satellite and observable as the record decoder of the engine's tests
// reads them: the run of residual records from the position, times from the base time.
std::vector<Read> PythonSeries(const std::string& path, long position, int satellite, int observable, double base,
                               double interval)
{
    // The script dumps all records with the engine's test tool, skips those before position, and
    // stops at the first record that is not of type 213. Within that run it keeps one satellite
    // and stage. Epoch 5 with base 3600 and interval 15 comes out as week 2000, 3675 s.
    std::ostringstream script;
    script << "import subprocess,sys\n"
              "out=subprocess.run([sys.executable,'"
           << SUITE_SOURCE_DIR
           << "/baseline-engine/crssf/tests/tools/ssfrec.py','dump','" << path
           << "'],capture_output=True,text=True).stdout\n"
              "run=False\n"
              "for line in out.splitlines():\n"
              "  p=line.split(' ')\n"
              "  if int(p[0])<"
           << position
           << ": continue\n"
              "  if p[1]!='213': break\n"
              "  f=dict(x.split('=',1) for x in p[3:])\n"
              "  if int(f['sv'])!="
           << satellite << " or int(f['stage'])!=" << observable
           << ": continue\n"
              "  t=2000*604800+"
           << base << "+int(f['epoch'])*" << interval
           << "\n"
              "  print(int(t//604800), repr(t%604800), f['residual'], f['stage'])\n";
    // The script contains single quotes, so it cannot be passed inside a quoted command argument
    // and goes into a file next to the result file.
    const std::string file = path + ".py";
    if (std::FILE* f = std::fopen(file.c_str(), "w")) {
        std::fputs(script.str().c_str(), f);
        std::fclose(f);
    }
    // If the script fails there is no output to parse and the series comes back empty, which the
    // comparison shows up for any satellite that does have residuals.
    std::istringstream lines(suite_testing::CommandOutput("/usr/bin/python3 '" + file + "'"));
    std::vector<Read> out;
    Read r{};
    while (lines >> r.week >> r.seconds >> r.residual >> r.observable) out.push_back(r);
    return out;
}

// Gives each test its own temporary directory, so files of the same name cannot collide between
// tests.
struct ResultReaders : ::testing::Test {
    suite_testing::TempDir dir;
};

TEST(ResultCodes, EngineCodesOutsideTheirRangeBecomeUnknown)
{
    // Type and frequency have different ranges: code 5 is past the last type but still a
    // frequency, while 7 and -1 are outside both.
    struct Case {
        int code;
        tSolutionType type;
        tSolutionFrequency frequency;
    } cases[] = {{0, sotUnknown, sofUnknown}, {1, sotCode, sofL1},         {4, sotFixed, sofWideLane},
                 {5, sotUnknown, sofNarrowLane}, {6, sotUnknown, sofIonoFree}, {7, sotUnknown, sofUnknown},
                 {-1, sotUnknown, sofUnknown}};
    for (const Case& c : cases) {
        EXPECT_EQ(SolutionTypeOfCode(c.code), c.type) << c.code;
        EXPECT_EQ(SolutionFrequencyOfCode(c.code), c.frequency) << c.code;
    }
}

TEST_F(ResultReaders, SummaryOfASolutionAndOfOneWithoutResiduals)
{
    const std::string path = dir.file("res.ssf");
    MakeResultFile(path, kResiduals);
    const tResidualStats stats(path.c_str(), 1, 1);
    // A position above 0 means residuals were found. The assertion is fatal because the checks
    // below mean nothing without them.
    ASSERT_GT(stats.position, 0);
    EXPECT_EQ(std::string(stats.resultFile.GetString()), path);
    EXPECT_EQ(stats.observableA, 1);
    EXPECT_EQ(stats.observableB, 1);
    // The satellites are those of the residual records, not the engine's record count.
    EXPECT_EQ(stats.SVCount(), 2);
    // Satellites come in ascending order, counted from index 0.
    EXPECT_EQ(stats.NthSV(0), 5);
    EXPECT_EQ(stats.NthSV(1), 9);
    EXPECT_EQ(stats.solutionType, sotUnknown);  // the last stage's kind 6
    EXPECT_EQ(stats.frequency, sofIonoFree);
    // The extremes cover both satellites of stage 1: -0.250 and 0.500 belong to satellite 5, and
    // those of satellite 9 lie between them.
    EXPECT_DOUBLE_EQ(stats.minimumResidual, -0.250f);
    EXPECT_DOUBLE_EQ(stats.maximumResidual, 0.500f);
    EXPECT_DOUBLE_EQ(stats.epochInterval, 15.0);
    EXPECT_EQ(stats.span.Start().Week(), 2000u);
    EXPECT_DOUBLE_EQ(stats.span.Start().Seconds(), 3600.0);
    EXPECT_DOUBLE_EQ(stats.span.End().Seconds(), 7200.0);

    // Two ways of having no residuals: a file whose static solution holds none, which is created
    // here despite its name, and an empty path, for which no file is made.
    for (const std::string& none : {dir.file("missing.ssf"), std::string()}) {
        if (!none.empty()) MakeResultFile(none, {});
        const tResidualStats empty(none.c_str(), 1, 1);
        EXPECT_LT(empty.position, 1);
        EXPECT_TRUE(empty.resultFile.IsEmpty());
        EXPECT_EQ(empty.SVCount(), 0);
        EXPECT_EQ(empty.minimumResidual, 0.0);
        EXPECT_EQ(empty.maximumResidual, 0.0);
        EXPECT_TRUE(empty.span.IsEqual(gNullTimeSpan));
        // A series taken from an empty summary can still be used: Open reports failure and First
        // gives a null cursor.
        tResidualSeries series = empty.SeriesForSV(5);
        EXPECT_FALSE(series.Open());
        EXPECT_EQ(series.First(), nullptr);
    }
}

TEST_F(ResultReaders, SatellitesOfTheMaskCountFromBitZero)
{
    tResidualStats stats("", 1, 1);
    // Bit b of word w stands for satellite 32 * w + b + 1. Bits 2 and 5 of word 0 are therefore 3
    // and 6, and bit 31 of word 7 is 224 + 31 + 1 = 256.
    stats.mask[0] = (1u << 2) | (1u << 5);
    stats.mask[7] = 1u << 31;
    EXPECT_EQ(stats.SVCount(), 3);
    EXPECT_EQ(stats.NthSV(0), 3);
    EXPECT_EQ(stats.NthSV(1), 6);
    EXPECT_EQ(stats.NthSV(2), 256);
    // An index past the last satellite or below zero gives 0, which cannot be mistaken for a
    // satellite because numbering starts at 1.
    EXPECT_EQ(stats.NthSV(3), 0);
    EXPECT_EQ(stats.NthSV(-1), 0);
}

TEST_F(ResultReaders, ASeriesWalksItsSatellitesResidualsAsAnIndependentDecoderReadsThem)
{
    const std::string path = dir.file("series.ssf");
    MakeResultFile(path, kResiduals);
    const tResidualStats stats(path.c_str(), 1, 1);
    // Satellite 12 has no residuals in the file. Its series still opens and simply ends at once,
    // unlike a series from an empty summary, which does not open.
    for (int satellite : {5, 9, 12}) {
        tResidualSeries series = stats.SeriesForSV(satellite);
        ASSERT_TRUE(series.Open());
        const std::vector<Read> read = Walk(series);
        // 3600 and 15 repeat the start and interval that WriteStatic stores; a change there has to
        // be made here too.
        EXPECT_EQ(read, PythonSeries(path, stats.position, satellite, 1, 3600.0, 15.0)) << satellite;
        // Satellite 5 has five residuals in the list, but the one at epoch 1 belongs to stage 0
        // and is left out.
        EXPECT_EQ(read.size(), satellite == 5 ? 4u : satellite == 9 ? 2u : 0u);
    }

    // A copy of an open series reads on its own handle; closing one leaves the other.
    tResidualSeries first = stats.SeriesForSV(5);
    ASSERT_TRUE(first.Open());
    tResidualSeries second(first);
    EXPECT_TRUE(second.IsOpen());
    // Walking the first series to its end before the second is read shows that they do not share a
    // file position; otherwise the second walk would find nothing.
    EXPECT_EQ(Walk(first).size(), 4u);
    first.Close();
    const std::vector<Read> all = Walk(second);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_DOUBLE_EQ(all[3].residual, -0.25f);
    EXPECT_DOUBLE_EQ(all[3].seconds, 3600.0 + 5 * 15.0);
    // This series was never opened, and copying it must not open the copy.
    tResidualSeries closed = stats.SeriesForSV(5);
    tResidualSeries copy(closed);
    EXPECT_FALSE(copy.IsOpen());
}

TEST_F(ResultReaders, CodeKinematicQualitySummaryEpochsAndSuppression)
{
    const std::string path = dir.file("ckq.ssf");
    // Four epochs 5 s apart across the end of the week, so the seconds drop from 604795 to 0 in
    // the middle.
    const std::vector<Epoch> epochs = {
        {604790.0, 0.01, 1.5, 6, 1}, {604795.0, 0.03, 2.0, 7, 9}, {0.0, 0.02, 4.0, 5, 1}, {5.0, 0.015, 1.0, 8, 1}};
    MakeResultFile(path, kResiduals, epochs);
    const tCKQualityReader reader(path.c_str(), 1, 0);
    ASSERT_GT(reader.position, 0);
    EXPECT_TRUE(reader.mixedFrequency);
    EXPECT_DOUBLE_EQ(reader.maximumRMS, 0.03);
    EXPECT_DOUBLE_EQ(reader.maximumRDOP, 8.0);
    EXPECT_EQ(reader.span.Start().Week(), 2000u);

    // Opening needs a reader that can be changed, so it is done on a copy of the constant one.
    tCKQualityReader open(reader);
    ASSERT_TRUE(open.Open());
    tCKQualityReader copy(open);  // its own handle
    // Closed before the copy has read anything, so the walk below succeeds only if the copy holds
    // a handle of its own.
    open.Close();
    FerrixCkQualityCursor* cursor = copy.First();
    FerrixCkQualityDatum d{};
    std::vector<double> rms;
    while (copy.Next(cursor, d)) rms.push_back(d.first);
    // The values come in file order, also across the change of week, where sorting by seconds
    // would put the last two first.
    EXPECT_EQ(rms, (std::vector<double>{0.01, 0.03, 0.02, 0.015}));
    EXPECT_EQ(cursor, nullptr);

    // Suppressed, without quality records, and without a file.
    for (const tCKQualityReader& empty :
         {tCKQualityReader(path.c_str(), 1, 1), tCKQualityReader(path.c_str(), 2, 0), tCKQualityReader("", 1, 0)}) {
        EXPECT_LT(empty.position, 1);
        EXPECT_TRUE(empty.resultFile.IsEmpty());
        EXPECT_FALSE(empty.mixedFrequency);
        EXPECT_EQ(empty.maximumRMS, 0.0);
        EXPECT_EQ(empty.maximumRDOP, 0.0);
        EXPECT_EQ(empty.epochInterval, 0.0);
        EXPECT_TRUE(empty.span.IsEqual(gNullTimeSpan));
        // The loop variable is constant, so Open is tried on a copy.
        tCKQualityReader reading(empty);
        EXPECT_FALSE(reading.Open());
    }
}

}  // namespace
