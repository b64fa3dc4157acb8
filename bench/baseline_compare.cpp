// One baseline run of the engine from RINEX, for the comparison with rnx2rtkp
// (bench/baseline_compare.py runs it on each session it cuts):
//
//   bench_baseline_compare [--kinematic] [--iono] FOLDER OBS1 NAV1 OBS2 NAV2
//
// run from the repository root (its catalogues and the engine's resources are read from there),
// converts both observation files with the suite's own conversion (DoRinexToDAT) into FOLDER,
// runs the engine on the two receiver data files through its exported interface (no project
// database: the files speak for themselves; static, or with kinematic processing forced; with
// --iono the ambiguity passes estimate the ionosphere whatever the baseline's length), and
// prints what it handed over as "key value" lines:
//   exit <code>, convert_s <seconds>, engine_s <seconds>, solutions <count>,
//   type <1 code, 2 mixed, 3 float, 4 fixed>, ratio <r>, variance <reference variance>,
//   first <station>, vector <dx dy dz> (from the first station to the second),
//   epoch <week> <seconds> <type> <dx dy dz> <sd>   one line per kinematic epoch (sd: the root of
//   the trace of its covariance, m).
// The exit status is 0 when a solution was handed over, 1 when the run handed none, 2 on a
// conversion or usage error.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/interface/dbdummy.h"
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixdir.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/ferrixsession.h"
#include "baseline-engine/mcdb/mcdbload.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "components/vexlor/RinexToDat.h"
#include "testing/FerrixHost.h"
#include "testing/GeonetControls.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The repository root: the working folder, as for the other benchmarks.
std::filesystem::path Root() { return std::filesystem::current_path(); }

}  // namespace

int main(int argc, char** argv)
{
    bool kinematic = false, iono = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--kinematic") == 0)
            kinematic = true;
        else if (std::strcmp(argv[i], "--iono") == 0)
            iono = true;
        else
            args.emplace_back(argv[i]);
    }
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: %s [--kinematic] [--iono] FOLDER OBS1 NAV1 OBS2 NAV2\n", argv[0]);
        return 2;
    }
    const std::string folder = std::filesystem::absolute(args[0]).string() + "/";
    std::filesystem::create_directories(folder);
    const std::string root = Root().string();
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    if (MirfexLoadCatalogue((root + "/resources/catalogues").c_str()) != 0 ||
        TaldrunLoadCatalogue((root + "/resources/catalogues").c_str()) != 0) {
        std::fprintf(stderr, "the catalogues of %s/resources/catalogues cannot be read\n", root.c_str());
        return 2;
    }
    setenv("DBDCORE", (root + "/resources/ferrix/dbd").c_str(), 1);

    // The conversion.
    const auto converting = std::chrono::steady_clock::now();
    std::string dat[2];
    for (int i = 0; i < 2; ++i) {
        dat[i] = folder + "file" + std::to_string(i + 1) + ".dat";
        const char* files[4] = {args[1 + 2 * i].c_str(), args[2 + 2 * i].c_str(), nullptr, dat[i].c_str()};
        char message[256] = "";
        if (DoRinexToDAT(files, message, nullptr, nullptr, nullptr) != 0) {
            std::fprintf(stderr, "conversion failed: %s\n", message);
            return 2;
        }
    }
    std::printf("convert_s %.3f\n", Seconds(converting));

    // The run, with the controls of the engine's comparisons with rnx2rtkp.
    ferrix_DisableProjectDatabase();
    suite_testing::UseGeonetRunControls(folder, kinematic, suite_testing::GeonetLeastTimes::None);
    if (iono) {
        auto_control_t c = *ferrix_GetControls();
        c.AmbICorrection = 1;
        c.AmbIThreshold = 0;
        ferrix_SetControls(&c);
    }
    suite_testing::FerrixHost host;
    host.answer(QUERY_APPROVE_PAIR, [](std::int32_t*) { return LRESULT{1}; });
    const auto running = std::chrono::steady_clock::now();
    FerrixSession* session = ferrix_CreateSession();
    ferrix_SessionAddFile(session, dat[0].c_str(), 1);
    ferrix_SessionAddFile(session, dat[1].c_str(), 2);
    if (ferrix_Process(host.window(), session) != 0) {
        std::fprintf(stderr, "the run did not start\n");
        return 2;
    }
    host.pumpUntil([&] { return host.count(FERRIX_RUN_FINISHED) > 0; }, 3600000);
    // The engine thread ends right after its last notice. Its end is looked for every 50 us, not at
    // the host's next wake (up to a millisecond later), answering what the thread still sends.
    for (MSG msg{}; ferrix_run_active();) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ferrix_DeleteSession(session);
    std::printf("engine_s %.3f\n", Seconds(running));
    std::printf("exit %ld\n", static_cast<long>(host.exitCode()));
    std::printf("solutions %d\n", host.count(FERRIX_SOLUTION));
    if (host.solutions().empty()) return 1;
    const FerrixSolution* s = host.solutions().back();
    std::printf("type %d\nratio %.3f\nvariance %.3f\n", s->solutionType, s->valueE, s->valueC7);
    if (s->rowCount > 0 && s->kind == 1) {
        const FerrixSolutionRow& r = s->rows[0];
        std::printf("first %s\nvector %.4f %.4f %.4f\n", r.firstStation, r.vector[0], r.vector[1], r.vector[2]);
    }
    if (s->kind == 2) {
        if (s->rowCount > 0) std::printf("first %s\n", s->rows[0].firstStation);
        for (int i = 0; i < s->rowCount; ++i) {
            const FerrixSolutionRow& r = s->rows[i];
            std::printf("epoch %d %.6f %d %.4f %.4f %.4f %.4f\n", r.start.week, r.start.seconds, r.solutionType,
                        r.vector[0], r.vector[1], r.vector[2],
                        std::sqrt(std::max(0.0, r.covariance[0] + r.covariance[4] + r.covariance[8])));
        }
    }
    return 0;
}
