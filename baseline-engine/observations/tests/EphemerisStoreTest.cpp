// The broadcast ephemeris store: filing, duplicates, ordering, validity spans, selection, reading
// back through the cursor and the cache, the conversions and the work file.
#include "baseline-engine/observations/ephdb.h"
#include "testing/ChildProcess.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ephemerisstore_test {

constexpr int kWeek = 1590;

// A real ephemeris (satellite 2 of 1 July 2010) with the identity and times given.
BroadcastEphemeris ephemeris(int sv, int iodc, int week, int toe, int tot, unsigned health = 0)
{
    BroadcastEphemeris e;
    std::memset(&e, 0, sizeof e);
    e.sv = static_cast<std::uint8_t>(sv);
    e.week = static_cast<std::int16_t>(week);
    e.iodc = static_cast<std::int16_t>(iodc);
    e.iode = static_cast<std::uint8_t>(iodc & 0xFF);
    e.tot = tot;
    e.toc = toe;
    e.toe = toe;
    e.tgd = -1.72294676304e-08;
    e.af1 = 3.18323145621e-12;
    e.af0 = 0.000269108917564;
    e.crs = 41.4375;
    e.deltaN = 1.6729017902478913e-09;
    e.m0 = 0.527669197413539;
    e.cuc = 7.393442617189411e-07;
    e.e = 0.00960697804112;
    e.cus = 1.9654580814748208e-06;
    e.sqrtA = 5153.59739113;
    e.cic = -1.7786950963565692e-09;
    e.omega0 = -0.4057137058121042;
    e.cis = 5.336085289079258e-08;
    e.i0 = 0.2990041212178272;
    e.crc = 249.9375;
    e.omega = 0.9859327357258423;
    e.omegaDot = -2.669935427966915e-09;
    e.idot = -7.38964442457957e-12;
    e.status = health << 4;
    return e;
}

GpsTime at(int week, double seconds)
{
    GpsTime t{static_cast<std::int16_t>(week), {}, seconds};
    gps_time_normalize(&t);
    return t;
}

// The IODC selected for a satellite at a time; -1 when none is.
int selected(int sv, const GpsTime& t)
{
    std::int16_t iodc = -7;
    const int result = ephdb_select(sv, &t, &iodc);
    return result == 0 ? iodc : result;
}

std::vector<int> order(int sv)
{
    std::vector<int> v;
    for (const EphemerisNode* n = ephdb_first_node(sv); n; n = n->next) {
        if (n->next) {
            EXPECT_EQ(n->next->previous, n);
        }
        v.push_back(n->iodc);
    }
    return v;
}

// TMPDIR pointed at a folder while the object lives.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& folder)
    {
        if (const char* old = std::getenv("TMPDIR")) saved_ = old, had_ = true;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolder()
    {
        if (had_) setenv("TMPDIR", saved_.c_str(), 1);
        else unsetenv("TMPDIR");
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    std::string saved_;
    bool had_ = false;
};

class EphemerisStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ephdb_reset_state();
        ASSERT_EQ(ephdb_open(dir.file("store.r21").c_str()), 0);
    }
    void TearDown() override { ephdb_reset_state(); }
    suite_testing::TempDir dir;
};

// ---- the store's cases as a table

struct Add {
    int sv, iodc, week, toe, tot;
    int result;
};
struct Query {
    int week;
    double seconds;
    int iodc;  // -1: nothing selected
};
struct StoreCase {
    const char* name;
    std::vector<Add> adds;
    std::vector<int> order;    // the IODCs of satellite 5's list
    std::vector<Query> queries;  // for satellite 5
};

const int T = 352800;  // 02:00 of the day

const StoreCase kStoreCases[] = {
    {"the same ephemeris twice is stored once",
     {{5, 100, kWeek, T, T - 3600, 0}, {5, 100, kWeek, T, T - 1800, 0}},
     {100},
     {{kWeek, T, 100}}},
    {"toe half a week after transmission belongs to the previous week (so it is no duplicate)",
     {{5, 101, kWeek + 1, 604000, 600400, 0}, {5, 101, kWeek + 1, 604000, 1000, 0}},
     {101, 101},
     {{kWeek, 604000, 101}, {kWeek + 1, 604000, 101}}},
    {"toe half a week before transmission belongs to the next week",
     {{5, 102, kWeek, 1000, 604000, 0}},
     {102},
     {{kWeek + 1, 1000 + 14401, 102}, {kWeek + 1, 1000 + 14402, -1}}},
    {"two ephemerides 7200 s apart meet half-way; the half-way time selects the first",
     {{5, 10, kWeek, T, T - 7200, 0}, {5, 11, kWeek, T + 7200, T, 0}},
     {10, 11},
     {{kWeek, T - 10801, 10}, {kWeek, T + 3600, 10}, {kWeek, T + 3601, 11}, {kWeek, T + 7200 + 14401, 11},
      {kWeek, T + 7200 + 14402, -1}}},
    {"a single ephemeris is valid from 10801 s before to 14401 s after its toe; before that the first is used",
     {{5, 20, kWeek, T, T - 7200, 0}},
     {20},
     {{kWeek, T - 10801, 20}, {kWeek, T - 50000, 20}, {kWeek, T + 14401, 20}, {kWeek, T + 14402, -1}}},
    {"satellites 0 and 33 are refused",
     {{0, 1, kWeek, T, T, -1}, {33, 1, kWeek, T, T, -1}, {32, 1, kWeek, T, T, 0}},
     {},
     {{kWeek, T, -1}}},
    {"arrivals out of order are sorted and their neighbours' spans re-derived",
     {{5, 3, kWeek, T + 14400, T, 0}, {5, 1, kWeek, T, T - 7200, 0}, {5, 4, kWeek, T + 21600, T, 0},
      {5, 2, kWeek, T + 3600, T, 0}},
     {1, 2, 3, 4},
     {{kWeek, T + 1800, 1}, {kWeek, T + 1801, 2}, {kWeek, T + 9000, 2}, {kWeek, T + 9001, 3},
      {kWeek, T + 18000, 3}, {kWeek, T + 18001, 4}, {kWeek, T + 21600 + 14401, 4}}},
    {"equal times of ephemeris keep their arrival order",
     {{5, 7, kWeek, T, T - 60, 0}, {5, 8, kWeek, T, T - 30, 0}, {5, 9, kWeek, T, T, 0}, {5, 6, kWeek, T - 7200, T, 0}},
     {6, 7, 8, 9},
     {{kWeek, T - 1, 7}, {kWeek, T + 1, 9}}},
};

TEST_F(EphemerisStore, CasesAsATable)
{
    for (const StoreCase& c : kStoreCases) {
        SCOPED_TRACE(c.name);
        ephdb_reset_state();
        ASSERT_EQ(ephdb_open(dir.file("store.r21").c_str()), 0);
        for (const Add& a : c.adds) {
            const BroadcastEphemeris e = ephemeris(a.sv, a.iodc, a.week, a.toe, a.tot);
            EXPECT_EQ(ephdb_add(&e), a.result) << "sv " << a.sv << " iodc " << a.iodc;
        }
        EXPECT_EQ(order(5), c.order);
        for (const Query& q : c.queries)
            EXPECT_EQ(selected(5, at(q.week, q.seconds)), q.iodc) << "at " << q.week << " " << q.seconds;
    }
}

TEST_F(EphemerisStore, SpansAndTheWeekOfTheTimeOfEphemeris)
{
    // Spans as the neighbours leave them, and the filed week in the index and in the stored record.
    const BroadcastEphemeris late = ephemeris(5, 30, kWeek + 1, 604000, 1000);
    const BroadcastEphemeris given = late;
    ASSERT_EQ(ephdb_add(&late), 0);
    EXPECT_EQ(std::memcmp(&late, &given, sizeof late), 0);  // the caller's record as given
    const BroadcastEphemeris next = ephemeris(5, 31, kWeek + 1, 3200, 1000);
    ASSERT_EQ(ephdb_add(&next), 0);

    const EphemerisNode* a = ephdb_first_node(5);
    ASSERT_TRUE(a && a->next);
    const EphemerisNode* b = a->next;
    EXPECT_EQ(a->reference.week, kWeek);
    EXPECT_EQ(a->reference.seconds, 604000.0);
    EXPECT_EQ(a->transmission.week, kWeek + 1);
    EXPECT_EQ(a->transmission.seconds, 1000.0);
    // 4000 s apart across the week's end: they meet 2000 s after the first.
    EXPECT_EQ(gps_time_diff(&a->validEnd, &a->reference), 2000.0);
    EXPECT_EQ(gps_time_diff(&b->reference, &b->validStart), 2000.0);
    EXPECT_EQ(gps_time_diff(&a->reference, &a->validStart), 10801.0);
    EXPECT_EQ(gps_time_diff(&b->validEnd, &b->reference), 14401.0);
    EXPECT_EQ(a->fileOffset, 0);
    EXPECT_EQ(b->fileOffset, 186);

    BroadcastEphemeris back;
    GpsTime reference{};
    ASSERT_EQ(ephdb_read(5, 30, &back, &reference), 0);
    EXPECT_EQ(back.week, kWeek);
    EXPECT_EQ(reference.week, kWeek);
    EXPECT_EQ(reference.seconds, 604000.0);
    back.week = given.week;
    EXPECT_EQ(std::memcmp(&back, &given, sizeof back), 0);
    EXPECT_EQ(std::filesystem::file_size(dir.file("store.r21")), 2u * 186u);
}

TEST_F(EphemerisStore, ReadsBackWhileAppendingThroughCursorAndCache)
{
    // Reads between appends: the file is shared between reading and appending.
    std::vector<BroadcastEphemeris> added;
    for (int k = 0; k < 60; ++k) {
        const int sv = 1 + k % 6;
        BroadcastEphemeris e = ephemeris(sv, 200 + k, kWeek, T + 7200 * (k / 6), T - 3600);
        e.af0 = 1e-6 * k;
        e.sourceByte = static_cast<std::uint8_t>(k);
        ASSERT_EQ(ephdb_add(&e), 0);
        added.push_back(e);
        if (k % 4 == 3) {
            BroadcastEphemeris back;
            const BroadcastEphemeris& earlier = added[static_cast<std::size_t>(k / 2)];
            ASSERT_EQ(ephdb_read(earlier.sv, earlier.iodc, &back, nullptr), 0);
            EXPECT_EQ(std::memcmp(&back, &earlier, sizeof back), 0) << k;
        }
    }
    for (const BroadcastEphemeris& e : added) {
        BroadcastEphemeris back;
        ASSERT_EQ(ephdb_read(e.sv, e.iodc, &back, nullptr), 0);
        EXPECT_EQ(std::memcmp(&back, &e, sizeof back), 0) << int(e.iodc);
    }
    EXPECT_EQ(std::filesystem::file_size(dir.file("store.r21")), 60u * 186u);

    // The cursor answers consecutive selections; the one-record cache answers repeated reads.
    const long reads = ephdb_file_reads();
    for (int s = 0; s < 3600; s += 30) {
        const GpsTime t = at(kWeek, T + 7200 * 3 + s);
        std::int16_t iodc = 0;
        ASSERT_EQ(ephdb_select(3, &t, &iodc), 0);
        ASSERT_EQ(iodc, 220);  // the 21st added: satellite 3, fourth time of ephemeris
        BroadcastEphemeris back;
        ASSERT_EQ(ephdb_read(3, iodc, &back, nullptr), 0);
        EXPECT_EQ(back.sourceByte, 20);
    }
    EXPECT_EQ(ephdb_file_reads(), reads + 1);
    BroadcastEphemeris back;
    EXPECT_EQ(ephdb_read(3, 999, &back, nullptr), -1);
    EXPECT_EQ(ephdb_read(7, 200, &back, nullptr), -1);
    EXPECT_EQ(ephdb_read(0, 200, &back, nullptr), -1);
    EXPECT_EQ(ephdb_read(3, 214, &back, nullptr), 0);
    EXPECT_EQ(ephdb_read(3, 220, &back, nullptr), 0);
    EXPECT_EQ(ephdb_file_reads(), reads + 3);
}

TEST_F(EphemerisStore, AnIodcThatComesAgainReadsItsOwnRecord)
{
    // The same IODC two hours later (a satellite of the day's merged file does this): reading
    // what is selected gives the record selected, not the one read before.
    BroadcastEphemeris first = ephemeris(1, 90, kWeek, T, T - 3600), again = ephemeris(1, 90, kWeek, T + 7200, T);
    first.af0 = 1e-4;
    again.af0 = 2e-4;
    ASSERT_EQ(ephdb_add(&first), 0);
    ASSERT_EQ(ephdb_add(&again), 0);
    for (const BroadcastEphemeris* e : {&first, &again, &first}) {
        const GpsTime t = at(kWeek, e->toe + 60);
        std::int16_t iodc = 0;
        GpsTime reference{};
        ASSERT_EQ(ephdb_select(1, &t, &iodc, &reference), 0);
        EXPECT_EQ(iodc, 90);
        EXPECT_EQ(reference.seconds, e->toe);
        BroadcastEphemeris back;
        ASSERT_EQ(ephdb_read(1, iodc, &back, nullptr), 0);
        EXPECT_EQ(back.toe, e->toe);
        // The records are packed: their doubles are compared as copies, not bound to references.
        EXPECT_EQ(double{back.af0}, double{e->af0});
    }
}

TEST_F(EphemerisStore, ConversionsFromTheDecodedFormAndTheValues)
{
    double values[EPHDB_VALUES];
    for (int k = 0; k < EPHDB_VALUES; ++k) values[k] = 0.25 + k;
    // Integer fields: (value + 0.001) truncated toward zero.
    values[0] = 1589.9995;  // week
    values[1] = 351000.998; // time of transmission
    values[3] = 85.0;       // IODC
    values[4] = 352800.4;   // toc
    values[8] = 84.9989;    // IODE
    values[16] = 352799.9991; // toe
    EphRec3 decoded;
    decoded.sv = 9;
    decoded.sourceByte = 0xA5;
    std::memcpy(reinterpret_cast<unsigned char*>(&decoded) + offsetof(EphRec3, values), values, sizeof values);

    BroadcastEphemeris fromDecoded, fromValues;
    ASSERT_EQ(ephdb_from_decoded(&decoded, &fromDecoded), 0);
    ASSERT_EQ(ephdb_from_values(9, values, &fromValues), 0);
    for (const BroadcastEphemeris* e : {&fromDecoded, &fromValues}) {
        EXPECT_EQ(e->sv, 9);
        EXPECT_EQ(e->week, 1590);
        EXPECT_EQ(e->tot, 351000);
        EXPECT_EQ(e->iodc, 85);
        EXPECT_EQ(e->toc, 352800);
        EXPECT_EQ(e->iode, 84);
        EXPECT_EQ(e->toe, 352800);
        EXPECT_EQ(e->zero6, 0);
        EXPECT_EQ(e->status, 0u);
        // The reals in the order of the decoded form.
        const double reals[] = {e->tgd, e->af2, e->af1, e->af0, e->crs, e->deltaN, e->m0, e->cuc, e->e, e->cus,
                                e->sqrtA, e->cic, e->omega0, e->cis, e->i0, e->crc, e->omega, e->omegaDot, e->idot};
        const int at[] = {2, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24};
        for (int k = 0; k < 19; ++k) EXPECT_EQ(reals[k], values[at[k]]) << k;
        for (std::uint8_t b : e->zero176) EXPECT_EQ(b, 0);
    }
    EXPECT_EQ(fromDecoded.sourceByte, 0xA5);
    EXPECT_EQ(fromValues.sourceByte, 0);

    // Added through both forms: the same ephemeris, so stored once.
    EXPECT_EQ(ephdb_add_decoded(&decoded), 0);
    EXPECT_EQ(ephdb_add_values(9, values), 0);
    EXPECT_EQ(order(9), std::vector<int>{85});
    EXPECT_EQ(ephdb_add_values(33, values), -1);
    EXPECT_EQ(ephdb_add_values(9 + 256, values), -1);

    // An integer field that is no number, or no 32-bit one, is refused rather than converted.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 3e9, -3e9}) {
        double copy[EPHDB_VALUES];
        std::memcpy(copy, values, sizeof copy);
        copy[16] = bad;
        EXPECT_EQ(ephdb_add_values(9, copy), -1) << bad;
    }
    EXPECT_EQ(order(9), std::vector<int>{85});
}

TEST_F(EphemerisStore, WorkFileLifeAndPlace)
{
    const std::string path = dir.file("store.r21");
    const BroadcastEphemeris e = ephemeris(4, 1, kWeek, T, T);
    ASSERT_EQ(ephdb_add(&e), 0);
    EXPECT_EQ(std::string(ephdb_file_path()), path);
    ephdb_close();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ephdb_file_path(), nullptr);
    EXPECT_EQ(ephdb_first_node(4), nullptr);
    // The path is kept: the next add makes the file there again, empty but for the new record.
    ASSERT_EQ(ephdb_add(&e), 0);
    EXPECT_EQ(std::filesystem::file_size(path), 186u);
    // Opening another path deletes the current file.
    ASSERT_EQ(ephdb_open(dir.file("other.r21").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ephdb_open(dir.file("missing/folder.r21").c_str()), -1);
    EXPECT_EQ(ephdb_add(&e), -1);

    // Without a path: a file of its own in the temporary folder, never in the current one.
    const std::string temporary = dir.file("tmp");
    std::filesystem::create_directory(temporary);
    const TemporaryFolder redirected(temporary);
    // Two stores in two processes: each makes its own file (both left behind by the children,
    // which start from a closed store).
    std::string paths[2];
    for (std::string& p : paths) {
        const suite_testing::ChildResult child = suite_testing::RunChild(
            [&](int fd) {
                ephdb_reset_state();
                if (ephdb_add(&e) != 0) return 1;
                suite_testing::Say(fd, ephdb_file_path());
                return 0;
            },
            20);
        ASSERT_EQ(child.status, 0) << child.text;
        p = child.text;
    }
    ASSERT_EQ(ephdb_open(nullptr), 0);
    ASSERT_EQ(ephdb_add(&e), 0);
    const std::string own = ephdb_file_path();
    EXPECT_EQ(std::filesystem::path(own).parent_path(), std::filesystem::path(temporary));
    EXPECT_FALSE(std::filesystem::exists("ephemdb.tmp"));

    EXPECT_NE(paths[0], paths[1]);
    EXPECT_NE(paths[0], own);
    EXPECT_NE(paths[1], own);
    for (const std::string& p : paths) {
        EXPECT_EQ(std::filesystem::file_size(p), 186u);
        std::filesystem::remove(p);
    }
    ephdb_close();
    EXPECT_FALSE(std::filesystem::exists(own));
}

}  // namespace ephemerisstore_test
