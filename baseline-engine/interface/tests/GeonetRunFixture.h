#pragma once
// A run of the GEONET pair through the exported interface with the scripted host: the engine's
// seams and catalogue installed, the run's folders in the test's, the controls of the rnx2rtkp
// comparisons (kinematic processing forced for a kinematic run), and a session of files run
// through ferrix_Process.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/tests/EstimatorRunSeams.h"
#include "baseline-engine/estimator/tests/GeonetOracle.h"
#include "baseline-engine/interface/ferrixcomm.h"
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixdir.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/mcdb/mcdbload.h"
#include "base/mirfex/Mirfex.h"
#include "testing/FerrixGeonetPair.h"
#include "testing/GeonetControls.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace geonet_run_test {

class GeonetRun : public suite_testing::FerrixGeonetPair {
protected:
    explicit GeonetRun(bool kinematic) : kinematic_(kinematic) {}
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(MirfexLoadCatalogue((std::string(SUITE_SOURCE_DIR) + "/resources/catalogues").c_str()), 0);
        InstallEstimatorRunSeams();
        // The run itself this time.
        ferrixcomm_install_seams();
        setenv("DBDCORE", (std::string(SUITE_SOURCE_DIR) + "/resources/ferrix/dbd").c_str(), 1);
        folder = std::filesystem::current_path().string();
        batch_set_skip_file_checks(0);
        kept = *ferrix_GetControls();
        ASSERT_EQ(suite_testing::UseGeonetRunControls(dir.path() + "/", kinematic_), 0);
    }
    void TearDown() override
    {
        ferrix_SetControls(&kept);
        ferrix_SetDirectory(3, "");
        ferrix_SetDirectory(5, "");
        mcdbutil_set_unpositioned_wait(2);
        MirfexUnloadCatalogue();
        FerrixGeonetPair::TearDown();
    }
    // Runs a session of the files (keys 1, 2, ...) through ferrix_Process, after the given change
    // of the session when there is one; the exit code of the run's notification 1.
    LRESULT Run(const std::vector<std::string>& paths, const std::function<void(FerrixSession*)>& change = {})
    {
        const int before = host.count(FERRIX_RUN_FINISHED);
        FerrixSession* s = ferrix_CreateSession();
        for (std::size_t i = 0; i < paths.size(); ++i)
            ferrix_SessionAddFile(s, paths[i].c_str(), static_cast<std::int32_t>(i + 1));
        if (change) change(s);
        EXPECT_EQ(ferrix_Process(host.window(), s), 0);
        EXPECT_TRUE(host.pumpUntil([&] { return host.count(FERRIX_RUN_FINISHED) > before && !ferrix_run_active(); },
                                   300000));
        ferrix_DeleteSession(s);
        LRESULT code = -1000;
        for (const auto& n : host.notifications())
            if (n.code == FERRIX_RUN_FINISHED) code = n.value;
        return code;
    }
    auto_control_t kept{};
    std::string folder;

private:
    bool kinematic_;
};

}  // namespace geonet_run_test
