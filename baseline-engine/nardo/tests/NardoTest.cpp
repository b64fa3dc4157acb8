// The observables database engine: currency through call sequences, keys, deletes, the image on
// disk (read back with sqlite3 and Python), damaged images, and the lock against a second opener.
#include "baseline-engine/nardo/nardo.h"
#include "testing/ChildProcess.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace nardo_test {

// Three of these types carry the keys searched below: epochs 1008, segments 11000 and 11031,
// stations 13020. Image sizes are not repeated here; they come from nardo_record_size, so a change
// in the schema reaches the helpers by itself. The byte offsets in the helpers have to be kept in
// step by hand.
constexpr int kFile = 10000, kEpoch = 10001, kVector = 10004, kSolution = 10005, kSegment = 10011,
              kStation = 10013;
// kEpochs and kFileSegments are owned by a file, kOccupations by a station and kVectorSolutions by
// a vector, so a test sets their owner before it connects or walks. kFiles, kSegments, kStations
// and kSolutions are used without an owner ever being set.
constexpr int kFiles = 20000, kEpochs = 20001, kVectorSolutions = 20004, kSolutions = 20005, kSegments = 20011,
              kFileSegments = 20012, kStations = 20017, kOccupations = 20018, kCleared = 20003;

// The width written is the size of T, so a caller has to pass exactly the field's type: a plain
// int for the week would write four bytes and run into the field behind it. offset plus that size
// must lie within the image. memcpy is used because fields need not be aligned, as with the
// four-byte milliseconds at offset 6 of a packed key.
template <class T>
void Put(std::vector<std::uint8_t>& image, int offset, T value)
{
    std::memcpy(image.data() + offset, &value, sizeof value);
}

// The fill byte marks the record, so that images of one type can be told apart when they are read
// back. An unknown type has size 0 and gives an empty image.
std::vector<std::uint8_t> Image(int type, std::uint8_t fill)
{
    return std::vector<std::uint8_t>(nardo_record_size(type), fill);
}

// The week takes bytes 0 and 1 and the milliseconds bytes 2 to 5, which together are the six-byte
// value of key 1008. The bytes behind them keep the fill, so epochs of equal time from two files
// can still differ.
std::vector<std::uint8_t> Epoch(std::int16_t week, std::uint32_t ms, std::uint8_t fill = 0xE0)
{
    auto image = Image(kEpoch, fill);
    Put(image, 0, week);
    Put(image, 2, ms);
    return image;
}

// The id at offset 0 is key 11000. File, week and milliseconds at 28, 42 and 44 make up key 11031;
// they lie apart here but are packed together in SegmentAt. The fill is fixed, so equal arguments
// give equal images, which the comparison after a refused write relies on.
std::vector<std::uint8_t> Segment(std::int32_t id, std::int32_t file, std::int16_t week, std::uint32_t ms)
{
    auto image = Image(kSegment, 0x5E);
    Put(image, 0, id);
    Put(image, 28, file);
    Put(image, 42, week);
    Put(image, 44, ms);
    return image;
}

// The key covers all 20 characters from offset 134, so the padding counts as well. strncpy fills
// the rest with zeros: "BASE" becomes four letters and sixteen zero bytes. A search value has to
// be padded the same way.
std::vector<std::uint8_t> Station(const char* name)
{
    auto image = Image(kStation, 0);
    std::strncpy(reinterpret_cast<char*>(image.data()) + 134, name, 20);
    return image;
}

// The fill is the low byte of the id, and the id is then written over the first four bytes: id 2
// gives 02 00 00 00 followed by 02 up to the end.
std::vector<std::uint8_t> WithId(int type, std::int32_t id)
{
    auto image = Image(type, static_cast<std::uint8_t>(id));
    Put(image, 0, id);
    return image;
}

// The packed value of key 11031: file id, week, milliseconds.
std::vector<std::uint8_t> SegmentAt(std::int32_t file, std::int16_t week, std::uint32_t ms)
{
    // Four bytes of file id, two of week and four of milliseconds, with no gap between them, make
    // ten. A find takes the fields in this order, which is also the order of their weight in the
    // sorting.
    std::vector<std::uint8_t> v(10);
    Put(v, 0, file);
    Put(v, 4, week);
    Put(v, 6, ms);
    return v;
}

// The position in this list is the file number passed to nardo_bind_file, so the order matters:
// d01 must stay first because file 0 holds the records.
const char* const kSuffixes[] = {"d01", "d02", "k01", "d11", "d12", "k11", "k12"};

// One session on a database in a folder of its own.
class Session {
public:
    explicit Session(const std::string& folder) : folder_(folder) {}
    // Several tests return with the database still open, and a failed assertion can leave any test
    // early, so the task is ended here. A session whose Open was never called has no state and
    // nothing to end.
    ~Session()
    {
        if (task_.state) nardo_end_task(&task_);
    }
    std::string Path(const char* suffix) const { return folder_ + "/obs." + suffix; }
    // Can be called again after Close or nardo_discard: the task is begun the first time only,
    // since a second begin is refused with NARDO_NO_TASK. The files are bound anew on each call
    // and before the open, because binding is refused while the database is open. Returns the
    // first failing status of the identity, a binding or the open.
    int Open()
    {
        int rc = task_.state ? 0 : nardo_begin_task(&task_);
        if (rc) return rc;
        nardo_activity_file((folder_ + "/obs.taf").c_str(), &task_);
        if ((rc = nardo_user_identity("40721", &task_))) return rc;
        for (int i = 0; i < 7; ++i)
            if ((rc = nardo_bind_file("mcdb027", i, Path(kSuffixes[i]).c_str(), &task_))) return rc;
        return nardo_open("mcdb027", "o", &task_);
    }
    int Close() { return nardo_close(&task_); }
    NardoTask* task() { return &task_; }

    // A created record becomes the current record, so its address is read from the currency
    // straight afterwards; no other call may come in between.
    NardoAddress Create(int type, const std::vector<std::uint8_t>& image)
    {
        EXPECT_EQ(nardo_create(type, image.data(), 0, &task_), 0);
        return Current();
    }
    NardoAddress Current()
    {
        NardoAddress a = 0;
        EXPECT_EQ(nardo_current_address(&a, 0, &task_), 0);
        return a;
    }
    // Creates a record and connects it to the sets under their current owners.
    NardoAddress Add(int type, const std::vector<std::uint8_t>& image, std::initializer_list<int> sets)
    {
        // Each connect acts on the current record, which is still the new one because connecting
        // does not move it. For a set with a chosen owner, Owner has to be called first. The
        // record also becomes the current member of each set named.
        const NardoAddress a = Create(type, image);
        for (int set : sets) EXPECT_EQ(nardo_connect(set, 0, &task_), 0) << set;
        return a;
    }
    // ASSERT_EQ needs a function returning void and leaves only this helper when it fails; the
    // calling test goes on with the owner it had before.
    void Owner(int set, NardoAddress owner) { ASSERT_EQ(nardo_set_owner(set, owner, 0, &task_), 0); }
    // The addresses of the current owner's members, walked forward or back.
    std::vector<NardoAddress> Members(int set, bool forward = true)
    {
        // The walk moves the currency: afterwards the last record reached is both current record
        // and current member, and callers read its image from there. Any nonzero status ends the
        // loop, so a failing call shows up as a list that is too short.
        std::vector<NardoAddress> out;
        for (int rc = forward ? nardo_first_member(set, 0, &task_) : nardo_last_member(set, 0, &task_); rc == 0;
             rc = forward ? nardo_next_member(set, 0, &task_) : nardo_prev_member(set, 0, &task_))
            out.push_back(Current());
        return out;
    }
    // The type must be that of the current record, since the buffer is sized by it while the
    // engine copies the size of the record's own type.
    std::vector<std::uint8_t> Read(int type)
    {
        std::vector<std::uint8_t> image(nardo_record_size(type));
        EXPECT_EQ(nardo_read(image.data(), 0, &task_), 0);
        return image;
    }

private:
    std::string folder_;
    // A null state means that the task has not been begun; Open and the destructor both decide by
    // it.
    NardoTask task_{nullptr};
};

std::vector<NardoAddress> Reversed(std::vector<NardoAddress> v)
{
    return {v.rbegin(), v.rend()};
}

TEST(NardoTest, SetsKeepConnectOrderUnderEachOwnerAndWalksStopPastTheEnds)
{
    suite_testing::TempDir dir;
    Session s(dir.path());
    ASSERT_EQ(s.Open(), 0);
    const NardoAddress a = s.Add(kFile, Image(kFile, 1), {kFiles});
    const NardoAddress b = s.Add(kFile, Image(kFile, 2), {kFiles});
    std::vector<NardoAddress> ofA, ofB;
    // Epochs of two files created in turn: each file keeps its own in connect order.
    for (int i = 0; i < 5; ++i) {
        // Connecting uses the set's current owner, so the owner is switched before each add. The
        // addresses of the two files' epochs therefore alternate, and a walk in plain address
        // order would mix them.
        s.Owner(kEpochs, a);
        ofA.push_back(s.Add(kEpoch, Epoch(1590, 1000 * i), {kEpochs}));
        s.Owner(kEpochs, b);
        ofB.push_back(s.Add(kEpoch, Epoch(1590, 1000 * i + 500), {kEpochs}));
    }
    s.Owner(kEpochs, a);
    EXPECT_EQ(s.Members(kEpochs), ofA);
    EXPECT_EQ(s.Members(kEpochs, false), Reversed(ofA));
    s.Owner(kEpochs, b);
    EXPECT_EQ(s.Members(kEpochs), ofB);
    EXPECT_EQ(s.Members(kFiles), (std::vector<NardoAddress>{a, b}));

    // Statuses of a walk under two owners in turn: a new owner starts with no current member.
    struct Step {
        // The four member walks share this signature (set, database, task), so one table can drive
        // them all. current is the record expected after the call, also when the call answers 1,
        // the end of the set.
        int (*call)(int, int, NardoTask*);
        NardoAddress owner;
        int status;
        NardoAddress current;
    };
    // In the third row the owner changes from a to b, so "next" has no member to start from and
    // gives the first, ofB[0]. In the seventh it changes back to a and "previous" gives the last,
    // ofA[4]. Rows five and nine run past an end: the status is 1 and the position stays where it
    // was.
    const Step steps[] = {
        {nardo_first_member, a, 0, ofA[0]},  {nardo_next_member, a, 0, ofA[1]}, {nardo_next_member, b, 0, ofB[0]},
        {nardo_last_member, b, 0, ofB[4]},   {nardo_next_member, b, 1, ofB[4]}, {nardo_prev_member, b, 0, ofB[3]},
        {nardo_prev_member, a, 0, ofA[4]},   {nardo_first_member, a, 0, ofA[0]}, {nardo_prev_member, a, 1, ofA[0]},
    };
    for (const Step& step : steps) {
        // The owner is set before every step, also when it has not changed. Rows one and two show
        // that setting the same owner again keeps the current member: "next" goes on from ofA[0]
        // to ofA[1] and does not start over.
        s.Owner(kEpochs, step.owner);
        EXPECT_EQ(step.call(kEpochs, 0, s.task()), step.status);
        EXPECT_EQ(s.Current(), step.current);
        NardoAddress member = 0;
        EXPECT_EQ(nardo_get_member(kEpochs, &member, 0, s.task()), 0);
        EXPECT_EQ(member, step.current);
    }

    // A record's owner found from the record; one set's member made another's owner.
    ASSERT_EQ(nardo_make_current(ofB[2], 0, s.task()), 0);
    // The set's current member was ofA[0], left by the table above. This call makes ofB[2] the
    // current member under owner b, and so "next" then gives ofB[3].
    EXPECT_EQ(nardo_owner_of_current(kEpochs, 0, s.task()), 0);
    EXPECT_EQ(s.Current(), b);
    EXPECT_EQ(nardo_next_member(kEpochs, 0, s.task()), 0) << "the record found from stays the current member";
    EXPECT_EQ(s.Current(), ofB[3]);
    ASSERT_EQ(nardo_first_member(kFiles, 0, s.task()), 0);
    // The set whose owner changes comes first, the set that supplies the member second: file a,
    // the first member of kFiles, becomes the owner in kFileSegments.
    ASSERT_EQ(nardo_member_to_owner(kFileSegments, kFiles, 0, s.task()), 0);
    NardoAddress owner = 0;
    EXPECT_EQ(nardo_get_owner(kFileSegments, &owner, 0, s.task()), 0);
    EXPECT_EQ(owner, a);
    // The owner was b until here, so the switch to a shows that the owner follows the member. The
    // two calls further down move only the current record: after the step up to a, the member
    // position ofA[3] is still there to return to.
    ASSERT_EQ(nardo_set_member(kEpochs, ofA[3], 0, s.task()), 0);
    EXPECT_EQ(nardo_get_owner(kEpochs, &owner, 0, s.task()), 0);
    EXPECT_EQ(owner, a) << "a member's owner comes with it";
    EXPECT_EQ(nardo_owner_to_current(kEpochs, 0, s.task()), 0);
    EXPECT_EQ(s.Current(), a);
    EXPECT_EQ(nardo_member_to_current(kEpochs, 0, s.task()), 0);
    EXPECT_EQ(s.Current(), ofA[3]);

    // Records of a type in creation order; the walk ends with 2.
    std::vector<NardoAddress> all;
    // nardo_next_record takes no type: it goes on from the current record, so the loop body must
    // not move the currency. Reading the address leaves it alone.
    for (int rc = nardo_first_record(kEpoch, 0, s.task()); rc == 0; rc = nardo_next_record(0, s.task())) all.push_back(s.Current());
    EXPECT_EQ(all.size(), 10u);
    EXPECT_EQ(all.front(), ofA[0]);
    EXPECT_EQ(nardo_next_record(0, s.task()), 2);
    EXPECT_EQ(nardo_first_record(kStation, 0, s.task()), 2);

    // Wrong record type for a set, an unknown set, a record connected twice.
    ASSERT_EQ(nardo_make_current(ofA[0], 0, s.task()), 0);
    EXPECT_EQ(nardo_connect(kStations, 0, s.task()), NARDO_BAD_ARGUMENT);
    EXPECT_EQ(nardo_connect(20002, 0, s.task()), NARDO_BAD_ARGUMENT);
    EXPECT_EQ(nardo_connect(kEpochs, 0, s.task()), NARDO_CONNECTED);
    // The set of records cleared with the solutions takes any record type.
    EXPECT_EQ(nardo_connect(kCleared, 0, s.task()), 0);
}

TEST(NardoTest, DeletesKeepTheWalkPositionedAndRefuseOwnersWithMembers)
{
    suite_testing::TempDir dir;
    Session s(dir.path());
    ASSERT_EQ(s.Open(), 0);
    const NardoAddress file = s.Add(kFile, Image(kFile, 1), {kFiles});
    s.Owner(kEpochs, file);
    std::vector<NardoAddress> epochs;
    for (int i = 0; i < 6; ++i) epochs.push_back(s.Add(kEpoch, Epoch(1590, i * 1000), {kEpochs}));

    // The removal walk: delete every other epoch as it is reached; "next" gives the one that followed.
    ASSERT_EQ(nardo_first_member(kEpochs, 0, s.task()), 0);
    std::vector<NardoAddress> kept;
    // rc starts at 0 because the first member was found above. Deleting epochs[0] leaves the
    // position so that "next" gives epochs[1], not epochs[2]. The even rounds thus delete 0, 2 and
    // 4, and the odd ones keep 1, 3 and 5.
    for (int i = 0, rc = 0; rc == 0; ++i, rc = nardo_next_member(kEpochs, 0, s.task())) {
        if (i % 2 == 0) {
            EXPECT_EQ(nardo_disconnect_delete(0, s.task()), 0);
        } else {
            kept.push_back(s.Current());
        }
    }
    EXPECT_EQ(kept, (std::vector<NardoAddress>{epochs[1], epochs[3], epochs[5]}));
    EXPECT_EQ(s.Members(kEpochs), kept);
    // Disconnecting the current member, then walking back.
    ASSERT_EQ(nardo_set_member(kEpochs, epochs[3], 0, s.task()), 0);
    ASSERT_EQ(nardo_disconnect(kEpochs, 0, s.task()), 0);
    EXPECT_EQ(nardo_prev_member(kEpochs, 0, s.task()), 0);
    EXPECT_EQ(s.Current(), epochs[1]);
    // A deleted record is gone from its key and its address; the unconnected one can be deleted.
    EXPECT_EQ(nardo_make_current(epochs[0], 0, s.task()), NARDO_BAD_ADDRESS);
    // epochs[3] was disconnected above but not deleted, so its address is still live, and as it
    // belongs to no set the plain delete takes it.
    ASSERT_EQ(nardo_make_current(epochs[3], 0, s.task()), 0);
    EXPECT_EQ(nardo_delete(0, s.task()), 0);
    ASSERT_EQ(nardo_make_current(epochs[5], 0, s.task()), 0);
    EXPECT_EQ(nardo_delete(0, s.task()), NARDO_CONNECTED) << "still a member: 33 refuses, 34 disconnects first";

    // The file still owns epochs: neither delete takes it.
    ASSERT_EQ(nardo_make_current(file, 0, s.task()), 0);
    EXPECT_EQ(nardo_disconnect_delete(0, s.task()), NARDO_HAS_MEMBERS);
    EXPECT_EQ(nardo_make_current(file, 0, s.task()), 0);
    EXPECT_EQ(s.Members(kEpochs), (std::vector<NardoAddress>{epochs[1], epochs[5]}));

    // Addresses are never given again.
    const NardoAddress fresh = s.Create(kEpoch, Epoch(1590, 99));
    // Four epochs have been deleted by now, yet the new address lies above the highest one given.
    // An address kept by a caller can therefore go stale but never name a different record.
    EXPECT_GT(fresh, epochs.back());
}

TEST(NardoTest, KeysFindExactlyAndWalkAroundAMissingValue)
{
    suite_testing::TempDir dir;
    Session s(dir.path());
    ASSERT_EQ(s.Open(), 0);
    std::vector<std::uint8_t> value(10);
    EXPECT_EQ(nardo_key_last(11000, 0, s.task()), NARDO_NOT_FOUND) << "an empty key";

    // Segments of file 7 starting at 100 s and 200 s of week 1590, of file 8 at 150 s.
    const NardoAddress s100 = s.Add(kSegment, Segment(1, 7, 1590, 100000), {kSegments});
    const NardoAddress s200 = s.Add(kSegment, Segment(2, 7, 1590, 200000), {kSegments});
    const NardoAddress s150 = s.Add(kSegment, Segment(3, 8, 1590, 150000), {kSegments});

    // The segment-at-time search: exact, then next above, then previous below a missing value.
    auto at = SegmentAt(7, 1590, 200000);
    // Key 11031 holds (7, 1590, 100000), (7, 1590, 200000) and (8, 1590, 150000) in this order.
    // Looking for file 7 at 150000 falls between the first two: "next" gives s200 and "previous"
    // gives s100, the last segment starting before that time.
    EXPECT_EQ(nardo_key_find(11031, at.data(), 0, s.task()), 0);
    EXPECT_EQ(s.Current(), s200);
    at = SegmentAt(7, 1590, 150000);
    EXPECT_EQ(nardo_key_find(11031, at.data(), 0, s.task()), NARDO_NOT_FOUND);
    EXPECT_EQ(nardo_key_read(value.data(), s.task()), NARDO_NOT_FOUND) << "no entry at a missing value";
    EXPECT_EQ(nardo_key_next(11031, 0, s.task()), 0);
    EXPECT_EQ(s.Current(), s200);
    // The find is repeated because "next" has moved the position onto s200; "previous" has to
    // start from the gap again.
    ASSERT_EQ(nardo_key_find(11031, at.data(), 0, s.task()), NARDO_NOT_FOUND);
    EXPECT_EQ(nardo_key_prev(11031, 0, s.task()), 0);
    EXPECT_EQ(s.Current(), s100);
    EXPECT_EQ(nardo_key_read(value.data(), s.task()), 0);
    EXPECT_EQ(value, SegmentAt(7, 1590, 100000));
    // File ids order before times; negative weeks and ids order below positive ones.
    ASSERT_EQ(nardo_key_next(11031, 0, s.task()), 0);
    ASSERT_EQ(nardo_key_next(11031, 0, s.task()), 0);
    EXPECT_EQ(s.Current(), s150);
    EXPECT_EQ(nardo_key_next(11031, 0, s.task()), NARDO_NOT_FOUND);
    s.Add(kSegment, Segment(-4, -1, -3, 5), {});
    std::int32_t id = 0;
    // Id -4 lies in the image as FC FF FF FF and would be the last entry if its bytes were
    // compared without a sign. That 3 is the last shows that ids are ordered as signed numbers.
    EXPECT_EQ(nardo_key_last(11000, 0, s.task()), 0);
    EXPECT_EQ(nardo_key_read(&id, s.task()), 0);
    EXPECT_EQ(id, 3);

    // A unique clash stores nothing; a write that would clash changes nothing; a write moves its key.
    EXPECT_EQ(nardo_create(kSegment, Segment(2, 9, 1600, 0).data(), 0, s.task()), NARDO_DUPLICATE);
    int segments = 0;
    for (int rc = nardo_first_record(kSegment, 0, s.task()); rc == 0; rc = nardo_next_record(0, s.task())) ++segments;
    EXPECT_EQ(segments, 4);
    ASSERT_EQ(nardo_make_current(s150, 0, s.task()), 0);
    // Here the id is the record's own and the clash is in key 11031, whose value belongs to s100.
    // The old image must still be there after the refusal. The next write keeps its own 11031
    // value, which is no clash with itself, and changes the id from 3 to 30.
    EXPECT_EQ(nardo_write(Segment(3, 7, 1590, 100000).data(), 0, s.task()), NARDO_DUPLICATE);
    EXPECT_EQ(s.Read(kSegment), Segment(3, 8, 1590, 150000));
    EXPECT_EQ(nardo_write(Segment(30, 8, 1590, 150000).data(), 0, s.task()), 0);
    id = 3;
    EXPECT_EQ(nardo_key_find(11000, &id, 0, s.task()), NARDO_NOT_FOUND);
    id = 30;
    EXPECT_EQ(nardo_key_find(11000, &id, 0, s.task()), 0);
    EXPECT_EQ(s.Current(), s150);

    // Station names compare bytewise over their 20 characters.
    s.Add(kStation, Station("BASE"), {kStations});
    s.Add(kStation, Station("base"), {kStations});
    EXPECT_EQ(nardo_create(kStation, Station("BASE").data(), 0, s.task()), NARDO_DUPLICATE);
    // The initializer fills the rest of the array with zeros, matching the padding of the stored
    // name. "BASE" and "base" are two different values, so both could be stored.
    char name[20] = "base";
    EXPECT_EQ(nardo_key_find(13020, name, 0, s.task()), 0);
    EXPECT_EQ(s.Read(kStation), Station("base"));
}

TEST(NardoTest, EpochsOfOneTimeFromTwoFilesWalkInTimeThenCreationOrder)
{
    suite_testing::TempDir dir;
    Session s(dir.path());
    ASSERT_EQ(s.Open(), 0);
    const NardoAddress a = s.Add(kFile, Image(kFile, 1), {kFiles});
    const NardoAddress b = s.Add(kFile, Image(kFile, 2), {kFiles});
    s.Owner(kEpochs, b);
    const NardoAddress b30 = s.Add(kEpoch, Epoch(1590, 30000, 2), {kEpochs});
    const NardoAddress b0 = s.Add(kEpoch, Epoch(1590, 0, 2), {kEpochs});
    s.Owner(kEpochs, a);
    const NardoAddress a0 = s.Add(kEpoch, Epoch(1590, 0, 1), {kEpochs});
    const NardoAddress a30 = s.Add(kEpoch, Epoch(1590, 30000, 1), {kEpochs});
    // A week has 604800000 milliseconds, so this is 30 seconds before week 1590 begins. It is
    // created last and has the largest milliseconds, yet must come first in the walk because the
    // week is compared before them.
    const NardoAddress prev = s.Add(kEpoch, Epoch(1589, 604770000, 1), {kEpochs});

    std::vector<NardoAddress> walked;
    std::vector<std::uint8_t> value(6);
    // Week 1589 at 0 lies below all five epochs. The find fails but leaves the position before the
    // first entry, so the "next" loop covers the whole key. Among equal times b0 comes before a0,
    // since it was created earlier, although its file was created later.
    std::int16_t week = 1589;
    std::uint32_t ms = 0;
    std::memcpy(value.data(), &week, 2);
    std::memcpy(value.data() + 2, &ms, 4);
    ASSERT_EQ(nardo_key_find(1008, value.data(), 0, s.task()), NARDO_NOT_FOUND);
    while (nardo_key_next(1008, 0, s.task()) == 0) walked.push_back(s.Current());
    EXPECT_EQ(walked, (std::vector<NardoAddress>{prev, b0, a0, b30, a30}));
    // An exact find gives the first of equal values.
    week = 1590;
    ms = 30000;
    std::memcpy(value.data(), &week, 2);
    std::memcpy(value.data() + 2, &ms, 4);
    ASSERT_EQ(nardo_key_find(1008, value.data(), 0, s.task()), 0);
    EXPECT_EQ(s.Current(), b30);
    // The entry before b30 is a0, which shows that the find stopped at the first of the two epochs
    // at 30000 and not at a30.
    EXPECT_EQ(nardo_key_prev(1008, 0, s.task()), 0);
    EXPECT_EQ(s.Current(), a0);
}

// A database of two files of 120 epochs, ten segments, three stations and two solutions.
struct Fixture {
    // Each list is in creation order. The epochs of both files lie in one list: 0 to 119 belong to
    // the first file, 120 to 239 to the second. The segment at index g has the id g + 1.
    std::vector<NardoAddress> files, epochs, segments, stations, solutions;
};

// Stations and files come first because the segments are connected under them, and the vector
// precedes its solutions for the same reason. The solutions come last, so solutions.back() is the
// highest address given; other tests compare new addresses with it.
Fixture Fill(Session& s)
{
    Fixture f;
    for (int i = 0; i < 3; ++i) {
        const char* names[] = {"BASE", "ROVER1", "ROVER2"};
        f.stations.push_back(s.Add(kStation, Station(names[i]), {kStations}));
    }
    for (int file = 0; file < 2; ++file) {
        f.files.push_back(s.Add(kFile, Image(kFile, static_cast<std::uint8_t>(file + 1)), {kFiles}));
        s.Owner(kEpochs, f.files.back());
        for (int e = 0; e < 120; ++e)
            f.epochs.push_back(s.Add(kEpoch, Epoch(1590, 345600000 + 30000 * e, static_cast<std::uint8_t>(e)), {kEpochs}));
    }
    for (int g = 0; g < 10; ++g) {
        // The remainders spread the ten segments: the first file owns those with g = 0, 2, 4, 6
        // and 8, and station 1 those with g = 1, 4 and 7. Each segment is thus a member of three
        // sets with different neighbours in each.
        s.Owner(kFileSegments, f.files[g % 2]);
        s.Owner(kOccupations, f.stations[g % 3]);
        f.segments.push_back(
            s.Add(kSegment, Segment(g + 1, g % 2 + 1, 1590, 345600000 + 360000 * g), {kSegments, kFileSegments, kOccupations}));
    }
    const NardoAddress vector = s.Add(kVector, WithId(kVector, 1), {});
    s.Owner(kVectorSolutions, vector);
    for (int k = 0; k < 2; ++k) f.solutions.push_back(s.Add(kSolution, WithId(kSolution, k + 1), {kSolutions, kVectorSolutions}));
    return f;
}

TEST(NardoTest, ADatabaseClosedAndReopenedWalksAndFindsAlike)
{
    suite_testing::TempDir dir;
    Fixture f;
    {
        Session s(dir.path());
        ASSERT_EQ(s.Open(), 0);
        // The seven files and the activity file exist once the database is open.
        for (const char* suffix : kSuffixes) EXPECT_TRUE(std::filesystem::exists(s.Path(suffix))) << suffix;
        EXPECT_TRUE(std::filesystem::exists(s.Path("taf")));
        f = Fill(s);
        ASSERT_EQ(s.Close(), 0);
    }
    Session s(dir.path());
    ASSERT_EQ(s.Open(), 0);
    EXPECT_EQ(s.Members(kFiles), f.files);
    s.Owner(kEpochs, f.files[1]);
    EXPECT_EQ(s.Members(kEpochs), std::vector<NardoAddress>(f.epochs.begin() + 120, f.epochs.end()));
    // Members left the last epoch walked as the current record: index 119 of the second file, at
    // 345600000 + 3570000 = 349170000 milliseconds.
    EXPECT_EQ(s.Read(kEpoch), Epoch(1590, 345600000 + 30000 * 119, 119));
    EXPECT_EQ(s.Members(kSegments), f.segments);
    s.Owner(kOccupations, f.stations[1]);
    EXPECT_EQ(s.Members(kOccupations), (std::vector<NardoAddress>{f.segments[1], f.segments[4], f.segments[7]}));
    s.Owner(kFileSegments, f.files[0]);
    EXPECT_EQ(s.Members(kFileSegments, false).size(), 5u);
    EXPECT_EQ(s.Members(kSolutions), f.solutions);
    char name[20] = "ROVER2";
    EXPECT_EQ(nardo_key_find(13020, name, 0, s.task()), 0);
    EXPECT_EQ(s.Current(), f.stations[2]);
    // The segment with g = 3 has file id 3 % 2 + 1 = 2 and starts 1080000 milliseconds after the
    // first, so the find has to give segments[3].
    auto at = SegmentAt(2, 1590, 345600000 + 360000 * 3);
    EXPECT_EQ(nardo_key_find(11031, at.data(), 0, s.task()), 0);
    EXPECT_EQ(s.Current(), f.segments[3]);
    std::int32_t id = 0;
    EXPECT_EQ(nardo_key_last(5000, 0, s.task()), 0);
    EXPECT_EQ(nardo_key_read(&id, s.task()), 0);
    EXPECT_EQ(id, 2);
    // New records go on from the addresses given before.
    EXPECT_GT(s.Create(kVector, WithId(kVector, 9)), f.solutions.back());
    // The image is written at close, so the database has to be closed before sqlite3 and Python
    // can see its contents.
    ASSERT_EQ(s.Close(), 0);

    const std::string d01 = s.Path("d01");
    const std::string check = "sqlite3 '" + d01 + "' 'PRAGMA integrity_check' > '" + dir.file("check.txt") + "'";
    ASSERT_EQ(std::system(check.c_str()), 0);
    std::ifstream answer(dir.file("check.txt"));
    std::string line;
    std::getline(answer, line);
    EXPECT_EQ(line, "ok");

    // An outside reader finds the images byte for byte and the epochs of a file in order.
    const std::string script = dir.file("read.py");
    // A record row packs many records: addresses as four-byte integers, and the images one after
    // the other in the same order. An epoch image is 34 bytes, so the image of address i starts at
    // 34 * i. Member rows pack addresses likewise. Ordering by owner puts the second file's epochs
    // last, which the check of the final line needs.
    std::ofstream(script) << "import sqlite3, struct, sys\n"
                             "c = sqlite3.connect(sys.argv[1])\n"
                             "images = {}\n"
                             "for addresses, blob in c.execute('SELECT addresses, images FROM record WHERE type = 10001'):\n"
                             "    for i, a in enumerate(struct.unpack('<%dI' % (len(addresses) // 4), addresses)):\n"
                             "        images[a] = blob[34 * i:34 * (i + 1)]\n"
                             "for owner, members in c.execute('SELECT owner, members FROM member WHERE set_id = 20001 "
                             "ORDER BY owner'):\n"
                             "    for a in struct.unpack('<%dI' % (len(members) // 4), members):\n"
                             "        week, ms = struct.unpack_from('<hI', images[a])\n"
                             "        print(a, week, ms, images[a][6:].hex())\n";
    const std::string out = dir.file("read.txt");
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + d01 + "' > '" + out + "'").c_str()), 0);
    std::ifstream read(out);
    std::vector<std::string> lines;
    while (std::getline(read, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 240u);
    const std::vector<std::uint8_t> last = Epoch(1590, 345600000 + 30000 * 119, 119);
    char hex[3];
    std::string tail;
    // Starts at 6 because the script prints week and milliseconds as numbers and only the other 28
    // bytes as hex digits.
    for (std::size_t i = 6; i < last.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%02x", last[i]);
        tail += hex;
    }
    EXPECT_EQ(lines.back(), std::to_string(f.epochs.back()) + " 1590 " + std::to_string(345600000 + 30000 * 119) + " " + tail);
}

TEST(NardoTest, DamagedOrForeignImagesAreRefusedAtOpen)
{
    suite_testing::TempDir dir;
    {
        Session s(dir.path());
        ASSERT_EQ(s.Open(), 0);
        Fill(s);
        ASSERT_EQ(s.Close(), 0);
    }
    const std::string d01 = dir.path() + "/obs.d01";
    const auto size = std::filesystem::file_size(d01);
    // Each case is applied to a fresh copy of this whole image, so damages do not add up and a
    // refusal belongs to the one case tried.
    std::filesystem::copy_file(d01, dir.file("whole.d01"));
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    // The first two cases spoil the file itself. The others change rows through sqlite3 and leave
    // a readable SQLite file, so the engine has to find the fault by checking the contents against
    // its schema and against each other.
    const Case cases[] = {
        {"truncated", [&] { std::filesystem::resize_file(d01, size / 2); }},
        {"garbage", [&] { std::ofstream(d01, std::ios::binary) << std::string(9000, 'x'); }},
        {"another schema",
         [&] { std::system(("sqlite3 '" + d01 + "' \"UPDATE meta SET value = 'other' WHERE name = 'schema'\"").c_str()); }},
        {"wrong image size",
         [&] { std::system(("sqlite3 '" + d01 + "' \"UPDATE record SET images = x'00' WHERE type = 10001\"").c_str()); }},
        {"member of a missing owner",
         [&] { std::system(("sqlite3 '" + d01 + "' \"UPDATE member SET owner = 99999 WHERE rowid = (SELECT min(rowid) FROM member WHERE set_id = 20001)\"").c_str()); }},
        {"duplicate unique key",
         [&] {
             // The first station's 212-byte image is written three times. Sizes and count still
             // fit the three addresses, so the repeated station name is all that is wrong.
             std::system(("sqlite3 '" + d01 + "' \"UPDATE record SET images = substr(images, 1, 212) || "
                          "substr(images, 1, 212) || substr(images, 1, 212) WHERE type = 10013\"").c_str());
         }},
        {"address past the next",
         [&] { std::system(("sqlite3 '" + d01 + "' \"UPDATE meta SET value = 5 WHERE name = 'next_address'\"").c_str()); }},
        // The next record would be held four billion addresses past the base.
        {"next address far past the records",
         [&] { std::system(("sqlite3 '" + d01 + "' \"UPDATE meta SET value = 4000000000 WHERE name = 'next_address'\"").c_str()); }},
        {"a record twice",
         [&] {
             // substr counts from 1, so the third address starts at byte 9. The row still has
             // three addresses, of which the first now stands twice.
             std::system(("sqlite3 '" + d01 + "' \"UPDATE record SET addresses = substr(addresses, 1, 4) || "
                          "substr(addresses, 1, 4) || substr(addresses, 9) WHERE type = 10013\"").c_str());
         }},
    };
    for (const Case& c : cases) {
        std::filesystem::copy_file(dir.file("whole.d01"), d01, std::filesystem::copy_options::overwrite_existing);
        c.damage();
        Session s(dir.path());
        EXPECT_EQ(s.Open(), NARDO_DAMAGED) << c.what;
    }
    // The refused session held nothing: the whole image opens again.
    std::filesystem::copy_file(dir.file("whole.d01"), d01, std::filesystem::copy_options::overwrite_existing);
    Session s(dir.path());
    EXPECT_EQ(s.Open(), 0);
}

TEST(NardoTest, EmptyKeepsOnlyTheSystemRecordAndSessionCallsCheckTheirArguments)
{
    suite_testing::TempDir dir;
    Session s(dir.path());
    ASSERT_EQ(s.Open(), 0);
    Fixture f = Fill(s);
    ASSERT_EQ(nardo_empty(0, s.task()), 0);
    EXPECT_TRUE(s.Members(kFiles).empty());
    EXPECT_EQ(nardo_first_record(kEpoch, 0, s.task()), NARDO_NOT_FOUND);
    EXPECT_EQ(nardo_key_last(1008, 0, s.task()), NARDO_NOT_FOUND);
    EXPECT_EQ(nardo_make_current(f.epochs[0], 0, s.task()), NARDO_BAD_ADDRESS);
    // Emptying removes the records but does not start the addresses over.
    EXPECT_GT(s.Create(kVector, WithId(kVector, 1)), f.solutions.back());
    ASSERT_EQ(s.Close(), 0);
    // Each address takes four bytes, so the summed length divided by 4 is the number of records in
    // the image.
    const std::string count = "test \"$(sqlite3 '" + dir.path() + "/obs.d01' 'SELECT sum(length(addresses)) / 4 FROM record')\" = 2";
    EXPECT_EQ(std::system(count.c_str()), 0) << "the system record and the vector";

    NardoTask task{nullptr};
    EXPECT_EQ(nardo_open("mcdb027", "o", &task), NARDO_NO_TASK);
    ASSERT_EQ(nardo_begin_task(&task), 0);
    EXPECT_EQ(nardo_begin_task(&task), NARDO_NO_TASK);
    for (const char* id : {"1234", "123456", "12a45", ""}) EXPECT_EQ(nardo_user_identity(id, &task), NARDO_BAD_IDENTITY) << id;
    EXPECT_EQ(nardo_user_identity("00001", &task), 0);
    EXPECT_EQ(nardo_bind_file("other", 0, "x", &task), NARDO_BAD_FILE);
    EXPECT_EQ(nardo_bind_file("mcdb027", 7, "x", &task), NARDO_BAD_FILE);
    // File 0 is the one that must be bound: after the next line binds it alone, the open succeeds
    // without files 1 to 6.
    EXPECT_EQ(nardo_open("mcdb027", "o", &task), NARDO_BAD_FILE) << "file 0 not bound";
    EXPECT_EQ(nardo_bind_file("mcdb027", 0, dir.file("new.d01").c_str(), &task), 0);
    EXPECT_EQ(nardo_read(nullptr, 0, &task), NARDO_NOT_OPEN);
    ASSERT_EQ(nardo_open("mcdb027", "o", &task), 0);
    EXPECT_EQ(nardo_bind_file("mcdb027", 1, dir.file("new.d02").c_str(), &task), NARDO_ALREADY_OPEN);
    EXPECT_EQ(nardo_open("mcdb027", "o", &task), NARDO_ALREADY_OPEN);
    std::vector<std::uint8_t> image(400);
    EXPECT_EQ(nardo_read(image.data(), 0, &task), NARDO_NO_CURRENT);
    EXPECT_EQ(nardo_create(10002, image.data(), 0, &task), NARDO_BAD_ARGUMENT);
    EXPECT_EQ(nardo_create(kEpoch, image.data(), 1, &task), NARDO_BAD_ARGUMENT) << "database 0 only";
    EXPECT_EQ(nardo_close(&task), 0);
    EXPECT_EQ(nardo_release_task(&task), 0);
    EXPECT_EQ(nardo_end_task(&task), 0);
    EXPECT_EQ(task.state, nullptr);
}

TEST(NardoTest, ASecondProcessIsRefusedWhileTheDatabaseIsOpen)
{
    suite_testing::TempDir dir;
    Session s(dir.path());
    ASSERT_EQ(s.Open(), 0);
    // The status comes back as text through fd, so the callers compare strings. The second try
    // succeeds although s has only closed the database and still has its task: the lock goes with
    // the open database, not with the task.
    const auto tryOpen = [&] {
        return suite_testing::RunChild(
            [&](int fd) {
                Session other(dir.path());
                const int rc = other.Open();
                suite_testing::Say(fd, std::to_string(rc));
                return 0;
            },
            20);
    };
    EXPECT_EQ(tryOpen().text, std::to_string(NARDO_LOCKED));
    ASSERT_EQ(s.Close(), 0);
    EXPECT_EQ(tryOpen().text, "0");
}

TEST(NardoTest, AFailedWriteAtCloseIsAnsweredAndKeepsTheImageOnDisk)
{
    suite_testing::TempDir dir;
    {
        Session s(dir.path());
        ASSERT_EQ(s.Open(), 0);
        s.Add(kFile, Image(kFile, 1), {kFiles});
        ASSERT_EQ(s.Close(), 0);
    }
    const auto before = std::filesystem::file_size(dir.path() + "/obs.d01");
    // A session whose files may not grow past a few pages: the new image cannot be written.
    const auto child = suite_testing::RunChild(
        [&](int fd) {
            // By default, writing past the file size limit raises SIGXFSZ, which would end the
            // child. With the signal ignored the write fails with an error instead, and the engine
            // gets to answer it.
            std::signal(SIGXFSZ, SIG_IGN);
            Session s(dir.path());
            if (s.Open() != 0) return 1;
            s.Owner(kEpochs, s.Members(kFiles).at(0));
            // 2000 epochs of 34 bytes add 68000 bytes of images to a database that held a single
            // file record, so the new image needs more room than the old one.
            for (int e = 0; e < 2000; ++e) s.Add(kEpoch, Epoch(1590, e * 1000), {kEpochs});
            // Set after the records are made and just before the close, so that only the writing
            // of the image meets the limit. It holds for the child process; the parent can still
            // open and check the database.
            const rlimit limit{before, before};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            suite_testing::Say(fd, std::to_string(s.Close()));
            return 0;
        },
        20);
    EXPECT_EQ(child.text, std::to_string(NARDO_IO_ERROR));
    Session s(dir.path());
    ASSERT_EQ(s.Open(), 0);
    EXPECT_EQ(s.Members(kFiles).size(), 1u);
    s.Owner(kEpochs, s.Members(kFiles).at(0));
    EXPECT_TRUE(s.Members(kEpochs).empty()) << "the image written before";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
    // Eight are the seven bound files and the activity file; an abandoned temporary file would
    // make nine.
    EXPECT_EQ(files, 8) << "no temporary file is left behind";
}

TEST(NardoTest, ANewDatabaseIsEmptiedWithoutAnImageAndADiscardWritesNothing)
{
    suite_testing::TempDir dir;
    Session s(dir.path());
    ASSERT_EQ(s.Open(), 0);
    ASSERT_EQ(nardo_empty(0, s.task()), 0);
    EXPECT_EQ(std::filesystem::file_size(s.Path("d01")), 0u) << "an empty file 0 is the empty database already";
    ASSERT_EQ(s.Close(), 0);
    // Closing a database without records leaves file 0 at zero bytes too, and the reopen below
    // takes such a file as an empty database.
    EXPECT_EQ(std::filesystem::file_size(s.Path("d01")), 0u);
    ASSERT_EQ(s.Open(), 0);
    EXPECT_EQ(nardo_first_record(kFile, 0, s.task()), NARDO_NOT_FOUND);
    s.Add(kFile, Image(kFile, 1), {kFiles});
    ASSERT_EQ(s.Close(), 0);
    const auto written = std::filesystem::file_size(s.Path("d01"));
    EXPECT_GT(written, 0u);

    // A discard leaves the image of the last close, whatever the session changed since.
    ASSERT_EQ(s.Open(), 0);
    s.Add(kFile, Image(kFile, 2), {kFiles});
    // The second file record existed in memory only, so the reopened database has one member in
    // kFiles, not two. The discard also closes the database, which is why the second one answers
    // NARDO_NOT_OPEN.
    EXPECT_EQ(nardo_discard(s.task()), 0);
    EXPECT_EQ(nardo_discard(s.task()), NARDO_NOT_OPEN);
    ASSERT_EQ(s.Open(), 0);
    EXPECT_EQ(s.Members(kFiles).size(), 1u);
    // Emptying a database that holds records writes the empty image.
    ASSERT_EQ(nardo_empty(0, s.task()), 0);
    ASSERT_EQ(nardo_discard(s.task()), 0);
    ASSERT_EQ(s.Open(), 0);
    EXPECT_TRUE(s.Members(kFiles).empty());
    ASSERT_EQ(s.Close(), 0);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 8) << "no temporary file is left behind";
}

} // namespace nardo_test
