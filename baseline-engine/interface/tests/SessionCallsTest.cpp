/*
 * Builds session blocks through the interface's calls and then reads the block's fields and lists
 * directly to see what was stored. Most of the rules checked are about the file list: baselines,
 * kinematic bases and rovers register their files there, and kinematic entries refer to a file by
 * its index in that list. The expected lists therefore fix the order of entries as well as their
 * contents. A guard deletes the block at the end of a test, except in the last one, which deletes
 * the host's block early to read a copy without it.
 */
#include "baseline-engine/interface/ferrixsession.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace session_calls_test {

// The cast is unchecked: T must be the type the list's entries were stored as.
template <class T>
T* at(DArray* list, int index)
{
    return static_cast<T*>(session_entry(list, index));
}

// Owns the block, so that a failed ASSERT, which returns from the test at once, still deletes it.
// A copy of the guard would delete the block twice.
struct Session {
    FerrixSession* s = ferrix_CreateSession();
    ~Session() { ferrix_DeleteSession(s); }
    // Returns the names and ids in list order, so one comparison checks count, order, spelling and
    // which id was kept.
    std::vector<std::pair<std::string, int>> files() const
    {
        std::vector<std::pair<std::string, int>> out;
        for (int i = 0; i < darray_count(s->files); ++i) {
            const auto* f = at<FerrixSessionFile>(s->files, i);
            out.emplace_back(f->fileName, f->id);
        }
        return out;
    }
};

// The two host ids and the two times differ, so swapped fields would show. The names are copied
// without a length check and must fit their fields with the terminator.
FerrixBaselineRequest baseline(const char* base, const char* rover, int baseKey, int roverKey)
{
    FerrixBaselineRequest r{};
    std::strcpy(r.baseFile, base);
    std::strcpy(r.roverFile, rover);
    r.baseKey = baseKey;
    r.roverKey = roverKey;
    r.firstHostId = 501;
    r.secondHostId = 502;
    r.start.week = 2100;
    r.start.seconds = 3600;
    r.end.week = 2100;
    r.end.seconds = 7200.5;
    r.flag = 1;
    return r;
}

using Files = std::vector<std::pair<std::string, int>>;

TEST(SessionCalls, BaselinesGoToTheLastFieldSessionAndRegisterNewFilesBaseFirst)
{
    Session session;
    ASSERT_NE(session.s, nullptr);
    // The result is the new entry's index, 0 here, not the id 7.
    EXPECT_EQ(ferrix_SessionAddFile(session.s, "rover.dat", 7), 0);
    // rover.dat is already listed, so it keeps id 7 and the rover key 4 is dropped; only base.dat
    // is appended, with id 3.
    FerrixBaselineRequest r = baseline("base.dat", "rover.dat", 3, 4);
    ferrix_SessionAddBaseline(session.s, &r);  // creates the field session
    // With one field session already there, these two calls leave the count at 1.
    ferrix_SessionCreateFieldSession(session.s);
    ferrix_SessionCreateFieldSession(session.s);
    ASSERT_EQ(darray_count(session.s->fieldSessions), 1);
    r = baseline("other.dat", "third.dat", 5, 6);
    ferrix_SessionAddBaseline(session.s, &r);
    // Both files are known by now, so the keys 8 and 9 appear nowhere in the expected list.
    r = baseline("other.dat", "base.dat", 8, 9);
    ferrix_SessionAddBaseline(session.s, &r);
    EXPECT_EQ(session.files(), (Files{{"rover.dat", 7}, {"base.dat", 3}, {"other.dat", 5}, {"third.dat", 6}}));

    const auto* field = at<FerrixFieldSession>(session.s->fieldSessions, 0);
    EXPECT_STREQ(field->name, "");
    // Requests go to hostBaselines alone; the other two lists are not even created.
    EXPECT_EQ(field->seeds, nullptr);
    EXPECT_EQ(field->baselines, nullptr);
    ASSERT_EQ(darray_count(field->hostBaselines), 3);
    const auto* b = at<FerrixSessionBaseline>(field->hostBaselines, 0);
    EXPECT_STREQ(b->baseFile, "base.dat");
    EXPECT_STREQ(b->roverFile, "rover.dat");
    EXPECT_EQ(b->start.week, 2100);
    EXPECT_EQ(b->start.seconds, 3600);
    EXPECT_EQ(b->end.seconds, 7200.5);
    EXPECT_EQ(b->firstHostId, 501);
    EXPECT_EQ(b->secondHostId, 502);
    EXPECT_EQ(b->flag, 1);

    // A request whose paths fill their fields without a terminator keeps 255 bytes of each.
    FerrixBaselineRequest full{};
    std::memset(full.baseFile, 'b', sizeof full.baseFile);
    std::memset(full.roverFile, 'r', sizeof full.roverFile);
    ferrix_SessionAddBaseline(session.s, &full);
    // Index 3 is the fourth baseline. The base is registered before the rover, so the last file is
    // the rover's.
    EXPECT_EQ(std::string(at<FerrixSessionBaseline>(field->hostBaselines, 3)->baseFile), std::string(255, 'b'));
    EXPECT_EQ(session.files().back().first, std::string(255, 'r'));
}

TEST(SessionCalls, KinematicBasesAndRoversAreDeclaredOnce)
{
    Session session;
    // Without a matching base the call drops the rover's file too: lost.dat is missing from the
    // list below.
    ferrix_SessionAddKinematicRover(session.s, "base.dat", "lost.dat", 1);  // no base list yet
    ferrix_SessionAddKinematicBase(session.s, "base.dat", 10);
    // A repeated base keeps its first id, 10, and adds no second entry.
    ferrix_SessionAddKinematicBase(session.s, "base.dat", 99);
    ferrix_SessionAddKinematicRover(session.s, "base.dat", "r1.dat", 11);
    ferrix_SessionAddKinematicRover(session.s, "base.dat", "r1.dat", 11);
    ferrix_SessionAddKinematicRover(session.s, "base.dat", "r2.dat", 12);
    ferrix_SessionAddKinematicRover(session.s, "never.dat", "r3.dat", 13);  // not a base
    ferrix_SessionAddFile(session.s, "plain.dat", 14);
    // plain.dat is in the file list at index 3, but that does not make it a base, so r4.dat is not
    // registered.
    ferrix_SessionAddKinematicRover(session.s, "plain.dat", "r4.dat", 15);  // a file, not a base
    EXPECT_EQ(session.files(), (Files{{"base.dat", 10}, {"r1.dat", 11}, {"r2.dat", 12}, {"plain.dat", 14}}));
    ASSERT_EQ(darray_count(session.s->kinematicBases), 1);
    const auto* base = at<FerrixKinematicBase>(session.s->kinematicBases, 0);
    // These are indexes into the file list, not ids: base.dat has id 10 but index 0, and the
    // rovers 1 and 2 are r1.dat and r2.dat.
    EXPECT_EQ(base->baseFile, 0);
    ASSERT_EQ(darray_count(base->rovers), 2);
    EXPECT_EQ(*at<std::int32_t>(base->rovers, 0), 1);
    EXPECT_EQ(*at<std::int32_t>(base->rovers, 1), 2);
}

TEST(SessionCalls, AFileIsFoundByItsExactPathOrAsTheSameFile)
{
    suite_testing::TempDir dir;
    const std::string file = dir.write("Site1.dat", "x");
    // The names differ only in case, so the test needs a file system that keeps them as two files.
    const std::string lower = dir.write("site1.dat", "y");
    const std::string link = dir.file("link.dat");
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    Session session;
    ferrix_SessionAddKinematicBase(session.s, file.c_str(), 1);
    ferrix_SessionAddKinematicBase(session.s, lower.c_str(), 2);                      // another file
    ferrix_SessionAddKinematicBase(session.s, (dir.path() + "/./Site1.dat").c_str(), 3);  // the same file
    ferrix_SessionAddKinematicBase(session.s, link.c_str(), 4);                       // the same file
    // Neither file exists, so only the text of the path can match, and a difference in case makes
    // two entries.
    ferrix_SessionAddKinematicBase(session.s, "missing.dat", 5);
    ferrix_SessionAddKinematicBase(session.s, "MISSING.dat", 6);
    // Ids 3 and 4 are absent because those paths lead to the file of entry 0.
    EXPECT_EQ(session.files(), (Files{{file, 1}, {lower, 2}, {"missing.dat", 5}, {"MISSING.dat", 6}}));
    EXPECT_EQ(darray_count(session.s->kinematicBases), 4);
    EXPECT_EQ(ferrix_session_find_file(session.s, link.c_str()), 0);
    EXPECT_EQ(ferrix_session_find_file(session.s, "nothing"), -1);
    // Adding a file does not search.
    EXPECT_EQ(ferrix_SessionAddFile(session.s, "missing.dat", 7), 4);
}

TEST(SessionCalls, InitVectorsOfBothKindsAndEditsAreCopied)
{
    Session session;
    FerrixInitVectorRequest r{};
    r.kind = INIT_VECTOR_STATIONS;
    std::memset(r.points.from, 'A', sizeof r.points.from);  // 21 bytes without a terminator
    std::strcpy(r.points.to, "B");
    r.vector[0] = 1.5;
    r.vector[1] = -2.5;
    r.vector[2] = 3.25;
    ferrix_SessionAddKinematicInitVector(session.s, &r);
    FerrixInitVectorRequest f{};
    f.kind = INIT_VECTOR_FILES;
    std::memset(f.files.from, 'f', sizeof f.files.from);
    std::strcpy(f.files.to, "rover.dat");
    f.epoch.week = 2000;
    f.epoch.seconds = 12.5;
    ferrix_SessionAddKinematicInitVector(session.s, &f);
    FerrixInitVectorRequest other{};
    // A kind that is neither stations nor files is ignored, so the count stays at 2.
    other.kind = 3;
    ferrix_SessionAddKinematicInitVector(session.s, &other);
    ASSERT_EQ(darray_count(session.s->initVectors), 2);
    const auto* v1 = at<FerrixInitVector>(session.s->initVectors, 0);
    EXPECT_EQ(std::string(v1->from), std::string(20, 'A'));
    EXPECT_STREQ(v1->to, "B");
    // The station request set no epoch, and the stored time is zero.
    EXPECT_EQ(v1->time.week, 0);
    EXPECT_EQ(v1->dx, 1.5);
    EXPECT_EQ(v1->dy, -2.5);
    EXPECT_EQ(v1->dz, 3.25);
    const auto* v2 = at<FerrixInitVector>(session.s->initVectors, 1);
    EXPECT_EQ(std::string(v2->from), std::string(255, 'f'));
    EXPECT_STREQ(v2->to, "rover.dat");
    EXPECT_EQ(v2->time.week, 2000);
    EXPECT_EQ(v2->time.seconds, 12.5);

    FerrixObsEdit edit{};
    // Setting every byte, padding included, lets memcmp compare the whole struct.
    std::memset(&edit, 0x5a, sizeof edit);
    ferrix_SessionAddObsEdit(session.s, &edit);
    ASSERT_EQ(darray_count(session.s->obsEdits), 1);
    EXPECT_EQ(std::memcmp(at<FerrixObsEdit>(session.s->obsEdits, 0), &edit, sizeof edit), 0);
}

TEST(SessionCalls, NamesAreCutAndNullArgumentsChangeNothing)
{
    Session session;
    ferrix_SessionSetName(session.s, std::string(100, 'n').c_str());
    EXPECT_EQ(std::string(session.s->name), std::string(79, 'n'));
    // A shorter name after the cut one must leave nothing of the old text behind.
    ferrix_SessionSetName(session.s, "2026-12-20_0400_");
    EXPECT_STREQ(session.s->name, "2026-12-20_0400_");
    ferrix_SessionSetName(session.s, nullptr);
    EXPECT_STREQ(session.s->name, "2026-12-20_0400_");
    EXPECT_EQ(ferrix_SessionAddFile(session.s, nullptr, 1), -1);
    EXPECT_EQ(ferrix_SessionAddFile(nullptr, "a", 1), -1);
    ferrix_SessionAddBaseline(session.s, nullptr);
    ferrix_SessionAddKinematicInitVector(session.s, nullptr);
    ferrix_SessionAddObsEdit(session.s, nullptr);
    // These two calls return nothing to compare; the test only needs them to come back.
    ferrix_SessionCreateFieldSession(nullptr);
    ferrix_DeleteSession(nullptr);
    // Lists are created on first use, so they are still null after the refused calls.
    EXPECT_EQ(session.s->files, nullptr);
    EXPECT_EQ(session.s->fieldSessions, nullptr);
}

TEST(SessionCalls, TheRunsCopySurvivesTheHostDeletingItsBlock)
{
    FerrixSession* host = ferrix_CreateSession();
    ferrix_SessionSetName(host, "run");
    ferrix_SessionAddKinematicBase(host, "base.dat", 1);
    ferrix_SessionAddKinematicRover(host, "base.dat", "rover.dat", 2);
    FerrixBaselineRequest r = baseline("base.dat", "rover.dat", 1, 2);
    ferrix_SessionAddBaseline(host, &r);
    FerrixSession* copy = session_copy_block(host);
    ASSERT_NE(copy, nullptr);
    // Deleting the host's block first means that the reads below depend on the copy's own memory,
    // down to the lists nested in a base and in a field session.
    ferrix_DeleteSession(host);
    EXPECT_STREQ(copy->name, "run");
    EXPECT_STREQ(at<FerrixSessionFile>(copy->files, 1)->fileName, "rover.dat");
    EXPECT_EQ(*at<std::int32_t>(at<FerrixKinematicBase>(copy->kinematicBases, 0)->rovers, 0), 1);
    EXPECT_STREQ(at<FerrixSessionBaseline>(at<FerrixFieldSession>(copy->fieldSessions, 0)->hostBaselines, 0)->roverFile,
                 "rover.dat");
    ferrix_DeleteSession(copy);
}

}  // namespace session_calls_test
