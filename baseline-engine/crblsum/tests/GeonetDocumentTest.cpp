// The detail document of a real static solution: the GEONET pair solved by the estimator over
// its first half hour, stored in the observables database, its result file written with the
// residual sweep; the document's sections, embedded objects by handle, page breaks of the
// residual plots, the bounded text; every object drawn on the cairo raster as a PNG (into
// $FERRIX_DOCUMENT_PNG when set, to be looked at) and a page printed through the PDF driver and
// rendered by pdftoppm.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crblsum/blsum.h"
#include "baseline-engine/crblsum/ckqsum.h"
#include "baseline-engine/crblsum/mcdbbl.h"
#include "baseline-engine/crblsum/ressum.h"
#include "baseline-engine/crblsum/trksum.h"
#include "baseline-engine/crpferr/pfblerr.h"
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
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/util/vsstring.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "testing/FerrixGeonetPair.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace geonet_document_test {

using suite_testing::FerrixGeonetPair;

struct Object {
    long draw, release, data;
    int lines;
    std::size_t at;
};

std::vector<Object> Objects(const std::string& text)
{
    static const std::regex form("\033\\((\\d+)<(\\d+)>,(\\d+);(\\d+)\033\\)");
    std::vector<Object> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), form); it != std::sregex_iterator(); ++it)
        out.push_back({std::stol((*it)[1]), std::stol((*it)[2]), std::stol((*it)[3]), std::stoi((*it)[4]),
                       static_cast<std::size_t>(it->position())});
    return out;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const DetailDocumentOps kOps = {trksum_draw, trksum_free, ckqsum_draw, ckqsum_free,
                                nullptr,     nullptr,     ressum_draw, ressum_free};

class GeonetDocument : public FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        const std::string catalogues = std::string(SUITE_SOURCE_DIR) + "/resources/catalogues";
        ASSERT_EQ(MirfexLoadCatalogue(catalogues.c_str()), 0);
        ASSERT_EQ(TaldrunLoadCatalogue(catalogues.c_str()), 0);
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
    }
    void TearDown() override
    {
        if (run) estimator_run_free(run);
        MirfexUnloadCatalogue();
        TaldrunUnloadCatalogue();
        ionomngr_reset_state();
        search_reset_state();
        test_mode_set(0);
        FerrixGeonetPair::TearDown();
    }
    // Solves the first half hour, stores the solution and writes its result file; its id.
    std::int32_t Solve()
    {
        GpsTime start = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
        GpsTime end = start;
        gps_time_add(&end, 1800.0);
        auto_control_t controls = *current_controls();
        controls.EstimatedZDelayInterval = 0;
        controls.ElevationMask = 15;
        controls.FinalSolnType = 8;
        const RunPair pair{files[0].id, files[1].id};
        run = estimator_run_create(&controls, start, end, files[0].id, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
        EXPECT_NE(run, nullptr) << mcdb_last_error();
        if (!run) return 0;
        EXPECT_EQ(ferrixstat_dual_frequency(run, 0), 0);
        std::uint32_t id = 0;
        EXPECT_EQ(dbout_write_solution(run, 1, &id), 0) << mcdb_last_error();
        EXPECT_EQ(ssfout_write_solution(run, id), 0);
        EXPECT_EQ(control_write_residuals(run, id), 0);
        return static_cast<std::int32_t>(id);
    }
    EstimatorRun* run = nullptr;
};

TEST_F(GeonetDocument, SectionsObjectsAndRenderings)
{
    const std::int32_t id = Solve();
    ASSERT_GT(id, 0);
    const ReportRowItem item{id, 1, -1, 1};
    std::vector<char> text(65536, '#');
    ReportObjectTable objects;
    const int n = mcdbbl_detail_document(&item, &kOps, text.data(), text.size(), &objects, 127, 0);
    ASSERT_GT(n, 0);
    const std::string doc(text.data());
    ASSERT_EQ(doc.size(), static_cast<std::size_t>(n));

    // The detail text, then the ambiguities and the controls, each on a page of its own.
    EXPECT_NE(doc.find("\033P"), 0u);
    EXPECT_NE(doc.find("\033P" + std::string("\033/")), std::string::npos);
    EXPECT_NE(doc.find(std::string("0759")), std::string::npos);
    EXPECT_NE(doc.find(std::string("3040")), std::string::npos);

    // Every object by handle: 1, 2, ... in the text's order, the same handle three times, and
    // each in the table; two station plots and the used tracking, then one residual plot per
    // satellite, three to a page.
    const std::vector<Object> found = Objects(doc);
    ASSERT_GE(found.size(), 5u);
    ASSERT_EQ(found.size(), objects.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].draw, static_cast<long>(i + 1));
        EXPECT_EQ(found[i].release, found[i].draw);
        EXPECT_EQ(found[i].data, found[i].draw);
        EXPECT_TRUE(objects.holds(found[i].draw));
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(found[k].lines, 2 * 4 + 4) << k;  // at least four satellites tracked
        EXPECT_EQ(found[k].lines % 2, 0) << k;
    }
    const std::size_t residualPlots = found.size() - 3;
    for (std::size_t i = 3; i < found.size(); ++i) EXPECT_EQ(found[i].lines, DETAIL_RESIDUAL_LINES);
    EXPECT_GE(residualPlots, 4u);
    const std::string residualPart = doc.substr(found[3].at);
    EXPECT_EQ(Count(residualPart, "\033P\n"), (residualPlots - 1) / 3);

    // Each object drawn on the screen raster.
    const char* folder = std::getenv("FERRIX_DOCUMENT_PNG");
    if (folder) {
        char path[1024];
        std::snprintf(path, sizeof path, "%s/%08ld.sst", dir.path().c_str(), static_cast<long>(id));
        std::filesystem::copy_file(path, std::string(folder) + "/solution.sst",
                                   std::filesystem::copy_options::overwrite_existing);
        if (std::FILE* f = std::fopen((std::string(folder) + "/document.txt").c_str(), "wb")) {
            std::fwrite(doc.data(), 1, doc.size(), f);
            std::fclose(f);
        }
    }
    for (const Object& o : found) {
        auto bitmap = std::make_shared<Bitmap>();
        bitmap->width = 900;
        bitmap->height = o.lines * 18 + 20;
        bitmap->pixels.assign(static_cast<std::size_t>(bitmap->width * bitmap->height), 0x00FFFFFFu);
        CDC dc;
        ASSERT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bitmap)));
        EXPECT_EQ(objects.draw(o.draw, &dc, 50, 10, bitmap->height - 10), 1) << o.draw;
        std::size_t inked = 0;
        for (std::uint32_t p : bitmap->pixels) inked += (p & 0x00FFFFFFu) != 0x00FFFFFFu;
        EXPECT_GT(inked, 500u) << o.draw;
        if (folder) {
            const std::string name = std::string(folder) + "/object" + std::to_string(o.draw) + ".png";
            EXPECT_TRUE(gdi::WritePng(*bitmap, name));
        }
    }
    EXPECT_EQ(objects.draw(static_cast<long>(found.size() + 1), nullptr, 0, 0, 0), 0);

    // A printed page of the used tracking and the first residual plot, rendered by pdftoppm.
    const std::string pdf = folder ? std::string(folder) + "/page.pdf" : Path("page.pdf");
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateFromDriver(gdi::MakePdfDriver(215.9, 279.4, 300)));
        DOCINFO info;
        info.lpszDocName = "detail";
        info.lpszOutput = pdf.c_str();
        ASSERT_GT(dc.StartDoc(&info), 0);
        ASSERT_GT(dc.StartPage(), 0);
        EXPECT_EQ(objects.draw(3, &dc, 150, 150, 1400), 1);
        EXPECT_EQ(objects.draw(4, &dc, 150, 1500, 2600), 1);
        dc.EndPage();
        dc.EndDoc();
    }
    int status = -1;
    suite_testing::RunCommand("pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + pdf.substr(0, pdf.size() - 4) + "'",
                              &status);
    EXPECT_EQ(status, 0);
    EXPECT_GT(std::filesystem::file_size(pdf.substr(0, pdf.size() - 4) + ".png"), 2000u);
}

TEST_F(GeonetDocument, ControlsAloneTooSmallBufferAndMissingSolution)
{
    const std::int32_t id = Solve();
    ASSERT_GT(id, 0);
    const ReportRowItem item{id, 1, -1, 1};
    std::vector<char> text(65536, '#');
    {
        ReportObjectTable objects;
        const int n = mcdbbl_detail_document(&item, &kOps, text.data(), text.size(), &objects, DETAIL_CONTROLS, 0);
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::string(text.data()).find("\033P"), std::string::npos);
        EXPECT_EQ(objects.size(), 0u);
    }
    std::string whole;
    {
        ReportObjectTable objects;
        ASSERT_GT(mcdbbl_detail_document(&item, &kOps, text.data(), text.size(), &objects, 127, 0), 0);
        whole = text.data();
    }
    // Cut inside the residual plots: what fitted stays with its objects, nothing past the capacity.
    const std::size_t capacity = whole.rfind("\033(") + 3;
    std::fill(text.begin(), text.end(), '#');
    ReportObjectTable objects;
    EXPECT_EQ(mcdbbl_detail_document(&item, &kOps, text.data(), capacity, &objects, 127, 0), -1);
    const std::string cut(text.data());
    EXPECT_LT(cut.size(), capacity);
    EXPECT_EQ(whole.compare(0, cut.size(), cut), 0);
    EXPECT_EQ(text[capacity], '#');
    EXPECT_EQ(Objects(cut).size(), objects.size());
    EXPECT_EQ(objects.size() + 1, Objects(whole).size());

    // The summary row of the stored solution.
    std::int32_t inProject = -1;
    ASSERT_EQ(mcdbbl_summary_row(&item, &inProject, text.data(), text.size()), 0);
    EXPECT_EQ(inProject, 1);
    EXPECT_EQ(std::string(text.data()).rfind("\t\033^1\t0759\t3040\t", 0), 0u) << text.data();
    // The pair's 3.34 km to the centimetre (the millimetres and the statistics follow the estimator).
    EXPECT_NE(std::string(text.data()).find("\t\033^3335.39"), std::string::npos) << text.data();

    const ReportRowItem missing{id + 100, 1, -1, 1};
    EXPECT_EQ(mcdbbl_detail_document(&missing, &kOps, text.data(), text.size(), &objects, 127, 0), -1);
    EXPECT_EQ(text[0], 0);
}

}  // namespace geonet_document_test
