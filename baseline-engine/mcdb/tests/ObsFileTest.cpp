/*
 * Checks how observation files are stored, listed, updated and removed in the database, and how
 * tagged memory blocks keep their header data. The database tests open a new database in the
 * test's own folder, fill it through a helper that writes a file with epochs, a segment and a
 * station, and then compare what the queries return. Records go through one shared task that has a
 * current record and current owners, so the order of calls matters: epochs and summary updates
 * belong to the file created last.
 */
#include "McdbFixture.h"

#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/nardo/nardo.h"
#include "platform/win/Messages.h"

#include <memory>
#include <vector>

namespace mcdb_test {

namespace {

// A file with its epochs (one a second from 100 s) and one named segment over them.
void AddFile(std::uint32_t id, int epochs, const char* station)
{
    // Creation returns the id, or 0 when refused, and makes the file the owner of the epochs that
    // follow. A failed ASSERT ends this helper alone; the calling test runs on.
    ASSERT_EQ(mccdbo_create(id, ("/data/file" + std::to_string(id) + ".dat").c_str()), id);
    NardoTask* task = mcdb_task();
    for (int k = 0; k < epochs; ++k) {
        // The image starts with the week in 16 bits, then the milliseconds of the week in 32 bits:
        // the first epoch stores 100000.
        std::uint8_t epoch[34] = {};
        mcdb_put16(epoch, 2000);
        mcdb_put32(epoch + 2, static_cast<std::uint32_t>((100 + k) * 1000));
        // The connect acts on the current record, so it has to follow the creation of its epoch
        // directly.
        ASSERT_EQ(nardo_create(10001, epoch, 0, task), NARDO_OK);
        ASSERT_EQ(nardo_connect(20001, 0, task), NARDO_OK);
    }
    // The end lies one second past the last epoch: three epochs at 100, 101 and 102 s end at 103.
    const GpsTime start{2000, {}, 100}, end{2000, {}, 100.0 + epochs};
    const std::int32_t counters[5] = {1, 2, 3, 4, 5};
    // The satellite masks count from bit 0 for satellite 1, so 0x80010001 is satellites 1, 17 and
    // 32. The intervals are in tenths of a second: 15 reads back as 1.5.
    ASSERT_EQ(mccdbo_update(&start, &end, 0x80010001u, 0x1u, static_cast<std::uint32_t>(epochs), 0x0E, 0x06, 15, 15,
                            counters, true, false),
              0);
    McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(id), MCDB_WRITE);
    McdbNode* node = mcdbseg_new(set, &start);
    mcdbseg_set_field(node, 8, &end);
    mcdbseg_set_field(node, 6, station);
    PositionRecord p{};
    p.time = start;
    mcdbseg_set_field(node, 27, &p);
    mcdbseg_write(set, node);
    std::int32_t segmentId = 0;
    // The segment's id, which ties it to the station below.
    mcdbseg_get_field(node, 0, &segmentId);
    mcdbseg_close(set);
    McdbRecordSet* stations = mcdbstn_open(-1, MCDB_WRITE);
    // Stations are shared by name, so two files given the same station add their segments to one
    // record.
    McdbNode* s = mcdbstn_find_by_name(stations, station);
    if (!s) s = mcdbstn_new(stations, station);
    mcdbstn_set_field(s, 13, &segmentId);
    mcdbstn_close(stations);
}

std::vector<std::uint32_t> Ids()
{
    // Room for 32 ids, far more than the tests create. An empty result can also mean that the list
    // failed, as it does on an empty database.
    std::vector<std::uint32_t> ids(32);
    std::int16_t n = 0;
    if (mcqcdb_list(ids.data(), &n) != 0) return {};
    ids.resize(static_cast<std::size_t>(n));
    return ids;
}

int Records(int type)
{
    int n = 0;
    // The walk moves the task's current record, so nothing may rely on the current record after a
    // count.
    for (int s = nardo_first_record(type, 0, mcdb_task()); s == NARDO_OK; s = nardo_next_record(0, mcdb_task())) ++n;
    return n;
}

}  // namespace

using McdbObsFiles = McdbTest;

TEST_F(McdbObsFiles, QueriesCountListAndReadSelected)
{
    OpenNew();
    EXPECT_EQ(mcqcdb_count(), 0);
    std::uint32_t none[4];
    std::int16_t n = 9;
    mcdb_error_clear();
    EXPECT_EQ(mcqcdb_list(none, &n), -1);
    EXPECT_NE(mcdb_last_error(), MCDB_E_MORE_THAN_COUNTED);
    AddFile(5, 3, "A");
    AddFile(3, 3, "B");
    AddFile(9, 3, "A");
    EXPECT_EQ(mcqcdb_count(), 3);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_FIND);  // a complete scan leaves the end's code
    // In the order of creation, not sorted by id.
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{5, 3, 9}));

    const struct {
        std::vector<std::uint32_t> ids;
        std::int16_t result;
        std::vector<std::uint32_t> filled;  // 0: the slot stays as it was
        std::int32_t code;                  // error after the call, -1: not checked
    } cases[] = {
        {{9, 3, 5}, 0, {9, 3, 5}, -1},
        {{3, 3}, -1, {3, 0}, -1},
        {{3, 4}, -1, {3, 0}, -1},
        {{}, -1, {}, MCDB_E_LIST_LENGTH},
    };
    for (const auto& c : cases) {
        // One slot more than asked for, so even the empty list passes a real output pointer. Id 0
        // marks a slot that was not filled.
        std::vector<ObsFileInfo> out(c.ids.size() + 1);
        for (ObsFileInfo& o : out) o.id = 0;
        // A repeated id fills one slot and an unknown one none; either way fewer slots are filled
        // than asked for, and the call fails.
        EXPECT_EQ(mcqcdb_read_selected(c.ids.data(), static_cast<std::int16_t>(c.ids.size()), out.data()), c.result);
        for (std::size_t k = 0; k < c.filled.size(); ++k) EXPECT_EQ(out[k].id, c.filled[k]) << k;
        if (c.code >= 0) EXPECT_EQ(mcdb_last_error(), c.code);
    }
    ObsFileInfo info{};
    const std::uint32_t three = 3;
    ASSERT_EQ(mcqcdb_read_selected(&three, 1, &info), 0);
    EXPECT_STREQ(info.path, "/data/file3.dat");
    EXPECT_FLOAT_EQ(info.firstInterval, 1.5f);
    EXPECT_FLOAT_EQ(info.secondInterval, 1.5f);
    EXPECT_EQ(info.l1SvCount, 3);
    EXPECT_EQ(info.l1Svs[0], 1);
    EXPECT_EQ(info.l1Svs[1], 17);
    EXPECT_EQ(info.l1Svs[2], 32);
    EXPECT_EQ(info.l2SvCount, 1);
    EXPECT_EQ(info.epochCount, 3u);
    EXPECT_EQ(info.l1Observables, 0x0E);
    EXPECT_EQ(info.segmentCounters[4], 5);
    EXPECT_EQ(info.fileFlags, 1u);
    EXPECT_EQ(info.start.week, 2000);
    EXPECT_DOUBLE_EQ(info.end.seconds, 103);

    ObsFileInfo two[2];
    bool more = false;
    // Too little room is no error: two of the three files are read and the flag tells that more
    // exist.
    EXPECT_EQ(mcqcdb_read_all(two, 2, &n, &more), 0);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(more);

    // A record added between the count and the scan.
    ferrix_seams_reset();
    mcdb_install_seams();
    EXPECT_EQ(ferrix_seams().mcqcdb_count(), 3);
    ASSERT_EQ(mccdbo_create(11, "/data/late.dat"), 11u);
    std::vector<ObsFileInfo> three_(3);
    std::int16_t read = 0;
    EXPECT_EQ(mcqcdb_read_all(three_.data(), 3, &read, &more), 0);
    EXPECT_TRUE(more);
    EXPECT_EQ(read, 3);
    EXPECT_EQ(ferrix_seams().mcqcdb_count(), 4);
    // And one added between the list's own count and its scan.
    mcqcdb_set_after_count([] { mccdbo_create(12, "/data/later.dat"); });
    std::uint32_t ids[5] = {};
    EXPECT_EQ(mcqcdb_list(ids, &n), -1);
    // Removed before Ids() lists again, so that list counts and scans undisturbed.
    mcqcdb_set_after_count(nullptr);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_MORE_THAN_COUNTED);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::vector<std::uint32_t>(ids, ids + 5), (std::vector<std::uint32_t>{5, 3, 9, 11, 0}));
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{5, 3, 9, 11, 12}));
}

TEST_F(McdbObsFiles, AnUpdateRewritesTheSummaryOfTheFileCreatedLast)
{
    OpenNew();
    const GpsTime start{2000, {}, 100}, end{2000, {}, 200};
    const std::int32_t counters[5] = {1, 2, 3, 4, 5};
    // No file created yet: nothing owns the epochs.
    EXPECT_EQ(mccdbo_update(&start, &end, 1, 1, 1, 2, 2, 10, 10, counters, false, false), -1);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_EPOCH_OWNER_CURRENT);

    ASSERT_EQ(mccdbo_create(4, "/data/first.dat"), 4u);
    ASSERT_EQ(mccdbo_create(7, "/data/second.dat"), 7u);
    // A flag bit the loader does not own, set on the stored record.
    NardoTask* task = mcdb_task();
    std::uint8_t image[MCDB_OBSFILE_IMAGE];
    // Makes the file that owns the epochs the current record, so the read and the write below act
    // on file 7.
    ASSERT_EQ(nardo_owner_to_current(20001, 0, task), NARDO_OK);
    ASSERT_EQ(nardo_read(image, 0, task), NARDO_OK);
    image[318] |= 0x10;
    ASSERT_EQ(nardo_write(image, 0, task), NARDO_OK);

    struct Pass {
        bool flag0, flag1;
        std::uint32_t flags;
    };
    // The two arguments drive bits 0 and 1 and the foreign bit 0x10 has to survive: 0x13, 0x12,
    // 0x10. The falling order shows that bits are cleared again, not just added.
    for (const Pass& pass : {Pass{true, true, 0x13u}, Pass{false, true, 0x12u}, Pass{false, false, 0x10u}}) {
        SCOPED_TRACE(pass.flags);
        ASSERT_EQ(mccdbo_update(&start, &end, 0x5u, 0x4u, 101, 0x0A, 0x02, 50, 50, counters, pass.flag0, pass.flag1), 0);
        ObsFileInfo info[2] = {};
        // Results come in the order asked for, so info[0] is the second file and info[1] the
        // first.
        const std::uint32_t ids[2] = {7, 4};
        ASSERT_EQ(mcqcdb_read_selected(ids, 2, info), 0);
        EXPECT_STREQ(info[0].path, "/data/second.dat");
        EXPECT_EQ(info[0].fileFlags, pass.flags);
        EXPECT_EQ(info[0].epochCount, 101u);
        EXPECT_DOUBLE_EQ(info[0].end.seconds, 200);
        EXPECT_FLOAT_EQ(info[0].firstInterval, 5.0f);
        EXPECT_EQ(info[0].l1SvCount, 2);
        EXPECT_EQ(info[0].l2Svs[0], 3);
        // The earlier file is left as created.
        EXPECT_EQ(info[1].epochCount, 0u);
        EXPECT_EQ(info[1].fileFlags, 0u);
    }
}

TEST_F(McdbObsFiles, APathThatDoesNotFitTheRecordIsRefused)
{
    OpenNew();
    // 255 characters and the terminator take 256 bytes; one more character is refused.
    const std::string fits(255, 'p'), over(256, 'p');
    EXPECT_EQ(mccdbo_create(1, fits.c_str()), 1u);
    EXPECT_EQ(mccdbo_create(2, over.c_str()), 0u);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_FILE);
    EXPECT_EQ(mccdbo_create(1, "/again"), 0u);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_DUPLICATE);
    ObsFileInfo info{};
    const std::uint32_t one = 1;
    ASSERT_EQ(mcqcdb_read_selected(&one, 1, &info), 0);
    EXPECT_EQ(std::string(info.path), fits);
    EXPECT_EQ(mcqcdb_count(), 1);
}

TEST_F(McdbObsFiles, RemovingTheSecondOfThreeFilesLeavesNothingOfItAndReportsProgress)
{
    std::vector<WPARAM> reported;
    win::FunctionHandler handler([&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
        if (m == PROGRESS_RELAY_MESSAGE) reported.push_back(w);
        return 0;
    });
    HWND relay = win::createWindow(&handler, "relay");
    set_relay_window(relay);

    OpenNew();
    AddFile(1, 7, "S1");
    AddFile(2, 25, "S2");
    AddFile(3, 7, "S1");
    EXPECT_EQ(Records(10001), 39);
    // An unknown id fails, removes no epoch and reports no progress, as the exact list of reports
    // below confirms.
    EXPECT_EQ(mcremove_obs_file(4, 25, true), -1);
    EXPECT_EQ(Records(10001), 39);
    EXPECT_EQ(mcremove_obs_file(2, 25, true), 0);
    // Percentages still to go: 15 of 25 epochs left is 60, 5 of 25 is 20, then 0 at the end.
    EXPECT_EQ(reported, (std::vector<WPARAM>{60, 20, 0}));
    EXPECT_EQ(mcdb_last_error(), MCDB_E_FIND);
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(Records(10001), 14);
    EXPECT_EQ(Records(10011), 2);
    EXPECT_EQ(Records(10014), 2);
    McdbRecordSet* stations = mcdbstn_open(-1, MCDB_READ);
    std::int32_t id = 0;
    McdbNode* s2 = mcdbstn_find_by_name(stations, "S2");
    ASSERT_NE(s2, nullptr);
    // The station itself outlives its file but has no segment left.
    EXPECT_EQ(mcdbstn_get_field(s2, 8, &id), -1);
    std::vector<std::int32_t> s1;
    McdbNode* one = mcdbstn_find_by_name(stations, "S1");
    // Field 8 gives the first segment of the station and field 9 the next, until the call fails.
    // Segment 2 went with its file.
    for (int f = 8; mcdbstn_get_field(one, f, &id) == 0; f = 9) s1.push_back(id);
    EXPECT_EQ(s1, (std::vector<std::int32_t>{1, 3}));
    mcdbstn_close(stations);

    // The relay is taken down before the handler and the list it writes to go out of scope.
    set_relay_window(nullptr);
    DestroyWindow(relay);
    progress_reset_state();
}

TEST(TaggedBlocks, KeepTheirTagAndSize)
{
    void* block = mc_cdbid_alloc(7, 40);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mc_cdbid_tag(block), 7);
    EXPECT_EQ(mc_cdbid_size(block), 40);
    // The last byte is zero: the block comes cleared over its full size.
    EXPECT_EQ(static_cast<unsigned char*>(block)[39], 0);
    mc_cdbid_free(block);
    EXPECT_EQ(mc_cdbid_tag(nullptr), 0);
    EXPECT_EQ(mc_cdbid_size(nullptr), 0);
    mc_cdbid_free(nullptr);
}

}  // namespace mcdb_test
