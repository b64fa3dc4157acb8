#pragma once
// The record index of a result file: for a few record types, the file offsets of all their
// records, stored as a tail of index records (chunks of ten offsets, then headers of four types)
// behind the file's other records.
//
// Failures are traced under "SSFINDEX" and give -1 or null. Reading checks every stored count,
// distance and offset against the file: a damaged index is a failure, never a read outside the
// file or an allocation beyond what the file can hold.
#include <cstdint>
#include <cstdio>

struct SsfIndexEntry {
    std::int16_t type;  // 0: an unused slot while the index is built
    std::int32_t count;
    std::int32_t* offsets;  // record starts (their 4-byte headers) in file order
};

struct SsfIndex {
    std::int16_t count;
    SsfIndexEntry* entries;
};

// Scans the whole file for records of the types; entries in the order of the list, types
// without records left out. Null without a trace when none of the types occurs. The caller
// empties the result with ssfindex_free and releases it with std::free.
SsfIndex* ssfindex_build(std::FILE* file, const std::int16_t* types, std::int16_t ntypes);
// Writes the index at the current position / at the end of the file.
int ssfindex_write(std::FILE* file, const SsfIndex* index);
int ssfindex_append(std::FILE* file, const SsfIndex* index);
// Fills an empty index from the file's index records; a file without index gives 0 and an empty
// index. On failure the index holds the entries completed so far (free it with ssfindex_free).
int ssfindex_read(std::FILE* file, SsfIndex* index);
// Replaces the entries of the additions' types in the file's index, keeps the others, and writes
// the index again over the old tail; the file ends after the new tail. The additions give their
// offset arrays up and are left empty.
int ssfindex_merge(std::FILE* file, SsfIndex* additions);
// Frees the entries and their arrays; the index is left empty.
void ssfindex_free(SsfIndex* index);
// The file offset of the n-th record (from 1) of the type; -1 when there is none.
int ssfindex_lookup(const SsfIndex* index, std::int16_t type, std::int32_t ordinal, std::int32_t* offset);
