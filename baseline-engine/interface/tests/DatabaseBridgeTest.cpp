#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/interface/dbdummy.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/ferrixsession.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/CommandOutput.h"
#include "testing/FerrixHost.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace database_bridge_test {

using suite_testing::FerrixHost;

GpsTime gps(int week, double seconds)
{
    GpsTime t{};
    t.week = static_cast<std::int16_t>(week);
    t.seconds = seconds;
    return t;
}

class DatabaseBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        // The engine's own entries come back after the test: later tests run real work.
        loaded = ferrix_seams();
        ferrix_seams_reset();
        log_set_file_name(dir.file("ferrix.log").c_str());
        session = ferrix_CreateSession();
    }
    void TearDown() override
    {
        ferrix_run_shutdown();
        ferrix_DeleteSession(session);
        ferrix_seams() = loaded;
        prjdb_reset_state();
        progress_reset_state();
        log_reset_state();
    }
    FerrixSeams loaded;
    // Runs the function on the engine's worker, inside a run, with the host answering.
    void inRun(FerrixHost& host, std::function<void()> body)
    {
        ferrix_seams().run_session = [body](FerrixSession*) {
            body();
            return 0;
        };
        ASSERT_EQ(ferrix_Process(host.window(), session), 0);
        ASSERT_TRUE(host.waitFinished());
        EXPECT_EQ(host.exitCode(), 0);
    }
    // A host that knows one file, two occupations and one point.
    static void answerProject(FerrixHost& host, std::int32_t occupationCount = 2)
    {
        host.answer(DBQ_FILE, [](std::int32_t* r) {
            auto* q = reinterpret_cast<QueryFile*>(r);
            if (q->key != 31) return LRESULT{0};
            q->flags = 0x55;
            q->start = gps(2100, 3600.75);
            q->end = gps(2100, 7200);
            q->family = 0x1207;
            q->interval = 15;
            q->option1 = 9;
            q->option3 = 1;
            std::memset(q->receiver, 'R', 40);  // longer than the engine keeps
            return LRESULT{1};
        });
        host.answer(DBQ_OCCUPATIONS_OF_FILE, [occupationCount](std::int32_t* r) {
            auto* list = reinterpret_cast<DbList*>(r);
            if (list->owner != 31) return LRESULT{0};
            if (!list->ids)
                list->count = occupationCount;
            else
                for (int i = 0; i < list->count; ++i) list->ids[i] = 700 + i;
            return LRESULT{1};
        });
        host.answer(DBQ_OCCUPATION, [](std::int32_t* r) {
            auto* q = reinterpret_cast<QueryOccupation*>(r);
            if (q->id == 700) {
                q->times[0] = gps(2100, 100);
                q->times[1] = gps(2100, 101.5);
                q->times[2] = gps(2100, 200);
                q->times[3] = gps(2101, 0);
                q->method = 3;
            } else {
                q->times[0] = gps(0, 0);
                q->times[1] = gps(2000, 0);  // far beyond 24.8 days
                q->times[2] = gps(0, 1);
                q->times[3] = gps(0, 0);
                q->method = -4;
            }
            q->flags = 0x0F;
            q->antennaHeight = 1.5;
            q->antennaType = 12;
            return LRESULT{1};
        });
        auto fillPoint = [](QueryPointFields& p) {
            p.id = 4242;
            p.flags = 0x80;
            std::strcpy(p.name, "PILLAR 1");
            std::strcpy(p.description, "on the roof");
            std::strcpy(p.code, "CP");
            p.latitude = -45.5;
            p.longitude = 170.25;
            p.height = 120.5;
            p.positionKind = 200;
        };
        host.answer(DBQ_POINT_OF_OCCUPATION, [fillPoint](std::int32_t* r) {
            auto* q = reinterpret_cast<QueryPointOfOccupation*>(r);
            if (q->occupation != 700) return LRESULT{0};
            fillPoint(q->point);
            return LRESULT{1};
        });
        host.answer(DBQ_POINT, [fillPoint](std::int32_t* r) {
            auto* q = reinterpret_cast<QueryPoint*>(r);
            if (std::strcmp(q->point.name, "PILLAR 1") != 0 && std::strcmp(q->point.name, "CP") != 0 && q->point.id != 4242)
                return LRESULT{0};
            fillPoint(q->point);
            return LRESULT{1};
        });
        host.answer(DBQ_OCCUPATIONS_OF_POINT, [](std::int32_t* r) {
            auto* list = reinterpret_cast<DbList*>(r);
            if (list->owner != 4242) return LRESULT{0};
            if (!list->ids)
                list->count = 1;
            else
                list->ids[0] = 701;
            return LRESULT{1};
        });
    }
    suite_testing::TempDir dir;
    FerrixSession* session = nullptr;
};

TEST_F(DatabaseBridge, EachQueryRoundTripsFieldByField)
{
    FerrixHost host;
    answerProject(host);
    DbFileRecord file{};
    std::int32_t fileStatus = -1, missingStatus = -1;
    DbFileRecord missing{};
    std::vector<DbOccupationRecord> occupations;
    std::vector<std::int32_t> occStatuses;
    DbPointRecord owner{}, byName{}, byCode{}, byId{}, unknown{};
    std::int32_t ownerStatus = -1, nameStatus = -1, codeStatus = -1, idStatus = -1, kind2Status = -1, unknownStatus = -1;
    std::int32_t pointListStatus = -1, pointOcc = 0, kind6Status = -1;
    inRun(host, [&] {
        file.key = 31;
        fileStatus = db_ReadCDB(nullptr, &file, 0);
        missing.key = 32;
        missing.flags = 0xABCD;
        missingStatus = db_ReadCDB(nullptr, &missing, 0);
        DbList* list = nullptr;
        const std::int32_t key = 31;
        occStatuses.push_back(db_ListOCCinCDB(nullptr, &list, &key, DB_LIST_OCCUPATIONS));
        DbOccupationRecord r{};
        for (int i = 0; i < 3; ++i) {
            r = DbOccupationRecord{};
            occStatuses.push_back(db_GetNextOCC(nullptr, list, &r));
            if (occStatuses.back() == DB_OK) occupations.push_back(r);
        }
        occStatuses.push_back(db_FreeList(nullptr, &list));
        occStatuses.push_back(list == nullptr ? 0 : 1);
        DbList* other = nullptr;
        kind6Status = db_ListOCCinCDB(nullptr, &other, &key, 6);
        ownerStatus = db_GetPointownerofOCC(nullptr, &owner, 700);
        std::strcpy(byName.name, "PILLAR 1");
        nameStatus = db_ReadPoint(nullptr, &byName, DB_BY_NAME);
        std::strcpy(byCode.code, "CP");
        codeStatus = db_ReadPoint(nullptr, &byCode, DB_BY_CODE);
        byId.id = 4242;
        idStatus = db_ReadPoint(nullptr, &byId, DB_BY_ID);
        kind2Status = db_ReadPoint(nullptr, &byId, 2);
        std::strcpy(unknown.name, "NOBODY");
        unknownStatus = db_ReadPoint(nullptr, &unknown, DB_BY_NAME);
        DbList* pointList = nullptr;
        pointListStatus = db_ListOCCinPoint(nullptr, &pointList, &byId, DB_LIST_OCCUPATIONS);
        if (pointList) pointOcc = pointList->ids[0];
        db_FreeList(nullptr, &pointList);
    });

    EXPECT_EQ(fileStatus, DB_OK);
    EXPECT_EQ(+file.key, 31);
    EXPECT_EQ(+file.start, 2100 * 604800 + 3600 + 315964800);
    EXPECT_EQ(+file.end, 2100 * 604800 + 7200 + 315964800);
    EXPECT_EQ(+file.flags, 0x55u);
    EXPECT_EQ(std::string(file.receiver), std::string(11, 'R'));
    EXPECT_STREQ(file.receiverModel, "");
    EXPECT_EQ(+file.family, 0x07);
    EXPECT_EQ(+file.interval, 15.0f);
    EXPECT_EQ(+file.option1, 1);
    EXPECT_EQ(+file.option2, 0);
    EXPECT_EQ(+file.option3, 1);
    EXPECT_EQ(missingStatus, DB_FAILED);
    EXPECT_EQ(+missing.flags, 0xABCDu);  // untouched

    EXPECT_EQ(occStatuses, (std::vector<std::int32_t>{0, 0, 0, DB_FAILED, 0, 0}));
    ASSERT_EQ(occupations.size(), 2u);
    const DbOccupationRecord& o = occupations[0];
    EXPECT_EQ(+o.id, 700);
    EXPECT_EQ(+o.base, 2100 * 604800 + 100 + 315964800);
    EXPECT_EQ(+o.offsets[0], 0);
    EXPECT_EQ(+o.offsets[1], 1500);  // 1.5 s after the first time
    EXPECT_EQ(+o.offsets[2], 100000);
    EXPECT_EQ(+o.offsets[3], (604800 - 100) * 1000);
    EXPECT_EQ(+o.flags, 0x0Fu);
    EXPECT_EQ(+o.antennaHeight, 1.5f);
    EXPECT_EQ(+o.methodKind, 2);
    EXPECT_EQ(+o.method, 3);
    EXPECT_EQ(+o.antennaType, 12);
    const DbOccupationRecord& w = occupations[1];
    EXPECT_EQ(+w.id, 701);
    EXPECT_EQ(+w.base, 315964800);
    EXPECT_EQ(+w.offsets[1], INT32_MAX);  // saturated, not wrapped
    EXPECT_EQ(+w.offsets[2], 1000);
    EXPECT_EQ(+w.methodKind, 1);
    EXPECT_EQ(+w.method, -1);
    EXPECT_EQ(kind6Status, DB_FAILED);

    for (const DbPointRecord* p : {&owner, &byName, &byCode, &byId}) {
        EXPECT_STREQ(p->name, "PILLAR 1");
        EXPECT_STREQ(p->description, "on the roof");
        EXPECT_STREQ(p->code, "CP");
        EXPECT_EQ(+p->id, 4242);
        EXPECT_EQ(+p->latitude, -45.5);
        EXPECT_EQ(+p->longitude, 170.25);
        EXPECT_EQ(+p->height, 120.5);
        EXPECT_EQ(+p->positionKind, 200);
        EXPECT_EQ(+p->flags, 0x80u);
        EXPECT_EQ(+p->filled, 1);
    }
    EXPECT_EQ((std::vector<std::int32_t>{ownerStatus, nameStatus, codeStatus, idStatus, kind2Status, unknownStatus}),
              (std::vector<std::int32_t>{0, 0, 0, 0, DB_FAILED, DB_FAILED}));
    EXPECT_EQ(+unknown.filled, 0);
    EXPECT_EQ(pointListStatus, DB_OK);
    EXPECT_EQ(pointOcc, 701);
    // Kind 2 and list kind 6 asked nothing: 1 file + 1 missing + 2 list + 2 occupations, 1 owner,
    // 4 points, 2 point lists.
    EXPECT_EQ(host.count(FERRIX_QUERY), 13);
}

TEST_F(DatabaseBridge, AnEmptyListEndsAtOnce)
{
    FerrixHost host;
    answerProject(host, 0);
    std::vector<std::int32_t> statuses;
    inRun(host, [&] {
        DbList* list = nullptr;
        const std::int32_t key = 31;
        statuses.push_back(db_ListOCCinCDB(nullptr, &list, &key, DB_LIST_OCCUPATIONS));
        DbOccupationRecord r{};
        statuses.push_back(db_GetNextOCC(nullptr, list, &r));
        statuses.push_back(db_FreeList(nullptr, &list));
    });
    EXPECT_EQ(statuses, (std::vector<std::int32_t>{DB_OK, DB_FAILED, DB_OK}));
}

// The host window a run is given is the batch state's host window as well.
TEST_F(DatabaseBridge, TheRunsHostIsTheBatchsHostWindow)
{
    FerrixHost host;
    batch_set_host_window(nullptr);
    HWND seen = nullptr;
    inRun(host, [&] { seen = host_window(); });
    EXPECT_EQ(seen, host.window());
}

TEST_F(DatabaseBridge, OutsideARunEveryQueryFails)
{
    DbFileRecord file{};
    file.key = 31;
    EXPECT_EQ(db_ReadCDB(nullptr, &file, 0), DB_FAILED);
    DbPointRecord point{};
    EXPECT_EQ(db_ReadPoint(nullptr, &point, DB_BY_ID), DB_FAILED);
    EXPECT_EQ(db_GetPointownerofOCC(nullptr, &point, 1), DB_FAILED);
    DbList* list = nullptr;
    const std::int32_t key = 31;
    EXPECT_EQ(db_ListOCCinCDB(nullptr, &list, &key, DB_LIST_OCCUPATIONS), DB_FAILED);
    EXPECT_EQ(db_ListOCCinPoint(nullptr, &list, &point, DB_LIST_OCCUPATIONS), DB_FAILED);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(db_ReadCDB(nullptr, nullptr, 0), DB_FAILED);
    EXPECT_EQ(db_FreeList(nullptr, nullptr), DB_FAILED);
    EXPECT_EQ(db_GetNextOCC(nullptr, nullptr, nullptr), DB_FAILED);
    EXPECT_EQ(prjdb_enabled(), 1);
    ferrix_DisableProjectDatabase();
    EXPECT_EQ(prjdb_enabled(), 0);
}

TEST_F(DatabaseBridge, TheOtherFunctionsAreNotAvailable)
{
    using AnyDb = std::int32_t (*)(void*, ...);
    for (int i = 0; i < DBDUMMY_NOT_AVAILABLE_COUNT; ++i) {
        SCOPED_TRACE(DBDUMMY_NOT_AVAILABLE[i]);
        auto f = reinterpret_cast<AnyDb>(dlsym(RTLD_DEFAULT, DBDUMMY_NOT_AVAILABLE[i]));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f(nullptr, nullptr, 0), DB_NOT_AVAILABLE);
    }
}

TEST_F(DatabaseBridge, SecondsSince1970AgreeWithPython)
{
    const struct {
        int week;
        double seconds;
    } times[] = {{0, 0}, {1024, 302400.5}, {2100, 3600}, {2238, 604799}};
    for (const auto& t : times) {
        const std::string script = "import datetime as d; print(int((d.datetime(1980,1,6) + d.timedelta(weeks=" +
                                   std::to_string(t.week) + ", seconds=" + std::to_string(t.seconds) +
                                   ") - d.datetime(1970,1,1)).total_seconds()))";
        std::istringstream out(suite_testing::CommandOutput("/usr/bin/python3 -c '" + script + "'"));
        long long expected = 0;
        ASSERT_TRUE(out >> expected);
        EXPECT_EQ(static_cast<long long>(gps_time_to_1970(gps(t.week, t.seconds))), expected) << t.week;
    }
}

}  // namespace database_bridge_test
