// A real static run through the exported interface: the GEONET pair loaded, planned, solved and
// handed to a scripted host, against rnx2rtkp's static fixed solution on the same RINEX files.
#include "GeonetRunFixture.h"
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchtext.h"
#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ferrixcal.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/tests/GeonetOracle.h"
#include "baseline-engine/interface/ferrixcomm.h"
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixdir.h"
#include "baseline-engine/interface/ferrixerr.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdbload.h"
#include "baseline-engine/observations/datwriter.h"
#include "base/mirfex/Mirfex.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "testing/FerrixGeonetPair.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace static_run_geonet_test {

class StaticRunGeonet : public geonet_run_test::GeonetRun {
protected:
    StaticRunGeonet() : GeonetRun(false) {}
};

TEST_F(StaticRunGeonet, ThePairIsSolvedFixedAndHandedOverWithRnx2rtkpsVector)
{
    double fixed[3], mean[3];
    if (!geonet_oracle::Rtklib(3, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), mean, fixed))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    const double expected[3] = {fixed[0] - files[0].x, fixed[1] - files[0].y, fixed[2] - files[0].z};

    const int handed = host.count(FERRIX_SOLUTION);
    const LRESULT exitCode = Run({files[0].dat, files[1].dat});
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(exitCode, 0) << log;
    ASSERT_EQ(host.count(FERRIX_SOLUTION), handed + 1) << log;
    const FerrixSolution* solution = host.solutions().back();
    ASSERT_EQ(solution->rowCount, 1);
    const FerrixSolutionRow& row = solution->rows[0];
    EXPECT_EQ(row.kind, 0);  // a static vector
    EXPECT_EQ(row.one252, 1);
    const double sign = std::string(row.firstStation) == "0759" ? 1.0 : -1.0;
    double worst = 0;
    for (int k = 0; k < 3; ++k) {
        const double d = sign * row.vector[k] - expected[k];
        worst = std::max(worst, std::fabs(d));
        EXPECT_LT(std::fabs(d), 0.005) << k;
    }
    std::printf("engine vector 0759 to 3040: %.4f %.4f %.4f m; - rnx2rtkp: largest %.4f m, ratio %.2f, type %d\n",
                sign * row.vector[0], sign * row.vector[1], sign * row.vector[2], worst, solution->valueE,
                solution->solutionType);
    EXPECT_EQ(solution->solutionType, 4);  // fixed
    EXPECT_GE(solution->valueE, 3.0);      // the ratio test passed
    // A clean hour's reference variance near 1 with the catalogue's noise models (0.8 here), well
    // inside the quality filter's limit.
    EXPECT_GT(solution->valueC7, 0.5);
    EXPECT_LT(solution->valueC7, 2.0);
    EXPECT_EQ(solution->kind, 1);
    // The row's quality count is the number of satellites the solution used (the host stores it
    // with the vector's quality), not a size.
    EXPECT_GE(row.byteCount, 4);
    EXPECT_LE(row.byteCount, 30);
    EXPECT_NE(std::string(solution->resultFile).find(".sst"), std::string::npos);
    // The run delivers the result file to the host as its ".ssf" copy.
    {
        std::string copy = Path(solution->resultFile);
        copy.replace(copy.size() - 4, 4, ".ssf");
        EXPECT_EQ(suite_testing::readFile(copy), suite_testing::readFile(Path(solution->resultFile))) << copy;
        EXPECT_FALSE(suite_testing::readFile(copy).empty()) << copy;
        EXPECT_FALSE(std::filesystem::exists(copy + ".part"));
    }
    EXPECT_NE(log.find("Elevation mask"), std::string::npos) << log;
    // The occupation table of the plan, as the log shows it.
    EXPECT_NE(log.find("\nOccupation List:\nOccupation: 1\nSegment ID: "), std::string::npos) << log;
    EXPECT_NE(log.find("Occupation: 2\n"), std::string::npos) << log;
    // Each ambiguity set a pass builds logs the tracking table of its class: a row per satellite
    // between two banner rows of 80 columns.
    EXPECT_NE(log.find("Tracking of the iono-free combination"), std::string::npos) << log;
    EXPECT_NE(log.find("Tracking of the wide lane"), std::string::npos) << log;
    EXPECT_NE(log.find("Tracking of the narrow lane"), std::string::npos) << log;
    const std::string banner = "     |" + std::string(80, '*') + "|\n";
    const std::size_t chart = log.find(banner);
    ASSERT_NE(chart, std::string::npos) << log;
    const std::string chartRow = log.substr(chart + banner.size(), 88);
    EXPECT_EQ(chartRow.substr(4, 2), " |") << chartRow;
    EXPECT_NE(chartRow.find('-'), std::string::npos) << chartRow;
    EXPECT_EQ(log.find("TRACE"), std::string::npos) << log;  // no step of a sound run failed

    // The result file read back: it holds a solution per stage of the run, and the row's ordinal
    // names the handed one. Its two stations: the first at the handed position, the second the
    // handed vector away.
    ASSERT_GT(row.ordinal, 1);  // earlier stages stand before it
    char name1[21], name2[21];
    double p1[3], p2[3];
    ASSERT_EQ(ferrix_GetSolutionOccupationInfo(Path(solution->resultFile).c_str(), row.ordinal, 1, name1, name2, p1, p2),
              0);
    EXPECT_STREQ(name1, row.firstStation);
    EXPECT_STREQ(name2, row.secondStation);
    double apart = 0;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p1[k], row.firstPosition[k], 1e-4) << k;
        EXPECT_NEAR(p2[k] - p1[k], row.vector[k], 0.001) << k;
        apart = std::max(apart, std::fabs(p2[k] - p1[k] - row.vector[k]));
    }
    std::printf("result file solution %d: stations' difference - handed vector: largest %.5f m\n", row.ordinal, apart);
    // The handed solution is the file's last.
    double earlier1[3], earlier2[3];
    EXPECT_EQ(ferrix_GetSolutionOccupationInfo(Path(solution->resultFile).c_str(), row.ordinal + 1, 1, name1, name2,
                                               earlier1, earlier2),
              -1);
    EXPECT_EQ(std::filesystem::current_path().string(), folder);

    // A second run in the same folder solves the pair again and replaces the log.
    ASSERT_EQ(Run({files[0].dat, files[1].dat}), 0);
    EXPECT_EQ(host.count(FERRIX_SOLUTION), handed + 2) << suite_testing::readFile(Path("ferrix.log"));
}

// The receiver data file with a "static" note before its first epoch: the loader's segmenter
// makes its occupation a kinematic-static segment, which static processing does not pair.
std::string WithStaticNote(const std::string& dat, const std::string& out)
{
    std::string bytes = suite_testing::readFile(dat);
    // Records are framed by the preamble 116; a type 17 record has its type in its fourth byte.
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        const auto length = static_cast<unsigned char>(bytes[at + 1]);
        const auto type = static_cast<unsigned char>(bytes[at + 3]);
        if (type == 17) break;
        at += length;
    }
    bytes.insert(at, datwriter::Note(1, {}));
    std::ofstream(out, std::ios::binary) << bytes;
    return out;
}

// Without a project database the converted files speak for themselves: each is one static
// segment on its station, the pair is solved, also when the files are named relative to the
// caller's folder (the run changes its working folder). A pair of kinematic-static segments is
// paired by nothing: the run says so and does not end as a success.
TEST_F(StaticRunGeonet, ConvertedFilesWithoutAProjectPairAlsoByRelativePathsAndAnUnpairedRunFails)
{
    ferrix_DisableProjectDatabase();
    const std::string here = std::filesystem::current_path().string();
    const std::string a = std::filesystem::relative(files[0].dat, here).string();
    const std::string b = std::filesystem::relative(files[1].dat, here).string();
    ASSERT_NE(a[0], '/');
    const int handed = host.count(FERRIX_SOLUTION);
    EXPECT_EQ(Run({a, b}), 0) << suite_testing::readFile(Path("ferrix.log"));
    std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(host.count(FERRIX_SOLUTION), handed + 1) << log;
    EXPECT_EQ(host.solutions().back()->solutionType, 4);
    // The stations by their notes' names, with a vertical antenna height.
    EXPECT_EQ(log.find("has no name"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unknown antenna height method"), std::string::npos) << log;
    EXPECT_NE(log.find("Static"), std::string::npos) << log;
    EXPECT_EQ(log.find("KinStatic"), std::string::npos) << log;

    const std::string kinStatic[2] = {WithStaticNote(files[0].dat, Path("ks1.dat")),
                                      WithStaticNote(files[1].dat, Path("ks2.dat"))};
    EXPECT_EQ(Run({kinStatic[0], kinStatic[1]}), FERRIXCOMM_EXIT_NOTHING_SOLVED);
    log = suite_testing::readFile(Path("ferrix.log"));
    EXPECT_NE(log.find("KinStatic"), std::string::npos) << log;
    EXPECT_NE(log.find("Run ended with exit code 105: No baseline was solved"), std::string::npos) << log;
    EXPECT_EQ(host.count(FERRIX_SOLUTION), handed + 1);
    EXPECT_EQ(std::string(ferrix_ErrorMessage(FERRIXCOMM_EXIT_NOTHING_SOLVED)),
              "No baseline of the session was solved; the log file tells why.");
    prjdb_reset_state();
}

// The first minutes of a RINEX observation file, with L1 and C1 alone when l1 (a single-frequency
// receiver's file), cut by the comparison harness's own cutter; "" when it failed.
std::string FirstMinutes(const std::string& obs, double minutes, bool l1, const std::string& out)
{
    int status = 0;
    suite_testing::RunCommand("/usr/bin/python3 -c \"import sys; sys.path.insert(0, sys.argv[1]); import baseline_compare; "
                              "baseline_compare.cut(sys.argv[2], sys.argv[3], float(sys.argv[4]), sys.argv[5] == '1')\" " +
                                  std::string(SUITE_SOURCE_DIR) + "/bench " + obs + " " + out + " " +
                                  std::to_string(minutes) + " " + (l1 ? "1" : "0"),
                              &status);
    return status == 0 ? out : std::string();
}

// Short sessions of a single-frequency receiver (L1 and C/A code): fixed, within a centimetre of
// rnx2rtkp's fixed solution of the hour on both frequencies, as rnx2rtkp fixes them. With the
// carrier phases weighed in cycles as metres (a sigma 5 times too small) the float solution leaned
// on the codes' double differences, the ratio stayed below the cut-off and 1 and 5 minutes were
// handed over float, 1.1 and 0.48 m off; the reference variance of a clean hour was 22, over the
// quality filter's limit of 20.
TEST_F(StaticRunGeonet, ShortSingleFrequencySessionsAreFixedWithAReferenceVarianceNearOne)
{
    double fixed[3], mean[3];
    if (!geonet_oracle::Rtklib(3, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), mean, fixed))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    const double expected[3] = {fixed[0] - files[0].x, fixed[1] - files[0].y, fixed[2] - files[0].z};
    ferrix_DisableProjectDatabase();
    for (double minutes : {1.0, 5.0}) {
        SCOPED_TRACE(minutes);
        std::string dat[2];
        for (int i = 0; i < 2; ++i) {
            const std::string stem = Path(files[i].marker + "-" + std::to_string(int(minutes)));
            const std::string obs = FirstMinutes(files[i].obs, minutes, true, stem + ".05o");
            ASSERT_FALSE(obs.empty());
            ASSERT_EQ(suite_testing::ConvertRinex(obs, files[i].nav, stem + ".dat"), "");
            dat[i] = stem + ".dat";
        }
        const int handed = host.count(FERRIX_SOLUTION);
        ASSERT_EQ(Run({dat[0], dat[1]}), 0) << suite_testing::readFile(Path("ferrix.log"));
        const std::string log = suite_testing::readFile(Path("ferrix.log"));
        ASSERT_EQ(host.count(FERRIX_SOLUTION), handed + 1) << log;
        const FerrixSolution* solution = host.solutions().back();
        ASSERT_EQ(solution->rowCount, 1);
        const FerrixSolutionRow& row = solution->rows[0];
        const double sign = std::string(row.firstStation) == "0759" ? 1.0 : -1.0;
        double worst = 0;
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(sign * row.vector[k] - expected[k]));
        std::printf("%.0f min L1: type %d, ratio %.2f, reference variance %.2f, largest difference %.4f m\n", minutes,
                    solution->solutionType, solution->valueE, solution->valueC7, worst);
        EXPECT_EQ(solution->solutionType, 4) << log;  // fixed
        EXPECT_LT(worst, 0.010);
        EXPECT_GT(solution->valueC7, 0.1);
        EXPECT_LT(solution->valueC7, 2.0);
        EXPECT_EQ(log.find("too far from the float solution"), std::string::npos) << log;
    }
    prjdb_reset_state();
}


// A static session of a single common epoch (the harness's cut of no minutes), with both
// frequencies and with L1 alone: the epoch's phase has no span to be solved over, so the
// baseline is handed over as its code solution, with a covariance that covers its error from
// rnx2rtkp's solution of the same epoch (fixed with both frequencies). Before, the code pass ran
// and the phase passes after it failed: no solution, exit 105.
TEST_F(StaticRunGeonet, ASingleCommonEpochIsHandedOverAsItsCodeSolution)
{
    ferrix_DisableProjectDatabase();
    for (bool l1 : {false, true}) {
        SCOPED_TRACE(l1 ? "L1" : "L1+L2");
        std::string obs[2], dat[2];
        for (int i = 0; i < 2; ++i) {
            const std::string stem = Path(files[i].marker + (l1 ? "-one-l1" : "-one"));
            obs[i] = FirstMinutes(files[i].obs, 0, l1, stem + ".05o");
            ASSERT_FALSE(obs[i].empty());
            ASSERT_EQ(suite_testing::ConvertRinex(obs[i], files[i].nav, stem + ".dat"), "");
            dat[i] = stem + ".dat";
        }
        std::vector<geonet_oracle::RtklibEpoch> rtk;
        if (!geonet_oracle::RtklibEpochs(3, obs[1] + " " + obs[0] + " " + files[0].nav, dir.path(), &rtk,
                                         l1 ? "pos1-frequency=l1\n" : ""))
            GTEST_SKIP() << "rnx2rtkp is not installed";
        ASSERT_EQ(rtk.size(), 1u);
        EXPECT_EQ(rtk[0].quality, l1 ? 2 : 1);
        const int handed = host.count(FERRIX_SOLUTION);
        ASSERT_EQ(Run({dat[0], dat[1]}), 0) << suite_testing::readFile(Path("ferrix.log"));
        const std::string log = suite_testing::readFile(Path("ferrix.log"));
        EXPECT_NE(log.find("it is solved from its code (week, seconds): 1316 518400.000"), std::string::npos) << log;
        ASSERT_EQ(host.count(FERRIX_SOLUTION), handed + 1);
        const FerrixSolution* solution = host.solutions().back();
        EXPECT_EQ(solution->solutionType, 1);  // code
        ASSERT_EQ(solution->rowCount, 1);
        const FerrixSolutionRow& row = solution->rows[0];
        const double sign = std::string(row.firstStation) == "0759" ? 1.0 : -1.0;
        const double base[3] = {files[0].x, files[0].y, files[0].z};
        double error = 0;
        for (int k = 0; k < 3; ++k) error += std::pow(sign * row.vector[k] - (rtk[0].xyz[k] - base[k]), 2);
        error = std::sqrt(error);
        const double sd = std::sqrt(row.covariance[0] + row.covariance[4] + row.covariance[8]);
        std::printf("one epoch %s static: code solution %.3f m from rnx2rtkp's epoch, sd %.3f m, reference "
                    "variance %.2f\n",
                    l1 ? "L1" : "L1+L2", error, sd, solution->valueC7);
        EXPECT_LT(error, 1.5);
        if (rtk[0].quality == 1) EXPECT_LT(error, 3 * sd);
    }
    prjdb_reset_state();
}

// The code enables of a single common epoch. Set in the engine's block (as its control keywords
// set them) they take the code classes out of the pair's tally: the epoch has nothing to be solved
// from and the run fails with nothing handed over. A host's block cannot change them (the
// observable group is the engine's): the epoch is still its code solution.
TEST_F(StaticRunGeonet, TheEnginesCodeEnablesDecideWhetherASingleEpochIsSolvedFromCode)
{
    ferrix_DisableProjectDatabase();
    std::string dat[2];
    for (int i = 0; i < 2; ++i) {
        const std::string stem = Path(files[i].marker + "-one-enables");
        const std::string obs = FirstMinutes(files[i].obs, 0, false, stem + ".05o");
        ASSERT_FALSE(obs.empty());
        ASSERT_EQ(suite_testing::ConvertRinex(obs, files[i].nav, stem + ".dat"), "");
        dat[i] = stem + ".dat";
    }
    const auto setCodeEnables = [](auto_control_t* c, std::uint8_t on) {
        c->L1CCode.Enable = c->L1PCode.Enable = c->L2PCode.Enable = c->L2XCode.Enable = on;
    };
    const struct {
        const char* where;
        bool engineBlock;
        LRESULT exitCode;
    } cases[] = {{"the engine's block", true, FERRIXCOMM_EXIT_NOTHING_SOLVED}, {"a host's block", false, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.where);
        struct Restore {
            std::function<void()> f;
            ~Restore() { f(); }
        } restore{[&] { setCodeEnables(current_controls(), 1); }};
        auto_control_t c = *ferrix_GetControls();
        if (k.engineBlock)
            setCodeEnables(current_controls(), 0);
        else
            setCodeEnables(&c, 0);
        ASSERT_EQ(ferrix_SetControls(&c), 0);
        const int handed = host.count(FERRIX_SOLUTION);
        const LRESULT exitCode = Run({dat[0], dat[1]});
        const std::string log = suite_testing::readFile(Path("ferrix.log"));
        EXPECT_EQ(exitCode, k.exitCode) << log;
        if (k.exitCode != 0) {
            EXPECT_EQ(host.count(FERRIX_SOLUTION), handed) << log;
            EXPECT_EQ(log.find("it is solved from its code"), std::string::npos) << log;
        } else {
            ASSERT_EQ(host.count(FERRIX_SOLUTION), handed + 1) << log;
            EXPECT_EQ(host.solutions().back()->solutionType, 1);  // code
        }
    }
    prjdb_reset_state();
}

// An antenna calibration session of the converted files' first five minutes, with the fit orders
// 1 and 1 as the keywords SetAntCalElevationFitOrder and SetAntCalAzimuthFitOrder set them in the
// engine's block (a host's block cannot carry them): the files name no antenna the catalogue
// holds, so the reference antenna has no modelled variation; the calibration passes on L1 and
// then L2 solve the pair and their records and tables go to the session's folder. Both receivers
// stand on antennas of one kind: every coefficient stays under a centimetre. (The reference's
// missing model failed every satellite of every epoch, "No parameter has an observation", and the
// records were written into the program's schema folder: the session ended with no solution.)
TEST_F(StaticRunGeonet, ACalibrationSessionOfFilesWithoutACatalogueAntennaWritesItsRecordsAndTables)
{
    ferrix_DisableProjectDatabase();
    // The host's block takes the orders from the engine's when it is set.
    struct Orders {
        Orders() { current_controls()->ElFitOrder = current_controls()->AzFitOrder = 1; }
        ~Orders() { current_controls()->ElFitOrder = current_controls()->AzFitOrder = 0; }
    } orders;
    auto_control_t c = *ferrix_GetControls();
    c.StaticNetwork = 5;
    ASSERT_EQ(ferrix_SetControls(&c), 0);
    std::string dat[2];
    for (int i = 0; i < 2; ++i) {
        const std::string stem = Path(files[i].marker + "-cal");
        const std::string obs = FirstMinutes(files[i].obs, 5.0, false, stem + ".05o");
        ASSERT_FALSE(obs.empty());
        ASSERT_EQ(suite_testing::ConvertRinex(obs, files[i].nav, stem + ".dat"), "");
        dat[i] = stem + ".dat";
    }
    const std::string schema = std::string(SUITE_SOURCE_DIR) + "/resources/ferrix/dbd/";
    const int handed = host.count(FERRIX_SOLUTION);
    const LRESULT exitCode = Run({dat[0], dat[1]});
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_EQ(host.count(FERRIX_SOLUTION), handed + 1) << log;
    EXPECT_EQ(stblsol_get_network(), nullptr);  // released once its groups were processed
    EXPECT_NE(log.find("estimates antenna calibration"), std::string::npos) << log;
    EXPECT_EQ(log.find("Satellite model failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("TRACE"), std::string::npos) << log;
    for (const char* name : {"l1.cal", "l2.cal"}) {
        SCOPED_TRACE(name);
        const std::string bytes = suite_testing::readFile(Path(name));
        ASSERT_EQ(bytes.size(), ANTCAL_RECORD_SIZE);
        AntCalRecord r{};
        antcal_record_decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), 3, &r);
        EXPECT_EQ(r.frequency, name[1] == '1' ? 1 : 2);
        EXPECT_EQ(r.elevation_order, 1);
        EXPECT_EQ(r.azimuth_order, 1);
        std::printf("%s: coefficients %.4f %.4f %.4f m\n", name, r.coefficients[0], r.coefficients[1],
                    r.coefficients[2]);
        for (int k = 0; k < 3; ++k) EXPECT_LT(std::fabs(r.coefficients[k]), 0.01) << k;
        EXPECT_FALSE(std::filesystem::exists(schema + name));
    }
    bool table = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        table = table || entry.path().extension() == ".pct";
    EXPECT_TRUE(table);
    prjdb_reset_state();
}

// What a run leaves behind: files of its observables database in the folder, and the schema copy.
std::vector<std::string> RunFilesLeft(const std::string& folder)
{
    std::vector<std::string> left;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if ((name.rfind("ferrix", 0) == 0 && name != "ferrix.log") || name == "mcdb027.dbd") left.push_back(name);
    }
    return left;
}

// The 0759 file a day later: its RINEX epochs moved by one day, converted without navigation.
std::string ShiftedByOneDay(const suite_testing::FerrixGeonetPair& pair, const std::string& obs, const std::string& out,
                            const std::string& folder)
{
    const std::string script = folder + "/shift.py";
    std::ofstream(script) << "import sys\n"
                             "src, obs, dat = sys.argv[2:5]\n"
                             "text = open(src).read().replace(' 05  4  2 ', ' 05  4  3 ')\n"
                             "text = text.replace('  2005     4     2 ', '  2005     4     3 ')\n"
                             "open(obs, 'w').write(text)\n";
    int status = 0;
    suite_testing::RunCommand("/usr/bin/python3 " + script + " " + suite_testing::GeonetRoot() + "/tools " + obs + " " +
                                  folder + "/shifted.05o " + out,
                              &status);
    (void)pair;
    if (status != 0) return std::string();
    return suite_testing::ConvertRinex(folder + "/shifted.05o", "", out).empty() ? out : std::string();
}

TEST_F(StaticRunGeonet, EveryFailureEndsWithItsExitCodeAndLeavesNoRunFiles)
{
    const std::string shifted = ShiftedByOneDay(*this, files[0].obs, Path("0759shift.dat"), dir.path());
    ASSERT_FALSE(shifted.empty());
    const std::string slot = dir.path() + "/";
    // A folder no log can be written in, whoever runs the test: its "folder" is a file.
    const std::string locked = dir.write("plainfile", "x") + "/";
    const std::string empty = dir.path() + "/noschema";
    std::filesystem::create_directory(empty);
    struct Case {
        const char* what;
        std::string slot3;
        std::string schema;
        std::vector<std::string> paths;
        int cancelAt;  // 0 none, 1 while loading, 2 while solving, 3 and 4 the progress window's
                       // Cancel clicked while solving and its question answered No and Yes
        LRESULT code;
        bool logged;
        unsigned says = 0;             // the step's own message in the log line, when it has one,
        const char* about = nullptr;   // formatted with this
        std::function<void(FerrixSession*)> change = {};  // of the session before the run
    };
    // A station to rename that the run's database does not hold.
    const auto unknownStation = [](FerrixSession* s) {
        FerrixSessionStation station{};
        std::snprintf(station.name, sizeof station.name, "%s", "NOSUCH");
        std::snprintf(station.newName, sizeof station.newName, "%s", "OTHER");
        if (!s->stations) s->stations = darray_new(0);
        darray_append(s->stations, &station, sizeof station, 1);
    };
    const std::string schema = std::string(SUITE_SOURCE_DIR) + "/resources/ferrix/dbd";
    const std::vector<Case> cases = {
        {"no slot 3", "", schema, {files[0].dat, files[1].dat}, 0, 255, false},
        {"unwritable slot 3", locked, schema, {files[0].dat, files[1].dat}, 0, 255, false},
        {"no schema file", slot, empty, {files[0].dat, files[1].dat}, 0, 196, true},
        {"a missing session file", slot, schema, {files[0].dat, Path("missing.dat")}, 0, 145, true,
         22015, "missing.dat"},
        {"a station the session cannot apply", slot, schema, {files[0].dat, files[1].dat}, 0, -1, true, 59212, "OTHER",
         unknownStation},
        {"files a day apart", slot, schema, {files[0].dat, shifted}, 0, 102, true},
        {"cancel while loading", slot, schema, {files[0].dat, files[1].dat}, 1, 1, false},
        {"cancel while solving", slot, schema, {files[0].dat, files[1].dat}, 2, 1, false},
        {"Cancel clicked while solving, then No", slot, schema, {files[0].dat, files[1].dat}, 3, 0, false},
        {"Cancel clicked while solving, then Yes", slot, schema, {files[0].dat, files[1].dat}, 4, 1, false},
    };
    // The host's answer to the run's question about one of its files: the file's span, receiver
    // family and interval; false for a file it does not know.
    const auto answerFile = [&](std::int32_t* r) {
        auto* q = reinterpret_cast<QueryFile*>(r);
        const suite_testing::GeonetFile* f = fileOf(q->key);
        if (!f) return false;
        q->start = f->start;
        q->end = f->end;
        q->family = f->receiverType;
        q->interval = 30;
        std::snprintf(q->receiver, sizeof q->receiver, "GEONET %s", f->marker.c_str());
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ferrix_SetDirectory(3, c.slot3.c_str());
        setenv("DBDCORE", c.schema.c_str(), 1);
        std::remove(Path("ferrix.log").c_str());
        prjdb_reset_state();  // every file's record is asked for in the run
        bool asked = false;
        host.answer(DBQ_FILE + 0, [&, old = false](std::int32_t* r) mutable {
            if (!answerFile(r)) return LRESULT{0};
            if (c.cancelAt == 1 && !old) ferrix_Cancel(), old = true;
            return LRESULT{1};
        });
        CScriptedPrompter script{c.cancelAt == 4 ? IDYES : IDNO};
        CPrompterScope scope(script);
        host.answer(QUERY_APPROVE_PAIR, [&](std::int32_t*) {
            if (c.cancelAt == 2 && !asked) ferrix_Cancel(), asked = true;
            if (c.cancelAt >= 3 && !asked) {
                PostMessage(progress_window(), WM_COMMAND, MAKEWPARAM(PROGRESS_ID_BUTTON, BN_CLICKED), 0);
                asked = true;
            }
            return LRESULT{1};
        });
        EXPECT_EQ(Run(c.paths, c.change), c.code);
        if (c.cancelAt >= 3) {
            ASSERT_EQ(script.Prompts().size(), 1u);
            EXPECT_EQ(std::string(script.Prompts()[0].text.GetString()), res_string(20131));
        }
        const std::string log = suite_testing::readFile(Path("ferrix.log"));
        if (c.logged) EXPECT_NE(log.find("Run ended with exit code " + std::to_string(c.code)), std::string::npos) << log;
        if (c.says) EXPECT_NE(log.find(bch_text(c.says, c.about)), std::string::npos) << log;
        EXPECT_TRUE(RunFilesLeft(dir.path()).empty()) << RunFilesLeft(dir.path())[0];
        EXPECT_EQ(std::filesystem::current_path().string(), folder);
    }
    // Controls that cannot be derived from the run's data stop the run before it plans.
    {
        SCOPED_TRACE("a file record unreadable while the controls are derived");
        ferrix_SetDirectory(3, slot.c_str());
        setenv("DBDCORE", schema.c_str(), 1);
        prjdb_reset_state();
        host.answer(DBQ_FILE + 0, [&](std::int32_t* r) { return LRESULT{answerFile(r) ? 1 : 0}; });
        const auto kept = ferrix_seams().mcqcdb_read_selected;
        ferrix_seams().mcqcdb_read_selected = [](const std::uint32_t*, std::int16_t, ObsFileInfo*) -> std::int16_t { return -1; };
        const LRESULT code = Run({files[0].dat, files[1].dat}, {});
        ferrix_seams().mcqcdb_read_selected = kept;
        EXPECT_EQ(code, 101);
        EXPECT_TRUE(RunFilesLeft(dir.path()).empty()) << RunFilesLeft(dir.path())[0];
    }
}

}  // namespace static_run_geonet_test
