// The epoch reader's synchronisation on receiver data files made from the GEONET file 0759
// (converted by rnx2dat.py) with their epoch times changed: a sparser second file, a gap, epochs
// 0.05 s apart, three files walked backwards.
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/mcdb/mcldcdb.h"
#include "baseline-engine/mcdb/mcldseg.h"
#include "baseline-engine/mcdb/mcnav.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"
#include "testing/FerrixGeonetPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace epoch_sync_test {

// The raw bytes keep the record's header, so joining the bytes of consecutive records gives a
// valid file again; type is a copy of header byte 3 and is not written back.
struct Rec {
    int type;
    std::string bytes;
};

// Walks the data by the length in each record's header until fewer than four bytes, too few for a
// header, remain. A record cut short by the end of the data is kept with the bytes there are.
std::vector<Rec> Parse(const std::string& data)
{
    std::vector<Rec> out;
    std::size_t at = 0;
    while (at + 4 <= data.size()) {
        const auto* h = reinterpret_cast<const std::uint8_t*>(data.data() + at);
        const int type = h[3];
        // Types 12, 17 and 102 have a two-byte length, low byte first: h[1] = 44 and h[2] = 1 give
        // 44 + 256 = 300. Other types use h[1] alone, and types 0 to 2 are taken as 82 bytes
        // whatever their header says.
        std::size_t length = (type == 12 || type == 17 || type == 102) ? h[1] + 256u * h[2] : h[1];
        if (type <= 2) length = 82;
        out.push_back({type, data.substr(at, length)});
        at += length;
    }
    return out;
}

// The time is a double in the machine's byte order right after the four header bytes. It is copied
// out because that offset need not be aligned for a double; the record must hold at least 12
// bytes.
double EpochMs(const Rec& r)
{
    double ms;
    std::memcpy(&ms, r.bytes.data() + 4, 8);
    return ms;
}

void SetEpochMs(Rec& r, double ms) { std::memcpy(&r.bytes[4], &ms, 8); }

// A file's epochs by index (0..119, 30 s apart on the whole second) moved by offsetMs; kept
// decides which stay.
using Keep = std::function<bool(int)>;

class EpochSync : public mcdb_test::McdbTest {
protected:
    // Each test converts the RINEX file afresh and starts with an open database. The tolerance of
    // 0.02 s lies between the offsets used below: files meant to match differ by 10 ms at most,
    // files meant to miss each other by 50 ms.
    void SetUp() override
    {
        McdbTest::SetUp();
        prjdb_reset_state();
        log_set_file_name(Path("ferrix.log").c_str());
        const std::string root = suite_testing::GeonetRoot();
        ASSERT_EQ(suite_testing::ConvertRinex(root + "/data/gnss/07590920.05o", root + "/data/gnss/07590920.05n", Path("base.dat")), "");
        std::ifstream in(Path("base.dat"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        base = Parse(s.str());
        ASSERT_EQ(mcdb_create("sync"), 0);
        ASSERT_EQ(mcdb_open("sync"), 0);
        gps_time_tolerance = 0.02;
    }
    // The tolerance and the modules' states are global, so they are put back here for the tests
    // that follow. The log is reset last, after the base fixture has finished.
    void TearDown() override
    {
        mcepocio_release_epochs();
        gps_time_tolerance = 0.002;
        mcldcdb_reset_state();
        mcldseg_reset_state();
        mcnav_reset_state();
        ephio_reset_state();
        progress_reset_state();
        McdbTest::TearDown();
        log_reset_state();
    }
    // Loads a file as id; 0 when it loaded.
    int Load(std::uint32_t id, const Keep& keep, double offsetMs)
    {
        std::string data;
        int epoch = 0;
        // The record is copied, since its time may be changed below while base must stay as
        // converted for the next load.
        for (Rec r : base) {
            if (r.type == 17) {
                // Dropped epochs are counted too, so keep sees the index in the original file.
                // Records of other types pass through unchanged.
                const int k = epoch++;
                if (!keep(k)) continue;
                // Rounding to the 30 s grid first removes the receiver's own deviation, leaving
                // offsetMs as the only one: 518430003.2 ms becomes 518430000, and with an offset
                // of 50, 518430050.
                SetEpochMs(r, std::round(EpochMs(r) / 30000.0) * 30000.0 + offsetMs);
            }
            data += r.bytes;
        }
        const std::string path = Path("f" + std::to_string(id) + ".dat");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the load opens it.
        std::ofstream(path, std::ios::binary) << data;
        return mcldcdb_load(id, path.c_str(), 0, nullptr, nullptr, 0);
    }
    // The first file's epoch times (s after the first epoch of the data, rounded) of the walk.
    std::vector<long> Walk(int direction, std::int16_t files, std::int32_t* error)
    {
        std::vector<long> out;
        ObsEpoch* epochs = nullptr;
        std::int16_t n = 0;
        int rc = direction > 0 ? mcepocio_first(nullptr, &epochs, &n) : mcepocio_last(nullptr, &epochs, &n);
        // Any nonzero result ends the walk, the normal end of the data included; the caller tells
        // the cases apart by the error code handed back.
        while (rc == 0) {
            EXPECT_EQ(n, files);
            for (int i = 1; i < n; ++i)
                EXPECT_EQ(gps_time_compare(&epochs[i].time, &epochs[0].time), 0) << "file " << i;
            // 518400 s is the start of day 6 of the week (6 x 86400). Rounding hides the offsets
            // of a few milliseconds: 518430.003 gives 30.
            out.push_back(std::lround(epochs[0].time.seconds - 518400.0));
            rc = direction > 0 ? mcepocio_next(nullptr, &epochs, &n) : mcepocio_prev(nullptr, &epochs, &n);
        }
        *error = mcdb_last_error();
        return out;
    }
    std::vector<Rec> base;
};

// The expected counterpart of Walk, in ascending order: keeping every fifth epoch gives 0, 150,
// 300 and so on up to 3450.
std::vector<long> Times(const Keep& keep)
{
    std::vector<long> out;
    for (int k = 0; k < 120; ++k)
        if (keep(k)) out.push_back(30L * k);
    return out;
}

// Runs every case in a database of its own, with file ids counted from 1 in the order of the
// case's list, and compares both the epochs reached and the error that stopped the walk.
TEST_F(EpochSync, CommonEpochsOfChangedFiles)
{
    const Keep all = [](int) { return true; };
    const Keep fifth = [](int k) { return k % 5 == 0; };
    const Keep gap = [](int k) { return k < 10 || k >= 20; };
    struct Case {
        const char* name;
        std::vector<std::pair<Keep, double>> files;  // kept epochs, offset (ms)
        int direction;
        std::vector<long> want;
        std::int32_t error;  // that ends the walk
    };
    const std::vector<long> none;
    const Case cases[] = {
        {"a sparser second file gives its epochs", {{all, 0}, {fifth, 3}}, 1, Times(fifth), 34},
        {"a sparser first file", {{fifth, 0}, {all, -4}}, 1, Times(fifth), 34},
        {"a gap in the second file is skipped", {{all, 1}, {gap, 0}}, 1, Times(gap), 34},
        {"a gap backwards", {{all, 0}, {gap, 2}}, -1, [] {
             // A backward walk reports the latest epoch first, so the expected list is reversed:
             // 3570 comes first and 0 last.
             auto t = Times([](int k) { return k < 10 || k >= 20; });
             return std::vector<long>(t.rbegin(), t.rend());
         }(), 34},
        {"epochs 0.05 s apart never line up", {{all, 0}, {all, 50}}, 1, none, 34},
        {"three files backwards", {{all, 0}, {all, 5}, {all, -5}}, -1, [] {
             auto t = Times([](int) { return true; });
             return std::vector<long>(t.rbegin(), t.rend());
         }(), 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The epochs and the database of the previous case, or of SetUp, must be let go before the
        // next database is opened.
        mcepocio_release_epochs();
        mcdb_close();
        // Being static, the counter also goes on if the test is repeated in one process; the names
        // start at sync1 and so never meet the sync of SetUp.
        static int db = 0;
        const std::string name = "sync" + std::to_string(++db);
        ASSERT_EQ(mcdb_create(name.c_str()), 0);
        ASSERT_EQ(mcdb_open(name.c_str()), 0);
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            const auto id = static_cast<std::uint32_t>(i + 1);
            ASSERT_EQ(Load(id, c.files[i].first, c.files[i].second), 0) << mcdb_last_error();
            ids.push_back(id);
        }
        ASSERT_EQ(mcepocio_load_epochs(ids.data(), static_cast<std::int16_t>(ids.size()), nullptr, nullptr, 0, 0,
                                       false),
                  0);
        std::int32_t error = 0;
        EXPECT_EQ(Walk(c.direction, static_cast<std::int16_t>(ids.size()), &error), c.want);
        EXPECT_EQ(error, c.error);
    }
}

// The elevation mask and a file's horizon mask keep satellites out of its epochs.
TEST_F(EpochSync, MasksKeepSatellitesOut)
{
    const Keep all = [](int) { return true; };
    ASSERT_EQ(Load(1, all, 0), 0);
    ASSERT_EQ(Load(2, all, 0), 0);
    const std::uint32_t ids[2] = {1, 2};
    // Loads the epochs anew on every call, so that masks set since the last call take effect, and
    // returns the number of satellite entries over both files.
    auto entries = [&](float* lowest, bool* east) {
        EXPECT_EQ(mcepocio_load_epochs(ids, 2, nullptr, nullptr, 0, 0, false), 0);
        ObsEpoch* epochs = nullptr;
        std::int16_t n = 0;
        int total = 0;
        *lowest = 90;
        east[0] = east[1] = false;
        for (int rc = mcepocio_first(nullptr, &epochs, &n); rc == 0; rc = mcepocio_next(nullptr, &epochs, &n))
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < epochs[i].count; ++j) {
                    const SvObs& o = epochs[i].entries[j];
                    *lowest = std::min(*lowest, o.elevation);
                    // The window stays half a degree or more inside the stretch from 0 to 179
                    // degrees where the wall below stands at 90, away from its edges.
                    if (o.azimuth >= 0.5f && o.azimuth < 178.5f) east[i] = true;
                    ++total;
                }
        return total;
    };
    float lowest = 0;
    bool east[2] = {};
    const int open = entries(&lowest, east);
    // These three checks give the later ones their meaning: without low satellites or eastern ones
    // in the open data, the masks would have nothing to remove.
    ASSERT_GT(open, 0);
    ASSERT_LT(lowest, 20.0f);
    ASSERT_TRUE(east[0] && east[1]);
    ph_set_elevation_mask(20.0f);
    const int masked = entries(&lowest, east);
    EXPECT_LT(masked, open);
    EXPECT_GE(lowest, 20.0f);
    // The elevation mask is lifted again so that the wall alone explains the next count.
    ph_set_elevation_mask(0.0f);
    // File 1 sees nothing east of north to south.
    const HorizonPoint wall[3] = {{0, 90}, {179, 90}, {180, 0}};
    ASSERT_EQ(ph_horizon_mask_set(1, wall, 3), 0);
    const int walled = entries(&lowest, east);
    EXPECT_LT(walled, open);
    EXPECT_FALSE(east[0]);
    // File 2 has no horizon mask, so its eastern satellites must survive the wall set for file 1.
    EXPECT_TRUE(east[1]);
}

}  // namespace epoch_sync_test
