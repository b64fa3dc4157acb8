/*
 * Tests the record sets of segments, stations and solutions, together with the counted list and
 * set registry beneath them, the choice of a file's best position, and the reduction of antenna
 * heights. Tests on a database begin with OpenNew from the fixture, create the files that are to
 * own segments, and then work through sets that are opened, walked or searched, written and
 * closed. Small helpers add segments, stations and positions through the same calls, so their
 * results depend on the code under test. Some results are checked against an outside reader: a
 * Python script for the stored images, CartConvert for coordinates.
 */
#include "McdbFixture.h"

#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbiobf.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/nardo/nardo.h"
#include "testing/CommandOutput.h"

#include <array>
#include <cmath>
#include <sstream>
#include <vector>

namespace mcdb_test {

namespace {

// Only the week and seconds are set on top of GPS_TIME_ZERO, and the seconds are taken as they
// come: At(100 - 0.0025) is 99.9975 s of week 2000.
GpsTime At(double seconds, std::int16_t week = 2000)
{
    GpsTime t = GPS_TIME_ZERO;
    t.week = week;
    t.seconds = seconds;
    return t;
}

// A segment of the file (or of all, -1) from start to end, kind and name; its id.
std::int32_t AddSegment(std::int32_t file, double start, double end, std::uint8_t kind = SEGMENT_STATIC,
                        const char* name = "")
{
    McdbRecordSet* set = mcdbseg_open(file, MCDB_WRITE);
    // The ASSERT macros of googletest return without a value and cannot stand in a function that
    // returns an id. The failure is therefore recorded here, and the null set is left by the plain
    // return of 0, which callers can tell from a real id because ids start at 1.
    EXPECT_NE(set, nullptr);
    if (!set) return 0;
    const GpsTime s = At(start), e = At(end);
    McdbNode* node = mcdbseg_new(set, &s);
    EXPECT_NE(node, nullptr);
    mcdbseg_set_field(node, 8, &e);
    mcdbseg_set_field(node, 1, &kind);
    mcdbseg_set_field(node, 6, name);
    EXPECT_EQ(mcdbseg_write(set, node), 0);
    std::int32_t id = 0;
    mcdbseg_get_field(node, 0, &id);
    mcdbseg_close(set);
    return id;
}

// The ids come in the order of the walk, which the tests compare exactly. A set that cannot be
// opened gives the same empty list as a file without segments, so a test that cares about the
// difference must call mcdbseg_open itself.
std::vector<std::int32_t> SegmentIds(std::int32_t file)
{
    std::vector<std::int32_t> ids;
    McdbRecordSet* set = mcdbseg_open(file, MCDB_READ);
    if (!set) return ids;
    for (McdbNode* n = mcdbseg_move(set, MCDB_FIRST); n; n = mcdbseg_move(set, MCDB_NEXT)) {
        std::int32_t id = 0;
        mcdbseg_get_field(n, 0, &id);
        ids.push_back(id);
    }
    mcdbseg_close(set);
    return ids;
}

}  // namespace

TEST(CountedList, InsertsMovesDeletesAndFreesWithoutTouchingElements)
{
    // The list holds the addresses of these locals, so their sum, 10, can show at the end that
    // freeing the list left them alone.
    int a = 1, b = 2, c = 3, d = 4;
    LList* list = llist_new();
    ASSERT_NE(list, nullptr);
    // Inserting after the current element of a fresh list fails and changes nothing.
    EXPECT_EQ(llist_insert(list, &a, LLIST_AFTER_CURRENT), -1);
    // 7 is no insert position the list knows: the call is refused and the count stays 0.
    EXPECT_EQ(llist_insert(list, &a, 7), -1);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(llist_insert(list, &b, LLIST_AT_TAIL), 0);
    EXPECT_EQ(llist_insert(list, &a, LLIST_AT_HEAD), 0);
    // The list is now b with a before it, and the cursor stands on b, the tail. Inserting d after
    // the current element must therefore move the tail pointer as well.
    llist_move(list, LLIST_LAST);
    // After the tail: an append.
    EXPECT_EQ(llist_insert(list, &d, LLIST_AFTER_CURRENT), 0);
    EXPECT_EQ(list->tail->element, &d);
    // First and then next put the cursor on b, so c goes in between b and d. This is the insert in
    // the middle, which leaves head and tail as they are.
    llist_move(list, LLIST_FIRST);
    llist_move(list, LLIST_NEXT);
    EXPECT_EQ(llist_insert(list, &c, LLIST_AFTER_CURRENT), 0);
    EXPECT_EQ(list->count, 4);
    std::vector<int> walked;
    // The inserts and moves above left the cursor inside the list. Without the rewind the first
    // NEXT would go on from there, and the walk would miss the front of the list.
    llist_rewind(list);
    for (void* e = llist_move(list, LLIST_NEXT); e; e = llist_move(list, LLIST_NEXT)) walked.push_back(*static_cast<int*>(e));
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3, 4}));
    // Off the tail the cursor is none; the next motion starts over.
    EXPECT_EQ(llist_move(list, LLIST_NEXT), &a);
    llist_rewind(list);
    // On a rewound list PREVIOUS starts from the tail, as NEXT starts from the head.
    EXPECT_EQ(llist_move(list, LLIST_PREVIOUS), &d);
    // An unknown motion answers with the current element, here still d, and not with null.
    EXPECT_EQ(llist_move(list, 9), &d);
    llist_free(list);
    EXPECT_EQ(a + b + c + d, 10);  // the elements are the caller's

    // Deleting frees the element: the cursor goes to the follower, or the new tail.
    LList* owned = llist_new();
    // These elements come from malloc because llist_delete frees them; addresses of locals, as
    // used above, would be an invalid free.
    for (int k = 0; k < 3; ++k) {
        auto* v = static_cast<int*>(std::malloc(sizeof(int)));
        *v = k;
        llist_insert(owned, v, LLIST_AT_TAIL);
    }
    // The cursor is put on the middle one of 0, 1, 2. Deleting it moves the cursor on to 2;
    // deleting the last then has no follower to go to, so the cursor falls back to the new tail,
    // 0.
    llist_move(owned, LLIST_FIRST);
    llist_move(owned, LLIST_NEXT);
    EXPECT_EQ(llist_delete(owned, LLIST_STAY), 0);
    EXPECT_EQ(*static_cast<int*>(owned->current->element), 2);
    EXPECT_EQ(llist_delete(owned, LLIST_LAST), 0);
    EXPECT_EQ(*static_cast<int*>(owned->current->element), 0);
    EXPECT_EQ(owned->head, owned->tail);
    EXPECT_EQ(llist_delete(owned, LLIST_STAY), 0);
    EXPECT_EQ(owned->count, 0);
    EXPECT_EQ(owned->head, nullptr);
    EXPECT_EQ(owned->tail, nullptr);
    EXPECT_EQ(owned->current, nullptr);
    // Deleting from an empty list is no error: it answers 0.
    EXPECT_EQ(llist_delete(owned, LLIST_FIRST), 0);
    // llist_free leaves elements to their owner, so a list of malloced elements has to be emptied
    // with llist_delete first, as was done here.
    llist_free(owned);
}

TEST(RecordSetRegistry, FindsTheNewestFirstAndRefusesUnregisteredHandles)
{
    // The registry is shared by the whole process. The check for c as the first set, and the one
    // for null at the end, rest on every set being given back; a set left open by any test would
    // show up in checks like these.
    McdbSetNode* a = mcdbiobf_new_set();
    McdbSetNode* b = mcdbiobf_new_set();
    McdbSetNode* c = mcdbiobf_new_set();
    EXPECT_EQ(mcdbiobf_first_set(), c);
    McdbBuffer* b1 = mcdbiobf_new_buffer(b);
    McdbBuffer* b2 = mcdbiobf_new_buffer(b);
    EXPECT_EQ(b->buffers, b2);
    EXPECT_EQ(b2->next, b1);
    // The middle one of the three is freed first, so the registry has to join c to a across the
    // gap. It goes with its two buffers still attached.
    EXPECT_EQ(mcdbiobf_free_set(b), 0);
    // The answer is a status and not a truth value: 0 means registered, -1 means not.
    EXPECT_EQ(mcdbiobf_is_set(a), 0);
    EXPECT_EQ(mcdbiobf_is_set(c), 0);
    EXPECT_EQ(mcdbiobf_is_set(b), -1);
    EXPECT_EQ(mcdbiobf_free_set(b), -1);
    EXPECT_EQ(mcdbiobf_new_buffer(b), nullptr);
    EXPECT_EQ(mcdbiobf_free_set(nullptr), -1);
    EXPECT_EQ(mcdbiobf_free_set(a), 0);
    EXPECT_EQ(mcdbiobf_free_set(c), 0);
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
}

using McdbSegments = McdbTest;

TEST_F(McdbSegments, IdsGrowFromTheLastAndMembershipFollowsTheOwner)
{
    // The ids are given across all files: 1 and 2 go to file 7, 3 to no file, 4 to file 8. Segment
    // 3 therefore shows up in the walk over all segments but in neither file's list.
    OpenNew();
    ASSERT_EQ(mccdbo_create(7, "/data/a.dat"), 7u);
    ASSERT_EQ(mccdbo_create(8, "/data/b.dat"), 8u);
    EXPECT_EQ(AddSegment(7, 100, 200), 1);
    EXPECT_EQ(AddSegment(7, 300, 400), 2);
    EXPECT_EQ(AddSegment(-1, 500, 600), 3);
    EXPECT_EQ(AddSegment(8, 100, 900), 4);
    EXPECT_EQ(SegmentIds(7), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(SegmentIds(8), (std::vector<std::int32_t>{4}));
    EXPECT_EQ(SegmentIds(-1), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // A file that was never created gives no set at all.
    EXPECT_EQ(mcdbseg_open(99, MCDB_READ), nullptr);
    // Deleted ids are never given again, not even the last one or all of them.
    ASSERT_EQ(mcdbseg_delete_of_file(8), 0);
    EXPECT_EQ(SegmentIds(-1), (std::vector<std::int32_t>{1, 2, 3}));
    // Id 4 went with file 8, and the next one is still 5: the new id does not come from the
    // highest segment left.
    EXPECT_EQ(AddSegment(7, 700, 800), 5);
    ASSERT_EQ(mcdbseg_delete_of_file(7), 0);
    // Segment 3 was in neither file's list, so it takes the call with -1 to have the database
    // empty. The next id is 6 even then.
    ASSERT_EQ(mcdbseg_delete_of_file(-1), 0);
    EXPECT_EQ(SegmentIds(-1), (std::vector<std::int32_t>{}));
    EXPECT_EQ(AddSegment(8, 100, 200), 6);
}

TEST_F(McdbSegments, MovesFindsAndWritesFollowTheirSetsCurrency)
{
    OpenNew();
    ASSERT_EQ(mccdbo_create(1, "/data/a.dat"), 1u);
    ASSERT_EQ(mccdbo_create(2, "/data/b.dat"), 2u);
    AddSegment(1, 100, 200);  // 1
    AddSegment(2, 150, 250);  // 2
    AddSegment(1, 300, 400);  // 3
    AddSegment(2, 350, 450);  // 4
    // Two files' sets walked in turn keep their own places.
    McdbRecordSet* one = mcdbseg_open(1, MCDB_READ);
    McdbRecordSet* two = mcdbseg_open(2, MCDB_READ);
    // The rounds give 1 and 2, then 3 and 4, then nothing twice, which is noted as 0. A cursor
    // shared by the two sets would break this alternation.
    std::vector<std::int32_t> order;
    for (int k = 0; k < 3; ++k)
        for (McdbRecordSet* s : {one, two}) {
            McdbNode* n = mcdbseg_move(s, MCDB_NEXT);  // next on a set never moved: the first
            std::int32_t id = 0;
            if (n) mcdbseg_get_field(n, 0, &id);
            order.push_back(id);
        }
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2, 3, 4, 0, 0}));
    // From 3, the last of file 1, the previous one is 1: segment 2 lies between them by id but
    // belongs to file 2 and is passed over.
    EXPECT_EQ(mcdbseg_move(one, MCDB_LAST) != nullptr, true);
    McdbNode* prev = mcdbseg_move(one, MCDB_PREVIOUS);
    std::int32_t id = 0;
    ASSERT_NE(prev, nullptr);
    mcdbseg_get_field(prev, 0, &id);
    EXPECT_EQ(id, 1);

    // Find at time: within 2 ms of a start, in the right file, by unsigned week.
    const struct {
        // The set decides as much as the time: 350 s lies in segment 3 (300 to 400) and in segment
        // 4 (350 to 450), and each set must answer with its own. At the edges, 99.9985 is 1.5 ms
        // before the start and still hits, while 99.9975 is 2.5 ms before it and misses.
        McdbRecordSet* set;
        GpsTime t;
        std::int32_t expected;  // 0: none
    } finds[] = {
        {one, At(100), 1}, {one, At(150), 1}, {one, At(200), 1}, {one, At(100 - 0.0015), 1},
        {one, At(100 - 0.0025), 0}, {one, At(200.0015), 1}, {one, At(250), 0}, {one, At(350), 3},
        {two, At(350), 4}, {two, At(120), 0}, {one, At(150, 2001), 0}, {one, At(150, -5), 0},
    };
    for (const auto& f : finds) {
        McdbNode* n = mcdbseg_find_at_time(one == f.set ? one : two, &f.t);
        std::int32_t found = 0;
        if (n) mcdbseg_get_field(n, 0, &found);
        EXPECT_EQ(found, f.expected) << f.t.week << " " << f.t.seconds;
    }
    McdbNode* byKey = mcdbseg_find_by_key(two, 4);
    ASSERT_NE(byKey, nullptr);
    // A miss by key is a null node with the error set to MCDB_E_FIND. The node found before it is
    // still used below.
    EXPECT_EQ(mcdbseg_find_by_key(two, 44), nullptr);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_FIND);

    // A write through a read set changes nothing.
    const std::int32_t chain = 42;
    // Setting a field changes the node that was handed out. The write through a read set then
    // reports 0, the same as a real write, so its return value does not tell whether anything was
    // stored; the reading through a new set below does.
    mcdbseg_set_field(byKey, 5, &chain);
    EXPECT_EQ(mcdbseg_write(two, byKey), 0);
    mcdbseg_close(one);
    mcdbseg_close(two);
    EXPECT_EQ(mcdbseg_write(two, byKey), -1);  // closed: no longer registered
    McdbRecordSet* w = mcdbseg_open(2, MCDB_WRITE);
    McdbNode* again = mcdbseg_find_by_key(w, 4);
    // It starts at -1 so that the 0 expected next can only come from the field having been read.
    std::int32_t stored = -1;
    mcdbseg_get_field(again, 5, &stored);
    EXPECT_EQ(stored, 0);
    mcdbseg_set_field(again, 5, &chain);
    // The same steps through a set opened for writing do store the value, as the read set opened
    // afterwards shows.
    EXPECT_EQ(mcdbseg_write(w, again), 0);
    mcdbseg_close(w);
    McdbRecordSet* r = mcdbseg_open(-1, MCDB_READ);
    mcdbseg_get_field(mcdbseg_find_by_key(r, 4), 5, &stored);
    EXPECT_EQ(stored, 42);
    // A set opened in another mode has no owner and walks nothing.
    McdbRecordSet* other = mcdbseg_open(1, 5);
    EXPECT_EQ(mcdbseg_move(other, MCDB_FIRST), nullptr);
    mcdbseg_close(other);
    mcdbseg_close(r);
}

TEST_F(McdbSegments, FieldsAndSubRecordsSurviveTheDatabaseImage)
{
    OpenNew();
    ASSERT_EQ(mccdbo_create(3, "/data/c.dat"), 3u);
    McdbRecordSet* set = mcdbseg_open(3, MCDB_WRITE);
    // Times are stored in whole milliseconds and rounded: 1000.0004 s becomes 1000000 ms and the
    // end, 4600.9996 s, becomes 4601000 ms. The image and the values read back at the end are
    // checked for exactly that.
    const GpsTime start = At(1000.0004);
    McdbNode* node = mcdbseg_new(set, &start);
    ASSERT_NE(node, nullptr);
    const GpsTime end = At(4600.9996);
    // This name has 25 characters and the point name 17. They are cut to 20 and 16 when stored,
    // giving A_STATION_NAME_OF_25 and POINT_NAME_LONGE.
    const char* longName = "A_STATION_NAME_OF_25_CHAR";
    const char* longPoint = "POINT_NAME_LONGER";
    const std::uint8_t kind = SEGMENT_ROVING;
    // The values all differ, so a field written to the wrong place shows in the image. 0x80
    // appears there as flags=128.
    const std::int32_t values[] = {11, 0x80, 5, 9, 13, 28, 36};
    AntennaBlock antenna{};
    antenna.type = 517;
    antenna.heightKind = ANTENNA_VERTICAL;
    antenna.method = 3;
    // This height and the offsets below are sums of powers of two and exact as floats, so the
    // script's text can be compared digit by digit.
    antenna.measuredHeight = 1.25f;
    antenna.computed = 1;
    antenna.offset[0] = 0.5f;
    antenna.offset[1] = -0.25f;
    antenna.offset[2] = 1.0f;
    const double minimum[3] = {-1000.5, 2000.25, 3000.0}, maximum[3] = {-999.5, 2001.25, 3001.0};
    mcdbseg_set_field(node, 8, &end);
    mcdbseg_set_field(node, 6, longName);
    mcdbseg_set_field(node, 42, longPoint);
    mcdbseg_set_field(node, 1, &kind);
    mcdbseg_set_field(node, 3, &values[0]);
    mcdbseg_set_field(node, 4, &values[1]);
    mcdbseg_set_field(node, 5, &values[2]);
    mcdbseg_set_field(node, 9, &values[3]);
    mcdbseg_set_field(node, 13, &values[4]);
    mcdbseg_set_field(node, 28, &values[5]);
    mcdbseg_set_field(node, 36, &values[6]);
    mcdbseg_set_field(node, 10, &antenna);
    mcdbseg_set_field(node, 11, minimum);
    mcdbseg_set_field(node, 12, maximum);
    // Fields that cannot be set do nothing.
    const std::int32_t junk = 77;
    // The call answers 0 here just as it does for a field that is set, so the return value alone
    // proves little. The image is what shows it: the id is still 1 and not 77.
    for (int f : {0, 2, 14, 21, 29, 41, 43, -1}) EXPECT_EQ(mcdbseg_set_field(node, f, &junk), 0) << f;
    McdbTagged tagged{{1, -2, 3}, At(1500.5)};
    PositionRecord position{};
    position.time = At(2000);
    position.qualityClass = 180;
    position.latitude = 0.7;
    position.longitude = -1.2;
    position.height = 55.5;
    position.flag = 3;
    position.x = -2e6;
    position.y = 4e6;
    position.z = 4.5e6;
    position.sigma = 0.3;
    McdbSolutionRef ref{12345, 678, 2};
    EXPECT_EQ(mcdbseg_set_field(node, 20, &tagged), 0);
    EXPECT_EQ(mcdbseg_set_field(node, 27, &position), 0);
    // Setting field 27 adds a position and does not replace the one before. Only the class is
    // changed, so that the two can be told apart in the image and in the walk below.
    position.qualityClass = 240;
    EXPECT_EQ(mcdbseg_set_field(node, 27, &position), 0);
    EXPECT_EQ(mcdbseg_set_field(node, 35, &ref), 0);
    ASSERT_EQ(mcdbseg_write(set, node), 0);
    mcdbseg_close(set);
    McdbRecordSet* stations = mcdbstn_open(-1, MCDB_WRITE);
    McdbNode* station = mcdbstn_new(stations, "STN");
    const std::int32_t pointId = 4711;
    const std::int16_t flags = STATION_SOLVED, value = -3;
    const std::uint8_t positionKind = STATION_GIVEN;
    // Both start as copies of the segment's position. Class and flag differ in each, and the
    // solved one has its own x of 1.5, so a mix-up of the two blocks would be noticed.
    PositionRecord given = position, solved = position;
    given.qualityClass = 200;
    given.flag = 1;
    solved.qualityClass = 160;
    solved.x = 1.5;
    solved.flag = 2;
    mcdbstn_set_field(station, 0, "C0DE");
    mcdbstn_set_field(station, 14, "a description");
    mcdbstn_set_field(station, 2, &pointId);
    mcdbstn_set_field(station, 3, &flags);
    mcdbstn_set_field(station, 4, &positionKind);
    mcdbstn_set_field(station, 5, &given);
    mcdbstn_set_field(station, 6, &solved);
    mcdbstn_set_field(station, 7, &value);
    ASSERT_EQ(mcdbstn_write(stations, station), 0);
    mcdbstn_close(stations);
    // The script is another process that opens run.d01 by itself, so the database is closed before
    // it runs and opened again afterwards.
    ASSERT_EQ(mcdb_close(), 0);

    // An independent reading of the stored images.
    const std::string script = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/mcdb/tests/data/read_images.py";
    const std::string out = suite_testing::CommandOutput("/usr/bin/python3 " + script + " " + Path("run.d01"));
    EXPECT_NE(out.find("segment id=1 r36=36 point=POINT_NAME_LONGE file=3 occ=11 flags=128 kind=2 "
                       "start=2000/1000000 end=2000/4601000 chain=5 name=A_STATION_NAME_OF_25 spare9=9 "
                       "ant=517/2/1.25/3/1/0.5,-0.25,1.0 min=-1000.5,2000.25,3000.0 max=-999.5,2001.25,3001.0 "
                       "v13=13 v28=28 tagged=1 positions=2 refs=1"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("tagged 1,-2,3 2000 1500.5"), std::string::npos) << out;
    EXPECT_NE(out.find("position 2000 2000000 0.7 -1.2 55.5 -2000000.0 4000000.0 4500000.0 0.3 180 3"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("position 2000 2000000 0.7 -1.2 55.5 -2000000.0 4000000.0 4500000.0 0.3 240 3"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("solref 12345 678 2"), std::string::npos) << out;
    // The file record keeps its empty start, end and epoch count: writing a segment of the file
    // does not fill them in.
    EXPECT_NE(out.find("obsfile id=3 path=/data/c.dat start=0/0.0 end=0/0.0 epochs=0"), std::string::npos) << out;
    EXPECT_NE(out.find("station point=4711 flags=2 "
                       "given=200:0.7,-1.2,55.5,-2000000.0,4000000.0,4500000.0,0.3 "
                       "solved=160:0.7,-1.2,55.5,1.5,4000000.0,4500000.0,0.3 value=-3 code=C0DE name=STN "
                       "desc=a description kind=1 flags=1/2"),
              std::string::npos)
        << out;

    // And read back through the record set.
    ASSERT_EQ(mcdb_open("run"), 0);
    set = mcdbseg_open(3, MCDB_READ);
    node = mcdbseg_move(set, MCDB_FIRST);
    ASSERT_NE(node, nullptr);
    GpsTime t{};
    mcdbseg_get_field(node, 7, &t);
    EXPECT_DOUBLE_EQ(t.seconds, 1000.0);
    mcdbseg_get_field(node, 8, &t);
    EXPECT_DOUBLE_EQ(t.seconds, 4601.0);
    // The buffers hold the longest stored text and its final zero: 20 + 1 and 16 + 1.
    char name[21], point[17];
    mcdbseg_get_field(node, 6, name);
    mcdbseg_get_field(node, 42, point);
    EXPECT_STREQ(name, "A_STATION_NAME_OF_25");
    EXPECT_STREQ(point, "POINT_NAME_LONGE");
    PositionRecord p{};
    std::vector<int> classes;
    // Field 22 reads the first position and 23 each following one, until the call fails with
    // MCDB_E_FIND. The loop must change to 23 after the first reading, or it would read the first
    // position for ever.
    for (int f = 22; mcdbseg_get_field(node, f, &p) == 0; f = 23) classes.push_back(p.qualityClass);
    EXPECT_EQ(classes, (std::vector<int>{180, 240}));
    EXPECT_EQ(mcdb_last_error(), MCDB_E_FIND);
    ASSERT_EQ(mcdbseg_get_field(node, 25, &p), 0);
    EXPECT_EQ(p.qualityClass, 180);
    McdbTagged tg{};
    ASSERT_EQ(mcdbseg_get_field(node, 15, &tg), 0);
    EXPECT_EQ(tg.values[1], -2);
    EXPECT_DOUBLE_EQ(tg.time.seconds, 1500.5);
    McdbSolutionRef sr{};
    ASSERT_EQ(mcdbseg_get_field(node, 30, &sr), 0);
    EXPECT_EQ(sr.solutionId, 12345);
    mcdbseg_close(set);
    ASSERT_EQ(mcdbseg_clear_solution_refs(3), 0);
    set = mcdbseg_open(3, MCDB_READ);
    // Only the references were cleared; the segment itself is still there to be found by the move.
    EXPECT_EQ(mcdbseg_get_field(mcdbseg_move(set, MCDB_FIRST), 30, &sr), -1);
    mcdbseg_close(set);
}

TEST_F(McdbSegments, EpochPositionsWalkTheSegmentsOwnFile)
{
    OpenNew();
    NardoTask* task = mcdb_task();
    // Two files with epochs at the same times; the walk must keep to the segment's file.
    for (std::uint32_t file : {1u, 2u}) {
        ASSERT_EQ(mccdbo_create(file, file == 1 ? "/d/a.dat" : "/d/b.dat"), file);
        for (int k = 0; k < 5; ++k) {
            // The record starts with the week in two bytes and the milliseconds in four, followed
            // by floats from offset 6. The first float is the x: 2003 is file 2 with k = 3, so
            // every x names its file and its epoch.
            std::uint8_t epoch[34] = {};
            mcdb_put16(epoch, 2000);
            mcdb_put32(epoch + 2, static_cast<std::uint32_t>((100 + 10 * k) * 1000));
            mcdb_put_float(epoch + 6, static_cast<float>(file * 1000 + k));
            mcdb_put_float(epoch + 10, 2.0f);
            mcdb_put_float(epoch + 14, 3.0f);
            mcdb_put16(epoch + 22, static_cast<std::uint16_t>(15 + k));
            ASSERT_EQ(nardo_create(10001, epoch, 0, task), NARDO_OK);
            // The connect names no file: the epoch joins the one created last. That is why the
            // epochs of a file are made directly after it and before the next file.
            ASSERT_EQ(nardo_connect(20001, 0, task), NARDO_OK);
        }
    }
    // The epochs lie at 100, 110 to 140 s. The segment from 110 to 130 takes in k = 1, 2 and 3,
    // both ends included, which gives 2001, 2002 and 2003.
    AddSegment(2, 110, 130);
    McdbRecordSet* set = mcdbseg_open(2, MCDB_READ);
    McdbNode* node = mcdbseg_move(set, MCDB_FIRST);
    PositionRecord p{};
    std::vector<double> xs;
    for (int f = 37; mcdbseg_get_field(node, f, &p) == 0; f = 38) {
        xs.push_back(p.x);
        EXPECT_EQ(p.qualityClass, 85);
    }
    EXPECT_EQ(xs, (std::vector<double>{2001, 2002, 2003}));
    ASSERT_EQ(mcdbseg_get_field(node, 39, &p), 0);
    EXPECT_EQ(p.x, 2003);
    // The sigma is twice the number written at offset 22: for k = 3 that is 15 + 3 = 18, so 36.
    EXPECT_DOUBLE_EQ(p.sigma, 2.0 * 18);
    EXPECT_DOUBLE_EQ(p.time.seconds, 130);
    ASSERT_EQ(mcdbseg_get_field(node, 40, &p), 0);
    EXPECT_EQ(p.x, 2002);
    mcdbseg_close(set);
    // Deleting the file's segments leaves its epochs.
    ASSERT_EQ(mcdbseg_delete_of_file(2), 0);
    int epochs = 0;
    for (int s = nardo_first_record(10001, 0, task); s == NARDO_OK; s = nardo_next_record(0, task)) ++epochs;
    // Two files with five epochs each: neither file has lost any.
    EXPECT_EQ(epochs, 10);
    // The owner of an epoch.
    std::uint8_t key[6];
    mcdb_put16(key, 2000);
    // The key is built like the first six bytes of an epoch. 120000 ms is the epoch with k = 2,
    // which both files have; the search stops at the one of file 1, and the owner is asked for the
    // record it stopped at.
    mcdb_put32(key + 2, 120000);
    ASSERT_EQ(nardo_key_find(1008, key, 0, task), NARDO_OK);
    EXPECT_EQ(mc_cdbid_file_of_epoch(), 1u);
}

using McdbStations = McdbTest;

TEST_F(McdbStations, NamesAreCutAndFoundByTheirFirstTwentyCharacters)
{
    OpenNew();
    // Stations are not grouped by file, so a set for file 3 is refused even though the same call
    // with -1 works.
    EXPECT_EQ(mcdbstn_open(3, MCDB_READ), nullptr);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_FIND);
    McdbRecordSet* set = mcdbstn_open(-1, MCDB_WRITE);
    McdbNode* node = mcdbstn_new(set, "TWENTY_FIVE_CHARACTERS_X");
    ASSERT_NE(node, nullptr);
    PositionRecord given{};
    given.time = At(500);
    given.qualityClass = 240;
    given.x = 1;
    given.sigma = 0.002;
    given.flag = 7;
    const std::uint8_t kind = STATION_GIVEN;
    mcdbstn_set_field(node, 0, "CODE_TOO_LONG");
    mcdbstn_set_field(node, 14, std::string(60, 'd').c_str());
    mcdbstn_set_field(node, 5, &given);
    mcdbstn_set_field(node, 6, &given);
    mcdbstn_set_field(node, 4, &kind);
    ASSERT_EQ(mcdbstn_write(set, node), 0);
    EXPECT_EQ(mcdbstn_new(set, "TWENTY_FIVE_CHARACTERS_Y"), nullptr);  // the same twenty
    mcdbstn_close(set);
    ASSERT_EQ(mcdb_close(), 0);
    ASSERT_EQ(mcdb_open("run"), 0);
    set = mcdbstn_open(-1, MCDB_READ);
    // The name searched for is cut as the stored one was. Both become TWENTY_FIVE_CHARACTE, so any
    // text after the twentieth character is ignored.
    node = mcdbstn_find_by_name(set, "TWENTY_FIVE_CHARACTERS_AND_MORE");
    ASSERT_NE(node, nullptr);
    char name[21], code[9], description[51];
    mcdbstn_get_field(node, 1, name);
    mcdbstn_get_field(node, 0, code);
    mcdbstn_get_field(node, 14, description);
    EXPECT_STREQ(name, "TWENTY_FIVE_CHARACTE");
    EXPECT_STREQ(code, "CODE_TOO");
    EXPECT_EQ(std::string(description), std::string(50, 'd'));
    PositionRecord back{};
    mcdbstn_get_field(node, 5, &back);
    // The time of a station's position is not kept: 500 s went in and zero comes back, while class
    // and flag survive.
    EXPECT_EQ(back.time.week, 0);
    EXPECT_EQ(back.time.seconds, 0);
    EXPECT_EQ(back.qualityClass, 240);
    EXPECT_EQ(back.flag, 7);
    EXPECT_EQ(mcdbstn_find_by_name(set, "NOBODY"), nullptr);
    mcdbstn_close(set);
}

// Look-ups that callers make before they add (a station by name, a vector's solutions) answer a
// miss with the error record alone; a failure of the database is still traced in the log.
TEST_F(McdbStations, ExpectedMissesAreNotedWithoutATrace)
{
    OpenNew();
    // The log's state outlives a test, so it is reset before use and again at the end.
    log_reset_state();
    log_set_file_name(Path("ferrix.log").c_str());
    log_set_level(10);
    ASSERT_EQ(log_open(LOG_REPLACE), 0);
    McdbRecordSet* set = mcdbstn_open(-1, MCDB_WRITE);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(mcdbstn_find_by_name(set, "NOBODY"), nullptr);
    EXPECT_EQ(mcdb_last_error(), MCDB_E_FIND);
    // Adding the station succeeds directly after the failed look-up: the error left behind by the
    // miss does not stop later calls.
    ASSERT_NE(mcdbstn_new(set, "NOBODY"), nullptr);
    mcdbstn_close(set);
    EXPECT_EQ(mcdbsol_open(77, MCDB_READ), nullptr);  // no solution of vector 77 stored
    EXPECT_EQ(mcdb_last_error(), MCDB_E_FIND);
    // The log is closed before it is read, so that everything written to it is in the file.
    log_close();
    EXPECT_EQ(suite_testing::readFile(Path("ferrix.log")).find("TRACE"), std::string::npos)
        << suite_testing::readFile(Path("ferrix.log"));
    // With the database closed the same call fails for a different reason, MCDB_E_NO_DATABASE
    // instead of MCDB_E_FIND, and this one has to leave a trace.
    ASSERT_EQ(mcdb_close(), 0);
    ASSERT_EQ(log_open(0), 0);
    EXPECT_EQ(mcdbsol_open(77, MCDB_READ), nullptr);  // no database open
    EXPECT_EQ(mcdb_last_error(), MCDB_E_NO_DATABASE);
    log_close();
    EXPECT_NE(suite_testing::readFile(Path("ferrix.log")).find("TRACE : Error at Line"), std::string::npos);
    log_reset_state();
}

TEST_F(McdbStations, OccupationsAreAddedWalkedAndRemoved)
{
    OpenNew();
    ASSERT_EQ(mccdbo_create(1, "/d/a.dat"), 1u);
    const std::int32_t s1 = AddSegment(1, 100, 200, SEGMENT_STATIC, "P1");
    const std::int32_t s2 = AddSegment(1, 300, 400, SEGMENT_STATIC, "P1");
    McdbRecordSet* set = mcdbstn_open(-1, MCDB_WRITE);
    McdbNode* node = mcdbstn_new(set, "P1");
    EXPECT_EQ(mcdbstn_set_field(node, 13, &s1), 0);
    // Setting field 13 again adds a second occupation. The set is closed without a write, so both
    // the new station and its occupations were stored by the calls themselves.
    EXPECT_EQ(mcdbstn_set_field(node, 13, &s2), 0);
    const std::int32_t missing = 99;
    // An occupation needs an existing segment. There is no segment 99, so the call fails and the
    // list stays at two.
    EXPECT_EQ(mcdbstn_set_field(node, 13, &missing), -1);
    mcdbstn_close(set);
    auto occupations = [] {
        std::vector<std::int32_t> ids;
        McdbRecordSet* s = mcdbstn_open(-1, MCDB_READ);
        McdbNode* n = mcdbstn_find_by_name(s, "P1");
        std::int32_t id = 0;
        for (int f = 8; n && mcdbstn_get_field(n, f, &id) == 0; f = 9) ids.push_back(id);
        mcdbstn_close(s);
        return ids;
    };
    EXPECT_EQ(occupations(), (std::vector<std::int32_t>{s1, s2}));
    // Removing an occupation the station does not have is no error and changes nothing.
    EXPECT_EQ(mcdbstn_remove_occupation("P1", 77), 0);
    EXPECT_EQ(occupations(), (std::vector<std::int32_t>{s1, s2}));
    EXPECT_EQ(mcdbstn_remove_occupation("P1", s1), 0);
    EXPECT_EQ(occupations(), (std::vector<std::int32_t>{s2}));
    // Deleting the file's segments takes their occupations too.
    ASSERT_EQ(mcdbseg_delete_of_file(1), 0);
    EXPECT_EQ(occupations(), (std::vector<std::int32_t>{}));
}

using McdbBestPosition = McdbTest;

namespace {

// The station P with a given position (or a solved one) and a segment of file 1 on it.
void GivenStation(const char* name, bool given, double x, double y, double z, std::int16_t cls)
{
    McdbRecordSet* set = mcdbstn_open(-1, MCDB_WRITE);
    McdbNode* node = mcdbstn_new(set, name);
    PositionRecord p{};
    p.qualityClass = cls;
    p.x = x;
    p.y = y;
    p.z = z;
    p.sigma = 0.01;
    // Each sort of position has its own field and its own mark: the given one is field 5 with the
    // kind in field 4, the solved one field 6 with the flag in field 3. The mark has to be set
    // along with the position.
    if (given) {
        const std::uint8_t kind = STATION_GIVEN;
        mcdbstn_set_field(node, 4, &kind);
        mcdbstn_set_field(node, 5, &p);
    } else {
        const std::int16_t flags = STATION_SOLVED;
        mcdbstn_set_field(node, 3, &flags);
        mcdbstn_set_field(node, 6, &p);
    }
    mcdbstn_set_field(node, 0, "CODE1");
    mcdbstn_write(set, node);
    mcdbstn_close(set);
}

void AddPositions(std::int32_t segmentId, const std::vector<PositionRecord>& positions, const AntennaBlock* antenna = nullptr)
{
    McdbRecordSet* set = mcdbseg_open(-1, MCDB_WRITE);
    McdbNode* node = mcdbseg_find_by_key(set, segmentId);
    // The positions are added in the order given, and the ranking tests depend on it where two
    // candidates are otherwise equal. Without an antenna the segment's block is left as it is.
    for (const PositionRecord& p : positions) mcdbseg_set_field(node, 27, &p);
    if (antenna) mcdbseg_set_field(node, 10, antenna);
    mcdbseg_write(set, node);
    mcdbseg_close(set);
}

PositionRecord Candidate(std::int16_t cls, double sigma, double x, double t = 150)
{
    PositionRecord p{};
    p.time = At(t);
    p.qualityClass = cls;
    p.sigma = sigma;
    // With y and z at 0 the point lies on the equator at longitude 0, and x values near 6378137
    // put it close to the surface of the ellipsoid.
    p.x = x;
    p.y = 0;
    p.z = 0;
    return p;
}

}  // namespace

TEST_F(McdbBestPosition, CandidatesRankByClassThenSigma)
{
    OpenNew();
    ASSERT_EQ(mccdbo_create(1, "/d/a.dat"), 1u);
    // In the second case class 240 with sigma 0 takes over from class 180 with 0.3, but 0.3 stays
    // the limit. The next, 0.4, is not below it and loses; 0.2 is, so 6378004 wins.
    const struct {
        const char* what;
        std::uint8_t kind;
        std::vector<PositionRecord> positions;
        double x;  // of the winner; 0: no candidate
        // The sigma of the answer follows from the winner's class and is not the candidate's own:
        // the first case is won with 0.3 at class 180, and the answer says 1.0.
        double sigma;
    } cases[] = {
        {"second of class 180 with the smaller sigma", SEGMENT_STATIC,
         {Candidate(180, 0.5, 6378001), Candidate(180, 0.3, 6378002)}, 6378002, 1.0},
        {"class 240 with sigma 0 wins; 0.3 stays the sigma to beat", SEGMENT_STATIC,
         {Candidate(180, 0.3, 6378001), Candidate(240, 0, 6378002), Candidate(240, 0.4, 6378003),
          Candidate(240, 0.2, 6378004)},
         6378004, 0.001},
        {"moving: the nearer of two at equal distance keeps the earlier", SEGMENT_ROVING,
         {Candidate(180, 0.5, 6378001, 148), Candidate(180, 0.7, 6378002, 152)}, 6378001, 1.0},
        {"moving: a later one of at least the class and a smaller sigma", SEGMENT_ROVING,
         {Candidate(180, 0.5, 6378001, 148), Candidate(180, 0.2, 6378002, 152)}, 6378002, 1.0},
        {"moving: class 0 is no candidate", SEGMENT_CONTINUOUS, {Candidate(0, 0.5, 6378001)}, 0, 0},
        {"class 85: sigma 1000", SEGMENT_STATIC, {Candidate(85, 5, 6378001)}, 6378001, 1000.0},
        {"class 124 over 85: sigma 10", SEGMENT_STATIC, {Candidate(85, 5, 6378001), Candidate(124, 50, 6378002)},
         6378002, 10.0},
        {"no positions", SEGMENT_STATIC, {}, 0, 0},
    };
    double start = 0;
    for (const auto& c : cases) {
        // Each case has its own segment of 300 s, starting 1000 s after the one before. The
        // segments of the one file never overlap, so the time asked for meets only the case's own.
        start += 1000;
        const std::int32_t id = AddSegment(1, start, start + 300, c.kind);
        std::vector<PositionRecord> shifted = c.positions;
        for (PositionRecord& p : shifted) p.time.seconds += start;
        AddPositions(id, shifted);
        // This is the middle of the segment. The moving candidates at 148 and 152 s are both 2 s
        // away from it, which makes the tie these cases are about.
        const GpsTime t = At(start + 150);
        PositionRecord out{};
        const int rc = mcdbcdbp_best_position(1, &t, &out, nullptr, nullptr, nullptr);
        if (c.x == 0) {
            EXPECT_EQ(rc, -1) << c.what;
            continue;
        }
        ASSERT_EQ(rc, 0) << c.what;
        EXPECT_EQ(out.x, c.x) << c.what;
        EXPECT_EQ(out.sigma, c.sigma) << c.what;
    }
    // This comes to 395199 s of week 2000, long after the last of the eight segments, which ends
    // at 8300 s.
    const GpsTime outside = At(999999 - 604800);
    PositionRecord out{};
    EXPECT_EQ(mcdbcdbp_best_position(1, &outside, &out, nullptr, nullptr, nullptr), -1);
}

TEST_F(McdbBestPosition, TheStationsPositionBeatsTheSegmentsAndIsRaisedToTheAntenna)
{
    OpenNew();
    ASSERT_EQ(mccdbo_create(1, "/d/a.dat"), 1u);
    const std::int32_t id = AddSegment(1, 100, 400, SEGMENT_STATIC, "P");
    AntennaBlock antenna{};
    antenna.heightKind = ANTENNA_VERTICAL;
    antenna.measuredHeight = 1.5f;
    // The segment offers class 240 with a sigma of 1 mm, better than the station's class 180. The
    // station's given position must win all the same.
    AddPositions(id, {Candidate(240, 0.001, 6378500)}, &antenna);
    GivenStation("P", true, 6378137.0, 0, 0, 180);
    const GpsTime t = At(200);
    PositionRecord out{};
    AntennaBlock block{};
    char code[9], name[21];
    ASSERT_EQ(mcdbcdbp_best_position(1, &t, &out, &block, code, name), 0);
    // At latitude and longitude 0 up is the direction of X, so the antenna height of 1.5 m is
    // added to x alone: 6378137 + 1.5.
    EXPECT_NEAR(out.x, 6378138.5, 1e-6);
    EXPECT_NEAR(out.height, 1.5, 1e-4);
    EXPECT_EQ(out.qualityClass, 180);
    EXPECT_EQ(out.sigma, 1.0);
    // The answer carries the time asked for.
    EXPECT_DOUBLE_EQ(out.time.seconds, 200);
    EXPECT_STREQ(code, "CODE1");
    EXPECT_STREQ(name, "P");
    EXPECT_EQ(block.computed, 1);
    EXPECT_NEAR(block.offset[0], 1.5f, 1e-6);
    // The offset was stored in the segment.
    McdbRecordSet* set = mcdbseg_open(1, MCDB_READ);
    AntennaBlock stored{};
    mcdbseg_get_field(mcdbseg_find_by_key(set, id), 10, &stored);
    EXPECT_EQ(stored.computed, 1);
    EXPECT_NEAR(stored.offset[0], 1.5f, 1e-6);
    mcdbseg_close(set);
}

TEST(AntennaOffset, AgreesWithGeographicLibsCartConvert)
{
    AntennaBlock block{};
    block.heightKind = ANTENNA_VERTICAL;
    block.measuredHeight = 1.5f;
    ASSERT_EQ(antenna_height_to_offset(WGS84_A, 0, 0, &block), 0);
    EXPECT_NEAR(block.offset[0], 1.5, 1e-6);
    EXPECT_NEAR(block.offset[1], 0, 1e-6);
    EXPECT_NEAR(block.offset[2], 0, 1e-6);
    EXPECT_EQ(block.computed, 1);

    block.heightKind = ANTENNA_NO_OFFSET;
    // The block still holds the 1.5 m from the call above. Clearing the flag shows that this call
    // sets it again and that the old offset is overwritten with 0.
    block.computed = 0;
    antenna_height_to_offset(WGS84_A, 0, 0, &block);
    EXPECT_EQ(block.offset[0], 0);
    EXPECT_EQ(block.computed, 1);

    // A height the catalogue cannot reduce (no such antenna) turns into no offset; an unknown
    // kind keeps the offset it had.
    AntennaBlock unknown{};
    unknown.type = 30000;
    unknown.heightKind = ANTENNA_MEASURED;
    unknown.measuredHeight = 1.5f;
    // The offset starts at 9 so that the 0 expected below must have been written by the call.
    unknown.offset[0] = 9.0f;
    antenna_height_to_offset(WGS84_A, 0, 0, &unknown);
    EXPECT_EQ(unknown.heightKind, ANTENNA_NO_OFFSET);
    EXPECT_EQ(unknown.offset[0], 0);
    EXPECT_EQ(unknown.computed, 1);
    AntennaBlock odd{};
    odd.heightKind = 7;
    odd.offset[2] = 4.0f;
    antenna_height_to_offset(WGS84_A, 0, 0, &odd);
    EXPECT_EQ(odd.offset[2], 4.0f);
    EXPECT_EQ(odd.computed, 1);

    // Points given as latitude, longitude, height: their earth-centred position and that of the
    // point raised by the vertical height, both from CartConvert; the difference is the offset.
    // The GEONET stations 0759 and 3040 are given earth-centred (their approximate positions).
    auto geodetic = [](double x, double y, double z, double* llh) {
        std::ostringstream xyz;
        // The default of six digits would print -3976219.5082 as -3.97622e+06 and move the point
        // by metres; 15 digits keep all the decimals.
        xyz.precision(15);
        xyz << x << " " << y << " " << z << "\n";
        std::istringstream row(suite_testing::CommandOutput("printf '%s' '" + xyz.str() +
                                                            "' | /usr/bin/CartConvert -r -p 12 2>/dev/null"));
        // If the tool is absent there is no output and the reading fails, which makes this false.
        // The skip is left to the test body, since GTEST_SKIP returns without a value and cannot
        // be used in a lambda that returns a bool.
        return static_cast<bool>(row >> llh[0] >> llh[1] >> llh[2]);
    };
    struct Point {
        double lat, lon, h, vertical;
    };
    std::vector<Point> points = {{60, -120, 100, 1.5}, {-33.9, 18.4, 10, 0.25}, {0, 0, 0, 1.5}};
    for (const auto& xyz : {std::array<double, 3>{-3976219.5082, 3382372.5671, 3652512.9849},
                            std::array<double, 3>{-3978242.4348, 3382841.1715, 3649902.7667}}) {
        double llh[3];
        if (!geodetic(xyz[0], xyz[1], xyz[2], llh)) GTEST_SKIP() << "CartConvert is not installed";
        points.push_back({llh[0], llh[1], llh[2], 2.0});
    }
    for (const auto& p : points) {
        std::ostringstream in;
        in.precision(15);
        in << p.lat << " " << p.lon << " " << p.h << "\n" << p.lat << " " << p.lon << " " << p.h + p.vertical << "\n";
        const std::string out =
            suite_testing::CommandOutput("printf '%s' '" + in.str() + "' | /usr/bin/CartConvert -p 9 2>/dev/null");
        std::istringstream rows(out);
        double x0, y0, z0, x1, y1, z1;
        if (!(rows >> x0 >> y0 >> z0 >> x1 >> y1 >> z1)) GTEST_SKIP() << "CartConvert is not installed";
        // For the point 0, 0, 0 raised by 1.5 the two rows are 6378137 and 6378138.5 in x, so the
        // offset expected is 1.5, 0, 0. The offset is worked out from the lower point.
        AntennaBlock b{};
        b.heightKind = ANTENNA_VERTICAL;
        b.measuredHeight = static_cast<float>(p.vertical);
        antenna_height_to_offset(x0, y0, z0, &b);
        EXPECT_NEAR(b.offset[0], x1 - x0, 1e-4) << p.lat << " " << p.lon;
        EXPECT_NEAR(b.offset[1], y1 - y0, 1e-4) << p.lat << " " << p.lon;
        EXPECT_NEAR(b.offset[2], z1 - z0, 1e-4) << p.lat << " " << p.lon;
    }
}

TEST(PositionClass, EachClassGivesItsSigma)
{
    // The classes are matched one by one and not by range: 240 and 246 give 0.001, but 241 between
    // them gives 1000, as does any other class here that has no sigma of its own, such as 300.
    const struct {
        std::int16_t cls;
        double sigma;
    } cases[] = {{240, 0.001}, {246, 0.001}, {180, 1.0}, {206, 1.0}, {160, 2.0}, {174, 2.0},
                 {124, 10.0},  {128, 10.0},  {85, 1000.0}, {300, 1000.0}, {241, 1000.0}};
    for (const auto& c : cases) {
        PositionRecord p{};
        // Setting the class also sets the sigma, so the class must go through this call for the
        // two to agree.
        mcpdbstn_set_class(&p, c.cls);
        std::int16_t back = 0;
        mcpdbstn_get_class(&p, &back);
        EXPECT_EQ(back, c.cls);
        EXPECT_EQ(p.sigma, c.sigma) << c.cls;
    }
}

}  // namespace mcdb_test
