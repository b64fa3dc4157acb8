// The solution detail of result files written by the record writers; the covariance against a
// Python B C B^T, the point solution's position against GeographicLib's CartConvert.
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/phase/ssf.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace solutiondetail_test {

// Writes result files record by record and checks the SolutionDetail that ssfdtl_read assembles
// from them. StaticSolution holds what a test may vary, and writeFile passes it to writeStatic,
// which writes the solution's records in a fixed order and calls writeStation for each end of the
// vector. The order matters, since values from later records replace earlier ones. Expected
// numbers come from the written values or from outside programs whose output run collects. A
// detail that was returned belongs to the test, which releases it with ssfdtl_free.
std::string run(const std::string& command)
{
    std::string out;
    // If the pipe cannot be opened the result is an empty string, and the sscanf count in the
    // calling test then fails.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

unsigned char image[SSF_MAX_DATA];

// The defaults describe a solution that reads without error; a test changes single fields to reach
// another path. 21 covariance values are the lower triangle of a 6 x 6 matrix, 6 * 7 / 2, for the
// two stations together. A summaryRatio of 0 makes the reader take the ratio from the ratio
// record.
struct StaticSolution {
    const char* creator = "FERRIX 2.00";
    int covarianceValues = 21;
    float summaryRatio = 0.0f;
    int usedSpans = 3;
    std::int16_t secondStation = 2;
};

// The values differ for every k used here, so an element picked from the wrong place shows up: k =
// 0 gives 0.051, k = 1 gives 0.002, k = 5 gives 0.006. The Python text in the first test repeats
// this formula and must change together with it.
double covarianceValue(int k) { return 0.001 * (k + 1) + (k % 3 == 0 ? 0.05 : 0.0); }

// Writes the four records of one station: name, XYZ, latitude and longitude with height, and
// antenna. XYZ and the angles are separate inputs, not conversions of each other. The antenna
// type, 100 + number, lets a test tell the two ends of the vector apart.
void writeStation(std::FILE* f, std::int16_t number, const char* name, double x, double y, double z, double latDeg,
                  double lonDeg, double height, float antennaHeight)
{
    SsfStation st{};
    ASSERT_EQ(stassf_fill_station(number, "ID0000000000", name, static_cast<std::int16_t>(number - 1), 3,
                                  antennaHeight, &st), 0);
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION, &st, sizeof st), 0);
    // The station may be released once its record is written, not before.
    stassf_free_station(&st);
    SsfStationXyz xyz{};
    stassf_fill_xyz(x, y, z, &xyz);
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION_XYZ, &xyz, sizeof xyz), 0);
    SsfStationLlh llh{};
    stassf_fill_llh(latDeg, lonDeg, height, &llh);
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_STATION_LLH, &llh, sizeof llh), 0);
    SsfAntenna a{};
    a.version = 4;
    a.antennaType = static_cast<std::int16_t>(100 + number);
    a.method = 1;
    a.height = antennaHeight;
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_ANTENNA, &a, sizeof a), 0);
}

void writeStatic(std::FILE* f, const StaticSolution& s)
{
    SsfSolution head{};
    solssf_fill_solution(s.creator, 1, 1200, 3600.0, 1200, 7200.0, 1, 4, 5, 0, 2, 3, &head);
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_SOLUTION, &head, sizeof head), 0);
    SsfSolutionStats stats{};
    solssf_fill_stats(15.0, 1, 3, 500, 200, 0.004, 10.0, 3.5, 0.0, &stats);
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_SOLUTION_STATS, &stats, sizeof stats), 0);
    SsfProcessTime pt{};
    solssf_fill_process_time(1, 1, &pt);
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_PROCESS_TIME, &pt, sizeof pt), 0);
    // The summary follows the head and the process time because its values win over theirs: its
    // observable model 0 replaces the head's 5, and its ephemeris type 0 the one in the process
    // time.
    SsfSolutionSummary sum{};
    sum.version = 3;
    // Type 7 depends on the creator: it stays 7 for a version 2 file and is read as 8 for an older
    // one.
    sum.solutionType = 7;
    sum.startWeek = 1200;
    sum.startSeconds = 3600;
    sum.endWeek = 1200;
    sum.endSeconds = 7200;
    sum.ratio = s.summaryRatio;
    sum.stageCount = 1;
    sum.ambiguityCount = 1;
    // The low byte is 5, the satellite that the ambiguity record below also names as reference.
    sum.referenceSv = 0x0105;
    sum.flags = 8;
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_SOLUTION_SUMMARY, &sum, sizeof sum), 0);
    SsfStageStats stage{1, 1, 4, 400, 150, 0.003f};
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_STAGE_STATS, &stage, sizeof stage), 0);
    SsfAmbiguity amb{};
    amb.version = 1;
    amb.combination = -2;
    amb.station1 = 1;
    amb.station2 = 2;
    amb.referenceSv = 5;
    amb.satellite = 9;
    amb.value = 12.25;
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_AMBIGUITY, &amb, sizeof amb), 0);
    // The spans name satellites 4, 9 and 14, so the third entry is 4 + 5 * 2 = 14. A fourth span
    // would exceed the solution's three satellites.
    for (int i = 0; i < s.usedSpans; ++i) {
        GpsTime a{1200, {}, 3600.0}, b{1200, {}, 7200.0};
        SsfUsedSpan u{};
        trackssf_fill_used_span(static_cast<std::uint16_t>(4 + 5 * i), &a, &b, &u);
        ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_USED_SPAN, &u, sizeof u), 0);
    }
    writeStation(f, 1, "BASE", 4000000.0, 700000.0, 4900000.0, 50.5, 10.25, 300.0, 1.5f);
    writeStation(f, 2, "A very long rover name", 4000100.0, 700050.0, 4899900.0, 50.4, 10.3, 310.0, 2.0f);
    SsfVector v{};
    // The vector refers to stations by number; 3 names a station that has no record.
    vecssf_fill_vector(1, s.secondStation, 1, 0, &v);
    ASSERT_EQ(vecssf_write(f, image, sizeof image, SSF_VECTOR, &v, sizeof v), 0);
    SsfVectorComponents c{};
    // The components are rover minus base: 100, 50 and -100 m. Their length is the square root of
    // 10000 + 2500 + 10000, which is 150.
    vecssf_fill_components(100.0, 50.0, -100.0, 0.001, 0.001, 0.002, 0.7, &c);
    ASSERT_EQ(vecssf_write(f, image, sizeof image, SSF_VECTOR_COMPONENTS, &c, sizeof c), 0);
    SsfRatio ratio{};
    // The ratio is the second value over the first, 15 / 2 = 7.5, and is used when the summary
    // holds 0.
    vecssf_fill_ratio(2.0, 15.0, 0.0, &ratio);
    ASSERT_EQ(vecssf_write(f, image, sizeof image, SSF_RATIO, &ratio, sizeof ratio), 0);
    double values[28];
    for (int k = 0; k < 28; ++k) values[k] = covarianceValue(k);
    // The array is filled with all 28 values, and the count in the record says how many of them
    // belong to it.
    SsfCovariance cov{0, static_cast<std::int16_t>(s.covarianceValues), values, 28};
    ASSERT_EQ(vecssf_write(f, image, sizeof image, SSF_COVARIANCE, &cov, sizeof cov), 0);
}

std::string writeFile(const suite_testing::TempDir& dir, const StaticSolution& s)
{
    const std::string path = dir.file("d.ssf");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    SsfPositionHeader h{};
    pfssf_open_header(f, &h);
    writeStatic(f, s);
    // The reader opens the file by its path, so the buffered records have to reach the disk first.
    std::fclose(f);
    return path;
}

TEST(SolutionDetail, StaticSolutionOfACurrentCreator)
{
    suite_testing::TempDir dir;
    const std::string path = writeFile(dir, StaticSolution{});
    // Ordinals start at 1 and the file has one solution, so 0 and 2 both find nothing.
    EXPECT_EQ(ssfdtl_read(path.c_str(), 0, 0), nullptr);
    EXPECT_EQ(ssfdtl_read(path.c_str(), 2, 0), nullptr);
    EXPECT_EQ(ssfdtl_read(path.c_str(), 1, 1), nullptr);  // no point solution
    // Started at a value outside the expected ones, so the check below shows that the reader
    // stored the flags.
    int flags = -1;
    SolutionDetail* d = ssfdtl_read(path.c_str(), 1, 0, &flags);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(flags, SSFDTL_V2);
    EXPECT_EQ(d->solution_type, 7);  // kept under V2
    EXPECT_EQ(d->observable_model, 0);  // the summary's 0 replaces the head's 5
    EXPECT_FLOAT_EQ(d->ratio, 7.5f);  // the summary held 0
    EXPECT_EQ(d->stage_count, 1);
    EXPECT_EQ(d->stages[0].kind, 4);
    EXPECT_EQ(d->stages[0].combination, 1);
    EXPECT_EQ(d->stages[0].used, 400u);
    EXPECT_EQ(d->ambiguity_count, 1);
    EXPECT_EQ(d->ambiguities[0].combination, -2);
    EXPECT_EQ(d->ambiguities[0].satellite, 9);
    EXPECT_EQ(d->reference_satellite, 5);
    EXPECT_EQ(d->satellites[2], 14);
    EXPECT_EQ(d->flags, 8u);
    EXPECT_EQ(d->ephemeris_type, 0);  // the summary, read after the process time
    ASSERT_EQ(d->vector_count, 1);
    const DetailVector& v = d->vectors[0];
    EXPECT_STREQ(v.from_name, "BASE");
    // The 22 characters written come back cut to 20.
    EXPECT_STREQ(v.to_name, "A very long rover na");
    EXPECT_EQ(v.from_antenna.antenna_type, 101);
    EXPECT_EQ(v.to_antenna.antenna_type, 102);
    EXPECT_FLOAT_EQ(v.to_antenna.height, 2.0f);
    // The file holds degrees, and for a version 2 creator the reader turns them into radians.
    EXPECT_DOUBLE_EQ(v.from_llh[0], 50.5 * 0.017453292519943);
    EXPECT_DOUBLE_EQ(v.length, 150.0);
    EXPECT_FLOAT_EQ(d->precision_figure, 0.7f);

    // B C B^T of the stored 6 x 6 lower triangle, in Python.
    const std::string py =
        "/usr/bin/python3 -c \"v=[0.001*(k+1)+(0.05 if k%3==0 else 0.0) for k in range(21)]\n"
        "C=[[v[max(i,j)*(max(i,j)+1)//2+min(i,j)] for j in range(6)] for i in range(6)]\n"
        "B=[[(-1 if j==i else 0)+(1 if j==i+3 else 0) for j in range(6)] for i in range(3)]\n"
        "BC=[[sum(B[i][k]*C[k][j] for k in range(6)) for j in range(6)] for i in range(3)]\n"
        "print(' '.join(repr(sum(BC[i][k]*B[j][k] for k in range(6))) for i in range(3) for j in range(3)))\"";
    const std::string expected = run(py);
    double want[9];
    ASSERT_EQ(std::sscanf(expected.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &want[0], &want[1], &want[2],
                          &want[3], &want[4], &want[5], &want[6], &want[7], &want[8]), 9) << expected;
    // B is [-I I], the difference of the two stations. The first element is C00 - 2 * C30 + C33
    // with the stored values 0, 6 and 9: 0.051 - 2 * 0.057 + 0.060 = -0.003. The input is made up,
    // so a negative variance is fine here.
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(v.covariance[k], want[k], 1e-15) << k;
    ssfdtl_free(d);
}

TEST(SolutionDetail, OldCreatorsKeepRadiansAndPerVectorBlocks)
{
    suite_testing::TempDir dir;
    StaticSolution s;
    s.creator = "FERRIX 1.09e";
    // Six values are the lower triangle of a single 3 x 3 block, the vector's own covariance, so
    // no difference of two stations is formed.
    s.covarianceValues = 6;
    s.summaryRatio = 2.0f;
    const std::string path = writeFile(dir, s);
    int flags = 0;
    SolutionDetail* d = ssfdtl_read(path.c_str(), 1, 0, &flags);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(flags, SSFDTL_OLD_LAYOUT);
    EXPECT_EQ(d->solution_type, 8);  // a stored 7 before version 2
    // A summary ratio other than 0 is kept, and the ratio record's 7.5 is not used.
    EXPECT_FLOAT_EQ(d->ratio, 2.0f);
    // For an old creator the stored angle is passed on unchanged.
    EXPECT_DOUBLE_EQ(d->vectors[0].from_llh[0], 50.5);
    EXPECT_EQ(d->vectors[0].from_antenna.height_method, 1);  // the antenna record's method
    // The 3 x 3 block as stored, made symmetric.
    EXPECT_DOUBLE_EQ(d->vectors[0].covariance[0], covarianceValue(0));
    // Row by row, the triangle's value 1 is element (1, 0); it fills positions 1 and 3 of the full
    // matrix. The last value, 5, is the corner at position 8.
    EXPECT_DOUBLE_EQ(d->vectors[0].covariance[1], covarianceValue(1));
    EXPECT_DOUBLE_EQ(d->vectors[0].covariance[3], covarianceValue(1));
    EXPECT_DOUBLE_EQ(d->vectors[0].covariance[8], covarianceValue(5));
    ssfdtl_free(d);

    struct Version {
        const char* text;
        int flags;
    };
    // The letter decides at 1.09: with e the layout is still old, with f or F it is not. 1.9 means
    // minor 9 without a letter and counts as old as well. The case of the name does not matter,
    // and a version without a minor number gets no flags.
    const Version versions[] = {
        {"FERRIX 1.09e", SSFDTL_OLD_LAYOUT}, {"FERRIX 1.09f", 0},   {"FERRIX 1.8", SSFDTL_OLD_LAYOUT},
        {"FERRIX 1.9", SSFDTL_OLD_LAYOUT},   {"ferrix 2.00", SSFDTL_V2}, {"  FERRIXW 1.10", 0},
        {"OTHER 1.00", 0},                   {"FERRIX 1", 0},       {"FERRIX 0.5", SSFDTL_OLD_LAYOUT},
        {"FERRIX 1.09F", 0},
    };
    for (const Version& v : versions) EXPECT_EQ(ssfdtl_check_version(v.text, 12), v.flags) << v.text;
    char name[16];
    int major = 0, minor = 0;
    char letter = 0;
    // The result 4 counts the parts found: name, major, minor and letter. The minor text 09 is
    // read as decimal 9.
    EXPECT_EQ(ssfdtl_split_version("FERRIX 1.09e", 12, name, sizeof name, &major, &minor, &letter), 4);
    EXPECT_STREQ(name, "FERRIX");
    EXPECT_EQ(minor, 9);
    EXPECT_EQ(letter, 'e');
    // Twelve characters without a terminator are read within the twelve.
    EXPECT_EQ(ssfdtl_check_version("FERRIX 1.09eXYZ", 11), SSFDTL_OLD_LAYOUT);
}

TEST(SolutionDetail, RecordsBeyondTheirCountsFailTheRead)
{
    struct Case {
        const char* what;
        StaticSolution s;
    };
    // Each case starts from the readable defaults and breaks one count or reference, so a null
    // result can be traced to that change. The read has to fail as a whole and not return a partly
    // filled detail.
    Case cases[] = {{"four used spans for three satellites", {}}, {"a vector to station 3", {}},
                    {"28 covariance values", {}}};
    cases[0].s.usedSpans = 4;
    cases[1].s.secondStation = 3;
    cases[2].s.covarianceValues = 28;
    for (const Case& c : cases) {
        suite_testing::TempDir dir;
        const std::string path = writeFile(dir, c.s);
        EXPECT_EQ(ssfdtl_read(path.c_str(), 1, 0), nullptr) << c.what;
    }
}

TEST(SolutionDetail, PointSolutionPositionAgainstCartConvert)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("p.ssk");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    SsfPointSolution head{};
    head.forward = -1;
    head.startWeek = 1500;
    head.startSeconds = 10.0;
    head.endWeek = 1500;
    head.endSeconds = 70.0;
    std::strcpy(head.name, "PT01");
    head.mark[0] = 3980000.5;
    head.mark[1] = 1020000.25;
    head.mark[2] = 4860000.75;
    ASSERT_EQ(ckssf_write(f, image, sizeof image, SSF_POINT_SOLUTION, &head, sizeof head), 0);
    SsfAntenna a{};
    a.version = 4;
    a.antennaType = 7;
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_ANTENNA, &a, sizeof a), 0);
    // The second antenna record differs in its type alone; to_antenna is expected to come from
    // this one.
    a.antennaType = 8;
    ASSERT_EQ(stassf_write(f, image, sizeof image, SSF_ANTENNA, &a, sizeof a), 0);
    std::fclose(f);
    // Read through the name with its last character replaced.
    const std::string other = path.substr(0, path.size() - 1) + "x";
    std::rename(path.c_str(), other.c_str());
    // The path still ends in ssk while the file on disk now ends in ssx, so the reader has to try
    // the other name itself.
    SolutionDetail* d = ssfdtl_read(path.c_str(), 1, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->solution_type, 8);
    EXPECT_EQ(d->vectors[0].to_antenna.antenna_type, 8);
    EXPECT_STREQ(d->vectors[0].from_name, "PT01");
    double lat = 0, lon = 0, h = 0;
    // CartConvert with -r goes from geocentric coordinates to latitude, longitude and height, with
    // the angles in degrees.
    const std::string out = run("echo 3980000.5 1020000.25 4860000.75 | CartConvert -r -p 12");
    ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf %lf", &lat, &lon, &h), 3) << out;
    const double deg = 180.0 / M_PI;
    // The detail holds radians, hence the factor. A tolerance of 1e-9 degrees is about 0.1 mm on
    // the ground, the same size as the height's 1e-4 m.
    EXPECT_NEAR(d->vectors[0].from_llh[0] * deg, lat, 1e-9);
    EXPECT_NEAR(d->vectors[0].from_llh[1] * deg, lon, 1e-9);
    EXPECT_NEAR(d->vectors[0].from_llh[2], h, 1e-4);
    for (double x : d->vectors[0].llh_difference) EXPECT_EQ(x, 0.0);  // no components
    ssfdtl_free(d);
}

TEST(SolutionDetail, DataFileNamesAndStageIndexes)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("n.ssf");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    // Only old name records: 16-bit length at 2, characters at 4.
    for (const char* name : {"first.dat", "second.dat"}) {
        unsigned char data[64] = {};
        const auto n = static_cast<std::int16_t>(std::strlen(name));
        std::memcpy(data + 2, &n, 2);
        // The name is stored without a terminator, and the record length 4 + n marks its end, so
        // the reader has to add the terminator.
        std::memcpy(data + 4, name, static_cast<std::size_t>(n));
        ssf_write_record(f, data, 126, static_cast<std::int16_t>(4 + n));
    }
    std::fclose(f);
    char buffer[64];
    ASSERT_EQ(ssfdtl_data_file_name(path.c_str(), 2, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "second.dat");
    // A buffer of one byte has room for the terminator alone. A shortened name still counts as
    // success, whereas an ordinal past the last name gives -1 and an empty string.
    ASSERT_EQ(ssfdtl_data_file_name(path.c_str(), 1, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(ssfdtl_data_file_name(path.c_str(), 3, buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "");

    f = std::fopen(path.c_str(), "ab");
    SsfObsFile obs{};
    GpsTime t{1000, {}, 0.0};
    trackssf_fill_obs_file(5, "/data/obs/base.dat", &t, &t, 0, 1.0f, 0.0f, 0, 0, 0, &obs);
    ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_OBS_FILE, &obs, sizeof obs), 0);
    std::fclose(f);
    // Ordinal 1 now means the appended observation file record and no longer first.dat, although
    // the old name records come earlier in the file. Six bytes hold five characters and the
    // terminator, so the path is cut to /data.
    ASSERT_EQ(ssfdtl_data_file_name(path.c_str(), 1, buffer, 6), 0);
    EXPECT_STREQ(buffer, "/data");

    struct Stage {
        int kind, combination, index;
    };
    // In the listed pairs, kinds 1 and 2 give even indexes and kind 4 odd ones, rising with the
    // combination: (2, 2) is 2 and (4, 2) is 3. A pair without an index gives -1, while a null row
    // gives 6.
    for (Stage s : {Stage{1, 1, 0}, Stage{2, 2, 2}, Stage{2, 6, 4}, Stage{4, 1, 1}, Stage{4, 2, 3}, Stage{4, 5, 5},
                    Stage{3, 1, -1}}) {
        const DetailStageRow row{static_cast<std::uint8_t>(s.kind), static_cast<std::uint8_t>(s.combination), 0, 0, 0};
        EXPECT_EQ(ssfdtl_stage_index(&row), s.index) << s.kind << " " << s.combination;
    }
    EXPECT_EQ(ssfdtl_stage_index(nullptr), 6);
    EXPECT_EQ(ssfdtl_solution_type(34), 5);
    // A type without a mapping becomes 0.
    EXPECT_EQ(ssfdtl_solution_type(99), 0);
}

}  // namespace solutiondetail_test
