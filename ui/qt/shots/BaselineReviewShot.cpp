// The review window of processed baselines as the front end shows it, on the GEONET pair 0759 and
// 3040: the engine solves the first half hour, stores the solution and writes its result file; the
// window lists its summary row and a point position row, opens the solution's document and the
// widget shows its pages (laid out as a printer makes them). Pictures: <folder>/review-page-<n>.png,
// the widget with the pages view scrolled to page n, for each page of the document.
//   uiqt_review_shot <folder>
// Run it under a virtual screen (xvfb-run) or on the offscreen platform; it runs in a temporary
// folder of its own.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/estimator/srchmngr.h"
#include "baseline-engine/output/dbout.h"
#include "baseline-engine/output/ssfout.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/vsstring.h"
#include "baseline/plots/tBaselineReviewWindow.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "testing/FerrixGeonetPair.h"
#include "ui/qt/BaselineReviewWidget.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <cstdio>
#include <string>

namespace review_shot {

// The engine's test pair solved outside a test run.
class Solved : public suite_testing::FerrixGeonetPair {
public:
    void TestBody() override {}
    std::int32_t Make()
    {
        registered = res_string_instance();
        SetUp();
        const std::string catalogues = std::string(SUITE_SOURCE_DIR) + "/resources/catalogues";
        if (::testing::Test::HasFailure() || MirfexLoadCatalogue(catalogues.c_str()) != 0 ||
            TaldrunLoadCatalogue(catalogues.c_str()) != 0)
            return 0;
        estimator_install_observation_seams();
        ferrixstat_install_pass_seams();
        ambmngr_install_seams();
        ambvalue_install_seams();
        amb_reset_state();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        ProjInfoBlock block{};
        block.projectId = 1;
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s", dir.path().c_str());
        projinfo_set(&block);
        log_open(0);
        GpsTime start = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
        GpsTime end = start;
        gps_time_add(&end, 1800.0);
        auto_control_t controls = *current_controls();
        controls.EstimatedZDelayInterval = 0;
        controls.ElevationMask = 15;
        controls.FinalSolnType = 8;
        const RunPair pair{files[0].id, files[1].id};
        run = estimator_run_create(&controls, start, end, files[0].id, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
        if (!run || ferrixstat_dual_frequency(run, 0) != 0) return 0;
        std::uint32_t id = 0;
        if (dbout_write_solution(run, 1, &id) != 0 || ssfout_write_solution(run, id) != 0 ||
            control_write_residuals(run, id) != 0)
            return 0;
        return static_cast<std::int32_t>(id);
    }
    void Done()
    {
        if (run) estimator_run_free(run);
        MirfexUnloadCatalogue();
        TaldrunUnloadCatalogue();
        ionomngr_reset_state();
        search_reset_state();
        test_mode_set(0);
        TearDown();
        vs_RegisterInstance(registered);
    }

private:
    EstimatorRun* run = nullptr;
    const ResModule* registered = nullptr;
};

int Shots(const std::string& folder)
{
    Solved solved;
    const std::int32_t id = solved.Make();
    int code = 0;
    if (id <= 0) {
        std::fprintf(stderr, "the GEONET pair was not solved\n");
        code = 1;
    } else {
        tBaselineReviewWindow window;
        const BlsumPointPosition point{"0759", 0.6, 2.4, 55.5, 0.012};
        if (!window.AddSolutionRow({id, 1, -1, 1}) || !window.AddPointRow(point)) code = 1;
        uiqt::BaselineReviewModelOf<tBaselineReviewWindow> model(window);
        {
            uiqt::BaselineReviewWidget widget(model);
            widget.setWindowTitle(QStringLiteral("Processed baselines"));
            widget.resize(900, 1000);
            widget.setSizes({110, 890});
            widget.show();
            QCoreApplication::processEvents();
            const int length = widget.openSelected();
            std::printf("document: %d characters, %d pages, %zu objects\n", length, model.PageCount(),
                        window.ObjectCount());
            if (length <= 0) code = 1;
            for (int page = 0; page < model.PageCount(); ++page) {
                widget.showPage(page);
                QCoreApplication::processEvents();
                const std::string file = folder + "/review-page-" + std::to_string(page) + ".png";
                if (!widget.grab().save(QString::fromStdString(file))) {
                    std::fprintf(stderr, "cannot write %s\n", file.c_str());
                    code = 1;
                }
            }
            window.CloseDetail();
        }
    }
    solved.Done();
    return code;
}

}  // namespace review_shot

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: uiqt_review_shot <folder>\n");
        return 2;
    }
    QApplication app(argc, argv);
    return review_shot::Shots(argv[1]);
}
