// A kinematic run through the exported interface: the GEONET pair with kinematic processing forced,
// loaded, planned over the files' common carrier phase, initialised on the fly, solved epoch by
// epoch and handed to a scripted host as a kinematic solution; each epoch's vector against
// rnx2rtkp's kinematic (-p 2, fix-and-hold) epoch of the same files and settings, the figures
// printed.
#include "GeonetRunFixture.h"
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/tests/GeonetOracle.h"
#include "baseline-engine/interface/ferrixcomm.h"
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixdir.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/mcdb/mcdbload.h"
#include "base/mirfex/Mirfex.h"
#include "testing/FerrixGeonetPair.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kinematic_run_geonet_test {

class KinematicRunGeonet : public geonet_run_test::GeonetRun {
protected:
    KinematicRunGeonet() : GeonetRun(true) {}
};

TEST_F(KinematicRunGeonet, ThePairIsSolvedEpochByEpochAndHandedOverAsAKinematicSolution)
{
    std::vector<geonet_oracle::RtklibEpoch> rtk;
    // Times to the microsecond: rnx2rtkp's epoch is the rover's observation time (its time tag
    // less its clock offset).
    if (!geonet_oracle::RtklibEpochs(2, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), &rtk,
                                     "out-timendec=6\n"))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    const LRESULT exitCode = Run({files[0].dat, files[1].dat});
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(exitCode, 0) << log;
    // Initialised on the fly: no line of a vector that could not be initialised.
    EXPECT_EQ(log.find("could not be initialised"), std::string::npos) << log;
    // The vector over the common hour (0759 the base by the files' order), one kinematic span.
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1) << log;
    const FerrixSolution* solution = host.solutions().back();
    EXPECT_EQ(solution->kind, 2);
    ASSERT_EQ(solution->rowCount, std::min(files[0].epochs, files[1].epochs));
    for (int i = 0; i < solution->rowCount; ++i) {
        const FerrixSolutionRow& r = solution->rows[i];
        EXPECT_EQ(r.kind, 2);
        EXPECT_STREQ(r.firstStation, "0759");
        // The epochs of the 30 s grid: the rover's observation times, which its clock keeps within
        // half a millisecond of it (the time tags drift by milliseconds from the grid).
        GpsTime grid = files[0].start;
        gps_time_add(&grid, 30.0 * i);
        EXPECT_NEAR(gps_time_diff(&r.start, &grid), 0.0, 0.0006) << i;
    }
    // Each rnx2rtkp epoch against the engine's row of the same grid epoch; rnx2rtkp's base is at
    // its header position, so vectors (rover minus base) are compared.
    std::vector<double> errors;
    for (const auto& e : rtk) {
        const double t = (e.week - files[0].start.week) * 604800.0 + e.seconds - files[0].start.seconds;
        const long i = std::lround(t / 30.0);
        ASSERT_NEAR(t, 30.0 * i, 0.001);
        ASSERT_TRUE(i >= 0 && i < solution->rowCount) << e.seconds;
        // The same observation time (the clock term is kept in whole microseconds).
        const GpsTime rtkTime{static_cast<std::int16_t>(e.week), {}, e.seconds};
        EXPECT_NEAR(gps_time_diff(&solution->rows[i].start, &rtkTime), 0.0, 3e-6) << e.seconds;
        const double expected[3] = {e.xyz[0] - files[0].x, e.xyz[1] - files[0].y, e.xyz[2] - files[0].z};
        double d = 0;
        for (int k = 0; k < 3; ++k) d += std::pow(solution->rows[i].vector[k] - expected[k], 2);
        errors.push_back(std::sqrt(d));
    }
    // rnx2rtkp leaves out few of the hour's epochs.
    EXPECT_GE(errors.size(), static_cast<std::size_t>(0.95 * solution->rowCount));
    std::sort(errors.begin(), errors.end());
    const double p95 = errors[static_cast<std::size_t>(0.95 * (errors.size() - 1))];
    std::printf("kinematic epochs - rnx2rtkp -p 2 epochs (%zu of %d): median %.3f m, 95 %% %.3f m, largest %.3f m\n",
                errors.size(), solution->rowCount, errors[errors.size() / 2], p95, errors.back());
    EXPECT_LT(p95, 0.02);
    // The result file read back by the point solution reader.
    FerrixCkQualityStats stats{};
    EXPECT_GT(ferrix_GetCKQualityStats(Path(solution->resultFile).c_str(), 1, &stats), 0);
    // The run delivers the kinematic result file to the host as its ".ssk" copy.
    std::string copy = Path(solution->resultFile);
    copy.replace(copy.size() - 4, 4, ".ssk");
    EXPECT_EQ(suite_testing::readFile(copy), suite_testing::readFile(Path(solution->resultFile))) << copy;
    EXPECT_FALSE(suite_testing::readFile(copy).empty()) << copy;
    EXPECT_EQ(std::filesystem::current_path().string(), folder);
}

// An epoch is handed over fixed only where its geometry holds the fix. In the hour's last minutes
// the PDOP climbs past the style's limit of 10 (22 to 33) and the epochs there lie 8 to 15 cm off
// rnx2rtkp's: they are float, every fixed epoch stays within 30 mm of rnx2rtkp's. With a limit no
// epoch meets, none is fixed.
TEST_F(KinematicRunGeonet, EpochsPastThePdopLimitAreHandedOverFloat)
{
    std::vector<geonet_oracle::RtklibEpoch> rtk;
    if (!geonet_oracle::RtklibEpochs(2, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), &rtk,
                                     "out-timendec=6\n"))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    ASSERT_EQ(ferrix_GetControls()->PDOPCutoff, 10);
    ASSERT_EQ(Run({files[0].dat, files[1].dat}), 0) << suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1);
    const FerrixSolution* solution = host.solutions().back();
    int fixed = 0, floatAtTheEnd = 0;
    for (int i = 0; i < solution->rowCount; ++i) {
        const FerrixSolutionRow& r = solution->rows[i];
        if (r.solutionType == 4) ++fixed;
        if (r.solutionType == 3 && r.start.seconds > files[0].start.seconds + 3400) ++floatAtTheEnd;
        for (const auto& e : rtk) {
            // The same observation time (to the microsecond).
            if (e.week != r.start.week || std::fabs(e.seconds - r.start.seconds) > 1e-5 || r.solutionType != 4) continue;
            const double base[3] = {files[0].x, files[0].y, files[0].z};
            double d = 0;
            for (int k = 0; k < 3; ++k) d += std::pow(r.vector[k] - (e.xyz[k] - base[k]), 2);
            EXPECT_LT(std::sqrt(d), 0.03) << r.start.seconds;
        }
    }
    EXPECT_GE(fixed, solution->rowCount - 10);
    EXPECT_GE(floatAtTheEnd, 4);

    auto_control_t c = *ferrix_GetControls();
    c.PDOPCutoff = 1;
    ASSERT_EQ(ferrix_SetControls(&c), 0);
    ASSERT_EQ(Run({files[0].dat, files[1].dat}), 0) << suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 2);
    const FerrixSolution* strict = host.solutions().back();
    ASSERT_EQ(strict->rowCount, solution->rowCount);
    for (int i = 0; i < strict->rowCount; ++i) EXPECT_NE(strict->rows[i].solutionType, 4) << i;
}

// The float epochs past the PDOP limit still lie inside the continuously tracked arcs the
// on-the-fly start fixed: the final pass carries those integers into them, so each is the
// epoch's own L1 solution with the fixed ambiguities. At a PDOP of 22 to 33 over five satellites
// that solution is 8 to 15 cm off the hour's vector, which is what the data give: rnx2rtkp's L1
// fixed epoch of the same time (its single-point GDOP rejection lifted, else it hands only the
// first of them over) lies as far off, and the two agree within 2 cm, within 4 mm elsewhere. Fresh
// float ambiguities at each epoch, a filter started anew or a satellite left out would put the
// epochs decimetres to metres away. Each epoch's handed-over covariance covers its distance
// from rnx2rtkp's fixed static vector of the hour.
TEST_F(KinematicRunGeonet, FloatEpochsPastThePdopLimitKeepTheArcsFixedAmbiguities)
{
    std::vector<geonet_oracle::RtklibEpoch> l1, statics;
    const std::string rtkFiles = files[1].obs + " " + files[0].obs + " " + files[0].nav;
    if (!geonet_oracle::RtklibEpochs(2, rtkFiles, dir.path(), &l1,
                                     "out-timendec=6\npos1-frequency=l1\npos2-rejgdop=1000\n") ||
        !geonet_oracle::RtklibEpochs(3, rtkFiles, dir.path(), &statics))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    ASSERT_EQ(statics.back().quality, 1);
    const double base[3] = {files[0].x, files[0].y, files[0].z};
    double reference[3];
    for (int k = 0; k < 3; ++k) reference[k] = statics.back().xyz[k] - base[k];
    ASSERT_EQ(ferrix_GetControls()->PDOPCutoff, 10);
    ASSERT_EQ(Run({files[0].dat, files[1].dat}), 0) << suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1);
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    // The PDOP of an epoch past the limit, as its warning in the log gives it (0 without one).
    const auto warnedPdop = [&](double seconds) {
        char text[64];
        std::snprintf(text, sizeof text, "(seconds of week, PDOP, limit): %.1f ", seconds);
        const std::size_t at = log.find(text);
        if (at == std::string::npos) return 0.0;
        double pdop = 0;
        unsigned limit = 0;
        if (std::sscanf(log.c_str() + at + std::strlen(text), "%lf %u", &pdop, &limit) != 2 || limit != 10) return -1.0;
        return pdop;
    };
    const FerrixSolution* solution = host.solutions().back();
    // Every common epoch is handed over, those past the limit too.
    ASSERT_EQ(solution->rowCount, std::min(files[0].epochs, files[1].epochs));
    int floats = 0;
    for (int i = 0; i < solution->rowCount; ++i) {
        const FerrixSolutionRow& r = solution->rows[i];
        const auto e = std::find_if(l1.begin(), l1.end(), [&](const geonet_oracle::RtklibEpoch& x) {
            return x.week == r.start.week && std::fabs(x.seconds - r.start.seconds) < 1e-5;
        });
        ASSERT_NE(e, l1.end()) << r.start.seconds;
        ASSERT_EQ(e->quality, 1) << r.start.seconds;
        double toRtk = 0, toReference = 0;
        for (int k = 0; k < 3; ++k) {
            toRtk += std::pow(r.vector[k] - (e->xyz[k] - base[k]), 2);
            toReference += std::pow(r.vector[k] - reference[k], 2);
        }
        toRtk = std::sqrt(toRtk);
        toReference = std::sqrt(toReference);
        if (r.solutionType != 3) {
            EXPECT_LT(toRtk, 0.008) << r.start.seconds;
            EXPECT_EQ(warnedPdop(r.start.seconds), 0.0) << r.start.seconds;
            continue;
        }
        ++floats;
        // Handed over float, and warned of in the log with its PDOP.
        EXPECT_GT(warnedPdop(r.start.seconds), 10.0) << r.start.seconds;
        const double sd = std::sqrt(r.covariance[0] + r.covariance[4] + r.covariance[8]);
        std::printf("float epoch %.0f, %d satellites: %.1f mm off the hour's vector (sd %.1f mm), %.1f mm from rnx2rtkp's "
                    "L1 epoch\n",
                    r.start.seconds, static_cast<int>(r.byteCount), 1000 * toReference, 1000 * sd, 1000 * toRtk);
        EXPECT_LT(toRtk, 0.025) << r.start.seconds;
        EXPECT_EQ(r.byteCount, e->satellites) << r.start.seconds;
        EXPECT_LT(toReference, 3 * sd) << r.start.seconds;
        EXPECT_GT(sd, 0.03) << r.start.seconds;
    }
    EXPECT_GE(floats, 4);
}

// The hour's fixed epochs against the truth: rnx2rtkp's fixed static vector of the hour stands for
// it, and rnx2rtkp's kinematic runs of the same files and settings, with either station as its
// base, are the yardstick. The engine's fixed epochs lie no further from the truth than
// rnx2rtkp's (RMS within 2 mm of the closer of its two runs), none more than 30 mm off, and every
// epoch rnx2rtkp fixes is fixed but where the engine's log warns of a PDOP past the style's limit
// (the hour's 00:57:00, PDOP 22.7 over five satellites, which rnx2rtkp fixes 63 and 87 mm off and
// the engine hands over float, 99 mm off).
TEST_F(KinematicRunGeonet, FixedEpochsLieAsCloseToTheTruthAsRnx2rtkpsAndWithin30mm)
{
    std::vector<geonet_oracle::RtklibEpoch> statics, rtk[2];
    if (!geonet_oracle::RtklibEpochs(3, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), &statics))
        GTEST_SKIP() << "rnx2rtkp is not installed";
    ASSERT_EQ(statics.back().quality, 1);
    // The stations' header positions, and the truth as the vector from 0759 (files[0]) to 3040.
    const double header[2][3] = {{files[0].x, files[0].y, files[0].z}, {files[1].x, files[1].y, files[1].z}};
    double truth[3];
    for (int k = 0; k < 3; ++k) truth[k] = statics.back().xyz[k] - header[0][k];
    const auto offTruth = [&](const double* vector) {
        double d = 0;
        for (int k = 0; k < 3; ++k) d += std::pow(vector[k] - truth[k], 2);
        return std::sqrt(d);
    };
    double rtkRms = 1e9;
    int rtkFixed = 0;
    for (int b = 0; b < 2; ++b) {
        const int r = 1 - b;
        ASSERT_TRUE(geonet_oracle::RtklibEpochs(2, files[r].obs + " " + files[b].obs + " " + files[b].nav, dir.path(),
                                                &rtk[b], "out-timendec=6\n"));
        double sum = 0;
        int fixed = 0;
        for (const auto& e : rtk[b]) {
            if (e.quality != 1) continue;
            // rnx2rtkp's base at its header position; its vector turned to run from 0759 to 3040.
            double v[3];
            for (int k = 0; k < 3; ++k) {
                const double toRover = e.xyz[k] - header[b][k];
                v[k] = b == 0 ? toRover : -toRover;
            }
            sum += std::pow(offTruth(v), 2);
            ++fixed;
        }
        ASSERT_GT(fixed, 100);
        std::printf("rnx2rtkp, base %s: %d fixed of %zu, RMS %.1f mm\n", files[b].marker.c_str(), fixed, rtk[b].size(),
                    1000 * std::sqrt(sum / fixed));
        rtkRms = std::min(rtkRms, std::sqrt(sum / fixed));
        rtkFixed = std::max(rtkFixed, fixed);
    }

    ASSERT_EQ(Run({files[0].dat, files[1].dat}), 0) << suite_testing::readFile(Path("ferrix.log"));
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1) << log;
    const FerrixSolution* solution = host.solutions().back();
    double sum = 0, largest = 0;
    int fixed = 0, rtkFixedPastTheLimit = 0;
    for (int i = 0; i < solution->rowCount; ++i) {
        const FerrixSolutionRow& row = solution->rows[i];
        ASSERT_STREQ(row.firstStation, "0759");
        if (row.solutionType == 4) {
            const double error = offTruth(row.vector);
            EXPECT_LT(error, 0.03) << row.start.seconds;
            sum += error * error;
            largest = std::max(largest, error);
            ++fixed;
            continue;
        }
        // An epoch rnx2rtkp fixes (its epoch of the same grid time) left float only past the PDOP limit.
        const bool rtkFixes = std::any_of(rtk[0].begin(), rtk[0].end(), [&](const geonet_oracle::RtklibEpoch& x) {
            return x.quality == 1 && x.week == row.start.week && std::fabs(x.seconds - row.start.seconds) < 1e-5;
        });
        if (!rtkFixes) continue;
        char warning[64];
        std::snprintf(warning, sizeof warning, "(seconds of week, PDOP, limit): %.1f ", row.start.seconds);
        EXPECT_NE(log.find(warning), std::string::npos) << "rnx2rtkp fixes " << row.start.seconds;
        ++rtkFixedPastTheLimit;
    }
    ASSERT_GT(fixed, 0);
    const double rms = std::sqrt(sum / fixed);
    std::printf("engine: %d fixed of %d, RMS %.1f mm, largest %.1f mm\n", fixed, solution->rowCount, 1000 * rms,
                1000 * largest);
    EXPECT_LE(rms, rtkRms + 0.002);
    EXPECT_LE(rtkFixedPastTheLimit, 1);
    EXPECT_GE(fixed, rtkFixed - rtkFixedPastTheLimit);
}

// Copies of the pair's RINEX files cut to their first minutes (both ends included), with every
// observation type, with L1 and C1 alone (the files of an L1 receiver) or with C1 alone (a
// receiver that tracks no carrier phase).
enum class Kept { All, L1, Code };

class CutPairGeonet : public geonet_run_test::GeonetRun {
protected:
    CutPairGeonet(int minutes, bool l1Only) : CutPairGeonet(minutes, l1Only ? Kept::L1 : Kept::All) {}
    CutPairGeonet(int minutes, Kept kept) : GeonetRun(true), minutes_(minutes), l1Only_(kept != Kept::All), kept_(kept) {}
    void adjustFile(suite_testing::GeonetFile& f) override
    {
        const std::string script = dir.write("cut.py", R"(import sys
src, dst, minutes = sys.argv[1], sys.argv[2], float(sys.argv[3])
kept = sys.argv[4].split(',') if sys.argv[4] != '-' else None
lines = open(src).read().split('\n')
end = next(i for i, l in enumerate(lines) if 'END OF HEADER' in l) + 1
header, body = lines[:end], lines[end:]
types = next(l for l in header if '# / TYPES OF OBSERV' in l)
words = types[6:60].split()
keep = [k for k, w in enumerate(words) if not kept or w in kept]
rows = (len(words) + 4) // 5
out = [('%6d' % len(keep) + ''.join('%6s' % words[k] for k in keep)).ljust(60) + '# / TYPES OF OBSERV'
       if l is types else l for l in header]
i, t0 = 0, None
while i < len(body):
    l = body[i]
    if len(l) < 32:
        i += 1
        continue
    count = int(l[29:32])
    if int(l[26:29]) > 1:  # an event's lines (a splice's comments): left out
        i += 1 + count
        continue
    t = int(l[10:12]) * 3600 + int(l[13:15]) * 60 + float(l[15:26])
    t0 = t if t0 is None else t0
    head = 1 + (count - 1) // 12
    if t > t0 + 60 * minutes + 1e-3:
        break
    out += body[i:i + head]
    for s in range(count):
        text = ''.join(x.ljust(80) for x in body[i + head + s * rows:i + head + (s + 1) * rows])
        out.append(''.join(text[16 * k:16 * k + 16] for k in keep).rstrip())
    i += head + count * rows
open(dst, 'w').write('\n'.join(out) + '\n')
)");
        const std::string cut = Path(f.marker + "cut.05o");
        int status = 0;
        const std::string out = suite_testing::RunCommand("/usr/bin/python3 " + script + " " + f.obs + " " + cut + " " +
                                                              std::to_string(minutes_) +
                                                              (kept_ == Kept::All ? " -" : kept_ == Kept::L1 ? " L1,C1" : " C1"),
                                                          &status);
        ASSERT_EQ(status, 0) << out;
        f.obs = cut;
    }
    // The engine's controls set with no least base occupation or span time, as rnx2rtkp has none.
    auto_control_t WithoutLeastTimes()
    {
        auto_control_t c = *ferrix_GetControls();
        c.MinRefObservationTime = 0;
        c.MinOTFProcessTime = 0;
        EXPECT_EQ(ferrix_SetControls(&c), 0);
        return c;
    }
    // rnx2rtkp's kinematic epochs of the cut files (its frequencies as the files').
    bool RtklibKinematic(std::vector<geonet_oracle::RtklibEpoch>* rtk)
    {
        return geonet_oracle::RtklibEpochs(2, files[1].obs + " " + files[0].obs + " " + files[0].nav, dir.path(), rtk,
                                           l1Only_ ? "out-timendec=6\npos1-frequency=l1\n" : "out-timendec=6\n");
    }
    // Each fixed row against rnx2rtkp's epoch of the same observation time: the largest distance,
    // and how many of rnx2rtkp's epochs have a fixed row.
    void CompareFixed(const FerrixSolution* solution, const std::vector<geonet_oracle::RtklibEpoch>& rtk,
                      double* largest, int* matched) const
    {
        *largest = 0;
        *matched = 0;
        for (int i = 0; i < solution->rowCount; ++i) {
            const FerrixSolutionRow& r = solution->rows[i];
            if (r.solutionType != 4) continue;
            for (const auto& e : rtk) {
                if (e.week != r.start.week || std::fabs(e.seconds - r.start.seconds) > 1e-5) continue;
                double d = 0;
                const double base[3] = {files[0].x, files[0].y, files[0].z};
                for (int k = 0; k < 3; ++k) d += std::pow(r.vector[k] - (e.xyz[k] - base[k]), 2);
                *largest = std::max(*largest, std::sqrt(d));
                ++*matched;
            }
        }
    }

private:
    int minutes_;
    bool l1Only_;
    Kept kept_;
};

// An L1 receiver's pair: the on-the-fly start has no L2 to hold its phase spans to and takes the
// L1 spans alone (before, every satellite was skipped for want of an L2 map, the vector could not
// be initialised and nothing was handed over).
class L1KinematicGeonet : public CutPairGeonet {
protected:
    L1KinematicGeonet() : CutPairGeonet(60, true) {}
};

TEST_F(L1KinematicGeonet, AnL1PairIsInitialisedOnTheFlyAndSolvedEpochByEpoch)
{
    std::vector<geonet_oracle::RtklibEpoch> rtk;
    if (!RtklibKinematic(&rtk)) GTEST_SKIP() << "rnx2rtkp is not installed";
    ASSERT_EQ(files[1].l2Mask, 0u);
    const LRESULT exitCode = Run({files[0].dat, files[1].dat});
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_EQ(log.find("could not be initialised"), std::string::npos) << log;
    EXPECT_EQ(log.find("No map of the second observable"), std::string::npos) << log;
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1) << log;
    const FerrixSolution* solution = host.solutions().back();
    EXPECT_EQ(solution->kind, 2);
    ASSERT_EQ(solution->rowCount, std::min(files[0].epochs, files[1].epochs));
    double largest = 0;
    int matched = 0;
    CompareFixed(solution, rtk, &largest, &matched);
    // Fixed wherever rnx2rtkp is but where the geometry leaves the style's PDOP limit (the hour's
    // last minutes), and no fixed row more than 30 mm from rnx2rtkp's epoch.
    EXPECT_GE(matched, static_cast<int>(rtk.size()) - 2);
    EXPECT_LT(largest, 0.03);
}

// Five minutes of both frequencies: the base's occupation is shorter than the style's minimum base
// observation time (600 s), so the vector is not solved and the log and the host's status line
// say why; with no minimum every epoch is handed over fixed, as rnx2rtkp fixes them.
class ShortKinematicGeonet : public CutPairGeonet {
protected:
    ShortKinematicGeonet() : CutPairGeonet(5, false) {}
};

TEST_F(ShortKinematicGeonet, ABaseOccupiedLessThanTheMinimumIsNamedAndWithoutOneEveryEpochIsFixed)
{
    std::vector<geonet_oracle::RtklibEpoch> rtk;
    if (!RtklibKinematic(&rtk)) GTEST_SKIP() << "rnx2rtkp is not installed";
    ASSERT_EQ(ferrix_GetControls()->MinRefObservationTime, 600);
    EXPECT_EQ(Run({files[0].dat, files[1].dat}), 105);
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    EXPECT_NE(log.find("the base is occupied for 300 s, less than the minimum base observation time of 600 s"),
              std::string::npos)
        << log;
    // The host's status line says so too.
    bool shown = false;
    for (const auto& n : host.notifications())
        shown = shown || (n.code == FERRIX_STATUS && n.text.find("minimum base observation time") != std::string::npos);
    EXPECT_TRUE(shown);
    EXPECT_EQ(host.count(FERRIX_SOLUTION), 0);

    auto_control_t c = *ferrix_GetControls();
    c.MinRefObservationTime = 0;
    ASSERT_EQ(ferrix_SetControls(&c), 0);
    ASSERT_EQ(Run({files[0].dat, files[1].dat}), 0) << suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1);
    const FerrixSolution* solution = host.solutions().back();
    ASSERT_EQ(solution->rowCount, 11);
    double largest = 0;
    int matched = 0;
    CompareFixed(solution, rtk, &largest, &matched);
    EXPECT_EQ(matched, 11);
    EXPECT_LT(largest, 0.03);
}

// One minute (three epochs at 30 s, two common intervals), with both frequencies and with L1
// alone: a pair is looked at for common carrier phase only over more than three common intervals,
// so the vector is planned from the common code, no on-the-fly start is made and the three epochs
// are handed over as code solutions (rnx2rtkp fixes them), each with a covariance that covers its
// distance from rnx2rtkp's epoch.
class MinuteKinematicGeonet : public CutPairGeonet, public testing::WithParamInterface<bool> {
protected:
    MinuteKinematicGeonet() : CutPairGeonet(1, GetParam()) {}
};

TEST_P(MinuteKinematicGeonet, ThreeEpochsAreTooFewForAnOnTheFlyStartAndAreHandedOverAsCodeSolutions)
{
    std::vector<geonet_oracle::RtklibEpoch> rtk;
    if (!RtklibKinematic(&rtk)) GTEST_SKIP() << "rnx2rtkp is not installed";
    WithoutLeastTimes();
    const LRESULT exitCode = Run({files[0].dat, files[1].dat});
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(exitCode, 0) << log;
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1) << log;
    const FerrixSolution* solution = host.solutions().back();
    EXPECT_EQ(solution->solutionType, 1);
    ASSERT_EQ(solution->rowCount, 3);
    ASSERT_EQ(rtk.size(), 3u);
    const double base[3] = {files[0].x, files[0].y, files[0].z};
    for (int i = 0; i < 3; ++i) {
        const FerrixSolutionRow& r = solution->rows[i];
        EXPECT_EQ(r.solutionType, 1) << i;
        const GpsTime rtkTime{static_cast<std::int16_t>(rtk[i].week), {}, rtk[i].seconds};
        ASSERT_NEAR(gps_time_diff(&r.start, &rtkTime), 0.0, 0.001) << i;
        double error = 0;
        for (int k = 0; k < 3; ++k) error += std::pow(r.vector[k] - (rtk[i].xyz[k] - base[k]), 2);
        error = std::sqrt(error);
        const double sd = std::sqrt(r.covariance[0] + r.covariance[4] + r.covariance[8]);
        // Differential code on a 3.3 km pair, rnx2rtkp's fixed epoch centimetres from the truth.
        EXPECT_EQ(rtk[i].quality, 1) << i;
        EXPECT_LT(error, 1.5) << i;
        EXPECT_LT(error, 3 * sd) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Frequencies, MinuteKinematicGeonet, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "L1" : "L1L2"; });

// Two minutes (five epochs, four common intervals), with both frequencies and with L1 alone: the
// span of common phase is initialised on the fly and each epoch is fixed where rnx2rtkp fixes it,
// within 30 mm of rnx2rtkp's epoch. The fixes are the validation's: with a ratio cut-off that no
// candidate meets, or a PDOP limit under every epoch's, every epoch is handed over float (not
// fixed, and not code). Under the least on-the-fly span time the span is listed and not solved.
class TwoMinuteKinematicGeonet : public CutPairGeonet, public testing::WithParamInterface<bool> {
protected:
    TwoMinuteKinematicGeonet() : CutPairGeonet(2, GetParam()) {}
};

TEST_P(TwoMinuteKinematicGeonet, FiveEpochsAreInitialisedOnTheFlyAndFixedWhereTheValidationAcceptsThem)
{
    std::vector<geonet_oracle::RtklibEpoch> rtk;
    if (!RtklibKinematic(&rtk)) GTEST_SKIP() << "rnx2rtkp is not installed";
    auto_control_t c = WithoutLeastTimes();
    const LRESULT exitCode = Run({files[0].dat, files[1].dat});
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_EQ(log.find("could not be initialised"), std::string::npos) << log;
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1) << log;
    const FerrixSolution* solution = host.solutions().back();
    ASSERT_EQ(solution->rowCount, 5);
    ASSERT_EQ(rtk.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(solution->rows[i].solutionType, 4) << i;
    double largest = 0;
    int matched = 0;
    CompareFixed(solution, rtk, &largest, &matched);
    int rtkFixed = 0;
    for (const auto& e : rtk) rtkFixed += e.quality == 1 ? 1 : 0;
    EXPECT_EQ(rtkFixed, 5);
    EXPECT_EQ(matched, 5);
    EXPECT_LT(largest, 0.03);

    // What refuses the fix: a ratio cut-off no candidate meets, or a PDOP limit every epoch is over.
    const auto_control_t accepting = c;
    for (int refusal = 0; refusal < 2; ++refusal) {
        c = accepting;
        if (refusal == 0) c.RatioCutoff = 1e6f;
        else c.PDOPCutoff = 1;
        ASSERT_EQ(ferrix_SetControls(&c), 0);
        ASSERT_EQ(Run({files[0].dat, files[1].dat}), 0) << suite_testing::readFile(Path("ferrix.log"));
        ASSERT_EQ(host.count(FERRIX_SOLUTION), 2 + refusal);
        const FerrixSolution* refused = host.solutions().back();
        ASSERT_EQ(refused->rowCount, 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(refused->rows[i].solutionType, 3) << refusal << " " << i;
    }

    // Under the style's least on-the-fly span time (200 s) the span of common phase is listed,
    // not solved: the log and the host's status line say so, and the run fails.
    c = accepting;
    c.MinOTFProcessTime = 200;
    ASSERT_EQ(ferrix_SetControls(&c), 0);
    EXPECT_EQ(Run({files[0].dat, files[1].dat}), FERRIXCOMM_EXIT_NOTHING_SOLVED);
    const std::string unsolved = suite_testing::readFile(Path("ferrix.log"));
    EXPECT_NE(unsolved.find("spans only 120 s: it is listed, not solved"), std::string::npos) << unsolved;
    bool shown = false;
    for (const auto& n : host.notifications())
        shown = shown || (n.code == FERRIX_STATUS && n.text.find("it is listed, not solved") != std::string::npos);
    EXPECT_TRUE(shown);
    EXPECT_EQ(host.count(FERRIX_SOLUTION), 3);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, TwoMinuteKinematicGeonet, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "L1" : "L1L2"; });

// A pair without common carrier phase (receivers that track code alone): the vector is planned from
// the common code and its epochs are code solutions. Before, the planner's code summary was
// refused (nothing planned, nothing handed over), and once planned the epochs were solved with
// phase whose ambiguities nothing had initialised: metres off, handed over as float.
class CodeKinematicGeonet : public CutPairGeonet {
protected:
    CodeKinematicGeonet() : CutPairGeonet(1, Kept::Code) {}
};

TEST_F(CodeKinematicGeonet, APairWithoutCommonPhaseIsSolvedFromItsCodeEpochByEpoch)
{
    ASSERT_EQ(files[1].l2Mask, 0u);
    WithoutLeastTimes();
    const LRESULT exitCode = Run({files[0].dat, files[1].dat});
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(exitCode, 0) << log;
    // The planner's summary of the common code is answered (it was refused with a trace).
    EXPECT_EQ(log.find("(mcqobs)"), std::string::npos) << log;
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1) << log;
    const FerrixSolution* solution = host.solutions().back();
    EXPECT_EQ(solution->solutionType, 1);
    ASSERT_EQ(solution->rowCount, 3);
    // Against the files' header positions (rnx2rtkp solves no differential code of these files;
    // the rover's header position is 0.16 m off its fixed one).
    const double expected[3] = {files[1].x - files[0].x, files[1].y - files[0].y, files[1].z - files[0].z};
    for (int i = 0; i < 3; ++i) {
        const FerrixSolutionRow& r = solution->rows[i];
        EXPECT_EQ(r.solutionType, 1) << i;
        double d = 0;
        for (int k = 0; k < 3; ++k) d += std::pow(r.vector[k] - expected[k], 2);
        // Differential code on a 3.3 km pair: well under a metre and a half.
        EXPECT_LT(std::sqrt(d), 1.5) << i;
    }
}


// A single common epoch, with both frequencies and with L1 alone: the pair is planned from its
// common code and the epoch handed over as a code solution with a covariance that covers its
// error, not as a fix. Before, a window of no length was no common code (and a single epoch is
// too little for common phase): nothing was planned and nothing handed over. The least on-the-fly
// span time does not hold back a vector of the common code; an epoch with nothing to solve it
// from is said in the log, and the run fails.
class OneEpochKinematicGeonet : public CutPairGeonet, public testing::WithParamInterface<bool> {
protected:
    OneEpochKinematicGeonet() : CutPairGeonet(0, GetParam()) {}
};

TEST_P(OneEpochKinematicGeonet, TheEpochIsHandedOverAsACodeSolutionWithItsQuality)
{
    std::vector<geonet_oracle::RtklibEpoch> rtk;
    if (!RtklibKinematic(&rtk)) GTEST_SKIP() << "rnx2rtkp is not installed";
    // rnx2rtkp fixes the epoch with both frequencies and leaves it float with L1 alone.
    ASSERT_EQ(rtk.size(), 1u);
    EXPECT_EQ(rtk[0].quality, GetParam() ? 2 : 1);
    // The style's least on-the-fly span time (200 s) holds back no vector of the common code: a
    // forced run lists the vector once, without initialisations, and solves it.
    auto_control_t c = *ferrix_GetControls();
    ASSERT_EQ(c.MinOTFProcessTime, 200);
    c.MinRefObservationTime = 0;
    ASSERT_EQ(ferrix_SetControls(&c), 0);
    EXPECT_EQ(Run({files[0].dat, files[1].dat}), 0);
    const std::string listed = suite_testing::readFile(Path("ferrix.log"));
    std::size_t listings = 0;
    for (std::size_t at = listed.find("Kinematic vector 1 ("); at != std::string::npos;
         at = listed.find("Kinematic vector 1 (", at + 1))
        ++listings;
    EXPECT_EQ(listings, 1u) << listed;
    EXPECT_NE(listed.find("no initialisation"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("it is listed, not solved"), std::string::npos) << listed;
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1) << listed;
    EXPECT_EQ(host.solutions().back()->solutionType, 1);

    c = WithoutLeastTimes();
    const LRESULT exitCode = Run({files[0].dat, files[1].dat});
    const std::string log = suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_EQ(log.find("TRACE"), std::string::npos) << log;
    EXPECT_NE(log.find("A single epoch holds no phase span to fix ambiguities over; it is solved from its code"),
              std::string::npos)
        << log;
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 2) << log;
    const FerrixSolution* solution = host.solutions().back();
    ASSERT_EQ(solution->rowCount, 1);
    const FerrixSolutionRow& r = solution->rows[0];
    EXPECT_EQ(r.solutionType, 1);
    EXPECT_STREQ(r.firstStation, "0759");
    const GpsTime rtkTime{static_cast<std::int16_t>(rtk[0].week), {}, rtk[0].seconds};
    EXPECT_NEAR(gps_time_diff(&r.start, &rtkTime), 0.0, 0.001);
    // Differential code on a 3.3 km pair: under a metre and a half from rnx2rtkp's epoch, and
    // where rnx2rtkp fixes the epoch (centimetres from the truth), within three times the
    // standard deviation the covariance hands over.
    const double base[3] = {files[0].x, files[0].y, files[0].z};
    double error = 0;
    for (int k = 0; k < 3; ++k) error += std::pow(r.vector[k] - (rtk[0].xyz[k] - base[k]), 2);
    error = std::sqrt(error);
    const double sd = std::sqrt(r.covariance[0] + r.covariance[4] + r.covariance[8]);
    std::printf("one epoch %s: code solution %.3f m from rnx2rtkp's %s epoch, handed-over sd %.3f m\n",
                GetParam() ? "L1" : "L1+L2", error, rtk[0].quality == 1 ? "fixed" : "float", sd);
    EXPECT_LT(error, 1.5);
    EXPECT_GT(sd, 0.1);
    if (rtk[0].quality == 1) EXPECT_LT(error, 3 * sd);

    // Under an elevation mask no satellite clears, the epoch has nothing to be solved from.
    c.ElevationMask = 89;
    ASSERT_EQ(ferrix_SetControls(&c), 0);
    EXPECT_EQ(Run({files[0].dat, files[1].dat}), FERRIXCOMM_EXIT_NOTHING_SOLVED);
    const std::string unsolved = suite_testing::readFile(Path("ferrix.log"));
    EXPECT_NE(unsolved.find("No baseline was solved"), std::string::npos) << unsolved;
    EXPECT_EQ(host.count(FERRIX_SOLUTION), 2);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, OneEpochKinematicGeonet, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "L1" : "L1L2"; });

}  // namespace kinematic_run_geonet_test
