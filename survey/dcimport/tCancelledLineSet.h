#pragma once
// Rounds observations cancelled later in a data collector file: the first pass remembers each
// rounds observation with its line, a cancelling record moves the lines of the observations to its
// point into the cancelled-line set, and the writing pass skips the observations on those lines.
#include "engine/macros/tSkipList.h"
#include "platform/mfc/CList.h"
#include "survey/dcimport/tSDRRecords.h"

#include <cstdint>

struct tObservationStruct {
    tSDRPointId pointId;
    std::int32_t lineNumber = 0;
};

// The remembered rounds observations, in file order.
class tObservationList2 : public CList<tObservationStruct, const tObservationStruct&> {};

// An ordered set of line numbers held as a skip list; a line may be inserted more than once.
class tCancelledLineSet {
public:
    tCancelledLineSet() = default;
    tCancelledLineSet(const tCancelledLineSet&) = delete;
    tCancelledLineSet& operator=(const tCancelledLineSet&) = delete;

    // The value is carried for the callers' sake and is always 0; answers the new entry's value.
    std::int32_t& Insert(std::int32_t key, std::int32_t value = 0);
    bool Contains(std::int32_t key) const;
    // Lines inserted, repeats counted.
    std::int32_t Count() const { return keys_.Count(); }

private:
    tSkipList<std::int32_t, std::int32_t> keys_;
};

// Moves the lines of the observations to the point (number and name equal, letter case counting)
// from the list into the set; the other observations keep their order.
void CancelObservationsOfPoint(tObservationList2& list, tSDRPointId pointId, tCancelledLineSet& set);
