/*
 * Keeps the line numbers of cancelled observations and moves them there from the list of
 * remembered ones.
 */
#include "survey/dcimport/tCancelledLineSet.h"

std::int32_t& tCancelledLineSet::Insert(std::int32_t key, std::int32_t value) { return keys_.Insert(key, value); }

bool tCancelledLineSet::Contains(std::int32_t key) const { return keys_.Find(key) != nullptr; }

void CancelObservationsOfPoint(tObservationList2& list, tSDRPointId pointId, tCancelledLineSet& set)
{
    POSITION pos = list.GetHeadPosition();
    while (pos) {
        const POSITION current = pos;
        // GetNext advances pos before the removal, so the walk goes on from a node that still
        // exists.
        const tObservationStruct& item = list.GetNext(pos);
        if (item.pointId == pointId) {
            set.Insert(item.lineNumber, 0);
            list.RemoveAt(current);
        }
    }
}
