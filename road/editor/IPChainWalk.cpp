/*
 * Converts between a record number and its position in an IP chain by following the stored links,
 * with -1 or 0 as the answer on failure.
 */
#include "road/editor/IPChainWalk.h"

#include "road/roaddata/RoadGeometry.h"

#include <cstdint>
#include <cstring>

namespace {

bool ValidRecord(int n) { return n >= 1 && n <= AlignmentRecords; }

// The next (or previous) link of record n.
int LinkOf(int n, bool forward)
{
    // The next link is in the record's first two bytes, the previous link in the two after.
    std::uint8_t rec[298];
    TableRecordGet(RoadModel().alignmentTable, n, rec);
    std::int16_t link = 0;
    std::memcpy(&link, rec + (forward ? 0 : 2), sizeof link);
    return link;
}

}  // namespace

int PositionOfIPRecord(const TAlignmentEntry& chain, int record)
{
    if (!RoadModel().alignmentTable || !ValidRecord(record)) return -1;
    int n = chain.first;
    for (int pos = 0; pos < chain.count && ValidRecord(n); ++pos) {
        if (n == record) return pos;
        n = LinkOf(n, true);
    }
    return -1;
}

int IPRecordAtPosition(const TAlignmentEntry& chain, int n)
{
    if (!RoadModel().alignmentTable || n < 0 || chain.count < n + 1) return 0;
    // Walks from the nearer end: with 5 records, position 1 takes one step forward from the first,
    // position 3 one step back from the last.
    const bool forward = chain.count / 2 > n;
    int r = forward ? chain.first : chain.last;
    const int steps = forward ? n : chain.count - (n + 1);
    for (int i = 0; i < steps && ValidRecord(r); ++i) r = LinkOf(r, forward);
    return ValidRecord(r) ? r : 0;
}
