/*
 * Exercises the map from station names to ascending lists of segment ids: adding, walking,
 * counting, removing and logging. A walk keeps its position inside the map, so a step to the next
 * or previous id depends on the call before it. The id 0 is refused on entry, which leaves it free
 * to mean the end of a walk.
 */
#include "baseline-engine/crstcntl/stsegmap.h"
#include "baseline-engine/util/enginelog.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Starts at the first id and steps until 0. An unknown name and an empty list both give an empty
// vector.
std::vector<std::uint32_t> Ids(SegmentMap* map, const char* name)
{
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = stsegmap_walk(map, name, STSEGMAP_FIRST); id; id = stsegmap_walk(map, name, STSEGMAP_NEXT))
        ids.push_back(id);
    return ids;
}

}  // namespace

TEST(SegmentMap, KeepsAscendingDistinctIdsPerCaseFreeName)
{
    SegmentMap* map = stsegmap_create();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(stsegmap_add_id(map, "base", 1), -1);  // no such name
    ASSERT_EQ(stsegmap_add_key(map, "Base"), 0);
    EXPECT_EQ(stsegmap_add_key(map, "BASE"), 0);
    // The second 7 succeeds but is kept once. 0xFFFFFFF0 would be negative as a signed number and
    // sort first; its place at the end below shows unsigned order.
    for (std::uint32_t id : {7u, 3u, 7u, 5u, 0xFFFFFFF0u}) EXPECT_EQ(stsegmap_add_id(map, "base", id), 0);
    EXPECT_EQ(stsegmap_add_id(map, "base", 0), -1);
    EXPECT_EQ(Ids(map, "bAsE"), (std::vector<std::uint32_t>{3, 5, 7, 0xFFFFFFF0u}));
    EXPECT_EQ(stsegmap_id_count(map, "base"), 4);
    // Walks: next after the last and previous before the first are 0; other motions are 0.
    EXPECT_EQ(stsegmap_walk(map, "base", STSEGMAP_LAST), 0xFFFFFFF0u);
    EXPECT_EQ(stsegmap_walk(map, "base", STSEGMAP_NEXT), 0u);
    EXPECT_EQ(stsegmap_walk(map, "base", STSEGMAP_FIRST), 3u);
    EXPECT_EQ(stsegmap_walk(map, "base", STSEGMAP_PREVIOUS), 0u);
    EXPECT_EQ(stsegmap_walk(map, "base", 5), 0u);
    EXPECT_EQ(stsegmap_walk(map, "rover", STSEGMAP_FIRST), 0u);
    // Removing ids; the last leaves the name with an empty list.
    EXPECT_EQ(stsegmap_remove_id(map, "base", 4), -1);
    for (std::uint32_t id : {5u, 3u, 7u, 0xFFFFFFF0u}) EXPECT_EQ(stsegmap_remove_id(map, "BASE", id), 0);
    EXPECT_EQ(stsegmap_has_key(map, "base"), 1);
    EXPECT_EQ(stsegmap_id_count(map, "base"), 0);
    // The count tells an empty name (0) from an unknown one (-1), which a walk cannot do.
    EXPECT_EQ(stsegmap_id_count(map, "rover"), -1);
    EXPECT_EQ(stsegmap_remove_key(map, "base"), 0);
    EXPECT_EQ(stsegmap_remove_key(map, "base"), -1);
    EXPECT_EQ(stsegmap_has_key(map, "base"), 0);
    // Null maps and names fail.
    EXPECT_EQ(stsegmap_add_key(nullptr, "x"), -1);
    EXPECT_EQ(stsegmap_add_key(map, nullptr), -1);
    stsegmap_add_key(map, "A");
    stsegmap_add_id(map, "A", 9);
    stsegmap_clear(map);
    // Clearing drops the names as well as their ids, but the map stays usable, as the next two
    // calls show.
    EXPECT_EQ(stsegmap_has_key(map, "A"), 0);
    stsegmap_add_key(map, "A");
    stsegmap_add_id(map, "A", 9);
    stsegmap_destroy(map);  // frees the lists with their entries (the sanitizer checks)
}

TEST(SegmentMap, TheLogListsEveryStationWithItsIds)
{
    suite_testing::TempDir dir;
    log_set_file_name(dir.file("ferrix.log").c_str());
    log_set_level(10);
    ASSERT_EQ(log_open(LOG_REPLACE), 0);
    SegmentMap* map = stsegmap_create();
    stsegmap_add_key(map, "P1");
    stsegmap_add_id(map, "P1", 12);
    stsegmap_add_id(map, "P1", 4);
    stsegmap_add_key(map, "P2");
    EXPECT_EQ(stsegmap_log(map), 0);
    stsegmap_destroy(map);
    // Closed before reading, so that buffered lines have reached the file.
    log_close();
    std::ifstream in(dir.file("ferrix.log"));
    std::stringstream s;
    s << in.rdbuf();
    // The ids come out ascending although 12 was added first. A name without ids still gets its
    // line.
    EXPECT_NE(s.str().find("P1:  4  12  \n"), std::string::npos) << s.str();
    EXPECT_NE(s.str().find("P2:  \n"), std::string::npos) << s.str();
}
