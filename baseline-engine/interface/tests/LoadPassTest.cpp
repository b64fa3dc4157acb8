// The loading pass of a run on the GEONET pair: files loaded with their companions and taken out
// again, cancel and failure, and the absolute positions of the occupations.
#include "baseline-engine/crbatch/sesapply.h"
#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/tests/GeonetOracle.h"
#include "baseline-engine/interface/cdbinfo.h"
#include "baseline-engine/interface/mcusredt.h"
#include "baseline-engine/mcdb/mcdbload.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "base/mirfex/Mirfex.h"
#include "baseline-engine/util/msgbox.h"
#include "platform/mfc/Prompter.h"
#include "testing/FerrixGeonetPair.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

namespace load_pass_test {

// The dot that starts the extension must come after the last separator, "/" or "\". In the first
// path the only dot belongs to the folder, so cutting at the last dot would give "/jobs/site.eph".
// A name without an extension has the new one appended.
TEST(CompanionPath, TheExtensionOfTheFileNameOnlyIsReplaced)
{
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"/jobs/site.2/day1", "eph", "/jobs/site.2/day1.eph"},
        {"/jobs/site.2/day1.dat", "met", "/jobs/site.2/day1.met"},
        {"C:\\jobs\\a.b\\x", "trk", "C:\\jobs\\a.b\\x.trk"},
        {"x.dat", "eph", "x.eph"},
        {"x", "eph", "x.eph"},
    };
    for (const auto& c : cases) EXPECT_EQ(mcdbutil_companion_path(c.path, c.extension), c.expected) << c.path;
}

// Each test hands its work to InRun, which carries it out as the session of an engine run while
// the host answers the database questions. FreshList sets up the list a pass loads, and Item shows
// what the pass left in an entry. Values checked after the run are copied to locals inside the
// work, because InRun closes the database when the work returns.
class LoadPass : public suite_testing::FerrixGeonetPair {
protected:
    void SetUp() override
    {
        // The engine's own entries, whatever an earlier test emptied.
        mcdb_install_seams();
        FerrixGeonetPair::SetUp();
        // A fatal failure in the base's SetUp returns from that function alone, so it has to be
        // looked for here before going on.
        if (HasFatalFailure()) return;
        ASSERT_EQ(MirfexLoadCatalogue((std::string(SUITE_SOURCE_DIR) + "/resources/catalogues").c_str()), 0);
        estimator_install_observation_seams();
        mcdbutil_set_unpositioned_wait(0);
        ferrix_seams().run_cleanup = nullptr;
    }
    void TearDown() override
    {
        if (!settingsFile.empty()) std::remove(settingsFile.c_str());
        profile_reset_state();
        cdbinfo_reset_state();
        bchcdb_reset_state();
        stblsol_point_free();
        static_estimator_reset();
        mcdbutil_set_unpositioned_wait(2);
        MirfexUnloadCatalogue();
        FerrixGeonetPair::TearDown();
    }
    // Runs the work inside an engine run (the host answers the project questions).
    void InRun(const std::function<void()>& work)
    {
        // A test may make several runs on one host, as the occupation cases do, so the wait below
        // is for one finish message more than there were, not for the first.
        const int before = host.count(FERRIX_RUN_FINISHED);
        // A fatal assertion inside the work leaves just the work: the database is still closed and
        // the session still returns 0. The test then goes on with its locals as they were, and a
        // result still at -9 fails its check.
        ferrix_seams().run_session = [&](FerrixSession*) {
            work();
            mcdb_close();
            if (ph_exists()) ph_destroy();
            return 0;
        };
        // Messages have to be pumped here, since the work waits for the host's answers. The run
        // must also be inactive before the locals captured by reference go out of scope.
        ASSERT_EQ(ferrix_Process(host.window(), session), 0);
        ASSERT_TRUE(host.pumpUntil([&] { return host.count(FERRIX_RUN_FINISHED) > before && !ferrix_run_active(); },
                                   120000));
    }
    // A fresh database "pass" and the list of the files (keys given).
    static void FreshList(const std::vector<std::pair<std::string, std::int32_t>>& list)
    {
        // The database is closed before its files are removed. The name must be the one given to
        // mcdbutil_load_session_files, or the files of an earlier list would stay in place.
        mcdb_close();
        if (ph_exists()) ph_destroy();
        mcdb_remove_files("pass");
        ASSERT_EQ(mcusredt_reset(), 0);
        bchcdb_clear();
        for (const auto& [path, key] : list) ASSERT_EQ(bchcdb_add(path.c_str(), key), 0);
        // An empty list stops at the clearing: nothing is built, and the caller creates and opens
        // the database itself.
        if (!list.empty()) ASSERT_EQ(cdbinfo_build(), 0);
    }
    static ObsListItem* Item(std::int32_t id)
    {
        // The walk moves the list's own first/next position, so do not call Item from within
        // another such walk. Callers use the result directly: ask for keys that were handed to
        // FreshList.
        for (ObsListItem* i = cdbinfo_first(); i; i = cdbinfo_next())
            if (i->entry->id == id) return i;
        return nullptr;
    }
    // Loads write no positions of their own into the occupations, and the points have none.
    void WithoutLoadedPositions()
    {
        settingsFile = std::string(std::getenv("CORVANE_HOME")) + "/pelmora.ini";
        std::ofstream(settingsFile) << "[FERRIX]\nWriteSegmentPositions=FALSE\n";
        profile_reset_state();
        // An occupation's id is its file's id plus 100, a point's id the file's id plus 500:
        // occupation 102 is file 2, whose point is 502. No coordinates are filled in, and an
        // occupation of no known file is answered with 0.
        host.answer(DBQ_POINT_OF_OCCUPATION, [this](std::int32_t* r) {
            auto* q = reinterpret_cast<QueryPointOfOccupation*>(r);
            const suite_testing::GeonetFile* f = fileOf(q->occupation - 100);
            if (!f) return LRESULT{0};
            q->point.id = 500 + static_cast<std::int32_t>(f->id);
            std::snprintf(q->point.name, sizeof q->point.name, "%s", f->marker.c_str());
            std::snprintf(q->point.code, sizeof q->point.code, "%s", f->marker.c_str());
            return LRESULT{1};
        });
        host.answer(DBQ_POINT, [this](std::int32_t* r) {
            auto* q = reinterpret_cast<QueryPoint*>(r);
            for (const suite_testing::GeonetFile& f : files)
                if (q->point.id == 500 + static_cast<std::int32_t>(f.id) || f.marker == q->point.name) {
                    q->point.id = 500 + static_cast<std::int32_t>(f.id);
                    std::snprintf(q->point.name, sizeof q->point.name, "%s", f.marker.c_str());
                    std::snprintf(q->point.code, sizeof q->point.code, "%s", f.marker.c_str());
                    return LRESULT{1};
                }
            return LRESULT{0};
        });
    }
    LoadWindow window{GPS_TIME_ZERO, GPS_TIME_LATEST, 0.0};
    std::string settingsFile;
};

// A pass brings the database into line with the list: a requested file not yet present is loaded,
// and a present one no longer requested is taken out with its segments and its point solution.
TEST_F(LoadPass, ASecondPassWithoutAFileTakesItOutWithItsStationsSolution)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    InRun([&] {
        FreshList({{files[0].dat, 1}, {files[1].dat, 2}});
        ASSERT_EQ(mcdbutil_load_session_files("pass", &window), 0);
        EXPECT_EQ(mcqcdb_count(), 2);
        StaticSegmentInfo segment{};
        ASSERT_EQ(mcdbutil_static_segment(2, 0, &segment), 0);
        EXPECT_STREQ(segment.station, "3040");
        // The structure still holds segment 0 at this point, so the id of 0 shows that a failed
        // lookup clears it.
        EXPECT_EQ(mcdbutil_static_segment(2, 1, &segment), -1);
        EXPECT_EQ(segment.id, 0);
        PointPosition point{};
        std::snprintf(point.station, sizeof point.station, "3040");
        point.fileId = 2;
        point.number = 77;
        ASSERT_EQ(stblsol_point_add(&point), 0);

        // The entry is changed in place. Another FreshList would remove the database files and
        // leave nothing for the pass to take out.
        Item(2)->requested = 0;
        ASSERT_EQ(mcdbutil_load_session_files("pass", &window), 0);
        EXPECT_EQ(mcqcdb_count(), 1);
        EXPECT_EQ(mcdbutil_static_segment(2, 0, &segment), -1);
        EXPECT_EQ(stblsol_point_count(), 0);
        EXPECT_EQ(Item(2)->present, 0);
        EXPECT_EQ(Item(1)->present, 1);
        // Nothing more to do: at once.
        EXPECT_EQ(mcdbutil_load_session_files("pass", &window), 0);
    });
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(LoadPass, AFailedFileLeavesTheOthersAndACompanionInADottedFolderIsItsOwn)
{
    // A missing file fails alone; a file in "site.2" takes the ephemerides beside it, not
    // "site.eph" of the folder above.
    const std::string folder = Path("site.2");
    // The copy has no extension, so the folder's dot is the last one in the path. Cutting there
    // leads to "site.eph" in the folder above, the unreadable file written below.
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(files[0].dat, folder + "/day1");
    std::filesystem::copy_file(files[0].eph, folder + "/day1.eph");
    dir.write("site.eph", "not an ephemeris file");
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    int failed = -9, dotted = -9, loadedAfterFailure = -9, missingRequested = -9;
    InRun([&] {
        // The missing file stands first in the list, so finding file 1 present shows that the
        // failure did not end the pass.
        FreshList({{Path("missing.dat"), 9}, {files[0].dat, 1}});
        failed = mcdbutil_load_session_files("pass", &window);
        loadedAfterFailure = Item(1)->present;
        missingRequested = Item(9)->requested;
        FreshList({{folder + "/day1", 1}});
        dotted = mcdbutil_load_session_files("pass", &window);
    });
    EXPECT_EQ(failed, -1);
    EXPECT_EQ(loadedAfterFailure, 1);
    EXPECT_EQ(missingRequested, 0);
    EXPECT_EQ(dotted, 0);
    // One message for the two passes: the failure gives it, and the second load adds none.
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(std::string(prompter.Prompts()[0].text.GetString()).find("missing could not be loaded"), std::string::npos);
}

TEST_F(LoadPass, ACancelDuringTheSecondOfThreeFilesKeepsTheFirst)
{
    std::filesystem::copy_file(files[1].dat, Path("third.dat"));
    // The user cancels when the second file's load asks for its record (the worker waits for the
    // answer, so the cancel is set before it goes on).
    bool cancel = false;
    host.answer(DBQ_FILE, [&](std::int32_t* r) {
        auto* q = reinterpret_cast<QueryFile*>(r);
        const suite_testing::GeonetFile* f = fileOf(q->key > 2 ? 2 : q->key);
        if (!f) return LRESULT{0};
        q->start = f->start;
        q->end = f->end;
        q->family = 1;
        q->interval = 30;
        std::snprintf(q->receiver, sizeof q->receiver, "GEONET %s", f->marker.c_str());
        if (cancel && q->key == 2) progress_cancel();
        return LRESULT{1};
    });
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    int result = -9;
    int present[3] = {}, requested[3] = {};
    InRun([&] {
        // Set inside the run, so that a question about file 2 asked while the run is still
        // starting does not cancel anything.
        cancel = true;
        prjdb_reset_state();
        progress_open(nullptr, nullptr, 2, 1);  // as the run opens it
        FreshList({{files[0].dat, 1}, {files[1].dat, 2}, {Path("third.dat"), 3}});
        result = mcdbutil_load_session_files("pass", &window);
        for (int k = 0; k < 3; ++k) present[k] = Item(k + 1)->present, requested[k] = Item(k + 1)->requested;
        progress_hide();
    });
    // A cancel returns 1, apart from success (0) and failure (-1). File 1 was complete and stays;
    // the requests of the file cut short and of the one after it are dropped.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(present[0], 1);
    EXPECT_EQ(requested[0], 1);
    EXPECT_EQ(present[1], 0);
    EXPECT_EQ(requested[1], 0);
    EXPECT_EQ(requested[2], 0);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(std::string(prompter.Prompts()[0].text.GetString()).find("cancelled"), std::string::npos);
}

TEST_F(LoadPass, OccupationsArePositionedFromTheStationOrAnEstimate)
{
    // With no positions from the loads or the points, an occupation can get one from its station
    // or from the estimator, the two sources the cases tell apart.
    WithoutLoadedPositions();
    // The estimate of the double, and how often it was asked for.
    int asked = 0;
    bool found = true;
    // The double moves X by 1.0 from the header position, so an estimate shows as an offset of 1.0
    // and a carried position as 0.0. It returns 0 even when it finds none; available tells the
    // difference.
    static_estimator().absolute_position = [&](std::uint32_t, GpsTime, GpsTime, std::uint32_t, std::int32_t,
                                               std::int32_t* available, std::uint32_t*, PositionRecord* p) {
        ++asked;
        *available = found ? 1 : 0;
        if (found) {
            p->qualityClass = 90;
            p->x = files[0].x + 1.0;
            p->y = files[0].y;
            p->z = files[0].z;
        }
        return std::int16_t{0};
    };
    struct Case {
        const char* what;
        std::int16_t givenClass;  // 0: no given position
        bool givenKind;           // the station's position is marked as given
        double seconds;           // the segment's length
        bool estimate;            // the double finds one
        int asks;
        double dx;                // expected X offset from the header position (NaN: no position)
        bool excluded;
    };
    const double none = std::nan("");
    // Class 88 is carried without asking the estimator, whether marked as given or not, while 87
    // is estimated. A segment of 59.9 s is too short for an estimate and stays without a position,
    // yet is not excluded; one whose estimate was tried and not found is.
    const Case cases[] = {
        {"class 88 carried", 88, true, 3570, true, 0, 0.0, false},
        {"class 88 of another kind carried", 88, false, 3570, true, 0, 0.0, false},
        {"class 87 estimated", 87, true, 3570, true, 1, 1.0, false},
        {"no estimate", 0, false, 3570, false, 1, none, true},
        {"59.9 s", 0, false, 59.9, true, 0, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked = 0;
        found = c.estimate;
        int result = -9;
        PositionRecord position{};
        int hasPosition = -1;
        std::int32_t flags = 0;
        std::int16_t stationFlags = 0;
        std::int32_t pointCount = -1;
        PointPosition point{};
        std::string station;
        InRun([&] {
            mcdb_close();
            if (ph_exists()) ph_destroy();
            mcdb_remove_files("pos");
            ASSERT_EQ(mcdb_create("pos"), 0);
            ASSERT_EQ(mcdb_open("pos"), 0);
            ASSERT_EQ(mcldcdb_load(1, files[0].dat.c_str(), 0, nullptr, nullptr, 0), 0);
            StaticSegmentInfo s{};
            ASSERT_EQ(mcdbutil_static_segment(1, 0, &s), 0);
            PositionRecord given{};
            // Class 0 makes this no position at all, although the coordinates are filled in for
            // each case.
            given.qualityClass = c.givenClass;
            given.x = files[0].x, given.y = files[0].y, given.z = files[0].z;
            mcdbutil_fill_geodetic(&given);
            ASSERT_EQ(mcdbutil_set_station_position(s.station, &given, c.givenKind), 0);
            if (McdbRecordSet* set = mcdbseg_open(1, MCDB_WRITE)) {
                McdbNode* node = mcdbseg_find_by_key(set, s.id);
                // Field 8 is the segment's end: start plus seconds gives it the case's length,
                // such as 59.9 s. It must be written before the occupations are positioned.
                GpsTime end = s.start;
                gps_time_add(&end, c.seconds);
                ASSERT_NE(node, nullptr);
                mcdbseg_set_field(node, 8, &end);
                mcdbseg_write(set, node);
                mcdbseg_close(set);
            }
            stblsol_point_reset();
            result = mcdbutil_position_occupations(1);
            PointPosition* points = nullptr;
            pointCount = stblsol_point_list(&points);
            if (pointCount == 1) point = points[0];
            station = s.station;
            if (McdbRecordSet* set = mcdbseg_open(1, MCDB_READ)) {
                McdbNode* node = mcdbseg_find_by_key(set, s.id);
                // Field 22 is the position, field 4 the flags. hasPosition becomes 0 if the
                // segment or its position is not found, and stays -1 if the set did not open.
                hasPosition = node && mcdbseg_get_field(node, 22, &position) == 0 ? 1 : 0;
                if (node) mcdbseg_get_field(node, 4, &flags);
                mcdbseg_close(set);
            }
            mcdbutil_station_flags(s.station, &stationFlags);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(asked, c.asks);
        // NaN stands for no position. It compares unequal even to itself, so it has to be tested
        // with isnan.
        EXPECT_EQ(hasPosition, std::isnan(c.dx) ? 0 : 1);
        if (!std::isnan(c.dx)) EXPECT_NEAR(position.x - files[0].x, c.dx, 1e-6);
        EXPECT_EQ((flags & SEGMENT_NO_PAIRING) != 0, c.excluded);
        // The 0x08 flag marks a station whose position was estimated: a carried position and a
        // failed estimate both leave it clear.
        EXPECT_EQ((stationFlags & 0x08) != 0, c.asks == 1 && c.estimate);
        // An estimated occupation is a point of the run's point table, which the plans seed.
        const bool estimated = c.asks == 1 && c.estimate;
        ASSERT_EQ(pointCount, estimated ? 1 : 0);
        if (estimated) {
            EXPECT_EQ(station, point.station);
            EXPECT_EQ(point.fileId, 1);
            EXPECT_EQ(point.number, 0u);
            EXPECT_NEAR(point.duration, c.seconds, 1e-6);
            EXPECT_NEAR(point.position.x - files[0].x, 1.0, 1e-6);
        }
    }
    EXPECT_NE(suite_testing::readFile(Path("ferrix.log")).find("takes no part in processing"), std::string::npos);
}

TEST_F(LoadPass, TheEstimatedPositionsLieNearRnx2rtkpsSinglePointSolutions)
{
    // The reference solutions are made before the engine run, so a machine without rnx2rtkp skips
    // the test early. Each row holds X, Y and Z.
    double mean[2][3];
    for (int i = 0; i < 2; ++i)
        if (!geonet_oracle::Rtklib(0, files[i].obs + " " + files[i].nav, dir.path(), mean[i]))
            GTEST_SKIP() << "rnx2rtkp is not installed";
    WithoutLoadedPositions();
    PositionRecord estimated[2]{};
    int result = -9;
    int asked = 0;
    static_estimator().absolute_position = [&](std::uint32_t n, GpsTime a, GpsTime b, std::uint32_t f, std::int32_t t,
                                               std::int32_t* available, std::uint32_t* id, PositionRecord* p) {
        ++asked;
        return ferrixstat_absolute_position(n, a, b, f, t, available, id, p);
    };
    InRun([&] {
        FreshList({});
        ASSERT_EQ(mcdb_create("pass"), 0);
        ASSERT_EQ(mcdb_open("pass"), 0);
        // From here the return values are gathered with |=, so a failure at either file leaves
        // result non-zero. A result of -9 means the work ended at an assertion above.
        result = 0;
        for (int i = 0; i < 2; ++i) {
            const auto id = static_cast<std::uint32_t>(i + 1);
            ASSERT_EQ(mcldcdb_load(id, files[i].dat.c_str(), 0, nullptr, nullptr, 0), 0);
            ASSERT_EQ(mcldeph_load(files[i].eph.c_str()), 0);
            StaticSegmentInfo s{};
            ASSERT_EQ(mcdbutil_static_segment(id, 0, &s), 0);
            // Without the receiver's own reference position (class 200, which would be carried to
            // the antenna as it is) the occupation is estimated.
            const PositionRecord unknown{};
            ASSERT_EQ(mcdbutil_set_station_position(s.station, &unknown, false), 0);
            result |= mcdbutil_position_occupations(id);
            mcdbutil_segment_best_position(static_cast<std::uint32_t>(s.id), &estimated[i]);
        }
    });
    // Both occupations must have gone through the estimator; otherwise the distances below would
    // compare some other position.
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(result, 0) << suite_testing::readFile(Path("ferrix.log"));
    for (int i = 0; i < 2; ++i) {
        // The distance in space over X, Y and Z. Two separate single point solutions agree to
        // metres at best, hence a limit of 5 m.
        const double d = std::sqrt(std::pow(estimated[i].x - mean[i][0], 2) + std::pow(estimated[i].y - mean[i][1], 2) +
                                   std::pow(estimated[i].z - mean[i][2], 2));
        std::printf("%s: absolute position - rnx2rtkp single point mean %.2f m\n", files[i].marker.c_str(), d);
        EXPECT_LT(d, 5.0) << files[i].marker;
    }
}

}  // namespace load_pass_test
