#pragma once
// The segment map (module "stsegmap"): for each station name, compared without regard to case,
// the strictly ascending list of its segment ids (never 0). The map owns the lists.
#include <cstdint>

struct HTab;
using SegmentMap = HTab;

inline constexpr int STSEGMAP_BUCKETS = 101;
// Motions of stsegmap_walk.
inline constexpr int STSEGMAP_FIRST = 1;
inline constexpr int STSEGMAP_NEXT = 2;
inline constexpr int STSEGMAP_PREVIOUS = 3;
inline constexpr int STSEGMAP_LAST = 4;

SegmentMap* stsegmap_create();
void stsegmap_clear(SegmentMap* map);
void stsegmap_destroy(SegmentMap* map);
// 0 when the name is present or was added with an empty list.
int stsegmap_add_key(SegmentMap* map, const char* name);
// -1 when the name is absent.
int stsegmap_remove_key(SegmentMap* map, const char* name);
int stsegmap_has_key(SegmentMap* map, const char* name);
// 0 when the id is in the list afterwards; -1 for an absent name (not traced), id 0 or a failure.
int stsegmap_add_id(SegmentMap* map, const char* name, std::uint32_t id);
int stsegmap_remove_id(SegmentMap* map, const char* name, std::uint32_t id);
// The id at the list's new position; 0 at either end, for an absent name or another motion.
std::uint32_t stsegmap_walk(SegmentMap* map, const char* name, int motion);
std::int32_t stsegmap_id_count(SegmentMap* map, const char* name);
// Writes every station with its ids to the log at level 10, bucket by bucket. 0.
int stsegmap_log(SegmentMap* map);
// The entries' free callback: destroys the list.
void stsegmap_free_entry(void* data);
